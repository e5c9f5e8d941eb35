// The transmission run of the workbench: its checks and messages, what it writes, and the
// file and its journal line standing or falling together.
#include "core/codec.h"
#include "core/runlog.h"
#include "core/transmission.h"
#include "host/logic/batches.h"
#include "host/logic/results.h"
#include "logic/workbench_fixture.h"
#include "support/scratch_disk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

class RecordingWindows final : public WorkbenchWindows {
public:
    void ShowTransmissionSummary(const QString& caption, const QList<CompanySum>& rows) override {
        captions << caption;
        summary = rows;
    }
    void ShowErrorText(const QString& path) override { errorFiles << path; }
    QStringList captions;
    QList<CompanySum> summary;
    QStringList errorFiles;
};

class TransmissionRun : public WorkbenchTest {
protected:
    WorkbenchController& OpenWithRows() {
        WorkbenchController& c = Open();
        bench->SetWindows(&windows);
        Type(k11, kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
        Type(QStringLiteral("12"), kAccount12, QStringLiteral("임꺽정"), QStringLiteral("2500.5"));
        ui.Clear();
        return c;
    }
    QString Target() const { return home.Path() + QStringLiteral("/send/202612/14/1234567.Dat"); }
    QByteArray FileBytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void AnswerTheRun() {
        ui.Answer(true); // 송신할 자료로 변환하시겠습니까?
    }
    // Until AcceptCommits, a run's commit fails: the run writes account forms, and a deferred
    // constraint their writing broke is checked only then.
    void RefuseCommits() {
        Store& s = home.store();
        s.Exec(QStringLiteral("update belnorin set temp_account = ''"));
        s.Exec(QStringLiteral("create table commit_guard_parent (id integer primary key)"));
        s.Exec(QStringLiteral("create table commit_guard (parent integer references commit_guard_parent(id) "
                              "deferrable initially deferred)"));
        if (s.engine() == Engine::SQLite) {
            s.Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
            s.Exec(QStringLiteral("create trigger commit_guard_trigger after update of temp_account on belnorin "
                                  "begin insert into commit_guard values (1); end"));
        } else {
            s.Exec(QStringLiteral("create function commit_guard_insert() returns trigger language plpgsql as "
                                  "$$ begin insert into commit_guard values (1); return new; end $$"));
            s.Exec(QStringLiteral("create trigger commit_guard_trigger after update of temp_account on belnorin "
                                  "for each row execute function commit_guard_insert()"));
        }
    }
    void AcceptCommits() {
        Store& s = home.store();
        s.Exec(QStringLiteral("drop trigger commit_guard_trigger") +
               (s.engine() == Engine::SQLite ? QString() : QStringLiteral(" on belnorin")));
    }
    const QString k11 = QStringLiteral("11");
    RecordingWindows windows;
};

TEST_F(TransmissionRun, WritesTheBatchShowsTheSummaryAndTellsWhere) {
    OpenWithRows();
    // A row the bank has answered is left out of the file but counted in the summary.
    home.store().Exec(QStringLiteral("update belnorin set result_code = '00' where rcnt = '0002'"));
    AnswerTheRun();
    ASSERT_TRUE(bench->transmission.Run());
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information, msg::SelectedDate(QStringLiteral("2026-12-14"))},
                                           {MessageKind::Question, msg::kSendQuestion},
                                           {MessageKind::Information, msg::FileWritten(Target())}}));
    EXPECT_EQ(bench->transmission.LastFile, Target());
    const QByteArray bytes = FileBytes(Target());
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 4); // header, one data record, trailer, and nothing after the last CR LF
    EXPECT_TRUE(lines[3].isEmpty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].endsWith('\r'));
        EXPECT_EQ(lines[i].size(), 81) << i; // 80 bytes and the CR
    }
    EXPECT_TRUE(lines[0].startsWith("1112261214000000191"));
    EXPECT_TRUE(lines[1].startsWith("22000000111"));
    EXPECT_TRUE(lines[2].startsWith("33000001"));
    ASSERT_EQ(windows.summary.size(), 1);
    EXPECT_EQ(windows.captions, QStringList{QStringLiteral("이체자료 생성 세부 내역")});
    EXPECT_EQ(windows.summary[0].name, QStringLiteral("한빛상사"));
    EXPECT_EQ(windows.summary[0].count, QStringLiteral("2"));
    EXPECT_EQ(windows.summary[0].amount, QStringLiteral("3,501"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(Target()).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("1234567.Dat")});
}

