/*
 * Checks the cp949 helpers against code page 949 byte counts. The byte counter and the encoder
 * must agree on every sample, and extended syllables must round-trip as two-byte codes. Bad input
 * must not stop decoding or affect later calls, and cutting to a byte budget must never split a
 * two-byte character. Each test makes standalone calls, so the tests share no state.
 */
#include "core/codec.h"

#include <gtest/gtest.h>

using namespace belnorfb;

namespace {

// One sample text with its expected encoded size; name becomes the gtest case suffix through the
// lambda at the end of the instantiation.
struct ByteCase {
    const char* name;
    QString text;
    qsizetype bytes;
};

class CodecByteLength : public ::testing::TestWithParam<ByteCase> {};

TEST_P(CodecByteLength, CountsCodePage949Bytes) {
    // Checking both calls ties the counting helper to the real encoder, so a change in only one of
    // them fails here: 홍길동 is three two-byte syllables, 6 bytes, by either route.
    EXPECT_EQ(cp949::ByteLength(GetParam().text), GetParam().bytes);
    EXPECT_EQ(cp949::Encode(GetParam().text).size(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodecByteLength,
    ::testing::Values(ByteCase{"empty", QString(), 0}, ByteCase{"ascii", QStringLiteral("O'Neil 12"), 9},
                      ByteCase{"hangul", QStringLiteral("홍길동"), 6},
                      // Syllables outside the old KS X 1001 set exist only in the Windows code page.
                      ByteCase{"extended_hangul", QStringLiteral("똠방각하"), 8},
                      ByteCase{"mixed", QStringLiteral("A은행B"), 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codec, ExtendedSyllablesRoundTripAsWindowsBytes) {
    // 똠 is 0x8C63 in the Windows code page; IBM's 949 cannot hold it at all.
    EXPECT_EQ(cp949::Encode(QStringLiteral("똠")), QByteArray::fromHex("8c63"));
    // The ordinary syllable after the extended one shows the decoder stays in step after an
    // extended lead byte.
    EXPECT_EQ(cp949::Decode(QByteArray::fromHex("8c63c8ab")), QStringLiteral("똠홍"));
}

TEST(Codec, DecodingBadBytesGoesOnWithoutFailing) {
    // A lone lead byte just before a newline, and a 0xff byte, sit between ASCII runs; only the
    // ASCII ends are asserted, since what stands in for the bad bytes is left to the codec.
    const QString s = cp949::Decode(QByteArray("AB") + QByteArray::fromHex("c8") + QByteArray("\n") +
                                    QByteArray::fromHex("ff") + QByteArray("CD"));
    EXPECT_TRUE(s.startsWith(QStringLiteral("AB")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("CD")));
}

// A text with bad bytes leaves no mark on the texts after it: each is judged on its own.
TEST(Codec, ABadTextDoesNotSpoilTheNextOnes) {
    const QByteArray good = cp949::Encode(QStringLiteral("한빛상사"));
    const QByteArray bad = QByteArray::fromHex("fffe80");
    const QString unmappable = QStringLiteral("\U0001F600"); // no place in code page 949
    EXPECT_TRUE(cp949::IsValid(good));
    EXPECT_FALSE(cp949::IsValid(bad));
    // The result is discarded; the call only has to run between the checks, so any state it left
    // behind would show in the asserts after it.
    cp949::Encode(unmappable);
    EXPECT_TRUE(cp949::IsValid(good));
    EXPECT_EQ(cp949::Decode(good), QStringLiteral("한빛상사"));
    // Two syllables take 4 bytes, so a fresh encoding must equal the first 4 bytes of the earlier
    // one.
    EXPECT_EQ(cp949::Encode(QStringLiteral("한빛")), good.left(4));
}

struct CutCase {
    const char* name;
    QString text;
    qsizetype n;
    QString expected;
};

class CodecCut : public ::testing::TestWithParam<CutCase> {};

// For n = 4 and A김수, A takes 1 byte and 김 takes 2, so byte 4 is the first half of 수 and the cut
// stops at 3 bytes, giving A김.
TEST_P(CodecCut, CutsAtACharacterBoundary) {
    const CutCase& c = GetParam();
    EXPECT_EQ(cp949::CutToBytes(c.text, c.n), c.expected);
    // Cutting the encoded bytes must give the same bytes as encoding the cut text, so both routes
    // agree on where a character starts.
    EXPECT_EQ(cp949::CutBytes(cp949::Encode(c.text), c.n), cp949::Encode(c.expected));
    // The bound is clamped at 0 so the negative case, which must come back empty, is held to zero
    // bytes.
    EXPECT_LE(cp949::ByteLength(cp949::CutToBytes(c.text, c.n)), std::max<qsizetype>(c.n, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodecCut,
    ::testing::Values(CutCase{"four_syllables_fill_eight", QStringLiteral("김수한무"), 8, QStringLiteral("김수한무")},
                      CutCase{"fifth_syllable_dropped", QStringLiteral("김수한무거"), 8, QStringLiteral("김수한무")},
                      CutCase{"half_syllable_dropped", QStringLiteral("A김수"), 4, QStringLiteral("A김")},
                      CutCase{"ascii", QStringLiteral("ABCDEFGHIJ"), 4, QStringLiteral("ABCD")},
                      CutCase{"shorter_kept", QStringLiteral("가"), 8, QStringLiteral("가")},
                      CutCase{"zero", QStringLiteral("가"), 0, QString()},
                      CutCase{"negative", QStringLiteral("AB"), -1, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
