// The embedded store's own connection behind Qt's driver: statements that write are run on it
// directly, each prepared once and its values bound as they stand, as the driver would bind
// them but without the names it makes up for every value of every statement.
#include "core/store.h"

#include "core/store/storeprivate.h"

#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace belnorfb {

using storeprivate::BindNative;
using storeprivate::BindValue;
using storeprivate::NativeError;
using storeprivate::NativeHandle;

sqlite3* storeprivate::NativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QSqlError storeprivate::NativeError(sqlite3* db, int code, const QString& what) {
    return QSqlError(what, QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError, QString::number(code));
}

int storeprivate::BindNative(sqlite3_stmt* stmt, const Params& params, bool keepCopies) {
    const auto lifetime = keepCopies ? SQLITE_TRANSIENT : SQLITE_STATIC;
    for (int i = 0; i < params.size(); ++i) {
        const int n = i + 1;
        int rc = SQLITE_OK;
        // A text is bound from the caller's value itself while it stands (the statement runs
        // before the caller's values go); a null text is bound as the empty text.
        if (params[i].typeId() == QMetaType::QString) {
            const QString& t = *static_cast<const QString*>(params[i].constData());
            static const char16_t empty[] = u"";
            rc = sqlite3_bind_text16(stmt, n, t.isNull() ? static_cast<const void*>(empty) : t.utf16(),
                                     int(t.size() * sizeof(char16_t)), t.isNull() ? SQLITE_STATIC : lifetime);
            if (rc != SQLITE_OK)
                return rc;
            continue;
        }
        const QVariant v = BindValue(params[i]);
        if (v.isNull() && v.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(stmt, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, n, v.toInt());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, n, v.toDouble());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(stmt, n, v.toLongLong());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, n, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString t = v.toString();
                rc = sqlite3_bind_text16(stmt, n, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

void Store::FinalizeNative() {
    for (sqlite3_stmt* stmt : m_native)
        sqlite3_finalize(stmt);
    m_native.clear();
}

int Store::ExecNative(sqlite3* db, const QString& sql, const Params& params) {
    sqlite3_stmt* stmt = m_native.value(sql);
    if (!stmt) {
        if (m_native.size() >= storeprivate::kPreparedCacheLimit)
            FinalizeNative();
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            Fail(QStringLiteral("the store refused a statement"), sql,
                 NativeError(db, rc, QStringLiteral("Unable to execute statement")));
        }
        if (!QByteArray(tail).trimmed().isEmpty()) {
            sqlite3_finalize(stmt);
            Fail(QStringLiteral("the store refused a statement"), sql,
                 QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), {},
                           QSqlError::StatementError));
        }
        if (!stmt) // nothing but a comment or blanks
            return 0;
        m_native.insert(sql, stmt);
    }
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        Fail(QStringLiteral("the store refused a statement"), sql,
             QSqlError(QStringLiteral("Parameter count mismatch"), {}, QSqlError::StatementError));
    // The values are the caller's, bound without a copy: the bindings go before this returns.
    int rc = BindNative(stmt, params, false);
    QSqlError error;
    if (rc != SQLITE_OK) {
        error = NativeError(db, rc, QStringLiteral("Unable to bind parameters"));
    } else {
        // A statement that gives rows (a pragma) stops at its first, as through the driver.
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            error = NativeError(db, rc, QStringLiteral("Unable to fetch row"));
    }
    const int changes = sqlite3_changes(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (error.isValid())
        Fail(QStringLiteral("the store refused a statement"), sql, error);
    return changes;
}

} // namespace belnorfb
