// The import layout editor's logic: byte positions from the selection, Save and Close.
#include "common/logic/layouteditor.h"
#include "core/codec.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"

#include "core/store.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::Shown;
using belnorfb::testing::TempHome;

namespace {

const QString kNoLayout = QStringLiteral("등록된 Text loading방식이 없습니다.");

class LayoutEditing : public ::testing::Test {
protected:
    void SetUp() override { home.CreateStore(); }
    LayoutEditor& Open(const QString& sample, const QString& os = QStringLiteral("0")) {
        editor =
            std::make_unique<LayoutEditor>(ui, home.store(), QStringLiteral("001"), QStringLiteral("한빛상사"), os);
        ui.Clear();
        editor->Open(cp949::Encode(sample));
        return *editor;
    }
    TempHome home;
    ScriptedUi ui;
    std::unique_ptr<LayoutEditor> editor;
};

TEST_F(LayoutEditing, AFieldAfterKoreanTextGetsItsBytePositions) {
    // "김수한무 " is 9 bytes: the amount starts at byte 10.
    LayoutEditor& e = Open(QStringLiteral("김수한무 0000050000 11\r\n두번째줄\r\n"));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Plain, kNoLayout}}));
    EXPECT_EQ(e.ShownText.indexOf(u'\n'), 80); // the first line padded to 80 characters
    e.CurrentRow = 3;
    e.Track(5, 10); // characters 6..15: the amount
    ASSERT_TRUE(e.Mark(5, 10));
    EXPECT_EQ(e.Grid[3].start, QStringLiteral("10"));
    EXPECT_EQ(e.Grid[3].end, QStringLiteral("19"));
    EXPECT_EQ(e.Grid[3].size, QStringLiteral("10"));
    EXPECT_EQ(e.Grid[3].text, QStringLiteral("0000050000"));
    EXPECT_TRUE(e.LayoutChanged);
}

// A sample in UTF-8 or UTF-16 shows the same text as in code page 949, and its marks get the
// same byte positions, those the run cuts its lines at; the window names how it was read.
TEST_F(LayoutEditing, ASampleInAnotherEncodingShowsItsTextAndCodePagePositions) {
    const QString sample = QStringLiteral("김수한무 0000050000 11\r두번째줄\r");
    LayoutEditor& original = Open(sample);
    const QString shown = original.ShownText;
    EXPECT_EQ(original.ReadAs, QString());
    QStringEncoder utf16(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    for (const auto& [bytes, note] : std::initializer_list<std::pair<QByteArray, QString>>{
             {sample.toUtf8(), QStringLiteral("(UTF-8 파일로 읽었습니다)")},
             {utf16.encode(sample), QStringLiteral("(UTF-16 파일로 읽었습니다)")}}) {
        editor = std::make_unique<LayoutEditor>(ui, home.store(), QStringLiteral("001"), QStringLiteral("한빛상사"),
                                                QStringLiteral("0"));
        editor->Open(bytes);
        EXPECT_EQ(editor->ShownText, shown);
        EXPECT_EQ(editor->ReadAs, note);
        editor->CurrentRow = 3;
        editor->Track(5, 10);
        ASSERT_TRUE(editor->Mark(5, 10));
        EXPECT_EQ(editor->Grid[3].start, QStringLiteral("10"));
        EXPECT_EQ(editor->Grid[3].text, QStringLiteral("0000050000"));
    }
}

TEST_F(LayoutEditing, MarksAreRefusedOffTheFirstLineOnBlanksAndBeforeAnySelection) {
    LayoutEditor& e = Open(QStringLiteral("홍길동 50000\r\n둘째\r\n"));
    ui.Clear();
    EXPECT_FALSE(e.Mark(0, 2)); // nothing tracked yet, OS "0"
    e.Track(83, 1);             // on the second line
    EXPECT_FALSE(e.Mark(83, 1));
    e.Track(3, 1); // the blank after the name
    EXPECT_FALSE(e.Mark(3, 1));
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("데이타의 위치 선정 작업은 1번째 Line에서만 가능합니다."),
                                       QStringLiteral("데이타의 위치 선정 작업은 1번째 Line에서만 가능합니다."),
                                       QStringLiteral("시작위치의 첫번째 글자는 Space나 특수문자가 올수 없습니다.")}));
}

TEST_F(LayoutEditing, DelimitedFieldsGetTheirColumnIndex) {
    LayoutEditor& e = Open(QStringLiteral("홍길동,50000,11\r\n"), QStringLiteral("1")); // OS "1": the press reads it
    e.Mode = 2;
    e.CurrentRow = 4;
    ASSERT_TRUE(e.Mark(10, 2)); // "11": after two commas
    EXPECT_EQ(e.Grid[4].start, QStringLiteral("2"));
    EXPECT_EQ(e.Grid[4].text, QStringLiteral("11"));
    e.CurrentRow = 2;
    ASSERT_TRUE(e.Mark(0, 3));
    EXPECT_EQ(e.Grid[2].start, QStringLiteral("0"));
    EXPECT_EQ(e.Grid[2].text, QStringLiteral("홍길동"));
}

