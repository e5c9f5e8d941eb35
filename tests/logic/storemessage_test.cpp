// A failure of the store as the windows show it: a Korean sentence naming its kind first, the
// engine's detail on the next line, never the password of the server's address.
#include "common/logic/storemessage.h"
#include "core/store.h"
#include "support/file_bytes.h"
#include "support/temp_home.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::DamagedStore;
using belnorfb::testing::TempHome;

namespace {

struct ShownCase {
    const char* name;
    // Opens a store that fails, or throws a failure of its kind the way the store does.
    std::function<void(const QString& path)> fail;
    QString firstLine;
};

class ShownStoreFailure : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownStoreFailure, SaysItsKindInKoreanFirstAndTheDetailAfter) {
    const ShownCase& c = GetParam();
    TempHome home;
    const QString path = home.paths().StoreFile();
    try {
        c.fail(path);
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        const QString shown = ShownFailure(e);
        const QStringList lines = shown.split(u'\n');
        ASSERT_GE(lines.size(), 2) << shown.toStdString();
        EXPECT_EQ(lines[0], c.firstLine) << shown.toStdString();
        EXPECT_EQ(lines.mid(1).join(u'\n'), QString::fromUtf8(e.what()));
        EXPECT_FALSE(shown.contains(QStringLiteral("Secr3t"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("오류 없음"))) << shown.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShownStoreFailure,
    ::testing::Values(
        // Nothing listens on port 1 of the loopback.
        ShownCase{"refused_connection",
                  [](const QString&) {
                      Store::Open(StoreTarget::Parse(QStringLiteral("postgresql://u:Secr3t@127.0.0.1:1/db")));
                  },
                  QStringLiteral("서버에 연결할 수 없습니다.")},
        ShownCase{"no_store_file", [](const QString& path) { Store::OpenSqlite(path); },
                  QStringLiteral("저장소 파일이 없습니다.")},
        ShownCase{"damaged_file",
                  [](const QString& path) {
                      DamagedStore(path);
                      Store::OpenSqlite(path);
                  },
                  QStringLiteral("저장소 파일이 손상되었습니다. 백업에서 복원하십시오.")},
        ShownCase{"file_of_another_kind",
                  [](const QString& path) {
                      QFile f(path);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("ledger 2026\n");
                      f.close();
                      Store::OpenSqlite(path);
                  },
                  QStringLiteral("이 프로그램의 저장소가 아닙니다.")},
        // The kinds a test cannot bring about on any machine, as the store raises them.
        ShownCase{"login_refused",
                  [](const QString&) {
                      throw StoreError("cannot open the store 10.0.0.5:5432/branch: password authentication failed",
                                       StoreFailure::Login);
                  },
                  QStringLiteral("서버가 로그인을 거절했습니다.")},
        ShownCase{"read_only", [](const QString&) { throw StoreError("read only", true, StoreFailure::CannotWrite); },
                  QStringLiteral("저장소를 쓸 수 없습니다.")},
        ShownCase{"locked", [](const QString&) { throw StoreError("database is locked", true, StoreFailure::Busy); },
                  QStringLiteral("저장소가 다른 작업으로 잠겨 있습니다.")},
        ShownCase{"no_database", [](const QString&) { throw StoreError("no database", StoreFailure::MissingDatabase); },
                  QStringLiteral("서버에 저장소 데이터베이스가 없습니다.")},
        ShownCase{"any_other", [](const QString&) { throw StoreError("commit without a transaction"); },
                  QStringLiteral("자료 저장소에서 오류가 났습니다.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShownFailure, LeavesAFailureOfAnotherKindAsItIs) {
    const std::runtime_error e("the file cannot be read");
    EXPECT_EQ(ShownFailure(e), QStringLiteral("the file cannot be read"));
}

} // namespace
