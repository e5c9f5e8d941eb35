#include "core/store.h"

#include "core/codec.h"
#include "core/paths.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

namespace belnorfb {

namespace {

constexpr int kPreparedCacheLimit = 256;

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

bool IsServerUrl(const QString& text) {
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

// A value for the client library's key=value connection string, quoted.
QString ConnectionValue(const QString& value) {
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// A null text would be bound as SQL null; stored texts are never null.
QVariant BindValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QString(0, QChar()));
    return v;
}

QHash<QString, int> IndexColumns(const QSqlRecord& record, QStringList* names) {
    QHash<QString, int> index;
    for (int i = 0; i < record.count(); ++i) {
        const QString n = record.fieldName(i);
        if (names)
            names->append(n);
        index.insert(n.toLower(), i);
    }
    return index;
}

} // namespace

// ---------------------------------------------------------------- Result

int Result::Column(QStringView name) const {
    return m_index.value(name.toString().toLower(), -1);
}

int Result::Require(QStringView name) const {
    const int c = Column(name);
    if (c < 0)
        throw StoreError("field not found: " + name.toString().toStdString());
    return c;
}

const QVariant& Result::At(int row, int column) const {
    if (row < 0 || row >= Count() || column < 0 || column >= m_columns.size())
        throw StoreError("no row " + std::to_string(row) + ", column " + std::to_string(column) + " in a result of " +
                         std::to_string(Count()) + " rows");
    return m_cells[size_t(row) * m_columns.size() + column];
}

QVariant Result::Value(int row, QStringView field) const {
    return At(row, Require(field));
}
QString Result::Text(int row, int column) const {
    return At(row, column).toString();
}
QString Result::Text(int row, QStringView field) const {
    return Text(row, Require(field));
}
double Result::Number(int row, QStringView field) const {
    return At(row, Require(field)).toDouble();
}
bool Result::IsNull(int row, QStringView field) const {
    return At(row, Require(field)).isNull();
}

int Result::ReadFrom(Cursor& cursor, int maxRows) {
    if (m_columns.isEmpty())
        m_index = IndexColumns(cursor.m_query.record(), &m_columns);
    const int columns = int(m_columns.size());
    if (columns == 0)
        return 0;
    int read = 0;
    while ((maxRows < 0 || read < maxRows) && cursor.m_query.next()) {
        for (int c = 0; c < columns; ++c)
            m_cells.push_back(cursor.m_query.value(c));
        ++read;
    }
    if (maxRows < 0 || read < maxRows)
        cursor.m_query.finish(); // the end: release the statement
    return read;
}

void Result::AppendRows(Result&& other) {
    if (m_columns.isEmpty()) {
        *this = std::move(other);
        return;
    }
    m_cells.insert(m_cells.end(), std::make_move_iterator(other.m_cells.begin()),
                   std::make_move_iterator(other.m_cells.end()));
}

// ---------------------------------------------------------------- Cursor

int Cursor::Column(QStringView name) const {
    return m_index.value(name.toString().toLower(), -1);
}

int Cursor::Require(QStringView name) const {
    const int c = Column(name);
    if (c < 0)
        throw StoreError("field not found: " + name.toString().toStdString());
    return c;
}

QString Cursor::Text(int column) const {
    return m_query.value(column).toString();
}
double Cursor::Number(int column) const {
    return m_query.value(column).toDouble();
}

// ---------------------------------------------------------------- Store

Store::Store(QString connection, Engine engine)
    : m_connection(std::move(connection)), m_engine(engine), m_prepared(std::make_unique<QHash<QString, QSqlQuery>>()) {
}

Store::~Store() {
    m_unprepared.reset();
    m_prepared.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase Store::database() const {
    return QSqlDatabase::database(m_connection, false);
}

StoreTarget StoreTarget::Parse(const QString& text) {
    StoreTarget t;
    if (!IsServerUrl(text)) {
        t.path = text;
        return t;
    }
    t.engine = Engine::PostgreSQL;
    const QUrl url(text, QUrl::StrictMode);
    // The message shows the URL only up to the user part, which may carry the password.
    const QString shown = text.section(u'@', -1);
    if (!url.isValid() || url.host().isEmpty())
        throw StoreError("the store address is not a valid postgresql:// URL (... @" + shown.toStdString() + ")");
    t.host = url.host();
    t.port = url.port(5432);
    t.database = url.path(QUrl::FullyDecoded).mid(1);
    t.user = url.userName(QUrl::FullyDecoded);
    t.password = url.password(QUrl::FullyDecoded);
    if (t.database.isEmpty() || t.database.contains(u'/'))
        throw StoreError("the store address names no database: " + t.Display().toStdString());
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const bool plain = !key.isEmpty() && std::all_of(key.begin(), key.end(),
                                                         [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'_'; });
        if (!plain || key == QStringLiteral("password"))
            throw StoreError("the store address has a setting the store does not take: " + key.toStdString());
        t.settings.append({key, value});
    }
    return t;
}

QString StoreTarget::Display() const {
    if (engine == Engine::SQLite)
        return QDir::toNativeSeparators(path);
    QString host = this->host;
    if (host.contains(u':')) // an IPv6 address
        host = u'[' + host + u']';
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

StoreTarget Store::Target() {
    const QString env = qEnvironmentVariable("BELNORFB_STORE");
    if (!env.isEmpty())
        return StoreTarget::Parse(env);
    const Paths paths = HomePaths();
    const QString ini = paths.home + QStringLiteral("/store.ini");
    if (QFileInfo::exists(ini)) {
        QSettings settings(ini, QSettings::IniFormat);
        const QString url = settings.value(QStringLiteral("store/url")).toString().trimmed();
        if (!url.isEmpty()) {
            StoreTarget t = StoreTarget::Parse(url);
            const QString password = settings.value(QStringLiteral("store/password")).toString();
            if (t.password.isEmpty() && !password.isEmpty())
                t.password = password;
            return t;
        }
    }
    return StoreTarget::Parse(paths.StoreFile());
}

QString Store::AliasTarget() {
    try {
        return Target().Display();
    } catch (const StoreError&) {
        return QStringLiteral("(an invalid store address)");
    }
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

std::unique_ptr<Store> Store::Open(const StoreTarget& target) {
    return target.engine == Engine::PostgreSQL ? OpenPostgres(target) : OpenSqlite(target.path);
}

std::unique_ptr<Store> Store::Create(const StoreTarget& target) {
    if (target.engine == Engine::SQLite)
        return CreateSqlite(target.path);
    std::unique_ptr<Store> store = OpenPostgres(target);
    // Texts are stored as Unicode; a server database in another encoding would refuse Hangul.
    const QString encoding = store->Select(QStringLiteral("show server_encoding")).Text(0, 0);
    if (encoding.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) != 0)
        throw StoreError("the database " + target.Display().toStdString() + " is in the encoding " +
                         encoding.toStdString() + "; the store needs a UTF8 database");
    store->CreateSchema();
    return store;
}

std::unique_ptr<Store> Store::OpenPostgres(const StoreTarget& target) {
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
    if (!db.open()) {
        QString err = db.lastError().text().trimmed();
        if (!target.password.isEmpty())
            err.replace(target.password, QStringLiteral("***"));
        throw StoreError("cannot open the store " + shown.toStdString() + ": " + err.toStdString());
    }
    return store;
}

std::unique_ptr<Store> Store::OpenSqlite(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw StoreError("the store " + QDir::toNativeSeparators(path).toStdString() +
                         " does not exist (run \"belnorfb init\" to create it)");
    std::unique_ptr<Store> store(new Store(AddConnection(QStringLiteral("QSQLITE")), Engine::SQLite));
    store->m_display = QDir::toNativeSeparators(path);
    QSqlDatabase db = store->database();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw StoreError("cannot open the store " + QDir::toNativeSeparators(path).toStdString() + ": " +
                         db.lastError().text().toStdString());
    store->Tune();
    return store;
}

std::unique_ptr<Store> Store::CreateSqlite(const QString& path) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError("cannot create the folder " + QDir::toNativeSeparators(info.absolutePath()).toStdString());
    std::unique_ptr<Store> store(new Store(AddConnection(QStringLiteral("QSQLITE")), Engine::SQLite));
    store->m_display = QDir::toNativeSeparators(path);
    QSqlDatabase db = store->database();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw StoreError("cannot create the store " + QDir::toNativeSeparators(path).toStdString() + ": " +
                         db.lastError().text().toStdString());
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

void Store::Tune() {
    if (m_engine != Engine::SQLite)
        return;
    // A batch of a hundred thousand requests is some tens of megabytes: keep it in memory
    // while a run walks it.
    Exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

void Store::CreateSchema() {
    Transaction tx(*this);
    for (const TableDef& table : Schema())
        for (const QString& sql : CreateStatements(table, m_engine))
            Exec(sql);
    tx.Commit();
}

namespace {

// Failures after which no write of the run can succeed: the store refuses every write (read
// only, no room, no rights), or it cannot be reached. A run stops on them instead of
// rejecting its lines one by one.
bool RefusesEveryWrite(Engine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (engine == Engine::SQLite) {
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        // READONLY, IOERR, CORRUPT, FULL, CANTOPEN, NOTADB; BUSY and LOCKED: the lock is not to
        // be had for this run.
        return ok && (primary == 5 || primary == 6 || primary == 8 || primary == 10 || primary == 11 ||
                      primary == 13 || primary == 14 || primary == 26);
    }
    // Connection, resources, operator intervention, system errors; a read-only transaction or
    // missing rights.
    return code.startsWith(QStringLiteral("08")) || code.startsWith(QStringLiteral("53")) ||
           code.startsWith(QStringLiteral("57")) || code.startsWith(QStringLiteral("58")) ||
           code == QStringLiteral("25006") || code == QStringLiteral("42501") ||
           error.type() == QSqlError::ConnectionError;
}

} // namespace

void Store::Fail(const QString& what, const QString& sql, const QSqlError& error) {
    QString message = what;
    QString text = error.text().trimmed();
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("***"));
    if (m_engine == Engine::PostgreSQL) {
        // The server refuses every further statement of a transaction once one has failed;
        // and a failure may mean the server went away.
        if (m_depth > 0)
            m_broken = true;
        m_checkLink = true;
        if (!text.isEmpty())
            text += QStringLiteral(" (") + m_display + u')';
    }
    if (!text.isEmpty())
        message += QStringLiteral(": ") + text;
    if (!sql.isEmpty())
        message += QStringLiteral(" [") + sql.simplified() + u']';
    throw StoreError(message.toStdString(), RefusesEveryWrite(m_engine, error));
}

void Store::Reconnect() {
    if (!m_checkLink || m_depth > 0)
        return;
    m_checkLink = false;
    {
        QSqlQuery probe(database());
        if (probe.exec(QStringLiteral("select 1")))
            return;
    }
    m_prepared->clear();
    m_unprepared.reset();
    QSqlDatabase db = database();
    db.close();
    if (!db.open()) {
        m_checkLink = true;
        QString err = db.lastError().text().trimmed();
        if (!m_password.isEmpty())
            err.replace(m_password, QStringLiteral("***"));
        throw StoreError("the store " + m_display.toStdString() + " cannot be reached: " + err.toStdString());
    }
}

QSqlQuery& Store::Prepared(const QString& sql) {
    Reconnect();
    auto it = m_prepared->find(sql);
    if (it != m_prepared->end())
        return *it;
    if (m_prepared->size() >= kPreparedCacheLimit)
        m_prepared->clear();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        Fail(QStringLiteral("the store refused a statement"), sql, q.lastError());
    return *m_prepared->insert(sql, std::move(q));
}

QSqlQuery Store::Run(const QString& sql, const Params& params, bool forwardOnly) {
    Reconnect();
    QSqlQuery q(database());
    // The server's driver streams a forward-only result row by row on the connection and drops
    // the rest as soon as another statement runs on it; a walk over a list or a batch runs
    // statements in between. There the whole result is taken at once instead.
    q.setForwardOnly(forwardOnly && m_engine != Engine::PostgreSQL);
    if (!q.prepare(sql))
        Fail(QStringLiteral("the store refused a statement"), sql, q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, BindValue(params[i]));
    if (!q.exec())
        Fail(QStringLiteral("the store refused a statement"), sql, q.lastError());
    return q;
}

// The server prepares only statements that read or change rows; definitions (create, drop,
// show) run as they are, and carry no values.
static bool Preparable(const QString& sql) {
    const QString verb = sql.trimmed().section(u' ', 0, 0).toLower();
    return verb == QStringLiteral("select") || verb == QStringLiteral("insert") || verb == QStringLiteral("update") ||
           verb == QStringLiteral("delete") || verb == QStringLiteral("with") || verb == QStringLiteral("values");
}

QSqlQuery& Store::ExecPrepared(const QString& sql, const Params& params) {
    if (m_engine == Engine::PostgreSQL && !Preparable(sql)) {
        if (!params.isEmpty())
            throw StoreError("values are bound only to statements on rows: " + sql.toStdString());
        Reconnect();
        m_unprepared = std::make_unique<QSqlQuery>(database());
        if (!m_unprepared->exec(sql))
            Fail(QStringLiteral("the store refused a statement"), sql, m_unprepared->lastError());
        return *m_unprepared;
    }
    QSqlQuery& q = Prepared(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, BindValue(params[i]));
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        m_prepared->remove(sql);
        Fail(QStringLiteral("the store refused a statement"), sql, err);
    }
    return q;
}

Result Store::Select(const QString& sql, const Params& params) {
    QSqlQuery& q = ExecPrepared(sql, params);
    Result r;
    r.m_index = IndexColumns(q.record(), &r.m_columns);
    const int columns = int(r.m_columns.size());
    while (q.next())
        for (int c = 0; c < columns; ++c)
            r.m_cells.push_back(q.value(c));
    q.finish();
    return r;
}

Cursor Store::Stream(const QString& sql, const Params& params) {
    Cursor c;
    c.m_query = Run(sql, params, true);
    c.m_index = IndexColumns(c.m_query.record(), nullptr);
    return c;
}

int Store::Exec(const QString& sql, const Params& params) {
    QSqlQuery& q = ExecPrepared(sql, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

namespace {

const TableDef& RequireTable(const QString& table) {
    const TableDef* t = FindTable(table);
    if (!t)
        throw StoreError("unknown table: " + table.toStdString());
    return *t;
}

const FieldDef& RequireField(const TableDef& t, const QString& field) {
    const FieldDef* f = t.Field(field);
    if (!f)
        throw StoreError("unknown field " + field.toStdString() + " of table " + t.name.toStdString());
    return *f;
}

// A text cut to its field's width in code page 949 bytes; other values unchanged.
QVariant FitTo(const FieldDef& f, const QVariant& value) {
    if (f.type != FieldType::Text || value.isNull())
        return value;
    return cp949::CutToBytes(value.toString(), f.width);
}

} // namespace

QVariant Store::Fit(const QString& table, const QString& field, const QVariant& value) const {
    const TableDef* t = FindTable(table);
    const FieldDef* f = t ? t->Field(field) : nullptr;
    return f ? FitTo(*f, value) : value;
}

void Store::Append(const QString& table, const Fields& fields) {
    const TableDef& t = RequireTable(table);
    QString names, marks;
    Params values;
    values.reserve(fields.size());
    for (const auto& [name, value] : fields) {
        const FieldDef& f = RequireField(t, name);
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += name;
        marks += u'?';
        values << FitTo(f, value);
    }
    const QString sql = names.isEmpty() ? QStringLiteral("insert into %1 default values").arg(table)
                                        : QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names, marks);
    Exec(sql, values);
}

int Store::Update(const QString& table, const Fields& set, const QString& where, const Params& whereParams) {
    const TableDef& t = RequireTable(table);
    if (set.isEmpty())
        return 0;
    QStringList assignments;
    Params values;
    for (const auto& [name, value] : set) {
        const FieldDef& f = RequireField(t, name);
        assignments << name + QStringLiteral(" = ?");
        values << FitTo(f, value);
    }
    QString sql = QStringLiteral("update %1 set %2").arg(table, assignments.join(QStringLiteral(", ")));
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + where;
    return Exec(sql, values + whereParams);
}

bool Store::Exists(const QString& table, const Fields& equal) {
    const TableDef& t = RequireTable(table);
    for (const auto& [name, value] : equal) {
        Q_UNUSED(value);
        RequireField(t, name);
    }
    QStringList conditions;
    Params values;
    for (const auto& [name, value] : equal) {
        conditions << name + QStringLiteral(" = ?");
        values << value;
    }
    QString sql = QStringLiteral("select 1 from %1").arg(table);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" limit 1");
    return !Select(sql, values).IsEmpty();
}

QHash<QString, QString> Store::Map(const QString& sql, const Params& params) {
    const Result r = Select(sql, params);
    QHash<QString, QString> map;
    map.reserve(r.Count());
    if (r.Columns().size() < 2)
        return map;
    for (int i = 0; i < r.Count(); ++i) {
        const QString key = r.Text(i, 0);
        if (!map.contains(key))
            map.insert(key, r.Text(i, 1));
    }
    return map;
}

void Store::Begin() {
    if (m_depth == 0) {
        Reconnect();
        m_rollbackOnly = false;
        m_broken = false;
        if (m_engine == Engine::SQLite) {
            // The write lock is taken at the start, not at the first write: what the
            // transaction reads (the highest sequence number of a batch) stays true until it
            // commits, and no other connection's commit can make its writes fail half-way.
            QSqlQuery q(database());
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                Fail(QStringLiteral("cannot begin a transaction"), {}, q.lastError());
        } else if (!database().transaction()) {
            Fail(QStringLiteral("cannot begin a transaction"), {}, database().lastError());
        }
    }
    ++m_depth;
}

void Store::Lock(const QString& key) {
    if (m_depth == 0)
        throw StoreError("a lock is held by a transaction; none is open");
    if (m_engine != Engine::PostgreSQL)
        return;
    // Advisory locks are named by a number: the first 8 bytes of a digest of the key.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    qint64 id = 0;
    for (int i = 0; i < 8; ++i)
        id = (id << 8) | quint8(digest[i]);
    Select(QStringLiteral("select pg_advisory_xact_lock(cast(? as bigint))"), {QVariant::fromValue<qlonglong>(id)});
}

void Store::Commit() {
    if (m_depth == 0)
        throw StoreError("commit without a transaction");
    if (--m_depth > 0)
        return;
    for (QSqlQuery& q : *m_prepared)
        q.finish();
    if (m_rollbackOnly) {
        database().rollback();
        m_rollbackOnly = false;
        throw StoreError("the transaction was rolled back by an inner failure");
    }
    if (m_broken) {
        database().rollback();
        m_broken = false;
        throw StoreError("the transaction was rolled back after a failed statement");
    }
    if (!database().commit()) {
        const QSqlError err = database().lastError();
        database().rollback();
        Fail(QStringLiteral("cannot commit"), {}, err);
    }
}

void Store::Rollback() {
    if (m_depth == 0)
        return;
    m_rollbackOnly = true;
    if (--m_depth > 0)
        return;
    for (QSqlQuery& q : *m_prepared)
        q.finish();
    database().rollback();
    m_rollbackOnly = false;
    m_broken = false;
}

} // namespace belnorfb
