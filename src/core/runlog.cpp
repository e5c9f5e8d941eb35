/*
 * Keeps the journal of runs in the store: each run is one runlog row, the records a transmission
 * sent are packed into runpacks rows, and rejected input lines are kept as base64 chunks in
 * runrejects. Writing requires the run's transaction to be open. Write takes an id from the server
 * sequence, or from max(id) + 1 under the journal lock, appends the line, logs it and writes a
 * matching change-log line; a transmission run is then finished by Complete. Readers find runs by
 * batch (date, kind, gikwan code and side), by file digest or by send path, and read records back
 * from packs or from older per-record rows.
 */
#include "core/runlog.h"

#include "core/changelog.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/logfile.h"
#include "core/sha256.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace belnorfb {

namespace {

// The stored side is "1" for a withdrawal and "0" for a deposit; EntryOf reads it back by the same
// rule.
QString SideOf(bool withdrawal) {
    return withdrawal ? QStringLiteral("1") : QStringLiteral("0");
}

// Numeric columns come back as doubles and are narrowed to the RunLine's integer types here.
RunLine EntryOf(const Result& r, int row) {
    RunLine e;
    e.id = qint64(r.Number(row, u"id"));
    e.kind = r.Text(row, u"kind");
    e.scope.withdrawal = r.Text(row, u"side") == QStringLiteral("1");
    e.scope.tradeDt = r.Text(row, u"trade_dt");
    e.scope.tradeCode = r.Text(row, u"trade_code");
    e.scope.gikwanCode = r.Text(row, u"gikwan_code");
    e.scope.company = r.Text(row, u"company_code");
    e.scope.group = r.Text(row, u"grp_code");
    e.fileName = r.Text(row, u"file_name");
    e.fileSize = qint64(r.Number(row, u"file_size"));
    e.fileSha = r.Text(row, u"file_sha");
    e.sendPath = r.Text(row, u"send_path");
    e.records = int(r.Number(row, u"rec_cnt"));
    e.amount = r.Number(row, u"rec_amt");
    e.sendSha = r.Text(row, u"send_sha");
    e.started = r.Text(row, u"start_tm");
    e.ended = r.Text(row, u"end_tm");
    e.user = r.Text(row, u"os_user");
    e.stored = int(r.Number(row, u"stored_cnt"));
    e.rejected = int(r.Number(row, u"rejected_cnt"));
    e.firstRcnt = r.Text(row, u"first_rcnt");
    e.lastRcnt = r.Text(row, u"last_rcnt");
    e.outcome = r.Text(row, u"outcome");
    e.undoOf = qint64(r.Number(row, u"undo_of"));
    return e;
}

QList<RunLine> EntriesOf(const Result& r) {
    QList<RunLine> out;
    for (int i = 0; i < r.Count(); ++i)
        out.append(EntryOf(r, i));
    return out;
}

// Every caller orders its query and limits it where needed, so the first row is the one wanted; an
// empty result gives no line.
std::optional<RunLine> FirstOf(const Result& r) {
    if (r.IsEmpty())
        return std::nullopt;
    return EntryOf(r, 0);
}

// The batch a run belongs to; the side placeholder comes last, so callers pass date, kind, gikwan
// code and then side.
const QString kBatch = QStringLiteral("trade_dt = ? and trade_code = ? and gikwan_code = ? and side = ?");

} // namespace

// Kind and side always appear, and each scope part, the file and the undone run only when set,
// joined by single spaces.
QString RunLog::Described(const RunLine& e) {
    QStringList parts{e.kind, e.scope.withdrawal ? QStringLiteral("withdrawal") : QStringLiteral("deposit")};
    if (!e.scope.tradeDt.isEmpty())
        parts << QStringLiteral("date ") + e.scope.tradeDt;
    if (!e.scope.tradeCode.isEmpty())
        parts << QStringLiteral("kind ") + e.scope.tradeCode;
    if (!e.scope.gikwanCode.isEmpty())
        parts << QStringLiteral("gikwan ") + e.scope.gikwanCode;
    if (!e.scope.company.isEmpty())
        parts << QStringLiteral("company ") + e.scope.company;
    if (!e.scope.group.isEmpty())
        parts << QStringLiteral("group ") + e.scope.group;
    if (!e.fileName.isEmpty())
        parts << QStringLiteral("file ") + e.fileName;
    if (e.undoOf > 0)
        parts << QStringLiteral("undoing run ") + QString::number(e.undoOf);
    return parts.join(u' ');
}

