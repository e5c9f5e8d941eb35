/*
 * Builds and fills the deposit/withdrawal workbench window for one Profile. The constructor
 * creates and owns a WorkbenchController from the profile, ui, clock and store, then BuildControls
 * lays out the toolbar, selection area, entry grid, list bar, request grid and totals, giving each
 * control the object name by which Control and the tests find it. ShowSequence retitles the
 * window, runs the controller's own show sequence, then ShowLists copies the controller's lists,
 * indices and labels into the controls. While ShowLists writes, m_loading is raised so the combo
 * handlers, which forward user choices to the controller, ignore those programmatic index changes.
 */
#include "workbench/workbenchform.h"

#include "core/clock.h"
#include "core/rowsmodel.h"
#include "core/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace belnorfb {

namespace {

// Toolbar definitions in left-to-right order: object name, caption, hover hint and standard icon;
// the last entry has no hint. The object names are the keys Control uses later, as with BitBtn5
// below.
const MainForm::ToolDef kTools[] = {
    {u"BitBtn2", u"저장", u"입력한 자료를 DB에 추가합니다.", QStyle::SP_DialogSaveButton},
    {u"BitBtn3", u"삭제", u"선택된 자료를 삭제합니다.", QStyle::SP_TrashIcon},
    {u"BitBtn4", u"추가", u"새로운 자료를 입력하기 위해 화면을 Clear합니다.", QStyle::SP_FileIcon},
    {u"BitBtn10", u"인쇄", u"자료를 프린터로 출력합니다.", QStyle::SP_FileDialogDetailedView},
    {u"BitBtn5", u"종료", u"프로그램을 종료합니다.", QStyle::SP_DialogCloseButton},
    {u"BitBtn6", u"파일열기", u"파일을Open합니다.", QStyle::SP_DialogOpenButton},
    {u"BitBtn8", u"그룹열기", u"그룹지정할 자료를 보여줍니다.", QStyle::SP_DirOpenIcon},
    {u"BitBtn7", u"전송자료 생성", u"송신할 자료로 변환합니다.", QStyle::SP_ArrowForward},
    {u"BitBtn1", u"오류데이타조회", nullptr, QStyle::SP_MessageBoxWarning},
};

} // namespace

WorkbenchForm::WorkbenchForm(const Profile& profile, Ui& ui, Clock& clock, Store* store, QWidget* parent)
    : MainForm(ui, QStringLiteral("종료 하시겠습니까?,"), parent), m_controller(std::make_unique<WorkbenchController>(profile, ui, clock, store)) {
    // The object name comes from the profile's windowClass and the title from designCaption;
    // ShowSequence later replaces that title with profile.caption.
    setObjectName(profile.windowClass);
    setWindowTitle(profile.designCaption);
    BuildControls();
}

WorkbenchForm::~WorkbenchForm() = default;

