#include "host/demo/demo.h"

#include "core/account.h"
#include "core/codec.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/store.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace belnorfb {

namespace {

QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

bool IsWeekend(const QDate& d) {
    return d.dayOfWeek() >= 6;
}

// ---------------------------------------------------------------------------------------
// Banks and accounts

struct BankDef {
    const char16_t* code;
    const char16_t* name;
    int length;             // of the accounts made for it
    const char16_t* prefix; // their leading digits
    bool checkDigit;        // the last digit is the rule's check digit; else length alone decides
    int share;              // how often the branch's customers bank there
};

// The branch's own bank (12) and the central bank (11) hold most accounts of a rural branch.
const BankDef kBanks[] = {
    {u"03", u"IBK기업은행", 14, u"01", true, 5},    {u"04", u"KB국민은행", 12, u"", false, 9},
    {u"05", u"하나(구외환)", 12, u"620", false, 1}, {u"06", u"KB국민(구주택)", 14, u"", false, 2},
    {u"07", u"Sh수협은행", 11, u"10", false, 2},    {u"11", u"Corvan은행", 11, u"30", true, 18},
    {u"12", u"Corvan회원", 14, u"30", true, 36},    {u"20", u"우리은행", 13, u"1002", false, 7},
    {u"21", u"신한(구조흥)", 11, u"56", false, 1},  {u"23", u"SC제일은행", 11, u"10", true, 1},
    {u"26", u"신한은행", 11, u"110", true, 5},      {u"27", u"한국씨티은행", 11, u"1", true, 1},
    {u"31", u"iM뱅크(대구)", 12, u"508", false, 1}, {u"32", u"부산은행", 12, u"101", false, 1},
    {u"34", u"광주은행", 12, u"1", false, 1},       {u"37", u"전북은행", 12, u"10", false, 1},
    {u"39", u"경남은행", 12, u"207", false, 1},     {u"45", u"새마을금고", 13, u"9002", true, 3},
    {u"48", u"신협", 13, u"1320", true, 2},         {u"71", u"우체국", 14, u"01", false, 3},
    {u"81", u"하나은행", 12, u"1", true, 4},
};

const QString kOwnBank = QStringLiteral("12");

const BankDef& FindBank(const QString& code) {
    for (const BankDef& b : kBanks)
        if (code == QStringView(b.code))
            return b;
    throw std::logic_error("demo bank without a definition: " + code.toStdString());
}

// ---------------------------------------------------------------------------------------
// People

const char16_t* const kSurnames[] = {u"김", u"이", u"박", u"최", u"정", u"강", u"조", u"윤", u"장", u"임",
                                     u"한", u"오", u"서", u"신", u"권", u"황", u"안", u"송", u"전", u"홍",
                                     u"유", u"고", u"문", u"양", u"손", u"배", u"백", u"허", u"노", u"남"};
const char16_t* const kGivenNames[] = {u"민준", u"서연", u"지훈", u"수빈", u"현우", u"지민", u"도윤", u"하은", u"건우",
                                       u"유진", u"성민", u"은정", u"재현", u"다은", u"영수", u"미경", u"정호", u"순자",
                                       u"경희", u"상철", u"혜진", u"태호", u"옥순", u"말순", u"영희", u"광수", u"정숙",
                                       u"명희", u"병철", u"기순", u"춘자", u"동욱", u"선영", u"종훈", u"미숙", u"승현",
                                       u"나래", u"규리", u"형준", u"보람", u"훈",   u"솔"};
// Four syllables fill the eight bytes of Name exactly.
const char16_t* const kLongNames[] = {u"남궁민수", u"황보혜정", u"제갈성훈", u"선우진아"};

struct Person {
    QString sabun;
    QString name;
    QString bank;
    QString account;
    qint64 amount = 0;
};

class Generator {
public:
    Generator() : m_rng(20261212u) {}

    int Below(int n) { return int(m_rng.bounded(n)); }

    // A whole amount in [low, high] in steps of `unit` won.
    qint64 Amount(qint64 low, qint64 high, qint64 unit) {
        return low + qint64(m_rng.bounded(int((high - low) / unit) + 1)) * unit;
    }

    QString Digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(char16_t(u'0' + Below(10)));
        return s;
    }

    QString Name() {
        for (;;) {
            QString name;
            if (Below(20) == 0)
                name = S(kLongNames[Below(int(std::size(kLongNames)))]);
            else
                name =
                    S(kSurnames[Below(int(std::size(kSurnames)))]) + S(kGivenNames[Below(int(std::size(kGivenNames)))]);
            if (!m_names.contains(name)) {
                m_names.insert(name);
                return name;
            }
        }
    }

