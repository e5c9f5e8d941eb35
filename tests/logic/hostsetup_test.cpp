// The host side of a branch: registration of config.ini, the code tables, the deposit groups
// and the centre's results coming back.
#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"
#include "host/cli/commands.h"
#include "host/logic/branchsetup.h"
#include "host/logic/codetables.h"
#include "host/logic/results.h"
#include "support/scripted_ui.h"
#include "support/sent_batch.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::JournalSend;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::TempHome;

namespace {

// Builds the field list in the order the pairs are given, turning each UTF-16 key into a QString,
// and appends it as one row of the named table. Columns left out of the list are not written by
// this helper.
void Add(Store& s, const QString& table, std::initializer_list<std::pair<const char16_t*, QVariant>> f) {
    Fields fields;
    for (const auto& [k, v] : f)
        fields.append({QString::fromUtf16(k), v});
    s.Append(table, fields);
}

QString One(Store& s, const QString& sql, const Params& p = {}) {
    const Result r = s.Select(sql, p);
    return r.IsEmpty() ? QStringLiteral("<none>") : r.Text(0, 0);
}

const QString kAccount11 = QStringLiteral("30101234561"); // bank 11, passes its check
// The deposit-group test accepts this as a second bank-11 account in the same group as kAccount11.
const QString kAccount11b = QStringLiteral("30200000011");

// Two deposit kinds and a withdrawal one; kind 95 exists in both directions.
class HostStore : public ::testing::Test {
protected:
    // Seeds company 001, banks 11 and 20, group 0001 and four transfer kinds. Every request
    // written by Request uses company 001 and bank 11, so these rows are what make those codes
    // count as in use in the code-table tests.
    void SetUp() override {
        Store& s = home.CreateStore();
        Add(s, QStringLiteral("customer"),
            {{u"Company_code", QStringLiteral("001")}, {u"Company_name", QStringLiteral("한빛상사")}});
        Add(s, QStringLiteral("bankcode"),
            {{u"Bank_code", QStringLiteral("11")}, {u"Bank_name", QStringLiteral("농협")}});
        Add(s, QStringLiteral("bankcode"),
            {{u"Bank_code", QStringLiteral("20")}, {u"Bank_name", QStringLiteral("우리")}});
        Add(s, QStringLiteral("grpcode"),
            {{u"Grp_code", QStringLiteral("0001")}, {u"Grp_name", QStringLiteral("정규직")}});
        // Direction "0" is used for the kinds whose requests go to belnorin, and "1" for
        // belnorout. Kind 91 is the deposit kind and 92 the withdrawal kind in the tests below.
        Kind(s, u"0", u"91", u"1234567");
        Kind(s, u"1", u"92", u"7654321");
        Kind(s, u"0", u"95", u"5555555");
        Kind(s, u"1", u"95", u"5555555");
    }
    // Every seeded kind gets the name "이체". The in-use test deletes kinds by passing exactly these
    // six values back.
    static void Kind(Store& s, const char16_t* inout, const char16_t* code, const char16_t* gikwan) {
        Add(s, QStringLiteral("trade"),
            {{u"Inout_gubun", QString::fromUtf16(inout)},
             {u"Trade_code", QString::fromUtf16(code)},
             {u"Gikwan_code", QString::fromUtf16(gikwan)},
             {u"Trade_name", QStringLiteral("이체")}});
    }
    // A request as typed: not sent, result 98.
    void Request(const QString& table, const QString& kind, const QString& gikwan, const QString& rcnt,
                 const QString& date = QStringLiteral("20261211")) {
        // Result_gubun 9, Result_code 98 and Send_recv 0 are the untouched state that Row reads
        // back as "9/98/0". Amount is stored as a number, not as text.
        Add(home.store(), table,
            {{u"Company_code", QStringLiteral("001")},
             {u"Trade_dt", date},
             {u"Trade_code", kind},
             {u"Gikwan_code", gikwan},
             {u"Rcnt", rcnt},
             {u"Bank_code", QStringLiteral("11")},
             {u"Account_no", kAccount11},
             {u"Name", QStringLiteral("김민준")},
             {u"Amount", 1000.0},
             {u"Result_gubun", QStringLiteral("9")},
             {u"Result_code", QStringLiteral("98")},
             {u"Send_recv", QStringLiteral("0")}});
    }
    // Send_dt defaults to an empty string. That lets the results test check both cases: a send
    // date filled in from the journal, and a send date that is already present and kept.
    void History(const QString& table, const QString& kind, const QString& gikwan, const QString& sendDt = {}) {
        Add(home.store(), table,
            {{u"Trade_gubun", kind},
             {u"Trade_dt", QStringLiteral("20261211")},
             {u"Send_dt", sendDt},
             {u"Req_cnt", 1.0},
             {u"Req_amt", 1000.0},
             {u"Status", QStringLiteral("1")},
             {u"Gikwan_code", gikwan}});
    }
    // The table name is spliced in with arg() because SQL placeholders can bind only values, not
    // identifiers. The three columns are joined with slashes, so an applied "0,00" line reads as
    // "0/00/2".
    QString Row(const QString& table, const QString& kind, const QString& rcnt) {
        const Result r = home.store().Select(
            QStringLiteral("select result_gubun, result_code, send_recv from %1 where trade_code = ? and rcnt = ?")
                .arg(table),
            {kind, rcnt});
        return r.IsEmpty() ? QStringLiteral("<none>") : r.Text(0, 0) + u'/' + r.Text(0, 1) + u'/' + r.Text(0, 2);
    }
    // Encodes the text to code page 949 as a received file would arrive. It fixes the receive day
    // at 2026-12-14, which is where the recv_dt value 20261214 checked later comes from.
    ResultReport Apply(const QString& text) {
        return ApplyResults(home.store(), cp949::Encode(text), QDate(2026, 12, 14));
    }

