// The centre's result file: one answer per request, lines that disagree, large files.
#include "core/codec.h"
#include "core/store.h"
#include "host/logic/results.h"
#include "logic/demo_branch_fixture.h"
#include "support/command_run.h"
#include "support/file_bytes.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

using namespace belnorfb;
using belnorfb::testing::Command;
using belnorfb::testing::DemoBranchTest;
using belnorfb::testing::Outcome;
using belnorfb::testing::TempHome;
using belnorfb::testing::WriteBytes;

namespace {

const QString kDay = QStringLiteral("20261211");

// Deposit kind 91 of institution 1234567 with a batch of `requests` requests (result 9/98)
// and its history row: the batch's file went out before the journal, on the history row's send
// date, and its answers are matched by Rcnt.
class ResultStore : public ::testing::Test {
protected:
    void SetUp() override {
        Store& s = home.CreateStore();
        s.Append(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), QStringLiteral("0")},
                                           {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                           {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                           {QStringLiteral("Trade_name"), QStringLiteral("급여이체")}});
        s.Append(QStringLiteral("hinhistory"), {{QStringLiteral("Trade_gubun"), QStringLiteral("91")},
                                                {QStringLiteral("Trade_dt"), kDay},
                                                {QStringLiteral("Status"), QStringLiteral("1")},
                                                {QStringLiteral("Send_dt"), QStringLiteral("20261210")},
                                                {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")}});
    }
    void Requests(int count) {
        Transaction tx(home.store());
        for (int n = 1; n <= count; ++n)
            home.store().Append(QStringLiteral("belnorin"),
                                {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                 {QStringLiteral("Trade_dt"), kDay},
                                 {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                 {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                 {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'))},
                                 {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                 {QStringLiteral("Account_no"), QStringLiteral("30101234561")},
                                 {QStringLiteral("Amount"), 1000.0},
                                 {QStringLiteral("Result_gubun"), QStringLiteral("9")},
                                 {QStringLiteral("Result_code"), QStringLiteral("98")},
                                 {QStringLiteral("Send_recv"), QStringLiteral("0")}});
        tx.Commit();
    }
    // class/code/send_recv of every request, by sequence number.
    std::map<int, QString> Rows() {
        std::map<int, QString> rows;
        const Result r = home.store().Select(
            QStringLiteral("select rcnt, result_gubun, result_code, send_recv from belnorin order by rcnt"));
        for (int i = 0; i < r.Count(); ++i)
            rows[r.Text(i, 0).toInt()] = r.Text(i, 1) + u'/' + r.Text(i, 2) + u'/' + r.Text(i, 3);
        return rows;
    }
    QString Row(int rcnt) { return Rows()[rcnt]; }
    QString HistoryStatus() { return home.store().Select(QStringLiteral("select status from hinhistory")).Text(0, 0); }
    ResultReport Apply(const QString& text) { return ApplyResults(home.store(), cp949::Encode(text), kToday); }
    QString WriteFile(const QByteArray& bytes) {
        const QString path = home.Path() + QStringLiteral("/결과.csv");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    const QDate kToday{2026, 12, 14};
    TempHome home;
};

QString Line(int rcnt, const char* answer) {
    return QStringLiteral("20261211,91,1234567,%1,").arg(rcnt, 4, 10, QChar(u'0')) + QString::fromLatin1(answer) +
           QStringLiteral("\r\n");
}

// ---------------------------------------------------------------------------------------
// One answer per request

struct AnswerCase {
    const char* name;
    QString file; // against requests 0001 to 0006 of the batch
    int applied, duplicates, conflicts;
    QStringList problemStarts;   // every problem, in line order
    std::map<int, QString> rows; // requests that must read so afterwards
};

class ResultAnswers : public ResultStore, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ResultAnswers, AreTakenOncePerRequestOrNotAtAll) {
    const AnswerCase& c = GetParam();
    Requests(6);
    const ResultReport r = Apply(c.file);
    EXPECT_EQ(r.applied, c.applied);
    EXPECT_EQ(r.duplicates, c.duplicates);
    EXPECT_EQ(r.conflicts, c.conflicts);
    EXPECT_EQ(r.problemCount, c.problemStarts.size());
    EXPECT_EQ(r.AllApplied(), c.problemStarts.isEmpty());
    EXPECT_EQ(r.lines, r.applied + r.duplicates + r.problemCount); // every line told once
    ASSERT_EQ(r.problems.size(), c.problemStarts.size()) << r.problems.join(u'\n').toStdString();
    for (int i = 0; i < r.problems.size(); ++i)
        EXPECT_TRUE(r.problems[i].startsWith(c.problemStarts[i])) << r.problems[i].toStdString();
    const std::map<int, QString> rows = Rows();
    for (const auto& [rcnt, state] : c.rows)
        EXPECT_EQ(rows.at(rcnt), state) << "request " << rcnt;
    EXPECT_EQ(HistoryStatus(), c.applied > 0 ? QStringLiteral("3") : QStringLiteral("1"));
}

const QString kUntouched = QStringLiteral("9/98/0");

INSTANTIATE_TEST_SUITE_P(
    Files, ResultAnswers,
    ::testing::Values(
        AnswerCase{"failure_then_success_applies_neither",
                   Line(6, "1,02") + Line(6, "0,00"),
                   0,
                   0,
                   2,
                   {QStringLiteral("1행: 결과 충돌"), QStringLiteral("2행: 결과 충돌")},
                   {{6, kUntouched}}},
        AnswerCase{"same_class_other_code_is_a_conflict",
                   Line(6, "1,02") + Line(5, "0,00") + Line(6, "1,03"),
                   1,
                   0,
                   2,
                   {QStringLiteral("1행: 결과 충돌"), QStringLiteral("3행: 결과 충돌")},
                   {{5, QStringLiteral("0/00/2")}, {6, kUntouched}}},
        AnswerCase{
            "one_of_three_disagrees",
            Line(6, "1,02") + Line(6, "1,02") + Line(1, "0,00") + Line(6, "0,00"),
            1,
            0,
            3,
            {QStringLiteral("1행: 결과 충돌"), QStringLiteral("2행: 결과 충돌"), QStringLiteral("4행: 결과 충돌")},
            {{1, QStringLiteral("0/00/2")}, {6, kUntouched}}},
        AnswerCase{"conflict_about_no_request_is_named_a_conflict",
                   Line(9, "1,02") + Line(9, "0,00"),
                   0,
                   0,
                   2,
                   {QStringLiteral("1행: 결과 충돌"), QStringLiteral("2행: 결과 충돌")},
                   {}},
        AnswerCase{"exact_duplicate_applied_once",
                   Line(6, "1,02") + Line(6, "1,02"),
                   1,
                   1,
                   0,
                   {},
                   {{6, QStringLiteral("1/02/2")}}},
        AnswerCase{"same_answer_written_differently_is_a_duplicate",
                   QStringLiteral("20261211,91,1234567,6,1,2\n\"20261211\", 91 ,1234567,0006,\"1\",02\n"),
                   1,
                   1,
                   0,
                   {},
                   {{6, QStringLiteral("1/02/2")}}},
        AnswerCase{"repeat_of_no_request_is_listed_each_time",
                   Line(9, "0,00") + Line(9, "0,00"),
                   0,
                   0,
                   0,
                   {QStringLiteral("1행: 해당 의뢰 없음"), QStringLiteral("2행: 해당 의뢰 없음")},
                   {}},
        AnswerCase{"repeats_applied_and_not_among_other_lines",
                   Line(9, "0,00") + Line(1, "0,00") + Line(9, "0,00") + Line(1, "0,00") + Line(9, "0,00") +
                       Line(2, "1,02"),
                   2,
                   1,
                   0,
                   {QStringLiteral("1행: 해당 의뢰 없음"), QStringLiteral("3행: 해당 의뢰 없음"),
                    QStringLiteral("5행: 해당 의뢰 없음")},
                   {{1, QStringLiteral("0/00/2")}, {2, QStringLiteral("1/02/2")}}},
        AnswerCase{"classes_of_the_centre",
                   Line(1, "0,00") + Line(2, "1,11") + Line(3, "2,11"),
                   3,
                   0,
                   0,
                   {},
                   {{1, QStringLiteral("0/00/2")}, {2, QStringLiteral("1/11/2")}, {3, QStringLiteral("2/11/2")}}},
        AnswerCase{"class_of_an_unanswered_request",
                   Line(1, "9,00"),
                   0,
                   0,
                   0,
                   {QStringLiteral("1행: 결과구분 오류 (9)")},
                   {{1, kUntouched}}},
        AnswerCase{"class_unknown",
                   Line(1, "3,00") + Line(2, "A,00") + Line(3, "-,00"),
                   0,
                   0,
                   0,
                   {QStringLiteral("1행: 결과구분 오류 (3)"), QStringLiteral("2행: 결과구분 오류 (A)"),
                    QStringLiteral("3행: 결과구분 오류 (-)")},
                   {{1, kUntouched}, {2, kUntouched}, {3, kUntouched}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultStore, ConflictingLinesMakeTheCommandExitOne) {
    Requests(6);
    const Outcome o = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("results"),
                               WriteFile(cp949::Encode(Line(6, "1,02") + Line(6, "0,00") + Line(5, "0,00")))});
    EXPECT_EQ(o.code, 1) << o.out.toStdString() << o.err.toStdString();
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("결과 3건 중 1건 반영, 결과 충돌 2건 반영 안 함")))
        << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("2행: 결과 충돌"))) << o.out.toStdString();
    EXPECT_EQ(Row(6), kUntouched);
    EXPECT_EQ(Row(5), QStringLiteral("0/00/2"));
}

// A repeated line goes as its first line went: after one applied it is a duplicate; after one
// not applied it is not applied either and listed with its own line, in the preview as in the
// report.
TEST_F(ResultStore, RepeatsAreToldAsTheirFirstLineWent) {
    Requests(1);
    const QString noRequest =
        QStringLiteral("해당 의뢰 없음 (이체일자 20261211, 이체구분 91, 기관코드 1234567, 순번 0009)");
    const QString file = Line(9, "0,00") + Line(1, "0,00") + Line(9, "0,00") + Line(1, "0,00");
    const ResultReport preview = ApplyResults(home.store(), cp949::Encode(file), kToday, {.preview = true});
    EXPECT_EQ(
        ResultPreviewQuestion(preview, 8),
        QStringList({QStringLiteral("결과 행: 4건"), QStringLiteral("반영할 의뢰: 1건 (이체내역 1건 수신완료)"),
                     QStringLiteral("같은 결과가 반복된 행: 1건 (한 번만 반영)"),
                     QStringLiteral("반영되지 않는 행: 2건"), QStringLiteral("1행: ") + noRequest,
                     QStringLiteral("3행: ") + noRequest, QString(), QStringLiteral("이 결과를 반영하시겠습니까?")})
            .join(u'\n'));
    EXPECT_EQ(ResultReportText(Apply(file)),
              (QStringList{QStringLiteral("결과 4건 중 1건 반영, 같은 행 1건은 한 번만 반영, 이체내역 1건 수신완료"),
                           QStringLiteral("1행: ") + noRequest, QStringLiteral("3행: ") + noRequest}));
}

// A repeat of a line that would change a recorded answer is listed with it; when the run
// replaces, the line is applied and its repeat is a duplicate.
TEST_F(ResultStore, ARepeatedReplacingLineIsListedTwiceOrAppliedOnce) {
    Requests(1);
    ASSERT_TRUE(Apply(Line(1, "0,00")).AllApplied());
    const QString file = Line(1, "1,03") + Line(1, "1,03");
    const QString change = QStringLiteral("이체일자 20261211, 이체구분 91, 기관코드 1234567, 순번 0001: "
                                          "기록된 결과 0,00 → 1,03");
    const ResultReport kept = Apply(file);
    EXPECT_EQ(std::make_tuple(kept.applied, kept.duplicates, kept.replacing), std::make_tuple(0, 0, 2));
    EXPECT_EQ(kept.replacements, (QStringList{QStringLiteral("1행: ") + change, QStringLiteral("2행: ") + change}));
    EXPECT_EQ(Row(1), QStringLiteral("0/00/2"));

    const ResultReport replaced = ApplyResults(home.store(), cp949::Encode(file), kToday, {.replace = true});
    EXPECT_EQ(std::make_tuple(replaced.applied, replaced.duplicates, replaced.replacing), std::make_tuple(1, 1, 1));
    EXPECT_EQ(ResultReportText(replaced).first(),
              QStringLiteral(
                  "결과 2건 중 1건 반영, 같은 행 1건은 한 번만 반영, 기록된 결과 1건 바꿈, 이체내역 1건 수신완료"));
    EXPECT_EQ(Row(1), QStringLiteral("1/03/2"));
}

// ---------------------------------------------------------------------------------------
// Batches never sent, answers recorded already

// A batch whose history row has no send date, or which has no history row, and whose file is
// not in the journal went out in no file: its lines are listed and nothing changes.
TEST_F(ResultStore, ABatchWithoutAFileTakesNoAnswer) {
    Requests(2);
    for (const char* how : {"update hinhistory set send_dt = ''", "delete from hinhistory"}) {
        home.store().Exec(QString::fromLatin1(how));
        const ResultReport r = Apply(Line(1, "0,00") + Line(2, "1,02"));
        EXPECT_EQ(r.applied, 0) << how;
        EXPECT_EQ(r.batches, 0);
        EXPECT_TRUE(r.missingHistory.isEmpty());
        EXPECT_EQ(r.problems,
                  (QStringList{QStringLiteral("1행: 전송파일이 없는 이체, 반영하지 않음 (이체일자 20261211, "
                                              "이체구분 91, 기관코드 1234567, 순번 0001)"),
                               QStringLiteral("2행: 전송파일이 없는 이체, 반영하지 않음 (이체일자 20261211, "
                                              "이체구분 91, 기관코드 1234567, 순번 0002)")}));
        EXPECT_EQ(Rows(), (std::map<int, QString>{{1, kUntouched}, {2, kUntouched}}));
        const Result h = home.store().Select(QStringLiteral("select status, send_dt, recv_dt from hinhistory"));
        for (int i = 0; i < h.Count(); ++i)
            EXPECT_EQ(h.Text(i, 0) + u'|' + h.Text(i, 1) + u'|' + h.Text(i, 2), QStringLiteral("1||"));
    }
}

// Answers once recorded: the same answer again is taken as it was; another one is applied
// only when the run is asked to replace, and listed apart, in the preview, the question and
// the report, with the request, the recorded answer and the new one.
TEST_F(ResultStore, AnAnswerRecordedAlreadyIsReplacedOnlyWhenAsked) {
    Requests(3);
    ASSERT_TRUE(Apply(Line(1, "0,00") + Line(2, "1,02")).AllApplied());
    const QString later = Line(1, "1,03") + Line(2, "1,2") + Line(3, "0,00");
    const QString replacing = QStringLiteral("1행: 이체일자 20261211, 이체구분 91, 기관코드 1234567, 순번 0001: "
                                             "기록된 결과 0,00 → 1,03");

    const ResultReport preview = ApplyResults(home.store(), cp949::Encode(later), kToday, {.preview = true});
    EXPECT_EQ(std::make_tuple(preview.applied, preview.replacing, preview.problemCount), std::make_tuple(2, 1, 0));
    EXPECT_EQ(preview.replacements, QStringList{replacing});
    const QString question = ResultPreviewQuestion(preview, 8);
    EXPECT_TRUE(question.endsWith(QStringLiteral("기록된 결과를 바꾸는 행: 1건 (따로 묻습니다)\n") + replacing +
                                  QStringLiteral("\n\n기록된 결과를 바꾸는 행을 빼고 이 결과를 반영하시겠습니까?")))
        << question.toStdString();
    EXPECT_EQ(ResultReplaceQuestion(preview, 8),
              QStringLiteral("이미 기록된 결과를 바꾸는 행: 1건\n") + replacing +
                  QStringLiteral("\n\n기록된 결과를 이 파일의 결과로 바꾸시겠습니까?"));
    EXPECT_EQ(Rows(),
              (std::map<int, QString>{{1, QStringLiteral("0/00/2")}, {2, QStringLiteral("1/02/2")}, {3, kUntouched}}));

    const ResultReport kept = Apply(later);
    EXPECT_FALSE(kept.AllApplied());
    EXPECT_EQ(ResultReportText(kept),
              (QStringList{
                  QStringLiteral("결과 3건 중 2건 반영, 기록된 결과를 바꾸는 행 1건 반영 안 함, 이체내역 1건 수신완료"),
                  QStringLiteral("기록된 결과를 바꾸는 행 (반영 안 함):"), replacing}));
    EXPECT_EQ(Rows(),
              (std::map<int, QString>{
                  {1, QStringLiteral("0/00/2")}, {2, QStringLiteral("1/02/2")}, {3, QStringLiteral("0/00/2")}}));

    const ResultReport replaced = ApplyResults(home.store(), cp949::Encode(later), kToday, {.replace = true});
    EXPECT_TRUE(replaced.AllApplied());
    EXPECT_EQ(ResultReportText(replaced),
              (QStringList{QStringLiteral("결과 3건 중 3건 반영, 기록된 결과 1건 바꿈, 이체내역 1건 수신완료"),
                           QStringLiteral("기록된 결과를 바꾼 행:"), replacing}));
    EXPECT_EQ(Row(1), QStringLiteral("1/03/2"));
}

// The command lists the lines that would change a recorded answer and exits 1; --replace
// applies them.
TEST_F(ResultStore, TheCommandReplacesRecordedAnswersOnlyWithReplace) {
    Requests(2);
    ASSERT_TRUE(Apply(Line(1, "0,00")).AllApplied());
    const QString file = WriteFile(cp949::Encode(Line(1, "1,03") + Line(2, "0,00")));
    const Outcome kept = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("results"), file});
    EXPECT_EQ(kept.code, 1) << kept.err.toStdString();
    EXPECT_TRUE(kept.out.contains(QStringLiteral("1행: 이체일자 20261211, 이체구분 91, 기관코드 1234567, 순번 0001: "
                                                 "기록된 결과 0,00 → 1,03")))
        << kept.out.toStdString();
    EXPECT_TRUE(kept.err.contains(QStringLiteral("--replace"))) << kept.err.toStdString();
    EXPECT_EQ(Rows(), (std::map<int, QString>{{1, QStringLiteral("0/00/2")}, {2, QStringLiteral("0/00/2")}}));

    const Outcome replaced =
        Command({QStringLiteral("--home"), home.Path(), QStringLiteral("results"), file, QStringLiteral("--replace")});
    EXPECT_EQ(replaced.code, 0) << replaced.out.toStdString() << replaced.err.toStdString();
    EXPECT_EQ(Row(1), QStringLiteral("1/03/2"));
}

// The demo branch by its commands: its open deposit batch went out in no file, its answered
// ones before the journal, on their history rows' send dates.
class DemoAnswers : public DemoBranchTest {
protected:
    QString One(const QString& sql, const Params& params = {}) { return OpenStore()->Select(sql, params).Text(0, 0); }
};

TEST_F(DemoAnswers, TheOpenBatchIsAnsweredOnceSentAndAnAnsweredOneKeepsItsAnswers) {
    const QString open = One(QStringLiteral("select trade_dt from hinhistory where trade_gubun = '91' and status = '1' "
                                            "order by trade_dt desc"));
    const QString answered = One(QStringLiteral("select trade_dt from hinhistory where trade_gubun = '91' and "
                                                "status = '3' order by trade_dt desc"));
    const QString requestSql = QStringLiteral("select result_gubun || ',' || result_code || '/' || send_recv from "
                                              "belnorin where trade_dt = ? and rcnt = '0001'");
    const QString recorded = One(requestSql, {answered});
    ASSERT_EQ(recorded, QStringLiteral("0,00/2"));
    const QString file = WriteBytes(home.Path() + QStringLiteral("/결과.csv"),
                                    cp949::Encode(open + QStringLiteral(",91,3512001,0001,1,02\r\n") + answered +
                                                  QStringLiteral(",91,3512001,0001,1,02\r\n")));
    const Outcome early = Run({QStringLiteral("results"), file});
    EXPECT_EQ(early.code, 1);
    EXPECT_TRUE(early.out.contains(QStringLiteral("1행: 전송파일이 없는 이체, 반영하지 않음 (이체일자 ") + open +
                                   QStringLiteral(", 이체구분 91, 기관코드 3512001, 순번 0001)")))
        << early.out.toStdString();
    EXPECT_TRUE(
        early.out.contains(QStringLiteral("2행: 이체일자 ") + answered +
                           QStringLiteral(", 이체구분 91, 기관코드 3512001, 순번 0001: 기록된 결과 0,00 → 1,02")))
        << early.out.toStdString();
    EXPECT_EQ(One(requestSql, {open}), QStringLiteral("9,98/0"));
    EXPECT_EQ(One(QStringLiteral("select status || '|' || send_dt from hinhistory where trade_dt = ? and "
                                 "trade_gubun = '91'"),
                  {open}),
              QStringLiteral("1|"));
    EXPECT_EQ(One(requestSql, {answered}), recorded);

    // Once the open batch's file is written its answer lands, and --replace changes the recorded one.
    ASSERT_EQ(Run({QStringLiteral("send"), QStringLiteral("--date"), open, QStringLiteral("--kind"),
                   QStringLiteral("91"), QStringLiteral("--gikwan"), QStringLiteral("3512001")})
                  .code,
              0);
    const Outcome later = Run({QStringLiteral("results"), QStringLiteral("--replace"), file});
    EXPECT_EQ(later.code, 0) << later.out.toStdString();
    EXPECT_EQ(One(QStringLiteral("select count(*) from belnorin where trade_dt = ? and result_code = '02'"), {open}),
              QStringLiteral("1"));
    EXPECT_EQ(One(requestSql, {answered}), QStringLiteral("1,02/2"));
    EXPECT_EQ(One(QStringLiteral("select status from hinhistory where trade_dt = ? and trade_gubun = '91'"), {open}),
              QStringLiteral("3"));
}

// ---------------------------------------------------------------------------------------
// Large files

// More answers than one statement takes, in runs of different answers, with gaps: each
// request gets its own line's answer, and only the requests of the file are touched.
TEST_F(ResultStore, ABatchOfManyAnswersIsWrittenRequestByRequest) {
    Requests(600);
    QString file;
    for (int n = 1; n <= 620; ++n)
        if (n % 7 != 0)
            file += Line(n, n % 5 == 0 ? "1,03" : n % 11 == 0 ? "2,12" : "0,00");
    const ResultReport r = Apply(file);
    EXPECT_EQ(r.applied, 600 - 600 / 7);
    EXPECT_EQ(r.problemCount, (620 - 620 / 7) - r.applied); // 601 to 620: no such request
    const std::map<int, QString> rows = Rows();
    ASSERT_EQ(rows.size(), 600u);
    for (const auto& [n, state] : rows) {
        const QString expected = n % 7 == 0    ? kUntouched
                                 : n % 5 == 0  ? QStringLiteral("1/03/2")
                                 : n % 11 == 0 ? QStringLiteral("2/12/2")
                                               : QStringLiteral("0/00/2");
        ASSERT_EQ(state, expected) << "request " << n;
    }
}

// Problems found while reading, while matching and between lines come out in line order;
// only the first are kept as text, the rest counted.
TEST_F(ResultStore, TheFirstProblemsAreListedInLineOrderAndTheRestCounted) {
    Requests(2);
    QString file = QStringLiteral("20261211,91,1234567,0001\n") + Line(9999, "0,00") + Line(2, "1,02") +
                   Line(2, "0,00") + Line(1, "0,00");
    for (int n = 0; n < 100; ++n)
        file += QStringLiteral("20261210,91,1234567,%1,0,00\n").arg(n + 1);
    const ResultReport r = Apply(file);
    EXPECT_EQ(r.lines, 105);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(r.problemCount, 104);
    ASSERT_EQ(r.problems.size(), kKeptResultProblems);
    EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("1행: 항목이 6개가 아닙니다")));
    EXPECT_TRUE(r.problems[1].startsWith(QStringLiteral("2행: 해당 의뢰 없음")));
    EXPECT_TRUE(r.problems[2].startsWith(QStringLiteral("3행: 결과 충돌")));
    EXPECT_TRUE(r.problems[3].startsWith(QStringLiteral("4행: 결과 충돌")));
    EXPECT_TRUE(r.problems[4].startsWith(QStringLiteral("6행: 전송파일이 없는 이체"))); // a batch never sent
    EXPECT_TRUE(r.problems.last().startsWith(QStringLiteral("51행: ")));

