// The Windows socket table's own resources: the event a thread's socket
// waits complete on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "net/blcksock.h"
#include "net/sockapi.h"
#include "rtl/SysUtils.h"
#include "rtl/Win32.h"

namespace {

// Where new handles go: the highest of a few made at once. A process's
// handles take the lowest free slots, so this climbs as handles are left
// open, whatever few slots lower down are free.
std::uintptr_t HautDesHandles() {
  HANDLE h[16];
  for (HANDLE& e : h) e = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::uintptr_t haut = 0;
  for (HANDLE e : h) {
    haut = std::max(haut, reinterpret_cast<std::uintptr_t>(e));
    ::CloseHandle(e);
  }
  return haut;
}

// The table's select on one socket for reading, within TimeoutMs.
Integer LisibleDans(TSocket s, Integer TimeoutMs) {
  TFDSet fds;
  FD_Zero(fds);
  FD_Add(s, fds);
  return Select(&fds, nullptr, nullptr, TimeoutMs);
}

// Each thread that waits on a socket makes one event, at its first wait; it
// goes when the thread ends, and no other handle goes with it.
TEST(SockApiWin, AThreadsWaitEventGoesWithTheThreadAndNothingElse) {
  InitSocketInterface();
  TTCPBlockSocket listener;
  listener.Bind(u"127.0.0.1", u"0");
  listener.Listen();
  TTCPBlockSocket client;
  client.Connect(u"127.0.0.1", IntToStr(listener.GetLocalSinPort()));
  ASSERT_EQ(client.LastError(), 0);
  TTCPBlockSocket server;
  server.SetSocket(listener.Accept());
  ASSERT_EQ(listener.LastError(), 0);
  const HANDLE temoin = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_NE(temoin, nullptr);

  auto Fil = [&](int Attentes) {
    std::thread t([&] {
      for (int i = 0; i < Attentes; ++i) EXPECT_EQ(LisibleDans(client.Socket(), 1), 0);
    });
    t.join();
  };
  Fil(1);  // what a first thread makes once for all
  const std::uintptr_t avant = HautDesHandles();
  std::uintptr_t plus = avant;
  for (int i = 0; i < 30; ++i) {
    Fil(3);
    plus = std::max(plus, HautDesHandles());
  }
  // The slots the threads used are free again: thirty events left open
  // would have pushed new handles thirty slots further (a slot is 4).
  EXPECT_LT(plus, avant + 10 * 4) << "new handles climbed from " << avant << " to " << plus;
  EXPECT_EQ(::WaitForSingleObject(temoin, 0), WAIT_OBJECT_0) << "another handle was closed";
  ::CloseHandle(temoin);
  // The sockets still work, from this thread as from a new one.
  server.SendString("x");
  EXPECT_EQ(LisibleDans(client.Socket(), 10000), 1);
  std::thread t([&] { EXPECT_EQ(LisibleDans(client.Socket(), 10000), 1); });
  t.join();
}

}  // namespace
