#pragma once
// Display decoding of stored codes, and the amount and date display forms.

#include <QString>
#include <QStringList>

namespace belnorfb {

// The three tables of result-code texts.
enum class ResultTextVariant {
    List,         // the workbench request list (CalcRcode)
    ErrorInquiry, // the error-data inquiry
    Report,       // the printed report (calc_rcode): short texts
};

// Text of a stored Result_code, decoded by its whole-number value ("00" and "0" alike).
// A code that is not a whole number shows "해당코드없음" (the report shows it as stored).
QString ResultCodeText(const QString& resultCode, ResultTextVariant variant);

// Every text ResultCodeText can give in that variant, for sizing the columns that show them.
QStringList ResultCodeTexts(ResultTextVariant variant);

// The widest text a field of `bytes` code page 949 bytes can hold (Hangul syllables), and the
// widest number of `digits` digits: what a grid column of that field must have room for.
QString WidestText(int bytes);
QString WidestDigits(int digits);

// Result-code classes.
bool IsNormalResult(const QString& resultCode);        // "00"
bool IsTransmittableResult(const QString& resultCode); // "98" or "97"
bool IsFailedResult(const QString& resultCode);        // none of "00", "98", "97"
// The same classes as conditions on a request table's result_code, for the statements that
// list, count and sum them.
QString NormalResultSql(); // (result_code = '00')
QString FailedResultSql(); // ((result_code <> '00') and (result_code <> '98') and (result_code <> '97'))

// Send/receive state of a request row (CalcStatus): "0" 미송신, "1" 송신완료, else 수신완료.
QString SendRecvText(const QString& sendRecv);

// Send status of a batch history row (Calc_status): "1" 송신대기, "2" 송신불가, "3" 송신완료, else "".
QString HistoryStatusText(const QString& status);

// Transfer kind of a group history row (CalcTname): "91" 대량입금, "92" 대량출금,
// "01" 아파트뱅킹, "70" 행정뱅킹, else the stored code.
QString GroupKindText(const QString& tradeGubun);

// The fixed kind name of the request lists (CarcTradeName).
QString FixedTradeName();

// Pay kinds (급여구분) of the deposit workbench and of the withdrawal one on branches of the
// pay-kind side. Items in order: 비급여, 급여, 정부지원.
QStringList PayKindItems();

// Deposit side: the code written for item 0..2, the text shown for a code, and the item a
// code selects when a row is loaded back. The codes depend on Corvan구분 ("0": 02/01/66,
// otherwise 00/01/06).
QString DepositPayKindCode(int item, const QString& corvanGubun);
QString DepositPayKindText(const QString& code, const QString& corvanGubun);
int DepositPayKindItem(const QString& code, const QString& corvanGubun);

// Withdrawal side: branches with Corvan구분 "1" keep pay kinds (00/01/06); every other
// value works with fund kinds (자금구분), the two-digit codes 01 to 29 and 66, stored and
// shown as they are.
bool WithdrawalUsesPayKinds(const QString& corvanGubun);
QStringList FundKindItems(); // "01".."29", "66"
QString WithdrawalMoneyCode(int item, const QString& itemText, const QString& corvanGubun);
QString WithdrawalMoneyText(const QString& code, const QString& corvanGubun);
// The item a stored code selects: on the pay-kind side 0..2, on the fund-kind side the
// index of the equal item text in `items` (-1 when none).
int WithdrawalMoneyItem(const QString& code, const QString& corvanGubun, const QStringList& items);

// Amount display form ",0;-,0": rounded half away from zero to a whole number, commas
// between groups of three digits, a leading "-" when negative. Counts use it too.
QString FormatAmount(double value);
// A number as plain text: no thousands separators, no decimals for whole amounts.
QString PlainNumber(double value);

// Date display form: "yyyymmdd" becomes "yyyy-mm-dd" by position, so "" shows "--".
QString FormatDate(const QString& yyyymmdd);
// The same, but an empty date stays empty (history dates).
QString FormatDateOrEmpty(const QString& yyyymmdd);

} // namespace belnorfb
