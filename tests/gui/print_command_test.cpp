// The headless error and print commands on the demo branch: the files they write, read back.
#include "core/codec.h"
#include "core/store.h"
#include "host/cli/commands.h"
#include "support/command_run.h"
#include "support/temp_home.h"
#include "support/xlsx_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace belnorfb;
using belnorfb::testing::Command;
using belnorfb::testing::Outcome;
using belnorfb::testing::TempHome;
using belnorfb::testing::XlsxBook;
using belnorfb::testing::XlsxCell;

namespace {

class DemoCommands : public ::testing::Test {
protected:
    void SetUp() override {
        target = home.Path() + QStringLiteral("/branch");
        ASSERT_EQ(Run({QStringLiteral("demo")}).code, 0);
        // The demo's batch with failures.
        std::unique_ptr<Store> s = Store::OpenSqlite(target + QStringLiteral("/belnorfb.sqlite"));
        const Result r = s->Select(
            QStringLiteral("select trade_dt, trade_code, gikwan_code, count(*) as n from belnorin where result_code "
                           "not in ('00', '97', '98') group by trade_dt, trade_code, gikwan_code order by n desc"));
        ASSERT_GE(r.Count(), 1);
        batch = {QStringLiteral("--date"), r.Text(0, u"trade_dt"),     QStringLiteral("--kind"),
                 r.Text(0, u"trade_code"), QStringLiteral("--gikwan"), r.Text(0, u"gikwan_code")};
        failed = int(r.Number(0, u"n"));
        all = int(s->Select(QStringLiteral("select count(*) as n from belnorin where trade_dt = ? and trade_code = ?"),
                            {r.Text(0, u"trade_dt"), r.Text(0, u"trade_code")})
                      .Number(0, u"n"));
    }
    Outcome Run(const QStringList& args) { return Command(QStringList{QStringLiteral("--home"), target} + args); }
    TempHome home;
    QString target;
    QStringList batch;
    int failed = 0, all = 0;
};

TEST_F(DemoCommands, ErrorsWritesOneRecordPerFailedRequest) {
    const Outcome r = Run(QStringList{QStringLiteral("errors")} + batch);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(r.out.trimmed());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.out.toStdString();
    EXPECT_TRUE(f.fileName().endsWith(QStringLiteral(".txt")));
    const QList<QByteArray> lines = f.readAll().split('\n');
    EXPECT_EQ(lines.size() - 1, failed);
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 73) << i; // 72 bytes and the CR

    QStringList none = batch;
    none[1] = QStringLiteral("20300102");
    const Outcome empty = Run(QStringList{QStringLiteral("errors")} + none);
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(Run({QStringLiteral("errors"), QStringLiteral("--date")}).code, 2);
}

TEST_F(DemoCommands, XlsxWritesTheFailuresOrTheReportLinesAsASheet) {
    const QString sheet = home.Path() + QStringLiteral("/목록.xlsx"), pdf = home.Path() + QStringLiteral("/list.pdf");
    const struct {
        const char* name;
        QStringList args;
        QString firstCaption;
        int rows;            // under the header
        int amount, account; // their columns
        bool pdf;
    } cases[] = {
        {"the batch's failures",
         {QStringLiteral("errors"), QStringLiteral("--xlsx"), sheet},
         QStringLiteral("업체명"),
         failed,
         4,
         3,
         false},
        {"every line of the report",
         {QStringLiteral("print"), QStringLiteral("--result"), QStringLiteral("all"), QStringLiteral("--xlsx"), sheet},
         QStringLiteral("순번"),
         all,
         3,
         5,
         false},
        {"the report and its lines",
         {QStringLiteral("print"), QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), sheet},
         QStringLiteral("순번"),
         failed,
         3,
         5,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(sheet);
        QFile::remove(pdf);
        const Outcome r = Run(c.args + batch);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.endsWith(sheet + u'\n')) << r.out.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.pdf);
        const XlsxBook book(sheet);
        ASSERT_EQ(book.Error(), QString());
        EXPECT_EQ(book.FrozenRows(), 1);
        EXPECT_EQ(book.Cell(0, 0).text, c.firstCaption);
        ASSERT_EQ(book.Rows(), c.rows + 1);
        for (int row = 1; row <= c.rows; ++row) {
            EXPECT_EQ(book.Cell(row, c.amount).kind, XlsxCell::Kind::Number) << row;
            EXPECT_EQ(book.Cell(row, c.account).kind, XlsxCell::Kind::Text) << row;
        }
    }
    // A folder that is not there: nothing written, the reason on the error stream.
    const QString nowhere = home.Path() + QStringLiteral("/none/x.xlsx");
    const Outcome r = Run(QStringList{QStringLiteral("errors"), QStringLiteral("--xlsx"), nowhere} + batch);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("error: cannot write ") + nowhere + u':')) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral("/none")));
}

