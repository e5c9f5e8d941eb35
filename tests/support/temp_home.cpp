#include "support/temp_home.h"

#include "core/codec.h"
#include "core/store.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace belnorfb::testing {

TempHome::TempHome() {
    EXPECT_TRUE(m_dir.isValid());
    SetHomeFolder(m_dir.path());
    qunsetenv("BELNORFB_STORE");
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("send"));
}

TempHome::~TempHome() {
    m_store.reset();
    SetHomeFolder(QString());
    qunsetenv("BELNORFB_HOME");
}

void TempHome::WriteConfig(const QString& text) const {
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    QFile f(paths().ConfigFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::Encode(crlf));
}

Store& TempHome::CreateStore() {
    m_store = Store::CreateSqlite(paths().StoreFile());
    return *m_store;
}

} // namespace belnorfb::testing
