// Appending request rows through the store (field checks and byte-width cuts included),
// against the same insert prepared and bound by hand, in one transaction each.
#include "core/store.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace belnorfb;

namespace {

// Fields of request i, in the order of the column list the raw insert binds by position. The
// account is "301" and i in eight digits. Rcnt cycles through 0001 to 9000: i = 9000 gives 1 + 0,
// so "0001".
Fields Row(int i) {
    return {{QStringLiteral("Company_code"), QStringLiteral("001")},
            {QStringLiteral("Trade_dt"), QStringLiteral("20261214")},
            {QStringLiteral("Trade_code"), QStringLiteral("91")},
            {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
            {QStringLiteral("Bank_code"), QStringLiteral("11")},
            {QStringLiteral("Account_no"), QStringLiteral("301%1").arg(i, 8, 10, QChar(u'0'))},
            {QStringLiteral("Name"), QStringLiteral("홍길동")},
            {QStringLiteral("Amount"), 1000.0 + i},
            {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(1 + i % 9000, 4, 10, QChar(u'0'))},
            {QStringLiteral("Payment_no"), QStringLiteral("12월급여")},
            {QStringLiteral("Result_gubun"), QStringLiteral("9")},
            {QStringLiteral("Result_code"), QStringLiteral("98")},
            {QStringLiteral("Send_recv"), QStringLiteral("0")}};
}

// The floor: one statement prepared once and each value bound by its index, with nothing checked
// or cut.
void BM_Baseline_RawInsert(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = Store::CreateSqlite(dir.path() + QStringLiteral("/s.sqlite"));
    QSqlQuery q(store->database());
    q.prepare(QStringLiteral("insert into belnorin (Company_code, Trade_dt, Trade_code, Gikwan_code, Bank_code, "
                             "Account_no, Name, Amount, Rcnt, Payment_no, Result_gubun, Result_code, Send_recv) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int i = 0;
    // One transaction around all iterations. The commit falls after the timed loop, so its cost is
    // not measured.
    store->Begin();
    for (auto _ : state) {
        // Built inside the timed loop, as in BM_StoreAppend, so both pay for making the row alike.
        // The ++i starts the accounts at 30100000001.
        const Fields row = Row(++i);
        for (int k = 0; k < row.size(); ++k)
            q.bindValue(k, row[k].second);
        q.exec();
    }
    store->Commit();
    // Reported per row appended, so the two benchmarks' rates read against each other directly.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Baseline_RawInsert);

// The same rows appended by table name through the store, in the same single transaction.
void BM_StoreAppend(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = Store::CreateSqlite(dir.path() + QStringLiteral("/s.sqlite"));
    int i = 0;
    store->Begin();
    for (auto _ : state)
        store->Append(QStringLiteral("belnorin"), Row(++i));
    store->Commit();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreAppend);

} // namespace
