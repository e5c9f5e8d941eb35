// The error-text window's line numbers, and the runs window of the workbench.
#include "common/windows/errortextdialog.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/runlog.h"
#include "core/store.h"
#include "support/branch_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"
#include "workbench/windows/depositform.h"
#include "workbench/windows/runsdialog.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::BranchTest;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::TempHome;

namespace {

// The numbers stand in a margin beside the lines; the text is the file's, unnumbered.
TEST(ErrorTextWindow, NumbersItsLinesBesideThemAndLeavesTheTextAsItIs) {
    // The file is written cp949-encoded with CRLF endings, and the window must read it back to the
    // same text.
    TempHome home;
    const QString path = home.paths().DataFolder() + QStringLiteral("/errors.txt");
    QString text;
    // 1200 lines each ending in CRLF leave an empty 1201st line after the last break, so the
    // margin must fit the four-digit number 1201.
    for (int i = 1; i <= 1200; ++i)
        text += QStringLiteral("홍길동\t%1\t11\t30101234562,( 계좌번호 오류 ) \r\n").arg(i);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::Encode(text));
    f.close();

    ErrorTextDialog w(path);
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The text box holds lines split by plain newlines, so the expected text drops each carriage
    // return before comparing.
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(w.textBox()->toPlainText(), plain);
    QWidget* numbers = w.LineNumbers();
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(numbers->isVisible());
    // Wide enough for the last line's number, and the lines begin after it.
    EXPECT_GE(numbers->width(), w.textBox()->fontMetrics().horizontalAdvance(QStringLiteral("1201")));
    // The viewport's left edge at or past the margin's width means no line is drawn under the
    // numbers.
    EXPECT_GE(w.textBox()->viewport()->geometry().left(), numbers->width());
}

class RunsWindow : public BranchTest {};

TEST_F(RunsWindow, ListsTheRowsAndUndoesTheSelectedOne) {
    // Each row has eight cells: column 3 holds the file, column 6 the user and column 7 the
    // outcome.
    const QList<QStringList> rows{{QStringLiteral("1"), QStringLiteral("import"), QStringLiteral("2026-12-11T09:30:00"),
                                   QStringLiteral("a.txt"), QStringLiteral("28"), QStringLiteral("2"),
                                   QStringLiteral("clerk"), QStringLiteral("interrupted")},
                                  {QStringLiteral("2"), QStringLiteral("send"), QStringLiteral("2026-12-11T10:00:00"),
                                   QStringLiteral("send/202612/14/1234567.Dat"), QStringLiteral("28"),
                                   QStringLiteral("0"), QStringLiteral("clerk"), QStringLiteral("done")}};
    // These record, in order, the rows that the undo and rejects callbacks are handed.
    QList<int> asked, rejectsAsked;
    RunsDialog w(
        rows,
        [&](int row, QList<QStringList>* after) {
            // The undo callback reports success only for a real row (row >= 0) and then hands back
            // just the first row. An undo with nothing selected (-1) fails and leaves two rows,
            // while undoing row 1 reloads the grid with one row.
            asked << row;
            *after = rows.mid(0, 1);
            return row >= 0;
        },
        [&](int row) { rejectsAsked << row; });
    ASSERT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->item(1, 3)->text(), QStringLiteral("send/202612/14/1234567.Dat"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A transmission file's whole path and a long user name leave room for the outcome on a
    // clerk's 1366 px screen, each whole in its tooltip.
    QList<QStringList> wide = rows;
    // "send/202612/14/" is 15 characters, so mid(15) keeps "1234567.Dat" behind a long absolute
    // path.
    wide[1][3] = QStringLiteral("/home/hong.gildong/.local/share/belnorfb/send/202612/14/") + wide[1][3].mid(15);
    wide[1][6] = QStringLiteral("BRANCH-DESK03\\hong.gildong.long-user-name");
    // This window gets no callbacks; only its layout and tooltips are checked.
    RunsDialog wideWindow(wide, {});
    wideWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wideWindow));
    QTableWidget* grid = wideWindow.grid();
    // Column 7's left edge plus the width of "interrupted" must stay 100 px inside a 1366 px
    // screen, at 1266 or less.
    EXPECT_LE(grid->columnViewportPosition(7) + grid->fontMetrics().horizontalAdvance(QStringLiteral("interrupted")),
              1366 - 100);
    EXPECT_EQ(grid->item(1, 3)->toolTip(), wide[1][3]);
    EXPECT_EQ(grid->item(1, 6)->toolTip(), wide[1][6]);
    EXPECT_EQ(w.grid()->horizontalHeaderItem(7)->text(), QStringLiteral("결과"));
    EXPECT_EQ(w.grid()->item(0, 7)->text(), QStringLiteral("interrupted"));
    // These clicks come before any selection, so each callback first receives -1, as the lists
    // checked below show.
    w.rejectsButton()->click(); // nothing selected
    w.undoButton()->click();
    w.grid()->selectRow(0);
    w.rejectsButton()->click();
    w.grid()->selectRow(1);
    w.undoButton()->click();
    EXPECT_EQ(rejectsAsked, (QList<int>{-1, 0}));
    EXPECT_EQ(asked, (QList<int>{-1, 1}));
    EXPECT_EQ(w.grid()->rowCount(), 1); // the rows anew after an undo
}

