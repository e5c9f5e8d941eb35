// The centre's answers across the clerk's day, on both sides: requests typed, imported and
// pulled in from a group, the batch's files, the answers to them, corrections and files again.
// An answer lands only on a request a file carried as it stands now, never on a batch that
// went out in no file, and never changes an answer already recorded unless asked to.
#include "core/numbering.h"
#include "core/runlog.h"
#include "host/logic/batches.h"
#include "host/logic/results.h"
#include "logic/import_fixture.h"

#include <map>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// The import workbench on one side, with group 0001 of company 001 holding one item of the
// side's kind.
class AnswerFlow : public TextImportTest {
protected:
    void Begin(bool withdrawal) {
        m_withdrawal = withdrawal;
        const Profile& p = profile();
        const QString kind = withdrawal ? QStringLiteral("92") : QStringLiteral("91");
        const QString gikwan = withdrawal ? QStringLiteral("7654321") : QStringLiteral("1234567");
        home.store().Append(p.groupDetailTable, {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                 {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                                 {QStringLiteral("Trade_code"), kind},
                                                 {QStringLiteral("Gikwan_code"), gikwan},
                                                 {QStringLiteral("Name"), QStringLiteral("그룹원")},
                                                 {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                                 {QStringLiteral("Account_no"), kAccount11b},
                                                 {QStringLiteral("Amount"), 3000.0},
                                                 {QStringLiteral("Money_gubun"), QStringLiteral("01")}});
        home.store().Append(p.groupHistoryTable, {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                  {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                                  {QStringLiteral("Trade_gubun"), kind}});
        OpenImport(p);
    }
    const Profile& profile() const { return m_withdrawal ? Profile::Withdrawal() : Profile::Deposit(); }
    QString Table() const { return profile().requestTable; }

    // Writes the batch's transmission file, Yes to its question.
    void Send() {
        ui.Answer(true);
        ASSERT_TRUE(bench->transmission.Run()) << ui.Texts().join(u'\n').toStdString();
    }
    // The centre's answers to the records of the batch's file, "record,class,code" each.
    ResultReport Answer(const QStringList& records, const ResultRun& run = {}) {
        const Params b = controller->Batch();
        QString text;
        for (const QString& r : records)
            text +=
                QStringList{b[0].toString(), b[1].toString(), b[2].toString(), r}.join(u',') + QStringLiteral("\r\n");
        return ApplyResults(home.store(), cp949::Encode(text), kFriday.addDays(3), run);
    }
    // class, code and send state of every request, by Rcnt: "0/00/2".
    std::map<QString, QString> States() {
        std::map<QString, QString> out;
        const Result r = home.store().Select(
            QStringLiteral("select rcnt, result_gubun, result_code, send_recv from %1 order by rcnt").arg(Table()));
        for (int i = 0; i < r.Count(); ++i)
            out[r.Text(i, 0)] = r.Text(i, 1) + u'/' + r.Text(i, 2) + u'/' + r.Text(i, 3);
        return out;
    }
    Result History() { return home.store().Select(QStringLiteral("select * from %1").arg(profile().historyTable)); }
    int LastFileRecords() {
        const Params b = controller->Batch();
        return RunLog::LastSend(home.store(), m_withdrawal, b[0].toString(), b[1].toString(), b[2].toString())->records;
    }

    bool m_withdrawal = false;
};

std::string Name(bool withdrawal) {
    return withdrawal ? "withdrawal" : "deposit";
}

const QString kUnsent = QStringLiteral("9/98/0");

class AnswerFlowSides : public AnswerFlow, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AnswerFlow::SetUp();
        Begin(GetParam());
    }
};

// A batch typed and imported but never sent takes no answer: its lines are listed and the
// requests and the history row stay as they were, until a file of the batch goes out.
TEST_P(AnswerFlowSides, ABatchWithoutAFileTakesNoAnswerUntilItsFileGoesOut) {
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    ASSERT_TRUE(Convert(Write(GoodLines(1, 2000))));
    const ResultReport early = Answer({QStringLiteral("1,1,02"), QStringLiteral("2,0,00")});
    EXPECT_EQ(early.applied, 0);
    EXPECT_EQ(early.batches, 0);
    const Params b = controller->Batch();
    ASSERT_EQ(early.problems.size(), 2);
    EXPECT_EQ(early.problems[0], QStringLiteral("1행: 전송파일이 없는 이체, 반영하지 않음 (이체일자 %1, 이체구분 %2, "
                                                "기관코드 %3, 순번 0001)")
                                     .arg(b[0].toString(), b[1].toString(), b[2].toString()));
    EXPECT_EQ(States(),
              (std::map<QString, QString>{{QStringLiteral("0001"), kUnsent}, {QStringLiteral("0002"), kUnsent}}));
    Result h = History();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Text(0, u"status") + u'|' + h.Text(0, u"send_dt") + u'|' + h.Text(0, u"recv_dt"),
              QStringLiteral("1||"));

