#pragma once
// The journal of a batch's runs as the workbench shows it, and the undo of one import run:
// its rows (exactly the range of sequence numbers it took under the batch's lock) removed,
// the history row recounted and the undo journaled, in one transaction.

#include "core/changelog.h"
#include "core/runlog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace belnorfb {

class Store;
struct Profile;

struct UndoResult {
    enum class Code {
        Undone,
        Unknown,       // no run of that id on this side
        NotAnImport,   // a group import, a transmission run or an undo
        NothingStored, // the run stored no row
        AlreadyUndone,
        SentSince, // a transmission file of the batch was written after the run
        Answered,  // one of its rows carries an answer from the centre
    };
    Code code = Code::Unknown;
    QString message; // what the clerk reads
    int removed = 0;
    qint64 undoId = 0; // the undo's journal line
};

// Undoes the import run `id` of the side's request table. Refusals change nothing.
UndoResult UndoImportRun(Store& store, const Profile& profile, qint64 id);
// Why the import run `id` cannot be undone as the store stands, as UndoImportRun would refuse
// it; empty when it can. Read without the batch's lock: the undo looks again under it.
std::optional<UndoResult> UndoRefusal(Store& store, const Profile& profile, qint64 id);

namespace runoutcome {
inline const QString kUndone = QStringLiteral("undone"); // an import run an undo took back
} // namespace runoutcome

// The runs as the runs list shows them, one row a run: id, kind, start time, file, stored
// (or records written), rejected, user, and how it ended (done, interrupted, stopped, undone).
QList<QStringList> RunRows(const QList<RunLine>& runs);
// A run's kind as the clerk reads it: 변환, 그룹변환, 송신파일, 변환취소.
QString RunKindName(const QString& kind);
// The same rows in the clerk's words, as 작업내역 shows them: the kind and the outcome in
// Korean, the start as yyyy-mm-dd hh:mm.
QList<QStringList> ShownRunRows(const QList<RunLine>& runs);

// What happened, in the clerk's words: 입력, 정정, 삭제, ...
QString ChangeActionName(const QString& action);
// Change lines as the windows list them, one row a line: id, time, user, PC, company, Rcnt
// (first-last of a run), what happened, and what changed (the note, then each field as
// "Field old→new").
QList<QStringList> ShownChangeRows(const QList<ChangeLine>& lines);

class WorkbenchController;
class WorkbenchWindows;

// "작업내역": the runs of the batch on screen, and the undo of one of them behind a question.
class RunsList {
public:
    explicit RunsList(WorkbenchController& controller) : m_c(controller) {}
    void SetWindows(WorkbenchWindows* windows) { m_windows = windows; }

    // Reads the batch's runs and shows them in their window.
    void Open();
    // Reads the batch's runs, oldest first.
    void Load();
    // The runs as the window's rows (ShownRunRows).
    QList<QStringList> Rows() const;
    // Undoes the run of that row after a question; a run that cannot be undone is refused
    // before it. True when it was undone; the list and the workbench are read anew.
    bool UndoRow(int row);
    // "오류내역": the lines the run of that row rejected, as the journal keeps them, in the
    // error-text window; a word when there are none.
    void ShowRejects(int row);
    // The batch's change lines as the window's second tab shows them (ShownChangeRows).
    QList<QStringList> ChangeRows() const;
    // "변경내역" of the request list's row: every line of its Rcnt, those of the runs and
    // group applies that brought it among them, in a window of their own.
    void OpenRowHistory(int requestRow);

    QList<RunLine> Runs;
    QList<ChangeLine> Changes; // the batch's, oldest first

private:
    WorkbenchController& m_c;
    WorkbenchWindows* m_windows = nullptr;
};

namespace msg {
inline const QString kSelectRunToUndo = QStringLiteral("취소할 작업을 먼저 선택해 주십시요.");
inline const QString kSelectRunForRejects = QStringLiteral("오류내역을 볼 작업을 먼저 선택해 주십시요.");
// "작업번호 " + id + "에는 오류 자료가 없습니다."
QString NoRejects(qint64 id);
// "작업번호 " + id + "의 오류 자료 " + n + "건은 기록되어 있지 않습니다." (a run from before they were kept)
QString RejectsNotKept(qint64 id, int rejected);
// The error-text window's caption for a run's rejected lines: "작업번호 " + id + " (" + file + ")"
QString RejectsCaption(qint64 id, const QString& fileName);
QString UndoDone(qint64 id, int removed);
inline const QString kSelectRowForHistory = QStringLiteral("변경내역을 볼 자료를 먼저 선택해 주십시요.");
// The row history window's caption: "순번 " + rcnt + " " + name + " 변경내역"
QString RowHistoryCaption(const QString& rcnt, const QString& name);
} // namespace msg

} // namespace belnorfb
