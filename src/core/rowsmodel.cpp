/*
 * Serves a Result to Qt views as a flat table whose columns come from a GridColumn list: stored
 * fields are looked up by name once into m_fieldIndex, and computed columns call their function
 * for each cell. Rows come either all at once through SetResult or from a Cursor in chunks of
 * kChunk. SetCursor reads the first chunk, and fetchMore or FetchAll append the rest with
 * row-insert notices. The cursor is dropped as soon as a read returns fewer rows than asked, which
 * is what makes canFetchMore answer false; every change of columns or source goes through a model
 * reset.
 */
#include "core/rowsmodel.h"

namespace belnorfb {

RowsModel::RowsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Must run after any change of m_columns or m_result, since the positions it records belong to the
// current result; CellText treats any negative position as an empty cell.
void RowsModel::IndexFields() {
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns)
        m_fieldIndex << (c.compute ? -1 : m_result.Column(c.name));
}

void RowsModel::SetColumns(QList<GridColumn> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    IndexFields();
    endResetModel();
}

// Every column with that name is retitled and its header announced on its own, so no reset is
// needed.
void RowsModel::SetTitle(const QString& columnName, const QString& title) {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == columnName) {
            m_columns[i].title = title;
            Q_EMIT headerDataChanged(Qt::Horizontal, i, i);
        }
}

void RowsModel::SetSamples(const QString& columnName, const QStringList& samples) {
    // Pads m_samples to one list per column, so any index valid in m_columns is valid here; a name
    // matching no column changes nothing but this padding.
    while (m_samples.size() < m_columns.size())
        m_samples.append(QStringList());
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == columnName)
            m_samples[i] = samples;
}

void RowsModel::SetResult(Result result) {
    beginResetModel();
    m_cursor.reset();
    m_result = std::move(result);
    m_open = true;
    IndexFields();
    endResetModel();
}

void RowsModel::SetCursor(Cursor cursor) {
    beginResetModel();
    m_cursor = std::make_unique<Cursor>(std::move(cursor));
    m_result = Result();
    // A read shorter than kChunk means the cursor is used up and it is dropped now; a 100-row
    // cursor leaves none behind, while a 300-row one is kept for its last 44 rows.
    if (m_result.ReadFrom(*m_cursor, kChunk) < kChunk)
        m_cursor.reset();
    m_open = true;
    IndexFields();
    endResetModel();
}

bool RowsModel::canFetchMore(const QModelIndex& parent) const {
    // Only the top level has rows, and only while a cursor is still held.
    return !parent.isValid() && m_cursor != nullptr;
}

void RowsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The view asks from the event loop, where nothing may be thrown: a list that cannot be
    // read on (its store closed or gone) ends where it stands.
    try {
        Append(kChunk);
    } catch (const std::exception& e) {
        m_cursor.reset();
        qWarning("the list ends early: %s", e.what());
    }
}

void RowsModel::FetchAll() {
    if (m_cursor)
        Append(-1);
}

void RowsModel::Append(int maxRows) {
    Result chunk;
    const int read = chunk.ReadFrom(*m_cursor, maxRows);
    // A maxRows of -1 reads everything, so the cursor is always dropped; otherwise a short read
    // means it is exhausted.
    if (maxRows < 0 || read < maxRows)
        m_cursor.reset();
    if (read == 0)
        return;
    const int before = m_result.Count();
    // New rows go after those already held: with 256 held and 100 read, rows 256 to 355 are
    // announced.
    beginInsertRows({}, before, before + read - 1);
    m_result.AppendRows(std::move(chunk));
    endInsertRows();
}

// Unlike SetResult with an empty Result, this also marks the list as not open.
void RowsModel::Close() {
    beginResetModel();
    m_cursor.reset();
    m_result = Result();
    m_open = false;
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_result.Count();
}
int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RowsModel::CellText(int row, int column) const {
    const GridColumn& c = m_columns[column];
    // A computed column gets the whole result and the row, not a single field.
    if (c.compute)
        return c.compute(m_result, row);
    const int field = m_fieldIndex.value(column, -1);
    return field < 0 ? QString() : m_result.Text(row, field);
}

QString RowsModel::Shown(int row, const QString& columnName) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return CellText(row, i);
    return {};
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    // Rows past those read so far give no data.
    if (!index.isValid() || index.row() >= m_result.Count() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[index.column()].alignment);
    return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    // Headers are centred whatever the column's own alignment.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace belnorfb
