/*
 * Drives the withdrawal group manager without its window. Items lists houtgdetail rows (one
 * holder, account and amount each), and History lists houtghis rows (item count and sum per
 * group). Both are keyed by company, group, trade kind and institution code, the last two taken
 * from the selected trade kind. Saving, changing and deleting run in a Transaction with a
 * change-log line per item; then the group's history row is recounted and the lists reshown.
 * CurrentItem, SelectedItems, CurrentHistory and GroupRowSelected carry the clerk's selection
 * between calls, and GroupRowSelected decides what a delete removes.
 */
#include "groupmanager/logic/groupcontroller.h"

#include "core/account.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "core/ui.h"
#include "groupmanager/logic/messages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace belnorfb {

namespace {

const QString kItems = QStringLiteral("houtgdetail");
const QString kHistory = QStringLiteral("houtghis");

// The rows of one group: company, group, transfer kind, institution code.
const QString kGroupItems = QStringLiteral("company_code = ? and grp_code = ? and trade_code = ? and gikwan_code = ?");
// Same order of placeholders as kGroupItems, with trade_gubun in place of trade_code, so one
// GroupKey fills either.
const QString kGroupHistory =
    QStringLiteral("company_code = ? and grp_code = ? and trade_gubun = ? and gikwan_code = ?");

} // namespace

QString msg::DeleteGroupQuestion(const QString& groupName) {
    return QStringLiteral("선택된 그룹자료(") + groupName + QStringLiteral(")를 삭제 하시겠습니까?");
}

QString msg::GroupFileQuestion(const QString& file) {
    return QStringLiteral("선택한 그룹파일(") + QDir::toNativeSeparators(file) +
           QStringLiteral(")을 DB로 변경하시겠습니까? ");
}

