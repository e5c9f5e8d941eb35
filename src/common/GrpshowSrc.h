#pragma once
// TGrpshowfrm: every saved group of the workbench's side; a double click adds the group's
// items to the batch on screen.

#include <QDialog>

class QTableView;

namespace belnorfb {

class Ui;
class WorkbenchController;

class TGrpshowfrm : public QDialog {
    Q_OBJECT
public:
    TGrpshowfrm(Ui& ui, WorkbenchController& controller, QWidget* parent = nullptr);

    QTableView* DBGrid2() const { return m_grid; }
    // DBGrid2DblClick on the row under the cursor.
    void ApplyCurrent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MoveTo(int row);

    Ui& m_ui;
    WorkbenchController& m_controller;
    QTableView* m_grid;
    bool m_loaded = false;
};

} // namespace belnorfb
