#pragma once
// The batch's figures: count and sum of its requests per company, of all of them, of the
// normal answers and of the failed ones. Read in one pass and then kept up to date by the
// typed saves and corrections and by the import's lines, so that a save costs the same in
// any size of batch; every other change and every reload reads them anew.

#include "core/store.h"

#include <QString>
#include <map>

namespace belnorfb {

struct Figures {
    double count = 0, sum = 0, okCount = 0, okSum = 0, errCount = 0, errSum = 0;
    // One request of that amount and result counted in (sign +1) or out (-1).
    void Add(double amount, const QString& resultCode, int sign);
    void Add(const Figures& other);
    bool operator==(const Figures&) const = default;
};

class BatchFigures {
public:
    using ByCompany = std::map<QString, Figures>; // by company code

    // The figures of the batch `key` (transfer date, trade code, institution code) of
    // `table`: the ones held when they are of that batch, else read anew.
    const ByCompany& Of(Store& store, const QString& table, const Params& key);
    // The sum of every company's.
    Figures TotalOf(Store& store, const QString& table, const Params& key);
    // The figures as the store holds them now, read in one pass.
    static ByCompany Read(Store& store, const QString& table, const Params& key);
    // Holds `figures` as those of the batch `key`; true when they differ from the ones held
    // (or none were held for it), so that what the screen shows must be shown anew.
    bool Take(const Params& key, ByCompany figures);
    void Invalidate() { m_held = false; }
    bool Held() const { return m_held; }
    // A request counted into or out of its company's figures, while they are held.
    void Count(const QString& companyCode, double amount, const QString& resultCode, int sign);

private:
    static QString KeyText(const Params& key);
    ByCompany m_byCompany;
    QString m_key;
    bool m_held = false;
};

} // namespace belnorfb
