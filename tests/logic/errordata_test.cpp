// The error data inquiry of the batch on screen, its file, and the print selection.
#include "common/logic/printselection.h"
#include "core/codec.h"
#include "core/xlsxexport.h"
#include "logic/workbench_fixture.h"
#include "support/scratch_disk.h"
#include "support/xlsx_book.h"

#include <QFile>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

std::string Joined(const QStringList& cells) {
    return cells.join(QStringLiteral(" | ")).toStdString();
}

class ErrorWindows final : public WorkbenchWindows {
public:
    void ShowTransmissionSummary(const QString&, const QList<CompanySum>&) override {}
    void ShowErrorText(const QString&) override {}
    void ShowErrorData() override { ++shown; }
    int shown = 0;
};

class ErrorInquiry : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Open();
        bench->SetWindows(&windows);
        Type(QStringLiteral("11"), kAccount11, QStringLiteral("홍길동"), QStringLiteral("1500000"));
        Type(QStringLiteral("11"), kAccount11b, QStringLiteral("김철수"), QStringLiteral("20000"));
        Type(QStringLiteral("12"), kAccount12, QStringLiteral("아주긴이름이요"), QStringLiteral("30000"));
        controller->CompanyChanged(1);
        Type(QStringLiteral("20"), kAccount20, QStringLiteral("이영희"), QStringLiteral("40000"));
        ui.Clear();
    }
    // The centre's answer: result codes by sequence number.
    void Answer(const QStringList& codes) {
        for (int i = 0; i < codes.size(); ++i)
            home.store().Exec(QStringLiteral("update belnorin set result_code = ? where rcnt = ?"),
                              {codes[i], QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0'))});
    }
    QByteArray File() const {
        QFile f(bench->inquiry.ErrorDataPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ErrorWindows windows;
};

TEST_F(ErrorInquiry, ListsTheFailedRowsOfEveryCompanyOfTheBatch) {
    Answer({QStringLiteral("00"), QStringLiteral("11"), QStringLiteral("99"), QStringLiteral("25")});
    ASSERT_TRUE(bench->inquiry.Open());
    EXPECT_EQ(windows.shown, 1);
    EXPECT_EQ(bench->inquiry.Date, QStringLiteral("20261214"));
    ASSERT_EQ(bench->inquiry.Rows.Count(), 3);
    EXPECT_EQ(bench->inquiry.Rows.Shown(0, QStringLiteral("Name")), QStringLiteral("김철수"));
    EXPECT_EQ(bench->inquiry.Rows.Shown(1, QStringLiteral("CalcRcode")), QStringLiteral("미처리")); // 99
    EXPECT_EQ(bench->inquiry.Rows.Shown(2, QStringLiteral("CalcCname")), QStringLiteral("두리식품"));
    EXPECT_EQ(bench->inquiry.Rows.columnCount(), 8);
    EXPECT_TRUE(bench->inquiry.ErrorDataPath().endsWith(QStringLiteral("/data/Err_2026-12-14.txt")));
}

TEST_F(ErrorInquiry, ABatchWithoutFailuresOrWithoutHistoryOpensNothing) {
    WorkbenchController& c = *controller;
    Answer({QStringLiteral("00"), QStringLiteral("97"), QStringLiteral("98"), QStringLiteral("00")});
    EXPECT_FALSE(bench->inquiry.Open());
    home.store().Exec(QStringLiteral("delete from hinhistory"));
    c.ShowHistory();
    EXPECT_FALSE(bench->inquiry.Open());
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Information,
                             QStringLiteral("해당 이체일자(20261214)에 오류 데이타가 존재하지 않습니다.")},
                            {MessageKind::Plain, QStringLiteral("자료 조회를 먼저 하십시요.")}}));
    EXPECT_EQ(windows.shown, 0);
}

