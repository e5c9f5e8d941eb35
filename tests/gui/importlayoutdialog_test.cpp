// The import layout editor's window, offscreen: a field marked by the mouse after Korean
// text, the save button, and closing a changed layout.
#include "common/windows/importlayoutdialog.h"
#include "core/codec.h"
#include "core/store.h"
#include "support/scripted_ui.h"
#include "support/sheet_writer.h"
#include "support/temp_home.h"
#include "common/logic/layouteditor.h"

#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::Shown;
using belnorfb::testing::TempHome;

namespace {

class LayoutEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to exist before the editor is constructed, because the editor is given
        // home.store().
        home.CreateStore();
        editor = std::make_unique<LayoutEditor>(ui, home.store(), QStringLiteral("001"), QStringLiteral("한빛상사"),
                                                QStringLiteral("0"));
        // "김수한무 " is 9 bytes: the amount is bytes 10..19, the bank 21..22, the account 24..34.
        editor->Open(cp949::Encode(QStringLiteral("김수한무 0000050000 11 30101234561\r\n두번째줄\r\n")));
        // This drops any message from Open, so each test sees only its own messages.
        ui.Clear();
        window = std::make_unique<ImportLayoutDialog>(ui, *editor, QStringLiteral("대량입금 File Open"));
        window->show();
        // The window must be exposed so that cursorRect positions and mouse events are real.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The clerk picks a grid row, then drags over characters [from, from + length) of the
    // sample's first line and lets the button go.
    void MarkByMouse(int row, int from, int length) {
        QTableWidget* grid = window->grid();
        // Rows are passed 1-based and converted for the zero-based grid.
        grid->setCurrentCell(row - 1, 0);
        QTextEdit* sample = window->sample();
        QTextCursor c = sample->textCursor();
        // These are character positions in the sample, not bytes. For example, character 5 follows
        // "김수한무 " (five characters, nine bytes), so it maps to byte 10.
        c.setPosition(from);
        const QPoint start = sample->cursorRect(c).center();
        c.setPosition(from + length, QTextCursor::KeepAnchor);
        const QPoint end = sample->cursorRect(c).center();
        // A press, a move and a release make one drag. Releasing the button is what marks the
        // field.
        QTest::mousePress(sample->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(sample->viewport(), end);
        QTest::mouseRelease(sample->viewport(), Qt::LeftButton, Qt::NoModifier, end);
    }

    QString Cell(int row, int column) const { return window->grid()->item(row - 1, column)->text(); }

    // This finds the button by object name. The ASSERT stops the test if it is missing.
    void Click(const char* name) {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    Result Layouts() { return home.store().Select(QStringLiteral("select * from ctextread")); }

    TempHome home;
    ScriptedUi ui;
    std::unique_ptr<LayoutEditor> editor;
    std::unique_ptr<ImportLayoutDialog> window;
};

TEST_F(LayoutEditorWindow, FieldsMarkedByMouseAreSavedByTheSaveButton) {
    MarkByMouse(3, 5, 10);  // the amount, after four Hangul syllables
    MarkByMouse(4, 16, 2);  // the bank code
    MarkByMouse(5, 19, 11); // the account
    // The grid columns are start, end, length and the marked text. Ten characters from byte 10 end
    // at byte 19.
    EXPECT_EQ(
        (QStringList{Cell(3, 0), Cell(3, 1), Cell(3, 2), Cell(3, 3)}),
        (QStringList{QStringLiteral("10"), QStringLiteral("19"), QStringLiteral("10"), QStringLiteral("0000050000")}));
    // Character 16 comes after nine bytes plus eleven ASCII characters, so it is byte 21.
    EXPECT_EQ(Cell(4, 0), QStringLiteral("21"));
    // The account is eleven characters from byte 24, ending at 34 as the saved row shows.
    EXPECT_EQ(Cell(5, 3), QStringLiteral("30101234561"));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();

    // Save writes one ctextread row.
    Click("ApplyButton");
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("저장되었습니다.")});
    const Result r = Layouts();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"company_select"), QStringLiteral("01"));
    EXPECT_EQ(r.Number(0, u"amount_start"), 10);
    EXPECT_EQ(r.Number(0, u"amount_end"), 19);
    EXPECT_EQ(r.Number(0, u"bank_start"), 21);
    EXPECT_EQ(r.Number(0, u"acc_start"), 24);
    EXPECT_EQ(r.Number(0, u"acc_end"), 34);

    // Closed after saving: nothing is asked.
    ui.Clear();
    // The layout was saved, so closing asks nothing.
    window->reject();
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
}

