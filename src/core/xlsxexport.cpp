/*
 * Writes one Sheet as an .xlsx file through libxlsxwriter. WriteXlsx checks the target, makes a
 * temporary file beside it and lets Fill build the worksheet in a workbook on that name. It then
 * closes the workbook, syncs the file to disk and only then replaces the target with it. Fill
 * keeps only the first library error it meets and goes on writing, so one refused cell does not
 * stop the rest. RequireXlsx is the throwing form.
 */
#include "core/xlsxexport.h"

#include "core/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <xlsxwriter.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace belnorfb {

namespace {

// Columns wide enough for their longest value, a Hangul syllable taking two.
double DisplayWidth(const QString& text) {
    // Each UTF-16 unit at or above U+1100 counts two and any other counts one; for example, "김A"
    // is 3.
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

QByteArray Utf8(const QString& text) {
    return text.toUtf8();
}

// The first failure of the library's calls, in its own words.
struct Failure {
    lxw_error code = LXW_NO_ERROR;
    // Later errors are dropped, so the reason reported is the first one.
    void Note(lxw_error e) {
        if (code == LXW_NO_ERROR)
            code = e;
    }
};

// Fills the open workbook; the first call the library refused, if any.
lxw_error Fill(lxw_workbook* book, const Sheet& sheet) {
    Failure failure;
    lxw_worksheet* ws = workbook_add_worksheet(book, Utf8(sheet.name).constData());
    // The caller still closes the workbook, which frees it.
    if (!ws)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    format_set_bg_color(header, 0xE8E8E8);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@"); // a value typed over it stays text too
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0");
    lxw_format* count = workbook_add_format(book);
    format_set_num_format(count, "0");

    const auto formatOf = [&](SheetColumn::Kind kind) {
        switch (kind) {
        case SheetColumn::Kind::Amount:
            return amount;
        case SheetColumn::Kind::Count:
            return count;
        case SheetColumn::Kind::Text:
            break;
        }
        // Text, and any kind not named above, gets the text format.
        return text;
    };
    const int columns = int(sheet.columns.size());
    QList<double> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        const SheetColumn& column = sheet.columns[c];
        widths[c] = DisplayWidth(column.caption);
        failure.Note(worksheet_write_string(ws, 0, lxw_col_t(c), Utf8(column.caption).constData(), header));
    }
    lxw_row_t row = 1;
    for (const QVariantList& values : sheet.rows) {
        for (int c = 0; c < columns; ++c) {
            // value() gives an invalid QVariant when a row is shorter than the columns; its empty
            // text leaves the cell unwritten.
            const QVariant value = values.value(c);
            const SheetColumn::Kind kind = sheet.columns[c].kind;
            lxw_format* format = formatOf(kind);
            bool number = false;
            // Text columns and QString values are never read as numbers. A number held as text in
            // an Amount column is therefore written as text, with the column's format.
            const double n =
                kind == SheetColumn::Kind::Text || value.typeId() == QMetaType::QString ? 0 : value.toDouble(&number);
            if (number) {
                failure.Note(worksheet_write_number(ws, row, lxw_col_t(c), n, format));
                // The width is the integer part's digits, one third wider for the separators:
                // 1234567 has 7 digits and asks for 9.33.
                widths[c] = std::max(widths[c], DisplayWidth(QString::number(qint64(n))) * 4 / 3);
            } else if (const QString shown = value.toString(); !shown.isEmpty()) {
                failure.Note(worksheet_write_string(ws, row, lxw_col_t(c), Utf8(shown).constData(), format));
                widths[c] = std::max(widths[c], DisplayWidth(shown));
            }
        }
        ++row;
    }
    // Two characters of margin, held to the range 6..60: a caption of width 4 with short values
    // gets 6.
    for (int c = 0; c < columns; ++c)
        failure.Note(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] + 2, 6.0, 60.0),
                                          formatOf(sheet.columns[c].kind)));
    worksheet_freeze_panes(ws, 1, 0);
    if (columns > 0)
        failure.Note(worksheet_autofilter(ws, 0, 0, row - 1, lxw_col_t(columns - 1)));
    return failure.code;
}

} // namespace

bool WriteXlsx(const QString& path, const Sheet& sheet, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (const QString problem = OutputTargetProblem(path); !problem.isEmpty())
        return fail(problem);
    // The library writes the named file as it closes the workbook: a name beside the
    // target, put in place only once the whole file is there.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return fail(WriteFailure(path, temp.errorString()));
    // A file for others to read: the mode of the one it replaces, else readable by all.
    temp.setPermissions(QFileInfo::exists(path)
                            ? QFile::permissions(path)
                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Closed so the library can open it by name; the QTemporaryFile object still removes the file
    // on every early return below.
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book)
        return fail(QStringLiteral("the spreadsheet could not be started"));
    const lxw_error filled = Fill(book, sheet);
    // Cleared so that a stale errno is not taken for a failure of this close.
    errno = 0;
    const lxw_error closed = workbook_close(book); // frees the workbook in every case
    if (filled != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        const int saved = errno;
        QString why = QString::fromUtf8(lxw_strerror(filled != LXW_NO_ERROR ? filled : closed));
        // An operating-system error from closing names the cause better than the library's code.
        if (closed != LXW_NO_ERROR && saved != 0)
            why = WriteFailure(path, QString::fromLocal8Bit(std::strerror(saved)));
        return fail(why);
    }
#ifdef Q_OS_UNIX
    {
        QFile written(temp.fileName());
        // Synced before the replace so the file put in place has its contents on disk.
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            return fail(WriteFailure(path, written.errorString()));
    }
#endif
    QString why;
    if (!ReplaceFile(temp.fileName(), path, &why))
        return fail(WriteFailure(path, why));
    temp.setAutoRemove(false); // its name is the target's now
    return true;
}

void RequireXlsx(const QString& path, const Sheet& sheet) {
    QString why;
    if (!WriteXlsx(path, sheet, &why))
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 why.toStdString());
}

QString msg::SheetSaved(const QString& path) {
    return path + QStringLiteral(" 파일로 저장이 완료되었습니다.");
}

} // namespace belnorfb