namespace {

QString Outcome(const RunLine& e) {
    // A send reports its record count and amount in place of the stored count; an undo calls its
    // stored count removed rows. Rejections are added only when there are some, and never for a
    // send.
    QString text =
        QStringLiteral("outcome ") + e.outcome +
        (e.kind == runkind::kUndo ? QStringLiteral(", removed %1") : QStringLiteral(", stored %1")).arg(e.stored);
    if (e.kind == runkind::kSend)
        text = QStringLiteral("outcome ") + e.outcome + QStringLiteral(", %1 records, amount ").arg(e.records) +
               FormatAmount(e.amount);
    else if (e.rejected > 0)
        text += QStringLiteral(", rejected %1").arg(e.rejected);
    return text + QStringLiteral(" (started ") + e.started + u')';
}

} // namespace

void RunLog::Hold(Store& store) {
    // The journal-wide lock that NextId falls back to when no sequence answers.
    store.Lock(kRunLogLock);
}

void RunLog::HoldFile(Store& store, const QString& sendPath) {
    // One lock for each transmission path, so runs writing the same file place wait for each
    // other.
    store.Lock(QStringLiteral("sendfile|") + sendPath);
}

namespace {

// The next id from the journal's sequence on the server; 0 where there is none.
qint64 FromSequence(Store& store) {
    // Every engine but PostgreSQL answers 0 without a query, which sends NextId to its locked
    // fallback.
    if (store.engine() != Engine::PostgreSQL)
        return 0;
    return qint64(
        store.Select(QStringLiteral("select nextval(to_regclass(?)) as id"), {kRunIdSequence}).Number(0, u"id"));
}

} // namespace

qint64 RunLog::NextId(Store& store) {
    // On the server a sequence hands ids out without making writers wait for each other's
    // commit. Ids of one batch, or of one transmission file's place, still follow the order in
    // which their runs commit: every run takes the batch's lock (the file's) before its id and
    // holds it to its commit.
    if (const qint64 id = FromSequence(store))
        return id;
    // The embedded store, where the transaction holds the whole store already, or a server
    // store init has not given the sequence yet: the journal is held to the commit. Looked for
    // again once held, as init makes the sequence under the same lock.
    Hold(store);
    if (const qint64 id = FromSequence(store))
        return id;
    // With the journal held to the commit, no other writer can take the same max + 1 in between.
    return qint64(store.Select(QStringLiteral("select max(id) as last_id from runlog")).Number(0, u"last_id")) + 1;
}

