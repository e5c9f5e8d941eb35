/*
 * Defines the code tables the clerk edits (companies, banks, groups, transfer kinds, holidays) as
 * ordered field lists, and edits their rows through a Store. Changes that would orphan rows in
 * request, history or group tables naming a code are refused. CodeTableEditor normalises and
 * checks typed values with Problem. Add, Change and Delete then each open a Transaction, write the
 * row, log the stored fields before and after, and commit. DepositGroupEditor does the same for
 * the items of a deposit group in hingdetail, and after each item change it rebuilds the group's
 * summary row in hinghis so its count and sum follow the items. Warnings and confirmations go
 * through Ui, and a refused call returns false without committing anything.
 */
#include "host/logic/codetables.h"

#include "core/account.h"
#include "core/changelog.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/particle.h"
#include "core/records.h"
#include "core/schema.h"
#include "core/ui.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace belnorfb {

namespace {

// Turns a u"..." literal into a QString; every name and caption in the definitions passes through
// it.
QString S(const char16_t* s) {
    return QString::fromUtf16(s);
}

// True only for one or more ASCII digits, so an empty string fails; the expression is static and
// compiled once.
bool Digits(const QString& s) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(s).hasMatch();
}

// A key field is always required; its digit bounds are enforced only when maxDigits > 0, so Key
// with 0, 0 (Inout_gubun) relies on choices instead.
CodeField Key(const char16_t* name, const char16_t* caption, int minDigits, int maxDigits) {
    CodeField f{S(name), S(caption)};
    f.key = f.required = true;
    f.minDigits = minDigits;
    f.maxDigits = maxDigits;
    return f;
}
// Free text, limited in Problem only by the schema width of its column.
CodeField Text(const char16_t* name, const char16_t* caption, bool required = false) {
    CodeField f{S(name), S(caption)};
    f.required = required;
    return f;
}
// Optional digits: an empty value passes because Problem skips empty fields that are not required,
// and minDigits 0 means any length up to maxDigits.
CodeField DigitText(const char16_t* name, const char16_t* caption, int minDigits, int maxDigits) {
    CodeField f{S(name), S(caption)};
    f.minDigits = minDigits;
    f.maxDigits = maxDigits;
    return f;
}

// Fields of the user tables that carry a code, by where they come from.
QList<CodeUsage> Uses(std::initializer_list<const char16_t*> tables, const char16_t* from, const char16_t* to) {
    // Each listed table gets one usage that matches its `to` column against this table's `from`
    // field, with an empty side filter so every row of that table counts.
    QList<CodeUsage> out;
    for (const char16_t* t : tables)
        out << CodeUsage{S(t), {{S(from), S(to)}}, {}};
    return out;
}

