// The host's windows offscreen: 지점등록, 코드관리 and 결과반영 from the launcher.
#include "core/changelog.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/settings.h"
#include "core/store.h"
#include "host/windows/branchdialog.h"
#include "host/windows/codetablesdialog.h"
#include "host/windows/launcher.h"
#include "readable_columns.h"
#include "support/file_bytes.h"
#include "support/scripted_ui.h"
#include "support/sent_batch.h"
#include "support/temp_home.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::ExpectReadable;
using belnorfb::testing::JournalSend;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::Shown;
using belnorfb::testing::TempHome;
using belnorfb::testing::WriteBytes;

namespace {

TEST(BranchWindow, NeverShowsTheStoredPasswordAndSavesWhatIsTyped) {
    TempHome home;
    // The stored password 4821 is written on purpose, so that the checks below can show the form
    // never puts it into either password box.
    home.WriteConfig(QStringLiteral("[지점]\n지점명=옛지점\n이체암호=4821\nCorvan구분=1\n"));
    Store& store = home.CreateStore();
    ScriptedUi ui;
    BranchDialog form(ui, home.paths().ConfigFile());
    // Edit(0) is the branch name and is filled from the config. Edit(1) and Edit(2) are the
    // password and its confirmation.
    EXPECT_EQ(form.Edit(0)->text(), QStringLiteral("옛지점"));
    // Both password boxes start empty and masked, whatever the config holds.
    for (int i : {1, 2}) {
        EXPECT_TRUE(form.Edit(i)->text().isEmpty());
        EXPECT_EQ(form.Edit(i)->echoMode(), QLineEdit::Password);
    }
    // The Corvan combo is matched by its item data, not by its text. This is why the stored "1"
    // selects an item.
    EXPECT_EQ(form.Corvan()->currentData().toString(), QStringLiteral("1"));

    form.Edit(0)->setText(QStringLiteral("가람지점"));
    form.Edit(1)->setText(QStringLiteral("7310"));
    form.Edit(2)->setText(QStringLiteral("7311"));
    // 7310 and 7311 differ, so the save is refused and returns false. The config file is left
    // untouched, as the next line checks through its old name.
    EXPECT_FALSE(form.OnSaveClicked());
    EXPECT_EQ(ReadBranchSettings(home.paths().ConfigFile()).BranchName, QStringLiteral("옛지점"));

    form.Edit(2)->setText(QStringLiteral("7310"));
    // Index 0 carries the data "0", as the saved CorvanGubun shows below.
    form.Corvan()->setCurrentIndex(0);
    EXPECT_TRUE(form.OnSaveClicked());
    const BranchSettings s = ReadBranchSettings(home.paths().ConfigFile());
    EXPECT_EQ(s.BranchName, QStringLiteral("가람지점"));
    EXPECT_EQ(s.TransferPassword, QStringLiteral("7310"));
    EXPECT_EQ(s.CorvanGubun, QStringLiteral("0"));
    // The save is on record, its passwords only as changed; the refused try left nothing.
    const QList<ChangeLine> lines = ChangeLog::Read(store, {});
    // Only one change line is recorded, because the refused save wrote no record.
    ASSERT_EQ(lines.size(), 1);
    // Fields are joined by tabs, each written as old→new. The password is written only as
    // "changed", so neither 4821 nor 7310 appears in the record.
    EXPECT_EQ(lines[0].changes, QStringLiteral("지점명=옛지점→가람지점\t이체암호=changed\tCorvan구분=1→0"));
    // The messages arrive in call order: the warning from the refused save, then the notice from
    // the accepted one.
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, QStringLiteral("이체암호 확인이 일치하지 않습니다.")},
                                           {MessageKind::Information, QStringLiteral("지점정보를 저장했습니다.")}}));
}

TEST(BranchWindow, ClosingAsksOnlyWhenSomethingWasEdited) {
    TempHome home;
    home.WriteConfig(QStringLiteral("[지점]\n지점명=옛지점\n이체암호=4821\nCorvan구분=1\n"));
    ScriptedUi ui;
    {
        BranchDialog form(ui, home.paths().ConfigFile());
        form.show();
        form.reject(); // nothing edited: closes without a word
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(ui.Messages().isEmpty());
    }
    // The first pass answers No to the close question and the second answers Yes. Only a Yes
    // closes the form.
    for (bool discard : {false, true}) {
        // Clear empties the recorded messages, so each pass counts only its own question.
        ui.Clear();
        BranchDialog form(ui, home.paths().ConfigFile());
        form.show();
        form.Edit(0)->setText(QStringLiteral("가람지점"));
        // The answer is queued before reject() because reject() asks synchronously.
        ui.Answer(discard);
        form.reject();
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_EQ(ui.Messages()[0].kind, MessageKind::Question);
        // Either answer produces exactly one question, and the edited name is never saved on
        // close.
        EXPECT_EQ(form.isVisible(), !discard);
        EXPECT_EQ(ReadBranchSettings(home.paths().ConfigFile()).BranchName, QStringLiteral("옛지점"));
    }
}

