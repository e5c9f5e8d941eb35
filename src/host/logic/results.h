#pragma once
// The centre's answers brought back into the store: a result file, one line per request,
// written into the request rows and the history rows of their batches.
//
// File: text in code page 949, one request per line, six comma-separated fields:
//   date (yyyymmdd), transfer kind (Trade_code), institution code (Gikwan_code),
//   sequence number (Rcnt, up to four digits), result class (Result_gubun: 0, 1 or 2),
//   result code (Result_code, one or two digits).
// Blank lines and lines starting with '#' are skipped; a field may stand in double quotes.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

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

struct ResultReport {
    int lines = 0;      // result lines read (blank and comment lines not counted)
    int applied = 0;    // requests written: a line repeated word for word counts once
    int duplicates = 0; // lines that repeat an earlier line's answer for the same request
    int conflicts = 0;  // lines whose request has another answer in the file: none of them applied
    int batches = 0;    // history rows marked as answered
    // Lines not applied (malformed, no request, in conflict), and the first of them in line
    // order as "N행: why" (at most kKeptResultProblems).
    int problemCount = 0;
    QStringList problems;
    // Batches whose requests were answered but that have no history row.
    QStringList missingHistory;
    bool AllApplied() const { return problemCount == 0; }
};

// Writes the results into the store in one transaction: each request's answer (Result_gubun,
// Result_code, Send_recv "2" = received) and each answered batch's history row (Status "3",
// Recv_dt `today`, Send_dt `today` when it was never set). Lines that match no request, or that
// disagree with another line about their request, are reported and the others still applied.
// The file is read a line at a time. Throws StoreError (and writes nothing) when the store
// refuses a statement, std::runtime_error when the file cannot be read.
// With `preview` the same work is done and rolled back: the report says what applying would
// change, and the store is left as it was.
ResultReport ApplyResults(Store& store, QIODevice& file, const QDate& today, bool preview = false);
ResultReport ApplyResults(Store& store, const QByteArray& fileBytes, const QDate& today, bool preview = false);

// The report as lines of text for a window or the console: the totals, at most `shownProblems`
// problem lines and at most as many batches without a history row, each list followed by a
// count of what it leaves out.
QStringList ResultReportText(const ResultReport& report, int shownProblems = kKeptResultProblems);

// A preview as the question put to the clerk before the file is applied: lines, requests
// matched, batches answered, conflicts and the first lines that would not be applied.
QString ResultPreviewQuestion(const ResultReport& preview, int shownProblems);

} // namespace belnorfb
