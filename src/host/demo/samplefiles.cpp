// The demo's client files: a company's staff as its payroll program writes them, with a few
// bad lines, and the import layout that cuts them.
#include "core/codec.h"
#include "host/demo/build.h"

namespace belnorfb::demo {

namespace {

QString PadBytes(const QString& text, int width) {
    return text + QString(qMax<qsizetype>(0, width - cp949::ByteLength(text)), u' ');
}

QString Hyphenated(const QString& account) {
    // Clients type accounts the way the passbook prints them.
    if (account.size() < 10)
        return account;
    return account.left(3) + u'-' + account.mid(3, 4) + u'-' + account.mid(7);
}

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

void FixedFile(SampleFile& f, const QList<Person>& staff) {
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
                              f.def.payKind,
                              PadBytes(f.def.passbook, 12)}
                      .join(u' ') +
                  QStringLiteral("\r\n");
    }
    const Person& first = staff.first();
    auto field = [](const char* name, Span s, const QString& text) {
        return LayoutField{name, s.start, s.End(), s.size, text};
    };
    f.fields = {field("Sabun", kFixedSabun, first.sabun),
                field("Name", kFixedName, first.name),
                field("Amount", kFixedAmount, QStringLiteral("%1").arg(first.amount, 12, 10, QChar(u'0'))),
                field("Bank", kFixedBank, first.bank),
                field("Acc", kFixedAccount, first.account),
                {"Mgubun", 0, 0, 0, {}}};
}

// Columns of the delimited files: 사번, 이름, 금액, 은행, 계좌번호, 급여구분, 통장인자.
void DelimitedFile(SampleFile& f, const QList<Person>& staff) {
    const QChar delimiter = f.def.mode == u'1' ? QChar(u'\t') : QChar(u',');
    QStringList firstColumns;
    for (int i = 0; i < staff.size(); ++i) {
        const Person& p = staff[i];
        const QString account = i == kBrokenAccountLine ? Broken(p.account) : p.account;
        const QStringList columns = {p.sabun,
                                     p.name,
                                     i == kMissingAmountLine ? QString() : QString::number(p.amount),
                                     p.bank,
                                     f.def.hyphens ? Hyphenated(account) : account,
                                     f.def.payKind,
                                     f.def.passbook};
        if (i == 0)
            firstColumns = columns;
        f.text += columns.join(delimiter) + QStringLiteral("\r\n");
    }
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
}

} // namespace

SampleFile MakeSampleFile(const SampleFileDef& def, const QList<Person>& staff) {
    SampleFile f;
    f.def = def;
    if (def.mode == u'0')
        FixedFile(f, staff);
    else
        DelimitedFile(f, staff);
    f.badLines = 2;
    f.firstName = staff.first().name;
    f.firstAmount = staff.first().amount;
    return f;
}

} // namespace belnorfb::demo
