#include "rtl/Store.h"

#include <gtest/gtest.h>

#include "rtl/Types.h"

namespace {

TEST(Store, StoresAndTellsOnlyWhenTheValueDiffers) {
  struct Case {
    Integer Before, Value;
    bool Stored;
  };
  for (const Case& C : {Case{1, 2, true}, Case{2, 2, false}, Case{0, -1, true}}) {
    Integer Field = C.Before;
    EXPECT_EQ(Store(Field, C.Value), C.Stored) << C.Before << " <- " << C.Value;
    EXPECT_EQ(Field, C.Value);
  }
}

TEST(Store, TakesAValueOfAnotherTypeAsTheFieldComparesIt) {
  // A text field given a literal: compared and stored as the field's type.
  String Name = u"a";
  EXPECT_FALSE(Store(Name, u"a"));
  EXPECT_TRUE(Store(Name, u"b"));
  EXPECT_EQ(Name, u"b");
}

}  // namespace