    QString Bank() {
        int total = 0;
        for (const BankDef& b : kBanks)
            total += b.share;
        int pick = Below(total);
        for (const BankDef& b : kBanks) {
            if (pick < b.share)
                return S(b.code);
            pick -= b.share;
        }
        return kOwnBank;
    }

    QString Account(const QString& bankCode) {
        const BankDef& bank = FindBank(bankCode);
        for (;;) {
            QString d = S(bank.prefix);
            if (bankCode == u"04") {
                // d4 d5 name the product; d5 d6 "18" would make it a code-06 account.
                static const char16_t* const kGroups[] = {u"01", u"21", u"24", u"25", u"04", u"05"};
                d = QChar(char16_t(u'1' + Below(9))) + Digits(2) + S(kGroups[Below(6)]) + Digits(7);
                if (d[4] == u'1' && d[5] == u'8')
                    continue;
                return d;
            }
            const int body = bank.length - (bank.checkDigit ? 1 : 0);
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

    Person Make(const QString& sabun, qint64 low, qint64 high, qint64 unit) {
        Person p;
        p.sabun = sabun;
        p.name = Name();
        p.bank = Bank();
        p.account = Account(p.bank);
        p.amount = Amount(low, high, unit);
        return p;
    }

    QList<Person> Roster(const QString& sabunPrefix, int firstNumber, int count, qint64 low, qint64 high, qint64 unit) {
        QList<Person> people;
        int number = firstNumber;
        for (int i = 0; i < count; ++i) {
            people << Make(sabunPrefix + QStringLiteral("%1").arg(number, 4, 10, QChar(u'0')), low, high, unit);
            number += 1 + Below(3); // some have left
        }
        return people;
    }

private:
    QRandomGenerator m_rng;
    QSet<QString> m_names;
};

// ---------------------------------------------------------------------------------------
// Companies, kinds, groups

struct Company {
    const char16_t* code;
    const char16_t* name;
    const char16_t* ceo;
    const char16_t* tel;
    const char16_t* mobile;
    const char16_t* fax;
    int charge;
    const char16_t* password;
    const char16_t* bankbook;
    const char16_t* fileReadFlag;
};

const Company kCompanies[] = {
    {u"001", u"(주)한빛건설", u"김태식", u"031-352-4471", u"010-5521-3390", u"031-352-4479", 300, u"4821", u"한빛건설",
     u"1"},
    {u"002", u"대성정밀공업(주)", u"박정우", u"031-358-2200", u"010-8834-1207", u"031-358-2209", 300, u"7730",
     u"대성정밀", u"1"},
    {u"003", u"푸른들영농조합법인", u"이순녀", u"031-354-0815", u"010-2290-6631", u"031-354-0816", 200, u"1195",
     u"푸른들영농", u"1"},
    {u"004", u"새솔어린이집", u"최은영", u"031-351-7012", u"010-4417-2086", u"", 0, u"3308", u"새솔어린이집", u"0"},
    {u"005", u"동해수산(주)", u"정만호", u"033-642-3318", u"010-9013-4452", u"033-642-3319", 300, u"6624", u"동해수산",
     u"0"},
    {u"006", u"행복마을아파트관리사무소", u"한상진", u"031-355-1004", u"010-3378-5120", u"031-355-1005", 150, u"5051",
     u"행복마을관리", u"0"},
    {u"007", u"미래농기계상사", u"윤기석", u"031-357-6600", u"010-6620-1984", u"031-357-6601", 500, u"8812",
     u"미래농기계", u"0"},
    {u"008", u"청솔요양원", u"장미순", u"031-356-2525", u"010-7145-0093", u"031-356-2526", 0, u"2468", u"청솔요양원",
     u"0"},
    {u"009", u"백두운수(주)", u"오병철", u"031-359-8282", u"010-1156-7740", u"031-359-8283", 300, u"9173", u"백두운수",
     u"0"},
    {u"010", u"가람군 농업기술센터", u"서정훈", u"031-350-4114", u"", u"031-350-4119", 0, u"0410", u"가람군청", u"0"},
};

// The branch is a Corvan구분 "1" branch: institution codes have seven characters.
struct Kind {
    const char16_t* inout;
    const char16_t* code;
    const char16_t* gikwan;
    const char16_t* name;
    const char16_t* gikwanName;
};

const Kind kSalary{u"0", u"91", u"3512001", u"대량입금 급여이체", u"가람지점 급여이체"};
const Kind kSubsidy{u"0", u"70", u"3512070", u"행정뱅킹 보조금", u"가람군청 보조금"};
const Kind kCollection{u"1", u"92", u"3512002", u"대량출금 수납", u"가람지점 출금이체"};
const Kind kApartment{u"1", u"01", u"3512011", u"아파트뱅킹 관리비", u"행복마을아파트"};
const Kind* const kKinds[] = {&kSalary, &kSubsidy, &kCollection, &kApartment};

const std::pair<const char16_t*, const char16_t*> kGroupCodes[] = {
    {u"0001", u"정규직"}, {u"0002", u"계약직"}, {u"0003", u"일용직"}, {u"0004", u"관리비"}, {u"0005", u"농기계할부금"},
};

// Pay kinds of a Corvan구분 "1" branch.
const QString kNotSalary = QStringLiteral("00");
const QString kSalaryPay = QStringLiteral("01");
const QString kGovernment = QStringLiteral("06");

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

// ---------------------------------------------------------------------------------------
// Client files

struct LayoutField {
    const char* field; // Sabun, Name, ...
    int start, end, size;
    QString text;
};

struct SampleFile {
    QString fileName;
    QString company;
    QString layout;
    QString description;
    QChar mode; // Special_flag
    QList<LayoutField> fields;
    QString text; // the whole file, CR LF
    QString firstName;
    qint64 firstAmount = 0;
    int badLines = 0;
};

QString PadBytes(const QString& text, int width) {
    return text + QString(qMax<qsizetype>(0, width - cp949::ByteLength(text)), u' ');
}

QString Hyphenated(const QString& account) {
    // Clients type accounts the way the passbook prints them.
    if (account.size() < 10)
        return account;
    return account.left(3) + u'-' + account.mid(3, 4) + u'-' + account.mid(7);
}

// The deliberately bad lines of each client file. The holder of the first has an account of
// the branch's own bank, which one digit short fails (some banks take either length).
constexpr int kBrokenAccountLine = 5;
constexpr int kMissingAmountLine = 12;
QString Broken(const QString& account) {
    return account.left(account.size() - 1);
}

// Fixed positions of the 고정길이 file, 1-based bytes.
struct Span {
    int start, size;
    int End() const { return start + size - 1; }
};
constexpr Span kFixedSabun{1, 6};
constexpr Span kFixedName{8, 10};
constexpr Span kFixedAmount{19, 12};
constexpr Span kFixedBank{32, 2};
constexpr Span kFixedAccount{35, 16};

SampleFile FixedFile(const QList<Person>& staff, const QString& passbook) {
    SampleFile f;
    f.fileName = QStringLiteral("한빛건설_급여_고정길이.txt");
    f.company = QStringLiteral("001");
    f.layout = QStringLiteral("01");
    f.description = QStringLiteral("월급여 고정길이");
    f.mode = u'0';
    for (int i = 0; i < staff.size(); ++i) {
        const Person& p = staff[i];
        const QString amount = i == kMissingAmountLine
                                   ? QString(kFixedAmount.size, u' ')
                                   : QStringLiteral("%1").arg(p.amount, kFixedAmount.size, 10, QChar(u'0'));
        const QString account = i == kBrokenAccountLine ? Broken(p.account) : p.account;
        // One blank between the fields, as the client's payroll program prints them.
        f.text += QStringList{PadBytes(p.sabun, kFixedSabun.size),
                              PadBytes(p.name, kFixedName.size),
                              amount,
                              p.bank,
                              PadBytes(account, kFixedAccount.size),
                              kSalaryPay,
                              PadBytes(passbook, 12)}
                      .join(u' ') +
                  QStringLiteral("\r\n");
    }
    f.badLines = 2;
    const Person& first = staff.first();
    f.firstName = first.name;
    f.firstAmount = first.amount;
    auto field = [](const char* name, Span s, const QString& text) {
        return LayoutField{name, s.start, s.End(), s.size, text};
    };
    f.fields = {field("Sabun", kFixedSabun, first.sabun),
                field("Name", kFixedName, first.name),
                field("Amount", kFixedAmount, QStringLiteral("%1").arg(first.amount, 12, 10, QChar(u'0'))),
                field("Bank", kFixedBank, first.bank),
                field("Acc", kFixedAccount, first.account),
                {"Mgubun", 0, 0, 0, {}}};
    return f;
}

// Columns of the delimited files: 사번, 이름, 금액, 은행, 계좌번호, 급여구분, 통장인자.
SampleFile DelimitedFile(const QList<Person>& staff, QChar delimiter, const QString& payKindText,
                         const QString& passbook, bool hyphens) {
    SampleFile f;
    f.mode = delimiter == u'\t' ? u'1' : u'2';
    QStringList firstColumns;
    for (int i = 0; i < staff.size(); ++i) {
        const Person& p = staff[i];
        const QString account = i == kBrokenAccountLine ? Broken(p.account) : p.account;
        const QStringList columns = {p.sabun,
                                     p.name,
                                     i == kMissingAmountLine ? QString() : QString::number(p.amount),
                                     p.bank,
                                     hyphens ? Hyphenated(account) : account,
                                     payKindText,
                                     passbook};
        if (i == 0)
            firstColumns = columns;
        f.text += columns.join(delimiter) + QStringLiteral("\r\n");
    }
    f.badLines = 2;
    f.firstName = staff.first().name;
    f.firstAmount = staff.first().amount;
    // Start: the column index. End and size: the bytes of the field in the first line.
    auto field = [&](const char* name, int column) {
        int start = 1;
        for (int k = 0; k < column; ++k)
            start += int(cp949::ByteLength(firstColumns[k])) + 1;
        const int size = int(cp949::ByteLength(firstColumns[column]));
        return LayoutField{name, column, start + size - 1, size, firstColumns[column]};
    };
    f.fields = {field("Sabun", 0), field("Name", 1), field("Amount", 2),
                field("Bank", 3),  field("Acc", 4),  {"Mgubun", 0, 0, 0, {}}};
    return f;
}

// ---------------------------------------------------------------------------------------
// Everything the demo holds, made the same way on every run.

struct Data {
    QList<Person> hanbit, daesung, pureundeul, dongHae, baekdu, farmers;
    QList<Group> groups;
    QList<SampleFile> files;
    QString parentAccount[std::size(kKinds)];
    QString companyAccount[std::size(kCompanies)];
};

Data BuildData() {
    Generator g;
    Data d;
    for (QString& account : d.parentAccount)
        account = g.Account(kOwnBank);
    for (QString& account : d.companyAccount)
        account = g.Account(kOwnBank);

    d.hanbit = g.Roster(QStringLiteral("15"), 1012, 24, 2'150'000, 4'870'000, 10);
    d.daesung = g.Roster(QStringLiteral("20"), 3104, 30, 1'980'000, 4'250'000, 10);
    d.pureundeul = g.Roster(QStringLiteral("D"), 101, 18, 110'000, 880'000, 10'000);
    d.dongHae = g.Roster(QStringLiteral("DH"), 21, 6, 2'300'000, 3'900'000, 10);
    d.baekdu = g.Roster(QStringLiteral("BD"), 301, 8, 350'000, 650'000, 1'000);
    d.farmers = g.Roster(QStringLiteral("N"), 2201, 10, 480'000, 2'400'000, 10'000);
    for (QList<Person>* staff : {&d.hanbit, &d.daesung, &d.pureundeul}) {
        (*staff)[kBrokenAccountLine].bank = kOwnBank;
        (*staff)[kBrokenAccountLine].account = g.Account(kOwnBank);
    }

    auto items = [&](int count, qint64 low, qint64 high, qint64 unit, const QString& payment, const QString& money,
                     const QStringList& bigo, bool napbu) {
        QList<GroupItem> list;
        for (int i = 0; i < count; ++i) {
            GroupItem item{g.Make({}, low, high, unit), payment, bigo.value(i), {}, money};
            if (napbu) // 동호수
                item.napbu = QStringLiteral("%1%2").arg(101 + i % 3).arg((2 + i) * 100 + 1 + i % 4, 4, 10, QChar(u'0'));
            list << item;
        }
        return list;
    };
    const QStringList teachers = {S(u"원장"),          S(u"주임교사"), S(u"담임(만1세반)"), S(u"담임(만2세반)"),
                                  S(u"담임(만3세반)"), S(u"보조교사"), S(u"담임(만4세반)")};
    d.groups << Group{false, QStringLiteral("004"), QStringLiteral("0001"), &kSalary,
                      items(7, 2'100'000, 3'400'000, 10, S(u"새솔어린이집"), kSalaryPay, teachers, false)};
    d.groups << Group{false, QStringLiteral("004"), QStringLiteral("0002"), &kSalary,
                      items(3, 1'200'000, 1'900'000, 10, S(u"새솔어린이집"), kSalaryPay,
                            {S(u"조리사"), S(u"차량운전"), S(u"시간제 보육교사")}, false)};
    d.groups << Group{false, QStringLiteral("008"), QStringLiteral("0001"), &kSalary,
                      items(9, 2'050'000, 3'300'000, 10, S(u"청솔요양원"), kSalaryPay,
                            {S(u"시설장"), S(u"사회복지사"), S(u"간호조무사"), S(u"요양보호사"), S(u"요양보호사"),
                             S(u"요양보호사"), S(u"요양보호사(야간)"), S(u"조리원"), S(u"물리치료사")},
                            false)};
    d.groups << Group{true, QStringLiteral("006"), QStringLiteral("0004"), &kApartment,
                      items(12, 128'450, 312'780, 10, S(u"관리비"), kNotSalary, {S(u"자동이체 신청")}, true)};
    d.groups << Group{true, QStringLiteral("007"), QStringLiteral("0005"), &kCollection,
                      items(6, 850'000, 2'400'000, 10'000, S(u"농기계할부"), kNotSalary,
                            {S(u"트랙터 36개월"), S(u"이앙기 24개월"), S(u"콤바인 48개월"), S(u"관리기 12개월"),
                             S(u"트랙터 36개월"), S(u"건조기 24개월")},
                            false)};

    d.files << FixedFile(d.hanbit, S(u"한빛건설급여"));
    SampleFile tab = DelimitedFile(d.daesung, u'\t', S(u"급여"), S(u"대성정밀급여"), true);
    tab.fileName = QStringLiteral("대성정밀_급여_탭구분.txt");
    tab.company = QStringLiteral("002");
    tab.layout = QStringLiteral("01");
    tab.description = QStringLiteral("월급여 탭구분");
    d.files << tab;
    SampleFile comma = DelimitedFile(d.pureundeul, u',', S(u"일용직"), S(u"푸른들노임"), false);
    comma.fileName = QStringLiteral("푸른들영농_일용노임_콤마구분.txt");
    comma.company = QStringLiteral("003");
    comma.layout = QStringLiteral("01");
    comma.description = QStringLiteral("일용노임 콤마구분");
    d.files << comma;
    return d;
}

// ---------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    Writer(Store& store, DemoReport& report) : m_store(store), m_report(report) {}

    Store& store() { return m_store; }
    DemoReport& report() { return m_report; }

    // Appends the row. A demo value the store would have to cut is a mistake in the demo.
    void Add(const QString& table, const Fields& fields) {
        const TableDef* def = FindTable(table);
        for (const auto& [name, value] : fields) {
            const FieldDef* field = def ? def->Field(name) : nullptr;
            if (field && field->type == FieldType::Text && cp949::ByteLength(value.toString()) > field->width)
                throw std::logic_error("demo value too wide for " + table.toStdString() + "." + name.toStdString() +
                                       ": " + value.toString().toStdString());
        }
        m_store.Append(table, fields);
    }

private:
    Store& m_store;
    DemoReport& m_report;
};

void RequireAccount(const QString& account, const QString& bank) {
    if (!CheckAccount(account, bank))
        throw std::logic_error("demo account fails its bank's rule: " + bank.toStdString() + " " +
                               account.toStdString());
}

void AddBanks(Writer& w) {
    for (const BankDef& b : kBanks) {
        if (w.store().Exists(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), S(b.code)}}))
            continue;
        w.Add(QStringLiteral("bankcode"),
              {{QStringLiteral("Bank_code"), S(b.code)}, {QStringLiteral("Bank_name"), S(b.name)}});
        ++w.report().banks;
    }
}

