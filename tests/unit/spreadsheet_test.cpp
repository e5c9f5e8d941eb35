#include "core/spreadsheet.h"
#include "support/sheet_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace belnorfb;
using namespace Qt::StringLiterals;

namespace {

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Sheet ReadXlsx(const test::SheetRows& rows, const test::SheetRows& second = {}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xlsx"_s);
    EXPECT_TRUE(test::WriteXlsx(path, rows, second));
    Sheet sheet;
    QString error;
    EXPECT_TRUE(ReadFirstSheet(FileBytes(path), &sheet, &error)) << error.toStdString();
    return sheet;
}

// ------------------------------------------------------------------ one cell as the clerk sees it

struct CellCase {
    const char* name;
    std::string written;
    CellKind kind;
    QString text;
};

class CellReading : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellReading, ReadsTheValueShown) {
    const Sheet sheet = ReadXlsx({{"x", GetParam().written}});
    ASSERT_EQ(sheet.format, SheetFormat::Xlsx);
    ASSERT_EQ(sheet.rows.size(), 1);
    ASSERT_EQ(sheet.rows[0].cells.size(), 2);
    const SheetCell& cell = sheet.rows[0].cells[1];
    EXPECT_EQ(cell.kind, GetParam().kind);
    EXPECT_EQ(cell.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellReading,
    ::testing::Values(CellCase{"TenMillion", "n:1e7", CellKind::Number, u"10000000"_s},
                      CellCase{"WithSeparatorsShown", "n:1500000,", CellKind::Number, u"1500000"_s},
                      CellCase{"Fraction", "n:1234.5", CellKind::Number, u"1234.5"_s},
                      CellCase{"Negative", "n:-30000", CellKind::Number, u"-30000"_s},
                      CellCase{"ArithmeticNoise", "n:150000.00000000003", CellKind::Number, u"150000"_s},
                      CellCase{"BeyondTheExponentForm", "n:1.5e16", CellKind::Number, u"15000000000000000"_s},
                      CellCase{"LeadingZerosAsText", "000123456789", CellKind::Text, u"000123456789"_s},
                      CellCase{"HyphensAsText", "301-0123-4561", CellKind::Text, u"301-0123-4561"_s},
                      CellCase{"KoreanName", "김민준", CellKind::Text, u"김민준"_s},
                      CellCase{"FormulaCachedValue", "f:=2*1250000:2500000", CellKind::Number, u"2500000"_s},
                      CellCase{"Date", "d:2026-12-15", CellKind::Date, u"2026-12-15"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellReading, DateCellIsNoNumber) {
    // The serial number behind a date is no amount: the cell says it is a date whatever it holds.
    const Sheet sheet = ReadXlsx({{"d:2026-12-15"}});
    ASSERT_EQ(sheet.rows.size(), 1);
    EXPECT_EQ(sheet.rows[0].cells[0].kind, CellKind::Date);
}

TEST(CellReading, FormulaIsMarked) {
    const Sheet sheet = ReadXlsx({{"f:=1+1:2", "n:2"}});
    ASSERT_EQ(sheet.rows[0].cells.size(), 2);
    EXPECT_TRUE(sheet.rows[0].cells[0].formula);
    EXPECT_FALSE(sheet.rows[0].cells[1].formula);
}

// ------------------------------------------------------------------ rows

TEST(SheetRows, EmptyRowsLeftOutNumbersKept) {
    const Sheet sheet = ReadXlsx({{"이름", "금액"}, {"", ""}, {"", "n:5"}, {}, {"박지호"}}, {{"other sheet"}});
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0].number, 1);
    EXPECT_EQ(sheet.rows[1].number, 3);
    EXPECT_EQ(sheet.rows[1].cells[0].kind, CellKind::Empty);
    EXPECT_EQ(sheet.rows[1].cells[1].text, u"5"_s);
    EXPECT_EQ(sheet.rows[2].number, 5);
    EXPECT_EQ(sheet.rows[2].cells[0].text, u"박지호"_s);
}

// The fixtures kept in tests/data, made by the scripts beside them: the same rows, read alike.
class KeptFixture : public ::testing::TestWithParam<std::pair<const char*, SheetFormat>> {};

TEST_P(KeptFixture, ReadsItsRows) {
    Sheet sheet;
    QString error;
    const QString path = QStringLiteral(BELNORFB_TEST_DATA "/") + QString::fromLatin1(GetParam().first);
    ASSERT_TRUE(ReadFirstSheet(FileBytes(path), &sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.format, GetParam().second);
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.rows[0].cells[1].text, u"금액"_s);
    EXPECT_EQ(sheet.rows[1].cells[1].text, u"150000"_s);
    EXPECT_EQ(sheet.rows[1].cells[3].text, u"301-0123-4561"_s);
    EXPECT_EQ(sheet.rows[2].number, 4);
    EXPECT_EQ(sheet.rows[2].cells[1].text, u"2500000"_s);
    EXPECT_EQ(sheet.rows[2].cells[2].kind, CellKind::Number);
    EXPECT_EQ(sheet.rows[2].cells[3].text, u"000123456789"_s);
    EXPECT_EQ(sheet.rows[3].cells[1].kind, CellKind::Date);
    EXPECT_EQ(sheet.rows[3].cells[1].text, u"2026-12-15"_s);
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptFixture,
                         ::testing::Values(std::pair{"sheet.ods", SheetFormat::Ods},
                                           std::pair{"sheet.xls", SheetFormat::Xls}),
                         [](const auto& info) { return info.param.second == SheetFormat::Ods ? "Ods" : "Xls"; });

// ------------------------------------------------------------------ recognised by content

TEST(SheetFormats, ByContentNotName) {
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(u"named.txt"_s);
    ASSERT_TRUE(test::WriteXlsx(xlsx, {{"a"}}));
    EXPECT_EQ(DetectSheetFormat(FileBytes(xlsx)), SheetFormat::Xlsx);
    EXPECT_EQ(DetectSheetFormat(FileBytes(QStringLiteral(BELNORFB_TEST_DATA "/sheet.ods"))), SheetFormat::Ods);
    EXPECT_EQ(DetectSheetFormat(FileBytes(QStringLiteral(BELNORFB_TEST_DATA "/sheet.xls"))), SheetFormat::Xls);
    EXPECT_EQ(DetectSheetFormat("김민준\t150000\t11\r\n"_ba), SheetFormat::None);
    EXPECT_FALSE(HasSheetSignature("PK\t150000"_ba));
}

TEST(SheetFormats, ZipOfSomethingElseRefused) {
    // A zip with a signature but no workbook in it.
    QByteArray zip("PK\x03\x04", 4);
    zip += QByteArray(60, '\0');
    EXPECT_TRUE(HasSheetSignature(zip));
    Sheet sheet;
    QString error;
    EXPECT_FALSE(ReadFirstSheet(zip, &sheet, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
