/*
 * Builds the clerk-facing messages that need runtime values, each by joining fixed Korean text
 * with the caller's codes, dates, counts or paths. The fixed messages are constants in the header.
 * Paths go through QDir::toNativeSeparators, so they show in the platform's own separator style.
 * The run-number message gets its Korean particle from WithParticle. No function reads state or
 * touches the store, so they can be called in any order.
 */
#include "workbench/logic/messages.h"

#include "core/particle.h"

#include <QDir>

namespace belnorfb {

// The length goes in through QString::arg, so %1 becomes the number passed, for example 8 for an
// eight-digit code.
QString msg::GikwanMustHave(const QString& code, int length) {
    return QStringLiteral("기관코드(") + code + QStringLiteral(")는 %1자리 입니다. ").arg(length);
}
QString msg::SelectedDate(const QString& shownDate) {
    return QStringLiteral("선택하신 이체일자 자료는") + shownDate + QStringLiteral(" 입니다.");
}
QString msg::FileWritten(const QString& path) {
    // The path is shown with native separators, so on Windows a clerk sees backslashes even when
    // the caller built it with forward slashes.
    return QStringLiteral("송신파일(") + QDir::toNativeSeparators(path) + QStringLiteral(") 생성이 완료되었습니다.");
}
QString msg::NegativeAmount(const QString& rcnt) {
    return QStringLiteral("금액이 0보다 작은 자료가 있습니다. 순번(") + rcnt + QStringLiteral(") 확인요망");
}

QString msg::DeleteCompanyQuestion(const QString& companyName, const QString& transferDate) {
    // Starts with the fixed kDeleteCompany question, so the plain and the detailed dialogs ask the
    // same thing. The company and the date follow on their own lines, after a blank line.
    return kDeleteCompany + QStringLiteral("\n\n거래처: ") + companyName + QStringLiteral("\n이체일자: ") +
           transferDate;
}

QString msg::OverLimit(const QString& limitMessage, const QString& rcnt) {
    return limitMessage + QStringLiteral(" 순번(") + rcnt + QStringLiteral(") 확인요망");
}

QString msg::NoParentAccount(const QString& kind) {
    return QStringLiteral("이체구분 ") + kind +
           QStringLiteral("의 모계좌가 등록되어 있지 않거나 14자리가 되지 않습니다.\n"
                          "코드관리 → 이체구분에서 모계좌를 입력한 뒤 다시 생성하시기 바랍니다.");
}

QString msg::GroupOverLimit(const QString& limitMessage, const QStringList& items) {
    return limitMessage + QStringLiteral("\n한도를 넘는 그룹 자료: ") + items.join(QStringLiteral(", "));
}

QString msg::ConvertQuestion(const QString& transferDate) {
    // Expects transferDate as yyyyMMdd: characters 4–5 give the month and 6–7 the day, shown as
    // MM월DD일. A shorter string leaves those parts empty.
    return QStringLiteral("선택한 파일을 이체일자(") + transferDate.mid(4, 2) + QStringLiteral("월") +
           transferDate.mid(6, 2) + QStringLiteral("일) DB로 변경하시겠습니까? ");
}

QString msg::PassbookTooLong(int limit) {
    // The second figure is the byte limit halved, on the message's own count of two bytes per
    // Korean character. A limit of 40 reads 40바이트(한글 20자), and an odd limit rounds down.
    return QStringLiteral("통장인자내역은 %1바이트(한글 %2자)까지 입력할 수 있습니다.").arg(limit).arg(limit / 2);
}

QString msg::NoSuchPayKind(const QString& label, const QString& code, const QStringList& codes) {
    return label + QStringLiteral(" 코드 '") + code + QStringLiteral("'는 없습니다. (") +
           codes.join(QStringLiteral(", ")) + u')';
}

QString msg::NoErrorData(const QString& transferDate) {
    return QStringLiteral("해당 이체일자(") + transferDate + QStringLiteral(")에 오류 데이타가 존재하지 않습니다.");
}

QString msg::ErrorDataWritten(const QString& path) {
    return path + QStringLiteral(" 파일로 생성이 완료되었습니다.");
}

QString msg::GroupNotApplied(const QString& reason) {
    return QStringLiteral("그룹자료를 추가하지 못했습니다. 추가하던 자료는 모두 취소되었습니다.\n") + reason;
}

QString msg::RowsDeleted(int n) {
    return QStringLiteral("총 ") + QString::number(n) + QStringLiteral("건의 자료가 삭제 되었습니다.");
}

QString msg::EarlierFile(const QString& shownTime, int records, const SendChanges& changes) {
    QString text = QStringLiteral("이 이체자료의 송신파일은 ") + shownTime + QStringLiteral("에 ") +
                   QString::number(records) + QStringLiteral("건으로 생성된 적이 있습니다.");
    // Any() is false only when all three counts are zero, which gives the "nothing since"
    // sentence. Otherwise all three counts are printed, zeros included.
    if (!changes.Any())
        return text + QStringLiteral(" 그 뒤로 추가, 변경, 삭제된 자료는 없습니다.");
    return text + QStringLiteral(" 그 뒤로 추가 ") + QString::number(changes.added) + QStringLiteral("건, 변경 ") +
           QString::number(changes.changed) + QStringLiteral("건, 삭제 ") + QString::number(changes.removed) +
           QStringLiteral("건이 있습니다.");
}

QString msg::NumberingFull(int leftOut, const QString& errorFile) {
    return QStringLiteral("이체자료의 순번이 9999에 이르러 나머지 ") + QString::number(leftOut) +
           QStringLiteral("건의 자료는 변환하지 않았습니다. ") + QDir::toNativeSeparators(errorFile) +
           QStringLiteral("파일 참조요망");
}

QString msg::UndoQuestion(qint64 id, const QString& shownTime, const QString& fileName, int stored) {
    // The particle after the bracket follows the run's number, read aloud.
    const QString number = QString::number(id);
    // WithParticle returns the number with its particle attached. mid(number.size()) cuts the
    // number back off and keeps only the particle. For id 12 it drops the first two characters.
    // The particle then goes after the closing bracket, though the number itself stands earlier.
    const QString particle = WithParticle(number, Particle::Direction).mid(number.size());
    return QStringLiteral("작업번호 ") + number + QStringLiteral(" (") + shownTime + QStringLiteral(", ") + fileName +
           u')' + particle + QStringLiteral(" 변환된 ") + QString::number(stored) +
           QStringLiteral("건을 삭제하시겠습니까?");
}

} // namespace belnorfb
