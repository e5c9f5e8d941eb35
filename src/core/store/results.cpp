// A result read whole: rows of cells, columns found by name.
#include "core/store.h"

namespace belnorfb {

// Matching ignores case: ReadFrom keys the index by lower-cased names, so "Amount" and "amount"
// find the same column; -1 when absent.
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
    // Cells are kept row after row: row 2, column 1 of a three-column result is cell 2*3+1 = 7.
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
    // Columns are taken from the cursor only on the first call; later calls add rows under the
    // same columns.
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
    // A batch cut short by the end of the rows, or an unbounded read, finishes the cursor; a full
    // batch, say 100 of maxRows 100, leaves it open for the next call.
    if (maxRows < 0 || read < maxRows)
        cursor.Finish(); // the end: release the statement
    return read;
}

void Result::AppendRows(Result&& other) {
    // An empty result takes the other whole; otherwise only cells are appended, so both must have
    // the same column count.
    if (m_columns.isEmpty()) {
        *this = std::move(other);
        return;
    }
    m_cells.insert(m_cells.end(), std::make_move_iterator(other.m_cells.begin()),
                   std::make_move_iterator(other.m_cells.end()));
}

} // namespace belnorfb
