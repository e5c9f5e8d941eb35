#pragma once
// The demo branch's made-up tables as its files under data/ hold them, one file for each thing
// the demo fills (compiled in as resources). The demo draws its people and fills a home from
// them; what is drawn, and how, is code.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace belnorfb::demo {

// banks.tsv
struct Bank {
    QString code;
    QString name;
    int accountLength = 0;   // of the accounts made for it
    QString accountPrefix;   // their leading digits
    bool checkDigit = false; // the last digit is the rule's check digit; else length alone decides
    int share = 0;           // how often the branch's customers bank there
};

// companies.tsv
struct Company {
    QString code, name, ceo, tel, mobile, fax;
    int charge = 0;
    QString password, bankbook, fileReadFlag;
};

// kinds.tsv
struct Kind {
    QString inout, code, gikwan, name, gikwanName;
};

// group-codes.tsv
struct GroupCode {
    QString code, name;
};

// rosters.tsv: the staff of a company, drawn.
struct Roster {
    QString company;
    QString sabunPrefix;
    int firstNumber = 0;
    int people = 0;
    qint64 low = 0, high = 0, unit = 0; // the amounts: from low to high in steps of unit
};

// groups.tsv, with its notes from group-notes.tsv.
struct GroupDef {
    bool withdrawal = false;
    QString company, code;
    QString kind; // its trade code in kinds.tsv
    int items = 0;
    qint64 low = 0, high = 0, unit = 0;
    QString passbook; // Payment_no
    QString payKind;  // Money_gubun
    bool flatNumbers = false;
    QStringList notes; // Bigo of the first items, in order
};

// sample-files.tsv
struct SampleFileDef {
    QString fileName, company, layout, description;
    QChar mode;      // the layout's Special_flag: '0' fixed, '1' tab, '2' comma
    QString payKind; // the text of the pay kind column
    QString passbook;
    bool hyphens = false; // accounts as the passbook prints them
};

struct Tables {
    QList<Bank> banks;
    QStringList surnames, givenNames, wholeNames; // names.tsv
    QList<Company> companies;
    QList<Kind> kinds;
    QList<GroupCode> groupCodes;
    QList<Roster> rosters;
    QList<GroupDef> groups;
    QList<SampleFileDef> sampleFiles;

    // A code the data does not hold is a mistake in the demo: std::logic_error.
    const Bank& FindBank(const QString& code) const;
    const Kind& FindKind(const QString& tradeCode) const;
    const Company& FindCompany(const QString& code) const;
};

// Read on first use. A malformed file is a mistake in the demo: std::logic_error.
const Tables& DemoTables();

} // namespace belnorfb::demo
