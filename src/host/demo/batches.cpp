// The demo's batches: past ones the bank has answered, with some failures, and one of each side
// waiting on the date the workbench proposes today.
#include "host/demo/build.h"

#include <QMap>
#include <stdexcept>

namespace belnorfb::demo {

namespace {

// In Qt's numbering, 6 is Saturday and 7 is Sunday.
bool IsWeekend(const QDate& d) {
    return d.dayOfWeek() >= 6;
}

// One request row. `group` is filled only for rows pulled from a group, and `napbu` only where a
// caller sets it.
struct BatchRow {
    QString company;
    QString group;
    Person person;
    QString payment;
    QString napbu;
    QString money;
};

// `kind` points into DemoTables. The keys of `failures` are 0-based positions in `rows`, unlike
// the 1-based record numbers that AnswersOf takes.
struct Batch {
    const Kind* kind;
    QDate date;
    bool answered;               // the bank's results are in
    QMap<int, QString> failures; // row index -> result code
    QList<BatchRow> rows;
};

// Holds the holidays read from the store, so its proposals follow the same holyday table the
// workbench uses.
class Calendar {
public:
    explicit Calendar(QSet<QDate> holidays) : m_holidays(std::move(holidays)) {}

    bool IsHoliday(const QDate& d) const { return m_holidays.contains(d); }
    bool IsClosed(const QDate& d) const { return d.dayOfWeek() == 7 || IsHoliday(d); }

