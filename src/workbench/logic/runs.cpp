/*
 * Backs the runs window. It turns run-log and change-log lines into display rows and undoes an
 * import run by deleting that run's range of sequence numbers from the side's request table.
 * UndoRefusal holds every rule that blocks an undo. RunsList::UndoRow checks it before asking the
 * clerk, and UndoImportRun checks it again under the batch lock, so a change made between the two
 * is caught. The deletion, the history recount and the undo's own run line share one transaction.
 * RunsList keeps the Runs and Changes of the current batch and reloads them after an undo.
 */
#include "workbench/logic/runs.h"

#include "core/decode.h"
#include "core/numbering.h"
#include "core/particle.h"
#include "core/store.h"
#include "core/ui.h"
#include "workbench/logic/controller.h"
#include "workbench/logic/messages.h"
#include "workbench/logic/profile.h"
#include "workbench/logic/windows.h"

#include <QHash>
#include <QSet>

namespace belnorfb {

// The particle is attached to the whole "작업번호 N" phrase, so it follows the number.
QString msg::UndoDone(qint64 id, int removed) {
    return WithParticle(QStringLiteral("작업번호 ") + QString::number(id), Particle::Direction) +
           QStringLiteral(" 변환된 자료 ") + QString::number(removed) + QStringLiteral("건을 삭제하였습니다.");
}

QString msg::NoRejects(qint64 id) {
    return QStringLiteral("작업번호 ") + QString::number(id) + QStringLiteral("에는 오류 자료가 없습니다.");
}

QString msg::RejectsNotKept(qint64 id, int rejected) {
    return QStringLiteral("작업번호 ") + QString::number(id) + QStringLiteral("의 오류 자료 ") +
           QString::number(rejected) + QStringLiteral("건은 기록되어 있지 않습니다.");
}

QString msg::RejectsCaption(qint64 id, const QString& fileName) {
    return QStringLiteral("작업번호 ") + QString::number(id) + QStringLiteral(" (") + fileName + u')';
}

QString msg::RowHistoryCaption(const QString& rcnt, const QString& name) {
    return QStringLiteral("순번 ") + rcnt + u' ' + name + QStringLiteral(" 변경내역");
}

namespace {

// Sets only code and message. Every other field keeps the value a default UndoResult has.
UndoResult Refused(UndoResult::Code code, const QString& message) {
    UndoResult r;
    r.code = code;
    r.message = message;
    return r;
}

QString RunName(qint64 id) {
    return QStringLiteral("작업번호 ") + QString::number(id);
}

// The rows of a batch's run: its range of sequence numbers.
const QString kRunRange =
    QStringLiteral("(trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?) and (rcnt >= ?) and (rcnt <= ?)");

} // namespace

// Returns a refusal at the first failed check, or nullopt when the undo may go ahead. The checks
// run in order: the run exists on this side, it is an import, it was not undone already, it stored
// rows, no send run of the batch came after it, and none of its rows has a result other than '98'.
std::optional<UndoResult> UndoRefusal(Store& store, const Profile& profile, qint64 id) {
    const bool withdrawal = !profile.IsDeposit();
    const std::optional<RunLine> run = RunLog::Find(store, id);
    // A run of the other side is reported as missing, the same as an unknown id, naming the side
    // asked about.
    if (!run || run->scope.withdrawal != withdrawal)
        return Refused(UndoResult::Code::Unknown, RunName(id) + QStringLiteral("의 작업이 없습니다. (") +
                                                      (withdrawal ? QStringLiteral("출금") : QStringLiteral("입금")) +
                                                      u')');
    if (run->kind != runkind::kImport)
        return Refused(UndoResult::Code::NotAnImport,
                       WithParticle(RunName(id), Particle::Topic) + u' ' + RunKindName(run->kind) +
                           QStringLiteral(" 작업이므로 취소할 수 없습니다. 변환 작업만 취소할 수 있습니다."));
    if (const std::optional<RunLine> undo = RunLog::UndoOf(store, id))
        return Refused(UndoResult::Code::AlreadyUndone, WithParticle(RunName(id), Particle::Topic) +
                                                            QStringLiteral(" 이미 취소되었습니다(작업번호 ") +
                                                            QString::number(undo->id) + QStringLiteral(", ") +
                                                            RunLog::Shown(undo->started) + QStringLiteral(")."));
    // A run with no recorded first rcnt or no stored rows has nothing to delete.
    if (run->firstRcnt.isEmpty() || run->stored == 0)
        return Refused(UndoResult::Code::NothingStored,
                       WithParticle(RunName(id), Particle::Direction) + QStringLiteral(" 변환된 자료가 없습니다."));
    // Any send run of the same side and batch with a larger id counts as logged after the import.
    // Ordering by id with limit 1 quotes the earliest such run's end time and id.
    const Result sent = store.Select(
        QStringLiteral("select id, end_tm from runlog where kind = ? and side = ? and trade_dt = ? and trade_code = ? "
                       "and gikwan_code = ? and id > ? order by id limit 1"),
        {runkind::kSend, withdrawal ? QStringLiteral("1") : QStringLiteral("0"), run->scope.tradeDt,
         run->scope.tradeCode, run->scope.gikwanCode, double(id)});
    if (!sent.IsEmpty())
        return Refused(UndoResult::Code::SentSince,
                       RunName(id) + QStringLiteral(" 뒤에 송신파일이 생성되었으므로(") +
                           RunLog::Shown(sent.Text(0, u"end_tm")) + QStringLiteral(", 작업번호 ") +
                           QString::number(qint64(sent.Number(0, u"id"))) + QStringLiteral(") 취소할 수 없습니다."));
    // Searches only the run's own rcnt range within the batch. The lowest rcnt whose result_code
    // is not '98' is quoted with its code.
    const Result answered =
        store.Select(QStringLiteral("select rcnt, result_code from %1 where %2 and (result_code <> '98') order by rcnt "
                                    "limit 1")
                         .arg(profile.requestTable, kRunRange),
                     {run->scope.tradeDt, run->scope.tradeCode, run->scope.gikwanCode, run->firstRcnt, run->lastRcnt});
    if (!answered.IsEmpty())
        return Refused(UndoResult::Code::Answered,
                       WithParticle(RunName(id), Particle::Direction) +
                           QStringLiteral(" 변환된 자료에 센터의 처리결과가 있으므로(순번 ") +
                           answered.Text(0, u"rcnt") + QStringLiteral(", 처리결과 ") +
                           answered.Text(0, u"result_code") + QStringLiteral(") 취소할 수 없습니다."));
    return std::nullopt;
}

// Checked once before the transaction, so a refusal costs no lock. It is checked again after
// locking, because another undo or send may have run meanwhile.
UndoResult UndoImportRun(Store& store, const Profile& profile, qint64 id) {
    if (std::optional<UndoResult> refusal = UndoRefusal(store, profile, id))
        return *refusal;
    const QString table = profile.requestTable;
    // Find must succeed here: UndoRefusal has just returned nullopt, which it does only after
    // finding the run.
    const RunLine run = *RunLog::Find(store, id);
    const Params batch{run.scope.tradeDt, run.scope.tradeCode, run.scope.gikwanCode};
    // Nothing is committed before tx.Commit(). The refusal return after the lock leaves without
    // committing.
    Transaction tx(store);
    // Under the batch's lock: nothing is numbered into the batch, no transmission file of it is
    // being written and no other undo runs on it while this one looks and removes. A send that
    // holds the lock now is waited for, and then refuses the undo here.
    BatchNumbering::LockBatch(store, table, batch);
    // Repeats every check now that the batch is locked. This is the answer the deletion relies on.
    if (std::optional<UndoResult> refusal = UndoRefusal(store, profile, id))
        return *refusal;
    const Params rows = batch + Params{run.firstRcnt, run.lastRcnt};

    UndoResult result;
    result.code = UndoResult::Code::Undone;
    // removed is the deleted row count Exec reports, which may differ from run.stored if rows were
    // deleted one by one since the import.
    result.removed = store.Exec(QStringLiteral("delete from %1 where %2").arg(table, kRunRange), rows);
    // The history row follows, as a deletion recounts it: gone with the batch's last row.
    const QString history = WorkbenchController::HistoryOfBatch();
    // Recounts the whole batch after the deletion. For example, 120 rows minus a run of 50
    // rewrites the history row as 70 with the remaining sum, Status "1" and blank send and receive
    // dates. A batch left empty loses its history row instead.
    const Result total = store.Select(
        QStringLiteral("select count(*) as n, sum(amount) as s from %1 where (trade_dt = ?) and (trade_code = ?) and "
                       "(gikwan_code = ?)")
            .arg(table),
        batch);
    const double count = total.Number(0, u"n"), sum = total.Number(0, u"s");
    if (count > 0)
        store.Update(profile.historyTable,
                     {{QStringLiteral("Req_cnt"), count},
                      {QStringLiteral("Req_amt"), sum},
                      {QStringLiteral("Status"), QStringLiteral("1")},
                      {QStringLiteral("Send_dt"), QString()},
                      {QStringLiteral("Recv_dt"), QString()}},
                     history, batch);
    else
        store.Exec(QStringLiteral("delete from %1 where %2").arg(profile.historyTable, history), batch);

    // The undo's line copies the import's scope, file identity and rcnt range. It records the
    // removed count as stored and points undoOf at the import, which is how RunRows marks the
    // import undone.
    RunLine undo;
    undo.kind = runkind::kUndo;
    undo.scope = run.scope;
    undo.fileName = run.fileName;
    undo.fileSize = run.fileSize;
    undo.fileSha = run.fileSha;
    undo.stored = result.removed;
    undo.firstRcnt = run.firstRcnt;
    undo.lastRcnt = run.lastRcnt;
    undo.outcome = runoutcome::kDone;
    undo.undoOf = id;
    // The new line's id is returned to the caller as undoId.
    result.undoId = RunLog::Write(store, undo);
    tx.Commit();
    // The message is built after the commit, so it reports only a finished undo.
    result.message = msg::UndoDone(id, result.removed);
    return result;
}

// Runs two passes. The first collects the ids that undo runs point at, skipping undoOf values of
// zero or below. The second builds eight columns: id, kind, start, file, count, rejected, user and
// outcome. Send runs show their sendPath and records, other runs their fileName and stored count.
// An undone run's outcome reads kUndone whatever was logged.
QList<QStringList> RunRows(const QList<RunLine>& runs) {
    QSet<qint64> undone;
    for (const RunLine& run : runs)
        if (run.kind == runkind::kUndo && run.undoOf > 0)
            undone.insert(run.undoOf);
    QList<QStringList> rows;
    rows.reserve(runs.size());
    for (const RunLine& run : runs) {
        const bool send = run.kind == runkind::kSend;
        rows << QStringList{QString::number(run.id),
                            run.kind,
                            run.started,
                            send ? run.sendPath : run.fileName,
                            QString::number(send ? run.records : run.stored),
                            QString::number(run.rejected),
                            run.user,
                            undone.contains(run.id) ? runoutcome::kUndone : run.outcome};
    }
    return rows;
}

// Unknown kinds come back unchanged, so a new kind still shows, just untranslated.
QString RunKindName(const QString& kind) {
    static const QHash<QString, QString> kNames{{runkind::kImport, QStringLiteral("변환")},
                                                {runkind::kGroupImport, QStringLiteral("그룹변환")},
                                                {runkind::kSend, QStringLiteral("송신파일")},
                                                {runkind::kUndo, QStringLiteral("변환취소")}};
    return kNames.value(kind, kind);
}

// Translates columns 1, 2 and 7 of RunRows in place. These indexes must follow RunRows' column
// order.
QList<QStringList> ShownRunRows(const QList<RunLine>& runs) {
    static const QHash<QString, QString> outcomes{{runoutcome::kDone, QStringLiteral("완료")},
                                                  {runoutcome::kInterrupted, QStringLiteral("중단")},
                                                  {runoutcome::kStopped, QStringLiteral("순번초과 중단")},
                                                  {runoutcome::kUndone, QStringLiteral("취소됨")}};
    QList<QStringList> rows = RunRows(runs);
    for (QStringList& row : rows) {
        row[1] = RunKindName(row[1]);
        row[2] = RunLog::Shown(row[2]);
        row[7] = outcomes.value(row[7], row[7]);
    }
    return rows;
}

// Like RunKindName, an unmapped action is shown as its stored key.
QString ChangeActionName(const QString& action) {
    static const QHash<QString, QString> kNames{{change::kTyped, QStringLiteral("입력")},
                                                {change::kCorrected, QStringLiteral("정정")},
                                                {change::kDeleted, QStringLiteral("삭제")},
                                                {change::kCompanyDeleted, QStringLiteral("업체삭제")},
                                                {change::kGroupApplied, QStringLiteral("그룹추가")},
                                                {change::kAnswered, QStringLiteral("결과반영")},
                                                {change::kUndone, QStringLiteral("변환취소")},
                                                {change::kImport, QStringLiteral("변환")},
                                                {change::kGroupImport, QStringLiteral("그룹변환")},
                                                {change::kSend, QStringLiteral("송신파일")},
                                                {change::kGroupItemAdded, QStringLiteral("그룹항목 입력")},
                                                {change::kGroupItemCorrected, QStringLiteral("그룹항목 정정")},
                                                {change::kGroupItemDeleted, QStringLiteral("그룹항목 삭제")},
                                                {change::kGroupDeleted, QStringLiteral("그룹삭제")},
                                                {change::kCodeTable, QStringLiteral("코드관리")},
                                                {change::kBranchSettings, QStringLiteral("지점등록")}};
    return kNames.value(action, action);
}

// Each line's note comes first. Then come its tab-separated changes, with the first '=' of each
// replaced by a space, so "amount=1000" reads "amount 1000". The rcnt column shows "12-15" for a
// range and just "12" when lastRcnt is empty or equal.
QList<QStringList> ShownChangeRows(const QList<ChangeLine>& lines) {
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const ChangeLine& l : lines) {
        QStringList what;
        if (!l.note.isEmpty())
            what << l.note;
        for (QString field : l.changes.split(u'\t', Qt::SkipEmptyParts))
            what << field.replace(field.indexOf(u'='), 1, u' ');
        rows << QStringList{QString::number(l.id),
                            RunLog::Shown(l.time),
                            l.user,
                            l.pc,
                            l.company,
                            l.lastRcnt.isEmpty() || l.lastRcnt == l.rcnt ? l.rcnt : l.rcnt + u'-' + l.lastRcnt,
                            ChangeActionName(l.action),
                            what.join(QStringLiteral(", "))};
    }
    return rows;
}

