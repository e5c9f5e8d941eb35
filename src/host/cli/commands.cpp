#include "host/cli/commands.h"

#include "common/reportpaint.h"
#include "core/account.h"
#include "core/clock.h"
#include "core/decode.h"
#include "core/paths.h"
#include "core/requestreport.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "core/ui.h"
#include "groupmanager/logic/groupcontroller.h"
#include "host/demo/demo.h"
#include "host/logic/results.h"
#include "workbench/logic/controller.h"
#include "common/logic/printselection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <functional>
#include <memory>

namespace belnorfb {

namespace {

void Print(std::FILE* f, const QString& text) {
    std::fputs(text.toUtf8().constData(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

const QStringList kWindowCommands{QString(), QStringLiteral("ferrin"), QStringLiteral("ostrel"),
                                  QStringLiteral("gruvel")};

// The folder must exist (made if need be) and take a new file.
bool MakeWritableFolder(const QString& folder, std::FILE* err) {
    if (!QDir().mkpath(folder)) {
        Print(err, QStringLiteral("error: cannot create the folder ") + QDir::toNativeSeparators(folder));
        return false;
    }
    QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
    if (!probe.open()) {
        Print(err, QStringLiteral("error: the folder ") + QDir::toNativeSeparators(folder) +
                       QStringLiteral(" cannot be written: ") + probe.errorString());
        return false;
    }
    return true;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--home")) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("--home needs a folder");
                return line;
            }
            line.home = arguments[++i];
        } else if (a.startsWith(QStringLiteral("--home="))) {
            line.home = a.mid(7);
        } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            line.help = true;
        } else if (line.command.isEmpty() && !a.startsWith(u'-')) {
            line.command = a;
        } else {
            line.args << a;
        }
    }
    if (line.command.isEmpty() && !line.args.isEmpty() && !line.help)
        line.error = QStringLiteral("unknown option ") + line.args.first();
    return line;
}

bool NeedsWindows(const CommandLine& line) {
    return !line.help && line.error.isEmpty() && kWindowCommands.contains(line.command);
}

QString UsageText() {
    return QStringLiteral(
        "usage: belnorfb [--home DIR] [COMMAND [ARGS]]\n"
        "\n"
        "Bulk deposits and withdrawals for a branch: the three desk windows and their\n"
        "headless commands. The home folder (--home, else BELNORFB_HOME, else ~/belnorfb)\n"
        "holds config.ini, the store belnorfb.sqlite, data/ and send/.\n"
        "\n"
        "commands:\n"
        "  (none)                        open the launcher\n"
        "  init                          create the home folder and the store (keeps what exists)\n"
        "  demo                          init, then fill the home with a demo branch\n"
        "  ferrin                        open the deposit workbench (입금 화면)\n"
        "  ostrel                        open the withdrawal workbench (출금 화면)\n"
        "  gruvel                        open the withdrawal group manager (출금그룹관리)\n"
        "  check-account BANK ACCOUNT    check an account number against its bank's rules:\n"
        "                                prints ok (exit 0), fail (exit 1) or error: ... (exit 2)\n"
        "  send [--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan INSTITUTION_CODE\n"
        "       [--company COMPANY_CODE] write the batch's transmission file (send/yyyymm/dd/CODE.Dat);\n"
        "                                the per-company summary on stdout, the file's path last\n"
        "  import [--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan INSTITUTION_CODE\n"
        "       --company COMPANY_CODE --layout NN [--pay-kind CODE] [--passbook TEXT] FILE\n"
        "                                convert a client's text file with the company's stored layout;\n"
        "                                prints the converted and error counts and the error file\n"
        "  errors [--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan INSTITUTION_CODE\n"
        "                                write the error data file of the batch's failed requests\n"
        "                                (data/Err_yyyy-mm-dd.txt) and print its path\n"
        "  print [--withdrawal] --date YYYYMMDD --kind CODE --gikwan CODE [--company CODE]\n"
        "       [--result unprocessed|normal|all] [--order date|company] --pdf OUT.pdf\n"
        "                                write the request report as PDF; prints lines, amount, pages\n"
        "  group-import --company CODE --group CODE --kind CODE --gikwan CODE --layout NN FILE\n"
        "                                read a client's file into a withdrawal group with the\n"
        "                                company's stored layout; prints the counts and the error file\n"
        "  group-print [--company CODE] [--group CODE] [--order group|company] --kind CODE\n"
        "       --gikwan CODE --pdf OUT.pdf  write the group items report as PDF\n"
        "  results FILE                  bring the centre's result file (CSV, code page 949: date, kind,\n"
        "                                institution code, sequence number, result class, result code)\n"
        "                                into the requests and their batches' history rows; prints the\n"
        "                                lines that match no request (exit 1 when there are any)\n"
        "\n"
        "environment:\n"
        "  BELNORFB_HOME    the home folder when --home is not given\n"
        "  BELNORFB_STORE   another store than <home>/belnorfb.sqlite: a file path, or a shared store\n"
        "                   postgresql://user@host:port/dbname (the password from PGPASSWORD,\n"
        "                   ~/.pgpass or <home>/store.ini); store.ini's [store] url= does the same\n");
}

int InitHome(std::FILE* out, std::FILE* err) {
    const Paths paths = HomePaths();
    for (const QString& folder : {paths.home, paths.DataFolder(), paths.SendFolder()})
        if (!MakeWritableFolder(folder, err))
            return 1;
    try {
        const StoreTarget target = Store::Target();
        if (target.engine == Engine::PostgreSQL) {
            // The database itself is made by the server's administrator; its tables are made here.
            Store::Create(target);
            Print(out, QStringLiteral("store ready: ") + target.Display());
        } else {
            const bool existed = QFileInfo::exists(target.path);
            Store::Create(target);
            Print(out,
                  (existed ? QStringLiteral("store kept: ") : QStringLiteral("store created: ")) + target.Display());
        }
    } catch (const StoreError& e) {
        Print(err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    Print(out, QStringLiteral("home: ") + QDir::toNativeSeparators(paths.home));
    return 0;
}

int CheckAccountCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    if (args.size() != 2) {
        Print(err, QStringLiteral("usage: belnorfb check-account BANK ACCOUNT"));
        Print(out, QStringLiteral("error: check-account needs a bank code and an account number"));
        return 2;
    }
    const QString& bank = args[0];
    const QString& account = args[1];
    // The same tests the windows make before they check an account.
    if (bank.size() < 2) {
        Print(out, QStringLiteral("error: 은행코드 오류입니다. (the bank code needs two digits)"));
        return 2;
    }
    if (!IsDigits(bank)) {
        Print(out, QStringLiteral("error: 은행코드는 숫자만 입력 가능합니다. (the bank code must be a number)"));
        return 2;
    }
    try {
        if (CheckAccount(account, bank)) {
            Print(out, QStringLiteral("ok"));
            return 0;
        }
        Print(out, QStringLiteral("fail"));
        if (account.isEmpty())
            Print(err, QStringLiteral("the account number is empty"));
        return 1;
    } catch (const std::exception& e) {
        Print(out, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 2;
    }
}

BatchArgs ParseBatchArgs(const QStringList& args) {
    BatchArgs a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        QString* target = s == QStringLiteral("--date")      ? &a.date
                          : s == QStringLiteral("--kind")    ? &a.kind
                          : s == QStringLiteral("--gikwan")  ? &a.gikwan
                          : s == QStringLiteral("--company") ? &a.company
                                                             : nullptr;
        if (s == QStringLiteral("--withdrawal")) {
            a.withdrawal = true;
        } else if (target) {
            if (i + 1 >= args.size()) {
                a.error = s + QStringLiteral(" needs a value");
                return a;
            }
            *target = args[++i];
        } else {
            a.rest << s;
        }
    }
    if (a.date.isEmpty() || a.kind.isEmpty() || a.gikwan.isEmpty())
        a.error = QStringLiteral("--date, --kind and --gikwan are needed");
    else if (!QDate::fromString(a.date, QStringLiteral("yyyyMMdd")).isValid())
        a.error = QStringLiteral("--date must be a date written YYYYMMDD: ") + a.date;
    return a;
}

namespace {

// A malformed command line: the error and the command's usage, exit code 2.
int BadArguments(std::FILE* err, const QString& error, const QString& usage) {
    Print(err, QStringLiteral("error: ") + error);
    Print(err, QStringLiteral("usage: belnorfb [--home DIR] ") + usage);
    return 2;
}

// Prints the run's summary: name, count and amount of each company, tab-separated.
class PrintedWindows final : public WorkbenchWindows {
public:
    explicit PrintedWindows(std::FILE* out) : m_out(out) {}
    void ShowTransmissionSummary(const QString&, const QList<CompanySum>& rows) override {
        for (const CompanySum& s : rows)
            Print(m_out, s.companyCode + u'\t' + s.name + u'\t' + s.count + u'\t' + s.amount);
    }

    void ShowErrorText(const QString&) override {} // the path is printed instead

private:
    std::FILE* m_out;
};

// Sets a workbench on the batch of the arguments, as a clerk would pick it: kind, date,
// company. Returns an error text for arguments that name nothing.
QString SelectBatch(WorkbenchController& c, const BatchArgs& a) {
    int kind = -1;
    for (int i = 0; i < c.TradeCodes.size(); ++i)
        if (c.TradeCodes[i] == a.kind && c.GikwanCodes[i].trimmed() == a.gikwan.trimmed())
            kind = i;
    if (kind < 0)
        return QStringLiteral("no transfer kind %1 with institution code %2").arg(a.kind, a.gikwan);
    if (kind != c.TradeKinds.index)
        c.TradeKindChanged(kind);
    if (!a.company.isEmpty()) {
        const int company = int(c.CompanyCodes.indexOf(a.company));
        if (company < 0)
            return QStringLiteral("no company ") + a.company;
        c.CompanyChanged(company);
    }
    c.DateChanged(QDate::fromString(a.date, QStringLiteral("yyyyMMdd")));
    return {};
}

// A workbench shown and set on the batch of the arguments. Null with `code` set (2 for
// arguments that name nothing) when it cannot be.
std::unique_ptr<WorkbenchController> OpenBatch(const BatchArgs& a, Ui& ui, std::FILE* err, int* code) {
    auto c = std::make_unique<WorkbenchController>(a.withdrawal ? Profile::Withdrawal() : Profile::Deposit(), ui,
                                                   CurrentClock());
    c->ShowSequence();
    if (const QString problem = SelectBatch(*c, a); !problem.isEmpty()) {
        Print(err, QStringLiteral("error: ") + problem);
        *code = 2;
        return nullptr;
    }
    return c;
}

// Runs `body` on the controller that `open` shows and sets as the arguments say, messages on
// `err`, every question answered Yes. `open` gives null, with the exit code set, when the
// arguments name nothing; a failure is printed and gives 1.
template <typename Controller, typename Open>
int Headless(std::FILE* err, bool checkGikwan, const Open& open, const std::function<int(Controller&, Ui&)>& body) {
    ConsoleUi ui(err);
    try {
        int code = 0;
        const std::unique_ptr<Controller> opened = open(ui, &code);
        if (!opened)
            return code;
        if (checkGikwan && !opened->CheckGikwanCodeLength())
            return 1;
        return body(*opened, ui);
    } catch (const std::exception& e) {
        Print(err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

// Runs `body` on a workbench set on the batch of the arguments.
int OnBatch(const BatchArgs& a, std::FILE* err, bool checkGikwan,
            const std::function<int(WorkbenchController&, Ui&)>& body) {
    return Headless<WorkbenchController>(
        err, checkGikwan, [&](Ui& ui, int* code) { return OpenBatch(a, ui, err, code); }, body);
}

// What an import run did: converted and error counts, and the error file or "-".
void PrintConversion(std::FILE* out, int converted, int errors, const QString& errorFile) {
    Print(out, QStringLiteral("converted %1").arg(converted));
    Print(out, QStringLiteral("errors %1").arg(errors));
    Print(out, errors > 0 ? QDir::toNativeSeparators(errorFile) : QStringLiteral("-"));
}

// Writes a report's PDF and prints its figures and path; 0 written, 1 not.
int WritePdfReport(PrintChoices& selection, const QString& pdf, std::FILE* out, std::FILE* err) {
    ReportTotals totals;
    int pages = 0;
    QString problem;
    const bool written = WriteReportPdf(
        pdf,
        [&](report::PageSink& sink) {
            report::PageCounter counting(&sink);
            totals = selection.Generate(counting);
            pages = counting.pages;
        },
        &problem);
    if (!written) {
        Print(err,
              QStringLiteral("error: cannot write ") + QDir::toNativeSeparators(pdf) + QStringLiteral(": ") + problem);
        return 1;
    }
    Print(out, QStringLiteral("lines %1").arg(totals.lines));
    Print(out, QStringLiteral("amount ") + FormatAmount(totals.amount));
    Print(out, QStringLiteral("pages %1").arg(pages));
    Print(out, QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()));
    return 0;
}

} // namespace

int SendCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    const BatchArgs a = ParseBatchArgs(args);
    if (!a.error.isEmpty() || !a.rest.isEmpty())
        return BadArguments(err, a.error.isEmpty() ? QStringLiteral("unknown argument ") + a.rest.first() : a.error,
                            QStringLiteral("send [--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan "
                                           "INSTITUTION_CODE [--company COMPANY_CODE]"));
    return OnBatch(a, err, false, [&](WorkbenchController& c, Ui&) {
        PrintedWindows windows(out);
        c.SetWindows(&windows);
        if (!c.BitBtn7Click())
            return 1;
        Print(out, QDir::toNativeSeparators(c.LastTransmissionFile));
        return 0;
    });
}

int ImportCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    BatchArgs a = ParseBatchArgs(args);
    QString layout, payKind, passbook, file;
    bool payKindGiven = false;
    QStringList rest;
    for (int i = 0; i < a.rest.size(); ++i) {
        const QString& s = a.rest[i];
        QString* target = s == QStringLiteral("--layout")     ? &layout
                          : s == QStringLiteral("--pay-kind") ? &payKind
                          : s == QStringLiteral("--passbook") ? &passbook
                                                              : nullptr;
        if (target) {
            if (i + 1 >= a.rest.size()) {
                a.error = s + QStringLiteral(" needs a value");
                break;
            }
            *target = a.rest[++i];
            payKindGiven = payKindGiven || target == &payKind;
        } else if (!s.startsWith(QStringLiteral("--")) && file.isEmpty()) {
            file = s;
        } else {
            rest << s;
        }
    }
    if (a.error.isEmpty()) {
        if (a.company.isEmpty() || layout.isEmpty() || file.isEmpty())
            a.error = QStringLiteral("--company, --layout and a FILE are needed");
        else if (!rest.isEmpty())
            a.error = QStringLiteral("unknown argument ") + rest.first();
        else if (!passbook.isEmpty() && !PassbookTextProblem(passbook).isEmpty())
            a.error = PassbookTextProblem(passbook) + QStringLiteral(" (--passbook)");
    }
    if (!a.error.isEmpty())
        return BadArguments(err, a.error,
                            QStringLiteral("import [--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan "
                                           "INSTITUTION_CODE --company COMPANY_CODE --layout NN [--pay-kind CODE] "
                                           "[--passbook TEXT] FILE"));
    return OnBatch(a, err, true, [&](WorkbenchController& c, Ui&) {
        PrintedWindows windows(out);
        c.SetWindows(&windows);
        c.SelectedLayout = layout;
        const QString corvan = c.Settings.CorvanGubun;
        c.ImportPayKind = payKindGiven   ? payKind
                          : a.withdrawal ? WithdrawalMoneyCode(0, c.MoneyKinds.items.value(0), corvan)
                                         : DepositPayKindCode(0, corvan);
        c.ImportPassbookText = passbook;
        if (!c.ConvertTextFile(file, c.NextRcnt()))
            return 1;
        c.ClearEntryFields();
        PrintConversion(out, c.ConvertedCount, c.ErrorCount, c.ErrorFilePath);
        return 0;
    });
}

int ErrorsCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    const BatchArgs a = ParseBatchArgs(args);
    QString error = a.error;
    if (error.isEmpty() && !a.company.isEmpty())
        error = QStringLiteral("errors covers every company of the batch: --company is not taken");
    if (error.isEmpty() && !a.rest.isEmpty())
        error = QStringLiteral("unknown argument ") + a.rest.first();
    if (!error.isEmpty())
        return BadArguments(err, error,
                            QStringLiteral("errors [--withdrawal] --date YYYYMMDD --kind TRADE_CODE --gikwan "
                                           "INSTITUTION_CODE"));
    return OnBatch(a, err, false, [&](WorkbenchController& c, Ui&) {
        // The inquiry window writes every row it lists.
        class WriteAll final : public WorkbenchWindows {
        public:
            explicit WriteAll(WorkbenchController& c) : m_c(c) {}
            void ShowTransmissionSummary(const QString&, const QList<CompanySum>&) override {}
            void ShowErrorText(const QString&) override {}
            void ShowErrorData() override { written = m_c.WriteErrorData({}); }
            bool written = false;

        private:
            WorkbenchController& m_c;
        } windows(c);
        c.SetWindows(&windows);
        if (!c.BitBtn1Click() || !windows.written)
            return 1;
        Print(out, QDir::toNativeSeparators(c.ErrorDataPath()));
        return 0;
    });
}

int PrintCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    BatchArgs a = ParseBatchArgs(args);
    QString result = QStringLiteral("unprocessed"), order = QStringLiteral("date"), pdf;
    for (int i = 0; a.error.isEmpty() && i < a.rest.size(); ++i) {
        const QString& s = a.rest[i];
        QString* target = s == QStringLiteral("--result")  ? &result
                          : s == QStringLiteral("--order") ? &order
                          : s == QStringLiteral("--pdf")   ? &pdf
                                                           : nullptr;
        if (!target)
            a.error = QStringLiteral("unknown argument ") + s;
        else if (i + 1 >= a.rest.size())
            a.error = s + QStringLiteral(" needs a value");
        else
            *target = a.rest[++i];
    }
    const QStringList results{QStringLiteral("unprocessed"), QStringLiteral("normal"), QStringLiteral("all")};
    const QStringList orders{QStringLiteral("date"), QStringLiteral("company")};
    if (a.error.isEmpty()) {
        if (pdf.isEmpty())
            a.error = QStringLiteral("--pdf OUT.pdf is needed");
        else if (!results.contains(result))
            a.error = QStringLiteral("--result is unprocessed, normal or all");
        else if (!orders.contains(order))
            a.error = QStringLiteral("--order is date or company");
    }
    if (!a.error.isEmpty())
        return BadArguments(err, a.error,
                            QStringLiteral("print [--withdrawal] --date YYYYMMDD --kind CODE --gikwan CODE "
                                           "[--company CODE] [--result unprocessed|normal|all] [--order "
                                           "date|company] --pdf OUT.pdf"));
    return OnBatch(a, err, true, [&](WorkbenchController& c, Ui& ui) {
        PrintSelection selection(ui, c.store(), c.clock(), a.withdrawal, c.SelectedTradeCode, c.SelectedGikwanCode,
                                 c.Settings.BranchName);
        selection.Open();
        if (selection.Companies.index < 0)
            return 1;
        selection.PrintDate = QDate::fromString(a.date, QStringLiteral("yyyyMMdd"));
        selection.Companies.index = a.company.isEmpty() ? 0 : int(selection.CompanyCodes.indexOf(a.company)) + 1;
        selection.Results.index = int(results.indexOf(result));
        selection.Orders.index = int(orders.indexOf(order));
        if (!selection.Print())
            return 1;
        return WritePdfReport(selection, pdf, out, err);
    });
}

