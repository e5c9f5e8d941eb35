#pragma once
// The failures of one batch by result code, a horizontal bar per code, largest first: the
// code and its text, the count and the amount beside a bar as long as its share.

#include "host/logic/batches.h"

#include <QWidget>

namespace belnorfb {

class FailureBars : public QWidget {
    Q_OBJECT
public:
    explicit FailureBars(QWidget* parent = nullptr);
    void SetGroups(QList<FailureGroup> groups);
    const QList<FailureGroup>& groups() const { return m_groups; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int RowHeight() const;
    QList<FailureGroup> m_groups;
};

} // namespace belnorfb