    // Owns the temporary home and its store. Every helper in this fixture reads and writes through
    // home.store().
    TempHome home;
    // Answers queued with Answer are used by the next question. Messages and Texts record
    // everything shown, so tests can check both the kind of message and its wording.
    ScriptedUi ui;
};

// ---------------------------------------------------------------------------------------
// Results

TEST_F(HostStore, ResultsReachTheRightRequestTableAndMarkTheirBatches) {
    // Two deposit requests (0001, 0002) and one withdrawal request (0001) give the result file
    // three requests it can match.
    Request(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("0001"));
    Request(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("0002"));
    Request(QStringLiteral("belnorout"), QStringLiteral("92"), QStringLiteral("7654321"), QStringLiteral("0001"));
    // The deposit batch's file is in the journal; the withdrawal one went out before the
    // journal, its history row says when.
    History(QStringLiteral("hinhistory"), QStringLiteral("91"), QStringLiteral("1234567"));
    // Records the deposit batch's file as sent on 2026-12-11. The later check expects
    // hinhistory.send_dt to take this day, because that history row has no send date of its own.
    JournalSend(home.store(), false, QStringLiteral("20261211"), QStringLiteral("91"), QStringLiteral("1234567"),
                QStringLiteral("2026-12-11T17:05:00"));
    // This withdrawal history row already carries 20261210. Its batch is not in the journal, so
    // this row is the only record of when it was sent.
    History(QStringLiteral("houthistory"), QStringLiteral("92"), QStringLiteral("7654321"), QStringLiteral("20261210"));

    const QString file = QStringLiteral("# 센터 결과\r\n"
                                        "20261211,91,1234567,0001,0,00\r\n"
                                        "\r\n"
                                        "\"20261211\",91,1234567,2,1,2\r\n"
                                        "20261211,92,7654321,0001,1,01\r\n"
                                        "20261211,91,1234567,0009,1,02\r\n"
                                        "20261211,91,1234567,0001,0\r\n");
    // A preview tells what applying would do and leaves every row as it was.
    const QString historyBefore = One(home.store(), QStringLiteral("select status || send_dt from hinhistory"));
    // The designated initialiser sets only preview. The two checks that follow prove the preview
    // neither touches the request row nor the history row.
    const ResultReport preview =
        ApplyResults(home.store(), cp949::Encode(file), QDate(2026, 12, 14), {.preview = true});
    EXPECT_EQ(Row(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("0001")), QStringLiteral("9/98/0"));
    EXPECT_EQ(One(home.store(), QStringLiteral("select status || send_dt from hinhistory")), historyBefore);
    const QString question = ResultPreviewQuestion(preview, 8);
    for (const QString& part :
         {QStringLiteral("결과 행: 5건"), QStringLiteral("반영할 의뢰: 3건 (이체내역 2건 수신완료)"),
          QStringLiteral("반영되지 않는 행: 2건"), QStringLiteral("6행: 전송파일에 없는 순번")})
        EXPECT_TRUE(question.contains(part)) << question.toStdString();

    // Applying for real must give the same counts and problems as the preview. std::tie compares
    // the four members as one tuple, so a difference in any of them fails this single check.
    const ResultReport r = Apply(file);
    EXPECT_EQ(std::tie(r.lines, r.applied, r.batches, r.problems),
              std::tie(preview.lines, preview.applied, preview.batches, preview.problems));
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.applied, 3);
    // Two batches: 91/1234567 in belnorin and 92/7654321 in belnorout.
    EXPECT_EQ(r.batches, 2);
    ASSERT_EQ(r.problems.size(), 2);
    EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("6행: 전송파일에 없는 순번"))) << r.problems[0].toStdString();
    EXPECT_TRUE(r.problems[1].startsWith(QStringLiteral("7행: "))) << r.problems[1].toStdString();

    // A short sequence number and a one-digit code are read in their stored widths.
    EXPECT_EQ(Row(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("0001")), QStringLiteral("0/00/2"));
    EXPECT_EQ(Row(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("0002")), QStringLiteral("1/02/2"));
    // The withdrawal request is answered even though its batch never entered the journal. Its
    // history row is what ties the line to it.
    EXPECT_EQ(Row(QStringLiteral("belnorout"), QStringLiteral("92"), QStringLiteral("0001")), QStringLiteral("1/01/2"));

    // Each check concatenates status, send_dt and recv_dt. The expected status is 3, followed by
    // the send day and then the receive day 20261214 that Apply fixes.
    Store& s = home.store();
    // The send date the history row lacked is the day of the file in the journal.
    EXPECT_EQ(One(s, QStringLiteral("select status || send_dt || recv_dt from hinhistory")),
              QStringLiteral("32026121120261214"));
    // A send date already there is kept.
    EXPECT_EQ(One(s, QStringLiteral("select status || send_dt || recv_dt from houthistory")),
              QStringLiteral("32026121020261214"));
}

