// The deposit workbench window driven by keys and clicks, offscreen.
#include "common/windows/errorinquirydialog.h"
#include "common/windows/grouppickerdialog.h"
#include "common/windows/importlayoutdialog.h"
#include "common/windows/paykinddialog.h"
#include "common/windows/printdialog.h"
#include "common/windows/reportpreview.h"
#include "common/windows/transmissionsummarydialog.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/store.h"
#include "core/xlsxexport.h"
#include "form_keys.h"
#include "readable_columns.h"
#include "support/branch_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"
#include "support/xlsx_book.h"
#include "workbench/windows/depositform.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextCharFormat>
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

// Each test starts with one transfer kind in the store and a deposit form shown and active. The
// form gets the scripted UI, a fixed clock and the temporary home's store; if ShowActive fails,
// the set-up stops there.
class WorkbenchWindow : public BranchTest {
protected:
    void SetUp() override {
        BranchTest::SetUp();
        AddTransferKind(u"0", u"91", u"1234567", u"급여이체", u"35120012345675");
        form = std::make_unique<DepositForm>(ui, clock, &home.store());
        ASSERT_NO_FATAL_FAILURE(ShowActive(*form, ui));
    }

    // Finds a child control of the form by object name and type.
    template <typename T> T* Get(const char* name) { return ControlOf<T>(*form, name); }

    // Types into a field as a clerk does: focus, text, Enter.
    void TypeInto(const char* field, const QString& text) {
        QLineEdit* e = Get<QLineEdit>(field);
        e->setFocus();
        // Selecting everything first makes the typed text replace whatever the field already held.
        e->selectAll();
        Keys(e, text);
        // Return goes to whichever widget has focus after the typing, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Every row of belnorin in rcnt order, so the row indexes follow the order the rows were saved
    // in.
    Result Rows() { return home.store().Select(QStringLiteral("select * from belnorin order by rcnt")); }

    // A fixed time makes the transfer date the form derives repeatable, along with every path and
    // message that includes it.
    FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 0))};
    std::unique_ptr<DepositForm> form;
};

// The focus moves forward on each Enter: Edit7, Edit3, Edit6, the pay kind, Edit5, Edit1, Edit4.
// Enter in Edit4 asks a question and saves.
TEST_F(WorkbenchWindow, ARequestTypedThroughTheFieldsWithEnterIsSaved) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("입금 화면(v1.01)"));
    // The default bank is selected; its code is left for the clerk to type.
    EXPECT_EQ(Get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("Corvan회원"));
    EXPECT_TRUE(Get<QLineEdit>("Edit7")->text().isEmpty());
    TypeInto("Edit7", QStringLiteral("11"));
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit3"));
    TypeInto("Edit3", QStringLiteral("301-0123-4561")); // passes: the focus moves on
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit6"));
    TypeInto("Edit6", QStringLiteral("O'Neil"));
    // Enter on the pay kind moves on without changing it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // past the pay kind
    TypeInto("Edit5", QStringLiteral("급여"));
    TypeInto("Edit1", QStringLiteral("123"));
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit4"));
    // The yes answer is queued before Edit4's Enter, because the question is asked while that key
    // is being handled.
    ui.Answer(true);
    // "1,000.5" with its grouping comma is stored as 1000.5.
    TypeInto("Edit4", QStringLiteral("1,000.5"));

    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("입력하신 자료를 DB에 추가 하시겠습니까?")},
                            {MessageKind::Information, QStringLiteral("추가 되었습니다.")}}));
    const Result r = Rows();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"account_no"), QStringLiteral("301-0123-4561"));
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("O'Neil"));
    EXPECT_DOUBLE_EQ(r.Number(0, u"amount"), 1000.5);
    // The fields are cleared, the grid lists the row, the totals and sums show it.
    EXPECT_TRUE(Get<QLineEdit>("Edit3")->text().isEmpty());
    auto* grid = Get<QTableView>("DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Column 6 shows the amount rounded and grouped: 1000.5 becomes "1,001".
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), QStringLiteral("1,001"));
    EXPECT_EQ(Get<QLabel>("Panel28")->text(), QStringLiteral("1"));
    EXPECT_EQ(Get<QLabel>("Panel24")->text(), QStringLiteral("1,001"));
    EXPECT_EQ(Get<QTableWidget>("StringGrid1")->item(0, 2)->text(), QStringLiteral("1,001"));
    belnorfb::testing::ExpectReadable(Get<QTableWidget>("StringGrid1"), {1, 2}, "업체별 합계금액");
    // After a save the focus goes back to Edit7, ready for the next request.
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit7"));
}

