// The proxy side of the stream socket: TSocksBlockSocket's SOCKS 4, 4a and 5
// exchanges, and TTCPBlockSocket's connect, listen and accept through a
// SOCKS proxy or an HTTP CONNECT tunnel, with the addresses they report.
// Declared in blcksock.h.
#include <cstring>

#include "net/blcksock.h"
#include "net/netcode.h"
#include "net/netip.h"
#include "rtl/FlagScope.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace {

const AnsiString ProxyCRLF = "\r\n";

}  // namespace

// ---------------------------------------------------------------- TSocksBlockSocket

TSocksBlockSocket::TSocksBlockSocket() = default;

TSocksBlockSocket::TSocksBlockSocket(const String& Stub) : TBlockSocket(Stub) {}

// For SOCKS 4 there is no greeting, so the socket is only marked as going through the proxy. For
// SOCKS 5 it offers its methods, reads the two-byte choice, and runs the name/password exchange
// when method 2 is chosen and a name is set. FUsingSocks ends equal to the result.
bool TSocksBlockSocket::SocksOpen() {
  // Cleared first so that a failed greeting leaves the address getters reporting the socket's own
  // addresses.
  FUsingSocks = false;
  if (FSocksType == ST_Socks4) {
    FUsingSocks = true;
    return true;
  }
  const AnsiString user = UTF16ToUTF8(FSocksUsername);
  const AnsiString pass = UTF16ToUTF8(FSocksPassword);
  // A name or password that does not fit its length byte is refused, never cut.
  if (user.size() > 255 || (!user.empty() && pass.size() > 255)) return false;
  const TFlagScope Bypass(FBypassFlag);
  bool result = false;
  // Each failed step breaks out to the one exit that stores the result in FUsingSocks.
  do {
    // Without a name only method 0 (no authentication) is offered; with a name, methods 2
    // (name/password) and 0 are offered.
    SendString(user.empty() ? AnsiString("\x05\x01\x00", 3) : AnsiString("\x05\x02\x02\x00", 4));
    if (LastError() != 0) break;
    AnsiString answer = RecvBufferStr(2, FSocksTimeout);
    // The reply is the version and the chosen method; a short reply or a version other than 5
    // fails.
    if (LastError() != 0 || answer.size() < 2 || answer[0] != '\x05') break;
    // Name/password sub-negotiation: version 1, then each text after its length byte. The 255
    // limit checked above keeps both casts exact.
    if (answer[1] == '\x02' && !user.empty()) {
      AnsiString auth("\x01", 1);
      auth += static_cast<char>(user.size());
      auth += user;
      auth += static_cast<char>(pass.size());
      auth += pass;
      SendString(auth);
      if (LastError() != 0) break;
      answer = RecvBufferStr(2, FSocksTimeout);
      // Only the status byte is checked; 0 is success.
      if (LastError() != 0 || answer.size() < 2 || answer[1] != '\x00') break;
    } else if (answer[1] != '\x00') {
      // Any method but 0 fails here, including 2 when no name was offered.
      break;
    }
    result = true;
  } while (false);
  FUsingSocks = result;
  return result;
}

bool TSocksBlockSocket::SocksCode(const String& IP, const String& Port, AnsiString& Result) {
  Result.clear();
  String ip = IP;
  if (!FSocksResolver) ip = ResolveName(IP);
  const Word port = ResolvePort(Port);
  if (FSocksType == ST_Socks4) {
    const AnsiString user = UTF16ToUTF8(FSocksUsername);
    // A NUL would end the SOCKS 4 user id early, so such a name is refused.
    if (user.find('\0') != AnsiString::npos) return false;
    Result = WordToBigEndian(port);
    if (IsIPv4Text(ip)) {
      const TIPv4Bytes b = IPv4TextToBytes(ip);
      Result.append(reinterpret_cast<const char*>(b.data()), 4);
      Result += user;
      Result += '\0';
    } else {
      const AnsiString host = UTF16ToUTF8(ip);
      if (host.empty() || host.find('\0') != AnsiString::npos) return false;
      Result.append("\x00\x00\x00\x01", 4);
      Result += user;
      Result += '\0';
      Result += host;
      Result += '\0';
    }
    return true;
  }
  if (IsIPv4Text(ip)) {
    const TIPv4Bytes b = IPv4TextToBytes(ip);
    Result = "\x01";
    Result.append(reinterpret_cast<const char*>(b.data()), 4);
  } else if (IsIPv6Text(ip)) {
    const TIPv6Bytes b = IPv6TextToBytes(ip);
    Result = "\x04";
    Result.append(reinterpret_cast<const char*>(b.data()), 16);
  } else {
    const AnsiString host = UTF16ToUTF8(ip);
    // A SOCKS 5 name is preceded by a length byte, so an empty name or one over 255 bytes cannot
    // be sent.
    if (host.empty() || host.size() > 255) return false;
    Result = "\x03";
    Result += static_cast<char>(host.size());
    Result += host;
  }
  Result += WordToBigEndian(port);
  return true;
}

