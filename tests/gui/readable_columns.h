#pragma once
// What a clerk reads in a grid: every cell whole, or cut with its whole text as the tooltip
// the grid shows when the mouse rests on it; every column in view without scrolling; counts
// and amounts standing right, grouped in thousands.

#include "common/windows/fittedcolumns.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QTableView>
#include <QToolTip>
#include <gtest/gtest.h>

namespace belnorfb::testing {

// The tooltip the grid shows for the cell.
inline QString TipOf(QTableView* grid, const QModelIndex& index) {
    QToolTip::hideText();
    const QPoint at = grid->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

inline void ExpectReadable(QTableView* grid, const QList<int>& numbers, const char* name) {
    SCOPED_TRACE(name);
    QAbstractItemModel* model = grid->model();
    int columns = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        columns += grid->columnWidth(c);
    EXPECT_LE(columns, grid->viewport()->width()) << "a column past the right edge";
    static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(,\\d{3})*(\\.\\d+)?$"));
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString();
            if (text.isEmpty())
                continue;
            if (numbers.contains(c)) {
                EXPECT_TRUE(grouped.match(text).hasMatch()) << text.toStdString();
                EXPECT_TRUE(index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight) << text.toStdString();
            }
            if (!ShowsWhole(grid, r, c)) {
                EXPECT_EQ(TipOf(grid, index), text) << "cut without a tooltip: " << text.toStdString();
            }
        }
}

} // namespace belnorfb::testing
