// The commands that set a home up or check a value: init, demo and check-account.
#include "common/logic/storemessage.h"
#include "core/account.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/store.h"
#include "core/storecopy.h"
#include "host/cli/command.h"
#include "host/demo/demo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>

namespace belnorfb::cli {

namespace {

// The folder must exist (made if need be) and take a new file.
bool MakeWritableFolder(const QString& folder, std::FILE* err) {
    // mkpath also creates missing parent folders and returns true for a folder that already
    // exists, so an existing home passes this step.
    if (!QDir().mkpath(folder)) {
        Print(err, QStringLiteral("error: cannot create the folder ") + QDir::toNativeSeparators(folder));
        return false;
    }
    // Opening the temporary file really creates a file from the XXXXXX template; QTemporaryFile
    // removes it again when `probe` goes out of scope, so a passing test leaves nothing in the
    // folder.
    QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
    if (!probe.open()) {
        Print(err, QStringLiteral("error: the folder ") + QDir::toNativeSeparators(folder) +
                       QStringLiteral(" cannot be written: ") + probe.errorString());
        return false;
    }
    return true;
}

// The home folder with data/ and send/, and the store with every table. Keeps whatever
// exists. Returns 0, or 1 with a message naming what could not be made.
int InitHome(const Io& io) {
    // The home comes first so that data/ and send/ are made inside it; the loop stops at the first
    // folder that fails, and the later ones are not tried.
    const Paths paths = HomePaths();
    for (const QString& folder : {paths.home, paths.DataFolder(), paths.SendFolder()})
        if (!MakeWritableFolder(folder, io.err))
            return 1;
    try {
        const StoreTarget target = Store::Target();
        // An older store is copied aside before its tables change: the copy is the way back.
        int found = -1; // none: a new store
        QString backup;
        // Store::Create is handed this callback. When the store holds no tables yet, `found` stays
        // -1 and no backup is made. A store at kSchemaVersion or newer is only recorded. An older
        // one, for example at version 3, is backed up under a name that begins with "belnorfb-v3"
        // in the backup folder.
        const auto beforeChange = [&](Store& store, int version, bool holdsTables) {
            if (!holdsTables)
                return;
            found = version;
            if (version >= kSchemaVersion)
                return;
            backup = TimedBackupFile(paths.BackupFolder(), QStringLiteral("belnorfb-v%1").arg(version));
            BackupStore(store, backup);
        };
        // A PostgreSQL store has no local file to test, so only "ready" is printed for it.
        if (target.engine == Engine::PostgreSQL) {
            // The database itself is made by the server's administrator; its tables are made here.
            Store::Create(target, beforeChange);
            Print(io.out, QStringLiteral("store ready: ") + target.Display());
        } else {
            // This is tested before Create runs, so the message can tell a kept store from a new
            // one.
            const bool existed = QFileInfo::exists(target.path);
            Store::Create(target, beforeChange);
            Print(io.out,
                  (existed ? QStringLiteral("store kept: ") : QStringLiteral("store created: ")) + target.Display());
        }
        // `backup` is set only when the callback found tables older than kSchemaVersion.
        if (!backup.isEmpty())
            Print(io.out, QStringLiteral("backup before the upgrade: ") + QDir::toNativeSeparators(backup));
        Print(io.out, QStringLiteral("schema version: found %1, made %2")
                          .arg(found < 0 ? QStringLiteral("none") : QString::number(found))
                          .arg(kSchemaVersion));
    } catch (const StoreError& e) {
        Print(io.err, QStringLiteral("error: ") + ShownFailure(e));
        return 1;
    }
    Print(io.out, QStringLiteral("home: ") + QDir::toNativeSeparators(paths.home));
    return 0;
}

// Any entry in args.raw at all is refused. The callers then return 2, which is kept apart from 1
// for a failed run.
bool TakesNoArguments(const Args& args, const char* command, const Io& io) {
    if (args.raw.isEmpty())
        return true;
    Print(io.err, QStringLiteral("error: ") + QLatin1String(command) + QStringLiteral(" takes no arguments"));
    return false;
}

} // namespace

int InitCommand(const Args& args, const Io& io) {
    if (!TakesNoArguments(args, "init", io))
        return 2;
    return InitHome(io);
}

int DemoCommand(const Args& args, const Io& io) {
    if (!TakesNoArguments(args, "demo", io))
        return 2;
    // demo always runs on a home that init has just made or kept; an init failure ends it with
    // init's own code.
    if (const int rc = InitHome(io); rc != 0)
        return rc;
    try {
        std::unique_ptr<Store> store = Store::Open();
        const DemoReport r = FillDemo(*store, HomePaths(), CurrentClock().Today());
        Print(io.out,
              r.created ? QStringLiteral("demo branch written:") : QStringLiteral("demo branch already there:"));
        Print(io.out, QStringLiteral("  %1 banks, %2 companies, %3 transfer kinds, %4 holidays")
                          .arg(r.banks)
                          .arg(r.companies)
                          .arg(r.tradeKinds)
                          .arg(r.holidays));
        Print(io.out, QStringLiteral("  %1 groups with %2 items, %3 requests, %4 import layouts")
                          .arg(r.groups)
                          .arg(r.groupItems)
                          .arg(r.requests)
                          .arg(r.layouts));
        // The plural "s" is dropped only for exactly one answer file (1 gives "1 answer file", 0
        // gives "0 answer files"). The demo-dates and config.ini notes appear only when those
        // files were written on this run.
        Print(io.out, QStringLiteral("  %1 sample client files, %2 answer file%3%4%5")
                          .arg(r.files)
                          .arg(r.answerFiles)
                          .arg(r.answerFiles == 1 ? QString() : QStringLiteral("s"),
                               r.dates ? QStringLiteral(", data/demo-dates") : QString(),
                               r.config ? QStringLiteral(", config.ini") : QString()));
        return 0;
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

// "ok" (0), "fail" (1), "error: ..." (2).
int CheckAccountCommand(const Args& args, const Io& io) {
    // The usage goes to stderr, while the "error:" line goes to stdout like "ok" and "fail", so a
    // reader of stdout sees one of the three answers in every case.
    if (args.raw.size() != 2) {
        Print(io.err, QStringLiteral("usage: belnorfb check-account BANK ACCOUNT"));
        Print(io.out, QStringLiteral("error: check-account needs a bank code and an account number"));
        return 2;
    }
    const QString& bank = args.raw[0];
    const QString& account = args.raw[1];
    // The same tests the windows make before they check an account.
    if (bank.size() < 2) {
        Print(io.out, QStringLiteral("error: 은행코드 오류입니다. (the bank code needs two digits)"));
        return 2;
    }
    if (!IsDigits(bank)) {
        Print(io.out, QStringLiteral("error: 은행코드는 숫자만 입력 가능합니다. (the bank code must be a number)"));
        return 2;
    }
    try {
        if (CheckAccount(account, bank)) {
            Print(io.out, QStringLiteral("ok"));
            return 0;
        }
        Print(io.out, QStringLiteral("fail"));
        // An empty account comes back from CheckAccount as a plain "fail"; the extra note goes to
        // stderr, so stdout keeps its one-word answer.
        if (account.isEmpty())
            Print(io.err, QStringLiteral("the account number is empty"));
        return 1;
    } catch (const std::exception& e) {
        Print(io.out, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 2;
    }
}

} // namespace belnorfb::cli
