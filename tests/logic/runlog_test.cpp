// The journal of runs: what each kind of run leaves there, a client file converted twice only
// when the clerk says so, the undo of one import run and its refusals, and which request
// each record of a transmission file carried.
#include "core/runlog.h"
#include "groupmanager/logic/groupimport.h"
#include "host/logic/results.h"
#include "logic/import_fixture.h"
#include "workbench/logic/runs.h"

#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <ostream>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// Lowercase hex SHA-256 of the bytes, in the form the journal's digest columns are compared
// against.
QString Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Fixture for journal tests built on the text-import fixture. It adds a payroll file, the batch's
// runs and a count query.
class RunJournal : public TextImportTest {
protected:
    // Two good lines and one the account check refuses.
    QString Payroll() {
        // Converting this file stores two rows and rejects one, as the Import case's counts of 2
        // and 1 show.
        return Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n"
                                    "김철수\t70000\t11\t30101234562\n"
                                    "이영희\t30000\t12\t12345678901237\n"));
    }
    // Lists the runs of the controller's current batch. The side is passed as withdrawal when the
    // profile is not the deposit one, and the first three batch values come from `Batch()`.
    QList<RunLine> Runs() {
        const Params b = controller->Batch();
        return RunLog::BatchRuns(home.store(), !controller->profile().IsDeposit(), b[0].toString(), b[1].toString(),
                                 b[2].toString());
    }
    // Reads the first cell of a one-value query such as `count(*)`. It goes through double because
    // `At` gives a variant.
    int Count(const QString& sql) { return int(home.store().Select(sql).At(0, 0).toDouble()); }
};

// ------------------------------------------------------------------ what each run leaves

struct JournalCase {
    // Suffix of the test's name.
    const char* name;
    // Does the run; gives the file whose bytes the line's digest covers.
    std::function<QString(RunJournal&)> run;
    // The journal kind the line must have.
    QString kind;
    bool withdrawal;
    // Expected scope. `group` is empty for every case but the group import.
    QString tradeDt, tradeCode, gikwanCode, group;
    int counted; // stored, or records written
    int rejected;
    // Expected first and last sequence numbers, empty where the run numbered nothing, and the
    // expected outcome.
    QString firstRcnt, lastRcnt, outcome;
};

// Prints a case by its name in gtest output.
void PrintTo(const JournalCase& c, std::ostream* os) {
    *os << c.name;
}

// The `using` declarations make the fixture's protected members public, so the table's lambdas,
// which get a `RunJournal&`, can cast to this type and call them.
class RunJournalLines : public RunJournal, public ::testing::WithParamInterface<JournalCase> {
public:
    // Lets the table's functions reach the fixture.
    using RunJournal::bench;
    using RunJournal::Convert;
    using RunJournal::home;
    using RunJournal::Payroll;
    using RunJournal::Type;
    using RunJournal::ui;
    using RunJournal::Write;
};

// Each case runs one kind of run, then checks the newest journal line against the table and the
// digest of the file the run read or wrote.
TEST_P(RunJournalLines, EachRunLeavesOneLineInItsTransaction) {
    const JournalCase& c = GetParam();
    ui.Clear();
    const QString file = c.run(*this);
    // Ordering by id descending puts the case's own line first, even for the Undo case whose
    // import line comes before it.
    const Result all = home.store().Select(QStringLiteral("select id from runlog order by id desc"));
    ASSERT_GE(all.Count(), 1);
    const std::optional<RunLine> line = RunLog::Find(home.store(), qint64(all.At(0, 0).toDouble()));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->kind, c.kind);
    EXPECT_EQ(line->scope.withdrawal, c.withdrawal);
    EXPECT_EQ(line->scope.tradeDt, c.tradeDt);
    EXPECT_EQ(line->scope.tradeCode, c.tradeCode);
    EXPECT_EQ(line->scope.gikwanCode, c.gikwanCode);
    // A transmission file holds every company of the batch.
    EXPECT_EQ(line->scope.company, c.kind == runkind::kSend ? QString() : QStringLiteral("001"));
    EXPECT_EQ(line->scope.group, c.group);
    // `counted` is the record count for a send and the stored count for every other kind.
    EXPECT_EQ(c.kind == runkind::kSend ? line->records : line->stored, c.counted);
    EXPECT_EQ(line->rejected, c.rejected);
    EXPECT_EQ(line->firstRcnt, c.firstRcnt);
    EXPECT_EQ(line->lastRcnt, c.lastRcnt);
    EXPECT_EQ(line->outcome, c.outcome);
    EXPECT_FALSE(line->user.isEmpty());
    EXPECT_TRUE(QDateTime::fromString(line->started, Qt::ISODate).isValid()) << line->started.toStdString();
    // The times are ISO strings of one form, so a string comparison orders them as times.
    EXPECT_LE(line->started, line->ended);
    const QString digest = Sha256(ReadBytes(file));
    // A send line records the transmission file's digest and its path in native separators. An
    // import or undo line records the input file's digest, its size and its bare name.
    if (c.kind == runkind::kSend) {
        EXPECT_EQ(line->sendSha, digest);
        EXPECT_EQ(line->sendPath, QDir::toNativeSeparators(file));
    } else {
        EXPECT_EQ(line->fileSha, digest);
        EXPECT_EQ(line->fileSize, ReadBytes(file).size());
        EXPECT_EQ(line->fileName, QFileInfo(file).fileName());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunJournalLines,
    ::testing::Values(
        // Numbered after the typed request; the refused line takes no number.
        JournalCase{"Import",
                    [](RunJournal& t) {
                        // A typed request takes 0001 first, so the import's two stored rows get
                        // 0002 and 0003.
                        static_cast<RunJournalLines&>(t).Type(QStringLiteral("11"), kAccount11b, QStringLiteral("기존"),
                                                              QStringLiteral("10"));
                        auto& f = static_cast<RunJournalLines&>(t);
                        const QString path = f.Payroll();
                        // Clears what the typing showed, so only the conversion's messages remain.
                        f.ui.Clear();
                        EXPECT_TRUE(f.Convert(path));
                        return path;
                    },
                    runkind::kImport, false, QStringLiteral("20261214"), QStringLiteral("91"),
                    QStringLiteral("1234567"), QString(), 2, 1, QStringLiteral("0002"), QStringLiteral("0003"),
                    runoutcome::kDone},
        // An account the check cannot judge ends the run: what it stored stays, and so does
        // its line.
        JournalCase{"InterruptedImport",
                    [](RunJournal& t) {
                        // The first line stores 0001. The second line's account cannot be judged,
                        // so the conversion fails, and the expected counts are 1 stored, 0
                        // rejected, range 0001 to 0001, outcome interrupted.
                        auto& f = static_cast<RunJournalLines&>(t);
                        const QString path = f.Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n"
                                                                    "김철수\t60000\t11\t1234.678905\n"));
                        EXPECT_FALSE(f.Convert(path));
                        EXPECT_EQ(f.home.store().Select(QStringLiteral("select * from belnorin")).Count(), 1);
                        return path;
                    },
                    runkind::kImport, false, QStringLiteral("20261214"), QStringLiteral("91"),
                    QStringLiteral("1234567"), QString(), 1, 0, QStringLiteral("0001"), QStringLiteral("0001"),
                    runoutcome::kInterrupted},
        JournalCase{"GroupImport",
                    [](RunJournal& t) {
                        auto& f = static_cast<RunJournalLines&>(t);
                        // The group manager gets its own scripted UI and shares the store.
                        // `ShowSequence` and the layout choice come before the conversion, as in
                        // the group test further down.
                        ScriptedUi groupUi;
                        GroupManager manager(groupUi, &f.home.store(), f.home.paths());
                        manager.controller.ShowSequence();
                        manager.import.SelectedLayout = QStringLiteral("01");
                        const QString path = f.Payroll();
                        EXPECT_TRUE(manager.import.ConvertGroupFile(path)) << groupUi.Texts().join(u'\n').toStdString();
                        return path;
                    },
                    runkind::kGroupImport, true, QString(), QStringLiteral("92"), QStringLiteral("7654321"),
                    QStringLiteral("0001"), 2, 1, QString(), QString(), runoutcome::kDone},
        JournalCase{"Send",
                    [](RunJournal& t) {
                        // Two typed requests and a Yes to the transmission's question give a file
                        // of two records, 0001 and 0002.
                        auto& f = static_cast<RunJournalLines&>(t);
                        f.Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
                        f.Type(QStringLiteral("12"), kAccount12, QStringLiteral("임꺽정"), QStringLiteral("2500"));
                        f.ui.Answer(true);
                        EXPECT_TRUE(f.bench->transmission.Run());
                        return f.bench->transmission.LastFile;
                    },
                    // the lowest and highest number the file carried
                    runkind::kSend, false, QStringLiteral("20261214"), QStringLiteral("91"), QStringLiteral("1234567"),
                    QString(), 2, 0, QStringLiteral("0001"), QStringLiteral("0002"), runoutcome::kDone},
        JournalCase{"Undo",
                    [](RunJournal& t) {
                        // The undo line takes its scope and counts from the import it undoes: two
                        // rows, 0001 and 0002. Its `undoOf` points back at that import.
                        auto& f = static_cast<RunJournalLines&>(t);
                        const QString path = f.Payroll();
                        EXPECT_TRUE(f.Convert(path));
                        const UndoResult r =
                            UndoImportRun(f.home.store(), Profile::Deposit(), f.bench->import.LastRunId);
                        EXPECT_EQ(r.code, UndoResult::Code::Undone) << r.message.toStdString();
                        EXPECT_EQ(RunLog::Find(f.home.store(), r.undoId)->undoOf, f.bench->import.LastRunId);
                        return path;
                    },
                    runkind::kUndo, false, QStringLiteral("20261214"), QStringLiteral("91"), QStringLiteral("1234567"),
                    QString(), 2, 0, QStringLiteral("0001"), QStringLiteral("0002"), runoutcome::kDone}),
    [](const auto& info) { return std::string(info.param.name); });

