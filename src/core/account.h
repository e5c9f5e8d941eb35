#pragma once
// Per-bank account number rules: accepted lengths, fixed digit groups and check digits.

#include <QString>
#include <stdexcept>

namespace belnorfb {

// A text that should have been a decimal number was not (a period in a position that a
// rule weighs, a bank code that is not a number). It reaches the caller's general handling.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the account is acceptable for the bank. False at once when either text is
// empty. Throws ConversionError when a weighed position holds a period, or when the bank
// code is not a decimal number (callers test the code first).
bool CheckAccount(const QString& account, const QString& bankCode);

// The decimal digits and periods of the text, in order; everything else dropped.
QString CleanAccountText(const QString& text);

// The decimal digits of the text, in order.
QString DigitsOnly(const QString& text);

// True for a non-empty text of ASCII decimal digits only (how a bank code is tested).
bool IsDigits(const QString& text);

// The cooperative's own banks, "10", "11" and "12": their accounts take forms of their own
// in a transmission file, and the amount limits of requests and group items turn on them.
bool IsOwnBank(QStringView bankCode);

// True when the bank code names a rule: for any other code every account fails the check.
bool HasAccountRule(const QString& bankCode);

// The check digit that completes `body` into an account the bank's rule accepts, or -1 when
// no digit does (or the rule reads no check digit there).
int CheckDigitFor(const QString& bankCode, const QString& body);

} // namespace belnorfb