// Builds the request: version, command and, for SOCKS 5, a reserved zero, followed by the address
// from SocksCode. The callers here pass 1 to connect and 2 to bind. An address that cannot be
// encoded returns false before anything is sent.
bool TSocksBlockSocket::SocksRequest(Byte Cmd, const String& IP, const String& Port) {
  AnsiString address;
  if (!SocksCode(IP, Port, address)) return false;
  const TFlagScope Bypass(FBypassFlag);
  AnsiString request;
  if (FSocksType == ST_Socks4) {
    request = "\x04";
    request += static_cast<char>(Cmd);
  } else {
    request = "\x05";
    request += static_cast<char>(Cmd);
    request += '\0';
  }
  request += address;
  SendString(request);
  return LastError() == 0;
}

// Reads the reply's bound address into FSocksResponseIP/Port and returns the byte count consumed.
// It returns 0 when the fixed header is short, and 4 for an unknown or truncated address. For a
// SOCKS 5 name of 5 bytes, the name is at 5..9, the port at 10..11, and the result is 12.
Integer TSocksBlockSocket::SocksDecode(const AnsiString& Value) {
  auto at = [&](std::size_t i) { return static_cast<Byte>(Value[i]); };
  FSocksResponsePort = u"0";
  if (FSocksType != ST_Socks4) {
    if (Value.size() < 4) return 0;
    std::size_t portAt;
    switch (at(3)) {
      case 1:
        if (Value.size() < 10) return 4;
        FSocksResponseIP = IntToStr(at(4)) + u"." + IntToStr(at(5)) + u"." + IntToStr(at(6)) + u"." + IntToStr(at(7));
        portAt = 8;
        break;
      case 3: {
        if (Value.size() < 5) return 4;
        const std::size_t n = at(4);
        if (Value.size() < 5 + n + 2) return 4;
        FSocksResponseIP = UTF8ToUTF16(Value.substr(5, n));
        portAt = 5 + n;
        break;
      }
      case 4: {
        if (Value.size() < 22) return 4;
        TIPv6Bytes b;
        std::memcpy(b.data(), Value.data() + 4, 16);
        FSocksResponseIP = IPv6BytesToText(b);
        portAt = 20;
        break;
      }
      default:
        return 4;
    }
    // BigEndianToWord takes a 1-based position, hence the +1.
    FSocksResponsePort = IntToStr(BigEndianToWord(Value, static_cast<Integer>(portAt) + 1));
    return static_cast<Integer>(portAt + 2);
  }
  if (Value.size() < 8) return 0;
  // SOCKS 4 reply: version, status, port at bytes 2..3 (position 3, 1-based), IPv4 at 4..7.
  FSocksResponsePort = IntToStr(BigEndianToWord(Value, 3));
  FSocksResponseIP = IntToStr(at(4)) + u"." + IntToStr(at(5)) + u"." + IntToStr(at(6)) + u"." + IntToStr(at(7));
  return 8;
}

