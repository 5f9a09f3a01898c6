// How the main window's panes share its client area as it changes size.
#include <gtest/gtest.h>

#include "app/core/Repartition.h"

namespace {

constexpr Integer SplitLog = 4;

TEST(Repartition, ThePanesKeepTheirSharesAsTheAreaChanges) {
  TRepartition r;
  TTaillesPanneaux t;
  EXPECT_FALSE(r.Repartit(800, 600, SplitLog, t)) << "no shares yet";
  // The left panel a quarter of 800, the log a fifth of 600, the file list
  // a third of what the log leaves the left panel (600 - 120 - 4 = 476).
  ASSERT_TRUE(r.Retient(800, 600, SplitLog, {200, 120, 159}));
  EXPECT_FALSE(r.Repartit(800, 600, SplitLog, t)) << "the same area: the sizes the user gave stay";
  struct Cas {
    Integer largeur, hauteur;
    TTaillesPanneaux attendu;
  };
  const Cas cas[] = {
      {1600, 1200, {400, 240, 319}},  // 1200 - 240 - 4 = 956, a third of it
      {400, 300, {100, 60, 79}},      // 236 / 3 rounded
      {801, 601, {200, 120, 159}},    // rounding keeps the sizes
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << c.largeur << "x" << c.hauteur);
    ASSERT_TRUE(r.Repartit(c.largeur, c.hauteur, SplitLog, t));
    EXPECT_EQ(t, c.attendu);
  }
  EXPECT_FALSE(r.Repartit(801, 601, SplitLog, t)) << "applied already";
  EXPECT_FALSE(r.Repartit(0, 601, SplitLog, t)) << "an empty area (minimized)";
}

// While the form is still being laid out a pane has no size, or fills its
// container: no share is taken from that, and the shares already known stay.
TEST(Repartition, SizesOfALayoutNotDoneAreNoShares) {
  TRepartition r;
  const TTaillesPanneaux refusees[] = {
      {0, 120, 159}, {800, 120, 159}, {200, 0, 159}, {200, 600, 159}, {200, 120, 0}, {200, 120, 476},
  };
  for (const TTaillesPanneaux& t : refusees) {
    SCOPED_TRACE(::testing::Message() << t.Gauche << " " << t.Log << " " << t.Fichiers);
    EXPECT_FALSE(r.Retient(800, 600, SplitLog, t));
  }
  EXPECT_FALSE(r.Connues());
  ASSERT_TRUE(r.Retient(800, 600, SplitLog, {200, 120, 159}));
  EXPECT_FALSE(r.Retient(800, 600, SplitLog, {0, 120, 159}));
  TTaillesPanneaux t;
  ASSERT_TRUE(r.Repartit(400, 300, SplitLog, t));
  EXPECT_EQ(t, (TTaillesPanneaux{100, 60, 79}));
}

}  // namespace
