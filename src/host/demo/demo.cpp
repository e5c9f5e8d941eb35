/*
 * Builds the demo's whole content in memory from one seeded sequence, then writes it into the
 * store through a Writer that refuses text wider than its column. FillDemo adds the rows in one
 * transaction, in a fixed order: banks, companies, transfer kinds, holidays, group codes, groups,
 * import layouts, then batches. Each step first looks for its row's key and skips rows already
 * there, so a second run adds only what is missing. Only after the commit are the config, the
 * client files and the answer files written, each one only when absent. The DemoReport counts what
 * each step added.
 */
#include "host/demo/demo.h"

#include "core/account.h"
#include "core/codec.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/store.h"
#include "host/demo/build.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace belnorfb {

namespace demo {

// A field that the table definition does not know, or a table with no definition, is passed on
// unchecked. Text width is counted in CP949 bytes, so a Hangul character takes two bytes of the
// column's width.
void Writer::Add(const QString& table, const Fields& fields) {
    const TableDef* def = FindTable(table);
    for (const auto& [name, value] : fields) {
        const FieldDef* field = def ? def->Field(name) : nullptr;
        if (field && field->type == FieldType::Text && cp949::ByteLength(value.toString()) > field->width)
            throw std::logic_error("demo value too wide for " + table.toStdString() + "." + name.toStdString() + ": " +
                                   value.toString().toStdString());
    }
    m_store.Append(table, fields);
}

void RequireAccount(const QString& account, const QString& bank) {
    if (!CheckAccount(account, bank))
        throw std::logic_error("demo account fails its bank's rule: " + bank.toStdString() + " " +
                               account.toStdString());
}

QString Ymd(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

namespace {

// The people, groups and client files, drawn in one fixed order.
Data BuildData() {
    const Tables& t = DemoTables();
    Generator g;
    Data d;
    for (qsizetype i = 0; i < t.kinds.size(); ++i)
        d.parentAccounts << g.Account(kOwnBank);
    for (qsizetype i = 0; i < t.companies.size(); ++i)
        d.companyAccounts << g.Account(kOwnBank);
    for (const Roster& r : t.rosters)
        d.staff.insert(r.company, g.Staff(r));
    // The holder of each client file's broken line banks with the branch's own bank.
    for (const SampleFileDef& f : t.sampleFiles) {
        if (!d.staff.contains(f.company))
            throw std::logic_error("demo client file without a roster: " + f.fileName.toStdString());
        // The holder is changed inside d.staff itself, before the groups and files are drawn.
        // MakeSampleFile and the batches that take staff lists both see the own-bank account.
        Person& holder = d.staff[f.company][kBrokenAccountLine];
        holder.bank = kOwnBank;
        holder.account = g.Account(kOwnBank);
    }
    for (const GroupDef& def : t.groups) {
        Group group{def.withdrawal, def.company, def.code, &t.FindKind(def.kind), {}};
        for (int i = 0; i < def.items; ++i) {
            // Each item is a fresh person with no sabun. When the definition has fewer notes than
            // items, value() gives the later items an empty note.
            GroupItem item{g.Make({}, def.low, def.high, def.unit), def.passbook, def.notes.value(i), {}, def.payKind};
            if (def.flatNumbers) // 동호수
                item.napbu = QStringLiteral("%1%2").arg(101 + i % 3).arg((2 + i) * 100 + 1 + i % 4, 4, 10, QChar(u'0'));
            group.items << item;
        }
        d.groups << group;
    }
    for (const SampleFileDef& f : t.sampleFiles)
        d.files << MakeSampleFile(f, d.staff.value(f.company));
    return d;
}

// ---------------------------------------------------------------------------------------
// The home's rows

void AddBanks(Writer& w) {
    // Banks whose code exists already are skipped and not counted, so the report shows only what
    // this run added.
    for (const Bank& b : DemoTables().banks) {
        if (w.store().Exists(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), b.code}}))
            continue;
        w.Add(QStringLiteral("bankcode"),
              {{QStringLiteral("Bank_code"), b.code}, {QStringLiteral("Bank_name"), b.name}});
        ++w.report().banks;
    }
}

void AddCompanies(Writer& w, const Data& d) {
    const Tables& t = DemoTables();
    const QString ownBankName = t.FindBank(kOwnBank).name;
    for (qsizetype i = 0; i < t.companies.size(); ++i) {
        const Company& c = t.companies[i];
        if (w.store().Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), c.code}}))
            continue;
        // A refused account throws before the company row is added.
        RequireAccount(d.companyAccounts[i], kOwnBank);
        w.Add(QStringLiteral("customer"), {{QStringLiteral("Company_code"), c.code},
                                           {QStringLiteral("Company_name"), c.name},
                                           {QStringLiteral("Cust_name"), c.ceo},
                                           {QStringLiteral("Company_tel"), c.tel},
                                           {QStringLiteral("Mobile"), c.mobile},
                                           {QStringLiteral("Fax_no"), c.fax},
                                           {QStringLiteral("Trade_charge"), double(c.charge)},
                                           {QStringLiteral("Trade_password"), c.password},
                                           {QStringLiteral("Bank_code"), kOwnBank},
                                           {QStringLiteral("Bank_name"), ownBankName},
                                           {QStringLiteral("Mo_account"), d.companyAccounts[i]},
                                           {QStringLiteral("Bankbook"), c.bankbook},
                                           {QStringLiteral("File_read_flag"), c.fileReadFlag}});
        ++w.report().companies;
    }
}

