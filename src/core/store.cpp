#include "core/store.h"

#include "core/codec.h"
#include "core/paths.h"
#include "core/settings.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QStringDecoder>
#include <atomic>
#include <sqlite3.h>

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

// Anything that begins with "postgres" is meant as a server address, however mistyped: it
// is never taken for a file name.
bool IsServerAddress(const QString& text) {
    return text.trimmed().startsWith(QStringLiteral("postgres"), Qt::CaseInsensitive);
}

// An address as a message may show it: without its user name and password, or what may be
// one in a malformed address, and without its settings.
QString Redacted(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z]*[:/]*"));
    const QString t = text.trimmed();
    const QString prefix = scheme.match(t).captured();
    QString rest = t.mid(prefix.size());
    rest = rest.section(u'?', 0, 0).section(u'#', 0, 0);
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0)
        return prefix + QStringLiteral("...@") + rest.mid(at + 1);
    // Without an @, "user:password" would stand where the host and port do.
    qsizetype end = rest.indexOf(u'/');
    if (end < 0)
        end = rest.size();
    static const QRegularExpression hostPort(QStringLiteral("^(\\[[0-9A-Fa-f:.]*\\]|[A-Za-z0-9._-]*)(:[0-9]*)?$"));
    if (hostPort.match(rest.left(end)).hasMatch())
        return prefix + rest;
    return prefix + QStringLiteral("...") + rest.mid(end);
}

// Percent-decoding that refuses a % without two hexadecimal digits after it.
bool PercentDecode(QStringView in, QString* out) {
    QByteArray bytes;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != u'%') {
            bytes += QStringView(in.mid(i, 1)).toUtf8();
            continue;
        }
        const auto digit = [&](qsizetype at) {
            const QChar c = at < in.size() ? in[at] : QChar();
            return (c >= u'0' && c <= u'9')   ? c.unicode() - u'0'
                   : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                   : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                              : -1;
        };
        const int high = digit(i + 1), low = digit(i + 2);
        if (high < 0 || low < 0)
            return false;
        bytes += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = utf8(bytes);
    return !utf8.hasError();
}

// A value for the client library's key=value connection string, quoted.
QString ConnectionValue(const QString& value) {
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// A connection the server closed is no longer open to the driver, which would only warn.
void RollbackIfOpen(QSqlDatabase db) {
    if (db.isOpen())
        db.rollback();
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
    if (m_columns.isEmpty()) {
        m_columns = cursor.Columns();
        m_index.clear();
        for (int i = 0; i < m_columns.size(); ++i)
            m_index.insert(m_columns[i].toLower(), i);
    }
    const int columns = int(m_columns.size());
    if (columns == 0)
        return 0;
    int read = 0;
    while ((maxRows < 0 || read < maxRows) && cursor.Next()) {
        for (int c = 0; c < columns; ++c)
            m_cells.push_back(cursor.Value(c));
        ++read;
    }
    if (maxRows < 0 || read < maxRows)
        cursor.Finish(); // the end: release the statement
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

namespace {

// The embedded store's own connection behind Qt's driver: its walks step their statement
// themselves and read each value as it is asked for, without a row of variants cached per
// step. Null where the driver is not the system's SQLite.
sqlite3* NativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A text of the current row, valid until the statement steps on. The store keeps texts in
// UTF-16 (big-endian): read as UTF-16 they are only turned around, never decoded.
QStringView NativeView(sqlite3_stmt* stmt, int column) {
    const void* text = sqlite3_column_text16(stmt, column);
    return QStringView(static_cast<const QChar*>(text),
                       sqlite3_column_bytes16(stmt, column) / qsizetype(sizeof(QChar)));
}

// A value of the current row as Qt's driver gives it: whole numbers as qint64, other numbers
// as double, texts, blobs, and a null as a null text.
QVariant NativeValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    default:
        return NativeView(stmt, column).toString();
    }
}

// The error of a statement the embedded store refused, told as Qt's driver tells it.
QSqlError NativeError(sqlite3* db, int code, const QString& what) {
    return QSqlError(what, QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError, QString::number(code));
}

} // namespace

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

    Walk() = default;
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { Close(); }

    // Keeps the current row and lets go of the statement.
    void Release() {
        row.clear();
        if (stmt) {
            if (onRow && !primed)
                for (int c = 0; c < columns.size(); ++c)
                    row << NativeValue(stmt, c);
            sqlite3_reset(stmt);
            onRow = primed = false;
        } else {
            if (query.isValid())
                for (int c = 0; c < columns.size(); ++c)
                    row << query.value(c);
            query.finish();
        }
        released = true;
    }
    // Ends the statement for good.
    void Close() {
        if (stmt)
            sqlite3_finalize(stmt);
        stmt = nullptr;
        onRow = primed = false;
        query.finish();
    }
    bool Native() const { return stmt != nullptr; }
    // The statement stands on the current row, and the column is one of it: read it there.
    bool Readable(int column) const {
        return stmt && store && !released && onRow && column >= 0 && column < columns.size();
    }
};

