/*
 * Loads an .xlsx through liborcus and keeps what tests check: the first sheet's name and frozen
 * rows, whether any cell format uses a bold font, the number format codes cell formats refer to,
 * and the first sheet's cells keyed by row and column. The cells come from parsing the text of the
 * library's check dump. An exception from loading lands in Error(), and the accessors then see
 * whatever was read before it.
 */
#include "support/xlsx_book.h"

#include <QFile>
#include <exception>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/spreadsheet/view.hpp>
#include <sstream>

namespace belnorfb::testing {

namespace ss = orcus::spreadsheet;

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

XlsxBook::XlsxBook(const QString& path) {
    try {
        // The largest sheet the file format allows, 1048576 rows by 16384 columns.
        ss::document doc{ss::range_size_t{1048576, 16384}};
        ss::view view{doc};
        ss::import_factory factory(doc, view);
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(QFile::encodeName(path).toStdString());
        if (doc.get_sheet_count() == 0) {
            m_error = QStringLiteral("no sheet");
            return;
        }
        m_sheet = FromUtf8(doc.get_sheet_name(0));
        if (const ss::sheet_view* sheet = view.get_sheet_view(0))
            m_frozenRows = int(sheet->get_frozen_pane().visible_rows);
        // A cell format names its number format by the file's number for it: one the file
        // format has built in has no code in the file.
        const ss::styles& styles = doc.get_styles();
        // Seeded with built-in formats 1, 3 and 49, which a file may use without defining; formats
        // the file defines are inserted afterwards and replace them.
        QMap<size_t, QString> codes{{1, QStringLiteral("0")}, {3, QStringLiteral("#,##0")}, {49, QStringLiteral("@")}};
        for (size_t i = 0; i < styles.get_number_format_count(); ++i)
            if (const ss::number_format_t* number = styles.get_number_format(i))
                codes.insert(number->identifier, FromUtf8(number->format_string));
        for (size_t i = 0; i < styles.get_cell_formats_count(); ++i) {
            const ss::cell_format_t* format = styles.get_cell_format(i);
            if (const ss::font_t* font = styles.get_font(format->font); font && font->bold)
                m_boldFormat = true;
            // Format 0 (General) is not listed; a number with no known code is listed as the
            // number itself.
            if (format->number_format != 0)
                m_numberFormats << codes.value(format->number_format, QString::number(format->number_format));
        }
        // The cells as the library's check dump lists them, one a line: sheet/row/column:kind:value,
        // a text in double quotes with \" and \\ escaped (a line break inside it as it is).
        std::ostringstream dump;
        doc.dump_check(dump);
        const QString all = QString::fromStdString(dump.str());
        qsizetype at = 0;
        while (at < all.size()) {
            const qsizetype colon = all.indexOf(u':', at), kindEnd = all.indexOf(u':', colon + 1);
            if (colon < 0 || kindEnd < 0)
                break;
            const QStringList address = all.mid(at, colon - at).split(u'/');
            // Reading stops at the first line not on the first sheet. All but the last two parts
            // are joined back, because the sheet name itself may hold '/'.
            if (address.size() < 3 || address.mid(0, address.size() - 2).join(u'/') != m_sheet)
                break;
            const QPair<int, int> cell{address[address.size() - 2].toInt(), address.last().toInt()};
            const QString kind = all.mid(colon + 1, kindEnd - colon - 1);
            XlsxCell value;
            at = kindEnd + 1;
            // A backslash is dropped and the character after it kept, so an escaped quote does not
            // end the text.
            if (kind == u"string" && at < all.size() && all[at] == u'"') {
                value.kind = XlsxCell::Kind::Text;
                for (++at; at < all.size() && all[at] != u'"'; ++at) {
                    if (all[at] == u'\\')
                        ++at;
                    if (at < all.size())
                        value.text += all[at];
                }
                // This is -1 when there is no further line, which ends the loop below.
                at = all.indexOf(u'\n', at);
            } else {
                const qsizetype end = all.indexOf(u'\n', at);
                const QString shown = all.mid(at, end < 0 ? -1 : end - at);
                value.kind = kind == u"numeric" ? XlsxCell::Kind::Number : XlsxCell::Kind::Other;
                value.number = shown.toDouble();
                value.text = shown;
                at = end;
            }
            m_cells.insert(cell, value);
            if (at < 0)
                break;
            ++at;
        }
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
}

XlsxBook::~XlsxBook() = default;

int XlsxBook::Rows() const {
    int rows = 0;
    // One past the largest row index holding a cell, or 0 when there are no cells.
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        rows = std::max(rows, it->first + 1);
    return rows;
}

int XlsxBook::Columns() const {
    int columns = 0;
    for (auto it = m_cells.keyBegin(); it != m_cells.keyEnd(); ++it)
        columns = std::max(columns, it->second + 1);
    return columns;
}

XlsxCell XlsxBook::Cell(int row, int column) const {
    return m_cells.value({row, column});
}

QStringList XlsxBook::Row(int row) const {
    QStringList cells;
    // The width is taken over all rows, so every row has the same length, padded with empty texts.
    for (int c = 0; c < Columns(); ++c) {
        const XlsxCell cell = Cell(row, c);
        switch (cell.kind) {
        case XlsxCell::Kind::Number:
            // Up to 15 significant digits, so 1500000 gives "#1500000" rather than an exponent
            // form.
            cells << u'#' + QString::number(cell.number, 'g', 15);
            break;
        case XlsxCell::Kind::Text:
            cells << cell.text;
            break;
        case XlsxCell::Kind::Empty:
            cells << QString();
            break;
        case XlsxCell::Kind::Other:
            cells << QStringLiteral("?") + cell.text;
        }
    }
    return cells;
}

} // namespace belnorfb::testing
