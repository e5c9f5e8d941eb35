// Opening and creating a store, its connections (the second one on a server, and one found
// gone), its tables, and closing it.
#include "core/store.h"

#include "core/logfile.h"
#include "core/paths.h"
#include "core/store/storeprivate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlError>

namespace belnorfb {

namespace {

// Adds a connection under a name of its own. The first store of the process carries the
// alias itself as its connection name. Stores may be opened on several threads at once (each
// uses its own on its own thread): the name is chosen and taken under one lock.
QString AddConnection(const QString& driver) {
    static QMutex mutex;
    static int serial = 0;
    const QMutexLocker lock(&mutex);
    const QString base = QStringLiteral("belnorfb");
    QString name = base;
    while (QSqlDatabase::contains(name))
        name = base + u'#' + QString::number(++serial);
    QSqlDatabase::addDatabase(driver, name);
    return name;
}

// A value for the client library's key=value connection string, quoted.
QString ConnectionValue(const QString& value) {
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

} // namespace

Store::Store(QString connection, Engine engine)
    : m_connection(std::move(connection)), m_engine(engine), m_prepared(std::make_unique<QHash<QString, QSqlQuery>>()) {
}

Store::~Store() {
    // Walks that outlive the store keep their current row and fail when read on.
    for (const std::weak_ptr<Cursor::Walk>& weak : m_walks)
        if (const std::shared_ptr<Cursor::Walk> w = weak.lock()) {
            if (!w->released)
                w->Release();
            w->Close();
            w->query = QSqlQuery();
            w->store = nullptr;
        }
    m_unprepared.reset();
    m_prepared.reset();
    FinalizeNative();
    if (!m_reader.isEmpty()) {
        QSqlDatabase::database(m_reader, false).close();
        QSqlDatabase::removeDatabase(m_reader);
    }
    bool closed = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) {
            if (m_depth > 0) {
                db.rollback();
            } else if (m_engine == Engine::SQLite) {
                // Statistics kept fresh as SQLite advises, at the close of a connection: it
                // analyzes only the tables this connection's statements would plan better with
                // fresh figures, each from a bounded sample, so that a store grown over years
                // keeps its statistics without a closing scan of its tables.
                QSqlQuery q(db);
                q.exec(QStringLiteral("PRAGMA analysis_limit = 1000"));
                q.exec(QStringLiteral("PRAGMA optimize"));
            }
            db.close();
            closed = m_depth == 0;
        }
    }
    if (closed && m_engine == Engine::SQLite && m_sound)
        RememberSound();
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase Store::database() const {
    return QSqlDatabase::database(m_connection, false);
}

std::unique_ptr<Store> Store::Open() {
    return Open(Target());
}

Store& StoreRef::Get() {
    if (!m_store) {
        m_own = Store::Open();
        m_store = m_own.get();
    }
    return *m_store;
}

namespace {

// A store that cannot be opened goes into the log for IT before the caller reports it.
template <typename Opening> std::unique_ptr<Store> Logged(const StoreTarget& target, const Opening& open) {
    logfile::AddSecret(target.password);
    try {
        return open();
    } catch (const StoreError& e) {
        qCWarning(lcStore).noquote() << QStringLiteral("cannot connect to the store") << target.Display() << u'-'
                                     << QString::fromUtf8(e.what());
        throw;
    }
}

} // namespace

std::unique_ptr<Store> Store::Open(const StoreTarget& target) {
    return Logged(target,
                  [&] { return target.engine == Engine::PostgreSQL ? OpenPostgres(target) : OpenSqlite(target.path); });
}

std::unique_ptr<Store> Store::Create(const StoreTarget& target) {
    return Create(target, {});
}

std::unique_ptr<Store> Store::Create(const StoreTarget& target, const BeforeChange& beforeChange) {
    if (target.engine == Engine::SQLite)
        return Logged(target, [&] { return CreateSqlite(target.path, beforeChange); });
    std::unique_ptr<Store> store = Logged(target, [&] { return OpenPostgres(target); });
    // Texts are stored as Unicode; a server database in another encoding would refuse Hangul.
    const QString encoding = store->Select(QStringLiteral("show server_encoding")).Text(0, 0);
    if (encoding.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) != 0)
        throw StoreError("the database " + target.Display().toStdString() + " is in the encoding " +
                         encoding.toStdString() + "; the store needs a UTF8 database");
    if (beforeChange)
        beforeChange(*store, store->SchemaVersion(), !store->Tables().isEmpty());
    store->CreateSchema();
    return store;
}

