/*
 * Lays out a transfer workbench window and wires it to a WorkbenchController reached through an
 * owned Workbench: the controller holds the state and the form only shows it. Input flows one way:
 * combos, edits, grid selection, navigator and keys feed the controller. While m_showing is set,
 * these handlers ignore the signals, so the form's own refresh is not taken for user input. State
 * flows back through ShowState and ShowRequestSelection, which copy lists, entry fields, totals,
 * sums and selection onto the widgets on ScreenChanged or a model reset. The Show* and Run*
 * methods run modal dialogs over the Workbench's helpers. BuildControls must come before
 * BindControls, which finds controls by object name.
 */
#include "workbench/windows/workbenchform.h"

#include "common/logic/importrun.h"
#include "common/logic/layouteditor.h"
#include "common/logic/printselection.h"
#include "common/windows/errorinquirydialog.h"
#include "common/windows/errortextdialog.h"
#include "common/windows/fittedcolumns.h"
#include "common/windows/gridcolumns.h"
#include "common/windows/grouppickerdialog.h"
#include "common/windows/holidaycalendar.h"
#include "common/windows/importlayoutdialog.h"
#include "common/windows/paykinddialog.h"
#include "common/windows/printdialog.h"
#include "common/windows/recordnavigator.h"
#include "common/windows/transmissionsummarydialog.h"
#include "core/clock.h"
#include "core/decode.h"
#include "core/outputfile.h"
#include "core/rowsmodel.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/ui.h"
#include "workbench/logic/messages.h"
#include "workbench/windows/changesdialog.h"
#include "workbench/windows/runsdialog.h"

#include <QFile>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace belnorfb {

namespace {

// Toolbar buttons in display order. BindControls looks each one up by the object name given here,
// so the two places must use the same names. The last entry has no tooltip.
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

// The totals panels in the order of WorkbenchController::Totals, with their labels.
const std::pair<const char16_t*, const char16_t*> kTotals[] = {
    {u"Panel28", u"합계건수"}, {u"Panel24", u"합계금액"},   {u"Panel32", u"정상건수"},
    {u"Panel23", u"정상금액"}, {u"Panel36", u"미처리건수"}, {u"Panel34", u"미처리금액"},
};

// The sums grid draws a selected cell in the highlight colour with white text at its top,
// a count or amount at the right.
class SumsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // An unselected cell paints as usual. A selected one is filled with the palette's highlight
    // and its text is drawn in white from the top. It keeps the item's horizontal alignment, or
    // left when the item sets none.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!(option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(Qt::white);
        // Only the horizontal bits are kept because the vertical one is forced to top; e.g.
        // AlignRight|AlignVCenter becomes AlignRight|AlignTop.
        const int align = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
        // The text is inset 2 px from each cell edge.
        painter->drawText(option.rect.adjusted(2, 2, -2, -2), (align ? align : int(Qt::AlignLeft)) | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
    }
};