TEST_F(ErrorInquiry, WritesTheSelectedRowsOrAllAndReplacesTheFile) {
    Answer({QStringLiteral("11"), QStringLiteral("11"), QStringLiteral("11"), QStringLiteral("11")});
    ASSERT_TRUE(bench->inquiry.Open());
    const QByteArray written = "261211" + QByteArray(13, ' ');

    ui.Answer(false); // nothing written on No
    EXPECT_FALSE(bench->inquiry.WriteErrorData({0, 2}));
    EXPECT_FALSE(QFile::exists(bench->inquiry.ErrorDataPath()));

    ui.Answer(true);
    ASSERT_TRUE(bench->inquiry.WriteErrorData({0, 2}));
    const QByteArray two = File();
    ASSERT_EQ(two.count("\r\n"), 2);
    EXPECT_EQ(cp949::Decode(two.left(74)).toStdString(),
              cp949::Decode(written + cp949::Encode(QStringLiteral("홍길동    ")) + "1500000    " + "11" +
                            "30101234561     " + "00" + QByteArray(12, ' ') + "\r\n")
                  .toStdString()); // 비급여 typed: "00"
    // The name as the store keeps it (8 bytes), filled to its 10.
    EXPECT_EQ(two.mid(74 + 19, 10), cp949::Encode(QStringLiteral("아주긴이  ")));

    ui.Answer(true);
    ASSERT_TRUE(bench->inquiry.WriteErrorData({}));
    EXPECT_EQ(File().count("\r\n"), 4); // all rows, the earlier file replaced
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Question, msg::kWriteSelected},
                            {MessageKind::Question, msg::kWriteSelected},
                            {MessageKind::Information, msg::ErrorDataWritten(bench->inquiry.ErrorDataPath())},
                            {MessageKind::Question, msg::kWriteAll},
                            {MessageKind::Information, msg::ErrorDataWritten(bench->inquiry.ErrorDataPath())}}));
}

TEST_F(ErrorInquiry, AFileThatCannotBeWrittenIsAFailureWithoutTheCompletionMessage) {
    Answer({QStringLiteral("11")});
    ASSERT_TRUE(bench->inquiry.Open());
    QDir().mkpath(bench->inquiry.ErrorDataPath()); // a folder where the file should go
    ui.Answer(true);
    EXPECT_THROW(bench->inquiry.WriteErrorData({}), std::runtime_error);
    EXPECT_EQ(ui.Messages().size(), 1);
}

TEST_F(ErrorInquiry, SavesTheSelectedOrAllFailuresAsASheetForTheCompany) {
    Answer({QStringLiteral("11"), QStringLiteral("00"), QStringLiteral("03"), QStringLiteral("99")});
    // Codes with leading zeros and hyphens, as a company's own numbers have them.
    home.store().Exec(QStringLiteral("update belnorin set account_no = '0012-34-5678', napbu_no = '0000123', "
                                     "payment_no = '12월급여' where rcnt = '0001'"));
    ASSERT_TRUE(bench->inquiry.Open());
    const QString path = bench->inquiry.SheetPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/data/Err_2026-12-14.xlsx"))) << path.toStdString();
    const QStringList header{QStringLiteral("업체명"),   QStringLiteral("이름"),         QStringLiteral("은행"),
                             QStringLiteral("계좌번호"), QStringLiteral("금액"),         QStringLiteral("결과코드"),
                             QStringLiteral("처리결과"), QStringLiteral("통장인자내역"), QStringLiteral("납부자번호")};
    const struct {
        const char* name;
        QList<int> selected;
        QList<QStringList> rows; // under the header
    } cases[] = {
        {"every failure",
         {},
         {{QStringLiteral("한빛상사"), QStringLiteral("홍길동"), QStringLiteral("농협"), QStringLiteral("0012-34-5678"),
           QStringLiteral("#1500000"), QStringLiteral("11"), QStringLiteral("일부출금(일부정상)"),
           QStringLiteral("12월급여"), QStringLiteral("0000123")},
          {QStringLiteral("한빛상사"), QStringLiteral("아주긴이"), QStringLiteral("Corvan회원"), kAccount12,
           QStringLiteral("#30000"), QStringLiteral("03"), QStringLiteral("성명,주민번호오류"), QString(), QString()},
          {QStringLiteral("두리식품"), QStringLiteral("이영희"), QStringLiteral("우리"), kAccount20,
           QStringLiteral("#40000"), QStringLiteral("99"), QStringLiteral("미처리"), QString(), QString()}}},
        {"the selected row", {2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        ui.Answer(true);
        ASSERT_TRUE(bench->inquiry.SaveSheet(c.selected));
        EXPECT_EQ(ui.Messages(),
                  (QList<Shown>{{MessageKind::Question, c.selected.isEmpty() ? msg::kWriteAll : msg::kWriteSelected},
                                {MessageKind::Information, msg::SheetSaved(path)}}));
        const XlsxBook book(path);
        ASSERT_EQ(book.Error(), QString());
        EXPECT_EQ(Joined(book.Row(0)), Joined(header));
        // The selected row alone: the sheet written before is replaced.
        const QList<QStringList> expected = c.selected.isEmpty() ? c.rows : QList<QStringList>{cases[0].rows[2]};
        ASSERT_EQ(book.Rows(), expected.size() + 1);
        for (int r = 0; r < expected.size(); ++r)
            EXPECT_EQ(Joined(book.Row(r + 1)), Joined(expected[r]));
    }
    ui.Clear();
    ui.Answer(false); // nothing written on No
    QFile::remove(path);
    EXPECT_FALSE(bench->inquiry.SaveSheet({}));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ErrorInquiry, ASheetThatCannotBeWrittenLeavesNoFileAndSaysWhere) {
    Answer({QStringLiteral("11")});
    ASSERT_TRUE(bench->inquiry.Open());
    ScratchDisk disk(4096);
    if (!disk.Mounted() || !disk.MakeReadOnly())
        GTEST_SKIP() << "needs a disk of its own (root)";
    const QString path = disk.Path() + QStringLiteral("/오류.xlsx");
    try {
        bench->inquiry.WriteSheet(path, {});
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("cannot write ") + path + u':')) << e.what();
    }
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

class PrintChoice : public ErrorInquiry {
protected:
    PrintSelection Selection() {
        return PrintSelection(ui, home.store(), clock, false, QStringLiteral("91"), QStringLiteral("1234567"),
                              QStringLiteral("가람지점"));
    }
};

TEST_F(PrintChoice, OpensOnTodayWithEveryCompanyByNameAndRefusesAnEmptySelection) {
    PrintSelection s = Selection();
    s.Open();
    EXPECT_EQ(s.PrintDate, kFriday);
    EXPECT_EQ(s.Companies.items,
              (QStringList{QStringLiteral("전체"), QStringLiteral("두리식품"), QStringLiteral("한빛상사")}));
    EXPECT_EQ(s.CompanyCodes, (QStringList{QStringLiteral("002"), QStringLiteral("001")}));
    EXPECT_EQ(s.Results.items.value(s.Results.index), QStringLiteral("미처리"));
    EXPECT_EQ(s.Orders.items.value(s.Orders.index), QStringLiteral("이체일자별"));
    // Today holds no request: nothing to print.
    EXPECT_FALSE(s.Print());
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("선택한 조건의 출력할 자료가 없습니다.")});
    s.PrintDate = QDate(2026, 12, 14);
    s.Companies.index = 1; // 두리식품
    s.Results.index = 2;   // 전체
    ASSERT_TRUE(s.Print());
    EXPECT_EQ(s.Query.params.last(), QVariant(QStringLiteral("002")));
    report::PageList pages;
    EXPECT_EQ(s.Generate(pages).lines, 1);
}

