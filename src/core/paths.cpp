/*
 * Resolves the home folder: an explicit choice first, then BELNORFB_HOME, then a default for the
 * platform. The fixed files and folders inside it are all built from that one string. Names that
 * come from stored text pass through SafeFileName before they join a path. Files are made
 * owner-only by opening them while StrictUmask holds the process umask at 077, then setting the
 * mode outright when the file is new. CreateOwnerOnly builds on OpenOwnerOnly for a file that must
 * not exist yet.
 */
#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace belnorfb {

namespace {
// Set only by SetHomeFolder; empty means no explicit choice has been made.
QString& ExplicitHome() {
    static QString home;
    return home;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// While it lives, files are created owner-only from their first moment, before the mode is
// set outright: no other account can open one in between. The umask belongs to the whole
// process, so changes to it take turns.
class StrictUmask {
public:
    StrictUmask() {
#ifdef Q_OS_UNIX
        // The mutex is taken before the umask changes, so two threads never save each other's
        // mask. It stays held until the destructor restores the saved mask, so opens made under it
        // take turns.
        Mutex().lock();
        m_saved = ::umask(077);
#endif
    }
    ~StrictUmask() {
#ifdef Q_OS_UNIX
        ::umask(m_saved);
        Mutex().unlock();
#endif
    }
    StrictUmask(const StrictUmask&) = delete;
    StrictUmask& operator=(const StrictUmask&) = delete;

private:
#ifdef Q_OS_UNIX
    static QMutex& Mutex() {
        static QMutex mutex;
        return mutex;
    }
    mode_t m_saved = 0;
#endif
};

} // namespace

QString HomeFolder() {
    if (!ExplicitHome().isEmpty())
        return ExplicitHome();
    // The variable's value is made absolute on each call, so a relative value depends on the
    // current folder at that moment.
    const QString fromEnv = qEnvironmentVariable("BELNORFB_HOME");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Belnorfb");
#else
    return QDir::homePath() + QStringLiteral("/belnorfb");
#endif
}

void SetHomeFolder(const QString& dir) {
    // An empty `dir` clears the explicit choice but leaves BELNORFB_HOME as it is, so HomeFolder
    // falls back to that variable.
    ExplicitHome() = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
    if (!ExplicitHome().isEmpty())
        qputenv("BELNORFB_HOME", ExplicitHome().toUtf8());
}

QString Paths::ConfigFile() const {
    return home + QStringLiteral("/config.ini");
}
QString Paths::StoreFile() const {
    return home + QStringLiteral("/belnorfb.sqlite");
}
QString Paths::DataFolder() const {
    return home + QStringLiteral("/data");
}
QString Paths::SendFolder() const {
    return home + QStringLiteral("/send");
}

QString Paths::BackupFolder() const {
    return home + QStringLiteral("/backup");
}

QString Paths::SendFolderFor(const QString& transferDate) const {
    // left(6) gives yyyymm and mid(6, 2) gives dd. A text of only six characters yields an empty
    // day part, so the path ends in '/'.
    return SendFolder() + u'/' + transferDate.left(6) + u'/' + transferDate.mid(6, 2);
}

QString Paths::TransmissionFile(const QString& transferDate, const QString& gikwanCode) const {
    // The code is trimmed and then made safe, so "  A/B " becomes "A_B.Dat".
    return SendFolderFor(transferDate) + u'/' + SafeFileName(gikwanCode.trimmed()) + QStringLiteral(".Dat");
}

QString Paths::LauncherChoiceFile() const {
    return home + QStringLiteral("/launcher-choice.ini");
}

Paths HomePaths() {
    return Paths{HomeFolder()};
}

QString SafeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool bad = c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
                         c == u'>' || c == u'|' || c.unicode() < 0x20;
        out += bad ? QChar(u'_') : c;
    }
    // Applied after the character pass, left to right without overlap: "../x" first becomes ".._x"
    // and then "___x", while "..." becomes "__.".
    out.replace(QStringLiteral(".."), QStringLiteral("__"));
    out = out.trimmed();
    if (out.isEmpty() || out == QStringLiteral("."))
        out = QStringLiteral("_");
    return out;
}

bool IsImportErrorFileName(const QString& fileName) {
    const QString mark = QString::fromUtf16(kImportErrorMark);
    // Both the mark at the start and "-" followed by the mark anywhere count, but only in a name
    // ending in ".txt".
    return fileName.endsWith(QStringLiteral(".txt")) && (fileName.startsWith(mark) || fileName.contains(u'-' + mark));
}

bool IsInsideFolder(const QString& path, const QString& folder) {
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The '/' keeps a sibling such as "data2" from counting as inside "data". The folder itself
    // counts as inside it. Only the text of the paths is compared.
    return p.startsWith(f + u'/') || p == f;
}

bool OpenOwnerOnly(QFileDevice& file, QIODevice::OpenMode mode) {
    if (auto* save = qobject_cast<QSaveFile*>(&file)) {
        // Checked before opening, because the open creates the file; only a file new to its place
        // is given the owner-only mode.
        const bool replaces = QFileInfo::exists(save->fileName());
        bool opened = false;
        {
            const StrictUmask strict;
            opened = save->open(mode);
        }
        if (!opened)
            return false;
        // A default ACL of the folder overrides the umask: the mode is set outright as well.
        if (!replaces && !save->setPermissions(kOwnerOnly)) {
            save->cancelWriting();
            return false;
        }
        return true;
    }
    auto* plain = qobject_cast<QFile*>(&file);
    // Other kinds of device are opened as they are, with no mode set.
    if (!plain)
        return file.open(mode);
    const bool existed = plain->exists();
    bool opened = false;
    {
        const StrictUmask strict;
        // The permissions argument applies only when the open creates the file.
        opened = plain->open(mode, kOwnerOnly);
    }
    if (!opened)
        return false;
    if (!existed && !plain->setPermissions(kOwnerOnly)) {
        plain->close();
        return false;
    }
    return true;
}

bool CreateOwnerOnly(const QString& path) {
    QFile file(path);
    if (file.exists())
        return false;
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Checked again after the failed open, so a file made by another process in between
        // returns false rather than throwing.
        if (file.exists())
            return false; // made by another process in between
        throw std::runtime_error("cannot create " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 file.errorString().toStdString());
    }
    return true;
}

} // namespace belnorfb
