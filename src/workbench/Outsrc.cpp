/*
 * Builds the withdrawal workbench, a WorkbenchForm on the withdrawal profile.
 */
#include "workbench/Outsrc.h"

namespace belnorfb {

TOutfrm::TOutfrm(Ui& ui, Clock& clock, Store* store, QWidget* parent)
    : WorkbenchForm(Profile::Withdrawal(), ui, clock, store, parent) {}

} // namespace belnorfb
