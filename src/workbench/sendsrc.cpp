/*
 * Builds a WorkbenchForm on the deposit profile; the base class does everything else.
 */
#include "workbench/sendsrc.h"

namespace belnorfb {

Tsendfrm::Tsendfrm(Ui& ui, Clock& clock, Store* store, QWidget* parent)
    : WorkbenchForm(Profile::Deposit(), ui, clock, store, parent) {}

} // namespace belnorfb