// The field order of each definition is the order of values in every QStringList row the editors
// pass around, and the order string is pasted into the list query as it stands.
QList<CodeTableDef> BuildDefs() {
    QList<CodeTableDef> defs;

    // Company codes are three digits: the workbench's company list reads only three characters.
    CodeTableDef customer{S(u"customer"), S(u"업체"), {}, S(u"company_code"), {}};
    // Stored as a number: read with ReadNumber, shown grouped in thousands, logged through
    // ChangeLog::Number.
    CodeField charge{S(u"Trade_charge"), S(u"수수료")};
    charge.number = true;
    // Up to four digits and secret: shown as **** and logged only as changed; left blank on a
    // change, Problem puts the stored value back.
    CodeField password = DigitText(u"Trade_password", u"업체암호", 0, 4);
    password.secret = true;
    // ReferencesExist refuses a company whose bank code is not registered in bankcode; an empty
    // bank code is not checked.
    CodeField bank = DigitText(u"Bank_code", u"모계좌은행", 2, 2);
    bank.refTable = S(u"bankcode");
    CodeField flag = Text(u"File_read_flag", u"파일읽기");
    // The empty choice lets the flag stay blank; Problem's message filters it out, so the clerk
    // reads "0 또는 1".
    flag.choices = QStringList{QString(), S(u"0"), S(u"1")};
    customer.fields = {Key(u"Company_code", u"업체코드", 3, 3),
                       Text(u"Company_name", u"업체명", true),
                       Text(u"Cust_name", u"대표자"),
                       Text(u"Company_tel", u"전화번호"),
                       Text(u"Mobile", u"휴대폰"),
                       Text(u"Fax_no", u"팩스"),
                       Text(u"Major_code", u"업종코드"),
                       charge,
                       password,
                       bank,
                       Text(u"Bank_name", u"모계좌은행명"),
                       DigitText(u"Mo_account", u"모계좌번호", 0, 16),
                       Text(u"Bankbook", u"통장인자"),
                       flag};
    // A company code used in any of these tables can be neither renamed nor deleted.
    customer.usages = Uses({u"belnorin", u"belnorout", u"hinhistory", u"houthistory", u"hingdetail", u"houtgdetail",
                            u"hinghis", u"houtghis", u"ctextread"},
                           u"Company_code", u"Company_code");
    defs << customer;

    CodeTableDef bankcode{S(u"bankcode"), S(u"은행"), {}, S(u"bank_code"), {}};
    bankcode.fields = {Key(u"Bank_code", u"은행코드", 2, 2), Text(u"Bank_name", u"은행명", true)};
    // customer is among the users, so a bank a company names as its parent-account bank is
    // protected too.
    bankcode.usages =
        Uses({u"belnorin", u"belnorout", u"hingdetail", u"houtgdetail", u"customer"}, u"Bank_code", u"Bank_code");
    defs << bankcode;

    CodeTableDef grpcode{S(u"grpcode"), S(u"그룹"), {}, S(u"grp_code"), {}};
    grpcode.fields = {Key(u"Grp_code", u"그룹코드", 4, 4), Text(u"Grp_name", u"그룹명", true)};
    grpcode.usages = Uses({u"belnorin", u"belnorout", u"hingdetail", u"houtgdetail", u"hinghis", u"houtghis"},
                          u"Grp_code", u"Grp_code");
    defs << grpcode;

    // The key is three fields, so the order string lists all three.
    CodeTableDef trade{S(u"trade"), S(u"이체구분"), {}, S(u"inout_gubun, trade_code, gikwan_code"), {}};
    // Bounds 0, 0 switch the digit check off; the two choices are the only values accepted.
    CodeField inout = Key(u"Inout_gubun", u"입출구분", 0, 0);
    inout.choices = QStringList{S(u"0"), S(u"1")};
    trade.fields = {inout,
                    Key(u"Trade_code", u"이체구분코드", 2, 2),
                    Key(u"Gikwan_code", u"기관코드", 7, 8),
                    Text(u"Trade_name", u"이체구분명", true),
                    Text(u"Gikwan_name", u"기관명"),
                    DigitText(u"MoAccount", u"모계좌", 0, 16)};
    // Request and group tables name the kind Trade_code, while the history tables call it
    // Trade_gubun, hence two match lists.
    const QList<QPair<QString, QString>> kindInRequests{{S(u"Trade_code"), S(u"Trade_code")},
                                                        {S(u"Gikwan_code"), S(u"Gikwan_code")}};
    const QList<QPair<QString, QString>> kindInHistory{{S(u"Trade_code"), S(u"Trade_gubun")},
                                                       {S(u"Gikwan_code"), S(u"Gikwan_code")}};
    // The third member limits each check to trade rows of that side: a kind with Inout_gubun "1"
    // is looked for only in belnorout, houthistory, houtgdetail and houtghis.
    trade.usages = {{S(u"belnorin"), kindInRequests, S(u"0")},   {S(u"hinhistory"), kindInHistory, S(u"0")},
                    {S(u"hingdetail"), kindInRequests, S(u"0")}, {S(u"belnorout"), kindInRequests, S(u"1")},
                    {S(u"houthistory"), kindInHistory, S(u"1")}, {S(u"houtgdetail"), kindInRequests, S(u"1")},
                    {S(u"houtghis"), kindInHistory, S(u"1")}};
    defs << trade;

    // No usages, so a holiday can always be changed or deleted.
    CodeTableDef holyday{S(u"holyday"), S(u"휴일"), {}, S(u"holydate"), {}};
    // Problem turns a typed 2026-12-25 into 20261225 and then checks it as a real date; ShownValue
    // formats it back.
    CodeField date = Key(u"HolyDate", u"휴일(yyyymmdd)", 8, 8);
    date.date = true;
    holyday.fields = {date, Text(u"Content", u"내용")};
    defs << holyday;
    return defs;
}

// Widths are CP949 bytes and a Hangul syllable takes two, so width 30 reads "30자리(한글 15자)까지".
QString WidthText(const QString& caption, int width) {
    return WithParticle(caption, Particle::Topic) + QStringLiteral(" %1자리(한글 %2자)까지 입력할 수 있습니다.").arg(width).arg(width / 2);
}

// Amounts and charges: commas allowed, a plain decimal without sign.
bool ReadNumber(QString text, double* value) {
    // Digits with an optional fraction, or a leading dot; no sign, exponent or spaces. "1,234.5"
    // reads as 1234.5, while "-1" and "1e3" fail; commas are removed wherever they stand, so
    // "1,2,3" reads as 123.
    static const QRegularExpression number(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    text.remove(u',');
    if (!number.match(text).hasMatch())
        return false;
    *value = text.toDouble();
    return true;
}

// The stored tables as the clerk knows them from the windows.
QString TableWords(const QString& table) {
    // An unknown table name is shown as the name itself.
    static const QHash<QString, QString> words{
        {QStringLiteral("belnorin"), QStringLiteral("입금 의뢰자료")},
        {QStringLiteral("belnorout"), QStringLiteral("출금 의뢰자료")},
        {QStringLiteral("hinhistory"), QStringLiteral("입금 작업내역")},
        {QStringLiteral("houthistory"), QStringLiteral("출금 작업내역")},
        {QStringLiteral("hingdetail"), QStringLiteral("입금그룹 자료")},
        {QStringLiteral("houtgdetail"), QStringLiteral("출금그룹 자료")},
        {QStringLiteral("hinghis"), QStringLiteral("입금그룹 내역")},
        {QStringLiteral("houtghis"), QStringLiteral("출금그룹 내역")},
        {QStringLiteral("ctextread"), QStringLiteral("파일 읽기 양식")},
        {QStringLiteral("customer"), QStringLiteral("업체")},
    };
    return words.value(table, table);
}

// For ("belnorin", "삭제할 수 없습니다.") this gives "입금 의뢰자료에서 사용 중인 코드이므로 삭제할 수 없습니다."
QString UsedText(const QString& table, const QString& refusal) {
    return QStringLiteral("%1에서 사용 중인 코드이므로 %2").arg(TableWords(table), refusal);
}

} // namespace

