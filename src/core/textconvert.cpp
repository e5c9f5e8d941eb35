#include "core/textconvert.h"

#include "core/account.h"
#include "core/codec.h"
#include "core/sheetlines.h"
#include "core/store.h"
#include "core/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <limits>

namespace belnorfb {

namespace {

QByteArray Tag(const char16_t* text) {
    return cp949::Encode(QString::fromUtf16(text));
}

// `size` bytes from the 1-based position `start`, fewer where the line ends.
QByteArray Slice(const QByteArray& line, int start, int size) {
    if (start < 1 || size <= 0 || start > line.size())
        return {};
    return line.mid(start - 1, size);
}

// A whole number of ASCII digits within the signed 32-bit range; a sign is not a number here
// (the transmission file has no room for one).
bool WholeNumber(const QByteArray& text, qint64* value) {
    if (text.isEmpty())
        return false;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > std::numeric_limits<qint32>::max()) // zero-filled amounts are fine, large ones not
            return false;
    }
    *value = v;
    return true;
}

int Int(const Result& rows, int row, const char16_t* field) {
    return int(rows.Number(row, field));
}

} // namespace

bool ImportLayout::Find(Store& store, const QString& companyCode, const QString& number, ImportLayout* layout) {
    const Result r =
        store.Select(QStringLiteral("select * from ctextread where (company_code = ?) and (company_select = ?)"),
                     {companyCode, number});
    if (r.IsEmpty())
        return false;
    *layout = FromRow(r, 0);
    return true;
}

ImportLayout ImportLayout::FromRow(const Result& rows, int row) {
    const auto field = [&](const char16_t* start, const char16_t* end, const char16_t* size) {
        return LayoutField{Int(rows, row, start), Int(rows, row, end), Int(rows, row, size)};
    };
    ImportLayout l;
    l.mode = rows.Text(row, u"special_flag");
    l.name = field(u"name_start", u"name_end", u"name_size");
    l.amount = field(u"amount_start", u"amount_end", u"amount_size");
    l.bank = field(u"bank_start", u"bank_end", u"bank_size");
    l.account = field(u"acc_start", u"acc_end", u"acc_size");
    l.payer = field(u"mgubun_start", u"mgubun_end", u"mgubun_size");
    return l;
}

namespace {

bool StartsWith(const QByteArray& bytes, const char* mark) {
    return bytes.startsWith(QByteArrayView(mark));
}

qsizetype MarkSize(const QByteArray& bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return StartsWith(bytes, "\xef\xbb\xbf") ? 3 : 0;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    case TextEncoding::Cp949:
        break;
    }
    return 0;
}

// The line with "?" for each character of the converted file that code page 949 cannot hold;
// the marks are found only where a character starts.
QByteArray WithQuestionMarks(const QByteArray& line) {
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype width = cp949::IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
        const QByteArrayView character = QByteArrayView(line).sliced(i, std::min(width, line.size() - i));
        out.append(character == QByteArrayView(kNoCp949Character, 2) ? QByteArrayView("?") : character);
        i += width;
    }
    return out;
}

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

TextEncoding DecideTextEncoding(const QByteArray& bytes) {
    if (StartsWith(bytes, "\xef\xbb\xbf"))
        return TextEncoding::Utf8;
    if (StartsWith(bytes, "\xff\xfe"))
        return TextEncoding::Utf16LE;
    if (StartsWith(bytes, "\xfe\xff"))
        return TextEncoding::Utf16BE;
    if (!cp949::IsValid(bytes) && IsUtf8(bytes))
        return TextEncoding::Utf8;
    return TextEncoding::Cp949;
}

QString DecodeClientText(const QByteArray& bytes, TextEncoding encoding) {
    const QByteArray body = bytes.mid(MarkSize(bytes, encoding));
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(body);
    case TextEncoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(body);
    case TextEncoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(body);
    case TextEncoding::Cp949:
        break;
    }
    return cp949::Decode(bytes);
}

QByteArray ToCp949(const QByteArray& bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp949)
        return bytes;
    const QString text = DecodeClientText(bytes, encoding);
    QByteArray out;
    out.reserve(text.size() * 2);
    QHash<char16_t, QByteArray> known; // a list holds the same few hundred syllables over and over
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        if (QChar::isSurrogate(u)) { // beyond the code page, and so is a pair's other half
            out.append(kNoCp949Character, 2);
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            continue;
        }
        auto it = known.find(u);
        if (it == known.end()) {
            const QString character(QChar{u});
            QByteArray encoded = cp949::Encode(character);
            // The converter writes "?" or a look-alike (e for ễ) for what it cannot hold.
            if (cp949::Decode(encoded) != character)
                encoded = QByteArray(kNoCp949Character, 2);
            it = known.insert(u, encoded);
        }
        out.append(*it);
    }
    return out;
}

QString EncodingNote(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("(UTF-8 파일로 읽었습니다)");
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return QStringLiteral("(UTF-16 파일로 읽었습니다)");
    case TextEncoding::Cp949:
        break;
    }
    return {};
}

