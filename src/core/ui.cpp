/*
 * Gives the command-line program its Ui. Each message becomes one line "kind: text" on the chosen
 * stream, warnings and errors also go to the lcShown log category, and questions are answered Yes.
 * The base progress calls do nothing, and Guard turns an exception escaping a handler into a
 * Failure or Error call.
 */
#include "core/ui.h"

#include "core/logfile.h"

#include <QObject>
#include <cstdio>
#include <exception>

namespace belnorfb {

const char* MessageKindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return "warning";
    case MessageKind::Question:
        return "question";
    case MessageKind::Information:
        return "information";
    case MessageKind::Plain:
        return "message";
    case MessageKind::Error:
        return "error";
    }
    // Reached only for a value outside the enumerators.
    return "message";
}

void ConsoleUi::Print(MessageKind kind, const QString& text) {
    std::fprintf(m_out, "%s: %s\n", MessageKindName(kind), text.toUtf8().constData());
    // Flushed at once so each line appears as it is printed.
    std::fflush(m_out);
}

void ConsoleUi::Warning(const QString& text) {
    qCWarning(lcShown).noquote() << text;
    Print(MessageKind::Warning, text);
}
bool ConsoleUi::Question(const QString& text, MessageKind) {
    // Nothing is read: the text is echoed with the answer, and every icon gives Yes,
    // QuestionDefaultNo included.
    Print(MessageKind::Question, text + QStringLiteral(" -> yes"));
    return true;
}
void ConsoleUi::Information(const QString& text) {
    Print(MessageKind::Information, text);
}
void ConsoleUi::Plain(const QString& text) {
    Print(MessageKind::Plain, text);
}
void ConsoleUi::Error(const QString& text) {
    qCCritical(lcShown).noquote() << text;
    Print(MessageKind::Error, text);
}
QString ConsoleUi::OpenFile(const QString&, const QString&, const QString&) {
    // Returns the empty text, which the interface treats as a cancelled dialog.
    return {};
}
int ConsoleUi::RunModal(QObject* window) {
    Print(MessageKind::Plain,
          QStringLiteral("(no window in a command-line run: ") + (window ? window->objectName() : QString()) + u')');
    return 0;
}

void Ui::ProgressOpen(const QString&, qint64, bool) {}
void Ui::ProgressSet(qint64) {}
void Ui::ProgressClose() {}

bool Guard(Ui& ui, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        ui.Failure(e);
    } catch (...) {
        // Anything not derived from std::exception gets this fixed text.
        ui.Error(QStringLiteral("unknown failure"));
    }
    return false;
}

} // namespace belnorfb
