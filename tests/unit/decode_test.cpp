// Display texts of stored codes, and the amount and date forms.
#include "core/decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace belnorfb {
namespace {

// The tables hold UTF-8 literals; Q turns them into QString, and S turns results back so EXPECT_EQ
// compares against the same literals and prints readable failures.
QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}
std::string S(const QString& text) {
    return text.toStdString();
}

// One stored result code with the text each ResultTextVariant must show; name goes into
// SCOPED_TRACE so a failure tells which rule broke.
struct ResultCase {
    const char* name;
    const char* code;
    const char* list;
    const char* inquiry;
    const char* report;
};

// A one-digit code reads like its two-digit form (1 as 01). Blanks, a sign alone, letters,
// full-width digits and unlisted numbers give 해당코드없음 in List and ErrorInquiry. Report instead
// falls back to the whole number with leading zeros dropped (05 gives 5, 010 gives 10), or to the
// stored text when it is not a whole number.
const ResultCase kResultCases[] = {
    {"zero two digits", "00", "정상처리", "정상처리", "정상처리"},
    {"zero one digit", "0", "정상처리", "정상처리", "정상처리"},
    {"1", "01", "잔액부족", "잔액부족", "잔액부족"},
    {"1 one digit", "1", "잔액부족", "잔액부족", "잔액부족"},
    {"2", "02", "계좌오류", "계좌오류", "계좌오류"},
    {"3 report short", "03", "성명,주민번호오류", "성명,주민번호오류", "주민번호오류"},
    {"4", "04", "계좌상태오류", "계좌상태오류", "계좌상태오류"},
    {"5 report value", "05", "잔액증명발급계좌", "잔액증명발급계좌", "5"},
    {"5 one digit", "5", "잔액증명발급계좌", "잔액증명발급계좌", "5"},
    {"6 report short", "06", "한도초과 및 대출연체계좌", "한도초과 및 대출연체계좌", "한도초과"},
    {"7 report short", "07", "법적제한(사고신고,입지정지등)", "법적제한(사고신고,입지정지등)", "법적제한"},
    {"8", "08", "기타오류", "기타오류", "기타오류"},
    {"9 report short", "09", "실명미확인 계좌", "실명미확인 계좌", "실명미확인"},
    {"10 unlisted", "10", "해당코드없음", "해당코드없음", "10"},
    {"11 report short", "11", "일부출금(일부정상)", "일부출금(일부정상)", "일부출금"},
    {"12 report value", "12", "CMS계좌또는 국민주계좌", "CMS계좌또는 국민주계좌", "12"},
    {"13 unlisted", "13", "해당코드없음", "해당코드없음", "13"},
    {"77", "77", "센타장애", "센타장애", "센타장애"},
    {"97 not in inquiry", "97", "송신", "해당코드없음", "송신"},
    {"98 not in inquiry", "98", "미송신", "해당코드없음", "미송신"},
    {"99 inquiry differs", "99", "은행확인요망", "미처리", "은행확인요망"},
    {"leading zeros dropped", "010", "해당코드없음", "해당코드없음", "10"},
    {"negative", "-1", "해당코드없음", "해당코드없음", "-1"},
    {"not a number", "AB", "해당코드없음", "해당코드없음", "AB"},
    {"digit and letter", "9X", "해당코드없음", "해당코드없음", "9X"},
    {"leading blank", " 0", "해당코드없음", "해당코드없음", " 0"},
    {"trailing blank", "0 ", "해당코드없음", "해당코드없음", "0 "},
    {"full-width digits", "０１", "해당코드없음", "해당코드없음", "０１"},
    {"sign only", "-", "해당코드없음", "해당코드없음", "-"},
    {"empty", "", "해당코드없음", "해당코드없음", ""},
};

TEST(ResultCodeDecode, ThreeVariants) {
    // Every row is checked in all three variants, so a change to a shared lookup shows which
    // variant it disturbed.
    for (const ResultCase& c : kResultCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S(ResultCodeText(Q(c.code), ResultTextVariant::List)), c.list);
        EXPECT_EQ(S(ResultCodeText(Q(c.code), ResultTextVariant::ErrorInquiry)), c.inquiry);
        EXPECT_EQ(S(ResultCodeText(Q(c.code), ResultTextVariant::Report)), c.report);
    }
}

