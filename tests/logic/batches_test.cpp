// The launcher's table of batches: both sides' batches with their state, money and failures,
// the choice the launcher leaves for the workbench it opens, and `belnorfb batches`.
#include "core/launcherchoice.h"
#include "core/runlog.h"
#include "host/logic/batches.h"
#include "support/command_run.h"
#include "workbench_fixture.h"

#include <QDir>
#include <QFile>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// On the fixed Friday 2026-12-11 the table starts on 2026-11-11. Deposits of kind 91 and
// 93, withdrawals of kind 92:
//   2026-10-01 deposit 91: answered, but older than the table;
//   2026-11-25 deposit 91: answered, four normal and five failed on three codes;
//   2026-11-25 withdrawal 92: sent, not answered, marked 송신불가;
//   2026-12-01 withdrawal 92: a history row whose requests are gone;
//   2026-12-15 deposit 91: typed, not sent, its transmission file written;
//   2027-03-02 deposit 88: a kind no longer listed, without a history row.
class BatchesTest : public WorkbenchTest {
protected:
    // Adds kind 93 with institution 2345678 to the kinds already set up.
    // ChoicePreselectsKindDateAndCompanyOnce expects 93 first in the deposit workbench's list, so
    // the proposal there differs from the chosen kind 91.
    void SetUp() override {
        WorkbenchTest::SetUp();
        AddTransferKind(u"0", u"93", u"2345678", u"상여이체");
    }

