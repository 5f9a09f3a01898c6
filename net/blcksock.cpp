/*
 * Wraps a system socket handle with blocking sends and receives, status, monitor and filter hooks,
 * and a pending-data buffer FBuffer. Line, length and byte reads take from FBuffer first and push
 * any surplus back to its front. Options set before the socket exists are queued and applied in
 * InternalCreateSocket, just before the OnCreateSocket hook. Each call records its outcome in
 * FLastError through SockCheck; ExceptCheck reports it through OnStatus and throws when
 * FRaiseExcept is set. Waits run in steps of at most 250 ms, so the heartbeat and stop requests
 * from other threads are seen. TTCPBlockSocket adds the stream type, an SSL plug-in, proxy or
 * tunnel connects and a graceful close.
 */
#include "net/blcksock.h"

#include <algorithm>
#include <cstring>

#include "net/netcode.h"
#include "net/netip.h"
#include "net/netutil.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace {

// Used by RecvString, and compared in RecvTerminated to choose the lenient line-end mode.
const AnsiString CRLF = "\r\n";

// The most a receive asks the system for at once.
constexpr Integer MaxPacketSize = 65536;

bool OptFailed(Integer r) { return r == SOCKET_ERROR_RESULT; }

// The socket's whole-number option Name at Level, or IfFailed when it
// cannot be read.
Integer IntSockOpt(TSocket S, Integer Level, Integer Name, Integer IfFailed) {
  Integer v = 0;
  Integer len = sizeof(v);
  // When the option cannot be read, for example with no socket, the caller's fallback is returned:
  // 1024 for the buffer sizes, -1 for TTL.
  return OptFailed(GetSockOpt(S, Level, Name, &v, len)) ? IfFailed : v;
}

// Options kept until the socket exists: one with a number (time-outs,
// buffer sizes, TTL) and one switched on or off.
TWirraOption NumberOption(TWirraOptionType Type, Integer Value) {
  TWirraOption o;
  o.Option = Type;
  o.Value = Value;
  return o;
}
TWirraOption SwitchOption(TWirraOptionType Type, bool Enabled) {
  TWirraOption o;
  o.Option = Type;
  o.Enabled = Enabled;
  return o;
}

// SF_Any becomes AfUnspec, which lets the resolver choose the family.
Integer FamilyToAF(TSocketFamily f) {
  switch (f) {
    case SF_IP4:
      return Ws::AfInet;
    case SF_IP6:
      return Ws::AfInet6;
    default:
      return Ws::AfUnspec;
  }
}

// Example: 258 is encoded as the bytes 02 01 00 00, and DecodeLongIntLE turns them back into 258.
// The decoder reads s[0..3], so callers must supply at least four bytes; RecvInteger checks this.
AnsiString CodeLongIntLE(Integer v) {
  const auto u = static_cast<Cardinal>(v);
  AnsiString r(4, '\0');
  for (int i = 0; i < 4; ++i) r[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return r;
}

Integer DecodeLongIntLE(const AnsiString& s) {
  Cardinal u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<Byte>(s[i]);
  return static_cast<Integer>(u);
}

// The process-wide start of the socket library: done once, undone at exit.
struct SocketInterface {
  bool Started = false;
  ~SocketInterface() {
    if (Started) {
      if (SocketFunctions.WSACleanup) SocketFunctions.WSACleanup();
      UnloadSocketLibrary();
    }
  }
};

SocketInterface& Interface() {
  static SocketInterface s;
  return s;
}

}  // namespace

// When startup fails, the library is unloaded before the throw, so a later call can try again from
// a clean state. A missing WSAStartup is reported as SysNotReady.
void StartSocketLibrary(const String& LibraryName, TWSAData& Data) {
  const String loadError = u"Error loading Socket interface (ws2_32.dll)!";
  if (!LoadSocketLibrary(LibraryName)) throw EWirraError(loadError, 0, loadError);
  const Integer r = SocketFunctions.WSAStartup ? SocketFunctions.WSAStartup(0x0202, Data) : Wsa::SysNotReady;
  if (r != 0) {
    UnloadSocketLibrary();
    const String desc = TBlockSocket::GetErrorDesc(r);
    throw EWirraError(u"Wirra TCP/IP Socket error " + IntToStr(r) + u": " + desc, r, desc);
  }
}

// Runs under the recursive library lock. Started is set only after StartSocketLibrary returns, so
// a start that throws leaves it false, and the next socket constructor tries again.
void InitSocketInterface() {
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  SocketInterface& s = Interface();
  if (s.Started) return;
  StartSocketLibrary(String(), WsaDataOnce);
  s.Started = true;
}

void DoneSocketInterface() {
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  SocketInterface& s = Interface();
  if (!s.Started) return;
  if (SocketFunctions.WSACleanup) SocketFunctions.WSACleanup();
  UnloadSocketLibrary();
  s.Started = false;
}

// ---------------------------------------------------------------- TBlockSocket

TBlockSocket::TBlockSocket() { Init(); }

TBlockSocket::TBlockSocket(const String& /*Stub*/) { Init(); }

// Every constructor starts the library, so no socket call can run before it.
void TBlockSocket::Init() {
  InitSocketInterface();
  FD_Zero(FFDSet);
}

// The base close is called by its qualified name; during destruction no derived override would run
// anyway.
TBlockSocket::~TBlockSocket() {
  try {
    if (FSocket != INVALID_SOCKET_HANDLE) TBlockSocket::CloseSocket();
  } catch (...) {
    // A hook that raises must not take the process down from a destructor.
  }
  FDelayedOptions.clear();
}

void TBlockSocket::DoStatus(THookSocketReason Reason, const String& Value) {
  if (OnStatus) OnStatus(this, Reason, Value);
}

// The filter may shorten the data but not lengthen it, because Buffer holds only Length bytes.
// Example: 10 bytes arrive and the filter returns 6, so Length becomes 6 and the first 6 bytes are
// overwritten.
void TBlockSocket::DoReadFilter(void* Buffer, Integer& Length) {
  if (!OnReadFilter || Length <= 0) return;
  AnsiString s(static_cast<const char*>(Buffer), static_cast<std::size_t>(Length));
  OnReadFilter(this, s);
  if (static_cast<Integer>(s.size()) < Length) Length = static_cast<Integer>(s.size());
  if (Length > 0) std::memcpy(Buffer, s.data(), static_cast<std::size_t>(Length));
}

void TBlockSocket::DoMonitor(bool Writing, const void* Buffer, Integer Length) {
  if (OnMonitor) OnMonitor(this, Writing, Buffer, Length);
}

void TBlockSocket::DoCreateSocket() {
  if (OnCreateSocket) OnCreateSocket(this);
}

void TBlockSocket::DoHeartbeat() {
  if (OnHeartbeat && FHeartbeatRate != 0) OnHeartbeat(this);
}

// The stop request is taken, so it is consumed. ExceptCheck may then throw Stopped when raising is
// on.
bool TBlockSocket::TestStopFlag() {
  DoHeartbeat();
  if (TakeStopRequest()) {
    FLastError = WirraErr::Stopped;
    ExceptCheck();
    return true;
  }
  return false;
}

