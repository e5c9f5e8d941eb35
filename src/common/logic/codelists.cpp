/*
 * Fills drop-down lists and their parallel code lists from the store's code tables, and checks the
 * entry row's typed bank code, account and amount. Each loader clears its outputs first, so a
 * select with no rows leaves the lists empty with index -1 after a warning; otherwise item i and
 * code i come from the same row. The checks report through Ui messages and a return value.
 */
#include "common/logic/codelists.h"

#include "core/account.h"
#include "core/decode.h"
#include "core/ui.h"

#include <QRegularExpression>

namespace belnorfb {

Result LoadNamedCodes(Store& store, Ui& ui, const QString& sql, const Params& params, QStringView nameField,
                      QStringView codeField, const QString& emptyMessage, ChoiceList& list, QStringList& codes) {
    list.Clear();
    codes.clear();
    Result r = store.Select(sql, params);
    if (r.IsEmpty()) {
        ui.Warning(emptyMessage);
        return r;
    }
    const int name = r.Column(nameField), code = r.Column(codeField);
    for (int i = 0; i < r.Count(); ++i) {
        list.items << r.Text(i, name);
        codes << r.Text(i, code);
    }
    list.index = 0;
    return r;
}

int LoadBanks(Store& store, Ui& ui, ChoiceList& list, QStringList& codes) {
    // The result is not needed: an empty table has already been warned about and cleared, so the
    // loop finds nothing.
    LoadNamedCodes(store, ui, QStringLiteral("select * from bankcode order by bank_name"), {}, u"bank_name",
                   u"bank_code", msg::kNoBanks, list, codes);
    int defaultIndex = 0;
    // There is no break, so with two matches the later one wins: names at indexes 2 and 5 select
    // 5.
    for (int i = 0; i < list.items.size(); ++i)
        if (list.items[i].trimmed() == QStringLiteral("Corvan회원"))
            defaultIndex = i;
    // An empty list keeps index -1, though 0 is still returned.
    if (!list.IsEmpty())
        list.index = defaultIndex;
    return defaultIndex;
}

void LoadTradeKinds(Store& store, Ui& ui, const QString& sql, const Params& params, const QString& corvanGubun,
                    ChoiceList& list, QStringList& tradeCodes, QStringList& gikwanCodes) {
    list.Clear();
    tradeCodes.clear();
    gikwanCodes.clear();
    const Result r = store.Select(sql, params);
    if (r.IsEmpty()) {
        ui.Warning(msg::kNoTradeKinds);
        return;
    }
    // Kind "0" wants codes of eight or more characters and any other kind seven or fewer, counted
    // after trimming.
    const bool eightDigitBranch = corvanGubun == QStringLiteral("0");
    const int name = r.Column(u"trade_name"), trade = r.Column(u"trade_code"), gikwan = r.Column(u"gikwan_code");
    for (int i = 0; i < r.Count(); ++i) {
        const QString code = r.Text(i, gikwan);
        const QString item = r.Text(i, name) + QStringLiteral(" (") + code + u')';
        list.items << item;
        tradeCodes << r.Text(i, trade);
        gikwanCodes << code;
        const qsizetype length = code.trimmed().size();
        // A wrong length only adds a note; the row is still listed.
        if (eightDigitBranch && length < 8)
            ui.Plain(msg::kGikwanShorterThan8 + item);
        else if (!eightDigitBranch && length > 7)
            ui.Plain(msg::kGikwanLongerThan7 + item);
    }
    list.index = 0;
}

QMap<QDate, QString> ReadHolidays(Store& store) {
    QMap<QDate, QString> holidays;
    const Result r = store.Select(QStringLiteral("select holydate, content from holyday"));
    for (int row = 0; row < r.Count(); ++row) {
        // Dates not in yyyyMMdd form are skipped; a repeated date keeps the later row's note,
        // since insert replaces it.
        const QDate day = QDate::fromString(r.Text(row, u"holydate").trimmed(), QStringLiteral("yyyyMMdd"));
        if (day.isValid())
            holidays.insert(day, r.Text(row, u"content").trimmed());
    }
    return holidays;
}

bool CheckGikwanCodeLength(Ui& ui, const QString& corvanGubun, const QString& gikwanCode) {
    // The length is untrimmed: "1234567" passes on a "1" branch and fails on any other.
    if (corvanGubun == QStringLiteral("1")) {
        if (gikwanCode.size() < 8)
            return true;
        ui.Plain(msg::kGikwanMustBe7);
        return false;
    }
    if (gikwanCode.size() > 7)
        return true;
    ui.Plain(msg::kGikwanMustBe8);
    return false;
}

BankCodeVerdict CheckTypedBankCode(Ui& ui, const QString& code, const QStringList& bankCodes, ChoiceList& banks) {
    if (code.isEmpty())
        return BankCodeVerdict::Empty;
    // Only a single character reaches here, since an empty code returned first.
    if (code.size() < 2) {
        ui.Warning(msg::kBankCodeTwoDigits);
        return BankCodeVerdict::Short;
    }
    if (!IsDigits(code)) {
        ui.Warning(msg::kBankCodeDigitsOnly);
        return BankCodeVerdict::Wrong;
    }
    // An exact match in the parallel code list, so the index selects that bank's name in banks.
    const int index = int(bankCodes.indexOf(code));
    if (index < 0) {
        ui.Warning(msg::kBankCodeWrong);
        return BankCodeVerdict::Wrong;
    }
    banks.index = index;
    return BankCodeVerdict::Found;
}

bool CheckTypedAccount(Ui& ui, const QString& bankCode, const QString& account) {
    if (bankCode.size() < 2) {
        ui.Warning(msg::kBankCodeWrong);
        return false;
    }
    if (!IsDigits(bankCode)) {
        ui.Warning(msg::kBankCodeDigitsOnly);
        return false;
    }
    if (CheckAccount(account, bankCode))
        return true;
    ui.Plain(msg::kAccountWrong);
    return false;
}

bool ParseTypedAmount(const QString& text, double* amount) {
    // Allows an optional plus, digits with an optional fraction, or a bare fraction like ".5",
    // with whitespace around; a minus or an exponent fails. "1,234.50" loses its comma and reads
    // 1234.5.
    static const QRegularExpression number(QStringLiteral("^\\s*\\+?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    QString plain = text;
    plain.remove(u',');
    if (!number.match(plain).hasMatch())
        return false;
    *amount = plain.trimmed().toDouble();
    return true;
}

bool ReadTypedAmount(Ui& ui, QString* text, double* amount) {
    if (!ParseTypedAmount(*text, amount)) {
        ui.Warning(msg::kAmountNotNumber);
        return false;
    }
    *text = FormatAmount(*amount);
    return true;
}

} // namespace belnorfb
