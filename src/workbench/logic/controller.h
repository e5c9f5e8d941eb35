#pragma once
// The workbench without its window: the selection context of the batch on screen, the
// entry fields, the request list, the totals and the per-company sums, and the routines
// that read and change them. The window binds its controls to this object and forwards its
// events; the command-line program drives it without a window.

#include "core/codenames.h"
#include "core/paths.h"
#include "core/rowsmodel.h"
#include "core/settings.h"
#include "common/logic/codelists.h"
#include "workbench/logic/profile.h"

#include <QDate>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>

namespace belnorfb {

class Clock;
class Store;
class Ui;
struct ImportLayout;

// The entry area, in typing order.
struct EntryFields {
    QString bankCode; // Edit7
    QString account;  // Edit3
    QString name;     // Edit6
    QString passbook; // Edit5
    QString payer;    // Edit1
    QString amount;   // Edit4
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

// The child windows a workbench opens, supplied by its window (or by the command line).
class WorkbenchWindows {
public:
    virtual ~WorkbenchWindows() = default;
    // The per-company summary after a transmission run, shown until the clerk closes it.
    virtual void ShowTransmissionSummary(const QString& caption, const QList<CompanySum>& rows) = 0;
    // The error file an import has just written, shown until the clerk closes it.
    virtual void ShowErrorText(const QString& errorFilePath) = 0;
    // The layout editor over the picked file; it leaves the chosen layout number behind.
    virtual void RunLayoutEditor(const QString&) {}
    // The pay-kind dialog; it leaves the pay kind and passbook text behind.
    virtual void RunPayKindDialog() {}
    // The error data inquiry window over the controller's ErrorRows.
    virtual void ShowErrorData() {}
    // The print selection dialog.
    virtual void RunPrintDialog() {}
    // The group history window over the controller's Groups, until it closes.
    virtual void ShowGroups() {}
};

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
    QString SelectedGikwanCode; // its institution code, trimmed; the hidden Edit2 shows it
    QString ParentAccount;
    QStringList CompanyCodes, BankCodes, TradeCodes, GikwanCodes;
    int DefaultBankIndex = 0;
    RowKey EditedRowKey;
    bool CompanyRowSelected = false;
    bool ErrorViewMode = false;
    BranchSettings Settings;
    // CompanyCodes at the index of the company list; empty when the list is empty.
    QString SelectedCompanyCode() const;
    // The institution code the list statements compare (the hidden Edit2).
    const QString& Edit2() const { return SelectedGikwanCode; }

    // ---- the drop-down lists
    ChoiceList Companies;       // ComboBox1
    ChoiceList Banks;           // ComboBox2
    ChoiceList TradeKinds;      // TradeCombobox
    ChoiceList MoneyKinds;      // ComboBox4: pay kinds, or fund kinds on the withdrawal side
    ChoiceList SortOrders;      // ComboBox3
    ChoiceList ResultKinds;     // ResultCombobox
    QString MoneyKindLabel;     // label of ComboBox4 and title of the Calc_Mgubun column
    int PassbookTextLimit = 12; // Edit5

    // ---- entry area, request list, totals, sums
    EntryFields Entry;
    RowsModel Requests;      // DBGrid1
    RowsModel History;       // the batch's history rows (not shown)
    int CurrentRow = -1;     // the request row under the list cursor
    QList<int> SelectedRows; // the rows selected in the request grid
    // Panel28 합계건수, Panel24 합계금액, Panel32 정상건수, Panel23 정상금액, Panel36 미처리건수,
    // Panel34 미처리금액.
    std::array<QString, 6> Totals;
    QList<CompanySum> CompanySums; // StringGrid1 rows below its title row
    int SumsRowCount = 0;          // rows used by the last filling, title row included
    int SumsCurrentRow = -1;       // index into CompanySums