bool Cursor::Next() {
    if (!m_walk || m_walk->done)
        return false;
    Walk& w = *m_walk;
    if (!w.store)
        throw StoreError("the list was read from a store that is closed now");
    if (w.released)
        w.store->Resume(w);
    if (w.done)
        return false;
    w.row.clear();
    if (w.Native()) {
        if (w.primed) {
            w.primed = false;
            ++w.given;
            return true;
        }
        if (!w.store->StepNative(w, QStringLiteral("cannot read the list")))
            return false;
        ++w.given;
        return true;
    }
    bool more = w.query.next();
    if (!more && w.paged && w.pageRows == w.pageSize && w.query.lastError().type() == QSqlError::NoError) {
        w.store->NextPage(w);
        more = w.query.next();
    }
    if (!more) {
        const QSqlError error = w.query.lastError();
        w.query.finish();
        w.done = true;
        if (error.type() != QSqlError::NoError)
            w.store->Fail(QStringLiteral("cannot read the list"), w.sql, error);
        return false;
    }
    ++w.given;
    ++w.pageRows;
    return true;
}

bool Cursor::IsActive() const {
    return m_walk && !m_walk->done && (m_walk->released || m_walk->Native() || m_walk->query.isActive());
}

void Cursor::Finish() {
    if (!m_walk)
        return;
    m_walk->Close();
    m_walk->row.clear();
    m_walk->done = true;
}

const QStringList& Cursor::Columns() const {
    static const QStringList none;
    return m_walk ? m_walk->columns : none;
}

int Cursor::Column(QStringView name) const {
    return m_walk ? m_walk->index.value(name.toString().toLower(), -1) : -1;
}

int Cursor::Require(QStringView name) const {
    const int c = Column(name);
    if (c < 0)
        throw StoreError("field not found: " + name.toString().toStdString());
    return c;
}

QVariant Cursor::Value(int column) const {
    if (!m_walk)
        return {};
    const Walk& w = *m_walk;
    if (w.released || !w.store)
        return w.row.value(column);
    if (w.Native())
        return w.Readable(column) ? NativeValue(w.stmt, column) : QVariant();
    return w.query.value(column);
}
QString Cursor::Text(int column) const {
    // A text of the embedded store is read straight off its row.
    if (m_walk && m_walk->Readable(column)) {
        sqlite3_stmt* stmt = m_walk->stmt;
        switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_TEXT:
            return NativeView(stmt, column).toString();
        case SQLITE_NULL:
            return QString();
        default:
            break;
        }
    }
    return Value(column).toString();
}
void Cursor::ReadText(int column, QString& into) const {
    if (m_walk && m_walk->Readable(column) && sqlite3_column_type(m_walk->stmt, column) == SQLITE_TEXT) {
        const QStringView text = NativeView(m_walk->stmt, column);
        into.resize(text.size());
        std::copy(text.begin(), text.end(), into.data());
        return;
    }
    into = Text(column);
}
double Cursor::Number(int column) const {
    if (m_walk && m_walk->Readable(column)) {
        const int type = sqlite3_column_type(m_walk->stmt, column);
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
            return sqlite3_column_double(m_walk->stmt, column);
        if (type == SQLITE_NULL)
            return 0;
    }
    return Value(column).toDouble();
}

