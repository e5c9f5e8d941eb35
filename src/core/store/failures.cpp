// A failure of the store in words the clerk can act on: what refuses every write, what the
// store's place says, and never the password.
#include "core/store.h"

#include "core/paths.h"
#include "core/store/storeprivate.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QStorageInfo>
#include <atomic>

namespace belnorfb {

namespace {

std::atomic<QtMessageHandler> g_nextHandler = nullptr;

// The server's driver frees the prepared statements of a connection as they go, and warns
// once for each when the server has gone away: a dozen lines before the one message that
// matters, which the store reports itself.
void DropStatementNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1StringView("Unable to free statement")))
        return;
    if (const QtMessageHandler next = g_nextHandler.load())
        next(type, context, message);
}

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
        return ok && (primary == 5 || primary == 6 || primary == 8 || primary == 10 || primary == 11 || primary == 13 ||
                      primary == 14 || primary == 26);
    }
    // Connection, resources, operator intervention, system errors; a read-only transaction or
    // missing rights.
    return code.startsWith(QStringLiteral("08")) || code.startsWith(QStringLiteral("53")) ||
           code.startsWith(QStringLiteral("57")) || code.startsWith(QStringLiteral("58")) ||
           code == QStringLiteral("25006") || code == QStringLiteral("42501") ||
           error.type() == QSqlError::ConnectionError;
}

// The kind the clerk is told, from the engine's code.
StoreFailure FailureKind(Engine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (engine == Engine::SQLite) {
        bool ok = false;
        switch (code.toInt(&ok) & 0xff) {
        case 5: // BUSY
        case 6: // LOCKED
            return ok ? StoreFailure::Busy : StoreFailure::Other;
        case 11: // CORRUPT
            return ok ? StoreFailure::Damaged : StoreFailure::Other;
        case 26: // NOTADB
            return ok ? StoreFailure::NotOurs : StoreFailure::Other;
        case 3:  // PERM
        case 8:  // READONLY
        case 10: // IOERR
        case 13: // FULL
        case 14: // CANTOPEN
            return ok ? StoreFailure::CannotWrite : StoreFailure::Other;
        default:
            return StoreFailure::Other;
        }
    }
    if (code.startsWith(QStringLiteral("28")))
        return StoreFailure::Login;
    if (code == QStringLiteral("3D000"))
        return StoreFailure::MissingDatabase;
    if (code == QStringLiteral("42P01"))
        return StoreFailure::NotOurs;
    if (code == QStringLiteral("55P03") || code == QStringLiteral("40P01"))
        return StoreFailure::Busy;
    if (code == QStringLiteral("25006") || code == QStringLiteral("42501") || code.startsWith(QStringLiteral("53")))
        return StoreFailure::CannotWrite;
    if (code.startsWith(QStringLiteral("08")) || code.startsWith(QStringLiteral("57P")) ||
        error.type() == QSqlError::ConnectionError)
        return StoreFailure::Unreachable;
    return StoreFailure::Other;
}

// Less free room than this on the disk of a store that reports an I/O failure: the disk is
// full. The engine says "disk I/O error" when the room runs out in some of its writes.
constexpr qint64 kNearlyFull = 1 << 20;

