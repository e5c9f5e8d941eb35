#include "workbench/logic/transmissionrun.h"

#include "core/decode.h"
#include "core/numbering.h"
#include "core/outputfile.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/runlog.h"
#include "core/sha256.h"
#include "core/store.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"
#include "workbench/logic/windows.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

namespace belnorfb {

namespace {

// Accounts met in a walk, each kept in eight bytes: a 48-bit digest of its digits and the bank
// code of its first row, nothing of its texts.
class AccountBanks {
public:
    enum class Seen { First, SameBank, OtherBank };
    // Notes the account under the bank: met for the first time, met before under the same bank,
    // or under another. Two accounts of one digest (about two chances in a thousand among a
    // million accounts) share a slot: an account under two banks is still always found, and at
    // worst one is taken for met before that was not, which only costs it a look-up.
    Seen Note(const QString& account, const QString& bank) {
        if (2 * (m_used + 1) > m_slots.size())
            Grow();
        const quint64 key = (quint64(qHash(account, 0x6a09e667f3bcc908ULL)) << 16) | 0x10000; // never 0
        const quint64 code = Code(bank);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = (key >> 16) & mask;; i = (i + 1) & mask) {
            quint64& slot = m_slots[i];
            if (slot == 0) {
                slot = key | code;
                ++m_used;
                return Seen::First;
            }
            if ((slot & ~quint64(0xffff)) == key)
                return (slot & 0xffff) != code ? Seen::OtherBank : Seen::SameBank;
        }
    }

    // Room for `accounts` without growing on the way.
    void Reserve(qint64 accounts) {
        size_t slots = 1024;
        while (slots < 2 * size_t(accounts + 1))
            slots *= 2;
        if (slots > m_slots.size())
            Grow(slots);
    }

private:
    // A bank code is two ASCII digits: kept exactly in sixteen bits.
    static quint64 Code(const QString& bank) {
        const char16_t a = bank.size() > 0 ? bank[0].unicode() : 0, b = bank.size() > 1 ? bank[1].unicode() : 0;
        return quint64(a & 0xff) << 8 | (b & 0xff);
    }
    void Grow(size_t slots = 0) {
        std::vector<quint64> old(std::max<size_t>({1024, 2 * m_slots.size(), slots}));
        old.swap(m_slots);
        m_used = 0;
        const size_t mask = m_slots.size() - 1;
        for (const quint64 slot : old)
            if (slot != 0) {
                size_t i = (slot >> 16) & mask;
                while (m_slots[i] != 0)
                    i = (i + 1) & mask;
                m_slots[i] = slot;
                ++m_used;
            }
    }
    std::vector<quint64> m_slots;
    size_t m_used = 0;
};

// The form a request's account takes in the file's layout; null when it has none (its digits
// do not make one).
QString FormOf(bool layoutB, const QString& bankCode, const QString& accountNo) {
    try {
        return layoutB ? FormatTransferAccountB(bankCode, accountNo) : FormatTransferAccount(bankCode, accountNo);
    } catch (const std::exception&) {
        return {};
    }
}

// A company's part of a batch: its requests and their amounts as the records carry them.
struct CompanyTotal {
    double count = 0, amount = 0;
};

// The summary window's rows: every company with its count and amount.
QList<CompanySum> SummaryOf(Store& store, const std::map<QString, CompanyTotal>& companies) {
    const QHash<QString, QString> names = store.Map(QStringLiteral("select company_code, company_name from customer"));
    QList<CompanySum> rows;
    for (const auto& [code, f] : companies)
        rows.append({code, names.value(code), FormatAmount(f.count), FormatAmount(f.amount)});
    return rows;
}

} // namespace

// The order the file carries a batch's requests in.
const QString kFileOrder = QStringLiteral("order by trade_code, company_code, rcnt, grp_code, name, trade_dt");

