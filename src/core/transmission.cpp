#include "core/transmission.h"

#include "core/account.h"

#include <algorithm>

namespace belnorfb {

QString LeftJustify(const QString& text, int width) {
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

QString FormatTransferAccount(const QString& bankCode, const QString& account) {
    const QString code = bankCode.trimmed();
    if (code == QStringLiteral("11") || code == QStringLiteral("10")) {
        // Nearly every stored account is digits already: it is read as it stands.
        const QString t = IsDigits(account) ? account : DigitsOnly(account);
        const qsizetype n = t.size();
        if (n <= 8)
            throw ConversionError("'" + account.trimmed().toStdString() + "' is not a valid integer value");
        // The leading part is read as a number and written with at least five digits.
        qsizetype from = 0;
        while (n - 8 - from > 1 && t[from] == u'0')
            ++from;
        const qsizetype lead = n - 8 - from;
        QString out;
        out.reserve(std::max<qsizetype>(lead, 5) + 12);
        if (lead < 5)
            out.fill(u'0', 5 - lead);
        out.append(QStringView(t).mid(from, lead));
        out += u'-';
        out.append(QStringView(t).mid(n - 8, 2));
        out += u'-';
        out.append(QStringView(t).right(6));
        out += u' ';
        return out;
    }
    if (code == QStringLiteral("12")) {
        const QString t = DigitsOnly(account);
        return t.left(6) + u'-' + t.mid(6, 2) + u'-' + t.mid(8, 6);
    }
    return LeftJustify(account, 16);
}

} // namespace belnorfb