GroupManagerController::GroupManagerController(Ui& ui, Store* store, Paths paths)
    : m_ui(ui), m_store(store), m_paths(std::move(paths)) {
    MoneyKinds.items = PayKindItems();
    MoneyKinds.index = 0;
    MoneyKindLabel = QStringLiteral("급여구분");

    // Each name column looks its code up in a member of m_names, captured by reference, so the
    // names read by the latest ReadLookups are shown. An unknown code shows empty.
    const auto name = [](const QHash<QString, QString>& names, const char16_t* field) {
        return [&names, field](const Result& r, int row) { return names.value(r.Text(row, field)); };
    };
    const Qt::Alignment centred = Qt::AlignCenter;
    Items.SetColumns({
        {QStringLiteral("CalcGname"), QStringLiteral("그룹명"), name(m_names.groups, u"grp_code"), centred},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"), name(m_names.companies, u"company_code"), centred},
        {QStringLiteral("CalcBname"), QStringLiteral("은행명"), name(m_names.banks, u"bank_code"), centred},
        {QStringLiteral("Name"), QStringLiteral("성명"), {}, centred},
        {QStringLiteral("Account_no"), QStringLiteral("계좌번호"), {}, centred},
        {QStringLiteral("CalcAmt"), QStringLiteral("금액"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"amount")); },
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Payment_no"), QStringLiteral("통장인자내역"), {}},
        {QStringLiteral("Napbu_no"), QStringLiteral("납부자번호"), {}},
        {QStringLiteral("Bigo"), QStringLiteral("비고"), {}},
    });
    // What each column must have room for: the widest value its field can hold.
    for (const auto& [column, samples] :
         std::initializer_list<std::pair<const char*, QStringList>>{{"CalcGname", {WidestText(20)}},
                                                                    {"CalcCname", {WidestText(30)}},
                                                                    {"CalcBname", {WidestText(20)}},
                                                                    {"Name", {WidestText(8)}},
                                                                    {"Account_no", {WidestDigits(16)}},
                                                                    {"CalcAmt", {FormatAmount(99999999999.0)}},
                                                                    {"Payment_no", {WidestText(12)}},
                                                                    {"Napbu_no", {WidestDigits(13)}},
                                                                    {"Bigo", {WidestText(30)}}})
        Items.SetSamples(QString::fromLatin1(column), samples);
    // The transfer kind column shows, on every row, the trade name looked up by ListGroupHistory.
    // When no name was found, it shows each row's own trade_gubun instead.
    History.SetColumns({
        {QStringLiteral("CalcGname"), QStringLiteral("그룹명"), name(m_names.groups, u"grp_code"), centred},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"), name(m_names.companies, u"company_code"), centred},
        {QStringLiteral("CalcTname"), QStringLiteral("이체구분"),
         [this](const Result& r, int row) { return m_tradeNameFound ? m_tradeName : r.Text(row, u"trade_gubun"); },
         centred},
        {QStringLiteral("Gikwan_code"), QStringLiteral("기관코드"), {}, centred},
        {QStringLiteral("CalcCnt"), QStringLiteral("의뢰건수"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_cnt")); },
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("CalcAmt"), QStringLiteral("의뢰금액"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_amt")); },
         Qt::AlignRight | Qt::AlignVCenter},
    });
    for (const auto& [column, samples] :
         std::initializer_list<std::pair<const char*, QStringList>>{{"CalcGname", {WidestText(20)}},
                                                                    {"CalcCname", {WidestText(30)}},
                                                                    {"CalcTname", {WidestText(20)}},
                                                                    {"Gikwan_code", {WidestDigits(8)}},
                                                                    {"CalcCnt", {FormatAmount(9999)}},
                                                                    {"CalcAmt", {FormatAmount(99999999999.0)}}})
        History.SetSamples(QString::fromLatin1(column), samples);
}

GroupManagerController::~GroupManagerController() {
    // The lists may still hold a cursor on the store.
    Items.Close();
    History.Close();
}

Store& GroupManagerController::store() {
    return m_store.Get();
}

// QStringList::value gives the empty text for an index of -1 or past the end, so an empty list
// selects the empty code.
QString GroupManagerController::SelectedCompanyCode() const {
    return CompanyCodes.value(Companies.index);
}

QString GroupManagerController::SelectedGroupCode() const {
    return GroupCodes.value(Groups.index);
}

QString GroupManagerController::SelectedTradeCode() const {
    return TradeCodes.value(TradeKinds.index);
}

// Parameters come in the order of kGroupItems and kGroupHistory: company, group, then the selected
// trade and institution codes.
Params GroupManagerController::GroupKey(const QString& groupCode, const QString& companyCode) const {
    return {companyCode, groupCode, SelectedTradeCode(), SelectedGikwanCode};
}

// Returns the value as the store fits it to a houtgdetail field; typed values pass through it
// before they are compared with or logged against stored ones.
QVariant GroupManagerController::Stored(const QString& field, const QVariant& value) {
    return store().Fit(kItems, field, value);
}

// ------------------------------------------------------------------ show sequence

void GroupManagerController::ShowSequence() {
    // The group manager keeps only the branch name (for its report) and the branch kind.
    const BranchSettings s = ReadBranchSettings(m_paths.ConfigFile());
    // A settings file problem is only shown; start-up goes on with what was read.
    if (!s.FileProblem.isEmpty())
        m_ui.Warning(s.FileProblem);
    BranchName = s.BranchName;
    CorvanGubun = s.CorvanGubun;
    // Cleared before the banks are loaded, so the bank code is set again once they are.
    ClearEntryFields();
    LoadCompanyList();
    LoadBankList();
    LoadTradeList();
    LoadGroupList();
    Entry.bankCode = BankCodes.value(Banks.index);
    if (CorvanGubun == QStringLiteral("0")) {
        MoneyKinds.items = FundKindItems();
        MoneyKindLabel = QStringLiteral("자금구분");
    }
    MoneyKinds.index = 0;
    // Without companies, neither list is opened.
    if (!Companies.IsEmpty()) {
        ShowCompanyItems(SelectedCompanyCode());
        ShowGroupHistory();
    }
    Changed();
}

void GroupManagerController::LoadCompanyList() {
    LoadNamedCodes(store(), m_ui, QStringLiteral("select * from customer order by company_code "), {}, u"company_name",
                   u"company_code", msg::kNoCompanies, Companies, CompanyCodes);
}

void GroupManagerController::LoadBankList() {
    DefaultBankIndex = LoadBanks(store(), m_ui, Banks, BankCodes);
}

void GroupManagerController::LoadTradeList() {
    SelectedGikwanCode.clear();
    LoadTradeKinds(store(), m_ui, QStringLiteral("select * from trade where (inout_gubun = ?) order by trade_code "),
                   {QStringLiteral("1")}, CorvanGubun, TradeKinds, TradeCodes, GikwanCodes);
    SelectTradeKind(0);
}

void GroupManagerController::LoadGroupList() {
    LoadNamedCodes(store(), m_ui, QStringLiteral("select * from grpcode order by grp_code "), {}, u"grp_name",
                   u"grp_code", msg::kNoGroups, Groups, GroupCodes);
}

void GroupManagerController::SelectTradeKind(int index) {
    if (index < 0 || index >= TradeCodes.size())
        return;
    TradeKinds.index = index;
    SelectedGikwanCode = GikwanCodes[index].trimmed();
}

bool GroupManagerController::CheckGikwanCodeLength() {
    return belnorfb::CheckGikwanCodeLength(m_ui, CorvanGubun, SelectedGikwanCode);
}

// Branch kind "0" stores the chosen item's own text. Any other kind maps index 0, 1 and 2 to "00",
// "01" and "06", and any other index to the empty code.
QString GroupManagerController::MoneyCode() const {
    if (CorvanGubun == QStringLiteral("0"))
        return MoneyKinds.items.value(MoneyKinds.index);
    static const QString codes[] = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("06")};
    return MoneyKinds.index >= 0 && MoneyKinds.index < 3 ? codes[MoneyKinds.index] : QString();
}

