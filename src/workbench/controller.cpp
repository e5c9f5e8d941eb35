/*
 * Holds the workbench's selection context and fills its drop-down lists from the store and the
 * branch settings. ShowSequence reads the settings first, because the passbook limit, the trade
 * list, the parent account and the money kinds all depend on CorvanGubun. It then loads companies,
 * banks, trade kinds and money kinds, and emits ListsChanged. The store is borrowed when one is
 * passed in; otherwise it is opened here on first use and owned.
 */
#include "workbench/controller.h"

#include "core/clock.h"
#include "core/decode.h"
#include "core/store.h"
#include "core/ui.h"

namespace belnorfb {

namespace {
const QString kNoParentAccount = QStringLiteral("000000000000000");
} // namespace

WorkbenchController::WorkbenchController(const Profile& profile, Ui& ui, Clock& clock, Store* store, Paths paths)
    : m_profile(profile), m_ui(ui), m_clock(clock), m_store(store), m_paths(std::move(paths)) {
    MoneyKinds.items = PayKindItems();
    MoneyKinds.index = 0;
    MoneyKindLabel = QStringLiteral("급여구분");
}

WorkbenchController::~WorkbenchController() = default;

// Opens its own store only on the first call made without one; later calls reuse it, and it lives
// as long as the controller.
Store& WorkbenchController::store() {
    if (!m_store) {
        m_ownStore = Store::Open();
        m_store = m_ownStore.get();
    }
    return *m_store;
}

void WorkbenchController::ShowSequence() {
    ReadSettings();
    // CorvanGubun "0" gives a passbook text limit of 10; any other value, empty included, gives
    // 12.
    PassbookTextLimit = Settings.CorvanGubun == QStringLiteral("0") ? 10 : 12;
    LoadCompanyList();
    LoadBankList();
    LoadTradeList();
    SetUpMoneyKinds();
    Q_EMIT ListsChanged();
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

void WorkbenchController::LoadCompanyList() {
    SelectedCompanyCode.clear();
    LoadNamedCodes(store(), m_ui, QStringLiteral("select * from customer order by company_code"), {}, u"company_name",
                   u"company_code", msg::kNoCompanies, Companies, CompanyCodes);
    // On an empty company list SelectCompany(0) is out of range, so SelectedCompanyCode stays
    // cleared.
    SelectCompany(0);
}

void WorkbenchController::SelectCompany(int index) {
    if (index < 0 || index >= CompanyCodes.size())
        return;
    Companies.index = index;
    SelectedCompanyCode = CompanyCodes[index];
}

void WorkbenchController::LoadBankList() { DefaultBankIndex = LoadBanks(store(), m_ui, Banks, BankCodes); }

void WorkbenchController::LoadTradeList() {
    LoadTradeKinds(store(), m_ui,
                   QStringLiteral("select * from trade where inout_gubun = ? order by trade_code desc, gikwan_code desc"),
                   {m_profile.inoutGubun}, Settings.CorvanGubun, TradeKinds, TradeCodes, GikwanCodes);
    // With no trade kinds, the institution code and parent account stay as ReadSettings cleared
    // them, while the trade code keeps its earlier value.
    if (TradeKinds.IsEmpty())
        return;
    SelectedTradeCode = TradeCodes[0];
    SelectedGikwanCode = GikwanCodes[0].trimmed();
    SetParentAccount();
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
    // Only branch kind "1" looks a parent account up; any other CorvanGubun, empty included, takes
    // kNoParentAccount.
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
    // Fund kinds are listed only on the withdrawal side of a CorvanGubun "0" branch; every other
    // case lists pay kinds, and either way the first item is chosen.
    if (!m_profile.IsDeposit() && Settings.CorvanGubun == QStringLiteral("0")) {
        MoneyKinds.items = FundKindItems();
        MoneyKindLabel = QStringLiteral("자금구분");
    } else {
        MoneyKinds.items = PayKindItems();
        MoneyKindLabel = QStringLiteral("급여구분");
    }
    MoneyKinds.index = 0;
}

bool WorkbenchController::CheckGikwanCodeLength() {
    return belnorfb::CheckGikwanCodeLength(m_ui, Settings.CorvanGubun, SelectedGikwanCode);
}

} // namespace belnorfb
