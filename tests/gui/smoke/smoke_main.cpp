// Smoke test: the launcher opens each plug-in in a real window (under a virtual X
// server), a screenshot of each is saved in the build folder, and the window is closed.
#include "common/windows/paykinddialog.h"
#include "common/windows/reportpreview.h"
#include "common/windows/errorinquirydialog.h"
#include "common/windows/errortextdialog.h"
#include "common/windows/grouppickerdialog.h"
#include "common/windows/importlayoutdialog.h"
#include "common/windows/transmissionsummarydialog.h"
#include "common/windows/pluginentry.h"
#include "common/logic/layouteditor.h"
#include "common/logic/printselection.h"
#include "common/windows/printdialog.h"
#include "common/windows/qtui.h"
#include "common/windows/progressdialog.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/store.h"
#include "groupmanager/windows/groupmanagerform.h"
#include "host/demo/demo.h"
#include "host/windows/failurebars.h"
#include "host/windows/branchdialog.h"
#include "host/windows/codetablesdialog.h"
#include "host/windows/launcher.h"
#include "host/logic/batches.h"
#include "support/sheet_writer.h"
#include "support/temp_home.h"
#include "workbench/windows/withdrawalform.h"
#include "workbench/windows/depositform.h"
#include "workbench/logic/messages.h"
#include "groupmanager/logic/messages.h"
#include "common/logic/importrun.h"
#include "host/logic/results.h"
#include "workbench/windows/runsdialog.h"
#include "workbench/logic/runs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace belnorfb;

namespace {

// What WatchFor leaves behind for one watched window: its title as it was when photographed, the
// screenshot path only when the save succeeded (empty otherwise), and the text of every message
// box that turned up during the watch.
struct Opened {
    QString caption;
    QString shot;
    QStringList unexpectedBoxes;
};

// Waits inside the plug-in's modal loop for its window, photographs the screen, closes it.
void WatchFor(const QString& windowName, const QString& shotPath, Opened* opened) {
    // The timer, the clock and the first-seen time live on the heap because the lambda keeps
    // running after WatchFor returns; it holds them as copied pointers and frees them itself when
    // the watch ends.
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    // Stays -1 until the named window is first found visible; from then on it holds the clock's
    // elapsed milliseconds at that moment.
    auto* visibleSince = new qint64(-1);
    // Runs every 100 ms, including inside the modal loop that the plug-in's window runs, because a
    // timer keeps firing in any event loop of the thread.
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A visible message box is handled before anything else: its text is recorded as
            // unexpected and it is closed. The tick then returns, so the named window is looked
            // for only on a later tick, and a box cannot keep the modal loop waiting for a click.
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                opened->unexpectedBoxes << box->text();
                box->close();
                return;
            }
        }
        // If several visible top-level widgets carry the name, the loop leaves the last one found
        // in `form`.
        QWidget* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == windowName && w->isVisible())
                form = w;
        // Only the first sighting is stored, so the paint delay below counts from when the window
        // appeared rather than from when the watch began.
        if (form && *visibleSince < 0)
            *visibleSince = clock->elapsed();
        // Give the window a moment to paint before the picture is taken.
        if (form && clock->elapsed() - *visibleSince > 700) {
            // Taken before the close. Example: first seen at 1200 ms, the check above first passes
            // on the tick at about 2000 ms, when more than 700 ms have passed.
            opened->caption = form->windowTitle();
            QScreen* screen = QGuiApplication::primaryScreen();
            // grabWindow(0) captures the whole screen rather than the form alone. The path is
            // recorded only if save() returns true, which lets OpenFromLauncher tell a missing
            // picture apart.
            if (screen && screen->grabWindow(0).save(shotPath))
                opened->shot = shotPath;
            form->close();
            // Clearing `form` after it has been seen makes the end condition below true on this
            // same tick.
            form = nullptr; // done: the watch ends now, before the test that owns `opened` does
        }
        // The watch ends on the first tick after the window was seen and then is no longer found,
        // whether this code closed it or it went away by itself. It also ends after 60 seconds
        // whatever happened, so a window that never opens does not leave the timer running.
        if ((!form && *visibleSince >= 0) || clock->elapsed() > 60000) {
            // deleteLater rather than delete, because this code is running inside the timer's own
            // timeout handler; the clock and the counter take part in no signal and are freed at
            // once.
            timer->stop();
            timer->deleteLater();
            delete clock;
            delete visibleSince;
        }
    });
    // Armed now, but its first tick only fires once an event loop runs, that is, during the click
    // or modal loop that comes next.
    timer->start(100);
}

