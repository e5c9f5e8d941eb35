#pragma once
// WithdrawalForm: the withdrawal workbench, main window of ostrel.

#include "workbench/windows/workbenchform.h"

namespace belnorfb {

class WithdrawalForm : public WorkbenchForm {
    Q_OBJECT
public:
    explicit WithdrawalForm(Ui& ui, Clock& clock, Store* store = nullptr, QWidget* parent = nullptr);
};

} // namespace belnorfb
