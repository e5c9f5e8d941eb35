/*
 * Builds the 코드관리 dialog: a tab for each table definition from CodeTableDefs, plus one for deposit
 * groups. Each CodeTablePage lists its table's rows in a grid, shows the chosen row in line edits
 * and passes 추가, 변경 and 삭제 to its CodeTableEditor, reloading after each success. m_rows keeps the
 * raw values in grid row order, so a grid row index picks the record the editor works on. The
 * deposit group page takes its key from three combo boxes (company, group, deposit kind), lists
 * that group's items, and below it lists all groups to jump to. Changing tabs reloads the page
 * shown, so codes added on one tab are offered on the others.
 */
#include "host/windows/codetablesdialog.h"

#include "common/windows/fittedcolumns.h"
#include "common/windows/mainform.h"
#include "core/decode.h"
#include "core/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include "host/windows/hostwidgets.h"

namespace belnorfb {

namespace {

// Free text gives way to codes, numbers and dates when the grid is narrow.
bool FreeText(const CodeField& f) {
    // A field counts as free text only when none of the marks apply; these are the columns passed
    // to FitColumnsToWidth as the ones that give way.
    return !f.key && f.maxDigits == 0 && f.choices.isEmpty() && !f.number && !f.secret && !f.date;
}

} // namespace

// ---------------------------------------------------------------------------------------
// One code table

CodeTablePage::CodeTablePage(Store& store, Ui& ui, const CodeTableDef& def, const QString& corvanGubun,
                             QWidget* parent)
    : QWidget(parent), m_editor(store, ui, def, corvanGubun), m_ui(ui) {
    setObjectName(def.table);
    QStringList headers;
    for (const CodeField& f : def.fields)
        headers << f.caption;
    m_grid = MakeGrid(headers, this);
    // currentCellChanged sends the new row first; the lambda takes only that.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { RowChosen(row); });

    auto* fields = new QGridLayout;
    for (int i = 0; i < def.fields.size(); ++i) {
        const CodeField& f = def.fields[i];
        auto* e = new QLineEdit(this);
        e->setObjectName(f.name);
        if (f.secret) {
            e->setEchoMode(QLineEdit::Password);
            // A secret is never shown: RowChosen clears it, so the field holds text only when the
            // clerk types a new one.
            e->setPlaceholderText(QStringLiteral("바꿀 때만 입력"));
        }
        if (!f.choices.isEmpty())
            e->setPlaceholderText(f.choices.filter(QRegularExpression(QStringLiteral("."))).join(u'/'));
        if (f.date)
            e->setPlaceholderText(QStringLiteral("yyyymmdd"));
        m_fields << e;
        // Three fields to a grid row, each a caption column and an edit column: field 4 lands in
        // row 1, columns 2 and 3.
        const int row = i / 3, col = (i % 3) * 2;
        fields->addWidget(CaptionPanel(f.caption + (f.required ? QStringLiteral(" *") : QString()), this, 90), row,
                          col);
        fields->addWidget(e, row, col + 1);
    }
    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("새로입력"), this);
    // 새로입력 drops the selection and empties every field, so the next 추가 starts blank.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_grid->clearSelection();
        SetFieldValues({});
    });
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(GuardedButton(QStringLiteral("추가"), this, ui, [this] { OnAddClicked(); }));
    buttons->addWidget(GuardedButton(QStringLiteral("변경"), this, ui, [this] { OnChangeClicked(); }));
    buttons->addWidget(GuardedButton(QStringLiteral("삭제"), this, ui, [this] { OnDeleteClicked(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void CodeTablePage::Reload() {
    // The columns of number fields (passed to SetRow) and of free text fields (passed to
    // FitColumnsToWidth) are found anew on each reload.
    const Result rows = m_editor.List();
    const QList<CodeField>& fields = m_editor.def().fields;
    QList<int> numbers, giving;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].number)
            numbers << i;
        if (FreeText(fields[i]))
            giving << i;
    }
    // m_rows is rebuilt in step with the grid, so row r means the same record in both.
    m_rows.clear();
    m_grid->setRowCount(rows.Count());
    for (int r = 0; r < rows.Count(); ++r) {
        // The grid shows ShownValue's form of each value, while m_rows keeps the raw values that
        // editing and SameKey use.
        const QStringList values = CodeTableEditor::RowValues(rows, r, m_editor.def());
        m_rows << values;
        QStringList shown;
        for (int i = 0; i < values.size(); ++i)
            shown << ShownValue(fields[i], values[i]);
        SetRow(m_grid, r, shown, numbers);
    }
    FitColumnsToWidth(m_grid, giving);
}

void CodeTablePage::RowChosen(int row) {
    // The grid reports -1 when it loses its current cell; nothing is filled then.
    if (row < 0 || row >= m_rows.size())
        return;
    QStringList values = m_rows[row];
    for (int i = 0; i < values.size(); ++i)
        if (m_editor.def().fields[i].secret)
            values[i].clear();
    SetFieldValues(values);
}

QStringList CodeTablePage::FieldValues() const {
    QStringList values;
    for (QLineEdit* e : m_fields)
        values << e->text();
    return values;
}

void CodeTablePage::SetFieldValues(const QStringList& values) {
    // values.value(i) is empty past the end, so SetFieldValues({}) clears every field.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(values.value(i));
}

bool CodeTablePage::OnAddClicked() {
    const QStringList values = FieldValues();
    // On false the grid and fields stay as they were, typed values included.
    if (!m_editor.Add(values))
        return false;
    Reload();
    // The new row is shown where the list's order put it, chosen, so the clerk sees what was kept.
    const QStringList added = m_editor.Normalised(values);
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_editor.SameKey(m_rows[r], added)) {
            // Making it current also runs RowChosen, refilling the fields from the stored row.
            m_grid->setCurrentCell(r, 0);
            m_grid->scrollToItem(m_grid->item(r, 0), QAbstractItemView::PositionAtCenter);
            break;
        }
    m_ui.Information(QStringLiteral("추가되었습니다."));
    return true;
}