    const QStringList text = ResultReportText(r, 10);
    ASSERT_EQ(text.size(), 12);
    EXPECT_EQ(text.last(), QStringLiteral("... 외 94행"));
}

TEST_F(ResultStore, TheCommandPrintsTheFirstProblemsAndACountOfTheRest) {
    Requests(1);
    QByteArray file = cp949::Encode(Line(1, "0,00"));
    for (int n = 2; n <= 300; ++n)
        file += cp949::Encode(Line(n, "0,00"));
    const Outcome o = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("results"), WriteFile(file)});
    EXPECT_EQ(o.code, 1);
    const QStringList out = o.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 1 + kKeptResultProblems + 1) << o.out.toStdString();
    EXPECT_EQ(out[0], QStringLiteral("결과 300건 중 1건 반영, 이체내역 1건 수신완료"));
    EXPECT_TRUE(out[1].startsWith(QStringLiteral("2행: 해당 의뢰 없음")));
    EXPECT_EQ(out.last(), QStringLiteral("... 외 249행"));
    EXPECT_EQ(Row(1), QStringLiteral("0/00/2"));
}

// A line far longer than any result line is skipped without being held, and the lines around
// it are read as usual: also a comment that long, and a last line without a line end.
TEST_F(ResultStore, ALineTooLongIsRefusedAndTheNextOneRead) {
    Requests(3);
    const QByteArray file = cp949::Encode(Line(1, "0,00")) + QByteArray(5000, '7') + "\r\n" + "# " +
                            QByteArray(3000, 'x') + "\n" + cp949::Encode(Line(2, "1,02")) +
                            "20261211,91,1234567,0003,1,04";
    const ResultReport r = ApplyResults(home.store(), file, kToday);
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(r.applied, 3);
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("2행: 1023바이트를 넘는 행"))) << r.problems[0].toStdString();
    EXPECT_EQ(Row(2), QStringLiteral("1/02/2"));
    EXPECT_EQ(Row(3), QStringLiteral("1/04/2"));
}

