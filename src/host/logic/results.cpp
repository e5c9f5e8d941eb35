#include "host/logic/results.h"

#include "core/changelog.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/logfile.h"
#include "core/particle.h"
#include "core/runlog.h"
#include "core/store.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <bitset>
#include <climits>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace belnorfb {

namespace {

bool AllDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

// The classes the centre answers with. "9" is this system's own mark of a request that has
// no answer yet, as result codes 97 and 98 are.
bool IsAnswerClass(const QString& c) {
    return c == u"0" || c == u"1" || c == u"2";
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

// One answer of the file, packed: a file of millions of lines keeps 16 bytes for each.
struct Answer {
    quint64 batch;  // (date * 100 + kind) << 28 | institution code (see PackInstitution)
    quint16 rcnt;   // 0..9999
    quint16 result; // class * 100 + code
    qint32 line;
};
static_assert(sizeof(Answer) == 16);

constexpr quint32 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
constexpr quint64 kInstitutionMask = (quint64(1) << 28) - 1;

// Institution codes are matched as text, so "01234567" and "1234567" are different: the
// number of digits goes into the packed value as well (10^digits + value < 2^28).
quint64 PackInstitution(const QString& gikwan) {
    return kPow10[gikwan.size()] + gikwan.toUInt();
}

QString InstitutionText(quint64 packed) {
    int digits = 8;
    while (packed < kPow10[digits])
        --digits;
    return QString::number(packed - kPow10[digits]).rightJustified(digits, u'0');
}

struct BatchText {
    QString date, kind, gikwan;
};

BatchText Unpack(quint64 batch) {
    const quint64 dateKind = batch >> 28;
    return {QString::number(dateKind / 100).rightJustified(8, u'0'),
            QString::number(dateKind % 100).rightJustified(2, u'0'), InstitutionText(batch & kInstitutionMask)};
}

// Key of a transfer kind in `trade`: kind and institution code.
quint64 KindKey(quint64 batch) {
    return ((batch >> 28) % 100) << 28 | (batch & kInstitutionMask);
}

QString RcntText(int rcnt) {
    return QStringLiteral("%1").arg(rcnt, 4, 10, QChar(u'0'));
}

QString RequestText(const BatchText& b, int rcnt) {
    return QStringLiteral("이체일자 %1, 이체구분 %2, 기관코드 %3, 순번 %4")
        .arg(b.date, b.kind, b.gikwan, RcntText(rcnt));
}

// Lines of one sort (problems, replaced answers): all counted, the first few (by line) kept as
// text. Texts are made only for lines that are kept, so a file of a million bad lines costs no
// million texts.
class FirstLines {
public:
    template <typename MakeText> void Add(int line, MakeText text) {
        ++m_count;
        if (int(m_kept.size()) >= kKeptResultProblems && line > m_kept.rbegin()->first)
            return;
        m_kept.emplace(line, LineText(line, text()));
        if (int(m_kept.size()) > kKeptResultProblems)
            m_kept.erase(std::prev(m_kept.end()));
    }
    void Into(int* count, QStringList* texts) const {
        *count = m_count;
        for (const auto& [line, text] : m_kept)
            *texts << text;
    }

private:
    std::map<int, QString> m_kept;
    int m_count = 0;
};

// Lines that give a request's answer again, word for word, after its first line. They share
// what becomes of the first: counted as duplicates when it is applied, listed with it when not.
class Repeats {
public:
    explicit Repeats(const std::vector<Answer>& answers) : m_answers(answers) {}
    void Clear() { m_after.clear(); }
    // answers[first + 1, end) repeat answers[first].
    void Add(size_t first, size_t end) {
        if (end > first + 1)
            m_after.insert(m_answers[first].line, {first + 1, end});
    }
    int Count(int line) const {
        const auto [from, to] = m_after.value(line);
        return int(to - from);
    }
    // A line not applied, listed with each repeat of it.
    template <typename MakeText> void NotApplied(FirstLines* lines, int line, MakeText text) const {
        lines->Add(line, text);
        const auto [from, to] = m_after.value(line);
        for (size_t i = from; i < to; ++i)
            lines->Add(m_answers[i].line, text);
    }

private:
    const std::vector<Answer>& m_answers;
    QHash<qint32, std::pair<size_t, size_t>> m_after; // first line -> its repeats in m_answers
};

// A result line is some forty bytes: a longer line is not one, and is skipped, not held.
// Counted without its line end.
constexpr qsizetype kLongestLine = 1023;

// The file a line at a time, without its line end: LF or CR LF, or CR alone in a file that
// holds no LF at all (old exports). In a file with LF a lone CR is data.
class LineReader {
public:
    explicit LineReader(QIODevice& file) : m_file(file) {
        if (HoldsOnlyCr())
            m_end = '\r';
    }

    // False at the end of the file. A line longer than kLongestLine is skipped to its end;
    // `line` then holds its start and `tooLong` is set.
    bool Next(QByteArrayView* line, bool* tooLong) {
        // Room for a line at the limit and a CR before its LF; one byte more tells it is longer.
        constexpr qsizetype kHeld = kLongestLine + 2;
        m_line.resize(0); // keeps its room for the next line
        bool any = false, cut = false;
        for (;;) {
            if (m_at == m_chunk.size() && !Fill())
                break;
            any = true;
            const qsizetype stop = m_chunk.indexOf(m_end, m_at);
            const qsizetype until = stop < 0 ? m_chunk.size() : stop;
            const qsizetype take = std::min(until - m_at, kHeld - m_line.size());
            cut = cut || take < until - m_at;
            m_line.append(m_chunk.constData() + m_at, take);
            m_at = stop < 0 ? until : stop + 1;
            if (stop >= 0)
                break;
        }
        if (!any)
            return false;
        if (!cut && m_line.endsWith('\r'))
            m_line.chop(1);
        *tooLong = cut || m_line.size() > kLongestLine;
        *line = m_line;
        return true;
    }

private:
    static constexpr qint64 kChunk = 65536;

    // The next piece of the file into m_chunk; false at its end.
    bool Fill() {
        m_chunk.resize(kChunk);
        const qint64 n = m_file.read(m_chunk.data(), kChunk);
        if (n < 0) {
            // read says -1 at the end and on a failure alike; a file says which.
            const auto* f = qobject_cast<const QFileDevice*>(&m_file);
            if (f && f->error() != QFileDevice::NoError)
                throw std::runtime_error("cannot read the result file: " + f->errorString().toStdString());
        }
        m_chunk.resize(std::max<qint64>(n, 0));
        m_at = 0;
        return n > 0;
    }

    // True when the file has a CR and no LF anywhere. A file with LF is told by its first
    // piece; only a file without one is read through, and then read again from its start.
    bool HoldsOnlyCr() {
        if (m_file.isSequential())
            return false;
        const qint64 start = m_file.pos();
        bool cr = false;
        while (Fill()) {
            if (m_chunk.contains('\n')) {
                cr = false;
                break;
            }
            cr = cr || m_chunk.contains('\r');
        }
        m_chunk.clear();
        m_at = 0;
        if (!m_file.seek(start))
            throw std::runtime_error("cannot read the result file: " + m_file.errorString().toStdString());
        return cr;
    }

    QIODevice& m_file;
    char m_end = '\n';
    QByteArray m_chunk;
    qsizetype m_at = 0;
    QByteArray m_line;
};

bool IsAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

constexpr QByteArrayView kUtf8Mark = "\xef\xbb\xbf";

bool HasHangul(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0xac00 && u <= 0xd7a3) || (u >= 0x1100 && u <= 0x11ff) || (u >= 0x3130 && u <= 0x318f);
    });
}

