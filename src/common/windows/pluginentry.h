#pragma once
// The frame of the exported entry functions: one call opens the library's main window
// modally and returns when the clerk closes it. The result is always true; a failure while
// the window is created or shown is reported as "Error in FormDLL: " + its message.

#include <functional>
#include <memory>

class QCoreApplication;

namespace belnorfb {

class MainForm;
class Ui;

using MainFormFactory = std::function<std::unique_ptr<MainForm>(Ui&)>;

// Runs one entry call with the given UI. Never throws.
bool RunEntry(Ui& ui, const MainFormFactory& create);

// Runs one entry call as a plug-in does: makes a Qt application object for the call when
// the host has none, installs Qt's Korean translation, uses the real UI. Never throws.
bool RunPluginEntry(const MainFormFactory& create);

// Loads Qt's Korean translation (standard buttons 예 / 아니요 / 확인) and makes Korean the
// locale of every widget, once per application.
void InstallKoreanTranslation(QCoreApplication* app);

} // namespace belnorfb
