#include "core/outputfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace belnorfb {

namespace {

FileSteps*& InstalledSteps() {
    static FileSteps* steps = nullptr;
    return steps;
}

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// True when the step was done; else false with `error` set.
bool Done(const std::error_code& code, QString* error) {
    if (code && error)
        *error = QString::fromLocal8Bit(code.message());
    return !code;
}

// Syncs the folder, so that the names just given in it last as the store's commit does.
void SyncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

QString OutputTargetProblem(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return QDir::toNativeSeparators(path) + QStringLiteral(" is a link; the program writes only regular files");
    if (info.exists() && !info.isFile())
        return QDir::toNativeSeparators(path) +
               QStringLiteral(" exists and is not a regular file (a folder, a device or a pipe): it is left alone");
    return {};
}

QString InputFileProblem(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return QStringLiteral("no file was named");
    const QFileInfo info(path); // a link is judged by what it leads to
    if (!info.exists())
        return QStringLiteral("cannot read ") + shown + QStringLiteral(": there is no such file");
    if (info.isDir())
        return QStringLiteral("cannot read ") + shown + QStringLiteral(": it is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("cannot read ") + shown +
               QStringLiteral(": it is not a regular file (a pipe or a device); give a file saved on disk");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + shown + QStringLiteral(": ") + file.errorString();
    return {};
}

QString WriteFailure(const QString& path, const QString& reason) {
    // Less free room than this where a write failed: the disk is full, whatever words the
    // failing call chose (a buffered write's failure is often told as "Unknown error").
    constexpr qint64 kNearlyFull = 1 << 20;
    const QString folder = QFileInfo(path).absolutePath();
    const QStorageInfo disk(folder);
    if (reason == QString::fromLocal8Bit(std::strerror(ENOSPC)) ||
        (disk.isValid() && disk.bytesAvailable() < kNearlyFull))
        return QStringLiteral("the disk that holds %1 is full").arg(QDir::toNativeSeparators(folder));
    if (reason.isEmpty() || reason == QStringLiteral("Unknown error"))
        return QStringLiteral("the write failed");
    return reason;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = WriteFailure(path, why);
        return false;
    };
    if (const QString problem = OutputTargetProblem(path); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Every step is checked: a short write or a failed flush leaves the previous file standing.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return fail(why);
    }
#endif
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool IsNoRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

void RequireOutputTarget(const QString& path) {
    if (const QString problem = OutputTargetProblem(path); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
}

bool FileSteps::Rename(const QString& from, const QString& to, QString* error) {
    std::error_code code;
    std::filesystem::rename(NativePath(from), NativePath(to), code);
    return Done(code, error);
}

bool FileSteps::Link(const QString& from, const QString& to, QString* error) {
    std::error_code code;
#ifdef Q_OS_UNIX
    // linkat, the call Qt's own links go through: one trace or fault of links covers both.
    if (::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(), 0) != 0)
        code.assign(errno, std::generic_category());
#else
    std::filesystem::create_hard_link(NativePath(from), NativePath(to), code);
#endif
    // A file system without second names (FAT, some shares) gets a whole copy instead.
    if (code == std::errc::operation_not_permitted || code == std::errc::operation_not_supported ||
        code == std::errc::function_not_supported || code == std::errc::too_many_links)
        return CopyAsNewName(from, to, error);
    return Done(code, error);
}

bool FileSteps::CopyAsNewName(const QString& from, const QString& to, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return fail(Native(to) + QStringLiteral(" exists"));
    // Copied whole and synced beside `to` first, so that `to` is never a part of the file.
    QFile source(from);
    QTemporaryFile copy(to + QStringLiteral(".XXXXXX"));
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    if (!copy.open())
        return fail(copy.errorString());
    copy.setPermissions(source.permissions());
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            return fail(source.errorString());
        if (copy.write(block) != block.size())
            return fail(copy.errorString());
    }
    if (!copy.flush())
        return fail(copy.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(copy.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    copy.close();
    // Checked again just before: the caller keeps every other writer of `to` out.
    if (QFileInfo::exists(to))
        return fail(Native(to) + QStringLiteral(" exists"));
    std::error_code code;
    std::filesystem::rename(NativePath(copy.fileName()), NativePath(to), code);
    if (!code)
        copy.setAutoRemove(false);
    return Done(code, error);
}

FileSteps& CurrentFileSteps() {
    static FileSteps real;
    return InstalledSteps() ? *InstalledSteps() : real;
}

void SetCurrentFileSteps(FileSteps* steps) {
    InstalledSteps() = steps;
}

bool ReplaceFile(const QString& from, const QString& to, QString* error) {
    return CurrentFileSteps().Rename(from, to, error);
}

StagedFile::StagedFile(QString target) : m_target(std::move(target)) {}

StagedFile::~StagedFile() {
    if (m_placed)
        TakeBack(nullptr);
    // The temporary file goes with m_temp: once in place, its name is gone already.
}

bool StagedFile::IsTemporaryName(const QString& fileName) const {
    // QTemporaryFile puts six letters or digits in place of XXXXXX.
    static const QRegularExpression kSix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString name = QFileInfo(m_target).fileName();
    return fileName.startsWith(name) && kSix.match(QStringView(fileName).mid(name.size())).hasMatch();
}

void StagedFile::Open(const std::function<bool()>& onRecord) {
    const QFileInfo target(m_target);
    const QString aside = AsidePath();
    if (QFileInfo(aside).isFile()) {
        // A writer died between keeping the previous file aside and letting it go. When its
        // record committed, the file in place is the one on record and the copy aside is let
        // go; otherwise the file in place is unknown to the record and the previous one goes
        // back (none when the copy aside is empty).
        if (target.isFile() && onRecord()) {
            QFile::remove(aside);
        } else if (QFileInfo(aside).size() > 0) {
            QString error;
            if (!CurrentFileSteps().Rename(aside, m_target, &error))
                throw std::runtime_error("cannot put the previous file " + Native(aside).toStdString() + " back in " +
                                         Native(m_target).toStdString() + ": " + error.toStdString());
        } else {
            if (target.exists() && !QFile::remove(m_target))
                throw std::runtime_error("cannot remove " + Native(m_target).toStdString() +
                                         ", which no run put in place");
            QFile::remove(aside);
        }
    }
    QDir folder = target.absoluteDir();
    for (const QString& name :
         folder.entryList({target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (IsTemporaryName(name))
            folder.remove(name);

    m_existed = QFileInfo::exists(m_target);
    m_temp.setFileTemplate(m_target + QStringLiteral(".XXXXXX"));
    if (!m_temp.open()) // created owner-only
        throw std::runtime_error("cannot write " + Native(m_target).toStdString() + ": " +
                                 m_temp.errorString().toStdString());
    if (m_existed)
        m_temp.setPermissions(QFile::permissions(m_target));
}

bool StagedFile::Finish(QString* error) {
    QString why;
    if (!m_temp.flush() || m_temp.error() != QFileDevice::NoError)
        why = WriteFailure(m_target, m_temp.errorString());
#ifdef Q_OS_UNIX
    else if (::fsync(m_temp.handle()) != 0)
        why = WriteFailure(m_target, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    m_temp.close();
    if (why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}

bool StagedFile::PutInPlace(QString* error) {
    const QString aside = AsidePath();
    FileSteps& steps = CurrentFileSteps();
    if (m_existed) {
        // The present file gets a second name; the new one then replaces it in one step.
        if (!steps.Link(m_target, aside, error))
            return false;
        if (!steps.Rename(m_temp.fileName(), m_target, error)) {
            QFile::remove(aside);
            return false;
        }
    } else {
        // An empty file aside says there was none; the link fails rather than replace a file
        // that came meanwhile.
        QFile none(aside);
        if (!none.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (error)
                *error = none.errorString();
            return false;
        }
        none.close();
        if (!steps.Link(m_temp.fileName(), m_target, error)) {
            QFile::remove(aside);
            return false;
        }
        QFile::remove(m_temp.fileName()); // left behind, the next Open removes it
    }
    SyncFolder(QFileInfo(m_target).absolutePath());
    m_placed = true;
    return true;
}

void StagedFile::Keep() {
    m_placed = false;
    QFile::remove(AsidePath()); // left behind, the next Open lets it go
}

bool StagedFile::TakeBack(QString* error) {
    if (!m_placed)
        return true;
    m_placed = false;
    const QString aside = AsidePath();
    if (m_existed) {
        if (!CurrentFileSteps().Rename(aside, m_target, error))
            return false;
    } else {
        if (!QFile::remove(m_target)) {
            if (error)
                *error = QStringLiteral("cannot remove ") + Native(m_target);
            return false;
        }
        QFile::remove(aside);
    }
    SyncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

} // namespace belnorfb
