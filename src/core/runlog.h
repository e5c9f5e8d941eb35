#pragma once
// The journal of runs (`runlog`): every import, group import, transmission file and undo of
// an import, one line each, written in the transaction of the rows it describes. With each
// transmission run, `runpacks` keeps which request every data record of its file carried
// (runs written before packs came keep theirs a row each, in `runrecords`).

#include "core/store.h"

#include <QList>
#include <QString>
#include <optional>

namespace belnorfb {

namespace runkind {
inline const QString kImport = QStringLiteral("import");
inline const QString kGroupImport = QStringLiteral("group-import");
inline const QString kSend = QStringLiteral("send");
inline const QString kUndo = QStringLiteral("undo");
} // namespace runkind

namespace runoutcome {
inline const QString kDone = QStringLiteral("done");
inline const QString kInterrupted = QStringLiteral("interrupted"); // stored rows kept after a failure
inline const QString kStopped = QStringLiteral("stopped");         // the batch's numbers ran out
} // namespace runoutcome

// A batch (transfer date, kind, institution code) on its side, or a withdrawal group (no date;
// company and group).
struct RunScope {
    bool withdrawal = false;
    QString tradeDt, tradeCode, gikwanCode;
    QString company, group;
};

// One line of the journal.
struct RunLine {
    qint64 id = 0;
    QString kind;
    RunScope scope;
    QString fileName; // the client file's name
    qint64 fileSize = 0;
    QString fileSha; // SHA-256 of its bytes, lower-case hex
    QString sendPath;
    int records = 0; // data records of the transmission file
    double amount = 0;
    QString sendSha;
    QString started, ended; // ISO 8601, local time
    QString user;           // the operating-system user
    int stored = 0, rejected = 0;
    QString firstRcnt, lastRcnt;
    QString outcome;
    qint64 undoOf = 0; // an undo line: the run it undid
};

// A data record of a transmission file: its number in the file (1 for the first data
// record), the request it carried and a digest of what it sent.
struct RunRecord {
    int recordNo = 0;
    QString rcnt;
    QString company;
    QString digest;
};

// The records of a transmission run written as the run makes them, a few hundred to a row of
// `runpacks` and many rows to a statement, so that a file of any size is never held whole
// and a record costs the store a few bytes, not a row. Flush before the transaction commits.
class RunRecordWriter {
public:
    RunRecordWriter(Store& store, qint64 runId);
    void Add(const RunRecord& record);
    void Flush();

private:
    // Ends the pack being filled.
    void Close();
    qint64 m_runId;
    BulkAppend m_packs;
    QString m_body;
    int m_first = 0, m_count = 0;
};

class RunLog {
public:
    // Holds the place of a transmission file (its path, in native separators) until the open
    // transaction ends: one run at a time writes a file there, whichever batch it is of (the
    // two sides' files of one date and institution code share their place), so the journal's
    // last file at a path is the one that stands there.
    static void HoldFile(Store& store, const QString& sendPath);
    // Writes the line inside the open transaction and gives it the next id, which it returns.
    // Ids grow over the whole store; between runs of one batch, or of one file's place, they
    // follow the order of the commits as long as each run holds the batch's lock (the file's)
    // before it writes its line.
    static qint64 Write(Store& store, RunLine& entry);
    // The records of a transmission run, inside the open transaction.
    static void WriteRecords(Store& store, qint64 runId, const QList<RunRecord>& records);
    // Sets what a run learns only at its end (records, amount, digest of the file, numbers,
    // end time, outcome) on its line written earlier in the same transaction.
    static void Complete(Store& store, RunLine& entry);

    static std::optional<RunLine> Find(Store& store, qint64 id);
    // The batch's runs, oldest first.
    static QList<RunLine> BatchRuns(Store& store, bool withdrawal, const QString& tradeDt, const QString& tradeCode,
                                    const QString& gikwanCode);
    // The latest run of `kind` into the scope (the batch; for a group import the group) of a
    // file with that digest that stored something and was not undone.
    static std::optional<RunLine> SameFile(Store& store, const QString& kind, const RunScope& scope,
                                           const QString& sha);
    // The batch's last transmission run.
    static std::optional<RunLine> LastSend(Store& store, bool withdrawal, const QString& tradeDt,
                                           const QString& tradeCode, const QString& gikwanCode);
    // The last transmission run whose file went to `sendPath` (in native separators), of
    // either side: the two sides' files of one institution code share their place.
    static std::optional<RunLine> LastFileAt(Store& store, const QString& sendPath);
    // The request a data record of a transmission run carried; empty when the run had no
    // such record.
    static std::optional<RunRecord> Record(Store& store, qint64 runId, int recordNo);
    // For a batch: the Rcnt its last transmission file carried in record `recordNo`; empty
    // when the batch has no file on record or the file no such record.
    static QString RcntOfRecord(Store& store, bool withdrawal, const QString& tradeDt, const QString& tradeCode,
                                const QString& gikwanCode, int recordNo, qint64* runId = nullptr);
    static QList<RunRecord> Records(Store& store, qint64 runId);
    // The undo line of a run, when it was undone.
    static std::optional<RunLine> UndoOf(Store& store, qint64 runId);

    // What a request sent in a data record: a short digest of the fields that make the record,
    // so that a later change of the request shows.
    static QString RequestDigest(const QString& company, const QString& bank, const QString& account,
                                 const QString& name, double amount, const QString& napbu, const QString& money,
                                 const QString& payment);

    // The lines an import run rejected, in the bytes of its error file (code page 949), kept
    // with its line inside the open transaction.
    static void WriteRejects(Store& store, qint64 runId, const QByteArray& lines);
    // Those lines; empty when the run kept none (none rejected, or a run from before they were kept).
    static QByteArray Rejects(Store& store, qint64 runId);

    // SHA-256 of the file's bytes (lower-case hex) and its size; empty when it cannot be read.
    static QString FileDigest(const QString& path, qint64* size);
    static QString Now();
    static QString OsUser();
    // The run as the log names it: its kind, side, batch (or group) and client file.
    static QString Described(const RunLine& line);
    // "yyyy-mm-dd hh:mm" of a stored time.
    static QString Shown(const QString& time);

private:
    // The whole journal, until the open transaction ends.
    static void Hold(Store& store);
    static qint64 NextId(Store& store);
};

} // namespace belnorfb
