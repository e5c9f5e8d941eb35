#pragma once
// The fixed-width records of the transmission file: layout A (records 11, 22, 33) for
// branches whose Corvan구분 is not "0", layout B (records S, D, E) for "0". Pure functions:
// each returns one record in code page 949 bytes, without the line end (the writer adds
// CR LF). Widths and positions count bytes.

#include <QByteArray>
#include <QString>

namespace belnorfb {

// The figures kept for one file. The run sets them to zero before the first data record;
// each data-record builder updates them. RecordCount is incremented by the run before the
// builder is called, so record k sees k.
struct RunTotals {
    qint64 RecordCount = 0;
    double TotalAmount = 0;
    double Count12 = 0, Amount12 = 0;       // bank code "12"
    double Count1110 = 0, Amount1110 = 0;   // bank codes "11" and "10"
    double CountOther = 0, AmountOther = 0; // every other bank code
    qint64 LastDigitSum = 0;                // layout A: last account digit of 11/12/10 records
    qint64 BankCodeSum = 0;                 // layout A: transmitted bank code of the others
};

// What the builders read besides the request row.
struct RunContext {
    bool withdrawal = false;  // the withdrawal workbench's variant
    QString tradeCode;        // SelectedTradeCode
    QString gikwanCode;       // SelectedGikwanCode (institution code, trimmed)
    QString transferPassword; // 이체암호 as read
    QString branchBankCode;   // "11" or "12"
    QString parentAccount;    // ParentAccount
    QString historyTradeDt;   // Trade_dt of the batch's history row (its day enters the check values)
};

// The fields of one request row that the records carry.
struct RequestRecord {
    QString tradeDt;
    QString companyCode;
    QString bankCode;
    QString accountNo;
    double amount = 0;
    QString resultGubun;
    QString resultCode;
    QString napbuNo;
    QString moneyGubun;
    QString paymentNo;
};

// A request's amount as a data record carries it, and as the file's figures add it up: whole
// won, half away from zero.
double CarriedAmount(double amount);
// The same of a request table's `amount` in a statement, for the sums shown beside a file.
QString CarriedAmountSql();

// The transfer password as the check values need it: a whole number above zero. False (and
// no value) for any other text; the run refuses such a setting before it opens a file.
bool TransferPasswordValue(const QString& password, qint64* value);

// The check value: the up to four characters after the decimal point of q written in
// general format (15 significant digits), filled with "0" to four; "0000" when q is whole.
QByteArray CheckValue(double q);
// The same four characters appended to `r`.
void PutCheckValue(QByteArray& r, double q);

// The bank code written into a data record: "04" for a stored "06", "81" for "25", else as stored.
QString TransmittedBankCode(const QString& storedBankCode);

// The parent-account form of the layout-A header.
QString FormatParentAccount(const QString& branchBankCode, const QString& parentAccount);
// Layout A's header places the parent account's first fourteen digits: an account with fewer
// would leave blanks where the centre reads it.
inline constexpr int kParentAccountDigits = 14;
bool ParentAccountFits(const QString& parentAccount);
// The 15-character account form of layout B.
QString FormatTransferAccountB(const QString& bankCode, const QString& account);

QByteArray BuildHeaderA(const RunContext& context, const RequestRecord& firstRow);
// Updates `totals` (RecordCount already counts this record). Throws ConversionError when
// the transfer password is not a whole number or an account form cannot be made.
// `accountForm`, when given, receives the account form written (the run keeps it in Temp_account).
QByteArray BuildDataA(const RunContext& context, const RequestRecord& row, RunTotals& totals,
                      QString* accountForm = nullptr);
// The same record appended to `out`, without its line end: what a run writes many of. When it
// throws, nothing is appended and the totals stand.
void AppendDataA(QByteArray& out, const RunContext& context, const RequestRecord& row, RunTotals& totals,
                 QString* accountForm = nullptr);
QByteArray BuildTrailerA(const RunContext& context, const RunTotals& totals);

QByteArray BuildHeaderB(const RunContext& context, const RequestRecord& firstRow);
QByteArray BuildDataB(const RunContext& context, const RequestRecord& row, RunTotals& totals,
                      QString* accountForm = nullptr);
void AppendDataB(QByteArray& out, const RunContext& context, const RequestRecord& row, RunTotals& totals,
                 QString* accountForm = nullptr);
QByteArray BuildTrailerB(const RunContext& context, const RunTotals& totals);

} // namespace belnorfb