// Next is the earliest tick at which the next transfer may start. Example: 1000 bytes at MaxB 4000
// sets Next 250 ms ahead. Arriving 600 ms early sleeps 100 ms, then two slices of 250 ms, checking
// for a stop between slices. A negative Length counts as 0.
void TBlockSocket::LimitBandwidth(Integer Length, Integer MaxB, UInt64& Next) {
  if (FStopFlag.load() || StopSignalled() || MaxB <= 0) return;
  const UInt64 now = MillisecondTick64();
  if (now < Next) {
    const UInt64 w = Next - now;
    DoStatus(HR_Wait, IntToStr(w));
    SleepMs(static_cast<Integer>(w % 250));
    for (UInt64 n = w / 250; n > 0 && !FStopFlag.load() && !StopSignalled(); --n) SleepMs(250);
  }
  Next = MillisecondTick64() + static_cast<UInt64>(Length < 0 ? 0 : Length) * 1000 / static_cast<UInt64>(MaxB);
}

// ---------------------------------------------------------------- addresses

void TBlockSocket::SetSin(TVarSin& Sin, const String& IP, const String& Port) {
  DoStatus(HR_ResolvingBegin, IP + u":" + Port);
  ResetLastError();
  TSocketFamily f = FFamily;
  // The family is guessed from the text only when there is no socket yet and the family is Any. A
  // host name leaves AfUnspec for the resolver.
  if (FSocket == INVALID_SOCKET_HANDLE && FFamily == SF_Any) {
    if (IsIPv4Text(IP))
      f = SF_IP4;
    else if (IsIPv6Text(IP))
      f = SF_IP6;
  }
  // The resolver's result becomes LastError; Bind, Connect and CreateSocketByName create no socket
  // unless it is 0.
  FLastError = FillSockAddr(Sin, UTF16ToUTF8(IP), UTF16ToUTF8(Port), FPreferIP4, GetSocketType(), GetSocketProtocol(),
                            FamilyToAF(f));
  // The address text costs a resolver call: only for a hook that reads it.
  if (OnStatus) DoStatus(HR_ResolvingEnd, GetSinIP(Sin) + u":" + IntToStr(GetSinPort(Sin)));
}

String TBlockSocket::GetSinIP(const TVarSin& Sin) { return UTF8ToUTF16(::GetSinIP(Sin)); }

Integer TBlockSocket::GetSinPort(const TVarSin& Sin) { return ::GetSinPort(Sin); }

void TBlockSocket::GetSinLocal() {
  FLocalSinRead = false;
  CurrentLocalSin();
}

// Reads the address lazily: when FLocalSinRead is false, the next request asks the system, and
// with no socket the address is left cleared. GetSinLocal forces a fresh read.
TVarSin& TBlockSocket::CurrentLocalSin() const {
  if (!FLocalSinRead) {
    FLocalSin.Clear();
    if (FSocket != INVALID_SOCKET_HANDLE) GetSockName(FSocket, FLocalSin);
    FLocalSinRead = true;
  }
  return FLocalSin;
}

void TBlockSocket::GetSinRemote() {
  FRemoteSin.Clear();
  if (FSocket != INVALID_SOCKET_HANDLE) GetPeerName(FSocket, FRemoteSin);
}

void TBlockSocket::GetSins() {
  GetSinLocal();
  GetSinRemote();
}

String TBlockSocket::GetLocalSinIP() { return GetSinIP(CurrentLocalSin()); }
String TBlockSocket::GetRemoteSinIP() { return GetSinIP(FRemoteSin); }
Integer TBlockSocket::GetLocalSinPort() { return GetSinPort(CurrentLocalSin()); }
Integer TBlockSocket::GetRemoteSinPort() { return GetSinPort(FRemoteSin); }

void TBlockSocket::SetRemoteSin(const String& IP, const String& Port) { SetSin(FRemoteSin, IP, Port); }

String TBlockSocket::LocalName() {
  const AnsiString name = LocalHostName();
  // When the host name is empty, the loopback address is returned.
  return name.empty() ? String(u"127.0.0.1") : UTF8ToUTF16(name);
}

void TBlockSocket::ResolveNameToIP(const String& Name, std::vector<String>& IPList) {
  std::vector<AnsiString> list;
  ::ResolveNameToIP(UTF16ToUTF8(Name), FamilyToAF(FFamily), GetSocketProtocol(), GetSocketType(), list);
  IPList.clear();
  for (const auto& a : list) IPList.push_back(UTF8ToUTF16(a));
}

String TBlockSocket::ResolveName(const String& Name) {
  std::vector<String> list;
  ResolveNameToIP(Name, list);
  return list.empty() ? String(u"0.0.0.0") : list.front();
}

Word TBlockSocket::ResolvePort(const String& Port) {
  return ::ResolvePort(UTF16ToUTF8(Port), FamilyToAF(FFamily), GetSocketProtocol(), GetSocketType());
}

String TBlockSocket::ResolveIPToName(const String& IP) {
  String ip = IP;
  // A host name is first resolved to its first address, and the reverse lookup runs on that
  // address.
  if (!IsIPv4Text(ip) && !IsIPv6Text(ip)) ip = ResolveName(ip);
  return UTF8ToUTF16(::ResolveIPToName(UTF16ToUTF8(ip), FamilyToAF(FFamily), GetSocketProtocol(), GetSocketType()));
}

// ---------------------------------------------------------------- life cycle

void TBlockSocket::InternalCreateSocket(const TVarSin& Sin) {
  // The stop flag, counters and error are reset even when a socket already exists; the existing
  // socket is then kept as it is.
  FStopFlag.store(false);
  FRecvCounter = 0;
  FSendCounter = 0;
  ResetLastError();
  if (FSocket != INVALID_SOCKET_HANDLE) return;
  FBuffer.clear();
  FBound = false;
  FLocalSinRead = false;
  // FIP6used follows the address family and decides which level SetOption and TTL use.
  FIP6used = Sin.AddressFamily == Ws::AfInet6;
  FSocket = CreateSocketHandle(Sin.AddressFamily, GetSocketType(), GetSocketProtocol());
  if (FSocket == INVALID_SOCKET_HANDLE) FLastError = SockGetLastError();
  FD_Zero(FFDSet);
  if (FSocket != INVALID_SOCKET_HANDLE) {
    FD_Add(FSocket, FFDSet);
    // With a socket, addresses resolve in the socket's own family.
    FFamily = FIP6used ? SF_IP6 : SF_IP4;
  }
  // Checked before the status hook, so a failed create throws when raising is on. Otherwise
  // HR_SocketCreate still fires and the method returns without applying options.
  ExceptCheck();
  DoStatus(HR_SocketCreate, FIP6used ? u"IPv6" : u"IPv4");
  if (FSocket == INVALID_SOCKET_HANDLE) return;
  // Queued options go in first, so the OnCreateSocket hook sees them already applied.
  ProcessDelayedOptions();
  DoCreateSocket();
}

void TBlockSocket::CreateSocket() {
  ResetLastError();
  // Only a fixed family can create a socket ahead of time. With SF_Any, the socket waits for an
  // address in Bind or Connect.
  if (FFamily != SF_Any && FSocket == INVALID_SOCKET_HANDLE) {
    TVarSin sin;
    sin.AddressFamily = static_cast<Word>(FFamily == SF_IP6 ? Ws::AfInet6 : Ws::AfInet);
    InternalCreateSocket(sin);
  }
}

