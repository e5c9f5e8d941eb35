/*
 * Tests how branch settings are read from and written to the settings file in code page 949.
 * ReadBranchSettings and ReadOsSetting are checked on present, missing, empty and damaged files,
 * along with the bank code derived from the Corvan구분 value. Further tests cover how IniFile parses
 * its StoreIni and Cp949 forms, and how Save encodes, keeps file modes and fails on a full disk.
 * Each test works in a TempHome, whose ConfigFile path is where the file is written and read. A
 * file that exists but cannot be read must yield a FileProblem text naming the cause and path, the
 * same text SettingsFileProblem returns.
 */
#include "core/codec.h"
#include "core/settings.h"
#include "support/scratch_disk.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace belnorfb;
using belnorfb::testing::RunsAsRoot;
using belnorfb::testing::ScratchDisk;
using belnorfb::testing::TempHome;

namespace {

// With no file every text value is empty and nothing fails. The derived bank code and the OS value
// still get their defaults.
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
    // An absent OS value reads as 0.
    EXPECT_EQ(ReadOsSetting(home.paths().ConfigFile()), QStringLiteral("0"));
}

TEST(BranchSettingsFile, ReadsKoreanSectionsAndKeysInCodePage949) {
    TempHome home;
    // The ; line is skipped as a comment, and spaces around = and after a value are trimmed.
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
    // Read from a line with spaces around = and after the value.
    EXPECT_EQ(s.TransferPassword, QStringLiteral("4821"));
    EXPECT_EQ(s.TolvaCode, QStringLiteral("T01"));
    EXPECT_EQ(s.TolvaPass, QStringLiteral("P02")); // key names compare without regard to case
    EXPECT_EQ(s.CorvanGubun, QStringLiteral("0"));
    // Derived from Corvan구분=0; the parameterized cases below give every branch of that rule.
    EXPECT_EQ(s.BranchBankCode, QStringLiteral("11"));
    EXPECT_EQ(ReadOsSetting(home.paths().ConfigFile()), QStringLiteral("1"));
}

struct CorvanCase {
    const char* name;
    QString corvan;
    QString bankCode;
};

class BranchBankCodeByKind : public ::testing::TestWithParam<CorvanCase> {};

// Each case goes through the file and through BranchBankCode directly, so both routes must derive
// the same code.
TEST_P(BranchBankCodeByKind, OnlyZeroGivesEleven) {
    TempHome home;
    home.WriteConfig(QStringLiteral("[지점]\nCorvan구분=") + GetParam().corvan + u'\n');
    EXPECT_EQ(ReadBranchSettings(home.paths().ConfigFile()).BranchBankCode, GetParam().bankCode);
    EXPECT_EQ(BranchBankCode(GetParam().corvan), GetParam().bankCode);
}

// Only the exact text 0 gives 11. The values 1, empty and any other text give 12.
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

// A missing section, a missing key or an empty value reads as 0. Any other text comes back as
// written and is not checked.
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
    // Bytes that do not decode in code page 949 sit on a line of their own. The good lines before
    // and after must still yield their values.
    f.write(QByteArray::fromHex("ff fe c8 0d 0a 80 81"));
    f.write(cp949::Encode(QStringLiteral("\r\nCorvan구분=1\r\n")));
    // One more such byte ends the file with no line end after it.
    f.write(QByteArray::fromHex("c8"));
    f.close();
    const BranchSettings s = ReadBranchSettings(home.paths().ConfigFile());
    EXPECT_EQ(s.BranchName, QStringLiteral("강남"));
    EXPECT_EQ(s.CorvanGubun, QStringLiteral("1"));
}

TEST(BranchSettingsFile, FirstSectionAndKeyOfANameWin) {
    // The first 지점명 in the first [지점] section wins. Neither the repeated key nor the second
    // section replaces it, so 첫째 is read.
    const IniFile ini = IniFile::Parse(cp949::Encode(QStringLiteral("[지점]\r\n지점명=첫째\r\n지점명=둘째\r\n"
                                                                    "[지점]\r\n지점명=셋째\r\n")));
    EXPECT_EQ(ini.Value(ini::kBranchSection, ini::kBranchName), QStringLiteral("첫째"));
}

struct IniFormCase {
    const char* name;
    QByteArray bytes;
    IniFile::Form form;
    QString url; // [store] url as written; null when not there
};

class IniForms : public ::testing::TestWithParam<IniFormCase> {};

// store.ini is UTF-8, or code page 949 when it is not valid UTF-8; there a [ without its ] begins
// no section and a section named again goes on with the first; config.ini is read as the profile
// functions read it.
TEST_P(IniForms, FindTheValueAsTheFileIsWritten) {
    const IniFormCase& c = GetParam();
    // RawValue returns the text after = as written, spaces included, as the first case's value
    // shows.
    EXPECT_EQ(IniFile::Parse(c.bytes, c.form).RawValue(QStringLiteral("store"), QStringLiteral("url")), c.url);
}