TEST_F(TransmissionRun, TheErrorViewAsksAboutResending) {
    WorkbenchController& c = OpenWithRows();
    c.ErrorViewMode = true; // the list showed the failed rows; the run refreshes it but keeps the flag
    ui.Answer(false);
    EXPECT_FALSE(bench->transmission.Run());
    EXPECT_EQ(ui.Messages().last(), (Shown{MessageKind::Question, msg::kResendQuestion}));
    EXPECT_FALSE(QFile::exists(Target()));
}

struct RefusalCase {
    const char* name;
    QString config;     // config.ini
    QString storeSetup; // one statement run before the run
    bool afterQuestion; // refused by the run itself, after the clerk's Yes
    Shown shown;
};

class TransmissionRefusals : public TransmissionRun, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TransmissionRefusals, RefuseWithTheirMessageAndWriteNothing) {
    const RefusalCase& r = GetParam();
    WorkbenchController& c = OpenWithRows();
    if (!r.config.isNull()) {
        home.WriteConfig(r.config);
        c.ReadSettings(); // as the next show of the window would
        c.LoadTradeList();
        ui.Clear();
    }
    if (!r.storeSetup.isEmpty())
        home.store().Exec(r.storeSetup);
    const auto temps = [&] {
        QStringList out;
        const Result t = home.store().Select(QStringLiteral("select temp_account from belnorin order by rcnt"));
        for (int i = 0; i < t.Count(); ++i)
            out << t.Text(i, u"temp_account");
        return out;
    };
    const QStringList before = temps();
    if (r.afterQuestion)
        AnswerTheRun();
    EXPECT_FALSE(bench->transmission.Run());
    EXPECT_EQ(ui.Messages().last(), r.shown);
    EXPECT_FALSE(QDir(home.Path() + QStringLiteral("/send/202612")).exists());
    EXPECT_EQ(temps(), before);
    // The transfer password is never shown.
    for (const Shown& s : ui.Messages())
        EXPECT_FALSE(s.text.contains(QStringLiteral("4821"))) << s.text.toStdString();
}

const QString kBranch = QStringLiteral("[지점]\n지점명=가람지점\n");

