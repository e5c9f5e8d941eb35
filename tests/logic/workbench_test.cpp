/*
 * Tests of the workbench controller, built on WorkbenchTest: each test opens a controller on the
 * fixed clock, drives it the way the clerk would through entry fields, grid clicks, key presses
 * and buttons, and then checks the belnorin request rows, the hinhistory batch row and the
 * messages the fake ui recorded. The answer to each question is queued with ui.Answer before the
 * call that asks it, in the order the questions come. Parameterized suites cover the proposed
 * transfer dates, the refusals of a save and the guards of the delete button. The other tests
 * cover numbering, corrections, deletions, ordering and filters, totals, the history recount after
 * an import, and the field events.
 */
#include "core/decode.h"
#include "core/numbering.h"
#include "core/transmission.h"
#include "logic/workbench_fixture.h"

#include <tuple>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// ------------------------------------------------------------------ date proposal

struct DateCase {
    // Becomes the suffix of the test's name through the lambda passed to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    QDate today;
    // Each date is written into the holyday table as yyyyMMdd text before the workbench is opened.
    QList<QDate> holidays;
    QDate deposit;    // second working day
    QDate withdrawal; // next open day from tomorrow
};

// Adds gtest's parameter to the branch fixture, so every DateCase runs on a fresh store and a
// fresh clock.
class DateProposal : public WorkbenchTest, public ::testing::WithParamInterface<DateCase> {};

// One case checks both profiles: a deposit workbench and a withdrawal workbench are opened in turn
// on the same day and the same holidays.
TEST_P(DateProposal, SkipsSundaysAndHolidays) {
    const DateCase& c = GetParam();
    // The holidays go into the store before Open, so the workbench that is shown reads them when
    // it proposes its date.
    for (const QDate& h : c.holidays)
        home.store().Append(QStringLiteral("holyday"),
                            {{QStringLiteral("HolyDate"), h.toString(QStringLiteral("yyyyMMdd"))}});
    // The clock moves from the fixture's Friday to the case's day; the hour is 10:00 on every
    // case.
    clock.Set(QDateTime(c.today, QTime(10, 0)));
    EXPECT_EQ(Open(Profile::Deposit()).PickerDate, c.deposit);
    // TransferDate holds the same day as PickerDate, written as yyyyMMdd text; in the friday case
    // that is 20261214.
    EXPECT_EQ(controller->TransferDate, c.deposit.toString(QStringLiteral("yyyyMMdd")));
    // Open calls Make again, which replaces bench and repoints controller, so this call reads the
    // new withdrawal workbench.
    EXPECT_EQ(Open(Profile::Withdrawal()).PickerDate, c.withdrawal);
}

// In the friday case today is 2026-12-11: Sunday the 13th is closed, so a deposit goes to Monday
// the 14th, while a withdrawal takes tomorrow, Saturday the 12th, which is open.
INSTANTIATE_TEST_SUITE_P(
    Days, DateProposal,
    ::testing::Values(
        // Saturday is open, Sunday closed: Monday.
        DateCase{"friday", kFriday, {}, QDate(2026, 12, 14), QDate(2026, 12, 12)},
        // Tomorrow is a Sunday: D+2 is passed over, D+3 (Tuesday) is taken.
        DateCase{"saturday", QDate(2026, 12, 12), {}, QDate(2026, 12, 15), QDate(2026, 12, 14)},
        // Tomorrow a holiday: D+3 when open, without looking at D+2.
        DateCase{"tomorrow_holiday", QDate(2026, 12, 7), {QDate(2026, 12, 8)}, QDate(2026, 12, 10), QDate(2026, 12, 9)},
        DateCase{"tomorrow_and_d3_holidays",
                 QDate(2026, 12, 7),
                 {QDate(2026, 12, 8), QDate(2026, 12, 10)},
                 QDate(2026, 12, 11),
                 QDate(2026, 12, 9)},
        DateCase{"d3_to_d5_closed",
                 QDate(2026, 12, 7),
                 {QDate(2026, 12, 8), QDate(2026, 12, 10), QDate(2026, 12, 11), QDate(2026, 12, 12)},
                 QDate(2026, 12, 13),
                 QDate(2026, 12, 9)},
        // Tomorrow a holiday and D+3 a Sunday: D+4; withdrawals take the Saturday.
        DateCase{"tomorrow_holiday_then_sunday",
                 QDate(2026, 12, 24),
                 {QDate(2026, 12, 25)},
                 QDate(2026, 12, 28),
                 QDate(2026, 12, 26)}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ saving

struct RefusalCase {
    const char* name;
    // In brace order these are the bank code, account, name, passbook text, the field stored as
    // napbu_no, and the amount, the same order Type fills.
    EntryFields entry;
    // The one message the refusal is expected to show, with its kind.
    Shown shown;
};

// Each RefusalCase runs on a freshly opened workbench.
class SaveRefusals : public WorkbenchTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal shows exactly one message, leaves the typed fields as they were, and writes neither a
// request row nor a history row.
TEST_P(SaveRefusals, RefuseInOrderKeepTheFieldsAndStoreNothing) {
    WorkbenchController& c = Open();
    // No answer is queued, because every case is expected to stop before the add question; the
    // expected list holds only the refusal.
    c.Entry = GetParam().entry;
    EXPECT_FALSE(c.SaveEntry(QString()));
    EXPECT_EQ(ui.Messages(), QList<Shown>{GetParam().shown});
    // The account is compared to show that a refusal keeps the typed fields instead of clearing
    // them.
    EXPECT_EQ(c.Entry.account, GetParam().entry.account);
    EXPECT_EQ(Rows().Count(), 0);
    EXPECT_EQ(HistoryRows().Count(), 0);
}

const QString k11 = QStringLiteral("11");
const QString kName = QStringLiteral("홍길동");

// Each case fills every field checked before its own with a valid value, so only the step it names
// can refuse; account_fails_its_rule is kAccount11 with its last digit 2 instead of 1, and
// over_the_limit uses bank 20 with 150,000,000 against the 100,000,000 limit.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveRefusals,
    ::testing::Values(
        RefusalCase{
            "no_account", {k11, {}, kName, {}, {}, QStringLiteral("1000")}, {MessageKind::Warning, msg::kEnterAccount}},
        RefusalCase{"one_character_bank",
                    {QStringLiteral("1"), kAccount11, kName, {}, {}, QStringLiteral("1")},
                    {MessageKind::Warning, msg::kBankCodeTwoDigits}},
        RefusalCase{"bank_with_letters",
                    {QStringLiteral("1a"), kAccount11, kName, {}, {}, QStringLiteral("1")},
                    {MessageKind::Warning, msg::kBankCodeDigitsOnly}},
        RefusalCase{"account_fails_its_rule",
                    {k11, QStringLiteral("30101234562"), kName, {}, {}, QStringLiteral("1")},
                    {MessageKind::Plain, msg::kAccountWrong}},
        RefusalCase{
            "no_name", {k11, kAccount11, {}, {}, {}, QStringLiteral("1")}, {MessageKind::Warning, msg::kEnterName}},
        RefusalCase{"no_amount", {k11, kAccount11, kName, {}, {}, {}}, {MessageKind::Warning, msg::kEnterAmount}},
        RefusalCase{"amount_letters",
                    {k11, kAccount11, kName, {}, {}, QStringLiteral("abc")},
                    {MessageKind::Warning, msg::kAmountNotNumber}},
        RefusalCase{"amount_two_points",
                    {k11, kAccount11, kName, {}, {}, QStringLiteral("1.2.3")},
                    {MessageKind::Warning, msg::kAmountNotNumber}},
        RefusalCase{"amount_double_minus",
                    {k11, kAccount11, kName, {}, {}, QStringLiteral("--5")},
                    {MessageKind::Warning, msg::kAmountNotNumber}},
        // The transmission file has no room for a sign.
        RefusalCase{"amount_negative",
                    {k11, kAccount11, kName, {}, {}, QStringLiteral("-5")},
                    {MessageKind::Warning, msg::kAmountNotNumber}},
        RefusalCase{"over_the_limit_at_another_bank",
                    {QStringLiteral("20"), kAccount20, kName, {}, {}, QStringLiteral("150,000,000")},
                    {MessageKind::Warning, QStringLiteral("입금한도는 1억 입니다.")}}),
    [](const auto& info) { return std::string(info.param.name); });

// With the customer table emptied before Make, the workbench has no companies; ShowSequence and
// ui.Clear stand in for Open here.
TEST_F(WorkbenchTest, SaveWithoutCompaniesIsRefusedFirst) {
    home.store().Exec(QStringLiteral("delete from customer"));
    Make();
    controller->ShowSequence();
    ui.Clear();
    controller->Entry = {k11, kAccount11, kName, {}, {}, QStringLiteral("1")};
    EXPECT_FALSE(controller->SaveEntry(QString()));
    // The entry is complete and valid, yet the missing company is the first refusal and the only
    // message.
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kSelectCompanyFirst}}));
}

