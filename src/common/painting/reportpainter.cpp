#include "common/painting/reportpainter.h"

#include "core/outputfile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QBuffer>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace belnorfb {

ReportPainter::ReportPainter(QPagedPaintDevice& device, const report::PageFormat& format) : m_device(device) {
    const double m = format.marginMm;
    m_device.setPageLayout(QPageLayout(QPageSize(QSizeF(format.widthMm, format.heightMm), QPageSize::Millimeter),
                                       QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Millimeter));
}

ReportPainter::~ReportPainter() {
    if (m_painter.isActive())
        m_painter.end();
}

QString FitTextToBox(QPainter& painter, QFont& font, const QString& text, double width) {
    if (painter.fontMetrics().horizontalAdvance(text) <= width)
        return text;
    // A text wider than its box is set smaller, down to three quarters of its size, and then
    // shortened with an ellipsis: it never runs into its neighbour.
    const double smallest = font.pointSizeF() * 0.75;
    double size = font.pointSizeF();
    while (size > smallest && painter.fontMetrics().horizontalAdvance(text) > width) {
        size = std::max(smallest, size - 0.25);
        font.setPointSizeF(size);
        painter.setFont(font);
    }
    return QFontMetricsF(painter.fontMetrics()).elidedText(text, Qt::ElideRight, width);
}

void ReportPainter::TakePage(const report::Page& page) {
    if (m_first) {
        if (!m_painter.begin(&m_device))
            return;
        m_first = false;
        // Painting starts at the top-left corner of the printable area.
        m_dotsPerMm = m_device.logicalDpiX() / 25.4;
    } else {
        if (!m_painter.isActive())
            return;
        m_device.newPage();
    }
    const double k = m_dotsPerMm;
    m_painter.setPen(QPen(Qt::black, 0.2 * k));
    for (const report::Rule& r : page.rules)
        m_painter.drawLine(QPointF(r.x1 * k, r.y * k), QPointF(r.x2 * k, r.y * k));
    QFont font(QStringLiteral("NanumGothic"));
    for (const report::Item& item : page.items) {
        font.setPointSizeF(item.style.pointSize);
        font.setBold(item.style.bold);
        font.setItalic(item.style.italic);
        m_painter.setFont(font);
        const QRectF box(item.x * k, item.y * k, item.width * k, item.height * k);
        const QString text = FitTextToBox(m_painter, font, item.text, box.width());
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        flags |= item.align == report::Align::Right    ? Qt::AlignRight
                 : item.align == report::Align::Center ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
        if (!text.contains(u' ')) {
            m_painter.drawText(box, flags, text);
            continue;
        }
        // The Nanum fonts' blank reaches the PDF's text layer as a control character, so a
        // text with blanks is set word by word at the places the whole text would give them:
        // the page looks the same and its text reads back with blanks.
        const QFontMetricsF metrics = m_painter.fontMetrics();
        const double width = metrics.horizontalAdvance(text);
        double x = item.align == report::Align::Right    ? box.right() - width
                   : item.align == report::Align::Center ? box.center().x() - width / 2
                                                         : box.left();
        m_painter.save();
        m_painter.setClipRect(box);
        const QStringList words = text.split(u' ');
        QString before;
        for (const QString& word : words) {
            if (!word.isEmpty())
                m_painter.drawText(
                    QRectF(x + metrics.horizontalAdvance(before), box.top(), width + box.width(), box.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, word);
            before += word + u' ';
        }
        m_painter.restore();
    }
}

bool WriteReportPdf(const QString& path, const std::function<void(report::PageSink&)>& generate, QString* error) {
    // A device, a pipe or a link named as the PDF is left alone.
    if (const QString problem = OutputTargetProblem(path); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // Drawn whole in memory first, then written as one checked step: a full disk leaves the
    // report that stood there, never the first part of a new one.
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&drawn);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("belnorfb"));
        ReportPainter painter(pdf);
        generate(painter);
        if (!painter.IsActive()) {
            if (error)
                *error = QStringLiteral("the PDF could not be drawn");
            return false;
        }
    }
    if (!WriteWholeFile(path, drawn.data(), error))
        return false;
    return true;
}

} // namespace belnorfb
