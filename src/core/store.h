#pragma once
// The record store behind the alias `belnorfb`: composed statements with bound values,
// record appends, look-ups and transactions. Every value is a bound parameter, never text
// pasted into a statement. Failures raise StoreError.

#include "core/schema.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;      // the embedded store's connection
struct sqlite3_stmt; // a statement of it

namespace belnorfb {

// What kind of failure of the store it was, for the clerk's windows to say in a sentence of
// their own before the engine's detail.
enum class StoreFailure {
    Other,
    Unreachable,     // the server refused, did not answer or went away
    Login,           // the server refused the user name or password
    Damaged,         // the store file fails its check
    Missing,         // no store file where the alias points
    MissingDatabase, // the server has no database of that name
    NotOurs,         // a file or database without this program's tables
    CannotWrite,     // read only, no rights, a full disk
    Busy,            // another process holds the lock
    Newer,           // a store made by a newer version of the program
};

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message, bool refusesEveryWrite = false,
                        StoreFailure kind = StoreFailure::Other)
        : std::runtime_error(message), m_refusesEveryWrite(refusesEveryWrite), m_kind(kind) {}
    StoreError(const std::string& message, StoreFailure kind) : StoreError(message, false, kind) {}
    // The store refuses every write now (read only, full, locked, no rights, gone): a run
    // stops on it rather than rejecting its lines one by one.
    bool RefusesEveryWrite() const { return m_refusesEveryWrite; }
    StoreFailure Kind() const { return m_kind; }

private:
    bool m_refusesEveryWrite;
    StoreFailure m_kind;
};

using Params = QVariantList; // one value per "?" in the statement, in order

// Where the alias `belnorfb` points: an SQLite file, or a database on a PostgreSQL server
// (postgresql://user[:password]@host[:port]/dbname[?key=value&...]).
struct StoreTarget {
    Engine engine = Engine::SQLite;
    QString path; // SQLite: the file
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database;
    QString user;
    QString password; // may stay empty: the client library then asks PGPASSWORD or ~/.pgpass
    // Further connection settings in the client library's key=value form (options,
    // connect_timeout, sslmode, ...).
    QList<QPair<QString, QString>> settings;

    // A path, or a postgresql:// (or postgres://) URL. Any text that begins with "postgres"
    // (in any letter case) is read as a URL, and a malformed one is a StoreError that shows
    // no user name or password.
    static StoreTarget Parse(const QString& text);
    // What messages and windows show: the file, or host:port/dbname. Never the password.
    QString Display() const;
};

// One field value by name, for appends, look-ups and updates.
using Fields = QList<QPair<QString, QVariant>>;

// A result read whole: rows of cells, columns found by name in any letter case.
class Result {
public:
    int Count() const { return m_columns.isEmpty() ? 0 : int(m_cells.size() / m_columns.size()); }
    bool IsEmpty() const { return Count() == 0; }
    const QStringList& Columns() const { return m_columns; }
    // Index of the column of that name (any letter case), or -1.
    int Column(QStringView name) const;

    // The cell; a row or column outside the result is a StoreError, never a stray read.
    const QVariant& At(int row, int column) const;
    QVariant Value(int row, QStringView field) const;
    // A text field; null reads as the empty text.
    QString Text(int row, QStringView field) const;
    QString Text(int row, int column) const;
    // A number field; null reads as 0.
    double Number(int row, QStringView field) const;
    bool IsNull(int row, QStringView field) const;

    // Appends up to `maxRows` further rows of the cursor (all when negative); returns how many.
    // A Result made this way takes its columns from the cursor. Rows are read through
    // Cursor::Next, so a walk the store let go of goes on where it stood.
    int ReadFrom(class Cursor& cursor, int maxRows);
    // Appends the rows of a result with the same columns.
    void AppendRows(Result&& other);

private:
    friend class Store;
    int Require(QStringView name) const;
    QStringList m_columns;
    QHash<QString, int> m_index; // lower-case name -> column
    std::vector<QVariant> m_cells;
};

