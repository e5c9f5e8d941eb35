#include "core/transmission.h"

#include "core/account.h"

namespace belnorfb {

QString LeftJustify(const QString& text, int width) {
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

QString FormatTransferAccount(const QString& bankCode, const QString& account) {
    const QString code = bankCode.trimmed();
    if (code == QStringLiteral("11") || code == QStringLiteral("10")) {
        const QString t = DigitsOnly(account);
        const qsizetype n = t.size();
        if (n <= 8)
            throw ConversionError("'" + account.trimmed().toStdString() + "' is not a valid integer value");
        // The leading part is read as a number and written with at least five digits.
        QString lead = t.left(n - 8);
        while (lead.size() > 1 && lead.front() == u'0')
            lead.remove(0, 1);
        const QString digits = lead.size() >= 5 ? lead : QString(5 - lead.size(), u'0') + lead;
        return digits + u'-' + t.mid(n - 8, 2) + u'-' + t.right(6) + u' ';
    }
    if (code == QStringLiteral("12")) {
        const QString t = DigitsOnly(account);
        return t.left(6) + u'-' + t.mid(6, 2) + u'-' + t.mid(8, 6);
    }
    return LeftJustify(account, 16);
}

} // namespace belnorfb