// Built once on first call; the returned reference stays valid for the rest of the program.
const QList<CodeTableDef>& CodeTableDefs() {
    static const QList<CodeTableDef> defs = BuildDefs();
    return defs;
}

// Turns a stored value into list text: a secret gives four stars whenever anything is stored, so
// its length is hidden.
QString ShownValue(const CodeField& field, const QString& stored) {
    if (field.secret)
        return stored.isEmpty() ? QString() : QStringLiteral("****");
    if (field.date)
        return FormatDateOrEmpty(stored);
    if (field.number && !stored.isEmpty()) {
        // Grouped in thousands as every amount is; a fraction keeps its two places.
        QLocale grouped = QLocale::c();
        // QLocale::c() omits group separators by default; resetting the options turns them on, so
        // 1234567 shows as "1,234,567" and 1500.5 as "1,500.50".
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        const double v = stored.toDouble();
        return grouped.toString(v, 'f', v == qRound64(v) ? 0 : 2);
    }
    return stored;
}

CodeTableEditor::CodeTableEditor(Store& store, Ui& ui, const CodeTableDef& def, QString corvanGubun)
    : m_store(store), m_ui(ui), m_def(def), m_corvan(std::move(corvanGubun)) {}

// Columns come in field order so RowValues can read them by name; the table, column and order
// names come from the definitions.
Result CodeTableEditor::List() {
    QStringList names;
    for (const CodeField& f : m_def.fields)
        names << f.name;
    return m_store.Select(QStringLiteral("select %1 from %2 order by %3")
                              .arg(names.join(QStringLiteral(", ")), m_def.table, m_def.order));
}

// Gives the editable row: a number is plain text without grouping (1500.5 gives "1500.50", 1500
// gives "1500"), and a NULL number gives an empty string rather than "0". These strings come back
// as old rows to Change and Delete, whose key where-clauses use them.
QStringList CodeTableEditor::RowValues(const Result& rows, int row, const CodeTableDef& def) {
    QStringList values;
    for (const CodeField& f : def.fields) {
        if (f.number) {
            const double v = rows.Number(row, f.name);
            values << (rows.IsNull(row, f.name) ? QString() : QString::number(v, 'f', v == qRound64(v) ? 0 : 2));
        } else {
            values << rows.Text(row, f.name);
        }
    }
    return values;
}

// Normalises values in place (trim, restore a blank secret from old, dashed date to digits) while
// checking, so callers go on to save the normalised copy. Returns the first message in field
// order, or empty when every field passes; with no old row, as Normalised calls it, a blank secret
// stays blank.
QString CodeTableEditor::Problem(QStringList& values, const QStringList& old) const {
    const TableDef* table = FindTable(m_def.table);
    // Checked first so that values[i] below is always in range.
    if (values.size() != m_def.fields.size())
        return QStringLiteral("입력 항목의 수가 맞지 않습니다.");
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const CodeField& f = m_def.fields[i];
        QString& v = values[i];
        v = v.trimmed();
        // A blank company password on a change keeps the value in the old row as listed.
        if (f.secret && v.isEmpty() && i < old.size())
            v = old[i];
        // A date may be typed as the list shows it, 2026-12-25.
        static const QRegularExpression shownDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
        if (f.date)
            v.replace(shownDate, QStringLiteral("\\1\\2\\3"));
        if (v.isEmpty()) {
            if (f.required)
                return WithParticle(f.caption, Particle::Object) + QStringLiteral(" 입력하세요.");
            continue;
        }
        // A character CP949 cannot hold does not survive the round trip, so any difference means
        // the text cannot be written.
        if (cp949::Decode(cp949::Encode(v)) != v)
            return f.caption + QStringLiteral("에 KS완성형(CP949)에 없는 문자가 있습니다.");
        // Numeric fields get only this check; continue skips the choices, digit and width checks.
        if (f.number) {
            double d = 0;
            if (!ReadNumber(v, &d))
                return WithParticle(f.caption, Particle::Topic) + QStringLiteral(" 0 이상의 숫자로 입력하세요.");
            continue;
        }
        if (!f.choices.isEmpty() && !f.choices.contains(v))
            return WithParticle(f.caption, Particle::Topic) + QStringLiteral(" ") +
                   f.choices.filter(QRegularExpression(QStringLiteral("."))).join(QStringLiteral(" 또는 ")) +
                   QStringLiteral("만 입력할 수 있습니다.");
        // Three message forms: a fixed length ("숫자 3자리"), a range (Gikwan_code "123456" gives "숫자
        // 7~8자리"), or an upper bound only ("16자리까지").
        if (f.maxDigits > 0 && (!Digits(v) || v.size() < f.minDigits || v.size() > f.maxDigits))
            return WithParticle(f.caption, Particle::Topic) +
                   (f.minDigits == f.maxDigits ? QStringLiteral(" 숫자 %1자리로 입력하세요.").arg(f.maxDigits)
                    : f.minDigits > 0
                        ? QStringLiteral(" 숫자 %1~%2자리로 입력하세요.").arg(f.minDigits).arg(f.maxDigits)
                        : QStringLiteral(" 숫자 %1자리까지 입력하세요.").arg(f.maxDigits));
        // Eight digits are not enough: 20261332 passes the digit check and fails here.
        if (f.date && !QDate::fromString(v, QStringLiteral("yyyyMMdd")).isValid())
            return WithParticle(f.caption, Particle::Subject) + QStringLiteral(" 올바른 날짜가 아닙니다.");
        // With no schema entry for the table or field, or a non-text column, the width check is
        // skipped.
        const FieldDef* def = table ? table->Field(f.name) : nullptr;
        if (def && def->type == FieldType::Text && cp949::ByteLength(v) > def->width)
            return WidthText(f.caption, def->width);
    }
    // Corvan구분 "1" makes MoAccount required on trade rows and sets its minimum length; digits only
    // and at most 16 are already enforced by its DigitText bounds.
    if (m_def.table == QStringLiteral("trade") && m_corvan == QStringLiteral("1")) {
        const QString parent = values.value(FieldIndex(QStringLiteral("MoAccount")));
        if (parent.isEmpty())
            return QStringLiteral("Corvan구분 1 지점은 이체파일에 이체구분의 모계좌를 씁니다. 모계좌를 입력하세요.");
        if (parent.size() < kParentAccountDigits)
            return QStringLiteral("모계좌는 숫자 %1~16자리로 입력하세요.").arg(kParentAccountDigits);
    }
    return {};
}

