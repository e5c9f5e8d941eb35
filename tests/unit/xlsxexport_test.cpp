// A list written as a spreadsheet and read back as a spreadsheet program reads it; and what a
// failed write leaves behind.
#include "core/xlsxexport.h"
#include "support/file_bytes.h"
#include "support/scratch_disk.h"
#include "support/xlsx_book.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

using Kind = SheetColumn::Kind;

// Builds a sheet of five columns and two rows; the second row has a zero amount and a null result
// code, so both the zero and the empty-cell cases are written.
Sheet Failures() {
    Sheet sheet;
    sheet.name = QStringLiteral("오류데이타");
    sheet.columns = {{QStringLiteral("순번"), Kind::Count},
                     {QStringLiteral("이름")},
                     {QStringLiteral("계좌번호")},
                     {QStringLiteral("금액"), Kind::Amount},
                     {QStringLiteral("결과코드")}};
    sheet.rows = {{1, QStringLiteral("홍길동"), QStringLiteral("0012-345-678901"), 1234567.0, QStringLiteral("03")},
                  {2, QStringLiteral("O'Neil"), QStringLiteral("00123456789"), 0.0, QString()}};
    return sheet;
}

// Renders a cell as its kind plus its value, so one string comparison checks both. Numbers print
// with no decimals, so 1234567.0 shows as "number 1234567". The Other kind breaks out of the
// switch and shows as "other".
QString Show(const XlsxCell& c) {
    switch (c.kind) {
    case XlsxCell::Kind::Number:
        return QStringLiteral("number ") + QString::number(c.number, 'f', 0);
    case XlsxCell::Kind::Text:
        return QStringLiteral("text ") + c.text;
    case XlsxCell::Kind::Empty:
        return QStringLiteral("empty");
    case XlsxCell::Kind::Other:
        break;
    }
    return QStringLiteral("other");
}

TEST(XlsxExport, CellsReadBackAsWrittenUnderAFrozenBoldHeader) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/오류.xlsx");
    QString error;
    ASSERT_TRUE(WriteXlsx(path, Failures(), &error)) << error.toStdString();
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOther); // a file to hand over
    const XlsxBook book(path);
    ASSERT_TRUE(book.Error().isEmpty()) << book.Error().toStdString();
    EXPECT_EQ(book.SheetName(), QStringLiteral("오류데이타"));
    EXPECT_EQ(book.FrozenRows(), 1);
    // Three rows are the header row plus the two data rows; row 0 of the book is the header, so
    // data starts at row 1.
    EXPECT_EQ(book.Rows(), 3);
    EXPECT_EQ(book.Columns(), 5);
    const QStringList header{QStringLiteral("순번"), QStringLiteral("이름"), QStringLiteral("계좌번호"),
                             QStringLiteral("금액"), QStringLiteral("결과코드")};
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(Show(book.Cell(0, c)), QStringLiteral("text ") + header[c]);
    EXPECT_TRUE(book.HasBoldCellFormat());
    // Only checks that the format appears somewhere in the book; on failure the joined list shows
    // which formats were found.
    EXPECT_TRUE(book.NumberFormats().contains(QStringLiteral("#,##0")))
        << book.NumberFormats().join(u' ').toStdString();
    const struct {
        int row, column;
        const char16_t* shown;
    } cells[] = {
        {1, 0, u"number 1"},
        {1, 1, u"text 홍길동"},
        {1, 2, u"text 0012-345-678901"}, // hyphens and leading zeros kept
        {1, 3, u"number 1234567"},
        {1, 4, u"text 03"},
        {2, 1, u"text O'Neil"},
        {2, 2, u"text 00123456789"}, // digits only, still text
        {2, 3, u"number 0"},
        {2, 4, u"empty"},
    };
    // Each failure is tagged with its row and column, so a failing cell can be found without
    // counting entries.
    for (const auto& c : cells)
        EXPECT_EQ(Show(book.Cell(c.row, c.column)), QString::fromUtf16(c.shown)) << c.row << "," << c.column;
}

// Names in the folder other than `keep`: what a failed write left behind.
QStringList LeftBeside(const QString& folder, const QString& keep) {
    // Hidden is included so that files whose names start with a dot are also reported as left
    // behind.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(keep);
    names.removeAll(QStringLiteral("filler"));
    return names;
}

TEST(XlsxExport, AFailedWriteLeavesNoFileOrThePreviousOneAndSaysWhy) {
    const struct {
        const char* name;
        std::function<void(ScratchDisk&)> before; // makes the write fail
        const char16_t* reason;
    } cases[] = {
        {"a folder that cannot be written", [](ScratchDisk& d) { ASSERT_TRUE(d.MakeReadOnly()); }, u"Read-only"},
        {"a full disk", [](ScratchDisk& d) { d.Fill(0); }, u"is full"},
    };
    // Runs four times: each failure case, once onto a new path and once over an existing file.
    for (const bool previous : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (previous ? ", over a file" : ", a new file"));
            ScratchDisk disk(4096);
            // Without its own small disk the case cannot be staged, so the whole test is skipped
            // rather than failed.
            if (!disk.Mounted())
                GTEST_SKIP() << "needs a disk of its own (root)";
            const QString path = disk.Path() + QStringLiteral("/out.xlsx");
            if (previous)
                WriteBytes(path, "before");
            c.before(disk);
            QString error;
            EXPECT_FALSE(WriteXlsx(path, Failures(), &error));
            EXPECT_TRUE(error.contains(QString::fromUtf16(c.reason))) << error.toStdString();
            // A failed write must not create a new file, and must not remove an old one.
            EXPECT_EQ(QFile::exists(path), previous);
            if (previous) {
                EXPECT_EQ(ReadBytes(path), QByteArray("before"));
            }
            EXPECT_EQ(LeftBeside(disk.Path(), QStringLiteral("out.xlsx")), QStringList());
        }
}

TEST(XlsxExport, AFileThatCannotBePutInPlaceLeavesNothingBeside) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.xlsx");
    {
        // The failing step only lasts until the end of this block, so the later writes in this
        // test use normal file steps.
        FailingFileSteps failing(FailingFileSteps::Step::Rename, QStringLiteral("/out.xlsx"));
        QString error;
        EXPECT_FALSE(WriteXlsx(path, Failures(), &error));
        EXPECT_EQ(error, QStringLiteral("Input/output error"));
    }
    // Nothing is left after the failed step: neither the target file nor any other file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QDir().mkdir(path); // no regular file: left alone
    QString error;
    // The target path is now a folder, so the write is expected to refuse it and report why.
    EXPECT_FALSE(WriteXlsx(path, Failures(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
    // The folder made above does not appear here because only files are listed; the check is that
    // the refused write left no file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
