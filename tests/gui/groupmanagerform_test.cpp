// The group manager window driven by keys and clicks, offscreen.
#include "common/windows/printdialog.h"
#include "common/windows/reportpreview.h"
#include "core/store.h"
#include "form_keys.h"
#include "groupmanager/windows/groupmanagerform.h"
#include "support/branch_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::BranchTest;
using belnorfb::testing::ControlOf;
using belnorfb::testing::Keys;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::ShowActive;
using belnorfb::testing::Shown;
using belnorfb::testing::TempHome;

namespace {

// Each test gets a branch fixture with a transfer kind added before the form is built, so the
// form's lists include it, and the form already shown active.
class GroupManagerWindow : public BranchTest {
protected:
    void SetUp() override {
        BranchTest::SetUp();
        AddTransferKind(u"1", u"92", u"7654321", u"보험료");
        form = std::make_unique<GroupManagerForm>(ui, &home.store());
        // ShowActive asserts inside a void helper, which only leaves the helper; this wrapper
        // stops SetUp as well when that happens.
        ASSERT_NO_FATAL_FAILURE(ShowActive(*form, ui));
    }

    // Looks up a control by object name through ControlOf, which also records a failure when none
    // of that type exists.
    template <typename T> T* Get(const char* name) { return ControlOf<T>(*form, name); }

    // Types into the focused field, then Enter.
    void TypeHere(const QString& text) {
        // Typing goes to whatever holds the focus, so each step follows where the previous Enter
        // moved it; Keys sends text-carrying key presses so Hangul reaches the field.
        QWidget* focus = QApplication::focusWidget();
        Keys(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
    }

    std::unique_ptr<GroupManagerForm> form;
};

// Walks the entry row in its Enter order: Edit6, Edit2, Edit3, Edit4, Edit5, Edit7, ComboBox4,
// Edit1, with Enter in Edit1 saving.
TEST_F(GroupManagerWindow, AnItemTypedAlongTheEntryRowWithEnterIsSaved) {
    Get<QLineEdit>("Edit6")->setFocus();
    TypeHere(QStringLiteral("홍길동"));
    // The default bank's code stands in Edit2; the clerk types another one over it.
    ASSERT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit2"));
    EXPECT_EQ(Get<QLineEdit>("Edit2")->text(), QStringLiteral("12"));
    // Selecting first makes the typed 11 replace the default 12 instead of being appended to it.
    Get<QLineEdit>("Edit2")->selectAll();
    TypeHere(QStringLiteral("11"));
    EXPECT_EQ(Get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("농협")); // found when left
    ASSERT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit3"));
    TypeHere(QStringLiteral("301-0123-4561"));
    ASSERT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit4"));
    TypeHere(QStringLiteral("1,500,000"));
    ASSERT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit5"));
    TypeHere(QStringLiteral("보험"));
    ASSERT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit7"));
    // Enter with nothing typed still moves on, leaving Edit7 empty.
    TypeHere(QString());
    ASSERT_EQ(QApplication::focusWidget(), Get<QComboBox>("ComboBox4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit1"));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
    // The answer is queued before the Enter that asks, so the save question is answered yes.
    ui.Answer(true);
    TypeHere(QStringLiteral("3월분")); // Enter in the last field saves

    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, QStringLiteral("저장하시겠습니까?")},
                                           {MessageKind::Information, QStringLiteral("저장 되었습니다.")}}));
    const Result r = home.store().Select(QStringLiteral("select * from houtgdetail"));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("홍길동"));
    EXPECT_EQ(r.Text(0, u"bank_code"), QStringLiteral("11"));
    // The stored values are normalized: 301-0123-4561 is kept as 30101234561, and 1,500,000 as the
    // number 1500000.
    EXPECT_EQ(r.Text(0, u"account_no"), QStringLiteral("30101234561"));
    EXPECT_EQ(r.Number(0, u"amount"), 1500000);
    EXPECT_EQ(r.Text(0, u"payment_no"), QStringLiteral("보험"));
    EXPECT_EQ(r.Text(0, u"bigo"), QStringLiteral("3월분"));
    EXPECT_EQ(r.Text(0, u"money_gubun"), QStringLiteral("00"));
    // The entry row is cleared for the next item, the focus in its first field; the item and the
    // group's history row are listed.
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit6"));
    EXPECT_TRUE(Get<QLineEdit>("Edit6")->text().isEmpty());
    // The cleared row gets the default bank code back, as at the start.
    EXPECT_EQ(Get<QLineEdit>("Edit2")->text(), QStringLiteral("12"));
    auto* items = Get<QTableView>("DBGrid1");
    ASSERT_EQ(items->model()->rowCount(), 1);
    // The item grid shows the stored amount with thousands separators again.
    EXPECT_EQ(items->model()->index(0, 5).data().toString(), QStringLiteral("1,500,000"));
    auto* history = Get<QTableView>("DBGrid2");
    ASSERT_EQ(history->model()->rowCount(), 1);
    EXPECT_EQ(history->model()->index(0, 4).data().toString(), QStringLiteral("1"));

    // A click on the group row, then Delete in an entry field, removes the whole group.
    ui.Clear();
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {},
                      history->visualRect(history->model()->index(0, 0)).center());
    ui.Answer(true);
    // With the group row selected, Delete in an entry field removes the whole group; the question
    // names the group from the fixture data.
    QTest::keyClick(Get<QLineEdit>("Edit6"), Qt::Key_Delete);
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("선택된 그룹자료(정규직)를 삭제 하시겠습니까?")},
                            {MessageKind::Information, QStringLiteral("그룹전체자료가 삭제 되었습니다.")}}));
    EXPECT_EQ(home.store().Select(QStringLiteral("select * from houtgdetail")).Count(), 0);
    EXPECT_EQ(history->model()->rowCount(), 0);
}

