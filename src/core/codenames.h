#pragma once
// The names behind the codes of the code tables, read once for a list or a report instead of
// one look-up per row.

#include <QHash>
#include <QString>

namespace belnorfb {

class Store;

struct CodeNames {
    QHash<QString, QString> companies; // customer: company code -> name
    QHash<QString, QString> banks;     // bankcode: bank code -> name
    QHash<QString, QString> groups;    // grpcode: group code -> name
    static CodeNames Read(Store& store);
};

// The name of a code, or the code itself when it has none.
inline QString NameOrCode(const QHash<QString, QString>& names, const QString& code) {
    const auto it = names.constFind(code);
    return it == names.constEnd() ? code : *it;
}

} // namespace belnorfb
