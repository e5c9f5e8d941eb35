// A store copied whole: a backup taken while others write, a restore that checks what it is
// given and keeps what it replaces, a move from a file to a server and back, and the schema
// version that init reads, backs up and stamps.
#include "core/storecopy.h"
#include "support/command_run.h"
#include "support/file_bytes.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QUrl>
#include <gtest/gtest.h>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// Texts a copy must carry as they stand: Hangul, a quote, spaces at either end, empty.
const QStringList kNames{QStringLiteral("김민수"), QStringLiteral("O'Neil"), QStringLiteral(" 박 "), QString()};

// Rcnt runs "0001", "0002" and so on, and names cycle through kNames by i % 4. The amount is
// firstAmount + i, plus 0.25 on odd i, and row i == 2 is left null. For 7 rows from 12000, the
// non-null amounts sum to 72019.75.
void AddRequests(Store& s, const QString& table, int count, double firstAmount) {
    for (int i = 0; i < count; ++i)
        s.Append(table, {{QStringLiteral("Trade_dt"), QStringLiteral("20261215")},
                         {QStringLiteral("Trade_code"), QStringLiteral("91")},
                         {QStringLiteral("Gikwan_code"), QStringLiteral("3512001")},
                         {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0'))},
                         {QStringLiteral("Name"), kNames[i % kNames.size()]},
                         {QStringLiteral("Account_no"), QStringLiteral("301-0123-4561")},
                         // A fraction and a missing amount too: the sums and the nulls must survive.
                         {QStringLiteral("Amount"), i == 2 ? QVariant() : QVariant(firstAmount + i + 0.25 * (i % 2))}});
}

// Counts a table's rows. The name is pasted into the SQL, so it must be a table of the schema.
qint64 Rows(Store& s, const QString& table) {
    return qint64(s.Select(QStringLiteral("select count(*) as n from %1").arg(table)).Number(0, u"n"));
}

// Every row of every table, field by field (a number as its exact digits, a null as such),
// sorted: the engines order nulls apart.
std::string Contents(Store& s) {
    // Each row becomes "table|value|…". A null shows as <null>, and a Number field gets 17
    // significant digits, so different doubles never read alike. Text goes in brackets, so an
    // empty string or edge spaces stay visible and differ from null.
    QStringList all;
    for (const TableDef& t : Schema()) {
        QStringList fields;
        for (const FieldDef& f : t.fields)
            fields << f.name;
        // Naming the fields in schema order makes column c of the result match t.fields[c], whose
        // type picks the rendering.
        const Result r = s.Select(QStringLiteral("select %1 from %2").arg(fields.join(u','), t.name));
        for (int row = 0; row < r.Count(); ++row) {
            QStringList values{t.name};
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant v = r.At(row, c);
                values << (v.isNull()                              ? QStringLiteral("<null>")
                           : t.fields[c].type == FieldType::Number ? QString::number(v.toDouble(), 'g', 17)
                                                                   : u'[' + v.toString() + u']');
            }
            all << values.join(u'|');
        }
    }
    // Sorting the whole list makes the result independent of the order each engine returns rows
    // in.
    all.sort();
    return all.join(u'\n').toStdString();
}

// A home whose store is made by init (embedded) or on the test server, with no connection of
// the test's own left open on an embedded one: a restore refuses a store anyone has open.
class StoreCopies : public ::testing::Test {
protected:
    void SetUp() override {
        // On the server the store is created directly. On an embedded store the init command makes
        // it, and the test keeps no connection to it.
        if (StoresOnServer()) {
            home.CreateStore();
        } else {
            const Outcome r = Command({QStringLiteral("init")});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
        }
    }
    // Opens the same target that the commands resolve, so rows added here are the rows backup,
    // restore and init see.
    std::unique_ptr<Store> Open() { return Store::Open(Store::Target()); }
    QString File(const QString& name) const { return home.Path() + u'/' + name; }

    TempHome home;
};

