// Statements with bound values: run, prepared and kept, read whole; updates and look-ups of
// rows; transactions.
#include "core/store.h"

#include "core/store/storeprivate.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlRecord>

namespace belnorfb {

using storeprivate::BindValue;
using storeprivate::Execute;
using storeprivate::FitTo;
using storeprivate::IndexColumns;
using storeprivate::RequireField;
using storeprivate::RequireTable;

namespace {

// A connection the server closed is no longer open to the driver, which would only warn.
void RollbackIfOpen(QSqlDatabase db) {
    if (db.isOpen())
        db.rollback();
}

// The server prepares only statements that read or change rows; definitions (create, drop,
// show) run as they are, and carry no values.
bool Preparable(const QString& sql) {
    const QString verb = sql.trimmed().section(u' ', 0, 0).toLower();
    return verb == QStringLiteral("select") || verb == QStringLiteral("insert") || verb == QStringLiteral("update") ||
           verb == QStringLiteral("delete") || verb == QStringLiteral("with") || verb == QStringLiteral("values");
}

} // namespace

QVariant storeprivate::BindValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QString(0, QChar()));
    return v;
}

QHash<QString, int> storeprivate::IndexColumns(const QSqlRecord& record, QStringList* names) {
    QHash<QString, int> index;
    for (int i = 0; i < record.count(); ++i) {
        const QString n = record.fieldName(i);
        if (names)
            names->append(n);
        index.insert(n.toLower(), i);
    }
    return index;
}

bool storeprivate::Execute(QSqlQuery& q, const QString& sql, const Params& params) {
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, BindValue(params[i]));
    return q.exec();
}

QSqlQuery& Store::Prepared(const QString& sql) {
    Reconnect();
    auto it = m_prepared->find(sql);
    if (it != m_prepared->end())
        return *it;
    if (m_prepared->size() >= storeprivate::kPreparedCacheLimit)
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
    if (!Execute(q, sql, params))
        Fail(QStringLiteral("the store refused a statement"), sql, q.lastError());
    return q;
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

int Store::Exec(const QString& sql, const Params& params) {
    // A write outside a transaction starts one of its own.
    if (m_depth == 0)
        ReleaseWalks();
    if (m_engine == Engine::SQLite)
        if (sqlite3* db = storeprivate::NativeHandle(database()))
            return ExecNative(db, sql, params);
    QSqlQuery& q = ExecPrepared(sql, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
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
            // An open list's read snapshot would make the write fail at once, the busy wait
            // unused, once another connection has committed.
            ReleaseWalks();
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
        RollbackIfOpen(database());
        m_rollbackOnly = false;
        throw StoreError("the transaction was rolled back by an inner failure");
    }
    if (m_broken) {
        RollbackIfOpen(database());
        m_broken = false;
        throw StoreError("the transaction was rolled back after a failed statement");
    }
    if (m_engine == Engine::SQLite) {
        // Run here rather than by the driver, whose message drops the engine's error code:
        // the code tells a full disk or a read-only store apart.
        QSqlQuery q(database());
        if (!q.exec(QStringLiteral("COMMIT"))) {
            const QSqlError err = q.lastError();
            RollbackIfOpen(database());
            Fail(QStringLiteral("cannot commit"), {}, err);
        }
    } else if (!database().commit()) {
        const QSqlError err = database().lastError();
        RollbackIfOpen(database());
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
    RollbackIfOpen(database());
    m_rollbackOnly = false;
    m_broken = false;
}

} // namespace belnorfb
