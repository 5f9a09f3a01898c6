#pragma once
// How many lines the FTP log pane keeps. The pane shows the most recent
// lines of the dialogue; once it holds more than Maximum, the oldest go in
// one block, down to Maximum - Bloc, so that a trim comes once in a while and
// not with every batch. The lines dropped since the start (or since the
// user cleared the pane) are counted for the notice at the pane's top.
#include <cstddef>

#include "rtl/FormatSettings.h"
#include "rtl/Types.h"

// What a batch costs the pane: its oldest lines (DuPane), and the first
// lines of the batch itself (DuLot) when the batch alone is longer than what
// the pane keeps, which would go as soon as they were shown. Perdues lines
// went before the batch without ever reaching the pane (the queue had no
// room for them).
struct TCoupeJournal {
  std::size_t DuPane = 0;
  std::size_t DuLot = 0;
  std::size_t Perdues = 0;
  bool operator==(const TCoupeJournal&) const = default;
  // Lines go (some of the pane's, of the batch's, or lost ones): the
  // notice has a new count.
  bool Coupe() const { return DuPane + DuLot + Perdues > 0; }
};

class TLimiteJournal {
public:
  // A walk of 4,000 folders logs some 40,000 lines. Under Wine the rich
  // edit needs about 10 KB a line, and the time it takes to lay itself out
  // again (a Maximize, a Restore) grows faster than its length: about
  // 0.5 s for 3,000 lines, 1 s for 4,000, 10 s for 10,000. So it keeps
  // 2,000 to 3,000 lines.
  static constexpr std::size_t MaximumParDefaut = 3000;
  static constexpr std::size_t BlocParDefaut = 1000;

  // Bloc is at most Maximum.
  explicit TLimiteJournal(std::size_t Maximum = MaximumParDefaut, std::size_t Bloc = BlocParDefaut);

  // Nombre lines are about to be appended: what to drop first. The counts
  // then hold as after the drop and the append. Perdues lines came between
  // the pane's last line and the batch and were dropped unseen: every line
  // in the pane is older, so it goes as well, and the batch is cut as if
  // they had come with it; all are counted.
  TCoupeJournal Ajoute(std::size_t Nombre, std::size_t Perdues = 0);
  // The pane was emptied: no line in it, none dropped.
  void Vide();
  // Nombre more of the oldest lines go (at most those in the pane).
  void Oublie(std::size_t Nombre);

  // Lines of the dialogue in the pane (the notice not counted).
  std::size_t Lignes() const { return FLignes; }
  // Lines dropped since the start or the last Vide.
  std::size_t Retirees() const { return FRetirees; }
  std::size_t Maximum() const { return FMaximum; }
  std::size_t Bloc() const { return FBloc; }

private:
  std::size_t FMaximum;
  std::size_t FBloc;
  std::size_t FLignes = 0;
  std::size_t FRetirees = 0;
};

// How many lines one insertion into the pane takes: at most Maximum, and
// fewer when the pane has lately taken longer a line than BudgetMs allows
// (a loaded machine), so that an insertion stays within a message's budget;
// never so few that an insertion's own cost dominates. With no budget (0),
// or before any insertion was timed, Maximum.
class TAllurePane {
public:
  static constexpr std::size_t MinimumParDefaut = 8;
  void Regle(std::size_t Maximum, unsigned BudgetMs) {
    FMaximum = Maximum > 0 ? Maximum : 1;
    FBudgetMs = BudgetMs;
  }
  // An insertion of Lignes lines took Ms.
  void Note(std::size_t Lignes, double Ms);
  std::size_t Morceau() const;

private:
  std::size_t FMaximum = 50;
  unsigned FBudgetMs = 15;
  double FMsParLigne = 0;  // smoothed; 0: not known yet
};

// The notice at the top of a trimmed pane: message "LignesRetirees" with the
// count, its thousands separated as the status bar's sizes are (Settings:
// the program's, FormatSettings, by default).
String AvisLignesRetirees(std::size_t Nombre, const TFormatSettings& Settings);
String AvisLignesRetirees(std::size_t Nombre);