// The longest line is counted without its end, whichever end it has: LF, CR LF, or CR in a
// file without LF. The line after it is read as usual.
TEST_F(ResultStore, TheLongestLineIsCountedWithoutItsEnd) {
    const std::pair<const char*, QByteArray> ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    const int lengths[] = {1022, 1023, 1024};
    Requests(2 * 9);
    int rcnt = 0;
    for (const auto& [name, end] : ends)
        for (const int length : lengths) {
            ++rcnt;
            // Blanks at the end of a field are dropped: the answer padded to the length.
            const QByteArray longLine = cp949::Encode(Line(rcnt, "0,00").chopped(2)).leftJustified(length, ' ');
            ASSERT_EQ(longLine.size(), length);
            const QByteArray next = cp949::Encode(Line(9 + rcnt, "1,02").chopped(2));
            const ResultReport r = ApplyResults(home.store(), longLine + end + next + end, kToday);
            const bool fits = length <= 1023;
            EXPECT_EQ(r.lines, 2) << name << ' ' << length;
            EXPECT_EQ(r.applied, fits ? 2 : 1) << name << ' ' << length;
            EXPECT_EQ(r.problems, fits ? QStringList() : QStringList{QStringLiteral("1행: 1023바이트를 넘는 행")})
                << name << ' ' << length;
            EXPECT_EQ(Row(rcnt), fits ? QStringLiteral("0/00/2") : kUntouched) << name << ' ' << length;
            EXPECT_EQ(Row(9 + rcnt), QStringLiteral("1/02/2")) << name << ' ' << length;
        }
}

