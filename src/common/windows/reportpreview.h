#pragma once
// ReportPreview: a report in its print preview, from which the clerk prints it or closes it.
// The report is laid out anew each time the preview or the printer asks for its pages.

#include "core/report.h"

#include <QPrintPreviewDialog>
#include <functional>

namespace belnorfb {

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    using Generator = std::function<void(report::PageSink&)>;
    ReportPreview(Generator generate, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Pages laid out by the last generation.
    int PageCount() const { return m_pages; }

private:
    Generator m_generate;
    int m_pages = 0;
};

} // namespace belnorfb
