/*
 * Builds the withdrawal group window as a toolbar, a selection row, a data entry row and two grids
 * split vertically, and keeps its combo boxes in step with the controller. The constructor builds
 * the controls once. ShowSequence then asks the controller to load its lists, and ShowLists copies
 * each list and its chosen index into the matching combo box. Changing the trade kind tells the
 * controller and shows the gikwan code it picked. Changing the bank fills the two-digit bank code
 * edit from the controller's BankCodes list, which runs parallel to the bank items.
 */
#include "groupmanager/outgrpsrc.h"

#include "core/rowsmodel.h"
#include "core/ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace belnorfb {

namespace {

// Builds a read-write grid that selects whole rows. ExtendedSelection lets the clerk pick several
// rows with Shift or Ctrl, and the last column stretches to fill the width.
QTableView* Grid(RowsModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

// The exit question goes to MainForm. The controller is created in the initializer list, before
// BuildControls runs, so the combo handlers connected there can reach it.
Toutgrpfrm::Toutgrpfrm(Ui& ui, Store* store, QWidget* parent)
    : MainForm(ui, QStringLiteral("종료 하시겠습니까?"), parent),
      m_controller(std::make_unique<GroupManagerController>(ui, store)) {
    setObjectName(QStringLiteral("Toutgrpfrm"));
    setWindowTitle(QStringLiteral("출금그룹관리 "));
    BuildControls();
}

Toutgrpfrm::~Toutgrpfrm() = default;

void Toutgrpfrm::BuildControls() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // Each entry gives the object name, caption, tooltip (none for BitBtn4) and standard icon. The
    // BitBtn5 lookup below finds its button by that object name.
    const MainForm::ToolDef tools[] = {
        {u"BitBtn2", u"저장", u"입력한 자료를 DB에 추가합니다.", QStyle::SP_DialogSaveButton},
        {u"BitBtn3", u"삭제", u"선택된 자료를 삭제합니다.", QStyle::SP_TrashIcon},
        {u"BitBtn4", u"추가", nullptr, QStyle::SP_FileIcon},
        {u"BitBtn6", u"파일열기", u"파일을Open합니다.", QStyle::SP_DialogOpenButton},
        {u"BitBtn10", u"인쇄", u"자료를 프린터로 출력합니다.", QStyle::SP_FileDialogDetailedView},
        {u"BitBtn5", u"종료", u"프로그램을 종료합니다.", QStyle::SP_DialogCloseButton},
    };
    auto* bar = Named(new QWidget(this), QStringLiteral("Panel2"));
    bar->setFixedHeight(51);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(0, 0, 0, 0);
    for (const ToolDef& t : tools)
        bl->addWidget(ToolButton(t, bar));
    bl->addStretch();
    root->addWidget(bar);
    // The cast relies on ToolButton having made a QToolButton for BitBtn5.
    connect(static_cast<QToolButton*>(Control(QStringLiteral("BitBtn5"))), &QToolButton::clicked, this,
            [this] { Handle([this] { ConfirmExit(); }); });

    auto* selection = new QHBoxLayout;
    selection->addWidget(CaptionPanel(QStringLiteral("선택"), this));
    selection->addWidget(CaptionPanel(QStringLiteral("입금작업선택"), this));
    m_tradeCombo = Named(new QComboBox(this), QStringLiteral("TradeCombobox"));
    m_tradeCombo->setMinimumWidth(220);
    selection->addWidget(m_tradeCombo);
    selection->addWidget(CaptionPanel(QStringLiteral("업체명"), this));
    m_companyCombo = Named(new QComboBox(this), QStringLiteral("ComboBox1"));
    m_companyCombo->setMinimumWidth(180);
    selection->addWidget(m_companyCombo);
    selection->addWidget(CaptionPanel(QStringLiteral("그룹코드"), this));
    m_groupCombo = Named(new QComboBox(this), QStringLiteral("ComboBox3"));
    m_groupCombo->setMinimumWidth(140);
    selection->addWidget(m_groupCombo);
    // Carries the gikwan code chosen through the trade kind. It is hidden and read-only, so it
    // holds the value without the clerk ever editing it.
    m_gikwanEdit = Named(new QLineEdit(this), QStringLiteral("Edit8"));
    m_gikwanEdit->setMaxLength(16);
    m_gikwanEdit->setReadOnly(true);
    m_gikwanEdit->setVisible(false);
    selection->addWidget(m_gikwanEdit);
    selection->addStretch();
    root->addLayout(selection);

    auto* entry = new QHBoxLayout;
    entry->addWidget(CaptionPanel(QStringLiteral("DATA"), this));
    // Adds a caption and an edit with the given character limit to the entry row. It returns the
    // edit so the tab order chain below can use it.
    auto field = [&](const QString& caption, const QString& name, int maxLength) {
        entry->addWidget(CaptionPanel(caption, this));
        auto* e = Named(new QLineEdit(this), name);
        e->setMaxLength(maxLength);
        entry->addWidget(e);
        return e;
    };
    // The limits are name 8, bank code 2, account 16, amount 12, passbook text 12, payer 13 and
    // remark 30 characters.
    auto* name = field(QStringLiteral("이름"), QStringLiteral("Edit6"), 8);
    entry->addWidget(CaptionPanel(QStringLiteral("은행선택"), this));
    m_bankCombo = Named(new QComboBox(this), QStringLiteral("ComboBox2"));
    // ClickFocus keeps the bank combo out of Tab traversal, so the keyboard path goes from the
    // name straight to the bank code edit.
    m_bankCombo->setFocusPolicy(Qt::ClickFocus);
    entry->addWidget(m_bankCombo);
    m_bankCodeEdit = Named(new QLineEdit(this), QStringLiteral("Edit2"));
    m_bankCodeEdit->setMaxLength(2);
    m_bankCodeEdit->setFixedWidth(36);
    entry->addWidget(m_bankCodeEdit);
    auto* account = field(QStringLiteral("계좌번호"), QStringLiteral("Edit3"), 16);
    auto* amount = field(QStringLiteral("금액"), QStringLiteral("Edit4"), 12);
    amount->setAlignment(Qt::AlignRight);
    auto* passbook = field(QStringLiteral("통장인자내역"), QStringLiteral("Edit5"), 12);
    auto* payer = field(QStringLiteral("납부자번호"), QStringLiteral("Edit7"), 13);
    // Named so its caption can be replaced by the controller's MoneyKindLabel in ShowLists.
    m_moneyLabel = Named(CaptionPanel(QStringLiteral("급여구분"), this), QStringLiteral("Panel16"));
    entry->addWidget(m_moneyLabel);
    m_moneyCombo = Named(new QComboBox(this), QStringLiteral("ComboBox4"));
    entry->addWidget(m_moneyCombo);
    auto* remark = field(QStringLiteral("비고"), QStringLiteral("Edit1"), 30);
    root->addLayout(entry);
    // Fixes the Tab order as name, bank code, account, amount, passbook text, payer, pay kind and
    // remark, whatever order the widgets were created in.
    setTabOrder(name, m_bankCodeEdit);
    setTabOrder(m_bankCodeEdit, account);
    setTabOrder(account, amount);
    setTabOrder(amount, passbook);
    setTabOrder(passbook, payer);
    setTabOrder(payer, m_moneyCombo);
    setTabOrder(m_moneyCombo, remark);

    // Each column gives a field key, a heading and an alignment. The amount is right-aligned to
    // match its entry edit.
    m_items = new RowsModel(this);
    m_items->SetColumns({
        {QStringLiteral("CalcGname"), QStringLiteral("그룹명"), {}, Qt::AlignCenter},
        {QStringLiteral("CalcCname"), QStringLiteral("업체명"), {}, Qt::AlignCenter},
        {QStringLiteral("CalcBname"), QStringLiteral("은행명"), {}, Qt::AlignCenter},
        {QStringLiteral("Name"), QStringLiteral("성명"), {}, Qt::AlignCenter},
        {QStringLiteral("Account_no"), QStringLiteral("계좌번호"), {}, Qt::AlignCenter},
        {QStringLiteral("CalcAmt"), QStringLiteral("금액"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Payment_no"), QStringLiteral("통장인자내역"), {}},
        {QStringLiteral("Napbu_no"), QStringLiteral("납부자번호"), {}},
        {QStringLiteral("Bigo"), QStringLiteral("비고"), {}},
    });
    m_history = new RowsModel(this);
    // The vertical splitter lets the clerk share height between the detail grid and the history
    // grid. Stretch 1 gives the splitter all spare height of the window.
    auto* splitter = Named(new QSplitter(Qt::Vertical, this), QStringLiteral("Splitter1"));
    auto* top = new QWidget(splitter);
    auto* tl = new QVBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(Named(new QLabel(QStringLiteral("출금 그룹상세내역"), top), QStringLiteral("Panel21")));
    tl->addWidget(Named(Grid(m_items, top), QStringLiteral("DBGrid1")));
    auto* lower = new QWidget(splitter);
    auto* ll = new QVBoxLayout(lower);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(Named(new QLabel(QStringLiteral("출금 그룹 History"), lower), QStringLiteral("Panel20")));
    ll->addWidget(Named(Grid(m_history, lower), QStringLiteral("DBGrid2")));
    splitter->addWidget(top);
    splitter->addWidget(lower);
    root->addWidget(splitter, 1);

    // The controller is updated first, so the edit shows the gikwan code derived from the new
    // trade kind.
    connect(m_tradeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        Handle([&] {
            m_controller->SelectTradeKind(index);
            m_gikwanEdit->setText(m_controller->SelectedGikwanCode);
        });
    });
    // Index i of the bank combo maps to BankCodes[i]. For example, choosing the third bank (index
    // 2) writes BankCodes[2] into the code edit. The range check skips -1, which a cleared combo
    // reports, and any index past the end of the codes list.
    connect(m_bankCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_controller->BankCodes.size())
            m_bankCodeEdit->setText(m_controller->BankCodes[index]);
    });
}

// The title carries the version. The controller must load its lists before ShowLists copies them,
// so the order of these calls matters.
void Toutgrpfrm::ShowSequence() {
    setWindowTitle(QStringLiteral("출금 그룹관리(v1.01)"));
    m_controller->ShowSequence();
    ShowLists();
}

void Toutgrpfrm::ShowLists() {
    const GroupManagerController& c = *m_controller;
    FillCombo(m_tradeCombo, c.TradeKinds.items, c.TradeKinds.index);
    FillCombo(m_companyCombo, c.Companies.items, c.Companies.index);
    FillCombo(m_groupCombo, c.Groups.items, c.Groups.index);
    FillCombo(m_bankCombo, c.Banks.items, c.Banks.index);
    FillCombo(m_moneyCombo, c.MoneyKinds.items, c.MoneyKinds.index);
    m_moneyLabel->setText(c.MoneyKindLabel);
    m_gikwanEdit->setText(c.SelectedGikwanCode);
    // value() gives an empty string for an index past BankCodes, and index -1 (no bank chosen)
    // clears the edit explicitly.
    m_bankCodeEdit->setText(c.Banks.index >= 0 ? c.BankCodes.value(c.Banks.index) : QString());
}

} // namespace belnorfb
