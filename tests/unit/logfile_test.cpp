// The log for IT: what it hides, how it rotates, and that it never stands in a run's way.
#include "core/logfile.h"
#include "core/ui.h"

#include "support/file_bytes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::ReadBytes;
using belnorfb::testing::WriteBytes;

namespace {

QString LogText(const QString& home) {
    return QString::fromUtf8(ReadBytes(logfile::PathIn(home)));
}

} // namespace

TEST(LogMasking, AccountNumbersKeepTheirLastFourDigitsAndPasswordsNone) {
    logfile::AddSecret(QStringLiteral("이체암호9876"));
    const struct {
        const char16_t* text;
        const char16_t* logged;
    } cases[] = {
        // Account numbers, written as clerks and client files write them.
        {u"301-0123-4561", u"***-****-4561"},
        {u"계좌 110123456789 오류", u"계좌 ********6789 오류"},
        {u"계좌번호110123456789가 없습니다", u"계좌번호********6789가 없습니다"},
        {u"check-account 11 301-0123-4561", u"check-account 11 ***-****-4561"},
        {u"'12345678901234'", u"'**********1234'"},
        // Numbers that are no account stay: dates, codes, times, amounts, counts, digests.
        {u"--date 20261215 --kind 91 --gikwan 3512001", u"--date 20261215 --kind 91 --gikwan 3512001"},
        {u"2026-12-15 09:30, run 12, 28건", u"2026-12-15 09:30, run 12, 28건"},
        {u"amount 1,234,567,890", u"amount 1,234,567,890"},
        {u"sha 3f2a123456789012bc", u"sha 3f2a123456789012bc"},
        // Passwords: in an address, after password=, and one the program read from a file.
        {u"postgresql://clerk:s3cret@db:5432/belnorfb", u"postgresql://clerk:***@db:5432/belnorfb"},
        {u"url=x; password=s3cret; y", u"url=x; password=***; y"},
        {u"암호 이체암호9876 틀림", u"암호 *** 틀림"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logfile::Masked(QString::fromUtf16(c.text)), QString::fromUtf16(c.logged))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(LogFile, AFullLogMovesToTheOldOnesAndTheOldestFallsOff) {
    QTemporaryDir home;
    const QString log = logfile::PathIn(home.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(log).absolutePath()));
    const QByteArray full(logfile::kRotateAt - 10, 'x');
    WriteBytes(log, full);
    WriteBytes(log + QStringLiteral(".1"), "one\n");
    WriteBytes(log + QStringLiteral(".2"), "two\n");
    WriteBytes(log + QStringLiteral(".3"), "three\n");
    logfile::Open(home.path());
    const auto closed = qScopeGuard([] { logfile::Close(); });

    qCInfo(lcRun) << "short"; // 10 bytes left: no line fits
    EXPECT_EQ(ReadBytes(log + QStringLiteral(".1")), full);
    EXPECT_EQ(ReadBytes(log + QStringLiteral(".2")), "one\n");
    EXPECT_EQ(ReadBytes(log + QStringLiteral(".3")), "two\n");
    EXPECT_FALSE(QFile::exists(log + QStringLiteral(".4")));
    EXPECT_TRUE(LogText(home.path()).endsWith(QStringLiteral(" INFO run: short\n")))
        << LogText(home.path()).toStdString();

    // The next line joins the new file.
    qCInfo(lcRun) << "again";
    EXPECT_EQ(LogText(home.path()).count(u'\n'), 2);
    EXPECT_EQ(ReadBytes(log + QStringLiteral(".1")), full);
}

TEST(LogFile, ALineSaysWhenWhoWhereAndWhichProcess) {
    QTemporaryDir home;
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "clerk7");
    logfile::Open(home.path());
    const auto closed = qScopeGuard([&] {
        logfile::Close();
        qputenv("USER", user);
    });
    qCWarning(lcStore) << "cannot connect";
    const QString line = LogText(home.path());
    EXPECT_TRUE(line.contains(QStringLiteral(" clerk7@"))) << line.toStdString();
    EXPECT_TRUE(line.contains(u'[' + QString::number(QCoreApplication::applicationPid()) + u']')) << line.toStdString();
    EXPECT_TRUE(line.contains(QDate::currentDate().toString(Qt::ISODate))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("WARN store: cannot connect"))) << line.toStdString();
}

TEST(LogFile, WarningsAndErrorsShownOnTheConsoleAreLoggedMasked) {
    QTemporaryDir home;
    logfile::Open(home.path());
    const auto closed = qScopeGuard([] { logfile::Close(); });
    std::FILE* console = std::tmpfile();
    ConsoleUi ui(console);
    ui.Warning(QStringLiteral("계좌 110123456789 확인"));
    ui.Information(QStringLiteral("완료되었습니다"));
    ui.Error(QStringLiteral("저장소 오류"));
    std::fclose(console);
    const QString text = LogText(home.path());
    EXPECT_TRUE(text.contains(QStringLiteral("WARN shown: 계좌 ********6789 확인"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ERROR shown: 저장소 오류"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("완료되었습니다"))) << text.toStdString();
}

TEST(LogFile, AHomeWhoseLogCannotBeWrittenLosesTheLinesAndNothingElse) {
    QTemporaryDir home;
    // A file where the log folder would be: no folder can be made there, as on a full or
    // read-only disk.
    WriteBytes(QDir(home.path()).filePath(QStringLiteral("log")), "not a folder");
    logfile::Open(home.path());
    const auto closed = qScopeGuard([] { logfile::Close(); });
    qCInfo(lcRun) << "dropped";
    EXPECT_EQ(ReadBytes(QDir(home.path()).filePath(QStringLiteral("log"))), "not a folder");

    // Nor is a home made for the log: a folder not there stays away.
    const QString missing = QDir(home.path()).filePath(QStringLiteral("gone"));
    logfile::Open(missing);
    qCInfo(lcRun) << "dropped";
    EXPECT_FALSE(QFileInfo::exists(missing));
}
