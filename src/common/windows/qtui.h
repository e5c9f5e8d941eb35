#pragma once
// The real UI: message boxes with the icon of their kind and Korean standard buttons,
// file dialogs, modal windows and the progress window.

#include "core/ui.h"

#include <QElapsedTimer>
#include <QPointer>

class QWidget;

namespace belnorfb {

class ProgressDialog;

class QtUi final : public Ui {
public:
    QtUi();
    ~QtUi() override;

    void Warning(const QString& text) override;
    bool Question(const QString& text, MessageKind icon = MessageKind::Question) override;
    bool QuestionDefaultNo(const QString& text) override;
    void Information(const QString& text) override;
    void Plain(const QString& text) override;
    void Error(const QString& text) override;
    void Failure(const std::exception& e) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    int RunModal(QObject* window) override;
    void ProgressOpen(const QString& caption, qint64 max, bool groupManagerCopy) override;
    void ProgressSet(qint64 value) override;
    void ProgressClose() override;

private:
    QPointer<ProgressDialog> m_progress;
    QElapsedTimer m_pumped; // since events were last let through
};

// The window message boxes and dialogs belong to: the active modal window, else the
// active window.
QWidget* DialogParent();

} // namespace belnorfb
