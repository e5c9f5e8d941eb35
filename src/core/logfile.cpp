#include "core/logfile.h"

#include "core/runlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <cstdio>

namespace belnorfb {

Q_LOGGING_CATEGORY(lcRun, "belnorfb.run", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "belnorfb.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShown, "belnorfb.shown", QtInfoMsg)

namespace logfile {

namespace {

struct State {
    QMutex mutex;
    QString path; // empty: lines are dropped
    QStringList secrets;
    QString who; // user@pc[pid]
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

State& TheState() {
    static State state;
    return state;
}

const char* LevelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARN";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    }
    return "INFO";
}

// Moves belnorfb.log to .1, .1 to .2 and so on; the oldest falls off.
void Rotate(const QString& path) {
    QFile::remove(path + u'.' + QString::number(kKeptFiles));
    for (int n = kKeptFiles - 1; n >= 1; --n)
        QFile::rename(path + u'.' + QString::number(n), path + u'.' + QString::number(n + 1));
    QFile::rename(path, path + QStringLiteral(".1"));
}

// Called with the mutex held. Any failure (no folder, a full disk, a read-only home) loses
// the line and nothing else.
void Append(const QString& path, const QByteArray& line) {
    const QFileInfo info(path);
    // The log never makes a home: a folder not there yet (a command that will refuse it) gets none.
    if (!QFileInfo(info.absolutePath()).dir().exists() || !QDir().mkpath(info.absolutePath()))
        return;
    if (info.exists() && info.size() + line.size() > kRotateAt)
        Rotate(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line);
}

bool Ours(const QMessageLogContext& context) {
    return context.category && qstrncmp(context.category, "belnorfb.", 9) == 0;
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    State& s = TheState();
    if (!Ours(context)) {
        if (s.previous)
            s.previous(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
        return;
    }
    try {
        QMutexLocker lock(&s.mutex);
        if (s.path.isEmpty())
            return;
        QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz t"));
        line += u' ' + s.who + u' ' + QLatin1String(LevelName(type)) + u' ' + QLatin1String(context.category + 9) +
                QStringLiteral(": ") + Masked(text);
        line.replace(u'\n', QStringLiteral(" | "));
        line += u'\n';
        Append(s.path, line.toUtf8());
    } catch (...) {
        // Never let the log end a run.
    }
}

// The handler is there from the start, so that a line logged before Open (a test, a host
// that loads a library without opening a log) is dropped, not printed on standard error.
void Install() {
    State& s = TheState();
    QMutexLocker lock(&s.mutex);
    if (!s.installed) {
        s.previous = qInstallMessageHandler(Handler);
        s.installed = true;
    }
}
Q_CONSTRUCTOR_FUNCTION(Install)

QString Who() {
    QString user = RunLog::OsUser();
    if (user.isEmpty())
        user = QStringLiteral("?");
    return user + u'@' + QSysInfo::machineHostName() + u'[' + QString::number(QCoreApplication::applicationPid()) +
           u']';
}

} // namespace

QString PathIn(const QString& home) {
    return QDir(home).filePath(QStringLiteral("log/belnorfb.log"));
}

void Open(const QString& home) {
    State& s = TheState();
    QMutexLocker lock(&s.mutex);
    s.path =
        home.isEmpty() ? QString() : QDir::cleanPath(QDir(home).absoluteFilePath(QStringLiteral("log/belnorfb.log")));
    s.who = Who();
    lock.unlock();
    Install();
}

void Close() {
    State& s = TheState();
    QMutexLocker lock(&s.mutex);
    s.path.clear();
}

void AddSecret(const QString& secret) {
    if (secret.size() < 4)
        return;
    State& s = TheState();
    QMutexLocker lock(&s.mutex);
    if (!s.secrets.contains(secret))
        s.secrets << secret;
}

QString Masked(const QString& text) {
    // Digits in groups joined by single hyphens, not part of a longer word (a digest, a name).
    static const QRegularExpression account(QStringLiteral("(?<![0-9A-Za-z_-])[0-9]+(?:-[0-9]+)*(?![0-9A-Za-z_-])"));
    static const QRegularExpression inAddress(QStringLiteral("(://[^\\s:/@]*):[^\\s@/]*@"));
    static const QRegularExpression assigned(QStringLiteral("(password\\s*=\\s*)[^\\s;&]+"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    for (const QString& secret : TheState().secrets)
        out.replace(secret, QStringLiteral("***"));
    out.replace(inAddress, QStringLiteral("\\1:***@"));
    out.replace(assigned, QStringLiteral("\\1***"));
    QString result;
    result.reserve(out.size());
    qsizetype last = 0;
    for (auto it = account.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString number = m.captured();
        qsizetype digits = 0;
        for (QChar c : number)
            digits += c.isDigit() ? 1 : 0;
        if (digits >= 9) {
            qsizetype hide = digits - 4;
            for (QChar& c : number)
                if (hide > 0 && c.isDigit()) {
                    c = u'*';
                    --hide;
                }
        }
        result += QStringView(out).mid(last, m.capturedStart() - last);
        result += number;
        last = m.capturedEnd();
    }
    result += QStringView(out).mid(last);
    return result;
}

} // namespace logfile
} // namespace belnorfb
