/*
 * Writes and reads the changelog table through Store. ChangeLog::Write stamps one line, takes one
 * id and appends it inside the caller's open transaction. ChangeWriter stamps and holds lines, and
 * on Flush takes a block of ids in one call and appends the lines through BulkAppend. Ids come
 * from a server sequence on PostgreSQL when it exists, and otherwise from one past the largest
 * stored id. Read turns the non-empty filter fields into a where clause and streams rows back in
 * id order, and Text renders one line tab-separated. A process-wide atomic flag stops both write
 * paths.
 */
#include "core/changelog.h"

#include "core/runlog.h"

#include <QDate>
#include <QSysInfo>
#include <atomic>

namespace belnorfb {

namespace {

const QString kTable = QStringLiteral("changelog");
const QString kLock = QStringLiteral("changelog");
// Atomic, so SetEnabled on one thread and Write or ChangeWriter::Add on another do not race; it
// starts true.
std::atomic<bool> g_enabled{true};

// The 17 names match ValuesOf position by position: Write pairs them by index and BulkAppend takes
// them as its column list, so a new column goes in at the same place in both.
const QStringList& Columns() {
    static const QStringList columns{
        QStringLiteral("Id"),         QStringLiteral("Change_tm"),   QStringLiteral("Os_user"),
        QStringLiteral("Pc_name"),    QStringLiteral("Side"),        QStringLiteral("Trade_dt"),
        QStringLiteral("Trade_code"), QStringLiteral("Gikwan_code"), QStringLiteral("Company_code"),
        QStringLiteral("Rcnt"),       QStringLiteral("Last_rcnt"),   QStringLiteral("Grp_code"),
        QStringLiteral("Item_key"),   QStringLiteral("Action"),      QStringLiteral("Run_id"),
        QStringLiteral("Note"),       QStringLiteral("Changes")};
    return columns;
}

Params ValuesOf(const ChangeLine& l) {
    // The two ids go in as doubles and every other field as text, in the order of Columns.
    return {double(l.id), l.time,     l.user,  l.pc,   l.side,   l.tradeDt,       l.tradeCode, l.gikwanCode, l.company,
            l.rcnt,       l.lastRcnt, l.group, l.item, l.action, double(l.runId), l.note,      l.changes};
}

// A value inside the changes text: tabs and line ends would split it.
QString Flat(QString value) {
    // Changes holds one field per tab-separated part, so a tab inside a value would read as a new
    // field: "a\tb" becomes "a b".
    for (QChar& c : value)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return value;
}

// "yyyymmdd" as the leading part of a stored time.
QString DayOfTime(const QString& day) {
    // A valid yyyymmdd becomes the yyyy-MM-dd prefix of a stored ISO time, so the range tests in
    // Read compare texts of the same form; an invalid day passes through unchanged.
    const QDate d = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : day;
}

} // namespace

void ChangeLog::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

bool ChangeLog::Enabled() {
    return g_enabled;
}

QString ChangeLog::PcName() {
    // Read on the first call only, then kept for the whole process.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

void ChangeLog::Add(QString& changes, const QString& field, const QString& oldValue, const QString& newValue) {
    // Equal values add nothing, so a save that changes no field leaves changes empty. Add(c, "X",
    // "1", "2") on an empty c gives "X=1→2"; a second field is preceded by a tab.
    if (oldValue == newValue)
        return;
    if (!changes.isEmpty())
        changes += u'\t';
    changes += field + u'=' + Flat(oldValue) + u'→' + Flat(newValue);
}

void ChangeLog::AddSecret(QString& changes, const QString& field, const QString& oldValue, const QString& newValue) {
    if (oldValue == newValue)
        return;
    if (!changes.isEmpty())
        changes += u'\t';
    // Neither value enters the text, only the field name and "=changed".
    changes += field + QStringLiteral("=changed");
}

QString ChangeLog::Number(double value) {
    // 15 significant digits in 'g' form: 1234567.5 gives "1234567.5", while 1e15 gives "1e+15".
    return QString::number(value, 'g', 15);
}

// Only empty fields are filled, so a time or user the caller set is kept. lastRcnt defaults to
// rcnt, so a single-request line covers rcnt..rcnt, and the rcnt filter of Read finds it.
void ChangeLog::Stamp(ChangeLine& line) {
    if (line.time.isEmpty())
        line.time = RunLog::Now();
    if (line.user.isEmpty())
        line.user = RunLog::OsUser();
    if (line.pc.isEmpty())
        line.pc = PcName();
    if (line.lastRcnt.isEmpty())
        line.lastRcnt = line.rcnt;
}

QList<qint64> ChangeLog::TakeIds(Store& store, int count) {
    QList<qint64> ids;
    // On the server a sequence hands out ids without making writers wait for each other's
    // commit.
    if (store.engine() == Engine::PostgreSQL) {
        // to_regclass gives null when the sequence does not exist, and nextval of null is null, so
        // a missing sequence shows up as a null id instead of an error.
        const Result r =
            store.Select(QStringLiteral("select nextval(to_regclass(?)) as id from generate_series(1, ?) order by 1"),
                         {kChangeIdSequence, count});
        // Only a full set of non-null ids is used; anything else falls through to the max(id) path
        // below.
        if (r.Count() == count && !r.IsNull(0, u"id")) {
            for (int i = 0; i < count; ++i)
                ids << qint64(r.Number(i, u"id"));
            return ids;
        }
        // A store init has not given the sequence yet: the log is held to the commit.
        store.Lock(kLock);
    }
    // Ids run on consecutively from the largest stored id: with 41 stored and count 3, the ids are
    // 42, 43 and 44.
    const qint64 first =
        qint64(store.Select(QStringLiteral("select max(id) as last_id from changelog")).Number(0, u"last_id")) + 1;
    for (int i = 0; i < count; ++i)
        ids << first + i;
    return ids;
}

void ChangeLog::Write(Store& store, ChangeLine line) {
    if (!g_enabled)
        return;
    if (!store.InTransaction())
        throw StoreError("a change line is written inside the transaction of its change");
    Stamp(line);
    // One id per line; a batch of lines goes through ChangeWriter, which takes all its ids in one
    // call.
    line.id = TakeIds(store, 1).front();
    Fields fields;
    const Params values = ValuesOf(line);
    for (qsizetype i = 0; i < Columns().size(); ++i)
        fields.append({Columns()[i], values[i]});
    store.Append(kTable, fields);
}

QList<ChangeLine> ChangeLog::Read(Store& store, const ChangeFilter& f) {
    QStringList where;
    Params params;
    // An empty filter value adds no condition, so it selects every line; a non-empty one is
    // compared exactly.
    const auto equal = [&](const char* column, const QString& value) {
        if (value.isEmpty())
            return;
        where << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << value;
    };
    if (!f.side.isEmpty()) {
        where << (f.sideOnly ? QStringLiteral("side = ?") : QStringLiteral("(side = ? or side = '')"));
        params << f.side;
    }
    equal("trade_dt", f.tradeDt);
    equal("trade_code", f.tradeCode);
    equal("gikwan_code", f.gikwanCode);
    equal("os_user", f.user);
    equal("company_code", f.company);
    if (!f.fromDay.isEmpty()) {
        where << QStringLiteral("change_tm >= ?");
        // Every time on fromDay starts with the day's prefix and is longer, so it sorts at or
        // after it and the whole day is included.
        params << DayOfTime(f.fromDay);
    }
    if (!f.toDay.isEmpty()) {
        // Every time of the day sorts before the day followed by "U" ("T" leads the time).
        where << QStringLiteral("change_tm < ?");
        params << DayOfTime(f.toDay) + u'U';
    }
    if (!f.rcnt.isEmpty()) {
        where << QStringLiteral("rcnt <> '' and rcnt <= ? and last_rcnt >= ?");
        params << f.rcnt << f.rcnt;
    }
    const QString sql =
        QStringLiteral("select * from changelog") +
        (where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and "))) +
        QStringLiteral(" order by id");
    QList<ChangeLine> out;
    Cursor c = store.Stream(sql, params);
    const auto text = [&](const char16_t* name) { return c.Text(QStringView(name)); };
    while (c.Next()) {
        ChangeLine l;
        l.id = qint64(c.Number(u"id"));
        l.time = text(u"change_tm");
        l.user = text(u"os_user");
        l.pc = text(u"pc_name");
        l.side = text(u"side");
        l.tradeDt = text(u"trade_dt");
        l.tradeCode = text(u"trade_code");
        l.gikwanCode = text(u"gikwan_code");
        l.company = text(u"company_code");
        l.rcnt = text(u"rcnt");
        l.lastRcnt = text(u"last_rcnt");
        l.group = text(u"grp_code");
        l.item = text(u"item_key");
        l.action = text(u"action");
        l.runId = qint64(c.Number(u"run_id"));
        l.note = text(u"note");
        l.changes = text(u"changes");
        out.append(l);
    }
    return out;
}

QString ChangeLog::Text(const ChangeLine& l) {
    // "5" when lastRcnt is empty or equals rcnt, and "5-9" for a run over rows 5 to 9.
    const QString rows = l.lastRcnt.isEmpty() || l.lastRcnt == l.rcnt ? l.rcnt : l.rcnt + u'-' + l.lastRcnt;
    return QStringList{QString::number(l.id),
                       l.time,
                       l.user,
                       l.pc,
                       l.side,
                       l.tradeDt,
                       l.tradeCode,
                       l.gikwanCode,
                       l.company,
                       rows,
                       l.group,
                       l.item,
                       l.action,
                       l.runId ? QString::number(l.runId) : QString(),
                       l.note,
                       l.changes}
        .join(u'\t');
}

ChangeWriter::ChangeWriter(Store& store) : m_store(store) {}

void ChangeWriter::Add(ChangeLine line) {
    // The flag is tested as each line is added, and the line is stamped at that moment, not at
    // Flush.
    if (!ChangeLog::Enabled())
        return;
    ChangeLog::Stamp(line);
    m_lines.append(std::move(line));
    // A few hundred lines held at a time, however many rows the change touches.
    if (m_lines.size() >= 500)
        Flush();
}

void ChangeWriter::Flush() {
    if (m_lines.isEmpty())
        return;
    if (!m_store.InTransaction())
        throw StoreError("a change line is written inside the transaction of its change");
    // All held lines take their ids in one call, so on the max(id) path one flush gets a
    // consecutive block.
    const QList<qint64> ids = ChangeLog::TakeIds(m_store, int(m_lines.size()));
    // Rows go to the store 100 to a statement.
    BulkAppend rows(m_store, kTable, Columns(), 100, false);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        m_lines[i].id = ids[i];
        rows.Add(ValuesOf(m_lines[i]));
    }
    rows.Flush();
    // Cleared only after the rows reach the store; if an append throws, the lines stay held.
    m_lines.clear();
}

} // namespace belnorfb
