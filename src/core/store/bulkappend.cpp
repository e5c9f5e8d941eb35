// Appends: one record, or rows of one table in bulk; texts cut to their fields' widths.
#include "core/store.h"

#include "core/codec.h"
#include "core/store/storeprivate.h"

#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <charconv>
#include <libpq-fe.h>

namespace belnorfb {

using storeprivate::FitTo;
using storeprivate::RequireField;
using storeprivate::RequireTable;

// Throws StoreError naming the table when FindTable knows none, so callers hold a reference and
// need no null check.
const TableDef& storeprivate::RequireTable(const QString& table) {
    const TableDef* t = FindTable(table);
    if (!t)
        throw StoreError("unknown table: " + table.toStdString());
    return *t;
}

const FieldDef& storeprivate::RequireField(const TableDef& t, const QString& field) {
    const FieldDef* f = t.Field(field);
    if (!f)
        throw StoreError("unknown field " + field.toStdString() + " of table " + t.name.toStdString());
    return *f;
}

// Only text fields are cut. Numbers, other types and null values pass through unchanged, so a null
// text stays null rather than becoming an empty text. CutToBytes bounds the text by the field's
// width counted in cp949 bytes, not in characters.
QVariant storeprivate::FitTo(const FieldDef& f, const QVariant& value) {
    if (f.type != FieldType::Text || value.isNull())
        return value;
    return cp949::CutToBytes(value.toString(), f.width);
}

// This is the lenient form: an unknown table or field gives the value back as it came, where
// Fitted below throws StoreError for either.
QVariant Store::Fit(const QString& table, const QString& field, const QVariant& value) const {
    const TableDef* t = FindTable(table);
    const FieldDef* f = t ? t->Field(field) : nullptr;
    return f ? FitTo(*f, value) : value;
}

QVariant Store::Fitted(const QString& table, const QString& field, const QVariant& value) {
    return FitTo(RequireField(RequireTable(table), field), value);
}

// Every field name is checked against the table definition before it is spliced into the SQL text,
// so an unknown name throws before anything runs. Values are bound through one ? each, in the
// order the fields were given.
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
    // For example, fields a=1 and b="x" on table t give "insert into t (a, b) values (?, ?)". An
    // empty set of fields inserts a row of defaults.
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
    // This is room for one full batch: fields times rows per statement.
    m_pending.reserve(m_fields.size() * m_rowsPerStatement);
    // The full-size statement text is built once here and reused by Flush for every full batch.
    // PostgreSQL sends rows through COPY instead, so m_full stays empty there.
    if (store.engine() == Engine::SQLite)
        m_full = Statement(m_rowsPerStatement);
}

// For fields a and b with rows 2 this gives "insert into t (a, b) values (?,?),(?,?)".
QString BulkAppend::Statement(int rows) const {
    const QString one = u'(' + QStringList(m_fields.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(m_table, m_fields.join(QStringLiteral(", ")), QStringList(rows, one).join(u','));
}

QString Store::TextArray(const QStringList& texts) {
    qsizetype size = 2;
    for (const QString& t : texts)
        size += t.size() + 3;
    QString a;
    a.reserve(size);
    a += u'{';
    for (const QString& t : texts) {
        // A size above 1 means an element already follows the opening brace.
        if (a.size() > 1)
            a += u',';
        a += u'"';
        for (const QChar ch : t) {
            if (ch == u'"' || ch == u'\\')
                a += u'\\';
            a += ch;
        }
        a += u'"';
    }
    a += u'}';
    return a;
}

// Drives libpq directly on the driver's own connection and streams the rows in COPY's text form.
// Reconnect runs first, so the handle taken below belongs to the live connection.
void Store::CopyIn(const QString& table, const QStringList& fields, const QByteArray& rows) {
    Reconnect();
    const QString sql = QStringLiteral("copy %1 (%2) from stdin").arg(table, fields.join(QStringLiteral(", ")));
    const QSqlDatabase db = database();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the handle's type by the library's struct.
    const bool isConnection =
        handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0);
    // A handle of another type, or a null PGconn, counts as no connection.
    if (!isConnection || !*static_cast<PGconn* const*>(handle.constData()))
        Fail(QStringLiteral("the store refused a statement"), sql,
             QSqlError(QStringLiteral("no connection to the server"), {}, QSqlError::ConnectionError));
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    // What the server or the library said, with the server's code when it gave one.
    const auto errorOf = [conn](const PGresult* result) {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const QString message =
            QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
        return QSqlError(QStringLiteral("Unable to copy rows"), message,
                         state ? QSqlError::StatementError : QSqlError::ConnectionError,
                         state ? QString::fromLatin1(state) : QString());
    };
    // In nonblocking mode, PQputCopyData may return 0 when its queue is full. In blocking mode,
    // any return other than 1 is a failure. The mode is put back once every result has been taken.
    const bool nonBlocking = PQisnonblocking(conn) == 1;
    if (nonBlocking)
        PQsetnonblocking(conn, 0);
    QSqlError error;
    PGresult* started = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(started) != PGRES_COPY_IN) {
        error = errorOf(started);
    } else {
        // Data goes out in pieces of 1 MiB, so each length fits an int. For example, 2.5 MiB of
        // rows is sent as 1 MiB, 1 MiB and 0.5 MiB. The first failed piece stops the loop.
        constexpr qsizetype kPiece = 1 << 20;
        bool sent = true;
        for (qsizetype at = 0; sent && at < rows.size(); at += kPiece)
            sent = PQputCopyData(conn, rows.constData() + at, int(std::min(kPiece, rows.size() - at))) == 1;
        if (!sent)
            error = errorOf(nullptr);
        // An end with an error message makes the server abort the copy, so a partly sent batch is
        // not stored. An error already noted is kept over a later one.
        if (PQputCopyEnd(conn, sent ? nullptr : "the rows could not be sent") != 1 && !error.isValid())
            error = errorOf(nullptr);
    }
    PQclear(started);
    // Every result of the statement is taken, so the connection is free again for the driver.
    int ends = 0;
    while (PGresult* result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        // Only the first error is kept. A result still in COPY_IN is handled just below.
        if (status != PGRES_COMMAND_OK && status != PGRES_COPY_IN && !error.isValid())
            error = errorOf(result);
        PQclear(result);
        if (status == PGRES_COPY_IN) {
            // Still copying: the end did not reach the server. Once more, then the connection is
            // given up on (the driver finds it broken and the transaction fails).
            if (!error.isValid())
                error = errorOf(nullptr);
            if (++ends > 1 || PQputCopyEnd(conn, "the rows could not be sent") != 1)
                break;
        }
    }
    if (nonBlocking)
        PQsetnonblocking(conn, 1);
    // The error is raised only after the connection is back in its former mode, so the driver
    // finds it as it left it.
    if (error.isValid())
        Fail(QStringLiteral("the store refused a statement"), sql, error);
}

