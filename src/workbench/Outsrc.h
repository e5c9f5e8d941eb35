#pragma once
// TOutfrm: the withdrawal workbench, main window of ostrel.

#include "workbench/workbenchform.h"

namespace belnorfb {

class TOutfrm : public WorkbenchForm {
    Q_OBJECT
public:
    explicit TOutfrm(Ui& ui, Clock& clock, Store* store = nullptr, QWidget* parent = nullptr);
};

} // namespace belnorfb
