// A batch of many requests in the deposit workbench: opening the list and saving one more
// request, against a plain select of the same rows in the same run.
#include "bench_support.h"
#include "core/clock.h"
#include "core/requestreport.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "workbench/logic/workbench.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

using namespace belnorfb;

namespace {

const QDate kToday(2026, 12, 11);
const QString kDate = QStringLiteral("20261214");

// One home per batch size, built once: a store holding one batch of `rows` requests of
// one company, and a workbench shown on it.
struct Batch {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    QuietUi ui;
    FixedClock clock{QDateTime(kToday, QTime(9, 0))};
    std::unique_ptr<Workbench> bench;
    WorkbenchController* controller = nullptr; // bench->controller

    // `utf8`: the store file in UTF-8, as versions before the texts were kept in UTF-16 made it.
    explicit Batch(int rows, bool utf8 = false) {
        const Paths paths{dir.path()};
        WriteBranchConfig(paths);
        if (utf8)
            MakeUtf8StoreFile(paths.StoreFile());
        store = Store::CreateSqlite(paths.StoreFile());
        Transaction tx(*store);
        AddDepositBranch(*store);
        for (int i = 1; i <= rows; ++i)
            store->Append(
                QStringLiteral("belnorin"),
                {{QStringLiteral("Company_code"), QStringLiteral("001")},
                 {QStringLiteral("Trade_dt"), kDate},
                 {QStringLiteral("Trade_code"), QStringLiteral("91")},
                 {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                 {QStringLiteral("Bank_code"), QStringLiteral("11")},
                 {QStringLiteral("Account_no"), QStringLiteral("301%1").arg(i, 8, 10, QChar(u'0'))},
                 // As entry and import leave it.
                 {QStringLiteral("Temp_account"),
                  FormatTransferAccount(QStringLiteral("11"), QStringLiteral("301%1").arg(i, 8, 10, QChar(u'0')))},
                 {QStringLiteral("Name"), QStringLiteral("홍길동")},
                 {QStringLiteral("Amount"), 1000.0 + i},
                 {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(1 + i % 9000, 4, 10, QChar(u'0'))},
                 {QStringLiteral("Result_gubun"), QStringLiteral("9")},
                 {QStringLiteral("Result_code"), QStringLiteral("98")},
                 {QStringLiteral("Send_recv"), QStringLiteral("0")}});
        store->Append(QStringLiteral("hinhistory"), {{QStringLiteral("Trade_dt"), kDate},
                                                     {QStringLiteral("Trade_gubun"), QStringLiteral("91")},
                                                     {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                     {QStringLiteral("Status"), QStringLiteral("1")},
                                                     {QStringLiteral("Req_cnt"), double(rows)}});
        tx.Commit();
        bench = std::make_unique<Workbench>(Profile::Deposit(), ui, clock, store.get(), paths);
        controller = &bench->controller;
        controller->ShowSequence();
    }
};

// Built once per size (and encoding); released before the application object goes.
std::map<std::pair<int, bool>, std::unique_ptr<Batch>> g_batches;

Batch& BatchOf(int rows, bool utf8 = false) {
    auto& b = g_batches[{rows, utf8}];
    if (!b)
        b = std::make_unique<Batch>(rows, utf8);
    return *b;
}

void BM_Baseline_PlainSelect(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    for (auto _ : state) {
        QSqlQuery q(b.store->database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from belnorin where trade_dt = ? and trade_code = ? and gikwan_code = ?"));
        q.addBindValue(kDate);
        q.addBindValue(QStringLiteral("91"));
        q.addBindValue(QStringLiteral("1234567"));
        q.exec();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_OpenList(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    for (auto _ : state) {
        b.controller->ShowBatchRows(WorkbenchController::BatchOrder::Company);
        TouchScreenful(b.controller->Requests);
    }
}

void BM_ReorderList(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    for (auto _ : state) {
        b.controller->SortChanged(7); // by amount
        TouchScreenful(b.controller->Requests);
    }
}

void BM_SaveOneRequest(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    WorkbenchController& c = *b.controller;
    for (auto _ : state) {
        state.PauseTiming();
        c.Entry = {QStringLiteral("11"),  QStringLiteral("30101234561"), QStringLiteral("임꺽정"), {}, {},
                   QStringLiteral("5000")};
        state.ResumeTiming();
        c.SaveEntry(QString());
        state.PauseTiming();
        // Keep the batch at its size: take the saved row out again.
        b.store->Exec(QStringLiteral("delete from belnorin where name = ?"), {QStringLiteral("임꺽정")});
        // The window's figures, read anew as its own deletion leaves them: a save counts its row
        // into the figures it holds, and the batch is recounted only when the store says otherwise.
        c.InvalidateFigures();
        c.TotalFigures();
        state.ResumeTiming();
    }
}

// The sqlite3 shell reading the batch's fields in file order into a file, then running `after`
// (SQL, may be empty) on the batch.
void RunShellOnce(Batch& b, const QString& after, benchmark::State& state) {
    const QString batch = ShellBatchWhere(kDate);
    const QString command =
        QStringLiteral("sqlite3 -batch '%1/belnorfb.sqlite' \"select trade_dt, company_code, bank_code, account_no, "
                       "amount, result_gubun, result_code, napbu_no, money_gubun, payment_no from belnorin where %2 "
                       "order by trade_code, company_code, rcnt, grp_code, name, trade_dt; %3\" > '%1/dump.txt'")
            .arg(b.dir.path(), batch, QString(after).replace(QStringLiteral("<batch>"), batch));
    if (std::system(command.toUtf8().constData()) != 0)
        state.SkipWithError("sqlite3 failed");
}

// The same once an iteration, on the batch of the store in UTF-16 or in UTF-8.
void RunShellOnBatch(benchmark::State& state, const QString& after, bool utf8 = false) {
    Batch& b = BatchOf(int(state.range(0)), utf8);
    for (auto _ : state)
        RunShellOnce(b, after, state);
}

// The same rows' fields written to a file by the sqlite3 shell: the floor for a run that
// reads the batch and writes one line per request.
void BM_Baseline_Sqlite3ToFile(benchmark::State& state) {
    RunShellOnBatch(state, {});
}

// The same, and one UPDATE of every row's Temp_account of the batch: the floor for a run that
// reads the batch in file order and writes something back into its rows.
void BM_Baseline_Sqlite3ToFileAndUpdate(benchmark::State& state) {
    RunShellOnBatch(state, QStringLiteral("update belnorin set temp_account = temp_account || '' where <batch>"));
}

// The same in the store file in UTF-8 an older version made.
void BM_Baseline_Sqlite3ToFileAndUpdate_Utf8Store(benchmark::State& state) {
    RunShellOnBatch(state, QStringLiteral("update belnorin set temp_account = temp_account || '' where <batch>"), true);
}

// The same on a batch whose rows hold no account form, the shell's UPDATE writing each row's form
// (made by the shell from the account's digits, the program's form of these accounts): the floor
// for the run on such a batch, whose rows all grow by their form.
void BM_Baseline_Sqlite3ToFileAndUpdateStale(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    const QString update = ShellFormsUpdate(QStringLiteral("<batch>"));
    for (auto _ : state) {
        state.PauseTiming();
        MakeFormsStale(*b.store, kDate);
        state.ResumeTiming();
        RunShellOnce(b, update, state);
    }
    // The forms back in place for the benchmarks after this one.
    MakeFormsStale(*b.store, kDate);
    if (!b.bench->transmission.MakeTransmissionFile())
        state.SkipWithError("the run refused");
}

void BM_TransmissionFile(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    Transmission& run = b.bench->transmission;
    for (auto _ : state)
        if (!run.MakeTransmissionFile())
            state.SkipWithError("the run refused");
}

// The same run in a store file an older version made, whose texts are kept in UTF-8.
void BM_TransmissionFile_Utf8Store(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)), true);
    Transmission& run = b.bench->transmission;
    for (auto _ : state)
        if (!run.MakeTransmissionFile())
            state.SkipWithError("the run refused");
}

// The same run on a batch whose rows hold no account form (rows written by an older version or
// by another tool): every row is brought in step.
void BM_TransmissionFileStaleForms(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    Transmission& run = b.bench->transmission;
    for (auto _ : state) {
        state.PauseTiming();
        MakeFormsStale(*b.store, kDate);
        state.ResumeTiming();
        if (!run.MakeTransmissionFile())
            state.SkipWithError("the run refused");
    }
}

// The printed list of the whole batch laid out into pages (not painted), names read once.
void BM_ReportPagination(benchmark::State& state) {
    Batch& b = BatchOf(int(state.range(0)));
    LayOutBatchReport(state, *b.store, kDate, kToday);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ReportPagination)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Sqlite3ToFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Sqlite3ToFileAndUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Sqlite3ToFileAndUpdateStale)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TransmissionFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Sqlite3ToFileAndUpdate_Utf8Store)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransmissionFile_Utf8Store)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransmissionFileStaleForms)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_PlainSelect)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenList)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReorderList)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveOneRequest)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReleaseImportHomes();
void ReleaseChangeHomes();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_batches.clear();
    ReleaseImportHomes();
    ReleaseChangeHomes();
    return 0;
}
