// The launcher's table of batches on a store holding 2,000,000 past requests: the batches
// from 30 days back on, with their states, money and failures by code, against a bare
// grouped select of the same rows in the same run.
#include "core/paths.h"
#include "core/store.h"
#include "host/logic/batches.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace belnorfb;

namespace {

const QDate kToday(2026, 12, 11);
constexpr int kPastRequests = 2000000;
constexpr int kPastDays = 400; // the requests lie on the 400 days before today
constexpr int kFutureRequests = 20000;

struct Branch {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    Paths paths{dir.path()};

    // `count` requests of one side spread over days `first` to `first + days - 1` after
    // `today` (negative: before), a day's requests stored together as imports and typing
    // leave them, two kinds a day, one in ten failed on one of three codes.
    void Requests(const QString& table, int count, int first, int days) {
        store->Exec(
            // printf() and strftime() take % patterns: the table name is joined on, never arg()-ed in.
            QStringLiteral("insert into ") + table +
                QStringLiteral(
                    " (company_code, trade_dt, trade_code, gikwan_code, rcnt, bank_code, account_no, "
                    "amount, result_gubun, result_code, send_recv) "
                    "with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < ?) "
                    "select printf('%03d', 1 + i % 7), strftime('%Y%m%d', julianday(?) + ? + i / ?), "
                    "case i % 2 when 0 then ? else ? end, case i % 2 when 0 then ? else ? end, "
                    "printf('%04d', 1 + (i / ?) % 9999), ?, printf('301%08d', i % 100000000), 1000 + i % 97 * 1000, "
                    "?, case when i % 10 <> 0 then ? when i % 30 = 0 then ? when i % 20 = 0 then ? else ? end, ? from "
                    "n"),
            {count, kToday.toString(Qt::ISODate), first, count / days, QStringLiteral("91"), QStringLiteral("93"),
             QStringLiteral("1234567"), QStringLiteral("2345678"), 2 * days, QStringLiteral("11"), QStringLiteral("1"),
             QStringLiteral("00"), QStringLiteral("03"), QStringLiteral("01"), QStringLiteral("02"),
             QStringLiteral("2")});
    }

    Branch() {
        store = Store::CreateSqlite(paths.StoreFile());
        QElapsedTimer timer;
        timer.start();
        Transaction tx(*store);
        for (const auto& [code, gikwan, name] :
             {std::tuple{u"91", u"1234567", u"급여이체"}, std::tuple{u"93", u"2345678", u"상여이체"}})
            for (const char16_t* side : {u"0", u"1"})
                store->Append(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), QString::fromUtf16(side)},
                                                        {QStringLiteral("Trade_code"), QString::fromUtf16(code)},
                                                        {QStringLiteral("Gikwan_code"), QString::fromUtf16(gikwan)},
                                                        {QStringLiteral("Trade_name"), QString::fromUtf16(name)}});
        // Four in five past requests are deposits.
        Requests(QStringLiteral("belnorin"), kPastRequests / 5 * 4, -kPastDays, kPastDays);
        Requests(QStringLiteral("belnorout"), kPastRequests / 5, -kPastDays, kPastDays);
        Requests(QStringLiteral("belnorin"), kFutureRequests, 1, 10);
        for (const auto& [requests, history] : {std::pair{u"belnorin", u"hinhistory"}, {u"belnorout", u"houthistory"}})
            store->Exec(QStringLiteral("insert into %1 (trade_gubun, trade_dt, gikwan_code, status, req_cnt, req_amt) "
                                       "select trade_code, trade_dt, gikwan_code, ?, count(*), sum(amount) from %2 "
                                       "group by trade_dt, trade_code, gikwan_code")
                            .arg(QString::fromUtf16(history), QString::fromUtf16(requests)),
                        {QStringLiteral("3")});
        tx.Commit();
        store->Exec(QStringLiteral("analyze"));
        std::fprintf(stderr, "store of %d past and %d future requests built in %.1f s\n", kPastRequests,
                     kFutureRequests, timer.elapsed() / 1000.0);
    }
};

Branch* g_branch = nullptr;

const QString& From() {
    static const QString from = BatchesFrom(kToday);
    return from;
}

// The same rows, grouped by batch only, read whole: what any table of batches must pay.
void BM_Baseline_GroupedSelect(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char* table : {"belnorin", "belnorout"}) {
            const Result r = g_branch->store->Select(
                QStringLiteral("select trade_dt, trade_code, gikwan_code, count(*), sum(amount) from %1 "
                               "where trade_dt >= ? and trade_dt <= ? group by trade_dt, trade_code, gikwan_code")
                    .arg(QLatin1String(table)),
                {From(), kBatchesUntilAny});
            rows += r.Count();
        }
    }
    state.counters["batches"] = rows;
}

void BM_BatchesTable(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state)
        rows = int(ReadBatches(*g_branch->store, g_branch->paths, From(), kBatchesUntilAny).size());
    state.counters["batches"] = rows;
}

BENCHMARK(BM_Baseline_GroupedSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchesTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Branch branch;
    g_branch = &branch;
    {
        // How many requests the table's range holds.
        const Result r =
            branch.store->Select(QStringLiteral("select count(*) n from belnorin where trade_dt >= ?"), {From()});
        std::fprintf(stderr, "deposit requests in the range: %d\n", int(r.Number(0, u"n")));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_branch = nullptr;
    return 0;
}
