#include "core/account.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace belnorfb {

namespace {

// Imports run this on every line, so nothing here builds a string on the way to a result.

bool IsDigit(char16_t u) {
    return u >= u'0' && u <= u'9';
}
bool IsKept(char16_t u) {
    return IsDigit(u) || u == u'.';
}

[[noreturn]] void ThrowNotAnInteger(const std::string& text) {
    throw ConversionError("'" + text + "' is not a valid integer value");
}

// The cleaned account, read straight from the UTF-16 units. No rule accepts more than 15
// characters, so the first 16 are all a rule can read; beyond that only the count matters.
class Cleaned {
public:
    explicit Cleaned(const QString& text) {
        const QChar* p = text.constData();
        const QChar* end = p + text.size();
        for (; p != end; ++p) {
            const char16_t u = p->unicode();
            if (!IsKept(u))
                continue;
            if (m_length < kKept)
                m_chars[m_length] = u;
            ++m_length;
        }
    }

    qsizetype Length() const { return m_length; }

    // Plain text comparison of positions k and k+1 (1-based); false past the end.
    bool PairIs(int k, char16_t a, char16_t b) const {
        return k + 1 <= m_length && m_chars[k - 1] == a && m_chars[k] == b;
    }

    // A position a rule weighs or compares: only a digit has a value, a period is an error.
    int Digit(int k) const {
        const char16_t u = m_chars[k - 1];
        if (!IsDigit(u))
            ThrowNotAnInteger(std::string(1, static_cast<char>(u)));
        return u - u'0';
    }

private:
    static constexpr qsizetype kKept = 16;
    std::array<char16_t, kKept> m_chars{};
    qsizetype m_length = 0;
};

// An expected check value that no digit equals.
constexpr int kNoDigit = 10;

enum class Mapping { M11a, M11b, M11c, M11d, M10a, M10b, M10c };

int Modulus(Mapping m) {
    switch (m) {
    case Mapping::M10a:
    case Mapping::M10b:
    case Mapping::M10c:
        return 10;
    default:
        return 11;
    }
}

// The check digit the residue calls for.
int Expected(Mapping m, int r) {
    switch (m) {
    case Mapping::M11a:
        return r == 0 ? 1 : r == 1 ? 0 : r == 10 ? 1 : 11 - r;
    case Mapping::M11b:
        return r == 0 ? 1 : r == 1 ? 0 : r == 10 ? 0 : 11 - r;
    case Mapping::M11c:
        return r == 0 ? 0 : r == 1 ? 1 : r == 10 ? 1 : 11 - r;
    case Mapping::M11d:
        return r == 0 ? kNoDigit : r == 1 ? 0 : r == 10 ? 1 : 11 - r;
    case Mapping::M10a:
        return r == 0 ? 0 : 10 - r;
    case Mapping::M10b:
        return r == 0 ? 1 : r == 1 ? 0 : 10 - r;
    case Mapping::M10c:
        return 10 - r; // r = 0 asks for 10
    }
    return kNoDigit;
}

// Sum of d(from + i) * weights[i]. A weight of 0 still reads its digit.
int Weighted(const Cleaned& a, int from, std::string_view weights) {
    int s = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        s += a.Digit(from + static_cast<int>(i)) * (weights[i] - '0');
    return s;
}

// Weights over d1..dm, check digit in d(m+1).
bool WeightedCheck(const Cleaned& a, std::string_view weights, Mapping m, int add = 0) {
    const int s = Weighted(a, 1, weights) + add;
    const int check = a.Digit(static_cast<int>(weights.size()) + 1);
    return check == Expected(m, s % Modulus(m));
}

// d4 d5 as a two-digit value. These digits are compared, so they are converted strictly
// like every other digit a rule reads: a period here is an error, not a mismatch.
int FourFive(const Cleaned& a) {
    return a.Digit(4) * 10 + a.Digit(5);
}

bool Code4(const Cleaned& a) {
    if (a.Length() != 12)
        return false;
    switch (FourFive(a)) {
    case 1:
    case 21:
    case 24:
    case 25:
    case 4:
    case 5:
        return true;
    default:
        return false;
    }
}

bool Code22(const Cleaned& a) {
    if (a.Length() != 11)
        return false;
    const int group = FourFive(a);
    if (group == 4 || group == 5)
        return WeightedCheck(a, "7654327654", Mapping::M11a);

    // Two stages that leave d4 d5 out. The 20 is the first two weights of 3 7 1 3 7 applied
    // to a fixed 2 2 prefix; x runs 1..10 and 10 stays 10.
    const int d1 = a.Digit(1), d2 = a.Digit(2), d3 = a.Digit(3);
    const int x = 10 - (20 + d1 * 1 + d2 * 3 + d3 * 7) % 10;
    const int s = d1 * 1 + d2 * 7 + d3 * 3 + x * 1 + a.Digit(6) * 7 + a.Digit(7) * 3 + a.Digit(8) * 1 + a.Digit(9) * 7 +
                  a.Digit(10) * 3;
    return a.Digit(11) == Expected(Mapping::M10a, s % 10);
}

bool Code23(const Cleaned& a) {
    if (a.Length() != 11)
        return false;
    std::array<int, 12> d{}; // 1-based
    for (int k = 1; k <= 11; ++k)
        d[k] = a.Digit(k);
    if (d[4] == 5 && (d[5] == 5 || d[5] == 6))
        d[5] = 0;

    constexpr std::string_view w1 = "5432765439";
    constexpr std::string_view w2 = "9874329";
    int s1 = 0;
    for (int k = 1; k <= 10; ++k)
        s1 += d[k] * (w1[k - 1] - '0');
    int s2 = 0;
    for (int k = 4; k <= 10; ++k)
        s2 += d[k] * (w2[k - 4] - '0');
    return d[11] == Expected(Mapping::M10a, s1 % 10) || d[11] == Expected(Mapping::M10a, s2 % 10);
}

bool Code24(const Cleaned& a) {
    if (a.Length() != 14)
        return false;
    constexpr std::string_view w = "32765432";
    int s = 0;
    for (int k = 1; k <= 8; ++k) {
        const int p = a.Digit(k) * (w[k - 1] - '0');
        s += p / 10 + p % 10; // products stay below 100
    }
    const int c = Expected(Mapping::M11a, s % 11);
    const int check = a.Digit(9);

    const int prefix = a.Digit(1) * 100 + a.Digit(2) * 10 + a.Digit(3);
    switch (prefix) {
    case 1:
    case 3:
    case 4:
    case 21:
    case 25:
    case 29:
    case 34:
    case 38:
    case 42:
    case 60:
    case 62:
    case 80:
    case 85:
    case 100:
    case 134:
    case 352:
    case 521: {
        // Four candidates counting down from c; below 0 the count goes on from 7.
        int candidate = c;
        for (int i = 0; i < 4; ++i) {
            if (check == candidate)
                return true;
            candidate = candidate == 0 ? 7 : candidate - 1;
        }
        return false;
    }
    default:
        return check == c;
    }
}

bool Rule(int code, const Cleaned& a) {
    const qsizetype n = a.Length();
    switch (code) {
    case 3:
        return n == 14 && WeightedCheck(a, "8765432876543", Mapping::M11a);
    case 4:
        return Code4(a);
    case 5:
        return n == 12 || (n == 11 && WeightedCheck(a, "5432765432", Mapping::M11d));
    case 6:
        return n == 12 || n == 14;
    case 7:
        return n == 11;
    case 10:
        return n == 12 && WeightedCheck(a, "75399357117", Mapping::M10b);
    case 11:
        return n == 11 && WeightedCheck(a, "5399357117", Mapping::M10b);
    case 12:
        return n == 14 && WeightedCheck(a, "2345678923456", Mapping::M11a);
    case 20:
        return n == 11 ? Code22(a) : n == 13 ? true : Code24(a);
    case 21:
        return n == 11;
    case 22:
        return Code22(a);
    case 23:
        return Code23(a);
    case 24:
        return Code24(a);
    case 25:
    case 81:
    case 82:
        return n == 14 || (n == 12 && WeightedCheck(a, "76543276543", Mapping::M11c));
    case 26:
        return n == 11 && WeightedCheck(a, "5432765432", Mapping::M11b);
    case 27:
        return n == 11 && WeightedCheck(a, "1212121212", Mapping::M10c);
    case 31:
        return n == 11 || n == 12 || n == 14;
    case 32:
        return n == 12;
    case 34:
        return n == 11 || n == 12;
    case 37:
        return n == 10 || n == 12;
    case 39:
        return n == 12;
    case 45:
        // The stored table has a thirteenth weight that the check position never takes.
        return n == 13 && WeightedCheck(a, std::string_view("1371371371371").substr(0, 12), Mapping::M11a);
    case 48:
        return n == 13 && WeightedCheck(a, "135713571357", Mapping::M10a);
    case 50:
        return n == 14 && WeightedCheck(a, "8413209087432", Mapping::M10a, 76);
    case 71:
        return n >= 13 && n <= 15;
    default:
        return false;
    }
}

// The codes Rule answers for; every other code fails every account.
constexpr int kRuleCodes[] = {3,  4,  5,  6,  7,  10, 11, 12, 20, 21, 22, 23, 24, 25,
                              26, 27, 31, 32, 34, 37, 39, 45, 48, 50, 71, 81, 82};

bool IsExactly(const QString& text, char16_t a, char16_t b) {
    return text.size() == 2 && text.at(0).unicode() == a && text.at(1).unicode() == b;
}

// Strict decimal conversion of the whole code, as an int; anything else is an error.
int CodeValue(const QString& code) {
    long long value = 0;
    for (QChar ch : code) {
        const char16_t u = ch.unicode();
        if (!IsDigit(u))
            ThrowNotAnInteger(code.toStdString());
        value = value * 10 + (u - u'0');
        if (value > 0x7fffffff)
            ThrowNotAnInteger(code.toStdString());
    }
    return static_cast<int>(value);
}

} // namespace

