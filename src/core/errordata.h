#pragma once
// The error data file: one fixed-width line per failed request, for the client company to
// follow up. Code page 949, 72 bytes a line when the bank code has its two characters, CR LF.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace belnorfb {

struct ErrorDataRow {
    QString name;
    double amount = 0;
    QString bankCode; // written as stored, neither filled nor cut
    QString account;
    QString moneyGubun;
    QString paymentNo;
};

// One line with its CR LF. Text fields are filled with blanks to their widths or cut at the
// byte count, even inside a double-byte character.
QByteArray ErrorDataRecord(const ErrorDataRow& row, const QDate& writtenOn);

// An amount in plain decimal: whole amounts without a decimal point, no thousands separator,
// a leading "-" when negative.
QString PlainAmount(double amount);

// "Err_" + yyyy-mm-dd + ".txt"
QString ErrorDataFileName(const QString& yyyymmdd);

} // namespace belnorfb
