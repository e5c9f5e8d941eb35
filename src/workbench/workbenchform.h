/*
 * Declares the workbench window: a MainForm that owns its WorkbenchController through a unique_ptr
 * and keeps plain pointers to the controls that ShowLists fills and the handlers read. The
 * pointers stay null until BuildControls runs in the constructor, and the widgets belong to their
 * Qt parents. m_loading marks ShowLists' own writes so the combo handlers skip them.
 */
#pragma once
// The workbench window, shared by the deposit (Tsendfrm) and withdrawal (TOutfrm) main
// windows: the controls, bound to a WorkbenchController.

#include "common/mainform.h"
#include "workbench/controller.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace belnorfb {

class Clock;
class RowsModel;
class Store;

class WorkbenchForm : public MainForm {
    Q_OBJECT
public:
    WorkbenchForm(const Profile& profile, Ui& ui, Clock& clock, Store* store = nullptr, QWidget* parent = nullptr);
    ~WorkbenchForm() override;

    void ShowSequence() override;
    WorkbenchController& controller() { return *m_controller; }

private:
    void BuildControls();
    void ShowLists();

    std::unique_ptr<WorkbenchController> m_controller;
    QComboBox* m_tradeCombo = nullptr;
    QComboBox* m_companyCombo = nullptr;
    QComboBox* m_bankCombo = nullptr;
    QComboBox* m_moneyCombo = nullptr;
    QLabel* m_moneyLabel = nullptr;
    QLineEdit* m_gikwanEdit = nullptr;
    QLineEdit* m_bankCodeEdit = nullptr;
    QLineEdit* m_passbookEdit = nullptr;
    QDateEdit* m_datePicker = nullptr;
    QTableView* m_grid = nullptr;
    RowsModel* m_rows = nullptr;
    QTableWidget* m_sums = nullptr;
    bool m_loading = false;
};

} // namespace belnorfb
