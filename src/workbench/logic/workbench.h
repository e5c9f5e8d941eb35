#pragma once
// The workbench without its window: the controller of the batch on screen and the
// capabilities that work on the batch. The window and the commands make one of these; a
// click and a headless run call the same entry points.

#include "workbench/logic/controller.h"
#include "workbench/logic/errorinquiry.h"
#include "workbench/logic/groupapply.h"
#include "workbench/logic/runs.h"
#include "workbench/logic/textimport.h"
#include "workbench/logic/transmissionrun.h"

namespace belnorfb {

class Workbench {
public:
    // `store` may be null: the store behind the alias is then opened on first use.
    Workbench(const Profile& profile, Ui& ui, Clock& clock, Store* store = nullptr, Paths paths = HomePaths())
        : controller(profile, ui, clock, store, std::move(paths)) {}

    // The child windows of every capability; null opens none.
    void SetWindows(WorkbenchWindows* windows) {
        transmission.SetWindows(windows);
        import.SetWindows(windows);
        inquiry.SetWindows(windows);
        groups.SetWindows(windows);
        runs.SetWindows(windows);
    }

    WorkbenchController controller; // selection, lists, entry, deletion, history
    Transmission transmission{controller};
    TextImport import{controller};
    ErrorDataInquiry inquiry{controller};
    GroupApplier groups{controller};
    RunsList runs{controller};
};

} // namespace belnorfb
