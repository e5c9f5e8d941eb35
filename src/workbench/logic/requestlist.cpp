/*
 * Sets up and fills the workbench controller's request grid. SetUpLists registers the sort items,
 * the column definitions with their per-row text functions, and the width samples. Every listing
 * then goes through OpenList, which rereads the code-name lookups and streams the query into
 * Requests. Each query is scoped to the profile's table and the three Batch() values (trade date,
 * trade code, gikwan code). SortChanged and ResultFilterChanged close the current list before
 * reopening it with their own order or condition. The name columns read m_names, which OpenList
 * refreshes before any row is read.
 */
#include "workbench/logic/controller.h"

#include "core/decode.h"
#include "core/store.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"

// The request list of the workbench: its columns, the statements behind each way of
// listing the batch, and the sort and result filters.

namespace belnorfb {

namespace {

// Pairs the text shown in the sort box with the SQL fragment appended to the batch query. Both are
// UTF-16 literals, turned into QString with fromUtf16 when used.
struct SortOrder {
    const char16_t* item;
    const char16_t* order;
};

// The orders of the list; the last item is the error view.
const SortOrder kSortOrders[] = {
    {u"이름", u" order by name"},
    {u"업체명", u" order by company_code"},
    {u"입력순서", u" order by rcnt"},
    {u"이체일자", u" order by trade_dt"},
    {u"그룹", u" order by grp_code"},
    {u"은행", u" order by bank_code"},
    {u"계좌번호", u" order by account_no"},
    {u"금액", u" order by amount"},
    {u"처리결과", u" order by result_gubun"},
    {u"오류데이타", u" order by trade_code, company_code, rcnt, grp_code, name, trade_dt"},
};
// The index of the last kSortOrders entry. SortChanged treats it as the error view, so it must
// follow that entry if the table is reordered or extended.
constexpr int kErrorView = 9;

} // namespace

// Defines the sort items, the request and history columns, and the width samples. It refers to no
// rows itself; the lambdas read m_names and the result only when the grid asks for a cell.
void WorkbenchController::SetUpLists() {
    for (const SortOrder& s : kSortOrders)
        SortOrders.items << QString::fromUtf16(s.item);
    // The list starts on the first order, by name.
    SortOrders.index = 0;

    // A factory for a column function that returns one raw field unchanged. It captures the
    // literal's pointer, which lives for the whole program.
    const auto text = [](const char16_t* field) {
        return [field](const Result& r, int row) { return r.Text(row, field); };
    };
    // Each entry is key, caption and text function, plus an optional alignment. The keys are
    // spelled as they stand because other windows look columns up by them.
    Requests.SetColumns({
        {QStringLiteral("Rcnt"), QStringLiteral("순번"), {}},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"),
         [this](const Result& r, int row) { return m_names.companies.value(r.Text(row, u"company_code")); }},
        {QStringLiteral("CalcGrpName"), QStringLiteral("그룹명"),
         [this](const Result& r, int row) {
             // Lambdas capture this, so they read whatever m_names holds at the time the cell is
             // drawn.
             const QString code = r.Text(row, u"grp_code");
             // An unknown group code falls back to the code itself. The company column above gives
             // no fallback.
             return m_names.groups.value(code, code);
         }},
        {QStringLiteral("Name"), QStringLiteral("이름"), {}},
        {QStringLiteral("CalcBname"), QStringLiteral("은행이름"),
         [this](const Result& r, int row) {
             const QString code = r.Text(row, u"bank_code");
             // As with groups, an unmapped bank code is shown as the code.
             return m_names.banks.value(code, code);
         }},
        {QStringLiteral("Account_no"), QStringLiteral("계좌번호"), {}},
        {QStringLiteral("CalcAmt"), QStringLiteral("금액"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"amount")); },
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Payment_no"), QStringLiteral("통장인자내역"), {}},
        {QStringLiteral("CalcRcode"), QStringLiteral("처리결과"),
         [](const Result& r, int row) { return ResultCodeText(r.Text(row, u"result_code"), ResultTextVariant::List); }},
        {QStringLiteral("Napbu_no"), QStringLiteral("납부자번호"), {}},
        {QStringLiteral("Calc_Mgubun"), QStringLiteral("급여구분"),
         [this](const Result& r, int row) { return MoneyText(r.Text(row, u"money_gubun")); }},
        {QStringLiteral("CalcStatus"), QStringLiteral("송수신상태"),
         [](const Result& r, int row) { return SendRecvText(r.Text(row, u"send_recv")); }},
        // Not shown in the grid; the other windows read them.
        {QStringLiteral("CalcTDate"), QString(),
         [](const Result& r, int row) { return FormatDate(r.Text(row, u"trade_dt")); }},
        {QStringLiteral("CalcRgubun"), QString(), text(u"result_gubun")},
        {QStringLiteral("CarcTradeName"), QString(), [](const Result&, int) { return FixedTradeName(); }},
    });
    // What each column must have room for: the widest value its field can hold, so that all
    // twelve columns fit a 1366-pixel screen. The group's name and the centre's longer result
    // texts are shortened with an ellipsis; pointing at a cell shows it whole.
    const QStringList amounts{FormatAmount(99999999999.0)};
    // Each list holds the widest strings a column must fit, sized by the field's character count.
    // For example, Rcnt gets 4 digits, matching the 9999 ceiling in kBatchFull. The amount sample
    // is the eleven-digit maximum, formatted the same way as real amounts.
    for (const auto& [column, samples] : std::initializer_list<std::pair<const char*, QStringList>>{
             {"Rcnt", {WidestDigits(4)}},
             {"CalcCname", {WidestText(30)}},
             {"CalcGrpName", {WidestText(10)}},
             {"Name", {WidestText(8)}},
             {"CalcBname", {WidestText(20)}},
             {"Account_no", {WidestDigits(16)}},
             {"CalcAmt", amounts},
             {"Payment_no", {WidestText(12)}},
             {"CalcRcode", {WidestText(12)}},
             {"Napbu_no", {WidestDigits(13)}},
             {"Calc_Mgubun", PayKindItems() + FundKindItems()},
             {"CalcStatus",
              {SendRecvText(QStringLiteral("0")), SendRecvText(QStringLiteral("1")),
               SendRecvText(QStringLiteral("2"))}}})
        Requests.SetSamples(QString::fromLatin1(column), samples);
    // History dates go through FormatDateOrEmpty, so a blank send or receive date stays blank
    // instead of being formatted.
    const auto date = [](const char16_t* field) {
        return [field](const Result& r, int row) { return FormatDateOrEmpty(r.Text(row, field)); };
    };
    // All history columns have empty captions. Their text is read by key from elsewhere.
    History.SetColumns({
        {QStringLiteral("Calc_status"), QString(),
         [](const Result& r, int row) { return HistoryStatusText(r.Text(row, u"status")); }},
        {QStringLiteral("CalcTradeDt"), QString(), date(u"trade_dt")},
        {QStringLiteral("CalcSendDt"), QString(), date(u"send_dt")},
        {QStringLiteral("CalcRecvDt"), QString(), date(u"recv_dt")},
        {QStringLiteral("CalcCnt"), QString(),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_cnt")); }},
        {QStringLiteral("CalcAmt"), QString(),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_amt")); }},
        {QStringLiteral("CalcName"), QString(),
         [this](const Result& r, int row) { return m_names.companies.value(r.Text(row, u"company_code")); }},
    });
}

// Rereads all code names from the store, so names added in other windows appear on the next
// listing.
void WorkbenchController::ReadLookups() {
    m_names = CodeNames::Read(store());
}

// The only way a list is opened here. The lookups are refreshed first, then the selection is
// reset, then the cursor is replaced.
void WorkbenchController::OpenList(const QString& sql, const Params& params) {
    ReadLookups();
    // Rows are read as the grid needs them; an opened list stands on its first row, with
    // nothing selected.
    CurrentRow = -1;
    // The selection is cleared before the cursor changes, so no old row index carries into the new
    // result.
    SelectedRows.clear();
    Requests.SetCursor(store().StreamList(sql, params));
    // Count() is taken after SetCursor. An empty result leaves CurrentRow at -1, otherwise the
    // first row is current.
    CurrentRow = Requests.Count() > 0 ? 0 : -1;
}

// Leaves the same state as an empty OpenList: no current row, no selection.
void WorkbenchController::CloseList() {
    CurrentRow = -1;
    SelectedRows.clear();
    Requests.Close();
}

// Checks that the customer row exists for SelectedCompanyCode(). If it is missing, it warns and
// returns, leaving the open list untouched. Otherwise it lists companyCode's rows of the batch,
// with companyCode bound before the three Batch() values to match the placeholders.
void WorkbenchController::ShowCompanyRows(const QString& companyCode) {
    if (!store().Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), SelectedCompanyCode()}})) {
        m_ui.Warning(msg::kCompanyNotRegistered);
        return;
    }
    OpenList(QStringLiteral("select * from %1 where company_code = ? and trade_dt = ? and trade_code = ? and "
                            "gikwan_code = ? order by company_code, rcnt, grp_code, name, trade_dt")
                 .arg(Table()),
             Params{companyCode} + Batch());
    // On profiles with closeEmptyCompanyList, a company with no rows ends with the list closed
    // instead of open and empty.
    if (m_profile.closeEmptyCompanyList && Requests.Count() == 0)
        CloseList();
}

