#pragma once
// Cutting and checking the lines of a client's text file: one line per transfer, cut by the
// company's import layout (fixed byte positions, or tab- or comma-separated columns). Pure
// functions over code page 949 bytes; storing the accepted lines is the workbench's part.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

namespace belnorfb {

class Result;
class Store;

// One field of an import layout. Fixed mode: `start` is the 1-based byte position and
// `size` the byte count. Delimited modes: `start` is the 0-based column.
struct LayoutField {
    int start = 0;
    int end = 0;
    int size = 0;
    bool IsUnset() const { return start == 0 && end == 0 && size == 0; }
};

struct ImportLayout {
    QString mode;                                   // Special_flag: "0" fixed positions, "1" tab, "2" comma
    LayoutField name, amount, bank, account, payer; // payer: the Mgubun positions
    bool IsFixed() const { return mode != QStringLiteral("1") && mode != QStringLiteral("2"); }
    char Delimiter() const { return mode == QStringLiteral("1") ? '\t' : ','; }
    // From a ctextread row.
    static ImportLayout FromRow(const Result& rows, int row);
    // The company's layout of that number ("01".."15"); false when it has none.
    static bool Find(Store& store, const QString& companyCode, const QString& number, ImportLayout* layout);
};

// The encoding a client file is read in. Code page 949 unless its bytes say otherwise: a
// byte-order mark, or bytes that are no code page 949 text but UTF-8 throughout. Many code
// page 949 texts are also valid UTF-8 byte for byte, so such a file is never taken for UTF-8.
enum class TextEncoding { Cp949, Utf8, Utf16LE, Utf16BE };

// The encoding of a file that holds `bytes` (all of it).
TextEncoding DecideTextEncoding(const QByteArray& bytes);

// The bytes a character that code page 949 cannot hold becomes when a file is converted to
// it: a lead byte of the user-defined rows with a trail byte none of its rows has. No code
// page 949 text holds it, so its line is refused as bytes that are no character.
inline constexpr char kNoCp949Character[] = "\xc9\x41";

// The file's text as code page 949 bytes, the byte-order mark dropped, so that layouts count
// their positions in these bytes whatever the file came in.
QByteArray ToCp949(const QByteArray& bytes, TextEncoding encoding);

// The file's text, the byte-order mark dropped.
QString DecodeClientText(const QByteArray& bytes, TextEncoding encoding);

// Told to the clerk once for a file not in code page 949, e.g. "(UTF-8 파일로 읽었습니다)";
// empty for code page 949.
QString EncodingNote(TextEncoding encoding);

// The lines of a client file, streamed. A carriage return is dropped wherever it stands; a
// line feed or the end of the file ends a line (a last line ending in a lone carriage return
// is a line like any other). A line's text runs to its first NUL byte. A file in UTF-8 or
// UTF-16 (see DecideTextEncoding) is read as its code page 949 bytes (ToCp949).
class LineReader {
public:
    static constexpr qsizetype kMaxLine = 1023;

    explicit LineReader(QIODevice& input) : m_input(&input) {}
    // The next line; false at the end of the file. `bytesRead` counts the bytes of the line
    // kept (line ends excluded), for the progress bar. `tooLong` marks a line over kMaxLine
    // bytes (its first kMaxLine bytes are returned). Lines end in LF (a CR before it, or
    // anywhere in the line, is dropped); in a file that holds no LF at all (old Mac exports)
    // a CR ends a line.
    bool Next(QByteArray* line, qint64* bytesRead, bool* tooLong);
    // The file's encoding, known once the first line was asked for.
    TextEncoding Encoding() const { return m_encoding; }

private:
    void DecideEncoding();
    void DecideLineEnd();

    QIODevice* m_input;
    QBuffer m_converted; // the code page 949 bytes of a file in another encoding
    TextEncoding m_encoding = TextEncoding::Cp949;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_decided = false;
    bool m_crEndsLines = false;
};

// True when `bytes` holds a CR and no LF: its lines end in CR alone.
bool EndsLinesInCrAlone(const QByteArray& bytes);

class ProgressScope;
struct SheetLines;

// The frame of a run that converts a client's file line by line: the lines to check (empty
// lines skipped, lines over LineReader::kMaxLine bytes rejected whole with ",(길이초과)"), the
// bar moved in steps of a percent at most, and each rejected line written to the error file
// with its tags and CR LF.
class ConversionLines {
public:
    ConversionLines(QIODevice& input, QIODevice& errors, ProgressScope& progress, qint64 progressMax);
    // The rows of a spreadsheet as lines: a row whose field reads a date cell is rejected, and
    // a rejected row goes to the error file in its shown form (its number, its cells by tabs).
    ConversionLines(const SheetLines& sheet, QIODevice& errors, ProgressScope& progress, qint64 progressMax);
    // Moves to the next line to check; false at the end of the file.
    bool Next();
    const QByteArray& Line() const { return m_line; }
    TextEncoding Encoding() const { return m_reader.Encoding(); }
    // Writes the current line with its tags to the error file (a character of a converted file
    // that code page 949 cannot hold as "?").
    void Reject(const QByteArray& tags);
    int Rejected() const { return m_rejected; }

private:
    bool NextSheetLine();

    QBuffer m_noInput; // the reader's input when the lines come from a sheet
    LineReader m_reader;
    const SheetLines* m_sheet = nullptr;
    qsizetype m_sheetIndex = -1;
    QIODevice& m_errors;
    ProgressScope& m_progress;
    qint64 m_max, m_done = 0, m_shown = 0;
    QByteArray m_line;
    int m_rejected = 0;
};

// Opens the error file of a run for writing, emptied; a StoreError-like runtime_error naming
// the file when it cannot.
void OpenErrorFile(QFile& file);

// Removes every ",", tab, CR, LF and NUL, and with `hyphens` every "-" too.
QByteArray CleanField(const QByteArray& text, bool hyphens);
// Removes blanks and control bytes (up to 0x20) at both ends.
QByteArray TrimField(const QByteArray& text);
// The k-th column (0-based) of a delimited line: from after the k-th delimiter (the last one
// when there are fewer), up to the next delimiter, CR, comma or NUL, and never past byte 101;
// empty when that delimiter stands after byte 100. `stopAtTab` also ends it at a tab.
QByteArray ExtractColumn(const QByteArray& line, int k, char delimiter, bool stopAtTab = false);

// The refusal of a passbook text typed for an import, or the empty text when it passes: it
// must not be empty, and trimmed it holds none of - , / blank \ ' ; . =
QString PassbookTextProblem(const QString& text);

// Deposit and Withdrawal are the two workbenches; Group is the group manager's import, cut as
// the withdrawal side but with its own limit tag.
enum class ImportSide { Deposit, Withdrawal, Group };

// A line cut and checked: the values it would be stored with, or the error tags that reject it.
struct CheckedLine {
    bool rejected = false;
    bool cutFailed = false; // refused while the fields were cut: one tag, no checks after it
    QByteArray tags;        // appended to the line in the error file (code page 949)
    QString name;
    QString bankCode; // two digits
    QString account;  // as cut and cleaned (stored as its digits)
    QString payer;
    qint64 amount = 0;
};

// The first two stages of a line's conversion: the cut of every field with its one-tag
// refusals, then the account and amount-limit checks, whose tags add up. Throws
// ConversionError when the account check itself cannot judge the account. The group side's
// duplicate test needs the store and comes first among its tags: its caller puts it in front.
CheckedLine CheckLine(const QByteArray& line, const ImportLayout& layout, ImportSide side);

} // namespace belnorfb