// The default cap equals QLineEdit's own default of 32767, so leaving it out adds no limit.
QLineEdit* Edit(QWidget* parent, int maxLength = 32767) {
    auto* e = new QLineEdit(parent);
    // The edit is parented to `parent`, which owns it.
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

// m_controller is taken from inside m_bench, so it depends on m_bench being built first.
WorkbenchForm::WorkbenchForm(const Profile& profile, Ui& ui, Clock& clock, Store* store, QWidget* parent)
    : MainForm(ui, msg::kExit, parent), m_bench(std::make_unique<Workbench>(profile, ui, clock, store)),
      m_controller(&m_bench->controller) {
    setObjectName(profile.windowName);
    setWindowTitle(profile.designCaption);
    // The window opens on the batch the launcher chose; the commands name their own.
    m_controller->UsesLauncherChoice = true;
    // Controls must exist before BindControls connects them and before SetWindows hands this form
    // to the workbench. ShowState then copies the controller's starting state in.
    BuildControls();
    BindControls();
    m_bench->SetWindows(this);
    ShowState();
}

void WorkbenchForm::RunLayoutEditor(const QString& file) {
    WorkbenchController& c = *m_controller;
    // A path that is not a regular file only warns and returns.
    if (IsNoRegularFile(file)) {
        ui().Warning(msg::NotARegularFile(file));
        return;
    }
    QFile sample(file);
    if (!sample.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString() + ": " + sample.errorString().toStdString());
    // The editor starts on the selected company's code and its combo text. QList::value gives an
    // empty string when the index is out of range, e.g. -1.
    LayoutEditor editor(ui(), c.store(), c.SelectedCompanyCode(), c.Companies.items.value(c.Companies.index),
                        ReadOsSetting(HomePaths().ConfigFile()));
    editor.Open(sample.readAll());
    ImportLayoutDialog window(ui(), editor, c.profile().layoutEditorCaption, this);
    ui().RunModal(&window);
    // Copied back after the modal run whatever closed the dialog, so the import always takes the
    // editor's last layout.
    m_bench->import.SelectedLayout = editor.SelectedLayout;
}

// Runs the pay-kind dialog, then hands its choices to the import step.
void WorkbenchForm::RunPayKindDialog() {
    WorkbenchController& c = *m_controller;
    // The flag is true for any profile that is not deposit.
    PayKindDialog dialog(ui(), !c.profile().IsDeposit(), c.Settings.CorvanGubun, this);
    ui().RunModal(&dialog);
    // Both values are copied back unconditionally once the dialog closes.
    m_bench->import.PayKind = dialog.ImportPayKind;
    m_bench->import.PassbookText = dialog.ImportPassbookText;
}

// Loads the error file from disk itself; ShowErrorLines instead shows lines already in memory
// under that path.
void WorkbenchForm::ShowErrorText(const QString& errorFilePath) {
    ErrorTextDialog window(errorFilePath, this);
    window.Load();
    ui().RunModal(&window);
}

void WorkbenchForm::ShowErrorLines(const QString& errorFilePath, const QByteArray& lines) {
    ErrorTextDialog window(errorFilePath, this);
    window.Show(lines);
    ui().RunModal(&window);
}

// Both callbacks hold m_bench->inquiry by reference and act on the row indices the dialog passes.
// The dialog lives only for the modal run.
void WorkbenchForm::ShowErrorData() {
    ErrorDataInquiry& inquiry = m_bench->inquiry;
    // The write callback comes before `this` and the sheet-saving one after it, as the dialog's
    // parameter order needs.
    ErrorInquiryDialog window(
        ui(), inquiry.Rows, inquiry.Date, [&inquiry](const QList<int>& rows) { inquiry.WriteErrorData(rows); }, this,
        [&inquiry](const QList<int>& rows) { inquiry.SaveSheet(rows); });
    ui().RunModal(&window);
}

// The picker reloads the group list through LoadGroupList and passes a double-clicked row to
// GroupDoubleClicked, returning that call's result.
void WorkbenchForm::ShowGroups() {
    GroupApplier& groups = m_bench->groups;
    // The caption comes from the profile, so deposit and withdrawal show their own.
    GroupPickerDialog window(
        ui(), groups.List, m_controller->profile().groupListCaption, [&groups] { groups.LoadGroupList(); },
        [&groups](int row) { return groups.GroupDoubleClicked(row); }, this);
    ui().RunModal(&window);
}

// Opens the batch journal with undo and reject callbacks bound to the RunsList.
void WorkbenchForm::ShowRuns() {
    RunsList& runs = m_bench->runs;
    // Still null while the dialog's constructor runs, so the undo callback checks it before
    // touching the change tab.
    RunsDialog* shown = nullptr;
    RunsDialog window(
        runs.Rows(),
        [this, &runs, &shown](int row, QList<QStringList>* rows) {
            bool undone = false;
            // If the lambda does not complete, undone stays false and the dialog keeps its rows.
            Handle([&] { undone = runs.UndoRow(row); });
            *rows = runs.Rows();
            // e.g. an undo that removed a run's rows changes the batch's change log, so the second
            // tab is rebuilt from ChangeRows.
            if (undone && shown)
                shown->SetChanges(runs.ChangeRows());
            return undone;
        },
        [this, &runs](int row) { Handle([&] { runs.ShowRejects(row); }); }, this);
    // Set only once the window exists; from here the undo callback can reach it.
    shown = &window;
    // The change tab is filled once before showing; afterwards it changes only after a successful
    // undo.
    window.SetChanges(runs.ChangeRows());
    ui().RunModal(&window);
}

void WorkbenchForm::ShowChanges(const QString& caption, const QList<QStringList>& rows) {
    ChangesDialog window(caption, rows, this);
    ui().RunModal(&window);
}

// The journal opens only when CheckGikwanCodeLength returns true.
void WorkbenchForm::OnRunsClicked() {
    Handle([this] {
        // Open reads the runs; the dialog itself appears through ShowRuns.
        if (m_controller->CheckGikwanCodeLength())
            m_bench->runs.Open();
    });
}

// Each toolbar command runs its helper through Handle, as all handlers in this form that can fail
// do.
void WorkbenchForm::OnTransmitClicked() {
    Handle([this] { m_bench->transmission.Run(); });
}

void WorkbenchForm::OnOpenFileClicked() {
    Handle([this] { m_bench->import.ImportFile(); });
}

void WorkbenchForm::OnOpenGroupsClicked() {
    Handle([this] { m_bench->groups.Open(); });
}

void WorkbenchForm::OnErrorInquiryClicked() {
    Handle([this] { m_bench->inquiry.Open(); });
}

// Printing also needs the gikwan-code length check to pass first.
void WorkbenchForm::OnPrintClicked() {
    Handle([this] {
        WorkbenchController& c = *m_controller;
        if (!c.CheckGikwanCodeLength())
            return;
        // The flag is true for withdrawal profiles; trade code, gikwan code and branch name come
        // from the controller's current choice.
        PrintSelection selection(ui(), c.store(), c.clock(), !c.profile().IsDeposit(), c.SelectedTradeCode,
                                 c.SelectedGikwanCode, c.Settings.BranchName);
        selection.Open();
        // DataFolder is assigned only after Open has run.
        selection.DataFolder = c.paths().DataFolder();
        PrintDialog dialog(ui(), selection, this);
        ui().RunModal(&dialog);
    });
}

// Turns each CompanySum into one row of name, count and amount cells, in the given order.
void WorkbenchForm::ShowTransmissionSummary(const QString& caption, const QList<CompanySum>& rows) {
    QList<QStringList> cells;
    for (const CompanySum& s : rows)
        cells << QStringList{s.name, s.count, s.amount};
    TransmissionSummaryDialog summary(caption, cells, this);
    ui().RunModal(&summary);
}

WorkbenchForm::~WorkbenchForm() = default;

void WorkbenchForm::BuildControls() {
    const Profile& profile = m_controller->profile();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    auto* tools = new QHBoxLayout;
    // One button per kTools entry, in that order; ToolButton comes from MainForm.
    for (const ToolDef& t : kTools)
        tools->addWidget(ToolButton(t, this));
    tools->addStretch();
    root->addLayout(tools);

    // Selection area.
    auto* select = new QGroupBox(QStringLiteral("자료선택"), this);
    auto* sl = new QHBoxLayout(select);
    // Captions in the selection bar are 90 px wide.
    sl->addWidget(CaptionPanel(QStringLiteral("입금작업선택"), select, 90));
    m_kinds = Named(new QComboBox(select), QStringLiteral("TradeCombobox"));
    m_kinds->setMinimumWidth(240);
    sl->addWidget(m_kinds);
    sl->addWidget(CaptionPanel(QStringLiteral("이체일자"), select, 90));
    m_datePicker = Named(new QDateEdit(select), QStringLiteral("DateTimePicker1"));
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    sl->addWidget(m_datePicker);
    sl->addWidget(CaptionPanel(QStringLiteral("업체명"), select, 90));
    m_companies = Named(new QComboBox(select), QStringLiteral("ComboBox1"));
    m_companies->setMinimumWidth(200);
    sl->addWidget(m_companies);
    sl->addWidget(Named(new QPushButton(QStringLiteral("전체조회"), select), QStringLiteral("Button1")));
    // The institution code edit is read-only and hidden; ShowState writes it.
    m_gikwanEdit = Named(Edit(select), QStringLiteral("Edit2"));
    m_gikwanEdit->setReadOnly(true);
    m_gikwanEdit->setVisible(false);
    sl->addWidget(m_gikwanEdit);
    sl->addStretch();
    root->addWidget(select);

    // Entry area, in typing order.
    auto* entry = new QGroupBox(QStringLiteral("DATA"), this);
    auto* el = new QGridLayout(entry);
    m_banks = Named(new QComboBox(entry), QStringLiteral("ComboBox2"));
    m_banks->setFocusPolicy(Qt::ClickFocus); // Tab passes it by
    // The caps follow field sizes: bank code 2, account and name 16, passbook 12 until ShowState
    // applies PassbookTextLimit, payer 13. The amount keeps the default.
    m_bankCodeEdit = Named(Edit(entry, 2), QStringLiteral("Edit7"));
    m_bankCodeEdit->setFixedWidth(40);
    m_accountEdit = Named(Edit(entry, 16), QStringLiteral("Edit3"));
    m_nameEdit = Named(Edit(entry, 16), QStringLiteral("Edit6"));
    m_moneyKinds = Named(new QComboBox(entry), QStringLiteral("ComboBox4"));
    m_passbookEdit = Named(Edit(entry, 12), QStringLiteral("Edit5"));
    m_payerEdit = Named(Edit(entry, 13), QStringLiteral("Edit1"));
    m_amountEdit = Named(Edit(entry), QStringLiteral("Edit4"));
    m_amountEdit->setAlignment(Qt::AlignRight);
    // Its caption is replaced by the controller's MoneyKindLabel on every ShowState.
    m_moneyLabel = CaptionPanel(QStringLiteral("급여구분"), entry);

    auto* bankPair = new QHBoxLayout;
    bankPair->addWidget(m_banks, 1);
    bankPair->addWidget(m_bankCodeEdit);
    // Two rows of caption/field pairs across grid columns 0 to 7; the money-kind pair exists only
    // on the first row.
    el->addWidget(CaptionPanel(QStringLiteral("은행선택"), entry), 0, 0);
    el->addLayout(bankPair, 0, 1);
    el->addWidget(CaptionPanel(QStringLiteral("계좌번호"), entry), 0, 2);
    el->addWidget(m_accountEdit, 0, 3);
    el->addWidget(CaptionPanel(QStringLiteral("이름"), entry), 0, 4);
    el->addWidget(m_nameEdit, 0, 5);
    el->addWidget(m_moneyLabel, 0, 6);
    el->addWidget(m_moneyKinds, 0, 7);
    el->addWidget(CaptionPanel(QStringLiteral("통장인자내역"), entry), 1, 0);
    el->addWidget(m_passbookEdit, 1, 1);
    el->addWidget(CaptionPanel(QStringLiteral("납부자번호"), entry), 1, 2);
    el->addWidget(m_payerEdit, 1, 3);
    el->addWidget(CaptionPanel(QStringLiteral("금액"), entry), 1, 4);
    el->addWidget(m_amountEdit, 1, 5);
    root->addWidget(entry);
    // The explicit Tab order runs from bank code to amount and leaves out the bank combo.
    setTabOrder(m_bankCodeEdit, m_accountEdit);
    setTabOrder(m_accountEdit, m_nameEdit);
    setTabOrder(m_nameEdit, m_moneyKinds);
    setTabOrder(m_moneyKinds, m_passbookEdit);
    setTabOrder(m_passbookEdit, m_payerEdit);
    setTabOrder(m_payerEdit, m_amountEdit);

    // List bar.
    auto* bar = new QHBoxLayout;
    // The heading text comes from the profile.
    auto* heading = Named(new QLabel(profile.listHeading, this), QStringLiteral("ListHeading"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    bar->addWidget(heading);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("Sort Order"), this));
    m_sortOrders = Named(new QComboBox(this), QStringLiteral("ComboBox3"));
    bar->addWidget(m_sortOrders);
    bar->addWidget(new QLabel(QStringLiteral("처리결과"), this));
    m_resultKinds = Named(new QComboBox(this), QStringLiteral("ResultCombobox"));
    bar->addWidget(m_resultKinds);
    // Its Stepped signal is handled in BindControls.
    m_navigator = Named(new RecordNavigator(this), QStringLiteral("DBNavigator1"));
    bar->addWidget(m_navigator);
    root->addLayout(bar);

    // Request grid: a view over the controller's rows, only the visible ones are drawn.
    m_grid = Named(new QTableView(this), QStringLiteral("DBGrid1"));
    // The view shares the controller's Requests model, so a reset of that model reaches
    // ShowRequestSelection.
    m_grid->setModel(&m_controller->Requests);
    // Only model columns 0 to 11 are shown; e.g. a 15-column model hides 12, 13 and 14.
    for (int c = 12; c < m_controller->Requests.columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->hide();
    // The key joins the profile's window name with the grid's, so each profile gets its own key.
    FitColumns(m_grid, profile.windowName + QStringLiteral("/DBGrid1"));
    // The request grid takes all spare height.
    root->addWidget(m_grid, 1);

    // Totals and per-company sums.
    auto* bottom = new QHBoxLayout;
    auto* totals = new QGridLayout;
    for (int i = 0; i < int(std::size(kTotals)); ++i) {
        // Six panels in three rows: item i goes to row i/2, caption column (i%2)*2, with its value
        // just right of it. E.g. i=3 lands on row 1, columns 2 and 3.
        totals->addWidget(CaptionPanel(QString::fromUtf16(kTotals[i].second), this, 90), i / 2, (i % 2) * 2);
        auto* value = Named(new QLabel(this), QString::fromUtf16(kTotals[i].first));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(130);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        totals->addWidget(value, i / 2, (i % 2) * 2 + 1);
        // m_totals keeps kTotals order, so ShowState can index c.Totals the same way.
        m_totals << value;
    }
    // The batch's journal opens from beside its totals.
    auto* runsButton = Named(new QPushButton(QStringLiteral("작업내역"), this), QStringLiteral("RunsButton"));
    runsButton->setToolTip(QStringLiteral("이 이체자료의 파일변환과 송신파일 생성 내역을 보여줍니다."));
    // (6+1)/2 = 3, so the button goes on the row after the three totals rows, in the first column.
    totals->addWidget(runsButton, int(std::size(kTotals) + 1) / 2, 0);
    bottom->addLayout(totals);
    auto* sumsBox = new QGroupBox(QStringLiteral("업체별 합계금액"), this);
    auto* sumsLayout = new QVBoxLayout(sumsBox);
    m_sums = Named(new QTableWidget(0, 3, sumsBox), QStringLiteral("StringGrid1"));
    m_sums->setHorizontalHeaderLabels(
        {QStringLiteral("거래처 이름"), QStringLiteral("총 건수"), QStringLiteral("총금액")});
    m_sums->verticalHeader()->hide();
    // Its figures beside the names they belong to, not at the far end of a stretched column.
    FitColumnsToWidth(m_sums, {0}, Spare::LeftEmpty);
    m_sums->verticalHeader()->setDefaultSectionSize(20);
    m_sums->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sums->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sums->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate is parented to the grid, which owns it.
    m_sums->setItemDelegate(new SumsDelegate(m_sums));
    m_sums->setMaximumHeight(130);
    sumsLayout->addWidget(m_sums);
    bottom->addWidget(sumsBox, 1);
    root->addLayout(bottom);

    // Key preview: the window sees every key before the focused control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The calendar gets the filter explicitly; eventFilter watches it for Hide to report
    // CalendarClosed.
    m_datePicker->calendarWidget()->installEventFilter(this);
}

void WorkbenchForm::BindControls() {
    WorkbenchController* c = m_controller;
    // Any controller change triggers a full redraw of the window's state.
    connect(c, &WorkbenchController::ScreenChanged, this, &WorkbenchForm::ShowState);
    // The controller closes the window by accepting it as a dialog.
    connect(c, &WorkbenchController::CloseRequested, this, &QDialog::accept);
    connect(c, &WorkbenchController::FocusRequested, this, [this](EntryFocus control) {
        // BankCode maps to the bank code edit and Amount to the amount edit; any other value
        // focuses the request grid.
        QWidget* w = control == EntryFocus::BankCode ? static_cast<QWidget*>(m_bankCodeEdit)
                     : control == EntryFocus::Amount ? static_cast<QWidget*>(m_amountEdit)
                                                     : static_cast<QWidget*>(m_grid);
        w->setFocus(Qt::OtherFocusReason);
    });

    // Finds a control by its kTools or layout name and treats it as a button.
    auto button = [this](const char16_t* name) {
        return static_cast<QAbstractButton*>(Control(QString::fromUtf16(name)));
    };
    // Save, delete, add and exit call the controller directly, each inside Handle.
    connect(button(u"BitBtn2"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->OnSaveClicked(); }); });
    connect(button(u"BitBtn3"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->OnDeleteClicked(); }); });
    connect(button(u"BitBtn4"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->OnAddClicked(); }); });
    connect(button(u"BitBtn5"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->ConfirmExit(); }); });
    connect(button(u"BitBtn7"), &QAbstractButton::clicked, this, &WorkbenchForm::OnTransmitClicked);
    connect(button(u"BitBtn6"), &QAbstractButton::clicked, this, &WorkbenchForm::OnOpenFileClicked);
    connect(button(u"BitBtn8"), &QAbstractButton::clicked, this, &WorkbenchForm::OnOpenGroupsClicked);
    connect(button(u"BitBtn1"), &QAbstractButton::clicked, this, &WorkbenchForm::OnErrorInquiryClicked);
    connect(button(u"BitBtn10"), &QAbstractButton::clicked, this, &WorkbenchForm::OnPrintClicked);
    connect(findChild<QPushButton*>(QStringLiteral("RunsButton")), &QAbstractButton::clicked, this,
            &WorkbenchForm::OnRunsClicked);
    // The 전체조회 button lists everything again.
    connect(button(u"Button1"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->ShowAll(); }); });

    // Every combo forwards its new index to one controller handler. The m_showing check drops
    // signals fired while ShowState refills the combo, so the controller does not react to its own
    // state.
    auto onIndex = [this](QComboBox* combo, void (WorkbenchController::*handler)(int)) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, handler](int index) {
            // Handle wraps the call the same way the buttons do.
            if (!m_showing)
                Handle([&] { (m_controller->*handler)(index); });
        });
    };
    onIndex(m_kinds, &WorkbenchController::TradeKindChanged);
    onIndex(m_companies, &WorkbenchController::CompanyChanged);
    onIndex(m_banks, &WorkbenchController::BankListChanged);
    onIndex(m_sortOrders, &WorkbenchController::SortChanged);
    onIndex(m_resultKinds, &WorkbenchController::ResultFilterChanged);
    onIndex(m_moneyKinds, &WorkbenchController::MoneyKindChanged);
    // The date gets the same guard; ShowState also blocks the picker's signals while setting it.
    connect(m_datePicker, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_showing)
            Handle([&] { m_controller->DateChanged(date); });
    });

    // Each edit writes its text straight into one Entry field through a pointer to member. The
    // controller does not act on it until a save or key handler runs.
    auto onText = [this](QLineEdit* edit, QString EntryFields::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            // Skipped during ShowState, whose setText calls would only write back the same value.
            if (!m_showing)
                m_controller->Entry.*field = text;
        });
    };
    onText(m_bankCodeEdit, &EntryFields::bankCode);
    onText(m_accountEdit, &EntryFields::account);
    onText(m_nameEdit, &EntryFields::name);
    onText(m_passbookEdit, &EntryFields::passbook);
    onText(m_payerEdit, &EntryFields::payer);
    onText(m_amountEdit, &EntryFields::amount);

    // The grid's cursor and selection are the controller's.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selection changes caused by ShowRequestSelection are not written back.
        if (m_showing)
            return;
        QList<int> rows;
        for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
            rows << i.row();
        // Sorted ascending whatever order the selection model lists them in; e.g. rows picked as 5
        // then 2 are handed over as {2, 5}.
        std::sort(rows.begin(), rows.end());
        // Replaces the controller's list wholesale on every change.
        m_controller->SelectedRows = rows;
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index, when the view has no current row, leaves CurrentRow as it was.
                if (!m_showing && current.isValid())
                    m_controller->CurrentRow = current.row();
            });
    // A single and a double click both pass the row to RowClicked.
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Handle([&] { m_controller->RowClicked(i.row()); }); });
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { Handle([&] { m_controller->RowClicked(i.row()); }); });
    // A model reset clears the view's selection, so the controller's selection is put back
    // afterwards.
    connect(&m_controller->Requests, &QAbstractItemModel::modelReset, this, &WorkbenchForm::ShowRequestSelection);
    // A row's history: every change of its Rcnt.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens the popup only over a row; a click on empty space shows nothing.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_grid->indexAt(at);
        // indexAt takes viewport coordinates, the same ones the signal gives.
        if (!index.isValid())
            return;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu1"));
        QAction* history = menu.addAction(QStringLiteral("변경내역"));
        // Opens the history only when the one action was chosen, not when the menu was dismissed.
        if (menu.exec(m_grid->viewport()->mapToGlobal(at)) == history)
            Handle([&] { m_bench->runs.OpenRowHistory(index.row()); });
    });

    // Each navigator step moves the controller's current row and then redraws the selection.
    connect(m_navigator, &RecordNavigator::Stepped, this, [this](NavigatorStep step) {
        Handle([&] {
            // The last row of a list not read to its end yet is found by reading it.
            const int count = m_controller->Requests.Count();
            // Any step other than Last is worked out by NavigatorTarget from CurrentRow and the
            // rows counted so far.
            m_controller->Navigate(step == NavigatorStep::Last
                                       ? std::numeric_limits<int>::max()
                                       : NavigatorTarget(step, m_controller->CurrentRow, count));
            // The view's current row and selection are redrawn from the controller after the move.
            ShowRequestSelection();
        });
    });
    // Clicking a sums row hands its index to the controller.
    connect(m_sums, &QTableWidget::cellClicked, this, [this](int row, int) { m_controller->SumsClicked(row); });
}