namespace {

// The options of the group commands: every option takes a value; the rest are files.
struct GroupArgs {
    QString kind, gikwan, company, group, layout, order, pdf;
    QStringList files;
    QString error;
};

GroupArgs ParseGroupArgs(const QStringList& args, const QStringList& allowed) {
    GroupArgs a;
    const std::pair<const char*, QString GroupArgs::*> options[] = {
        {"--kind", &GroupArgs::kind},   {"--gikwan", &GroupArgs::gikwan}, {"--company", &GroupArgs::company},
        {"--group", &GroupArgs::group}, {"--layout", &GroupArgs::layout}, {"--order", &GroupArgs::order},
        {"--pdf", &GroupArgs::pdf}};
    for (int i = 0; i < args.size() && a.error.isEmpty(); ++i) {
        const QString& s = args[i];
        QString GroupArgs::*target = nullptr;
        for (const auto& [name, member] : options)
            if (s == QLatin1String(name) && allowed.contains(s))
                target = member;
        if (target) {
            if (i + 1 >= args.size())
                a.error = s + QStringLiteral(" needs a value");
            else
                a.*target = args[++i];
        } else if (s.startsWith(QStringLiteral("--"))) {
            a.error = QStringLiteral("unknown argument ") + s;
        } else {
            a.files << s;
        }
    }
    if (a.error.isEmpty() && (a.kind.isEmpty() || a.gikwan.isEmpty()))
        a.error = QStringLiteral("--kind and --gikwan are needed");
    return a;
}

// A group manager shown and set on the kind, company and group of the arguments, as a clerk
// would pick them. Null with `code` set when they name nothing (2) or it cannot open (1).
std::unique_ptr<GroupManagerController> OpenGroups(const GroupArgs& a, Ui& ui, std::FILE* err, int* code) {
    auto c = std::make_unique<GroupManagerController>(ui);
    c->ShowSequence();
    const auto fail = [&](const QString& problem) {
        Print(err, QStringLiteral("error: ") + problem);
        *code = 2;
        return nullptr;
    };
    int kind = -1;
    for (int i = 0; i < c->TradeCodes.size(); ++i)
        if (c->TradeCodes[i] == a.kind && c->GikwanCodes[i].trimmed() == a.gikwan.trimmed())
            kind = i;
    if (kind < 0)
        return fail(QStringLiteral("no withdrawal transfer kind %1 with institution code %2").arg(a.kind, a.gikwan));
    if (kind != c->TradeKinds.index)
        c->TradeKindChanged(kind);
    if (!a.company.isEmpty()) {
        const int company = int(c->CompanyCodes.indexOf(a.company));
        if (company < 0)
            return fail(QStringLiteral("no company ") + a.company);
        c->CompanyChanged(company);
    }
    if (!a.group.isEmpty()) {
        const int group = int(c->GroupCodes.indexOf(a.group));
        if (group < 0)
            return fail(QStringLiteral("no group ") + a.group);
        c->GroupChanged(group);
    }
    return c;
}

// Runs `body` on a group manager set on the kind, company and group of the arguments.
int OnGroups(const GroupArgs& a, std::FILE* err, const std::function<int(GroupManagerController&, Ui&)>& body) {
    return Headless<GroupManagerController>(
        err, true, [&](Ui& ui, int* code) { return OpenGroups(a, ui, err, code); }, body);
}

} // namespace

int GroupImportCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    GroupArgs a =
        ParseGroupArgs(args, {QStringLiteral("--kind"), QStringLiteral("--gikwan"), QStringLiteral("--company"),
                              QStringLiteral("--group"), QStringLiteral("--layout")});
    if (a.error.isEmpty() && (a.company.isEmpty() || a.group.isEmpty() || a.layout.isEmpty() || a.files.size() != 1))
        a.error = QStringLiteral("--company, --group, --layout and one FILE are needed");
    if (!a.error.isEmpty())
        return BadArguments(err, a.error,
                            QStringLiteral("group-import --company CODE --group CODE --kind CODE --gikwan CODE "
                                           "--layout NN FILE"));
    return OnGroups(a, err, [&](GroupManagerController& c, Ui&) {
        c.SelectedLayout = a.layout;
        if (!c.ConvertGroupFile(a.files.first()))
            return 1;
        PrintConversion(out, c.ConvertedCount, c.ErrorCount, c.ErrorFilePath);
        return 0;
    });
}

int GroupPrintCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    GroupArgs a =
        ParseGroupArgs(args, {QStringLiteral("--kind"), QStringLiteral("--gikwan"), QStringLiteral("--company"),
                              QStringLiteral("--group"), QStringLiteral("--order"), QStringLiteral("--pdf")});
    const QStringList orders{QStringLiteral("group"), QStringLiteral("company")};
    if (a.order.isEmpty())
        a.order = orders.first();
    if (a.error.isEmpty()) {
        if (a.pdf.isEmpty())
            a.error = QStringLiteral("--pdf OUT.pdf is needed");
        else if (!orders.contains(a.order))
            a.error = QStringLiteral("--order is group or company");
        else if (!a.files.isEmpty())
            a.error = QStringLiteral("unknown argument ") + a.files.first();
    }
    if (!a.error.isEmpty())
        return BadArguments(err, a.error,
                            QStringLiteral("group-print [--company CODE] [--group CODE] [--order group|company] "
                                           "--kind CODE --gikwan CODE --pdf OUT.pdf"));
    // The company and group are the dialog's choices here, not the manager's.
    GroupArgs kindOnly = a;
    kindOnly.company.clear();
    kindOnly.group.clear();
    return OnGroups(kindOnly, err, [&](GroupManagerController& c, Ui& ui) {
        GroupPrintSelection selection(ui, c.store(), CurrentClock(), c.SelectedTradeCode(), c.SelectedGikwanCode,
                                      c.TradeKinds.items.value(c.TradeKinds.index), c.BranchName);
        selection.Open();
        if (selection.Groups.index < 0)
            return 1;
        const auto choose = [&](const QString& value, const QStringList& codes, ChoiceList& list, const char* what) {
            if (value.isEmpty())
                return true;
            const int i = int(codes.indexOf(value));
            if (i < 0) {
                Print(err, QStringLiteral("error: no %1 ").arg(QLatin1String(what)) + value);
                return false;
            }
            list.index = i + 1;
            return true;
        };
        if (!choose(a.company, selection.CompanyCodes, selection.Companies, "company") ||
            !choose(a.group, selection.GroupCodes, selection.Groups, "group"))
            return 2;
        selection.Orders.index = int(orders.indexOf(a.order));
        if (!selection.Print())
            return 1;
        return WritePdfReport(selection, a.pdf, out, err);
    });
}

