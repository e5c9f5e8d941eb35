#include "workbench/logic/controller.h"

#include "core/account.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/errordata.h"
#include "core/numbering.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "core/transmission.h"
#include "core/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <cmath>

namespace belnorfb {

namespace {

const QString kNoParentAccount = QStringLiteral("000000000000000");

// A number as plain text: no thousands separators, no decimals for whole amounts.
QString PlainNumber(double value) {
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

struct SortOrder {
    const char16_t* item;
    const char16_t* order;
};

// The orders of the list; the last item is the error view.
const SortOrder kSortOrders[] = {
    {u"이름", u" order by name"},
    {u"업체명", u" order by company_code"},
    {u"입력순서", u" order by rcnt"},
    {u"이체일자", u" order by trade_dt"},
    {u"그룹", u" order by grp_code"},
    {u"은행", u" order by bank_code"},
    {u"계좌번호", u" order by account_no"},
    {u"금액", u" order by amount"},
    {u"처리결과", u" order by result_gubun"},
    {u"오류데이타", u" order by trade_code, company_code, rcnt, grp_code, name, trade_dt"},
};
constexpr int kErrorView = 9;

// Rows the bank answered with a failure: none of "00", "98", "97".
const QString kFailedCondition =
    QStringLiteral(" and (result_code <> '00') and (result_code <> '98') and (result_code <> '97')");

} // namespace

QString msg::GikwanMustHave(const QString& code, int length) {
    return QStringLiteral("기관코드(") + code + QStringLiteral(")는 %1자리 입니다. ").arg(length);
}
QString msg::SelectedDate(const QString& shownDate) {
    return QStringLiteral("선택하신 이체일자 자료는") + shownDate + QStringLiteral(" 입니다.");
}
QString msg::FileWritten(const QString& path) {
    return QStringLiteral("송신파일(") + QDir::toNativeSeparators(path) + QStringLiteral(") 생성이 완료되었습니다.");
}
QString msg::NegativeAmount(const QString& rcnt) {
    return QStringLiteral("금액이 0보다 작은 자료가 있습니다. 순번(") + rcnt + QStringLiteral(") 확인요망");
}

QString msg::ConvertQuestion(const QString& transferDate) {
    return QStringLiteral("선택한 파일을 이체일자(") + transferDate.mid(4, 2) + QStringLiteral("월") +
           transferDate.mid(6, 2) + QStringLiteral("일) DB로 변경하시겠습니까? ");
}

QString msg::Converted(int n) {
    return QStringLiteral("총 ") + QString::number(n) + QStringLiteral("건의 자료를 Convert 하였습니다.");
}
QString msg::ConvertErrors(int n, const QString& path) {
    return QStringLiteral("Convert 작업 도중 ") + QString::number(n) +
           QStringLiteral("건의 자료가 오류 발생되었습니다. ") + QDir::toNativeSeparators(path) +
           QStringLiteral("파일 참조요망");
}

QString msg::NoErrorData(const QString& transferDate) {
    return QStringLiteral("해당 이체일자(") + transferDate + QStringLiteral(")에 오류 데이타가 존재하지 않습니다.");
}

QString msg::ErrorDataWritten(const QString& path) {
    return path + QStringLiteral(" 파일로 생성이 완료되었습니다.");
}

QString msg::GroupNotApplied(const QString& reason) {
    return QStringLiteral("그룹자료를 추가하지 못했습니다. 추가하던 자료는 모두 취소되었습니다.\n") + reason;
}

bool OpenClientFile(Ui& ui, QFile& input) {
    if (input.open(QIODevice::ReadOnly) && input.size() > 0)
        return true;
    ui.Warning(msg::kNothingToConvert);
    return false;
}

void ReportConversionErrors(Ui& ui, int errors, const QString& errorFile,
                            const std::function<void(const QString&)>& showFile) {
    if (errors == 0) {
        QFile::remove(errorFile);
        return;
    }
    ui.Warning(msg::ConvertErrors(errors, errorFile));
    showFile(errorFile);
}

QString msg::RowsDeleted(int n) {
    return QStringLiteral("총 ") + QString::number(n) + QStringLiteral("건의 자료가 삭제 되었습니다.");
}

WorkbenchController::WorkbenchController(const Profile& profile, Ui& ui, Clock& clock, Store* store, Paths paths)
    : m_profile(profile), m_ui(ui), m_clock(clock), m_store(store), m_paths(std::move(paths)) {
    MoneyKinds.items = PayKindItems();
    MoneyKinds.index = 0;
    MoneyKindLabel = QStringLiteral("급여구분");
    for (const SortOrder& s : kSortOrders)
        SortOrders.items << QString::fromUtf16(s.item);
    SortOrders.index = 0;
    ResultKinds.items = {QStringLiteral("미처리"), QStringLiteral("정상처리"), QStringLiteral("전체")};
    ResultKinds.index = 0;
    PickerDate = m_clock.Today();

    const auto text = [](const char16_t* field) {
        return [field](const Result& r, int row) { return r.Text(row, field); };
    };
    Requests.SetColumns({
        {QStringLiteral("Rcnt"), QStringLiteral("순번"), {}},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"),
         [this](const Result& r, int row) { return m_names.companies.value(r.Text(row, u"company_code")); }},
        {QStringLiteral("CalcGrpName"), QStringLiteral("그룹명"),
         [this](const Result& r, int row) {
             const QString code = r.Text(row, u"grp_code");
             return m_names.groups.value(code, code);
         }},
        {QStringLiteral("Name"), QStringLiteral("이름"), {}},
        {QStringLiteral("CalcBname"), QStringLiteral("은행이름"),
         [this](const Result& r, int row) {
             const QString code = r.Text(row, u"bank_code");
             return m_names.banks.value(code, code);
         }},
        {QStringLiteral("Account_no"), QStringLiteral("계좌번호"), {}},
        {QStringLiteral("CalcAmt"), QStringLiteral("금액"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"amount")); },
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Payment_no"), QStringLiteral("통장인자내역"), {}},
        {QStringLiteral("CalcRcode"), QStringLiteral("처리결과"),
         [](const Result& r, int row) { return ResultCodeText(r.Text(row, u"result_code"), ResultTextVariant::List); }},
        {QStringLiteral("Napbu_no"), QStringLiteral("납부자번호"), {}},
        {QStringLiteral("Calc_Mgubun"), QStringLiteral("급여구분"),
         [this](const Result& r, int row) { return MoneyText(r.Text(row, u"money_gubun")); }},
        {QStringLiteral("CalcStatus"), QStringLiteral("송수신상태"),
         [](const Result& r, int row) { return SendRecvText(r.Text(row, u"send_recv")); }},
        // Not shown in the grid; the other windows read them.
        {QStringLiteral("CalcTDate"), QString(),
         [](const Result& r, int row) { return FormatDate(r.Text(row, u"trade_dt")); }},
        {QStringLiteral("CalcRgubun"), QString(), text(u"result_gubun")},
        {QStringLiteral("CarcTradeName"), QString(), [](const Result&, int) { return FixedTradeName(); }},
    });
    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    Groups.SetColumns({
        {QStringLiteral("CalcGname"), QStringLiteral("그룹명"),
         [this](const Result& r, int row) { return m_names.groups.value(r.Text(row, u"grp_code")); }, centred},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"),
         [this](const Result& r, int row) { return m_names.companies.value(r.Text(row, u"company_code")); }, centred},
        {QStringLiteral("CalcTname"), QStringLiteral("이체구분"),
         [](const Result& r, int row) { return GroupKindText(r.Text(row, u"trade_gubun")); }, centred},
        {QStringLiteral("CalcCnt"), QStringLiteral("의뢰건수"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_cnt")); }, right},
        {QStringLiteral("CalcAmt"), QStringLiteral("의뢰금액"),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_amt")); }, right},
    });
    // The inquiry shows the request list's first eight columns, with its own result texts.
    QList<GridColumn> errorColumns = Requests.columns().mid(0, 7);
    errorColumns.append({QStringLiteral("CalcRcode"), QStringLiteral("처리결과"), [](const Result& r, int row) {
                             return ResultCodeText(r.Text(row, u"result_code"), ResultTextVariant::ErrorInquiry);
                         }});
    ErrorRows.SetColumns(errorColumns);
    const auto date = [](const char16_t* field) {
        return [field](const Result& r, int row) { return FormatDateOrEmpty(r.Text(row, field)); };
    };
    History.SetColumns({
        {QStringLiteral("Calc_status"), QString(),
         [](const Result& r, int row) { return HistoryStatusText(r.Text(row, u"status")); }},
        {QStringLiteral("CalcTradeDt"), QString(), date(u"trade_dt")},
        {QStringLiteral("CalcSendDt"), QString(), date(u"send_dt")},
        {QStringLiteral("CalcRecvDt"), QString(), date(u"recv_dt")},
        {QStringLiteral("CalcCnt"), QString(),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_cnt")); }},
        {QStringLiteral("CalcAmt"), QString(),
         [](const Result& r, int row) { return FormatAmount(r.Number(row, u"req_amt")); }},
        {QStringLiteral("CalcName"), QString(),
         [this](const Result& r, int row) { return m_names.companies.value(r.Text(row, u"company_code")); }},
    });
}

WorkbenchController::~WorkbenchController() {
    // The lists may still hold a cursor on the store.
    Requests.Close();
    History.Close();
}

Store& WorkbenchController::store() {
    if (!m_store) {
        m_ownStore = Store::Open();
        m_store = m_ownStore.get();
    }
    return *m_store;
}

QString WorkbenchController::SelectedCompanyCode() const {
    return Companies.index >= 0 && Companies.index < CompanyCodes.size() ? CompanyCodes[Companies.index] : QString();
}

// ------------------------------------------------------------------ show sequence

void WorkbenchController::ShowSequence() {
    InvalidateFigures();
    ResetScreen();
    Settings.BranchBankCode.clear();
    EmptyTotals();
    CompanySums.clear();
    SumsRowCount = 0;
    ReadSettings();
    PassbookTextLimit = Settings.CorvanGubun == QStringLiteral("0") ? 10 : 12;
    LoadCompanyList();
    LoadBankList();
    LoadTradeList();
    SetUpMoneyKinds();
    if (!Companies.IsEmpty()) {
        ShowCompanyRows(SelectedCompanyCode());
        ShowHistory();
        ShowTotals(kAll());
        ShowCompanySums();
    }
    Changed();
}

void WorkbenchController::ReadSettings() {
    SelectedGikwanCode.clear();
    ParentAccount.clear();
    Settings = ReadBranchSettings(m_paths.ConfigFile());
    if (Settings.BranchName.isEmpty())
        m_ui.Warning(msg::kNoBranchName);
    if (Settings.CorvanGubun.isEmpty())
        m_ui.Warning(msg::kNoCorvanGubun);
    if (Settings.TransferPassword.isEmpty())
        m_ui.Warning(msg::kNoTransferPassword);
}

void WorkbenchController::ResetScreen() {
    EditedRowKey = {};
    CompanyRowSelected = false;
    PickerDate = m_clock.Today();
    if (m_profile.dateRule == DateRule::SecondWorkingDay)
        ProposeTransferDate();
    else
        ProposeNextOpenDay();
    Companies.index = Companies.IsEmpty() ? -1 : 0;
    Banks.index = Banks.IsEmpty() ? -1 : DefaultBankIndex;
    SortOrders.index = 0;
    MoneyKinds.index = MoneyKinds.IsEmpty() ? -1 : 0;
    ResultKinds.index = 0;
    ErrorViewMode = false;
    Entry = {};
    if (m_profile.resetEmptiesTotals)
        EmptyTotals();
    Changed();
}

void WorkbenchController::ClearEntryFields() {
    Banks.index = Banks.IsEmpty() ? -1 : DefaultBankIndex;
    EditedRowKey = {};
    Entry = {};
    ErrorViewMode = false;
    SortOrders.index = 0;
    MoneyKinds.index = MoneyKinds.IsEmpty() ? -1 : 0;
    Changed();
}

void WorkbenchController::SetTransferDate(const QDate& day) {
    PickerDate = day;
    TransferDate = day.toString(QStringLiteral("yyyyMMdd"));
}

bool WorkbenchController::IsHoliday(const QDate& day) {
    return store().Exists(QStringLiteral("holyday"),
                          {{QStringLiteral("HolyDate"), day.toString(QStringLiteral("yyyyMMdd"))}});
}

void WorkbenchController::ProposeTransferDate() {
    const QDate d = m_clock.Today();
    auto closed = [this](const QDate& day) { return day.dayOfWeek() == Qt::Sunday || IsHoliday(day); };
    SetTransferDate(d.addDays(2));
    if (!closed(d.addDays(1))) {
        SetTransferDate(OpenDayFrom(d.addDays(2)));
        return;
    }
    QDate taken = d.addDays(6);
    for (int k = 3; k <= 5; ++k)
        if (!closed(d.addDays(k))) {
            taken = d.addDays(k);
            break;
        }
    SetTransferDate(taken);
}

void WorkbenchController::ProposeNextOpenDay() {
    SetTransferDate(OpenDayFrom(m_clock.Today().addDays(1)));
}

QDate WorkbenchController::OpenDayFrom(QDate a) {
    for (;;) {
        if (a.dayOfWeek() == Qt::Sunday)
            a = a.addDays(1);
        if (!IsHoliday(a))
            return a;
        a = a.addDays(1);
    }
}

void WorkbenchController::LoadCompanyList() {
    LoadNamedCodes(store(), m_ui, QStringLiteral("select * from customer order by company_code"), {}, u"company_name",
                   u"company_code", msg::kNoCompanies, Companies, CompanyCodes);
}

void WorkbenchController::LoadBankList() {
    DefaultBankIndex = LoadBanks(store(), m_ui, Banks, BankCodes);
}

void WorkbenchController::LoadTradeList() {
    LoadTradeKinds(
        store(), m_ui,
        QStringLiteral("select * from trade where inout_gubun = ? order by trade_code desc, gikwan_code desc"),
        {m_profile.inoutGubun}, Settings.CorvanGubun, TradeKinds, TradeCodes, GikwanCodes);
    if (!TradeKinds.IsEmpty())
        SelectTradeKind(0);
}

void WorkbenchController::SelectTradeKind(int index) {
    if (index < 0 || index >= TradeCodes.size())
        return;
    TradeKinds.index = index;
    SelectedTradeCode = TradeCodes[index];
    SelectedGikwanCode = GikwanCodes[index].trimmed();
    SetParentAccount();
}

void WorkbenchController::SetParentAccount() {
    if (Settings.CorvanGubun != QStringLiteral("1")) {
        ParentAccount = kNoParentAccount;
        return;
    }
    const Result r = store().Select(QStringLiteral("select * from trade where inout_gubun = ? and gikwan_code = ? "
                                                   "order by trade_code desc, gikwan_code desc"),
                                    {m_profile.inoutGubun, SelectedGikwanCode});
    ParentAccount = r.IsEmpty() ? QString() : r.Text(0, u"moaccount");
}

void WorkbenchController::SetUpMoneyKinds() {
    if (!m_profile.IsDeposit() && Settings.CorvanGubun == QStringLiteral("0")) {
        MoneyKinds.items = FundKindItems();
        MoneyKindLabel = QStringLiteral("자금구분");
    } else {
        MoneyKinds.items = PayKindItems();
        MoneyKindLabel = QStringLiteral("급여구분");
    }
    MoneyKinds.index = 0;
    Requests.SetTitle(QStringLiteral("Calc_Mgubun"), MoneyKindLabel);
}

QString WorkbenchController::MoneyCode() const {
    const int item = MoneyKinds.index;
    if (m_profile.IsDeposit())
        return DepositPayKindCode(item, Settings.CorvanGubun);
    return WithdrawalMoneyCode(item, MoneyKinds.items.value(item), Settings.CorvanGubun);
}

QString WorkbenchController::MoneyText(const QString& code) const {
    return m_profile.IsDeposit() ? DepositPayKindText(code, Settings.CorvanGubun)
                                 : WithdrawalMoneyText(code, Settings.CorvanGubun);
}

int WorkbenchController::MoneyItem(const QString& code) const {
    return m_profile.IsDeposit() ? DepositPayKindItem(code, Settings.CorvanGubun)
                                 : WithdrawalMoneyItem(code, Settings.CorvanGubun, MoneyKinds.items);
}

bool WorkbenchController::CheckGikwanCodeLength() {
    return belnorfb::CheckGikwanCodeLength(m_ui, Settings.CorvanGubun, SelectedGikwanCode);
}

// ------------------------------------------------------------------ lists

void WorkbenchController::ReadLookups() {
    m_names = CodeNames::Read(store());
}

void WorkbenchController::OpenList(const QString& sql, const Params& params) {
    ReadLookups();
    // Rows are read as the grid needs them; an opened list stands on its first row, with
    // nothing selected.
    CurrentRow = -1;
    SelectedRows.clear();
    Requests.SetCursor(store().Stream(sql, params));
    CurrentRow = Requests.Count() > 0 ? 0 : -1;
}

void WorkbenchController::CloseList() {
    CurrentRow = -1;
    SelectedRows.clear();
    Requests.Close();
}

void WorkbenchController::ShowCompanyRows(const QString& companyCode) {
    if (!store().Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), SelectedCompanyCode()}})) {
        m_ui.Warning(msg::kCompanyNotRegistered);
        return;
    }
    OpenList(QStringLiteral("select * from %1 where company_code = ? and trade_dt = ? and trade_code = ? and "
                            "gikwan_code = ? order by company_code, rcnt, grp_code, name, trade_dt")
                 .arg(Table()),
             Params{companyCode} + Batch());
    if (m_profile.closeEmptyCompanyList && Requests.Count() == 0)
        CloseList();
}