// StoreIni reads the file as UTF-8 when all of it is valid UTF-8, and as code page 949 otherwise.
// It matches section names without regard to case, continuing the first section when its name
// returns, and skips a line with an unclosed [. In Cp949 form the repeated [STORE] adds nothing to
// the first section, and the [note line ends it, so both of those cases find no value.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniForms,
    ::testing::Values(
        IniFormCase{"utf8_with_mark", "\xef\xbb\xbf[store]\r\nurl= \xeb\xb9\x84 \r\n", IniFile::Form::StoreIni,
                    QStringLiteral(" 비 ")},
        IniFormCase{"utf8_without_mark", "[store]\r\nurl=\xeb\xb9\x84\xeb\xb0\x80\r\n", IniFile::Form::StoreIni,
                    QStringLiteral("비밀")},
        // Not UTF-8: the code page config.ini is written in.
        IniFormCase{"cp949_store_ini", "[store]\r\nurl=\xba\xf1\xb9\xd0\r\n", IniFile::Form::StoreIni,
                    QStringLiteral("비밀")},
        // The file is one or the other as a whole: a UTF-8 note above does not make it UTF-8.
        IniFormCase{"cp949_below_a_utf8_note", "; \xeb\xb9\x84\r\n[store]\r\nurl=\xba\xf1\xb9\xd0\r\n",
                    IniFile::Form::StoreIni, QStringLiteral("비밀")},
        IniFormCase{"utf8_section_named_again", "[store]\r\nx=1\r\n[other]\r\nurl=b\r\n[STORE]\r\nurl=c\r\n",
                    IniFile::Form::StoreIni, QStringLiteral("c")},
        IniFormCase{"cp949_section_named_again", "[store]\r\nx=1\r\n[other]\r\nurl=b\r\n[STORE]\r\nurl=c\r\n",
                    IniFile::Form::Cp949, QString()},
        IniFormCase{"utf8_bracket_not_closed", "[store]\r\n[note\r\nurl=a\r\n", IniFile::Form::StoreIni,
                    QStringLiteral("a")},
        IniFormCase{"cp949_bracket_not_closed", "[store]\r\n[note\r\nurl=a\r\n", IniFile::Form::Cp949, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BranchSettingsFile, SavedFileReadsBackAndIsCodePage949) {
    TempHome home;
    IniFile ini;
    ini.SetValue(ini::kBranchSection, ini::kBranchName, QStringLiteral("똠방 지점"));
    ini.SetValue(ini::kBranchSection, ini::kCorvanGubun, QStringLiteral("1"));
    ini.SetValue(ini::kOtherSection, ini::kOs, QStringLiteral("0"));
    // Save writes every value set above to the given path, creating the file.
    ini.Save(home.paths().ConfigFile());
    QFile f(home.paths().ConfigFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("8c63"))); // 똠 in the Windows code page
    // Lines end in CR LF.
    EXPECT_TRUE(bytes.contains("\r\n"));
    // Reading back through ReadBranchSettings gives the same name, so saving and reading agree on
    // the code page.
    EXPECT_EQ(ReadBranchSettings(home.paths().ConfigFile()).BranchName, QStringLiteral("똠방 지점"));
}

// ---------------------------------------------------------------- files that cannot be read

