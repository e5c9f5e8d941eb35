#pragma once
// `belnorfb demo`: a made-up branch to try the programs on. Everything is invented: banks,
// client companies, transfer kinds, holidays, groups, batches with and without bank answers,
// three client files with their import layouts, the centre's answers to the batch that waits,
// and config.ini.

#include "core/paths.h"

#include <QDate>
#include <QList>
#include <QString>

namespace belnorfb {

class Store;

// What one run added; all zero with `created` false when the home already had it all.
struct DemoReport {
    int banks = 0;       // bankcode rows
    int companies = 0;   // customer rows
    int tradeKinds = 0;  // trade rows
    int holidays = 0;    // holyday rows
    int groups = 0;      // grpcode rows
    int groupItems = 0;  // hingdetail and houtgdetail rows
    int requests = 0;    // belnorin and belnorout rows
    int layouts = 0;     // ctextread rows
    int files = 0;       // sample client files in data/
    int answerFiles = 0; // the centre's answers to a batch, in data/
    int dates = 0;       // data/demo-dates: the batches' dates for the README's examples
    int config = 0;      // config.ini
    bool created = false;
};

// Fills an initialised home (store with every table, data/ and send/ folders) with the
// demo branch, in one transaction. What exists already is kept: rows are added only where
// none of theirs is found, and config.ini and the client files are never overwritten.
// Batches are dated relative to `today`; once a home has demo batches, later runs add none.
DemoReport FillDemo(Store& store, const Paths& paths, const QDate& today);

// A client file the demo writes into data/ and the import layout that reads it.
struct DemoSampleFile {
    QString fileName;    // inside data/
    QString companyCode; // the company whose layout cuts it
    QString layout;      // Company_select of that layout
    QString firstName;   // holder name of the first line
    qint64 firstAmount;  // amount of the first line
    int badLines;        // lines an import rejects
};
QList<DemoSampleFile> DemoSampleFiles();

// South Korean public holidays of a year, substitute days included. The lunar ones are known
// for 2025 to 2030 only; other years get the solar-calendar ones.
struct Holiday {
    QDate date;
    QString name;
};
QList<Holiday> KoreanHolidays(int year);

} // namespace belnorfb
