#pragma once
// "오류데이타조회": the failed requests of the batch on screen, of every company, and the error
// data file written from them (data/Err_yyyy-mm-dd.txt, fixed-width records).

#include "core/rowsmodel.h"
#include "core/store.h"
#include "workbench/logic/controller.h"

#include <QList>
#include <QString>
#include <functional>

namespace belnorfb {

class WorkbenchWindows;

// The fields of one row of the inquiry, whether read from the grid or from the store again.
class RowFields {
public:
    virtual ~RowFields() = default;
    virtual QString Text(QStringView field) const = 0;
    virtual double Number(QStringView field) const = 0;
};

class ErrorDataInquiry {
public:
    explicit ErrorDataInquiry(WorkbenchController& controller);
    ~ErrorDataInquiry();
    void SetWindows(WorkbenchWindows* windows) { m_windows = windows; }

    // The guard, the history check and the inquiry over every company of the batch; true
    // when it found rows, which Rows then lists.
    bool Inquire();
    // The inquiry, then its window when it found rows. True when the window was shown.
    bool Open();
    // "파일생성" of the inquiry window: one record for each selected row (indexes into Rows, in
    // the grid's order), or, when none is selected, for every row. Asks first; true when the
    // file was written. The file appears only when complete.
    bool WriteErrorData(const QList<int>& selectedRows);
    // data/Err_yyyy-mm-dd.txt of the inquired batch.
    QString ErrorDataPath() const;
    // "엑셀로 저장": the same rows as WriteErrorData as a spreadsheet for the company, at
    // SheetPath. Asks first; true when the file was written.
    bool SaveSheet(const QList<int>& selectedRows);
    // The rows as a spreadsheet at `path`: company, name, bank, account, amount, result code
    // and its text, passbook text, payer number. Throws std::runtime_error when it cannot be
    // written; no file is left then.
    void WriteSheet(const QString& path, const QList<int>& selectedRows);
    // data/Err_yyyy-mm-dd.xlsx of the inquired batch.
    QString SheetPath() const;

    RowsModel Rows; // the inquiry window's grid
    QString Date;   // the inquired batch's transfer date, "yyyymmdd"

private:
    // Calls `take` with each row to write: the selected ones, or every row of the inquiry.
    void EachRow(const QList<int>& selectedRows, const std::function<void(const RowFields&)>& take);

    WorkbenchController& m_c;
    WorkbenchWindows* m_windows = nullptr;
    QString m_query; // the inquiry of the batch, and its values
    Params m_params;
};

} // namespace belnorfb