// "30101234562" fails the account check while "30101234561" passes elsewhere. The failure brings
// only a plain message, and the focus stays in Edit3 so the number can be corrected.
TEST_F(WorkbenchWindow, AFailedAccountKeepsTheFocus) {
    TypeInto("Edit7", QStringLiteral("11"));
    TypeInto("Edit3", QStringLiteral("30101234562"));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Plain, QStringLiteral("계좌번호 오류입니다. 확인요망")}}));
    EXPECT_EQ(QApplication::focusWidget(), Get<QLineEdit>("Edit3"));
}

TEST_F(WorkbenchWindow, ARowIsLoadedCorrectedAndDeletedFromTheGrids) {
    // Rows are saved through the controller here, without typing them into the fields; each save
    // asks a question, so a yes is queued before it.
    WorkbenchController& c = form->controller();
    for (const QString& amount : {QStringLiteral("1000"), QStringLiteral("2000")}) {
        c.Entry = {QStringLiteral("11"), QStringLiteral("30101234561"), QStringLiteral("홍길동"), {}, {}, amount};
        ui.Answer(true);
        c.SaveWithoutGuard();
    }
    // Clearing the recorded messages makes the later checks see only their own messages.
    ui.Clear();
    auto* grid = Get<QTableView>("DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 2);

    // Click the second row: it fills the entry fields.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 3)).center());
    EXPECT_EQ(Get<QLineEdit>("Edit4")->text(), QStringLiteral("2,000"));
    // Correct its amount and save with F2.
    ui.Clear();
    Get<QLineEdit>("Edit4")->setFocus();
    Get<QLineEdit>("Edit4")->selectAll();
    Keys(Get<QLineEdit>("Edit4"), QStringLiteral("2500"));
    ui.Answer(true);
    // F2 in Edit4 saves the corrected row. Because a row with the same account and amount already
    // exists, the form asks whether to change it; with yes, the second row's amount becomes 2500.
    QTest::keyClick(Get<QLineEdit>("Edit4"), Qt::Key_F2);
    EXPECT_EQ(ui.Messages().value(0).text,
              QStringLiteral("이미 계좌번호, 금액이 같은 자료가 존재합니다. 수정하시겠습니까?"));
    EXPECT_DOUBLE_EQ(Rows().Number(1, u"amount"), 2500);

    // Select the first row in the grid and press Delete there.
    ui.Clear();
    grid->setFocus();
    grid->selectRow(0);
    ui.Answer(true);
    // Delete in the grid removes only the selected row, after a question.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, QStringLiteral("선택된 자료를 삭제하시겠습니까?")},
                                           {MessageKind::Plain, QStringLiteral("총 1건의 자료가 삭제 되었습니다.")}}));
    ASSERT_EQ(Rows().Count(), 1);
    // The row left over keeps its rcnt "0002", so numbers are not reassigned after a delete.
    EXPECT_EQ(Rows().Text(0, u"rcnt"), QStringLiteral("0002"));

    // Click the company in the sums grid, then the delete button.
    ui.Clear();
    auto* sums = Get<QTableWidget>("StringGrid1");
    ASSERT_GE(sums->rowCount(), 1);
    // Clicking the company in the sums grid chooses it; BitBtn3 then deletes every row of that
    // company and transfer date, after a question that names both.
    QTest::mouseClick(sums->viewport(), Qt::LeftButton, {}, sums->visualItemRect(sums->item(0, 0)).center());
    ui.Answer(true);
    QTest::mouseClick(Get<QWidget>("BitBtn3"), Qt::LeftButton);
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, QStringLiteral("선택된 거래처 전체자료를 삭제하시겠습니까?\n\n"
                                                                   "거래처: 한빛상사\n이체일자: 2026-12-14")},
                            {MessageKind::Information, QStringLiteral("삭제되었습니다.")}}));
    EXPECT_EQ(Rows().Count(), 0);
}