void TBlockSocket::CreateSocketByName(const String& Value) {
  ResetLastError();
  if (FSocket == INVALID_SOCKET_HANDLE) {
    TVarSin sin;
    // Port "0" only fills in the address so that the family is known.
    SetSin(sin, Value, u"0");
    if (FLastError == 0) InternalCreateSocket(sin);
  }
}

void TBlockSocket::Bind(const String& IP, const String& Port) {
  ResetLastError();
  // Binding to any address and port is what connecting does anyway.
  if (FSocket == INVALID_SOCKET_HANDLE && FFamily == SF_Any && IP == u"0.0.0.0" && Port == u"0") return;
  TVarSin sin;
  SetSin(sin, IP, Port);
  if (FLastError == 0) {
    if (FSocket == INVALID_SOCKET_HANDLE) InternalCreateSocket(sin);
    if (FLastError == 0) {
      // The local address is reread after the bind, so binding to port 0 reports the port the
      // system chose.
      SockCheck(::Bind(FSocket, sin));
      GetSinLocal();
      FBuffer.clear();
      FBound = FLastError == 0;
    }
  }
  ExceptCheck();
  DoStatus(HR_Bind, IP + u":" + Port);
}

void TBlockSocket::Connect(const String& IP, const String& Port) {
  TVarSin sin;
  SetSin(sin, IP, Port);
  if (FLastError == 0) {
    if (FSocket == INVALID_SOCKET_HANDLE) InternalCreateSocket(sin);
    if (FLastError == 0) {
      InternalConnect(sin);
      if (FLastError == 0) {
        // The peer is the address just connected to; the local address is
        // read when asked for.
        FRemoteSin = sin;
        FLocalSinRead = false;
      }
    }
    // The buffer and line-end state are cleared even after a failed connect, so no data from an
    // earlier connection reaches the new one.
    FBuffer.clear();
    FLastCR = false;
    FLastLF = false;
  }
  ExceptCheck();
  DoStatus(HR_Connect, IP + u":" + Port);
}

void TBlockSocket::InternalConnect(const TVarSin& Sin) {
  Cardinal on = 1;
  // In non-blocking mode, or when switching to it fails, a single plain connect is made and its
  // result stands.
  if (FNonBlockMode || IoctlSocket(FSocket, Ws::Fionbio, on) != 0) {
    SockCheck(::Connect(FSocket, Sin));
    return;
  }
  // The connect starts without blocking; its outcome is waited for in steps,
  // so that a host that drops every packet costs at most ConnectTimeout and
  // a stop request from another thread is seen within one step. A step is
  // at most a beat: the heartbeat beats at each.
  const Integer Step = FHeartbeatRate > 0 ? std::min(FHeartbeatRate, 250) : 250;
  SockCheck(::Connect(FSocket, Sin));
  if (FLastError == WirraErr::WouldBlock || FLastError == WirraErr::InProgress) {
    ResetLastError();
    // A ConnectTimeout of zero or less sets no deadline: the loop waits until the connect resolves
    // or a stop is requested.
    const UInt64 deadline = MillisecondTick64() + static_cast<UInt64>(FConnectTimeout > 0 ? FConnectTimeout : 0);
    for (;;) {
      DoHeartbeat();
      if (TakeStopRequest()) {
        FLastError = WirraErr::Stopped;
        break;
      }
      Integer wait = Step;
      if (FConnectTimeout > 0) {
        const UInt64 now = MillisecondTick64();
        // Example: with 120 ms left before the deadline and a step of 250, this wait is 120 ms.
        wait = static_cast<Integer>(std::min<UInt64>(deadline > now ? deadline - now : 0, static_cast<UInt64>(Step)));
      }
      // Winsock reports a failed connect as an exception, POSIX as writable.
      TFDSet writable, failed;
      FD_Zero(writable);
      FD_Zero(failed);
      FD_Add(FSocket, writable);
      FD_Add(FSocket, failed);
      const Integer ready = Select(nullptr, &writable, &failed, wait);
      if (ready < 0) {
        FLastError = SockGetLastError();
        break;
      }
      if (ready > 0) {
        // Writable and not failed is a connection made; only a failure has
        // a code to ask for.
        if (FD_Contains(FSocket, failed)) {
          Integer outcome = 0;
          Integer len = sizeof(outcome);
          FLastError =
              GetSockOpt(FSocket, Ws::SolSocket, Ws::SoError, &outcome, len) != 0 ? SockGetLastError() : outcome;
        }
        break;
      }
      // The deadline is checked only after a select in which nothing was ready.
      if (FConnectTimeout > 0 && MillisecondTick64() >= deadline) {
        FLastError = WirraErr::TimedOut;
        break;
      }
    }
  }
  // Blocking mode is restored on every path, including stop and time-out. The description is
  // refreshed because the loop set FLastError directly.
  Cardinal off = 0;
  IoctlSocket(FSocket, Ws::Fionbio, off);
  FLastErrorDesc = GetErrorDescEx();
}

void TBlockSocket::Listen() {
  SockCheck(ListenSocket(FSocket, Ws::SomaxConn));
  // Listening changes no address: the local one stays as bound (read then,
  // or when asked for), and a listening socket has no peer.
  FRemoteSin.Clear();
  ExceptCheck();
  DoStatus(HR_Listen, String());
}

TSocket TBlockSocket::Accept() {
  // A failed accept leaves LastError as it was.
  const TSocket result = ::Accept(FSocket, FRemoteSin);
  ExceptCheck();
  DoStatus(HR_Accept, String());
  return result;
}

void TBlockSocket::CloseSocket() { AbortSocket(); }

// Unlike TTCPBlockSocket::CloseSocket, this does no shutdown and no purge, and it drops queued
// options.
void TBlockSocket::AbortSocket() {
  if (FSocket != INVALID_SOCKET_HANDLE) CloseSocketHandle(FSocket);
  FSocket = INVALID_SOCKET_HANDLE;
  // A local address nobody asked for is gone with its socket.
  if (!FLocalSinRead) {
    FLocalSin.Clear();
    FLocalSinRead = true;
  }
  FD_Zero(FFDSet);
  FDelayedOptions.clear();
  // Restores the family chosen by SetFamily, undoing the pinning done in InternalCreateSocket.
  FFamily = FFamilySave;
  DoStatus(HR_SocketClose, String());
}

// Adopts a handle, such as one from Accept. No queued options are applied, and the IPv6 flag is
// taken from the peer's address family.
void TBlockSocket::SetSocket(TSocket Value) {
  FRecvCounter = 0;
  FSendCounter = 0;
  FSocket = Value;
  FD_Zero(FFDSet);
  if (Value != INVALID_SOCKET_HANDLE) FD_Add(Value, FFDSet);
  FLocalSinRead = false;
  GetSinRemote();
  FIP6used = FRemoteSin.AddressFamily == Ws::AfInet6;
}

void TBlockSocket::SetFamily(TSocketFamily Value) {
  // The copy in FFamilySave is what AbortSocket restores.
  FFamily = Value;
  FFamilySave = Value;
}

TWSAData TBlockSocket::WSAData() const { return WsaDataOnce; }

// The base class uses type and protocol 0; TTCPBlockSocket overrides both.
Integer TBlockSocket::GetSocketType() { return 0; }
Integer TBlockSocket::GetSocketProtocol() { return 0; }

