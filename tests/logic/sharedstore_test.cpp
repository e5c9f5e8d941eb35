// A store shared by several clerks: two clerks adding to one batch at the same moment, an undo
// of an import run against a send of its batch, and a server that goes away in the middle of an
// import run.
#include "core/numbering.h"
#include "core/runlog.h"
#include "logic/import_fixture.h"
#include "workbench/logic/runs.h"

#include <QSet>
#include <array>
#include <barrier>
#include <chrono>
#include <thread>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

class SharedStore : public TextImportTest {
protected:
    // A client file of `lines` good requests, amounts from `firstAmount` up.
    QString ClientFile(int lines, int firstAmount) { return Write(GoodLines(lines, firstAmount)); }

    // The numbers the batch's last transmission file carried, each checked to be still in the
    // store, and the file on disk checked to hold that many data records.
    QSet<QString> CarriedByTheLastFile() {
        const Params b = controller->Batch();
        const std::optional<RunLine> send =
            RunLog::LastSend(home.store(), false, b[0].toString(), b[1].toString(), b[2].toString());
        if (!send) {
            ADD_FAILURE() << "no transmission file on record";
            return {};
        }
        QSet<QString> held;
        const Result rows = home.store().Select(
            QStringLiteral("select rcnt from belnorin where trade_dt = ? and trade_code = ? and gikwan_code = ?"), b);
        for (int i = 0; i < rows.Count(); ++i)
            held.insert(rows.Text(i, u"rcnt"));
        QSet<QString> carried;
        QStringList lost;
        for (const RunRecord& r : RunLog::Records(home.store(), send->id)) {
            carried.insert(r.rcnt);
            if (!held.contains(r.rcnt))
                lost << r.rcnt;
        }
        EXPECT_TRUE(lost.isEmpty()) << "the file carries rows the store no longer holds: "
                                    << lost.join(u' ').toStdString();
        EXPECT_EQ(send->records, carried.size());
        const QByteArray file = ReadBytes(send->sendPath);
        EXPECT_EQ(file.count("\r\n") - 2, carried.size()) << "data records besides the header and the trailer";
        return carried;
    }
};

// A clerk at another desk: a connection of their own to the store, their own dialogs, and the
// same Friday a minute on.
struct OtherDesk {
    explicit OtherDesk(const StoreTarget& target) : store(Store::Open(target)) {}
    std::unique_ptr<Store> store;
    ScriptedUi ui;
    FixedClock clock{QDateTime(kFriday, QTime(9, 31))};
};

// The deposit workbench at another desk, shown and set to import with layout 01 as pay kind 01.
std::unique_ptr<Workbench> ImportingDesk(OtherDesk& desk, const Paths& paths) {
    auto w = std::make_unique<Workbench>(Profile::Deposit(), desk.ui, desk.clock, desk.store.get(), paths);
    w->controller.ShowSequence();
    w->import.SelectedLayout = QStringLiteral("01");
    w->import.PayKind = QStringLiteral("01");
    return w;
}

// Two clerks at other desks do `work` at the same moment, each told which of the two they are
// and given the barrier they meet at; gives what stopped either of them.
template <class Work> std::array<QString, 2> TwoClerksAtOnce(const StoreTarget& target, Work work) {
    std::barrier together(2);
    std::array<QString, 2> problems;
    const auto clerk = [&](int who) {
        try {
            OtherDesk desk(target);
            work(who, desk, together);
        } catch (const std::exception& e) {
            problems[who] = QString::fromUtf8(e.what());
            together.arrive_and_drop();
        }
    };
    std::thread a(clerk, 0);
    std::thread b(clerk, 1);
    a.join();
    b.join();
    return problems;
}

