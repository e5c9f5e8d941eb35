// The journal on the command line, on the demo branch: the same file refused the second time
// unless --again, the batch's runs listed, and one import run undone.
#include "logic/demo_branch_fixture.h"

#include "core/codec.h"
#include "support/file_bytes.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

using namespace belnorfb;
using belnorfb::testing::DemoBranchTest;
using belnorfb::testing::Outcome;
using belnorfb::testing::ReadBytes;

namespace {

// Adds one helper to the demo-branch fixture so each test can read the journal as the command line
// prints it.
class RunCommands : public DemoBranchTest {
protected:
    // Runs the `runs` command with the fixture's batch arguments appended. The tests split its
    // output on newlines into runs and on tabs into columns: column 0 the run id, 1 the kind, 2
    // the start, 3 the file name, 4 the stored count, 7 the outcome.
    Outcome Runs() { return Run(QStringList{QStringLiteral("runs")} + Batch()); }
};

TEST_F(RunCommands, TheSameFileTwiceIsRefusedNamingTheEarlierRunUnlessAgain) {
    const Outcome first = Import();
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const int once = Stored();
    ASSERT_GT(once, 0);
    // After a single import the output is one line, so trimming and splitting on tabs gives that
    // run's eight columns directly.
    const QStringList line = Runs().out.trimmed().split(u'\t');
    ASSERT_EQ(line.size(), 8);
    EXPECT_EQ(line[7], QStringLiteral("done"));

    const Outcome second = Import();
    EXPECT_EQ(second.code, 1);
    // The refusal names the earlier run by the same id that `runs` printed in column 0.
    EXPECT_TRUE(second.err.contains(QStringLiteral("by run ") + line[0])) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("--again"))) << second.err.toStdString();
    // An unchanged count shows that the refused import stored nothing at all.
    EXPECT_EQ(Stored(), once);

    const Outcome again = Import({QStringLiteral("--again")});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    // `--again` converts the same file once more, so the stored rows double: a first run of N rows
    // leaves 2N.
    EXPECT_EQ(Stored(), 2 * once);
}

TEST_F(RunCommands, RunsListsTheBatchsRunsOldestFirstAndUndoRunUndoesOne) {
    ASSERT_EQ(Import().code, 0);
    ASSERT_EQ(Import({QStringLiteral("--again")}).code, 0);
    const int twice = Stored();
    // Two imports of the batch give two lines, the older first.
    const QStringList lines = Runs().out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    const QStringList first = lines[0].split(u'\t'), second = lines[1].split(u'\t');
    EXPECT_EQ(first[1], QStringLiteral("import"));
    EXPECT_EQ(first[3], QStringLiteral("대성정밀_급여_탭구분.txt"));
    // Both runs read the same file and store the same number of rows, so each holds half of the
    // total.
    EXPECT_EQ(first[4].toInt(), twice / 2);
    // Run ids grow with each run, so the older run has the smaller id.
    EXPECT_LT(first[0].toLongLong(), second[0].toLongLong());
    EXPECT_TRUE(QDateTime::fromString(first[2], Qt::ISODate).isValid()) << first[2].toStdString();

    const Outcome undone = Run({QStringLiteral("undo-run"), first[0]});
    EXPECT_EQ(undone.code, 0) << undone.err.toStdString();
    EXPECT_EQ(Stored(), twice / 2);
    const QStringList after = Runs().out.trimmed().split(u'\n');
    // The undo appends a run of its own, so there are three lines: the undone import, the import
    // still done, and the undo.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].split(u'\t')[7], QStringLiteral("undone"));
    EXPECT_EQ(after[1].split(u'\t')[7], QStringLiteral("done"));
    EXPECT_EQ(after[2].split(u'\t')[1], QStringLiteral("undo"));

    const Outcome repeated = Run({QStringLiteral("undo-run"), first[0]});
    // An id that is well formed and names an import already undone is refused with exit 1. A
    // malformed id gets exit 2, as the BadUndoIds cases show.
    EXPECT_EQ(repeated.code, 1);
    EXPECT_FALSE(repeated.err.isEmpty());
    EXPECT_EQ(Stored(), twice / 2);
}

