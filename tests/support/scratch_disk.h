#pragma once
// A small disk of its own for a test, to make a full disk or a read-only home for real. It is
// a memory file system mounted over a temporary folder, which needs root; elsewhere Mounted()
// is false and the test skips. A home that cannot be written is made without one where the
// test does not run as root (see ReadOnlyFolder). A rename or link that puts a file in place
// fails on any disk through FailingFileSteps.

#include "core/outputfile.h"

#include <QByteArray>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace belnorfb::testing {

inline bool RunsAsRoot() {
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

class ScratchDisk {
public:
    explicit ScratchDisk(int kilobytes) : m_options(QByteArray("size=") + QByteArray::number(kilobytes) + "k") {
#ifdef Q_OS_LINUX
        if (RunsAsRoot() && m_dir.isValid())
            m_mounted =
                ::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0, m_options.constData()) == 0;
#endif
    }
    ~ScratchDisk() {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
#endif
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool Mounted() const {
        return m_mounted;
    }
    QString Path() const {
        return m_dir.path();
    }

    // Writes a filler file until no more than `kilobytes` are left free.
    void Fill(int kilobytes) {
        QFile filler(Path() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::Append));
        const QByteArray block(4096, 'x');
        while (QStorageInfo(Path()).bytesAvailable() > qint64(kilobytes) * 1024)
            if (filler.write(block) != block.size() || !filler.flush())
                break;
    }

    // Makes the whole disk read-only: even root cannot write to it then.
    bool MakeReadOnly() {
#ifdef Q_OS_LINUX
        return m_mounted && ::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                    m_options.constData()) == 0;
#else
        return false;
#endif
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_options;
    bool m_mounted = false;
};

// While it lives, the renames or links (`step`) onto a name ending in `to` and from one ending
// in `from` fail as an input/output error of the disk would; every other one is done.
class FailingFileSteps final : public FileSteps {
public:
    enum class Step { Rename, Link };
    FailingFileSteps(Step step, QString to, QString from = {})
        : m_step(step), m_to(std::move(to)), m_from(std::move(from)) {
        SetCurrentFileSteps(this);
    }
    ~FailingFileSteps() override { SetCurrentFileSteps(nullptr); }
    FailingFileSteps(const FailingFileSteps&) = delete;
    FailingFileSteps& operator=(const FailingFileSteps&) = delete;

    bool Rename(const QString& from, const QString& to, QString* error) override {
        return !Fails(Step::Rename, from, to, error) && FileSteps::Rename(from, to, error);
    }
    bool Link(const QString& from, const QString& to, QString* error) override {
        return !Fails(Step::Link, from, to, error) && FileSteps::Link(from, to, error);
    }
    int failed = 0; // steps made to fail so far

private:
    bool Fails(Step step, const QString& from, const QString& to, QString* error) {
        if (step != m_step || !to.endsWith(m_to) || !from.endsWith(m_from))
            return false;
        ++failed;
        if (error)
            *error = QStringLiteral("Input/output error");
        return true;
    }
    Step m_step;
    QString m_to, m_from;
};

} // namespace belnorfb::testing