// ---------------------------------------------------------------- Store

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
    if (!m_reader.isEmpty()) {
        QSqlDatabase::database(m_reader, false).close();
        QSqlDatabase::removeDatabase(m_reader);
    }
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
    if (!IsServerAddress(text)) {
        t.path = text;
        return t;
    }
    t.engine = Engine::PostgreSQL;
    const auto refuse = [&](const QString& why) {
        return StoreError("the store address " + Redacted(text).toStdString() + " is not valid: " + why.toStdString() +
                          "; the form is postgresql://user@host:port/dbname");
    };
    const QString s = text.trimmed();
    QString rest;
    for (const QString& scheme : {QStringLiteral("postgresql://"), QStringLiteral("postgres://")})
        if (rest.isNull() && s.startsWith(scheme, Qt::CaseInsensitive))
            rest = s.mid(scheme.size());
    if (rest.isNull())
        throw refuse(s.contains(u':')
                         ? QStringLiteral("it must begin with postgresql://")
                         : QStringLiteral("it must begin with postgresql:// (a store file whose name "
                                          "begins with postgres is named with its folder: ./postgres...)"));
    for (QChar c : rest)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'#')
            throw refuse(QStringLiteral("it holds a blank, a control character or a #"));

    const qsizetype slash = rest.indexOf(u'/');
    const qsizetype question = rest.indexOf(u'?');
    if (slash < 0 || (question >= 0 && question < slash))
        throw refuse(QStringLiteral("it names no database"));
    const QString authority = rest.left(slash);
    const QString path = rest.mid(slash + 1).section(u'?', 0, 0);
    const QString query = rest.mid(slash + 1).section(u'?', 1);

    QString hostPort = authority;
    if (authority.contains(u'@')) {
        if (authority.count(u'@') > 1)
            throw refuse(QStringLiteral("an @ in the user name or password is written %40"));
        const QString userInfo = authority.section(u'@', 0, 0);
        hostPort = authority.section(u'@', 1);
        const qsizetype colon = userInfo.indexOf(u':');
        if (!PercentDecode(QStringView(userInfo).left(colon < 0 ? userInfo.size() : colon), &t.user) ||
            (colon >= 0 && !PercentDecode(QStringView(userInfo).mid(colon + 1), &t.password)))
            throw refuse(QStringLiteral("a % in the user name or password is not followed by two hexadecimal digits"));
    }
    static const QRegularExpression hostForm(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9._-]+))(?::([0-9]*))?$"));
    const QRegularExpressionMatch m = hostForm.match(hostPort);
    if (hostPort.isEmpty() || hostPort.startsWith(u':'))
        throw refuse(QStringLiteral("it names no host"));
    if (!m.hasMatch())
        throw refuse(QStringLiteral("the host is not a host name or address, or the port is not a number"));
    t.host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    if (m.hasCaptured(3)) {
        bool ok = false;
        t.port = m.captured(3).toInt(&ok);
        if (!ok || m.captured(3).size() > 5 || t.port < 1 || t.port > 65535)
            throw refuse(QStringLiteral("the port is not a number from 1 to 65535"));
    }
    if (!PercentDecode(path, &t.database))
        throw refuse(QStringLiteral("a % in the database name is not followed by two hexadecimal digits"));
    if (t.database.isEmpty() || t.database.contains(u'/'))
        throw refuse(QStringLiteral("it names no database"));
    static const QRegularExpression plainKey(QStringLiteral("^[a-z_]+$"));
    for (const QString& item : query.split(u'&', Qt::SkipEmptyParts)) {
        const QString key = item.section(u'=', 0, 0);
        QString value;
        if (!plainKey.match(key).hasMatch() || key == QStringLiteral("password"))
            throw refuse(QStringLiteral("it has a setting the store does not take: ") +
                         (plainKey.match(key).hasMatch() ? key : QStringLiteral("(a key of other characters)")));
        if (!PercentDecode(item.section(u'=', 1), &value))
            throw refuse(QStringLiteral("a % in the setting %1 is not followed by two hexadecimal digits").arg(key));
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
    if (!env.isEmpty()) {
        try {
            return StoreTarget::Parse(env);
        } catch (const StoreError& e) {
            throw StoreError(std::string(e.what()) + " [BELNORFB_STORE]");
        }
    }
    const Paths paths = HomePaths();
    const QString ini = paths.home + QStringLiteral("/store.ini");
    const QFileInfo iniInfo(ini);
    if (iniInfo.exists() || iniInfo.isSymLink()) {
        // A store.ini that cannot be read must not quietly leave the clerk on another store.
        QFile file(ini);
        if (!iniInfo.isFile() || !file.open(QIODevice::ReadOnly))
            throw StoreError("cannot read " + QDir::toNativeSeparators(ini).toStdString() + ": " +
                             (iniInfo.isFile() ? file.errorString().toStdString() : std::string("not a file")));
        // Values as written: a password may hold ; , \ " and blanks at its ends.
        const IniFile store = IniFile::Parse(file.readAll(), IniFile::Form::Utf8);
        const QString url = store.RawValue(QStringLiteral("store"), QStringLiteral("url")).trimmed();
        if (!url.isEmpty()) {
            StoreTarget t;
            try {
                t = StoreTarget::Parse(url);
            } catch (const StoreError& e) {
                throw StoreError(std::string(e.what()) + " [" + QDir::toNativeSeparators(ini).toStdString() + "]");
            }
            const QString password = store.RawValue(QStringLiteral("store"), QStringLiteral("password"));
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

// Puts the filter in front of whatever handles messages now (a handler installed since is
// kept behind it).
void QuietStatementNoise() {
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const QtMessageHandler previous = qInstallMessageHandler(DropStatementNoise);
    if (previous != DropStatementNoise)
        g_nextHandler.store(previous);
}

} // namespace

std::unique_ptr<Store> Store::OpenPostgres(const StoreTarget& target) {
    QuietStatementNoise();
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
                         store->Hidden(db.lastError().text().trimmed()).toStdString());
    return store;
}

std::unique_ptr<Store> Store::OpenSqlite(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError("the store " + QDir::toNativeSeparators(path).toStdString() +
                         " does not exist (run \"belnorfb init\" to create it)");
    if (!info.isFile())
        throw StoreError("the store " + QDir::toNativeSeparators(path).toStdString() + " is not a file");
    std::unique_ptr<Store> store(new Store(AddConnection(QStringLiteral("QSQLITE")), Engine::SQLite));
    store->m_path = path;
    store->m_display = QDir::toNativeSeparators(path);
    QSqlDatabase db = store->database();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        store->Fail(QStringLiteral("cannot open the store ") + store->m_display, {}, db.lastError());
    store->RequireOurs(false);
    store->Tune();
    return store;
}

std::unique_ptr<Store> Store::CreateSqlite(const QString& path) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError("cannot create the folder " + QDir::toNativeSeparators(info.absolutePath()).toStdString());
    if ((info.exists() || info.isSymLink()) && !info.isFile())
        throw StoreError("the store " + QDir::toNativeSeparators(path).toStdString() + " is not a file");
    // The store holds the companies' transfer passwords: a new file is its owner's alone, and
    // the engine gives its -wal and -shm files the same mode.
    try {
        CreateOwnerOnly(path);
    } catch (const std::runtime_error& e) {
        throw StoreError(e.what(), true);
    }
    std::unique_ptr<Store> store(new Store(AddConnection(QStringLiteral("QSQLITE")), Engine::SQLite));
    store->m_path = path;
    store->m_display = QDir::toNativeSeparators(path);
    QSqlDatabase db = store->database();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        store->Fail(QStringLiteral("cannot create the store ") + store->m_display, {}, db.lastError());
    // Nothing changes in a file before it is known to be this program's store, or empty.
    store->RequireOurs(true);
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
                         listed.toStdString() + ")" + (toCreate ? "; init leaves it as it is" : ""));
    }
    if (toCreate)
        return;
    if (present.isEmpty())
        throw StoreError("the store " + m_display.toStdString() +
                         " is empty, not a store of this program yet: run \"belnorfb init\"");
    throw StoreError("the store " + m_display.toStdString() + " lacks the tables " +
                     missing.join(QStringLiteral(", ")).toStdString() + ": run \"belnorfb init\"");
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

