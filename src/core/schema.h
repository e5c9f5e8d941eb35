#pragma once
// The fourteen tables of the record store, the journal of runs and the change log: fields in stored order
// with their types and widths, and the indexes. `belnorfb init` creates them; the libraries never do.

#include <QList>
#include <QString>
#include <QStringList>

namespace belnorfb {

enum class FieldType {
    Text,   // Text(n): at most n code page 949 bytes
    Number, // double precision
};

struct FieldDef {
    QString name;
    FieldType type;
    int width; // bytes, for Text
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false; // one row per value: rows that repeat one are removed first, the last kept
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    // The field of that name (any letter case), or nullptr.
    const FieldDef* Field(QStringView fieldName) const;
};

enum class Engine { SQLite, PostgreSQL };

// The width of a row of packed transmission records (`runpacks.Body`).
constexpr int kRunPackBytes = 16000;

// On the server the journal's ids come from this sequence. Where there is none (the embedded
// store, a server store from before it), whoever writes a line holds the lock `kRunLogLock`
// from taking the next id to the commit.
inline const QString kRunIdSequence = QStringLiteral("runlog_id_seq");
inline const QString kRunLogLock = QStringLiteral("runlog");
// The change log's ids on the server.
inline const QString kChangeIdSequence = QStringLiteral("changelog_id_seq");

// The version of the tables and indexes below, stamped in every store `init` makes or upgrades
// (PRAGMA user_version on the embedded store, the one row of `storeversion` on the server; 0 for
// a store made before the stamp). Raise it with every change of a table or an index.
constexpr int kSchemaVersion = 1;
inline const QString kVersionTable = QStringLiteral("storeversion");

const QList<TableDef>& Schema();
// The table of that name (any letter case), or nullptr.
const TableDef* FindTable(QStringView tableName);

// Statements that create one table and its indexes on the engine.
QStringList CreateStatements(const TableDef& table, Engine engine);
// Indexes of the table that stores made by earlier versions have and this one drops.
QStringList RetiredIndexes(const TableDef& table);

} // namespace belnorfb