TEST(CodeWindow, AnAddedRowIsConfirmedChosenAndInView) {
    TempHome home;
    Store& store = home.CreateStore();
    // This adds 28 January holidays with two-digit days; for example, day 5 gives "20260105". The
    // added row then has to land after them and still be scrolled into view.
    for (int day = 1; day <= 28; ++day)
        store.Append(QStringLiteral("holyday"),
                     {{QStringLiteral("HolyDate"), QStringLiteral("202601%1").arg(day, 2, 10, QChar(u'0'))},
                      {QStringLiteral("Content"), QStringLiteral("휴일")}});
    ScriptedUi ui;
    CodeTablesDialog form(store, ui, QStringLiteral("1"));
    form.resize(980, 640);
    form.show();
    // The page is made current first, so its grid is laid out at the window's size before rects
    // are measured.
    form.Tabs()->setCurrentWidget(form.Page(QStringLiteral("holyday")));
    CodeTablePage* days = form.Page(QStringLiteral("holyday"));
    days->Field(0)->setText(QStringLiteral("2026-12-25")); // as the list shows dates
    days->Field(1)->setText(QStringLiteral("성탄절"));
    // If the add fails, the failure output shows every text the UI displayed.
    EXPECT_TRUE(days->OnAddClicked()) << ui.Texts().join(u'\n').toStdString();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information, QStringLiteral("추가되었습니다.")}}));
    // The grid is zero-based. A December date sorts after the 28 January rows, so it lands at
    // index 28, and the add leaves it as the current row.
    const int row = days->Grid()->currentRow();
    ASSERT_EQ(row, 28); // last in date order
    EXPECT_EQ(days->Grid()->item(row, 0)->text(), QStringLiteral("2026-12-25"));
    const QRect shown = days->Grid()->visualItemRect(days->Grid()->item(row, 0));
    // The whole cell rect must lie inside the viewport, so the grid must have scrolled to the new
    // row and not just selected it.
    EXPECT_TRUE(days->Grid()->viewport()->rect().contains(shown)) << shown.y();
}

// Two companies, one with every field as wide as it may be, a bank, a group and a deposit kind.
void AddCodes(Store& store) {
    // Bank 11 is also company 004's Bank_code, so the company refers to a bank that exists.
    store.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")},
                                              {QStringLiteral("Bank_name"), QStringLiteral("농협")}});
    store.Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                              {QStringLiteral("Company_name"), QStringLiteral("한빛상사")}});
    store.Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("004")},
                                              {QStringLiteral("Company_name"), WidestText(30)},
                                              {QStringLiteral("Cust_name"), WidestText(8)},
                                              {QStringLiteral("Company_tel"), QStringLiteral("02-1234-567890")},
                                              {QStringLiteral("Mobile"), QStringLiteral("010-1234-56789")},
                                              {QStringLiteral("Fax_no"), QStringLiteral("031-123-456789")},
                                              {QStringLiteral("Major_code"), QStringLiteral("12")},
                                              {QStringLiteral("Trade_charge"), 1234567.0},
                                              {QStringLiteral("Trade_password"), QStringLiteral("1234")},
                                              {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                              {QStringLiteral("Bank_name"), WidestText(20)},
                                              {QStringLiteral("Mo_account"), QStringLiteral("12345678901234")},
                                              {QStringLiteral("Bankbook"), WidestText(12)},
                                              {QStringLiteral("File_read_flag"), QStringLiteral("1")}});
    store.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                             {QStringLiteral("Grp_name"), QStringLiteral("정규직")}});
    // This trade row is the only one. The deposit-group page takes its kind 91 and gikwan 1234567
    // as its key, which the test below checks.
    store.Append(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), QStringLiteral("0")},
                                           {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                           {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                           {QStringLiteral("Trade_name"), QStringLiteral("급여")}});
}

