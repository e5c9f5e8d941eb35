// A store copied whole: backups, restores and moves between the embedded store and a server.
#include "core/storecopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

namespace belnorfb {

namespace {

// Rows a server walk fetches at a time, and values an append binds at most: the embedded
// engine's oldest limit of bound values to a statement.
constexpr int kFetchRows = 2000;
constexpr int kValuesPerStatement = 999;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QStringList FieldNames(const TableDef& t) {
    QStringList names;
    for (const FieldDef& f : t.fields)
        names << f.name;
    return names;
}

// Appends rows to a table, many to a statement, their values bound as read: no text is cut or
// converted on the way.
class RowWriter {
public:
    RowWriter(Store& store, const TableDef& table)
        : m_store(store), m_table(table), m_fields(FieldNames(table)),
          m_rowsPerStatement(std::max(1, kValuesPerStatement / int(table.fields.size()))) {
        m_sql = QStringLiteral("insert into %1 (%2) values ").arg(table.name, m_fields.join(QStringLiteral(", ")));
        m_row = u'(' + QStringList(m_fields.size(), QStringLiteral("?")).join(u',') + u')';
    }
    void Add(const QVariant& value) {
        // A null comes as a null text from either engine; a number field keeps it null.
        const FieldDef& f = m_table.fields[m_values.size() % m_fields.size()];
        m_values << (value.isNull() && f.type == FieldType::Number ? QVariant(QMetaType::fromType<double>()) : value);
        if (m_values.size() == m_rowsPerStatement * m_fields.size())
            Flush();
    }
    void Flush() {
        if (m_values.isEmpty())
            return;
        const int rows = int(m_values.size() / m_fields.size());
        m_store.Exec(m_sql + QStringList(rows, m_row).join(u','), m_values);
        m_values.clear();
    }

private:
    Store& m_store;
    const TableDef& m_table;
    QStringList m_fields;
    int m_rowsPerStatement;
    QString m_sql, m_row;
    Params m_values;
};

// Every row of the table from `from` into `to`, in the order the source keeps them.
void CopyTable(Store& from, Store& to, const TableDef& table) {
    const QString select =
        QStringLiteral("select %1 from %2").arg(FieldNames(table).join(QStringLiteral(", ")), table.name);
    RowWriter writer(to, table);
    const int columns = int(table.fields.size());
    if (from.engine() == Engine::SQLite) {
        Cursor c = from.Stream(select + QStringLiteral(" order by rowid"));
        while (c.Next())
            for (int i = 0; i < columns; ++i)
                writer.Add(c.Value(i));
    } else {
        // A server cursor, read in pieces: the server's driver would otherwise take a table of
        // years in one piece.
        from.Exec(QStringLiteral("DECLARE belnorfb_copy NO SCROLL CURSOR FOR ") + select);
        for (;;) {
            const Result r = from.Select(QStringLiteral("FETCH FORWARD %1 FROM belnorfb_copy").arg(kFetchRows));
            for (int row = 0; row < r.Count(); ++row)
                for (int i = 0; i < columns; ++i)
                    writer.Add(r.At(row, i));
            if (r.Count() < kFetchRows)
                break;
        }
        from.Exec(QStringLiteral("CLOSE belnorfb_copy"));
    }
    writer.Flush();
}

// Fails unless every page and index of the store file is sound.
void RequireWhole(Store& store, const QString& shown) {
    const Result r = store.Select(QStringLiteral("PRAGMA integrity_check(1)"));
    const QString found = r.IsEmpty() ? QString() : r.Text(0, 0);
    if (found != QStringLiteral("ok"))
        throw StoreError("the file " + shown.toStdString() + " is damaged (" + found.left(200).toStdString() +
                             "); nothing was changed",
                         StoreFailure::Damaged);
}

// A copy of the backup file under `temp`, checked to be a whole store of this program and
// brought to this program's schema.
void CheckedCopy(const QString& file, QTemporaryFile& temp) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw StoreError("the backup " + Shown(file).toStdString() + " does not exist or is not a file",
                         StoreFailure::Missing);
    // A store in use keeps its latest writes in its -wal file beside it, which a copy of the
    // file alone would lose.
    if (QFileInfo(file + QStringLiteral("-wal")).size() > 0)
        throw StoreError(Shown(file).toStdString() +
                             " is a store in use (its -wal file holds writes): restore from a copy that "
                             "\"belnorfb backup\" made; nothing was changed",
                         StoreFailure::NotOurs);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError("cannot read " + Shown(file).toStdString() + ": " + in.errorString().toStdString());
    if (!temp.open())
        throw StoreError("cannot write " + Shown(temp.fileTemplate()).toStdString() + ": " +
                             temp.errorString().toStdString(),
                         StoreFailure::CannotWrite);
    while (!in.atEnd()) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty() || temp.write(piece) != piece.size())
            throw StoreError("cannot copy " + Shown(file).toStdString() + " to " + Shown(temp.fileName()).toStdString(),
                             StoreFailure::CannotWrite);
    }
    temp.close();
    try {
        std::unique_ptr<Store> checked = Store::OpenSqlite(temp.fileName());
        RequireWhole(*checked, Shown(file));
        checked->CreateSchema();
    } catch (const StoreError& e) {
        QFile::remove(temp.fileName() + QStringLiteral("-checked"));
        // The message names the file given, not the copy.
        QString text = QString::fromUtf8(e.what());
        text.replace(QDir::toNativeSeparators(temp.fileName()), Shown(file));
        throw StoreError(text.toStdString(), e.RefusesEveryWrite(), e.Kind());
    }
    QFile::remove(temp.fileName() + QStringLiteral("-checked"));
}

