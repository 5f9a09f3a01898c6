// The log pane's line accounting: when the oldest lines go, how many, and
// the notice that counts them.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "app/core/LimiteJournal.h"
#include "app/core/Messages.h"

namespace {

struct Etape {
  std::size_t lot;       // lines appended
  TCoupeJournal coupe;   // what goes first
  std::size_t lignes;    // then in the pane
  std::size_t retirees;  // dropped so far
};

TEST(LimiteJournal, TheOldestGoInOneBlockOncePastTheMaximum) {
  TLimiteJournal l(10, 4);
  const Etape etapes[] = {
      {6, {0, 0}, 6, 0},    {4, {0, 0}, 10, 0},  // exactly the maximum: nothing goes
      {1, {5, 0}, 6, 5},                         // one more: down to 10 - 4, the batch kept whole
      {0, {0, 0}, 6, 5},                         // an empty batch changes nothing
      {3, {0, 0}, 9, 5},                         // no trim below the maximum again
      {2, {5, 0}, 6, 10},                        //
      {7, {6, 1}, 6, 17},                        // a batch longer than what stays: its own first line goes too
      {25, {6, 19}, 6, 42},                      // far longer: the pane empties, the batch's last 6 stay
  };
  for (const Etape& e : etapes) {
    SCOPED_TRACE(::testing::Message() << "batch of " << e.lot << " after " << l.Lignes() << " lines");
    EXPECT_EQ(l.Ajoute(e.lot), e.coupe);
    EXPECT_EQ(l.Lignes(), e.lignes);
    EXPECT_EQ(l.Retirees(), e.retirees);
  }
  l.Vide();
  EXPECT_EQ(l.Lignes(), 0u);
  EXPECT_EQ(l.Retirees(), 0u);
  // After Vide the count starts again from nothing.
  EXPECT_EQ(l.Ajoute(11), (TCoupeJournal{0, 5}));
  EXPECT_EQ(l.Retirees(), 5u);
}

TEST(LimiteJournal, BlockSizesAtTheEdges) {
  // No block: the pane stays at the maximum, dropping what passes it.
  TLimiteJournal sansBloc(5, 0);
  sansBloc.Ajoute(5);
  EXPECT_EQ(sansBloc.Ajoute(2), (TCoupeJournal{2, 0}));
  EXPECT_EQ(sansBloc.Lignes(), 5u);
  // A block as large as the maximum, or larger, empties the pane.
  for (std::size_t bloc : {5u, 9u}) {
    TLimiteJournal tout(5, bloc);
    EXPECT_EQ(tout.Bloc(), 5u);
    tout.Ajoute(5);
    EXPECT_EQ(tout.Ajoute(1), (TCoupeJournal{5, 1}));
    EXPECT_EQ(tout.Lignes(), 0u);
    EXPECT_EQ(tout.Retirees(), 6u);
  }
  // The program's own: thousands kept.
  const TLimiteJournal defaut;
  EXPECT_GE(defaut.Maximum() - defaut.Bloc(), 2000u);
}

// Lines that the queue dropped before the pane saw them: the pane's own
// lines go with them (they would stand above a gap), and the batch is cut
// as if the lost lines had come with it.
TEST(LimiteJournal, LinesLostBeforeTheBatchEmptyThePane) {
  TLimiteJournal l(10, 4);
  l.Ajoute(7);
  struct Cas {
    std::size_t lot, perdues;
    TCoupeJournal coupe;
    std::size_t lignes, retirees;
  };
  const Cas cas[] = {
      {10, 15, {7, 4, 15}, 6, 26},  // a full queue after a loss: down to 10 - 4, as for a long batch
      {3, 2, {6, 0, 2}, 3, 34},     // short of the maximum even with the lost ones: the batch stays whole
      {0, 5, {3, 0, 5}, 0, 42},     // nothing left to show: only the notice
      {4, 0, {0, 0, 0}, 4, 42},     // after which lines come as usual
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << "batch of " << c.lot << " after " << c.perdues << " lost");
    const TCoupeJournal coupe = l.Ajoute(c.lot, c.perdues);
    EXPECT_EQ(coupe, c.coupe);
    EXPECT_EQ(coupe.Coupe(), c.perdues > 0);
    EXPECT_EQ(l.Lignes(), c.lignes);
    EXPECT_EQ(l.Retirees(), c.retirees);
  }
}

// More of the oldest lines forgotten (the pane's whole window made anew):
// counted, never more than the pane holds, and later batches count as usual.
TEST(LimiteJournal, ForgottenLinesAreCounted) {
  TLimiteJournal l(10, 4);
  l.Ajoute(8);
  l.Oublie(5);
  EXPECT_EQ(l.Lignes(), 3u);
  EXPECT_EQ(l.Retirees(), 5u);
  l.Oublie(9);
  EXPECT_EQ(l.Lignes(), 0u);
  EXPECT_EQ(l.Retirees(), 8u);
  EXPECT_EQ(l.Ajoute(11), (TCoupeJournal{0, 5, 0}));
  EXPECT_EQ(l.Retirees(), 13u);
  EXPECT_EQ(l.Lignes(), 6u);
}

