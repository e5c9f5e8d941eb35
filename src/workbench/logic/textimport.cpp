#include "workbench/logic/textimport.h"

#include "common/logic/importrun.h"
#include "core/account.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/numbering.h"
#include "core/paths.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"
#include "workbench/logic/windows.h"

#include <QScopeGuard>
#include <QSet>

namespace belnorfb {

bool TextImport::ImportFile() {
    Ui& ui = m_c.ui();
    if (!m_c.CheckGikwanCodeLength())
        return false;
    const int start = NextRcnt();
    const QString path =
        PickClientFile(ui, m_c.store(), m_c.paths().DataFolder(), m_windows, m_c.SelectedCompanyCode(), SelectedLayout);
    if (path.isEmpty())
        return false;
    if (m_windows)
        m_windows->RunPayKindDialog();
    if (!ui.Question(msg::ConvertQuestion(m_c.TransferDate)))
        return false;
    const bool converted = ConvertTextFile(path, start);
    m_c.ClearEntryFields();
    return converted;
}

int TextImport::NextRcnt() {
    const Result r = m_c.store().Select(
        QStringLiteral("select rcnt from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? "
                       "order by rcnt desc limit 1")
            .arg(m_c.RequestTable()),
        m_c.Batch());
    return r.IsEmpty() ? 0 : r.Text(0, u"rcnt").trimmed().toInt();
}

bool TextImport::FindLayout(ImportLayout* layout) {
    return ImportLayout::Find(m_c.store(), m_c.SelectedCompanyCode(), SelectedLayout, layout);
}

QString TextImport::DefaultPayKind() const {
    const QString& corvan = m_c.Settings.CorvanGubun;
    return m_c.profile().IsDeposit() ? DepositPayKindCode(0, corvan)
                                     : WithdrawalMoneyCode(0, m_c.MoneyKinds.items.value(0), corvan);
}

QStringList TextImport::PayKindCodes() const {
    const QString& corvan = m_c.Settings.CorvanGubun;
    if (!m_c.profile().IsDeposit() && corvan != QStringLiteral("1"))
        return FundKindItems();
    const QStringList items = PayKindItems();
    QStringList codes;
    for (int i = 0; i < items.size(); ++i)
        codes << (m_c.profile().IsDeposit() ? DepositPayKindCode(i, corvan) : WithdrawalMoneyCode(i, items[i], corvan));
    return codes;
}

QString TextImport::ChoiceProblem(const QString& payKind, const QString& passbook, bool passbookGiven) const {
    if (passbookGiven) {
        if (const QString problem = PassbookTextProblem(passbook); !problem.isEmpty())
            return problem;
        // The dialog's field takes no control character and no more than its limit.
        if (cp949::HasControlCharacter(passbook))
            return msg::kPassbookFormat;
        // Its width counts code-page-949 bytes: a Hangul syllable takes two.
        if (cp949::Encode(passbook).size() > m_c.PassbookTextLimit)
            return msg::PassbookTooLong(m_c.PassbookTextLimit);
    }
    const QStringList codes = PayKindCodes();
    if (!codes.contains(payKind))
        return msg::NoSuchPayKind(m_c.MoneyKindLabel, payKind, codes);
    return {};
}

bool TextImport::ConvertTextFile(const QString& path, int startRcnt) {
    Ui& ui = m_c.ui();
    Store& store = m_c.store();
    const bool deposit = m_c.profile().IsDeposit();
    const ImportSide side = deposit ? ImportSide::Deposit : ImportSide::Withdrawal;
    const QString table = m_c.RequestTable();
    const Params batch = m_c.Batch();
    const QString company = m_c.SelectedCompanyCode();
    const QString gikwan = m_c.StoredGikwanCode();
    const QString transferDate = m_c.TransferDate;
    const QString tradeCode = m_c.SelectedTradeCode;
    // The company name comes from the store: it names a file in data/, nothing else.
    ErrorFilePath = m_c.paths().DataFolder() + u'/' +
                    SafeFileName(m_c.SelectedCompanyName() + u'-' + QString::fromUtf16(kImportErrorMark) +
                                 transferDate + QStringLiteral(".txt"));
    const ImportPlan plan{.companyCode = company,
                          .layoutNumber = SelectedLayout,
                          .errorFile = ErrorFilePath,
                          .stopTag = cp949::Encode(QStringLiteral(",(순번초과) ")),
                          .stopMessage = msg::NumberingFull,
                          .progressExtra = deposit ? 30 : 0,
                          .progressAfterFinish = 30,
                          .groupManagerCopy = false};

    const QByteArray duplicate = cp949::Encode(QStringLiteral(",(데이타 중복) "));
    const QByteArray appendError = cp949::Encode(QStringLiteral(",(Append Error) "));
    int rcnt = 0;
    int firstTaken = 0; // the numbers this run took: its rows are exactly this range of the batch
    bool figuresKept = false;
    // The figures on screen follow the run line by line instead of being read again; unless
    // the run ends well they are read anew.
    const auto figures = qScopeGuard([&] {
        if (!figuresKept)
            m_c.InvalidateFigures();
    });
    QSet<QString> seen; // account digits, amount and name of the lines stored in this run
    // Each account's form, of its last stored line: written to the batch's older rows of the
    // account once, after the lines, instead of once a line.
    QHash<QString, QString> forms;
    // Accounts whose lines in this run make different forms (one account under two banks):
    // their earlier lines take the last one.
    QSet<QString> reformed;
    bool batchHadRows = true; // older rows of an account may hold another form
    // The run's rows; nothing reads them back before `settle`.
    BulkAppend rows(store, table,
                    {QStringLiteral("Trade_dt"), QStringLiteral("Gikwan_code"), QStringLiteral("Company_code"),
                     QStringLiteral("Name"), QStringLiteral("Bank_code"), QStringLiteral("Account_no"),
                     QStringLiteral("Amount"), QStringLiteral("Trade_code"), QStringLiteral("Result_gubun"),
                     QStringLiteral("Result_code"), QStringLiteral("Cust_idx"), QStringLiteral("Rcnt"),
                     QStringLiteral("Napbu_no"), QStringLiteral("Payment_no"), QStringLiteral("Money_gubun"),
                     QStringLiteral("Make_dt"), QStringLiteral("Send_recv"), QStringLiteral("Temp_account")});
    ImportSteps steps;
    steps.begin = [&] {
        m_c.CompanyFigures();
        // Numbers follow whatever another clerk added since the run was asked for.
        rcnt = std::max(startRcnt, BatchNumbering(store, table, batch).Highest());
        firstTaken = 0;
        // Asked after the batch's lock: nobody adds to it until the run ends.
        batchHadRows = store.Select(QStringLiteral("select 1 as x from %1 where (trade_dt = ?) and (trade_code = ?) "
                                                   "and (gikwan_code = ?) limit 1")
                                        .arg(table),
                                    batch)
                           .Count() > 0;
        reformed.clear();
    };
    steps.line = [&](ImportLine& line) {
        const CheckedLine checked = CheckLine(line.Bytes(), line.Layout(), side);
        if (checked.rejected)
            return line.Reject(checked.tags);
        const QString account = DigitsOnly(checked.account);
        const QString key = account + u'|' + QString::number(checked.amount) + u'|' + checked.name;
        if (seen.contains(key))
            return line.Reject(duplicate);
        if (rcnt >= 9999)
            return LineOutcome::Stop; // the batch's numbers are used up
        ++rcnt;
        if (firstTaken == 0)
            firstTaken = rcnt;
        QString form;
        const bool stored = line.TryStore(appendError, [&] {
            form = FormatTransferAccount(checked.bankCode, account);
            rows.Add({transferDate, gikwan, company, checked.name, checked.bankCode, account, double(checked.amount),
                      tradeCode, QStringLiteral("9"), QStringLiteral("98"), QString(),
                      QStringLiteral("%1").arg(rcnt, 4, 10, QChar(u'0')), checked.payer, PassbookText, PayKind,
                      QString(), QStringLiteral("0"), form});
        });
        if (!stored)
            return LineOutcome::Rejected;
        seen.insert(key);
        if (const auto known = forms.constFind(account); known != forms.cend() && *known != form)
            reformed.insert(account);
        forms.insert(account, form);
        m_c.figures().Count(company, double(checked.amount), QStringLiteral("98"), +1);
        return LineOutcome::Stored;
    };
    steps.settle = [&] {
        rows.Flush();
        if (batchHadRows) {
            m_c.SetTempAccounts(forms, transferDate);
            return;
        }
        // Only this run's rows are in the batch, each holding its line's form already.
        QHash<QString, QString> changed;
        for (const QString& account : std::as_const(reformed))
            changed.insert(account, forms.value(account));
        m_c.SetTempAccounts(changed, transferDate);
    };
    steps.finish = [&] {
        // The run's mark goes from the batch, an interrupted run's marks too.
        store.Exec(QStringLiteral("update %1 set cust_idx = '' where (trade_dt = ?) and (trade_code = ?) "
                                  "and (gikwan_code = ?) and (cust_idx = 'A')")
                       .arg(table),
                   batch);
        m_c.RecountHistoryAfterImport();
    };

    steps.refresh = [&] {
        m_c.ShowCompanyRows(company);
        m_c.ShowHistory();
        m_c.ShowTotals(company);
        m_c.ShowCompanySums();
    };

    // Under the batch's numbering lock, taken by `begin`: two clerks converting one file at the
    // same moment cannot both pass the look-up.
    ImportJournal journal(store, runkind::kImport,
                          RunScope{.withdrawal = !deposit,
                                   .tradeDt = batch[0].toString(),
                                   .tradeCode = batch[1].toString(),
                                   .gikwanCode = batch[2].toString(),
                                   .company = company,
                                   .group = QString()},
                          Repeat);
    journal.Open(path);
    steps.admit = [&] { return journal.StillAdmitted(); };
    steps.journal = [&](const ImportCounts& counts, bool interrupted, const QByteArray& rejectedLines) {
        const QString first = firstTaken > 0 ? BatchNumbering::Format(firstTaken) : QString();
        const QString last = firstTaken > 0 ? BatchNumbering::Format(rcnt) : QString();
        // The import mark: the rows of a run that ends well go in without it (nothing outside the
        // transaction could see it, and writing every row twice is what the server pays most
        // for); the rows of a run a failure interrupted keep it, for the next run to clear.
        if (interrupted && firstTaken > 0)
            store.Exec(QStringLiteral("update %1 set cust_idx = 'A' where (trade_dt = ?) and (trade_code = ?) "
                                      "and (gikwan_code = ?) and (rcnt between ? and ?)")
                           .arg(table),
                       batch + Params{first, last});
        journal.Write(counts, interrupted, rejectedLines, first, last);
    };

    EarlierRun.reset();
    LastRunId = 0;
    ImportCounts counts;
    bool completed = false;
    for (;;) {
        if (!journal.Confirm(ui)) {
            EarlierRun = journal.Refused();
            ConvertedCount = ErrorCount = 0;
            NumberingFull = false;
            return false;
        }
        completed = RunImport(ui, store, path, plan, steps, m_windows, &counts);
        if (!counts.refused)
            break;
        // A run of the same file landed since the question: ask about that one.
    }
    LastRunId = journal.WrittenId();
    ConvertedCount = counts.converted;
    ErrorCount = counts.rejected;
    NumberingFull = counts.stopped;
    figuresKept = completed;
    if (completed)
        m_c.NotifyChanged();
    return completed;
}

} // namespace belnorfb