void AddKinds(Writer& w, const Data& d) {
    const QList<Kind>& kinds = DemoTables().kinds;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        // The direction, kind code and institution together form the key, so the same code can
        // exist once in each direction.
        const Fields key = {{QStringLiteral("Inout_gubun"), k.inout},
                            {QStringLiteral("Trade_code"), k.code},
                            {QStringLiteral("Gikwan_code"), k.gikwan}};
        if (w.store().Exists(QStringLiteral("trade"), key))
            continue;
        RequireAccount(d.parentAccounts[i], kOwnBank);
        w.Add(QStringLiteral("trade"), key + Fields{{QStringLiteral("Trade_name"), k.name},
                                                    {QStringLiteral("Gikwan_name"), k.gikwanName},
                                                    {QStringLiteral("MoAccount"), d.parentAccounts[i]}});
        ++w.report().tradeKinds;
    }
}

// Holidays of this year and next are added, but only those on or after today; past ones are never
// written.
void AddHolidays(Writer& w, const QDate& today) {
    for (int year : {today.year(), today.year() + 1})
        for (const Holiday& h : KoreanHolidays(year)) {
            if (h.date < today)
                continue;
            if (w.store().Exists(QStringLiteral("holyday"), {{QStringLiteral("HolyDate"), Ymd(h.date)}}))
                continue;
            w.Add(QStringLiteral("holyday"),
                  {{QStringLiteral("HolyDate"), Ymd(h.date)}, {QStringLiteral("Content"), h.name}});
            ++w.report().holidays;
        }
}

void AddGroupCodes(Writer& w) {
    for (const GroupCode& g : DemoTables().groupCodes) {
        if (w.store().Exists(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), g.code}}))
            continue;
        w.Add(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), g.code}, {QStringLiteral("Grp_name"), g.name}});
        ++w.report().groups;
    }
}

void AddGroups(Writer& w, const Data& d) {
    for (const Group& g : d.groups) {
        const QString detail = g.withdrawal ? QStringLiteral("houtgdetail") : QStringLiteral("hingdetail");
        const QString history = g.withdrawal ? QStringLiteral("houtghis") : QStringLiteral("hinghis");
        // Withdrawal group history is keyed by institution as well as kind; deposit history is
        // keyed by company, group and kind only.
        Fields historyKey = {{QStringLiteral("Company_code"), g.company},
                             {QStringLiteral("Grp_code"), g.code},
                             {QStringLiteral("Trade_gubun"), g.kind->code}};
        if (g.withdrawal)
            historyKey << qMakePair(QStringLiteral("Gikwan_code"), QVariant(g.kind->gikwan));
        const Fields detailKey = {{QStringLiteral("Company_code"), g.company},
                                  {QStringLiteral("Grp_code"), g.code},
                                  {QStringLiteral("Trade_code"), g.kind->code},
                                  {QStringLiteral("Gikwan_code"), g.kind->gikwan}};
        // A group that has either its history row or any detail row is skipped whole, so a group
        // is never written in part.
        if (w.store().Exists(history, historyKey) || w.store().Exists(detail, detailKey))
            continue;
        double sum = 0;
        for (const GroupItem& item : g.items) {
            RequireAccount(item.person.account, item.person.bank);
            w.Add(detail, detailKey + Fields{{QStringLiteral("Bank_code"), item.person.bank},
                                             {QStringLiteral("Account_no"), item.person.account},
                                             {QStringLiteral("Amount"), double(item.person.amount)},
                                             {QStringLiteral("Name"), item.person.name},
                                             {QStringLiteral("Payment_no"), item.payment},
                                             {QStringLiteral("Bigo"), item.bigo},
                                             {QStringLiteral("Money_gubun"), item.money},
                                             {QStringLiteral("Napbu_no"), item.napbu}});
            sum += double(item.person.amount);
            ++w.report().groupItems;
        }
        w.Add(history, historyKey + Fields{{QStringLiteral("Req_cnt"), double(g.items.size())},
                                           {QStringLiteral("Req_amt"), sum}});
    }
}