// A run the store gives up leaves neither its rows nor its line.
// ------------------------------------------------------------------ rejected lines, outcomes

// The error file of a company and date is written anew by each run; the journal keeps what
// each run rejected, byte for byte, for 작업내역 to show.
TEST_F(RunJournal, EachRunKeepsTheLinesItRejectedWhateverRewritesTheErrorFile) {
    ASSERT_TRUE(Convert(Payroll()));
    // Bytes of the company-and-date error file after the first run, which rejected one line.
    const QByteArray firstFile = ReadBytes(bench->import.ErrorFilePath);
    ASSERT_FALSE(firstFile.isEmpty());
    // A second file for the same company and date, its own line refused, bytes no code page
    // 949 at all among them.
    const QByteArray odd = cp949::Encode(QStringLiteral("박영수\t40000\t11\t123\t")) + QByteArray("\xff\xfe\r\n");
    // The second file has one good line and the odd one. It goes to the same company and date, so
    // its run rewrites the same error file.
    ASSERT_TRUE(Convert(WriteBytes(home.paths().DataFolder() + QStringLiteral("/second.txt"),
                                   cp949::Encode(QStringLiteral("최민호\t60000\t11\t30101234561\r\n")) + odd)));
    const QByteArray secondFile = ReadBytes(bench->import.ErrorFilePath);
    ASSERT_NE(secondFile, firstFile);

    const QList<RunLine> runs = Runs();
    ASSERT_EQ(runs.size(), 2);
    // `Rejects` gives each run's own rejected lines byte for byte, whatever the error file holds
    // now.
    EXPECT_EQ(RunLog::Rejects(home.store(), runs[0].id), firstFile);
    EXPECT_EQ(RunLog::Rejects(home.store(), runs[1].id), secondFile);

    // 작업내역's 오류내역 shows the first run's lines, not what the file holds now.
    windows.lines.clear();
    bench->runs.Load();
    // Runs load oldest first, so row 0 is the first run. Its lines must come from the journal,
    // since the file was rewritten.
    bench->runs.ShowRejects(0);
    ASSERT_EQ(windows.lines.size(), 1);
    EXPECT_EQ(windows.lines[0], firstFile);
}

// A file of many rejected lines is kept whole, across many rows of the journal.
TEST_F(RunJournal, ManyRejectedLinesAreKeptWhole) {
    // Builds 1500 lines whose account `12345` is refused, so every line is rejected.
    QString text;
    for (int i = 0; i < 1500; ++i)
        text += QStringLiteral("오류이름%1\t%2\t11\t12345\r\n").arg(i).arg(1000 + i);
    // The result is left unchecked; the test is about the journal line and its kept bytes.
    Convert(Write(text));
    const QList<RunLine> runs = Runs();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].rejected, 1500);
    const QByteArray kept = RunLog::Rejects(home.store(), runs[0].id);
    // A size above 16000 bytes rules out a kept copy cut short at a row's limit.
    EXPECT_GT(kept.size(), 16000);
    EXPECT_EQ(kept, ReadBytes(bench->import.ErrorFilePath));
}

