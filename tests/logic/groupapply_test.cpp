// Saved groups pulled into the batch on screen, and the withdrawal profile of the workbench.
#include "logic/workbench_fixture.h"

#include "core/decode.h"
#include "core/transmission.h"

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// Window stub for the workbench: summary and error text are dropped, and showing the group window
// runs whatever the test put in onShow, so a test can act while the window counts as open.
class GroupWindows final : public WorkbenchWindows {
public:
    void ShowTransmissionSummary(const QString&, const QList<CompanySum>&) override {}
    void ShowErrorText(const QString&) override {}
    // Does nothing when onShow is unset, so a plain Open still succeeds with no group applied.
    void ShowGroups() override {
        if (onShow)
            onShow();
    }
    // Set before bench->groups.Open(), since Open is what ends up calling ShowGroups.
    std::function<void()> onShow;
};

// Company 002's deposit group 0001 with two items of kind 91, and one item saved under
// another institution code; a withdrawal group of company 001.
class GroupApply : public WorkbenchTest {
protected:
    // Only the first two deposit items count toward the batch: the expected req_amt of 120000 is
    // 50000 + 70000, so the item under institution code 9999999 (amount 1) is never taken in.
    void SetUp() override {
        WorkbenchTest::SetUp();
        Store& s = home.store();
        Item(s, QStringLiteral("hingdetail"), QStringLiteral("002"), QStringLiteral("91"), QStringLiteral("1234567"),
             QStringLiteral("홍길동"), QStringLiteral("11"), kAccount11, 50000);
        Item(s, QStringLiteral("hingdetail"), QStringLiteral("002"), QStringLiteral("91"), QStringLiteral("1234567"),
             QStringLiteral("임꺽정"), QStringLiteral("12"), kAccount12, 70000);
        Item(s, QStringLiteral("hingdetail"), QStringLiteral("002"), QStringLiteral("91"), QStringLiteral("9999999"),
             QStringLiteral("다른곳"), QStringLiteral("11"), kAccount11b, 1);
        Add(s, QStringLiteral("hinghis"), {{u"Company_code", u"002"}, {u"Grp_code", u"0001"}, {u"Trade_gubun", u"91"}});
        Item(s, QStringLiteral("houtgdetail"), QStringLiteral("001"), QStringLiteral("92"), QStringLiteral("7654321"),
             QStringLiteral("이영희"), QStringLiteral("20"), kAccount20, 20000);
        Add(s, QStringLiteral("houtghis"),
            {{u"Company_code", u"001"}, {u"Grp_code", u"0001"}, {u"Trade_gubun", u"92"}});
    }
    // Every item lands in group 0001 with money kind 01 and fixed Payment_no and Bigo texts, so
    // tests can check which of these fields the batch carries over.
    static void Item(Store& s, const QString& table, const QString& company, const QString& kind, const QString& gikwan,
                     const QString& name, const QString& bank, const QString& account, double amount) {
        s.Append(table, {{QStringLiteral("Company_code"), company},
                         {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                         {QStringLiteral("Trade_code"), kind},
                         {QStringLiteral("Gikwan_code"), gikwan},
                         {QStringLiteral("Name"), name},
                         {QStringLiteral("Bank_code"), bank},
                         {QStringLiteral("Account_no"), account},
                         {QStringLiteral("Amount"), amount},
                         {QStringLiteral("Money_gubun"), QStringLiteral("01")},
                         {QStringLiteral("Payment_no"), QStringLiteral("통장")},
                         {QStringLiteral("Bigo"), QStringLiteral("비고")}});
    }
    // Opens the group window from the workbench and double-clicks its first group, Yes.
    bool ApplyFirstGroup() {
        // Stays false if Open refuses before showing the window, because onShow then never runs.
        bool applied = false;
        // Captures by reference. Inside the shown window it loads the list, queues Yes for the
        // confirmation question and double-clicks row 0, keeping its result.
        windows.onShow = [&] {
            bench->groups.LoadGroupList();
            ui.Answer(true);
            applied = bench->groups.GroupDoubleClicked(0);
        };
        // The stub has to be installed before Open, or ShowGroups would not reach onShow.
        bench->SetWindows(&windows);
        EXPECT_TRUE(bench->groups.Open());
        return applied;
    }
    GroupWindows windows;
};

TEST_F(GroupApply, AnEmptyBatchGetsTheGroupsItemsOfItsKindNumberedFromOne) {
    WorkbenchController& c = Open();
    ASSERT_TRUE(ApplyFirstGroup());
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("선택한 자료를 대량입금에 추가 하시겠습니까?")},
                            {MessageKind::Information, QStringLiteral("그룹자료 추가 완료 되었습니다.")}}));
    // Row numbers are four-digit, zero-padded and start at 0001 in an empty batch.
    const Result r = Rows();
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Text(0, u"rcnt"), QStringLiteral("0001"));
    EXPECT_EQ(r.Text(1, u"rcnt"), QStringLiteral("0002"));
    EXPECT_EQ(r.Text(0, u"company_code"), QStringLiteral("002")); // the group's company, not the selected one
    EXPECT_EQ(r.Text(0, u"grp_code"), QStringLiteral("0001"));
    EXPECT_EQ(r.Text(0, u"result_code"), QStringLiteral("98"));
    EXPECT_EQ(r.Text(0, u"money_gubun"), QStringLiteral("01"));
    EXPECT_EQ(r.Text(0, u"payment_no"), QString()); // not carried over
    EXPECT_EQ(r.Text(0, u"temp_account"), FormatTransferAccount(QStringLiteral("11"), kAccount11));
    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Text(0, u"company_code"), QStringLiteral("002"));
    EXPECT_EQ(h.Text(0, u"status"), QStringLiteral("1"));
    // The history row holds the whole batch: 2 items, 50000 + 70000 = 120000.
    EXPECT_EQ(h.Number(0, u"req_cnt"), 2);
    EXPECT_EQ(h.Number(0, u"req_amt"), 120000);
    // The workbench shows the batch afterwards.
    EXPECT_EQ(c.Requests.Count(), 2);
    // Totals[0] is the row count as text.
    EXPECT_EQ(c.Totals[0], QStringLiteral("2"));
}

