#include "rtl/CountScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

int DepthSeen(int& Depth, int Levels) {
  const TCountScope Nest(Depth);
  if (Levels == 0) return Depth;
  if (Levels == 1) throw std::runtime_error("deepest");
  return DepthSeen(Depth, Levels - 1);
}

TEST(CountScope, LowersTheCountOnEveryWayOut) {
  int Depth = 0;
  EXPECT_EQ(DepthSeen(Depth, 0), 1);
  EXPECT_EQ(Depth, 0);
  // Three levels deep, the innermost raising: every level lowers its own.
  EXPECT_THROW(DepthSeen(Depth, 3), std::runtime_error);
  EXPECT_EQ(Depth, 0);
  // A count that was already raised comes back to where it was.
  Depth = 5;
  {
    const TCountScope Outer(Depth);
    const TCountScope Inner(Depth);
    EXPECT_EQ(Depth, 7);
  }
  EXPECT_EQ(Depth, 5);
}

TEST(CountScope, HoldsAnAtomicCounter) {
  std::atomic<int> Busy{0};
  {
    const TCountScope Hold(Busy);
    EXPECT_EQ(Busy.load(), 1);
  }
  EXPECT_EQ(Busy.load(), 0);
}

}  // namespace
