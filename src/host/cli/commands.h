#pragma once
// The command line of the belnorfb program: belnorfb [--home DIR] COMMAND [ARGS].

#include <QString>
#include <QStringList>
#include <cstdio>

namespace belnorfb {

struct CommandLine {
    QString home;    // --home DIR, empty when not given
    QString command; // empty: the launcher
    QStringList args;
    bool help = false;
    QString error; // a malformed command line
};

CommandLine ParseCommandLine(const QStringList& arguments); // without the program name

// True for the commands that open windows (the launcher and the plug-ins).
bool NeedsWindows(const CommandLine& line);

// True for the commands that paint (a PDF) and so need fonts, though no window.
bool NeedsGui(const CommandLine& line);

QString UsageText();

// Runs a command that needs no window. Exit codes: 0 done, 1 refused or failed, 2 bad
// arguments. Output goes to `out`, messages to `err`.
int RunCommand(const CommandLine& line, std::FILE* out, std::FILE* err);

// belnorfb init: the home folder with data/ and send/, and the store with every table.
// Keeps whatever exists. Returns 0, or 1 with a message naming what could not be made.
int InitHome(std::FILE* out, std::FILE* err);

// belnorfb check-account BANK ACCOUNT: "ok" (0), "fail" (1), "error: ..." (2).
int CheckAccountCommand(const QStringList& args, std::FILE* out, std::FILE* err);

// The batch a headless command works on: --date, --kind, --gikwan, --company, --withdrawal.
struct BatchArgs {
    bool withdrawal = false;
    QString date, kind, gikwan, company;
    QStringList rest; // what else was given
    QString error;    // a malformed command line
};
BatchArgs ParseBatchArgs(const QStringList& args);

// belnorfb send: the transmission run of "전송자료 생성", headless. Messages on stderr, every
// question answered Yes, the per-company summary on stdout and the file's path last.
// 0 written, 1 refused or failed, 2 bad arguments.
int SendCommand(const QStringList& args, std::FILE* out, std::FILE* err);

// belnorfb import: a client's text file converted with the company's stored layout,
// headless. Prints the converted and error counts and the error file's path. 0 when the run
// completed (whatever lines it rejected), 1 when refused or failed, 2 on bad arguments.
int ImportCommand(const QStringList& args, std::FILE* out, std::FILE* err);

// belnorfb errors: the error data file of every failed request of the batch, as the inquiry
// window writes it with no row selected; prints its path. 0 written, 1 none or refused, 2 bad
// arguments.
int ErrorsCommand(const QStringList& args, std::FILE* out, std::FILE* err);

// belnorfb print: the request report of the print dialog, written as PDF. 0 written, 1 no
// rows or refused, 2 bad arguments.
int PrintCommand(const QStringList& args, std::FILE* out, std::FILE* err);

// belnorfb group-import: a client's file read into a withdrawal group, headless, with the
// company's stored layout. 0 when the run completed, 1 refused or failed, 2 bad arguments.
int GroupImportCommand(const QStringList& args, std::FILE* out, std::FILE* err);

// belnorfb group-print: the group items report of the group print dialog, as PDF.
int GroupPrintCommand(const QStringList& args, std::FILE* out, std::FILE* err);

// belnorfb results FILE: the centre's result file written into the requests and the history
// rows of their batches, in one transaction. Prints the summary, then one line per result line
// that was not applied. 0 every line applied, 1 some not (the others are) or failed, 2 bad
// arguments.
int ResultsCommand(const QStringList& args, std::FILE* out, std::FILE* err);

} // namespace belnorfb