    // ---- events of the window
    void ShowSequence();
    void TradeKindChanged(int index);
    void CompanyChanged(int index);
    void DateChanged(const QDate& date);
    void CalendarClosed();
    void BankListChanged(int index);
    // Edit7 left. Returns false when the focus goes back to Edit7.
    bool BankCodeLeft();
    // Enter in the account field. Returns true when the focus moves on.
    bool AccountEntered();
    void ShowAll(); // "전체조회"
    void SumsClicked(int row);
    void RowClicked(int row);
    void Navigate(int row);  // the list navigator: cursor to `row`, then load it
    void SaveButton();       // "저장": the guard, then SaveEntry
    void SaveWithoutGuard(); // Enter in the amount field, F2
    void DeleteButton();
    void DeleteKey(DeleteKeyFocus focus);
    void AddButton(); // "추가"
    bool ConfirmExit();
    void SortChanged(int index);         // ComboBox3Change
    void ResultFilterChanged(int index); // ResultComboboxChange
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
    // The batch's figures (counts and sums per company and result class) are read in one pass
    // and then kept up to date by the typed saves and corrections, so that a save costs the
    // same in any size of batch. Every other change and every reload reads them anew.
    void InvalidateFigures() { m_figuresValid = false; }

    // ---- transmission run
    void SetWindows(WorkbenchWindows* windows) { m_windows = windows; }
    // "전송자료 생성": the checks in order, the questions, then the run. True when a file was written.
    bool BitBtn7Click();
    // Writes the batch's transmission file; true when it was written. The file appears only
    // when complete (written beside the target, then renamed into place).
    bool MakeTransmissionFile();
    // send/yyyymm/dd/<institution code>.Dat of the batch on screen.
    QString TransmissionFilePath() const;
    // Every company of the batch with its count and sum in amount display form.
    QList<CompanySum> TransmissionSummary();
    QString LastTransmissionFile; // the file the last run wrote

    // ---- import of a client's text file
    QString SelectedLayout;     // layout number "01".."15", from the layout editor
    QString ImportPayKind;      // from the pay-kind dialog
    QString ImportPassbookText; // from the pay-kind dialog
    QString ErrorFilePath;      // the error file of the last import
    int ConvertedCount = 0;
    int ErrorCount = 0;
    // The batch's highest sequence number, 0 for an empty batch.
    int NextRcnt();
    // The layout in use: the company's layout of the selected number. False when there is none.
    bool FindLayout(ImportLayout* layout);
    // Converts the file into requests of the batch with the layout in use. False when the run
    // was refused (no layout, nothing to read) or ended by a failure.
    bool ConvertTextFile(const QString& path, int startRcnt);
    // "파일열기": the guard, the open dialog, the layout editor, the layout, the pay-kind
    // dialog, the question, the run.
    bool BitBtn6Click();

    // ---- error data inquiry
    RowsModel ErrorRows; // the inquiry window's grid
    QString ErrorDate;   // the inquired batch's transfer date, "yyyymmdd"
    // "오류데이타조회": the guard, the history check and the inquiry over every company of the
    // batch; the window when it found rows. True when the window was shown.
    bool BitBtn1Click();
    // "파일생성" of the inquiry window: one record for each selected row (indexes into
    // ErrorRows, in the grid's order), or, when none is selected, for every row. Asks first;
    // true when the file was written. The file appears only when complete.
    bool WriteErrorData(const QList<int>& selectedRows);
    // data/Err_yyyy-mm-dd.txt of the inquired batch.
    QString ErrorDataPath() const;

    // ---- groups pulled into the batch
    RowsModel Groups; // the group history window's list
    // "그룹열기": the checks, the group window, then the refresh whatever was applied.
    bool BitBtn8Click();
    // The window shown: every saved group, of every company and kind.
    void LoadGroupList();
    // A double click on `row` of the group list: the confirmation, then ApplyGroup. True when
    // the group was added (the window then closes).
    bool GroupDoubleClicked(int row);
    // Adds the items of the group at `row` that belong to the selected kind and institution
    // to the batch, and counts them into the batch's history row; all or nothing.
    bool ApplyGroup(int row);

    // ---- print
    // "인쇄": the guard, then the print selection dialog.
    bool BitBtn10Click();

    // The code written for the chosen pay or fund kind, the text shown for a stored code,
    // and the item a stored code selects.
    QString MoneyCode() const;
    QString MoneyText(const QString& code) const;
    int MoneyItem(const QString& code) const;