std::unique_ptr<Store> Store::OpenPostgres(const StoreTarget& target) {
    storeprivate::QuietStatementNoise();
    const QString shown = target.Display();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw StoreError("cannot open the store " + shown.toStdString() +
                         ": the PostgreSQL driver of Qt SQL is not installed (Debian package libqt6sql6-psql)");
    std::unique_ptr<Store> store(new Store(AddConnection(QStringLiteral("QPSQL")), Engine::PostgreSQL));
    store->m_display = shown;
    store->m_password = target.password;
    QSqlDatabase db = store->database();
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setDatabaseName(target.database);
    db.setUserName(target.user);
    if (!target.password.isEmpty())
        db.setPassword(target.password);
    // A server that does not answer is reported after a while, not waited for forever.
    QStringList options;
    bool timeout = false;
    for (const auto& [key, value] : target.settings) {
        options << key + u'=' + ConnectionValue(value);
        timeout = timeout || key == QStringLiteral("connect_timeout");
    }
    if (!timeout)
        options << QStringLiteral("connect_timeout=10");
    options << QStringLiteral("application_name=belnorfb");
    db.setConnectOptions(options.join(u';'));
    if (!db.open())
        throw StoreError("cannot open the store " + shown.toStdString() + ": " +
                             store->Hidden(db.lastError().text().trimmed()).toStdString(),
                         storeprivate::ConnectFailureKind(db.lastError()));
    store->RequireNotNewer();
    return store;
}

std::unique_ptr<Store> Store::ConnectSqlite(const QString& path, const QString& failure) {
    std::unique_ptr<Store> store(new Store(AddConnection(QStringLiteral("QSQLITE")), Engine::SQLite));
    store->m_path = path;
    store->m_display = QDir::toNativeSeparators(path);
    QSqlDatabase db = store->database();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        store->Fail(failure + store->m_display, {}, db.lastError());
    return store;
}

std::unique_ptr<Store> Store::OpenSqlite(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError("the store " + QDir::toNativeSeparators(path).toStdString() +
                             " does not exist (run \"belnorfb init\" to create it)",
                         StoreFailure::Missing);
    if (!info.isFile())
        throw StoreError("the store " + QDir::toNativeSeparators(path).toStdString() + " is not a file");
    std::unique_ptr<Store> store = ConnectSqlite(path, QStringLiteral("cannot open the store "));
    store->RequireSound();
    store->RequireOurs(false);
    store->RequireNotNewer();
    store->Tune();
    return store;
}

std::unique_ptr<Store> Store::CreateSqlite(const QString& path, const BeforeChange& beforeChange) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError("cannot create the folder " + QDir::toNativeSeparators(info.absolutePath()).toStdString(),
                         StoreFailure::CannotWrite);
    if ((info.exists() || info.isSymLink()) && !info.isFile())
        throw StoreError("the store " + QDir::toNativeSeparators(path).toStdString() + " is not a file");
    // The store holds the companies' transfer passwords: a new file is its owner's alone, and
    // the engine gives its -wal and -shm files the same mode.
    try {
        CreateOwnerOnly(path);
    } catch (const std::runtime_error& e) {
        throw StoreError(e.what(), true, StoreFailure::CannotWrite);
    }
    std::unique_ptr<Store> store = ConnectSqlite(path, QStringLiteral("cannot create the store "));
    // Nothing changes in a file before it is known to be sound and this program's store, or empty.
    store->RequireSound();
    store->RequireOurs(true);
    store->RequireNotNewer();
    if (beforeChange)
        beforeChange(*store, store->SchemaVersion(), !store->Tables().isEmpty());
    // Texts are kept as UTF-16, the form Qt reads them in, so a field read needs no decoding.
    // Big-endian, so that the byte-wise comparison of the store orders texts by character
    // (ASCII before Hangul) as UTF-8 does. Takes effect only on a new, empty store.
    store->Exec(QStringLiteral("PRAGMA encoding = 'UTF-16be'"));
    // Readers (the list on one clerk's screen) never block a writer.
    store->Exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    store->Tune();
    store->CreateSchema();
    return store;
}

