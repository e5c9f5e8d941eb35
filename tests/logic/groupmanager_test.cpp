// The group manager without its window: start-up lists, saving, changing and deleting group
// items, and the group history rows kept in step with them.
#include "logic/groupmanager_fixture.h"
#include "workbench/logic/controller.h"

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

TEST_F(GroupManagerTest, StartUpSelectsTheFirstOfEachListAndTheDefaultBank) {
    GroupManagerController& c = Open();
    EXPECT_EQ(c.TradeKinds.items,
              (QStringList{QStringLiteral("보험료 (7654321)"), QStringLiteral("관리비 (7654322)")}));
    EXPECT_EQ(c.SelectedGikwanCode, QStringLiteral("7654321"));
    EXPECT_EQ(c.SelectedCompanyCode(), QStringLiteral("001"));
    EXPECT_EQ(c.SelectedGroupCode(), QStringLiteral("0001"));
    EXPECT_EQ(c.Banks.items.value(c.Banks.index), QStringLiteral("Corvan회원"));
    EXPECT_EQ(c.Entry.bankCode, QStringLiteral("12"));
    EXPECT_EQ(c.MoneyKindLabel, QStringLiteral("급여구분"));
    EXPECT_TRUE(c.Items.IsOpen());
    EXPECT_TRUE(c.History.IsOpen());
}

TEST_F(GroupManagerTest, AFundKindBranchStoresTheChosenFundKindText) {
    home.WriteConfig(QStringLiteral("[지점]\n지점명=가람지점\nCorvan구분=0\n"));
    Make();
    controller->ShowSequence();
    // Seven-character institution codes are noted on an eight-digit branch, and refused later.
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Plain, msg::kGikwanShorterThan8 + QStringLiteral("보험료 (7654321)")},
                            {MessageKind::Plain, msg::kGikwanShorterThan8 + QStringLiteral("관리비 (7654322)")}}));
    ui.Clear();
    GroupManagerController& c = *controller;
    EXPECT_EQ(c.MoneyKindLabel, QStringLiteral("자금구분"));
    ASSERT_EQ(c.MoneyKinds.items.size(), 30);
    EXPECT_EQ(c.MoneyKinds.items.last(), QStringLiteral("66"));
    c.OnSaveClicked();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Plain, msg::kGikwanMustBe8}}));
    ui.Clear();
    c.MoneyKindChanged(29);
    Type(QStringLiteral("홍길동"), QStringLiteral("11"), kGroupAccount11, QStringLiteral("1000"));
    EXPECT_EQ(Items().Text(0, u"money_gubun"), QStringLiteral("66"));
}

struct GroupSaveRefusal {
    const char* name;
    GroupEntry entry;
    Shown shown;
};

class GroupSaveRefusals : public GroupManagerTest, public ::testing::WithParamInterface<GroupSaveRefusal> {};

TEST_P(GroupSaveRefusals, RefuseWithTheirMessageAndStoreNothing) {
    GroupManagerController& c = Open();
    c.Entry = GetParam().entry;
    EXPECT_FALSE(c.SaveGroupItem());
    EXPECT_EQ(ui.Messages(), QList<Shown>{GetParam().shown});
    EXPECT_EQ(Items().Count(), 0);
}

GroupEntry Entry(const char16_t* name, const char16_t* bank, const char16_t* account, const char16_t* amount) {
    return {QString::fromUtf16(name),
            QString::fromUtf16(bank),
            QString::fromUtf16(account),
            QString::fromUtf16(amount),
            {},
            {},
            {}};
}

