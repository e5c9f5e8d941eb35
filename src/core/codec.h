#pragma once
// Code page 949 (Korean, the Windows "Unified Hangul Code") text helpers.
// Every stored text, every file and every width in this system is counted in these bytes.

#include <QByteArray>
#include <QString>

namespace belnorfb::cp949 {

// Bytes to text. Bytes that are not valid code page 949 are decoded as far as it goes
// (never fails); the result may then hold replacement characters.
QString Decode(const QByteArray& bytes);

// True when every byte sequence of `bytes` is a character of code page 949.
bool IsValid(const QByteArray& bytes);

// Text to bytes. Characters that code page 949 cannot hold become "?".
QByteArray Encode(const QString& text);

// Text to bytes for a fixed-width record. A control character (a line end, a tab, an
// escape) would break the record apart: it is refused with a std::runtime_error naming the
// text, never written.
QByteArray EncodeRecordText(const QString& text);

// Appends the text as bytes when every character lies in [first, last] of ASCII, which is
// its own byte in code page 949 and in UTF-8 alike, and gives true; otherwise appends nothing
// and gives false. Nearly every field is such a text: it is copied, never converted.
bool AppendAscii(QByteArray& out, QStringView text, char16_t first = 0, char16_t last = 0x7f);

// True when the text holds a control character (below U+0020, or U+007F..U+009F).
bool HasControlCharacter(const QString& text);

// Width of a text in code page 949 bytes (a Hangul syllable counts 2).
qsizetype ByteLength(const QString& text);

// Length of the longest prefix of `bytes` of at most n bytes that does not split a
// double-byte character.
qsizetype BoundaryBefore(const QByteArray& bytes, qsizetype n);

// The text cut to at most n bytes, at a character boundary (a syllable that would be split
// is dropped whole).
QString CutToBytes(const QString& text, qsizetype n);

// The bytes cut to at most n bytes at a character boundary.
QByteArray CutBytes(const QByteArray& bytes, qsizetype n);

// True for a byte that starts a double-byte character.
inline bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

} // namespace belnorfb::cp949