    static QString kAll() { return QStringLiteral("all"); }

Q_SIGNALS:
    // The lists, the date, the entry fields, the totals or the sums changed: show them.
    void ScreenChanged();
    void FocusRequested(const QString& controlName);
    void CloseRequested();

private:
    void SelectTradeKind(int index);
    void SetParentAccount();
    void SetUpMoneyKinds();
    void SetTransferDate(const QDate& day);
    // The first day from `day` on that is neither a Sunday nor a holiday.
    QDate OpenDayFrom(QDate day);
    bool HistoryExists();
    // The batch's history row as it is created: status "1", the batch's count and sum.
    void AppendHistory(double count, double sum);
    void OpenList(const QString& sql, const Params& params);
    void CloseList();
    void ReadLookups();
    bool ReadAmount(double* amount);
    bool AmountOverLimit(double amount) const;
    void LoadMoneyItem(const QString& code);
    void AskAndDeleteSelected();
    void AskAndDeleteCompany();
    void DeleteCompanyPart();
    void Changed() { Q_EMIT ScreenChanged(); }
    QString Table() const { return m_profile.requestTable; }
    QString HistoryTable() const { return m_profile.historyTable; }
    Params Batch() const { return {TransferDate, SelectedTradeCode, Edit2()}; }

    struct Figures {
        double count = 0, sum = 0, okCount = 0, okSum = 0, errCount = 0, errSum = 0;
        void Add(double amount, const QString& resultCode, int sign);
        void Add(const Figures& other);
    };
    const std::map<QString, Figures>& BatchFigures();
    Figures TotalFigures();
    std::map<QString, Figures> m_figures; // by company code
    QString m_figuresKey;
    bool m_figuresValid = false;

