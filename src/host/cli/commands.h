#pragma once
// The command line of the belnorfb program: belnorfb [--home DIR] COMMAND [ARGS]. The
// commands themselves are rows of one table (command.h).

#include <QString>
#include <QStringList>
#include <cstdio>

namespace belnorfb {

struct CommandLine {
    QString home;    // --home DIR, empty when not given
    QString command; // empty: the launcher
    QStringList args;
    bool help = false;
    bool version = false; // --version: the program's name and version
    bool man = false;     // --man: the manual page, in troff, from the command table
    QString error;        // a malformed command line
};

CommandLine ParseCommandLine(const QStringList& arguments); // without the program name

// True for the commands that open windows (the launcher and the plug-ins).
bool NeedsWindows(const CommandLine& line);

// True for the commands that paint (a PDF) and so need fonts, though no window.
bool NeedsGui(const CommandLine& line);

QString UsageText();
// The manual page belnorfb(1) in troff: the usage text's commands, options and files.
QString ManPage();

// Runs a command that needs no window. Exit codes: 0 done, 1 refused or failed, 2 bad
// arguments. Output goes to `out`, messages to `err`.
int RunCommand(const CommandLine& line, std::FILE* out, std::FILE* err);

} // namespace belnorfb
