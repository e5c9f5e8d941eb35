#include "core/schema.h"

namespace belnorfb {

namespace {

FieldDef T(const char16_t* name, int width) {
    return {QString::fromUtf16(name), FieldType::Text, width};
}
FieldDef N(const char16_t* name) {
    return {QString::fromUtf16(name), FieldType::Number, 0};
}
IndexDef I(const char16_t* name, std::initializer_list<const char16_t*> fields) {
    IndexDef def{QString::fromUtf16(name), {}};
    for (const char16_t* f : fields)
        def.fields << QString::fromUtf16(f);
    return def;
}

QList<FieldDef> RequestFields() {
    return {T(u"Company_code", 8), T(u"Cust_idx", 2),    T(u"Grp_code", 4),    T(u"Status", 1),
            T(u"Trade_dt", 8),     T(u"Account_no", 16), T(u"Trade_code", 2),  T(u"Name", 8),
            N(u"Amount"),          T(u"Rcnt", 4),        T(u"Bank_code", 2),   T(u"Result_gubun", 1),
            T(u"Result_code", 2),  T(u"Payment_no", 12), T(u"Money_gubun", 2), T(u"Temp_account", 16),
            T(u"Gikwan_code", 8),  T(u"Make_dt", 8),     T(u"Napbu_no", 13),   T(u"Send_recv", 1)};
}

QList<IndexDef> RequestIndexes(const QString& table) {
    const std::u16string t = table.toStdU16String();
    auto name = [&](const char16_t* suffix) { return QString::fromStdU16String(t + suffix); };
    return {
        // Nearly every statement works on one batch, often on one company of it; Rcnt last so
        // the next sequence number is read off the index.
        {name(u"_batch"),
         {QStringLiteral("Trade_dt"), QStringLiteral("Trade_code"), QStringLiteral("Gikwan_code"),
          QStringLiteral("Rcnt")}},
        // The list orders: a company's rows (or the batch's) come off the index already sorted.
        {name(u"_batch_company"),
         {QStringLiteral("Trade_dt"), QStringLiteral("Trade_code"), QStringLiteral("Gikwan_code"),
          QStringLiteral("Company_code"), QStringLiteral("Rcnt"), QStringLiteral("Grp_code"), QStringLiteral("Name")}},
        // The run's refusal of amounts below zero looks them up without walking the batch.
        {name(u"_batch_amount"),
         {QStringLiteral("Trade_dt"), QStringLiteral("Trade_code"), QStringLiteral("Gikwan_code"),
          QStringLiteral("Amount")}},
        // Account look-ups, and the account form written into every row of an account in a batch.
        // Led by the day, so that a day's rows go into one stretch of it: led by the account,
        // every row a day adds landed somewhere in years of past requests.
        {name(u"_day_account"),
         {QStringLiteral("Trade_dt"), QStringLiteral("Account_no"), QStringLiteral("Trade_code"),
          QStringLiteral("Gikwan_code")}},
        // The import mark: the rows a run marked are found without walking the batch.
        {name(u"_mark"),
         {QStringLiteral("Cust_idx"), QStringLiteral("Trade_dt"), QStringLiteral("Trade_code"),
          QStringLiteral("Gikwan_code")}},
    };
}

QList<FieldDef> HistoryFields() {
    return {T(u"Trade_gubun", 2), T(u"Trade_dt", 8), T(u"Send_dt", 8),  T(u"Recv_dt", 8),      N(u"Req_cnt"),
            N(u"Req_amt"),        T(u"Status", 1),   T(u"Cust_idx", 2), T(u"Company_code", 8), T(u"Gikwan_code", 8)};
}

QList<FieldDef> GroupDetailFields() {
    return {T(u"Grp_code", 4), T(u"Company_code", 8), T(u"Bank_code", 2),   T(u"Account_no", 16),
            N(u"Amount"),      T(u"Name", 8),         T(u"Payment_no", 12), T(u"Trade_code", 2),
            T(u"Bigo", 30),    T(u"Money_gubun", 2),  T(u"Gikwan_code", 8), T(u"Napbu_no", 13)};
}

QList<TableDef> BuildSchema() {
    QList<TableDef> s;
    for (const char16_t* t : {u"belnorin", u"belnorout"}) {
        const QString name = QString::fromUtf16(t);
        s.append({name, RequestFields(), RequestIndexes(name)});
    }
    s.append({QStringLiteral("hinhistory"),
              HistoryFields(),
              {I(u"hinhistory_batch", {u"Trade_dt", u"Trade_gubun", u"Gikwan_code"})}});
    s.append({QStringLiteral("houthistory"),
              HistoryFields(),
              {I(u"houthistory_batch", {u"Trade_dt", u"Trade_gubun", u"Gikwan_code"})}});
    s.append({QStringLiteral("hingdetail"),
              GroupDetailFields(),
              {I(u"hingdetail_group", {u"Company_code", u"Grp_code", u"Trade_code", u"Gikwan_code"}),
               I(u"hingdetail_account", {u"Account_no"})}});
    s.append({QStringLiteral("houtgdetail"),
              GroupDetailFields(),
              {I(u"houtgdetail_append", {u"Trade_code", u"Gikwan_code", u"Grp_code", u"Company_code", u"Bank_code",
                                         u"Account_no", u"Amount", u"Name"}),
               I(u"houtgdetail_group", {u"Company_code", u"Grp_code", u"Trade_code", u"Gikwan_code"}),
               I(u"houtgdetail_account", {u"Account_no"})}});
    s.append({QStringLiteral("hinghis"),
              {T(u"Grp_code", 4), T(u"Company_code", 8), T(u"Trade_gubun", 2), N(u"Req_cnt"), N(u"Req_amt")},
              {I(u"hinghis_group", {u"Company_code", u"Grp_code", u"Trade_gubun"})}});
    s.append({QStringLiteral("houtghis"),
              {T(u"Grp_code", 4), T(u"Company_code", 8), T(u"Trade_gubun", 2), N(u"Req_cnt"), N(u"Req_amt"),
               T(u"Gikwan_code", 8)},
              {I(u"houtghis_group", {u"Company_code", u"Grp_code", u"Trade_gubun", u"Gikwan_code"})}});
    s.append(
        {QStringLiteral("customer"),
         {T(u"Company_code", 8), T(u"Company_name", 30), T(u"Cust_name", 8), T(u"Company_tel", 14), T(u"Mobile", 14),
          T(u"Fax_no", 14), T(u"Major_code", 2), N(u"Trade_charge"), T(u"Trade_password", 4), T(u"Bank_code", 2),
          T(u"Bank_name", 20), T(u"Mo_account", 16), T(u"Bankbook", 12), T(u"File_read_flag", 1)},
         {I(u"customer_code", {u"Company_code"})}});
    s.append(
        {QStringLiteral("bankcode"), {T(u"Bank_code", 2), T(u"Bank_name", 20)}, {I(u"bankcode_code", {u"Bank_code"})}});
    s.append({QStringLiteral("grpcode"), {T(u"Grp_code", 4), T(u"Grp_name", 20)}, {I(u"grpcode_code", {u"Grp_code"})}});
    s.append({QStringLiteral("trade"),
              {T(u"Inout_gubun", 1), T(u"Trade_code", 2), T(u"Gikwan_code", 8), T(u"Trade_name", 20),
               T(u"Gikwan_name", 20), T(u"MoAccount", 16)},
              {I(u"trade_kind", {u"Inout_gubun", u"Trade_code", u"Gikwan_code"})}});
    s.append({QStringLiteral("holyday"), {T(u"HolyDate", 8), T(u"Content", 30)}, {I(u"holyday_date", {u"HolyDate"})}});

    QList<FieldDef> layout{T(u"Company_code", 8), T(u"Company_name", 20)};
    for (const char16_t* f : {u"Mkdate", u"Sabun", u"Name", u"Amount", u"Bank", u"Acc", u"Mgubun", u"Inja"}) {
        const QString base = QString::fromUtf16(f);
        for (const char* suffix : {"_start", "_end", "_size"})
            layout.append({base + QLatin1StringView(suffix), FieldType::Number, 0});
    }
    layout.append(T(u"Special_flag", 1));
    for (const char16_t* f : {u"Mkdate", u"Sabun", u"Name", u"Amount", u"Bank", u"Acc", u"Mgubun", u"Inja"})
        layout.append({QString::fromUtf16(f) + QStringLiteral("_text"), FieldType::Text, 20});
    layout.append(T(u"Company_content", 30));
    layout.append(T(u"Company_select", 2));
    // One layout per company and number: the name only says whose it was when it was saved.
    IndexDef layoutKey = I(u"ctextread_key", {u"Company_code", u"Company_select"});
    layoutKey.unique = true;
    s.append({QStringLiteral("ctextread"), layout, {layoutKey}});

    // The journal of runs: one line per import, group import, transmission file and undo.
    s.append(
        {QStringLiteral("runlog"),
         {N(u"Id"),
          T(u"Kind", 12),
          T(u"Side", 1),
          T(u"Trade_dt", 8),
          T(u"Trade_code", 2),
          T(u"Gikwan_code", 8),
          T(u"Company_code", 8),
          T(u"Grp_code", 4),
          T(u"File_name", 255),
          N(u"File_size"),
          T(u"File_sha", 64),
          T(u"Send_path", 500),
          N(u"Rec_cnt"),
          N(u"Rec_amt"),
          T(u"Send_sha", 64),
          T(u"Start_tm", 19),
          T(u"End_tm", 19),
          T(u"Os_user", 32),
          N(u"Stored_cnt"),
          N(u"Rejected_cnt"),
          T(u"First_rcnt", 4),
          T(u"Last_rcnt", 4),
          T(u"Outcome", 12),
          N(u"Undo_of")},
         {I(u"runlog_id", {u"Id"}), I(u"runlog_batch", {u"Trade_dt", u"Trade_code", u"Gikwan_code", u"Side", u"Id"}),
          I(u"runlog_file", {u"File_sha"}), I(u"runlog_undo", {u"Undo_of"})}});
    // Which request each data record of a transmission file carried.
    s.append({QStringLiteral("runrecords"),
              {N(u"Run_id"), N(u"Rec_no"), T(u"Rcnt", 4), T(u"Company_code", 8), T(u"Digest", 16)},
              {I(u"runrecords_record", {u"Run_id", u"Rec_no"})}});
    // The same, many records to a row: how runs keep them now. `Body` holds `Rec_cnt`
    // records numbered on from `First_no`, one a line, their fields split by tabs.
    s.append({QStringLiteral("runpacks"),
              {N(u"Run_id"), N(u"First_no"), N(u"Rec_cnt"), T(u"Body", kRunPackBytes)},
              {I(u"runpacks_run", {u"Run_id", u"First_no"})}});
    // The lines an import run rejected, as its error file held them: a later run may write
    // that file anew. `Body` holds a stretch of the lines' bytes in base64, `Chunk_no` in order.
    s.append({QStringLiteral("runrejects"),
              {N(u"Run_id"), N(u"Chunk_no"), T(u"Body", kRunPackBytes)},
              {I(u"runrejects_run", {u"Run_id", u"Chunk_no"})}});
    // The change log: one line per change of a request, group item, code table or the branch
    // settings, only ever added to.
    s.append(
        {QStringLiteral("changelog"),
         {N(u"Id"), T(u"Change_tm", 19), T(u"Os_user", 32), T(u"Pc_name", 64), T(u"Side", 1), T(u"Trade_dt", 8),
          T(u"Trade_code", 2), T(u"Gikwan_code", 8), T(u"Company_code", 8), T(u"Rcnt", 4), T(u"Last_rcnt", 4),
          T(u"Grp_code", 4), T(u"Item_key", 80), T(u"Action", 24), N(u"Run_id"), T(u"Note", 255), T(u"Changes", 4000)},
         {I(u"changelog_id", {u"Id"}),
          I(u"changelog_batch", {u"Trade_dt", u"Trade_code", u"Gikwan_code", u"Side", u"Rcnt"})}});
    return s;
}

} // namespace

const FieldDef* TableDef::Field(QStringView fieldName) const {
    // Callers nearly always spell a field as it is declared: try that first, it is cheap.
    for (const FieldDef& f : fields)
        if (f.name == fieldName)
            return &f;
    for (const FieldDef& f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const QList<TableDef>& Schema() {
    static const QList<TableDef> schema = BuildSchema();
    return schema;
}

const TableDef* FindTable(QStringView tableName) {
    for (const TableDef& t : Schema())
        if (t.name == tableName)
            return &t;
    for (const TableDef& t : Schema())
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList RetiredIndexes(const TableDef& table) {
    // No statement of the program uses them any more, and each costs every append.
    if (table.name == u"belnorin" || table.name == u"belnorout")
        return {table.name + QStringLiteral("_append"), table.name + QStringLiteral("_account")};
    if (table.name == u"ctextread")
        return {QStringLiteral("ctextread_layout")};
    return {};
}

QStringList CreateStatements(const TableDef& table, Engine engine) {
    QStringList columns;
    for (const FieldDef& f : table.fields) {
        if (f.type == FieldType::Text)
            // Texts are never null: an empty field reads back as the empty text, and a
            // comparison with '' finds it. On a server they compare and sort by character
            // code, as in the embedded store, whatever the database's locale.
            columns << QStringLiteral("%1 VARCHAR(%2)%3 NOT NULL DEFAULT ''")
                           .arg(f.name)
                           .arg(f.width)
                           .arg(engine == Engine::PostgreSQL ? QStringLiteral(" COLLATE \"C\"") : QString());
        else
            columns << QStringLiteral("%1 DOUBLE PRECISION").arg(f.name);
    }
    const QString ifNotExists = QStringLiteral("IF NOT EXISTS ");
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1%2 (%3)").arg(ifNotExists, table.name, columns.join(QStringLiteral(", ")));
    for (const IndexDef& i : table.indexes)
        out << QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), ifNotExists, i.name, table.name,
                        i.fields.join(QStringLiteral(", ")));
    return out;
}

} // namespace belnorfb
