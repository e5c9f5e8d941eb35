#pragma once
// ProgressDialog: the progress window of a long run (import, transmission file). Shown
// without a modal loop while the caller keeps working on the same thread.

#include <QDialog>

class QProgressBar;

namespace belnorfb {

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    static QString DesignCaption() { return QStringLiteral("Text -> DB변환작업 진행상황"); }

    // `max` 0 hides the bar. The group manager's copy keeps the design caption and always
    // shows the bar.
    ProgressDialog(const QString& caption, qint64 max, bool groupManagerCopy, QWidget* parent = nullptr);

    // Values below 0 show as 0, above the maximum as the maximum.
    void SetProgress(qint64 value);
    qint64 Progress() const { return m_value; }
    qint64 Maximum() const { return m_max; }
    bool BarVisible() const;
    QProgressBar* bar() const { return m_gauge; }

private:
    QProgressBar* m_gauge;
    qint64 m_max;
    qint64 m_value = 0;
};

} // namespace belnorfb
