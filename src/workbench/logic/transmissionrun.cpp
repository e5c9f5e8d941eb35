#include "workbench/logic/transmissionrun.h"

#include "core/decode.h"
#include "core/outputfile.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/runlog.h"
#include "core/store.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"
#include "workbench/logic/windows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

namespace belnorfb {

QString Transmission::FilePath() const {
    return m_c.paths().TransmissionFile(m_c.TransferDate, m_c.Edit2());
}

QList<CompanySum> Transmission::Summary() {
    // The run left the batch as it found it but for the account forms: the figures read
    // when it started still hold.
    const QHash<QString, QString> names =
        m_c.store().Map(QStringLiteral("select company_code, company_name from customer"));
    QList<CompanySum> rows;
    for (const auto& [code, f] : m_c.CompanyFigures())
        if (f.count > 0)
            rows.append({code, names.value(code), FormatAmount(f.count), FormatAmount(f.sum)});
    return rows;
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
    // The file has no room for a sign.
    const Result negative = m_c.store().Select(
        QStringLiteral("select rcnt from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and amount < 0 "
                       "order by rcnt limit 1")
            .arg(m_c.RequestTable()),
        m_c.Batch());
    if (!negative.IsEmpty()) {
        ui.Warning(msg::NegativeAmount(negative.Text(0, u"rcnt")));
        return false;
    }
    // Nor does a request over its side's limit go out, whichever way it came in.
    const Profile& profile = m_c.profile();
    const Result over = m_c.store().Select(
        QStringLiteral("select rcnt from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and amount > ? "
                       "and bank_code %2 in (?, ?, ?) order by rcnt limit 1")
            .arg(m_c.RequestTable(), profile.limitOnOwnBanks ? QString() : QStringLiteral("not")),
        m_c.Batch() + Params{profile.amountLimit, QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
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

    // Written beside the target and put in place only once the file is whole and the store
    // has taken the run: a failure of either leaves the previous file as it was.
    RequireOutputTarget(path);
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 file.errorString().toStdString());
    // The header carries the transfer password: a new file is its owner's alone.
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray crlf("\r\n");
    const QString started = RunLog::Now();
    // The file's digest is taken from the bytes as they are written.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const auto write = [&](const QByteArray& line) {
        const QByteArray bytes = line + crlf;
        digest.addData(bytes);
        file.write(bytes);
    };
    QList<RunRecord> records; // which request each data record carries, for the journal
    double recordAmount = 0;
    Transaction tx(m_c.store());
    {
        ProgressScope progress(ui, msg::kProgressCaption, qint64(rows));
        Cursor cursor = m_c.store().Stream(
            QStringLiteral(
                "select trade_dt, company_code, bank_code, account_no, amount, result_gubun, result_code, "
                "napbu_no, money_gubun, payment_no, temp_account, rcnt, name from %1 where (trade_dt = ?) and "
                "(trade_code = ?) and "
                "(gikwan_code = ?) order by trade_code, company_code, rcnt, grp_code, name, trade_dt")
                .arg(m_c.RequestTable()),
            m_c.Batch());
        const int cTradeDt = cursor.Column(u"trade_dt"), cCompany = cursor.Column(u"company_code"),
                  cBank = cursor.Column(u"bank_code"), cAccount = cursor.Column(u"account_no"),
                  cAmount = cursor.Column(u"amount"), cGubun = cursor.Column(u"result_gubun"),
                  cCode = cursor.Column(u"result_code"), cNapbu = cursor.Column(u"napbu_no"),
                  cMoney = cursor.Column(u"money_gubun"), cPayment = cursor.Column(u"payment_no"),
                  cTemp = cursor.Column(u"temp_account"), cRcnt = cursor.Column(u"rcnt"),
                  cName = cursor.Column(u"name");
        RunTotals totals;
        // Account forms are written into the store after the walk, set-based in account order,
        // and only for accounts where some row of the batch does not hold its form yet.
        struct AccountForm {
            QString form;       // of the account's last written request
            QString held;       // Temp_account of its first row in the batch
            bool mixed = false; // its rows hold different values
        };
        QList<QString> accounts; // in the order first met
        QHash<QString, AccountForm> forms;
        forms.reserve(qsizetype(rows));
        qint64 visited = 0;
        bool first = true;
        while (cursor.Next()) {
            const RequestRecord row{cursor.Text(cTradeDt), cursor.Text(cCompany),  cursor.Text(cBank),
                                    cursor.Text(cAccount), cursor.Number(cAmount), cursor.Text(cGubun),
                                    cursor.Text(cCode),    cursor.Text(cNapbu),    cursor.Text(cMoney),
                                    cursor.Text(cPayment)};
            if (first) {
                write(layoutB ? BuildHeaderB(context, row) : BuildHeaderA(context, row));
                first = false;
            }
            const QString held = cursor.Text(cTemp);
            auto it = forms.find(row.accountNo);
            if (it == forms.end()) {
                it = forms.insert(row.accountNo, AccountForm{QString(), held, false});
                accounts.append(row.accountNo);
            } else if (it->held != held) {
                it->mixed = true;
            }
            if (IsTransmittableResult(row.resultCode)) {
                ++totals.RecordCount;
                // The last written request of an account decides its form, as it did in order.
                write(layoutB ? BuildDataB(context, row, totals, &it->form)
                              : BuildDataA(context, row, totals, &it->form));
                records.append({int(totals.RecordCount), cursor.Text(cRcnt), row.companyCode,
                                RunLog::RequestDigest(row.companyCode, row.bankCode, row.accountNo, cursor.Text(cName),
                                                      row.amount, row.napbuNo, row.moneyGubun, row.paymentNo)});
                recordAmount += row.amount;
            }
            progress.Set(++visited);
        }
        if (first) // the list was refreshed just now, but the batch may have emptied meanwhile
            throw std::runtime_error("the batch has no requests any more");
        write(layoutB ? BuildTrailerB(context, totals) : BuildTrailerA(context, totals));
        progress.Set(qint64(rows));
        QHash<QString, QString> toWrite;
        for (const QString& account : accounts) {
            const AccountForm& f = forms[account];
            if (!f.form.isNull() && (f.mixed || f.held != f.form || context.historyTradeDt != m_c.TransferDate))
                toWrite.insert(account, f.form);
        }
        m_c.SetTempAccounts(toWrite, context.historyTradeDt);
        // The file on record, with the request of each of its records, in the run's transaction:
        // the journal holds a file exactly when the store took the run.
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
        entry.records = int(totals.RecordCount);
        // The lowest and highest number the file carried: the batch never hands them out again.
        for (const RunRecord& record : records) {
            if (entry.firstRcnt.isEmpty() || record.rcnt < entry.firstRcnt)
                entry.firstRcnt = record.rcnt;
            if (record.rcnt > entry.lastRcnt)
                entry.lastRcnt = record.rcnt;
        }
        entry.amount = recordAmount;
        entry.sendSha = QString::fromLatin1(digest.result().toHex());
        entry.started = started;
        entry.outcome = runoutcome::kDone;
        LastRunId = RunLog::Write(m_c.store(), entry);
        RunLog::WriteRecords(m_c.store(), LastRunId, records);
    }
    const auto notWritten = [&](const std::string& why) {
        return std::runtime_error("the transmission file " + QDir::toNativeSeparators(path).toStdString() +
                                  " was not written (" + why + "); " +
                                  (existed ? "the previous file stands" : "there is none") + "");
    };
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw notWritten(file.errorString().toStdString());
    try {
        tx.Commit();
    } catch (const std::exception& e) {
        file.cancelWriting();
        throw notWritten(e.what());
    }
    if (!file.commit())
        throw notWritten(file.errorString().toStdString());
    LastFile = path;
    LastSummary = Summary();
    if (m_windows)
        m_windows->ShowTransmissionSummary(m_c.profile().summaryCaption, LastSummary);
    ui.Information(msg::FileWritten(path));
    return true;
}

} // namespace belnorfb