void WorkbenchController::ShowBatchRows(BatchOrder order) {
    const QString orderBy = order == BatchOrder::Kind
                                ? QStringLiteral("trade_code, company_code, rcnt, grp_code, name, trade_dt")
                                : QStringLiteral("company_code, rcnt, grp_code, name, trade_dt");
    OpenList(QStringLiteral("select * from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? order by %2")
                 .arg(Table(), orderBy),
             Batch());
}

void WorkbenchController::SortChanged(int index) {
    SortOrders.index = index;
    CloseList();
    const QString base =
        QStringLiteral("select * from %1 where (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)").arg(Table());
    ErrorViewMode = false;
    const QString order =
        index >= 0 && index < int(std::size(kSortOrders)) ? QString::fromUtf16(kSortOrders[index].order) : QString();
    QString sql = base + order;
    if (index == kErrorView) {
        ErrorViewMode = true;
        const QString errors = base + kFailedCondition;
        if (store()
                .Select(QStringLiteral("select count(*) nCnt from %1 where (trade_dt = ?) and (trade_code = ?) and "
                                       "(gikwan_code = ?)")
                                .arg(Table()) +
                            kFailedCondition,
                        Batch())
                .Number(0, u"nCnt") == 0) {
            m_ui.Warning(msg::kNoErrorRows);
            ErrorViewMode = false;
            sql = base + QStringLiteral(" order by company_code");
        } else {
            sql = errors + order;
        }
    }
    OpenList(sql, Batch());
    Changed();
}

