/*
 * Pairs a pure step calculation with a row of four tool buttons. NavigatorTarget turns a step into
 * a row index without any widget. The buttons only emit which step was clicked.
 */
#include "common/windows/recordnavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace belnorfb {

int NavigatorTarget(NavigatorStep step, int current, int count) {
    // An empty list has no row, so every step gives -1.
    if (count <= 0)
        return -1;
    switch (step) {
    case NavigatorStep::First:
        return 0;
    case NavigatorStep::Prior:
        // Clamped at both ends: current 0 stays 0, and a current past the end, such as 9 among 5
        // rows, gives 4.
        return std::clamp(current - 1, 0, count - 1);
    case NavigatorStep::Next:
        // A current of -1 (no row) gives 0 here.
        return std::clamp(current + 1, 0, count - 1);
    case NavigatorStep::Last:
        // Last falls through to the shared return of count - 1.
        break;
    }
    return count - 1;
}

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        const char16_t* name;
        const char16_t* hint;
        QStyle::StandardPixmap icon;
        NavigatorStep step;
    } buttons[] = {
        {u"First", u"처음", QStyle::SP_MediaSkipBackward, NavigatorStep::First},
        {u"Prior", u"이전", QStyle::SP_MediaSeekBackward, NavigatorStep::Prior},
        {u"Next", u"다음", QStyle::SP_MediaSeekForward, NavigatorStep::Next},
        {u"Last", u"마지막", QStyle::SP_MediaSkipForward, NavigatorStep::Last},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromUtf16(b.name));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf16(b.hint));
        // NoFocus leaves the keyboard focus where it was when a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        // The step is captured by value, so each button emits its own step.
        connect(button, &QToolButton::clicked, this, [this, step = b.step] { Q_EMIT Stepped(step); });
    }
}

} // namespace belnorfb