TEST_F(WorkbenchWindow, TheTransmissionButtonWritesTheFileAndShowsTheSummary) {
    WorkbenchController& c = form->controller();
    c.Entry = {QStringLiteral("11"),     QStringLiteral("30101234561"), QStringLiteral("홍길동"), {}, {},
               QStringLiteral("1500000")};
    ui.Answer(true);
    c.SaveWithoutGuard();
    ui.Clear();
    QStringList summary;
    QString caption;
    ui.Answer(true);
    // The handler copies the caption and the three cells of the summary's first row, then returns
    // 1; it returns 0 for any other window.
    ui.OnModal([&](QObject* window) {
        auto* dialog = qobject_cast<TransmissionSummaryDialog*>(window);
        if (!dialog)
            return 0;
        caption = dialog->windowTitle();
        for (int col = 0; col < 3; ++col)
            summary << dialog->grid()->item(0, col)->text();
        return 1;
    });
    QTest::mouseClick(Get<QWidget>("BitBtn7"), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("이체자료 생성 세부 내역"));
    EXPECT_EQ(summary, (QStringList{QStringLiteral("한빛상사"), QStringLiteral("1"), QStringLiteral("1,500,000")}));
    // The file lies in folders named by the transfer date's year-month and day, and is named after
    // the institution code 1234567 set up for the transfer kind.
    const QString path = home.Path() + QStringLiteral("/send/202612/14/1234567.Dat");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ui.Messages().last(), (Shown{MessageKind::Information, QStringLiteral("송신파일(") + path +
                                                                         QStringLiteral(") 생성이 완료되었습니다.")}));
}

TEST_F(WorkbenchWindow, AFileIsImportedThroughTheLayoutEditorAndThePayKindDialog) {
    // A layout row for company 001 giving the field positions of amount, bank and account: 1, 2
    // and 3, with the name in field 0, matching the tab-separated lines below.
    home.store().Append(QStringLiteral("ctextread"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                      {QStringLiteral("Company_name"), QStringLiteral("한빛상사")},
                                                      {QStringLiteral("Company_select"), QStringLiteral("01")},
                                                      {QStringLiteral("Company_content"), QStringLiteral("월급")},
                                                      {QStringLiteral("Special_flag"), QStringLiteral("1")},
                                                      {QStringLiteral("Amount_start"), 1.0},
                                                      {QStringLiteral("Bank_start"), 2.0},
                                                      {QStringLiteral("Acc_start"), 3.0}});
    const QString file = home.paths().DataFolder() + QStringLiteral("/client.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second line's account is "1", so only the first line can be converted.
        f.write(cp949::Encode(QStringLiteral("홍길동\t50000\t11\t30101234561\r\n임꺽정\t1\t11\t1\r\n")));
    }
    QString editorCaption, sampleStart;
    // Scripts the answer of the file-open dialog.
    ui.ChooseFile(file);
    // Each handler returns 0 for windows of other types.
    ui.OnModal([&](QObject* w) {
        auto* editor = qobject_cast<ImportLayoutDialog*>(w);
        if (!editor)
            return 0;
        editorCaption = editor->windowTitle();
        sampleStart = editor->sample()->toPlainText().left(3);
        // The layout is accepted unchanged.
        editor->accept();
        return 1;
    });
    ui.OnModal([&](QObject* w) {
        auto* dialog = qobject_cast<PayKindDialog*>(w);
        if (!dialog)
            return 0;
        dialog->passbookText()->setText(QStringLiteral("12월급여"));
        // Index 1 is the kind stored as money_gubun "01".
        dialog->payKinds()->setCurrentIndex(1);
        // The window's result is 1 only if Apply accepted the input.
        return dialog->Apply() ? 1 : 0;
    });
    ui.Answer(true); // 선택한 파일을 이체일자(12월14일) DB로 변경하시겠습니까?
    // A catch-all handler for the last window, the error text for the rejected line.
    ui.OnModal([](QObject*) { return 1; }); // the error-text window
    QTest::mouseClick(Get<QWidget>("BitBtn6"), Qt::LeftButton);
    EXPECT_EQ(editorCaption, QStringLiteral("대량입금 File Open"));
    EXPECT_EQ(sampleStart, QStringLiteral("홍길동"));
    const QStringList texts = ui.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("선택한 파일을 이체일자(12월14일) DB로 변경하시겠습니까? ")));
    // One converted line out of two; the row count below confirms the other was rejected.
    EXPECT_TRUE(texts.contains(QStringLiteral("총 1건의 자료를 Convert 하였습니다.")));
    const Result r = Rows();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"payment_no"), QStringLiteral("12월급여"));
    EXPECT_EQ(r.Text(0, u"money_gubun"), QStringLiteral("01"));
    EXPECT_EQ(Get<QTableView>("DBGrid1")->model()->rowCount(), 1);
}

