/*
 * Turns stored codes into display texts and back. A result code is parsed as a whole number and
 * looked up in ListText; InquiryText and ReportText replace some of its entries. The tests for
 * result classes compare the stored text exactly, the same as the SQL fragments beside them. The
 * pay-kind and fund-kind helpers map list positions to the codes a branch writes, chosen by its
 * corvanGubun setting, and map codes back again. The rest formats amounts, dates and numbers and
 * builds sample texts of a given width.
 */
#include "core/decode.h"

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <optional>

namespace belnorfb {

namespace {

const QString kNoSuchCode = QStringLiteral("해당코드없음");

// Optional sign and ASCII digits only. Blanks, full-width digits and values beyond 64 bits
// are not whole numbers: the host never writes them, and guessing would hide bad rows.
std::optional<qint64> WholeNumber(const QString& text) {
    // "+07" gives 7; "", "-", " 7" and "7.0" give no value.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Stops before value * 10 + digit passes INT64_MAX, so "9223372036854775808" has no value,
        // and neither has the most negative 64-bit number.
        if (value > (INT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Texts shared by every variant; the variants differ only where they override below.
QString ListText(qint64 value) {
    switch (value) {
    case 0:
        return QStringLiteral("정상처리");
    case 1:
        return QStringLiteral("잔액부족");
    case 2:
        return QStringLiteral("계좌오류");
    case 3:
        return QStringLiteral("성명,주민번호오류");
    case 4:
        return QStringLiteral("계좌상태오류");
    case 5:
        return QStringLiteral("잔액증명발급계좌");
    case 6:
        return QStringLiteral("한도초과 및 대출연체계좌");
    case 7:
        return QStringLiteral("법적제한(사고신고,입지정지등)");
    case 8:
        return QStringLiteral("기타오류");
    case 9:
        return QStringLiteral("실명미확인 계좌");
    case 11:
        return QStringLiteral("일부출금(일부정상)");
    case 12:
        return QStringLiteral("CMS계좌또는 국민주계좌");
    case 77:
        return QStringLiteral("센타장애");
    case 97:
        return QStringLiteral("송신");
    case 98:
        return QStringLiteral("미송신");
    case 99:
        return QStringLiteral("은행확인요망");
    default:
        // Codes without a text of their own, such as 10, show 해당코드없음.
        return kNoSuchCode;
    }
}

QString InquiryText(qint64 value) {
    // Inquiry has no text for 97 and 98, words 99 its own way, and otherwise follows the list
    // texts.
    switch (value) {
    case 97:
    case 98:
        return kNoSuchCode;
    case 99:
        return QStringLiteral("미처리");
    default:
        return ListText(value);
    }
}

QString ReportText(qint64 value) {
    // Codes the report does not name show as the number itself: "05" parses to 5 and shows "5",
    // while the list shows 잔액증명발급계좌.
    switch (value) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
    case 77:
    case 97:
    case 98:
    case 99:
        return ListText(value);
    case 3:
        return QStringLiteral("주민번호오류");
    case 6:
        return QStringLiteral("한도초과");
    case 7:
        return QStringLiteral("법적제한");
    case 9:
        return QStringLiteral("실명미확인");
    case 11:
        return QStringLiteral("일부출금");
    default:
        return QString::number(value);
    }
}

const QString kNonSalary = QStringLiteral("비급여");
const QString kSalary = QStringLiteral("급여");
const QString kGovernment = QStringLiteral("정부지원");

// Codes of 비급여 / 급여 / 정부지원 on branches that write 00/01/06.
QString PlainPayKindCode(int item) {
    // Item 0, 1 and 2 become 00, 01 and 06; any other item gives an empty code.
    switch (item) {
    case 0:
        return QStringLiteral("00");
    case 1:
        return QStringLiteral("01");
    case 2:
        return QStringLiteral("06");
    default:
        return {};
    }
}

// Every code that is neither 비급여's nor 급여's falls to 정부지원, the empty one included.
int PayKindItemOf(const QString& code, const QString& nonSalaryCode) {
    // On a branch whose non-salary code is "02", a stored "00" matches neither test and counts as
    // 정부지원.
    if (code == nonSalaryCode)
        return 0;
    if (code == u"01")
        return 1;
    return 2;
}

QString PayKindTextOf(int item) {
    // QStringList::value gives an empty text for an item outside 0..2.
    return PayKindItems().value(item);
}

QString DepositNonSalaryCode(const QString& corvanGubun) {
    // Only the setting "0" uses "02"; any other value, the empty one included, uses "00".
    return corvanGubun == u"0" ? QStringLiteral("02") : QStringLiteral("00");
}

} // namespace

QString ResultCodeText(const QString& resultCode, ResultTextVariant variant) {
    const std::optional<qint64> value = WholeNumber(resultCode);
    // A code that is not a whole number shows as is in the report and as 해당코드없음 in the other two
    // variants.
    if (!value)
        return variant == ResultTextVariant::Report ? resultCode : kNoSuchCode;
    switch (variant) {
    case ResultTextVariant::List:
        return ListText(*value);
    case ResultTextVariant::ErrorInquiry:
        return InquiryText(*value);
    case ResultTextVariant::Report:
        return ReportText(*value);
    }
    // Reached only by a variant value outside the three above.
    return kNoSuchCode;
}

// The classes compare the stored text exactly, as the store's filters do: "0" is a failure.
bool IsNormalResult(const QString& resultCode) {
    return resultCode == u"00";
}

bool IsTransmittableResult(const QString& resultCode) {
    return resultCode == u"98" || resultCode == u"97";
}

bool IsFailedResult(const QString& resultCode) {
    // Any text that is neither 00, 97 nor 98 counts as failed, the empty text included.
    return !IsNormalResult(resultCode) && !IsTransmittableResult(resultCode);
}

QString NormalResultSql() {
    return QStringLiteral("(result_code = '00')");
}

QString FailedResultSql() {
    return QStringLiteral("((result_code <> '00') and (result_code <> '98') and (result_code <> '97'))");
}

QString SendRecvText(const QString& sendRecv) {
    if (sendRecv == u"0")
        return QStringLiteral("미송신");
    if (sendRecv == u"1")
        return QStringLiteral("송신완료");
    // Every value other than "0" and "1", the empty one included, reads as 수신완료.
    return QStringLiteral("수신완료");
}

QString HistoryStatusText(const QString& status) {
    if (status == u"1")
        return QStringLiteral("송신대기");
    if (status == u"2")
        return QStringLiteral("송신불가");
    if (status == u"3")
        return QStringLiteral("송신완료");
    // An unknown status shows nothing.
    return {};
}

QString GroupKindText(const QString& tradeGubun) {
    if (tradeGubun == u"91")
        return QStringLiteral("대량입금");
    if (tradeGubun == u"92")
        return QStringLiteral("대량출금");
    if (tradeGubun == u"01")
        return QStringLiteral("아파트뱅킹");
    if (tradeGubun == u"70")
        return QStringLiteral("행정뱅킹");
    // An unknown trade kind shows its own code.
    return tradeGubun;
}

QString FixedTradeName() {
    return QStringLiteral("대량입금");
}

QStringList PayKindItems() {
    return {kNonSalary, kSalary, kGovernment};
}

QString DepositPayKindCode(int item, const QString& corvanGubun) {
    // Only the setting "0" writes 02, 01 and 66; any other setting writes the plain 00, 01 and 06.
    if (corvanGubun != u"0")
        return PlainPayKindCode(item);
    switch (item) {
    case 0:
        return QStringLiteral("02");
    case 1:
        return QStringLiteral("01");
    case 2:
        return QStringLiteral("66");
    default:
        return {};
    }
}

QString DepositPayKindText(const QString& code, const QString& corvanGubun) {
    return PayKindTextOf(DepositPayKindItem(code, corvanGubun));
}

int DepositPayKindItem(const QString& code, const QString& corvanGubun) {
    return PayKindItemOf(code, DepositNonSalaryCode(corvanGubun));
}

// The withdrawal side tests "1", not "0": an empty or unknown setting lands on fund kinds.
bool WithdrawalUsesPayKinds(const QString& corvanGubun) {
    return corvanGubun == u"1";
}

QStringList FundKindItems() {
    QStringList items;
    // "01" to "29" and then "66", 30 entries in all.
    for (int i = 1; i <= 29; ++i)
        items << QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'));
    items << QStringLiteral("66");
    return items;
}

QString WithdrawalMoneyCode(int item, const QString& itemText, const QString& corvanGubun) {
    // With fund kinds the list text is itself the code stored.
    return WithdrawalUsesPayKinds(corvanGubun) ? PlainPayKindCode(item) : itemText;
}

QString WithdrawalMoneyText(const QString& code, const QString& corvanGubun) {
    if (!WithdrawalUsesPayKinds(corvanGubun))
        return code;
    return PayKindTextOf(PayKindItemOf(code, QStringLiteral("00")));
}

int WithdrawalMoneyItem(const QString& code, const QString& corvanGubun, const QStringList& items) {
    if (WithdrawalUsesPayKinds(corvanGubun))
        return PayKindItemOf(code, QStringLiteral("00"));
    // A code that is not among the items gives -1.
    return static_cast<int>(items.indexOf(code));
}

QString FormatAmount(double value) {
    if (!std::isfinite(value))
        return {};
    // std::round rounds half away from zero without the x + 0.5 error near 0.5.
    const double rounded = std::round(value);
    // -0.4 rounds to -0.0, which equals 0.0 and so prints as "0".
    if (rounded == 0.0)
        return QStringLiteral("0"); // never "-0"
    // The C locale's digits and minus sign with ',' between the groups, whatever the machine's locale.
    static const QLocale kGrouped = [] {
        QLocale c = QLocale::c();
        // The C locale leaves out group separators by default; resetting its options turns them
        // on, so 1234567.6 gives "1,234,568".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c;
    }();
    // Below 2^63 the whole number converts exactly; above it the double is itself a whole
    // number and its fixed form gives the digits.
    return std::fabs(rounded) < 9223372036854775808.0 ? kGrouped.toString(static_cast<qint64>(rounded))
                                                      : kGrouped.toString(rounded, 'f', 0);
}

QString FormatDate(const QString& yyyymmdd) {
    // Slices by position without checking, so a short text gives short parts: "1234" becomes
    // "1234--".
    return yyyymmdd.mid(0, 4) + u'-' + yyyymmdd.mid(4, 2) + u'-' + yyyymmdd.mid(6, 2);
}

QString FormatDateOrEmpty(const QString& yyyymmdd) {
    return yyyymmdd.isEmpty() ? QString() : FormatDate(yyyymmdd);
}

QString PlainNumber(double value) {
    // Also true for -0.0, which prints as "0", not "-0".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QStringList ResultCodeTexts(ResultTextVariant variant) {
    // 해당코드없음 comes first, followed by the distinct texts of codes 0 to 99 in code order. Repeats
    // are skipped, so List gives 해당코드없음 only once, while Report adds a number such as "5" for each
    // code it does not name.
    QStringList texts{kNoSuchCode};
    for (int code = 0; code <= 99; ++code) {
        const QString text = ResultCodeText(QString::number(code), variant);
        if (!texts.contains(text))
            texts << text;
    }
    return texts;
}

QString WidestText(int bytes) {
    // 5 bytes give "가가W": two Hangul syllables of 2 bytes each, plus one ASCII letter for the odd
    // byte.
    return QString(bytes / 2, u'가') + QString(bytes % 2, u'W');
}

QString WidestDigits(int digits) {
    return QString(digits, u'0');
}

} // namespace belnorfb
