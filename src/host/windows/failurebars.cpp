/*
 * Paints one batch's failure groups as stacked rows: the code and its text on top, the count and
 * amount at the right of the same line or of a second line, and below them a red bar scaled
 * against the largest count. TextLines decides between one and two text lines at a given width.
 * RowHeight turns that into a row height, and heightForWidth, ToolTipAt and paintEvent all step
 * through the groups the same way: from kMargin, each row's height plus kGap. That shared step is
 * what keeps a tooltip on the row that was painted under the pointer. SetGroups replaces the data
 * and asks the layout for a new height.
 */
#include "host/windows/failurebars.h"

#include "core/decode.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace belnorfb {

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 10; // between two codes

// Count and amount with their units, e.g. count 3 and amount 150000 read as 3건 then 150,000원, as
// FormatAmount writes them.
QString Figures(const FailureGroup& g) {
    return FormatAmount(g.count) + QStringLiteral("건  ") + FormatAmount(g.amount) + QStringLiteral("원");
}

} // namespace

FailureBars::FailureBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("failureBars"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FailureBars::SetGroups(QList<FailureGroup> groups, QString emptyText) {
    m_groups = std::move(groups);
    m_emptyText = std::move(emptyText);
    // The height depends on the groups, so the layout, and a scroll area holding the panel, must
    // be told before repainting.
    updateGeometry();
    update();
}

QString FailureBars::Label(const FailureGroup& group) {
    return group.code + u' ' + group.text;
}

int FailureBars::TextLines(const FailureGroup& g, int width) const {
    const QFontMetrics fm = fontMetrics();
    // One line when the label, a margin and the figures fit between the two side margins. E.g.
    // width 400 leaves 384; a label of 200 plus 8 plus figures of 150 is 358, so one line.
    return fm.horizontalAdvance(Label(g)) + kMargin + fm.horizontalAdvance(Figures(g)) <= width - 2 * kMargin ? 1 : 2;
}

// With a font height of 14 a line is 16, so a one-line row is 32 high and a two-line row is 48.
int FailureBars::RowHeight(const FailureGroup& g, int width) const {
    // The text over a bar of a line's height.
    return (TextLines(g, width) + 1) * (fontMetrics().height() + 2);
}

// Both margins and a gap after every row, the last included; with no groups, room for one line of
// the empty text.
int FailureBars::heightForWidth(int width) const {
    int height = 2 * kMargin;
    for (const FailureGroup& g : m_groups)
        height += RowHeight(g, width) + kGap;
    return m_groups.isEmpty() ? height + fontMetrics().height() : height;
}

QSize FailureBars::sizeHint() const {
    // Wide enough for every row on two lines, text and figures side by side.
    int width = 360;
    for (const FailureGroup& g : m_groups)
        width = std::max(width, fontMetrics().horizontalAdvance(Label(g) + Figures(g)) + 3 * kMargin);
    return {width, heightForWidth(width)};
}

QSize FailureBars::minimumSizeHint() const {
    // At least two lines of text high between the margins, whatever the groups.
    return {240, 2 * kMargin + 2 * fontMetrics().height()};
}

// Gaps between rows match no row and give an empty tip, so the tooltip is hidden there.
QString FailureBars::ToolTipAt(const QPoint& pos) const {
    int y = kMargin;
    for (const FailureGroup& g : m_groups) {
        const int height = RowHeight(g, width());
        if (pos.y() >= y && pos.y() < y + height)
            return Label(g) + u'\n' + Figures(g);
        y += height + kGap;
    }
    return {};
}

QString FailureBars::ShownLabel(int row) const {
    const QFontMetrics fm = fontMetrics();
    const FailureGroup& g = m_groups.value(row);
    const int room = width() - 2 * kMargin;
    // On one line the label shares the room with the figures and a margin; on two lines it has the
    // whole width.
    return fm.elidedText(Label(g), Qt::ElideRight,
                         TextLines(g, width()) == 1 ? room - kMargin - fm.horizontalAdvance(Figures(g)) : room);
}

bool FailureBars::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Every tooltip event is handled here, so the base widget never shows a tooltip of its
        // own.
        return true;
    }
    return QWidget::event(event);
}

void FailureBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm = fontMetrics();
    const int width = this->width() - 2 * kMargin;
    if (m_groups.isEmpty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignTop | Qt::AlignLeft, m_emptyText);
        return;
    }
    // Starting at 1 keeps the division below defined when every count is zero.
    int largest = 1;
    for (const FailureGroup& g : m_groups)
        largest = std::max(largest, g.count);
    const int line = fm.height() + 2;
    int y = kMargin;
    for (int i = 0; i < m_groups.size(); ++i) {
        const FailureGroup& g = m_groups[i];
        const int lines = TextLines(g, this->width());
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(kMargin, y, width, line), Qt::AlignLeft | Qt::AlignVCenter, ShownLabel(i));
        // The figures are on the label's line when there is one text line, and on the line below
        // when there are two.
        p.drawText(QRect(kMargin, y + (lines - 1) * line, width, line), Qt::AlignRight | Qt::AlignVCenter, Figures(g));
        // Proportional to the count, with at least 3 pixels so a small count still shows. E.g. a
        // room of 384 with count 5 against a largest of 20 gives 96.
        const int barWidth = std::max(3, int(double(width) * g.count / largest));
        p.fillRect(QRect(kMargin, y + lines * line + 1, barWidth, fm.height()), QColor(0xc6, 0x3c, 0x3c));
        y += RowHeight(g, this->width()) + kGap;
    }
}

} // namespace belnorfb