    Send();
    const ResultReport answered = Answer({QStringLiteral("1,1,02"), QStringLiteral("2,0,00")});
    EXPECT_TRUE(answered.AllApplied()) << answered.problems.join(u'\n').toStdString();
    EXPECT_EQ(States(), (std::map<QString, QString>{{QStringLiteral("0001"), QStringLiteral("1/02/2")},
                                                    {QStringLiteral("0002"), QStringLiteral("0/00/2")}}));
    // The history row is sent on the day of the file, answered on the day of the answers.
    const std::optional<RunLine> file =
        RunLog::LastSend(home.store(), GetParam(), b[0].toString(), b[1].toString(), b[2].toString());
    h = History();
    EXPECT_EQ(h.Text(0, u"status") + u'|' + h.Text(0, u"send_dt") + u'|' + h.Text(0, u"recv_dt"),
              QStringLiteral("3|") + file->ended.left(10).remove(u'-') + QStringLiteral("|20261214"));
}

// An answer already recorded is not changed by a later file, nor by the same file again,
// unless the run is asked to replace it; the lines that would change one are listed apart with
// the request, the recorded answer and the new one.
TEST_P(AnswerFlowSides, ARecordedAnswerChangesOnlyWhenAskedTo) {
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("김철수"), QStringLiteral("2000"));
    Send();
    const QStringList first{QStringLiteral("1,0,00"), QStringLiteral("2,1,02")};
    ASSERT_TRUE(Answer(first).AllApplied());
    const std::map<QString, QString> recorded{{QStringLiteral("0001"), QStringLiteral("0/00/2")},
                                              {QStringLiteral("0002"), QStringLiteral("1/02/2")}};
    // The same file again changes nothing and says nothing.
    const ResultReport again = Answer(first);
    EXPECT_TRUE(again.AllApplied());
    EXPECT_EQ(again.replacing, 0);
    EXPECT_EQ(States(), recorded);

    const QStringList later{QStringLiteral("1,1,03"), QStringLiteral("2,0,00")};
    for (const ResultRun run : {ResultRun{.preview = true}, ResultRun{}}) {
        const ResultReport r = Answer(later, run);
        EXPECT_FALSE(r.AllApplied());
        EXPECT_EQ(r.applied, 0);
        EXPECT_EQ(r.replacing, 2);
        EXPECT_FALSE(r.replaced);
        const Params b = controller->Batch();
        const QString request = QStringLiteral("이체일자 %1, 이체구분 %2, 기관코드 %3, 순번 ")
                                    .arg(b[0].toString(), b[1].toString(), b[2].toString());
        EXPECT_EQ(r.replacements,
                  (QStringList{QStringLiteral("1행: ") + request + QStringLiteral("0001: 기록된 결과 0,00 → 1,03"),
                               QStringLiteral("2행: ") + request + QStringLiteral("0002: 기록된 결과 1,02 → 0,00")}));
        EXPECT_EQ(States(), recorded);
    }
    const ResultReport replaced = Answer(later, {.replace = true});
    EXPECT_TRUE(replaced.AllApplied());
    EXPECT_TRUE(replaced.replaced);
    EXPECT_EQ(replaced.applied, 2);
    EXPECT_EQ(States(), (std::map<QString, QString>{{QStringLiteral("0001"), QStringLiteral("1/03/2")},
                                                    {QStringLiteral("0002"), QStringLiteral("0/00/2")}}));
}

