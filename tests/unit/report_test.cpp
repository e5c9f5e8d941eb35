// The error data record, page layout of bands, and the request report laid out from rows.
#include "core/codec.h"
#include "core/errordata.h"
#include "core/report.h"
#include "core/requestreport.h"
#include "core/store.h"
#include "support/branch_fixture.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::BranchTest;
using belnorfb::testing::StoresOnServer;
using belnorfb::testing::TempHome;

namespace {

// ---------------------------------------------------------------- error data record

struct RecordCase {
    const char* name;
    ErrorDataRow row;
    QByteArray expected; // without CR LF
};

class ErrorRecord : public ::testing::TestWithParam<RecordCase> {};

// The date gives the record's first six bytes as a two-digit year, month and day, so 2026-12-13
// becomes 261213. Every expected value below starts with those six bytes.
TEST_P(ErrorRecord, IsLaidOutByBytes) {
    const RecordCase& c = GetParam();
    const QByteArray line = ErrorDataRecord(c.row, QDate(2026, 12, 13));
    // Every record ends in CR LF. The cases leave it out of expected, and this line adds it.
    EXPECT_EQ(line, c.expected + "\r\n");
}

// Expected fields are compared as code page 949 bytes, where a Korean syllable takes two bytes. So
// the field widths below count bytes, not characters.
QByteArray Bytes(const QString& s) {
    return cp949::Encode(s);
}

// Trace of plain: six date bytes and 13 spaces come first. Then the name is padded to 10 bytes
// (six for three syllables plus four spaces) and the amount is left-aligned in 11. The bank code
// follows as given, the account is padded to 16, then the two-byte code, then the last text padded
// to 12. That makes 72 bytes before CR LF. An empty text field becomes spaces of its width.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorRecord,
    ::testing::Values(
        RecordCase{"plain",
                   {QStringLiteral("홍길동"), 1500000, QStringLiteral("11"), QStringLiteral("30101234561"),
                    QStringLiteral("01"), QStringLiteral("12월급여")},
                   "261213" + QByteArray(13, ' ') + Bytes(QStringLiteral("홍길동")) + "    " + "1500000    " + "11" +
                       "30101234561     " + "01" + Bytes(QStringLiteral("12월급여")) + "    "},
        // "A" and five syllables are eleven bytes: the cut at ten splits the last syllable.
        RecordCase{"name_cut_inside_a_character",
                   {QStringLiteral("A가나다라마"), 30000, QStringLiteral("20"), QStringLiteral("1234567890123456"),
                    QString(), QString()},
                   "261213" + QByteArray(13, ' ') + Bytes(QStringLiteral("A가나다라마")).left(10) + "30000      " +
                       "20" + "1234567890123456" + "  " + QByteArray(12, ' ')},
        RecordCase{"negative_and_fraction",
                   {QStringLiteral("김"), -30000.5, QStringLiteral("11"), QStringLiteral("1"), QString(), QString()},
                   "261213" + QByteArray(13, ' ') + Bytes(QStringLiteral("김")) + "        " + "-30000.5   " + "11" +
                       "1" + QByteArray(15, ' ') + "  " + QByteArray(12, ' ')},
        // A bank code of another length is written as stored and moves what follows.
        RecordCase{
            "three_character_bank_code",
            {QStringLiteral("이"), 1, QStringLiteral("123"), QStringLiteral("9"), QStringLiteral("66"), QString()},
            "261213" + QByteArray(13, ' ') + Bytes(QStringLiteral("이")) + "        " + "1          " + "123" + "9" +
                QByteArray(15, ' ') + "66" + QByteArray(12, ' ')}),
    [](const ::testing::TestParamInfo<RecordCase>& i) { return std::string(i.param.name); });

TEST(ErrorRecordLength, IsSeventyTwoBytesWithATwoCharacterBankCode) {
    // Every field here overflows its width. Nine syllables are 18 bytes for a 10-byte name, the
    // amount has twelve digits for an 11-byte field, and the account has twenty characters for 16.
    // The last text is longer than its 12 bytes.
    const QByteArray line = ErrorDataRecord({QStringLiteral("아주긴이름입니다요"), 123456789012.0, QStringLiteral("11"),
                                             QStringLiteral("12345678901234567890"), QStringLiteral("01"),
                                             QStringLiteral("통장에찍힐아주긴문구")},
                                            QDate(2026, 1, 2));
    // 72 bytes of fixed-width fields plus CR LF. Cutting each field to its width keeps this length
    // whatever the values are.
    EXPECT_EQ(line.size(), 74);
    // Offset 29 is six date bytes plus thirteen spaces plus the ten-byte name, so this slice is
    // exactly the amount field.
    EXPECT_EQ(line.mid(29, 11), QByteArray("12345678901")); // eleven digits cut to the field
    // The file name takes an eight-digit yyyyMMdd text and writes it with dashes between year,
    // month and day.
    EXPECT_EQ(ErrorDataFileName(QStringLiteral("20261125")), QStringLiteral("Err_2026-11-25.txt"));
}

