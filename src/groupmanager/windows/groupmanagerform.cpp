/*
 * Builds the group manager's main window as a thin view over GroupManagerController. The
 * controller holds the lists, the entry fields, the grid models and the cursor rows, and the
 * window only copies them in and reports the clerk's actions back. ShowState, run on every
 * ScreenChanged, copies the whole controller state into the controls under the m_showing flag. The
 * change handlers check that flag, so filling a control is not mistaken for the clerk editing it.
 * The window also serves as the import's child windows, running the layout editor and the error
 * text dialogs, and it routes keys itself through an event filter on every child.
 */
#include "groupmanager/windows/groupmanagerform.h"

#include "common/logic/importrun.h"
#include "common/logic/layouteditor.h"
#include "common/logic/printselection.h"
#include "common/windows/errortextdialog.h"
#include "common/windows/gridcolumns.h"
#include "common/windows/importlayoutdialog.h"
#include "common/windows/printdialog.h"
#include "common/windows/recordnavigator.h"
#include "core/clock.h"
#include "core/decode.h"
#include "core/outputfile.h"
#include "core/rowsmodel.h"
#include "core/settings.h"
#include "core/ui.h"

#include <QFile>
#include <QItemSelectionModel>

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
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

// Grids here are read-only and select whole rows. The mode is chosen per grid: extended for the
// items, whose selection is copied into SelectedItems, and single for the history.
QTableView* Grid(RowsModel* model, QAbstractItemView::SelectionMode mode, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(mode);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    return grid;
}

} // namespace

// The manager is created first, and m_controller borrows the controller inside it. The body's
// order matters: BindControls needs the widgets BuildControls made, SetWindows hands this window
// to the import so it can open child windows, and ShowState fills the controls last.
GroupManagerForm::GroupManagerForm(Ui& ui, Store* store, QWidget* parent)
    : MainForm(ui, QStringLiteral("종료 하시겠습니까?"), parent), m_manager(std::make_unique<GroupManager>(ui, store)),
      m_controller(&m_manager->controller) {
    setObjectName(QStringLiteral("Toutgrpfrm"));
    setWindowTitle(QStringLiteral("출금그룹관리 "));
    BuildControls();
    BindControls();
    m_manager->SetWindows(this);
    ShowState();
}

// Opens the import layout editor on the chosen file as a sample. After the modal window closes,
// the layout number the editor ended with is copied into the import. A path that is not a regular
// file gets a warning and leaves SelectedLayout as it was. A file that cannot be opened throws
// std::runtime_error with the path and the reason.
void GroupManagerForm::RunLayoutEditor(const QString& file) {
    GroupManagerController& c = *m_controller;
    if (IsNoRegularFile(file)) {
        ui().Warning(msg::NotARegularFile(file));
        return;
    }
    QFile sample(file);
    if (!sample.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString() + ": " + sample.errorString().toStdString());
    // The editor gets the store, the selected company's code and name, and the OS setting read
    // from the config file. An index of -1 gives an empty company name through value().
    LayoutEditor editor(ui(), c.store(), c.SelectedCompanyCode(), c.Companies.items.value(c.Companies.index),
                        ReadOsSetting(c.paths().ConfigFile()));
    // The whole file is read as the sample.
    editor.Open(sample.readAll());
    ImportLayoutDialog window(ui(), editor, QStringLiteral("대량출금그룹 File Open"), this);
    ui().RunModal(&window);
    // Copied however the window was closed, so whatever the editor holds at that point becomes the
    // layout for the run.
    m_manager->import.SelectedLayout = editor.SelectedLayout;
}

// Shows the error file the run wrote, loaded from disk by the dialog.
void GroupManagerForm::ShowErrorText(const QString& errorFilePath) {
    ErrorTextDialog window(errorFilePath, this);
    window.Load();
    ui().RunModal(&window);
}

