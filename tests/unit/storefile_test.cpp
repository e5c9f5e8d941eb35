// The embedded store's file: who may read it, files that are not this program's store, and a
// home or disk that refuses to be written, each told in words the clerk can act on.
#include "core/store.h"
#include "support/file_bytes.h"
#include "support/scratch_disk.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// Skips every test of the fixture in SetUp when StoresOnServer() is true, so these tests only run
// against the embedded SQLite file. StoreFiles inherits the fixture, so its cases are skipped the
// same way.
class EmbeddedStore : public ::testing::Test {
protected:
    void SetUp() override {
        if (StoresOnServer())
            GTEST_SKIP() << "the embedded store's file";
    }
};

// The umask is cleared around creation. A mode of 0600 can then only come from the store
// restricting its files itself, never from a strict umask the test process happened to inherit.
TEST_F(EmbeddedStore, ANewStoreAndItsSideFilesAreItsOwnersAloneWhateverTheUmask) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "file modes";
#else
    TempHome home;
    const QString path = home.paths().StoreFile();
    // ::umask returns the mask it replaces; it is put back right after creation so no later file
    // of the test process is made with a zero mask.
    const mode_t saved = ::umask(0);
    std::unique_ptr<Store> s = Store::CreateSqlite(path);
    ::umask(saved);
    // The append writes to the store before the modes are read. The loop then expects the main
    // file, the -wal file and the -shm file each to be 0600.
    s->Append(QStringLiteral("customer"), {{QStringLiteral("Trade_password"), QStringLiteral("4821")}});
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        EXPECT_EQ(FileMode(file), 0600) << file.toStdString();
#endif
}

// The owner's chosen mode must outlive a second init. 0640 is set between the two creates, and
// after a write both the main file and its -wal file must still report 0640.
TEST_F(EmbeddedStore, AStoreFileThatIsThereKeepsItsMode) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "file modes";
#else
    TempHome home;
    const QString path = home.paths().StoreFile();
    // reset() destroys the Store at once, so the file is closed before chmod changes its mode and
    // before it is created again.
    Store::CreateSqlite(path).reset();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    Store::CreateSqlite(path).reset(); // init again
    std::unique_ptr<Store> s = Store::OpenSqlite(path);
    s->Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")}});
    EXPECT_EQ(FileMode(path), 0640);
    EXPECT_EQ(FileMode(path + QStringLiteral("-wal")), 0640);
#endif
}

// One file at the store's path that cannot be opened as it stands. openSays must appear in the
// open's message and, for files init refuses, in init's message too.
struct StoreFileCase {
    const char* name;
    std::function<void(const QString& path)> make;
    QString openSays;  // part of the message that opening gives
    bool initTakesIt;  // init makes it this program's store; else it refuses and changes nothing
    StoreFailure kind; // what the windows call it
};

class StoreFiles : public EmbeddedStore, public ::testing::WithParamInterface<StoreFileCase> {};

// The bytes are taken after make and before any open. The final comparison therefore catches a
// change made by either the failed open or the refused init.
TEST_P(StoreFiles, AreRecognisedBeforeAnythingInThemChanges) {
    const StoreFileCase& c = GetParam();
    TempHome home;
    const QString path = home.paths().StoreFile();
    c.make(path);
    const QByteArray before = ReadBytes(path);
    try {
        Store::OpenSqlite(path);
        // Reached only if OpenSqlite returned instead of throwing StoreError.
        FAIL() << "opened";
    } catch (const StoreError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(c.openSays)) << e.what();
        // The path must appear as QDir::toNativeSeparators writes it, so on Windows the backslash
        // form is expected.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << e.what();
        EXPECT_EQ(e.Kind(), c.kind) << e.what();
    }
    // Files that init takes end the test here, once both init and a later open succeed. The byte
    // and -wal checks below apply only to files init refuses.
    if (c.initTakesIt) {
        EXPECT_NO_THROW(Store::CreateSqlite(path));
        EXPECT_NO_THROW(Store::OpenSqlite(path));
        return;
    }
    try {
        Store::CreateSqlite(path);
        FAIL() << "init took it";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.openSays)) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), before) << "the file changed";
    // Neither the refused open nor the refused init may leave a -wal file beside the store.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

