/*
 * Drives the store and its list model over the store's schema: each test makes a fresh TempHome,
 * creates a store in it, writes through Append, Update, Exec, Exists, transactions or bulk
 * appends, and reads back through Result, Cursor or RowsModel. Column and alias names are read
 * back in any case, so nCnt is read as "ncnt" and nSum as "NSUM". The later tests keep a chunked
 * list or a walk open on one connection while that connection or another one writes. They then
 * check that the write is not refused and that the open reads go on in order. Where SQLite and
 * PostgreSQL differ, the engine picks the path.
 */
#include "core/codec.h"
#include "core/rowsmodel.h"
#include "core/schema.h"
#include "core/store.h"
#include "support/temp_home.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::TempHome;

namespace {

// Builds one belnorin row with fixed company, date and codes, and only name, account, amount and
// Rcnt varying. Its Trade_dt of 20270105 is the date later queries filter on, and callers may add
// fields with +, as the RowsModel test adds Bank_code.
Fields Request(const QString& name, const QString& account, double amount, const QString& rcnt) {
    return {{QStringLiteral("Company_code"), QStringLiteral("001")},
            {QStringLiteral("Trade_dt"), QStringLiteral("20270105")},
            {QStringLiteral("Trade_code"), QStringLiteral("91")},
            {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
            {QStringLiteral("Name"), name},
            {QStringLiteral("Account_no"), account},
            {QStringLiteral("Amount"), amount},
            {QStringLiteral("Rcnt"), rcnt},
            {QStringLiteral("Result_code"), QStringLiteral("98")}};
}

TEST(Store, EveryTableExistsAfterCreation) {
    TempHome home;
    Store& s = home.CreateStore();
    for (const TableDef& t : Schema()) {
        // Every schema table is counted under the alias nCnt and read as "ncnt", so a fresh store
        // must hold no rows in any table, and the alias lookup must ignore case.
        const Result r = s.Select(QStringLiteral("select count(*) nCnt from ") + t.name);
        EXPECT_EQ(r.Number(0, u"ncnt"), 0) << t.name.toStdString();
    }
    // The fourteen, and the journal of runs with its records (a row each, and packed) and the
    // lines its imports rejected.
    EXPECT_EQ(Schema().size(), 19);
}

// A store made by an earlier version keeps its rows, and loses the index this one retired,
// when it is made again (init).
TEST(Store, MakingAnExistingStoreAgainDropsARetiredIndexAndKeepsTheRows) {
    TempHome home;
    {
        Store& s = home.CreateStore();
        // Both indexes are made by hand to stand for what an earlier version left. Store::Create
        // on the same target must drop them, keep the indexes of this schema and keep the one row
        // appended below.
        s.Exec(QStringLiteral("create index belnorin_append on belnorin (Gikwan_code, Company_code)"));
        s.Exec(QStringLiteral("create index belnorin_account on belnorin (Account_no, Trade_dt)"));
        s.Append(QStringLiteral("belnorin"), {{QStringLiteral("Rcnt"), QStringLiteral("0001")}});
    }
    std::unique_ptr<Store> again = Store::Create(home.target());
    // SQLite lists indexes in sqlite_master, and PostgreSQL lists them in pg_indexes limited to
    // the current schema. Either way the index name is bound as a value.
    const QString index = again->engine() == Engine::SQLite
                              ? QStringLiteral("select 1 from sqlite_master where name = ?")
                              : QStringLiteral("select 1 from pg_indexes where schemaname = current_schema() "
                                               "and indexname = ?");
    for (const char* retired : {"belnorin_append", "belnorin_account"})
        EXPECT_TRUE(again->Select(index, {QString::fromLatin1(retired)}).IsEmpty()) << retired;
    for (const char* kept : {"belnorin_batch", "belnorin_day_account"})
        EXPECT_FALSE(again->Select(index, {QString::fromLatin1(kept)}).IsEmpty()) << kept;
    EXPECT_EQ(again->Select(QStringLiteral("select count(*) n from belnorin")).Number(0, u"n"), 1);
}

TEST(Store, ANameWithAnApostropheSavesListsAndDeletes) {
    TempHome home;
    Store& s = home.CreateStore();
    // O'Neil holds the quote that would end a literal if it were spliced into SQL. It must save,
    // match by a bound value and be deleted.
    s.Append(QStringLiteral("belnorin"),
             Request(QStringLiteral("O'Neil"), QStringLiteral("110-22-333"), 1000, QStringLiteral("0001")));
    s.Append(QStringLiteral("belnorin"),
             Request(QStringLiteral("Kim"), QStringLiteral("110-22-334"), 2000, QStringLiteral("0002")));

    const Result r = s.Select(QStringLiteral("select * from belnorin where name = ?"), {QStringLiteral("O'Neil")});
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"NAME"), QStringLiteral("O'Neil"));
    EXPECT_EQ(r.Number(0, u"amount"), 1000);

