// The commands on one batch of the deposit or withdrawal workbench: send, import, errors,
// print. Each sets a headless workbench on the batch, as a clerk would pick it, and calls
// the same entry point the window's button calls.
#include "common/logic/printselection.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/decode.h"
#include "core/outputfile.h"
#include "core/runlog.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "host/cli/command.h"
#include "host/cli/headless.h"
#include "workbench/logic/workbench.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace belnorfb::cli {

namespace {

// The batch of the arguments: --withdrawal, --date, --kind, --gikwan, --company.
struct BatchArgs {
    // Stays false unless --withdrawal is given, and OnBatch then builds the workbench on the
    // deposit profile.
    bool withdrawal = false;
    // Each is empty when its option is absent, because Args::Value returns an empty text for an
    // option not given.
    QString date, kind, gikwan, company;
};

// The batch, or the error that the arguments do not name one.
QString ReadBatch(const Args& args, BatchArgs* a) {
    // Every field is filled before any check, so the caller holds all the values even when an
    // error text comes back.
    a->withdrawal = args.Flag("--withdrawal");
    a->date = args.Value("--date");
    a->kind = args.Value("--kind");
    a->gikwan = args.Value("--gikwan");
    a->company = args.Value("--company");
    // --company is not checked here: send and print take it as optional, import needs it, and runs
    // and errors refuse it, each in its own function.
    if (a->date.isEmpty() || a->kind.isEmpty() || a->gikwan.isEmpty())
        return QStringLiteral("--date, --kind and --gikwan are needed");
    // The text must name a real day, so a 31st in a thirty-day month or a thirteenth month is
    // refused rather than rolled into the next month.
    if (!QDate::fromString(a->date, QStringLiteral("yyyyMMdd")).isValid())
        return QStringLiteral("--date must be a date written YYYYMMDD: ") + a->date;
    // An empty text means the arguments name a batch; callers test isEmpty().
    return {};
}

// Sets a workbench on the batch of the arguments, as a clerk would pick it: kind, date,
// company. Returns an error text for arguments that name nothing.
QString SelectBatch(WorkbenchController& c, const BatchArgs& a) {
    // -1 marks that no row of the controller's lists matched.
    int kind = -1;
    // TradeCodes and GikwanCodes are indexed alike; the loop runs to the end, so if several rows
    // match, the last one is kept. Institution codes are compared trimmed, so "123 " and "123"
    // match.
    for (int i = 0; i < c.TradeCodes.size(); ++i)
        if (c.TradeCodes[i] == a.kind && c.GikwanCodes[i].trimmed() == a.gikwan.trimmed())
            kind = i;
    if (kind < 0)
        return QStringLiteral("no transfer kind %1 with institution code %2").arg(a.kind, a.gikwan);
    // TradeKindChanged is only called when the matching kind is not the one already selected.
    if (kind != c.TradeKinds.index)
        c.TradeKindChanged(kind);
    // Without --company the company the controller holds after the kind change is left as it is.
    if (!a.company.isEmpty()) {
        // indexOf gives -1 for a code not in the list; the cast narrows its qsizetype to the int
        // CompanyChanged takes.
        const int company = int(c.CompanyCodes.indexOf(a.company));
        if (company < 0)
            return QStringLiteral("no company ") + a.company;
        c.CompanyChanged(company);
    }
    // The date is set after kind and company; the format was already checked in ReadBatch, so the
    // date is valid here.
    c.DateChanged(QDate::fromString(a.date, QStringLiteral("yyyyMMdd")));
    return {};
}

// Runs `body` on a workbench shown and set on the batch of the arguments.
int OnBatch(const BatchArgs& a, const Io& io, bool checkGikwan, const std::function<int(Workbench&, Ui&)>& body) {
    // Builds and selects the workbench for Headless. On a batch the arguments do not name, it
    // prints the error, sets *code to 2 (bad arguments) and returns an empty pointer instead of
    // the workbench.
    const auto open = [&](Ui& ui, int* code) {
        auto bench =
            std::make_unique<Workbench>(a.withdrawal ? Profile::Withdrawal() : Profile::Deposit(), ui, CurrentClock());
        // ShowSequence runs before SelectBatch, which reads the controller's code lists and its
        // current kind index.
        bench->controller.ShowSequence();
        if (const QString problem = SelectBatch(bench->controller, a); !problem.isEmpty()) {
            Print(io.err, QStringLiteral("error: ") + problem);
            *code = 2;
            return std::unique_ptr<Workbench>();
        }
        return bench;
    };
    // checkGikwan is passed straight through: import and print pass true, while send, runs and
    // errors pass false.
    return Headless<Workbench>(io, checkGikwan, open, body);
}

} // namespace

