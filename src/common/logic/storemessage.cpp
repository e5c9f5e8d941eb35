/*
 * Turns a store failure kind, or any exception, into the sentence shown to the user.
 */
#include "common/logic/storemessage.h"

namespace belnorfb {

QString StoreFailureSentence(StoreFailure kind) {
    switch (kind) {
    case StoreFailure::Unreachable:
        return QStringLiteral("서버에 연결할 수 없습니다.");
    case StoreFailure::Login:
        return QStringLiteral("서버가 로그인을 거절했습니다.");
    case StoreFailure::Damaged:
        return QStringLiteral("저장소 파일이 손상되었습니다. 백업에서 복원하십시오.");
    case StoreFailure::Missing:
        return QStringLiteral("저장소 파일이 없습니다.");
    case StoreFailure::MissingDatabase:
        return QStringLiteral("서버에 저장소 데이터베이스가 없습니다.");
    case StoreFailure::NotOurs:
        return QStringLiteral("이 프로그램의 저장소가 아닙니다.");
    case StoreFailure::CannotWrite:
        return QStringLiteral("저장소를 쓸 수 없습니다.");
    case StoreFailure::Busy:
        return QStringLiteral("저장소가 다른 작업으로 잠겨 있습니다.");
    case StoreFailure::Newer:
        return QStringLiteral(
            "저장소가 이 프로그램보다 새 버전에서 만들어졌습니다. 새 버전의 프로그램을 설치하십시오.");
    case StoreFailure::Other:
        break;
    }
    // Other falls through to this general sentence, as does any value the switch does not list.
    return QStringLiteral("자료 저장소에서 오류가 났습니다.");
}

QString ShownFailure(const std::exception& e) {
    const QString detail = QString::fromUtf8(e.what());
    // A StoreError shows its kind's sentence with its own text on a second line; any other
    // exception shows its text alone.
    if (const auto* store = dynamic_cast<const StoreError*>(&e))
        return StoreFailureSentence(store->Kind()) + u'\n' + detail;
    return detail;
}

} // namespace belnorfb