// Checks every stored column of the first row of a batch, the list line that shows it, and the
// history row the save creates.
TEST_F(WorkbenchTest, FirstRowOfANewBatchIsNumberedNotSentAndRecorded) {
    WorkbenchController& c = Open();
    c.Entry = {k11,
               kAccount11,
               QStringLiteral("O'Neil"),
               QStringLiteral("12월급여"),
               QStringLiteral("N-1"),
               QStringLiteral("1,000.5")};
    // Money kind index 1 is stored as money_gubun 01 and shown as 급여.
    c.MoneyKinds.index = 1; // 급여
    ui.Answer(true);
    // With "0001" passed here the stored grp_code reads 0001 and the list names the group 정규직,
    // while Type passes an empty string.
    ASSERT_TRUE(c.SaveEntry(QStringLiteral("0001")));
    // One question answered yes, then the confirmation.
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, msg::kAdd}, {MessageKind::Information, msg::kAdded}}));

    const Result r = Rows();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"rcnt"), QStringLiteral("0001"));
    // result_gubun 9, result_code 98 and send_recv 0 together mark a row not yet sent; the list
    // shows them as 미송신.
    EXPECT_EQ(r.Text(0, u"result_gubun"), QStringLiteral("9"));
    EXPECT_EQ(r.Text(0, u"result_code"), QStringLiteral("98"));
    EXPECT_EQ(r.Text(0, u"send_recv"), QStringLiteral("0"));
    EXPECT_EQ(r.Text(0, u"company_code"), QStringLiteral("001"));
    EXPECT_EQ(r.Text(0, u"grp_code"), QStringLiteral("0001"));
    // The deposit date proposed on the fixed Friday: Monday 2026-12-14.
    EXPECT_EQ(r.Text(0, u"trade_dt"), QStringLiteral("20261214"));
    // The institution code comes from transfer kind 91 added in the fixture's SetUp.
    EXPECT_EQ(r.Text(0, u"gikwan_code"), QStringLiteral("1234567"));
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("O'Neil"));
    // The amount is stored as typed, fraction included; the thousands separator is dropped.
    EXPECT_DOUBLE_EQ(r.Number(0, u"amount"), 1000.5);
    EXPECT_EQ(r.Text(0, u"money_gubun"), QStringLiteral("01"));
    EXPECT_EQ(r.Text(0, u"payment_no"), QStringLiteral("12월급여"));
    EXPECT_EQ(r.Text(0, u"napbu_no"), QStringLiteral("N-1"));
    // The exact display form of the bank 11 account, trailing space included.
    EXPECT_EQ(r.Text(0, u"temp_account"), QStringLiteral("00301-01-234561 "));
    EXPECT_EQ(r.Text(0, u"cust_idx"), QString());

    // The list shows it, the amount rounded for display.
    ASSERT_EQ(c.Requests.Count(), 1);
    // The list rounds 1000.5 to whole won: 1,001.
    EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("CalcAmt")), QStringLiteral("1,001"));
    EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("CalcRcode")), QStringLiteral("미송신"));
    EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("Calc_Mgubun")), QStringLiteral("급여"));
    // The company name is looked up for company 001.
    EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("CalcCname")), QStringLiteral("한빛상사"));
    EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("CalcGrpName")), QStringLiteral("정규직"));

    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    // The first save creates the batch's history row: one request of 1000.5, status 1, owned by
    // the company of that row.
    EXPECT_EQ(h.Number(0, u"req_cnt"), 1);
    EXPECT_DOUBLE_EQ(h.Number(0, u"req_amt"), 1000.5);
    EXPECT_EQ(h.Text(0, u"status"), QStringLiteral("1"));
    EXPECT_EQ(h.Text(0, u"company_code"), QStringLiteral("001"));
    // Totals[0] is the count and Totals[1] the amount, with separators and rounded like the list.
    EXPECT_EQ(c.Totals[0], QStringLiteral("1"));
    EXPECT_EQ(c.Totals[1], QStringLiteral("1,001"));
}