// Two requests typed and answered by the centre with failures.
class AnsweredBatch : public WorkbenchWindow {
protected:
    // Two requests are saved and then given a centre answer, so every row counts as a failure.
    void SetUp() override {
        WorkbenchWindow::SetUp();
        // If the base set-up failed, the form cannot be used, so nothing more is added.
        if (HasFatalFailure())
            return;
        WorkbenchController& c = form->controller();
        for (const auto& [account, name] : {std::pair{QStringLiteral("30101234561"), QStringLiteral("홍길동")},
                                            std::pair{QStringLiteral("30200000011"), QStringLiteral("김철수")}}) {
            c.Entry = {QStringLiteral("11"), account, name, {}, {}, QStringLiteral("50000")};
            ui.Answer(true);
            // An empty argument still saves; SaveEntry reports success with true.
            ASSERT_TRUE(c.SaveEntry(QString()));
        }
        // Result code '11' is written straight into the store for every row, without going through
        // the form.
        home.store().Exec(QStringLiteral("update belnorin set result_code = '11'"));
        ui.Clear();
    }
};

// BitBtn1 opens the inquiry window for the transfer date; both rows are listed, the second is
// selected, and Button2 writes it to a text file after a question.
TEST_F(AnsweredBatch, TheInquiryWindowWritesTheSelectedRow) {
    QString date;
    int listed = 0;
    ui.OnModal([&](QObject* w) {
        auto* window = qobject_cast<ErrorInquiryDialog*>(w);
        if (!window)
            return 0;
        date = window->dateLabel()->text();
        listed = window->grid()->model()->rowCount();
        window->grid()->selectionModel()->select(window->grid()->model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ui.Answer(true); // 선택한 자료를 파일로 생성 하시겠습니까?
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Button2")), Qt::LeftButton);
        return 1;
    });
    QTest::mouseClick(Get<QWidget>("BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(date, QStringLiteral("2026-12-14"));
    EXPECT_EQ(listed, 2);
    const QString path = home.Path() + QStringLiteral("/data/Err_2026-12-14.txt");
    EXPECT_EQ(ui.Texts().last(), path + QStringLiteral(" 파일로 생성이 완료되었습니다."));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is 74 bytes long. The selected row's name starts at byte offset 19; its three
    // Hangul syllables take six code-page-949 bytes.
    EXPECT_EQ(bytes.size(), 74);
    EXPECT_EQ(bytes.mid(19, 6), cp949::Encode(QStringLiteral("김철수")));
}

TEST_F(AnsweredBatch, ThePrintDialogShowsThePreviewOfTheChosenRows) {
    int pages = -1;
    QString caption;
    // The preview handler is added from inside the print dialog's handler, so it is only in place
    // while Print runs.
    ui.OnModal([&](QObject* w) {
        auto* dialog = qobject_cast<PrintDialog*>(w);
        if (!dialog)
            return 0;
        caption = dialog->windowTitle();
        dialog->date()->setDate(QDate(2026, 12, 14));
        // Index 2 chooses every result, so both failed rows are printed.
        dialog->results()->setCurrentIndex(2); // 전체
        ui.OnModal([&](QObject* p) {
            auto* preview = qobject_cast<ReportPreview*>(p);
            if (!preview)
                return 0;
            preview->show(); // the preview lays the pages out when shown
            QApplication::processEvents();
            pages = preview->PageCount();
            // The preview gets a result of 0 once its page count has been read.
            return 0;
        });
        // Print is called directly rather than through a button.
        dialog->Print();
        return 0;
    });
    QTest::mouseClick(Get<QWidget>("BitBtn10"), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("대량입금 출력 "));
    EXPECT_EQ(pages, 1);
    // No message means nothing went wrong; otherwise every recorded text is printed.
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
}

// "엑셀로 저장" of the inquiry window (the selected row) and of the print dialog (its choice).
TEST_F(AnsweredBatch, BothWindowsSaveTheirRowsAsASheet) {
    ui.OnModal([&](QObject* w) {
        auto* window = qobject_cast<ErrorInquiryDialog*>(w);
        if (!window)
            return 0;
        // As in the inquiry test, the second row is selected, but SheetButton saves it as a sheet
        // rather than as text.
        window->grid()->selectionModel()->select(window->grid()->model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ui.Answer(true); // 선택한 자료를 파일로 생성 하시겠습니까?
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("SheetButton")), Qt::LeftButton);
        return 1;
    });
    QTest::mouseClick(Get<QWidget>("BitBtn1"), Qt::LeftButton);
    const QString errors = home.Path() + QStringLiteral("/data/Err_2026-12-14.xlsx");
    EXPECT_EQ(ui.Texts().last(), msg::SheetSaved(errors));
    const belnorfb::testing::XlsxBook failures(errors);
    // The sheet has two rows; the selected row's name is in row 1, column 1.
    ASSERT_EQ(failures.Rows(), 2);
    EXPECT_EQ(failures.Cell(1, 1).text, QStringLiteral("김철수"));

    ui.Clear();
    ui.OnModal([&](QObject* w) {
        auto* dialog = qobject_cast<PrintDialog*>(w);
        if (!dialog)
            return 0;
        dialog->date()->setDate(QDate(2026, 12, 14));
        dialog->results()->setCurrentIndex(2); // 전체
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("SheetButton")), Qt::LeftButton);
        return 0;
    });
    QTest::mouseClick(Get<QWidget>("BitBtn10"), Qt::LeftButton);
    ASSERT_EQ(ui.Texts().size(), 1);
    // The only message begins with the path, so its first space-separated word is the report file.
    const QString report = ui.Texts().first().section(u' ', 0, 0);
    // The name carries a suffix after the date that the dialog chooses, so only the start is
    // checked.
    EXPECT_TRUE(report.startsWith(home.Path() + QStringLiteral("/data/Prt_2026-12-14_"))) << report.toStdString();
    const belnorfb::testing::XlsxBook lines(report);
    // Three rows, with the second failure's name in row 2, column 2.
    ASSERT_EQ(lines.Rows(), 3);
    EXPECT_EQ(lines.Cell(2, 2).text, QStringLiteral("김철수"));
}

