#pragma once
// The UI seam: every message box, question, file dialog and modal child window goes
// through this interface. The windows use the real one (message boxes with the kind's
// icon), tests a scripted one, the command-line program a console one.

#include <QString>
#include <cstdio>
#include <exception>
#include <functional>

class QObject;

namespace belnorfb {

enum class MessageKind { Warning, Question, Information, Plain, Error };

const char* MessageKindName(MessageKind kind);

class Ui {
public:
    virtual ~Ui() = default;
    // Warning icon, OK: refusals.
    virtual void Warning(const QString& text) = 0;
    // Yes and No: confirmations, with the question icon unless told otherwise. True means Yes.
    virtual bool Question(const QString& text, MessageKind icon = MessageKind::Question) = 0;
    // The same with No as the default button: a question whose Yes may do harm, such as
    // converting a file a second time.
    virtual bool QuestionDefaultNo(const QString& text) { return Question(text); }
    // Information icon, OK: completions.
    virtual void Information(const QString& text) = 0;
    // No icon, OK.
    virtual void Plain(const QString& text) = 0;
    // Error icon, OK: failures that escaped a handler.
    virtual void Error(const QString& text) = 0;
    // A failure that escaped a handler, shown as Error shows its message; the windows put a
    // store failure in their own words first.
    virtual void Failure(const std::exception& e) { Error(QString::fromUtf8(e.what())); }
    // An open-file dialog; the empty text when the clerk cancels.
    virtual QString OpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // Runs a window (a QDialog) modally and returns its result code.
    virtual int RunModal(QObject* window) = 0;

    // The progress window of a long run: opened with its caption and maximum (0 hides the
    // bar; the group manager's copy keeps its design caption and always shows the bar), moved while the run works
    // (values outside 0..max show as the nearest end), closed when the run ends. Use ProgressScope, which closes it in
    // every case.
    virtual void ProgressOpen(const QString& caption, qint64 max, bool groupManagerCopy);
    virtual void ProgressSet(qint64 value);
    virtual void ProgressClose();
};

class ProgressScope {
public:
    ProgressScope(Ui& ui, const QString& caption, qint64 max, bool groupManagerCopy = false) : m_ui(ui) {
        m_ui.ProgressOpen(caption, max, groupManagerCopy);
    }
    ~ProgressScope() { m_ui.ProgressClose(); }
    void Set(qint64 value) { m_ui.ProgressSet(value); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    Ui& m_ui;
};

// Answers every question Yes and writes each text to standard error, one line per
// message with its kind: for the command-line program.
class ConsoleUi final : public Ui {
public:
    explicit ConsoleUi(std::FILE* out = stderr) : m_out(out) {}
    void Warning(const QString& text) override;
    bool Question(const QString& text, MessageKind icon = MessageKind::Question) override;
    void Information(const QString& text) override;
    void Plain(const QString& text) override;
    void Error(const QString& text) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    int RunModal(QObject* window) override;

private:
    void Print(MessageKind kind, const QString& text);
    std::FILE* m_out;
};

// Runs one event handler. A failure that escapes it is shown in the standard error box
// and the window stays open; nothing crosses the event loop. Returns false when the
// handler failed.
bool Guard(Ui& ui, const std::function<void()>& handler);

} // namespace belnorfb