void WorkbenchController::ResultFilterChanged(int index) {
    InvalidateFigures();
    ResultKinds.index = index;
    CloseList();
    QString sql = QStringLiteral("select * from %1 where (company_code = ?) and (trade_dt = ?) and (trade_code = ?) "
                                 "and (gikwan_code = ?)")
                      .arg(Table());
    if (index == 0)
        sql += QStringLiteral(" and (") + kFailedCondition.mid(5) + u')';
    else if (index == 1)
        sql += QStringLiteral(" and (result_code = '00')");
    sql += QStringLiteral(" order by trade_code, company_code, rcnt, grp_code, name, trade_dt ");
    OpenList(sql, Params{SelectedCompanyCode()} + Batch());
    ShowHistory();
    ShowCompanySums();
    Changed();
}

// ------------------------------------------------------------------ totals, sums, history

void WorkbenchController::EmptyTotals() {
    for (QString& t : Totals)
        t.clear();
}

void WorkbenchController::Figures::Add(double amount, const QString& resultCode, int sign) {
    count += sign;
    sum += sign * amount;
    if (IsNormalResult(resultCode)) {
        okCount += sign;
        okSum += sign * amount;
    } else if (IsFailedResult(resultCode)) {
        errCount += sign;
        errSum += sign * amount;
    }
}

void WorkbenchController::Figures::Add(const Figures& o) {
    count += o.count;
    sum += o.sum;
    okCount += o.okCount;
    okSum += o.okSum;
    errCount += o.errCount;
    errSum += o.errSum;
}

const std::map<QString, WorkbenchController::Figures>& WorkbenchController::BatchFigures() {
    const QString key = TransferDate + u'|' + SelectedTradeCode + u'|' + Edit2();
    if (m_figuresValid && key == m_figuresKey)
        return m_figures;
    const Result r = store().Select(
        QStringLiteral("select company_code, count(*) nCnt, sum(amount) nSum,"
                       " sum(case when result_code = '00' then 1 else 0 end) okCnt,"
                       " sum(case when result_code = '00' then amount else 0 end) okSum,"
                       " sum(case when result_code <> '00' and result_code <> '98' and result_code <> '97'"
                       " then 1 else 0 end) errCnt,"
                       " sum(case when result_code <> '00' and result_code <> '98' and result_code <> '97'"
                       " then amount else 0 end) errSum"
                       " from %1 where (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)"
                       " group by company_code order by company_code")
            .arg(Table()),
        Batch());
    m_figures.clear();
    for (int i = 0; i < r.Count(); ++i)
        m_figures[r.Text(i, u"company_code")] = {r.Number(i, u"nCnt"),  r.Number(i, u"nSum"),   r.Number(i, u"okCnt"),
                                                 r.Number(i, u"okSum"), r.Number(i, u"errCnt"), r.Number(i, u"errSum")};
    m_figuresKey = key;
    m_figuresValid = true;
    return m_figures;
}

WorkbenchController::Figures WorkbenchController::TotalFigures() {
    Figures total;
    for (const auto& [company, f] : BatchFigures())
        total.Add(f);
    return total;
}

void WorkbenchController::ShowTotals(const QString& companyCode) {
    Figures f;
    if (companyCode == kAll()) {
        f = TotalFigures();
    } else {
        const auto& all = BatchFigures();
        const auto it = all.find(companyCode);
        if (it != all.end())
            f = it->second;
    }
    const auto show = [&](int panel, double n, double sum) {
        Totals[panel] = n > 0 ? FormatAmount(n) : QStringLiteral("0");
        Totals[panel + 1] = n > 0 ? FormatAmount(sum) : QStringLiteral("0");
    };
    show(0, f.count, f.sum);
    show(2, f.okCount, f.okSum);
    show(4, f.errCount, f.errSum);
    Changed();
}