void Transmission::LastForms(const QSet<QString>& accounts, bool layoutB, QHash<QString, QString>& last) {
    // One look-up an account in the account index, never a walk of the batch: they are the few
    // accounts whose earlier rows the walk passed before it knew to follow them. The file's
    // order is found among the account's rows here: asked of the store, it would walk the batch
    // in that order to find them.
    QStringList sorted(accounts.begin(), accounts.end());
    std::sort(sorted.begin(), sorted.end());
    const QString sql = QStringLiteral("select bank_code, result_code, company_code, rcnt, grp_code, name, trade_dt "
                                       "from %1 where (trade_dt = ?) and (account_no = ?) and (trade_code = ?) and "
                                       "(gikwan_code = ?)")
                            .arg(m_c.RequestTable());
    const Params batch = m_c.Batch();
    for (const QString& account : sorted) {
        const Result rows = m_c.store().Select(sql, {batch[0], account, batch[1], batch[2]});
        QStringList lastKey;
        QString form;
        for (int r = 0; r < rows.Count(); ++r) {
            if (!IsTransmittableResult(rows.Text(r, 1)))
                continue;
            // The file's order within one batch: company, number, group, name, date.
            const QStringList key{rows.Text(r, 2), rows.Text(r, 3), rows.Text(r, 4), rows.Text(r, 5), rows.Text(r, 6)};
            if (lastKey.isEmpty() || !(key < lastKey)) {
                lastKey = key;
                form = FormOf(layoutB, rows.Text(r, 0), account);
            }
        }
        if (!form.isNull())
            last.insert(account, form);
    }
}

namespace {

// transfer_form(layout, bank, account): the account's form in layout "A" or "B"; null when its
// digits make none.
QString TransferForm(const QString* args) {
    return FormOf(args[0] == u"B", args[1], args[2]);
}

} // namespace

bool Transmission::DefineFormFunction() {
    return m_c.store().DefineFunction("transfer_form", 3, TransferForm);
}

void Transmission::OwnFormsPass(bool layoutB, const QString& transferDate) {
    // Every row of an account the file carries a request of takes its own form, where that is
    // not what it holds; an account the file carries nothing of keeps what it holds.
    const QString form = QStringLiteral("transfer_form(?, bank_code, account_no)");
    const QString layout = layoutB ? QStringLiteral("B") : QStringLiteral("A");
    const QString table = m_c.RequestTable();
    m_c.store().Exec(
        QStringLiteral("update %1 set temp_account = %2 where (trade_dt = ?) and (trade_code = ?) and "
                       "(gikwan_code = ?) and (temp_account is not %2) and (%2 is not null) and "
                       "((result_code in (?, ?)) or exists (select 1 from %1 w where (w.trade_dt = %1.trade_dt) and "
                       "(w.account_no = %1.account_no) and (w.trade_code = %1.trade_code) and "
                       "(w.gikwan_code = %1.gikwan_code) and (w.result_code in (?, ?))))")
            .arg(table, form),
        {layout, transferDate, m_c.SelectedTradeCode, m_c.institutionCode(), layout, layout, QStringLiteral("98"),
         QStringLiteral("97"), QStringLiteral("98"), QStringLiteral("97")});
}

QString Transmission::FilePath() const {
    return m_c.paths().TransmissionFile(m_c.TransferDate, m_c.institutionCode());
}

QList<CompanySum> Transmission::Summary() {
    const Result r = m_c.store().Select(
        QStringLiteral("select company_code, count(*) as n, sum(%1) as s from %2 where (trade_dt = ?) and "
                       "(trade_code = ?) and (gikwan_code = ?) group by company_code")
            .arg(CarriedAmountSql(), m_c.RequestTable()),
        m_c.Batch());
    std::map<QString, CompanyTotal> companies;
    for (int i = 0; i < r.Count(); ++i)
        companies[r.Text(i, 0)] = {r.Number(i, u"n"), r.Number(i, u"s")};
    return SummaryOf(m_c.store(), companies);
}

