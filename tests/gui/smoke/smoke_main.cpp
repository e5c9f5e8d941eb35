// Smoke test: the launcher opens each plug-in in a real window (under a virtual X
// server), a screenshot of each is saved in the build folder, and the window is closed.
#include "common/entry.h"
#include "core/clock.h"
#include "core/store.h"
#include "host/demo/demo.h"
#include "host/launcher.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace belnorfb;

namespace {

struct Opened {
    QString caption;
    QString shot;
    QStringList unexpectedBoxes;
};

// Waits inside the plug-in's modal loop for its window, photographs the screen, closes it.
void WatchFor(const QString& windowClass, const QString& shotPath, Opened* opened) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* visibleSince = new qint64(-1);
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                opened->unexpectedBoxes << box->text();
                box->close();
                return;
            }
        }
        QWidget* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == windowClass && w->isVisible())
                form = w;
        if (form && *visibleSince < 0)
            *visibleSince = clock->elapsed();
        // Give the window a moment to paint before the picture is taken.
        if (form && clock->elapsed() - *visibleSince > 700) {
            opened->caption = form->windowTitle();
            QScreen* screen = QGuiApplication::primaryScreen();
            if (screen && screen->grabWindow(0).save(shotPath))
                opened->shot = shotPath;
            form->close();
        }
        if ((!form && *visibleSince >= 0) || clock->elapsed() > 60000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            delete visibleSince;
        }
    });
    timer->start(100);
}

// A demo branch in a home of its own, and the launcher shown over it.
struct LauncherOnDemo {
    belnorfb::testing::TempHome home;
    std::unique_ptr<Launcher> launcher;
    LauncherOnDemo() {
        Store& store = home.CreateStore();
        FillDemo(store, home.paths(), CurrentClock().Today());
        launcher = std::make_unique<Launcher>();
        launcher->show();
    }
};

// Clicks the launcher's button and waits until the window of that class has been seen,
// photographed into build/smoke-<button>.png, and closed.
Opened OpenFromLauncher(Launcher& launcher, const char* buttonName, const char* windowClass) {
    Opened opened;
    auto* button = launcher.findChild<QPushButton*>(QString::fromLatin1(buttonName));
    EXPECT_NE(button, nullptr);
    if (!button)
        return opened;
    const QString shot =
        QStringLiteral(BELNORFB_SHOT_DIR "/smoke-") + QString::fromLatin1(buttonName) + QStringLiteral(".png");
    QFile::remove(shot);
    WatchFor(QString::fromLatin1(windowClass), shot, &opened);
    QTest::mouseClick(button, Qt::LeftButton); // returns when the window has closed
    EXPECT_EQ(opened.shot, shot) << "no screenshot";
    EXPECT_TRUE(opened.unexpectedBoxes.isEmpty()) << opened.unexpectedBoxes.join(u'\n').toStdString();
    return opened;
}

TEST(Smoke, LauncherOpensEachPluginInARealWindow) {
    LauncherOnDemo demo;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(demo.launcher.get()));
    struct Plugin {
        const char* name;
        const char* windowClass;
        QString caption;
    };
    const Plugin plugins[] = {
        {"ferrin", "Tsendfrm", QStringLiteral("입금 화면(v1.01)")},
        {"ostrel", "TOutfrm", QStringLiteral("출금 화면(v1.01)")},
        {"gruvel", "Toutgrpfrm", QStringLiteral("출금 그룹관리(v1.01)")},
    };
    for (const Plugin& p : plugins) {
        SCOPED_TRACE(p.name);
        const Opened opened = OpenFromLauncher(*demo.launcher, p.name, p.windowClass);
        EXPECT_EQ(opened.caption, p.caption);
        EXPECT_TRUE(QFileInfo(opened.shot).size() > 0);
    }
}

TEST(Smoke, LauncherOpensTheHostWindows) {
    LauncherOnDemo demo;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(demo.launcher.get()));
    struct Window {
        const char* button;
        const char* windowClass;
        QString caption;
    };
    const Window windows[] = {
        {"branch", "TBranchFrm", QStringLiteral("지점등록")},
        {"codes", "TCodeFrm", QStringLiteral("코드관리")},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.button);
        EXPECT_EQ(OpenFromLauncher(*demo.launcher, w.button, w.windowClass).caption, w.caption);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallKoreanTranslation(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
