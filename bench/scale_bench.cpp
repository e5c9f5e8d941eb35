// Scale runs: one deposit batch of 10,000, 100,000 and 1,000,000 requests, on the embedded
// store or, when BELNORFB_SCALE_PG names a PostgreSQL database, on the server. Every step a
// clerk takes on a batch is timed against a plain select of the same batch in the same run;
// bench/scale prints the growth per tenfold. The day's steps on a batch of 10,000 are timed
// once more in a store that also holds 2,000,000 past requests (the days before, same kind),
// to be read against the same steps in a store that holds the batch alone.
#include "bench_support.h"
#include "core/account.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/requestreport.h"
#include "core/runlog.h"
#include "core/settings.h"
#include "core/store.h"
#include "workbench/logic/workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>

using namespace belnorfb;

namespace {

const QDate kToday(2026, 12, 11);
const QString kDate = QStringLiteral("20261214");
constexpr int kCompanies = 10;
constexpr int kImportLines = 1000;
constexpr int kPastRequests = 2000000;
constexpr int kRounds = 3;

QString ServerUrl() {
    return qEnvironmentVariable("BELNORFB_SCALE_PG");
}

// A home holding one batch of `rows` requests of ten companies, stored company after company
// as imports and typing leave a batch, one in ten answered with a failure, numbered "0000" so that what the runs add is
// numbered from 0001; and a client file of 1,000 lines with the first company's layout.
struct Batch {
    QTemporaryDir dir;
    Paths paths{dir.path()};
    std::unique_ptr<Store> store;
    QuietUi ui;
    FixedClock clock{QDateTime(kToday, QTime(9, 0))};
    std::unique_ptr<Workbench> bench;
    WorkbenchController* controller = nullptr; // bench->controller
    QString clientFile;
    QString url; // on the server: the address of the batch's schema

    explicit Batch(int rows, int past, bool analyzed) {
        WriteBranchConfig(paths);
        // On the server a schema of its own, dropped with the run's database.
        const QString schema =
            QStringLiteral("scale_%1%2%3").arg(rows).arg(past > 0 ? u"_past" : u"").arg(analyzed ? u"_analyzed" : u"");
        store = ServerUrl().isEmpty() ? Store::CreateSqlite(paths.StoreFile()) : CreateServerStore(ServerUrl(), schema);
        if (!ServerUrl().isEmpty())
            url = SchemaUrl(ServerUrl(), schema);
        Fill(rows, past);
        // Statistics as a store that has been closed a few times has them (the program runs
        // SQLite's `PRAGMA optimize` as it closes a store; on the server autovacuum analyzes).
        if (analyzed && !server())
            store->Exec(QStringLiteral("analyze"));
        bench = std::make_unique<Workbench>(Profile::Deposit(), ui, clock, store.get(), paths);
        controller = &bench->controller;
        controller->ShowSequence();
        bench->import.SelectedLayout = QStringLiteral("01");
        bench->import.PayKind = QStringLiteral("01");
        WriteClientFile();
    }

    bool server() const { return store->engine() == Engine::PostgreSQL; }

