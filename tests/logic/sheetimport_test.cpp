// Client files that are spreadsheets: each row goes through what a line of a tab text file
// goes through, into the batch, into a group, and from the command line.
#include "core/runlog.h"
#include "core/sheetlines.h"
#include "core/spreadsheet.h"
#include "core/transmission.h"
#include "logic/groupmanager_fixture.h"
#include "logic/import_fixture.h"
#include "support/sheet_writer.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using namespace belnorfb;
using namespace belnorfb::testing;
using belnorfb::test::SheetRows;

namespace {

// The text a cell shows, as a tab text file of the same rows holds it.
QString CellShown(const std::string& cell) {
    // An "n:" cell is a number cell. The text after the prefix is parsed with std::stod and shown
    // as NumberText renders it, so "n:1e7" reaches the tab text in that rendering and not as
    // "1e7". An "n:" cell with no digits makes stod throw.
    if (cell.rfind("n:", 0) == 0) {
        std::string digits = cell.substr(2);
        // A trailing comma in the notation is dropped before parsing, so "n:1500000," becomes
        // 1500000 and the tab text carries no separator.
        if (!digits.empty() && digits.back() == ',')
            digits.pop_back();
        return NumberText(std::stod(digits));
    }
    // An "f:" cell is a formula with its cached value after the last colon, so "f:=2*75000:150000"
    // shows "150000". Taking the last colon keeps any colon inside the formula in the part thrown
    // away.
    if (cell.rfind("f:", 0) == 0)
        return QString::fromStdString(cell.substr(cell.rfind(':') + 1));
    // Any other cell, an empty one included, passes through as its own text.
    return QString::fromStdString(cell);
}

// Each row becomes its shown cells joined by tabs and ended with CRLF. So {"a", "n:11"} gives "a",
// a tab, NumberText(11) and "\r\n", and an empty row gives a bare "\r\n".
QString AsTabText(const SheetRows& rows) {
    QString text;
    for (const auto& row : rows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << CellShown(cell);
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

// The error file's lines without the sheet's row numbers in front.
QStringList WithoutRowNumbers(const QString& errorFile) {
    // The sheet's error file starts each line with its sheet row number, "행" and a tab (as in
    // "6행\t" further down), and the tab text file's lines lack this prefix. The pattern is static,
    // so it is built only once.
    static const QRegularExpression kRow(QStringLiteral("^[0-9]+행\t"));
    // Splitting on CRLF leaves an empty last element after the final line break. The text error
    // file is split the same way, so the two lists still line up.
    QStringList lines = errorFile.split(QStringLiteral("\r\n"));
    for (QString& line : lines)
        line.remove(kRow);
    return lines;
}

class SheetImport : public TextImportTest {
protected:
    void SetUp() override {
        // Every conversion in these tests runs with the same passbook text, which is set after the
        // base fixture's own SetUp.
        TextImportTest::SetUp();
        bench->import.PassbookText = QStringLiteral("12월급여");
    }
    QString WriteSheet(const SheetRows& rows, const QString& name = QStringLiteral("client.xlsx")) {
        const QString path = home.paths().DataFolder() + u'/' + name;
        // EXPECT rather than ASSERT: a failed write still returns the path, and the Convert that
        // follows reports on it.
        EXPECT_TRUE(test::WriteXlsx(path, rows));
        return path;
    }
    // The batch's rows as name, bank, account, amount, one a line.
    QStringList StoredRows() {
        // The fifth field, temp_account, is read as well. Ordering by rcnt makes the rows of two
        // conversions compare in the same order.
        const Result r = home.store().Select(
            QStringLiteral("select name, bank_code, account_no, amount, temp_account from belnorin order by rcnt"));
        QStringList rows;
        // The amount passes through qint64, so a stored fraction such as 1234.5 would show as
        // 1234.
        for (int i = 0; i < r.Count(); ++i)
            rows << r.Text(i, u"name") + u'|' + r.Text(i, u"bank_code") + u'|' + r.Text(i, u"account_no") + u'|' +
                        QString::number(qint64(r.Number(i, u"amount"))) + u'|' + r.Text(i, u"temp_account");
        return rows;
    }
    // Empties the batch between the two conversions of one case, so the second StoredRows holds
    // only the sheet's rows.
    void ClearBatch() { home.store().Exec(QStringLiteral("delete from belnorin")); }
};

// ------------------------------------------------------------------ the same rows, both ways

struct SameRowsCase {
    const char* name;
    SheetRows rows;
    // The ConvertedCount that both conversions must report.
    int stored;
};

class SameAsTabText : public SheetImport, public ::testing::WithParamInterface<SameRowsCase> {};

TEST_P(SameAsTabText, StoresAndRejectsTheSame) {
    const SameRowsCase& c = GetParam();
    // The tab text route runs first. Its stored rows and error lines become the expected values
    // for the sheet route.
    ASSERT_TRUE(Convert(Write(AsTabText(c.rows))));
    const QStringList textRows = StoredRows();
    const QStringList textErrors = ErrorFile().split(QStringLiteral("\r\n"));
    EXPECT_EQ(bench->import.ConvertedCount, c.stored);
    ClearBatch();

    ASSERT_TRUE(Convert(WriteSheet(c.rows)));
    EXPECT_EQ(StoredRows(), textRows);
    // Only the leading row numbers may differ between the two error files; everything after them
    // must match line for line.
    EXPECT_EQ(WithoutRowNumbers(ErrorFile()), textErrors);
    EXPECT_EQ(bench->import.ConvertedCount, c.stored);
}

// Each case pairs cells with the count stored, and both routes must agree on it. The zero cases
// check that both routes reject the same rows with the same error lines. In RepeatedRow, one row
// written with and without hyphens stores once. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Rows, SameAsTabText,
    ::testing::Values(
        SameRowsCase{"NumbersAndTexts",
                     {{"김민준", "n:150000", "n:11", "301-0123-4561"}, {"이서연", "n:1e7", "11", "30200000011"}},
                     2},
        SameRowsCase{"SeparatorsShownNotRead", {{"김민준", "n:1500000,", "11", "301-0123-4561"}}, 1},
        SameRowsCase{"FormulaAmount", {{"김민준", "f:=2*75000:150000", "11", "301-0123-4561"}}, 1},
        SameRowsCase{"LeadingZerosKept", {{"김민준", "n:5000", "11", "00301-0123-4561"}}, 0},
        SameRowsCase{"AccountFailsItsBank", {{"김철수", "n:70000", "11", "30101234562"}}, 0},
        SameRowsCase{"RepeatedRow",
                     {{"홍길동", "n:50000", "11", "301-0123-4561"}, {"홍길동", "n:50000", "11", "30101234561"}},
                     1},
        SameRowsCase{"NegativeAndFraction",
                     {{"이영희", "n:-30000", "12", "12345678901237"}, {"박민수", "n:1234.5", "12", "12345678901237"}},
                     0},
        SameRowsCase{"OverTheDepositLimit", {{"최지우", "n:200000000", "20", "1234567890123"}}, 0},
        SameRowsCase{"OneCellOnly", {{"n:5"}, {"메모만 있는 행"}}, 0},
        SameRowsCase{"BankCodeOfOneDigit", {{"정우성", "n:1000", "n:7", "301-0123-4561"}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ what only a sheet has

TEST_F(SheetImport, HeaderRowsEmptyRowsAndADateCell) {
    // Seven sheet rows: a title, a column header, an empty row, a data row, a row of empty
    // strings, a row with a date in the amount cell, and a data row. The date row is sheet row 6,
    // which its error line carries as "6행".
    const QString path = WriteSheet({{"2026년 12월 급여"},
                                     {"성명", "금액", "은행", "계좌번호"},
                                     {},
                                     {"김민준", "n:150000", "11", "301-0123-4561"},
                                     {"", "", "", ""},
                                     {"박지호", "d:2026-12-15", "11", "30200000011"},
                                     {"이서연", "n:250000", "11", "30200000011"}});
    ASSERT_TRUE(Convert(path));
    // Two stored rows plus one error make up the three rows with content after the two header
    // rows. The two empty rows count as neither.
    EXPECT_EQ(bench->import.ConvertedCount, 2);
    EXPECT_EQ(bench->import.ErrorCount, 1);
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Information, msg::Converted(2) + QStringLiteral(" (머리행 2행 제외)")},
                            {MessageKind::Warning, msg::ConvertErrors(1, bench->import.ErrorFilePath)}}));
    // In code page 949, with the row's number.
    EXPECT_EQ(ReadBytes(bench->import.ErrorFilePath),
              cp949::Encode(QStringLiteral("6행\t박지호\t2026-12-15\t11\t30200000011,(날짜 셀)\r\n")));
    EXPECT_EQ(StoredRows().size(), 2);
}

TEST_F(SheetImport, TheCommaLayoutReadsTheSameColumns) {
    // Layout flag '2' is the comma layout this test is about. The update applies to every
    // ctextread row.
    home.store().Exec(QStringLiteral("update ctextread set special_flag = '2'"));
    // A comma in a cell is no column break.
    ASSERT_TRUE(Convert(WriteSheet({{"김민,준", "n:150000", "11", "301-0123-4561"}})));
    EXPECT_EQ(bench->import.ConvertedCount, 1);
    // The comma inside the name comes back as a space, and the account is stored without its
    // hyphens. The last field is what FormatTransferAccount makes of bank code "11" and that
    // account.
    EXPECT_EQ(StoredRows(), QStringList{QStringLiteral("김민 준|11|30101234561|150000|") +
                                        FormatTransferAccount(QStringLiteral("11"), QStringLiteral("30101234561"))});
}

TEST_F(SheetImport, AFixedWidthLayoutIsRefused) {
    // Flag '0', the fixed-width layout, is refused for a sheet: the warning names layout "01" and
    // the path, and nothing is stored.
    home.store().Exec(QStringLiteral("update ctextread set special_flag = '0'"));
    const QString path = WriteSheet({{"김민준", "n:150000", "11", "301-0123-4561"}}, QStringLiteral("급여.xlsx"));
    EXPECT_FALSE(Convert(path));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, FixedLayoutForSheet(QStringLiteral("01"), path)}}));
    EXPECT_TRUE(ui.Texts().join(u'\n').contains(QStringLiteral("급여.xlsx")));
    EXPECT_TRUE(StoredRows().isEmpty());
}