msg::SendChanges Transmission::ChangesSince(qint64 runId) {
    QHash<QString, QString> sent; // Rcnt -> digest of what its record sent
    for (const RunRecord& r : RunLog::Records(m_c.store(), runId))
        sent.insert(r.rcnt, r.digest);
    msg::SendChanges changes;
    Cursor cursor = m_c.store().Stream(
        QStringLiteral("select rcnt, company_code, bank_code, account_no, name, amount, napbu_no, money_gubun, "
                       "payment_no, result_code from %1 where (trade_dt = ?) and (trade_code = ?) and "
                       "(gikwan_code = ?)")
            .arg(m_c.RequestTable()),
        m_c.Batch());
    QSet<QString> present;
    while (cursor.Next()) {
        const QString rcnt = cursor.Text(u"rcnt");
        present.insert(rcnt);
        const auto it = sent.constFind(rcnt);
        if (it == sent.cend()) {
            if (IsTransmittableResult(cursor.Text(u"result_code")))
                ++changes.added;
            continue;
        }
        const QString now =
            RunLog::RequestDigest(cursor.Text(u"company_code"), cursor.Text(u"bank_code"), cursor.Text(u"account_no"),
                                  cursor.Text(u"name"), cursor.Number(u"amount"), cursor.Text(u"napbu_no"),
                                  cursor.Text(u"money_gubun"), cursor.Text(u"payment_no"));
        if (now != *it)
            ++changes.changed;
    }
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        if (!present.contains(it.key()))
            ++changes.removed;
    return changes;
}

QString Transmission::EarlierFile() {
    const Params batch = m_c.Batch();
    const std::optional<RunLine> last = RunLog::LastSend(m_c.store(), !m_c.profile().IsDeposit(), batch[0].toString(),
                                                         batch[1].toString(), batch[2].toString());
    if (!last)
        return {};
    return msg::EarlierFile(RunLog::Shown(last->ended), last->records, ChangesSince(last->id));
}

bool Transmission::Run() {
    Ui& ui = m_c.ui();
    if (!m_c.CheckGikwanCodeLength())
        return false;
    m_c.ShowAll();
    if (!m_c.Requests.IsOpen() || m_c.Requests.Count() == 0) {
        ui.Warning(msg::kNothingToSend);
        return false;
    }
    if (m_c.Requests.result().Text(0, u"send_recv") != QStringLiteral("0")) {
        ui.Warning(msg::kAlreadySent);
        return false;
    }
    if (m_c.Settings.BranchName.isEmpty()) {
        ui.Warning(msg::kNoBranchName);
        return false;
    }
    if (m_c.Settings.CorvanGubun.isEmpty()) {
        ui.Warning(msg::kNoCorvanGubun);
        return false;
    }
    if (m_c.Settings.TransferPassword.isEmpty()) {
        ui.Warning(msg::kNoTransferPassword);
        return false;
    }
    const QString& code = m_c.SelectedGikwanCode;
    if (m_c.Settings.CorvanGubun == QStringLiteral("0")) {
        if (code.size() < 8) {
            ui.Warning(msg::GikwanMustHave(code, 8));
            return false;
        }
    } else if (code.size() != 7) {
        ui.Warning(msg::GikwanMustHave(code, 7));
        return false;
    }
    ui.Information(
        msg::SelectedDate(m_c.History.Count() > 0 ? m_c.History.Shown(0, QStringLiteral("CalcTradeDt")) : QString()));
    if (const QString before = EarlierFile(); !before.isEmpty())
        ui.Information(before);
    if (!ui.Question(m_c.ErrorViewMode ? msg::kResendQuestion : msg::kSendQuestion))
        return false;
    return MakeTransmissionFile();
}

