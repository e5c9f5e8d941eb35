#pragma once
// Grid columns a clerk can read: each as wide as the widest value its field can hold,
// measured once in the grid's font (never row by row: a batch holds up to 9,999 rows); the
// last takes what is left. The clerk may drag the borders; the widths left are kept per
// window and grid in the home folder (windows.ini) and come back the next time.

#include <QList>
#include <QString>
#include <QStringList>

class QTableView;

namespace belnorfb {

// `samples[c]`: the widest texts column c may show (empty: its title alone decides). `key`
// names the window and grid, e.g. "Tsendfrm/DBGrid1".
void FitColumns(QTableView* grid, const QList<QStringList>& samples, const QString& key);

// The same with the samples a RowsModel grid carries.
void FitColumns(QTableView* grid, const QString& key);

} // namespace belnorfb
