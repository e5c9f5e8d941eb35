#include "core/numbering.h"

#include "core/runlog.h"

#include <algorithm>

namespace belnorfb {

void BatchNumbering::LockBatch(Store& store, const QString& table, const Params& batch) {
    if (!FindTable(table) || batch.size() != 3)
        throw StoreError("numbering needs a request table and the three batch values");
    if (!store.InTransaction())
        throw StoreError("a batch is numbered inside a transaction");
    QStringList key{table.toLower()};
    for (const QVariant& v : batch)
        key << v.toString();
    store.Lock(QStringLiteral("rcnt|") + key.join(u'|'));
}

BatchNumbering::BatchNumbering(Store& store, const QString& table, const Params& batch) {
    LockBatch(store, table, batch);
    const Result r = store.Select(QStringLiteral("select max(rcnt) as last_rcnt from %1 where trade_dt = ? and "
                                                 "trade_code = ? and gikwan_code = ?")
                                      .arg(table),
                                  batch);
    m_highest = r.IsEmpty() ? 0 : r.Text(0, 0).trimmed().toInt();
    // A number a transmission file carried is never given again, though its request was
    // deleted since: the centre's answer to it would land on the new request. Nor is a number
    // an import run stored, while the run stands: its undo removes the run's range of numbers,
    // which must hold none but its own rows.
    const bool withdrawal = table.compare(QStringLiteral("belnorout"), Qt::CaseInsensitive) == 0;
    const Result journal = store.Select(
        QStringLiteral("select max(r.last_rcnt) as last_rcnt from runlog r where r.kind in (?, ?) and r.trade_dt = ? "
                       "and r.trade_code = ? and r.gikwan_code = ? and r.side = ? and not exists (select 1 from "
                       "runlog u where u.kind = ? and u.undo_of = r.id)"),
        Params{runkind::kSend, runkind::kImport} + batch +
            Params{withdrawal ? QStringLiteral("1") : QStringLiteral("0"), runkind::kUndo});
    if (!journal.IsEmpty())
        m_highest = std::max(m_highest, journal.Text(0, 0).trimmed().toInt());
}

QString BatchNumbering::Take() {
    if (Full())
        return QString();
    return Format(++m_highest);
}

QString BatchNumbering::Format(int number) {
    return QStringLiteral("%1").arg(number, 4, 10, QChar(u'0'));
}

} // namespace belnorfb