    // Exec returns how many rows it changed. Only O'Neil's row matches both name and date, so the
    // count is 1, and Kim's row is left.
    EXPECT_EQ(s.Exec(QStringLiteral("delete from belnorin where name = ? and trade_dt = ?"),
                     {QStringLiteral("O'Neil"), QStringLiteral("20270105")}),
              1);
    EXPECT_EQ(s.Select(QStringLiteral("select * from belnorin")).Count(), 1);
}

TEST(Store, ValuesThatLookLikeSqlAreOnlyValues) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("belnorin"), Request(QStringLiteral("A"), QStringLiteral("1"), 1, QStringLiteral("0001")));
    // The text is shaped to make a spliced where clause always true. Bound, it is only a name no
    // row has, so the select finds 0, the delete removes 0 and the one row stays.
    const QString hostile = QStringLiteral("' or '1'='1");
    EXPECT_EQ(s.Select(QStringLiteral("select * from belnorin where name = ?"), {hostile}).Count(), 0);
    EXPECT_EQ(s.Exec(QStringLiteral("delete from belnorin where name = ?"), {hostile}), 0);
    EXPECT_EQ(s.Select(QStringLiteral("select * from belnorin")).Count(), 1);
}

// One case of the width test: the text written to a field, and the text expected back once it is
// cut to the field's width in CP949 bytes.
struct WidthCase {
    const char* name;
    QString table;
    QString field;
    QString written;
    QString stored;
};

class StoreWidth : public ::testing::TestWithParam<WidthCase> {};

// In CP949 a Hangul syllable takes two bytes and an ASCII letter one, so a cut that would split a
// syllable drops the whole syllable.
TEST_P(StoreWidth, TextsAreCutToTheirWidthInCodePage949Bytes) {
    const WidthCase& c = GetParam();
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(c.table, {{c.field, c.written}});
    const Result r = s.Select(QStringLiteral("select %1 from %2").arg(c.field, c.table));
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, c.field), c.stored);

    // An update cuts the same way.
    s.Update(c.table, {{c.field, c.written + c.written}}, QString(), {});
    // If the first write was cut, the doubled text must be cut to the stored byte length;
    // otherwise to the field's schema width. For fifth_syllable_cut the stored text is 8 bytes of
    // 12 written, so the doubled text comes back as its first four syllables.
    EXPECT_EQ(s.Select(QStringLiteral("select %1 from %2").arg(c.field, c.table)).Text(0, c.field),
              cp949::CutToBytes(c.written + c.written, cp949::ByteLength(c.stored) < cp949::ByteLength(c.written)
                                                           ? cp949::ByteLength(c.stored)
                                                           : FindTable(c.table)->Field(c.field)->width));
}

