#pragma once
// TPrtmainfrm: the print selection dialog of the deposit and withdrawal workbenches: date,
// company, order and result; "출력" shows the report's preview and the dialog stays open.

#include <QDialog>

class QComboBox;
class QDateEdit;

namespace belnorfb {

class PrintSelection;
class Ui;

class TPrtmainfrm : public QDialog {
    Q_OBJECT
public:
    // `selection` has been opened (PrintSelection::Open) and outlives the dialog.
    TPrtmainfrm(Ui& ui, PrintSelection& selection, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1() const { return m_date; }
    QComboBox* ComboBox1() const { return m_companies; }
    QComboBox* ComboBox2() const { return m_orders; }
    QComboBox* ResultCombobox() const { return m_results; }
    // "출력".
    void Print();

private:
    Ui& m_ui;
    PrintSelection& m_selection;
    QDateEdit* m_date;
    QComboBox* m_companies;
    QComboBox* m_orders;
    QComboBox* m_results;
};

} // namespace belnorfb
