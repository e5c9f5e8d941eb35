// Where the alias points (a file or a server), opening failures that must not show a password,
// a server that goes away, and two clerks numbering one batch at the same moment.
#include "core/numbering.h"
#include "core/runlog.h"
#include "core/store.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace belnorfb;
using belnorfb::testing::StoresOnServer;
using belnorfb::testing::TempHome;
using belnorfb::testing::TestServer;

namespace {

// ---------------------------------------------------------------- addresses

struct TargetCase {
    const char* name;
    QString text;
    Engine engine;
    QString host;
    int port;
    QString database;
    QString user;
    QString password;
    QString display;
};

class StoreAddress : public ::testing::TestWithParam<TargetCase> {};

TEST_P(StoreAddress, IsReadIntoItsPartsAndShownWithoutThePassword) {
    const TargetCase& c = GetParam();
    const StoreTarget t = StoreTarget::Parse(c.text);
    EXPECT_EQ(t.engine, c.engine);
    EXPECT_EQ(t.Display(), c.display);
    if (c.engine == Engine::PostgreSQL) {
        EXPECT_EQ(t.host, c.host);
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.database, c.database);
        EXPECT_EQ(t.user, c.user);
        EXPECT_EQ(t.password, c.password);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreAddress,
    ::testing::Values(TargetCase{"file_path",
                                 QStringLiteral("/srv/branch/belnorfb.sqlite"),
                                 Engine::SQLite,
                                 {},
                                 0,
                                 {},
                                 {},
                                 {},
                                 QDir::toNativeSeparators(QStringLiteral("/srv/branch/belnorfb.sqlite"))},
                      TargetCase{"user_host_port", QStringLiteral("postgresql://clerk@db.branch:5433/belnorfb"),
                                 Engine::PostgreSQL, QStringLiteral("db.branch"), 5433, QStringLiteral("belnorfb"),
                                 QStringLiteral("clerk"), QString(), QStringLiteral("db.branch:5433/belnorfb")},
                      TargetCase{"short_scheme_encoded_password_default_port",
                                 QStringLiteral("postgres://clerk:s%40cret%3Ax@10.0.0.5/belnorfb"), Engine::PostgreSQL,
                                 QStringLiteral("10.0.0.5"), 5432, QStringLiteral("belnorfb"), QStringLiteral("clerk"),
                                 QStringLiteral("s@cret:x"), QStringLiteral("10.0.0.5:5432/belnorfb")},
                      TargetCase{"scheme_in_any_case", QStringLiteral("PostgreSQL://clerk@db.branch/belnorfb"),
                                 Engine::PostgreSQL, QStringLiteral("db.branch"), 5432, QStringLiteral("belnorfb"),
                                 QStringLiteral("clerk"), QString(), QStringLiteral("db.branch:5432/belnorfb")},
                      TargetCase{"ipv6_with_settings",
                                 QStringLiteral("postgresql://clerk@[::1]:6000/bank?sslmode=disable&connect_timeout=3"),
                                 Engine::PostgreSQL, QStringLiteral("::1"), 6000, QStringLiteral("bank"),
                                 QStringLiteral("clerk"), QString(), QStringLiteral("[::1]:6000/bank")},
                      // The host as written, and a password of characters a strict URL reader refuses.
                      TargetCase{"host_as_written", QStringLiteral("postgresql://clerk:pa^s[s]@DB.Branch/belnorfb"),
                                 Engine::PostgreSQL, QStringLiteral("DB.Branch"), 5432, QStringLiteral("belnorfb"),
                                 QStringLiteral("clerk"), QStringLiteral("pa^s[s]"),
                                 QStringLiteral("DB.Branch:5432/belnorfb")},
                      // File names that hold an @ or a colon, as folders of people and drives do.
                      TargetCase{"drive_and_at",
                                 QStringLiteral("C:/Users/kim@branch/belnorfb.sqlite"),
                                 Engine::SQLite,
                                 {},
                                 0,
                                 {},
                                 {},
                                 {},
                                 QDir::toNativeSeparators(QStringLiteral("C:/Users/kim@branch/belnorfb.sqlite"))},
                      TargetCase{"at_in_a_folder",
                                 QStringLiteral("/srv/kim@branch:2/belnorfb.sqlite"),
                                 Engine::SQLite,
                                 {},
                                 0,
                                 {},
                                 {},
                                 {},
                                 QDir::toNativeSeparators(QStringLiteral("/srv/kim@branch:2/belnorfb.sqlite"))}),
    [](const auto& info) { return std::string(info.param.name); });

class RefusedAddress : public ::testing::TestWithParam<std::pair<const char*, QString>> {};

TEST_P(RefusedAddress, IsAStoreErrorThatShowsNoPassword) {
    try {
        StoreTarget::Parse(GetParam().second);
        FAIL() << "accepted " << GetParam().first;
    } catch (const StoreError& e) {
        EXPECT_EQ(std::string(e.what()).find("pw1234"), std::string::npos) << e.what();
        // Nor the user name: the whole user part stays out of messages.
        EXPECT_EQ(std::string(e.what()).find("clerk"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedAddress,
    ::testing::Values(std::pair{"no_database", QStringLiteral("postgresql://clerk:pw1234@db.branch/")},
                      std::pair{"no_host", QStringLiteral("postgresql://clerk:pw1234@/belnorfb")},
                      std::pair{"password_as_setting", QStringLiteral("postgresql://clerk@h/db?password=pw1234")},
                      std::pair{"odd_setting", QStringLiteral("postgresql://clerk:pw1234@h/db?Bad-Key=1")},
                      std::pair{"bad_port", QStringLiteral("postgresql://clerk:pw1234@h:99999x/db")},
                      // Anything that begins with "postgres" is an address, never a file name.
                      std::pair{"one_slash", QStringLiteral("postgresql:/clerk:pw1234@127.0.0.1/belnorfb")},
                      std::pair{"no_colon", QStringLiteral("postgres//clerk:pw1234@127.0.0.1/belnorfb")},
                      std::pair{"no_slashes_any_case", QStringLiteral("POSTGRESQL:clerk:pw1234@h/db")},
                      std::pair{"file_named_postgres", QStringLiteral("postgres.sqlite")},
                      // Without an @ the password stands where the port would.
                      std::pair{"password_taken_for_port", QStringLiteral("postgresql://clerk:pw1234/belnorfb")},
                      std::pair{"unencoded_at", QStringLiteral("postgresql://clerk:pw1234@x@h/db")},
                      std::pair{"bad_escape", QStringLiteral("postgresql://clerk:pw1234%zz@h/db")},
                      std::pair{"blank", QStringLiteral("postgresql://clerk:pw1234@h /db")},
                      std::pair{"fragment", QStringLiteral("postgresql://clerk:pw1234@h/db#x")},
                      std::pair{"port_zero", QStringLiteral("postgresql://clerk:pw1234@h:0/db")},
                      std::pair{"no_path", QStringLiteral("postgresql://clerk:pw1234@h")},
                      // A server address of another form is never a file name either.
                      std::pair{"other_scheme", QStringLiteral("pgsql://clerk:pw1234@127.0.0.1:1/db")},
                      std::pair{"other_scheme_no_at", QStringLiteral("mysql://clerk:pw1234/db")},
                      std::pair{"file_scheme", QStringLiteral("file:///srv/branch/belnorfb.sqlite")},
                      std::pair{"no_scheme", QStringLiteral("clerk:pw1234@host:5432/db")},
                      std::pair{"no_scheme_no_folder", QStringLiteral("clerk:pw1234@host")},
                      std::pair{"no_scheme_slash_in_password", QStringLiteral("clerk:pw/1234@host/db")},
                      std::pair{"no_scheme_user_host_port", QStringLiteral("clerk@host:5432/db")}),
    [](const auto& info) { return std::string(info.param.first); });

struct ReasonCase {
    const char* name;
    QString text;
    QString reason; // part of the message
};

class RefusedAddressReason : public ::testing::TestWithParam<ReasonCase> {};

// The message names the part that is wrong as the address was written, where a URL reader
// would mend a lone %, decode a key, or take a second @ for part of the host.
TEST_P(RefusedAddressReason, NamesThePartAsWritten) {
    try {
        StoreTarget::Parse(GetParam().text);
        FAIL() << "accepted";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(GetParam().reason)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedAddressReason,
    ::testing::Values(
        ReasonCase{"lone_percent_in_password", QStringLiteral("postgresql://clerk:pw%zz@h/db"),
                   QStringLiteral("a % in the user name or password")},
        ReasonCase{"lone_percent_in_database", QStringLiteral("postgresql://clerk@h/d%zz"),
                   QStringLiteral("a % in the database name")},
        ReasonCase{"lone_percent_in_setting", QStringLiteral("postgresql://clerk@h/db?sslmode=%zz"),
                   QStringLiteral("a % in the setting sslmode")},
        ReasonCase{"escaped_setting_key", QStringLiteral("postgresql://clerk@h/db?%73slmode=disable"),
                   QStringLiteral("(a key of other characters)")},
        ReasonCase{"second_at", QStringLiteral("postgresql://clerk:pw@x@h/db"), QStringLiteral("written %40")},
        ReasonCase{"empty_port", QStringLiteral("postgresql://clerk@h:/db"), QStringLiteral("from 1 to 65535")},
        ReasonCase{"port_of_six_digits", QStringLiteral("postgresql://clerk@h:005432/db"),
                   QStringLiteral("from 1 to 65535")},
        ReasonCase{"host_not_ascii", QStringLiteral("postgresql://clerk@호스트/db"),
                   QStringLiteral("not a host name or address")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreAddress, StoreIniNamesTheSharedStoreUnlessTheEnvironmentDoes) {
    TempHome home;
    QFile ini(home.Path() + QStringLiteral("/store.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[store]\r\nurl=postgresql://clerk@db.branch:5433/belnorfb\r\npassword=Pa55word\r\n");
    ini.close();

    StoreTarget t = Store::Target();
    EXPECT_EQ(t.engine, Engine::PostgreSQL);
    EXPECT_EQ(t.password, QStringLiteral("Pa55word"));
    EXPECT_EQ(Store::AliasTarget(), QStringLiteral("db.branch:5433/belnorfb"));

    qputenv("BELNORFB_STORE", "postgresql://other:Url5ecret@db2/belnorfb");
    t = Store::Target();
    EXPECT_EQ(t.host, QStringLiteral("db2"));
    EXPECT_EQ(t.password, QStringLiteral("Url5ecret")) << "the URL's own password wins over the file's";
    EXPECT_FALSE(Store::AliasTarget().contains(QStringLiteral("Url5ecret")));
    qunsetenv("BELNORFB_STORE");

    ASSERT_TRUE(QFile::remove(ini.fileName()));
    EXPECT_EQ(Store::Target().path, home.paths().StoreFile());
}

struct IniPasswordCase {
    const char* name;
    QByteArray written; // the bytes after "password="
    QString read;
};

class StoreIniPassword : public ::testing::TestWithParam<IniPasswordCase> {};

// A general INI reader takes , ; \ " and blanks at the ends for syntax; a password may hold
// any of them.
TEST_P(StoreIniPassword, IsReadExactlyAsWritten) {
    TempHome home;
    QFile ini(home.Path() + QStringLiteral("/store.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("; the shared store\r\n[store]\r\nurl = postgresql://clerk@db.branch/belnorfb \r\npassword=" +
              GetParam().written + "\r\n\r\n[other]\r\npassword=not this one\r\n");
    ini.close();
    const StoreTarget t = Store::Target();
    EXPECT_EQ(t.host, QStringLiteral("db.branch"));
    EXPECT_EQ(t.password, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreIniPassword,
                         ::testing::Values(IniPasswordCase{"plain", "Pa55word", QStringLiteral("Pa55word")},
                                           IniPasswordCase{"comma", "pa,ss", QStringLiteral("pa,ss")},
                                           IniPasswordCase{"semicolon", "pa;ss", QStringLiteral("pa;ss")},
                                           IniPasswordCase{"backslash", "pa\\ss\\", QStringLiteral("pa\\ss\\")},
                                           IniPasswordCase{"quotes", "\"pa\"ss\"", QStringLiteral("\"pa\"ss\"")},
                                           IniPasswordCase{"blanks_at_the_ends", " pa ss ", QStringLiteral(" pa ss ")},
                                           IniPasswordCase{"percent_and_hash", "%41#x", QStringLiteral("%41#x")},
                                           IniPasswordCase{"utf8", "\xeb\xb9\x84\xeb\xb0\x80", QStringLiteral("비밀")},
                                           // As Notepad saves Korean on a Korean Windows.
                                           IniPasswordCase{"cp949", "\xba\xf1\xb9\xd0", QStringLiteral("비밀")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreAddress, AMalformedAddressOrAStoreIniThatCannotBeReadIsNeverAFileStore) {
    TempHome home;
    qputenv("BELNORFB_STORE", "postgresql:/clerk:Secret99@127.0.0.1/belnorfb");
    try {
        Store::Target();
        FAIL() << "a malformed address was taken";
    } catch (const StoreError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("BELNORFB_STORE"))) << e.what();
        EXPECT_FALSE(message.contains(QStringLiteral("Secret99"))) << e.what();
    }
    EXPECT_EQ(Store::AliasTarget(), QStringLiteral("(저장소 주소가 잘못되었습니다)"));
    qunsetenv("BELNORFB_STORE");

    // A store.ini that is there but cannot be read leaves no one quietly on the file store.
    ASSERT_TRUE(QDir(home.Path()).mkdir(QStringLiteral("store.ini")));
    EXPECT_THROW(Store::Target(), StoreError);
}

// ---------------------------------------------------------------- opening a server store

struct OpenFailureCase {
    const char* name;
    bool needsServer;
    // The address to open and the password that must not show.
    std::function<std::pair<StoreTarget, QString>()> make;
    StoreFailure kind; // what the windows call it
};

class ServerOpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(ServerOpenFailure, NamesTheServerAndNeverThePassword) {
    const OpenFailureCase& c = GetParam();
    if (c.needsServer && TestServer().isEmpty())
        GTEST_SKIP() << "no test server (BELNORFB_TEST_PG)";
    const auto [target, password] = c.make();
    try {
        Store::Open(target);
        FAIL() << "opened " << target.Display().toStdString();
    } catch (const StoreError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(target.Display())) << e.what();
        EXPECT_FALSE(message.contains(password)) << e.what();
        EXPECT_EQ(e.Kind(), c.kind) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerOpenFailure,
                         ::testing::Values(
                             // Nothing listens on port 1 of the loopback: refused at once.
                             OpenFailureCase{"unreachable_server", false,
                                             [] {
                                                 return std::pair{
                                                     StoreTarget::Parse(QStringLiteral(
                                                         "postgresql://clerk:Secr3t-x@127.0.0.1:1/belnorfb")),
                                                     QStringLiteral("Secr3t-x")};
                                             },
                                             StoreFailure::Unreachable},
                             OpenFailureCase{"wrong_password", true,
                                             [] {
                                                 StoreTarget t = StoreTarget::Parse(TestServer());
                                                 t.password = QStringLiteral("Wr0ng-pa55");
                                                 return std::pair{t, t.password};
                                             },
                                             StoreFailure::Login},
                             OpenFailureCase{"unknown_database", true,
                                             [] {
                                                 StoreTarget t = StoreTarget::Parse(TestServer());
                                                 t.database = QStringLiteral("no_such_branch");
                                                 return std::pair{t, t.password};
                                             },
                                             StoreFailure::MissingDatabase}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreServer, ThePasswordMayComeFromTheEnvironment) {
    if (TestServer().isEmpty())
        GTEST_SKIP() << "no test server (BELNORFB_TEST_PG)";
    StoreTarget t = StoreTarget::Parse(TestServer());
    const QByteArray password = t.password.toUtf8();
    t.password.clear();
    qputenv("PGPASSWORD", password);
    std::unique_ptr<Store> s = Store::Open(t);
    qunsetenv("PGPASSWORD");
    EXPECT_EQ(s->Select(QStringLiteral("select 1 as one")).Number(0, u"one"), 1);
}

TEST(StoreServer, AServerThatGoesAwayFailsTheTransactionWholeAndIsFoundAgainAfterwards) {
    if (!StoresOnServer())
        GTEST_SKIP() << "the store is not on a server in this run";
    TempHome home;
    Store& s = home.CreateStore();
    std::unique_ptr<Store> admin = Store::Open(home.target());
    const double pid = s.Select(QStringLiteral("select pg_backend_pid() as pid")).Number(0, u"pid");

    s.Begin();
    s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")}});
    admin->Select(QStringLiteral("select pg_terminate_backend(cast(? as integer))"), {pid});
    try {
        s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0002")}});
        FAIL() << "appended on a connection the server closed";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(home.target().Display())) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(home.target().password)) << e.what();
    }
    EXPECT_TRUE(s.TransactionBroken());
    EXPECT_THROW(s.Commit(), StoreError);

    // Nothing of the transaction landed, and the same store works again.
    EXPECT_EQ(admin->Select(QStringLiteral("select count(*) as n from grpcode")).Number(0, u"n"), 0);
    s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0003")}});
    EXPECT_EQ(s.Select(QStringLiteral("select grp_code from grpcode")).Text(0, u"GRP_CODE"), QStringLiteral("0003"));
}

// The server's store is made by init in a database the administrator created: before that,
// the first statement says so instead of only "relation does not exist".
TEST(StoreServer, ADatabaseWithoutTheStoresTablesSaysToRunInit) {
    if (TestServer().isEmpty())
        GTEST_SKIP() << "no test server (BELNORFB_TEST_PG)";
    std::unique_ptr<Store> bare = Store::Open(StoreTarget::Parse(TestServer()));
    try {
        bare->Select(QStringLiteral("select * from holyday"));
        FAIL() << "read a table that is not there";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("not a store of this program yet")))
            << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("run \"belnorfb init\""))) << e.what();
    }
}

#ifdef Q_OS_UNIX
// What the process writes to its standard error while `run` runs: the server's client library
// writes the server's notices there.
QString StandardErrorOf(const std::function<void()>& run) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    const auto restore = [&] {
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
    };
    try {
        run();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

// A second init finds every table and index there: the server's "already exists, skipping" for
// each is no news to the clerk. What the store's connection hears afterwards still comes through.
TEST(StoreServer, CreatingWhatIsThereSaysNothing) {
    if (!StoresOnServer())
        GTEST_SKIP() << "the store is not on a server in this run";
    TempHome home;
    home.CreateStore();
    std::unique_ptr<Store> again;
    const QString said = StandardErrorOf([&] { again = Store::Create(home.target()); });
    EXPECT_FALSE(said.contains(QStringLiteral("NOTICE"))) << said.toStdString();
    EXPECT_TRUE(said.trimmed().isEmpty()) << said.toStdString();
    const QString later =
        StandardErrorOf([&] { again->Exec(QStringLiteral("do $$ begin raise notice 'still heard'; end $$")); });
    EXPECT_TRUE(later.contains(QStringLiteral("still heard"))) << later.toStdString();
}
#endif

QStringList* g_messages = nullptr;

// A server that goes away while a clerk works is reported once, by the store: the driver's
// complaints about each statement it can no longer free, or about a rollback on a closed
// connection, never reach the clerk before (or after) the real message.
TEST(StoreServer, AServerThatGoesAwayIsReportedWithoutTheDriversComplaints) {
    if (!StoresOnServer())
        GTEST_SKIP() << "the store is not on a server in this run";
    TempHome home;
    home.CreateStore();
    std::unique_ptr<Store> admin = Store::Open(home.target());
    QStringList messages;
    g_messages = &messages;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { g_messages->append(m); });
    {
        std::unique_ptr<Store> s = Store::Open(home.target());
        // Statements the connection has prepared and would free.
        for (const TableDef& t : Schema())
            s->Select(QStringLiteral("select count(*) as n from ") + t.name);
        const double pid = s->Select(QStringLiteral("select pg_backend_pid() as pid")).Number(0, u"pid");
        {
            Transaction tx(*s);
            admin->Select(QStringLiteral("select pg_terminate_backend(cast(? as integer))"), {pid});
            EXPECT_THROW(s->Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")}}),
                         StoreError);
        }
        // The next action finds the server again.
        EXPECT_EQ(s->Select(QStringLiteral("select count(*) as n from grpcode")).Number(0, u"n"), 0);
    }
    qInstallMessageHandler(nullptr);
    g_messages = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- numbering

// A list read as the grid scrolls stays whole while other statements run in between (the
// totals, the history, a save), on either store.
TEST(StoreStream, AWalkSurvivesOtherStatementsInBetween) {
    TempHome home;
    Store& s = home.CreateStore();
    {
        Transaction tx(s);
        for (int i = 1; i <= 600; ++i)
            s.Append(QStringLiteral("customer"),
                     {{QStringLiteral("Company_code"), QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'))}});
        tx.Commit();
    }
    Cursor walk = s.Stream(QStringLiteral("select company_code from customer order by company_code"));
    int read = 0;
    while (walk.Next()) {
        ++read;
        if (read % 100 == 0) {
            EXPECT_EQ(s.Select(QStringLiteral("select count(*) as n from customer")).Number(0, u"n"), 600);
            s.Exec(QStringLiteral("update customer set company_name = ? where company_code = ?"),
                   {QStringLiteral("x"), walk.Text(u"company_code")});
        }
    }
    EXPECT_EQ(read, 600);
}

Fields Row(const QString& company, const QString& rcnt) {
    return {{QStringLiteral("Company_code"), company},
            {QStringLiteral("Trade_dt"), QStringLiteral("20270105")},
            {QStringLiteral("Trade_code"), QStringLiteral("91")},
            {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
            {QStringLiteral("Amount"), 1000.0},
            {QStringLiteral("Rcnt"), rcnt}};
}

const Params kBatch{QStringLiteral("20270105"), QStringLiteral("91"), QStringLiteral("1234567")};

TEST(BatchNumbering, TakesTheHighestNumberOfItsOwnBatchPlusOne) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("belnorin"), Row(QStringLiteral("001"), QStringLiteral("0041")));
    s.Append(QStringLiteral("belnorin"), Row(QStringLiteral("002"), QStringLiteral("0007")));
    Fields otherDay = Row(QStringLiteral("001"), QStringLiteral("0900"));
    otherDay[1].second = QStringLiteral("20270106");
    s.Append(QStringLiteral("belnorin"), otherDay);
    s.Append(QStringLiteral("belnorout"), Row(QStringLiteral("001"), QStringLiteral("0500")));

    EXPECT_THROW(BatchNumbering(s, QStringLiteral("belnorin"), kBatch), StoreError) << "outside a transaction";
    Transaction tx(s);
    BatchNumbering n(s, QStringLiteral("belnorin"), kBatch);
    EXPECT_EQ(n.Highest(), 41);
    EXPECT_EQ(n.Take(), QStringLiteral("0042"));
    EXPECT_EQ(n.Take(), QStringLiteral("0043"));
    BatchNumbering empty(s, QStringLiteral("belnorin"),
                         {QStringLiteral("20270107"), QStringLiteral("91"), QStringLiteral("1234567")});
    EXPECT_EQ(empty.Take(), QStringLiteral("0001"));
}

// The batch's rows may have gone: a number its transmission file carried, or an import run
// stored, is not given again while that run stands. An undone run's numbers are free again,
// and another batch's or side's runs count for nothing here.
TEST(BatchNumbering, GoesOnAfterTheLastNumberOfTheBatchsStandingRuns) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("belnorin"), Row(QStringLiteral("001"), QStringLiteral("0041")));
    const auto journal = [&](const QString& kind, const QString& last, bool withdrawal = false,
                             const QString& tradeDt = kBatch[0].toString(), qint64 undoOf = 0) {
        RunLine line;
        line.kind = kind;
        line.scope = RunScope{.withdrawal = withdrawal,
                              .tradeDt = tradeDt,
                              .tradeCode = kBatch[1].toString(),
                              .gikwanCode = kBatch[2].toString(),
                              .company = QStringLiteral("001"),
                              .group = QString()};
        line.firstRcnt = QStringLiteral("0001");
        line.lastRcnt = last;
        line.undoOf = undoOf;
        Transaction tx(s);
        const qint64 id = RunLog::Write(s, line);
        tx.Commit();
        return id;
    };
    const auto next = [&] {
        Transaction tx(s);
        return BatchNumbering(s, QStringLiteral("belnorin"), kBatch).Take();
    };
    journal(runkind::kSend, QStringLiteral("0050"));
    EXPECT_EQ(next(), QStringLiteral("0051"));
    const qint64 import = journal(runkind::kImport, QStringLiteral("0060"));
    journal(runkind::kImport, QStringLiteral("0900"), true);
    journal(runkind::kImport, QStringLiteral("0800"), false, QStringLiteral("20270106"));
    journal(runkind::kGroupImport, QStringLiteral("0700"));
    EXPECT_EQ(next(), QStringLiteral("0061"));
    journal(runkind::kUndo, QStringLiteral("0060"), false, kBatch[0].toString(), import);
    EXPECT_EQ(next(), QStringLiteral("0051"));
}

TEST(BatchNumbering, AFullBatchGivesNoNumber) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("belnorin"), Row(QStringLiteral("001"), QStringLiteral("9998")));
    Transaction tx(s);
    BatchNumbering n(s, QStringLiteral("belnorin"), kBatch);
    EXPECT_EQ(n.Take(), QStringLiteral("9999"));
    EXPECT_TRUE(n.Full());
    EXPECT_EQ(n.Take(), QString());
}

// Two clerks, each with a connection of their own, add rows to one batch as fast as they can.
TEST(BatchNumbering, TwoClerksNumberingOneBatchAtOnceNeverShareANumber) {
    constexpr int kRounds = 150;
    TempHome home;
    Store& s = home.CreateStore();
    const StoreTarget target = home.target();

    std::latch start(2);
    std::mutex mutex;
    QStringList errors;
    const auto clerk = [&](const QString& company) {
        try {
            std::unique_ptr<Store> own = Store::Open(target);
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                Transaction tx(*own);
                BatchNumbering n(*own, QStringLiteral("belnorin"), kBatch);
                own->Append(QStringLiteral("belnorin"), Row(company, n.Take()));
                tx.Commit();
            }
        } catch (const std::exception& e) {
            const std::lock_guard lock(mutex);
            errors << QString::fromUtf8(e.what());
        }
    };
    std::thread a(clerk, QStringLiteral("001"));
    std::thread b(clerk, QStringLiteral("002"));
    a.join();
    b.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const Result shared = s.Select(QStringLiteral("select rcnt, count(*) as n from belnorin group by rcnt "
                                                  "having count(*) > 1 order by rcnt"));
    EXPECT_EQ(shared.Count(), 0) << "numbers taken twice, first "
                                 << (shared.IsEmpty() ? "" : shared.Text(0, 0).toStdString());
    const Result all = s.Select(QStringLiteral("select count(*) as n, max(rcnt) as last from belnorin"));
    EXPECT_EQ(all.Number(0, u"n"), 2 * kRounds);
    EXPECT_EQ(all.Text(0, u"last"), BatchNumbering::Format(2 * kRounds));
    // How often the turn passed from one clerk to the other: the race did overlap.
    const Result order = s.Select(QStringLiteral("select company_code from belnorin order by rcnt"));
    int turns = 0;
    for (int i = 1; i < order.Count(); ++i)
        turns += order.Text(i, 0) != order.Text(i - 1, 0);
    RecordProperty("turns", turns);
}

} // namespace
