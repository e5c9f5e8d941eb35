/*
 * Reads and writes INI settings held as ordered sections of key and value entries. Parse decodes
 * the bytes (code page 949, or for store.ini UTF-8 when it decodes cleanly) and splits them into
 * sections. Find and Value look names up with the first match winning, and SetValue, ToBytes and
 * Save write them back in code page 949. ReadBranchSettings first asks FileProblem whether the
 * file reads as settings text, then parses whatever bytes that read produced, so a file with a
 * reported problem still yields its values. ReadOsSetting goes through Load and skips that check.
 */
#include "core/settings.h"

#include "core/codec.h"
#include "core/logfile.h"
#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <stdexcept>

namespace belnorfb {

namespace {
// Names match after trimming blanks at both ends and ignoring case, so " 지점명 " finds the key 지점명
// and "os" finds "OS".
bool SameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The profile functions drop one pair of matching quotes around a value.
QString Unquote(const QString& v) {
    // Only a pair of the same quote counts: "abc" and 'abc' become abc, "abc' stays as it is, and
    // a lone quote of size 1 is left alone; quotes inside the value are kept.
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        return v.mid(1, v.size() - 2);
    return v;
}

// store.ini's text: a file that is valid UTF-8 (a byte order mark allowed) as UTF-8, any other
// as code page 949, the form config.ini is written in and Windows Notepad saves Korean in.
QString StoreIniText(const QByteArray& bytes) {
    const QByteArrayView mark("\xef\xbb\xbf");
    // A mark means UTF-8 without further checking; its bytes are cut off so they do not become the
    // first character of the first line.
    if (bytes.startsWith(mark))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(mark.size()));
    // Stateless decoding of the whole buffer sets hasError on any invalid sequence, one cut off at
    // the end included, and that sends the file to code page 949.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? cp949::Decode(bytes) : text;
}
} // namespace

QString BranchBankCode(const QString& corvanGubun) {
    return corvanGubun == QStringLiteral("0") ? QStringLiteral("11") : QStringLiteral("12");
}

