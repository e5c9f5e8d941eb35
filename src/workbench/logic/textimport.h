#pragma once
// "파일열기": a client's text file converted into requests of the batch on screen with the
// company's import layout, in one transaction, numbered after the batch's last request.

#include "common/logic/importjournal.h"
#include "workbench/logic/controller.h"

#include <QString>

namespace belnorfb {

class WorkbenchWindows;
struct ImportLayout;

class TextImport {
public:
    explicit TextImport(WorkbenchController& controller) : m_c(controller) {}
    void SetWindows(WorkbenchWindows* windows) { m_windows = windows; }

    // The guard, the open dialog, the layout editor, the layout, the pay-kind dialog, the
    // question, the run. True when the file was converted.
    bool ImportFile();
    // Converts the file into requests of the batch with the layout in use. False when the run
    // was refused (no layout, nothing to read) or ended by a failure.
    bool ConvertTextFile(const QString& path, int startRcnt);
    // The batch's highest sequence number, 0 for an empty batch.
    int NextRcnt();
    // The layout in use: the company's layout of the selected number. False when there is none.
    bool FindLayout(ImportLayout* layout);
    // The pay or fund kind code of the first item, what the pay-kind dialog proposes.
    QString DefaultPayKind() const;
    // The pay or fund kind codes the pay-kind dialog can give on this side and branch.
    QStringList PayKindCodes() const;
    // Why a pay kind and passbook text given for a run are refused, as the pay-kind dialog
    // refuses them (a passbook text it could not hold, a pay kind it does not offer); empty
    // when both pass. Without `passbookGiven` no passbook text is checked.
    QString ChoiceProblem(const QString& payKind, const QString& passbook, bool passbookGiven) const;

    QString SelectedLayout; // layout number "01".."15", from the layout editor
    QString PayKind;        // from the pay-kind dialog
    QString PassbookText;   // from the pay-kind dialog
    QString ErrorFilePath;  // the error file of the last run
    int ConvertedCount = 0;
    int ErrorCount = 0;
    bool NumberingFull = false; // the last run stopped at the batch's last number
    // A file an earlier run converted into the batch: asked about in the window, refused or
    // converted again by the command.
    RepeatedFile Repeat = RepeatedFile::Ask;
    std::optional<RunLine> EarlierRun; // the earlier run of the file when the last run was refused for it
    qint64 LastRunId = 0;              // the journal line of the last run

private:
    WorkbenchController& m_c;
    WorkbenchWindows* m_windows = nullptr;
};

} // namespace belnorfb
