#include "host/logic/results.h"

#include "core/codec.h"
#include "core/store.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <tuple>

namespace belnorfb {

namespace {

bool AllDigits(const QString& s) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(s).hasMatch();
}

QString Unquoted(QString field) {
    field = field.trimmed();
    if (field.size() >= 2 && field.front() == u'"' && field.back() == u'"')
        field = field.mid(1, field.size() - 2).trimmed();
    return field;
}

QString LineText(int lineNo, const QString& why) {
    return QStringLiteral("%1행: ").arg(lineNo) + why;
}

struct BatchKey {
    bool withdrawal;
    QString date, kind, gikwan;
    bool operator<(const BatchKey& o) const {
        return std::tie(withdrawal, date, kind, gikwan) < std::tie(o.withdrawal, o.date, o.kind, o.gikwan);
    }
};

} // namespace

bool ParseResultLine(const QString& text, int lineNo, ResultLine* line, QString* problem) {
    const QStringList f = text.split(u',');
    if (f.size() != 6) {
        *problem = QStringLiteral("항목이 6개가 아닙니다 (%1개)").arg(f.size());
        return false;
    }
    ResultLine r;
    r.lineNo = lineNo;
    r.date = Unquoted(f[0]);
    r.kind = Unquoted(f[1]);
    r.gikwan = Unquoted(f[2]);
    r.rcnt = Unquoted(f[3]);
    r.resultClass = Unquoted(f[4]);
    r.resultCode = Unquoted(f[5]);
    if (r.date.size() != 8 || !AllDigits(r.date) || !QDate::fromString(r.date, QStringLiteral("yyyyMMdd")).isValid())
        *problem = QStringLiteral("이체일자 오류 (") + r.date + u')';
    else if (r.kind.size() != 2 || !AllDigits(r.kind))
        *problem = QStringLiteral("이체구분 오류 (") + r.kind + u')';
    else if (r.gikwan.isEmpty() || r.gikwan.size() > 8 || !AllDigits(r.gikwan))
        *problem = QStringLiteral("기관코드 오류 (") + r.gikwan + u')';
    else if (r.rcnt.isEmpty() || r.rcnt.size() > 4 || !AllDigits(r.rcnt))
        *problem = QStringLiteral("순번 오류 (") + r.rcnt + u')';
    else if (r.resultClass.size() != 1 || cp949::ByteLength(r.resultClass) != 1)
        *problem = QStringLiteral("결과구분 오류 (") + r.resultClass + u')';
    else if (r.resultCode.isEmpty() || r.resultCode.size() > 2 || !AllDigits(r.resultCode))
        *problem = QStringLiteral("처리결과 코드 오류 (") + r.resultCode + u')';
    else {
        r.rcnt = r.rcnt.rightJustified(4, u'0');
        r.resultCode = r.resultCode.rightJustified(2, u'0');
        // 97 and 98 are this system's own send states, never an answer: taking one would put
        // the request back into the next transmission file.
        if (r.resultCode == u"97" || r.resultCode == u"98") {
            *problem = QStringLiteral("처리결과 코드 ") + r.resultCode + QStringLiteral("은(는) 결과가 아닙니다");
            return false;
        }
        *line = r;
        return true;
    }
    return false;
}

ResultReport ApplyResults(Store& store, const QByteArray& fileBytes, const QDate& today) {
    ResultReport report;
    const QString text = cp949::Decode(fileBytes);
    const QString todayText = today.toString(QStringLiteral("yyyyMMdd"));

    // Which request table a kind lives in: its Inout_gubun decides; a kind no longer in
    // `trade` (or kept for both directions) is looked for in the deposits first.
    QMap<QPair<QString, QString>, QList<bool>> directions;
    auto candidates = [&](const ResultLine& r) -> const QList<bool>& {
        const QPair<QString, QString> key{r.kind, r.gikwan};
        auto it = directions.find(key);
        if (it != directions.end())
            return *it;
        const Result kinds = store.Select(QStringLiteral("select inout_gubun from trade where trade_code = ? and "
                                                         "gikwan_code = ? order by inout_gubun"),
                                          {r.kind, r.gikwan});
        QList<bool> order;
        for (int i = 0; i < kinds.Count(); ++i) {
            const QString inout = kinds.Text(i, 0);
            if (inout == u"0" && !order.contains(false))
                order << false;
            else if (inout == u"1" && !order.contains(true))
                order << true;
        }
        for (bool w : {false, true})
            if (!order.contains(w))
                order << w;
        return *directions.insert(key, order);
    };

    Transaction transaction(store);
    std::set<BatchKey> answered;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty() || raw.trimmed().startsWith(u'#'))
            continue;
        ++report.lines;
        ResultLine r;
        QString problem;
        if (!ParseResultLine(raw, i + 1, &r, &problem)) {
            report.problems << LineText(i + 1, problem);
            continue;
        }
        bool done = false;
        for (bool withdrawal : candidates(r)) {
            const QString table = withdrawal ? QStringLiteral("belnorout") : QStringLiteral("belnorin");
            const int n =
                store.Update(table,
                             {{QStringLiteral("Result_gubun"), r.resultClass},
                              {QStringLiteral("Result_code"), r.resultCode},
                              {QStringLiteral("Send_recv"), QStringLiteral("2")}},
                             QStringLiteral("trade_dt = ? and trade_code = ? and gikwan_code = ? and rcnt = ?"),
                             {r.date, r.kind, r.gikwan, r.rcnt});
            if (n > 0) {
                answered.insert({withdrawal, r.date, r.kind, r.gikwan});
                done = true;
                break;
            }
        }
        if (done)
            ++report.applied;
        else
            report.problems << LineText(
                i + 1, QStringLiteral("해당 의뢰 없음 (이체일자 %1, 이체구분 %2, 기관코드 %3, 순번 %4)")
                           .arg(r.date, r.kind, r.gikwan, r.rcnt));
    }

    for (const BatchKey& b : answered) {
        const QString history = b.withdrawal ? QStringLiteral("houthistory") : QStringLiteral("hinhistory");
        const QString where = QStringLiteral("trade_dt = ? and trade_gubun = ? and gikwan_code = ?");
        const Params key{b.date, b.kind, b.gikwan};
        // A send date the run never set: the results could not have come before it.
        store.Update(history, {{QStringLiteral("Send_dt"), todayText}}, where + QStringLiteral(" and send_dt = ''"),
                     key);
        const int n = store.Update(
            history, {{QStringLiteral("Status"), QStringLiteral("3")}, {QStringLiteral("Recv_dt"), todayText}}, where,
            key);
        if (n > 0)
            ++report.batches;
        else
            report.missingHistory << QStringLiteral("%1 %2 %3 (%4)")
                                         .arg(b.date, b.kind, b.gikwan,
                                              b.withdrawal ? QStringLiteral("출금") : QStringLiteral("입금"));
    }
    transaction.Commit();
    return report;
}

QStringList ResultReportText(const ResultReport& report) {
    QStringList out;
    out << QStringLiteral("결과 %1건 중 %2건 반영, 이체내역 %3건 수신완료")
               .arg(report.lines)
               .arg(report.applied)
               .arg(report.batches);
    out << report.problems;
    for (const QString& b : report.missingHistory)
        out << QStringLiteral("이체내역(History) 없음: ") + b;
    return out;
}

} // namespace belnorfb
