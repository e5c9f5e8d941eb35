#include "workbench/controller.h"

#include "core/clock.h"
#include "core/decode.h"
#include "core/store.h"
#include "core/ui.h"

namespace belnorfb {

namespace {
const QString kNoParentAccount = QStringLiteral("000000000000000");
const QString kCorvanBank = QStringLiteral("Corvan회원");
} // namespace

WorkbenchController::WorkbenchController(const Profile& profile, Ui& ui, Clock& clock, Store* store, Paths paths)
    : m_profile(profile), m_ui(ui), m_clock(clock), m_store(store), m_paths(std::move(paths)) {
    MoneyKinds.items = PayKindItems();
    MoneyKinds.index = 0;
    MoneyKindLabel = QStringLiteral("급여구분");
}

WorkbenchController::~WorkbenchController() = default;

Store& WorkbenchController::store() {
    if (!m_store) {
        m_ownStore = Store::Open();
        m_store = m_ownStore.get();
    }
    return *m_store;
}

void WorkbenchController::ShowSequence() {
    ReadSettings();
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
    Companies.Clear();
    CompanyCodes.clear();
    SelectedCompanyCode.clear();
    const Result r = store().Select(QStringLiteral("select * from customer order by company_code"));
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoCompanies);
        return;
    }
    const int name = r.Column(u"company_name"), code = r.Column(u"company_code");
    for (int i = 0; i < r.Count(); ++i) {
        Companies.items << r.Text(i, name);
        CompanyCodes << r.Text(i, code);
    }
    SelectCompany(0);
}

void WorkbenchController::SelectCompany(int index) {
    if (index < 0 || index >= CompanyCodes.size())
        return;
    Companies.index = index;
    SelectedCompanyCode = CompanyCodes[index];
}

void WorkbenchController::LoadBankList() {
    Banks.Clear();
    BankCodes.clear();
    DefaultBankIndex = 0;
    const Result r = store().Select(QStringLiteral("select * from bankcode order by bank_name"));
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoBanks);
        return;
    }
    const int name = r.Column(u"bank_name"), code = r.Column(u"bank_code");
    for (int i = 0; i < r.Count(); ++i) {
        Banks.items << r.Text(i, name);
        BankCodes << r.Text(i, code);
        if (r.Text(i, name).trimmed() == kCorvanBank)
            DefaultBankIndex = i; // a later bank of the same name wins
    }
    Banks.index = DefaultBankIndex;
}

void WorkbenchController::LoadTradeList() {
    TradeKinds.Clear();
    TradeCodes.clear();
    GikwanCodes.clear();
    const Result r = store().Select(
        QStringLiteral("select * from trade where inout_gubun = ? order by trade_code desc, gikwan_code desc"),
        {m_profile.inoutGubun});
    if (r.IsEmpty()) {
        m_ui.Warning(msg::kNoTradeKinds);
        return;
    }
    const bool eightDigitBranch = Settings.CorvanGubun == QStringLiteral("0");
    for (int i = 0; i < r.Count(); ++i) {
        const QString tradeName = r.Text(i, u"trade_name");
        const QString gikwan = r.Text(i, u"gikwan_code");
        const QString item = tradeName + QStringLiteral(" (") + gikwan + u')';
        TradeKinds.items << item;
        TradeCodes << r.Text(i, u"trade_code");
        GikwanCodes << gikwan;
        const qsizetype length = gikwan.trimmed().size();
        if (eightDigitBranch && length < 8)
            m_ui.Plain(msg::kGikwanShorterThan8 + item);
        else if (!eightDigitBranch && length > 7)
            m_ui.Plain(msg::kGikwanLongerThan7 + item);
    }
    TradeKinds.index = 0;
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
}

bool WorkbenchController::CheckGikwanCodeLength() {
    if (Settings.CorvanGubun == QStringLiteral("1")) {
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