// Copies CurrentRow and SelectedRows onto the view.
void WorkbenchForm::ShowRequestSelection() {
    const WorkbenchController& c = *m_controller;
    // Set so the selection signals fired below do not write back into the controller.
    m_showing = true;
    QItemSelectionModel* s = m_grid->selectionModel();
    s->clearSelection();
    // A CurrentRow out of range, e.g. -1 or equal to Count, leaves the current index untouched.
    // NoUpdate moves the cursor without selecting anything.
    if (c.CurrentRow >= 0 && c.CurrentRow < c.Requests.Count())
        s->setCurrentIndex(c.Requests.index(c.CurrentRow, 0), QItemSelectionModel::NoUpdate);
    // Each listed row is selected whole, adding to the selection just cleared.
    for (int row : c.SelectedRows)
        s->select(c.Requests.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_showing = false;
}

// Switches the title from the design caption to the profile's running caption. It lets the
// controller do its ShowSequence work, marks the controller's holidays on the date picker's
// calendar, then redraws everything.
void WorkbenchForm::ShowSequence() {
    setWindowTitle(m_controller->profile().caption);
    m_controller->ShowSequence();
    MarkHolidays(m_datePicker->calendarWidget(), m_controller->Holidays);
    ShowState();
}

// Copies all of the controller's visible state onto the widgets.
void WorkbenchForm::ShowState() {
    const WorkbenchController& c = *m_controller;
    // Stays set until every widget is filled; ShowRequestSelection then sets and clears it again
    // itself.
    m_showing = true;
    FillCombo(m_kinds, c.TradeKinds.items, c.TradeKinds.index);
    FillCombo(m_companies, c.Companies.items, c.Companies.index);
    FillCombo(m_banks, c.Banks.items, c.Banks.index);
    FillCombo(m_moneyKinds, c.MoneyKinds.items, c.MoneyKinds.index);
    FillCombo(m_sortOrders, c.SortOrders.items, c.SortOrders.index);
    FillCombo(m_resultKinds, c.ResultKinds.items, c.ResultKinds.index);
    m_moneyLabel->setText(c.MoneyKindLabel);
    m_gikwanEdit->setText(c.institutionCode());
    // The passbook cap comes from the controller and can differ from the 12 set at build time.
    m_passbookEdit->setMaxLength(c.PassbookTextLimit);
    {
        // Blocked outright, so dateChanged is not emitted at all while the date is set.
        const QSignalBlocker block(m_datePicker);
        m_datePicker->setDate(c.PickerDate);
    }
    const std::pair<QLineEdit*, const QString*> edits[] = {
        {m_bankCodeEdit, &c.Entry.bankCode}, {m_accountEdit, &c.Entry.account}, {m_nameEdit, &c.Entry.name},
        {m_passbookEdit, &c.Entry.passbook}, {m_payerEdit, &c.Entry.payer},     {m_amountEdit, &c.Entry.amount},
    };
    // Only edits whose text differs are set. Setting an unchanged edit would still move its cursor
    // and drop its undo history while the user types.
    for (const auto& [edit, text] : edits)
        if (edit->text() != *text)
            edit->setText(*text);
    // Six labels in kTotals order, so c.Totals is read at indices 0 to 5.
    for (int i = 0; i < m_totals.size(); ++i)
        m_totals[i]->setText(c.Totals[i]);
    // The row count is the larger of the company count and SumsRowCount - 1, never below zero.
    // E.g. 2 companies with SumsRowCount 5 give 4 rows, the last two blank.
    const int rows = std::max<int>(int(c.CompanySums.size()), c.SumsRowCount - 1);
    m_sums->setRowCount(std::max(rows, 0));
    for (int r = 0; r < m_sums->rowCount(); ++r) {
        // Rows past the companies use a default CompanySum and show as blank.
        const CompanySum s = r < c.CompanySums.size() ? c.CompanySums[r] : CompanySum{};
        // Counts and amounts grouped in thousands, standing right.
        const auto grouped = [](const QString& plain) {
            // An empty value stays empty so blank rows show nothing; any other value is read as a
            // double (0 when it is not a number) and formatted by FormatAmount.
            return plain.isEmpty() ? plain : FormatAmount(plain.toDouble());
        };
        const QString cells[] = {s.name, grouped(s.count), grouped(s.amount)};
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_sums->setItem(r, col, item);
        }
    }
    // Refitted after the fill so the figures sit next to the names.
    FitColumnsToWidth(m_sums, {0}, Spare::LeftEmpty);
    m_showing = false;
    // Drawn last so the selection reflects the model as it is now.
    ShowRequestSelection();
}