// A demo branch in a home of its own, and the launcher shown over it.
struct LauncherOnDemo {
    // Declared before `launcher`, so it is destroyed after it: the launcher goes away while the
    // demo home it was shown over still exists.
    belnorfb::testing::TempHome home;
    std::unique_ptr<Launcher> launcher;
    // The demo data is written before the Launcher is made, so anything it loads while being
    // constructed already includes the demo batches.
    LauncherOnDemo() {
        Store& store = home.CreateStore();
        FillDemo(store, home.paths(), CurrentClock().Today());
        launcher = std::make_unique<Launcher>();
        launcher->show();
    }
};

// Clicks the launcher's button and waits until the window of that class has been seen,
// photographed into build/smoke-<button>.png, and closed.
Opened OpenFromLauncher(Launcher& launcher, const char* buttonName, const char* windowName) {
    // Returned empty when the button is missing. EXPECT is used rather than ASSERT because gtest's
    // ASSERT can only return from a function that returns void.
    Opened opened;
    auto* button = launcher.findChild<QPushButton*>(QString::fromLatin1(buttonName));
    EXPECT_NE(button, nullptr);
    if (!button)
        return opened;
    const QString shot =
        QStringLiteral(BELNORFB_SHOT_DIR "/smoke-") + QString::fromLatin1(buttonName) + QStringLiteral(".png");
    // Any picture left by an earlier run is removed first, so only a screenshot saved during this
    // run can make the check below pass.
    QFile::remove(shot);
    // The watch must be armed before the click, because the click does not return until the opened
    // window has been closed.
    WatchFor(QString::fromLatin1(windowName), shot, &opened);
    QTest::mouseClick(button, Qt::LeftButton); // returns when the window has closed
    // Equal only if the window was found, given its 700 ms to paint, and the screen was saved to
    // this path.
    EXPECT_EQ(opened.shot, shot) << "no screenshot";
    EXPECT_TRUE(opened.unexpectedBoxes.isEmpty()) << opened.unexpectedBoxes.join(u'\n').toStdString();
    return opened;
}

// Each entry pairs a launcher button's object name with the object name of the window it should
// open and that window's expected title.
TEST(Smoke, LauncherOpensEachPluginInARealWindow) {
    LauncherOnDemo demo;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(demo.launcher.get()));
    struct Plugin {
        const char* name;
        const char* windowName;
        QString caption;
    };
    const Plugin plugins[] = {
        {"ferrin", "Tsendfrm", QStringLiteral("입금 화면(v1.01)")},
        {"ostrel", "TOutfrm", QStringLiteral("출금 화면(v1.01)")},
        {"gruvel", "Toutgrpfrm", QStringLiteral("출금 그룹관리(v1.01)")},
    };
    for (const Plugin& p : plugins) {
        // Puts the plug-in's name on every failure reported inside OpenFromLauncher as well as on
        // the checks below.
        SCOPED_TRACE(p.name);
        const Opened opened = OpenFromLauncher(*demo.launcher, p.name, p.windowName);
        EXPECT_EQ(opened.caption, p.caption);
        // QFileInfo reports size 0 for an empty path or a missing file, so this also fails when no
        // screenshot was recorded.
        EXPECT_TRUE(QFileInfo(opened.shot).size() > 0);
    }
}

