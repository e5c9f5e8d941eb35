#pragma once
// The centre's answers brought back into the store: a result file, one line per request,
// written into the request rows and the history rows of their batches.
//
// File: text in code page 949, one request per line, six comma-separated fields:
//   date (yyyymmdd), transfer kind (Trade_code), institution code (Gikwan_code),
//   sequence number (Rcnt, up to four digits), result class (Result_gubun, one character),
//   result code (Result_code, one or two digits).
// Blank lines and lines starting with '#' are skipped; a field may stand in double quotes.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace belnorfb {

class Store;

// One line of the file, read and checked.
struct ResultLine {
    int lineNo = 0;
    QString date, kind, gikwan, rcnt, resultClass, resultCode;
};

// Reads one line. False with `problem` set when it is not a result line.
bool ParseResultLine(const QString& text, int lineNo, ResultLine* line, QString* problem);

struct ResultReport {
    int lines = 0;   // result lines read (blank and comment lines not counted)
    int applied = 0; // lines written into a request row
    int batches = 0; // history rows marked as answered
    // One text per line that was not applied: "line N: why".
    QStringList problems;
    // Batches whose requests were answered but that have no history row.
    QStringList missingHistory;
    bool AllApplied() const { return applied == lines; }
};

// Writes the results into the store in one transaction: each line's request (Result_gubun,
// Result_code, Send_recv "2" = received) and each answered batch's history row (Status "3",
// Recv_dt `today`, Send_dt `today` when it was never set). Lines that match no request are
// reported and the others still applied. Throws StoreError (and writes nothing) when the
// store refuses a statement.
ResultReport ApplyResults(Store& store, const QByteArray& fileBytes, const QDate& today);

// The report as lines of text for a window or the console.
QStringList ResultReportText(const ResultReport& report);

} // namespace belnorfb
