/*
 * Constructs the WorkbenchForm with the deposit profile; nothing else differs.
 */
#include "workbench/windows/depositform.h"

namespace belnorfb {

DepositForm::DepositForm(Ui& ui, Clock& clock, Store* store, QWidget* parent)
    : WorkbenchForm(Profile::Deposit(), ui, clock, store, parent) {}

} // namespace belnorfb
