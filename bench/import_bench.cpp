// A client's text file converted into the day's batch, against the sqlite3 shell's .import of
// the same rows already cut into CSV, in the same run.
//
// One batch numbers its requests 0001 to 9999, so one run stores at most 9,999 lines. The
// 100,000-line file is a file of lines the run checks and rejects: it shows the reading,
// checking and error-file path at scale, and that memory stays flat in the file's size.
#include "bench_support.h"
#include "core/account.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/settings.h"
#include "core/store.h"
#include "workbench/logic/workbench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <algorithm>

using namespace belnorfb;

namespace {

const QDate kToday(2026, 12, 11);


// Accounts of bank 11 that pass its rule, each different.
QStringList GoodAccounts(int count) {
    QStringList accounts;
    for (qint64 n = 30100000000; accounts.size() < count; ++n) {
        const QString a = QString::number(n);
        if (CheckAccount(a, QStringLiteral("11")))
            accounts << a;
    }
    return accounts;
}

// A home with one company, one deposit kind and the company's tab layout; the client file
// of `lines` lines (stored ones over `accounts` different accounts, or ones failing the
// account rule); and the same rows cut into CSV in the request table's column order, for the
// shell.
struct ImportHome {
    QTemporaryDir dir;
    Paths paths{dir.path()};
    std::unique_ptr<Store> store;
    QuietUi ui;
    FixedClock clock{QDateTime(kToday, QTime(9, 0))};
    std::unique_ptr<Workbench> bench;
    WorkbenchController* controller = nullptr; // bench->controller
    QString clientFile, csvFile, shellStore;
    QString sheetFile; // the same rows as an .xlsx sheet: names and accounts as text, amounts as numbers

    ImportHome(int lines, bool good, int accountCount, bool onServer) {
        WriteBranchConfig(paths);
        store = onServer
                    ? CreateServerStore(qEnvironmentVariable("BELNORFB_BENCH_PG"),
                                        QStringLiteral("import_%1_%2").arg(lines).arg(std::min(lines, accountCount)))
                    : Store::CreateSqlite(paths.StoreFile());
        AddDepositBranch(*store);
        AddTabLayout(*store, QStringLiteral("001"), QStringLiteral("한빛상사"));
        bench = std::make_unique<Workbench>(Profile::Deposit(), ui, clock, store.get(), paths);
        controller = &bench->controller;
        controller->ShowSequence();
        bench->import.SelectedLayout = QStringLiteral("01");
        bench->import.PayKind = QStringLiteral("01");
        bench->import.PassbookText = QStringLiteral("12월급여");

        const QStringList accounts = good ? GoodAccounts(std::min(lines, accountCount)) : QStringList();
        QByteArray text, csv;
        text.reserve(lines * 40);
        QDir().mkpath(paths.DataFolder());
        sheetFile = paths.DataFolder() + QStringLiteral("/client.xlsx");
        lxw_workbook* book = workbook_new(QFile::encodeName(sheetFile).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int i = 0; i < lines; ++i) {
            const QString account = good ? accounts[i % accounts.size()] : QStringLiteral("30101234562");
            const QString name = QStringLiteral("홍길%1").arg(i % 100, 2, 10, QChar(u'0'));
            const QString amount = QString::number(1000 + i);
            text += cp949::Encode(name + u'\t' + amount + QStringLiteral("\t11\t") + account + QStringLiteral("\r\n"));
            const auto row = lxw_row_t(i);
            worksheet_write_string(sheet, row, 0, name.toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, row, 1, 1000 + i, nullptr);
            worksheet_write_string(sheet, row, 2, "11", nullptr);
            worksheet_write_string(sheet, row, 3, account.toUtf8().constData(), nullptr);
            // Company_code, Cust_idx, Grp_code, Status, Trade_dt, Account_no, Trade_code, Name,
            // Amount, Rcnt, Bank_code, Result_gubun, Result_code, Payment_no, Money_gubun,
            // Temp_account, Gikwan_code, Make_dt, Napbu_no, Send_recv
            csv += (QStringLiteral("001,,,,") + controller->TransferDate + u',' + account + QStringLiteral(",91,") +
                    name + u',' + amount + u',' + QStringLiteral("%1").arg(i % 9999 + 1, 4, 10, QChar(u'0')) +
                    QStringLiteral(",11,9,98,12월급여,01,00301-01-234561 ,1234567,,,0\n"))
                       .toUtf8();
        }
        if (workbook_close(book) != LXW_NO_ERROR)
            std::abort();
        clientFile = paths.DataFolder() + QStringLiteral("/client.txt");
        csvFile = dir.path() + QStringLiteral("/rows.csv");
        shellStore = dir.path() + QStringLiteral("/shell.sqlite");
        for (const auto& [path, bytes] : {std::pair{clientFile, &text}, std::pair{csvFile, &csv}}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size())
                std::abort();
        }
        Store::CreateSqlite(shellStore); // the same tables and indexes for the shell to fill
    }

