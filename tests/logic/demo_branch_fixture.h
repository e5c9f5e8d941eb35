#pragma once
// The demo branch that `belnorfb demo` makes in a home of its own, driven by the program's
// commands: its embedded store, and its tab-separated payroll file for company 002's layout 01,
// imported into the deposit batch of 16 December 2030.

#include "core/store.h"
#include "support/command_run.h"
#include "support/temp_home.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace belnorfb::testing {

class DemoBranchTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = home.Path() + QStringLiteral("/branch");
        ASSERT_EQ(Run({QStringLiteral("demo")}).code, 0);
        file = target + QStringLiteral("/data/대성정밀_급여_탭구분.txt");
        ASSERT_TRUE(QFile::exists(file));
    }

    // belnorfb --home <the branch> ARGS...
    Outcome Run(const QStringList& args) { return Command(QStringList{QStringLiteral("--home"), target} + args); }

    // The batch the imports go into.
    static QStringList Batch() {
        return {QStringLiteral("--date"), QStringLiteral("20301216"), QStringLiteral("--kind"),
                QStringLiteral("91"),     QStringLiteral("--gikwan"), QStringLiteral("3512001")};
    }
    // The import of `file` for company 002 with layout 01, `more` before the file.
    QStringList ImportArgs(const QStringList& more = {}) const {
        return QStringList{QStringLiteral("import")} + Batch() +
               QStringList{QStringLiteral("--company"), QStringLiteral("002"), QStringLiteral("--layout"),
                           QStringLiteral("01")} +
               more + QStringList{file};
    }
    Outcome Import(const QStringList& more = {}) { return Run(ImportArgs(more)); }

    std::unique_ptr<Store> OpenStore() const { return Store::OpenSqlite(target + QStringLiteral("/belnorfb.sqlite")); }
    // The requests of the batch.
    int Stored() {
        return int(OpenStore()
                       ->Select(QStringLiteral("select count(*) as n from belnorin where trade_dt = '20301216'"))
                       .Number(0, u"n"));
    }

    TempHome home;
    QString target, file;
};

} // namespace belnorfb::testing
