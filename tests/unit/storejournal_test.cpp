// The journal of runs in a store made before it: opening such a store says to run init, and
// init adds the journal and keeps what the store holds.
#include "core/numbering.h"
#include "core/runlog.h"
#include "core/store.h"
#include "support/temp_home.h"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace belnorfb;
using belnorfb::testing::StoresOnServer;
using belnorfb::testing::TempHome;

namespace {

TEST(StoreJournal, InitAddsTheJournalToAStoreMadeBeforeItAndKeepsItsRows) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), QStringLiteral("20261214")},
                                          {QStringLiteral("Rcnt"), QStringLiteral("0001")}});
    s.Exec(QStringLiteral("drop table runpacks"));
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

// Runs of other batches, and of other files, hold nothing in common on the server: a clerk's
// line goes in while another clerk's run stands open, its line written. Runs of one batch, or
// of one file's place, still take turns. The second connection gives up on any lock it would
// wait for, instead of waiting.
TEST(StoreJournal, OnlyRunsOfOneBatchOrOneFileWaitForEachOther) {
    if (!StoresOnServer())
        GTEST_SKIP() << "the embedded store has one writer at a time";
    TempHome home;
    Store& s = home.CreateStore();
    const std::unique_ptr<Store> other = Store::Open(home.target());
    other->Exec(QStringLiteral("set lock_timeout = 2000"));
    const Params batch{QStringLiteral("20270105"), QStringLiteral("91"), QStringLiteral("1234567")};
    const Params otherBatch{QStringLiteral("20270106"), QStringLiteral("91"), QStringLiteral("1234567")};
    const QString file = QStringLiteral("/home/send/202701/05/1234567.Dat");
    const auto line = [](const Params& b) {
        RunLine l;
        l.kind = runkind::kSend;
        l.scope = RunScope{.withdrawal = false,
                           .tradeDt = b[0].toString(),
                           .tradeCode = b[1].toString(),
                           .gikwanCode = b[2].toString(),
                           .company = QString(),
                           .group = QString()};
        return l;
    };

    Transaction open(s);
    BatchNumbering::LockBatch(s, QStringLiteral("belnorin"), batch);
    RunLog::HoldFile(s, file);
    RunLine first = line(batch);
    const qint64 firstId = RunLog::Write(s, first);

    // Another batch and its own file: on record at once.
    qint64 otherId = 0;
    {
        Transaction tx(*other);
        BatchNumbering::LockBatch(*other, QStringLiteral("belnorin"), otherBatch);
        RunLog::HoldFile(*other, QStringLiteral("/home/send/202701/06/1234567.Dat"));
        RunLine l = line(otherBatch);
        EXPECT_NO_THROW(otherId = RunLog::Write(*other, l));
        EXPECT_NO_THROW(tx.Commit());
    }
    EXPECT_NE(otherId, firstId);
    // The same batch, or the same file from the other side's batch: its turn comes later.
    const std::function<void(Store&)> waiting[] = {
        [&](Store& o) { BatchNumbering::LockBatch(o, QStringLiteral("belnorin"), batch); },
        [&](Store& o) { RunLog::HoldFile(o, file); },
    };
    for (const auto& take : waiting) {
        Transaction tx(*other);
        EXPECT_THROW(take(*other), StoreError);
    }
    open.Commit();
    Transaction tx(*other);
    RunLog::HoldFile(*other, file);
    RunLine next = line(batch);
    EXPECT_GT(RunLog::Write(*other, next), firstId) << "a later run of the file is a later line";
    tx.Commit();
    EXPECT_EQ(s.Select(QStringLiteral("select id from runlog")).Count(), 3);
}