IniFile IniFile::Parse(const QByteArray& bytes, Form form) {
    IniFile ini;
    const QString text = form == Form::StoreIni ? StoreIniText(bytes) : cp949::Decode(bytes);
    Section* current = nullptr;
    // Splitting on LF and chopping one trailing CR reads both LF and CR LF line ends; a file with
    // CR alone reads as one line.
    for (QStringView whole : QStringView(text).split(u'\n')) {
        if (whole.endsWith(u'\r'))
            whole.chop(1);
        const QStringView line = whole.trimmed();
        // Only a ';' first after leading blanks makes a comment; a ';' later in a line stays part
        // of the value.
        if (line.isEmpty() || line.front() == u';')
            continue;
        const qsizetype close = line.indexOf(u']');
        // In Cp949 form a '[' with no ']' still opens a section named by the rest of the line; in
        // StoreIni form such a line falls through and is read as an entry line. "[지점]x" names 지점
        // in both forms.
        if (line.front() == u'[' && (close >= 0 || form == Form::Cp949)) {
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            if (form == Form::StoreIni) {
                current = &ini.Named(name);
            } else {
                // Every header opens a new section in Cp949 form even when its name repeats;
                // lookups find only the first, so keys under a repeated header are kept but never
                // read.
                ini.m_sections.append(Section{name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = whole.indexOf(u'=');
        // Entries before the first section header, and lines without '=', are dropped.
        if (!current || eq < 0)
            continue;
        // The raw text comes from the untrimmed line, so it keeps blanks and quotes: for "암호 =
        // 'a;b' " raw is " 'a;b' " and value is a;b.
        const QString raw = whole.mid(eq + 1).toString();
        current->entries.append({whole.left(eq).trimmed().toString(), Unquote(raw.trimmed()), raw});
    }
    return ini;
}

// Load always parses in Cp949 form.
IniFile IniFile::Load(const QString& path) {
    // A named pipe or a device would block the read or never end.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Parse(file.readAll());
}

const IniFile::Section* IniFile::Find(const QString& section) const {
    for (const Section& s : m_sections)
        if (SameName(s.name, section))
            return &s;
    return nullptr;
}

const IniFile::Entry* IniFile::Find(const QString& section, const QString& key) const {
    const Section* s = Find(section);
    if (!s)
        return nullptr;
    for (const Entry& e : s->entries)
        if (SameName(e.key, key))
            return &e;
    return nullptr;
}

QString IniFile::Value(const QString& section, const QString& key) const {
    const Entry* e = Find(section, key);
    // A missing section or key gives a null QString.
    return e ? e->value : QString();
}

QString IniFile::RawValue(const QString& section, const QString& key) const {
    const Entry* e = Find(section, key);
    return e ? e->raw : QString();
}

IniFile::Section& IniFile::Named(const QString& section) {
    for (Section& s : m_sections)
        if (SameName(s.name, section))
            return s;
    // The section is added with the name exactly as given; later lookups still find it whatever
    // the case or blanks.
    m_sections.append(Section{section, {}});
    return m_sections.last();
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    Section& target = Named(section);
    for (Entry& entry : target.entries)
        if (SameName(entry.key, key)) {
            // Both forms get the new text, so RawValue afterwards returns it as given, with no
            // quotes stripped.
            entry.value = entry.raw = value;
            return;
        }
    // A new key goes at the end of its section, after the entries already there.
    target.entries.append({key, value, value});
}

QByteArray IniFile::ToBytes() const {
    QString text;
    for (const Section& s : m_sections) {
        // Each section is written as its header, its entries as key=value and a blank line.
        // Comments, lines without '=' and text before the first header are not kept, and the
        // trimmed, unquoted value is written, so a quoted value loses its quotes.
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            text += e.key + u'=' + e.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return cp949::Encode(text);
}

void IniFile::Save(const QString& path) const {
    // QSaveFile writes to a temporary file and replaces path only on commit.
    QSaveFile file(path);
    // The file holds the transfer password.
    if (!OpenOwnerOnly(file))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    // A write the disk refuses must never reach the rename: the old file stays whole.
    const QByteArray bytes = ToBytes();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        // Cancelling keeps commit from replacing path, so the old file stays; the error text is
        // read before cancelling.
        file.cancelWriting();
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + reason);
    }
    // commit moves the temporary file over path; a failure here also leaves the old file in place.
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

namespace {

// The cause a file's bytes give for not reading as the settings, or empty.
QString TextProblem(const QByteArray& bytes) {
    // UTF-16 without its byte order mark: the ASCII half of the text is every other byte zero.
    const bool utf16Mark = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    // A quarter or more zero bytes counts as UTF-16: in a 100-byte file 25 zeros are enough and 24
    // are not. An empty file passes.
    if (utf16Mark || (!bytes.isEmpty() && bytes.count('\0') * 4 >= bytes.size()))
        return QStringLiteral("UTF-16으로 저장되어 있습니다. 코드 페이지 949(ANSI)로 저장해 주십시오.");
    // Code page 949 Hangul is almost never valid UTF-8: its lead bytes B0-C8 are UTF-8
    // continuation bytes.
    bool nonAscii = false;
    for (char c : bytes)
        nonAscii = nonAscii || (uchar(c) & 0x80);
    // Plain ASCII reads the same in UTF-8 and code page 949, so only a mark or a byte with its
    // high bit set leads to the UTF-8 test; bytes that are not valid UTF-8 fall through as code
    // page 949.
    if (bytes.startsWith("\xef\xbb\xbf") || nonAscii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(bytes);
        Q_UNUSED(decoded);
        if (!utf8.hasError())
            return QStringLiteral("UTF-8로 저장되어 있습니다. 코드 페이지 949(ANSI)로 저장해 주십시오.");
    }
    // A file with CR but no LF would parse as a single line, since Parse splits on LF.
    if (bytes.contains('\r') && !bytes.contains('\n'))
        return QStringLiteral("줄 끝이 CR뿐입니다. 줄 끝을 CR LF로 저장해 주십시오.");
    return {};
}

QString FileProblem(const QString& path, QByteArray* bytes) {
    const QFileInfo info(path);
    // A dangling symbolic link does not exist but is still reported, as no regular file; only a
    // path with nothing there is silent.
    if (!info.exists() && !info.isSymLink())
        return {};
    QString cause;
    if (info.isDir()) {
        cause = QStringLiteral("파일이 아니라 폴더입니다.");
    } else if (!info.isFile()) {
        cause = QStringLiteral("일반 파일이 아닙니다.");
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            cause = file.errorString() + u'.';
        } else {
            *bytes = file.readAll();
            // A read error from the device is reported ahead of any text problem.
            cause = file.error() != QFileDevice::NoError ? file.errorString() + u'.' : TextProblem(*bytes);
        }
    }
    if (cause.isEmpty())
        return {};
    return QStringLiteral("지점 설정 파일을 읽을 수 없습니다 (%1): %2").arg(QDir::toNativeSeparators(path), cause);
}

} // namespace

QString SettingsFileProblem(const QString& configFile) {
    QByteArray bytes;
    return FileProblem(configFile, &bytes);
}

BranchSettings ReadBranchSettings(const QString& configFile) {
    BranchSettings s;
    QByteArray bytes;
    s.FileProblem = FileProblem(configFile, &bytes);
    // The bytes are empty when the file was missing, could not be opened or held nothing; then no
    // field is set.
    if (!bytes.isEmpty()) {
        const IniFile ini = IniFile::Parse(bytes);
        s.BranchName = ini.Value(ini::kBranchSection, ini::kBranchName);
        s.TransferPassword = ini.Value(ini::kBranchSection, ini::kTransferPassword);
        s.TolvaCode = ini.Value(ini::kBranchSection, ini::kTolvaCode);
        s.TolvaPass = ini.Value(ini::kBranchSection, ini::kTolvaPass);
        s.CorvanGubun = ini.Value(ini::kBranchSection, ini::kCorvanGubun);
        logfile::AddSecret(s.TransferPassword);
        logfile::AddSecret(s.TolvaPass);
    }
    s.BranchBankCode = BranchBankCode(s.CorvanGubun);
    return s;
}

QString ReadOsSetting(const QString& configFile) {
    // Load makes no encoding or line-end check, so this value is read even from a file
    // SettingsFileProblem would report.
    const QString os = IniFile::Load(configFile).Value(ini::kOtherSection, ini::kOs);
    return os.isEmpty() ? QStringLiteral("0") : os;
}

} // namespace belnorfb