// What the place of an SQLite store says about a failure of it, in words the clerk can act
// on: a folder or file that cannot be written, a full disk, a file of another kind. Empty
// when it says nothing.
QString PlaceProblem(const QString& path, const QSqlError& error) {
    bool ok = false;
    const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok || path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (primary == 26) // NOTADB
        return QStringLiteral("the file is not a store of this program (no SQLite database)");
    if (primary == 11) // CORRUPT
        return QStringLiteral("the store file %1 is damaged: restore it from a backup")
            .arg(QDir::toNativeSeparators(path));
    // PERM, READONLY, IOERR, FULL, CANTOPEN
    if (primary != 3 && primary != 8 && primary != 10 && primary != 13 && primary != 14)
        return {};
    const QString folder = file.absolutePath();
    const QString folderShown = QDir::toNativeSeparators(folder);
    const QStorageInfo disk(folder);
    if (primary == 13 || (primary == 10 && disk.isValid() && disk.bytesAvailable() < kNearlyFull))
        return QStringLiteral("the disk that holds %1 is full").arg(folderShown);
    if (!QFileInfo(folder).isWritable()) {
        const bool home = QDir::cleanPath(folder) == QDir::cleanPath(HomeFolder());
        return (home ? QStringLiteral("the home folder %1 cannot be written")
                     : QStringLiteral("the folder %1 cannot be written"))
                   .arg(folderShown) +
               QStringLiteral(" (the store keeps its -wal and -shm files beside it)");
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the store file %1 cannot be written").arg(shown);
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QFileInfo beside(path + suffix);
        if (beside.exists() && !(beside.isReadable() && beside.isWritable()))
            return QStringLiteral("the file %1 cannot be written").arg(QDir::toNativeSeparators(path + suffix));
    }
    if (file.exists() && !file.isReadable())
        return QStringLiteral("the store file %1 cannot be read").arg(shown);
    return {};
}

} // namespace

// Puts the filter in front of whatever handles messages now (a handler installed since is
// kept behind it).
void storeprivate::QuietStatementNoise() {
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const QtMessageHandler previous = qInstallMessageHandler(DropStatementNoise);
    if (previous != DropStatementNoise)
        g_nextHandler.store(previous);
}

void Store::Fail(const QString& what, const QString& sql, const QSqlError& error) {
    QString message = what;
    QString text = Hidden(error.text().trimmed());
    if (m_engine == Engine::SQLite) {
        // The state of the store's place, not the statement, is the cause then.
        const QString cause = PlaceProblem(m_path, error);
        if (!cause.isEmpty())
            throw StoreError((what + QStringLiteral(": ") + cause + QStringLiteral(" (") + text + u')').toStdString(),
                             true, FailureKind(m_engine, error));
    }
    if (m_engine == Engine::PostgreSQL) {
        // The server refuses every further statement of a transaction once one has failed;
        // and a failure may mean the server went away.
        if (m_depth > 0)
            m_broken = true;
        m_checkLink = true;
        if (!text.isEmpty())
            text += QStringLiteral(" (") + m_display + u')';
        // A database without this program's tables: what to do, before what the server says.
        if (error.nativeErrorCode() == QStringLiteral("42P01"))
            message += QStringLiteral(": the database ") + m_display +
                       QStringLiteral(" is not a store of this program yet or lacks a table of it (run \"belnorfb "
                                      "init\")");
    }
    if (!text.isEmpty())
        message += QStringLiteral(": ") + text;
    if (!sql.isEmpty())
        message += QStringLiteral(" [") + sql.simplified() + u']';
    throw StoreError(message.toStdString(), RefusesEveryWrite(m_engine, error), FailureKind(m_engine, error));
}

QString Store::Hidden(QString text) const {
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("***"));
    return text;
}

void Store::Unreachable(const QSqlDatabase& db) const {
    throw StoreError("the store " + m_display.toStdString() +
                         " cannot be reached: " + Hidden(db.lastError().text().trimmed()).toStdString(),
                     StoreFailure::Unreachable);
}

StoreFailure storeprivate::ConnectFailureKind(const QSqlError& error) {
    const StoreFailure byCode = FailureKind(Engine::PostgreSQL, error);
    if (byCode != StoreFailure::Other && byCode != StoreFailure::Unreachable)
        return byCode;
    // The client library gives no code for a connection it could not make; its words tell
    // a refused login and a missing database from a server that is not there.
    const QString text = error.text();
    for (const char* login : {"authentication failed", "no password supplied", "pg_hba.conf", "role \""})
        if (text.contains(QLatin1StringView(login), Qt::CaseInsensitive))
            return StoreFailure::Login;
    if (text.contains(QLatin1StringView("database \""), Qt::CaseInsensitive) &&
        text.contains(QLatin1StringView("does not exist"), Qt::CaseInsensitive))
        return StoreFailure::MissingDatabase;
    return StoreFailure::Unreachable;
}

} // namespace belnorfb