// Each row is fitted when added, and a full batch is sent at once. Rows short of a full batch wait
// until Flush is called.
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
    // The buffer is taken before the send. If the send throws, the taken rows are not put back.
    values.swap(m_pending);
    const int rows = std::exchange(m_pendingRows, 0);
    m_pending.reserve(values.size());
    if (m_store.engine() == Engine::PostgreSQL) {
        m_store.CopyIn(m_table, m_fields, CopyText(values, rows));
        return;
    }
    // A short last batch gets its own statement. For example, 250 rows at 100 per statement go out
    // as two m_full statements, then Statement(50).
    m_store.Exec(rows == m_rowsPerStatement ? m_full : Statement(rows), values);
}

namespace {

// A byte of a text in COPY's text form: the four characters that would split fields or rows,
// or start an escape, are escaped.
void AppendCopyByte(QByteArray& out, char b) {
    switch (b) {
    case '\\':
        out += "\\\\";
        break;
    case '\t':
        out += "\\t";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out += b;
    }
}

// A text in UTF-8, the connection's encoding, escaped for COPY.
void AppendCopyText(QByteArray& out, const QString& text) {
    // Leading ASCII code units are copied byte for byte. From the first code unit at or above
    // 0x80, the rest goes through toUtf8. Its multibyte sequences use only bytes at or above 0x80,
    // so they never meet an escape.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n && p[i] < 0x80; ++i)
        AppendCopyByte(out, char(p[i]));
    if (i == n)
        return;
    for (const char b : QStringView(text).mid(i).toUtf8())
        AppendCopyByte(out, b);
}

} // namespace

// Values are row-major: field c of row r sits at r*fields+c. Fields are separated by tabs, and
// each row ends with a newline. The reserve guesses 12 bytes per value.
QByteArray BulkAppend::CopyText(const Params& values, int rows) const {
    const qsizetype fields = m_fields.size();
    QByteArray out;
    out.reserve(rows * fields * 12);
    for (int r = 0; r < rows; ++r) {
        for (qsizetype c = 0; c < fields; ++c) {
            if (c > 0)
                out += '\t';
            const bool number = m_defs[c]->type == FieldType::Number;
            const QVariant& v = values[r * fields + c];
            if (!v.isValid() || (number && v.isNull())) {
                out += "\\N"; // no value: null, as a statement binds it (a null text is the empty text)
                continue;
            }
            // A number field holding a QString is written as its text, unchanged. For doubles, 3.0
            // is written as "3" and 0.1 as "0.1".
            if (number && v.typeId() != QMetaType::QString) {
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                // A value that does not convert to a double falls through and is written as text.
                if (isNumber) {
                    // The shortest digits that read back as the same double, as the server reads them.
                    char digits[32];
                    out.append(digits, std::to_chars(digits, digits + sizeof digits, d).ptr - digits);
                    continue;
                }
            }
            AppendCopyText(out, v.toString());
        }
        out += '\n';
    }
    return out;
}

} // namespace belnorfb