// Objects that are not TBlockSocket are skipped. The result keeps the order of SocketList. A
// select error leaves the list empty and returns false.
bool TBlockSocket::GroupCanRead(const std::vector<TObject*>& SocketList, Integer Timeout,
                                std::vector<TBlockSocket*>& CanReadList) {
  std::vector<TBlockSocket*> sockets;
  TFDSet fds;
  FD_Zero(fds);
  for (TObject* o : SocketList) {
    if (auto* b = dynamic_cast<TBlockSocket*>(o)) {
      sockets.push_back(b);
      FD_Add(b->Socket(), fds);
    }
  }
  Integer x = Select(&fds, nullptr, nullptr, Timeout);
  SockCheck(x);
  ExceptCheck();
  if (FLastError != 0) x = 0;
  CanReadList.clear();
  if (x > 0) {
    for (TBlockSocket* b : sockets) {
      if (FD_Contains(b->Socket(), fds)) CanReadList.push_back(b);
    }
  }
  return !CanReadList.empty();
}

// ---------------------------------------------------------------- options

void TBlockSocket::SetOption(const TWirraOption& Value) {
  Integer v = Value.Value;
  Integer flag = Value.Enabled ? 1 : 0;
  switch (Value.Option) {
    case SOT_Linger: {
      TLinger li;
      li.l_onoff = static_cast<Word>(Value.Enabled ? 1 : 0);
      // Linger is given in milliseconds and set in whole seconds: 2500 becomes 2.
      li.l_linger = static_cast<Word>(Value.Value / 1000);
      SockCheck(SetSockOpt(FSocket, Ws::SolSocket, Ws::SoLinger, &li, sizeof(li)));
      break;
    }
    case SOT_RecvBuff:
      SockCheck(SetSockOpt(FSocket, Ws::SolSocket, Ws::SoRcvBuf, &v, sizeof(v)));
      break;
    case SOT_SendBuff:
      SockCheck(SetSockOpt(FSocket, Ws::SolSocket, Ws::SoSndBuf, &v, sizeof(v)));
      break;
    case SOT_NonBlock: {
      // The mode flag is set before the ioctl, so it changes even if the ioctl fails.
      FNonBlockMode = Value.Enabled;
      Cardinal arg = Value.Enabled ? 1 : 0;
      SockCheck(IoctlSocket(FSocket, Ws::Fionbio, arg));
      break;
    }
    case SOT_RecvTimeout:
      SockCheck(SetSockOpt(FSocket, Ws::SolSocket, Ws::SoRcvTimeo, &v, sizeof(v)));
      break;
    case SOT_SendTimeout:
      SockCheck(SetSockOpt(FSocket, Ws::SolSocket, Ws::SoSndTimeo, &v, sizeof(v)));
      break;
    case SOT_Reuse:
      SockCheck(SetSockOpt(FSocket, Ws::SolSocket, Ws::SoReuseAddr, &flag, sizeof(flag)));
      break;
    case SOT_TTL:
      if (FIP6used)
        SockCheck(SetSockOpt(FSocket, Ws::IpprotoIpv6, Ws::Ipv6UnicastHops, &v, sizeof(v)));
      else
        SockCheck(SetSockOpt(FSocket, Ws::IpprotoIp, Ws::IpTtl, &v, sizeof(v)));
      break;
    case SOT_Broadcast:
      SockCheck(SetSockOpt(FSocket, Ws::SolSocket, Ws::SoBroadcast, &flag, sizeof(flag)));
      break;
    case SOT_MulticastTTL:
      if (FIP6used)
        SockCheck(SetSockOpt(FSocket, Ws::IpprotoIpv6, Ws::Ipv6MulticastHops, &v, sizeof(v)));
      else
        SockCheck(SetSockOpt(FSocket, Ws::IpprotoIp, Ws::IpMulticastTtl, &v, sizeof(v)));
      break;
    case SOT_MulticastLoop:
      if (FIP6used)
        SockCheck(SetSockOpt(FSocket, Ws::IpprotoIpv6, Ws::Ipv6MulticastLoop, &flag, sizeof(flag)));
      else
        SockCheck(SetSockOpt(FSocket, Ws::IpprotoIp, Ws::IpMulticastLoop, &flag, sizeof(flag)));
      break;
  }
  ExceptCheck();
}

void TBlockSocket::DelayedOption(const TWirraOption& Value) {
  if (FSocket == INVALID_SOCKET_HANDLE) {
    // Without a socket, the option is queued at the front; ProcessDelayedOptions applies from the
    // back, in the order set. Example: SetTimeout queues the send time-out, then the receive
    // time-out, and they are applied in that order.
    FDelayedOptions.insert(FDelayedOptions.begin(), std::make_unique<TWirraOption>(Value));
  } else {
    SetOption(Value);
  }
}

void TBlockSocket::ProcessDelayedOptions() {
  // The front holds the option set last: apply from the end, in the order set.
  auto options = std::move(FDelayedOptions);
  FDelayedOptions.clear();
  for (auto it = options.rbegin(); it != options.rend(); ++it) SetOption(**it);
}

void TBlockSocket::SetLinger(bool Enable, Integer Linger) {
  TWirraOption o;
  o.Option = SOT_Linger;
  o.Enabled = Enable;
  o.Value = Linger;
  DelayedOption(o);
}

void TBlockSocket::SetTimeout(Integer Timeout) {
  SetSendTimeout(Timeout);
  SetRecvTimeout(Timeout);
}

void TBlockSocket::SetSendTimeout(Integer Timeout) { DelayedOption(NumberOption(SOT_SendTimeout, Timeout)); }

void TBlockSocket::SetRecvTimeout(Integer Timeout) { DelayedOption(NumberOption(SOT_RecvTimeout, Timeout)); }

void TBlockSocket::EnableReuse(bool Value) { DelayedOption(SwitchOption(SOT_Reuse, Value)); }

Integer TBlockSocket::SizeRecvBuffer() { return IntSockOpt(FSocket, Ws::SolSocket, Ws::SoRcvBuf, 1024); }

void TBlockSocket::SetSizeRecvBuffer(Integer Size) { DelayedOption(NumberOption(SOT_RecvBuff, Size)); }

Integer TBlockSocket::SizeSendBuffer() { return IntSockOpt(FSocket, Ws::SolSocket, Ws::SoSndBuf, 1024); }

void TBlockSocket::SetSizeSendBuffer(Integer Size) { DelayedOption(NumberOption(SOT_SendBuff, Size)); }

Integer TBlockSocket::TTL() {
  return FIP6used ? IntSockOpt(FSocket, Ws::IpprotoIpv6, Ws::Ipv6UnicastHops, -1)
                  : IntSockOpt(FSocket, Ws::IpprotoIp, Ws::IpTtl, -1);
}

void TBlockSocket::SetTTL(Integer TTL) { DelayedOption(NumberOption(SOT_TTL, TTL)); }

void TBlockSocket::SetNonBlockMode(bool Value) { DelayedOption(SwitchOption(SOT_NonBlock, Value)); }

void TBlockSocket::SetMaxBandwidth(Integer Value) {
  // One value limits both directions.
  FMaxSendBandwidth = Value;
  FMaxRecvBandwidth = Value;
}

// ---------------------------------------------------------------- errors

void TBlockSocket::ResetLastError() {
  FLastError = 0;
  FLastErrorDesc.clear();
}