INSTANTIATE_TEST_SUITE_P(
    GroupItem, GroupSaveRefusals,
    ::testing::Values(
        GroupSaveRefusal{"NoBankCode",
                         Entry(u"홍길동", u"", u"30101234561", u"1000"),
                         {MessageKind::Warning, QStringLiteral("은행코드를 먼저 선택해 주십시요.")}},
        GroupSaveRefusal{"NoName",
                         Entry(u"", u"11", u"30101234561", u"1000"),
                         {MessageKind::Warning, QStringLiteral("자료를 먼저 등록해 주십시요.")}},
        GroupSaveRefusal{"NoAmount",
                         Entry(u"홍길동", u"11", u"30101234561", u""),
                         {MessageKind::Warning, QStringLiteral("자료를 먼저 등록해 주십시요.")}},
        GroupSaveRefusal{"AmountNotANumber",
                         Entry(u"홍길동", u"11", u"30101234561", u"12a"),
                         {MessageKind::Warning, QStringLiteral("금액은 숫자형식으로 입력하셔야 합니다.")}},
        GroupSaveRefusal{"NegativeAmount",
                         Entry(u"홍길동", u"11", u"30101234561", u"-5,000"),
                         {MessageKind::Warning, QStringLiteral("금액은 숫자형식으로 입력하셔야 합니다.")}},
        GroupSaveRefusal{"OverTheLimitAtOwnBank",
                         Entry(u"홍길동", u"11", u"30101234561", u"10,000,001"),
                         {MessageKind::Warning, QStringLiteral("출금한도는 1000만원 입니다.")}},
        GroupSaveRefusal{"OneDigitBankCode",
                         Entry(u"홍길동", u"1", u"30101234561", u"1000"),
                         {MessageKind::Warning, QStringLiteral("은행코드 오류입니다.")}},
        GroupSaveRefusal{"BankCodeNotDigits",
                         Entry(u"홍길동", u"1a", u"30101234561", u"1000"),
                         {MessageKind::Warning, QStringLiteral("은행코드는 숫자만 입력 가능합니다.")}},
        GroupSaveRefusal{"AccountFailsItsBank",
                         Entry(u"홍길동", u"11", u"30101234562", u"1000"),
                         {MessageKind::Plain, QStringLiteral("계좌번호 오류입니다. 확인요망")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupManagerTest, TheLimitHoldsAtOwnBanksOnly) {
    GroupManagerController& c = Open();
    Type(QStringLiteral("홍길동"), QStringLiteral("11"), kGroupAccount11, QStringLiteral("10,000,000"));
    Type(QStringLiteral("임꺽정"), QStringLiteral("20"), kGroupAccount20, QStringLiteral("20000000"));
    EXPECT_EQ(Items().Count(), 2);
    // Answering No to the save question stores nothing.
    ui.Clear();
    c.Entry = {QStringLiteral("이영희"), QStringLiteral("11"), kGroupAccount11b, QStringLiteral("500"), {}, {}, {}};
    ui.Answer(false);
    EXPECT_FALSE(c.SaveGroupItem());
    EXPECT_EQ(Items().Count(), 2);
}

TEST_F(GroupManagerTest, SavingTheFirstItemStoresItListsTheGroupAndCreatesItsHistoryRow) {
    GroupManagerController& c = Open();
    c.Entry = {QStringLiteral("O'Neil"),    QStringLiteral("11"),   QStringLiteral("301-0123-4561"),
               QStringLiteral("1,500,000"), QStringLiteral("보험"), QStringLiteral("1234567890123"),
               QStringLiteral("3월분")};
    c.MoneyKindChanged(1);
    ui.Answer(true);
    ASSERT_TRUE(c.SaveGroupItem());
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, QStringLiteral("저장하시겠습니까?")},
                                           {MessageKind::Information, QStringLiteral("저장 되었습니다.")}}));
    const Result r = Items();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"grp_code"), QStringLiteral("0001"));
    EXPECT_EQ(r.Text(0, u"company_code"), QStringLiteral("001"));
    EXPECT_EQ(r.Text(0, u"account_no"), QStringLiteral("30101234561"));
    EXPECT_EQ(r.Number(0, u"amount"), 1500000);
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("O'Neil"));
    EXPECT_EQ(r.Text(0, u"payment_no"), QStringLiteral("보험"));
    EXPECT_EQ(r.Text(0, u"napbu_no"), QStringLiteral("1234567890123"));
    EXPECT_EQ(r.Text(0, u"bigo"), QStringLiteral("3월분"));
    EXPECT_EQ(r.Text(0, u"money_gubun"), QStringLiteral("01"));
    EXPECT_EQ(r.Text(0, u"trade_code"), QStringLiteral("92"));
    EXPECT_EQ(r.Text(0, u"gikwan_code"), QStringLiteral("7654321"));

    // The group's items are listed with their computed columns; the entry row is cleared.
    ASSERT_EQ(c.Items.Count(), 1);
    EXPECT_EQ(c.Items.Shown(0, QStringLiteral("CalcGname")), QStringLiteral("정규직"));
    EXPECT_EQ(c.Items.Shown(0, QStringLiteral("CalcCname")), QStringLiteral("한빛상사"));
    EXPECT_EQ(c.Items.Shown(0, QStringLiteral("CalcBname")), QStringLiteral("농협"));
    EXPECT_EQ(c.Items.Shown(0, QStringLiteral("CalcAmt")), QStringLiteral("1,500,000"));
    EXPECT_TRUE(c.Entry.name.isEmpty());
    EXPECT_EQ(c.Entry.bankCode, QStringLiteral("12"));

    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Text(0, u"grp_code"), QStringLiteral("0001"));
    EXPECT_EQ(h.Text(0, u"trade_gubun"), QStringLiteral("92"));
    EXPECT_EQ(h.Text(0, u"gikwan_code"), QStringLiteral("7654321"));
    EXPECT_EQ(h.Number(0, u"req_cnt"), 1);
    EXPECT_EQ(h.Number(0, u"req_amt"), 1500000);
    ASSERT_EQ(c.History.Count(), 1);
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcGname")), QStringLiteral("정규직"));
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcTname")), QStringLiteral("보험료"));
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcCnt")), QStringLiteral("1"));
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcAmt")), QStringLiteral("1,500,000"));
}

