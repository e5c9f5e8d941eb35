#include "core/runlog.h"

#include "core/clock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace belnorfb {

namespace {

QString SideOf(bool withdrawal) {
    return withdrawal ? QStringLiteral("1") : QStringLiteral("0");
}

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

std::optional<RunLine> FirstOf(const Result& r) {
    if (r.IsEmpty())
        return std::nullopt;
    return EntryOf(r, 0);
}

const QString kBatch = QStringLiteral("trade_dt = ? and trade_code = ? and gikwan_code = ? and side = ?");

} // namespace

qint64 RunLog::Write(Store& store, RunLine& e) {
    if (!store.InTransaction())
        throw StoreError("a journal line is written inside the transaction of its run");
    // Ids follow one another over the whole store: whoever writes a line holds the journal
    // until its transaction ends.
    store.Lock(QStringLiteral("runlog"));
    const Result last = store.Select(QStringLiteral("select max(id) as last_id from runlog"));
    e.id = qint64(last.Number(0, u"last_id")) + 1;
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
    return e.id;
}

void RunLog::WriteRecords(Store& store, qint64 runId, const QList<RunRecord>& records) {
    if (!store.InTransaction())
        throw StoreError("the records of a run are written inside the transaction of its run");
    RunRecordWriter writer(store, runId);
    for (const RunRecord& r : records)
        writer.Add(r);
    writer.Flush();
}

void RunLog::Complete(Store& store, RunLine& e) {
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
}

RunRecordWriter::RunRecordWriter(Store& store, qint64 runId)
    : m_runId(runId), m_rows(store, QStringLiteral("runrecords"),
                             {QStringLiteral("Run_id"), QStringLiteral("Rec_no"), QStringLiteral("Rcnt"),
                              QStringLiteral("Company_code"), QStringLiteral("Digest")},
                             100, false) {}

void RunRecordWriter::Add(const RunRecord& r) {
    m_rows.Add({double(m_runId), double(r.recordNo), r.rcnt, r.company, r.digest});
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

std::optional<RunRecord> RunLog::Record(Store& store, qint64 runId, int recordNo) {
    const Result r = store.Select(
        QStringLiteral("select rec_no, rcnt, company_code, digest from runrecords where run_id = ? and rec_no = ?"),
        {double(runId), double(recordNo)});
    if (r.IsEmpty())
        return std::nullopt;
    return RunRecord{int(r.Number(0, u"rec_no")), r.Text(0, u"rcnt"), r.Text(0, u"company_code"), r.Text(0, u"digest")};
}

QString RunLog::RcntOfRecord(Store& store, bool withdrawal, const QString& tradeDt, const QString& tradeCode,
                             const QString& gikwanCode, int recordNo, qint64* runId) {
    const std::optional<RunLine> run = LastSend(store, withdrawal, tradeDt, tradeCode, gikwanCode);
    if (runId)
        *runId = run ? run->id : 0;
    if (!run)
        return {};
    const std::optional<RunRecord> record = Record(store, run->id, recordNo);
    return record ? record->rcnt : QString();
}

QList<RunRecord> RunLog::Records(Store& store, qint64 runId) {
    const Result r = store.Select(
        QStringLiteral("select rec_no, rcnt, company_code, digest from runrecords where run_id = ? order by rec_no"),
        {double(runId)});
    QList<RunRecord> out;
    out.reserve(r.Count());
    for (int i = 0; i < r.Count(); ++i)
        out.append({int(r.Number(i, u"rec_no")), r.Text(i, u"rcnt"), r.Text(i, u"company_code"), r.Text(i, u"digest")});
    return out;
}

std::optional<RunLine> RunLog::UndoOf(Store& store, qint64 runId) {
    return FirstOf(
        store.Select(QStringLiteral("select * from runlog where undo_of = ? and kind = ? order by id limit 1"),
                     {double(runId), runkind::kUndo}));
}

QString RunLog::RequestDigest(const QString& company, const QString& bank, const QString& account, const QString& name,
                              double amount, const QString& napbu, const QString& money, const QString& payment) {
    // The fields in UTF-8, separated by 0x1f, fed to the hash one by one.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QString amountText = QString::number(amount, 'f', 0);
    const QString* fields[] = {&company, &bank, &account, &name, &amountText, &napbu, &money, &payment};
    bool first = true;
    for (const QString* f : fields) {
        if (!first)
            hash.addData(QByteArrayView("\x1f", 1));
        first = false;
        hash.addData(f->toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString RunLog::FileDigest(const QString& path, qint64* size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    if (size)
        *size = file.size();
    return QString::fromLatin1(hash.result().toHex());
}

QString RunLog::Now() {
    return CurrentClock().Now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString RunLog::OsUser() {
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty())
            return user;
    }
    return QDir::home().dirName();
}

QString RunLog::Shown(const QString& time) {
    const QDateTime t = QDateTime::fromString(time, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : time;
}

} // namespace belnorfb