TEST(ResultCodeDecode, OverlongNumberIsNotAWholeNumber) {
    // Twenty digits exceed any 64-bit integer, so the text does not count as a whole number: List
    // gives the no-code text, and Report returns the input unchanged rather than a parsed value.
    const QString huge = QStringLiteral("99999999999999999999");
    EXPECT_EQ(S(ResultCodeText(huge, ResultTextVariant::List)), "해당코드없음");
    EXPECT_EQ(ResultCodeText(huge, ResultTextVariant::Report), huge);
}

TEST(ResultClassDecode, ComparesStoredTextExactly) {
    struct Case {
        const char* code;
        bool normal, transmittable, failed;
    };
    // "0" reads as 정상처리 but the filters compare text, so it counts as a failure.
    const Case cases[] = {
        {"00", true, false, false}, {"98", false, true, false}, {"97", false, true, false}, {"0", false, false, true},
        {"99", false, false, true}, {"01", false, false, true}, {"", false, false, true},   {"98 ", false, false, true},
    };
    // The expected flags split codes into three disjoint groups: 00 alone is normal, 97 and 98 are
    // transmittable, and everything else is failed, even 98 with a trailing blank.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsNormalResult(Q(c.code)), c.normal);
        EXPECT_EQ(IsTransmittableResult(Q(c.code)), c.transmittable);
        EXPECT_EQ(IsFailedResult(Q(c.code)), c.failed);
    }
}

struct TextCase {
    const char* stored;
    const char* shown;
};

// Only 0 and 1 have texts of their own; every other stored value, empty and 00 included, shows as
// 수신완료.
TEST(StateDecode, SendRecv) {
    const TextCase cases[] = {
        {"0", "미송신"}, {"1", "송신완료"}, {"2", "수신완료"}, {"", "수신완료"}, {"00", "수신완료"}};
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(S(SendRecvText(Q(c.stored))), c.shown);
    }
}

// Values 1 to 3 map to texts; anything else, 0 and empty included, shows as an empty string rather
// than a fallback text.
TEST(StateDecode, HistoryStatus) {
    const TextCase cases[] = {{"1", "송신대기"}, {"2", "송신불가"}, {"3", "송신완료"}, {"4", ""}, {"", ""}, {"0", ""}};
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(S(HistoryStatusText(Q(c.stored))), c.shown);
    }
}

// Four group kinds have names; other codes, even 1 beside the named 01, are shown exactly as
// stored.
TEST(StateDecode, GroupKind) {
    const TextCase cases[] = {{"91", "대량입금"},
                              {"92", "대량출금"},
                              {"01", "아파트뱅킹"},
                              {"70", "행정뱅킹"},
                              {"1", "1"},
                              {"93", "93"},
                              {"", ""}};
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(S(GroupKindText(Q(c.stored))), c.shown);
    }
    // FixedTradeName must give the same text as group kind 91.
    EXPECT_EQ(S(FixedTradeName()), "대량입금");
}

TEST(PayKindDecode, DepositCodeWritten) {
    struct Case {
        const char* corvan;
        int item;
        const char* code;
    };
    // Writing: with setting 0, items 0, 1 and 2 write 02, 01 and 66; with any other setting, empty
    // included, they write 00, 01 and 06. An item outside 0 to 2 writes an empty code.
    const Case cases[] = {
        {"0", 0, "02"}, {"0", 1, "01"}, {"0", 2, "66"}, //
        {"1", 0, "00"}, {"1", 1, "01"}, {"1", 2, "06"}, //
        {"", 0, "00"},  {"", 2, "06"},                  // a missing setting falls on the otherwise side
        {"0", -1, ""},  {"1", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("corvan=") + c.corvan + " item=" + std::to_string(c.item));
        EXPECT_EQ(S(DepositPayKindCode(c.item, Q(c.corvan))), c.code);
    }
}