void WorkbenchController::ShowCompanySums() {
    const auto& figures = BatchFigures();
    m_names.companies = store().Map(QStringLiteral("select company_code, company_name from customer"));
    if (figures.empty()) {
        // The grid keeps its rows, emptied.
        for (CompanySum& s : CompanySums)
            s = {};
        Changed();
        return;
    }
    CompanySums.clear();
    for (const auto& [code, f] : figures)
        if (f.count > 0)
            CompanySums.append({code, m_names.companies.value(code), PlainNumber(f.count), PlainNumber(f.sum)});
    SumsRowCount = int(CompanySums.size()) + 1;
    if (SumsCurrentRow >= CompanySums.size())
        SumsCurrentRow = int(CompanySums.size()) - 1;
    Changed();
}

void WorkbenchController::ShowHistory() {
    ReadLookups();
    History.SetResult(store().Select(QStringLiteral("select * from %1 where trade_gubun = ? and trade_dt = ? and "
                                                    "gikwan_code = ? order by trade_gubun, company_code")
                                         .arg(HistoryTable()),
                                     {SelectedTradeCode, TransferDate, Edit2()}));
}

namespace {
const QString kHistoryOfBatch = QStringLiteral("trade_dt = ? and trade_gubun = ? and gikwan_code = ?");
}

bool WorkbenchController::HistoryExists() {
    return !store()
                .Select(QStringLiteral("select 1 from %1 where %2").arg(HistoryTable(), kHistoryOfBatch), Batch())
                .IsEmpty();
}

void WorkbenchController::AppendHistory(double count, double sum) {
    store().Append(HistoryTable(), {{QStringLiteral("Trade_dt"), TransferDate},
                                    {QStringLiteral("Trade_gubun"), SelectedTradeCode},
                                    {QStringLiteral("Gikwan_code"), GikwanCodes.value(TradeKinds.index)},
                                    {QStringLiteral("Company_code"), SelectedCompanyCode()},
                                    {QStringLiteral("Status"), QStringLiteral("1")},
                                    {QStringLiteral("Req_cnt"), count},
                                    {QStringLiteral("Req_amt"), sum}});
}

void WorkbenchController::RefreshHistory() {
    const QString& where = kHistoryOfBatch;
    const Params batch = Batch();
    // Under the batch's numbering lock: two clerks saving the first rows of a batch at once
    // make one history row between them, not two.
    Transaction tx(store());
    BatchNumbering lock(store(), Table(), batch);
    const bool exists = HistoryExists();
    const Figures total = TotalFigures();
    const double count = total.count;
    const double sum = total.sum;
    if (exists) {
        if (count > 0) {
            ShowTotals(kAll());
            store().Update(HistoryTable(),
                           {{QStringLiteral("Req_cnt"), count},
                            {QStringLiteral("Req_amt"), sum},
                            {QStringLiteral("Status"), QStringLiteral("1")},
                            {QStringLiteral("Send_dt"), QString()},
                            {QStringLiteral("Recv_dt"), QString()}},
                           where, batch);
        } else {
            store().Exec(QStringLiteral("delete from %1 where %2").arg(HistoryTable(), where), batch);
            EmptyTotals();
        }
    } else {
        AppendHistory(count, sum);
        ShowTotals(kAll());
    }
    tx.Commit();
    ShowHistory();
    Changed();
}

void WorkbenchController::RecountHistoryAfterImport() {
    const bool exists = HistoryExists();
    // Counted in the store, not from the figures on screen: another clerk may have added to
    // the batch meanwhile.
    const Result total = store().Select(
        QStringLiteral("select count(*) as n, sum(amount) as s from %1 where (trade_dt = ?) and (trade_code = ?) "
                       "and (gikwan_code = ?)")
            .arg(Table()),
        Batch());
    const double count = total.Number(0, u"n"), sum = total.Number(0, u"s");
    if (exists)
        store().Update(HistoryTable(), {{QStringLiteral("Req_cnt"), count}, {QStringLiteral("Req_amt"), sum}},
                       kHistoryOfBatch, Batch());
    else
        AppendHistory(count, sum);
    ShowHistory();
}

void WorkbenchController::SetTempAccount(const QString& account, const QString& form, const QString& transferDate) {
    store().Update(Table(), {{QStringLiteral("Temp_account"), form}},
                   QStringLiteral("(account_no = ?) and (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)"),
                   {account, transferDate, SelectedTradeCode, Edit2()});
}

// ------------------------------------------------------------------ events

void WorkbenchController::TradeKindChanged(int index) {
    InvalidateFigures();
    if (TradeKinds.IsEmpty())
        m_ui.Warning(msg::kNoTradeKindRows);
    SelectTradeKind(index);
    ShowCompanyRows(SelectedCompanyCode());
    ShowHistory();
    ShowCompanySums();
    Changed();
}

void WorkbenchController::CompanyChanged(int index) {
    InvalidateFigures();
    if (index >= 0 && index < Companies.items.size())
        Companies.index = index;
    ClearEntryFields();
    if (!Companies.IsEmpty()) {
        ShowCompanyRows(SelectedCompanyCode());
        ShowHistory();
        ShowTotals(SelectedCompanyCode());
        ShowCompanySums();
    }
    Changed();
}

void WorkbenchController::DateChanged(const QDate& date) {
    InvalidateFigures();
    SetTransferDate(date);
    ShowBatchRows(BatchOrder::Kind);
    ShowHistory();
    ShowTotals(kAll());
    ShowCompanySums();
    Changed();
}

void WorkbenchController::CalendarClosed() {
    if (TransferDate < m_clock.Today().toString(QStringLiteral("yyyyMMdd")))
        m_ui.Warning(msg::kPastDate);
}

void WorkbenchController::BankListChanged(int index) {
    if (index < 0 || index >= BankCodes.size())
        return;
    Banks.index = index;
    Entry.bankCode = BankCodes[index];
    Changed();
}

bool WorkbenchController::BankCodeLeft() {
    int index = -1;
    switch (CheckTypedBankCode(m_ui, Entry.bankCode, BankCodes, &index)) {
    case BankCodeVerdict::Empty:
    case BankCodeVerdict::Short:
        return true;
    case BankCodeVerdict::Wrong:
        Q_EMIT FocusRequested(QStringLiteral("Edit7"));
        return false;
    case BankCodeVerdict::Found:
        break;
    }
    Banks.index = index;
    Changed();
    return true;
}

bool WorkbenchController::AccountEntered() {
    return CheckTypedAccount(m_ui, Entry.bankCode, Entry.account);
}

void WorkbenchController::ShowAll() {
    InvalidateFigures();
    ShowBatchRows(BatchOrder::Company);
    ShowHistory();
    ShowTotals(kAll());
    ShowCompanySums();
    Changed();
}

void WorkbenchController::SumsClicked(int row) {
    SumsCurrentRow = row;
    CompanyRowSelected = true;
}

void WorkbenchController::RowClicked(int row) {
    if (row >= 0 && row < Requests.Count())
        CurrentRow = row;
    LoadRowIntoFields();
}

void WorkbenchController::Navigate(int row) {
    if (Requests.Count() == 0)
        return;
    if (row >= Requests.Count())
        Requests.FetchAll();
    CurrentRow = std::clamp(row, 0, Requests.Count() - 1);
    SelectedRows = {CurrentRow};
    Q_EMIT FocusRequested(QStringLiteral("DBGrid1"));
    LoadRowIntoFields();
}