TEST_F(LayoutEditorWindow, ClosingAChangedLayoutAsksAndSavesOnYes) {
    MarkByMouse(3, 5, 10);
    MarkByMouse(4, 16, 2);
    MarkByMouse(5, 19, 11);
    // The Yes is queued for the question that closing a changed layout asks.
    ui.Answer(true);
    // Escape closes through reject, which asks first and then saves.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{
                  {MessageKind::Question, QStringLiteral("Text 읽어들이는 방식이 변경 되었습니다. 저장하시겠습니까?")},
                  {MessageKind::Information, QStringLiteral("저장되었습니다.")}}));
    EXPECT_EQ(Layouts().Count(), 1);
}

TEST_F(LayoutEditorWindow, ClosingAChangedLayoutOnNoStoresNothing) {
    MarkByMouse(3, 5, 10);
    ui.Answer(false);
    window->reject();
    // On No, the last message says the close was cancelled, and no row is written.
    EXPECT_EQ(ui.Texts().last(), QStringLiteral("취소 되었습니다."));
    EXPECT_EQ(Layouts().Count(), 0);
}

// Hangul glyphs fill their font's height: the sample keeps room between its lines.
TEST_F(LayoutEditorWindow, SampleLinesStandApart) {
    QTextEdit* sample = window->sample();
    QTextCursor c = sample->textCursor();
    c.setPosition(0);
    const int first = sample->cursorRect(c).top();
    c.movePosition(QTextCursor::NextBlock);
    const int second = sample->cursorRect(c).top();
    // Gaps must be at least 1.3 times the font height, using integer math. For example, a height
    // of 17 gives at least 22 pixels.
    EXPECT_GE(second - first, QFontMetrics(sample->font()).height() * 13 / 10);
}

} // namespace

namespace {

// A spreadsheet sample: its first rows as a grid, a click on a cell marks the current field's
// column, and the layout is saved as a tab-delimited one.
TEST(SheetLayoutEditorWindow, ColumnsMarkedByClickingCells) {
    TempHome home;
    home.CreateStore();
    ScriptedUi ui;
    const QString path = home.paths().DataFolder() + QStringLiteral("/sheet.xlsx");
    QDir().mkpath(home.paths().DataFolder());
    ASSERT_TRUE(belnorfb::test::WriteXlsx(path, {{"성명", "은행", "계좌번호", "지급액"},
                                                 {"김민준", "11", "301-0123-4561", "n:2150000"}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    LayoutEditor editor(ui, home.store(), QStringLiteral("001"), QStringLiteral("한빛상사"), QStringLiteral("0"));
    editor.Open(file.readAll());
    ImportLayoutDialog window(ui, editor, QStringLiteral("대량입금 File Open"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // For a spreadsheet, the text sample is hidden and a cell grid is shown instead.
    EXPECT_FALSE(window.sample()->isVisible());
    QTableWidget* sheet = window.sheet();
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_EQ(sheet->rowCount(), 2);
    EXPECT_EQ(sheet->item(1, 3)->text(), QStringLiteral("2150000"));
    // Headers show the column letter and its zero-based index.
    EXPECT_EQ(sheet->horizontalHeaderItem(3)->text(), QStringLiteral("D (3)"));

    // Clicking data row 1 in a column marks that column for the field selected in the layout grid.
    const auto mark = [&](int field, int column) {
        window.grid()->setCurrentCell(field - 1, 0);
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier,
                          sheet->visualRect(sheet->model()->index(1, column)).center());
    };
    mark(2, 0); // name
    mark(3, 3); // amount
    mark(4, 1); // bank
    mark(5, 2); // account
    // Field rows store the zero-based column index, not a byte position. The amount is column 3.
    EXPECT_EQ(window.grid()->item(2, 0)->text(), QStringLiteral("3"));
    // Column 3 of the account field's row shows the clicked cell's value.
    EXPECT_EQ(window.grid()->item(4, 3)->text(), QStringLiteral("301-0123-4561"));
    ui.Clear();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("저장되었습니다.")});
    const Result r = home.store().Select(QStringLiteral("select * from ctextread"));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"special_flag"), QStringLiteral("1"));
    // Saved starts are zero-based column indexes. Column 0 is the name.
    EXPECT_EQ(r.Number(0, u"name_start"), 0);
    EXPECT_EQ(r.Number(0, u"amount_start"), 3);
    EXPECT_EQ(r.Number(0, u"bank_start"), 1);
    EXPECT_EQ(r.Number(0, u"acc_start"), 2);
    window.reject();
}

} // namespace