// Shows the given lines directly, without reading the file. The path still goes to the dialog.
void GroupManagerForm::ShowErrorLines(const QString& errorFilePath, const QByteArray& lines) {
    ErrorTextDialog window(errorFilePath, this);
    window.Show(lines);
    ui().RunModal(&window);
}

// The whole import, guards included, runs inside Handle. Its bool result is not used here.
void GroupManagerForm::OnOpenFileClicked() {
    Handle([this] { m_manager->import.ImportFile(); });
}

// Stops when the gikwan code fails the controller's length check. Otherwise it builds the print
// selection from the selected trade code, gikwan code, trade name and branch, opens it, sets its
// data folder, and runs the print dialog modally.
void GroupManagerForm::OnPrintClicked() {
    Handle([this] {
        GroupManagerController& c = *m_controller;
        if (!c.CheckGikwanCodeLength())
            return;
        GroupPrintSelection selection(ui(), c.store(), CurrentClock(), c.SelectedTradeCode(), c.SelectedGikwanCode,
                                      c.TradeKinds.items.value(c.TradeKinds.index), c.BranchName);
        selection.Open();
        selection.DataFolder = c.paths().DataFolder();
        PrintDialog dialog(ui(), selection, this);
        ui().RunModal(&dialog);
    });
}

GroupManagerForm::~GroupManagerForm() = default;