// Each layout field becomes four columns named after it. For example, "Name" gives Name_start,
// Name_end, Name_size and Name_text.
void AddLayouts(Writer& w, const Data& d) {
    for (const SampleFile& f : d.files) {
        if (w.store().Exists(QStringLiteral("ctextread"), {{QStringLiteral("Company_code"), f.def.company},
                                                           {QStringLiteral("Company_select"), f.def.layout}}))
            continue;
        Fields fields = {{QStringLiteral("Company_code"), f.def.company},
                         {QStringLiteral("Company_name"), DemoTables().FindCompany(f.def.company).name},
                         {QStringLiteral("Company_select"), f.def.layout},
                         {QStringLiteral("Company_content"), f.def.description},
                         {QStringLiteral("Special_flag"), QString(f.def.mode)}};
        for (const LayoutField& x : f.fields) {
            const QString base = QString::fromLatin1(x.field);
            fields << qMakePair(base + QStringLiteral("_start"), QVariant(double(x.start)))
                   << qMakePair(base + QStringLiteral("_end"), QVariant(double(x.end)))
                   << qMakePair(base + QStringLiteral("_size"), QVariant(double(x.size)))
                   << qMakePair(base + QStringLiteral("_text"), QVariant(x.text));
        }
        w.Add(QStringLiteral("ctextread"), fields);
        ++w.report().layouts;
    }
}

// ---------------------------------------------------------------------------------------
// Files

bool WriteNew(const QString& path, const QByteArray& bytes) {
    if (QFile::exists(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(bytes);
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
    return true;
}

// An existing config.ini is never overwritten; report.config counts 1 only when this run wrote
// one.
void WriteConfig(const Paths& paths, DemoReport& report) {
    if (QFile::exists(paths.ConfigFile()))
        return;
    IniFile ini;
    ini.SetValue(ini::kBranchSection, ini::kBranchName, QStringLiteral("가람지점"));
    ini.SetValue(ini::kBranchSection, ini::kTransferPassword,
                 QStringLiteral("5831")); // four digits: the width of the field in the transmission header
    ini.SetValue(ini::kBranchSection, ini::kTolvaCode, QStringLiteral("GR3512"));
    ini.SetValue(ini::kBranchSection, ini::kTolvaPass, QStringLiteral("7310"));
    ini.SetValue(ini::kBranchSection, ini::kCorvanGubun, QStringLiteral("1"));
    ini.SetValue(ini::kOtherSection, ini::kOs, QStringLiteral("0"));
    ini.Save(paths.ConfigFile());
    ++report.config;
}

// Client files are stored CP949-encoded. Files already present are kept and not counted.
void WriteSampleFiles(const Paths& paths, const Data& d, DemoReport& report) {
    QDir().mkpath(paths.DataFolder());
    for (const SampleFile& f : d.files)
        if (WriteNew(QDir(paths.DataFolder()).filePath(f.def.fileName), cp949::Encode(f.text)))
            ++report.files;
}

// Both files need answers from this run; when the deposit batches existed before, neither file is
// written.
void WriteAnswers(const Paths& paths, const std::optional<AnswerFile>& answers, DemoReport& report) {
    if (answers && WriteNew(QDir(paths.DataFolder()).filePath(answers->fileName), answers->text))
        ++report.answerFiles;
    if (answers && WriteNew(QDir(paths.DataFolder()).filePath(QStringLiteral("demo-dates")), answers->dates))
        ++report.dates;
}

} // namespace

} // namespace demo

using namespace demo;

// The whole Data is rebuilt, so the description matches the files that FillDemo writes from the
// same seeded draws.
QList<DemoSampleFile> DemoSampleFiles() {
    QList<DemoSampleFile> out;
    for (const SampleFile& f : BuildData().files)
        out << DemoSampleFile{f.def.fileName, f.def.company, f.def.layout, f.firstName, f.firstAmount, f.badLines};
    return out;
}

DemoReport FillDemo(Store& store, const Paths& paths, const QDate& today) {
    DemoReport report;
    const Data data = BuildData();
    Writer w(store, report);
    std::optional<AnswerFile> answers;
    {
        // Commit is reached only after every add step has returned, so an exception from any step
        // skips it.
        Transaction tx(store);
        AddBanks(w);
        AddCompanies(w, data);
        AddKinds(w, data);
        AddHolidays(w, today);
        AddGroupCodes(w);
        AddGroups(w, data);
        AddLayouts(w, data);
        answers = AddBatches(w, data, today);
        tx.Commit();
    }
    // Files after the rows: a run that fails in the store leaves no half a demo behind it.
    WriteConfig(paths, report);
    WriteSampleFiles(paths, data, report);
    WriteAnswers(paths, answers, report);
    // Every count is summed, so a second run on a complete home reports false and prints "already
    // there".
    report.created = report.banks + report.companies + report.tradeKinds + report.holidays + report.groups +
                         report.groupItems + report.requests + report.layouts + report.files + report.answerFiles +
                         report.dates + report.config >
                     0;
    return report;
}

} // namespace belnorfb