// A row typed after the bank answered the batch has not been sent: it takes no answer of the
// batch's other rows.
TEST_F(WorkbenchTest, LaterRowsContinueTheBatchNumberAndStartUnsent) {
    // A batch is started under company 001 with one row, then each loop pass adds one row under
    // company 002.
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // Each answer text closes the quote of result_gubun and sets result_code too, so the whole
    // string becomes one update; the first pass marks every row 0/00 and the second 1/03, each
    // time with send_recv 2.
    for (const char* answer : {"0', result_code = '00", "1', result_code = '03"}) {
        // The bank answered the batch meanwhile.
        home.store().Exec(QStringLiteral("update belnorin set send_recv = '2', result_gubun = '") +
                          QString::fromLatin1(answer) + u'\'');
        // Company index 1 is code 002.
        c.CompanyChanged(1); // the other company continues the same batch's numbering
        Type(QStringLiteral("12"), kAccount12, QStringLiteral("임꺽정"), QStringLiteral("2000"));
        const Result r = Rows();
        const int last = r.Count() - 1;
        // The new row's rcnt equals the row count formatted: 0002 on the first pass and 0003 on
        // the second, since rows accumulate.
        EXPECT_EQ(r.Text(last, u"rcnt"), BatchNumbering::Format(r.Count()));
        EXPECT_EQ(r.Text(last, u"company_code"), QStringLiteral("002"));
        // result_gubun, result_code and send_recv joined together: 9, 98, 0, the unsent state,
        // whatever answer the other rows hold.
        EXPECT_EQ(r.Text(last, u"result_gubun") + r.Text(last, u"result_code") + r.Text(last, u"send_recv"),
                  QStringLiteral("9980"));
        // The display form of the bank 12 account stored with the row.
        EXPECT_EQ(r.Text(last, u"temp_account"), QStringLiteral("123456-78-901237"));
        EXPECT_EQ(c.Requests.Shown(c.Requests.Count() - 1, QStringLiteral("CalcRcode")), QStringLiteral("미송신"));
        // Back to company 001 so the next pass starts from the same company as the first.
        c.CompanyChanged(0);
    }
}

TEST_F(WorkbenchTest, AmountLimitHoldsOnlyForOtherBanks) {
    WorkbenchController& c = Open();
    // Bank 11 takes 150,000,000, so the limit does not hold at bank 11.
    Type(k11, kAccount11, kName, QStringLiteral("150,000,000"));                  // bank 11: no limit
    // At bank 20 exactly 100,000,000 is accepted.
    Type(QStringLiteral("20"), kAccount20, kName, QStringLiteral("100,000,000")); // exactly the limit
    EXPECT_EQ(Rows().Count(), 2);
    // One hundredth of a won over the limit at bank 20 is refused.
    c.Entry = {QStringLiteral("20"), kAccount20, kName, {}, {}, QStringLiteral("100000000.01")};
    EXPECT_FALSE(c.SaveEntry(QString()));
}

TEST_F(WorkbenchTest, LongNamesAreCutAtASyllable) {
    Open();
    // Seven syllables typed; the stored name keeps the first four whole syllables.
    Type(k11, kAccount11, QStringLiteral("김수한무거북이"), QStringLiteral("1"));
    EXPECT_EQ(Rows().Text(0, u"name"), QStringLiteral("김수한무"));
}

TEST_F(WorkbenchTest, DecliningTheAddQuestionStoresNothing) {
    WorkbenchController& c = Open();
    c.Entry = {k11, kAccount11, kName, {}, {}, QStringLiteral("10")};
    // The add question is answered No; the save then returns false and stores nothing.
    ui.Answer(false);
    EXPECT_FALSE(c.SaveEntry(QString()));
    EXPECT_EQ(Rows().Count(), 0);
    // The amount stays in its field, so the clerk can still save it.
    EXPECT_EQ(c.Entry.amount, QStringLiteral("10"));
}

TEST_F(WorkbenchTest, TheNumberingStopsAt9999) {
    WorkbenchController& c = Open();
    // A row already numbered 9999 with the same date, trade code and institution code puts the
    // batch at its last number.
    home.store().Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), c.TransferDate},
                                                     {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                                     {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                     {QStringLiteral("Rcnt"), QStringLiteral("9999")}});
    c.Entry = {k11, kAccount11, kName, {}, {}, QStringLiteral("10")};
    ui.Answer(true);
    EXPECT_FALSE(c.SaveEntry(QString()));
    // The refusal is the last message, after the add question answered yes.
    EXPECT_EQ(ui.Messages().last(), (Shown{MessageKind::Warning, msg::kBatchFull}));
    // Only the seeded row is in the store.
    EXPECT_EQ(Rows().Count(), 1);
}

// ------------------------------------------------------------------ correction

// A correction of the passbook text alone keeps the stored amount, fraction and all, though
// the field shows it in whole won; an amount the clerk changes is taken as typed.
TEST_F(WorkbenchTest, ACorrectionKeepsTheFieldsTheClerkLeftAlone) {
    // The row is stored with 1000.5, which the amount field shows as 1,001.
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1,000.5"));
    // Two passes over the same row: with nothing typed the stored 1000.5 stays; with 1,002 typed
    // the row takes 1002. The second pass corrects the row the first one saved.
    for (const auto& [typed, stored] : {std::pair{QString(), 1000.5}, std::pair{QStringLiteral("1,002"), 1002.0}}) {
        // Clicking the row loads it into the entry fields and makes the next save a correction.
        c.RowClicked(0);
        // Both passes show 1,001, because the first pass kept 1000.5 in the store.
        EXPECT_EQ(c.Entry.amount, QStringLiteral("1,001"));
        c.Entry.passbook = QStringLiteral("상여");
        if (!typed.isEmpty())
            c.Entry.amount = typed;
        // The only question is the correction, answered yes.
        ui.Answer(true);
        ASSERT_TRUE(c.SaveEntry(QString()));
        const Result r = Rows();
        // A correction changes the row in place, so there is still one row.
        ASSERT_EQ(r.Count(), 1);
        EXPECT_DOUBLE_EQ(r.Number(0, u"amount"), stored);
        EXPECT_EQ(r.Text(0, u"payment_no"), QStringLiteral("상여"));
    }
}

