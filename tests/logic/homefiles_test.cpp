// The home's own files from the commands and windows: a mistyped store address, a store
// file of another program, a settings file that cannot be read, and who may read the files
// that hold passwords.
#include "core/codec.h"
#include "core/settings.h"
#include "host/logic/branchsetup.h"
#include "logic/groupmanager_fixture.h"
#include "logic/workbench_fixture.h"
#include "support/command_run.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

// ---------------------------------------------------------------- store addresses

struct AddressCase {
    const char* name;
    QByteArray address;
};

// Tests that run the program from another folder, with a store address of their own.
template <typename Param> class StoreAddressFrom : public ::testing::TestWithParam<Param> {
protected:
    void TearDown() override {
        qunsetenv("BELNORFB_STORE");
        QDir::setCurrent(m_cwd);
    }
    QString m_cwd = QDir::currentPath();
};

class MistypedStoreAddress : public StoreAddressFrom<AddressCase> {};

// Taken for a file name, a mistyped address made a folder named with the password, holding a
// store of its own; and the message showed the password.
TEST_P(MistypedStoreAddress, IsRefusedByEveryCommandBeforeAnythingIsMade) {
    TempHome home;
    QTemporaryDir cwd;
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    const QString branch = home.Path() + QStringLiteral("/branch");
    qputenv("BELNORFB_STORE", GetParam().address);
    for (const QStringList& args :
         {QStringList{QStringLiteral("init")}, QStringList{QStringLiteral("demo")},
          QStringList{QStringLiteral("send"), QStringLiteral("--date"), QStringLiteral("20261215"),
                      QStringLiteral("--kind"), QStringLiteral("91"), QStringLiteral("--gikwan"),
                      QStringLiteral("3512001")},
          QStringList{QStringLiteral("results"), QStringLiteral("answers.csv")}}) {
        const Outcome r = Command(QStringList{QStringLiteral("--home"), branch} + args);
        EXPECT_EQ(r.code, 2) << args.first().toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("not valid"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Secret99"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("clerk"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(branch)) << "the home was made";
    EXPECT_EQ(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{})
        << "something was made where the program ran";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MistypedStoreAddress,
    ::testing::Values(AddressCase{"one_slash", "postgresql:/clerk:Secret99@127.0.0.1/belnorfb"},
                      AddressCase{"no_colon", "postgres//clerk:Secret99@127.0.0.1/belnorfb"},
                      AddressCase{"password_taken_for_port", "postgresql://clerk:Secret99/belnorfb"},
                      AddressCase{"any_case", "PostgreSQL:clerk:Secret99@127.0.0.1/belnorfb"},
                      AddressCase{"other_scheme", "pgsql://clerk:Secret99@127.0.0.1:1/belnorfb"},
                      AddressCase{"no_scheme", "clerk:Secret99@127.0.0.1:5432/belnorfb"},
                      AddressCase{"no_scheme_slash_in_password", "clerk:Secret99/x@127.0.0.1/belnorfb"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same addresses as store.ini's url: refused, and nothing is made in the home or where the
// program runs.
TEST_P(MistypedStoreAddress, InStoreIniIsRefusedAsWell) {
    TempHome home;
    QTemporaryDir cwd;
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    const QString ini =
        WriteBytes(home.Path() + QStringLiteral("/store.ini"), "[store]\r\nurl=" + GetParam().address + "\r\n");
    const QStringList before = QDir(home.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& command : {QStringLiteral("init"), QStringLiteral("batches")}) {
        const Outcome r = Command({QStringLiteral("--home"), home.Path(), command});
        EXPECT_EQ(r.code, 2) << command.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("not valid"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(ini))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Secret99"))) << r.err.toStdString();
    }
    // Only the log for IT, which records the refusal, and never with the password.
    QStringList after = QDir(home.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    after.removeOne(QStringLiteral("log"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    const QByteArray log = ReadBytes(home.Path() + QStringLiteral("/log/belnorfb.log"));
    EXPECT_TRUE(log.contains("not valid")) << log.toStdString();
    EXPECT_FALSE(log.contains("Secret99")) << log.toStdString();
}

class RelativeStorePath : public StoreAddressFrom<const char*> {};

// One home opens one store, whatever folder the program is run from.
TEST_P(RelativeStorePath, LiesInTheHome) {
    TempHome home;
    QTemporaryDir cwd;
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    const QString where = QStringLiteral("shared/branch.sqlite");
    if (QByteArray(GetParam()) == "store_ini")
        WriteBytes(home.Path() + QStringLiteral("/store.ini"), "[store]\r\nurl=" + where.toUtf8() + "\r\n");
    else
        qputenv("BELNORFB_STORE", where.toUtf8());
    const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("init")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(home.Path() + u'/' + where).isFile()) << r.out.toStdString();
    EXPECT_EQ(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    EXPECT_EQ(Store::Target().path, QDir::cleanPath(home.Path() + u'/' + where));
}

INSTANTIATE_TEST_SUITE_P(Cases, RelativeStorePath, ::testing::Values("store_ini", "environment"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------- the PC's store.ini

struct LayerCase {
    const char* name;
    QByteArray system; // the PC's store.ini, or none when empty
    QByteArray home;   // the home's store.ini, or none when empty
    QString path;      // the store file opened, inside the home
    QString password;  // the password that goes with it
};

class StoreIniLayers : public ::testing::TestWithParam<LayerCase> {
protected:
    void TearDown() override { qunsetenv("BELNORFB_SYSTEM_CONFIG_DIR"); }
};

// The PC's store.ini names the store for every home that names none; a home's own wins, and a
// password never goes with another file's address.
TEST_P(StoreIniLayers, TheHomesWinsOverThePCs) {
    const LayerCase& c = GetParam();
    TempHome home;
    QTemporaryDir system;
    qputenv("BELNORFB_SYSTEM_CONFIG_DIR", system.path().toUtf8());
    if (!c.system.isEmpty())
        WriteBytes(system.path() + QStringLiteral("/store.ini"), c.system);
    if (!c.home.isEmpty())
        WriteBytes(home.Path() + QStringLiteral("/store.ini"), c.home);
    const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("init")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const StoreTarget t = Store::Target();
    EXPECT_EQ(t.path, QDir::cleanPath(home.Path() + u'/' + c.path));
    EXPECT_EQ(t.password, c.password);
    EXPECT_TRUE(QFileInfo(t.path).isFile()) << "init made its store elsewhere";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreIniLayers,
    ::testing::Values(LayerCase{"neither", {}, {}, QStringLiteral("belnorfb.sqlite"), {}},
                      LayerCase{"only_the_pcs",
                                "[store]\r\nurl=pc.sqlite\r\npassword=pc\r\n",
                                {},
                                QStringLiteral("pc.sqlite"),
                                QStringLiteral("pc")},
                      LayerCase{
                          "only_the_homes", {}, "[store]\r\nurl=own.sqlite\r\n", QStringLiteral("own.sqlite"), {}},
                      LayerCase{"both",
                                "[store]\r\nurl=pc.sqlite\r\npassword=pc\r\n",
                                "[store]\r\nurl=own.sqlite\r\n",
                                QStringLiteral("own.sqlite"),
                                {}},
                      LayerCase{"home_names_no_store",
                                "[store]\r\nurl=pc.sqlite\r\n",
                                "[other]\r\nurl=own.sqlite\r\n",
                                QStringLiteral("pc.sqlite"),
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A PC's store.ini that cannot be read is told, even to a home with its own: it is never
// passed over in silence.
TEST(StoreIniLayers, AnUnreadablePCFileIsRefused) {
    TempHome home;
    QTemporaryDir system;
    qputenv("BELNORFB_SYSTEM_CONFIG_DIR", system.path().toUtf8());
    ASSERT_TRUE(QDir(system.path()).mkdir(QStringLiteral("store.ini"))); // a folder: never readable
    WriteBytes(home.Path() + QStringLiteral("/store.ini"), "[store]\r\nurl=own.sqlite\r\n");
    const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("init")});
    qunsetenv("BELNORFB_SYSTEM_CONFIG_DIR");
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(system.path() + QStringLiteral("/store.ini"))))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral("/own.sqlite")));
}

// ---------------------------------------------------------------- a store of another program

TEST(InitCommand, LeavesAnotherProgramsStoreFileAsItIs) {
    TempHome home;
    const QString path = home.paths().StoreFile();
    ASSERT_NO_FATAL_FAILURE(ForeignSqlite(path, {QStringLiteral("create table ledger (day text, amount integer)")}));
    const QByteArray before = ReadBytes(path);

    const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("init")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is not a store of this program"))) << r.err.toStdString();
    EXPECT_EQ(ReadBytes(path), before) << "init changed the file (its journal mode, or tables)";
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

    const Outcome send = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("send"),
                                  QStringLiteral("--date"), QStringLiteral("20261215"), QStringLiteral("--kind"),
                                  QStringLiteral("91"), QStringLiteral("--gikwan"), QStringLiteral("3512001")});
    EXPECT_EQ(send.code, 1);
    EXPECT_TRUE(send.err.contains(QStringLiteral("is not a store of this program"))) << send.err.toStdString();
    EXPECT_FALSE(send.err.contains(QStringLiteral("no such table"))) << send.err.toStdString();
}

// Pages overwritten in the middle of the file: init and every other command refuse it, say it
// needs its backup, and leave it as it is.
TEST(InitCommand, RefusesADamagedStore) {
    TempHome home;
    const QString path = home.paths().StoreFile();
    ASSERT_NO_FATAL_FAILURE(DamagedStore(path));
    const QByteArray before = ReadBytes(path);
    for (const QStringList& args : {QStringList{QStringLiteral("init")}, QStringList{QStringLiteral("batches")},
                                    QStringList{QStringLiteral("demo")}}) {
        const Outcome r = Command(QStringList{QStringLiteral("--home"), home.Path()} + args);
        EXPECT_EQ(r.code, 1) << args.first().toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the store file ") + QDir::toNativeSeparators(path) +
                                   QStringLiteral(" is damaged")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("restore it from a backup"))) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("store kept"))) << r.out.toStdString();
    }
    EXPECT_EQ(ReadBytes(path), before) << "the damaged file changed";
}

// ---------------------------------------------------------------- a settings file that cannot be read

class SettingsFileOnScreen : public WorkbenchTest {};

// The window names what is wrong with the file instead of asking for values it holds.
TEST_F(SettingsFileOnScreen, TheWorkbenchNamesTheCauseInsteadOfAskingForTheValues) {
    QFile config(home.paths().ConfigFile());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("[지점]\r\n지점명=가람지점\r\n이체암호=4821\r\nCorvan구분=1\r\n").toUtf8());
    config.close();
    Make();
    controller->ShowSequence();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, SettingsFileProblem(home.paths().ConfigFile())}}));
    EXPECT_TRUE(ui.Texts().join(u'\n').contains(QStringLiteral("UTF-8"))) << ui.Texts().join(u'\n').toStdString();
}

