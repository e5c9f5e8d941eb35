/*
 * A replaceable global clock: the clock that was set, or a SystemClock for the process.
 */
#include "core/clock.h"

namespace belnorfb {

namespace {
Clock* g_clock = nullptr;
}

Clock& CurrentClock() {
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void SetCurrentClock(Clock* clock) {
    g_clock = clock;
}

} // namespace belnorfb
