// The log's record, what its pane lays out of it, and the notice that counts
// the lines gone.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "app/core/LimiteJournal.h"
#include "app/core/Messages.h"
#include "rtl/SysUtils.h"

namespace {

TLigneJournal Ligne(int N) { return {TGenreLigne::Reponse, u"line " + IntToStr(N), 0}; }

void Ajoute(TLimiteJournal& J, int Nombre) {
  for (int i = 0; i < Nombre; ++i) J.Ajoute(Ligne(static_cast<int>(J.Fin())));
}

TEST(LimiteJournal, KeepsExactlyTheLastLinesAndCountsTheOthers) {
  TLimiteJournal j(10);
  struct Cas {
    int ajoutees;
    std::size_t debut, fin, retirees;
  };
  const Cas cas[] = {
      {0, 0, 0, 0},    // nothing yet
      {10, 0, 10, 0},  // exactly the maximum: nothing goes
      {1, 1, 11, 1},   // one more: the oldest goes, one at a time
      {25, 26, 36, 26},
  };
  for (const Cas& c : cas) {
    Ajoute(j, c.ajoutees);
    SCOPED_TRACE(::testing::Message() << "after " << j.Fin() << " lines");
    EXPECT_EQ(j.Debut(), c.debut);
    EXPECT_EQ(j.Fin(), c.fin);
    EXPECT_EQ(j.Retirees(), c.retirees);
    EXPECT_EQ(j.Lignes(), c.fin - c.debut);
    for (std::size_t n = j.Debut(); n < j.Fin(); ++n)
      ASSERT_EQ(j.Ligne(n).Texte, u"line " + IntToStr(static_cast<int>(n)));
  }
  // Cleared: the count starts again, the numbers go on.
  j.Vide();
  EXPECT_EQ(j.Lignes(), 0u);
  EXPECT_EQ(j.Retirees(), 0u);
  EXPECT_EQ(j.Debut(), 36u);
  Ajoute(j, 12);
  EXPECT_EQ(j.Retirees(), 2u);
  EXPECT_EQ(j.Ligne(j.Debut()).Texte, u"line 38");
  // The program's own keeps thousands; a maximum of nothing keeps one.
  EXPECT_GE(TLimiteJournal().Maximum(), 2000u);
  TLimiteJournal un(0);
  Ajoute(un, 3);
  EXPECT_EQ(un.Lignes(), 1u);
  EXPECT_EQ(un.Retirees(), 2u);
}

// The plan's tasks carried out until the pane holds what it is to hold;
// every task's size is checked against the rules on the way.
struct TSimulation {
  TLimiteJournal Journal;
  TPlanVue Plan;
  TReglesVue Regles;
  std::vector<TTacheJournal> Taches;
  explicit TSimulation(std::size_t Maximum) : Journal(Maximum) {}
  void Termine(int Plafond = 1000) {
    Taches.clear();
    for (int i = 0; i < Plafond; ++i) {
      const TTacheJournal t = Plan.Prochaine(Journal, Regles);
      ASSERT_EQ(t.Genre == TTacheJournal::Rien, Plan.Reste(Journal, Regles) == 0) << "task " << i;
      if (t.Genre == TTacheJournal::Rien) return;
      ASSERT_LE(t.Debut, t.Fin);
      ASSERT_GE(t.Debut, t.Genre == TTacheJournal::Haut && t.Debut == t.Fin ? Plan.Vue().Debut : Journal.Debut())
          << "a task lays out a line the record no longer has";
      ASSERT_LE(t.Fin, Journal.Fin());
      const std::size_t plafond = t.Genre == TTacheJournal::Haut ? Regles.MorceauHaut : Regles.Morceau;
      ASSERT_LE(t.Fin - t.Debut, plafond) << "task " << i;
      ASSERT_EQ(t.Avis, t.Genre == TTacheJournal::Ajoute ? Plan.Vue().Avis
                        : t.Debut == Journal.Debut()     ? Journal.Retirees()
                                                         : 0u);
      Taches.push_back(t);
      Plan.Fait(t);
    }
    FAIL() << "the pane never gets there";
  }
};

using T = TTacheJournal;

// Outside a flow the pane holds the whole record: while it follows, the
// newest lines come first and the rest fills in above, the notice with the
// oldest; with scrolling stopped, in order from the top.
TEST(PlanVue, OutsideAFlowThePaneFillsInTheWholeRecord) {
  TSimulation s(100);
  s.Regles = {.Flux = false, .Suit = true, .Vues = 5, .Morceau = 30, .MorceauHaut = 40};
  Ajoute(s.Journal, 130);
  s.Termine();
  const std::vector<T> suivi = {
      {T::Remplace, 100, 130, 0}, {T::Haut, 60, 100, 0}, {T::Haut, 30, 60, 30}};  // the oldest, under the notice
  EXPECT_EQ(s.Taches, suivi);
  EXPECT_EQ(s.Plan.Vue(), (TVueJournal{30, 130, 30}));

  TSimulation arrete(100);
  arrete.Regles = {.Flux = false, .Suit = false, .Vues = 5, .Morceau = 30, .MorceauHaut = 40};
  Ajoute(arrete.Journal, 70);
  arrete.Termine();
  const std::vector<T> enOrdre = {{T::Remplace, 0, 30, 0}, {T::Ajoute, 30, 60, 0}, {T::Ajoute, 60, 70, 0}};
  EXPECT_EQ(arrete.Taches, enOrdre);
}

// A full pane outside a flow: new lines go in at the bottom, the record's
// oldest go from the top, and the notice counts them, in one edit.
TEST(PlanVue, AFullPaneTakesOutAtTheTopWhatTheRecordDropped) {
  TSimulation s(100);
  s.Regles = {.Flux = false, .Suit = true, .Vues = 5, .Morceau = 30, .MorceauHaut = 40, .EnPlace = 20};
  Ajoute(s.Journal, 100);
  s.Termine();
  ASSERT_EQ(s.Plan.Vue(), (TVueJournal{0, 100, 0}));
  Ajoute(s.Journal, 3);
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Haut, 3, 3, 3}, {T::Ajoute, 100, 103, 3}}));
  EXPECT_EQ(s.Plan.Vue(), (TVueJournal{3, 103, 3}));
  // More than a piece behind a large pane: appended a piece at a time, not
  // written anew.
  Ajoute(s.Journal, 70);
  s.Termine();
  EXPECT_EQ(
      s.Taches,
      (std::vector<T>{
          {T::Haut, 73, 73, 73}, {T::Ajoute, 103, 133, 73}, {T::Ajoute, 133, 163, 73}, {T::Ajoute, 163, 173, 73}}));
}

