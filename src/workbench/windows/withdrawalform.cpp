/*
 * Constructs the WorkbenchForm with the withdrawal profile; everything else comes from the base.
 */
#include "workbench/windows/withdrawalform.h"

namespace belnorfb {

WithdrawalForm::WithdrawalForm(Ui& ui, Clock& clock, Store* store, QWidget* parent)
    : WorkbenchForm(Profile::Withdrawal(), ui, clock, store, parent) {}

} // namespace belnorfb
