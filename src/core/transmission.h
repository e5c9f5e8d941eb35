#pragma once
// Transmission file forms shared by entry, import, group apply and the transmission run.

#include <QString>

namespace belnorfb {

// The 16-character account form of layout A, also kept in Temp_account:
//   banks "11" and "10": 5-digit leading part, "-", 2 digits, "-", last 6 digits, a space;
//   bank "12": digits 1-6, "-", 7-8, "-", 9-14;
//   any other bank: the account as stored, left-justified to 16.
// For "11", "10" and "12" the form is built from the account's digits, so an account typed
// with hyphens gives the same form as its digits. Throws ConversionError for an "11"/"10"
// account of 8 digits or fewer.
QString FormatTransferAccount(const QString& bankCode, const QString& account);
// The same form written into `out`, whose memory serves again: what a run does for every row.
// Throws as above, `out` then left undefined.
void FormatTransferAccountInto(QString& out, const QString& bankCode, const QString& account);

// Left-justified to `width` characters: filled with spaces, never cut.
QString LeftJustify(const QString& text, int width);

} // namespace belnorfb