// Only the titles are checked here; OpenFromLauncher already checks the screenshot and the
// unexpected boxes for each window.
TEST(Smoke, LauncherOpensTheHostWindows) {
    LauncherOnDemo demo;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(demo.launcher.get()));
    struct Window {
        const char* button;
        const char* windowName;
        QString caption;
    };
    const Window windows[] = {
        {"branch", "TBranchFrm", QStringLiteral("지점등록")},
        {"codes", "TCodeFrm", QStringLiteral("코드관리")},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.button);
        EXPECT_EQ(OpenFromLauncher(*demo.launcher, w.button, w.windowName).caption, w.caption);
    }
}

// Picks the first batch that has failures. Its withdrawal flag decides which window the double
// click should open: TOutfrm for a withdrawal batch, otherwise Tsendfrm.
TEST(Smoke, LauncherOpensTheBatchDoubleClicked) {
    LauncherOnDemo demo;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(demo.launcher.get()));
    const QList<BatchRow>& rows = demo.launcher->batches().rows();
    int row = -1;
    // The `row < 0` condition stops the loop at the first match, so the earliest batch with
    // failures is the one chosen.
    for (int i = 0; i < rows.size() && row < 0; ++i)
        if (rows[i].failedCount > 0)
            row = i;
    ASSERT_GE(row, 0);
    const bool withdrawal = rows[row].withdrawal;
    auto* table = demo.launcher->findChild<QTableView*>(QStringLiteral("batches"));
    ASSERT_NE(table, nullptr);
    const QString shot = QStringLiteral(BELNORFB_SHOT_DIR "/smoke-launcher-batch.png");
    QFile::remove(shot);
    Opened opened;
    WatchFor(withdrawal ? QStringLiteral("TOutfrm") : QStringLiteral("Tsendfrm"), shot, &opened);
    // The cell in column 1 of that row. The single click selects the row first, then the double
    // click at the same point opens the batch.
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // The watch set up above photographs and closes the window while this call is blocked in its
    // modal loop.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center()); // returns when it has closed
    EXPECT_EQ(opened.caption, withdrawal ? QStringLiteral("출금 화면(v1.01)") : QStringLiteral("입금 화면(v1.01)"));
    EXPECT_EQ(opened.shot, shot);
    EXPECT_TRUE(opened.unexpectedBoxes.isEmpty()) << opened.unexpectedBoxes.join(u'\n').toStdString();
}

