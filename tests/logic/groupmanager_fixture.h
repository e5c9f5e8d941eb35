#pragma once
// The small branch for the group manager tests: a second group, and two withdrawal transfer
// kinds with 7-character institution codes beside a deposit one.

#include "common/logic/importrun.h"
#include "core/store.h"
#include "groupmanager/logic/groupimport.h"
#include "groupmanager/logic/messages.h"
#include "support/branch_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace belnorfb::testing {

// Accounts that pass their bank's rule.
inline const QString kGroupAccount11 = QStringLiteral("30101234561");   // bank 11
inline const QString kGroupAccount11b = QStringLiteral("30200000011");  // bank 11
inline const QString kGroupAccount20 = QStringLiteral("1234567890123"); // bank 20

class GroupManagerTest : public BranchTest {
protected:
    void SetUp() override {
        BranchTest::SetUp();
        Add(home.store(), QStringLiteral("grpcode"), {{u"Grp_code", u"0002"}, {u"Grp_name", u"계약직"}});
        AddTransferKind(u"1", u"92", u"7654321", u"보험료");
        AddTransferKind(u"1", u"93", u"7654322", u"관리비");
        AddTransferKind(u"0", u"91", u"1234567", u"급여");
    }

    // A group manager, not shown yet.
    void Make() {
        manager = std::make_unique<GroupManager>(ui, &home.store(), home.paths());
        controller = &manager->controller;
    }

    // The group manager shown, its show-sequence messages cleared.
    GroupManagerController& Open() {
        Make();
        return ShowQuietly(*controller);
    }

    // Types an item into the entry row and saves it into the selected group, answering Yes.
    void Type(const QString& name, const QString& bank, const QString& account, const QString& amount,
              const QString& remark = QString()) {
        GroupManagerController& c = *controller;
        c.Entry = {name, bank, account, amount, QString(), QString(), remark};
        ui.Answer(true);
        ASSERT_TRUE(c.SaveGroupItem()) << ui.Texts().join(u'\n').toStdString();
    }

    // An item written straight into the store, as an import or another window leaves it.
    void Put(const QString& group, const QString& name, const QString& bank, const QString& account, double amount,
             const QString& trade = QStringLiteral("92"), const QString& gikwan = QStringLiteral("7654321")) {
        home.store().Append(QStringLiteral("houtgdetail"), {{QStringLiteral("Grp_code"), group},
                                                            {QStringLiteral("Company_code"), QStringLiteral("001")},
                                                            {QStringLiteral("Bank_code"), bank},
                                                            {QStringLiteral("Account_no"), account},
                                                            {QStringLiteral("Amount"), amount},
                                                            {QStringLiteral("Name"), name},
                                                            {QStringLiteral("Trade_code"), trade},
                                                            {QStringLiteral("Gikwan_code"), gikwan}});
    }

    Result Items(const QString& order = QStringLiteral("grp_code, name, amount")) {
        return home.store().Select(QStringLiteral("select * from houtgdetail order by ") + order);
    }
    Result HistoryRows() {
        return home.store().Select(QStringLiteral("select * from houtghis order by trade_gubun, grp_code"));
    }

    std::unique_ptr<GroupManager> manager;
    GroupManagerController* controller = nullptr; // manager->controller
};

} // namespace belnorfb::testing