void WorkbenchForm::BuildControls() {
    const Profile& profile = m_controller->profile();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // Tool bar: caption under a picture, a hint on hover.
    auto* tools = new QHBoxLayout;
    // One button per kTools entry, so adding a tool needs only a table row; the stretch after them
    // keeps the buttons packed to the left.
    for (const ToolDef& t : kTools)
        tools->addWidget(ToolButton(t, this));
    tools->addStretch();
    root->addLayout(tools);
    // The exit button is looked up by its kTools name and cast to QToolButton, so the name here
    // must match the table; its click runs ConfirmExit inside Handle.
    connect(static_cast<QToolButton*>(Control(QStringLiteral("BitBtn5"))), &QToolButton::clicked, this,
            [this] { Handle([this] { ConfirmExit(); }); });

    // Selection area.
    auto* select = new QGroupBox(QStringLiteral("자료선택"), this);
    auto* sl = new QHBoxLayout(select);
    sl->addWidget(CaptionPanel(QStringLiteral("입금작업선택"), select));
    m_tradeCombo = Named(new QComboBox(select), QStringLiteral("TradeCombobox"));
    m_tradeCombo->setMinimumWidth(240);
    sl->addWidget(m_tradeCombo);
    sl->addWidget(CaptionPanel(QStringLiteral("이체일자"), select));
    m_datePicker = Named(new QDateEdit(select), QStringLiteral("DateTimePicker1"));
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Starts at the Clock's today; ShowLists sets the same date again on each show sequence.
    m_datePicker->setDate(CurrentClock().Today());
    sl->addWidget(m_datePicker);
    sl->addWidget(CaptionPanel(QStringLiteral("업체명"), select));
    m_companyCombo = Named(new QComboBox(select), QStringLiteral("ComboBox1"));
    m_companyCombo->setMinimumWidth(200);
    sl->addWidget(m_companyCombo);
    sl->addWidget(Named(new QPushButton(QStringLiteral("전체조회"), select), QStringLiteral("Button1")));
    // Hidden and read-only: it only mirrors the controller's SelectedGikwanCode, refreshed when
    // the trade kind changes and in ShowLists.
    m_gikwanEdit = Named(new QLineEdit(select), QStringLiteral("Edit2"));
    m_gikwanEdit->setReadOnly(true);
    m_gikwanEdit->setVisible(false);
    sl->addWidget(m_gikwanEdit);
    sl->addStretch();
    root->addWidget(select);

    // Entry area, in typing order.
    auto* entry = new QGroupBox(QStringLiteral("DATA"), this);
    auto* el = new QGridLayout(entry);
    m_bankCombo = Named(new QComboBox(entry), QStringLiteral("ComboBox2"));
    m_bankCombo->setFocusPolicy(Qt::ClickFocus); // Tab passes it by
    m_bankCodeEdit = Named(new QLineEdit(entry), QStringLiteral("Edit7"));
    // Two characters, matching the bank codes written into it by the bank combo handler and
    // ShowLists.
    m_bankCodeEdit->setMaxLength(2);
    m_bankCodeEdit->setFixedWidth(40);
    auto* account = Named(new QLineEdit(entry), QStringLiteral("Edit3"));
    account->setMaxLength(16);
    auto* name = Named(new QLineEdit(entry), QStringLiteral("Edit6"));
    name->setMaxLength(16);
    m_moneyCombo = Named(new QComboBox(entry), QStringLiteral("ComboBox4"));
    m_passbookEdit = Named(new QLineEdit(entry), QStringLiteral("Edit5"));
    m_passbookEdit->setMaxLength(12);
    auto* payer = Named(new QLineEdit(entry), QStringLiteral("Edit1"));
    payer->setMaxLength(13);
    auto* amount = Named(new QLineEdit(entry), QStringLiteral("Edit4"));
    amount->setAlignment(Qt::AlignRight);

    // Kept as a member because ShowLists replaces this caption with the controller's
    // MoneyKindLabel.
    m_moneyLabel = CaptionPanel(QStringLiteral("급여구분"), entry);
    // Each pair is caption then field; the bank combo's pair is laid out specially in the loop
    // below so its code edit shares the cell.
    const QList<QPair<QWidget*, QWidget*>> row1{{CaptionPanel(QStringLiteral("은행선택"), entry), m_bankCombo},
                                                {CaptionPanel(QStringLiteral("계좌번호"), entry), account},
                                                {CaptionPanel(QStringLiteral("이름"), entry), name},
                                                {m_moneyLabel, m_moneyCombo}};
    const QList<QPair<QWidget*, QWidget*>> row2{{CaptionPanel(QStringLiteral("통장인자내역"), entry), m_passbookEdit},
                                                {CaptionPanel(QStringLiteral("납부자번호"), entry), payer},
                                                {CaptionPanel(QStringLiteral("금액"), entry), amount}};
    // Every pair takes two grid columns. In row1 the bank combo (stretch 1) and the code edit
    // share one cell through a nested layout, so row1 fills columns 0 to 7 and row2 columns 0 to
    // 5.
    int col = 0;
    for (const auto& [label, field] : row1) {
        el->addWidget(label, 0, col++);
        if (field == m_bankCombo) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(m_bankCombo, 1);
            pair->addWidget(m_bankCodeEdit);
            el->addLayout(pair, 0, col++);
        } else {
            el->addWidget(field, 0, col++);
        }
    }
    col = 0;
    for (const auto& [label, field] : row2) {
        el->addWidget(label, 1, col++);
        el->addWidget(field, 1, col++);
    }
    root->addWidget(entry);
    // The chain starts at the bank code edit, since the bank combo only takes focus by click; the
    // order runs code, account, name, money kind, passbook text, payer number, amount.
    setTabOrder(m_bankCodeEdit, account);
    setTabOrder(account, name);
    setTabOrder(name, m_moneyCombo);
    setTabOrder(m_moneyCombo, m_passbookEdit);
    setTabOrder(m_passbookEdit, payer);
    setTabOrder(payer, amount);

    // List bar.
    auto* bar = new QHBoxLayout;
    auto* heading = Named(new QLabel(profile.listHeading, this), QStringLiteral("ListHeading"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    bar->addWidget(heading);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("Sort Order"), this));
    bar->addWidget(Named(new QComboBox(this), QStringLiteral("ComboBox3")));
    bar->addWidget(new QLabel(QStringLiteral("처리결과"), this));
    bar->addWidget(Named(new QComboBox(this), QStringLiteral("ResultCombobox")));
    root->addLayout(bar);

    // Request grid.
    m_rows = new RowsModel(this);
    // Each column maps a field key to its heading; only the amount is right-aligned, and the
    // Calc_Mgubun heading is replaced by MoneyKindLabel in ShowLists.
    m_rows->SetColumns({
        {QStringLiteral("Rcnt"), QStringLiteral("순번"), {}},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"), {}},
        {QStringLiteral("CalcGrpName"), QStringLiteral("그룹명"), {}},
        {QStringLiteral("Name"), QStringLiteral("이름"), {}},
        {QStringLiteral("CalcBname"), QStringLiteral("은행이름"), {}},
        {QStringLiteral("Account_no"), QStringLiteral("계좌번호"), {}},
        {QStringLiteral("CalcAmt"), QStringLiteral("금액"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Payment_no"), QStringLiteral("통장인자내역"), {}},
        {QStringLiteral("CalcRcode"), QStringLiteral("처리결과"), {}},
        {QStringLiteral("Napbu_no"), QStringLiteral("납부자번호"), {}},
        {QStringLiteral("Calc_Mgubun"), QStringLiteral("급여구분"), {}},
        {QStringLiteral("CalcStatus"), QStringLiteral("송수신상태"), {}},
    });
    m_grid = Named(new QTableView(this), QStringLiteral("DBGrid1"));
    m_grid->setModel(m_rows);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    // Totals and per-company sums.
    auto* bottom = new QHBoxLayout;
    auto* totals = new QGridLayout;
    const QStringList totalLabels{QStringLiteral("합계건수"), QStringLiteral("합계금액"), QStringLiteral("정상건수"),
                                  QStringLiteral("정상금액"), QStringLiteral("미처리건수"), QStringLiteral("미처리금액")};
    // Six totals in a three-row grid: row i/2, caption column (i%2)*2, value one column right. For
    // i=3 (정상금액) that is row 1, caption column 2, value column 3; the value labels are named
    // Total1 to Total6.
    for (int i = 0; i < totalLabels.size(); ++i) {
        totals->addWidget(CaptionPanel(totalLabels[i], this), i / 2, (i % 2) * 2);
        auto* value = Named(new QLabel(this), QStringLiteral("Total%1").arg(i + 1));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(120);
        value->setFrameShape(QFrame::StyledPanel);
        totals->addWidget(value, i / 2, (i % 2) * 2 + 1);
    }
    bottom->addLayout(totals);
    auto* sumsBox = new QGroupBox(QStringLiteral("업체별 합계금액"), this);
    auto* sumsLayout = new QVBoxLayout(sumsBox);
    // Starts with no rows and three columns; edits are turned off so the sums can only be changed
    // from code.
    m_sums = Named(new QTableWidget(0, 3, sumsBox), QStringLiteral("StringGrid1"));
    m_sums->setHorizontalHeaderLabels({QStringLiteral("거래처 이름"), QStringLiteral("총 건수"), QStringLiteral("총금액")});
    m_sums->verticalHeader()->hide();
    m_sums->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sums->setMaximumHeight(110);
    sumsLayout->addWidget(m_sums);
    bottom->addWidget(sumsBox, 1);
    root->addLayout(bottom);

    // Skipped while ShowLists fills the combo; otherwise the controller switches trade kind first,
    // and only then is its updated gikwan code copied into the hidden edit.
    connect(m_tradeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading)
            return;
        Handle([&] {
            m_controller->SelectTradeKind(index);
            m_gikwanEdit->setText(m_controller->SelectedGikwanCode);
        });
    });
    // Same m_loading guard: only a user's change of company reaches the controller.
    connect(m_companyCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading)
            Handle([&] { m_controller->SelectCompany(index); });
    });
    // The index is checked against BankCodes because the combo reports -1 when cleared; an
    // out-of-range index leaves the code edit as it was.
    connect(m_bankCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && index >= 0 && index < m_controller->BankCodes.size())
            m_bankCodeEdit->setText(m_controller->BankCodes[index]);
    });
}