qint64 RunLog::Write(Store& store, RunLine& e) {
    // Taking the id inside the transaction is what keeps any lock taken by NextId until the
    // commit.
    if (!store.InTransaction())
        throw StoreError("a journal line is written inside the transaction of its run");
    e.id = NextId(store);
    // Fields the caller left empty are filled in on the caller's RunLine itself, and the start
    // time defaults to the end time.
    if (e.user.isEmpty())
        e.user = OsUser();
    if (e.ended.isEmpty())
        e.ended = Now();
    if (e.started.isEmpty())
        e.started = e.ended;
    store.Append(QStringLiteral("runlog"), {{QStringLiteral("Id"), double(e.id)},
                                            {QStringLiteral("Kind"), e.kind},
                                            {QStringLiteral("Side"), SideOf(e.scope.withdrawal)},
                                            {QStringLiteral("Trade_dt"), e.scope.tradeDt},
                                            {QStringLiteral("Trade_code"), e.scope.tradeCode},
                                            {QStringLiteral("Gikwan_code"), e.scope.gikwanCode},
                                            {QStringLiteral("Company_code"), e.scope.company},
                                            {QStringLiteral("Grp_code"), e.scope.group},
                                            {QStringLiteral("File_name"), e.fileName},
                                            {QStringLiteral("File_size"), double(e.fileSize)},
                                            {QStringLiteral("File_sha"), e.fileSha},
                                            {QStringLiteral("Send_path"), e.sendPath},
                                            {QStringLiteral("Rec_cnt"), double(e.records)},
                                            {QStringLiteral("Rec_amt"), e.amount},
                                            {QStringLiteral("Send_sha"), e.sendSha},
                                            {QStringLiteral("Start_tm"), e.started},
                                            {QStringLiteral("End_tm"), e.ended},
                                            {QStringLiteral("Os_user"), e.user},
                                            {QStringLiteral("Stored_cnt"), double(e.stored)},
                                            {QStringLiteral("Rejected_cnt"), double(e.rejected)},
                                            {QStringLiteral("First_rcnt"), e.firstRcnt},
                                            {QStringLiteral("Last_rcnt"), e.lastRcnt},
                                            {QStringLiteral("Outcome"), e.outcome},
                                            {QStringLiteral("Undo_of"), double(e.undoOf)}});
    // A transmission run writes its line first and completes it at the end.
    if (e.kind == runkind::kSend)
        qCInfo(lcRun).noquote() << QStringLiteral("run %1 started:").arg(e.id) << RunLog::Described(e) << e.sendPath;
    else
        qCInfo(lcRun).noquote() << QStringLiteral("run %1 ended:").arg(e.id) << RunLog::Described(e) << Outcome(e);
    // The change log points at the run: its rows are the run's, not a line each.
    ChangeLine line;
    line.time = e.ended;
    line.user = e.user;
    line.side = SideOf(e.scope.withdrawal);
    line.tradeDt = e.scope.tradeDt;
    line.tradeCode = e.scope.tradeCode;
    line.gikwanCode = e.scope.gikwanCode;
    line.company = e.scope.company;
    line.group = e.scope.group;
    line.rcnt = e.firstRcnt;
    line.lastRcnt = e.lastRcnt;
    // An undo is written under the change log's own undone action; any other run uses its kind as
    // the action.
    line.action = e.kind == runkind::kUndo ? change::kUndone : e.kind;
    line.runId = e.id;
    // An undo of run 7 that removed 12 rows gets "run 7, 12 rows"; a send gets its path; any other
    // run gets the file name and stored count, as in "a.txt, 12 rows".
    line.note = e.kind == runkind::kUndo   ? QStringLiteral("run %1, %2 rows").arg(e.undoOf).arg(e.stored)
                : e.kind == runkind::kSend ? e.sendPath
                                           : QStringLiteral("%1, %2 rows").arg(e.fileName).arg(e.stored);
    ChangeLog::Write(store, line);
    return e.id;
}

void RunLog::WriteRecords(Store& store, qint64 runId, const QList<RunRecord>& records) {
    if (!store.InTransaction())
        throw StoreError("the records of a run are written inside the transaction of its run");
    // Records go into packs in the order given; a record out of sequence simply starts a new pack.
    RunRecordWriter writer(store, runId);
    for (const RunRecord& r : records)
        writer.Add(r);
    writer.Flush();
}

void RunLog::Complete(Store& store, RunLine& e) {
    // Only the counts, send digest, end time, record range and outcome are rewritten; the scope,
    // file and start time stay as Write stored them.
    if (!store.InTransaction())
        throw StoreError("a journal line is completed inside the transaction of its run");
    e.ended = Now();
    store.Update(QStringLiteral("runlog"),
                 {{QStringLiteral("Rec_cnt"), double(e.records)},
                  {QStringLiteral("Rec_amt"), e.amount},
                  {QStringLiteral("Send_sha"), e.sendSha},
                  {QStringLiteral("End_tm"), e.ended},
                  {QStringLiteral("Stored_cnt"), double(e.stored)},
                  {QStringLiteral("Rejected_cnt"), double(e.rejected)},
                  {QStringLiteral("First_rcnt"), e.firstRcnt},
                  {QStringLiteral("Last_rcnt"), e.lastRcnt},
                  {QStringLiteral("Outcome"), e.outcome}},
                 QStringLiteral("id = ?"), {double(e.id)});
    qCInfo(lcRun).noquote() << QStringLiteral("run %1 ended:").arg(e.id) << RunLog::Described(e) << Outcome(e);
}