bool CheckAccount(const QString& account, const QString& bankCode) {
    if (account.isEmpty() || bankCode.isEmpty())
        return false;
    const Cleaned a(account);

    // 04 and 06 share numbering; the account itself says which rule applies. This choice is a
    // text comparison, not a rule reading digits: a period here just fails to match, so a
    // 14-character account keeps being judged by length alone.
    int code;
    if (IsExactly(bankCode, u'0', u'4') || IsExactly(bankCode, u'0', u'6'))
        code = a.PairIs(5, u'0', u'6') || a.PairIs(5, u'1', u'8') || a.Length() == 14 ? 6 : 4;
    else
        code = CodeValue(bankCode);
    return Rule(code, a);
}

bool HasAccountRule(const QString& bankCode) {
    if (!IsDigits(bankCode) || bankCode.size() > 9)
        return false;
    const int code = CodeValue(bankCode);
    return std::find(std::begin(kRuleCodes), std::end(kRuleCodes), code) != std::end(kRuleCodes);
}

QString CleanAccountText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (IsKept(ch.unicode()))
            out.append(ch);
    return out;
}

QString DigitsOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (IsDigit(ch.unicode()))
            out.append(ch);
    return out;
}

bool IsDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace belnorfb

namespace belnorfb {

bool IsOwnBank(QStringView bankCode) {
    return bankCode == u"10" || bankCode == u"11" || bankCode == u"12";
}

int CheckDigitFor(const QString& bankCode, const QString& body) {
    // The rules themselves decide: the first digit they accept after the body.
    for (int digit = 0; digit <= 9; ++digit)
        if (CheckAccount(body + QChar(char16_t(u'0' + digit)), bankCode))
            return digit;
    return -1;
}

} // namespace belnorfb
