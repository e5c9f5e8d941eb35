// Where the alias points: a store address read into its parts, and the places it is given in
// (BELNORFB_STORE, the home's store.ini, the PC's store.ini, the home's store file).
#include "core/store.h"

#include "core/paths.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

namespace belnorfb {

namespace {

// Anything that begins with "postgres" is meant as a server address, however mistyped: it
// is never taken for a file name.
bool IsServerAddress(const QString& text) {
    return text.trimmed().startsWith(QStringLiteral("postgres"), Qt::CaseInsensitive);
}

// A server address of another form than postgresql://: a scheme with ://, or a user name with
// a password (or a host with a port) before the first folder. Taken for a file name it would
// make folders named after the password.
bool IsOtherAddress(const QString& text) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    static const QRegularExpression userPassword(QStringLiteral("^[^/\\\\:@]+:[^@]*@"));
    static const QRegularExpression userHostPort(QStringLiteral("^[^/\\\\:@]+@[^/\\\\:@]+:[0-9]+(?:[/\\\\]|$)"));
    const QString t = text.trimmed();
    return t.contains(QStringLiteral("://")) ||
           (!drive.match(t).hasMatch() && (userPassword.match(t).hasMatch() || userHostPort.match(t).hasMatch()));
}

// An address as a message may show it: without its user name and password, or what may be
// one in a malformed address, and without its settings.
QString Redacted(const QString& text) {
    // A scheme is one when :// follows it, or it begins with postgres, however mistyped.
    static const QRegularExpression scheme(QStringLiteral("^(?:[A-Za-z][A-Za-z0-9+.-]*://|postgres[A-Za-z]*:?/*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString t = text.trimmed();
    const QString prefix = scheme.match(t).captured();
    QString rest = t.mid(prefix.size());
    rest = rest.section(u'?', 0, 0).section(u'#', 0, 0);
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0)
        return prefix + QStringLiteral("...@") + rest.mid(at + 1);
    // Without an @, "user:password" would stand where the host and port do.
    qsizetype end = rest.indexOf(u'/');
    if (end < 0)
        end = rest.size();
    static const QRegularExpression hostPort(QStringLiteral("^(\\[[0-9A-Fa-f:.]*\\]|[A-Za-z0-9._-]*)(:[0-9]*)?$"));
    if (hostPort.match(rest.left(end)).hasMatch())
        return prefix + rest;
    return prefix + QStringLiteral("...") + rest.mid(end);
}

// Percent-decoding that refuses a % without two hexadecimal digits after it, and bytes that
// are not UTF-8.
bool PercentDecode(QStringView in, QString* out) {
    QByteArray bytes;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != u'%') {
            bytes += QStringView(in.mid(i, 1)).toUtf8();
            continue;
        }
        const auto digit = [&](qsizetype at) {
            const QChar c = at < in.size() ? in[at] : QChar();
            return (c >= u'0' && c <= u'9')   ? c.unicode() - u'0'
                   : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                   : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                              : -1;
        };
        const int high = digit(i + 1), low = digit(i + 2);
        if (high < 0 || low < 0)
            return false;
        bytes += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = utf8(bytes);
    return !utf8.hasError();
}

} // namespace

StoreTarget StoreTarget::Parse(const QString& text) {
    StoreTarget t;
    const auto refuse = [&](const QString& why) {
        return StoreError("the store address " + Redacted(text).toStdString() + " is not valid: " + why.toStdString() +
                          "; the form is postgresql://user@host:port/dbname");
    };
    if (!IsServerAddress(text)) {
        if (IsOtherAddress(text))
            throw refuse(QStringLiteral("a server address begins with postgresql:// (a store file is named by its "
                                        "path, without a user name or password)"));
        t.path = text;
        return t;
    }
    t.engine = Engine::PostgreSQL;
    const QString s = text.trimmed();
    // QUrl splits the address into its parts, tolerantly: a strict reading refuses a password
    // of ^ [ ] " and other characters the server takes. It would mend a % without two
    // hexadecimal digits and decode the others by rules of its own: with each % read as
    // itself, the parts come out as written, and the store decodes them below.
    const QUrl url(QString(s).replace(u'%', QStringLiteral("%25")), QUrl::TolerantMode);
    const QString scheme = url.scheme(); // in lower case
    // QUrl also reads "postgresql:/host" and "postgresql:host".
    if ((scheme != QStringLiteral("postgresql") && scheme != QStringLiteral("postgres")) ||
        !QStringView(s).sliced(scheme.size()).startsWith(u"://"))
        throw refuse(s.contains(u':')
                         ? QStringLiteral("it must begin with postgresql://")
                         : QStringLiteral("it must begin with postgresql:// (a store file whose name "
                                          "begins with postgres is named with its folder: ./postgres...)"));
    // QUrl would take a # for the start of a fragment, and mend a blank.
    const QStringView rest = QStringView(s).sliced(scheme.size() + 3);
    for (QChar c : rest)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'#')
            throw refuse(QStringLiteral("it holds a blank, a control character or a #"));
    if (url.path().isEmpty())
        throw refuse(QStringLiteral("it names no database"));

    // The host and port are read as written: QUrl puts a host name in lower case, writes an
    // address in a form of its own (127.1 as 127.0.0.1), refuses some hosts the server takes,
    // and takes a second @ for part of the host.
    const QStringView authority = rest.first(rest.indexOf(u'/'));
    if (authority.count(u'@') > 1)
        throw refuse(QStringLiteral("an @ in the user name or password is written %40"));
    if (!PercentDecode(url.userName(QUrl::FullyDecoded), &t.user) ||
        !PercentDecode(url.password(QUrl::FullyDecoded), &t.password))
        throw refuse(QStringLiteral("a % in the user name or password is not followed by two hexadecimal digits"));
    const QString hostPort = authority.sliced(authority.indexOf(u'@') + 1).toString();
    static const QRegularExpression hostForm(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9._-]+))(?::([0-9]*))?$"));
    const QRegularExpressionMatch m = hostForm.match(hostPort);
    if (hostPort.isEmpty() || hostPort.startsWith(u':'))
        throw refuse(QStringLiteral("it names no host"));
    if (!m.hasMatch())
        throw refuse(QStringLiteral("the host is not a host name or address, or the port is not a number"));
    t.host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    if (m.hasCaptured(3)) {
        bool ok = false;
        t.port = m.captured(3).toInt(&ok);
        if (!ok || m.captured(3).size() > 5 || t.port < 1 || t.port > 65535)
            throw refuse(QStringLiteral("the port is not a number from 1 to 65535"));
    }

    if (!PercentDecode(url.path(QUrl::FullyDecoded).sliced(1), &t.database))
        throw refuse(QStringLiteral("a % in the database name is not followed by two hexadecimal digits"));
    if (t.database.isEmpty() || t.database.contains(u'/'))
        throw refuse(QStringLiteral("it names no database"));
    static const QRegularExpression plainKey(QStringLiteral("^[a-z_]+$"));
    for (const auto& [key, written] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key.isEmpty() && written.isNull())
            continue; // nothing between two &
        QString value;
        if (!plainKey.match(key).hasMatch() || key == QStringLiteral("password"))
            throw refuse(QStringLiteral("it has a setting the store does not take: ") +
                         (plainKey.match(key).hasMatch() ? key : QStringLiteral("(a key of other characters)")));
        if (!PercentDecode(written, &value))
            throw refuse(QStringLiteral("a % in the setting %1 is not followed by two hexadecimal digits").arg(key));
        t.settings.append({key, value});
    }
    return t;
}

