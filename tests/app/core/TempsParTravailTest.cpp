#include "app/core/TempsParTravail.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using T = TTravailFenetre;

// A kind started inside another takes its own time out of the other's, and
// the other goes on when it ends; time outside any kind counts nowhere.
TEST(TempsParTravail, EachKindCountsOnlyItsOwnTime) {
  TTempsParTravail temps;
  const auto t0 = TTempsParTravail::THorloge::time_point{};
  temps.Bascule(T::Remises, t0);
  EXPECT_EQ(temps.Bascule(T::Arbre, t0 + milliseconds(10)), T::Remises);
  EXPECT_EQ(temps.Bascule(T::Statut, t0 + milliseconds(40)), T::Arbre);
  temps.Bascule(T::Arbre, t0 + milliseconds(45));
  temps.Bascule(T::Remises, t0 + milliseconds(50));
  temps.Bascule(T::Aucun, t0 + milliseconds(70));
  temps.Bascule(T::Journal, t0 + milliseconds(1000));
  temps.Bascule(T::Aucun, t0 + milliseconds(1003));
  EXPECT_DOUBLE_EQ(temps.Ms(T::Remises), 30.0);
  EXPECT_DOUBLE_EQ(temps.Ms(T::Arbre), 35.0);
  EXPECT_DOUBLE_EQ(temps.Ms(T::Statut), 5.0);
  EXPECT_DOUBLE_EQ(temps.Ms(T::Journal), 3.0);
  EXPECT_DOUBLE_EQ(temps.Ms(T::Fichiers), 0.0);
}

// A scope gives back the kind it interrupted, nested or not.
TEST(TempsParTravail, ScopesNest) {
  TTempsParTravail temps;
  {
    const TTempsParTravail::TPortee dehors(temps, T::Remises);
    {
      const TTempsParTravail::TPortee dedans(temps, T::Arbre);
      EXPECT_EQ(temps.Bascule(T::Arbre), T::Arbre);
    }
    EXPECT_EQ(temps.Bascule(T::Remises), T::Remises);
  }
  EXPECT_EQ(temps.Bascule(T::Aucun), T::Aucun);
  EXPECT_GE(temps.Ms(T::Remises), 0.0);
}

}  // namespace
