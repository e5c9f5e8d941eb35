#pragma once
// The withdrawal group manager without its window: selection lists and the routines on
// group items.

#include "core/paths.h"
#include "core/settings.h"
#include "workbench/codelists.h"

#include <QObject>
#include <memory>

namespace belnorfb {

class Store;
class Ui;

class GroupManagerController : public QObject {
    Q_OBJECT
public:
    GroupManagerController(Ui& ui, Store* store = nullptr, Paths paths = HomePaths());
    ~GroupManagerController() override;

    Store& store();
    Ui& ui() const { return m_ui; }

    QString BranchName;
    QString CorvanGubun;
    QStringList CompanyCodes, BankCodes, GroupCodes, TradeCodes, GikwanCodes;
    int DefaultBankIndex = 0;
    QString SelectedGikwanCode; // the hidden Edit8

    ChoiceList Companies;  // ComboBox1
    ChoiceList Banks;      // ComboBox2
    ChoiceList Groups;     // ComboBox3
    ChoiceList TradeKinds; // TradeCombobox
    ChoiceList MoneyKinds; // ComboBox4
    QString MoneyKindLabel;

    // Start-up as far as it is built: settings and the selection lists.
    void ShowSequence();
    void LoadCompanyList();
    void LoadBankList();
    void LoadTradeList();
    void LoadGroupList();
    void SelectTradeKind(int index);
    bool CheckGikwanCodeLength();

Q_SIGNALS:
    void ListsChanged();

private:
    Ui& m_ui;
    Store* m_store;
    std::unique_ptr<Store> m_ownStore;
    Paths m_paths;
};

namespace msg {
inline const QString kNoGroups = QStringLiteral("그룹코드를 먼저 등록해 주십시요.");
}

} // namespace belnorfb
