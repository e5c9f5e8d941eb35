#pragma once
// The small branch for the workbench tests: one deposit and one withdrawal transfer kind with
// 7-character institution codes, and a fixed Friday as today.

#include "common/logic/importrun.h"
#include "core/clock.h"
#include "core/store.h"
#include "support/branch_fixture.h"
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

class WorkbenchTest : public BranchTest {
protected:
    void SetUp() override {
        BranchTest::SetUp();
        AddTransferKind(u"0", u"91", u"1234567", u"급여이체", u"35120012345675");
        AddTransferKind(u"1", u"92", u"7654321", u"보험료", u"35120012345675");
    }

    // A workbench on the fixed Friday, not shown yet.
    void Make(const Profile& profile = Profile::Deposit()) {
        bench = std::make_unique<Workbench>(profile, ui, clock, &home.store(), home.paths());
        controller = &bench->controller;
    }

    // A workbench shown on the fixed Friday, its show-sequence messages cleared.
    WorkbenchController& Open(const Profile& profile = Profile::Deposit()) {
        Make(profile);
        return ShowQuietly(*controller);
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

    FixedClock clock{QDateTime(kFriday, QTime(9, 30))};
    std::unique_ptr<Workbench> bench;
    WorkbenchController* controller = nullptr; // bench->controller
};

} // namespace belnorfb::testing
