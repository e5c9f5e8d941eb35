// Walks over results too large to hold: row by row on the embedded store's own connection, in
// pages on the server, or on the server's second connection; let go of before a write and
// resumed where they stood.
#include "core/store.h"

#include "core/store/storeprivate.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace belnorfb {

using storeprivate::BindNative;
using storeprivate::Execute;
using storeprivate::IndexColumns;
using storeprivate::NativeError;
using storeprivate::NativeHandle;

namespace {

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

// Well-formed UTF-8 into `into` (its memory serving again), as SQLite would give it in UTF-16;
// false, `into` undefined, for anything else (overlong forms, surrogates, cut sequences), which
// is left to SQLite's own reading.
bool DecodeUtf8(const unsigned char* text, qsizetype size, QString& into) {
    into.resize(size); // never more UTF-16 units than bytes
    char16_t* const begin = reinterpret_cast<char16_t*>(into.data());
    char16_t* out = begin;
    for (qsizetype i = 0; i < size;) {
        // Eight bytes of ASCII at a time: account numbers and codes are nothing else.
        if (size - i >= 8) {
            quint64 eight;
            std::memcpy(&eight, text + i, 8);
            if ((eight & 0x8080808080808080ull) == 0) {
                for (int k = 0; k < 8; ++k)
                    out[k] = text[i + k];
                out += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char b = text[i];
        if (b < 0x80) {
            *out++ = b;
            ++i;
            continue;
        }
        const auto follows = [&](qsizetype k) { return i + k < size && (text[i + k] & 0xc0) == 0x80; };
        char32_t c = 0;
        if (b >= 0xc2 && b <= 0xdf && follows(1)) {
            c = char32_t(b & 0x1f) << 6 | (text[i + 1] & 0x3f);
            i += 2;
        } else if (b >= 0xe0 && b <= 0xef && follows(1) && follows(2)) {
            c = char32_t(b & 0x0f) << 12 | char32_t(text[i + 1] & 0x3f) << 6 | (text[i + 2] & 0x3f);
            if (c < 0x800 || (c >= 0xd800 && c <= 0xdfff))
                return false;
            i += 3;
        } else if (b >= 0xf0 && b <= 0xf4 && follows(1) && follows(2) && follows(3)) {
            c = char32_t(b & 0x07) << 18 | char32_t(text[i + 1] & 0x3f) << 12 | char32_t(text[i + 2] & 0x3f) << 6 |
                (text[i + 3] & 0x3f);
            if (c < 0x10000 || c > 0x10ffff)
                return false;
            *out++ = char16_t(0xd800 + ((c - 0x10000) >> 10));
            *out++ = char16_t(0xdc00 + ((c - 0x10000) & 0x3ff));
            i += 4;
            continue;
        } else {
            return false;
        }
        *out++ = char16_t(c);
    }
    into.resize(out - begin);
    return true;
}

// A paged walk's statement and values: its next page, from the rows given so far on.
QString PageSql(const Cursor::Walk& w) {
    return w.sql + QStringLiteral(" limit ? offset ?");
}
Params PageParams(const Cursor::Walk& w) {
    return w.params + Params{QVariant::fromValue<qlonglong>(w.pageSize), QVariant::fromValue<qlonglong>(w.given)};
}

} // namespace

void Cursor::Walk::Release() {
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

void Cursor::Walk::Close() {
    if (stmt)
        sqlite3_finalize(stmt);
    stmt = nullptr;
    onRow = primed = false;
    query.finish();
}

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
    Walk& w = *m_walk;
    if (w.released || !w.store)
        return w.row.value(column);
    if (w.Native()) {
        if (!w.Readable(column))
            return QVariant();
        w.Turned(column);
        return NativeValue(w.stmt, column);
    }
    return w.query.value(column);
}
QString Cursor::Text(int column) const {
    // A text of the embedded store is read straight off its row.
    if (m_walk && m_walk->Readable(column)) {
        sqlite3_stmt* stmt = m_walk->stmt;
        switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_TEXT: {
            QString text;
            ReadText(column, text);
            return text;
        }
        case SQLITE_NULL:
            return QString();
        default:
            break;
        }
    }
    return Value(column).toString();
}
void Cursor::ReadText(int column, QString& into) const {
    if (m_walk && m_walk->Readable(column)) {
        Walk& w = *m_walk;
        // The row's value is taken once and read without SQLite's locking: a walk is read on
        // its connection's thread only.
        sqlite3_value* value = sqlite3_column_value(w.stmt, column);
        if (sqlite3_value_type(value) != SQLITE_TEXT) {
            into = Text(column);
            return;
        }
        if (w.Stored(column)) {
            // The field's bytes as the store keeps them: UTF-16 copied, turned around where the
            // store's order is not the machine's; UTF-8 decoded here when it is well formed. Its
            // bytes first: asked for their length before, a text would be converted to UTF-8 to
            // tell it.
            const void* bytes = sqlite3_value_blob(value);
            const qsizetype size = sqlite3_value_bytes(value);
            if (w.encoding != SQLITE_UTF8) {
                const qsizetype n = size / qsizetype(sizeof(char16_t));
                into.resize(n);
                if (n > 0) {
                    if (w.encoding == SQLITE_UTF16BE)
                        qFromBigEndian<char16_t>(bytes, n, into.data());
                    else
                        qFromLittleEndian<char16_t>(bytes, n, into.data());
                }
                return;
            }
            if (DecodeUtf8(static_cast<const unsigned char*>(bytes), size, into))
                return;
        }
        w.Turned(column);
        const QStringView text = NativeView(w.stmt, column);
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

namespace {

// The last call of a function and its result: a statement that names the same call in its
// SET and WHERE parts calls it with the same arguments several times a row.
struct LastCall {
    Store::TextFunction function = nullptr;
    int argc = 0;
    QString args[8];
    bool null[8] = {};
    QString result;

    bool Same(Store::TextFunction f, int n, sqlite3_value** argv) const {
        if (f != function || n != argc)
            return false;
        for (int i = 0; i < n; ++i) {
            const bool isNull = sqlite3_value_type(argv[i]) == SQLITE_NULL;
            if (isNull != null[i] ||
                (!isNull && QStringView(static_cast<const QChar*>(sqlite3_value_text16(argv[i])),
                                        sqlite3_value_bytes16(argv[i]) / qsizetype(sizeof(QChar))) != args[i]))
                return false;
        }
        return true;
    }
};

void CallTextFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto function = reinterpret_cast<Store::TextFunction>(sqlite3_user_data(context));
    thread_local LastCall last;
    try {
        if (!last.Same(function, argc, argv)) {
            last.function = nullptr; // until the call below returns
            last.argc = std::min(argc, 8);
            for (int i = 0; i < last.argc; ++i) {
                last.null[i] = sqlite3_value_type(argv[i]) == SQLITE_NULL;
                last.args[i] = last.null[i] ? QString()
                                            : QString(static_cast<const QChar*>(sqlite3_value_text16(argv[i])),
                                                      sqlite3_value_bytes16(argv[i]) / qsizetype(sizeof(QChar)));
            }
            last.result = function(last.args);
            last.function = function;
        }
        if (last.result.isNull())
            sqlite3_result_null(context);
        else
            sqlite3_result_text16(context, last.result.utf16(), int(last.result.size() * sizeof(QChar)),
                                  SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

} // namespace

bool Store::DefineFunction(const char* name, int argCount, TextFunction function) {
    if (m_engine != Engine::SQLite || argCount > 8)
        return false;
    sqlite3* db = NativeHandle(database());
    if (!db)
        return false;
    // Defined on each use: the connection may have been opened again since. SQLite refuses to
    // redefine a function while a statement of the connection is under way (an open list's
    // walk), saying it is busy: the function is there then, as defined before.
    const int rc =
        sqlite3_create_function_v2(db, name, argCount, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                   reinterpret_cast<void*>(function), CallTextFunction, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || rc == SQLITE_BUSY;
}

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
    // The walk may be resumed after the caller's values went: it keeps copies of them.
    if (const int bound = BindNative(w.stmt, params, true); bound != SQLITE_OK) {
        const QSqlError error = NativeError(db, bound, QStringLiteral("Unable to bind parameters"));
        w.Close();
        Fail(QStringLiteral("the store refused a statement"), sql, error);
    }
    const int count = sqlite3_column_count(w.stmt);
    for (int c = 0; c < count; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(w.stmt, c)).remove(u'"');
        w.columns << name;
        w.index.insert(name.toLower(), c);
    }
    // A column with a declared type is a table's field: SQLite hands its value over as the
    // store keeps it. The later parts of a compound statement may give the same column the
    // value of an expression: such a statement's texts are always read through SQLite.
    if (db != m_encodingOf) {
        m_textEncoding = 0;
        sqlite3_stmt* pragma = nullptr;
        if (sqlite3_prepare_v2(db, "pragma encoding", -1, &pragma, nullptr) == SQLITE_OK &&
            sqlite3_step(pragma) == SQLITE_ROW) {
            const QByteArray encoding(reinterpret_cast<const char*>(sqlite3_column_text(pragma, 0)));
            m_textEncoding = encoding == "UTF-16be"   ? SQLITE_UTF16BE
                             : encoding == "UTF-16le" ? SQLITE_UTF16LE
                             : encoding == "UTF-8"    ? SQLITE_UTF8
                                                      : 0;
        }
        sqlite3_finalize(pragma);
        m_encodingOf = db;
    }
    static const QRegularExpression compound(QStringLiteral("\\b(union|intersect|except)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (m_textEncoding != 0 && !sql.contains(compound)) {
        w.encoding = m_textEncoding;
        for (int c = 0; c < std::min(count, 64); ++c)
            if (sqlite3_column_decltype(w.stmt, c))
                w.storedTexts |= quint64(1) << c;
    }
    // The first row is stepped to at once, as a statement run through the driver is: a
    // statement the store cannot run fails here, not at the first row.
    w.primed = StepNative(w, QStringLiteral("the store refused a statement"));
}

bool Store::StepNative(Cursor::Walk& w, const QString& failure) {
    const int rc = sqlite3_step(w.stmt);
    w.onRow = rc == SQLITE_ROW;
    w.turned = 0;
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

} // namespace belnorfb
