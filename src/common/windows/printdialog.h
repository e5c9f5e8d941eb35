#pragma once
// PrintDialog: the print selection dialog: date, company, order and result in the deposit and
// withdrawal workbenches; company, group and order in the group manager. "출력" shows the
// report's preview and "엑셀로 저장" saves its lines as a spreadsheet; the dialog stays open.

#include <QDialog>

class QComboBox;
class QDateEdit;

namespace belnorfb {

class PrintChoices;
class Ui;

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // `selection` has been opened and outlives the dialog.
    PrintDialog(Ui& ui, PrintChoices& selection, QWidget* parent = nullptr);

    QDateEdit* date() const { return m_date; }
    QComboBox* companies() const { return m_companies; }
    QComboBox* orders() const { return m_orders; }
    QComboBox* groups() const { return m_groups; }
    QComboBox* results() const { return m_results; }
    // "출력".
    void Print();
    // "엑셀로 저장".
    void SaveSheet();

private:
    Ui& m_ui;
    PrintChoices& m_selection;
    QDateEdit* m_date;
    QComboBox* m_companies;
    QComboBox* m_orders;
    QComboBox* m_groups;
    QComboBox* m_results;
};

} // namespace belnorfb
