#pragma once
// Files a test writes and reads back byte for byte: client files, error files, a home's own
// files, an SQLite file that another program made, and a damaged store.

#include "core/store.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace belnorfb::testing {

// The file's bytes; none when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file anew; gives its path.
inline QString WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

// The file's permission bits; -1 when there are none to read.
inline int FileMode(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

// An SQLite file made by another program, with its own statements.
inline void ForeignSqlite(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("foreign-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements)
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A store of this program whose pages in the middle of the file are overwritten with garbage,
// its first page (the header and the list of tables) intact.
inline void DamagedStore(const QString& path) {
    {
        std::unique_ptr<Store> s = Store::CreateSqlite(path);
        s->Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                               "insert into belnorin (Account_no, Name, Amount) select printf('%016d', i), 'kim', i "
                               "from n"));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 16 * 4096);
    ASSERT_TRUE(f.seek(size / 2 - 2 * 4096));
    QByteArray garbage(4 * 4096, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) % 251);
    ASSERT_EQ(f.write(garbage), garbage.size());
    f.close();
    // Damage comes later than the store's last close: the file's time says it changed since.
    QFile later(path);
    ASSERT_TRUE(later.open(QIODevice::ReadWrite) &&
                later.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
}

} // namespace belnorfb::testing