namespace {

// A pack holds at most this many records, and never more characters than twice its width in
// bytes could need: a record with every character escaped still fits an empty pack.
constexpr int kPackRecords = 256;
// Half the width, because an escaped character takes two characters, less a margin. Add checks the
// size before appending, so a pack can pass this by one record; that record is at most 59
// characters (4 + 8 + 16, all doubled, plus three separators), which the margin of 100 covers.
constexpr qsizetype kPackChars = kRunPackBytes / 2 - 100;

// A field of a packed record, cut to its width as a row of `runrecords` would cut it, with
// the characters that split fields and records escaped.
void AppendField(QString& body, const QString& text, qsizetype width) {
    // Nearly always ASCII that fits and needs no escape: copied as it is.
    if (text.size() <= width) {
        // The field is written straight into the grown body, with no buffer of its own.
        const qsizetype start = body.size(), n = text.size();
        body.resize(start + n);
        QChar* out = body.data() + start;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = text[i].unicode();
            if (u >= 0x80 || u == u'\\' || u == u'\t' || u == u'\n')
                break;
            out[i] = QChar(u);
        }
        if (i == n)
            return;
        // On the first non-ASCII or escaped character the partial copy is undone, and the whole
        // field is redone below.
        body.truncate(start);
    }
    // Cut by cp949::CutToBytes to the width before escaping, so the escapes never count against
    // the width.
    for (const QChar c : cp949::CutToBytes(text, width)) {
        switch (c.unicode()) {
        case u'\\':
            body += QStringLiteral("\\\\");
            break;
        case u'\t':
            body += QStringLiteral("\\t");
            break;
        case u'\n':
            body += QStringLiteral("\\n");
            break;
        default:
            body += c;
        }
    }
}

// The records of a pack, numbered on from `first`; a pack that does not hold `count` whole
// records is a damaged journal.
void Unpack(const QString& body, int first, int count, QList<RunRecord>& out) {
    // Fields arrive as rcnt, company and digest. A backslash takes the next character literally,
    // except that t and n stand for tab and newline. A tab moves to the next field, and a fourth
    // field is damage. A newline ends a record only after the third field. Anything left after the
    // last newline, or a record count other than count, throws.
    const qsizetype start = out.size();
    RunRecord r{first, {}, {}, {}};
    QString* fields[] = {&r.rcnt, &r.company, &r.digest};
    int field = 0;
    // The message names the pack's first record, so the damaged pack can be found.
    const auto fail = [&] {
        throw StoreError("the records of a transmission run are damaged (pack from record " + std::to_string(first) +
                         ")");
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\\') {
            if (++i == body.size())
                fail();
            const QChar e = body[i];
            *fields[field] += e == u't' ? QChar(u'\t') : e == u'n' ? QChar(u'\n') : e;
        } else if (c == u'\t') {
            if (++field == 3)
                fail();
        } else if (c == u'\n') {
            if (field != 2)
                fail();
            out.append(r);
            // Records are numbered on from the pack's first record, one for each newline.
            r = RunRecord{r.recordNo + 1, {}, {}, {}};
            field = 0;
        } else {
            *fields[field] += c;
        }
    }
    if (field != 0 || !r.rcnt.isEmpty() || out.size() - start != count)
        fail();
}

} // namespace

// Nothing reaches the store until Close hands a finished pack to m_packs, and the last pack is
// handed on only by Flush.
RunRecordWriter::RunRecordWriter(Store& store, qint64 runId)
    : m_runId(runId),
      m_packs(store, QStringLiteral("runpacks"),
              {QStringLiteral("Run_id"), QStringLiteral("First_no"), QStringLiteral("Rec_cnt"), QStringLiteral("Body")},
              16, false) {
    // A body grows to about kPackChars plus one record before its pack is closed.
    m_body.reserve(kPackChars + 100);
}

