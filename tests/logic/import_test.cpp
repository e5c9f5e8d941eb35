// Converting a client's text file into requests of the batch on screen.
#include "core/account.h"
#include "core/runlog.h"
#include "core/transmission.h"
#include "logic/import_fixture.h"
#include "workbench/logic/runs.h"

#include <QFile>
#include <QStringEncoder>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

class ImportRun : public TextImportTest {
protected:
    void SetUp() override {
        TextImportTest::SetUp();
        bench->import.PassbookText = QStringLiteral("12월급여");
    }
};

TEST_F(ImportRun, StoresGoodLinesRejectsBadOnesAndReadsToTheEnd) {
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("기존"), QStringLiteral("10")); // the batch has 0001
    home.store().Exec(QStringLiteral("update hinhistory set status = '3'"));
    ui.Clear();
    const QString path = Write(QStringLiteral("홍길동\t50000\t11\t301-0123-4561\r\n"
                                              "김철수\t70000\t11\t30101234562\r\n" // fails its bank's rule
                                              "\r\n"                               // skipped, reading goes on
                                              "홍길동\t50000\t11\t30101234561\r\n" // repeats the first line
                                              "이영희\t-30000\t12\t12345678901237\r\n"
                                              "박민수\t20000\t12\t12345678901237\r")); // last line, lone CR
    ASSERT_TRUE(bench->import.ConvertTextFile(path, bench->import.NextRcnt()));
    EXPECT_EQ(bench->import.ConvertedCount, 2);
    EXPECT_EQ(bench->import.ErrorCount, 3);
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Information, msg::Converted(2)},
                            {MessageKind::Warning, msg::ConvertErrors(3, bench->import.ErrorFilePath)}}));
    EXPECT_EQ(windows.shown, QStringList{bench->import.ErrorFilePath});
    EXPECT_TRUE(bench->import.ErrorFilePath.endsWith(QStringLiteral("/data/한빛상사-이체오류자료-20261214.txt")));
    EXPECT_EQ(ErrorFile(), QStringLiteral("김철수\t70000\t11\t30101234562,( 계좌번호 오류 ) \r\n"
                                          "홍길동\t50000\t11\t30101234561,(데이타 중복) \r\n"
                                          "이영희\t-30000\t12\t12345678901237,(금액오류)-30000\r\n"));

    const Result r = home.store().Select(QStringLiteral("select * from belnorin order by rcnt"));
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(r.Text(1, u"rcnt"), QStringLiteral("0002")); // continues the batch
    EXPECT_EQ(r.Text(1, u"account_no"), QStringLiteral("30101234561"));
    EXPECT_EQ(r.Text(1, u"temp_account"), QStringLiteral("00301-01-234561 "));
    EXPECT_EQ(r.Text(1, u"payment_no"), QStringLiteral("12월급여"));
    EXPECT_EQ(r.Text(1, u"money_gubun"), QStringLiteral("01"));
    EXPECT_EQ(r.Text(1, u"result_code"), QStringLiteral("98"));
    EXPECT_EQ(r.Text(1, u"send_recv"), QStringLiteral("0"));
    EXPECT_EQ(r.Text(2, u"name"), QStringLiteral("박민수"));
    EXPECT_EQ(r.Text(2, u"rcnt"), QStringLiteral("0003"));
    for (int i = 0; i < r.Count(); ++i)
        EXPECT_EQ(r.Text(i, u"cust_idx"), QString()); // the import mark is cleared
    // The history is recounted; its status stays.
    const Result h = HistoryRows();
    EXPECT_EQ(h.Number(0, u"req_cnt"), 3);
    EXPECT_EQ(h.Text(0, u"status"), QStringLiteral("3"));
}

// An account's form is written once a run, yet every row of the account in the batch holds
// it afterwards: rows typed before the run, and lines of the account earlier in the run.
TEST_F(ImportRun, EveryRowOfAnImportedAccountHoldsItsForm) {
    Type(QStringLiteral("11"), kAccount11, QStringLiteral("기존"), QStringLiteral("10"));
    home.store().Exec(QStringLiteral("update belnorin set temp_account = 'stale'"));
    QString lines;
    for (int i = 0; i < 5; ++i)
        lines += QStringLiteral("홍길%1\t%2\t11\t%3\r\n").arg(i).arg(1000 + i).arg(i % 2 ? kAccount11 : kAccount11b);
    ASSERT_TRUE(bench->import.ConvertTextFile(Write(lines), bench->import.NextRcnt()));
    EXPECT_EQ(bench->import.ConvertedCount, 5);
    const Result r = home.store().Select(QStringLiteral("select account_no, temp_account from belnorin order by rcnt"));
    ASSERT_EQ(r.Count(), 6);
    for (int i = 0; i < r.Count(); ++i)
        EXPECT_EQ(r.Text(i, u"temp_account"), FormatTransferAccount(QStringLiteral("11"), r.Text(i, u"account_no")))
            << "row " << i;
}

