// The pacing of a scan or a deletion in the window: when a tick is due, and
// when the log pane, the progress panel and the folder tree take their turn,
// on a clock the test gives.
#include <gtest/gtest.h>

#include "app/core/Cadence.h"

namespace {

constexpr UInt64 T0 = 100000;

TEST(Cadence, ATickIsDueAPeriodAfterTheLastOneAndOnlyWhileTicking) {
  TCadence c;
  EXPECT_FALSE(c.Due(T0 + 10 * TCadence::PeriodeMs)) << "not started";
  c.Demarre(T0);
  EXPECT_FALSE(c.Due(T0 + TCadence::PeriodeMs - 1));
  EXPECT_TRUE(c.Due(T0 + TCadence::PeriodeMs));
  c.Tick(T0 + 300);  // a late tick: the next counts from it
  EXPECT_FALSE(c.Due(T0 + 300 + TCadence::PeriodeMs - 1));
  EXPECT_TRUE(c.Due(T0 + 300 + TCadence::PeriodeMs));
  c.Arrete();
  EXPECT_FALSE(c.Due(T0 + 10000));
}

// Every other tick, whichever way a tick is late or early by up to half a
// period; a tick held off long enough takes its turn at once.
TEST(Cadence, TheLogPaneTakesItsTurnEveryOtherTickDespiteJitter) {
  struct Cas {
    const char* nom;
    std::vector<UInt64> ticks;  // after T0
    std::vector<bool> journal;
  };
  const Cas cas[] = {
      {"on time", {250, 500, 750, 1000, 1250}, {true, false, true, false, true}},
      {"late then early", {250, 510, 760, 990, 1240, 1490}, {true, false, true, false, true, false}},
      {"early then late", {250, 490, 740, 1110, 1250}, {true, false, true, false, true}},
      {"a tick held off", {250, 1200, 1450}, {true, true, false}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    TCadence c;
    c.Demarre(T0);
    for (std::size_t i = 0; i < k.ticks.size(); ++i) EXPECT_EQ(c.Tick(T0 + k.ticks[i]), k.journal[i]) << i;
  }
  TCadence c;
  c.Demarre(T0);
  EXPECT_TRUE(c.Tick(T0 + 250));
  c.Arrete();
  EXPECT_TRUE(c.Tick(T0 + 260)) << "the last showing, once the ticking stopped";
}

TEST(Cadence, TheTreeIsShownAtMostOnceAPeriodFromItsLastPaintingsStart) {
  TCadence c;
  c.Demarre(T0);
  EXPECT_FALSE(c.Arbre(T0 + 1000)) << "nothing waits";
  c.DiffereArbre(T0);
  EXPECT_FALSE(c.Arbre(T0 + c.PeriodeArbreMs - 1));
  EXPECT_TRUE(c.Arbre(T0 + c.PeriodeArbreMs));
  EXPECT_TRUE(c.ArbreEnAttente()) << "deferred again while the ticking goes on";
  EXPECT_FALSE(c.Arbre(T0 + c.PeriodeArbreMs + 10));
  // Painted meanwhile for another reason (scrolled, uncovered): the period
  // counts from that painting.
  c.ArbrePeint(T0 + 800);
  EXPECT_FALSE(c.Arbre(T0 + 800 + c.PeriodeArbreMs - 1));
  EXPECT_TRUE(c.Arbre(T0 + 800 + c.PeriodeArbreMs));
  c.PeriodeArbreMs = 0;
  EXPECT_TRUE(c.Arbre(T0 + 800 + 500)) << "period 0: at every tick";
  // The ticking stops: shown at once, and no longer deferred.
  c.PeriodeArbreMs = 500;
  c.Arrete();
  EXPECT_TRUE(c.Arbre(T0 + 1301));
  EXPECT_FALSE(c.ArbreEnAttente());
  EXPECT_FALSE(c.Arbre(T0 + 5000));
}

TEST(Cadence, TheProgressPanelShowsTheLastTextAtTheLogPanesTurn) {
  TCadence c;
  String texte;
  EXPECT_FALSE(c.DiffereProgression(u"before", true)) << "not ticking: shown now";
  c.Demarre(T0);
  EXPECT_FALSE(c.DiffereProgression(u"no work", false)) << "ticking, but no scan or deletion runs";
  EXPECT_FALSE(c.ProgressionDue(texte));
  EXPECT_TRUE(c.DiffereProgression(u"/a", true));
  EXPECT_TRUE(c.DiffereProgression(u"/a/b", true));
  ASSERT_TRUE(c.ProgressionDue(texte));
  EXPECT_EQ(texte, u"/a/b") << "the last one only";
  EXPECT_FALSE(c.ProgressionDue(texte)) << "once";
  // A text shown at once (the work ended) drops the one that waited.
  EXPECT_TRUE(c.DiffereProgression(u"/a/c", true));
  EXPECT_FALSE(c.DiffereProgression(u"done", false));
  EXPECT_FALSE(c.ProgressionDue(texte));
}

}  // namespace
