/*
 * Shows the saved groups in a read-only, single-selection grid and hands the chosen row to the
 * caller's apply callback on a double click. The caller's load callback fills the model once, on
 * the first show, and the first row is then selected. The navigator moves the selection through
 * MoveTo, which keeps it within the model's rows. An apply that returns true accepts the dialog,
 * and the close button rejects it.
 */
#include "common/windows/grouppickerdialog.h"

#include "common/windows/gridcolumns.h"
#include "common/windows/recordnavigator.h"

#include "core/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace belnorfb {

GroupPickerDialog::GroupPickerDialog(Ui& ui, QAbstractItemModel& groups, const QString& caption, std::function<void()> load,
                         std::function<bool(int row)> apply, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_load(std::move(load)), m_apply(std::move(apply)) {
    setObjectName(QStringLiteral("Grpshowfrm"));
    setWindowTitle(QStringLiteral("그룹 History View"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel2"));
    top->setFixedHeight(51);
    auto* tl = new QHBoxLayout(top);
    auto* close = new QPushButton(QStringLiteral("종료"), top);
    close->setObjectName(QStringLiteral("BitBtn5"));
    close->setToolTip(QStringLiteral("프로그램을 종료합니다."));
    tl->addWidget(close);
    tl->addStretch();
    root->addWidget(top);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel15"));
    bar->setFixedHeight(25);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(0, 0, 0, 0);
    auto* captionPanel = new QLabel(caption, bar);
    captionPanel->setObjectName(QStringLiteral("Panel20"));
    bl->addWidget(captionPanel, 1);
    auto* nav = new RecordNavigator(bar);
    nav->setObjectName(QStringLiteral("DBNavigator2"));
    // NavigatorTarget turns the step into a row from the current row and the row count; MoveTo
    // then clamps it to the first or last row.
    connect(nav, &RecordNavigator::Stepped, this, [this](NavigatorStep step) {
        MoveTo(NavigatorTarget(step, m_grid->currentIndex().row(), m_grid->model()->rowCount()));
    });
    bl->addWidget(nav);
    root->addWidget(bar);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    m_grid->setModel(&groups);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // Runs before the width sum below, so the window is sized from the fitted or restored column
    // widths.
    FitColumns(m_grid, QStringLiteral("Grpshowfrm/DBGrid2"));
    root->addWidget(m_grid, 1);
    int width = 0;
    for (int c = 0; c < groups.columnCount(); ++c)
        width += m_grid->columnWidth(c);
    // At least 796 wide: columns summing to 700 give 796, and columns summing to 900 give 960.
    resize(std::max(796, width + 60), 260);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { ApplyCurrent(); });
}

void GroupPickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows keep the rows and selection already there, and m_loaded is set before the load,
    // so a load that fails is not run again on a later show.
    if (m_loaded)
        return;
    m_loaded = true;
    Guard(m_ui, [this] { m_load(); });
    MoveTo(0);
}

void GroupPickerDialog::MoveTo(int row) {
    const int rows = m_grid->model()->rowCount();
    if (rows == 0)
        return;
    // With 10 rows, a target of 12 selects row 9 and -1 selects row 0; an empty model leaves the
    // selection as it is.
    m_grid->selectRow(std::clamp(row, 0, rows - 1));
}

void GroupPickerDialog::ApplyCurrent() {
    bool added = false;
    Guard(m_ui, [&] { added = m_apply(m_grid->currentIndex().row()); });
    // added becomes true only when apply returned true; in every other case the window stays open.
    if (added)
        accept();
}

} // namespace belnorfb