// Kind order puts trade_code first. The other order starts from company_code. Both then share the
// same tie-breaking columns.
void WorkbenchController::ShowBatchRows(BatchOrder order) {
    const QString orderBy = order == BatchOrder::Kind
                                ? QStringLiteral("trade_code, company_code, rcnt, grp_code, name, trade_dt")
                                : QStringLiteral("company_code, rcnt, grp_code, name, trade_dt");
    OpenList(QStringLiteral("select * from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? order by %2")
                 .arg(Table(), orderBy),
             Batch());
}

// Closes the list, then reopens it with the chosen order. An index outside kSortOrders, such as -1
// from an empty box, adds no order clause.
void WorkbenchController::SortChanged(int index) {
    SortOrders.index = index;
    CloseList();
    const QString base =
        QStringLiteral("select * from %1 where (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)").arg(Table());
    // Cleared first, so every index except a successful error view leaves the normal view set.
    ErrorViewMode = false;
    const QString order =
        index >= 0 && index < int(std::size(kSortOrders)) ? QString::fromUtf16(kSortOrders[index].order) : QString();
    QString sql = base + order;
    // For the error view, the failed rows are counted first with the same batch conditions and
    // parameters. With zero failures the clerk is warned and the normal rows are shown ordered by
    // company_code. Otherwise only failed rows are listed, in the error view's order.
    if (index == kErrorView) {
        ErrorViewMode = true;
        const QString errors = base + QStringLiteral(" and ") + FailedResultSql();
        if (store()
                .Select(QStringLiteral("select count(*) nCnt from %1 where (trade_dt = ?) and (trade_code = ?) and "
                                       "(gikwan_code = ?)")
                                .arg(Table()) +
                            QStringLiteral(" and ") + FailedResultSql(),
                        Batch())
                .Number(0, u"nCnt") == 0) {
            m_ui.Warning(msg::kNoErrorRows);
            ErrorViewMode = false;
            sql = base + QStringLiteral(" order by company_code");
        } else {
            sql = errors + order;
        }
    }
    OpenList(sql, Batch());
    // Runs after OpenList, so listeners see the new rows and mode.
    Changed();
}

// Lists the selected company's rows of the batch. Index 0 keeps only failed results, 1 only normal
// ones, and any other index keeps all. The history and company sums are then refreshed, after the
// figures are invalidated at the start.
void WorkbenchController::ResultFilterChanged(int index) {
    InvalidateFigures();
    ResultKinds.index = index;
    CloseList();
    QString sql = QStringLiteral("select * from %1 where (company_code = ?) and (trade_dt = ?) and (trade_code = ?) "
                                 "and (gikwan_code = ?)")
                      .arg(Table());
    if (index == 0)
        sql += QStringLiteral(" and ") + FailedResultSql();
    else if (index == 1)
        sql += QStringLiteral(" and ") + NormalResultSql();
    sql += QStringLiteral(" order by trade_code, company_code, rcnt, grp_code, name, trade_dt ");
    // SelectedCompanyCode() comes first because company_code is the query's first placeholder.
    OpenList(sql, Params{SelectedCompanyCode()} + Batch());
    ShowHistory();
    ShowCompanySums();
    Changed();
}

} // namespace belnorfb
