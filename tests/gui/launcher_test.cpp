// The launcher's table of batches and the failure bars, offscreen, on a demo branch; a batch
// opened from the table comes up in its side's workbench on that batch.
#include "core/clock.h"
#include "core/decode.h"
#include "core/store.h"
#include "host/demo/demo.h"
#include "host/windows/failurebars.h"
#include "host/windows/launcher.h"
#include "host/logic/batches.h"
#include "readable_columns.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::ExpectReadable;
using belnorfb::testing::TempHome;

namespace {

class LauncherTable : public ::testing::Test {
protected:
    void SetUp() override {
        FillDemo(home.CreateStore(), home.paths(), CurrentClock().Today());
        launcher = std::make_unique<Launcher>();
        launcher->show();
    }
    QList<BatchRow> Expected() {
        return ReadBatches(home.store(), home.paths(), BatchesFrom(CurrentClock().Today()), kBatchesUntilAny);
    }
    int FirstWithFailures() const {
        const QList<BatchRow>& rows = launcher->batches().rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].failedCount > 0)
                return i;
        return -1;
    }
    QString Caption() const { return launcher->findChild<QLabel*>(QStringLiteral("failureCaption"))->text(); }

    TempHome home;
    std::unique_ptr<Launcher> launcher;
};

TEST_F(LauncherTable, ListsEveryBatchOfTheDemo) {
    const QList<BatchRow> expected = Expected();
    ASSERT_FALSE(expected.isEmpty());
    const BatchesModel& model = launcher->batches();
    ASSERT_EQ(model.rowCount(), expected.size());
    EXPECT_EQ(model.columnCount(), BatchColumnTitles().size());
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            EXPECT_EQ(model.index(r, c).data().toString(), BatchColumnTexts(expected[r]).value(c)) << r << "," << c;
    // Both sides, answered and unanswered batches.
    bool deposit = false, withdrawal = false, answered = false, waiting = false;
    for (const BatchRow& b : expected) {
        (b.withdrawal ? withdrawal : deposit) = true;
        (b.status == QStringLiteral("3") ? answered : waiting) = true;
    }
    EXPECT_TRUE(deposit && withdrawal && answered && waiting);
}

TEST_F(LauncherTable, SelectingAFailedBatchDrawsItsFailuresByCode) {
    const int row = FirstWithFailures();
    ASSERT_GE(row, 0) << "the demo has a batch with failures";
    launcher->SelectBatch(row);
    const BatchRow& b = launcher->batches().rows()[row];
    const FailureBars& bars = launcher->failureBars();
    ASSERT_EQ(bars.groups().size(), b.failures.size());
    for (int i = 0; i < b.failures.size(); ++i) {
        EXPECT_EQ(bars.groups()[i].code, b.failures[i].code);
        EXPECT_EQ(bars.groups()[i].count, b.failures[i].count);
    }
    EXPECT_TRUE(Caption().contains(QStringLiteral("오류 ") + FormatAmount(b.failedCount) + QStringLiteral("건")))
        << Caption().toStdString();

    // The bars are painted: the largest reaches across the panel, the others are shorter.
    const QImage image = const_cast<FailureBars&>(bars).grab().toImage();
    const QColor bar(0xc6, 0x3c, 0x3c);
    const auto barLength = [&](int y) {
        int length = 0;
        for (int x = 0; x < image.width(); ++x)
            length += image.pixelColor(x, y) == bar;
        return length;
    };
    int longest = 0;
    for (int y = 0; y < image.height(); ++y)
        longest = std::max(longest, barLength(y));
    EXPECT_GT(longest, image.width() / 2);

    // A batch without failures clears them.
    const QList<BatchRow>& rows = launcher->batches().rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].failedCount == 0) {
            launcher->SelectBatch(i);
            EXPECT_TRUE(bars.groups().isEmpty());
            EXPECT_TRUE(Caption().contains(QStringLiteral("오류 없음")));
            break;
        }
}

TEST_F(LauncherTable, TakesMostOfTheScreenButNeverMore) {
    const QRect room = launcher->screen()->availableGeometry();
    EXPECT_LE(launcher->frameGeometry().width(), room.width());
    EXPECT_LE(launcher->frameGeometry().height(), room.height());
    EXPECT_GE(launcher->width(), room.width() * 3 / 4);
    EXPECT_GE(launcher->height(), room.height() * 3 / 4);
}

TEST_F(LauncherTable, EveryColumnAndFailureTextReadsWholeAtAClerksScreen) {
    launcher->resize(1350, 700); // 1366x768 less the window's frame
    const int row = FirstWithFailures();
    ASSERT_GE(row, 0);
    launcher->SelectBatch(row);
    ExpectReadable(launcher->findChild<QTableView*>(QStringLiteral("batches")), {4, 5, 7, 8, 9}, "batches");
    const FailureBars& bars = launcher->failureBars();
    for (int i = 0; i < bars.groups().size(); ++i)
        EXPECT_EQ(bars.ShownLabel(i), FailureBars::Label(bars.groups()[i]));
    // The footer speaks the clerk's language.
    EXPECT_TRUE(
        launcher->findChild<QLabel*>(QStringLiteral("status"))->text().startsWith(QStringLiteral("작업 폴더: ")));

    // Narrower, a code's text may be cut: the row's tooltip holds it whole.
    launcher->resize(900, 700);
    QSet<QString> tips;
    for (int y = 0; y < bars.height(); ++y)
        tips << bars.ToolTipAt({10, y});
    for (const FailureGroup& g : bars.groups()) {
        const QString label = FailureBars::Label(g);
        EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const QString& tip) { return tip.startsWith(label); }))
            << label.toStdString();
    }
}

