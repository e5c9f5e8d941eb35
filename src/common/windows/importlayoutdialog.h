#pragma once
// ImportLayoutDialog: the import layout editor's window over a LayoutEditor. The clerk marks each
// field by selecting it in the sample's first line; the grid shows its byte positions. A
// spreadsheet shows its first rows as columns instead, and a click on a cell marks its column.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTextEdit;
class QButtonGroup;
class QTableWidget;

namespace belnorfb {

class LayoutEditor;
class Ui;

class ImportLayoutDialog : public QDialog {
    Q_OBJECT
public:
    ImportLayoutDialog(Ui& ui, LayoutEditor& editor, const QString& caption, QWidget* parent = nullptr);

    // Shows the editor's state in the controls.
    void ShowState();

    QTextEdit* sample() const { return m_sample; }
    QTableWidget* grid() const { return m_grid; }
    // A spreadsheet's first rows, shown instead of the text sample.
    QTableWidget* sheet() const { return m_sheet; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void ShowSheetRows();

    Ui& m_ui;
    LayoutEditor& m_editor;
    QTextEdit* m_sample;
    QTableWidget* m_grid;
    QTableWidget* m_sheet;
    QComboBox* m_number;
    QLineEdit* m_description;
    QButtonGroup* m_modes;
    bool m_showing = false;
};

} // namespace belnorfb
