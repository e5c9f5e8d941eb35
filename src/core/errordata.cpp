#include "core/errordata.h"

#include "core/codec.h"
#include "core/decode.h"

#include <cmath>

namespace belnorfb {

namespace {

// Left-aligned in `width` bytes: blanks on the right, or the first `width` bytes.
QByteArray Field(const QString& text, int width) {
    QByteArray bytes = cp949::EncodeRecordText(text);
    if (bytes.size() > width)
        bytes.truncate(width);
    return bytes.leftJustified(width, ' ');
}

} // namespace

QString PlainAmount(double amount) {
    if (!std::isfinite(amount))
        return QStringLiteral("0");
    if (amount == std::trunc(amount) && std::fabs(amount) < 9007199254740992.0)
        return QString::number(static_cast<qint64>(amount));
    // The shortest decimal that reads back as the same number, never in exponent form.
    QString text = QString::number(amount, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QByteArray ErrorDataRecord(const ErrorDataRow& row, const QDate& writtenOn) {
    QByteArray line;
    line.reserve(76);
    line += Field(writtenOn.toString(QStringLiteral("yyMMdd")), 6);
    line += QByteArray(13, ' ');
    line += Field(row.name, 10);
    line += Field(PlainAmount(row.amount), 11);
    line += cp949::EncodeRecordText(row.bankCode);
    line += Field(row.account, 16);
    line += Field(row.moneyGubun, 2);
    line += Field(row.paymentNo, 12);
    line += "\r\n";
    return line;
}

QString ErrorDataFileName(const QString& yyyymmdd) {
    return QStringLiteral("Err_") + FormatDate(yyyymmdd) + QStringLiteral(".txt");
}

} // namespace belnorfb
