/*
 * Runs the program's command line through Command, which returns an Outcome holding exit code,
 * stdout and stderr, and checks the codes the tests rely on: 0 for success, 1 for a refusal or a
 * failed check, 2 for a malformed line. Table-driven suites cover check-account inputs, the
 * program's own options and each command's bad lines; a bad line must print its error and that
 * command's own usage line. The init tests work in a TempHome, one of them only when the store is
 * on a server. The send tests start from the demo branch fixture, whose SetUp finds the open batch
 * before any send line is built.
 */
#include "core/store.h"
#include "host/cli/commands.h"
#include "logic/demo_branch_fixture.h"
#include "support/command_run.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <memory>

using namespace belnorfb;
using belnorfb::testing::Command;
using belnorfb::testing::Outcome;
using belnorfb::testing::StoresOnServer;
using belnorfb::testing::TempHome;

namespace {

// One check-account call: the arguments after the command name, the expected exit code and the
// start of stdout.
struct AccountCase {
    const char* name;
    QStringList args;
    int code;
    QString outStart;
};

class CheckAccountCommandLine : public ::testing::TestWithParam<AccountCase> {};

TEST_P(CheckAccountCommandLine, AnswersWithADefinedExitCodeAndAClearLine) {
    const AccountCase& c = GetParam();
    // Prepends the command name; args may hold fewer than two values to test missing arguments.
    const Outcome r = Command(QStringList{QStringLiteral("check-account")} << c.args);
    EXPECT_EQ(r.code, c.code) << r.out.toStdString() << r.err.toStdString();
    // Only the start of stdout is compared; the cases ending in exit code 2 expect it to begin
    // with error: even there.
    EXPECT_TRUE(r.out.startsWith(c.outStart)) << r.out.toStdString();
}

// Exit 1 means the account was checked and failed, 2 that it could not be checked. The passing
// account is written with dashes and has the same digits as 30101234561; wrong_check_digit keeps
// its first ten digits but ends in 2 instead of the computed 1. An empty account, a 200-character
// account or a bank with no rules still gets fail, while a period, a one-character bank or a
// non-numeric bank is an error.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CheckAccountCommandLine,
    ::testing::Values(
        // 3010123456: S = 109, r = 9, check digit 1 (weights 5399357117, mod 10).
        AccountCase{"passes", {QStringLiteral("11"), QStringLiteral("301-0123-4561")}, 0, QStringLiteral("ok\n")},
        AccountCase{
            "wrong_check_digit", {QStringLiteral("11"), QStringLiteral("30101234562")}, 1, QStringLiteral("fail\n")},
        AccountCase{"empty_account", {QStringLiteral("11"), QString()}, 1, QStringLiteral("fail\n")},
        AccountCase{"two_hundred_characters", {QStringLiteral("11"), QString(200, u'7')}, 1, QStringLiteral("fail\n")},
        AccountCase{"period_in_a_weighed_position",
                    {QStringLiteral("11"), QStringLiteral("3010.234561")},
                    2,
                    QStringLiteral("error: ")},
        AccountCase{"one_character_bank",
                    {QStringLiteral("1"), QStringLiteral("30101234561")},
                    2,
                    QStringLiteral("error: 은행코드 오류입니다.")},
        AccountCase{"bank_not_a_number",
                    {QStringLiteral("1a"), QStringLiteral("30101234561")},
                    2,
                    QStringLiteral("error: 은행코드는 숫자만 입력 가능합니다.")},
        AccountCase{"missing_account", {QStringLiteral("11")}, 2, QStringLiteral("error: ")},
        AccountCase{"missing_both", {}, 2, QStringLiteral("error: ")},
        AccountCase{
            "bank_without_rules", {QStringLiteral("99"), QStringLiteral("30101234561")}, 1, QStringLiteral("fail\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InitCommand, CreatesFoldersAndStoreAndKeepsWhatExists) {
    TempHome home;
    const QString target = home.Path() + QStringLiteral("/branch");
    // Init runs twice on the same target, with --home first before the command and then after it,
    // so both placements are exercised.
    Outcome r = Command({QStringLiteral("--home"), target, QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QDir(target + QStringLiteral("/data")).exists());
    EXPECT_TRUE(QDir(target + QStringLiteral("/send")).exists());
    {
        // Opened in its own scope, so the store is closed before the second init opens it. The
        // bankcode row marks data that the second run must keep.
        std::unique_ptr<Store> s = Store::OpenSqlite(target + QStringLiteral("/belnorfb.sqlite"));
        s->Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")}});
    }
    r = Command({QStringLiteral("init"), QStringLiteral("--home"), target});
    ASSERT_EQ(r.code, 0);
    // The second run reports the store as kept, and the single bankcode row is still there.
    EXPECT_TRUE(r.out.contains(QStringLiteral("store kept")));
    std::unique_ptr<Store> s = Store::OpenSqlite(target + QStringLiteral("/belnorfb.sqlite"));
    EXPECT_EQ(s->Select(QStringLiteral("select * from bankcode")).Count(), 1);
}

TEST(InitCommand, OnASharedStoreMakesWhatIsMissingAndKeepsWhatExists) {
    // Runs only when the test run uses a store on a server.
    if (!StoresOnServer())
        GTEST_SKIP() << "the store is not on a server in this run";
    TempHome home;
    Store& s = home.CreateStore(); // names the server's store in BELNORFB_STORE
    // Dropping belnorin leaves a store with a table missing, which init must create again; the
    // count of 0 below shows the table exists and is empty.
    s.Exec(QStringLiteral("drop table belnorin"));
    s.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")}});
    const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("store ready: ") + home.target().Display())) << r.out.toStdString();
    // The output names the target through Display and must not carry its password.
    EXPECT_FALSE(r.out.contains(home.target().password));
    EXPECT_EQ(s.Select(QStringLiteral("select count(*) as n from belnorin")).Number(0, u"n"), 0);
    EXPECT_EQ(s.Select(QStringLiteral("select * from bankcode")).Count(), 1);
    EXPECT_FALSE(QFile::exists(home.paths().StoreFile())) << "no embedded store beside the shared one";
}

TEST(InitCommand, AHomeThatCannotBeMadeIsNamed) {
    TempHome home;
    // A plain file sits where a folder is needed, so blocker/branch can never be made. The error
    // must name the file in the way.
    const QString blocker = home.Path() + QStringLiteral("/plain-file");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const Outcome r = Command({QStringLiteral("--home"), blocker + QStringLiteral("/branch"), QStringLiteral("init")});
    // Exit code 1, not 2: the line itself is well formed, only the home cannot be made.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("plain-file"))) << r.err.toStdString();
}

TEST(CommandLine, UnknownCommandsAndOptionsAreBadArguments) {
    // An unknown command, --home without a folder and an unknown option are each bad arguments
    // with exit code 2, while --help succeeds and lists check-account.
    EXPECT_EQ(Command({QStringLiteral("frobnicate")}).code, 2);
    EXPECT_EQ(Command({QStringLiteral("--home")}).code, 2);
    EXPECT_EQ(Command({QStringLiteral("--bogus")}).code, 2);
    const Outcome help = Command({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("check-account")));
    // NeedsWindows decides from the parsed line whether a window has to open: not for
    // check-account or --version, but for a home given without a command and for gruvel.
    EXPECT_FALSE(
        NeedsWindows(ParseCommandLine({QStringLiteral("check-account"), QStringLiteral("11"), QStringLiteral("1")})));
    EXPECT_TRUE(NeedsWindows(ParseCommandLine({QStringLiteral("--home"), QStringLiteral("/x")})));
    EXPECT_TRUE(NeedsWindows(ParseCommandLine({QStringLiteral("gruvel")})));
    EXPECT_FALSE(NeedsWindows(ParseCommandLine({QStringLiteral("--version")})));
}

// An input that is a pipe or a device would be read for ever: the result and group files are
// refused as the client files are, before anything is opened.
TEST(CommandLine, APipeOrADeviceIsNeverReadAsAnInputFile) {
    TempHome home;
    const QString pipe = home.Path() + QStringLiteral("/pipe.csv");
    // mkfifo with mode 0600 makes a named pipe; the second path is a symbolic link to a device, so
    // its .csv name does not show what it is.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zeros = home.Path() + QStringLiteral("/zeros.csv");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), zeros));
    for (const QString& file : {pipe, zeros}) {
        for (const QStringList& command :
             {QStringList{QStringLiteral("results")},
              QStringList{QStringLiteral("group-import"), QStringLiteral("--company"), QStringLiteral("001"),
                          QStringLiteral("--group"), QStringLiteral("01"), QStringLiteral("--kind"),
                          QStringLiteral("92"), QStringLiteral("--gikwan"), QStringLiteral("3512011"),
                          QStringLiteral("--layout"), QStringLiteral("01")}}) {
            // Each file goes to results and to a group-import line with every option set, so the
            // refusal cannot come from a missing option. Both must exit with 1 and the same
            // message.
            const Outcome r = Command(QStringList{QStringLiteral("--home"), home.Path()} + command + QStringList{file});
            EXPECT_EQ(r.code, 1) << command.first().toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("it is not a regular file"))) << r.err.toStdString();
        }
    }
}

