#pragma once
// The print selection dialog without its window: the date, company, order and result choices
// of a deposit or withdrawal report, the statement they compose, and the report they make.

#include "common/logic/codelists.h"
#include "core/requestreport.h"

#include <QDate>

namespace belnorfb {

class Clock;
class Ui;

// What the print dialog shows and does, for either report.
class PrintChoices {
public:
    virtual ~PrintChoices() = default;
    virtual QString Caption() const = 0;
    virtual bool HasDate() const = 0;
    // "출력": composes the statement; false, after a warning, when it selects no row.
    virtual bool Print() = 0;
    // Lays the report of the last "출력" out (running the statement again, every counter from 0).
    virtual ReportTotals Generate(report::PageSink& sink) = 0;
    // The lines of the last "출력" as a spreadsheet, in the report's columns.
    virtual Sheet MakeSheet() = 0;
    // The name "엑셀로 저장" gives the spreadsheet in DataFolder.
    virtual QString SheetFileName() const = 0;
    // "엑셀로 저장": composes the statement as "출력" does, then writes its lines to
    // DataFolder/SheetFileName and says so; false, after "출력"'s warning, when it selects no
    // row. Throws std::runtime_error when the file cannot be written.
    bool SaveSheet(Ui& ui);

    QString DataFolder; // the home's data folder, where "엑셀로 저장" writes

    QDate PrintDate;
    ChoiceList Companies;     // "전체", then names
    QStringList CompanyCodes; // behind Companies, from index 1
    ChoiceList Groups;        // groups only: "전체", then names
    QStringList GroupCodes;   // behind Groups, from index 1
    ChoiceList Orders;
    ChoiceList Results; // requests only
    PrintQuery Query;   // PrintQueryText and its values
    // The 휴일 table, marked in the date's calendar.
    QMap<QDate, QString> Holidays;
};

class PrintSelection final : public PrintChoices {
public:
    // `tradeCode` and `gikwanCode` are the workbench's selected kind; `branchName` its branch.
    PrintSelection(Ui& ui, Store& store, Clock& clock, bool withdrawal, QString tradeCode, QString gikwanCode,
                   QString branchName);

    // The dialog shown: today's date, "전체" and the companies by name, "미처리"; without a
    // company, a warning and no selection in the company and order lists.
    void Open();
    bool Print() override;
    ReportTotals Generate(report::PageSink& sink) override;
    Sheet MakeSheet() override;
    QString SheetFileName() const override; // Prt_yyyy-mm-dd_<kind>_<institution code>.xlsx
    QString Caption() const override; // "대량입금 출력 ", "대량출금 출력 "
    bool HasDate() const override { return true; }
    RequestReportOptions Options() const;

private:
    Ui& m_ui;
    Store& m_store;
    Clock& m_clock;
    bool m_withdrawal;
    QString m_tradeCode, m_gikwanCode, m_branchName;
    RequestReportOptions m_options; // as chosen when "출력" was clicked
};

// The group manager's print dialog: company and group, by group or by company.
class GroupPrintSelection final : public PrintChoices {
public:
    // `tradeListText` is the text of the manager's kind list; the kind and institution code
    // are the manager's selected ones.
    GroupPrintSelection(Ui& ui, Store& store, Clock& clock, QString tradeCode, QString gikwanCode,
                        QString tradeListText, QString branchName);

    // "전체" and the companies, then "전체" and the groups; a warning and a stop when either
    // list has nothing to offer.
    void Open();
    bool Print() override;
    ReportTotals Generate(report::PageSink& sink) override;
    Sheet MakeSheet() override;
    QString SheetFileName() const override; // Grp_<kind>_<institution code>.xlsx
    QString Caption() const override { return QStringLiteral("대량입금 그룹 출력 "); }
    bool HasDate() const override { return false; }
    GroupReportOptions Options() const;

private:
    Ui& m_ui;
    Store& m_store;
    Clock& m_clock;
    QString m_tradeCode, m_gikwanCode, m_tradeListText, m_branchName;
    GroupReportOptions m_options;
};

namespace msg {
inline const QString kNoCompaniesToPrint = QStringLiteral("등록된 거래처가 없습니다. 확인요망");
inline const QString kNoGroupsToPrint = QStringLiteral("등록된 그룹 없습니다.");
inline const QString kNothingToPrint = QStringLiteral("선택한 조건의 출력할 자료가 없습니다.");
} // namespace msg

} // namespace belnorfb