// The longest text each window puts in a box, shown on the real screen: the box grows to its
// text (a long path wrapped) and every line of it shows whole, inside the screen.
TEST(Smoke, EveryMessageBoxShowsItsWholeText) {
    // Each text is made as long as a clerk could meet: paths with many folders, eight over-limit
    // lines, and a report carrying eight problem lines and three replacement lines.
    const QString data = QStringLiteral("/home/clerk/belnorfb/data/");
    const QString errorFile = data + QStringLiteral("행복마을아파트관리사무소-이체오류자료-20261215.txt");
    const QString deepPath = QStringLiteral("/srv/지점공유폴더/대량이체/2026년12월/송신파일/영업점3512001/"
                                            "행복마을아파트관리사무소_관리비_자동이체_출금의뢰_최종본_수정3.txt");
    QStringList overLimit;
    // Eight lines, i from 1 to 8, each with the same long amount, so the box has to grow in height
    // as well as in width.
    for (int i = 1; i <= 8; ++i)
        overLimit << QStringLiteral("김민준%1 %2원").arg(i).arg(QStringLiteral("12,000,000,000"));
    // The report's counts and lines are passed, together with 8, to ResultPreviewQuestion and
    // ResultReplaceQuestion below.
    ResultReport preview;
    preview.lines = 2667;
    preview.applied = 2650;
    preview.batches = 3;
    preview.problemCount = 17;
    for (int i = 0; i < 8; ++i)
        preview.problems << QStringLiteral("%1행: 이체일자 20261215, 기관 3512001의 순번 %2 의뢰가 없습니다")
                                .arg(40 + i)
                                .arg(9000 + i);
    preview.replacing = 3;
    for (int i = 0; i < 3; ++i)
        preview.replacements << QStringLiteral("%1행: 20261215/3512001/%2 홍길동: 기록된 결과 1,02 → 0,00")
                                    .arg(100 + i)
                                    .arg(10 + i);
    // `question` selects which QtUi call shows the text: Question for true, Warning for false.
    struct Box {
        const char* name;
        bool question;
        QString text;
    };
    const Box boxes[] = {
        {"add", true, msg::kAdd},
        {"correct", true, msg::kCorrect},
        {"selected-date", false, msg::SelectedDate(QStringLiteral("2026-12-15"))},
        {"convert", true, msg::ConvertQuestion(QStringLiteral("20261215"))},
        {"convert-errors", false, msg::ConvertErrors(2, errorFile)},
        {"password", false, msg::kPasswordNotNumber},
        {"earlier-file", true, msg::EarlierFile(QStringLiteral("2026-12-15 09:12"), 2667, {3, 2, 1})},
        {"file-written", false, msg::FileWritten(deepPath)},
        {"errors-written", false, msg::ErrorDataWritten(errorFile)},
        {"over-limit", false, msg::GroupOverLimit(QStringLiteral("출금 한도를 넘는 자료가 있습니다."), overLimit)},
        {"undo", true,
         msg::UndoQuestion(11, QStringLiteral("2026-12-13 18:52"),
                           QStringLiteral("행복마을아파트관리사무소_관리비_202612.txt"), 9984)},
        {"delete-company", true,
         msg::DeleteCompanyQuestion(QStringLiteral("행복마을아파트관리사무소"), QStringLiteral("20261215"))},
        {"group-file", true, msg::GroupFileQuestion(deepPath)},
        {"plugin-failure", false,
         QStringLiteral("Error in FormDLL: cannot open the record store: connection to server at \"10.20.30.40\", "
                        "port 5432 failed: Connection refused\n\tIs the server running on that host and accepting "
                        "TCP/IP connections?")},
        {"results-preview", true,
         QStringLiteral("처리결과 파일: ") + deepPath + u'\n' + ResultPreviewQuestion(preview, 8)},
        {"results-replace", true, ResultReplaceQuestion(preview, 8)},
        {"numbering-full", false, msg::NumberingFull(30016, errorFile)},
        {"not-a-file", false, msg::NotARegularFile(deepPath)},
        {"results-utf8", false,
         QStringLiteral("처리결과 파일: ") + deepPath +
             QStringLiteral("\nUTF-8 파일입니다. 코드페이지 949(완성형)로 저장하십시오")},
    };
    // Gives the box an active window to open over. It is shown only once, before the loop, and
    // serves as the parent view for every box.
    QWidget window; // the box sits over a window, as it does over a workbench
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtUi ui;
    // For each box a poll is started before the QtUi call, because that call does not return until
    // the box has been answered.
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        bool seen = false;
        QTimer poll;
        // Polls every 50 ms until the active modal widget is a visible QMessageBox.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped first, because qWait processes events, and the still-running poll would
            // otherwise call this handler again while it is in the middle of checking.
            poll.stop();
            QTest::qWait(300);
            seen = true;
            // qt_msgbox_label is the object name QMessageBox gives to the label that holds its
            // main text.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), b.text);
            // Every line of the text fits the label as laid out.
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->width() << "x" << label->height();
            else
                EXPECT_TRUE(label->width() >= label->sizeHint().width() &&
                            label->height() >= label->sizeHint().height())
                    << label->width() << "x" << label->height() << " for " << label->sizeHint().width() << "x"
                    << label->sizeHint().height();
            // The whole frame, title bar included, has to lie inside the screen's available area,
            // that is, the screen without any space the window manager keeps for panels.
            QScreen* screen = box->screen();
            EXPECT_TRUE(screen->availableGeometry().contains(box->frameGeometry()))
                << box->frameGeometry().width() << "x" << box->frameGeometry().height();
            screen->grabWindow(0).save(QStringLiteral(BELNORFB_SHOT_DIR "/box-") + QString::fromLatin1(b.name) +
                                       QStringLiteral(".png"));
            // Closes the box whatever buttons it has; the answer given to Question is not looked
            // at.
            box->done(QMessageBox::No);
        });
        poll.start(50);
        if (b.question)
            ui.Question(b.text);
        else
            ui.Warning(b.text);
        // False when no box became the active modal widget before the QtUi call returned.
        EXPECT_TRUE(seen);
    }
}

