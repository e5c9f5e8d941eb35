/*
 * Checks the start-up sequence of the workbench and group manager controllers. ShowSequence warns
 * about missing branch settings, loads the company, bank and transfer-kind lists, and derives the
 * parent account, passbook text limit and default bank from the branch kind in config.ini. The
 * fixture seeds a store with two customers, four banks and three trade rows: two for deposits and
 * one for withdrawals. Each test writes its config before it builds the controller. It then calls
 * ShowSequence once and reads the controller's fields and the messages the scripted UI recorded.
 */
#include "core/clock.h"
#include "core/store.h"
#include "groupmanager/logic/groupcontroller.h"
#include "groupmanager/logic/messages.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"
#include "workbench/logic/controller.h"
#include "workbench/logic/messages.h"

#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::Shown;
using belnorfb::testing::TempHome;

namespace {

// Adds one trade row. Inout_gubun "0" rows are offered under the deposit profile and "1" rows
// under withdrawal. MoAccount is the parent account that a kind "1" branch takes from the selected
// kind.
void AddTrade(Store& s, const QString& inout, const QString& code, const QString& gikwan, const QString& name,
              const QString& parent) {
    s.Append(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), inout},
                                       {QStringLiteral("Trade_code"), code},
                                       {QStringLiteral("Gikwan_code"), gikwan},
                                       {QStringLiteral("Trade_name"), name},
                                       {QStringLiteral("MoAccount"), parent}});
}

void AddBank(Store& s, const QString& code, const QString& name) {
    s.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), code}, {QStringLiteral("Bank_name"), name}});
}

class ShowSequence : public ::testing::Test {
protected:
    // Customers and banks go in out of code order, so the tests see the controller's own sorting.
    // Bank "11" has the name of "12" with spaces on either side. Trade 93 has an eight-digit
    // institution code, while 91 and 92 have seven.
    void SetUp() override {
        Store& s = home.CreateStore();
        s.Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("002")},
                                              {QStringLiteral("Company_name"), QStringLiteral("두리식품")}});
        s.Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                              {QStringLiteral("Company_name"), QStringLiteral("한빛상사")}});
        AddBank(s, QStringLiteral("20"), QStringLiteral("우리"));
        AddBank(s, QStringLiteral("11"), QStringLiteral(" Corvan회원 "));
        AddBank(s, QStringLiteral("12"), QStringLiteral("Corvan회원"));
        AddBank(s, QStringLiteral("03"), QStringLiteral("기업"));
        AddTrade(s, QStringLiteral("0"), QStringLiteral("91"), QStringLiteral("1234567"), QStringLiteral("급여이체"),
                 QStringLiteral("3010012345678"));
        AddTrade(s, QStringLiteral("0"), QStringLiteral("93"), QStringLiteral("12345678"), QStringLiteral("상여이체"),
                 QStringLiteral("3010099999999"));
        AddTrade(s, QStringLiteral("1"), QStringLiteral("92"), QStringLiteral("7654321"), QStringLiteral("보험료"),
                 QStringLiteral("3010055555555"));
    }
    TempHome home;
    FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 0))};
};

// With no config.ini, the three settings warnings come first and in this fixed order, ahead of the
// list notes.
TEST_F(ShowSequence, MissingSettingsWarnInOrderAndTheListsStillLoad) {
    ScriptedUi ui;
    WorkbenchController c(Profile::Deposit(), ui, clock, &home.store(), home.paths());
    c.ShowSequence();
    ASSERT_GE(ui.Messages().size(), 3);
    EXPECT_EQ(ui.Messages()[0], (Shown{MessageKind::Warning, msg::kNoBranchName}));
    EXPECT_EQ(ui.Messages()[1], (Shown{MessageKind::Warning, msg::kNoCorvanGubun}));
    EXPECT_EQ(ui.Messages()[2], (Shown{MessageKind::Warning, msg::kNoTransferPassword}));
    // Every later decision falls on the "otherwise" side: codes longer than 7 are noted.
    EXPECT_EQ(ui.Messages().mid(3),
              (QList<Shown>{{MessageKind::Plain, msg::kGikwanLongerThan7 + QStringLiteral("상여이체 (12345678)")}}));
    // Companies come back by code, 001 before 002, even though 002 was added first.
    EXPECT_EQ(c.Companies.items, (QStringList{QStringLiteral("한빛상사"), QStringLiteral("두리식품")}));
    // Without a branch kind, the parent account is fifteen zeros and the passbook limit is 12, the
    // same limit kind "1" gets.
    EXPECT_EQ(c.ParentAccount, QStringLiteral("000000000000000"));
    EXPECT_EQ(c.PassbookTextLimit, 12);
}

