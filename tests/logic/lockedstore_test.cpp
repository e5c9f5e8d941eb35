// A batch longer than one chunk of the list, open on the workbench while another clerk's
// connection commits: the next run of this workbench waits for the store's lock as usual and
// goes on, instead of failing at once with "database is locked".
#include "core/transmission.h"
#include "logic/import_fixture.h"

#include <QFile>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

class SharedStoreOpenList : public TextImportTest {
protected:
    void SetUp() override {
        TextImportTest::SetUp();
        other = Store::Open(home.target());
    }

    // Requests 0001..`count` of company 001 in the batch on screen, as typing leaves them.
    void Seed(int count) {
        Store& s = home.store();
        Transaction tx(s);
        for (int i = 1; i <= count; ++i)
            s.Append(QStringLiteral("belnorin"),
                     {{QStringLiteral("Company_code"), QStringLiteral("001")},
                      {QStringLiteral("Trade_dt"), controller->TransferDate},
                      {QStringLiteral("Trade_code"), QStringLiteral("91")},
                      {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                      {QStringLiteral("Bank_code"), QStringLiteral("11")},
                      {QStringLiteral("Account_no"), kAccount11},
                      {QStringLiteral("Temp_account"), FormatTransferAccount(QStringLiteral("11"), kAccount11)},
                      {QStringLiteral("Name"), QStringLiteral("기존")},
                      {QStringLiteral("Amount"), double(1000 + i)},
                      {QStringLiteral("Money_gubun"), QStringLiteral("01")},
                      {QStringLiteral("Rcnt"), QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'))},
                      {QStringLiteral("Result_gubun"), QStringLiteral("9")},
                      {QStringLiteral("Result_code"), QStringLiteral("98")},
                      {QStringLiteral("Send_recv"), QStringLiteral("0")}});
        tx.Commit();
    }

    QString ClientFile(int lines) { return Write(GoodLines(lines, 50000)); }

    // Another clerk's connection commits something.
    void AnotherClerkCommits(const QString& bankCode) {
        other->Append(QStringLiteral("bankcode"),
                      {{QStringLiteral("Bank_code"), bankCode}, {QStringLiteral("Bank_name"), QStringLiteral("타행")}});
    }

    void ExpectListUnfinished() {
        ASSERT_EQ(controller->Requests.Count(), RowsModel::kChunk);
        ASSERT_TRUE(controller->Requests.canFetchMore());
    }

    std::unique_ptr<Store> other;
};

TEST_F(SharedStoreOpenList, ImportAndTransmissionGoOnAfterAnotherClerkCommits) {
    constexpr int kSeeded = 300, kImported = 20;
    Seed(kSeeded);
    controller->RefreshHistory();
    controller->ShowCompanyRows(QStringLiteral("001"));
    ExpectListUnfinished();
    ui.Clear();

    AnotherClerkCommits(QStringLiteral("30"));
    ASSERT_TRUE(bench->import.ConvertTextFile(ClientFile(kImported), bench->import.NextRcnt()))
        << ui.Texts().join(u'\n').toStdString();
    EXPECT_EQ(bench->import.ConvertedCount, kImported);

    // The run shows the longer list again; another commit, then the transmission run.
    ExpectListUnfinished();
    AnotherClerkCommits(QStringLiteral("31"));
    ASSERT_TRUE(bench->transmission.MakeTransmissionFile()) << ui.Texts().join(u'\n').toStdString();

    QFile sent(bench->transmission.LastFile);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly)) << bench->transmission.LastFile.toStdString();
    EXPECT_EQ(sent.readAll().count("\r\n"), kSeeded + kImported + 2); // header and trailer
    // The list reads on to its end.
    controller->Requests.FetchAll();
    EXPECT_EQ(controller->Requests.Count(), kSeeded + kImported);
    EXPECT_EQ(controller->Requests.result().Text(kSeeded + kImported - 1, u"rcnt"),
              QStringLiteral("%1").arg(kSeeded + kImported, 4, 10, QChar(u'0')));
}

} // namespace
