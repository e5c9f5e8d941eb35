#pragma once
// The printed list of a day's requests of one transfer kind (deposits or withdrawals), with a
// subtotal after each group of rows and a grand total, laid out into pages; and the selection
// behind it.

#include "core/codenames.h"
#include "core/report.h"
#include "core/xlsxexport.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

namespace belnorfb {

class Cursor;
class Store;

enum class PrintResult { Unprocessed, Normal, All }; // 미처리, 정상처리, 전체
enum class PrintOrder { ByDate, ByCompany };         // 이체일자별, 거래처별

// What the print dialog chose, and what the workbench tells the report.
struct RequestReportOptions {
    bool withdrawal = false;
    QString tradeCode, gikwanCode;
    QString transferDate;  // yyyymmdd
    QString companyCode;   // empty: every company (전체)
    QString companyChoice; // the company list's text: "전체" or the company's name
    PrintResult result = PrintResult::Unprocessed;
    PrintOrder order = PrintOrder::ByDate;
    QDate printedOn;
    QString branchName;
};

// The statement selecting the report's rows, with its values.
struct PrintQuery {
    QString sql;
    QVariantList params;
};
PrintQuery RequestPrintQuery(const RequestReportOptions& options);

// Names read once for a whole report.
struct ReportNames : CodeNames {
    QString tradeName; // the kind's name; the code when it has none
    static ReportNames Read(Store& store, const QString& tradeCode);
};

struct ReportTotals {
    int lines = 0;
    double amount = 0;
    int groups = 0;
};

// Lays the rows of `rows` (the print query's result) into pages. Every counter starts again
// at 0, so generating again gives the same pages.
ReportTotals GenerateRequestReport(const RequestReportOptions& options, const ReportNames& names, Cursor& rows,
                                   report::PageSink& sink);

// The printed list of withdrawal group items.
enum class GroupPrintOrder { ByGroup, ByCompany }; // 그룹별, 거래처별

struct GroupReportOptions {
    QString tradeCode, gikwanCode; // the group manager's selected kind
    QString tradeListText;         // the text of its kind list, for the title
    QString companyCode;           // empty: every company (전체)
    QString groupCode;             // empty: every group (전체)
    GroupPrintOrder order = GroupPrintOrder::ByGroup;
    QDate printedOn;
    QString branchName;
};

// The report's detail lines as a spreadsheet, one row a line, in the report's columns (no
// subtotals: the sheet sums and sorts them itself).
Sheet RequestReportSheet(const RequestReportOptions& options, const ReportNames& names, Cursor& rows);

// With a company chosen, that company's items of the kind; with a group chosen, that group's
// items (of every company and kind when no company is chosen); with neither, every item.
PrintQuery GroupPrintQuery(const GroupReportOptions& options);

ReportTotals GenerateGroupReport(const GroupReportOptions& options, const CodeNames& names, Cursor& rows,
                                 report::PageSink& sink);
Sheet GroupReportSheet(const CodeNames& names, Cursor& rows);

// The captions of the result choices, and the header's words for them.
QString PrintResultCaption(PrintResult result); // 미처리, 정상처리, 전체

} // namespace belnorfb
