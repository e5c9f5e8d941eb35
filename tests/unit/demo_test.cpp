/*
 * Runs FillDemo on a fresh temporary home and checks what it writes. The returned DemoReport must
 * match the table row counts and the files, and a second run on the same or a later day must
 * change nothing. Config, accounts, names, batches, group histories and sample files must follow
 * the rules the checks spell out, and holidays and waiting-batch dates must follow the open-day
 * rules. DemoHome fills once per test in SetUp, and the parameterised fixtures reuse it for each
 * pair of request and group tables. Take captures a whole home as row counts and file bytes, so
 * two snapshots compare with ==.
 */
#include "core/account.h"
#include "core/codec.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/store.h"
#include "host/demo/demo.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::TempHome;
using namespace Qt::StringLiterals;

namespace {

// A fixed day keeps results off the clock; FillDemo dates its batches and holidays from the day it
// is given, and the expectations below follow from this one.
const QDate kToday(2026, 12, 12); // a Saturday

// The yyyyMMdd form is how the tables store dates, so dates in this form compare correctly as
// strings.
QString Ymd(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives empty bytes, which then fail the comparisons rather than
    // throw.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Row counts of every table and the bytes of every file of the home.
struct Snapshot {
    QMap<QString, int> rows;
    QMap<QString, QByteArray> files;
    bool operator==(const Snapshot&) const = default;
};

// Counts rows of every table in Schema, reads each plain file of the data folder, and reads the
// config file under the key config.ini. Equal snapshots mean no row was added and no file was
// written or changed.
Snapshot Take(Store& store, const Paths& paths) {
    Snapshot s;
    for (const TableDef& t : Schema())
        s.rows[t.name] = int(store.Select(QStringLiteral("select count(*) n from ") + t.name).Number(0, u"n"));
    const QDir data(paths.DataFolder());
    for (const QString& name : data.entryList(QDir::Files))
        s.files[name] = ReadAll(data.filePath(name));
    s.files[QStringLiteral("config.ini")] = ReadAll(paths.ConfigFile());
    return s;
}

// True only for 2 to 4 characters, all in the precomposed Hangul syllable range U+AC00 to U+D7A3;
// a blank, a Latin letter or a lone jamo fails.
bool IsHangulName(const QString& name) {
    if (name.size() < 2 || name.size() > 4)
        return false;
    for (QChar c : name)
        if (c.unicode() < 0xAC00 || c.unicode() > 0xD7A3)
            return false;
    return true;
}

class DemoHome : public ::testing::Test {
protected:
    // Each test gets its own home and store with one fill already done; tests that call FillDemo
    // again see this filled state.
    void SetUp() override {
        store = &home.CreateStore();
        report = FillDemo(*store, home.paths(), kToday);
    }
    TempHome home;
    Store* store = nullptr;
    DemoReport report;
};

// Every report counter is held against the rows or files it claims. The file total must equal
// sample, answer, date and config files together, so no file is written without being counted.
TEST_F(DemoHome, ReportCountsWhatTheTablesHold) {
    EXPECT_TRUE(report.created);
    const Snapshot s = Take(*store, home.paths());
    EXPECT_EQ(report.banks, s.rows[QStringLiteral("bankcode")]);
    EXPECT_EQ(report.companies, s.rows[QStringLiteral("customer")]);
    EXPECT_EQ(report.tradeKinds, s.rows[QStringLiteral("trade")]);
    EXPECT_EQ(report.holidays, s.rows[QStringLiteral("holyday")]);
    EXPECT_EQ(report.groups, s.rows[QStringLiteral("grpcode")]);
    // Group items are split over the deposit and withdrawal detail tables, and requests over the
    // two request tables, so each counter matches a sum.
    EXPECT_EQ(report.groupItems, s.rows[QStringLiteral("hingdetail")] + s.rows[QStringLiteral("houtgdetail")]);
    EXPECT_EQ(report.requests, s.rows[QStringLiteral("belnorin")] + s.rows[QStringLiteral("belnorout")]);
    EXPECT_EQ(report.layouts, s.rows[QStringLiteral("ctextread")]);
    EXPECT_EQ(report.files + report.answerFiles + report.dates + report.config, s.files.size());

    EXPECT_GE(report.banks, 18);
    EXPECT_GE(report.companies, 8);
    EXPECT_EQ(report.layouts, 3);
    EXPECT_EQ(report.files, 3);
    EXPECT_EQ(report.answerFiles, 1);
    EXPECT_EQ(report.config, 1);
    // The workbench's default bank.
    EXPECT_EQ(store
                  ->Select(QStringLiteral("select bank_code from bankcode where bank_name = ?"),
                           {QStringLiteral("Corvan회원")})
                  .Count(),
              1);
}

TEST_F(DemoHome, SecondRunChangesNothing) {
    const Snapshot before = Take(*store, home.paths());
    // The same day, and the next: batches are dated from today, yet none comes again.
    for (const QDate& day : {kToday, kToday.addDays(1)}) {
        // The later day is the case that matters: a fill that keyed only on dates would add a
        // fresh batch dated from it.
        const DemoReport again = FillDemo(*store, home.paths(), day);
        EXPECT_FALSE(again.created) << qPrintable(Ymd(day));
        // Every counter that adds rows or files must be zero.
        EXPECT_EQ(again.requests + again.banks + again.holidays + again.files + again.answerFiles + again.dates +
                      again.config + again.groupItems,
                  0);
        EXPECT_TRUE(Take(*store, home.paths()) == before) << qPrintable(Ymd(day));
    }
}

TEST(DemoConfig, ExistingConfigIsKept) {
    TempHome home;
    Store& store = home.CreateStore();
    // The config is written before the fill, so the fill meets an existing file. It must keep that
    // file byte for byte, still write the three sample files, and report config as 0.
    home.WriteConfig(QStringLiteral("[지점]\n지점명=본점\nCorvan구분=0\n"));
    const QByteArray before = ReadAll(home.paths().ConfigFile());
    const DemoReport report = FillDemo(store, home.paths(), kToday);
    EXPECT_EQ(ReadAll(home.paths().ConfigFile()), before);
    EXPECT_EQ(report.files, 3);
    EXPECT_EQ(report.config, 0);
}

TEST_F(DemoHome, ConfigIsABranchOfKindOne) {
    const QString path = home.paths().ConfigFile();
    // The written config must read back as a branch of kind 1 with a 4-to-8-digit transfer
    // password and non-empty codes.
    const BranchSettings s = ReadBranchSettings(path);
    EXPECT_FALSE(s.BranchName.isEmpty());
    EXPECT_EQ(s.CorvanGubun, QStringLiteral("1"));
    EXPECT_TRUE(s.TransferPassword.size() >= 4 && s.TransferPassword.size() <= 8 &&
                DigitsOnly(s.TransferPassword) == s.TransferPassword)
        << qPrintable(s.TransferPassword);
    EXPECT_FALSE(s.TolvaCode.isEmpty());
    EXPECT_FALSE(s.TolvaPass.isEmpty());
    EXPECT_EQ(ReadOsSetting(path), QStringLiteral("0"));
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.contains(cp949::Encode(QStringLiteral("[기타Setting]"))));
    // Equal counts of LF and CR LF mean there is no bare LF line end.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends in CR LF";
}

TEST_F(DemoHome, EveryAccountPassesItsBanksRule) {
    const char* const sources[] = {
        "select account_no a, bank_code b from belnorin",
        "select account_no a, bank_code b from belnorout",
        "select account_no a, bank_code b from hingdetail",
        "select account_no a, bank_code b from houtgdetail",
        "select mo_account a, bank_code b from customer",
        // A kind-1 branch's own bank code is "12" (the parent account goes out under it).
        "select moaccount a, '12' b from trade",
    };
    for (const char* sql : sources) {
        const Result r = store->Select(QString::fromLatin1(sql));
        // ASSERT_GT stops a source from passing just by being empty.
        ASSERT_GT(r.Count(), 0) << sql;
        for (int i = 0; i < r.Count(); ++i)
            EXPECT_TRUE(CheckAccount(r.Text(i, u"a"), r.Text(i, u"b")))
                << sql << ": " << qPrintable(r.Text(i, u"b")) << " " << qPrintable(r.Text(i, u"a"));
    }
}

TEST_F(DemoHome, NamesAreWholeAndFitTheirWidths) {
    for (const char* table : {"belnorin", "belnorout", "hingdetail", "houtgdetail"}) {
        const Result r = store->Select(QStringLiteral("select name from ") + QString::fromLatin1(table));
        for (int i = 0; i < r.Count(); ++i) {
            const QString name = r.Text(i, 0);
            // Eight code page 949 bytes is four Hangul syllables, the most IsHangulName allows.
            EXPECT_LE(cp949::ByteLength(name), 8) << table;
            EXPECT_TRUE(IsHangulName(name)) << table << ": " << qPrintable(name);
        }
    }
    const Result companies = store->Select(QStringLiteral("select company_code, company_name from customer"));
    for (int i = 0; i < companies.Count(); ++i) {
        // Company codes may have at most three characters; company names must be non-empty and fit
        // 30 bytes.
        EXPECT_LE(companies.Text(i, 0).size(), 3) << "the company list reads three characters";
        EXPECT_LE(cp949::ByteLength(companies.Text(i, 1)), 30);
        EXPECT_FALSE(companies.Text(i, 1).isEmpty());
    }
    // Institution codes of a kind-1 branch have seven characters.
    const Result kinds = store->Select(QStringLiteral("select gikwan_code from trade"));
    for (int i = 0; i < kinds.Count(); ++i)
        EXPECT_EQ(kinds.Text(i, 0).trimmed().size(), 7);
}

struct RequestTables {
    const char* requests;
    const char* history;
};

void PrintTo(const RequestTables& t, std::ostream* os) {
    *os << t.requests;
}

// Runs the batch checks once for deposits and once for withdrawals, each with its own history
// table.
class DemoBatches : public DemoHome, public ::testing::WithParamInterface<RequestTables> {};

TEST_P(DemoBatches, HistoryRowsAgreeWithTheirBatches) {
    const QString requests = QString::fromLatin1(GetParam().requests);
    const QString history = QString::fromLatin1(GetParam().history);
    // A batch is the set of request rows that share a date, a trade code and an institution code;
    // each must match exactly one history row by count and amount.
    const Result batches =
        store->Select(QStringLiteral("select trade_dt, trade_code, gikwan_code, count(*) n, sum(amount) s from %1 "
                                     "group by trade_dt, trade_code, gikwan_code")
                          .arg(requests));
    ASSERT_GE(batches.Count(), 2);
    int answeredWithFailures = 0;
    int waiting = 0;
    for (int i = 0; i < batches.Count(); ++i) {
        // The key order matches the placeholders of both queries below; the history table names
        // the trade code column trade_gubun.
        const Params key = {batches.Text(i, 0), batches.Text(i, 1), batches.Text(i, 2)};
        SCOPED_TRACE(qPrintable(key[0].toString() + u' ' + key[1].toString() + u' ' + key[2].toString()));
        const Result h = store->Select(
            QStringLiteral("select * from %1 where trade_dt = ? and trade_gubun = ? and gikwan_code = ?").arg(history),
            key);
        ASSERT_EQ(h.Count(), 1);
        EXPECT_EQ(h.Number(0, u"req_cnt"), batches.Number(i, u"n"));
        EXPECT_EQ(h.Number(0, u"req_amt"), batches.Number(i, u"s"));

        const Result rows = store->Select(
            QStringLiteral("select * from %1 where trade_dt = ? and trade_code = ? and gikwan_code = ? order by rcnt")
                .arg(requests),
            key);
        QSet<QString> companies;
        for (int r = 0; r < rows.Count(); ++r) {
            // rcnt numbers the rows of each batch 0001, 0002 and on, in order with no gap.
            EXPECT_EQ(rows.Text(r, u"rcnt"), QStringLiteral("%1").arg(r + 1, 4, 10, QChar(u'0')));
            companies.insert(rows.Text(r, u"company_code"));
        }
        // The company on the history row must be one of the batch's companies.
        EXPECT_TRUE(companies.contains(h.Text(0, u"company_code")));

        const QString status = h.Text(0, u"status");
        int failures = 0;
        for (int r = 0; r < rows.Count(); ++r) {
            const QString code = rows.Text(r, u"result_code");
            // Status 1 means waiting: every row holds 98 with result_gubun 9 and is not sent. Any
            // other status must be 3, answered, and its rows have been sent and never hold 97 or
            // 98.
            if (status == u"1") {
                EXPECT_EQ(code, QStringLiteral("98"));
                EXPECT_EQ(rows.Text(r, u"result_gubun"), QStringLiteral("9"));
                EXPECT_EQ(rows.Text(r, u"send_recv"), QStringLiteral("0"));
            } else {
                EXPECT_NE(code, QStringLiteral("98"));
                EXPECT_NE(code, QStringLiteral("97"));
                EXPECT_NE(rows.Text(r, u"send_recv"), QStringLiteral("0"));
                failures += code != u"00";
            }
        }
        if (status == u"1") {
            ++waiting;
            // A waiting batch lies after the fill day and has no send date; an answered one lies
            // before it and carries send and receive dates.
            EXPECT_GT(key[0].toString(), Ymd(kToday));
            EXPECT_TRUE(h.Text(0, u"send_dt").isEmpty());
        } else {
            ASSERT_EQ(status, QStringLiteral("3"));
            EXPECT_LT(key[0].toString(), Ymd(kToday));
            EXPECT_FALSE(h.Text(0, u"send_dt").isEmpty());
            EXPECT_FALSE(h.Text(0, u"recv_dt").isEmpty());
            // Past batches went out on bank working days.
            EXPECT_LE(QDate::fromString(key[0].toString(), QStringLiteral("yyyyMMdd")).dayOfWeek(), 5);
            // Counts only batches with a mix of results: at least one failed row and at least one
            // 00 row.
            answeredWithFailures += failures > 0 && failures < rows.Count();
        }
    }
    EXPECT_EQ(waiting, 1) << "one batch waits for the proposed transfer date";
    EXPECT_GE(answeredWithFailures, 1) << "the error views need failed rows next to processed ones";
}

INSTANTIATE_TEST_SUITE_P(Tables, DemoBatches,
                         ::testing::Values(RequestTables{"belnorin", "hinhistory"},
                                           RequestTables{"belnorout", "houthistory"}),
                         [](const auto& info) { return std::string(info.param.requests); });

struct GroupTables {
    const char* detail;
    const char* history;
    // The trade table's direction value for the side: 0 for the deposit tables, 1 for the
    // withdrawal tables.
    const char* inout;
};

void PrintTo(const GroupTables& t, std::ostream* os) {
    *os << t.detail;
}

class DemoGroups : public DemoHome, public ::testing::WithParamInterface<GroupTables> {};

TEST_P(DemoGroups, GroupHistoryCountsItsItems) {
    const QString detail = QString::fromLatin1(GetParam().detail);
    const QString history = QString::fromLatin1(GetParam().history);
    // Only withdrawal items are also keyed by institution code, so that query gets one more filter
    // and one more parameter.
    const bool withGikwan = detail == u"houtgdetail";
    const Result groups = store->Select(QStringLiteral("select * from ") + history);
    ASSERT_GE(groups.Count(), 2);
    int total = 0;
    for (int i = 0; i < groups.Count(); ++i) {
        Params key = {groups.Text(i, u"company_code"), groups.Text(i, u"grp_code"), groups.Text(i, u"trade_gubun")};
        QString sql = QStringLiteral("select count(*) n, sum(amount) s from %1 "
                                     "where company_code = ? and grp_code = ? and trade_code = ?")
                          .arg(detail);
        if (withGikwan) {
            sql += QStringLiteral(" and gikwan_code = ?");
            key << groups.Text(i, u"gikwan_code");
        }
        const Result items = store->Select(sql, key);
        // Each history row must match a non-empty set of items by count and amount, and its group
        // code must exist in grpcode.
        EXPECT_GT(items.Number(0, u"n"), 0);
        EXPECT_EQ(groups.Number(i, u"req_cnt"), items.Number(0, u"n"));
        EXPECT_EQ(groups.Number(i, u"req_amt"), items.Number(0, u"s"));
        total += int(items.Number(0, u"n"));
        EXPECT_TRUE(store->Exists(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), key[1]}}));
    }
    const Result all = store->Select(QStringLiteral("select count(*) n from ") + detail);
    // The per-group counts must add up to the whole detail table, so every item falls under a
    // group that has a history row.
    EXPECT_EQ(total, int(all.Number(0, u"n"))) << "no item outside a group with a history row";
    // Items carry a transfer kind of the right direction.
    const Result kinds = store->Select(
        QStringLiteral("select count(*) n from %1 d where not exists (select 1 from trade t where t.trade_code = "
                       "d.trade_code and t.gikwan_code = d.gikwan_code and t.inout_gubun = ?)")
            .arg(detail),
        {QString::fromLatin1(GetParam().inout)});
    EXPECT_EQ(kinds.Number(0, u"n"), 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, DemoGroups,
                         ::testing::Values(GroupTables{"hingdetail", "hinghis", "0"},
                                           GroupTables{"houtgdetail", "houtghis", "1"}),
                         [](const auto& info) { return std::string(info.param.detail); });