bool Transmission::MakeTransmissionFile() {
    Ui& ui = m_c.ui();
    if (m_c.Companies.IsEmpty()) {
        ui.Warning(msg::kRegisterCompaniesFirst);
        return false;
    }
    if (!m_c.store().Exists(QStringLiteral("customer"),
                            {{QStringLiteral("Company_code"), m_c.SelectedCompanyCode()}})) {
        ui.Warning(msg::kCompanyNotFound);
        return false;
    }
    if (m_c.History.Count() == 0) {
        ui.Warning(m_c.profile().noHistoryMessage);
        return false;
    }
    const bool layoutB = m_c.Settings.CorvanGubun == QStringLiteral("0");
    // Check values divide by the password: refuse one that cannot serve before anything is written.
    qint64 password = 0;
    if (!layoutB && !TransferPasswordValue(m_c.Settings.TransferPassword, &password)) {
        ui.Warning(msg::kPasswordNotNumber);
        return false;
    }
    // Layout A's header has room for four digits: a longer password would shift every field
    // after it.
    if (!layoutB && m_c.Settings.TransferPassword.size() != 4) {
        ui.Warning(msg::kPasswordNotFourDigits);
        return false;
    }
    // ... and it carries the kind's parent account, which the centre credits or debits.
    m_c.SetParentAccount();
    if (!layoutB && !ParentAccountFits(m_c.ParentAccount)) {
        ui.Warning(msg::NoParentAccount(m_c.TradeKinds.items.value(m_c.TradeKinds.index)));
        return false;
    }
    // The file has no room for a sign. Only the requests it carries count: an answered one
    // stays out of it, whatever it holds.
    const Params carried{QStringLiteral("98"), QStringLiteral("97")};
    const Result negative = m_c.store().Select(
        QStringLiteral("select rcnt from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and amount < 0 "
                       "and result_code in (?, ?) order by rcnt limit 1")
            .arg(m_c.RequestTable()),
        m_c.Batch() + carried);
    if (!negative.IsEmpty()) {
        ui.Warning(msg::NegativeAmount(negative.Text(0, u"rcnt")));
        return false;
    }
    // Nor does a request over its side's limit go out, whichever way it came in.
    const Profile& profile = m_c.profile();
    const Result over = m_c.store().Select(
        QStringLiteral("select rcnt from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and amount > ? "
                       "and bank_code %2 in (?, ?, ?) and result_code in (?, ?) order by rcnt limit 1")
            .arg(m_c.RequestTable(), profile.limitOnOwnBanks ? QString() : QStringLiteral("not")),
        m_c.Batch() + Params{profile.amountLimit, QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")} +
            carried);
    if (!over.IsEmpty()) {
        ui.Warning(msg::OverLimit(profile.limitMessage, over.Text(0, u"rcnt")));
        return false;
    }

    const QString path = FilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create the folder " +
                                 QDir::toNativeSeparators(QFileInfo(path).absolutePath()).toStdString());
    if (!IsInsideFolder(path, m_c.paths().SendFolder()))
        throw std::runtime_error("the transmission file would leave the send folder: " + path.toStdString());

    const RunContext context{.withdrawal = !m_c.profile().IsDeposit(),
                             .tradeCode = m_c.SelectedTradeCode,
                             .gikwanCode = m_c.SelectedGikwanCode,
                             .transferPassword = m_c.Settings.TransferPassword,
                             .branchBankCode = m_c.Settings.BranchBankCode,
                             .parentAccount = m_c.ParentAccount,
                             .historyTradeDt = m_c.History.result().Text(0, u"trade_dt")};
    const double rows = m_c.TotalFigures().count;

    // The file and the journal end as one, whatever fails or kills the run, at any step:
    //  1. Under the lock of the file's place, held to the commit (every transmission run takes
    //     its file's, so no other writes this file meanwhile), what a run killed earlier left
    //     beside the file is put right (StagedFile::Open).
    //  2. The file is written whole beside its place (without a name, or as <name>.XXXXXX
    //     where the file system wants one) and synced, while the journal line, the records'
    //     packs and the account forms go into the transaction. A failure rolls the store back
    //     and removes the temporary file; a kill rolls the store back too (the connection
    //     goes) and leaves at most a temporary file, which the next run of the batch removes.
    //     The previous file stands either way.
    //  3. The previous file is kept aside (<name>.previous; an empty file when there was
    //     none) and the new one put in its place. A failure rolls back and leaves the previous
    //     file. A kill leaves the store without the run, the new file in place and the previous
    //     one aside: the file in place is not the journal's, so the next run of the batch (of
    //     either side: both write this file) puts the previous one back, or removes the new
    //     one when there was none, before anything else. Till then the new file stands unknown
    //     to the journal, but the run died before saying it was written, so it is no file the
    //     clerk sends on; the journal still names the previous one, kept whole aside.
    //  4. Commit. A failure puts the previous file back (removes a new one); should that fail
    //     as well, the copy aside stays and the next run puts it back as in 3. A kill after the
    //     commit leaves the file on record in place and the copy aside, which the next run
    //     lets go.
    // The journal thus names a file only once it stands on disk as recorded, and a file stands
    // unknown to the journal only between a kill in 3 and the next run.
    RequireOutputTarget(path);
    Transaction tx(m_c.store());
    // The batch's lock, held until the run is on record: an undo of an import run waits for it,
    // then finds this file and is refused, or took the lock first and this run reads the batch
    // without the rows it removed. Taken before the file's, as every run takes them.
    BatchNumbering::LockBatch(m_c.store(), m_c.RequestTable(), m_c.Batch());
    RunLog::HoldFile(m_c.store(), QDir::toNativeSeparators(path));
    StagedFile file(path);
    file.Open([&] {
        const std::optional<RunLine> last = RunLog::LastFileAt(m_c.store(), QDir::toNativeSeparators(path));
        return last && !last->sendSha.isEmpty() && RunLog::FileDigest(path, nullptr) == last->sendSha;
    });
    const bool existed = file.Existed();
    QIODevice& out = file.Device();
    const QString started = RunLog::Now();
    // Lines are gathered some tens of kilobytes at a time; the file's digest is taken from the
    // bytes as they go out.
    Sha256 digest;
    constexpr qsizetype kChunk = 64 * 1024;
    QByteArray chunk;
    chunk.reserve(kChunk + 256);
    const auto drain = [&] {
        digest.Add(chunk);
        out.write(chunk);
        chunk.resize(0); // its memory kept for the next chunk
    };
    // A line ends once it stands at the chunk's end.
    const auto endLine = [&] {
        chunk += "\r\n";
        if (chunk.size() >= kChunk)
            drain();
    };
    const auto write = [&](const QByteArray& line) {
        chunk += line;
        endLine();
    };
    // Every company of the batch with its count and its amounts as the records carry them.
    std::map<QString, CompanyTotal> companies;
    {
        // The file on record, with the request of each of its records, in the run's transaction:
        // the journal holds a file exactly when the store took the run. The line is written
        // first and completed at the end, so that the records go in as they are made.
        const Params batch = m_c.Batch();
        RunLine entry;
        entry.kind = runkind::kSend;
        entry.scope = RunScope{.withdrawal = !m_c.profile().IsDeposit(),
                               .tradeDt = batch[0].toString(),
                               .tradeCode = batch[1].toString(),
                               .gikwanCode = batch[2].toString(),
                               .company = QString(), // the file holds every company of the batch
                               .group = QString()};
        entry.sendPath = QDir::toNativeSeparators(path);
        entry.started = started;
        entry.outcome = runoutcome::kDone;
        LastRunId = RunLog::Write(m_c.store(), entry);
        RunRecordWriter records(m_c.store(), LastRunId);
        ProgressScope progress(ui, msg::kProgressCaption, qint64(rows));
        // The file is one read of the batch while the journal's records go in between its rows.
        Cursor cursor = m_c.store().StreamApart(
            QStringLiteral(
                "select trade_dt, company_code, bank_code, account_no, amount, result_gubun, result_code, "
                "napbu_no, money_gubun, payment_no, temp_account, rcnt, name from %1 where (trade_dt = ?) and "
                "(trade_code = ?) and "
                "(gikwan_code = ?) %2")
                .arg(m_c.RequestTable(), kFileOrder),
            m_c.Batch());
        const int cTradeDt = cursor.Column(u"trade_dt"), cCompany = cursor.Column(u"company_code"),
                  cBank = cursor.Column(u"bank_code"), cAccount = cursor.Column(u"account_no"),
                  cAmount = cursor.Column(u"amount"), cGubun = cursor.Column(u"result_gubun"),
                  cCode = cursor.Column(u"result_code"), cNapbu = cursor.Column(u"napbu_no"),
                  cMoney = cursor.Column(u"money_gubun"), cPayment = cursor.Column(u"payment_no"),
                  cTemp = cursor.Column(u"temp_account"), cRcnt = cursor.Column(u"rcnt"),
                  cName = cursor.Column(u"name");
        RunTotals totals;
        // Each account's rows end up holding the form of its last written request. Nearly always
        // they hold it already (typing, imports and group applies store it), and nothing is kept
        // per account but a digest of its digits and bank: an account is followed only when one
        // of its rows holds another form than its own, or when it stands under two banks (when
        // the history row names another date, every account is). From then on the walk keeps the
        // form of its last written row; an account first followed on a row not written, after
        // rows the walk passed, is looked up after the walk. The rows are then brought in step
        // in one pass. On the embedded store an account under one bank is not even followed: its
        // last form is its own, and one statement gives every row of such an account its own
        // form in a single pass over the batch (`OwnFormsPass`); only the accounts under two
        // banks are followed, and written after that pass.
        const bool everyAccount = context.historyTradeDt != m_c.TransferDate;
        // (Under another date's history row the forms go into that date's rows: they are followed.)
        const bool ownFormsPass = OwnFormsInOnePass && !everyAccount && DefineFormFunction();
        bool anyOwnForms = false; // a row, of an account under one bank so far, holds another form
        AccountBanks banks;
        banks.Reserve(qint64(rows));
        QHash<QString, QString> lastForms; // followed account -> form of its last written row so far
        QSet<QString> lookUp;              // followed accounts whose last written row may lie behind
        qint64 visited = 0;
        bool first = true;
        // Every row is read into the same strings.
        RequestRecord row;
        QString temp, rcnt, name, form;
        std::pair<const QString, CompanyTotal>* lastCompany = nullptr;
        while (cursor.Next()) {
            if (first) // every row of the batch holds its date
                cursor.ReadText(cTradeDt, row.tradeDt);
            cursor.ReadText(cCompany, row.companyCode);
            cursor.ReadText(cBank, row.bankCode);
            cursor.ReadText(cAccount, row.accountNo);
            row.amount = cursor.Number(cAmount);
            cursor.ReadText(cGubun, row.resultGubun);
            cursor.ReadText(cCode, row.resultCode);
            cursor.ReadText(cNapbu, row.napbuNo);
            cursor.ReadText(cMoney, row.moneyGubun);
            cursor.ReadText(cPayment, row.paymentNo);
            cursor.ReadText(cTemp, temp);
            if (first) {
                write(layoutB ? BuildHeaderB(context, row) : BuildHeaderA(context, row));
                first = false;
            }
            // The batch comes company after company: the last company's totals, nearly always.
            if (!lastCompany || lastCompany->first != row.companyCode)
                lastCompany = &*companies.try_emplace(row.companyCode).first;
            CompanyTotal& company = lastCompany->second;
            ++company.count;
            company.amount += CarriedAmount(row.amount);
            const bool written = IsTransmittableResult(row.resultCode);
            if (written) {
                ++totals.RecordCount;
                // Built in place at the chunk's end.
                if (layoutB)
                    AppendDataB(chunk, context, row, totals, &form);
                else
                    AppendDataA(chunk, context, row, totals, &form);
                endLine();
            } else {
                form = FormOf(layoutB, row.bankCode, row.accountNo);
            }
            const AccountBanks::Seen seen = banks.Note(row.accountNo, row.bankCode);
            const bool differs = everyAccount || form.isNull() || form != temp;
            auto followed = lastForms.find(row.accountNo);
            if (followed == lastForms.end() && (seen == AccountBanks::Seen::OtherBank || (differs && !ownFormsPass))) {
                followed = lastForms.insert(row.accountNo, QString());
                if (!written && seen != AccountBanks::Seen::First)
                    lookUp.insert(row.accountNo);
            }
            if (written && followed != lastForms.end()) {
                *followed = form;
                lookUp.remove(row.accountNo);
            }
            anyOwnForms = anyOwnForms || differs;
            if (written) {
                cursor.ReadText(cRcnt, rcnt);
                cursor.ReadText(cName, name);
                records.Add({int(totals.RecordCount), rcnt, row.companyCode,
                             RunLog::RequestDigest(row.companyCode, row.bankCode, row.accountNo, name, row.amount,
                                                   row.napbuNo, row.moneyGubun, row.paymentNo)});
                // The lowest and highest number the file carried: the batch never hands them out again.
                if (entry.firstRcnt.isEmpty() || rcnt < entry.firstRcnt)
                    entry.firstRcnt = rcnt;
                if (rcnt > entry.lastRcnt) { // copied, not shared: the next row is read into rcnt
                    entry.lastRcnt.resize(0);
                    entry.lastRcnt.append(rcnt.constData(), rcnt.size());
                }
            }
            progress.Set(++visited);
        }
        if (first) // the list was refreshed just now, but the batch may have emptied meanwhile
            throw std::runtime_error("the batch has no requests any more");
        write(layoutB ? BuildTrailerB(context, totals) : BuildTrailerA(context, totals));
        drain();
        progress.Set(qint64(rows));
        records.Flush();
        // A followed account that no written row followed has no form to take (nor one that
        // makes none); the accounts whose last written row the walk passed are looked up.
        for (auto it = lastForms.begin(); it != lastForms.end();)
            it = it->isNull() ? lastForms.erase(it) : std::next(it);
        LastForms(lookUp, layoutB, lastForms);
        if (ownFormsPass && anyOwnForms)
            OwnFormsPass(layoutB, context.historyTradeDt);
        m_c.SetTempAccounts(lastForms, context.historyTradeDt);
        entry.records = int(totals.RecordCount);
        entry.amount = totals.TotalAmount; // as the trailer says it
        entry.sendSha = digest.Hex();
        RunLog::Complete(m_c.store(), entry);
    }
    const auto notWritten = [&](const std::string& why) {
        return std::runtime_error("the transmission file " + QDir::toNativeSeparators(path).toStdString() +
                                  " was not written (" + why + "); " +
                                  (existed ? "the previous file stands" : "there is none") + "");
    };
    QString error;
    if (!file.Finish(&error) || !file.PutInPlace(&error))
        throw notWritten(error.toStdString());
    try {
        tx.Commit();
    } catch (const std::exception& e) {
        if (!file.TakeBack(&error))
            throw std::runtime_error("the transmission file " + QDir::toNativeSeparators(path).toStdString() +
                                     " is not on record (" + e.what() + ") and could not be taken back (" +
                                     error.toStdString() + "); the next run of the batch " +
                                     (existed ? "puts the previous file back" : "removes it"));
        throw notWritten(e.what());
    }
    file.Keep();
    LastFile = path;
    LastSummary = SummaryOf(m_c.store(), companies);
    if (m_windows)
        m_windows->ShowTransmissionSummary(m_c.profile().summaryCaption, LastSummary);
    ui.Information(msg::FileWritten(path));
    return true;
}

} // namespace belnorfb
