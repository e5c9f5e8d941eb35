#pragma once
// The journal's part in an import: the same client file is never converted into a batch (or
// a group) twice without the clerk saying so, and every run leaves its line in the journal.

#include "core/runlog.h"

#include <QString>
#include <optional>

namespace belnorfb {

class Store;
class Ui;
struct ImportCounts;

// What a run does with a file that an earlier run converted into the same batch or group.
enum class RepeatedFile {
    Ask,     // the window asks, No by default
    Refuse,  // the command refuses unless told --again
    Convert, // converted again without a word
};

class ImportJournal {
public:
    ImportJournal(Store& store, QString kind, RunScope scope, RepeatedFile policy)
        : m_store(store), m_kind(std::move(kind)), m_scope(std::move(scope)), m_policy(policy) {}

    // Reads the client file's digest and notes the start. False when the file cannot be read
    // (the run itself then says so).
    bool Open(const QString& path);
    // Before the run, outside any transaction: asks about (or refuses) a file an earlier run
    // converted. False when the run must not go on; `Refused()` then names the earlier run.
    bool Confirm(Ui& ui);
    // In the run's transaction, under the batch's (the group's) lock: false when a run of the
    // same file landed since `Confirm`; the caller confirms again and runs anew.
    bool StillAdmitted();
    // The run's line and the lines it rejected, in its transaction.
    void Write(const ImportCounts& counts, bool interrupted, const QByteArray& rejectedLines,
               const QString& firstRcnt = {}, const QString& lastRcnt = {});

    // The earlier run that `Confirm` refused, or the clerk declined to convert again.
    const std::optional<RunLine>& Refused() const { return m_refused; }
    const RunScope& Scope() const { return m_scope; }
    qint64 WrittenId() const { return m_writtenId; }

private:
    Store& m_store;
    QString m_kind;
    RunScope m_scope;
    RepeatedFile m_policy;
    QString m_file, m_sha, m_started;
    qint64 m_size = 0;
    qint64 m_accepted = 0; // the latest earlier run the clerk agreed to convert again after
    std::optional<RunLine> m_refused;
    qint64 m_writtenId = 0;
};

namespace msg {
// "이 파일은 " + yyyy-mm-dd hh:mm + "에 이미 변환되었습니다(" + n + "건). 다시 변환하시겠습니까?"
QString AlreadyConverted(const QString& shownTime, int n);
} // namespace msg

} // namespace belnorfb