bool EndsLinesInCrAlone(const QByteArray& bytes) {
    return !bytes.contains('\n') && bytes.contains('\r');
}

void LineReader::DecideEncoding() {
    // The whole file decides, where it can be read again; a stream by its first block.
    QByteArray bytes;
    if (m_input->isSequential()) {
        bytes = m_input->peek(64 * 1024);
    } else {
        const qint64 start = m_input->pos();
        bytes = m_input->readAll();
        m_input->seek(start);
    }
    m_encoding = DecideTextEncoding(bytes);
    if (m_encoding == TextEncoding::Cp949)
        return;
    if (m_input->isSequential())
        bytes = m_input->readAll();
    m_converted.setData(ToCp949(bytes, m_encoding));
    m_converted.open(QIODevice::ReadOnly);
    m_input = &m_converted;
}

void LineReader::DecideLineEnd() {
    m_decided = true;
    DecideEncoding();
    // The whole file is looked at for an LF first, where it can be read again; a stream is
    // judged by its first block.
    if (m_input->isSequential()) {
        m_buffer = m_input->read(64 * 1024);
        m_pos = 0;
        m_eof = m_buffer.isEmpty();
        m_crEndsLines = EndsLinesInCrAlone(m_buffer);
        return;
    }
    const qint64 start = m_input->pos();
    bool cr = false;
    for (;;) {
        const QByteArray block = m_input->read(1 << 20);
        if (block.isEmpty())
            break;
        if (block.contains('\n')) {
            m_input->seek(start);
            return;
        }
        cr = cr || block.contains('\r');
    }
    m_input->seek(start);
    m_crEndsLines = cr;
}

bool LineReader::Next(QByteArray* line, qint64* bytesRead, bool* tooLong) {
    if (!m_decided)
        DecideLineEnd();
    line->clear();
    *bytesRead = 0;
    *tooLong = false;
    bool any = false;
    for (;;) {
        if (m_pos >= m_buffer.size()) {
            if (m_eof)
                break;
            m_buffer = m_input->read(64 * 1024);
            m_pos = 0;
            if (m_buffer.isEmpty()) {
                m_eof = true;
                break;
            }
        }
        const char c = m_buffer[m_pos++];
        any = true;
        if (c == '\n' || (c == '\r' && m_crEndsLines))
            break;
        if (c == '\r')
            continue;
        ++*bytesRead;
        if (line->size() < kMaxLine)
            line->append(c);
        else
            *tooLong = true;
    }
    const qsizetype nul = line->indexOf('\0');
    if (nul >= 0)
        line->truncate(nul);
    return any;
}

QByteArray CleanField(const QByteArray& text, bool hyphens) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',' && c != '\t' && c != '\r' && c != '\n' && c != '\0' && !(hyphens && c == '-'))
            out.append(c);
    return out;
}

QByteArray TrimField(const QByteArray& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20)
        --e;
    return text.mid(b, e - b);
}

QByteArray ExtractColumn(const QByteArray& line, int k, char delimiter, bool stopAtTab) {
    qsizetype p = 0; // 1-based position of the delimiter before the column; 0 for the first
    if (k >= 1) {
        int seen = 0;
        for (qsizetype i = 0; i < line.size(); ++i)
            if (line[i] == delimiter) {
                p = i + 1;
                if (++seen == k)
                    break;
            }
    }
    if (p > 100)
        return {};
    QByteArray out;
    for (qsizetype pos = p + 1; pos <= 101 && pos <= line.size(); ++pos) {
        const char c = line[pos - 1];
        if (c == delimiter || c == '\r' || c == ',' || c == '\0' || (stopAtTab && c == '\t'))
            break;
        out.append(c);
    }
    return out;
}

QString PassbookTextProblem(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("통장인자내역을 입력하시기 바랍니다.");
    static const QString forbidden = QStringLiteral("-,/ \\';.=");
    for (QChar c : text.trimmed())
        if (forbidden.contains(c))
            return QStringLiteral("해당형식이 틀립니다. 다시 입력바랍니다.");
    return {};
}

