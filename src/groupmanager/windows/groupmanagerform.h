#pragma once
// GroupManagerForm: the withdrawal group manager, main window of gruvel.

#include "common/windows/mainform.h"
#include "groupmanager/logic/groupimport.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace belnorfb {

class RowsModel;
class Store;

class GroupManagerForm : public MainForm, public GroupManagerWindows {
    Q_OBJECT
public:
    explicit GroupManagerForm(Ui& ui, Store* store = nullptr, QWidget* parent = nullptr);
    ~GroupManagerForm() override;

    void ShowSequence() override;
    GroupManager& manager() { return *m_manager; }
    GroupManagerController& controller() { return m_manager->controller; }

    void RunLayoutEditor(const QString& file) override;
    void ShowErrorText(const QString& errorFilePath) override;
    void ShowErrorLines(const QString& errorFilePath, const QByteArray& lines) override;

    void OnOpenFileClicked(); // 파일열기
    void OnPrintClicked();    // 인쇄: the institution-code test, then the print dialog

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BindControls();
    // Shows the controller's state in the controls.
    void ShowState();
    void ShowItemSelection();
    bool KeyPressed(QWidget* focus, int key);

    std::unique_ptr<GroupManager> m_manager;
    GroupManagerController* m_controller; // m_manager->controller
    QComboBox* m_kinds = nullptr;
    QComboBox* m_companies = nullptr;
    QComboBox* m_groups = nullptr;
    QComboBox* m_banks = nullptr;
    QComboBox* m_moneyKinds = nullptr;
    QLabel* m_moneyLabel = nullptr;
    // Object names in the comments: the tests find the controls by them.
    QLineEdit* m_gikwanEdit = nullptr;                   // Edit8
    QLineEdit* m_nameEdit = nullptr;                     // Edit6
    QLineEdit* m_bankCodeEdit = nullptr;                 // Edit2
    QLineEdit* m_accountEdit = nullptr;                  // Edit3
    QLineEdit* m_amountEdit = nullptr;                   // Edit4
    QLineEdit* m_passbookEdit = nullptr;                 // Edit5
    QLineEdit* m_payerEdit = nullptr;                    // Edit7
    QLineEdit* m_remarkEdit = nullptr;                   // Edit1
    QTableView* m_itemGrid = nullptr;                    // DBGrid1
    QTableView* m_historyGrid = nullptr;                 // DBGrid2
    class RecordNavigator* m_itemNavigator = nullptr;    // DBNavigator1
    class RecordNavigator* m_historyNavigator = nullptr; // DBNavigator2
    bool m_showing = false;                              // ShowState is writing into the controls
};

} // namespace belnorfb