// Of two holders with the same name in one group, the change reaches only the one whose
// account was typed.
TEST_F(GroupManagerTest, AChangeRewritesOnlyTheItemWithTheTypedNameAndAccount) {
    GroupManagerController& c = Open();
    Type(QStringLiteral("김철수"), QStringLiteral("11"), kGroupAccount11, QStringLiteral("1000"));
    Type(QStringLiteral("김철수"), QStringLiteral("11"), kGroupAccount11b, QStringLiteral("2000"));
    ui.Clear();
    c.Entry = {QStringLiteral("김철수"), QStringLiteral("11"), kGroupAccount11, QStringLiteral("3,000"), {}, {},
               QStringLiteral("변경")};
    ui.Answer(true);
    ui.Answer(true);
    ASSERT_TRUE(c.SaveGroupItem());
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("저장하시겠습니까?")},
                            {MessageKind::Question, QStringLiteral("이미 등록된 자료 입니다. 변경하시겠습니까?")},
                            {MessageKind::Information, QStringLiteral("변경되었습니다.")}}));
    const Result r = Items(QStringLiteral("account_no"));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Number(0, u"amount"), 3000);
    EXPECT_EQ(r.Text(0, u"bigo"), QStringLiteral("변경"));
    EXPECT_EQ(r.Text(1, u"account_no"), kGroupAccount11b);
    EXPECT_EQ(r.Number(1, u"amount"), 2000);
    EXPECT_EQ(r.Text(1, u"bigo"), QString());
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 2);
    EXPECT_EQ(HistoryRows().Number(0, u"req_amt"), 5000);

    // Answering No to the change leaves the item as it was.
    ui.Clear();
    c.Entry = {QStringLiteral("김철수"), QStringLiteral("11"), kGroupAccount11, QStringLiteral("9000"), {}, {}, {}};
    ui.Answer(true);
    ui.Answer(false);
    c.SaveGroupItem();
    EXPECT_EQ(Items(QStringLiteral("account_no")).Number(0, u"amount"), 3000);
}

TEST_F(GroupManagerTest, AnAccountTypedWithHyphensIsNotFoundAgainAndIsAppended) {
    Open();
    Type(QStringLiteral("홍길동"), QStringLiteral("11"), QStringLiteral("301-0123-4561"), QStringLiteral("1000"));
    Type(QStringLiteral("홍길동"), QStringLiteral("11"), QStringLiteral("301-0123-4561"), QStringLiteral("1000"));
    EXPECT_EQ(Items().Count(), 2);
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 2);
}

TEST_F(GroupManagerTest, AClickedItemFillsTheEntryRowAndSelectsItsGroup) {
    Put(QStringLiteral("0002"), QStringLiteral("홍길동"), QStringLiteral("11"), kGroupAccount11, 1234567);
    GroupManagerController& c = Open();
    ASSERT_EQ(c.Items.Count(), 1); // the company's items of the transfer kind
    c.ItemClicked(0);
    EXPECT_EQ(c.Entry.name, QStringLiteral("홍길동"));
    EXPECT_EQ(c.Entry.bankCode, QStringLiteral("11"));
    EXPECT_EQ(c.Entry.amount, QStringLiteral("1,234,567"));
    EXPECT_EQ(c.Banks.items.value(c.Banks.index), QStringLiteral("농협"));
    EXPECT_EQ(c.SelectedGroupCode(), QStringLiteral("0002"));
    EXPECT_FALSE(c.GroupRowSelected);
}

