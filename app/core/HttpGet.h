#pragma once
// The update check's HTTP GET of a small text (rtl/InternetGet.h). On Windows
// it goes through the system's client; elsewhere through a small HTTP/1.1
// client on our blocking sockets (plain http only), enough for loopback tests.
#include <memory>

#include "rtl/InternetGet.h"
#include "rtl/Types.h"

// The platform's client (HttpGet_win.cpp, HttpGet_posix.cpp).
std::unique_ptr<THttpGet> NewHttpGet(const THttpTimeouts& Timeouts);

// The client on our sockets, available on every platform.
std::unique_ptr<THttpGet> NewSocketHttpGet(const THttpTimeouts& Timeouts);

// "http://host[:port]/path?query" split up; false for anything else (https,
// user info, an empty host, a port that is not 1 to 65535).
struct THttpUrlParts {
  AnsiString Host;
  Integer Port = 80;
  AnsiString Target = "/";  // path and query, as sent in the request line
};
bool SplitHttpUrl(const String& Url, THttpUrlParts& Parts);
