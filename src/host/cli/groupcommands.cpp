// The commands on the withdrawal groups: group-import and group-print. Each sets a headless
// group manager on the kind, company and group of the arguments, as a clerk would pick them.
#include "common/logic/printselection.h"
#include "core/clock.h"
#include "groupmanager/logic/groupimport.h"
#include "core/outputfile.h"
#include "host/cli/command.h"
#include "host/cli/headless.h"

namespace belnorfb::cli {

namespace {

// The choices of a group command; the kind and its institution code are always needed.
struct GroupArgs {
    // Filled by ReadGroupArgs from the options of the same names. An empty company or group means
    // the option was absent, and OpenGroups then keeps the manager's current choice.
    QString kind, gikwan, company, group;
};

// All four options are read before any check, so `a` is filled even when an error comes back. An
// unknown argument is reported ahead of a missing --kind or --gikwan.
QString ReadGroupArgs(const Args& args, GroupArgs* a) {
    a->kind = args.Value("--kind");
    a->gikwan = args.Value("--gikwan");
    a->company = args.Value("--company");
    a->group = args.Value("--group");
    if (!args.unknown.isEmpty())
        return QStringLiteral("unknown argument ") + args.unknown;
    if (a->kind.isEmpty() || a->gikwan.isEmpty())
        return QStringLiteral("--kind and --gikwan are needed");
    return {};
}

// A group manager shown and set on the kind, company and group of the arguments. Null with
// `code` set (2) when they name nothing.
std::unique_ptr<GroupManager> OpenGroups(const GroupArgs& a, Ui& ui, const Io& io, int* code) {
    auto manager = std::make_unique<GroupManager>(ui);
    GroupManagerController& c = manager->controller;
    // The code lists searched below are read only after ShowSequence has run.
    c.ShowSequence();
    // Prints the problem, sets exit code 2 and returns null, which becomes an empty unique_ptr;
    // Headless then returns that code without running the body.
    const auto fail = [&](const QString& problem) {
        Print(io.err, QStringLiteral("error: ") + problem);
        *code = 2;
        return nullptr;
    };
    // The loop does not stop at a match, so when several rows share a kind and institution code,
    // the last one wins. Both codes are trimmed, so " 123" matches "123".
    int kind = -1;
    for (int i = 0; i < c.TradeCodes.size(); ++i)
        if (c.TradeCodes[i] == a.kind && c.GikwanCodes[i].trimmed() == a.gikwan.trimmed())
            kind = i;
    if (kind < 0)
        return fail(QStringLiteral("no withdrawal transfer kind %1 with institution code %2").arg(a.kind, a.gikwan));
    // TradeKindChanged is called only when the found kind differs from the current selection.
    if (kind != c.TradeKinds.index)
        c.TradeKindChanged(kind);
    // The company is set before the group is looked up, so GroupCodes is read after CompanyChanged
    // has run.
    if (!a.company.isEmpty()) {
        const int company = int(c.CompanyCodes.indexOf(a.company));
        if (company < 0)
            return fail(QStringLiteral("no company ") + a.company);
        c.CompanyChanged(company);
    }
    if (!a.group.isEmpty()) {
        const int group = int(c.GroupCodes.indexOf(a.group));
        if (group < 0)
            return fail(QStringLiteral("no group ") + a.group);
        c.GroupChanged(group);
    }
    return manager;
}

// Opens the manager with the institution-code check on, so a kind whose code does not suit the
// branch ends the run with 1 before `body` runs.
int OnGroups(const GroupArgs& a, const Io& io, const std::function<int(GroupManager&, Ui&)>& body) {
    return Headless<GroupManager>(
        io, true, [&](Ui& ui, int* code) { return OpenGroups(a, ui, io, code); }, body);
}

} // namespace

// Exit 2 is for bad options, a layout the company lacks, or a kind, company or group that names
// nothing. Exit 1 is for an unusable input file (checked before any manager opens), an import
// failure, or a refusal. Company, group, layout and exactly one FILE are all required.
int GroupImportCommand(const Args& args, const Io& io) {
    GroupArgs a;
    QString error = ReadGroupArgs(args, &a);
    const QString layout = args.Value("--layout");
    if (error.isEmpty() && (a.company.isEmpty() || a.group.isEmpty() || layout.isEmpty() || args.files.size() != 1))
        error = QStringLiteral("--company, --group, --layout and one FILE are needed");
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("group-import")), error);
    if (const QString problem = InputFileProblem(args.files.first()); !problem.isEmpty()) {
        Print(io.err, QStringLiteral("error: ") + problem);
        return 1;
    }
    return OnGroups(a, io, [&](GroupManager& manager, Ui&) {
        if (const QString unknown = UnknownLayout(manager.controller.store(), a.company, layout); !unknown.isEmpty()) {
            Print(io.err, QStringLiteral("error: ") + unknown);
            return 2;
        }
        GroupFileImport& import = manager.import;
        import.SelectedLayout = layout;
        import.Repeat = args.Flag("--again") ? RepeatedFile::Convert : RepeatedFile::Refuse;
        if (!import.ConvertGroupFile(args.files.first())) {
            if (import.EarlierRun)
                Print(io.err, EarlierRunRefusal(*import.EarlierRun, QStringLiteral("group")));
            return 1;
        }
        PrintConversion(io.out, import.ConvertedCount, import.ErrorCount, import.ErrorFilePath);
        return 0;
    });
}

