#include "core/rowsmodel.h"

namespace belnorfb {

RowsModel::RowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowsModel::SetColumns(QList<GridColumn> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns)
        m_fieldIndex << (c.compute ? -1 : m_result.Column(c.name));
    endResetModel();
}

void RowsModel::SetTitle(const QString& columnName, const QString& title) {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == columnName) {
            m_columns[i].title = title;
            Q_EMIT headerDataChanged(Qt::Horizontal, i, i);
        }
}

void RowsModel::SetResult(Result result) {
    beginResetModel();
    m_result = std::move(result);
    m_open = true;
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns)
        m_fieldIndex << (c.compute ? -1 : m_result.Column(c.name));
    endResetModel();
}

void RowsModel::Close() {
    beginResetModel();
    m_result = Result();
    m_open = false;
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_result.Count(); }
int RowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString RowsModel::CellText(int row, int column) const {
    const GridColumn& c = m_columns[column];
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
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace belnorfb
