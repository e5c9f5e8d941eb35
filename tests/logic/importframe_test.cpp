// The frame every import runs in: when a store failure ends the run, what becomes of the
// error file, and what the error-text window is given.
#include "common/logic/importrun.h"
#include "core/codec.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

class ShownLines final : public ImportWindows {
public:
    void RunLayoutEditor(const QString&) override {}
    void ShowErrorText(const QString& path) override { paths << path; }
    void ShowErrorLines(const QString& path, const QByteArray& bytes) override {
        paths << path;
        lines << bytes;
        if (meanwhile)
            meanwhile();
    }
    QStringList paths;
    QList<QByteArray> lines;
    std::function<void()> meanwhile;
};

class ImportFrame : public ::testing::Test {
protected:
    void SetUp() override {
        home.CreateStore();
        home.store().Append(QStringLiteral("ctextread"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                          {QStringLiteral("Company_select"), QStringLiteral("01")},
                                                          {QStringLiteral("Special_flag"), QStringLiteral("1")},
                                                          {QStringLiteral("Name_start"), 0.0},
                                                          {QStringLiteral("Amount_start"), 1.0},
                                                          {QStringLiteral("Bank_start"), 2.0},
                                                          {QStringLiteral("Acc_start"), 3.0}});
        plan.companyCode = QStringLiteral("001");
        plan.layoutNumber = QStringLiteral("01");
        plan.errorFile = home.Path() + QStringLiteral("/data/errors.txt");
    }
    QString Client(int lines) {
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += "name" + QByteArray::number(i) + "\t1000\t11\t30101234561\r\n";
        const QString path = home.Path() + QStringLiteral("/client.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    QByteArray ErrorFile() const {
        QFile f(plan.errorFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // No other file than the error file is left in its folder.
    QStringList DataFiles() const {
        return QDir(home.Path() + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden);
    }
    bool Run(const ImportSteps& steps) {
        return RunImport(ui, home.store(), Client(lines), plan, steps, &windows, &counts);
    }

    TempHome home;
    ScriptedUi ui;
    ShownLines windows;
    ImportPlan plan;
    ImportCounts counts;
    int lines = 3;
};

// Every line rejected with its number.
ImportSteps RejectAll() {
    ImportSteps steps;
    steps.line = [](ImportLine& line) { return line.Reject(",(x)"); };
    return steps;
}

TEST_F(ImportFrame, AStoreThatRefusesEveryWriteStopsTheRunInsteadOfRejectingEachLine) {
    ASSERT_TRUE(Run(RejectAll()));
    const QByteArray before = ErrorFile();
    ui.Clear();
    int tried = 0;
    ImportSteps steps;
    steps.line = [&](ImportLine& line) {
        ++tried;
        line.TryStore(",(Append Error) ", [] { throw StoreError("attempt to write a readonly database", true); });
        return LineOutcome::Stored;
    };
    try {
        Run(steps);
        FAIL() << "the run went on";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("readonly"))) << e.what();
    }
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(ErrorFile(), before); // the previous run's file stands
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("errors.txt")});
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
}

TEST_F(ImportFrame, ALineTheStoreRefusesAloneIsRejectedAndTheRunGoesOn) {
    ImportSteps steps;
    steps.line = [&](ImportLine& line) {
        if (!line.TryStore(",(Append Error) ", [] { throw StoreError("UNIQUE constraint failed"); }))
            return LineOutcome::Rejected;
        return LineOutcome::Stored;
    };
    ASSERT_TRUE(Run(steps));
    EXPECT_EQ(counts.rejected, 3);
    EXPECT_EQ(ErrorFile().count(",(Append Error) "), 3);
}

// Each run's window is given that run's lines, whatever another run has put in the file since;
// the file itself is always one run's whole.
TEST_F(ImportFrame, TheWindowShowsItsRunsLinesAndTheFileIsOneRunsWhole) {
    windows.meanwhile = [&] { // another run replaces the file while the window is about to show
        QFile f(plan.errorFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another run\r\n");
    };
    ASSERT_TRUE(Run(RejectAll()));
    ASSERT_EQ(windows.lines.size(), 1);
    EXPECT_EQ(windows.lines[0].count("\r\n"), 3);
    EXPECT_TRUE(windows.lines[0].startsWith("name0\t1000"));
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("errors.txt")});
}

// A disk that fills while the rejected lines are written: the run is reported, not its counts.
TEST_F(ImportFrame, AnErrorFileThatCannotBeWrittenFailsTheRunAndKeepsThePreviousFile) {
    ASSERT_TRUE(Run(RejectAll()));
    const QByteArray before = ErrorFile();
    ui.Clear();
    lines = 400;
    const QString client = Client(lines);
    // Files may grow to 4 KB only: the client file and the store are written already.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    QString message;
    try {
        RunImport(ui, home.store(), client, plan, RejectAll(), &windows, &counts);
    } catch (const std::exception& e) {
        threw = true;
        message = QString::fromUtf8(e.what());
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(threw);
    EXPECT_TRUE(message.contains(QStringLiteral("cannot write the error file"))) << message.toStdString();
    EXPECT_EQ(ErrorFile(), before);
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("errors.txt")});
}

} // namespace
