// The commands that copy a store whole: backup, restore and move-store.
#include "common/logic/storemessage.h"
#include "core/paths.h"
#include "core/storecopy.h"
#include "host/cli/command.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace belnorfb::cli {

namespace {

// A failure in Korean first, the details after.
int Failed(const Io& io, const std::exception& e) {
    // Every store command ends a caught exception here with exit code 1; usage errors return 2
    // instead.
    Print(io.err, QStringLiteral("error: ") + ShownFailure(e));
    return 1;
}

// Exactly one FILE and no unknown argument are required; the caller turns false into exit code 2.
bool OneFile(const Args& args, const Io& io, const char* command) {
    if (args.files.size() == 1 && args.unknown.isEmpty())
        return true;
    Print(io.err, QStringLiteral("usage: belnorfb [--home DIR] ") + QLatin1String(command) + QStringLiteral(" FILE"));
    return false;
}

// Whole sums are printed without decimals and others with two: 1500 gives "1500", 12.5 gives
// "12.50".
QString Amount(double value) {
    return QString::number(value, 'f', value == std::floor(value) ? 0 : 2);
}

// One line for each table, then one for each table's amount sum: the two stores side by side.
void PrintFigures(const Io& io, const QList<TableFigures>& from, const QList<TableFigures>& to) {
    Print(io.out, QStringLiteral("table\tfrom\tto"));
    // Rows follow the order of `from`. A table missing from `to` shows "-", and a table that
    // exists only in `to` is not listed.
    for (const TableFigures& f : from) {
        const auto other =
            std::find_if(to.begin(), to.end(), [&](const TableFigures& t) { return t.table == f.table; });
        const QString there = other == to.end() ? QStringLiteral("-") : QString::number(other->rows);
        Print(io.out, QStringLiteral("%1\t%2\t%3").arg(f.table).arg(f.rows).arg(there));
    }
    // The second pass lists only the tables whose figures carry an amount sum.
    for (const TableFigures& f : from) {
        if (!f.amount)
            continue;
        const auto other =
            std::find_if(to.begin(), to.end(), [&](const TableFigures& t) { return t.table == f.table; });
        // "-" stands both for a table that is missing in `to` and for one that has no amount
        // there.
        const QString there = other == to.end() || !other->amount ? QStringLiteral("-") : Amount(*other->amount);
        Print(io.out, QStringLiteral("%1 amount\t%2\t%3").arg(f.table, Amount(*f.amount), there));
    }
}

} // namespace

int BackupCommand(const Args& args, const Io& io) {
    if (!OneFile(args, io, "backup"))
        return 2;
    // The name is made absolute against the current folder before the store is opened, so the
    // printed path is the one actually written.
    const QString file = QFileInfo(args.files.first()).absoluteFilePath();
    try {
        std::unique_ptr<Store> store = Store::Open();
        BackupStore(*store, file);
        Print(io.out, QStringLiteral("backup written: ") + QDir::toNativeSeparators(file));
        return 0;
    } catch (const std::exception& e) {
        return Failed(io, e);
    }
}

int RestoreCommand(const Args& args, const Io& io) {
    if (!OneFile(args, io, "restore"))
        return 2;
    const QString file = QFileInfo(args.files.first()).absoluteFilePath();
    try {
        const StoreTarget target = Store::Target();
        // The home's backup folder is where the store being replaced is kept; an empty result
        // means there was nothing to keep.
        const QString kept = RestoreStore(target, file, HomePaths().BackupFolder());
        Print(io.out, QStringLiteral("store restored: ") + target.Display() + QStringLiteral(" from ") +
                          QDir::toNativeSeparators(file));
        if (!kept.isEmpty())
            Print(io.out, QStringLiteral("the replaced store is kept as ") + QDir::toNativeSeparators(kept));
        return 0;
    } catch (const std::exception& e) {
        return Failed(io, e);
    }
}

int MoveStoreCommand(const Args& args, const Io& io) {
    // A file argument is refused as well, since the target comes only from --to.
    if (!args.Has("--to") || !args.files.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("move-store")),
                            QStringLiteral("move-store needs --to URL"));
    try {
        StoreTarget to = StoreTarget::Parse(args.Value("--to"));
        if (to.engine == Engine::SQLite)
            to.path = QFileInfo(to.path).absoluteFilePath(); // a path on the command line is the shell's
        const StoreTarget from = Store::Target();
        // Two SQLite targets are compared as files through QFileInfo. Any other engine counts as
        // the same store when both its shown name and its settings match. Moving onto the current
        // store ends with exit code 2.
        if (from.engine == to.engine &&
            (to.engine == Engine::SQLite ? QFileInfo(from.path) == QFileInfo(to.path)
                                         : from.Display() == to.Display() && from.settings == to.settings)) {
            Print(io.err, QStringLiteral("error: 옮길 저장소가 지금 저장소와 같습니다.\nthe store is already ") +
                              from.Display());
            return 2;
        }
        // The source is opened before the target is created, so an unreadable current store stops
        // the move before anything is made at the target.
        std::unique_ptr<Store> source = Store::Open(from);
        std::unique_ptr<Store> target = Store::Create(to);
        // One non-empty table at the target is enough to stop the move before any row is copied.
        for (const TableFigures& f : StoreFigures(*target))
            if (f.rows > 0) {
                Print(io.err,
                      QStringLiteral("error: 옮겨 갈 저장소가 비어 있지 않습니다.\n%1: the table %2 holds %3 rows; "
                                     "a store moves only into an empty one")
                          .arg(to.Display(), f.table)
                          .arg(f.rows));
                return 1;
            }
        // The figures CopyStore reports are set against a fresh count of the target. Both are
        // printed first, so that a mismatch can be seen table by table before the error.
        const QList<TableFigures> copied = CopyStore(*source, *target);
        const QList<TableFigures> arrived = StoreFigures(*target);
        PrintFigures(io, copied, arrived);
        if (!SameFigures(copied, arrived)) {
            Print(io.err, QStringLiteral("error: 옮긴 자료의 건수나 금액이 다릅니다.\nthe figures of ") + to.Display() +
                              QStringLiteral(" differ from those of ") + from.Display());
            return 1;
        }
        Print(io.out, QStringLiteral("store moved: ") + from.Display() + QStringLiteral(" -> ") + to.Display());
        // This command leaves store.ini as it is; the PCs keep using the old store until that file
        // names the new one.
        Print(io.out, QStringLiteral("the PCs use it once store.ini names it (url=) in place of ") + from.Display());
        return 0;
    } catch (const std::exception& e) {
        return Failed(io, e);
    }
}

} // namespace belnorfb::cli
