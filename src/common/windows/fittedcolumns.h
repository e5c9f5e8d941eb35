#pragma once
// Grids that show every column without a horizontal scroll bar: each column as wide as its
// widest value (and its title); where the grid is narrower than that, the columns named to
// give way narrow, the widest first and never below their titles, and a value cut short
// there shows whole as its tooltip. Fitted again whenever the grid's width changes.

#include <QList>

class QSize;
class QTableView;
class QWidget;

namespace belnorfb {

// Where the room a grid does not need goes.
enum class Spare { ToFirstGiving, LeftEmpty };

// `giving`: the columns that may narrow (free text such as names); counts, amounts, codes
// and dates keep their whole width.
void FitColumnsToWidth(QTableView* grid, const QList<int>& giving, Spare spare = Spare::ToFirstGiving);

// The widths the columns want, whole, with the grid's frame: what a window sizes itself to.
int WholeColumnsWidth(QTableView* grid);

// A cell of `grid` whose text its column cuts short shows the whole text as its tooltip
// (FitColumnsToWidth does this for its grids).
void ShowCutCellsWhole(QTableView* grid);

// True when the cell's text fits its column.
bool ShowsWhole(const QTableView* grid, int row, int column);

// The room a window may take on its screen, its frame and title bar left out.
QSize ScreenRoom(const QWidget* window);

} // namespace belnorfb