// Two items of one holder and account that differ in amount: deleting one keeps the other.
TEST_F(GroupManagerTest, DeletingSelectedItemsRemovesOnlyItemsEqualToThem) {
    Put(QStringLiteral("0001"), QStringLiteral("김철수"), QStringLiteral("11"), kGroupAccount11, 1000);
    Put(QStringLiteral("0001"), QStringLiteral("김철수"), QStringLiteral("11"), kGroupAccount11, 2000);
    Put(QStringLiteral("0001"), QStringLiteral("이영희"), QStringLiteral("20"), kGroupAccount20, 500);
    GroupManagerController& c = Open();
    c.GroupChanged(0); // the group's items, by bank and name
    ASSERT_EQ(c.Items.Count(), 3);
    const int row = c.Items.result().Number(0, u"amount") == 2000 ? 0 : 1;

    c.DeleteGroupData();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information, QStringLiteral("삭제할 자료를 먼저 선택해 "
                                                                                     "주십시요.")}}));
    ui.Clear();
    c.SelectedItems = {row};
    ui.Answer(true);
    c.DeleteGroupData();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, QStringLiteral("선택된 자료를 삭제 하시겠습니까?")},
                                           {MessageKind::Information, QStringLiteral("삭제 되었습니다.")}}));
    const Result r = Items();
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Number(0, u"amount"), 1000);
    EXPECT_EQ(r.Text(1, u"name"), QStringLiteral("이영희"));
    // The recount follows the items.
    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Number(0, u"req_cnt"), 2);
    EXPECT_EQ(h.Number(0, u"req_amt"), 1500);
    EXPECT_EQ(c.Items.Count(), 2);
}

TEST_F(GroupManagerTest, DeletingTheLastItemRemovesTheGroupsHistoryRow) {
    GroupManagerController& c = Open();
    Type(QStringLiteral("홍길동"), QStringLiteral("11"), kGroupAccount11, QStringLiteral("1000"));
    Type(QStringLiteral("임꺽정"), QStringLiteral("20"), kGroupAccount20, QStringLiteral("4000"));
    EXPECT_EQ(HistoryRows().Number(0, u"req_amt"), 5000); // rewritten by the second save
    ui.Clear();
    c.SelectedItems = {0, 1};
    ui.Answer(true);
    c.DeleteGroupData();
    EXPECT_EQ(Items().Count(), 0);
    EXPECT_EQ(HistoryRows().Count(), 0);
    EXPECT_EQ(c.History.Count(), 0);
    // With the list empty there is nothing to delete.
    ui.Clear();
    c.DeleteGroupData();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information, QStringLiteral("삭제할 자료가 없습니다.")}}));
}

TEST_F(GroupManagerTest, ARecountOfAGroupWithoutItemsOrRowCreatesAnEmptyRow) {
    GroupManagerController& c = Open();
    c.RecountGroupHistory();
    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Number(0, u"req_cnt"), 0);
    EXPECT_EQ(h.Number(0, u"req_amt"), 0);
}

TEST_F(GroupManagerTest, TheHistoryListFollowsTheTransferKind) {
    Put(QStringLiteral("0001"), QStringLiteral("홍길동"), QStringLiteral("11"), kGroupAccount11, 1000);
    Put(QStringLiteral("0002"), QStringLiteral("임꺽정"), QStringLiteral("11"), kGroupAccount11, 2000,
        QStringLiteral("93"), QStringLiteral("7654322"));
    GroupManagerController& c = Open();
    c.RecountGroupHistory();
    c.TradeKindChanged(1);
    c.GroupChanged(1);
    c.RecountGroupHistory();
    ASSERT_EQ(HistoryRows().Count(), 2);
    ASSERT_EQ(c.History.Count(), 1);
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcTname")), QStringLiteral("관리비"));
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("Gikwan_code")), QStringLiteral("7654322"));
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcAmt")), QStringLiteral("2,000"));
    c.TradeKindChanged(0);
    ASSERT_EQ(c.History.Count(), 1);
    EXPECT_EQ(c.History.Shown(0, QStringLiteral("CalcAmt")), QStringLiteral("1,000"));
}