TEST_F(WorkbenchTest, ALoadedRowSavedAgainIsCorrected) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, QStringLiteral("O'Neil"), QStringLiteral("1000"));
    Type(k11, kAccount11b, kName, QStringLiteral("2000"));
    // The bank had answered and the batch was sent.
    home.store().Exec(QStringLiteral("update hinhistory set status = '3', send_dt = '20261211', recv_dt = '20261214'"));
    ui.Clear();

    // Row 0 is the O'Neil row, rcnt 0001.
    c.RowClicked(0);
    EXPECT_EQ(c.Entry.name, QStringLiteral("O'Neil"));
    EXPECT_EQ(c.Entry.amount, QStringLiteral("1,000"));
    // EditedRowKey keeps the stored amount as plain digits, while the field shows it with
    // separators.
    EXPECT_EQ(c.EditedRowKey.amount, QStringLiteral("1000"));
    c.Entry.amount = QStringLiteral("1,500");
    c.Entry.name = QStringLiteral("O'Brien");
    ui.Answer(true);
    ASSERT_TRUE(c.SaveEntry(QString()));
    // Saving a loaded row first asks the correction question, not the add question.
    EXPECT_EQ(ui.Messages().first(), (Shown{MessageKind::Question, msg::kCorrect}));

    const Result r = Rows();
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("O'Brien"));
    EXPECT_DOUBLE_EQ(r.Number(0, u"amount"), 1500);
    // The corrected row keeps its number.
    EXPECT_EQ(r.Text(0, u"rcnt"), QStringLiteral("0001"));
    const Result h = HistoryRows();
    // The correction puts the history back to status 1 and clears its send and receive dates,
    // because the batch changed after it was sent.
    EXPECT_EQ(h.Text(0, u"status"), QStringLiteral("1"));
    EXPECT_EQ(h.Text(0, u"send_dt"), QString());
    EXPECT_EQ(h.Text(0, u"recv_dt"), QString());
    // The history amount is recounted: 1500 corrected plus 2000 of the other row.
    EXPECT_DOUBLE_EQ(h.Number(0, u"req_amt"), 3500);
    // The key is cleared after the save, so the next save is an addition.
    EXPECT_TRUE(c.EditedRowKey.IsEmpty());
}

TEST_F(WorkbenchTest, DecliningTheCorrectionAddsANewRow) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    c.RowClicked(0);
    // The two answers are used in order: No to the correction question, then Yes to the add
    // question that follows it.
    ui.Answer(false); // not a correction
    ui.Answer(true);  // but an addition
    ASSERT_TRUE(c.SaveEntry(QString()));
    // The loaded row is kept, and the same content is added as a second row.
    EXPECT_EQ(Rows().Count(), 2);
}

// ------------------------------------------------------------------ deletion

TEST_F(WorkbenchTest, DeletingOneOfTwoIdenticalRowsDeletesOnlyThatOne) {
    // Two rows identical in every typed field; only their rcnt tells them apart.
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    ui.Clear();
    ASSERT_EQ(c.Requests.Count(), 2);
    // The cursor and the selection are both on the second row, rcnt 0002.
    c.CurrentRow = 1;
    c.SelectedRows = {1};
    ui.Answer(true);
    c.OnDeleteClicked();
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, msg::kDeleteRows}, {MessageKind::Plain, msg::RowsDeleted(1)}}));
    const Result r = Rows();
    ASSERT_EQ(r.Count(), 1);
    // The surviving row is 0001, so only the selected row went, not every row with the same
    // content.
    EXPECT_EQ(r.Text(0, u"rcnt"), QStringLiteral("0001"));
    // The history is recounted to the one row left.
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 1);
}

TEST_F(WorkbenchTest, DeletingTheLastRowOfABatchDeletesItsHistory) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, QStringLiteral("O'Neil"), QStringLiteral("1000"));
    // The only row of the batch is selected.
    c.SelectedRows = {0};
    ui.Answer(true);
    c.OnDeleteClicked();
    EXPECT_EQ(Rows().Count(), 0);
    EXPECT_EQ(HistoryRows().Count(), 0);
    // With no rows left the totals read empty or 0.
    for (const QString& t : c.Totals)
        EXPECT_TRUE(t.isEmpty() || t == QStringLiteral("0"));
}

TEST_F(WorkbenchTest, ARowDeletedMeanwhileIsReportedAndNothingIsDeleted) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // The row is removed behind the window's back, so the list still shows it.
    home.store().Exec(QStringLiteral("delete from belnorin"));
    ui.Clear();
    c.SelectedRows = {0};
    ui.Answer(true);
    c.OnDeleteClicked();
    // Three messages: the delete question answered yes, the look-up and the warning.
    ASSERT_EQ(ui.Messages().size(), 3);
    EXPECT_EQ(ui.Messages()[1].kind, MessageKind::Plain); // the look-up, for the clerk to report
    EXPECT_EQ(ui.Messages()[2], (Shown{MessageKind::Warning, msg::kNothingToDeleteCheck}));
}

struct DeleteGuardCase {
    const char* name;
    // Whether one row is typed before the delete button is pressed.
    bool typeARow;
    // Whether list row 0 is in the selection.
    bool selectRow;
    // Whether sums grid row 5, an empty cell, is clicked before deleting.
    bool companyRow;
    // The one warning expected.
    Shown shown;
};

class DeleteGuards : public WorkbenchTest, public ::testing::WithParamInterface<DeleteGuardCase> {};

