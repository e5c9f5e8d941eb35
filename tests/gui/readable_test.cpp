// Windows a clerk can read: grid columns as wide as the widest value their fields hold, the
// widths a clerk drags kept for the next time, and the record navigators.
#include "core/clock.h"
#include "core/decode.h"
#include "core/store.h"
#include "form_keys.h"
#include "groupmanager/windows/groupmanagerform.h"
#include "support/branch_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"
#include "workbench/windows/depositform.h"
#include "workbench/windows/withdrawalform.h"
#include "common/windows/gridcolumns.h"
#include "common/painting/reportpainter.h"
#include "common/windows/transmissionsummarydialog.h"
#include "readable_columns.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStandardItemModel>
#include <QToolTip>
#include <memory>
#include <QImage>
#include <QPainter>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::BranchTest;
using belnorfb::testing::ControlOf;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::ExpectReadable;
using belnorfb::testing::TempHome;

namespace {

// The column of that title.
int ColumnOf(QTableView* grid, const QString& title) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    ADD_FAILURE() << "no column " << title.toStdString();
    return 0;
}

// True when the column shows the text whole.
bool Holds(QTableView* grid, const QString& title, const QString& text) {
    return grid->columnWidth(ColumnOf(grid, title)) >= QFontMetrics(grid->font()).horizontalAdvance(text) + 4;
}

class ReadableWindows : public BranchTest {
protected:
    void SetUp() override {
        BranchTest::SetUp();
        AddTransferKind(u"0", u"92", u"7654321", u"보험료");
        AddTransferKind(u"1", u"92", u"7654321", u"보험료");
    }
    FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 0))};
};