Integer TBlockSocket::SockCheck(Integer SockResult) {
  // The error is reset first, so a successful call clears any earlier error.
  ResetLastError();
  if (SockResult == SOCKET_ERROR_RESULT) {
    FLastError = SockGetLastError();
    FLastErrorDesc = GetErrorDescEx();
  }
  return FLastError;
}

void TBlockSocket::ExceptCheck() {
  FLastErrorDesc = GetErrorDescEx();
  const Integer e = FLastError;
  // WouldBlock and InProgress are not reported as errors. The description is refreshed even when
  // there is no error.
  if (e == 0 || e == WirraErr::WouldBlock || e == WirraErr::InProgress) return;
  DoStatus(HR_Error, IntToStr(e) + u"," + FLastErrorDesc);
  if (FRaiseExcept) {
    throw EWirraError(u"Wirra TCP/IP Socket error " + IntToStr(e) + u": " + FLastErrorDesc, e, FLastErrorDesc);
  }
}

String TBlockSocket::GetErrorDescEx() { return GetErrorDesc(FLastError); }

String TBlockSocket::GetErrorDesc(Integer ErrorCode) {
  switch (ErrorCode) {
    case 0:
      return String();
    case 10004:
      return u"Interrupted system call";
    case 10009:
      return u"Bad file number";
    case 10013:
      return u"Permission denied";
    case 10014:
      return u"Bad address";
    case 10022:
      return u"Invalid argument";
    case 10024:
      return u"Too many open files";
    case 10035:
      return u"Operation would block";
    case 10036:
      return u"Operation now in progress";
    case 10037:
      return u"Operation already in progress";
    case 10038:
      return u"Socket operation on nonsocket";
    case 10039:
      return u"Destination address required";
    case 10040:
      return u"Message too long";
    case 10041:
      return u"Protocol wrong type for Socket";
    case 10042:
      return u"Protocol not available";
    case 10043:
      return u"Protocol not supported";
    case 10044:
      return u"Socket not supported";
    case 10045:
      return u"Operation not supported on Socket";
    case 10046:
      return u"Protocol family not supported";
    case 10047:
      return u"Address family not supported";
    case 10048:
      return u"Address already in use";
    case 10049:
      return u"Can't assign requested address";
    case 10050:
      return u"Network is down";
    case 10051:
      return u"Network is unreachable";
    case 10052:
      return u"Network dropped connection on reset";
    case 10053:
      return u"Software caused connection abort";
    case 10054:
      return u"Connection reset by peer";
    case 10055:
      return u"No Buffer space available";
    case 10056:
      return u"Socket is already connected";
    case 10057:
      return u"Socket is not connected";
    case 10058:
      return u"Can't send after Socket shutdown";
    case 10059:
      return u"Too many references:can't splice";
    case 10060:
      return u"Connection timed out";
    case 10061:
      return u"Connection refused";
    case 10062:
      return u"Too many levels of symbolic links";
    case 10063:
      return u"File name is too long";
    case 10064:
      return u"Host is down";
    case 10065:
      return u"No route to host";
    case 10066:
      return u"Directory is not empty";
    case 10067:
      return u"Too many processes";
    case 10068:
      return u"Too many users";
    case 10069:
      return u"Disk quota exceeded";
    case 10070:
      return u"Stale NFS file handle";
    case 10071:
      return u"Too many levels of remote in path";
    case 10091:
      return u"Network subsystem is unusable";
    case 10092:
      return u"Winsock DLL cannot support this application";
    case 10093:
      return u"Winsock not initialized";
    case 10101:
      return u"Disconnect";
    case 11001:
      return u"Host not found";
    case 11002:
      return u"Non authoritative - host not found";
    case 11003:
      return u"Non recoverable error";
    case 11004:
      return u"Valid name, no data record of requested type";
    default:
      // Codes outside the table are described by their number.
      return u"Other Winsock error (" + IntToStr(ErrorCode) + u")";
  }
}

Integer TBlockSocket::EffectiveMaxLineLength() const {
  // A line length of zero or less means the default.
  return FMaxLineLength > 0 ? FMaxLineLength : DefaultMaxLineLength;
}

// ---------------------------------------------------------------- sending

Integer TBlockSocket::SendBuffer(const void* Buffer, Integer Length) {
  if (TestStopFlag()) return 0;
  DoMonitor(true, Buffer, Length);
  const char* p = static_cast<const char*>(Buffer);
  Integer remaining = Length;
  Integer sent = 0;
  // Example: 150000 bytes with a 65536 chunk size go as 65536, 65536 and 18928, each throttled
  // separately; a partial send resumes from where it stopped.
  const Integer maxChunk = FSendMaxChunk > 0 ? FSendMaxChunk : 65536;
  while (remaining > 0) {
    const Integer piece = std::min(remaining, maxChunk);
    LimitBandwidth(piece, FMaxSendBandwidth, FNextSend);
    Integer r = Send(FSocket, p, piece, 0);
    SockCheck(r);
    // A WouldBlock gets one retry after waiting up to FNonblockSendTimeout to become writable. A
    // wait that ends without an error becomes TimedOut.
    if (FLastError == WirraErr::WouldBlock) {
      if (CanWrite(FNonblockSendTimeout)) {
        r = Send(FSocket, p, piece, 0);
        SockCheck(r);
      } else if (FLastError == 0) {
        FLastError = WirraErr::TimedOut;
      }
    }
    // A send that returns 0 with no error is taken as the peer having closed. The bytes already
    // sent are still returned.
    if (FLastError != 0 || r <= 0) {
      if (FLastError == 0) FLastError = WirraErr::PeerClosed;
      break;
    }
    FSendCounter += r;
    sent += r;
    DoStatus(HR_WriteCount, IntToStr(r));
    p += r;
    remaining -= r;
  }
  ExceptCheck();
  return sent;
}

void TBlockSocket::SendByte(Byte Data) { SendBuffer(&Data, 1); }

void TBlockSocket::SendString(const AnsiString& Data) { SendBuffer(Data.data(), static_cast<Integer>(Data.size())); }

void TBlockSocket::SendInteger(Integer Data) { SendString(CodeLongIntLE(Data)); }

void TBlockSocket::SendBlock(const AnsiString& Data) {
  // The block is a 4-byte little-endian length followed by the data, sent in one call; RecvBlock
  // reads it back.
  SendString(CodeLongIntLE(static_cast<Integer>(Data.size())) + Data);
}

void TBlockSocket::SendStreamChunks(TStream* Stream, bool WithSize, bool BigEndianSize) {
  if (!Stream) return;
  // The size counts only what lies from the stream's current position to its end.
  const auto size = static_cast<Integer>(Stream->Size() - Stream->Position());
  AnsiString prefix;
  if (WithSize) prefix = BigEndianSize ? IntToBigEndian(size) : CodeLongIntLE(size);
  const Integer maxChunk = FSendMaxChunk > 0 ? FSendMaxChunk : 65536;
  AnsiString piece;
  bool first = true;
  for (;;) {
    piece.resize(static_cast<std::size_t>(maxChunk));
    const Integer got = Stream->Read(piece.data(), maxChunk);
    if (got <= 0) break;
    piece.resize(static_cast<std::size_t>(got));
    // The size prefix is joined to the first chunk so that both go in one send. An empty stream
    // sends the prefix alone.
    if (first && WithSize) {
      SendString(prefix + piece);
    } else {
      SendString(piece);
    }
    first = false;
    if (FLastError != 0) return;
  }
  if (first && WithSize) SendString(prefix);
}