    const Profile& m_profile;
    Ui& m_ui;
    Clock& m_clock;
    Store* m_store;
    std::unique_ptr<Store> m_ownStore;
    Paths m_paths;
    WorkbenchWindows* m_windows = nullptr;
    CodeNames m_names;    // read by ReadLookups
    QString m_errorQuery; // the error data inquiry of the batch, and its values
    Params m_errorParams;
};

// The client file of an import run opened; false after the warning when it is empty or cannot
// be read.
bool OpenClientFile(Ui& ui, QFile& input);
// The end of an import run: the failed lines' count and their file shown, or the error file
// removed when no line failed.
void ReportConversionErrors(Ui& ui, int errors, const QString& errorFile,
                            const std::function<void(const QString&)>& showFile);

// Messages of the workbench, as the clerk sees them.
namespace msg {
inline const QString kNoBranchName =
    QStringLiteral("초기등록메뉴/지점등록화면에서 지점명을 먼저 입력해주시기 바랍니다.");
inline const QString kNoCorvanGubun =
    QStringLiteral("초기등록메뉴/지점등록화면에서 Corvan구분을 먼저 입력해주시기 바랍니다.");
inline const QString kNoTransferPassword =
    QStringLiteral("초기등록메뉴/지점등록화면에서 이체암호를 먼저 입력해주시기 바랍니다.");
inline const QString kNoTradeKindRows = QStringLiteral("입금관련 코드등록을 먼저 하시기 바랍니다.");
inline const QString kCompanyNotRegistered = QStringLiteral("업체코드를 먼저 등록해 주십시요.");
inline const QString kPastDate =
    QStringLiteral("선택한 이체일자는 오늘보다 과거의 날짜 입니다. 이체처리가 안될수도 있으니 확인 바랍니다.");
inline const QString kExit = QStringLiteral("종료 하시겠습니까?,");
inline const QString kSelectCompanyFirst = QStringLiteral("업체를 먼저 선택해 주시기 바랍니다.");
inline const QString kEnterAccount = QStringLiteral("계좌번호를 입력해 주시기 바랍니다.");
inline const QString kEnterName = QStringLiteral("이름을 입력해 주시기 바랍니다.");
inline const QString kEnterAmount = QStringLiteral("금액을 입력해 주시기 주시기 바랍니다.");
inline const QString kEnterAmountUpdate = QStringLiteral("금액을 입력하시기 바랍니다.");
inline const QString kCorrect = QStringLiteral("이미 계좌번호, 금액이 같은 자료가 존재합니다. 수정하시겠습니까?");
inline const QString kAdd = QStringLiteral("입력하신 자료를 DB에 추가 하시겠습니까?");
inline const QString kAdded = QStringLiteral("추가 되었습니다.");
inline const QString kBatchFull = QStringLiteral("한 이체자료의 순번은 9999를 넘을 수 없습니다.");
inline const QString kRegisterCompanyFirst = QStringLiteral("거래처를 먼저 등록해 주십시요.");
inline const QString kNothingToDeleteCheck = QStringLiteral("삭제할 자료가 없습니다. 확인요망");
inline const QString kNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.");
inline const QString kSelectRowsFirst = QStringLiteral("삭제할 자료를 먼저 선택해 주십시요.");
inline const QString kSelectCompanyToDelete = QStringLiteral("삭제할 거래처를 먼저 선택해 주십시요.");
inline const QString kDeleteCompany = QStringLiteral("선택된 거래처 전체자료를 삭제하시겠습니까?");
inline const QString kDeleteRows = QStringLiteral("선택된 자료를 삭제하시겠습니까?");
inline const QString kDeleted = QStringLiteral("삭제되었습니다.");
inline const QString kNoErrorRows = QStringLiteral("오류(미처리 포함) 자료가 없습니다.");
// "총 " + n + "건의 자료가 삭제 되었습니다."
QString RowsDeleted(int n);
inline const QString kNothingToSend = QStringLiteral("송신할자료로 변경할 내용이 없습니다.");
inline const QString kAlreadySent = QStringLiteral("송,수신완료된 자료는 변환할 수 없습니다.");
inline const QString kSendQuestion = QStringLiteral("송신할 자료로 변환하시겠습니까?");
inline const QString kResendQuestion = QStringLiteral("재송신할 자료로 변환하시겠습니까?");
inline const QString kRegisterCompaniesFirst = QStringLiteral("업체를 먼저 등록해 주시기 바랍니다.");
inline const QString kCompanyNotFound = QStringLiteral("등록된 업체자료를 찾을 수 없습니다. 확인요망");
inline const QString kProgressCaption = QStringLiteral("전송자료 파일로 생성중입니다..");
// "선택한 파일을 이체일자(" + MM + "월" + DD + "일) DB로 변경하시겠습니까? "
QString ConvertQuestion(const QString& transferDate);
inline const QString kNoLayout = QStringLiteral("Text읽어들일 방식을 먼저 설정하시기 바랍니다.");
inline const QString kNothingToConvert = QStringLiteral("DB로 변경할 내용이 없습니다.");
inline const QString kFileOpenError = QStringLiteral("파일 Open Error!");
inline const QString kImportCaption = QStringLiteral("Text -> DB변환작업 진행상황");
inline const QString kNumberingFull = QStringLiteral("순번이 9999에 이르러 나머지 자료는 변환하지 않았습니다.");
// "총 " + n + "건의 자료를 Convert 하였습니다."
QString Converted(int n);
// "Convert 작업 도중 " + n + "건의 자료가 오류 발생되었습니다. " + path + "파일 참조요망"
QString ConvertErrors(int n, const QString& path);
inline const QString kNoGroupItems = QStringLiteral("Group 세부항목을 먼저 등록해 주십시요");
inline const QString kNothingToAdd = QStringLiteral("추가할 자료가 없습니다.");
inline const QString kCancelled = QStringLiteral("취소되었습니다.");
inline const QString kGroupAlreadyThere = QStringLiteral("이미 해당 그룹의 자료가 존재합니다. 확인요망");
inline const QString kGroupAdded = QStringLiteral("그룹자료 추가 완료 되었습니다.");
// The apply stopped by a store failure: nothing of the group stays.
QString GroupNotApplied(const QString& reason);
inline const QString kInquireFirst = QStringLiteral("자료 조회를 먼저 하십시요.");
// "해당 이체일자(" + yyyymmdd + ")에 오류 데이타가 존재하지 않습니다."
QString NoErrorData(const QString& transferDate);
inline const QString kWriteSelected = QStringLiteral("선택한 자료를 파일로 생성 하시겠습니까?");
inline const QString kWriteAll = QStringLiteral("선택된 자료가 없습니다. 전체자료를 파일로 생성하시겠습니까?");
// path + " 파일로 생성이 완료되었습니다."
QString ErrorDataWritten(const QString& path);
inline const QString kPasswordNotNumber = QStringLiteral(
    "이체암호는 0보다 큰 숫자라야 합니다. 초기등록메뉴/지점등록화면에서 이체암호를 확인해 주시기 바랍니다.");
// "기관코드(" + code + ")는 8자리 입니다. " and the 7 one.
QString GikwanMustHave(const QString& code, int length);
// "선택하신 이체일자 자료는" + date + " 입니다."
QString SelectedDate(const QString& shownDate);
// "송신파일(" + path + ") 생성이 완료되었습니다."
QString FileWritten(const QString& path);
// A request with an amount below zero, named by its sequence number.
QString NegativeAmount(const QString& rcnt);
} // namespace msg

} // namespace belnorfb
