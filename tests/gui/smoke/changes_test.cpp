// The batch's changes (작업내역's second tab) and a row's history as a clerk sees them on a
// 1366x768 screen with a window manager, saved as build/shot-<name>.png to be looked at.
#include "core/clock.h"
#include "core/store.h"
#include "core/ui.h"
#include "host/demo/demo.h"
#include "support/temp_home.h"
#include "workbench/logic/workbench.h"
#include "workbench/windows/depositform.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace belnorfb;

namespace {

// Says Yes to every question, keeps messages to itself and shows child windows for real.
class ModalUi final : public Ui {
public:
    void Warning(const QString&) override {}
    bool Question(const QString&, MessageKind) override { return true; }
    void Information(const QString&) override {}
    void Plain(const QString&) override {}
    void Error(const QString&) override {}
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    int RunModal(QObject* window) override {
        auto* dialog = qobject_cast<QDialog*>(window);
        return dialog ? dialog->exec() : 0;
    }
};

// Once the modal window `show` opens is up: `then` on it, a screenshot, and the window closed.
void ShootModal(const char* name, const std::function<void(QWidget*)>& then, const std::function<void()>& show) {
    bool shot = false;
    QTimer::singleShot(300, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr) << name;
        if (then)
            then(window);
        QTest::qWait(700);
        const QString path =
            QStringLiteral(BELNORFB_SHOT_DIR "/shot-") + QString::fromLatin1(name) + QStringLiteral(".png");
        QScreen* screen = QGuiApplication::primaryScreen();
        shot = screen && screen->grabWindow(0).save(path);
        EXPECT_LE(window->frameGeometry().width(), screen->availableGeometry().width()) << name;
        window->close();
    });
    show();
    EXPECT_TRUE(shot) << name;
}

TEST(ChangeWindows, TheBatchsChangesAndARowsHistoryAtTheClerksScreenSize) {
    belnorfb::testing::TempHome home;
    Store& store = home.CreateStore();
    FillDemo(store, home.paths(), CurrentClock().Today());
    ModalUi ui;
    DepositForm form(ui, CurrentClock(), &store);
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ShowSequence();
    WorkbenchController& c = form.controller();
    // A request typed, then corrected twice: its history has three lines.
    c.Entry = {QStringLiteral("11"),     QStringLiteral("30101234561"), QStringLiteral("홍길동"), QString(), QString(),
               QStringLiteral("150,000")};
    ASSERT_TRUE(c.SaveEntry(QString()));
    for (const QString& amount : {QStringLiteral("155,000"), QStringLiteral("160,500")}) {
        c.ShowCompanyRows(c.SelectedCompanyCode());
        const int row = c.Requests.Count() - 1;
        c.RowClicked(row);
        c.Entry.amount = amount;
        c.Entry.name = amount == u"160,500" ? QStringLiteral("홍길순") : c.Entry.name;
        ASSERT_TRUE(c.SaveEntry(QString()));
    }
    ShootModal(
        "changes",
        [](QWidget* window) {
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(1);
        },
        [&] { form.workbench().runs.Open(); });
    c.ShowCompanyRows(c.SelectedCompanyCode());
    ShootModal("row-history", {}, [&] { form.workbench().runs.OpenRowHistory(c.Requests.Count() - 1); });
    form.close();
}

} // namespace