// ---------------------------------------------------------------- pages

report::Band Line(const QString& text, double height = 5) {
    // Builds a band with one left-aligned item at 0,0 within the band, 50 wide and as tall as the
    // band. The item's y on the page is therefore the y the paginator gave the band.
    report::Band b;
    b.height = height;
    b.items << report::Item{0, 0, 50, height, text, report::Align::Left, {}};
    return b;
}

TEST(Pages, TheHeaderTopsEveryPageAndABandThatDoesNotFitStartsTheNext) {
    report::PageList pages;
    report::PageFormat format;
    format.heightMm = 20 + 2 * format.marginMm; // 20 mm of room: a 5 mm header and three lines
    // The header callback is called with the 1-based number of each new page and prints it, so
    // page three's header reads header 3.
    report::Paginator p(
        pages, [](int page) { return Line(QStringLiteral("header %1").arg(page)); }, format);
    for (int i = 1; i <= 7; ++i)
        p.Add(Line(QStringLiteral("line %1").arg(i)));
    // Finish is called before the pages are read. The next test shows it leaves a page even when
    // no band was added.
    p.Finish();
    ASSERT_EQ(pages.pages.size(), 3);
    const auto texts = [&](int page) {
        QStringList t;
        for (const report::Item& item : pages.pages[page].items)
            t << item.text + u'@' + QString::number(item.y);
        return t;
    };
    EXPECT_EQ(texts(0), (QStringList{QStringLiteral("header 1@0"), QStringLiteral("line 1@5"),
                                     QStringLiteral("line 2@10"), QStringLiteral("line 3@15")}));
    EXPECT_EQ(texts(2), (QStringList{QStringLiteral("header 3@0"), QStringLiteral("line 7@5")}));
    // The page's own number matches the number passed to its header callback.
    EXPECT_EQ(pages.pages[2].number, 3);
}

TEST(Pages, AReportWithoutBandsHasItsFirstPageAndAnOversizedBandIsNotLooped) {
    report::PageList empty;
    report::Paginator(empty, [](int) { return Line(QStringLiteral("h")); }).Finish();
    // Finish without any Add still gives one page, so an empty report still prints its header.
    EXPECT_EQ(empty.pages.size(), 1);

    report::PageList pages;
    report::Paginator p(pages, [](int) { return Line(QStringLiteral("h")); });
    p.Add(Line(QStringLiteral("tall"), 500)); // taller than any page: on a page of its own
    p.Add(Line(QStringLiteral("next")));
    p.Finish();
    // Two pages in all: the tall band is placed once rather than moved to a new page again and
    // again. The band after it then starts the following page.
    EXPECT_EQ(pages.pages.size(), 2);
}

// ---------------------------------------------------------------- the request report

