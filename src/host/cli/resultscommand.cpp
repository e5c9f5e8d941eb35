// belnorfb results FILE: the centre's answers brought into the requests.
#include "core/clock.h"
#include "core/store.h"
#include "host/cli/command.h"
#include "host/logic/results.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace belnorfb::cli {

// The centre's result file written into the requests and the history rows of their batches,
// in one transaction, read a line at a time. Prints the summary, then the first lines that were
// not applied and a count of the rest. 0 every line applied, 1 some not (the others are) or
// failed.
int ResultsCommand(const Args& args, const Io& io) {
    const QStringList& files = args.raw;
    if (files.size() != 1 || files.first().startsWith(QStringLiteral("--")))
        return BadArguments(io, *FindCommand(QStringLiteral("results")),
                            files.isEmpty() ? QStringLiteral("results needs a FILE")
                                            : QStringLiteral("results takes one FILE"));
    QFile file(files.first());
    if (!file.open(QIODevice::ReadOnly)) {
        Print(io.err, QStringLiteral("error: cannot read ") + QDir::toNativeSeparators(files.first()) +
                          QStringLiteral(": ") + file.errorString());
        return 1;
    }
    try {
        std::unique_ptr<Store> store = Store::Open();
        const ResultReport report = ApplyResults(*store, file, CurrentClock().Today());
        for (const QString& line : ResultReportText(report))
            Print(io.out, line);
        return report.AllApplied() ? 0 : 1;
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace belnorfb::cli