// During a flow the following pane holds the newest lines it shows: each
// take writes its few lines anew; a large pane goes whole. Enlarged, it
// takes the lines above that it now shows.
TEST(PlanVue, FollowingAFlowThePaneHoldsTheNewestItShows) {
  TSimulation s(100);
  s.Regles = {.Flux = false, .Suit = true, .Vues = 5, .Morceau = 30, .MorceauHaut = 40, .EnPlace = 20};
  Ajoute(s.Journal, 60);
  s.Termine();
  ASSERT_EQ(s.Plan.Vue(), (TVueJournal{0, 60, 0}));
  s.Regles.Flux = true;
  Ajoute(s.Journal, 2);
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 57, 62, 0}})) << "60 lines: the pane goes whole";
  Ajoute(s.Journal, 300);  // far more than a piece: the newest only
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 357, 362, 0}}));
  Ajoute(s.Journal, 2);
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 359, 364, 0}}));
  s.Regles.Vues = 12;
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Haut, 352, 359, 0}}));
  // The flow ends: the rest of the record fills in above.
  s.Regles.Flux = false;
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Haut, 312, 352, 0}, {T::Haut, 272, 312, 0}, {T::Haut, 264, 272, 264}}));
  EXPECT_EQ(s.Plan.Vue(), (TVueJournal{264, 364, 264}));
}

// Scrolling stopped during a flow: the pane keeps what the user reads,
// nothing goes and nothing comes under it, even lines the record dropped;
// the record's older lines still fill in above. Once the flow ends, the
// pane comes to the record.
TEST(PlanVue, HeldDuringAFlowThePaneKeepsItsLines) {
  TSimulation s(100);
  s.Regles = {.Flux = true, .Suit = true, .Vues = 5, .Morceau = 30, .MorceauHaut = 40, .EnPlace = 20};
  Ajoute(s.Journal, 50);
  s.Termine();
  ASSERT_EQ(s.Plan.Vue(), (TVueJournal{45, 50, 0}));
  s.Regles.Suit = false;
  Ajoute(s.Journal, 10);
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Haut, 5, 45, 0}, {T::Haut, 0, 5, 0}}));
  Ajoute(s.Journal, 200);  // the record moves on past the pane's lines
  s.Termine();
  EXPECT_TRUE(s.Taches.empty());
  EXPECT_EQ(s.Plan.Vue(), (TVueJournal{0, 50, 0}));
  s.Regles.Flux = false;  // the end: scrolling still stopped, the lines in order
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 160, 190, 160},
                                      {T::Ajoute, 190, 220, 160},
                                      {T::Ajoute, 220, 250, 160},
                                      {T::Ajoute, 250, 260, 160}}));
}