// The fixtures kept in tests/data hold the same rows.
class KeptSheet : public SheetImport, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeptSheet, ConvertsLikeAnyOther) {
    // BELNORFB_TEST_DATA is a string literal holding the data folder, joined to the file name by
    // literal concatenation.
    ASSERT_TRUE(Convert(QStringLiteral(BELNORFB_TEST_DATA "/") + QString::fromLatin1(GetParam())));
    EXPECT_EQ(bench->import.ConvertedCount, 1);
    // One row is stored and two are rejected: a one-digit bank code on sheet row 4 and a date cell
    // on sheet row 5, after one header row.
    EXPECT_EQ(ErrorFile(), QStringLiteral("4행\t이서연\t2500000\t4\t000123456789,(은행코드가 1자리 임.)\r\n"
                                          "5행\t박지호\t2026-12-15\t11\t301-0123-4561,(날짜 셀)\r\n"));
    EXPECT_EQ(ui.Messages().value(0).text, msg::Converted(1) + QStringLiteral(" (머리행 1행 제외)"));
}

// substr(6) drops the leading "sheet.", so the tests are named ods and xls.
INSTANTIATE_TEST_SUITE_P(Kept, KeptSheet, ::testing::Values("sheet.ods", "sheet.xls"),
                         [](const auto& info) { return std::string(info.param).substr(6); });