// Every window and dialog as a clerk sees it on a 1366x768 screen with a window manager, its
// picture saved as build/shot-<name>.png to be looked at.
class Shots {
public:
    // Shows the window (maximised for a main window), lets it paint, saves the screen, closes it.
    void Take(QWidget& window, const char* name, bool maximised = false) {
        // Main windows are maximised and other windows are shown at their own size, as they would
        // be for a clerk.
        if (maximised)
            window.showMaximized();
        else
            window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << name;
        // Time for the window manager and the paint to finish after exposure, before the screen is
        // grabbed.
        QTest::qWait(600);
        const QString shot =
            QStringLiteral(BELNORFB_SHOT_DIR "/shot-") + QString::fromLatin1(name) + QStringLiteral(".png");
        QScreen* screen = QGuiApplication::primaryScreen();
        EXPECT_TRUE(screen && screen->grabWindow(0).save(shot)) << name;
        // Nothing of the window lies off the screen.
        if (screen && !maximised) {
            const QRect frame = window.frameGeometry();
            EXPECT_TRUE(screen->availableGeometry().contains(frame.topLeft()) &&
                        frame.width() <= screen->availableGeometry().width() &&
                        frame.height() <= screen->availableGeometry().height())
                << name << " " << frame.width() << "x" << frame.height();
        }
        // Closed but not destroyed. The caller's object stays alive, so the same window can be
        // shown again, as the code-table pages are.
        window.close();
    }
};

