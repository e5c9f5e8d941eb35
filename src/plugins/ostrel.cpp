// Entry of the ostrel plug-in.
#include "common/windows/pluginentry.h"
#include "core/clock.h"
#include "plugins/entry_api.h"
#include "workbench/windows/withdrawalform.h"

extern "C" BELNORFB_EXPORT bool p_ostrel(const char* argument) {
    (void)argument; // held for the call, never read
    return belnorfb::RunPluginEntry([](belnorfb::Ui& ui) -> std::unique_ptr<belnorfb::MainForm> {
        return std::make_unique<belnorfb::WithdrawalForm>(ui, belnorfb::CurrentClock());
    });
}