void RunRecordWriter::Add(const RunRecord& r) {
    // A pack numbers its records on from its first: a record out of that order starts a new one.
    if (m_count > 0 && (r.recordNo != m_first + m_count || m_count == kPackRecords || m_body.size() > kPackChars))
        Close();
    if (m_count == 0)
        m_first = r.recordNo;
    // The widths are those of the runrecords columns: 4 for rcnt, 8 for company and 16 for digest.
    AppendField(m_body, r.rcnt, 4);
    m_body += u'\t';
    AppendField(m_body, r.company, 8);
    m_body += u'\t';
    AppendField(m_body, r.digest, 16);
    m_body += u'\n';
    ++m_count;
}

void RunRecordWriter::Close() {
    // An empty pack is never written, so calling this twice in a row is harmless.
    if (m_count == 0)
        return;
    m_packs.Add({double(m_runId), double(m_first), double(m_count), m_body});
    m_body.clear();
    m_count = 0;
}

void RunRecordWriter::Flush() {
    Close();
    m_packs.Flush();
}

std::optional<RunLine> RunLog::Find(Store& store, qint64 id) {
    return FirstOf(store.Select(QStringLiteral("select * from runlog where id = ?"), {double(id)}));
}

QList<RunLine> RunLog::BatchRuns(Store& store, bool withdrawal, const QString& tradeDt, const QString& tradeCode,
                                 const QString& gikwanCode) {
    return EntriesOf(store.Select(QStringLiteral("select * from runlog where %1 order by id").arg(kBatch),
                                  {tradeDt, tradeCode, gikwanCode, SideOf(withdrawal)}));
}

std::optional<RunLine> RunLog::SameFile(Store& store, const QString& kind, const RunScope& scope, const QString& sha) {
    const QString notUndone = QStringLiteral(" and stored_cnt > 0 and not exists (select 1 from runlog u where "
                                             "u.undo_of = runlog.id and u.kind = ?) order by id desc limit 1");
    if (kind == runkind::kGroupImport)
        return FirstOf(store.Select(
            QStringLiteral("select * from runlog where kind = ? and side = ? and trade_code = ? and gikwan_code = ? "
                           "and company_code = ? and grp_code = ? and file_sha = ?") +
                notUndone,
            {kind, SideOf(scope.withdrawal), scope.tradeCode, scope.gikwanCode, scope.company, scope.group, sha,
             runkind::kUndo}));
    return FirstOf(store.Select(
        QStringLiteral("select * from runlog where kind = ? and %1 and file_sha = ?").arg(kBatch) + notUndone,
        {kind, scope.tradeDt, scope.tradeCode, scope.gikwanCode, SideOf(scope.withdrawal), sha, runkind::kUndo}));
}

std::optional<RunLine> RunLog::LastSend(Store& store, bool withdrawal, const QString& tradeDt, const QString& tradeCode,
                                        const QString& gikwanCode) {
    return FirstOf(
        store.Select(QStringLiteral("select * from runlog where kind = ? and %1 order by id desc limit 1").arg(kBatch),
                     {runkind::kSend, tradeDt, tradeCode, gikwanCode, SideOf(withdrawal)}));
}

std::optional<RunLine> RunLog::LastFileAt(Store& store, const QString& sendPath) {
    return FirstOf(
        store.Select(QStringLiteral("select * from runlog where kind = ? and send_path = ? order by id desc limit 1"),
                     {runkind::kSend, sendPath}));
}

