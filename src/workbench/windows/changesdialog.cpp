/*
 * Shows change-log rows in a read-only grid that selects one whole row at a time. NewChangesGrid
 * only sets up the headers and behaviour. FillChangesGrid replaces every cell, so it can be called
 * again with fresh rows, as another dialog does for its second tab. ChangesDialog owns one such
 * grid: it builds it, fills it once, sizes itself and puts focus on its close button.
 */
#include "workbench/windows/changesdialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace belnorfb {

namespace {
// Every row is read up to this many cells; a shorter row leaves the rest empty.
constexpr int kColumns = 8; // id, time, user, PC, company, Rcnt, action, what changed
// Index of the last column, the one that gets the tooltip and the minimum width.
constexpr int kWhat = 7;
} // namespace

// Starts with zero rows, so nothing shows until FillChangesGrid runs; the parent owns the grid.
QTableWidget* NewChangesGrid(const QString& objectName, QWidget* parent) {
    auto* grid = new QTableWidget(0, kColumns, parent);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("시각"), QStringLiteral("사용자"),
                                     QStringLiteral("PC"), QStringLiteral("업체"), QStringLiteral("순번"),
                                     QStringLiteral("작업"), QStringLiteral("변경내용")});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    // The what-changed column takes whatever width the others leave over.
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// An empty list leaves only the headers. A row with fewer than eight strings gets empty cells, and
// strings past the eighth are ignored.
void FillChangesGrid(QTableWidget* grid, const QList<QStringList>& rows) {
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kColumns; ++c) {
            // QStringList::value gives an empty string past the row's end, so short rows are safe
            // to read.
            auto* item = new QTableWidgetItem(rows[r].value(c));
            // The id column stands right, like a number.
            if (c == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == kWhat)
                item->setToolTip(item->text());
            grid->setItem(r, c, item);
        }
    grid->resizeColumnsToContents();
    // A PC's long name must not push what changed out of sight.
    const int em = grid->fontMetrics().horizontalAdvance(u'0');
    // Capped at fourteen digit widths: with a 7 px digit, a 150 px name is cut to 98 px.
    grid->setColumnWidth(3, std::min(grid->columnWidth(3), 14 * em));
    // At least thirty digit widths (210 px with a 7 px digit), even when every text in it is
    // shorter.
    grid->setColumnWidth(kWhat, std::max(grid->columnWidth(kWhat), 30 * em));
}

// Fills the grid only after it and the button row are in the layout, then opens at 1000×320.
ChangesDialog::ChangesDialog(const QString& caption, const QList<QStringList>& rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ChangesFrm"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_grid = NewChangesGrid(QStringLiteral("StringGrid1"), this);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("Button1"));
    // The dialog returns nothing; closing it only accepts.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    FillChangesGrid(m_grid, rows);
    resize(1000, 320);
    // With focus on the close button, Enter presses it at once.
    close->setFocus();
}

} // namespace belnorfb
