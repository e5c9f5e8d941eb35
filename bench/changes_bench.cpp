// What the change log costs a clerk's typed save, correction and deletion: each timed with the
// log and without it (a switch only this bench turns), on a batch of 1,000 requests, on the
// embedded store and, when BELNORFB_BENCH_PG names a server (bench/changes-engines starts one),
// on PostgreSQL. Imports and sends write one line per run, whatever their size.
#include "bench_support.h"
#include "core/changelog.h"
#include "core/clock.h"
#include "core/store.h"
#include "core/transmission.h"
#include "workbench/logic/workbench.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace belnorfb;

namespace {

// The fixed clock's day; the batch lies three days after it.
const QDate kToday(2026, 12, 11);
const QString kDate = QStringLiteral("20261214");
// Seeded rows are all named 홍길동, so this name finds only the requests a bench typed.
const QString kName = QStringLiteral("임꺽정");
// Rows of the seeded batch, also written as its journal line's Req_cnt.
constexpr int kRows = 1000;

// One per engine, built once: a branch with a deposit batch of kRows requests and a workbench on
// it. Members are destroyed in reverse order, so bench goes before the store, clock and ui it was
// given.
struct ChangeHome {
    QTemporaryDir dir;
    Paths paths{dir.path()};
    std::unique_ptr<Store> store;
    QuietUi ui;
    FixedClock clock{QDateTime(kToday, QTime(9, 0))};
    std::unique_ptr<Workbench> bench;
    WorkbenchController* controller = nullptr;

    explicit ChangeHome(bool onServer) {
        WriteBranchConfig(paths);
        // On the server the schema changes_bench is dropped and made anew for each home.
        store = onServer ? CreateServerStore(qEnvironmentVariable("BELNORFB_BENCH_PG"), QStringLiteral("changes_bench"))
                         : Store::CreateSqlite(paths.StoreFile());
        Transaction tx(*store);
        AddDepositBranch(*store);
        BulkAppend rows(*store, QStringLiteral("belnorin"),
                        {QStringLiteral("Company_code"), QStringLiteral("Trade_dt"), QStringLiteral("Trade_code"),
                         QStringLiteral("Gikwan_code"), QStringLiteral("Bank_code"), QStringLiteral("Account_no"),
                         QStringLiteral("Temp_account"), QStringLiteral("Name"), QStringLiteral("Amount"),
                         QStringLiteral("Rcnt"), QStringLiteral("Result_gubun"), QStringLiteral("Result_code"),
                         QStringLiteral("Send_recv")},
                        250, false);
        for (int i = 1; i <= kRows; ++i) {
            // "301" and i in eight digits, e.g. i = 7 gives 30100000007; Temp_account is its form
            // for bank 11.
            const QString account = QStringLiteral("301%1").arg(i, 8, 10, QChar(u'0'));
            // Rcnt runs 0001 to 1000, i in four digits.
            rows.Add({QStringLiteral("001"), kDate, QStringLiteral("91"), QStringLiteral("1234567"),
                      QStringLiteral("11"), account, FormatTransferAccount(QStringLiteral("11"), account),
                      QStringLiteral("홍길동"), 1000.0 + i, QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')),
                      QStringLiteral("9"), QStringLiteral("98"), QStringLiteral("0")});
        }
        // Called before the commit, so rows still held by rows are written inside tx.
        rows.Flush();
        store->Append(QStringLiteral("hinhistory"), {{QStringLiteral("Trade_dt"), kDate},
                                                     {QStringLiteral("Trade_gubun"), QStringLiteral("91")},
                                                     {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                     {QStringLiteral("Status"), QStringLiteral("1")},
                                                     {QStringLiteral("Req_cnt"), double(kRows)}});
        tx.Commit();
        // Built after the commit, so the workbench opens on the stored batch.
        bench = std::make_unique<Workbench>(Profile::Deposit(), ui, clock, store.get(), paths);
        controller = &bench->controller;
        controller->ShowSequence();
    }

    void TypeOne(const QString& amount) {
        controller->Entry = {QStringLiteral("11"), QStringLiteral("30101234561"), kName, {}, {}, amount};
        controller->SaveEntry(QString());
    }
    // The list's row of the request typed last, under the cursor and selected.
    void PointAtTyped() {
        WorkbenchController& c = *controller;
        c.ShowCompanyRows(c.SelectedCompanyCode());
        const Result& r = c.Requests.result();
        for (int row = r.Count() - 1; row >= 0; --row)
            if (r.Text(row, u"name") == kName) {
                c.CurrentRow = row;
                c.SelectedRows = {row};
                return;
            }
    }
    void RemoveTyped() {
        // Removes every typed request directly in the store, so each iteration starts from the
        // kRows seeded rows; the figures are then invalidated and read again to match.
        store->Exec(QStringLiteral("delete from belnorin where name = ?"), {kName});
        controller->InvalidateFigures();
        controller->TotalFigures();
    }
};

// Keyed by onServer; a home is made on its first use and kept for every later case of that engine.
std::map<bool, std::unique_ptr<ChangeHome>> g_changeHomes;

ChangeHome& HomeOf(bool onServer) {
    auto& h = g_changeHomes[onServer];
    if (!h)
        h = std::make_unique<ChangeHome>(onServer);
    return *h;
}

enum Way { kTypedSave, kCorrection, kDeletion };

// Args: way, with the log (1) or without (0), on the server (1) or embedded (0).
void BM_Change(benchmark::State& state) {
    ChangeHome& h = HomeOf(state.range(2) != 0);
    // A process-wide switch, turned back on at the end so later cases run with the log.
    ChangeLog::SetEnabled(state.range(1) != 0);
    WorkbenchController& c = *h.controller;
    const Way way = Way(state.range(0));
    int n = 0;
    for (auto _ : state) {
        // Setup is untimed: a correction or deletion first needs a typed request under the cursor.
        state.PauseTiming();
        if (way != kTypedSave) {
            h.TypeOne(QStringLiteral("5000"));
            h.PointAtTyped();
        }
        if (way == kCorrection) {
            c.RowClicked(c.CurrentRow);
            // n is incremented first, so amounts run 6001 to 6099 and then 6000, never the typed
            // 5000.
            c.Entry.amount = QString::number(6000 + ++n % 100);
        }
        if (way == kTypedSave)
            c.Entry = {QStringLiteral("11"), QStringLiteral("30101234561"), kName, {}, {}, QStringLiteral("5000")};
        state.ResumeTiming();
        // Only the deletion or the save is timed.
        if (way == kDeletion)
            c.DeleteSelectedRows();
        else
            c.SaveEntry(QString());
        // Cleanup is untimed, whichever way ran.
        state.PauseTiming();
        h.RemoveTyped();
        state.ResumeTiming();
    }
    ChangeLog::SetEnabled(true);
}

void Register(bool onServer) {
    // Six cases per engine: three ways, each with the log off and on.
    for (int way : {kTypedSave, kCorrection, kDeletion})
        for (int log : {0, 1})
            benchmark::RegisterBenchmark("BM_Change", BM_Change)
                ->Args({way, log, onServer ? 1 : 0})
                ->ArgNames({"way", "log", "server"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

// Runs at static initialization, before main; server cases exist only when BELNORFB_BENCH_PG is
// set and not empty.
const bool kRegistered = [] {
    Register(false);
    if (!qEnvironmentVariableIsEmpty("BELNORFB_BENCH_PG"))
        Register(true);
    return true;
}();

} // namespace

// Released before the application object goes (called from main).
void ReleaseChangeHomes() {
    // Destroys each home's workbench, store and temporary folder.
    g_changeHomes.clear();
}