// Batch() supplies trade date, trade code and gikwan code in that order. Runs and changes are both
// limited to this side and batch.
void RunsList::Load() {
    const Params batch = m_c.Batch();
    Runs = RunLog::BatchRuns(m_c.store(), !m_c.profile().IsDeposit(), batch[0].toString(), batch[1].toString(),
                             batch[2].toString());
    ChangeFilter filter;
    filter.side = m_c.profile().IsDeposit() ? QStringLiteral("0") : QStringLiteral("1");
    filter.sideOnly = true;
    filter.tradeDt = batch[0].toString();
    filter.tradeCode = batch[1].toString();
    filter.gikwanCode = batch[2].toString();
    Changes = ChangeLog::Read(m_c.store(), filter);
}

QList<QStringList> RunsList::ChangeRows() const {
    return ShownChangeRows(Changes);
}

// requestRow indexes the loaded request result. A closed list or an out-of-range row only warns.
// The change filter adds the row's company and rcnt to its side and batch. When m_windows is null,
// the lines are read but nothing is shown.
void RunsList::OpenRowHistory(int requestRow) {
    const Result& r = m_c.Requests.result();
    if (!m_c.Requests.IsOpen() || requestRow < 0 || requestRow >= r.Count()) {
        m_c.ui().Warning(msg::kSelectRowForHistory);
        return;
    }
    ChangeFilter filter;
    filter.side = m_c.profile().IsDeposit() ? QStringLiteral("0") : QStringLiteral("1");
    filter.sideOnly = true;
    filter.tradeDt = r.Text(requestRow, u"trade_dt");
    filter.tradeCode = r.Text(requestRow, u"trade_code");
    filter.gikwanCode = r.Text(requestRow, u"gikwan_code");
    filter.company = r.Text(requestRow, u"company_code");
    filter.rcnt = r.Text(requestRow, u"rcnt");
    const QList<ChangeLine> lines = ChangeLog::Read(m_c.store(), filter);
    if (m_windows)
        m_windows->ShowChanges(msg::RowHistoryCaption(filter.rcnt, r.Text(requestRow, u"name").trimmed()),
                               ShownChangeRows(lines));
}

