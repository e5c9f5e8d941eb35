#pragma once
// The branch's day at a glance: every batch of both sides with its state, its money and its
// failures, read with one grouped statement per side over a range of transfer dates. The
// launcher shows it as a table and `belnorfb batches` prints it.

#include "core/paths.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace belnorfb {

class Store;

// The failures of a batch that share a result code.
struct FailureGroup {
    QString code; // the result code, two digits when it is a whole number
    QString text; // its text in the workbench list
    int count = 0;
    double amount = 0;
};

struct BatchRow {
    bool withdrawal = false;
    QString transferDate; // "yyyymmdd"
    QString tradeCode;
    QString tradeName; // the kind's name in `trade`, the code itself when none
    QString gikwanCode;
    int count = 0;     // requests of the batch (the history row's count when it has none)
    double amount = 0; // their amounts whole won each, as the transmission file carries them
    QString status;    // the history row's stored status; empty when the batch has none
    int normalCount = 0;
    int failedCount = 0;
    double failedAmount = 0;
    QList<FailureGroup> failures; // largest first
    QString firstCompany;         // the lowest company code among its requests
    QDateTime written;            // its transmission file last written; invalid when none

    QString SideText() const; // 입금, 출금
    QString StateText() const;
};

// From 30 days before `today` on, with no end: the range the launcher shows.
QString BatchesFrom(const QDate& today);
inline const QString kBatchesUntilAny = QStringLiteral("99999999");

// Every batch whose transfer date lies in [from, to] ("yyyymmdd"), both sides, from the
// history rows and the requests; sorted by transfer date, then side, kind and institution.
QList<BatchRow> ReadBatches(Store& store, const Paths& paths, const QString& from, const QString& to);

// When the transmission file of a batch was last written, from the run journal (the file's
// time for a file written before the journal); invalid when there is none.
QDateTime TransmissionWritten(Store& store, const Paths& paths, const BatchRow& batch);

// The table's columns, as the launcher heads them and the command prints them.
QStringList BatchColumnTitles();
QStringList BatchColumnTexts(const BatchRow& row);

// The rows as a grid.
class BatchesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(QList<BatchRow> rows);
    const QList<BatchRow>& rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<BatchRow> m_rows;
};

} // namespace belnorfb
