// The Delete key on a grid of a real window under a window manager: the message boxes take the
// activation away from the window and give it back late, as on a clerk's desk, which the
// offscreen tests never do.
#include "common/windows/qtui.h"
#include "core/clock.h"
#include "core/store.h"
#include "groupmanager/windows/groupmanagerform.h"
#include "host/demo/demo.h"
#include "support/temp_home.h"
#include "workbench/windows/depositform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

using namespace belnorfb;

// The texts in a failure message.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

// The real message boxes, each answered by a click once the window manager has made it the
// active window; every text shown is kept in order.
class ClickingUi final : public Ui {
public:
    ClickingUi() {
        QObject::connect(&m_clicker, &QTimer::timeout, [this] { ClickOpenBox(); });
        m_clicker.start(50);
    }
    void Warning(const QString& text) override {
        Shown(text);
        m_real.Warning(text);
    }
    bool Question(const QString& text, MessageKind icon) override {
        Shown(text);
        return m_real.Question(text, icon);
    }
    void Information(const QString& text) override {
        Shown(text);
        m_real.Information(text);
    }
    void Plain(const QString& text) override {
        Shown(text);
        m_real.Plain(text);
    }
    void Error(const QString& text) override {
        Shown(text);
        m_real.Error(text);
    }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    int RunModal(QObject* window) override { return m_real.RunModal(window); }

    bool answer = false; // to every question
    QStringList texts;

private:
    void Shown(const QString& text) {
        texts << text;
        m_boxSeen.invalidate();
    }
    void ClickOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!m_boxSeen.isValid())
            m_boxSeen.start();
        // As a clerk: the box is active and painted before it is answered (a stuck manager
        // does not hold the test).
        if (!box->isActiveWindow() && m_boxSeen.elapsed() < 3000)
            return;
        if (m_boxSeen.elapsed() < 200)
            return;
        QAbstractButton* button = box->button(answer ? QMessageBox::Yes : QMessageBox::No);
        if (!button)
            button = box->button(QMessageBox::Ok);
        if (button)
            button->click();
    }

    QtUi m_real;
    QTimer m_clicker;
    QElapsedTimer m_boxSeen;
};

void Choose(QComboBox* combo, const QString& text) {
    ASSERT_NE(combo, nullptr);
    const int i = combo->findText(text, Qt::MatchContains);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}

// Clicks the row's cell and waits until the window is active again with the grid focused.
void ClickRow(QTableView* grid, int row) {
    grid->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid->window()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    ASSERT_TRUE(QTest::qWaitFor([grid] { return QApplication::focusWidget() == grid; }, 3000));
}

// Presses Delete on the focused grid and lets the window settle, its activation back.
QStringList PressDelete(ClickingUi& ui, QTableView* grid, bool answer) {
    ui.texts.clear();
    ui.answer = answer;
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::qWait(300);
    return ui.texts;
}

struct DemoHome {
    belnorfb::testing::TempHome home;
    Store& store = home.CreateStore();
    DemoHome() { FillDemo(store, home.paths(), CurrentClock().Today()); }
};

TEST(DeleteKeyInARealWindow, TheGroupManagersItemGridAsksOnceAndDeletesOnce) {
    DemoHome demo;
    ClickingUi ui;
    GroupManagerForm form(ui, &demo.store);
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ShowSequence();
    ASSERT_TRUE(ui.texts.isEmpty()) << ui.texts.join(u'\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(
        Choose(form.findChild<QComboBox*>(QStringLiteral("TradeCombobox")), QStringLiteral("아파트뱅킹 관리비")));
    ASSERT_NO_FATAL_FAILURE(
        Choose(form.findChild<QComboBox*>(QStringLiteral("ComboBox1")), QStringLiteral("행복마을아파트관리사무소")));
    ASSERT_NO_FATAL_FAILURE(Choose(form.findChild<QComboBox*>(QStringLiteral("ComboBox3")), QStringLiteral("관리비")));
    auto* items = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(items, nullptr);
    const int before = items->model()->rowCount();
    ASSERT_GT(before, 1);

    ASSERT_NO_FATAL_FAILURE(ClickRow(items, 0));
    EXPECT_EQ(PressDelete(ui, items, false), QStringList{QStringLiteral("선택된 자료를 삭제 하시겠습니까?")});
    EXPECT_EQ(items->model()->rowCount(), before);

    ASSERT_NO_FATAL_FAILURE(ClickRow(items, 0));
    EXPECT_EQ(PressDelete(ui, items, true),
              (QStringList{QStringLiteral("선택된 자료를 삭제 하시겠습니까?"), QStringLiteral("삭제 되었습니다.")}));
    EXPECT_EQ(items->model()->rowCount(), before - 1);
}

// The workbench's grids take the key themselves; the key must not reach them twice either.
TEST(DeleteKeyInARealWindow, TheWorkbenchsRequestGridAsksOnce) {
    DemoHome demo;
    ClickingUi ui;
    DepositForm form(ui, CurrentClock(), &demo.store);
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ShowSequence();
    ui.texts.clear();
    const Result batch = demo.store.Select(QStringLiteral("select max(trade_dt) d from belnorin"));
    form.controller().DateChanged(QDate::fromString(batch.Text(0, u"d"), QStringLiteral("yyyyMMdd")));
    form.controller().ShowAll();
    ui.texts.clear();
    auto* requests = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(requests, nullptr);
    const int before = requests->model()->rowCount();
    ASSERT_GT(before, 0);
    ASSERT_NO_FATAL_FAILURE(ClickRow(requests, 0));
    ui.texts.clear();
    EXPECT_EQ(PressDelete(ui, requests, false), QStringList{QStringLiteral("선택된 자료를 삭제하시겠습니까?")});
    EXPECT_EQ(requests->model()->rowCount(), before);
}

} // namespace