struct RejectsWord {
    const char* name;
    bool rejectsOne;    // the run rejects a line, or none
    bool keptLinesLost; // the run's kept lines are gone, as for a run from before they were kept
    // Message template; `%1` is replaced by the run id.
    QString said;
};

void PrintTo(const RejectsWord& c, std::ostream* os) {
    *os << c.name;
}

class RejectsWords : public RunJournal, public ::testing::WithParamInterface<RejectsWord> {};

// 오류내역 on a run without kept lines says why, and opens no window.
TEST_P(RejectsWords, SayWhyThereIsNothingToShow) {
    // Payroll rejects one line, while two good lines reject none.
    ASSERT_TRUE(Convert(GetParam().rejectsOne ? Payroll() : Write(GoodLines(2, 1000))));
    if (GetParam().keptLinesLost)
        home.store().Exec(QStringLiteral("delete from runrejects"));
    bench->runs.Load();
    ASSERT_EQ(bench->runs.Runs.size(), 1);
    windows.lines.clear();
    ui.Clear();
    bench->runs.ShowRejects(0);
    EXPECT_TRUE(windows.lines.isEmpty());
    // The first text shown is the template filled with the run's id, and no window is opened.
    EXPECT_EQ(ui.Texts().value(0), GetParam().said.arg(bench->runs.Runs[0].id));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RejectsWords,
    ::testing::Values(RejectsWord{"NothingRejected", false, false,
                                  QStringLiteral("작업번호 %1에는 오류 자료가 없습니다.")},
                      RejectsWord{"FromBeforeTheyWereKept", true, true,
                                  QStringLiteral("작업번호 %1의 오류 자료 1건은 기록되어 있지 않습니다.")}),
    [](const auto& info) { return std::string(info.param.name); });

// The particle after a run's number is chosen by how the number is read aloud.
TEST(RunMessages, ParticlesFollowTheRunsNumber) {
    // Ids 1, 2, 7 and 11 take 로, and ids 3 and 10 take 으로. In the question the particle follows
    // the closing parenthesis but is still chosen by the id.
    const struct {
        qint64 id;
        const char16_t* done;
        const char16_t* question;
    } rows[] = {
        {1, u"작업번호 1로 변환된 자료 5건을 삭제하였습니다.",
         u"작업번호 1 (2026-12-11 09:30, a(주).txt)로 변환된 5건을 삭제하시겠습니까?"},
        {2, u"작업번호 2로 변환된 자료 5건을 삭제하였습니다.",
         u"작업번호 2 (2026-12-11 09:30, a(주).txt)로 변환된 5건을 삭제하시겠습니까?"},
        {3, u"작업번호 3으로 변환된 자료 5건을 삭제하였습니다.",
         u"작업번호 3 (2026-12-11 09:30, a(주).txt)으로 변환된 5건을 삭제하시겠습니까?"},
        {7, u"작업번호 7로 변환된 자료 5건을 삭제하였습니다.",
         u"작업번호 7 (2026-12-11 09:30, a(주).txt)로 변환된 5건을 삭제하시겠습니까?"},
        {10, u"작업번호 10으로 변환된 자료 5건을 삭제하였습니다.",
         u"작업번호 10 (2026-12-11 09:30, a(주).txt)으로 변환된 5건을 삭제하시겠습니까?"},
        {11, u"작업번호 11로 변환된 자료 5건을 삭제하였습니다.",
         u"작업번호 11 (2026-12-11 09:30, a(주).txt)로 변환된 5건을 삭제하시겠습니까?"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(msg::UndoDone(r.id, 5), QString::fromUtf16(r.done));
        EXPECT_EQ(msg::UndoQuestion(r.id, QStringLiteral("2026-12-11 09:30"), QStringLiteral("a(주).txt"), 5),
                  QString::fromUtf16(r.question));
    }
}

// How each run ended, as the runs list shows it: an undone import says so.
TEST(RunRowsOutcome, EachRunShowsHowItEnded) {
    // Builds a journal line with only the fields `RunRows` needs here: id, kind, outcome and the
    // run it undoes.
    const auto run = [](qint64 id, const QString& kind, const QString& outcome, qint64 undoOf = 0) {
        RunLine r;
        r.id = id;
        r.kind = kind;
        r.outcome = outcome;
        r.undoOf = undoOf;
        return r;
    };
    // Run 5 undoes run 4, so run 4 shows `undone` though its own outcome is `done`. Interrupted
    // and stopped outcomes pass through as they are.
    const QList<QStringList> rows =
        RunRows({run(1, runkind::kImport, runoutcome::kDone), run(2, runkind::kImport, runoutcome::kInterrupted),
                 run(3, runkind::kImport, runoutcome::kStopped), run(4, runkind::kImport, runoutcome::kDone),
                 run(5, runkind::kUndo, runoutcome::kDone, 4), run(6, runkind::kSend, runoutcome::kDone)});
    QStringList outcomes;
    for (const QStringList& row : rows) {
        // The window and the command both use eight columns; the outcome is the last.
        ASSERT_EQ(row.size(), 8);
        outcomes << row[7];
    }
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("done"), QStringLiteral("interrupted"), QStringLiteral("stopped"),
                                     QStringLiteral("undone"), QStringLiteral("done"), QStringLiteral("done")}));
}

