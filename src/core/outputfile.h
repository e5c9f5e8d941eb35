#pragma once
// Files the program writes: a target must be a regular file or not there yet, so that a
// device, a pipe or a link is never replaced or written through; and a file is put in
// place whole, replacing the previous one in one step.

#include <QString>
#include <QTemporaryFile>
#include <functional>

namespace belnorfb {

// Why `path` cannot take a file the program writes (it exists and is no regular file, or is a
// symbolic link); the empty text when it can.
QString OutputTargetProblem(const QString& path);

// Throws std::runtime_error with OutputTargetProblem's text when there is one.
void RequireOutputTarget(const QString& path);

// Why `path` cannot be read as an input file (a client file, a result file, a sample): there is
// none, or it is a folder, a pipe or a device (whose reading may never end), or it cannot be
// opened; the empty text when it can. Only a regular file is ever opened here.
QString InputFileProblem(const QString& path);

// True when `path` names something that is there but is no regular file (a folder, a pipe, a
// device): a file a clerk chose that is never to be opened.
bool IsNoRegularFile(const QString& path);

// Why writing `path` failed, in words a clerk can act on: "the disk that holds FOLDER is full"
// when no room is left there, else `reason` (the system's own words; "the write failed" when
// it has none).
QString WriteFailure(const QString& path, const QString& reason);

// Writes `bytes` as the whole of `path` (beside it first, synced, then put in place in one
// step): the file that stands there is never replaced by a part of the new one. False with
// `error` (WriteFailure's words) when it cannot, the file that stood there as it was.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);

// The steps of the file system that put a file in place. Tests put in their own to make one
// fail as a failing disk would.
class FileSteps {
public:
    virtual ~FileSteps() = default;
    // Moves `from` onto `to` in one step, replacing a file that is there.
    virtual bool Rename(const QString& from, const QString& to, QString* error);
    // Gives the file `from` the second name `to`; fails when `to` exists. Where the file
    // system has no second names, `to` becomes a whole copy of `from` (CopyAsNewName).
    virtual bool Link(const QString& from, const QString& to, QString* error);
    // Copies `from` whole to `to` (synced beside it, then renamed), failing when `to` exists.
    static bool CopyAsNewName(const QString& from, const QString& to, QString* error);
};

// The steps the program runs on; tests replace them for their duration.
FileSteps& CurrentFileSteps();
void SetCurrentFileSteps(FileSteps* steps); // nullptr restores the real ones

// Moves `from` onto `to` in one step, replacing a file that is there. False with `error`
// set when it cannot.
bool ReplaceFile(const QString& from, const QString& to, QString* error);

// A file that takes its place in step with the caller's record of it (a store transaction):
// written whole beside the target (a file without a name where the file system has them,
// else <name>.XXXXXX; it takes that name only to be put in place), put in place before the record commits,
// the file it replaces kept aside as <name>.previous (a second name of it; an empty file when
// there was none) until the record has committed or the file has been taken back. The caller
// keeps every other writer of the target out from Open to Keep or TakeBack.
class StagedFile {
public:
    explicit StagedFile(QString target);
    // The temporary file is removed; a file put in place and neither kept nor taken back is
    // taken back.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Puts right what a writer killed part-way left beside the target: a file kept aside goes
    // back in place (an empty one: the target goes) unless `onRecord` says the target is the
    // file on record, and temporary files are removed. Then creates the temporary file, with
    // the mode of the file it will replace, owner-only for a new one. Throws
    // std::runtime_error when either cannot be done.
    void Open(const std::function<bool()>& onRecord);
    bool Existed() const { return m_existed; } // a file stood at the target when it was opened
    QIODevice& Device() { return m_temp; }
    // Writes out and syncs what was written. False with `error` when it cannot.
    bool Finish(QString* error);
    // Keeps the present file aside and puts the new one in its place. False with `error` when
    // it cannot, the target as it was.
    bool PutInPlace(QString* error);
    // The record committed: the file kept aside is let go.
    void Keep();
    // The record did not commit: the previous file goes back, or the new one goes when there
    // was none. False with `error` when that fails; the file kept aside then stays for the
    // next Open to put back.
    bool TakeBack(QString* error);

    QString AsidePath() const { return m_target + QStringLiteral(".previous"); }
    // Whether `fileName` is the name of a temporary file beside the target.
    bool IsTemporaryName(const QString& fileName) const;

private:
    QString m_target;
    QTemporaryFile m_temp;
    bool m_existed = false;
    bool m_placed = false; // put in place, neither kept nor taken back yet
};

} // namespace belnorfb
