#pragma once
// ErrorTextDialog: shows the error file an import run has just written, read-only, with the number
// of each line beside it. Esc closes.

#include <QDialog>

class QPlainTextEdit;
class QLabel;

namespace belnorfb {

class ErrorTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit ErrorTextDialog(const QString& errorFilePath, QWidget* parent = nullptr);

    // Loads the whole file (code page 949) into the text box and sets the caption.
    // Throws std::runtime_error when the file cannot be read.
    void Load();
    // Shows the given lines (code page 949) as the file's and sets the caption.
    void Show(const QByteArray& lines);

    QPlainTextEdit* textBox() const { return m_text; }
    QLabel* hintLabel() const { return m_panel; }
    // The numbers beside the lines: they are painted there, never put into the text.
    QWidget* LineNumbers() const { return m_numbers; }

private:
    QString m_path;
    QPlainTextEdit* m_text;
    QWidget* m_numbers;
    QLabel* m_panel;
};

} // namespace belnorfb
