#pragma once
// A batch's transmission file on record without writing it: the journal line of a send and the
// request each record carried, as the transmission run leaves them, for tests of what comes
// after a send (the centre's answers) on a store filled by hand.

#include "core/runlog.h"
#include "core/store.h"

#include <QList>
#include <QString>
#include <algorithm>

namespace belnorfb::testing {

// Journals a send of the batch's unsent requests (result 98 or 97), one record each in the
// order of company and Rcnt, ended at `ended` (ISO 8601). Returns the run's id.
inline qint64 JournalSend(Store& store, bool withdrawal, const QString& tradeDt, const QString& tradeCode,
                          const QString& gikwanCode, const QString& ended = QStringLiteral("2026-12-11T17:00:00")) {
    const Result rows = store.Select(
        QStringLiteral("select rcnt, company_code, bank_code, account_no, name, amount, napbu_no, money_gubun, "
                       "payment_no from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and "
                       "result_code in ('98', '97') order by company_code, rcnt")
            .arg(withdrawal ? QStringLiteral("belnorout") : QStringLiteral("belnorin")),
        {tradeDt, tradeCode, gikwanCode});
    RunLine run;
    run.kind = runkind::kSend;
    run.scope = RunScope{.withdrawal = withdrawal,
                         .tradeDt = tradeDt,
                         .tradeCode = tradeCode,
                         .gikwanCode = gikwanCode,
                         .company = QString(), // a file holds every company of the batch
                         .group = QString()};
    run.started = run.ended = ended;
    run.records = rows.Count();
    run.outcome = runoutcome::kDone;
    QList<RunRecord> records;
    for (int i = 0; i < rows.Count(); ++i) {
        const QString rcnt = rows.Text(i, u"rcnt");
        if (run.firstRcnt.isEmpty() || rcnt < run.firstRcnt)
            run.firstRcnt = rcnt;
        run.lastRcnt = std::max(run.lastRcnt, rcnt);
        run.amount += rows.Number(i, u"amount");
        records.append({i + 1, rcnt, rows.Text(i, u"company_code"),
                        RunLog::RequestDigest(rows.Text(i, u"company_code"), rows.Text(i, u"bank_code"),
                                              rows.Text(i, u"account_no"), rows.Text(i, u"name"),
                                              rows.Number(i, u"amount"), rows.Text(i, u"napbu_no"),
                                              rows.Text(i, u"money_gubun"), rows.Text(i, u"payment_no"))});
    }
    Transaction tx(store);
    RunLog::Write(store, run);
    RunLog::WriteRecords(store, run.id, records);
    tx.Commit();
    return run.id;
}

} // namespace belnorfb::testing