namespace {

// The store file as it stands: its path, size and time of change.
QString FileState(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3")
        .arg(info.canonicalFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

// Beside the store: the file's state as this program left it when it last closed the store
// sound. The check of every page (seconds on a store of years) is run again only when the file
// changed since: another program wrote it, a copy replaced it, or a run was cut short.
QString SoundStateFile(const QString& path) {
    return path + QStringLiteral("-checked");
}

QMutex g_soundMutex;
QSet<QString> g_sound; // states of the files found sound by this process

} // namespace

void Store::RememberSound() {
    const QString state = FileState(m_path);
    {
        const QMutexLocker lock(&g_soundMutex);
        g_sound.insert(state);
    }
    QFile f(SoundStateFile(m_path));
    // Not being able to note it only costs the next opening the check.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(state.toUtf8());
}

void Store::RequireSound() {
    if (m_engine != Engine::SQLite)
        return;
    const QString state = FileState(m_path);
    {
        const QMutexLocker lock(&g_soundMutex);
        if (g_sound.contains(state)) {
            m_sound = true;
            return;
        }
    }
    if (QFile f(SoundStateFile(m_path));
        f.open(QIODevice::ReadOnly) && f.size() < 4096 && QString::fromUtf8(f.readAll()) == state) {
        const QMutexLocker lock(&g_soundMutex);
        g_sound.insert(state);
        m_sound = true;
        return;
    }
    QStringList findings;
    {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        // The first finding is enough to refuse the file; the check costs the same either way.
        if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")))
            Fail(QStringLiteral("cannot open the store ") + m_display, {}, q.lastError());
        while (q.next())
            findings << q.value(0).toString().simplified();
    }
    if (findings == QStringList{QStringLiteral("ok")}) {
        const QMutexLocker lock(&g_soundMutex);
        g_sound.insert(state);
        m_sound = true;
        return;
    }
    QString found = findings.join(QStringLiteral("; "));
    if (found.size() > 200)
        found = found.left(200) + QStringLiteral("...");
    throw StoreError("the store file " + m_display.toStdString() + " is damaged (" + found.toStdString() +
                         "): restore it from a backup",
                     true, StoreFailure::Damaged);
}

void Store::RequireOurs(bool toCreate) {
    if (m_engine != Engine::SQLite)
        return;
    QStringList present, foreign;
    {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'")))
            Fail((toCreate ? QStringLiteral("cannot create the store ") : QStringLiteral("cannot open the store ")) +
                     m_display,
                 {}, q.lastError());
        while (q.next()) {
            const QString name = q.value(0).toString();
            (FindTable(name) ? present : foreign) << name;
        }
    }
    QStringList missing;
    for (const TableDef& t : Schema())
        if (!present.contains(t.name, Qt::CaseInsensitive))
            missing << t.name;
    if (!toCreate && missing.isEmpty() && foreign.isEmpty())
        return;
    // A table of another program may carry one of these names; its fields tell it apart.
    for (const QString& name : present) {
        const Result r = Select(QStringLiteral("select * from %1 limit 0").arg(name));
        for (const FieldDef& f : FindTable(name)->fields)
            if (r.Column(f.name) < 0) {
                foreign << name;
                break;
            }
    }
    if (!foreign.isEmpty()) {
        const QString listed = foreign.size() > 5
                                   ? foreign.mid(0, 5).join(QStringLiteral(", ")) + QStringLiteral(", ...")
                                   : foreign.join(QStringLiteral(", "));
        throw StoreError(m_display.toStdString() + " is not a store of this program: it holds other tables (" +
                             listed.toStdString() + ")" + (toCreate ? "; init leaves it as it is" : ""),
                         StoreFailure::NotOurs);
    }
    if (toCreate)
        return;
    if (present.isEmpty())
        throw StoreError("the store " + m_display.toStdString() +
                             " is empty, not a store of this program yet: run \"belnorfb init\"",
                         StoreFailure::NotOurs);
    throw StoreError("the store " + m_display.toStdString() + " lacks the tables " +
                         missing.join(QStringLiteral(", ")).toStdString() + ": run \"belnorfb init\"",
                     StoreFailure::NotOurs);
}

void Store::Tune() {
    if (m_engine != Engine::SQLite)
        return;
    // A batch of a hundred thousand requests is some tens of megabytes: keep it in memory
    // while a run walks it.
    SetCacheKilobytes(kDefaultCacheKilobytes);
}

void Store::SetCacheKilobytes(int kilobytes) {
    if (m_engine != Engine::SQLite)
        return;
    Exec(QStringLiteral("PRAGMA cache_size = -%1").arg(std::max(kilobytes, 1024)));
}

void Store::CreateSchema() {
    Transaction tx(*this);
    // The server notes "already exists, skipping" for each table and index a store has; for
    // this transaction only, warnings and errors alone come through.
    if (m_engine == Engine::PostgreSQL)
        Exec(QStringLiteral("SET LOCAL client_min_messages = warning"));
    for (const TableDef& table : Schema()) {
        const QStringList statements = CreateStatements(table, m_engine);
        Exec(statements.first()); // the table
        // A store made before an index was unique may repeat its values: the last row of each
        // value stays (the latest saved), the others go, before the index is made.
        for (const IndexDef& index : table.indexes) {
            if (!index.unique)
                continue;
            QStringList same;
            for (const QString& f : index.fields)
                same << QStringLiteral("a.%1 = b.%1").arg(f);
            if (m_engine == Engine::SQLite)
                Exec(QStringLiteral("delete from %1 where rowid not in (select max(rowid) from %1 group by %2)")
                         .arg(table.name, index.fields.join(QStringLiteral(", "))));
            else
                Exec(QStringLiteral("delete from %1 a using %1 b where %2 and a.ctid < b.ctid")
                         .arg(table.name, same.join(QStringLiteral(" and "))));
        }
        for (const QString& sql : statements.mid(1))
            Exec(sql);
        for (const QString& index : RetiredIndexes(table)) {
            const QString look = m_engine == Engine::SQLite
                                     ? QStringLiteral("select 1 from sqlite_master where type = 'index' and name = ?")
                                     : QStringLiteral("select 1 from pg_indexes where schemaname = current_schema() "
                                                      "and indexname = ?");
            if (!Select(look, {index}).IsEmpty())
                Exec(QStringLiteral("DROP INDEX %1").arg(index));
        }
    }
    if (m_engine == Engine::PostgreSQL) {
        // The journal's ids: started after the lines the store holds and never set back. Made
        // under the lock that writers of lines without the sequence hold to their commit, so
        // that no id taken that way is in flight meanwhile.
        Lock(kRunLogLock);
        Exec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(kRunIdSequence));
        Select(
            QStringLiteral("select setval(to_regclass(?), cast(t.m as bigint)) from (select max(id) as m from runlog) "
                           "t, %1 s where t.m >= s.last_value")
                .arg(kRunIdSequence),
            {kRunIdSequence});
        Exec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(kChangeIdSequence));
        Select(QStringLiteral("select setval(to_regclass(?), cast(t.m as bigint)) from (select max(id) as m from "
                              "changelog) t, %1 s where t.m >= s.last_value")
                   .arg(kChangeIdSequence),
               {kChangeIdSequence});
    }
    StampVersion();
    tx.Commit();
}

void Store::Reconnect() {
    if (!m_checkLink || m_depth > 0)
        return;
    m_checkLink = false;
    if (database().isOpen()) {
        QSqlQuery probe(database());
        if (probe.exec(QStringLiteral("select 1")))
            return;
    }
    m_prepared->clear();
    m_unprepared.reset();
    FinalizeNative();
    QSqlDatabase db = database();
    db.close();
    if (!db.open()) {
        m_checkLink = true;
        Unreachable(db);
    }
}

QSqlDatabase Store::Reader(bool reopen) {
    if (m_reader.isEmpty()) {
        m_reader = m_connection + QStringLiteral("/reader");
        QSqlDatabase::cloneDatabase(m_connection, m_reader);
    }
    QSqlDatabase db = QSqlDatabase::database(m_reader, false);
    if (reopen)
        db.close();
    if (!db.isOpen()) {
        if (!db.open())
            Unreachable(db);
        // Its walk in file order comes off the batch's index already sorted. Once the server
        // has statistics it would rather gather the batch through a bitmap and sort it: three
        // to four times the time at 10,000 requests, and a sort on disk at a million.
        QSqlQuery(db).exec(QStringLiteral("set enable_bitmapscan = off"));
    }
    return db;
}

} // namespace belnorfb
