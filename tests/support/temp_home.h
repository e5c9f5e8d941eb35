#pragma once
// A home folder of its own for one test: created empty, made the process's home, removed
// afterwards. No test touches the real home.

#include "core/paths.h"
#include "core/store.h"

#include <QTemporaryDir>
#include <memory>

namespace belnorfb::testing {

// The PostgreSQL server the tests may use (BELNORFB_TEST_PG, a postgresql:// URL), or empty.
QString TestServer();
// True when this run keeps every test's store on that server (BELNORFB_TEST_ENGINE=postgresql):
// the same tests run once on the embedded store and once on the server.
bool StoresOnServer();
// The exit code of a test program that is asked to run on a server it was not given.
inline constexpr int kSkipReturnCode = 77;

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString Path() const { return m_dir.path(); }
    Paths paths() const { return Paths{Path()}; }

    // Writes config.ini in code page 949 from UTF-8 text (CR LF line ends added).
    void WriteConfig(const QString& text) const;
    // Creates the store with every table (as `belnorfb init` does) and opens it: an SQLite file
    // in the home folder, or, when StoresOnServer(), a schema of its own on the test server,
    // which BELNORFB_STORE then names and which goes when the home goes.
    Store& CreateStore();
    Store& store() { return *m_store; }
    // Where the store is, to open further connections to it (one per thread).
    const StoreTarget& target() const { return m_target; }

private:
    QTemporaryDir m_dir;
    StoreTarget m_target;
    QString m_schema; // on the server
    std::unique_ptr<Store> m_store;
};

} // namespace belnorfb::testing