class RequestReport : public BranchTest {
protected:
    void SetUp() override {
        BranchTest::SetUp();
        // Registers the transfer kind with codes 91 and 1234567. The options below select it, and
        // the header prints it with its name.
        AddTransferKind(u"0", u"91", u"1234567", u"급여이체");
        options.tradeCode = QStringLiteral("91");
        options.gikwanCode = QStringLiteral("1234567");
        options.transferDate = QStringLiteral("20261214");
        options.companyChoice = QStringLiteral("전체");
        options.printedOn = QDate(2026, 12, 13);
        options.branchName = QStringLiteral("가람지점");
    }
    void Add(const QString& company, int rcnt, const QVariant& amount, const QString& resultCode,
             const QString& bank = QStringLiteral("11")) {
        // Writes one row to belnorout when options.withdrawal is set and to belnorin otherwise,
        // with the fixture's transfer date and codes. Rcnt is the number zero-padded to four
        // digits, so 3 becomes 0003.
        home.store().Append(options.withdrawal ? QStringLiteral("belnorout") : QStringLiteral("belnorin"),
                            {{QStringLiteral("Company_code"), company},
                             {QStringLiteral("Trade_dt"), options.transferDate},
                             {QStringLiteral("Trade_code"), QStringLiteral("91")},
                             {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                             {QStringLiteral("Bank_code"), bank},
                             {QStringLiteral("Name"), QStringLiteral("이름%1").arg(rcnt)},
                             {QStringLiteral("Amount"), amount},
                             {QStringLiteral("Temp_account"), QStringLiteral("00301-01-234561 ")},
                             {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(rcnt, 4, 10, QChar(u'0'))},
                             {QStringLiteral("Result_code"), resultCode}});
    }
    ReportTotals Generate() {
        // Each call builds the query from the current options, streams the matching rows and lays
        // them out again. Clearing pages first keeps a second call from adding to the first call's
        // pages.
        const PrintQuery q = RequestPrintQuery(options);
        Cursor rows = home.store().Stream(q.sql, q.params);
        pages.pages.clear();
        return GenerateRequestReport(options, ReportNames::Read(home.store(), options.tradeCode), rows, pages);
    }
    // Every text of the report, page by page, in the order laid out.
    QStringList Texts() const {
        QStringList t;
        for (const report::Page& p : pages.pages)
            for (const report::Item& i : p.items)
                t << i.text;
        return t;
    }
    // The detail and footer lines: each band's texts joined by "|", headers left out.
    QStringList Lines() const {
        QStringList lines;
        for (const report::Page& p : pages.pages) {
            // Items of one band share a y, and QMap keeps the ys ascending, so each map entry
            // becomes one line read top to bottom. An item with empty text still adds an empty
            // field between bars. The cut-off at 31 relies on every header item lying above that
            // y.
            QMap<double, QStringList> byY;
            for (const report::Item& i : p.items)
                if (i.y >= 31)
                    byY[i.y] << i.text;
            for (const QStringList& l : byY)
                lines << l.join(u'|');
        }
        return lines;
    }
    RequestReportOptions options;
    report::PageList pages;
};

TEST_F(RequestReport, ByCompanyNumbersRunOnAcrossGroupsWithSubtotalsAndATotal) {
    home.store().Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("002")},
                                                     {QStringLiteral("Company_name"), QStringLiteral("두리식품")}});
    Add(QStringLiteral("001"), 1, 10000, QStringLiteral("00"));
    // The bank column of this line shows the code 77 itself.
    Add(QStringLiteral("002"), 2, 2500, QStringLiteral("11"), QStringLiteral("77")); // a bank without a name
    // An amount that cannot be read: text in the embedded store, nothing on the server (its
    // column holds numbers only).
    Add(QStringLiteral("001"), 3, StoresOnServer() ? QVariant() : QVariant(QStringLiteral("abc")),
        QStringLiteral("99"));
    // Rows group by company code, with a subtotal after each group. The running number still goes
    // 01, 02, 03 across groups, and rows of 001 (Rcnt 1 and 3) come before 002's.
    options.order = PrintOrder::ByCompany;
    options.result = PrintResult::All;
    const ReportTotals t = Generate();
    // The unreadable amount counts as a line but adds 0. So the totals are 10,000 + 0 + 2,500 =
    // 12,500 over three lines in two groups.
    EXPECT_EQ(t.lines, 3);
    EXPECT_EQ(t.amount, 12500);
    EXPECT_EQ(t.groups, 2);
    // Result codes show as captions: 00 as 정상처리, 11 as 일부출금 and 99 as 은행확인요망. The empty field
    // before each caption is an item with no text.
    EXPECT_EQ(Lines().join(u'\n').toStdString(),
              (QStringList{
                  QStringLiteral("01|한빛상사|이름1|10,000|농협|00301-01-234561 ||정상처리"),
                  QStringLiteral("02|한빛상사|이름3|0|농협|00301-01-234561 ||은행확인요망"),
                  QStringLiteral("소 계|금   액 |10,000|건 수 |2"),
                  QStringLiteral("03|두리식품|이름2|2,500|77|00301-01-234561 ||일부출금"),
                  QStringLiteral("소 계|금   액 |2,500|건 수 |1"),
                  QStringLiteral("합 계|금   액 |12,500|건 수 |3"),
              }
                   .join(u'\n')
                   .toStdString()));
}

TEST_F(RequestReport, TheRunningNumberCarriesOverPagesAndGeneratingAgainStartsAtOne) {
    // Sixty rows of 1,000 for one company are too many for one page, so the detail lines run onto
    // a second.
    for (int i = 1; i <= 60; ++i)
        Add(QStringLiteral("001"), i, 1000, QStringLiteral("11"));
    const ReportTotals t = Generate();
    ASSERT_EQ(pages.pages.size(), 2);
    EXPECT_EQ(t.lines, 60);
    const QStringList first = Lines();
    EXPECT_EQ(first.size(), 62); // sixty lines, a subtotal and the total
    // Index 59 is the sixtieth detail line. Its number 60 shows the count went on across the page
    // break instead of starting again.
    EXPECT_EQ(first[59].toStdString(), "60|한빛상사|이름60|1,000|농협|00301-01-234561 ||일부출금");
    EXPECT_EQ(Texts().count(QStringLiteral("Page no")), 2); // the header on every page
    // The second page's number appears among the texts.
    EXPECT_TRUE(Texts().contains(QStringLiteral("2")));
    // A second run over the same rows must give identical lines. So the running number starts at 1
    // on each Generate call rather than going on from 60.
    Generate();
    EXPECT_EQ(Lines(), first);
}