// An item of the company at `company` in the list, typed and added.
void AddGroupItem(ScriptedUi& ui, DepositGroupPage* page, int company, const QString& name, const QString& amount) {
    // The index is a position in the page's company combo. Per the tests below, 0 is company 001
    // and 1 is 004.
    page->Company()->setCurrentIndex(company);
    // The values go to Edit1..Edit4 in order: bank, account, amount, name. For example, i = 0 sets
    // "Edit1" to "11".
    const QStringList values{QStringLiteral("11"), QStringLiteral("30101234561"), amount, name};
    for (int i = 0; i < values.size(); ++i)
        page->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1))->setText(values[i]);
    // If the add fails, the failure output prints every text shown.
    EXPECT_TRUE(page->OnAddClicked()) << ui.Texts().join(u'\n').toStdString();
}

TEST(CodeWindow, EditsABankFromItsTabAndKeepsADepositGroup) {
    TempHome home;
    Store& store = home.CreateStore();
    AddCodes(store);
    ScriptedUi ui;
    CodeTablesDialog form(store, ui, QStringLiteral("1"));
    QStringList tabs;
    for (int i = 0; i < form.Tabs()->count(); ++i)
        tabs << form.Tabs()->tabText(i);
    // This checks the tab order as well as the titles.
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("업체"), QStringLiteral("은행"), QStringLiteral("그룹"),
                                 QStringLiteral("이체구분"), QStringLiteral("휴일"), QStringLiteral("입금그룹")}));

    CodeTablePage* banks = form.Page(QStringLiteral("bankcode"));
    ASSERT_NE(banks, nullptr);
    ASSERT_EQ(banks->Grid()->rowCount(), 1);
    // Choosing a row loads its values into the fields. Field(1) is the bank name.
    banks->Grid()->setCurrentCell(0, 0);
    EXPECT_EQ(banks->Field(1)->text(), QStringLiteral("농협"));
    banks->Field(1)->setText(QStringLiteral("NH농협"));
    // Change writes the edited field back and refreshes that grid row in place.
    EXPECT_TRUE(banks->OnChangeClicked());
    EXPECT_EQ(banks->Grid()->item(0, 1)->text(), QStringLiteral("NH농협"));

    form.Tabs()->setCurrentWidget(form.Groups());
    DepositGroupPage* groups = form.Groups();
    EXPECT_EQ(groups->Key().kind, QStringLiteral("91"));
    EXPECT_EQ(groups->Key().gikwan, QStringLiteral("1234567"));
    const auto edits = groups->findChildren<QLineEdit*>();
    auto edit = [&](const char* name) { return groups->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    ASSERT_FALSE(edits.isEmpty());
    edit("Edit1")->setText(QStringLiteral("11"));
    edit("Edit2")->setText(QStringLiteral("30101234561"));
    // The amount is typed with thousands separators. It is stored as the plain number 1500000, as
    // the hinghis check shows.
    edit("Edit3")->setText(QStringLiteral("1,500,000"));
    edit("Edit4")->setText(QStringLiteral("김민준"));
    groups->findChild<QComboBox*>(QStringLiteral("ComboBox4"))->setCurrentIndex(1); // 급여
    EXPECT_TRUE(groups->OnAddClicked()) << ui.Texts().join(u'\n').toStdString();
    // Column 2 of the items grid keeps the separators, and column 6 shows the trade name chosen in
    // ComboBox4.
    ASSERT_EQ(groups->Items()->rowCount(), 1);
    EXPECT_EQ(groups->Items()->item(0, 2)->text(), QStringLiteral("1,500,000"));
    EXPECT_EQ(groups->Items()->item(0, 6)->text(), QStringLiteral("급여"));
    // Adding an item writes one hinghis row, whose req_amt is the amount typed for that item.
    const Result history = store.Select(QStringLiteral("select req_cnt, req_amt from hinghis"));
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Number(0, u"req_amt"), 1500000.0);
}