// One typed row of amount 10 comes first, so the group's rows follow as 0002 and 0003, and the
// history adds up the whole batch: 3 rows, 10 + 50000 + 70000 = 120010.
TEST_F(GroupApply, AfterOtherRowsTheNumberingContinuesAndTheHistoryAddsUp) {
    Open();
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("기존"), QStringLiteral("10"));
    ui.Clear();
    ASSERT_TRUE(ApplyFirstGroup());
    const Result r = Rows();
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(r.Text(2, u"rcnt"), QStringLiteral("0003"));
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 3);
    EXPECT_EQ(HistoryRows().Number(0, u"req_amt"), 120010);
}

TEST_F(GroupApply, TheSameGroupTwiceIsRefusedNoAndEmptyListsWriteNothing) {
    Open();
    ASSERT_TRUE(ApplyFirstGroup());
    ui.Clear();
    // The batch already holds rows of this group, so the second apply is refused with the
    // duplicate message.
    EXPECT_FALSE(ApplyFirstGroup());
    EXPECT_EQ(ui.Texts().last(), QStringLiteral("이미 해당 그룹의 자료가 존재합니다. 확인요망"));
    // No to the question.
    home.store().Exec(QStringLiteral("delete from belnorin"));
    bench->groups.LoadGroupList();
    ui.Clear();
    ui.Answer(false);
    // Answering No cancels before anything is written.
    EXPECT_FALSE(bench->groups.GroupDoubleClicked(0));
    EXPECT_EQ(ui.Texts().last(), QStringLiteral("취소되었습니다."));
    EXPECT_EQ(Rows().Count(), 0);
    // An empty group list.
    home.store().Exec(QStringLiteral("delete from hinghis"));
    bench->groups.LoadGroupList();
    // With no group rows left, no question is asked; row 0 does not exist and the call reports
    // that there is nothing to add.
    EXPECT_FALSE(bench->groups.GroupDoubleClicked(0));
    EXPECT_EQ(ui.Texts().last(), QStringLiteral("추가할 자료가 없습니다."));
}

TEST_F(GroupApply, UnderAnotherKindNothingIsAddedButTheHistoryIsStillRecorded) {
    // Adds trade kind 70, which the group's kind-91 items do not match.
    AddTransferKind(u"0", u"70", u"1111111", u"행정");
    WorkbenchController& c = Open();
    // Selects kind 70 by its position in TradeCodes.
    c.TradeKindChanged(int(c.TradeCodes.indexOf(QStringLiteral("70"))));
    ui.Clear();
    ASSERT_TRUE(ApplyFirstGroup());
    // No item matches the selected kind, yet the apply still reports success and writes a history
    // row for kind 70 with a count of 0.
    EXPECT_EQ(Rows().Count(), 0);
    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Text(0, u"trade_gubun"), QStringLiteral("70"));
    EXPECT_EQ(h.Number(0, u"req_cnt"), 0);
    EXPECT_EQ(ui.Texts().last(), msg::kGroupHasNothingForBatch); // not "그룹자료 추가 완료 되었습니다."
}