void GroupManagerForm::BuildControls() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // The object names are the keys BindControls uses to find each button.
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

    auto* selection = new QHBoxLayout;
    selection->addWidget(CaptionPanel(QStringLiteral("선택"), this));
    selection->addWidget(CaptionPanel(QStringLiteral("입금작업선택"), this));
    m_kinds = Named(new QComboBox(this), QStringLiteral("TradeCombobox"));
    m_kinds->setMinimumWidth(220);
    selection->addWidget(m_kinds);
    selection->addWidget(CaptionPanel(QStringLiteral("업체명"), this));
    m_companies = Named(new QComboBox(this), QStringLiteral("ComboBox1"));
    m_companies->setMinimumWidth(180);
    selection->addWidget(m_companies);
    selection->addWidget(CaptionPanel(QStringLiteral("그룹코드"), this));
    m_groups = Named(new QComboBox(this), QStringLiteral("ComboBox3"));
    m_groups->setMinimumWidth(140);
    selection->addWidget(m_groups);
    // Hidden and read-only. It only carries the controller's gikwan code.
    m_gikwanEdit = Named(new QLineEdit(this), QStringLiteral("Edit8"));
    m_gikwanEdit->setMaxLength(16);
    m_gikwanEdit->setReadOnly(true);
    m_gikwanEdit->setVisible(false);
    selection->addWidget(m_gikwanEdit);
    selection->addStretch();
    root->addLayout(selection);

    // The entry row in two lines, so that every field shows its whole width of text at
    // 1366 pixels: name, bank, account and amount; passbook text, payer, pay kind and remark.
    auto* entry = new QGridLayout;
    // The DATA caption spans both lines in column 0, so the fields start at column 1.
    entry->addWidget(CaptionPanel(QStringLiteral("DATA"), this), 0, 0, 2, 1);
    const QFontMetrics metrics(font());
    // A field's room is the pixel width of its widest expected text plus 16. For example, if
    // WidestDigits(17) measures 136 pixels, the account edit is at least 136 + 16 = 152 pixels
    // wide.
    const auto room = [&](const QString& widest) { return metrics.horizontalAdvance(widest) + 16; };
    int column = 1, line = 0;
    auto place = [&](const QString& caption, QWidget* w) {
        entry->addWidget(CaptionPanel(caption, this), line, column++);
        entry->addWidget(w, line, column++);
    };
    auto field = [&](const QString& caption, const QString& name, int maxLength, const QString& widest) {
        auto* e = Named(new QLineEdit(this), name);
        e->setMaxLength(maxLength);
        e->setMinimumWidth(room(widest));
        place(caption, e);
        return e;
    };
    m_nameEdit = field(QStringLiteral("이름"), QStringLiteral("Edit6"), 8, WidestText(16));
    m_banks = Named(new QComboBox(this), QStringLiteral("ComboBox2"));
    m_banks->setFocusPolicy(Qt::ClickFocus);
    m_banks->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_bankCodeEdit = Named(new QLineEdit(this), QStringLiteral("Edit2"));
    m_bankCodeEdit->setMaxLength(2);
    // Sized for three digits, one more than the two-character limit. The account, amount, payer
    // and remark edits are likewise measured one character past their limits.
    m_bankCodeEdit->setFixedWidth(room(WidestDigits(3)));
    // The bank combo and its code edit share one cell, so the pair uses a single caption's two
    // columns. The combo takes the spare width.
    auto* bank = new QWidget(this);
    auto* bankRow = new QHBoxLayout(bank);
    bankRow->setContentsMargins(0, 0, 0, 0);
    bankRow->addWidget(m_banks, 1);
    bankRow->addWidget(m_bankCodeEdit);
    place(QStringLiteral("은행선택"), bank);
    m_accountEdit = field(QStringLiteral("계좌번호"), QStringLiteral("Edit3"), 16, WidestDigits(17));
    m_amountEdit = field(QStringLiteral("금액"), QStringLiteral("Edit4"), 12, WidestDigits(13));
    m_amountEdit->setAlignment(Qt::AlignRight);
    // The second line starts again at column 1, under the name field.
    line = 1;
    column = 1;
    m_passbookEdit = field(QStringLiteral("통장인자내역"), QStringLiteral("Edit5"), 12, WidestText(12));
    m_payerEdit = field(QStringLiteral("납부자번호"), QStringLiteral("Edit7"), 13, WidestDigits(14));
    m_moneyLabel = Named(CaptionPanel(QStringLiteral("급여구분"), this), QStringLiteral("Panel16"));
    m_moneyKinds = Named(new QComboBox(this), QStringLiteral("ComboBox4"));
    m_moneyKinds->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The pay kind caption is the label the controller renames, so it is placed directly instead
    // of through place(), which would create a new caption.
    entry->addWidget(m_moneyLabel, line, column++);
    entry->addWidget(m_moneyKinds, line, column++);
    m_remarkEdit = field(QStringLiteral("비고"), QStringLiteral("Edit1"), 30, WidestDigits(31));
    // Both lines end at column 9: passbook 1–2, payer 3–4, pay kind 5–6 and remark 7–8. That empty
    // column takes extra width, while the fields keep their minimum widths.
    entry->setColumnStretch(column, 1);
    root->addLayout(entry);
    setTabOrder(m_nameEdit, m_bankCodeEdit);
    setTabOrder(m_bankCodeEdit, m_accountEdit);
    setTabOrder(m_accountEdit, m_amountEdit);
    setTabOrder(m_amountEdit, m_passbookEdit);
    setTabOrder(m_passbookEdit, m_payerEdit);
    setTabOrder(m_payerEdit, m_moneyKinds);
    setTabOrder(m_moneyKinds, m_remarkEdit);

    auto* splitter = Named(new QSplitter(Qt::Vertical, this), QStringLiteral("Splitter1"));
    // A heading with its navigator above each grid.
    const auto headed = [&](QWidget* part, const QString& panel, const QString& heading, const QString& panelName,
                            const QString& navigatorName) {
        auto* layout = new QVBoxLayout(part);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = Named(new QWidget(part), panel);
        auto* barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(0, 0, 0, 0);
        barLayout->addWidget(Named(new QLabel(heading, bar), panelName), 1);
        auto* navigator = Named(new RecordNavigator(bar), navigatorName);
        barLayout->addWidget(navigator);
        layout->addWidget(bar);
        return std::pair{layout, navigator};
    };
    auto* top = new QWidget(splitter);
    const auto [topLayout, itemNavigator] = headed(top, QStringLiteral("Panel19"), QStringLiteral("출금 그룹상세내역"),
                                                   QStringLiteral("Panel21"), QStringLiteral("DBNavigator1"));
    // The grid shows the controller's own Items model, so the controller's changes to that model
    // appear in the grid without copying.
    m_itemGrid =
        Named(Grid(&m_controller->Items, QAbstractItemView::ExtendedSelection, top), QStringLiteral("DBGrid1"));
    FitColumns(m_itemGrid, QStringLiteral("Toutgrpfrm/DBGrid1"));
    topLayout->addWidget(m_itemGrid);
    auto* lower = new QWidget(splitter);
    const auto [lowerLayout, historyNavigator] =
        headed(lower, QStringLiteral("Panel15"), QStringLiteral("출금 그룹 History"), QStringLiteral("Panel20"),
               QStringLiteral("DBNavigator2"));
    m_historyGrid =
        Named(Grid(&m_controller->History, QAbstractItemView::SingleSelection, lower), QStringLiteral("DBGrid2"));
    FitColumns(m_historyGrid, QStringLiteral("Toutgrpfrm/DBGrid2"));
    lowerLayout->addWidget(m_historyGrid);
    m_itemNavigator = itemNavigator;
    m_historyNavigator = historyNavigator;
    splitter->addWidget(top);
    splitter->addWidget(lower);
    root->addWidget(splitter, 1);

    // Key preview: the window sees every key before the focused control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void GroupManagerForm::BindControls() {
    GroupManagerController* c = m_controller;
    // Every ScreenChanged repaints the whole window from the controller's state.
    connect(c, &GroupManagerController::ScreenChanged, this, &GroupManagerForm::ShowState);
    connect(c, &GroupManagerController::CloseRequested, this, &QDialog::accept);
    // Any request other than Name or BankCode puts the focus on the amount edit.
    connect(c, &GroupManagerController::FocusRequested, this, [this](GroupEntryFocus control) {
        QLineEdit* edit = control == GroupEntryFocus::Name       ? m_nameEdit
                          : control == GroupEntryFocus::BankCode ? m_bankCodeEdit
                                                                 : m_amountEdit;
        edit->setFocus(Qt::OtherFocusReason);
    });

    // The cast relies on Control returning the buttons made from the tools table.
    auto button = [this](const char16_t* name) {
        return static_cast<QAbstractButton*>(Control(QString::fromUtf16(name)));
    };
    // Each button defers to the controller inside Handle. c stays valid as long as the window owns
    // the manager.
    connect(button(u"BitBtn2"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->OnSaveClicked(); }); });
    connect(button(u"BitBtn3"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->DeleteGroupData(); }); });
    connect(button(u"BitBtn4"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->OnAddClicked(); }); });
    connect(button(u"BitBtn5"), &QAbstractButton::clicked, this, [this, c] { Handle([c] { c->ConfirmExit(); }); });
    connect(button(u"BitBtn6"), &QAbstractButton::clicked, this, &GroupManagerForm::OnOpenFileClicked);
    connect(button(u"BitBtn10"), &QAbstractButton::clicked, this, &GroupManagerForm::OnPrintClicked);

    // Connects a combo's index change to the given controller handler. It is skipped while
    // ShowState fills the combos, so only the clerk's own choices reach the controller.
    auto onIndex = [this](QComboBox* combo, void (GroupManagerController::*handler)(int)) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, handler](int index) {
            if (!m_showing)
                Handle([&] { (m_controller->*handler)(index); });
        });
    };
    onIndex(m_kinds, &GroupManagerController::TradeKindChanged);
    onIndex(m_companies, &GroupManagerController::CompanyChanged);
    onIndex(m_groups, &GroupManagerController::GroupChanged);
    onIndex(m_banks, &GroupManagerController::BankListChanged);
    onIndex(m_moneyKinds, &GroupManagerController::MoneyKindChanged);

    // Copies each edit's text into the matching Entry field as the clerk types. It is ignored
    // while the window itself writes the text. The pay kind combo is not an edit and goes through
    // onIndex instead.
    auto onText = [this](QLineEdit* edit, QString GroupEntry::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (!m_showing)
                m_controller->Entry.*field = text;
        });
    };
    onText(m_nameEdit, &GroupEntry::name);
    onText(m_bankCodeEdit, &GroupEntry::bankCode);
    onText(m_accountEdit, &GroupEntry::account);
    onText(m_amountEdit, &GroupEntry::amount);
    onText(m_passbookEdit, &GroupEntry::passbook);
    onText(m_payerEdit, &GroupEntry::payer);
    onText(m_remarkEdit, &GroupEntry::remark);

    // The item grid's cursor and selection are the controller's.
    connect(m_itemGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_showing)
            return;
        QList<int> rows;
        for (const QModelIndex& i : m_itemGrid->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        m_controller->SelectedItems = rows;
    });
    connect(m_itemGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only valid indexes are stored, so the controller keeps its last row when the
                // grid loses its current index.
                if (!m_showing && current.isValid())
                    m_controller->CurrentItem = current.row();
            });
    connect(m_historyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_showing && current.isValid())
                    m_controller->CurrentHistory = current.row();
            });
    // A single click and a double click both count as clicking the item.
    const auto itemClicked = [this](const QModelIndex& i) { Handle([&] { m_controller->ItemClicked(i.row()); }); };
    connect(m_itemGrid, &QTableView::clicked, this, itemClicked);
    connect(m_itemGrid, &QTableView::doubleClicked, this, itemClicked);
    connect(m_historyGrid, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Handle([&] { m_controller->HistoryClicked(i.row()); }); });
    // A model reset clears the view's selection, so after the controller resets Items the
    // selection is rebuilt from CurrentItem and SelectedItems.
    connect(&m_controller->Items, &QAbstractItemModel::modelReset, this, &GroupManagerForm::ShowItemSelection);

    // The navigators move the cursor as a click on the row would.
    connect(m_itemNavigator, &RecordNavigator::Stepped, this, [this](NavigatorStep step) {
        // NavigatorTarget gives the row to move to from the step, the current row and the row
        // count. A negative result leaves the cursor where it is.
        const int row = NavigatorTarget(step, m_itemGrid->currentIndex().row(), m_itemGrid->model()->rowCount());
        if (row < 0)
            return;
        // selectRow moves the grid first. ItemClicked then reacts as it would to a click on that
        // row.
        m_itemGrid->selectRow(row);
        Handle([&] { m_controller->ItemClicked(row); });
    });
    connect(m_historyNavigator, &RecordNavigator::Stepped, this, [this](NavigatorStep step) {
        const int row = NavigatorTarget(step, m_historyGrid->currentIndex().row(), m_historyGrid->model()->rowCount());
        if (row < 0)
            return;
        m_historyGrid->selectRow(row);
        Handle([&] { m_controller->HistoryClicked(row); });
    });
}

