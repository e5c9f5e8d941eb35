// The error-text window's line numbers, and the runs window of the workbench.
#include "common/ErrShowSrc.h"
#include "core/codec.h"
#include "support/temp_home.h"
#include "workbench/RunsSrc.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::TempHome;

namespace {

// The numbers stand in a margin beside the lines; the text is the file's, unnumbered.
TEST(ErrorTextWindow, NumbersItsLinesBesideThemAndLeavesTheTextAsItIs) {
    TempHome home;
    const QString path = home.paths().DataFolder() + QStringLiteral("/errors.txt");
    QString text;
    for (int i = 1; i <= 1200; ++i)
        text += QStringLiteral("홍길동\t%1\t11\t30101234562,( 계좌번호 오류 ) \r\n").arg(i);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::Encode(text));
    f.close();

    TErrShowFrm w(path);
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(w.RichEdit1()->toPlainText(), plain);
    QWidget* numbers = w.LineNumbers();
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(numbers->isVisible());
    // Wide enough for the last line's number, and the lines begin after it.
    EXPECT_GE(numbers->width(), w.RichEdit1()->fontMetrics().horizontalAdvance(QStringLiteral("1201")));
    EXPECT_GE(w.RichEdit1()->viewport()->geometry().left(), numbers->width());
}

TEST(RunsWindow, ListsTheRowsAndUndoesTheSelectedOne) {
    const QList<QStringList> rows{
        {QStringLiteral("1"), QStringLiteral("import"), QStringLiteral("2026-12-11T09:30:00"),
         QStringLiteral("a.txt"), QStringLiteral("28"), QStringLiteral("0"), QStringLiteral("clerk")},
        {QStringLiteral("2"), QStringLiteral("send"), QStringLiteral("2026-12-11T10:00:00"),
         QStringLiteral("send/202612/14/1234567.Dat"), QStringLiteral("28"), QStringLiteral("0"),
         QStringLiteral("clerk")}};
    QList<int> asked;
    TRunsFrm w(rows, [&](int row, QList<QStringList>* after) {
        asked << row;
        *after = rows.mid(0, 1);
        return row >= 0;
    });
    ASSERT_EQ(w.Grid()->rowCount(), 2);
    EXPECT_EQ(w.Grid()->item(1, 3)->text(), QStringLiteral("send/202612/14/1234567.Dat"));
    w.UndoButton()->click(); // nothing selected
    w.Grid()->selectRow(1);
    w.UndoButton()->click();
    EXPECT_EQ(asked, (QList<int>{-1, 1}));
    EXPECT_EQ(w.Grid()->rowCount(), 1); // the rows anew after an undo
}

} // namespace
