/*
 * Lists a side's saved groups and applies one group's items to the batch on screen. Open checks
 * that companies and group items exist, shows the group window, then refreshes the controller's
 * batch, history, totals and sums. LoadGroupList fills List from the group history table. A double
 * click checks the row and asks for confirmation before ApplyGroup runs. ApplyGroup adds the items
 * inside one transaction, numbered after the batch's highest request, and clears the controller's
 * cached figures whether it succeeds or fails.
 */
#include "workbench/logic/groupapply.h"

#include "common/logic/codelists.h"
#include "core/decode.h"
#include "core/numbering.h"
#include "core/store.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "core/account.h"
#include "workbench/logic/messages.h"
#include "workbench/logic/windows.h"

namespace belnorfb {

// Each column is computed from the row: group and company names come from the controller's
// lookups, and the kind text comes from trade_gubun.
GroupApplier::GroupApplier(WorkbenchController& controller) : m_c(controller) {
    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    List.SetColumns({
        {QStringLiteral("CalcGname"), QStringLiteral("그룹명"),
         [this](const Result& r, int row) { return m_c.names().groups.value(r.Text(row, u"grp_code")); }, centred},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"),
         [this](const Result& r, int row) { return m_c.names().companies.value(r.Text(row, u"company_code")); },
         centred},
        {QStringLiteral("CalcTname"), QStringLiteral("이체구분"),
         [](const Result& r, int row) { return GroupKindText(r.Text(row, u"trade_gubun")); }, centred},
        {QStringLiteral("CalcCnt"), QStringLiteral("의뢰건수"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_cnt")); }, right},
        {QStringLiteral("CalcAmt"), QStringLiteral("의뢰금액"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_amt")); }, right},
    });
    // The samples only size the columns: widest texts of 20 and 30 characters, the four kind
    // texts, a four-digit count and an eleven-digit amount.
    for (const auto& [column, samples] : std::initializer_list<std::pair<const char*, QStringList>>{
             {"CalcGname", {WidestText(20)}},
             {"CalcCname", {WidestText(30)}},
             {"CalcTname",
              {GroupKindText(QStringLiteral("91")), GroupKindText(QStringLiteral("92")),
               GroupKindText(QStringLiteral("01")), GroupKindText(QStringLiteral("70"))}},
             {"CalcCnt", {FormatAmount(9999)}},
             {"CalcAmt", {FormatAmount(99999999999.0)}}})
        List.SetSamples(QString::fromLatin1(column), samples);
}

GroupApplier::~GroupApplier() {
    List.Close();
}

bool GroupApplier::Open() {
    if (!m_c.CheckGikwanCodeLength())
        return false;
    if (m_c.Companies.IsEmpty()) {
        m_c.ui().Warning(msg::kNoCompanies);
        return false;
    }
    // A single row in the group detail table is enough; an empty table means no group has items to
    // apply.
    if (m_c.store().Select(QStringLiteral("select 1 from %1 limit 1").arg(m_c.profile().groupDetailTable)).IsEmpty()) {
        m_c.ui().Warning(msg::kNoGroupItems);
        return false;
    }
    if (m_windows)
        m_windows->ShowGroups();
    // The list is closed after the window call, so it keeps neither rows nor a cursor;
    // LoadGroupList fills it again.
    List.Close();
    m_c.ShowBatchRows(WorkbenchController::BatchOrder::Kind);
    m_c.ShowHistory();
    m_c.ShowTotals(WorkbenchController::kAll());
    m_c.ShowCompanySums();
    m_c.NotifyChanged();
    return true;
}

// Lookups are read first so the name columns resolve codes that were added since the last read.
void GroupApplier::LoadGroupList() {
    m_c.ReadLookups();
    List.SetResult(m_c.store().Select(
        QStringLiteral("select * from %1 order by company_code, grp_code").arg(m_c.profile().groupHistoryTable)));
    // An empty result is closed, so GroupDoubleClicked refuses it through the IsOpen test.
    if (List.Count() == 0)
        List.Close();
}

bool GroupApplier::GroupDoubleClicked(int row) {
    // An out-of-range row, such as -1 from a click below the last line, gets the same warning as
    // an empty list.
    if (!List.IsOpen() || List.Count() == 0 || row < 0 || row >= List.Count()) {
        m_c.ui().Warning(msg::kNothingToAdd);
        return false;
    }
    if (!m_c.ui().Question(m_c.profile().groupApplyQuestion)) {
        m_c.ui().Warning(msg::kCancelled);
        return false;
    }
    return ApplyGroup(row);
}

bool GroupApplier::ApplyGroup(int row) {
    const Result& g = List.result();
    const QString company = g.Text(row, u"company_code");
    const QString group = g.Text(row, u"grp_code");
    const QString gikwan = m_c.StoredGikwanCode();
    // Both totals live outside the try, so the message after it can tell whether anything was
    // added.
    double count = 0, sum = 0;
    try {
        // A half-applied group would block its own second try by the duplicate test: the
        // group lands whole or not at all.
        Transaction tx(m_c.store());
        // Numbering locked first: another clerk applying the same group now waits, then finds
        // it there.
        int rcnt = BatchNumbering(m_c.store(), m_c.RequestTable(), m_c.Batch()).Highest();
        // Any request already carrying this company and group in this batch refuses the whole
        // apply.
        if (!m_c.store()
                 .Select(
                     QStringLiteral("select 1 from %1 where (company_code = ?) and (grp_code = ?) and (trade_dt = ?) "
                                    "and (trade_code = ?) and (gikwan_code = ?) limit 1")
                         .arg(m_c.RequestTable()),
                     {company, group, m_c.TransferDate, m_c.SelectedTradeCode, m_c.institutionCode()})
                 .IsEmpty()) {
            m_c.ui().Warning(msg::kGroupAlreadyThere);
            // This return and the two checks below it come before any write, so the transaction
            // has nothing to undo.
            return false;
        }
        // Items of another trade code or institution are filtered out here, which is how a group
        // can yield zero items.
        const Result items = m_c.store().Select(
            QStringLiteral("select * from %1 where (company_code = ?) and (grp_code = ?) and (trade_code = ?) and "
                           "(gikwan_code = ?)")
                .arg(m_c.profile().groupDetailTable),
            {company, group, m_c.SelectedTradeCode, m_c.institutionCode()});
        // Request numbers are four digits: with a highest number of 9990 and 12 items, 10002 >
        // 9999, so the apply is refused.
        if (rcnt + items.Count() > 9999) {
            m_c.ui().Warning(msg::kBatchFull);
            return false;
        }
        // The side's limit holds for a group's items as for a typed request: the whole apply is
        // refused, naming the items over it.
        QStringList over;
        for (int i = 0; i < items.Count(); ++i) {
            const double amount = items.Number(i, u"amount");
            // The limit applies to items whose bank is the side's own when limitOnOwnBanks is
            // true, and otherwise to items at other banks.
            if (amount > m_c.profile().amountLimit &&
                IsOwnBank(items.Text(i, u"bank_code").trimmed()) == m_c.profile().limitOnOwnBanks)
                over << items.Text(i, u"name").trimmed() + u' ' + FormatAmount(amount);
        }
        if (!over.isEmpty()) {
            m_c.ui().Warning(msg::GroupOverLimit(m_c.profile().limitMessage, over));
            return false;
        }
        const int firstRcnt = rcnt + 1;
        // When two items share an account, the later one's form replaces the earlier one in this
        // hash.
        QHash<QString, QString> forms; // account → the form of its last item
        for (int i = 0; i < items.Count(); ++i) {
            ++rcnt;
            const QString account = items.Text(i, u"account_no");
            const QString bank = items.Text(i, u"bank_code");
            const double amount = items.Number(i, u"amount");
            const QString form = FormatTransferAccount(bank, account);
            m_c.store().Append(m_c.RequestTable(),
                               {{QStringLiteral("Trade_dt"), m_c.TransferDate},
                                {QStringLiteral("Company_code"), company},
                                {QStringLiteral("Grp_code"), group},
                                {QStringLiteral("Name"), items.Text(i, u"name")},
                                {QStringLiteral("Bank_code"), bank},
                                {QStringLiteral("Account_no"), account},
                                {QStringLiteral("Amount"), amount},
                                {QStringLiteral("Trade_code"), m_c.SelectedTradeCode},
                                {QStringLiteral("Gikwan_code"), gikwan},
                                {QStringLiteral("Result_gubun"), QStringLiteral("9")},
                                {QStringLiteral("Result_code"), QStringLiteral("98")},
                                {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(rcnt, 4, 10, QChar(u'0'))},
                                {QStringLiteral("Money_gubun"), items.Text(i, u"money_gubun")},
                                {QStringLiteral("Make_dt"), QString()},
                                // not sent yet, as typed and imported requests
                                {QStringLiteral("Send_recv"), QStringLiteral("0")},
                                {QStringLiteral("Temp_account"), form}});
            forms.insert(account, form);
            ++count;
            sum += amount;
        }
        // SetTempAccounts updates every request of the batch with each account, including rows
        // that existed before this apply.
        m_c.SetTempAccounts(forms, m_c.TransferDate);
        // One line for the group's rows: their numbers, count and sum.
        if (count > 0) {
            // One change line spans the first to the last new number; it is not written when the
            // group had no items for the batch.
            ChangeLine applied = m_c.ChangeOfRow(change::kGroupApplied, company, BatchNumbering::Format(firstRcnt));
            applied.lastRcnt = BatchNumbering::Format(rcnt);
            applied.group = group;
            applied.note = QStringLiteral("%1 rows, %2").arg(count).arg(ChangeLog::Number(sum));
            ChangeLog::Write(m_c.store(), applied);
        }
        // The batch's history row gains this group's count and sum. Without one, a row is created
        // under the group's company with only these figures.
        const Result h = m_c.store().Select(QStringLiteral("select req_cnt, req_amt from %1 where %2")
                                                .arg(m_c.HistoryTable(), WorkbenchController::HistoryOfBatch()),
                                            m_c.Batch());
        if (!h.IsEmpty()) {
            m_c.store().Update(m_c.HistoryTable(),
                               {{QStringLiteral("Req_cnt"), h.Number(0, u"req_cnt") + count},
                                {QStringLiteral("Req_amt"), h.Number(0, u"req_amt") + sum}},
                               WorkbenchController::HistoryOfBatch(), m_c.Batch());
        } else {
            m_c.store().Append(m_c.HistoryTable(), {{QStringLiteral("Company_code"), company},
                                                    {QStringLiteral("Trade_gubun"), m_c.SelectedTradeCode},
                                                    {QStringLiteral("Trade_dt"), m_c.TransferDate},
                                                    {QStringLiteral("Gikwan_code"), m_c.institutionCode()},
                                                    {QStringLiteral("Status"), QStringLiteral("1")},
                                                    {QStringLiteral("Req_cnt"), count},
                                                    {QStringLiteral("Req_amt"), sum}});
        }
        // Nothing reaches the store unless this commit runs, including the numbering, the
        // requests, temp accounts, the change line and the history.
        tx.Commit();
    } catch (const std::exception& e) {
        // Cached figures are dropped on failure too, then the error is rethrown wrapped in a
        // message that the group was not applied.
        m_c.InvalidateFigures();
        throw std::runtime_error(msg::GroupNotApplied(QString::fromUtf8(e.what())).toStdString());
    }
    m_c.InvalidateFigures();
    // A group of another kind or institution has no item for this batch: the clerk is told
    // that nothing was added, not that it was.
    m_c.ui().Information(count > 0 ? msg::kGroupAdded : msg::kGroupHasNothingForBatch);
    // True even when the group added nothing, because the apply itself did not fail.
    return true;
}

} // namespace belnorfb