TEST_F(LauncherTable, RefreshKeepsTheSelectedBatchAndShowsWhatChanged) {
    const int row = FirstWithFailures();
    ASSERT_GE(row, 0);
    launcher->SelectBatch(row);
    const BatchRow b = launcher->batches().rows()[row];
    // Another clerk answers one more request of the batch as failed.
    home.store().Exec(
        QStringLiteral("update %1 set result_code = ? where trade_dt = ? and trade_code = ? and gikwan_code = ? and "
                       "result_code = ?")
            .arg(b.withdrawal ? QStringLiteral("belnorout") : QStringLiteral("belnorin")),
        {QStringLiteral("77"), b.transferDate, b.tradeCode, b.gikwanCode, QStringLiteral("00")});
    // F5 in the launcher's window.
    launcher->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(launcher.get()));
    QTest::keyClick(launcher->findChild<QTableView*>(QStringLiteral("batches")), Qt::Key_F5);
    const BatchRow& now = launcher->batches().rows()[row];
    EXPECT_EQ(now.transferDate, b.transferDate);
    EXPECT_GT(now.failedCount, b.failedCount);
    EXPECT_EQ(launcher->findChild<QTableView*>(QStringLiteral("batches"))->currentIndex().row(), row);
    bool centre = false;
    for (const FailureGroup& g : launcher->failureBars().groups())
        centre = centre || (g.code == QStringLiteral("77") && g.text == QStringLiteral("센타장애"));
    EXPECT_TRUE(centre);
}

// What the workbench showed when it came up.
struct Seen {
    QString window, date, kind, company;
    QStringList boxes; // message boxes that came up instead, closed
};

// Waits inside the workbench's modal loop for its window, notes what it shows and closes it.
void CloseWhenShown(Seen* seen) {
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        // A box would hold the loop for ever: it is noted and closed.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen->boxes << box->text();
            box->close();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() ||
                (w->objectName() != QStringLiteral("Tsendfrm") && w->objectName() != QStringLiteral("TOutfrm")))
                continue;
            seen->window = w->objectName();
            seen->date = w->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))
                             ->date()
                             .toString(QStringLiteral("yyyyMMdd"));
            seen->kind = w->findChild<QComboBox*>(QStringLiteral("TradeCombobox"))->currentText();
            seen->company = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText();
            w->close();
        }
        if (!seen->window.isEmpty() || ++*waited > 2400) {
            timer->stop();
            timer->deleteLater();
            delete waited;
        }
    });
    timer->start(100);
}

TEST_F(LauncherTable, EnterOpensTheSidesWorkbenchOnTheBatch) {
    const QList<BatchRow>& rows = launcher->batches().rows();
    // The last withdrawal batch and the first deposit batch with failures.
    int withdrawal = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].withdrawal)
            withdrawal = i;
    for (int row : {FirstWithFailures(), withdrawal}) {
        ASSERT_GE(row, 0);
        const BatchRow b = rows[row];
        SCOPED_TRACE(b.transferDate.toStdString());
        launcher->SelectBatch(row);
        Seen seen;
        CloseWhenShown(&seen);
        auto* table = launcher->findChild<QTableView*>(QStringLiteral("batches"));
        QTest::keyClick(table, Qt::Key_Return); // returns when the workbench has closed
        EXPECT_EQ(seen.window, b.withdrawal ? QStringLiteral("TOutfrm") : QStringLiteral("Tsendfrm"));
        EXPECT_TRUE(seen.boxes.isEmpty()) << seen.boxes.join(u'\n').toStdString();
        EXPECT_EQ(seen.date, b.transferDate);
        EXPECT_TRUE(seen.kind.endsWith(u'(' + b.gikwanCode + u')')) << seen.kind.toStdString();
        const QString company =
            home.store()
                .Select(QStringLiteral("select company_name from customer where company_code = ?"), {b.firstCompany})
                .Text(0, 0);
        EXPECT_EQ(seen.company, company);
        EXPECT_FALSE(QFile::exists(home.paths().LauncherChoiceFile()));
    }
}

// Without its store the launcher says what kind of failure it is, in Korean, with the driver's
// detail after it; never the password, and no "no failures" beside it.
TEST(LauncherWithoutStore, SaysTheFailureInKoreanFirst) {
    TempHome home;
    qputenv("BELNORFB_STORE", "postgresql://clerk:Secr3t-x@127.0.0.1:1/belnorfb");
    Launcher launcher;
    qunsetenv("BELNORFB_STORE");
    const QString caption = launcher.findChild<QLabel*>(QStringLiteral("failureCaption"))->text();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("이체 현황을 읽을 수 없습니다.\n서버에 연결할 수 없습니다.\n")))
        << caption.toStdString();
    EXPECT_TRUE(caption.contains(QStringLiteral("127.0.0.1:1/belnorfb"))) << caption.toStdString();
    EXPECT_FALSE(caption.contains(QStringLiteral("Secr3t-x"))) << caption.toStdString();
    EXPECT_TRUE(launcher.failureBars().emptyText().isEmpty());
    const QString status = launcher.findChild<QLabel*>(QStringLiteral("status"))->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("작업 폴더: "))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("자료 저장소: 127.0.0.1:1/belnorfb"))) << status.toStdString();
    EXPECT_FALSE(status.contains(QStringLiteral("Secr3t-x"))) << status.toStdString();
}

} // namespace
