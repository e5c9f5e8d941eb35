/*
 * Reads a client file into the selected group's items, after the controller's institution-code,
 * company and group tests and the clerk's choice of file. Each line is cut and checked, then
 * rejected with its tags if the same account and amount is already in the group. Otherwise it is
 * appended to the item table, unless a row with the same bank, account and amount exists. After
 * the lines, the import mark is cleared from the group's items, the history row is recounted and
 * the lists are refreshed. The journal is asked again whenever a run comes back refused.
 */
#include "groupmanager/logic/groupimport.h"

#include "common/logic/importrun.h"
#include "core/account.h"
#include "core/codec.h"
#include "core/paths.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "core/ui.h"
#include "groupmanager/logic/messages.h"

namespace belnorfb {

// Returns false without reading anything when a test fails, no file is picked or the clerk
// declines the question; otherwise the conversion's result.
bool GroupFileImport::ImportFile() {
    Ui& ui = m_c.ui();
    if (!m_c.CheckGikwanCodeLength())
        return false;
    if (m_c.Companies.IsEmpty()) {
        ui.Warning(msg::kRegisterCompanyForImport);
        return false;
    }
    // Without a group there is nothing to read the file into.
    if (m_c.Groups.IsEmpty()) {
        ui.Warning(msg::kRegisterGroupFirst);
        return false;
    }
    const QString path =
        PickClientFile(ui, m_c.store(), m_c.paths().DataFolder(), m_windows, m_c.SelectedCompanyCode(), SelectedLayout);
    // An empty path means no file was chosen.
    if (path.isEmpty())
        return false;
    if (!ui.Question(msg::GroupFileQuestion(path)))
        return false;
    return ConvertGroupFile(path);
}

bool GroupFileImport::FindLayout(ImportLayout* layout) {
    return ImportLayout::Find(m_c.store(), m_c.SelectedCompanyCode(), SelectedLayout, layout);
}

bool GroupFileImport::ConvertGroupFile(const QString& path) {
    Ui& ui = m_c.ui();
    Store& store = m_c.store();
    // One name for every company and run: a later run replaces the file of an earlier one.
    ErrorFilePath = m_c.paths().DataFolder() + u'/' + QString::fromUtf16(kImportErrorMark) + QStringLiteral(".txt");
    ImportPlan plan;
    plan.companyCode = m_c.SelectedCompanyCode();
    plan.layoutNumber = SelectedLayout;
    plan.errorFile = ErrorFilePath;
    plan.groupManagerCopy = true;

    const QString table = GroupManagerController::ItemTable();
    const QString company = m_c.SelectedCompanyCode();
    const QString group = m_c.SelectedGroupCode();
    const QString trade = m_c.SelectedTradeCode();
    const QString gikwan = m_c.SelectedGikwanCode;
    // Kept as cp949 bytes so they can be joined to the byte tags that CheckLine returns.
    const QByteArray duplicateInGroup = cp949::Encode(QStringLiteral(",( 계좌,금액 중복 ) "));
    const QByteArray duplicateItem = cp949::Encode(QStringLiteral(",(데이타 중복) "));
    const QByteArray lookupFailed = cp949::Encode(QStringLiteral(",(금액오류) "));
    // The account passed through the store's Fit for Account_no of the item table, so the
    // existence tests compare it as the table holds it.
    const auto stored = [&](const QString& account) { return store.Fit(table, QStringLiteral("Account_no"), account); };

    ImportSteps steps;
    steps.line = [&](ImportLine& line) {
        // A line that could not be cut is rejected with its own tags only; no duplicate test is
        // made.
        const CheckedLine checked = CheckLine(line.Bytes(), line.Layout(), ImportSide::Group);
        if (checked.cutFailed)
            return line.Reject(checked.tags);
        // The same account text and amount already in the group comes first of the tags.
        QByteArray tags = checked.tags;
        // This test uses the account as read and no bank code. If the group already holds that
        // account with amount 1000 and the line has the same, its tags start with the "계좌,금액 중복"
        // tag.
        if (store.Exists(table, {{QStringLiteral("Company_code"), company},
                                 {QStringLiteral("Grp_code"), group},
                                 {QStringLiteral("Trade_code"), trade},
                                 {QStringLiteral("Gikwan_code"), gikwan},
                                 {QStringLiteral("Account_no"), stored(checked.account)},
                                 {QStringLiteral("Amount"), double(checked.amount)}}))
            tags = duplicateInGroup + tags;
        if (!tags.isEmpty())
            return line.Reject(tags);
        // The digits-only account is both the value written and the value used in the second
        // existence test.
        const QString account = DigitsOnly(checked.account);
        bool duplicate = false;
        // When TryStore reports failure, the line counts as rejected; lookupFailed is the tag
        // given to it for that case.
        const bool written = line.TryStore(lookupFailed, [&] {
            duplicate = store.Exists(table, {{QStringLiteral("Trade_code"), trade},
                                             {QStringLiteral("Gikwan_code"), gikwan},
                                             {QStringLiteral("Grp_code"), group},
                                             {QStringLiteral("Company_code"), company},
                                             {QStringLiteral("Bank_code"), checked.bankCode},
                                             {QStringLiteral("Account_no"), stored(account)},
                                             {QStringLiteral("Amount"), double(checked.amount)}});
            // A duplicate of bank, account and amount is not appended; after TryStore the line is
            // rejected with the duplicateItem tag.
            if (duplicate)
                return;
            store.Append(table, {{QStringLiteral("Company_code"), company},
                                 {QStringLiteral("Grp_code"), group},
                                 {QStringLiteral("Name"), checked.name},
                                 {QStringLiteral("Bank_code"), checked.bankCode},
                                 {QStringLiteral("Account_no"), account},
                                 {QStringLiteral("Amount"), double(checked.amount)},
                                 {QStringLiteral("Trade_code"), trade},
                                 {QStringLiteral("Gikwan_code"), gikwan},
                                 {QStringLiteral("Money_gubun"), QString()},
                                 {QStringLiteral("Payment_no"), QString()},
                                 {QStringLiteral("Napbu_no"), checked.payer},
                                 {QStringLiteral("Bigo"), QStringLiteral("A")}});
        });
        if (!written)
            return LineOutcome::Rejected;
        if (duplicate)
            return line.Reject(duplicateItem);
        return LineOutcome::Stored;
    };
    steps.finish = [&] {
        // The mark goes from every marked item of the group, an interrupted run's too.
        m_c.ClearImportMarks(group, company);
        // Recounted after the marks are cleared, so the history row reflects the items including
        // the ones just appended.
        m_c.RecountHistoryRow(group, company);
    };

    steps.refresh = [&] {
        m_c.ShowGroupItems();
        m_c.ListGroupHistory();
        m_c.ClearEntryFields();
    };

    // The group's lock is held from before the look-up to the end of the run: two clerks
    // reading one file into the group at the same moment cannot both pass it.
    ImportJournal journal(store, runkind::kGroupImport,
                          RunScope{.withdrawal = true,
                                   .tradeDt = QString(),
                                   .tradeCode = trade,
                                   .gikwanCode = gikwan,
                                   .company = company,
                                   .group = group},
                          Repeat);
    journal.Open(path);
    // The lock key joins table, company, group, trade and institution codes, e.g.
    // "group|houtgdetail|C01|G1|T1|K1".
    steps.begin = [&] {
        store.Lock(QStringLiteral("group|") + QStringList{table, company, group, trade, gikwan}.join(u'|'));
    };
    // The run goes on only while the journal still admits it.
    steps.admit = [&] { return journal.StillAdmitted(); };
    steps.journal = [&](const ImportCounts& counts, bool interrupted, const QByteArray& rejectedLines) {
        journal.Write(counts, interrupted, rejectedLines);
    };

    // Reset first, so a refusal or failure never reports the id or refusal of an earlier call.
    EarlierRun.reset();
    LastRunId = 0;
    ImportCounts counts;
    bool completed = false;
    for (;;) {
        // When the clerk does not confirm, the refused earlier run is kept and both counts are
        // zero.
        if (!journal.Confirm(ui)) {
            EarlierRun = journal.Refused();
            ConvertedCount = ErrorCount = 0;
            return false;
        }
        completed = RunImport(ui, store, path, plan, steps, m_windows, &counts);
        if (!counts.refused)
            break;
        // A run of the same file landed since the question: ask about that one.
    }
    // Counts and the written id are taken from the last run, the one that was not refused.
    LastRunId = journal.WrittenId();
    ConvertedCount = counts.converted;
    ErrorCount = counts.rejected;
    // The screen is told to redraw only when the run completed.
    if (completed)
        m_c.NotifyChanged();
    return completed;
}

} // namespace belnorfb
