// The journal of runs in a store made before it: opening such a store says to run init, and
// init adds the journal and keeps what the store holds.
#include "core/runlog.h"
#include "core/store.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::TempHome;

namespace {

TEST(StoreJournal, InitAddsTheJournalToAStoreMadeBeforeItAndKeepsItsRows) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), QStringLiteral("20261214")},
                                          {QStringLiteral("Rcnt"), QStringLiteral("0001")}});
    s.Exec(QStringLiteral("drop table runrecords"));
    s.Exec(QStringLiteral("drop table runlog"));
    // The embedded store says so when it opens, the server when the journal is first read.
    try {
        std::unique_ptr<Store> opened = Store::Open(home.target());
        opened->Select(QStringLiteral("select * from runlog"));
        FAIL() << "a store without the journal was read";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("belnorfb init"))) << e.what();
    }

    std::unique_ptr<Store> made = Store::Create(home.target());
    EXPECT_EQ(made->Select(QStringLiteral("select * from belnorin")).Count(), 1);
    Transaction tx(*made);
    RunLine line;
    line.kind = runkind::kSend;
    EXPECT_EQ(RunLog::Write(*made, line), 1);
    RunLog::WriteRecords(*made, 1, {{1, QStringLiteral("0001"), QStringLiteral("001"), QString()}});
    tx.Commit();
    EXPECT_EQ(RunLog::Record(*made, 1, 1)->rcnt, QStringLiteral("0001"));
}

// Ids follow one another; a line outside a transaction is refused.
TEST(StoreJournal, LinesAreNumberedInOrderAndOnlyInsideATransaction) {
    TempHome home;
    Store& s = home.CreateStore();
    RunLine line;
    line.kind = runkind::kImport;
    EXPECT_THROW(RunLog::Write(s, line), StoreError);
    for (qint64 expected = 1; expected <= 3; ++expected) {
        Transaction tx(s);
        EXPECT_EQ(RunLog::Write(s, line), expected);
        tx.Commit();
    }
    EXPECT_EQ(s.Select(QStringLiteral("select * from runlog")).Count(), 3);
}

} // namespace
