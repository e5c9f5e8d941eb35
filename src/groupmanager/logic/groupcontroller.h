#pragma once
// The withdrawal group manager without its window: the selection lists, the entry row, the
// item list and the group history list, and the routines on group items. The window binds
// its controls to this object and forwards its events; the file import stands on it in
// groupimport.h.

#include "common/logic/codelists.h"
#include "core/changelog.h"
#include "core/codenames.h"
#include "core/paths.h"
#include "core/rowsmodel.h"
#include "core/settings.h"
#include "core/store.h"

#include <QObject>
#include <memory>

namespace belnorfb {

class Store;
class Ui;

// The entry row, in tab order.
struct GroupEntry {
    QString name;
    QString bankCode;
    QString account;
    QString amount;
    QString passbook;
    QString payer;
    QString remark;
};

// The controls the controller asks its window to put the focus on.
enum class GroupEntryFocus { Name, BankCode, Amount };

class GroupManagerController : public QObject {
    Q_OBJECT
public:
    GroupManagerController(Ui& ui, Store* store = nullptr, Paths paths = HomePaths());
    ~GroupManagerController() override;

    Store& store();
    Ui& ui() const { return m_ui; }
    const Paths& paths() const { return m_paths; }

    // ---- selection context
    QString BranchName;
    QString CorvanGubun;
    QStringList CompanyCodes, BankCodes, GroupCodes, TradeCodes, GikwanCodes;
    int DefaultBankIndex = 0;
    QString SelectedGikwanCode; // the kind's institution code, in a hidden field
    bool GroupRowSelected = false;
    QString SelectedCompanyCode() const;
    QString SelectedGroupCode() const;
    QString SelectedTradeCode() const;

    ChoiceList Companies;
    ChoiceList Banks;
    ChoiceList Groups;
    ChoiceList TradeKinds;
    ChoiceList MoneyKinds; // pay kinds, or fund kinds
    QString MoneyKindLabel;

    // ---- entry row and lists
    GroupEntry Entry;
    RowsModel Items;          // the group's items
    int CurrentItem = -1;     // the item row under the cursor
    QList<int> SelectedItems; // rows selected in the item grid
    RowsModel History;        // the groups' history rows
    int CurrentHistory = -1;  // the history row under the cursor

    // ---- events of the window
    void ShowSequence();
    void CompanyChanged(int index);
    void TradeKindChanged(int index);
    void GroupChanged(int index);
    void BankListChanged(int index);
    void MoneyKindChanged(int index);
    // The bank code field left. False when the focus goes back to it.
    bool BankCodeLeft();
    // The account field left: the bank and account check when the account is not empty.
    void AccountLeft();
    void ItemClicked(int row);    // the item list: click, key release, double click
    void HistoryClicked(int row); // the history list: click, key release
    void OnSaveClicked();         // "저장": the institution-code test, then SaveGroupItem
    void OnAddClicked();          // "추가"
    bool ConfirmExit();

    // ---- routines
    void LoadCompanyList();
    void LoadBankList();
    void LoadTradeList();
    void LoadGroupList();
    void SelectTradeKind(int index);
    bool CheckGikwanCodeLength();
    void ShowCompanyItems(const QString& companyCode);
    void ShowGroupItems();
    void ClearEntryFields();
    void LoadItemIntoFields();
    bool CheckBankAndAccount();
    bool FindGroupItem();
    bool SaveGroupItem();
    void UpdateGroupItem();
    void DeleteGroupData();
    void ShowGroupHistory();
    void RecountGroupHistory();
    void OpenHistoryGroup();
    // The code stored for the chosen pay or fund kind.
    QString MoneyCode() const;

    // ---- what the group import uses
    // The item table, houtgdetail.
    static QString ItemTable();
    // Brings the group's history row in line with its items; no list is refreshed.
    void RecountHistoryRow(const QString& groupCode, const QString& companyCode);
    // A change line of an item (name and account) of a group, or of the whole group.
    ChangeLine ItemChange(const QString& action, const QString& groupCode, const QString& companyCode,
                          const QString& name, const QString& account) const;
    // The import's mark taken from every item of the group that holds it.
    void ClearImportMarks(const QString& groupCode, const QString& companyCode);
    // ShowGroupHistory without its company-list test.
    void ListGroupHistory();
    void NotifyChanged() { Changed(); }

Q_SIGNALS:
    // The lists, the entry row or the grids changed: show them.
    void ScreenChanged();
    void FocusRequested(belnorfb::GroupEntryFocus control);
    void CloseRequested();

private:
    void OpenItems(const QString& sql, const Params& params);
    void CloseItems();
    void ReadLookups();
    bool ReadAmount(double* amount);
    void DeleteWholeGroup();
    void DeleteSelectedItems();
    // The four values of the group key, in the order the statements name them.
    Params GroupKey(const QString& groupCode, const QString& companyCode) const;
    // A value as the item table holds it, for comparing with stored rows.
    QVariant Stored(const QString& field, const QVariant& value);
    void Changed() { Q_EMIT ScreenChanged(); }

    Ui& m_ui;
    StoreRef m_store;
    Paths m_paths;
    CodeNames m_names;   // read by ReadLookups
    QString m_tradeName; // Trade_name of the selected transfer kind, for the history rows
    bool m_tradeNameFound = false;
};

} // namespace belnorfb
