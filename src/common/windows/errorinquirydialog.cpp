/*
 * Shows the failed requests of one transfer date in a read-only grid, with buttons that hand the
 * selected rows to callbacks the caller supplies. The constructor builds a top row of date,
 * buttons and close, then a grid over the given model. The grid selects whole rows, and its
 * columns are sized and remembered under the ErrDspfrm/DBGrid1 key. Each button handler collects
 * the selection, sorted, and runs its callback through Guard with the dialog's Ui.
 */
#include "common/windows/errorinquirydialog.h"

#include "common/windows/gridcolumns.h"

#include "common/windows/mainform.h"
#include "core/decode.h"
#include "core/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace belnorfb {

ErrorInquiryDialog::ErrorInquiryDialog(Ui& ui, QAbstractItemModel& rows, const QString& transferDate, WriteRows write,
                                       QWidget* parent, WriteRows saveSheet)
    : QDialog(parent), m_ui(ui), m_write(std::move(write)), m_saveSheet(std::move(saveSheet)) {
    setObjectName(QStringLiteral("ErrDspfrm"));
    setWindowTitle(QStringLiteral("오류데이타조회 화면"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(CaptionPanel(QStringLiteral("이체일자"), this));
    m_date = new QLabel(FormatDate(transferDate), this);
    m_date->setObjectName(QStringLiteral("Panel4"));
    m_date->setFrameShape(QFrame::StyledPanel);
    m_date->setMinimumWidth(100);
    top->addWidget(m_date);
    top->addStretch();
    auto* writeButton = new QPushButton(QStringLiteral("파일생성"), this);
    writeButton->setObjectName(QStringLiteral("Button2"));
    auto* close = new QPushButton(QStringLiteral("종료"), this);
    close->setObjectName(QStringLiteral("Button1"));
    top->addWidget(writeButton);
    // The spreadsheet button is created only when a saveSheet callback is given, so its slot is
    // reached only with a callback present.
    if (m_saveSheet) {
        auto* sheetButton = new QPushButton(QStringLiteral("엑셀로 저장"), this);
        sheetButton->setObjectName(QStringLiteral("SheetButton"));
        top->addWidget(sheetButton);
        connect(sheetButton, &QPushButton::clicked, this, &ErrorInquiryDialog::SaveSheet);
    }
    top->addWidget(close);
    root->addLayout(top);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(&rows);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide(); // the grid has no row-number column
    FitColumns(m_grid, QStringLiteral("ErrDspfrm/DBGrid1"));
    root->addWidget(m_grid, 1);
    // The window takes the fitted column widths plus 40, but never less than 756. For example,
    // columns totalling 900 give 940 and columns totalling 500 give 756.
    int width = 0;
    for (int c = 0; c < rows.columnCount(); ++c)
        width += m_grid->columnWidth(c);
    resize(std::max(756, width + 40), 386);

    connect(writeButton, &QPushButton::clicked, this, &ErrorInquiryDialog::WriteFile);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// selectedRows need not come in row order, so sorting gives ascending row numbers whatever order
// the clerk clicked in. With nothing selected the list is empty.
QList<int> ErrorInquiryDialog::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ErrorInquiryDialog::WriteFile() {
    // The selection is copied before the callback runs, so a callback that changes the model
    // cannot change the rows it was given.
    const QList<int> rows = SelectedRows();
    Guard(m_ui, [&] { m_write(rows); });
}

void ErrorInquiryDialog::SaveSheet() {
    const QList<int> rows = SelectedRows();
    Guard(m_ui, [&] { m_saveSheet(rows); });
}

} // namespace belnorfb
