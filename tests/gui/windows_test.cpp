/*
 * Tests three shared dialogs, each built directly and driven offscreen. The progress window
 * chooses its caption and bar visibility from the maximum and the group-manager flag, clamps
 * values to its range, and scales byte counts too large for the bar. The error-text window decodes
 * code-page-949 bytes into a read-only box, wraps long lines instead of scrolling sideways, closes
 * on Esc, and throws when its file cannot be read. The pay-kind dialog's passbook field counts its
 * limit in code-page-949 bytes. File cases write into a temporary home that TempHome provides per
 * test.
 */
#include "common/windows/errortextdialog.h"
#include "common/windows/paykinddialog.h"
#include "common/windows/progressdialog.h"
#include "core/codec.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::TempHome;

namespace {

// The caption handed to the progress window; the window keeps it as its title unless the case
// makes it show DesignCaption instead.
const QString kRunCaption = QStringLiteral("전송자료 파일로 생성중입니다..");

// One row of the parameter table: name becomes the instance name, max and groupManagerCopy go to
// the constructor, and barShown and caption are the expected results.
struct ProgressCase {
    const char* name;
    qint64 max;
    bool groupManagerCopy; // the group manager's copy
    bool barShown;
    QString caption;
};

// The fixture holds no state; it only binds ProgressCase as the parameter type for the instances
// below.
class ProgressWindow : public ::testing::TestWithParam<ProgressCase> {};

// Whatever the case, the bar starts at a minimum of 0 with a value of 0; only visibility and
// caption vary.
TEST_P(ProgressWindow, CaptionAndBarFollowTheCopy) {
    const ProgressCase& c = GetParam();
    ProgressDialog w(kRunCaption, c.max, c.groupManagerCopy);
    w.show();
    EXPECT_EQ(w.windowTitle(), c.caption);
    EXPECT_EQ(w.BarVisible(), c.barShown);
    EXPECT_EQ(w.bar()->minimum(), 0);
    EXPECT_EQ(w.bar()->value(), 0);
}

// Traced: a zero maximum on the workbench hides the bar and keeps the run caption; a zero maximum
// on the group manager's copy still shows the bar but takes DesignCaption; a maximum of 120 shows
// the bar with the run caption. The lambda names each instance by its name field, which gtest
// requires to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressWindow,
                         ::testing::Values(ProgressCase{"zero_max_workbench", 0, false, false, kRunCaption},
                                           ProgressCase{"zero_max_group_manager", 0, true, true,
                                                        ProgressDialog::DesignCaption()},
                                           ProgressCase{"some_max", 120, false, true, kRunCaption}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty caption also falls back to DesignCaption, as the first check shows.
TEST(ProgressWindowValues, ValuesOutsideTheRangeShowAsItsEnds) {
    ProgressDialog w(QString(), 100, false);
    EXPECT_EQ(w.windowTitle(), ProgressDialog::DesignCaption());
    // 130 against a maximum of 100 is clamped to the top, and the value reported back is 100, not
    // 130.
    w.SetProgress(130);
    EXPECT_EQ(w.Progress(), 100);
    EXPECT_EQ(w.bar()->value(), w.bar()->maximum());
    // A negative value is clamped to the bottom end, 0.
    w.SetProgress(-5);
    EXPECT_EQ(w.bar()->value(), 0);
    // Byte counts of large files go past what the bar counts in; they are scaled.
    ProgressDialog big(QString(), 5'000'000'000LL, false);
    // 5,000,000,000 is larger than the int range a QProgressBar holds, so the dialog must map it
    // onto a smaller range; 2,500,000,000 is half the maximum.
    big.SetProgress(2'500'000'000LL);
    // The ratio is compared rather than a raw value, because the scaled maximum is the dialog's
    // own choice; half must come out within 0.1 percent.
    EXPECT_NEAR(double(big.bar()->value()) / big.bar()->maximum(), 0.5, 0.001);
}

// The file is written through cp949::Encode, so Load must decode code-page-949 bytes to get the
// Hangul back.
TEST(ErrorTextWindow, ShowsTheCodePage949FileReadOnlyAndEscCloses) {
    TempHome home;
    const QString path = home.paths().DataFolder() + QStringLiteral("/오류.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CRLF line ends are written here; the expected text below has plain LF, so the box shows them
    // converted.
    f.write(cp949::Encode(QStringLiteral("001 똠방각하  ,( 계좌번호 오류 ) \r\n002 홍길동\r\n")));
    f.close();

    ErrorTextDialog w(path);
    w.Load();
    // The title is a fixed prefix followed by the full path that was passed in.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Error내역 Display---") + path);
    EXPECT_TRUE(w.textBox()->isReadOnly());
    EXPECT_EQ(w.textBox()->toPlainText(), QStringLiteral("001 똠방각하  ,( 계좌번호 오류 ) \n002 홍길동\n"));
    EXPECT_EQ(w.hintLabel()->text(), QStringLiteral("[Esc] 종료"));

    // exec blocks in its own event loop, so the Esc press is queued with a zero-delay timer and
    // only runs once that loop has started; without it the test would hang.
    QTimer::singleShot(0, &w, [&] { QTest::keyClick(w.textBox(), Qt::Key_Escape); });
    w.exec(); // returns only because Esc closed it
    EXPECT_FALSE(w.isVisible());
}

// A client's tab-separated line is long: its tags still show without scrolling sideways, at the
// workbench's type size.
TEST(ErrorTextWindow, TagsOfALongLineShowWithoutScrolling) {
    // Twelve groups of three tab-separated fields push the tags, which come after the account
    // number, far past the window's width.
    QString line = QStringLiteral("2026-12\t대성정밀급여\t");
    for (int i = 0; i < 12; ++i)
        line += QStringLiteral("부서%1\t직급%1\t비고란 %1\t").arg(i);
    line += QStringLiteral("30101234562,( 계좌번호 오류 ) ,( 입금한도 초과 ) ");
    ErrorTextDialog w(QStringLiteral("data/대성정밀-이체오류자료-20261215.txt"));
    // No file is written for the constructor's path, so the text comes only from the encoded bytes
    // given to Show.
    w.Show(cp949::Encode(line + QStringLiteral("\r\n")));
    w.show();
    // Wrapping and cursor geometry are only settled once the window is exposed, so the checks
    // below must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QPlainTextEdit* text = w.textBox();
    // The expected type size of 10 points is the workbench's.
    EXPECT_EQ(text->font().pointSize(), 10);
    // A horizontal scroll maximum of 0 means long lines wrap instead of scrolling sideways.
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    // The rectangle of the document's last position must lie inside the viewport, so the final tag
    // is visible without any scrolling; its x and y are printed if it is not.
    const QRect last = text->cursorRect(end);
    EXPECT_TRUE(text->viewport()->rect().contains(last.center())) << last.x() << "," << last.y();
    // Wrapping is only visual: the text still holds the line unbroken, with CRLF turned into LF.
    EXPECT_EQ(text->toPlainText(), line + u'\n'); // the file's text, unchanged
}

// A file of zero bytes gives an empty box rather than an error.
TEST(ErrorTextWindow, EmptyFileOpensEmpty) {
    TempHome home;
    const QString path = home.paths().DataFolder() + QStringLiteral("/empty.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ErrorTextDialog w(path);
    w.Load();
    EXPECT_TRUE(w.textBox()->toPlainText().isEmpty());
}

// A missing file makes Load throw std::runtime_error, leaving the handling to whoever called it.
TEST(ErrorTextWindow, UnreadableFileIsAFailureForTheCaller) {
    TempHome home;
    ErrorTextDialog w(home.paths().DataFolder() + QStringLiteral("/missing.txt"));
    EXPECT_THROW(w.Load(), std::runtime_error);
}

} // namespace

namespace {

// The passbook text field counts as the store and the file do: code-page-949 bytes, two for a
// Hangul syllable.
TEST(PayKindWindow, ThePassbookFieldTakesNoMoreBytesThanItsWidth) {
    // Each corvan value has its own limit: "0" allows 10 bytes and "1" allows 12.
    belnorfb::testing::ScriptedUi ui;
    for (const auto& [corvan, limit] : {std::pair{QStringLiteral("0"), 10}, std::pair{QStringLiteral("1"), 12}}) {
        PayKindDialog dialog(ui, false, corvan);
        auto* passbook = dialog.findChild<QLineEdit*>(QStringLiteral("Edit5"));
        ASSERT_NE(passbook, nullptr);
        // Eight Hangul syllables take 16 bytes, so the field must stop at 5 syllables (10 bytes)
        // or 6 (12 bytes). Inserting one character at a time means the limit must hold on each
        // insertion, not only on a pasted whole.
        for (const QChar c : QStringLiteral("가나다라마바사아")) // typed one by one, as an input method does
            passbook->insert(QString(c));
        EXPECT_EQ(cp949::Encode(passbook->text()).size(), limit) << passbook->text().toStdString();
        passbook->clear();
        // ASCII letters take one byte each, so the 14 typed letters are cut to exactly as many
        // characters as the limit.
        QTest::keyClicks(passbook, QStringLiteral("ABCDEFGHIJKLMN"));
        EXPECT_EQ(passbook->text().size(), limit);
    }
}

} // namespace
