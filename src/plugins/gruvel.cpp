// Entry of the gruvel plug-in.
#include "common/windows/pluginentry.h"
#include "core/clock.h"
#include "groupmanager/windows/groupmanagerform.h"
#include "plugins/entry_api.h"

extern "C" BELNORFB_EXPORT bool p_gruvel(const char* argument) {
    (void)argument; // held for the call, never read
    return belnorfb::RunPluginEntry([](belnorfb::Ui& ui) -> std::unique_ptr<belnorfb::MainForm> {
        return std::make_unique<belnorfb::GroupManagerForm>(ui);
    });
}