void AddCompanies(Writer& w, const Data& d) {
    const QString ownBankName = S(FindBank(kOwnBank).name);
    for (size_t i = 0; i < std::size(kCompanies); ++i) {
        const Company& c = kCompanies[i];
        if (w.store().Exists(QStringLiteral("customer"), {{QStringLiteral("Company_code"), S(c.code)}}))
            continue;
        RequireAccount(d.companyAccount[i], kOwnBank);
        w.Add(QStringLiteral("customer"), {{QStringLiteral("Company_code"), S(c.code)},
                                           {QStringLiteral("Company_name"), S(c.name)},
                                           {QStringLiteral("Cust_name"), S(c.ceo)},
                                           {QStringLiteral("Company_tel"), S(c.tel)},
                                           {QStringLiteral("Mobile"), S(c.mobile)},
                                           {QStringLiteral("Fax_no"), S(c.fax)},
                                           {QStringLiteral("Trade_charge"), double(c.charge)},
                                           {QStringLiteral("Trade_password"), S(c.password)},
                                           {QStringLiteral("Bank_code"), kOwnBank},
                                           {QStringLiteral("Bank_name"), ownBankName},
                                           {QStringLiteral("Mo_account"), d.companyAccount[i]},
                                           {QStringLiteral("Bankbook"), S(c.bankbook)},
                                           {QStringLiteral("File_read_flag"), S(c.fileReadFlag)}});
        ++w.report().companies;
    }
}

