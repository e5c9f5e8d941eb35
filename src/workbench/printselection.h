#pragma once
// The print selection dialog without its window: the date, company, order and result choices
// of a deposit or withdrawal report, the statement they compose, and the report they make.

#include "core/requestreport.h"
#include "workbench/codelists.h"

#include <QDate>

namespace belnorfb {

class Clock;
class Ui;

class PrintSelection {
public:
    // `tradeCode` and `gikwanCode` are the workbench's selected kind; `branchName` its branch.
    PrintSelection(Ui& ui, Store& store, Clock& clock, bool withdrawal, QString tradeCode, QString gikwanCode,
                   QString branchName);

    // The dialog shown: today's date, "전체" and the companies by name, "미처리"; without a
    // company, a warning and no selection in the company and order lists.
    void Open();
    // "출력": composes the statement; false, after a warning, when it selects no row.
    bool Print();
    // Lays the report of the last "출력" out (running the statement again, every counter from 0).
    ReportTotals Generate(report::PageSink& sink);

    QString Caption() const; // "대량입금 출력 ", "대량출금 출력 "
    RequestReportSpec Spec() const;

    QDate PrintDate;
    ChoiceList Companies;     // ComboBox1: "전체", then names
    QStringList CompanyCodes; // behind Companies, from index 1
    ChoiceList Orders;        // ComboBox2
    ChoiceList Results;       // ResultCombobox
    PrintQuery Query;         // PrintQueryText and its values

private:
    Ui& m_ui;
    Store& m_store;
    Clock& m_clock;
    bool m_withdrawal;
    QString m_tradeCode, m_gikwanCode, m_branchName;
    RequestReportSpec m_spec; // as chosen when "출력" was clicked
};

namespace msg {
inline const QString kNoCompaniesToPrint = QStringLiteral("등록된 거래처가 없습니다. 확인요망");
inline const QString kNothingToPrint = QStringLiteral("선택한 조건의 출력할 자료가 없습니다.");
} // namespace msg

} // namespace belnorfb