// ------------------------------------------------------------------ selection

void GroupManagerController::CompanyChanged(int index) {
    // An index outside the list leaves everything as it was.
    if (index < 0 || index >= CompanyCodes.size())
        return;
    Companies.index = index;
    ShowCompanyItems(SelectedCompanyCode());
    ShowGroupHistory();
    Changed();
}

void GroupManagerController::TradeKindChanged(int index) {
    // SelectTradeKind ignores a bad index, but the lists are still reopened.
    SelectTradeKind(index);
    if (!Companies.IsEmpty()) {
        ShowCompanyItems(SelectedCompanyCode());
        ShowGroupHistory();
    }
    Changed();
}

void GroupManagerController::GroupChanged(int index) {
    if (index < 0 || index >= GroupCodes.size())
        return;
    Groups.index = index;
    // Opens only the selected group's items, sorted by group, bank and name; with either list
    // empty the items shown stay as they were.
    if (!Companies.IsEmpty() && !Groups.IsEmpty())
        OpenItems(QStringLiteral("select * from houtgdetail where ") + kGroupItems +
                      QStringLiteral(" order by grp_code, bank_code, name"),
                  GroupKey(SelectedGroupCode(), SelectedCompanyCode()));
    Changed();
}

void GroupManagerController::BankListChanged(int index) {
    if (index < 0 || index >= BankCodes.size())
        return;
    Banks.index = index;
    Entry.bankCode = BankCodes[index];
    Changed();
}

void GroupManagerController::MoneyKindChanged(int index) {
    // Sets the index only and emits nothing.
    if (index >= 0 && index < MoneyKinds.items.size())
        MoneyKinds.index = index;
}

// ------------------------------------------------------------------ lists

void GroupManagerController::ReadLookups() {
    // Called before each list opens, so its name columns follow codes added or renamed since.
    m_names = CodeNames::Read(store());
}

void GroupManagerController::OpenItems(const QString& sql, const Params& params) {
    ReadLookups();
    // The selection is dropped before the new cursor comes in, because its row numbers belonged to
    // the old list.
    CurrentItem = -1;
    SelectedItems.clear();
    Items.SetCursor(store().StreamList(sql, params));
    // The first row becomes current, or none when the list is empty.
    CurrentItem = Items.Count() > 0 ? 0 : -1;
}

void GroupManagerController::CloseItems() {
    CurrentItem = -1;
    SelectedItems.clear();
    Items.Close();
}

void GroupManagerController::ShowCompanyItems(const QString& companyCode) {
    // A company missing from customer gives a warning and leaves the item list as it was.
    if (!store().Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), companyCode}})) {
        m_ui.Warning(msg::kCompanyMissing);
        return;
    }
    // Lists every group of the company for the selected trade and institution codes.
    OpenItems(QStringLiteral("select * from houtgdetail where company_code = ? and trade_code = ? and gikwan_code = ? "
                             "order by grp_code, trade_code"),
              {companyCode, SelectedTradeCode(), SelectedGikwanCode});
}

void GroupManagerController::ShowGroupItems() {
    // Lists the selected group's items, in the store's own order.
    OpenItems(QStringLiteral("select * from houtgdetail where ") + kGroupItems,
              GroupKey(SelectedGroupCode(), SelectedCompanyCode()));
}

void GroupManagerController::ShowGroupHistory() {
    if (!Companies.IsEmpty())
        ListGroupHistory();
}

