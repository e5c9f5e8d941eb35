// Test main for the window tests: an application object on the offscreen platform, with
// the Korean translation the plug-ins use.
#include "common/windows/pluginentry.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    belnorfb::InstallKoreanTranslation(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