// Returns true when it consumed the key, so the focused control never sees it. Esc asks to exit
// and F2 saves without the guard; other keys are handled case by case below.
bool WorkbenchForm::KeyPressed(QWidget* focus, int key) {
    WorkbenchController& c = *m_controller;
    switch (key) {
    case Qt::Key_Escape:
        Handle([&] { c.ConfirmExit(); });
        return true;
    case Qt::Key_F2:
        Handle([&] { c.SaveWithoutGuard(); });
        return true;
    case Qt::Key_Delete: {
        // Delete is the controller's only in the request grid or the sums grid.
        const DeleteKeyFocus where = focus == m_grid   ? DeleteKeyFocus::RequestGrid
                                     : focus == m_sums ? DeleteKeyFocus::SumsGrid
                                                       : DeleteKeyFocus::Elsewhere;
        if (where == DeleteKeyFocus::Elsewhere)
            return false; // the focused control deletes as usual
        Handle([&] { c.DeleteKey(where); });
        return true;
    }
    // Every Enter is consumed. In the amount edit it saves; in the account edit it moves on only
    // when AccountEntered returns true; anywhere else it moves to the next field.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focus == m_amountEdit) {
            Handle([&] { c.SaveWithoutGuard(); });
        } else if (focus == m_accountEdit) {
            // Stays false unless AccountEntered returns true, so the cursor stays on the account.
            bool next = false;
            Handle([&] { next = c.AccountEntered(); });
            if (next)
                focusNextChild();
        } else {
            focusNextChild();
        }
        return true;
    default:
        return false;
    }
}

