#pragma once
// What the store's own files share and callers never see: a walk's state, and the helpers
// that more than one concern of the store uses.

#include "core/store.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt; // a statement of the embedded store

namespace belnorfb {

struct Cursor::Walk {
    Store* store = nullptr; // null once the store is closed
    QSqlQuery query;
    // On the embedded store the statement itself, stepped here; `onRow` while it stands on a
    // row, `primed` while that row is the first, stepped to when the walk began, not yet given.
    sqlite3_stmt* stmt = nullptr;
    bool onRow = false, primed = false;
    QString sql; // for messages
    QStringList columns;
    QHash<QString, int> index; // lower-case name -> column
    qint64 given = 0;          // rows handed out so far
    bool released = false;     // the statement was let go of: run it again before the next row
    bool done = false;
    QVariantList row; // the current row, kept while the statement is let go of
    // A list on the server is read a page at a time, each page a statement of its own: the
    // first a screenful, each next one twice the last, from the rows given so far on.
    bool paged = false;
    Params params;
    qint64 pageSize = 0, pageRows = 0;
    // Texts of the embedded store read as it keeps them, without SQLite converting each one
    // into a buffer of its own: the columns (of the first 64) that name a table's field, in a
    // store of `encoding` (SQLITE_UTF16BE or LE: turned around where needed; SQLITE_UTF8, which
    // stores of older versions keep: decoded here when well formed, else by SQLite). Once SQLite
    // converted a column of the current row in place (`turned`), it is read that way for the
    // rest of the row.
    quint64 storedTexts = 0, turned = 0;
    int encoding = 0;

    Walk() = default;
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { Close(); }

    // Keeps the current row and lets go of the statement.
    void Release();
    // Ends the statement for good.
    void Close();
    bool Native() const { return stmt != nullptr; }
    bool Stored(int column) const { return column < 64 && (storedTexts & ~turned) >> column & 1; }
    void Turned(int column) {
        if (column < 64)
            turned |= quint64(1) << column;
    }
    // The statement stands on the current row, and the column is one of it: read it there.
    bool Readable(int column) const {
        return stmt && store && !released && onRow && column >= 0 && column < columns.size();
    }
};

namespace storeprivate {

// Statements a connection keeps prepared at most (the driver's and the native ones, each);
// past that the cache starts again.
constexpr int kPreparedCacheLimit = 256;

// native.cpp

// The embedded store's own connection behind Qt's driver; null where the driver is not the
// system's SQLite.
sqlite3* NativeHandle(const QSqlDatabase& db);
// The error of a statement the embedded store refused, told as Qt's driver tells it.
QSqlError NativeError(sqlite3* db, int code, const QString& what);
// Binds the values as Qt's driver binds them (a null text as the empty text); SQLITE_OK or the
// code of the value refused. Without `keepCopies` texts are bound in place: the values must
// stand until the statement has run.
int BindNative(sqlite3_stmt* stmt, const Params& params, bool keepCopies);

// statements.cpp

// A null text would be bound as SQL null; stored texts are never null.
QVariant BindValue(const QVariant& v);
// lower-case name -> column, and the names in order when `names` is given.
QHash<QString, int> IndexColumns(const QSqlRecord& record, QStringList* names);
// Prepares the statement, binds its values and runs it; false when the store refused it.
bool Execute(QSqlQuery& q, const QString& sql, const Params& params);

// bulkappend.cpp

const TableDef& RequireTable(const QString& table);
const FieldDef& RequireField(const TableDef& t, const QString& field);
// A text cut to its field's width in code page 949 bytes; other values unchanged.
QVariant FitTo(const FieldDef& f, const QVariant& value);

// failures.cpp

// Keeps the server driver's warnings about statements it cannot free out of the log.
void QuietStatementNoise();

// The kind of a refused connection to the server, from what the client library says.
StoreFailure ConnectFailureKind(const QSqlError& error);

} // namespace storeprivate

} // namespace belnorfb
