#pragma once
// The failures of one batch by result code, a horizontal bar per code, largest first: the
// code and its text, the count and the amount beside a bar as long as its share. Where the
// panel is too narrow for the text and the figures on one line, the figures move to a line
// of their own; a text cut even then shows whole as the tooltip of its row.

#include "host/logic/batches.h"

#include <QWidget>

namespace belnorfb {

class FailureBars : public QWidget {
    Q_OBJECT
public:
    explicit FailureBars(QWidget* parent = nullptr);
    // The groups, and what the panel says without any: "no failures" for a batch that has
    // none, nothing where no batch is shown.
    void SetGroups(QList<FailureGroup> groups, QString emptyText = QStringLiteral("오류 없음"));
    const QList<FailureGroup>& groups() const { return m_groups; }
    const QString& emptyText() const { return m_emptyText; }
    // The code and its text, as the row is headed.
    static QString Label(const FailureGroup& group);
    // The row's whole text and figures under the point; empty between the rows.
    QString ToolTipAt(const QPoint& pos) const;
    // The label as painted at the present width.
    QString ShownLabel(int row) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Lines of text above the bar at this width: one, or two when the figures move down.
    int TextLines(const FailureGroup& group, int width) const;
    int RowHeight(const FailureGroup& group, int width) const;
    QList<FailureGroup> m_groups;
    QString m_emptyText;
};

} // namespace belnorfb