// The embedded engine's own connection, closed when it goes.
struct Native {
    sqlite3* db = nullptr;
    ~Native() { sqlite3_close_v2(db); }
    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
    int Run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

void OpenNative(Native& n, const QString& path, int flags) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &n.db, flags, nullptr) != SQLITE_OK)
        throw StoreError("cannot open " + Shown(path).toStdString() + ": " + n.Error().toStdString());
}

// Replaces the embedded store at `live` by the checked copy at `source`; returns where the
// replaced store was kept.
QString RestoreFile(const QString& live, const QString& source) {
    Native store;
    OpenNative(store, live, SQLITE_OPEN_READWRITE);
    // In exclusive locking the first read takes the file's exclusive lock, which every other
    // connection's open store (a window left open, a command running) keeps from it: the file
    // is replaced only when nobody else has it open, and nobody opens it till it is done.
    if (store.Run("PRAGMA locking_mode = EXCLUSIVE") != SQLITE_OK ||
        store.Run("BEGIN EXCLUSIVE; COMMIT") != SQLITE_OK) {
        const int code = sqlite3_errcode(store.db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw StoreError("the store " + Shown(live).toStdString() +
                                 " is open in another window or command: close it, then restore again; nothing "
                                 "was changed",
                             true, StoreFailure::Busy);
        throw StoreError("cannot open the store " + Shown(live).toStdString() + ": " + store.Error().toStdString());
    }
    const QFileInfo info(live);
    const QString kept = TimedBackupFile(info.absolutePath(), info.completeBaseName() + QStringLiteral("-replaced"));
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray name = QFile::encodeName(kept);
        bool done = sqlite3_prepare_v2(store.db, "VACUUM INTO ?", -1, &stmt, nullptr) == SQLITE_OK &&
                    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
                    sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        // A damaged store cannot be read through: it is kept as its bytes stand.
        if (!done) {
            QFile::remove(kept);
            done = QFile::copy(live, kept);
            if (done && QFile::exists(live + QStringLiteral("-wal")))
                done = QFile::copy(live + QStringLiteral("-wal"), kept + QStringLiteral("-wal"));
        }
        if (!done)
            throw StoreError("cannot keep the store " + Shown(live).toStdString() + " as " + Shown(kept).toStdString() +
                                 ": " + store.Error().toStdString() + "; nothing was changed",
                             StoreFailure::CannotWrite);
        QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Native from;
    OpenNative(from, source, SQLITE_OPEN_READONLY);
    sqlite3_backup* copy = sqlite3_backup_init(store.db, "main", from.db, "main");
    const int stepped = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
    const int finished = copy ? sqlite3_backup_finish(copy) : SQLITE_ERROR;
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw StoreError("cannot restore into " + Shown(live).toStdString() + ": " + store.Error().toStdString() +
                         "; the store is kept as " + Shown(kept).toStdString());
    store.Run("PRAGMA wal_checkpoint(TRUNCATE)");
    return kept;
}

} // namespace

QList<TableFigures> StoreFigures(Store& store) {
    const QStringList present = store.Tables();
    QList<TableFigures> figures;
    for (const TableDef& t : Schema()) {
        if (!present.contains(t.name))
            continue;
        TableFigures f;
        f.table = t.name;
        const bool amounts = t.Field(u"Amount") != nullptr;
        const Result r = store.Select(QStringLiteral("select count(*) as n%1 from %2")
                                          .arg(amounts ? QStringLiteral(", sum(Amount) as s") : QString(), t.name));
        f.rows = qint64(r.Number(0, u"n"));
        if (amounts)
            f.amount = r.Number(0, u"s");
        figures << f;
    }
    return figures;
}

bool SameFigures(const QList<TableFigures>& a, const QList<TableFigures>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].table != b[i].table || a[i].rows != b[i].rows || a[i].amount.has_value() != b[i].amount.has_value())
            return false;
        if (a[i].amount && std::fabs(*a[i].amount - *b[i].amount) >= 0.005)
            return false;
    }
    return true;
}

