#include "common/logic/importrun.h"

#include "core/outputfile.h"
#include "core/sheetlines.h"
#include "core/spreadsheet.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "core/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <optional>
#include <stdexcept>

namespace belnorfb {

QString msg::Converted(int n) {
    return QStringLiteral("총 ") + QString::number(n) + QStringLiteral("건의 자료를 Convert 하였습니다.");
}

QString msg::ConvertErrors(int n, const QString& path) {
    return QStringLiteral("Convert 작업 도중 ") + QString::number(n) +
           QStringLiteral("건의 자료가 오류 발생되었습니다. ") + QDir::toNativeSeparators(path) +
           QStringLiteral("파일 참조요망");
}

QString msg::NotARegularFile(const QString& path) {
    return QStringLiteral("선택한 파일(") + QDir::toNativeSeparators(path) +
           QStringLiteral(")은 폴더, 파이프 또는 장치라서 읽을 수 없습니다. 디스크에 저장된 파일을 선택하십시오.");
}

const QByteArray& ImportLine::Bytes() const {
    return m_lines.Line();
}

LineOutcome ImportLine::Reject(const QByteArray& tags) {
    m_lines.Reject(tags);
    return LineOutcome::Rejected;
}

bool ImportLine::TryStore(const QByteArray& failTag, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const StoreError& e) {
        if (m_store.TransactionBroken() || e.RefusesEveryWrite())
            throw; // the store gave up the run, or refuses every line alike: nothing of it stays
        m_lines.Reject(failTag);
        return false;
    } catch (const std::exception&) {
        if (m_store.TransactionBroken())
            throw;
        m_lines.Reject(failTag);
        return false;
    }
}

QString PickClientFile(Ui& ui, Store& store, const QString& folder, ImportWindows* windows, const QString& companyCode,
                       const QString& layoutNumber) {
    const QString path = ui.OpenFile(QStringLiteral("파일열기"), folder, msg::kClientFileFilter);
    if (path.isEmpty())
        return {};
    if (windows)
        windows->RunLayoutEditor(path);
    ImportLayout layout;
    return FindImportLayout(ui, store, companyCode, layoutNumber, &layout) ? path : QString();
}

bool FindImportLayout(Ui& ui, Store& store, const QString& companyCode, const QString& number, ImportLayout* layout) {
    if (ImportLayout::Find(store, companyCode, number, layout))
        return true;
    ui.Warning(msg::kNoLayout);
    return false;
}

