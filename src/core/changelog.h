#pragma once
// The change log (`changelog`): one line for every change of a request, a group item, a code
// table or the branch settings, written in the transaction of the change itself, so a change
// that fails leaves no line. Runs (import, group import, transmission file, undo) leave one line
// each that points at their journal line, never a line per row. The program only ever adds lines.
//
// A line's changed fields are one text: `Field=old→new` per field, separated by tabs; an added
// row shows `Field=→new`, a removed one `Field=old→`. The transfer password is never written:
// a change of it reads `이체암호=changed`.

#include "core/store.h"

#include <QList>
#include <QString>

namespace belnorfb {

namespace change {
inline const QString kTyped = QStringLiteral("typed");
inline const QString kCorrected = QStringLiteral("corrected");
inline const QString kDeleted = QStringLiteral("deleted");
inline const QString kCompanyDeleted = QStringLiteral("company-deleted");
inline const QString kGroupApplied = QStringLiteral("group-applied");
inline const QString kAnswered = QStringLiteral("answered");
inline const QString kUndone = QStringLiteral("undone");
inline const QString kImport = QStringLiteral("import");
inline const QString kGroupImport = QStringLiteral("group-import");
inline const QString kSend = QStringLiteral("send");
inline const QString kGroupItemAdded = QStringLiteral("group-item-added");
inline const QString kGroupItemCorrected = QStringLiteral("group-item-corrected");
inline const QString kGroupItemDeleted = QStringLiteral("group-item-deleted");
inline const QString kGroupDeleted = QStringLiteral("group-deleted");
inline const QString kCodeTable = QStringLiteral("code-table");
inline const QString kBranchSettings = QStringLiteral("branch-settings");
} // namespace change

struct ChangeLine {
    qint64 id = 0;
    QString time; // ISO 8601, local time
    QString user; // the operating-system user
    QString pc;   // the PC's name
    QString side; // "0" deposit, "1" withdrawal, empty for code tables and settings
    QString tradeDt, tradeCode, gikwanCode;
    QString company;
    QString rcnt, lastRcnt; // the request, or the first and last of the rows a run or apply touched
    QString group;          // a group's code
    QString item;           // what else names the thing changed: a code table and its key, an item's account
    QString action;         // one of change::
    qint64 runId = 0;       // the journal line of a run
    QString note;           // the file a result came from, a run's count, ...
    QString changes;        // Field=old→new, tab separated
};

// Which lines to read; empty texts select everything.
struct ChangeFilter {
    QString side; // "0" or "1": that side's lines and those of no side
    QString tradeDt, tradeCode, gikwanCode;
    QString fromDay, toDay; // yyyymmdd of the change's own day
    QString user;
    QString rcnt; // lines of that request (or of a run or apply whose rows include it)
    QString company;
    bool sideOnly = false; // only lines of the side, none of code tables or settings
};

class ChangeLog {
public:
    // Writes the line inside the open transaction; who, when and where are filled in.
    static void Write(Store& store, ChangeLine line);
    // Adds `field=old→new` to a line's changes when the two differ.
    static void Add(QString& changes, const QString& field, const QString& oldValue, const QString& newValue);
    // The same for a secret: only that it changed.
    static void AddSecret(QString& changes, const QString& field, const QString& oldValue, const QString& newValue);
    // An amount as stored, fraction and all.
    static QString Number(double value);
    // Lines that match, oldest first.
    static QList<ChangeLine> Read(Store& store, const ChangeFilter& filter);
    // One line as the `changes` command prints it, tab separated, the changed fields last.
    static QString Text(const ChangeLine& line);
    // The bench measures the work with and without the log: the program never turns it off.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static QString PcName();

private:
    friend class ChangeWriter;
    static void Stamp(ChangeLine& line);
    // `count` ids for new lines, in order.
    static QList<qint64> TakeIds(Store& store, int count);
};

// Many lines of one change (the rows a deletion removed, the requests a result file answered),
// appended several to a statement. Flush before the transaction commits.
class ChangeWriter {
public:
    explicit ChangeWriter(Store& store);
    void Add(ChangeLine line);
    void Flush();

private:
    Store& m_store;
    QList<ChangeLine> m_lines;
};

} // namespace belnorfb