// A send of the batch on screen at one desk and an undo of the import run `run` at another,
// started at the same moment; with `holdSend`, the send waits inside its run (its journal line
// written) until the undo has been asked for and a while longer.
struct SendAndUndo {
    bool sent = false;
    UndoResult undo;
};
SendAndUndo SendWhileUndoing(const TempHome& home, qint64 run, bool holdSend) {
    SendAndUndo out;
    const std::array<QString, 2> problems =
        TwoClerksAtOnce(home.target(), [&](int who, OtherDesk& desk, std::barrier<>& together) {
            if (who == 1) {
                together.arrive_and_wait();
                out.undo = UndoImportRun(*desk.store, Profile::Deposit(), run);
                return;
            }
            Workbench w(Profile::Deposit(), desk.ui, desk.clock, desk.store.get(), home.paths());
            w.controller.ShowSequence();
            desk.ui.Answer(true);
            if (holdSend)
                desk.ui.onProgressOpen = [&](const QString&) {
                    together.arrive_and_wait();
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                };
            else
                together.arrive_and_wait();
            out.sent = w.transmission.Run();
        });
    EXPECT_TRUE(problems[0].isEmpty()) << "the send: " << problems[0].toStdString();
    EXPECT_TRUE(problems[1].isEmpty()) << "the undo: " << problems[1].toStdString();
    return out;
}

// One clerk imports a file while another types requests into the same batch, each on a
// connection of their own.
TEST_F(SharedStore, TwoClerksAddingToOneBatchAtOnceNeverShareANumber) {
    constexpr int kImported = 80, kTyped = 40;
    QString typingError;
    std::thread typist([&] {
        try {
            OtherDesk desk(home.target());
            WorkbenchController other(Profile::Deposit(), desk.ui, desk.clock, desk.store.get(), home.paths());
            other.ShowSequence();
            for (int i = 0; i < kTyped; ++i) {
                other.Entry = {QStringLiteral("12"),    kAccount12, QStringLiteral("김철수"), QString(), QString(),
                               QString::number(100 + i)};
                desk.ui.Answer(true);
                if (!other.SaveEntry(QString()))
                    throw std::runtime_error("not saved: " + desk.ui.Texts().join(u'\n').toStdString());
                other.ClearEntryFields();
            }
        } catch (const std::exception& e) {
            typingError = QString::fromUtf8(e.what());
        }
    });
    const bool converted = bench->import.ConvertTextFile(ClientFile(kImported, 1000), bench->import.NextRcnt());
    typist.join();
    ASSERT_TRUE(typingError.isEmpty()) << typingError.toStdString();
    ASSERT_TRUE(converted) << ui.Texts().join(u'\n').toStdString();

    const Result twice = home.store().Select(
        QStringLiteral("select rcnt, count(*) as n from belnorin group by rcnt having count(*) > 1"));
    EXPECT_EQ(twice.Count(), 0) << "taken twice: " << (twice.IsEmpty() ? "" : twice.Text(0, 0).toStdString());
    const Result all = home.store().Select(QStringLiteral("select count(*) as n, max(rcnt) as last from belnorin"));
    EXPECT_EQ(all.Number(0, u"n"), kImported + kTyped);
    EXPECT_EQ(all.Text(0, u"last"), QStringLiteral("%1").arg(kImported + kTyped, 4, 10, QChar(u'0')));
}

// Two clerks convert one client file into one batch at the same moment: the look-up for an
// earlier run of the file is made under the batch's numbering lock, so only one of them
// converts it and the other is refused, naming that run.
TEST_F(SharedStore, TwoClerksConvertingOneFileAtOnceConvertItOnce) {
    constexpr int kLines = 40;
    const QString path = ClientFile(kLines, 1000);
    bool converted[2] = {};
    qint64 earlier[2] = {};
    const std::array<QString, 2> problems =
        TwoClerksAtOnce(home.target(), [&](int who, OtherDesk& desk, std::barrier<>& together) {
            const std::unique_ptr<Workbench> w = ImportingDesk(desk, home.paths());
            w->import.Repeat = RepeatedFile::Refuse;
            together.arrive_and_wait();
            converted[who] = w->import.ConvertTextFile(path, w->import.NextRcnt());
            earlier[who] = w->import.EarlierRun ? w->import.EarlierRun->id : 0;
        });
    ASSERT_TRUE(problems[0].isEmpty()) << problems[0].toStdString();
    ASSERT_TRUE(problems[1].isEmpty()) << problems[1].toStdString();
    EXPECT_NE(converted[0], converted[1]);
    EXPECT_EQ(home.store().Select(QStringLiteral("select count(*) as n from belnorin")).Number(0, u"n"), kLines);
    const Result lines = home.store().Select(QStringLiteral("select id from runlog where kind = 'import'"));
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(earlier[converted[0] ? 1 : 0], qint64(lines.Number(0, u"id")));
}