    // Appends one request with bank 11 and account kAccount11. Rcnt is zero-padded to four digits,
    // so 7 becomes "0007". In this fixture 00 is normal, 97 marks sent but unanswered, 98 marks
    // not sent, and any other code is a failure.
    void Request(const QString& table, const QString& date, const QString& kind, const QString& gikwan,
                 const QString& company, int rcnt, double amount, const QString& code) {
        home.store().Append(table, {{QStringLiteral("Company_code"), company},
                                    {QStringLiteral("Trade_dt"), date},
                                    {QStringLiteral("Trade_code"), kind},
                                    {QStringLiteral("Gikwan_code"), gikwan},
                                    {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(rcnt, 4, 10, QChar(u'0'))},
                                    {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                    {QStringLiteral("Account_no"), kAccount11},
                                    {QStringLiteral("Amount"), amount},
                                    {QStringLiteral("Result_code"), code}});
    }
    // Appends one history row, the source of a batch's state. The expected table maps status 3 to
    // 송신완료, 2 to 송신불가 and 1 to 송신대기. Count and amount default to zero and company to empty; the
    // table shows these figures only for a batch whose requests are gone.
    void History(const QString& table, const QString& date, const QString& kind, const QString& gikwan,
                 const QString& status, double count = 0, double amount = 0, const QString& company = {}) {
        home.store().Append(table, {{QStringLiteral("Trade_gubun"), kind},
                                    {QStringLiteral("Trade_dt"), date},
                                    {QStringLiteral("Gikwan_code"), gikwan},
                                    {QStringLiteral("Status"), status},
                                    {QStringLiteral("Req_cnt"), count},
                                    {QStringLiteral("Req_amt"), amount},
                                    {QStringLiteral("Company_code"), company}});
    }

    // Builds the six batches listed above the class. Every test that reads batches starts from
    // this data.
    void FillDay() {
        const QString in = QStringLiteral("belnorin"), out = QStringLiteral("belnorout");
        const QString k91 = QStringLiteral("91"), g91 = QStringLiteral("1234567");
        const QString k92 = QStringLiteral("92"), g92 = QStringLiteral("7654321");
        // Dated before the table's first day of 2026-11-11, so Read() leaves it out. Only
        // FromAndToNarrowTheRange reaches it, with --from 20261001.
        Request(in, QStringLiteral("20261001"), k91, g91, QStringLiteral("001"), 1, 5000, QStringLiteral("02"));
        History(QStringLiteral("hinhistory"), QStringLiteral("20261001"), k91, g91, QStringLiteral("3"));

        // Nine requests: 4×10,000 normal, 2×20,000 on 02, 1,000 on "3", 2,000 on "03" and 90,000
        // on 99. That gives 9 and 173,000 shown, and five failed worth 40,000+3,000+90,000 =
        // 133,000.
        const QString answered = QStringLiteral("20261125");
        int n = 0;
        for (int i = 0; i < 4; ++i)
            Request(in, answered, k91, g91, QStringLiteral("002"), ++n, 10000, QStringLiteral("00"));
        for (int i = 0; i < 2; ++i)
            Request(in, answered, k91, g91, QStringLiteral("002"), ++n, 20000, QStringLiteral("02"));
        // "3" and "03" are one code; 99 has the larger sum but fewer requests.
        Request(in, answered, k91, g91, QStringLiteral("001"), ++n, 1000, QStringLiteral("3"));
        Request(in, answered, k91, g91, QStringLiteral("002"), ++n, 2000, QStringLiteral("03"));
        Request(in, answered, k91, g91, QStringLiteral("002"), ++n, 90000, QStringLiteral("99"));
        // The history row says 9 and 157,000. The table shows 173,000 from the requests, so the
        // requests' figures win over the history row's when requests exist.
        History(QStringLiteral("hinhistory"), answered, k91, g91, QStringLiteral("3"), 9, 157000,
                QStringLiteral("002"));

        // Two sent-but-unanswered withdrawals of 7,000 each, shown as 2 and 14,000. Code 97 counts
        // neither as normal nor as failed.
        for (int i = 1; i <= 2; ++i)
            Request(out, answered, k92, g92, QStringLiteral("001"), i, 7000, QStringLiteral("97"));
        History(QStringLiteral("houthistory"), answered, k92, g92, QStringLiteral("2"));

        // A history row with no requests. Its 5 and 123,456 and its company 001 are what the table
        // shows.
        History(QStringLiteral("houthistory"), QStringLiteral("20261201"), k92, g92, QStringLiteral("1"), 5, 123456,
                QStringLiteral("001"));

        // Three requests of 1,500.5 each. The table sums them as written to the file: 3 × 1,501 =
        // 4,503, not the history row's 4,501.5.
        for (int i = 1; i <= 3; ++i)
            Request(in, QStringLiteral("20261215"), k91, g91, QStringLiteral("001"), i, 1500.5, QStringLiteral("98"));
        History(QStringLiteral("hinhistory"), QStringLiteral("20261215"), k91, g91, QStringLiteral("1"), 3, 4501.5,
                QStringLiteral("001"));
        // The folder must exist before the file can be opened. The file's modification time
        // becomes this batch's written time; its content does not matter.
        QDir().mkpath(home.paths().SendFolderFor(QStringLiteral("20261215")));
        QFile file(home.paths().TransmissionFile(QStringLiteral("20261215"), g91));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("header\r\n");
        file.close();

        // Kind 88 is not among the listed kinds and has no history row. The table shows the raw
        // code and an empty state, and kBatchesUntilAny keeps this far-future date in range.
        Request(in, QStringLiteral("20270302"), QStringLiteral("88"), QStringLiteral("5555555"), QStringLiteral("002"),
                1, 300000, QStringLiteral("98"));
    }

    // A workbench as its window shows it: it takes the launcher's choice.
    WorkbenchController& OpenWindow(const Profile& profile = Profile::Deposit()) {
        Make(profile);
        // Set before ShowSequence, because the choice is taken while the workbench shows itself.
        controller->UsesLauncherChoice = true;
        controller->ShowSequence();
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
        // Cleared so that later assertions see only messages caused after the window opened.
        ui.Clear();
        return *controller;
    }

    // Reads from a month before the fixed Friday, so 2026-11-11, with no upper bound.
    QList<BatchRow> Read() { return ReadBatches(home.store(), home.paths(), BatchesFrom(kFriday), kBatchesUntilAny); }
};

// Every column but the last (the file's time) of each row.
QList<QStringList> Shown(const QList<BatchRow>& rows) {
    // Drops the eleventh column, the file's time, which depends on when the test wrote the file.
    QList<QStringList> shown;
    for (const BatchRow& r : rows)
        shown << BatchColumnTexts(r).mid(0, 10);
    return shown;
}

QStringList Row(std::initializer_list<const char16_t*> cells) {
    QStringList row;
    for (const char16_t* c : cells)
        row << QString::fromUtf16(c);
    return row;
}

// Rows are ordered by date, then deposit before withdrawal on the same date. The 2026-10-01 batch
// falls outside the range.
TEST_F(BatchesTest, ShowBothSidesFromAMonthBackByDateSideAndKind) {
    FillDay();
    const QList<BatchRow> rows = Read();
    const QList<QStringList> expected{
        Row({u"입금", u"2026-11-25", u"급여이체", u"1234567", u"9", u"173,000", u"송신완료", u"4", u"5", u"133,000"}),
        Row({u"출금", u"2026-11-25", u"보험료", u"7654321", u"2", u"14,000", u"송신불가", u"0", u"0", u"0"}),
        // Its requests are gone: the history row's figures.
        Row({u"출금", u"2026-12-01", u"보험료", u"7654321", u"5", u"123,456", u"송신대기", u"0", u"0", u"0"}),
        // Three of 1,500.5: each goes out as 1,501 in the file.
        Row({u"입금", u"2026-12-15", u"급여이체", u"1234567", u"3", u"4,503", u"송신대기", u"0", u"0", u"0"}),
        // No history row: no state; a kind no longer listed shows its code.
        Row({u"입금", u"2027-03-02", u"88", u"5555555", u"1", u"300,000", u"", u"0", u"0", u"0"}),
    };
    EXPECT_EQ(Shown(rows), expected);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].firstCompany, QStringLiteral("001"));
    EXPECT_EQ(rows[0].firstCompany, QStringLiteral("001"));
    EXPECT_EQ(rows[2].firstCompany, QStringLiteral("001")); // from the history row
}