TEST(CodeWindow, EveryColumnReadsWholeOrCutWithATooltipAtAClerksScreen) {
    TempHome home;
    Store& store = home.CreateStore();
    AddCodes(store);
    ScriptedUi ui;
    CodeTablesDialog form(store, ui, QStringLiteral("1"));
    form.resize(1350, 700); // 1366x768 less the window's frame
    form.show();
    DepositGroupPage* groups = form.Groups();
    form.Tabs()->setCurrentWidget(groups);
    // The second item goes to company 004, with a widest-text name and an eleven-digit amount, so
    // the readability checks have long values to fit.
    AddGroupItem(ui, groups, 0, QStringLiteral("김민준"), QStringLiteral("1500000"));
    AddGroupItem(ui, groups, 1, WidestText(8), QStringLiteral("99999999999"));

    CodeTablePage* companies = form.Page(QStringLiteral("customer"));
    form.Tabs()->setCurrentWidget(companies);
    // Column 7 is the charge, shown below as "1,234,567".
    ExpectReadable(companies->Grid(), {7}, "업체");
    // Codes and numbers are never cut: the account, the passbook text and the flag in view.
    for (int column : {0, 7, 9, 11, 12, 13})
        EXPECT_TRUE(ShowsWhole(companies->Grid(), 1, column)) << column;
    EXPECT_EQ(companies->Grid()->item(1, 7)->text(), QStringLiteral("1,234,567"));
    // Narrower, the company's name gives way, whole in its tooltip.
    form.resize(1000, 700);
    EXPECT_FALSE(ShowsWhole(companies->Grid(), 1, 1));
    ExpectReadable(companies->Grid(), {7}, "업체, narrow");
    // The width is set back so the group grids below are checked at the clerk's screen size.
    form.resize(1350, 700);

    form.Tabs()->setCurrentWidget(groups);
    ExpectReadable(groups->Items(), {2}, "입금그룹 내역");
    ExpectReadable(groups->History(), {3, 4}, "입금그룹 목록");
    // The same long values must fit whole in history columns 0, 3 and 4.
    for (int column : {0, 3, 4})
        EXPECT_TRUE(ShowsWhole(groups->History(), 1, column)) << column;
}

TEST(CodeWindow, AHistoryRowOpensItsGroupOnDoubleClickOrEnter) {
    TempHome home;
    Store& store = home.CreateStore();
    AddCodes(store);
    ScriptedUi ui;
    CodeTablesDialog form(store, ui, QStringLiteral("1"));
    form.show();
    // The window must be exposed before the key and mouse events below can reach its widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    DepositGroupPage* groups = form.Groups();
    form.Tabs()->setCurrentWidget(groups);
    AddGroupItem(ui, groups, 0, QStringLiteral("김민준"), QStringLiteral("1500000"));
    AddGroupItem(ui, groups, 1, QStringLiteral("이서연"), QStringLiteral("2000000"));
    QTableWidget* history = groups->History();
    // The two adds were for different companies and made two history rows.
    ASSERT_EQ(history->rowCount(), 2);
    const auto shows = [&](const char* company, const QString& name) {
        SCOPED_TRACE(company);
        EXPECT_EQ(groups->Company()->currentData().toString(), QString::fromLatin1(company));
        ASSERT_EQ(groups->Items()->rowCount(), 1);
        EXPECT_EQ(groups->Items()->item(0, 3)->text(), name);
    };
    // After the second add, the page still shows company 004 and its single item.
    shows("004", QStringLiteral("이서연"));

    // Enter opens the row and leaves the dialog open.
    history->setFocus();
    history->setCurrentCell(0, 0);
    // Return on row 0 opens company 001 in the items grid, and the dialog stays open.
    QTest::keyClick(history, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    shows("001", QStringLiteral("김민준"));
    // Opening a row leaves the history selection where it was.
    EXPECT_EQ(history->currentRow(), 0);

    // A double click as the mouse makes it: a click, then the second press.
    const QPoint second = history->visualItemRect(history->item(1, 0)).center();
    // A lone mouseDClick skips the first press and release that a real double click delivers. The
    // click before it makes the sequence complete.
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, second);
    shows("004", QStringLiteral("이서연"));
}

// A store with one request (0001 of deposit batch 20261211 91 1234567, unanswered) whose
// file is in the journal.
Store& OneSentRequest(TempHome& home) {
    Store& store = home.CreateStore();
    // Rcnt is stored as "0001". The result files below write it as "1" and still match, so the two
    // forms are treated as the same sequence number.
    store.Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), QStringLiteral("20261211")},
                                              {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                              {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                              {QStringLiteral("Rcnt"), QStringLiteral("0001")},
                                              {QStringLiteral("Result_code"), QStringLiteral("98")}});
    // This records the batch's send in the journal. The store has no hinhistory row for it, which
    // later leads to the warning.
    JournalSend(store, false, QStringLiteral("20261211"), QStringLiteral("91"), QStringLiteral("1234567"));
    return store;
}