void AddKinds(Writer& w, const Data& d) {
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& k = *kKinds[i];
        const Fields key = {{QStringLiteral("Inout_gubun"), S(k.inout)},
                            {QStringLiteral("Trade_code"), S(k.code)},
                            {QStringLiteral("Gikwan_code"), S(k.gikwan)}};
        if (w.store().Exists(QStringLiteral("trade"), key))
            continue;
        RequireAccount(d.parentAccount[i], kOwnBank);
        w.Add(QStringLiteral("trade"), key + Fields{{QStringLiteral("Trade_name"), S(k.name)},
                                                    {QStringLiteral("Gikwan_name"), S(k.gikwanName)},
                                                    {QStringLiteral("MoAccount"), d.parentAccount[i]}});
        ++w.report().tradeKinds;
    }
}

QString Ymd(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

void AddHolidays(Writer& w, const QDate& today) {
    for (int year : {today.year(), today.year() + 1})
        for (const Holiday& h : KoreanHolidays(year)) {
            if (h.date < today)
                continue;
            if (w.store().Exists(QStringLiteral("holyday"), {{QStringLiteral("HolyDate"), Ymd(h.date)}}))
                continue;
            w.Add(QStringLiteral("holyday"),
                  {{QStringLiteral("HolyDate"), Ymd(h.date)}, {QStringLiteral("Content"), h.name}});
            ++w.report().holidays;
        }
}

void AddGroupCodes(Writer& w) {
    for (const auto& [code, name] : kGroupCodes) {
        if (w.store().Exists(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), S(code)}}))
            continue;
        w.Add(QStringLiteral("grpcode"),
              {{QStringLiteral("Grp_code"), S(code)}, {QStringLiteral("Grp_name"), S(name)}});
        ++w.report().groups;
    }
}

