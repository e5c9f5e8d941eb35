// The README's examples, run as a reader would: one after another on a fresh demo home, each
// command line as the README writes it, with the home it names replaced by a temporary one and
// the shell variables of the files it reads (`. FILE`) put in, on demo homes of several days.
#include "core/clock.h"
#include "host/cli/commands.h"
#include "support/command_run.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::Command;
using belnorfb::testing::Outcome;
using belnorfb::testing::TempHome;

namespace {

struct Example {
    int line;            // in README.md
    QString text;        // the command line, continuation lines joined; for a shell's ". FILE", FILE
    int exit = 0;        // the exit code its comment promises first, else 0
    bool source = false; // ". FILE": the shell reads the variables FILE assigns
};

// The command lines of the README's code blocks that run the program, with the comments that
// follow them (on their own line too) read for the exit code they promise.
QList<Example> Examples(const QString& readme) {
    QList<Example> out;
    static const QRegularExpression kExit(QStringLiteral("\\(exit (\\d+)\\)"));
    const QStringList lines = readme.split(u'\n');
    bool inBlock = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(QStringLiteral("```"))) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock && trimmed.startsWith(QStringLiteral(". "))) {
            out << Example{i + 1, trimmed.mid(2).section(QStringLiteral(" #"), 0, 0).trimmed(), 0, true};
            continue;
        }
        if (!inBlock || !(trimmed.startsWith(QStringLiteral("build/bin/belnorfb ")) ||
                          trimmed.startsWith(QStringLiteral("belnorfb "))))
            continue;
        Example e{i + 1, {}};
        QString comments;
        for (;; ++i) {
            QString part = lines[i];
            if (const qsizetype hash = part.indexOf(QStringLiteral(" #")); hash >= 0) {
                comments += part.mid(hash);
                part.truncate(hash);
            }
            part = part.trimmed();
            const bool goesOn = part.endsWith(u'\\');
            if (goesOn)
                part.chop(1);
            e.text += u' ' + part;
            if (!goesOn)
                break;
        }
        // Comment lines under the command belong to it.
        while (i + 1 < lines.size() && lines[i + 1].trimmed().startsWith(u'#'))
            comments += lines[++i];
        if (const QRegularExpressionMatch m = kExit.match(comments); m.hasMatch())
            e.exit = m.captured(1).toInt();
        e.text = e.text.trimmed();
        out << e;
    }
    return out;
}

QString ReadReadme() {
    QFile f(QStringLiteral(BELNORFB_SOURCE_DIR "/README.md"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text with its home-relative path pointing into `home`.
QString InHome(const QString& a, const QString& home) {
    if (a == u"/tmp/branch")
        return home;
    if (a.startsWith(QStringLiteral("~/belnorfb/")))
        return home + a.mid(10);
    return a;
}

// NAME=VALUE lines of a file the shell reads; comments and blank lines left out.
QMap<QString, QString> Assignments(const QString& path) {
    QMap<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression kAssignment(QStringLiteral("^([A-Z_][A-Z0-9_]*)=([0-9A-Za-z._-]*)$"));
    for (const QByteArray& line : f.readAll().split('\n'))
        if (const QRegularExpressionMatch m = kAssignment.match(QString::fromUtf8(line).trimmed()); m.hasMatch())
            out.insert(m.captured(1), m.captured(2));
    return out;
}

// $NAME and ${NAME} replaced by their values; a name without one is left as it stands.
QString Expanded(const QString& text, const QMap<QString, QString>& variables) {
    static const QRegularExpression kVariable(QStringLiteral("\\$(?:\\{([A-Z_][A-Z0-9_]*)\\}|([A-Z_][A-Z0-9_]*))"));
    QString out;
    qsizetype last = 0;
    for (auto it = kVariable.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        out += text.mid(last, m.capturedStart() - last);
        out += variables.contains(name) ? variables.value(name) : m.captured();
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

void RunExamples(const QList<Example>& examples, const QDate& day) {
    // The demo dates its batches from the day it is made.
    FixedClock clock{QDateTime(day, QTime(9, 0))};
    SetCurrentClock(&clock);
    TempHome home;
    QTemporaryDir cwd; // where the examples' own output files land
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    qunsetenv("BELNORFB_STORE");

    bool madeHome = false;
    QMap<QString, QString> variables;
    for (const Example& e : examples) {
        if (e.source) {
            const QString file = InHome(e.text, home.Path());
            variables.insert(Assignments(file));
            EXPECT_FALSE(variables.isEmpty())
                << "README.md:" << e.line << ": " << e.text.toStdString() << " assigns nothing";
            continue;
        }
        const QString text = Expanded(e.text, variables);
        if (text.contains(u'$'))
            ADD_FAILURE() << "README.md:" << e.line
                          << ": a variable no file read before assigns: " << text.toStdString();
        QStringList args = text.split(u' ', Qt::SkipEmptyParts);
        args.removeFirst(); // the program
        for (QString& a : args)
            a = InHome(a, home.Path());
        if (!args.contains(QStringLiteral("--home")))
            args = QStringList{QStringLiteral("--home"), home.Path()} + args;
        if (NeedsWindows(ParseCommandLine(args)))
            continue; // a window: the gui tests open each one
        const Outcome r = Command(args);
        EXPECT_EQ(r.code, e.exit) << "README.md:" << e.line << ": " << text.toStdString() << "\n"
                                  << r.out.toStdString() << r.err.toStdString();
        if (args.contains(QStringLiteral("demo")))
            madeHome = true;
        else if (!madeHome && !args.contains(QStringLiteral("--help")) && !args.contains(QStringLiteral("init")))
            ADD_FAILURE() << "README.md:" << e.line << " runs before the demo home is made";
    }
    EXPECT_TRUE(madeHome) << "no example makes the demo home";
    QDir::setCurrent(before);
    SetCurrentClock(nullptr);
}

TEST(ReadmeExamples, RunInTheirOrderOnAFreshDemoHomeOfAnyDay) {
    const QList<Example> examples = Examples(ReadReadme());
    ASSERT_GE(examples.size(), 10) << "README.md's examples were not found";
    // A Saturday before a Monday batch, a Friday before the lunar new year's holidays, the last
    // day of a year, and a day early in a month (the answered payday lies in the month before).
    for (const QDate& day : {QDate(2026, 12, 12), QDate(2027, 2, 5), QDate(2026, 12, 31), QDate(2027, 7, 2)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        RunExamples(examples, day);
    }
}

} // namespace