// Name holds 8 bytes in these cases: four syllables fill it and a fifth is dropped. After a
// one-byte "A" only three syllables fit, because 1 + 6 = 7 and a fourth would make 9. Account_no
// keeps 16 of 20 digits, and Company_name keeps 15 syllables, 30 bytes.
INSTANTIATE_TEST_SUITE_P(
    Fields, StoreWidth,
    ::testing::Values(WidthCase{"four_syllables_fill_name", QStringLiteral("belnorin"), QStringLiteral("Name"),
                                QStringLiteral("김수한무"), QStringLiteral("김수한무")},
                      WidthCase{"fifth_syllable_cut", QStringLiteral("belnorin"), QStringLiteral("Name"),
                                QStringLiteral("김수한무거북"), QStringLiteral("김수한무")},
                      WidthCase{"odd_width_drops_half_syllable", QStringLiteral("belnorin"), QStringLiteral("Name"),
                                QStringLiteral("A김수한무"), QStringLiteral("A김수한")},
                      WidthCase{"ascii_account", QStringLiteral("belnorin"), QStringLiteral("Account_no"),
                                QStringLiteral("12345678901234567890"), QStringLiteral("1234567890123456")},
                      WidthCase{"company_name_30", QStringLiteral("customer"), QStringLiteral("Company_name"),
                                QStringLiteral("주식회사가나다라마바사아자차카타파하"),
                                QStringLiteral("주식회사가나다라마바사아자차카")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Store, EmptyTextsReadBackEmptyAndCompareWithTheEmptyText) {
    TempHome home;
    Store& s = home.CreateStore();
    // Name is given as a null QString, and Cust_idx is not given at all.
    s.Append(QStringLiteral("belnorin"),
             {{QStringLiteral("Name"), QString()}, {QStringLiteral("Rcnt"), QStringLiteral("0001")}});
    // A null QString bound for cust_idx and an empty text bound for name both find the row. So
    // unset and null texts land as empty texts that compare equal to ''.
    const Result r = s.Select(QStringLiteral("select * from belnorin where cust_idx = ? and name = ?"),
                              {QString(), QStringLiteral("")});
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Text(0, u"Status"), QString());
    // Status was never given. It reads as an empty text, and the check refuses its being both a
    // null QString and a null in the store.
    EXPECT_FALSE(r.Text(0, u"Status").isNull() && r.IsNull(0, u"Status"));
    // Amount was not given: a number field stays null.
    EXPECT_TRUE(r.IsNull(0, u"Amount"));
}

TEST(Store, AggregatesWithAliasesReturnOneRow) {
    TempHome home;
    Store& s = home.CreateStore();
    // Amounts are 1000.5, 2001 and 3001.5, with Rcnt "0001" to "0003".
    for (int i = 1; i <= 3; ++i)
        s.Append(QStringLiteral("belnorin"),
                 Request(QStringLiteral("N"), QStringLiteral("1"), 1000.5 * i, QStringLiteral("000%1").arg(i)));
    // The aggregate gives a single row, and its sum is 1000.5 + 2001 + 3001.5 = 6003.
    const Result r = s.Select(QStringLiteral("select count(*) nCnt, sum(amount) nSum from belnorin where trade_dt = ?"),
                              {QStringLiteral("20270105")});
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Number(0, u"nCnt"), 3);
    EXPECT_DOUBLE_EQ(r.Number(0, u"NSUM"), 6003);
    // Rcnt is text, so max compares as text; the zero padding keeps "0003" the largest.
    const Result m = s.Select(QStringLiteral("select max(rcnt) mx from belnorin"));
    EXPECT_EQ(m.Text(0, u"mx"), QStringLiteral("0003"));
}

TEST(Store, RefusedStatementsRaiseStoreError) {
    TempHome home;
    Store& s = home.CreateStore();
    // An unknown table, an unknown field in Exec, an unknown field in Append and an unknown column
    // read off a result each raise StoreError.
    EXPECT_THROW(s.Select(QStringLiteral("select * from no_such_table")), StoreError);
    EXPECT_THROW(s.Exec(QStringLiteral("update belnorin set no_such_field = ?"), {1}), StoreError);
    EXPECT_THROW(s.Append(QStringLiteral("belnorin"), {{QStringLiteral("No_such"), 1}}), StoreError);
    EXPECT_THROW(s.Select(QStringLiteral("select * from belnorin")).Text(0, u"no_such"), StoreError);
    // The store is still usable afterwards.
    s.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")}});
    EXPECT_EQ(s.Select(QStringLiteral("select * from bankcode")).Count(), 1);
}

