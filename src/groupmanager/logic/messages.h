/*
 * Holds the fixed texts the group manager shows the clerk in its questions, warnings and
 * confirmations, as inline constants so every file that includes this header shares one instance
 * of each. Two functions build a question around a group name or a file name given at the call.
 */
#pragma once
// Messages of the group manager, as the clerk sees them.

#include <QString>

namespace belnorfb::msg {

inline const QString kNoGroups = QStringLiteral("그룹코드를 먼저 등록해 주십시요.");
inline const QString kGroupExit = QStringLiteral("종료 하시겠습니까?");
inline const QString kCompanyMissing = QStringLiteral("조회할 업체자료가 없습니다.");
inline const QString kRegisterGroupFirst = QStringLiteral("그룹을 먼저 등록해 주십시요.");
inline const QString kChooseBankFirst = QStringLiteral("은행코드를 먼저 선택해 주십시요.");
inline const QString kEnterDataFirst = QStringLiteral("자료를 먼저 등록해 주십시요.");
// The limit exists here only as text; nothing in this header checks an amount against it.
inline const QString kGroupLimit = QStringLiteral("출금한도는 1000만원 입니다.");
inline const QString kSaveQuestion = QStringLiteral("저장하시겠습니까?");
inline const QString kSaved = QStringLiteral("저장 되었습니다.");
inline const QString kChangeQuestion = QStringLiteral("이미 등록된 자료 입니다. 변경하시겠습니까?");
inline const QString kChanged = QStringLiteral("변경되었습니다.");
inline const QString kNoGroupToDelete = QStringLiteral("삭제할 그룹자료가 없습니다.");
inline const QString kGroupDeleted = QStringLiteral("그룹전체자료가 삭제 되었습니다.");
inline const QString kDeleteItemsQuestion = QStringLiteral("선택된 자료를 삭제 하시겠습니까?");
inline const QString kItemsDeleted = QStringLiteral("삭제 되었습니다.");
inline const QString kRegisterCompanyForImport = QStringLiteral("업체를 먼저 등록 해주시기 바랍니다.");
// "선택된 그룹자료(" + group name + ")를 삭제 하시겠습니까?"
QString DeleteGroupQuestion(const QString& groupName);
// "선택한 그룹파일(" + file + ")을 DB로 변경하시겠습니까? "
QString GroupFileQuestion(const QString& file);
} // namespace belnorfb::msg