struct HeaderCase {
    const char* name;
    bool withdrawal;
    PrintResult result;
    QString company;
    QStringList expected;
};

// Uses the request fixture's store and options with header cases as parameters. No rows are added,
// so only header texts are checked.
class ReportHeader : public RequestReport, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ReportHeader, NamesTheKindTheChoiceAndTheDates) {
    const HeaderCase& c = GetParam();
    options.withdrawal = c.withdrawal;
    options.result = c.result;
    options.companyChoice = c.company;
    Generate();
    const QStringList texts = Texts();
    for (const QString& e : c.expected)
        EXPECT_TRUE(texts.contains(e)) << e.toStdString() << " not in " << texts.join(u'|').toStdString();
}

// The withdrawal header differs in layout: it puts a space before the parenthesized code and
// prints the transfer date as a range. It also spaces the name and amount captions differently.
// The company choice is printed trimmed, with the result caption in parentheses after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportHeader,
    ::testing::Values(HeaderCase{"deposit_unprocessed",
                                 false,
                                 PrintResult::Unprocessed,
                                 QStringLiteral("전체"),
                                 {QStringLiteral("급여이체(1234567)"), QStringLiteral("전체(미처리 자료)"),
                                  QStringLiteral("2026-12-13"), QStringLiteral("2026-12-14"),
                                  QStringLiteral("가람지점"), QStringLiteral("성   명"), QStringLiteral("금   액 ")}},
                      HeaderCase{"deposit_normal",
                                 false,
                                 PrintResult::Normal,
                                 QStringLiteral("한빛상사"),
                                 {QStringLiteral("한빛상사(정상처리 자료)")}},
                      HeaderCase{"withdrawal_all",
                                 true,
                                 PrintResult::All,
                                 QStringLiteral(" 한빛상사 "),
                                 {QStringLiteral("급여이체 (1234567)"), QStringLiteral("한빛상사(전체 자료)"),
                                  QStringLiteral("2026-12-14 ~ 2026-12-14"), QStringLiteral("성    명"),
                                  QStringLiteral("금 액 ")}}),
    [](const ::testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.name); });

TEST_F(RequestReport, TheResultChoiceSelectsTheRows) {
    Add(QStringLiteral("001"), 1, 100, QStringLiteral("00"));
    Add(QStringLiteral("001"), 2, 200, QStringLiteral("98"));
    Add(QStringLiteral("001"), 3, 300, QStringLiteral("97"));
    Add(QStringLiteral("001"), 4, 400, QStringLiteral("11"));
    // Unprocessed keeps only code 11 (400) and Normal only code 00 (100). All keeps every row,
    // 100+200+300+400 = 1000, so codes 98 and 97 count only under All.
    const std::pair<PrintResult, int> cases[] = {
        {PrintResult::Unprocessed, 400}, {PrintResult::Normal, 100}, {PrintResult::All, 1000}};
    for (const auto& [result, amount] : cases) {
        options.result = result;
        EXPECT_EQ(Generate().amount, amount) << PrintResultCaption(result).toStdString();
    }
    options.result = PrintResult::All;
    // No rows exist for company 002, so nothing is selected, yet the report still gets its one
    // page.
    options.companyCode = QStringLiteral("002");
    EXPECT_EQ(Generate().lines, 0);
    EXPECT_EQ(pages.pages.size(), 1); // generated even without rows
}

// ---------------------------------------------------------------- the group items report

struct GroupQueryCase {
    const char* name;
    QString company, group;
    GroupPrintOrder order;
    QString sql;
    QVariantList params;
};

class GroupQuery : public ::testing::TestWithParam<GroupQueryCase> {};

TEST_P(GroupQuery, NarrowsByCompanyKindAndGroup) {
    const GroupQueryCase& c = GetParam();
    GroupReportOptions options;
    options.tradeCode = QStringLiteral("92");
    options.gikwanCode = QStringLiteral("7654321");
    options.companyCode = c.company;
    options.groupCode = c.group;
    options.order = c.order;
    // Trade and gikwan codes are set in every case, but they narrow the query only when a company
    // is given, as group_only shows. Parameters follow the order of their placeholders.
    const PrintQuery q = GroupPrintQuery(options);
    EXPECT_EQ(q.sql.toStdString(), c.sql.toStdString());
    EXPECT_EQ(q.params, c.params);
}

