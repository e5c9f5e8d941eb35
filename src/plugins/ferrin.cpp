// Entry of the ferrin plug-in.
#include "common/windows/pluginentry.h"
#include "core/clock.h"
#include "plugins/entry_api.h"
#include "workbench/windows/depositform.h"

extern "C" BELNORFB_EXPORT bool p_ferrin(const char* argument) {
    (void)argument; // held for the call, never read
    return belnorfb::RunPluginEntry([](belnorfb::Ui& ui) -> std::unique_ptr<belnorfb::MainForm> {
        return std::make_unique<belnorfb::DepositForm>(ui, belnorfb::CurrentClock());
    });
}
