#pragma once
// The import layout editor without its window: the sample file as shown, the six field rows,
// the delimiter mode and the layout number, and the routines behind the window's events.
// Positions are 1-based byte positions in code page 949, worked out from the selection in
// characters, so a field after Korean text is cut where the clerk marked it.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace belnorfb {

class Store;
class Ui;

class LayoutEditor {
public:
    struct Row {
        QString start, end, size, text; // grid columns 1 to 4
    };
    static constexpr int kRows = 6; // 사번, 이름, 금액, 은행코드, 계좌번호, 납부자번호

    LayoutEditor(Ui& ui, Store& store, QString companyCode, QString companyName, QString osSetting);

    // Shows the sample (code page 949 bytes): first line padded to 80, mode 1 when it holds a
    // tab (after the warning), then the layout "01" is loaded. A spreadsheet (known by its
    // bytes) shows its first rows as a grid instead (SheetRows), and a layout for it is delimited.
    void Open(const QByteArray& sample);
    // A click on a cell of a spreadsheet's grid: the current field is that column.
    bool MarkCell(int row, int column);
    // The selection changed (positions in characters of ShownText).
    void Track(int selectionStart, int selectionLength);
    // A mouse press in the sample: marks the current row from the selection. With OS "1" the
    // selection given here is taken; otherwise the one Track recorded last.
    bool Mark(int selectionStart, int selectionLength);
    void ChangeLayoutNumber(const QString& number);
    void Load();
    bool Save();
    void Apply();
    void Ok();
    // Closing by any way: asks to save a changed layout.
    void Close();

    QString ShownText;
    int Mode = 0; // 0 fixed, 1 tab, 2 comma
    QString SelectedLayout = QStringLiteral("01");
    QString Description;
    // How the sample was read when not in code page 949, e.g. "(UTF-8 파일로 읽었습니다)".
    QString ReadAs;
    std::array<Row, kRows + 1> Grid; // rows 1..6 used
    // A spreadsheet's first rows, their cells as shown; empty for a text file.
    QList<QStringList> SheetRows;
    QList<int> SheetRowNumbers; // the sheet's own number of each of those rows
    static constexpr int kSheetRowsShown = 30;
    int CurrentRow = 1;
    bool LayoutChanged = false;

private:
    struct Selection {
        int line = 0;                     // 1-based; 0 before anything was tracked
        int start = 0, end = 0, size = 0; // bytes of the first line
        int charStart = 0;                // characters of the shown text
        QString text;
    };
    Selection Measure(int selectionStart, int selectionLength) const;
    void OpenSheet(const QByteArray& sample);
    QString FirstLine() const;
    QString Preview(int from, int size) const;
    void UpdateChanged();

    Ui& m_ui;
    Store& m_store;
    QString m_companyCode, m_companyName, m_os;
    Selection m_selection;
    QString m_loadedContent, m_loadedNumber; // of the loaded layout; empty when none
};

} // namespace belnorfb
