#pragma once
// TErrDspfrm: the failed requests of the batch on screen, from which the clerk writes the
// error data file of the selected rows or of all of them.

#include <QDialog>

class QLabel;
class QTableView;

namespace belnorfb {

class Ui;
class WorkbenchController;

class TErrDspfrm : public QDialog {
    Q_OBJECT
public:
    TErrDspfrm(Ui& ui, WorkbenchController& controller, QWidget* parent = nullptr);

    QTableView* DBGrid1() const { return m_grid; }
    QLabel* Panel4() const { return m_date; }
    // "파일생성".
    void WriteFile();

private:
    Ui& m_ui;
    WorkbenchController& m_controller;
    QTableView* m_grid;
    QLabel* m_date;
};

} // namespace belnorfb
