/*
 * Builds two listings, transfer requests and group items, each as printed pages and as a
 * spreadsheet. A query builder makes the SQL and its positional parameters. A generator then walks
 * the resulting cursor through WalkGroups. That places one detail band per row into a Paginator, a
 * subtotal whenever the grouping key changes, and a grand total. Each generator calls Finish
 * before returning, so the sink has every page by then. The sheet builders read the same kind of
 * cursor into plain rows without subtotals. Both listings share the Text/In helpers, the band
 * heights and the 190 mm page width.
 */
#include "core/requestreport.h"

#include "core/decode.h"
#include "core/store.h"

#include <functional>

namespace belnorfb {

using report::Align;
using report::Band;
using report::Item;
using report::Rule;
using report::Style;

namespace {

// Fields in Style's order: bold, italic, point size.
const Style kTitle{true, false, 12};
const Style kText{false, false, 9};
const Style kBold{true, false, 9};

// The eight columns across the 190 mm of an A4 page inside its margins.
struct Column {
    // x and width in millimetres from the left edge of the printable area.
    double x, width;
    Align align;
};
// Neighbouring columns leave a gap of about a millimetre (kNumber ends at 10, kCompany starts at
// 12). kResult ends at 169 + 21 = 190, the full printable width.
constexpr Column kNumber{0, 10, Align::Right};
constexpr Column kCompany{12, 30, Align::Left};
constexpr Column kName{43, 22, Align::Left};
constexpr Column kAmount{66, 26, Align::Right};
constexpr Column kBank{94, 20, Align::Left};
constexpr Column kAccount{115, 30, Align::Left};
constexpr Column kPayer{146, 22, Align::Left};
constexpr Column kResult{169, 21, Align::Left};

constexpr double kLine = 5;    // a detail line
constexpr double kFooter = 7;  // a subtotal or the total
// Covers the header rows at y 0, 10 and 15, the rule at 23, the captions at 24 and the rule at 30.
constexpr double kHeader = 31; // the page header down to the rule under the captions
constexpr double kWidth = 190;

// Arguments follow Item's field order. Height defaults to one detail line, so the 7 mm titles pass
// their height explicitly.
Item Text(double x, double y, double width, const QString& text, Align align = Align::Left, Style style = kText,
          double height = kLine) {
    return Item{x, y, width, height, text, align, style};
}
// Takes position, width and alignment from the column, so a value lines up under its caption.
Item In(const Column& c, double y, const QString& text, Style style = kText) {
    return Text(c.x, y, c.width, text, c.align, style);
}

// An invalid QDate gives an empty string here.
QString Dashed(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The bracketed suffix of the report title. All, and any value outside the listed cases, reads as
// "(전체 자료)".
QString ResultWords(PrintResult r) {
    switch (r) {
    case PrintResult::Unprocessed:
        return QStringLiteral("(미처리 자료)");
    case PrintResult::Normal:
        return QStringLiteral("(정상처리 자료)");
    case PrintResult::All:
        break;
    }
    return QStringLiteral("(전체 자료)");
}

// The Paginator calls this once per page with that page's number. The withdrawal variant puts a
// space before the bracket, trims the company choice and shows the transfer date as a range of one
// day ("date ~ date").
Band Header(const RequestReportOptions& options, const ReportNames& names, int page) {
    Band b;
    b.height = kHeader;
    const QString kind = options.withdrawal ? names.tradeName + QStringLiteral(" (") + options.gikwanCode + u')'
                                            : names.tradeName + u'(' + options.gikwanCode + u')';
    const QString choice = options.withdrawal ? options.companyChoice.trimmed() : options.companyChoice;
    b.items << Text(0, 0, 70, kind, Align::Left, kTitle, 7)
            << Text(60, 0, 70, choice + ResultWords(options.result), Align::Center, kTitle, 7);
    const QString date = FormatDate(options.transferDate);
    b.items << Text(0, 10, 20, QStringLiteral("출력일자 :")) << Text(20, 10, 40, Dashed(options.printedOn))
            << Text(140, 10, 20, QStringLiteral("Page no")) << Text(160, 10, 4, QStringLiteral(":"))
            << Text(165, 10, 25, QString::number(page)) << Text(0, 15, 20, QStringLiteral("이체일자 :"))
            << Text(20, 15, 60, options.withdrawal ? date + QStringLiteral(" ~ ") + date : date)
            << Text(140, 15, 20, QStringLiteral("지 점 명")) << Text(160, 15, 4, QStringLiteral(":"))
            << Text(165, 15, 25, options.branchName);
    // Captions sit between the rules at 23 and 30 mm, inside the 31 mm band.
    const double y = 24;
    b.items << In(kNumber, y, QStringLiteral("순번"), kBold) << In(kCompany, y, QStringLiteral("거래처명"), kBold)
            << In(kName, y, options.withdrawal ? QStringLiteral("성    명") : QStringLiteral("성   명"), kBold)
            << In(kAmount, y, QStringLiteral("금액"), kBold) << In(kBank, y, QStringLiteral("은행"), kBold)
            << In(kAccount, y, QStringLiteral("계좌번호"), kBold) << In(kPayer, y, QStringLiteral("납부자 No"), kBold)
            << In(kResult, y, QStringLiteral("처리구분"), kBold);
    b.rules << Rule{0, kWidth, 23} << Rule{0, kWidth, 30};
    return b;
}

// "소 계" or "합 계" with the amount and the count.
Band Totals(const QString& caption, bool withdrawal, double amount, int count) {
    // The count goes through FormatAmount like an amount and is right-aligned in a 20 mm box
    // starting at the account column.
    Band b;
    b.height = kFooter;
    const QString amountWord = withdrawal ? QStringLiteral("금 액 ") : QStringLiteral("금   액 ");
    b.items << Text(kCompany.x, 1, 30, caption, Align::Left, kBold) << Text(kName.x, 1, 22, amountWord)
            << In(kAmount, 1, FormatAmount(amount)) << Text(kBank.x, 1, 20, QStringLiteral("건 수 "))
            << Text(kAccount.x, 1, 20, FormatAmount(count), Align::Right);
    // A rule just under the band's top separates the footer from the detail lines above it.
    b.rules << Rule{0, kWidth, 0.5};
    return b;
}

// An amount as the report reads it: one that cannot be read counts as 0.
double ReportAmount(const Cursor& rows, int column) {
    bool readable = false;
    const double value = rows.Value(column).toDouble(&readable);
    return readable ? value : 0;
}

// Lays out one detail band per row, a subtotal band after each run of rows with the same
// `keyColumn`, and the total band at the end. An amount that cannot be read counts as 0.
ReportTotals WalkGroups(Cursor& rows, int keyColumn, int amountColumn, report::Paginator& pages,
                        const std::function<Band(int number, double amount)>& line,
                        const std::function<Band(const QString& caption, double amount, int count)>& totals) {
    // groupCount and groupAmount hold the open group only, and total holds closed groups only. So
    // total.lines + groupCount + 1 numbers lines across the whole report. After a closed group of
    // 3 with 2 lines in the next, the next line is 3 + 2 + 1 = 6.
    ReportTotals total;
    int groupCount = 0;
    double groupAmount = 0;
    QString group;
    bool inGroup = false;
    // The subtotal band is added before the counters reset; reversing the order would print zeros.
    const auto closeGroup = [&] {
        pages.Add(totals(QStringLiteral("소 계"), groupAmount, groupCount));
        total.lines += groupCount;
        total.amount += groupAmount;
        ++total.groups;
        groupCount = 0;
        groupAmount = 0;
    };
    while (rows.Next()) {
        const QString key = rows.Text(keyColumn);
        // The key is compared as text. The first row never closes a group because inGroup is still
        // false. For keys A, A, B the subtotal is placed after the second line, before B's line.
        if (inGroup && key != group)
            closeGroup();
        group = key;
        inGroup = true;
        const double value = ReportAmount(rows, amountColumn);
        pages.Add(line(total.lines + groupCount + 1, value));
        ++groupCount;
        groupAmount += value;
    }
    // With no rows, no subtotal is placed. The total still shows 0 and 0, and Finish still hands
    // over the first page.
    if (inGroup)
        closeGroup();
    pages.Add(totals(QStringLiteral("합 계"), total.amount, total.lines));
    pages.Finish();
    return total;
}

} // namespace

// The short form of the result choice, without ResultWords' brackets; the same fallback to "전체".
QString PrintResultCaption(PrintResult result) {
    switch (result) {
    case PrintResult::Unprocessed:
        return QStringLiteral("미처리");
    case PrintResult::Normal:
        return QStringLiteral("정상처리");
    case PrintResult::All:
        break;
    }
    return QStringLiteral("전체");
}

// The withdrawal variant reads belnorout, the other belnorin. Parameters are appended in the order
// their ? marks appear. An empty companyCode means no company filter.
PrintQuery RequestPrintQuery(const RequestReportOptions& options) {
    PrintQuery q;
    q.sql = QStringLiteral("select * from %1 where (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?)")
                .arg(options.withdrawal ? QStringLiteral("belnorout") : QStringLiteral("belnorin"));
    q.params = {options.transferDate, options.tradeCode, options.gikwanCode};
    if (!options.companyCode.isEmpty()) {
        q.sql += QStringLiteral(" and (company_code = ?)");
        q.params << options.companyCode;
    }
    // The result filters are appended as SQL text and add no parameters.
    switch (options.result) {
    case PrintResult::Unprocessed:
        q.sql += QStringLiteral(" and ") + FailedResultSql();
        break;
    case PrintResult::Normal:
        q.sql += QStringLiteral(" and ") + NormalResultSql();
        break;
    case PrintResult::All:
        break;
    }
    // The first sort key is the key GenerateRequestReport groups by: trade_dt for ByDate,
    // company_code otherwise. This makes each group one contiguous run; a different first key
    // would let a key reappear and get a second subtotal.
    q.sql +=
        options.order == PrintOrder::ByDate
            ? QStringLiteral(" order by trade_dt, rcnt, company_code, grp_code, bank_code, account_no, amount, name")
            : QStringLiteral(" order by company_code, rcnt, trade_dt, grp_code, bank_code, account_no, amount, name");
    return q;
}

// The assignment fills only the CodeNames base part of n. The trade name is then looked up
// separately with a one-row map for tradeCode.
ReportNames ReportNames::Read(Store& store, const QString& tradeCode) {
    ReportNames n;
    static_cast<CodeNames&>(n) = CodeNames::Read(store);
    const QHash<QString, QString> kinds =
        store.Map(QStringLiteral("select trade_code, trade_name from trade where trade_code = ?"), {tradeCode});
    n.tradeName = NameOrCode(kinds, tradeCode);
    return n;
}

ReportTotals GenerateRequestReport(const RequestReportOptions& options, const ReportNames& names, Cursor& rows,
                                   report::PageSink& sink) {
    // The header lambda holds references to options and names, which only have to outlive this
    // call. WalkGroups finishes the pages before returning.
    report::Paginator pages(sink, [&](int page) { return Header(options, names, page); });
    // Column positions are looked up by name once, before any row is read.
    const int tradeDt = rows.Column(u"trade_dt"), companyCode = rows.Column(u"company_code"),
              name = rows.Column(u"name"), amount = rows.Column(u"amount"), bankCode = rows.Column(u"bank_code"),
              tempAccount = rows.Column(u"temp_account"), napbu = rows.Column(u"napbu_no"),
              resultCode = rows.Column(u"result_code");
    // The line lambda reads the cursor's current row. WalkGroups calls it right after Next, so the
    // text fields come from the same row as the amount it is given.
    return WalkGroups(
        rows, options.order == PrintOrder::ByDate ? tradeDt : companyCode, amount, pages,
        [&](int number, double value) {
            const QString company = rows.Text(companyCode), bank = rows.Text(bankCode);
            Band line;
            line.height = kLine;
            // The sequence number is zero-padded to two digits: 7 gives "07", while 123 stays
            // "123".
            line.items << In(kNumber, 0, QStringLiteral("%1").arg(number, 2, 10, QChar(u'0')))
                       << In(kCompany, 0, NameOrCode(names.companies, company)) << In(kName, 0, rows.Text(name))
                       << In(kAmount, 0, FormatAmount(value)) << In(kBank, 0, NameOrCode(names.banks, bank))
                       << In(kAccount, 0, rows.Text(tempAccount)) << In(kPayer, 0, rows.Text(napbu))
                       << In(kResult, 0, ResultCodeText(rows.Text(resultCode), ResultTextVariant::Report));
            return line;
        },
        [&](const QString& caption, double sum, int count) { return Totals(caption, options.withdrawal, sum, count); });
}

// The same rows without pages, subtotals or totals. The sequence number is the sheet's row count
// plus one, so the first row is 1. Unreadable amounts count as 0, as in the printed report.
Sheet RequestReportSheet(const RequestReportOptions& options, const ReportNames& names, Cursor& rows) {
    using Kind = SheetColumn::Kind;
    Sheet sheet;
    sheet.name = options.withdrawal ? QStringLiteral("대량출금") : QStringLiteral("대량입금");
    sheet.columns = {{QStringLiteral("순번"), Kind::Count},  {QStringLiteral("거래처명")}, {QStringLiteral("성명")},
                     {QStringLiteral("금액"), Kind::Amount}, {QStringLiteral("은행")},     {QStringLiteral("계좌번호")},
                     {QStringLiteral("납부자 No")},          {QStringLiteral("처리구분")}};
    const int companyCode = rows.Column(u"company_code"), name = rows.Column(u"name"), amount = rows.Column(u"amount"),
              bankCode = rows.Column(u"bank_code"), tempAccount = rows.Column(u"temp_account"),
              napbu = rows.Column(u"napbu_no"), resultCode = rows.Column(u"result_code");
    while (rows.Next())
        sheet.rows.append({int(sheet.rows.size()) + 1, NameOrCode(names.companies, rows.Text(companyCode)),
                           rows.Text(name), ReportAmount(rows, amount), NameOrCode(names.banks, rows.Text(bankCode)),
                           rows.Text(tempAccount), rows.Text(napbu),
                           ResultCodeText(rows.Text(resultCode), ResultTextVariant::Report)});
    return sheet;
}

// ---------------------------------------------------------------- group items

namespace {

// Six columns across the same 190 mm; kGAmount ends at 161 + 29 = 190.
constexpr Column kGCompany{0, 42, Align::Left};
constexpr Column kGGroup{43, 30, Align::Left};
constexpr Column kGName{74, 24, Align::Left};
constexpr Column kGBank{99, 26, Align::Left};
constexpr Column kGAccount{126, 34, Align::Left};
constexpr Column kGAmount{161, 29, Align::Right};
const Style kBoldItalic{true, true, 9};

// An empty group or company code shows "전체". This matches GroupPrintQuery, which drops that filter
// when the code is empty.
Band GroupHeader(const GroupReportOptions& options, const CodeNames& names, int page) {
    Band b;
    b.height = kHeader;
    b.items << Text(0, 0, kWidth, options.tradeListText + QStringLiteral(" 그룹자료"), Align::Center, kTitle, 7);
    b.items << Text(0, 10, 20, QStringLiteral("출력일자 :")) << Text(20, 10, 40, Dashed(options.printedOn))
            << Text(140, 10, 20, QStringLiteral("Page no :")) << Text(165, 10, 25, QString::number(page))
            << Text(0, 15, 20, QStringLiteral("그룹 :"))
            << Text(20, 15, 50,
                    options.groupCode.isEmpty() ? QStringLiteral("전체") : NameOrCode(names.groups, options.groupCode))
            << Text(70, 15, 20, QStringLiteral("거래처 :"))
            << Text(90, 15, 50,
                    options.companyCode.isEmpty() ? QStringLiteral("전체")
                                                  : NameOrCode(names.companies, options.companyCode))
            << Text(140, 15, 20, QStringLiteral("지점명 :")) << Text(165, 15, 25, options.branchName);
    const double y = 24;
    b.items << In(kGCompany, y, QStringLiteral("거래처명"), kBold) << In(kGGroup, y, QStringLiteral("그룹명"), kBold)
            << In(kGName, y, QStringLiteral("이  름"), kBold) << In(kGBank, y, QStringLiteral("은행"), kBold)
            << In(kGAccount, y, QStringLiteral("계좌번호"), kBold) << In(kGAmount, y, QStringLiteral("금액"), kBold);
    b.rules << Rule{0, kWidth, 23} << Rule{0, kWidth, 30};
    return b;
}

// Unlike Totals, the count comes before the amount, and the caption is bold italic.
Band GroupTotals(const QString& caption, double amount, int count) {
    Band b;
    b.height = kFooter;
    b.items << Text(kGCompany.x, 1, 30, caption, Align::Left, kBoldItalic)
            << Text(kGGroup.x, 1, 20, QStringLiteral("건 수 ")) << In(kGName, 1, FormatAmount(count))
            << Text(kGBank.x, 1, 20, QStringLiteral("금 액 ")) << In(kGAmount, 1, FormatAmount(amount));
    b.rules << Rule{0, kWidth, 0.5};
    return b;
}

} // namespace

// Trade and institution codes filter only when a company is given. With neither company nor group,
// every row of houtgdetail is read. The where/and choice keeps the statement valid for all four
// combinations of the two codes.
PrintQuery GroupPrintQuery(const GroupReportOptions& options) {
    PrintQuery q;
    q.sql = QStringLiteral("select * from houtgdetail");
    if (!options.companyCode.isEmpty()) {
        q.sql += QStringLiteral(" where (company_code = ?) and (trade_code = ?) and (gikwan_code = ?)");
        q.params << options.companyCode << options.tradeCode << options.gikwanCode;
    }
    if (!options.groupCode.isEmpty()) {
        q.sql += options.companyCode.isEmpty() ? QStringLiteral(" where (grp_code = ?)")
                                               : QStringLiteral(" and (grp_code = ?)");
        q.params << options.groupCode;
    }
    // As in RequestPrintQuery, the first sort key is the grouping key GenerateGroupReport uses, so
    // each group's rows arrive together.
    q.sql += options.order == GroupPrintOrder::ByGroup
                 ? QStringLiteral(" order by grp_code, company_code, bank_code, account_no, amount, name")
                 : QStringLiteral(" order by company_code, grp_code, bank_code, account_no, amount, name");
    return q;
}

ReportTotals GenerateGroupReport(const GroupReportOptions& options, const CodeNames& names, Cursor& rows,
                                 report::PageSink& sink) {
    report::Paginator pages(sink, [&](int page) { return GroupHeader(options, names, page); });
    const int companyCode = rows.Column(u"company_code"), grpCode = rows.Column(u"grp_code"),
              name = rows.Column(u"name"), amount = rows.Column(u"amount"), bankCode = rows.Column(u"bank_code"),
              account = rows.Column(u"account_no");
    return WalkGroups(
        rows, options.order == GroupPrintOrder::ByGroup ? grpCode : companyCode, amount, pages,
        [&](int, double value) {
            Band line;
            line.height = kLine;
            line.items << In(kGCompany, 0, NameOrCode(names.companies, rows.Text(companyCode)))
                       << In(kGGroup, 0, NameOrCode(names.groups, rows.Text(grpCode))) << In(kGName, 0, rows.Text(name))
                       << In(kGBank, 0, NameOrCode(names.banks, rows.Text(bankCode)))
                       << In(kGAccount, 0, rows.Text(account)) << In(kGAmount, 0, FormatAmount(value));
            return line;
        },
        GroupTotals);
}

// One sheet row per cursor row, in the column order declared above. No options are read, so the
// sheet carries no title or filter text.
Sheet GroupReportSheet(const CodeNames& names, Cursor& rows) {
    using Kind = SheetColumn::Kind;
    Sheet sheet;
    sheet.name = QStringLiteral("그룹자료");
    sheet.columns = {{QStringLiteral("거래처명")}, {QStringLiteral("그룹명")},
                     {QStringLiteral("이름")},     {QStringLiteral("은행")},
                     {QStringLiteral("계좌번호")}, {QStringLiteral("금액"), Kind::Amount}};
    const int companyCode = rows.Column(u"company_code"), grpCode = rows.Column(u"grp_code"),
              name = rows.Column(u"name"), amount = rows.Column(u"amount"), bankCode = rows.Column(u"bank_code"),
              account = rows.Column(u"account_no");
    while (rows.Next())
        sheet.rows.append({NameOrCode(names.companies, rows.Text(companyCode)),
                           NameOrCode(names.groups, rows.Text(grpCode)), rows.Text(name),
                           NameOrCode(names.banks, rows.Text(bankCode)), rows.Text(account),
                           ReportAmount(rows, amount)});
    return sheet;
}

} // namespace belnorfb
