/*
 * Holds the console helpers shared by the window-free commands. The argument checks return an
 * error text, empty when the arguments are fine. The writers print a report's or an import's
 * figures and paths to the output stream and failures to the error stream, returning 0 or 1.
 * WriteReports runs WritePdfReport before the spreadsheet and stops at the first failure, so a
 * failed PDF leaves the spreadsheet unwritten.
 */
#include "host/cli/headless.h"

#include "common/logic/printselection.h"
#include "common/painting/reportpainter.h"
#include "core/decode.h"
#include "core/outputfile.h"
#include "core/textconvert.h"
#include "core/xlsxexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace belnorfb::cli {

// Always prints three lines. The third is the error file's native path only when there were
// errors, and "-" otherwise.
void PrintConversion(std::FILE* out, int converted, int errors, const QString& errorFile) {
    Print(out, QStringLiteral("converted %1").arg(converted));
    Print(out, QStringLiteral("errors %1").arg(errors));
    Print(out, errors > 0 ? QDir::toNativeSeparators(errorFile) : QStringLiteral("-"));
}

// The page count comes from wrapping the sink in a PageCounter while Generate runs. The totals and
// the count are captured inside the callback and printed only when the PDF was written.
int WritePdfReport(PrintChoices& selection, const QString& pdf, const Io& io) {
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
        Print(io.err,
              QStringLiteral("error: cannot write ") + QDir::toNativeSeparators(pdf) + QStringLiteral(": ") + problem);
        return 1;
    }
    Print(io.out, QStringLiteral("lines %1").arg(totals.lines));
    Print(io.out, QStringLiteral("amount ") + FormatAmount(totals.amount));
    Print(io.out, QStringLiteral("pages %1").arg(pages));
    Print(io.out, QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()));
    return 0;
}

// Has separates an option given with an empty value from an absent one. For example, "--pdf" with
// no value fails here, while a missing --pdf is fine as long as --xlsx is named.
QString ReadReportFiles(const Args& args, QString* pdf, QString* xlsx) {
    *pdf = args.Value("--pdf");
    *xlsx = args.Value("--xlsx");
    if (args.Has("--pdf") && pdf->isEmpty())
        return QStringLiteral("--pdf OUT.pdf is needed");
    if (args.Has("--xlsx") && xlsx->isEmpty())
        return QStringLiteral("--xlsx OUT.xlsx is needed");
    if (pdf->isEmpty() && xlsx->isEmpty())
        return QStringLiteral("--pdf OUT.pdf or --xlsx OUT.xlsx is needed");
    return {};
}

// When the PDF fails, its code is returned at once and no spreadsheet is made.
int WriteReports(PrintChoices& selection, const QString& pdf, const QString& xlsx, const Io& io) {
    if (!pdf.isEmpty())
        if (const int code = WritePdfReport(selection, pdf, io); code != 0)
            return code;
    if (xlsx.isEmpty())
        return 0;
    const Sheet sheet = selection.MakeSheet();
    QString problem;
    if (!WriteXlsx(xlsx, sheet, &problem)) {
        Print(io.err,
              QStringLiteral("error: cannot write ") + QDir::toNativeSeparators(xlsx) + QStringLiteral(": ") + problem);
        return 1;
    }
    Print(io.out, QStringLiteral("rows %1").arg(sheet.rows.size()));
    Print(io.out, QDir::toNativeSeparators(QFileInfo(xlsx).absoluteFilePath()));
    return 0;
}

QString UnknownLayout(Store& store, const QString& companyCode, const QString& layout) {
    ImportLayout found;
    if (ImportLayout::Find(store, companyCode, layout, &found))
        return {};
    return QStringLiteral("no layout ") + layout + QStringLiteral(" for company ") + companyCode;
}

// Gives, for example, "error: a.txt was converted into this group already by run 7 at … (120
// stored); --again converts it again".
QString EarlierRunRefusal(const RunLine& run, const QString& into) {
    return QStringLiteral("error: %1 was converted into this %2 already by run %3 at %4 (%5 stored); "
                          "--again converts it again")
        .arg(run.fileName, into, QString::number(run.id), run.started, QString::number(run.stored));
}

// With files = 0 and one file given, this returns "unknown argument" followed by that file. An
// unknown option is reported before any extra file.
QString Unexpected(const Args& args, int files) {
    if (!args.unknown.isEmpty())
        return QStringLiteral("unknown argument ") + args.unknown;
    if (args.files.size() > files)
        return QStringLiteral("unknown argument ") + args.files[files];
    return {};
}

} // namespace belnorfb::cli
