/*
 * Builds the layout editor's window over a LayoutEditor that holds all the state. Each control
 * edit writes into the editor's fields or calls one of its actions, and ShowState copies the
 * editor's state back into the controls. m_showing is raised while ShowState writes, so the change
 * signals it provokes are not written back. The text sample is shown, or the sheet table when the
 * editor holds spreadsheet rows. A mouse selection in the sample or a click on a sheet cell marks
 * a field, and every way of closing passes through done.
 */
#include "common/windows/importlayoutdialog.h"

#include "common/logic/layouteditor.h"
#include "common/windows/mainform.h"
#include "core/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace belnorfb {

ImportLayoutDialog::ImportLayoutDialog(Ui& ui, LayoutEditor& editor, const QString& caption, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_editor(editor) {
    setObjectName(QStringLiteral("TextLoadfrm"));
    // The editor's ReadAs, when not empty, follows the caption after a space.
    setWindowTitle(m_editor.ReadAs.isEmpty() ? caption : caption + u' ' + m_editor.ReadAs);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* apply = new QPushButton(QStringLiteral("저 장"), this);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    auto* ok = new QPushButton(QStringLiteral("확 인"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    top->addWidget(apply);
    top->addWidget(ok);
    auto* modesBox = new QGroupBox(QStringLiteral("구분자 선택"), this);
    modesBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* ml = new QHBoxLayout(modesBox);
    m_modes = new QButtonGroup(this);
    const QStringList modes{QStringLiteral("구분자 없슴"), QStringLiteral("탭으로 구분"),
                            QStringLiteral("콤마로 구분")};
    for (int i = 0; i < modes.size(); ++i) {
        auto* b = new QRadioButton(modes[i], modesBox);
        // Button ids 0 to 2 are the values the editor's Mode takes, so button(Mode) in ShowState
        // finds the one to check.
        m_modes->addButton(b, i);
        ml->addWidget(b);
    }
    top->addWidget(modesBox);
    root->addLayout(top);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(CaptionPanel(QStringLiteral("Text Loading방식 선택"), this, 150));
    m_number = new QComboBox(this);
    m_number->setObjectName(QStringLiteral("ComboBox1"));
    // Layout numbers 01 to 15, zero-padded to two digits (7 shows as 07); ShowState selects
    // SelectedLayout by this text.
    for (int i = 1; i <= 15; ++i)
        m_number->addItem(QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
    numberRow->addWidget(m_number);
    numberRow->addWidget(CaptionPanel(QStringLiteral("설 명"), this));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("Edit1"));
    m_description->setMaxLength(30);
    numberRow->addWidget(m_description, 1);
    root->addLayout(numberRow);

    m_grid = new QTableWidget(LayoutEditor::kRows, 4, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("시작위치"), QStringLiteral("종료위치"),
                                       QStringLiteral("크    기"), QStringLiteral("내    용")});
    m_grid->setVerticalHeaderLabels({QStringLiteral("사    번"), QStringLiteral("이    름"), QStringLiteral("금    액"),
                                     QStringLiteral("은행코드"), QStringLiteral("계좌번호"),
                                     QStringLiteral("납부자번호")});
    const int widths[] = {79, 74, 64, 250};
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->verticalHeader()->setMinimumWidth(70);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Sized to show all kRows rows, each fixed at 24 pixels, with no scroll bar.
    m_grid->setFixedHeight(30 + LayoutEditor::kRows * 24 + 4);
    root->addWidget(m_grid);

    m_sample = new QTextEdit(this);
    m_sample->setObjectName(QStringLiteral("RichEdit1"));
    m_sample->setReadOnly(true);
    m_sample->setLineWrapMode(QTextEdit::NoWrap);
    m_sample->setAcceptRichText(false);
    QFont fixed(QStringLiteral("NanumGothicCoding"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_sample->setFont(fixed);
    // Lets eventFilter see mouse releases on the sample's viewport.
    m_sample->viewport()->installEventFilter(this);
    root->addWidget(m_sample, 1);
    m_sheet = new QTableWidget(this);
    m_sheet->setObjectName(QStringLiteral("SheetGrid"));
    m_sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sheet->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sheet->verticalHeader()->setDefaultSectionSize(22);
    root->addWidget(m_sheet, 1);
    auto* footer = new QLabel(
        QStringLiteral(" ※ Text Loading시 사용하지 않는 구분필드의 값들은 반드시 0 으로 Setting해 주시기 바랍니다."),
        this);
    footer->setObjectName(QStringLiteral("Panel6"));
    root->addWidget(footer);
    resize(564, 457);
    // Chooses between sample and sheet once, from the rows the editor already holds.
    ShowSheetRows();

    connect(m_sample, &QTextEdit::selectionChanged, this, [this] {
        const QTextCursor c = m_sample->textCursor();
        // Only tracks the selection; the field itself is marked on mouse release in eventFilter.
        m_editor.Track(c.selectionStart(), c.selectionEnd() - c.selectionStart());
    });
    connect(m_sheet, &QTableWidget::cellClicked, this, [this](int row, int column) {
        Guard(m_ui, [&] { m_editor.MarkCell(row, column); });
        ShowState();
    });
    // Needs no m_showing check: setChecked in ShowState does not emit idClicked, which comes only
    // from a click.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { m_editor.Mode = id; });
    connect(m_number, &QComboBox::currentTextChanged, this, [this](const QString& number) {
        // ShowState's setCurrentText emits this signal, and m_showing keeps that from reloading
        // the layout.
        if (m_showing)
            return;
        Guard(m_ui, [&] { m_editor.ChangeLayoutNumber(number); });
        ShowState();
    });
    connect(m_description, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_showing)
            m_editor.Description = t;
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int) {
        // Table rows count from 0 and the editor's rows from 1: table row 0 is CurrentRow 1.
        if (!m_showing && row >= 0)
            m_editor.CurrentRow = row + 1;
    });
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (m_showing)
            return;
        // Grid is indexed from 1, so table row 2 edits Grid[3]; the column picks start, end, size
        // or text in display order.
        LayoutEditor::Row& r = m_editor.Grid[row + 1];
        QString* cells[] = {&r.start, &r.end, &r.size, &r.text};
        *cells[column] = m_grid->item(row, column)->text();
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        Guard(m_ui, [this] { m_editor.Apply(); });
        ShowState();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // accept then passes through done, so the editor's Close still runs after Ok.
        m_editor.Ok();
        accept();
    });
    // Fills the controls from the editor's state before the window first shows.
    ShowState();
}