struct KindCase {
    const char* name;
    QString corvan;
    QList<Shown> notes; // messages while the transfer kinds load
    QString parentAccount;
    int passbookLimit;
};

class ShowSequenceByBranchKind : public ShowSequence, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ShowSequenceByBranchKind, BranchKindDecidesNotesParentAccountAndPassbookLimit) {
    const KindCase& k = GetParam();
    // Branch name and transfer password are set, so the only messages left are the notes raised
    // while the transfer kinds load.
    home.WriteConfig(QStringLiteral("[지점]\n지점명=중앙\n이체암호=1\nCorvan구분=") + k.corvan + u'\n');
    ScriptedUi ui;
    WorkbenchController c(Profile::Deposit(), ui, clock, &home.store(), home.paths());
    c.ShowSequence();
    EXPECT_EQ(ui.Messages(), k.notes);
    // Kinds by trade code descending.
    EXPECT_EQ(c.TradeKinds.items,
              (QStringList{QStringLiteral("상여이체 (12345678)"), QStringLiteral("급여이체 (1234567)")}));
    // The first kind in that order, trade 93, is selected, so its code 12345678 becomes the
    // selected institution code.
    EXPECT_EQ(c.SelectedTradeCode, QStringLiteral("93"));
    EXPECT_EQ(c.SelectedGikwanCode, QStringLiteral("12345678"));
    // Kind "1" takes the parent account from the selected kind's MoAccount; kind "0" keeps fifteen
    // zeros.
    EXPECT_EQ(c.ParentAccount, k.parentAccount);
    EXPECT_EQ(c.PassbookTextLimit, k.passbookLimit);
    // The branch's own bank code follows its kind: "11" for "0" and "12" for any other value.
    EXPECT_EQ(c.Settings.BranchBankCode, k.corvan == QStringLiteral("0") ? QStringLiteral("11") : QStringLiteral("12"));
}

// The kind "0" branch notes the kind whose code is seven long, and the kind "1" branch notes the
// one that is eight long. Each note names the kind and code as the list shows them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShowSequenceByBranchKind,
    ::testing::Values(KindCase{"eight_digit_branch",
                               QStringLiteral("0"),
                               {{MessageKind::Plain, msg::kGikwanShorterThan8 + QStringLiteral("급여이체 (1234567)")}},
                               QStringLiteral("000000000000000"),
                               10},
                      KindCase{"seven_digit_branch",
                               QStringLiteral("1"),
                               {{MessageKind::Plain, msg::kGikwanLongerThan7 + QStringLiteral("상여이체 (12345678)")}},
                               QStringLiteral("3010099999999"),
                               12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowSequence, TheLastBankNamedCorvanMemberIsTheDefault) {
    home.WriteConfig(QStringLiteral("[지점]\n지점명=중앙\n이체암호=1\nCorvan구분=1\n"));
    ScriptedUi ui;
    WorkbenchController c(Profile::Deposit(), ui, clock, &home.store(), home.paths());
    c.ShowSequence();
    // Banks by name: " Corvan회원 ", "Corvan회원", "기업", "우리"; the trimmed name matches both.
    ASSERT_EQ(c.BankCodes,
              (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("03"), QStringLiteral("20")}));
    // Of the two banks whose trimmed name matches, the later one wins: "12" at index 1. The bank
    // list's selection is set to that same index.
    EXPECT_EQ(c.DefaultBankIndex, 1);
    EXPECT_EQ(c.Banks.index, 1);
}

