// Appends: one record, or rows of one table in bulk; texts cut to their fields' widths.
#include "core/store.h"

#include "core/codec.h"
#include "core/store/storeprivate.h"

#include <algorithm>

namespace belnorfb {

using storeprivate::FitTo;
using storeprivate::RequireField;
using storeprivate::RequireTable;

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

QVariant storeprivate::FitTo(const FieldDef& f, const QVariant& value) {
    if (f.type != FieldType::Text || value.isNull())
        return value;
    return cp949::CutToBytes(value.toString(), f.width);
}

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
    if (m_store.engine() == Engine::PostgreSQL) {
        // One array a field, whatever the number of rows: the server parses and plans a few
        // values instead of hundreds of rows of them, and one plan serves every set of rows.
        QStringList arrays;
        for (const FieldDef* f : m_defs)
            arrays << (f->type == FieldType::Number ? QStringLiteral("?::float8[]") : QStringLiteral("?::text[]"));
        return QStringLiteral("insert into %1 (%2) select * from unnest(%3)")
            .arg(m_table, m_fields.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")));
    }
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
    if (m_store.engine() == Engine::PostgreSQL) {
        m_store.Exec(m_full, ColumnArrays(values, rows));
        return;
    }
    m_store.Exec(rows == m_rowsPerStatement ? m_full : Statement(rows), values);
}

Params BulkAppend::ColumnArrays(const Params& values, int rows) const {
    const qsizetype fields = m_fields.size();
    Params arrays;
    arrays.reserve(fields);
    for (qsizetype c = 0; c < fields; ++c) {
        const bool number = m_defs[c]->type == FieldType::Number;
        QString a;
        a.reserve(rows * (number ? 12 : 16) + 2);
        a += u'{';
        for (int r = 0; r < rows; ++r) {
            if (r > 0)
                a += u',';
            const QVariant& v = values[r * fields + c];
            if (!v.isValid() || (number && v.isNull())) {
                a += QStringLiteral("NULL"); // a text bound as null is stored empty, as one row's is
                continue;
            }
            bool isNumber = false;
            if (number) {
                const double d = v.toDouble(&isNumber);
                if (isNumber && v.typeId() != QMetaType::QString) {
                    a += QString::number(d, 'g', 17);
                    continue;
                }
            }
            // Quoted, with the array syntax's two escapes: nothing in a text is read as syntax.
            a += u'"';
            for (const QChar ch : v.toString()) {
                if (ch == u'"' || ch == u'\\')
                    a += u'\\';
                a += ch;
            }
            a += u'"';
        }
        a += u'}';
        arrays << a;
    }
    return arrays;
}

} // namespace belnorfb
