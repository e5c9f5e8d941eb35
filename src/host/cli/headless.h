#pragma once
// What the commands that drive a library's logic share: the console in place of the
// windows, the failure that ends a run, and the printed outcome of imports and reports.

#include "core/runlog.h"
#include "core/ui.h"
#include "host/cli/command.h"

#include <QString>
#include <functional>
#include <memory>

namespace belnorfb {

class PrintChoices;
class Store;

namespace cli {

// Runs `body` on what `open` shows and sets as the arguments say, messages on the error
// stream, every question answered Yes. `open` gives null, with the exit code set, when the
// arguments name nothing; a failure is printed and gives 1. With `checkGikwan` the run
// stops first, with 1, when the chosen kind's institution code does not suit the branch.
template <typename Opened, typename Open>
int Headless(const Io& io, bool checkGikwan, const Open& open, const std::function<int(Opened&, Ui&)>& body) {
    ConsoleUi ui(io.err);
    try {
        int code = 0;
        const std::unique_ptr<Opened> opened = open(ui, &code);
        if (!opened)
            return code;
        if (checkGikwan && !opened->controller.CheckGikwanCodeLength())
            return 1;
        return body(*opened, ui);
    } catch (const std::exception& e) {
        Print(io.err, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

// What an import run did: converted and error counts, and the error file or "-".
void PrintConversion(std::FILE* out, int converted, int errors, const QString& errorFile);

// The refusal of a file an earlier run converted into the same batch (or group).
QString EarlierRunRefusal(const RunLine& run, const QString& into);

// Writes a report's PDF and prints its figures and path; 0 written, 1 not.
int WritePdfReport(PrintChoices& selection, const QString& pdf, const Io& io);

// The report's files the arguments name: --pdf, --xlsx or both. The error of a command line
// that names none, or names one empty.
QString ReadReportFiles(const Args& args, QString* pdf, QString* xlsx);
// Writes the PDF when `pdf` is named, then the spreadsheet of the report's lines when `xlsx`
// is, printing the figures and the path of each; 0 when every one was written, else 1.
int WriteReports(PrintChoices& selection, const QString& pdf, const QString& xlsx, const Io& io);

// The first argument a command that takes at most `files` files does not take, or empty.
QString Unexpected(const Args& args, int files);

// "no layout NN for company CODE" when the company has no stored layout of that number;
// empty when it has.
QString UnknownLayout(Store& store, const QString& companyCode, const QString& layout);

} // namespace cli
} // namespace belnorfb
