// Reading a client's text file into the selected withdrawal group.
#include "logic/groupmanager_fixture.h"
#include "logic/import_fixture.h"
#include "workbench/logic/controller.h"

#include <QFile>
#include <QStringEncoder>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// Records the file handed to the layout editor and the error-file path that would be shown,
// instead of opening windows.
class NoWindows final : public GroupManagerWindows {
public:
    void RunLayoutEditor(const QString& file) override { edited << file; }
    void ShowErrorText(const QString& path) override { shown << path; }
    QStringList edited, shown;
};

class GroupImport : public GroupManagerTest {
protected:
    void SetUp() override {
        GroupManagerTest::SetUp();
        // Company 001's layout 01, with a payer number after the account.
        AddTabLayout(home.store(), {{QStringLiteral("Mgubun_start"), 4.0}, {QStringLiteral("Mgubun_size"), 13.0}});
        Open();
        // Windows are installed after Open, so error paths shown during imports reach the stub.
        manager->SetWindows(&windows);
        manager->import.SelectedLayout = QStringLiteral("01");
    }
    // Writes the text as a client file under home; each call with the same name replaces the file.
    QString Write(const QString& text, const QString& name = QStringLiteral("group.txt")) {
        return WriteClientFile(home, text, name);
    }
    // Writes raw bytes to the data folder, for tests that need exact encodings or line endings.
    QString WriteBytes(const QByteArray& bytes) {
        return belnorfb::testing::WriteBytes(home.paths().DataFolder() + QStringLiteral("/group.txt"), bytes);
    }
    // Reads the error file of the last run.
    QString ErrorFile() const { return ReadErrorFile(manager->import.ErrorFilePath); }
    NoWindows windows;
};

struct LineCase {
    const char* name;
    QString line;
    // The tags are appended to the line as written, and a CRLF follows in the error file.
    QString tags;      // empty: the line is stored
    QString bank = {}; // the stored bank code
};

class GroupImportLines : public GroupImport, public ::testing::WithParamInterface<LineCase> {};

// An item already in the group: a holder of bank 11 whose account fails its rule.
TEST_P(GroupImportLines, EachLineIsStoredOrCarriesItsTagsInOrder) {
    Put(QStringLiteral("0001"), QStringLiteral("기존"), QStringLiteral("11"), QStringLiteral("30101234562"), 20000000);
    const LineCase& k = GetParam();
    // A rejected line still lets ConvertGroupFile return true; exactly one of the two counts is
    // then 1.
    ASSERT_TRUE(manager->import.ConvertGroupFile(Write(k.line + QStringLiteral("\r\n"))));
    if (k.tags.isEmpty()) {
        EXPECT_EQ(manager->import.ConvertedCount, 1) << ErrorFile().toStdString();
        // Leaves out the pre-existing item by name, so only the imported line is checked.
        const Result r =
            home.store().Select(QStringLiteral("select * from houtgdetail where name <> ?"), {QStringLiteral("기존")});
        ASSERT_EQ(r.Count(), 1);
        EXPECT_EQ(r.Text(0, u"bank_code"), k.bank);
    } else {
        EXPECT_EQ(manager->import.ErrorCount, 1);
        EXPECT_EQ(ErrorFile(), k.line + k.tags + QStringLiteral("\r\n"));
    }
}