// A forward-only walk over a large result, one row at a time, read as it is needed. On the
// embedded store an unfinished walk holds a read snapshot of the store, which a write of the
// same connection cannot start from once another connection has committed: the store lets
// go of every walk when a write begins, and such a walk, read again, runs its statement
// again and goes on after the rows it has given. A walk whose store is closed raises
// StoreError when read.
class Cursor {
public:
    Cursor() = default;
    Cursor(Cursor&&) noexcept = default;
    Cursor& operator=(Cursor&&) noexcept = default;
    ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    bool Next();
    bool IsActive() const;
    // Ends the walk and lets go of its statement.
    void Finish();
    int Column(QStringView name) const;
    const QStringList& Columns() const;
    QVariant Value(int column) const;
    QString Text(int column) const;
    // The same text, read into `into`: a walk that reads many rows into the same strings
    // reuses their memory instead of taking new for every field of every row.
    void ReadText(int column, QString& into) const;
    double Number(int column) const;
    QString Text(QStringView field) const { return Text(Require(field)); }
    double Number(QStringView field) const { return Number(Require(field)); }

    struct Walk; // shared with the store, which lets go of it

private:
    friend class Store;
    int Require(QStringView name) const;
    std::shared_ptr<Walk> m_walk;
};

class Store {
public:
    // Where the alias `belnorfb` points: BELNORFB_STORE when set, else the `url` of section
    // [store] in <home>/store.ini (with its `password`, if any, read exactly as written),
    // else that of /etc/belnorfb/store.ini (BELNORFB_SYSTEM_CONFIG_DIR names another folder),
    // else <home>/belnorfb.sqlite. A malformed address, or a store.ini that cannot be read,
    // is a StoreError.
    static StoreTarget Target();
    // Opens the store the alias names. The store (its tables) must exist already: an empty
    // store, or one of another program, is a StoreError that says so.
    static std::unique_ptr<Store> Open();
    static std::unique_ptr<Store> Open(const StoreTarget& target);
    // Creates the store's tables and indexes where missing (an SQLite file is created; a
    // PostgreSQL database must exist) and opens it.
    static std::unique_ptr<Store> Create(const StoreTarget& target);
    // Called before the tables of a store are created or changed, with the schema version found
    // (0 for a store made before the stamp) and whether it holds tables of this program already:
    // the place to take a backup of an older store.
    using BeforeChange = std::function<void(Store& store, int foundVersion, bool holdsTables)>;
    static std::unique_ptr<Store> Create(const StoreTarget& target, const BeforeChange& beforeChange);
    // Opens an existing SQLite store file.
    static std::unique_ptr<Store> OpenSqlite(const QString& path);
    // Creates the SQLite store file with every table and index; what exists is kept. A new
    // file is readable by its owner only. A file of another program is refused before
    // anything in it changes.
    static std::unique_ptr<Store> CreateSqlite(const QString& path, const BeforeChange& beforeChange = {});
    // Connects to a database on a PostgreSQL server.
    static std::unique_ptr<Store> OpenPostgres(const StoreTarget& target);
    // Where the alias points, for messages: never a password.
    static QString AliasTarget();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    Engine engine() const { return m_engine; }
    QString connectionName() const { return m_connection; }

    // Creates any of the tables (the fourteen and the journal of runs) and their indexes that do
    // not exist yet, and stamps the store with kSchemaVersion.
    void CreateSchema();
    // The schema version the store is stamped with; 0 for a store made before the stamp.
    int SchemaVersion();
    // The tables of this program the store holds, in the schema's order.
    QStringList Tables();

    // A select; the whole result is read. Aggregates return one row.
    Result Select(const QString& sql, const Params& params = {});
    // A select walked row by row, for results too large to hold.
    Cursor Stream(const QString& sql, const Params& params = {});
    // A walk for a list on screen, whose statement has an order and no limit of its own. On the
    // server, where a walk otherwise takes its whole result at once, it is read in pages as the
    // list needs them (the first a screenful, each next one twice the last), each page a
    // statement of its own that goes on after the rows given, as a walk read again does on the
    // embedded store; there it is Stream.
    Cursor StreamList(const QString& sql, const Params& params = {});
    static constexpr qint64 kFirstListPage = 256;
    // A walk that stays one read of what the store held when it began while the open
    // transaction writes between its rows. On the server it runs on a second connection of
    // the store, row by row: the client holds a row at a time, never the whole result, and the
    // walk sees none of the transaction's own writes (walk rows the transaction leaves alone
    // until the walk ends). One such walk at a time. Outside a transaction, and on the
    // embedded store, it is Stream.
    Cursor StreamApart(const QString& sql, const Params& params = {});
    // An update or delete (or any statement without rows); returns the rows affected.
    int Exec(const QString& sql, const Params& params = {});
    // A function of texts that the store's statements may call by `name`, for work a statement
    // must do on every row of a batch that only the program knows how to do: the rows are then
    // changed in one pass of the store's own, not read out and written back one by one. The
    // function gets its arguments as texts (a null as a null text) and returns a text, or a null
    // one for SQL's null. Only the embedded store runs the program's functions: elsewhere it
    // returns false and the caller takes another way.
    using TextFunction = QString (*)(const QString* args);
    bool DefineFunction(const char* name, int argCount, TextFunction function);

