/*
 * Shows a read-only three-column table of company name, count and amount, with the 확인 panel placed
 * above the table. The dialog sizes itself to its contents within the screen's room: the width
 * follows the columns and the height follows at least three rows.
 */
#include "common/windows/transmissionsummarydialog.h"

#include "common/windows/fittedcolumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace belnorfb {

TransmissionSummaryDialog::TransmissionSummaryDialog(const QString& caption, const QList<QStringList>& rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TradeDataDspFrm"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* ok = new QPushButton(QStringLiteral("확인"), panel);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    pl->addStretch();
    pl->addWidget(ok);
    // The panel is added first, so the button sits above the grid.
    layout->addWidget(panel);

    // The row count is fixed here from rows.size(), and every row gets three cells.
    m_grid = new QTableWidget(int(rows.size()), 3, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("거래처 이름"), QStringLiteral("총 건수"), QStringLiteral("총금액")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            // value(c) yields an empty string when a row has fewer than three entries, so a short
            // row leaves blank cells.
            auto* item = new QTableWidgetItem(rows[r].value(c));
            // Count and amount are right-aligned; the name stays left-aligned.
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    layout->addWidget(m_grid);
    // Columns as wide as their values, the dialog as wide as its columns, within the screen;
    // a long company name gives way first.
    FitColumnsToWidth(m_grid, {0});
    const QMargins margins = layout->contentsMargins();
    // The height reserves at least three rows: one company with 20-pixel rows still gets 60 pixels
    // of rows.
    const int rowsHeight = m_grid->horizontalHeader()->sizeHint().height() +
                           m_grid->verticalHeader()->defaultSectionSize() * std::max<int>(int(rows.size()), 3) +
                           2 * m_grid->frameWidth();
    const QSize room = ScreenRoom(this);
    // The width is at least 360 and the height at least 200, each then capped by the screen room,
    // so on a small screen the cap wins over the minimum.
    resize(std::min(std::max(360, WholeColumnsWidth(m_grid) + margins.left() + margins.right()), room.width()),
           std::min(std::max(200, rowsHeight + ok->sizeHint().height() + margins.top() + margins.bottom() +
                                      2 * layout->spacing()),
                    room.height()));
    ok->setFocus(); // Esc closes the dialog as well
}

} // namespace belnorfb