// The runs window reads each run's kind, start and outcome in the clerk's words; the runs
// command keeps the journal's.
TEST(RunRowsOutcome, TheWindowShowsKindsTimesAndOutcomesInKorean) {
    struct Case {
        QString kind, outcome;
        qint64 undoOf;
        QString started, shownKind, shownStart, shownOutcome;
    };
    // The fourth case has id 4 and is shown as 취소됨, because the undo case after it has `undoOf` 4.
    const Case cases[] = {
        {runkind::kImport, runoutcome::kDone, 0, QStringLiteral("2026-12-13T18:52:24"), QStringLiteral("변환"),
         QStringLiteral("2026-12-13 18:52"), QStringLiteral("완료")},
        {runkind::kImport, runoutcome::kInterrupted, 0, QStringLiteral("2026-12-13T09:05:59"), QStringLiteral("변환"),
         QStringLiteral("2026-12-13 09:05"), QStringLiteral("중단")},
        {runkind::kImport, runoutcome::kStopped, 0, QStringLiteral("2026-01-02T00:00:00"), QStringLiteral("변환"),
         QStringLiteral("2026-01-02 00:00"), QStringLiteral("순번초과 중단")},
        {runkind::kImport, runoutcome::kDone, 0, QStringLiteral("2026-12-14T08:00:00"), QStringLiteral("변환"),
         QStringLiteral("2026-12-14 08:00"), QStringLiteral("취소됨")}, // undone by the next line
        {runkind::kUndo, runoutcome::kDone, 4, QStringLiteral("2026-12-14T08:10:00"), QStringLiteral("변환취소"),
         QStringLiteral("2026-12-14 08:10"), QStringLiteral("완료")},
        {runkind::kSend, runoutcome::kDone, 0, QStringLiteral("2026-12-14T23:59:59"), QStringLiteral("송신파일"),
         QStringLiteral("2026-12-14 23:59"), QStringLiteral("완료")},
        {runkind::kGroupImport, runoutcome::kDone, 0, QStringLiteral("2026-12-15T10:00:00"), QStringLiteral("그룹변환"),
         QStringLiteral("2026-12-15 10:00"), QStringLiteral("완료")},
        // A time the journal does not hold in its form is shown as it stands.
        {runkind::kSend, runoutcome::kDone, 0, QStringLiteral("2026-12-15"), QStringLiteral("송신파일"),
         QStringLiteral("2026-12-15"), QStringLiteral("완료")},
    };
    QList<RunLine> runs;
    for (const Case& c : cases) {
        RunLine r;
        // Ids follow table position from 1, which the `undoOf` of 4 relies on.
        r.id = runs.size() + 1;
        r.kind = c.kind;
        r.outcome = c.outcome;
        r.undoOf = c.undoOf;
        r.started = c.started;
        runs << r;
    }
    // `ShownRunRows` gives the window's words and times, and `RunRows` the command's. A start of
    // `2026-12-13T18:52:24` shows as `2026-12-13 18:52`, without its seconds.
    const QList<QStringList> shown = ShownRunRows(runs), plain = RunRows(runs);
    ASSERT_EQ(shown.size(), runs.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(shown[i].value(1), c.shownKind) << i;
        EXPECT_EQ(shown[i].value(2), c.shownStart) << i;
        EXPECT_EQ(shown[i].value(7), c.shownOutcome) << i;
        // Every other column as the command prints it, and the command's words its own.
        for (const int column : {0, 3, 4, 5, 6})
            EXPECT_EQ(shown[i].value(column), plain[i].value(column)) << i << ":" << column;
        // The command prints the journal's own kind and its unchanged start time.
        EXPECT_EQ(plain[i].value(1), c.kind) << i;
        EXPECT_EQ(plain[i].value(2), c.started) << i;
    }
}

TEST_F(RunJournal, ARunRefusedWholeLeavesNoLine) {
    // An empty file is refused as a whole, so no journal line is written.
    EXPECT_FALSE(Convert(Write(QString())));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from runlog")), 0);
}

// ------------------------------------------------------------------ the same file twice

// The window's flow: open dialog, question, then the repeated-file question, No by default.
TEST_F(RunJournal, TheSameFileTwiceIsAskedAboutAndNoStoresNothing) {
    const QString path = Payroll();
    // Scripts the open dialog's file, then Yes to the conversion question.
    ui.ChooseFile(path);
    ui.Answer(true); // 선택한 파일을 이체일자(12월14일) DB로 변경하시겠습니까?
    ASSERT_TRUE(bench->import.ImportFile());
    const RunLine first = Runs().value(0);
    ASSERT_EQ(first.stored, 2);
    ui.Clear();

    // The repeat question quotes the earlier run's start as `RunLog::Shown` formats it, and its
    // stored count of 2.
    const QString asked = QStringLiteral("이 파일은 ") + RunLog::Shown(first.started) +
                          QStringLiteral("에 이미 변환되었습니다(2건). 다시 변환하시겠습니까?");
    ui.ChooseFile(path);
    ui.Answer(true);  // the conversion question
    ui.Answer(false); // not again
    EXPECT_FALSE(bench->import.ImportFile());
    // Exactly two questions are shown, the conversion question and then the repeat question. After
    // No, neither rows nor a run line are added.
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, msg::ConvertQuestion(QStringLiteral("20261214"))},
                                           {MessageKind::Question, asked}}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorin")), 2);
    EXPECT_EQ(Runs().size(), 1);
    ui.Clear();

    ui.ChooseFile(path);
    ui.Answer(true);
    ui.Answer(true); // again, knowingly
    // Yes to both converts again, so the rows go from 2 to 4. The second run numbers on from 0003.
    ASSERT_TRUE(bench->import.ImportFile());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorin")), 4);
    ASSERT_EQ(Runs().size(), 2);
    EXPECT_EQ(Runs()[1].firstRcnt, QStringLiteral("0003"));
}

// Another file, the same file into another batch, and a file whose run was undone are not asked
// about; neither is a file whose earlier run stored nothing.
TEST_F(RunJournal, OnlyAFileThatStoredRowsInThisBatchIsAskedAbout) {
    // The first run of this content stores nothing. Converting the same content again is then not
    // treated as a repeat.
    ASSERT_TRUE(Convert(Write(QStringLiteral("김철수\t70000\t11\t30101234562\n")))); // stores nothing
    ASSERT_TRUE(Convert(Write(QStringLiteral("김철수\t70000\t11\t30101234562\n"))));
    const QString path = Payroll();
    ASSERT_TRUE(Convert(path));
    // Once its run is undone, the payroll file converts again without the repeat question.
    ASSERT_EQ(UndoImportRun(home.store(), Profile::Deposit(), bench->import.LastRunId).code, UndoResult::Code::Undone);
    ASSERT_TRUE(Convert(path));
    // Different content under another name is a different file.
    ASSERT_TRUE(Convert(Write(QStringLiteral("홍길동\t50001\t11\t30101234561\n"), QStringLiteral("other.txt"))));
    // The withdrawal side keeps batches of its own.
    ui.Clear();
    // The withdrawal side keeps its own batches, so the deposit run of the same path does not
    // count there, and its two rows are stored.
    OpenImport(Profile::Withdrawal());
    ASSERT_TRUE(Convert(path));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorout")), 2);
}

