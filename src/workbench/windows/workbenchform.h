#pragma once
// The workbench window, shared by the deposit (DepositForm) and withdrawal (WithdrawalForm) main
// windows: the controls, bound to a Workbench. The handlers stay thin; the controller and
// its capabilities do the work.

#include "common/windows/mainform.h"
#include "workbench/logic/windows.h"
#include "workbench/logic/workbench.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace belnorfb {

class Clock;
class Store;

class WorkbenchForm : public MainForm, public WorkbenchWindows {
    Q_OBJECT
public:
    WorkbenchForm(const Profile& profile, Ui& ui, Clock& clock, Store* store = nullptr, QWidget* parent = nullptr);
    ~WorkbenchForm() override;

    void ShowSequence() override;
    Workbench& workbench() { return *m_bench; }
    WorkbenchController& controller() { return m_bench->controller; }

    void ShowTransmissionSummary(const QString& caption, const QList<CompanySum>& rows) override;
    void ShowErrorText(const QString& errorFilePath) override;
    void ShowErrorLines(const QString& errorFilePath, const QByteArray& lines) override;
    void RunLayoutEditor(const QString& file) override;
    void RunPayKindDialog() override;
    void ShowErrorData() override;
    void ShowGroups() override;
    void ShowRuns() override;
    void ShowChanges(const QString& caption, const QList<QStringList>& rows) override;

    // The toolbar's buttons.
    void OnTransmitClicked();     // 전송자료 생성
    void OnOpenFileClicked();     // 파일열기
    void OnOpenGroupsClicked();   // 그룹열기
    void OnErrorInquiryClicked(); // 오류데이타조회
    void OnPrintClicked();        // 인쇄: the guard, then the print selection dialog
    void OnRunsClicked();         // 작업내역: the batch's runs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BindControls();
    // Shows the controller's state in the controls.
    void ShowState();
    void ShowRequestSelection();
    bool KeyPressed(QWidget* focus, int key);

    std::unique_ptr<Workbench> m_bench;
    WorkbenchController* m_controller; // m_bench->controller
    QComboBox* m_kinds = nullptr;
    QComboBox* m_companies = nullptr;
    QComboBox* m_banks = nullptr;
    QComboBox* m_moneyKinds = nullptr;
    QComboBox* m_sortOrders = nullptr;
    QComboBox* m_resultKinds = nullptr;
    QLabel* m_moneyLabel = nullptr;
    // Object names in the comments: the tests find the controls by them.
    QLineEdit* m_gikwanEdit = nullptr;   // Edit2
    QLineEdit* m_bankCodeEdit = nullptr; // Edit7
    QLineEdit* m_accountEdit = nullptr;  // Edit3
    QLineEdit* m_nameEdit = nullptr;     // Edit6
    QLineEdit* m_passbookEdit = nullptr; // Edit5
    QLineEdit* m_payerEdit = nullptr;    // Edit1
    QLineEdit* m_amountEdit = nullptr;   // Edit4
    QDateEdit* m_datePicker = nullptr;
    QTableView* m_grid = nullptr;
    class RecordNavigator* m_navigator = nullptr; // DBNavigator1
    QTableWidget* m_sums = nullptr;
    QList<QLabel*> m_totals;
    bool m_showing = false; // ShowState is writing into the controls
};

} // namespace belnorfb