// Returns -1 when the field is absent; QStringList::value(-1) then gives an empty string, which
// callers such as UsedBy rely on.
int CodeTableEditor::FieldIndex(const QString& name) const {
    for (int i = 0; i < m_def.fields.size(); ++i)
        if (m_def.fields[i].name == name)
            return i;
    return -1;
}

// Key fields in definition order; a short values list gives empty values rather than failing.
Fields CodeTableEditor::KeyFields(const QStringList& values) const {
    Fields out;
    for (int i = 0; i < m_def.fields.size(); ++i)
        if (m_def.fields[i].key)
            out << qMakePair(m_def.fields[i].name, QVariant(values.value(i)));
    return out;
}

// Numbers become a double, or a null QVariant when empty or unreadable, so an empty 수수료 is stored
// as NULL; text stays a QString, and an empty text stays empty.
Fields CodeTableEditor::AllFields(const QStringList& values) const {
    Fields out;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const CodeField& f = m_def.fields[i];
        QVariant v = values.value(i);
        if (f.number) {
            double d = 0;
            v = ReadNumber(values.value(i), &d) ? QVariant(d) : QVariant();
        }
        out << qMakePair(f.name, v);
    }
    return out;
}

// Placeholders and parameters are appended in the same order; for trade this gives "Inout_gubun =
// ? and Trade_code = ? and Gikwan_code = ?". Callers pass an empty Params.
QString CodeTableEditor::KeyWhere(Params* params, const QStringList& values) const {
    QStringList parts;
    for (const auto& [name, value] : KeyFields(values)) {
        parts << name + QStringLiteral(" = ?");
        *params << value;
    }
    return parts.join(QStringLiteral(" and "));
}

// Expects normalised values, as Add and Change have after Problem.
bool CodeTableEditor::KeyTaken(const QStringList& values) {
    return m_store.Exists(m_def.table, KeyFields(values));
}

// Returns the first table whose rows name this row's code, or empty when none do.
QString CodeTableEditor::UsedBy(const QStringList& row) {
    auto valueOf = [&](const QString& field) { return row.value(FieldIndex(field)); };
    for (const CodeUsage& u : m_def.usages) {
        // Only trade usages carry a side; for them a usage of the other side is skipped.
        if (!u.inout.isEmpty() && valueOf(QStringLiteral("Inout_gubun")) != u.inout)
            continue;
        Fields match;
        for (const auto& [from, to] : u.match)
            match << qMakePair(to, QVariant(valueOf(from)));
        if (m_store.Exists(u.table, match))
            return u.table;
    }
    return {};
}

// Warns the clerk itself and returns false at the first unregistered reference, so callers only
// have to return.
bool CodeTableEditor::ReferencesExist(const QStringList& values) {
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const CodeField& f = m_def.fields[i];
        if (!f.refTable.isEmpty() && !values[i].isEmpty() && !m_store.Exists(f.refTable, {{f.name, values[i]}})) {
            m_ui.Warning(WithParticle(f.caption + QStringLiteral("(") + values[i] + QStringLiteral(")"),
                                      Particle::Subject) +
                         QStringLiteral(" 등록되어 있지 않습니다."));
            return false;
        }
    }
    return true;
}

// Runs Problem for its effect on the copy and drops the message; "2026-12-25" comes back as
// "20261225".
QStringList CodeTableEditor::Normalised(QStringList values) const {
    Problem(values);
    return values;
}

bool CodeTableEditor::SameKey(const QStringList& a, const QStringList& b) const {
    return KeyFields(a) == KeyFields(b);
}

