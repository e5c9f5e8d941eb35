/*
 * Holds the choices of the two print dialogs and turns them into a statement, a report or a
 * spreadsheet. Open fills the lists from the store, each beginning with "전체", with a code list
 * behind it that is offset by one. Print copies the choices into m_options, composes Query and
 * checks that it selects a row. Generate and MakeSheet run that Query again with those options, so
 * they depend on an earlier Print. The base class's SaveSheet chains Print, creating the folder
 * and writing the file.
 */
#include "common/logic/printselection.h"

#include "core/clock.h"
#include "core/paths.h"
#include "core/store.h"
#include "core/ui.h"

#include <QDir>
#include <stdexcept>

namespace belnorfb {

namespace {

// "전체", then the name of each row, with the codes behind from the second item on.
void FillWithAll(const Result& r, QStringView name, QStringView code, ChoiceList& list, QStringList& codes) {
    list.items = {QStringLiteral("전체")};
    // Codes get one entry fewer than items, so items[i] maps to codes[i-1].
    codes.clear();
    for (int i = 0; i < r.Count(); ++i) {
        list.items << r.Text(i, name);
        codes << r.Text(i, code);
    }
}

// True when the statement selects a row; otherwise the warning of an empty selection.
bool SelectsAnyRow(Ui& ui, Store& store, const PrintQuery& query) {
    Cursor rows = store.Stream(query.sql, query.params);
    // Only the first row is fetched, and the cursor is finished before returning.
    const bool any = rows.Next();
    rows.Finish();
    if (!any)
        ui.Warning(msg::kNothingToPrint);
    return any;
}

} // namespace

bool PrintChoices::SaveSheet(Ui& ui) {
    if (!Print())
        return false;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(DataFolder))
        throw std::runtime_error("cannot make the folder " + QDir::toNativeSeparators(DataFolder).toStdString());
    const QString path = DataFolder + u'/' + SafeFileName(SheetFileName());
    RequireXlsx(path, MakeSheet());
    ui.Information(msg::SheetSaved(path));
    return true;
}

PrintSelection::PrintSelection(Ui& ui, Store& store, Clock& clock, bool withdrawal, QString tradeCode,
                               QString gikwanCode, QString branchName)
    : m_ui(ui), m_store(store), m_clock(clock), m_withdrawal(withdrawal), m_tradeCode(std::move(tradeCode)),
      m_gikwanCode(std::move(gikwanCode)), m_branchName(std::move(branchName)) {
    // In Options, index 1 means by company and any other index means by date.
    Orders.items = {QStringLiteral("이체일자별"), QStringLiteral("거래처별")};
    Results.items = {PrintResultCaption(PrintResult::Unprocessed), PrintResultCaption(PrintResult::Normal),
                     PrintResultCaption(PrintResult::All)};
}

QString PrintSelection::Caption() const {
    return m_withdrawal ? QStringLiteral("대량출금 출력 ") : QStringLiteral("대량입금 출력 ");
}

void PrintSelection::Open() {
    PrintDate = m_clock.Today();
    Holidays = ReadHolidays(m_store);
    const Result r = m_store.Select(QStringLiteral("select * from customer order by company_name"));
    FillWithAll(r, u"company_name", u"company_code", Companies, CompanyCodes);
    Results.index = 0;
    // Without customers both indexes are -1. Options then reads the company as "전체" through
    // value()'s default and the order as by date.
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoCompaniesToPrint);
        Companies.index = -1;
        Orders.index = -1;
        return;
    }
    Companies.index = 0;
    Orders.index = 0;
}

RequestReportOptions PrintSelection::Options() const {
    RequestReportOptions options;
    options.withdrawal = m_withdrawal;
    options.tradeCode = m_tradeCode;
    options.gikwanCode = m_gikwanCode;
    options.transferDate = PrintDate.toString(QStringLiteral("yyyyMMdd"));
    if (Companies.index > 0)
        options.companyCode = CompanyCodes.value(Companies.index - 1);
    options.companyChoice = Companies.items.value(Companies.index, QStringLiteral("전체"));
    // Indexes follow the constructor's order, and any other index, -1 included, counts as
    // unprocessed.
    options.result = Results.index == 1   ? PrintResult::Normal
                     : Results.index == 2 ? PrintResult::All
                                          : PrintResult::Unprocessed;
    options.order = Orders.index == 1 ? PrintOrder::ByCompany : PrintOrder::ByDate;
    options.printedOn = m_clock.Today();
    options.branchName = m_branchName;
    return options;
}