TEST_F(StoreCopies, ABackupHoldsWhatOthersCommittedAndNothingUncommitted) {
    std::unique_ptr<Store> clerk = Open();
    // These are 28 committed rows. On an embedded store, the check below shows they still sit in
    // the -wal file, so the backup must read through the journal.
    AddRequests(*clerk, QStringLiteral("belnorin"), 28, 1000); // committed, still in the journal
    if (!StoresOnServer())
        ASSERT_GT(QFileInfo(home.paths().StoreFile() + QStringLiteral("-wal")).size(), 0);
    // A second connection holds an open transaction with 5 uncommitted belnorout rows for the
    // whole backup.
    std::unique_ptr<Store> other = Open();
    Transaction open(*other);
    AddRequests(*other, QStringLiteral("belnorout"), 5, 1000);

    const Outcome r = Command({QStringLiteral("backup"), File(QStringLiteral("b/copy.sqlite"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The copy is readable and writable by its owner only, and the folder holds nothing else.
    EXPECT_EQ(FileMode(File(QStringLiteral("b/copy.sqlite"))), 0600);
    EXPECT_TRUE(QDir(File(QStringLiteral("b"))).entryList(QDir::Files) == QStringList{QStringLiteral("copy.sqlite")})
        << "the temporary file stays behind";
    std::unique_ptr<Store> copy = Store::OpenSqlite(File(QStringLiteral("b/copy.sqlite")));
    // 28 and 0: the committed rows are in and the uncommitted ones are not. The copy also carries
    // the current schema version.
    EXPECT_EQ(Rows(*copy, QStringLiteral("belnorin")), 28);
    EXPECT_EQ(Rows(*copy, QStringLiteral("belnorout")), 0);
    EXPECT_EQ(copy->SchemaVersion(), kSchemaVersion);
}

// make writes the file under test at the given path, and says is a piece of the text stderr must
// contain.
struct BadBackup {
    const char* name;
    void (*make)(const QString& path);
    QString says;
};

class RestoreRefusals : public StoreCopies, public ::testing::WithParamInterface<BadBackup> {};

TEST_P(RestoreRefusals, TheStoreStaysAsItWas) {
    {
        // The rows are added inside a block, so the connection is closed before the restore runs.
        std::unique_ptr<Store> s = Open();
        AddRequests(*s, QStringLiteral("belnorin"), 3, 500);
    }
    const QString bad = File(QStringLiteral("bad.sqlite"));
    GetParam().make(bad);
    const Outcome r = Command({QStringLiteral("restore"), bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(GetParam().says)) << r.err.toStdString();
    std::unique_ptr<Store> s = Open();
    EXPECT_EQ(Rows(*s, QStringLiteral("belnorin")), 3);
    // After a refusal the three rows are still there, and no replaced copy or .restore file is
    // left in the home folder.
    EXPECT_TRUE(QDir(home.Path()).entryList({QStringLiteral("*replaced*"), QStringLiteral(".restore*")}).isEmpty());
}

// The cases are plain text, a SQLite file with another program's table, a damaged store, no file
// at all (make writes nothing), and a store stamped one version past kSchemaVersion.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefusals,
    ::testing::Values(
        BadBackup{"text_file", [](const QString& p) { WriteBytes(p, QByteArrayLiteral("20261215,91,3512001\n")); },
                  QStringLiteral("이 프로그램의 저장소가 아닙니다")},
        BadBackup{"another_programs_store",
                  [](const QString& p) { ForeignSqlite(p, {QStringLiteral("create table ledger (day text)")}); },
                  QStringLiteral("is not a store of this program")},
        BadBackup{"damaged_store", [](const QString& p) { DamagedStore(p); },
                  QStringLiteral("저장소 파일이 손상되었습니다")},
        BadBackup{"missing_file", [](const QString&) {}, QStringLiteral("does not exist")},
        BadBackup{"newer_store",
                  [](const QString& p) {
                      std::unique_ptr<Store> s = Store::CreateSqlite(p);
                      s->Exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1));
                  },
                  QStringLiteral("새 버전")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreCopies, ARestoreBringsTheBackupBackAndKeepsTheReplacedStore) {
    const QString backup = File(QStringLiteral("monday.sqlite"));
    {
        std::unique_ptr<Store> s = Open();
        // Four rows are backed up, then six belnorout rows are added after the backup. The
        // connection closes at the end of the block.
        AddRequests(*s, QStringLiteral("belnorin"), 4, 100);
        ASSERT_EQ(Command({QStringLiteral("backup"), backup}).code, 0);
        AddRequests(*s, QStringLiteral("belnorout"), 6, 100); // after the backup
    }
    const Outcome r = Command({QStringLiteral("restore"), backup});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    std::unique_ptr<Store> s = Open();
    // The restored store has the backup's four rows and none of the later six.
    EXPECT_EQ(Rows(*s, QStringLiteral("belnorin")), 4);
    EXPECT_EQ(Rows(*s, QStringLiteral("belnorout")), 0);

    // The output names the replaced store after "kept as ". That file still holds the six rows the
    // restore replaced.
    const QString kept = r.out.section(QStringLiteral("kept as "), 1).trimmed();
    ASSERT_TRUE(QFileInfo::exists(kept)) << r.out.toStdString();
    std::unique_ptr<Store> replaced = Store::OpenSqlite(kept);
    EXPECT_EQ(Rows(*replaced, QStringLiteral("belnorout")), 6);
}

TEST_F(StoreCopies, ARestoreIsRefusedWhileAnotherProcessHoldsTheStore) {
    const QString backup = File(QStringLiteral("monday.sqlite"));
    ASSERT_EQ(Command({QStringLiteral("backup"), backup}).code, 0);
    // The clerk keeps its connection open through the restore. On PostgreSQL it also holds an open
    // transaction with a third row.
    std::unique_ptr<Store> clerk = Open();
    AddRequests(*clerk, QStringLiteral("belnorin"), 2, 100);
    // A clerk's window is open; on the server, one is writing.
    std::optional<Transaction> writing;
    if (clerk->engine() == Engine::PostgreSQL) {
        writing.emplace(*clerk);
        AddRequests(*clerk, QStringLiteral("belnorin"), 1, 100);
    }
    const Outcome r = Command({QStringLiteral("restore"), backup});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("저장소가 다른 작업으로 잠겨 있습니다"))) << r.err.toStdString();
    // Once the transaction ends, two rows remain: the refused restore changed nothing, and the
    // third row was never committed.
    writing.reset();
    EXPECT_EQ(Rows(*clerk, QStringLiteral("belnorin")), 2);
}

// ---------------------------------------------------------------- the schema version

void SetVersion(Store& s, int version) {
    // SQLite keeps the version in user_version, and the server keeps it in the storeversion table.
    // There, version 0 is set by dropping that table.
    if (s.engine() == Engine::SQLite)
        s.Exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    else if (version == 0)
        s.Exec(QStringLiteral("drop table storeversion"));
    else
        s.Exec(QStringLiteral("update storeversion set version = ?"), {version});
}

TEST_F(StoreCopies, InitBacksUpAnOlderStoreThenStampsIt) {
    {
        std::unique_ptr<Store> s = Open();
        AddRequests(*s, QStringLiteral("belnorin"), 3, 100);
        // Version 0 is older than kSchemaVersion, so init has to back the store up before stamping
        // it.
        SetVersion(*s, 0);
    }
    const Outcome r = Command({QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("schema version: found 0, made %1").arg(kSchemaVersion)))
        << r.out.toStdString();
    // Exactly one file lands in the backup folder, and init's output names it.
    const QStringList backups = QDir(home.paths().BackupFolder()).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QString backup = home.paths().BackupFolder() + u'/' + backups.first();
    EXPECT_TRUE(r.out.contains(QStringLiteral("backup before the upgrade: ") + backup)) << r.out.toStdString();
    {
        // The backup is a SQLite file on either engine, and it holds the three rows.
        std::unique_ptr<Store> old = Store::OpenSqlite(backup);
        EXPECT_EQ(Rows(*old, QStringLiteral("belnorin")), 3);
        if (!StoresOnServer()) // a server's backup is a store file of this version
            EXPECT_EQ(old->SchemaVersion(), 0);
    }
    EXPECT_EQ(Open()->SchemaVersion(), kSchemaVersion);

    // Once stamped, init changes nothing and copies nothing.
    const Outcome again = Command({QStringLiteral("init")});
    // A second init reports the current version as both found and made, and the backup folder
    // still holds a single .sqlite file.
    EXPECT_TRUE(again.out.contains(QStringLiteral("found %1, made %1").arg(kSchemaVersion))) << again.out.toStdString();
    EXPECT_EQ(QDir(home.paths().BackupFolder()).entryList({QStringLiteral("*.sqlite")}, QDir::Files).size(), 1);
}

TEST(InitCommand, SaysANewStoreHadNoVersion) {
    TempHome home;
    // With no store in the fresh home, init reports "none" and does not create the backup folder
    // at all.
    const Outcome r = Command({QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("schema version: found none, made %1").arg(kSchemaVersion)))
        << r.out.toStdString();
    EXPECT_FALSE(QDir(home.paths().BackupFolder()).exists());
}

TEST_F(StoreCopies, ANewerStoreIsRefusedAndLeftAsItIs) {
    // The unique_ptr from Open() is released at the end of the statement, before any command runs.
    // On an embedded store the file's bytes are kept for the check at the end.
    SetVersion(*Open(), kSchemaVersion + 1);
    const QByteArray before = StoresOnServer() ? QByteArray() : ReadBytes(home.paths().StoreFile());
    // Both init and batches refuse with exit code 1 and either the Korean or the English message.
    for (const char* command : {"init", "batches"}) {
        const Outcome r = Command({QLatin1String(command)});
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("error: 저장소가 이 프로그램보다 새 버전")) ||
                    r.err.contains(QStringLiteral("newer version of belnorfb")))
            << r.err.toStdString();
    }
    // A further init checks the Korean wording on its own.
    const Outcome init = Command({QStringLiteral("init")});
    EXPECT_TRUE(init.err.startsWith(QStringLiteral("error: 저장소가 이 프로그램보다 새 버전")))
        << init.err.toStdString();
    // No backup folder is made, and the embedded store file is unchanged byte for byte.
    EXPECT_FALSE(QDir(home.paths().BackupFolder()).exists());
    if (!StoresOnServer())
        EXPECT_EQ(ReadBytes(home.paths().StoreFile()), before) << "the newer store changed";
}