void GroupManagerController::ListGroupHistory() {
    ReadLookups();
    // One trade name serves every history row, as all rows listed share the selected trade code.
    const Result kind =
        store().Select(QStringLiteral("select trade_name from trade where trade_code = ?"), {SelectedTradeCode()});
    m_tradeNameFound = !kind.IsEmpty();
    m_tradeName = m_tradeNameFound ? kind.Text(0, u"trade_name") : QString();
    // Lists all groups of the company for that trade kind, not only the selected group.
    History.SetResult(store().Select(QStringLiteral("select * from houtghis where company_code = ? and "
                                                    "trade_gubun = ? and gikwan_code = ?"),
                                     {SelectedCompanyCode(), SelectedTradeCode(), SelectedGikwanCode}));
    CurrentHistory = History.Count() > 0 ? 0 : -1;
    Changed();
}

ChangeLine GroupManagerController::ItemChange(const QString& action, const QString& groupCode,
                                              const QString& companyCode, const QString& name,
                                              const QString& account) const {
    ChangeLine line;
    line.action = action;
    line.side = QStringLiteral("1");
    line.tradeCode = SelectedTradeCode();
    line.gikwanCode = SelectedGikwanCode;
    line.company = companyCode;
    line.group = groupCode;
    // The item is empty for a whole-group line; otherwise it is name and account joined by a
    // space, as "N 1234567890".
    line.item = name.isEmpty() && account.isEmpty() ? QString() : name + u' ' + account;
    return line;
}

// Brings one group's houtghis row in line with its houtgdetail rows. A missing row is appended
// even with a count of 0. An existing row is updated while items remain and deleted once none do.
void GroupManagerController::RecountHistoryRow(const QString& groupCode, const QString& companyCode) {
    const Params key = GroupKey(groupCode, companyCode);
    const Result items = store().Select(
        QStringLiteral("select count(*) nCnt, sum(amount) nSum from houtgdetail where ") + kGroupItems, key);
    // nCnt and nSum of the group's items, read with the same key the history row uses.
    const double count = items.Number(0, u"nCnt");
    const double sum = items.Number(0, u"nSum");
    if (!store().Exists(kHistory, {{QStringLiteral("Company_code"), companyCode},
                                   {QStringLiteral("Grp_code"), groupCode},
                                   {QStringLiteral("Trade_gubun"), SelectedTradeCode()},
                                   {QStringLiteral("Gikwan_code"), SelectedGikwanCode}})) {
        // Made even for a group without items, as the first recount finds it.
        store().Append(kHistory, {{QStringLiteral("Grp_code"), groupCode},
                                  {QStringLiteral("Company_code"), companyCode},
                                  {QStringLiteral("Trade_gubun"), SelectedTradeCode()},
                                  {QStringLiteral("Gikwan_code"), SelectedGikwanCode},
                                  {QStringLiteral("Req_cnt"), count},
                                  {QStringLiteral("Req_amt"), sum}});
    } else if (count > 0) {
        store().Update(kHistory, {{QStringLiteral("Req_cnt"), count}, {QStringLiteral("Req_amt"), sum}}, kGroupHistory,
                       key);
    } else {
        store().Exec(QStringLiteral("delete from houtghis where ") + kGroupHistory, key);
    }
}

void GroupManagerController::RecountGroupHistory() {
    // The selected group is recounted, then the whole history list is reread.
    RecountHistoryRow(SelectedGroupCode(), SelectedCompanyCode());
    ListGroupHistory();
}

void GroupManagerController::HistoryClicked(int row) {
    // A row outside the list keeps the current one, which is opened all the same.
    if (row >= 0 && row < History.Count())
        CurrentHistory = row;
    OpenHistoryGroup();
}

void GroupManagerController::OpenHistoryGroup() {
    // Set before the checks, so a later delete targets the whole group even when nothing could be
    // opened here.
    GroupRowSelected = true;
    if (!History.IsOpen() || History.Count() == 0 || CurrentHistory < 0 || CurrentHistory >= History.Count()) {
        Changed();
        return;
    }
    const Result& h = History.result();
    const QString company = h.Text(CurrentHistory, u"company_code");
    const QString group = h.Text(CurrentHistory, u"grp_code");
    // Uses the row's own company and group, with the selected trade and institution codes.
    OpenItems(QStringLiteral("select * from houtgdetail where ") + kGroupItems +
                  QStringLiteral(" order by grp_code, bank_code, name"),
              GroupKey(group, company));
    // The lists follow only when the codes are still in them.
    if (const int i = int(CompanyCodes.indexOf(company)); i >= 0)
        Companies.index = i;
    if (const int i = int(GroupCodes.indexOf(group)); i >= 0)
        Groups.index = i;
    Changed();
}

