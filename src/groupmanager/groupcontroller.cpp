/*
 * Builds the group manager's selection lists from the store. The constructor starts with the pay
 * kinds. ShowSequence reads the branch settings, loads the company, bank, trade kind and group
 * lists, swaps in the fund kinds when the branch kind is "0" and emits ListsChanged. The store is
 * the one given, or one opened on first use.
 */
#include "groupmanager/groupcontroller.h"

#include "core/decode.h"
#include "core/store.h"
#include "core/ui.h"

namespace belnorfb {

GroupManagerController::GroupManagerController(Ui& ui, Store* store, Paths paths)
    : m_ui(ui), m_store(store), m_paths(std::move(paths)) {
    MoneyKinds.items = PayKindItems();
    MoneyKinds.index = 0;
    MoneyKindLabel = QStringLiteral("급여구분");
}

GroupManagerController::~GroupManagerController() = default;

Store& GroupManagerController::store() {
    // No store was given: one is opened on first use and owned through m_ownStore.
    if (!m_store) {
        m_ownStore = Store::Open();
        m_store = m_ownStore.get();
    }
    return *m_store;
}

void GroupManagerController::ShowSequence() {
    // The group manager keeps only the branch name (for its report) and the branch kind.
    const BranchSettings s = ReadBranchSettings(m_paths.ConfigFile());
    BranchName = s.BranchName;
    CorvanGubun = s.CorvanGubun;
    LoadCompanyList();
    LoadBankList();
    LoadTradeList();
    LoadGroupList();
    if (CorvanGubun == QStringLiteral("0")) {
        MoneyKinds.items = FundKindItems();
        MoneyKindLabel = QStringLiteral("자금구분");
    }
    // Reset because the item list may just have been replaced.
    MoneyKinds.index = 0;
    Q_EMIT ListsChanged();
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
    // Selects the first trade kind. With none loaded, SelectTradeKind ignores the index and
    // SelectedGikwanCode stays empty.
    SelectTradeKind(0);
}

void GroupManagerController::LoadGroupList() {
    LoadNamedCodes(store(), m_ui, QStringLiteral("select * from grpcode order by grp_code "), {}, u"grp_name",
                   u"grp_code", msg::kNoGroups, Groups, GroupCodes);
}

void GroupManagerController::SelectTradeKind(int index) {
    // An index outside the list changes nothing.
    if (index < 0 || index >= TradeCodes.size())
        return;
    TradeKinds.index = index;
    SelectedGikwanCode = GikwanCodes[index].trimmed();
}

bool GroupManagerController::CheckGikwanCodeLength() {
    return belnorfb::CheckGikwanCodeLength(m_ui, CorvanGubun, SelectedGikwanCode);
}

} // namespace belnorfb
