#include "common/logic/importrun.h"

#include "core/store.h"
#include "core/textconvert.h"
#include "core/ui.h"

#include <QDir>
#include <QFile>

namespace belnorfb {

QString msg::Converted(int n) {
    return QStringLiteral("총 ") + QString::number(n) + QStringLiteral("건의 자료를 Convert 하였습니다.");
}

QString msg::ConvertErrors(int n, const QString& path) {
    return QStringLiteral("Convert 작업 도중 ") + QString::number(n) +
           QStringLiteral("건의 자료가 오류 발생되었습니다. ") + QDir::toNativeSeparators(path) +
           QStringLiteral("파일 참조요망");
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
    const QString path =
        ui.OpenFile(QStringLiteral("파일열기"), folder, QStringLiteral("텍스트파일 (*.txt *.TXT);;모든파일 (*)"));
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

bool RunImport(Ui& ui, Store& store, const QString& clientFile, const ImportRunSpec& spec, const ImportSteps& steps,
               ImportWindows* windows, ImportCounts* counts) {
    *counts = {};
    ImportLayout layout;
    if (!FindImportLayout(ui, store, spec.companyCode, spec.layoutNumber, &layout))
        return false;
    QFile input(clientFile);
    if (!input.open(QIODevice::ReadOnly) || input.size() == 0) {
        ui.Warning(msg::kNothingToConvert);
        return false;
    }
    QFile errors(spec.errorFile);
    OpenErrorFile(errors);

    const qint64 max = input.size() + spec.progressExtra;
    bool failed = false;
    bool stopped = false;
    {
        ProgressScope progress(ui, msg::kImportCaption, max, spec.groupManagerCopy);
        Transaction tx(store);
        if (steps.begin)
            steps.begin();
        ConversionLines lines(input, errors, progress, max);
        try {
            while (lines.Next()) {
                ImportLine line(lines, store, layout);
                const LineOutcome outcome = steps.line(line);
                if (outcome == LineOutcome::Stop) {
                    stopped = true;
                    break;
                }
                if (outcome == LineOutcome::Stored)
                    ++counts->converted;
            }
            progress.Set(max);
            if (counts->converted > 0 && steps.finish)
                steps.finish();
            if (spec.progressAfterFinish > 0)
                progress.Set(max + spec.progressAfterFinish);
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
        counts->rejected = lines.Rejected();
        tx.Commit();
    }
    errors.close();
    if (failed) {
        ui.Warning(msg::kFileOpenError);
        return false;
    }
    if (counts->converted > 0 && steps.refresh)
        steps.refresh();
    if (stopped && !spec.stopMessage.isEmpty())
        ui.Warning(spec.stopMessage);
    if (counts->converted > 0)
        ui.Information(msg::Converted(counts->converted));
    if (counts->rejected == 0) {
        QFile::remove(spec.errorFile);
    } else {
        ui.Warning(msg::ConvertErrors(counts->rejected, spec.errorFile));
        if (windows)
            windows->ShowErrorText(spec.errorFile);
    }
    return true;
}

} // namespace belnorfb