// The name lambda makes each instance carry its case's name, such as zero_bytes, in the test's
// full name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFiles,
    ::testing::Values(
        StoreFileCase{"zero_bytes",
                      [](const QString& path) {
                          // Opening for writing creates an empty file, and the QFile closes it
                          // when the lambda returns.
                          QFile f(path);
                          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      },
                      QStringLiteral("is empty, not a store of this program yet: run \"belnorfb init\""), true,
                      StoreFailure::NotOurs},
        StoreFileCase{"no_database",
                      [](const QString& path) {
                          QFile f(path);
                          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                          // Plain text in place of a database, which init must refuse and leave
                          // untouched.
                          f.write("ledger 2026\n");
                      },
                      QStringLiteral("not a store of this program (no SQLite database)"), false, StoreFailure::NotOurs},
        StoreFileCase{"another_programs_database",
                      [](const QString& path) {
                          // A real SQLite database holding only a table called accounts, which the
                          // expected message names.
                          ForeignSqlite(path, {QStringLiteral("create table accounts (id integer, owner text)"),
                                               QStringLiteral("insert into accounts values (1, 'kim')")});
                      },
                      QStringLiteral("not a store of this program: it holds other tables (accounts)"), false,
                      StoreFailure::NotOurs},
        StoreFileCase{"a_table_of_one_of_our_names",
                      [](const QString& path) {
                          // A table that bears the same name as one of the store's, customer,
                          // still counts as another program's table.
                          ForeignSqlite(path, {QStringLiteral("create table customer (id integer, name text)")});
                      },
                      QStringLiteral("not a store of this program: it holds other tables (customer)"), false,
                      StoreFailure::NotOurs},
        // Pages overwritten: the engine reads the file until it meets them.
        StoreFileCase{"damaged_pages", [](const QString& path) { DamagedStore(path); },
                      QStringLiteral("restore it from a backup"), false, StoreFailure::Damaged},
        StoreFileCase{
            "ours_lacking_a_table",
            [](const QString& path) { Store::CreateSqlite(path)->Exec(QStringLiteral("drop table holyday")); },
            QStringLiteral("lacks the tables holyday: run \"belnorfb init\""), true, StoreFailure::NotOurs}),
    [](const auto& info) { return std::string(info.param.name); });

// A home on a read-only disk (as root, who may write anywhere else), or a folder without the
// right to write (otherwise): the store cannot make its -wal and -shm files there.
TEST_F(EmbeddedStore, AHomeThatCannotBeWrittenIsNamed) {
    TempHome home;
    ScratchDisk disk(4096);
    // As root the folder's mode would not stop the store's writes, so root needs a mounted scratch
    // disk that can be made read-only. Without one the test is skipped.
    if (RunsAsRoot() && !disk.Mounted())
        GTEST_SKIP() << "no disk of its own to make read-only";
    // Root uses a folder on the scratch disk, any other user a folder in the temporary home.
    const QString folder = RunsAsRoot() ? disk.Path() + QStringLiteral("/h") : home.Path() + QStringLiteral("/h");
    SetHomeFolder(folder);
    const QString path = folder + QStringLiteral("/belnorfb.sqlite");
    // The store is made while the folder can still be written, so the failure tested comes only
    // from the open.
    Store::CreateSqlite(path).reset();
    if (RunsAsRoot())
        ASSERT_TRUE(disk.MakeReadOnly());
    else
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    try {
        Store::OpenSqlite(path);
        FAIL() << "opened";
    } catch (const StoreError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("the home folder ") + QDir::toNativeSeparators(folder) +
                                     QStringLiteral(" cannot be written")))
            << e.what();
        // The message must not show the SQL statement that failed.
        EXPECT_FALSE(message.contains(QStringLiteral("PRAGMA"))) << e.what();
        EXPECT_TRUE(e.RefusesEveryWrite());
        EXPECT_EQ(e.Kind(), StoreFailure::CannotWrite);
    }
    // Gives back the owner's right to write that was taken above; the root case changed the disk
    // instead of the folder.
    if (!RunsAsRoot())
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(EmbeddedStore, AFullDiskIsNamed) {
    TempHome home;
    ScratchDisk disk(2048);
    if (!disk.Mounted())
        GTEST_SKIP() << "a disk of its own needs root";
    const QString folder = disk.Path() + QStringLiteral("/h");
    const QString path = folder + QStringLiteral("/belnorfb.sqlite");
    // Runs the work and passes only if it throws a StoreError naming the full disk by its folder
    // and refusing every write. A return without throwing fails the test.
    const auto expectFull = [&](const std::function<void()>& work) {
        try {
            work();
            FAIL() << "no failure on a full disk";
        } catch (const StoreError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
                QStringLiteral("the disk that holds ") + QDir::toNativeSeparators(folder) + QStringLiteral(" is full")))
                << e.what();
            EXPECT_TRUE(e.RefusesEveryWrite());
        }
    };
    // No room even for the files the store opens beside it.
    Store::CreateSqlite(path).reset();
    // Filling the disk after the store exists means only the open can run out of room.
    disk.Fill(0);
    expectFull([&] { Store::OpenSqlite(path); });

    // A run that needs more room than is left.
    ASSERT_TRUE(QFile::remove(disk.Path() + QStringLiteral("/filler")));
    // Removing the filler freed room again, so this open must succeed before the disk is filled
    // once more.
    std::unique_ptr<Store> s = Store::OpenSqlite(path);
    disk.Fill(64);
    expectFull([&] {
        // All 5000 appends share one transaction, so the full disk may surface at any append or at
        // the commit. expectFull accepts either, since it only checks the StoreError thrown.
        Transaction tx(*s);
        for (int i = 0; i < 5000; ++i)
            s->Append(QStringLiteral("customer"),
                      {{QStringLiteral("Company_code"), QString::number(i)},
                       {QStringLiteral("Company_name"), QStringLiteral("주식회사가나다라마바사아자차카")},
                       {QStringLiteral("Bank_name"), QStringLiteral("가나다라마바사아자차")}});
        tx.Commit();
    });
}

} // namespace
