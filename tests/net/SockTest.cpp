// Blocking sockets over real loopback connections: line reading, error codes,
// time-outs, stop requests, stream and block framing, options and hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FloodingSocket.h"
#include "LoopbackServer.h"
#include "net/blcksock.h"
#include "net/netutil.h"
#include "rtl/Streams.h"
#include "rtl/SyncObjs.h"
#include "rtl/Unicode.h"
#include "tests/fixture/FtpFixture.h"

namespace {

using nettest::LoopbackServer;
using Clock = std::chrono::steady_clock;

// Milliseconds since t on the steady clock, so changes to the wall clock cannot skew the time-out
// checks.
long long SockMsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A free loopback port: bound, read and released again.
String UnusedPort() {
  // The port is released again at once. The tests that use it expect a refusal, as nothing listens
  // there.
  TTCPBlockSocket s;
  s.Bind(u"127.0.0.1", u"0");
  const Integer p = s.GetLocalSinPort();
  s.CloseSocket();
  return nettest::AsciiText(std::to_string(p));
}

// Waits until n bytes have arrived, so that the reads that follow find them
// all at once.
bool Arrived(TBlockSocket& s, Integer n) {
  // Polls WaitingData, yielding between checks, for up to 30 s; it gives false at once on a socket
  // error.
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (s.WaitingData() < n) {
    if (s.LastError() != 0 || Clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// Sets Read once s has read something from its connection: a server that
// waits for it sends its next piece as a packet of its own.
void SignalReads(TBlockSocket& s, TSimpleEvent& Read) {
  // OnMonitor runs with writing false when bytes are received. The server waits for the event
  // before its next send, so that send arrives as a packet of its own.
  s.OnMonitor = [&Read](TObject*, bool writing, const void*, Integer) {
    if (!writing) Read.SetEvent();
  };
}

// Connects at once to the test server; line-end conversion is on unless asked otherwise.
struct Connected {
  TTCPBlockSocket Client;
  explicit Connected(LoopbackServer& server, bool convertLineEnd = true) {
    Client.SetConvertLineEnd(convertLineEnd);
    Client.Connect(u"127.0.0.1", server.Port());
  }
};

// Ten bytes with four line-end forms: CRLF, LF, LF CR and a lone CR at the very end. Each ends
// exactly one line, with no empty line made from the two-byte forms.
TEST(BlockSocketLines, TolerantLineEndsAllArrivingTogether) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString("a\r\nb\nc\n\rd\r");
    c.RecvPacket(5000);  // until the client closes
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  ASSERT_EQ(t.Client.LastError(), 0) << UTF16ToUTF8(t.Client.LastErrorDesc());
  // All bytes are there: they are read as one packet.
  ASSERT_TRUE(Arrived(t.Client, 10));
  EXPECT_EQ(t.Client.RecvString(2000), "a");
  EXPECT_EQ(t.Client.RecvString(2000), "b");
  EXPECT_EQ(t.Client.RecvString(2000), "c");
  EXPECT_EQ(t.Client.RecvString(2000), "d");
  EXPECT_EQ(t.Client.LastError(), 0);
  t.Client.CloseSocket();
}

// The second piece is sent once the client has read the first.
TEST(BlockSocketLines, CrLfSplitAcrossPacketsGivesNoEmptyLine) {
  // The lone CR ends "x" in the first packet. The LF at the start of the next packet must be taken
  // as the rest of that line end, not as an empty line.
  TSimpleEvent read;
  LoopbackServer server([&](TTCPBlockSocket& c) {
    c.SendString("x\r");
    read.WaitFor(30000);
    c.SendString("\ny\r\n");
    c.RecvPacket(5000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  SignalReads(t.Client, read);
  EXPECT_EQ(t.Client.RecvString(3000), "x");
  EXPECT_EQ(t.Client.RecvString(3000), "y");
  EXPECT_EQ(t.Client.LastError(), 0);
  t.Client.CloseSocket();
}

// Without conversion only CRLF ends a line, so the bare LF stays inside "a\nb". RecvTerminated
// leaves what follows "END" in LineBuffer, and an empty terminator returns "" at once.
TEST(BlockSocketLines, ExactTerminatorWithoutConversion) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString("a\nb\r\nhelloENDrest");
    c.RecvPacket(5000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server, false);
  EXPECT_EQ(t.Client.RecvString(2000), "a\nb");
  EXPECT_EQ(t.Client.RecvTerminated(2000, "END"), "hello");
  EXPECT_EQ(t.Client.LineBuffer(), "rest");
  EXPECT_EQ(t.Client.RecvTerminated(2000, ""), "");
  t.Client.CloseSocket();
}

// The first packet ends in "E", part of the terminator; the match has to span into "ND" of the
// next packet.
TEST(BlockSocketLines, TerminatorSplitAcrossPackets) {
  TSimpleEvent read;
  LoopbackServer server([&](TTCPBlockSocket& c) {
    c.SendString("helloE");
    read.WaitFor(30000);
    c.SendString("NDrest");
    c.RecvPacket(5000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server, false);
  SignalReads(t.Client, read);
  EXPECT_EQ(t.Client.RecvTerminated(3000, "END"), "hello");
  t.Client.CloseSocket();
}

// The server sends "abc" without a line end and closes. The read fails with 10054 and keeps "abc"
// in LineBuffer instead of returning it.
TEST(BlockSocketErrors, PeerCloseKeepsTheUnfinishedLine) {
  LoopbackServer server([](TTCPBlockSocket& c) { c.SendString("abc"); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  server.Join();
  EXPECT_EQ(t.Client.RecvString(3000), "");
  EXPECT_EQ(t.Client.LastError(), 10054);
  EXPECT_EQ(t.Client.LastErrorDesc(), u"Connection reset by peer");
  EXPECT_EQ(t.Client.LineBuffer(), "abc");
  // Reads after the close fail at once, not after the time-out.
  t.Client.SetLineBuffer("");
  const auto start = Clock::now();
  EXPECT_EQ(t.Client.RecvString(20000), "");
  EXPECT_EQ(t.Client.LastError(), 10054);
  EXPECT_LT(SockMsSince(start), 10000);
}

// A peer that ends the connection while the client waits: what it sent
// before is read first, then the end reads as 10054 at once, whether the
// peer closed the connection or reset it.
TEST(BlockSocketErrors, APeerEndingTheConnectionDuringAWaitReadsAsClosed) {
  // Each case first sends a line and waits until the client has read it, so the connection ends
  // while the client is in its second RecvString. A zero linger turns the server's close into a
  // reset.
  for (const bool Reset : {false, true}) {
    SCOPED_TRACE(Reset ? "reset" : "closed");
    LoopbackServer server([&](TTCPBlockSocket& c) {
      c.SendString("first\r\n");
      c.RecvString(5000);  // the client's "go": it has read the line
      if (Reset) c.SetLinger(true, 0);
    });
    ASSERT_TRUE(server.Ok()) << server.Error();
    Connected t(server);
    EXPECT_EQ(t.Client.RecvString(5000), "first");
    t.Client.SendString("go\r\n");
    const auto start = Clock::now();
    EXPECT_EQ(t.Client.RecvString(20000), "");
    EXPECT_EQ(t.Client.LastError(), 10054);
    EXPECT_EQ(t.Client.LastErrorDesc(), u"Connection reset by peer");
    EXPECT_TRUE(t.Client.LineBuffer().empty());
    EXPECT_LT(SockMsSince(start), 10000);
    t.Client.CloseSocket();
  }
}

// Only 3 of the 4 asked bytes arrive. The read times out with 10060 and the 3 bytes are consumed,
// not left in LineBuffer.
TEST(BlockSocketErrors, ShortFixedReadTimesOutAndConsumes) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString("xyz");
    c.RecvPacket(5000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  EXPECT_EQ(t.Client.RecvBufferStr(4, 500), "");
  EXPECT_EQ(t.Client.LastError(), 10060);
  EXPECT_EQ(t.Client.LastErrorDesc(), u"Connection timed out");
  EXPECT_EQ(t.Client.LineBuffer(), "");
  t.Client.CloseSocket();
}

// A 16-character line is longer than the limit of 10 and fails with 10055.
TEST(BlockSocketErrors, TooLongLineIs10055) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString("0123456789ABCDEF\r\n");
    c.RecvPacket(5000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  t.Client.SetMaxLineLength(10);
  EXPECT_EQ(t.Client.RecvString(2000), "");
  EXPECT_EQ(t.Client.LastError(), 10055);
  EXPECT_EQ(t.Client.LastErrorDesc(), u"No Buffer space available");
  t.Client.CloseSocket();
}

// 5 + 100 + 2 = 107 bytes arrive together. "abc" is returned even though more than 10 bytes are
// buffered, since the limit applies to one line. The 100-character line after it fails.
TEST(BlockSocketErrors, ShortLinesFollowedByMoreDataAreNotTooLong) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString("abc\r\n" + AnsiString(100, 'z') + "\r\n");
    c.RecvPacket(5000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  t.Client.SetMaxLineLength(10);
  ASSERT_TRUE(Arrived(t.Client, 107));
  EXPECT_EQ(t.Client.RecvString(2000), "abc");
  EXPECT_EQ(t.Client.LastError(), 0);
  EXPECT_EQ(t.Client.RecvString(2000), "");
  EXPECT_EQ(t.Client.LastError(), 10055);
  t.Client.CloseSocket();
}

// MaxLineLength 0 still bounds a line, by DefaultMaxLineLength. The server offers up to 40 × 64
// KiB = 2.5 MiB with no line end, and the buffer may pass the bound by at most one 64 KiB read.
TEST(BlockSocketErrors, ALineThatNeverEndsIsBoundedByDefault) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    const AnsiString chunk(64 * 1024, 'x');
    for (int i = 0; i < 40 && c.LastError() == 0; ++i) c.SendString(chunk);
    c.RecvPacket(10000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  ASSERT_EQ(t.Client.MaxLineLength(), 0);
  const auto start = Clock::now();
  EXPECT_EQ(t.Client.RecvString(20000), "");
  EXPECT_EQ(t.Client.LastError(), 10055);
  EXPECT_LT(SockMsSince(start), 15000);
  EXPECT_LE(t.Client.LineBuffer().size(), static_cast<std::size_t>(DefaultMaxLineLength) + 65536);
  t.Client.CloseSocket();
}

// Nothing is ever sent, so a 300 ms read ends with 10060 well before the 4 s bound.
TEST(BlockSocketTimeouts, SilenceEndsALineReadWith10060) {
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvPacket(5000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  const auto start = Clock::now();
  EXPECT_EQ(t.Client.RecvString(300), "");
  EXPECT_EQ(t.Client.LastError(), 10060);
  EXPECT_LT(SockMsSince(start), 4000);
  t.Client.CloseSocket();
}

// One byte arrives every 100 ms. With the inter-packet time-out off, each byte does not restart
// the 600 ms wait, so the read still ends near 600 ms.
TEST(BlockSocketTimeouts, WithoutInterPacketTimeoutATricklingPeerStillTimesOut) {
  std::atomic<bool> done{false};
  LoopbackServer server([&](TTCPBlockSocket& c) {
    for (int i = 0; i < 60 && !done && c.LastError() == 0; ++i) {
      c.SendString("x");
      SleepMs(100);
    }
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  ASSERT_TRUE(Arrived(t.Client, 1));
  t.Client.SetInterPacketTimeout(false);
  const auto start = Clock::now();
  EXPECT_EQ(t.Client.RecvString(600), "");
  EXPECT_EQ(t.Client.LastError(), 10060);
  EXPECT_LT(SockMsSince(start), 3500);
  EXPECT_FALSE(t.Client.LineBuffer().empty());  // nothing received is lost
  // Stops the server's sending loop before the connection is closed.
  done = true;
  t.Client.CloseSocket();
}

// The flag is raised 200 ms into a 20 s read from another thread. The read ends with 10053, and
// the flag is cleared once it has been acted on.
TEST(BlockSocketStop, StopFlagFromAnotherThreadEndsAWait) {
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvPacket(15000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  std::thread stopper([&] {
    SleepMs(200);
    t.Client.SetStopFlag(true);
  });
  const auto start = Clock::now();
  EXPECT_EQ(t.Client.RecvString(20000), "");
  stopper.join();
  EXPECT_EQ(t.Client.LastError(), 10053);
  EXPECT_EQ(t.Client.LastErrorDesc(), u"Software caused connection abort");
  EXPECT_FALSE(t.Client.StopFlag());
  EXPECT_LT(SockMsSince(start), 10000);
  t.Client.CloseSocket();
}

// A host that drops every packet: the connect ends at ConnectTimeout, or
// at a stop request, never waiting for the system's own time-out.
TEST(BlockSocketConnect, TimeOutAndStopRequestEndAConnectThatNeverCompletes) {
  // The fixture's blackhole port never answers. Each connect must end through its own time-out or
  // a stop request.
  FtpServer silent({.blackhole = true});
  silent.Start();
  const String port = nettest::AsciiText(std::to_string(silent.BlackholePort()));
  {
    SCOPED_TRACE("time-out");
    TTCPBlockSocket s;
    s.SetConnectTimeout(600);
    const auto start = Clock::now();
    s.Connect(u"127.0.0.1", port);
    EXPECT_EQ(s.LastError(), 10060);
    EXPECT_EQ(s.LastErrorDesc(), u"Connection timed out");
    EXPECT_LT(SockMsSince(start), 15000);
  }
  {
    SCOPED_TRACE("stop request already there");
    TTCPBlockSocket s;
    s.SetConnectTimeout(60000);
    s.Bind(u"127.0.0.1", u"0");  // the socket exists: creating it no longer clears the flag
    s.SetStopFlag(true);
    s.Connect(u"127.0.0.1", port);
    EXPECT_EQ(s.LastError(), 10053);
    EXPECT_FALSE(s.StopFlag());
  }
  {
    SCOPED_TRACE("stop request from another thread");
    TTCPBlockSocket s;
    s.SetConnectTimeout(60000);
    TSimpleEvent created;
    // The stopper raises the flag only once the socket exists, so the connect is already under way
    // when it is stopped.
    s.OnCreateSocket = [&](TObject*) { created.SetEvent(); };
    std::thread stopper([&] {
      created.WaitFor(30000);
      s.SetStopFlag(true);
    });
    const auto start = Clock::now();
    s.Connect(u"127.0.0.1", port);
    stopper.join();
    EXPECT_EQ(s.LastError(), 10053);
    EXPECT_LT(SockMsSince(start), 30000);
  }
}

// A flag raised before a send makes the send fail with 10053 and clears the flag. The server,
// reading for 1.5 s, gets nothing.
TEST(BlockSocketStop, StopFlagBeforeASendSendsNothing) {
  AnsiString got;
  LoopbackServer server([&](TTCPBlockSocket& c) { got = c.RecvPacket(1500); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  t.Client.SetStopFlag(true);
  t.Client.SendString("data");
  EXPECT_EQ(t.Client.LastError(), 10053);
  EXPECT_FALSE(t.Client.StopFlag());
  server.Join();
  EXPECT_EQ(got, "");
  t.Client.CloseSocket();
}

// A client with no room to send into: a non-blocking socket connected to
// a peer that reads nothing, whose sends wait Timeout for room.
struct SendingIntoAStall {
  // Declared before Client, so Client is destroyed first and Peer's destructor releases its reader
  // and joins the server.
  nettest::StalledReader Peer;
  TTCPBlockSocket Client;
  explicit SendingIntoAStall(Integer Timeout) {
    Client.Connect(u"127.0.0.1", Peer.Server().Port());
    // Non-blocking mode with a send time-out: a send finding no room waits up to Timeout, then
    // gives up.
    Client.SetNonBlockMode(true);
    Client.SetNonblockSendTimeout(Timeout);
  }
};

// More than a loopback connection's buffers hold.
constexpr std::size_t kStallingSize = 64u << 20;

// The stalled peer: a send waits for room until its time-out (10060),
// having sent only part; once released, the peer reads all that was sent.
TEST(BlockSocketSend, APeerThatStopsReadingLeavesASendWaitingForRoom) {
  // With a 300 ms time-out the 64 MiB send stops part-way with TimedOut. SendCounter matches the
  // return value, and once released the peer reads exactly that many bytes, so nothing counted
  // went unsent.
  SendingIntoAStall t(300);
  ASSERT_TRUE(t.Peer.Server().Ok()) << t.Peer.Server().Error();
  ASSERT_EQ(t.Client.LastError(), 0);
  const AnsiString data(kStallingSize, 'x');
  const Integer sent = t.Client.SendBuffer(data.data(), static_cast<Integer>(data.size()));
  EXPECT_EQ(t.Client.LastError(), WirraErr::TimedOut);
  EXPECT_GT(sent, 0);
  EXPECT_LT(sent, static_cast<Integer>(data.size()));
  EXPECT_EQ(t.Client.SendCounter(), sent);
  t.Peer.Release();
  t.Client.CloseSocket();
  t.Peer.Server().Join();
  EXPECT_EQ(t.Peer.Read(), sent);
}

// A send waiting for room ends at a stop raised from another thread while
// it waits (the socket's stop flag, or the session's stop signal), not at
// its time-out a minute later. It is known to wait once it beats after its
// first bytes went: from then on only the wait for room beats.
TEST(BlockSocketStop, AStopEndsASendWaitingForRoom) {
  const struct {
    const char* name;
    bool signal;
  } cases[] = {{"stop flag", false}, {"stop signal", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> signal{false};  // outlives the client that reads it
    TSimpleEvent waiting;
    SendingIntoAStall t(60000);
    ASSERT_TRUE(t.Peer.Server().Ok()) << t.Peer.Server().Error();
    ASSERT_EQ(t.Client.LastError(), 0);
    t.Client.SetStopSignal(&signal);
    // Beats come every 20 ms. A beat after the first bytes went means the send is now waiting for
    // room, which is the point at which the stopper may act.
    t.Client.SetHeartbeatRate(20);
    t.Client.OnHeartbeat = [&](TObject*) {
      if (t.Client.SendCounter() > 0) waiting.SetEvent();
    };
    std::atomic<bool> ended{false};
    Clock::time_point stoppedAt{};  // the stopper's, read after it is joined
    std::thread stopper([&] {
      // If the send returns before any such beat, the main thread sets the event itself and ended
      // makes the stopper leave without stopping. stoppedAt then stays zero and the check below
      // fails.
      waiting.WaitFor(INFINITE);
      if (ended) return;
      stoppedAt = Clock::now();
      if (c.signal)
        signal = true;
      else
        t.Client.SetStopFlag(true);
    });
    const AnsiString data(kStallingSize, 'x');
    const Integer sent = t.Client.SendBuffer(data.data(), static_cast<Integer>(data.size()));
    const Clock::time_point returned = Clock::now();
    ended = true;
    waiting.SetEvent();
    stopper.join();
    EXPECT_EQ(t.Client.LastError(), WirraErr::Stopped);
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<Integer>(data.size()));
    ASSERT_NE(stoppedAt, Clock::time_point{}) << "the send never beat while it waited for room";
    // The send's own time-out is 60000 ms, so ending within 30 s of the stop means the stop ended
    // it.
    EXPECT_LT(returned - stoppedAt, std::chrono::seconds(30)) << "it ended at its time-out, not at the stop";
    t.Client.CloseSocket();
  }
}

// Purge drops what has arrived without waiting; a peer that keeps sending
// would keep it dropping for ever. Past its limit the socket is closed and
// the error stays, so the caller sees a broken connection.
TEST(BlockSocketPurge, APeerThatNeverStopsSendingIsCutOff) {
  // The socket is only bound, and FloodingSocket keeps data coming on its handle while Purge
  // drains. Past MaxPurgeBytes the socket is closed with Flooded. The amount taken may pass the
  // limit by at most 64 KiB, one more read.
  TTCPBlockSocket s;
  s.Bind(u"127.0.0.1", u"0");
  ASSERT_NE(s.Socket(), INVALID_SOCKET_HANDLE);
  s.SetLineBuffer("stale");
  {
    nettest::FloodingSocket flood(s.Socket());
    s.Purge();
  }
  EXPECT_EQ(s.LastError(), WirraErr::Flooded);
  EXPECT_EQ(s.LastErrorDesc(), u"No Buffer space available");
  EXPECT_EQ(s.Socket(), INVALID_SOCKET_HANDLE);
  EXPECT_GE(nettest::FloodingSocket::Received(), MaxPurgeBytes);
  EXPECT_LE(nettest::FloodingSocket::Received(), MaxPurgeBytes + 65536);
}

// The stream's 258 bytes (0x0102) get a 4-byte size: little-endian 02 01 00 00, then big-endian 00
// 00 01 02. SendBlock prefixes "abc" with 3 the same little-endian way, and SendInteger sends
// 0x01020304 as 04 03 02 01. In all 535 bytes, at offsets 0, 4, 262, 266, 524 and 531.
TEST(BlockSocketFraming, SizePrefixesInBothByteOrders) {
  AnsiString got;
  LoopbackServer server([&](TTCPBlockSocket& c) { got = c.RecvBufferStr(4 + 258 + 4 + 258 + 7 + 4, 5000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  TMemoryStream m;
  AnsiString data;
  for (int i = 0; i < 258; ++i) data += static_cast<char>(i & 0xFF);
  m.Write(data.data(), 258);
  m.SetPosition(0);
  t.Client.SendStream(&m);
  // Rewound because the first send left the stream at its end.
  m.SetPosition(0);
  t.Client.SendStreamBigEndianSize(&m);
  t.Client.SendBlock("abc");
  t.Client.SendInteger(0x01020304);
  server.Join();
  ASSERT_EQ(got.size(), 4u + 258 + 4 + 258 + 7 + 4);
  EXPECT_EQ(got.substr(0, 4), AnsiString("\x02\x01\x00\x00", 4));
  EXPECT_EQ(got.substr(4, 258), data);
  EXPECT_EQ(got.substr(262, 4), AnsiString("\x00\x00\x01\x02", 4));
  EXPECT_EQ(got.substr(266, 258), data);
  EXPECT_EQ(got.substr(524, 7), AnsiString("\x03\x00\x00\x00"
                                           "abc",
                                           7));
  EXPECT_EQ(got.substr(531, 4), AnsiString("\x04\x03\x02\x01", 4));
  t.Client.CloseSocket();
}

// An empty stream still sends its 4-byte size, all zero.
TEST(BlockSocketFraming, EmptyStreamSendsTheSizeAlone) {
  AnsiString got;
  LoopbackServer server([&](TTCPBlockSocket& c) { got = c.RecvBufferStr(4, 5000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  TMemoryStream m;
  t.Client.SendStream(&m);
  server.Join();
  EXPECT_EQ(got, AnsiString(4, '\0'));
  t.Client.CloseSocket();
}

// The receiving counterparts read the same framings in order, and RecvStreamRaw reads until the
// server closes. That close shows as 10054, with the 4 bytes of "tail" kept.
TEST(BlockSocketFraming, ReceivingStreamsBlocksAndIntegers) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString(
        AnsiString("\x05\x00\x00\x00"
                   "hello",
                   9));  // RecvStream
    c.SendString(
        AnsiString("\x00\x00\x00\x03"
                   "abc",
                   7));  // RecvStreamBigEndianSize
    c.SendString(
        AnsiString("\x02\x00\x00\x00"
                   "zz",
                   6));                               // RecvBlock
    c.SendString(AnsiString("\x04\x03\x02\x01", 4));  // RecvInteger
    c.SendString("Q");                                // RecvByte
    c.SendString("tail");                             // RecvStreamRaw until close
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server, false);
  TMemoryStream a, b, raw;
  t.Client.RecvStream(&a, 3000);
  EXPECT_EQ(a.Size(), 5);
  EXPECT_EQ(std::memcmp(a.Memory(), "hello", 5), 0);
  t.Client.RecvStreamBigEndianSize(&b, 3000);
  EXPECT_EQ(b.Size(), 3);
  EXPECT_EQ(std::memcmp(b.Memory(), "abc", 3), 0);
  EXPECT_EQ(t.Client.RecvBlock(3000), "zz");
  EXPECT_EQ(t.Client.RecvInteger(3000), 0x01020304);
  EXPECT_EQ(t.Client.RecvByte(3000), 'Q');
  t.Client.RecvStreamRaw(&raw, 3000);
  EXPECT_EQ(t.Client.LastError(), 10054);
  EXPECT_EQ(raw.Size(), 4);
  t.Client.CloseSocket();
}

// The prefix announces 0x7FFFFFFF bytes but only 3 come before the close. RecvBlock returns ""
// with 10054.
TEST(BlockSocketFraming, AHugeAnnouncedBlockAllocatesOnlyWhatArrives) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString(
        AnsiString("\xFF\xFF\xFF\x7F"
                   "abc",
                   7));
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server, false);
  EXPECT_EQ(t.Client.RecvBlock(3000), "");
  EXPECT_EQ(t.Client.LastError(), 10054);
  t.Client.CloseSocket();
}

// At 10000 bytes/s a 2000-byte send takes a 200 ms slot. A second send inside that slot reports an
// HR_Wait whose value is the wait in ms, between 1 and 200. The elapsed-time check allows half of
// that wait for timer coarseness.
TEST(BlockSocketBandwidth, ASecondSendWaitsForItsSlot) {
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvBufferStr(4000, 5000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  std::vector<String> waits;
  t.Client.OnStatus = [&](TObject*, THookSocketReason r, const String& v) {
    if (r == HR_Wait) waits.push_back(v);
  };
  t.Client.SetMaxSendBandwidth(10000);
  const auto first = Clock::now();
  t.Client.SendString(AnsiString(2000, 'a'));
  EXPECT_TRUE(waits.empty());
  // The first send's slot ends 200 ms after it: a second send that comes
  // later (a machine that paused this thread) owes nothing.
  const auto start = Clock::now();
  t.Client.SendString(AnsiString(2000, 'b'));
  if (waits.empty()) {
    // No wait was reported, so the second send came after the first one's slot was over.
    EXPECT_GE(SockMsSince(first), 199);  // whole milliseconds on both clocks
  } else {
    ASSERT_EQ(waits.size(), 1u);
    const long long waited = std::stoll(UTF16ToUTF8(waits[0]));
    EXPECT_GT(waited, 0);
    EXPECT_LE(waited, 200);
    EXPECT_GE(SockMsSince(start), waited / 2);
  }
  server.Join();
  t.Client.CloseSocket();
}

// Binding to any address on port 0 does not fix a family, so no socket is created and no status is
// raised.
TEST(BlockSocketLifeCycle, BindToAnyCreatesNothingAndReportsNothing) {
  TTCPBlockSocket s;
  int statusCalls = 0;
  s.OnStatus = [&](TObject*, THookSocketReason, const String&) { ++statusCalls; };
  s.Bind(u"0.0.0.0", u"0");
  EXPECT_EQ(s.Socket(), INVALID_SOCKET_HANDLE);
  EXPECT_EQ(statusCalls, 0);
  EXPECT_EQ(s.LastError(), 0);
}

// Exactly four statuses, in this order: resolving begins and ends, each with "host:port", the
// socket is created as "IPv4", then the connect. Closing clears the handle, returns the family to
// SF_Any and raises HR_SocketClose last.
TEST(BlockSocketLifeCycle, ConnectStatusSequence) {
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvPacket(3000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  TTCPBlockSocket s;
  std::vector<std::pair<THookSocketReason, String>> log;
  s.OnStatus = [&](TObject* sender, THookSocketReason r, const String& v) {
    EXPECT_EQ(sender, &s);
    log.emplace_back(r, v);
  };
  bool afterConnect = false;
  s.OnAfterConnect = [&](TObject*) { afterConnect = true; };
  s.Connect(u"127.0.0.1", server.Port());
  ASSERT_EQ(s.LastError(), 0);
  EXPECT_TRUE(afterConnect);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].first, HR_ResolvingBegin);
  EXPECT_EQ(log[0].second, u"127.0.0.1:" + server.Port());
  EXPECT_EQ(log[1].first, HR_ResolvingEnd);
  EXPECT_EQ(log[1].second, u"127.0.0.1:" + server.Port());
  EXPECT_EQ(log[2].first, HR_SocketCreate);
  EXPECT_EQ(log[2].second, u"IPv4");
  EXPECT_EQ(log[3].first, HR_Connect);
  EXPECT_EQ(s.GetRemoteSinIP(), u"127.0.0.1");
  EXPECT_EQ(s.GetRemoteSinPort(), server.PortNumber());
  EXPECT_EQ(s.GetLocalSinIP(), u"127.0.0.1");
  EXPECT_GT(s.GetLocalSinPort(), 0);
  EXPECT_EQ(s.Family(), SF_IP4);
  s.CloseSocket();
  EXPECT_EQ(s.Socket(), INVALID_SOCKET_HANDLE);
  EXPECT_EQ(s.Family(), SF_Any);
  EXPECT_EQ(log.back().first, HR_SocketClose);
}

TEST(BlockSocketLifeCycle, IPv6LiteralCreatesAnIPv6SocketAndCloseRestoresTheFamily) {
  // The server listens on ::1; the test is skipped where that address cannot be bound.
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvPacket(3000); }, u"::1");
  if (!server.Ok()) GTEST_SKIP() << "no IPv6 loopback here";
  TTCPBlockSocket s;
  // Binding to any address creates no socket, so the family is still open and the IPv6 literal
  // then makes an IPv6 socket.
  s.Bind(u"0.0.0.0", u"0");
  EXPECT_EQ(s.Socket(), INVALID_SOCKET_HANDLE);
  s.Connect(u"::1", server.Port());
  ASSERT_EQ(s.LastError(), 0) << UTF16ToUTF8(s.LastErrorDesc());
  EXPECT_TRUE(s.IP6used());
  EXPECT_EQ(s.Family(), SF_IP6);
  EXPECT_EQ(s.GetRemoteSinIP(), u"::1");
  s.CloseSocket();
  EXPECT_EQ(s.Socket(), INVALID_SOCKET_HANDLE);
  EXPECT_EQ(s.Family(), SF_Any);
}

// A refused connect sets 10061 without throwing. With SetRaiseExcept it throws an EWirraError
// whose message combines the code and its description.
TEST(BlockSocketErrors, RefusedConnectRaisesWhenAsked) {
  const String port = UnusedPort();
  TTCPBlockSocket s;
  s.Connect(u"127.0.0.1", port);
  EXPECT_EQ(s.LastError(), 10061);
  EXPECT_EQ(s.LastErrorDesc(), u"Connection refused");
  s.CloseSocket();

  TTCPBlockSocket r;
  r.SetRaiseExcept(true);
  try {
    r.Connect(u"127.0.0.1", port);
    FAIL() << "no exception";
  } catch (const EWirraError& e) {
    EXPECT_EQ(e.Message(), u"Wirra TCP/IP Socket error 10061: Connection refused");
    EXPECT_EQ(e.ErrorCode(), 10061);
    EXPECT_EQ(e.ErrorMessage(), u"Connection refused");
  }
}

// An HR_Error status carries the code and its description joined by a comma.
TEST(BlockSocketErrors, ErrorStatusCarriesCodeAndText) {
  const String port = UnusedPort();
  TTCPBlockSocket s;
  String error;
  s.OnStatus = [&](TObject*, THookSocketReason r, const String& v) {
    if (r == HR_Error) error = v;
  };
  s.Connect(u"127.0.0.1", port);
  EXPECT_EQ(error, u"10061,Connection refused");
}

// Options set before a socket exists are applied when Connect creates it. The 10000 ms linger
// reads back as 10, since the system option counts whole seconds. The receive buffer may be
// rounded up, so only a lower bound is checked.
TEST(BlockSocketOptions, LingerSetBeforeTheSocketIsAppliedAtCreation) {
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvPacket(3000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  TTCPBlockSocket s;
  s.SetLinger(true, 10000);
  s.SetSizeRecvBuffer(32768);
  s.Connect(u"127.0.0.1", server.Port());
  ASSERT_EQ(s.LastError(), 0);
  TLinger li;
  Integer len = sizeof(li);
  ASSERT_EQ(GetSockOpt(s.Socket(), Ws::SolSocket, Ws::SoLinger, &li, len), 0);
  EXPECT_EQ(li.l_onoff != 0, true);
  EXPECT_EQ(li.l_linger, 10);
  EXPECT_GE(s.SizeRecvBuffer(), 32768);
  s.SetLinger(false, 0);
  len = sizeof(li);
  ASSERT_EQ(GetSockOpt(s.Socket(), Ws::SolSocket, Ws::SoLinger, &li, len), 0);
  EXPECT_EQ(li.l_onoff, 0);
  s.CloseSocket();
}

// With no socket, both size queries give 1024.
TEST(BlockSocketOptions, SizeQueriesWithoutASocket) {
  TTCPBlockSocket s;
  EXPECT_EQ(s.SizeRecvBuffer(), 1024);
  EXPECT_EQ(s.SizeSendBuffer(), 1024);
}

// OnMonitor sees the raw bytes both ways, "hello\r\n" before any change. OnReadFilter upper-cases
// only what the read returns. The counters count raw bytes: 4 sent, 7 received.
TEST(BlockSocketHooks, ReadFilterAndMonitor) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString("hello\r\n");
    c.RecvPacket(3000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  AnsiString seenOut, seenIn;
  t.Client.OnMonitor = [&](TObject*, bool writing, const void* buf, Integer len) {
    (writing ? seenOut : seenIn).append(static_cast<const char*>(buf), static_cast<std::size_t>(len));
  };
  t.Client.OnReadFilter = [](TObject*, AnsiString& v) {
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  t.Client.SendString("ping");
  EXPECT_EQ(t.Client.RecvString(3000), "HELLO");
  EXPECT_EQ(seenOut, "ping");
  EXPECT_EQ(seenIn, "hello\r\n");
  EXPECT_EQ(t.Client.SendCounter(), 4);
  EXPECT_EQ(t.Client.RecvCounter(), 7);
  t.Client.CloseSocket();
}

// Purge drops "junk" without error. Beats every 50 ms during a 300 ms wait come at least twice.
// The server sends "P" only after "go", so Purge could not take it. PeekByte leaves it waiting,
// GroupCanRead lists this socket as ready, and RecvPacket finally takes it.
TEST(BlockSocketWaiting, PurgePeekGroupAndHeartbeat) {
  LoopbackServer server([](TTCPBlockSocket& c) {
    c.SendString("junk");
    c.RecvTerminated(5000, "go");
    c.SendString("P");
    c.RecvPacket(5000);
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  ASSERT_TRUE(Arrived(t.Client, 4));
  EXPECT_TRUE(t.Client.CanReadEx(0));
  t.Client.Purge();
  EXPECT_EQ(t.Client.WaitingDataEx(), 0);
  EXPECT_EQ(t.Client.LastError(), 0);

  int beats = 0;
  t.Client.SetHeartbeatRate(50);
  t.Client.OnHeartbeat = [&](TObject*) { ++beats; };
  EXPECT_FALSE(t.Client.CanRead(300));
  EXPECT_GE(beats, 2);
  t.Client.SetHeartbeatRate(0);

  // Turned off again so the reads below have no beats.
  t.Client.SendString("go");
  EXPECT_EQ(t.Client.PeekByte(3000), 'P');
  EXPECT_EQ(t.Client.WaitingData(), 1);
  std::vector<TObject*> group{&t.Client};
  std::vector<TBlockSocket*> ready;
  EXPECT_TRUE(t.Client.GroupCanRead(group, 1000, ready));
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0], &t.Client);
  EXPECT_EQ(t.Client.RecvPacket(1000), "P");
  t.Client.CloseSocket();
}

// A wait on a silent peer ends at its time-out, not a beat later, and its
// heartbeat beats once for each whole beat before the time-out: the count
// follows from the two numbers whatever the machine's pace. Timed by the
// socket's own clock, which its deadline is read from.
TEST(BlockSocketWaiting, AWaitEndsAtItsTimeOutWithOneHeartbeatPerBeat) {
  // Only whole beats before the time-out count. 1000/250 beats at 250, 500 and 750, which is 3.
  // 1100/250 also beats at 1000, which is 4. 1000/500 beats only at 500, and a wait of 0 or one
  // shorter than its beat has none. The wait must last at least Timeout but end before Timeout +
  // Beat.
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvPacket(60000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  ASSERT_EQ(t.Client.LastError(), 0);
  const struct {
    Integer Timeout;
    Integer Beat;
    int Beats;
  } cases[] = {
      {0, 250, 0},     // at once, no beat-long wait
      {300, 1000, 0},  // a beat longer than the wait
      {1000, 250, 3},  // whole beats: none at the time-out itself
      {1100, 250, 4}, {1000, 500, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Timeout) + " ms, beat " + std::to_string(c.Beat));
    int beats = 0;
    t.Client.SetHeartbeatRate(c.Beat);
    t.Client.OnHeartbeat = [&](TObject*) { ++beats; };
    const UInt64 start = MillisecondTick64();
    EXPECT_FALSE(t.Client.CanRead(c.Timeout));
    const UInt64 took = MillisecondTick64() - start;
    EXPECT_EQ(t.Client.LastError(), 0);
    EXPECT_EQ(beats, c.Beats);
    EXPECT_GE(took, static_cast<UInt64>(c.Timeout));
    EXPECT_LT(took, static_cast<UInt64>(c.Timeout + c.Beat));
  }
  t.Client.CloseSocket();
}

// Waiting for ever still beats, and a stop asked by the heartbeat ends the
// wait at that beat.
TEST(BlockSocketWaiting, AWaitWithoutLimitBeatsUntilTheHeartbeatStopsIt) {
  // CanRead(-1) waits with no limit. The third beat raises the stop flag, so the wait ends with
  // Stopped after exactly 3 beats. The backstop raises it only after 30 s.
  LoopbackServer server([](TTCPBlockSocket& c) { c.RecvPacket(60000); });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  ASSERT_EQ(t.Client.LastError(), 0);
  // A backstop only: without beats the wait would never end.
  std::atomic<bool> ended{false};
  std::thread backstop([&] {
    for (int i = 0; i < 300 && !ended; ++i) SleepMs(100);
    if (!ended) t.Client.SetStopFlag(true);
  });
  int beats = 0;
  t.Client.SetHeartbeatRate(50);
  t.Client.OnHeartbeat = [&](TObject* Sender) {
    if (++beats == 3) static_cast<TBlockSocket*>(Sender)->SetStopFlag(true);
  };
  EXPECT_FALSE(t.Client.CanRead(-1));
  ended = true;
  backstop.join();
  EXPECT_EQ(t.Client.LastError(), WirraErr::Stopped);
  EXPECT_EQ(beats, 3);
  t.Client.CloseSocket();
}

// 200000 bytes go out as a raw stream and the client then closes. The server's RecvStreamRaw sees
// the end as 10054 with every byte received.
TEST(BlockSocketClose, GracefulCloseLetsThePeerSeeTheEnd) {
  AnsiString got;
  Integer endError = 0;
  LoopbackServer server([&](TTCPBlockSocket& c) {
    TMemoryStream m;
    c.RecvStreamRaw(&m, 5000);
    endError = c.LastError();
    got.assign(static_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
  });
  ASSERT_TRUE(server.Ok()) << server.Error();
  Connected t(server);
  TMemoryStream src;
  const AnsiString payload(200000, 'q');
  src.Write(payload.data(), static_cast<Integer>(payload.size()));
  src.SetPosition(0);
  t.Client.SendStreamRaw(&src);
  EXPECT_EQ(t.Client.LastError(), 0);
  t.Client.CloseSocket();
  server.Join();
  EXPECT_EQ(endError, 10054);
  EXPECT_EQ(got, payload);
}

// With no socket the read fails at once with some nonzero error, well within the 4 s bound.
TEST(BlockSocketClose, OperationsOnAClosedSocketFailAtOnce) {
  TTCPBlockSocket s;
  const auto start = Clock::now();
  EXPECT_EQ(s.RecvString(5000), "");
  EXPECT_NE(s.LastError(), 0);
  EXPECT_LT(SockMsSince(start), 4000);
}

// The default plug-in reports no TLS: SSLDoConnect fails with 10091 and SSLAcceptConnection
// returns false. Socket type 1 and protocol 6 are stream and TCP. Assign copies SNIHost and
// VerifyCert but leaves SSHChannelType empty.
TEST(TcpSocketTls, TheDefaultPlugInHasNoTls) {
  TTCPBlockSocket s;
  ASSERT_NE(s.SSL(), nullptr);
  EXPECT_EQ(s.SSL()->LibName(), u"ssl_none");
  EXPECT_EQ(s.SSL()->LibVersion(), u"Without SSL support");
  EXPECT_FALSE(s.SSL()->SSLEnabled());
  EXPECT_EQ(s.GetSocketType(), 1);
  EXPECT_EQ(s.GetSocketProtocol(), 6);
  s.SSLDoConnect();
  EXPECT_EQ(s.LastError(), 10091);
  EXPECT_EQ(s.LastErrorDesc(), u"SSL/TLS support is not compiled!");
  EXPECT_FALSE(s.SSLAcceptConnection());
  EXPECT_EQ(s.SSL()->GetVerifyCert(), 1);
  EXPECT_EQ(s.SSL()->GetPeerSerialNo(), -1);

  TTCPBlockSocket other;
  other.SSL()->SNIHost = u"example";
  other.SSL()->VerifyCert = true;
  other.SSL()->SSHChannelType = u"not copied";
  s.SSL()->Assign(*other.SSL());
  EXPECT_EQ(s.SSL()->SNIHost, u"example");
  EXPECT_TRUE(s.SSL()->VerifyCert);
  EXPECT_EQ(s.SSL()->SSHChannelType, u"");
}

// Numeric texts come back as they are: the address unchanged, the port as its number.
TEST(BlockSocketNames, LocalNameAndResolving) {
  TTCPBlockSocket s;
  EXPECT_FALSE(s.LocalName().empty());
  EXPECT_EQ(s.ResolveName(u"127.0.0.1"), u"127.0.0.1");
  EXPECT_EQ(s.ResolvePort(u"2121"), 2121);
  EXPECT_FALSE(s.ResolveIPToName(u"127.0.0.1").empty());
}

}  // namespace
