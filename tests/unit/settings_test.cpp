#include "core/codec.h"
#include "core/settings.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::TempHome;

namespace {

TEST(BranchSettingsFile, MissingFileReadsEverythingEmpty) {
    TempHome home;
    const BranchSettings s = ReadBranchSettings(home.paths().ConfigFile());
    EXPECT_TRUE(s.BranchName.isEmpty());
    EXPECT_TRUE(s.TransferPassword.isEmpty());
    EXPECT_TRUE(s.TolvaCode.isEmpty());
    EXPECT_TRUE(s.TolvaPass.isEmpty());
    EXPECT_TRUE(s.CorvanGubun.isEmpty());
    // An empty branch kind falls on the "otherwise" side.
    EXPECT_EQ(s.BranchBankCode, QStringLiteral("12"));
    EXPECT_EQ(ReadOsSetting(home.paths().ConfigFile()), QStringLiteral("0"));
}

TEST(BranchSettingsFile, ReadsKoreanSectionsAndKeysInCodePage949) {
    TempHome home;
    home.WriteConfig(QStringLiteral("; written by the branch registration screen\n"
                                    "[지점]\n"
                                    "지점명=새마을 중앙지점\n"
                                    "이체암호 = 4821 \n"
                                    "TOLVA_CODE=T01\n"
                                    "tolva_pass=P02\n"
                                    "Corvan구분=0\n"
                                    "[기타Setting]\n"
                                    "OS=1\n"));
    // The file really is code page 949, not UTF-8.
    QFile f(home.paths().ConfigFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(cp949::Encode(QStringLiteral("지점명"))));

    const BranchSettings s = ReadBranchSettings(home.paths().ConfigFile());
    EXPECT_EQ(s.BranchName, QStringLiteral("새마을 중앙지점"));
    EXPECT_EQ(s.TransferPassword, QStringLiteral("4821"));
    EXPECT_EQ(s.TolvaCode, QStringLiteral("T01"));
    EXPECT_EQ(s.TolvaPass, QStringLiteral("P02")); // key names compare without regard to case
    EXPECT_EQ(s.CorvanGubun, QStringLiteral("0"));
    EXPECT_EQ(s.BranchBankCode, QStringLiteral("11"));
    EXPECT_EQ(ReadOsSetting(home.paths().ConfigFile()), QStringLiteral("1"));
}

struct CorvanCase {
    const char* name;
    QString corvan;
    QString bankCode;
};

class BranchBankCodeByKind : public ::testing::TestWithParam<CorvanCase> {};

TEST_P(BranchBankCodeByKind, OnlyZeroGivesEleven) {
    TempHome home;
    home.WriteConfig(QStringLiteral("[지점]\nCorvan구분=") + GetParam().corvan + u'\n');
    EXPECT_EQ(ReadBranchSettings(home.paths().ConfigFile()).BranchBankCode, GetParam().bankCode);
    EXPECT_EQ(BranchBankCode(GetParam().corvan), GetParam().bankCode);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BranchBankCodeByKind,
                         ::testing::Values(CorvanCase{"zero", QStringLiteral("0"), QStringLiteral("11")},
                                           CorvanCase{"one", QStringLiteral("1"), QStringLiteral("12")},
                                           CorvanCase{"empty", QString(), QStringLiteral("12")},
                                           CorvanCase{"other", QStringLiteral("7"), QStringLiteral("12")}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OsCase {
    const char* name;
    QString file;
    QString expected;
};

class OsSetting : public ::testing::TestWithParam<OsCase> {};

TEST_P(OsSetting, EmptyOrMissingReadsZero) {
    TempHome home;
    home.WriteConfig(GetParam().file);
    EXPECT_EQ(ReadOsSetting(home.paths().ConfigFile()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, OsSetting,
    ::testing::Values(OsCase{"one", QStringLiteral("[기타Setting]\nOS=1\n"), QStringLiteral("1")},
                      OsCase{"empty", QStringLiteral("[기타Setting]\nOS=\n"), QStringLiteral("0")},
                      OsCase{"key_missing", QStringLiteral("[기타Setting]\nX=1\n"), QStringLiteral("0")},
                      OsCase{"section_missing", QStringLiteral("[지점]\nOS=1\n"), QStringLiteral("0")},
                      OsCase{"other_text", QStringLiteral("[기타Setting]\nOS=yes\n"), QStringLiteral("yes")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BranchSettingsFile, BytesThatAreNotCodePage949ReadAsFarAsTheyGo) {
    TempHome home;
    QFile f(home.paths().ConfigFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::Encode(QStringLiteral("[지점]\r\n지점명=강남\r\n")));
    f.write(QByteArray::fromHex("ff fe c8 0d 0a 80 81"));
    f.write(cp949::Encode(QStringLiteral("\r\nCorvan구분=1\r\n")));
    f.write(QByteArray::fromHex("c8"));
    f.close();
    const BranchSettings s = ReadBranchSettings(home.paths().ConfigFile());
    EXPECT_EQ(s.BranchName, QStringLiteral("강남"));
    EXPECT_EQ(s.CorvanGubun, QStringLiteral("1"));
}

TEST(BranchSettingsFile, FirstSectionAndKeyOfANameWin) {
    const IniFile ini = IniFile::Parse(cp949::Encode(QStringLiteral("[지점]\r\n지점명=첫째\r\n지점명=둘째\r\n"
                                                                    "[지점]\r\n지점명=셋째\r\n")));
    EXPECT_EQ(ini.Value(ini::kBranchSection, ini::kBranchName), QStringLiteral("첫째"));
}

TEST(BranchSettingsFile, SavedFileReadsBackAndIsCodePage949) {
    TempHome home;
    IniFile ini;
    ini.SetValue(ini::kBranchSection, ini::kBranchName, QStringLiteral("똠방 지점"));
    ini.SetValue(ini::kBranchSection, ini::kCorvanGubun, QStringLiteral("1"));
    ini.SetValue(ini::kOtherSection, ini::kOs, QStringLiteral("0"));
    ini.Save(home.paths().ConfigFile());
    QFile f(home.paths().ConfigFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("8c63"))); // 똠 in the Windows code page
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_EQ(ReadBranchSettings(home.paths().ConfigFile()).BranchName, QStringLiteral("똠방 지점"));
}

} // namespace