// Two clerks convert two files of one company into one date at the same moment: they write
// one error file between them, and the journal keeps every line each run rejected.
TEST_F(SharedStore, TwoImportsOfOneCompanyAndDateAtOnceLoseNoRejectedLine) {
    constexpr int kGood = 30, kBad = 20;
    QString paths[2];
    for (int who = 0; who < 2; ++who) {
        QString text = GoodLines(kGood, 1000 + 100 * who);
        for (int i = 0; i < kBad; ++i)
            text += QStringLiteral("오류%1-%2\t%3\t11\t123\r\n").arg(who).arg(i).arg(500 + i);
        paths[who] = Write(text, QStringLiteral("clerk%1.txt").arg(who));
    }
    const std::array<QString, 2> problems =
        TwoClerksAtOnce(home.target(), [&](int who, OtherDesk& desk, std::barrier<>& together) {
            const std::unique_ptr<Workbench> w = ImportingDesk(desk, home.paths());
            together.arrive_and_wait();
            if (!w->import.ConvertTextFile(paths[who], w->import.NextRcnt()))
                throw std::runtime_error("not converted: " + desk.ui.Texts().join(u'\n').toStdString());
        });
    ASSERT_TRUE(problems[0].isEmpty()) << problems[0].toStdString();
    ASSERT_TRUE(problems[1].isEmpty()) << problems[1].toStdString();
    const Result lines =
        home.store().Select(QStringLiteral("select id, rejected_cnt from runlog where kind = 'import'"));
    ASSERT_EQ(lines.Count(), 2);
    for (int who = 0; who < 2; ++who) {
        const QString kept = cp949::Decode(RunLog::Rejects(home.store(), qint64(lines.Number(who, u"id"))));
        EXPECT_EQ(kept.count(u'\n'), kBad);
        EXPECT_EQ(lines.Number(who, u"rejected_cnt"), kBad);
    }
    const QString both = cp949::Decode(RunLog::Rejects(home.store(), qint64(lines.Number(0, u"id"))) +
                                       RunLog::Rejects(home.store(), qint64(lines.Number(1, u"id"))));
    for (int who = 0; who < 2; ++who)
        for (int i = 0; i < kBad; ++i)
            EXPECT_TRUE(both.contains(QStringLiteral("오류%1-%2\t").arg(who).arg(i))) << who << " " << i;
}

// Two clerks whose saves into a batch without a history row end at the same moment: the
// history row is made once between them, round after round.
TEST_F(SharedStore, TwoClerksRecordingANewBatchAtOnceMakeOneHistoryRow) {
    constexpr int kRounds = 30;
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1000"));
    home.store().Exec(QStringLiteral("delete from hinhistory"));
    int rowsAfterRound[kRounds] = {};
    const std::array<QString, 2> problems =
        TwoClerksAtOnce(home.target(), [&](int who, OtherDesk& desk, std::barrier<>& together) {
            WorkbenchController w(Profile::Deposit(), desk.ui, desk.clock, desk.store.get(), home.paths());
            w.ShowSequence();
            for (int round = 0; round < kRounds; ++round) {
                together.arrive_and_wait(); // the batch has no history row
                w.RefreshHistory();
                together.arrive_and_wait(); // both have recorded the batch
                if (who == 0) {
                    rowsAfterRound[round] =
                        int(desk.store->Select(QStringLiteral("select count(*) as n from hinhistory")).Number(0, u"n"));
                    desk.store->Exec(QStringLiteral("delete from hinhistory"));
                }
            }
        });
    ASSERT_TRUE(problems[0].isEmpty()) << problems[0].toStdString();
    ASSERT_TRUE(problems[1].isEmpty()) << problems[1].toStdString();
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(rowsAfterRound[round], 1) << "round " << round;
}

