#include "core/store.h"
#include "host/commands.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::TempHome;

namespace {

struct Outcome {
    int code;
    QString out;
    QString err;
};

QString ReadAll(std::FILE* f) {
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    std::fclose(f);
    return QString::fromUtf8(bytes);
}

Outcome Command(const QStringList& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = RunCommand(ParseCommandLine(args), out, err);
    return {code, ReadAll(out), ReadAll(err)};
}

struct AccountCase {
    const char* name;
    QStringList args;
    int code;
    QString outStart;
};

class CheckAccountCommandLine : public ::testing::TestWithParam<AccountCase> {};

TEST_P(CheckAccountCommandLine, AnswersWithADefinedExitCodeAndAClearLine) {
    const AccountCase& c = GetParam();
    const Outcome r = Command(QStringList{QStringLiteral("check-account")} << c.args);
    EXPECT_EQ(r.code, c.code) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(c.outStart)) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CheckAccountCommandLine,
    ::testing::Values(
        // 3010123456: S = 109, r = 9, check digit 1 (weights 5399357117, mod 10).
        AccountCase{"passes", {QStringLiteral("11"), QStringLiteral("301-0123-4561")}, 0, QStringLiteral("ok\n")},
        AccountCase{"wrong_check_digit", {QStringLiteral("11"), QStringLiteral("30101234562")}, 1, QStringLiteral("fail\n")},
        AccountCase{"empty_account", {QStringLiteral("11"), QString()}, 1, QStringLiteral("fail\n")},
        AccountCase{"two_hundred_characters", {QStringLiteral("11"), QString(200, u'7')}, 1, QStringLiteral("fail\n")},
        AccountCase{"period_in_a_weighed_position", {QStringLiteral("11"), QStringLiteral("3010.234561")}, 2,
                    QStringLiteral("error: ")},
        AccountCase{"one_character_bank", {QStringLiteral("1"), QStringLiteral("30101234561")}, 2,
                    QStringLiteral("error: 은행코드 오류입니다.")},
        AccountCase{"bank_not_a_number", {QStringLiteral("1a"), QStringLiteral("30101234561")}, 2,
                    QStringLiteral("error: 은행코드는 숫자만 입력 가능합니다.")},
        AccountCase{"missing_account", {QStringLiteral("11")}, 2, QStringLiteral("error: ")},
        AccountCase{"missing_both", {}, 2, QStringLiteral("error: ")},
        AccountCase{"bank_without_rules", {QStringLiteral("99"), QStringLiteral("30101234561")}, 1,
                    QStringLiteral("fail\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InitCommand, CreatesFoldersAndStoreAndKeepsWhatExists) {
    TempHome home;
    const QString target = home.Path() + QStringLiteral("/branch");
    Outcome r = Command({QStringLiteral("--home"), target, QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QDir(target + QStringLiteral("/data")).exists());
    EXPECT_TRUE(QDir(target + QStringLiteral("/send")).exists());
    {
        std::unique_ptr<Store> s = Store::OpenSqlite(target + QStringLiteral("/belnorfb.sqlite"));
        s->Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")}});
    }
    r = Command({QStringLiteral("init"), QStringLiteral("--home"), target});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("store kept")));
    std::unique_ptr<Store> s = Store::OpenSqlite(target + QStringLiteral("/belnorfb.sqlite"));
    EXPECT_EQ(s->Select(QStringLiteral("select * from bankcode")).Count(), 1);
}

TEST(InitCommand, AHomeThatCannotBeMadeIsNamed) {
    TempHome home;
    const QString blocker = home.Path() + QStringLiteral("/plain-file");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const Outcome r = Command({QStringLiteral("--home"), blocker + QStringLiteral("/branch"), QStringLiteral("init")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("plain-file"))) << r.err.toStdString();
}

TEST(CommandLine, UnknownCommandsAndOptionsAreBadArguments) {
    EXPECT_EQ(Command({QStringLiteral("frobnicate")}).code, 2);
    EXPECT_EQ(Command({QStringLiteral("--home")}).code, 2);
    EXPECT_EQ(Command({QStringLiteral("--bogus")}).code, 2);
    const Outcome help = Command({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("check-account")));
    EXPECT_FALSE(NeedsWindows(ParseCommandLine({QStringLiteral("check-account"), QStringLiteral("11"), QStringLiteral("1")})));
    EXPECT_TRUE(NeedsWindows(ParseCommandLine({QStringLiteral("--home"), QStringLiteral("/x")})));
    EXPECT_TRUE(NeedsWindows(ParseCommandLine({QStringLiteral("gruvel")})));
}

} // namespace