    // Appends one record; fields not named take their defaults (texts empty, numbers null).
    // Texts are cut to the field's width in code page 949 bytes.
    void Append(const QString& table, const Fields& fields);
    // A value as a field of that table stores it (a text cut to the field's width), for
    // values bound into statements of the program's own.
    static QVariant Fitted(const QString& table, const QString& field, const QVariant& value);
    // The texts as one array literal of the server (every element quoted, `"` and `\` escaped),
    // bound to a `?::text[]` of a statement: one value for any number of texts.
    static QString TextArray(const QStringList& texts);
    // Sets fields of the rows that `where` (with its own "?" values) selects; texts are cut
    // to their widths. Returns the rows changed.
    int Update(const QString& table, const Fields& set, const QString& where, const Params& whereParams);
    // True when a row exists whose named fields equal the values (the leading fields of an
    // index, in a look-up).
    bool Exists(const QString& table, const Fields& equal);

    // A text cut to the width of table.field in code page 949 bytes; other values unchanged.
    QVariant Fit(const QString& table, const QString& field, const QVariant& value) const;

    // code -> name over two columns of a select, read once (first row of a code wins).
    QHash<QString, QString> Map(const QString& sql, const Params& params = {});

    // The embedded store's page cache for this connection (the server keeps its own). Work that
    // touches each page once, as applying a result file does, needs little of it.
    static constexpr int kDefaultCacheKilobytes = 65536;
    void SetCacheKilobytes(int kilobytes);

    // Transactions nest: only the outermost one commits; a rollback anywhere rolls back all.
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_depth > 0; }
    // True when a statement of the open transaction failed and the engine refuses the rest of
    // it (PostgreSQL, or a connection gone): the work cannot go on, only roll back.
    bool TransactionBroken() const { return m_depth > 0 && m_broken; }

    // Holds the lock named `key` until the open transaction ends; another connection asking
    // for the same key waits for it. On SQLite every transaction already holds the store's
    // write lock from its start, so the key adds nothing there.
    void Lock(const QString& key);

    QSqlDatabase database() const;