// Whether a file is UTF-8 text rather than code page 949, told by its lines that hold other
// than ASCII: a byte order mark, or lines that read as UTF-8 and either not as code page 949
// or, as UTF-8, hold Hangul. Code page 949 Hangul never reads as UTF-8 Hangul (its lead
// bytes B0-C8 are UTF-8 continuation bytes), while UTF-8 Hangul often passes for code page
// 949 Hanja and Hangul. A file of ASCII alone is either, and fine.
class TextForm {
public:
    void Mark() { m_mark = true; }
    // A line holding bytes beyond ASCII.
    void Line(QByteArrayView bytes) {
        m_beyondAscii = true;
        if (!m_utf8)
            return; // settled: not UTF-8
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString utf8Text = utf8(bytes);
        m_utf8 = !utf8.hasError();
        m_utf8Hangul = m_utf8Hangul || HasHangul(utf8Text);
        m_cp949 = m_cp949 && cp949::IsValid(bytes.toByteArray());
    }
    bool Utf8() const { return m_beyondAscii && (m_mark || (m_utf8 && (m_utf8Hangul || !m_cp949))); }

private:
    bool m_mark = false, m_beyondAscii = false;
    bool m_utf8 = true, m_utf8Hangul = false, m_cp949 = true;
};

// Kinds listed only as withdrawals: their requests are looked for in belnorout first. Every
// other kind (a deposit, one kept for both directions, one no longer listed) in belnorin first.
QSet<quint64> WithdrawalKinds(Store& store) {
    QHash<quint64, int> directions; // bit 1 deposit, bit 2 withdrawal
    const Result kinds = store.Select(QStringLiteral("select inout_gubun, trade_code, gikwan_code from trade"));
    for (int i = 0; i < kinds.Count(); ++i) {
        const QString kind = kinds.Text(i, 1), gikwan = kinds.Text(i, 2);
        // A kind no file line could name is left out.
        if (kind.size() != 2 || !AllDigits(kind) || gikwan.size() > 8 || !AllDigits(gikwan))
            continue;
        const quint64 key = quint64(kind.toUInt()) << 28 | PackInstitution(gikwan);
        const QString inout = kinds.Text(i, 0);
        directions[key] |= inout == u"0" ? 1 : inout == u"1" ? 2 : 0;
    }
    QSet<quint64> out;
    for (auto it = directions.cbegin(); it != directions.cend(); ++it)
        if (it.value() == 2)
            out.insert(it.key());
    return out;
}

