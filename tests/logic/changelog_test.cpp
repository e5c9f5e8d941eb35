// The change log: every way a request, a group item, a code table or the branch settings
// changes leaves its line(s) with who, when and what; a change that does not land leaves none;
// no password is ever written.
#include "core/changelog.h"
#include "core/runlog.h"
#include "groupmanager/logic/groupimport.h"
#include "host/logic/branchsetup.h"
#include "host/logic/codetables.h"
#include "host/logic/results.h"
#include "logic/import_fixture.h"
#include "support/command_run.h"
#include "workbench/logic/runs.h"

#include <functional>
#include <ostream>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// The bank code that every row typed in these tests carries; TypeRow passes it as the first field
// to Type.
const QString k11 = QStringLiteral("11");

// Fixture over the text import base. It reopens the base's helpers and members as public so that
// the case lambdas below, which receive only a ChangeLogTest reference, can reach them.
class ChangeLogTest : public TextImportTest {
public:
    using TextImportTest::AddGroupItems;
    using TextImportTest::bench;
    using TextImportTest::controller;
    using TextImportTest::home;
    using TextImportTest::OpenImport;
    using TextImportTest::ui;

    // Reads the log back from the store with an empty filter. The tests compare its size before
    // and after a change to count the lines that change added.
    QList<ChangeLine> Lines() { return ChangeLog::Read(home.store(), {}); }

    // Types one row for bank k11, so every case's rows share a bank and differ only in account,
    // name and amount.
    void TypeRow(const QString& account, const QString& name, const QString& amount) {
        Type(k11, account, name, amount);
    }
    // Writes the text to a client file and converts it, answering whether the conversion went
    // through.
    bool ConvertFile(const QString& text) { return Convert(Write(text)); }
    const CodeTableDef& Def(const QString& table) {
        // Looks up a code table's definition by its table name. An unknown name throws instead of
        // returning a reference to nothing, so a mistyped table fails the test at once.
        for (const CodeTableDef& d : CodeTableDefs())
            if (d.table == table)
                return d;
        throw std::logic_error("no such code table");
    }
    // Writes the batch's file and answers its records "record,class,code".
    ResultReport SendAndAnswer(const QStringList& records, const ResultRun& run = {}) {
        // Queues a yes before the run so that the transmission's confirmation question is answered
        // and the file is written.
        ui.Answer(true);
        // On failure, prints every text the scripted UI showed during the run.
        EXPECT_TRUE(bench->transmission.Run()) << ui.Texts().join(u'\n').toStdString();
        QString text;
        for (const QString& r : records)
            text += QStringLiteral("20261214,91,1234567,") + r + QStringLiteral("\r\n");
        // The text is applied as cp949 bytes, dated three days after kFriday. The run argument
        // carries options such as preview.
        return ApplyResults(home.store(), cp949::Encode(text), kFriday.addDays(3), run);
    }
};

// One way of changing data, together with what the last line it adds must hold. Empty QStrings
// mean the field is expected to be empty, as for the code table and branch settings cases.
struct ChangeCase {
    const char* name;
    std::function<void(ChangeLogTest&)> setUp; // what is there before the change
    std::function<void(ChangeLogTest&)> change;
    int lines; // the lines the change adds
    // The last of them:
    QString action, side, company, rcnt, lastRcnt, group;
    QStringList has;    // texts its note and changes hold
    QStringList hasNot; // and do not
};