// The summary lines go to stdout and the transmission file's path comes last, as the command
// table's usage text promises.
int SendCommand(const Args& args, const Io& io) {
    BatchArgs a;
    QString error = ReadBatch(args, &a);
    // Stray arguments are only looked at once the batch reads cleanly, so the batch's own error is
    // the one reported first.
    if (error.isEmpty())
        error = Unexpected(args, 0);
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("send")), error);
    // A failed or refused Run gives exit 1; what went wrong is left for the transmission to
    // report.
    return OnBatch(a, io, false, [&](Workbench& bench, Ui&) {
        Transmission& run = bench.transmission;
        if (!run.Run())
            return 1;
        // The summary: code, name, count and amount of each company, tab-separated.
        for (const CompanySum& s : run.LastSummary)
            Print(io.out, s.companyCode + u'\t' + s.name + u'\t' + s.count + u'\t' + s.amount);
        // Printed last so a script can take the file's path from the final line.
        Print(io.out, QDir::toNativeSeparators(run.LastFile));
        return 0;
    });
}

int ImportCommand(const Args& args, const Io& io) {
    BatchArgs a;
    QString error = ReadBatch(args, &a);
    // The passbook value is read here, and whether --passbook was given at all is passed to
    // ChoiceProblem separately, so an empty value and an absent option can be told apart.
    const QString layout = args.Value("--layout"), passbook = args.Value("--passbook");
    // value(0) is empty when no FILE was given, which the check below refuses.
    const QString file = args.files.value(0);
    if (error.isEmpty()) {
        if (a.company.isEmpty() || layout.isEmpty() || file.isEmpty())
            error = QStringLiteral("--company, --layout and a FILE are needed");
        else if (const QString unexpected = Unexpected(args, 1); !unexpected.isEmpty())
            error = unexpected;
    }
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("import")), error);
    // A problem with the input file is a refusal (exit 1) rather than a bad argument, and it is
    // found before any workbench is built.
    if (const QString problem = InputFileProblem(file); !problem.isEmpty()) {
        Print(io.err, QStringLiteral("error: ") + problem);
        return 1;
    }
    return OnBatch(a, io, true, [&](Workbench& bench, Ui& ui) {
        TextImport& import = bench.import;
        // An explicit --pay-kind is taken even when empty; an empty or unknown code is then
        // refused below with exit 2.
        const QString payKind = args.Has("--pay-kind") ? args.Value("--pay-kind") : import.DefaultPayKind();
        // A layout or pay kind the branch does not have is a mistyped argument, named as an
        // unknown company is.
        if (const QString unknown = UnknownLayout(bench.controller.store(), a.company, layout); !unknown.isEmpty()) {
            Print(io.err, QStringLiteral("error: ") + unknown);
            return 2;
        }
        // The message lists the codes the branch takes, joined by ", ", so the clerk sees the
        // valid choices.
        if (!import.PayKindCodes().contains(payKind)) {
            Print(io.err, QStringLiteral("error: no pay kind ") + payKind + QStringLiteral(" (this branch takes ") +
                              import.PayKindCodes().join(QStringLiteral(", ")) + u')');
            return 2;
        }
        // What the pay-kind dialog would refuse is refused here too.
        if (const QString problem = import.ChoiceProblem(payKind, passbook, args.Has("--passbook"));
            !problem.isEmpty()) {
            // Reported through the Ui with exit 1, like the dialog's refusal, not as a malformed
            // argument.
            ui.Warning(problem);
            return 1;
        }
        import.SelectedLayout = layout;
        import.PayKind = payKind;
        import.PassbookText = passbook;
        import.Repeat = args.Flag("--again") ? RepeatedFile::Convert : RepeatedFile::Refuse;
        // SelectedLayout, PayKind, PassbookText and Repeat are set just above because this call
        // reads them. With Repeat set to Refuse, a file converted into the batch before fails
        // here.
        if (!import.ConvertTextFile(file, import.NextRcnt())) {
            // EarlierRun is only filled for the repeated-file refusal; other failures print
            // nothing more here and still exit 1.
            if (import.EarlierRun)
                Print(io.err, EarlierRunRefusal(*import.EarlierRun, QStringLiteral("batch")));
            return 1;
        }
        // Entry fields are cleared only after a conversion that succeeded.
        bench.controller.ClearEntryFields();
        // The counts are printed even when the numbering ran out, so the lines that were converted
        // are still reported.
        PrintConversion(io.out, import.ConvertedCount, import.ErrorCount, import.ErrorFilePath);
        // Lines left over because the batch's numbers ran out: not done.
        return import.NumberingFull ? 1 : 0;
    });
}

