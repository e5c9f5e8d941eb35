#pragma once
// Client files that are spreadsheets (.xlsx, .ods, .xls): recognised by their bytes, never by
// their name, and the first sheet read as rows of cells the way the clerk sees them on
// screen. The readers are Debian's liborcus and FreeXL; nothing of theirs shows here.

#include <QByteArray>
#include <QList>
#include <QString>

namespace belnorfb {

enum class SheetFormat { None, Xlsx, Ods, Xls };

// The format the bytes of a whole file hold: a zip of a workbook (xlsx) or of an OpenDocument
// spreadsheet (ods), or a compound document (xls). None for anything else, a text file too.
SheetFormat DetectSheetFormat(const QByteArray& bytes);

// True when the first bytes carry a zip or compound-document signature: the file is to be
// read as a spreadsheet (and refused when it is no spreadsheet the readers know).
bool HasSheetSignature(const QByteArray& head);

enum class CellKind { Empty, Number, Text, Date };

struct SheetCell {
    CellKind kind = CellKind::Empty;
    // A number as its digits (no exponent, no ".0", no separators); a text as written; a date
    // as yyyy-mm-dd (hh:mm:ss when it has a time).
    QString text;
    bool formula = false; // the value is a formula's cached result
};

struct SheetRow {
    int number = 0;         // 1-based, as the sheet numbers its rows
    QList<SheetCell> cells; // from column A up to the last cell that is not empty
};

struct Sheet {
    SheetFormat format = SheetFormat::None;
    QList<SheetRow> rows; // rows with at least one cell that is not empty, in order
};

// Reads the first sheet of a spreadsheet file's bytes. False with `error` (the clerk's words)
// when the bytes are no spreadsheet the readers know, or it cannot be read.
bool ReadFirstSheet(const QByteArray& bytes, Sheet* sheet, QString* error);

// A cell's value as text, the way a number cell shows its digits.
QString NumberText(double value);

} // namespace belnorfb