// Applies only to the bank table. A bank without an account rule can still be registered, but only
// when the clerk answers a question whose default is No.
bool CodeTableEditor::BankWithoutRuleAccepted(const QStringList& values) {
    if (m_def.table != QStringLiteral("bankcode"))
        return true;
    const QString code = values.value(FieldIndex(QStringLiteral("Bank_code")));
    if (HasAccountRule(code))
        return true;
    return m_ui.QuestionDefaultNo(
        QStringLiteral("은행코드 %1에는 계좌번호 검증 규칙이 없습니다.\n"
                       "이 은행의 계좌는 입력, 파일읽기, 그룹 모두에서 계좌번호 오류가 됩니다.\n"
                       "그래도 등록하시겠습니까?")
            .arg(code));
}

namespace {

// A stored value as the change log shows it.
QString Shown(const QVariant& value) {
    // Doubles, ints and long longs all go through ChangeLog::Number, so the same amount shows the
    // same way whatever type it arrived in; null gives an empty string.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong)
        return ChangeLog::Number(value.toDouble());
    return value.toString();
}

} // namespace

// before and after are in field order, as StoredFields builds them, so index i is field i; an
// empty list gives a null value at every index. The key is read from after, or from before on a
// delete, so item reads like "trade 0 01 1234567".
void CodeTableEditor::LogChange(const Fields& before, const Fields& after) {
    ChangeLine line;
    line.action = change::kCodeTable;
    const Fields& key = after.isEmpty() ? before : after;
    QStringList keyValues;
    for (int i = 0; i < m_def.fields.size(); ++i)
        if (m_def.fields[i].key)
            keyValues << Shown(key.value(i).second);
    line.item = m_def.table + u' ' + keyValues.join(u' ');
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const QString old = Shown(before.value(i).second), now = Shown(after.value(i).second);
        // A company's transfer password: only that it changed.
        if (m_def.fields[i].secret)
            ChangeLog::AddSecret(line.changes, m_def.fields[i].name, old, now);
        else
            ChangeLog::Add(line.changes, m_def.fields[i].name, old, now);
    }
    // A change that stored the same values leaves no line.
    if (!line.changes.isEmpty())
        ChangeLog::Write(m_store, line);
}

// Reads the row by the key in keyRow and returns one entry per field in definition order; a
// missing row gives a null value for each field.
Fields CodeTableEditor::StoredFields(const QStringList& keyRow) {
    Params params;
    const QString where = KeyWhere(&params, keyRow);
    const Result r =
        m_store.Select(QStringLiteral("select * from ") + m_def.table + QStringLiteral(" where ") + where, params);
    Fields out;
    for (const CodeField& f : m_def.fields)
        out << qMakePair(f.name, r.IsEmpty() ? QVariant() : r.Value(0, f.name));
    return out;
}

// Checks the input, the duplicate key and the references, and may ask about a bank without a rule,
// all before the transaction opens. The logged after is read back from the store inside the
// transaction.
bool CodeTableEditor::Add(QStringList values) {
    if (const QString p = Problem(values); !p.isEmpty()) {
        m_ui.Warning(p);
        return false;
    }
    if (KeyTaken(values)) {
        m_ui.Warning(QStringLiteral("이미 등록된 코드입니다."));
        return false;
    }
    if (!ReferencesExist(values) || !BankWithoutRuleAccepted(values))
        return false;
    Transaction t(m_store);
    m_store.Append(m_def.table, AllFields(values));
    LogChange({}, StoredFields(values));
    t.Commit();
    return true;
}

// old is the row as listed, and its key finds the stored row even when the key changes. Usage is
// checked only when the key changes, so other fields of a code in use stay editable; the bank-rule
// question is asked only for a new key.
bool CodeTableEditor::Change(const QStringList& old, QStringList values) {
    if (const QString p = Problem(values, old); !p.isEmpty()) {
        m_ui.Warning(p);
        return false;
    }
    const bool keyChanged = KeyFields(values) != KeyFields(old);
    if (keyChanged) {
        if (KeyTaken(values)) {
            m_ui.Warning(QStringLiteral("이미 등록된 코드입니다."));
            return false;
        }
        // Stored requests and groups name the old code; renaming it would orphan them.
        if (const QString used = UsedBy(old); !used.isEmpty()) {
            m_ui.Warning(UsedText(used, QStringLiteral("코드를 바꿀 수 없습니다.")));
            return false;
        }
    }
    if (!ReferencesExist(values) || (keyChanged && !BankWithoutRuleAccepted(values)))
        return false;
    Params params;
    // Built from the old key so the update finds the row under the key it had when listed.
    const QString where = KeyWhere(&params, old);
    Transaction t(m_store);
    // Read inside the transaction, before the update, so the log's before matches what is
    // replaced.
    const Fields before = StoredFields(old);
    // No row matched: it was removed or re-keyed since the list was read, and nothing is
    // committed.
    if (m_store.Update(m_def.table, AllFields(values), where, params) == 0) {
        m_ui.Warning(QStringLiteral("변경할 자료가 없습니다. 목록을 다시 읽어 주세요."));
        return false;
    }
    // Read back under the new key so the log shows what the store now holds.
    LogChange(before, StoredFields(values));
    t.Commit();
    return true;
}