// A field of a line as the import cuts it: bytes at 1-based positions in fixed mode, the
// k-th column in a delimited mode.
QString Cut(const QByteArray& line, const Result& layout, const QString& field) {
    // special_flag 0 is fixed width, 1 is tab-separated, and any other value is comma-separated.
    const QString mode = layout.Text(0, u"special_flag");
    const int start = int(layout.Number(0, QString(field + QStringLiteral("_start"))));
    if (mode == u"0") {
        const int size = int(layout.Number(0, QString(field + QStringLiteral("_size"))));
        // Positions are 1-based, so start 1 is byte offset 0. The slice is taken from the encoded
        // line, so a Hangul syllable counts as two bytes.
        return cp949::Decode(line.mid(start - 1, size)).trimmed();
    }
    const char delimiter = mode == u"1" ? '\t' : ',';
    // In the separated modes the _start column holds the field's column index; a column past the
    // end gives an empty text through value().
    return cp949::Decode(line.split(delimiter).value(start)).trimmed();
}

// Each of the three sample files must round-trip through code page 949, end every line in CR LF,
// hold 15 to 40 lines and be cut by its own layout. The three layouts must cover all three modes.
TEST_F(DemoHome, LayoutsCutTheirSampleFiles) {
    const QList<DemoSampleFile> files = DemoSampleFiles();
    ASSERT_EQ(files.size(), 3);
    QSet<QString> modes;
    for (const DemoSampleFile& f : files) {
        SCOPED_TRACE(qPrintable(f.fileName));
        const QByteArray bytes = ReadAll(QDir(home.paths().DataFolder()).filePath(f.fileName));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(cp949::Encode(cp949::Decode(bytes)), bytes) << "code page 949 throughout";
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast(); // after the last line end
        EXPECT_GE(lines.size(), 15);
        EXPECT_LE(lines.size(), 40);

        const Result layout = store->Select(QStringLiteral("select * from ctextread where company_code = ? and "
                                                           "company_select = ?"),
                                            {f.companyCode, f.layout});
        ASSERT_EQ(layout.Count(), 1);
        const QString mode = layout.Text(0, u"special_flag");
        modes.insert(mode);
        // The mgubun fields must be zero in every layout.
        for (const char* unused : {"mgubun_start", "mgubun_end", "mgubun_size"})
            EXPECT_EQ(layout.Number(0, QString::fromLatin1(unused)), 0);

        int bad = 0;
        for (int i = 0; i < lines.size(); ++i) {
            // Splitting on LF leaves each line's CR at its end, so one byte is chopped.
            const QByteArray line = lines[i].chopped(1); // the CR
            if (mode == u"0") {
                EXPECT_FALSE(line.contains('\t') || line.contains(',')) << "line " << i + 1;
            }
            bool amountOk = false;
            const qint64 amount = Cut(line, layout, QStringLiteral("Amount")).toLongLong(&amountOk);
            const QString bank = Cut(line, layout, QStringLiteral("Bank"));
            const QString account = Cut(line, layout, QStringLiteral("Acc"));
            const QString name = Cut(line, layout, QStringLiteral("Name"));
            // A line is good when its amount parses as a positive integer and its account passes
            // its bank's check; the number of bad lines must equal the count the sample file
            // declares.
            const bool good = amountOk && amount > 0 && CheckAccount(account, bank);
            bad += !good;
            EXPECT_TRUE(IsHangulName(name)) << "line " << i + 1 << ": " << qPrintable(name);
            // The first line must be good and carry the file's declared name and amount, and the
            // layout's name_text holds the same name.
            if (i == 0) {
                EXPECT_TRUE(good);
                EXPECT_EQ(name, f.firstName);
                EXPECT_EQ(amount, f.firstAmount);
                EXPECT_EQ(layout.Text(0, u"name_text").trimmed(), f.firstName);
            }
        }
        EXPECT_EQ(bad, f.badLines);
    }
    EXPECT_EQ(modes, (QSet<QString>{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

TEST(DemoHolidays, SubstituteDaysFollowTheRules) {
    struct Case {
        int year;
        QStringList dates; // every holiday of the year, substitutes included
    };
    // As the official gazette lists them.
    const Case cases[] = {
        {2026, {u"20260101"_s, u"20260216"_s, u"20260217"_s, u"20260218"_s, u"20260301"_s, u"20260302"_s,
                u"20260501"_s, u"20260505"_s, u"20260524"_s, u"20260525"_s, u"20260603"_s, u"20260606"_s,
                u"20260717"_s, u"20260815"_s, u"20260817"_s, u"20260924"_s, u"20260925"_s, u"20260926"_s,
                u"20261003"_s, u"20261005"_s, u"20261009"_s, u"20261225"_s}},
        {2027, {u"20270101"_s, u"20270206"_s, u"20270207"_s, u"20270208"_s, u"20270209"_s, u"20270301"_s,
                u"20270501"_s, u"20270503"_s, u"20270505"_s, u"20270513"_s, u"20270606"_s, u"20270717"_s,
                u"20270719"_s, u"20270815"_s, u"20270816"_s, u"20270914"_s, u"20270915"_s, u"20270916"_s,
                u"20271003"_s, u"20271004"_s, u"20271009"_s, u"20271011"_s, u"20271225"_s, u"20271227"_s}},
    };
    // The returned list must be in date order with substitute days included, since the whole list
    // is compared; every name must also fit 30 bytes.
    for (const Case& c : cases) {
        QStringList got;
        for (const Holiday& h : KoreanHolidays(c.year)) {
            got << Ymd(h.date);
            EXPECT_LE(cp949::ByteLength(h.name), 30) << qPrintable(h.name);
        }
        EXPECT_EQ(got, c.dates) << c.year;
    }
    // 추석 2028 takes in 개천절: one substitute day after the three.
    QStringList oct2028;
    for (const Holiday& h : KoreanHolidays(2028))
        if (h.date.month() == 10)
            oct2028 << Ymd(h.date);
    EXPECT_EQ(oct2028, (QStringList{u"20281002"_s, u"20281003"_s, u"20281004"_s, u"20281005"_s, u"20281009"_s}));
}

TEST(DemoHolidays, TableHoldsTheRestOfThisYearAndAllOfNext) {
    TempHome home;
    Store& store = home.CreateStore();
    FillDemo(store, home.paths(), kToday);
    // The fill keeps only the holidays from the fill day to the end of its year, here one, plus
    // all of the next year's, so the count is one more than the next year's list.
    const Result r = store.Select(QStringLiteral("select min(holydate) a, max(holydate) b, count(*) n from holyday"));
    EXPECT_EQ(r.Text(0, u"a"), QStringLiteral("20261225"));
    EXPECT_EQ(r.Text(0, u"b"), QStringLiteral("20271227"));
    EXPECT_EQ(int(r.Number(0, u"n")), 1 + int(KoreanHolidays(2027).size()));
}

// The waiting batches stand on the dates the workbenches propose: the deposit one skips to
// the second open day, the withdrawal one takes the next open day; Saturdays are open.
struct ProposalCase {
    const char* name;
    QDate today;
    QString deposit;
    QString withdrawal;
};

void PrintTo(const ProposalCase& c, std::ostream* os) {
    *os << c.name;
}

class DemoProposedDates : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(DemoProposedDates, WaitingBatchesStandOnTheProposedDates) {
    TempHome home;
    Store& store = home.CreateStore();
    FillDemo(store, home.paths(), GetParam().today);
    // Returns the one date of the 98 rows, or a text giving how many dates there are, so a failure
    // shows the count instead of a random date.
    auto waitingDate = [&](const QString& table) {
        const Result r =
            store.Select(QStringLiteral("select distinct trade_dt from %1 where result_code = '98'").arg(table));
        return r.Count() == 1 ? r.Text(0, 0) : QStringLiteral("rows on %1 dates").arg(r.Count());
    };
    EXPECT_EQ(waitingDate(QStringLiteral("belnorin")), GetParam().deposit);
    EXPECT_EQ(waitingDate(QStringLiteral("belnorout")), GetParam().withdrawal);
}

// With a Saturday fill day, the withdrawal takes the next open day, Monday, since Sunday is
// closed, and the deposit takes the open day after that, Tuesday.
INSTANTIATE_TEST_SUITE_P(Days, DemoProposedDates,
                         ::testing::Values(
                             // Tomorrow is a Sunday: the deposit date is the first open day from D+3.
                             ProposalCase{"SaturdayBeforeAPlainWeek", QDate(2026, 12, 12), u"20261215"_s,
                                          u"20261214"_s},
                             // 추석 Thursday to Saturday, then Sunday.
                             ProposalCase{"EveOfChuseok", QDate(2026, 9, 23), u"20260928"_s, u"20260928"_s},
                             // Friday open; 설날 Saturday to Monday and its substitute Tuesday.
                             ProposalCase{"ThursdayBeforeSeollal", QDate(2027, 2, 4), u"20270210"_s, u"20270205"_s},
                             // Friday: the withdrawal takes Saturday, the deposit skips Sunday to Monday.
                             ProposalCase{"PlainFriday", QDate(2027, 3, 12), u"20270315"_s, u"20270313"_s}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