TEST(Store, MissingStoreIsAStoreErrorNamingIt) {
    TempHome home;
    try {
        // No store was created in this home. Open must throw, name the store file in its message
        // and leave no file behind.
        Store::Open();
        FAIL() << "opened a store that does not exist";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("belnorfb.sqlite"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(QFile::exists(home.paths().StoreFile())) << "opening must not create the store";
}

TEST(Store, ExistsLooksUpByLeadingIndexFields) {
    TempHome home;
    Store& s = home.CreateStore();
    // The row and the key share every field but Name, so Exists finds the row from the key fields
    // alone.
    s.Append(QStringLiteral("houtgdetail"), {{QStringLiteral("Trade_code"), QStringLiteral("92")},
                                             {QStringLiteral("Gikwan_code"), QStringLiteral("7654321")},
                                             {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                             {QStringLiteral("Company_code"), QStringLiteral("001")},
                                             {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                             {QStringLiteral("Account_no"), QStringLiteral("12345678901")},
                                             {QStringLiteral("Amount"), 50000.0},
                                             {QStringLiteral("Name"), QStringLiteral("이순신")}});
    Fields key{{QStringLiteral("Trade_code"), QStringLiteral("92")},
               {QStringLiteral("Gikwan_code"), QStringLiteral("7654321")},
               {QStringLiteral("Grp_code"), QStringLiteral("0001")},
               {QStringLiteral("Company_code"), QStringLiteral("001")},
               {QStringLiteral("Bank_code"), QStringLiteral("11")},
               {QStringLiteral("Account_no"), QStringLiteral("12345678901")},
               {QStringLiteral("Amount"), 50000.0}};
    EXPECT_TRUE(s.Exists(QStringLiteral("houtgdetail"), key));
    // key[6] is Amount; one unit off, and the key no longer matches.
    key[6].second = 50001.0;
    EXPECT_FALSE(s.Exists(QStringLiteral("houtgdetail"), key));
}

TEST(Store, TransactionsLandWholeOrNotAtAll) {
    TempHome home;
    Store& s = home.CreateStore();
    {
        Transaction tx(s);
        s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")}});
        // no commit: rolled back when it goes out of scope
    }
    EXPECT_EQ(s.Select(QStringLiteral("select * from grpcode")).Count(), 0);

    // An inner failure rolls back the outer run too.
    s.Begin();
    s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0002")}});
    {
        Transaction inner(s);
        s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0003")}});
    }
    // The outer Commit then throws StoreError, and neither "0002" nor "0003" stays.
    EXPECT_THROW(s.Commit(), StoreError);
    EXPECT_EQ(s.Select(QStringLiteral("select * from grpcode")).Count(), 0);

    {
        Transaction tx(s);
        s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0004")}});
        // Only a Transaction that commits explicitly keeps its row, so grpcode ends with one row.
        tx.Commit();
    }
    EXPECT_EQ(s.Select(QStringLiteral("select * from grpcode")).Count(), 1);
}

// Rows appended in bulk land whole, in order and cut to their widths, whatever the number of
// rows left for the last statement; texts come back as given, whatever syntax characters they
// hold; a row of the wrong size is refused before anything is sent.
TEST(Store, RowsAppendedInBulkAllLandAsAppendWouldStoreThem) {
    TempHome home;
    Store& s = home.CreateStore();
    // Eleven names, each holding characters that quoting or text formats give meaning to: quotes,
    // backslashes, braces, tabs and line breaks, a literal NULL and \N, a text like a placeholder,
    // outer spaces, and one null QString. The first is nine syllables, more than Name holds.
    const QStringList names = {QStringLiteral("가나다라마바사아자"),
                               QStringLiteral("a\"b"),
                               QStringLiteral("c\\d\\"),
                               QStringLiteral("{e,f}"),
                               QStringLiteral("NULL"),
                               QString(),
                               QStringLiteral(" g h "),
                               QStringLiteral("'i'"),
                               QStringLiteral("$1 ? ::text"),
                               QStringLiteral("t\tn\nr\r"),
                               QStringLiteral("\\N")};
    // Appends the row number to every name that is not null, so rows differ, while the null name
    // stays null. Row 1 gets "a\"b1", row 5 the null, and row 11 the long name plus "11".
    const auto nameOf = [&](int i) {
        return names[i % names.size()] + (names[i % names.size()].isNull() ? QString() : QString::number(i));
    };
    // Counts of 1, 7 and 601 against the 250 given to BulkAppend: 601 is 250 + 250 + 101, so full
    // statements and a shorter last one are both exercised.
    for (int count : {1, 7, 601}) {
        // Clears the rows of the previous count before the next transaction opens.
        s.Exec(QStringLiteral("delete from belnorin"));
        Transaction tx(s);
        BulkAppend rows(
            s, QStringLiteral("belnorin"),
            {QStringLiteral("Trade_dt"), QStringLiteral("Rcnt"), QStringLiteral("Name"), QStringLiteral("Amount")},
            250);
        // Rows 3 and 5 carry 0.1 and 1/3, which have no exact binary form, so the exact compare
        // below shows that amounts come back unchanged. The other rows carry 1000.5 times their
        // number.
        for (int i = 1; i <= count; ++i)
            rows.Add({QStringLiteral("20270105"), QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')), nameOf(i),
                      i == 3   ? 0.1
                      : i == 5 ? 1.0 / 3
                               : 1000.5 * i});
        // A row of one value against four columns is refused, and the count check below shows the
        // rows already added are unharmed.
        EXPECT_THROW(rows.Add({QStringLiteral("20270105")}), StoreError);
        // Flush sends the rows still held before the transaction commits.
        rows.Flush();
        tx.Commit();
        const Result r = s.Select(QStringLiteral("select rcnt, name, amount from belnorin order by rcnt"));
        ASSERT_EQ(r.Count(), count);
        EXPECT_EQ(r.Text(count - 1, u"rcnt"), QStringLiteral("%1").arg(count, 4, 10, QChar(u'0')));
        for (int i = 1; i <= count; ++i) {
            // Fit gives the value Append would store for Name, cut to its width, so each bulk name
            // must equal it.
            EXPECT_EQ(r.Text(i - 1, u"name"),
                      s.Fit(QStringLiteral("belnorin"), QStringLiteral("Name"), nameOf(i)).toString())
                << "row " << i;
            EXPECT_EQ(r.Number(i - 1, u"amount"), i == 3 ? 0.1 : i == 5 ? 1.0 / 3 : 1000.5 * i) << "row " << i;
        }
    }
}

TEST(Store, CreatingAgainKeepsWhatExists) {
    TempHome home;
    // Makes a store with one bankcode row; Create on the same target must keep it.
    home.CreateStore().Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")}});
    std::unique_ptr<Store> again = Store::Create(home.target());
    EXPECT_EQ(again->Select(QStringLiteral("select * from bankcode")).Count(), 1);
}

TEST(RowsModel, ComputedColumnsSitBesideStoredFields) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")},
                                          {QStringLiteral("Bank_name"), QStringLiteral("농협")}});
    s.Append(QStringLiteral("belnorin"),
             Request(QStringLiteral("홍길동"), QStringLiteral("1"), 1, QStringLiteral("0001")) +
                 Fields{{QStringLiteral("Bank_code"), QStringLiteral("11")}});
    s.Append(QStringLiteral("belnorin"),
             Request(QStringLiteral("임꺽정"), QStringLiteral("2"), 2, QStringLiteral("0002")) +
                 Fields{{QStringLiteral("Bank_code"), QStringLiteral("99")}});
    const QHash<QString, QString> banks = s.Map(QStringLiteral("select bank_code, bank_name from bankcode"));
    RowsModel model;
    // Each column spec is a field, a header and an optional compute. An empty compute shows the
    // stored field, while CalcBname maps bank_code through the banks hash and falls back to the
    // code itself.
    model.SetColumns({{QStringLiteral("Name"), QStringLiteral("이름"), {}},
                      {QStringLiteral("CalcBname"), QStringLiteral("은행이름"), [banks](const Result& r, int row) {
                           const QString code = r.Text(row, u"bank_code");
                           return banks.value(code, code);
                       }}});
    EXPECT_FALSE(model.IsOpen());
    model.SetResult(s.Select(QStringLiteral("select * from belnorin order by rcnt")));
    ASSERT_TRUE(model.IsOpen());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("홍길동"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("농협"));
    // Row 1 has Bank_code 99, which bankcode lacks, so the fallback shows "99"; the column is
    // found by its lowercased name.
    EXPECT_EQ(model.Shown(1, QStringLiteral("calcbname")), QStringLiteral("99")); // unknown code shows itself
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("은행이름"));
    // Close empties the model, and rowCount drops to 0.
    model.Close();
    EXPECT_FALSE(model.IsOpen());
    EXPECT_EQ(model.rowCount(), 0);
}

