#pragma once
// The FTP log's record and what its pane lays out of it.
//
// The record keeps the most recent lines of the dialogue, Maximum at most;
// past it the oldest goes, counted for the notice at the pane's top. Lines
// are numbered from the first one logged, and keep their number, so that
// the pane can name the lines it holds while the record moves on.
//
// The pane holds a run of the record's lines (TVueJournal). TPlanVue says
// what to lay out next to bring that run to the one the pane is to show,
// one task of bounded size at a time, so that the window lays it out a
// piece per message.
#include <cstddef>
#include <deque>

#include "rtl/FormatSettings.h"
#include "rtl/Types.h"

enum class TGenreLigne : unsigned char { Commande, Reponse, Note, Erreur };

struct TLigneJournal {
  TGenreLigne Genre = TGenreLigne::Note;
  String Texte;     // as the client gave it: a command is masked when shown
  UInt64 Tick = 0;  // when it was logged (ms)
};

class TLimiteJournal {
public:
  // A walk of 4,000 folders logs some 40,000 lines; the record keeps the
  // last 2,000. Under Wine the rich edit lays itself out again at every
  // change of its size, in a time that grows with its lines: the limit
  // keeps a Maximize or a Restore of the main window short.
  static constexpr std::size_t MaximumParDefaut = 2000;

  explicit TLimiteJournal(std::size_t Maximum = MaximumParDefaut);

  void Ajoute(TLigneJournal Ligne);
  // Every line goes, uncounted (the user cleared the log); numbers go on.
  void Vide();

  // Numbers of the oldest line kept and one past the newest.
  std::size_t Debut() const { return FDebut; }
  std::size_t Fin() const { return FDebut + FLignes.size(); }
  std::size_t Lignes() const { return FLignes.size(); }
  // Lines that went past the maximum since the start or the last Vide.
  std::size_t Retirees() const { return FRetirees; }
  std::size_t Maximum() const { return FMaximum; }
  // Debut() <= Numero < Fin().
  const TLigneJournal& Ligne(std::size_t Numero) const { return FLignes[Numero - FDebut]; }

private:
  std::size_t FMaximum;
  std::deque<TLigneJournal> FLignes;
  std::size_t FDebut = 0;
  std::size_t FRetirees = 0;
};

// The lines the pane holds, [Debut, Fin) of the record, under a notice
// counting Avis lines gone when Avis > 0.
struct TVueJournal {
  std::size_t Debut = 0, Fin = 0, Avis = 0;
  bool operator==(const TVueJournal&) const = default;
  bool Vide() const { return Debut == Fin; }
};

// One piece of the pane's work. Remplace: the pane's lines all go and
// [Debut, Fin) take their place. Ajoute: [Debut, Fin) go in at the bottom.
// Haut: the pane's first lines up to Debut go (Coupe), or [Debut, Fin) go
// in above them; either way the notice then counts Avis (0: none).
struct TTacheJournal {
  enum TGenre { Rien, Remplace, Ajoute, Haut } Genre = Rien;
  std::size_t Debut = 0, Fin = 0, Avis = 0;
  bool operator==(const TTacheJournal&) const = default;
};

// How the pane is to show the record now.
struct TReglesVue {
  bool Flux = false;             // a scan or a deletion runs: lines come faster than anyone reads
  bool Suit = true;              // the pane follows the dialogue (scrolling not stopped)
  std::size_t Vues = 1;          // lines the pane shows at once, with a margin
  std::size_t Morceau = 50;      // lines a task lays out at the bottom
  std::size_t MorceauHaut = 50;  // lines a task lays out above
  std::size_t EnPlace = 100;     // a pane of no more lines is rewritten in place
  // The record's lines up to this number only (unless the record no longer
  // has it): those logged since a step began wait for the next; during a
  // flow the step would otherwise write the few lines it shows anew again
  // and again.
  std::size_t Jusqua = static_cast<std::size_t>(-1);
};

// The one rule for what the pane holds:
// - following a flow, the newest lines it shows (older ones would scroll
//   out of view unread);
// - held by the user during a flow (scrolling stopped), the lines it holds,
//   and the record's older ones above them; the newer ones join the record
//   only;
// - otherwise every line of the record, the newest laid out first while it
//   follows, so that what the user sees comes first and the rest fills in
//   above.
class TPlanVue {
public:
  const TVueJournal& Vue() const { return FVue; }
  // The next task toward what the pane is to hold (Rien: it holds it).
  TTacheJournal Prochaine(const TLimiteJournal& Journal, const TReglesVue& Regles) const;
  // The task was carried out.
  void Fait(const TTacheJournal& Tache);
  // The pane was emptied: it will hold the lines from Numero on.
  void Vide(std::size_t Numero) { FVue = TVueJournal{Numero, Numero, 0}; }
  // Lines the pane has still to take in or out (at most one for the notice).
  std::size_t Reste(const TLimiteJournal& Journal, const TReglesVue& Regles) const;

private:
  struct TCible {
    std::size_t Debut, Fin;
    bool Fige;
  };
  TCible Cible(const TLimiteJournal& Journal, const TReglesVue& Regles) const;
  // One past the last line the rules let the pane take.
  static std::size_t Fin(const TLimiteJournal& Journal, const TReglesVue& Regles);
  TVueJournal FVue;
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

// The notice at the top of the pane: message "LignesRetirees" with the
// count, its thousands separated as the status bar's sizes are (Settings:
// the program's, FormatSettings, by default).
String AvisLignesRetirees(std::size_t Nombre, const TFormatSettings& Settings);
String AvisLignesRetirees(std::size_t Nombre);
