/*
 * Gives each test an empty temporary home folder with data and send subfolders, made the process's
 * home while the TempHome lives. CreateStore puts the store in a file under that home, or in a
 * schema of its own on the test server when the PostgreSQL engine is chosen; the destructor drops
 * that schema.
 */
#include "support/temp_home.h"

#include "core/codec.h"
#include "core/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <gtest/gtest.h>

namespace belnorfb::testing {

QString TestServer() {
    return qEnvironmentVariable("BELNORFB_TEST_PG");
}

bool StoresOnServer() {
    return qEnvironmentVariable("BELNORFB_TEST_ENGINE") == QStringLiteral("postgresql");
}

TempHome::TempHome() {
    EXPECT_TRUE(m_dir.isValid());
    SetHomeFolder(m_dir.path());
    // A value left by an earlier TempHome would still name that test's schema.
    qunsetenv("BELNORFB_STORE");
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("send"));
}

TempHome::~TempHome() {
    m_store.reset();
    if (!m_schema.isEmpty()) {
        qunsetenv("BELNORFB_STORE");
        try {
            std::unique_ptr<Store> admin = Store::Open(StoreTarget::Parse(TestServer()));
            admin->Exec(QStringLiteral("drop schema if exists %1 cascade").arg(m_schema));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot drop the test schema: " << e.what();
        }
    }
    SetHomeFolder(QString());
    qunsetenv("BELNORFB_HOME");
}

void TempHome::WriteConfig(const QString& text) const {
    QString crlf = text;
    // Line ends are first brought to LF and then all turned to CR LF, so text already in CR LF
    // does not end up with CR CR LF.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    QFile f(paths().ConfigFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::Encode(crlf));
}

Store& TempHome::CreateStore() {
    if (!StoresOnServer()) {
        m_target = StoreTarget::Parse(paths().StoreFile());
        m_store = Store::Create(m_target);
        return *m_store;
    }
    // A schema per test: tests in parallel programs never see each other's rows.
    if (m_schema.isEmpty()) {
        // The counter keeps two homes in one program apart, and the pid keeps parallel programs
        // apart.
        static int serial = 0;
        m_schema = QStringLiteral("t%1_%2_%3")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++serial)
                       .arg(QRandomGenerator::global()->bounded(1000000));
        std::unique_ptr<Store> admin = Store::Open(StoreTarget::Parse(TestServer()));
        admin->Exec(QStringLiteral("create schema %1").arg(m_schema));
    }
    const QString server = TestServer();
    // Appends options=-c search_path=<schema>, percent-encoded, after ? or & depending on whether
    // the URL already has a query. Every connection opened from this URL then works in the test's
    // schema.
    const QString url = server + (server.contains(u'?') ? u'&' : u'?') + QStringLiteral("options=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("-c search_path=") + m_schema));
    qputenv("BELNORFB_STORE", url.toUtf8());
    m_target = StoreTarget::Parse(url);
    m_store.reset();
    m_store = Store::Create(m_target);
    return *m_store;
}

} // namespace belnorfb::testing