bool WorkbenchForm::eventFilter(QObject* watched, QEvent* event) {
    // Only widgets of this window count, so keys typed in another window pass through.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* focus = qobject_cast<QWidget*>(watched);
        // A combo's open list keeps its own keys; a key passed on to the parents is handled once.
        if (focus && focus->window() == this && FirstSightOfKey(watched, key) && KeyPressed(focus, key->key()))
            return true;
    } else if (event->type() == QEvent::KeyRelease && watched == m_grid) {
        // Navigation keys act on release, when the view has already moved its current index, so
        // RowClicked gets the new row.
        const auto k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home ||
            k == Qt::Key_End)
            Handle([&] { m_controller->RowClicked(m_grid->currentIndex().row()); });
    } else if (event->type() == QEvent::FocusOut && watched == m_bankCodeEdit) {
        // Leaving the field counts only when the user moves away within the window, not on a
        // window switch or when a popup opens.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Handle([&] { m_controller->BankCodeLeft(); });
    } else if (event->type() == QEvent::Hide && watched == m_datePicker->calendarWidget()) {
        // Closing the date picker's calendar popup is reported to the controller.
        Handle([&] { m_controller->CalendarClosed(); });
    }
    // Every event not consumed above still goes to MainForm's filter.
    return MainForm::eventFilter(watched, event);
}

} // namespace belnorfb
