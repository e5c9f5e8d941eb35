#pragma once
// The workbench without its window: the selection context of the batch on screen, the
// entry fields, the request list, the totals and the per-company sums, and the routines
// that read and change them: selection, lists, entry, deletion and the batch's history. The
// capabilities that work on the batch (transmission run, import, error inquiry, group apply)
// stand on it in files of their own; workbench.h puts them together.

#include "common/logic/codelists.h"
#include "core/changelog.h"
#include "core/codenames.h"
#include "core/paths.h"
#include "core/rowsmodel.h"
#include "core/settings.h"
#include "core/store.h"
#include "workbench/logic/batchfigures.h"
#include "workbench/logic/profile.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <array>
#include <memory>

namespace belnorfb {

class Clock;
class Store;
class Ui;

// The entry area, in typing order.
struct EntryFields {
    QString bankCode;
    QString account;
    QString name;
    QString passbook;
    QString payer;
    QString amount;
};

// The request row last loaded into the entry fields: account, amount as plain number
// text, and name. Empty when none is loaded.
struct RowKey {
    QString account;
    QString amount;
    QString name;
    bool IsEmpty() const { return account.isEmpty(); }
};

// One row of the per-company sums grid. The company code stays behind the row, so a
// company's part of the batch is deleted by its code, never by its name.
struct CompanySum {
    QString companyCode;
    QString name;   // column 0
    QString count;  // column 1, plain number text
    QString amount; // column 2, plain number text
};

// Where the focus was when the Delete key was pressed.
enum class DeleteKeyFocus { RequestGrid, SumsGrid, Elsewhere };

// The controls the controller asks its window to put the focus on.
enum class EntryFocus { BankCode, Amount, RequestList };

class WorkbenchController : public QObject {
    Q_OBJECT
public:
    // `store` may be null: the store behind the alias is then opened on first use, as the
    // show sequence loads its lists.
    WorkbenchController(const Profile& profile, Ui& ui, Clock& clock, Store* store = nullptr,
                        Paths paths = HomePaths());
    ~WorkbenchController() override;

    const Profile& profile() const { return m_profile; }
    Ui& ui() const { return m_ui; }
    Clock& clock() const { return m_clock; }
    Store& store();

    // ---- selection context
    QString TransferDate;       // "yyyymmdd"
    QDate PickerDate;           // what the date picker shows
    QString SelectedTradeCode;  // trade code of the chosen transfer kind
    QString SelectedGikwanCode; // its institution code, trimmed; a hidden field shows it
    QString ParentAccount;
    QStringList CompanyCodes, BankCodes, TradeCodes, GikwanCodes;
    // The 휴일 table, marked in the date picker.
    QMap<QDate, QString> Holidays;
    int DefaultBankIndex = 0;
    RowKey EditedRowKey;
    bool CompanyRowSelected = false;
    bool ErrorViewMode = false;
    BranchSettings Settings;
    // The show sequence takes the batch the launcher chose (launcherchoice.h): true for the
    // window, false for the commands, which name their batch themselves.
    bool UsesLauncherChoice = false;
    // CompanyCodes at the index of the company list; empty when the list is empty.
    QString SelectedCompanyCode() const;
    // The institution code the list statements compare.
    const QString& institutionCode() const { return SelectedGikwanCode; }

    // ---- the drop-down lists
    ChoiceList Companies;
    ChoiceList Banks;
    ChoiceList TradeKinds;
    ChoiceList MoneyKinds; // pay kinds, or fund kinds on the withdrawal side
    ChoiceList SortOrders;
    ChoiceList ResultKinds;
    QString MoneyKindLabel;     // label of the money kind list and title of the Calc_Mgubun column
    int PassbookTextLimit = 12; // of the passbook text field

    // ---- entry area, request list, totals, sums
    EntryFields Entry;
    RowsModel Requests;      // the request list
    RowsModel History;       // the batch's history rows (not shown)
    int CurrentRow = -1;     // the request row under the list cursor
    QList<int> SelectedRows; // the rows selected in the request grid
    // 합계건수, 합계금액, 정상건수, 정상금액, 미처리건수, 미처리금액.
    std::array<QString, 6> Totals;
    QList<CompanySum> CompanySums; // the per-company sums, below the grid's title row
    int SumsRowCount = 0;          // rows used by the last filling, title row included
    int SumsCurrentRow = -1;       // index into CompanySums

    // ---- events of the window
    void ShowSequence();
    void TradeKindChanged(int index);
    void CompanyChanged(int index);
    void DateChanged(const QDate& date);
    void CalendarClosed();
    void BankListChanged(int index);
    // The bank code field left. Returns false when the focus goes back to it.
    bool BankCodeLeft();
    // Enter in the account field. Returns true when the focus moves on.
    bool AccountEntered();
    void ShowAll(); // "전체조회"
    void SumsClicked(int row);
    void RowClicked(int row);
    void Navigate(int row);  // the list navigator: cursor to `row`, then load it
    void OnSaveClicked();    // "저장": the guard, then SaveEntry
    void SaveWithoutGuard(); // Enter in the amount field, F2
    void OnDeleteClicked();
    void DeleteKey(DeleteKeyFocus focus);
    void OnAddClicked(); // "추가"
    bool ConfirmExit();
    void SortChanged(int index);
    void ResultFilterChanged(int index);
    void MoneyKindChanged(int index);