// Tags start with a comma and can carry surrounding spaces, which the comparison keeps.
INSTANTIATE_TEST_SUITE_P(
    GroupFile, GroupImportLines,
    ::testing::Values(
        LineCase{"Stored", QStringLiteral("홍길동\t50000\t11\t30101234561\t1234"), {}, QStringLiteral("11")},
        LineCase{"NoTabAtAll", QStringLiteral("홍길동 50000 11 30101234561"), QStringLiteral(",(구분자 없슴)")},
        LineCase{"MinusAmount", QStringLiteral("홍길동\t-50000\t11\t30101234561"), QStringLiteral(",(금액오류)")},
        LineCase{"DecimalAmount", QStringLiteral("홍길동\t500.5\t11\t30101234561"), QStringLiteral(",(금액오류)")},
        LineCase{"OneDigitBank", QStringLiteral("홍길동\t50000\t7\t30101234561"),
                 QStringLiteral(",(은행코드가 1자리 임.)")},
        // The field holds two characters: "007" is bank 07, as the account check judged it.
        LineCase{"ZeroFilledBank", QStringLiteral("홍길동\t50000\t011\t30101234561"), {}, QStringLiteral("11")},
        LineCase{"ThreeDigitBank", QStringLiteral("홍길동\t50000\t111\t30101234561"),
                 QStringLiteral(",(은행코드 오류)")},
        LineCase{"BankNotANumber", QStringLiteral("홍길동\t50000\t1A\t30101234561"),
                 QStringLiteral(",(은행코드 오류)")},
        LineCase{"AccountFailsItsBank", QStringLiteral("홍길동\t50000\t11\t30101234562"),
                 QStringLiteral(",( 계좌번호 오류 ) ")},
        LineCase{"OverTheLimitAtOwnBank", QStringLiteral("홍길동\t10000001\t11\t30101234561"),
                 QStringLiteral(",(출금액 초과)")},
        LineCase{
            "OverTheLimitElsewhere", QStringLiteral("홍길동\t10000001\t20\t1234567890123"), {}, QStringLiteral("20")},
        // Same account text and amount as the item already there, a failing account and
        // the limit: all three, in that order.
        LineCase{"AllThreeChecks", QStringLiteral("홍길동\t20000000\t11\t30101234562"),
                 QStringLiteral(",( 계좌,금액 중복 ) ,( 계좌번호 오류 ) ,(출금액 초과)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupImport, StoresGoodLinesMarksNothingAndRecountsTheGroup) {
    GroupManagerController& c = *controller;
    // The name is longer than the name field, the account carries hyphens, and the payer number is
    // 17 digits.
    QByteArray file = cp949::Encode(QStringLiteral("홍길동입니다\t50000\t11\t301-0123-4561\t12345678901234567\r\n"
                                                   "\r\n" // skipped, reading goes on
                                                   "김철수\t70000\t11\t30101234562\r\n"));
    // 1100 bytes of name make the line too long; it is rejected with the length tag, not read
    // field by field.
    file += QByteArray(1100, 'x') + "\t1\t11\t1\r\n";                             // too long for a line
    // A last line ending in a lone CR is still read and stored.
    file += cp949::Encode(QStringLiteral("박민수\t20000\t12\t12345678901237\r")); // last line, lone CR
    ASSERT_TRUE(manager->import.ConvertGroupFile(WriteBytes(file)));
    // Stored: the first and last lines; rejected: the bad account and the long line. The blank
    // line counts as neither.
    EXPECT_EQ(manager->import.ConvertedCount, 2);
    EXPECT_EQ(manager->import.ErrorCount, 2);
    // The error file lies in the data folder.
    EXPECT_TRUE(manager->import.ErrorFilePath.endsWith(QStringLiteral("/data/이체오류자료-.txt")));
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Information, msg::Converted(2)},
                            {MessageKind::Warning, msg::ConvertErrors(2, manager->import.ErrorFilePath)}}));
    EXPECT_EQ(windows.shown, QStringList{manager->import.ErrorFilePath});
    const QStringList errorLines = ErrorFile().split(QStringLiteral("\r\n"));
    // Two error lines plus the empty piece after the final CRLF.
    ASSERT_EQ(errorLines.size(), 3);
    EXPECT_EQ(errorLines[0], QStringLiteral("김철수\t70000\t11\t30101234562,( 계좌번호 오류 ) "));
    EXPECT_TRUE(errorLines[1].endsWith(QStringLiteral(",(길이초과)")));

    // Ordered by amount: 20000 comes before 50000.
    const Result r = Items(QStringLiteral("amount"));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("박민수"));
    // Each Hangul syllable takes two bytes in code page 949, so eight bytes keep four syllables.
    EXPECT_EQ(r.Text(1, u"name"), QStringLiteral("홍길동입")); // cut to 8 bytes, whole syllables
    EXPECT_EQ(r.Text(1, u"napbu_no"), QStringLiteral("1234567890123"));
    // Hyphens are dropped from the stored account.
    EXPECT_EQ(r.Text(1, u"account_no"), QStringLiteral("30101234561"));
    for (int i = 0; i < r.Count(); ++i) {
        EXPECT_EQ(r.Text(i, u"bigo"), QString()); // the import mark is cleared
        EXPECT_EQ(r.Text(i, u"grp_code"), QStringLiteral("0001"));
        EXPECT_EQ(r.Text(i, u"money_gubun"), QString());
        EXPECT_EQ(r.Text(i, u"payment_no"), QString());
    }
    const Result h = HistoryRows();
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Number(0, u"req_cnt"), 2);
    // The history recounts the group: 2 items, 50000 + 20000 = 70000.
    EXPECT_EQ(h.Number(0, u"req_amt"), 70000);
    // The controller's lists are reloaded after the import.
    EXPECT_EQ(c.Items.Count(), 2);
    EXPECT_EQ(c.History.Count(), 1);
}

