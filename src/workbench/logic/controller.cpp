/*
 * Runs the workbench behind its window. It reads the branch settings and lists, proposes a
 * transfer date, and answers the window's events by changing the selection context and reshowing
 * the batch's rows, history, totals and company sums. Most handlers keep one order: drop the held
 * figures, change the selection, reshow each view, then call Changed so the window rereads the
 * context. ShowSequence lays the screen out anew, and ApplyLauncherChoice may then move the
 * proposal to the batch chosen in the launcher.
 */
#include "workbench/logic/controller.h"

#include "core/account.h"
#include "core/clock.h"
#include "core/decode.h"
#include "core/launcherchoice.h"
#include "core/numbering.h"
#include "core/paths.h"
#include "core/store.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"

namespace belnorfb {

namespace {

const QString kNoParentAccount = QStringLiteral("000000000000000");

} // namespace

WorkbenchController::WorkbenchController(const Profile& profile, Ui& ui, Clock& clock, Store* store, Paths paths)
    : m_profile(profile), m_ui(ui), m_clock(clock), m_store(store), m_paths(std::move(paths)) {
    MoneyKinds.items = PayKindItems();
    MoneyKinds.index = 0;
    MoneyKindLabel = QStringLiteral("급여구분");
    ResultKinds.items = {QStringLiteral("미처리"), QStringLiteral("정상처리"), QStringLiteral("전체")};
    ResultKinds.index = 0;
    PickerDate = m_clock.Today();

    SetUpLists();
}

WorkbenchController::~WorkbenchController() {
    // The lists may still hold a cursor on the store.
    Requests.Close();
    History.Close();
}

Store& WorkbenchController::store() {
    return m_store.Get();
}

QString WorkbenchController::SelectedCompanyCode() const {
    // An index outside the company codes, such as the -1 ResetScreen sets on an empty list, gives
    // an empty code.
    return Companies.index >= 0 && Companies.index < CompanyCodes.size() ? CompanyCodes[Companies.index] : QString();
}

// ------------------------------------------------------------------ show sequence

void WorkbenchController::ShowSequence() {
    // The figures are dropped first, so that the Show calls below read them anew instead of
    // reusing those of the batch shown before.
    InvalidateFigures();
    ResetScreen();
    Settings.BranchBankCode.clear();
    EmptyTotals();
    CompanySums.clear();
    SumsRowCount = 0;
    // Settings come before the lists, because the passbook limit, the trade kinds, the parent
    // account and the money kinds all depend on CorvanGubun.
    ReadSettings();
    PassbookTextLimit = Settings.CorvanGubun == QStringLiteral("0") ? 10 : 12;
    LoadCompanyList();
    LoadBankList();
    LoadTradeList();
    SetUpMoneyKinds();
    Holidays = ReadHolidays(store());
    // The launcher's choice comes after the lists are loaded, since it is taken only when the
    // loaded trade and company codes still hold it.
    ApplyLauncherChoice();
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
    // A file that is there but cannot be read is named with its cause, not as values to enter.
    if (!Settings.FileProblem.isEmpty()) {
        m_ui.Warning(Settings.FileProblem);
        return;
    }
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
    // Profiles asking for the second working day get ProposeTransferDate; every other date rule
    // proposes the first open day after today.
    if (m_profile.dateRule == DateRule::SecondWorkingDay)
        ProposeTransferDate();
    else
        ProposeNextOpenDay();
    Companies.index = Companies.IsEmpty() ? -1 : 0;
    // The bank list falls back to DefaultBankIndex, as LoadBanks returned it, rather than to its
    // first item.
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
    // A day counts as closed when it is a Sunday or is listed in the holyday table; Saturdays
    // count as open.
    auto closed = [this](const QDate& day) { return day.dayOfWeek() == Qt::Sunday || IsHoliday(day); };
    SetTransferDate(d.addDays(2));
    // When tomorrow is open, the date is the first open day from the day after tomorrow: on a
    // Thursday without holidays that is Saturday, and on a Friday it is Sunday, which moves on to
    // Monday.
    if (!closed(d.addDays(1))) {
        SetTransferDate(OpenDayFrom(d.addDays(2)));
        return;
    }
    // When tomorrow is closed, the date is the first open day three to five days ahead, or day
    // six, unchecked, when all three are closed; on a Saturday, with Sunday closed, an open
    // Tuesday is proposed.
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

// A Sunday is skipped without asking the store, then each day is checked against the holyday
// table; a holiday Saturday leads to the Sunday, which the next pass moves to Monday.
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
    // On an empty trade list nothing is selected, so the institution code and parent account stay
    // as ReadSettings cleared them.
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

void WorkbenchController::ApplyLauncherChoice() {
    if (!UsesLauncherChoice)
        return;
    const std::optional<LauncherChoice> choice = TakeLauncherChoice(m_paths);
    // A choice is taken only by the side it was left for: a withdrawal choice on the withdrawal
    // profile, any other on the deposit side.
    if (!choice || choice->withdrawal == m_profile.IsDeposit())
        return;
    // Only a choice the lists still hold is taken, whole; the proposal stands otherwise.
    int kind = -1;
    // Trade kinds match on trade code and on the trimmed institution code, so padding on either
    // side does not block a match; the first match wins.
    for (int i = 0; i < TradeCodes.size() && kind < 0; ++i)
        if (TradeCodes[i] == choice->tradeCode && GikwanCodes[i].trimmed() == choice->gikwanCode.trimmed())
            kind = i;
    const int company = int(CompanyCodes.indexOf(choice->companyCode));
    const QDate date = QDate::fromString(choice->transferDate, QStringLiteral("yyyyMMdd"));
    // A valid trade kind and date with a company no longer listed leaves trade kind, company and
    // date as proposed.
    if (kind < 0 || company < 0 || !date.isValid())
        return;
    SelectTradeKind(kind);
    Companies.index = company;
    SetTransferDate(date);
}

void WorkbenchController::SetParentAccount() {
    // Only branch kind "1" reads the parent account from the first trade row of this side and
    // institution; no such row leaves it empty.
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
    // The label chosen above also titles the request list's Calc_Mgubun column.
    Requests.SetTitle(QStringLiteral("Calc_Mgubun"), MoneyKindLabel);
}

QString WorkbenchController::MoneyCode() const {
    const int item = MoneyKinds.index;
    // The code follows the selected item's position; the withdrawal side also passes the item's
    // text, which is empty when the index is out of range.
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

// ------------------------------------------------------------------ events

void WorkbenchController::TradeKindChanged(int index) {
    InvalidateFigures();
    if (TradeKinds.IsEmpty())
        m_ui.Warning(msg::kNoTradeKindRows);
    SelectTradeKind(index);
    ShowCompanyRows(SelectedCompanyCode());
    ShowHistory();
    ShowTotals(SelectedCompanyCode()); // the totals of the batch the list now shows
    ShowCompanySums();
    Changed();
}

void WorkbenchController::CompanyChanged(int index) {
    InvalidateFigures();
    // An out-of-range index keeps the current company, but the entry fields are still cleared and
    // the views reshown.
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
    // A date change lists the whole batch ordered by kind, and totals with kAll() rather than one
    // company's code.
    ShowBatchRows(BatchOrder::Kind);
    ShowHistory();
    ShowTotals(kAll());
    ShowCompanySums();
    Changed();
}

void WorkbenchController::CalendarClosed() {
    // yyyyMMdd texts compare in date order, so an earlier day sorts lower; the warning leaves the
    // date as chosen.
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
    // A wrong code asks the window to put focus back on the bank code and returns false; a found
    // code refreshes the window; any other verdict passes without a refresh.
    const BankCodeVerdict verdict = CheckTypedBankCode(m_ui, Entry.bankCode, BankCodes, Banks);
    if (verdict == BankCodeVerdict::Wrong)
        Q_EMIT FocusRequested(EntryFocus::BankCode);
    else if (verdict == BankCodeVerdict::Found)
        Changed();
    return verdict != BankCodeVerdict::Wrong;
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
    // An out-of-range row keeps the previous CurrentRow, whose row is then loaded again.
    if (row >= 0 && row < Requests.Count())
        CurrentRow = row;
    LoadRowIntoFields();
}

void WorkbenchController::Navigate(int row) {
    // Moving past the rows fetched so far fetches them all before clamping: with 5 of 8 rows
    // fetched, row 9 lands on the last one, index 7.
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
    // A click on a request row unselects the company-sums row, even when that request row cannot
    // be loaded.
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
    // An empty amount leaves the previous Entry.amount in place, while the other fields are
    // overwritten.
    if (!r.Text(row, u"amount").isEmpty())
        Entry.amount = FormatAmount(r.Number(row, u"amount"));
    Entry.account = r.Text(row, u"account_no");
    Entry.passbook = r.Text(row, u"payment_no");
    Entry.name = r.Text(row, u"name");
    Entry.payer = r.Text(row, u"napbu_no");
    LoadMoneyItem(r.Text(row, u"money_gubun"));
    // Records the account, plain amount and name of the row as it was loaded; ClearEntryFields and
    // ResetScreen empty this record.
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

void WorkbenchController::OnAddClicked() {
    ResetScreen();
}

bool WorkbenchController::ConfirmExit() {
    // A declined question keeps the window open and returns false; only a confirmed exit emits
    // CloseRequested.
    if (!m_ui.Question(msg::kExit))
        return false;
    Q_EMIT CloseRequested();
    return true;
}

} // namespace belnorfb
