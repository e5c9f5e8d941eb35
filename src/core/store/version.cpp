// The schema version stamped in the store, and the tables of this program it holds.
#include "core/store.h"

namespace belnorfb {

QStringList Store::Tables() {
    const Result r =
        m_engine == Engine::SQLite
            ? Select(QStringLiteral("select name from sqlite_master where type = 'table'"))
            : Select(QStringLiteral("select table_name as name from information_schema.tables where table_schema = "
                                    "current_schema()"));
    QStringList present;
    for (int i = 0; i < r.Count(); ++i)
        present << r.Text(i, 0);
    QStringList ours;
    for (const TableDef& t : Schema())
        if (present.contains(t.name, Qt::CaseInsensitive))
            ours << t.name;
    return ours;
}

int Store::SchemaVersion() {
    if (m_engine == Engine::SQLite)
        return Select(QStringLiteral("PRAGMA user_version")).At(0, 0).toInt();
    // On the server a table of one row: a desk login reads it with the rights it has on the others.
    if (Select(QStringLiteral("select to_regclass(?) as t"), {kVersionTable}).IsNull(0, u"t"))
        return 0;
    const Result r = Select(QStringLiteral("select max(version) as v from %1").arg(kVersionTable));
    return r.IsNull(0, u"v") ? 0 : int(r.Number(0, u"v"));
}

void Store::StampVersion() {
    if (m_engine == Engine::SQLite) {
        // A pragma takes no bound value; the number is the program's own.
        Exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        return;
    }
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (version INTEGER NOT NULL)").arg(kVersionTable));
    Exec(QStringLiteral("delete from %1").arg(kVersionTable));
    Exec(QStringLiteral("insert into %1 (version) values (?)").arg(kVersionTable), {kSchemaVersion});
}

void Store::RequireNotNewer() {
    int found = 0;
    try {
        found = SchemaVersion();
    } catch (const StoreError&) {
        // A desk login given its rights before the version table was made cannot read it: the
        // store is then taken as it is, as before the stamp.
        if (m_engine == Engine::SQLite)
            throw;
    }
    if (found <= kSchemaVersion)
        return;
    throw StoreError(m_display.toStdString() + " was made by a newer version of belnorfb (schema version " +
                         std::to_string(found) + "; this program knows up to " + std::to_string(kSchemaVersion) +
                         "): install that version; nothing was changed",
                     true, StoreFailure::Newer);
}

} // namespace belnorfb