namespace {

// Which run --errors and undo-run name; an error text when it names none.
QString ReadRunId(const QString& text, qint64* id) {
    // At most 15 digits keeps the number well inside qint64, whose largest value has 19 digits, so
    // toLongLong cannot overflow. "0" and "000" match the pattern but are refused by the <= 0
    // test.
    static const QRegularExpression kId(QStringLiteral("^[0-9]{1,15}$"));
    if (!kId.match(text).hasMatch() || text.toLongLong() <= 0)
        return QStringLiteral("not a run id: ") + text;
    *id = text.toLongLong();
    return {};
}

// `runs --errors ID`: the run's rejected lines, as its error file held them.
int RunRejects(const QString& text, const Io& io) {
    qint64 id = 0;
    if (const QString error = ReadRunId(text, &id); !error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("runs")), error);
    // Errors from opening the store or reading the log arrive as exceptions and become exit 1 with
    // their text.
    try {
        std::unique_ptr<Store> store = Store::Open();
        const std::optional<RunLine> run = RunLog::Find(*store, id);
        // A well-formed id that names no run is a refusal (exit 1), not a malformed argument.
        if (!run) {
            Print(io.err, QStringLiteral("error: 작업번호 ") + text + QStringLiteral("의 작업이 없습니다."));
            return 1;
        }
        // Empty has two meanings: the run rejected nothing (exit 0) or it rejected lines that were
        // not kept (exit 1), which run->rejected tells apart.
        const QByteArray lines = RunLog::Rejects(*store, id);
        if (lines.isEmpty()) {
            Print(io.err, run->rejected > 0 ? msg::RejectsNotKept(id, run->rejected) : msg::NoRejects(id));
            return run->rejected > 0 ? 1 : 0;
        }
        // The stored lines are decoded from code page 949. Print adds its own newline, so one
        // trailing newline is cut, and each \r is dropped. For example, "a\r\nb\r\n" becomes
        // "a\r\nb" and then "a\nb".
        QString shown = cp949::Decode(lines);
        if (shown.endsWith(u'\n'))
            shown.chop(1);
        shown.remove(u'\r');
        Print(io.out, shown);
        return 0;
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace

int RunsCommand(const Args& args, const Io& io) {
    // --errors names one run by itself; the batch options are refused alongside it, while
    // --withdrawal is not among those checked.
    if (args.Has("--errors")) {
        QString error = Unexpected(args, 0);
        // Only the first batch option found is reported, because later ones are skipped once error
        // is set.
        for (const char* option : {"--date", "--kind", "--gikwan", "--company"})
            if (error.isEmpty() && args.Has(option))
                error = QStringLiteral("--errors names one run: ") + QLatin1String(option) +
                        QStringLiteral(" is not taken with it");
        if (!error.isEmpty())
            return BadArguments(io, *FindCommand(QStringLiteral("runs")), error);
        return RunRejects(args.Value("--errors"), io);
    }
    BatchArgs a;
    QString error = ReadBatch(args, &a);
    // runs covers every company of the batch, so --company is refused rather than ignored.
    if (error.isEmpty() && !a.company.isEmpty())
        error = QStringLiteral("runs lists the whole batch: --company is not taken");
    if (error.isEmpty())
        error = Unexpected(args, 0);
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("runs")), error);
    return OnBatch(a, io, false, [&](Workbench& bench, Ui&) {
        // The first three values of the controller's Batch() params, together with the side,
        // select the runs listed.
        const Params batch = bench.controller.Batch();
        for (const QStringList& row :
             RunRows(RunLog::BatchRuns(bench.controller.store(), a.withdrawal, batch[0].toString(), batch[1].toString(),
                                       batch[2].toString())))
            Print(io.out, row.join(u'\t'));
        return 0;
    });
}