// Lines logged while a step runs wait for the next step: the plan goes no
// further than the record's end as the step began, unless the record has
// dropped every line it had then (exactly all of them included).
TEST(PlanVue, LinesLoggedDuringAStepWaitForTheNext) {
  TSimulation s(100);
  s.Regles = {.Flux = true, .Suit = true, .Vues = 5, .Morceau = 30, .MorceauHaut = 40, .EnPlace = 20};
  Ajoute(s.Journal, 50);
  s.Termine();
  ASSERT_EQ(s.Plan.Vue(), (TVueJournal{45, 50, 0}));
  s.Regles.Jusqua = 55;
  Ajoute(s.Journal, 10);  // five of them during the step
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 50, 55, 0}}));
  EXPECT_EQ(s.Plan.Reste(s.Journal, s.Regles), 0u);
  s.Regles.Jusqua = static_cast<std::size_t>(-1);  // the next step
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 55, 60, 0}}));
  // The record dropped every line it had as the step began: the newest.
  s.Regles.Jusqua = 60;
  Ajoute(s.Journal, 300);
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 355, 360, 0}}));
  s.Regles.Flux = false;
  s.Regles.Jusqua = static_cast<std::size_t>(-1);
  s.Termine();
  EXPECT_EQ(s.Plan.Vue(), (TVueJournal{260, 360, 260}));
  // Exactly every line it had: the newest too, never the notice alone.
  s.Regles.Flux = true;
  s.Regles.Jusqua = 360;
  Ajoute(s.Journal, 100);
  ASSERT_EQ(s.Journal.Debut(), 360u);
  s.Termine();
  EXPECT_EQ(s.Taches, (std::vector<T>{{T::Remplace, 455, 460, 0}}));
  // Outside a flow, the whole record.
  s.Regles.Flux = false;
  s.Regles.Jusqua = 460;
  Ajoute(s.Journal, 100);
  s.Termine();
  EXPECT_EQ(s.Plan.Vue(), (TVueJournal{460, 560, 460}));
}

// Whatever the lines and the rules, each task keeps to its bounds and the
// pane comes to hold exactly what the rules say.
TEST(PlanVue, AnySequenceEndsOnWhatTheRulesSay) {
  std::mt19937 alea(46);
  TSimulation s(60);
  for (int i = 0; i < 3000; ++i) {
    Ajoute(s.Journal, static_cast<int>(alea() % 4 == 0 ? alea() % 200 : alea() % 5));
    if (alea() % 5 == 0) s.Regles.Flux = !s.Regles.Flux;
    if (alea() % 7 == 0) s.Regles.Suit = !s.Regles.Suit;
    s.Regles.Vues = 1 + alea() % 15;
    s.Regles.Morceau = 1 + alea() % 40;
    s.Regles.MorceauHaut = 1 + alea() % 40;
    s.Regles.EnPlace = alea() % 30;
    if (alea() % 50 == 0) {
      s.Journal.Vide();
      s.Plan.Vide(s.Journal.Fin());
    }
    ASSERT_NO_FATAL_FAILURE(s.Termine()) << i;
    const TVueJournal& v = s.Plan.Vue();
    const std::size_t debut = s.Journal.Debut(), fin = s.Journal.Fin();
    if (s.Regles.Flux && !s.Regles.Suit) continue;  // held
    const std::size_t attendu = s.Regles.Flux ? std::max(debut, fin - std::min(fin, s.Regles.Vues)) : debut;
    ASSERT_EQ(v.Debut, attendu) << i;
    ASSERT_EQ(v.Fin, fin) << i;
    ASSERT_EQ(v.Avis, v.Debut == debut && !v.Vide() ? s.Journal.Retirees() : 0u) << i;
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