    // Back to an empty batch, the import runs' journal lines too: a standing run's numbers are
    // never handed out again.
    void Empty() {
        store->Exec(QStringLiteral("delete from belnorin"));
        store->Exec(QStringLiteral("delete from hinhistory"));
        store->Exec(QStringLiteral("delete from runrejects"));
        store->Exec(QStringLiteral("delete from runlog"));
    }
};

std::map<std::tuple<int, bool, int, bool>, std::unique_ptr<ImportHome>> g_homes;

ImportHome& HomeOf(int lines, bool good, int accounts = 1 << 30, bool onServer = false) {
    auto& h = g_homes[{lines, good, accounts, onServer}];
    if (!h)
        h = std::make_unique<ImportHome>(lines, good, accounts, onServer);
    return *h;
}

int Shell(const QString& command) {
    return std::system(command.toUtf8().constData());
}

void BM_Baseline_Sqlite3Import(benchmark::State& state) {
    ImportHome& h = HomeOf(int(state.range(0)), state.range(0) < 10000);
    const QString import =
        QStringLiteral("sqlite3 -batch '%1' \".import --csv '%2' belnorin\"").arg(h.shellStore, h.csvFile);
    const QString empty = QStringLiteral("sqlite3 -batch '%1' 'delete from belnorin'").arg(h.shellStore);
    for (auto _ : state) {
        if (Shell(import) != 0)
            state.SkipWithError("sqlite3 failed");
        state.PauseTiming();
        Shell(empty);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RunImport(benchmark::State& state, int lines, bool good, int accounts, bool onServer = false,
               bool fromSheet = false) {
    ImportHome& h = HomeOf(lines, good, accounts, onServer);
    const QString& file = fromSheet ? h.sheetFile : h.clientFile;
    // The peak is reset, so what the run adds to it shows, not what building the home took.
    ResetPeakRss();
    const long before = RssKb("VmRSS:");
    for (auto _ : state) {
        if (!h.bench->import.ConvertTextFile(file, h.bench->import.NextRcnt()) ||
            h.bench->import.ConvertedCount != (good ? lines : 0)) {
            state.SkipWithError(("the run did not convert what it should: " + h.ui.last.toStdString()).c_str());
            break;
        }
        state.PauseTiming();
        h.Empty();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["peak_rss_growth_kB"] = double(RssKb("VmHWM:") - before);
}

// Every line stored (up to the batch's 9,999), or every line rejected (100,000).
void BM_Import(benchmark::State& state) {
    const int lines = int(state.range(0));
    RunImport(state, lines, lines < 10000, lines);
}

// The same number of lines over only 30 accounts (a few staff paid several items): a line's
// cost must not grow with the number of earlier lines of its account.
void BM_Import_30Accounts(benchmark::State& state) {
    RunImport(state, int(state.range(0)), true, 30);
}

// The same rows as an .xlsx sheet instead of the tab text file: against BM_Import of the same N.
void BM_Import_Xlsx(benchmark::State& state) {
    const int lines = int(state.range(0));
    RunImport(state, lines, true, lines, false, true);
}

} // namespace

BENCHMARK(BM_Import_Xlsx)->Arg(9999)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Sqlite3Import)->Arg(1000)->Arg(9999)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Import)->Arg(1000)->Arg(9999)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Import_30Accounts)->Arg(9999)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two files on a PostgreSQL server, when BELNORFB_BENCH_PG names one (bench/import-engines
// starts a throwaway one): against the embedded store's figures of the same run.
void BM_ImportOnServer(benchmark::State& state) {
    RunImport(state, int(state.range(0)), true, int(state.range(1)), true);
}

const bool kServerCases = [] {
    if (!qEnvironmentVariableIsEmpty("BELNORFB_BENCH_PG"))
        benchmark::RegisterBenchmark("BM_ImportOnServer", BM_ImportOnServer)
            ->Args({9999, 9999})
            ->Args({9999, 30})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

// Released before the application object goes (called from main).
void ReleaseImportHomes() {
    g_homes.clear();
}
