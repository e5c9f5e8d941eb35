// The workbench's typing and deletion: a request saved or corrected from the entry fields,
// the selected requests or a company's part of the batch deleted.
#include "workbench/logic/controller.h"

#include "core/account.h"
#include "core/changelog.h"
#include "core/decode.h"
#include "core/numbering.h"
#include "core/store.h"
#include "core/transmission.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"

namespace belnorfb {

// ------------------------------------------------------------------ entry

ChangeLine WorkbenchController::ChangeOfRow(const QString& action, const QString& company, const QString& rcnt) const {
    // The line carries the side ("0" under a deposit profile, "1" otherwise) and the batch key of
    // the screen: transfer date, trade code and trimmed institution code. Company and sequence
    // number come from the caller, because a deleted row or a company's part may belong to a
    // company other than the selected one; callers then add the field changes, a note or a last
    // sequence number.
    ChangeLine line;
    line.action = action;
    line.side = m_profile.IsDeposit() ? QStringLiteral("0") : QStringLiteral("1");
    line.tradeDt = TransferDate;
    line.tradeCode = SelectedTradeCode;
    line.gikwanCode = institutionCode();
    line.company = company;
    line.rcnt = rcnt;
    return line;
}

void WorkbenchController::OnSaveClicked() {
    // The institution-code length check guards only this button; Enter in the amount field and F2
    // call SaveWithoutGuard directly.
    if (!CheckGikwanCodeLength())
        return;
    SaveWithoutGuard();
}

void WorkbenchController::SaveWithoutGuard() {
    // The row under the cursor lends its group code only to a row of its own company: a
    // group belongs to one client company.
    const bool onRow = Requests.IsOpen() && CurrentRow >= 0 && CurrentRow < Requests.Count();
    // Example: cursor on a row of company A in group G1. With A selected, the new row is saved
    // into G1; with B selected, it is saved with an empty group.
    const QString group = onRow && Requests.result().Text(CurrentRow, u"company_code") == SelectedCompanyCode()
                              ? Requests.result().Text(CurrentRow, u"grp_code")
                              : QString();
    // The fields keep their text after any warning or a "no", so the clerk can fix one value and
    // try again.
    if (SaveEntry(group))
        ClearEntryFields();
}

bool WorkbenchController::ReadAmount(double* amount) {
    // On a text that cannot be read, the focus returns to the amount field and nothing is saved.
    // On success, ScreenChanged is emitted so the window shows Entry.amount, which was passed by
    // pointer and may have been rewritten.
    if (!ReadTypedAmount(m_ui, &Entry.amount, amount)) {
        Q_EMIT FocusRequested(EntryFocus::Amount);
        return false;
    }
    Changed();
    return true;
}

bool WorkbenchController::AmountOverLimit(double amount) const {
    // The limit binds one side only. With limitOnOwnBanks true and amountLimit 1,000,000, an
    // own-bank code with 1,500,000 is refused, while the same amount to another bank passes. An
    // amount equal to the limit always passes.
    return amount > m_profile.amountLimit && IsOwnBank(Entry.bankCode) == m_profile.limitOnOwnBanks;
}

bool WorkbenchController::SaveEntry(const QString& groupCode) {
    // The checks run in typing order and stop at the first failure, before anything is read from
    // or written to the store. The bank code must be two or more digits before it is handed to
    // CheckAccount.
    if (Companies.IsEmpty()) {
        m_ui.Warning(msg::kSelectCompanyFirst);
        return false;
    }
    if (Entry.account.isEmpty()) {
        m_ui.Warning(msg::kEnterAccount);
        return false;
    }
    if (Entry.bankCode.size() < 2) {
        m_ui.Warning(msg::kBankCodeTwoDigits);
        return false;
    }
    if (!IsDigits(Entry.bankCode)) {
        m_ui.Warning(msg::kBankCodeDigitsOnly);
        return false;
    }
    if (!CheckAccount(Entry.account, Entry.bankCode)) {
        m_ui.Plain(msg::kAccountWrong);
        return false;
    }
    if (Entry.name.isEmpty()) {
        m_ui.Warning(msg::kEnterName);
        return false;
    }
    if (Entry.amount.isEmpty()) {
        m_ui.Warning(msg::kEnterAmount);
        return false;
    }
    double amount = 0;
    if (!ReadAmount(&amount))
        return false;
    if (AmountOverLimit(amount)) {
        m_ui.Warning(m_profile.limitMessage);
        return false;
    }

    // A row loaded from the list and saved again is offered as a correction.
    if (!EditedRowKey.IsEmpty()) {
        // The lookup uses the key remembered when the row was loaded; its amount is plain number
        // text, turned back into a number to compare with the stored amount.
        const bool found = store().Exists(Table(), {{QStringLiteral("Company_code"), SelectedCompanyCode()},
                                                    {QStringLiteral("Trade_dt"), TransferDate},
                                                    {QStringLiteral("Account_no"), EditedRowKey.account},
                                                    {QStringLiteral("Amount"), EditedRowKey.amount.toDouble()},
                                                    {QStringLiteral("Name"), EditedRowKey.name},
                                                    {QStringLiteral("Trade_code"), SelectedTradeCode}});
        // Declining the correction, or a row no longer found, falls through to the add question,
        // so the same fields can still become a new request.
        if (found && m_ui.Question(msg::kCorrect, MessageKind::Warning)) {
            // UpdateEntry corrects the row under the list cursor and refreshes the list and
            // history itself; totals and sums are refreshed here.
            UpdateEntry();
            ShowTotals(SelectedCompanyCode());
            ShowCompanySums();
            ClearEntryFields();
            return true;
        }
    }

    // A "no" here writes nothing and leaves the fields as typed.
    if (!m_ui.Question(msg::kAdd))
        return false;

    const QString account = Entry.account;
    {
        // The row, the account's form and its change line are written in one transaction,
        // committed only at its end.
        Transaction tx(store());
        // Another clerk saving into the batch now waits until this row is in.
        BatchNumbering numbering(store(), Table(), Batch());
        // A new request has not been sent, whatever its batch's other requests were answered:
        // it goes out with the next file.
        const QString resultGubun = QStringLiteral("9"), resultCode = QStringLiteral("98");
        // The next number after the batch's highest, or after the highest a transmission file
        // of the batch carried.
        const int next = numbering.Highest() + 1;
        // Sequence numbers stop at 9999: with 9999 as the highest, 10000 is refused before
        // anything is appended.
        if (next > 9999) {
            m_ui.Warning(msg::kBatchFull);
            return false;
        }
        const QString rcnt = BatchNumbering::Format(next);
        // Gikwan_code is stored as the kind's row holds it, while Batch() and the statements
        // compare the trimmed SelectedGikwanCode.
        store().Append(Table(), {{QStringLiteral("Company_code"), SelectedCompanyCode()},
                                 {QStringLiteral("Grp_code"), groupCode},
                                 {QStringLiteral("Trade_dt"), TransferDate},
                                 {QStringLiteral("Trade_code"), SelectedTradeCode},
                                 {QStringLiteral("Gikwan_code"), GikwanCodes.value(TradeKinds.index)},
                                 {QStringLiteral("Bank_code"), Entry.bankCode},
                                 {QStringLiteral("Account_no"), account},
                                 {QStringLiteral("Name"), Entry.name},
                                 {QStringLiteral("Amount"), amount},
                                 {QStringLiteral("Payment_no"), Entry.passbook},
                                 {QStringLiteral("Napbu_no"), Entry.payer},
                                 {QStringLiteral("Money_gubun"), MoneyCode()},
                                 {QStringLiteral("Rcnt"), rcnt},
                                 {QStringLiteral("Result_gubun"), resultGubun},
                                 {QStringLiteral("Result_code"), resultCode},
                                 {QStringLiteral("Make_dt"), QString()},
                                 {QStringLiteral("Send_recv"), QStringLiteral("0")}});
        // Every row of this account in the batch of the transfer date gets the form built from
        // this bank code and account, so the new bank code also reaches the account's older rows.
        SetTempAccount(account, FormatTransferAccount(Entry.bankCode, account), TransferDate);
        ChangeLine typed = ChangeOfRow(change::kTyped, SelectedCompanyCode(), rcnt);
        // A typed row's change line lists each field with an empty old value; the amount goes in
        // as ChangeLog::Number text.
        for (const auto& [field, value] :
             std::initializer_list<std::pair<const char*, QString>>{{"Bank_code", Entry.bankCode},
                                                                    {"Account_no", account},
                                                                    {"Name", Entry.name},
                                                                    {"Amount", ChangeLog::Number(amount)},
                                                                    {"Payment_no", Entry.passbook},
                                                                    {"Napbu_no", Entry.payer},
                                                                    {"Money_gubun", MoneyCode()},
                                                                    {"Grp_code", groupCode}})
            ChangeLog::Add(typed.changes, QLatin1StringView(field), QString(), value);
        ChangeLog::Write(store(), typed);
        tx.Commit();
        // The figures are counted only after the commit: one more row of this amount with result
        // code "98" under the selected company.
        m_figures.Count(SelectedCompanyCode(), amount, resultCode, +1);
    }
    // After the commit the list, totals, sums and history are read again from the store, and the
    // focus goes back to the bank code for the next request.
    ShowCompanyRows(SelectedCompanyCode());
    ShowTotals(SelectedCompanyCode());
    ShowCompanySums();
    RefreshHistory();
    m_ui.Information(msg::kAdded);
    Q_EMIT FocusRequested(EntryFocus::BankCode);
    return true;
}

void WorkbenchController::UpdateEntry() {
    // An empty or unreadable amount, or one over the limit, returns before any write and without
    // refreshing the list.
    if (Entry.amount.isEmpty()) {
        m_ui.Warning(msg::kEnterAmountUpdate);
        return;
    }
    double amount = 0;
    if (!ReadAmount(&amount))
        return;
    if (AmountOverLimit(amount)) {
        m_ui.Warning(m_profile.limitMessage);
        return;
    }
    // The update is aimed at the row under the cursor, not at EditedRowKey. With no row there,
    // nothing is written, but the list and history are still read again.
    if (Requests.IsOpen() && CurrentRow >= 0 && CurrentRow < Requests.Count()) {
        const Result& r = Requests.result();
        const double oldAmount = r.Number(CurrentRow, u"amount");
        const QString resultCode = r.Text(CurrentRow, u"result_code");
        // The field shows the stored amount in whole won; left as shown, it keeps the stored
        // value (a fraction included) instead of the shown one.
        if (FormatAmount(amount) == FormatAmount(oldAmount))
            amount = oldAmount;
        Transaction tx(store());
        // The returned count is the number of rows that matched. It is 0 when no row fits the key
        // any longer, for example when the row was deleted since the list was read.
        const int changed = store().Update(
            Table(),
            {{QStringLiteral("Bank_code"), Entry.bankCode},
             {QStringLiteral("Name"), Entry.name},
             {QStringLiteral("Amount"), amount},
             {QStringLiteral("Account_no"), Entry.account},
             {QStringLiteral("Payment_no"), Entry.passbook},
             {QStringLiteral("Napbu_no"), Entry.payer},
             {QStringLiteral("Money_gubun"), MoneyCode()}},
            QStringLiteral("company_code = ? and trade_dt = ? and rcnt = ? and account_no = ? and name = ? "
                           "and trade_code = ? and gikwan_code = ?"),
            {SelectedCompanyCode(), TransferDate, r.Text(CurrentRow, u"rcnt"), r.Text(CurrentRow, u"account_no"),
             r.Text(CurrentRow, u"name"), SelectedTradeCode, institutionCode()});
        SetTempAccount(Entry.account, FormatTransferAccount(Entry.bankCode, Entry.account), TransferDate);
        // With nothing changed, no change line is written; the transaction is still committed.
        if (changed > 0) {
            ChangeLine corrected = ChangeOfRow(change::kCorrected, SelectedCompanyCode(), r.Text(CurrentRow, u"rcnt"));
            // Old values come from the cursor row and new ones from the fields. Both pass through
            // store().Fit for the column, so the line compares them as the column holds them. The
            // amount is logged apart, as number text.
            const auto add = [&](const char16_t* field, const char16_t* column, const QString& value) {
                ChangeLog::Add(corrected.changes, QString::fromUtf16(field),
                               store().Fit(Table(), QString::fromUtf16(field), r.Text(CurrentRow, column)).toString(),
                               store().Fit(Table(), QString::fromUtf16(field), value).toString());
            };
            add(u"Bank_code", u"bank_code", Entry.bankCode);
            add(u"Account_no", u"account_no", Entry.account);
            add(u"Name", u"name", Entry.name);
            ChangeLog::Add(corrected.changes, QStringLiteral("Amount"), ChangeLog::Number(oldAmount),
                           ChangeLog::Number(amount));
            add(u"Payment_no", u"payment_no", Entry.passbook);
            add(u"Napbu_no", u"napbu_no", Entry.payer);
            add(u"Money_gubun", u"money_gubun", MoneyCode());
            ChangeLog::Write(store(), corrected);
        }
        tx.Commit();
        // A single changed row is counted over in place, as long as the figures are held. Example:
        // 50,000 corrected to 70,000 with result code kept: one row less at 50,000, one more at
        // 70,000, so the count stays and the sum grows by 20,000. Any other count drops the
        // figures for a new reading.
        if (changed == 1 && m_figures.Held()) {
            m_figures.Count(SelectedCompanyCode(), oldAmount, resultCode, -1);
            m_figures.Count(SelectedCompanyCode(), amount, resultCode, +1);
        } else {
            InvalidateFigures();
        }
    }
    // The list is read again in kind order, since the cursor row's values are no longer current.
    ShowBatchRows(BatchOrder::Kind);
    RefreshHistory();
}

// ------------------------------------------------------------------ deletion

void WorkbenchController::DeleteSelectedRows() {
    if (Companies.IsEmpty()) {
        m_ui.Warning(msg::kRegisterCompanyFirst);
        return;
    }
    const Result& r = Requests.result();
    // Only the cursor row is checked for existence below; the rows actually deleted are those in
    // SelectedRows.
    if (CurrentRow < 0 || CurrentRow >= r.Count()) {
        m_ui.Warning(msg::kNothingToDeleteCheck);
        return;
    }
    // The row under the cursor must still be there.
    Fields key{{QStringLiteral("Company_code"), r.Text(CurrentRow, u"company_code")},
               {QStringLiteral("Trade_dt"), r.Text(CurrentRow, u"trade_dt")},
               {QStringLiteral("Name"), r.Text(CurrentRow, u"name")},
               {QStringLiteral("Bank_code"), r.Text(CurrentRow, u"bank_code")},
               {QStringLiteral("Account_no"), r.Text(CurrentRow, u"account_no")},
               {QStringLiteral("Trade_code"), r.Text(CurrentRow, u"trade_code")},
               {QStringLiteral("Gikwan_code"), r.Text(CurrentRow, u"gikwan_code")}};
    // With deleteCheckIncludesRcnt set in the profile, the sequence number joins the key, so an
    // equal row with another number does not count as the cursor row.
    if (m_profile.deleteCheckIncludesRcnt)
        key.append({QStringLiteral("Rcnt"), r.Text(CurrentRow, u"rcnt")});
    // When the row is gone, the equivalent select is shown with every value quoted as text, then
    // the warning follows; nothing is deleted.
    if (!store().Exists(Table(), key)) {
        QStringList shown;
        for (const auto& [field, value] : key)
            shown << QStringLiteral("(%1 = '%2')").arg(field.toLower(), value.toString());
        m_ui.Plain(QStringLiteral("select * from %1 where ").arg(Table()) + shown.join(QStringLiteral(" and ")));
        m_ui.Warning(msg::kNothingToDeleteCheck);
        return;
    }
    // Exactly the selected rows: equal rows with other sequence numbers stay.
    {
        Transaction tx(store());
        ChangeWriter lines(store());
        // Selected indices outside the result are skipped. A row whose delete removes nothing,
        // such as one already gone, gets no change line.
        for (int row : SelectedRows) {
            if (row < 0 || row >= r.Count())
                continue;
            const int removed = store().Exec(
                QStringLiteral("delete from %1 where company_code = ? and trade_dt = ? and name = ? and "
                               "bank_code = ? and account_no = ? and trade_code = ? and gikwan_code = ? and "
                               "grp_code = ? and rcnt = ?")
                    .arg(Table()),
                {r.Text(row, u"company_code"), r.Text(row, u"trade_dt"), r.Text(row, u"name"),
                 r.Text(row, u"bank_code"), r.Text(row, u"account_no"), r.Text(row, u"trade_code"),
                 r.Text(row, u"gikwan_code"), r.Text(row, u"grp_code"), r.Text(row, u"rcnt")});
            if (removed == 0)
                continue;
            ChangeLine deleted = ChangeOfRow(change::kDeleted, r.Text(row, u"company_code"), r.Text(row, u"rcnt"));
            for (const char16_t* field : {u"Bank_code", u"Account_no", u"Name"})
                ChangeLog::Add(deleted.changes, QString::fromUtf16(field), r.Text(row, field), QString());
            ChangeLog::Add(deleted.changes, QStringLiteral("Amount"), ChangeLog::Number(r.Number(row, u"amount")),
                           QString());
            for (const char16_t* field : {u"Grp_code", u"Result_gubun", u"Result_code"})
                ChangeLog::Add(deleted.changes, QString::fromUtf16(field), r.Text(row, field), QString());
            lines.Add(deleted);
        }
        // The collected lines are flushed inside the transaction, so they are committed together
        // with the deletes.
        lines.Flush();
        tx.Commit();
    }
    // The figures are dropped rather than counted down, since rows may have been skipped.
    InvalidateFigures();
    const int deleted = int(SelectedRows.size());
    ShowBatchRows(BatchOrder::Kind);
    RefreshHistory();
    ShowTotals(SelectedCompanyCode());
    ShowCompanySums();
    m_ui.Plain(msg::RowsDeleted(deleted));
}

void WorkbenchController::DeleteCompanyBatch() {
    // The company comes from the sums row under the cursor, empty when there is none;
    // DeleteCompanyPart refuses an empty code before this is reached.
    const QString company = SumsCurrentRow >= 0 && SumsCurrentRow < CompanySums.size()
                                ? CompanySums[SumsCurrentRow].companyCode
                                : QString();
    {
        Transaction tx(store());
        // The numbering is held for the whole transaction, as in SaveEntry, so no clerk draws a
        // number in this batch while the part is going.
        BatchNumbering lock(store(), Table(), Batch());
        // One line for the company's part: its rows' numbers, count and sum.
        const Result part = store().Select(
            QStringLiteral("select min(rcnt) as first_rcnt, max(rcnt) as last_rcnt, count(*) as n, sum(amount) as s "
                           "from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and company_code = ?")
                .arg(Table()),
            Batch() << company);
        store().Exec(QStringLiteral("delete from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and "
                                    "company_code = ?")
                         .arg(Table()),
                     Batch() << company);
        // Only a part that had rows gets a change line: the first and last sequence numbers and a
        // note such as "3 rows, " followed by the sum.
        if (part.Number(0, u"n") > 0) {
            ChangeLine deleted = ChangeOfRow(change::kCompanyDeleted, company, part.Text(0, u"first_rcnt"));
            deleted.lastRcnt = part.Text(0, u"last_rcnt");
            deleted.note =
                QStringLiteral("%1 rows, %2").arg(part.Number(0, u"n")).arg(ChangeLog::Number(part.Number(0, u"s")));
            ChangeLog::Write(store(), deleted);
        }
        // The history table names the trade code trade_gubun; the company's history rows of this
        // batch are deleted as well.
        store().Exec(QStringLiteral("delete from %1 where trade_dt = ? and trade_gubun = ? and gikwan_code = ? and "
                                    "company_code = ?")
                         .arg(HistoryTable()),
                     Batch() << company);
        // The other companies' requests stay: the batch's history row counts what is left of
        // it, or goes with its last request.
        const Result left = store().Select(QStringLiteral("select count(*) as n from %1 where (trade_dt = ?) and "
                                                          "(trade_code = ?) and (gikwan_code = ?)")
                                               .arg(Table()),
                                           Batch());
        // Example: two companies in the batch and one deleted. One request or more is left, so the
        // batch's history row is recounted; once the last company goes, the row is deleted.
        if (left.Number(0, u"n") > 0)
            RecountHistoryAfterImport();
        else
            store().Exec(QStringLiteral("delete from %1 where %2").arg(HistoryTable(), HistoryOfBatch()), Batch());
        tx.Commit();
    }
    // The totals are emptied rather than recomputed, since the company they showed may be the one
    // just deleted.
    InvalidateFigures();
    EmptyTotals();
    ShowCompanyRows(SelectedCompanyCode());
    ShowHistory();
    ShowCompanySums();
    m_ui.Information(msg::kDeleted);
}

void WorkbenchController::AskAndDeleteSelected() {
    // A "no" deletes nothing and keeps the entry fields.
    if (!m_ui.Question(msg::kDeleteRows))
        return;
    DeleteSelectedRows();
    ClearEntryFields();
}

void WorkbenchController::AskAndDeleteCompany() {
    // The question names what goes: the company and the batch's transfer date.
    const QString company = SumsCurrentRow >= 0 && SumsCurrentRow < CompanySums.size()
                                ? CompanySums[SumsCurrentRow].companyCode
                                : QString();
    // A company missing from the code names is shown by its code; a transfer date that cannot be
    // formatted is shown as empty.
    if (!m_ui.Question(
            msg::DeleteCompanyQuestion(m_names.companies.value(company, company), FormatDateOrEmpty(TransferDate))))
        return;
    DeleteCompanyBatch();
    ClearEntryFields();
}

void WorkbenchController::DeleteCompanyPart() {
    // Both the request list and a sums row with a company code are required; the sums grid's title
    // row carries no code.
    if (!Requests.IsOpen() || Requests.Count() == 0) {
        m_ui.Warning(msg::kNothingToDelete);
        return;
    }
    if (SumsCurrentRow < 0 || SumsCurrentRow >= CompanySums.size() ||
        CompanySums[SumsCurrentRow].companyCode.isEmpty()) {
        m_ui.Warning(msg::kSelectCompanyToDelete);
        return;
    }
    AskAndDeleteCompany();
}

void WorkbenchController::OnDeleteClicked() {
    const bool listHasRows = Requests.IsOpen() && Requests.Count() > 0;
    // A selected company row takes precedence over selected requests. DeleteCompanyPart then gives
    // its own warning when the list is empty.
    if (CompanyRowSelected) {
        DeleteCompanyPart();
        return;
    }
    if (!listHasRows) {
        m_ui.Warning(msg::kNothingToDelete);
        return;
    }
    if (SelectedRows.isEmpty()) {
        m_ui.Warning(msg::kSelectRowsFirst);
        return;
    }
    AskAndDeleteSelected();
}

void WorkbenchController::DeleteKey(DeleteKeyFocus focus) {
    const bool listHasRows = Requests.IsOpen() && Requests.Count() > 0;
    switch (focus) {
    case DeleteKeyFocus::RequestGrid:
        // Unlike the button, the Delete key on an empty request grid does nothing, without a
        // warning.
        if (!listHasRows)
            return;
        if (SelectedRows.isEmpty()) {
            m_ui.Warning(msg::kSelectRowsFirst);
            return;
        }
        AskAndDeleteSelected();
        return;
    case DeleteKeyFocus::SumsGrid:
        // On the sums grid, the key always takes the company path, whatever rows the request grid
        // has selected.
        DeleteCompanyPart();
        return;
    case DeleteKeyFocus::Elsewhere:
        // Anywhere else, the key deletes nothing.
        return;
    }
}

} // namespace belnorfb