    // Sundays and holidays are closed; Saturdays are open, as in the workbench.
    QDate NextFrom(QDate a) const {
        // A Sunday is stepped over first, and then a holiday. After a holiday the loop tests again
        // for Sunday, so a run of closed days is crossed one day at a time.
        for (;;) {
            if (a.dayOfWeek() == 7)
                a = a.addDays(1);
            if (!IsHoliday(a))
                return a;
            a = a.addDays(1);
        }
    }
    // The deposit workbench's proposal.
    QDate DepositDate(const QDate& today) const {
        // When tomorrow is open, the proposal is the first open day counted from the day after
        // tomorrow. For example, on a Friday with an open Saturday it is the Monday, when that is
        // not a holiday. Otherwise the first open day among +3 to +5 is taken, and +6 is returned
        // without any test.
        if (!IsClosed(today.addDays(1)))
            return NextFrom(today.addDays(2));
        for (int n : {3, 4, 5})
            if (!IsClosed(today.addDays(n)))
                return today.addDays(n);
        return today.addDays(6);
    }
    // The withdrawal workbench's proposal.
    QDate WithdrawalDate(const QDate& today) const { return NextFrom(today.addDays(1)); }

private:
    QSet<QDate> m_holidays;
};

// The last bank working day (Monday to Friday) on or before `d`.
QDate WorkdayOnOrBefore(QDate d) {
    auto holidays = [](int year) {
        QSet<QDate> set;
        for (const Holiday& h : KoreanHolidays(year))
            set.insert(h.date);
        return set;
    };
    QSet<QDate> closed = holidays(d.year()) + holidays(d.year() - 1);
    while (IsWeekend(d) || closed.contains(d))
        d = d.addDays(-1);
    return d;
}

// The `day` of this month when that working day lies before today, else of last month.
QDate PastPayday(const QDate& today, int day, bool lastMonthOnly) {
    QDate month(today.year(), today.month(), 1);
    if (!lastMonthOnly) {
        const QDate d = WorkdayOnOrBefore(QDate(month.year(), month.month(), day));
        if (d < today)
            return d;
    }
    month = month.addMonths(-1);
    return WorkdayOnOrBefore(QDate(month.year(), month.month(), day));
}

// Each person becomes one row with the same company, passbook text and pay kind. No group and no
// payer number are set.
QList<BatchRow> RowsOf(const QString& company, const QList<Person>& people, const QString& payment,
                       const QString& money) {
    QList<BatchRow> rows;
    for (const Person& p : people)
        rows << BatchRow{company, {}, p, payment, {}, money};
    return rows;
}

// A group pulled into a batch: the group and pay kind come along, the passbook text and
// payer number do not.
QList<BatchRow> RowsOf(const Group& g) {
    QList<BatchRow> rows;
    for (const GroupItem& item : g.items)
        rows << BatchRow{g.company, g.code, item.person, {}, {}, item.money};
    return rows;
}

// A group code that the demo tables do not define is a mistake in the demo, so this throws rather
// than returning nothing.
const Group& FindGroup(const Data& d, const QString& company, const QString& code) {
    for (const Group& g : d.groups)
        if (g.company == company && g.code == code)
            return g;
    throw std::logic_error("demo group missing");
}

// Writes one request row per batch row and then one history row for the whole batch, with the row
// count and the amount sum.
void AddBatch(Writer& w, const QString& table, const QString& historyTable, const Batch& b) {
    const QString date = Ymd(b.date);
    double sum = 0;
    for (int i = 0; i < b.rows.size(); ++i) {
        const BatchRow& r = b.rows[i];
        RequireAccount(r.person.account, r.person.bank);
        // An unanswered batch gets code "98" and class "9". An answered one gets "00" and class
        // "0", or the failure code of that row position and class "1".
        const QString code = b.answered ? b.failures.value(i, QStringLiteral("00")) : QStringLiteral("98");
        const QString resultClass = !b.answered     ? QStringLiteral("9")
                                    : code == u"00" ? QStringLiteral("0")
                                                    : QStringLiteral("1");
        // Rcnt numbers the rows from 1 with four digits, so the row at index 5 is "0006". That is
        // the record number that a failure key 5 in `failures` marks.
        w.Add(table, {{QStringLiteral("Company_code"), r.company},
                      {QStringLiteral("Grp_code"), r.group},
                      {QStringLiteral("Trade_dt"), date},
                      {QStringLiteral("Account_no"), r.person.account},
                      {QStringLiteral("Trade_code"), b.kind->code},
                      {QStringLiteral("Name"), r.person.name},
                      {QStringLiteral("Amount"), double(r.person.amount)},
                      {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0'))},
                      {QStringLiteral("Bank_code"), r.person.bank},
                      {QStringLiteral("Result_gubun"), resultClass},
                      {QStringLiteral("Result_code"), code},
                      {QStringLiteral("Payment_no"), r.payment},
                      {QStringLiteral("Money_gubun"), r.money},
                      {QStringLiteral("Temp_account"), r.person.account},
                      {QStringLiteral("Gikwan_code"), b.kind->gikwan},
                      {QStringLiteral("Napbu_no"), r.napbu},
                      {QStringLiteral("Send_recv"), b.answered ? QStringLiteral("2") : QStringLiteral("0")}});
        sum += double(r.person.amount);
        ++w.report().requests;
    }
    // Sent the working day before, answered on the day.
    const QDate sent = WorkdayOnOrBefore(b.date.addDays(-1));
    w.Add(historyTable, {{QStringLiteral("Trade_gubun"), b.kind->code},
                         {QStringLiteral("Trade_dt"), date},
                         {QStringLiteral("Send_dt"), b.answered ? Ymd(sent) : QString()},
                         {QStringLiteral("Recv_dt"), b.answered ? date : QString()},
                         {QStringLiteral("Req_cnt"), double(b.rows.size())},
                         {QStringLiteral("Req_amt"), sum},
                         {QStringLiteral("Status"), b.answered ? QStringLiteral("3") : QStringLiteral("1")},
                         {QStringLiteral("Company_code"), b.rows.first().company},
                         {QStringLiteral("Gikwan_code"), b.kind->gikwan}});
}

// The centre's answer to each record of the batch's transmission file (numbered from 1 in the
// file's order), the records in `failures` refused with their codes.
AnswerFile AnswersOf(const Batch& b, const QMap<int, QString>& failures) {
    QByteArray text = "# " + Ymd(b.date).toLatin1() + " " + b.kind->code.toLatin1() + " " + b.kind->gikwan.toLatin1() +
                      ": the centre's answers, once the batch is sent\r\n";
    for (int record = 1; record <= b.rows.size(); ++record) {
        const QString code = failures.value(record, QStringLiteral("00"));
        text += QStringLiteral("%1,%2,%3,%4,%5,%6\r\n")
                    .arg(Ymd(b.date), b.kind->code, b.kind->gikwan)
                    .arg(record, 4, 10, QChar(u'0'))
                    .arg(code == u"00" ? QStringLiteral("0") : QStringLiteral("1"), code)
                    .toLatin1();
    }
    return {QStringLiteral("result-%1.csv").arg(Ymd(b.date)), text};
}

// True when the request table already holds rows of demo companies: the batches are then in
// place from an earlier run, perhaps of another day, and none is added again.
bool HasDemoRequests(Store& store, const QString& table) {
    // One "?" placeholder is made for each demo company, with its code bound in the same order, so
    // the query matches any of them.
    QStringList marks;
    Params codes;
    for (const Company& c : DemoTables().companies) {
        marks << QStringLiteral("?");
        codes << c.code;
    }
    const Result r = store.Select(
        QStringLiteral("select count(*) n from %1 where company_code in (%2)").arg(table, marks.join(u',')), codes);
    return r.Number(0, u"n") > 0;
}

// Each amount is lowered by `step` times one draw of Below(30). With step 1000, every person's
// amount drops by a whole number of thousands. These draws come from the Generator made in
// AddBatches, so they are the same on each run.
QList<Person> Paid(QList<Person> people, Generator& g, qint64 step) {
    // Last month's pay differs a little from this month's.
    for (Person& p : people)
        p.amount -= step * g.Below(30);
    return people;
}

} // namespace

std::optional<AnswerFile> AddBatches(Writer& w, const Data& d, const QDate& today) {
    std::optional<AnswerFile> answers;
    QSet<QDate> holidays;
    // FillDemo runs AddHolidays earlier in the same transaction, so the calendar here already sees
    // the holidays that were just added.
    const Result rows = w.store().Select(QStringLiteral("select holydate from holyday"));
    for (int i = 0; i < rows.Count(); ++i)
        holidays.insert(QDate::fromString(rows.Text(i, 0), QStringLiteral("yyyyMMdd")));
    const Calendar calendar(holidays);
    Generator g;
    const Tables& t = DemoTables();
    const auto staff = [&](const char* company) { return d.staff.value(QLatin1String(company)); };

    // The deposit side and the withdrawal side are each tested on their own request table, so
    // either one can be added while the other is kept.
    if (!HasDemoRequests(w.store(), QStringLiteral("belnorin"))) {
        Batch salary{&t.FindKind(QStringLiteral("91")),
                     PastPayday(today, 25, true),
                     true,
                     {{5, QStringLiteral("02")},
                      {13, QStringLiteral("03")},
                      {21, QStringLiteral("04")},
                      {30, QStringLiteral("99")}},
                     {}};
        // The order of these three lists fixes each row's position, and so which rows the failure
        // indexes 5, 13, 21 and 30 refuse.
        salary.rows << RowsOf(QStringLiteral("001"), Paid(staff("001").mid(0, 16), g, 1'000),
                              QStringLiteral("한빛건설급여"), kSalaryPay)
                    << RowsOf(QStringLiteral("002"), Paid(staff("002").mid(0, 12), g, 1'000),
                              QStringLiteral("대성정밀급여"), kSalaryPay)
                    << RowsOf(FindGroup(d, QStringLiteral("004"), QStringLiteral("0001")));
        Batch subsidy{&t.FindKind(QStringLiteral("70")),
                      PastPayday(today, 20, true),
                      true,
                      {{3, QStringLiteral("02")}, {7, QStringLiteral("09")}},
                      RowsOf(QStringLiteral("010"), staff("010"), QStringLiteral("농업직불금"), kGovernment)};
        // This batch waits on the date the deposit workbench would propose today; as an unanswered
        // batch it is stored with code "98" on every row.
        Batch next{&t.FindKind(QStringLiteral("91")), calendar.DepositDate(today), false, {}, {}};
        next.rows << RowsOf(QStringLiteral("005"), staff("005"), QStringLiteral("동해수산급여"), kSalaryPay)
                  << RowsOf(FindGroup(d, QStringLiteral("008"), QStringLiteral("0001")));
        for (const Batch& b : {salary, subsidy, next})
            AddBatch(w, QStringLiteral("belnorin"), QStringLiteral("hinhistory"), b);
        // These answers are for the waiting batch, keyed by 1-based record number. They are
        // written only as a file for the results command to apply; the store's rows are not
        // changed here.
        answers = AnswersOf(next, {{3, QStringLiteral("02")}, {8, QStringLiteral("03")}});
        answers->dates = "# the demo's deposit batches (kind 91, institution 3512001): the one that waits to be sent\n"
                         "# and the one the centre answered; read with: . data/demo-dates\n"
                         "WAITING=" +
                         Ymd(next.date).toLatin1() + "\nANSWERED=" + Ymd(salary.date).toLatin1() + "\n";
    }

    if (!HasDemoRequests(w.store(), QStringLiteral("belnorout"))) {
        // Kind 92 falls on this month's 10th when that working day is already past, and on last
        // month's 10th otherwise.
        Batch collection{&t.FindKind(QStringLiteral("92")),
                         PastPayday(today, 10, false),
                         true,
                         {{2, QStringLiteral("01")},
                          {8, QStringLiteral("01")},
                          {11, QStringLiteral("04")},
                          {13, QStringLiteral("07")}},
                         RowsOf(FindGroup(d, QStringLiteral("007"), QStringLiteral("0005")))};
        QList<BatchRow> fees = RowsOf(QStringLiteral("009"), staff("009"), QStringLiteral("지입료"), kNotSalary);
        // The numbers go up by 7 from 2401: BD-2401, BD-2408, BD-2415, and so on.
        for (int i = 0; i < fees.size(); ++i) // 차량 계약번호
            fees[i].napbu = QStringLiteral("BD-%1").arg(2401 + i * 7);
        collection.rows << fees;
        // This withdrawal batch waits on the date the withdrawal workbench would propose, and no
        // answer file is made for it.
        Batch apartment{&t.FindKind(QStringLiteral("01")),
                        calendar.WithdrawalDate(today),
                        false,
                        {},
                        RowsOf(FindGroup(d, QStringLiteral("006"), QStringLiteral("0004")))};
        for (const Batch& b : {collection, apartment})
            AddBatch(w, QStringLiteral("belnorout"), QStringLiteral("houthistory"), b);
    }
    // Empty whenever the deposit side was there already, even when withdrawal batches were added
    // on this run.
    return answers;
}

} // namespace belnorfb::demo
