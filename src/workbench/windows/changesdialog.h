#pragma once
// The change log's lines in a grid: the second tab of 작업내역 (the batch's changes) and the
// history of one request ("변경내역" of the request list's context menu).

#include <QDialog>
#include <QList>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace belnorfb {

// A grid for change rows (ShownChangeRows), named `objectName`.
QTableWidget* NewChangesGrid(const QString& objectName, QWidget* parent);
// Fills it; the last column, what changed, shows its whole text in a tooltip.
void FillChangesGrid(QTableWidget* grid, const QList<QStringList>& rows);

class ChangesDialog : public QDialog {
    Q_OBJECT
public:
    ChangesDialog(const QString& caption, const QList<QStringList>& rows, QWidget* parent = nullptr);
    QTableWidget* grid() const { return m_grid; }

private:
    QTableWidget* m_grid;
};

} // namespace belnorfb
