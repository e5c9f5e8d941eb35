// belnorfb batches [--from YYYYMMDD] [--to YYYYMMDD]: the launcher's table of batches, for scripts.
#include "core/clock.h"
#include "core/store.h"
#include "host/cli/command.h"
#include "host/cli/headless.h"
#include "host/logic/batches.h"

#include <QDate>
#include <memory>

namespace belnorfb::cli {

// One batch a line, the columns of the launcher's table tab-separated. Without --from the
// table starts 30 days back; without --to it runs to the last transfer date there is.
int BatchesCommand(const Args& args, const Io& io) {
    const Command& command = *FindCommand(QStringLiteral("batches"));
    const QString from = args.Has("--from") ? args.Value("--from") : BatchesFrom(CurrentClock().Today());
    const QString to = args.Has("--to") ? args.Value("--to") : kBatchesUntilAny;
    for (const char* option : {"--from", "--to"})
        if (args.Has(option) && !QDate::fromString(args.Value(option), QStringLiteral("yyyyMMdd")).isValid())
            return BadArguments(io, command,
                                QString::fromLatin1(option) + QStringLiteral(" must be a date written YYYYMMDD: ") +
                                    args.Value(option));
    if (const QString unexpected = Unexpected(args, 0); !unexpected.isEmpty())
        return BadArguments(io, command, unexpected);
    try {
        std::unique_ptr<Store> store = Store::Open();
        for (const BatchRow& row : ReadBatches(*store, HomePaths(), from, to))
            Print(io.out, BatchColumnTexts(row).join(u'\t'));
        return 0;
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace belnorfb::cli