// ------------------------------------------------------------------ entry row

void GroupManagerController::ClearEntryFields() {
    // The bank goes back to the default only when the list has entries.
    if (!Banks.IsEmpty())
        Banks.index = DefaultBankIndex;
    MoneyKinds.index = MoneyKinds.IsEmpty() ? -1 : 0;
    Entry = GroupEntry{};
    Entry.bankCode = Banks.IsEmpty() ? QString() : BankCodes.value(Banks.index);
    // A delete after this removes selected items, not a group.
    GroupRowSelected = false;
    Changed();
}

void GroupManagerController::ItemClicked(int row) {
    if (row >= 0 && row < Items.Count())
        CurrentItem = row;
    LoadItemIntoFields();
}

void GroupManagerController::LoadItemIntoFields() {
    // Loading an item ends any whole-group selection.
    GroupRowSelected = false;
    if (!Items.IsOpen() || Items.Count() == 0 || CurrentItem < 0 || CurrentItem >= Items.Count()) {
        Changed();
        return;
    }
    const Result& r = Items.result();
    const int row = CurrentItem;
    Entry.name = r.Text(row, u"name");
    Entry.bankCode = r.Text(row, u"bank_code");
    Entry.account = r.Text(row, u"account_no");
    Entry.payer = r.Text(row, u"napbu_no");
    // An empty stored amount leaves Entry.amount as it was; otherwise the amount is shown with
    // separators.
    if (!r.Text(row, u"amount").isEmpty())
        Entry.amount = FormatAmount(r.Number(row, u"amount"));
    Entry.passbook = r.Text(row, u"payment_no");
    Entry.remark = r.Text(row, u"bigo");
    // Each list moves to the item's code only when that code is in it.
    if (const int i = int(BankCodes.indexOf(Entry.bankCode)); i >= 0)
        Banks.index = i;
    if (const int i = int(CompanyCodes.indexOf(r.Text(row, u"company_code"))); i >= 0)
        Companies.index = i;
    if (const int i = int(GroupCodes.indexOf(r.Text(row, u"grp_code"))); i >= 0)
        Groups.index = i;
    Changed();
}

bool GroupManagerController::BankCodeLeft() {
    // Wrong asks for focus on the bank code and returns false; Found emits Changed; any other
    // verdict returns true without either.
    const BankCodeVerdict verdict = CheckTypedBankCode(m_ui, Entry.bankCode, BankCodes, Banks);
    if (verdict == BankCodeVerdict::Wrong)
        Q_EMIT FocusRequested(GroupEntryFocus::BankCode);
    else if (verdict == BankCodeVerdict::Found)
        Changed();
    return verdict != BankCodeVerdict::Wrong;
}

void GroupManagerController::AccountLeft() {
    // An empty account is not checked here; SaveGroupItem refuses it.
    if (!Entry.account.isEmpty())
        CheckBankAndAccount();
}

bool GroupManagerController::CheckBankAndAccount() {
    return CheckTypedAccount(m_ui, Entry.bankCode, Entry.account);
}

bool GroupManagerController::ReadAmount(double* amount) {
    // Entry.amount goes in by pointer, so the typed text can come back rewritten; Changed follows
    // success.
    if (!ReadTypedAmount(m_ui, &Entry.amount, amount)) {
        Q_EMIT FocusRequested(GroupEntryFocus::Amount);
        return false;
    }
    Changed();
    return true;
}

void GroupManagerController::OnSaveClicked() {
    // The institution code length is checked before any other rule.
    if (!CheckGikwanCodeLength())
        return;
    SaveGroupItem();
}

