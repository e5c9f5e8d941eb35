// belnorfb changes: the change log, for the bank's internal control.
#include "core/changelog.h"
#include "core/store.h"
#include "host/cli/command.h"
#include "host/cli/headless.h"

#include <QDate>
#include <QRegularExpression>
#include <memory>

namespace belnorfb::cli {

// One line a change, oldest first, tab-separated. A side's lines come with those of no side
// (code tables, branch settings) unless a batch is named.
int ChangesCommand(const Args& args, const Io& io) {
    const Command& command = *FindCommand(QStringLiteral("changes"));
    // Each date option must name a real day before the filter is built, so a malformed date never
    // reaches the store.
    for (const char* option : {"--date", "--from", "--to"})
        if (args.Has(option) && !QDate::fromString(args.Value(option), QStringLiteral("yyyyMMdd")).isValid())
            return BadArguments(io, command,
                                QString::fromLatin1(option) + QStringLiteral(" must be a date written YYYYMMDD: ") +
                                    args.Value(option));
    // Static patterns are compiled once: a kind is exactly two digits and an institution code is
    // one to eight digits.
    static const QRegularExpression kind(QStringLiteral("^[0-9]{2}$")), gikwan(QStringLiteral("^[0-9]{1,8}$"));
    if (args.Has("--kind") && !kind.match(args.Value("--kind")).hasMatch())
        return BadArguments(io, command, QStringLiteral("--kind must be two digits: ") + args.Value("--kind"));
    if (args.Has("--gikwan") && !gikwan.match(args.Value("--gikwan")).hasMatch())
        return BadArguments(io, command,
                            QStringLiteral("--gikwan must be up to eight digits: ") + args.Value("--gikwan"));
    if (const QString unexpected = Unexpected(args, 0); !unexpected.isEmpty())
        return BadArguments(io, command, unexpected);
    ChangeFilter filter;
    // Every query names a side: "1" with --withdrawal, otherwise "0".
    filter.side = args.Flag("--withdrawal") ? QStringLiteral("1") : QStringLiteral("0");
    // Options not given leave empty texts in the filter.
    filter.tradeDt = args.Value("--date");
    filter.tradeCode = args.Value("--kind");
    filter.gikwanCode = args.Value("--gikwan");
    filter.fromDay = args.Value("--from");
    filter.toDay = args.Value("--to");
    filter.user = args.Value("--user");
    try {
        // Store and log errors arrive as exceptions and become exit 1.
        std::unique_ptr<Store> store = Store::Open();
        for (const ChangeLine& line : ChangeLog::Read(*store, filter))
            Print(io.out, ChangeLog::Text(line));
        return 0;
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace belnorfb::cli
