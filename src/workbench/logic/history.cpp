// The batch's totals, per-company sums and history row, kept in step with its requests.
#include "workbench/logic/controller.h"

#include "core/decode.h"
#include "core/numbering.h"
#include "core/store.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"

#include <algorithm>

namespace belnorfb {

namespace {

const QString kHistoryOfBatch = WorkbenchController::HistoryOfBatch();

} // namespace

// ------------------------------------------------------------------ totals, sums, history

void WorkbenchController::EmptyTotals() {
    for (QString& t : Totals)
        t.clear();
}

const BatchFigures::ByCompany& WorkbenchController::CompanyFigures() {
    return m_figures.Of(store(), Table(), Batch());
}

Figures WorkbenchController::TotalFigures() {
    return m_figures.TotalOf(store(), Table(), Batch());
}

void WorkbenchController::ShowTotals(const QString& companyCode) {
    Figures f;
    if (companyCode == kAll()) {
        f = TotalFigures();
    } else {
        const auto& all = CompanyFigures();
        const auto it = all.find(companyCode);
        if (it != all.end())
            f = it->second;
    }
    const auto show = [&](int panel, double n, double sum) {
        Totals[panel] = n > 0 ? FormatAmount(n) : QStringLiteral("0");
        Totals[panel + 1] = n > 0 ? FormatAmount(sum) : QStringLiteral("0");
    };
    show(0, f.count, f.sum);
    show(2, f.okCount, f.okSum);
    show(4, f.errCount, f.errSum);
    Changed();
}

void WorkbenchController::ShowCompanySums() {
    // A company row picked before the sums were shown anew no longer stands for anything: a
    // later 삭제 must not take it for the clerk's choice.
    CompanyRowSelected = false;
    const auto& figures = CompanyFigures();
    m_names.companies = store().Map(QStringLiteral("select company_code, company_name from customer"));
    if (figures.empty()) {
        // The grid keeps its rows, emptied.
        for (CompanySum& s : CompanySums)
            s = {};
        Changed();
        return;
    }
    CompanySums.clear();
    for (const auto& [code, f] : figures)
        if (f.count > 0)
            CompanySums.append({code, m_names.companies.value(code), PlainNumber(f.count), PlainNumber(f.sum)});
    SumsRowCount = int(CompanySums.size()) + 1;
    if (SumsCurrentRow >= CompanySums.size())
        SumsCurrentRow = int(CompanySums.size()) - 1;
    Changed();
}

void WorkbenchController::ShowHistory() {
    ReadLookups();
    History.SetResult(store().Select(QStringLiteral("select * from %1 where trade_gubun = ? and trade_dt = ? and "
                                                    "gikwan_code = ? order by trade_gubun, company_code")
                                         .arg(HistoryTable()),
                                     {SelectedTradeCode, TransferDate, institutionCode()}));
}

bool WorkbenchController::HistoryExists() {
    return !store()
                .Select(QStringLiteral("select 1 from %1 where %2").arg(HistoryTable(), kHistoryOfBatch), Batch())
                .IsEmpty();
}

void WorkbenchController::AppendHistory(double count, double sum) {
    store().Append(HistoryTable(), {{QStringLiteral("Trade_dt"), TransferDate},
                                    {QStringLiteral("Trade_gubun"), SelectedTradeCode},
                                    {QStringLiteral("Gikwan_code"), GikwanCodes.value(TradeKinds.index)},
                                    {QStringLiteral("Company_code"), SelectedCompanyCode()},
                                    {QStringLiteral("Status"), QStringLiteral("1")},
                                    {QStringLiteral("Req_cnt"), count},
                                    {QStringLiteral("Req_amt"), sum}});
}

void WorkbenchController::RefreshHistory() {
    const QString& where = kHistoryOfBatch;
    const Params batch = Batch();
    // Under the batch's numbering lock: two clerks saving the first rows of a batch at once
    // make one history row between them, not two.
    Transaction tx(store());
    BatchNumbering lock(store(), Table(), batch);
    const bool exists = HistoryExists();
    // Read from the store under the lock, not from the figures this window holds: another
    // clerk may have added to the batch, or taken from it, since they were read.
    const bool stale = m_figures.Take(batch, BatchFigures::Read(store(), Table(), batch));
    const Figures total = TotalFigures();
    const double count = total.count;
    const double sum = total.sum;
    if (exists) {
        if (count > 0) {
            ShowTotals(kAll());
            store().Update(HistoryTable(),
                           {{QStringLiteral("Req_cnt"), count},
                            {QStringLiteral("Req_amt"), sum},
                            {QStringLiteral("Status"), QStringLiteral("1")},
                            {QStringLiteral("Send_dt"), QString()},
                            {QStringLiteral("Recv_dt"), QString()}},
                           where, batch);
        } else {
            store().Exec(QStringLiteral("delete from %1 where %2").arg(HistoryTable(), where), batch);
            EmptyTotals();
        }
    } else {
        AppendHistory(count, sum);
        ShowTotals(kAll());
    }
    tx.Commit();
    ShowHistory();
    if (stale)
        ShowCompanySums(); // the sums on screen were counted before another clerk's change
    Changed();
}

void WorkbenchController::RecountHistoryAfterImport() {
    const bool exists = HistoryExists();
    // Counted in the store, not from the figures on screen: another clerk may have added to
    // the batch meanwhile.
    const Result total = store().Select(
        QStringLiteral("select count(*) as n, sum(amount) as s from %1 where (trade_dt = ?) and (trade_code = ?) "
                       "and (gikwan_code = ?)")
            .arg(Table()),
        Batch());
    const double count = total.Number(0, u"n"), sum = total.Number(0, u"s");
    if (exists)
        store().Update(HistoryTable(), {{QStringLiteral("Req_cnt"), count}, {QStringLiteral("Req_amt"), sum}},
                       kHistoryOfBatch, Batch());
    else
        AppendHistory(count, sum);
    ShowHistory();
}

void WorkbenchController::SetTempAccount(const QString& account, const QString& form, const QString& transferDate) {
    store().Update(Table(), {{QStringLiteral("Temp_account"), form}},
                   QStringLiteral("(account_no = ?) and (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)"),
                   {account, transferDate, SelectedTradeCode, institutionCode()});
}

void WorkbenchController::SetTempAccounts(const QHash<QString, QString>& forms, const QString& transferDate) {
    if (forms.isEmpty())
        return;
    // In account order, so that the rows are met in the order of the account index. An account
    // whose digits make no form keeps what its rows hold.
    QStringList accounts;
    accounts.reserve(forms.size());
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        if (!it->isNull())
            accounts << it.key();
    if (accounts.isEmpty())
        return;
    std::sort(accounts.begin(), accounts.end());
    const bool embedded = store().engine() == Engine::SQLite;
    if (!embedded) {
        // On the server the accounts and their forms go as two arrays, tens of thousands of
        // accounts a statement: one plan, a look-up an account in the account index.
        constexpr qsizetype kServerChunk = 20000;
        for (qsizetype from = 0; from < accounts.size(); from += kServerChunk) {
            const QStringList part = accounts.mid(from, kServerChunk);
            QStringList partForms;
            partForms.reserve(part.size());
            for (const QString& account : part)
                partForms << Store::Fitted(Table(), QStringLiteral("Temp_account"), forms.value(account)).toString();
            store().Exec(QStringLiteral("update %1 set temp_account = f.form from unnest(?::text[], ?::text[]) as "
                                        "f(acc, form) where (%1.account_no = f.acc) and (%1.trade_dt = ?) and "
                                        "(%1.trade_code = ?) and (%1.gikwan_code = ?) and "
                                        "(%1.temp_account is distinct from f.form)")
                             .arg(Table()),
                         {Store::TextArray(part), Store::TextArray(partForms), transferDate, SelectedTradeCode,
                          institutionCode()});
        }
        return;
    }
    // All the accounts go into a table of the connection's own and the batch's rows are
    // brought in step by one statement that looks each account up in the account index: a
    // join with the accounts (as on the server) would let SQLite, once the store has
    // statistics, read the whole table for a Bloom filter on every statement.
    constexpr qsizetype kChunk = 400;
    store().Exec(QStringLiteral("create temp table if not exists account_forms (acc text primary key, form "
                                "text) without rowid"));
    store().Exec(QStringLiteral("delete from temp.account_forms"));
    for (qsizetype from = 0; from < accounts.size(); from += kChunk) {
        const qsizetype n = std::min(kChunk, accounts.size() - from);
        QStringList pairs;
        pairs.reserve(n);
        Params params;
        params.reserve(2 * n + 3);
        for (qsizetype i = from; i < from + n; ++i) {
            pairs << QStringLiteral("(?, ?)");
            params << accounts[i] << Store::Fitted(Table(), QStringLiteral("Temp_account"), forms.value(accounts[i]));
        }
        store().Exec(QStringLiteral("insert into temp.account_forms (acc, form) values %1")
                         .arg(pairs.join(QStringLiteral(", "))),
                     params);
    }
    const QString form =
        QStringLiteral("(select f.form from temp.account_forms f where f.acc = %1.account_no)").arg(Table());
    store().Exec(QStringLiteral("update %1 set temp_account = %2 where (trade_dt = ?) and (account_no in (select acc "
                                "from temp.account_forms)) and (trade_code = ?) and (gikwan_code = ?) and "
                                "(temp_account is not %2)")
                     .arg(Table(), form),
                 {transferDate, SelectedTradeCode, institutionCode()});
    store().Exec(QStringLiteral("delete from temp.account_forms"));
}

} // namespace belnorfb
