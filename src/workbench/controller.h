#pragma once
// The workbench without its window: the selection context of the batch on screen and the
// routines that read and change it. The window binds its controls to this object and
// forwards its events; the command-line program drives it without a window.

#include "core/paths.h"
#include "core/settings.h"
#include "workbench/codelists.h"
#include "workbench/profile.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace belnorfb {

class Clock;
class Store;
class Ui;

class WorkbenchController : public QObject {
    Q_OBJECT
public:
    // `store` may be null: the store behind the alias is then opened on first use, as the
    // show sequence loads its lists.
    WorkbenchController(const Profile& profile, Ui& ui, Clock& clock, Store* store = nullptr,
                        Paths paths = HomePaths());
    ~WorkbenchController() override;

    const Profile& profile() const { return m_profile; }
    Ui& ui() const { return m_ui; }
    Store& store();

    // ---- selection context
    QString TransferDate;       // "yyyymmdd"
    QString SelectedTradeCode;  // trade code of the chosen transfer kind
    QString SelectedGikwanCode; // its institution code, trimmed (also the hidden Edit2)
    QString ParentAccount;
    QString SelectedCompanyCode;
    QStringList CompanyCodes, BankCodes, TradeCodes, GikwanCodes;
    int DefaultBankIndex = 0;
    BranchSettings Settings;

    // ---- the drop-down lists the window shows
    ChoiceList Companies;  // ComboBox1
    ChoiceList Banks;      // ComboBox2
    ChoiceList TradeKinds; // TradeCombobox
    ChoiceList MoneyKinds; // ComboBox4: pay kinds, or fund kinds on the withdrawal side
    QString MoneyKindLabel; // label of ComboBox4 and title of the Calc_Mgubun column
    int PassbookTextLimit = 12; // Edit5

    // ---- routines
    // The show sequence as far as it is built: settings with their warnings, the lists.
    void ShowSequence();
    // Reads the branch settings and warns, in order, for each required value that is empty.
    void ReadSettings();
    void LoadCompanyList();
    void LoadBankList();
    void LoadTradeList();
    // Selects a transfer kind: its institution code and parent account.
    void SelectTradeKind(int index);
    void SelectCompany(int index);
    // Guard of the actions that need a valid institution code for this branch kind.
    bool CheckGikwanCodeLength();

Q_SIGNALS:
    void ListsChanged();

private:
    void SetParentAccount();
    void SetUpMoneyKinds();

    const Profile& m_profile;
    Ui& m_ui;
    Clock& m_clock;
    Store* m_store;
    std::unique_ptr<Store> m_ownStore;
    Paths m_paths;
};

// Messages of the workbench, as the clerk sees them.
namespace msg {
inline const QString kNoBranchName = QStringLiteral("초기등록메뉴/지점등록화면에서 지점명을 먼저 입력해주시기 바랍니다.");
inline const QString kNoCorvanGubun =
    QStringLiteral("초기등록메뉴/지점등록화면에서 Corvan구분을 먼저 입력해주시기 바랍니다.");
inline const QString kNoTransferPassword =
    QStringLiteral("초기등록메뉴/지점등록화면에서 이체암호를 먼저 입력해주시기 바랍니다.");
} // namespace msg

} // namespace belnorfb
