// What the commands leave in the log for IT: a store that cannot be reached (never with its
// password), the errors a clerk is shown, and each run's start and end.
#include "core/logfile.h"
#include "support/command_run.h"
#include "support/file_bytes.h"
#include "support/temp_home.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

QString LogOf(const TempHome& home) {
    return QString::fromUtf8(ReadBytes(logfile::PathIn(home.Path())));
}

} // namespace

TEST(CommandLog, AStoreThatCannotBeReachedIsLoggedWithoutItsPassword) {
    const struct {
        const char* name;
        QByteArray environment; // BELNORFB_STORE, or none
        QByteArray storeIni;    // the home's store.ini, or none
    } cases[] = {
        {"password_in_the_address", "postgresql://clerk:Pw-4u8c1x@127.0.0.1:1/belnorfb?connect_timeout=3", {}},
        {"password_in_store_ini",
         {},
         "[store]\r\nurl=postgresql://clerk@127.0.0.1:1/belnorfb?connect_timeout=3\r\npassword=Pw-4u8c1x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const auto unset = qScopeGuard([] { qunsetenv("BELNORFB_STORE"); });
        if (!c.environment.isEmpty())
            qputenv("BELNORFB_STORE", c.environment);
        if (!c.storeIni.isEmpty())
            WriteBytes(home.Path() + QStringLiteral("/store.ini"), c.storeIni);
        const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("batches")});
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        const QString log = LogOf(home);
        EXPECT_TRUE(log.contains(QStringLiteral("WARN store: cannot connect to the store 127.0.0.1:1/belnorfb")))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("4u8c1x"))) << log.toStdString();
    }
}

TEST(CommandLog, AnErrorACommandShowsLandsInTheLogWithTheRunsStartAndEnd) {
    TempHome home;
    home.CreateStore();
    const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("send"), QStringLiteral("--date"),
                               QStringLiteral("20261299"), QStringLiteral("--kind"), QStringLiteral("91"),
                               QStringLiteral("--gikwan"), QStringLiteral("3512001")});
    ASSERT_EQ(r.code, 2);
    const QString log = LogOf(home);
    const qsizetype start = log.indexOf(QStringLiteral("INFO run: start: belnorfb send --date 20261299"));
    const qsizetype shown = log.indexOf(QStringLiteral("WARN shown: error: --date must be a date written YYYYMMDD"));
    const qsizetype end = log.indexOf(QStringLiteral("INFO run: end: belnorfb send exit 2"));
    EXPECT_GE(start, 0) << log.toStdString();
    EXPECT_GT(shown, start) << log.toStdString();
    EXPECT_GT(end, shown) << log.toStdString();
    // The usage that follows the error is the clerk's help, not an event.
    EXPECT_FALSE(log.contains(QStringLiteral("usage:"))) << log.toStdString();
}

TEST(CommandLog, AnAccountNumberOnTheCommandLineIsLoggedMasked) {
    TempHome home;
    const Outcome r = Command({QStringLiteral("--home"), home.Path(), QStringLiteral("check-account"),
                               QStringLiteral("11"), QStringLiteral("301-0123-4561")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString log = LogOf(home);
    EXPECT_TRUE(log.contains(QStringLiteral("check-account 11 ***-****-4561"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("0123"))) << log.toStdString();
}