// The trigger refuses only the second item, so the first insert has already happened when the
// failure comes.
TEST_F(GroupApply, AStoreFailureMidwayLeavesNothingOfTheGroup) {
    Open();
    // The store refuses the second item.
    if (StoresOnServer()) {
        // On the server store the refusal is a PL/pgSQL trigger function; the else branch uses
        // SQLite's RAISE(ABORT) in a WHEN trigger.
        home.store().Exec(
            QStringLiteral("create function refuse() returns trigger as $$ begin if new.name = '임꺽정' "
                           "then raise exception 'refused'; end if; return new; end $$ language plpgsql"));
        home.store().Exec(
            QStringLiteral("create trigger refuse before insert on belnorin for each row execute function refuse()"));
    } else {
        home.store().Exec(QStringLiteral("create trigger refuse before insert on belnorin when new.name = '임꺽정' "
                                         "begin select raise(abort, 'refused'); end"));
    }
    // The window is never opened here; the group list is loaded and double-clicked directly.
    bench->SetWindows(&windows);
    bench->groups.LoadGroupList();
    ui.Answer(true);
    // The store error surfaces as std::runtime_error, and neither the first item nor a history row
    // remains afterwards, so the group's writes are undone together.
    EXPECT_THROW(bench->groups.GroupDoubleClicked(0), std::runtime_error);
    EXPECT_EQ(Rows().Count(), 0);
    EXPECT_EQ(HistoryRows().Count(), 0);
    // Once the store takes it, the group applies whole.
    home.store().Exec(StoresOnServer() ? QStringLiteral("drop trigger refuse on belnorin")
                                       : QStringLiteral("drop trigger refuse"));
    ui.Answer(true);
    // The loaded list still holds the group, so a second double-click with Yes applies both items.
    EXPECT_TRUE(bench->groups.GroupDoubleClicked(0));
    EXPECT_EQ(Rows().Count(), 2);
}

TEST_F(GroupApply, TheWindowOpensOnlyWithCompaniesAndGroupItems) {
    WorkbenchController& c = Open();
    home.store().Exec(QStringLiteral("delete from hingdetail"));
    // No group items: Open refuses with the items message.
    EXPECT_FALSE(bench->groups.Open());
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Group 세부항목을 먼저 등록해 주십시요")});
    c.Companies.Clear(); // a branch without companies
    ui.Clear();
    // With the companies cleared and still no items, the companies message is the one shown, so
    // companies are checked before items.
    EXPECT_FALSE(bench->groups.Open());
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("업체를 먼저 등록해 주십시요.")});
}

TEST_F(GroupApply, TheWithdrawalSideUsesItsOwnTables) {
    // The withdrawal profile reads houtghis/houtgdetail and writes belnorout and houthistory.
    Open(Profile::Withdrawal());
    bench->SetWindows(&windows);
    windows.onShow = [&] {
        bench->groups.LoadGroupList();
        // The list's computed columns show the side's name and the company's name.
        EXPECT_EQ(bench->groups.List.Shown(0, QStringLiteral("CalcTname")), QStringLiteral("대량출금"));
        EXPECT_EQ(bench->groups.List.Shown(0, QStringLiteral("CalcCname")), QStringLiteral("한빛상사"));
        ui.Answer(true);
        EXPECT_TRUE(bench->groups.GroupDoubleClicked(0));
    };
    ASSERT_TRUE(bench->groups.Open());
    EXPECT_EQ(ui.Messages().first().text, QStringLiteral("선택한 자료를 대량출금에 추가 하시겠습니까?"));
    const Result r = home.store().Select(QStringLiteral("select * from belnorout"));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"trade_dt"), QStringLiteral("20261212"));
    EXPECT_EQ(home.store().Select(QStringLiteral("select * from houthistory")).Number(0, u"req_amt"), 20000);
    // Rows() reads a table other than belnorout, so it stays empty here.
    EXPECT_EQ(Rows().Count(), 0);
}

