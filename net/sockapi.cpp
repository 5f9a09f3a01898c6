/*
 * Binds the socket library once, counting loads, and routes every bound entry through a forwarder
 * that counts calls by kind. The first LoadSocketLibrary stores the platform's entries in gBound
 * and publishes forwarders in SocketFunctions; the last UnloadSocketLibrary clears both tables.
 * The thin wrappers check their entry, and when it is missing they set a thread-local error that
 * SockGetLastError reports once. The resolver helpers use getaddrinfo and getnameinfo when
 * UseEnhanced and HaveEnhancedEntries allow it. Otherwise they fall back to inet_addr,
 * gethostbyname and their relatives for IPv4 only, holding the recursive library lock around those
 * calls.
 */
#include "net/sockapi.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

// The table callers use; after a load each non-null entry is a counting forwarder into gBound.
TSocketFunctions SocketFunctions;
// Set at load time; together with IPv6HelperResolverAvailable it decides which resolver path
// UseEnhanced picks.
bool EnhancedResolverAvailable = false;
bool IPv6HelperResolverAvailable = false;
TWSAData WsaDataOnce;

const Byte IPv6AnyAddress[16] = {};
const Byte IPv6LoopbackAddress[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// Zeroing sets the family to 0, for which SizeOfVarSin gives 0.
void TVarSin::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

namespace {

// Successful loads minus unloads, read and written only under SocketLibraryLock.
Integer gLoadCount = 0;

// The platform's entries as the binding filled them. SocketFunctions holds
// the counting entries that call these.
TSocketFunctions gBound;

// One counter per call kind, indexed by the TSocketCall value. Relaxed order is enough because
// only the counts are read, and nothing else is ordered by them.
std::atomic<UInt64> gCallCounts[SocketCallKinds];

// The counting entry of one table entry: counts the call, then makes it
// with the same arguments.
template <auto Entry, TSocketCall Call>
struct TCountedEntry;

// The partial specialisation takes Result and Args from the member pointer's type, so each Forward
// has exactly the entry's signature and can be stored in the table as a plain function pointer.
template <typename Result, typename... Args, Result (*TSocketFunctions::*Entry)(Args...), TSocketCall Call>
struct TCountedEntry<Entry, Call> {
  static Result Forward(Args... A) {
    gCallCounts[static_cast<Integer>(Call)].fetch_add(1, std::memory_order_relaxed);
    return (gBound.*Entry)(A...);
  }
};

template <auto Entry, TSocketCall Call>
void CountEntry(TSocketFunctions& Table) {
  // Only entries the platform supplied get a forwarder. A missing one stays null, so the wrappers'
  // null checks still find it.
  if (gBound.*Entry) Table.*Entry = &TCountedEntry<Entry, Call>::Forward;
}

// The table of counting entries over gBound; an entry the platform lacks
// stays null.
TSocketFunctions CountingEntries() {
  using T = TSocketFunctions;
  using C = TSocketCall;
  TSocketFunctions t;
  CountEntry<&T::WSAIoctl, C::WSAIoctl>(t);
  CountEntry<&T::WSAFDIsSet, C::WSAFDIsSet>(t);
  CountEntry<&T::closesocket, C::closesocket>(t);
  CountEntry<&T::ioctlsocket, C::ioctlsocket>(t);
  CountEntry<&T::WSAGetLastError, C::WSAGetLastError>(t);
  CountEntry<&T::WSAStartup, C::WSAStartup>(t);
  CountEntry<&T::WSACleanup, C::WSACleanup>(t);
  CountEntry<&T::accept, C::accept>(t);
  CountEntry<&T::bind, C::bind>(t);
  CountEntry<&T::connect, C::connect>(t);
  CountEntry<&T::getpeername, C::getpeername>(t);
  CountEntry<&T::getsockname, C::getsockname>(t);
  CountEntry<&T::getsockopt, C::getsockopt>(t);
  CountEntry<&T::htonl, C::htonl>(t);
  CountEntry<&T::htons, C::htons>(t);
  CountEntry<&T::inet_addr, C::inet_addr>(t);
  CountEntry<&T::inet_ntoa, C::inet_ntoa>(t);
  CountEntry<&T::listen, C::listen>(t);
  CountEntry<&T::ntohl, C::ntohl>(t);
  CountEntry<&T::ntohs, C::ntohs>(t);
  CountEntry<&T::recv, C::recv>(t);
  CountEntry<&T::recvfrom, C::recvfrom>(t);
  CountEntry<&T::select, C::select>(t);
  CountEntry<&T::send, C::send>(t);
  CountEntry<&T::sendto, C::sendto>(t);
  CountEntry<&T::setsockopt, C::setsockopt>(t);
  CountEntry<&T::shutdown, C::shutdown>(t);
  CountEntry<&T::socket, C::socket>(t);
  CountEntry<&T::gethostbyaddr, C::gethostbyaddr>(t);
  CountEntry<&T::gethostbyname, C::gethostbyname>(t);
  CountEntry<&T::getprotobyname, C::getprotobyname>(t);
  CountEntry<&T::getprotobynumber, C::getprotobynumber>(t);
  CountEntry<&T::getservbyname, C::getservbyname>(t);
  CountEntry<&T::getservbyport, C::getservbyport>(t);
  CountEntry<&T::gethostname, C::gethostname>(t);
  CountEntry<&T::getaddrinfo, C::getaddrinfo>(t);
  CountEntry<&T::freeaddrinfo, C::freeaddrinfo>(t);
  CountEntry<&T::getnameinfo, C::getnameinfo>(t);
  return t;
}

// The position of each name must equal its TSocketCall value, because SocketCallName indexes this
// array directly.
constexpr const char* CallNames[SocketCallKinds] = {
    "WSAIoctl",       "__WSAFDIsSet",     "closesocket",   "ioctlsocket",   "WSAGetLastError",
    "WSAStartup",     "WSACleanup",       "accept",        "bind",          "connect",
    "getpeername",    "getsockname",      "getsockopt",    "htonl",         "htons",
    "inet_addr",      "inet_ntoa",        "listen",        "ntohl",         "ntohs",
    "recv",           "recvfrom",         "select",        "send",          "sendto",
    "setsockopt",     "shutdown",         "socket",        "gethostbyaddr", "gethostbyname",
    "getprotobyname", "getprotobynumber", "getservbyname", "getservbyport", "gethostname",
    "getaddrinfo",    "freeaddrinfo",     "getnameinfo"};

// Set when a wrapper finds its entry point missing, so that WSAGetLastError
// tells why the call failed.
thread_local Integer tMissingEntryError = 0;

Integer MissingEntry() {
  // Callers return SOCKET_ERROR_RESULT, and the next SockGetLastError on this thread reports
  // NotInitialised.
  tMissingEntryError = Wsa::NotInitialised;
  return SOCKET_ERROR_RESULT;
}

// Decimal number of a text; -1 when it is not one (or does not fit 16 bits).
Integer PortNumber(const AnsiString& text) {
  if (text.empty()) return -1;
  Integer v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
    // Checking after every digit rejects a long run of digits before it can overflow: "8080" gives
    // 8080, "65536" gives -1, and an empty text gives -1.
    if (v > 0xFFFF) return -1;
  }
  return v;
}

// The port number of a text, 0 when it is no number or does not fit 16 bits.
Word PortNumberOrZero(const AnsiString& text) {
  const Integer v = PortNumber(text);
  return v < 0 ? 0 : static_cast<Word>(v);
}

Word HostToNetWord(Word v) {
  // The high byte is stored first whatever the host's byte order: 21 (0x0015) becomes the bytes 00
  // 15.
  const Byte b[2] = {static_cast<Byte>(v >> 8), static_cast<Byte>(v & 0xFF)};
  Word r;
  std::memcpy(&r, b, 2);
  return r;
}

Word NetToHostWord(Word v) {
  Byte b[2];
  std::memcpy(b, &v, 2);
  return static_cast<Word>((b[0] << 8) | b[1]);
}

bool UseEnhanced(Integer Family) {
  // The full resolver serves any family; the IPv6 helper alone serves only AfInet6.
  return EnhancedResolverAvailable || (Family == Ws::AfInet6 && IPv6HelperResolverAvailable);
}

bool HaveEnhancedEntries() {
  // All three entries are needed, since each enhanced path frees what getaddrinfo returned and
  // some also call getnameinfo.
  return SocketFunctions.getaddrinfo && SocketFunctions.freeaddrinfo && SocketFunctions.getnameinfo;
}

// One getaddrinfo attempt of FillSockAddr.
Integer FillOneFamily(TVarSin& Sin, const AnsiString& IP, const AnsiString& Port, Integer SockType,
                      Integer SockProtocol, Integer Family) {
  TAddrInfo hints;
  hints.ai_family = Family;
  hints.ai_socktype = SockType;
  hints.ai_protocol = SockProtocol;
  const char* node = IP.c_str();
  const char* service = Port.c_str();
  // For raw sockets the port is not resolved, and type and protocol are left unconstrained.
  if (SockType == Ws::SockRaw) {
    hints.ai_socktype = 0;
    hints.ai_protocol = 0;
    service = nullptr;
  } else if (IP == "0.0.0.0" || IP == "::0") {
    hints.ai_flags = Ws::AiPassive;
    node = nullptr;
  } else if (IP == "127.0.0.1" || IP == "::1") {
    // For the loopback texts a null node without the passive flag makes getaddrinfo return the
    // loopback address.
    node = nullptr;
  }
  TAddrInfo* result = nullptr;
  const Integer r = SocketFunctions.getaddrinfo(node, service, &hints, &result);
  if (r == 0 && result && result->ai_addr) {
    std::size_t len = result->ai_addrlen;
    // Only the first result is copied, cut to the size of TVarSin.
    if (len > sizeof(TVarSin)) len = sizeof(TVarSin);
    std::memcpy(static_cast<void*>(&Sin), result->ai_addr, len);
  }
  if (result) SocketFunctions.freeaddrinfo(result);
  // getaddrinfo's own code is returned, 0 on success.
  return r;
}

// The port of a port text on the older path: the service entry of that
// name when the protocol is known and the text is not a number, else the
// number (0 when none). Host order. Caller holds the lock.
Word OldResolvePort(const AnsiString& Port, Integer SockProtocol) {
  const Integer number = PortNumber(Port);
  // A negative number means the text is not numeric, so the text is looked up as a service name
  // under the protocol's name.
  if (number < 0 && SocketFunctions.getprotobynumber && SocketFunctions.getservbyname) {
    if (TProtoEnt* proto = SocketFunctions.getprotobynumber(SockProtocol)) {
      if (TServEnt* serv = SocketFunctions.getservbyname(Port.c_str(), proto->p_name)) {
        // The service entry holds the port in network order.
        return NetToHostWord(serv->s_port);
      }
    }
  }
  // Without a lookup result a non-numeric name such as "ftp" gives 0.
  return PortNumberOrZero(Port);
}

AnsiString DottedDecimal(const Byte* b) {
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

}  // namespace

// Nodes built here own a TVarSin allocated with new and a name allocated with new[], so they must
// be released with FreeAddrInfoList, not with the library's freeaddrinfo.
TAddrInfo* NewAddrInfo(Integer Flags, Integer Family, Integer SockType, Integer Protocol, const void* Addr,
                       std::size_t AddrLen, const char* CanonName) {
  auto* Node = new TAddrInfo;
  Node->ai_flags = Flags;
  Node->ai_family = Family;
  Node->ai_socktype = SockType;
  Node->ai_protocol = Protocol;
  Node->ai_addr = new TVarSin();
  // The copy is cut to the size of TVarSin, so the recorded length never exceeds the buffer.
  Node->ai_addrlen = AddrLen < sizeof(TVarSin) ? AddrLen : sizeof(TVarSin);
  std::memcpy(static_cast<void*>(Node->ai_addr), Addr, Node->ai_addrlen);
  if (CanonName) {
    const std::size_t n = std::strlen(CanonName);
    Node->ai_canonname = new char[n + 1];
    std::memcpy(Node->ai_canonname, CanonName, n + 1);
  }
  return Node;
}

void FreeAddrInfoList(TAddrInfo* List) {
  while (List) {
    // The next pointer is read before the node is deleted.
    TAddrInfo* Next = List->ai_next;
    delete List->ai_addr;
    delete[] List->ai_canonname;
    delete List;
    List = Next;
  }
}

std::recursive_mutex& SocketLibraryLock() {
  // A recursive mutex, so a thread already holding it can take it again.
  static std::recursive_mutex lock;
  return lock;
}

bool LoadSocketLibrary(const String& Name) {
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  // Later loads only count; the first binding stays in use.
  if (gLoadCount > 0) {
    ++gLoadCount;
    return true;
  }
  TSocketFunctions table;
  bool enhanced = false;
  bool helper = false;
  // On failure the count stays 0 and both tables keep their previous contents.
  if (!SockApiPlatform::Load(Name, table, enhanced, helper)) return false;
  // gBound must be filled before CountingEntries runs, because CountEntry decides from gBound
  // which entries get a forwarder.
  gBound = table;
  SocketFunctions = CountingEntries();
  EnhancedResolverAvailable = enhanced;
  IPv6HelperResolverAvailable = helper;
  gLoadCount = 1;
  return true;
}

bool UnloadSocketLibrary() {
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  if (gLoadCount > 0) --gLoadCount;
  // The tables are cleared and the platform unloaded whenever the count is zero after the
  // decrement. The function returns true in every case.
  if (gLoadCount == 0) {
    SocketFunctions = TSocketFunctions();
    gBound = TSocketFunctions();
    SockApiPlatform::Unload();
  }
  return true;
}

Integer SocketLibraryLoadCount() {
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  return gLoadCount;
}

UInt64 TSocketCallCounts::Total() const {
  UInt64 sum = 0;
  for (const UInt64 n : Calls) sum += n;
  return sum;
}

TSocketCallCounts TSocketCallCounts::operator-(const TSocketCallCounts& Earlier) const {
  TSocketCallCounts d;
  // The subtraction is unsigned and per kind, so Earlier should be a snapshot taken before this
  // one.
  for (Integer i = 0; i < SocketCallKinds; ++i) d.Calls[i] = Calls[i] - Earlier.Calls[i];
  return d;
}

TSocketCallCounts SocketCallCounts() {
  TSocketCallCounts c;
  // Each counter is read on its own, so the snapshot is not taken atomically across kinds.
  for (Integer i = 0; i < SocketCallKinds; ++i) c.Calls[i] = gCallCounts[i].load(std::memory_order_relaxed);
  return c;
}

const char* SocketCallName(TSocketCall Call) { return CallNames[static_cast<Integer>(Call)]; }

void FD_Zero(TFDSet& Set) {
  Set.fd_count = 0;
  for (auto& s : Set.fd_array) s = INVALID_SOCKET_HANDLE;
}

void FD_Add(TSocket Socket, TFDSet& Set) {
  // A socket already in the set is not added twice. When the set is full, the socket is not added
  // at all.
  if (FD_Contains(Socket, Set)) return;
  if (Set.fd_count < static_cast<Cardinal>(Ws::FdSetSize)) Set.fd_array[Set.fd_count++] = Socket;
}

void FD_Remove(TSocket Socket, TFDSet& Set) {
  for (Cardinal i = 0; i < Set.fd_count; ++i) {
    if (Set.fd_array[i] == Socket) {
      // The later entries shift down one place, keeping the array packed and in order.
      for (Cardinal j = i + 1; j < Set.fd_count; ++j) Set.fd_array[j - 1] = Set.fd_array[j];
      --Set.fd_count;
      return;
    }
  }
}

bool FD_Contains(TSocket Socket, const TFDSet& Set) {
  // A count above the array size is clamped, so the search reads only the array.
  const Cardinal n = Set.fd_count < static_cast<Cardinal>(Ws::FdSetSize) ? Set.fd_count : Ws::FdSetSize;
  for (Cardinal i = 0; i < n; ++i) {
    if (Set.fd_array[i] == Socket) return true;
  }
  return false;
}

Integer SizeOfVarSin(const TVarSin& Sin) {
  // 16 and 28 are the sizes of the IPv4 and IPv6 socket address structures; any other family gives
  // 0.
  switch (Sin.AddressFamily) {
    case Ws::AfInet:
      return 16;
    case Ws::AfInet6:
      return 28;
    default:
      return 0;
  }
}

Integer SockGetLastError() {
  // A missing-entry error takes precedence and is consumed by the first read.
  if (tMissingEntryError != 0) {
    const Integer e = tMissingEntryError;
    tMissingEntryError = 0;
    return e;
  }
  return SocketFunctions.WSAGetLastError ? SocketFunctions.WSAGetLastError() : Wsa::NotInitialised;
}

Integer Bind(TSocket s, const TVarSin& Addr) {
  if (!SocketFunctions.bind) return MissingEntry();
  // The thread's error is reset before a real call, so an earlier missing-entry error cannot hide
  // the library's own error.
  tMissingEntryError = 0;
  return SocketFunctions.bind(s, Addr, SizeOfVarSin(Addr));
}

Integer Connect(TSocket s, const TVarSin& Name) {
  if (!SocketFunctions.connect) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.connect(s, Name, SizeOfVarSin(Name));
}

Integer GetSockName(TSocket s, TVarSin& Name) {
  // Name is zeroed first, so when the call fails it holds no stale address.
  Name.Clear();
  if (!SocketFunctions.getsockname) return MissingEntry();
  tMissingEntryError = 0;
  Integer len = sizeof(TVarSin);
  return SocketFunctions.getsockname(s, Name, len);
}

Integer GetPeerName(TSocket s, TVarSin& Name) {
  Name.Clear();
  if (!SocketFunctions.getpeername) return MissingEntry();
  tMissingEntryError = 0;
  Integer len = sizeof(TVarSin);
  return SocketFunctions.getpeername(s, Name, len);
}

TSocket Accept(TSocket s, TVarSin& Addr) {
  Addr.Clear();
  if (!SocketFunctions.accept) {
    MissingEntry();
    return INVALID_SOCKET_HANDLE;
  }
  tMissingEntryError = 0;
  Integer len = sizeof(TVarSin);
  // The address length written back goes into a local and is not passed on to the caller.
  return SocketFunctions.accept(s, &Addr, &len);
}

Integer Send(TSocket s, const void* Buf, Integer Len, Integer Flags) {
  if (!SocketFunctions.send) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.send(s, Buf, Len, Flags);
}

Integer Recv(TSocket s, void* Buf, Integer Len, Integer Flags) {
  if (!SocketFunctions.recv) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.recv(s, Buf, Len, Flags);
}

Integer SendTo(TSocket s, const void* Buf, Integer Len, Integer Flags, const TVarSin& AddrTo) {
  if (!SocketFunctions.sendto) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.sendto(s, Buf, Len, Flags, AddrTo, SizeOfVarSin(AddrTo));
}

Integer RecvFrom(TSocket s, void* Buf, Integer Len, Integer Flags, TVarSin& From) {
  From.Clear();
  if (!SocketFunctions.recvfrom) return MissingEntry();
  tMissingEntryError = 0;
  Integer len = sizeof(TVarSin);
  return SocketFunctions.recvfrom(s, Buf, Len, Flags, &From, &len);
}

TSocket CreateSocketHandle(Integer Af, Integer Type, Integer Protocol) {
  if (!SocketFunctions.socket) {
    MissingEntry();
    return INVALID_SOCKET_HANDLE;
  }
  tMissingEntryError = 0;
  return SocketFunctions.socket(Af, Type, Protocol);
}

Integer CloseSocketHandle(TSocket s) {
  if (!SocketFunctions.closesocket) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.closesocket(s);
}

Integer SetSockOpt(TSocket s, Integer Level, Integer OptName, const void* OptVal, Integer OptLen) {
  if (!SocketFunctions.setsockopt) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.setsockopt(s, Level, OptName, OptVal, OptLen);
}

Integer GetSockOpt(TSocket s, Integer Level, Integer OptName, void* OptVal, Integer& OptLen) {
  if (!SocketFunctions.getsockopt) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.getsockopt(s, Level, OptName, OptVal, OptLen);
}

Integer IoctlSocket(TSocket s, Integer Cmd, Cardinal& Arg) {
  if (!SocketFunctions.ioctlsocket) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.ioctlsocket(s, Cmd, Arg);
}

Integer ListenSocket(TSocket s, Integer Backlog) {
  if (!SocketFunctions.listen) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.listen(s, Backlog);
}

Integer ShutdownSocket(TSocket s, Integer How) {
  if (!SocketFunctions.shutdown) return MissingEntry();
  tMissingEntryError = 0;
  return SocketFunctions.shutdown(s, How);
}

Integer Select(TFDSet* ReadFds, TFDSet* WriteFds, TFDSet* ExceptFds, Integer TimeoutMs) {
  if (!SocketFunctions.select) return MissingEntry();
  tMissingEntryError = 0;
  // A negative timeout passes no time value, so select waits without limit.
  if (TimeoutMs < 0) return SocketFunctions.select(0, ReadFds, WriteFds, ExceptFds, nullptr);
  TTimeVal tv;
  tv.tv_sec = TimeoutMs / 1000;
  // For example 2500 ms becomes 2 seconds and 500000 microseconds.
  tv.tv_usec = (TimeoutMs % 1000) * 1000;
  return SocketFunctions.select(0, ReadFds, WriteFds, ExceptFds, &tv);
}

AnsiString LocalHostName() {
  if (!SocketFunctions.gethostname) return AnsiString();
  char buf[256] = {};
  // One byte is kept back, and the next line writes a terminator there, so buf always ends in a
  // null.
  if (SocketFunctions.gethostname(buf, 255) != 0) return AnsiString();
  buf[255] = '\0';
  return AnsiString(buf);
}

Integer FillSockAddr(TVarSin& Sin, const AnsiString& IP, const AnsiString& Port, bool PreferIP4, Integer SockType,
                     Integer SockProtocol, Integer Family) {
  Sin.Clear();
  if (UseEnhanced(Family) && HaveEnhancedEntries()) {
    // With a specific family there is one attempt and no fallback.
    if (Family != Ws::AfUnspec) return FillOneFamily(Sin, IP, Port, SockType, SockProtocol, Family);
    const Integer first = PreferIP4 ? Ws::AfInet : Ws::AfInet6;
    const Integer second = PreferIP4 ? Ws::AfInet6 : Ws::AfInet;
    Integer r = FillOneFamily(Sin, IP, Port, SockType, SockProtocol, first);
    if (r != 0) {
      // Sin is cleared between attempts so nothing from the failed family remains.
      Sin.Clear();
      r = FillOneFamily(Sin, IP, Port, SockType, SockProtocol, second);
    }
    return r;
  }

  // The older path fills an IPv4 address only, holding the library lock for the whole lookup.
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  if (!SocketFunctions.inet_addr) return Wsa::NotInitialised;
  Sin.AddressFamily = Ws::AfInet;
  Sin.sin_port = HostToNetWord(OldResolvePort(Port, SockProtocol));
  // The broadcast text is handled before inet_addr, whose failure value InaddrNone has the same
  // bit pattern.
  if (IP == "255.255.255.255") {
    std::memset(Sin.sin_addr, 0xFF, 4);
    return 0;
  }
  // inet_addr returns the address in network order, so its four bytes are copied as they are.
  const Cardinal a = SocketFunctions.inet_addr(IP.c_str());
  if (a != Ws::InaddrNone) {
    std::memcpy(Sin.sin_addr, &a, 4);
    return 0;
  }
  THostEnt* host = SocketFunctions.gethostbyname ? SocketFunctions.gethostbyname(IP.c_str()) : nullptr;
  if (host && host->h_addr_list && host->h_addr_list[0] && host->h_length >= 4) {
    // Only the first listed address is used.
    std::memcpy(Sin.sin_addr, host->h_addr_list[0], 4);
    return 0;
  }
  const Integer err = SockGetLastError();
  // When the library reports no error, HostNotFound is returned so that the failure is never
  // reported as 0.
  return err != 0 ? err : Wsa::HostNotFound;
}

AnsiString GetSinIP(const TVarSin& Sin) {
  if (Sin.AddressFamily != Ws::AfInet && Sin.AddressFamily != Ws::AfInet6) return AnsiString();
  if (UseEnhanced(Sin.AddressFamily) && HaveEnhancedEntries()) {
    char host[Ws::MaxHostNameLength] = {};
    char serv[Ws::MaxServiceLength] = {};
    // The numeric flags make getnameinfo format the address without any name lookup.
    const Integer r = SocketFunctions.getnameinfo(Sin, SizeOfVarSin(Sin), host, sizeof(host), serv, sizeof(serv),
                                                  Ws::NiNumericHost | Ws::NiNumericServ);
    return r == 0 ? AnsiString(host) : AnsiString();
  }
  // The older path formats IPv4 only; an IPv6 address without the enhanced resolver gives an empty
  // text.
  if (Sin.AddressFamily != Ws::AfInet) return AnsiString();
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  // Without inet_ntoa the four bytes are formatted directly.
  if (!SocketFunctions.inet_ntoa) return DottedDecimal(Sin.sin_addr);
  TInAddr a;
  std::memcpy(a.S_bytes, Sin.sin_addr, 4);
  const char* text = SocketFunctions.inet_ntoa(a);
  return text ? AnsiString(text) : AnsiString();
}

Integer GetSinPort(const TVarSin& Sin) { return NetToHostWord(Sin.sin_port); }

void ResolveNameToIP(const AnsiString& Name, Integer Family, Integer SockProtocol, Integer SockType,
                     std::vector<AnsiString>& IPList) {
  IPList.clear();
  if (UseEnhanced(Family) && HaveEnhancedEntries()) {
    TAddrInfo hints;
    hints.ai_family = Family;
    hints.ai_socktype = SockType;
    hints.ai_protocol = SockProtocol;
    TAddrInfo* result = nullptr;
    if (SocketFunctions.getaddrinfo(Name.c_str(), nullptr, &hints, &result) == 0) {
      for (TAddrInfo* ai = result; ai; ai = ai->ai_next) {
        if (!ai->ai_addr) continue;
        // With a specific family, results of other families are skipped.
        if (Family != Ws::AfUnspec && ai->ai_family != Family) continue;
        const AnsiString text = GetSinIP(*ai->ai_addr);
        if (!text.empty()) IPList.push_back(text);
      }
    }
    if (result) SocketFunctions.freeaddrinfo(result);
  } else if (SocketFunctions.inet_addr) {
    const Cardinal a = SocketFunctions.inet_addr(Name.c_str());
    // A literal address, or the broadcast text, is returned as it was given.
    if (a != Ws::InaddrNone || Name == "255.255.255.255") {
      IPList.push_back(Name);
    } else {
      std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
      THostEnt* host = SocketFunctions.gethostbyname ? SocketFunctions.gethostbyname(Name.c_str()) : nullptr;
      if (host && host->h_addr_list && host->h_length >= 4) {
        // Every listed address is taken, each as its first four bytes.
        for (char** p = host->h_addr_list; *p; ++p) IPList.push_back(DottedDecimal(reinterpret_cast<Byte*>(*p)));
      }
    }
  }
  if (IPList.empty()) IPList.push_back("0.0.0.0");
}

Word ResolvePort(const AnsiString& Port, Integer Family, Integer SockProtocol, Integer SockType) {
  if (UseEnhanced(Family) && HaveEnhancedEntries()) {
    TAddrInfo hints;
    hints.ai_family = Family;
    hints.ai_socktype = SockType;
    hints.ai_protocol = SockProtocol;
    hints.ai_flags = Ws::AiPassive;
    TAddrInfo* result = nullptr;
    Word port = 0;
    // A null node with the passive flag resolves only the service; on failure the port stays 0.
    if (SocketFunctions.getaddrinfo(nullptr, Port.c_str(), &hints, &result) == 0 && result && result->ai_addr) {
      port = static_cast<Word>(GetSinPort(*result->ai_addr));
    }
    if (result) SocketFunctions.freeaddrinfo(result);
    return port;
  }
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  return OldResolvePort(Port, SockProtocol);
}

AnsiString ResolveIPToName(const AnsiString& IP, Integer Family, Integer SockProtocol, Integer SockType) {
  // Starting from IP means that any failure returns the input unchanged.
  AnsiString result = IP;
  if (UseEnhanced(Family) && HaveEnhancedEntries()) {
    TAddrInfo hints;
    hints.ai_family = Family;
    hints.ai_socktype = SockType;
    hints.ai_protocol = SockProtocol;
    TAddrInfo* list = nullptr;
    if (SocketFunctions.getaddrinfo(IP.c_str(), nullptr, &hints, &list) == 0 && list && list->ai_addr) {
      char host[Ws::MaxHostNameLength] = {};
      char serv[Ws::MaxServiceLength] = {};
      // Without the numeric-host flag getnameinfo looks up the host name.
      if (SocketFunctions.getnameinfo(*list->ai_addr, SizeOfVarSin(*list->ai_addr), host, sizeof(host), serv,
                                      sizeof(serv), Ws::NiNumericServ) == 0) {
        result = host;
      }
    }
    if (list) SocketFunctions.freeaddrinfo(list);
    return result;
  }
  if (!SocketFunctions.inet_addr || !SocketFunctions.gethostbyaddr) return result;
  const Cardinal a = SocketFunctions.inet_addr(IP.c_str());
  // A text that is not an IPv4 literal is returned unchanged.
  if (a == Ws::InaddrNone) return result;
  std::lock_guard<std::recursive_mutex> guard(SocketLibraryLock());
  // A reverse lookup on the four-byte address in network order, as inet_addr returned it.
  THostEnt* host = SocketFunctions.gethostbyaddr(&a, 4, Ws::AfInet);
  if (host && host->h_name) result = host->h_name;
  return result;
}
