// belnorfb: the launcher and the command-line commands.
#include "common/windows/pluginentry.h"
#include "core/logfile.h"
#include "core/paths.h"
#include "host/cli/commands.h"
#include "host/logic/pluginloader.h"
#include "host/windows/launcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A closed standard output (a pipe into `head`) must not end a run that has committed its
    // work: the outcome is the exit code, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const belnorfb::CommandLine line = belnorfb::ParseCommandLine(arguments);

    if (belnorfb::NeedsGui(line)) {
        // Fonts without a display: a headless command paints PDFs only.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return belnorfb::RunCommand(line, stdout, stderr);
    }
    if (!belnorfb::NeedsWindows(line)) {
        QCoreApplication app(argc, argv);
        return belnorfb::RunCommand(line, stdout, stderr);
    }

    QApplication app(argc, argv);
    // The menu entry's name and icon, as the package installs them.
    QGuiApplication::setDesktopFileName(QStringLiteral("belnorfb"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("belnorfb")));
    belnorfb::InstallKoreanTranslation(&app);
    if (!line.home.isEmpty())
        belnorfb::SetHomeFolder(line.home);
    belnorfb::logfile::Open(belnorfb::HomeFolder());
    const QString what = line.command.isEmpty() ? QStringLiteral("launcher") : line.command;
    qCInfo(belnorfb::lcRun).noquote() << QStringLiteral("start: belnorfb") << what;
    int code = 1;
    if (line.command.isEmpty()) {
        belnorfb::Launcher launcher;
        launcher.show();
        code = app.exec();
    } else {
        try {
            code = belnorfb::CallPlugin(line.command) ? 0 : 1;
        } catch (const std::exception& e) {
            qCCritical(belnorfb::lcShown).noquote() << QString::fromUtf8(e.what());
            std::fprintf(stderr, "error: %s\n", e.what());
        }
    }
    qCInfo(belnorfb::lcRun).noquote() << QStringLiteral("end: belnorfb") << what << QStringLiteral("exit") << code;
    return code;
}
