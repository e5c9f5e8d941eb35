// Transmission records. Every expected record is written out field by field with its byte
// positions; check values are worked out in the comments. Hangul is given as its code page
// 949 bytes: 가 B0A1, 나 B3AA, 다 B4D9, 라 B6F3, 마 B8B6, 바 B9D9.
#include "core/errordata.h"
#include "core/records.h"

#include "core/account.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

namespace belnorfb {
namespace {

// Source literals are UTF-8, so Hangul typed here becomes proper QString text. The expected
// records instead spell the same characters as code page 949 bytes.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Brackets make leading and trailing blanks visible in failure messages. Fields are padded with
// spaces, so an off-by-one pad would otherwise be invisible.
std::string Show(const QByteArray& bytes) {
    return "[" + bytes.toStdString() + "]";
}

// A written request with the usual values; tests change what they are about.
RequestRecord Req(const char* bank, const char* account, double amount, const char* tradeDt = "20240315") {
    // Result gubun 9 and result code 98 land at positions 40-42 of a layout-A record, and money
    // gubun 01 at 47-48.
    RequestRecord r;
    r.tradeDt = U(tradeDt);
    r.companyCode = U("001");
    r.bankCode = U(bank);
    r.accountNo = U(account);
    r.amount = amount;
    r.resultGubun = U("9");
    r.resultCode = U("98");
    r.moneyGubun = U("01");
    return r;
}

// Writes the records of one file the way the run calls the builders.
struct FileRun {
    // One context is shared by header, data and trailer builders. The totals are filled by the
    // data builders and read by the trailer, so one FileRun stands for exactly one file.
    RunContext context;
    bool layoutB = false;
    RunTotals totals;
    std::vector<QByteArray> records;

