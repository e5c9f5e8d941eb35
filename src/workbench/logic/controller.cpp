#include "workbench/logic/controller.h"

#include "core/account.h"
#include "core/clock.h"
#include "core/decode.h"
#include "core/numbering.h"
#include "core/paths.h"
#include "core/store.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"

namespace belnorfb {

namespace {

const QString kNoParentAccount = QStringLiteral("000000000000000");

// A number as plain text: no thousands separators, no decimals for whole amounts.
QString PlainNumber(double value) {
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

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
constexpr int kErrorView = 9;

const QString kHistoryOfBatch = WorkbenchController::HistoryOfBatch();

} // namespace

WorkbenchController::WorkbenchController(const Profile& profile, Ui& ui, Clock& clock, Store* store, Paths paths)
    : m_profile(profile), m_ui(ui), m_clock(clock), m_store(store), m_paths(std::move(paths)) {
    MoneyKinds.items = PayKindItems();
    MoneyKinds.index = 0;
    MoneyKindLabel = QStringLiteral("급여구분");
    for (const SortOrder& s : kSortOrders)
        SortOrders.items << QString::fromUtf16(s.item);
    SortOrders.index = 0;
    ResultKinds.items = {QStringLiteral("미처리"), QStringLiteral("정상처리"), QStringLiteral("전체")};
    ResultKinds.index = 0;
    PickerDate = m_clock.Today();

    const auto text = [](const char16_t* field) {
        return [field](const Result& r, int row) { return r.Text(row, field); };
    };
    Requests.SetColumns({
        {QStringLiteral("Rcnt"), QStringLiteral("순번"), {}},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"),
         [this](const Result& r, int row) { return m_names.companies.value(r.Text(row, u"company_code")); }},
        {QStringLiteral("CalcGrpName"), QStringLiteral("그룹명"),
         [this](const Result& r, int row) {
             const QString code = r.Text(row, u"grp_code");
             return m_names.groups.value(code, code);
         }},
        {QStringLiteral("Name"), QStringLiteral("이름"), {}},
        {QStringLiteral("CalcBname"), QStringLiteral("은행이름"),
         [this](const Result& r, int row) {
             const QString code = r.Text(row, u"bank_code");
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
    const auto date = [](const char16_t* field) {
        return [field](const Result& r, int row) { return FormatDateOrEmpty(r.Text(row, field)); };
    };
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

WorkbenchController::~WorkbenchController() {
    // The lists may still hold a cursor on the store.
    Requests.Close();
    History.Close();
}

Store& WorkbenchController::store() {
    if (!m_store) {
        m_ownStore = Store::Open();
        m_store = m_ownStore.get();
    }
    return *m_store;
}

QString WorkbenchController::SelectedCompanyCode() const {
    return Companies.index >= 0 && Companies.index < CompanyCodes.size() ? CompanyCodes[Companies.index] : QString();
}

// ------------------------------------------------------------------ show sequence

void WorkbenchController::ShowSequence() {
    InvalidateFigures();
    ResetScreen();
    Settings.BranchBankCode.clear();
    EmptyTotals();
    CompanySums.clear();
    SumsRowCount = 0;
    ReadSettings();
    PassbookTextLimit = Settings.CorvanGubun == QStringLiteral("0") ? 10 : 12;
    LoadCompanyList();
    LoadBankList();
    LoadTradeList();
    SetUpMoneyKinds();
    if (!Companies.IsEmpty()) {
        ShowCompanyRows(SelectedCompanyCode());
        ShowHistory();
        ShowTotals(kAll());
        ShowCompanySums();
    }
    Changed();
}

void WorkbenchController::ReadSettings() {
    SelectedGikwanCode.clear();
    ParentAccount.clear();
    Settings = ReadBranchSettings(m_paths.ConfigFile());
    if (Settings.BranchName.isEmpty())
        m_ui.Warning(msg::kNoBranchName);
    if (Settings.CorvanGubun.isEmpty())
        m_ui.Warning(msg::kNoCorvanGubun);
    if (Settings.TransferPassword.isEmpty())
        m_ui.Warning(msg::kNoTransferPassword);
}

void WorkbenchController::ResetScreen() {
    EditedRowKey = {};
    CompanyRowSelected = false;
    PickerDate = m_clock.Today();
    if (m_profile.dateRule == DateRule::SecondWorkingDay)
        ProposeTransferDate();
    else
        ProposeNextOpenDay();
    Companies.index = Companies.IsEmpty() ? -1 : 0;
    Banks.index = Banks.IsEmpty() ? -1 : DefaultBankIndex;
    SortOrders.index = 0;
    MoneyKinds.index = MoneyKinds.IsEmpty() ? -1 : 0;
    ResultKinds.index = 0;
    ErrorViewMode = false;
    Entry = {};
    if (m_profile.resetEmptiesTotals)
        EmptyTotals();
    Changed();
}

void WorkbenchController::ClearEntryFields() {
    Banks.index = Banks.IsEmpty() ? -1 : DefaultBankIndex;
    EditedRowKey = {};
    Entry = {};
    ErrorViewMode = false;
    SortOrders.index = 0;
    MoneyKinds.index = MoneyKinds.IsEmpty() ? -1 : 0;
    Changed();
}

void WorkbenchController::SetTransferDate(const QDate& day) {
    PickerDate = day;
    TransferDate = day.toString(QStringLiteral("yyyyMMdd"));
}

bool WorkbenchController::IsHoliday(const QDate& day) {
    return store().Exists(QStringLiteral("holyday"),
                          {{QStringLiteral("HolyDate"), day.toString(QStringLiteral("yyyyMMdd"))}});
}

void WorkbenchController::ProposeTransferDate() {
    const QDate d = m_clock.Today();
    auto closed = [this](const QDate& day) { return day.dayOfWeek() == Qt::Sunday || IsHoliday(day); };
    SetTransferDate(d.addDays(2));
    if (!closed(d.addDays(1))) {
        SetTransferDate(OpenDayFrom(d.addDays(2)));
        return;
    }
    QDate taken = d.addDays(6);
    for (int k = 3; k <= 5; ++k)
        if (!closed(d.addDays(k))) {
            taken = d.addDays(k);
            break;
        }
    SetTransferDate(taken);
}

void WorkbenchController::ProposeNextOpenDay() {
    SetTransferDate(OpenDayFrom(m_clock.Today().addDays(1)));
}

QDate WorkbenchController::OpenDayFrom(QDate a) {
    for (;;) {
        if (a.dayOfWeek() == Qt::Sunday)
            a = a.addDays(1);
        if (!IsHoliday(a))
            return a;
        a = a.addDays(1);
    }
}

void WorkbenchController::LoadCompanyList() {
    LoadNamedCodes(store(), m_ui, QStringLiteral("select * from customer order by company_code"), {}, u"company_name",
                   u"company_code", msg::kNoCompanies, Companies, CompanyCodes);
}

void WorkbenchController::LoadBankList() {
    DefaultBankIndex = LoadBanks(store(), m_ui, Banks, BankCodes);
}

void WorkbenchController::LoadTradeList() {
    LoadTradeKinds(
        store(), m_ui,
        QStringLiteral("select * from trade where inout_gubun = ? order by trade_code desc, gikwan_code desc"),
        {m_profile.inoutGubun}, Settings.CorvanGubun, TradeKinds, TradeCodes, GikwanCodes);
    if (!TradeKinds.IsEmpty())
        SelectTradeKind(0);
}

void WorkbenchController::SelectTradeKind(int index) {
    if (index < 0 || index >= TradeCodes.size())
        return;
    TradeKinds.index = index;
    SelectedTradeCode = TradeCodes[index];
    SelectedGikwanCode = GikwanCodes[index].trimmed();
    SetParentAccount();
}

void WorkbenchController::SetParentAccount() {
    if (Settings.CorvanGubun != QStringLiteral("1")) {
        ParentAccount = kNoParentAccount;
        return;
    }
    const Result r = store().Select(QStringLiteral("select * from trade where inout_gubun = ? and gikwan_code = ? "
                                                   "order by trade_code desc, gikwan_code desc"),
                                    {m_profile.inoutGubun, SelectedGikwanCode});
    ParentAccount = r.IsEmpty() ? QString() : r.Text(0, u"moaccount");
}

void WorkbenchController::SetUpMoneyKinds() {
    if (!m_profile.IsDeposit() && Settings.CorvanGubun == QStringLiteral("0")) {
        MoneyKinds.items = FundKindItems();
        MoneyKindLabel = QStringLiteral("자금구분");
    } else {
        MoneyKinds.items = PayKindItems();
        MoneyKindLabel = QStringLiteral("급여구분");
    }
    MoneyKinds.index = 0;
    Requests.SetTitle(QStringLiteral("Calc_Mgubun"), MoneyKindLabel);
}

QString WorkbenchController::MoneyCode() const {
    const int item = MoneyKinds.index;
    if (m_profile.IsDeposit())
        return DepositPayKindCode(item, Settings.CorvanGubun);
    return WithdrawalMoneyCode(item, MoneyKinds.items.value(item), Settings.CorvanGubun);
}

QString WorkbenchController::MoneyText(const QString& code) const {
    return m_profile.IsDeposit() ? DepositPayKindText(code, Settings.CorvanGubun)
                                 : WithdrawalMoneyText(code, Settings.CorvanGubun);
}

int WorkbenchController::MoneyItem(const QString& code) const {
    return m_profile.IsDeposit() ? DepositPayKindItem(code, Settings.CorvanGubun)
                                 : WithdrawalMoneyItem(code, Settings.CorvanGubun, MoneyKinds.items);
}

bool WorkbenchController::CheckGikwanCodeLength() {
    return belnorfb::CheckGikwanCodeLength(m_ui, Settings.CorvanGubun, SelectedGikwanCode);
}

// ------------------------------------------------------------------ lists

void WorkbenchController::ReadLookups() {
    m_names = CodeNames::Read(store());
}

void WorkbenchController::OpenList(const QString& sql, const Params& params) {
    ReadLookups();
    // Rows are read as the grid needs them; an opened list stands on its first row, with
    // nothing selected.
    CurrentRow = -1;
    SelectedRows.clear();
    Requests.SetCursor(store().Stream(sql, params));
    CurrentRow = Requests.Count() > 0 ? 0 : -1;
}

void WorkbenchController::CloseList() {
    CurrentRow = -1;
    SelectedRows.clear();
    Requests.Close();
}

void WorkbenchController::ShowCompanyRows(const QString& companyCode) {
    if (!store().Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), SelectedCompanyCode()}})) {
        m_ui.Warning(msg::kCompanyNotRegistered);
        return;
    }
    OpenList(QStringLiteral("select * from %1 where company_code = ? and trade_dt = ? and trade_code = ? and "
                            "gikwan_code = ? order by company_code, rcnt, grp_code, name, trade_dt")
                 .arg(Table()),
             Params{companyCode} + Batch());
    if (m_profile.closeEmptyCompanyList && Requests.Count() == 0)
        CloseList();
}

void WorkbenchController::ShowBatchRows(BatchOrder order) {
    const QString orderBy = order == BatchOrder::Kind
                                ? QStringLiteral("trade_code, company_code, rcnt, grp_code, name, trade_dt")
                                : QStringLiteral("company_code, rcnt, grp_code, name, trade_dt");
    OpenList(QStringLiteral("select * from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? order by %2")
                 .arg(Table(), orderBy),
             Batch());
}

void WorkbenchController::SortChanged(int index) {
    SortOrders.index = index;
    CloseList();
    const QString base =
        QStringLiteral("select * from %1 where (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)").arg(Table());
    ErrorViewMode = false;
    const QString order =
        index >= 0 && index < int(std::size(kSortOrders)) ? QString::fromUtf16(kSortOrders[index].order) : QString();
    QString sql = base + order;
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
    Changed();
}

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
    OpenList(sql, Params{SelectedCompanyCode()} + Batch());
    ShowHistory();
    ShowCompanySums();
    Changed();
}

// ------------------------------------------------------------------ totals, sums, history

void WorkbenchController::EmptyTotals() {
    for (QString& t : Totals)
        t.clear();
}

const BatchFigures::ByCompany& WorkbenchController::CompanyFigures() {
    return m_figures.Of(store(), Table(), Batch());
}

Figures WorkbenchController::TotalFigures() {
    return m_figures.TotalOf(store(), Table(), Batch());
}

void WorkbenchController::ShowTotals(const QString& companyCode) {
    Figures f;
    if (companyCode == kAll()) {
        f = TotalFigures();
    } else {
        const auto& all = CompanyFigures();
        const auto it = all.find(companyCode);
        if (it != all.end())
            f = it->second;
    }
    const auto show = [&](int panel, double n, double sum) {
        Totals[panel] = n > 0 ? FormatAmount(n) : QStringLiteral("0");
        Totals[panel + 1] = n > 0 ? FormatAmount(sum) : QStringLiteral("0");
    };
    show(0, f.count, f.sum);
    show(2, f.okCount, f.okSum);
    show(4, f.errCount, f.errSum);
    Changed();
}

void WorkbenchController::ShowCompanySums() {
    const auto& figures = CompanyFigures();
    m_names.companies = store().Map(QStringLiteral("select company_code, company_name from customer"));
    if (figures.empty()) {
        // The grid keeps its rows, emptied.
        for (CompanySum& s : CompanySums)
            s = {};
        Changed();
        return;
    }
    CompanySums.clear();
    for (const auto& [code, f] : figures)
        if (f.count > 0)
            CompanySums.append({code, m_names.companies.value(code), PlainNumber(f.count), PlainNumber(f.sum)});
    SumsRowCount = int(CompanySums.size()) + 1;
    if (SumsCurrentRow >= CompanySums.size())
        SumsCurrentRow = int(CompanySums.size()) - 1;
    Changed();
}

void WorkbenchController::ShowHistory() {
    ReadLookups();
    History.SetResult(store().Select(QStringLiteral("select * from %1 where trade_gubun = ? and trade_dt = ? and "
                                                    "gikwan_code = ? order by trade_gubun, company_code")
                                         .arg(HistoryTable()),
                                     {SelectedTradeCode, TransferDate, Edit2()}));
}

bool WorkbenchController::HistoryExists() {
    return !store()
                .Select(QStringLiteral("select 1 from %1 where %2").arg(HistoryTable(), kHistoryOfBatch), Batch())
                .IsEmpty();
}

void WorkbenchController::AppendHistory(double count, double sum) {
    store().Append(HistoryTable(), {{QStringLiteral("Trade_dt"), TransferDate},
                                    {QStringLiteral("Trade_gubun"), SelectedTradeCode},
                                    {QStringLiteral("Gikwan_code"), GikwanCodes.value(TradeKinds.index)},
                                    {QStringLiteral("Company_code"), SelectedCompanyCode()},
                                    {QStringLiteral("Status"), QStringLiteral("1")},
                                    {QStringLiteral("Req_cnt"), count},
                                    {QStringLiteral("Req_amt"), sum}});
}

void WorkbenchController::RefreshHistory() {
    const QString& where = kHistoryOfBatch;
    const Params batch = Batch();
    // Under the batch's numbering lock: two clerks saving the first rows of a batch at once
    // make one history row between them, not two.
    Transaction tx(store());
    BatchNumbering lock(store(), Table(), batch);
    const bool exists = HistoryExists();
    const Figures total = TotalFigures();
    const double count = total.count;
    const double sum = total.sum;
    if (exists) {
        if (count > 0) {
            ShowTotals(kAll());
            store().Update(HistoryTable(),
                           {{QStringLiteral("Req_cnt"), count},
                            {QStringLiteral("Req_amt"), sum},
                            {QStringLiteral("Status"), QStringLiteral("1")},
                            {QStringLiteral("Send_dt"), QString()},
                            {QStringLiteral("Recv_dt"), QString()}},
                           where, batch);
        } else {
            store().Exec(QStringLiteral("delete from %1 where %2").arg(HistoryTable(), where), batch);
            EmptyTotals();
        }
    } else {
        AppendHistory(count, sum);
        ShowTotals(kAll());
    }
    tx.Commit();
    ShowHistory();
    Changed();
}

void WorkbenchController::RecountHistoryAfterImport() {
    const bool exists = HistoryExists();
    // Counted in the store, not from the figures on screen: another clerk may have added to
    // the batch meanwhile.
    const Result total = store().Select(
        QStringLiteral("select count(*) as n, sum(amount) as s from %1 where (trade_dt = ?) and (trade_code = ?) "
                       "and (gikwan_code = ?)")
            .arg(Table()),
        Batch());
    const double count = total.Number(0, u"n"), sum = total.Number(0, u"s");
    if (exists)
        store().Update(HistoryTable(), {{QStringLiteral("Req_cnt"), count}, {QStringLiteral("Req_amt"), sum}},
                       kHistoryOfBatch, Batch());
    else
        AppendHistory(count, sum);
    ShowHistory();
}

void WorkbenchController::SetTempAccount(const QString& account, const QString& form, const QString& transferDate) {
    store().Update(Table(), {{QStringLiteral("Temp_account"), form}},
                   QStringLiteral("(account_no = ?) and (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)"),
                   {account, transferDate, SelectedTradeCode, Edit2()});
}

// ------------------------------------------------------------------ events

void WorkbenchController::TradeKindChanged(int index) {
    InvalidateFigures();
    if (TradeKinds.IsEmpty())
        m_ui.Warning(msg::kNoTradeKindRows);
    SelectTradeKind(index);
    ShowCompanyRows(SelectedCompanyCode());
    ShowHistory();
    ShowCompanySums();
    Changed();
}

void WorkbenchController::CompanyChanged(int index) {
    InvalidateFigures();
    if (index >= 0 && index < Companies.items.size())
        Companies.index = index;
    ClearEntryFields();
    if (!Companies.IsEmpty()) {
        ShowCompanyRows(SelectedCompanyCode());
        ShowHistory();
        ShowTotals(SelectedCompanyCode());
        ShowCompanySums();
    }
    Changed();
}

void WorkbenchController::DateChanged(const QDate& date) {
    InvalidateFigures();
    SetTransferDate(date);
    ShowBatchRows(BatchOrder::Kind);
    ShowHistory();
    ShowTotals(kAll());
    ShowCompanySums();
    Changed();
}

void WorkbenchController::CalendarClosed() {
    if (TransferDate < m_clock.Today().toString(QStringLiteral("yyyyMMdd")))
        m_ui.Warning(msg::kPastDate);
}

void WorkbenchController::BankListChanged(int index) {
    if (index < 0 || index >= BankCodes.size())
        return;
    Banks.index = index;
    Entry.bankCode = BankCodes[index];
    Changed();
}

bool WorkbenchController::BankCodeLeft() {
    int index = -1;
    switch (CheckTypedBankCode(m_ui, Entry.bankCode, BankCodes, &index)) {
    case BankCodeVerdict::Empty:
    case BankCodeVerdict::Short:
        return true;
    case BankCodeVerdict::Wrong:
        Q_EMIT FocusRequested(EntryFocus::BankCode);
        return false;
    case BankCodeVerdict::Found:
        break;
    }
    Banks.index = index;
    Changed();
    return true;
}

bool WorkbenchController::AccountEntered() {
    return CheckTypedAccount(m_ui, Entry.bankCode, Entry.account);
}

void WorkbenchController::ShowAll() {
    InvalidateFigures();
    ShowBatchRows(BatchOrder::Company);
    ShowHistory();
    ShowTotals(kAll());
    ShowCompanySums();
    Changed();
}

void WorkbenchController::SumsClicked(int row) {
    SumsCurrentRow = row;
    CompanyRowSelected = true;
}

void WorkbenchController::RowClicked(int row) {
    if (row >= 0 && row < Requests.Count())
        CurrentRow = row;
    LoadRowIntoFields();
}

void WorkbenchController::Navigate(int row) {
    if (Requests.Count() == 0)
        return;
    if (row >= Requests.Count())
        Requests.FetchAll();
    CurrentRow = std::clamp(row, 0, Requests.Count() - 1);
    SelectedRows = {CurrentRow};
    Q_EMIT FocusRequested(EntryFocus::RequestList);
    LoadRowIntoFields();
}

void WorkbenchController::LoadRowIntoFields() {
    CompanyRowSelected = false;
    if (!Requests.IsOpen() || Requests.Count() == 0 || CurrentRow < 0 || CurrentRow >= Requests.Count())
        return;
    const Result& r = Requests.result();
    const int row = CurrentRow;
    const int company = int(CompanyCodes.indexOf(r.Text(row, u"company_code")));
    if (company >= 0)
        Companies.index = company;
    const QDate shown = QDate::fromString(r.Text(row, u"trade_dt"), QStringLiteral("yyyyMMdd"));
    if (shown.isValid())
        PickerDate = shown;
    Entry.bankCode = r.Text(row, u"bank_code");
    const int bank = int(BankCodes.indexOf(Entry.bankCode));
    if (bank >= 0)
        Banks.index = bank;
    if (!r.Text(row, u"amount").isEmpty())
        Entry.amount = FormatAmount(r.Number(row, u"amount"));
    Entry.account = r.Text(row, u"account_no");
    Entry.passbook = r.Text(row, u"payment_no");
    Entry.name = r.Text(row, u"name");
    Entry.payer = r.Text(row, u"napbu_no");
    LoadMoneyItem(r.Text(row, u"money_gubun"));
    EditedRowKey = {Entry.account, PlainNumber(r.Number(row, u"amount")), Entry.name};
    Changed();
}

void WorkbenchController::LoadMoneyItem(const QString& code) {
    const int item = MoneyItem(code);
    if (item >= 0 && item < MoneyKinds.items.size())
        MoneyKinds.index = item;
}

void WorkbenchController::MoneyKindChanged(int index) {
    if (index >= 0 && index < MoneyKinds.items.size())
        MoneyKinds.index = index;
}

void WorkbenchController::AddButton() {
    ResetScreen();
}

bool WorkbenchController::ConfirmExit() {
    if (!m_ui.Question(msg::kExit))
        return false;
    Q_EMIT CloseRequested();
    return true;
}

// ------------------------------------------------------------------ entry

void WorkbenchController::SaveButton() {
    if (!CheckGikwanCodeLength())
        return;
    SaveWithoutGuard();
}

void WorkbenchController::SaveWithoutGuard() {
    const QString group = Requests.IsOpen() && CurrentRow >= 0 && CurrentRow < Requests.Count()
                              ? Requests.result().Text(CurrentRow, u"grp_code")
                              : QString();
    if (SaveEntry(group))
        ClearEntryFields();
}

bool WorkbenchController::ReadAmount(double* amount) {
    if (!ParseTypedAmount(Entry.amount, amount)) {
        m_ui.Warning(msg::kAmountNotNumber);
        Q_EMIT FocusRequested(EntryFocus::Amount);
        return false;
    }
    Entry.amount = FormatAmount(*amount);
    Changed();
    return true;
}

bool WorkbenchController::AmountOverLimit(double amount) const {
    const bool listed = m_profile.limitBanks.contains(Entry.bankCode);
    return amount > m_profile.amountLimit && listed == m_profile.limitAppliesToListedBanks;
}

bool WorkbenchController::SaveEntry(const QString& groupCode) {
    if (Companies.IsEmpty()) {
        m_ui.Warning(msg::kSelectCompanyFirst);
        return false;
    }
    if (Entry.account.isEmpty()) {
        m_ui.Warning(msg::kEnterAccount);
        return false;
    }
    if (Entry.bankCode.size() < 2) {
        m_ui.Warning(msg::kBankCodeTwoDigits);
        return false;
    }
    if (!IsDigits(Entry.bankCode)) {
        m_ui.Warning(msg::kBankCodeDigitsOnly);
        return false;
    }
    if (!CheckAccount(Entry.account, Entry.bankCode)) {
        m_ui.Plain(msg::kAccountWrong);
        return false;
    }
    if (Entry.name.isEmpty()) {
        m_ui.Warning(msg::kEnterName);
        return false;
    }
    if (Entry.amount.isEmpty()) {
        m_ui.Warning(msg::kEnterAmount);
        return false;
    }
    double amount = 0;
    if (!ReadAmount(&amount))
        return false;
    if (AmountOverLimit(amount)) {
        m_ui.Warning(m_profile.limitMessage);
        return false;
    }

    // A row loaded from the list and saved again is offered as a correction.
    if (!EditedRowKey.IsEmpty()) {
        const bool found = store().Exists(Table(), {{QStringLiteral("Company_code"), SelectedCompanyCode()},
                                                    {QStringLiteral("Trade_dt"), TransferDate},
                                                    {QStringLiteral("Account_no"), EditedRowKey.account},
                                                    {QStringLiteral("Amount"), EditedRowKey.amount.toDouble()},
                                                    {QStringLiteral("Name"), EditedRowKey.name},
                                                    {QStringLiteral("Trade_code"), SelectedTradeCode}});
        if (found && m_ui.Question(msg::kCorrect, MessageKind::Warning)) {
            UpdateEntry();
            ShowTotals(SelectedCompanyCode());
            ShowCompanySums();
            ClearEntryFields();
            return true;
        }
    }

    if (!m_ui.Question(msg::kAdd))
        return false;

    const QString account = Entry.account;
    {
        Transaction tx(store());
        // Another clerk saving into the batch now waits until this row is in.
        BatchNumbering numbering(store(), Table(), Batch());
        const Result last = store().Select(QStringLiteral("select rcnt, result_gubun, result_code from %1 where "
                                                          "trade_dt = ? and trade_code = ? and gikwan_code = ? "
                                                          "order by rcnt desc limit 1")
                                               .arg(Table()),
                                           Batch());
        QString rcnt = QStringLiteral("0001"), resultGubun = QStringLiteral("9"), resultCode = QStringLiteral("98");
        if (!last.IsEmpty()) {
            const int next = last.Text(0, u"rcnt").trimmed().toInt() + 1;
            if (next > 9999) {
                m_ui.Warning(msg::kBatchFull);
                return false;
            }
            rcnt = QStringLiteral("%1").arg(next, 4, 10, QChar(u'0'));
            resultGubun = last.Text(0, u"result_gubun");
            resultCode = last.Text(0, u"result_code");
        }
        store().Append(Table(), {{QStringLiteral("Company_code"), SelectedCompanyCode()},
                                 {QStringLiteral("Grp_code"), groupCode},
                                 {QStringLiteral("Trade_dt"), TransferDate},
                                 {QStringLiteral("Trade_code"), SelectedTradeCode},
                                 {QStringLiteral("Gikwan_code"), GikwanCodes.value(TradeKinds.index)},
                                 {QStringLiteral("Bank_code"), Entry.bankCode},
                                 {QStringLiteral("Account_no"), account},
                                 {QStringLiteral("Name"), Entry.name},
                                 {QStringLiteral("Amount"), amount},
                                 {QStringLiteral("Payment_no"), Entry.passbook},
                                 {QStringLiteral("Napbu_no"), Entry.payer},
                                 {QStringLiteral("Money_gubun"), MoneyCode()},
                                 {QStringLiteral("Rcnt"), rcnt},
                                 {QStringLiteral("Result_gubun"), resultGubun},
                                 {QStringLiteral("Result_code"), resultCode},
                                 {QStringLiteral("Make_dt"), QString()},
                                 {QStringLiteral("Send_recv"), QStringLiteral("0")}});
        SetTempAccount(account, FormatTransferAccount(Entry.bankCode, account), TransferDate);
        tx.Commit();
        m_figures.Count(SelectedCompanyCode(), amount, resultCode, +1);
    }
    ShowCompanyRows(SelectedCompanyCode());
    ShowTotals(SelectedCompanyCode());
    ShowCompanySums();
    RefreshHistory();
    m_ui.Information(msg::kAdded);
    Q_EMIT FocusRequested(EntryFocus::BankCode);
    return true;
}

void WorkbenchController::UpdateEntry() {
    if (Entry.amount.isEmpty()) {
        m_ui.Warning(msg::kEnterAmountUpdate);
        return;
    }
    double amount = 0;
    if (!ReadAmount(&amount))
        return;
    if (AmountOverLimit(amount)) {
        m_ui.Warning(m_profile.limitMessage);
        return;
    }
    if (Requests.IsOpen() && CurrentRow >= 0 && CurrentRow < Requests.Count()) {
        const Result& r = Requests.result();
        const double oldAmount = r.Number(CurrentRow, u"amount");
        const QString resultCode = r.Text(CurrentRow, u"result_code");
        Transaction tx(store());
        const int changed = store().Update(
            Table(),
            {{QStringLiteral("Bank_code"), Entry.bankCode},
             {QStringLiteral("Name"), Entry.name},
             {QStringLiteral("Amount"), amount},
             {QStringLiteral("Account_no"), Entry.account},
             {QStringLiteral("Payment_no"), Entry.passbook},
             {QStringLiteral("Napbu_no"), Entry.payer},
             {QStringLiteral("Money_gubun"), MoneyCode()}},
            QStringLiteral("company_code = ? and trade_dt = ? and rcnt = ? and account_no = ? and name = ? "
                           "and trade_code = ? and gikwan_code = ?"),
            {SelectedCompanyCode(), TransferDate, r.Text(CurrentRow, u"rcnt"), r.Text(CurrentRow, u"account_no"),
             r.Text(CurrentRow, u"name"), SelectedTradeCode, Edit2()});
        SetTempAccount(Entry.account, FormatTransferAccount(Entry.bankCode, Entry.account), TransferDate);
        tx.Commit();
        if (changed == 1 && m_figures.Held()) {
            m_figures.Count(SelectedCompanyCode(), oldAmount, resultCode, -1);
            m_figures.Count(SelectedCompanyCode(), amount, resultCode, +1);
        } else {
            InvalidateFigures();
        }
    }
    ShowBatchRows(BatchOrder::Kind);
    RefreshHistory();
}

// ------------------------------------------------------------------ deletion

void WorkbenchController::DeleteSelectedRows() {
    if (Companies.IsEmpty()) {
        m_ui.Warning(msg::kRegisterCompanyFirst);
        return;
    }
    const Result& r = Requests.result();
    if (CurrentRow < 0 || CurrentRow >= r.Count()) {
        m_ui.Warning(msg::kNothingToDeleteCheck);
        return;
    }
    // The row under the cursor must still be there.
    Fields key{{QStringLiteral("Company_code"), r.Text(CurrentRow, u"company_code")},
               {QStringLiteral("Trade_dt"), r.Text(CurrentRow, u"trade_dt")},
               {QStringLiteral("Name"), r.Text(CurrentRow, u"name")},
               {QStringLiteral("Bank_code"), r.Text(CurrentRow, u"bank_code")},
               {QStringLiteral("Account_no"), r.Text(CurrentRow, u"account_no")},
               {QStringLiteral("Trade_code"), r.Text(CurrentRow, u"trade_code")},
               {QStringLiteral("Gikwan_code"), r.Text(CurrentRow, u"gikwan_code")}};
    if (m_profile.deleteCheckIncludesRcnt)
        key.append({QStringLiteral("Rcnt"), r.Text(CurrentRow, u"rcnt")});
    if (!store().Exists(Table(), key)) {
        QStringList shown;
        for (const auto& [field, value] : key)
            shown << QStringLiteral("(%1 = '%2')").arg(field.toLower(), value.toString());
        m_ui.Plain(QStringLiteral("select * from %1 where ").arg(Table()) + shown.join(QStringLiteral(" and ")));
        m_ui.Warning(msg::kNothingToDeleteCheck);
        return;
    }
    // Exactly the selected rows: equal rows with other sequence numbers stay.
    {
        Transaction tx(store());
        for (int row : SelectedRows) {
            if (row < 0 || row >= r.Count())
                continue;
            store().Exec(QStringLiteral("delete from %1 where company_code = ? and trade_dt = ? and name = ? and "
                                        "bank_code = ? and account_no = ? and trade_code = ? and gikwan_code = ? and "
                                        "grp_code = ? and rcnt = ?")
                             .arg(Table()),
                         {r.Text(row, u"company_code"), r.Text(row, u"trade_dt"), r.Text(row, u"name"),
                          r.Text(row, u"bank_code"), r.Text(row, u"account_no"), r.Text(row, u"trade_code"),
                          r.Text(row, u"gikwan_code"), r.Text(row, u"grp_code"), r.Text(row, u"rcnt")});
        }
        tx.Commit();
    }
    InvalidateFigures();
    const int deleted = int(SelectedRows.size());
    ShowBatchRows(BatchOrder::Kind);
    RefreshHistory();
    ShowTotals(SelectedCompanyCode());
    ShowCompanySums();
    m_ui.Plain(msg::RowsDeleted(deleted));
}

void WorkbenchController::DeleteCompanyBatch() {
    const QString company = SumsCurrentRow >= 0 && SumsCurrentRow < CompanySums.size()
                                ? CompanySums[SumsCurrentRow].companyCode
                                : QString();
    {
        Transaction tx(store());
        store().Exec(QStringLiteral("delete from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and "
                                    "company_code = ?")
                         .arg(Table()),
                     Batch() << company);
        store().Exec(QStringLiteral("delete from %1 where trade_dt = ? and trade_gubun = ? and gikwan_code = ? and "
                                    "company_code = ?")
                         .arg(HistoryTable()),
                     Batch() << company);
        tx.Commit();
    }
    InvalidateFigures();
    EmptyTotals();
    ShowCompanyRows(SelectedCompanyCode());
    ShowHistory();
    ShowCompanySums();
    m_ui.Information(msg::kDeleted);
}

void WorkbenchController::AskAndDeleteSelected() {
    if (!m_ui.Question(msg::kDeleteRows))
        return;
    DeleteSelectedRows();
    ClearEntryFields();
}

void WorkbenchController::AskAndDeleteCompany() {
    if (!m_ui.Question(msg::kDeleteCompany))
        return;
    DeleteCompanyBatch();
    ClearEntryFields();
}

void WorkbenchController::DeleteCompanyPart() {
    if (!Requests.IsOpen() || Requests.Count() == 0) {
        m_ui.Warning(msg::kNothingToDelete);
        return;
    }
    if (SumsCurrentRow < 0 || SumsCurrentRow >= CompanySums.size() ||
        CompanySums[SumsCurrentRow].companyCode.isEmpty()) {
        m_ui.Warning(msg::kSelectCompanyToDelete);
        return;
    }
    AskAndDeleteCompany();
}

void WorkbenchController::DeleteButton() {
    const bool listHasRows = Requests.IsOpen() && Requests.Count() > 0;
    if (CompanyRowSelected) {
        DeleteCompanyPart();
        return;
    }
    if (!listHasRows) {
        m_ui.Warning(msg::kNothingToDelete);
        return;
    }
    if (SelectedRows.isEmpty()) {
        m_ui.Warning(msg::kSelectRowsFirst);
        return;
    }
    AskAndDeleteSelected();
}

void WorkbenchController::DeleteKey(DeleteKeyFocus focus) {
    const bool listHasRows = Requests.IsOpen() && Requests.Count() > 0;
    switch (focus) {
    case DeleteKeyFocus::RequestGrid:
        if (!listHasRows)
            return;
        if (SelectedRows.isEmpty()) {
            m_ui.Warning(msg::kSelectRowsFirst);
            return;
        }
        AskAndDeleteSelected();
        return;
    case DeleteKeyFocus::SumsGrid:
        DeleteCompanyPart();
        return;
    case DeleteKeyFocus::Elsewhere:
        return;
    }
}

} // namespace belnorfb
