#pragma once
// What the benchmarks share: a UI that answers Yes and shows nothing, the branch they run
// in, the client layout they import with, and the report they lay out.

#include "core/paths.h"
#include "core/report.h"
#include "core/requestreport.h"
#include "core/rowsmodel.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/ui.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>

namespace belnorfb {

// Resident memory of the process in kB: now ("VmRSS:") or at its peak ("VmHWM:").
inline long RssKb(const char* which) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == which) {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Forgets the process's peak resident memory, so that the next VmHWM is what follows.
inline void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

class QuietUi final : public Ui {
public:
    void Warning(const QString& text) override { last = text; }
    bool Question(const QString&, MessageKind) override { return true; }
    void Information(const QString&) override {}
    void Plain(const QString&) override {}
    void Error(const QString& text) override { last = text; }
    QString last; // the last warning or error, for a bench that fails to say why
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    int RunModal(QObject*) override { return 0; }
};

// Every deposit request of the day without its account form, as rows written by an older
// version or by another tool hold them; the update's pages written back into the store file, as
// a closed store has them, so that the next run's commit does not pay for them.
inline void MakeFormsStale(Store& store, const QString& date) {
    store.Exec(QStringLiteral("update belnorin set temp_account = '' where trade_dt = ?"), {date});
    if (store.engine() == Engine::SQLite)
        store.Select(QStringLiteral("pragma wal_checkpoint(truncate)"));
}

// A store file in UTF-8 holding the request table, as versions before the texts were kept in
// UTF-16 made it; Store::CreateSqlite adds the rest and keeps the encoding.
inline void MakeUtf8StoreFile(const QString& path) {
    const QString name = QStringLiteral("utf8-store");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            std::abort();
        const QStringList made = QStringList{QStringLiteral("pragma encoding = 'UTF-8'")} +
                                 CreateStatements(*FindTable(u"belnorin"), Engine::SQLite);
        for (const QString& sql : made)
            if (!QSqlQuery(db).exec(sql))
                std::abort();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// config.ini of a "1" branch with its name and transfer password.
inline void WriteBranchConfig(const Paths& paths) {
    IniFile config;
    config.SetValue(ini::kBranchSection, ini::kBranchName, QStringLiteral("가람지점"));
    config.SetValue(ini::kBranchSection, ini::kTransferPassword, QStringLiteral("4821"));
    config.SetValue(ini::kBranchSection, ini::kCorvanGubun, QStringLiteral("1"));
    config.Save(paths.ConfigFile());
}

// Layout 01 of a company: tab-separated name, amount, bank code, account.
inline void AddTabLayout(Store& store, const QString& company, const QString& name) {
    store.Append(QStringLiteral("ctextread"), {{QStringLiteral("Company_code"), company},
                                               {QStringLiteral("Company_name"), name},
                                               {QStringLiteral("Company_select"), QStringLiteral("01")},
                                               {QStringLiteral("Special_flag"), QStringLiteral("1")},
                                               {QStringLiteral("Name_start"), 0.0},
                                               {QStringLiteral("Amount_start"), 1.0},
                                               {QStringLiteral("Bank_start"), 2.0},
                                               {QStringLiteral("Acc_start"), 3.0}});
}

// What a view shows of an opened list: its first screenful, every column.
inline void TouchScreenful(const RowsModel& m) {
    const int rows = std::min(m.rowCount(), 40);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
}

// The printed list of a whole deposit batch (every result, by company) laid out into pages,
// not painted, as often as the benchmark asks.
inline void LayOutBatchReport(benchmark::State& state, Store& store, const QString& date, const QDate& today) {
    RequestReportOptions options;
    options.tradeCode = QStringLiteral("91");
    options.gikwanCode = QStringLiteral("1234567");
    options.transferDate = date;
    options.companyChoice = QStringLiteral("전체");
    options.result = PrintResult::All;
    options.order = PrintOrder::ByCompany;
    options.printedOn = today;
    const PrintQuery q = RequestPrintQuery(options);
    int pages = 0;
    for (auto _ : state) {
        report::PageCounter counter;
        Cursor rows = store.Stream(q.sql, q.params);
        GenerateRequestReport(options, ReportNames::Read(store, options.tradeCode), rows, counter);
        pages = counter.pages;
    }
    state.counters["pages"] = pages;
}

// For the engines' own shells, the floor runs are timed against: the rows of the deposit batch
// of `date` (kind 91, institution 1234567) as an SQL condition with its values written in.
inline QString ShellBatchWhere(const QString& date) {
    return QStringLiteral("trade_dt = '%1' and trade_code = '91' and gikwan_code = '1234567'").arg(date);
}

// The shell's update writing every row's account form where `where`, made in SQL from the
// account's digits: the program's form of the benches' accounts ("301" and eight digits, bank 11).
inline QString ShellFormsUpdate(const QString& where) {
    return QStringLiteral("update belnorin set temp_account = '00' || substr(account_no, 1, 3) || '-' || "
                          "substr(account_no, 4, 2) || '-' || substr(account_no, 6) || ' ' where %1")
        .arg(where);
}

// The address of the server `serverUrl` whose connections work in `schema`.
inline QString SchemaUrl(const QString& serverUrl, const QString& schema) {
    return serverUrl + (serverUrl.contains(u'?') ? u'&' : u'?') + QStringLiteral("options=") +
           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("-c search_path=") + schema));
}

// A store of its own on the PostgreSQL server `serverUrl`: the schema made anew and the
// store's tables created in it.
inline std::unique_ptr<Store> CreateServerStore(const QString& serverUrl, const QString& schema) {
    {
        std::unique_ptr<Store> admin = Store::Open(StoreTarget::Parse(serverUrl));
        admin->Exec(QStringLiteral("drop schema if exists %1 cascade").arg(schema));
        admin->Exec(QStringLiteral("create schema %1").arg(schema));
    }
    return Store::Create(StoreTarget::Parse(SchemaUrl(serverUrl, schema)));
}

// Company 001, bank 11 and the deposit kind 91 (institution 1234567) with its parent account.
inline void AddDepositBranch(Store& store) {
    store.Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                              {QStringLiteral("Company_name"), QStringLiteral("한빛상사")}});
    store.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")},
                                              {QStringLiteral("Bank_name"), QStringLiteral("농협")}});
    store.Append(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), QStringLiteral("0")},
                                           {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                           {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                           {QStringLiteral("Trade_name"), QStringLiteral("급여이체")},
                                           {QStringLiteral("MoAccount"), QStringLiteral("35120012345675")}});
}

} // namespace belnorfb