void TBlockSocket::SendStreamRaw(TStream* Stream) { SendStreamChunks(Stream, false, false); }
void TBlockSocket::SendStream(TStream* Stream) { SendStreamChunks(Stream, true, false); }
void TBlockSocket::SendStreamBigEndianSize(TStream* Stream) { SendStreamChunks(Stream, true, true); }

Integer TBlockSocket::SendBufferTo(const void* Buffer, Integer Length) {
  if (TestStopFlag()) return 0;
  DoMonitor(true, Buffer, Length);
  LimitBandwidth(Length, FMaxSendBandwidth, FNextSend);
  // One datagram goes to FRemoteSin, with no chunking.
  const Integer r = SendTo(FSocket, Buffer, Length, 0, FRemoteSin);
  SockCheck(r);
  ExceptCheck();
  if (r > 0) {
    FSendCounter += r;
    DoStatus(HR_WriteCount, IntToStr(r));
  }
  return r;
}

// ---------------------------------------------------------------- receiving

Integer TBlockSocket::RecvBuffer(void* Buffer, Integer Length) {
  if (TestStopFlag()) return 0;
  // Asking for nothing receives nothing (a zero-byte recv would read as a close).
  if (Length <= 0 || !Buffer) return 0;
  LimitBandwidth(Length, FMaxRecvBandwidth, FNextRecv);
  Integer r = Recv(FSocket, Buffer, Length, 0);
  // A zero-byte receive is the peer's orderly close. SockCheck would count it as success, so
  // PeerClosed is set directly.
  if (r == 0) {
    ResetLastError();
    FLastError = WirraErr::PeerClosed;
  } else {
    SockCheck(r);
  }
  ExceptCheck();
  if (r > 0) {
    FRecvCounter += r;
    DoStatus(HR_ReadCount, IntToStr(r));
    // The monitor sees the data before the filter changes it, and the counter counts the bytes as
    // received.
    DoMonitor(false, Buffer, r);
    DoReadFilter(Buffer, r);
  }
  return r;
}

Integer TBlockSocket::RecvBufferFrom(void* Buffer, Integer Length) {
  if (TestStopFlag()) return 0;
  LimitBandwidth(Length, FMaxRecvBandwidth, FNextRecv);
  // RecvFrom overwrites FRemoteSin with the sender, so a following SendBufferTo replies to it.
  const Integer r = RecvFrom(FSocket, Buffer, Length, 0, FRemoteSin);
  SockCheck(r);
  ExceptCheck();
  if (r > 0) {
    FRecvCounter += r;
    DoStatus(HR_ReadCount, IntToStr(r));
    DoMonitor(false, Buffer, r);
  }
  return r;
}

Integer TBlockSocket::WaitingData() {
  Cardinal x = 0;
  if (IoctlSocket(FSocket, Ws::Fionread, x) != 0) return 0;
  // The count is capped at MaxPacketSize, and an ioctl failure reads as 0.
  return x > static_cast<Cardinal>(MaxPacketSize) ? MaxPacketSize : static_cast<Integer>(x);
}

Integer TBlockSocket::WaitingDataEx() {
  return FBuffer.empty() ? WaitingData() : static_cast<Integer>(std::min<std::size_t>(FBuffer.size(), 0x7FFFFFFF));
}

AnsiString TBlockSocket::ReceivePacket(Integer Length) {
  // A request below MaxPacketSize gets a string of exactly that size. Anything larger reads at
  // most MaxPacketSize bytes into the reused FReceiveSpace.
  if (Length < MaxPacketSize) {
    AnsiString packet(static_cast<std::size_t>(Length), '\0');
    const Integer got = RecvBuffer(packet.data(), Length);
    packet.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return packet;
  }
  if (!FReceiveSpace) FReceiveSpace = std::make_unique_for_overwrite<char[]>(MaxPacketSize);
  const Integer got = RecvBuffer(FReceiveSpace.get(), MaxPacketSize);
  return got > 0 ? AnsiString(FReceiveSpace.get(), static_cast<std::size_t>(got)) : AnsiString();
}

AnsiString TBlockSocket::RecvPacket(Integer Timeout) {
  ResetLastError();
  AnsiString result;
  // Buffered data is returned whole, without touching the socket.
  if (!FBuffer.empty()) {
    result.swap(FBuffer);
  } else {
    const Integer x = WaitingData();
    if (x > 0) {
      result = ReceivePacket(x);
    } else if (CanRead(Timeout)) {
      // Readable with nothing counted a moment ago: the receive itself
      // tells data from the peer's close (0 bytes, 10054), so the system is
      // not asked again how much waits.
      result = ReceivePacket(MaxPacketSize);
    } else if (FLastError == 0) {
      FLastError = WirraErr::TimedOut;
    }
  }
  // Example: the last line ended with a lone CR, and the next packet is "\nabc", which yields
  // "abc". The flags are cleared after any non-empty packet, so only its first byte is checked.
  if (FConvertLineEnd && !result.empty()) {
    if (FLastCR && result[0] == '\n') result.erase(0, 1);
    if (FLastLF && !result.empty() && result[0] == '\r') result.erase(0, 1);
    FLastCR = false;
    FLastLF = false;
  }
  ExceptCheck();
  return result;
}

Integer TBlockSocket::RecvBufferEx(void* Buffer, Integer Len, Integer Timeout) {
  ResetLastError();
  if (Len <= 0 || !Buffer) return 0;
  char* out = static_cast<char*>(Buffer);
  Integer copied = 0;
  // Timeout is the budget for the whole call, unless FInterPacketTimeout gives each packet the
  // full Timeout. A negative value waits forever. On error, the bytes already copied are still
  // returned.
  Integer timeLeft = Timeout;
  AnsiString rest;
  for (;;) {
    const UInt64 started = MillisecondTick64();
    AnsiString s = RecvPacket(timeLeft);
    if (FLastError != 0) break;
    const Integer n = std::min(static_cast<Integer>(s.size()), Len - copied);
    std::memcpy(out + copied, s.data(), static_cast<std::size_t>(n));
    copied += n;
    if (n < static_cast<Integer>(s.size())) rest = s.substr(static_cast<std::size_t>(n));
    if (copied >= Len) break;
    // Example: Timeout 1000 and a first packet after 300 ms leave 700 ms for the rest.
    if (!FInterPacketTimeout && timeLeft >= 0) {
      timeLeft -= static_cast<Integer>(std::min<UInt64>(MillisecondTick64() - started, 0x7FFFFFFF));
      if (timeLeft <= 0) {
        FLastError = WirraErr::TimedOut;
        ExceptCheck();
        break;
      }
    }
  }
  // The surplus arrived before anything that may now sit in FBuffer, so it goes in front.
  FBuffer = rest + FBuffer;
  return copied;
}