void AddGroups(Writer& w, const Data& d) {
    for (const Group& g : d.groups) {
        const QString detail = g.withdrawal ? QStringLiteral("houtgdetail") : QStringLiteral("hingdetail");
        const QString history = g.withdrawal ? QStringLiteral("houtghis") : QStringLiteral("hinghis");
        Fields historyKey = {{QStringLiteral("Company_code"), g.company},
                             {QStringLiteral("Grp_code"), g.code},
                             {QStringLiteral("Trade_gubun"), S(g.kind->code)}};
        if (g.withdrawal)
            historyKey << qMakePair(QStringLiteral("Gikwan_code"), QVariant(S(g.kind->gikwan)));
        const Fields detailKey = {{QStringLiteral("Company_code"), g.company},
                                  {QStringLiteral("Grp_code"), g.code},
                                  {QStringLiteral("Trade_code"), S(g.kind->code)},
                                  {QStringLiteral("Gikwan_code"), S(g.kind->gikwan)}};
        if (w.store().Exists(history, historyKey) || w.store().Exists(detail, detailKey))
            continue;
        double sum = 0;
        for (const GroupItem& item : g.items) {
            RequireAccount(item.person.account, item.person.bank);
            w.Add(detail, detailKey + Fields{{QStringLiteral("Bank_code"), item.person.bank},
                                             {QStringLiteral("Account_no"), item.person.account},
                                             {QStringLiteral("Amount"), double(item.person.amount)},
                                             {QStringLiteral("Name"), item.person.name},
                                             {QStringLiteral("Payment_no"), item.payment},
                                             {QStringLiteral("Bigo"), item.bigo},
                                             {QStringLiteral("Money_gubun"), item.money},
                                             {QStringLiteral("Napbu_no"), item.napbu}});
            sum += double(item.person.amount);
            ++w.report().groupItems;
        }
        w.Add(history, historyKey + Fields{{QStringLiteral("Req_cnt"), double(g.items.size())},
                                           {QStringLiteral("Req_amt"), sum}});
    }
}