TEST_F(GroupManagerTest, AClickedGroupRowListsItsItemsAndTheNextDeleteRemovesTheWholeGroup) {
    Put(QStringLiteral("0002"), QStringLiteral("홍길동"), QStringLiteral("20"), kGroupAccount20, 1000);
    Put(QStringLiteral("0002"), QStringLiteral("김철수"), QStringLiteral("20"), kGroupAccount20, 3000);
    Put(QStringLiteral("0002"), QStringLiteral("이영희"), QStringLiteral("11"), kGroupAccount11, 2000);
    Put(QStringLiteral("0001"), QStringLiteral("임꺽정"), QStringLiteral("11"), kGroupAccount11, 500);
    GroupManagerController& c = Open();
    c.GroupChanged(1);
    c.RecountGroupHistory();
    c.GroupChanged(0);
    c.RecountGroupHistory();
    ASSERT_EQ(c.History.Count(), 2);
    const int row = c.History.Shown(0, QStringLiteral("CalcGname")) == QStringLiteral("계약직") ? 0 : 1;

    c.HistoryClicked(row);
    EXPECT_TRUE(c.GroupRowSelected);
    EXPECT_EQ(c.SelectedGroupCode(), QStringLiteral("0002"));
    ASSERT_EQ(c.Items.Count(), 3);
    EXPECT_EQ(c.Items.result().Text(0, u"name"), QStringLiteral("이영희")); // bank 11 first
    EXPECT_EQ(c.Items.result().Text(1, u"name"), QStringLiteral("김철수"));

    ui.Answer(true);
    c.DeleteGroupData();
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("선택된 그룹자료(계약직)를 삭제 하시겠습니까?")},
                            {MessageKind::Information, QStringLiteral("그룹전체자료가 삭제 되었습니다.")}}));
    const Result r = Items();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"grp_code"), QStringLiteral("0001"));
    ASSERT_EQ(HistoryRows().Count(), 1);
    EXPECT_EQ(HistoryRows().Text(0, u"grp_code"), QStringLiteral("0001"));
    EXPECT_FALSE(c.GroupRowSelected);
    EXPECT_EQ(c.Items.Count(), 0);
}

TEST_F(GroupManagerTest, AGroupDeleteWithoutHistoryRowsSaysSo) {
    GroupManagerController& c = Open();
    c.HistoryClicked(0);
    c.DeleteGroupData();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information, QStringLiteral("삭제할 그룹자료가 없습니다.")}}));
}

TEST_F(GroupManagerTest, TheBankCodeIsCheckedWhenLeft) {
    GroupManagerController& c = Open();
    struct Case {
        QString code;
        bool stays;
        QList<Shown> shown;
    };
    const Case cases[] = {
        {QStringLiteral("11"), true, {}},
        {QStringLiteral("1"), true, {{MessageKind::Warning, QStringLiteral("은행코드는 2자리 입니다.")}}},
        {QStringLiteral("1x"), false, {{MessageKind::Warning, QStringLiteral("은행코드는 숫자만 입력 가능합니다.")}}},
        {QStringLiteral("55"), false, {{MessageKind::Warning, QStringLiteral("은행코드 오류입니다.")}}},
    };
    for (const Case& k : cases) {
        ui.Clear();
        c.Entry.bankCode = k.code;
        EXPECT_EQ(c.BankCodeLeft(), k.stays) << k.code.toStdString();
        EXPECT_EQ(ui.Messages(), k.shown) << k.code.toStdString();
    }
    c.Entry.bankCode = QStringLiteral("20");
    c.BankCodeLeft();
    EXPECT_EQ(c.Banks.items.value(c.Banks.index), QStringLiteral("우리"));
}

TEST_F(GroupManagerTest, TheAddButtonEmptiesBothListsAndTheEntryRow) {
    Put(QStringLiteral("0001"), QStringLiteral("홍길동"), QStringLiteral("11"), kGroupAccount11, 1000);
    GroupManagerController& c = Open();
    c.RecountGroupHistory();
    c.GroupChanged(1);
    c.Entry.name = QStringLiteral("임꺽정");
    c.OnAddClicked();
    EXPECT_FALSE(c.Items.IsOpen());
    EXPECT_FALSE(c.History.IsOpen());
    EXPECT_EQ(c.SelectedGroupCode(), QStringLiteral("0001"));
    EXPECT_TRUE(c.Entry.name.isEmpty());
    EXPECT_EQ(c.Entry.bankCode, QStringLiteral("12"));
}

} // namespace
