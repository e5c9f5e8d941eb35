#pragma once
// DepositForm: the deposit workbench, main window of ferrin.

#include "workbench/windows/workbenchform.h"

namespace belnorfb {

class DepositForm : public WorkbenchForm {
    Q_OBJECT
public:
    explicit DepositForm(Ui& ui, Clock& clock, Store* store = nullptr, QWidget* parent = nullptr);
};

} // namespace belnorfb