CheckedLine CheckLine(const QByteArray& line, const ImportLayout& layout, ImportSide side) {
    const bool deposit = side == ImportSide::Deposit;
    const bool fixed = layout.IsFixed();
    const char delimiter = layout.Delimiter();
    CheckedLine r;
    const auto reject = [&](const QByteArray& tag) {
        r.rejected = true;
        r.cutFailed = true;
        r.tags += tag;
        return r;
    };
    const auto cut = [&](const LayoutField& f, bool stopAtTab = false) {
        return fixed ? Slice(line, f.start, f.size) : ExtractColumn(line, f.start, delimiter, stopAtTab);
    };

    // Stage 1: one tag, and the line is refused at once. Bytes that are no character of the
    // code page would be stored as "?" in a name or account: such a line is not guessed at.
    if (!cp949::IsValid(line))
        return reject(Tag(u",(문자코드오류)"));
    if (!fixed && !line.contains(delimiter))
        return reject(Tag(u",(구분자 없슴)"));
    if (fixed && (line.contains('\t') || line.contains(',')))
        return reject(Tag(u",(특수문자 존재함)"));

    if (!(fixed && layout.amount.start == 0 && layout.amount.size == 0)) {
        const QByteArray raw = cut(layout.amount, deposit);
        qint64 amount = 0;
        // A minus sign is refused on both sides: the hyphen cleaning would turn -30000 into
        // 30000, and the file cannot carry a negative amount.
        if (raw.contains('-') || !WholeNumber(TrimField(CleanField(raw, deposit)), &amount))
            return reject(Tag(u",(금액오류)") + (deposit && !fixed ? raw : QByteArray()));
        r.amount = amount;
    }

    r.account = cp949::Decode(TrimField(CleanField(cut(layout.account), deposit)));

    const QByteArray bank = TrimField(CleanField(cut(layout.bank), deposit));
    if (bank.size() < 2)
        return reject(Tag(u",(은행코드가 1자리 임.)"));
    qint64 bankValue = 0;
    // Written back with two digits ("007" is "07"); three digits would be another bank's code.
    // The group side does the same: its field holds two characters, so "007" kept as it came
    // would be stored as "00", and a code that is not a number could not be judged at all.
    if (!WholeNumber(bank, &bankValue) || bankValue > 99)
        return reject(Tag(u",(은행코드 오류)"));
    r.bankCode = QStringLiteral("%1").arg(bankValue, 2, 10, QChar(u'0'));

    if (!(fixed && layout.name.size == 0))
        r.name = cp949::Decode(TrimField(CleanField(cut(layout.name), deposit)));

    if (!layout.payer.IsUnset())
        r.payer = cp949::Decode(TrimField(CleanField(cut(layout.payer), deposit)));

    // Stage 2: the tags add up.
    if (!CheckAccount(r.account, r.bankCode))
        r.tags += Tag(u",( 계좌번호 오류 ) ");
    const bool ownBank = IsOwnBank(r.bankCode);
    if (deposit && r.amount > 100000000 && !ownBank)
        r.tags += Tag(u",( 입금한도 초과 ) ");
    if (side == ImportSide::Withdrawal && r.amount > 10000000 && ownBank)
        r.tags += Tag(u",( 출금한도 초과[1,000만원] ) ");
    if (side == ImportSide::Group && r.amount > 10000000 && ownBank)
        r.tags += Tag(u",(출금액 초과)");
    r.rejected = !r.tags.isEmpty();
    return r;
}

ConversionLines::ConversionLines(QIODevice& input, QIODevice& errors, ProgressScope& progress, qint64 progressMax)
    : m_reader(input), m_errors(errors), m_progress(progress), m_max(progressMax) {}

ConversionLines::ConversionLines(const SheetLines& sheet, QIODevice& errors, ProgressScope& progress,
                                 qint64 progressMax)
    : m_reader(m_noInput), m_sheet(&sheet), m_errors(errors), m_progress(progress), m_max(progressMax) {}

namespace {
const QByteArray& TooLongTag() {
    static const QByteArray tag = cp949::Encode(QStringLiteral(",(길이초과)"));
    return tag;
}
} // namespace

bool ConversionLines::NextSheetLine() {
    static const QByteArray dateTag = DateCellTag();
    while (++m_sheetIndex < m_sheet->lines.size()) {
        const SheetLine& line = m_sheet->lines[m_sheetIndex];
        m_line = line.line;
        m_done += line.line.size();
        if (m_done - m_shown >= m_max / 100 + 1) {
            m_progress.Set(m_done);
            m_shown = m_done;
        }
        if (line.line.size() > LineReader::kMaxLine) {
            Reject(TooLongTag());
            continue;
        }
        if (line.date) {
            Reject(dateTag);
            continue;
        }
        return true;
    }
    return false;
}

bool ConversionLines::Next() {
    if (m_sheet)
        return NextSheetLine();
    const QByteArray& tooLongTag = TooLongTag();
    qint64 bytes = 0;
    bool tooLong = false;
    while (m_reader.Next(&m_line, &bytes, &tooLong)) {
        m_done += bytes;
        // The bar moves in steps of a percent at most, however long the file.
        if (m_done - m_shown >= m_max / 100 + 1) {
            m_progress.Set(m_done);
            m_shown = m_done;
        }
        if (tooLong) {
            Reject(tooLongTag);
            continue;
        }
        if (!m_line.isEmpty())
            return true; // an empty line is neither converted nor an error
    }
    return false;
}

void ConversionLines::Reject(const QByteArray& tags) {
    const QByteArray line = m_sheet                             ? WithQuestionMarks(m_sheet->lines[m_sheetIndex].shown)
                            : Encoding() == TextEncoding::Cp949 ? m_line
                                                                : WithQuestionMarks(m_line);
    m_errors.write(line + tags + "\r\n");
    ++m_rejected;
}

void OpenErrorFile(QFile& file) {
    QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(file.fileName()).toStdString() + ": " +
                                 file.errorString().toStdString());
}

} // namespace belnorfb