// ---------------------------------------------------------------- moving a store

// An empty schema of its own on the test server, dropped afterwards.
class ServerSchema {
public:
    // The schema name joins the process id with a random number below 1000000, so concurrent runs
    // get separate schemas. It is created through a plain connection to the test server.
    ServerSchema() {
        m_name = QStringLiteral("m%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->bounded(1000000));
        Store::Open(StoreTarget::Parse(TestServer()))->Exec(QStringLiteral("create schema %1").arg(m_name));
    }
    // A failed drop is reported with ADD_FAILURE instead of escaping, because an exception leaving
    // a destructor would end the program.
    ~ServerSchema() {
        try {
            Store::Open(StoreTarget::Parse(TestServer()))
                ->Exec(QStringLiteral("drop schema if exists %1 cascade").arg(m_name));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // Appends an options parameter of "-c search_path=" plus the schema name, percent-encoded. It
    // uses & if the server URL already has a query and ? otherwise, so the store's tables are made
    // and found in this schema.
    QString Url() const {
        const QString server = TestServer();
        return server + (server.contains(u'?') ? u'&' : u'?') + QStringLiteral("options=") +
               QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("-c search_path=") + m_name));
    }

private:
    QString m_name;
};

// A branch's embedded store, with rows in every kind of table a move must carry.
class MoveStore : public ::testing::Test {
protected:
    void SetUp() override {
        // init makes the store, which then gets 7 belnorin rows from 12000, 3 belnorout rows from
        // 500, a customer and a run log row. The snapshot of all of it is what each move must
        // reproduce.
        ASSERT_EQ(Command({QStringLiteral("init")}).code, 0);
        std::unique_ptr<Store> s = Store::OpenSqlite(home.paths().StoreFile());
        AddRequests(*s, QStringLiteral("belnorin"), 7, 12000);
        AddRequests(*s, QStringLiteral("belnorout"), 3, 500);
        s->Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("002")},
                                               {QStringLiteral("Company_name"), QStringLiteral("대성정밀(주)")}});
        s->Append(QStringLiteral("runlog"),
                  {{QStringLiteral("Id"), 7}, {QStringLiteral("Kind"), QStringLiteral("import")}});
        original = Contents(*s);
    }
    QString File(const QString& name) const { return home.Path() + u'/' + name; }

    TempHome home;
    std::string original;
};