    // The header is built from rows.front(), so rows must not be empty. Its date comes from the
    // first request.
    void Write(const std::vector<RequestRecord>& rows) {
        records.push_back(layoutB ? BuildHeaderB(context, rows.front()) : BuildHeaderA(context, rows.front()));
        for (const RequestRecord& row : rows) {
            // RecordCount is raised before the data builder runs, so the first data record carries
            // sequence number 1, as in "0000001" at positions 3-9.
            ++totals.RecordCount;
            records.push_back(layoutB ? BuildDataB(context, row, totals) : BuildDataA(context, row, totals));
        }
        // The trailer is built only after every row has added to the totals, since its counts,
        // sums and check value cover the whole file.
        records.push_back(layoutB ? BuildTrailerB(context, totals) : BuildTrailerA(context, totals));
    }
};

void ExpectRecords(const std::vector<QByteArray>& actual, const std::vector<QByteArray>& expected) {
    // ASSERT stops the test on a count mismatch before the loop could index past the shorter
    // vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Checking the expected record's own length catches a mistyped literal, which would
        // otherwise show up only as a confusing content mismatch.
        EXPECT_EQ(expected[i].size(), 80) << "expected record " << i << " is mistyped";
        EXPECT_EQ(actual[i].size(), 80) << "record " << i << " " << Show(actual[i]);
        EXPECT_EQ(Show(actual[i]), Show(expected[i])) << "record " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Layout A

// Records are laid out one field per line with its positions.
// clang-format off

RunContext ContextA(bool withdrawal) {
    // Password 0008 gives divisor p = 8, and history date 20240315 gives day d = 15. These are the
    // p and d used in the check values worked out below.
    RunContext c;
    c.withdrawal = withdrawal;
    c.branchBankCode = U("12");
    c.transferPassword = U("0008"); // p = 8
    c.tradeCode = U("91");
    c.gikwanCode = U("1234567");
    // An all-zero parent account still goes through the account form and comes out as
    // "000000-00-000000" at header positions 31-46.
    c.parentAccount = U("000000000000000"); // a branch without parent account
    c.historyTradeDt = U("20240315");       // d = 15
    return c;
}

// The five rows cover own-bank accounts of 11, 12 and 14 digits and the two bank codes that are
// sent under another code, 06 as 04 and 25 as 81.
TEST(RecordsLayoutA, DepositFileCoversTheBankGroupsAndTheirCheckValues) {
    FileRun run;
    run.context = ContextA(false);
    std::vector<RequestRecord> rows{
        Req("11", "12345678901", 84),        // own bank, 11 digits, k = 1
        Req("12", "12345678901237", 1000.5), // own bank, 14 digits, k = 7, a = 1001
        Req("06", "9876543210", 25),         // sent as 04
        Req("25", "111-22-333", 2999),       // sent as 81
        Req("10", "123456789012", 2),        // own bank, 12 digits, k = 2
    };
    rows[0].napbuNo = U("N1");
    rows[0].paymentNo = U("SALARY");
    rows[1].companyCode = U("002");
    // A null QString is written as one space at position 40 rather than shifting the later fields.
    rows[1].resultGubun = QString(); // filled with one space
    rows[1].resultCode = U("97");
    // Sixteen characters go into a 13-wide field at 52-64, so only the first 13 survive.
    rows[1].napbuNo = U("1234567890123456"); // first 13 kept
    rows[1].moneyGubun = QString();          // two spaces
    // A one-character money gubun is padded on the right to "1 " in positions 65-66.
    rows[2].moneyGubun = U("1");
    rows[2].paymentNo = U("가나");
    run.Write(rows);

    // Positions 43-46 of each data record are four fraction digits of a quotient. For own banks
    // 11, 12 and 10 it is (k + d + a) / p, where k is the account's last digit and a is the amount
    // rounded to a whole number. For other banks k is left out. 1000.5 enters as a = 1001.
    ExpectRecords(run.records,
                  {
                      QByteArray("11"                   // 1-2
                                 "12"                   // 3-4 branch bank
                                 "240315"               // 5-10 date of the first request
                                 "000000"               // 11-16
                                 "1"                    // 17 deposit
                                 "91"                   // 18-19 trade code
                                 "1234567"              // 20-26 institution
                                 "0008"                 // 27-30 password as stored
                                 "000000-00-000000"     // 31-46 no parent account
                                 "            "         // 47-58 (12)
                                 "               NEW  " // 59-78 (15, NEW, 2)
                                 "  "),                 // 79-80
                      // (k + d + a) / p = (1 + 15 + 84) / 8 = 100 / 8 = 12.5
                      QByteArray("22" "0000001"    // 1-2, 3-9
                                 "11"              // 10-11
                                 "00123-45-678901 " // 12-27
                                 "000000000084"    // 28-39
                                 "9" "98"          // 40, 41-42
                                 "5000"            // 43-46
                                 "01" "001"        // 47-48, 49-51
                                 "N1           "   // 52-64 (2 + 11)
                                 "01"              // 65-66
                                 "SALARY      "    // 67-78 (6 + 6)
                                 "  "),            // 79-80
                      // (7 + 15 + 1001) / 8 = 1023 / 8 = 127.875
                      QByteArray("22" "0000002"
                                 "12"
                                 "123456-78-901237" // 12-27
                                 "000000001001"     // 28-39: 1000.5 rounds up
                                 " " "97"           // 40 empty gubun, 41-42
                                 "8750"
                                 "01" "002"
                                 "1234567890123"    // 52-64
                                 "  "               // 65-66 empty pay kind
                                 "            "     // 67-78 (12)
                                 "  "),
                      // (d + a) / p = (15 + 25) / 8 = 5, whole
                      QByteArray("22" "0000003"
                                 "04"               // 10-11: 06 is sent as 04
                                 "9876543210      " // 12-27 (10 + 6)
                                 "000000000025"
                                 "9" "98"
                                 "0000"
                                 "01" "001"
                                 "             "    // 52-64 (13)
                                 "1 "               // 65-66
                                 "\xB0\xA1" "\xB3\xAA" "        " // 67-78 가나 (4) + 8 spaces
                                 "  "),
                      // (15 + 2999) / 8 = 3014 / 8 = 376.75
                      QByteArray("22" "0000004"
                                 "81"               // 25 is sent as 81
                                 "111-22-333      " // as stored, 10 + 6
                                 "000000002999"
                                 "9" "98"
                                 "7500"
                                 "01" "001"
                                 "             "
                                 "01"
                                 "            "
                                 "  "),
                      // (2 + 15 + 2) / 8 = 19 / 8 = 2.375
                      QByteArray("22" "0000005"
                                 "10"
                                 "01234-56-789012 " // lead 1234 written with 5 digits
                                 "000000000002"
                                 "9" "98"
                                 "3750"
                                 "01" "001"
                                 "             "
                                 "01"
                                 "            "
                                 "  "),
                      // LastDigitSum = 1 + 7 + 2 = 10, BankCodeSum = 4 + 81 = 85, N = 5,
                      // TotalAmount = 84 + 1001 + 25 + 2999 + 2 = 4111
                      // q = (10 + 85 + 5 + 4111) / (8 + 5) = 4211 / 13 = 323.9230769...: the total
                      // is the amounts as the records carry them (1000.5 went out as 1001)
                      QByteArray("33"
                                 "000005"         // 3-8
                                 "000000004111"   // 9-20 total, 4110.5 rounded
                                 "000001"         // 21-26 bank 12
                                 "000000001001"   // 27-38
                                 "000002"         // 39-44 banks 11 and 10
                                 "000000000086"   // 45-56
                                 "000002"         // 57-62 others
                                 "000000003024"   // 63-74
                                 "9230"           // 75-78
                                 "  "),
                  });
    // Only the three own-bank rows feed LastDigitSum, with last digits 1, 7 and 2. The other
    // banks' accounts end in 0 and 3 and add nothing.
    EXPECT_EQ(run.totals.LastDigitSum, 10);
    // BankCodeSum adds the other banks' codes as sent, 04 and 81, not as stored (06 and 25).
    EXPECT_EQ(run.totals.BankCodeSum, 85);
}

TEST(RecordsLayoutA, WithdrawalFileKeepsStoredValuesAndMovesTheFileCheckValue) {
    // In a withdrawal file, position 17 becomes 2 and the parent account is printed at 31-46. The
    // trailer drops the other-bank figures, and its check value moves from 75-78 to 57-60.
    RunContext c = ContextA(true);
    c.tradeCode = U("92");
    c.gikwanCode = U("7654321");
    c.transferPassword = U("0007"); // p = 7
    // Fourteen digits are formatted as 6-2-6 with hyphens, as in the own-bank data records.
    c.parentAccount = U("12345678901237");
    c.historyTradeDt = U("20240320"); // d = 20
    FileRun run;
    run.context = c;
    std::vector<RequestRecord> rows{Req("12", "12345678901237", 15, "20240320"),
                                    Req("7", "5555566666", 100, "20240320")};
    // Blanks around the company code are trimmed before it fills the 3-wide field at 49-51.
    rows[0].companyCode = U(" 003 ");
    // In a withdrawal file an empty money gubun is written as "00". The deposit file above writes
    // two spaces for it instead.
    rows[0].moneyGubun = QString();
    // The 12-byte field at 67-78 ends in the middle of the last two-byte character, so only its
    // first byte is kept.
    rows[0].paymentNo = U("A가나다라마바"); // 13 bytes
    rows[1].companyCode = U("003");
    run.Write(rows);

    ExpectRecords(run.records,
                  {
                      QByteArray("11" "12" "240320" "000000"
                                 "2"                    // 17 withdrawal
                                 "92" "7654321" "0007"
                                 "123456-78-901237"     // 31-46 parent account
                                 "            "
                                 "               NEW  "
                                 "  "),
                      // (k + d + a) / p = (7 + 20 + 15) / 7 = 42 / 7 = 6, whole
                      QByteArray("22" "0000001"
                                 "12"
                                 "123456-78-901237"
                                 "000000000015"
                                 "9" "98"
                                 "0000"
                                 "01"
                                 "003"              // 49-51 blanks removed
                                 "             "
                                 "00"               // 65-66 empty pay kind
                                 "A" "\xB0\xA1" "\xB3\xAA" "\xB4\xD9" "\xB6\xF3" "\xB8\xB6" "\xB9" // 67-78 cut at byte 12
                                 "  "),
                      // (d + a) / p = (20 + 100) / 7 = 17.142857...
                      QByteArray("22" "0000002"
                                 "7 "               // 10-11 short code filled
                                 "5555566666      "
                                 "000000000100"
                                 "9" "98"
                                 "1428"
                                 "01" "003"
                                 "             "
                                 "01"
                                 "            "
                                 "  "),
                      // LastDigitSum = 7, BankCodeSum = 7, N = 2, TotalAmount = 115
                      // q = (7 + 7 + 2 + 115) / (7 + 2) = 131 / 9 = 14.5555...
                      QByteArray("33" "000002" "000000000115"
                                 "000001" "000000000015"  // 21-38 bank 12
                                 "000000" "000000000000"  // 39-56 banks 11 and 10
                                 "5555"                   // 57-60
                                 "                  "     // 61-78 (18)
                                 "  "),
                  });
    // The other-bank row is still counted in the totals even though the withdrawal trailer leaves
    // those positions blank.
    EXPECT_EQ(run.totals.CountOther, 1.0); // counted though not written
    EXPECT_EQ(run.totals.AmountOther, 100.0);
}

// ---------------------------------------------------------------------------------------------
// Layout B

// Amounts with fractions are written whole; the trailer's totals add up what the records
// carry, not the stored fractions (1000.5 + 2000.5 go out as 1001 + 2001 = 3002, not 3001).
TEST(Records, TrailerTotalsAddUpTheAmountsAsWritten) {
    // Both layouts run the same two rows. SCOPED_TRACE tells which layout a failure came from.
    for (const bool layoutB : {false, true}) {
        SCOPED_TRACE(layoutB ? "layout B" : "layout A");
        FileRun run;
        run.layoutB = layoutB;
        // Layout B reads only the trade code, institution and password from the context here; the
        // rest stays default.
        if (layoutB) {
            run.context.tradeCode = U("91");
            run.context.gikwanCode = U("12345678");
            run.context.transferPassword = U("12345");
        } else {
            run.context = ContextA(false);
        }
        // Both rows are bank 11, so the 11/10 group total must equal the file total. Each
        // rounded-up half adds one: 1001 + 2001 = 3002.
        run.Write({Req("11", "12345678901", 1000.5), Req("11", "12345678903", 2000.5)});
        const QByteArray& trailer = run.records.back();
        // Total amount, then (11/10) count and amount: at 9-20 and 39-56 in layout A, at 16-27
        // and 28-45 in layout B.
        EXPECT_EQ(trailer.mid(layoutB ? 15 : 8, 12), QByteArray("000000003002")) << Show(trailer);
        // The 11/10 amount follows its six-digit count. In layout A it starts at 45, offset 44,
        // and in layout B at 34, offset 33.
        EXPECT_EQ(trailer.mid(layoutB ? 33 : 44, 12), QByteArray("000000003002")) << Show(trailer);
    }
}

TEST(RecordsLayoutB, DepositFileRepeatsTheInstitutionAndListsBanks1110First) {
    RunContext c;
    c.tradeCode = U("91");
    c.gikwanCode = U("12345678");
    c.transferPassword = U("12345");
    FileRun run;
    run.context = c;
    run.layoutB = true;
    // The bank-10 row keeps its own date, which layout B writes at 72-77 of that data record,
    // while the header repeats the first request's date three times.
    std::vector<RequestRecord> rows{
        Req("11", "12345678901", 500.5),
        Req("12", "12345678901237", 2000),
        Req("25", "9876543210", 30),
        Req("10", "123456789012", 7, "20240316"), // its own date, not the header's
    };
    // The 10-byte field at 45-54 ends one byte into 마, so that character's first byte is kept and
    // its second is dropped.
    rows[0].paymentNo = U("A가나다라마"); // 11 bytes: byte 10 starts 마
    // In layout B an empty money gubun leaves two spaces at 10-11.
    rows[1].moneyGubun = QString();
    // The 8-wide field at 57-64 keeps the first eight characters.
    rows[1].companyCode = U("ABCDEFGHIJ");
    rows[2].moneyGubun = U("02");
    run.Write(rows);

    // Layout B marks records S, D and E and repeats the institution code in each. The trailer's
    // record count includes the header and the trailer, so four rows give 6. The amounts 500.5 and
    // 2537.5 both round up.
    ExpectRecords(run.records,
                  {
                      QByteArray("S" "11"         // 1, 2-3
                                 "12345678"       // 4-11
                                 "11"             // 12-13
                                 "240315" "240315" "240315" // 14-31
                                 "12345   "       // 32-39 password filled
                                 "                                       " // 40-78 (39)
                                 "  "),
                      QByteArray("D"
                                 "12345678"         // 2-9
                                 "01"               // 10-11
                                 "11"               // 12-13
                                 "00012345678901 "  // 14-28 000abc de fghijk + space
                                 "000001"           // 29-34
                                 "0000000501"       // 35-44 500.5 rounds up
                                 "A" "\xB0\xA1" "\xB3\xAA" "\xB4\xD9" "\xB6\xF3" "\xB8" // 45-54 cut inside 마
                                 "91"               // 55-56
                                 "001     "         // 57-64 (3 + 5)
                                 "       "          // 65-71 (7)
                                 "240315"           // 72-77
                                 "   "),            // 78-80
                      QByteArray("D" "12345678"
                                 "  "               // empty pay kind
                                 "12"
                                 "12345678901237 "  // 14 digits run together + space
                                 "000002"
                                 "0000002000"
                                 "          "       // 45-54 (10)
                                 "91"
                                 "ABCDEFGH"         // 57-64 first 8
                                 "       "
                                 "240315"
                                 "   "),
                      QByteArray("D" "12345678"
                                 "02"
                                 "81"               // 25 is sent as 81
                                 "9876543210     "  // as stored, 10 + 5
                                 "000003"
                                 "0000000030"
                                 "          "
                                 "91" "001     " "       " "240315" "   "),
                      QByteArray("D" "12345678"
                                 "01"
                                 "10"
                                 "00123456789012 "  // lead 1234 written with 6 digits
                                 "000004"
                                 "0000000007"
                                 "          "
                                 "91" "001     " "       "
                                 "240316"           // 72-77 the request's own date
                                 "   "),
                      // total 500.5 + 2000 + 30 + 7 = 2537.5; 11/10: 2, 507.5; 12: 1, 2000; others: 1, 30
                      QByteArray("E" "12345678"
                                 "000006"         // 10-15: 4 + header + trailer
                                 "000000002538"   // 16-27
                                 "000002"         // 28-33 banks 11 and 10
                                 "000000000508"   // 34-45
                                 "000001"         // 46-51 bank 12
                                 "000000002000"   // 52-63
                                 "00001"          // 64-68 others
                                 "0000000030"     // 69-78
                                 "  "),
                  });
}

TEST(RecordsLayoutB, WithdrawalFileWritesNoOtherBankFigures) {
    RunContext c;
    c.withdrawal = true;
    c.tradeCode = U("92");
    c.gikwanCode = U("87654321");
    // The ten-character password is cut to the first eight at header positions 32-39. A shorter
    // one is padded with spaces, as the deposit test shows.
    c.transferPassword = U("1234567890");
    FileRun run;
    run.context = c;
    run.layoutB = true;
    std::vector<RequestRecord> rows{Req("06", "1234-5678", 40, "20240320"), Req("11", "12345678901", 60, "20240320")};
    rows[0].moneyGubun = QString();
    // A money gubun other than 01 is written as given at positions 10-11.
    rows[1].moneyGubun = U("29");
    for (RequestRecord& r : rows)
        r.companyCode = U("003");
    run.Write(rows);

    ExpectRecords(run.records,
                  {
                      QByteArray("S" "11" "87654321" "11" "240320" "240320" "240320"
                                 "12345678"       // 32-39 password cut to 8
                                 "                                       "
                                 "  "),
                      QByteArray("D" "87654321"
                                 "  "               // 10-11 empty pay kind filled
                                 "04"               // 06 is sent as 04
                                 "1234-5678      "  // as stored, 9 + 6
                                 "000001" "0000000040" "          "
                                 "92" "003     " "       " "240320" "   "),
                      QByteArray("D" "87654321"
                                 "29" "11" "00012345678901 "
                                 "000002" "0000000060" "          "
                                 "92" "003     " "       " "240320" "   "),
                      QByteArray("E" "87654321"
                                 "000004" "000000000100"
                                 "000001" "000000000060"  // banks 11 and 10
                                 "000000" "000000000000"  // bank 12
                                 "00000" "0000000000"     // 64-78 always zero
                                 "  "),
                  });
    // The test requires CountOther to stay zero here, even though the bank-06 row falls in neither
    // the 11/10 nor the 12 group.
    EXPECT_EQ(run.totals.CountOther, 0.0);
}

// clang-format on

// ---------------------------------------------------------------------------------------------
// Check value, password, account form

struct CheckCase {
    // q is the quotient to check, and expected is the four digits CheckValue must return for it.
    const char* name;
    double q;
    const char* expected;
};

class RecordCheckValue : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RecordCheckValue, TakesFourFractionDigitsOfTheGeneralForm) {
    // The result is four digits after the decimal point of q written to 15 significant digits, cut
    // rather than rounded. Digits beyond the fifteenth become 0.
    EXPECT_EQ(CheckValue(GetParam().q), QByteArray(GetParam().expected));
}

// 12.5 and 127.875 are the quotients worked out in the layout-A test. The remaining cases cover
// whole numbers, cutting without rounding, very small values and values too large to keep any
// fraction.
INSTANTIATE_TEST_SUITE_P(Values, RecordCheckValue,
                         ::testing::Values(CheckCase{"zero", 0.0, "0000"}, CheckCase{"whole", 5.0, "0000"},
                                           CheckCase{"one_digit_filled", 12.5, "5000"},
                                           CheckCase{"four_digits", 127.875, "8750"},
                                           CheckCase{"more_than_four_cut", 1.0 / 3.0, "3333"},
                                           // 0.666666666666667 after 15 digits: the cut does not round
                                           CheckCase{"cut_not_rounded", 2.0 / 3.0, "6666"},
                                           CheckCase{"large_with_fraction", 1234567.25, "2500"},
                                           // 0.0001234 must not turn into 1.234e-04
                                           CheckCase{"small_leading_zeros", 0.0001234, "0001"},
                                           // 15 significant digits leave no room for the fraction
                                           CheckCase{"fraction_beyond_15_digits", 123456789012345.6, "0000"},
                                           // 0.99999999999999994 is 1 at 15 digits
                                           CheckCase{"rounds_up_to_whole", 1.0 - 1e-16, "0000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The check value as printf's rounding of the exact value to 15 significant digits gives it.
QByteArray PrintedCheckValue(double q) {
    // An independent reference: printf's %.14e rounds to exactly 15 significant digits as
    // d.dddddddddddddde±XX.
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(q));
    // The mantissa is the lead digit plus the fourteen digits after the point, skipping the point
    // at index 1.
    const std::string mantissa = std::string(1, text[0]) + std::string(text + 2, 14);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    QByteArray check(4, '0');
    for (int i = 0; i < 4; ++i) {
        // Fraction digit i sits at mantissa index exponent + 1 + i when the exponent is 0 or more.
        // For a negative exponent the index is i - (-exponent - 1). For 127.875,
        // "1.27875000000000e+02" gives indices 3-6, so "8750". For 0.0001234, exponent -4 puts
        // index 0 at i = 3, so "0001". Indices outside 0-14 stay '0', which also yields "0000"
        // from exponent 14 upward.
        const int m = exponent < 0 ? i - (-exponent - 1) : exponent + 1 + i;
        if (m >= 0 && m < 15)
            check[i] = mantissa[size_t(m)];
    }
    return check;
}

TEST(RecordCheckValue, AgreesWithPrintedRoundingOnRecordsTiesAndEveryMagnitude) {
    // Hand-picked values sit at ties and at powers of ten, where the 15-digit rounding can carry
    // into a new digit. A negative value is included; both sides use its absolute value.
    std::vector<double> values = {123456789012345.5, // a tie at the 15th digit, odd: up
                                  123456789012344.5, // even: stays
                                  999999999999999.5, // up to the next power of ten
                                  99999999999999.95, // near it one place lower
                                  1.0,
                                  9.999999999999999,
                                  10.0,
                                  1e14,
                                  999999999999999.9,
                                  0.5,
                                  1e15,
                                  1e16,
                                  1e-5,
                                  -127.875,
                                  4503599627370495.5,
                                  8.5,
                                  1234567.0000000005};
    // The fixed seed makes every run draw the same values, so a failure can be repeated.
    std::mt19937_64 random(20261214);
    // Records' values: (last digit + day + whole amount) / password.
    for (int i = 0; i < 200000; ++i) {
        // A whole number below 2^40 is divided by 2^k for k from 0 to 29 and rounded again, so
        // amounts are whole numbers of many sizes.
        const double amount = std::round(std::ldexp(double(random() % (1ull << 40)), -int(random() % 30)));
        // The divisor p ranges from 1 to 9999.
        const double p = double(1 + random() % 9999);
        // A digit from 0 to 9, a number from 20000101 to 20300100, and the amount are summed and
        // divided by p, in the form the records' check values take.
        values.push_back((double(random() % 10) + double(20000101 + random() % 300000) + amount) / p);
    }
    // Any bits between 1 and 10^15.
    for (int i = 0; i < 200000; ++i) {
        // Random 52-bit mantissas in [1, 2) are scaled by 2^0 to 2^49. Results of 10^15 or more
        // are dropped, since above that no fraction digits survive.
        const double q = std::ldexp(1.0 + double(random() >> 12) / double(1ull << 52), int(random() % 50));
        if (q < 1e15)
            values.push_back(q);
    }
    // Halves and quarters of large whole numbers: exact ties at every magnitude.
    for (int i = 0; i < 20000; ++i)
        values.push_back(double(random() % 4'000'000'000'000'000ull) / double(1 << (1 + random() % 3)));
    // Every mismatch is counted, but only the first five are reported, with q printed at 17 digits
    // so it can be reproduced exactly.
    int wrong = 0;
    for (const double q : values)
        if (CheckValue(q) != PrintedCheckValue(q) && ++wrong <= 5)
            ADD_FAILURE() << std::setprecision(17) << q << ": " << CheckValue(q).constData() << " vs "
                          << PrintedCheckValue(q).constData();
    EXPECT_EQ(wrong, 0);
}

struct PasswordCase {
    const char* name;
    const char* text;
    bool ok;
    qint64 value;
};

class RecordPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(RecordPassword, IsAWholeNumberAboveZero) {
    // The value is preset to -1 and compared only when the text is accepted, so nothing is
    // required of it after a refusal.
    qint64 value = -1;
    EXPECT_EQ(TransferPasswordValue(U(GetParam().text), &value), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(value, GetParam().value);
    }
}

// Leading zeros and surrounding blanks are accepted. Zero, any sign, an inner blank, fullwidth
// digits and a number too large for qint64 are refused.
INSTANTIATE_TEST_SUITE_P(Texts, RecordPassword,
                         ::testing::Values(PasswordCase{"digits", "1234", true, 1234},
                                           PasswordCase{"leading_zeros_blanks", " 0008 ", true, 8},
                                           PasswordCase{"zero", "0000", false, 0}, PasswordCase{"empty", "", false, 0},
                                           PasswordCase{"letters", "12a4", false, 0},
                                           PasswordCase{"minus", "-5", false, 0}, PasswordCase{"plus", "+5", false, 0},
                                           PasswordCase{"inner_blank", "12 34", false, 0},
                                           PasswordCase{"fullwidth_digits", "１２３４", false, 0},
                                           PasswordCase{"too_large", "99999999999999999999", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AccountCase {
    const char* name;
    const char* bank;
    const char* account;
    const char* expected;
};

class RecordAccountFormB : public ::testing::TestWithParam<AccountCase> {};

TEST_P(RecordAccountFormB, Builds15CharacterForm) {
    // The layout-B account form is always 15 characters wide, the width of positions 14-28 of a
    // data record.
    EXPECT_EQ(FormatTransferAccountB(U(GetParam().bank), U(GetParam().account)), U(GetParam().expected));
}

// For banks 11 and 10, hyphens and leading zeros go, and the digits are right-aligned in 14 zeros
// plus a trailing space. Bank 12 runs its 14 digits together. Other banks keep the stored text,
// padded with spaces. The bank code is trimmed before it is compared.
INSTANTIATE_TEST_SUITE_P(
    Accounts, RecordAccountFormB,
    ::testing::Values(AccountCase{"bank11_11_digits", "11", "12345678901", "00012345678901 "},
                      AccountCase{"bank11_hyphens_ignored", "11", "123-45-678901", "00012345678901 "},
                      AccountCase{"bank10_leading_zeros_dropped", "10", "0012345678901", "00012345678901 "},
                      AccountCase{"bank12_14_digits", "12", "123456-78-901237", "12345678901237 "},
                      AccountCase{"bank12_code_with_blanks", " 12 ", "12345678901237", "12345678901237 "},
                      AccountCase{"other_bank_as_stored", "04", "1234-5678", "1234-5678      "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordAccountFormBErrors, ShortAccountOfBank11IsAConversionError) {
    // Eight digits are too few for a bank-11 account, and the call throws ConversionError instead
    // of padding them with zeros.
    EXPECT_THROW(FormatTransferAccountB(U("11"), U("12345678")), ConversionError);
}

// ---------------------------------------------------------------------------------------------
// Values a layout-A data record cannot be made from

struct RefusalCase {
    const char* name;
    const char* password;
    const char* bank;
    const char* account;
    const char* historyDt;
};

class RecordRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RecordRefusal, ThrowsAndLeavesTheTotalsAlone) {
    // Each case breaks one input of the check value: the password, the bank code, the account's
    // last digit or the day of the history date.
    const RefusalCase& rc = GetParam();
    RunContext c = ContextA(false);
    c.transferPassword = U(rc.password);
    c.historyTradeDt = U(rc.historyDt);
    RunTotals totals;
    // RecordCount is set to 1 as though the run had already counted this row before calling the
    // builder.
    totals.RecordCount = 1;
    try {
        BuildDataA(c, Req(rc.bank, rc.account, 100), totals);
        FAIL() << "no conversion error";
    } catch (const ConversionError& e) {
        // The error message must not contain the password text, so the transfer password cannot
        // end up in error output.
        EXPECT_EQ(std::string(e.what()).find(rc.password), std::string::npos) << "the message shows the password";
    }
    // None of the sums may change, so a refused row leaves the trailer's figures as if the row had
    // never been offered.
    EXPECT_EQ(totals.TotalAmount, 0);
    EXPECT_EQ(totals.Count12 + totals.Count1110 + totals.CountOther, 0);
    EXPECT_EQ(totals.LastDigitSum + totals.BankCodeSum, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RecordRefusal,
    ::testing::Values(RefusalCase{"password_not_a_number", "s3cr3t", "12", "12345678901237", "20240315"},
                      RefusalCase{"password_zero", "0000", "04", "1234567890", "20240315"},
                      RefusalCase{"bank_code_not_a_number", "0008", "AB", "1234567890", "20240315"},
                      RefusalCase{"account_not_ending_in_digit", "0008", "12", "12345678901237-", "20240315"},
                      RefusalCase{"history_date_without_day", "0008", "04", "1234567890", "202403"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line end or a tab in a text would split a fixed-width record: a record is refused
// rather than built with one.
bool RefusedOrClean(const std::function<QByteArray()>& build) {
    // Passes when the builder throws any std::runtime_error, or when the record has no byte below
    // 0x20 and no 0x7F. Bytes from 0x80 up, such as Hangul, pass because the comparison uses
    // unsigned char.
    try {
        const QByteArray record = build();
        for (char c : record)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return false;
        return true;
    } catch (const std::runtime_error&) {
        return true;
    }
}

TEST(RecordRefusal, AControlCharacterInATextIsNeverWritten) {
    const QString texts[] = {U("AB\r\nCD"), U("A\tB"), U("\x1b[0m"), U("\n")};
    for (const QString& text : texts) {
        // A pointer to member lets the same loop put each text into each of the three text fields
        // in turn.
        for (QString RequestRecord::*field :
             {&RequestRecord::paymentNo, &RequestRecord::moneyGubun, &RequestRecord::napbuNo}) {
            RequestRecord r = Req("04", "1234567890", 100);
            r.*field = text;
            // Both deposit and withdrawal contexts are tried, since some fields are written
            // differently in each.
            for (const RunContext& c : {ContextA(false), ContextA(true)}) {
                RunTotals totals;
                EXPECT_TRUE(RefusedOrClean([&] { return BuildDataA(c, r, totals); })) << text.toStdString();
                EXPECT_TRUE(RefusedOrClean([&] { return BuildDataB(c, r, totals); })) << text.toStdString();
            }
        }
        // The error data record must throw, not merely stay clean, when either its first or its
        // last text holds a control character.
        EXPECT_THROW(ErrorDataRecord({text, 100, U("04"), U("1234567890"), U("01"), U("통장")}, QDate(2026, 12, 14)),
                     std::runtime_error);
        EXPECT_THROW(ErrorDataRecord({U("홍길동"), 100, U("04"), U("1234567890"), U("01"), text}, QDate(2026, 12, 14)),
                     std::runtime_error);
    }
    // The passbook text, where the transmission file first broke apart.
    RequestRecord r = Req("04", "1234567890", 100);
    // Unlike the loop above, this case requires a layout-A deposit record with a CR LF in
    // paymentNo to throw, not just to stay clean.
    r.paymentNo = U("AB\r\nCD");
    RunTotals totals;
    EXPECT_THROW(BuildDataA(ContextA(false), r, totals), std::runtime_error);
}

TEST(RecordTrailerRefusal, TrailerAThrowsForAPasswordThatIsNotANumber) {
    RunContext c = ContextA(false);
    c.transferPassword = U("s3cr3t");
    try {
        // The trailer divides by p + N, so it parses the password as well and must refuse the same
        // non-numeric text without echoing it in the message.
        BuildTrailerA(c, RunTotals{});
        FAIL() << "no conversion error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos);
    }
}

} // namespace
} // namespace belnorfb