TEST_F(LayoutEditing, ATabInTheFirstLineSelectsTabMode) {
    LayoutEditor& e = Open(QStringLiteral("a\tb\r\n"));
    EXPECT_EQ(e.Mode, 1);
    EXPECT_EQ(ui.Messages().first().text,
              QStringLiteral("Tab이 포함된 문서입니다. 구분자선택을 Tab으로 지정하시기 바랍니다."));
}

TEST_F(LayoutEditing, SaveNeedsAmountBankAndAccountThenStoresAndChanges) {
    LayoutEditor& e = Open(QStringLiteral("a\r\n"));
    ui.Clear();
    e.Grid[3].start = QStringLiteral("10");
    EXPECT_FALSE(e.Save());
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("은행코드는 반드시 위치지정을 해주셔야 합니다.")});
    e.Grid[4] = {QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("2"), QStringLiteral("11")};
    e.Grid[5] = {QStringLiteral("24"), QStringLiteral("34"), QStringLiteral("11"), {}};
    ui.Clear();
    e.Apply(); // the number differs from the empty loaded layout: saved
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("저장되었습니다.")});
    const Result r = home.store().Select(QStringLiteral("select * from ctextread"));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"company_content"), QStringLiteral("01"));
    EXPECT_EQ(r.Number(0, u"bank_start"), 21);
    EXPECT_EQ(r.Number(0, u"mgubun_start"), 0); // an empty cell is stored as 0
    e.Description = QStringLiteral("월급");
    ui.Clear();
    e.Apply(); // the same company, name and number: the record is changed
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("변경되었습니다.")});
    EXPECT_EQ(home.store().Select(QStringLiteral("select * from ctextread")).Count(), 1);
    ui.Clear();
    e.Apply();
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("변경된 내용이 없습니다.")});
}

// A company whose name is longer than the layout's name field (24 bytes against 20), or that
// was renamed since: its layout is found by code and number, and a save changes that one row.
TEST_F(LayoutEditing, ALayoutIsTheCompanysByCodeAndNumberWhateverItsName) {
    for (const QString& name : {QStringLiteral("행복마을아파트관리사무소"), QStringLiteral("새이름상사")}) {
        SCOPED_TRACE(name.toStdString());
        editor = std::make_unique<LayoutEditor>(ui, home.store(), QStringLiteral("001"), name, QStringLiteral("0"));
        editor->Open(cp949::Encode(QStringLiteral("a\r\n")));
        LayoutEditor& e = *editor;
        e.Grid[3].start = QStringLiteral("10");
        e.Grid[4] = {QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("2"), QStringLiteral("11")};
        e.Grid[5] = {QStringLiteral("24"), QStringLiteral("34"), QStringLiteral("11"), {}};
        e.Description = name;
        ASSERT_TRUE(e.Save());
        e.Grid[4].start = QStringLiteral("25");
        ASSERT_TRUE(e.Save());
        const Result r = home.store().Select(QStringLiteral("select * from ctextread"));
        ASSERT_EQ(r.Count(), 1);
        EXPECT_EQ(r.Number(0, u"bank_start"), 25); // the import reads what was saved last
    }
}

// A store that holds one layout twice (saved before layouts were kept one per number) keeps
// the last one saved when it is made again, and takes no second one after.
TEST(LayoutStore, MakingTheStoreAgainKeepsTheLastOfRepeatedLayouts) {
    TempHome home;
    {
        Store& s = home.CreateStore();
        s.Exec(QStringLiteral("drop index ctextread_key"));
        for (const double bank : {21.0, 25.0})
            s.Append(QStringLiteral("ctextread"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                   {QStringLiteral("Company_select"), QStringLiteral("01")},
                                                   {QStringLiteral("Bank_start"), bank}});
    }
    std::unique_ptr<Store> again = Store::Create(home.target());
    const Result r = again->Select(QStringLiteral("select bank_start from ctextread"));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Number(0, u"bank_start"), 25);
    EXPECT_THROW(again->Append(QStringLiteral("ctextread"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                             {QStringLiteral("Company_select"), QStringLiteral("01")}}),
                 StoreError);
}

TEST_F(LayoutEditing, ClosingAChangedLayoutAsksToSave) {
    LayoutEditor& e = Open(QStringLiteral("홍길동 50000\r\n"), QStringLiteral("1"));
    ASSERT_TRUE(e.Mark(0, 3));
    ui.Clear();
    ui.Answer(false);
    e.Close();
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{
                  {MessageKind::Question, QStringLiteral("Text 읽어들이는 방식이 변경 되었습니다. 저장하시겠습니까?")},
                  {MessageKind::Plain, QStringLiteral("취소 되었습니다.")}}));
}

} // namespace