// Reads the proxy's reply. SOCKS 4 is a fixed 8 bytes with status 90 meaning granted. SOCKS 5 has
// a 4-byte head, then an address whose length depends on the type byte, then 2 port bytes, and
// status 0 means success. FSocksLastError stays -1 until a status byte is read.
bool TSocksBlockSocket::SocksResponse() {
  const TFlagScope Bypass(FBypassFlag);
  FSocksResponseIP.clear();
  FSocksResponsePort.clear();
  FSocksLastError = -1;
  bool result = false;
  do {
    AnsiString answer;
    if (FSocksType == ST_Socks4) {
      answer = RecvBufferStr(8, FSocksTimeout);
      if (LastError() != 0 || answer.size() < 8 || answer[0] != '\0') break;
      FSocksLastError = static_cast<Byte>(answer[1]);
      if (FSocksLastError != 90) break;
    } else {
      answer = RecvBufferStr(4, FSocksTimeout);
      if (LastError() != 0 || answer.size() < 4 || answer[0] != '\x05') break;
      switch (static_cast<Byte>(answer[3])) {
        case 1:
          answer += RecvBufferStr(4, FSocksTimeout);
          break;
        case 3: {
          // A name address is a length byte followed by that many bytes.
          const AnsiString len = RecvBufferStr(1, FSocksTimeout);
          if (LastError() != 0 || len.empty()) break;
          answer += len;
          answer += RecvBufferStr(static_cast<Byte>(len[0]), FSocksTimeout);
          break;
        }
        case 4:
          answer += RecvBufferStr(16, FSocksTimeout);
          break;
        default:
          // An unknown address type cannot be sized, so the reply cannot be read on.
          return false;
      }
      if (LastError() != 0) break;
      answer += RecvBufferStr(2, FSocksTimeout);
      if (LastError() != 0) break;
      FSocksLastError = static_cast<Byte>(answer[1]);
      if (FSocksLastError != 0) break;
    }
    SocksDecode(answer);
    result = true;
  } while (false);
  return result;
}

// ---------------------------------------------------------------- TTCPBlockSocket through a proxy

void TTCPBlockSocket::SocksDoConnect(const String& IP, const String& Port) {
  // Connects to the proxy, then greets it, sends CONNECT (command 1) and reads the reply. A
  // protocol refusal with no socket error becomes ProxyRefused. The local address is the one the
  // proxy reports; the remote address is the target as given.
  TBlockSocket::Connect(SocksIP(), SocksPort());
  if (LastError() == 0) {
    bool b = SocksOpen();
    if (b) b = SocksRequest(1, IP, Port);
    if (b) b = SocksResponse();
    if (!b && LastError() == 0) SetLastError(WirraErr::ProxyRefused);
    FSocksLocalIP = SocksResponseIP();
    FSocksLocalPort = SocksResponsePort();
    FSocksRemoteIP = IP;
    FSocksRemotePort = Port;
  }
  ExceptCheck();
  DoStatus(HR_Connect, IP + u":" + Port);
}

void TTCPBlockSocket::HTTPTunnelDoConnect(const String& IP, const String& Port) {
  // The port is normalised to its number text before it goes into the request.
  const String port = IntToStr(ResolvePort(Port));
  TBlockSocket::Connect(FHTTPTunnelIP, FHTTPTunnelPort);
  if (LastError() != 0) return;
  // Stays false until a 2xx status line is seen, so the getters use the tunnel's addresses only
  // after success.
  FHTTPTunnel = false;
  String host = IP;
  // An IPv6 host is bracketed so that its colons are not read as the port separator.
  if (IsIPv6Text(IP)) host = u"[" + IP + u"]";
  const AnsiString user = UTF16ToUTF8(FHTTPTunnelUser);
  const AnsiString pass = UTF16ToUTF8(FHTTPTunnelPass);
  const AnsiString hostBytes = UTF16ToUTF8(host);
  // A host or credential with a line end would inject header lines.
  if (hostBytes.find_first_of("\r\n") != AnsiString::npos || user.find_first_of("\r\n") != AnsiString::npos ||
      pass.find_first_of("\r\n") != AnsiString::npos) {
    SetLastError(WirraErr::ProxyRefused);
    ExceptCheck();
    return;
  }
  AnsiString request = "CONNECT " + hostBytes + ":" + UTF16ToUTF8(port) + " HTTP/1.0" + ProxyCRLF;
  if (!user.empty()) request += "Proxy-Authorization: Basic " + Base64EncodeText(user + ":" + pass) + ProxyCRLF;
  request += ProxyCRLF;
  SendString(request);
  if (LastError() == 0) {
    std::size_t answered = 0;
    const auto limit = static_cast<std::size_t>(EffectiveMaxLineLength());
    for (;;) {
      // The answer is read line by line up to each LF, until the empty line that ends the header.
      const AnsiString line = RecvTerminated(FHTTPTunnelTimeout, "\n");
      if (LastError() != 0) break;
      // answered counts bytes including each LF; past EffectiveMaxLineLength the read stops with
      // LineTooLong.
      answered += line.size() + 1;
      // In "HTTP/1.0 200 Connection established", character 9 is the first status digit, so any
      // 2xx opens the tunnel.
      if (line.size() > 11 && line.compare(0, 5, "HTTP/") == 0) FHTTPTunnel = line[9] == '2';
      if (line.empty() || line == "\r") break;
      if (answered > limit) {
        // An answer that never ends its header.
        SetLastError(WirraErr::LineTooLong);
        break;
      }
    }
  }
  // A header read without error but no 2xx status means the proxy refused.
  if (LastError() == 0 && !FHTTPTunnel) SetLastError(WirraErr::ProxyRefused);
  FHTTPTunnelRemoteIP = IP;
  FHTTPTunnelRemotePort = Port;
  ExceptCheck();
}

