#include "host/windows/failurebars.h"

#include "core/decode.h"

#include <QPainter>
#include <algorithm>

namespace belnorfb {

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 10; // between two codes

} // namespace

FailureBars::FailureBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("failureBars"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FailureBars::SetGroups(QList<FailureGroup> groups) {
    m_groups = std::move(groups);
    updateGeometry();
    update();
}

int FailureBars::RowHeight() const {
    // A line of text over a bar of the same height.
    return 2 * fontMetrics().height() + 4;
}

QSize FailureBars::sizeHint() const {
    return {360, 2 * kMargin + int(std::max<qsizetype>(m_groups.size(), 1)) * (RowHeight() + kGap)};
}

QSize FailureBars::minimumSizeHint() const {
    return {240, 2 * kMargin + RowHeight()};
}

void FailureBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm = fontMetrics();
    const int width = this->width() - 2 * kMargin;
    if (m_groups.isEmpty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignTop | Qt::AlignLeft,
                   QStringLiteral("오류 없음"));
        return;
    }
    int largest = 1;
    for (const FailureGroup& g : m_groups)
        largest = std::max(largest, g.count);
    int y = kMargin;
    for (const FailureGroup& g : m_groups) {
        const QString figures =
            FormatAmount(g.count) + QStringLiteral("건  ") + FormatAmount(g.amount) + QStringLiteral("원");
        const int figuresWidth = fm.horizontalAdvance(figures);
        const QRect line(kMargin, y, width, fm.height());
        p.setPen(palette().color(QPalette::Text));
        // The code's text gives way to the figures when the panel is narrow.
        const QString label =
            fm.elidedText(g.code + u' ' + g.text, Qt::ElideRight, std::max(0, width - figuresWidth - kMargin));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, label);
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, figures);
        const int barWidth = std::max(3, int(double(width) * g.count / largest));
        const QRect bar(kMargin, y + fm.height() + 2, barWidth, fm.height());
        p.fillRect(bar, QColor(0xc6, 0x3c, 0x3c));
        y += RowHeight() + kGap;
    }
}

} // namespace belnorfb
