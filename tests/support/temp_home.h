#pragma once
// A home folder of its own for one test: created empty, made the process's home, removed
// afterwards. No test touches the real home.

#include "core/paths.h"

#include <QTemporaryDir>
#include <memory>

namespace belnorfb {
class Store;
}

namespace belnorfb::testing {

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
    // Creates the store with every table (as `belnorfb init` does) and opens it.
    Store& CreateStore();
    Store& store() { return *m_store; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Store> m_store;
};

} // namespace belnorfb::testing
