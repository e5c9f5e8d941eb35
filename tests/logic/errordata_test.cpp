// The error data inquiry of the batch on screen, its file, and the print selection.
#include "common/logic/printselection.h"
#include "core/codec.h"
#include "logic/workbench_fixture.h"

#include <QFile>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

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

TEST_F(PrintChoice, WithoutCompaniesTheListsStayUnselected) {
    home.store().Exec(QStringLiteral("delete from customer"));
    PrintSelection s = Selection();
    s.Open();
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("등록된 거래처가 없습니다. 확인요망")});
    EXPECT_EQ(s.Companies.index, -1);
    EXPECT_EQ(s.Orders.index, -1);
}

} // namespace