// The command's way: refused, naming the earlier run, unless told to convert it again.
TEST_F(RunJournal, TheCommandsPolicyRefusesNamingTheEarlierRunOrConvertsAgain) {
    const QString path = Payroll();
    ASSERT_TRUE(Convert(path));
    const qint64 first = bench->import.LastRunId;
    ui.Clear();
    // `Refuse` is the command's policy: no question is asked, the conversion fails, and
    // `EarlierRun` names the run that read the file.
    bench->import.Repeat = RepeatedFile::Refuse;
    EXPECT_FALSE(Convert(path));
    ASSERT_TRUE(bench->import.EarlierRun);
    EXPECT_EQ(bench->import.EarlierRun->id, first);
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorin")), 2);
    // `Convert` converts the repeated file without asking, so the rows double from 2 to 4.
    bench->import.Repeat = RepeatedFile::Convert;
    EXPECT_TRUE(Convert(path));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorin")), 4);
}

TEST_F(RunJournal, AGroupIsAskedAboutAFileItReadBefore) {
    ScriptedUi groupUi;
    GroupManager manager(groupUi, &home.store(), home.paths());
    manager.controller.ShowSequence();
    groupUi.Clear();
    manager.import.SelectedLayout = QStringLiteral("01");
    const QString path = Payroll();
    ASSERT_TRUE(manager.import.ConvertGroupFile(path));
    groupUi.Clear();
    // Scripts No to the group's repeat question, which is the only message shown. The journal
    // keeps just the first group run.
    groupUi.Answer(false);
    EXPECT_FALSE(manager.import.ConvertGroupFile(path));
    ASSERT_EQ(groupUi.Messages().size(), 1);
    EXPECT_EQ(groupUi.Messages()[0].kind, MessageKind::Question);
    EXPECT_TRUE(
        groupUi.Messages()[0].text.endsWith(QStringLiteral("에 이미 변환되었습니다(2건). 다시 변환하시겠습니까?")));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from runlog")), 1);
    // Under `Refuse` the group import fails and records the earlier run, as the workbench import
    // does.
    manager.import.Repeat = RepeatedFile::Refuse;
    EXPECT_FALSE(manager.import.ConvertGroupFile(path));
    ASSERT_TRUE(manager.import.EarlierRun);
}

// ------------------------------------------------------------------ undo

TEST_F(RunJournal, UndoRemovesExactlyTheRunsRowsAndRecountsTheHistory) {
    // Numbers: 0001 is typed with 10, the run stores 0002 and 0003, and 0004 is typed with 20. The
    // history row is then set to status 3 with a send date, so the test can see the undo reset
    // them.
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("앞"), QStringLiteral("10"));
    ASSERT_TRUE(Convert(Payroll())); // 0002, 0003
    const qint64 run = bench->import.LastRunId;
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("뒤"), QStringLiteral("20")); // 0004
    home.store().Exec(QStringLiteral("update hinhistory set status = '3', send_dt = '20261211'"));

    const UndoResult r = UndoImportRun(home.store(), Profile::Deposit(), run);
    ASSERT_EQ(r.code, UndoResult::Code::Undone) << r.message.toStdString();
    // Only the run's two rows go. 0001 and 0004 stay, so the history is recounted to 2 requests
    // for 10 + 20 = 30.
    EXPECT_EQ(r.removed, 2);
    const Result rows = Rows();
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Text(0, u"rcnt"), QStringLiteral("0001"));
    EXPECT_EQ(rows.Text(1, u"rcnt"), QStringLiteral("0004"));
    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Number(0, u"req_cnt"), 2);
    EXPECT_EQ(h.Number(0, u"req_amt"), 30);
    EXPECT_EQ(h.Text(0, u"status"), QStringLiteral("1")); // as a deletion leaves it
    EXPECT_EQ(h.Text(0, u"send_dt"), QString());
}

TEST_F(RunJournal, UndoingTheBatchsOnlyRunRemovesItsHistoryRow) {
    // When the run is the batch's only source of rows, undoing it removes the history row as well.
    ASSERT_TRUE(Convert(Payroll()));
    ASSERT_EQ(HistoryRows().Count(), 1);
    ASSERT_EQ(UndoImportRun(home.store(), Profile::Deposit(), bench->import.LastRunId).code, UndoResult::Code::Undone);
    EXPECT_EQ(Rows().Count(), 0);
    EXPECT_EQ(HistoryRows().Count(), 0);
}

struct UndoRefusal {
    const char* name;
    // Prepares the refusal; gives the id to undo.
    std::function<qint64(RunJournal&, qint64 importRun)> prepare;
    UndoResult::Code code;
    // Text the refusal message must contain.
    QString says; // a part of the message
};

void PrintTo(const UndoRefusal& c, std::ostream* os) {
    *os << c.name;
}

// The `using` declarations make these members public for the table's lambdas.
class UndoRefusals : public RunJournal, public ::testing::WithParamInterface<UndoRefusal> {
public:
    using RunJournal::bench;
    using RunJournal::home;
    using RunJournal::Type;
    using RunJournal::ui;
};