// The program's own options: what each line prints and where, and its exit code.
struct ProgramLine {
    const char* name;
    QStringList args;
    int code;
    QString out;      // the whole of it
    QString errStart; // its start
};

class ProgramLines : public ::testing::TestWithParam<ProgramLine> {};

TEST_P(ProgramLines, PrintTheirAnswerWithTheirExitCode) {
    const ProgramLine& c = GetParam();
    const Outcome r = Command(c.args);
    EXPECT_EQ(r.code, c.code);
    // Stdout is compared whole and stderr only by its start, so a case can give just the first
    // line or two of the error.
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(r.err.startsWith(c.errStart)) << r.err.toStdString();
}

// --version answers even after a --home naming a folder that does not exist. A bare -- is an
// unknown option here. The window commands ferrin, ostrel and gruvel refuse any argument and name
// the first one. An empty home is refused whether given apart or after =.
INSTANTIATE_TEST_SUITE_P(
    Options, ProgramLines,
    ::testing::Values(
        ProgramLine{"version", {QStringLiteral("--version")}, 0, QStringLiteral("belnorfb 1.01\n"), {}},
        ProgramLine{"version_after_a_home",
                    {QStringLiteral("--home=/nowhere"), QStringLiteral("--version")},
                    0,
                    QStringLiteral("belnorfb 1.01\n"),
                    {}},
        ProgramLine{"home_without_its_folder",
                    {QStringLiteral("--home")},
                    2,
                    {},
                    QStringLiteral("error: --home needs a folder\nusage: belnorfb [--home DIR] [COMMAND [ARGS]]\n")},
        ProgramLine{"an_option_before_no_command",
                    {QStringLiteral("--bogus")},
                    2,
                    {},
                    QStringLiteral("error: unknown option --bogus\nusage: belnorfb [--home DIR] [COMMAND [ARGS]]\n")},
        ProgramLine{"the_end_of_options_mark_before_no_command",
                    {QStringLiteral("--")},
                    2,
                    {},
                    QStringLiteral("error: unknown option --\n")},
        ProgramLine{"an_empty_home",
                    {QStringLiteral("--home"), QString(), QStringLiteral("init")},
                    2,
                    {},
                    QStringLiteral("error: --home needs a folder, not an empty text\n")},
        ProgramLine{"an_empty_home_after_an_equals_sign",
                    {QStringLiteral("--home="), QStringLiteral("init")},
                    2,
                    {},
                    QStringLiteral("error: --home needs a folder, not an empty text\n")},
        ProgramLine{"two_homes",
                    {QStringLiteral("--home"), QStringLiteral("/a"), QStringLiteral("--home"), QStringLiteral("/b"),
                     QStringLiteral("init")},
                    2,
                    {},
                    QStringLiteral("error: --home is given twice\n")},
        ProgramLine{"a_window_given_an_option",
                    {QStringLiteral("ferrin"), QStringLiteral("--foo")},
                    2,
                    {},
                    QStringLiteral("error: ferrin opens a window and takes no arguments: --foo\n")},
        ProgramLine{"a_window_given_words",
                    {QStringLiteral("ostrel"), QStringLiteral("extra"), QStringLiteral("args")},
                    2,
                    {},
                    QStringLiteral("error: ostrel opens a window and takes no arguments: extra\n")},
        ProgramLine{"a_window_given_a_batch_option",
                    {QStringLiteral("gruvel"), QStringLiteral("--date"), QStringLiteral("x")},
                    2,
                    {},
                    QStringLiteral("error: gruvel opens a window and takes no arguments: --date\n")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The demo branch, sent headless: the summary on stdout, the path last.
class SendCommandLine : public belnorfb::testing::DemoBranchTest {
protected:
    void SetUp() override {
        // Stops SetUp when the demo branch's own setup failed, so the query below never runs
        // without a store.
        ASSERT_NO_FATAL_FAILURE(DemoBranchTest::SetUp());
        // The demo's open deposit batch: the proposed date of today.
        std::unique_ptr<Store> s = OpenStore();
        // Takes the single newest trade_dt among rows with result_code 98. Its date, kind and
        // gikwan name the batch in every send line.
        const Result r = s->Select(QStringLiteral("select trade_dt, trade_code, gikwan_code from belnorin where "
                                                  "result_code = '98' order by trade_dt desc limit 1"));
        ASSERT_EQ(r.Count(), 1);
        date = r.Text(0, u"trade_dt");
        kind = r.Text(0, u"trade_code");
        gikwan = r.Text(0, u"gikwan_code");
    }
    // Builds --home target send --date D --kind K --gikwan G, followed by extra. The tests below
    // rely on these places: the date's value is at index 4 and the kind's at index 6.
    QStringList Args(QStringList extra = {}) const {
        return QStringList{QStringLiteral("--home"),
                           target,
                           QStringLiteral("send"),
                           QStringLiteral("--date"),
                           date,
                           QStringLiteral("--kind"),
                           kind,
                           QStringLiteral("--gikwan"),
                           gikwan} +
               extra;
    }
    // Read from the demo store in SetUp.
    QString date, kind, gikwan;
};

TEST_F(SendCommandLine, WritesTheFileAndEndsWithItsPath) {
    const Outcome r = Command(Args());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The path is the last line of stdout; the lines before it are company summaries.
    const QStringList lines = r.out.trimmed().split(u'\n');
    const QString path = lines.last();
    // The file lies under send/YYYYMM/DD/ and is named after the gikwan: a date of 20261214 and
    // gikwan G give send/202612/14/G.Dat.
    EXPECT_EQ(path, target + QStringLiteral("/send/") + date.left(6) + u'/' + date.mid(6) + u'/' + gikwan +
                        QStringLiteral(".Dat"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("11"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The demo branch's values have the usual widths: every record is 80 bytes.
    QList<QByteArray> records = QByteArray(bytes).replace("\r\n", "\n").split('\n');
    EXPECT_TRUE(records.takeLast().isEmpty());
    EXPECT_EQ(bytes.count("\r\n"), records.size());
    for (const QByteArray& record : records)
        EXPECT_EQ(record.size(), 80) << record.constData();
    EXPECT_GE(lines.size(), 2); // at least one company's summary line before the path
    // The text shown before writing goes to stderr, leaving stdout for the summary and the path.
    EXPECT_TRUE(r.err.contains(QStringLiteral("송신할 자료로 변환하시겠습니까?")));
    // A second run writes the same bytes.
    ASSERT_EQ(Command(Args()).code, 0);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
}

TEST_F(SendCommandLine, OptionsWithAnEqualsSignReadAsWithTheirValueApart) {
    const Outcome apart = Command(Args());
    ASSERT_EQ(apart.code, 0) << apart.err.toStdString();
    // Every option here is given as --name=value; stdout must equal that of the run with the
    // values apart.
    const Outcome joined =
        Command({QStringLiteral("--home=") + target, QStringLiteral("send"), QStringLiteral("--date=") + date,
                 QStringLiteral("--kind=") + kind, QStringLiteral("--gikwan=") + gikwan});
    ASSERT_EQ(joined.code, 0) << joined.err.toStdString();
    EXPECT_EQ(joined.out, apart.out);
}

TEST_F(SendCommandLine, BadArgumentsAndRefusalsHaveTheirExitCodes) {
    // Missing batch options, an unknown option, --company 999, kind 77 in place of the batch's
    // kind, and a date with month 13 are each a bad argument, exit code 2.
    EXPECT_EQ(Command({QStringLiteral("--home"), target, QStringLiteral("send")}).code, 2);
    EXPECT_EQ(Command(Args({QStringLiteral("--bogus")})).code, 2);
    EXPECT_EQ(Command(Args({QStringLiteral("--company"), QStringLiteral("999")})).code, 2);
    QStringList wrongKind = Args();
    // Index 6 holds the kind's value and index 4 the date's, as laid out by Args.
    wrongKind[6] = QStringLiteral("77");
    EXPECT_EQ(Command(wrongKind).code, 2);
    QStringList badDate = Args();
    badDate[4] = QStringLiteral("20261340");
    EXPECT_EQ(Command(badDate).code, 2);
    // A day without requests is a refusal.
    QStringList empty = Args();
    // A valid date with no requests is a refusal with exit code 1, not a bad argument.
    empty[4] = QStringLiteral("20300102");
    const Outcome r = Command(empty);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("송신할자료로 변경할 내용이 없습니다."))) << r.err.toStdString();
}

} // namespace

namespace {

// Every command reads its arguments against its row of the command table: a malformed line is
// refused with exit code 2, the fault, and that command's own usage line.
struct BadLine {
    const char* name;
    QStringList args;
    QString error;
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLines, AreRefusedWithTheFaultAndTheCommandsUsage) {
    const BadLine& c = GetParam();
    TempHome home;
    // Each case gets a fresh home, given before the command's own arguments.
    const Outcome r = Command(QStringList{QStringLiteral("--home"), home.Path()} + c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("error: ") + c.error)) << r.err.toStdString();
    // The usage line must name the command followed by a space, e.g. usage: belnorfb [--home DIR]
    // send ..., so it is that command's own usage.
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: belnorfb [--home DIR] ") + c.args.first() + u' '))
        << r.err.toStdString();
}

// A complete batch, appended where a command needs one, so that each case fails only on the part
// it names.
const QStringList kBatch{QStringLiteral("--date"), QStringLiteral("20261215"), QStringLiteral("--kind"),
                         QStringLiteral("91"),     QStringLiteral("--gikwan"), QStringLiteral("3512001")};

// Send refuses --layout and a stray file. A date with month 13 is named with its value. An empty
// value after = counts as a missing value. Results needs exactly one FILE, and --replace alone is
// no FILE. --date=20261216 placed before kBatch clashes with kBatch's own --date. --order takes
// the next argument even when it starts with two dashes, so --company becomes an unknown order. -1
// is read as a run id, not as an option.
INSTANTIATE_TEST_SUITE_P(
    Commands, BadCommandLines,
    ::testing::Values(
        BadLine{"send_without_its_batch",
                {QStringLiteral("send")},
                QStringLiteral("--date, --kind and --gikwan are needed")},
        BadLine{"send_with_an_option_it_does_not_take",
                QStringList{QStringLiteral("send")} + kBatch +
                    QStringList{QStringLiteral("--layout"), QStringLiteral("01")},
                QStringLiteral("unknown argument --layout")},
        BadLine{"send_with_a_file", QStringList{QStringLiteral("send")} + kBatch + QStringList{QStringLiteral("x.txt")},
                QStringLiteral("unknown argument x.txt")},
        BadLine{"a_date_that_is_none",
                {QStringLiteral("errors"), QStringLiteral("--date"), QStringLiteral("20261332"),
                 QStringLiteral("--kind"), QStringLiteral("91"), QStringLiteral("--gikwan"), QStringLiteral("3512001")},
                QStringLiteral("--date must be a date written YYYYMMDD: 20261332")},
        BadLine{"import_without_its_file",
                QStringList{QStringLiteral("import")} + kBatch +
                    QStringList{QStringLiteral("--company"), QStringLiteral("001"), QStringLiteral("--layout"),
                                QStringLiteral("01")},
                QStringLiteral("--company, --layout and a FILE are needed")},
        BadLine{"an_option_without_its_value",
                QStringList{QStringLiteral("print")} + kBatch + QStringList{QStringLiteral("--pdf")},
                QStringLiteral("--pdf needs a value")},
        BadLine{"print_without_a_file_to_write", QStringList{QStringLiteral("print")} + kBatch,
                QStringLiteral("--pdf OUT.pdf or --xlsx OUT.xlsx is needed")},
        BadLine{"errors_with_an_empty_sheet_name",
                QStringList{QStringLiteral("errors")} + kBatch + QStringList{QStringLiteral("--xlsx=")},
                QStringLiteral("--xlsx OUT.xlsx is needed")},
        BadLine{"group_print_with_an_empty_sheet_name",
                {QStringLiteral("group-print"), QStringLiteral("--kind"), QStringLiteral("92"),
                 QStringLiteral("--gikwan"), QStringLiteral("3512002"), QStringLiteral("--xlsx=")},
                QStringLiteral("--xlsx OUT.xlsx is needed")},
        BadLine{"errors_of_one_company",
                QStringList{QStringLiteral("errors")} + kBatch +
                    QStringList{QStringLiteral("--company"), QStringLiteral("001")},
                QStringLiteral("errors covers every company of the batch: --company is not taken")},
        BadLine{"group_import_with_a_print_option",
                {QStringLiteral("group-import"), QStringLiteral("--kind"), QStringLiteral("92"),
                 QStringLiteral("--gikwan"), QStringLiteral("3512002"), QStringLiteral("--pdf"),
                 QStringLiteral("x.pdf")},
                QStringLiteral("unknown argument --pdf")},
        BadLine{"group_print_in_an_unknown_order",
                {QStringLiteral("group-print"), QStringLiteral("--kind"), QStringLiteral("92"),
                 QStringLiteral("--gikwan"), QStringLiteral("3512002"), QStringLiteral("--pdf"),
                 QStringLiteral("x.pdf"), QStringLiteral("--order"), QStringLiteral("name")},
                QStringLiteral("--order is group or company")},
        BadLine{"an_option_given_twice",
                QStringList{QStringLiteral("send")} + kBatch +
                    QStringList{QStringLiteral("--date"), QStringLiteral("20261216")},
                QStringLiteral("--date is given twice")},
        BadLine{"results_without_a_file", {QStringLiteral("results")}, QStringLiteral("results needs a FILE")},
        BadLine{"results_of_an_empty_file_name",
                {QStringLiteral("results"), QString()},
                QStringLiteral("the FILE name is empty")},
        BadLine{"results_without_a_file_but_replace",
                {QStringLiteral("results"), QStringLiteral("--replace")},
                QStringLiteral("results needs a FILE")},
        BadLine{"results_of_two_files",
                {QStringLiteral("results"), QStringLiteral("a.csv"), QStringLiteral("b.csv")},
                QStringLiteral("results takes one FILE")},
        BadLine{"results_with_an_unknown_option",
                {QStringLiteral("results"), QStringLiteral("--force"), QStringLiteral("a.csv")},
                QStringLiteral("unknown argument --force")},
        // --opt=value is --opt value.
        BadLine{"an_option_given_twice_with_and_without_an_equals_sign",
                QStringList{QStringLiteral("send"), QStringLiteral("--date=20261216")} + kBatch,
                QStringLiteral("--date is given twice")},
        BadLine{"a_value_after_an_equals_sign_is_checked_as_any",
                {QStringLiteral("errors"), QStringLiteral("--date=20261332"), QStringLiteral("--kind=91"),
                 QStringLiteral("--gikwan=3512001")},
                QStringLiteral("--date must be a date written YYYYMMDD: 20261332")},
        BadLine{"an_empty_value_after_an_equals_sign",
                QStringList{QStringLiteral("print")} + kBatch + QStringList{QStringLiteral("--pdf=")},
                QStringLiteral("--pdf OUT.pdf is needed")},
        BadLine{"a_flag_given_a_value",
                QStringList{QStringLiteral("send")} + kBatch + QStringList{QStringLiteral("--withdrawal=yes")},
                QStringLiteral("unknown argument --withdrawal=yes")},
        BadLine{"an_unknown_option_with_a_value",
                QStringList{QStringLiteral("send")} + kBatch + QStringList{QStringLiteral("--bogus=1")},
                QStringLiteral("unknown argument --bogus=1")},
        // The value of an option is the next argument, whatever it is.
        BadLine{"a_value_that_starts_with_two_dashes",
                {QStringLiteral("group-print"), QStringLiteral("--kind"), QStringLiteral("92"),
                 QStringLiteral("--gikwan"), QStringLiteral("3512002"), QStringLiteral("--pdf"),
                 QStringLiteral("x.pdf"), QStringLiteral("--order"), QStringLiteral("--company")},
                QStringLiteral("--order is group or company")},
        // "--" ends no options here, and an argument with one dash is no option.
        BadLine{"the_end_of_options_mark",
                QStringList{QStringLiteral("send")} + kBatch + QStringList{QStringLiteral("--"), QStringLiteral("x")},
                QStringLiteral("unknown argument --")},
        BadLine{"a_run_id_with_one_dash",
                {QStringLiteral("undo-run"), QStringLiteral("-1")},
                QStringLiteral("not a run id: -1")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
