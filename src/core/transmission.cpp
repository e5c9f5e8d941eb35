/*
 * Builds the account field of a transmission row. The bank code picks the layout, and the result
 * is written straight into a QString buffer that is used again. A digits-only copy of the account
 * is made only when the stored account holds other characters.
 */
#include "core/transmission.h"

#include "core/account.h"

#include <algorithm>

namespace belnorfb {

QString LeftJustify(const QString& text, int width) {
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

QString FormatTransferAccount(const QString& bankCode, const QString& account) {
    QString out;
    FormatTransferAccountInto(out, bankCode, account);
    return out;
}

void FormatTransferAccountInto(QString& out, const QString& bankCode, const QString& account) {
    const QStringView code = QStringView(bankCode).trimmed();
    if (code == u"11" || code == u"10") {
        // Nearly every stored account is digits already: it is read as it stands.
        QString digits;
        QStringView t = account;
        if (!IsDigits(account)) {
            digits = DigitsOnly(account);
            t = digits;
        }
        const qsizetype n = t.size();
        // At least nine digits are needed: eight go to the two trailing parts, and one or more to
        // the leading part.
        if (n <= 8)
            throw ConversionError("'" + account.trimmed().toStdString() + "' is not a valid integer value");
        // The leading part is read as a number and written with at least five digits.
        qsizetype from = 0;
        // Leading zeros are skipped but one digit is always kept. For example, 000123456789012 (15
        // digits) gives from 3 and lead 4, and so 01234-56-789012 followed by a space.
        while (n - 8 - from > 1 && t[from] == u'0')
            ++from;
        const qsizetype lead = n - 8 - from;
        out.resize(std::max<qsizetype>(lead, 5) + 11); // written whole below
        QChar* at = out.data();
        const auto put = [&](QStringView part) { at = std::copy(part.begin(), part.end(), at); };
        for (qsizetype i = lead; i < 5; ++i)
            *at++ = u'0';
        put(t.mid(from, lead));
        *at++ = u'-';
        put(t.mid(n - 8, 2));
        *at++ = u'-';
        put(t.right(6));
        *at = u' ';
        return;
    }
    // Bank 12 pads nothing, so fewer than 14 digits give shorter parts.
    if (code == u"12") {
        const QString t = DigitsOnly(account);
        out = t.left(6) + u'-' + t.mid(6, 2) + u'-' + t.mid(8, 6);
        return;
    }
    out = LeftJustify(account, 16);
}

} // namespace belnorfb