void AddLayouts(Writer& w, const Data& d) {
    for (const SampleFile& f : d.files) {
        if (w.store().Exists(QStringLiteral("ctextread"), {{QStringLiteral("Company_code"), f.company},
                                                           {QStringLiteral("Company_select"), f.layout}}))
            continue;
        QString companyName;
        for (const Company& c : kCompanies)
            if (f.company == QStringView(c.code))
                companyName = S(c.name);
        Fields fields = {{QStringLiteral("Company_code"), f.company},
                         {QStringLiteral("Company_name"), companyName},
                         {QStringLiteral("Company_select"), f.layout},
                         {QStringLiteral("Company_content"), f.description},
                         {QStringLiteral("Special_flag"), QString(f.mode)}};
        for (const LayoutField& x : f.fields) {
            const QString base = QString::fromLatin1(x.field);
            fields << qMakePair(base + QStringLiteral("_start"), QVariant(double(x.start)))
                   << qMakePair(base + QStringLiteral("_end"), QVariant(double(x.end)))
                   << qMakePair(base + QStringLiteral("_size"), QVariant(double(x.size)))
                   << qMakePair(base + QStringLiteral("_text"), QVariant(x.text));
        }
        w.Add(QStringLiteral("ctextread"), fields);
        ++w.report().layouts;
    }
}

// ---------------------------------------------------------------------------------------
// Batches

struct BatchRow {
    QString company;
    QString group;
    Person person;
    QString payment;
    QString napbu;
    QString money;
};

struct Batch {
    const Kind* kind;
    QDate date;
    bool answered;               // the bank's results are in
    QMap<int, QString> failures; // row index -> result code
    QList<BatchRow> rows;
};

class Calendar {
public:
    explicit Calendar(QSet<QDate> holidays) : m_holidays(std::move(holidays)) {}