// True when the batch's history row on that side has a send date: a file of the batch went
// out before the journal kept files.
bool HistorySent(Store& store, bool withdrawal, const BatchText& batch) {
    return !store
                .Select(QStringLiteral("select 1 from %1 where trade_dt = ? and trade_gubun = ? and gikwan_code = ? "
                                       "and coalesce(send_dt, '') <> '' limit 1")
                            .arg(withdrawal ? QStringLiteral("houthistory") : QStringLiteral("hinhistory")),
                        {batch.date, batch.kind, batch.gikwan})
                .IsEmpty();
}

// An answer as the file writes it: class and code, "1,02".
QString AnswerText(quint16 result) {
    return QStringLiteral("%1,%2").arg(result / 100).arg(result % 100, 2, 10, QChar(u'0'));
}

// What one request table is checked and written with for a batch.
struct Checks {
    // Rcnt -> digest of what the batch's last file carried for it; null for a file written
    // before the journal, which kept none.
    const QHash<quint16, QString>* sent = nullptr;
    bool replace = false; // answers already recorded are replaced by other ones
    FirstLines* problems = nullptr;
    FirstLines* replacements = nullptr;
    const Repeats* repeats = nullptr;
    int* duplicates = nullptr; // repeats of the answers written
    ChangeWriter* changes = nullptr; // a line per request answered
    QString source;                  // the result file's name, for those lines
};

