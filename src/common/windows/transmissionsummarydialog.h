#pragma once
// TransmissionSummaryDialog: the per-company summary after a transmission run. 확인 or Esc closes it.

#include <QDialog>
#include <QList>
#include <QStringList>

class QTableWidget;

namespace belnorfb {

class TransmissionSummaryDialog : public QDialog {
    Q_OBJECT
public:
    // One row per company: name, count, amount (already in display form).
    TransmissionSummaryDialog(const QString& caption, const QList<QStringList>& rows, QWidget* parent = nullptr);
    QTableWidget* grid() const { return m_grid; }

private:
    QTableWidget* m_grid;
};

} // namespace belnorfb