void ImportLayoutDialog::ShowSheetRows() {
    const bool sheet = !m_editor.SheetRows.isEmpty();
    m_sample->setVisible(!sheet);
    m_sheet->setVisible(sheet);
    if (!sheet)
        return;
    // The widest row sets the column count; shorter rows leave their trailing cells empty.
    int columns = 0;
    for (const QStringList& row : m_editor.SheetRows)
        columns = std::max(columns, int(row.size()));
    m_sheet->setRowCount(int(m_editor.SheetRows.size()));
    m_sheet->setColumnCount(columns);
    // A column's letter as the spreadsheet shows it, and its number as the layout keeps it.
    QStringList headers;
    for (int c = 0; c < columns; ++c) {
        QString letters;
        // Spreadsheet letters from the 1-based number n: index 0 gives A, 25 gives Z, 26 gives AA
        // and 27 gives AB, shown with its index as "AB (27)".
        for (int n = c + 1; n > 0; n = (n - 1) / 26)
            letters.prepend(QChar(u'A' + (n - 1) % 26));
        headers << letters + QStringLiteral(" (") + QString::number(c) + u')';
    }
    m_sheet->setHorizontalHeaderLabels(headers);
    QStringList rows;
    // Row headers are the sheet's own row numbers kept by the editor, not the table's positions.
    for (int number : m_editor.SheetRowNumbers)
        rows << QString::number(number);
    m_sheet->setVerticalHeaderLabels(rows);
    for (int r = 0; r < m_editor.SheetRows.size(); ++r)
        for (int c = 0; c < m_editor.SheetRows[r].size(); ++c)
            m_sheet->setItem(r, c, new QTableWidgetItem(m_editor.SheetRows[r][c]));
    m_sheet->resizeColumnsToContents();
    // A long title in a first row does not push the other columns out of sight.
    for (int c = 0; c < columns; ++c)
        m_sheet->setColumnWidth(c, std::min(m_sheet->columnWidth(c), 220));
    // Room for a dozen rows and a few columns on the clerk's 1366x768 screen.
    resize(std::max(width(), 760), std::max(height(), 640));
}

void ImportLayoutDialog::ShowState() {
    m_showing = true;
    // Resetting only on a change keeps the cursor and selection when the text is unchanged, since
    // setPlainText would clear them.
    if (m_sample->toPlainText() != m_editor.ShownText) {
        m_sample->setPlainText(m_editor.ShownText);
        // Hangul glyphs fill the font's whole height: a little room between the lines keeps
        // them apart. Only the spacing changes, never a character or its position.
        QTextCursor all(m_sample->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat spaced;
        // 140 percent of the normal line height.
        spaced.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(spaced);
    }
    // A Mode with no button leaves the earlier check in place.
    if (QAbstractButton* b = m_modes->button(m_editor.Mode))
        b->setChecked(true);
    m_number->setCurrentText(m_editor.SelectedLayout);
    m_description->setText(m_editor.Description);
    for (int r = 1; r <= LayoutEditor::kRows; ++r) {
        const LayoutEditor::Row& row = m_editor.Grid[r];
        const QString cells[] = {row.start, row.end, row.size, row.text};
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r - 1, c, new QTableWidgetItem(cells[c]));
    }
    m_grid->setCurrentCell(m_editor.CurrentRow - 1, 0);
    m_showing = false;
}

bool ImportLayoutDialog::eventFilter(QObject* watched, QEvent* event) {
    // The field is marked from the selection the mouse has just made.
    if (watched == m_sample->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QTextCursor c = m_sample->textCursor();
        // Length is end minus start; with no selection the two are equal and the length is 0.
        Guard(m_ui, [&] { m_editor.Mark(c.selectionStart(), c.selectionEnd() - c.selectionStart()); });
        ShowState();
    }
    return QDialog::eventFilter(watched, event);
}

void ImportLayoutDialog::done(int result) {
    // Closing by any way asks about a changed layout.
    Guard(m_ui, [this] { m_editor.Close(); });
    QDialog::done(result);
}

} // namespace belnorfb