// 작업내역 beside the totals opens the batch's runs; 변환취소 there, answered Yes, takes the
// import's requests out of the batch and the workbench shows it.
TEST_F(RunsWindow, OpensFromTheWorkbenchAndUndoesAnImport) {
    AddTransferKind(u"0", u"91", u"1234567", u"급여이체");
    Store& s = home.store();
    // What an import of one line leaves: the request, the history row and the journal line.
    {
        // The request, the history row and the journal line are committed together, as an import
        // leaves them.
        Transaction tx(s);
        s.Append(QStringLiteral("belnorin"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                              {QStringLiteral("Trade_dt"), QStringLiteral("20261214")},
                                              {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                              {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                              {QStringLiteral("Rcnt"), QStringLiteral("0001")},
                                              {QStringLiteral("Amount"), 5000.0},
                                              {QStringLiteral("Result_code"), QStringLiteral("98")},
                                              {QStringLiteral("Send_recv"), QStringLiteral("0")}});
        s.Append(QStringLiteral("hinhistory"), {{QStringLiteral("Trade_dt"), QStringLiteral("20261214")},
                                                {QStringLiteral("Trade_gubun"), QStringLiteral("91")},
                                                {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                {QStringLiteral("Status"), QStringLiteral("1")},
                                                {QStringLiteral("Req_cnt"), 1.0},
                                                {QStringLiteral("Req_amt"), 5000.0}});
        RunLine line;
        line.kind = runkind::kImport;
        // The scope repeats the request's trade date, trade code, institution code and company
        // code, so the undo finds that request.
        line.scope = {false,
                      QStringLiteral("20261214"),
                      QStringLiteral("91"),
                      QStringLiteral("1234567"),
                      QStringLiteral("001"),
                      QString()};
        line.fileName = QStringLiteral("client.txt");
        // One stored request, numbered 0001 both first and last, matching the single appended row.
        line.stored = 1;
        line.firstRcnt = line.lastRcnt = QStringLiteral("0001");
        line.outcome = runoutcome::kDone;
        RunLog::Write(s, line);
        tx.Commit();
    }
    FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 0))};
    DepositForm form(ui, clock, &s);
    form.show();
    form.ShowSequence();
    // Messages from opening the workbench are dropped, so the final check sees only what the runs
    // window causes.
    ui.Clear();

    int listed = -1;
    // The handler runs while the runs dialog is open modally. It records how many rows were listed
    // before the undo, and returns 0 as the dialog's result.
    ui.OnModal([&](QObject* w) {
        auto* runs = qobject_cast<RunsDialog*>(w);
        EXPECT_NE(runs, nullptr);
        if (!runs)
            return 0;
        listed = runs->grid()->rowCount();
        runs->grid()->selectRow(0);
        // The yes answer is scripted before the click, so the undo's confirmation question finds
        // it waiting.
        ui.Answer(true); // the undo question
        runs->undoButton()->click();
        // After the undo the grid is loaded anew: the import, now marked cancelled, plus a new row
        // for the undo itself.
        EXPECT_EQ(runs->grid()->rowCount(), 2); // the import and its undo
        // In the clerk's words: kinds, outcomes, and the start to the minute.
        const auto row = [&](int r) {
            QStringList cells;
            // Column 1 is the kind and column 7 the outcome, both shown in Korean words.
            for (const int c : {1, 7})
                cells << runs->grid()->item(r, c)->text();
            return cells;
        };
        EXPECT_EQ(row(0), (QStringList{QStringLiteral("변환"), QStringLiteral("취소됨")}));
        EXPECT_EQ(row(1), (QStringList{QStringLiteral("변환취소"), QStringLiteral("완료")}));
        // The stored start carries seconds and a 'T' separator, but the grid must show it with a
        // space and to the minute.
        static const QRegularExpression minute(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
        EXPECT_TRUE(minute.match(runs->grid()->item(0, 2)->text()).hasMatch())
            << runs->grid()->item(0, 2)->text().toStdString();
        // Undone already: refused before any question (none is scripted), nothing changes.
        ui.Clear();
        runs->grid()->selectRow(0);
        runs->undoButton()->click();
        EXPECT_EQ(ui.Messages().size(), 1);
        EXPECT_EQ(ui.Messages().value(0).kind, MessageKind::Warning);
        EXPECT_TRUE(ui.Messages().value(0).text.contains(QStringLiteral("이미 취소되었습니다")))
            << ui.Messages().value(0).text.toStdString();
        EXPECT_EQ(runs->grid()->rowCount(), 2);
        return 0;
    });
    // Clicking the button opens the runs dialog, which runs the handler above.
    form.findChild<QPushButton*>(QStringLiteral("RunsButton"))->click();
    // The dialog opened with only the import row, before its undo was added.
    EXPECT_EQ(listed, 1);
    // The undo removed both the request and its history row from the store.
    EXPECT_EQ(s.Select(QStringLiteral("select * from belnorin")).Count(), 0);
    EXPECT_EQ(s.Select(QStringLiteral("select * from hinhistory")).Count(), 0);
}

} // namespace
