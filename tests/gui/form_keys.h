#pragma once
// Driving a main window in the window tests: its controls by name, and typed text.

#include "common/windows/mainform.h"

#include "support/scripted_ui.h"

#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace belnorfb::testing {

// The control of that name, of that kind; a test failure when there is none.
template <typename T> T* ControlOf(MainForm& form, const char* name) {
    auto* w = qobject_cast<T*>(form.Control(QString::fromLatin1(name)));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Key presses carrying text, Hangul included (QTest's key clicks take ASCII only).
inline void Keys(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Shows the window active, as a clerk meets it, and runs its show sequence, which must say
// nothing.
inline void ShowActive(MainForm& form, ScriptedUi& ui) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ShowSequence();
    ASSERT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
}

} // namespace belnorfb::testing
