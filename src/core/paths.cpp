#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

namespace belnorfb {

namespace {
QString& ExplicitHome() {
    static QString home;
    return home;
}
} // namespace

QString HomeFolder() {
    if (!ExplicitHome().isEmpty())
        return ExplicitHome();
    const QString fromEnv = qEnvironmentVariable("BELNORFB_HOME");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Belnorfb");
#else
    return QDir::homePath() + QStringLiteral("/belnorfb");
#endif
}

void SetHomeFolder(const QString& dir) {
    ExplicitHome() = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
    if (!ExplicitHome().isEmpty())
        qputenv("BELNORFB_HOME", ExplicitHome().toUtf8());
}

QString Paths::ConfigFile() const {
    return home + QStringLiteral("/config.ini");
}
QString Paths::StoreFile() const {
    return home + QStringLiteral("/belnorfb.sqlite");
}
QString Paths::DataFolder() const {
    return home + QStringLiteral("/data");
}
QString Paths::SendFolder() const {
    return home + QStringLiteral("/send");
}

QString Paths::SendFolderFor(const QString& transferDate) const {
    return SendFolder() + u'/' + transferDate.left(6) + u'/' + transferDate.mid(6, 2);
}

Paths HomePaths() {
    return Paths{HomeFolder()};
}

QString SafeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool bad = c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
                         c == u'>' || c == u'|' || c.unicode() < 0x20;
        out += bad ? QChar(u'_') : c;
    }
    out.replace(QStringLiteral(".."), QStringLiteral("__"));
    out = out.trimmed();
    if (out.isEmpty() || out == QStringLiteral("."))
        out = QStringLiteral("_");
    return out;
}

bool IsInsideFolder(const QString& path, const QString& folder) {
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return p.startsWith(f + u'/') || p == f;
}

} // namespace belnorfb