// Lets gtest print a case by its name instead of dumping the struct's bytes in failure messages
// and test listings.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the shared check below once for each ChangeCase of the Ways suite.
class ChangeLines : public ChangeLogTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeLines, EachChangeLeavesItsLinesWithWhoWhenAndWhat) {
    const ChangeCase& c = GetParam();
    // Cases whose setUp is empty skip it; the function is only called when one is set.
    if (c.setUp)
        c.setUp(*this);
    // Counted after setUp, so lines that setUp writes itself, such as the row typed before a
    // correction, are not charged to the change.
    const qsizetype before = Lines().size();
    // Clears the UI texts, so a failure message shows only what the change itself displayed.
    ui.Clear();
    c.change(*this);
    const QList<ChangeLine> lines = Lines();
    // ASSERT rather than EXPECT. With a wrong count, lines.back() below could read another
    // change's line or, on an empty log, read nothing at all.
    ASSERT_EQ(lines.size() - before, c.lines) << ui.Texts().join(u'\n').toStdString();
    const ChangeLine& l = lines.back();
    EXPECT_EQ(l.action, c.action);
    EXPECT_EQ(l.side, c.side);
    EXPECT_EQ(l.company, c.company);
    EXPECT_EQ(l.rcnt, c.rcnt);
    EXPECT_EQ(l.lastRcnt, c.lastRcnt);
    EXPECT_EQ(l.group, c.group);
    // User and PC are compared with what RunLog and ChangeLog report for this machine, so the
    // check holds wherever the test runs.
    EXPECT_EQ(l.user, RunLog::OsUser());
    EXPECT_EQ(l.pc, ChangeLog::PcName());
    // The time must parse as an ISO date-time; its value itself is not compared.
    EXPECT_TRUE(QDateTime::fromString(l.time, Qt::ISODate).isValid()) << l.time.toStdString();
    // Note and changes are joined with a tab, so each expected text may sit in either, and a
    // hasNot text is ruled out of both.
    const QString what = l.note + u'\t' + l.changes;
    for (const QString& text : c.has)
        EXPECT_TRUE(what.contains(text)) << text.toStdString() << " not in " << what.toStdString();
    for (const QString& text : c.hasNot)
        EXPECT_FALSE(what.contains(text)) << text.toStdString() << " in " << what.toStdString();
    // Ids grow with every line.
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i - 1].id, lines[i].id);
}

// The trade day carried by every record SendAndAnswer writes and by the other clerk's line in the
// command test.
const QString kBatchDay = QStringLiteral("20261214");