    // ---- routines
    void ReadSettings();
    void ResetScreen();
    void ClearEntryFields();
    void ProposeTransferDate();
    void ProposeNextOpenDay();
    bool IsHoliday(const QDate& day);
    void LoadCompanyList();
    void LoadBankList();
    void LoadTradeList();
    bool CheckGikwanCodeLength();
    void ShowCompanyRows(const QString& companyCode);
    enum class BatchOrder { Kind, Company };
    void ShowBatchRows(BatchOrder order);
    void LoadRowIntoFields();
    bool SaveEntry(const QString& groupCode);
    void UpdateEntry();
    void DeleteSelectedRows();
    void DeleteCompanyBatch();
    void ShowTotals(const QString& companyCode); // a company code, or "all"
    void EmptyTotals();
    void ShowCompanySums();
    void ShowHistory();
    void RefreshHistory();
    void RecountHistoryAfterImport();
    void SetTempAccount(const QString& account, const QString& form, const QString& transferDate);
    // The same for many accounts at once (account digits → form), set-based: every row of
    // each account in the batch of that transfer date holds the account's form afterwards;
    // rows that hold it already are not written.
    void SetTempAccounts(const QHash<QString, QString>& forms, const QString& transferDate);
    // The batch's figures, by company and in all (see batchfigures.h).
    const BatchFigures::ByCompany& CompanyFigures();
    Figures TotalFigures();
    BatchFigures& figures() { return m_figures; }
    void InvalidateFigures() { m_figures.Invalidate(); }

    // The code written for the chosen pay or fund kind, the text shown for a stored code,
    // and the item a stored code selects.
    QString MoneyCode() const;
    QString MoneyText(const QString& code) const;
    int MoneyItem(const QString& code) const;

    static QString kAll() { return QStringLiteral("all"); }

    // ---- what the capabilities read of the batch on screen
    const Paths& paths() const { return m_paths; }
    const QString& RequestTable() const { return m_profile.requestTable; }
    const QString& HistoryTable() const { return m_profile.historyTable; }
    // The batch's key as the statements compare it: transfer date, trade code, institution code.
    Params Batch() const { return {TransferDate, SelectedTradeCode, institutionCode()}; }
    // A change line of a request of the batch on screen.
    ChangeLine ChangeOfRow(const QString& action, const QString& company, const QString& rcnt) const;
    // The batch's history row, with the values of Batch().
    static QString HistoryOfBatch() { return QStringLiteral("trade_dt = ? and trade_gubun = ? and gikwan_code = ?"); }
    // The institution code as the kind's row holds it, the one a new request is stored with.
    QString StoredGikwanCode() const { return GikwanCodes.value(TradeKinds.index); }
    QString SelectedCompanyName() const { return Companies.items.value(Companies.index); }
    // The code names the lists show (companies, groups, banks), read anew.
    void ReadLookups();
    const CodeNames& names() const { return m_names; }
    void NotifyChanged() { Changed(); }

    // Reads the selected kind's parent account from the store (a kind changed in 코드관리
    // while the window is open counts from the next run).
    void SetParentAccount();

Q_SIGNALS:
    // The lists, the date, the entry fields, the totals or the sums changed: show them.
    void ScreenChanged();
    void FocusRequested(belnorfb::EntryFocus control);
    void CloseRequested();

private:
    // The list's columns and sort orders (requestlist.cpp).
    void SetUpLists();
    void SelectTradeKind(int index);
    // The batch the launcher chose (launcherchoice.h), taken once: its kind, date and company
    // preselected when they are still in the lists; otherwise the proposal stands.
    void ApplyLauncherChoice();
    void SetUpMoneyKinds();
    void SetTransferDate(const QDate& day);
    // The first day from `day` on that is neither a Sunday nor a holiday.
    QDate OpenDayFrom(QDate day);
    bool HistoryExists();
    // The batch's history row as it is created: status "1", the batch's count and sum.
    void AppendHistory(double count, double sum);
    void OpenList(const QString& sql, const Params& params);
    void CloseList();
    bool ReadAmount(double* amount);
    bool AmountOverLimit(double amount) const;
    void LoadMoneyItem(const QString& code);
    void AskAndDeleteSelected();
    void AskAndDeleteCompany();
    void DeleteCompanyPart();
    void Changed() { Q_EMIT ScreenChanged(); }
    const QString& Table() const { return m_profile.requestTable; }

    BatchFigures m_figures;

    const Profile& m_profile;
    Ui& m_ui;
    Clock& m_clock;
    StoreRef m_store;
    Paths m_paths;
    CodeNames m_names; // read by ReadLookups
};

} // namespace belnorfb