// In a batch that held nothing before the run, an account whose lines in the run make two
// forms (one account under two banks) ends with the last line's form on all its rows.
TEST_F(ImportRun, AnAccountUnderTwoBanksInOneRunHoldsTheLastForm) {
    const QString other = QStringLiteral("20"), both = QStringLiteral("30100000035"); // passes 11's and 20's rules
    ASSERT_TRUE(CheckAccount(both, QStringLiteral("11")) && CheckAccount(both, other));
    ASSERT_NE(FormatTransferAccount(other, both), FormatTransferAccount(QStringLiteral("11"), both));
    ASSERT_TRUE(bench->import.ConvertTextFile(Write(QStringLiteral("홍길동\t1000\t11\t%1\r\n"
                                                                   "김철수\t2000\t11\t%2\r\n"
                                                                   "이영희\t3000\t%3\t%1\r\n")
                                                        .arg(both, kAccount11b, other)),
                                              bench->import.NextRcnt()));
    ASSERT_EQ(bench->import.ConvertedCount, 3);
    const Result r = home.store().Select(QStringLiteral("select account_no, temp_account from belnorin order by rcnt"));
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(r.Text(0, u"temp_account"), FormatTransferAccount(other, both));
    EXPECT_EQ(r.Text(1, u"temp_account"), FormatTransferAccount(QStringLiteral("11"), kAccount11b));
    EXPECT_EQ(r.Text(2, u"temp_account"), FormatTransferAccount(other, both));
}

// A run a failure interrupts keeps what it stored, marked as an unfinished import's rows; the
// next run that stores a line clears every mark of the batch, its own and the earlier ones.
TEST_F(ImportRun, AnInterruptedRunsRowsKeepTheMarkUntilARunEndsWell) {
    const auto marks = [&] {
        QStringList out;
        const Result r = home.store().Select(QStringLiteral("select rcnt, cust_idx from belnorin order by rcnt"));
        for (int i = 0; i < r.Count(); ++i)
            out << r.Text(i, u"rcnt") + u'=' + r.Text(i, u"cust_idx");
        return out;
    };
    Type(QStringLiteral("11"), kAccount11b, QStringLiteral("기존"), QStringLiteral("10"));
    // A period where the bank's rule weighs a digit ends the run unexpectedly.
    EXPECT_FALSE(bench->import.ConvertTextFile(Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n"
                                                                    "김철수\t60000\t11\t1234.678905\n")),
                                               bench->import.NextRcnt()));
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("0001="), QStringLiteral("0002=A")}));
    ASSERT_TRUE(bench->import.ConvertTextFile(Write(QStringLiteral("이영희\t7000\t11\t30200000011\n")),
                                              bench->import.NextRcnt()));
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("0001="), QStringLiteral("0002="), QStringLiteral("0003=")}));
}

TEST_F(ImportRun, ARunWithoutFailuresDeletesTheErrorFile) {
    // An error file of that name left by an earlier run.
    ASSERT_TRUE(bench->import.ConvertTextFile(Write(QStringLiteral("x\t1\t11\t1\n")), bench->import.NextRcnt()));
    ASSERT_TRUE(QFile::exists(bench->import.ErrorFilePath));
    ui.Clear();
    ASSERT_TRUE(bench->import.ConvertTextFile(Write(QStringLiteral("홍길동\t50000\t11\t30101234561\n")),
                                              bench->import.NextRcnt()));
    EXPECT_FALSE(QFile::exists(bench->import.ErrorFilePath));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Information, msg::Converted(1)}}));
}

TEST_F(ImportRun, RefusalsStoreNothing) {
    const QString empty = Write(QString());
    EXPECT_FALSE(bench->import.ConvertTextFile(empty, 0));
    bench->import.SelectedLayout = QStringLiteral("02");
    EXPECT_FALSE(bench->import.ConvertTextFile(Write(QStringLiteral("a\t1\t11\t1\n")), 0));
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Warning, msg::kNothingToConvert}, {MessageKind::Warning, msg::kNoLayout}}));
    EXPECT_EQ(home.store().Select(QStringLiteral("select * from belnorin")).Count(), 0);
}