// A batch made from a group alone is a batch like any other: not sent yet, so it goes out.
TEST_F(GroupApply, ABatchMadeOfAGroupAloneIsUnsentAndGoesOut) {
    // Each pass reopens the workbench with that profile, so the fixture's group applies to that
    // side's tables.
    for (const Profile* profile : {&Profile::Deposit(), &Profile::Withdrawal()}) {
        SCOPED_TRACE(profile->windowName.toStdString());
        WorkbenchController& c = Open(*profile);
        ASSERT_TRUE(ApplyFirstGroup());
        const Result r = home.store().Select(QStringLiteral("select send_recv from ") + profile->requestTable);
        ASSERT_GT(r.Count(), 0);
        // Every row taken from the group is stored as not yet sent.
        for (int i = 0; i < r.Count(); ++i)
            EXPECT_EQ(r.Text(i, u"send_recv"), QStringLiteral("0"));
        c.ShowAll();
        EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("CalcStatus")), QStringLiteral("미송신"));
        ui.Clear();
        ui.Answer(true); // 송신할 자료로 변환하시겠습니까?
        // Run asks one question (answered Yes above) and leaves the written file's path in
        // LastFile.
        ASSERT_TRUE(bench->transmission.Run()) << ui.Texts().join(u'\n').toStdString();
        QFile sent(bench->transmission.LastFile);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_EQ(sent.readAll().count("\r\n"), r.Count() + 2); // header, the group's requests, trailer
        ui.Clear();
    }
}

// The side's limit holds whichever way an amount came in: a group holding an item over it is
// refused whole, naming the item; a batch holding a request over it does not go out.
TEST_F(GroupApply, AmountsOverTheSidesLimitNeitherComeInNorGoOut) {
    // For one side: the detail table to change, the bank code at which that side's limit holds, an
    // amount over it and the start of the expected limit message.
    struct Side {
        const Profile* profile;
        const char* detail;
        const char* bank;
        double over;
        const char* limit;
    };
    for (const Side& side : {Side{&Profile::Deposit(), "hingdetail", "20", 150000000, "입금한도는 1억 입니다."},
                             Side{&Profile::Withdrawal(), "houtgdetail", "11", 15000000, "출금한도는 천만원 입니다."}}) {
        SCOPED_TRACE(side.detail);
        const QString detail = QString::fromLatin1(side.detail);
        const QString table = side.profile->requestTable;
        const Params over{QString::fromLatin1(side.bank), side.over};
        // Every item of the side's detail table is set to the bank and the over-limit amount.
        home.store().Exec(QStringLiteral("update %1 set bank_code = ?, amount = ?").arg(detail), over);
        Open(*side.profile);
        ui.Clear();
        EXPECT_FALSE(ApplyFirstGroup());
        ASSERT_FALSE(ui.Texts().isEmpty());
        // The message starts with the limit text and names the item by its amount in display form.
        EXPECT_TRUE(ui.Texts().last().startsWith(QString::fromUtf8(side.limit))) << ui.Texts().last().toStdString();
        EXPECT_TRUE(ui.Texts().last().contains(FormatAmount(side.over))) << ui.Texts().last().toStdString();
        // Nothing of the group reaches the request table.
        EXPECT_EQ(home.store().Select(QStringLiteral("select 1 from ") + table).Count(), 0);

        // Within the limit it comes in; raised over it afterwards, the batch stays home.
        home.store().Exec(QStringLiteral("update %1 set amount = 1000").arg(detail));
        ASSERT_TRUE(ApplyFirstGroup());
        // Only row 0001 is raised over the limit, so the transmission message names that row.
        home.store().Exec(QStringLiteral("update %1 set bank_code = ?, amount = ? where rcnt = '0001'").arg(table),
                          over);
        ui.Clear();
        ui.Answer(true);
        // Run refuses after Yes, and its last text names the row by its number.
        EXPECT_FALSE(bench->transmission.Run());
        EXPECT_EQ(ui.Texts().last(), QString::fromUtf8(side.limit) + QStringLiteral(" 순번(0001) 확인요망"));
        ui.Clear();
    }
}

// ------------------------------------------------------------------ withdrawal profile

struct LimitCase {
    // Used as the instance name by the name generator below.
    const char* name;
    bool withdrawal;
    // The amount is typed as text without grouping commas.
    QString bank, amount;
    // Whether SaveEntry is expected to succeed.
    bool saved;
};