bool PrintSelection::Print() {
    m_options = Options();
    Query = RequestPrintQuery(m_options);
    return SelectsAnyRow(m_ui, m_store, Query);
}

ReportTotals PrintSelection::Generate(report::PageSink& sink) {
    // The print time is taken again at layout, so it is not the time Print was clicked.
    m_options.printedOn = m_clock.Today();
    // Names are read afresh on each Generate, not kept from Print.
    const ReportNames names = ReportNames::Read(m_store, m_options.tradeCode);
    Cursor rows = m_store.Stream(Query.sql, Query.params);
    return GenerateRequestReport(m_options, names, rows, sink);
}

Sheet PrintSelection::MakeSheet() {
    Cursor rows = m_store.Stream(Query.sql, Query.params);
    return RequestReportSheet(m_options, ReportNames::Read(m_store, m_options.tradeCode), rows);
}

QString PrintSelection::SheetFileName() const {
    // Kind "A" and institution code " 12 " give Prt_<date>_A_12.xlsx.
    return QStringLiteral("Prt_%1_%2_%3.xlsx")
        .arg(PrintDate.toString(QStringLiteral("yyyy-MM-dd")), m_tradeCode, m_gikwanCode.trimmed());
}

GroupPrintSelection::GroupPrintSelection(Ui& ui, Store& store, Clock& clock, QString tradeCode, QString gikwanCode,
                                         QString tradeListText, QString branchName)
    : m_ui(ui), m_store(store), m_clock(clock), m_tradeCode(std::move(tradeCode)), m_gikwanCode(std::move(gikwanCode)),
      m_tradeListText(std::move(tradeListText)), m_branchName(std::move(branchName)) {
    Orders.items = {QStringLiteral("그룹별"), QStringLiteral("거래처별")};
}

void GroupPrintSelection::Open() {
    // Open stops at the first empty list; groups are read only when companies exist, and later
    // indexes keep their earlier values.
    const Result companies = m_store.Select(QStringLiteral("select * from customer order by company_name"));
    FillWithAll(companies, u"company_name", u"company_code", Companies, CompanyCodes);
    if (companies.IsEmpty()) {
        m_ui.Warning(msg::kNoCompaniesToPrint);
        return;
    }
    Companies.index = 0;
    const Result groups = m_store.Select(QStringLiteral("select * from grpcode order by grp_name"));
    FillWithAll(groups, u"grp_name", u"grp_code", Groups, GroupCodes);
    if (groups.IsEmpty()) {
        m_ui.Warning(msg::kNoGroupsToPrint);
        return;
    }
    Groups.index = 0;
    Orders.index = 0;
}

GroupReportOptions GroupPrintSelection::Options() const {
    GroupReportOptions options;
    options.tradeCode = m_tradeCode;
    options.gikwanCode = m_gikwanCode;
    options.tradeListText = m_tradeListText;
    if (Companies.index > 0)
        options.companyCode = CompanyCodes.value(Companies.index - 1);
    if (Groups.index > 0)
        options.groupCode = GroupCodes.value(Groups.index - 1);
    // Index 1 means by company and any other index means by group.
    options.order = Orders.index == 1 ? GroupPrintOrder::ByCompany : GroupPrintOrder::ByGroup;
    options.printedOn = m_clock.Today();
    options.branchName = m_branchName;
    return options;
}

bool GroupPrintSelection::Print() {
    m_options = Options();
    Query = GroupPrintQuery(m_options);
    return SelectsAnyRow(m_ui, m_store, Query);
}

ReportTotals GroupPrintSelection::Generate(report::PageSink& sink) {
    m_options.printedOn = m_clock.Today();
    Cursor rows = m_store.Stream(Query.sql, Query.params);
    return GenerateGroupReport(m_options, CodeNames::Read(m_store), rows, sink);
}

Sheet GroupPrintSelection::MakeSheet() {
    Cursor rows = m_store.Stream(Query.sql, Query.params);
    // The group spreadsheet uses only the code names and rows, not m_options.
    return GroupReportSheet(CodeNames::Read(m_store), rows);
}

QString GroupPrintSelection::SheetFileName() const {
    return QStringLiteral("Grp_%1_%2.xlsx").arg(m_tradeCode, m_gikwanCode.trimmed());
}

} // namespace belnorfb
