#pragma once
// ImportLayoutDialog: the import layout editor's window over a LayoutEditor. The clerk marks each
// field by selecting it in the sample's first line; the grid shows its byte positions.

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    Ui& m_ui;
    LayoutEditor& m_editor;
    QTextEdit* m_sample;
    QTableWidget* m_grid;
    QComboBox* m_number;
    QLineEdit* m_description;
    QButtonGroup* m_modes;
    bool m_showing = false;
};

} // namespace belnorfb