// The withdrawal workbench runs the same conversion into its own tables, with its own limit,
// and keeps a minus sign out of the store as the deposit side does.
TEST_F(ImportRun, TheWithdrawalSideStoresInItsOwnTablesWithItsOwnLimit) {
    WorkbenchController& c = OpenImport(Profile::Withdrawal());
    ASSERT_EQ(c.SelectedTradeCode, QStringLiteral("92"));
    const QString path = Write(QStringLiteral("홍길동\t20000000\t11\t30101234561\n"   // over the limit at bank 11
                                              "임꺽정\t20000000\t20\t1234567890123\n" // other banks: no limit
                                              "이영희\t-30000\t11\t30200000011\n"
                                              "박민수\t10000000\t11\t30200000011\n")); // exactly the limit
    ASSERT_TRUE(bench->import.ConvertTextFile(path, bench->import.NextRcnt()));
    EXPECT_EQ(bench->import.ConvertedCount, 2);
    EXPECT_EQ(bench->import.ErrorCount, 2);
    EXPECT_TRUE(bench->import.ErrorFilePath.endsWith(QStringLiteral("/data/한빛상사-이체오류자료-20261212.txt")));
    EXPECT_EQ(ErrorFile(), QStringLiteral("홍길동\t20000000\t11\t30101234561,( 출금한도 초과[1,000만원] ) \r\n"
                                          "이영희\t-30000\t11\t30200000011,(금액오류)\r\n"));
    EXPECT_EQ(home.store().Select(QStringLiteral("select * from belnorin")).Count(), 0);
    const Result r = home.store().Select(QStringLiteral("select * from belnorout order by rcnt"));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Text(0, u"name"), QStringLiteral("임꺽정"));
    EXPECT_EQ(r.Text(0, u"trade_dt"), QStringLiteral("20261212")); // the next open day
    EXPECT_EQ(r.Text(0, u"gikwan_code"), QStringLiteral("7654321"));
    EXPECT_EQ(r.Text(1, u"rcnt"), QStringLiteral("0002"));
    EXPECT_EQ(r.Number(1, u"amount"), 10000000);
    const Result h = home.store().Select(QStringLiteral("select * from houthistory"));
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Number(0, u"req_cnt"), 2);
    EXPECT_EQ(HistoryRows().Count(), 0);
}

// A batch with two numbers left takes two lines; the run stops at the line that needs a third
// and leaves it and every line after it in the error file with a tag of their own, checked or
// not, says how many it left out, and the journal keeps them as the run's rejected lines.
TEST_F(ImportRun, ARunStoppedByFullNumberingListsWhatItLeftOut) {
    home.store().Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), controller->TransferDate},
                                                     {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                                     {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                                     {QStringLiteral("Company_code"), QStringLiteral("001")},
                                                     {QStringLiteral("Rcnt"), QStringLiteral("9997")},
                                                     {QStringLiteral("Result_code"), QStringLiteral("98")},
                                                     {QStringLiteral("Send_recv"), QStringLiteral("0")}});
    const QString path = Write(QStringLiteral("홍길동\t50000\t11\t30101234561\r\n"    // 9998
                                              "김철수\t70000\t11\t30101234562\r\n"    // fails its bank's rule
                                              "이영희\t30000\t12\t12345678901237\r\n" // 9999
                                              "박민수\t20000\t11\t30200000011\r\n"    // no number left
                                              "\r\n"                                  // skipped
                                              "최영\t-10\t11\t30101234562\r\n"        // bad, but left out
                                              "정약용\t40000\t11\t30200000011"));
    ui.Clear();
    ASSERT_TRUE(bench->import.ConvertTextFile(path, bench->import.NextRcnt()));
    const QString errorFile = bench->import.ErrorFilePath;
    EXPECT_TRUE(bench->import.NumberingFull);
    EXPECT_EQ(bench->import.ConvertedCount, 2);
    EXPECT_EQ(bench->import.ErrorCount, 4);
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Warning, msg::NumberingFull(3, errorFile)},
                                           {MessageKind::Information, msg::Converted(2)},
                                           {MessageKind::Warning, msg::ConvertErrors(1, errorFile)}}));
    EXPECT_EQ(msg::NumberingFull(3, QStringLiteral("/d/e.txt")),
              QStringLiteral("이체자료의 순번이 9999에 이르러 나머지 3건의 자료는 변환하지 않았습니다. "
                             "/d/e.txt파일 참조요망"));
    const QByteArray lines = cp949::Encode(QStringLiteral("김철수\t70000\t11\t30101234562,( 계좌번호 오류 ) \r\n"
                                                          "박민수\t20000\t11\t30200000011,(순번초과) \r\n"
                                                          "최영\t-10\t11\t30101234562,(순번초과) \r\n"
                                                          "정약용\t40000\t11\t30200000011,(순번초과) \r\n"));
    EXPECT_EQ(ReadBytes(errorFile), lines);
    EXPECT_EQ(windows.lines, QList<QByteArray>{lines});
    const Result r = home.store().Select(QStringLiteral("select rcnt, name from belnorin order by rcnt"));
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(r.Text(2, u"rcnt"), QStringLiteral("9999"));
    EXPECT_EQ(r.Text(2, u"name").trimmed(), QStringLiteral("이영희"));

    const std::optional<RunLine> run = RunLog::Find(home.store(), bench->import.LastRunId);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->stored, 2);
    EXPECT_EQ(run->rejected, 4);
    EXPECT_EQ(run->outcome, runoutcome::kStopped);
    EXPECT_EQ(RunLog::Rejects(home.store(), run->id), lines);
    const QStringList shown = ShownRunRows({*run}).value(0);
    EXPECT_EQ(shown.mid(4, 2), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    EXPECT_EQ(shown.value(7), QStringLiteral("순번초과 중단"));
}

} // namespace