private:
    // A connection to the file, opened; `failure` leads the message when it cannot be.
    static std::unique_ptr<Store> ConnectSqlite(const QString& path, const QString& failure);
    friend class Cursor;
    friend class BulkAppend;
    Store(QString connection, Engine engine);
    // Rows in COPY's text form (UTF-8, tab-separated, escaped, \N for null) into the table's
    // fields on the server, through the client library on the driver's connection.
    void CopyIn(const QString& table, const QStringList& fields, const QByteArray& rows);
    // Fails unless the store holds this program's tables (every one, or, to create the rest,
    // only tables of this program), with a message that says what it holds instead.
    void RequireOurs(bool toCreate);
    // Fails when a newer version of the program made the store: this one would write it wrongly.
    void RequireNotNewer();
    // Stamps kSchemaVersion, in the open transaction.
    void StampVersion();
    // Fails when the engine finds the file's pages damaged, naming the file and the backup it
    // needs. The check reads the whole file: it runs once for each state of the file (its
    // size and time) in a process.
    void RequireSound();
    // Notes the file's state, once the store is closed, as one this program left sound.
    void RememberSound();
    // Lets go of every unfinished walk's statement (the embedded store), so that a write
    // starts from the newest state instead of an old read snapshot.
    void ReleaseWalks();
    // Runs a walk's statement again and skips the rows it has given.
    void Resume(Cursor::Walk& walk);
    // Prepares, binds and first steps a walk's statement on the embedded store's own connection.
    void StartNative(Cursor::Walk& walk, sqlite3* db, const QString& sql, const Params& params);
    // A statement run on the embedded store's own connection, prepared once; the rows it changed.
    int ExecNative(sqlite3* db, const QString& sql, const Params& params);
    // Lets go of the statements ExecNative keeps prepared: before the connection closes.
    void FinalizeNative();
    // Steps a native walk to its next row; at its end, or failing (with `failure` as the
    // message), closes it and gives false.
    bool StepNative(Cursor::Walk& walk, const QString& failure);
    // Runs a walk's first statement and keeps the walk among the store's unfinished ones.
    Cursor StartWalk(std::shared_ptr<Cursor::Walk> walk, const QString& sql, const Params& params);
    // Keeps a started walk among the store's unfinished ones, and hands it out.
    Cursor Keep(std::shared_ptr<Cursor::Walk> walk);
    // The next page of a paged walk.
    void NextPage(Cursor::Walk& walk);
    QSqlQuery Run(const QString& sql, const Params& params, bool forwardOnly);
    void Tune();
    QSqlQuery& Prepared(const QString& sql);
    // Runs a cached prepared statement with its values; the query holds the result.
    QSqlQuery& ExecPrepared(const QString& sql, const Params& params);
    [[noreturn]] void Fail(const QString& what, const QString& sql, const QSqlError& error);
    // The text with the password, if any, put out of sight.
    QString Hidden(QString text) const;
    // A connection that cannot be opened, told without its password.
    [[noreturn]] void Unreachable(const QSqlDatabase& db) const;
    // The server's second connection, opened with the same settings as the first when first needed.
    QSqlDatabase Reader(bool reopen);
    // After a failure on a server: a connection found gone is opened again before the next
    // statement outside a transaction, so the window that holds the store stays usable.
    void Reconnect();

    QString m_connection;
    Engine m_engine;
    QString m_path;       // the SQLite file
    bool m_sound = false; // the file was found sound when opened
    QString m_display;    // for messages
    QString m_password;   // never shown; kept out of every message
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_broken = false;    // a statement of the open transaction failed (PostgreSQL)
    bool m_checkLink = false; // a statement failed on the server: see that it is still there
    std::unique_ptr<QHash<QString, QSqlQuery>> m_prepared;
    std::unique_ptr<QSqlQuery> m_unprepared;          // the last statement the server does not prepare
    std::vector<std::weak_ptr<Cursor::Walk>> m_walks; // unfinished walks over this store
    QString m_reader;                                 // the second connection, once opened
    std::weak_ptr<Cursor::Walk> m_readerWalk;         // the walk it serves
    QHash<QString, sqlite3_stmt*> m_native;           // statements ExecNative keeps prepared
    sqlite3* m_encodingOf = nullptr;                  // the connection m_textEncoding was read of
    int m_textEncoding = 0;                           // its SQLITE_UTF8/UTF16BE/UTF16LE; 0 unknown
};

// Rows of one table, all naming the same fields, appended in bulk: several rows at a time.
// On the server each statement is a round trip, and a refused statement ends the whole
// transaction anyway; there the rows held back go as one COPY. On the embedded store, with
// `rowByRowOnEmbedded`, each row is written at once instead, so that a refused row is told
// apart from the rest. Flush before anything reads the rows back.
class BulkAppend {
public:
    BulkAppend(Store& store, QString table, QStringList fields, int rowsPerStatement = 1000,
               bool rowByRowOnEmbedded = true);
    // One row, its values in the order of the fields; texts are cut to their fields' widths.
    void Add(const Params& values);
    // Writes the rows held back.
    void Flush();
    BulkAppend(const BulkAppend&) = delete;
    BulkAppend& operator=(const BulkAppend&) = delete;

private:
    QString Statement(int rows) const;
    // The server's form: the held rows in COPY's text form.
    QByteArray CopyText(const Params& values, int rows) const;
    Store& m_store;
    QString m_table;
    QStringList m_fields;
    QList<const FieldDef*> m_defs;
    int m_rowsPerStatement;
    QString m_full; // the statement of a full set of rows
    Params m_pending;
    int m_pendingRows = 0;
};

// A store given by its owner, or else the one behind the alias, opened on first use.
class StoreRef {
public:
    explicit StoreRef(Store* given = nullptr) : m_store(given) {}
    Store& Get();

private:
    Store* m_store;
    std::unique_ptr<Store> m_own;
};

// Rolls back unless committed: for a run that must land whole or not at all.
class Transaction {
public:
    explicit Transaction(Store& store) : m_store(store) { m_store.Begin(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_store.Rollback();
            } catch (...) {
            }
        }
    }
    void Commit() {
        m_done = true;
        m_store.Commit();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Store& m_store;
    bool m_done = false;
};

} // namespace belnorfb