void TTCPBlockSocket::Listen() {
  if (SocksIP().empty()) {
    TBlockSocket::Listen();
    return;
  }
  // Read before connecting to the proxy, while the socket still holds the address it was bound to.
  String sip = TBlockSocket::GetLocalSinIP();
  if (sip == u"0.0.0.0") sip = LocalName();
  const Integer sport = TBlockSocket::GetLocalSinPort();
  TBlockSocket::Connect(SocksIP(), SocksPort());
  bool b = LastError() == 0;
  if (b) b = SocksOpen();
  if (b) b = SocksRequest(2, sip, IntToStr(sport));
  if (b) b = SocksResponse();
  if (!b && LastError() == 0) SetLastError(WirraErr::SocksBindRefused);
  FSocksLocalIP = SocksResponseIP();
  if (FSocksLocalIP == u"0.0.0.0") FSocksLocalIP = SocksIP();
  FSocksLocalPort = SocksResponsePort();
  // No peer yet; Accept fills these from the proxy's second reply.
  FSocksRemoteIP.clear();
  FSocksRemotePort.clear();
  ExceptCheck();
  DoStatus(HR_Listen, String());
}

// Through SOCKS no new socket appears. The proxy's second reply on the same connection names the
// peer that connected, and the same handle is returned.
TSocket TTCPBlockSocket::Accept() {
  if (!FUsingSocks) return TBlockSocket::Accept();
  ResetLastError();
  if (!SocksResponse() && LastError() == 0) SetLastError(WirraErr::SocksBindRefused);
  FSocksRemoteIP = SocksResponseIP();
  FSocksRemotePort = SocksResponsePort();
  const TSocket result = Socket();
  ExceptCheck();
  DoStatus(HR_Accept, String());
  return result;
}

// The SOCKS addresses come first, then the HTTP tunnel's, then the socket's own.
String TTCPBlockSocket::GetLocalSinIP() { return FUsingSocks ? FSocksLocalIP : TBlockSocket::GetLocalSinIP(); }

String TTCPBlockSocket::GetRemoteSinIP() {
  if (FUsingSocks) return FSocksRemoteIP;
  if (FHTTPTunnel) return FHTTPTunnelRemoteIP;
  return TBlockSocket::GetRemoteSinIP();
}

// Ports are kept as text, so an empty or malformed one gives 0.
Integer TTCPBlockSocket::GetLocalSinPort() {
  return FUsingSocks ? StrToIntDef(FSocksLocalPort, 0) : TBlockSocket::GetLocalSinPort();
}

Integer TTCPBlockSocket::GetRemoteSinPort() {
  if (FUsingSocks) return StrToIntDef(FSocksRemotePort, 0);
  if (FHTTPTunnel) return StrToIntDef(FHTTPTunnelRemotePort, 0);
  return TBlockSocket::GetRemoteSinPort();
}