// An empty list is reported first, even with an empty sums cell clicked; with a row selected, a
// click on an empty sums cell is still reported as a company problem.
TEST_P(DeleteGuards, TheDeleteButtonSaysWhatIsMissing) {
    const DeleteGuardCase& g = GetParam();
    WorkbenchController& c = Open();
    if (g.typeARow)
        Type(k11, kAccount11, kName, QStringLiteral("1000"));
    ui.Clear();
    c.SelectedRows = g.selectRow ? QList<int>{0} : QList<int>{};
    if (g.companyRow)
        c.SumsClicked(5); // below the companies: an empty cell
    // No answer is queued: every case stops at a warning before any question.
    c.OnDeleteClicked();
    EXPECT_EQ(ui.Messages(), QList<Shown>{g.shown});
    // Nothing is deleted in any case.
    EXPECT_EQ(Rows().Count(), g.typeARow ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteGuards,
    ::testing::Values(
        DeleteGuardCase{"empty_list", false, false, false, {MessageKind::Warning, msg::kNothingToDelete}},
        DeleteGuardCase{"nothing_selected", true, false, false, {MessageKind::Warning, msg::kSelectRowsFirst}},
        DeleteGuardCase{"empty_company_cell", true, true, true, {MessageKind::Warning, msg::kSelectCompanyToDelete}},
        DeleteGuardCase{"company_with_empty_list", false, false, true, {MessageKind::Warning, msg::kNothingToDelete}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkbenchTest, ACompanysPartIsDeletedByItsCodeNotItsName) {
    // Two client companies of one name.
    home.store().Exec(QStringLiteral("update customer set company_name = ? where company_code = ?"),
                      {QStringLiteral("한빛상사"), QStringLiteral("002")});
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // Company index 1 is 002; its row is typed under it.
    c.CompanyChanged(1);
    Type(k11, kAccount11b, kName, QStringLiteral("2000"));
    // Fills CompanySums; as later tests show, its rows come in company code order, 001 then 002.
    c.ShowCompanySums();
    ASSERT_EQ(c.CompanySums.size(), 2);
    // Sums row 1 is company 002.
    c.SumsClicked(1); // company 002
    ui.Clear();
    ui.Answer(true);
    c.OnDeleteClicked();
    // The question names the company and the batch date in dashed form.
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, msg::DeleteCompanyQuestion(QStringLiteral("한빛상사"),
                                                                                QStringLiteral("2026-12-14"))},
                            {MessageKind::Information, msg::kDeleted}}));
    const Result r = Rows();
    ASSERT_EQ(r.Count(), 1);
    // Only the row of company 001 is left.
    EXPECT_EQ(r.Text(0, u"company_code"), QStringLiteral("001"));
    // The batch's history row was made while 001 was selected: it stays, counting what is left.
    ASSERT_EQ(HistoryRows().Count(), 1);
    // The history is recounted to the 1000 won row of 001.
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 1);
    EXPECT_EQ(HistoryRows().Number(0, u"req_amt"), 1000);
}

// Another clerk adds to the batch while this window is open; a row typed here then counts
// the batch as the store holds it, not as the window last read it.
TEST_F(WorkbenchTest, ATypedRowCountsWhatAnotherClerkAddedMeanwhile) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // Two rows, 0002 and 0003, of 500 won each for company 002, written straight into the store as
    // another clerk's save would leave them.
    for (const char16_t* rcnt : {u"0002", u"0003"})
        home.store().Append(QStringLiteral("belnorin"),
                            {{QStringLiteral("Company_code"), QStringLiteral("002")},
                             {QStringLiteral("Trade_dt"), QStringLiteral("20261214")},
                             {QStringLiteral("Trade_code"), QStringLiteral("91")},
                             {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                             {QStringLiteral("Bank_code"), QStringLiteral("11")},
                             {QStringLiteral("Account_no"), kAccount11b},
                             {QStringLiteral("Name"), QStringLiteral("남의것")},
                             {QStringLiteral("Amount"), 500.0},
                             {QStringLiteral("Rcnt"), QString::fromUtf16(rcnt)},
                             {QStringLiteral("Result_code"), QStringLiteral("98")}});
    // Typed under company 001 as the batch's fourth row.
    Type(k11, kAccount11b, kName, QStringLiteral("2000"));
    ASSERT_EQ(HistoryRows().Count(), 1);
    // Four requests: 1000 + 500 + 500 + 2000 = 4000.
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 4);
    EXPECT_EQ(HistoryRows().Number(0, u"req_amt"), 4000);
    // The sums on screen after the save, as the store holds them.
    const auto sums = [&c] {
        QStringList shown;
        for (const CompanySum& sum : c.CompanySums)
            shown << sum.companyCode + u'/' + sum.count + u'/' + sum.amount;
        return shown;
    };
    // 001 holds 1000 + 2000 in two rows; 002 holds the other clerk's two rows of 500. The sums
    // grid shows amounts as plain digits.
    EXPECT_EQ(sums(), (QStringList{QStringLiteral("001/2/3000"), QStringLiteral("002/2/1000")}));
    EXPECT_EQ(c.Totals[0], QStringLiteral("4"));

    // The batch's count and sum the same as the window holds, its companies not: another
    // clerk moved 500 from 002 to 001. The next save shows the sums as they now are.
    home.store().Exec(QStringLiteral("update belnorin set company_code = '001' where rcnt = '0003'"));
    // The new 3000 row goes to company 001.
    Type(k11, kAccount11b, kName, QStringLiteral("3000"));
    // 001: 1000 + 2000 + 500 + 3000 = 6500 in four rows; 002: 500 in one row.
    EXPECT_EQ(sums(), (QStringList{QStringLiteral("001/4/6500"), QStringLiteral("002/1/500")}));
}

// The row under the cursor lends its group code to a typed row of its own company only.
TEST_F(WorkbenchTest, ATypedRowTakesAGroupCodeOnlyFromItsOwnCompany) {
    WorkbenchController& c = Open();
    // Company 002 is selected before the first row is typed.
    c.CompanyChanged(1); // 002
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // Sets a group on the one row, which belongs to 002.
    home.store().Exec(QStringLiteral("update belnorin set grp_code = '0001'"));
    // Company 0 (001) first, then company 1 (002).
    for (const int company : {0, 1}) {
        // Re-reads the list; it holds the 002 row and any row the earlier pass added.
        c.ShowAll();
        // One row on the first pass; two on the second, after the 001 row of the first pass.
        ASSERT_EQ(c.Requests.Count(), 1 + company);
        // Changes the entry's company by index only, without the CompanyChanged event.
        c.Companies.index = company;
        c.CurrentRow = -1;
        // Puts the cursor on the first row of 002 that has group 0001.
        for (int i = 0; i < c.Requests.Count() && c.CurrentRow < 0; ++i)
            if (c.Requests.result().Text(i, u"company_code") == u"002" &&
                c.Requests.result().Text(i, u"grp_code") == u"0001")
                c.CurrentRow = i; // the cursor on a row of 002 that has a group
        ASSERT_GE(c.CurrentRow, 0);
        c.Entry = {k11, kAccount11b, kName, {}, {}, QStringLiteral("2000")};
        ui.Answer(true);
        // Saves with the add question answered yes, skipping the guard the save button runs.
        c.SaveWithoutGuard();
        // Reads the newest row of the company just typed.
        const Result r = home.store().Select(QStringLiteral("select grp_code from belnorin where company_code = ? "
                                                            "order by rcnt desc limit 1"),
                                             {company == 0 ? QStringLiteral("001") : QStringLiteral("002")});
        // Under 001 the new row takes no group, though the cursor sits on a 002 row with one;
        // under 002 it takes 0001.
        EXPECT_EQ(r.Text(0, u"grp_code"), company == 0 ? QString() : QStringLiteral("0001")) << company;
    }
}

