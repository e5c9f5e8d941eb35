#pragma once
// A store copied whole: a backup into a store file, a restore from one, and a move from one
// store to another (a file to a server and back). Every table of the schema is carried, its
// values bound, never pasted into a statement, and its texts as they stand.

#include "core/store.h"

#include <QList>
#include <QString>
#include <optional>

namespace belnorfb {

// A table's rows and, for a table with an `Amount` field, their sum.
struct TableFigures {
    QString table;
    qint64 rows = 0;
    std::optional<double> amount;
    bool operator==(const TableFigures&) const = default;
};

// Every table of the schema the store holds, in the schema's order.
QList<TableFigures> StoreFigures(Store& store);

// The same figures for two stores: equal rows and (to the hundredth) equal amounts.
bool SameFigures(const QList<TableFigures>& a, const QList<TableFigures>& b);

// Writes a consistent copy of the store into `file`, an embedded store file readable by its
// owner only: on the embedded store with VACUUM INTO while others write, on the server from
// one snapshot of it. The copy is made under a temporary name beside `file` and renamed into
// place: `file` is whole or unchanged. Refuses the store's own file.
void BackupStore(Store& store, const QString& file);

// A backup's name in `folder` for a store: `<name>-<yyyyMMdd-HHmmss>.sqlite`.
QString TimedBackupFile(const QString& folder, const QString& name);

// Copies every table of `from` into `to` in one transaction on `to`, whose tables must all be
// empty (they are created where missing). Reads `from` from one snapshot. Returns the figures
// of `from` as copied.
QList<TableFigures> CopyStore(Store& from, Store& to);

// Replaces the store's rows by those of `file`, a backup of this program's, after checking
// that it is one and whole (every page and index). An embedded store is refused while another
// process has it open, and kept beside itself under a name with the time; a server's store is
// replaced in one transaction, refused while another session writes it, and kept in
// `keepFolder` first. Returns where the replaced store was kept.
QString RestoreStore(const StoreTarget& target, const QString& file, const QString& keepFolder);

} // namespace belnorfb