// The controller's sequence must run before ShowLists, which only copies the lists that sequence
// prepares.
void WorkbenchForm::ShowSequence() {
    setWindowTitle(m_controller->profile().caption);
    m_controller->ShowSequence();
    ShowLists();
}

void WorkbenchForm::ShowLists() {
    const WorkbenchController& c = *m_controller;
    // Raised so that FillCombo's index changes do not fire the handlers and call back into the
    // controller.
    m_loading = true;
    FillCombo(m_tradeCombo, c.TradeKinds.items, c.TradeKinds.index);
    FillCombo(m_companyCombo, c.Companies.items, c.Companies.index);
    FillCombo(m_bankCombo, c.Banks.items, c.Banks.index);
    FillCombo(m_moneyCombo, c.MoneyKinds.items, c.MoneyKinds.index);
    m_moneyLabel->setText(c.MoneyKindLabel);
    m_rows->SetTitle(QStringLiteral("Calc_Mgubun"), c.MoneyKindLabel);
    m_gikwanEdit->setText(c.SelectedGikwanCode);
    // Replaces the 12-character limit set in BuildControls with the controller's limit.
    m_passbookEdit->setMaxLength(c.PassbookTextLimit);
    // value() yields an empty string for an index past the end of BankCodes, and an index of -1
    // also gives an empty edit.
    m_bankCodeEdit->setText(c.Banks.index >= 0 ? c.BankCodes.value(c.Banks.index) : QString());
    m_datePicker->setDate(CurrentClock().Today());
    m_loading = false;
}


} // namespace belnorfb
