/*
 * Reads the first sheet of an xlsx, ods or xls workbook into rows of typed cells.
 * DetectSheetFormat picks the format from the leading bytes and, for zipped files, orcus's
 * detection. ReadFirstSheet then hands xlsx and ods to orcus through Factory, whose FirstSheet
 * objects collect cells in a map keyed by row and column, or hands xls to FreeXL through a
 * temporary file. Both paths pass cells in row-then-column order to AddCell, which drops empty
 * cells and starts a SheetRow at each new row number. Number cells whose format shows a date
 * become date text only after reading, and any exception from a reader becomes an error message.
 */
#include "core/spreadsheet.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QTemporaryFile>
#include <QTime>

#include <freexl.h>
#include <orcus/exception.hpp>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/string_pool.hpp>

#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace belnorfb {

namespace {

namespace ss = orcus::spreadsheet;

// A file beginning with these bytes is given to orcus to detect xlsx or ods.
const QByteArray kZip("PK\x03\x04", 4);
// A file beginning with these bytes is read as xls through FreeXL.
const QByteArray kCompound("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);

QString Utf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Number formats that show a date or a time: the built-in ones (the East Asian ones among
// them), and any format whose code, outside quoted text, escapes and [..] parts, holds a
// date or time letter.
bool IsDateFormat(std::size_t id, std::string_view code) {
    // Built-in format ids in these ranges count as dates or times whatever code the file gives for
    // them.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    bool quoted = false;
    int bracket = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // A '"' toggles quoted text, so letters inside quotes do not count.
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skipping one character ignores a letter written after an escape, a '_' or a '*': in
            // 0\d the d is literal.
            ++i; // the next character stands for itself
        } else if (c == '[') {
            ++bracket;
        } else if (c == ']') {
            // Letters inside brackets are ignored, and a stray ']' never takes the depth below
            // zero.
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0) {
            // The first year, month, day, hour or second letter outside quotes, escapes and
            // brackets decides: "#,##0" holds none and gives false, while "yyyy/mm/dd" gives true
            // at its first y.
            switch (c) {
            case 'y':
            case 'Y':
            case 'm':
            case 'M':
            case 'd':
            case 'D':
            case 'h':
            case 'H':
            case 's':
            case 'S':
                return code != "General" && code != "general";
            default:
                break;
            }
        }
    }
    return false;
}

// One cell while the sheet is read.
struct RawCell {
    SheetCell cell;
    // The number is kept beside its text so that a number later found to carry a date format can
    // be rewritten by SerialDate.
    double number = 0;
    bool hasNumber = false;
    // hasXf tells a format index of 0 that was set from none at all.
    std::size_t xf = 0;
    bool hasXf = false;
};

using CellKey = std::pair<int, int>; // row, column (0-based)

class Strings : public ss::iface::import_shared_strings {
public:
    // append always adds a new entry, even for a string already there; add reuses the id of an
    // equal string through m_index.
    std::size_t append(std::string_view s) override {
        m_list.emplace_back(s);
        return m_list.size() - 1;
    }
    std::size_t add(std::string_view s) override {
        const auto it = m_index.find(std::string(s));
        if (it != m_index.end())
            return it->second;
        const std::size_t id = append(s);
        // The index key is a copy of the stored string, so the vector growing later does not
        // disturb it.
        m_index.emplace(m_list.back(), id);
        return id;
    }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { m_segments.append(s); }
    // Rich-text segments are joined without their formatting and stored as one string, with no
    // deduplication.
    std::size_t commit_segments() override {
        const std::size_t id = append(m_segments);
        m_segments.clear();
        return id;
    }
    // An unknown id reads as an empty string.
    const std::string& At(std::size_t id) const {
        static const std::string none;
        return id < m_list.size() ? m_list[id] : none;
    }

private:
    std::vector<std::string> m_list;
    std::unordered_map<std::string, std::size_t> m_index;
    std::string m_segments;
};

// Cell addresses in A1 form ("B2", "$B$2", "Sheet1.B2", "A1:C9"), which the xlsx reader asks
// to have resolved; the sheet name does not matter here.
class A1Resolver : public ss::iface::import_reference_resolver {
public:
    // For "Sheet1.$AB$12" the text after the last dot is $AB$12; the letters give column 1*26+2 =
    // 28 and the digits row 12, returned 0-based as column 27, row 11.
    ss::src_address_t resolve_address(std::string_view text) override {
        if (const std::size_t dot = text.rfind('.'); dot != std::string_view::npos)
            text.remove_prefix(dot + 1);
        ss::src_address_t a{0, 0, 0};
        std::size_t i = 0;
        int col = 0, row = 0;
        bool letters = false, digits = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '$')
                continue;
            if (c >= 'A' && c <= 'Z') {
                col = col * 26 + (c - 'A' + 1);
                letters = true;
            } else if (c >= 'a' && c <= 'z') {
                col = col * 26 + (c - 'a' + 1);
                letters = true;
            } else {
                // Letters stop at the first other character; every remaining character except '$'
                // must be a digit.
                break;
            }
        }
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '$')
                continue;
            if (c < '0' || c > '9')
                throw orcus::invalid_arg_error("not a cell address");
            row = row * 10 + (c - '0');
            digits = true;
        }
        // Text without letters or without digits, such as "A" or "12", is refused with orcus's
        // invalid-argument error.
        if (!letters || !digits)
            throw orcus::invalid_arg_error("not a cell address");
        a.row = row - 1;
        a.column = col - 1;
        return a;
    }
    // An address with no ':' is a one-cell range; otherwise each side of the first ':' is resolved
    // on its own.
    ss::src_range_t resolve_range(std::string_view text) override {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t a = resolve_address(text);
            return {a, a};
        }
        return {resolve_address(text.substr(0, colon)), resolve_address(text.substr(colon + 1))};
    }
};

