#pragma once
// The workbench window, shared by the deposit (Tsendfrm) and withdrawal (TOutfrm) main
// windows: the controls, bound to a WorkbenchController.

#include "common/mainform.h"
#include "workbench/controller.h"

#include <QMap>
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

    // Controls by their names (BitBtn7, ComboBox1, Edit3, ...), for the tests.
    QWidget* Control(const QString& name) const { return m_controls.value(name); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void ShowLists();
    template <typename T> T* Named(T* widget, const QString& name);

    std::unique_ptr<WorkbenchController> m_controller;
    QMap<QString, QWidget*> m_controls;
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
