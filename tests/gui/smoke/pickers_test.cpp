// The open-file dialog and the transfer date's calendar as a clerk sees them on a 1366x768
// screen with a window manager, saved as build/shot-<name>.png to be looked at.
#include "common/logic/importrun.h"
#include "common/windows/openfiledialog.h"
#include "core/clock.h"
#include "core/store.h"
#include "core/ui.h"
#include "host/demo/demo.h"
#include "support/temp_home.h"
#include "workbench/windows/depositform.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace belnorfb;

namespace {

void Shoot(const char* name) {
    QTest::qWait(700);
    const QString shot =
        QStringLiteral(BELNORFB_SHOT_DIR "/shot-") + QString::fromLatin1(name) + QStringLiteral(".png");
    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(screen && screen->grabWindow(0).save(shot)) << name;
}

TEST(Pickers, TheOpenFileDialogAndTheCalendarAtTheClerksScreenSize) {
    belnorfb::testing::TempHome home;
    Store& store = home.CreateStore();
    FillDemo(store, home.paths(), CurrentClock().Today());
    ConsoleUi ui(stderr);
    DepositForm form(ui, CurrentClock(), &store);
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ShowSequence();
    {
        // An import's error file beside the client files: not offered.
        QFile error(home.paths().DataFolder() + QStringLiteral("/대성정밀-이체오류자료-20261215.txt"));
        ASSERT_TRUE(error.open(QIODevice::WriteOnly));
        error.write("x");
        error.close();
        const auto dialog =
            ClientFileDialog(&form, QStringLiteral("파일열기"), home.paths().DataFolder(), msg::kClientFileFilter);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        Shoot("open-file");
        const QRect frame = dialog->frameGeometry();
        EXPECT_LE(frame.width(), form.screen()->availableGeometry().width());
        dialog->close();
    }
    // The calendar of the transfer date on the month of the demo's Christmas holiday.
    auto* picker = form.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
    ASSERT_NE(picker, nullptr);
    picker->calendarWidget()->setCurrentPage(2026, 12);
    const QRect arrow = picker->rect().adjusted(picker->width() - 16, 0, 0, 0);
    QTest::mouseClick(picker, Qt::LeftButton, {}, arrow.center());
    ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->calendarWidget()->isVisible(); }, 3000));
    picker->calendarWidget()->setCurrentPage(2026, 12);
    Shoot("calendar");
    picker->calendarWidget()->window()->close();
    form.close();
}

} // namespace