// The usage check comes before the confirmation, so the clerk is not asked about a delete that
// would be refused.
bool CodeTableEditor::Delete(const QStringList& row) {
    if (const QString used = UsedBy(row); !used.isEmpty()) {
        m_ui.Warning(UsedText(used, QStringLiteral("삭제할 수 없습니다.")));
        return false;
    }
    if (!m_ui.Question(QStringLiteral("선택한 자료를 삭제하시겠습니까?")))
        return false;
    Params params;
    const QString where = KeyWhere(&params, row);
    Transaction t(m_store);
    const Fields before = StoredFields(row);
    m_store.Exec(QStringLiteral("delete from ") + m_def.table + QStringLiteral(" where ") + where, params);
    LogChange(before, {});
    t.Commit();
    return true;
}

// ---------------------------------------------------------------------------------------
// Deposit groups

namespace {
// The four-part key of one group; GroupParams supplies its values in the same order.
const QString kGroupItems = QStringLiteral("company_code = ? and grp_code = ? and trade_code = ? and gikwan_code = ?");

Params GroupParams(const DepositGroupKey& k) {
    return {k.company, k.group, k.kind, k.gikwan};
}
} // namespace

DepositGroupEditor::DepositGroupEditor(Store& store, Ui& ui, QString corvanGubun)
    : m_store(store), m_ui(ui), m_corvan(std::move(corvanGubun)) {}

// Only deposit kinds (Inout_gubun "0") can carry a group.
Result DepositGroupEditor::DepositKinds() {
    return m_store.Select(QStringLiteral("select trade_code, gikwan_code, trade_name from trade where inout_gubun = ? "
                                         "order by trade_code, gikwan_code"),
                          {QStringLiteral("0")});
}

Result DepositGroupEditor::Items(const DepositGroupKey& key) {
    return m_store.Select(QStringLiteral("select bank_code, account_no, amount, name, payment_no, bigo, money_gubun, "
                                         "napbu_no from hingdetail where ") +
                              kGroupItems + QStringLiteral(" order by bank_code, account_no"),
                          GroupParams(key));
}

// Every summary row in hinghis, for every company, group and kind.
Result DepositGroupEditor::Groups() {
    return m_store.Select(QStringLiteral("select company_code, grp_code, trade_gubun, req_cnt, req_amt from hinghis "
                                         "order by company_code, grp_code, trade_gubun"));
}

// Each part must be non-empty and registered; the kind must be a deposit kind together with its
// institution code.
QString DepositGroupEditor::KeyProblem(const DepositGroupKey& k) {
    if (k.company.isEmpty() ||
        !m_store.Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), k.company}}))
        return QStringLiteral("업체를 선택하세요.");
    if (k.group.isEmpty() || !m_store.Exists(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), k.group}}))
        return QStringLiteral("그룹을 선택하세요. 그룹은 코드관리의 그룹에서 먼저 등록합니다.");
    if (k.kind.isEmpty() ||
        !m_store.Exists(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), QStringLiteral("0")},
                                                  {QStringLiteral("Trade_code"), k.kind},
                                                  {QStringLiteral("Gikwan_code"), k.gikwan}}))
        return QStringLiteral("입금 이체구분을 선택하세요.");
    return {};
}

// Trims every field in place and rewrites the amount as a whole number, so the item the caller
// then saves is the normalised one. Returns the first problem found, or empty when the item is
// fine.
QString DepositGroupEditor::ItemProblem(DepositGroupItem& it) {
    for (QString* s : {&it.bank, &it.account, &it.amount, &it.name, &it.payment, &it.bigo, &it.money, &it.napbu})
        *s = s->trimmed();
    if (it.bank.size() != 2 || !Digits(it.bank))
        return QStringLiteral("은행코드는 숫자 2자리로 입력하세요.");
    if (!m_store.Exists(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), it.bank}}))
        return WithParticle(QStringLiteral("은행코드(") + it.bank + QStringLiteral(")"), Particle::Subject) +
               QStringLiteral(" 등록되어 있지 않습니다.");
    if (it.account.isEmpty() || it.name.isEmpty() || it.amount.isEmpty())
        return QStringLiteral("계좌번호, 이름, 금액을 입력하세요.");
    if (cp949::ByteLength(it.account) > 16)
        return WidthText(QStringLiteral("계좌번호"), 16);
    bool accountOk = false;
    // Any exception from CheckAccount counts as a bad account number rather than reaching the
    // caller.
    try {
        accountOk = CheckAccount(it.account, it.bank);
    } catch (const std::exception&) {
        accountOk = false;
    }
    if (!accountOk)
        return QStringLiteral("계좌번호 오류입니다.");
    double amount = 0;
    if (!ReadNumber(it.amount, &amount) || amount <= 0)
        return QStringLiteral("금액은 0보다 큰 숫자로 입력하세요.");
    // The deposit limit holds for a group's items as for a typed request, in the same words.
    if (amount > 100000000 && !IsOwnBank(it.bank))
        return QStringLiteral("입금한도는 1억 입니다.");
    // Rounded to no decimals, so "1,500.6" is stored as "1501".
    it.amount = QString::number(amount, 'f', 0);
    // References into the item, checked after trimming; widths are CP949 bytes, so 이름 holds eight
    // bytes, or four Hangul.
    const struct {
        const char16_t* caption;
        const QString& value;
        int width;
    } texts[] = {{u"이름", it.name, 8},
                 {u"통장인자내역", it.payment, 12},
                 {u"비고", it.bigo, 30},
                 {u"납부자번호", it.napbu, 13}};
    for (const auto& t : texts) {
        if (cp949::Decode(cp949::Encode(t.value)) != t.value)
            return S(t.caption) + QStringLiteral("에 KS완성형(CP949)에 없는 문자가 있습니다.");
        if (cp949::ByteLength(t.value) > t.width)
            return WidthText(S(t.caption), t.width);
    }
    // The accepted codes are the deposit codes for this branch's Corvan구분, one per pay-kind item.
    QStringList codes;
    for (int i = 0; i < PayKindItems().size(); ++i)
        codes << DepositPayKindCode(i, m_corvan);
    if (!codes.contains(it.money))
        return QStringLiteral("급여구분은 ") + codes.join(QStringLiteral(", ")) + QStringLiteral(" 중 하나입니다.");
    return {};
}