TEST(PayKindDecode, DepositCodeShownAndLoaded) {
    struct Case {
        const char* corvan;
        const char* code;
        const char* text;
        int item;
    };
    // Loading runs the other way: only the setting's own codes for 비급여 and 급여 select items 0 and
    // 1, and any other code, empty included, falls into item 2, 정부지원.
    const Case cases[] = {
        {"0", "02", "비급여", 0},   {"0", "01", "급여", 1},     {"0", "66", "정부지원", 2},
        {"0", "00", "정부지원", 2}, // another branch kind's 비급여 code is not 비급여 here
        {"0", "06", "정부지원", 2}, {"0", "", "정부지원", 2},   {"1", "00", "비급여", 0},
        {"1", "01", "급여", 1},     {"1", "06", "정부지원", 2}, {"1", "02", "정부지원", 2},
        {"1", "66", "정부지원", 2}, {"", "00", "비급여", 0},    {"", "02", "정부지원", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("corvan=") + c.corvan + " code=" + c.code);
        EXPECT_EQ(S(DepositPayKindText(Q(c.code), Q(c.corvan))), c.text);
        EXPECT_EQ(DepositPayKindItem(Q(c.code), Q(c.corvan)), c.item);
        // The loaded item must index the same text in PayKindItems, so the combo selection and the
        // list column agree.
        EXPECT_EQ(S(PayKindItems().value(c.item)), c.text);
    }
}

TEST(PayKindDecode, WithdrawalSideChosenOnlyByOne) {
    // Only the exact text 1 switches withdrawals to pay kinds; a blank before it or a leading zero
    // keeps the fund kinds.
    EXPECT_TRUE(WithdrawalUsesPayKinds(QStringLiteral("1")));
    for (const char* corvan : {"0", "", "2", " 1", "01"}) {
        SCOPED_TRACE(corvan);
        EXPECT_FALSE(WithdrawalUsesPayKinds(Q(corvan)));
    }
}

// Thirty entries: 01 to 29 in order, then 66 as the last one.
TEST(PayKindDecode, FundKindItemsAreTwoDigitCodes) {
    const QStringList items = FundKindItems();
    ASSERT_EQ(items.size(), 30);
    EXPECT_EQ(S(items.first()), "01");
    EXPECT_EQ(S(items.at(8)), "09");
    EXPECT_EQ(S(items.at(9)), "10");
    EXPECT_EQ(S(items.at(28)), "29");
    EXPECT_EQ(S(items.last()), "66");
}