class SettingsFileInGroupManager : public GroupManagerTest {};

TEST_F(SettingsFileInGroupManager, TheGroupManagerNamesTheCause) {
    ASSERT_TRUE(QFile::remove(home.paths().ConfigFile()));
    ASSERT_TRUE(QDir().mkpath(home.paths().ConfigFile()));
    Make();
    controller->ShowSequence();
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, SettingsFileProblem(home.paths().ConfigFile())}}));
}

// ---------------------------------------------------------------- files that hold passwords

#ifdef Q_OS_UNIX
class HomeFiles : public ::testing::Test {
protected:
    void SetUp() override { m_saved = ::umask(0); }
    void TearDown() override { ::umask(m_saved); }
    mode_t m_saved = 0;
};

// Made under the most open umask there is: readable and writable by their owner only.
TEST_F(HomeFiles, ThatHoldPasswordsAreTheirOwnersAlone) {
    TempHome home;
    BranchForm f;
    f.branchName = QStringLiteral("가람지점");
    f.transferPassword = f.passwordConfirm = QStringLiteral("4821");
    f.corvanGubun = QStringLiteral("1");
    f.os = QStringLiteral("0");
    ASSERT_EQ(BranchFormProblem(f), QString());
    SaveBranchForm(home.paths().ConfigFile(), f);
    EXPECT_EQ(FileMode(home.paths().ConfigFile()), 0600) << "branch registration";

    const QString demo = home.Path() + QStringLiteral("/demo");
    const Outcome r = Command({QStringLiteral("--home"), demo, QStringLiteral("demo")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(FileMode(demo + QStringLiteral("/config.ini")), 0600) << "the demo's settings";
    EXPECT_EQ(FileMode(demo + QStringLiteral("/belnorfb.sqlite")), 0600) << "the store";
}
#endif

} // namespace