// `runs --errors ID` prints the lines a run rejected as its error file held them, though a
// later run of the same company and date wrote that file anew.
TEST_F(RunCommands, ErrorsPrintsTheLinesARunRejected) {
    ASSERT_EQ(Import().code, 0);
    const QString errorFile = target + QStringLiteral("/data/대성정밀공업(주)-이체오류자료-20301216.txt");
    QString first = cp949::Decode(ReadBytes(errorFile));
    ASSERT_FALSE(first.isEmpty());
    // The only line's first tab-separated field is the run id. `value` gives an empty string
    // rather than failing if the output has no field.
    const QString id = Runs().out.split(u'\t').value(0);
    ASSERT_EQ(Import({QStringLiteral("--again")}).code, 0);
    // The second run wrote the file anew.
    ASSERT_TRUE(QFile::remove(errorFile));

    const Outcome shown = Run({QStringLiteral("runs"), QStringLiteral("--errors"), id});
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    // The printed lines carry no carriage returns, so they are stripped from the file's text
    // before comparing.
    first.remove(u'\r');
    EXPECT_EQ(shown.out, first);
    // The `--errors=ID` form must print the same lines as `--errors ID`.
    EXPECT_EQ(Run({QStringLiteral("runs"), QStringLiteral("--errors=") + id}).out, first);

    // A numeric id that names no run exits 1.
    const Outcome unknown = Run({QStringLiteral("runs"), QStringLiteral("--errors"), QStringLiteral("999999")});
    EXPECT_EQ(unknown.code, 1);
    // Mixing `--errors` with the batch arguments is a usage error and exits 2, as is the
    // non-numeric id below.
    const Outcome mixed = Run(QStringList{QStringLiteral("runs"), QStringLiteral("--errors"), id} + Batch());
    EXPECT_EQ(mixed.code, 2);
    EXPECT_EQ(Run({QStringLiteral("runs"), QStringLiteral("--errors"), QStringLiteral("x")}).code, 2);
}

// One bad argument list for `undo-run`. The name becomes the test's suffix.
struct BadUndo {
    const char* name;
    QStringList args;
};

// Makes gtest print a case by its name rather than as raw bytes.
void PrintTo(const BadUndo& c, std::ostream* os) {
    *os << c.name;
}

class BadUndoIds : public RunCommands, public ::testing::WithParamInterface<BadUndo> {};

// An id that is malformed or names no import of that side: exit 2, nothing changed.
TEST_P(BadUndoIds, ExitTwoAndChangeNothing) {
    // An import gives the command a real run to leave alone. The stored count and the `runs`
    // output are taken before the bad call and compared after it.
    ASSERT_EQ(Import().code, 0);
    const int stored = Stored();
    const QString runs = Runs().out;
    const Outcome r = Run(QStringList{QStringLiteral("undo-run")} + GetParam().args);
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(Runs().out, runs);
}

// Each case is named by its `name` field through the lambda.
INSTANTIATE_TEST_SUITE_P(Runs, BadUndoIds,
                         ::testing::Values(BadUndo{"NoId", {}}, BadUndo{"NotANumber", {QStringLiteral("x1")}},
                                           BadUndo{"Negative", {QStringLiteral("-1")}},
                                           BadUndo{"Zero", {QStringLiteral("0")}},
                                           BadUndo{"Unknown", {QStringLiteral("999999")}},
                                           BadUndo{"OtherSide", {QStringLiteral("--withdrawal"), QStringLiteral("1")}},
                                           BadUndo{"TwoIds", {QStringLiteral("1"), QStringLiteral("2")}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the batch's file is written, the runs before it stay.
TEST_F(RunCommands, AnImportBeforeTheBatchsFileIsKept) {
    ASSERT_EQ(Import().code, 0);
    const QString id = Runs().out.split(u'\t').value(0);
    // `send` writes the batch's file after the import.
    const Outcome sent = Run(QStringList{QStringLiteral("send")} + Batch());
    ASSERT_EQ(sent.code, 0) << sent.err.toStdString();
    const QStringList lines = Runs().out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].split(u'\t')[1], QStringLiteral("send"));
    const int stored = Stored();
    const Outcome r = Run({QStringLiteral("undo-run"), id});
    // An import made before the batch's file is refused with exit 1, and its rows stay.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Stored(), stored);
}

} // namespace
