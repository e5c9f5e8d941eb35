/*
 * Counts and sums a batch's requests per company in one grouped query, split into all, normal and
 * failed answers, and holds them under a text form of the batch key. Of reuses the held figures
 * while the key matches and reads anew otherwise. Count adjusts them per request while they are
 * held. Take replaces them and reports whether anything changed, and TotalOf folds every company
 * into one Figures.
 */
#include "workbench/logic/batchfigures.h"

#include "core/decode.h"

namespace belnorfb {

void Figures::Add(double amount, const QString& resultCode, int sign) {
    // A result code that is neither normal nor failed still goes into count and sum, so count can
    // exceed okCount plus errCount.
    count += sign;
    sum += sign * amount;
    if (IsNormalResult(resultCode)) {
        okCount += sign;
        okSum += sign * amount;
    } else if (IsFailedResult(resultCode)) {
        errCount += sign;
        errSum += sign * amount;
    }
}

void Figures::Add(const Figures& o) {
    count += o.count;
    sum += o.sum;
    okCount += o.okCount;
    okSum += o.okSum;
    errCount += o.errCount;
    errSum += o.errSum;
}

QString BatchFigures::KeyText(const Params& key) {
    QStringList parts;
    // Each value becomes text joined by '|': the values "d", 12 and "A1" give "d|12|A1", and keys
    // are compared as this text.
    for (const QVariant& v : key)
        parts << v.toString();
    return parts.join(u'|');
}

BatchFigures::ByCompany BatchFigures::Read(Store& store, const QString& table, const Params& key) {
    const QString normal = NormalResultSql();
    const QString failed = FailedResultSql();
    // %1 is the table, and %2 and %3 are the conditions for normal and failed answers; the three ?
    // take the key in order: date, trade code, institution code.
    const Result r = store.Select(QStringLiteral("select company_code, count(*) nCnt, sum(amount) nSum,"
                                                 " sum(case when %2 then 1 else 0 end) okCnt,"
                                                 " sum(case when %2 then amount else 0 end) okSum,"
                                                 " sum(case when %3 then 1 else 0 end) errCnt,"
                                                 " sum(case when %3 then amount else 0 end) errSum"
                                                 " from %1 where (trade_dt = ?) and (trade_code = ?) and "
                                                 "(gikwan_code = ?) group by company_code order by company_code")
                                      .arg(table, normal, failed),
                                  key);
    ByCompany figures;
    for (int i = 0; i < r.Count(); ++i)
        figures[r.Text(i, u"company_code")] = {r.Number(i, u"nCnt"),  r.Number(i, u"nSum"),   r.Number(i, u"okCnt"),
                                               r.Number(i, u"okSum"), r.Number(i, u"errCnt"), r.Number(i, u"errSum")};
    return figures;
}

const BatchFigures::ByCompany& BatchFigures::Of(Store& store, const QString& table, const Params& key) {
    if (m_held && KeyText(key) == m_key)
        return m_byCompany;
    Take(key, Read(store, table, key));
    return m_byCompany;
}

bool BatchFigures::Take(const Params& key, ByCompany figures) {
    const QString text = KeyText(key);
    // Companies with no request left are no part of the batch's figures.
    std::erase_if(m_byCompany, [](const auto& entry) { return entry.second.count == 0; });
    const bool changed = !m_held || text != m_key || figures != m_byCompany;
    m_byCompany = std::move(figures);
    m_key = text;
    m_held = true;
    return changed;
}

Figures BatchFigures::TotalOf(Store& store, const QString& table, const Params& key) {
    Figures total;
    for (const auto& [company, f] : Of(store, table, key))
        total.Add(f);
    return total;
}

void BatchFigures::Count(const QString& companyCode, double amount, const QString& resultCode, int sign) {
    // While nothing is held this does nothing, so the next Of reads the figures in full; an
    // unknown company starts from zero figures.
    if (m_held)
        m_byCompany[companyCode].Add(amount, resultCode, sign);
}

} // namespace belnorfb
