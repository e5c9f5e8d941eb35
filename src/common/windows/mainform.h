#pragma once
// The base of the three main windows: opened maximised and modally by an entry function,
// with the show sequence run by the entry frame (so that a failure there ends the call
// with its message instead of crossing the event loop).

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QStyle>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QToolButton;

namespace belnorfb {

class Ui;

class MainForm : public QDialog {
    Q_OBJECT
public:
    // `exitQuestion`: what Esc and the exit button ask before the window closes.
    MainForm(Ui& ui, QString exitQuestion, QWidget* parent = nullptr);

    // Everything the window does each time it is shown: caption, settings, lists. May throw.
    virtual void ShowSequence() = 0;

    Ui& ui() const { return m_ui; }

    // Controls by their names (BitBtn7, ComboBox1, Edit3, ...).
    QWidget* Control(const QString& name) const { return m_controls.value(name); }

    // Asks the exit question; Yes closes the window, which ends the call.
    void ConfirmExit();

    struct ToolDef {
        const char16_t* name;
        const char16_t* caption;
        const char16_t* hint; // nullptr: none
        QStyle::StandardPixmap icon;
    };

protected:
    // Runs an event handler inside the guard: a failure is shown, the window stays open.
    void Handle(const std::function<void()>& handler);

    template <typename T> T* Named(T* widget, const QString& name) {
        widget->setObjectName(name);
        m_controls.insert(name, widget);
        return widget;
    }

    // A tool bar button: its caption under a picture, a hint on hover, never a tab stop.
    QToolButton* ToolButton(const ToolDef& def, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;

    // Key preview: the window's filter, on every control, meets a key at the control it was
    // pressed on and then at each parent the control passes it on to. True at the first meeting
    // only, so that the window acts once on a key, wherever the focus is when the handler returns
    // (a message box takes the activation and the window manager gives it back later).
    bool FirstSightOfKey(QObject* watched, const QKeyEvent* key);

private:
    Ui& m_ui;
    QString m_exitQuestion;
    QMap<QString, QWidget*> m_controls;
    // The key the filter met last, and where.
    const QKeyEvent* m_keySeen = nullptr;
    quint64 m_keySeenTime = 0;
    QPointer<QWidget> m_keySeenAt;
};

// A raised caption panel in front of a field.
QLabel* CaptionPanel(const QString& text, QWidget* parent, int minimumWidth = 80);

// Refills a drop-down list and selects `index` (-1: none).
void FillCombo(QComboBox* combo, const QStringList& items, int index);

} // namespace belnorfb
