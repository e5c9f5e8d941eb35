#pragma once
// "파일열기" of the group manager: a client's file read into the selected withdrawal group
// with the company's import layout, in one transaction.

#include "common/logic/importjournal.h"
#include "common/logic/importrun.h"
#include "groupmanager/logic/groupcontroller.h"

#include <QString>

namespace belnorfb {

struct ImportLayout;

// The child windows of the group import, supplied by the window.
using GroupManagerWindows = ImportWindows;

class GroupFileImport {
public:
    explicit GroupFileImport(GroupManagerController& controller) : m_c(controller) {}
    void SetWindows(GroupManagerWindows* windows) { m_windows = windows; }

    // The guards, the open dialog, the layout editor, the layout, the question, the run.
    bool ImportFile();
    // Reads the file into the selected group with the layout in use. False when the run was
    // refused (no layout, nothing to read) or ended by a failure.
    bool ConvertGroupFile(const QString& path);
    bool FindLayout(ImportLayout* layout);

    QString SelectedLayout; // layout number "01".."15", from the layout editor
    QString ErrorFilePath;  // <home>/data/이체오류자료-.txt, the same for every run
    int ConvertedCount = 0;
    int ErrorCount = 0;
    // A file an earlier run read into the group: asked about in the window, refused or read
    // again by the command.
    RepeatedFile Repeat = RepeatedFile::Ask;
    std::optional<RunLine> EarlierRun; // the earlier run of the file when the last run was refused for it
    qint64 LastRunId = 0;              // the journal line of the last run

private:
    GroupManagerController& m_c;
    GroupManagerWindows* m_windows = nullptr;
};

// The group manager without its window: the controller and its file import.
class GroupManager {
public:
    explicit GroupManager(Ui& ui, Store* store = nullptr, Paths paths = HomePaths())
        : controller(ui, store, std::move(paths)) {}
    void SetWindows(GroupManagerWindows* windows) { import.SetWindows(windows); }

    GroupManagerController controller;
    GroupFileImport import{controller};
};

} // namespace belnorfb
