#include "core/numbering.h"

namespace belnorfb {

BatchNumbering::BatchNumbering(Store& store, const QString& table, const Params& batch) {
    if (!FindTable(table) || batch.size() != 3)
        throw StoreError("numbering needs a request table and the three batch values");
    if (!store.InTransaction())
        throw StoreError("a batch is numbered inside a transaction");
    QStringList key{table.toLower()};
    for (const QVariant& v : batch)
        key << v.toString();
    store.Lock(QStringLiteral("rcnt|") + key.join(u'|'));
    const Result r = store.Select(QStringLiteral("select max(rcnt) as last_rcnt from %1 where trade_dt = ? and "
                                                 "trade_code = ? and gikwan_code = ?")
                                      .arg(table),
                                  batch);
    m_highest = r.IsEmpty() ? 0 : r.Text(0, 0).trimmed().toInt();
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
