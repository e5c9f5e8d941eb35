#include "common/windows/qtui.h"

#include "common/logic/storemessage.h"
#include "common/windows/openfiledialog.h"
#include "common/windows/progressdialog.h"
#include "core/logfile.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace belnorfb {

namespace {

int Box(QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, DialogParent());
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText); // stored names are shown as they are, never as markup
    // No style sheet and no fixed size here: the box measures its text against the screen,
    // wraps a long one (a long path anywhere) and grows to show every line.
    return box.exec();
}

} // namespace

QWidget* DialogParent() {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QtUi::QtUi() = default;
QtUi::~QtUi() {
    ProgressClose();
}

void QtUi::Warning(const QString& text) {
    qCWarning(lcShown).noquote() << text;
    Box(QMessageBox::Warning, QStringLiteral("경고"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtUi::Question(const QString& text, MessageKind icon) {
    return Box(icon == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Question, QStringLiteral("확인"),
               text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtUi::QuestionDefaultNo(const QString& text) {
    return Box(QMessageBox::Question, QStringLiteral("확인"), text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

void QtUi::Information(const QString& text) {
    Box(QMessageBox::Information, QStringLiteral("정보"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtUi::Plain(const QString& text) {
    Box(QMessageBox::NoIcon, QStringLiteral("알림"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtUi::Error(const QString& text) {
    qCCritical(lcShown).noquote() << text;
    Box(QMessageBox::Critical, QStringLiteral("오류"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtUi::Failure(const std::exception& e) {
    Error(ShownFailure(e));
}

QString QtUi::OpenFile(const QString& caption, const QString& folder, const QString& filter) {
    return OpenClientFile(DialogParent(), caption, folder, filter);
}

int QtUi::RunModal(QObject* window) {
    auto* dialog = qobject_cast<QDialog*>(window);
    return dialog ? dialog->exec() : 0;
}

void QtUi::ProgressOpen(const QString& caption, qint64 max, bool groupManagerCopy) {
    ProgressClose();
    m_progress = new ProgressDialog(caption, max, groupManagerCopy, DialogParent());
    m_progress->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_pumped.start();
}

void QtUi::ProgressSet(qint64 value) {
    if (!m_progress)
        return;
    m_progress->SetProgress(value);
    // A run sets its progress once a row: the bar is painted a few dozen times a second,
    // not a hundred thousand times a run.
    if (m_pumped.isValid() && m_pumped.elapsed() < 30)
        return;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_pumped.start();
}

void QtUi::ProgressClose() {
    if (m_progress) {
        m_progress->close();
        delete m_progress.data();
    }
}

} // namespace belnorfb