// A company row picked on one batch is not a choice on the next: after a change of kind, date
// or company, or a refresh of the sums, 삭제 with nothing picked deletes nothing of a company.
TEST_F(WorkbenchTest, APickedCompanyRowDoesNotOutliveItsBatch) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // The four moves after which a company picked earlier no longer counts as picked.
    const std::function<void()> moves[] = {
        [&] { c.DateChanged(QDate(2026, 12, 15)); },
        [&] { c.TradeKindChanged(c.TradeKinds.index); },
        [&] { c.CompanyChanged(0); },
        [&] { c.ShowCompanySums(); },
    };
    // Each pass shows the batch of the 14th again, refreshes the sums, picks company row 0, makes
    // one move and presses delete with no answer queued.
    for (size_t i = 0; i < std::size(moves); ++i) {
        // The typed row's batch is on the 14th; the first move leaves it for the 15th.
        c.DateChanged(QDate(2026, 12, 14));
        c.ShowCompanySums();
        c.SumsClicked(0);
        moves[i]();
        ui.Clear();
        c.OnDeleteClicked();
        // No message may be a question: a question would mean a company deletion was offered.
        for (const Shown& shown : ui.Messages())
            EXPECT_NE(shown.kind, MessageKind::Question) << "move " << i << ": " << shown.text.toStdString();
    }
    // The typed row survives all four passes.
    EXPECT_EQ(Rows().Count(), 1);
}

// The totals are always those of the batch the list shows: moving to another kind shows that
// kind's figures, not the ones of the kind left.
TEST_F(WorkbenchTest, TotalsFollowTheKindTheListShows) {
    // A third kind, 93, with its own institution code, so the batch of kind 91 and the batch of
    // kind 93 can hold different rows.
    AddTransferKind(u"0", u"93", u"1234568", u"상여이체", u"35120012345675");
    WorkbenchController& c = Open();
    // TradeCodes lists the trade codes in the order of the kind picker.
    const int kind91 = int(c.TradeCodes.indexOf(QStringLiteral("91")));
    const int kind93 = int(c.TradeCodes.indexOf(QStringLiteral("93")));
    ASSERT_GE(kind93, 0);
    c.TradeKindChanged(kind91);
    // Two rows, 1000 and 2000, go to kind 91.
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    Type(k11, kAccount11b, kName, QStringLiteral("2000"));
    c.TradeKindChanged(kind93);
    // One row of 500 goes to kind 93.
    Type(k11, kAccount11, kName, QStringLiteral("500"));
    // Kind 91, then 93, then 91 again, so coming back shows 91's figures once more.
    for (const auto& [kind, count, amount] : {std::tuple{kind91, u"2", u"3,000"}, std::tuple{kind93, u"1", u"500"},
                                             std::tuple{kind91, u"2", u"3,000"}}) {
        c.TradeKindChanged(kind);
        // The list's row count is checked against the same count that the totals show as text.
        EXPECT_EQ(c.Requests.Count(), QString::fromUtf16(count).toInt());
        EXPECT_EQ(c.Totals[0], QString::fromUtf16(count)) << kind;
        EXPECT_EQ(c.Totals[1], QString::fromUtf16(amount)) << kind;
    }
}

// The company whose row made the batch's history row goes, the others stay: the batch keeps a
// history row that counts them.
TEST_F(WorkbenchTest, DeletingTheFirstCompanyLeavesAHistoryOfTheRest) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    c.CompanyChanged(1);
    Type(k11, kAccount11b, kName, QStringLiteral("2000"));
    // 002 gets two rows: 2000 + 3000.
    Type(k11, kAccount11, kName, QStringLiteral("3000"));
    c.ShowCompanySums();
    ASSERT_EQ(c.CompanySums.size(), 2);
    // Sums row 0 is company 001, whose row created the batch's history.
    c.SumsClicked(0); // company 001
    ui.Answer(true);
    c.OnDeleteClicked();
    ASSERT_EQ(Rows().Count(), 2);
    ASSERT_EQ(HistoryRows().Count(), 1);
    // The history stays, counting 002's two rows: 2000 + 3000 = 5000.
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 2);
    EXPECT_EQ(HistoryRows().Number(0, u"req_amt"), 5000);
}

TEST_F(WorkbenchTest, DeletingTheCompanyThatCreatedTheHistoryDeletesIt) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // Picks the only company in the sums grid.
    c.SumsClicked(0);
    ui.Answer(true);
    // The delete key in the sums grid deletes the picked company, as the delete button does.
    c.DeleteKey(DeleteKeyFocus::SumsGrid);
    EXPECT_EQ(Rows().Count(), 0);
    // No rows are left, so the history is deleted as well.
    EXPECT_EQ(HistoryRows().Count(), 0);
    // The sums grid keeps its row, emptied.
    ASSERT_EQ(c.CompanySums.size(), 1);
    // The grid keeps one row, with its name emptied.
    EXPECT_TRUE(c.CompanySums[0].name.isEmpty());
    EXPECT_EQ(c.SumsRowCount, 2);
}

TEST_F(WorkbenchTest, TheDeleteKeyActsOnlyInTheGrids) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    ui.Clear();
    // Outside the grids the delete key shows nothing; the expected list holds only the next call's
    // warning.
    c.DeleteKey(DeleteKeyFocus::Elsewhere);
    c.SelectedRows = {};
    // In the request grid with nothing selected it warns as the delete button does.
    c.DeleteKey(DeleteKeyFocus::RequestGrid);
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kSelectRowsFirst}}));
    EXPECT_EQ(Rows().Count(), 1);
}

// ------------------------------------------------------------------ ordering, filter, totals

