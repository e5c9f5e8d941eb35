#pragma once
// Spreadsheet fixtures written in the test itself with libxlsxwriter. A cell is given as text:
//   "n:10000"          a number cell ("n:1e7" too; shown with separators when it ends in ",")
//   "d:2026-12-15"     a date cell
//   "f:=B2*2:20000"    a formula with its cached number
//   ""                 no cell
//   anything else      a text cell, as written
// A row whose cells are all "" is an empty row.

#include <QFile>
#include <QString>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace belnorfb::test {

using SheetRows = std::vector<std::vector<std::string>>;

// Writes `rows` as the first sheet of an .xlsx file, `second` as a second sheet.
inline bool WriteXlsx(const QString& path, const SheetRows& rows, const SheetRows& second = {}) {
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book)
        return false;
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* separators = workbook_add_format(book);
    format_set_num_format(separators, "#,##0");
    const auto fill = [&](lxw_worksheet* sheet, const SheetRows& table) {
        for (std::size_t r = 0; r < table.size(); ++r)
            for (std::size_t c = 0; c < table[r].size(); ++c) {
                const std::string& cell = table[r][c];
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                if (cell.empty())
                    continue;
                if (cell.rfind("n:", 0) == 0) {
                    const bool grouped = cell.back() == ',';
                    worksheet_write_number(sheet, row, col, std::stod(cell.substr(2)), grouped ? separators : nullptr);
                } else if (cell.rfind("d:", 0) == 0) {
                    lxw_datetime when{std::stoi(cell.substr(2, 4)),
                                      std::stoi(cell.substr(7, 2)),
                                      std::stoi(cell.substr(10, 2)),
                                      0,
                                      0,
                                      0};
                    worksheet_write_datetime(sheet, row, col, &when, date);
                } else if (cell.rfind("f:", 0) == 0) {
                    const std::size_t colon = cell.rfind(':');
                    worksheet_write_formula_num(sheet, row, col, cell.substr(2, colon - 2).c_str(), nullptr,
                                                std::stod(cell.substr(colon + 1)));
                } else {
                    worksheet_write_string(sheet, row, col, cell.c_str(), nullptr);
                }
            }
    };
    fill(workbook_add_worksheet(book, nullptr), rows);
    if (!second.empty())
        fill(workbook_add_worksheet(book, nullptr), second);
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace belnorfb::test