// In a file without LF a CR ends a line; in a file with LF a lone CR is data, where the line's
// fields stop.
TEST_F(ResultStore, ACrEndsALineOnlyInAFileWithoutLf) {
    struct Case {
        const char* name;
        QByteArray file;
        int lines, applied;
        QStringList problems;
    };
    const QByteArray one = "20261211,91,1234567,0001,0,00", two = "20261211,91,1234567,0002,1,02";
    const Case cases[] = {
        {"cr_only", one + "\r" + two + "\r", 2, 2, {}},
        {"cr_only_blank_comment_and_no_last_end", one + "\r\r# end\r" + two, 2, 2, {}},
        {"lone_cr_in_an_lf_file",
         one + "\r" + two + "\n" + two + "\n",
         2,
         1,
         {QStringLiteral("1행: 항목이 6개가 아닙니다 (11개)")}},
        {"lone_cr_in_a_cr_lf_file",
         two + "\r\n" + one + "\r" + two + "\r\n",
         2,
         1,
         {QStringLiteral("2행: 항목이 6개가 아닙니다 (11개)")}},
    };
    Requests(2);
    for (const Case& c : cases) {
        const ResultReport r = ApplyResults(home.store(), c.file, kToday);
        EXPECT_EQ(std::make_pair(r.lines, r.applied), std::make_pair(c.lines, c.applied)) << c.name;
        EXPECT_EQ(r.problems, c.problems) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Text other than code page 949

// A UTF-8 byte order mark before ASCII is skipped. A file in UTF-8 is refused whole before the
// store is touched: a byte order mark before other than ASCII, or lines that read as UTF-8
// and either not as code page 949 or as UTF-8 Hangul (which code page 949 Hangul never is).
TEST_F(ResultStore, AUtf8FileIsNamedAndNothingApplied) {
    struct Case {
        const char* name;
        QByteArray file;
        bool refused;
        int applied;
        QStringList problems;
    };
    const QByteArray mark = "\xef\xbb\xbf", one = "20261211,91,1234567,0001,0,00\r\n",
                     two = "20261211,91,1234567,0002,1,02\r\n";
    const Case cases[] = {
        {"ascii", one + two, false, 2, {}},
        {"mark_before_ascii", mark + one + two, false, 2, {}},
        {"mark_before_a_comment", mark + "# list\n" + one, false, 1, {}},
        {"cp949_hangul", cp949::Encode(QStringLiteral("# 처리결과\r\n")) + one, false, 1, {}},
        {"cp949_hangul_in_a_field",
         one + cp949::Encode(QStringLiteral("20261211,91,1234567,0002,가,02\r\n")),
         false,
         1,
         {QStringLiteral("2행: 결과구분 오류 (가)")}},
        // "é" in UTF-8 is also a code page 949 syllable, and no Hangul as UTF-8.
        {"reads_as_both_without_utf8_hangul", QByteArray("# caf\xc3\xa9\r\n") + one, false, 1, {}},
        {"mark_before_utf8_hangul", mark + QStringLiteral("# 처리결과\r\n").toUtf8() + one, true, 0, {}},
        {"utf8_hangul", QStringLiteral("# 처리결과\r\n").toUtf8() + one, true, 0, {}},
        // Its bytes are code page 949 Hanja and Hangul as well.
        {"utf8_hangul_valid_as_cp949", one + QStringLiteral("# 결과\r\n").toUtf8() + two, true, 0, {}},
        {"utf8_hangul_in_a_field", one + QStringLiteral("20261211,91,1234567,0002,가,02\r\n").toUtf8(), true, 0, {}},
        {"utf8_not_cp949", QStringLiteral("# 10€\n").toUtf8() + one, true, 0, {}},
    };
    ASSERT_TRUE(cp949::IsValid(QStringLiteral("# 결과").toUtf8()));
    Requests(2);
    for (const Case& c : cases) {
        home.store().Exec(
            QStringLiteral("update belnorin set result_gubun = '9', result_code = '98', send_recv = '0'"));
        if (c.refused) {
            try {
                ApplyResults(home.store(), c.file, kToday);
                ADD_FAILURE() << c.name << ": applied";
            } catch (const ResultFileError& e) {
                EXPECT_STREQ(e.what(), "UTF-8 파일입니다. 코드페이지 949(완성형)로 저장하십시오") << c.name;
            }
            EXPECT_EQ(Rows(), (std::map<int, QString>{{1, kUntouched}, {2, kUntouched}})) << c.name;
            continue;
        }
        const ResultReport r = ApplyResults(home.store(), c.file, kToday);
        EXPECT_EQ(r.applied, c.applied) << c.name;
        EXPECT_EQ(r.problems, c.problems) << c.name;
    }
}

// The command: the byte order mark before the first date is skipped; a UTF-8 file is named,
// exit 1, and nothing written.
TEST_F(ResultStore, TheCommandAppliesAMarkedAsciiFileAndRefusesUtf8) {
    Requests(2);
    const QByteArray line = "20261211,91,1234567,0001,0,00\r\n";
    const Outcome marked = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("results"),
                                    WriteFile(QByteArray("\xef\xbb\xbf") + line)});
    EXPECT_EQ(marked.code, 0) << marked.out.toStdString() << marked.err.toStdString();
    EXPECT_EQ(marked.out, QStringLiteral("결과 1건 중 1건 반영, 이체내역 1건 수신완료\n"));
    EXPECT_EQ(Row(1), QStringLiteral("0/00/2"));

    const Outcome utf8 =
        Command({QStringLiteral("--home"), home.Path(), QStringLiteral("results"),
                 WriteFile(QStringLiteral("# 처리결과\n").toUtf8() + "20261211,91,1234567,0002,1,02\n")});
    EXPECT_EQ(utf8.code, 1);
    EXPECT_TRUE(utf8.out.isEmpty()) << utf8.out.toStdString();
    EXPECT_TRUE(utf8.err.contains(QStringLiteral("UTF-8 파일입니다. 코드페이지 949(완성형)로 저장하십시오")))
        << utf8.err.toStdString();
    EXPECT_EQ(Row(2), kUntouched);
}

// The whole run is one transaction: a statement the store refuses after some requests took
// their answers leaves every request as it was.
TEST_F(ResultStore, AStoreFailureAfterManyAnswersWritesNothing) {
    Requests(300);
    QString file;
    for (int n = 1; n <= 300; ++n)
        file += Line(n, "0,00");
    home.store().Exec(QStringLiteral("drop table hinhistory"));
    EXPECT_THROW(Apply(file), StoreError);
    for (const auto& [n, state] : Rows())
        ASSERT_EQ(state, kUntouched) << "request " << n;
}

} // namespace