// A send of the batch is under way at one desk, its journal line written, when another desk
// undoes an import run of the batch: the undo waits for the send to be on record, then is
// refused, and the file carries only rows the store holds.
TEST_F(SharedStore, AnUndoDuringASendOfItsBatchWaitsForTheSendAndIsRefused) {
    constexpr int kLines = 40;
    ASSERT_TRUE(bench->import.ConvertTextFile(ClientFile(kLines, 1000), bench->import.NextRcnt()));
    const qint64 run = bench->import.LastRunId;
    const auto [sent, undo] = SendWhileUndoing(home, run, true);
    ASSERT_TRUE(sent);
    EXPECT_EQ(undo.code, UndoResult::Code::SentSince) << undo.message.toStdString();
    EXPECT_FALSE(RunLog::UndoOf(home.store(), run));
    EXPECT_EQ(Rows().Count(), kLines);
    EXPECT_EQ(CarriedByTheLastFile().size(), kLines);
}

// An undo and a send of one batch start at the same moment, round after round: whichever takes
// the batch first, the other comes after it whole. The undo is refused for the file written
// after its run, or it went first and the file carries none of the rows it removed.
TEST_F(SharedStore, AnUndoAndASendOfOneBatchAtOnceNeverLeaveAFileOfRowsTheStoreLost) {
    constexpr int kRounds = 6, kLines = 30;
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("기존"), QStringLiteral("10")); // the batch never empties
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(bench->import.ConvertTextFile(ClientFile(kLines, 1000 + 100 * round), bench->import.NextRcnt()));
        const qint64 run = bench->import.LastRunId;
        const RunLine stored = *RunLog::Find(home.store(), run);
        const auto [sent, undo] = SendWhileUndoing(home, run, false);
        ASSERT_TRUE(sent);
        const QSet<QString> carried = CarriedByTheLastFile();
        if (undo.code == UndoResult::Code::Undone) {
            QStringList undoneSent;
            for (int n = stored.firstRcnt.toInt(); n <= stored.lastRcnt.toInt(); ++n)
                if (carried.contains(BatchNumbering::Format(n)))
                    undoneSent << BatchNumbering::Format(n);
            EXPECT_TRUE(undoneSent.isEmpty()) << "undone rows went out: " << undoneSent.join(u' ').toStdString();
            const Params b = controller->Batch();
            EXPECT_LT(undo.undoId,
                      RunLog::LastSend(home.store(), false, b[0].toString(), b[1].toString(), b[2].toString())->id);
        } else {
            EXPECT_EQ(undo.code, UndoResult::Code::SentSince) << undo.message.toStdString();
            EXPECT_FALSE(RunLog::UndoOf(home.store(), run));
        }
    }
}

TEST_F(SharedStore, AServerGoingAwayMidImportStopsTheRunWholeAndTheWindowGoesOn) {
    if (!StoresOnServer())
        GTEST_SKIP() << "the store is not on a server in this run";
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("기존"), QStringLiteral("10"));
    // The server drops the connection when the run reaches a marked line, as a server
    // restarted by its administrator would.
    home.store().Exec(QStringLiteral(
        "create function drop_link() returns trigger language plpgsql as $$ begin "
        "if new.name = '중단' then perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$"));
    home.store().Exec(
        QStringLiteral("create trigger drop_link before insert on belnorin for each row execute function drop_link()"));
    ui.Clear();

    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("%1\t%2\t11\t%3\r\n")
                    .arg(i == 20 ? QStringLiteral("중단") : QStringLiteral("홍길동"))
                    .arg(1000 + i)
                    .arg(kAccount11);
    const QString path = Write(text);

    try {
        bench->import.ConvertTextFile(path, bench->import.NextRcnt());
        FAIL() << "the run went on without its server";
    } catch (const StoreError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(home.target().Display())) << e.what();
        EXPECT_FALSE(message.contains(home.target().password)) << e.what();
    }
    EXPECT_EQ(ui.Messages(), QList<Shown>{}) << "no completion after a failed run";

    // Nothing of the run stayed; the same window saves the next request.
    home.store().Exec(QStringLiteral("drop trigger drop_link on belnorin"));
    ASSERT_EQ(Rows().Count(), 1);
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("다음"), QStringLiteral("20"));
    const Result r = Rows();
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Text(1, u"rcnt"), QStringLiteral("0002"));
}

} // namespace
