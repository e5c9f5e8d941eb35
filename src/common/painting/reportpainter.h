#pragma once
// Draws laid-out report pages on a paged device: a printer, the preview's printer or a PDF
// writer. Korean text is set in NanumGothic.

#include "core/report.h"

#include <QPainter>
#include <functional>

class QPagedPaintDevice;

namespace belnorfb {

class ReportPainter final : public report::PageSink {
public:
    // Sets the device to the format's paper and margins; pages are drawn as they come.
    ReportPainter(QPagedPaintDevice& device, const report::PageFormat& format = {});
    ~ReportPainter() override;

    void TakePage(const report::Page& page) override;
    // False when the device could not be painted on (a PDF file that cannot be written).
    bool IsActive() const { return m_painter.isActive(); }

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    double m_dotsPerMm = 1;
    bool m_first = true;
};

// The text to draw in a box `width` wide with the painter's font: whole when it fits, else
// whole in a font set smaller (to three quarters of its size, left on the painter and in
// `font`), else shortened with an ellipsis to the box.
QString FitTextToBox(QPainter& painter, QFont& font, const QString& text, double width);

// Writes the report that `generate` lays out to a PDF file: to a temporary file next to it,
// renamed into place once complete. Returns false, with the reason, when it cannot.
bool WriteReportPdf(const QString& path, const std::function<void(report::PageSink&)>& generate, QString* error);

} // namespace belnorfb