// A server store whose journal was numbered before the sequence: init starts the sequence after
// its last line, and an init run again never sets it back over ids taken since.
TEST(StoreJournal, InitStartsTheIdsAfterTheLinesTheStoreHolds) {
    if (!StoresOnServer())
        GTEST_SKIP() << "the embedded store numbers its lines from the last one";
    TempHome home;
    Store& s = home.CreateStore();
    s.Exec(QStringLiteral("drop sequence ") + kRunIdSequence);
    const auto write = [](Store& store, bool commit = true) {
        Transaction tx(store);
        RunLine l;
        l.kind = runkind::kImport;
        const qint64 id = RunLog::Write(store, l);
        if (commit)
            tx.Commit();
        return id;
    };
    for (qint64 expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(write(s), expected) << "numbered without the sequence";

    std::unique_ptr<Store> made = Store::Create(home.target());
    EXPECT_EQ(write(*made), 4);
    EXPECT_EQ(write(*made, false), 5); // taken, never on record
    made = Store::Create(home.target());
    EXPECT_EQ(write(*made), 6);
}

// A run's records come back as written, in order, whatever their texts hold and however many
// statements they took.
TEST(StoreJournal, RecordsComeBackAsWritten) {
    TempHome home;
    Store& s = home.CreateStore();
    QList<RunRecord> written;
    // Texts that hold what splits the fields and records of a pack, and its escape.
    const QString companies[] = {QStringLiteral("001"), QStringLiteral("a\"b\\c"), QStringLiteral("한빛\t1"),
                                 QString(),           QStringLiteral("\\t\n\\"), QStringLiteral("\t\t")};
    for (int i = 1; i <= 2345; ++i)
        written.append({i, QStringLiteral("%1").arg(i % 9999, 4, 10, QChar(u'0')), companies[i % 6],
                        QStringLiteral("%1").arg(quint64(i) * 2654435761u, 16, 16, QChar(u'0'))});
    // A gap in the numbers, and a record of nothing but what a pack escapes.
    written.append({2400, QStringLiteral("2400"), QStringLiteral("002"), QString()});
    written.append({2401, QStringLiteral("\\"), QStringLiteral("\n"), QStringLiteral("\t")});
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
    EXPECT_EQ(RunLog::Record(s, 7, 2345)->rcnt, QStringLiteral("2345"));
    EXPECT_EQ(RunLog::Record(s, 7, 2401)->company, QStringLiteral("\n"));
    for (const int none : {0, 2346, 2399, 2402})
        EXPECT_FALSE(RunLog::Record(s, 7, none)) << none;
    EXPECT_TRUE(RunLog::Records(s, 8).isEmpty());
}

// A run written before packs came keeps its records a row each: they read back as they did,
// and a later run's packed ones beside them.
TEST(StoreJournal, RecordsOfEarlierRunsStayReadable) {
    TempHome home;
    Store& s = home.CreateStore();
    Transaction tx(s);
    for (int i = 1; i <= 3; ++i)
        s.Append(QStringLiteral("runrecords"), {{QStringLiteral("Run_id"), 1.0},
                                                {QStringLiteral("Rec_no"), double(i)},
                                                {QStringLiteral("Rcnt"), QStringLiteral("000%1").arg(i)},
                                                {QStringLiteral("Company_code"), QStringLiteral("001")},
                                                {QStringLiteral("Digest"), QStringLiteral("d%1").arg(i)}});
    RunLog::WriteRecords(s, 2, {{1, QStringLiteral("0009"), QStringLiteral("002"), QStringLiteral("e1")}});
    tx.Commit();
    const QList<RunRecord> earlier = RunLog::Records(s, 1);
    ASSERT_EQ(earlier.size(), 3);
    EXPECT_EQ(earlier[2].rcnt, QStringLiteral("0003"));
    EXPECT_EQ(earlier[2].digest, QStringLiteral("d3"));
    EXPECT_EQ(RunLog::Record(s, 1, 2)->rcnt, QStringLiteral("0002"));
    EXPECT_FALSE(RunLog::Record(s, 1, 4));
    EXPECT_EQ(RunLog::Records(s, 2).size(), 1);
    EXPECT_EQ(RunLog::Record(s, 2, 1)->rcnt, QStringLiteral("0009"));
}

// A pack that does not hold the records it says it holds is a damaged journal, told as such.
TEST(StoreJournal, ADamagedPackIsAnError) {
    TempHome home;
    Store& s = home.CreateStore();
    Transaction tx(s);
    for (const auto& [run, count, body] : {std::tuple{1, 2, "0001\t001\td\n"}, std::tuple{2, 1, "0001\t001\n"},
                                          std::tuple{3, 1, "0001\t001\td"}, std::tuple{4, 1, "0001\t0\t1\td\n"}})
        s.Append(QStringLiteral("runpacks"), {{QStringLiteral("Run_id"), double(run)},
                                              {QStringLiteral("First_no"), 1.0},
                                              {QStringLiteral("Rec_cnt"), double(count)},
                                              {QStringLiteral("Body"), QString::fromUtf8(body)}});
    tx.Commit();
    for (int run = 1; run <= 4; ++run) {
        EXPECT_THROW(RunLog::Records(s, run), StoreError) << run;
        EXPECT_THROW(RunLog::Record(s, run, 1), StoreError) << run;
    }
}

// A request's digest is kept in the journal and compared with the request as it is later:
// the same fields give the same sixteen hex digits in every version (the first eight bytes of
// SHA-256 over the fields in UTF-8, split by 0x1f, the amount in whole won).
TEST(StoreJournal, ARequestsDigestStaysTheSame) {
    struct Case {
        const char16_t* company;
        const char16_t* bank;
        const char16_t* account;
        const char16_t* name;
        double amount;
        const char16_t* napbu;
        const char16_t* money;
        const char16_t* payment;
        const char* digest;
    };
    const Case cases[] = {
        {u"001", u"11", u"30100000001", u"홍길동", 1001, u"N1", u"01", u"급여", "1ccbf77dd6a23894"},
        {u"001", u"11", u"30100000001", u"", 0, u"", u"", u"", "d07214026c8267fc"},
        {u"a\\b", u"99", u"1-2", u"Ω", 1000, u"", u"", u"", "51321ba8b3f02499"},
        {u"001", u"12", u"1", u"", 1000.5, u"", u"", u"", "06ca212530e27d64"},
        {u"001", u"12", u"1", u"", 2.5, u"", u"", u"", "b0fcbea74df78b1b"},
        {u"001", u"12", u"1", u"", 123456789012345678.0, u"", u"", u"", "a915bcfd117c8267"},
        {u"001", u"12", u"1", u"", -1000, u"", u"", u"", "d67752f0dcf6ac9d"},
        {u"001", u"12", u"1", u"\U0001F600\u00e9", 1000, u"", u"", u"", "152b135c21265367"},
        {u"001", u"12", u"1", u"", 999999999999999.0, u"", u"", u"", "343e9de0f8754647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunLog::RequestDigest(QString::fromUtf16(c.company), QString::fromUtf16(c.bank),
                                        QString::fromUtf16(c.account), QString::fromUtf16(c.name), c.amount,
                                        QString::fromUtf16(c.napbu), QString::fromUtf16(c.money),
                                        QString::fromUtf16(c.payment)),
                  QString::fromLatin1(c.digest))
            << c.digest;
}

} // namespace