// Kind 95 has a trade row for each direction, but its request sits only in belnorout. Applying its
// line therefore has to search both request tables.
TEST_F(HostStore, AKindKeptForBothDirectionsIsLookedForInBothRequestTables) {
    Request(QStringLiteral("belnorout"), QStringLiteral("95"), QStringLiteral("5555555"), QStringLiteral("0001"));
    // A kind no longer in the code table: deposits first, then withdrawals.
    Request(QStringLiteral("belnorout"), QStringLiteral("99"), QStringLiteral("9999999"), QStringLiteral("0001"));
    // Each batch is journalled so the results can be matched to a sent sequence. Neither batch
    // gets a history row.
    for (const auto& [kind, gikwan] : {std::pair{u"95", u"5555555"}, std::pair{u"99", u"9999999"}})
        JournalSend(home.store(), true, QStringLiteral("20261211"), QString::fromUtf16(kind),
                    QString::fromUtf16(gikwan));
    // The lines end in a bare "\n", not "\r\n". Both endings are therefore read.
    const ResultReport r = Apply(QStringLiteral("20261211,95,5555555,0001,0,00\n20261211,99,9999999,0001,1,04\n"));
    // On failure, the problems are printed so the refused line is visible.
    EXPECT_EQ(r.applied, 2) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(Row(QStringLiteral("belnorout"), QStringLiteral("95"), QStringLiteral("0001")), QStringLiteral("0/00/2"));
    EXPECT_EQ(Row(QStringLiteral("belnorout"), QStringLiteral("99"), QStringLiteral("0001")), QStringLiteral("1/04/2"));
    // Neither batch has a history row: said so, the requests are still answered.
    EXPECT_EQ(r.missingHistory.size(), 2);
}

// Dropping hinhistory makes the history step fail after the request has been matched. The request
// row must still read "9/98/0" afterwards, so the request update is not kept when the later step
// throws.
TEST_F(HostStore, AStoreFailureLeavesEveryRequestAsItWas) {
    Request(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("0001"));
    home.store().Exec(QStringLiteral("drop table hinhistory"));
    EXPECT_THROW(Apply(QStringLiteral("20261211,91,1234567,0001,0,00\n")), StoreError);
    EXPECT_EQ(Row(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("0001")), QStringLiteral("9/98/0"));
}

// One result line and what parsing it must yield. The name becomes the test's suffix.
struct LineCase {
    const char* name;
    QString line;
    bool ok;
    QString rcntOrProblem; // the read sequence number, or the start of the problem
};

// Needs no store, since ParseResultLine is tested on a single line of text.
class ResultLines : public ::testing::TestWithParam<LineCase> {};

// On success only the padded sequence number is compared. On refusal only the start of the problem
// text is compared, so the wording after the field name may change without breaking the test.
TEST_P(ResultLines, AreReadOrRefusedWithTheirReason) {
    const LineCase& c = GetParam();
    ResultLine line;
    QString problem;
    EXPECT_EQ(ParseResultLine(c.line, 1, &line, &problem), c.ok) << problem.toStdString();
    if (c.ok)
        EXPECT_EQ(line.rcnt, c.rcntOrProblem);
    else
        EXPECT_TRUE(problem.startsWith(c.rcntOrProblem)) << problem.toStdString();
}

// Spaces and quotes around fields are dropped, and a short sequence is zero-padded, so " 7 " reads
// as 0007. Institutions of 8 digits pass. Codes 98 and 97, the values of a request that has no
// answer yet, are refused as results. The seven-field case shows that a line must have exactly six
// fields.
INSTANTIATE_TEST_SUITE_P(
    Lines, ResultLines,
    ::testing::Values(
        LineCase{"quoted_and_padded", QStringLiteral(" \"20261211\" , 91 ,1234567, 7 ,0, 0"), true,
                 QStringLiteral("0007")},
        LineCase{"eight_digit_institution", QStringLiteral("20261211,91,12345678,0001,0,00"), true,
                 QStringLiteral("0001")},
        LineCase{"no_such_day", QStringLiteral("20261232,91,1234567,0001,0,00"), false, QStringLiteral("이체일자")},
        LineCase{"one_digit_kind", QStringLiteral("20261211,9,1234567,0001,0,00"), false, QStringLiteral("이체구분")},
        LineCase{"letters_in_institution", QStringLiteral("20261211,91,12A4567,0001,0,00"), false,
                 QStringLiteral("기관코드")},
        LineCase{"five_digit_sequence", QStringLiteral("20261211,91,1234567,00001,0,00"), false,
                 QStringLiteral("순번")},
        LineCase{"empty_class", QStringLiteral("20261211,91,1234567,0001,,00"), false, QStringLiteral("결과구분")},
        LineCase{"hangul_class", QStringLiteral("20261211,91,1234567,0001,정,00"), false, QStringLiteral("결과구분")},
        LineCase{"three_digit_code", QStringLiteral("20261211,91,1234567,0001,0,100"), false,
                 QStringLiteral("처리결과")},
        LineCase{"not_sent_is_no_answer", QStringLiteral("20261211,91,1234567,0001,9,98"), false,
                 QStringLiteral("처리결과 코드 98")},
        LineCase{"sent_is_no_answer", QStringLiteral("20261211,91,1234567,0001,9,97"), false,
                 QStringLiteral("처리결과 코드 97")},
        LineCase{"seven_fields", QStringLiteral("20261211,91,1234567,0001,0,00,x"), false,
                 QStringLiteral("항목이 6개")}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the "results" command end to end. The second line names sequence 0002, which was never
// journalled.
TEST_F(HostStore, ResultsCommandReportsUnmatchedLinesAndExitsOne) {
    Request(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("0001"));
    // Only sequence 0001's batch is journalled, so 0001 matches and 0002 does not.
    JournalSend(home.store(), false, QStringLiteral("20261211"), QStringLiteral("91"), QStringLiteral("1234567"));
    const QString file = home.Path() + QStringLiteral("/결과.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is written in code page 949 with CRLF line endings, the same form as the text Apply
    // encodes.
    f.write(cp949::Encode(QStringLiteral("20261211,91,1234567,0001,0,00\r\n20261211,91,1234567,0002,0,00\r\n")));
    f.close();
    // Temporary files capture what the command writes, so its report can be read back afterwards.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = RunCommand(
        ParseCommandLine({QStringLiteral("--home"), home.Path(), QStringLiteral("results"), file}), out, err);
    // The write position sits at the end after the command runs. Without the rewind, fread would
    // read nothing.
    std::rewind(out);
    // One byte is held back, and the buffer is zero-filled, so at most 4095 bytes of output are
    // examined.
    char buffer[4096] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    std::fclose(err);
    const QString text = QString::fromUtf8(buffer, qsizetype(n));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("2행: 전송파일에 없는 순번"))) << text.toStdString();
    EXPECT_EQ(Row(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("0001")), QStringLiteral("0/00/2"));
    // "results" without a file (and without --home) returns 2, a different code from the partial
    // failure above.
    EXPECT_EQ(RunCommand(ParseCommandLine({QStringLiteral("results")}), stdout, stdout), 2);
}