bool RunImport(Ui& ui, Store& store, const QString& clientFile, const ImportPlan& plan, const ImportSteps& steps,
               ImportWindows* windows, ImportCounts* counts) {
    *counts = {};
    ImportLayout layout;
    if (!FindImportLayout(ui, store, plan.companyCode, plan.layoutNumber, &layout))
        return false;
    if (IsNoRegularFile(clientFile)) {
        ui.Warning(msg::NotARegularFile(clientFile));
        return false;
    }
    QFile input(clientFile);
    if (!input.open(QIODevice::ReadOnly) || input.size() == 0) {
        ui.Warning(msg::kNothingToConvert);
        return false;
    }
    // A spreadsheet, known by its first bytes, is read whole into the lines a delimited text
    // file of its rows would give.
    std::optional<SheetLines> sheet;
    if (HasSheetSignature(input.peek(8))) {
        if (layout.IsFixed()) {
            ui.Warning(FixedLayoutForSheet(plan.layoutNumber, clientFile));
            return false;
        }
        Sheet rows;
        QString problem;
        if (!ReadFirstSheet(input.readAll(), &rows, &problem)) {
            ui.Warning(QDir::toNativeSeparators(clientFile) + QStringLiteral(": ") + problem);
            return false;
        }
        sheet = SheetToLines(rows, layout);
        if (sheet->lines.isEmpty()) {
            ui.Warning(msg::kNothingToConvert);
            return false;
        }
    }
    // The run's rejected lines go to a file of its own beside the error file, which replaces
    // the error file whole once the run is done: two runs never mix or cut each other's lines,
    // and a run that fails leaves the previous error file as it was.
    RequireOutputTarget(plan.errorFile);
    const QFileInfo target(plan.errorFile);
    if (!QDir().mkpath(target.absolutePath()))
        throw std::runtime_error("cannot make the folder " +
                                 QDir::toNativeSeparators(target.absolutePath()).toStdString());
    QTemporaryFile errors(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!errors.open())
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(plan.errorFile).toStdString() + ": " +
                                 errors.errorString().toStdString());

    const qint64 max = (sheet ? sheet->bytes : input.size()) + plan.progressExtra;
    bool failed = false;
    bool stopped = false;
    bool settled = false;
    TextEncoding encoding = TextEncoding::Cp949;
    {
        ProgressScope progress(ui, msg::kImportCaption, max, plan.groupManagerCopy);
        Transaction tx(store);
        if (steps.begin)
            steps.begin();
        if (steps.admit && !steps.admit()) {
            counts->refused = true;
            return false; // the transaction rolls back: nothing of the run stays
        }
        ConversionLines lines =
            sheet ? ConversionLines(*sheet, errors, progress, max) : ConversionLines(input, errors, progress, max);
        try {
            while (lines.Next()) {
                ImportLine line(lines, store, layout);
                const LineOutcome outcome = steps.line(line);
                if (outcome == LineOutcome::Stop) {
                    // Nothing after it is converted: the lines left go to the error file whole,
                    // so that none is in neither the batch nor the error file.
                    stopped = true;
                    do {
                        lines.Reject(plan.stopTag);
                        ++counts->leftOut;
                    } while (lines.Next());
                    break;
                }
                if (outcome == LineOutcome::Stored)
                    ++counts->converted;
            }
            progress.Set(max);
            if (counts->converted > 0 && steps.settle) {
                steps.settle();
                settled = true;
            }
            if (counts->converted > 0 && steps.finish)
                steps.finish();
            if (plan.progressAfterFinish > 0)
                progress.Set(max + plan.progressAfterFinish);
        } catch (const StoreError& e) {
            if (store.TransactionBroken() || e.RefusesEveryWrite())
                throw;
            // What was stored so far stays, with its marks, as an interrupted run leaves it.
            failed = true;
        } catch (const std::exception&) {
            if (store.TransactionBroken())
                throw;
            failed = true;
        }
        // The lines an interrupted run stored are settled as a whole run's are.
        if (failed && !settled && counts->converted > 0 && steps.settle)
            steps.settle();
        counts->rejected = lines.Rejected();
        encoding = lines.Encoding();
        counts->stopped = stopped;
        // A run whose rejected lines cannot all be written is no run: nothing of it stays.
        if (!errors.flush() || errors.error() != QFileDevice::NoError)
            throw std::runtime_error("cannot write the error file " +
                                     QDir::toNativeSeparators(plan.errorFile).toStdString() + ": " +
                                     errors.errorString().toStdString());
        // The journal line lands with the rows it describes, an interrupted run's too, and
        // keeps the rejected lines: another run may write the error file anew.
        if (steps.journal) {
            errors.seek(0);
            const QByteArray rejectedLines = errors.readAll();
            steps.journal(*counts, failed, rejectedLines);
        }
        tx.Commit();
    }
    counts->stopped = stopped;
    if (failed) {
        ui.Warning(msg::kFileOpenError);
        return false;
    }
    if (counts->converted > 0 && steps.refresh)
        steps.refresh();
    // The error file is in place before a message names it.
    if (counts->rejected == 0) {
        QFile::remove(plan.errorFile);
    } else {
        QString error;
        if (!ReplaceFile(errors.fileName(), plan.errorFile, &error))
            throw std::runtime_error("cannot put the error file " +
                                     QDir::toNativeSeparators(plan.errorFile).toStdString() +
                                     " in place: " + error.toStdString());
        errors.setAutoRemove(false); // it is the error file now
    }
    if (stopped && plan.stopMessage)
        ui.Warning(plan.stopMessage(counts->leftOut, plan.errorFile));
    // A file not in code page 949 is named once, with the first count the clerk reads.
    QString readAs = EncodingNote(encoding);
    if (sheet && sheet->headerRows > 0)
        readAs = HeaderRowsNote(sheet->headerRows);
    counts->headerRows = sheet ? sheet->headerRows : 0;
    if (!readAs.isEmpty())
        readAs.prepend(u' ');
    if (counts->converted > 0) {
        ui.Information(msg::Converted(counts->converted) + readAs);
        readAs.clear();
    }
    if (const int failedLines = counts->rejected - counts->leftOut; failedLines > 0)
        ui.Warning(msg::ConvertErrors(failedLines, plan.errorFile) + readAs);
    if (counts->rejected > 0 && windows) {
        // This run's lines, whatever another run puts in the error file meanwhile.
        errors.seek(0);
        windows->ShowErrorLines(plan.errorFile, errors.readAll());
    }
    return true;
}

} // namespace belnorfb