TEST_F(MoveStore, FileToFileKeepsEveryRowAndRefusesANonEmptyTarget) {
    const Outcome r =
        Command({QStringLiteral("move-store"), QStringLiteral("--to"), File(QStringLiteral("moved.sqlite"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // For each table the move prints the source and target row counts, and for belnorin it also
    // prints the amount sum on both sides. 72019.75 is the sum of the seven seeded amounts, one of
    // which is null.
    EXPECT_TRUE(r.out.contains(QStringLiteral("belnorin\t7\t7"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("belnorin amount\t72019.75\t72019.75"))) << r.out.toStdString();
    EXPECT_EQ(Contents(*Store::OpenSqlite(File(QStringLiteral("moved.sqlite")))), original);

    // A second move into the file, which is no longer empty, is refused, and the file keeps what
    // the first move wrote.
    const Outcome again =
        Command({QStringLiteral("move-store"), QStringLiteral("--to"), File(QStringLiteral("moved.sqlite"))});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("비어 있지 않습니다"))) << again.err.toStdString();
    EXPECT_EQ(Contents(*Store::OpenSqlite(File(QStringLiteral("moved.sqlite")))), original);
}

TEST_F(MoveStore, ToAServerAndBackKeepsEveryRow) {
    // The test is skipped unless a test server is configured.
    if (TestServer().isEmpty())
        GTEST_SKIP() << "no test server (BELNORFB_TEST_PG)";
    ServerSchema server;
    Outcome r = Command({QStringLiteral("move-store"), QStringLiteral("--to"), server.Url()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The run log's one row is counted on both sides.
    EXPECT_TRUE(r.out.contains(QStringLiteral("runlog\t1\t1"))) << r.out.toStdString();
    EXPECT_EQ(Contents(*Store::Open(StoreTarget::Parse(server.Url()))), original);

    r = Command({QStringLiteral("move-store"), QStringLiteral("--to"), server.Url()});
    // A second move into the same schema is refused, just as it is for the file.
    EXPECT_EQ(r.code, 1) << "a second move into the same database";

    // BELNORFB_STORE points the commands at the server schema, which makes it the source of the
    // move back. It is unset right after, so later tests open their own store.
    qputenv("BELNORFB_STORE", server.Url().toUtf8());
    r = Command({QStringLiteral("move-store"), QStringLiteral("--to"), File(QStringLiteral("back.sqlite"))});
    qunsetenv("BELNORFB_STORE");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Back in a file, the contents equal the first snapshot, so the round trip lost no row or
    // value.
    EXPECT_EQ(Contents(*Store::OpenSqlite(File(QStringLiteral("back.sqlite")))), original);
}

} // namespace