// The answers of one batch written into one request table, a set of requests per statement.
// An answer does not land on a request corrected since its file went out, nor, unless asked
// to, on one that holds another answer already. Every request found is taken out of
// `pending`. Returns how many took their answer.
int AnswerRequests(Store& store, const QString& table, const BatchText& batch, const Checks& checks,
                   std::vector<Answer>* pending) {
    // A few fixed list lengths, padded with a repeated value, so a handful of prepared
    // statements serve any number of requests.
    static constexpr int kLengths[] = {1, 16, 256};
    const auto marks = [](int length) { return QStringList(length, QStringLiteral("?")).join(u','); };
    const auto lengthFor = [](int count) {
        return *std::find_if(std::begin(kLengths), std::end(kLengths), [&](int n) { return n >= count; });
    };
    // The requests are read first, and on the server held until the run ends: a correction
    // cannot come between the check and the answer.
    const QString hold = store.engine() == Engine::PostgreSQL ? QStringLiteral(" for update") : QString();
    std::sort(pending->begin(), pending->end(), [](const Answer& a, const Answer& b) { return a.rcnt < b.rcnt; });
    std::bitset<10000> found;
    std::vector<Answer> write;
    write.reserve(pending->size());
    for (size_t i = 0; i < pending->size(); i += size_t(kLengths[2])) {
        const int count = int(std::min(pending->size() - i, size_t(kLengths[2])));
        const int length = lengthFor(count);
        Params values{batch.date, batch.kind, batch.gikwan};
        for (int k = 0; k < length; ++k)
            values << RcntText((*pending)[i + size_t(std::min(k, count - 1))].rcnt);
        const Result rows =
            store.Select(QStringLiteral("select rcnt, result_gubun, result_code, company_code, bank_code, account_no, "
                                        "name, amount, napbu_no, money_gubun, payment_no from %1 where trade_dt = ? "
                                        "and trade_code = ? and gikwan_code = ? and rcnt in (%2)%3")
                             .arg(table, marks(length), hold),
                         values);
        QHash<quint16, int> rowOf;
        for (int r = 0; r < rows.Count(); ++r)
            if (const uint rcnt = rows.Text(r, 0).toUInt(); rcnt < found.size())
                rowOf.insert(quint16(rcnt), r);
        for (int k = 0; k < count; ++k) {
            const Answer& a = (*pending)[i + size_t(k)];
            const auto row = rowOf.constFind(a.rcnt);
            if (row == rowOf.cend())
                continue;
            found.set(a.rcnt);
            const int r = *row;
            if (checks.sent) {
                // The digest the run took of the request as it went out, against the request now
                // (a record kept without one tells nothing).
                const QString carried = checks.sent->value(a.rcnt);
                if (!carried.isEmpty() &&
                    carried != RunLog::RequestDigest(rows.Text(r, u"company_code"), rows.Text(r, u"bank_code"),
                                                     rows.Text(r, u"account_no"), rows.Text(r, u"name"),
                                                     rows.Number(r, u"amount"), rows.Text(r, u"napbu_no"),
                                                     rows.Text(r, u"money_gubun"), rows.Text(r, u"payment_no"))) {
                    checks.repeats->NotApplied(checks.problems, a.line, [&] {
                        return QStringLiteral("전송 후 정정된 자료, 반영하지 않음 (") + RequestText(batch, a.rcnt) +
                               u')';
                    });
                    continue;
                }
            }
            // A class and code the centre gave before; 97 and 98 are this system's send states.
            const QString code = rows.Text(r, u"result_code").trimmed();
            if (!IsTransmittableResult(code)) {
                const QString recorded = rows.Text(r, u"result_gubun").trimmed() + u',' + code.rightJustified(2, u'0');
                if (recorded != AnswerText(a.result)) {
                    const auto text = [&] {
                        return RequestText(batch, a.rcnt) + QStringLiteral(": 기록된 결과 ") + recorded +
                               QStringLiteral(" → ") + AnswerText(a.result);
                    };
                    // Replaced, the line's repeats are duplicates like any applied line's.
                    if (checks.replace) {
                        checks.replacements->Add(a.line, text);
                    } else {
                        checks.repeats->NotApplied(checks.replacements, a.line, text);
                        continue;
                    }
                }
            }
            write.push_back(a);
            *checks.duplicates += checks.repeats->Count(a.line);
            ChangeLine answered;
            answered.action = change::kAnswered;
            answered.side = table == u"belnorout" ? QStringLiteral("1") : QStringLiteral("0");
            answered.tradeDt = batch.date;
            answered.tradeCode = batch.kind;
            answered.gikwanCode = batch.gikwan;
            answered.company = rows.Text(r, u"company_code");
            answered.rcnt = RcntText(a.rcnt);
            answered.note = checks.source;
            ChangeLog::Add(answered.changes, QStringLiteral("Result_gubun"), rows.Text(r, u"result_gubun"),
                           QString(QChar(u'0' + a.result / 100)));
            ChangeLog::Add(answered.changes, QStringLiteral("Result_code"), rows.Text(r, u"result_code"),
                           QStringLiteral("%1").arg(a.result % 100, 2, 10, QChar(u'0')));
            checks.changes->Add(answered);
        }
    }
    std::sort(write.begin(), write.end(),
              [](const Answer& a, const Answer& b) { return std::tie(a.result, a.rcnt) < std::tie(b.result, b.rcnt); });
    int applied = 0;
    for (size_t i = 0; i < write.size();) {
        const quint16 result = write[i].result;
        size_t end = i;
        while (end < write.size() && write[end].result == result && end - i < size_t(kLengths[2]))
            ++end;
        const int count = int(end - i);
        const int length = lengthFor(count);
        Params values{QString(QChar(u'0' + result / 100)),
                      QStringLiteral("%1").arg(result % 100, 2, 10, QChar(u'0')),
                      QStringLiteral("2"),
                      batch.date,
                      batch.kind,
                      batch.gikwan};
        for (int k = 0; k < length; ++k)
            values << RcntText(write[i + size_t(std::min(k, count - 1))].rcnt);
        applied += store.Exec(QStringLiteral("update %1 set result_gubun = ?, result_code = ?, send_recv = ? "
                                             "where trade_dt = ? and trade_code = ? and gikwan_code = ? and "
                                             "rcnt in (%2)")
                                  .arg(table, marks(length)),
                              values);
        i = end;
    }
    const auto rest = std::partition(pending->begin(), pending->end(), [&](const Answer& a) { return !found[a.rcnt]; });
    pending->erase(rest, pending->end());
    return applied;
}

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
    if (r.date.size() != 8 || !AllDigits(r.date) ||
        !QDate(r.date.left(4).toInt(), r.date.mid(4, 2).toInt(), r.date.right(2).toInt()).isValid())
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
            *problem = WithParticle(QStringLiteral("처리결과 코드 ") + r.resultCode, Particle::Topic) +
                       QStringLiteral(" 결과가 아닙니다");
            return false;
        }
        if (!IsAnswerClass(r.resultClass)) {
            *problem = QStringLiteral("결과구분 오류 (") + r.resultClass + QStringLiteral("): 0, 1 또는 2");
            return false;
        }
        *line = r;
        return true;
    }
    return false;
}

