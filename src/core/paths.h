#pragma once
// The home folder and the fixed places inside it.

#include <QIODevice>
#include <QString>

class QFileDevice;

namespace belnorfb {

// Home folder: an explicit choice (--home), else BELNORFB_HOME, else C:\Belnorfb on
// Windows and ~/belnorfb elsewhere.
QString HomeFolder();

// Makes `dir` the home folder of this process (the --home option). The plug-ins read the
// same choice through BELNORFB_HOME, so it is passed on in the environment too.
void SetHomeFolder(const QString& dir);

struct Paths {
    QString home;
    QString ConfigFile() const; // <home>/config.ini
    QString StoreFile() const;  // <home>/belnorfb.sqlite
    QString DataFolder() const; // <home>/data: client files, import error files, error data files
    QString SendFolder() const; // <home>/send: transmission files
    // <home>/backup: copies of the store taken before it is changed.
    QString BackupFolder() const;
    // send/yyyymm/dd for a transfer date "yyyymmdd".
    QString SendFolderFor(const QString& transferDate) const;
    // The transmission file of a batch: send/yyyymm/dd/<institution code>.Dat. The code comes
    // from the code tables: it names a file, never a path.
    QString TransmissionFile(const QString& transferDate, const QString& gikwanCode) const;
    // <home>/launcher-choice.ini: the batch the launcher chose for the next workbench.
    QString LauncherChoiceFile() const;
};

Paths HomePaths();

// A name built from stored text, made safe to use as one file name: path separators, ".."
// and characters no file system takes are replaced, so the file stays in its folder.
QString SafeFileName(const QString& name);

// The mark in the name of the error file an import writes into data/, beside the client files:
// "<company>-이체오류자료-<yyyymmdd>.txt" in the workbenches, "이체오류자료-.txt" in the group manager.
inline constexpr char16_t kImportErrorMark[] = u"이체오류자료-";
// True for a name an import gives its error file: such a file is no client file to open.
bool IsImportErrorFileName(const QString& fileName);

// True when `path` lies inside `folder` once both are made absolute and clean.
bool IsInsideFolder(const QString& path, const QString& folder);

// Opens a QFile or QSaveFile for writing so that a file new to its place is readable and
// writable by its owner only, whatever the umask: the files of a home hold passwords. A
// file that is there keeps its mode (a QSaveFile passes it on to the file that replaces it).
// False, with the device's error, when it cannot be opened or its mode cannot be set.
bool OpenOwnerOnly(QFileDevice& file, QIODevice::OpenMode mode = QIODevice::WriteOnly);

// Creates `path` empty and owner-only when there is no file there; true when it was made.
// Throws std::runtime_error when it cannot be made.
bool CreateOwnerOnly(const QString& path);

} // namespace belnorfb
