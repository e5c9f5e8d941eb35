#include "core/sheetlines.h"

#include "core/codec.h"

#include <QDir>
#include <QFileInfo>

namespace belnorfb {

namespace {

// A cell's text in the checked line: the layout's delimiter and line ends inside a cell would
// move the fields after it, so they become blanks.
QString CellField(const SheetCell& cell, QChar delimiter) {
    QString text = cell.text;
    for (QChar& c : text)
        if (c == delimiter || c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    return text;
}

// A number as the text line would hold it: a number cell, or a text of digits (with thousands
// separators or blanks around them).
bool ReadsAsNumber(const SheetCell& cell) {
    if (cell.kind == CellKind::Number)
        return true;
    if (cell.kind != CellKind::Text)
        return false;
    QString digits = cell.text.trimmed();
    digits.remove(u',');
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

const SheetCell* CellAt(const SheetRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? &row.cells[column] : nullptr;
}

} // namespace

QByteArray DateCellTag() {
    return cp949::Encode(QStringLiteral(",(날짜 셀)"));
}

QString HeaderRowsNote(int headerRows) {
    return headerRows > 0 ? QStringLiteral("(머리행 %1행 제외)").arg(headerRows) : QString();
}

QString FixedLayoutForSheet(const QString& layoutNumber, const QString& file) {
    return QStringLiteral("읽을 방식 ") + layoutNumber + QStringLiteral("은(는) 고정길이 방식이라 스프레드시트 ") +
           QFileInfo(file).fileName() +
           QStringLiteral("을(를) 읽을 수 없습니다. 읽을 방식 설정에서 구분자를 Tab 또는 콤마로 바꾸고 각 항목의 "
                          "열 번호를 지정하시기 바랍니다.");
}

SheetLines SheetToLines(const Sheet& sheet, const ImportLayout& layout) {
    SheetLines out;
    const QChar delimiter = QChar(char16_t(layout.Delimiter()));
    const int amountColumn = layout.amount.start;
    qsizetype first = 0;
    while (first < sheet.rows.size()) {
        const SheetCell* amount = CellAt(sheet.rows[first], amountColumn);
        if (amount && ReadsAsNumber(*amount))
            break;
        ++first;
    }
    if (first == sheet.rows.size())
        first = 0;
    out.headerRows = int(first);
    const int fields[] = {layout.name.start, layout.amount.start, layout.bank.start, layout.account.start,
                          layout.payer.IsUnset() ? -1 : layout.payer.start};
    for (qsizetype r = first; r < sheet.rows.size(); ++r) {
        const SheetRow& row = sheet.rows[r];
        QStringList checked, shown;
        for (const SheetCell& cell : row.cells) {
            checked << CellField(cell, delimiter);
            shown << CellField(cell, u'\t');
        }
        SheetLine line;
        line.row = row.number;
        // Characters the code page cannot hold are marked as a converted text file's are, and
        // refused by the same check.
        line.line = ToCp949(checked.join(delimiter).toUtf8(), TextEncoding::Utf8);
        line.shown = ToCp949((QString::number(row.number) + QStringLiteral("행\t") + shown.join(u'\t')).toUtf8(),
                             TextEncoding::Utf8);
        for (int column : fields)
            if (const SheetCell* cell = CellAt(row, column); cell && cell->kind == CellKind::Date)
                line.date = true;
        out.bytes += line.line.size();
        out.lines.append(std::move(line));
    }
    return out;
}

} // namespace belnorfb
