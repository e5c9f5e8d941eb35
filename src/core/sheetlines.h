#pragma once
// The rows of a client's spreadsheet as the lines of a delimited text file: each row a line,
// each cell a field in the column order of the company's delimited layout, so that a row goes
// through exactly the checks, tags, limits and duplicate rule a text line goes through.

#include "core/spreadsheet.h"
#include "core/textconvert.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace belnorfb {

struct SheetLine {
    int row = 0;       // the sheet's row number
    QByteArray line;   // the cells joined by the layout's delimiter, in code page 949
    QByteArray shown;  // the error file's form: the row number and the cells joined by tabs
    bool date = false; // a field of the layout reads a date cell: the line is an error
};

struct SheetLines {
    QList<SheetLine> lines;
    int headerRows = 0; // rows before the first whose amount reads as a number, left out
    qint64 bytes = 0;   // of all lines, for the progress bar
};

// The sheet's rows for `layout` (a delimited one). Empty rows are not among the sheet's rows;
// header rows are counted and left out. With no row whose amount reads as a number, every row
// is a line (and each is refused for its amount).
SheetLines SheetToLines(const Sheet& sheet, const ImportLayout& layout);

// The tag of a line whose field reads a date cell.
QByteArray DateCellTag();

// "(머리행 N행 제외)", told with the run's counts; empty for none.
QString HeaderRowsNote(int headerRows);

// Why a fixed-width layout cannot read a spreadsheet, and what to change.
QString FixedLayoutForSheet(const QString& layoutNumber, const QString& file);

} // namespace belnorfb
