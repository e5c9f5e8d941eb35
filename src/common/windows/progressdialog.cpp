/*
 * Builds a fixed-size progress window with only a title bar and maps a 64-bit progress value onto
 * QProgressBar's int range, scaling only when the maximum exceeds kBarRange.
 */
#include "common/windows/progressdialog.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace belnorfb {

namespace {
// QProgressBar counts in int; large byte counts are scaled down to fit.
constexpr qint64 kBarRange = 1'000'000'000;
} // namespace

ProgressDialog::ProgressDialog(const QString& caption, qint64 max, bool groupManagerCopy, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_max(std::max<qint64>(max, 0)) {
    setObjectName(QStringLiteral("ShowingFrm"));
    setWindowTitle(caption.isEmpty() || groupManagerCopy ? DesignCaption() : caption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setFixedHeight(17);
    m_gauge->setTextVisible(false);
    // The range is capped at kBarRange; a larger max is scaled in SetProgress.
    m_gauge->setRange(0, int(std::min(m_max, kBarRange)));
    m_gauge->setValue(0);
    layout->addWidget(m_gauge);
    setFixedSize(388, 18);
    m_gauge->setVisible(m_max > 0 || groupManagerCopy);
}

bool ProgressDialog::BarVisible() const {
    return !m_gauge->isHidden();
}

void ProgressDialog::SetProgress(qint64 value) {
    m_value = std::clamp<qint64>(value, 0, m_max);
    // For max 4,000,000,000 and value 1,000,000,000 the bar shows 0.25 × kBarRange = 250,000,000.
    const qint64 shown = m_max > kBarRange ? qint64(double(m_value) / double(m_max) * kBarRange) : m_value;
    m_gauge->setValue(int(shown));
}

} // namespace belnorfb
