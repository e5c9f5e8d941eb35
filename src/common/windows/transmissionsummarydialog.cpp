#include "common/windows/transmissionsummarydialog.h"

#include "common/windows/gridcolumns.h"
#include "core/decode.h"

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
    layout->addWidget(panel);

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
            auto* item = new QTableWidgetItem(rows[r].value(c));
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    layout->addWidget(m_grid);
    FitColumns(m_grid, {{WidestText(30)}, {FormatAmount(9999)}, {FormatAmount(99999999999.0)}},
               QStringLiteral("TradeDataDspFrm/StringGrid1"));
    int width = 0;
    for (int c = 0; c < 3; ++c)
        width += m_grid->columnWidth(c);
    resize(std::max(540, width + 40), 360);
    ok->setFocus(); // Esc closes the dialog as well
}

} // namespace belnorfb