class FirstSheet;

// Collects one formula cell's stored result between set_position and commit; the formula text is
// ignored, so the cell holds only the value the file stored for it.
class Formula : public ss::iface::import_formula {
public:
    explicit Formula(FirstSheet& sheet) : m_sheet(sheet) {}
    // Resetting here makes a formula with no stored result commit as an empty cell.
    void set_position(ss::row_t row, ss::col_t col) override {
        m_row = row;
        m_col = col;
        m_kind = CellKind::Empty;
        m_text.clear();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override {
        m_kind = CellKind::Text;
        m_text = Utf8(value);
    }
    void set_result_value(double value) override {
        m_kind = CellKind::Number;
        m_number = value;
    }
    // Booleans become the text TRUE or FALSE, as plain boolean cells do.
    void set_result_bool(bool value) override {
        m_kind = CellKind::Text;
        m_text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    void set_result_empty() override { m_kind = CellKind::Empty; }
    void commit() override;

private:
    FirstSheet& m_sheet;
    ss::row_t m_row = 0;
    ss::col_t m_col = 0;
    CellKind m_kind = CellKind::Empty;
    QString m_text;
    double m_number = 0;
};

// The cells of the first sheet; the other sheets are read into a sheet that keeps nothing.
class FirstSheet : public ss::iface::import_sheet {
public:
    // keep is false for every sheet but the first; then each setter returns at once, so those
    // sheets are parsed but leave nothing.
    FirstSheet(const Strings& strings, bool keep) : m_strings(strings), m_keep(keep), m_formula(*this) {}

    ss::iface::import_formula* get_formula() override { return &m_formula; }
    // Text that parses as a number, such as "1500", is stored as a number; anything else, such as
    // "1,500", as text.
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
        bool ok = false;
        const double v = Utf8(s).toDouble(&ok);
        if (ok)
            set_value(row, col, v);
        else
            SetText(row, col, Utf8(s), false);
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override {
        SetText(row, col, Utf8(m_strings.At(sindex)), false);
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { SetNumber(row, col, value, false); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override {
        SetText(row, col, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), false);
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        if (!m_keep)
            return;
        // The date is zero-padded; a time is added only when some part of it is not zero, and
        // seconds are cut to whole seconds: hour 9, minute 5, second 7.8 give " 09:05:07".
        QString text = QStringLiteral("%1-%2-%3")
                           .arg(year, 4, 10, QChar(u'0'))
                           .arg(month, 2, 10, QChar(u'0'))
                           .arg(day, 2, 10, QChar(u'0'));
        if (hour || minute || second > 0)
            text += QStringLiteral(" %1:%2:%3")
                        .arg(hour, 2, 10, QChar(u'0'))
                        .arg(minute, 2, 10, QChar(u'0'))
                        .arg(int(second), 2, 10, QChar(u'0'));
        RawCell& c = m_cells[{row, col}];
        c.cell = {CellKind::Date, text, false};
        // With no number, the date conversion after reading leaves this cell alone.
        c.hasNumber = false;
    }
    // Only the format index is stored; whether it shows a date is decided after reading, when all
    // styles are in.
    void set_format(ss::row_t row, ss::col_t col, std::size_t xf) override {
        if (!m_keep)
            return;
        RawCell& c = m_cells[{row, col}];
        c.xf = xf;
        c.hasXf = true;
    }
    // Range formats and fill-down are ignored, so cells covered only by them get no format index.
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    void SetText(int row, int col, const QString& text, bool formula) {
        if (!m_keep)
            return;
        RawCell& c = m_cells[{row, col}];
        // Empty text makes an Empty cell, which AddCell later drops.
        c.cell = {text.isEmpty() ? CellKind::Empty : CellKind::Text, text, formula};
        c.hasNumber = false;
    }
    void SetNumber(int row, int col, double value, bool formula) {
        if (!m_keep)
            return;
        RawCell& c = m_cells[{row, col}];
        // NumberText gives the shown text, so 150000.00000000003 reads "150000"; the double itself
        // is kept for a date format.
        c.cell = {CellKind::Number, NumberText(value), formula};
        c.number = value;
        c.hasNumber = true;
    }
    void SetEmpty(int row, int col) {
        // Only a committed formula with no result lands here; the cell is Empty and AddCell drops
        // it.
        if (m_keep)
            m_cells[{row, col}].cell = {CellKind::Empty, QString(), true};
    }

    std::map<CellKey, RawCell>& Cells() { return m_cells; }

private:
    const Strings& m_strings;
    bool m_keep;
    Formula m_formula;
    std::map<CellKey, RawCell> m_cells;
};

// Defined after FirstSheet because it calls SetNumber, SetText and SetEmpty, which Formula's
// declaration cannot yet see.
void Formula::commit() {
    switch (m_kind) {
    case CellKind::Number:
        m_sheet.SetNumber(m_row, m_col, m_number, true);
        break;
    case CellKind::Text:
        m_sheet.SetText(m_row, m_col, m_text, true);
        break;
    default:
        m_sheet.SetEmpty(m_row, m_col);
        break;
    }
}

class Factory : public ss::iface::import_factory {
public:
    // m_styleImport is built from m_styles and m_pool, which are declared before it and so
    // constructed first; moving it above them would hand it unconstructed members.
    Factory() : m_styleImport(m_styles, m_pool) {}
    ss::iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    ss::iface::import_styles* get_styles() override { return &m_styleImport; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &m_resolver;
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override {
        // Only the first appended sheet keeps its cells.
        m_sheets.push_back(std::make_unique<FirstSheet>(m_strings, m_sheets.empty()));
        m_names.emplace_back(name);
        (void)index;
        return m_sheets.back().get();
    }
    // Names must match exactly; an unknown name, like an index out of range, gives null.
    ss::iface::import_sheet* get_sheet(std::string_view name) override {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return m_sheets[i].get();
        return nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
        return index >= 0 && std::size_t(index) < m_sheets.size() ? m_sheets[std::size_t(index)].get() : nullptr;
    }
    void finalize() override {}

    FirstSheet* First() { return m_sheets.empty() ? nullptr : m_sheets.front().get(); }
    // The cell format names its number format by identifier, which is matched against the listed
    // number formats to get the code that IsDateFormat scans.
    bool ShowsDate(std::size_t xf) const {
        const ss::cell_format_t* format = m_styles.get_cell_format(xf);
        if (!format)
            return false;
        // The cell format names its number format by the file's id; a built-in one is not listed.
        const std::size_t id = format->number_format;
        for (std::size_t i = 0; i < m_styles.get_number_format_count(); ++i)
            if (const ss::number_format_t* number = m_styles.get_number_format(i); number && number->identifier == id)
                return IsDateFormat(id, number->format_string);
        // With no listed format of that id, only the built-in ranges decide.
        return IsDateFormat(id, {});
    }

private:
    orcus::string_pool m_pool;
    ss::styles m_styles;
    ss::import_styles m_styleImport;
    Strings m_strings;
    A1Resolver m_resolver;
    std::vector<std::unique_ptr<FirstSheet>> m_sheets;
    std::vector<std::string> m_names;
};

// A date cell's serial day number as yyyy-mm-dd (hh:mm:ss when it has a time of day).
QString SerialDate(double serial) {
    // Days count from the base date: serial 2.5 is that day plus two, and 0.5 × 86400 = 43200
    // seconds adds " 12:00:00".
    const double days = std::floor(serial);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    // Rounding can reach 86400 when the fraction is just below one; that case, like a whole day,
    // adds no time.
    if (const int seconds = int(std::lround((serial - days) * 86400)); seconds > 0 && seconds < 86400)
        text += QTime(0, 0).addSecs(seconds).toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

// Cells must arrive in row order: a new SheetRow starts whenever the row differs from the last
// row's 1-based number. Rows holding only empty cells never appear.
void AddCell(QList<SheetRow>& rows, int row, int col, SheetCell cell) {
    if (cell.kind == CellKind::Empty)
        return;
    if (rows.isEmpty() || rows.back().number != row + 1)
        rows.append(SheetRow{row + 1, {}});
    QList<SheetCell>& cells = rows.back().cells;
    // resize grows the list so each cell sits at its own column index: column 3 of a row with one
    // cell gives four cells.
    if (cells.size() <= col)
        cells.resize(col + 1);
    cells[col] = std::move(cell);
}

// Reader exceptions are not caught here but in ReadFirstSheet; a workbook with no sheet gives true
// and no rows.
bool ReadZipped(const QByteArray& bytes, SheetFormat format, Sheet* sheet) {
    Factory factory;
    const std::string_view stream(bytes.constData(), std::size_t(bytes.size()));
    if (format == SheetFormat::Xlsx) {
        orcus::orcus_xlsx reader(&factory);
        reader.read_stream(stream);
    } else {
        orcus::orcus_ods reader(&factory);
        reader.read_stream(stream);
    }
    FirstSheet* first = factory.First();
    if (!first)
        return true;
    // The map runs by row, then column, the order AddCell needs.
    for (auto& [key, raw] : first->Cells()) {
        // A cell's format index and value can arrive in separate calls, so dates are found only
        // here, once both and all styles are in.
        if (raw.hasNumber && raw.hasXf && factory.ShowsDate(raw.xf)) {
            raw.cell.kind = CellKind::Date;
            raw.cell.text = SerialDate(raw.number);
        }
        AddCell(sheet->rows, key.first, key.second, std::move(raw.cell));
    }
    return true;
}

bool ReadXls(const QByteArray& bytes, Sheet* sheet, QString* error) {
    // FreeXL reads from a file only.
    QTemporaryFile file;
    // The temporary file is removed when file goes out of scope, after each path has closed
    // FreeXL's handle.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("임시 파일을 쓸 수 없습니다.");
        return false;
    }
    const void* handle = nullptr;
    const QByteArray path = QFile::encodeName(file.fileName());
    // A handle can be set even when opening fails, so it is closed before returning.
    if (freexl_open(path.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *error = QStringLiteral("엑셀 97-2003 통합문서로 읽을 수 없습니다.");
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    // Worksheet 0 is selected, and its row and column counts bound the loops.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
        freexl_close(handle);
        *error = QStringLiteral("첫 번째 시트를 읽을 수 없습니다.");
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue value;
            // A cell FreeXL cannot read is skipped and the rest go on.
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                continue;
            SheetCell cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                // Integers print as plain digits; doubles go through NumberText.
                cell = {CellKind::Number, QString::number(value.value.int_value), false};
                break;
            case FREEXL_CELL_DOUBLE:
                cell = {CellKind::Number, NumberText(value.value.double_value), false};
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell = {CellKind::Text, QString::fromUtf8(value.value.text_value), false};
                if (cell.text.isEmpty())
                    cell.kind = CellKind::Empty;
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Date and time cells keep the text FreeXL gives for them.
                cell = {CellKind::Date, QString::fromUtf8(value.value.text_value), false};
                break;
            default:
                break;
            }
            AddCell(sheet->rows, int(r), int(c), std::move(cell));
        }
    freexl_close(handle);
    return true;
}

} // namespace

// After rounding to 15 significant digits a whole number below 1e15 in size prints as an integer;
// others take the shortest fixed form, so 2.5 gives "2.5". Infinities and NaN skip the rounding.
QString NumberText(double value) {
    // Fifteen significant digits, as the spreadsheet shows them: 150000.00000000003 left by a
    // formula's arithmetic is 150000.
    if (std::isfinite(value))
        value = QString::number(value, 'g', 15).toDouble();
    if (value == 0)
        return QStringLiteral("0"); // -0 too
    // The 1e15 bound keeps the qint64 conversion in range.
    if (std::isfinite(value) && std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Only the leading bytes are checked, so the head of a file is enough.
bool HasSheetSignature(const QByteArray& head) {
    return head.startsWith(kZip) || head.startsWith(kCompound);
}

SheetFormat DetectSheetFormat(const QByteArray& bytes) {
    if (bytes.startsWith(kCompound))
        return SheetFormat::Xls;
    if (!bytes.startsWith(kZip))
        return SheetFormat::None;
    // orcus::detect may throw on a damaged archive; that, like any other format, gives None.
    try {
        switch (orcus::detect(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()))) {
        case orcus::format_t::xlsx:
            return SheetFormat::Xlsx;
        case orcus::format_t::ods:
            return SheetFormat::Ods;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return SheetFormat::None;
}

bool ReadFirstSheet(const QByteArray& bytes, Sheet* sheet, QString* error) {
    *sheet = {};
    sheet->format = DetectSheetFormat(bytes);
    try {
        switch (sheet->format) {
        case SheetFormat::Xlsx:
        case SheetFormat::Ods:
            return ReadZipped(bytes, sheet->format, sheet);
        case SheetFormat::Xls:
            return ReadXls(bytes, sheet, error);
        case SheetFormat::None:
            break;
        }
    } catch (const std::exception& e) {
        // Rows added before an exception are dropped, so the failure returns no partial sheet.
        sheet->rows.clear();
        *error = QStringLiteral("스프레드시트를 읽을 수 없습니다(") + QString::fromLocal8Bit(e.what()) + u')';
        return false;
    }
    *error = QStringLiteral("엑셀(.xlsx, .xls) 또는 LibreOffice(.ods) 파일이 아닙니다.");
    // Reached only for None: the bytes matched neither signature, or orcus found neither xlsx nor
    // ods.
    return false;
}

} // namespace belnorfb