void Store::Fail(const QString& what, const QString& sql, const QSqlError& error) {
    QString message = what;
    QString text = Hidden(error.text().trimmed());
    if (m_engine == Engine::SQLite) {
        // The state of the store's place, not the statement, is the cause then.
        const QString cause = PlaceProblem(m_path, error);
        if (!cause.isEmpty())
            throw StoreError((what + QStringLiteral(": ") + cause + QStringLiteral(" (") + text + u')').toStdString(),
                             true);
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
    throw StoreError(message.toStdString(), RefusesEveryWrite(m_engine, error));
}

QString Store::Hidden(QString text) const {
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("***"));
    return text;
}

void Store::Unreachable(const QSqlDatabase& db) const {
    throw StoreError("the store " + m_display.toStdString() +
                     " cannot be reached: " + Hidden(db.lastError().text().trimmed()).toStdString());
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
    QSqlDatabase db = database();
    db.close();
    if (!db.open()) {
        m_checkLink = true;
        Unreachable(db);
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

namespace {
// Prepares the statement, binds its values and runs it; false when the store refused it.
bool Execute(QSqlQuery& q, const QString& sql, const Params& params) {
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, BindValue(params[i]));
    return q.exec();
}
} // namespace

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

namespace {
// A paged walk's statement and values: its next page, from the rows given so far on.
QString PageSql(const Cursor::Walk& w) {
    return w.sql + QStringLiteral(" limit ? offset ?");
}
Params PageParams(const Cursor::Walk& w) {
    return w.params + Params{QVariant::fromValue<qlonglong>(w.pageSize), QVariant::fromValue<qlonglong>(w.given)};
}
} // namespace

void Store::StartNative(Cursor::Walk& w, sqlite3* db, const QString& sql, const Params& params) {
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &w.stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QSqlError error = NativeError(db, rc, QStringLiteral("Unable to execute statement"));
        w.Close();
        Fail(QStringLiteral("the store refused a statement"), sql, error);
    }
    if (sqlite3_bind_parameter_count(w.stmt) != params.size()) {
        w.Close();
        Fail(QStringLiteral("the store refused a statement"), sql,
             QSqlError(QStringLiteral("Parameter count mismatch"), {}, QSqlError::StatementError));
    }
    // Values are bound as Qt's driver binds them.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = BindValue(params[i]);
        const int n = i + 1;
        if (v.isNull() && v.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(w.stmt, n);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int(w.stmt, n, v.toInt());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(w.stmt, n, v.toDouble());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(w.stmt, n, v.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(w.stmt, n, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString t = v.toString();
            rc = sqlite3_bind_text16(w.stmt, n, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            const QSqlError error = NativeError(db, rc, QStringLiteral("Unable to bind parameters"));
            w.Close();
            Fail(QStringLiteral("the store refused a statement"), sql, error);
        }
    }
    const int count = sqlite3_column_count(w.stmt);
    for (int c = 0; c < count; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(w.stmt, c)).remove(u'"');
        w.columns << name;
        w.index.insert(name.toLower(), c);
    }
    // The first row is stepped to at once, as a statement run through the driver is: a
    // statement the store cannot run fails here, not at the first row.
    w.primed = StepNative(w, QStringLiteral("the store refused a statement"));
}

bool Store::StepNative(Cursor::Walk& w, const QString& failure) {
    const int rc = sqlite3_step(w.stmt);
    w.onRow = rc == SQLITE_ROW;
    if (w.onRow)
        return true;
    const QSqlError error = NativeError(sqlite3_db_handle(w.stmt), rc, QStringLiteral("Unable to fetch row"));
    w.Close();
    w.done = true;
    if (rc != SQLITE_DONE)
        Fail(failure, w.sql, error);
    return false;
}

Cursor Store::StartWalk(std::shared_ptr<Cursor::Walk> walk, const QString& sql, const Params& params) {
    walk->store = this;
    sqlite3* native = m_engine == Engine::SQLite && !walk->paged ? NativeHandle(database()) : nullptr;
    if (native) {
        StartNative(*walk, native, sql, params);
    } else {
        walk->query = Run(sql, params, true);
        walk->index = IndexColumns(walk->query.record(), &walk->columns);
    }
    return Keep(std::move(walk));
}

Cursor Store::Keep(std::shared_ptr<Cursor::Walk> walk) {
    std::erase_if(m_walks, [](const std::weak_ptr<Cursor::Walk>& w) { return w.expired(); });
    m_walks.push_back(walk);
    Cursor c;
    c.m_walk = std::move(walk);
    return c;
}

Cursor Store::Stream(const QString& sql, const Params& params) {
    auto walk = std::make_shared<Cursor::Walk>();
    walk->sql = sql;
    return StartWalk(std::move(walk), sql, params);
}

Cursor Store::StreamList(const QString& sql, const Params& params) {
    if (m_engine != Engine::PostgreSQL)
        return Stream(sql, params);
    auto walk = std::make_shared<Cursor::Walk>();
    walk->sql = sql;
    walk->paged = true;
    walk->params = params;
    walk->pageSize = kFirstListPage;
    const QString pageSql = PageSql(*walk);
    const Params pageParams = PageParams(*walk);
    return StartWalk(std::move(walk), pageSql, pageParams);
}

QSqlDatabase Store::Reader(bool reopen) {
    if (m_reader.isEmpty()) {
        m_reader = m_connection + QStringLiteral("/reader");
        QSqlDatabase::cloneDatabase(m_connection, m_reader);
    }
    QSqlDatabase db = QSqlDatabase::database(m_reader, false);
    if (reopen)
        db.close();
    if (!db.isOpen() && !db.open())
        Unreachable(db);
    return db;
}

Cursor Store::StreamApart(const QString& sql, const Params& params) {
    if (m_engine != Engine::PostgreSQL || m_depth == 0)
        return Stream(sql, params);
    if (const std::shared_ptr<Cursor::Walk> busy = m_readerWalk.lock(); busy && !busy->done)
        throw StoreError("a walk of its own connection is open already: " + busy->sql.toStdString());
    auto walk = std::make_shared<Cursor::Walk>();
    walk->store = this;
    walk->sql = sql;
    // The statement's rows come one at a time as they are read: nothing else runs on this
    // connection meanwhile. A connection that was lost since its last walk is opened again once.
    QSqlError error;
    for (const bool reopen : {false, true}) {
        QSqlQuery q(Reader(reopen));
        q.setForwardOnly(true);
        if (Execute(q, sql, params)) {
            walk->query = std::move(q);
            break;
        }
        error = q.lastError();
    }
    if (!walk->query.isActive())
        Fail(QStringLiteral("the store refused a statement"), sql, error);
    walk->index = IndexColumns(walk->query.record(), &walk->columns);
    m_readerWalk = walk;
    return Keep(std::move(walk));
}

void Store::NextPage(Cursor::Walk& w) {
    w.query.finish();
    w.pageSize *= 2;
    w.pageRows = 0;
    w.query = Run(PageSql(w), PageParams(w), true);
}

void Store::ReleaseWalks() {
    if (m_engine != Engine::SQLite)
        return; // the server's walks hold their whole result, and no snapshot
    std::erase_if(m_walks, [](const std::weak_ptr<Cursor::Walk>& weak) {
        const std::shared_ptr<Cursor::Walk> w = weak.lock();
        if (!w || w->done)
            return true;
        if (!w->released)
            w->Release();
        return false;
    });
}

void Store::Resume(Cursor::Walk& w) {
    if (w.Native()) {
        sqlite3_reset(w.stmt);
        w.released = false;
        // The rows given already are passed over: the list goes on where it stood.
        for (qint64 i = 0; i < w.given; ++i)
            if (!StepNative(w, QStringLiteral("cannot read the list again")))
                return;
        return;
    }
    if (!w.query.exec())
        Fail(QStringLiteral("cannot read the list again"), w.sql, w.query.lastError());
    w.released = false;
    // The rows given already are passed over: the list goes on where it stood.
    for (qint64 i = 0; i < w.given; ++i)
        if (!w.query.next()) {
            w.query.finish();
            w.done = true;
            return;
        }
}

int Store::Exec(const QString& sql, const Params& params) {
    // A write outside a transaction starts one of its own.
    if (m_depth == 0)
        ReleaseWalks();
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

QVariant Store::Fitted(const QString& table, const QString& field, const QVariant& value) {
    return FitTo(RequireField(RequireTable(table), field), value);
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

BulkAppend::BulkAppend(Store& store, QString table, QStringList fields, int rowsPerStatement, bool rowByRowOnEmbedded)
    : m_store(store), m_table(std::move(table)), m_fields(std::move(fields)),
      m_rowsPerStatement(store.engine() == Engine::SQLite && rowByRowOnEmbedded ? 1 : std::max(1, rowsPerStatement)) {
    const TableDef& t = RequireTable(m_table);
    for (const QString& f : m_fields)
        m_defs << &RequireField(t, f);
    m_pending.reserve(m_fields.size() * m_rowsPerStatement);
    m_full = Statement(m_rowsPerStatement);
}

QString BulkAppend::Statement(int rows) const {
    const QString one = u'(' + QStringList(m_fields.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(m_table, m_fields.join(QStringLiteral(", ")), QStringList(rows, one).join(u','));
}

void BulkAppend::Add(const Params& values) {
    if (values.size() != m_fields.size())
        throw StoreError("a row of " + std::to_string(values.size()) + " values for " +
                         std::to_string(m_fields.size()) + " fields of " + m_table.toStdString());
    for (int i = 0; i < values.size(); ++i)
        m_pending << FitTo(*m_defs[i], values[i]);
    if (++m_pendingRows >= m_rowsPerStatement)
        Flush();
}

void BulkAppend::Flush() {
    if (m_pendingRows == 0)
        return;
    Params values;
    values.swap(m_pending);
    const int rows = std::exchange(m_pendingRows, 0);
    m_pending.reserve(values.size());
    m_store.Exec(rows == m_rowsPerStatement ? m_full : Statement(rows), values);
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