TEST_F(DemoCommands, PrintWritesAPdfWhoseKoreanTextReadsBack) {
    const QString pdf = home.Path() + QStringLiteral("/report.pdf");
    const Outcome r = Run(QStringList{QStringLiteral("print")} + batch +
                          QStringList{QStringLiteral("--result"), QStringLiteral("all"), QStringLiteral("--order"),
                                      QStringLiteral("company"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("lines %1\n").arg(all))) << r.out.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // The text comes back without the blanks inside Korean words ("지 점 명" reads "지점명").
    const QString content = QString::fromUtf8(text.readAllStandardOutput()).remove(u' ');
    for (const QString& expected : {QStringLiteral("(전체 자료)"), QStringLiteral("지 점 명"), QStringLiteral("소 계"),
                                    QStringLiteral("합 계"), QStringLiteral("정상처리")})
        EXPECT_TRUE(content.contains(QString(expected).remove(u' '))) << expected.toStdString() << "\n"
                                                                      << content.toStdString();

    EXPECT_EQ(Run(QStringList{QStringLiteral("print")} + batch +
                  QStringList{QStringLiteral("--result"), QStringLiteral("some"), QStringLiteral("--pdf"), pdf})
                  .code,
              2);
    const Outcome unwritable =
        Run(QStringList{QStringLiteral("print")} + batch +
            QStringList{QStringLiteral("--result"), QStringLiteral("all"), QStringLiteral("--pdf"),
                        home.Path() + QStringLiteral("/no/such/folder/r.pdf")});
    EXPECT_EQ(unwritable.code, 1);
}

// A pipe, a link or a folder named as the PDF is left as it is.
TEST_F(DemoCommands, PrintLeavesATargetThatIsNoRegularFileAlone) {
    const QString pipe = home.Path() + QStringLiteral("/pipe.pdf");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString regular = home.Path() + QStringLiteral("/regular.pdf");
    {
        QFile f(regular);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const QString link = home.Path() + QStringLiteral("/link.pdf");
    ASSERT_TRUE(QFile::link(regular, link));
    const QString folder = home.Path() + QStringLiteral("/folder.pdf");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& target : {pipe, link, folder}) {
        const Outcome r =
            Run(QStringList{QStringLiteral("print")} + batch + QStringList{QStringLiteral("--pdf"), target});
        EXPECT_EQ(r.code, 1) << target.toStdString();
        EXPECT_TRUE(r.err.contains(target)) << r.err.toStdString();
    }
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile kept(regular);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".pdf.")),
              QStringList());
}

