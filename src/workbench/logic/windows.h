#pragma once
// The child windows the workbench's capabilities open, supplied by its window. Without one
// (the command line, most tests) a capability opens none and goes on.

#include "common/logic/importrun.h"
#include "workbench/logic/controller.h"

#include <QList>
#include <QString>

namespace belnorfb {

class WorkbenchWindows : public ImportWindows {
public:
    // The per-company summary after a transmission run, shown until the clerk closes it.
    virtual void ShowTransmissionSummary(const QString& caption, const QList<CompanySum>& rows) = 0;
    void RunLayoutEditor(const QString&) override {}
    // The pay-kind dialog; it leaves the pay kind and passbook text behind.
    virtual void RunPayKindDialog() {}
    // The error data inquiry window over the inquiry's rows.
    virtual void ShowErrorData() {}
    // The group history window over the group list, until it closes.
    virtual void ShowGroups() {}
    // The runs window over the runs list, until it closes.
    virtual void ShowRuns() {}
    // Change lines (ShownChangeRows) under a caption, until the window closes.
    virtual void ShowChanges(const QString&, const QList<QStringList>&) {}
};

} // namespace belnorfb