// ------------------------------------------------------------------ files in other encodings

namespace {

// The text as a client's program may have written it: UTF-8 with or without its byte-order
// mark, or UTF-16 with it.
QByteArray Encoded(const QString& text, const QString& encoding) {
    if (encoding == u"utf8")
        return text.toUtf8();
    if (encoding == u"utf8-bom")
        return "\xef\xbb\xbf" + text.toUtf8();
    QStringEncoder encoder(encoding == u"utf16le" ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// Every stored request, every column but its number in the batch.
QStringList StoredRows(Store& store) {
    const Result r = store.Select(QStringLiteral("select * from belnorin order by rcnt"));
    QStringList rows;
    for (int i = 0; i < r.Count(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.Columns().size(); ++c)
            if (r.Columns()[c].compare(u"rcnt", Qt::CaseInsensitive) != 0) // the batch numbers on
                cells << r.Columns()[c] + u'=' + r.Text(i, c);
        rows << cells.join(u' ');
    }
    return rows;
}

struct EncodedFile {
    const char* name;
    const char* encoding;
    const char* note;
    bool crOnly; // lines ended in CR alone
};

// Company 001's layout 02: name in bytes 1-10, amount 11-20, bank 21-22, account 23-36.
void AddFixedLayout(Store& s) {
    s.Append(QStringLiteral("ctextread"), Fields{{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                 {QStringLiteral("Company_name"), QStringLiteral("한빛상사")},
                                                 {QStringLiteral("Company_select"), QStringLiteral("02")},
                                                 {QStringLiteral("Special_flag"), QStringLiteral("0")},
                                                 {QStringLiteral("Name_start"), 1.0},
                                                 {QStringLiteral("Name_end"), 10.0},
                                                 {QStringLiteral("Name_size"), 10.0},
                                                 {QStringLiteral("Amount_start"), 11.0},
                                                 {QStringLiteral("Amount_end"), 20.0},
                                                 {QStringLiteral("Amount_size"), 10.0},
                                                 {QStringLiteral("Bank_start"), 21.0},
                                                 {QStringLiteral("Bank_end"), 22.0},
                                                 {QStringLiteral("Bank_size"), 2.0},
                                                 {QStringLiteral("Acc_start"), 23.0},
                                                 {QStringLiteral("Acc_end"), 36.0},
                                                 {QStringLiteral("Acc_size"), 14.0}});
}

class ImportEncodings : public ImportRun, public ::testing::WithParamInterface<EncodedFile> {
protected:
    // Converts the text written in code page 949, then the same text in the case's encoding
    // into an emptied batch: gives the rows and messages of both runs.
    void Compare(const QString& text, const QString& layout) {
        AddFixedLayout(home.store());
        bench->import.SelectedLayout = layout;
        QString lines = text;
        if (GetParam().crOnly)
            lines.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        ui.Clear();
        ASSERT_TRUE(bench->import.ConvertTextFile(Write(lines), 0));
        original = StoredRows(home.store());
        originalMessages = ui.Messages();
        originalErrors = ReadBytes(bench->import.ErrorFilePath);
        home.store().Exec(QStringLiteral("delete from belnorin"));
        ui.Clear();
        const QString path = WriteBytes(home.paths().DataFolder() + QStringLiteral("/client-encoded.txt"),
                                        Encoded(lines, QString::fromLatin1(GetParam().encoding)));
        ASSERT_TRUE(bench->import.ConvertTextFile(path, 0));
        converted = StoredRows(home.store());
    }

    QStringList original, converted;
    QList<Shown> originalMessages;
    QByteArray originalErrors;
};

// The same rows as the code page 949 file, the same error file, and the file's encoding named
// once with the first count.
TEST_P(ImportEncodings, StoreTheRowsOfTheCodePageFile) {
    const QString text = QStringLiteral("홍길동\t50000\t11\t30101234561\r\n"
                                        "똠방각하\t70000\t11\t30101234562\r\n" // fails its bank's rule
                                        "박민수\t20000\t12\t12345678901237\r\n");
    ASSERT_NO_FATAL_FAILURE(Compare(text, QStringLiteral("01")));
    ASSERT_EQ(original.size(), 2);
    EXPECT_EQ(converted.join(u'\n').toStdString(), original.join(u'\n').toStdString());
    EXPECT_EQ(ReadBytes(bench->import.ErrorFilePath), originalErrors);
    const QString note = QString::fromUtf8(GetParam().note);
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Information, msg::Converted(2) + u' ' + note},
                            {MessageKind::Warning, msg::ConvertErrors(1, bench->import.ErrorFilePath)}}));
}

