/*
 * Defines the two fixed workbench profiles. Each is a function-local static built once on first
 * call with designated initializers and returned by reference. Deposit uses belnorin and its
 * history tables, inout code "0", a limit of 100000000 applied when the bank is none of the own
 * banks, and the second-working-day date rule. Withdrawal uses belnorout, code "1", a limit of
 * 10000000 applied on own banks, and the next-open-day rule.
 */
#include "workbench/logic/profile.h"

namespace belnorfb {

// Callers may keep the returned reference, since the static lives until program exit.
const Profile& Profile::Deposit() {
    // The designated initializers must follow Profile's member order. C++ makes the first-call
    // construction of this static thread-safe.
    static const Profile p{
        .direction = Direction::Deposit,
        .windowName = QStringLiteral("Tsendfrm"),
        .designCaption = QStringLiteral("입금 화면"),
        .caption = QStringLiteral("입금 화면(v1.01)"),
        .listHeading = QStringLiteral("입금 상세내역"),
        .requestTable = QStringLiteral("belnorin"),
        .historyTable = QStringLiteral("hinhistory"),
        .groupDetailTable = QStringLiteral("hingdetail"),
        .groupHistoryTable = QStringLiteral("hinghis"),
        .inoutGubun = QStringLiteral("0"),
        .amountLimit = 100000000,
        .limitOnOwnBanks = false,
        .limitMessage = QStringLiteral("입금한도는 1억 입니다."),
        .dateRule = DateRule::SecondWorkingDay,
        .closeEmptyCompanyList = false,
        .deleteCheckIncludesRcnt = true,
        .resetEmptiesTotals = false,
        .noHistoryMessage = QStringLiteral("입금 History자료가 없습니다. 확인요망"),
        .summaryCaption = QStringLiteral("이체자료 생성 세부 내역"),
        .layoutEditorCaption = QStringLiteral("대량입금 File Open"),
        .groupListCaption = QStringLiteral("대량입금 그룹 History"),
        .groupApplyQuestion = QStringLiteral("선택한 자료를 대량입금에 추가 하시겠습니까?"),
    };
    // The same object is returned on every call, so profiles can be compared by address or held as
    // references.
    return p;
}

// Same shape as Deposit, with each side-specific value switched.
const Profile& Profile::Withdrawal() {
    // Beyond the tables and limit, withdrawal closes an empty company list, leaves rcnt out of the
    // delete check and empties the totals on reset. Its summaryCaption ends in a space.
    static const Profile p{
        .direction = Direction::Withdrawal,
        .windowName = QStringLiteral("TOutfrm"),
        .designCaption = QStringLiteral("출금 화면"),
        .caption = QStringLiteral("출금 화면(v1.01)"),
        .listHeading = QStringLiteral("출금 상세내역"),
        .requestTable = QStringLiteral("belnorout"),
        .historyTable = QStringLiteral("houthistory"),
        .groupDetailTable = QStringLiteral("houtgdetail"),
        .groupHistoryTable = QStringLiteral("houtghis"),
        .inoutGubun = QStringLiteral("1"),
        .amountLimit = 10000000,
        .limitOnOwnBanks = true,
        .limitMessage = QStringLiteral("출금한도는 천만원 입니다."),
        .dateRule = DateRule::NextOpenDay,
        .closeEmptyCompanyList = true,
        .deleteCheckIncludesRcnt = false,
        .resetEmptiesTotals = true,
        .noHistoryMessage = QStringLiteral("출금 History자료가 없습니다. 확인요망"),
        .summaryCaption = QStringLiteral("이체자료 생성 세부 내역 "),
        .layoutEditorCaption = QStringLiteral("대량출금 File Open"),
        .groupListCaption = QStringLiteral("대량출금 그룹 History"),
        .groupApplyQuestion = QStringLiteral("선택한 자료를 대량출금에 추가 하시겠습니까?"),
    };
    // The static stays alive for the program's life, so the returned reference does not dangle.
    return p;
}

} // namespace belnorfb
