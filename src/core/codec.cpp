#include "core/codec.h"

#include <stdexcept>

#include <QStringDecoder>
#include <QStringEncoder>

namespace belnorfb::cp949 {

namespace {
// ICU knows "CP949" as IBM's 949, which lacks the 8,822 extra Hangul syllables of the
// Windows code page (똠, 쌰, ...). The branch files are written by Windows programs, so
// the converter is asked for Windows 949 by name.
constexpr const char* kCodec = "windows-949";

bool AllAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Opening the converter costs more than converting a line with it: one of each a thread,
// its state cleared before every use. A converter that met bad input keeps saying so after
// its state is reset (the ICU-backed ones do): it is opened anew, or every later text would
// count as bad.
template <typename Converter> Converter& Fresh() {
    thread_local Converter converter(kCodec);
    converter.resetState();
    if (converter.hasError())
        converter = Converter(kCodec);
    return converter;
}

QStringDecoder& Decoder() {
    return Fresh<QStringDecoder>();
}

QStringEncoder& Encoder() {
    return Fresh<QStringEncoder>();
}
} // namespace

QString Decode(const QByteArray& bytes) {
    return Decoder().decode(bytes);
}

bool IsValid(const QByteArray& bytes) {
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return true;
    QStringDecoder& decoder = Decoder();
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

QByteArray Encode(const QString& text) {
    if (AllAscii(text))
        return text.toLatin1();
    return Encoder().encode(text);
}

qsizetype ByteLength(const QString& text) {
    if (AllAscii(text))
        return text.size();
    return Encode(text).size();
}

qsizetype BoundaryBefore(const QByteArray& bytes, qsizetype n) {
    if (n <= 0)
        return 0;
    if (n >= bytes.size())
        return bytes.size();
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype width = (IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
        if (i + width > n)
            break;
        i += width;
    }
    return i;
}

QByteArray CutBytes(const QByteArray& bytes, qsizetype n) {
    return bytes.left(BoundaryBefore(bytes, n));
}

QString CutToBytes(const QString& text, qsizetype n) {
    if (n <= 0)
        return {};
    if (AllAscii(text))
        return text.left(n);
    const QByteArray bytes = Encode(text);
    if (bytes.size() <= n)
        return text;
    return Decode(CutBytes(bytes, n));
}

bool HasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            return true;
    return false;
}

bool AppendAscii(QByteArray& out, QStringView text, char16_t first, char16_t last) {
    const qsizetype start = out.size(), n = text.size();
    out.resize(start + n);
    char* p = out.data() + start;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < first || u > last) {
            out.truncate(start);
            return false;
        }
        p[i] = char(u);
    }
    return true;
}

QByteArray EncodeRecordText(const QString& text) {
    if (HasControlCharacter(text)) {
        QString shown;
        for (QChar c : text)
            shown += c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)
                         ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'))
                         : QString(c);
        throw std::runtime_error("a control character cannot stand in a fixed-width record: '" + shown.toStdString() +
                                 "'");
    }
    return Encode(text);
}

} // namespace belnorfb::cp949