AnsiString TBlockSocket::RecvBufferStr(Integer Len, Integer Timeout) {
  // Collected as the data arrives: a length announced by the peer never
  // allocates more than what was received.
  ResetLastError();
  if (Len < 1) return AnsiString();
  AnsiString result;
  Integer timeLeft = Timeout;
  for (;;) {
    const UInt64 started = MillisecondTick64();
    AnsiString s = RecvPacket(timeLeft);
    if (FLastError != 0) break;
    const std::size_t want = static_cast<std::size_t>(Len) - result.size();
    if (s.size() > want) {
      // Bytes beyond Len return to the front of FBuffer for the next read.
      FBuffer = s.substr(want) + FBuffer;
      s.resize(want);
    }
    result += s;
    if (result.size() >= static_cast<std::size_t>(Len)) break;
    if (!FInterPacketTimeout && timeLeft >= 0) {
      timeLeft -= static_cast<Integer>(std::min<UInt64>(MillisecondTick64() - started, 0x7FFFFFFF));
      if (timeLeft <= 0) {
        FLastError = WirraErr::TimedOut;
        ExceptCheck();
        break;
      }
    }
  }
  // Any error, including a time-out, returns an empty string, even after part of the data arrived.
  if (FLastError != 0) return AnsiString();
  return result;
}

Byte TBlockSocket::RecvByte(Integer Timeout) {
  ResetLastError();
  Byte result = 0;
  // One packet fills the buffer; its remaining bytes serve later RecvByte calls.
  if (FBuffer.empty()) FBuffer = RecvPacket(Timeout);
  if (FLastError == 0 && !FBuffer.empty()) {
    result = static_cast<Byte>(FBuffer[0]);
    FBuffer.erase(0, 1);
  }
  ExceptCheck();
  return result;
}

Integer TBlockSocket::RecvInteger(Integer Timeout) {
  const AnsiString s = RecvBufferStr(4, Timeout);
  // Fewer than four bytes, or any error, gives 0.
  if (FLastError != 0 || s.size() < 4) return 0;
  return DecodeLongIntLE(s);
}

AnsiString TBlockSocket::RecvTerminated(Integer Timeout, const AnsiString& Terminator) {
  ResetLastError();
  AnsiString result;
  if (Terminator.empty()) return result;
  // The lenient mode accepts CR, LF, CRLF or LFCR as the end of a line. Any other terminator must
  // match exactly.
  const bool tolerant = FConvertLineEnd && Terminator == CRLF;
  const std::size_t limit = static_cast<std::size_t>(EffectiveMaxLineLength());
  AnsiString s;
  std::size_t scanned = 0;  // bytes of s already searched without a line end
  std::size_t linePos = AnsiString::npos;
  std::size_t endLen = 0;
  Integer timeLeft = Timeout;
  for (;;) {
    const UInt64 started = MillisecondTick64();
    s += RecvPacket(timeLeft);
    if (FLastError != 0) break;
    if (tolerant) {
      const auto p = s.find_first_of("\r\n", scanned);
      if (p != AnsiString::npos) {
        const char c = s[p];
        const char other = c == '\r' ? '\n' : '\r';
        linePos = p;
        if (p + 1 < s.size() && s[p + 1] == other) {
          endLen = 2;
        } else {
          // A lone CR or LF: its complement may still come as the first
          // byte of the next packet, which is then dropped.
          endLen = 1;
          FLastCR = c == '\r';
          FLastLF = c == '\n';
        }
      }
    } else {
      const auto p = s.find(Terminator, scanned);
      if (p != AnsiString::npos) {
        linePos = p;
        endLen = Terminator.size();
      }
    }
    if (linePos == AnsiString::npos) {
      // Sets where the next search starts. An exact terminator may straddle packets, so its length
      // minus one byte is searched again: with "\r\n" and 10 bytes collected, the search resumes
      // at 9. The lenient mode looks for single bytes, so nothing is searched twice.
      scanned = s.size() >= Terminator.size() ? s.size() - (tolerant ? 0 : Terminator.size() - 1) : 0;
    }
    // The line limit applies to the line being collected.
    const std::size_t lineLength = linePos == AnsiString::npos ? s.size() : linePos;
    // Example: with a limit of 1000, 1500 bytes without a line end fail with LineTooLong, and
    // everything collected is put back into FBuffer.
    if (lineLength > limit) {
      FLastError = WirraErr::LineTooLong;
      linePos = AnsiString::npos;
      break;
    }
    if (linePos != AnsiString::npos) break;
    if (!FInterPacketTimeout && timeLeft >= 0) {
      timeLeft -= static_cast<Integer>(std::min<UInt64>(MillisecondTick64() - started, 0x7FFFFFFF));
      if (timeLeft <= 0) {
        FLastError = WirraErr::TimedOut;
        break;
      }
    }
  }
  if (linePos != AnsiString::npos) {
    result = s.substr(0, linePos);
    // The bytes after the line end return to FBuffer for the next read.
    FBuffer = s.substr(linePos + endLen) + FBuffer;
  } else {
    FBuffer = s + FBuffer;
  }
  ExceptCheck();
  return result;
}

AnsiString TBlockSocket::RecvString(Integer Timeout) {
  AnsiString s = RecvTerminated(Timeout, CRLF);
  if (FLastError != 0) s.clear();
  return s;
}

AnsiString TBlockSocket::RecvBlock(Integer Timeout) {
  const Integer x = RecvInteger(Timeout);
  if (FLastError != 0) return AnsiString();
  // The length comes from the peer; RecvBufferStr grows the string only as data arrives.
  return RecvBufferStr(x, Timeout);
}

void TBlockSocket::RecvStreamRaw(TStream* Stream, Integer Timeout) {
  // Runs until an error, usually a time-out or the peer's close, ends it. That error remains in
  // LastError and may throw from RecvPacket.
  for (;;) {
    const AnsiString s = RecvPacket(Timeout);
    if (FLastError != 0) break;
    WriteTextToStream(Stream, s);
  }
}

void TBlockSocket::RecvStreamSize(TStream* Stream, Integer Timeout, Integer Size) {
  ResetLastError();
  const Integer chunk = FSendMaxChunk > 0 ? FSendMaxChunk : 65536;
  // Example: a Size of 150000 with a 65536 chunk is read as two full pieces and a rest of 18928. A
  // Size of zero or less writes nothing.
  const Integer pieces = Size / chunk;
  for (Integer i = 0; i < pieces; ++i) {
    const AnsiString s = RecvBufferStr(chunk, Timeout);
    if (FLastError != 0) return;
    WriteTextToStream(Stream, s);
  }
  const Integer rest = Size % chunk;
  if (rest > 0) {
    const AnsiString s = RecvBufferStr(rest, Timeout);
    if (FLastError == 0) WriteTextToStream(Stream, s);
  }
}

void TBlockSocket::RecvStream(TStream* Stream, Integer Timeout) {
  const Integer x = RecvInteger(Timeout);
  if (FLastError == 0) RecvStreamSize(Stream, Timeout, x);
}

void TBlockSocket::RecvStreamBigEndianSize(TStream* Stream, Integer Timeout) {
  // The length arrives big-endian; swapping the little-endian decode yields its value.
  const Integer x = ReverseBytes(RecvInteger(Timeout));
  if (FLastError == 0) RecvStreamSize(Stream, Timeout, x);
}

Integer TBlockSocket::PeekBuffer(void* Buffer, Integer Length) {
  // A peek leaves the data in the socket, and FBuffer is not consulted.
  const Integer r = Recv(FSocket, Buffer, Length, Ws::MsgPeek);
  SockCheck(r);
  ExceptCheck();
  return r;
}

