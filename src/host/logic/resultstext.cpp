// What a result file's preview and run say to the clerk: the questions before it is applied and
// the report after.
#include "host/logic/results.h"

#include <QStringList>
#include <algorithm>

namespace belnorfb {

namespace {

// The first `shown` of the kept lines, then a count of those left out.
QStringList FirstShown(const QStringList& kept, int count, int shown) {
    // Clamps to the kept list, so a report that kept fewer texts than asked never reads past its
    // end, while the tail counts against `count`, the full total: count 120, 50 kept, shown 60
    // gives the 50 kept lines then "... 외 70행".
    shown = std::min(shown, int(kept.size()));
    QStringList out = kept.mid(0, shown);
    if (count > shown)
        out << QStringLiteral("... 외 %1행").arg(count - shown);
    return out;
}

} // namespace

// Builds the question from the preview's counts, adding a line for duplicates, conflicts, refused
// lines and batches without history only when there are any, so a clean file reads as just the
// totals and the question.
QString ResultPreviewQuestion(const ResultReport& preview, int shownProblems) {
    QStringList out;
    out << QStringLiteral("결과 행: %1건").arg(preview.lines)
        << QStringLiteral("반영할 의뢰: %1건 (이체내역 %2건 수신완료)").arg(preview.applied).arg(preview.batches);
    if (preview.duplicates > 0)
        out << QStringLiteral("같은 결과가 반복된 행: %1건 (한 번만 반영)").arg(preview.duplicates);
    if (preview.conflicts > 0)
        out << QStringLiteral("결과 충돌: %1건 (반영 안 함)").arg(preview.conflicts);
    if (preview.problemCount > 0) {
        out << QStringLiteral("반영되지 않는 행: %1건").arg(preview.problemCount);
        out << FirstShown(preview.problems, preview.problemCount, shownProblems);
    }
    if (!preview.missingHistory.isEmpty())
        out << QStringLiteral("이체내역(History) 없는 자료: %1건").arg(preview.missingHistory.size());
    // Lines that would change a recorded answer are listed apart, and the closing question then
    // asks to apply the file without them, since ResultReplaceQuestion asks about them separately.
    if (preview.replacing > 0) {
        out << QStringLiteral("기록된 결과를 바꾸는 행: %1건 (따로 묻습니다)").arg(preview.replacing);
        out << FirstShown(preview.replacements, preview.replacing, shownProblems);
    }
    out << QString()
        << (preview.replacing > 0 ? QStringLiteral("기록된 결과를 바꾸는 행을 빼고 이 결과를 반영하시겠습니까?")
                                  : QStringLiteral("이 결과를 반영하시겠습니까?"));
    return out.join(u'\n');
}

QString ResultReplaceQuestion(const ResultReport& preview, int shownLines) {
    QStringList out;
    out << QStringLiteral("이미 기록된 결과를 바꾸는 행: %1건").arg(preview.replacing);
    out << FirstShown(preview.replacements, preview.replacing, shownLines);
    out << QString() << QStringLiteral("기록된 결과를 이 파일의 결과로 바꾸시겠습니까?");
    return out.join(u'\n');
}

// Puts every total on one line, then the refused lines, the answers changed or left out, and the
// batches without a history row, each list cut at `shownProblems`.
QStringList ResultReportText(const ResultReport& report, int shownProblems) {
    QStringList out;
    QString totals = QStringLiteral("결과 %1건 중 %2건 반영").arg(report.lines).arg(report.applied);
    if (report.duplicates > 0)
        totals += QStringLiteral(", 같은 행 %1건은 한 번만 반영").arg(report.duplicates);
    if (report.conflicts > 0)
        totals += QStringLiteral(", 결과 충돌 %1건 반영 안 함").arg(report.conflicts);
    // The same count reads as answers changed when the run replaced them and as lines left out
    // when it did not.
    if (report.replacing > 0)
        totals += report.replaced ? QStringLiteral(", 기록된 결과 %1건 바꿈").arg(report.replacing)
                                  : QStringLiteral(", 기록된 결과를 바꾸는 행 %1건 반영 안 함").arg(report.replacing);
    out << totals + QStringLiteral(", 이체내역 %1건 수신완료").arg(report.batches);
    // Yields nothing when problemCount is zero, so no problem header is needed.
    out << FirstShown(report.problems, report.problemCount, shownProblems);
    if (report.replacing > 0) {
        out << (report.replaced ? QStringLiteral("기록된 결과를 바꾼 행:")
                                : QStringLiteral("기록된 결과를 바꾸는 행 (반영 안 함):"));
        out << FirstShown(report.replacements, report.replacing, shownProblems);
    }
    // The batches without a history row are prefixed one by one and counted after the cut, the
    // same way FirstShown counts, but against the full list held in the report.
    const int batches = std::min(shownProblems, int(report.missingHistory.size()));
    for (int i = 0; i < batches; ++i)
        out << QStringLiteral("이체내역(History) 없음: ") + report.missingHistory[i];
    if (report.missingHistory.size() > batches)
        out << QStringLiteral("... 외 이체내역 없음 %1건").arg(report.missingHistory.size() - batches);
    return out;
}

} // namespace belnorfb