void WorkbenchController::LoadRowIntoFields() {
    CompanyRowSelected = false;
    if (!Requests.IsOpen() || Requests.Count() == 0 || CurrentRow < 0 || CurrentRow >= Requests.Count())
        return;
    const Result& r = Requests.result();
    const int row = CurrentRow;
    const int company = int(CompanyCodes.indexOf(r.Text(row, u"company_code")));
    if (company >= 0)
        Companies.index = company;
    const QDate shown = QDate::fromString(r.Text(row, u"trade_dt"), QStringLiteral("yyyyMMdd"));
    if (shown.isValid())
        PickerDate = shown;
    Entry.bankCode = r.Text(row, u"bank_code");
    const int bank = int(BankCodes.indexOf(Entry.bankCode));
    if (bank >= 0)
        Banks.index = bank;
    if (!r.Text(row, u"amount").isEmpty())
        Entry.amount = FormatAmount(r.Number(row, u"amount"));
    Entry.account = r.Text(row, u"account_no");
    Entry.passbook = r.Text(row, u"payment_no");
    Entry.name = r.Text(row, u"name");
    Entry.payer = r.Text(row, u"napbu_no");
    LoadMoneyItem(r.Text(row, u"money_gubun"));
    EditedRowKey = {Entry.account, PlainNumber(r.Number(row, u"amount")), Entry.name};
    Changed();
}

void WorkbenchController::LoadMoneyItem(const QString& code) {
    const int item = MoneyItem(code);
    if (item >= 0 && item < MoneyKinds.items.size())
        MoneyKinds.index = item;
}

void WorkbenchController::MoneyKindChanged(int index) {
    if (index >= 0 && index < MoneyKinds.items.size())
        MoneyKinds.index = index;
}

void WorkbenchController::AddButton() {
    ResetScreen();
}

bool WorkbenchController::ConfirmExit() {
    if (!m_ui.Question(msg::kExit))
        return false;
    Q_EMIT CloseRequested();
    return true;
}

// ------------------------------------------------------------------ entry

void WorkbenchController::SaveButton() {
    if (!CheckGikwanCodeLength())
        return;
    SaveWithoutGuard();
}

void WorkbenchController::SaveWithoutGuard() {
    const QString group = Requests.IsOpen() && CurrentRow >= 0 && CurrentRow < Requests.Count()
                              ? Requests.result().Text(CurrentRow, u"grp_code")
                              : QString();
    if (SaveEntry(group))
        ClearEntryFields();
}

bool WorkbenchController::ReadAmount(double* amount) {
    if (!ParseTypedAmount(Entry.amount, amount)) {
        m_ui.Warning(msg::kAmountNotNumber);
        Q_EMIT FocusRequested(QStringLiteral("Edit4"));
        return false;
    }
    Entry.amount = FormatAmount(*amount);
    Changed();
    return true;
}

bool WorkbenchController::AmountOverLimit(double amount) const {
    const bool listed = m_profile.limitBanks.contains(Entry.bankCode);
    return amount > m_profile.amountLimit && listed == m_profile.limitAppliesToListedBanks;
}

bool WorkbenchController::SaveEntry(const QString& groupCode) {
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
        const bool found = store().Exists(Table(), {{QStringLiteral("Company_code"), SelectedCompanyCode()},
                                                    {QStringLiteral("Trade_dt"), TransferDate},
                                                    {QStringLiteral("Account_no"), EditedRowKey.account},
                                                    {QStringLiteral("Amount"), EditedRowKey.amount.toDouble()},
                                                    {QStringLiteral("Name"), EditedRowKey.name},
                                                    {QStringLiteral("Trade_code"), SelectedTradeCode}});
        if (found && m_ui.Question(msg::kCorrect, MessageKind::Warning)) {
            UpdateEntry();
            ShowTotals(SelectedCompanyCode());
            ShowCompanySums();
            ClearEntryFields();
            return true;
        }
    }

    if (!m_ui.Question(msg::kAdd))
        return false;

    const QString account = Entry.account;
    {
        Transaction tx(store());
        // Another clerk saving into the batch now waits until this row is in.
        BatchNumbering numbering(store(), Table(), Batch());
        const Result last = store().Select(QStringLiteral("select rcnt, result_gubun, result_code from %1 where "
                                                          "trade_dt = ? and trade_code = ? and gikwan_code = ? "
                                                          "order by rcnt desc limit 1")
                                               .arg(Table()),
                                           Batch());
        QString rcnt = QStringLiteral("0001"), resultGubun = QStringLiteral("9"), resultCode = QStringLiteral("98");
        if (!last.IsEmpty()) {
            const int next = last.Text(0, u"rcnt").trimmed().toInt() + 1;
            if (next > 9999) {
                m_ui.Warning(msg::kBatchFull);
                return false;
            }
            rcnt = QStringLiteral("%1").arg(next, 4, 10, QChar(u'0'));
            resultGubun = last.Text(0, u"result_gubun");
            resultCode = last.Text(0, u"result_code");
        }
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
        SetTempAccount(account, FormatTransferAccount(Entry.bankCode, account), TransferDate);
        tx.Commit();
        if (m_figuresValid)
            m_figures[SelectedCompanyCode()].Add(amount, resultCode, +1);
    }
    ShowCompanyRows(SelectedCompanyCode());
    ShowTotals(SelectedCompanyCode());
    ShowCompanySums();
    RefreshHistory();
    m_ui.Information(msg::kAdded);
    Q_EMIT FocusRequested(QStringLiteral("Edit7"));
    return true;
}

void WorkbenchController::UpdateEntry() {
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
    if (Requests.IsOpen() && CurrentRow >= 0 && CurrentRow < Requests.Count()) {
        const Result& r = Requests.result();
        const double oldAmount = r.Number(CurrentRow, u"amount");
        const QString resultCode = r.Text(CurrentRow, u"result_code");
        Transaction tx(store());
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
             r.Text(CurrentRow, u"name"), SelectedTradeCode, Edit2()});
        SetTempAccount(Entry.account, FormatTransferAccount(Entry.bankCode, Entry.account), TransferDate);
        tx.Commit();
        if (changed == 1 && m_figuresValid) {
            Figures& f = m_figures[SelectedCompanyCode()];
            f.Add(oldAmount, resultCode, -1);
            f.Add(amount, resultCode, +1);
        } else {
            InvalidateFigures();
        }
    }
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
    if (m_profile.deleteCheckIncludesRcnt)
        key.append({QStringLiteral("Rcnt"), r.Text(CurrentRow, u"rcnt")});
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
        for (int row : SelectedRows) {
            if (row < 0 || row >= r.Count())
                continue;
            store().Exec(QStringLiteral("delete from %1 where company_code = ? and trade_dt = ? and name = ? and "
                                        "bank_code = ? and account_no = ? and trade_code = ? and gikwan_code = ? and "
                                        "grp_code = ? and rcnt = ?")
                             .arg(Table()),
                         {r.Text(row, u"company_code"), r.Text(row, u"trade_dt"), r.Text(row, u"name"),
                          r.Text(row, u"bank_code"), r.Text(row, u"account_no"), r.Text(row, u"trade_code"),
                          r.Text(row, u"gikwan_code"), r.Text(row, u"grp_code"), r.Text(row, u"rcnt")});
        }
        tx.Commit();
    }
    InvalidateFigures();
    const int deleted = int(SelectedRows.size());
    ShowBatchRows(BatchOrder::Kind);
    RefreshHistory();
    ShowTotals(SelectedCompanyCode());
    ShowCompanySums();
    m_ui.Plain(msg::RowsDeleted(deleted));
}

void WorkbenchController::DeleteCompanyBatch() {
    const QString company = SumsCurrentRow >= 0 && SumsCurrentRow < CompanySums.size()
                                ? CompanySums[SumsCurrentRow].companyCode
                                : QString();
    {
        Transaction tx(store());
        store().Exec(QStringLiteral("delete from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and "
                                    "company_code = ?")
                         .arg(Table()),
                     Batch() << company);
        store().Exec(QStringLiteral("delete from %1 where trade_dt = ? and trade_gubun = ? and gikwan_code = ? and "
                                    "company_code = ?")
                         .arg(HistoryTable()),
                     Batch() << company);
        tx.Commit();
    }
    InvalidateFigures();
    EmptyTotals();
    ShowCompanyRows(SelectedCompanyCode());
    ShowHistory();
    ShowCompanySums();
    m_ui.Information(msg::kDeleted);
}

