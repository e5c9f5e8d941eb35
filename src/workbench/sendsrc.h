#pragma once
// Tsendfrm: the deposit workbench, main window of ferrin.

#include "workbench/workbenchform.h"

namespace belnorfb {

class Tsendfrm : public WorkbenchForm {
    Q_OBJECT
public:
    explicit Tsendfrm(Ui& ui, Clock& clock, Store* store = nullptr, QWidget* parent = nullptr);
};

} // namespace belnorfb