// Whatever the batches, every line is either in the pane or counted as
// dropped, the pane never holds more than the maximum, and a trim leaves
// exactly maximum - block (or the batch's own lines after a loss, when
// fewer).
TEST(LimiteJournal, EveryLineIsKeptOrCounted) {
  std::mt19937 alea(46);
  for (const auto& [maximum, bloc] : std::vector<std::pair<std::size_t, std::size_t>>{{40, 15}, {7, 3}, {100, 0}}) {
    TLimiteJournal l(maximum, bloc);
    std::size_t total = 0;
    for (int i = 0; i < 2000; ++i) {
      const std::size_t lot = std::uniform_int_distribution<std::size_t>(0, maximum * 2)(alea);
      // Now and then the queue lost lines before this batch.
      const std::size_t perdues =
          alea() % 4 == 0 ? std::uniform_int_distribution<std::size_t>(1, maximum * 2)(alea) : 0;
      const std::size_t avant = l.Lignes(), retireesAvant = l.Retirees();
      const TCoupeJournal c = l.Ajoute(lot, perdues);
      total += lot + perdues;
      ASSERT_LE(c.DuPane, avant);
      ASSERT_LE(c.DuLot, lot);
      ASSERT_EQ(c.Perdues, perdues);
      ASSERT_TRUE(c.DuLot + c.Perdues == 0 || c.DuPane == avant) << "the batch loses lines while older ones stay";
      ASSERT_EQ(l.Retirees() - retireesAvant, c.DuPane + c.DuLot + c.Perdues);
      ASSERT_EQ(l.Lignes() + l.Retirees(), total);
      ASSERT_LE(l.Lignes(), maximum);
      if (perdues > 0 && lot + perdues <= maximum) {
        ASSERT_EQ(l.Lignes(), lot);
      } else if (c.Coupe()) {
        ASSERT_EQ(l.Lignes(), std::min(maximum - bloc, perdues > 0 ? lot : maximum));
      }
    }
  }
}

class AvisLignes : public testing::Test {
protected:
  void TearDown() override { SetGetMsgFunc(FSaved); }
  void Table(const String& Texte) {
    FSaved = SetGetMsgFunc([Texte](const String& Cle) { return Cle == u"LignesRetirees" ? Texte : u"?"; });
  }

private:
  TGetMsgFunc FSaved;
};

TEST_F(AvisLignes, TheNoticeCountsTheLinesDropped) {
  Table(u"%s older line(s) removed");
  // Thousands separated as the status bar writes sizes.
  EXPECT_EQ(AvisLignesRetirees(12000, TFormatSettings::English()), u"12,000 older line(s) removed");
  EXPECT_EQ(AvisLignesRetirees(999, TFormatSettings::English()), u"999 older line(s) removed");
  TFormatSettings fr = TFormatSettings::English();
  fr.ThousandSeparator = u'\u00A0';
  EXPECT_EQ(AvisLignesRetirees(1234, fr), u"1\u00A0234 older line(s) removed");
}

TEST_F(AvisLignes, ATextFormatRefusesStillShowsTheCount) {
  Table(u"%d dropped");
  EXPECT_EQ(AvisLignesRetirees(7), u"%d dropped 7");
}

}  // namespace

// An insertion's size follows the pane's recent pace: it fits the budget on
// a loaded machine and comes back up when the pane is quick again.
TEST(AllurePane, AnInsertionFitsTheBudgetAtThePanesRecentPace) {
  struct Cas {
    const char* quoi;
    std::size_t maximum;
    unsigned budget;
    std::vector<std::pair<std::size_t, double>> insertions;  // lines, ms
    std::size_t attendu;
  };
  const Cas cas[] = {
      {"nothing timed yet", 50, 15, {}, 50},
      {"quick pane", 50, 15, {{50, 10.0}}, 50},
      {"slow pane: as many as fit 15 ms", 50, 15, {{50, 75.0}}, 10},
      {"very slow pane: a few lines still", 50, 15, {{10, 200.0}}, 8},
      {"maximum under the minimum", 5, 15, {{10, 200.0}}, 5},
      {"no budget: always the maximum", 7, 0, {{10, 200.0}}, 7},
      {"empty or negative timings are ignored", 50, 15, {{0, 100.0}, {20, -1.0}}, 50},
      {"one slow insertion among quick ones does not stick",
       50,
       15,
       {{50, 100.0}, {50, 5.0}, {50, 5.0}, {50, 5.0}, {50, 5.0}, {50, 5.0}, {50, 5.0}, {50, 5.0}},
       50},
  };
  for (const Cas& c : cas) {
    TAllurePane allure;
    allure.Regle(c.maximum, c.budget);
    for (const auto& [lignes, ms] : c.insertions) allure.Note(lignes, ms);
    EXPECT_EQ(allure.Morceau(), c.attendu) << c.quoi;
  }
}
