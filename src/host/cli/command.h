#pragma once
// One command of the belnorfb program, as the command table lists it: its name, its usage,
// the options it takes and the function that runs it. commands.cpp holds the table; the
// usage texts are printed from it. A new command is one row there and one function.

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace belnorfb::cli {

// What a command's process needs besides Qt Core.
enum class Needs {
    Nothing,
    Gui,     // fonts without a display: it paints PDFs
    Windows, // the launcher and the libraries' windows
};

// An option of a command: "--date" with a value, or a flag such as "--withdrawal".
struct Option {
    const char* name;
    bool takesValue = true;
};

// The arguments of one run, read against the command's options.
struct Args {
    QMap<QString, QString> values; // option name -> value, for the options given
    QStringList flags;             // the flags given
    QStringList files;             // the arguments that are no option
    QString unknown;               // the first argument the command does not take, if any
    QStringList raw;               // every argument as given
    QString Value(const char* option) const { return values.value(QLatin1String(option)); }
    bool Has(const char* option) const { return values.contains(QLatin1String(option)); }
    bool Flag(const char* option) const { return flags.contains(QLatin1String(option)); }
};

// Where a command writes: its output and its messages.
struct Io {
    std::FILE* out;
    std::FILE* err;
};

// Runs a command. Exit codes: 0 done, 1 refused or failed, 2 bad arguments.
using RunFunction = int (*)(const Args& args, const Io& io);

struct Command {
    const char* name;
    const char* usage;   // the arguments after the name, as a usage line shows them
    const char* summary; // what it does, for the usage text; lines end in '\n'
    std::vector<Option> options;
    // True when the command reads its arguments itself (Args::raw) instead of by the options.
    bool rawArgs = false;
    Needs needs = Needs::Nothing;
    RunFunction run = nullptr; // null for the commands that open windows
};

// The table, in the order the usage text lists it.
const std::vector<Command>& Commands();

// One line of output or of a message.
void Print(std::FILE* f, const QString& text);
// A malformed command line: the error and the command's usage on the error stream, exit code 2.
int BadArguments(const Io& io, const Command& command, const QString& error);
// The row of a command; null for a name that is none.
const Command* FindCommand(const QString& name);

// ---- the commands' functions, by file
// setupcommands.cpp
int InitCommand(const Args& args, const Io& io);
int DemoCommand(const Args& args, const Io& io);
int CheckAccountCommand(const Args& args, const Io& io);
// storecommands.cpp
int BackupCommand(const Args& args, const Io& io);
int RestoreCommand(const Args& args, const Io& io);
int MoveStoreCommand(const Args& args, const Io& io);
// resultscommand.cpp
int ResultsCommand(const Args& args, const Io& io);
// batchescommand.cpp
int BatchesCommand(const Args& args, const Io& io);
// changescommand.cpp
int ChangesCommand(const Args& args, const Io& io);
// batchcommands.cpp
int SendCommand(const Args& args, const Io& io);
int ImportCommand(const Args& args, const Io& io);
int ErrorsCommand(const Args& args, const Io& io);
int RunsCommand(const Args& args, const Io& io);
int UndoRunCommand(const Args& args, const Io& io);
int PrintCommand(const Args& args, const Io& io);
// groupcommands.cpp
int GroupImportCommand(const Args& args, const Io& io);
int GroupPrintCommand(const Args& args, const Io& io);

} // namespace belnorfb::cli