void WorkbenchController::AskAndDeleteSelected() {
    if (!m_ui.Question(msg::kDeleteRows))
        return;
    DeleteSelectedRows();
    ClearEntryFields();
}

void WorkbenchController::AskAndDeleteCompany() {
    if (!m_ui.Question(msg::kDeleteCompany))
        return;
    DeleteCompanyBatch();
    ClearEntryFields();
}

void WorkbenchController::DeleteCompanyPart() {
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

void WorkbenchController::DeleteButton() {
    const bool listHasRows = Requests.IsOpen() && Requests.Count() > 0;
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
        if (!listHasRows)
            return;
        if (SelectedRows.isEmpty()) {
            m_ui.Warning(msg::kSelectRowsFirst);
            return;
        }
        AskAndDeleteSelected();
        return;
    case DeleteKeyFocus::SumsGrid:
        DeleteCompanyPart();
        return;
    case DeleteKeyFocus::Elsewhere:
        return;
    }
}

// ------------------------------------------------------------------ transmission run

QString WorkbenchController::TransmissionFilePath() const {
    // The institution code comes from the code tables: it names a file, never a path.
    return m_paths.SendFolderFor(TransferDate) + u'/' + SafeFileName(Edit2().trimmed()) + QStringLiteral(".Dat");
}

QList<CompanySum> WorkbenchController::TransmissionSummary() {
    // The run left the batch as it found it but for the account forms: the figures read
    // when it started still hold.
    const QHash<QString, QString> names =
        store().Map(QStringLiteral("select company_code, company_name from customer"));
    QList<CompanySum> rows;
    for (const auto& [code, f] : BatchFigures())
        if (f.count > 0)
            rows.append({code, names.value(code), FormatAmount(f.count), FormatAmount(f.sum)});
    return rows;
}

bool WorkbenchController::BitBtn7Click() {
    if (!CheckGikwanCodeLength())
        return false;
    ShowAll();
    if (!Requests.IsOpen() || Requests.Count() == 0) {
        m_ui.Warning(msg::kNothingToSend);
        return false;
    }
    if (Requests.result().Text(0, u"send_recv") != QStringLiteral("0")) {
        m_ui.Warning(msg::kAlreadySent);
        return false;
    }
    if (Settings.BranchName.isEmpty()) {
        m_ui.Warning(msg::kNoBranchName);
        return false;
    }
    if (Settings.CorvanGubun.isEmpty()) {
        m_ui.Warning(msg::kNoCorvanGubun);
        return false;
    }
    if (Settings.TransferPassword.isEmpty()) {
        m_ui.Warning(msg::kNoTransferPassword);
        return false;
    }
    const QString& code = SelectedGikwanCode;
    if (Settings.CorvanGubun == QStringLiteral("0")) {
        if (code.size() < 8) {
            m_ui.Warning(msg::GikwanMustHave(code, 8));
            return false;
        }
    } else if (code.size() != 7) {
        m_ui.Warning(msg::GikwanMustHave(code, 7));
        return false;
    }
    m_ui.Information(
        msg::SelectedDate(History.Count() > 0 ? History.Shown(0, QStringLiteral("CalcTradeDt")) : QString()));
    if (!m_ui.Question(ErrorViewMode ? msg::kResendQuestion : msg::kSendQuestion))
        return false;
    return MakeTransmissionFile();
}

bool WorkbenchController::MakeTransmissionFile() {
    if (Companies.IsEmpty()) {
        m_ui.Warning(msg::kRegisterCompaniesFirst);
        return false;
    }
    if (!store().Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), SelectedCompanyCode()}})) {
        m_ui.Warning(msg::kCompanyNotFound);
        return false;
    }
    if (History.Count() == 0) {
        m_ui.Warning(m_profile.noHistoryMessage);
        return false;
    }
    const bool layoutB = Settings.CorvanGubun == QStringLiteral("0");
    // Check values divide by the password: refuse one that cannot serve before anything is written.
    qint64 password = 0;
    if (!layoutB && !TransferPasswordValue(Settings.TransferPassword, &password)) {
        m_ui.Warning(msg::kPasswordNotNumber);
        return false;
    }
    // The file has no room for a sign.
    const Result negative = store().Select(
        QStringLiteral("select rcnt from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? and amount < 0 "
                       "order by rcnt limit 1")
            .arg(Table()),
        Batch());
    if (!negative.IsEmpty()) {
        m_ui.Warning(msg::NegativeAmount(negative.Text(0, u"rcnt")));
        return false;
    }

    const QString path = TransmissionFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create the folder " +
                                 QDir::toNativeSeparators(QFileInfo(path).absolutePath()).toStdString());
    if (!IsInsideFolder(path, m_paths.SendFolder()))
        throw std::runtime_error("the transmission file would leave the send folder: " + path.toStdString());

    const RunContext context{.withdrawal = !m_profile.IsDeposit(),
                             .tradeCode = SelectedTradeCode,
                             .gikwanCode = SelectedGikwanCode,
                             .transferPassword = Settings.TransferPassword,
                             .branchBankCode = Settings.BranchBankCode,
                             .parentAccount = ParentAccount,
                             .historyTradeDt = History.result().Text(0, u"trade_dt")};
    const double rows = TotalFigures().count;

    // Written beside the target and renamed into place when complete: a failure part-way
    // leaves the previous file, never half of a new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 file.errorString().toStdString());
    const QByteArray crlf("\r\n");
    Transaction tx(store());
    {
        ProgressScope progress(m_ui, msg::kProgressCaption, qint64(rows));
        Cursor cursor = store().Stream(
            QStringLiteral("select trade_dt, company_code, bank_code, account_no, amount, result_gubun, result_code, "
                           "napbu_no, money_gubun, payment_no, temp_account from %1 where (trade_dt = ?) and "
                           "(trade_code = ?) and "
                           "(gikwan_code = ?) order by trade_code, company_code, rcnt, grp_code, name, trade_dt")
                .arg(Table()),
            Batch());
        const int cTradeDt = cursor.Column(u"trade_dt"), cCompany = cursor.Column(u"company_code"),
                  cBank = cursor.Column(u"bank_code"), cAccount = cursor.Column(u"account_no"),
                  cAmount = cursor.Column(u"amount"), cGubun = cursor.Column(u"result_gubun"),
                  cCode = cursor.Column(u"result_code"), cNapbu = cursor.Column(u"napbu_no"),
                  cMoney = cursor.Column(u"money_gubun"), cPayment = cursor.Column(u"payment_no"),
                  cTemp = cursor.Column(u"temp_account");
        RunTotals totals;
        // Account forms are written into the store after the walk, one statement per account,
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
                file.write((layoutB ? BuildHeaderB(context, row) : BuildHeaderA(context, row)) + crlf);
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
                file.write((layoutB ? BuildDataB(context, row, totals, &it->form)
                                    : BuildDataA(context, row, totals, &it->form)) +
                           crlf);
            }
            progress.Set(++visited);
        }
        if (first) // the list was refreshed just now, but the batch may have emptied meanwhile
            throw std::runtime_error("the batch has no requests any more");
        file.write((layoutB ? BuildTrailerB(context, totals) : BuildTrailerA(context, totals)) + crlf);
        progress.Set(qint64(rows));
        for (const QString& account : accounts) {
            const AccountForm& f = forms[account];
            if (!f.form.isNull() && (f.mixed || f.held != f.form || context.historyTradeDt != TransferDate))
                SetTempAccount(account, f.form, context.historyTradeDt);
        }
    }
    if (!file.commit())
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 file.errorString().toStdString());
    tx.Commit();
    LastTransmissionFile = path;
    if (m_windows)
        m_windows->ShowTransmissionSummary(m_profile.summaryCaption, TransmissionSummary());
    m_ui.Information(msg::FileWritten(path));
    return true;
}