bool GroupManagerController::SaveGroupItem() {
    // Refusals come in this order: no companies, no groups, no bank, a missing account, amount or
    // name, an unreadable amount, the limit, a bad account, then the clerk's No.
    if (Companies.IsEmpty()) {
        m_ui.Warning(msg::kNoCompanies);
        return false;
    }
    if (Groups.IsEmpty()) {
        m_ui.Warning(msg::kRegisterGroupFirst);
        return false;
    }
    if (Entry.bankCode.isEmpty()) {
        m_ui.Warning(msg::kChooseBankFirst);
        return false;
    }
    if (Entry.account.isEmpty() || Entry.amount.isEmpty() || Entry.name.isEmpty()) {
        m_ui.Warning(msg::kEnterDataFirst);
        return false;
    }
    double amount = 0;
    if (!ReadAmount(&amount))
        return false;
    // An amount over 10,000,000 to an IsOwnBank bank is refused: 10,000,001 fails, and exactly
    // 10,000,000 passes.
    if (amount > 10000000 && IsOwnBank(Entry.bankCode)) {
        m_ui.Warning(msg::kGroupLimit);
        return false;
    }
    if (!CheckBankAndAccount())
        return false;
    if (!m_ui.Question(msg::kSaveQuestion))
        return false;
    // An item with the same name and account goes to the change path, which asks its own question.
    // True is returned whether or not that question is answered Yes.
    if (FindGroupItem()) {
        UpdateGroupItem();
        return true;
    }
    // The new item and its change line are committed together.
    Transaction tx(store());
    // The account is stored as digits only, and the amount as the number ReadAmount gave.
    store().Append(kItems, {{QStringLiteral("Grp_code"), SelectedGroupCode()},
                            {QStringLiteral("Company_code"), SelectedCompanyCode()},
                            {QStringLiteral("Bank_code"), Entry.bankCode},
                            {QStringLiteral("Account_no"), DigitsOnly(Entry.account)},
                            {QStringLiteral("Amount"), amount},
                            {QStringLiteral("Name"), Entry.name},
                            {QStringLiteral("Payment_no"), Entry.passbook},
                            {QStringLiteral("Trade_code"), SelectedTradeCode()},
                            {QStringLiteral("Bigo"), Entry.remark},
                            {QStringLiteral("Money_gubun"), MoneyCode()},
                            {QStringLiteral("Gikwan_code"), SelectedGikwanCode},
                            {QStringLiteral("Napbu_no"), Entry.payer}});
    ChangeLine added = ItemChange(change::kGroupItemAdded, SelectedGroupCode(), SelectedCompanyCode(),
                                  Stored(QStringLiteral("Name"), Entry.name).toString(), DigitsOnly(Entry.account));
    // Every field of the new item is logged with an empty before value and its stored form after,
    // the amount in ChangeLog::Number form.
    for (const auto& [field, value] :
         std::initializer_list<std::pair<const char*, QString>>{{"Bank_code", Entry.bankCode},
                                                                {"Account_no", DigitsOnly(Entry.account)},
                                                                {"Name", Entry.name},
                                                                {"Amount", ChangeLog::Number(amount)},
                                                                {"Payment_no", Entry.passbook},
                                                                {"Money_gubun", MoneyCode()},
                                                                {"Napbu_no", Entry.payer},
                                                                {"Bigo", Entry.remark}})
        ChangeLog::Add(added.changes, QLatin1StringView(field), QString(),
                       Stored(QLatin1StringView(field), value).toString());
    ChangeLog::Write(store(), added);
    tx.Commit();
    // After the commit, the group's items are reshown, its history row is recounted outside the
    // transaction, and the fields are cleared.
    ShowGroupItems();
    RecountGroupHistory();
    ClearEntryFields();
    m_ui.Information(msg::kSaved);
    Q_EMIT FocusRequested(GroupEntryFocus::Name); // the next item
    return true;
}

// The holder name and the account as typed: an account typed with hyphens does not find
// the stored item, which holds digits only.
bool GroupManagerController::FindGroupItem() {
    // Trade and institution codes are part of the key, so the same holder under another trade kind
    // is a separate item.
    return store().Exists(kItems, {{QStringLiteral("Company_code"), SelectedCompanyCode()},
                                   {QStringLiteral("Grp_code"), SelectedGroupCode()},
                                   {QStringLiteral("Name"), Stored(QStringLiteral("Name"), Entry.name)},
                                   {QStringLiteral("Account_no"), Stored(QStringLiteral("Account_no"), Entry.account)},
                                   {QStringLiteral("Trade_code"), SelectedTradeCode()},
                                   {QStringLiteral("Gikwan_code"), SelectedGikwanCode}});
}

