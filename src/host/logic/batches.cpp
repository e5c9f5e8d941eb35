/*
 * Builds the batch overview of both sides for a range of transfer dates. ReadBatches first maps
 * each trade kind to its name. For each side it then folds the request groups and the history rows
 * into one row per date, side, kind and trimmed institution. Those rows sit in a std::map under
 * that key, so they come out sorted by it. Failures are grouped by normalised result code, largest
 * first, and each row's transmission time comes from the run journal or the file's time.
 * BatchColumnTexts formats a row and BatchesModel serves those texts to a view.
 */
#include "host/logic/batches.h"

#include "core/decode.h"
#include "core/records.h"
#include "core/runlog.h"
#include "core/store.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace belnorfb {

namespace {

// One direction of transfers: its request table, its history table and the inout_gubun under which
// `trade` lists its kinds.
struct Side {
    bool withdrawal;
    const char16_t* requestTable;
    const char16_t* historyTable;
    const char16_t* inoutGubun;
};

const Side kSides[] = {
    {false, u"belnorin", u"hinhistory", u"0"},
    {true, u"belnorout", u"houthistory", u"1"},
};

// A code the lists decode by its whole-number value: "2" and "02" are one code.
QString CodeKey(const QString& code) {
    // Example: " 2" and "02" both give "02"; "123", "-1" and "E1" are returned as given, because
    // only whole numbers 0 to 99 are padded.
    bool ok = false;
    const int value = code.trimmed().toInt(&ok);
    return ok && value >= 0 && value < 100 ? QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')) : code;
}

using BatchKey = std::tuple<QString, bool, QString, QString>; // date, side, kind, institution

} // namespace

QString BatchRow::SideText() const {
    return withdrawal ? QStringLiteral("출금") : QStringLiteral("입금");
}

QString BatchRow::StateText() const {
    return HistoryStatusText(status);
}

QString BatchesFrom(const QDate& today) {
    return today.addDays(-30).toString(QStringLiteral("yyyyMMdd"));
}

QDateTime TransmissionWritten(Store& store, const Paths& paths, const BatchRow& batch) {
    // The journal knows when the batch's file was made; a file from before the journal is
    // known by its time.
    if (const std::optional<RunLine> run =
            RunLog::LastSend(store, batch.withdrawal, batch.transferDate, batch.tradeCode, batch.gikwanCode)) {
        // A run without an end time falls back to its start; a time that does not parse falls
        // through to the file check.
        const QDateTime ended = QDateTime::fromString(run->ended.isEmpty() ? run->started : run->ended, Qt::ISODate);
        if (ended.isValid())
            return ended;
    }
    const QFileInfo file(paths.TransmissionFile(batch.transferDate, batch.gikwanCode));
    return file.isFile() ? file.lastModified() : QDateTime();
}