    void Fill(int rows, int past) {
        Transaction tx(*store);
        for (int c = 1; c <= kCompanies; ++c) {
            const QString code = QStringLiteral("%1").arg(c, 3, 10, QChar(u'0'));
            store->Append(QStringLiteral("customer"),
                          {{QStringLiteral("Company_code"), code},
                           {QStringLiteral("Company_name"), QStringLiteral("업체") + code}});
        }
        store->Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")},
                                                   {QStringLiteral("Bank_name"), QStringLiteral("농협")}});
        store->Append(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), QStringLiteral("0")},
                                                {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                                {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                {QStringLiteral("Trade_name"), QStringLiteral("급여이체")},
                                                {QStringLiteral("MoAccount"), QStringLiteral("35120012345675")}});
        AddTabLayout(*store, QStringLiteral("001"), QStringLiteral("업체001"));
        // The batch in one statement, each row with the account form a run would write; the
        // account digits need not pass a bank's rule here.
        const bool server = store->engine() == Engine::PostgreSQL;
        const QString columns = QStringLiteral(
            "insert into belnorin (company_code, trade_dt, trade_code, gikwan_code, bank_code, account_no, "
            "temp_account, name, amount, rcnt, result_gubun, result_code, send_recv) ");
        const QString values =
            server ? QStringLiteral(
                         "select lpad((1 + (i - 1) * 10 / ?)::text, 3, '0'), ?, '91', '1234567', '11', "
                         "'301' || lpad(i::text, 8, '0'), '00301-' || substr(lpad(i::text, 8, '0'), 1, 2) || '-' || "
                         "substr(lpad(i::text, 8, '0'), 3, 6) || ' ', '홍길동', "
                         "1000 + i, '0000', '9', case when i % 10 = 0 then '11' else '98' end, '0' "
                         "from generate_series(1, ?) as i")
                   : QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                    "select printf('%03d', 1 + (i - 1) * 10 / ?), ?, '91', '1234567', '11', "
                                    "'301' || printf('%08d', i), '00301-' || substr(printf('%08d', i), 1, 2) || '-' || "
                                    "substr(printf('%08d', i), 3, 6) || ' ', '홍길동', 1000 + i, "
                                    "'0000', '9', case when i % 10 = 0 then '11' else '98' end, '0' from n");
        store->Exec(columns + values, server ? Params{rows, kDate, rows} : Params{rows, rows, kDate});
        // The past: the 400 days before, sent and answered, 50,000 accounts over and over.
        if (past > 0) {
            const QString pastValues =
                server ? QStringLiteral(
                             "select lpad((1 + i % 10)::text, 3, '0'), to_char(date '2025-11-09' + (i % 400), "
                             "'YYYYMMDD'), '91', '1234567', '11', '302' || lpad((i % 50000)::text, 8, '0'), "
                             "'00302-' || substr(lpad((i % 50000)::text, 8, '0'), 1, 2) || '-' || "
                             "substr(lpad((i % 50000)::text, 8, '0'), 3, 6) || ' ', '홍길동', 1000 + i % 7000, "
                             "lpad((1 + i % 9999)::text, 4, '0'), case when i % 10 = 0 then '1' else '0' end, "
                             "case when i % 10 = 0 then '11' else '00' end, '1' from generate_series(1, ?) as i")
                       : QStringLiteral(
                             "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                             "select printf('%03d', 1 + i % 10), strftime('%Y%m%d', '2025-11-09', '+' || (i % 400) "
                             "|| ' days'), '91', '1234567', '11', '302' || printf('%08d', i % 50000), '00302-' || "
                             "substr(printf('%08d', i % 50000), 1, 2) || '-' || substr(printf('%08d', i % 50000), 3, "
                             "6) || ' ', '홍길동', 1000 + i % 7000, printf('%04d', 1 + i % 9999), case when i % 10 "
                             "= 0 then '1' else '0' end, case when i % 10 = 0 then '11' else '00' end, '1' from n");
            store->Exec(columns + pastValues, {past});
        }
        store->Append(QStringLiteral("hinhistory"), {{QStringLiteral("Trade_dt"), kDate},
                                                     {QStringLiteral("Trade_gubun"), QStringLiteral("91")},
                                                     {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                     {QStringLiteral("Status"), QStringLiteral("1")},
                                                     {QStringLiteral("Req_cnt"), double(rows)}});
        tx.Commit();
        // Settled as a store whose rows went in long ago is: vacuumed (no vacuum of millions of
        // new rows running beside the timed steps, no first reader setting their hint bits)
        // and analyzed.
        if (server)
            store->Exec(QStringLiteral("vacuum analyze"));
    }

    void WriteClientFile() {
        QByteArray text;
        int written = 0;
        for (qint64 n = 30200000000; written < kImportLines; ++n) {
            const QString account = QString::number(n);
            if (!CheckAccount(account, QStringLiteral("11")))
                continue;
            text += cp949::Encode(QStringLiteral("임꺽정\t%1\t11\t").arg(5000 + written) + account +
                                  QStringLiteral("\r\n"));
            ++written;
        }
        QDir().mkpath(paths.DataFolder());
        clientFile = paths.DataFolder() + QStringLiteral("/client.txt");
        QFile f(clientFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            std::abort();
    }

    // Back to the batch as built: what a run added is taken out again, with the import runs'
    // journal lines (a standing run's numbers are never handed out again).
    void Restore() {
        Transaction tx(*store);
        store->Exec(QStringLiteral("delete from belnorin where trade_dt = ? and rcnt <> '0000'"), {kDate});
        store->Exec(QStringLiteral("delete from runrejects where run_id in (select id from runlog where kind = ?)"),
                    {runkind::kImport});
        store->Exec(QStringLiteral("delete from runlog where kind = ?"), {runkind::kImport});
        tx.Commit();
    }
};

std::map<std::tuple<int, int, bool>, std::unique_ptr<Batch>> g_batches;

// The past requests the store of the running benchmark holds besides its batch, and whether
// the embedded store has statistics (the server's always has: it is vacuumed and analyzed).
int g_past = 0;
bool g_analyzed = false;

// The batch of the benchmark's size, in a store with the past it asks for; built once, kept
// for the rounds after.
Batch& BatchOf(const benchmark::State& state) {
    const std::tuple<int, int, bool> key{int(state.range(0)), g_past, g_analyzed};
    if (!g_batches.count(key))
        g_batches[key] = std::make_unique<Batch>(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    return *g_batches[key];
}

// After a step that leaves the server work of its own (the row versions of a million updated
// forms, a million journal records to vacuum, a gigabyte of log to write into the tables), that
// work is done before the next step is timed; else it runs beside whatever step comes next. A
// role that may not force a checkpoint leaves it to the server's own.
void Settle(Batch& b) {
    if (!b.server())
        return;
    b.store->Exec(QStringLiteral("vacuum"));
    try {
        b.store->Exec(QStringLiteral("checkpoint"));
    } catch (const std::exception&) {
    }
}

void BM_Baseline_PlainSelect(benchmark::State& state) {
    Batch& b = BatchOf(state);
    for (auto _ : state) {
        Cursor rows = b.store->Stream(
            QStringLiteral("select * from belnorin where trade_dt = ? and trade_code = ? and gikwan_code = ?"),
            {kDate, QStringLiteral("91"), QStringLiteral("1234567")});
        int n = 0;
        while (rows.Next()) {
            benchmark::DoNotOptimize(rows.Value(0));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_OpenList(benchmark::State& state) {
    Batch& b = BatchOf(state);
    for (auto _ : state) {
        b.controller->ShowBatchRows(WorkbenchController::BatchOrder::Company);
        TouchScreenful(b.controller->Requests);
    }
}

void BM_SaveOneRequest(benchmark::State& state) {
    Batch& b = BatchOf(state);
    WorkbenchController& c = *b.controller;
    for (auto _ : state) {
        state.PauseTiming();
        c.Entry = {QStringLiteral("11"),  QStringLiteral("30101234561"), QStringLiteral("임꺽정"), {}, {},
                   QStringLiteral("5000")};
        state.ResumeTiming();
        c.SaveEntry(QString());
        state.PauseTiming();
        b.Restore();
        // The window's figures, read anew as its own deletion leaves them (see workbench_bench).
        c.InvalidateFigures();
        c.TotalFigures();
        state.ResumeTiming();
    }
}

void BM_Import1000Lines(benchmark::State& state) {
    Batch& b = BatchOf(state);
    TextImport& import = b.bench->import;
    for (auto _ : state) {
        if (!import.ConvertTextFile(b.clientFile, import.NextRcnt()) || import.ConvertedCount != kImportLines) {
            state.SkipWithError(("the import did not store every line: " + b.ui.last.toStdString()).c_str());
            break;
        }
        state.PauseTiming();
        b.Restore();
        state.ResumeTiming();
    }
}

void BM_TransmissionFile(benchmark::State& state) {
    Batch& b = BatchOf(state);
    ResetPeakRss();
    const long before = RssKb("VmRSS:");
    for (auto _ : state)
        if (!b.bench->transmission.MakeTransmissionFile())
            state.SkipWithError("the run refused");
    // What the runs add to the process's memory (the store's page cache, at most 64 MB, included).
    state.counters["peak_rss_growth_kB"] = double(RssKb("VmHWM:") - before);
    Settle(b);
}

// The same run on a batch whose rows hold no account form (rows written by an older version or
// by another tool).
void BM_TransmissionFileStaleForms(benchmark::State& state) {
    Batch& b = BatchOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        MakeFormsStale(*b.store, kDate);
        // Stale forms are rows written long ago: the server has done the work their writing
        // left (a million row versions to vacuum, a gigabyte of log to check point), as the
        // embedded store has put its log into the file.
        Settle(b);
        state.ResumeTiming();
        if (!b.bench->transmission.MakeTransmissionFile())
            state.SkipWithError("the run refused");
    }
    Settle(b);
}

// The same work done by the engine's own shell on the same stale rows, the floor the run's
// growth is read against: the batch's fields read in file order into a file, then every row's
// form written in one statement (made in SQL from the account's digits: the program's form of
// these accounts). The forms are then in place as a run leaves them.
void BM_Baseline_ShellStaleForms(benchmark::State& state) {
    Batch& b = BatchOf(state);
    const QString batch = ShellBatchWhere(kDate);
    const QString select =
        QStringLiteral("select trade_dt, company_code, bank_code, account_no, amount, result_gubun, result_code, "
                       "napbu_no, money_gubun, payment_no, temp_account, rcnt, name from belnorin where %1 order by "
                       "trade_code, company_code, rcnt, grp_code, name, trade_dt")
            .arg(batch);
    const QString update = ShellFormsUpdate(batch);
    const QString out = b.dir.path() + QStringLiteral("/shell.txt");
    // The server's address (with its password) goes through the environment, not the command.
    const QString command =
        b.server()
            ? QStringLiteral("psql -X -q -v ON_ERROR_STOP=1 \"$BELNORFB_SCALE_SCHEMA_URL\" -c \"\\copy (%1) "
                             "to '%2'\" -c \"%3\" > /dev/null")
                  .arg(select, out, update)
            : QStringLiteral("sqlite3 -batch '%1' \"%2; %3\" > '%4'").arg(b.paths.StoreFile(), select, update, out);
    qputenv("BELNORFB_SCALE_SCHEMA_URL", b.url.toUtf8());
    for (auto _ : state) {
        state.PauseTiming();
        MakeFormsStale(*b.store, kDate);
        Settle(b);
        state.ResumeTiming();
        if (std::system(command.toUtf8().constData()) != 0)
            state.SkipWithError("the shell failed");
    }
    Settle(b);
}

void BM_ErrorDataFile(benchmark::State& state) {
    Batch& b = BatchOf(state);
    for (auto _ : state)
        if (!b.bench->inquiry.Inquire() || !b.bench->inquiry.WriteErrorData({}))
            state.SkipWithError("no error rows");
}

void BM_ReportPagination(benchmark::State& state) {
    Batch& b = BatchOf(state);
    LayOutBatchReport(state, *b.store, kDate, kToday);
}

// Three rounds, each of every step at every size and then of the day's steps in the stores
// with the past (named *_Past and *_PastAnalyzed). A machine that slows down for some minutes
// then slows one round of every size alike, instead of all the runs of one size: bench/scale
// reads each growth and each ratio within a round, and prints the median of the three.
void Register() {
    const std::pair<const char*, void (*)(benchmark::State&)> steps[] = {
        {"BM_Baseline_PlainSelect", BM_Baseline_PlainSelect},
        {"BM_OpenList", BM_OpenList},
        {"BM_SaveOneRequest", BM_SaveOneRequest},
        {"BM_Import1000Lines", BM_Import1000Lines},
        {"BM_TransmissionFile", BM_TransmissionFile},
        {"BM_TransmissionFileStaleForms", BM_TransmissionFileStaleForms},
        {"BM_Baseline_ShellStaleForms", BM_Baseline_ShellStaleForms},
        {"BM_ErrorDataFile", BM_ErrorDataFile},
        {"BM_ReportPagination", BM_ReportPagination}};
    for (int round = 0; round < kRounds; ++round) {
        for (int rows : {10000, 100000, 1000000}) {
            for (const auto& [name, fn] : steps) {
                auto* b =
                    benchmark::RegisterBenchmark(name, fn)->Arg(rows)->Unit(benchmark::kMillisecond)->UseRealTime();
                if (rows >= 1000000)
                    b->Iterations(1);
            }
        }
        for (const bool analyzed : {false, true})
            for (const auto& [name, fn] : steps)
                if (std::string(name) != "BM_OpenList" && std::string(name) != "BM_SaveOneRequest" &&
                    std::string(name) != "BM_TransmissionFileStaleForms" &&
                    std::string(name) != "BM_Baseline_ShellStaleForms")
                    benchmark::RegisterBenchmark((std::string(name) + (analyzed ? "_PastAnalyzed" : "_Past")).c_str(),
                                                 [fn = fn, analyzed](benchmark::State& state) {
                                                     g_past = kPastRequests;
                                                     g_analyzed = analyzed;
                                                     fn(state);
                                                     g_past = 0;
                                                     g_analyzed = false;
                                                 })
                        ->Arg(10000)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_batches.clear();
    return 0;
}