// A write that fails part-way (a full disk; here a limit on the size of a file the process may
// write) leaves the report that stood there and says so with exit code 1.
TEST_F(DemoCommands, AReportThatCannotBeWrittenWholeLeavesTheOneThatStood) {
    const QString pdf = home.Path() + QStringLiteral("/report.pdf");
    const QStringList args = QStringList{QStringLiteral("--home"), target, QStringLiteral("print")} + batch +
                             QStringList{QStringLiteral("--result"), QStringLiteral("all"), QStringLiteral("--pdf"), pdf};
    ASSERT_EQ(Command(args).code, 0);
    QFile good(pdf);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    good.close();
    ASSERT_GT(before.size(), 36 * 1024);
    QProcess limited; // at most 36 KiB a file (the store's -shm takes 32); the signal that would end it ignored
    limited.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 36; exec \"$@\""),
                                          QStringLiteral("bash"), QStringLiteral(BELNORFB_PROGRAM)} + args);
    ASSERT_TRUE(limited.waitForFinished(60000));
    EXPECT_EQ(limited.exitCode(), 1);
    const QString err = QString::fromUtf8(limited.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("error: cannot write ") + pdf)) << err.toStdString();
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    EXPECT_EQ(good.readAll(), before);
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".pdf.")),
              QStringList());
}

TEST_F(DemoCommands, GroupImportThenGroupPrintOfThatCompany) {
    std::unique_ptr<Store> s = Store::OpenSqlite(target + QStringLiteral("/belnorfb.sqlite"));
    const Result kind = s->Select(QStringLiteral("select trade_code, gikwan_code from trade where inout_gubun = '1' "
                                                 "and trade_code = '92'"));
    ASSERT_EQ(kind.Count(), 1);
    const QStringList kindArgs{QStringLiteral("--kind"), kind.Text(0, u"trade_code"), QStringLiteral("--gikwan"),
                               kind.Text(0, u"gikwan_code")};
    // The demo's tab-separated client file of company 002, with its layout 01.
    const QString file = target + QStringLiteral("/data/대성정밀_급여_탭구분.txt");
    ASSERT_TRUE(QFile::exists(file));
    const Outcome imported = Run(QStringList{QStringLiteral("group-import"), QStringLiteral("--company"),
                                             QStringLiteral("002"), QStringLiteral("--group"), QStringLiteral("0002"),
                                             QStringLiteral("--layout"), QStringLiteral("01")} +
                                 kindArgs + QStringList{file});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    const QStringList lines = imported.out.trimmed().split(u'\n');
    ASSERT_GE(lines.size(), 2);
    const int converted = lines[0].mid(10).toInt();
    EXPECT_GT(converted, 0);

    const QString pdf = home.Path() + QStringLiteral("/groups.pdf");
    const Outcome printed =
        Run(QStringList{QStringLiteral("group-print"), QStringLiteral("--company"), QStringLiteral("002"),
                        QStringLiteral("--order"), QStringLiteral("company"), QStringLiteral("--pdf"), pdf} +
            kindArgs);
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.out.startsWith(QStringLiteral("lines %1\n").arg(converted))) << printed.out.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput()).remove(u' ');
    EXPECT_TRUE(content.contains(QStringLiteral("그룹자료"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("합계")));
    // The same lines as a sheet: each item a row, its amount a number.
    const QString sheet = home.Path() + QStringLiteral("/groups.xlsx");
    const Outcome saved = Run(QStringList{QStringLiteral("group-print"), QStringLiteral("--company"),
                                          QStringLiteral("002"), QStringLiteral("--xlsx"), sheet} +
                              kindArgs);
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, QStringLiteral("rows %1\n").arg(converted) + sheet + u'\n');
    const XlsxBook book(sheet);
    EXPECT_EQ(book.Cell(0, 5).text, QStringLiteral("금액"));
    EXPECT_EQ(book.Rows(), converted + 1);
    EXPECT_EQ(book.Cell(1, 5).kind, XlsxCell::Kind::Number);

    EXPECT_EQ(Run(QStringList{QStringLiteral("group-print"), QStringLiteral("--pdf"), pdf}).code, 2);
    EXPECT_EQ(Run(QStringList{QStringLiteral("group-print"), QStringLiteral("--group"), QStringLiteral("9999"),
                              QStringLiteral("--pdf"), pdf} +
                  kindArgs)
                  .code,
              2);
    EXPECT_EQ(
        Run(QStringList{QStringLiteral("group-import"), QStringLiteral("--company"), QStringLiteral("002")} + kindArgs)
            .code,
        2);
}

} // namespace