// A group file in UTF-16 is read as its text; a name is cut in code page 949 bytes as ever.
TEST_F(GroupImport, AUtf16FileIsReadAsItsText) {
    // Little-endian with a byte-order mark.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray file = utf16.encode(QStringLiteral("홍길동입니다\t50000\t11\t30101234561\r\n"));
    ASSERT_TRUE(manager->import.ConvertGroupFile(WriteBytes(file)));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information,
                                            msg::Converted(1) + QStringLiteral(" (UTF-16 파일로 읽었습니다)")}}));
    const Result r = Items(QStringLiteral("amount"));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("홍길동입"));
    EXPECT_EQ(r.Text(0, u"account_no"), QStringLiteral("30101234561"));
}

TEST_F(GroupImport, TheSameFileTwiceRejectsEveryLineTheFirstRunStored) {
    const QString path = Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n"
                                              "홍길동\t60000\t11\t30101234561\n" // same account, other amount
                                              "임꺽정\t70000\t11\t302-0000-0011\n"));
    ASSERT_TRUE(manager->import.ConvertGroupFile(path));
    EXPECT_EQ(manager->import.ConvertedCount, 3);
    // A run without errors leaves no error file.
    EXPECT_FALSE(QFile::exists(manager->import.ErrorFilePath));
    ui.Clear();

    // Read again knowingly (the repeated-file question answered beforehand): each line meets
    // the item the first run stored.
    manager->import.Repeat = RepeatedFile::Convert;
    ASSERT_TRUE(manager->import.ConvertGroupFile(path));
    EXPECT_EQ(manager->import.ConvertedCount, 0);
    // The first two lines meet stored items with the same account and amount, since each amount
    // was stored once; the hyphenated third line gets the other duplicate tag.
    EXPECT_EQ(ErrorFile(), QStringLiteral("홍길동\t50000\t11\t30101234561,( 계좌,금액 중복 ) \r\n"
                                          "홍길동\t60000\t11\t30101234561,( 계좌,금액 중복 ) \r\n"
                                          "임꺽정\t70000\t11\t302-0000-0011,(데이타 중복) \r\n"));
    // With nothing converted, only the warning is shown.
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Warning, msg::ConvertErrors(3, manager->import.ErrorFilePath)}}));
    // Nothing new is stored, and the history still counts the three items of the first run.
    EXPECT_EQ(Items().Count(), 3);
    EXPECT_EQ(HistoryRows().Number(0, u"req_cnt"), 3);
}