// The holidays of the 휴일 table stand out in the transfer date's calendars as Sundays do, their
// note on hover; other days keep the calendar's own look.
TEST_F(WorkbenchWindow, TheHolidaysAreMarkedInTheDatePickersCalendars) {
    home.store().Append(QStringLiteral("holyday"), {{QStringLiteral("HolyDate"), QStringLiteral("20261225")},
                                                    {QStringLiteral("Content"), QStringLiteral("성탄절")}});
    form->ShowSequence();
    QTextCharFormat printHoliday, printWorkday;
    // The print dialog's calendar is read for the holiday and for the workday before it; the
    // handler returns 0.
    ui.OnModal([&](QObject* w) {
        if (auto* dialog = qobject_cast<PrintDialog*>(w)) {
            printHoliday = dialog->date()->calendarWidget()->dateTextFormat(QDate(2026, 12, 25));
            printWorkday = dialog->date()->calendarWidget()->dateTextFormat(QDate(2026, 12, 24));
        }
        return 0;
    });
    QTest::mouseClick(Get<QWidget>("BitBtn10"), Qt::LeftButton);
    QCalendarWidget* workbench = Get<QDateEdit>("DateTimePicker1")->calendarWidget();
    // Sunday's weekday colour is the reference the holiday must match; an empty brush would make
    // that comparison meaningless.
    const QBrush sunday = workbench->weekdayTextFormat(Qt::Sunday).foreground();
    ASSERT_NE(sunday.style(), Qt::NoBrush);
    // The same three checks apply to both pickers.
    const struct {
        const char* picker;
        QTextCharFormat holiday, workday;
    } cases[] = {
        {"workbench", workbench->dateTextFormat(QDate(2026, 12, 25)), workbench->dateTextFormat(QDate(2026, 12, 24))},
        {"print dialog", printHoliday, printWorkday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        EXPECT_EQ(c.holiday.foreground().color(), sunday.color());
        EXPECT_EQ(c.holiday.toolTip(), QStringLiteral("성탄절"));
        // A workday has no foreground brush of its own, so it keeps the calendar's look.
        EXPECT_EQ(c.workday.foreground().style(), Qt::NoBrush);
    }
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
}

TEST_F(WorkbenchWindow, ADoubleClickedGroupIsAddedAndTheWindowCloses) {
    Store& s = home.store();
    // A group member and a group history row for company 002, group 0001 and trade code 91; the
    // picker lists the group from them.
    s.Append(QStringLiteral("hingdetail"), {{QStringLiteral("Company_code"), QStringLiteral("002")},
                                            {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                            {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                            {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                            {QStringLiteral("Name"), QStringLiteral("홍길동")},
                                            {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                            {QStringLiteral("Account_no"), QStringLiteral("30101234561")},
                                            {QStringLiteral("Amount"), 50000.0}});
    s.Append(QStringLiteral("hinghis"), {{QStringLiteral("Company_code"), QStringLiteral("002")},
                                         {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                         {QStringLiteral("Trade_gubun"), QStringLiteral("91")},
                                         {QStringLiteral("Req_cnt"), 1.0},
                                         {QStringLiteral("Req_amt"), 50000.0}});
    QStringList shown;
    bool closed = false;
    ui.OnModal([&](QObject* w) {
        auto* window = qobject_cast<GroupPickerDialog*>(w);
        if (!window)
            return 0;
        window->show(); // the list loads when the window is shown
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QTableView* grid = window->grid();
        // Copies the first listed row cell by cell, for the comparison after the window closes.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            shown << grid->model()->index(0, c).data().toString();
        ui.Answer(true);
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        // A double click as the mouse makes it: a click, then the second press.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // Counts as closed only if the window is hidden and was accepted by the double click.
        closed = !window->isVisible() && window->result() == QDialog::Accepted;
        // The dialog's own result is passed back as the modal result.
        return window->result();
    });
    QTest::mouseClick(Get<QWidget>("BitBtn8"), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("정규직"), QStringLiteral("두리식품"), QStringLiteral("대량입금"),
                                  QStringLiteral("1"), QStringLiteral("50,000")}));
    EXPECT_TRUE(closed);
    // The message at index 1 is the one that confirms the group was added.
    EXPECT_EQ(ui.Texts().value(1), QStringLiteral("그룹자료 추가 완료 되었습니다."));
    // Adding the group puts its single member into belnorin and into the grid.
    EXPECT_EQ(Rows().Count(), 1);
    EXPECT_EQ(Get<QTableView>("DBGrid1")->model()->rowCount(), 1);
}

TEST_F(WorkbenchWindow, EscAsksBeforeClosing) {
    // A no to the closing question keeps the form open; the second Esc, answered yes, closes it.
    // Each press asks once, which gives two messages.
    ui.Answer(false);
    QTest::keyClick(Get<QLineEdit>("Edit3"), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    ui.Answer(true);
    QTest::keyClick(Get<QLineEdit>("Edit3"), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ui.Messages().size(), 2);
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("종료 하시겠습니까?,"));
}

} // namespace
