/*
 * Checks the socket function table and the helpers built on it. Loading is counted up and down
 * while the table's entries stay filled, and a failing WSAStartup surfaces as an EWirraError with
 * code 10091 that leaves the count unchanged. Each call made through the table is counted per
 * entry. Select on one socket reports readiness without taking any data. Also covered: the
 * 64-entry descriptor set, address lengths, FillSockAddr, ResolvePort and ResolveNameToIP
 * conversions, and the fixed error description table. The fixture calls InitSocketInterface before
 * each TEST_F case; the plain TEST cases do not call it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "net/blcksock.h"
#include "net/sockapi.h"
#include "rtl/SysUtils.h"

namespace {

// Calls InitSocketInterface before every TEST_F test, so each starts with the table loaded at
// least once.
struct Loaded : ::testing::Test {
  void SetUp() override { InitSocketInterface(); }
};

using SockApi = Loaded;

// One extra load raises the count by one and the matching unload brings it back. The table's
// entries stay set, because the count never reaches zero here.
TEST_F(SockApi, LoadIsCountedAndTheTableStays) {
  const Integer before = SocketLibraryLoadCount();
  ASSERT_GE(before, 1);
  EXPECT_TRUE(LoadSocketLibrary());
  EXPECT_EQ(SocketLibraryLoadCount(), before + 1);
  EXPECT_TRUE(UnloadSocketLibrary());
  EXPECT_EQ(SocketLibraryLoadCount(), before);
  EXPECT_NE(SocketFunctions.socket, nullptr);
  EXPECT_NE(SocketFunctions.select, nullptr);
  // At least one of the two resolvers must have been found when the table was loaded.
  EXPECT_TRUE(EnhancedResolverAvailable || IPv6HelperResolverAvailable);
}

TEST_F(SockApi, WSADataFilledByTheStartUp) {
  TBlockSocket s;
  // 0x0202 is version 2.2 in WSAData's high-byte/low-byte form.
  EXPECT_EQ(s.WSAData().wVersion, 0x0202);
}

// Put in the table's WSAStartup slot so that StartSocketLibrary sees a not-ready result.
Integer FailingStartup(Word, TWSAData&) { return Wsa::SysNotReady; }

TEST_F(SockApi, AFailedWSAStartupIsReportedNotIgnored) {
  const Integer before = SocketLibraryLoadCount();
  const auto saved = SocketFunctions.WSAStartup;
  SocketFunctions.WSAStartup = FailingStartup;
  TWSAData data;
  try {
    StartSocketLibrary(String(), data);
    ADD_FAILURE() << "no exception";
  } catch (const EWirraError& e) {
    EXPECT_EQ(e.ErrorCode(), 10091);
    EXPECT_EQ(e.ErrorMessage(), u"Network subsystem is unusable");
    EXPECT_EQ(e.Message(), u"Wirra TCP/IP Socket error 10091: Network subsystem is unusable");
  }
  // The real entry is put back so later tests start the library normally.
  SocketFunctions.WSAStartup = saved;
  // A start that failed must not leave the library counted as loaded.
  EXPECT_EQ(SocketLibraryLoadCount(), before);
}

// Counts are taken as a difference from Before, so calls made by earlier tests do not matter. One
// socket, two ioctlsocket calls and one closesocket give a total of 4, proving no other table
// entry was called in between.
TEST_F(SockApi, CallsThroughTheTableAreCountedPerEntry) {
  const TSocketCallCounts Before = SocketCallCounts();
  const TSocket s = CreateSocketHandle(Ws::AfInet, Ws::SockStream, Ws::IpprotoTcp);
  ASSERT_NE(s, INVALID_SOCKET_HANDLE);
  Cardinal Waiting = 0;
  EXPECT_EQ(IoctlSocket(s, Ws::Fionread, Waiting), 0);
  EXPECT_EQ(IoctlSocket(s, Ws::Fionread, Waiting), 0);
  EXPECT_EQ(CloseSocketHandle(s), 0);
  const TSocketCallCounts Spent = SocketCallCounts() - Before;
  EXPECT_EQ(Spent[TSocketCall::socket], 1u);
  EXPECT_EQ(Spent[TSocketCall::ioctlsocket], 2u);
  EXPECT_EQ(Spent[TSocketCall::closesocket], 1u);
  EXPECT_EQ(Spent.Total(), 4u);
  EXPECT_STREQ(SocketCallName(TSocketCall::ioctlsocket), "ioctlsocket");
  EXPECT_STREQ(SocketCallName(TSocketCall::WSAFDIsSet), "__WSAFDIsSet");
  EXPECT_STREQ(SocketCallName(TSocketCall::getnameinfo), "getnameinfo");
}

// The table's select, awaiting one socket for reading: readable at once or
// when something comes, nothing taken from the socket by the wait, and not
// readable when the time is up; on a listening socket (a connection waiting)
// and on a datagram socket (a datagram waiting, still whole after the wait).
Integer ReadableWithin(TSocket s, Integer TimeoutMs) {
  // Builds a one-socket read set, waits up to TimeoutMs, and checks that the set after the call
  // agrees with the returned count.
  TFDSet fds;
  FD_Zero(fds);
  FD_Add(s, fds);
  const Integer n = Select(&fds, nullptr, nullptr, TimeoutMs);
  EXPECT_EQ(n > 0, FD_Contains(s, fds)) << "the set says what the count says";
  return n;
}

// Readiness is checked in this order: the listener with no connection waiting, then with one
// waiting, then the client before and after the server's 5 bytes come. The server's send runs on
// its own thread so the wait is already underway when the bytes come.
TEST_F(SockApi, AWaitForOneReadableSocketTakesNothingFromIt) {
  TTCPBlockSocket listener;
  listener.Bind(u"127.0.0.1", u"0");
  listener.Listen();
  ASSERT_EQ(listener.LastError(), 0);
  EXPECT_EQ(ReadableWithin(listener.Socket(), 50), 0) << "no connection waiting";
  TTCPBlockSocket client;
  client.Connect(u"127.0.0.1", IntToStr(listener.GetLocalSinPort()));
  ASSERT_EQ(client.LastError(), 0);
  EXPECT_EQ(ReadableWithin(listener.Socket(), 5000), 1) << "a connection waiting";
  TTCPBlockSocket server;
  server.SetSocket(listener.Accept());
  ASSERT_EQ(listener.LastError(), 0);

  EXPECT_EQ(ReadableWithin(client.Socket(), 50), 0) << "nothing sent yet";
  std::thread later([&] { server.SendString("hello"); });
  EXPECT_EQ(ReadableWithin(client.Socket(), 10000), 1);
  later.join();
  // What came is whole, and a second wait finds it at once.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30); client.WaitingData() < 5;)
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the 5 bytes never came";
  // Two waits in a row, one with zero time-out, still find the bytes, so waiting took none of
  // them; the Recv after them gets all 5.
  EXPECT_EQ(ReadableWithin(client.Socket(), 0), 1);
  EXPECT_EQ(ReadableWithin(client.Socket(), 10000), 1);
  char got[8] = {};
  EXPECT_EQ(Recv(client.Socket(), got, sizeof got, 0), 5);
  EXPECT_STREQ(got, "hello");
  EXPECT_EQ(ReadableWithin(client.Socket(), 50), 0) << "all was read";

  // The peer's close makes it readable; the receive tells it (0 bytes).
  server.CloseSocket();
  // The peer's close shows as readable, and the receive that follows returns 0 bytes.
  EXPECT_EQ(ReadableWithin(client.Socket(), 10000), 1);
  EXPECT_EQ(Recv(client.Socket(), got, sizeof got, 0), 0);
}

// b is bound to port 0 and GetSockName gives the port chosen, which a's SendTo then uses. The
// select must leave the 8-byte datagram whole for RecvFrom.
TEST_F(SockApi, AWaitForADatagramLeavesItWhole) {
  const TSocket a = CreateSocketHandle(Ws::AfInet, Ws::SockDgram, Ws::IpprotoUdp);
  const TSocket b = CreateSocketHandle(Ws::AfInet, Ws::SockDgram, Ws::IpprotoUdp);
  ASSERT_NE(a, INVALID_SOCKET_HANDLE);
  ASSERT_NE(b, INVALID_SOCKET_HANDLE);
  TVarSin sin;
  ASSERT_EQ(FillSockAddr(sin, "127.0.0.1", "0", true, Ws::SockDgram, Ws::IpprotoUdp, Ws::AfInet), 0);
  ASSERT_EQ(Bind(b, sin), 0);
  TVarSin where;
  ASSERT_EQ(GetSockName(b, where), 0);
  EXPECT_EQ(ReadableWithin(b, 50), 0);
  ASSERT_EQ(SendTo(a, "datagram", 8, 0, where), 8);
  EXPECT_EQ(ReadableWithin(b, 10000), 1);
  char got[16] = {};
  TVarSin from;
  EXPECT_EQ(RecvFrom(b, got, sizeof got, 0, from), 8);
  EXPECT_STREQ(got, "datagram");
  CloseSocketHandle(a);
  CloseSocketHandle(b);
}

// The set holds at most 64 entries: adding 1 to 70 keeps 1 to 64. Removing 10 leaves 63, and
// adding 64 again, already present, does not add it twice.
TEST(SockApiFdSet, HoldsAtMost64Sockets) {
  TFDSet set;
  FD_Zero(set);
  for (TSocket s = 1; s <= 70; ++s) FD_Add(s, set);
  EXPECT_EQ(set.fd_count, 64u);
  EXPECT_TRUE(FD_Contains(64, set));
  EXPECT_FALSE(FD_Contains(65, set));
  FD_Remove(10, set);
  EXPECT_EQ(set.fd_count, 63u);
  EXPECT_FALSE(FD_Contains(10, set));
  FD_Add(64, set);
  EXPECT_EQ(set.fd_count, 63u);
}

// Unset family gives 0, IPv4 gives 16 bytes and IPv6 gives 28.
TEST(SockApiSin, AddressLengthRule) {
  TVarSin sin;
  EXPECT_EQ(SizeOfVarSin(sin), 0);
  sin.AddressFamily = Ws::AfInet;
  EXPECT_EQ(SizeOfVarSin(sin), 16);
  sin.AddressFamily = Ws::AfInet6;
  EXPECT_EQ(SizeOfVarSin(sin), 28);
}

TEST_F(SockApi, FillSockAddrAnyAndLoopback) {
  TVarSin sin;
  ASSERT_EQ(FillSockAddr(sin, "0.0.0.0", "0", true, Ws::SockStream, Ws::IpprotoTcp, Ws::AfInet), 0);
  EXPECT_EQ(sin.AddressFamily, Ws::AfInet);
  EXPECT_EQ(GetSinPort(sin), 0);
  EXPECT_EQ(GetSinIP(sin), "0.0.0.0");

  // With AfUnspec an IPv4 literal still gives an IPv4 address.
  ASSERT_EQ(FillSockAddr(sin, "127.0.0.1", "21", true, Ws::SockStream, Ws::IpprotoTcp, Ws::AfUnspec), 0);
  EXPECT_EQ(sin.AddressFamily, Ws::AfInet);
  EXPECT_EQ(GetSinPort(sin), 21);
  EXPECT_EQ(GetSinIP(sin), "127.0.0.1");

  ASSERT_EQ(FillSockAddr(sin, "::1", "21", true, Ws::SockStream, Ws::IpprotoTcp, Ws::AfInet6), 0);
  EXPECT_EQ(sin.AddressFamily, Ws::AfInet6);
  EXPECT_EQ(GetSinPort(sin), 21);
  EXPECT_EQ(0, std::memcmp(sin.sin6_addr, IPv6LoopbackAddress, 16));
  EXPECT_EQ(GetSinIP(sin), "::1");

  ASSERT_EQ(FillSockAddr(sin, "192.0.2.7", "2121", true, Ws::SockStream, Ws::IpprotoTcp, Ws::AfUnspec), 0);
  EXPECT_EQ(GetSinIP(sin), "192.0.2.7");
  EXPECT_EQ(GetSinPort(sin), 2121);
}

TEST_F(SockApi, AnIPv6OnlyLiteralResolvesOnTheSecondAttempt) {
  TVarSin sin;
  // With AfUnspec, an IPv6 literal still gives an IPv6 address and reads back in the same text
  // form.
  ASSERT_EQ(FillSockAddr(sin, "2001:db8::5", "80", true, Ws::SockStream, Ws::IpprotoTcp, Ws::AfUnspec), 0);
  EXPECT_EQ(sin.AddressFamily, Ws::AfInet6);
  EXPECT_EQ(GetSinIP(sin), "2001:db8::5");
}

TEST_F(SockApi, AnUnknownHostGivesAResolverCode) {
  TVarSin sin;
  const Integer r = FillSockAddr(sin, "no-such-host.invalid", "21", true, Ws::SockStream, Ws::IpprotoTcp, Ws::AfUnspec);
  // The failure comes back as a resolver error code, from 11001 to 11004, not as 0 or a generic
  // error.
  EXPECT_GE(r, 11001);
  EXPECT_LE(r, 11004);
}

TEST_F(SockApi, PortTexts) {
  EXPECT_EQ(ResolvePort("2121", Ws::AfInet, Ws::IpprotoTcp, Ws::SockStream), 2121);
  // Text that is neither a number nor a known service gives port 0.
  EXPECT_EQ(ResolvePort("abc", Ws::AfInet, Ws::IpprotoTcp, Ws::SockStream), 0);
  const Word ftp = ResolvePort("ftp", Ws::AfInet, Ws::IpprotoTcp, Ws::SockStream);
  if (ftp == 0) GTEST_SKIP() << "this machine has no service database entry for ftp";
  EXPECT_EQ(ftp, 21);
}

TEST_F(SockApi, NamesToAddresses) {
  std::vector<AnsiString> list;
  ResolveNameToIP("127.0.0.1", Ws::AfInet, Ws::IpprotoTcp, Ws::SockStream, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], "127.0.0.1");
  ResolveNameToIP("no-such-host.invalid", Ws::AfUnspec, Ws::IpprotoTcp, Ws::SockStream, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], "0.0.0.0");
  EXPECT_FALSE(LocalHostName().empty());
}

TEST(SockApiErrors, DescriptionsFromTheFixedTable) {
  // Code 0 has an empty description, and a code the table lacks gets "Other Winsock error" with
  // its number.
  EXPECT_EQ(TBlockSocket::GetErrorDesc(0), u"");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(10053), u"Software caused connection abort");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(10054), u"Connection reset by peer");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(10055), u"No Buffer space available");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(10060), u"Connection timed out");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(10061), u"Connection refused");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(10091), u"Network subsystem is unusable");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(11004), u"Valid name, no data record of requested type");
  EXPECT_EQ(TBlockSocket::GetErrorDesc(12345), u"Other Winsock error (12345)");
}

}  // namespace
