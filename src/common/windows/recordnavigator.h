#pragma once
// A record navigator beside a grid: first, prior, next and last, as four small buttons with
// the same pictures in every window.

#include <QWidget>

namespace belnorfb {

enum class NavigatorStep { First, Prior, Next, Last };

// The row a step leads to from `current` in a list of `count` rows (-1 when it is empty).
int NavigatorTarget(NavigatorStep step, int current, int count);

class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    // The buttons are named First, Prior, Next and Last; none takes the focus.
    explicit RecordNavigator(QWidget* parent = nullptr);

Q_SIGNALS:
    void Stepped(belnorfb::NavigatorStep step);
};

} // namespace belnorfb
