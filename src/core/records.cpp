#include "core/records.h"

#include "core/account.h"
#include "core/codec.h"
#include "core/transmission.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace belnorfb {

namespace {

// A text made only of ASCII digits that fits qint64.
bool ParseDigits(QStringView text, qint64* value) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return false;
    *value = v;
    return true;
}

QByteArray Spaces(qsizetype n) {
    return QByteArray(n, ' ');
}

void PutSpaces(QByteArray& r, qsizetype n) {
    if (n > 0)
        r.append(n, ' ');
}

// Filled with spaces to `width` bytes, never cut: a longer value moves the fields after it,
// a shorter one must not shorten the record.
void PutText(QByteArray& r, QStringView text, qsizetype width) {
    // Printable ASCII, nearly every field, is copied as it is; anything else is encoded.
    const qsizetype start = r.size();
    if (!cp949::AppendAscii(r, text, 0x20, 0x7e))
        r += cp949::EncodeRecordText(text.toString());
    PutSpaces(r, width - (r.size() - start));
}

QByteArray Text(QStringView text, qsizetype width) {
    QByteArray r;
    PutText(r, text, width);
    return r;
}

// Whole number (half away from zero), zero-filled to at least `width` digits, no sign.
void PutNumber(QByteArray& r, double value, qsizetype width) {
    const auto put = [&](QByteArrayView digits) {
        if (digits.size() < width)
            r.append(width - digits.size(), '0');
        r.append(digits);
    };
    const double whole = std::round(std::fabs(value));
    if (whole >= 1e15) // past what a whole number in a double keeps exactly as an integer
        return put(QByteArray::number(whole, 'f', 0));
    char buf[32];
    put(QByteArrayView(buf, std::to_chars(buf, buf + sizeof buf, qint64(whole)).ptr));
}

// The passbook text cut at the byte, as the centre counts it: a double-byte character that
// straddles the limit loses its second byte.
void PutPassbook(QByteArray& r, const QString& text, qsizetype width) {
    // Printable ASCII is one byte a character: copied and cut as it is.
    const qsizetype start = r.size();
    if (cp949::AppendAscii(r, text, 0x20, 0x7e)) {
        if (r.size() - start > width)
            r.truncate(start + width);
    } else {
        r += cp949::EncodeRecordText(text).left(width);
    }
    PutSpaces(r, width - (r.size() - start));
}

QByteArray Yymmdd(const QString& tradeDt) {
    return Text(QStringView(tradeDt).mid(2, 6), 6);
}

qint64 RequirePassword(const QString& password) {
    qint64 p = 0;
    if (!TransferPasswordValue(password, &p))
        throw ConversionError("the transfer password is not a whole number above zero");
    return p;
}

qint64 DayOfMonth(const QString& historyTradeDt) {
    qint64 d = 0;
    if (!ParseDigits(QStringView(historyTradeDt).mid(6, 2).trimmed(), &d))
        throw ConversionError("'" + historyTradeDt.toStdString() + "' has no day of the month");
    return d;
}

// The password's and the day's values of a run's records, worked out once for the run's
// context and again only when another context comes.
struct ContextValues {
    QString password, historyTradeDt;
    qint64 p = 0, d = 0;
};

const ContextValues& ValuesOf(const RunContext& context) {
    thread_local ContextValues values;
    thread_local bool known = false;
    if (!known || values.password != context.transferPassword || values.historyTradeDt != context.historyTradeDt) {
        known = false;
        values.p = RequirePassword(context.transferPassword);
        values.d = DayOfMonth(context.historyTradeDt);
        values.password = context.transferPassword;
        values.historyTradeDt = context.historyTradeDt;
        known = true;
    }
    return values;
}

// The bank code a record carries, as a view of the stored one (see TransmittedBankCode).
QStringView TransmittedCode(const QString& storedBankCode) {
    const QStringView code = QStringView(storedBankCode).trimmed();
    if (code == u"06")
        return u"04";
    if (code == u"25")
        return u"81";
    return storedBankCode;
}

qint64 LastAccountDigit(const QString& account) {
    const QStringView t = QStringView(account).trimmed();
    if (t.isEmpty() || t.back() < u'0' || t.back() > u'9')
        throw ConversionError("'" + t.toString().toStdString() + "' does not end in a digit");
    return t.back().unicode() - u'0';
}

// What a record of another bank adds to BankCodeSum: the value of the code it is sent with.
qint64 TransmittedBankValue(const QString& storedBankCode) {
    qint64 v = 0;
    if (!ParseDigits(TransmittedCode(storedBankCode).trimmed(), &v))
        throw ConversionError("'" + storedBankCode.toStdString() + "' is not a valid integer value");
    return v;
}