// Changes the items FindGroupItem found, and only those: another holder of the same name in
// the group keeps their account and amount.
void GroupManagerController::UpdateGroupItem() {
    // A No leaves every item and field as it was, with no message.
    if (!m_ui.Question(msg::kChangeQuestion))
        return;
    // Separators are removed before the number is read: "1,234,000" becomes 1234000.
    QString amount = Entry.amount;
    amount.remove(u',');
    // The group key is extended with name and account, in the same form FindGroupItem looked them
    // up.
    const Params key = GroupKey(SelectedGroupCode(), SelectedCompanyCode())
                       << Stored(QStringLiteral("Name"), Entry.name)
                       << Stored(QStringLiteral("Account_no"), Entry.account);
    Transaction tx(store());
    // Read inside the transaction before the update, so each change line gets the values its row
    // had.
    const Result before = store().Select(QStringLiteral("select * from houtgdetail where ") + kGroupItems +
                                             QStringLiteral(" and name = ? and account_no = ?"),
                                         key);
    const Fields after{{QStringLiteral("Bank_code"), Entry.bankCode},
                       {QStringLiteral("Account_no"), DigitsOnly(Entry.account)},
                       {QStringLiteral("Amount"), amount.trimmed().toDouble()},
                       {QStringLiteral("Payment_no"), Entry.passbook},
                       {QStringLiteral("Money_gubun"), MoneyCode()},
                       {QStringLiteral("Napbu_no"), Entry.payer},
                       {QStringLiteral("Bigo"), Entry.remark}};
    for (int row = 0; row < before.Count(); ++row) {
        ChangeLine corrected = ItemChange(change::kGroupItemCorrected, SelectedGroupCode(), SelectedCompanyCode(),
                                          before.Text(row, u"name"), before.Text(row, u"account_no"));
        // Amounts are logged as numbers in ChangeLog::Number form on both sides; every other field
        // is logged as text.
        for (const auto& [field, value] : after)
            ChangeLog::Add(corrected.changes, field,
                           field == u"Amount" ? ChangeLog::Number(before.Number(row, field)) : before.Text(row, field),
                           field == u"Amount" ? ChangeLog::Number(value.toDouble()) : Stored(field, value).toString());
        ChangeLog::Write(store(), corrected);
    }
    // One update covers all matched rows, and their account is rewritten as digits only.
    store().Update(kItems, after, kGroupItems + QStringLiteral(" and name = ? and account_no = ?"), key);
    tx.Commit();
    ShowGroupItems();
    RecountGroupHistory();
    ClearEntryFields();
    m_ui.Information(msg::kChanged);
    Q_EMIT FocusRequested(GroupEntryFocus::Name);
}

// ------------------------------------------------------------------ deletion

void GroupManagerController::DeleteGroupData() {
    // GroupRowSelected is set by opening a history row and cleared by loading an item or clearing
    // the fields.
    if (GroupRowSelected)
        DeleteWholeGroup();
    else
        DeleteSelectedItems();
}

void GroupManagerController::DeleteWholeGroup() {
    // Needs a current history row.
    if (!History.IsOpen() || History.Count() == 0 || CurrentHistory < 0 || CurrentHistory >= History.Count()) {
        m_ui.Information(msg::kNoGroupToDelete);
        return;
    }
    // The question names the group as its row shows it.
    if (!m_ui.Question(msg::DeleteGroupQuestion(History.Shown(CurrentHistory, QStringLiteral("CalcGname")))))
        return;
    // The group of the row under the cursor, named by its own codes: the lists select it too,
    // but only when its codes are still in them.
    const Result& h = History.result();
    // The key comes from the row's group and company, with the selected trade and institution
    // codes.
    const Params key = GroupKey(h.Text(CurrentHistory, u"grp_code"), h.Text(CurrentHistory, u"company_code"));
    {
        Transaction tx(store());
        // The history row goes first. The items are counted and summed before they are deleted,
        // for the change line's note, as "3 items, " followed by the sum.
        store().Exec(QStringLiteral("delete from houtghis where ") + kGroupHistory, key);
        const Result gone = store().Select(
            QStringLiteral("select count(*) as n, sum(amount) as s from houtgdetail where ") + kGroupItems, key);
        store().Exec(QStringLiteral("delete from houtgdetail where ") + kGroupItems, key);
        ChangeLine deleted = ItemChange(change::kGroupDeleted, h.Text(CurrentHistory, u"grp_code"),
                                        h.Text(CurrentHistory, u"company_code"), QString(), QString());
        deleted.note =
            QStringLiteral("%1 items, %2").arg(gone.Number(0, u"n")).arg(ChangeLog::Number(gone.Number(0, u"s")));
        ChangeLog::Write(store(), deleted);
        tx.Commit();
    }
    // The items reopen for the group the lists select, which need not be the one just deleted.
    ShowGroupItems();
    ShowGroupHistory();
    m_ui.Information(msg::kGroupDeleted);
    ClearEntryFields();
}

