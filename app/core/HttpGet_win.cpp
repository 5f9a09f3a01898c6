#include "app/core/HttpGet.h"

// On Windows the update check goes through the system's client, with no
// agent name.
std::unique_ptr<THttpGet> NewHttpGet(const THttpTimeouts& Timeouts) { return NewInternetGet(Timeouts); }
