#include "workbench/windows/runsdialog.h"

#include "workbench/windows/changesdialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace belnorfb {

namespace {
constexpr int kColumns = 8; // id, kind, start, file, count, rejected, user, outcome
constexpr int kFile = 3, kUser = 6;
} // namespace

RunsDialog::RunsDialog(const QList<QStringList>& rows, std::function<bool(int, QList<QStringList>*)> undo,
                       std::function<void(int)> showRejects, QWidget* parent)
    : QDialog(parent), m_undoRun(std::move(undo)), m_showRejects(std::move(showRejects)) {
    setObjectName(QStringLiteral("RunsFrm"));
    setWindowTitle(QStringLiteral("작업내역"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    m_undo = new QPushButton(QStringLiteral("변환취소"), panel);
    m_undo->setObjectName(QStringLiteral("Button2"));
    m_undo->setToolTip(QStringLiteral("선택한 파일변환 작업으로 추가된 자료를 삭제합니다."));
    m_rejects = new QPushButton(QStringLiteral("오류내역"), panel);
    m_rejects->setObjectName(QStringLiteral("Button3"));
    m_rejects->setToolTip(QStringLiteral("선택한 파일변환 작업에서 오류로 제외된 자료를 보여줍니다."));
    auto* close = new QPushButton(QStringLiteral("닫기"), panel);
    close->setObjectName(QStringLiteral("Button1"));
    connect(m_undo, &QPushButton::clicked, this, &RunsDialog::OnUndoClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    pl->addWidget(m_undo);
    pl->addWidget(m_rejects);
    connect(m_rejects, &QPushButton::clicked, this, &RunsDialog::OnRejectsClicked);
    pl->addStretch();
    pl->addWidget(close);
    layout->addWidget(panel);

    // The runs on the first tab, every change of the batch on the second.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_grid = new QTableWidget(0, kColumns, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("작업"), QStringLiteral("시작시각"),
                                       QStringLiteral("파일"), QStringLiteral("건수"), QStringLiteral("오류"),
                                       QStringLiteral("사용자"), QStringLiteral("결과")});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false); // a path would break at its slashes and lose its end
    m_grid->setTextElideMode(Qt::ElideMiddle);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_tabs->addTab(m_grid, QStringLiteral("작업"));
    m_changes = NewChangesGrid(QStringLiteral("StringGrid2"), this);
    m_tabs->addTab(m_changes, QStringLiteral("변경내역"));
    layout->addWidget(m_tabs);
    Fill(rows);
    resize(860, 320);
    close->setFocus(); // Esc closes the dialog as well
}

void RunsDialog::Fill(const QList<QStringList>& rows) {
    m_rows = rows;
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(rows[r].value(c));
            if (c == 0 || c == 4 || c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == kFile || c == kUser)
                item->setToolTip(item->text());
            m_grid->setItem(r, c, item);
        }
    m_grid->resizeColumnsToContents();
    // A transmission file's whole path or a long user name would push the outcome out of
    // sight: those columns keep a width that leaves room for the rest, the middle of a longer
    // text elided (the file's name stays at the end) and the whole text in its tooltip.
    const int em = m_grid->fontMetrics().horizontalAdvance(u'0');
    for (const auto& [column, widest] : {std::pair{kFile, 44 * em}, std::pair{kUser, 12 * em}})
        m_grid->setColumnWidth(column, std::min(m_grid->columnWidth(column), widest));
}

void RunsDialog::SetChanges(const QList<QStringList>& rows) {
    FillChangesGrid(m_changes, rows);
}

int RunsDialog::ColumnsWidth() const {
    // The wider of the two tabs: what changed is read whole when the screen has room for it.
    int widest = 0;
    for (const QTableWidget* grid : {m_grid, m_changes}) {
        int width = grid->frameWidth() * 2 + grid->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < grid->columnCount(); ++c)
            width += grid->columnWidth(c);
        widest = std::max(widest, width);
    }
    return widest;
}

void RunsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_fitted)
        return;
    // Every column in sight, measured in the font the window is shown with, and the window no
    // wider than the screen.
    m_fitted = true;
    Fill(m_rows);
    const QMargins margins = layout()->contentsMargins();
    const int width = std::max(this->width(), ColumnsWidth() + margins.left() + margins.right());
    const QScreen* screen = this->screen();
    if (!screen) {
        resize(width, height());
        return;
    }
    const QRect room = screen->availableGeometry();
    resize(std::min(width, room.width() - 40), height());
    // Grown to the right: back onto the screen when it went past its edge.
    const int past = x() + frameGeometry().width() - (room.right() + 1);
    if (past > 0)
        move(std::max(room.left(), x() - past), y());
}

int RunsDialog::SelectedRow() const {
    const QList<QTableWidgetItem*> selected = m_grid->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void RunsDialog::OnRejectsClicked() {
    if (m_showRejects)
        m_showRejects(SelectedRow());
}

void RunsDialog::OnUndoClicked() {
    const int row = SelectedRow();
    QList<QStringList> rows;
    if (m_undoRun && m_undoRun(row, &rows))
        Fill(rows);
}

} // namespace belnorfb