QList<BatchRow> ReadBatches(Store& store, const Paths& paths, const QString& from, const QString& to) {
    QHash<QString, QString> kindNames;
    {
        const Result kinds =
            store.Select(QStringLiteral("select inout_gubun, trade_code, gikwan_code, trade_name from trade"));
        for (int i = 0; i < kinds.Count(); ++i) {
            // Kind names are keyed by inout_gubun, trade code and trimmed institution; on
            // duplicate keys the first row read keeps its name.
            const QString key = kinds.Text(i, 0) + u'|' + kinds.Text(i, 1) + u'|' + kinds.Text(i, 2).trimmed();
            if (!kindNames.contains(key))
                kindNames.insert(key, kinds.Text(i, 3).trimmed());
        }
    }
    std::map<BatchKey, BatchRow> batches;
    const auto batchOf = [&](const Side& side, const QString& date, const QString& kind, const QString& gikwan) {
        // operator[] inserts an empty row for a new key, and its empty transferDate marks it for
        // filling once.
        BatchRow& row = batches[BatchKey{date, side.withdrawal, kind, gikwan.trimmed()}];
        if (row.transferDate.isEmpty()) {
            row.withdrawal = side.withdrawal;
            row.transferDate = date;
            row.tradeCode = kind;
            row.gikwanCode = gikwan.trimmed();
            // When `trade` has no name for the kind, the kind's code stands as its name.
            row.tradeName =
                kindNames.value(QString::fromUtf16(side.inoutGubun) + u'|' + kind + u'|' + row.gikwanCode, kind);
        }
        return &row;
    };
    for (const Side& side : kSides) {
        // The requests, one group per batch and result code: counts, sums and failures at once.
        // Amounts are added up as the transmission file carries them, whole won each: a sent
        // batch shows what its file carried.
        const Result requests = store.Select(
            QStringLiteral("select trade_dt, trade_code, gikwan_code, result_code, count(*) ncnt, sum(%1) nsum, "
                           "min(company_code) company from %2 where trade_dt >= ? and trade_dt <= ? "
                           "group by trade_dt, trade_code, gikwan_code, result_code")
                .arg(CarriedAmountSql(), QString::fromUtf16(side.requestTable)),
            {from, to});
        for (int i = 0; i < requests.Count(); ++i) {
            // A batch gets one request row per result code, so counts and sums are added rather
            // than assigned.
            BatchRow* row = batchOf(side, requests.Text(i, 0), requests.Text(i, 1), requests.Text(i, 2));
            const QString code = requests.Text(i, 3);
            const int count = int(requests.Number(i, u"ncnt"));
            const double sum = requests.Number(i, u"nsum");
            row->count += count;
            row->amount += sum;
            // Column 6 is `company`, the group's min(company_code); the lowest across all groups
            // of the batch is kept.
            const QString company = requests.Text(i, 6);
            if (row->firstCompany.isEmpty() || company < row->firstCompany)
                row->firstCompany = company;
            // A code that is neither normal nor failed adds only to the batch's count and amount.
            if (IsNormalResult(code)) {
                row->normalCount += count;
            } else if (IsFailedResult(code)) {
                row->failedCount += count;
                row->failedAmount += sum;
                const QString key = CodeKey(code);
                auto group = std::find_if(row->failures.begin(), row->failures.end(),
                                          [&](const FailureGroup& g) { return g.code == key; });
                if (group == row->failures.end())
                    row->failures.append(FailureGroup{key, ResultCodeText(code, ResultTextVariant::List), count, sum});
                else {
                    group->count += count;
                    group->amount += sum;
                }
            }
        }
        // The history rows: the state, and the figures of a batch without requests.
        const Result history = store.Select(
            QStringLiteral("select trade_dt, trade_gubun, gikwan_code, status, req_cnt, req_amt, company_code "
                           "from %1 where trade_dt >= ? and trade_dt <= ?")
                .arg(QString::fromUtf16(side.historyTable)),
            {from, to});
        for (int i = 0; i < history.Count(); ++i) {
            // The key is checked before batchOf, since batchOf inserts it. History figures fill in
            // only a batch with no request groups, while its status always replaces the row's;
            // among several history rows for one key, the last one read wins.
            const bool known = batches.count(
                BatchKey{history.Text(i, 0), side.withdrawal, history.Text(i, 1), history.Text(i, 2).trimmed()});
            BatchRow* row = batchOf(side, history.Text(i, 0), history.Text(i, 1), history.Text(i, 2));
            row->status = history.Text(i, 3);
            if (!known) {
                row->count = int(history.Number(i, u"req_cnt"));
                row->amount = history.Number(i, u"req_amt");
                row->firstCompany = history.Text(i, 6);
            }
        }
    }
    QList<BatchRow> rows;
    rows.reserve(int(batches.size()));
    for (auto& [key, row] : batches) {
        // Largest failure groups come first: by count, then amount, then code. Example: {"03", 5,
        // 100} precedes {"01", 5, 50}, which precedes {"02", 2, 900}.
        std::sort(row.failures.begin(), row.failures.end(), [](const FailureGroup& a, const FailureGroup& b) {
            if (a.count != b.count)
                return a.count > b.count;
            if (a.amount != b.amount)
                return a.amount > b.amount;
            return a.code < b.code;
        });
        // One journal query and file check per batch, made after the map is complete.
        row.written = TransmissionWritten(store, paths, row);
        // Moving out of the map is fine, because the map is dropped on return.
        rows.append(std::move(row));
    }
    return rows;
}

QStringList BatchColumnTitles() {
    return {QStringLiteral("구분"),     QStringLiteral("이체일자"), QStringLiteral("이체구분"),
            QStringLiteral("기관코드"), QStringLiteral("건수"),     QStringLiteral("금액"),
            QStringLiteral("상태"),     QStringLiteral("정상건수"), QStringLiteral("오류건수"),
            QStringLiteral("오류금액"), QStringLiteral("전송파일")};
}

// The order must match BatchColumnTitles, which names the columns and sets columnCount.
QStringList BatchColumnTexts(const BatchRow& row) {
    return {row.SideText(),
            FormatDate(row.transferDate),
            row.tradeName,
            row.gikwanCode,
            FormatAmount(row.count),
            FormatAmount(row.amount),
            row.StateText(),
            FormatAmount(row.normalCount),
            FormatAmount(row.failedCount),
            FormatAmount(row.failedAmount),
            row.written.isValid() ? row.written.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString()};
}

void BatchesModel::SetRows(QList<BatchRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int BatchesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BatchesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(BatchColumnTitles().size());
}

QVariant BatchesModel::data(const QModelIndex& index, int role) const {
    // Rows past the list's end give an empty value rather than reading outside it.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return BatchColumnTexts(m_rows[index.row()]).value(index.column());
    if (role == Qt::TextAlignmentRole) {
        // Counts and amounts stand right.
        const int c = index.column();
        // Columns 4, 5, 7, 8 and 9 are 건수, 금액, 정상건수, 오류건수 and 오류금액.
        const bool number = c == 4 || c == 5 || c == 7 || c == 8 || c == 9;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant BatchesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return BatchColumnTitles().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace belnorfb
