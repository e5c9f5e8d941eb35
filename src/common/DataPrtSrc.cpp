#include "common/DataPrtSrc.h"

#include "common/reportpaint.h"

#include <QPrinter>

namespace belnorfb {

namespace {

// Counts the pages it passes on to the painter.
class CountingSink final : public report::PageSink {
public:
    CountingSink(report::PageSink& next, int& count) : m_next(next), m_count(count) {}
    void TakePage(const report::Page& page) override {
        ++m_count;
        m_next.TakePage(page);
    }

private:
    report::PageSink& m_next;
    int& m_count;
};

} // namespace

TDataPrtfrm::TDataPrtfrm(Generator generate, QWidget* parent)
    : QPrintPreviewDialog(parent), m_generate(std::move(generate)) {
    setObjectName(QStringLiteral("DataPrtfrm"));
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        ReportPainter painter(*printer);
        m_pages = 0;
        CountingSink counting(painter, m_pages);
        m_generate(counting);
    });
    resize(900, 1000);
}

TDataPrtfrm::~TDataPrtfrm() = default;

} // namespace belnorfb