class AmountLimits : public WorkbenchTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(AmountLimits, HoldOnTheirSideOfTheBoundary) {
    const LimitCase& p = GetParam();
    WorkbenchController& c = Open(p.withdrawal ? Profile::Withdrawal() : Profile::Deposit());
    // Picks the fixture account that belongs to the bank code; any bank other than 20 or 12 uses
    // the bank-11 account.
    const QString account = p.bank == u"20" ? kAccount20 : p.bank == u"12" ? kAccount12 : kAccount11;
    c.Entry = {p.bank, account, QStringLiteral("홍길동"), {}, {}, p.amount};
    // Yes is queued only where a save is expected; on refusal the limit message is the only text
    // shown.
    if (p.saved)
        ui.Answer(true);
    EXPECT_EQ(c.SaveEntry(QString()), p.saved);
    if (!p.saved) {
        EXPECT_EQ(ui.Texts(), QStringList{p.withdrawal ? QStringLiteral("출금한도는 천만원 입니다.")
                                                       : QStringLiteral("입금한도는 1억 입니다.")});
        // A refused entry keeps its fields; the amount is shown with commas, so they are removed
        // before comparing.
        EXPECT_EQ(QString(c.Entry.amount).remove(u','), p.amount); // the fields are kept (shown grouped)
    }
}

// Boundaries: withdrawals are limited to 10000000 at banks 11 and 12 and not at bank 20; deposits
// are limited to 100000000 at bank 20 and not at bank 11. At the limit it saves, one over it does
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountLimits,
    ::testing::Values(
        LimitCase{"withdrawal_at_limit_own_bank", true, QStringLiteral("11"), QStringLiteral("10000000"), true},
        LimitCase{"withdrawal_over_limit_own_bank", true, QStringLiteral("11"), QStringLiteral("10000001"), false},
        LimitCase{"withdrawal_over_limit_bank_12", true, QStringLiteral("12"), QStringLiteral("15000000"), false},
        LimitCase{"withdrawal_other_bank_no_limit", true, QStringLiteral("20"), QStringLiteral("15000000"), true},
        LimitCase{"deposit_own_bank_no_limit", false, QStringLiteral("11"), QStringLiteral("150000000"), true},
        LimitCase{"deposit_other_bank_at_limit", false, QStringLiteral("20"), QStringLiteral("100000000"), true},
        LimitCase{"deposit_other_bank_over_limit", false, QStringLiteral("20"), QStringLiteral("100000001"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkbenchTest, WithdrawalFundKindsRoundTripOnACorvan0Branch) {
    // The branch config sets Corvan구분 to 0, which is what this test's fund kinds run under.
    home.WriteConfig(QStringLiteral("[지점]\n지점명=가람지점\n이체암호=4821\nCorvan구분=0\n"));
    home.store().Exec(QStringLiteral("update trade set gikwan_code = '76543210' where trade_code = '92'"));
    WorkbenchController& c = Open(Profile::Withdrawal());
    // Thirty fund kinds, from 01 to 66.
    ASSERT_EQ(c.MoneyKinds.items.size(), 30);
    EXPECT_EQ(c.MoneyKinds.items.first(), QStringLiteral("01"));
    EXPECT_EQ(c.MoneyKinds.items.last(), QStringLiteral("66"));
    EXPECT_EQ(c.MoneyKindLabel, QStringLiteral("자금구분"));
    // Index 4 is the fifth entry, 05.
    c.MoneyKindChanged(4); // 05
    c.Entry = {QStringLiteral("20"), kAccount20, QStringLiteral("홍길동"), {}, {}, QStringLiteral("1000")};
    ui.Answer(true);
    ASSERT_TRUE(c.SaveEntry(QString()));
    EXPECT_EQ(home.store().Select(QStringLiteral("select money_gubun from belnorout")).Text(0, u"money_gubun"),
              QStringLiteral("05"));
    EXPECT_EQ(c.Requests.Shown(0, QStringLiteral("Calc_Mgubun")), QStringLiteral("05"));
    // Moves the selection away, so RowClicked has to bring back index 4 from the saved row's
    // money_gubun.
    c.MoneyKindChanged(0);
    c.RowClicked(0);
    EXPECT_EQ(c.MoneyKinds.index, 4);
}

TEST_F(WorkbenchTest, TheWithdrawalListOfACompanyWithoutRowsIsClosedAndResetEmptiesTheTotals) {
    WorkbenchController& d = Open();
    EXPECT_TRUE(d.Requests.IsOpen());
    WorkbenchController& w = Open(Profile::Withdrawal());
    // The deposit list opens for a company without rows; the withdrawal list does not.
    EXPECT_FALSE(w.Requests.IsOpen());
    Type(QStringLiteral("20"), kAccount20, QStringLiteral("홍길동"), QStringLiteral("1000"));
    EXPECT_EQ(w.Totals[0], QStringLiteral("1"));
    // ResetScreen empties every total, including the count set by the typed row.
    w.ResetScreen();
    for (const QString& t : w.Totals)
        EXPECT_TRUE(t.isEmpty());
}

} // namespace