int UndoRunCommand(const Args& args, const Io& io) {
    const Command& command = *FindCommand(QStringLiteral("undo-run"));
    QString error = Unexpected(args, 1);
    const QString text = args.files.value(0);
    qint64 id = 0;
    // A missing id gets a message pointing at the runs command; a present one must pass ReadRunId.
    if (error.isEmpty() && text.isEmpty())
        error = QStringLiteral("undo-run needs the ID of an import run (belnorfb runs lists them)");
    else if (error.isEmpty())
        error = ReadRunId(text, &id);
    if (!error.isEmpty())
        return BadArguments(io, command, error);
    // The id alone does not choose the side: --withdrawal picks the profile the undo runs under.
    const bool withdrawal = args.Flag("--withdrawal");
    try {
        std::unique_ptr<Store> store = Store::Open();
        const UndoResult r = UndoImportRun(*store, withdrawal ? Profile::Withdrawal() : Profile::Deposit(), id);
        if (r.code == UndoResult::Code::Undone) {
            Print(io.out, r.message);
            return 0;
        }
        Print(io.err, QStringLiteral("error: ") + r.message);
        // An Unknown result exits 2, like a malformed argument; every other refusal exits 1.
        return r.code == UndoResult::Code::Unknown ? 2 : 1;
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

int ErrorsCommand(const Args& args, const Io& io) {
    BatchArgs a;
    QString error = ReadBatch(args, &a);
    if (error.isEmpty() && !a.company.isEmpty())
        error = QStringLiteral("errors covers every company of the batch: --company is not taken");
    const QString sheet = args.Value("--xlsx");
    // Has tells "--xlsx" given with an empty value apart from no --xlsx at all; only the first is
    // refused.
    if (error.isEmpty() && args.Has("--xlsx") && sheet.isEmpty())
        error = QStringLiteral("--xlsx OUT.xlsx is needed");
    if (error.isEmpty())
        error = Unexpected(args, 0);
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("errors")), error);
    return OnBatch(a, io, false, [&](Workbench& bench, Ui&) {
        // As the inquiry window writes it with no row selected: every row it lists.
        ErrorDataInquiry& inquiry = bench.inquiry;
        if (!inquiry.Inquire())
            return 1;
        if (!sheet.isEmpty()) {
            // The empty selection means every row the inquiry lists, as the window writes with no
            // row selected.
            inquiry.WriteSheet(sheet, {});
            // The sheet's path is printed absolute and with native separators, whatever form was
            // given.
            Print(io.out, QDir::toNativeSeparators(QFileInfo(sheet).absoluteFilePath()));
            return 0;
        }
        if (!inquiry.WriteErrorData({}))
            return 1;
        Print(io.out, QDir::toNativeSeparators(inquiry.ErrorDataPath()));
        return 0;
    });
}

int PrintCommand(const Args& args, const Io& io) {
    BatchArgs a;
    QString error = ReadBatch(args, &a);
    // Defaults are unprocessed requests in date order.
    const QString result = args.Has("--result") ? args.Value("--result") : QStringLiteral("unprocessed");
    const QString order = args.Has("--order") ? args.Value("--order") : QStringLiteral("date");
    QString pdf, xlsx;
    // The position in these lists is the index set on the selection below: "unprocessed" 0,
    // "normal" 1, "all" 2; "date" 0, "company" 1.
    const QStringList results{QStringLiteral("unprocessed"), QStringLiteral("normal"), QStringLiteral("all")};
    const QStringList orders{QStringLiteral("date"), QStringLiteral("company")};
    if (error.isEmpty())
        error = Unexpected(args, 0);
    if (error.isEmpty())
        error = ReadReportFiles(args, &pdf, &xlsx);
    if (error.isEmpty()) {
        if (!results.contains(result))
            error = QStringLiteral("--result is unprocessed, normal or all");
        else if (!orders.contains(order))
            error = QStringLiteral("--order is date or company");
    }
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("print")), error);
    return OnBatch(a, io, true, [&](Workbench& bench, Ui& ui) {
        const WorkbenchController& c = bench.controller;
        PrintSelection selection(ui, bench.controller.store(), c.clock(), a.withdrawal, c.SelectedTradeCode,
                                 c.SelectedGikwanCode, c.Settings.BranchName);
        selection.Open();
        // A negative company index after Open means the selection has no company list to print
        // from, so the run stops with exit 1.
        if (selection.Companies.index < 0)
            return 1;
        selection.PrintDate = QDate::fromString(a.date, QStringLiteral("yyyyMMdd"));
        // Index 0 of the selection's company list is the whole batch, so a code's index is shifted
        // by one: with CompanyCodes ["A","B"], --company B gives 1 + 1 = 2. A code that is not in
        // the list gives -1 + 1 = 0.
        selection.Companies.index = a.company.isEmpty() ? 0 : int(selection.CompanyCodes.indexOf(a.company)) + 1;
        selection.Results.index = int(results.indexOf(result));
        selection.Orders.index = int(orders.indexOf(order));
        // The report is built first; WriteReports then writes whichever of the PDF and the
        // spreadsheet were asked for.
        if (!selection.Print())
            return 1;
        return WriteReports(selection, pdf, xlsx, io);
    });
}

} // namespace belnorfb::cli
