#pragma once
// Reads a written .xlsx back as a spreadsheet program would, through liborcus: the first
// sheet's cells with their kind, the rows frozen at the top, and the fonts and number
// formats the cells' formats use.

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace belnorfb::testing {

struct XlsxCell {
    enum class Kind { Empty, Number, Text, Other };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
};

class XlsxBook {
public:
    // Reads `path`; Error() says why when it cannot.
    explicit XlsxBook(const QString& path);
    ~XlsxBook();
    QString Error() const { return m_error; }
    QString SheetName() const { return m_sheet; }
    int Rows() const;    // rows down to the last one used
    int Columns() const; // columns across to the last one used
    XlsxCell Cell(int row, int column) const;
    // A row's cells across to the last column: a text as it is, a number as "#" and its
    // value (so "#1500000" is a number, "1500000" a text), an empty cell as "".
    QStringList Row(int row) const;
    int FrozenRows() const { return m_frozenRows; }
    bool HasBoldCellFormat() const { return m_boldFormat; }
    QStringList NumberFormats() const { return m_numberFormats; } // the codes the cell formats use

private:
    QString m_error, m_sheet;
    QMap<QPair<int, int>, XlsxCell> m_cells;
    int m_frozenRows = 0;
    bool m_boldFormat = false;
    QStringList m_numberFormats;
};

} // namespace belnorfb::testing
