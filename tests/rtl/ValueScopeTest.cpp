/*
 * Checks that TValueScope sets a variable for the life of a scope, keeps the earlier value in
 * Old(), and writes it back when the scope ends. This holds on a normal exit, when scopes nest,
 * and when an exception leaves the scope.
 */
#include "rtl/ValueScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ValueScope, PutsBackTheOldValueOnEveryWayOut) {
  int Timeout = 60000;
  {
    const TValueScope Short(Timeout, 5000);
    EXPECT_EQ(Timeout, 5000);
    EXPECT_EQ(Short.Old(), 60000);
    {
      // An inner hold gives back the outer one's value, not the first.
      const TValueScope Shorter(Timeout, 100);
      EXPECT_EQ(Timeout, 100);
    }
    EXPECT_EQ(Timeout, 5000);
  }
  EXPECT_EQ(Timeout, 60000);
  EXPECT_THROW(
      {
        const TValueScope Short(Timeout, 1);
        throw std::runtime_error("command failed");
      },
      std::runtime_error);
  EXPECT_EQ(Timeout, 60000);
}

TEST(ValueScope, HoldsAValueThatOwnsMemory) {
  std::string Mode = "a mode long enough to live outside the string's own buffer";
  {
    const TValueScope Hold(Mode, std::string("other"));
    EXPECT_EQ(Mode, "other");
    // A change made inside the scope is lost at exit, because the saved original overwrites it.
    Mode += " changed inside";
  }
  EXPECT_EQ(Mode, "a mode long enough to live outside the string's own buffer");
}

}  // namespace
