// SOCKS 4, 4a and 5 and HTTP CONNECT: byte-exact exchanges against tiny
// in-test proxies on loopback. Each proxy checks what the client sent and
// answers from a script; after a granted request it plays the target server.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "net/blcksock.h"
#include "net/netutil.h"
#include "rtl/Unicode.h"

namespace {

using nettest::LoopbackServer;
using nettest::ReadExactly;

// Each value is cast to char, so bytes above 127 (such as 0xBB) come out as that byte, and a 0
// stays an embedded byte instead of ending the text as it would in a string literal.
AnsiString ByteString(std::initializer_list<int> bytes) {
  AnsiString s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Reads a request line by line until the empty line; returns it whole.
AnsiString ReadHttpRequest(TTCPBlockSocket& c) {
  // Each line is read with a 5 s time-out and stored with its CRLF put back, so the result can be
  // compared byte for byte with the expected request. The loop stops at the blank line that ends
  // the header, at the first read error, or after 20 lines.
  AnsiString all;
  for (int i = 0; i < 20; ++i) {
    const AnsiString line = c.RecvTerminated(5000, "\r\n");
    if (c.LastError() != 0) break;
    all += line + "\r\n";
    if (line.empty()) break;
  }
  return all;
}

// One turn of a proxy's dialogue: read Length bytes from the client (kept in
// *Seen when given; none in a turn that only answers), then send Reply.
struct ProxyTurn {
  // Zero or less means the turn reads nothing and only answers.
  Integer Length;
  AnsiString Reply;
  // Points at a string the test declared before the LoopbackServer. The server is destroyed, and
  // its thread joined, before that string goes away.
  AnsiString* Seen = nullptr;
};

// A proxy that plays its turns in order, then keeps the connection until the
// client closes it or HoldMs pass, as the target server would.
LoopbackServer::Script ScriptedProxy(std::vector<ProxyTurn> Turns, Integer HoldMs = 3000) {
  // The turns are moved into the script, which runs on the server's thread; the test only reads
  // the Seen strings once Connect has returned.
  return [Turns = std::move(Turns), HoldMs](TTCPBlockSocket& c) {
    for (const ProxyTurn& Turn : Turns) {
      if (Turn.Length > 0) {
        const AnsiString Got = ReadExactly(c, Turn.Length);
        if (Turn.Seen) *Turn.Seen = Got;
      }
      // An empty Reply skips the send, so a turn can also just read.
      if (!Turn.Reply.empty()) c.SendString(Turn.Reply);
    }
    // Keeps the connection open until the client sends, closes or HoldMs pass. This lets the
    // client read the last turn's bytes, which a target banner would be, before the server side
    // aborts the socket.
    c.RecvPacket(HoldMs);
  };
}

// Points the client at the loopback proxy with a 5 s SOCKS time-out. The Socks4 tests reuse it
// after switching the type.
struct Socks5Target {
  TTCPBlockSocket Client;
  explicit Socks5Target(LoopbackServer& proxy) {
    Client.SetSocksIP(u"127.0.0.1");
    Client.SetSocksPort(proxy.Port());
    Client.SetSocksTimeout(5000);
  }
};

TEST(Socks5, NameWithoutUserIsSentForTheProxyToResolve) {
  AnsiString greeting, request;
  LoopbackServer proxy(ScriptedProxy({{3, ByteString({5, 0}), &greeting},
                                      {4 + 1 + 7 + 2, ByteString({5, 0, 0, 1, 10, 0, 0, 1, 4, 1}), &request},
                                      {0, "220 hi\r\n"}},
                                     5000));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  bool after = false;
  t.Client.OnAfterConnect = [&](TObject*) { after = true; };
  // Lets RecvString drop the CRLF, so the banner reads as "220 hi".
  t.Client.SetConvertLineEnd(true);
  t.Client.Connect(u"example", u"21");
  ASSERT_EQ(t.Client.LastError(), 0) << UTF16ToUTF8(t.Client.LastErrorDesc());
  EXPECT_EQ(greeting, ByteString({5, 1, 0}));
  EXPECT_EQ(request, ByteString({5, 1, 0, 3, 7}) + "example" + ByteString({0, 21}));
  EXPECT_TRUE(after);
  EXPECT_TRUE(t.Client.UsingSocks());
  EXPECT_EQ(t.Client.SocksLastError(), 0);
  EXPECT_EQ(t.Client.GetLocalSinIP(), u"10.0.0.1");
  EXPECT_EQ(t.Client.GetLocalSinPort(), 1025);
  // The remote end reports the name that was asked for, not an address, since the proxy did the
  // resolving.
  EXPECT_EQ(t.Client.GetRemoteSinIP(), u"example");
  EXPECT_EQ(t.Client.GetRemoteSinPort(), 21);
  EXPECT_EQ(t.Client.RecvString(5000), "220 hi");
  t.Client.CloseSocket();
}

// Greeting of 4 bytes offering methods 2 and 0. Authentication of 1+1+4+1+4 bytes: a version byte,
// then each of "user" and "pass" after its length byte. The request's reply carries a name-type
// address (type 3, length 4, "prox") and port 0x1388 = 5000.
TEST(Socks5, UserAndPasswordThenAnIPv4Target) {
  AnsiString greeting, auth, request;
  LoopbackServer proxy(
      ScriptedProxy({{4, ByteString({5, 2}), &greeting},
                     {1 + 1 + 4 + 1 + 4, ByteString({1, 0}), &auth},
                     {10, ByteString({5, 0, 0, 3, 4}) + "prox" + ByteString({0x13, 0x88}), &request}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.SetSocksUsername(u"user");
  t.Client.SetSocksPassword(u"pass");
  t.Client.Connect(u"10.1.2.3", u"21");
  ASSERT_EQ(t.Client.LastError(), 0) << UTF16ToUTF8(t.Client.LastErrorDesc());
  EXPECT_EQ(greeting, ByteString({5, 2, 2, 0}));
  EXPECT_EQ(auth, ByteString({1, 4}) + "user" + ByteString({4}) + "pass");
  // A literal IPv4 target goes as address type 1 with its 4 bytes, and port 21 goes as 0,21.
  EXPECT_EQ(request, ByteString({5, 1, 0, 1, 10, 1, 2, 3, 0, 21}));
  EXPECT_EQ(t.Client.SocksResponseIP(), u"prox");
  EXPECT_EQ(t.Client.SocksResponsePort(), u"5000");
  t.Client.CloseSocket();
}

// 4 header bytes + 16 address bytes + 2 port bytes. Port 443 is 0x01BB, hence 1,0xBB. The reply's
// port bytes 0,80 read back as "80".
TEST(Socks5, AnIPv6TargetIsSentAsSixteenBytes) {
  AnsiString request;
  LoopbackServer proxy(ScriptedProxy(
      {{3, ByteString({5, 0})},
       {4 + 16 + 2, ByteString({5, 0, 0, 4, 0x20, 1, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 80}),
        &request}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.Connect(u"2001:db8::1", u"443");
  ASSERT_EQ(t.Client.LastError(), 0) << UTF16ToUTF8(t.Client.LastErrorDesc());
  EXPECT_EQ(request, ByteString({5, 1, 0, 4, 0x20, 1, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0xBB}));
  EXPECT_EQ(t.Client.SocksResponseIP(), u"2001:db8::1");
  EXPECT_EQ(t.Client.SocksResponsePort(), u"80");
  t.Client.CloseSocket();
}

// With one-character credentials the authentication message is 5 bytes. A nonzero status in the
// proxy's answer (1,1) is a refusal.
TEST(Socks5, RefusedAuthenticationIs10091) {
  LoopbackServer proxy(ScriptedProxy({{4, ByteString({5, 2})}, {1 + 1 + 1 + 1 + 1, ByteString({1, 1})}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.SetSocksUsername(u"u");
  t.Client.SetSocksPassword(u"p");
  t.Client.Connect(u"example", u"21");
  EXPECT_EQ(t.Client.LastError(), 10091);
  EXPECT_EQ(t.Client.LastErrorDesc(), u"Network subsystem is unusable");
  EXPECT_FALSE(t.Client.UsingSocks());
}

// Reply code 5 in the second byte: LastError becomes 10091 while SocksLastError keeps the proxy's
// own code.
TEST(Socks5, ARefusedRequestKeepsTheProxyCode) {
  LoopbackServer proxy(ScriptedProxy({{3, ByteString({5, 0})}, {10, ByteString({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.Connect(u"10.1.2.3", u"21");
  EXPECT_EQ(t.Client.LastError(), 10091);
  EXPECT_EQ(t.Client.SocksLastError(), 5);
}

// 256 bytes cannot be given in SOCKS 5's one length byte. The script records all that arrives
// within 1.5 s: "" means the connection saw nothing, while "unset" would mean the script never
// ran.
TEST(Socks5, ALongUserNameOrPasswordIsRefusedNotCut) {
  struct Case {
    AnsiString user, pass;
  } cases[] = {{AnsiString(256, 'u'), "p"}, {"u", AnsiString(256, 'p')}};
  for (const auto& c : cases) {
    AnsiString seen = "unset";
    LoopbackServer proxy([&](TTCPBlockSocket& conn) { seen = conn.RecvPacket(1500); });
    ASSERT_TRUE(proxy.Ok()) << proxy.Error();
    Socks5Target t(proxy);
    t.Client.SetSocksUsername(UTF8ToUTF16(c.user));
    t.Client.SetSocksPassword(UTF8ToUTF16(c.pass));
    t.Client.Connect(u"example", u"21");
    EXPECT_EQ(t.Client.LastError(), 10091);
    t.Client.CloseSocket();
    // Joined before seen is read, so the server thread's write to it is complete.
    proxy.Join();
    EXPECT_EQ(seen, "") << "nothing may be sent for a name or password that does not fit";
  }
}

// 255 is the largest length one byte can give, so the authentication is 1+1+255+1+255 = 513 bytes
// and goes out whole.
TEST(Socks5, The255ByteLimitItselfIsAccepted) {
  AnsiString auth;
  LoopbackServer proxy(ScriptedProxy({{4, ByteString({5, 2})},
                                      {1 + 1 + 255 + 1 + 255, ByteString({1, 0}), &auth},
                                      {10, ByteString({5, 0, 0, 1, 0, 0, 0, 0, 0, 0})}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.SetSocksUsername(String(255, u'u'));
  t.Client.SetSocksPassword(String(255, u'p'));
  t.Client.Connect(u"10.1.2.3", u"21");
  EXPECT_EQ(t.Client.LastError(), 0);
  EXPECT_EQ(auth, ByteString({1, 255}) + AnsiString(255, 'u') + ByteString({255}) + AnsiString(255, 'p'));
  t.Client.CloseSocket();
}

// The proxy answers the greeting, then records anything that follows; a 256-character name must be
// refused before any request is sent.
TEST(Socks5, ALongHostNameIsRefused) {
  AnsiString request = "unset";
  LoopbackServer proxy([&](TTCPBlockSocket& c) {
    ReadExactly(c, 3);
    c.SendString(ByteString({5, 0}));
    request = c.RecvPacket(1500);
  });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.Connect(String(256, u'h'), u"21");
  EXPECT_EQ(t.Client.LastError(), 10091);
  t.Client.CloseSocket();
  proxy.Join();
  EXPECT_EQ(request, "");
}

// With the proxy resolver off, the client sends the address itself as type 1. Port 2121 is 0x0849,
// hence 0x08,0x49.
TEST(Socks5, LocalResolutionSendsTheAddress) {
  AnsiString request;
  LoopbackServer proxy(
      ScriptedProxy({{3, ByteString({5, 0})}, {10, ByteString({5, 0, 0, 1, 0, 0, 0, 0, 0, 0}), &request}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.SetSocksResolver(false);
  t.Client.Connect(u"127.0.0.1", u"2121");
  EXPECT_EQ(t.Client.LastError(), 0);
  EXPECT_EQ(request, ByteString({5, 1, 0, 1, 127, 0, 0, 1, 0x08, 0x49}));
  t.Client.CloseSocket();
}

TEST(Socks5, ListenAndAcceptThroughTheProxy) {
  AnsiString request;
  LoopbackServer proxy([&](TTCPBlockSocket& c) {
    ReadExactly(c, 3);
    c.SendString(ByteString({5, 0}));
    request = ReadExactly(c, 10);
    c.SendString(ByteString({5, 0, 0, 1, 0, 0, 0, 0, 0x13, 0x88}));
    SleepMs(100);
    c.SendString(ByteString({5, 0, 0, 1, 192, 0, 2, 1, 0x13, 0x89}));
    c.RecvPacket(3000);
  });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.Bind(u"127.0.0.1", u"0");
  const Integer localPort = t.Client.GetLocalSinPort();
  t.Client.Listen();
  ASSERT_EQ(t.Client.LastError(), 0) << UTF16ToUTF8(t.Client.LastErrorDesc());
  // The bound local port is sent as its high and low bytes, e.g. 50000 gives 195,80.
  EXPECT_EQ(request, ByteString({5, 2, 0, 1, 127, 0, 0, 1, localPort >> 8, localPort & 0xFF}));
  EXPECT_EQ(t.Client.GetLocalSinIP(), u"127.0.0.1");  // the proxy's own address for 0.0.0.0
  EXPECT_EQ(t.Client.GetLocalSinPort(), 5000);
  const TSocket h = t.Client.Accept();
  // Accept hands back the socket's own handle: through the proxy the accepted peer arrives on the
  // connection already open.
  EXPECT_EQ(h, t.Client.Socket());
  EXPECT_EQ(t.Client.LastError(), 0);
  EXPECT_EQ(t.Client.GetRemoteSinIP(), u"192.0.2.1");
  EXPECT_EQ(t.Client.GetRemoteSinPort(), 5001);
  t.Client.CloseSocket();
}

// A refused BIND (reply code 7) makes Listen report 11003, not the 10091 a refused connect gives.
TEST(Socks5, ARefusedBindIs11003) {
  LoopbackServer proxy(ScriptedProxy({{3, ByteString({5, 0})}, {10, ByteString({5, 7, 0, 1, 0, 0, 0, 0, 0, 0})}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.Bind(u"127.0.0.1", u"0");
  t.Client.Listen();
  EXPECT_EQ(t.Client.LastError(), 11003);
  EXPECT_EQ(t.Client.LastErrorDesc(), u"Non recoverable error");
}

TEST(Socks4, AnIPv4TargetWithAUserId) {
  AnsiString request;
  LoopbackServer proxy(ScriptedProxy({{10, ByteString({0, 0x5A, 0, 0, 0, 0, 0, 0}), &request}, {0, "220 ok\r\n"}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.SetSocksType(ST_Socks4);
  t.Client.SetSocksUsername(u"u");
  t.Client.Connect(u"10.1.2.3", u"21");
  ASSERT_EQ(t.Client.LastError(), 0) << UTF16ToUTF8(t.Client.LastErrorDesc());
  EXPECT_EQ(request, ByteString({4, 1, 0, 0x15, 0x0A, 1, 2, 3}) + "u" + ByteString({0}));
  EXPECT_EQ(t.Client.SocksLastError(), 90);
  EXPECT_EQ(t.Client.RecvString(3000), "220 ok");
  t.Client.CloseSocket();
}

TEST(Socks4, AHostNameUsesThe4aForm) {
  AnsiString request;
  LoopbackServer proxy(ScriptedProxy({{8 + 2 + 8, ByteString({0, 0x5A, 0, 21, 10, 0, 0, 9}), &request}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.SetSocksType(ST_Socks4);
  t.Client.SetSocksUsername(u"u");
  t.Client.Connect(u"example", u"21");
  ASSERT_EQ(t.Client.LastError(), 0);
  EXPECT_EQ(request, ByteString({4, 1, 0, 21, 0, 0, 0, 1}) + "u" + ByteString({0}) + "example" + ByteString({0}));
  EXPECT_EQ(t.Client.SocksResponseIP(), u"10.0.0.9");
  EXPECT_EQ(t.Client.SocksResponsePort(), u"21");
  t.Client.CloseSocket();
}

// With no user id the request is 8 bytes plus the terminating 0, hence 9. Reply code 0x5B = 91 is
// kept in SocksLastError.
TEST(Socks4, ARejectedRequestIs10091) {
  LoopbackServer proxy(ScriptedProxy({{9, ByteString({0, 0x5B, 0, 0, 0, 0, 0, 0})}}));
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  Socks5Target t(proxy);
  t.Client.SetSocksType(ST_Socks4);
  t.Client.Connect(u"10.1.2.3", u"21");
  EXPECT_EQ(t.Client.LastError(), 10091);
  EXPECT_EQ(t.Client.SocksLastError(), 91);
}

// The port comes from a socket that was bound and then closed, so nothing listens there. The
// refusal, 10061, is kept rather than turned into the 10091 of a refusing proxy.
TEST(SocksProxy, AnUnreachableProxyKeepsTheSocketError) {
  TTCPBlockSocket probe;
  probe.Bind(u"127.0.0.1", u"0");
  const String port = nettest::AsciiText(std::to_string(probe.GetLocalSinPort()));
  probe.CloseSocket();
  TTCPBlockSocket s;
  s.SetSocksIP(u"127.0.0.1");
  s.SetSocksPort(port);
  s.Connect(u"example", u"21");
  EXPECT_EQ(s.LastError(), 10061);
}

// Tunnel settings plus line-end conversion, so the target's banner reads without its CRLF.
struct TunnelClient {
  TTCPBlockSocket Client;
  explicit TunnelClient(LoopbackServer& proxy) {
    Client.SetHTTPTunnelIP(u"127.0.0.1");
    Client.SetHTTPTunnelPort(proxy.Port());
    Client.SetHTTPTunnelTimeout(5000);
    Client.SetConvertLineEnd(true);
  }
};

// The banner comes in the same packet as the proxy's answer. The bytes after the blank line must
// stay buffered for the first RecvString.
TEST(HttpTunnel, ConnectOpensTheTunnel) {
  AnsiString request;
  LoopbackServer proxy([&](TTCPBlockSocket& c) {
    request = ReadHttpRequest(c);
    c.SendString("HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n220 ready\r\n");
    c.RecvPacket(3000);
  });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  TunnelClient t(proxy);
  bool after = false;
  t.Client.OnAfterConnect = [&](TObject*) { after = true; };
  t.Client.Connect(u"example", u"21");
  ASSERT_EQ(t.Client.LastError(), 0) << UTF16ToUTF8(t.Client.LastErrorDesc());
  EXPECT_EQ(request, "CONNECT example:21 HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(t.Client.HTTPTunnel());
  EXPECT_TRUE(after);
  EXPECT_EQ(t.Client.GetRemoteSinIP(), u"example");
  EXPECT_EQ(t.Client.GetRemoteSinPort(), 21);
  EXPECT_EQ(t.Client.RecvString(3000), "220 ready");
  t.Client.CloseSocket();
}

// An IPv6 literal goes in brackets so its colons are not taken for the port separator, and the
// credentials add a Proxy-Authorization header.
TEST(HttpTunnel, CredentialsAndIPv6Literal) {
  AnsiString request;
  LoopbackServer proxy([&](TTCPBlockSocket& c) {
    request = ReadHttpRequest(c);
    c.SendString("HTTP/1.1 200 OK\r\n\r\n");
    c.RecvPacket(3000);
  });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  TunnelClient t(proxy);
  t.Client.SetHTTPTunnelUser(u"user");
  t.Client.SetHTTPTunnelPass(u"pass");
  t.Client.Connect(u"::1", u"2121");
  ASSERT_EQ(t.Client.LastError(), 0);
  EXPECT_EQ(request, "CONNECT [::1]:2121 HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n");
  t.Client.CloseSocket();
}

// A 407 answer fails the connect with 10091 and leaves the tunnel marked as not in use.
TEST(HttpTunnel, AStatusOtherThan2xxIs10091) {
  LoopbackServer proxy([&](TTCPBlockSocket& c) {
    ReadHttpRequest(c);
    c.SendString("HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n");
    c.RecvPacket(3000);
  });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  TunnelClient t(proxy);
  t.Client.Connect(u"example", u"21");
  EXPECT_EQ(t.Client.LastError(), 10091);
  EXPECT_FALSE(t.Client.HTTPTunnel());
}

// An answer whose lines end in a bare LF is still read through to its blank line, and the tunnel
// opens.
TEST(HttpTunnel, AnAnswerWithBareLineFeeds) {
  LoopbackServer proxy([&](TTCPBlockSocket& c) {
    ReadHttpRequest(c);
    c.SendString("HTTP/1.0 200 OK\nX: y\n\n");
    c.RecvPacket(3000);
  });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  TunnelClient t(proxy);
  t.Client.Connect(u"example", u"21");
  EXPECT_EQ(t.Client.LastError(), 0);
  EXPECT_TRUE(t.Client.HTTPTunnel());
  t.Client.CloseSocket();
}

// A host holding CR LF would add a header line to the request, so nothing at all is sent: seen
// turns "" instead of staying "unset".
TEST(HttpTunnel, ALineEndInTheHostIsRefusedBeforeSending) {
  AnsiString seen = "unset";
  LoopbackServer proxy([&](TTCPBlockSocket& c) { seen = c.RecvPacket(1500); });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  TunnelClient t(proxy);
  t.Client.Connect(u"evil\r\nX-Injected: 1", u"21");
  EXPECT_EQ(t.Client.LastError(), 10091);
  t.Client.CloseSocket();
  proxy.Join();
  EXPECT_EQ(seen, "");
}

// Skipped where the system has no service entry mapping ftp to 21; otherwise the request names
// port 21, not "ftp".
TEST(HttpTunnel, AServiceNameIsSentAsItsNumber) {
  TTCPBlockSocket probe;
  if (probe.ResolvePort(u"ftp") != 21) GTEST_SKIP() << "no service database entry for ftp";
  AnsiString request;
  LoopbackServer proxy([&](TTCPBlockSocket& c) {
    request = ReadHttpRequest(c);
    c.SendString("HTTP/1.0 200 OK\r\n\r\n");
    c.RecvPacket(3000);
  });
  ASSERT_TRUE(proxy.Ok()) << proxy.Error();
  TunnelClient t(proxy);
  t.Client.Connect(u"example", u"ftp");
  EXPECT_EQ(request, "CONNECT example:21 HTTP/1.0\r\n\r\n");
  t.Client.CloseSocket();
}

}  // namespace