TEST(Smoke, EveryWindowAtTheClerksScreenSize) {
    belnorfb::testing::TempHome home;
    Store& store = home.CreateStore();
    FillDemo(store, home.paths(), CurrentClock().Today());
    ConsoleUi ui(stderr); // a message box would wait for a click; the messages go to the log
    Shots shots;
    {
        // The last batch's transmission file written, so the table shows a file's time.
        const Result last = store.Select(QStringLiteral("select max(trade_dt) d from hinhistory"));
        const Result kind =
            store.Select(QStringLiteral("select gikwan_code from hinhistory where trade_dt = ?"), {last.Text(0, u"d")});
        // The send folder is created before the empty transmission file is opened, since the open
        // cannot create missing folders.
        QDir().mkpath(home.paths().SendFolderFor(last.Text(0, u"d")));
        QFile sent(home.paths().TransmissionFile(last.Text(0, u"d"), kind.Text(0, u"gikwan_code")));
        EXPECT_TRUE(sent.open(QIODevice::WriteOnly));
        sent.close();
        // Created after the file exists, so the batch table can find it.
        Launcher launcher;
        // The answered batch with the longest failure text selected: its failures by code
        // beside the table.
        const QList<BatchRow>& rows = launcher.batches().rows();
        // SelectBatch is called each time a longer label turns up, so the last call leaves
        // selected the batch with the longest label. Because the comparison is strict, a tie keeps
        // the earlier batch.
        qsizetype longest = 0;
        for (int i = 0; i < rows.size(); ++i)
            for (const FailureGroup& g : rows[i].failures)
                if (FailureBars::Label(g).size() > longest) {
                    longest = FailureBars::Label(g).size();
                    launcher.SelectBatch(i);
                }
        // Makes sure that selecting a batch produced failure groups to draw beside the table.
        EXPECT_FALSE(launcher.failureBars().groups().isEmpty());
        shots.Take(launcher, "launcher");
    }
    {
        BranchDialog branch(ui, home.paths().ConfigFile());
        shots.Take(branch, "branch");
    }
    {
        // 코드관리 right after a holiday was added: the new row chosen and in view.
        CodeTablesDialog codes(store, ui, QStringLiteral("1"));
        // The page is looked up by its table name and selected before its fields are filled, so
        // the added row appears on the visible page.
        CodeTablePage* days = codes.Page(QStringLiteral("holyday"));
        ASSERT_NE(days, nullptr);
        codes.Tabs()->setCurrentWidget(days);
        days->Field(0)->setText(QStringLiteral("2028-01-03"));
        days->Field(1)->setText(QStringLiteral("임시공휴일"));
        // OnAddClicked reports whether the row was added; the shot is still taken if it was not.
        EXPECT_TRUE(days->OnAddClicked());
        shots.Take(codes, "codes");
        // The same dialog is shown again with another page current; Take closed it without
        // destroying it.
        codes.Tabs()->setCurrentWidget(codes.Page(QStringLiteral("customer")));
        shots.Take(codes, "codes-companies");
        // 입금그룹 with the last history row opened.
        codes.Tabs()->setCurrentWidget(codes.Groups());
        // The index of the last row of the history table, which is -1 when that table is empty.
        codes.Groups()->OpenGroup(codes.Groups()->History()->rowCount() - 1);
        shots.Take(codes, "codes-groups");
    }
    // The deposit workbench on the demo's batch that the centre has answered with failures.
    const Result failed = store.Select(
        QStringLiteral("select trade_dt from belnorin where result_code not in ('00', '97', '98') limit 1"));
    // `limit 1` allows at most one row, so a count of 1 means the demo has at least one row whose
    // result code is outside the three listed.
    ASSERT_EQ(failed.Count(), 1);
    // Kept open until the end of the deposit shots, because the dialogs below use it as their
    // parent and take their data from its controller and workbench.
    DepositForm deposit(ui, CurrentClock(), &store);
    deposit.showMaximized();
    deposit.ShowSequence();
    WorkbenchController& c = deposit.controller();
    // The failed batch's yyyyMMdd date is turned into a QDate so that the workbench moves to that
    // batch before ShowAll.
    c.DateChanged(QDate::fromString(failed.Text(0, u"trade_dt"), QStringLiteral("yyyyMMdd")));
    c.ShowAll();
    shots.Take(deposit, "ferrin", true);
    Workbench& bench = deposit.workbench();
    // The inquiry has to succeed before its rows and date are handed to the error dialog.
    ASSERT_TRUE(bench.inquiry.Inquire());
    {
        // Both callbacks do nothing; the window is only shown and photographed.
        ErrorInquiryDialog window(
            ui, bench.inquiry.Rows, bench.inquiry.Date, [](const QList<int>&) {}, &deposit, [](const QList<int>&) {});
        shots.Take(window, "errors");
    }
    {
        GroupPickerDialog window(
            ui, bench.groups.List, c.profile().groupListCaption, [&] { bench.groups.LoadGroupList(); },
            [](int) { return false; }, &deposit);
        shots.Take(window, "groups");
    }
    {
        // Each company's summary becomes one table row holding name, count and amount.
        QList<QStringList> rows;
        for (const CompanySum& sum : bench.transmission.Summary())
            rows << QStringList{sum.name, sum.count, sum.amount};
        TransmissionSummaryDialog window(c.profile().summaryCaption, rows, &deposit);
        shots.Take(window, "summary");
    }
    {
        // The first demo sample file, read from the data folder as raw bytes.
        const DemoSampleFile sample = DemoSampleFiles().first();
        QFile file(home.paths().DataFolder() + u'/' + sample.fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        LayoutEditor editor(ui, store, sample.companyCode, QStringLiteral("업체"), QString());
        editor.Open(file.readAll());
        ImportLayoutDialog window(ui, editor, c.profile().layoutEditorCaption, &deposit);
        shots.Take(window, "layout-editor");
    }
    {
        // The same sample as a UTF-8 file: the window names how it was read.
        const DemoSampleFile sample = DemoSampleFiles().first();
        QFile file(home.paths().DataFolder() + u'/' + sample.fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        LayoutEditor editor(ui, store, sample.companyCode, QStringLiteral("업체"), QString());
        // The same bytes decoded from CP949 and written out again as UTF-8, so the editor receives
        // the same content in another encoding.
        editor.Open(cp949::Decode(file.readAll()).toUtf8());
        ImportLayoutDialog window(ui, editor, c.profile().layoutEditorCaption, &deposit);
        shots.Take(window, "layout-editor-utf8");
    }
    {
        // A company's spreadsheet: its first rows as columns.
        test::SheetRows rows{{"2026년 12월 급여 지급 명세"}, {"성명", "지급액", "은행", "계좌번호", "사번", "비고"}};
        // A title row, a header row, then eight rows. For example, i = 3 gives an amount of
        // 2150000 + 3 × 37500 = 2262500 and an account ending in 63, and it is the only row with a
        // remark.
        const char* names[] = {"김민준", "이서연", "박지호", "최하은", "정도윤", "강서준", "조하린", "윤지우"};
        for (int i = 0; i < 8; ++i)
            rows.push_back({names[i], "n:" + std::to_string(2150000 + i * 37500) + ",", "11",
                            "301-0123-45" + std::to_string(60 + i), "00" + std::to_string(1201 + i),
                            i == 3 ? "육아휴직 복귀" : ""});
        const QString path = home.paths().DataFolder() + QStringLiteral("/급여명세.xlsx");
        ASSERT_TRUE(test::WriteXlsx(path, rows));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        LayoutEditor editor(ui, store, QStringLiteral("002"), QStringLiteral("업체"), QString());
        editor.Open(file.readAll());
        ImportLayoutDialog window(ui, editor, c.profile().layoutEditorCaption, &deposit);
        shots.Take(window, "layout-editor-sheet");
    }
    {
        PayKindDialog window(ui, false, c.Settings.CorvanGubun, &deposit);
        shots.Take(window, "pay-kind");
    }
    {
        ErrorTextDialog window(QStringLiteral("data/대성정밀-이체오류자료-20261215.txt"), &deposit);
        QString lines;
        // Twelve tab-separated lines, each ending in CR LF, encoded to CP949 before Show receives
        // them.
        for (int i = 1; i <= 12; ++i)
            lines += QStringLiteral("2026-12\t대성정밀급여\t생산%1팀\t사원\t김철수%1\t70000\t11\t30101234562\t"
                                    "12월 정기급여 (기본급, 시간외수당 포함)\t비고 없음,( 계좌번호 오류 ) \r\n")
                         .arg(i);
        window.Show(cp949::Encode(lines));
        shots.Take(window, "error-text");
    }
    {
        // 작업내역 with a run of each kind and outcome, as long as a batch's values come.
        QList<RunLine> runs;
        // Each call appends one run whose id is 9990 plus the number of runs already added, so the
        // five runs get ids 9990 to 9994. The undo's undoOf of 9992 therefore points at the third
        // run, the finished import.
        const auto add = [&](const QString& kind, int stored, int rejected, const QString& outcome, qint64 undoOf) {
            RunLine r;
            r.id = 9990 + runs.size();
            r.kind = kind;
            r.started = QStringLiteral("2026-12-13T18:52:24");
            r.fileName = QStringLiteral("대성정밀-2026년12월-급여이체-본사및지점.txt");
            // The path is converted to native separators, as it would be shown on the desk's
            // system.
            r.sendPath = QDir::toNativeSeparators(home.paths().TransmissionFile(c.TransferDate, c.StoredGikwanCode()));
            r.records = stored;
            r.stored = stored;
            r.rejected = rejected;
            r.user = QStringLiteral("clerk");
            r.outcome = outcome;
            r.undoOf = undoOf;
            runs << r;
        };
        // The first run: 9984 stored and 30016 rejected, with records set to the stored count, as
        // `add` does for every run.
        add(runkind::kImport, 9984, 30016, runoutcome::kStopped, 0);
        add(runkind::kImport, 28, 2, runoutcome::kInterrupted, 0);
        add(runkind::kImport, 5, 0, runoutcome::kDone, 0);
        add(runkind::kUndo, 5, 0, runoutcome::kDone, 9992);
        add(runkind::kSend, 10012, 0, runoutcome::kDone, 0);
        // A desk's home lies deeper than the test's, and a domain user's name is long.
        runs.last().sendPath = QStringLiteral("/home/hong.gildong/.local/share/belnorfb/send/202612/14/3512001.Dat");
        runs.last().user = QStringLiteral("BRANCH-DESK03\\hong.gildong");
        // The rows come from ShownRunRows; the callback returns false and the other argument is
        // left empty.
        RunsDialog window(
            ShownRunRows(runs), [](int, QList<QStringList>*) { return false; }, {}, &deposit);
        shots.Take(window, "runs");
    }
    {
        // A maximum of 100 with the progress set to 40, so the bar is shown partly filled.
        ProgressDialog window(QStringLiteral("Text -> DB변환작업 진행상황"), 100, false, &deposit);
        window.SetProgress(40);
        shots.Take(window, "progress");
    }
    {
        // Opened with the workbench's selected trade and gikwan codes, then given the picker's
        // date, so the print dialog shows the batch the workbench is showing.
        PrintSelection selection(ui, store, CurrentClock(), false, c.SelectedTradeCode, c.SelectedGikwanCode,
                                 c.Settings.BranchName);
        selection.Open();
        selection.PrintDate = c.PickerDate;
        selection.Results.index = 2; // all
        PrintDialog window(ui, selection, &deposit);
        shots.Take(window, "print");
        // Printing is checked after the dialog has closed; the preview then builds its pages by
        // having the same selection generate them.
        EXPECT_TRUE(selection.Print());
        ReportPreview preview([&](report::PageSink& sink) { selection.Generate(sink); }, &deposit);
        shots.Take(preview, "preview", true);
    }
    // Closed only after every dialog that used it as a parent has been destroyed at the end of its
    // block.
    deposit.close();
    {
        WithdrawalForm withdrawal(ui, CurrentClock(), &store);
        withdrawal.showMaximized();
        withdrawal.ShowSequence();
        // ShowAll is called before the shot, so the grid is filled when it is photographed.
        withdrawal.controller().ShowAll();
        shots.Take(withdrawal, "ostrel", true);
    }
    {
        GroupManagerForm groups(ui, &store);
        groups.showMaximized();
        groups.ShowSequence();
        shots.Take(groups, "gruvel", true);
        GroupManagerController& g = groups.controller();
        // The trade kind's name is looked up at the current index; QList::value gives an empty
        // string if that index is out of range.
        GroupPrintSelection selection(ui, store, CurrentClock(), g.SelectedTradeCode(), g.SelectedGikwanCode,
                                      g.TradeKinds.items.value(g.TradeKinds.index), g.BranchName);
        selection.Open();
        PrintDialog window(ui, selection, &groups);
        shots.Take(window, "group-print");
    }
}

} // namespace

// The QApplication has to exist, and the translation has to be installed, before any test creates
// a widget or builds a translated text.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallKoreanTranslation(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
