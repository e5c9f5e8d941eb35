/*
 * Builds the frame and font shared by the main windows, and passes their event handlers to Guard
 * together with the window's Ui.
 */
#include "common/mainform.h"

#include "core/ui.h"

namespace belnorfb {

MainForm::MainForm(Ui& ui, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_ui(ui) {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSize(10);
    setFont(f);
}

void MainForm::Handle(const std::function<void()>& handler) { Guard(m_ui, handler); }

} // namespace belnorfb