int ResultsCommand(const QStringList& args, std::FILE* out, std::FILE* err) {
    if (args.size() != 1 || args.first().startsWith(QStringLiteral("--")))
        return BadArguments(
            err, args.isEmpty() ? QStringLiteral("results needs a FILE") : QStringLiteral("results takes one FILE"),
            QStringLiteral("results FILE"));
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        Print(err, QStringLiteral("error: cannot read ") + QDir::toNativeSeparators(args.first()) +
                       QStringLiteral(": ") + file.errorString());
        return 1;
    }
    try {
        std::unique_ptr<Store> store = Store::Open();
        const ResultReport report = ApplyResults(*store, file.readAll(), CurrentClock().Today());
        for (const QString& line : ResultReportText(report))
            Print(out, line);
        return report.AllApplied() ? 0 : 1;
    } catch (const std::exception& e) {
        Print(err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

bool NeedsGui(const CommandLine& line) {
    return line.error.isEmpty() && !line.help &&
           (line.command == QStringLiteral("print") || line.command == QStringLiteral("group-print"));
}

int RunCommand(const CommandLine& line, std::FILE* out, std::FILE* err) {
    if (!line.error.isEmpty()) {
        Print(err, QStringLiteral("error: ") + line.error);
        Print(err, UsageText());
        return 2;
    }
    if (line.help) {
        Print(out, UsageText());
        return 0;
    }
    if (!line.home.isEmpty())
        SetHomeFolder(line.home);
    const QString& c = line.command;
    if (c == QStringLiteral("check-account"))
        return CheckAccountCommand(line.args, out, err);
    if (c == QStringLiteral("send"))
        return SendCommand(line.args, out, err);
    if (c == QStringLiteral("import"))
        return ImportCommand(line.args, out, err);
    if (c == QStringLiteral("errors"))
        return ErrorsCommand(line.args, out, err);
    if (c == QStringLiteral("print"))
        return PrintCommand(line.args, out, err);
    if (c == QStringLiteral("group-import"))
        return GroupImportCommand(line.args, out, err);
    if (c == QStringLiteral("group-print"))
        return GroupPrintCommand(line.args, out, err);
    if (c == QStringLiteral("results"))
        return ResultsCommand(line.args, out, err);
    if (c == QStringLiteral("init") || c == QStringLiteral("demo")) {
        if (!line.args.isEmpty()) {
            Print(err, QStringLiteral("error: ") + c + QStringLiteral(" takes no arguments"));
            return 2;
        }
        if (const int rc = InitHome(out, err); rc != 0)
            return rc;
        if (c == QStringLiteral("init"))
            return 0;
        try {
            std::unique_ptr<Store> store = Store::Open();
            const DemoReport r = FillDemo(*store, HomePaths(), CurrentClock().Today());
            Print(out,
                  r.created ? QStringLiteral("demo branch written:") : QStringLiteral("demo branch already there:"));
            Print(out, QStringLiteral("  %1 banks, %2 companies, %3 transfer kinds, %4 holidays")
                           .arg(r.banks)
                           .arg(r.companies)
                           .arg(r.tradeKinds)
                           .arg(r.holidays));
            Print(out, QStringLiteral("  %1 groups with %2 items, %3 requests, %4 import layouts, %5 sample files")
                           .arg(r.groups)
                           .arg(r.groupItems)
                           .arg(r.requests)
                           .arg(r.layouts)
                           .arg(r.files));
            return 0;
        } catch (const std::exception& e) {
            Print(err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
            return 1;
        }
    }
    Print(err, QStringLiteral("error: unknown command ") + c);
    Print(err, UsageText());
    return 2;
}

} // namespace belnorfb