// Rebuilds the item grid's selection from the controller. The current row is moved without
// selecting it, then each stored row is selected whole. m_showing blocks the selection handlers,
// which would otherwise write each half-built selection back into SelectedItems and CurrentItem.
void GroupManagerForm::ShowItemSelection() {
    const GroupManagerController& c = *m_controller;
    m_showing = true;
    QItemSelectionModel* s = m_itemGrid->selectionModel();
    s->clearSelection();
    if (c.CurrentItem >= 0 && c.CurrentItem < c.Items.Count())
        s->setCurrentIndex(c.Items.index(c.CurrentItem, 0), QItemSelectionModel::NoUpdate);
    for (int row : c.SelectedItems)
        s->select(c.Items.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_showing = false;
}

// The controller loads its state before ShowState copies it into the controls.
void GroupManagerForm::ShowSequence() {
    setWindowTitle(QStringLiteral("출금 그룹관리(v1.01)"));
    m_controller->ShowSequence();
    ShowState();
}

void GroupManagerForm::ShowState() {
    const GroupManagerController& c = *m_controller;
    m_showing = true;
    FillCombo(m_kinds, c.TradeKinds.items, c.TradeKinds.index);
    FillCombo(m_companies, c.Companies.items, c.Companies.index);
    FillCombo(m_groups, c.Groups.items, c.Groups.index);
    FillCombo(m_banks, c.Banks.items, c.Banks.index);
    FillCombo(m_moneyKinds, c.MoneyKinds.items, c.MoneyKinds.index);
    m_moneyLabel->setText(c.MoneyKindLabel);
    m_gikwanEdit->setText(c.SelectedGikwanCode);
    const std::pair<QLineEdit*, const QString*> edits[] = {
        {m_nameEdit, &c.Entry.name},     {m_bankCodeEdit, &c.Entry.bankCode}, {m_accountEdit, &c.Entry.account},
        {m_amountEdit, &c.Entry.amount}, {m_passbookEdit, &c.Entry.passbook}, {m_payerEdit, &c.Entry.payer},
        {m_remarkEdit, &c.Entry.remark},
    };
    // An edit is written only when its text differs, so an edit the clerk is typing in is not
    // reset and keeps its cursor.
    for (const auto& [edit, text] : edits)
        if (edit->text() != *text)
            edit->setText(*text);
    // A CurrentHistory outside the rows leaves the history cursor as it was.
    if (c.CurrentHistory >= 0 && c.CurrentHistory < c.History.Count())
        m_historyGrid->selectionModel()->setCurrentIndex(
            c.History.index(c.CurrentHistory, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Cleared before ShowItemSelection, which sets and clears the flag itself.
    m_showing = false;
    ShowItemSelection();
}

// Returns true when the key is used up. Escape asks to exit. Delete runs the group delete but
// returns false, so the focused control still gets the key. Return or Enter saves the entry from
// the remark edit and otherwise moves to the next control, as Tab would.
bool GroupManagerForm::KeyPressed(QWidget* focus, int key) {
    GroupManagerController& c = *m_controller;
    switch (key) {
    case Qt::Key_Escape:
        Handle([&] { c.ConfirmExit(); });
        return true;
    case Qt::Key_Delete:
        // Wherever the focus is; the focused control then sees the key as usual.
        Handle([&] { c.DeleteGroupData(); });
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focus == m_remarkEdit)
            Handle([&] { c.SaveGroupItem(); });
        else
            focusNextChild();
        return true;
    default:
        return false;
    }
}

bool GroupManagerForm::eventFilter(QObject* watched, QEvent* event) {
    // A focus loss counts as the clerk leaving the field unless it came from switching windows or
    // opening a popup. Those two cases do not run the bank code and account checks.
    const auto leftByClerk = [event] {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* focus = qobject_cast<QWidget*>(watched);
        // A combo's open list keeps its own keys. A key the focused control leaves (Delete on a
        // grid) goes on to its parents, which this filter sees as well: it is handled where it
        // was pressed, once.
        if (focus && focus->window() == this && FirstSightOfKey(watched, key) && KeyPressed(focus, key->key()))
            return true;
    } else if (event->type() == QEvent::KeyRelease && (watched == m_itemGrid || watched == m_historyGrid)) {
        // Navigation keys move a grid's current row without a click. By the time the key is
        // released the row has moved, so the new row is reported as if it had been clicked.
        const auto k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home ||
            k == Qt::Key_End) {
            if (watched == m_itemGrid)
                Handle([&] { m_controller->ItemClicked(m_itemGrid->currentIndex().row()); });
            else
                Handle([&] { m_controller->HistoryClicked(m_historyGrid->currentIndex().row()); });
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_bankCodeEdit && leftByClerk()) {
        // Runs when the clerk leaves the bank code edit, for example by Tab or by clicking another
        // field.
        Handle([&] { m_controller->BankCodeLeft(); });
    } else if (event->type() == QEvent::FocusOut && watched == m_accountEdit && leftByClerk()) {
        Handle([&] { m_controller->AccountLeft(); });
    }
    // Events not consumed above still go through MainForm's filter.
    return MainForm::eventFilter(watched, event);
}

} // namespace belnorfb