    bool IsHoliday(const QDate& d) const { return m_holidays.contains(d); }
    bool IsClosed(const QDate& d) const { return d.dayOfWeek() == 7 || IsHoliday(d); }

    // Sundays and holidays are closed; Saturdays are open, as in the workbench.
    QDate NextFrom(QDate a) const {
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

const Group& FindGroup(const Data& d, const QString& company, const QString& code) {
    for (const Group& g : d.groups)
        if (g.company == company && g.code == code)
            return g;
    throw std::logic_error("demo group missing");
}

void AddBatch(Writer& w, const QString& table, const QString& historyTable, const Batch& b) {
    const QString date = Ymd(b.date);
    double sum = 0;
    for (int i = 0; i < b.rows.size(); ++i) {
        const BatchRow& r = b.rows[i];
        RequireAccount(r.person.account, r.person.bank);
        const QString code = b.answered ? b.failures.value(i, QStringLiteral("00")) : QStringLiteral("98");
        const QString resultClass = !b.answered     ? QStringLiteral("9")
                                    : code == u"00" ? QStringLiteral("0")
                                                    : QStringLiteral("1");
        w.Add(table, {{QStringLiteral("Company_code"), r.company},
                      {QStringLiteral("Grp_code"), r.group},
                      {QStringLiteral("Trade_dt"), date},
                      {QStringLiteral("Account_no"), r.person.account},
                      {QStringLiteral("Trade_code"), S(b.kind->code)},
                      {QStringLiteral("Name"), r.person.name},
                      {QStringLiteral("Amount"), double(r.person.amount)},
                      {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0'))},
                      {QStringLiteral("Bank_code"), r.person.bank},
                      {QStringLiteral("Result_gubun"), resultClass},
                      {QStringLiteral("Result_code"), code},
                      {QStringLiteral("Payment_no"), r.payment},
                      {QStringLiteral("Money_gubun"), r.money},
                      {QStringLiteral("Temp_account"), r.person.account},
                      {QStringLiteral("Gikwan_code"), S(b.kind->gikwan)},
                      {QStringLiteral("Napbu_no"), r.napbu},
                      {QStringLiteral("Send_recv"), b.answered ? QStringLiteral("2") : QStringLiteral("0")}});
        sum += double(r.person.amount);
        ++w.report().requests;
    }
    // Sent the working day before, answered on the day.
    const QDate sent = WorkdayOnOrBefore(b.date.addDays(-1));
    w.Add(historyTable, {{QStringLiteral("Trade_gubun"), S(b.kind->code)},
                         {QStringLiteral("Trade_dt"), date},
                         {QStringLiteral("Send_dt"), b.answered ? Ymd(sent) : QString()},
                         {QStringLiteral("Recv_dt"), b.answered ? date : QString()},
                         {QStringLiteral("Req_cnt"), double(b.rows.size())},
                         {QStringLiteral("Req_amt"), sum},
                         {QStringLiteral("Status"), b.answered ? QStringLiteral("3") : QStringLiteral("1")},
                         {QStringLiteral("Company_code"), b.rows.first().company},
                         {QStringLiteral("Gikwan_code"), S(b.kind->gikwan)}});
}

// True when the request table already holds rows of demo companies: the batches are then in
// place from an earlier run, perhaps of another day, and none is added again.
bool HasDemoRequests(Store& store, const QString& table) {
    QStringList marks;
    Params codes;
    for (const Company& c : kCompanies) {
        marks << QStringLiteral("?");
        codes << S(c.code);
    }
    const Result r = store.Select(
        QStringLiteral("select count(*) n from %1 where company_code in (%2)").arg(table, marks.join(u',')), codes);
    return r.Number(0, u"n") > 0;
}

QList<Person> Paid(QList<Person> people, Generator& g, qint64 step) {
    // Last month's pay differs a little from this month's.
    for (Person& p : people)
        p.amount -= step * g.Below(30);
    return people;
}

void AddBatches(Writer& w, const Data& d, const QDate& today) {
    QSet<QDate> holidays;
    const Result rows = w.store().Select(QStringLiteral("select holydate from holyday"));
    for (int i = 0; i < rows.Count(); ++i)
        holidays.insert(QDate::fromString(rows.Text(i, 0), QStringLiteral("yyyyMMdd")));
    const Calendar calendar(holidays);
    Generator g;

    if (!HasDemoRequests(w.store(), QStringLiteral("belnorin"))) {
        Batch salary{&kSalary,
                     PastPayday(today, 25, true),
                     true,
                     {{5, QStringLiteral("02")},
                      {13, QStringLiteral("03")},
                      {21, QStringLiteral("04")},
                      {30, QStringLiteral("99")}},
                     {}};
        salary.rows << RowsOf(QStringLiteral("001"), Paid(d.hanbit.mid(0, 16), g, 1'000), S(u"한빛건설급여"),
                              kSalaryPay)
                    << RowsOf(QStringLiteral("002"), Paid(d.daesung.mid(0, 12), g, 1'000), S(u"대성정밀급여"),
                              kSalaryPay)
                    << RowsOf(FindGroup(d, QStringLiteral("004"), QStringLiteral("0001")));
        Batch subsidy{&kSubsidy,
                      PastPayday(today, 20, true),
                      true,
                      {{3, QStringLiteral("02")}, {7, QStringLiteral("09")}},
                      RowsOf(QStringLiteral("010"), d.farmers, S(u"농업직불금"), kGovernment)};
        Batch next{&kSalary, calendar.DepositDate(today), false, {}, {}};
        next.rows << RowsOf(QStringLiteral("005"), d.dongHae, S(u"동해수산급여"), kSalaryPay)
                  << RowsOf(FindGroup(d, QStringLiteral("008"), QStringLiteral("0001")));
        for (const Batch& b : {salary, subsidy, next})
            AddBatch(w, QStringLiteral("belnorin"), QStringLiteral("hinhistory"), b);
    }

    if (!HasDemoRequests(w.store(), QStringLiteral("belnorout"))) {
        Batch collection{&kCollection,
                         PastPayday(today, 10, false),
                         true,
                         {{2, QStringLiteral("01")},
                          {8, QStringLiteral("01")},
                          {11, QStringLiteral("04")},
                          {13, QStringLiteral("07")}},
                         RowsOf(FindGroup(d, QStringLiteral("007"), QStringLiteral("0005")))};
        QList<BatchRow> fees = RowsOf(QStringLiteral("009"), d.baekdu, S(u"지입료"), kNotSalary);
        for (int i = 0; i < fees.size(); ++i) // 차량 계약번호
            fees[i].napbu = QStringLiteral("BD-%1").arg(2401 + i * 7);
        collection.rows << fees;
        Batch apartment{&kApartment,
                        calendar.WithdrawalDate(today),
                        false,
                        {},
                        RowsOf(FindGroup(d, QStringLiteral("006"), QStringLiteral("0004")))};
        for (const Batch& b : {collection, apartment})
            AddBatch(w, QStringLiteral("belnorout"), QStringLiteral("houthistory"), b);
    }
}

// ---------------------------------------------------------------------------------------
// Files

bool WriteNew(const QString& path, const QByteArray& bytes) {
    if (QFile::exists(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(bytes);
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
    return true;
}

void WriteConfig(const Paths& paths, DemoReport& report) {
    if (QFile::exists(paths.ConfigFile()))
        return;
    IniFile ini;
    ini.SetValue(ini::kBranchSection, ini::kBranchName, QStringLiteral("가람지점"));
    ini.SetValue(ini::kBranchSection, ini::kTransferPassword,
                 QStringLiteral("5831")); // four digits: the width of the field in the transmission header
    ini.SetValue(ini::kBranchSection, ini::kTolvaCode, QStringLiteral("GR3512"));
    ini.SetValue(ini::kBranchSection, ini::kTolvaPass, QStringLiteral("7310"));
    ini.SetValue(ini::kBranchSection, ini::kCorvanGubun, QStringLiteral("1"));
    ini.SetValue(ini::kOtherSection, ini::kOs, QStringLiteral("0"));
    ini.Save(paths.ConfigFile());
    ++report.files;
}

void WriteSampleFiles(const Paths& paths, const Data& d, DemoReport& report) {
    QDir().mkpath(paths.DataFolder());
    for (const SampleFile& f : d.files)
        if (WriteNew(QDir(paths.DataFolder()).filePath(f.fileName), cp949::Encode(f.text)))
            ++report.files;
}

} // namespace

QList<DemoSampleFile> DemoSampleFiles() {
    QList<DemoSampleFile> out;
    for (const SampleFile& f : BuildData().files)
        out << DemoSampleFile{f.fileName, f.company, f.layout, f.firstName, f.firstAmount, f.badLines};
    return out;
}

DemoReport FillDemo(Store& store, const Paths& paths, const QDate& today) {
    DemoReport report;
    const Data data = BuildData();
    Writer w(store, report);
    {
        Transaction tx(store);
        AddBanks(w);
        AddCompanies(w, data);
        AddKinds(w, data);
        AddHolidays(w, today);
        AddGroupCodes(w);
        AddGroups(w, data);
        AddLayouts(w, data);
        AddBatches(w, data, today);
        tx.Commit();
    }
    // Files after the rows: a run that fails in the store leaves no half a demo behind it.
    WriteConfig(paths, report);
    WriteSampleFiles(paths, data, report);
    report.created = report.banks + report.companies + report.tradeKinds + report.holidays + report.groups +
                         report.groupItems + report.requests + report.layouts + report.files >
                     0;
    return report;
}

} // namespace belnorfb
