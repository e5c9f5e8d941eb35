/*
 * A print preview dialog: each paint request runs the stored generator through a page-counting
 * painter on the preview's printer.
 */
#include "common/DataPrtSrc.h"

#include "common/reportpaint.h"

#include <QPrinter>

namespace belnorfb {

TDataPrtfrm::TDataPrtfrm(Generator generate, QWidget* parent)
    : QPrintPreviewDialog(parent), m_generate(std::move(generate)) {
    setObjectName(QStringLiteral("DataPrtfrm"));
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        ReportPainter painter(*printer);
        report::PageCounter counting(&painter);
        m_generate(counting);
        // Replaced on every repaint, so it holds the last run's count.
        m_pages = counting.pages;
    });
    resize(900, 1000);
}

TDataPrtfrm::~TDataPrtfrm() = default;

} // namespace belnorfb