// An item is identified within its group by bank code and account number.
bool DepositGroupEditor::ItemExists(const DepositGroupKey& k, const QString& bank, const QString& account) {
    return m_store.Exists(QStringLiteral("hingdetail"), {{QStringLiteral("Company_code"), k.company},
                                                         {QStringLiteral("Grp_code"), k.group},
                                                         {QStringLiteral("Trade_code"), k.kind},
                                                         {QStringLiteral("Gikwan_code"), k.gikwan},
                                                         {QStringLiteral("Bank_code"), bank},
                                                         {QStringLiteral("Account_no"), account}});
}

namespace {
// The amount goes in as a double, taken from the whole-number text ItemProblem left.
Fields ItemFields(const DepositGroupItem& it) {
    return {{QStringLiteral("Bank_code"), it.bank},           {QStringLiteral("Account_no"), it.account},
            {QStringLiteral("Amount"), it.amount.toDouble()}, {QStringLiteral("Name"), it.name},
            {QStringLiteral("Payment_no"), it.payment},       {QStringLiteral("Bigo"), it.bigo},
            {QStringLiteral("Money_gubun"), it.money},        {QStringLiteral("Napbu_no"), it.napbu}};
}
} // namespace

namespace {

ChangeLine GroupItemChange(const QString& action, const DepositGroupKey& key, const QString& account) {
    ChangeLine line;
    line.action = action;
    // Side "0" marks the line as a deposit.
    line.side = QStringLiteral("0");
    line.tradeCode = key.kind;
    line.gikwanCode = key.gikwan;
    line.company = key.company;
    line.group = key.group;
    line.item = account;
    return line;
}

// The changes between an item as stored (empty for a new one) and as it becomes (empty when removed).
QString ItemChanges(const Result& before, const Fields& after) {
    QString changes;
    for (const auto& [field, value] : after) {
        const QVariant old = before.IsEmpty() ? QVariant() : before.Value(0, field);
        ChangeLog::Add(changes, field, Shown(old), Shown(value));
    }
    return changes;
}

} // namespace

// The append, the log line and the recount share one transaction, so they commit together.
bool DepositGroupEditor::AddItem(const DepositGroupKey& key, DepositGroupItem item) {
    QString p = KeyProblem(key);
    if (p.isEmpty())
        p = ItemProblem(item);
    if (p.isEmpty() && ItemExists(key, item.bank, item.account))
        p = QStringLiteral("이미 그룹에 있는 계좌입니다.");
    if (!p.isEmpty()) {
        m_ui.Warning(p);
        return false;
    }
    Transaction t(m_store);
    m_store.Append(QStringLiteral("hingdetail"), Fields{{QStringLiteral("Grp_code"), key.group},
                                                        {QStringLiteral("Company_code"), key.company},
                                                        {QStringLiteral("Trade_code"), key.kind},
                                                        {QStringLiteral("Gikwan_code"), key.gikwan}} +
                                                     ItemFields(item));
    ChangeLine added = GroupItemChange(change::kGroupItemAdded, key, item.account);
    added.changes = ItemChanges(Result(), ItemFields(item));
    ChangeLog::Write(m_store, added);
    RecountHistory(key);
    t.Commit();
    return true;
}