QString TimedBackupFile(const QString& folder, const QString& name) {
    return QDir(folder).absoluteFilePath(name + u'-' +
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                         QStringLiteral(".sqlite"));
}

void BackupStore(Store& store, const QString& file) {
    const QFileInfo info(file);
    const QString target = info.absoluteFilePath();
    if (store.engine() == Engine::SQLite &&
        QFileInfo(store.database().databaseName()).canonicalFilePath() == info.canonicalFilePath() && info.exists())
        throw StoreError("the backup " + Shown(file).toStdString() + " would be the store itself");
    if (store.InTransaction())
        throw StoreError("a backup is taken outside a transaction");
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError("cannot create the folder " + Shown(info.absolutePath()).toStdString(),
                         StoreFailure::CannotWrite);
    // An empty file of the owner's alone, which the copy fills: the store holds the companies'
    // transfer passwords.
    QTemporaryFile temp(target + QStringLiteral(".part-XXXXXX"));
    if (!temp.open())
        throw StoreError("cannot write in " + Shown(info.absolutePath()).toStdString() + ": " +
                             temp.errorString().toStdString(),
                         StoreFailure::CannotWrite);
    temp.close();
    const QString part = temp.fileName();
    try {
        if (store.engine() == Engine::SQLite) {
            store.Exec(QStringLiteral("VACUUM INTO ?"), {part});
        } else {
            std::unique_ptr<Store> copy = Store::CreateSqlite(part);
            CopyStore(store, *copy);
        }
    } catch (...) {
        QFile::remove(part + QStringLiteral("-checked"));
        throw;
    }
    QFile::remove(part + QStringLiteral("-checked"));
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        throw StoreError("cannot rename " + Shown(part).toStdString() + " to " + Shown(target).toStdString(),
                         StoreFailure::CannotWrite);
    temp.setAutoRemove(false);
}

QList<TableFigures> CopyStore(Store& from, Store& to) {
    to.CreateSchema();
    for (const TableFigures& f : StoreFigures(to))
        if (f.rows > 0)
            throw StoreError("the store " + to.database().databaseName().toStdString() +
                             " is not empty: " + f.table.toStdString() + " holds " + std::to_string(f.rows) +
                             " rows; a store is copied only into an empty one");
    const QStringList present = from.Tables();
    // One state of the whole store, never committed. On the embedded store the transaction holds
    // the write lock: nothing is written meanwhile that the copy would miss.
    Transaction read(from);
    if (from.engine() == Engine::PostgreSQL)
        from.Exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    const QList<TableFigures> figures = StoreFigures(from);
    Transaction write(to);
    for (const TableDef& t : Schema())
        if (present.contains(t.name))
            CopyTable(from, to, t);
    // The server's sequence of journal ids goes on after the ids copied.
    to.CreateSchema();
    write.Commit();
    return figures;
}

QString RestoreStore(const StoreTarget& target, const QString& file, const QString& keepFolder) {
    if (target.engine == Engine::SQLite) {
        const QFileInfo live(target.path);
        if (!QDir().mkpath(live.absolutePath()))
            throw StoreError("cannot create the folder " + Shown(live.absolutePath()).toStdString(),
                             StoreFailure::CannotWrite);
        QTemporaryFile temp(live.absolutePath() + QStringLiteral("/.restore-XXXXXX.sqlite"));
        CheckedCopy(file, temp);
        if (!live.exists()) {
            if (!QFile::rename(temp.fileName(), live.absoluteFilePath()))
                throw StoreError("cannot create the store " + Shown(live.absoluteFilePath()).toStdString(),
                                 StoreFailure::CannotWrite);
            temp.setAutoRemove(false);
            Store::CreateSqlite(live.absoluteFilePath()); // its journal as every store's
            return {};
        }
        return RestoreFile(live.absoluteFilePath(), temp.fileName());
    }
    QTemporaryDir dir;
    QTemporaryFile temp(dir.path() + QStringLiteral("/restore-XXXXXX.sqlite"));
    CheckedCopy(file, temp);
    std::unique_ptr<Store> source = Store::OpenSqlite(temp.fileName());
    std::unique_ptr<Store> store = Store::Open(target);
    const QString kept = TimedBackupFile(keepFolder, target.database + QStringLiteral("-replaced"));
    BackupStore(*store, kept);
    Transaction tx(*store);
    // A session that writes the store now holds one of its tables: the restore waits for no one.
    store->Exec(QStringLiteral("SET LOCAL lock_timeout = '3s'"));
    for (const QString& table : store->Tables())
        store->Exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(table));
    store->CreateSchema();
    for (const TableDef& t : Schema()) {
        store->Exec(QStringLiteral("delete from %1").arg(t.name));
        CopyTable(*source, *store, t);
    }
    store->CreateSchema();
    tx.Commit();
    QFile::remove(temp.fileName() + QStringLiteral("-checked"));
    return kept;
}

} // namespace belnorfb
