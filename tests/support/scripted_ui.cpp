/*
 * Records each message the code under test shows, in order and with its kind, and serves
 * questions, open-file dialogs and modal windows from three first-in-first-out scripts the test
 * fills beforehand. A call that finds its script empty adds a non-fatal test failure and returns
 * false, empty text or 0 so the run can go on. The destructor fails the test for every scripted
 * entry left unused.
 */
#include "support/scripted_ui.h"

#include <QObject>
#include <gtest/gtest.h>
#include <ostream>

namespace belnorfb::testing {

QStringList ScriptedUi::Texts() const {
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

void ScriptedUi::Warning(const QString& text) {
    m_shown.append({MessageKind::Warning, text});
}
void ScriptedUi::Information(const QString& text) {
    m_shown.append({MessageKind::Information, text});
}
void ScriptedUi::Plain(const QString& text) {
    m_shown.append({MessageKind::Plain, text});
}
void ScriptedUi::Error(const QString& text) {
    m_shown.append({MessageKind::Error, text});
}

// The question is recorded before the script is checked, so an unexpected one still shows in
// Messages(). The icon argument is dropped and every question is stored as MessageKind::Question.
bool ScriptedUi::Question(const QString& text, MessageKind) {
    m_shown.append({MessageKind::Question, text});
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

QString ScriptedUi::OpenFile(const QString& caption, const QString&, const QString&) {
    if (m_files.empty()) {
        ADD_FAILURE() << "unexpected open-file dialog: " << caption.toStdString();
        return {};
    }
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

int ScriptedUi::RunModal(QObject* window) {
    if (m_modals.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << (window ? window->objectName().toStdString() : "");
        return 0;
    }
    // The entry is popped before the handler runs, so a handler that opens a nested modal window
    // takes the next entry, not its own.
    auto handler = std::move(m_modals.front());
    m_modals.pop_front();
    return handler(window);
}

void ScriptedUi::ProgressOpen(const QString& caption, qint64, bool) {
    if (onProgressOpen)
        onProgressOpen(caption);
}

ScriptedUi::~ScriptedUi() {
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answer(s) never asked for";
    EXPECT_TRUE(m_files.empty()) << m_files.size() << " scripted file choice(s) never used";
    EXPECT_TRUE(m_modals.empty()) << m_modals.size() << " scripted modal window(s) never opened";
}

void PrintTo(const Shown& s, std::ostream* os) {
    *os << MessageKindName(s.kind) << ": " << s.text.toStdString();
}

} // namespace belnorfb::testing
