/*
 * Checks the text layer that turns a client's import file into checked lines. LineReader splits a
 * byte stream into lines, works out the file's encoding and hands each line back as code page 949
 * bytes. ExtractColumn, CleanField and TrimField cut and tidy single fields, and CheckLine applies
 * an ImportLayout to one line, giving either rejection tags or the parsed bank code and amount.
 * Each group is a table of parameterised cases whose name field becomes the test name. Expected
 * bytes are built with cp949::Encode, so every comparison is made on the same code page bytes the
 * code under test produces.
 */
#include "core/codec.h"
#include "core/textconvert.h"

#include <QBuffer>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace belnorfb;
using namespace Qt::StringLiterals;

namespace {

// Lets expected values be written as text and compared as the code page 949 bytes the code under
// test returns.
QByteArray B(const QString& text) {
    return cp949::Encode(text);
}

// ------------------------------------------------------------------ reading lines

struct ReadCase {
    const char* name;
    QByteArray file;
    // The expected lines, each without its line end.
    QList<QByteArray> lines;
};

class LineReading : public ::testing::TestWithParam<ReadCase> {};

// Every line the reader gives.
QList<QByteArray> ReadLines(LineReader& reader) {
    QList<QByteArray> lines;
    QByteArray line;
    qint64 bytes = 0;
    bool tooLong = false;
    // Next returns false once no line is left. The byte count and the too-long flag are filled for
    // each line but ignored here; only the text is collected.
    while (reader.Next(&line, &bytes, &tooLong))
        lines << line;
    return lines;
}

TEST_P(LineReading, SplitsAtLineEnds) {
    // The case's file is copied first because QBuffer needs a non-const QByteArray and GetParam()
    // is const.
    QByteArray file = GetParam().file;
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    LineReader reader(buffer);
    EXPECT_EQ(ReadLines(reader), GetParam().lines);
}

// Names ending in cr_only cover files with no LF at all, where a CR ends a line. In
// lone_cr_in_an_lf_file the LF decides, so "a\rb\n" comes back as the one line "ab" with the CR
// removed. In text_ends_at_nul the line "ab" ends at the NUL, and nothing after it is returned.
INSTANTIATE_TEST_SUITE_P(Files, LineReading,
                         ::testing::Values(ReadCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                                           ReadCase{"cr_cr_lf", "a\r\r\nb\n", {"a", "b"}},
                                           ReadCase{"last_line_without_lf", "a\r\nb", {"a", "b"}},
                                           // Converted like any other line, not dropped.
                                           ReadCase{"last_line_ending_in_a_lone_cr", "a\r\nb\r", {"a", "b"}},
                                           // Empty lines come back empty; the run skips them and reads on.
                                           ReadCase{"empty_line_in_the_middle", "a\r\n\r\nb\r\n", {"a", "", "b"}},
                                           ReadCase{"text_ends_at_nul", QByteArray("ab\0cd\n", 6), {"ab"}},
                                           ReadCase{"empty_file", "", {}},
                                           // No LF anywhere (old Mac exports): a CR ends a line.
                                           ReadCase{"cr_only", "a\rb\rc", {"a", "b", "c"}},
                                           ReadCase{"cr_only_ending_in_cr", "a\rb\r", {"a", "b"}},
                                           ReadCase{"cr_only_with_an_empty_line", "a\r\rb\r", {"a", "", "b"}},
                                           // In a file with LF line ends a lone CR stays inside its line.
                                           ReadCase{"lone_cr_in_an_lf_file", "a\rb\nc\n", {"ab", "c"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineReadingLimits, ALineOverTheBufferIsMarkedNeverOverrun) {
    // 1500 bytes is more than kMaxLine, as the check at 553 shows, with "ok" as the following
    // line.
    QByteArray file = QByteArray(1500, 'x') + "\nok\n";
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    LineReader reader(buffer);
    QByteArray line;
    qint64 bytes = 0;
    bool tooLong = false;
    ASSERT_TRUE(reader.Next(&line, &bytes, &tooLong));
    EXPECT_TRUE(tooLong);
    // The line is cut to kMaxLine bytes, while bytes at 554 still counts all 1500 bytes before the
    // LF.
    EXPECT_EQ(line.size(), LineReader::kMaxLine);
    EXPECT_EQ(bytes, 1500);
    // After the long line the reader goes on at the next line, so the rest of the long line never
    // comes back as a line of its own.
    ASSERT_TRUE(reader.Next(&line, &bytes, &tooLong));
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(line, "ok");
}

// ------------------------------------------------------------------ a file's encoding

// The text in the encoding a client's program may have written it in.
QByteArray InEncoding(const QString& text, const char* encoding) {
    const QByteArray e(encoding);
    if (e == "cp949")
        return cp949::Encode(text);
    if (e == "utf8")
        return text.toUtf8();
    if (e == "utf8-bom")
        return "\xef\xbb\xbf" + text.toUtf8();
    // Any encoding name other than the four above is UTF-16: little-endian only for "utf16le",
    // big-endian otherwise, each with a byte-order mark.
    QStringEncoder encoder(e == "utf16le" ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

struct EncodingCase {
    const char* name;
    // One of "cp949", "utf8", "utf8-bom", "utf16le" or "utf16be", as InEncoding reads it.
    const char* encoding; // what the file is written in
    QString text;
    TextEncoding readAs;
};

class FileEncodings : public ::testing::TestWithParam<EncodingCase> {};

// Whatever the file came in, its lines are the code page 949 lines of its text, so a layout's
// byte positions mean the same.
TEST_P(FileEncodings, LinesAreTheCodePageBytesOfTheText) {
    const EncodingCase& c = GetParam();
    QByteArray file = InEncoding(c.text, c.encoding);
    // DecideTextEncoding judges the whole file's bytes before any reading. The reader's own
    // Encoding() after reading must agree with it, as checked at 595.
    EXPECT_EQ(DecideTextEncoding(file), c.readAs);
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    LineReader reader(buffer);
    const QList<QByteArray> lines = ReadLines(reader);
    EXPECT_EQ(reader.Encoding(), c.readAs);
    QList<QByteArray> expected;
    // Expected lines come from turning each CR into LF and dropping empty pieces. So "a\r\nb\r\n"
    // gives "a","","b","" and then "a","b". Because every empty piece is dropped, no case in this
    // table can contain an empty line of its own.
    for (const QString& l : QString(c.text).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts))
        expected << cp949::Encode(l);
    EXPECT_EQ(lines, expected);
}

// A file counts as UTF-8 only with a byte-order mark or when it decodes as UTF-8 and is not plain
// ASCII that code page 949 already reads the same way. cp949_that_is_also_utf8 shows that some
// code page 949 text also passes as UTF-8 and must still be read as code page 949.
INSTANTIATE_TEST_SUITE_P(
    Files, FileEncodings,
    ::testing::Values(EncodingCase{"cp949", "cp949", u"홍길동\t50000\r\n똠방각하\t7\r\n"_s, TextEncoding::Cp949},
                      EncodingCase{"utf8_with_bom", "utf8-bom", u"홍길동\t50000\r\n똠방각하\t7\r\n"_s,
                                   TextEncoding::Utf8},
                      EncodingCase{"utf8_without_bom", "utf8", u"홍길동\t50000\n똠방각하\t7\n"_s, TextEncoding::Utf8},
                      EncodingCase{"utf16le", "utf16le", u"홍길동\t50000\r\n똠방각하\t7\r\n"_s,
                                   TextEncoding::Utf16LE},
                      EncodingCase{"utf16be", "utf16be", u"홍길동\t50000\r\n똠방각하\t7\r\n"_s,
                                   TextEncoding::Utf16BE},
                      EncodingCase{"utf16le_cr_only", "utf16le", u"홍길동\t50000\r똠방각하\t7\r"_s,
                                   TextEncoding::Utf16LE},
                      // Valid UTF-8 byte for byte, yet code page 949 text: read as today.
                      EncodingCase{"ascii", "cp949", u"HONG\t50000\r\n"_s, TextEncoding::Cp949},
                      EncodingCase{"cp949_that_is_also_utf8", "cp949", u"표창\t50000\r\n"_s, TextEncoding::Cp949},
                      // Only the byte-order mark says UTF-8 here.
                      EncodingCase{"ascii_with_bom", "utf8-bom", u"HONG\t50000\r\n"_s, TextEncoding::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileEncodingLimits, InvalidInBothIsCodePageAndACharacterOutsideItIsNoCharacter) {
    // Neither code page 949 nor UTF-8: read as today, refused line by line.
    EXPECT_EQ(DecideTextEncoding("\xff\x41\r\n"), TextEncoding::Cp949);
    // UTF-8 cut in the middle of a character is not UTF-8 throughout.
    EXPECT_EQ(DecideTextEncoding("a" + u"가"_s.toUtf8().left(2)), TextEncoding::Cp949);
    // What code page 949 cannot hold stands as a byte no code page 949 text holds; the rest of
    // the line keeps its bytes.
    const QByteArray converted = ToCp949(u"김\U0001F600 x\u0E01"_s.toUtf8(), TextEncoding::Utf8);
    // The two bytes of kNoCp949Character, which mark each character the code page cannot hold.
    const QByteArray none(kNoCp949Character, 2);
    // "김" keeps its code page bytes, the emoji and the last character each become one two-byte
    // mark, and " x" between them passes through unchanged.
    EXPECT_EQ(converted, B(u"김"_s) + none + " x" + none);
    // The marks make the converted line fail cp949::IsValid.
    EXPECT_FALSE(cp949::IsValid(converted));
    // Code page 949 files get no note. The UTF-16 note is checked through Utf16BE.
    EXPECT_EQ(EncodingNote(TextEncoding::Cp949), QString());
    EXPECT_EQ(EncodingNote(TextEncoding::Utf8), u"(UTF-8 파일로 읽었습니다)"_s);
    EXPECT_EQ(EncodingNote(TextEncoding::Utf16BE), u"(UTF-16 파일로 읽었습니다)"_s);
}

// ------------------------------------------------------------------ columns and fields

struct ColumnCase {
    const char* name;
    QByteArray line;
    // Zero-based index of the column wanted, counted by delimiters from the start of the line.
    int k;
    char delimiter;
    // When true, a tab also ends a column in comma mode, as tab_ends_the_deposit_amount shows.
    bool stopAtTab;
    QByteArray column;
};

class Columns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Columns, CutBetweenDelimiters) {
    const ColumnCase& c = GetParam();
    EXPECT_EQ(ExtractColumn(c.line, c.k, c.delimiter, c.stopAtTab), c.column);
}

// Delimiters are only searched for within the first 100 byte positions. With 99 bytes before it,
// the tab at position 100 is found, and the column holds only "1", the byte that follows. With 100
// bytes before it, the tab lies past the range, no second column is found and the result is empty.
INSTANTIATE_TEST_SUITE_P(Lines, Columns,
                         ::testing::Values(ColumnCase{"first", "a\tb\tc", 0, '\t', false, "a"},
                                           ColumnCase{"middle", "a\tb\tc", 1, '\t', false, "b"},
                                           // More columns asked for than there are: the last one.
                                           ColumnCase{"beyond_the_delimiters", "a\tb\tc", 7, '\t', false, "c"},
                                           // In tab mode a comma still ends the column.
                                           ColumnCase{"comma_inside_a_tab_column", "x\t1,000\ty", 1, '\t', false, "1"},
                                           ColumnCase{"comma_mode", "a,b,c", 2, ',', false, "c"},
                                           ColumnCase{"tab_in_a_comma_column_kept", "a,b\tx,c", 1, ',', false, "b\tx"},
                                           ColumnCase{"tab_ends_the_deposit_amount", "a,5\t0,c", 1, ',', true, "5"},
                                           ColumnCase{"delimiter_after_position_100",
                                                      QByteArray(100, 'a') + "\t" + "123", 1, '\t', false, ""},
                                           ColumnCase{"delimiter_at_position_100", QByteArray(99, 'a') + "\t" + "123",
                                                      1, '\t', false, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fields, CleaningAndTrimming) {
    // With true, commas, tabs, hyphens and the CR are removed, so "1,2\t3-4\r" gives "1234". With
    // false, the hyphen stays and the result is "123-4".
    EXPECT_EQ(CleanField("1,2\t3-4\r", true), "1234");
    EXPECT_EQ(CleanField("1,2\t3-4\r", false), "123-4");
    // Spaces, tabs and the CR are stripped at both ends only.
    EXPECT_EQ(TrimField(" \t 06 \r"), "06");
}

// ------------------------------------------------------------------ lines

// Fixed layout: name 1-8, amount 10-19, bank 21-22, account 24-34, payer 36-40.
ImportLayout Fixed() {
    ImportLayout l;
    // Mode "0" selects the fixed layout, as "1" selects tabs in Tabs().
    l.mode = QStringLiteral("0");
    // Each field is given as start and end byte positions, 1-based and inclusive as the comment
    // above lists them, followed by its width.
    l.name = {1, 8, 8};
    l.amount = {10, 19, 10};
    l.bank = {21, 22, 2};
    l.account = {24, 34, 11};
    l.payer = {36, 40, 5};
    return l;
}

// Tab layout: name, amount, bank, account in columns 0..3.
ImportLayout Tabs() {
    ImportLayout l;
    l.mode = QStringLiteral("1");
    // Only the first number, the column index, is set; the other two stay 0 in tab mode.
    l.name = {0, 0, 0};
    l.amount = {1, 0, 0};
    l.bank = {2, 0, 0};
    l.account = {3, 0, 0};
    return l;
}

// 30101234561 passes bank 11; 1234567890123 passes bank 20 on its length.
QByteArray FixedLine(const QString& name, const QString& amount, const QString& bank, const QString& account) {
    // Each encoded field is padded with spaces to its width, and one space is put between fields.
    // Name fills bytes 1-8, amount 10-19, bank 21-22, account 24-34, and "P0001" lands on 36-40.
    // leftJustified never truncates, so a field longer than its width would push every later field
    // along.
    auto pad = [](QByteArray b, int n) { return b.leftJustified(n, ' '); };
    return pad(B(name), 8) + " " + pad(B(amount), 10) + " " + pad(B(bank), 2) + " " + pad(B(account), 11) + " " +
           "P0001";
}

struct LineCase {
    const char* name;
    QByteArray line;
    ImportLayout layout;
    ImportSide side;
    // A case with empty tags expects the line accepted; only then are bankCode and amount
    // compared.
    QString tags; // empty: accepted
    QString bankCode;
    qint64 amount;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, GetTheirTagsOrTheirValues) {
    const LineCase& c = GetParam();
    const CheckedLine r = CheckLine(c.line, c.layout, c.side);
    // The tags come back as code page bytes and are decoded, so the expected tags can be written
    // as QStrings.
    EXPECT_EQ(cp949::Decode(r.tags), c.tags);
    // The rejected flag must agree with whether the case expects any tags.
    EXPECT_EQ(r.rejected, !c.tags.isEmpty());
    if (!r.rejected) {
        EXPECT_EQ(r.bankCode, c.bankCode);
        EXPECT_EQ(r.amount, c.amount);
    }
}

// D and W keep the table below short.
const ImportSide D = ImportSide::Deposit;
const ImportSide W = ImportSide::Withdrawal;

// Tags are compared after cp949::Decode, so expected tags are written as QStrings. In
// thousands_in_a_tab_column the comma ends the column, so the amount is 1. 2147483648 is one past
// the largest signed 32-bit value and is refused with the amount shown. A negative withdrawal gets
// the amount tag without the number. In amount_column_beyond_position_100, 101 name bytes push the
// first tab past position 100, so the amount column is empty. The limit cases show that 150000000
// passes a deposit to bank 11 and 20000000 passes a withdrawal to bank 20.
INSTANTIATE_TEST_SUITE_P(Cases, Lines,
                         ::testing::Values(LineCase{"fixed_accepted",
                                                    FixedLine(QStringLiteral("홍길동"), QStringLiteral("50000"),
                                                              QStringLiteral("11"), QStringLiteral("30101234561")),
                                                    Fixed(),
                                                    D,
                                                    {},
                                                    QStringLiteral("11"),
                                                    50000},
                                           LineCase{"fixed_comma_anywhere",
                                                    FixedLine(QStringLiteral("홍,길동"), QStringLiteral("50000"),
                                                              QStringLiteral("11"), QStringLiteral("30101234561")),
                                                    Fixed(),
                                                    D,
                                                    QStringLiteral(",(특수문자 존재함)"),
                                                    {},
                                                    0},
                                           // 0xFF is no byte of the code page: the name would be stored as "?".
                                           LineCase{"bytes_outside_the_code_page",
                                                    QByteArray("\xff\xfe\t50000\t11\t30101234561"),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(문자코드오류)"),
                                                    {},
                                                    0},
                                           LineCase{"tabs_without_a_tab",
                                                    B(QStringLiteral("홍길동 50000 11 30101234561")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(구분자 없슴)"),
                                                    {},
                                                    0},
                                           LineCase{"tabs_accepted_bank_rewritten",
                                                    B(QStringLiteral("홍길동\t50000\t011\t301-0123-4561")),
                                                    Tabs(),
                                                    D,
                                                    {},
                                                    QStringLiteral("11"),
                                                    50000},
                                           LineCase{"zero_filled_amount",
                                                    B(QStringLiteral("홍길동\t000003707420\t11\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    {},
                                                    QStringLiteral("11"),
                                                    3707420},
                                           LineCase{"amount_past_32_bits",
                                                    B(QStringLiteral("홍길동\t2147483648\t11\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(금액오류)2147483648"),
                                                    {},
                                                    0},
                                           LineCase{"amount_with_a_point",
                                                    B(QStringLiteral("홍길동\t500.5\t11\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(금액오류)500.5"),
                                                    {},
                                                    0},
                                           // The hyphen cleaning must not turn -30000 into 30000.
                                           LineCase{"negative_deposit_amount",
                                                    B(QStringLiteral("홍길동\t-30000\t11\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(금액오류)-30000"),
                                                    {},
                                                    0},
                                           LineCase{"negative_withdrawal_amount",
                                                    B(QStringLiteral("홍길동\t-30000\t11\t30101234561")),
                                                    Tabs(),
                                                    W,
                                                    QStringLiteral(",(금액오류)"),
                                                    {},
                                                    0},
                                           LineCase{"thousands_in_a_tab_column",
                                                    B(QStringLiteral("홍길동\t1,000\t11\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    {},
                                                    QStringLiteral("11"),
                                                    1},
                                           LineCase{"one_digit_bank",
                                                    B(QStringLiteral("홍길동\t100\t6\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(은행코드가 1자리 임.)"),
                                                    {},
                                                    0},
                                           LineCase{"three_digit_bank",
                                                    B(QStringLiteral("홍길동\t100\t123\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(은행코드 오류)"),
                                                    {},
                                                    0},
                                           LineCase{"bank_with_letters",
                                                    B(QStringLiteral("홍길동\t100\t1a\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(은행코드 오류)"),
                                                    {},
                                                    0},
                                           // Stage-2 tags add up, the account's first.
                                           LineCase{"account_and_limit",
                                                    B(QStringLiteral("홍길동\t150000000\t20\t123")),
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",( 계좌번호 오류 ) ,( 입금한도 초과 ) "),
                                                    {},
                                                    0},
                                           LineCase{"deposit_limit_not_for_own_banks",
                                                    B(QStringLiteral("홍길동\t150000000\t11\t30101234561")),
                                                    Tabs(),
                                                    D,
                                                    {},
                                                    QStringLiteral("11"),
                                                    150000000},
                                           LineCase{"withdrawal_limit_for_own_banks",
                                                    B(QStringLiteral("홍길동\t20000000\t11\t30101234561")),
                                                    Tabs(),
                                                    W,
                                                    QStringLiteral(",( 출금한도 초과[1,000만원] ) "),
                                                    {},
                                                    0},
                                           LineCase{"withdrawal_limit_not_for_others",
                                                    B(QStringLiteral("홍길동\t20000000\t20\t1234567890123")),
                                                    Tabs(),
                                                    W,
                                                    {},
                                                    QStringLiteral("20"),
                                                    20000000},
                                           LineCase{"amount_column_beyond_position_100",
                                                    B(QString(101, u'a')) + "\t" + "500\t11\t30101234561",
                                                    Tabs(),
                                                    D,
                                                    QStringLiteral(",(금액오류)"),
                                                    {},
                                                    0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinesInFixedMode, FieldsAreCutAtBytePositionsAfterKoreanText) {
    // The name is four Hangul syllables, eight bytes in code page 949, so it fills the name's
    // eight bytes exactly. The amount must therefore be found at byte 10, not at character 10.
    const QByteArray line = FixedLine(QStringLiteral("김수한무"), QStringLiteral("1234"), QStringLiteral("11"),
                                      QStringLiteral("30101234561"));
    const CheckedLine r = CheckLine(line, Fixed(), ImportSide::Deposit);
    // On failure the decoded tags are printed, to show why the line was rejected.
    ASSERT_FALSE(r.rejected) << cp949::Decode(r.tags).toStdString();
    EXPECT_EQ(r.name, QStringLiteral("김수한무"));
    EXPECT_EQ(r.amount, 1234);
    EXPECT_EQ(r.account, QStringLiteral("30101234561"));
    EXPECT_EQ(r.payer, QStringLiteral("P0001"));
}

} // namespace
