// The README's examples, run as a reader would: one after another on a fresh demo home, each
// command line as the README writes it, with the home it names replaced by a temporary one.
#include "core/clock.h"
#include "host/cli/commands.h"
#include "support/command_run.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::Command;
using belnorfb::testing::Outcome;
using belnorfb::testing::TempHome;

namespace {

struct Example {
    int line;     // in README.md
    QString text; // the command line, continuation lines joined
    int exit = 0; // the exit code its comment promises first, else 0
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

TEST(ReadmeExamples, RunInTheirOrderOnAFreshDemoHome) {
    const QList<Example> examples = Examples(ReadReadme());
    ASSERT_GE(examples.size(), 10) << "README.md's examples were not found";

    // The README's dates are those of a demo home made on this day (batches are dated from today).
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 0))};
    SetCurrentClock(&clock);
    TempHome home;
    QTemporaryDir cwd; // where the examples' own output files land
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    qunsetenv("BELNORFB_STORE");

    bool madeHome = false;
    for (const Example& e : examples) {
        QStringList args = e.text.split(u' ', Qt::SkipEmptyParts);
        args.removeFirst(); // the program
        for (QString& a : args) {
            if (a == u"/tmp/branch")
                a = home.Path();
            else if (a.startsWith(QStringLiteral("~/belnorfb/")))
                a = home.Path() + a.mid(10);
        }
        if (!args.contains(QStringLiteral("--home")))
            args = QStringList{QStringLiteral("--home"), home.Path()} + args;
        if (NeedsWindows(ParseCommandLine(args)))
            continue; // a window: the gui tests open each one
        const Outcome r = Command(args);
        EXPECT_EQ(r.code, e.exit) << "README.md:" << e.line << ": " << e.text.toStdString() << "\n"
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

} // namespace