void AddToGroups(RunTotals& totals, QStringView trimmedCode, double amount, bool countOthers) {
    totals.TotalAmount += amount;
    if (trimmedCode == u"11" || trimmedCode == u"10") {
        totals.Count1110 += 1;
        totals.Amount1110 += amount;
    } else if (trimmedCode == u"12") {
        totals.Count12 += 1;
        totals.Amount12 += amount;
    } else if (countOthers) {
        totals.CountOther += 1;
        totals.AmountOther += amount;
    }
}

// Takes back what a record appended when it fails half-way (a text it cannot encode).
class RecordGuard {
public:
    explicit RecordGuard(QByteArray& r) : m_r(r), m_start(r.size()) {}
    ~RecordGuard() {
        if (!m_done)
            m_r.truncate(m_start);
    }
    RecordGuard(const RecordGuard&) = delete;
    RecordGuard& operator=(const RecordGuard&) = delete;
    void Done() { m_done = true; }

private:
    QByteArray& m_r;
    qsizetype m_start;
    bool m_done = false;
};

// The 15 significant digits of q, 1 <= q < 10^15, and the power of ten of the first, rounded
// as std::to_chars rounds them (the exact binary value, a tie to the even digit), worked out in
// whole numbers: a run writes one a record. False for any other q, left to std::to_chars.
bool FifteenDigits(double q, char mantissa[15], int& exponent) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!(q >= 1.0 && q < 1e15))
        return false;
    int x = 0; // 10^x <= q < 10^(x+1); the powers are exact, so are the comparisons
    while (q >= kPowers[x + 1])
        ++x;
    int binary = 0;
    const double fraction = std::frexp(q, &binary); // q = fraction * 2^binary, 1 <= binary <= 50
    const auto m = static_cast<quint64>(std::ldexp(fraction, 53));
    const int shift = 53 - binary; // q = m / 2^shift, 3 <= shift <= 52
    // q * 10^(14 - x), below 2^100, and its whole part rounded
    unsigned __int128 scaled = m;
    for (int i = 0; i < 14 - x; ++i)
        scaled *= 10;
    quint64 digits = quint64(scaled >> shift);
    const unsigned __int128 one = 1;
    const unsigned __int128 rest = scaled & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    if (rest > half || (rest == half && (digits & 1)))
        ++digits;
    if (digits == 1'000'000'000'000'000ull) { // 9.99...95 up to the next power
        digits /= 10;
        ++x;
    }
    for (int i = 14; i >= 0; --i, digits /= 10)
        mantissa[i] = char('0' + digits % 10);
    exponent = x;
    return true;
}

QString StripLeadingZeros(QString digits) {
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    return digits;
}

} // namespace

double CarriedAmount(double amount) {
    return std::round(amount);
}

QString CarriedAmountSql() {
    // Rounded as an exact decimal: the server's rounding of a double goes to the even
    // neighbour at a half.
    return QStringLiteral("round(cast(amount as numeric))");
}

bool TransferPasswordValue(const QString& password, qint64* value) {
    // Digits only: a sign would reach the header as written while the check values ignored it.
    qint64 v = 0;
    if (!ParseDigits(password.trimmed(), &v) || v <= 0)
        return false;
    if (value)
        *value = v;
    return true;
}

QByteArray CheckValue(double q) {
    QByteArray check;
    PutCheckValue(check, q);
    return check;
}

void PutCheckValue(QByteArray& r, double q) {
    const qsizetype at = r.size();
    r.append(4, '0');
    if (!std::isfinite(q))
        return;
    // Rounded to 15 significant digits, then written out in plain decimals: the fraction is
    // read by position, so an exponent form must never appear. Its first four digits are
    // the check value, filled with zeros.
    char mantissa[15]; // d.dddddddddddddd without its point
    int exponent = 0;
    if (!FifteenDigits(std::fabs(q), mantissa, exponent)) {
        char buf[40];
        char* const end = std::to_chars(buf, buf + sizeof buf, std::fabs(q), std::chars_format::scientific, 14).ptr;
        char* const e = std::find(buf, end, 'e');
        mantissa[0] = buf[0];
        std::copy(buf + 2, e, mantissa + 1);
        std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    }
    char* const check = r.data() + at;
    for (int i = 0; i < 4; ++i) {
        // Digit i of the fraction: leading zeros below one, then the mantissa after the
        // digits that stand before the point.
        const int m = exponent < 0 ? i - (-exponent - 1) : exponent + 1 + i;
        if (m >= 0 && m < 15)
            check[i] = mantissa[m];
    }
}