class ListedBatch : public WorkbenchTest {
protected:
    // Builds a batch of three rows with known answers: 0001 at bank 20 (나, 1,500,000) and 0002 (가,
    // 1,000) under company 001, and 0003 (다, 2,000) under company 002.
    void SetUp() override {
        WorkbenchTest::SetUp();
        WorkbenchController& c = Open();
        Type(QStringLiteral("20"), kAccount20, QStringLiteral("나"), QStringLiteral("1500000"));
        Type(k11, kAccount11, QStringLiteral("가"), QStringLiteral("1000"));
        c.CompanyChanged(1);
        Type(k11, kAccount11b, QStringLiteral("다"), QStringLiteral("2000"));
        c.CompanyChanged(0);
        // Answers: 0001 normal, 0002 failed (계좌오류), 0003 not yet sent.
        home.store().Exec(QStringLiteral("update belnorin set result_code = '00' where rcnt = '0001'"));
        home.store().Exec(QStringLiteral("update belnorin set result_code = '02' where rcnt = '0002'"));
        c.ShowAll(); // the answers arrived from outside: read the batch anew
        ui.Clear();
    }
    // The shown text of one column for every listed row, top to bottom.
    QStringList Column(const QString& name) const {
        QStringList out;
        for (int i = 0; i < controller->Requests.Count(); ++i)
            out << controller->Requests.Shown(i, name);
        return out;
    }
};

TEST_F(ListedBatch, OrdersFollowTheirFields) {
    WorkbenchController& c = *controller;
    // Sort index 0 orders by name: 가, 나, 다, which is rcnt 0002, 0001, 0003.
    c.SortChanged(0); // 이름
    EXPECT_EQ(Column(QStringLiteral("Name")),
              (QStringList{QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")}));
    // Sort index 1 orders by company code, so 0003 of company 002 comes last.
    c.SortChanged(1); // 업체명: by company code
    EXPECT_EQ(Column(QStringLiteral("Rcnt")).last(), QStringLiteral("0003"));
    // Sort index 7 orders by amount, lowest first.
    c.SortChanged(7); // 금액
    EXPECT_EQ(Column(QStringLiteral("CalcAmt")),
              (QStringList{QStringLiteral("1,000"), QStringLiteral("2,000"), QStringLiteral("1,500,000")}));
    // A plain sort leaves the error view off and shows no message.
    EXPECT_FALSE(c.ErrorViewMode);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(ListedBatch, TheErrorViewListsFailedRowsOfAllCompanies) {
    WorkbenchController& c = *controller;
    // The totals before the error view, to show that the view leaves them alone.
    const QStringList totalsBefore(c.Totals.begin(), c.Totals.end());
    c.SortChanged(9);
    EXPECT_TRUE(c.ErrorViewMode);
    // Only 0002 has a failed answer; 0001 (normal) and 0003 (unsent) are not listed.
    EXPECT_EQ(Column(QStringLiteral("Rcnt")), QStringList{QStringLiteral("0002")});
    EXPECT_EQ(QStringList(c.Totals.begin(), c.Totals.end()), totalsBefore);

    // Every row goes back to 98, so no row has a failed answer any more.
    home.store().Exec(QStringLiteral("update belnorin set result_code = '98'"));
    c.SortChanged(9);
    // With no failed rows, the error view warns and is not entered; the list goes back to all
    // three rows.
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kNoErrorRows}}));
    EXPECT_FALSE(c.ErrorViewMode);
    EXPECT_EQ(c.Requests.Count(), 3);
}

TEST_F(ListedBatch, TheResultFilterShowsTheSelectedCompanysRows) {
    WorkbenchController& c = *controller;
    // Filter 0 lists only rows with a failed answer.
    c.ResultFilterChanged(0); // 미처리: failed answers only
    EXPECT_EQ(Column(QStringLiteral("Rcnt")), QStringList{QStringLiteral("0002")});
    // Filter 1 lists the rows answered normally.
    c.ResultFilterChanged(1); // 정상처리
    EXPECT_EQ(Column(QStringLiteral("Rcnt")), QStringList{QStringLiteral("0001")});
    // Filter 2 lists every row of the selected company, 001, so 0003 of 002 is left out.
    c.ResultFilterChanged(2); // 전체, company 001 only
    EXPECT_EQ(Column(QStringLiteral("Rcnt")), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
}

TEST_F(ListedBatch, TotalsUseSeparatorsAndTheSumsGridPlainDigits) {
    WorkbenchController& c = *controller;
    // Six figures: count and amount of all rows, of the rows answered normally (0001: 1,500,000)
    // and of the failed rows (0002: 1,000); unsent 0003 is in neither pair.
    c.ShowTotals(WorkbenchController::kAll());
    EXPECT_EQ(QStringList(c.Totals.begin(), c.Totals.end()),
              (QStringList{QStringLiteral("3"), QStringLiteral("1,503,000"), QStringLiteral("1"),
                           QStringLiteral("1,500,000"), QStringLiteral("1"), QStringLiteral("1,000")}));
    // Company 002 has one unsent row of 2,000, so both answer pairs read 0.
    c.ShowTotals(QStringLiteral("002"));
    EXPECT_EQ(QStringList(c.Totals.begin(), c.Totals.end()),
              (QStringList{QStringLiteral("1"), QStringLiteral("2,000"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("0")}));
    c.ShowCompanySums();
    ASSERT_EQ(c.CompanySums.size(), 2);
    EXPECT_EQ(c.CompanySums[0].name, QStringLiteral("한빛상사"));
    EXPECT_EQ(c.CompanySums[0].count, QStringLiteral("2"));
    // The sums grid shows 1,500,000 + 1,000 as plain digits.
    EXPECT_EQ(c.CompanySums[0].amount, QStringLiteral("1501000"));
    // A company whose client row is gone keeps its row, without a name.
    home.store().Exec(QStringLiteral("delete from customer where company_code = '002'"));
    c.ShowCompanySums();
    // The row of 002 stays in the grid with an empty name and its count.
    EXPECT_EQ(c.CompanySums[1].name, QString());
    EXPECT_EQ(c.CompanySums[1].count, QStringLiteral("1"));
}

TEST_F(WorkbenchTest, AnEmptyBatchShowsZeroTotals) {
    WorkbenchController& c = Open();
    // A batch with no rows shows 0 in every total, not an empty text.
    c.ShowTotals(WorkbenchController::kAll());
    for (const QString& t : c.Totals)
        EXPECT_EQ(t, QStringLiteral("0"));
}

// ------------------------------------------------------------------ history

TEST_F(WorkbenchTest, AnImportRecountLeavesStatusAndDates) {
    WorkbenchController& c = Open();
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // The history is marked sent before rows arrive from an import.
    home.store().Exec(QStringLiteral("update hinhistory set status = '3', send_dt = '20261211'"));
    // A row 0002 of 500 won written straight into the store, as an import leaves it.
    home.store().Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), c.TransferDate},
                                                     {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                                     {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                     {QStringLiteral("Amount"), 500.0},
                                                     {QStringLiteral("Rcnt"), QStringLiteral("0002")}});
    // The recount takes the count and amount from the store: 2 rows, 1000 + 500.
    c.RecountHistoryAfterImport();
    const Result h = HistoryRows();
    // Status and send date are left as they were.
    EXPECT_EQ(h.Text(0, u"status"), QStringLiteral("3"));
    EXPECT_EQ(h.Text(0, u"send_dt"), QStringLiteral("20261211"));
    EXPECT_EQ(h.Number(0, u"req_cnt"), 2);
    EXPECT_DOUBLE_EQ(h.Number(0, u"req_amt"), 1500);
    // Status 3 is shown as 송신완료, the send date in dashed form, the receive date empty.
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("Calc_status")), QStringLiteral("송신완료"));
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcSendDt")), QStringLiteral("2026-12-11"));
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcRecvDt")), QString());
}

