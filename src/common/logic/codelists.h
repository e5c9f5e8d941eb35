#pragma once
// The selection lists every main window fills from the code tables: a drop-down list of
// names with the codes beside it, in the same order.

#include "core/store.h"

#include <QDate>
#include <QMap>
#include <QStringList>

namespace belnorfb {

class Ui;

// A drop-down list: the texts shown and the selected index (-1 when empty).
struct ChoiceList {
    QStringList items;
    int index = -1;
    bool IsEmpty() const { return items.isEmpty(); }
    void Clear() {
        items.clear();
        index = -1;
    }
};

// Fills `list` with `nameField` and `codes` with `codeField` of each row of the select,
// and selects the first item. No rows: warns `emptyMessage` and leaves both empty.
// Returns the rows read.
Result LoadNamedCodes(Store& store, Ui& ui, const QString& sql, const Params& params, QStringView nameField,
                      QStringView codeField, const QString& emptyMessage, ChoiceList& list, QStringList& codes);

// The bank list by name. The default bank is the one whose trimmed name is "Corvan회원" (a
// later one of that name wins), else the first; it is selected.
int LoadBanks(Store& store, Ui& ui, ChoiceList& list, QStringList& codes);

// The transfer kinds of the select: items "Trade_name (Gikwan_code)". While they load, each
// institution code of the wrong length for the branch kind gets a plain note.
void LoadTradeKinds(Store& store, Ui& ui, const QString& sql, const Params& params, const QString& corvanGubun,
                    ChoiceList& list, QStringList& tradeCodes, QStringList& gikwanCodes);

// The holidays of the 휴일 table, each with its note.
QMap<QDate, QString> ReadHolidays(Store& store);

// The guard of the actions that need an institution code of the branch kind's length:
// seven characters at most on "1" branches, more than seven on all others.
bool CheckGikwanCodeLength(Ui& ui, const QString& corvanGubun, const QString& gikwanCode);

// ---- checks of a typed entry row, the same in the workbench and the group manager

enum class BankCodeVerdict {
    Empty, // nothing typed: nothing to check
    Short, // one character: warned, the focus moves on
    Found, // a registered bank: its index is given
    Wrong, // not digits or not registered: warned, the focus goes back
};
// The bank code field left: a registered bank is selected in `banks`.
BankCodeVerdict CheckTypedBankCode(Ui& ui, const QString& code, const QStringList& bankCodes, ChoiceList& banks);
// The account against the bank code typed with it; warns and returns false when either fails.
bool CheckTypedAccount(Ui& ui, const QString& bankCode, const QString& account);
// A typed amount: commas removed, then a plain decimal number. A sign is refused: the items
// end up in a transmission file, which has no room for one.
bool ParseTypedAmount(const QString& text, double* amount);
// A typed amount read as ParseTypedAmount does and shown again in its display form; false
// after the warning when it is no number.
bool ReadTypedAmount(Ui& ui, QString* text, double* amount);

// Messages of the selection lists and the entry row, as the clerk sees them.
namespace msg {
inline const QString kBankCodeTwoDigits = QStringLiteral("은행코드는 2자리 입니다.");
inline const QString kBankCodeDigitsOnly = QStringLiteral("은행코드는 숫자만 입력 가능합니다.");
inline const QString kBankCodeWrong = QStringLiteral("은행코드 오류입니다.");
inline const QString kAccountWrong = QStringLiteral("계좌번호 오류입니다. 확인요망");
inline const QString kAmountNotNumber = QStringLiteral("금액은 숫자형식으로 입력하셔야 합니다.");
inline const QString kNoCompanies = QStringLiteral("업체를 먼저 등록해 주십시요.");
inline const QString kNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.");
inline const QString kSelectRowsFirst = QStringLiteral("삭제할 자료를 먼저 선택해 주십시요.");
inline const QString kNoBanks = QStringLiteral("은행코드를 먼저 입력하시기 바랍니다.");
inline const QString kNoTradeKinds = QStringLiteral("이체구분을 먼저 등록해 주십시요.");
inline const QString kGikwanShorterThan8 = QStringLiteral("등록된 기관코드는 8자리 보다 작습니다. ");
inline const QString kGikwanLongerThan7 = QStringLiteral("등록된 기관코드는 7자리 보다 큽니다. ");
inline const QString kGikwanMustBe7 =
    QStringLiteral("기관코드는 7자리 입니다. 기관코드 변경을 먼저 해주시기 바랍니다.");
inline const QString kGikwanMustBe8 =
    QStringLiteral("기관코드는 8자리 입니다. 기관코드 변경을 먼저 해주시기 바랍니다.");
} // namespace msg

} // namespace belnorfb
