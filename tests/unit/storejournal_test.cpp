// The journal of runs in a store made before it: opening such a store says to run init, and
// init adds the journal and keeps what the store holds.
#include "core/runlog.h"
#include "core/store.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <tuple>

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

// A run's records come back as written, in order, whatever their texts hold and however many
// statements they took.
TEST(StoreJournal, RecordsComeBackAsWritten) {
    TempHome home;
    Store& s = home.CreateStore();
    QList<RunRecord> written;
    const QString companies[] = {QStringLiteral("001"), QStringLiteral("a\"b\\c"), QStringLiteral("한빛\t1"),
                                 QString()};
    for (int i = 1; i <= 2345; ++i)
        written.append({i, QStringLiteral("%1").arg(i % 9999, 4, 10, QChar(u'0')), companies[i % 4],
                        QStringLiteral("%1").arg(quint64(i) * 2654435761u, 16, 16, QChar(u'0'))});
    {
        Transaction tx(s);
        RunRecordWriter writer(s, 7);
        for (const RunRecord& r : written)
            writer.Add(r);
        writer.Flush();
        tx.Commit();
    }
    const QList<RunRecord> read = RunLog::Records(s, 7);
    ASSERT_EQ(read.size(), written.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        const RunRecord& r = read[i];
        const RunRecord& w = written[i];
        ASSERT_EQ(std::tie(r.recordNo, r.rcnt, r.company, r.digest),
                  std::tie(w.recordNo, w.rcnt, w.company, w.digest))
            << "record " << i;
    }
    EXPECT_EQ(RunLog::Record(s, 7, 1001)->rcnt, QStringLiteral("1001"));
}

} // namespace
