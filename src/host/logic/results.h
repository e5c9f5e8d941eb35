#pragma once
// The centre's answers brought back into the store: a result file, one line per request,
// written into the request rows and the history rows of their batches.
//
// File: text in code page 949, one request per line, six comma-separated fields:
//   date (yyyymmdd), transfer kind (Trade_code), institution code (Gikwan_code),
//   sequence number (Rcnt, up to four digits), result class (Result_gubun: 0, 1 or 2),
//   result code (Result_code, one or two digits).
// Blank lines and lines starting with '#' are skipped; a field may stand in double quotes.
// Lines end in LF or CR LF, or in CR alone in a file with no LF; a line holds at most 1,023
// bytes besides its end. A UTF-8 byte order mark before ASCII text is skipped.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

class QIODevice;

namespace belnorfb {

class Store;

// One line of the file, read and checked.
struct ResultLine {
    int lineNo = 0;
    QString date, kind, gikwan, rcnt, resultClass, resultCode;
};

// Reads one line. False with `problem` set when it is not a result line.
bool ParseResultLine(const QString& text, int lineNo, ResultLine* line, QString* problem);

// How many problem texts a report keeps; the rest are only counted.
inline constexpr int kKeptResultProblems = 50;

// A file refused whole before any of it reaches the store: text saved as UTF-8, which would
// read as garbage.
class ResultFileError : public std::runtime_error {
public:
    explicit ResultFileError(const QString& why) : std::runtime_error(why.toStdString()) {}
};

struct ResultReport {
    int lines = 0;      // result lines read (blank and comment lines not counted)
    int applied = 0;    // requests written: a line repeated word for word counts once
    int duplicates = 0; // lines that repeat the answer of an earlier line that was applied
    int conflicts = 0;  // lines whose request has another answer in the file: none of them applied
    int batches = 0;    // history rows marked as answered
    // Lines not applied (malformed, no request, in conflict, and every repeat of such a line),
    // and the first of them in line order as "N행: why" (at most kKeptResultProblems).
    int problemCount = 0;
    QStringList problems;
    // Batches whose requests were answered but that have no history row.
    QStringList missingHistory;
    // Lines that would change an answer a request holds already (from an earlier result file),
    // applied only when the run was asked to replace (then a repeat of one is a duplicate, else
    // listed too); the first of them as "N행: the request:
    // 기록된 결과 1,02 → 0,00" (at most kKeptResultProblems).
    int replacing = 0;
    bool replaced = false;
    QStringList replacements;
    bool AllApplied() const { return problemCount == 0 && (replacing == 0 || replaced); }
};

struct ResultRun {
    // The same work done and rolled back: the report says what applying would change, and the
    // store is left as it was.
    bool preview = false;
    // Lines that would change an answer already recorded are applied too (else only listed).
    bool replace = false;
};

// Writes the results into the store in one transaction: each request's answer (Result_gubun,
// Result_code, Send_recv "2" = received) and each answered batch's history row (Status "3",
// Recv_dt `today`, Send_dt the day of its file in the journal when it was never set).
// Only a batch whose file went out takes answers: its last transmission file in the journal,
// or, for a file written before the journal, a send date in its history row. Lines that match
// no request, that disagree with another line about their request, that answer a batch never
// sent or a request corrected since its file went out are reported and the others still
// applied. The file is read a line at a time. Throws ResultFileError for a file in UTF-8 and
// StoreError when the store refuses a statement (writing nothing either way),
// std::runtime_error when the file cannot be read.
ResultReport ApplyResults(Store& store, QIODevice& file, const QDate& today, const ResultRun& run = {});
ResultReport ApplyResults(Store& store, const QByteArray& fileBytes, const QDate& today, const ResultRun& run = {});

// The report as lines of text for a window or the console: the totals, at most `shownProblems`
// problem lines and at most as many batches without a history row, each list followed by a
// count of what it leaves out.
QStringList ResultReportText(const ResultReport& report, int shownProblems = kKeptResultProblems);

// A preview as the question put to the clerk before the file is applied: lines, requests
// matched, batches answered, conflicts and the first lines that would not be applied, and apart
// from them the first lines that would change a recorded answer, which are asked about apart.
QString ResultPreviewQuestion(const ResultReport& preview, int shownProblems);
// The separate question for the lines of a preview that would change a recorded answer.
QString ResultReplaceQuestion(const ResultReport& preview, int shownLines);

} // namespace belnorfb