void WriteBytes(const QString& path, const QByteArray& bytes) {
    // Writes raw bytes, so cases can build files Save would never produce.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Encodes as UTF-16 little-endian. WriteBom adds the byte order mark, and Default leaves it out.
QByteArray Utf16(const QString& text, QStringConverter::Flags flags) {
    QStringEncoder encoder(QStringEncoder::Utf16LE, flags);
    return encoder(text);
}

// Valid settings in code page 949 form with CR LF ends, which the cases rewrite in other encodings
// or line ends.
const QString kSettings = QStringLiteral("[지점]\r\n지점명=가람지점\r\n이체암호=4821\r\nCorvan구분=1\r\n");

struct ProblemCase {
    const char* name;
    // Creates the problem file at the given path before it is read.
    std::function<void(const QString& path)> make;
    QString cause; // part of the problem named
    // Set for cases that depend on file permissions, which root bypasses.
    bool needsNonRoot = false;
};

class SettingsFileProblems : public ::testing::TestWithParam<ProblemCase> {};

// A settings file that is there but cannot be read as one names its real cause, where every
// value would otherwise read as missing.
TEST_P(SettingsFileProblems, NameTheRealCause) {
    const ProblemCase& c = GetParam();
    if (c.needsNonRoot && RunsAsRoot())
        GTEST_SKIP() << "root reads every file";
    TempHome home;
    const QString path = home.paths().ConfigFile();
    c.make(path);
    const BranchSettings s = ReadBranchSettings(path);
    // The problem text names both the cause and the path in native separators. SettingsFileProblem
    // must return exactly the same text.
    EXPECT_TRUE(s.FileProblem.contains(c.cause)) << s.FileProblem.toStdString();
    EXPECT_TRUE(s.FileProblem.contains(QDir::toNativeSeparators(path))) << s.FileProblem.toStdString();
    EXPECT_EQ(SettingsFileProblem(path), s.FileProblem);
}

// A file is recognized as UTF-8 even when its content is ASCII only but begins with the UTF-8
// mark. UTF-16 is recognized with or without a mark. The causes must also name CR-only line ends,
// a folder, a named pipe and a file its owner can only write.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileProblems,
    ::testing::Values(
        ProblemCase{"utf8", [](const QString& p) { WriteBytes(p, kSettings.toUtf8()); }, QStringLiteral("UTF-8")},
        ProblemCase{"utf8_with_mark_ascii_only",
                    [](const QString& p) { WriteBytes(p, "\xef\xbb\xbf[OTHER]\r\nOS=1\r\n"); },
                    QStringLiteral("UTF-8")},
        ProblemCase{"utf16_with_mark",
                    [](const QString& p) { WriteBytes(p, Utf16(kSettings, QStringConverter::Flag::WriteBom)); },
                    QStringLiteral("UTF-16")},
        ProblemCase{"utf16_without_mark",
                    [](const QString& p) { WriteBytes(p, Utf16(kSettings, QStringConverter::Flag::Default)); },
                    QStringLiteral("UTF-16")},
        ProblemCase{"cr_only_line_ends",
                    [](const QString& p) {
                        QString cr = kSettings;
                        // Every CR LF becomes a lone CR before encoding, which is what the
                        // cr_only_line_ends cause names.
                        WriteBytes(p, cp949::Encode(cr.replace(QStringLiteral("\r\n"), QStringLiteral("\r"))));
                    },
                    QStringLiteral("CR뿐")},
        ProblemCase{"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, QStringLiteral("폴더")},
#ifdef Q_OS_UNIX
        // Reading a named pipe would wait for a writer that never comes.
        ProblemCase{"named_pipe",
                    [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
                    QStringLiteral("일반 파일이 아닙니다")},
#endif
        ProblemCase{"unreadable",
                    [](const QString& p) {
                        WriteBytes(p, cp949::Encode(kSettings));
                        // Only the owner's write bit is left, so opening for reading fails with
                        // the system's Permission denied text.
                        ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::WriteOwner));
                    },
                    QStringLiteral("Permission denied"), true}),
    [](const auto& info) { return std::string(info.param.name); });

// FileProblem stays empty when there is no file, when the file lacks the branch values, and when
// lines end in LF alone. The LF file still yields the branch name.
TEST(BranchSettingsFile, AReadableFileOrNoneNamesNoProblem) {
    TempHome home;
    const QString path = home.paths().ConfigFile();
    EXPECT_EQ(ReadBranchSettings(path).FileProblem, QString()) << "no file: the values are missing";
    WriteBytes(path, cp949::Encode(QStringLiteral("[기타Setting]\r\nOS=1\r\n")));
    EXPECT_EQ(ReadBranchSettings(path).FileProblem, QString()) << "a file without the values";
    WriteBytes(path, cp949::Encode(kSettings).replace("\r\n", "\n"));
    const BranchSettings s = ReadBranchSettings(path);
    EXPECT_EQ(s.FileProblem, QString()) << "LF line ends";
    EXPECT_EQ(s.BranchName, QStringLiteral("가람지점"));
}

TEST(BranchSettingsFile, ANewFileIsItsOwnersAloneAndAFileThereKeepsItsMode) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "file modes";
#else
    TempHome home;
    const QString path = home.paths().ConfigFile();
    IniFile ini;
    ini.SetValue(ini::kBranchSection, ini::kTransferPassword, QStringLiteral("4821"));
    // A umask of 0 keeps the process mask from removing bits, so the mode seen is the one Save
    // chose. The old mask is restored right after.
    const mode_t saved = ::umask(0);
    ini.Save(path);
    ::umask(saved);
    // A new file can be read and written by its owner and no one else.
    EXPECT_EQ(QFile::permissions(path),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // A group-read bit set on the existing file must survive the next Save.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ini.Save(path);
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadGroup)) << "the mode the branch gave it stays";
#endif
}

TEST(BranchSettingsFile, SavingOnAFullDiskSaysSoAndKeepsTheOldFile) {
    TempHome home;
    // A small disk of its own, filled after the first save so the next, larger save cannot fit.
    ScratchDisk disk(512);
    if (!disk.Mounted())
        GTEST_SKIP() << "a disk of its own needs root";
    const QString path = disk.Path() + QStringLiteral("/config.ini");
    IniFile ini;
    ini.SetValue(ini::kBranchSection, ini::kBranchName, QStringLiteral("가람지점"));
    ini.Save(path);
    disk.Fill(0);
    // An 8,000-character value makes the new file larger than the old one, so it needs space the
    // disk no longer has.
    ini.SetValue(ini::kBranchSection, ini::kTolvaCode, QString(8000, u'x'));
    try {
        // Save reports the failure by throwing std::runtime_error carrying the system's error
        // text.
        ini.Save(path);
        FAIL() << "saved on a full disk";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("No space left on device"))) << e.what();
    }
    // The old file is left whole: its branch name still reads, and the new TolvaCode never reached
    // it.
    EXPECT_EQ(ReadBranchSettings(path).BranchName, QStringLiteral("가람지점"));
    EXPECT_EQ(ReadBranchSettings(path).TolvaCode, QString());
}

} // namespace
