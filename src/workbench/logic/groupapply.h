#pragma once
// "그룹열기": the saved groups of the workbench's side, and a group's items added to the batch
// on screen, all or nothing, numbered after the batch's last request.

#include "core/rowsmodel.h"
#include "workbench/logic/controller.h"

namespace belnorfb {

class WorkbenchWindows;

class GroupApplier {
public:
    explicit GroupApplier(WorkbenchController& controller);
    ~GroupApplier();
    void SetWindows(WorkbenchWindows* windows) { m_windows = windows; }

    // The checks, the group window, then the refresh whatever was applied.
    bool Open();
    // The window shown: every saved group, of every company and kind.
    void LoadGroupList();
    // A double click on `row` of the group list: the confirmation, then ApplyGroup. True when
    // the group was added (the window then closes).
    bool GroupDoubleClicked(int row);
    // Adds the items of the group at `row` that belong to the selected kind and institution
    // to the batch, and counts them into the batch's history row; all or nothing.
    bool ApplyGroup(int row);

    RowsModel List; // the group history window's list

private:
    WorkbenchController& m_c;
    WorkbenchWindows* m_windows = nullptr;
};

} // namespace belnorfb
