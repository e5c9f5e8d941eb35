// South Korean public holidays, for the demo's holiday table and its batches' dates.
#include "host/demo/demo.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <iterator>

namespace belnorfb {

namespace {

QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

enum class Substitute {
    None,    // 신정, 현충일: no substitute day
    Weekend, // a Saturday, a Sunday or another holiday on the day gives one
    Sunday,  // 설날 and 추석 (three days each): a Sunday or another holiday among them
};

struct Fixed {
    int month, day;
    const char16_t* name;
    Substitute substitute;
    int fromYear; // a holiday only from this year on
};

const Fixed kFixed[] = {
    {1, 1, u"신정", Substitute::None, 0},          {3, 1, u"삼일절", Substitute::Weekend, 0},
    {5, 5, u"어린이날", Substitute::Weekend, 0},   {6, 6, u"현충일", Substitute::None, 0},
    {7, 17, u"제헌절", Substitute::Weekend, 2026}, {8, 15, u"광복절", Substitute::Weekend, 0},
    {10, 3, u"개천절", Substitute::Weekend, 0},    {10, 9, u"한글날", Substitute::Weekend, 0},
    {12, 25, u"성탄절", Substitute::Weekend, 0},
};

// Lunar 1/1, 8/15 and 4/8 as Korean calendars give them (Korea's date can differ from
// China's by a day: 설날 2027 and 2028).
struct Lunar {
    int year;
    int seollalMonth, seollalDay, chuseokMonth, chuseokDay, buddhaMonth, buddhaDay;
};

const Lunar kLunar[] = {
    {2025, 1, 29, 10, 6, 5, 5}, {2026, 2, 17, 9, 25, 5, 24}, {2027, 2, 7, 9, 15, 5, 13},
    {2028, 1, 27, 10, 3, 5, 2}, {2029, 2, 13, 9, 22, 5, 20}, {2030, 2, 3, 9, 12, 5, 9},
};

// Days off decreed for one year: elections and the like.
struct Extra {
    int year, month, day;
    const char16_t* name;
};

const Extra kExtra[] = {
    {2025, 1, 27, u"임시공휴일"},
    {2025, 6, 3, u"대통령선거"},
    {2026, 6, 3, u"전국동시지방선거"},
    {2028, 4, 12, u"국회의원선거"},
};

bool IsWeekend(const QDate& d) {
    return d.dayOfWeek() >= 6;
}

} // namespace

QList<Holiday> KoreanHolidays(int year) {
    struct Entry {
        QDate date;
        QString name;
        Substitute substitute;
        QDate periodEnd; // last day of 설날 or 추석
    };
    QList<Entry> entries;
    for (const Fixed& f : kFixed)
        if (year >= f.fromYear)
            entries << Entry{QDate(year, f.month, f.day), S(f.name), f.substitute, {}};
    // Banks close on 1 May; it is a public holiday with substitutes from 2026.
    entries << Entry{QDate(year, 5, 1),
                     year >= 2026 ? S(u"노동절") : S(u"근로자의날"),
                     year >= 2026 ? Substitute::Weekend : Substitute::None,
                     {}};
    for (const Lunar& l : kLunar) {
        if (l.year != year)
            continue;
        for (const auto& [day, name] : {std::pair{QDate(year, l.seollalMonth, l.seollalDay), S(u"설날")},
                                        std::pair{QDate(year, l.chuseokMonth, l.chuseokDay), S(u"추석")}}) {
            const QDate end = day.addDays(1);
            entries << Entry{day.addDays(-1), name + S(u" 전날"), Substitute::Sunday, end}
                    << Entry{day, name, Substitute::Sunday, end}
                    << Entry{end, name + S(u" 다음날"), Substitute::Sunday, end};
        }
        entries << Entry{QDate(year, l.buddhaMonth, l.buddhaDay), S(u"부처님오신날"), Substitute::Weekend, {}};
    }
    for (const Extra& e : kExtra)
        if (e.year == year)
            entries << Entry{QDate(year, e.month, e.day), S(e.name), Substitute::None, {}};

    QMap<QDate, QList<Entry>> byDate;
    for (const Entry& e : entries)
        byDate[e.date] << e;

    // One substitute per day that needs one: the first weekday after the holiday (after the
    // whole period for 설날 and 추석) that is no holiday itself.
    QSet<QDate> taken(byDate.keyBegin(), byDate.keyEnd());
    QList<Holiday> substitutes;
    for (auto it = byDate.cbegin(); it != byDate.cend(); ++it) {
        const QDate day = it.key();
        const bool shared = it->size() > 1;
        const Entry* cause = nullptr;
        for (const Entry& e : *it) {
            const bool needs = (e.substitute == Substitute::Weekend && (IsWeekend(day) || shared)) ||
                               (e.substitute == Substitute::Sunday && (day.dayOfWeek() == 7 || shared));
            if (needs && (!cause || e.substitute == Substitute::Sunday))
                cause = &e;
        }
        if (!cause)
            continue;
        QDate sub = (cause->substitute == Substitute::Sunday ? cause->periodEnd : day).addDays(1);
        while (IsWeekend(sub) || taken.contains(sub))
            sub = sub.addDays(1);
        taken.insert(sub);
        QString name = cause->name;
        if (name.startsWith(S(u"설날")))
            name = S(u"설날");
        else if (name.startsWith(S(u"추석")))
            name = S(u"추석");
        substitutes << Holiday{sub, S(u"대체공휴일(") + name + u')'};
    }

    QList<Holiday> out;
    for (auto it = byDate.cbegin(); it != byDate.cend(); ++it) {
        QStringList names;
        for (const Entry& e : *it)
            names << e.name;
        out << Holiday{it.key(), names.join(u',')};
    }
    out << substitutes;
    std::sort(out.begin(), out.end(), [](const Holiday& a, const Holiday& b) { return a.date < b.date; });
    return out;
}

} // namespace belnorfb