// Byte positions count code page 949 bytes whatever the file came in: a name of Hangul
// syllables takes two bytes each.
TEST_P(ImportEncodings, AFixedLayoutCutsTheSameFields) {
    const QString text = QStringLiteral("홍길동    00000500001130101234561\r\n"
                                        "남궁민수  00000200001212345678901237\r\n"
                                        "JOHN KIM  00000300001130101234561\r\n");
    ASSERT_NO_FATAL_FAILURE(Compare(text, QStringLiteral("02")));
    ASSERT_EQ(original.size(), 3);
    EXPECT_TRUE(original[1].contains(QStringLiteral("Name=남궁민수 Amount=20000"))) << original[1].toStdString();
    EXPECT_EQ(converted.join(u'\n').toStdString(), original.join(u'\n').toStdString());
    EXPECT_EQ(originalMessages, (QList<Shown>{{MessageKind::Information, msg::Converted(3)}}));
}

INSTANTIATE_TEST_SUITE_P(Files, ImportEncodings,
                         ::testing::Values(EncodedFile{"utf8_with_bom", "utf8-bom", "(UTF-8 파일로 읽었습니다)", false},
                                           EncodedFile{"utf8_without_bom", "utf8", "(UTF-8 파일로 읽었습니다)", false},
                                           EncodedFile{"utf16le", "utf16le", "(UTF-16 파일로 읽었습니다)", false},
                                           EncodedFile{"utf16be", "utf16be", "(UTF-16 파일로 읽었습니다)", false},
                                           EncodedFile{"utf16le_cr_only", "utf16le", "(UTF-16 파일로 읽었습니다)", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A character that code page 949 cannot hold refuses its line as bytes that are no character
// do; the error file keeps the line in code page 949 with "?" in its place. The other lines
// are stored.
TEST_F(ImportRun, ACharacterOutsideTheCodePageRefusesItsLine) {
    const QString path = WriteBytes(home.paths().DataFolder() + QStringLiteral("/client-utf8.txt"),
                                    QStringLiteral("홍길동\t50000\t11\t30101234561\r\n"
                                                   "Nguyễn\t70000\t12\t12345678901237\r\n")
                                        .toUtf8());
    ASSERT_TRUE(bench->import.ConvertTextFile(path, 0));
    EXPECT_EQ(bench->import.ConvertedCount, 1);
    EXPECT_EQ(ReadBytes(bench->import.ErrorFilePath),
              cp949::Encode(QStringLiteral("Nguy?n\t70000\t12\t12345678901237,(문자코드오류)\r\n")));
    EXPECT_EQ(ui.Messages(),
              (QList<Shown>{{MessageKind::Information, msg::Converted(1) + QStringLiteral(" (UTF-8 파일로 읽었습니다)")},
                            {MessageKind::Warning, msg::ConvertErrors(1, bench->import.ErrorFilePath)}}));
}

} // namespace