// 20261125 to 20261201 keeps both 11-25 batches and the 12-01 one. It drops 10-01 below the range
// and 12-15 and 2027 above it.
TEST_F(BatchesTest, RangeIsInclusiveAtBothEnds) {
    FillDay();
    const QList<BatchRow> rows =
        ReadBatches(home.store(), home.paths(), QStringLiteral("20261125"), QStringLiteral("20261201"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.first().transferDate, QStringLiteral("20261125"));
    EXPECT_EQ(rows.last().transferDate, QStringLiteral("20261201"));
}

// Groups come ordered by request count. 99, with the largest sum of 90,000, still comes last with
// a single request. "3" and "03" merge into one group shown as code 03.
TEST_F(BatchesTest, FailuresAreGroupedByCodeLargestFirst) {
    FillDay();
    const QList<BatchRow> rows = Read();
    ASSERT_FALSE(rows.isEmpty());
    struct Expected {
        const char16_t* code;
        const char16_t* text;
        int count;
        double amount;
    };
    // 02 and 03 both have two requests; 02, with 40,000, comes first.
    const Expected expected[] = {
        {u"02", u"계좌오류", 2, 40000},
        {u"03", u"성명,주민번호오류", 2, 3000},
        {u"99", u"은행확인요망", 1, 90000},
    };
    const QList<FailureGroup>& failures = rows.first().failures;
    ASSERT_EQ(size_t(failures.size()), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(failures[int(i)].code, QString::fromUtf16(expected[i].code));
        EXPECT_EQ(failures[int(i)].text, QString::fromUtf16(expected[i].text));
        EXPECT_EQ(failures[int(i)].count, expected[i].count);
        EXPECT_EQ(failures[int(i)].amount, expected[i].amount);
    }
    // Not sent, sent and normal requests are no failures.
    for (const BatchRow& r : rows.mid(1))
        EXPECT_TRUE(r.failures.isEmpty()) << r.transferDate.toStdString();
}

// Only the 2026-12-15 batch has a file, at send/YYYYMM/DD/<institution>.Dat. Every other row has
// an invalid time and an empty last column.
TEST_F(BatchesTest, TransmissionFileTimeIsTheFilesAndEmptyWithoutOne) {
    FillDay();
    const QList<BatchRow> rows = Read();
    ASSERT_EQ(rows.size(), 5);
    const QString file = home.paths().TransmissionFile(QStringLiteral("20261215"), QStringLiteral("1234567"));
    EXPECT_TRUE(file.endsWith(QStringLiteral("/send/202612/15/1234567.Dat"))) << file.toStdString();
    EXPECT_EQ(rows[3].written, QFileInfo(file).lastModified());
    EXPECT_FALSE(BatchColumnTexts(rows[3]).last().isEmpty());
    for (int i : {0, 1, 2, 4}) {
        EXPECT_FALSE(rows[i].written.isValid()) << i;
        EXPECT_TRUE(BatchColumnTexts(rows[i]).last().isEmpty()) << i;
    }
}

// A send entry in the run log for the same side, date, kind and institution takes precedence over
// the file's modification time. The entry is committed before Read so that it is visible.
TEST_F(BatchesTest, TheJournalSaysWhenTheFileWasMade) {
    FillDay();
    {
        Transaction tx(home.store());
        RunLine line;
        line.kind = runkind::kSend;
        line.scope = RunScope{.withdrawal = false,
                              .tradeDt = QStringLiteral("20261215"),
                              .tradeCode = QStringLiteral("91"),
                              .gikwanCode = QStringLiteral("1234567"),
                              .company = QString(),
                              .group = QString()};
        line.started = line.ended = QStringLiteral("2026-12-14T16:05:00");
        line.outcome = runoutcome::kDone;
        RunLog::Write(home.store(), line);
        tx.Commit();
    }
    const QList<BatchRow> rows = Read();
    ASSERT_EQ(rows.size(), 5);
    // The file written by FillDay carries the test's own run time, so getting 16:05 on 2026-12-14
    // shows the journal was used.
    EXPECT_EQ(rows[3].written, QDateTime(QDate(2026, 12, 14), QTime(16, 5)));
}

TEST_F(BatchesTest, AnEmptyStoreHasNoBatches) {
    EXPECT_TRUE(Read().isEmpty());
}

// ---------------------------------------------------------------------------------------
// The launcher's choice, taken by the workbench it opens

TEST_F(BatchesTest, ChoicePreselectsKindDateAndCompanyOnce) {
    // FillDay gives the deposit workbench kinds 91 and 93 and companies 001 and 002 to choose
    // between.
    FillDay();
    // The proposal on the fixed Friday, without a choice.
    WorkbenchController& plain = OpenWindow();
    const QString proposed = plain.TransferDate;
    const QString firstKind = plain.SelectedTradeCode;
    ASSERT_EQ(firstKind, QStringLiteral("93")); // kinds come in descending code order

    // The fields are side (false for deposit), date, kind, institution and company.
    WriteLauncherChoice(home.paths(), {false, QStringLiteral("20261125"), QStringLiteral("91"),
                                       QStringLiteral("1234567"), QStringLiteral("002")});
    WorkbenchController& c = OpenWindow();
    EXPECT_EQ(c.TransferDate, QStringLiteral("20261125"));
    EXPECT_EQ(c.PickerDate, QDate(2026, 11, 25));
    EXPECT_EQ(c.SelectedTradeCode, QStringLiteral("91"));
    EXPECT_EQ(c.SelectedGikwanCode, QStringLiteral("1234567"));
    EXPECT_EQ(c.SelectedCompanyCode(), QStringLiteral("002"));
    // The list, history and totals are those of the chosen batch and company.
    EXPECT_EQ(c.Requests.Count(), 8);
    EXPECT_EQ(c.Totals[0], QStringLiteral("9"));
    // The choice file is deleted once it has been taken, which makes it single-use.
    EXPECT_FALSE(QFile::exists(home.paths().LauncherChoiceFile()));

    // Used once: the next workbench proposes again.
    WorkbenchController& again = OpenWindow();
    EXPECT_EQ(again.TransferDate, proposed);
    EXPECT_EQ(again.SelectedTradeCode, firstKind);
    EXPECT_EQ(again.SelectedCompanyCode(), QStringLiteral("001"));
}

// Only a withdrawal workbench takes a withdrawal choice. The 2026-11-25 withdrawal batch has two
// requests.
TEST_F(BatchesTest, ChoiceOfTheWithdrawalSideOpensTheWithdrawalWorkbenchOnIt) {
    FillDay();
    WriteLauncherChoice(home.paths(), {true, QStringLiteral("20261125"), QStringLiteral("92"),
                                       QStringLiteral("7654321"), QStringLiteral("001")});
    WorkbenchController& c = OpenWindow(Profile::Withdrawal());
    EXPECT_EQ(c.TransferDate, QStringLiteral("20261125"));
    EXPECT_EQ(c.SelectedTradeCode, QStringLiteral("92"));
    EXPECT_EQ(c.Requests.Count(), 2);
}

TEST_F(BatchesTest, ACommandsWorkbenchLeavesTheChoiceForTheWindow) {
    FillDay();
    WriteLauncherChoice(home.paths(), {false, QStringLiteral("20261125"), QStringLiteral("91"),
                                       QStringLiteral("1234567"), QStringLiteral("002")});
    // Open() does not set UsesLauncherChoice, so it neither applies nor deletes the file. The
    // window opened afterwards still gets the choice.
    WorkbenchController& headless = Open();
    EXPECT_NE(headless.TransferDate, QStringLiteral("20261125"));
    EXPECT_TRUE(QFile::exists(home.paths().LauncherChoiceFile()));
    EXPECT_EQ(OpenWindow().TransferDate, QStringLiteral("20261125"));
}

// The file's text is written raw, so malformed content reaches the parser unchanged.
// withdrawalBench picks which side's workbench opens it.
struct StaleChoice {
    const char* name;
    const char* file; // the choice file as found, UTF-8
    bool withdrawalBench = false;
};

class StaleChoices : public BatchesTest, public ::testing::WithParamInterface<StaleChoice> {};

// FillDay is not called, so the stored data offers only the fixture's own kinds and companies. The
// proposal is captured before the file exists and must match what the workbench shows after
// reading a bad file.
TEST_P(StaleChoices, AreIgnoredAndRemoved) {
    const StaleChoice& s = GetParam();
    const Profile& profile = s.withdrawalBench ? Profile::Withdrawal() : Profile::Deposit();
    WorkbenchController& plain = OpenWindow(profile);
    const QString proposed = plain.TransferDate, kind = plain.SelectedTradeCode;
    const QString company = plain.SelectedCompanyCode();

    QFile file(home.paths().LauncherChoiceFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(s.file);
    file.close();
    WorkbenchController& c = OpenWindow(profile);
    EXPECT_EQ(c.TransferDate, proposed);
    EXPECT_EQ(c.SelectedTradeCode, kind);
    EXPECT_EQ(c.SelectedCompanyCode(), company);
    EXPECT_FALSE(QFile::exists(home.paths().LauncherChoiceFile()));
}

// Cases cover an unknown kind, a kind whose institution differs, a missing company, a dashed date,
// a side mismatch in either direction, a missing side, garbage bytes and an empty file. Each must
// be ignored and deleted.
INSTANTIATE_TEST_SUITE_P(
    Launcher, StaleChoices,
    ::testing::Values(
        StaleChoice{"kind_no_longer_listed",
                    "[choice]\nside=deposit\ndate=20261125\nkind=95\ngikwan=1234567\ncompany=002\n"},
        StaleChoice{"institution_changed",
                    "[choice]\nside=deposit\ndate=20261125\nkind=91\ngikwan=1111111\ncompany=002\n"},
        StaleChoice{"company_removed", "[choice]\nside=deposit\ndate=20261125\nkind=91\ngikwan=1234567\ncompany=009\n"},
        StaleChoice{"no_date", "[choice]\nside=deposit\ndate=2026-11-25\nkind=91\ngikwan=1234567\ncompany=002\n"},
        StaleChoice{"other_side", "[choice]\nside=withdrawal\ndate=20261125\nkind=92\ngikwan=7654321\ncompany=001\n"},
        StaleChoice{"deposit_choice_in_withdrawal_bench",
                    "[choice]\nside=deposit\ndate=20261125\nkind=91\ngikwan=1234567\ncompany=002\n", true},
        StaleChoice{"no_side", "[choice]\ndate=20261125\nkind=91\ngikwan=1234567\ncompany=002\n"},
        StaleChoice{"not_a_choice", "\x01\x02garbage"}, StaleChoice{"empty", ""}),
    [](const ::testing::TestParamInfo<StaleChoice>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// belnorfb batches

class BatchesCommandTest : public BatchesTest {
protected:
    void SetUp() override {
        BatchesTest::SetUp();
        // The command reads the fixture's clock, so its default range starts from the same fixed
        // Friday as Read().
        SetCurrentClock(&clock);
    }
    // Resets the clock after each test so that later tests do not see this one.
    void TearDown() override { SetCurrentClock(nullptr); }
};

// The command prints all eleven columns, the file time included. The last row ends in a tab
// because its file time is empty. A trailing newline leaves an empty final element, which takeLast
// removes.
TEST_F(BatchesCommandTest, PrintsTheTableOneBatchALineTabSeparated) {
    FillDay();
    const Outcome o = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("batches")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    QStringList lines = o.out.split(u'\n');
    ASSERT_EQ(lines.takeLast(), QString());
    QStringList expected;
    for (const BatchRow& r : Read())
        expected << BatchColumnTexts(r).join(u'\t');
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("입금\t2026-11-25\t급여이체\t1234567\t9\t173,000\t송신완료\t4\t5\t133,000\t"));
}

// The range 20261001 to 20261125 gives the old deposit, then the deposit and the withdrawal of
// 11-25.
TEST_F(BatchesCommandTest, FromAndToNarrowTheRange) {
    FillDay();
    const Outcome o =
        Command({QStringLiteral("--home"), home.Path(), QStringLiteral("batches"), QStringLiteral("--from"),
                 QStringLiteral("20261001"), QStringLiteral("--to"), QStringLiteral("20261125")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    const QStringList lines = o.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("입금\t2026-10-01\t")));
}

struct BadBatchesArgs {
    const char* name;
    QStringList args;
    const char* error;
};

class BatchesCommandRefusals : public BatchesCommandTest, public ::testing::WithParamInterface<BadBatchesArgs> {};

// Each refusal exits with 2, names the problem and prints the usage line on stderr. Nothing goes
// to stdout.
TEST_P(BatchesCommandRefusals, ExitTwoWithTheUsage) {
    const Outcome o =
        Command(QStringList{QStringLiteral("--home"), home.Path(), QStringLiteral("batches")} + GetParam().args);
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(GetParam().error))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("usage: belnorfb [--home DIR] batches [--from YYYYMMDD]")))
        << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
}

// A dashed date and an impossible month and day are both rejected as not a date. The unknown
// option and the stray argument are named back in the error.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BatchesCommandRefusals,
    ::testing::Values(
        BadBatchesArgs{
            "from_not_a_date", {QStringLiteral("--from"), QStringLiteral("2026-11-01")}, "--from must be a date"},
        BadBatchesArgs{"to_not_a_day", {QStringLiteral("--to"), QStringLiteral("20261332")}, "--to must be a date"},
        BadBatchesArgs{"from_without_value", {QStringLiteral("--from")}, "--from needs a value"},
        BadBatchesArgs{"unknown_option", {QStringLiteral("--withdrawal")}, "--withdrawal"},
        BadBatchesArgs{"a_file", {QStringLiteral("x.txt")}, "x.txt"}),
    [](const ::testing::TestParamInfo<BadBatchesArgs>& info) { return std::string(info.param.name); });

} // namespace
