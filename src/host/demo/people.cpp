// The demo's people: names, banks, accounts and amounts, drawn from one seeded sequence.
#include "core/account.h"
#include "host/demo/build.h"

namespace belnorfb::demo {

namespace {

QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

Generator::Generator() : m_tables(DemoTables()), m_rng(20261212u) {}

int Generator::Below(int n) {
    return int(m_rng.bounded(n));
}

qint64 Generator::Amount(qint64 low, qint64 high, qint64 unit) {
    return low + qint64(m_rng.bounded(int((high - low) / unit) + 1)) * unit;
}

QString Generator::Digits(int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(char16_t(u'0' + Below(10)));
    return s;
}

QString Generator::Name() {
    for (;;) {
        QString name;
        if (Below(20) == 0) {
            name = m_tables.wholeNames[Below(int(m_tables.wholeNames.size()))];
        } else {
            // The given name is drawn before the surname: that order makes the demo's people.
            const QString given = m_tables.givenNames[Below(int(m_tables.givenNames.size()))];
            name = m_tables.surnames[Below(int(m_tables.surnames.size()))] + given;
        }
        if (!m_names.contains(name)) {
            m_names.insert(name);
            return name;
        }
    }
}

QString Generator::Bank() {
    int total = 0;
    for (const demo::Bank& b : m_tables.banks)
        total += b.share;
    int pick = Below(total);
    for (const demo::Bank& b : m_tables.banks) {
        if (pick < b.share)
            return b.code;
        pick -= b.share;
    }
    return kOwnBank;
}

QString Generator::Account(const QString& bankCode) {
    const demo::Bank& bank = m_tables.FindBank(bankCode);
    for (;;) {
        QString d = bank.accountPrefix;
        if (bankCode == u"04") {
            // d4 d5 name the product; d5 d6 "18" would make it a code-06 account.
            static const char16_t* const kGroups[] = {u"01", u"21", u"24", u"25", u"04", u"05"};
            d = QChar(char16_t(u'1' + Below(9))) + Digits(2) + S(kGroups[Below(6)]) + Digits(7);
            if (d[4] == u'1' && d[5] == u'8')
                continue;
            return d;
        }
        const int body = bank.accountLength - (bank.checkDigit ? 1 : 0);
        d += Digits(int(body - d.size()));
        if (bankCode == u"23" && (d.mid(3, 2) == u"55" || d.mid(3, 2) == u"56"))
            continue; // those are weighed as "50"; keep to the plain case
        if (!bank.checkDigit)
            return d;
        // The check digit comes from the account rules themselves.
        const int c = CheckDigitFor(bankCode, d);
        if (c < 0)
            continue;
        return d + QChar(char16_t(u'0' + c));
    }
}

Person Generator::Make(const QString& sabun, qint64 low, qint64 high, qint64 unit) {
    Person p;
    p.sabun = sabun;
    p.name = Name();
    p.bank = Bank();
    p.account = Account(p.bank);
    p.amount = Amount(low, high, unit);
    return p;
}

QList<Person> Generator::Staff(const Roster& roster) {
    QList<Person> people;
    int number = roster.firstNumber;
    for (int i = 0; i < roster.people; ++i) {
        people << Make(roster.sabunPrefix + QStringLiteral("%1").arg(number, 4, 10, QChar(u'0')), roster.low,
                       roster.high, roster.unit);
        number += 1 + Below(3); // some have left
    }
    return people;
}

} // namespace belnorfb::demo
