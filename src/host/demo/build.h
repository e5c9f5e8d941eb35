#pragma once
// What the parts of the demo share while they fill a home: the people drawn from the seeded
// generator, the groups and client files made of them, and the writer of the rows. Used inside
// the demo target only.

#include "core/store.h"
#include "host/demo/demo.h"
#include "host/demo/demodata.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace belnorfb::demo {

// The branch's own bank: a Corvan구분 "1" branch's companies and kinds hold their accounts there.
inline const QString kOwnBank = QStringLiteral("12");

// Pay kinds of a Corvan구분 "1" branch.
inline const QString kNotSalary = QStringLiteral("00");
inline const QString kSalaryPay = QStringLiteral("01");
inline const QString kGovernment = QStringLiteral("06");

struct Person {
    QString sabun;
    QString name;
    QString bank;
    QString account;
    qint64 amount = 0;
};

// Every draw of the demo comes from one seeded sequence, so that every run makes the same
// branch. The order of the draws is part of it: a draw moved changes every one after it.
class Generator {
public:
    Generator();

    int Below(int n);
    // A whole amount in [low, high] in steps of `unit` won.
    qint64 Amount(qint64 low, qint64 high, qint64 unit);
    QString Digits(int n);
    // A name no one drawn before has.
    QString Name();
    // A bank by its share of the branch's customers.
    QString Bank();
    // An account the bank's rule takes.
    QString Account(const QString& bankCode);
    Person Make(const QString& sabun, qint64 low, qint64 high, qint64 unit);
    QList<Person> Staff(const Roster& roster);

private:
    const Tables& m_tables;
    QRandomGenerator m_rng;
    QSet<QString> m_names;
};

struct GroupItem {
    Person person;
    QString payment;
    QString bigo;
    QString napbu;
    QString money;
};

struct Group {
    bool withdrawal;
    QString company;
    QString code;
    const Kind* kind;
    QList<GroupItem> items;
};

struct LayoutField {
    const char* field; // Sabun, Name, ...
    int start, end, size;
    QString text;
};

// A client file and the import layout that cuts it.
struct SampleFile {
    SampleFileDef def;
    QList<LayoutField> fields;
    QString text; // the whole file, CR LF
    QString firstName;
    qint64 firstAmount = 0;
    int badLines = 0;
};

// The deliberately bad lines of each client file. The holder of the first has an account of
// the branch's own bank, which one digit short fails (some banks take either length).
constexpr int kBrokenAccountLine = 5;
constexpr int kMissingAmountLine = 12;

// samplefiles.cpp: the file of `def` with the staff's lines, and its layout.
SampleFile MakeSampleFile(const SampleFileDef& def, const QList<Person>& staff);

// Everything the demo holds, made the same way on every run.
struct Data {
    QMap<QString, QList<Person>> staff; // by company, as rosters.tsv lists them
    QList<Group> groups;
    QList<SampleFile> files;
    QStringList parentAccounts;  // of the kinds, in their order
    QStringList companyAccounts; // of the companies, in their order
};

class Writer {
public:
    Writer(Store& store, DemoReport& report) : m_store(store), m_report(report) {}

    Store& store() { return m_store; }
    DemoReport& report() { return m_report; }

    // Appends the row. A demo value the store would have to cut is a mistake in the demo.
    void Add(const QString& table, const Fields& fields);

private:
    Store& m_store;
    DemoReport& m_report;
};

// A demo account its bank's rule refuses is a mistake in the demo.
void RequireAccount(const QString& account, const QString& bank);
QString Ymd(const QDate& date);

// The centre's answers to a batch that waits to be sent, as a result file: one line per record
// of the batch's transmission file, a few of them failures.
struct AnswerFile {
    QString fileName; // inside data/
    QByteArray text;
    // data/demo-dates: the deposit batch that waits and the one answered already, as shell
    // assignments (WAITING=yyyymmdd, ANSWERED=yyyymmdd), so that examples run on a demo of any day.
    QByteArray dates;
};

// batches.cpp: the batches with and without the bank's answers, unless the home has them, and
// the answer file of the deposit batch that waits (none when the batches were there already).
std::optional<AnswerFile> AddBatches(Writer& w, const Data& d, const QDate& today);

} // namespace belnorfb::demo