// The Delete key on the item grid asks once, and deletes once, wherever the key goes on to.
TEST_F(GroupManagerWindow, DeleteOnTheItemGridAsksOnce) {
    // Items are written straight to the store, so ShowSequence is rerun to list them.
    AddGroupItems({u"홍길동", u"임꺽정"});
    form->ShowSequence();
    auto* items = Get<QTableView>("DBGrid1");
    ASSERT_EQ(items->model()->rowCount(), 2);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(items->model()->index(0, 3)).center());
    ASSERT_EQ(QApplication::focusWidget(), items);
    ui.Clear();
    // A no answer first: exactly one question and no row removed, so one key press does not ask
    // twice.
    ui.Answer(false);
    QTest::keyClick(items, Qt::Key_Delete);
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("선택된 자료를 삭제 하시겠습니까?")}}));
    EXPECT_EQ(home.store().Select(QStringLiteral("select * from houtgdetail")).Count(), 2);
    ui.Clear();
    ui.Answer(true);
    // Then yes: one question, one notice, one of the two rows gone.
    QTest::keyClick(items, Qt::Key_Delete);
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, QStringLiteral("선택된 자료를 삭제 하시겠습니까?")},
                                           {MessageKind::Information, QStringLiteral("삭제 되었습니다.")}}));
    EXPECT_EQ(home.store().Select(QStringLiteral("select * from houtgdetail")).Count(), 1);
}

