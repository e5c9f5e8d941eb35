#include "common/windows/mainform.h"

#include "core/ui.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace belnorfb {

MainForm::MainForm(Ui& ui, QString exitQuestion, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_ui(ui), m_exitQuestion(std::move(exitQuestion)) {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSize(10);
    setFont(f);
}

void MainForm::Handle(const std::function<void()>& handler) {
    Guard(m_ui, handler);
}

void MainForm::ConfirmExit() {
    if (m_ui.Question(m_exitQuestion))
        accept();
}

QToolButton* MainForm::ToolButton(const ToolDef& def, QWidget* parent) {
    auto* b = Named(new QToolButton(parent), QString::fromUtf16(def.name));
    b->setText(QString::fromUtf16(def.caption));
    if (def.hint)
        b->setToolTip(QString::fromUtf16(def.hint));
    b->setIcon(style()->standardIcon(def.icon));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(80);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void MainForm::keyPressEvent(QKeyEvent* event) {
    // Esc asks before closing, as the exit button does; the dialog's own Esc would not.
    if (event->key() == Qt::Key_Escape) {
        Handle([this] { ConfirmExit(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MainForm::FirstSightOfKey(QObject* watched, const QKeyEvent* key) {
    auto* at = qobject_cast<QWidget*>(watched);
    // The same event climbs to the parents. A later key may reuse its address, but it is met first
    // where it was pressed: on the control of the last one, never above it.
    if (key == m_keySeen && key->timestamp() == m_keySeenTime && at && m_keySeenAt && at != m_keySeenAt &&
        at->isAncestorOf(m_keySeenAt))
        return false;
    m_keySeen = key;
    m_keySeenTime = key->timestamp();
    m_keySeenAt = at;
    return true;
}

QLabel* CaptionPanel(const QString& text, QWidget* parent, int minimumWidth) {
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(minimumWidth);
    return label;
}

void FillCombo(QComboBox* combo, const QStringList& items, int index) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(index);
}

} // namespace belnorfb