// Order for ByGroup puts the group code first and then the company, so one group's items from
// several companies stay together.
const QString kByGroup = QStringLiteral(" order by grp_code, company_code, bank_code, account_no, amount, name");

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupQuery,
    ::testing::Values(
        GroupQueryCase{
            "company_and_group",
            QStringLiteral("001"),
            QStringLiteral("0002"),
            GroupPrintOrder::ByGroup,
            QStringLiteral("select * from houtgdetail where (company_code = ?) and (trade_code = ?) and "
                           "(gikwan_code = ?) and (grp_code = ?)") +
                kByGroup,
            {QStringLiteral("001"), QStringLiteral("92"), QStringLiteral("7654321"), QStringLiteral("0002")}},
        // A group alone: that group's items of every company and kind.
        GroupQueryCase{"group_only",
                       QString(),
                       QStringLiteral("0002"),
                       GroupPrintOrder::ByGroup,
                       QStringLiteral("select * from houtgdetail where (grp_code = ?)") + kByGroup,
                       {QStringLiteral("0002")}},
        GroupQueryCase{"everything_by_company",
                       QString(),
                       QString(),
                       GroupPrintOrder::ByCompany,
                       QStringLiteral("select * from houtgdetail order by company_code, grp_code, bank_code, "
                                      "account_no, amount, name"),
                       {}}),
    [](const ::testing::TestParamInfo<GroupQueryCase>& i) { return std::string(i.param.name); });

TEST_F(RequestReport, GroupItemsAreSubtotalledPerGroupWithTheHeaderChoices) {
    Store& s = home.store();
    s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                         {QStringLiteral("Grp_name"), QStringLiteral("정규직")}});
    const std::tuple<const char16_t*, const char16_t*, double> items[] = {
        {u"0001", u"갑", 100}, {u"0001", u"을", 200}, {u"0002", u"병", 300}};
    for (const auto& [group, name, amount] : items)
        s.Append(QStringLiteral("houtgdetail"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                 {QStringLiteral("Grp_code"), QString::fromUtf16(group)},
                                                 {QStringLiteral("Trade_code"), QStringLiteral("92")},
                                                 {QStringLiteral("Name"), QString::fromUtf16(name)},
                                                 {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                                 {QStringLiteral("Account_no"), QStringLiteral("30101234561")},
                                                 {QStringLiteral("Amount"), amount}});
    GroupReportOptions g;
    g.tradeListText = QStringLiteral("보험료 (7654321)");
    g.groupCode = QStringLiteral("0009"); // a group without a name shows its code
    g.printedOn = QDate(2026, 12, 13);
    g.branchName = QStringLiteral("가람지점");
    // Default options have no company or group code, so the query has no where clause and reads
    // all three items.
    const PrintQuery all = GroupPrintQuery(GroupReportOptions{});
    Cursor rows = s.Stream(all.sql, all.params);
    const ReportTotals t = GenerateGroupReport(g, CodeNames::Read(s), rows, pages);
    // Subtotals come one per group code: 300 for 0001 (100+200) and 300 for 0002. The total is 600
    // over three lines.
    EXPECT_EQ(t.groups, 2);
    EXPECT_EQ(t.amount, 600);
    // Group 0002 has no grpcode row, so its code is printed where a name would go.
    EXPECT_EQ(Lines().join(u'\n').toStdString(),
              QStringList({QStringLiteral("한빛상사|정규직|갑|농협|30101234561|100"),
                           QStringLiteral("한빛상사|정규직|을|농협|30101234561|200"),
                           QStringLiteral("소 계|건 수 |2|금 액 |300"),
                           QStringLiteral("한빛상사|0002|병|농협|30101234561|300"),
                           QStringLiteral("소 계|건 수 |1|금 액 |300"), QStringLiteral("합 계|건 수 |3|금 액 |600")})
                  .join(u'\n')
                  .toStdString());
    const QStringList texts = Texts();
    // The header shows the trade text followed by 그룹자료, and the chosen group code. It also shows
    // 전체 as the company choice since none was set, and the branch name.
    for (const QString& e : {QStringLiteral("보험료 (7654321) 그룹자료"), QStringLiteral("0009"),
                             QStringLiteral("전체"), QStringLiteral("가람지점"), QStringLiteral("이  름")})
        EXPECT_TRUE(texts.contains(e)) << e.toStdString();
}

} // namespace
