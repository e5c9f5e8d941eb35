#pragma once
// A result shown as the rows of a grid, each row also carrying display-only computed
// columns ("Calc..."). Name look-ups for computed columns are read once per refresh into
// maps that the column functions capture, never one query per row.

#include "core/store.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

namespace belnorfb {

struct GridColumn {
    QString name;  // a stored field, or the computed column's name
    QString title; // column heading
    // For a computed column: the shown text of one row. Empty for a stored field.
    std::function<QString(const Result&, int row)> compute;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(QObject* parent = nullptr);

    void SetColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    void SetTitle(const QString& columnName, const QString& title);
    // The widest texts a column can show (any of them may be the widest in the view's font);
    // a view sizes the column by them once, not by the rows it happens to hold.
    void SetSamples(const QString& columnName, const QStringList& samples);
    QStringList Samples(int column) const { return m_samples.value(column); }

    // Shows a new result (the list is then open).
    void SetResult(Result result);
    // Shows the rows of a cursor, read as the view needs them: the first chunk now, the
    // rest when the view scrolls there or a caller asks for all (the list is then open).
    void SetCursor(Cursor cursor);
    // Reads the rows not read yet.
    void FetchAll();
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    static constexpr int kChunk = 256;
    // Closes the list: no rows, and IsOpen() answers false.
    void Close();
    bool IsOpen() const { return m_open; }
    // Rows read so far (all of them, once FetchAll has run or the cursor is exhausted).
    int Count() const { return m_result.Count(); }
    const Result& result() const { return m_result; }

    // Shown text of a cell by column name.
    QString Shown(int row, const QString& columnName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString CellText(int row, int column) const;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndex;      // result column of each stored field, -1 for computed ones
    QList<QStringList> m_samples; // by column
    void IndexFields();
    void Append(int maxRows);
    Result m_result;
    std::unique_ptr<Cursor> m_cursor; // rows still to read
    bool m_open = false;
};

} // namespace belnorfb