INSTANTIATE_TEST_SUITE_P(
    Checks, TransmissionRefusals,
    ::testing::Values(RefusalCase{"nothing_to_send",
                                  {},
                                  QStringLiteral("delete from belnorin"),
                                  false,
                                  {MessageKind::Warning, msg::kNothingToSend}},
                      RefusalCase{"already_sent",
                                  {},
                                  QStringLiteral("update belnorin set send_recv = '1' where rcnt = '0001'"),
                                  false,
                                  {MessageKind::Warning, msg::kAlreadySent}},
                      RefusalCase{"no_branch_name",
                                  QStringLiteral("[지점]\n이체암호=4821\nCorvan구분=1\n"),
                                  {},
                                  false,
                                  {MessageKind::Warning, msg::kNoBranchName}},
                      RefusalCase{"no_password",
                                  kBranch + QStringLiteral("Corvan구분=1\n"),
                                  {},
                                  false,
                                  {MessageKind::Warning, msg::kNoTransferPassword}},
                      // The guard lets a "2" branch pass only with eight characters, the run wants seven.
                      RefusalCase{"unknown_branch_kind",
                                  kBranch + QStringLiteral("이체암호=4821\nCorvan구분=2\n"),
                                  {},
                                  false,
                                  {MessageKind::Plain, msg::kGikwanMustBe8}},
                      RefusalCase{"no_history",
                                  {},
                                  QStringLiteral("delete from hinhistory"),
                                  true,
                                  {MessageKind::Warning, QStringLiteral("입금 History자료가 없습니다. 확인요망")}},
                      RefusalCase{"password_not_a_number",
                                  kBranch + QStringLiteral("이체암호=48x1\nCorvan구분=1\n"),
                                  {},
                                  true,
                                  {MessageKind::Warning, msg::kPasswordNotNumber}},
                      RefusalCase{"password_zero",
                                  kBranch + QStringLiteral("이체암호=0000\nCorvan구분=1\n"),
                                  {},
                                  true,
                                  {MessageKind::Warning, msg::kPasswordNotNumber}},
                      // Layout A's header holds four digits: eight would shift every field after them.
                      RefusalCase{"password_too_long_for_layout_a",
                                  kBranch + QStringLiteral("이체암호=48214821\nCorvan구분=1\n"),
                                  {},
                                  true,
                                  {MessageKind::Warning, msg::kPasswordNotFourDigits}},
                      // Layout A's header carries the kind's parent account: none, or one too
                      // short to fill its place, would write blanks where the centre reads it.
                      RefusalCase{"kind_without_parent_account",
                                  {},
                                  QStringLiteral("update trade set moaccount = ''"),
                                  true,
                                  {MessageKind::Warning, msg::NoParentAccount(QStringLiteral("급여이체 (1234567)"))}},
                      RefusalCase{"parent_account_too_short",
                                  {},
                                  QStringLiteral("update trade set moaccount = '3512001'"),
                                  true,
                                  {MessageKind::Warning, msg::NoParentAccount(QStringLiteral("급여이체 (1234567)"))}},
                      RefusalCase{"negative_amount",
                                  {},
                                  QStringLiteral("update belnorin set amount = -5 where rcnt = '0002'"),
                                  true,
                                  {MessageKind::Warning, msg::NegativeAmount(QStringLiteral("0002"))}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a run every row of an account holds the form of the account's last written request,
// whatever the rows held before; an account the file carries nothing of is left as it is.
struct FormCase {
    const char* name;
    QStringList setup;    // statements run on the batch of 0001 (11, kAccount11) and 0002 (12, kAccount12)
    QStringList expected; // Temp_account of each row by Rcnt after the run
};

// Each case both ways: the embedded store's one pass, and every account followed by the walk.
class AccountForms : public TransmissionRun, public ::testing::WithParamInterface<std::tuple<FormCase, bool>> {};

// A row of the batch for company 001 as an import leaves it.
QString Row(const char* rcnt, const char* bank, const QString& account, const char* result, const QString& held) {
    return QStringLiteral("insert into belnorin (company_code, trade_dt, trade_code, gikwan_code, rcnt, bank_code, "
                          "account_no, name, amount, result_gubun, result_code, send_recv, temp_account) values "
                          "('001', '20261214', '91', '1234567', '%1', '%2', '%3', '김', 100, '9', '%4', '0', '%5')")
        .arg(QString::fromLatin1(rcnt), QString::fromLatin1(bank), account, QString::fromLatin1(result), held);
}

TEST_P(AccountForms, EndWithTheFormOfTheAccountsLastWrittenRequest) {
    const auto& [c, onePass] = GetParam();
    OpenWithRows();
    bench->transmission.OwnFormsInOnePass = onePass;
    for (const QString& sql : c.setup)
        home.store().Exec(sql);
    AnswerTheRun();
    ASSERT_TRUE(bench->transmission.Run()) << ui.Texts().join(u'\n').toStdString();
    QStringList held;
    const Result r = home.store().Select(QStringLiteral("select temp_account from belnorin order by rcnt"));
    for (int i = 0; i < r.Count(); ++i)
        held << r.Text(i, 0);
    EXPECT_EQ(held, c.expected);
}

const QString kForm11 = FormatTransferAccount(QStringLiteral("11"), kAccount11);
const QString kForm12 = FormatTransferAccount(QStringLiteral("12"), kAccount12);
const QString kForm20 = FormatTransferAccount(QStringLiteral("20"), kAccount11); // the same digits at bank 20
// Another bank's account is kept as written, whatever it holds.
const QString kOddAccount = QStringLiteral("7\"8\\9,{0} N");
const QString kOddForm = FormatTransferAccount(QStringLiteral("20"), kOddAccount);

INSTANTIATE_TEST_SUITE_P(
    Runs, AccountForms,
    ::testing::Combine(
        ::testing::Values(
            FormCase{"already_held", {}, {kForm11, kForm12}},
            FormCase{"never_written", {QStringLiteral("update belnorin set temp_account = ''")}, {kForm11, kForm12}},
            // An answered row is not in the file, yet takes its account's form.
            FormCase{"stale_on_an_answered_row",
                     {Row("0003", "11", kAccount11, "00", QStringLiteral("stale"))},
                     {kForm11, kForm12, kForm11}},
            FormCase{"stale_on_a_written_row_before_a_good_one",
                     {QStringLiteral("update belnorin set temp_account = 'stale' where rcnt = '0001'"),
                      Row("0003", "11", kAccount11, "98", kForm11)},
                     {kForm11, kForm12, kForm11}},
            // The same digits under two banks: the last written request's bank decides for all rows.
            FormCase{"one_account_under_two_banks",
                     {Row("0003", "20", kAccount11, "98", kForm20)},
                     {kForm20, kForm12, kForm20}},
            FormCase{"two_banks_the_last_not_written",
                     {Row("0003", "20", kAccount11, "00", kForm20)},
                     {kForm11, kForm12, kForm11}},
            FormCase{"an_account_written_with_quotes_and_braces",
                     {Row("0003", "20", kOddAccount, "98", QStringLiteral("stale"))},
                     {kForm11, kForm12, kOddForm}},
            // An account the file carries nothing of keeps what it holds.
            FormCase{"only_answered_rows",
                     {Row("0003", "11", kAccount11b, "00", QStringLiteral("stale"))},
                     {kForm11, kForm12, QStringLiteral("stale")}}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_one_pass" : "_followed");
    });

TEST_F(TransmissionRun, AFailurePartWayKeepsThePreviousFileAndLeavesNoOther) {
    OpenWithRows();
    AnswerTheRun();
    ASSERT_TRUE(bench->transmission.Run());
    const QByteArray first = FileBytes(Target());
    ui.Clear();
    // An account of bank 11 that cannot take its transfer form, stored from elsewhere.
    home.store().Exec(QStringLiteral("update belnorin set account_no = '1234' where rcnt = '0002'"));
    home.store().Exec(QStringLiteral("update belnorin set bank_code = '11' where rcnt = '0002'"));
    const QString tempBefore = home.store()
                                   .Select(QStringLiteral("select temp_account from belnorin where rcnt = '0001'"))
                                   .Text(0, u"temp_account");
    AnswerTheRun();
    EXPECT_THROW(bench->transmission.Run(), std::exception);
    EXPECT_EQ(FileBytes(Target()), first);
    EXPECT_EQ(QDir(QFileInfo(Target()).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("1234567.Dat")});
    EXPECT_EQ(home.store()
                  .Select(QStringLiteral("select temp_account from belnorin where rcnt = '0001'"))
                  .Text(0, u"temp_account"),
              tempBefore);
}

// The store refuses the run at its very end: the file written meanwhile is not put in place.
TEST_F(TransmissionRun, AStoreThatCannotCommitLeavesThePreviousFile) {
    OpenWithRows();
    AnswerTheRun();
    ASSERT_TRUE(bench->transmission.Run());
    const QByteArray first = FileBytes(Target());
    ui.Clear();
    Type(QStringLiteral("12"), kAccount12, QStringLiteral("새사람"), QStringLiteral("300"));
    ui.Clear();
    RefuseCommits();
    Store& s = home.store();
    AnswerTheRun();
    try {
        bench->transmission.Run();
        FAIL() << "the run went on though the store refused it";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("the previous file stands"))) << e.what();
    }
    EXPECT_EQ(FileBytes(Target()), first);
    EXPECT_EQ(QDir(QFileInfo(Target()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("1234567.Dat")});
    EXPECT_EQ(s.Select(QStringLiteral("select count(*) as n from belnorin where temp_account = ''")).Number(0, u"n"),
              3);
}

// A transmission file carries the transfer password: it is its owner's alone.
TEST_F(TransmissionRun, ANewFileIsReadableByItsOwnerOnly) {
    OpenWithRows();
    AnswerTheRun();
    ASSERT_TRUE(bench->transmission.Run());
    // The user's bits: read and write; the group's and the others': none.
    EXPECT_EQ(int(QFile::permissions(Target()) & 0x0fff), int(QFileDevice::ReadUser | QFileDevice::WriteUser));
}

TEST_F(TransmissionRun, AnInstitutionCodeCannotLeadTheFileOutOfTheSendFolder) {
    home.store().Exec(QStringLiteral("update trade set gikwan_code = '../../x' where trade_code = '91'"));
    Open();
    EXPECT_FALSE(bench->transmission.FilePath().contains(QStringLiteral("..")));
    EXPECT_TRUE(bench->transmission.FilePath().startsWith(home.Path() + QStringLiteral("/send/")));
}

// ------------------------------------------------------------------ refusals and figures

// The run refuses what the file cannot carry, and only that: an answered request stays out of
// the file whatever it holds, even one from before the limits were enforced.
struct LimitCase {
    const char* name;
    QString setup; // run on request 0002 (bank 12, 2,500.5)
    bool sent;
    QString refusal;
};

class TransmissionLimits : public TransmissionRun, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TransmissionLimits, LookOnlyAtTheRequestsTheFileCarries) {
    const LimitCase& c = GetParam();
    OpenWithRows();
    home.store().Exec(QStringLiteral("update belnorin set %1 where rcnt = '0002'").arg(c.setup));
    AnswerTheRun();
    EXPECT_EQ(bench->transmission.Run(), c.sent);
    if (!c.sent) {
        EXPECT_EQ(ui.Messages().last(), (Shown{MessageKind::Warning, c.refusal}));
        EXPECT_FALSE(QFile::exists(Target()));
        return;
    }
    const QList<QByteArray> lines = FileBytes(Target()).split('\n');
    ASSERT_EQ(lines.size(), 4); // header, the one record of 0001, trailer
    EXPECT_TRUE(lines[2].startsWith("33000001")) << lines[2].toStdString();
    EXPECT_EQ(RunLog::Find(home.store(), bench->transmission.LastRunId)->records, 1);
}

const QString kOverLimit = QStringLiteral("bank_code = '20', account_no = '%1', amount = 100000001").arg(kAccount20);

INSTANTIATE_TEST_SUITE_P(
    Requests, TransmissionLimits,
    ::testing::Values(LimitCase{"answered_below_zero", QStringLiteral("amount = -5, result_code = '00'"), true, {}},
                      LimitCase{
                          "answered_over_the_limit", kOverLimit + QStringLiteral(", result_code = '00'"), true, {}},
                      LimitCase{"failed_over_the_limit", kOverLimit + QStringLiteral(", result_code = '02'"), true, {}},
                      LimitCase{"over_the_limit", kOverLimit, false,
                                msg::OverLimit(QStringLiteral("입금한도는 1억 입니다."), QStringLiteral("0002"))},
                      LimitCase{"sent_over_the_limit", kOverLimit + QStringLiteral(", result_code = '97'"), false,
                                msg::OverLimit(QStringLiteral("입금한도는 1억 입니다."), QStringLiteral("0002"))}),
    [](const auto& info) { return std::string(info.param.name); });

// Fractions of a won: the file carries each amount whole, and so do the summary, the journal
// and the launcher, before and after the centre answers.
TEST_F(TransmissionRun, FractionalAmountsShowTheAmountTheFileCarried) {
    Open();
    bench->SetWindows(&windows);
    for (const char* amount : {"1,000.5", "1000.5", "2000.4", "0.5"})
        Type(k11, kAccount11, QStringLiteral("홍길동"), QString::fromLatin1(amount));
    EXPECT_DOUBLE_EQ(home.store().Select(QStringLiteral("select sum(amount) as s from belnorin")).Number(0, u"s"),
                     4001.9);
    ui.Clear();
    AnswerTheRun();
    ASSERT_TRUE(bench->transmission.Run()) << ui.Texts().join(u'\n').toStdString();
    const QList<QByteArray> lines = FileBytes(Target()).split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[5].mid(8, 12), QByteArray("000000004003")) << lines[5].toStdString(); // 1,001 + 1,001 + 2,000 + 1
    ASSERT_EQ(windows.summary.size(), 1);
    EXPECT_EQ(windows.summary[0].count, QStringLiteral("4"));
    EXPECT_EQ(windows.summary[0].amount, QStringLiteral("4,003"));
    EXPECT_EQ(bench->transmission.Summary()[0].amount, QStringLiteral("4,003"));
    EXPECT_DOUBLE_EQ(RunLog::Find(home.store(), bench->transmission.LastRunId)->amount, 4003);
    const auto launcher = [&] {
        const QList<BatchRow> rows =
            ReadBatches(home.store(), home.paths(), QStringLiteral("20261214"), QStringLiteral("20261214"));
        return rows.size() == 1 ? BatchColumnTexts(rows[0]) : QStringList();
    };
    EXPECT_EQ(launcher().value(5), QStringLiteral("4,003"));
    // Answered, the requests still add up to what the file carried; the failed one as it went out.
    const ResultReport report = ApplyResults(
        home.store(), QByteArray("20261214,91,1234567,1,0,00\n20261214,91,1234567,3,1,02\n"), QDate(2026, 12, 15));
    EXPECT_EQ(report.applied, 2);
    EXPECT_EQ(launcher().mid(4, 6),
              (QStringList{QStringLiteral("4"), QStringLiteral("4,003"), QStringLiteral("송신완료"),
                           QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2,000")}));
}

// ------------------------------------------------------------------ the file and its journal

// A batch of company 002's requests 0001 and 0002, and what the batch's file and journal hold.
class TransmissionJournal : public TransmissionRun {
protected:
    void SetUp() override {
        TransmissionRun::SetUp();
        Open();
        bench->SetWindows(&windows);
        controller->CompanyChanged(1); // 002
        Type(k11, kAccount11, QStringLiteral("둘째회사"), QStringLiteral("100"));
        Type(k11, kAccount11b, QStringLiteral("둘째회사"), QStringLiteral("200"));
        ui.Clear();
    }
    // A request of company 001, which the file carries first: 0003.
    void TypeFirstInTheFile() {
        controller->CompanyChanged(0);
        Type(QStringLiteral("12"), kAccount12, QStringLiteral("첫회사"), QStringLiteral("300"));
        ui.Clear();
    }
    bool Send() {
        ui.Clear();
        AnswerTheRun();
        return bench->transmission.Run();
    }
    int Count(const QString& table) {
        return int(home.store().Select(QStringLiteral("select count(*) as n from ") + table).Number(0, u"n"));
    }
    QStringList Folder() const {
        QStringList names =
            QDir(QFileInfo(Target()).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }
    // The journal names the file only as it stands on disk: the last file it records at the
    // path is there with that digest, and there is none when it records none.
    void ExpectTheFileOnRecord() {
        const std::optional<RunLine> last = RunLog::LastFileAt(home.store(), QDir::toNativeSeparators(Target()));
        if (!last) {
            EXPECT_FALSE(QFile::exists(Target()));
            return;
        }
        EXPECT_EQ(
            last->sendSha,
            QString::fromLatin1(QCryptographicHash::hash(FileBytes(Target()), QCryptographicHash::Sha256).toHex()));
    }
    QString ResultOf(const char* rcnt) {
        return home.store()
            .Select(QStringLiteral("select result_code from belnorin where rcnt = ?"), {QString::fromLatin1(rcnt)})
            .Text(0, u"result_code");
    }
    // The centre's answer to record `record` of the file it was sent.
    void Answer(int record, const char* code) {
        const ResultReport report = ApplyResults(
            home.store(),
            QStringLiteral("20261214,91,1234567,%1,1,%2\n").arg(record).arg(QLatin1StringView(code)).toUtf8(),
            QDate(2026, 12, 15));
        EXPECT_EQ(report.applied, 1) << report.problems.join(u'\n').toStdString();
    }
};

// The file cannot be put in place (its rename, or for a new file its link, fails): the run is
// not journaled, the previous file stands alone, the centre's answers to it land on the
// requests it carried, and the batch is sent again as if nothing had happened.
struct PutInPlaceCase {
    const char* name;
    bool sentBefore;
    FailingFileSteps::Step step;
    QString to;
};

class TransmissionPutInPlace : public TransmissionJournal, public ::testing::WithParamInterface<PutInPlaceCase> {};

TEST_P(TransmissionPutInPlace, FailsWithoutAJournalLineOrAFileLeftBehind) {
    const PutInPlaceCase& c = GetParam();
    QByteArray first;
    if (c.sentBefore) {
        ASSERT_TRUE(Send());
        first = FileBytes(Target()); // 0001, 0002
    }
    TypeFirstInTheFile();
    const int lines = Count(QStringLiteral("runlog")), packs = Count(QStringLiteral("runpacks"));
    {
        FailingFileSteps failing(c.step, c.to);
        try {
            Send();
            FAIL() << "the run went on though its file was not put in place";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.sentBefore ? QStringLiteral("the previous file stands")
                                                                          : QStringLiteral("there is none")))
                << e.what();
        }
        EXPECT_EQ(failing.failed, 1);
    }
    EXPECT_EQ(Count(QStringLiteral("runlog")), lines);
    EXPECT_EQ(Count(QStringLiteral("runpacks")), packs);
    EXPECT_EQ(FileBytes(Target()), first);
    EXPECT_EQ(Folder(), c.sentBefore ? QStringList{QStringLiteral("1234567.Dat")} : QStringList{});
    ExpectTheFileOnRecord();
    if (c.sentBefore) {
        Answer(1, "02"); // record 1 of the file on disk: 0001
        EXPECT_EQ(ResultOf("0001"), QStringLiteral("02"));
        EXPECT_EQ(ResultOf("0003"), QStringLiteral("98"));
    }
    ASSERT_TRUE(Send()) << ui.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Folder(), QStringList{QStringLiteral("1234567.Dat")});
    ExpectTheFileOnRecord();
    Answer(1, "03"); // record 1 of this file: 0003
    EXPECT_EQ(ResultOf("0003"), QStringLiteral("03"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TransmissionPutInPlace,
    ::testing::Values(PutInPlaceCase{"rename_over_the_previous_file", true, FailingFileSteps::Step::Rename,
                                     QStringLiteral("1234567.Dat")},
                      PutInPlaceCase{"keeping_the_previous_file_aside", true, FailingFileSteps::Step::Link,
                                     QStringLiteral("1234567.Dat.previous")},
                      PutInPlaceCase{"link_of_a_new_file", false, FailingFileSteps::Step::Link,
                                     QStringLiteral("1234567.Dat")}),
    [](const auto& info) { return std::string(info.param.name); });

// The store refuses the commit and the previous file cannot go back either: the run says so,
// and the batch's next run puts it back before anything else, even a run that fails.
TEST_F(TransmissionJournal, APreviousFileThatCouldNotGoBackReturnsWithTheNextRun) {
    ASSERT_TRUE(Send());
    const QByteArray first = FileBytes(Target());
    TypeFirstInTheFile();
    RefuseCommits();
    {
        FailingFileSteps failing(FailingFileSteps::Step::Rename, QStringLiteral("1234567.Dat"),
                                 QStringLiteral("1234567.Dat.previous"));
        try {
            Send();
            FAIL() << "the run went on though the store refused it";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("the next run of the batch puts the "
                                                                            "previous file back")))
                << e.what();
        }
    }
    AcceptCommits();
    Store& s = home.store();
    EXPECT_NE(FileBytes(Target()), first);
    EXPECT_EQ(FileBytes(Target() + QStringLiteral(".previous")), first);
    // The next run fails on an account it cannot write, after putting the previous file back.
    s.Exec(QStringLiteral("update belnorin set account_no = '1234' where rcnt = '0002'"));
    EXPECT_THROW(Send(), std::exception);
    EXPECT_EQ(FileBytes(Target()), first);
    EXPECT_EQ(Folder(), QStringList{QStringLiteral("1234567.Dat")});
    ExpectTheFileOnRecord();
}

// The program killed at each step of putting the file in place (strace stops it at a system
// call), then run again: what the kill left is put right by the next run, which the journal
// then follows. A kill leaves no `send` line for a file not in place.
struct KillCase {
    const char* name;
    bool sentBefore;
    QString path; // of the calls that kill it: the file, its folder, the copy aside, or any
    QString calls;
    int newLines;          // journal lines the killed run left
    QStringList leftovers; // beside the file after the kill (a temporary file as "*")
};

class TransmissionKilled : public TransmissionJournal, public ::testing::WithParamInterface<KillCase> {
protected:
    static bool StraceWorks() {
        QProcess p;
        p.start(QStringLiteral("strace"),
                {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // `belnorfb send` of the batch, killed at the first of `calls` (on `path`, when given).
    void SendKilled(const QString& path, const QString& calls) {
        QProcess p;
        p.setProgram(QStringLiteral("strace"));
        QStringList args{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                         QStringLiteral("/dev/null")};
        if (!path.isEmpty())
            args << QStringLiteral("-P") << path;
        args << QStringLiteral("-e") << QStringLiteral("trace=") + calls << QStringLiteral("-e")
             << QStringLiteral("inject=%1:signal=KILL").arg(calls) << QStringLiteral(BELNORFB_PROGRAM)
             << QStringLiteral("--home") << home.Path() << QStringLiteral("send") << QStringLiteral("--date")
             << QStringLiteral("20261214") << QStringLiteral("--kind") << QStringLiteral("91")
             << QStringLiteral("--gikwan") << QStringLiteral("1234567");
        p.setArguments(args);
        p.start();
        ASSERT_TRUE(p.waitForFinished(120000));
        // strace dies of the signal that killed the program, or exits with its number.
        EXPECT_TRUE(p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + 9)
            << p.readAllStandardError().toStdString();
    }
};

TEST_P(TransmissionKilled, LeavesWhatTheNextRunPutsRight) {
    const KillCase& c = GetParam();
    if (!StraceWorks())
        GTEST_SKIP() << "strace cannot run here";
    QByteArray first;
    if (c.sentBefore) {
        ASSERT_TRUE(Send());
        first = FileBytes(Target());
    }
    TypeFirstInTheFile();
    const int lines = Count(QStringLiteral("runlog"));
    QString path = c.path;
    path.replace(QStringLiteral("FILE"), Target())
        .replace(QStringLiteral("FOLDER"), QFileInfo(Target()).absolutePath());
    SendKilled(path, c.calls);
    EXPECT_EQ(Count(QStringLiteral("runlog")), lines + c.newLines);
    QStringList left = Folder();
    left.removeAll(QStringLiteral("1234567.Dat"));
    for (QString& name : left)
        if (name.size() == 18 && name.startsWith(QStringLiteral("1234567.Dat.")) &&
            !name.endsWith(QStringLiteral("previous")))
            name = QStringLiteral("*");
    left.sort();
    EXPECT_EQ(left, c.leftovers);

    // The next run puts it right before it fails on an account it cannot write ...
    home.store().Exec(QStringLiteral("update belnorin set account_no = '1234' where rcnt = '0002'"));
    EXPECT_THROW(Send(), std::exception);
    EXPECT_EQ(Folder(), QFile::exists(Target()) ? QStringList{QStringLiteral("1234567.Dat")} : QStringList{});
    ExpectTheFileOnRecord();
    if (c.newLines == 0) {
        EXPECT_EQ(FileBytes(Target()), first);
    }
    // ... and the run after it is journaled with its file.
    home.store().Exec(QStringLiteral("update belnorin set account_no = ? where rcnt = '0002'"), {kAccount11b});
    ASSERT_TRUE(Send()) << ui.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Folder(), QStringList{QStringLiteral("1234567.Dat")});
    ExpectTheFileOnRecord();
    Answer(1, "02");
    EXPECT_EQ(ResultOf("0003"), QStringLiteral("02"));
}

const QString kCalls = QStringLiteral("linkat,rename,renameat,renameat2");
const QString kRenames = QStringLiteral("rename,renameat,renameat2");

INSTANTIATE_TEST_SUITE_P(Steps, TransmissionKilled,
                         ::testing::Values(
                             // Keeping the previous file aside comes first.
                             KillCase{"putting_the_file_in_place", true, QStringLiteral("FILE"), kCalls, 0, {}},
                             KillCase{"putting_a_new_file_in_place",
                                      false,
                                      QStringLiteral("FILE"),
                                      kCalls,
                                      0,
                                      {QStringLiteral("*"), QStringLiteral("1234567.Dat.previous")}},
                             // The only rename of a run (strace does not find it by the name it gives).
                             KillCase{"the_rename_over_the_previous_file",
                                      true,
                                      QString(),
                                      kRenames,
                                      0,
                                      {QStringLiteral("*"), QStringLiteral("1234567.Dat.previous")}},
                             // Syncing the folder comes after the file is in place, before the commit.
                             KillCase{"before_the_commit",
                                      true,
                                      QStringLiteral("FOLDER"),
                                      QStringLiteral("fsync"),
                                      0,
                                      {QStringLiteral("1234567.Dat.previous")}},
                             KillCase{"before_the_commit_of_a_new_file",
                                      false,
                                      QStringLiteral("FOLDER"),
                                      QStringLiteral("fsync"),
                                      0,
                                      {QStringLiteral("1234567.Dat.previous")}},
                             // Letting the copy aside go comes after the commit.
                             KillCase{"after_the_commit",
                                      true,
                                      QStringLiteral("FILE.previous"),
                                      QStringLiteral("unlink,unlinkat"),
                                      1,
                                      {QStringLiteral("1234567.Dat.previous")}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
