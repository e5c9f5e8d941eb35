// belnorfb results FILE: the centre's answers brought into the requests.
#include "core/clock.h"
#include "core/outputfile.h"
#include "core/store.h"
#include "host/cli/command.h"
#include "host/logic/results.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace belnorfb::cli {

// The centre's result file written into the requests and the history rows of their batches,
// in one transaction, read a line at a time. Prints the summary, then the first lines that were
// not applied and a count of the rest, and apart the lines that would change a recorded answer
// (applied only with --replace). 0 every line applied, 1 some not (the others are) or failed.
int ResultsCommand(const Args& args, const Io& io) {
    const QStringList& files = args.files;
    QString error;
    if (!args.unknown.isEmpty())
        error = QStringLiteral("unknown argument ") + args.unknown;
    else if (files.size() != 1)
        error = files.isEmpty() ? QStringLiteral("results needs a FILE") : QStringLiteral("results takes one FILE");
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("results")), error);
    if (files.first().isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("results")), QStringLiteral("the FILE name is empty"));
    if (const QString problem = InputFileProblem(files.first()); !problem.isEmpty()) {
        Print(io.err, QStringLiteral("error: ") + problem);
        return 1;
    }
    QFile file(files.first());
    if (!file.open(QIODevice::ReadOnly)) {
        Print(io.err, QStringLiteral("error: cannot read ") + QDir::toNativeSeparators(files.first()) +
                          QStringLiteral(": ") + file.errorString());
        return 1;
    }
    try {
        std::unique_ptr<Store> store = Store::Open();
        const ResultReport report =
            ApplyResults(*store, file, CurrentClock().Today(), {.replace = args.Flag("--replace")});
        for (const QString& line : ResultReportText(report))
            Print(io.out, line);
        if (report.replacing > 0 && !report.replaced)
            Print(io.err, QStringLiteral("%1 line(s) would change an answer recorded already and were not applied; "
                                         "--replace applies them")
                              .arg(report.replacing));
        return report.AllApplied() ? 0 : 1;
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace belnorfb::cli
