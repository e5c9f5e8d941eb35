// Account number rules. Check digits below were worked out by hand; the sums are in the
// comments so a wrong row can be found without rerunning the rule.
#include "core/account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace belnorfb {
namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

struct Case {
    const char* name;
    const char* account;
    const char* bank;
    bool expected;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class AccountCheck : public ::testing::TestWithParam<Case> {};

TEST_P(AccountCheck, Judges) {
    const Case& c = GetParam();
    EXPECT_EQ(CheckAccount(U(c.account), U(c.bank)), c.expected) << "account " << c.account << ", bank " << c.bank;
}

// An ordinary residue per checked rule, and one wrong check digit each.
const Case kWeighted[] = {
    // 1*8+2*7+3*6+4*5+5*4+6*3+7*2+8*8+9*7+0*6+1*5+2*4+3*3 = 261, r = 8, c = 3
    {"Code03Valid", "12345678901233", "03", true},
    {"Code03WrongDigit", "12345678901234", "03", false},
    // 1*2+2*3+3*4+4*5+5*6+6*7+7*8+8*9+9*2+0*3+1*4+2*5+3*6 = 290, r = 4, c = 7
    {"Code12Valid", "12345678901237", "12", true},
    {"Code12WrongDigit", "12345678901231", "12", false},
    // weights 1 3 7 over d1..d12 only: 200, r = 2, c = 9; weighing d13 too would move c
    {"Code45Valid", "1234567890129", "45", true},
    {"Code45WrongDigit", "1234567890128", "45", false},
    // 1*1+2*3+3*5+4*7+5*1+6*3+7*5+8*7+9*1+0*3+1*5+2*7 = 192, r = 2, c = 8
    {"Code48Valid", "1234567890128", "48", true},
    {"Code48WrongDigit", "1234567890122", "48", false},
    // 8+8+3+12+10+0+63+0+72+0+4+6+6 = 192, +76 = 268, r = 8, c = 2 (without +76, c would be 8)
    {"Code50Valid", "12345678901232", "50", true},
    {"Code50WithoutConstant", "12345678901238", "50", false},
    // d6 and d8 take weight 0: changing them keeps the account valid
    {"Code50ZeroWeightPositions", "12345070901232", "50", true},
    // 7+10+9+36+45+18+35+56+9+0+7 = 232, r = 2, c = 8
    {"Code10Valid", "123456789018", "10", true},
    {"Code10WrongDigit", "123456789017", "10", false},
    // 5+6+27+36+15+30+49+8+9+0 = 185, r = 5, c = 5
    {"Code11Valid", "12345678905", "11", true},
    {"Code11WrongDigit", "12345678906", "11", false},
    // 5+8+9+8+35+36+35+32+27+0 = 195, r = 8, c = 3 (same weights for 5 and 26)
    {"Code26Valid", "12345678903", "26", true},
    {"Code26WrongDigit", "12345678908", "26", false},
    {"Code05ElevenValid", "12345678903", "05", true},
    {"Code05ElevenWrongDigit", "12345678904", "05", false},
    // 7+12+15+16+15+12+49+48+45+0+3 = 222, r = 2, c = 9
    {"Code25TwelveValid", "123456789019", "25", true},
    {"Code25TwelveWrongDigit", "123456789012", "25", false},
    {"Code81TwelveValid", "123456789019", "81", true},
    {"Code82TwelveWrongDigit", "123456789012", "82", false},
    // 1+4+3+8+5+12+7+16+9+0 = 65, r = 5, c = 5
    {"Code27Valid", "12345678905", "27", true},
    {"Code27WrongDigit", "12345678900", "27", false},
};
INSTANTIATE_TEST_SUITE_P(WeightedRules, AccountCheck, ::testing::ValuesIn(kWeighted), CaseName);

// The residues where the mappings part ways: a rule given the wrong mapping fails here.
const Case kMappings[] = {
    // M11a (code 3): "1234567890150" sums to 264 (r 0), "...180" to 276 (r 1), "...120" to 252 (r 10)
    {"M11aR0GivesOne", "12345678901501", "03", true},
    {"M11aR0NotZero", "12345678901500", "03", false},
    {"M11aR1GivesZero", "12345678901800", "03", true},
    {"M11aR1NotOne", "12345678901801", "03", false},
    {"M11aR10GivesOne", "12345678901201", "03", true},
    {"M11aR10NotZero", "12345678901200", "03", false},
    // M11b (code 26): "1234567821" sums to 176 (r 0), "...830" to 177 (r 1), "...860" to 186 (r 10)
    {"M11bR0GivesOne", "12345678211", "26", true},
    {"M11bR1GivesZero", "12345678300", "26", true},
    {"M11bR10GivesZero", "12345678600", "26", true},
    {"M11bR10NotOne", "12345678601", "26", false},
    // M11c (code 25, 12 digits): "12345678930" sums to 231 (r 0), "...960" to 243 (r 1), "...900" to 219 (r 10)
    {"M11cR0GivesZero", "123456789300", "25", true},
    {"M11cR0NotOne", "123456789301", "25", false},
    {"M11cR1GivesOne", "123456789601", "25", true},
    {"M11cR1NotZero", "123456789600", "25", false},
    {"M11cR10GivesOne", "123456789001", "25", true},
    {"M11cR10NotZero", "123456789000", "25", false},
    // M11d (code 5, 11 digits), same sums as M11b: r 0 accepts nothing
    {"M11dR0RejectsZero", "12345678210", "05", false},
    {"M11dR0RejectsOne", "12345678211", "05", false},
    {"M11dR1GivesZero", "12345678300", "05", true},
    {"M11dR10GivesOne", "12345678601", "05", true},
    {"M11dR10NotZero", "12345678600", "05", false},
    // M10a (code 48): "123456789001" sums to 180 (r 0), "...004" to 201 (r 1)
    {"M10aR0GivesZero", "1234567890010", "48", true},
    {"M10aR0NotOne", "1234567890011", "48", false},
    {"M10aR1GivesNine", "1234567890049", "48", true},
    {"M10aR1NotZero", "1234567890040", "48", false},
    // M10a with the constant (code 50): "1234567890180" sums to 204, +76 = 280 (r 0)
    {"M10aCode50R0GivesZero", "12345678901800", "50", true},
    // M10b (code 10): "12345678950" sums to 230 (r 0), "...960" to 231 (r 1)
    {"M10bR0GivesOne", "123456789501", "10", true},
    {"M10bR0NotZero", "123456789500", "10", false},
    {"M10bR1GivesZero", "123456789600", "10", true},
    {"M10bR1NotNine", "123456789609", "10", false},
    // M10b (code 11): "1234567840" sums to 180 (r 0)
    {"M10bCode11R0GivesOne", "12345678401", "11", true},
    // M10c (code 27): "1234567840" sums to 60 (r 0), "...850" to 61 (r 1)
    {"M10cR0RejectsZero", "12345678400", "27", false},
    {"M10cR0RejectsOne", "12345678401", "27", false},
    {"M10cR1GivesNine", "12345678509", "27", true},
    {"M10cR1NotZero", "12345678500", "27", false},
};
INSTANTIATE_TEST_SUITE_P(Mappings, AccountCheck, ::testing::ValuesIn(kMappings), CaseName);

// Codes 04 and 06 choose their rule from the account.
const Case kBankSwitch[] = {
    {"Code04FourteenDigitsJudgedAs06", "12345678901234", "04", true},
    {"Code04ThirteenDigitsJudgedAs04", "1230123456789", "04", false},
    // d5 d6 "06" or "18" picks the 06 rule although d4 d5 ("90", "91") is no 04 group
    {"Code04D5D6Is06", "123906345678", "04", true},
    {"Code04D5D6Is18", "123918345678", "04", true},
    {"Code04D5D6Is06ElevenDigits", "12390634567", "04", false},
    {"Code06TwelveDigitsJudgedAs04Group01", "123012345678", "06", true},
    {"Code06TwelveDigitsJudgedAs04Group02", "123022345678", "06", false},
    {"Code06FourteenDigits", "12345678901234", "06", true},
    {"Code06ShortAccountJudgedAs04", "12345", "06", false},
    // Only the exact texts "04" and "06" switch
    {"Code4WithoutZeroKeepsRule04", "12345678901234", "4", false},
    {"Code004KeepsRule04", "12345678901234", "004", false},
    {"Code6WithoutZeroKeepsRule06", "123022345678", "6", true},
    // 04's own rule: d4 d5 is one of six groups
    {"Code04Group01", "123012345678", "04", true},
    {"Code04Group21", "123212345678", "04", true},
    {"Code04Group24", "123242345678", "04", true},
    {"Code04Group25", "123252345678", "04", true},
    {"Code04Group04", "123042345678", "04", true},
    {"Code04Group05", "123052345678", "04", true},
    {"Code04Group02", "123022345678", "04", false},
    {"Code04GroupReversed10", "123102345678", "04", false},
    {"Code04GroupReversed40", "123402345678", "04", false},
    {"Code04GroupInD3D4", "120122345678", "04", false},
};
INSTANTIATE_TEST_SUITE_P(BankSwitch, AccountCheck, ::testing::ValuesIn(kBankSwitch), CaseName);

const Case kCode22[] = {
    // d4 d5 "04": 7+12+15+0+12+2+14+18+20+20 = 120, r = 10, M11a gives 1 (code 26 would give 0)
    {"Group04R10GivesOne", "12304123451", "22", true},
    {"Group04R10NotZero", "12304123450", "22", false},
    // d4 d5 "05": 123, r = 2, c = 9
    {"Group05Valid", "12305123459", "22", true},
    {"Group05WrongDigit", "12305123458", "22", false},
    // Otherwise: x = 10 - (20+3+15+14) mod 10 = 8;
    // S = 3+35+6 + 8 + 7+6+3+28+15 = 111, r = 1, M10a gives 9
    {"OtherGroupValid", "35210123459", "22", true},
    {"OtherGroupWrongDigit", "35210123450", "22", false},
    // d4 d5 take no part in the second scheme
    {"OtherGroupIgnoresD4D5", "35240123459", "22", true},
    // Same digits with d4 d5 "04" go to the mod-11 scheme: 147, r = 4, c = 7
    {"SameDigitsGroup04", "35204123457", "22", true},
    {"SameDigitsGroup04OtherSchemeDigit", "35204123459", "22", false},
    // x = 10 - 48 mod 10 = 2; S = 1+14+9 + 2 + 42+21+8+63+0 = 160, r = 0, c = 0
    {"OtherGroupR0GivesZero", "12345678900", "22", true},
    {"TwelveDigits", "123041234510", "22", false},
};
INSTANTIATE_TEST_SUITE_P(Code22, AccountCheck, ::testing::ValuesIn(kCode22), CaseName);

const Case kCode23[] = {
    // S1 = 5+8+9+8+35+36+35+32+27+0 = 195, c1 = 5; S2 = 36+40+42+28+24+18+0 = 188, c2 = 2
    {"FirstCandidate", "12345678905", "23", true},
    {"SecondCandidate", "12345678902", "23", true},
    {"NeitherCandidate", "12345678903", "23", false},
    // d4 d5 "56" is read as "50": S1 = 162, c1 = 8; S2 = 157, c2 = 3.
    // Unchanged it would give S1 = 204, c1 = 6 and S2 = 205, c2 = 5.
    {"Group56RewrittenFirst", "12356678908", "23", true},
    {"Group56RewrittenSecond", "12356678903", "23", true},
    {"Group56NotReadAsWritten", "12356678906", "23", false},
    {"Group55Rewritten", "12355678908", "23", true},
    // "57" stays: S1 = 211, c1 = 9; S2 = 213, c2 = 7
    {"Group57NotRewritten", "12357678909", "23", true},
    {"Group57NotRewrittenRejects50Digit", "12357678908", "23", false},
    {"TenDigits", "1234567890", "23", false},
};
INSTANTIATE_TEST_SUITE_P(Code23, AccountCheck, ::testing::ValuesIn(kCode23), CaseName);

// Products are reduced to their digit sums; the check digit is d9.
const Case kCode24[] = {
    // P = 123: 3,4,21,24,25,24,0,14 -> 3+4+3+6+7+6+0+5 = 34, r = 1, c = 0.
    // Without the digit sums S = 115, r = 5, c = 6.
    {"PlainPrefixValid", "12345607012345", "24", true},
    {"PlainPrefixPlainSumDigit", "12345607612345", "24", false},
    {"PlainPrefixNoLowerCandidates", "12345607712345", "24", false},
    // P = 1: 0,0,7,24,25,24,0,8 -> 34, r = 1, c = 0: candidates 0 7 6 5
    {"SetPrefix001C0", "00145604012345", "24", true},
    {"SetPrefix001C0Wraps7", "00145604712345", "24", true},
    {"SetPrefix001C0Wraps6", "00145604612345", "24", true},
    {"SetPrefix001C0Wraps5", "00145604512345", "24", true},
    {"SetPrefix001C0NotFourth", "00145604412345", "24", false},
    {"SetPrefix001C0NotNine", "00145604912345", "24", false},
    // P = 21: 0,4,7,24,25,24,0,2 -> 32, r = 10, c = 1: candidates 1 0 7 6
    {"SetPrefix021C1", "02145601112345", "24", true},
    {"SetPrefix021C1Minus1", "02145601012345", "24", true},
    {"SetPrefix021C1Wraps7", "02145601712345", "24", true},
    {"SetPrefix021C1Wraps6", "02145601612345", "24", true},
    {"SetPrefix021C1NotNine", "02145601912345", "24", false},
    {"SetPrefix021C1NotFive", "02145601512345", "24", false},
    {"SetPrefix021C1NotTwo", "02145601212345", "24", false},
    // P = 2 is outside the set: 0,0,14,24,25,24,0,8 -> 32, r = 10, c = 1 only
    {"Prefix002C1", "00245604112345", "24", true},
    {"Prefix002NotMinus1", "00245604012345", "24", false},
    // d10..d14 take no part
    {"TailIgnored", "12345607099999", "24", true},
    {"ThirteenDigits", "1234560701234", "24", false},
    {"FifteenDigits", "123456070123456", "24", false},
};
INSTANTIATE_TEST_SUITE_P(Code24, AccountCheck, ::testing::ValuesIn(kCode24), CaseName);

// Every member of the prefix set also takes c-3 (counting 0 down to 7); prefixes outside it
// take c only. Accounts are P 00000 d9 12345, so S is the digit sums of 3*d1, 2*d2, 7*d3.
struct PrefixCase {
    const char* prefix;
    int c;
    int other; // c-3 for members, c-1 for the rest
    bool inSet;
};

class AccountCode24Prefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(AccountCode24Prefix, LowerCandidateOnlyInSet) {
    const PrefixCase& p = GetParam();
    auto account = [&](int d9) { return U(p.prefix) + U("00000") + QString::number(d9) + U("12345"); };
    EXPECT_TRUE(CheckAccount(account(p.c), U("24")));
    EXPECT_EQ(CheckAccount(account(p.other), U("24")), p.inSet);
}

const PrefixCase kPrefixes[] = {
    {"001", 4, 1, true},  // 7, r 7
    {"003", 8, 5, true},  // 21 -> 3
    {"004", 1, 6, true},  // 28 -> 10
    {"021", 1, 6, true},  // 4 + 7 = 11, r 0
    {"025", 0, 5, true},  // 4 + (35 -> 8) = 12, r 1
    {"029", 9, 6, true},  // 4 + (63 -> 9) = 13
    {"034", 6, 3, true},  // 6 + (28 -> 10) = 16
    {"038", 5, 2, true},  // 6 + (56 -> 11) = 17
    {"042", 9, 6, true},  // 8 + (14 -> 5) = 13
    {"060", 8, 5, true},  // 12 -> 3
    {"062", 3, 0, true},  // (12 -> 3) + (14 -> 5) = 8
    {"080", 4, 1, true},  // 16 -> 7
    {"085", 7, 4, true},  // (16 -> 7) + (35 -> 8) = 15
    {"100", 8, 5, true},  // 3
    {"134", 3, 0, true},  // 3 + 6 + (28 -> 10) = 19
    {"352", 7, 4, true},  // 9 + (10 -> 1) + (14 -> 5) = 15
    {"521", 5, 2, true},  // (15 -> 6) + 4 + 7 = 17
    {"002", 6, 5, false}, // 14 -> 5
    {"005", 3, 2, false}, // 35 -> 8
    {"020", 7, 6, false}, // 4
    {"101", 1, 0, false}, // 3 + 7 = 10
    {"135", 5, 4, false}, // 3 + 6 + (35 -> 8) = 17
    {"522", 7, 6, false}, // (15 -> 6) + 4 + (14 -> 5) = 15
};
INSTANTIATE_TEST_SUITE_P(Code24, AccountCode24Prefix, ::testing::ValuesIn(kPrefixes),
                         [](const ::testing::TestParamInfo<PrefixCase>& info) {
                             return std::string("P") + info.param.prefix;
                         });

const Case kCode20[] = {
    {"ElevenUsesCode22", "12304123451", "20", true},
    {"ElevenUsesCode22Rejects", "12304123450", "20", false},
    {"ThirteenAccepted", "9999999999999", "20", true},
    {"FourteenUsesCode24", "00145604712345", "20", true},
    {"FourteenUsesCode24Rejects", "00145604412345", "20", false},
    {"TwelveFailsInCode24", "123456070123", "20", false},
    {"TenFails", "1234567890", "20", false},
    {"FifteenFails", "123456070123456", "20", false},
};
INSTANTIATE_TEST_SUITE_P(Code20, AccountCheck, ::testing::ValuesIn(kCode20), CaseName);

const Case kTextForms[] = {
    {"Code34HyphenGroups", "123-45-678901", "34", true},
    {"Code03Hyphenated", "1234-5678-9012-33", "03", true},
    {"Code03BlanksAndHangul", "국민 1234 5678 9012 33", "03", true},
    {"FullWidthDigitsAreNotDigits", "１２３４５６７８９０１２３３", "03", false},
    {"OnlyHyphens", "---", "03", false},
    {"EmptyAccount", "", "03", false},
    {"EmptyBankCode", "12345678901233", "", false},
    {"BothEmpty", "", "", false},
    // Step 1 comes before the bank code is read
    {"EmptyAccountNonNumericBank", "", "xx", false},
};
INSTANTIATE_TEST_SUITE_P(TextForms, AccountCheck, ::testing::ValuesIn(kTextForms), CaseName);

// A period no rule reads is one more character of the length.
const Case kPeriodsCounted[] = {
    {"Code71LengthOnly", "123.456.789.01", "71", true},
    {"Code71PeriodMakesSixteen", "123.456.789.0123", "71", false},
    {"Code05TwelveLengthOnly", "12345.789012", "05", true},
    {"Code25FourteenLengthOnly", "1234567890123.", "25", true},
    {"Code20ThirteenLengthOnly", ".234567890123", "20", true},
    {"Code04FourteenWithPeriodInD5", "1234.678901234", "04", true},
    {"Code04PeriodsMakeThirteen", ".23012345678.", "04", false},
    {"Code04PeriodsOutsideD4D5", ".2301234567.", "04", true},
    {"Code24PeriodInTail", "1234560701.345", "24", true},
    // The length is wrong before any digit is read
    {"Code03FifteenWithPeriod", "12345678901233.", "03", false},
    {"Code03ThirteenWithPeriod", "1234567890.23", "03", false},
};
INSTANTIATE_TEST_SUITE_P(PeriodsCounted, AccountCheck, ::testing::ValuesIn(kPeriodsCounted), CaseName);

// A period where a rule weighs or compares a digit, or a bank code that is no number.
struct ThrowCase {
    const char* name;
    const char* account;
    const char* bank;
};

class AccountConversion : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(AccountConversion, Throws) {
    const ThrowCase& c = GetParam();
    EXPECT_THROW(CheckAccount(U(c.account), U(c.bank)), ConversionError) << c.account << " / " << c.bank;
}

const ThrowCase kThrows[] = {
    {"Code03FirstWeighed", ".2345678901233", "03"},
    {"Code03CheckPosition", "1234567890123.", "03"},
    {"Code12", "123456.8901237", "12"},
    {"Code45", "123456789012.", "45"},
    {"Code48", "1.34567890128", "48"},
    {"Code50ZeroWeight", "12345.78901232", "50"},
    {"Code10", "12345678901.", "10"},
    {"Code11", "1234.678905", "11"},
    {"Code05Eleven", "123456789.3", "05"},
    {"Code25Twelve", "12345678901.", "25"},
    {"Code82Twelve", ".23456789019", "82"},
    {"Code26", "1234567890.", "26"},
    {"Code27", "12.45678905", "27"},
    {"Code04GroupD4", "123.12345678", "04"},
    {"Code04GroupD5", "1230.2345678", "04"},
    {"Code06JudgedAs04", "1230.2345678", "06"},
    {"Code22GroupTest", "3521.123459", "22"},
    {"Code22OtherScheme", "35210.23459", "22"},
    {"Code23Rewrite", "1235.678908", "23"},
    {"Code23Check", "1234567890.", "23"},
    {"Code24Prefix", "0.145604012345", "24"},
    {"Code24CheckD9", "00145604.12345", "24"},
    {"Code20ElevenViaCode22", "1230412345.", "20"},
    {"Code20FourteenViaCode24", "0014560.712345", "20"},
    {"BankLetters", "12345678901233", "ab"},
    {"BankDigitAndLetter", "12345678901233", "0a"},
    {"BankBlank", "12345678901233", " 3"},
    {"BankSign", "12345678901233", "-3"},
    {"BankPeriod", "12345678901233", "0.3"},
    {"BankFullWidth", "12345678901233", "０３"},
    {"BankHexLike", "12345678901233", "$3"},
    {"BankOverflow", "12345678901233", "99999999999999999999"},
    // The bank code is read even when nothing of the account is left
    {"BankLettersAccountOnlyHyphens", "---", "xx"},
};
INSTANTIATE_TEST_SUITE_P(Periods, AccountConversion, ::testing::ValuesIn(kThrows),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return info.param.name; });