// All three code tables are emptied and every setting is present. The only warnings are therefore
// one per empty list, in the order companies, banks, trade kinds.
TEST_F(ShowSequence, EmptyCodeTablesWarnAndLeaveTheListsEmpty) {
    home.store().Exec(QStringLiteral("delete from customer"));
    home.store().Exec(QStringLiteral("delete from bankcode"));
    home.store().Exec(QStringLiteral("delete from trade"));
    home.WriteConfig(QStringLiteral("[지점]\n지점명=중앙\n이체암호=1\nCorvan구분=1\n"));
    ScriptedUi ui;
    WorkbenchController c(Profile::Deposit(), ui, clock, &home.store(), home.paths());
    c.ShowSequence();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kNoCompanies},
                                           {MessageKind::Warning, msg::kNoBanks},
                                           {MessageKind::Warning, msg::kNoTradeKinds}}));
    EXPECT_TRUE(c.Companies.IsEmpty());
    EXPECT_TRUE(c.Banks.IsEmpty());
    EXPECT_TRUE(c.TradeKinds.IsEmpty());
}

TEST_F(ShowSequence, WithdrawalOffersItsOwnKindsAndFundKindsOnEightDigitBranches) {
    home.WriteConfig(QStringLiteral("[지점]\n지점명=중앙\n이체암호=1\nCorvan구분=0\n"));
    ScriptedUi ui;
    WorkbenchController c(Profile::Withdrawal(), ui, clock, &home.store(), home.paths());
    c.ShowSequence();
    // The withdrawal profile lists only the trade row with Inout_gubun "1".
    EXPECT_EQ(c.TradeKinds.items, (QStringList{QStringLiteral("보험료 (7654321)")}));
    EXPECT_EQ(c.MoneyKindLabel, QStringLiteral("자금구분"));
    // On a kind "0" branch the money kinds are a list of 30 codes, from "01" to "66".
    ASSERT_EQ(c.MoneyKinds.items.size(), 30);
    EXPECT_EQ(c.MoneyKinds.items.first(), QStringLiteral("01"));
    EXPECT_EQ(c.MoneyKinds.items.last(), QStringLiteral("66"));
}

TEST_F(ShowSequence, GuardedActionsNeedTheInstitutionCodeLengthOfTheBranchKind) {
    home.WriteConfig(QStringLiteral("[지점]\n지점명=중앙\n이체암호=1\nCorvan구분=1\n"));
    ScriptedUi ui;
    WorkbenchController c(Profile::Deposit(), ui, clock, &home.store(), home.paths());
    c.ShowSequence();
    // Clearing drops the start-up notes, so only the messages of the calls below are checked.
    ui.Clear();
    c.TradeKindChanged(0); // 12345678: eight characters on a seven-digit branch
    // On a kind "1" branch the length check fails for the eight-character code and shows
    // kGikwanMustBe7.
    EXPECT_FALSE(c.CheckGikwanCodeLength());
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Plain, msg::kGikwanMustBe7}}));
    // Index 1 is trade 91, which has a seven-digit code. The check passes and the parent account
    // switches to that kind's MoAccount.
    c.TradeKindChanged(1);
    EXPECT_TRUE(c.CheckGikwanCodeLength());
    EXPECT_EQ(c.ParentAccount, QStringLiteral("3010012345678"));
}

TEST_F(ShowSequence, GroupManagerReadsWithdrawalKindsAndGroupsWithoutSettingsWarnings) {
    ScriptedUi ui; // no config.ini: the group manager does not warn about settings
    GroupManagerController c(ui, &home.store(), home.paths());
    c.ShowSequence();
    // The group manager's only message is the warning that no groups exist. It lists the
    // withdrawal kind and selects its code, 7654321.
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::kNoGroups}}));
    EXPECT_EQ(c.TradeKinds.items, (QStringList{QStringLiteral("보험료 (7654321)")}));
    EXPECT_EQ(c.SelectedGikwanCode, QStringLiteral("7654321"));
}

} // namespace