ResultReport ApplyResults(Store& store, QIODevice& file, const QDate& today, const ResultRun& run) {
    if (const auto* named = qobject_cast<QFileDevice*>(&file); !run.preview)
        qCInfo(lcRun).noquote() << QStringLiteral("results started:")
                                << (named ? QDir::toNativeSeparators(named->fileName()) : QStringLiteral("(bytes)"));
    ResultReport report;
    FirstLines problems, replacements;

    // The whole file is read before the store is touched: only its answers are kept, and
    // lines that disagree about a request are found once they are side by side.
    std::vector<Answer> answers;
    LineReader reader(file);
    TextForm form;
    QByteArrayView bytes;
    bool tooLong = false;
    int lineNo = 0;
    while (reader.Next(&bytes, &tooLong)) {
        if (lineNo == INT_MAX)
            throw std::runtime_error("the result file has too many lines");
        ++lineNo;
        if (lineNo == 1 && bytes.startsWith(kUtf8Mark)) {
            bytes = bytes.sliced(kUtf8Mark.size());
            form.Mark();
        }
        const bool ascii = IsAscii(bytes);
        const QString text = ascii ? QString::fromLatin1(bytes) : cp949::Decode(bytes.toByteArray());
        if (!ascii && !tooLong)
            form.Line(bytes);
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u'#') || (trimmed.isEmpty() && !tooLong))
            continue;
        ++report.lines;
        if (tooLong) {
            problems.Add(lineNo, [] { return QStringLiteral("%1바이트를 넘는 행").arg(kLongestLine); });
            continue;
        }
        ResultLine r;
        QString problem;
        if (!ParseResultLine(text, lineNo, &r, &problem)) {
            problems.Add(lineNo, [&] { return problem; });
            continue;
        }
        const quint64 batch = (r.date.toULongLong() * 100 + r.kind.toUInt()) << 28 | PackInstitution(r.gikwan);
        answers.push_back({batch, quint16(r.rcnt.toUInt()),
                           quint16((r.resultClass[0].unicode() - u'0') * 100 + r.resultCode.toUInt()), lineNo});
    }
    if (form.Utf8())
        throw ResultFileError(QStringLiteral("UTF-8 파일입니다. 코드페이지 949(완성형)로 저장하십시오"));
    std::sort(answers.begin(), answers.end(), [](const Answer& a, const Answer& b) {
        return std::tie(a.batch, a.rcnt, a.line) < std::tie(b.batch, b.rcnt, b.line);
    });

    // The answers come in batch and number order and touch each request page once or twice:
    // a small cache serves them as well as a large one, and keeps the run's memory low.
    store.SetCacheKilobytes(16384);
    const auto cache = qScopeGuard([&] {
        try {
            store.SetCacheKilobytes(Store::kDefaultCacheKilobytes);
        } catch (...) {
        }
    });
    Transaction transaction(store);
    ChangeWriter changes(store);
    const auto* named = qobject_cast<const QFileDevice*>(&file);
    const QString source = named ? QFileInfo(named->fileName()).fileName() : QString();
    const QSet<quint64> withdrawalKinds = WithdrawalKinds(store);
    std::map<std::pair<bool, quint64>, QString> answered; // (withdrawal, batch) -> its file's day
    std::vector<Answer> pending;
    Repeats repeats(answers);
    for (size_t i = 0; i < answers.size();) {
        const quint64 batch = answers[i].batch;
        const BatchText batchText = Unpack(batch);
        size_t end = i;
        while (end < answers.size() && answers[end].batch == batch)
            ++end;
        // One answer per request: the same answer again goes as its first line goes; lines
        // that disagree leave the request as it was.
        pending.clear();
        repeats.Clear();
        for (size_t k = i; k < end;) {
            size_t l = k;
            bool agree = true;
            while (l < end && answers[l].rcnt == answers[k].rcnt) {
                agree = agree && answers[l].result == answers[k].result;
                ++l;
            }
            if (agree) {
                pending.push_back(answers[k]);
                repeats.Add(k, l);
            } else {
                report.conflicts += int(l - k);
                for (size_t m = k; m < l; ++m)
                    problems.Add(answers[m].line, [&] {
                        QStringList lines;
                        for (size_t n = k; n < l && lines.size() < 10; ++n)
                            lines << QString::number(answers[n].line);
                        if (l - k > 10)
                            lines << QStringLiteral("...");
                        return QStringLiteral("결과 충돌, 반영하지 않음 (") + RequestText(batchText, answers[k].rcnt) +
                               QStringLiteral("; %1행의 결과가 서로 다름)").arg(lines.join(QStringLiteral(", ")));
                    });
            }
            k = l;
        }
        const bool withdrawalFirst = withdrawalKinds.contains(KindKey(batch));
        // The centre echoes the number of the record in the batch's transmission file, and the
        // file runs by company, not by Rcnt: where the journal holds the batch's last file, a
        // line's number is read as a record of that file and answers the request it carried,
        // unless that request was corrected since. A batch whose file is not on record (written
        // before the journal) is answered by Rcnt where its history row has a send date.
        std::optional<RunLine> sent;
        bool sentWithdrawal = withdrawalFirst;
        for (bool withdrawal : {withdrawalFirst, !withdrawalFirst})
            if ((sent = RunLog::LastSend(store, withdrawal, batchText.date, batchText.kind, batchText.gikwan))) {
                sentWithdrawal = withdrawal;
                break;
            }
        QHash<quint16, QString> carriedDigests; // Rcnt -> digest of what its record sent
        if (sent && !pending.empty()) {
            QHash<int, const RunRecord*> carried;
            const QList<RunRecord> records = RunLog::Records(store, sent->id);
            for (const RunRecord& record : records)
                carried.insert(record.recordNo, &record);
            std::vector<Answer> known;
            known.reserve(pending.size());
            for (Answer a : pending) {
                const auto it = carried.constFind(a.rcnt);
                if (it == carried.constEnd()) {
                    repeats.NotApplied(&problems, a.line, [&] {
                        return QStringLiteral("전송파일에 없는 순번 (") + RequestText(batchText, a.rcnt) + u')';
                    });
                    continue;
                }
                a.rcnt = quint16((*it)->rcnt.toUInt());
                carriedDigests.insert(a.rcnt, (*it)->digest);
                known.push_back(a);
            }
            pending.swap(known);
        }
        QList<bool> sides; // the request tables a file of the batch went out from
        if (sent)
            sides << sentWithdrawal;
        else
            for (bool withdrawal : {withdrawalFirst, !withdrawalFirst})
                if (HistorySent(store, withdrawal, batchText))
                    sides << withdrawal;
        if (sides.isEmpty()) {
            for (const Answer& a : pending)
                repeats.NotApplied(&problems, a.line, [&] {
                    return QStringLiteral("전송파일이 없는 이체, 반영하지 않음 (") + RequestText(batchText, a.rcnt) +
                           u')';
                });
            pending.clear();
        }
        const Checks checks{sent ? &carriedDigests : nullptr,
                            run.replace,
                            &problems,
                            &replacements,
                            &repeats,
                            &report.duplicates,
                            &changes,
                            source};
        for (bool withdrawal : sides) {
            if (pending.empty())
                break;
            const int applied =
                AnswerRequests(store, withdrawal ? QStringLiteral("belnorout") : QStringLiteral("belnorin"), batchText,
                               checks, &pending);
            if (applied > 0) {
                report.applied += applied;
                // The day the file went out, where the journal knows it.
                answered.try_emplace(
                    std::pair{withdrawal, batch},
                    sent ? QDate::fromString(sent->ended.left(10), Qt::ISODate).toString(QStringLiteral("yyyyMMdd"))
                         : QString());
            }
        }
        for (const Answer& a : pending)
            repeats.NotApplied(&problems, a.line, [&] {
                return QStringLiteral("해당 의뢰 없음 (") + RequestText(batchText, a.rcnt) + u')';
            });
        i = end;
    }

    const QString todayText = today.toString(QStringLiteral("yyyyMMdd"));
    for (const auto& [key, sentDay] : answered) {
        const auto& [withdrawal, batch] = key;
        const BatchText b = Unpack(batch);
        const QString history = withdrawal ? QStringLiteral("houthistory") : QStringLiteral("hinhistory");
        const QString where = QStringLiteral("trade_dt = ? and trade_gubun = ? and gikwan_code = ?");
        const Params batchKey{b.date, b.kind, b.gikwan};
        // A send date the history row lacks: the day of the file in the journal.
        if (!sentDay.isEmpty())
            store.Update(history, {{QStringLiteral("Send_dt"), sentDay}},
                         where + QStringLiteral(" and coalesce(send_dt, '') = ''"), batchKey);
        const int n = store.Update(
            history, {{QStringLiteral("Status"), QStringLiteral("3")}, {QStringLiteral("Recv_dt"), todayText}}, where,
            batchKey);
        if (n > 0)
            ++report.batches;
        else
            report.missingHistory << QStringLiteral("%1 %2 %3 (%4)")
                                         .arg(b.date, b.kind, b.gikwan,
                                              withdrawal ? QStringLiteral("출금") : QStringLiteral("입금"));
    }
    changes.Flush();
    if (!run.preview)
        transaction.Commit(); // a preview's transaction rolls back as it goes
    problems.Into(&report.problemCount, &report.problems);
    replacements.Into(&report.replacing, &report.replacements);
    report.replaced = run.replace && report.replacing > 0;
    if (!run.preview)
        qCInfo(lcRun).noquote()
            << QStringLiteral(
                   "results ended: %1 lines, %2 applied, %3 not applied, %4 changing an answer%5, %6 batches")
                   .arg(report.lines)
                   .arg(report.applied)
                   .arg(report.problemCount)
                   .arg(report.replacing)
                   .arg(report.replaced ? QStringLiteral(" (applied)") : QString())
                   .arg(report.batches);
    return report;
}

ResultReport ApplyResults(Store& store, const QByteArray& fileBytes, const QDate& today, const ResultRun& run) {
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    return ApplyResults(store, buffer, today, run);
}

} // namespace belnorfb
