// A file put in place in step with the record of it: what a failed step leaves, what taking it
// back does, and what the next writer makes of what a killed one left beside the target.
#include "core/outputfile.h"
#include "support/file_bytes.h"
#include "support/scratch_disk.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

const QString kName = QStringLiteral("1234567.Dat");

// A name beside the target: the target's name and `suffix`.
QString Named(const char* suffix) {
    return kName + QString::fromLatin1(suffix);
}

class StagedFileTest : public ::testing::Test {
protected:
    QString Target() const { return m_dir.path() + u'/' + kName; }
    QString Beside(const QString& name) const { return m_dir.path() + u'/' + name; }
    QStringList Names() const {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    // A file staged over the target, written with `bytes` and synced.
    void Stage(StagedFile& file, const QByteArray& bytes, bool onRecord = true) {
        file.Open([=] { return onRecord; });
        file.Device().write(bytes);
        QString error;
        ASSERT_TRUE(file.Finish(&error)) << error.toStdString();
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(StagedFileTest, KeptItReplacesThePreviousFileWithItsModeOrStandsOwnerOnly) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over a file" : "a new file");
        QFile::remove(Target());
        if (existed) {
            WriteBytes(Target(), "old");
            QFile::setPermissions(Target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }
        {
            StagedFile file(Target());
            Stage(file, "new");
            EXPECT_EQ(file.Existed(), existed);
            QString error;
            ASSERT_TRUE(file.PutInPlace(&error)) << error.toStdString();
            EXPECT_EQ(ReadBytes(Target()), QByteArray("new"));
            EXPECT_EQ(ReadBytes(file.AsidePath()), existed ? QByteArray("old") : QByteArray());
            file.Keep();
        }
        EXPECT_EQ(Names(), QStringList{kName});
        EXPECT_EQ(ReadBytes(Target()), QByteArray("new"));
#ifdef Q_OS_UNIX
        EXPECT_EQ(FileMode(Target()), existed ? 0640 : 0600);
#endif
    }
}

// A file system without second names (FAT, some shares): the file kept aside is a whole copy,
// and keeping or taking back ends as it does with links.
TEST_F(StagedFileTest, WithoutSecondNamesAWholeCopyStandsInForThem) {
    struct NoLinks final : FileSteps {
        bool Link(const QString& from, const QString& to, QString* error) override {
            return CopyAsNewName(from, to, error);
        }
        NoLinks() { SetCurrentFileSteps(this); }
        ~NoLinks() override { SetCurrentFileSteps(nullptr); }
    } steps;
    for (const bool keep : {true, false})
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(keep ? "kept" : "taken back") + (existed ? ", over a file" : ", a new file"));
            QFile::remove(Target());
            if (existed)
                WriteBytes(Target(), "old");
            {
                StagedFile file(Target());
                Stage(file, "new");
                QString error;
                ASSERT_TRUE(file.PutInPlace(&error)) << error.toStdString();
                EXPECT_EQ(ReadBytes(Target()), QByteArray("new"));
                EXPECT_EQ(ReadBytes(file.AsidePath()), existed ? QByteArray("old") : QByteArray());
                if (keep) {
                    file.Keep();
                } else {
                    ASSERT_TRUE(file.TakeBack(&error)) << error.toStdString();
                }
            }
            EXPECT_EQ(Names(), (keep || existed) ? QStringList{kName} : QStringList{});
            if (keep || existed) {
                EXPECT_EQ(ReadBytes(Target()), keep ? QByteArray("new") : QByteArray("old"));
            }
        }
    // Like a link, the copy never replaces a file that is there.
    WriteBytes(Beside(Named(".other")), "other");
    QString error;
    EXPECT_FALSE(FileSteps::CopyAsNewName(Target(), Beside(Named(".other")), &error));
    EXPECT_EQ(ReadBytes(Beside(Named(".other"))), QByteArray("other"));
}

TEST_F(StagedFileTest, TakenBackThePreviousFileStandsAgainOrNoneAtAll) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over a file" : "a new file");
        QFile::remove(Target());
        if (existed)
            WriteBytes(Target(), "old");
        {
            StagedFile file(Target());
            Stage(file, "new");
            QString error;
            ASSERT_TRUE(file.PutInPlace(&error)) << error.toStdString();
            ASSERT_TRUE(file.TakeBack(&error)) << error.toStdString();
        }
        EXPECT_EQ(Names(), existed ? QStringList{kName} : QStringList{});
        EXPECT_EQ(ReadBytes(Target()), existed ? QByteArray("old") : QByteArray());
    }
}

// Each step of putting the file in place can fail: the target is then as it was, and nothing
// is left beside it.
struct FailedStep {
    const char* name;
    bool existed;
    FailingFileSteps::Step step;
    QString to;
};

class StagedFileSteps : public StagedFileTest, public ::testing::WithParamInterface<FailedStep> {};