TEST(PayKindDecode, WithdrawalWrittenShownLoaded) {
    const QStringList pay = PayKindItems();
    const QStringList fund = FundKindItems();
    struct Case {
        const char* name;
        const char* corvan;
        int item;          // item selected when the row is written
        const char* code;  // code written
        const char* shown; // text of the list column
    };
    const Case cases[] = {
        {"pay 비급여", "1", 0, "00", "비급여"},
        {"pay 급여", "1", 1, "01", "급여"},
        {"pay 정부지원", "1", 2, "06", "정부지원"},
        {"fund 05", "0", 4, "05", "05"},
        {"fund first", "0", 0, "01", "01"},
        {"fund 66", "0", 29, "66", "66"},
        {"unknown setting takes fund kinds", "", 9, "10", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a round trip: the item chosen from the list that WithdrawalUsesPayKinds
        // picks is written as a code, that code's column text is checked, and loading the code
        // must select the same item again.
        const QStringList& items = WithdrawalUsesPayKinds(Q(c.corvan)) ? pay : fund;
        // The item's text goes in with its index, since on the fund side the written code is that
        // text: item 4 is 05.
        const QString code = WithdrawalMoneyCode(c.item, items.at(c.item), Q(c.corvan));
        EXPECT_EQ(S(code), c.code);
        EXPECT_EQ(S(WithdrawalMoneyText(code, Q(c.corvan))), c.shown);
        EXPECT_EQ(WithdrawalMoneyItem(code, Q(c.corvan), items), c.item);
    }
}

TEST(PayKindDecode, WithdrawalStoredCodesOutsideTheList) {
    const QStringList pay = PayKindItems();
    const QStringList fund = FundKindItems();
    // Pay-kind side: anything but 00 and 01 is 정부지원.
    EXPECT_EQ(S(WithdrawalMoneyText(QStringLiteral("02"), QStringLiteral("1"))), "정부지원");
    EXPECT_EQ(S(WithdrawalMoneyText(QString(), QStringLiteral("1"))), "정부지원");
    EXPECT_EQ(WithdrawalMoneyItem(QStringLiteral("66"), QStringLiteral("1"), pay), 2);
    // Fund-kind side: shown as stored, and no item when no text equals it.
    EXPECT_EQ(S(WithdrawalMoneyText(QStringLiteral("00"), QStringLiteral("0"))), "00");
    EXPECT_EQ(S(WithdrawalMoneyText(QString(), QStringLiteral("0"))), "");
    // Fund-side loading matches by exact text, so 5 does not find 05, 30 is not in the list, and
    // -1 means no selection.
    EXPECT_EQ(WithdrawalMoneyItem(QStringLiteral("5"), QStringLiteral("0"), fund), -1);
    EXPECT_EQ(WithdrawalMoneyItem(QStringLiteral("30"), QStringLiteral("0"), fund), -1);
    EXPECT_EQ(WithdrawalMoneyItem(QString(), QStringLiteral("0"), fund), -1);
    // Item -1 writes an empty code, even on the pay-kind side.
    EXPECT_EQ(S(WithdrawalMoneyCode(-1, QString(), QStringLiteral("1"))), "");
}

TEST(FormatAmount, RoundsHalfAwayFromZero) {
    struct Case {
        double value;
        const char* shown;
    };
    // Halves go away from zero in both signs (2.5 to 3, -2.5 to -3), values just under a half go
    // down, and -0.0 shows without a sign.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.4, "0"},
        {-0.4, "0"},
        {0.5, "1"},
        {-0.5, "-1"},
        {1.5, "2"},
        {2.5, "3"},
        {-2.5, "-3"},
        {1000.5, "1,001"},
        {-1000.5, "-1,001"},
        {999.5, "1,000"},
        {999.4, "999"},
        {0.49999999999999994, "0"}, // x + 0.5 would round this up
        {4503599627370495.5, "4,503,599,627,370,496"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(S(FormatAmount(c.value)), c.shown);
    }
}

TEST(FormatAmount, CommaAtEveryGroup) {
    struct Case {
        double value;
        const char* shown;
    };
    // Separators fall every three digits from the right, negatives included, and the result must
    // stay exact beyond the 64-bit integer range, as 1e20 shows.
    const Case cases[] = {
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {-1234567, "-1,234,567"},
        {100000000, "100,000,000"},
        {1234567890, "1,234,567,890"},
        {999999999999999, "999,999,999,999,999"},
        {1e15, "1,000,000,000,000,000"},
        {-1e15, "-1,000,000,000,000,000"},
        {9007199254740993.0, "9,007,199,254,740,992"}, // the nearest double
        {1e20, "100,000,000,000,000,000,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(S(FormatAmount(c.value)), c.shown);
    }
}

TEST(FormatAmount, NotANumberShowsNothing) {
    // NaN and both infinities give an empty string, not a number text.
    EXPECT_TRUE(FormatAmount(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_TRUE(FormatAmount(std::numeric_limits<double>::infinity()).isEmpty());
    EXPECT_TRUE(FormatAmount(-std::numeric_limits<double>::infinity()).isEmpty());
}

TEST(FormatDate, ByPosition) {
    struct Case {
        const char* stored;
        const char* shown;
        const char* shownOrEmpty;
    };
    // Dates are cut by position, not parsed: 4 characters, 2 and 2, joined by dashes, with
    // anything past 8 dropped. Short input still gets both dashes (2024 gives 2024--), and blanks
    // are kept. Only empty input separates the two forms: FormatDate gives -- and
    // FormatDateOrEmpty gives nothing.
    const Case cases[] = {
        {"20240105", "2024-01-05", "2024-01-05"},
        {"", "--", ""},
        {"2024", "2024--", "2024--"},
        {"2024010", "2024-01-0", "2024-01-0"},
        {"2024010599", "2024-01-05", "2024-01-05"},
        {"        ", "    -  -  ", "    -  -  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(S(FormatDate(Q(c.stored))), c.shown);
        EXPECT_EQ(S(FormatDateOrEmpty(Q(c.stored))), c.shownOrEmpty);
    }
}

} // namespace
} // namespace belnorfb