QString TransmittedBankCode(const QString& storedBankCode) {
    const QStringView code = TransmittedCode(storedBankCode);
    return code.data() == storedBankCode.data() ? storedBankCode : code.toString();
}

QString FormatParentAccount(const QString& branchBankCode, const QString& parentAccount) {
    return LeftJustify(FormatTransferAccount(branchBankCode, parentAccount.trimmed()), 16);
}

bool ParentAccountFits(const QString& parentAccount) {
    const QString t = parentAccount.trimmed();
    if (t.size() < kParentAccountDigits)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString FormatTransferAccountB(const QString& bankCode, const QString& account) {
    const QString code = bankCode.trimmed();
    if (code == u"11" || code == u"10") {
        const QString t = DigitsOnly(account);
        const qsizetype n = t.size();
        if (n <= 8)
            throw ConversionError("'" + account.trimmed().toStdString() + "' is not a valid integer value");
        const QString lead = StripLeadingZeros(t.left(n - 8));
        const QString digits = lead.size() >= 6 ? lead : QString(6 - lead.size(), u'0') + lead;
        return digits + t.mid(n - 8, 2) + t.right(6) + u' ';
    }
    if (code == u"12")
        return DigitsOnly(account).left(14) + u' ';
    return LeftJustify(account, 15);
}

QByteArray BuildHeaderA(const RunContext& context, const RequestRecord& firstRow) {
    QByteArray r;
    r += "11";                                                                          // 1-2
    PutText(r, context.branchBankCode, 2);                                              // 3-4
    r += Yymmdd(firstRow.tradeDt);                                                      // 5-10
    r += "000000";                                                                      // 11-16
    r += context.withdrawal ? "2" : "1";                                                // 17
    PutText(r, context.tradeCode, 2);                                                   // 18-19
    PutText(r, context.gikwanCode, 7);                                                  // 20-26
    PutText(r, context.transferPassword, 4);                                            // 27-30
    PutText(r, FormatParentAccount(context.branchBankCode, context.parentAccount), 16); // 31-46
    r += Spaces(12);                                                                    // 47-58
    r += "               NEW  ";                                                        // 59-78
    r += "  ";                                                                          // 79-80
    return r;
}

void AppendDataA(QByteArray& r, const RunContext& context, const RequestRecord& row, RunTotals& totals,
                 QString* accountForm) {
    // Everything that can fail is worked out before the totals change.
    const ContextValues& values = ValuesOf(context);
    const qint64 p = values.p, d = values.d;
    const QStringView code = QStringView(row.bankCode).trimmed();
    QString form;
    QString& account = accountForm ? *accountForm : form;
    FormatTransferAccountInto(account, row.bankCode, row.accountNo);
    const double a = CarriedAmount(row.amount);
    qint64 lastDigit = 0;
    qint64 bankValue = 0;
    double q = 0;
    if (IsOwnBank(code)) {
        lastDigit = LastAccountDigit(row.accountNo);
        q = (static_cast<double>(lastDigit + d) + a) / static_cast<double>(p);
    } else {
        bankValue = TransmittedBankValue(row.bankCode);
        q = (static_cast<double>(d) + a) / static_cast<double>(p);
    }

    RecordGuard guard(r);
    r += "22";                                                // 1-2
    PutNumber(r, static_cast<double>(totals.RecordCount), 7); // 3-9
    PutText(r, TransmittedCode(row.bankCode), 2);             // 10-11
    PutText(r, account, 16);                                  // 12-27
    PutNumber(r, row.amount, 12);                             // 28-39
    PutText(r, row.resultGubun, 1);                           // 40
    PutText(r, row.resultCode, 2);                            // 41-42
    PutCheckValue(r, q);                                      // 43-46
    r += "01";                                                // 47-48
    PutText(r, QStringView(row.companyCode).trimmed(), 3);    // 49-51
    PutText(r, QStringView(row.napbuNo).left(13), 13);        // 52-64
    if (context.withdrawal)                                   // 65-66
        PutText(r, row.moneyGubun.isEmpty() ? QStringView(u"00") : QStringView(row.moneyGubun), 2);
    else
        PutText(r, QStringView(row.moneyGubun).left(2), 2);
    PutPassbook(r, row.paymentNo, 12); // 67-78
    r += "  ";                         // 79-80
    guard.Done();

    // The totals add up the amounts as the records carry them, whole won.
    AddToGroups(totals, code, a, true);
    totals.LastDigitSum += lastDigit;
    totals.BankCodeSum += bankValue;
}

QByteArray BuildDataA(const RunContext& context, const RequestRecord& row, RunTotals& totals, QString* accountForm) {
    QByteArray r;
    r.reserve(82); // the record and its line end
    AppendDataA(r, context, row, totals, accountForm);
    return r;
}

QByteArray BuildTrailerA(const RunContext& context, const RunTotals& totals) {
    const qint64 p = RequirePassword(context.transferPassword);
    const double n = static_cast<double>(totals.RecordCount);
    const double q = (static_cast<double>(totals.LastDigitSum + totals.BankCodeSum) + n + totals.TotalAmount) /
                     (static_cast<double>(p) + n);

    QByteArray r;
    r += "33";                            // 1-2
    PutNumber(r, n, 6);                   // 3-8
    PutNumber(r, totals.TotalAmount, 12); // 9-20
    PutNumber(r, totals.Count12, 6);      // 21-26
    PutNumber(r, totals.Amount12, 12);    // 27-38
    PutNumber(r, totals.Count1110, 6);    // 39-44
    PutNumber(r, totals.Amount1110, 12);  // 45-56
    if (context.withdrawal) {
        r += CheckValue(q); // 57-60
        r += Spaces(18);    // 61-78
    } else {
        PutNumber(r, totals.CountOther, 6);   // 57-62
        PutNumber(r, totals.AmountOther, 12); // 63-74
        r += CheckValue(q);                   // 75-78
    }
    r += "  "; // 79-80
    return r;
}

QByteArray BuildHeaderB(const RunContext& context, const RequestRecord& firstRow) {
    const QByteArray date = Yymmdd(firstRow.tradeDt);
    QByteArray r;
    r += "S";                                        // 1
    r += "11";                                       // 2-3
    PutText(r, context.gikwanCode, 8);               // 4-11
    r += "11";                                       // 12-13
    r += date + date + date;                         // 14-31
    PutText(r, context.transferPassword.left(8), 8); // 32-39
    r += Spaces(39);                                 // 40-78
    r += "  ";                                       // 79-80
    return r;
}

void AppendDataB(QByteArray& r, const RunContext& context, const RequestRecord& row, RunTotals& totals,
                 QString* accountForm) {
    const QString account = FormatTransferAccountB(row.bankCode, row.accountNo);
    if (accountForm)
        *accountForm = account;

    RecordGuard guard(r);
    r += "D";                                                                    // 1
    PutText(r, context.gikwanCode, 8);                                           // 2-9
    PutText(r, context.withdrawal ? row.moneyGubun : row.moneyGubun.left(2), 2); // 10-11
    PutText(r, TransmittedBankCode(row.bankCode), 2);                            // 12-13
    PutText(r, account, 15);                                                     // 14-28
    PutNumber(r, static_cast<double>(totals.RecordCount), 6);                    // 29-34
    PutNumber(r, row.amount, 10);                                                // 35-44
    PutPassbook(r, row.paymentNo, 10);                                           // 45-54
    PutText(r, context.tradeCode, 2);                                            // 55-56
    PutText(r, row.companyCode.left(8), 8);                                      // 57-64
    r += Spaces(7);                                                              // 65-71
    r += Yymmdd(row.tradeDt);                                                    // 72-77
    r += Spaces(3);                                                              // 78-80
    guard.Done();

    // The withdrawal file has no place for other banks' figures.
    AddToGroups(totals, QStringView(row.bankCode).trimmed(), CarriedAmount(row.amount), !context.withdrawal);
}

QByteArray BuildDataB(const RunContext& context, const RequestRecord& row, RunTotals& totals, QString* accountForm) {
    QByteArray r;
    r.reserve(82);
    AppendDataB(r, context, row, totals, accountForm);
    return r;
}

QByteArray BuildTrailerB(const RunContext& context, const RunTotals& totals) {
    QByteArray r;
    r += "E";                                                     // 1
    PutText(r, context.gikwanCode, 8);                            // 2-9
    PutNumber(r, static_cast<double>(totals.RecordCount + 2), 6); // 10-15: header and trailer included
    PutNumber(r, totals.TotalAmount, 12);                         // 16-27
    PutNumber(r, totals.Count1110, 6);                            // 28-33
    PutNumber(r, totals.Amount1110, 12);                          // 34-45
    PutNumber(r, totals.Count12, 6);                              // 46-51
    PutNumber(r, totals.Amount12, 12);                            // 52-63
    if (context.withdrawal) {
        r += "00000";      // 64-68
        r += "0000000000"; // 69-78
    } else {
        PutNumber(r, totals.CountOther, 5);   // 64-68
        PutNumber(r, totals.AmountOther, 10); // 69-78
    }
    r += "  "; // 79-80
    return r;
}

} // namespace belnorfb