// ------------------------------------------------------------------ import

int WorkbenchController::NextRcnt() {
    const Result r =
        store().Select(QStringLiteral("select rcnt from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? "
                                      "order by rcnt desc limit 1")
                           .arg(Table()),
                       Batch());
    return r.IsEmpty() ? 0 : r.Text(0, u"rcnt").trimmed().toInt();
}

bool WorkbenchController::FindLayout(ImportLayout* layout) {
    return ImportLayout::Find(store(), SelectedCompanyCode(), SelectedLayout, layout);
}

bool WorkbenchController::ConvertTextFile(const QString& path, int startRcnt) {
    ConvertedCount = 0;
    ErrorCount = 0;
    ImportLayout layout;
    if (!FindLayout(&layout)) {
        m_ui.Warning(msg::kNoLayout);
        return false;
    }
    QFile input(path);
    if (!OpenClientFile(m_ui, input))
        return false;
    const qint64 size = input.size();

    // The company name comes from the store: it names a file in data/, nothing else.
    ErrorFilePath = m_paths.DataFolder() + u'/' +
                    SafeFileName(Companies.items.value(Companies.index) + QStringLiteral("-이체오류자료-") +
                                 TransferDate + QStringLiteral(".txt"));
    QFile errors(ErrorFilePath);
    OpenErrorFile(errors);

    const ImportSide side = m_profile.IsDeposit() ? ImportSide::Deposit : ImportSide::Withdrawal;
    const qint64 progressMax = m_profile.IsDeposit() ? size + 30 : size;
    const QString company = SelectedCompanyCode();
    const QString gikwan = GikwanCodes.value(TradeKinds.index);
    bool failed = false;
    bool numberingFull = false;
    bool figuresKept = false;
    const auto figures = qScopeGuard([&] {
        if (!figuresKept)
            InvalidateFigures();
    });
    {
        ProgressScope progress(m_ui, msg::kImportCaption, progressMax);
        Transaction tx(store());
        // The figures on screen follow the run line by line instead of being read again;
        // unless the run ends well they are read anew.
        BatchFigures();
        // Numbers follow whatever another clerk added since the run was asked for.
        int rcnt = std::max(startRcnt, BatchNumbering(store(), Table(), Batch()).Highest());
        QSet<QString> seen; // account digits, amount and name of the lines stored in this run
        ConversionLines lines(input, errors, progress, progressMax);
        const auto reject = [&](const QByteArray& tags) { lines.Reject(tags); };
        try {
            while (lines.Next()) {
                const CheckedLine checked = CheckLine(lines.Line(), layout, side);
                if (checked.rejected) {
                    reject(checked.tags);
                    continue;
                }
                const QString account = DigitsOnly(checked.account);
                const QString key = account + u'|' + QString::number(checked.amount) + u'|' + checked.name;
                if (seen.contains(key)) {
                    reject(cp949::Encode(QStringLiteral(",(데이타 중복) ")));
                    continue;
                }
                if (rcnt >= 9999) {
                    numberingFull = true;
                    break;
                }
                ++rcnt;
                try {
                    store().Append(Table(),
                                   {{QStringLiteral("Trade_dt"), TransferDate},
                                    {QStringLiteral("Gikwan_code"), gikwan},
                                    {QStringLiteral("Company_code"), company},
                                    {QStringLiteral("Name"), checked.name},
                                    {QStringLiteral("Bank_code"), checked.bankCode},
                                    {QStringLiteral("Account_no"), account},
                                    {QStringLiteral("Amount"), double(checked.amount)},
                                    {QStringLiteral("Trade_code"), SelectedTradeCode},
                                    {QStringLiteral("Result_gubun"), QStringLiteral("9")},
                                    {QStringLiteral("Result_code"), QStringLiteral("98")},
                                    {QStringLiteral("Cust_idx"), QStringLiteral("A")},
                                    {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(rcnt, 4, 10, QChar(u'0'))},
                                    {QStringLiteral("Napbu_no"), checked.payer},
                                    {QStringLiteral("Payment_no"), ImportPassbookText},
                                    {QStringLiteral("Money_gubun"), ImportPayKind},
                                    {QStringLiteral("Make_dt"), QString()},
                                    {QStringLiteral("Send_recv"), QStringLiteral("0")}});
                    SetTempAccount(account, FormatTransferAccount(checked.bankCode, account), TransferDate);
                } catch (const std::exception&) {
                    if (store().TransactionBroken())
                        throw; // the store gave up the run: nothing of it stays
                    reject(cp949::Encode(QStringLiteral(",(Append Error) ")));
                    continue;
                }
                seen.insert(key);
                m_figures[company].Add(double(checked.amount), QStringLiteral("98"), 1);
                ++ConvertedCount;
            }
            progress.Set(progressMax);
            if (ConvertedCount > 0) {
                store().Exec(QStringLiteral("update %1 set cust_idx = '' where (trade_dt = ?) and (trade_code = ?) "
                                            "and (gikwan_code = ?) and (cust_idx = 'A')")
                                 .arg(Table()),
                             Batch());
                RecountHistoryAfterImport();
            }
            progress.Set(progressMax + 30);
        } catch (const std::exception&) {
            if (store().TransactionBroken())
                throw;
            // What was stored so far stays, with its mark, as an interrupted run leaves it.
            failed = true;
        }
        ErrorCount = lines.Rejected();
        tx.Commit();
    }
    errors.close();
    figuresKept = !failed;
    if (failed) {
        m_ui.Warning(msg::kFileOpenError);
        return false;
    }
    if (ConvertedCount > 0) {
        ShowCompanyRows(company);
        ShowHistory();
        ShowTotals(company);
        ShowCompanySums();
    }
    if (numberingFull)
        m_ui.Warning(msg::kNumberingFull);
    if (ConvertedCount > 0)
        m_ui.Information(msg::Converted(ConvertedCount));
    ReportConversionErrors(m_ui, ErrorCount, ErrorFilePath, [this](const QString& file) {
        if (m_windows)
            m_windows->ShowErrorText(file);
    });
    Changed();
    return true;
}

// ------------------------------------------------------------------ error data

bool WorkbenchController::BitBtn1Click() {
    if (!CheckGikwanCodeLength())
        return false;
    if (!History.IsOpen() || History.Count() == 0) {
        m_ui.Plain(msg::kInquireFirst);
        return false;
    }
    ErrorDate = History.result().Text(0, u"trade_dt");
    ReadLookups();
    m_errorQuery = QStringLiteral("select * from %1 where (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?) "
                                  "and (result_code <> '00') and (result_code <> '98') and (result_code <> '97') "
                                  "order by trade_code, company_code, rcnt, grp_code, name, trade_dt")
                       .arg(Table());
    m_errorParams = {ErrorDate, SelectedTradeCode, Edit2()};
    ErrorRows.SetCursor(store().Stream(m_errorQuery, m_errorParams));
    if (ErrorRows.Count() == 0) {
        ErrorRows.Close();
        m_ui.Information(msg::NoErrorData(ErrorDate));
        return false;
    }
    if (m_windows)
        m_windows->ShowErrorData();
    return true;
}

QString WorkbenchController::ErrorDataPath() const {
    // The date comes from the store: it names a file in data/, nothing else.
    return m_paths.DataFolder() + u'/' + SafeFileName(ErrorDataFileName(ErrorDate));
}