// Deletes the items equal to a selected row in group, bank, account, amount and name; an
// item of another holder with the same name and account stays.
void GroupManagerController::DeleteSelectedItems() {
    if (!Items.IsOpen() || Items.Count() == 0) {
        m_ui.Information(msg::kNothingToDelete);
        return;
    }
    if (SelectedItems.isEmpty()) {
        m_ui.Information(msg::kSelectRowsFirst);
        return;
    }
    if (!m_ui.Question(msg::kDeleteItemsQuestion))
        return;
    const Result& r = Items.result();
    QList<QPair<QString, QString>> groups; // group and company of each group touched
    {
        Transaction tx(store());
        // SelectedItems holds row numbers of the current Items result; any row number outside it
        // is skipped.
        for (int row : SelectedItems) {
            if (row < 0 || row >= r.Count())
                continue;
            const QString group = r.Text(row, u"grp_code");
            const QString company = r.Text(row, u"company_code");
            // One statement removes every item equal to the row in these fields, so identical
            // duplicates are removed together and logged once.
            const int removed =
                store().Exec(QStringLiteral("delete from houtgdetail where ") + kGroupItems +
                                 QStringLiteral(" and name = ? and account_no = ? and bank_code = ? and amount = ?"),
                             GroupKey(group, company) << r.Text(row, u"name") << r.Text(row, u"account_no")
                                                      << r.Text(row, u"bank_code") << r.Number(row, u"amount"));
            // Only a delete that removed something is logged.
            if (removed > 0) {
                ChangeLine deleted = ItemChange(change::kGroupItemDeleted, group, company, r.Text(row, u"name"),
                                                r.Text(row, u"account_no"));
                for (const char16_t* field : {u"Bank_code", u"Account_no", u"Name"})
                    ChangeLog::Add(deleted.changes, QString::fromUtf16(field), r.Text(row, field), QString());
                ChangeLog::Add(deleted.changes, QStringLiteral("Amount"), ChangeLog::Number(r.Number(row, u"amount")),
                               QString());
                ChangeLog::Write(store(), deleted);
            }
            // A group is listed once, even when its rows removed nothing.
            if (!groups.contains({group, company}))
                groups.append({group, company});
        }
        // Every group an item left is recounted; the selected one last, as the screen shows it.
        for (const auto& [group, company] : groups)
            if (group != SelectedGroupCode() || company != SelectedCompanyCode())
                RecountHistoryRow(group, company);
        tx.Commit();
    }
    ShowGroupItems();
    // The selected group is recounted here, after the commit, and the history is reread.
    RecountGroupHistory();
    m_ui.Information(msg::kItemsDeleted);
    ClearEntryFields();
}

// ------------------------------------------------------------------ buttons

void GroupManagerController::OnAddClicked() {
    // Resets to the first company and group and to the default bank, and closes both lists so
    // nothing is selected for a delete.
    Companies.index = Companies.IsEmpty() ? -1 : 0;
    Groups.index = Groups.IsEmpty() ? -1 : 0;
    if (!Banks.IsEmpty())
        Banks.index = DefaultBankIndex;
    CloseItems();
    History.Close();
    // With CurrentHistory at -1, a whole-group delete reports that there is nothing to delete.
    CurrentHistory = -1;
    ClearEntryFields();
}

bool GroupManagerController::ConfirmExit() {
    // A No keeps the window; a Yes emits CloseRequested.
    if (!m_ui.Question(msg::kGroupExit))
        return false;
    Q_EMIT CloseRequested();
    return true;
}

QString GroupManagerController::ItemTable() {
    return kItems;
}

// Blanks Bigo on the group's items whose Bigo is "A", for the selected trade and institution
// codes.
void GroupManagerController::ClearImportMarks(const QString& groupCode, const QString& companyCode) {
    store().Update(kItems, {{QStringLiteral("Bigo"), QString()}}, kGroupItems + QStringLiteral(" and bigo = ?"),
                   GroupKey(groupCode, companyCode) << QStringLiteral("A"));
}

} // namespace belnorfb