TEST_F(SheetImport, TheJournalKnowsTheSameSheetTwice) {
    const QString path = WriteSheet({{"김민준", "n:150000", "11", "301-0123-4561"}});
    ASSERT_TRUE(Convert(path));
    // LastRunId names the run log entry that the conversion wrote. The entry keeps the file's
    // name, its byte size and the hex SHA-256 of its bytes.
    const std::optional<RunLine> run = RunLog::Find(home.store(), bench->import.LastRunId);
    ASSERT_TRUE(run);
    const QByteArray bytes = ReadBytes(path);
    EXPECT_EQ(run->fileName, QStringLiteral("client.xlsx"));
    EXPECT_EQ(run->fileSize, bytes.size());
    EXPECT_EQ(run->fileSha, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));

    // With repeats refused, the same file is found in the journal. Convert fails, EarlierRun
    // points at the first run, and the batch still holds its single row.
    bench->import.Repeat = RepeatedFile::Refuse;
    EXPECT_FALSE(Convert(path));
    ASSERT_TRUE(bench->import.EarlierRun);
    EXPECT_EQ(bench->import.EarlierRun->id, run->id);
    EXPECT_EQ(StoredRows().size(), 1);
}

TEST_F(SheetImport, NoSpreadsheetBehindTheSignature) {
    // The four bytes of a ZIP local file header followed by 100 filler bytes: the file begins like
    // an xlsx but holds no workbook.
    QByteArray zip("PK\x03\x04", 4);
    zip += QByteArray(100, 'x');
    EXPECT_FALSE(Convert(WriteBytes(home.paths().DataFolder() + QStringLiteral("/client.xlsx"), zip)));
    // Exactly one warning and no stored rows: the conversion stops before anything reaches the
    // batch.
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Messages()[0].kind, MessageKind::Warning);
    EXPECT_TRUE(StoredRows().isEmpty());
}

// ------------------------------------------------------------------ the group manager

class SheetGroupImport : public GroupManagerTest {
protected:
    void SetUp() override {
        GroupManagerTest::SetUp();
        // The tab layout is added to the store before Open, and "01" is selected for the group
        // conversions below.
        AddTabLayout(home.store());
        Open();
        manager->import.SelectedLayout = QStringLiteral("01");
    }
};

TEST_F(SheetGroupImport, RowsBecomeItemsOfTheGroup) {
    const QString path = home.paths().DataFolder() + QStringLiteral("/group.xlsx");
    ASSERT_TRUE(test::WriteXlsx(path, {{"성명", "금액", "은행", "계좌"},
                                       {"홍길동", "n:50000", "11", "301-0123-4561"},
                                       {"김철수", "n:70000", "11", "30101234562"}}));
    // The header row is skipped. The second data row fails the account check and goes to the error
    // file as sheet row 3, in code page 949. The first data row becomes the group's only item,
    // with its hyphens removed.
    ASSERT_TRUE(manager->import.ConvertGroupFile(path));
    EXPECT_EQ(manager->import.ConvertedCount, 1);
    EXPECT_EQ(cp949::Decode(ReadBytes(manager->import.ErrorFilePath)),
              QStringLiteral("3행\t김철수\t70000\t11\t30101234562,( 계좌번호 오류 ) \r\n"));
    const Result r = Items();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"account_no"), QStringLiteral("30101234561"));
}

} // namespace