std::optional<RunRecord> RunLog::Record(Store& store, qint64 runId, int recordNo) {
    // The pack that could hold recordNo is the one whose first number is the greatest not above
    // it. With packs of 256 starting at 1 and 257, record 300 is entry 43 of the second.
    const Result pack = store.Select(QStringLiteral("select first_no, rec_cnt, body from runpacks where run_id = ? and "
                                                    "first_no <= ? order by first_no desc limit 1"),
                                     {double(runId), double(recordNo)});
    if (!pack.IsEmpty()) {
        const int first = int(pack.Number(0, u"first_no")), count = int(pack.Number(0, u"rec_cnt"));
        // A record past that pack's count, or a run with no packs, is looked for among the
        // per-record rows.
        if (recordNo < first + count) {
            QList<RunRecord> records;
            Unpack(pack.Text(0, u"body"), first, count, records);
            return records[recordNo - first];
        }
    }
    // A run written before packs came.
    const Result r = store.Select(
        QStringLiteral("select rec_no, rcnt, company_code, digest from runrecords where run_id = ? and rec_no = ?"),
        {double(runId), double(recordNo)});
    if (r.IsEmpty())
        return std::nullopt;
    return RunRecord{int(r.Number(0, u"rec_no")), r.Text(0, u"rcnt"), r.Text(0, u"company_code"), r.Text(0, u"digest")};
}

QString RunLog::RcntOfRecord(Store& store, bool withdrawal, const QString& tradeDt, const QString& tradeCode,
                             const QString& gikwanCode, int recordNo, qint64* runId) {
    // The record is looked up only in the batch's latest transmission; runId, when given, receives
    // that run's id, or 0 when the batch has none.
    const std::optional<RunLine> run = LastSend(store, withdrawal, tradeDt, tradeCode, gikwanCode);
    if (runId)
        *runId = run ? run->id : 0;
    if (!run)
        return {};
    const std::optional<RunRecord> record = Record(store, run->id, recordNo);
    return record ? record->rcnt : QString();
}

QList<RunRecord> RunLog::Records(Store& store, qint64 runId) {
    QList<RunRecord> out;
    // A run written before packs came keeps its records a row each.
    const Result rows = store.Select(
        QStringLiteral("select rec_no, rcnt, company_code, digest from runrecords where run_id = ? order by rec_no"),
        {double(runId)});
    out.reserve(rows.Count());
    for (int i = 0; i < rows.Count(); ++i)
        out.append({int(rows.Number(i, u"rec_no")), rows.Text(i, u"rcnt"), rows.Text(i, u"company_code"),
                    rows.Text(i, u"digest")});
    // Packs are streamed in order of first number and appended after any per-record rows.
    Cursor packs =
        store.Stream(QStringLiteral("select first_no, rec_cnt, body from runpacks where run_id = ? order by first_no"),
                     {double(runId)});
    while (packs.Next())
        Unpack(packs.Text(2), int(packs.Number(0)), int(packs.Number(1)), out);
    // The list is sorted by record number, stably, only when both kinds of storage hold records
    // for the run.
    if (!rows.IsEmpty() && out.size() > rows.Count())
        std::stable_sort(out.begin(), out.end(),
                         [](const RunRecord& a, const RunRecord& b) { return a.recordNo < b.recordNo; });
    return out;
}

std::optional<RunLine> RunLog::UndoOf(Store& store, qint64 runId) {
    // Gives the earliest undo that points at the run, if there is one.
    return FirstOf(
        store.Select(QStringLiteral("select * from runlog where undo_of = ? and kind = ? order by id limit 1"),
                     {double(runId), runkind::kUndo}));
}

namespace {

// The text in UTF-8 at the end of `out`, as QString::toUtf8 writes it, without a buffer of its
// own for each text; a text holding a surrogate is left to toUtf8.
void AppendUtf8(QByteArray& out, const QString& text) {
    // Code units below 0x80 take one byte, those below 0x800 take two and the rest three, so é
    // (0xe9) becomes c3 a9. A surrogate drops the bytes already written for this text, and toUtf8
    // then writes the whole text.
    const qsizetype start = out.size();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0xd800 || c > 0xdfff) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out.truncate(start);
            out += text.toUtf8();
            return;
        }
    }
}

} // namespace