TEST_F(PrintChoice, SavesTheLinesItWouldPrintAsASheet) {
    Answer({QStringLiteral("11"), QStringLiteral("00"), QStringLiteral("03"), QStringLiteral("99")});
    home.store().Exec(QStringLiteral("update belnorin set temp_account = '0012-34-5678' where rcnt = '0001'"));
    PrintSelection s = Selection();
    s.Open();
    s.DataFolder = home.Path() + QStringLiteral("/data");
    const QString path = s.DataFolder + QStringLiteral("/Prt_2026-12-14_91_1234567.xlsx");
    // Today holds no request: the warning of "출력", and no file.
    EXPECT_FALSE(s.SaveSheet(ui));
    EXPECT_FALSE(QFile::exists(path));
    s.PrintDate = QDate(2026, 12, 14);
    s.Results.index = 0; // 미처리: every row but the normal one
    ui.Clear();
    ASSERT_TRUE(s.SaveSheet(ui));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information, msg::SheetSaved(path)}}));
    const XlsxBook book(path);
    ASSERT_EQ(book.Error(), QString());
    EXPECT_EQ(book.SheetName(), QStringLiteral("대량입금"));
    EXPECT_EQ(book.FrozenRows(), 1);
    EXPECT_EQ(book.Row(0), (QStringList{QStringLiteral("순번"), QStringLiteral("거래처명"), QStringLiteral("성명"),
                                        QStringLiteral("금액"), QStringLiteral("은행"), QStringLiteral("계좌번호"),
                                        QStringLiteral("납부자 No"), QStringLiteral("처리구분")}));
    ASSERT_EQ(book.Rows(), 4);
    EXPECT_EQ(Joined(book.Row(1)), Joined({QStringLiteral("#1"), QStringLiteral("한빛상사"), QStringLiteral("홍길동"),
                                           QStringLiteral("#1500000"), QStringLiteral("농협"),
                                           QStringLiteral("0012-34-5678"), QString(), QStringLiteral("일부출금")}));
    EXPECT_EQ(Joined(book.Row(3).mid(0, 4)), Joined({QStringLiteral("#3"), QStringLiteral("두리식품"),
                                                     QStringLiteral("이영희"), QStringLiteral("#40000")}));
}

TEST_F(PrintChoice, WithoutCompaniesTheListsStayUnselected) {
    home.store().Exec(QStringLiteral("delete from customer"));
    PrintSelection s = Selection();
    s.Open();
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("등록된 거래처가 없습니다. 확인요망")});
    EXPECT_EQ(s.Companies.index, -1);
    EXPECT_EQ(s.Orders.index, -1);
}

} // namespace