TEST_P(UndoRefusals, ChangeNothingAndSayWhy) {
    const UndoRefusal& c = GetParam();
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("앞"), QStringLiteral("10"));
    ASSERT_TRUE(Convert(Payroll()));
    // The counts are taken after `prepare`, so a case's own runs, such as a first undo, belong to
    // the baseline.
    const qint64 id = c.prepare(*this, bench->import.LastRunId);
    const int rows = Count(QStringLiteral("select count(*) from belnorin"));
    const int lines = Count(QStringLiteral("select count(*) from runlog"));
    const Result history = HistoryRows();

    const UndoResult r = UndoImportRun(home.store(), Profile::Deposit(), id);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.message.contains(c.says)) << r.message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorin")), rows);
    // A refused undo appends no journal line.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from runlog")), lines);
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), history.Number(0, u"req_cnt"));

    // 변환취소 in the runs window says the same before it asks anything: no question is scripted.
    RunsList& runs = bench->runs;
    runs.Load();
    // A row in the window exists only for a run the journal lists. For `NoSuchRun` no row matches,
    // and this part is skipped.
    for (int row = 0; row < runs.Runs.size(); ++row)
        if (runs.Runs[row].id == id) {
            ui.Clear();
            // No answer is scripted: the window refuses before any question, with one warning
            // carrying the same message as `UndoImportRun`.
            EXPECT_FALSE(runs.UndoRow(row));
            EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, r.message}}));
        }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorin")), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UndoRefusals,
    ::testing::Values(
        UndoRefusal{"TheBatchsFileWasWrittenAfterIt",
                    [](RunJournal& t, qint64 run) {
                        auto& f = static_cast<UndoRefusals&>(t);
                        // Yes to the transmission's question. The file is then written after the
                        // import, which makes the import too late to undo.
                        f.ui.Answer(true);
                        EXPECT_TRUE(f.bench->transmission.Run());
                        return run;
                    },
                    UndoResult::Code::SentSince, QStringLiteral("송신파일이 생성되었으므로")},
        UndoRefusal{"OneOfItsRowsHasAnAnswer",
                    [](RunJournal& t, qint64 run) {
                        // 0003 is the run's second row, since 0001 was typed before it, so an
                        // answer on it blocks the undo and is named in the message.
                        static_cast<UndoRefusals&>(t).home.store().Exec(
                            QStringLiteral("update belnorin set result_code = '00' where rcnt = '0003'"));
                        return run;
                    },
                    UndoResult::Code::Answered, QStringLiteral("순번 0003")},
        UndoRefusal{"ItWasUndoneAlready",
                    [](RunJournal& t, qint64 run) {
                        // A first undo succeeds; the test's undo is then the second one.
                        EXPECT_EQ(
                            UndoImportRun(static_cast<UndoRefusals&>(t).home.store(), Profile::Deposit(), run).code,
                            UndoResult::Code::Undone);
                        return run;
                    },
                    UndoResult::Code::AlreadyUndone, QStringLiteral("이미 취소되었습니다")},
        UndoRefusal{"ItIsATransmissionRun",
                    [](RunJournal& t, qint64) {
                        auto& f = static_cast<UndoRefusals&>(t);
                        f.ui.Answer(true);
                        EXPECT_TRUE(f.bench->transmission.Run());
                        // The transmission run's own id, which is not an import.
                        return f.bench->transmission.LastRunId;
                    },
                    UndoResult::Code::NotAnImport, QStringLiteral("송신파일 작업이므로")},
        UndoRefusal{"NoSuchRun", [](RunJournal&, qint64 run) { return run + 100; }, UndoResult::Code::Unknown,
                    QStringLiteral("작업이 없습니다")}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side's run is no run of this side.
TEST_F(RunJournal, AnImportOfTheOtherSideIsUnknownHere) {
    // The deposit import's id is unknown to the withdrawal side, and its two rows stay.
    ASSERT_TRUE(Convert(Payroll()));
    EXPECT_EQ(UndoImportRun(home.store(), Profile::Withdrawal(), bench->import.LastRunId).code,
              UndoResult::Code::Unknown);
    EXPECT_EQ(Rows().Count(), 2);
}

// After an import run the clerk deletes one of its rows, then rows come into the batch another
// way: undoing the run removes what is left of it and nothing else. On the withdrawal side, where
// the branch keeps a group to apply.
class UndoAmidOtherRows;

struct UndoAmid {
    const char* name;
    QString deleted; // the run's row the clerk deletes: it stored 0002 to 0005
    // The other flow that adds rows to the batch after the deletion.
    std::function<void(UndoAmidOtherRows&)> then;
};

void PrintTo(const UndoAmid& c, std::ostream* os) {
    *os << c.name;
}

class UndoAmidOtherRows : public RunJournal, public ::testing::WithParamInterface<UndoAmid> {
public:
    using RunJournal::Add;
    using RunJournal::AddGroupItems;
    using RunJournal::bench;
    using RunJournal::Convert;
    using RunJournal::home;
    using RunJournal::Type;
    using RunJournal::ui;
    using RunJournal::Write;

    // The rows of the batch other than the run's (which all bear its name), as "rcnt name amount".
    std::string OtherRows(const QString& runName) {
        // Gives every row not named `runName` as `rcnt name amount` joined by commas, for example
        // `0001 앞 10`. Names are trimmed before joining.
        const Result r = home.store().Select(
            QStringLiteral("select rcnt, name, amount from belnorout where name <> ? order by rcnt"), {runName});
        QStringList rows;
        for (int i = 0; i < r.Count(); ++i)
            rows << r.Text(i, u"rcnt") + u' ' + r.Text(i, u"name").trimmed() + u' ' +
                        QString::number(r.Number(i, u"amount"));
        return rows.join(QStringLiteral(", ")).toStdString();
    }
};

TEST_P(UndoAmidOtherRows, RemovesWhatIsLeftOfTheRunAndNothingElse) {
    const UndoAmid& c = GetParam();
    const Profile& side = Profile::Withdrawal();
    // Runs on the withdrawal side's workbench, where the group flow can apply a group.
    WorkbenchController& w = OpenImport(side);
    Type(QStringLiteral("20"), kAccount20, QStringLiteral("앞"), QStringLiteral("10")); // 0001
    const QString runName = QStringLiteral("홍길동");
    // All four imported rows bear `runName`, which is how `OtherRows` leaves them out.
    ASSERT_TRUE(Convert(Write(GoodLines(4, 1000, runName)))); // 0002 to 0005
    const qint64 run = bench->import.LastRunId;

    w.ShowAll();
    const Result& listed = w.Requests.result();
    int row = 0;
    // Finds the listed row whose number is the one to delete, then selects it and confirms the
    // deletion with Yes.
    while (row < listed.Count() && listed.Text(row, u"rcnt") != c.deleted)
        ++row;
    ASSERT_LT(row, listed.Count()) << c.deleted.toStdString();
    w.CurrentRow = row;
    w.SelectedRows = {row};
    ui.Answer(true);
    w.OnDeleteClicked();
    ASSERT_EQ(home.store()
                  .Select(QStringLiteral("select count(*) as n from belnorout where name = ?"), {runName})
                  .Number(0, u"n"),
              3);
    c.then(*this);
    const std::string others = OtherRows(runName);
    const Result before = home.store().Select(
        QStringLiteral("select count(*) as n, sum(amount) as s from belnorout where name <> ?"), {runName});
    // More than one other row means typed 0001 plus at least one row from the other flow.
    ASSERT_GT(before.Number(0, u"n"), 1) << "the other flow stored nothing";

    const UndoResult r = UndoImportRun(home.store(), side, run);
    ASSERT_EQ(r.code, UndoResult::Code::Undone) << r.message.toStdString();
    // Three of the run's rows remain after the clerk's deletion, and the undo removes exactly
    // those.
    EXPECT_EQ(r.removed, 3);
    EXPECT_EQ(r.message.toStdString(), msg::UndoDone(run, 3).toStdString());
    EXPECT_EQ(OtherRows(runName), others);
    // The total after the undo equals the count of rows not bearing the run's name that was taken
    // before it.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from belnorout")), before.Number(0, u"n"));
    const Result h = home.store().Select(QStringLiteral("select req_cnt, req_amt from houthistory"));
    ASSERT_EQ(h.Count(), 1);
    // The batch's history is recounted from the rows that stay, both in count and in amount.
    EXPECT_EQ(h.Number(0, u"req_cnt"), before.Number(0, u"n"));
    EXPECT_EQ(h.Number(0, u"req_amt"), before.Number(0, u"s"));
    // The undo's own line records the three rows it removed.
    EXPECT_EQ(RunLog::UndoOf(home.store(), run)->stored, 3);
}

// Types one more request, named 뒤, with 20.
const auto kTypeARow = [](UndoAmidOtherRows& t) {
    t.Type(QStringLiteral("20"), kAccount20, QStringLiteral("뒤"), QStringLiteral("20"));
};
// Imports two more rows named 김철수 from a second file, `b.txt`.
const auto kImportAnotherFile = [](UndoAmidOtherRows& t) {
    ASSERT_TRUE(t.Convert(t.Write(GoodLines(2, 5000, QStringLiteral("김철수")), QStringLiteral("b.txt"))));
};
// Adds group items and a group row for company 001, group 0001, trade code 92. It then reloads the
// group list and applies the first group to the batch.
const auto kApplyAGroup = [](UndoAmidOtherRows& t) {
    t.AddGroupItems({u"갑", u"을"});
    t.Add(t.home.store(), QStringLiteral("houtghis"),
          {{u"Company_code", u"001"}, {u"Grp_code", u"0001"}, {u"Trade_gubun", u"92"}});
    t.bench->groups.LoadGroupList();
    ASSERT_TRUE(t.bench->groups.ApplyGroup(0)) << t.ui.Texts().join(u'\n').toStdString();
};

INSTANTIATE_TEST_SUITE_P(
    Flows, UndoAmidOtherRows,
    ::testing::Values(UndoAmid{"ARowTypedAfterItsLastRowWasDeleted", QStringLiteral("0005"), kTypeARow},
                      UndoAmid{"ARowTypedAfterARowInTheMiddleWasDeleted", QStringLiteral("0003"), kTypeARow},
                      UndoAmid{"ASecondImportAfterItsLastRowWasDeleted", QStringLiteral("0005"), kImportAnotherFile},
                      UndoAmid{"AGroupAppliedAfterItsLastRowWasDeleted", QStringLiteral("0005"), kApplyAGroup}),
    [](const auto& info) { return std::string(info.param.name); });

// The runs window: the question has No as its answer unless the clerk says Yes.
TEST_F(RunJournal, TheRunsListUndoesARowOnlyAfterYes) {
    // The window lists one run; its first two columns are the id and the kind 변환.
    ASSERT_TRUE(Convert(Payroll()));
    RunsList& runs = bench->runs;
    runs.Load();
    ASSERT_EQ(runs.Runs.size(), 1);
    EXPECT_EQ(runs.Rows()[0].mid(0, 2), (QStringList{QString::number(runs.Runs[0].id), QStringLiteral("변환")}));
    ui.Clear();
    // No leaves both rows. Yes removes them and reloads the list, which then ends with the undo
    // run.
    ui.Answer(false);
    EXPECT_FALSE(runs.UndoRow(0));
    EXPECT_EQ(Rows().Count(), 2);
    ui.Answer(true);
    EXPECT_TRUE(runs.UndoRow(0));
    EXPECT_EQ(Rows().Count(), 0);
    ASSERT_EQ(runs.Runs.size(), 2);
    EXPECT_EQ(runs.Runs[1].kind, runkind::kUndo);
    EXPECT_EQ(ui.Messages().last(), (Shown{MessageKind::Information, msg::UndoDone(runs.Runs[0].id, 2)}));
    // The workbench totals are refreshed to 0 after the undo.
    EXPECT_EQ(controller->Totals[0], QStringLiteral("0")); // the workbench follows
}

// ------------------------------------------------------------------ transmission runs on record

// The file's records are in company order: record numbers differ from sequence numbers, and
// the look-up gives the request each record carried.
TEST_F(RunJournal, EachRecordOfTheFileNamesItsRequest) {
    // Company 002 types 0001 and 0002, then company 001 types 0003. With 0002 answered and left
    // out, the file in company order holds record 1 = 0003 and record 2 = 0001, and no record 3.
    controller->CompanyChanged(1); // 002 first: 0001, 0002
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("둘째회사"), QStringLiteral("100"));
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("둘째회사"), QStringLiteral("200"));
    controller->CompanyChanged(0); // then 001: 0003
    Type(QStringLiteral("12"), kAccount12, QStringLiteral("첫회사"), QStringLiteral("300"));
    home.store().Exec(QStringLiteral("update belnorin set result_code = '00' where rcnt = '0002'")); // not sent
    ui.Answer(true);
    ASSERT_TRUE(bench->transmission.Run());
    const qint64 run = bench->transmission.LastRunId;
    // `found` receives the transmission run whose file carried the record.
    qint64 found = 0;
    EXPECT_EQ(RunLog::RcntOfRecord(home.store(), false, QStringLiteral("20261214"), QStringLiteral("91"),
                                   QStringLiteral("1234567"), 1, &found),
              QStringLiteral("0003"));
    EXPECT_EQ(found, run);
    EXPECT_EQ(RunLog::RcntOfRecord(home.store(), false, QStringLiteral("20261214"), QStringLiteral("91"),
                                   QStringLiteral("1234567"), 2),
              QStringLiteral("0001"));
    EXPECT_EQ(RunLog::RcntOfRecord(home.store(), false, QStringLiteral("20261214"), QStringLiteral("91"),
                                   QStringLiteral("1234567"), 3),
              QString());
    // Record 2 of that run belongs to company 002.
    EXPECT_EQ(RunLog::Record(home.store(), run, 2)->company, QStringLiteral("002"));
    EXPECT_EQ(RunLog::RcntOfRecord(home.store(), true, QStringLiteral("20261214"), QStringLiteral("91"),
                                   QStringLiteral("1234567"), 1),
              QString()); // the withdrawal side has no file of this batch
}

