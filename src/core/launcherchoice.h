#pragma once
// The batch the launcher chose for the workbench it opens next. The entry function carries
// nothing, so the launcher leaves the choice in a small file of the home folder
// (<home>/launcher-choice.ini) and the workbench takes it once as it is shown.

#include "core/paths.h"

#include <optional>

namespace belnorfb {

struct LauncherChoice {
    bool withdrawal = false; // the side: the deposit or the withdrawal workbench
    QString transferDate;    // "yyyymmdd"
    QString tradeCode;
    QString gikwanCode;
    QString companyCode; // the batch's first company
};

// Writes the choice whole (a temporary file renamed into place). Throws std::runtime_error
// when it cannot be written.
void WriteLauncherChoice(const Paths& paths, const LauncherChoice& choice);

// Reads the choice and removes its file: a choice is used once. Nothing when there is none or
// the file does not hold one.
std::optional<LauncherChoice> TakeLauncherChoice(const Paths& paths);

// Removes a choice that no workbench took.
void DropLauncherChoice(const Paths& paths);

} // namespace belnorfb