TEST_P(StagedFileSteps, FailLeavingTheTargetAsItWas) {
    const FailedStep& c = GetParam();
    if (c.existed)
        WriteBytes(Target(), "old");
    {
        FailingFileSteps failing(c.step, c.to);
        StagedFile file(Target());
        Stage(file, "new");
        QString error;
        EXPECT_FALSE(file.PutInPlace(&error));
        EXPECT_EQ(failing.failed, 1);
        EXPECT_EQ(error, QStringLiteral("Input/output error"));
    }
    EXPECT_EQ(Names(), c.existed ? QStringList{kName} : QStringList{});
    EXPECT_EQ(ReadBytes(Target()), c.existed ? QByteArray("old") : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StagedFileSteps,
    ::testing::Values(FailedStep{"keeping_the_previous_aside", true, FailingFileSteps::Step::Link, Named(".previous")},
                      FailedStep{"the_rename_over_it", true, FailingFileSteps::Step::Rename, kName},
                      FailedStep{"the_link_of_a_new_file", false, FailingFileSteps::Step::Link, kName}),
    [](const auto& info) { return std::string(info.param.name); });

// The record did not commit and the previous file cannot go back: it stays aside, and the next
// writer puts it back before anything else.
TEST_F(StagedFileTest, APreviousFileThatCannotGoBackIsPutBackByTheNextWriter) {
    WriteBytes(Target(), "old");
    {
        StagedFile file(Target());
        Stage(file, "new");
        QString error;
        ASSERT_TRUE(file.PutInPlace(&error)) << error.toStdString();
        FailingFileSteps failing(FailingFileSteps::Step::Rename, kName, Named(".previous"));
        EXPECT_FALSE(file.TakeBack(&error));
    }
    EXPECT_EQ(Names(), (QStringList{kName, Named(".previous")}));
    EXPECT_EQ(ReadBytes(Target()), QByteArray("new"));
    StagedFile next(Target());
    next.Open([] { return false; }); // the file in place is not the one on record
    EXPECT_EQ(ReadBytes(Target()), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(next.AsidePath()));
}

// What a writer killed at some step left beside the target, and the next writer's Open.
struct Leftovers {
    const char* name;
    QByteArray target; // null: none
    QByteArray aside;  // null: none; empty: there was no file before
    bool onRecord;     // the file in place is the one the record names
    QStringList others;
    QByteArray expected; // the target afterwards; null: none
    QStringList left;    // the names beside it afterwards
};

class StagedFileLeftovers : public StagedFileTest, public ::testing::WithParamInterface<Leftovers> {};

TEST_P(StagedFileLeftovers, ArePutRightByTheNextWritersOpen) {
    const Leftovers& c = GetParam();
    if (!c.target.isNull())
        WriteBytes(Target(), c.target);
    if (!c.aside.isNull())
        WriteBytes(Target() + QStringLiteral(".previous"), c.aside);
    for (const QString& name : c.others)
        WriteBytes(Beside(name), "left");
    {
        StagedFile next(Target());
        next.Open([&] { return c.onRecord; });
        EXPECT_EQ(next.Existed(), !c.expected.isNull());
    }
    EXPECT_EQ(ReadBytes(Target()), c.expected.isNull() ? QByteArray() : c.expected);
    EXPECT_EQ(QFile::exists(Target()), !c.expected.isNull());
    QStringList names = Names();
    names.removeAll(kName);
    EXPECT_EQ(names, c.left);
}

const QByteArray kNone;         // no such file
const QByteArray kEmpty("", 0); // an empty file
const QByteArray kOld("old"), kNew("new");

INSTANTIATE_TEST_SUITE_P(
    Kills, StagedFileLeftovers,
    ::testing::Values(
        // Killed while writing: its temporary files go, nothing else.
        Leftovers{"while_writing", kOld, kNone, true, {Named(".Ab12Cd"), Named(".zz99ZZ")}, kOld, {}},
        // After the new file went in place, before the record committed.
        Leftovers{"before_the_record", kNew, kOld, false, {}, kOld, {}},
        Leftovers{"before_the_record_of_a_new_file", kNew, kEmpty, false, {}, kNone, {}},
        // Before the new file went in place.
        Leftovers{"before_the_link_of_a_new_file", kNone, kEmpty, false, {Named(".Ab12Cd")}, kNone, {}},
        Leftovers{"before_the_rename", kOld, kOld, true, {Named(".Ab12Cd")}, kOld, {}},
        // After the record committed: the file in place is the one on record.
        Leftovers{"after_the_record", kNew, kOld, true, {}, kNew, {}},
        Leftovers{"after_the_record_of_a_new_file", kNew, kEmpty, true, {}, kNew, {}},
        // Names that are no temporary file of this target stay.
        Leftovers{"other_files",
                  kOld,
                  kNone,
                  true,
                  {Named(".bak"), Named(".Ab12Cd7"), Named("x.Ab12Cd"), QStringLiteral("2345678.Dat.Ab12Cd")},
                  kOld,
                  {Named(".Ab12Cd7"), Named(".bak"), Named("x.Ab12Cd"), QStringLiteral("2345678.Dat.Ab12Cd")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// On a disk with no room left, a file written whole fails with the words a clerk can act on,
// and the file that stood there stays as it was.
TEST(WholeFile, OnAFullDiskFailsSayingSoAndKeepsTheFileThatStood) {
    belnorfb::testing::ScratchDisk disk(512);
    if (!disk.Mounted())
        GTEST_SKIP() << "a disk of its own needs root";
    const QString path = disk.Path() + QStringLiteral("/report.pdf");
    QString error;
    ASSERT_TRUE(belnorfb::WriteWholeFile(path, QByteArray("kept"), &error)) << error.toStdString();
    disk.Fill(0);
    EXPECT_FALSE(belnorfb::WriteWholeFile(path, QByteArray(256 * 1024, 'x'), &error));
    EXPECT_EQ(error, QStringLiteral("the disk that holds %1 is full").arg(disk.Path()));
    EXPECT_EQ(ReadBytes(path), QByteArray("kept"));
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("report.pdf.")),
              QStringList());
}

} // namespace
