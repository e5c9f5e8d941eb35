/*
 * Builds the print selection dialog over a PrintChoices object and keeps that object in step with
 * the controls. Each date or combo change is written straight back into the matching field of the
 * selection, so Print and SaveSheet act on what the dialog shows. selection.HasDate() chooses the
 * layout: the request rows (date, company, order, result) or the group rows (company, group,
 * order). Both buttons run their work through Guard with the dialog's Ui and leave the dialog
 * open; 취소 rejects it.
 */
#include "common/windows/printdialog.h"

#include "common/logic/printselection.h"
#include "common/windows/holidaycalendar.h"
#include "common/windows/mainform.h"
#include "common/windows/reportpreview.h"
#include "core/ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace belnorfb {

PrintDialog::PrintDialog(Ui& ui, PrintChoices& selection, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_selection(selection) {
    setObjectName(QStringLiteral("Prtmainfrm"));
    setWindowTitle(selection.Caption());
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_date = new QDateEdit(selection.PrintDate, this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    MarkHolidays(m_date->calendarWidget(), selection.Holidays);
    m_companies = new QComboBox(this);
    m_companies->setObjectName(QStringLiteral("ComboBox1"));
    m_orders = new QComboBox(this);
    m_orders->setObjectName(QStringLiteral("ComboBox2"));
    m_results = new QComboBox(this);
    m_results->setObjectName(QStringLiteral("ResultCombobox"));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("ComboBox3"));
    // HasDate() picks the layout; a row whose control is nullptr is left out of the grid below.
    const bool requests = selection.HasDate();
    // The request dialog: date, company, order, result; the group dialog: company, group, order.
    const std::pair<const char16_t*, QWidget*> rows[] = {{u"출력 이체일자 기간선택", requests ? m_date : nullptr},
                                                         {u"거래처 선택", m_companies},
                                                         {u"그룹 선택", requests ? nullptr : m_groups},
                                                         {u"정렬 기준 자료", m_orders},
                                                         {u"처리 결과", requests ? m_results : nullptr}};
    // Rows are packed because r advances only for kept controls: the group layout puts company in
    // row 0, group in row 1 and order in row 2, with no blank row.
    int r = 0;
    for (const auto& [caption, control] : rows) {
        if (!control)
            continue;
        grid->addWidget(CaptionPanel(QString::fromUtf16(caption), this, 140), r, 0);
        grid->addWidget(control, r++, 1);
    }
    // These controls are children of the dialog, so one that is not placed would still show at its
    // top-left corner. indexOf below 0 finds it, for example date and result in the group layout.
    for (QWidget* unused :
         {static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_groups), static_cast<QWidget*>(m_results)})
        if (grid->indexOf(unused) < 0)
            unused->hide();
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("출력"), this);
    print->setObjectName(QStringLiteral("Button1"));
    auto* sheet = new QPushButton(QStringLiteral("엑셀로 저장"), this);
    sheet->setObjectName(QStringLiteral("SheetButton"));
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(sheet);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    // The boxes are filled before the connections below are made, so adding items and setting the
    // stored index writes nothing back into the selection.
    const auto fill = [](QComboBox* box, const ChoiceList& list) {
        box->addItems(list.items);
        box->setCurrentIndex(list.index);
    };
    fill(m_companies, selection.Companies);
    fill(m_orders, selection.Orders);
    fill(m_results, selection.Results);
    fill(m_groups, selection.Groups);
    // From here on each change writes straight into m_selection, which must outlive the dialog.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_selection.PrintDate = d; });
    connect(m_companies, &QComboBox::currentIndexChanged, this, [this](int i) { m_selection.Companies.index = i; });
    connect(m_groups, &QComboBox::currentIndexChanged, this, [this](int i) { m_selection.Groups.index = i; });
    connect(m_orders, &QComboBox::currentIndexChanged, this, [this](int i) { m_selection.Orders.index = i; });
    connect(m_results, &QComboBox::currentIndexChanged, this, [this](int i) { m_selection.Results.index = i; });
    connect(print, &QPushButton::clicked, this, &PrintDialog::Print);
    connect(sheet, &QPushButton::clicked, this, &PrintDialog::SaveSheet);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // As tall as the rows it shows: the group dialog has no date row, and no gap for one.
    resize(380, sizeHint().height());
}

void PrintDialog::Print() {
    Guard(m_ui, [this] {
        // The selection's Print() decides whether a preview follows; when it returns false nothing
        // is shown.
        if (!m_selection.Print())
            return;
        // The generator calls Generate each time the preview asks for pages, reading the selection
        // as it stands at that moment.
        ReportPreview preview([this](report::PageSink& sink) { m_selection.Generate(sink); }, this);
        m_ui.RunModal(&preview);
    });
}

// Saving goes through the selection with the same Ui the dialog uses.
void PrintDialog::SaveSheet() {
    Guard(m_ui, [this] { m_selection.SaveSheet(m_ui); });
}

} // namespace belnorfb
