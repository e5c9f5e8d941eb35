#pragma once
// A small branch for the group manager tests: two companies, three banks, two groups and two
// withdrawal transfer kinds with 7-character institution codes, on a "1" branch.

#include "common/logic/importrun.h"
#include "core/store.h"
#include "groupmanager/logic/groupimport.h"
#include "groupmanager/logic/messages.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <memory>

namespace belnorfb::testing {

// Accounts that pass their bank's rule.
inline const QString kGroupAccount11 = QStringLiteral("30101234561");   // bank 11
inline const QString kGroupAccount11b = QStringLiteral("30200000011");  // bank 11
inline const QString kGroupAccount20 = QStringLiteral("1234567890123"); // bank 20

class GroupManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.WriteConfig(QStringLiteral("[지점]\n지점명=가람지점\n이체암호=4821\nCorvan구분=1\n"));
        Store& s = home.CreateStore();
        Add(s, u"customer", {{u"Company_code", u"001"}, {u"Company_name", u"한빛상사"}});
        Add(s, u"customer", {{u"Company_code", u"002"}, {u"Company_name", u"두리식품"}});
        Add(s, u"bankcode", {{u"Bank_code", u"11"}, {u"Bank_name", u"농협"}});
        Add(s, u"bankcode", {{u"Bank_code", u"12"}, {u"Bank_name", u"Corvan회원"}});
        Add(s, u"bankcode", {{u"Bank_code", u"20"}, {u"Bank_name", u"우리"}});
        Add(s, u"grpcode", {{u"Grp_code", u"0001"}, {u"Grp_name", u"정규직"}});
        Add(s, u"grpcode", {{u"Grp_code", u"0002"}, {u"Grp_name", u"계약직"}});
        Add(s, u"trade",
            {{u"Inout_gubun", u"1"}, {u"Trade_code", u"92"}, {u"Gikwan_code", u"7654321"}, {u"Trade_name", u"보험료"}});
        Add(s, u"trade",
            {{u"Inout_gubun", u"1"}, {u"Trade_code", u"93"}, {u"Gikwan_code", u"7654322"}, {u"Trade_name", u"관리비"}});
        Add(s, u"trade",
            {{u"Inout_gubun", u"0"}, {u"Trade_code", u"91"}, {u"Gikwan_code", u"1234567"}, {u"Trade_name", u"급여"}});
    }

    static void Add(Store& s, const char16_t* table,
                    std::initializer_list<std::pair<const char16_t*, const char16_t*>> f) {
        Fields fields;
        for (const auto& [k, v] : f)
            fields.append({QString::fromUtf16(k), QString::fromUtf16(v)});
        s.Append(QString::fromUtf16(table), fields);
    }

    // A group manager, not shown yet.
    void Make() {
        manager = std::make_unique<GroupManager>(ui, &home.store(), home.paths());
        controller = &manager->controller;
    }

    // The group manager shown, its show-sequence messages cleared.
    GroupManagerController& Open() {
        Make();
        controller->ShowSequence();
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
        ui.Clear();
        return *controller;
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

    TempHome home;
    ScriptedUi ui;
    std::unique_ptr<GroupManager> manager;
    GroupManagerController* controller = nullptr; // manager->controller
};

} // namespace belnorfb::testing
