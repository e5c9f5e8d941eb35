#pragma once
// Messages of the deposit and withdrawal workbenches, as the clerk sees them.

#include <QString>
#include <QStringList>

namespace belnorfb::msg {

inline const QString kNoBranchName =
    QStringLiteral("초기등록메뉴/지점등록화면에서 지점명을 먼저 입력해주시기 바랍니다.");
inline const QString kNoCorvanGubun =
    QStringLiteral("초기등록메뉴/지점등록화면에서 Corvan구분을 먼저 입력해주시기 바랍니다.");
inline const QString kNoTransferPassword =
    QStringLiteral("초기등록메뉴/지점등록화면에서 이체암호를 먼저 입력해주시기 바랍니다.");
inline const QString kNoTradeKindRows = QStringLiteral("입금관련 코드등록을 먼저 하시기 바랍니다.");
inline const QString kCompanyNotRegistered = QStringLiteral("업체코드를 먼저 등록해 주십시요.");
inline const QString kPastDate =
    QStringLiteral("선택한 이체일자는 오늘보다 과거의 날짜 입니다. 이체처리가 안될수도 있으니 확인 바랍니다.");
inline const QString kExit = QStringLiteral("종료 하시겠습니까?,");
inline const QString kSelectCompanyFirst = QStringLiteral("업체를 먼저 선택해 주시기 바랍니다.");
inline const QString kEnterAccount = QStringLiteral("계좌번호를 입력해 주시기 바랍니다.");
inline const QString kEnterName = QStringLiteral("이름을 입력해 주시기 바랍니다.");
inline const QString kEnterAmount = QStringLiteral("금액을 입력해 주시기 주시기 바랍니다.");
inline const QString kEnterAmountUpdate = QStringLiteral("금액을 입력하시기 바랍니다.");
inline const QString kCorrect = QStringLiteral("이미 계좌번호, 금액이 같은 자료가 존재합니다. 수정하시겠습니까?");
inline const QString kAdd = QStringLiteral("입력하신 자료를 DB에 추가 하시겠습니까?");
inline const QString kAdded = QStringLiteral("추가 되었습니다.");
inline const QString kBatchFull = QStringLiteral("한 이체자료의 순번은 9999를 넘을 수 없습니다.");
inline const QString kRegisterCompanyFirst = QStringLiteral("거래처를 먼저 등록해 주십시요.");
inline const QString kNothingToDeleteCheck = QStringLiteral("삭제할 자료가 없습니다. 확인요망");
inline const QString kSelectCompanyToDelete = QStringLiteral("삭제할 거래처를 먼저 선택해 주십시요.");
inline const QString kDeleteCompany = QStringLiteral("선택된 거래처 전체자료를 삭제하시겠습니까?");
// The same question, naming the company and the transfer date of the part that goes.
QString DeleteCompanyQuestion(const QString& companyName, const QString& transferDate);
inline const QString kDeleteRows = QStringLiteral("선택된 자료를 삭제하시겠습니까?");
inline const QString kDeleted = QStringLiteral("삭제되었습니다.");
inline const QString kNoErrorRows = QStringLiteral("오류(미처리 포함) 자료가 없습니다.");
// "총 " + n + "건의 자료가 삭제 되었습니다."
QString RowsDeleted(int n);
inline const QString kNothingToSend = QStringLiteral("송신할자료로 변경할 내용이 없습니다.");
inline const QString kAlreadySent = QStringLiteral("송,수신완료된 자료는 변환할 수 없습니다.");
inline const QString kSendQuestion = QStringLiteral("송신할 자료로 변환하시겠습니까?");
inline const QString kResendQuestion = QStringLiteral("재송신할 자료로 변환하시겠습니까?");
inline const QString kRegisterCompaniesFirst = QStringLiteral("업체를 먼저 등록해 주시기 바랍니다.");
inline const QString kCompanyNotFound = QStringLiteral("등록된 업체자료를 찾을 수 없습니다. 확인요망");
inline const QString kProgressCaption = QStringLiteral("전송자료 파일로 생성중입니다..");
// "선택한 파일을 이체일자(" + MM + "월" + DD + "일) DB로 변경하시겠습니까? "
QString ConvertQuestion(const QString& transferDate);
// The pay-kind dialog's refusal of a passbook text it cannot hold.
inline const QString kPassbookFormat = QStringLiteral("해당형식이 틀립니다. 다시 입력바랍니다.");
// "통장인자내역은 " + limit + "자까지 입력할 수 있습니다."
QString PassbookTooLong(int limit);
// A pay or fund kind code the dialog does not offer: label, code, and the codes it offers.
QString NoSuchPayKind(const QString& label, const QString& code, const QStringList& codes);
// "이체자료의 순번이 9999에 이르러 나머지 " + n + "건의 자료는 변환하지 않았습니다. " + path + "파일 참조요망"
QString NumberingFull(int leftOut, const QString& errorFile);
inline const QString kNoGroupItems = QStringLiteral("Group 세부항목을 먼저 등록해 주십시요");
inline const QString kNothingToAdd = QStringLiteral("추가할 자료가 없습니다.");
inline const QString kCancelled = QStringLiteral("취소되었습니다.");
inline const QString kGroupAlreadyThere = QStringLiteral("이미 해당 그룹의 자료가 존재합니다. 확인요망");
inline const QString kGroupAdded = QStringLiteral("그룹자료 추가 완료 되었습니다.");
inline const QString kGroupHasNothingForBatch =
    QStringLiteral("이 그룹에는 선택된 이체구분의 자료가 없어 추가된 자료가 없습니다.");
// The apply stopped by a store failure: nothing of the group stays.
QString GroupNotApplied(const QString& reason);
inline const QString kInquireFirst = QStringLiteral("자료 조회를 먼저 하십시요.");
// "해당 이체일자(" + yyyymmdd + ")에 오류 데이타가 존재하지 않습니다."
QString NoErrorData(const QString& transferDate);
inline const QString kWriteSelected = QStringLiteral("선택한 자료를 파일로 생성 하시겠습니까?");
inline const QString kWriteAll = QStringLiteral("선택된 자료가 없습니다. 전체자료를 파일로 생성하시겠습니까?");
// path + " 파일로 생성이 완료되었습니다."
QString ErrorDataWritten(const QString& path);
inline const QString kPasswordNotNumber = QStringLiteral(
    "이체암호는 0보다 큰 숫자라야 합니다. 초기등록메뉴/지점등록화면에서 이체암호를 확인해 주시기 바랍니다.");
inline const QString kPasswordNotFourDigits = QStringLiteral(
    "이체암호는 숫자 4자리라야 합니다. 초기등록메뉴/지점등록화면에서 이체암호를 확인해 주시기 바랍니다.");
// "기관코드(" + code + ")는 8자리 입니다. " and the 7 one.
QString GikwanMustHave(const QString& code, int length);
// "선택하신 이체일자 자료는" + date + " 입니다."
QString SelectedDate(const QString& shownDate);
// "송신파일(" + path + ") 생성이 완료되었습니다."
QString FileWritten(const QString& path);
// A request with an amount below zero, named by its sequence number.
QString NegativeAmount(const QString& rcnt);
// A request over its side's limit: the limit's own words and the request's number.
QString OverLimit(const QString& limitMessage, const QString& rcnt);
// A Corvan구분 "1" branch's kind without a parent account the header can carry, named as the
// kind list shows it.
QString NoParentAccount(const QString& kind);
// A group whose items are over the limit: the limit's words and the items (name and amount).
QString GroupOverLimit(const QString& limitMessage, const QStringList& items);
// Requests added, changed and removed since a transmission file was written.
struct SendChanges {
    int added = 0, changed = 0, removed = 0;
    bool Any() const { return added + changed + removed > 0; }
};
// When the batch's file was written before: when, with how many records, and what changed since.
QString EarlierFile(const QString& shownTime, int records, const SendChanges& changes);
// The runs window's question before it undoes an import run.
QString UndoQuestion(qint64 id, const QString& shownTime, const QString& fileName, int stored);
} // namespace belnorfb::msg