QString StoreTarget::Display() const {
    if (engine == Engine::SQLite)
        return QDir::toNativeSeparators(path);
    QString host = this->host;
    if (host.contains(u':')) // an IPv6 address
        host = u'[' + host + u']';
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

namespace {

// A store file named without its folder lies in the home, wherever the program is run from.
StoreTarget InHome(StoreTarget t, const Paths& paths) {
    if (t.engine == Engine::SQLite && QDir::isRelativePath(t.path))
        t.path = QDir::cleanPath(QDir(paths.home).absoluteFilePath(t.path));
    return t;
}

// The folder of the PC's own store.ini, read before the home's; BELNORFB_SYSTEM_CONFIG_DIR names
// another.
QString SystemConfigFolder() {
    const QString folder = qEnvironmentVariable("BELNORFB_SYSTEM_CONFIG_DIR");
    return folder.isEmpty() ? QStringLiteral("/etc/belnorfb") : folder;
}

// The store a store.ini names, if it names one.
std::optional<StoreTarget> StoreIniTarget(const QString& ini, const Paths& paths) {
    const QFileInfo iniInfo(ini);
    if (!iniInfo.exists() && !iniInfo.isSymLink())
        return std::nullopt;
    // A store.ini that cannot be read must not quietly leave the clerk on another store.
    QFile file(ini);
    if (!iniInfo.isFile() || !file.open(QIODevice::ReadOnly))
        throw StoreError("cannot read " + QDir::toNativeSeparators(ini).toStdString() + ": " +
                         (iniInfo.isFile() ? file.errorString().toStdString() : std::string("not a file")));
    // Values as written: a password may hold ; , \ " and blanks at its ends.
    const IniFile store = IniFile::Parse(file.readAll(), IniFile::Form::StoreIni);
    const QString url = store.RawValue(QStringLiteral("store"), QStringLiteral("url")).trimmed();
    if (url.isEmpty())
        return std::nullopt;
    StoreTarget t;
    try {
        t = InHome(StoreTarget::Parse(url), paths);
    } catch (const StoreError& e) {
        throw StoreError(std::string(e.what()) + " [" + QDir::toNativeSeparators(ini).toStdString() + "]");
    }
    // The password goes only with the address of its own file, never to a server another file names.
    const QString password = store.RawValue(QStringLiteral("store"), QStringLiteral("password"));
    if (t.password.isEmpty() && !password.isEmpty())
        t.password = password;
    return t;
}

} // namespace

StoreTarget Store::Target() {
    const Paths paths = HomePaths();
    const QString env = qEnvironmentVariable("BELNORFB_STORE");
    if (!env.isEmpty()) {
        try {
            return InHome(StoreTarget::Parse(env), paths);
        } catch (const StoreError& e) {
            throw StoreError(std::string(e.what()) + " [BELNORFB_STORE]");
        }
    }
    // The home's store.ini wins over the PC's; the PC's is read even so, so that a broken one
    // is told at once and not only on the day a home loses its own.
    const std::optional<StoreTarget> system =
        StoreIniTarget(QDir(SystemConfigFolder()).filePath(QStringLiteral("store.ini")), paths);
    if (std::optional<StoreTarget> home = StoreIniTarget(paths.home + QStringLiteral("/store.ini"), paths))
        return *home;
    if (system)
        return *system;
    return StoreTarget::Parse(paths.StoreFile());
}

QString Store::AliasTarget() {
    try {
        return Target().Display();
    } catch (const StoreError&) {
        return QStringLiteral("(저장소 주소가 잘못되었습니다)");
    }
}

} // namespace belnorfb
