#pragma once
// A UI for tests: records every message in order, answers questions from a script, and
// fails the test on a question it was not told to expect.

#include "core/ui.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <iosfwd>

namespace belnorfb::testing {

struct Shown {
    MessageKind kind;
    QString text;
    bool operator==(const Shown& o) const { return kind == o.kind && text == o.text; }
};

class ScriptedUi final : public Ui {
public:
    // Scripts the next question's answer; questions beyond the script fail the test.
    void Answer(bool yes) { m_answers.push_back(yes); }
    // Scripts the next open-file dialog's result (the empty text cancels).
    void ChooseFile(const QString& path) { m_files.push_back(path); }
    // Scripts what the next modal window does (it is given the window; returns its result).
    void OnModal(std::function<int(QObject*)> handler) { m_modals.push_back(std::move(handler)); }

    // Called as a run opens its progress window, with the window's caption: a test can hold the
    // run there, in the middle of its work.
    std::function<void(const QString& caption)> onProgressOpen;

    const QList<Shown>& Messages() const { return m_shown; }
    QStringList Texts() const;
    void Clear() { m_shown.clear(); }

    void Warning(const QString& text) override;
    bool Question(const QString& text, MessageKind icon = MessageKind::Question) override;
    void Information(const QString& text) override;
    void Plain(const QString& text) override;
    void Error(const QString& text) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    int RunModal(QObject* window) override;
    void ProgressOpen(const QString& caption, qint64 max, bool groupManagerCopy) override;

    ~ScriptedUi() override;

private:
    QList<Shown> m_shown;
    std::deque<bool> m_answers;
    std::deque<QString> m_files;
    std::deque<std::function<int(QObject*)>> m_modals;
};

// Prints a Shown in test failure messages.
void PrintTo(const Shown& s, std::ostream* os);

} // namespace belnorfb::testing