// ---------------------------------------------------------------------------------------
// Branch registration

TEST(BranchRegistration, WritesCodePage949AndKeepsWhatItDoesNotEdit) {
    TempHome home;
    // The config holds a stored password 4821 and a [기타Setting] section with a PRINTER key that
    // the form does not edit.
    home.WriteConfig(QStringLiteral("[지점]\n지점명=옛지점\n이체암호=4821\n[기타Setting]\nOS=1\nPRINTER=LPT1\n"));
    const QString path = home.paths().ConfigFile();
    // The loaded form leaves the password field empty and only flags that a password exists.
    BranchForm f = LoadBranchForm(path);
    // The password never comes back to a screen, only that one is stored.
    EXPECT_TRUE(f.transferPassword.isEmpty());
    EXPECT_TRUE(f.passwordStored);
    // OS is read from the [기타Setting] section.
    EXPECT_EQ(f.os, QStringLiteral("1"));
    f.branchName = QStringLiteral("가람지점");
    f.corvanGubun = QStringLiteral("1");
    f.tolvaCode = QStringLiteral("GR3512");
    // An empty problem is the condition for saving. The save just below relies on it.
    ASSERT_EQ(BranchFormProblem(f), QString());
    // The form's password field is still empty, so this save must leave 4821 in place.
    SaveBranchForm(path, f);

    const BranchSettings s = ReadBranchSettings(path);
    EXPECT_EQ(s.BranchName, QStringLiteral("가람지점"));
    EXPECT_EQ(s.TransferPassword, QStringLiteral("4821")); // left empty: kept
    EXPECT_EQ(s.CorvanGubun, QStringLiteral("1"));
    EXPECT_EQ(s.TolvaCode, QStringLiteral("GR3512"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must hold the new name as code-page-949 bytes on a CRLF-ended line, not as UTF-8.
    EXPECT_TRUE(bytes.contains(cp949::Encode(QStringLiteral("지점명=가람지점\r\n"))));
    // A key the form never edits survives the rewrite.
    EXPECT_TRUE(bytes.contains("PRINTER=LPT1"));

    // Setting both the password and its confirmation replaces the stored password.
    f.transferPassword = f.passwordConfirm = QStringLiteral("7310");
    SaveBranchForm(path, f);
    EXPECT_EQ(ReadBranchSettings(path).TransferPassword, QStringLiteral("7310"));
}

struct FormCase {
    const char* name;
    // Applied to a valid baseline form, so each case differs from that form by one edit.
    std::function<void(BranchForm&)> change;
    QString problemStart; // empty: accepted
};

class BranchForms : public ::testing::TestWithParam<FormCase> {};

// The baseline form passes: Corvan구분 1, OS 0, and matching four-digit password 4821.
TEST_P(BranchForms, AreCheckedBeforeTheFileIsWritten) {
    BranchForm f;
    f.branchName = QStringLiteral("가람지점");
    f.corvanGubun = QStringLiteral("1");
    f.os = QStringLiteral("0");
    f.transferPassword = f.passwordConfirm = QStringLiteral("4821");
    GetParam().change(f);
    const QString problem = BranchFormProblem(f);
    // An empty problemStart demands no problem at all, not merely a problem with an empty prefix.
    if (GetParam().problemStart.isEmpty())
        EXPECT_EQ(problem, QString());
    else
        EXPECT_TRUE(!problem.isEmpty() && problem.startsWith(GetParam().problemStart)) << problem.toStdString();
}

// Widths count code-page-949 bytes, and a Hangul syllable takes two of them. Sixteen syllables are
// 32 bytes, which is over the 30 allowed. A line break is refused as a control character, so the
// name cannot open a new ini section. The emoji has no code-page-949 form. A six-digit password
// fails under Corvan구분 1 but passes under 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, BranchForms,
    ::testing::Values(
        FormCase{"complete", [](BranchForm&) {}, {}},
        FormCase{"no_branch_name", [](BranchForm& f) { f.branchName = QStringLiteral("  "); },
                 QStringLiteral("지점명")},
        FormCase{"branch_name_of_sixteen_syllables", [](BranchForm& f) { f.branchName = QString(16, QChar(u'가')); },
                 QStringLiteral("지점명은 30자리")},
        FormCase{"line_break_in_name", [](BranchForm& f) { f.branchName = QStringLiteral("가람\n[지점]"); },
                 QStringLiteral("지점명에 제어문자")},
        FormCase{"character_outside_cp949", [](BranchForm& f) { f.tolvaCode = QStringLiteral("GR😀"); },
                 QStringLiteral("TOLVA_CODE에 KS완성형")},
        FormCase{"corvan_two", [](BranchForm& f) { f.corvanGubun = QStringLiteral("2"); },
                 QStringLiteral("Corvan구분")},
        FormCase{"corvan_empty", [](BranchForm& f) { f.corvanGubun.clear(); }, QStringLiteral("Corvan구분")},
        FormCase{"os_empty", [](BranchForm& f) { f.os.clear(); }, QStringLiteral("OS는")},
        FormCase{"confirm_differs", [](BranchForm& f) { f.passwordConfirm = QStringLiteral("4822"); },
                 QStringLiteral("이체암호 확인")},
        FormCase{"password_letters",
                 [](BranchForm& f) { f.transferPassword = f.passwordConfirm = QStringLiteral("48a1"); },
                 QStringLiteral("이체암호는 숫자 4자리")},
        FormCase{"password_zeros",
                 [](BranchForm& f) { f.transferPassword = f.passwordConfirm = QStringLiteral("0000"); },
                 QStringLiteral("이체암호는")},
        FormCase{"six_digits_for_layout_a",
                 [](BranchForm& f) { f.transferPassword = f.passwordConfirm = QStringLiteral("482173"); },
                 QStringLiteral("이체암호는 숫자 4자리")},
        FormCase{"six_digits_for_layout_b",
                 [](BranchForm& f) {
                     // Switching Corvan구분 to 0 is the only edit that lets the six-digit password
                     // pass.
                     f.corvanGubun = QStringLiteral("0");
                     f.transferPassword = f.passwordConfirm = QStringLiteral("482173");
                 },
                 {}},
        FormCase{"no_password_at_all", [](BranchForm& f) { f.transferPassword = f.passwordConfirm = QString(); },
                 QStringLiteral("이체암호를 입력")},
        FormCase{"stored_password_unfit_for_layout_a",
                 [](BranchForm& f) {
                     // With both fields empty and passwordStored set, the stored password is the
                     // one that would be kept.
                     f.transferPassword = f.passwordConfirm = QString();
                     f.passwordStored = true;
                     // That stored password is marked unfit for Corvan구분 1, the baseline, so
                     // keeping it is refused.
                     f.storedPasswordFitsA = false;
                 },
                 QStringLiteral("저장된 이체암호")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Code tables

const CodeTableDef& Def(const QString& table) {
    // A linear search by table name over the definitions CodeTableDefs returns.
    for (const CodeTableDef& d : CodeTableDefs())
        if (d.table == table)
            return d;
    // An unknown name throws instead of returning, so a misspelt table fails the test loudly.
    throw std::logic_error("no such code table");
}

struct AddCase {
    const char* name;
    QString table;
    QStringList values;
    QString warning;      // start of the refusal or of the question; empty: added
    QString corvan = {};  // the branch's Corvan구분
    int answer = -1;      // the clerk's answer to a question: 1 yes, 0 no, -1 none asked
    QString stored = {};  // when set: the key as the list holds it after the add
};

// Inherits HostStore's seeded rows, which is why bank 11 counts as a duplicate and bank 45 as
// unknown.
class CodeAdds : public HostStore, public ::testing::WithParamInterface<AddCase> {};

TEST_P(CodeAdds, CheckWidthsAndCodes) {
    const AddCase& c = GetParam();
    CodeTableEditor editor(home.store(), ui, Def(c.table), c.corvan);
    const int before = editor.List().Count();
    // The answer must be queued before Add, because Add asks its question during the call.
    if (c.answer >= 0)
        ui.Answer(c.answer == 1);
    const bool added = editor.Add(c.values);
    // A row is added when nothing was said, or when a question was asked and answered yes. A
    // warning alone always blocks the add.
    EXPECT_EQ(added, c.warning.isEmpty() || c.answer == 1) << ui.Texts().join(u'\n').toStdString();
    const Result rows = editor.List();
    // The list grows by exactly one row on success and is unchanged otherwise.
    EXPECT_EQ(rows.Count(), before + (added ? 1 : 0));
    if (!c.warning.isEmpty()) {
        ASSERT_EQ(ui.Messages().size(), 1);
        // Exactly one message is expected: a question when an answer was queued, otherwise a
        // warning.
        EXPECT_EQ(ui.Messages()[0].kind, c.answer >= 0 ? MessageKind::Question : MessageKind::Warning);
        EXPECT_TRUE(ui.Messages()[0].text.startsWith(c.warning)) << ui.Messages()[0].text.toStdString();
    }
    // Collects the first column of every listed row to find the key in the form it was stored.
    if (!c.stored.isEmpty()) {
        QStringList keys;
        for (int r = 0; r < rows.Count(); ++r)
            keys << rows.Text(r, 0);
        EXPECT_TRUE(keys.contains(c.stored)) << keys.join(u' ').toStdString();
    }
}

// Codes are trimmed, so " 23 " is stored as 23. Widths again count code-page-949 bytes: eleven
// syllables are 22 bytes, over the 20 allowed. Customer rows take 14 values, with the charge at
// index 7 and the parent-account bank at index 9. Trade rows take 6 values, with the parent
// account last. A withdrawal 91 is accepted beside the seeded deposit 91. A dashed holiday date is
// stored as 20261225. Bank 13 raises a question, and a Corvan구분 1 branch needs a 14 to 16 digit
// parent account, so the 7-digit "3512001" is refused.
INSTANTIATE_TEST_SUITE_P(
    Adds, CodeAdds,
    ::testing::Values(
        AddCase{"bank", QStringLiteral("bankcode"), {QStringLiteral(" 23 "), QStringLiteral("SC제일은행")}, {}},
        AddCase{"bank_named_with_a_quote",
                QStringLiteral("bankcode"),
                {QStringLiteral("27"), QStringLiteral("O'Neil's")},
                {}},
        AddCase{"bank_of_one_digit",
                QStringLiteral("bankcode"),
                {QStringLiteral("3"), QStringLiteral("기업")},
                QStringLiteral("은행코드는 숫자 2자리")},
        AddCase{"bank_twice",
                QStringLiteral("bankcode"),
                {QStringLiteral("11"), QStringLiteral("농협")},
                QStringLiteral("이미 등록된")},
        AddCase{"bank_without_name",
                QStringLiteral("bankcode"),
                {QStringLiteral("23"), QString()},
                QStringLiteral("은행명을 입력")},
        AddCase{"bank_name_of_eleven_syllables",
                QStringLiteral("bankcode"),
                {QStringLiteral("23"), QString(11, QChar(u'은'))},
                QStringLiteral("은행명은 20자리")},
        AddCase{"company_code_of_four_digits",
                QStringLiteral("customer"),
                {QStringLiteral("0002"), QStringLiteral("두리식품"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                QStringLiteral("업체코드는 숫자 3자리")},
        AddCase{"company_with_unknown_bank",
                QStringLiteral("customer"),
                {QStringLiteral("002"),
                 QStringLiteral("두리식품"),
                 {},
                 {},
                 {},
                 {},
                 {},
                 QStringLiteral("300"),
                 {},
                 QStringLiteral("45"),
                 {},
                 {},
                 {},
                 {}},
                QStringLiteral("모계좌은행(45)가 등록되어")},
        AddCase{"company_charge_not_a_number",
                QStringLiteral("customer"),
                {QStringLiteral("002"),
                 QStringLiteral("두리식품"),
                 {},
                 {},
                 {},
                 {},
                 {},
                 QStringLiteral("-300"),
                 {},
                 {},
                 {},
                 {},
                 {},
                 {}},
                QStringLiteral("수수료")},
        AddCase{"transfer_kind_direction_two",
                QStringLiteral("trade"),
                {QStringLiteral("2"), QStringLiteral("93"), QStringLiteral("1234567"), QStringLiteral("급여"), {}, {}},
                QStringLiteral("입출구분은 0 또는 1만")},
        AddCase{"institution_code_of_six_digits",
                QStringLiteral("trade"),
                {QStringLiteral("0"), QStringLiteral("93"), QStringLiteral("123456"), QStringLiteral("급여"), {}, {}},
                QStringLiteral("기관코드는 숫자 7~8자리")},
        AddCase{"same_kind_other_direction",
                QStringLiteral("trade"),
                {QStringLiteral("1"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("급여"), {}, {}},
                {}},
        AddCase{"holiday_of_no_such_day",
                QStringLiteral("holyday"),
                {QStringLiteral("20260230"), QStringLiteral("없는날")},
                QStringLiteral("휴일(yyyymmdd)이 올바른 날짜")},
        // The holiday list shows 2026-12-25: the same form is taken as typed.
        AddCase{"holiday_as_the_list_shows_it",
                QStringLiteral("holyday"),
                {QStringLiteral("2026-12-25"), QStringLiteral("성탄절")},
                {},
                {},
                -1,
                QStringLiteral("20261225")},
        // A bank without an account rule fails every account: kept only when the clerk insists.
        AddCase{"bank_without_account_rule_declined",
                QStringLiteral("bankcode"),
                {QStringLiteral("13"), QStringLiteral("없는규칙은행")},
                QStringLiteral("은행코드 13에는 계좌번호 검증 규칙이 없습니다"),
                {},
                0},
        AddCase{"bank_without_account_rule_kept",
                QStringLiteral("bankcode"),
                {QStringLiteral("13"), QStringLiteral("없는규칙은행")},
                QStringLiteral("은행코드 13에는 계좌번호 검증 규칙이 없습니다"),
                {},
                1,
                QStringLiteral("13")},
        // A "1" branch's file carries each kind's parent account in its header.
        AddCase{"kind_without_parent_account_on_a_one_branch",
                QStringLiteral("trade"),
                {QStringLiteral("0"), QStringLiteral("93"), QStringLiteral("1234567"), QStringLiteral("급여"), {}, {}},
                QStringLiteral("Corvan구분 1 지점은 이체파일에 이체구분의 모계좌를 씁니다."),
                QStringLiteral("1")},
        AddCase{"kind_with_short_parent_account_on_a_one_branch",
                QStringLiteral("trade"),
                {QStringLiteral("0"), QStringLiteral("93"), QStringLiteral("1234567"), QStringLiteral("급여"), {},
                 QStringLiteral("3512001")},
                QStringLiteral("모계좌는 숫자 14~16자리"),
                QStringLiteral("1")},
        AddCase{"kind_with_parent_account_on_a_one_branch",
                QStringLiteral("trade"),
                {QStringLiteral("0"), QStringLiteral("93"), QStringLiteral("1234567"), QStringLiteral("급여"), {},
                 QStringLiteral("35120012345675")},
                {},
                QStringLiteral("1")},
        AddCase{"kind_without_parent_account_on_a_zero_branch",
                QStringLiteral("trade"),
                {QStringLiteral("0"), QStringLiteral("93"), QStringLiteral("12345678"), QStringLiteral("급여"), {}, {}},
                {},
                QStringLiteral("0")},
        AddCase{"group_of_three_digits",
                QStringLiteral("grpcode"),
                {QStringLiteral("001"), QStringLiteral("계약직")},
                QStringLiteral("그룹코드는 숫자 4자리")}),
    [](const auto& info) { return std::string(info.param.name); });

// Seeds one deposit request and one houtghis row so that bank 11, company 001, kind 91 (deposit)
// and group 0001 are all in use.
TEST_F(HostStore, ACodeInUseIsNeitherDeletedNorRenamed) {
    Request(QStringLiteral("belnorin"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("0001"));
    Add(home.store(), QStringLiteral("houtghis"),
        {{u"Grp_code", QStringLiteral("0001")}, {u"Company_code", QStringLiteral("001")}});

    CodeTableEditor banks(home.store(), ui, Def(QStringLiteral("bankcode")));
    // Bank 11 is used by the request, so both deleting it and changing its code to 10 are refused.
    EXPECT_FALSE(banks.Delete({QStringLiteral("11"), QStringLiteral("농협")}));
    EXPECT_FALSE(
        banks.Change({QStringLiteral("11"), QStringLiteral("농협")}, {QStringLiteral("10"), QStringLiteral("농협")}));
    // The name of a code in use may change.
    EXPECT_TRUE(
        banks.Change({QStringLiteral("11"), QStringLiteral("농협")}, {QStringLiteral("11"), QStringLiteral("NH농협")}));
    EXPECT_EQ(
        One(home.store(), QStringLiteral("select bank_name from bankcode where bank_code = ?"), {QStringLiteral("11")}),
        QStringLiteral("NH농협"));
    // Bank 20 is unused, but its deletion still asks for confirmation. The queued yes lets it go
    // through.
    ui.Answer(true);
    EXPECT_TRUE(banks.Delete({QStringLiteral("20"), QStringLiteral("우리")}));

    CodeTableEditor groups(home.store(), ui, Def(QStringLiteral("grpcode")));
    // Group 0001 is referenced only by the houtghis row seeded above.
    EXPECT_FALSE(groups.Delete({QStringLiteral("0001"), QStringLiteral("정규직")}));

    // A transfer kind is in use by the requests of its own direction only.
    CodeTableEditor kinds(home.store(), ui, Def(QStringLiteral("trade")));
    const QStringList deposit91{
        QStringLiteral("0"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("이체"), {}, {}};
    // The belnorin request uses kind 91 in direction 0, so that row cannot be deleted.
    EXPECT_FALSE(kinds.Delete(deposit91));
    // Adding a direction-1 kind 91 is allowed, and so is deleting it later, because no withdrawal
    // request uses 91.
    EXPECT_TRUE(kinds.Add(
        {QStringLiteral("1"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("이체"), {}, {}}));
    ui.Answer(true);
    EXPECT_TRUE(kinds.Delete(
        {QStringLiteral("1"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("이체"), {}, {}}));
    // Only the deposit row for 91 remains.
    EXPECT_EQ(
        One(home.store(), QStringLiteral("select count(*) from trade where trade_code = ?"), {QStringLiteral("91")}),
        QStringLiteral("1"));

    CodeTableEditor companies(home.store(), ui, Def(QStringLiteral("customer")));
    const Result rows = companies.List();
    // Row 0 is the seeded company 001, which the request uses.
    EXPECT_FALSE(companies.Delete(CodeTableEditor::RowValues(rows, 0, companies.def())));

    // The four deposit-request refusals are the bank delete, the bank code change, the kind delete
    // and the company delete. No message may show a raw table name such as belnor….
    QStringList texts = ui.Texts();
    // Refusals name the tables in the clerk's words.
    EXPECT_EQ(texts.filter(QStringLiteral("입금 의뢰자료에서 사용 중인 코드이므로")).size(), 4)
        << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("출금그룹 내역에서 사용 중인 코드이므로 삭제할 수 없습니다.")));
    EXPECT_TRUE(texts.filter(QStringLiteral("belnor")).isEmpty());
}

// The 14 values put the charge at index 7, the password at index 8 and the parent bank at index 9.
TEST_F(HostStore, ACompanyPasswordIsListedMaskedAndKeptWhenLeftEmpty) {
    CodeTableEditor companies(home.store(), ui, Def(QStringLiteral("customer")));
    QStringList values{QStringLiteral("002"),
                       QStringLiteral("두리식품"),
                       {},
                       {},
                       {},
                       {},
                       {},
                       QStringLiteral("1,500"),
                       QStringLiteral("7730"),
                       QStringLiteral("11"),
                       {},
                       {},
                       {},
                       QStringLiteral("1")};
    // Bank 11 and the other values must pass the add checks, otherwise the warning texts are
    // printed.
    ASSERT_TRUE(companies.Add(values)) << ui.Texts().join(u'\n').toStdString();
    const Result rows = companies.List();
    // Row 1 is the new company 002, listed after the seeded 001.
    const QStringList stored = CodeTableEditor::RowValues(rows, 1, companies.def());
    // The charge is stored without its thousands separator: "1,500" becomes 1500.
    EXPECT_EQ(stored[7], QStringLiteral("1500"));
    // ShownValue puts the separator back for display and masks the password as four asterisks.
    EXPECT_EQ(ShownValue(companies.def().fields[7], stored[7]), QStringLiteral("1,500"));
    EXPECT_EQ(ShownValue(companies.def().fields[8], stored[8]), QStringLiteral("****"));
    QStringList changed = stored;
    changed[1] = QStringLiteral("두리식품(주)");
    // Clearing the password in a change means "keep the stored one". The query below expects 7730
    // alongside the new name.
    changed[8].clear();
    ASSERT_TRUE(companies.Change(stored, changed));
    EXPECT_EQ(One(home.store(),
                  QStringLiteral("select trade_password || company_name from customer where company_code = ?"),
                  {QStringLiteral("002")}),
              QStringLiteral("7730두리식품(주)"));
}

// ---------------------------------------------------------------------------------------
// Deposit groups

TEST_F(HostStore, DepositGroupHistoryFollowsItsItems) {
    // The "1" is the branch kind that the pay-kind rule depends on, as the refusal cases below
    // show.
    DepositGroupEditor groups(home.store(), ui, QStringLiteral("1"));
    // A key is company, group, kind and institution. Its kind must be a deposit kind and its group
    // must exist.
    const DepositGroupKey key{QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("91"),
                              QStringLiteral("1234567")};
    // Every item uses bank 11 and pay kind 01. Only the account and the amount vary.
    auto item = [](const QString& account, const QString& amount) {
        return DepositGroupItem{
            QStringLiteral("11"), account, amount, QStringLiteral("김민준"), QStringLiteral("급여"), {},
            QStringLiteral("01"), {}};
    };
    // Reads the group's history row. req_cnt and req_amt come back as reals, hence
    // "2.0/1250000.0".
    auto history = [&] {
        return One(home.store(),
                   QStringLiteral("select req_cnt || '/' || req_amt from hinghis where company_code = ? and "
                                  "grp_code = ? and trade_gubun = ?"),
                   {key.company, key.group, key.kind});
    };
    // Amounts may carry commas. 1,000,000 plus 250,000 gives the 1,250,000 total checked below.
    ASSERT_TRUE(groups.AddItem(key, item(kAccount11, QStringLiteral("1,000,000"))))
        << ui.Texts().join(u'\n').toStdString();
    ASSERT_TRUE(groups.AddItem(key, item(kAccount11b, QStringLiteral("250000"))));
    EXPECT_EQ(history(), QStringLiteral("2.0/1250000.0"));
    // An account stands once in a group.
    EXPECT_FALSE(groups.AddItem(key, item(kAccount11, QStringLiteral("5"))));
    // Changing kAccount11b's amount from 250000 to 300000 lifts the total to 1,300,000 while the
    // count stays at 2.
    ASSERT_TRUE(groups.ChangeItem(key, QStringLiteral("11"), kAccount11b, item(kAccount11b, QStringLiteral("300000"))));
    EXPECT_EQ(history(), QStringLiteral("2.0/1300000.0"));
    ui.Answer(true);
    // The deletion asks first, and the queued yes lets it run. The history drops to one item of
    // 300000.
    ASSERT_TRUE(groups.DeleteItem(key, QStringLiteral("11"), kAccount11));
    EXPECT_EQ(history(), QStringLiteral("1.0/300000.0"));
    ui.Answer(true);
    // Deleting the group removes its history row as well as its items.
    ASSERT_TRUE(groups.DeleteGroup(key));
    EXPECT_EQ(history(), QStringLiteral("<none>"));
    EXPECT_EQ(groups.Items(key).Count(), 0);
}

struct ItemCase {
    const char* name;
    DepositGroupKey key;
    DepositGroupItem item;
    QString warning;
};

class DepositGroupItems : public HostStore, public ::testing::WithParamInterface<ItemCase> {};

// A refused item produces exactly one message and writes no row to hingdetail.
TEST_P(DepositGroupItems, AreRefusedWithTheReason) {
    DepositGroupEditor groups(home.store(), ui, QStringLiteral("1"));
    EXPECT_FALSE(groups.AddItem(GetParam().key, GetParam().item));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].text.startsWith(GetParam().warning)) << ui.Messages()[0].text.toStdString();
    EXPECT_EQ(One(home.store(), QStringLiteral("select count(*) from hingdetail")), QStringLiteral("0"));
}

// A valid key, so each case below fails only on its item.
const DepositGroupKey kKey{QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("91"),
                           QStringLiteral("1234567")};
// Leaves the name-related and other optional fields empty. Pay kind defaults to 01.
DepositGroupItem Item(QString bank, QString account, QString amount, QString name,
                      QString money = QStringLiteral("01")) {
    return {bank, account, amount, name, {}, {}, money, {}};
}

// Kind 92 is a withdrawal kind and group 0002 was never seeded. The check-digit case changes
// kAccount11's last digit from 1 to 2. 150,000,000 is over the 100,000,000 limit. Five syllables
// are 10 bytes, over the 8 allowed. Pay kind 02 is refused for the "1" branch kind.
INSTANTIATE_TEST_SUITE_P(
    Items, DepositGroupItems,
    ::testing::Values(
        ItemCase{"withdrawal_kind",
                 {QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("92"), QStringLiteral("7654321")},
                 Item(QStringLiteral("11"), kAccount11, QStringLiteral("1"), QStringLiteral("김")),
                 QStringLiteral("입금 이체구분")},
        ItemCase{"unknown_group",
                 {QStringLiteral("001"), QStringLiteral("0002"), QStringLiteral("91"), QStringLiteral("1234567")},
                 Item(QStringLiteral("11"), kAccount11, QStringLiteral("1"), QStringLiteral("김")),
                 QStringLiteral("그룹을 선택")},
        ItemCase{"unknown_bank", kKey,
                 Item(QStringLiteral("45"), kAccount11, QStringLiteral("1"), QStringLiteral("김")),
                 QStringLiteral("은행코드(45)")},
        ItemCase{"wrong_check_digit", kKey,
                 Item(QStringLiteral("11"), QStringLiteral("30101234562"), QStringLiteral("1"), QStringLiteral("김")),
                 QStringLiteral("계좌번호 오류")},
        ItemCase{"negative_amount", kKey,
                 Item(QStringLiteral("11"), kAccount11, QStringLiteral("-5"), QStringLiteral("김")),
                 QStringLiteral("금액은")},
        ItemCase{"over_the_deposit_limit", kKey,
                 Item(QStringLiteral("20"), QStringLiteral("1234567890123"), QStringLiteral("150,000,000"),
                      QStringLiteral("김")),
                 QStringLiteral("입금한도는 1억 입니다.")},
        ItemCase{"name_of_five_syllables", kKey,
                 Item(QStringLiteral("11"), kAccount11, QStringLiteral("5"), QStringLiteral("남궁민수가")),
                 QStringLiteral("이름은 8자리")},
        // A "1" branch writes 00 for 비급여; 02 belongs to the other kind of branch.
        ItemCase{
            "pay_kind_of_the_other_branch_kind", kKey,
            Item(QStringLiteral("11"), kAccount11, QStringLiteral("5"), QStringLiteral("김"), QStringLiteral("02")),
            QStringLiteral("급여구분은")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
