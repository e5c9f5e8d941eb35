/*
 * Declares the withdrawal group window that owns its controller and mirrors the controller's lists
 * into combo boxes. The widget pointers are filled by BuildControls and owned through Qt's parent
 * tree, while the controller belongs to the window itself.
 */
#pragma once
// Toutgrpfrm: the withdrawal group manager, main window of gruvel.

#include "common/mainform.h"
#include "groupmanager/groupcontroller.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace belnorfb {

class RowsModel;
class Store;

class Toutgrpfrm : public MainForm {
    Q_OBJECT
public:
    explicit Toutgrpfrm(Ui& ui, Store* store = nullptr, QWidget* parent = nullptr);
    ~Toutgrpfrm() override;

    void ShowSequence() override;
    // Returns the owned controller by reference. The reference is valid only while the window
    // exists.
    GroupManagerController& controller() { return *m_controller; }

private:
    void BuildControls();
    void ShowLists();

    std::unique_ptr<GroupManagerController> m_controller;
    QComboBox* m_tradeCombo = nullptr;
    QComboBox* m_companyCombo = nullptr;
    QComboBox* m_groupCombo = nullptr;
    QComboBox* m_bankCombo = nullptr;
    QComboBox* m_moneyCombo = nullptr;
    QLabel* m_moneyLabel = nullptr;
    QLineEdit* m_bankCodeEdit = nullptr;
    QLineEdit* m_gikwanEdit = nullptr;
    RowsModel* m_items = nullptr;
    RowsModel* m_history = nullptr;
};

} // namespace belnorfb
