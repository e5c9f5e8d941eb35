#pragma once
// Sequence numbers (Rcnt) within a batch: the highest number of the batch plus one, four
// digits. Several clerks may add to one batch at the same moment (a shared store); whoever
// numbers first locks the batch until the transaction ends, so two rows never get the same
// number.

#include "core/store.h"

namespace belnorfb {

class BatchNumbering {
public:
    static constexpr int kLast = 9999;

    // Locks the batch (trade_dt, trade_code, gikwan_code) of the request table for the rest of
    // the open transaction, then reads the batch's highest number. `batch` holds the three
    // values in that order. A StoreError without a transaction.
    BatchNumbering(Store& store, const QString& table, const Params& batch);

    // Only the batch's lock, for the rest of the open transaction: held by whoever numbers rows
    // into the batch, writes its transmission file or undoes a run of it, so that none of them
    // sees the batch change under it.
    static void LockBatch(Store& store, const QString& table, const Params& batch);

    // The highest number of the batch (0 when empty), counting those taken here.
    int Highest() const { return m_highest; }
    bool Full() const { return m_highest >= kLast; }
    // Takes the next number as stored ("0001"); an empty text when the batch is full.
    QString Take();

    static QString Format(int number);

private:
    int m_highest = 0;
};

} // namespace belnorfb
