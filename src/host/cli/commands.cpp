/*
 * Holds the command table and turns a command line into a run. ParseCommandLine takes the
 * program's own options and the command's name; RunCommand then answers errors, help, version and
 * man, sets the home folder, finds the command's row, has ReadArgs read its arguments and calls
 * its function. Both readers go through ParseOptions, which hands QCommandLineParser the known
 * options and masks every other argument so the parser cannot reinterpret it. The same table feeds
 * the usage text (Listing) and the man page, so a row added there shows in both. Print writes
 * every line, and once RunCommand sets g_shownStream it also logs error-stream lines.
 */
#include "host/cli/commands.h"

#include "core/logfile.h"
#include "core/paths.h"
#include "core/store.h"
#include "host/cli/command.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace belnorfb {

namespace cli {

namespace {

// The options every command on a batch takes.
std::vector<Option> BatchOptions(std::initializer_list<Option> more) {
    // The five batch options come first and the command's own follow, so a row lists its options
    // in that order.
    std::vector<Option> options{{"--withdrawal", false}, {"--date"}, {"--kind"}, {"--gikwan"}, {"--company"}};
    options.insert(options.end(), more);
    return options;
}

} // namespace

const std::vector<Command>& Commands() {
    // Built once, on the first call; FindCommand hands out pointers into it that stay valid for
    // the program's life. A row without a run function opens a window, and rawArgs rows skip
    // ReadArgs' parsing.
    static const std::vector<Command> table{
        {"", "", "open the launcher\n", {}, true, Needs::Windows},
        {"init",
         "",
         "create the home folder and the store (keeps what exists); an older\n"
         "store is copied into backup/ first, then upgraded; prints the schema\n"
         "version found and the one made\n",
         {},
         true,
         Needs::Nothing,
         InitCommand},
        {"demo", "", "init, then fill the home with a demo branch\n", {}, true, Needs::Nothing, DemoCommand},
        {"backup",
         "FILE",
         "write a consistent copy of the store into FILE (a store file, readable\n"
         "by its owner only), while others work; from a server too\n",
         {},
         false,
         Needs::Nothing,
         BackupCommand},
        {"restore",
         "FILE",
         "replace the store's rows by those of FILE, a backup, once it is found\n"
         "whole; refused while another window or command has the store open;\n"
         "the replaced store is kept (its file is named on stdout)\n",
         {},
         false,
         Needs::Nothing,
         RestoreCommand},
        {"move-store",
         "--to URL",
         "copy every table into an empty store (postgresql://... or a file), in\n"
         "one transaction; prints every table's rows and amount sums on both\n"
         "sides (exit 1 when they differ)\n",
         {{"--to"}},
         false,
         Needs::Nothing,
         MoveStoreCommand},
        {"ferrin", "", "open the deposit workbench (입금 화면)\n", {}, true, Needs::Windows},
        {"ostrel", "", "open the withdrawal workbench (출금 화면)\n", {}, true, Needs::Windows},
        {"gruvel", "", "open the withdrawal group manager (출금그룹관리)\n", {}, true, Needs::Windows},
        {"check-account",
         "BANK ACCOUNT",
         "check an account number against its bank's rules:\n"
         "prints ok (exit 0), fail (exit 1) or error: ... (exit 2)\n",
         {},
         true,
         Needs::Nothing,
         CheckAccountCommand},
        {"send", "[--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan INSTITUTION_CODE [--company COMPANY_CODE]",
         "write the batch's transmission file (send/yyyymm/dd/CODE.Dat);\n"
         "the per-company summary on stdout, the file's path last\n",
         BatchOptions({}), false, Needs::Nothing, SendCommand},
        {"import",
         "[--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan INSTITUTION_CODE --company COMPANY_CODE "
         "--layout NN [--pay-kind CODE] [--passbook TEXT] [--again] FILE",
         "convert a client's text file with the company's stored layout;\n"
         "prints the converted and error counts and the error file; a file\n"
         "converted into the batch before is refused unless --again\n",
         BatchOptions({{"--layout"}, {"--pay-kind"}, {"--passbook"}, {"--again", false}}), false, Needs::Nothing,
         ImportCommand},
        {"runs", "[--withdrawal] --date YYYYMMDD --kind CODE --gikwan CODE | --errors ID",
         "the batch's runs, oldest first, tab-separated: id, kind, start\n"
         "time, file, stored (records written), rejected, user, outcome\n"
         "(done, interrupted, stopped, undone); with --errors, the lines\n"
         "import run ID rejected, as its error file held them\n",
         BatchOptions({{"--errors"}}), false, Needs::Nothing, RunsCommand},
        {"changes",
         "[--withdrawal] [--date YYYYMMDD --kind CODE --gikwan CODE] [--from YYYYMMDD] [--to YYYYMMDD] [--user NAME]",
         "the change log, oldest first, tab-separated: id, time, user, PC,\n"
         "side, date, kind, institution, company, Rcnt (first-last of a run),\n"
         "group, item, action, run id, note, then each changed field as\n"
         "Field=old→new; --from and --to take the day of the change\n",
         {{"--withdrawal", false}, {"--date"}, {"--kind"}, {"--gikwan"}, {"--from"}, {"--to"}, {"--user"}},
         false,
         Needs::Nothing,
         ChangesCommand},
        {"undo-run",
         "[--withdrawal] ID",
         "undo one import run: its requests removed, the history row\n"
         "recounted; refused once the batch's file was written after it\n"
         "or the centre answered one of its requests\n",
         {{"--withdrawal", false}},
         false,
         Needs::Nothing,
         UndoRunCommand},
        {"errors", "[--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan INSTITUTION_CODE [--xlsx OUT.xlsx]",
         "write the error data file of the batch's failed requests\n"
         "(data/Err_yyyy-mm-dd.txt), or with --xlsx a spreadsheet of\n"
         "them, and print its path\n",
         BatchOptions({{"--xlsx"}}), false, Needs::Nothing, ErrorsCommand},
        {"print",
         "[--withdrawal] --date YYYYMMDD --kind CODE --gikwan CODE [--company CODE] "
         "[--result unprocessed|normal|all] [--order date|company] [--pdf OUT.pdf] [--xlsx OUT.xlsx]",
         "write the request report as PDF (prints lines, amount, pages)\n"
         "and/or its lines as a spreadsheet (prints rows)\n",
         BatchOptions({{"--result"}, {"--order"}, {"--pdf"}, {"--xlsx"}}), false, Needs::Gui, PrintCommand},
        {"group-import",
         "--company CODE --group CODE --kind CODE --gikwan CODE --layout NN [--again] FILE",
         "read a client's file into a withdrawal group with the\n"
         "company's stored layout; prints the counts and the error file;\n"
         "a file read into the group before is refused unless --again\n",
         {{"--kind"}, {"--gikwan"}, {"--company"}, {"--group"}, {"--layout"}, {"--again", false}},
         false,
         Needs::Nothing,
         GroupImportCommand},
        {"group-print",
         "[--company CODE] [--group CODE] [--order group|company] --kind CODE --gikwan CODE [--pdf OUT.pdf] "
         "[--xlsx OUT.xlsx]",
         "write the group items report as PDF and/or as a spreadsheet\n",
         {{"--kind"}, {"--gikwan"}, {"--company"}, {"--group"}, {"--order"}, {"--pdf"}, {"--xlsx"}},
         false,
         Needs::Gui,
         GroupPrintCommand},
        {"results",
         "[--replace] FILE",
         "bring the centre's result file (CSV, code page 949: date, kind,\n"
         "institution code, sequence number, result class, result code)\n"
         "into the requests and their batches' history rows; prints the\n"
         "lines not applied (no request, a batch never sent, a request\n"
         "corrected since it was sent) and those that would change an\n"
         "answer recorded already, applied only with --replace (exit 1\n"
         "when a line was not applied)\n",
         {{"--replace", false}},
         false,
         Needs::Nothing,
         ResultsCommand},
        {"batches",
         "[--from YYYYMMDD] [--to YYYYMMDD]",
         "the launcher's table of batches, one a line, tab-separated: side,\n"
         "transfer date, kind, institution code, count, amount, state,\n"
         "normal, failed, failed amount, transmission file written\n"
         "(from 30 days back to the last transfer date by default)\n",
         {{"--from"}, {"--to"}},
         false,
         Needs::Nothing,
         BatchesCommand},
    };
    return table;
}

namespace {
// The error stream of the command that runs: what goes there, the clerk is shown.
std::FILE* g_shownStream = nullptr;
} // namespace

// Lines on the shown error stream are also logged to lcShown, except usage lines. Each line is
// written as UTF-8 with a newline and flushed at once, so output and messages keep their order.
void Print(std::FILE* f, const QString& text) {
    if (f && f == g_shownStream && !text.startsWith(QStringLiteral("usage:")))
        qCWarning(lcShown).noquote() << text;
    std::fputs(text.toUtf8().constData(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

// Two lines on the error stream, the error and the command's own usage line, and always exit code
// 2.
int BadArguments(const Io& io, const Command& command, const QString& error) {
    Print(io.err, QStringLiteral("error: ") + error);
    Print(io.err, QStringLiteral("usage: belnorfb [--home DIR] ") + QString::fromUtf8(command.name) + u' ' +
                      QString::fromUtf8(command.usage));
    return 2;
}

// A linear search; the empty name finds the launcher row, whose run is null.
const Command* FindCommand(const QString& name) {
    for (const Command& c : Commands())
        if (name == QString::fromUtf8(c.name))
            return &c;
    return nullptr;
}

namespace {

// What a QCommandLineParser built from a list of options found in a command line.
struct Parsed {
    // An option given twice is listed twice, which is how ReadArgs finds repeats.
    QStringList found;                 // the options, in the order given, once for each time ("--date")
    // Keyed by our own name, with the dashes.
    QMap<QString, QStringList> values; // what the options that take one were given, in order
    QStringList others;                // the arguments that are neither an option nor its value, in order
    // Set when an option that takes a value is found more times than it has values.
    QString lacking;                   // an option given last without its value
};

// Reads "--date X" and "--date=X" alike. The parser is handed the options as given and every
// other argument masked, so it places them (an option's value, or an argument of its own)
// without reading them: "-1", "--" and "--bogus" keep their meaning here, an argument (an
// unknown one the command refuses after its own checks), not the parser's (an option, the end
// of the options, an error).
Parsed ParseOptions(const std::vector<Option>& options, const QStringList& arguments) {
    QCommandLineParser parser;
    QMap<QString, QString> ours; // the parser's name of an option, without dashes -> ours
    for (const Option& o : options) {
        // QCommandLineParser names options without dashes: "--date" becomes "date", and "-h"
        // becomes "h".
        const QString name = QString::fromLatin1(o.name).remove(QRegularExpression(QStringLiteral("^-+")));
        ours.insert(name, QString::fromLatin1(o.name));
        parser.addOption(o.takesValue ? QCommandLineOption(name, {}, QStringLiteral("value"))
                                      : QCommandLineOption(name));
    }
    // Each masked argument becomes this character followed by its number in masked; for example,
    // the third masked text is handed as the mask character followed by "2".
    constexpr QChar kMask(0xE000); // a private-use character: no argument handed unmasked starts with it
    QStringList masked;            // the texts behind the masks, by number
    const auto mask = [&](const QString& text) {
        masked << text;
        return kMask + QString::number(masked.size() - 1);
    };
    // Only texts that begin with the mask are looked up; the number after the mask character is
    // the index into masked.
    const auto unmask = [&](const QString& text) {
        return text.startsWith(kMask) ? masked.value(text.mid(1).toInt()) : text;
    };
    // The parser treats the first entry as the program's name, so one is put in front.
    QStringList handed{QStringLiteral("belnorfb")}; // the parser skips the program's name
    for (const QString& a : arguments) {
        // An argument is an option only when it is the exact name, or "name=" for an option that
        // takes a value; "--datex" is no option and is masked.
        const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) {
            return a == QLatin1String(o.name) || (o.takesValue && a.startsWith(QString::fromLatin1(o.name) + u'='));
        });
        // Anything that is not one of our options is masked whole, so the parser sees a positional
        // argument; "--bogus" or "-1" reaches others unread.
        if (option == options.end())
            handed << mask(a);
        else if (const qsizetype n = qsizetype(std::strlen(option->name)); a.size() > n)
            handed << a.left(n + 1) + mask(a.mid(n + 1)); // "--date=" and the value
        else
            handed << a;
    }
    // The parser's return value is not used; a lacking value is found below by comparing counts.
    parser.parse(handed); // its errors are told apart below, by what it found

    Parsed p;
    // optionNames gives one entry for each time an option was given, in order, mapped back to our
    // names.
    for (const QString& name : parser.optionNames())
        p.found << ours.value(name);
    for (const Option& o : options) {
        const QString name = QString::fromLatin1(o.name);
        // ours.key gives the parser's name for ours, the reverse of the map's direction.
        const QStringList values = parser.values(ours.key(name));
        for (const QString& value : values)
            p.values[name] << unmask(value);
        // An option given last without its value is found, with no value.
        if (o.takesValue && p.found.count(name) > values.size())
            p.lacking = name;
    }
    // Positional arguments are unmasked back to the texts as given.
    for (const QString& a : parser.positionalArguments())
        p.others << unmask(a);
    return p;
}

// Reads the arguments against the command's options. An option without its value is an
// error at once; an argument the command does not take is kept for the command to refuse
// after its own checks.
QString ReadArgs(const Command& command, const QStringList& raw, Args* args) {
    // raw is always kept; rawArgs commands parse it themselves, so nothing more is read for them.
    args->raw = raw;
    if (command.rawArgs)
        return {};
    const Parsed p = ParseOptions(command.options, raw);
    // Given twice, an option would say two things; neither is guessed at.
    for (qsizetype i = 0; i < p.found.size(); ++i)
        if (p.found.indexOf(p.found[i]) < i)
            return p.found[i] + QStringLiteral(" is given twice");
    // A missing value is only reported once no option repeats.
    if (!p.lacking.isEmpty())
        return p.lacking + QStringLiteral(" needs a value");
    // An option with values stores its single value, since repeats were refused above; one without
    // values is a flag.
    for (const QString& name : p.found) {
        if (p.values.contains(name))
            args->values.insert(name, p.values[name].first());
        else
            args->flags << name;
    }
    // "-1" or "x" becomes a file; only the first argument beginning with "--" is kept as unknown,
    // and later ones are dropped.
    for (const QString& a : p.others) {
        if (!a.startsWith(QStringLiteral("--")))
            args->files << a;
        else if (args->unknown.isEmpty())
            args->unknown = a;
    }
    return {};
}

// The usage text: every row of the table with its arguments and what it does.
QString Listing() {
    // Summaries start at column 32; usage heads are wrapped to 90 characters.
    constexpr int kColumn = 32;
    constexpr int kWidth = 90;
    QString text;
    for (const Command& c : Commands()) {
        // The name and its arguments, wrapped under the first argument.
        const QString name = c.name[0] ? QString::fromUtf8(c.name) : QStringLiteral("(none)");
        // Two leading spaces, the name and one space: continuation lines start under the first
        // argument.
        const QString indent(3 + name.size(), u' ');
        QString head = QStringLiteral("  ") + name;
        // An option stays on one line with its value, a bracketed one whole.
        static const QRegularExpression kWords(QStringLiteral("\\[[^\\]]*\\]|--\\S+ [A-Z][^ ]*|\\S+"));
        QStringList words;
        for (const QRegularExpressionMatch& m : kWords.globalMatch(QString::fromUtf8(c.usage)))
            words << m.captured();
        for (const QString& word : words) {
            // Measures only the current line of head, the part after its last newline.
            const qsizetype lineStart = head.lastIndexOf(u'\n') + 1;
            // For example, a current line of 85 characters and a 10-character word give 85 + 1 +
            // 10 = 96 > 90, so the word starts a new indented line.
            if (head.size() - lineStart + 1 + word.size() > kWidth)
                head += u'\n' + indent + word;
            else
                head += u' ' + word;
        }
        const QStringList lines = QString::fromUtf8(c.summary).split(u'\n', Qt::SkipEmptyParts);
        // A one-line head shorter than the column is padded and the summary follows on the same
        // line; otherwise the summary starts on its own line at column 32.
        if (!head.contains(u'\n') && head.size() < kColumn)
            text += head.leftJustified(kColumn) + lines.value(0) + u'\n';
        else
            text += head + u'\n' + QString(kColumn, u' ') + lines.value(0) + u'\n';
        // Every further summary line is indented to column 32.
        for (int i = 1; i < lines.size(); ++i)
            text += QString(kColumn, u' ') + lines[i] + u'\n';
    }
    return text;
}

} // namespace

} // namespace cli

// The program's own options, taken before, among or after the command's arguments.
CommandLine ParseCommandLine(const QStringList& arguments) {
    // Only the program's own options are known here, so a command's options and their values come
    // back unread among the other arguments, in the order given.
    static const std::vector<cli::Option> kOptions{
        {"--home"}, {"--help", false}, {"-h", false}, {"--version", false}, {"--man", false}};
    const cli::Parsed p = cli::ParseOptions(kOptions, arguments);
    CommandLine line;
    // Only --home takes a value, so it is the only option that can lack one.
    if (p.lacking == u"--home") {
        line.error = QStringLiteral("--home needs a folder");
        return line;
    }
    // Two homes would say two things, and an empty one would leave the store to be made
    // wherever the program happens to look: neither is guessed at.
    if (const QStringList homes = p.values.value(QStringLiteral("--home")); homes.size() > 1) {
        line.error = QStringLiteral("--home is given twice");
        return line;
    } else if (!homes.isEmpty()) {
        // A home made of spaces only counts as empty.
        if (homes.first().trimmed().isEmpty()) {
            line.error = QStringLiteral("--home needs a folder, not an empty text");
            return line;
        }
        line.home = homes.first();
    }
    // -h and --help mean the same.
    line.help = p.found.contains(QStringLiteral("--help")) || p.found.contains(QStringLiteral("-h"));
    line.version = p.found.contains(QStringLiteral("--version"));
    line.man = p.found.contains(QStringLiteral("--man"));
    // The first argument that is no option names the command; the others are its arguments.
    for (const QString& a : p.others) {
        // The first argument not beginning with '-' is the command; every other argument,
        // including those before it, goes to args in order.
        if (line.command.isEmpty() && !a.startsWith(u'-'))
            line.command = a;
        else
            line.args << a;
    }
    // Arguments with no command are refused, unless help, version or man was asked for.
    if (line.command.isEmpty() && !line.args.isEmpty() && !line.help && !line.version && !line.man)
        line.error = QStringLiteral("unknown option ") + line.args.first();
    // A window takes no arguments: one given is a mistake, not something to ignore.
    if (const cli::Command* command = cli::FindCommand(line.command); line.error.isEmpty() && command &&
                                                                      !command->run && !line.args.isEmpty() &&
                                                                      !line.help && !line.version && !line.man)
        line.error = line.command + QStringLiteral(" opens a window and takes no arguments: ") + line.args.first();
    return line;
}

namespace {

// Help, version, man and errors are answered before any command runs, so they need nothing; an
// unknown command needs nothing either.
cli::Needs NeedsOf(const CommandLine& line) {
    if (line.help || line.version || line.man || !line.error.isEmpty())
        return cli::Needs::Nothing;
    const cli::Command* command = cli::FindCommand(line.command);
    return command ? command->needs : cli::Needs::Nothing;
}

} // namespace

bool NeedsWindows(const CommandLine& line) {
    return NeedsOf(line) == cli::Needs::Windows;
}

bool NeedsGui(const CommandLine& line) {
    return NeedsOf(line) == cli::Needs::Gui;
}

QString UsageText() {
    return QStringLiteral("usage: belnorfb [--home DIR] [COMMAND [ARGS]]\n"
                          "\n"
                          "Bulk deposits and withdrawals for a branch: the three desk windows and their\n"
                          "headless commands. The home folder (--home, else BELNORFB_HOME, else ~/belnorfb)\n"
                          "holds config.ini, the store belnorfb.sqlite, data/ and send/.\n"
                          "\n"
                          "commands:\n") +
           cli::Listing() +
           QStringLiteral("\n"
                          "environment:\n"
                          "  BELNORFB_HOME    the home folder when --home is not given\n"
                          "  BELNORFB_STORE   another store than <home>/belnorfb.sqlite: a file path (a relative one\n"
                          "                   is taken from the home folder), or a shared store\n"
                          "                   postgresql://user@host:port/dbname (the password from PGPASSWORD,\n"
                          "                   ~/.pgpass or <home>/store.ini); store.ini's [store] url= does the "
                          "same\n"
                          "                   (the home's store.ini wins over /etc/belnorfb/store.ini, the PC's)\n");
}

namespace {

// Text as troff prints it as written: backslashes, and dots or quotes that would begin a request.
QString Roff(QString text) {
    // Backslashes are escaped first, so the backslashes added next for "-" and line starts are not
    // escaped again.
    text.replace(u'\\', QStringLiteral("\\e"));
    // troff's \- prints as a plain minus, which options written as "--date" need.
    text.replace(u'-', QStringLiteral("\\-"));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    return lines.join(u'\n');
}

} // namespace

QString ManPage() {
    // BELNORFB_VERSION is a string literal joined to the header text at compile time.
    QString page = QStringLiteral(".TH BELNORFB 1 \"\" \"belnorfb " BELNORFB_VERSION "\" \"User Commands\"\n"
                                  ".SH NAME\n"
                                  "belnorfb \\- bulk deposits and withdrawals for a cooperative\\-bank branch\n"
                                  ".SH SYNOPSIS\n"
                                  ".B belnorfb\n"
                                  "[\\fB\\-\\-home\\fR \\fIDIR\\fR] [\\fICOMMAND\\fR [\\fIARGS\\fR]]\n"
                                  ".br\n"
                                  ".B belnorfb\n"
                                  "\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
                                  ".SH DESCRIPTION\n"
                                  "The desk windows of a branch's bulk transfers (the launcher, when no command is "
                                  "given) and their headless commands. The home folder (\\fB\\-\\-home\\fR, else "
                                  "\\fBBELNORFB_HOME\\fR, else \\fI~/belnorfb\\fR) holds config.ini, the store "
                                  "belnorfb.sqlite, data/ and send/.\n"
                                  ".PP\n"
                                  "Exit codes: 0 done, 1 refused or failed, 2 bad arguments.\n"
                                  ".SH COMMANDS\n");
    for (const cli::Command& c : cli::Commands()) {
        page += QStringLiteral(".TP\n");
        // The launcher's row has no name and is shown as "(no command)".
        page += c.name[0] ? QStringLiteral("\\fB") + Roff(QString::fromUtf8(c.name)) + QStringLiteral("\\fR")
                          : QStringLiteral("(no command)");
        if (c.usage[0])
            page += u' ' + Roff(QString::fromUtf8(c.usage));
        page += u'\n';
        // Empty lines are dropped, so a summary's final '\n' adds no blank line before the next
        // entry.
        const QStringList lines = QString::fromUtf8(c.summary).split(u'\n', Qt::SkipEmptyParts);
        page += Roff(lines.join(u'\n')) + u'\n';
    }
    page += QStringLiteral(".SH ENVIRONMENT\n"
                           ".TP\n"
                           ".B BELNORFB_HOME\n"
                           "the home folder when \\fB\\-\\-home\\fR is not given\n"
                           ".TP\n"
                           ".B BELNORFB_STORE\n"
                           "another store than \\fI<home>/belnorfb.sqlite\\fR: a file path (a relative one lies in "
                           "the home folder), or a shared store \\fIpostgresql://user@host:port/dbname\\fR\n"
                           ".TP\n"
                           ".B BELNORFB_SYSTEM_CONFIG_DIR\n"
                           "another folder than \\fI/etc/belnorfb\\fR for the PC's store.ini\n"
                           ".SH FILES\n"
                           ".TP\n"
                           ".I <home>/store.ini\n"
                           "[store] url= (and password=): the store of this home; wins over the PC's\n"
                           ".TP\n"
                           ".I /etc/belnorfb/store.ini\n"
                           "the same, for every home on the PC that names no store of its own\n"
                           ".TP\n"
                           ".I <home>/config.ini\n"
                           "the branch's settings, in code page 949\n"
                           ".SH SEE ALSO\n"
                           "/usr/share/doc/belnorfb/README.md\n");
    return page;
}

// Errors, help, version and man are answered before the home folder is set or the log opened, so
// none of them touch the home.
int RunCommand(const CommandLine& line, std::FILE* out, std::FILE* err) {
    const cli::Io io{out, err};
    if (!line.error.isEmpty()) {
        cli::Print(err, QStringLiteral("error: ") + line.error);
        cli::Print(err, UsageText());
        return 2;
    }
    if (line.help) {
        cli::Print(out, UsageText());
        return 0;
    }
    if (line.version) {
        cli::Print(out, QStringLiteral("belnorfb " BELNORFB_VERSION));
        return 0;
    }
    if (line.man) {
        // The page is written with fputs, not Print: no newline is added and nothing is copied to
        // the log.
        std::fputs(ManPage().toUtf8().constData(), out);
        return 0;
    }
    // The home is set before the log opens in it, and before any command opens the store.
    if (!line.home.isEmpty())
        SetHomeFolder(line.home);
    logfile::Open(HomeFolder());
    // From here on, lines on the error stream are also logged as shown to the clerk.
    cli::g_shownStream = err;
    const cli::Command* command = cli::FindCommand(line.command);
    // A window row reaching this point has no function to run, and gets the same refusal as a name
    // not in the table.
    if (!command || !command->run) {
        cli::Print(err, QStringLiteral("error: unknown command ") + line.command);
        cli::Print(err, UsageText());
        return 2;
    }
    cli::Args args;
    // Argument errors exit 2 with the command's own usage line.
    if (const QString error = cli::ReadArgs(*command, line.args, &args); !error.isEmpty())
        return cli::BadArguments(io, *command, error);
    // A mistyped store address is refused before a command that uses the store runs: taken
    // for a file name it would make a store of its own.
    if (command->run != cli::CheckAccountCommand) {
        try {
            Store::Target();
        } catch (const StoreError& e) {
            cli::Print(err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
            return 2;
        }
    }
    // The start and end lines bracket the command in the log, with its arguments and its exit
    // code.
    qCInfo(lcRun).noquote() << (QStringList{QStringLiteral("start: belnorfb"), line.command} + line.args).join(u' ');
    const int code = command->run(args, io);
    qCInfo(lcRun).noquote() << QStringLiteral("end: belnorfb") << line.command << QStringLiteral("exit") << code;
    return code;
}

} // namespace belnorfb