// bank and account name the stored item; the duplicate check runs only when the item is moved to
// another bank or account.
bool DepositGroupEditor::ChangeItem(const DepositGroupKey& key, const QString& bank, const QString& account,
                                    DepositGroupItem item) {
    QString p = KeyProblem(key);
    if (p.isEmpty())
        p = ItemProblem(item);
    if (p.isEmpty() && (item.bank != bank || item.account != account) && ItemExists(key, item.bank, item.account))
        p = QStringLiteral("이미 그룹에 있는 계좌입니다.");
    if (!p.isEmpty()) {
        m_ui.Warning(p);
        return false;
    }
    Transaction t(m_store);
    // Read inside the transaction, before the update, for the log's before.
    const Result before = m_store.Select(QStringLiteral("select * from hingdetail where ") + kGroupItems +
                                             QStringLiteral(" and bank_code = ? and account_no = ?"),
                                         GroupParams(key) << bank << account);
    const int n = m_store.Update(QStringLiteral("hingdetail"), ItemFields(item),
                                 kGroupItems + QStringLiteral(" and bank_code = ? and account_no = ?"),
                                 GroupParams(key) << bank << account);
    if (n == 0) {
        m_ui.Warning(QStringLiteral("변경할 자료가 없습니다. 목록을 다시 읽어 주세요."));
        return false;
    }
    ChangeLine corrected = GroupItemChange(change::kGroupItemCorrected, key, account);
    Fields after = ItemFields(item);
    // New values pass through Store::Fitted for their hingdetail column, so they are compared with
    // the stored row in that form rather than as typed.
    for (auto& [field, value] : after)
        value = Store::Fitted(QStringLiteral("hingdetail"), field, value);
    corrected.changes = ItemChanges(before, after);
    // No line is written when nothing differs, but the recount still runs.
    if (!corrected.changes.isEmpty())
        ChangeLog::Write(m_store, corrected);
    RecountHistory(key);
    t.Commit();
    return true;
}

bool DepositGroupEditor::DeleteItem(const DepositGroupKey& key, const QString& bank, const QString& account) {
    if (!ItemExists(key, bank, account)) {
        m_ui.Warning(QStringLiteral("삭제할 자료를 선택하세요."));
        return false;
    }
    if (!m_ui.Question(QStringLiteral("선택한 자료를 삭제하시겠습니까?")))
        return false;
    Transaction t(m_store);
    const Result before = m_store.Select(QStringLiteral("select * from hingdetail where ") + kGroupItems +
                                             QStringLiteral(" and bank_code = ? and account_no = ?"),
                                         GroupParams(key) << bank << account);
    m_store.Exec(QStringLiteral("delete from hingdetail where ") + kGroupItems +
                     QStringLiteral(" and bank_code = ? and account_no = ?"),
                 GroupParams(key) << bank << account);
    ChangeLine deleted = GroupItemChange(change::kGroupItemDeleted, key, account);
    // The same field names with null values, so each stored field is logged as going from its
    // value to empty.
    Fields none = ItemFields(DepositGroupItem{});
    for (auto& [field, value] : none)
        value = QVariant();
    deleted.changes = ItemChanges(before, none);
    ChangeLog::Write(m_store, deleted);
    RecountHistory(key);
    t.Commit();
    return true;
}

// Counts the items before asking, so an empty group is refused without a question.
bool DepositGroupEditor::DeleteGroup(const DepositGroupKey& key) {
    const Result n =
        m_store.Select(QStringLiteral("select count(*) nCnt from hingdetail where ") + kGroupItems, GroupParams(key));
    if (n.Number(0, u"nCnt") <= 0) {
        m_ui.Warning(QStringLiteral("삭제할 그룹자료가 없습니다."));
        return false;
    }
    if (!m_ui.Question(QStringLiteral("그룹 %1의 자료 %2건을 모두 삭제하시겠습니까?")
                           .arg(key.group)
                           .arg(qint64(n.Number(0, u"nCnt")))))
        return false;
    Transaction t(m_store);
    // Counted again inside the transaction, so the note records what the delete removes.
    const Result gone =
        m_store.Select(QStringLiteral("select count(*) as n, sum(amount) as s from hingdetail where ") + kGroupItems,
                       GroupParams(key));
    m_store.Exec(QStringLiteral("delete from hingdetail where ") + kGroupItems, GroupParams(key));
    ChangeLine deleted = GroupItemChange(change::kGroupDeleted, key, QString());
    deleted.note =
        QStringLiteral("%1 items, %2").arg(gone.Number(0, u"n")).arg(ChangeLog::Number(gone.Number(0, u"s")));
    ChangeLog::Write(m_store, deleted);
    RecountHistory(key);
    t.Commit();
    return true;
}

// Rebuilds the summary row of one company, group and kind from its items.
void DepositGroupEditor::RecountHistory(const DepositGroupKey& key) {
    // hinghis has no institution code: one row per company, group and kind.
    const Params k{key.company, key.group, key.kind};
    // No institution code here: items of two institutions under the same kind add into one summary
    // row.
    const QString items = QStringLiteral("company_code = ? and grp_code = ? and trade_code = ?");
    const QString history = QStringLiteral("company_code = ? and grp_code = ? and trade_gubun = ?");
    const Result sums =
        m_store.Select(QStringLiteral("select count(*) nCnt, sum(amount) nSum from hingdetail where ") + items, k);
    const double count = sums.Number(0, u"nCnt");
    const double sum = sums.Number(0, u"nSum");
    // Delete then append keeps at most one row per key; once no items are left, the row is gone.
    m_store.Exec(QStringLiteral("delete from hinghis where ") + history, k);
    if (count > 0)
        m_store.Append(QStringLiteral("hinghis"), {{QStringLiteral("Grp_code"), key.group},
                                                   {QStringLiteral("Company_code"), key.company},
                                                   {QStringLiteral("Trade_gubun"), key.kind},
                                                   {QStringLiteral("Req_cnt"), count},
                                                   {QStringLiteral("Req_amt"), sum}});
}

} // namespace belnorfb
