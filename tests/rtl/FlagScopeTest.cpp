#include "rtl/FlagScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(FlagScope, PutsBackTheOldValueOnEveryWayOut) {
  bool Busy = false;
  {
    const TFlagScope Hold(Busy);
    EXPECT_TRUE(Busy);
    {
      // An inner hold ends without releasing the outer one.
      const TFlagScope Inner(Busy);
      EXPECT_TRUE(Busy);
    }
    EXPECT_TRUE(Busy);
  }
  EXPECT_FALSE(Busy);
  EXPECT_THROW(
      {
        const TFlagScope Hold(Busy);
        throw std::runtime_error("handler");
      },
      std::runtime_error);
  EXPECT_FALSE(Busy);
  // Held at false inside a scope that found it true.
  Busy = true;
  {
    const TFlagScope Release(Busy, false);
    EXPECT_FALSE(Busy);
  }
  EXPECT_TRUE(Busy);
}

}  // namespace
