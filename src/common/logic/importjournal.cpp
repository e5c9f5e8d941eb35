/*
 * Keeps one import run's journal state. Open records the client file's name, digest, size and
 * start time. Confirm and StillAdmitted compare the digest with earlier runs of the same kind and
 * scope, and Write stores the run's line and its rejected lines. Confirm must come before
 * StillAdmitted, since the earlier run the clerk accepts in Confirm is the one StillAdmitted lets
 * through.
 */
#include "common/logic/importjournal.h"

#include "common/logic/importrun.h"
#include "core/logfile.h"
#include "core/store.h"
#include "core/ui.h"

#include <QFileInfo>

namespace belnorfb {

QString msg::AlreadyConverted(const QString& shownTime, int n) {
    return QStringLiteral("이 파일은 ") + shownTime + QStringLiteral("에 이미 변환되었습니다(") + QString::number(n) +
           QStringLiteral("건). 다시 변환하시겠습니까?");
}

bool ImportJournal::Open(const QString& path) {
    m_file = QFileInfo(path).fileName();
    m_started = RunLog::Now();
    m_sha = RunLog::FileDigest(path, &m_size);
    RunLine started;
    started.kind = m_kind;
    started.scope = m_scope;
    started.fileName = m_file;
    qCInfo(lcRun).noquote() << QStringLiteral("started:") << RunLog::Described(started)
                            << QStringLiteral("size %1").arg(m_size);
    // An empty digest means the file could not be read; the later checks then let the run through.
    return !m_sha.isEmpty();
}

bool ImportJournal::Confirm(Ui& ui) {
    m_refused.reset();
    if (m_sha.isEmpty() || m_policy == RepeatedFile::Convert)
        return true;
    const std::optional<RunLine> earlier = RunLog::SameFile(m_store, m_kind, m_scope, m_sha);
    // Runs up to the accepted id were already agreed to, so only a newer one asks again.
    if (!earlier || earlier->id <= m_accepted)
        return true;
    if (m_policy == RepeatedFile::Ask &&
        ui.QuestionDefaultNo(msg::AlreadyConverted(RunLog::Shown(earlier->started), earlier->stored))) {
        m_accepted = earlier->id;
        return true;
    }
    // Reached under Refuse, or when the clerk answers No.
    m_refused = earlier;
    return false;
}

bool ImportJournal::StillAdmitted() {
    if (m_sha.isEmpty() || m_policy == RepeatedFile::Convert)
        return true;
    const std::optional<RunLine> earlier = RunLog::SameFile(m_store, m_kind, m_scope, m_sha);
    return !earlier || earlier->id <= m_accepted;
}

void ImportJournal::Write(const ImportCounts& counts, bool interrupted, const QByteArray& rejectedLines,
                          const QString& firstRcnt, const QString& lastRcnt) {
    RunLine e;
    e.kind = m_kind;
    e.scope = m_scope;
    e.fileName = m_file;
    e.fileSize = m_size;
    e.fileSha = m_sha;
    e.started = m_started;
    e.stored = counts.converted;
    e.rejected = counts.rejected;
    e.firstRcnt = firstRcnt;
    e.lastRcnt = lastRcnt;
    e.outcome = interrupted ? runoutcome::kInterrupted : counts.stopped ? runoutcome::kStopped : runoutcome::kDone;
    m_writtenId = RunLog::Write(m_store, e);
    RunLog::WriteRejects(m_store, m_writtenId, rejectedLines);
}

} // namespace belnorfb