Byte TBlockSocket::PeekByte(Integer Timeout) {
  Byte result = 0;
  if (CanRead(Timeout)) {
    if (WaitingData() > 0) {
      Byte b = 0;
      if (PeekBuffer(&b, 1) == 1) result = b;
      return result;
    }
    // Readable with nothing waiting is taken as the peer having closed.
    FLastError = WirraErr::PeerClosed;
  } else if (FLastError == 0) {
    FLastError = WirraErr::TimedOut;
  }
  ExceptCheck();
  return result;
}

void TBlockSocket::Purge() {
  // No pause first: a reply only ever follows its command, so what has not
  // arrived yet cannot be stale, and waiting here would be paid before every
  // command and at every close.
  std::size_t dropped = FBuffer.size();
  bool flooded = false;
  FBuffer.clear();
  try {
    // Each query of what waits is answered by receiving that much.
    for (Integer x = WaitingData(); x > 0; x = WaitingData()) {
      dropped += ReceivePacket(x).size();
      if (FLastError != 0) break;
      if (dropped > static_cast<std::size_t>(MaxPurgeBytes)) {
        flooded = true;
        break;
      }
    }
  } catch (...) {
    // Purge drops what has arrived; a raised socket error only ends it.
  }
  // As a packet taken would have: a line end's other half is not awaited
  // across dropped bytes.
  if (dropped > 0) {
    FLastCR = false;
    FLastLF = false;
  }
  ResetLastError();
  if (!flooded) return;
  // Whatever is read next would still be the flood: the connection is of
  // no more use. A plain close, as a graceful one would purge again.
  AbortSocket();
  FLastError = WirraErr::Flooded;
  ExceptCheck();
}

// ---------------------------------------------------------------- waiting

bool TBlockSocket::WaitReadable(Integer Timeout) {
  TFDSet fds;
  FD_Zero(fds);
  FD_Add(FSocket, fds);
  // A negative time-out waits forever.
  Integer x = Select(&fds, nullptr, nullptr, Timeout < 0 ? -1 : Timeout);
  SockCheck(x);
  if (FLastError != 0) x = 0;
  return x > 0;
}

bool TBlockSocket::WaitWritable(Integer Timeout) {
  TFDSet fds;
  FD_Zero(fds);
  FD_Add(FSocket, fds);
  Integer x = Select(nullptr, &fds, nullptr, Timeout < 0 ? -1 : Timeout);
  SockCheck(x);
  if (FLastError != 0) x = 0;
  return x > 0;
}

bool TBlockSocket::WaitInBeats(Integer Timeout, bool (TBlockSocket::*Ready)(Integer)) {
  if (TakeStopRequest()) {
    FLastError = WirraErr::Stopped;
    return false;
  }
  // A stop request from another thread is seen within one step, heartbeat
  // or not.
  constexpr UInt64 Step = 250;
  // One deadline for the whole wait, so that it ends at its time-out. The
  // heartbeat beats once for each whole beat since the start that falls
  // before the deadline, a late step catching up: how often it beats
  // depends on the time-out, not on the machine's pace.
  const bool forever = Timeout < 0;
  // A heartbeat rate of zero or less means no heartbeat at all.
  const UInt64 beat = FHeartbeatRate > 0 ? static_cast<UInt64>(FHeartbeatRate) : 0;
  const UInt64 start = MillisecondTick64();
  const UInt64 deadline = start + static_cast<UInt64>(forever ? 0 : Timeout);
  UInt64 nextBeat = start + beat;
  for (;;) {
    const UInt64 now = MillisecondTick64();
    UInt64 wait = Step;
    // Example: Timeout 1000 and a rate of 300 wait 250, then 50 to reach the beat at 300. Beats
    // fire at 300, 600 and 900, but not at 1200, which falls past the deadline.
    if (beat > 0) wait = std::min(wait, nextBeat > now ? nextBeat - now : 0);
    if (!forever) wait = std::min(wait, deadline > now ? deadline - now : 0);
    if ((this->*Ready)(static_cast<Integer>(wait))) return true;
    if (FLastError != 0) return false;
    const UInt64 after = MillisecondTick64();
    bool stopped = false;
    // Fires one beat for each beat time passed, and stops as soon as a beat brings a stop request.
    for (; !stopped && beat > 0 && nextBeat <= after && (forever || nextBeat < deadline); nextBeat += beat) {
      DoHeartbeat();
      stopped = TakeStopRequest();
    }
    if (stopped || TakeStopRequest()) {
      FLastError = WirraErr::Stopped;
      return false;
    }
    if (!forever && after >= deadline) return false;
  }
}

bool TBlockSocket::CanRead(Integer Timeout) {
  const bool result = WaitInBeats(Timeout, &TBlockSocket::WaitReadable);
  ExceptCheck();
  if (result) DoStatus(HR_CanRead, String());
  return result;
}

bool TBlockSocket::CanReadEx(Integer Timeout) {
  // Bytes already buffered count as readable without waiting.
  if (!FBuffer.empty()) return true;
  return CanRead(Timeout);
}

bool TBlockSocket::CanWrite(Integer Timeout) {
  const bool result = WaitInBeats(Timeout, &TBlockSocket::WaitWritable);
  ExceptCheck();
  if (result) DoStatus(HR_CanWrite, String());
  return result;
}

// ---------------------------------------------------------------- TTCPBlockSocket

TTCPBlockSocket::TTCPBlockSocket() : TTCPBlockSocket(&SSLClassOf<TSSLNone>) {}

TTCPBlockSocket::TTCPBlockSocket(TSSLClass SSLPlugin) {
  // A null plug-in falls back to TSSLNone, so FSSL is never empty.
  FSSL = SSLPlugin ? SSLPlugin(this) : SSLClassOf<TSSLNone>(this);
}

TTCPBlockSocket::~TTCPBlockSocket() {
  try {
    if (Socket() != INVALID_SOCKET_HANDLE) TTCPBlockSocket::CloseSocket();
  } catch (...) {
    // See ~TBlockSocket.
  }
  FSSL.reset();
}

Integer TTCPBlockSocket::GetSocketType() { return Ws::SockStream; }
Integer TTCPBlockSocket::GetSocketProtocol() { return Ws::IpprotoTcp; }

void TTCPBlockSocket::DoAfterConnect() {
  if (OnAfterConnect) OnAfterConnect(this);
}

void TTCPBlockSocket::CloseSocket() {
  // SSL is shut down first. The graceful shutdown and purge happen only on a socket with no
  // pending error, then the base close runs.
  if (FSSL && FSSL->SSLEnabled()) FSSL->Shutdown();
  if (Socket() != INVALID_SOCKET_HANDLE && LastError() == 0) {
    // Tell the peer the data is complete, and drop what already arrived.
    ShutdownSocket(Socket(), Ws::SdSend);
    Purge();
  }
  TBlockSocket::CloseSocket();
}

void TTCPBlockSocket::Connect(const String& IP, const String& Port) {
  // A SOCKS proxy takes precedence over an HTTP tunnel, which takes precedence over a direct
  // connect. The after-connect hook runs only on success.
  if (!SocksIP().empty()) {
    SocksDoConnect(IP, Port);
  } else if (!FHTTPTunnelIP.empty()) {
    HTTPTunnelDoConnect(IP, Port);
  } else {
    TBlockSocket::Connect(IP, Port);
  }
  if (LastError() == 0) DoAfterConnect();
}
