#pragma once
// The withdrawal group manager without its window: the selection lists, the entry row, the
// item list and the group history list, and the routines on group items. The window binds
// its controls to this object and forwards its events.

#include "core/codenames.h"
#include "core/paths.h"
#include "core/rowsmodel.h"
#include "core/settings.h"
#include "common/logic/codelists.h"

#include <QObject>
#include <memory>

namespace belnorfb {

class Store;
class Ui;
struct ImportLayout;

// The entry row, in tab order.
struct GroupEntry {
    QString name;     // Edit6
    QString bankCode; // Edit2
    QString account;  // Edit3
    QString amount;   // Edit4
    QString passbook; // Edit5
    QString payer;    // Edit7
    QString remark;   // Edit1
};

// The child windows the group import opens, supplied by the window.
class GroupManagerWindows {
public:
    virtual ~GroupManagerWindows() = default;
    // The layout editor over the picked file; it leaves the chosen layout number behind.
    virtual void RunLayoutEditor(const QString& file) = 0;
    // The error file an import has just written, shown until the clerk closes it.
    virtual void ShowErrorText(const QString& errorFilePath) = 0;
    // The group print dialog.
    virtual void RunPrintDialog() {}
};

class GroupManagerController : public QObject {
    Q_OBJECT
public:
    GroupManagerController(Ui& ui, Store* store = nullptr, Paths paths = HomePaths());
    ~GroupManagerController() override;

    Store& store();
    Ui& ui() const { return m_ui; }
    const Paths& paths() const { return m_paths; }
    void SetWindows(GroupManagerWindows* windows) { m_windows = windows; }

    // ---- selection context
    QString BranchName;
    QString CorvanGubun;
    QStringList CompanyCodes, BankCodes, GroupCodes, TradeCodes, GikwanCodes;
    int DefaultBankIndex = 0;
    QString SelectedGikwanCode; // the hidden Edit8
    bool GroupRowSelected = false;
    QString SelectedCompanyCode() const;
    QString SelectedGroupCode() const;
    QString SelectedTradeCode() const;

    ChoiceList Companies;  // ComboBox1
    ChoiceList Banks;      // ComboBox2
    ChoiceList Groups;     // ComboBox3
    ChoiceList TradeKinds; // TradeCombobox
    ChoiceList MoneyKinds; // ComboBox4
    QString MoneyKindLabel;

    // ---- entry row and lists
    GroupEntry Entry;
    RowsModel Items;          // DBGrid1
    int CurrentItem = -1;     // the item row under the cursor
    QList<int> SelectedItems; // rows selected in the item grid
    RowsModel History;        // DBGrid2
    int CurrentHistory = -1;  // the history row under the cursor

    // ---- events of the window
    void ShowSequence();
    void CompanyChanged(int index);   // ComboBox1Change
    void TradeKindChanged(int index); // TradeComboboxChange
    void GroupChanged(int index);     // ComboBox3Change
    void BankListChanged(int index);  // ComboBox2Change
    void MoneyKindChanged(int index); // ComboBox4Change
    // Edit2 left. False when the focus goes back to Edit2.
    bool BankCodeLeft();
    // Edit3 left: the bank and account check when the account is not empty.
    void AccountLeft();
    void ItemClicked(int row);    // DBGrid1 click, key release, double click
    void HistoryClicked(int row); // DBGrid2 click, key release
    void SaveButton();            // BitBtn2: the institution-code test, then SaveGroupItem
    void AddButton();             // BitBtn4 "추가"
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

    // ---- group file import
    QString SelectedLayout; // layout number "01".."15", from the layout editor
    QString ErrorFilePath;  // <home>/data/이체오류자료-.txt, the same for every run
    int ConvertedCount = 0;
    int ErrorCount = 0;
    bool FindLayout(ImportLayout* layout);
    // Reads the file into the selected group with the layout in use. False when the run was
    // refused (no layout, nothing to read) or ended by a failure.
    bool ConvertGroupFile(const QString& path);
    // BitBtn6 "파일열기": the guards, the open dialog, the layout editor, the layout, the
    // question, the run.
    bool BitBtn6Click();
    // "인쇄": the institution-code test, then the print dialog.
    bool BitBtn10Click();

Q_SIGNALS:
    // The lists, the entry row or the grids changed: show them.
    void ScreenChanged();
    void FocusRequested(const QString& controlName);
    void CloseRequested();

private:
    void OpenItems(const QString& sql, const Params& params);
    void CloseItems();
    void ReadLookups();
    bool ReadAmount(double* amount);
    void DeleteWholeGroup();
    void DeleteSelectedItems();
    // Brings the group's history row in line with its items; no list is refreshed.
    void RecountHistoryRow(const QString& groupCode, const QString& companyCode);
    // The four values of the group key, in the order the statements name them.
    Params GroupKey(const QString& groupCode, const QString& companyCode) const;
    // A value as the item table holds it, for comparing with stored rows.
    QVariant Stored(const QString& field, const QVariant& value);
    // ShowGroupHistory without its company-list test.
    void ListGroupHistory();
    void Changed() { Q_EMIT ScreenChanged(); }

    Ui& m_ui;
    Store* m_store;
    std::unique_ptr<Store> m_ownStore;
    Paths m_paths;
    GroupManagerWindows* m_windows = nullptr;
    CodeNames m_names;   // read by ReadLookups
    QString m_tradeName; // Trade_name of the selected transfer kind, for the history rows
    bool m_tradeNameFound = false;
};

// Messages of the group manager, as the clerk sees them.
namespace msg {
inline const QString kNoGroups = QStringLiteral("그룹코드를 먼저 등록해 주십시요.");
inline const QString kGroupExit = QStringLiteral("종료 하시겠습니까?");
inline const QString kCompanyMissing = QStringLiteral("조회할 업체자료가 없습니다.");
inline const QString kRegisterGroupFirst = QStringLiteral("그룹을 먼저 등록해 주십시요.");
inline const QString kChooseBankFirst = QStringLiteral("은행코드를 먼저 선택해 주십시요.");
inline const QString kEnterDataFirst = QStringLiteral("자료를 먼저 등록해 주십시요.");
inline const QString kGroupLimit = QStringLiteral("출금한도는 1000만원 입니다.");
inline const QString kSaveQuestion = QStringLiteral("저장하시겠습니까?");
inline const QString kSaved = QStringLiteral("저장 되었습니다.");
inline const QString kChangeQuestion = QStringLiteral("이미 등록된 자료 입니다. 변경하시겠습니까?");
inline const QString kChanged = QStringLiteral("변경되었습니다.");
inline const QString kNoGroupToDelete = QStringLiteral("삭제할 그룹자료가 없습니다.");
inline const QString kGroupDeleted = QStringLiteral("그룹전체자료가 삭제 되었습니다.");
inline const QString kDeleteItemsQuestion = QStringLiteral("선택된 자료를 삭제 하시겠습니까?");
inline const QString kItemsDeleted = QStringLiteral("삭제 되었습니다.");
inline const QString kRegisterCompanyForImport = QStringLiteral("업체를 먼저 등록 해주시기 바랍니다.");
// "선택된 그룹자료(" + group name + ")를 삭제 하시겠습니까?"
QString DeleteGroupQuestion(const QString& groupName);
// "선택한 그룹파일(" + file + ")을 DB로 변경하시겠습니까? "
QString GroupFileQuestion(const QString& file);
} // namespace msg

} // namespace belnorfb