bool WorkbenchController::WriteErrorData(const QList<int>& selectedRows) {
    if (!m_ui.Question(selectedRows.isEmpty() ? msg::kWriteAll : msg::kWriteSelected))
        return false;
    const QString path = ErrorDataPath();
    if (!QDir().mkpath(m_paths.DataFolder()))
        throw std::runtime_error("cannot make the folder " +
                                 QDir::toNativeSeparators(m_paths.DataFolder()).toStdString());
    QSaveFile file(path);
    const auto fail = [&] {
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    const QDate today = m_clock.Today();
    const auto write = [&](const auto& row) {
        const ErrorDataRow data{row.Text(u"name"),       row.Number(u"amount"),    row.Text(u"bank_code"),
                                row.Text(u"account_no"), row.Text(u"money_gubun"), row.Text(u"payment_no")};
        if (file.write(ErrorDataRecord(data, today)) < 0)
            fail();
    };
    if (selectedRows.isEmpty()) {
        // Every row of the inquiry, read again as it is written: a batch's failures need not
        // fit in memory.
        Cursor rows = store().Stream(m_errorQuery, m_errorParams);
        while (rows.Next())
            write(rows);
    } else {
        struct Row {
            const Result& r;
            int row;
            QString Text(QStringView field) const { return r.Text(row, field); }
            double Number(QStringView field) const { return r.Number(row, field); }
        };
        for (int row : selectedRows)
            write(Row{ErrorRows.result(), row});
    }
    if (!file.commit())
        fail();
    m_ui.Information(msg::ErrorDataWritten(path));
    return true;
}

// ------------------------------------------------------------------ groups

bool WorkbenchController::BitBtn8Click() {
    if (!CheckGikwanCodeLength())
        return false;
    if (Companies.IsEmpty()) {
        m_ui.Warning(msg::kNoCompanies);
        return false;
    }
    if (store().Select(QStringLiteral("select 1 from %1 limit 1").arg(m_profile.groupDetailTable)).IsEmpty()) {
        m_ui.Warning(msg::kNoGroupItems);
        return false;
    }
    if (m_windows)
        m_windows->ShowGroups();
    Groups.Close();
    ShowBatchRows(BatchOrder::Kind);
    ShowHistory();
    ShowTotals(kAll());
    ShowCompanySums();
    Changed();
    return true;
}

void WorkbenchController::LoadGroupList() {
    ReadLookups();
    Groups.SetResult(store().Select(
        QStringLiteral("select * from %1 order by company_code, grp_code").arg(m_profile.groupHistoryTable)));
    if (Groups.Count() == 0)
        Groups.Close();
}

bool WorkbenchController::GroupDoubleClicked(int row) {
    if (!Groups.IsOpen() || Groups.Count() == 0 || row < 0 || row >= Groups.Count()) {
        m_ui.Warning(msg::kNothingToAdd);
        return false;
    }
    if (!m_ui.Question(m_profile.groupApplyQuestion)) {
        m_ui.Warning(msg::kCancelled);
        return false;
    }
    return ApplyGroup(row);
}

bool WorkbenchController::ApplyGroup(int row) {
    const Result& g = Groups.result();
    const QString company = g.Text(row, u"company_code");
    const QString group = g.Text(row, u"grp_code");
    const QString gikwan = GikwanCodes.value(TradeKinds.index);
    double count = 0, sum = 0;
    try {
        // A half-applied group would block its own second try by the duplicate test: the
        // group lands whole or not at all.
        Transaction tx(store());
        // Numbering locked first: another clerk applying the same group now waits, then finds
        // it there.
        int rcnt = BatchNumbering(store(), Table(), Batch()).Highest();
        if (!store()
                 .Select(
                     QStringLiteral("select 1 from %1 where (company_code = ?) and (grp_code = ?) and (trade_dt = ?) "
                                    "and (trade_code = ?) and (gikwan_code = ?) limit 1")
                         .arg(Table()),
                     {company, group, TransferDate, SelectedTradeCode, Edit2()})
                 .IsEmpty()) {
            m_ui.Warning(msg::kGroupAlreadyThere);
            return false;
        }
        const Result items = store().Select(
            QStringLiteral("select * from %1 where (company_code = ?) and (grp_code = ?) and (trade_code = ?) and "
                           "(gikwan_code = ?)")
                .arg(m_profile.groupDetailTable),
            {company, group, SelectedTradeCode, Edit2()});
        if (rcnt + items.Count() > 9999) {
            m_ui.Warning(msg::kBatchFull);
            return false;
        }
        for (int i = 0; i < items.Count(); ++i) {
            ++rcnt;
            const QString account = items.Text(i, u"account_no");
            const QString bank = items.Text(i, u"bank_code");
            const double amount = items.Number(i, u"amount");
            store().Append(Table(), {{QStringLiteral("Trade_dt"), TransferDate},
                                     {QStringLiteral("Company_code"), company},
                                     {QStringLiteral("Grp_code"), group},
                                     {QStringLiteral("Name"), items.Text(i, u"name")},
                                     {QStringLiteral("Bank_code"), bank},
                                     {QStringLiteral("Account_no"), account},
                                     {QStringLiteral("Amount"), amount},
                                     {QStringLiteral("Trade_code"), SelectedTradeCode},
                                     {QStringLiteral("Gikwan_code"), gikwan},
                                     {QStringLiteral("Result_gubun"), QStringLiteral("9")},
                                     {QStringLiteral("Result_code"), QStringLiteral("98")},
                                     {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(rcnt, 4, 10, QChar(u'0'))},
                                     {QStringLiteral("Money_gubun"), items.Text(i, u"money_gubun")},
                                     {QStringLiteral("Make_dt"), QString()}});
            SetTempAccount(account, FormatTransferAccount(bank, account), TransferDate);
            ++count;
            sum += amount;
        }
        const Result h = store().Select(
            QStringLiteral("select req_cnt, req_amt from %1 where %2").arg(HistoryTable(), kHistoryOfBatch), Batch());
        if (!h.IsEmpty()) {
            store().Update(HistoryTable(),
                           {{QStringLiteral("Req_cnt"), h.Number(0, u"req_cnt") + count},
                            {QStringLiteral("Req_amt"), h.Number(0, u"req_amt") + sum}},
                           kHistoryOfBatch, Batch());
        } else {
            store().Append(HistoryTable(), {{QStringLiteral("Company_code"), company},
                                            {QStringLiteral("Trade_gubun"), SelectedTradeCode},
                                            {QStringLiteral("Trade_dt"), TransferDate},
                                            {QStringLiteral("Gikwan_code"), Edit2()},
                                            {QStringLiteral("Status"), QStringLiteral("1")},
                                            {QStringLiteral("Req_cnt"), count},
                                            {QStringLiteral("Req_amt"), sum}});
        }
        tx.Commit();
    } catch (const std::exception& e) {
        InvalidateFigures();
        throw std::runtime_error(msg::GroupNotApplied(QString::fromUtf8(e.what())).toStdString());
    }
    InvalidateFigures();
    m_ui.Information(msg::kGroupAdded);
    return true;
}

bool WorkbenchController::BitBtn10Click() {
    if (!CheckGikwanCodeLength())
        return false;
    if (m_windows)
        m_windows->RunPrintDialog();
    return true;
}

bool WorkbenchController::BitBtn6Click() {
    if (!CheckGikwanCodeLength())
        return false;
    const int start = NextRcnt();
    const QString path = m_ui.OpenFile(QStringLiteral("파일열기"), m_paths.DataFolder(),
                                       QStringLiteral("텍스트파일 (*.txt *.TXT);;모든파일 (*)"));
    if (path.isEmpty())
        return false;
    if (m_windows)
        m_windows->RunLayoutEditor(path);
    ImportLayout layout;
    if (!FindLayout(&layout)) {
        m_ui.Warning(msg::kNoLayout);
        return false;
    }
    if (m_windows)
        m_windows->RunPayKindDialog();
    if (!m_ui.Question(msg::ConvertQuestion(TransferDate)))
        return false;
    const bool converted = ConvertTextFile(path, start);
    ClearEntryFields();
    return converted;
}

} // namespace belnorfb