// The lambda at the end turns ChangeCase::name into the test's suffix, e.g.
// Ways/ChangeLines.Typed. In the Typed case, amount 1,000 is expected in the line as 1000, each
// field going from empty to its value.
INSTANTIATE_TEST_SUITE_P(
    Ways, ChangeLines,
    ::testing::Values(
        ChangeCase{"Typed",
                   {},
                   [](ChangeLogTest& t) { t.TypeRow(kAccount11, QStringLiteral("홍길동"), QStringLiteral("1,000")); },
                   1,
                   change::kTyped,
                   QStringLiteral("0"),
                   QStringLiteral("001"),
                   QStringLiteral("0001"),
                   QStringLiteral("0001"),
                   {},
                   {QStringLiteral("Name=→홍길동"), QStringLiteral("Amount=→1000"),
                    QStringLiteral("Account_no=→") + kAccount11},
                   {}},
        // Only the fields that changed, each with its old and new value.
        ChangeCase{"Corrected",
                   [](ChangeLogTest& t) { t.TypeRow(kAccount11, QStringLiteral("O'Neil"), QStringLiteral("1000")); },
                   [](ChangeLogTest& t) {
                       // The row typed in setUp is row 0, and clicking it loads it into Entry.
                       // Only name and amount are edited, which is why Account_no and Bank_code
                       // must not appear in the line. The amount is typed as 1,500 and logged as
                       // 1500.
                       WorkbenchController& c = *t.controller;
                       c.RowClicked(0);
                       c.Entry.amount = QStringLiteral("1,500");
                       c.Entry.name = QStringLiteral("O'Brien");
                       // Answers the save's question before SaveEntry asks it.
                       t.ui.Answer(true);
                       EXPECT_TRUE(c.SaveEntry(QString()));
                   },
                   1,
                   change::kCorrected,
                   QStringLiteral("0"),
                   QStringLiteral("001"),
                   QStringLiteral("0001"),
                   QStringLiteral("0001"),
                   {},
                   {QStringLiteral("Name=O'Neil→O'Brien"), QStringLiteral("Amount=1000→1500")},
                   {QStringLiteral("Account_no"), QStringLiteral("Bank_code")}},
        ChangeCase{"Deleted",
                   [](ChangeLogTest& t) {
                       // Two rows with rcnt 0001 and 0002, so the deletion can be shown to touch
                       // only the second.
                       t.TypeRow(kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
                       t.TypeRow(kAccount11b, QStringLiteral("김철수"), QStringLiteral("2000"));
                   },
                   [](ChangeLogTest& t) {
                       WorkbenchController& c = *t.controller;
                       // Row 1 is the second typed row, rcnt 0002. The hasNot check keeps the
                       // first row's name out of the line.
                       c.CurrentRow = 1;
                       c.SelectedRows = {1};
                       // The yes is queued before OnDeleteClicked so its confirmation is answered.
                       t.ui.Answer(true);
                       c.OnDeleteClicked();
                   },
                   1,
                   change::kDeleted,
                   QStringLiteral("0"),
                   QStringLiteral("001"),
                   QStringLiteral("0002"),
                   QStringLiteral("0002"),
                   {},
                   {QStringLiteral("Name=김철수→"), QStringLiteral("Amount=2000→"),
                    QStringLiteral("Account_no=") + kAccount11b + u'→'},
                   {QStringLiteral("홍길동")}},
        // One line for the part: its rows' numbers, count and sum.
        ChangeCase{"CompanyPartDeleted",
                   [](ChangeLogTest& t) {
                       // The first row stays in company 001. CompanyChanged(1) moves typing to
                       // company 002, whose two rows are rcnt 0002 and 0003 with 2000 + 500 =
                       // 2500, the count and sum the line must hold.
                       t.TypeRow(kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
                       t.controller->CompanyChanged(1);
                       t.TypeRow(kAccount11b, QStringLiteral("김철수"), QStringLiteral("2000"));
                       t.TypeRow(kAccount11, QStringLiteral("이영희"), QStringLiteral("500"));
                   },
                   [](ChangeLogTest& t) {
                       WorkbenchController& c = *t.controller;
                       // Shows the per-company sums, so that SumsClicked selects a company and the
                       // delete acts on that company's whole part instead of a single row.
                       c.ShowCompanySums();
                       c.SumsClicked(1); // company 002
                       t.ui.Answer(true);
                       c.OnDeleteClicked();
                   },
                   1,
                   change::kCompanyDeleted,
                   QStringLiteral("0"),
                   QStringLiteral("002"),
                   QStringLiteral("0002"),
                   QStringLiteral("0003"),
                   {},
                   {QStringLiteral("2 rows, 2500")},
                   {}},
        ChangeCase{"GroupApplied",
                   [](ChangeLogTest& t) {
                       // Sets up two group items and a houtghis row joining company 001, group
                       // 0001 and trade kind 92. It then opens a withdrawal import and types one
                       // row (rcnt 0001), so the applied group's rows follow as 0002 and 0003 on
                       // side 1.
                       t.AddGroupItems({u"갑", u"을"});
                       t.home.store().Append(QStringLiteral("houtghis"),
                                             {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                              {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                              {QStringLiteral("Trade_gubun"), QStringLiteral("92")}});
                       t.OpenImport(Profile::Withdrawal());
                       t.TypeRow(kAccount11, QStringLiteral("앞사람"), QStringLiteral("10"));
                   },
                   [](ChangeLogTest& t) {
                       // The group list is loaded before the double click so that index 0 names a
                       // group; the queued yes answers the apply question.
                       t.bench->groups.LoadGroupList();
                       t.ui.Answer(true);
                       EXPECT_TRUE(t.bench->groups.GroupDoubleClicked(0));
                   },
                   1,
                   change::kGroupApplied,
                   QStringLiteral("1"),
                   QStringLiteral("001"),
                   QStringLiteral("0002"),
                   QStringLiteral("0003"),
                   QStringLiteral("0001"),
                   {QStringLiteral("2 rows, 2000")},
                   {}},
        // A line per request answered, with the file it came from.
        ChangeCase{"Answered",
                   [](ChangeLogTest& t) {
                       // The two typed rows become records 1 and 2 of the sent file.
                       t.TypeRow(kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
                       t.TypeRow(kAccount11b, QStringLiteral("김철수"), QStringLiteral("2000"));
                   },
                   [](ChangeLogTest& t) {
                       // Record 1 is answered with class 0 and code 00, record 2 with class 1 and
                       // code 02. The last line is record 2's, so it must show Result_gubun going
                       // from 9 to 1 and a code of 02.
                       const ResultReport r = t.SendAndAnswer({QStringLiteral("1,0,00"), QStringLiteral("2,1,02")});
                       EXPECT_EQ(r.applied, 2);
                   },
                   3, // the transmission run's line, then the two answers
                   change::kAnswered,
                   QStringLiteral("0"),
                   QStringLiteral("001"),
                   QStringLiteral("0002"),
                   QStringLiteral("0002"),
                   {},
                   {QStringLiteral("Result_gubun=9→1"), QStringLiteral("→02")},
                   {}},
        ChangeCase{"ImportRun",
                   {},
                   [](ChangeLogTest& t) {
                       // Three tab-separated lines of name, amount, bank and account. The import's
                       // line is expected to name client.txt, count 2 rows and span rcnt 0001 to
                       // 0002.
                       EXPECT_TRUE(t.ConvertFile(QStringLiteral("홍길동\t50000\t11\t30101234561\n"
                                                                "김철수\t70000\t11\t30101234562\n"
                                                                "이영희\t30000\t12\t12345678901237\n")));
                   },
                   1,
                   change::kImport,
                   QStringLiteral("0"),
                   QStringLiteral("001"),
                   QStringLiteral("0001"),
                   QStringLiteral("0002"),
                   {},
                   {QStringLiteral("client.txt, 2 rows")},
                   {}},
        ChangeCase{"Undone",
                   [](ChangeLogTest& t) { EXPECT_TRUE(t.ConvertFile(GoodLines(3, 100))); },
                   [](ChangeLogTest& t) {
                       // Undoes the run that setUp's conversion just made, found through
                       // LastRunId. Its three rows, rcnt 0001 to 0003, give the line's range and
                       // its count of 3.
                       const UndoResult r =
                           UndoImportRun(t.home.store(), Profile::Deposit(), t.bench->import.LastRunId);
                       EXPECT_EQ(r.code, UndoResult::Code::Undone) << r.message.toStdString();
                   },
                   1,
                   change::kUndone,
                   QStringLiteral("0"),
                   QStringLiteral("001"),
                   QStringLiteral("0001"),
                   QStringLiteral("0003"),
                   {},
                   {QStringLiteral(", 3 rows")},
                   {}},
        // A company's password only as "changed".
        ChangeCase{"CodeTable",
                   {},
                   [](ChangeLogTest& t) {
                       // Edits the stored row at index 1 of the customer table: field 1 gets a new
                       // company name, and field 8 a value that the line must record only as
                       // Trade_password=changed, without 7730 anywhere.
                       CodeTableEditor companies(t.home.store(), t.ui, t.Def(QStringLiteral("customer")));
                       const QStringList stored = CodeTableEditor::RowValues(companies.List(), 1, companies.def());
                       QStringList changed = stored;
                       changed[1] = QStringLiteral("두리식품(주)");
                       changed[8] = QStringLiteral("7730");
                       // Change receives both old and new values, which is what lets the line list
                       // only the fields that differ.
                       EXPECT_TRUE(companies.Change(stored, changed)) << t.ui.Texts().join(u'\n').toStdString();
                   },
                   1,
                   change::kCodeTable,
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   {},
                   {QStringLiteral("Company_name=두리식품→두리식품(주)"), QStringLiteral("Trade_password=changed")},
                   {QStringLiteral("7730")}},
        ChangeCase{"BranchSettings",
                   {},
                   [](ChangeLogTest& t) {
                       // Loads the branch form from the config file, renames the branch and sets
                       // the transfer password and its confirmation to the same value. It then
                       // saves through the store; the line must hold neither 9356 nor 4821.
                       BranchForm f = LoadBranchForm(t.home.paths().ConfigFile());
                       f.branchName = QStringLiteral("새지점");
                       f.transferPassword = f.passwordConfirm = QStringLiteral("9356");
                       f.os = QStringLiteral("0");
                       SaveBranchForm(t.home.store(), t.home.paths().ConfigFile(), f);
                   },
                   1,
                   change::kBranchSettings,
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   {},
                   {QStringLiteral("지점명=가람지점→새지점"), QStringLiteral("이체암호=changed")},
                   {QStringLiteral("9356"), QStringLiteral("4821")}},
        ChangeCase{"WithdrawalGroupItemCorrected",
                   {},
                   [](ChangeLogTest& t) {
                       // The group manager gets its own scripted UI, so its questions are answered
                       // from groupUi and not from t.ui.
                       ScriptedUi groupUi;
                       GroupManager manager(groupUi, &t.home.store(), t.home.paths());
                       GroupManagerController& g = manager.controller;
                       g.ShowSequence();
                       // The first save adds the item and writes one line. The second, with the
                       // same holder, bank and account but amount 1200, corrects it and takes two
                       // yes answers, so the case expects two lines; the last shows only the
                       // amount, not Name.
                       g.Entry = {QStringLiteral("갑"), k11, kAccount11, QStringLiteral("1000"), {}, {}, {}};
                       groupUi.Answer(true);
                       EXPECT_TRUE(g.SaveGroupItem()) << groupUi.Texts().join(u'\n').toStdString();
                       // Saved again, the same holder's item is changed, after a second question.
                       g.Entry = {QStringLiteral("갑"), k11, kAccount11, QStringLiteral("1200"), {}, {}, {}};
                       groupUi.Answer(true);
                       groupUi.Answer(true);
                       EXPECT_TRUE(g.SaveGroupItem()) << groupUi.Texts().join(u'\n').toStdString();
                   },
                   2,
                   change::kGroupItemCorrected,
                   QStringLiteral("1"),
                   QStringLiteral("001"),
                   QString(),
                   QString(),
                   QStringLiteral("0001"),
                   {QStringLiteral("Amount=1000→1200")},
                   {QStringLiteral("Name=")}},
        ChangeCase{"DepositGroupItemDeleted",
                   [](ChangeLogTest& t) {
                       // Adds a deposit group item under the key 001, 0001, 91, 1234567; the first
                       // two values are what the line's company and group must show.
                       DepositGroupEditor groups(t.home.store(), t.ui, QStringLiteral("1"));
                       DepositGroupItem item;
                       item.bank = k11;
                       item.account = kAccount11;
                       item.amount = QStringLiteral("3000");
                       item.name = QStringLiteral("병");
                       item.money = QStringLiteral("01");
                       EXPECT_TRUE(groups.AddItem({QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("91"),
                                                   QStringLiteral("1234567")},
                                                  item))
                           << t.ui.Texts().join(u'\n').toStdString();
                   },
                   [](ChangeLogTest& t) {
                       // A new editor on the same store deletes the item by key, bank and account;
                       // the line must show the name and amount going to empty.
                       DepositGroupEditor groups(t.home.store(), t.ui, QStringLiteral("1"));
                       t.ui.Answer(true);
                       EXPECT_TRUE(groups.DeleteItem({QStringLiteral("001"), QStringLiteral("0001"),
                                                      QStringLiteral("91"), QStringLiteral("1234567")},
                                                     k11, kAccount11));
                   },
                   1,
                   change::kGroupItemDeleted,
                   QStringLiteral("0"),
                   QStringLiteral("001"),
                   QString(),
                   QString(),
                   QStringLiteral("0001"),
                   {QStringLiteral("Name=병→"), QStringLiteral("Amount=3000→")},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ what leaves no line

TEST_F(ChangeLogTest, AChangeThatDoesNotLandLeavesNoLine) {
    // A row is typed first, so the count taken next already includes its line.
    TypeRow(kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    const qsizetype before = Lines().size();
    // Settings whose file cannot be written.
    BranchForm f = LoadBranchForm(home.paths().ConfigFile());
    f.branchName = QStringLiteral("새지점");
    // The config file's own path is used as a folder, so the new file cannot be written.
    // SaveBranchForm is expected to throw and to leave no line for the renamed branch.
    EXPECT_ANY_THROW(SaveBranchForm(home.store(), home.paths().ConfigFile() + QStringLiteral("/x/config.ini"), f));
    // A result file looked at before it is applied.
    ResultRun preview;
    // In preview the record still counts as applied (1), yet the test expects no answer line to be
    // written.
    preview.preview = true;
    EXPECT_EQ(SendAndAnswer({QStringLiteral("1,0,00")}, preview).applied, 1);
    const QList<ChangeLine> lines = Lines();
    // Exactly one new line: the kSend line of the transmission run inside SendAndAnswer. Nothing
    // comes from the failed save or the preview.
    ASSERT_EQ(lines.size(), before + 1); // the transmission run's line only
    EXPECT_EQ(lines.back().action, change::kSend);
}

// ------------------------------------------------------------------ reading it

TEST_F(ChangeLogTest, ARowsHistoryHoldsItsOwnLinesAndTheRunThatBroughtIt) {
    // Converts two rows, rcnt 0001 and 0002, then types a third by hand.
    EXPECT_TRUE(ConvertFile(GoodLines(2, 100)));
    TypeRow(kAccount11b, QStringLiteral("김철수"), QStringLiteral("2000"));
    WorkbenchController& c = *controller;
    c.ShowBatchRows(WorkbenchController::BatchOrder::Kind);
    // The row order shown need not follow rcnt, so the row whose rcnt is 0002 is searched for by
    // its text.
    int second = -1;
    for (int r = 0; r < c.Requests.Count(); ++r)
        if (c.Requests.result().Text(r, u"rcnt") == u"0002")
            second = r;
    ASSERT_GE(second, 0);
    c.RowClicked(second);
    // By the history expected below, the converted row's amount was 101 and becomes 150.
    c.Entry.amount = QStringLiteral("150");
    ui.Answer(true);
    ASSERT_TRUE(c.SaveEntry(QString()));

    // Windows that display nothing but keep the caption and rows passed to ShowChanges, so the
    // test can read what a row's history would show.
    struct Shown final : WorkbenchWindows {
        void ShowTransmissionSummary(const QString&, const QList<CompanySum>&) override {}
        void ShowErrorText(const QString&) override {}
        void ShowErrorLines(const QString&, const QByteArray&) override {}
        void ShowChanges(const QString& caption, const QList<QStringList>& rows) override {
            this->caption = caption;
            this->rows = rows;
        }
        QString caption;
        QList<QStringList> rows;
    } shown;
    // Set before the rows are shown again, so the history opens into these windows.
    bench->SetWindows(&shown);
    c.ShowBatchRows(WorkbenchController::BatchOrder::Kind);
    for (int r = 0; r < c.Requests.Count(); ++r)
        if (c.Requests.result().Text(r, u"rcnt") == u"0002")
            bench->runs.OpenRowHistory(r);
    EXPECT_EQ(shown.caption, msg::RowHistoryCaption(QStringLiteral("0002"), QStringLiteral("홍길동")));
    ASSERT_EQ(shown.rows.size(), 2);
    // In the first history line, column 5 is the run's rcnt range 0001-0002 and column 6 the
    // action. The second line is the correction, whose column 7 must hold Amount 101→150.
    EXPECT_EQ(shown.rows[0][5], QStringLiteral("0001-0002"));
    EXPECT_EQ(shown.rows[0][6], QStringLiteral("변환"));
    EXPECT_EQ(shown.rows[1][6], QStringLiteral("정정"));
    EXPECT_TRUE(shown.rows[1][7].contains(QStringLiteral("Amount 101→150"))) << shown.rows[1][7].toStdString();

    // The runs window's second tab: the batch's lines, oldest first.
    bench->runs.Load();
    // Column 6 of each change row must list the conversion run, the typed row and the correction,
    // in the order they were written.
    QStringList actions;
    for (const QStringList& row : bench->runs.ChangeRows())
        actions << row[6];
    EXPECT_EQ(actions, (QStringList{QStringLiteral("변환"), QStringLiteral("입력"), QStringLiteral("정정")}));
}

TEST_F(ChangeLogTest, TheCommandListsASidesLinesOldestFirstByUserAndDay) {
    // One deposit-side typed line and one code table line renaming bank 11, both by the OS user.
    TypeRow(kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    CodeTableEditor banks(home.store(), ui, Def(QStringLiteral("bankcode")));
    ASSERT_TRUE(banks.Change({k11, QStringLiteral("농협")}, {k11, QStringLiteral("NH농협")}));
    // Another clerk's line on the withdrawal side.
    {
        // Written straight into the log in its own transaction: a typed line on side 1 for batch
        // day 20261214 by clerk2.
        Transaction tx(home.store());
        ChangeLine other;
        other.action = change::kTyped;
        other.side = QStringLiteral("1");
        other.tradeDt = kBatchDay;
        other.user = QStringLiteral("clerk2");
        ChangeLog::Write(home.store(), other);
        tx.Commit();
    }
    // Runs the changes command, expects exit code 0 and returns column 12 of each tab-separated
    // output line, the action.
    const auto actions = [&](const QStringList& args) {
        const Outcome run = Command(QStringList{QStringLiteral("changes")} + args);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        QStringList out;
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
            out << line.split(u'\t').value(12);
        return out;
    };
    // Today in the YYYYMMDD form the command takes, so the range below covers the lines just
    // written.
    const QString today = CurrentClock().Today().toString(QStringLiteral("yyyyMMdd"));
    // With no options the output is the typed row, then the code table edit, and clerk2's
    // withdrawal-side line is left out.
    EXPECT_EQ(actions({}), (QStringList{change::kTyped, change::kCodeTable}));
    // A batch filter of day, kind and gikwan keeps only the typed row; the code table line belongs
    // to no batch.
    EXPECT_EQ(actions({QStringLiteral("--date"), kBatchDay, QStringLiteral("--kind"), QStringLiteral("91"),
                       QStringLiteral("--gikwan"), QStringLiteral("1234567")}),
              QStringList{change::kTyped});
    // --withdrawal with --user clerk2 finds only the line written directly above.
    EXPECT_EQ(actions({QStringLiteral("--withdrawal"), QStringLiteral("--user"), QStringLiteral("clerk2")}),
              QStringList{change::kTyped});
    // A one-day range of today holds the same two lines as the default listing.
    EXPECT_EQ(actions({QStringLiteral("--from"), today, QStringLiteral("--to"), today}).size(), 2);
    // A range ending on 20000101 holds nothing.
    EXPECT_TRUE(actions({QStringLiteral("--to"), QDate(2000, 1, 1).toString(QStringLiteral("yyyyMMdd"))}).isEmpty());
    // A date written with dashes is not YYYYMMDD, so the command refuses it as a bad argument with
    // exit code 2.
    EXPECT_EQ(Command({QStringLiteral("changes"), QStringLiteral("--from"), QStringLiteral("2026-12-14")}).code, 2);
}

} // namespace