// The centre's answer names a record of the batch's last file: it lands on the request that
// record carried, whatever its Rcnt; a number the file did not carry lands nowhere.
TEST_F(RunJournal, AnAnswerLandsOnTheRequestItsRecordCarried) {
    // All three requests are sent. In company order the records are 1 = 0003, 2 = 0001 and 3 =
    // 0002.
    controller->CompanyChanged(1); // 002 first: 0001, 0002
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("둘째회사"), QStringLiteral("100"));
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("둘째회사"), QStringLiteral("200"));
    controller->CompanyChanged(0); // then 001: 0003, first in the file
    Type(QStringLiteral("12"), kAccount12, QStringLiteral("첫회사"), QStringLiteral("300"));
    ui.Answer(true);
    ASSERT_TRUE(bench->transmission.Run());
    // The answer gives codes to records 1 and 2 and to a record 4 the file never carried. Record 3
    // gets no answer.
    const ResultReport report = ApplyResults(home.store(),
                                             QByteArray("20261214,91,1234567,1,1,02\n"   // record 1: 0003
                                                        "20261214,91,1234567,2,0,00\n"   // record 2: 0001
                                                        "20261214,91,1234567,4,1,02\n"), // no such record
                                             QDate(2026, 12, 15));
    EXPECT_EQ(report.applied, 2);
    ASSERT_EQ(report.problems.size(), 1);
    // The problem is reported for the answer's third input line.
    EXPECT_TRUE(report.problems[0].startsWith(QStringLiteral("3행: 전송파일에 없는 순번")))
        << report.problems[0].toStdString();
    const Result r = home.store().Select(QStringLiteral("select rcnt, result_code from belnorin order by rcnt"));
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(r.Text(0, u"result_code"), QStringLiteral("00")); // 0001
    // 0002 was record 3 and got no answer, so it keeps 98.
    EXPECT_EQ(r.Text(1, u"result_code"), QStringLiteral("98")); // 0002, record 3, not answered
    EXPECT_EQ(r.Text(2, u"result_code"), QStringLiteral("02")); // 0003
}