TEST_F(WorkbenchTest, AnImportIntoANewBatchCreatesItsHistory) {
    WorkbenchController& c = Open();
    // With no history row yet, the recount creates one with status 1 and a count of 0.
    c.RecountHistoryAfterImport();
    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Text(0, u"status"), QStringLiteral("1"));
    EXPECT_EQ(h.Number(0, u"req_cnt"), 0);
}

// ------------------------------------------------------------------ fields and events

TEST_F(WorkbenchTest, BankCodeChecks) {
    WorkbenchController& c = Open();
    // Each case gives the typed bank code, the messages expected when the field is left, and
    // whether BankCodeLeft returns true.
    const struct {
        QString code;
        QList<Shown> shown;
        bool stays;
    } cases[] = {
        {QString(), {}, true},
        {QStringLiteral("1"), {{MessageKind::Warning, msg::kBankCodeTwoDigits}}, true},
        {QStringLiteral("1a"), {{MessageKind::Warning, msg::kBankCodeDigitsOnly}}, false},
        {QStringLiteral("99"), {{MessageKind::Warning, msg::kBankCodeWrong}}, false},
        {QStringLiteral("20"), {}, true},
    };
    // The cases run in turn on one controller, so the last one, a valid 20, decides where the bank
    // picker ends.
    for (const auto& k : cases) {
        ui.Clear();
        c.Entry.bankCode = k.code;
        EXPECT_EQ(c.BankCodeLeft(), k.stays) << k.code.toStdString();
        EXPECT_EQ(ui.Messages(), k.shown) << k.code.toStdString();
    }
    // Leaving the field with a known code moves the bank picker to that code.
    EXPECT_EQ(c.BankCodes.value(c.Banks.index), QStringLiteral("20"));
}

TEST_F(WorkbenchTest, EnterInTheAccountFieldChecksTheBankCodeFirst) {
    WorkbenchController& c = Open();
    // Enter in the account field reports a one-character bank code as a wrong code, where leaving
    // the bank field reports it as too short.
    c.Entry = {QStringLiteral("1"), QStringLiteral("garbage"), {}, {}, {}, {}};
    EXPECT_FALSE(c.AccountEntered());
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kBankCodeWrong}}));
    ui.Clear();
    // Letters in the bank code are refused before the account is looked at.
    c.Entry.bankCode = QStringLiteral("x1");
    EXPECT_FALSE(c.AccountEntered());
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kBankCodeDigitsOnly}}));
    ui.Clear();
    // With bank 11 valid, the garbage account fails bank 11's rule.
    c.Entry.bankCode = k11;
    EXPECT_FALSE(c.AccountEntered());
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Plain, msg::kAccountWrong}}));
    // The same digits as kAccount11 with hyphens pass, so the hyphens do not count against the
    // rule.
    c.Entry.account = QStringLiteral("301-0123-4561");
    EXPECT_TRUE(c.AccountEntered());
}

TEST_F(WorkbenchTest, APastDateIsWarnedAboutWhenTheCalendarCloses) {
    WorkbenchController& c = Open();
    // Thursday, the day before the fixed today: closing the calendar warns once.
    c.DateChanged(kFriday.addDays(-1));
    c.CalendarClosed();
    // Today itself is not a past date: closing the calendar again adds nothing.
    c.DateChanged(kFriday);
    c.CalendarClosed();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kPastDate}}));
}

TEST_F(WorkbenchTest, AddClearsTheFieldsAndReproposesTheDateButKeepsTheList) {
    WorkbenchController& c = Open();
    // The first row goes to the proposed 14th.
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    c.DateChanged(QDate(2026, 12, 20));
    // A second row goes to the batch of the 20th, which the list then shows.
    Type(k11, kAccount11, kName, QStringLiteral("1000"));
    // Loading row 0 fills the fields and sets EditedRowKey.
    c.RowClicked(0);
    // Add empties the fields and the edited key and proposes 20261214 again, but the list still
    // shows the single row of the 20th.
    c.OnAddClicked();
    EXPECT_TRUE(c.Entry.account.isEmpty());
    EXPECT_TRUE(c.EditedRowKey.IsEmpty());
    EXPECT_EQ(c.TransferDate, QStringLiteral("20261214"));
    EXPECT_EQ(c.Requests.Count(), 1); // still the rows of the 20th
    EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("CalcTDate")), QStringLiteral("2026-12-20"));
}

TEST_F(WorkbenchTest, GuardedButtonsNeedASevenCharacterCodeOnThisBranch) {
    // Gives kind 91 an eight-character institution code, which this branch does not allow.
    home.store().Exec(QStringLiteral("update trade set gikwan_code = '12345678' where trade_code = '91'"));
    // The guard's messages would come from showing the workbench too, so Make, ShowSequence and
    // ui.Clear stand in for Open.
    Make();
    controller->ShowSequence();
    ui.Clear();
    // Opening the error inquiry returns false after the guard's message.
    EXPECT_FALSE(bench->inquiry.Open()); // the error inquiry runs the guard first
    controller->Entry = {k11, kAccount11, kName, {}, {}, QStringLiteral("1")};
    // The save button shows the same message a second time and stores nothing.
    controller->OnSaveClicked();
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Plain, msg::kGikwanMustBe7}, {MessageKind::Plain, msg::kGikwanMustBe7}}));
    EXPECT_EQ(Rows().Count(), 0);
    // F2 and Enter in the amount field save without the guard.
    ui.Answer(true);
    // SaveWithoutGuard, with the add question answered yes, stores the row despite the
    // eight-character code.
    controller->SaveWithoutGuard();
    EXPECT_EQ(Rows().Count(), 1);
}

} // namespace