TEST_F(ReadableWindows, RequestListColumnsHoldTheirWidestValues) {
    DepositForm form(ui, clock, &home.store());
    form.show();
    form.ShowSequence();
    auto* grid = ControlOf<QTableView>(form, "DBGrid1");
    EXPECT_TRUE(Holds(grid, QStringLiteral("계좌번호"), QStringLiteral("0101188053123456")));
    EXPECT_TRUE(Holds(grid, QStringLiteral("업체명"), QStringLiteral("대성정밀공업(주)가나다라마바사")));
    EXPECT_TRUE(Holds(grid, QStringLiteral("이름"), QStringLiteral("남궁민수")));
    EXPECT_TRUE(Holds(grid, QStringLiteral("처리결과"), ResultCodeText(QStringLiteral("0"), ResultTextVariant::List)));
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

// On a 1366-pixel screen all twelve columns fit beside each other, the last (the state that
// decides whether a batch may be sent) whole.
TEST_F(ReadableWindows, AllRequestColumnsFitTheClerksScreen) {
    for (const bool withdrawal : {false, true}) {
        SCOPED_TRACE(withdrawal ? "withdrawal" : "deposit");
        std::unique_ptr<WorkbenchForm> form;
        if (withdrawal)
            form = std::make_unique<WithdrawalForm>(ui, clock, &home.store());
        else
            form = std::make_unique<DepositForm>(ui, clock, &home.store());
        form->resize(1366, 740);
        form->show();
        form->ShowSequence();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        auto* grid = ControlOf<QTableView>(*form, "DBGrid1");
        QHeaderView* header = grid->horizontalHeader();
        EXPECT_LE(header->length(), grid->viewport()->width());
        for (const QString& state : {SendRecvText(QStringLiteral("0")), SendRecvText(QStringLiteral("2"))})
            EXPECT_TRUE(Holds(grid, QStringLiteral("송수신상태"), state)) << state.toStdString();
    }
}

// A cell too narrow for its text is shortened with an ellipsis and shows its whole text when
// pointed at; a cell that shows it whole has no tip.
TEST(ShortenedCells, ShowTheirWholeTextWhenPointedAt) {
    TempHome home;
    QStandardItemModel model(1, 2);
    const QString longText = QStringLiteral("법적제한(사고신고, 압류 및 질권설정 계좌)");
    model.setItem(0, 0, new QStandardItem(longText));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("정상")));
    QTableView grid;
    grid.setModel(&model);
    grid.resize(400, 200);
    FitColumns(&grid, {{QStringLiteral("가나다")}, {}}, QStringLiteral("Test/Grid"));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.textElideMode(), Qt::ElideRight);
    const auto tipAt = [&](int column) {
        const QPoint at = grid.visualRect(model.index(0, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::text();
    };
    EXPECT_EQ(tipAt(1), QString()); // no tip has been shown yet
    EXPECT_EQ(tipAt(0), longText);
}

TEST_F(ReadableWindows, AWidthTheClerkDragsIsKeptForTheNextWindow) {
    int dragged = 0;
    {
        DepositForm form(ui, clock, &home.store());
        form.show();
        form.ShowSequence();
        auto* grid = ControlOf<QTableView>(form, "DBGrid1");
        const int column = ColumnOf(grid, QStringLiteral("이름"));
        dragged = grid->columnWidth(column) + 37;
        grid->horizontalHeader()->resizeSection(column, dragged);
    }
    DepositForm again(ui, clock, &home.store());
    again.show();
    auto* grid = ControlOf<QTableView>(again, "DBGrid1");
    EXPECT_EQ(grid->columnWidth(ColumnOf(grid, QStringLiteral("이름"))), dragged);
}

TEST_F(ReadableWindows, TheGroupManagersGridsAndNavigators) {
    AddGroupItems({u"홍길동", u"임꺽정", u"이영희"});
    GroupManagerForm form(ui, &home.store());
    form.resize(1366, 768);
    form.show();
    form.ShowSequence();
    auto* items = ControlOf<QTableView>(form, "DBGrid1");
    EXPECT_TRUE(Holds(items, QStringLiteral("계좌번호"), QStringLiteral("0101188053123456")));
    EXPECT_TRUE(Holds(items, QStringLiteral("금액"), QStringLiteral("99,999,999,999")));
    // Every entry field has room for its whole width of text.
    const QFontMetrics metrics(form.font());
    const struct {
        const char* name;
        QString widest;
    } fields[] = {{"Edit3", WidestDigits(16)},
                  {"Edit4", WidestDigits(12)},
                  {"Edit5", WidestText(12)},
                  {"Edit7", WidestDigits(13)},
                  {"Edit1", WidestDigits(30)}};
    for (const auto& f : fields)
        EXPECT_GE(ControlOf<QLineEdit>(form, f.name)->width(), metrics.horizontalAdvance(f.widest)) << f.name;

    // The item navigator moves the cursor and loads the row, as a click would.
    auto* navigator = ControlOf<QWidget>(form, "DBNavigator1");
    auto button = [&](const char* name) { return navigator->findChild<QToolButton*>(QString::fromLatin1(name)); };
    QTest::mouseClick(button("Last"), Qt::LeftButton);
    EXPECT_EQ(items->currentIndex().row(), 2);
    EXPECT_EQ(ControlOf<QLineEdit>(form, "Edit6")->text(), items->model()->index(2, 3).data().toString());
    QTest::mouseClick(button("Prior"), Qt::LeftButton);
    EXPECT_EQ(items->currentIndex().row(), 1);
    QTest::mouseClick(button("First"), Qt::LeftButton);
    EXPECT_EQ(items->currentIndex().row(), 0);
    QTest::mouseClick(button("Next"), Qt::LeftButton);
    EXPECT_EQ(items->currentIndex().row(), 1);
    EXPECT_EQ(ControlOf<QLineEdit>(form, "Edit6")->text(), items->model()->index(1, 3).data().toString());
    // The history navigator is there as well.
    EXPECT_NE(ControlOf<QWidget>(form, "DBNavigator2"), nullptr);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The transmission summary: each column as wide as its values, the window as wide as its
// columns, the figures standing right.
TEST(SummaryWindow, FitsItsValuesAndStandsTheFiguresRight) {
    TransmissionSummaryDialog dialog(
        QStringLiteral("이체자료 생성 세부 내역"),
        {{QStringLiteral("행복마을아파트관리사무소"), QStringLiteral("1,234"), QStringLiteral("99,999,999,999")},
         {QStringLiteral("한빛상사"), QStringLiteral("7"), QStringLiteral("1,500,000")}});
    dialog.show();
    QTableView* grid = dialog.grid();
    ExpectReadable(grid, {1, 2}, "summary");
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(ShowsWhole(grid, r, c)) << r << "," << c;
    // No room wasted beside the columns (the caption keeps a small window readable).
    EXPECT_LE(dialog.width(), std::max(360, WholeColumnsWidth(grid) + 2 * dialog.layout()->contentsMargins().left()));
}

} // namespace

// A report text drawn in a box: whole where it fits, smaller where a smaller font lets it fit,
// shortened only where it cannot fit even then; never wider than its box.
TEST(ReportText, NeverRunsPastItsBox) {
    QImage page(800, 200, QImage::Format_RGB32);
    QPainter painter(&page);
    struct Case {
        const char* name;
        QString text;
        double boxInWidths; // box width in widths of the text at full size
        bool whole;
        bool smaller;
    };
    const Case cases[] = {
        {"fits", QStringLiteral("KB국민은행"), 1.2, true, false},
        {"a little long", QStringLiteral("KB국민(구주택)"), 0.85, true, true},
        {"far too long", QStringLiteral("행복마을아파트관리사무소"), 0.4, false, true},
    };
    for (const Case& c : cases) {
        QFont font(QStringLiteral("NanumGothic"));
        font.setPointSizeF(9);
        painter.setFont(font);
        const double box = painter.fontMetrics().horizontalAdvance(c.text) * c.boxInWidths;
        const QString drawn = FitTextToBox(painter, font, c.text, box);
        EXPECT_LE(QFontMetricsF(painter.fontMetrics()).horizontalAdvance(drawn), box) << c.name;
        EXPECT_EQ(drawn == c.text, c.whole) << c.name << ": " << drawn.toStdString();
        EXPECT_EQ(font.pointSizeF() < 9, c.smaller) << c.name;
        EXPECT_GE(font.pointSizeF(), 9 * 0.75) << c.name;
    }
}