// A request corrected after its file went out holds what no file carried: an answer to its
// record is listed and not applied, the request stays to be sent, and the next file carries
// it as it stands, whose answer it then takes.
TEST_P(AnswerFlowSides, AnAnswerToARequestCorrectedSinceItsFileIsNotApplied) {
    WorkbenchController& c = *controller;
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("김철수"), QStringLiteral("2000"));
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("이영희"), QStringLiteral("3000"));
    Send();
    ASSERT_EQ(LastFileRecords(), 3);
    // Record 2 is request 0002: its bank, account and amount corrected.
    c.ShowCompanyRows(c.SelectedCompanyCode());
    c.RowClicked(1);
    ASSERT_EQ(c.Entry.name, QStringLiteral("김철수"));
    c.Entry.bankCode = QStringLiteral("12");
    c.Entry.account = kAccount12;
    c.Entry.amount = QStringLiteral("2,500");
    ui.Answer(true);
    ASSERT_TRUE(c.SaveEntry(QString()));
    ASSERT_EQ(ui.Messages().last().text, msg::kCorrect);

    // Given twice, the answer is listed twice.
    const ResultReport r = Answer({QStringLiteral("2,0,00"), QStringLiteral("2,0,00")});
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(r.duplicates, 0);
    EXPECT_EQ(r.batches, 0);
    ASSERT_EQ(r.problems.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(r.problems[i].startsWith(QStringLiteral("%1행: 전송 후 정정된 자료").arg(i + 1)));
        EXPECT_TRUE(r.problems[i].endsWith(QStringLiteral("순번 0002)"))) << r.problems[i].toStdString();
    }
    EXPECT_EQ(States().at(QStringLiteral("0002")), kUnsent);
    EXPECT_EQ(History().Text(0, u"status"), QStringLiteral("1"));

    // The next file carries it as corrected, and the answer to that file lands.
    Send();
    ASSERT_EQ(LastFileRecords(), 3);
    EXPECT_TRUE(Answer({QStringLiteral("2,0,00")}).AllApplied());
    EXPECT_EQ(States().at(QStringLiteral("0002")), QStringLiteral("0/00/2"));
    const Result row =
        home.store().Select(QStringLiteral("select bank_code, amount from %1 where rcnt = '0002'").arg(Table()));
    EXPECT_EQ(row.Text(0, u"bank_code"), QStringLiteral("12"));
    EXPECT_EQ(row.Number(0, u"amount"), 2500);
}

INSTANTIATE_TEST_SUITE_P(Sides, AnswerFlowSides, ::testing::Bool(), [](const auto& info) { return Name(info.param); });

// ------------------------------------------------------------------ rows added after the answers

enum class Arrival { Typed, Imported, Group };

struct NewRowCase {
    const char* name;
    bool withdrawal;
    Arrival arrival;
};

void PrintTo(const NewRowCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerFlowNewRows : public AnswerFlow, public ::testing::WithParamInterface<NewRowCase> {
protected:
    void SetUp() override {
        AnswerFlow::SetUp();
        Begin(GetParam().withdrawal);
    }
    // A row of company 001 (which the file carries first) coming in the case's way.
    void Arrive() {
        WorkbenchController& c = *controller;
        c.CompanyChanged(0);
        switch (GetParam().arrival) {
        case Arrival::Typed:
            Type(QStringLiteral("11"), kAccount11, QStringLiteral("새직원"), QStringLiteral("4000"));
            break;
        case Arrival::Imported:
            ASSERT_TRUE(Convert(Write(GoodLines(1, 4000, QStringLiteral("새직원")))));
            break;
        case Arrival::Group:
            bench->groups.LoadGroupList();
            ui.Answer(true);
            ASSERT_TRUE(bench->groups.GroupDoubleClicked(0));
            break;
        }
    }
};

// A row that comes into an answered batch, however it comes in, has not been sent: it takes
// no answer of the batch's other rows, counts neither as paid nor as failed, and goes out with
// the next file, whose answer it takes.
TEST_P(AnswerFlowNewRows, StartUnsentAndGoOutWithTheNextFile) {
    WorkbenchController& c = *controller;
    c.CompanyChanged(1); // company 002
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("김철수"), QStringLiteral("2000"));
    Send();
    ASSERT_TRUE(Answer({QStringLiteral("1,0,00"), QStringLiteral("2,1,03")}).AllApplied());

    Arrive();
    std::map<QString, QString> states{{QStringLiteral("0001"), QStringLiteral("0/00/2")},
                                      {QStringLiteral("0002"), QStringLiteral("1/03/2")},
                                      {QStringLiteral("0003"), kUnsent}};
    EXPECT_EQ(States(), states);
    const QList<BatchRow> batches = ReadBatches(home.store(), home.paths(), BatchesFrom(kFriday), kBatchesUntilAny);
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0].count, 3);
    EXPECT_EQ(batches[0].normalCount, 1);
    EXPECT_EQ(batches[0].failedCount, 1);
    EXPECT_EQ(batches[0].failedAmount, 2000);

    Send();
    EXPECT_EQ(LastFileRecords(), 1);
    ASSERT_TRUE(Answer({QStringLiteral("1,0,00")}).AllApplied());
    states[QStringLiteral("0003")] = QStringLiteral("0/00/2");
    EXPECT_EQ(States(), states);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, AnswerFlowNewRows,
                         ::testing::Values(NewRowCase{"typed_deposit", false, Arrival::Typed},
                                           NewRowCase{"typed_withdrawal", true, Arrival::Typed},
                                           NewRowCase{"imported_deposit", false, Arrival::Imported},
                                           NewRowCase{"imported_withdrawal", true, Arrival::Imported},
                                           NewRowCase{"group_deposit", false, Arrival::Group},
                                           NewRowCase{"group_withdrawal", true, Arrival::Group}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
