#pragma once
// The base of the three main windows: opened maximised and modally by an entry function,
// with the show sequence run by the entry frame (so that a failure there ends the call
// with its message instead of crossing the event loop).

#include <QDialog>

namespace belnorfb {

class Ui;

class MainForm : public QDialog {
    Q_OBJECT
public:
    explicit MainForm(Ui& ui, QWidget* parent = nullptr);

    // Everything the window does each time it is shown: caption, settings, lists. May throw.
    virtual void ShowSequence() = 0;

    Ui& ui() const { return m_ui; }

protected:
    // Runs an event handler inside the guard: a failure is shown, the window stays open.
    void Handle(const std::function<void()>& handler);

private:
    Ui& m_ui;
};

} // namespace belnorfb