QString RunLog::RequestDigest(const QString& company, const QString& bank, const QString& account, const QString& name,
                              double amount, const QString& napbu, const QString& money, const QString& payment) {
    // The fields in UTF-8, separated by 0x1f; the first eight bytes of their SHA-256 in hex.
    // A run digests every request it sends: the buffer is kept and reused.
    thread_local QByteArray bytes;
    bytes.resize(0); // its memory kept
    // The null entry marks the place of the amount, the fifth field.
    const QString* fields[] = {&company, &bank, &account, &name, nullptr, &napbu, &money, &payment};
    bool first = true;
    for (const QString* f : fields) {
        if (!first)
            bytes += '\x1f';
        first = false;
        if (!f) {
            // Whole won, as nearly every amount is, written as 'f' with no decimals writes it.
            char digits[24];
            // The integer path writes the same digits as QByteArray::number with 'f' and no
            // decimals, but only for whole values under 1e15 in size that are not negative zero,
            // whose sign this path would lose. 15000.0 is written as 15000, while 1500.5 goes to
            // QByteArray::number.
            if (amount == std::trunc(amount) && std::fabs(amount) < 1e15 && !(amount == 0 && std::signbit(amount)))
                bytes.append(digits, std::to_chars(digits, digits + sizeof digits, qint64(amount)).ptr - digits);
            else
                bytes += QByteArray::number(amount, 'f', 0);
            continue;
        }
        // A field is appended through the UTF-8 path only when cp949::AppendAscii returns false
        // for it.
        if (!cp949::AppendAscii(bytes, *f))
            AppendUtf8(bytes, *f);
    }
    return Sha256::HexOf(Sha256::Of(bytes), 8);
}

QString RunLog::FileDigest(const QString& path, qint64* size) {
    // Gives an empty digest for any path that is not a regular file, cannot be opened or fails in
    // mid-read; size is set only when the read succeeds.
    if (!QFileInfo(path).isFile())
        return {}; // a pipe or a device is never read: its reading may not end
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Sha256 hash;
    // The file is hashed in blocks of 1 MiB, so it is never held in memory whole.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        hash.Add(QByteArrayView(block.constData(), n));
    }
    if (size)
        *size = file.size();
    return hash.Hex();
}

QString RunLog::Now() {
    // Journal times are CurrentClock's time as text to the second, the same format Shown parses.
    return CurrentClock().Now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString RunLog::OsUser() {
    // Takes the first non-empty of USER, USERNAME and LOGNAME, and the home directory's name when
    // all are empty.
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty())
            return user;
    }
    return QDir::home().dirName();
}

QString RunLog::Shown(const QString& time) {
    const QDateTime t = QDateTime::fromString(time, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // A text not in the journal's format is shown as it is.
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : time;
}

void RunLog::WriteRejects(Store& store, qint64 runId, const QByteArray& lines) {
    // Base64 keeps the bytes exactly, those a rejected line may hold that are no code page
    // 949 at all among them; three bytes become four characters of one byte each.
    constexpr qsizetype kChunkBytes = kRunPackBytes / 4 * 3;
    BulkAppend chunks(store, QStringLiteral("runrejects"),
                      {QStringLiteral("Run_id"), QStringLiteral("Chunk_no"), QStringLiteral("Body")}, 16, false);
    int number = 0;
    // Chunks are numbered from 1, and an empty input writes no rows.
    for (qsizetype from = 0; from < lines.size(); from += kChunkBytes)
        chunks.Add({double(runId), double(++number), QString::fromLatin1(lines.mid(from, kChunkBytes).toBase64())});
    chunks.Flush();
}

QByteArray RunLog::Rejects(Store& store, qint64 runId) {
    const Result r =
        store.Select(QStringLiteral("select body from runrejects where run_id = ? order by chunk_no"), {double(runId)});
    QByteArray lines;
    // Decoding the chunks one by one, in chunk order, joins them back into the original bytes; a
    // run with no chunks gives an empty array.
    for (int i = 0; i < r.Count(); ++i)
        lines += QByteArray::fromBase64(r.Text(i, 0).toLatin1());
    return lines;
}

} // namespace belnorfb
