/*
 * Builds the pieces the host's windows share: the font, a button whose click runs its handler
 * through Guard, a read-only grid with single-row selection, and a helper that fills one row with
 * right-aligned numeric columns.
 */
#include "host/windows/hostwidgets.h"

#include "common/windows/mainform.h"
#include "core/ui.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace belnorfb {

QFont HostFont() {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSize(10);
    return f;
}

QPushButton* GuardedButton(const QString& caption, QWidget* parent, Ui& ui, std::function<void()> handler) {
    auto* b = new QPushButton(caption, parent);
    // The Ui is captured by reference, so it must outlive the button; the handler is copied into
    // the slot.
    QObject::connect(b, &QPushButton::clicked, parent, [&ui, handler] { Guard(ui, handler); });
    return b;
}

QTableWidget* MakeGrid(const QStringList& headers, QWidget* parent) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Writes cells into a row the grid already has, one new item per cell from column 0 on.
void SetRow(QTableWidget* g, int row, const QStringList& cells, const QList<int>& numbers) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (numbers.contains(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}

} // namespace belnorfb