// ---------------------------------------------------------------- open lists and writes

// 300 companies "001".."300": more than one chunk of a list.
void SeedCompanies(Store& s, int count) {
    // All rows go in one transaction. Codes are zero padded to three digits, so up to 999 they
    // sort as text in number order.
    Transaction tx(s);
    for (int i = 1; i <= count; ++i)
        s.Append(QStringLiteral("customer"),
                 {{QStringLiteral("Company_code"), QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'))}});
    tx.Commit();
}

// Same padding as SeedCompanies: Code(7) is "007", Code(900) is "900".
QString Code(int i) {
    return QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'));
}

// One way of writing for the open list test: once inside a Transaction, once as a lone statement.
struct OpenListCase {
    const char* name;
    // How the connection that holds the list writes after the other one committed.
    void (*write)(Store& s);
};

class StoreOpenList : public ::testing::TestWithParam<OpenListCase> {};

// A list shown in chunks keeps an unfinished statement on its connection. Once another
// connection has committed, a write of the first one must wait for the lock as usual, not
// fail at once with "database is locked"; and the list then reads on where it stood. On the
// server the list is read in pages (256, 512, 1,024 rows): every row comes once, in order.
TEST_P(StoreOpenList, NeverStopsAWriteAndReadsOnWhereItStood) {
    // 900 rows are more than one chunk of RowsModel, so the list stays open with rows left to
    // fetch.
    constexpr int kRows = 900;
    TempHome home;
    Store& s = home.CreateStore();
    SeedCompanies(s, kRows);
    const QString sql = QStringLiteral("select company_code from customer order by company_code");
    RowsModel model;
    model.SetColumns({{QStringLiteral("Company_code"), QStringLiteral("업체"), {}}});
    // StreamList leaves an unfinished statement on s's connection; only the first kChunk rows are
    // read.
    model.SetCursor(s.StreamList(sql));
    ASSERT_EQ(model.Count(), RowsModel::kChunk);
    ASSERT_TRUE(model.canFetchMore());
    // A walk of its own, standing on its tenth row.
    Cursor walk = s.Stream(sql);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(walk.Next());

    // A second connection commits a row while both reads stay open on the first.
    std::unique_ptr<Store> other = Store::Open(home.target());
    other->Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")}});

    // Whatever the parameter, the write on s must not throw, and the grpcode count of 1 shows it
    // landed.
    ASSERT_NO_THROW(GetParam().write(s));
    EXPECT_EQ(s.Select(QStringLiteral("select count(*) as n from grpcode")).Number(0, u"n"), 1);
    EXPECT_EQ(walk.Text(0), Code(10)) << "the row the walk stands on stays readable";

    // FetchAll reads the rest of the list: all 900 codes, each once and in order.
    model.FetchAll();
    ASSERT_EQ(model.Count(), kRows);
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(model.Shown(i, QStringLiteral("Company_code")), Code(i + 1)) << "row " << i;
    Result rest;
    // ReadFrom with -1 reads every row left on the walk: 900 - 10 = 890, from Code(11) at index 0
    // to Code(900) at index 889.
    EXPECT_EQ(rest.ReadFrom(walk, -1), kRows - 10);
    EXPECT_EQ(rest.Text(0, u"company_code"), Code(11));
    EXPECT_EQ(rest.Text(kRows - 11, u"company_code"), Code(kRows));
}

INSTANTIATE_TEST_SUITE_P(
    StoreWrites, StoreOpenList,
    ::testing::Values(
        OpenListCase{"transaction",
                     [](Store& s) {
                         Transaction tx(s);
                         s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")}});
                         tx.Commit();
                     }},
        OpenListCase{"single_statement",
                     [](Store& s) {
                         s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")}});
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreStream, AListWhoseStoreIsClosedFailsWhenReadOnAndKeepsItsRows) {
    TempHome home;
    // Seeds 300 rows through the store the home keeps. The reads below use a second store opened
    // on the same target.
    SeedCompanies(home.CreateStore(), 300);
    std::unique_ptr<Store> own = Store::Open(home.target());
    RowsModel model;
    model.SetColumns({{QStringLiteral("Company_code"), QStringLiteral("업체"), {}}});
    // The model takes a plain Stream here and reads its first chunk.
    model.SetCursor(own->Stream(QStringLiteral("select company_code from customer order by company_code")));
    Cursor walk = own->Stream(QStringLiteral("select company_code from customer order by company_code"));
    ASSERT_TRUE(walk.Next());
    // Closes the store under both open reads.
    own.reset();

    // Next on the closed store throws, yet the row already read stays readable.
    EXPECT_THROW(walk.Next(), StoreError);
    EXPECT_EQ(walk.Text(0), QStringLiteral("001"));
    // FetchAll throws, but fetchMore must not. After it, the model keeps its first chunk and
    // reports nothing more to fetch.
    EXPECT_THROW(model.FetchAll(), StoreError);
    // The view asks for more from the event loop, where nothing may be thrown.
    EXPECT_NO_THROW(model.fetchMore());
    EXPECT_EQ(model.Count(), RowsModel::kChunk);
    EXPECT_FALSE(model.canFetchMore());
}

} // namespace

namespace {

// A walk reads every kind of value as a select of the same statement does, bound values
// included, and a statement the store refuses fails when the walk begins.
TEST(StoreStream, AWalkReadsValuesAsASelectDoes) {
    TempHome home;
    Store& s = home.CreateStore();
    s.Append(QStringLiteral("belnorin"), {{QStringLiteral("Name"), QStringLiteral("홍길동")},
                                          {QStringLiteral("Amount"), 1001.0},
                                          {QStringLiteral("Rcnt"), QStringLiteral("0001")}});
    // The select list mixes stored fields, integer, real, null, blob and empty-text constants, and
    // four bound values of text, real, null and integer, so a walk can be compared with a select
    // value by value.
    const QString sql = QStringLiteral(
        "select name, amount, rcnt, 7 as whole, 2.5 as part, null as missing, x'00ff' as bytes, '' as empty, "
        "? as bound_text, ? as bound_number, ? as bound_null, ? as bound_int from belnorin where name = ?");
    // Five params: the four bound in the select list, then the name for the where clause.
    const Params params{QStringLiteral("가나"), 12.5, QVariant(), 3, QStringLiteral("홍길동")};
    const Result selected = s.Select(sql, params);
    Cursor walk = s.Stream(sql, params);
    ASSERT_EQ(walk.Columns(), selected.Columns());
    ASSERT_TRUE(walk.Next());
    // For each column, walk and select must agree in value, type id, text, null-ness of the text
    // and number.
    for (int c = 0; c < walk.Columns().size(); ++c) {
        const QString column = walk.Columns()[c];
        EXPECT_EQ(walk.Value(c), selected.Value(0, column)) << column.toStdString();
        EXPECT_EQ(walk.Value(c).typeId(), selected.Value(0, column).typeId()) << column.toStdString();
        EXPECT_EQ(walk.Text(c), selected.Text(0, column)) << column.toStdString();
        EXPECT_EQ(walk.Text(c).isNull(), selected.Text(0, column).isNull()) << column.toStdString();
        EXPECT_EQ(walk.Number(c), selected.Number(0, column)) << column.toStdString();
    }
    // One row matches, so the second Next ends the walk and leaves it inactive.
    EXPECT_FALSE(walk.Next());
    EXPECT_FALSE(walk.IsActive());

    // A refused statement and a statement missing its bound value both throw at Stream, before any
    // Next. A statement that finds nothing opens and gives no rows.
    EXPECT_THROW(s.Stream(QStringLiteral("select * from no_such_table")), StoreError);
    EXPECT_THROW(s.Stream(QStringLiteral("select * from belnorin where name = ?"), {}), StoreError);
    Cursor none = s.Stream(QStringLiteral("select * from belnorin where name = ?"), {QStringLiteral("없음")});
    EXPECT_FALSE(none.Next());
}

// A walk's texts read straight off the store's rows are the texts a select gives, whatever
// encoding the store file was made in, and whatever else read the same field of the row
// before: SQLite turns a text around in place once it was read as the machine's UTF-16.
TEST(StoreStream, AWalkReadsEveryTextAsStoredInEveryEncoding) {
    const QString name = QStringLiteral("홍A길 동");
    struct Case {
        const char* what;
        QString sql;
        // Reads the row's column 0 (and more) in some order; gives what ReadText gave last.
        std::function<QString(Cursor&)> read;
        QString expected;
    };
    const QString account = QStringLiteral("30-1 A\\b~") + QString::fromUcs4(U"\U0001F600\u00e9");
    const QString fields =
        QStringLiteral("select name, company_code, name || '' as joined, ? as bound, account_no from belnorin");
    // Starts from "was here" so that a case can tell whether ReadText overwrote the text.
    const auto readText = [](Cursor& c, int column) {
        QString t = QStringLiteral("was here");
        c.ReadText(column, t);
        return t;
    };
    // Columns are name, company_code (never given), name joined with '', the bound text and
    // account_no. Each case reads them in its own order.
    const Case cases[] = {
        {"a field", fields, [&](Cursor& c) { return readText(c, 0); }, name},
        {"a field twice", fields,
         [&](Cursor& c) {
             const QString first = readText(c, 0);
             return first + readText(c, 0);
         },
         name + name},
        {"after Text", fields,
         [&](Cursor& c) {
             const QString first = c.Text(0);
             return first + readText(c, 0);
         },
         name + name},
        {"after Value", fields,
         [&](Cursor& c) {
             const QString first = c.Value(0).toString();
             return first + readText(c, 0);
         },
         name + name},
        {"an empty field", fields,
         [&](Cursor& c) {
             // Company_code was not given, so ReadText gives an empty text over "was here" and
             // Text gives it empty, not null: hence "|empty".
             const QString first = readText(c, 1);
             const QString text = c.Text(1);
             return first + u'|' + text + (text.isNull() ? QStringLiteral("null") : QStringLiteral("empty"));
         },
         QStringLiteral("|empty")},
        {"an expression", fields, [&](Cursor& c) { return readText(c, 2); }, name},
        {"a bound text", fields, [&](Cursor& c) { return readText(c, 3); }, QStringLiteral("가b")},
        {"a field past the BMP", fields,
         [&](Cursor& c) {
             const QString first = readText(c, 4);
             return first + c.Text(4);
         },
         account + account},
        {"a compound's bound text", QStringLiteral("select name from belnorin union all select ? order by 1"),
         [&](Cursor& c) {
             // In the union, the bound "가b" sorts before the stored name, so the first row is the
             // bound value and Next moves on to the name.
             QString all = readText(c, 0);
             c.Next();
             return all + u'|' + readText(c, 0);
         },
         QStringLiteral("가b|") + name},
    };
    for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("belnorfb.sqlite"));
        {
            // A store in that encoding, as an older version left it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("encoding"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            // The encoding is settled by the first table (an empty file takes any encoding).
            const QStringList made =
                QStringList{QStringLiteral("pragma encoding = '%1'").arg(QLatin1String(encoding))} +
                CreateStatements(*FindTable(u"belnorin"), Engine::SQLite);
            for (const QString& sql : made) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            }
            db.close();
        }
        // The handle was closed and went out of scope above, as Qt requires before removeDatabase
        // drops the connection name.
        QSqlDatabase::removeDatabase(QStringLiteral("encoding"));
        std::unique_ptr<Store> s = Store::CreateSqlite(path);
        ASSERT_EQ(s->Select(QStringLiteral("pragma encoding")).Text(0, 0), QLatin1String(encoding));
        s->Append(QStringLiteral("belnorin"),
                  {{QStringLiteral("Name"), name}, {QStringLiteral("Account_no"), account}});
        for (const Case& c : cases) {
            // Every case binds "가b" as its one parameter.
            Cursor walk = s->Stream(c.sql, {QStringLiteral("가b")});
            ASSERT_TRUE(walk.Next()) << c.what;
            EXPECT_EQ(c.read(walk), c.expected) << encoding << ": " << c.what;
        }
    }
}

// A walk apart gives every row once, in its order and as it stood when the walk began,
// while its own transaction writes elsewhere and, on the server, another connection changes
// and deletes the rows not walked yet.
TEST(StoreStream, AWalkApartIsOneReadWhileItsTransactionWrites) {
    TempHome home;
    Store& s = home.CreateStore();
    const int rows = 20005;
    // Inserts 20005 rows with codes 100001 to 120005, all with bank_code '01'.
    s.Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                          "insert into customer (company_code, company_name, bank_code) "
                          "select cast(100000 + i as text), 'before', '01' from n"),
           {rows});
    // Row 100007 moves to bank '02', so the walk skips it and gives 20004 rows.
    s.Exec(QStringLiteral("update customer set bank_code = '02' where company_code = '100007'"));
    const bool server = s.engine() == Engine::PostgreSQL;
    // A second connection is opened only on PostgreSQL. On SQLite, other stays null and the
    // interference below is skipped.
    std::unique_ptr<Store> other = server ? Store::Open(home.target()) : nullptr;

    Transaction tx(s);
    const QString sql = QStringLiteral(
        "select company_code, company_name from customer where bank_code = ? order by company_code desc");
    // StreamApart opens inside the transaction tx; on the server, a second walk apart while this
    // one is open is refused.
    Cursor walk = s.StreamApart(sql, {QStringLiteral("01")});
    if (server) {
        EXPECT_THROW(s.StreamApart(sql, {QStringLiteral("01")}), StoreError) << "one walk apart at a time";
    }
    ASSERT_EQ(walk.Columns().size(), 2);
    ASSERT_EQ(walk.Column(u"company_name"), 1);
    int given = 0, written = 0;
    // Counts down to match the descending order, skipping 7.
    for (int i = rows; i >= 1; --i) {
        if (i == 7)
            continue; // not selected
        ASSERT_TRUE(walk.Next()) << "row " << i;
        ASSERT_EQ(walk.Text(0), QString::number(100000 + i));
        ASSERT_EQ(walk.Text(u"company_name"), QStringLiteral("before"));
        // Every 4000th row given, starting with the first, appends a bankcode row: at 1, 4001,
        // 8001, 12001, 16001 and 20001, six in all.
        if (++given % 4000 == 1) {
            s.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QString::number(++written)}});
            if (other) {
                // The other connection renames every row and deletes the row the walk gives next.
                // The walk must still give that row, named 'before'.
                other->Exec(QStringLiteral("update customer set company_name = 'after'"));
                other->Exec(QStringLiteral("delete from customer where company_code = ?"),
                            {QString::number(100000 + i - 1)});
            }
        }
    }
    EXPECT_FALSE(walk.Next());
    EXPECT_EQ(given, rows - 1);
    tx.Commit();
    // After the commit, bankcode holds the six rows written during the walk.
    EXPECT_EQ(s.Select(QStringLiteral("select count(*) as n from bankcode")).Number(0, u"n"), written);

    // The connection serves the next walk apart, and outside a transaction it is a walk as any other.
    for (const bool inTransaction : {true, false}) {
        // Once inside an open transaction and once after its commit, StreamApart must start a new
        // walk from 100001.
        Transaction again(s);
        if (!inTransaction)
            again.Commit();
        Cursor next = s.StreamApart(QStringLiteral("select company_code from customer order by company_code"));
        ASSERT_TRUE(next.Next());
        EXPECT_EQ(next.Text(0), QStringLiteral("100001"));
    }
}

} // namespace
