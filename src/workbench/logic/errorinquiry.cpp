/*
 * Lists a batch's failed requests across all companies and writes them out either as a fixed-width
 * error data file or as a spreadsheet. Inquire takes the batch date from the history list and
 * builds a query over the request table for failed results. It streams that query into Rows and
 * keeps the query text and its values. WriteErrorData and WriteSheet both go through EachRow.
 * EachRow either reads the selected grid rows or runs the kept query again, so Inquire must have
 * succeeded before either writer runs, because Date, the query and its values all come from it.
 */
#include "workbench/logic/errorinquiry.h"

#include "core/clock.h"
#include "core/codenames.h"
#include "core/decode.h"
#include "core/errordata.h"
#include "core/outputfile.h"
#include "core/paths.h"
#include "core/ui.h"
#include "core/xlsxexport.h"
#include "workbench/logic/messages.h"
#include "workbench/logic/windows.h"

#include <QDir>
#include <QSaveFile>

namespace belnorfb {

// The grid copies the request list's leading columns and their sample texts, so widths match the
// request window, then adds a computed result column.
ErrorDataInquiry::ErrorDataInquiry(WorkbenchController& controller) : m_c(controller) {
    // The inquiry shows the request list's first eight columns, with its own result texts.
    QList<GridColumn> columns = m_c.Requests.columns().mid(0, 7);
    // CalcRcode stores nothing: each cell is worked out from result_code with the ErrorInquiry
    // wording.
    columns.append({QStringLiteral("CalcRcode"), QStringLiteral("처리결과"), [](const Result& r, int row) {
                        return ResultCodeText(r.Text(row, u"result_code"), ResultTextVariant::ErrorInquiry);
                    }});
    Rows.SetColumns(columns);
    // Index c lines up with columns[c] because both come from the same request list, columns 0 to
    // 6.
    for (int c = 0; c < 7; ++c)
        Rows.SetSamples(columns[c].name, m_c.Requests.Samples(c));
    // The samples for the result column are every text it can show, so the column is sized for the
    // widest one.
    Rows.SetSamples(QStringLiteral("CalcRcode"), ResultCodeTexts(ResultTextVariant::ErrorInquiry));
}

ErrorDataInquiry::~ErrorDataInquiry() {
    Rows.Close(); // it may still hold a cursor on the store
}

bool ErrorDataInquiry::Inquire() {
    if (!m_c.CheckGikwanCodeLength())
        return false;
    if (!m_c.History.IsOpen() || m_c.History.Count() == 0) {
        m_c.ui().Plain(msg::kInquireFirst);
        return false;
    }
    // Row 0's trade_dt is taken as the batch date; the query values and both file names depend on
    // it.
    Date = m_c.History.result().Text(0, u"trade_dt");
    m_c.ReadLookups();
    m_query = QStringLiteral("select * from %1 where (trade_dt = ?) and (trade_code = ?) and (gikwan_code = ?) "
                             "and %2 order by trade_code, company_code, rcnt, grp_code, name, trade_dt")
                  .arg(m_c.RequestTable(), FailedResultSql());
    // These values match the three placeholders in order: date, selected trade code, institution
    // code.
    m_params = {Date, m_c.SelectedTradeCode, m_c.institutionCode()};
    Rows.SetCursor(m_c.store().StreamList(m_query, m_params));
    // An empty result closes the grid rather than leaving an open cursor with no rows; the clerk
    // is told the date that had none.
    if (Rows.Count() == 0) {
        Rows.Close();
        m_c.ui().Information(msg::NoErrorData(Date));
        return false;
    }
    return true;
}

bool ErrorDataInquiry::Open() {
    if (!Inquire())
        return false;
    if (m_windows)
        m_windows->ShowErrorData();
    return true;
}

QString ErrorDataInquiry::ErrorDataPath() const {
    // The date comes from the store: it names a file in data/, nothing else.
    return m_c.paths().DataFolder() + u'/' + SafeFileName(ErrorDataFileName(Date));
}

// A RowFields object is valid only during its call to take: both branches reuse one object and
// move it to the next row, so take must copy what it needs.
void ErrorDataInquiry::EachRow(const QList<int>& selectedRows, const std::function<void(const RowFields&)>& take) {
    if (selectedRows.isEmpty()) {
        // Every row of the inquiry, read again as it is written: a batch's failures need not
        // fit in memory.
        struct Walked final : RowFields {
            Cursor rows;
            QString Text(QStringView field) const override { return rows.Text(field); }
            double Number(QStringView field) const override { return rows.Number(field); }
        } walked;
        // Running the same query and values again means the file reflects the store at write time,
        // not the rows the grid loaded.
        walked.rows = m_c.store().Stream(m_query, m_params);
        while (walked.rows.Next())
            take(walked);
        return;
    }
    // A selected row is read from the grid's loaded result, in the order the list gives,
    // duplicates included.
    struct Shown final : RowFields {
        const Result& r;
        int row = 0;
        explicit Shown(const Result& result) : r(result) {}
        QString Text(QStringView field) const override { return r.Text(row, field); }
        double Number(QStringView field) const override { return r.Number(row, field); }
    } shown(Rows.result());
    for (int row : selectedRows) {
        shown.row = row;
        take(shown);
    }
}

// This method asks the clerk, makes the data folder, then writes through QSaveFile. A failure at
// any step throws std::runtime_error.
bool ErrorDataInquiry::WriteErrorData(const QList<int>& selectedRows) {
    Ui& ui = m_c.ui();
    if (!ui.Question(selectedRows.isEmpty() ? msg::kWriteAll : msg::kWriteSelected))
        return false;
    const QString path = ErrorDataPath();
    const QString folder = m_c.paths().DataFolder();
    // The folder must exist before QSaveFile opens, because its temporary file is created beside
    // the target.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + QDir::toNativeSeparators(folder).toStdString());
    RequireOutputTarget(path);
    QSaveFile file(path);
    // Throwing leaves the QSaveFile uncommitted, so its destructor discards the temporary file and
    // no partial file appears at path.
    const auto fail = [&] {
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                                 WriteFailure(path, file.errorString()).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // Today is read once, so every record of one file carries the same date even across midnight.
    const QDate today = m_c.clock().Today();
    EachRow(selectedRows, [&](const RowFields& row) {
        const ErrorDataRow data{row.Text(u"name"),       row.Number(u"amount"),    row.Text(u"bank_code"),
                                row.Text(u"account_no"), row.Text(u"money_gubun"), row.Text(u"payment_no")};
        const QByteArray record = ErrorDataRecord(data, today);
        // A short write is treated like a failed one.
        if (file.write(record) != record.size())
            fail();
    });
    // commit renames the finished temporary file over path; only then does the file exist.
    if (!file.flush() || !file.commit())
        fail();
    ui.Information(msg::ErrorDataWritten(path));
    return true;
}

// This swaps the error data name's extension: Err_yyyy-mm-dd.txt loses its last four characters
// and becomes Err_yyyy-mm-dd.xlsx.
QString ErrorDataInquiry::SheetPath() const {
    QString name = SafeFileName(ErrorDataFileName(Date));
    name.chop(QStringLiteral(".txt").size());
    return m_c.paths().DataFolder() + u'/' + name + QStringLiteral(".xlsx");
}

void ErrorDataInquiry::WriteSheet(const QString& path, const QList<int>& selectedRows) {
    using Kind = SheetColumn::Kind;
    Sheet sheet;
    sheet.name = QStringLiteral("오류데이타");
    sheet.columns = {{QStringLiteral("업체명")},
                     {QStringLiteral("이름")},
                     {QStringLiteral("은행")},
                     {QStringLiteral("계좌번호")},
                     {QStringLiteral("금액"), Kind::Amount},
                     {QStringLiteral("결과코드")},
                     {QStringLiteral("처리결과")},
                     {QStringLiteral("통장인자내역")},
                     {QStringLiteral("납부자번호")}};
    // Company and bank names are read once per sheet, not once per row.
    const CodeNames names = CodeNames::Read(m_c.store());
    EachRow(selectedRows, [&](const RowFields& row) {
        const QString code = row.Text(u"result_code");
        // The values follow the order of the sheet's column headers; amount stays a number so the
        // Amount column can format it.
        sheet.rows.append({NameOrCode(names.companies, row.Text(u"company_code")), row.Text(u"name"),
                           NameOrCode(names.banks, row.Text(u"bank_code")), row.Text(u"account_no"),
                           row.Number(u"amount"), code, ResultCodeText(code, ResultTextVariant::ErrorInquiry),
                           row.Text(u"payment_no"), row.Text(u"napbu_no")});
    });
    RequireXlsx(path, sheet);
}

// WriteSheet does not create folders, so this method makes the data folder before building the
// path and writing.
bool ErrorDataInquiry::SaveSheet(const QList<int>& selectedRows) {
    Ui& ui = m_c.ui();
    if (!ui.Question(selectedRows.isEmpty() ? msg::kWriteAll : msg::kWriteSelected))
        return false;
    const QString folder = m_c.paths().DataFolder();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + QDir::toNativeSeparators(folder).toStdString());
    const QString path = SheetPath();
    WriteSheet(path, selectedRows);
    ui.Information(msg::SheetSaved(path));
    return true;
}

} // namespace belnorfb