TEST(ResultsButton, AppliesTheChosenFileAndReports) {
    TempHome home;
    Store& store = OneSentRequest(home);
    const QString file = home.Path() + QStringLiteral("/result.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is encoded as code page 949. A UTF-8 file is rejected before any question, as
    // WarnsOfAUtf8File shows.
    f.write(cp949::Encode(QStringLiteral("20261211,91,1234567,1,1,03\r\n")));
    f.close();
    ScriptedUi ui;
    // What the file would change is asked about first; a No writes nothing.
    ui.ChooseFile(file);
    ui.Answer(false);
    // On No, the preview question is the only message and the function returns false.
    EXPECT_FALSE(ApplyResultFile(ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Messages()[0].kind, MessageKind::Question);
    EXPECT_TRUE(ui.Messages()[0].text.contains(QStringLiteral("반영할 의뢰: 1건"))) << ui.Messages()[0].text.toStdString();
    // The result code is still 98, so nothing was written.
    EXPECT_EQ(store.Select(QStringLiteral("select result_code from belnorin")).Text(0, 0), QStringLiteral("98"));

    ui.Clear();
    ui.ChooseFile(file);
    ui.Answer(true);
    EXPECT_TRUE(ApplyResultFile(ui));
    ASSERT_EQ(ui.Messages().size(), 2);
    EXPECT_EQ(ui.Messages()[1].kind, MessageKind::Warning); // the batch has no history row: said so
    EXPECT_TRUE(ui.Messages()[1].text.startsWith(QStringLiteral("결과 1건 중 1건 반영")))
        << ui.Messages()[1].text.toStdString();
    // The request takes the line's last field, 03, as its result code.
    EXPECT_EQ(store.Select(QStringLiteral("select result_code from belnorin")).Text(0, 0), QStringLiteral("03"));
    // An empty path stands for a cancelled file dialog.
    ui.ChooseFile(QString());
    EXPECT_FALSE(ApplyResultFile(ui)); // cancelled: nothing more said
    EXPECT_EQ(ui.Messages().size(), 2);
}

// Lines that would change an answer recorded already are listed apart in the preview and
// applied only on a yes of their own; the other lines go in on the first yes.
TEST(ResultsButton, AsksApartBeforeReplacingRecordedAnswers) {
    // Each answer is split: its first character becomes Result_gubun and the rest Result_code. For
    // example, "102" becomes 1 and "02".
    TempHome home;
    Store& store = home.CreateStore();
    // Two answered requests and one unanswered of a batch sent before the journal.
    for (const auto& [rcnt, answer] :
         {std::pair{u"0001", u"000"}, std::pair{u"0002", u"102"}, std::pair{u"0003", u"998"}})
        store.Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), QStringLiteral("20261211")},
                                                  {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                                  {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                  {QStringLiteral("Rcnt"), QString::fromUtf16(rcnt)},
                                                  {QStringLiteral("Result_gubun"), QString::fromUtf16(answer).left(1)},
                                                  {QStringLiteral("Result_code"), QString::fromUtf16(answer).mid(1)}});
    // Unlike OneSentRequest, this batch has a hinhistory row.
    store.Append(QStringLiteral("hinhistory"), {{QStringLiteral("Trade_dt"), QStringLiteral("20261211")},
                                                {QStringLiteral("Trade_gubun"), QStringLiteral("91")},
                                                {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                {QStringLiteral("Send_dt"), QStringLiteral("20261210")},
                                                {QStringLiteral("Status"), QStringLiteral("3")}});
    const QString file =
        WriteBytes(home.Path() + QStringLiteral("/result.csv"), QByteArray("20261211,91,1234567,0001,1,03\r\n"
                                                                           "20261211,91,1234567,0002,1,02\r\n"
                                                                           "20261211,91,1234567,0003,0,00\r\n"));
    const auto answers = [&] {
        // Gubun and code are concatenated, giving one three-character answer per request in Rcnt
        // order.
        const Result r = store.Select(QStringLiteral("select result_gubun || result_code from belnorin order by rcnt"));
        QStringList out;
        for (int i = 0; i < r.Count(); ++i)
            out << r.Text(i, 0);
        return out;
    };
    const QString replacing =
        QStringLiteral("1행: 이체일자 20261211, 이체구분 91, 기관코드 1234567, 순번 0001: 기록된 결과 0,00 → 1,03");

    // Yes to the file, no to replacing: the unanswered request takes its answer, the recorded ones stay.
    ScriptedUi ui;
    ui.ChooseFile(file);
    ui.Answer(true);
    // The second answer replies to the separate replace question.
    ui.Answer(false);
    EXPECT_FALSE(ApplyResultFile(ui));
    // Expected messages are the preview, the replace question, and the report.
    ASSERT_EQ(ui.Messages().size(), 3) << ui.Texts().join(u'\n').toStdString();
    const QString preview = ui.Messages()[0].text;
    EXPECT_EQ(ui.Messages()[0].kind, MessageKind::Question);
    // The 2 counts 0002 and 0003. 0001 is listed apart in the preview.
    EXPECT_TRUE(preview.contains(QStringLiteral("반영할 의뢰: 2건"))) << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("기록된 결과를 바꾸는 행: 1건 (따로 묻습니다)\n") + replacing))
        << preview.toStdString();
    EXPECT_EQ(ui.Messages()[1],
              (Shown{MessageKind::Question, QStringLiteral("이미 기록된 결과를 바꾸는 행: 1건\n") + replacing +
                                                QStringLiteral("\n\n기록된 결과를 이 파일의 결과로 "
                                                               "바꾸시겠습니까?")}));
    // A warning is shown because one line was left unapplied.
    EXPECT_EQ(ui.Messages()[2].kind, MessageKind::Warning);
    EXPECT_TRUE(ui.Messages()[2].text.startsWith(
        QStringLiteral("결과 3건 중 2건 반영, 기록된 결과를 바꾸는 행 1건 반영 안 함")))
        << ui.Messages()[2].text.toStdString();
    // 0001 keeps 000, 0002 is unchanged, and 0003 now reads 000.
    EXPECT_EQ(answers(), (QStringList{QStringLiteral("000"), QStringLiteral("102"), QStringLiteral("000")}));

    // Yes to both: the recorded answer is replaced.
    ui.Clear();
    ui.ChooseFile(file);
    ui.Answer(true);
    ui.Answer(true);
    // The call returns true only when every line went in.
    EXPECT_TRUE(ApplyResultFile(ui));
    ASSERT_EQ(ui.Messages().size(), 3) << ui.Texts().join(u'\n').toStdString();
    // The report lists each replaced answer with its old and new values.
    EXPECT_EQ(ui.Messages()[2].kind, MessageKind::Information);
    EXPECT_TRUE(ui.Messages()[2].text.contains(QStringLiteral("기록된 결과를 바꾼 행:\n") + replacing))
        << ui.Messages()[2].text.toStdString();
    EXPECT_EQ(answers(), (QStringList{QStringLiteral("103"), QStringLiteral("102"), QStringLiteral("000")}));

    // No to the file: neither is asked about further, nothing changes.
    ui.Clear();
    // WriteBytes overwrites the file and returns its path, so the same file now holds a single
    // line.
    ui.ChooseFile(WriteBytes(file, QByteArray("20261211,91,1234567,0001,0,00\r\n")));
    ui.Answer(false);
    EXPECT_FALSE(ApplyResultFile(ui));
    // A No to the preview ends the run with no replace question and no report.
    EXPECT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(answers().first(), QStringLiteral("103"));
}

// A file saved as UTF-8 is named in a warning before anything is asked, and nothing changes.
TEST(ResultsButton, WarnsOfAUtf8File) {
    TempHome home;
    Store& store = OneSentRequest(home);
    // The first line is a "#" comment in Hangul, so the file carries non-ASCII UTF-8 bytes.
    const QString file = WriteBytes(home.Path() + QStringLiteral("/result.csv"),
                                    QStringLiteral("# 처리결과\r\n20261211,91,1234567,1,1,03\r\n").toUtf8());
    ScriptedUi ui;
    ui.ChooseFile(file);
    // The function refuses before any preview question is asked.
    EXPECT_FALSE(ApplyResultFile(ui));
    // The warning names the file with native separators and asks for it to be saved as code page
    // 949.
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Warning, QStringLiteral("처리결과 파일: ") + QDir::toNativeSeparators(file) +
                                                       QStringLiteral("\nUTF-8 파일입니다. 코드페이지 949(완성형)로 "
                                                                      "저장하십시오")}}));
    EXPECT_EQ(store.Select(QStringLiteral("select result_code from belnorin")).Text(0, 0), QStringLiteral("98"));
}

} // namespace
