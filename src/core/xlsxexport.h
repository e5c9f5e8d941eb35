#pragma once
// A list handed to a client company as a spreadsheet (.xlsx): one sheet, a bold header row
// that stays in view, amounts as numbers shown with thousands separators, and every code
// (account numbers, payer numbers, result codes) as text, so that no leading zero is lost.

#include <QList>
#include <QString>
#include <QVariant>

namespace belnorfb {

struct SheetColumn {
    enum class Kind {
        Text,   // written as text, exactly as given
        Amount, // a number shown as #,##0
        Count,  // a whole number shown as it is
    };
    QString caption;
    Kind kind = Kind::Text;
};

struct Sheet {
    QString name; // the sheet's tab
    QList<SheetColumn> columns;
    QList<QVariantList> rows; // one value per column: a text, or a number for Amount and Count
};

// Writes `sheet` as the whole of `path` (beside it first, then put in place in one step): a
// failure leaves no file, or the one that stood there as it was, and gives the reason in
// `error`.
bool WriteXlsx(const QString& path, const Sheet& sheet, QString* error);

// WriteXlsx, throwing std::runtime_error ("cannot write PATH: why") when it fails.
void RequireXlsx(const QString& path, const Sheet& sheet);

namespace msg {
// path + " 파일로 저장이 완료되었습니다."
QString SheetSaved(const QString& path);
} // namespace msg

} // namespace belnorfb
