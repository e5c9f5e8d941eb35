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
    MoneyKinds.index = 0;
    Q_EMIT ListsChanged();
}

void GroupManagerController::LoadCompanyList() {
    Companies.Clear();
    CompanyCodes.clear();
    const Result r = store().Select(QStringLiteral("select * from customer order by company_code "));
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoCompanies);
        return;
    }
    for (int i = 0; i < r.Count(); ++i) {
        Companies.items << r.Text(i, u"company_name");
        CompanyCodes << r.Text(i, u"company_code");
    }
    Companies.index = 0;
}

void GroupManagerController::LoadBankList() {
    Banks.Clear();
    BankCodes.clear();
    DefaultBankIndex = 0;
    const Result r = store().Select(QStringLiteral("select * from bankcode order by bank_name"));
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoBanks);
        return;
    }
    for (int i = 0; i < r.Count(); ++i) {
        const QString name = r.Text(i, u"bank_name");
        Banks.items << name;
        BankCodes << r.Text(i, u"bank_code");
        if (name.trimmed() == QStringLiteral("Corvan회원"))
            DefaultBankIndex = i;
    }
    Banks.index = DefaultBankIndex;
}

void GroupManagerController::LoadTradeList() {
    TradeKinds.Clear();
    TradeCodes.clear();
    GikwanCodes.clear();
    SelectedGikwanCode.clear();
    const Result r = store().Select(QStringLiteral("select * from trade where (inout_gubun = ?) order by trade_code "),
                                    {QStringLiteral("1")});
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoTradeKinds);
        return;
    }
    const bool eightDigitBranch = CorvanGubun == QStringLiteral("0");
    for (int i = 0; i < r.Count(); ++i) {
        const QString gikwan = r.Text(i, u"gikwan_code");
        const QString item = r.Text(i, u"trade_name") + QStringLiteral(" (") + gikwan + u')';
        TradeKinds.items << item;
        TradeCodes << r.Text(i, u"trade_code");
        GikwanCodes << gikwan;
        const qsizetype length = gikwan.trimmed().size();
        if (eightDigitBranch && length < 8)
            m_ui.Plain(msg::kGikwanShorterThan8 + item);
        else if (!eightDigitBranch && length > 7)
            m_ui.Plain(msg::kGikwanLongerThan7 + item);
    }
    SelectTradeKind(0);
}

void GroupManagerController::LoadGroupList() {
    Groups.Clear();
    GroupCodes.clear();
    const Result r = store().Select(QStringLiteral("select * from grpcode order by grp_code "));
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoGroups);
        return;
    }
    for (int i = 0; i < r.Count(); ++i) {
        Groups.items << r.Text(i, u"grp_name");
        GroupCodes << r.Text(i, u"grp_code");
    }
    Groups.index = 0;
}

void GroupManagerController::SelectTradeKind(int index) {
    if (index < 0 || index >= TradeCodes.size())
        return;
    TradeKinds.index = index;
    SelectedGikwanCode = GikwanCodes[index].trimmed();
}

bool GroupManagerController::CheckGikwanCodeLength() {
    if (CorvanGubun == QStringLiteral("1")) {
        if (SelectedGikwanCode.size() < 8)
            return true;
        m_ui.Plain(msg::kGikwanMustBe7);
        return false;
    }
    if (SelectedGikwanCode.size() > 7)
        return true;
    m_ui.Plain(msg::kGikwanMustBe8);
    return false;
}

} // namespace belnorfb