// Saved from the button or by a change of a listed item, the entry row waits in its first field
// for the next item.
TEST_F(GroupManagerWindow, AfterASaveTheFocusIsInTheFirstField) {
    AddGroupItems({u"홍길동"});
    form->ShowSequence();
    auto* items = Get<QTableView>("DBGrid1");
    ASSERT_EQ(items->model()->rowCount(), 1);

    // A new item, the focus left in the remark, saved with the button.
    Get<QLineEdit>("Edit6")->setText(QStringLiteral("임꺽정"));
    Get<QLineEdit>("Edit2")->setText(QStringLiteral("11"));
    Get<QLineEdit>("Edit3")->setText(QStringLiteral("30101234561"));
    Get<QLineEdit>("Edit4")->setText(QStringLiteral("2000"));
    Get<QLineEdit>("Edit1")->setFocus();
    ui.Answer(true);
    QTest::mouseClick(Get<QWidget>("BitBtn2"), Qt::LeftButton);
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, QStringLiteral("저장하시겠습니까?")},
                                           {MessageKind::Information, QStringLiteral("저장 되었습니다.")}}));
    EXPECT_EQ(items->model()->rowCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit6"));

    // A listed item loaded by a click, its amount changed, saved with Enter in the remark.
    ui.Clear();
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(items->model()->index(0, 1)).center());
    ASSERT_EQ(QApplication::focusWidget(), items);
    Get<QLineEdit>("Edit4")->setText(QStringLiteral("3000"));
    Get<QLineEdit>("Edit1")->setFocus();
    // Two answers are queued: one for the save question and one for the question about an item
    // that is already registered.
    ui.Answer(true);
    ui.Answer(true);
    QTest::keyClick(Get<QLineEdit>("Edit1"), Qt::Key_Return);
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("저장하시겠습니까?")},
                            {MessageKind::Question, QStringLiteral("이미 등록된 자료 입니다. 변경하시겠습니까?")},
                            {MessageKind::Information, QStringLiteral("변경되었습니다.")}}));
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit6"));
}

// An unknown bank code gives a warning, and the focus stays in the bank code field for correction.
TEST_F(GroupManagerWindow, AWrongBankCodeTakesTheFocusBack) {
    Get<QLineEdit>("Edit2")->setFocus();
    Get<QLineEdit>("Edit2")->selectAll();
    TypeHere(QStringLiteral("55"));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, QStringLiteral("은행코드 오류입니다.")}}));
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit2"));
}

TEST_F(GroupManagerWindow, ThePrintButtonOffersCompanyAndGroupAndPreviewsTheItems) {
    // One item written straight to the store for the print dialog and preview to find.
    home.store().Append(QStringLiteral("houtgdetail"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                        {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                                        {QStringLiteral("Trade_code"), QStringLiteral("92")},
                                                        {QStringLiteral("Gikwan_code"), QStringLiteral("7654321")},
                                                        {QStringLiteral("Name"), QStringLiteral("홍길동")},
                                                        {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                                        {QStringLiteral("Account_no"), QStringLiteral("30101234561")},
                                                        {QStringLiteral("Amount"), 1000.0}});
    // The start values are ones the final checks reject, so a dialog or preview that never opens
    // fails the test.
    QStringList groups;
    bool dateShown = true;
    int pages = -1;
    // The hook sees every modal window and ignores any that is not the print dialog; inside, it
    // records the groups and date visibility, picks the group at index 1, installs a second hook
    // for the preview and prints.
    ui.OnModal([&](QObject* w) {
        auto* dialog = qobject_cast<PrintDialog*>(w);
        if (!dialog)
            return 0;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("대량입금 그룹 출력 "));
        for (int i = 0; i < dialog->groups()->count(); ++i)
            groups << dialog->groups()->itemText(i);
        dateShown = !dialog->date()->isHidden();
        dialog->groups()->setCurrentIndex(1);
        ui.OnModal([&](QObject* p) {
            auto* preview = qobject_cast<ReportPreview*>(p);
            if (!preview)
                return 0;
            // The preview is shown and pending events processed before its page count is read.
            preview->show();
            QApplication::processEvents();
            pages = preview->PageCount();
            return 0;
        });
        dialog->Print();
        return 0;
    });
    QTest::mouseClick(Get<QWidget>("BitBtn10"), Qt::LeftButton);
    // The group list starts with 전체 ahead of the fixture's group, and the date picker stays hidden
    // for this print.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("전체"), QStringLiteral("정규직")}));
    EXPECT_FALSE(dateShown);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
}

} // namespace