// Takes no FILE, since Unexpected is given 0. --order defaults to "group", the first of `orders`.
// At least one of --pdf and --xlsx must be named.
int GroupPrintCommand(const Args& args, const Io& io) {
    GroupArgs a;
    QString error = ReadGroupArgs(args, &a);
    const QStringList orders{QStringLiteral("group"), QStringLiteral("company")};
    const QString order = args.Value("--order").isEmpty() ? orders.first() : args.Value("--order");
    QString pdf, xlsx;
    if (error.isEmpty())
        error = ReadReportFiles(args, &pdf, &xlsx);
    if (error.isEmpty()) {
        if (!orders.contains(order))
            error = QStringLiteral("--order is group or company");
        else
            error = Unexpected(args, 0);
    }
    if (!error.isEmpty())
        return BadArguments(io, *FindCommand(QStringLiteral("group-print")), error);
    // The company and group are the dialog's choices here, not the manager's.
    GroupArgs kindOnly{a.kind, a.gikwan, {}, {}};
    return OnGroups(kindOnly, io, [&](GroupManager& manager, Ui& ui) {
        GroupManagerController& c = manager.controller;
        // The dialog starts from the kind the manager was set on. The company and group are then
        // chosen in the dialog below, not in the manager.
        GroupPrintSelection selection(ui, c.store(), CurrentClock(), c.SelectedTradeCode(), c.SelectedGikwanCode,
                                      c.TradeKinds.items.value(c.TradeKinds.index), c.BranchName);
        selection.Open();
        // If the dialog has no group selected after opening, the command gives 1 without printing
        // a message.
        if (selection.Groups.index < 0)
            return 1;
        const auto choose = [&](const QString& value, const QStringList& codes, ChoiceList& list, const char* what) {
            if (value.isEmpty())
                return true;
            const int i = int(codes.indexOf(value));
            if (i < 0) {
                Print(io.err, QStringLiteral("error: no %1 ").arg(QLatin1String(what)) + value);
                return false;
            }
            // Each list holds one entry ahead of its codes, so the code at position i is entry
            // i+1. For example, the first code (0) selects entry 1. An empty value leaves the
            // dialog's own choice.
            list.index = i + 1;
            return true;
        };
        if (!choose(a.company, selection.CompanyCodes, selection.Companies, "company") ||
            !choose(a.group, selection.GroupCodes, selection.Groups, "group"))
            return 2;
        // The position in `orders` is the dialog's order: 0 for group, 1 for company.
        selection.Orders.index = int(orders.indexOf(order));
        if (!selection.Print())
            return 1;
        return WriteReports(selection, pdf, xlsx, io);
    });
}

} // namespace belnorfb::cli
