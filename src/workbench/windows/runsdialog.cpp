#include "workbench/windows/runsdialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace belnorfb {

namespace {
constexpr int kColumns = 8; // id, kind, start, file, count, rejected, user, outcome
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
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid);
    Fill(rows);
    resize(860, 320);
    close->setFocus(); // Esc closes the dialog as well
}

void RunsDialog::Fill(const QList<QStringList>& rows) {
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(rows[r].value(c));
            if (c == 0 || c == 4 || c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    m_grid->resizeColumnsToContents();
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
