#pragma once
// A small branch for the workbench tests: two companies, a few banks, one deposit and one
// withdrawal transfer kind with 7-character institution codes, a "1" branch, and a fixed
// Friday as today.

#include "common/logic/importrun.h"
#include "core/clock.h"
#include "core/store.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"
#include "workbench/logic/messages.h"
#include "workbench/logic/windows.h"
#include "workbench/logic/workbench.h"

#include <gtest/gtest.h>
#include <memory>

namespace belnorfb::testing {

// Accounts that pass their bank's rule.
inline const QString kAccount11 = QStringLiteral("30101234561");    // bank 11, 11 digits, check digit 1
inline const QString kAccount11b = QStringLiteral("30200000011");   // bank 11
inline const QString kAccount12 = QStringLiteral("12345678901237"); // bank 12, 14 digits
inline const QString kAccount20 = QStringLiteral("1234567890123");  // bank 20, 13 characters pass on length

inline const QDate kFriday(2026, 12, 11);

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.WriteConfig(QStringLiteral("[지점]\n지점명=가람지점\n이체암호=4821\nCorvan구분=1\n"));
        Store& s = home.CreateStore();
        Add(s, QStringLiteral("customer"), {{u"Company_code", u"001"}, {u"Company_name", u"한빛상사"}});
        Add(s, QStringLiteral("customer"), {{u"Company_code", u"002"}, {u"Company_name", u"두리식품"}});
        Add(s, QStringLiteral("bankcode"), {{u"Bank_code", u"11"}, {u"Bank_name", u"농협"}});
        Add(s, QStringLiteral("bankcode"), {{u"Bank_code", u"12"}, {u"Bank_name", u"Corvan회원"}});
        Add(s, QStringLiteral("bankcode"), {{u"Bank_code", u"20"}, {u"Bank_name", u"우리"}});
        Add(s, QStringLiteral("grpcode"), {{u"Grp_code", u"0001"}, {u"Grp_name", u"정규직"}});
        Add(s, QStringLiteral("trade"),
            {{u"Inout_gubun", u"0"},
             {u"Trade_code", u"91"},
             {u"Gikwan_code", u"1234567"},
             {u"Trade_name", u"급여이체"},
             {u"MoAccount", u"35120012345675"}});
        Add(s, QStringLiteral("trade"),
            {{u"Inout_gubun", u"1"},
             {u"Trade_code", u"92"},
             {u"Gikwan_code", u"7654321"},
             {u"Trade_name", u"보험료"},
             {u"MoAccount", u"35120012345675"}});
    }

    static void Add(Store& s, const QString& table,
                    std::initializer_list<std::pair<const char16_t*, const char16_t*>> f) {
        Fields fields;
        for (const auto& [k, v] : f)
            fields.append({QString::fromUtf16(k), QString::fromUtf16(v)});
        s.Append(table, fields);
    }

    // A workbench on the fixed Friday, not shown yet.
    void Make(const Profile& profile = Profile::Deposit()) {
        bench = std::make_unique<Workbench>(profile, ui, clock, &home.store(), home.paths());
        controller = &bench->controller;
    }

    // A workbench shown on the fixed Friday, its show-sequence messages cleared.
    WorkbenchController& Open(const Profile& profile = Profile::Deposit()) {
        Make(profile);
        controller->ShowSequence();
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
        ui.Clear();
        return *controller;
    }

    // Types a request into the entry fields and saves it, answering the add question Yes.
    void Type(const QString& bank, const QString& account, const QString& name, const QString& amount,
              const QString& passbook = QString()) {
        WorkbenchController& c = *controller;
        c.Entry = {bank, account, name, passbook, QString(), amount};
        ui.Answer(true);
        ASSERT_TRUE(c.SaveEntry(QString())) << ui.Texts().join(u'\n').toStdString();
        c.ClearEntryFields();
    }

    Result Rows(const QString& order = QStringLiteral("rcnt")) {
        return home.store().Select(QStringLiteral("select * from belnorin order by ") + order);
    }
    Result HistoryRows() { return home.store().Select(QStringLiteral("select * from hinhistory")); }

    TempHome home;
    ScriptedUi ui;
    FixedClock clock{QDateTime(kFriday, QTime(9, 30))};
    std::unique_ptr<Workbench> bench;
    WorkbenchController* controller = nullptr; // bench->controller
};

} // namespace belnorfb::testing