TEST_F(GroupImport, ALaterRunReplacesOrRemovesTheOneErrorFile) {
    // Accounts 1 and 2 fail their check, giving two error lines.
    ASSERT_TRUE(manager->import.ConvertGroupFile(Write(QStringLiteral("a\t1\t11\t1\nb\t1\t11\t2\n"))));
    ASSERT_EQ(manager->import.ErrorCount, 2);
    ASSERT_TRUE(manager->import.ConvertGroupFile(Write(QStringLiteral("c\t1\t11\t3\n"))));
    // The second run's error file holds only its own line; the first run's lines are gone.
    EXPECT_EQ(ErrorFile(), QStringLiteral("c\t1\t11\t3,( 계좌번호 오류 ) \r\n"));
    ASSERT_TRUE(manager->import.ConvertGroupFile(Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n"))));
    // A run with no errors removes the error file.
    EXPECT_FALSE(QFile::exists(manager->import.ErrorFilePath));
}

TEST_F(GroupImport, TheButtonAsksAboutThePickedFileAfterTheLayoutEditor) {
    const QString path = Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n"));
    ui.ChooseFile(path);
    ui.Answer(true);
    // ImportFile hands the chosen file to the layout editor first, then asks about it, then
    // converts.
    ASSERT_TRUE(manager->import.ImportFile());
    EXPECT_EQ(windows.edited, QStringList{path});
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Question, QStringLiteral("선택한 그룹파일(") + path +
                                                                       QStringLiteral(")을 DB로 변경하시겠습니까? ")},
                                           {MessageKind::Information, msg::Converted(1)}}));
    EXPECT_EQ(Items().Count(), 1);

    // No layout of the chosen number; an empty file.
    ui.Clear();
    manager->import.SelectedLayout = QStringLiteral("02");
    ui.ChooseFile(path);
    // No layout 02 exists, so ImportFile refuses with the layout warning.
    EXPECT_FALSE(manager->import.ImportFile());
    manager->import.SelectedLayout = QStringLiteral("01");
    // An empty file is refused before anything is stored.
    EXPECT_FALSE(manager->import.ConvertGroupFile(Write(QString(), QStringLiteral("empty.txt"))));
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Warning, QStringLiteral("Text읽어들일 방식을 먼저 설정하시기 바랍니다.")},
                            {MessageKind::Warning, QStringLiteral("DB로 변경할 내용이 없습니다.")}}));
    EXPECT_EQ(Items().Count(), 1);
}

// An account the check cannot judge ends the run; what it stored keeps its mark until a later
// run that stores something clears every mark of the group.
TEST_F(GroupImport, AnInterruptedRunLeavesItsItemsMarkedUntilTheNextRun) {
    // The first line is stored before the second line's account stops the run, which then returns
    // false.
    EXPECT_FALSE(manager->import.ConvertGroupFile(Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n"
                                                                       "김철수\t60000\t11\t1234.678905\n"))));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, QStringLiteral("파일 Open Error!")}}));
    ASSERT_EQ(Items().Count(), 1);
    // The item keeps its import mark, and no history row is written.
    EXPECT_EQ(Items().Text(0, u"bigo"), QStringLiteral("A"));
    EXPECT_EQ(HistoryRows().Count(), 0);

    // This run stores something, so every mark of the group is cleared, the interrupted run's item
    // included.
    ASSERT_TRUE(manager->import.ConvertGroupFile(Write(QStringLiteral("임꺽정\t70000\t11\t30200000011\n"))));
    const Result r = Items();
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Text(0, u"bigo"), QString());
    EXPECT_EQ(r.Text(1, u"bigo"), QString());
    // The history then counts both items: 50000 + 70000 = 120000.
    EXPECT_EQ(HistoryRows().Number(0, u"req_amt"), 120000);
}

TEST_F(GroupImport, WithoutAGroupThereIsNothingToImportInto) {
    home.store().Exec(QStringLiteral("delete from grpcode"));
    ui.Clear();
    // Rebuilds the manager over a store with no groups.
    Make();
    controller->ShowSequence();
    ui.Clear();
    EXPECT_FALSE(manager->import.ImportFile());
    // ImportFile refuses with the group warning.
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, QStringLiteral("그룹을 먼저 등록해 주십시요.")}}));
}

} // namespace