// A number the file carried is not given again after its request is deleted: the answer to
// it must not land on a new request.
TEST_F(RunJournal, ANumberAFileCarriedIsNeverGivenAgain) {
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("하나"), QStringLiteral("100"));
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("둘"), QStringLiteral("200"));
    ui.Answer(true);
    ASSERT_TRUE(bench->transmission.Run());
    // 0002 was carried by the file and is then deleted.
    home.store().Exec(QStringLiteral("delete from belnorin where rcnt = '0002'"));
    Type(QStringLiteral("12"), kAccount12, QStringLiteral("셋"), QStringLiteral("300"));
    const Result r =
        home.store().Select(QStringLiteral("select rcnt from belnorin where name = ?"), {QStringLiteral("셋")});
    ASSERT_EQ(r.Count(), 1);
    // The new request gets 0003; 0002 is not reused.
    EXPECT_EQ(r.Text(0, u"rcnt"), QStringLiteral("0003"));
}

// Records are kept a hundred to a statement: a file of more than a hundred keeps every one,
// the last chunk short.
TEST_F(RunJournal, AFileOfManyRecordsKeepsTheRequestOfEveryOne) {
    // 250 records make chunks of 100, 100 and 50.
    constexpr int kRows = 250;
    {
        // Appends the rows inside one transaction, numbered 0001 to 0250 with amounts 1 to 250.
        // The history is refreshed afterwards so the batch sees them.
        Transaction tx(home.store());
        for (int i = 1; i <= kRows; ++i)
            home.store().Append(QStringLiteral("belnorin"),
                                {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                 {QStringLiteral("Trade_dt"), QStringLiteral("20261214")},
                                 {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                 {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                 {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'))},
                                 {QStringLiteral("Name"), QStringLiteral("홍길동")},
                                 {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                 {QStringLiteral("Account_no"), kAccount11},
                                 {QStringLiteral("Amount"), double(i)},
                                 {QStringLiteral("Result_code"), QStringLiteral("98")},
                                 {QStringLiteral("Send_recv"), QStringLiteral("0")}});
        tx.Commit();
    }
    controller->RefreshHistory();
    ui.Clear();
    ui.Answer(true);
    ASSERT_TRUE(bench->transmission.Run()) << ui.Texts().join(u'\n').toStdString();
    const qint64 run = bench->transmission.LastRunId;
    const QList<RunRecord> records = RunLog::Records(home.store(), run);
    ASSERT_EQ(records.size(), kRows);
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(records[i].rcnt, QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0'))) << i;
    // Record 101 is the first of the second chunk and carries 0101.
    EXPECT_EQ(RunLog::Record(home.store(), run, 101)->rcnt, QStringLiteral("0101"));
    // The run's amount is the sum 1 + ... + 250 = 250 × 251 / 2 = 31375.
    EXPECT_EQ(RunLog::Find(home.store(), run)->amount, kRows * (kRows + 1) / 2);
}

// Before the question of a second run: when the file was made, with how many records, and what
// changed in the batch since.
TEST_F(RunJournal, ASecondRunSaysWhenTheFileWasMadeAndWhatChangedSince) {
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    Type(QStringLiteral("12"), kAccount12, QStringLiteral("임꺽정"), QStringLiteral("2000"));
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("전우치"), QStringLiteral("3000"));
    ui.Answer(true);
    ASSERT_TRUE(bench->transmission.Run());
    const RunLine sent = *RunLog::Find(home.store(), bench->transmission.LastRunId);
    // With no second run yet, `EarlierFile` describes the first file: when it ended, 3 records,
    // and no changes.
    EXPECT_EQ(bench->transmission.EarlierFile(), msg::EarlierFile(RunLog::Shown(sent.ended), 3, msg::SendChanges{}));

    // One amount edit, one deletion and one new request make the changes given as `SendChanges{1,
    // 1, 1}`.
    home.store().Exec(QStringLiteral("update belnorin set amount = 1500 where rcnt = '0001'"));
    home.store().Exec(QStringLiteral("delete from belnorin where rcnt = '0002'"));
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("새사람"), QStringLiteral("400"));
    ui.Clear();
    ui.Answer(true);
    ASSERT_TRUE(bench->transmission.Run());
    const QList<Shown> shown = ui.Messages();
    ASSERT_GE(shown.size(), 3);
    // The second message is the information about the earlier file, and the third is the question
    // that follows it.
    EXPECT_EQ(shown[1], (Shown{MessageKind::Information,
                               msg::EarlierFile(RunLog::Shown(sent.ended), 3, msg::SendChanges{1, 1, 1})}));
    EXPECT_EQ(shown[2].kind, MessageKind::Question);
    EXPECT_EQ(Runs().size(), 2);
    // The new file has three records, since one request was deleted and one was added.
    EXPECT_EQ(RunLog::Records(home.store(), bench->transmission.LastRunId).size(), 3);
}

} // namespace
