/*
 * Checks the thread primitives: the critical section's recursion, its refusal of a Leave from a
 * thread that does not hold it, and its exclusion across threads, then the event's manual and
 * auto-reset signalling, timeouts and the waking of waiting threads. Most cross-thread cases start
 * short-lived std::thread workers and join them before checking what they wrote. Waits that could
 * hang are bounded by kLongWait.
 */
#include "rtl/SyncObjs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using testsupport::kLongWait;

// The holder may enter again. Three entries, the third by TryEnter, need three Leave calls, and
// the section is still held after the second.
TEST(CriticalSection, IsRecursiveForItsHolder) {
  TCriticalSection cs;
  cs.Enter();
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());
  EXPECT_TRUE(cs.HeldByCurrentThread());
  cs.Leave();
  cs.Leave();
  EXPECT_TRUE(cs.HeldByCurrentThread());
  cs.Leave();
  EXPECT_FALSE(cs.HeldByCurrentThread());
}

// Acquire and Release take and give the lock as Enter and Leave do. A worker's TryEnter fails
// while the main thread holds it and succeeds once it is released; the worker then leaves, so no
// thread ends holding it.
TEST(CriticalSection, TryEnterFailsWhileAnotherThreadHoldsIt) {
  TCriticalSection cs;
  cs.Acquire();
  bool gotIt = true;
  std::thread([&] { gotIt = cs.TryEnter(); }).join();
  EXPECT_FALSE(gotIt);
  cs.Release();
  std::thread([&] {
    gotIt = cs.TryEnter();
    if (gotIt) cs.Leave();
  }).join();
  EXPECT_TRUE(gotIt);
}

// A Leave with no holder, or from a thread other than the holder, raises ESyncObjectException and
// leaves the hold as it was, so the main thread must still leave once.
TEST(CriticalSection, LeaveByANonHolderRaisesAndKeepsTheLock) {
  TCriticalSection cs;
  EXPECT_THROW(cs.Leave(), ESyncObjectException);  // nobody holds it
  cs.Enter();
  bool raised = false;
  std::thread([&] {
    try {
      cs.Leave();
    } catch (const ESyncObjectException&) {
      raised = true;
    }
  }).join();
  EXPECT_TRUE(raised);
  EXPECT_TRUE(cs.HeldByCurrentThread());
  cs.Leave();
}

TEST(CriticalSection, ExcludesOtherThreads) {
  TCriticalSection cs;
  long counter = 0;  // deliberately not atomic
  std::vector<std::thread> threads;
  // Four threads each add 20000 under the lock, so the total of 80000 holds only if no two
  // increments overlap.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        // Odd iterations lock through the section's own guard and even ones through
        // std::lock_guard, so both paths contend for the same section.
        if (i % 2) {
          TCriticalSectionGuard guard(cs);
          ++counter;
        } else {
          std::lock_guard<TCriticalSection> guard(cs);  // standard Lockable
          ++counter;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(CriticalSection, GuardLeavesWhenAnExceptionPasses) {
  TCriticalSection cs;
  try {
    TCriticalSectionGuard guard(cs);
    throw EConvertError(u"boom");
  } catch (const EConvertError&) {
  }
  // The guard's destructor ran while the exception unwound, so the section is free both to this
  // thread and, checked next, to another one.
  EXPECT_FALSE(cs.HeldByCurrentThread());
  bool gotIt = false;
  std::thread([&] {
    gotIt = cs.TryEnter();
    if (gotIt) cs.Leave();
  }).join();
  EXPECT_TRUE(gotIt);
}

// Default construction gives a manual-reset event that starts unsignalled, so a zero wait times
// out at once.
TEST(Event, DefaultIsManualResetAndNotSignalled) {
  TEvent event;
  EXPECT_TRUE(event.ManualReset());
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
  TSimpleEvent simple;
  EXPECT_TRUE(simple.ManualReset());
  EXPECT_EQ(simple.WaitFor(0), wrTimeout);
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  // The arguments are manual reset and then the initial state. A manual event keeps answering
  // wrSignaled, even to an INFINITE wait, until ResetEvent.
  TEvent event(true, true);
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(INFINITE), wrSignaled);
  event.ResetEvent();
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
  event.SetEvent();
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
}

TEST(Event, AutoResetIsConsumedByOneWait) {
  // With manual reset off, the first wait consumes the signal.
  TEvent event(false, true);
  EXPECT_FALSE(event.ManualReset());
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
  event.SetEvent();
  event.SetEvent();  // already signalled: nothing more
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
}

TEST(Event, TimesOutWhenNobodySetsIt) {
  TEvent manual(true, false);
  TEvent automatic(false, false);
  EXPECT_EQ(manual.WaitFor(20), wrTimeout);
  EXPECT_EQ(automatic.WaitFor(20), wrTimeout);
}

TEST(Event, SetEventReleasesAThreadWaitingForEver) {
  TEvent event(false, false);
  TEvent waiting(true, false);
  std::atomic<int> result{-1};
  std::thread waiter([&] {
    waiting.SetEvent();
    result = event.WaitFor(INFINITE);
  });
  // The worker signals before it starts waiting, so SetEvent may come before the wait begins; the
  // auto-reset event then stays signalled and the wait still returns wrSignaled.
  ASSERT_EQ(waiting.WaitFor(kLongWait), wrSignaled);
  event.SetEvent();
  waiter.join();
  EXPECT_EQ(result.load(), wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);  // the waiter consumed it
}

TEST(Event, ManualResetReleasesEveryWaiter) {
  TEvent event(true, false);
  std::atomic<int> signalled{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 6; ++i) {
    // Six waiters share one manual event, and the single SetEvent below must release every one of
    // them within kLongWait.
    waiters.emplace_back([&] {
      if (event.WaitFor(kLongWait) == wrSignaled) ++signalled;
    });
  }
  event.SetEvent();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(signalled.load(), 6);
}

// Each SetEvent of an auto-reset event lets exactly one thread through: a
// waiter, or the next thread to wait when nobody waits yet. A Set that let
// two through would leave a later Set with nobody to release, so the event
// would end up signalled.
TEST(Event, AutoResetLetsOneThreadThroughPerSet) {
  TEvent event(false, false);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  constexpr int kWaiters = 4;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      if (event.WaitFor(kLongWait) == wrSignaled) ++released;
    });
  }
  for (int k = 1; k <= kWaiters; ++k) {
    event.SetEvent();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWait);
    while (released.load() < k && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(released.load(), k);
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), kWaiters);
  // Each of the four Sets was consumed by one waiter, so nothing is left signalled.
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
}

TEST(Event, NamedEventsAreRefused) {
  // An empty name counts as unnamed and is accepted, while a non-empty name such as this one
  // raises ESyncObjectException.
  EXPECT_NO_THROW(TEvent(nullptr, false, false, u""));
  EXPECT_THROW(TEvent(nullptr, true, false, u"Global\\Quorvel"), ESyncObjectException);
}

}  // namespace
