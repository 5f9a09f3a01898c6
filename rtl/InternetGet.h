#pragma once
// One HTTP GET, bounded in size and in time, that another thread can cut
// short. Two parts of the program fetch with it: the update check (its
// version text, app/core/HttpGet.h) and the drawing layer's picture download
// (TVivIzudeUtils::DownloadImage, with an agent name and a body read only for
// pictures). The types are shared by every client; the system's own client
// (WinInet: the system's proxy settings, https included) is the Windows one
// below. Other clients (one on our sockets) implement THttpGet elsewhere.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "rtl/Types.h"

struct THttpTimeouts {
  Integer ConnectMs = 15000;  // establishing the connection
  Integer ReceiveMs = 15000;  // each wait for data
  Integer TotalMs = 30000;    // the whole request: a server that trickles bytes cannot hold it longer
};

// How far a request got; where it stopped when it is not Done.
enum THttpStage {
  hsSession,  // the client itself could not start
  hsRequest,  // the address, the connection or the sending of the request
              // (the system's client waits for the reply's header here too)
  hsReply,    // the reply's status line and header
  hsBody,     // the reply's body
};

struct THttpReply {
  // The server answered with a status line; Body and StatusCode are then set.
  bool Done = false;
  Integer StatusCode = 0;
  // At most the requested number of bytes, read until the end of the reply
  // or that cap, whichever comes first.
  AnsiString Body;
  // Why the request failed when not Done (the transport's own text).
  String ErrorText;
  THttpStage Stage = hsSession;
};

class THttpGet : public TObject {
public:
  explicit THttpGet(const THttpTimeouts& Timeouts) : FTimeouts(Timeouts) {}
  THttpGet(const THttpGet&) = delete;
  THttpGet& operator=(const THttpGet&) = delete;

  // Blocking; one call per object.
  virtual THttpReply Get(const String& Url, std::size_t MaxBytes) = 0;
  // Any thread, at any time (before, during or after Get): Get returns soon
  // with the error text of an abort.
  virtual void Abort() { FAborted.store(true); }
  bool Aborted() const { return FAborted.load(); }
  const THttpTimeouts& Timeouts() const { return FTimeouts; }

protected:
  // Milliseconds left before TotalMs runs out, from Started (a tick count).
  Integer TimeLeft(UInt64 Started) const;

private:
  THttpTimeouts FTimeouts;
  std::atomic<bool> FAborted{false};
};

// The error text of an aborted request.
extern const Char* const HttpAbortedText;

#ifdef _WIN32
struct TInternetGetOptions {
  // The agent name the request carries ("" sends none).
  String Agent;
  // Asked once the status and the content type ("" when none) are known;
  // false: the body is not read and the reply is Done with an empty body.
  std::function<bool(Integer StatusCode, const String& ContentType)> WantBody;
};

// The system's client. It never answers from the cache nor stores in it.
std::unique_ptr<THttpGet> NewInternetGet(const THttpTimeouts& Timeouts, const TInternetGetOptions& Options = {});
#endif
