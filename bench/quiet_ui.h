#pragma once
// A UI for benchmarks: answers Yes and shows nothing.

#include "core/ui.h"

namespace belnorfb {

class QuietUi final : public Ui {
public:
    void Warning(const QString&) override {}
    bool Question(const QString&, MessageKind) override { return true; }
    void Information(const QString&) override {}
    void Plain(const QString&) override {}
    void Error(const QString&) override {}
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    int RunModal(QObject*) override { return 0; }
};

} // namespace belnorfb
