#pragma once
// A failure as the clerk's windows show it: for a failure of the store, a Korean sentence
// that names its kind first, then the engine's own detail on the next line.

#include "core/store.h"

#include <QString>
#include <exception>

namespace belnorfb {

// The sentence for a kind of failure of the store.
QString StoreFailureSentence(StoreFailure kind);

// A store failure's sentence, a new line and its detail; any other failure's own message.
QString ShownFailure(const std::exception& e);

} // namespace belnorfb