bool CodeTablePage::OnChangeClicked() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size()) {
        m_ui.Warning(QStringLiteral("변경할 자료를 목록에서 선택하세요."));
        return false;
    }
    // The editor gets the row's raw values as they were loaded to find the record, and the typed
    // values to write.
    if (!m_editor.Change(m_rows[row], FieldValues()))
        return false;
    Reload();
    return true;
}

bool CodeTablePage::OnDeleteClicked() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size()) {
        m_ui.Warning(QStringLiteral("삭제할 자료를 목록에서 선택하세요."));
        return false;
    }
    if (!m_editor.Delete(m_rows[row]))
        return false;
    Reload();
    // The deleted row's values would otherwise stay in the fields.
    SetFieldValues({});
    return true;
}

// ---------------------------------------------------------------------------------------
// Deposit groups

DepositGroupPage::DepositGroupPage(Store& store, Ui& ui, const QString& corvanGubun, QWidget* parent)
    : QWidget(parent), m_store(store), m_ui(ui), m_editor(store, ui, corvanGubun), m_corvan(corvanGubun) {
    setObjectName(QStringLiteral("hingdetail"));
    m_company = new QComboBox(this);
    m_group = new QComboBox(this);
    m_kind = new QComboBox(this);
    m_company->setObjectName(QStringLiteral("ComboBox1"));
    m_group->setObjectName(QStringLiteral("ComboBox2"));
    m_kind->setObjectName(QStringLiteral("ComboBox3"));
    auto* top = new QHBoxLayout;
    top->addWidget(CaptionPanel(QStringLiteral("업체"), this, 50));
    top->addWidget(m_company, 2);
    top->addWidget(CaptionPanel(QStringLiteral("그룹"), this, 50));
    top->addWidget(m_group, 1);
    top->addWidget(CaptionPanel(QStringLiteral("이체구분"), this, 70));
    top->addWidget(m_kind, 2);
    for (QComboBox* c : {m_company, m_group, m_kind})
        connect(c, &QComboBox::currentIndexChanged, this, [this, &ui] { Guard(ui, [this] { ReloadItems(); }); });

    m_items = MakeGrid({QStringLiteral("은행"), QStringLiteral("계좌번호"), QStringLiteral("금액"),
                        QStringLiteral("이름"), QStringLiteral("통장인자내역"), QStringLiteral("비고"),
                        QStringLiteral("급여구분"), QStringLiteral("납부자번호")},
                       this);
    connect(m_items, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0)
            return;
        // Field edits 0 to 6 take grid columns 0 to 5 and 7; column 6 (급여구분) has no edit and goes
        // to m_money instead.
        const int cols[] = {0, 1, 2, 3, 4, 5, 7};
        for (int i = 0; i < 7; ++i)
            m_fields[i]->setText(m_items->item(row, cols[i]) ? m_items->item(row, cols[i])->text() : QString());
        // Column 0 shows "code name", so the bank code field is overwritten with the code alone
        // from m_itemKeys.
        m_fields[0]->setText(m_itemKeys.value(row).first);
        const QTableWidgetItem* money = m_items->item(row, 6);
        // The pay kind code stored on the cell by ReloadItems is mapped to the combo's index; with
        // no cell the first item is chosen.
        m_money->setCurrentIndex(money ? DepositPayKindItem(money->data(Qt::UserRole).toString(), m_corvan) : 0);
    });

    auto* fields = new QGridLayout;
    const QStringList captions{QStringLiteral("은행코드"),  QStringLiteral("계좌번호"),     QStringLiteral("금액"),
                               QStringLiteral("이름"),      QStringLiteral("통장인자내역"), QStringLiteral("비고"),
                               QStringLiteral("납부자번호")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        m_fields << e;
        // Four fields to a grid row: fields 0-3 in row 0, fields 4-6 in row 1, columns 0 to 5,
        // leaving row 1's columns 6 and 7 for the pay kind combo.
        fields->addWidget(CaptionPanel(captions[i], this, 90), i / 4, (i % 4) * 2);
        fields->addWidget(e, i / 4, (i % 4) * 2 + 1);
    }
    m_money = new QComboBox(this);
    m_money->setObjectName(QStringLiteral("ComboBox4"));
    m_money->addItems(PayKindItems());
    fields->addWidget(CaptionPanel(QStringLiteral("급여구분"), this, 90), 1, 6);
    fields->addWidget(m_money, 1, 7);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GuardedButton(QStringLiteral("그룹삭제"), this, ui, [this] { OnDeleteGroupClicked(); }));
    buttons->addStretch();
    buttons->addWidget(GuardedButton(QStringLiteral("추가"), this, ui, [this] { OnAddClicked(); }));
    buttons->addWidget(GuardedButton(QStringLiteral("변경"), this, ui, [this] { OnChangeClicked(); }));
    buttons->addWidget(GuardedButton(QStringLiteral("삭제"), this, ui, [this] { OnDeleteClicked(); }));

    m_groups = MakeGrid({QStringLiteral("업체"), QStringLiteral("그룹"), QStringLiteral("이체구분"),
                         QStringLiteral("건수"), QStringLiteral("금액")},
                        this);
    m_groups->setMaximumHeight(150);
    m_groups->setObjectName(QStringLiteral("groupHistory"));
    m_groups->setToolTip(QStringLiteral("더블클릭 또는 Enter: 그룹의 내역 보기"));
    // The filter catches Enter on the group list (see eventFilter).
    m_groups->installEventFilter(this);
    connect(m_groups, &QTableWidget::cellDoubleClicked, this,
            [this, &ui](int row) { Guard(ui, [this, row] { OpenGroup(row); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_items, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("입금그룹 내역"), this));
    layout->addWidget(m_groups);
}

void DepositGroupPage::ReloadLists() {
    // Blocked so refilling three combos does not reload the items three times; ReloadItems runs
    // once at the end.
    const QSignalBlocker b1(m_company), b2(m_group), b3(m_kind);
    auto fill = [](QComboBox* combo, const Result& rows) {
        // The choice is kept by code across the refill; a code no longer listed falls back to the
        // first item.
        const QString was = combo->currentData().toString();
        combo->clear();
        for (int r = 0; r < rows.Count(); ++r)
            combo->addItem(rows.Text(r, 0) + u' ' + rows.Text(r, 1), rows.Text(r, 0));
        combo->setCurrentIndex(qMax(0, combo->findData(was)));
    };
    fill(m_company,
         m_store.Select(QStringLiteral("select company_code, company_name from customer order by company_code")));
    fill(m_group, m_store.Select(QStringLiteral("select grp_code, grp_name from grpcode order by grp_code")));
    const Result kinds = m_editor.DepositKinds();
    // Kinds carry no item data, so the choice is kept by its text; m_kinds holds each item's first
    // two columns in item order for Key.
    const QString was = m_kind->currentText();
    m_kind->clear();
    m_kinds.clear();
    for (int r = 0; r < kinds.Count(); ++r) {
        m_kinds << qMakePair(kinds.Text(r, 0), kinds.Text(r, 1));
        m_kind->addItem(kinds.Text(r, 0) + u' ' + kinds.Text(r, 2) + QStringLiteral(" (") + kinds.Text(r, 1) + u')');
    }
    m_kind->setCurrentIndex(qMax(0, m_kind->findText(was)));
    ReloadItems();
}

DepositGroupKey DepositGroupPage::Key() const {
    // With no kind chosen the index is -1 and value() gives a pair of empty strings.
    const auto kind = m_kinds.value(m_kind->currentIndex());
    return {m_company->currentData().toString(), m_group->currentData().toString(), kind.first, kind.second};
}

DepositGroupItem DepositGroupPage::EnteredItem() const {
    return {m_fields[0]->text(),
            m_fields[1]->text(),
            m_fields[2]->text(),
            m_fields[3]->text(),
            m_fields[4]->text(),
            m_fields[5]->text(),
            DepositPayKindCode(m_money->currentIndex(), m_corvan),
            m_fields[6]->text()};
}

void DepositGroupPage::ReloadItems() {
    const Result items = m_editor.Items(Key());
    // Bank names are read on each reload, so a bank added on another tab shows at once.
    const QHash<QString, QString> banks = m_store.Map(QStringLiteral("select bank_code, bank_name from bankcode"));
    m_items->setRowCount(items.Count());
    m_itemKeys.clear();
    for (int r = 0; r < items.Count(); ++r) {
        const QString bank = items.Text(r, u"bank_code");
        m_itemKeys << qMakePair(bank, items.Text(r, u"account_no"));
        const QString money = items.Text(r, u"money_gubun");
        SetRow(m_items, r,
               {bank + u' ' + banks.value(bank), items.Text(r, u"account_no"), FormatAmount(items.Number(r, u"amount")),
                items.Text(r, u"name"), items.Text(r, u"payment_no"), items.Text(r, u"bigo"),
                DepositPayKindText(money, m_corvan), items.Text(r, u"napbu_no")},
               {2});
        // The raw pay kind code is kept on the cell, since the text shown is DepositPayKindText's
        // form, and the selection handler maps the code back to the combo.
        m_items->item(r, 6)->setData(Qt::UserRole, money);
    }
    FitColumnsToWidth(m_items, {5, 0, 3, 4});
    // The group list shows every group, whatever the combos choose.
    const Result groups = m_editor.Groups();
    const QHash<QString, QString> names =
        m_store.Map(QStringLiteral("select company_code, company_name from customer"));
    m_groups->setRowCount(groups.Count());
    m_groupKeys.clear();
    for (int r = 0; r < groups.Count(); ++r) {
        // m_groupKeys holds each listed group's company, group and kind, in row order, for
        // OpenGroup.
        m_groupKeys << QStringList{groups.Text(r, 0), groups.Text(r, 1), groups.Text(r, 2)};
        SetRow(m_groups, r,
               {groups.Text(r, 0) + u' ' + names.value(groups.Text(r, 0)), groups.Text(r, 1),
                GroupKindText(groups.Text(r, 2)), FormatAmount(groups.Number(r, u"req_cnt")),
                FormatAmount(groups.Number(r, u"req_amt"))},
               {3, 4});
    }
    FitColumnsToWidth(m_groups, {0, 2}, Spare::LeftEmpty);
}

void DepositGroupPage::OpenGroup(int row) {
    if (row < 0 || row >= m_groupKeys.size())
        return;
    // Copied because ReloadItems rebuilds m_groupKeys.
    const QStringList key = m_groupKeys[row];
    {
        // Signals are blocked so setting three combos costs one reload; a code no longer in a
        // combo leaves that combo as it was.
        const QSignalBlocker b1(m_company), b2(m_group), b3(m_kind);
        for (auto [combo, code] : {std::pair{m_company, key[0]}, std::pair{m_group, key[1]}})
            if (const int i = combo->findData(code); i >= 0)
                combo->setCurrentIndex(i);
        // The history counts a kind over its institution codes: its first is chosen.
        for (int i = 0; i < m_kinds.size(); ++i)
            if (m_kinds[i].first == key[2]) {
                m_kind->setCurrentIndex(i);
                break;
            }
    }
    ReloadItems();
    // The same group is made current again after the reload; indexOf gives -1 when it is gone.
    m_groups->setCurrentCell(int(m_groupKeys.indexOf(key)), 0);
}

bool DepositGroupPage::eventFilter(QObject* watched, QEvent* event) {
    // Enter opens the history row; the dialog's default button never sees it.
    if (watched == m_groups && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The event is consumed, so it never reaches the dialog's default button, and opening
            // the group runs under Guard like the double-click.
            Guard(m_ui, [this] { OpenGroup(m_groups->currentRow()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DepositGroupPage::OnAddClicked() {
    const DepositGroupItem item = EnteredItem();
    if (!m_editor.AddItem(Key(), item))
        return false;
    ReloadItems();
    // Its row, by bank and account as they were stored (trimmed).
    const int row = int(m_itemKeys.indexOf(qMakePair(item.bank.trimmed(), item.account.trimmed())));
    if (row >= 0) {
        m_items->setCurrentCell(row, 0);
        m_items->scrollToItem(m_items->item(row, 0), QAbstractItemView::PositionAtCenter);
    }
    m_ui.Information(QStringLiteral("추가되었습니다."));
    return true;
}

bool DepositGroupPage::OnChangeClicked() {
    const int row = m_items->currentRow();
    if (row < 0 || row >= m_itemKeys.size()) {
        m_ui.Warning(QStringLiteral("변경할 자료를 목록에서 선택하세요."));
        return false;
    }
    // The item is found by the bank and account it was loaded with, so both may be changed by the
    // typed values.
    if (!m_editor.ChangeItem(Key(), m_itemKeys[row].first, m_itemKeys[row].second, EnteredItem()))
        return false;
    ReloadItems();
    return true;
}

bool DepositGroupPage::OnDeleteClicked() {
    const int row = m_items->currentRow();
    if (row < 0 || row >= m_itemKeys.size()) {
        m_ui.Warning(QStringLiteral("삭제할 자료를 목록에서 선택하세요."));
        return false;
    }
    if (!m_editor.DeleteItem(Key(), m_itemKeys[row].first, m_itemKeys[row].second))
        return false;
    ReloadItems();
    return true;
}

bool DepositGroupPage::OnDeleteGroupClicked() {
    // Deletes the group the three combos choose, not the row current in the group list.
    if (!m_editor.DeleteGroup(Key()))
        return false;
    ReloadItems();
    return true;
}

// ---------------------------------------------------------------------------------------

CodeTablesDialog::CodeTablesDialog(Store& store, Ui& ui, const QString& corvanGubun, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCodeFrm"));
    setWindowTitle(QStringLiteral("코드관리"));
    setFont(HostFont());
    m_tabs = new QTabWidget(this);
    // One tab per definition, in the order CodeTableDefs gives.
    for (const CodeTableDef& def : CodeTableDefs()) {
        auto* page = new CodeTablePage(store, ui, def, corvanGubun, m_tabs);
        m_pages << page;
        m_tabs->addTab(page, def.caption);
    }
    m_groups = new DepositGroupPage(store, ui, corvanGubun, m_tabs);
    m_tabs->addTab(m_groups, QStringLiteral("입금그룹"));
    // Codes typed on one tab are offered on the others at once.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, &ui](int index) {
        Guard(ui, [&] {
            // Every tab other than m_groups was added as a CodeTablePage, so the cast holds.
            if (m_tabs->widget(index) == m_groups)
                m_groups->ReloadLists();
            else
                static_cast<CodeTablePage*>(m_tabs->widget(index))->Reload();
        });
    });
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    // The code pages are loaded before measuring, so their widths reflect their data; the deposit
    // page loads when its tab is first chosen.
    for (CodeTablePage* p : m_pages)
        p->Reload();
    // As wide as the widest table wants, within the screen; the grids fit what they get.
    int wanted = 0;
    for (CodeTablePage* p : m_pages)
        wanted = std::max(wanted, WholeColumnsWidth(p->Grid()));
    const int margins = 2 * (layout->contentsMargins().left() + 12);
    const QSize room = ScreenRoom(this);
    // At least 980 wide, and at most the screen's room; the height is 680, again capped: wanted
    // 1100 with 12-pixel layout margins gives 1148.
    resize(std::min(std::max(wanted + margins, 980), room.width()), std::min(680, room.height()));
}

// Pages are named after their table (setObjectName(def.table)); nullptr when no tab shows that
// table.
CodeTablePage* CodeTablesDialog::Page(const QString& table) const {
    for (CodeTablePage* p : m_pages)
        if (p->objectName() == table)
            return p;
    return nullptr;
}

} // namespace belnorfb

