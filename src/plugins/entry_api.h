#pragma once
// The contract between the host and a plug-in: one exported function per library,
// `p_ferrin`, `p_ostrel` or `p_gruvel`. It takes one text argument that it never reads,
// opens the library's main window modally, and returns true when the window has closed,
// also after a failure.

#if defined(_WIN32)
#define BELNORFB_EXPORT __declspec(dllexport)
#else
#define BELNORFB_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
typedef bool (*BelnorfbEntryFunction)(const char* argument);
}