TEST(AccountConversionMessage, NamesTheText) {
    try {
        CheckAccount(U(".2345678901233"), U("03"));
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'.' is not a valid integer value");
    }
    try {
        CheckAccount(U("12345678901233"), U("ab"));
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'ab' is not a valid integer value");
    }
}

// Codes judged by length alone: every length from 0 to 17, with d5 d6 "18" so that 04
// and 06 both take the 06 rule.
struct LengthRule {
    const char* bank;
    std::vector<int> accepted;
};

class AccountLengths : public ::testing::TestWithParam<LengthRule> {};

TEST_P(AccountLengths, AcceptOnlyListedLengths) {
    const LengthRule& rule = GetParam();
    const QString filler = U("1234185678901234567890");
    for (int n = 0; n <= 17; ++n) {
        const bool listed = std::find(rule.accepted.begin(), rule.accepted.end(), n) != rule.accepted.end();
        EXPECT_EQ(CheckAccount(filler.left(n), U(rule.bank)), listed) << "length " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(LengthOnly, AccountLengths,
                         ::testing::Values(LengthRule{"04", {12, 14}}, LengthRule{"06", {12, 14}},
                                           LengthRule{"07", {11}}, LengthRule{"21", {11}},
                                           LengthRule{"31", {11, 12, 14}}, LengthRule{"32", {12}},
                                           LengthRule{"34", {11, 12}}, LengthRule{"37", {10, 12}},
                                           LengthRule{"39", {12}}, LengthRule{"71", {13, 14, 15}}),
                         [](const ::testing::TestParamInfo<LengthRule>& info) {
                             return std::string("Code") + info.param.bank;
                         });

TEST(AccountNoRule, EveryAccountFails) {
    std::vector<int> codes = {0, 1, 2, 8, 9, 28, 29, 30, 33, 35, 36, 38, 46, 47, 49, 100, 255, 1000};
    for (int c = 13; c <= 19; ++c)
        codes.push_back(c);
    for (int c = 40; c <= 44; ++c)
        codes.push_back(c);
    for (int c = 51; c <= 70; ++c)
        codes.push_back(c);
    for (int c = 72; c <= 80; ++c)
        codes.push_back(c);
    for (int c = 83; c <= 99; ++c)
        codes.push_back(c);
    // Accounts that some rule above accepts, one or more per length.
    const char* accepted[] = {"1234567890",     "12345678905",    "12345678903",    "35210123459",    "123456789018",
                              "123456789019",   "123012345678",   "1234567890129",  "1234567890128",  "12345678901233",
                              "12345678901237", "12345678901232", "00145604712345", "123456789012345"};
    for (int code : codes) {
        const QString bank = QString::number(code).rightJustified(2, u'0');
        for (const char* account : accepted)
            EXPECT_FALSE(CheckAccount(U(account), bank)) << "bank " << code << ", account " << account;
    }
}

TEST(AccountLongText, TwoHundredCharactersFailEveryRule) {
    const QString digits = QString(U("1234567890")).repeated(20);
    const QString withPeriods = QString(U("1.3.5.7.9.")).repeated(20);
    for (const char* bank : {"03", "04", "06", "20", "24", "71", "31"}) {
        EXPECT_FALSE(CheckAccount(digits, U(bank))) << bank;
        EXPECT_FALSE(CheckAccount(withPeriods, U(bank))) << bank;
    }
}

struct CleanCase {
    const char* name;
    const char* text;
    const char* cleaned;
    const char* digits;
};

class AccountText : public ::testing::TestWithParam<CleanCase> {};

TEST_P(AccountText, CleansAndStrips) {
    const CleanCase& c = GetParam();
    EXPECT_EQ(CleanAccountText(U(c.text)), U(c.cleaned));
    EXPECT_EQ(DigitsOnly(U(c.text)), U(c.digits));
}

const CleanCase kCleanCases[] = {
    {"PeriodAndHyphen", "12.34-5", "12.345", "12345"},
    {"Empty", "", "", ""},
    {"HangulAndBlanks", "농협 123-4567 89", "123456789", "123456789"},
    {"LettersAndTabs", "AB12\tcd3\n4", "1234", "1234"},
    {"OnlyPeriods", "...", "...", ""},
    {"FullWidthDigitsDropped", "１２3", "3", "3"},
    {"OtherScriptDigitsDropped", "١٢3", "3", "3"},
    {"SurrogatePairDropped", "1😀2", "12", "12"},
    {"CommaDropped", "1,234", "1234", "1234"},
};
INSTANTIATE_TEST_SUITE_P(Cleaning, AccountText, ::testing::ValuesIn(kCleanCases),
                         [](const ::testing::TestParamInfo<CleanCase>& info) { return info.param.name; });

} // namespace
} // namespace belnorfb
