#include "common/windows/pluginentry.h"

#include "common/logic/storemessage.h"
#include "common/windows/mainform.h"
#include "common/windows/qtui.h"
#include "core/logfile.h"
#include "core/paths.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace belnorfb {

bool RunEntry(Ui& ui, const MainFormFactory& create) {
    const bool result = true;
    try {
        std::unique_ptr<MainForm> form = create(ui);
        // Modal from its first show: the show sequence runs on the visible window before
        // the modal loop starts, and the host's windows must not take input meanwhile.
        form->setWindowModality(Qt::ApplicationModal);
        form->showMaximized();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        form->ShowSequence();
        form->exec();
    } catch (const std::exception& e) {
        ui.Error(QStringLiteral("Error in FormDLL: ") + ShownFailure(e));
    } catch (...) {
        // Nothing may unwind into the host through the exported function.
        ui.Error(QStringLiteral("Error in FormDLL: unknown failure"));
    }
    return result;
}

void InstallKoreanTranslation(QCoreApplication* app) {
    if (!app || app->property("belnorfb.ko").toBool())
        return;
    // Calendars, standard buttons and dialogs speak Korean whatever the machine's locale;
    // the date and amount forms stay the ones the windows set.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    auto* translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    app->setProperty("belnorfb.ko", true);
}

bool RunPluginEntry(const MainFormFactory& create) {
    try {
        std::unique_ptr<QApplication> own;
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "belnorfb";
            static char* argv[] = {name, nullptr};
            own = std::make_unique<QApplication>(argc, argv);
        }
        InstallKoreanTranslation(QCoreApplication::instance());
        logfile::Open(HomeFolder());
        QtUi ui;
        return RunEntry(ui, create);
    } catch (...) {
        return true;
    }
}

} // namespace belnorfb