// Load runs first, so the window opens on the current batch's runs and changes.
void RunsList::Open() {
    Load();
    if (m_windows)
        m_windows->ShowRuns();
}

QList<QStringList> RunsList::Rows() const {
    return ShownRunRows(Runs);
}

// Only import-type runs with rejected rows have rejects. Send and undo runs, or a zero count, get
// the "no rejects" note. A count with no stored lines gets the "not kept" note.
void RunsList::ShowRejects(int row) {
    Ui& ui = m_c.ui();
    if (row < 0 || row >= Runs.size()) {
        ui.Warning(msg::kSelectRunForRejects);
        return;
    }
    const RunLine& run = Runs[row];
    if (run.rejected == 0 || run.kind == runkind::kSend || run.kind == runkind::kUndo) {
        ui.Information(msg::NoRejects(run.id));
        return;
    }
    const QByteArray lines = RunLog::Rejects(m_c.store(), run.id);
    if (lines.isEmpty()) {
        ui.Information(msg::RejectsNotKept(run.id, run.rejected));
        return;
    }
    if (m_windows)
        m_windows->ShowErrorLines(msg::RejectsCaption(run.id, run.fileName), lines);
}

// Returns true only when the undo completed. Refusals, a No answer and a failed undo all return
// false and leave the lists as they were.
bool RunsList::UndoRow(int row) {
    Ui& ui = m_c.ui();
    if (row < 0 || row >= Runs.size()) {
        ui.Warning(msg::kSelectRunToUndo);
        return false;
    }
    const RunLine& run = Runs[row];
    // A run that cannot be undone is refused before the clerk is asked about it.
    if (const std::optional<UndoResult> refusal = UndoRefusal(m_c.store(), m_c.profile(), run.id)) {
        ui.Warning(refusal->message);
        return false;
    }
    // The question defaults to No, so pressing Enter does not delete.
    if (!ui.QuestionDefaultNo(msg::UndoQuestion(run.id, RunLog::Shown(run.started), run.fileName, run.stored)))
        return false;
    const UndoResult r = UndoImportRun(m_c.store(), m_c.profile(), run.id);
    if (r.code != UndoResult::Code::Undone) {
        ui.Warning(r.message);
        return false;
    }
    // Reloads the runs and the request list before the success note, so the window behind it
    // already shows the run as undone.
    Load();
    m_c.ShowAll();
    ui.Information(r.message);
    return true;
}

} // namespace belnorfb
