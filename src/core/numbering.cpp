#include "core/numbering.h"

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
    // deleted since: the centre's answer to it would land on the new request.
    const bool withdrawal = table.compare(QStringLiteral("belnorout"), Qt::CaseInsensitive) == 0;
    const Result sent = store.Select(QStringLiteral("select max(last_rcnt) as last_rcnt from runlog where kind = 'send' "
                                                    "and trade_dt = ? and trade_code = ? and gikwan_code = ? and side = ?"),
                                     batch + Params{withdrawal ? QStringLiteral("1") : QStringLiteral("0")});
    if (!sent.IsEmpty())
        m_highest = std::max(m_highest, sent.Text(0, 0).trimmed().toInt());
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
