#pragma once
// The FTP log pane: every command and reply line of the FTP client,
// labelled, masked and coloured, and the program's own notes.
//
// The lines are kept in a record of their own (TLimiteJournal: the most
// recent 2,000, the older ones counted), which any thread adds to. The
// main window's rich edit shows a run of the record, brought toward what
// TPlanVue says it is to show a piece per message, so the window stays
// responsive whatever the line rate: during a scan or a deletion the few
// newest lines it shows, otherwise (and once the flow ends) the whole
// record, the newest first and the rest filled in above.
//
// Lines from the workers wake the window through message 1246 (WM_STATUT)
// posted once per batch; during a scan or a deletion the window's timer
// takes them a few times a second instead (SetParLots).
#include <atomic>
#include <mutex>
#include <string>

#include "app/core/LimiteJournal.h"
#include "rtl/Types.h"
#include "vcl/ComCtrls.h"
#include "rtl/Win32.h"

// WM_USER + 222.
inline constexpr UINT WM_STATUT = WM_USER + 222;
// WParam of a WM_STATUT that carries no line of its own: take the record.
inline constexpr WPARAM StatutLot = 2;

class TJournalFTP {
public:
  // Pane is the log's rich edit (not owned).
  explicit TJournalFTP(TRichEdit* Pane = nullptr);
  ~TJournalFTP();
  void SetPane(TRichEdit* Pane) { FPane = Pane; }
  TJournalFTP(const TJournalFTP&) = delete;
  TJournalFTP& operator=(const TJournalFTP&) = delete;

  // The window that receives WM_STATUT (the main window), set once its
  // handle exists; nullptr stops posting.
  void SetFenetre(HWND Window);

  // Any thread other than the user-interface thread: records the line and
  // posts WM_STATUT when no step is on its way.
  void Enfile(bool Reponse, const String& Valeur);
  // User-interface thread: records the line, after those before it, and
  // takes a step at once.
  void Ajoute(bool Reponse, const String& Valeur);
  // User-interface thread: a line of the program's own (what the walk has
  // to say about a listing), without a label and in a colour of its own;
  // an error (a failed log-in, a scan ended by an error) in another.
  void AjouteNote(const String& Texte, bool Erreur = false);
  // User-interface thread: a message's worth of the pane's work; the rest
  // follows by itself on a short timer of the window.
  void Vide();
  // The same as a message of its own that comes after the caller's (the
  // window's timer, whose own work would otherwise add up with it).
  void VideEnSuite();
  // User-interface thread: lines the pane still has to take in or out.
  std::size_t EnAttente() const;
  // A scan or a deletion runs: the lines wait for the window's timer, and
  // the pane, while it follows, shows the newest only.
  void SetParLots(bool Value);
  // Scrolling stopped by the user: the pane keeps the lines in view; during
  // a flow the new lines join the record only.
  void SetStopScroll(bool Value);
  bool StopScroll() const { return FStopScroll; }
  // The pane changed size: while it follows, a pane that showed its last
  // line shows it at its bottom edge (one scrolled up keeps its first line),
  // and the lines it now shows are laid out.
  void Redimensionnee();
  // User-interface thread: the record and the pane emptied, the count of
  // lines gone started again.
  void Efface();

  // How many lines the record keeps, set before the first line.
  void SetLimite(std::size_t Maximum);
  // The record (user-interface thread, no worker logging meanwhile).
  const TLimiteJournal& Limite() const { return FLimite; }
  // The run of the record the pane holds.
  const TVueJournal& Vue() const { return FPlan.Vue(); }
  // How much one message does: tasks while it has taken less than BudgetMs
  // (0: one task), each of Lignes lines at most, and fewer when the pane
  // has lately taken longer a line than the budget allows.
  void SetMorceaux(std::size_t Lignes, unsigned BudgetMs);
  // How many lines the pane's window shows at once (at least one).
  std::size_t LignesVues();
  // Lines laid out beyond those in view while following a flow.
  static constexpr std::size_t MargeVue = 2;
  // Any thread: how long the oldest line not yet laid out at the pane's
  // bottom has waited (ms; 0 when none): how far the pane is behind.
  UInt64 Retard(UInt64 MaintenantMs) const;
  // Lines laid out in the pane and taken out of it since creation, and the
  // milliseconds both took; the steps that laid out new lines.
  struct TTravail {
    std::size_t Posees = 0, Coupees = 0, Prises = 0;
    double MsPose = 0, MsCoupe = 0;
  };
  const TTravail& Travail() const { return FTravail; }
  // Lines logged since creation.
  std::size_t NombreLignes() const;

private:
  // A place in the pane's text, by record number (the notice: the pane's
  // first line less one) and column, so that it holds while lines come and
  // go around it.
  struct TPlace {
    std::ptrdiff_t Ligne = 0;
    LONG Colonne = 0;
    bool operator==(const TPlace&) const = default;
  };
  // Where the user stands: the first line in view, the selection (a caret
  // when its ends meet; Tout: the whole pane, as Select all leaves it), and
  // whether the last line was in view.
  struct TVue {
    std::ptrdiff_t Premiere = 0;
    TPlace Debut, Fin;
    bool Tout = false;
    bool AuBas = true;
    bool Selection() const { return Tout || !(Debut == Fin); }
  };
  // The record number of the pane's first line less one, as the plan has it.
  std::ptrdiff_t Origine() const;
  TPlace Place(HWND Pane, LONG Position) const;
  LONG Position(HWND Pane, const TPlace& Place) const;
  TVue LitVue(HWND Pane);
  void RemetSelection(HWND Pane, const TVue& Vue);
  void RemetVue(HWND Pane, const TVue& Vue);
  void AjouteIci(TGenreLigne Genre, const String& Valeur);
  // Guarded by FLock.
  void Enregistre(TGenreLigne Genre, const String& Valeur);
  void PosteSiBesoin();  // FLock held
  void Etape();
  TReglesVue Regles();
  // Carries out one task of the plan; returns the pane's window (a new one
  // when its lines all went with it).
  // Rtf is what goes in.
  HWND Execute(HWND Pane, const TTacheJournal& Tache, const std::string& Rtf);
  // The record's lines [Debut, Fin) as RTF (FLock held), under the notice
  // when Avis > 0: each piece after a paragraph break when Avant, else
  // between them, and one more after the last when Apres.
  std::string Rtf(std::size_t Debut, std::size_t Fin, std::size_t Avis, bool Avant, bool Apres);
  std::string EnteteRtf() const;
  static void CALLBACK SuiteSurMinuterie(HWND Fenetre, UINT Message, UINT_PTR Id, DWORD Tick);
  // Arms (for another step in PeriodeMs) or stops the timer of the steps.
  void Suite(bool Encore, unsigned PeriodeMs);
  // The pane's handle, its undo switched off the first time it is seen: a
  // log has nothing to undo.
  HWND PaneSansUndo();
  // The pane's window made anew, empty: far cheaper under Wine than
  // deleting thousands of lines.
  HWND PaneNeuve();
  // Lines of no more than this many are rewritten in place.
  static constexpr std::size_t RemplaceEnPlace = 100;

  TRichEdit* FPane;  // not owned
  mutable std::mutex FLock;
  TLimiteJournal FLimite;   // guarded by FLock
  bool FPoste = false;      // a step is on its way (posted or on the timer); guarded by FLock
  HWND FFenetre = nullptr;  // guarded by FLock
  std::atomic<bool> FParLots{false};
  std::atomic<std::size_t> FVueFin{0};  // FPlan.Vue().Fin, for Retard
  bool FStopScroll = false;
  TPlanVue FPlan;
  TTravail FTravail;
  HWND FPaneVu = nullptr;  // the pane's window whose undo is off
  int FHauteurLigne = 0;   // FPaneVu's line height in pixels (0: not measured yet)
  LONG FHauteurVue = 0;    // the pane's text area's height as last seen (0: not yet)
  unsigned FBudgetMs = 25;
  TAllurePane FAllure;      // lines per task at the bottom
  TAllurePane FAllureHaut;  // lines per task above
  static constexpr UInt64 PeriodeVueMs = 100;
  UInt64 FVueMs = 0;          // tick of the pane's last painting after it changed
  bool FVueAFaire = false;    // it changed since
  bool FCadreAFaire = false;  // its scroll bar too, while it did not draw
  bool FSuite = false;        // the steps' timer runs
  bool FEnEtape = false;      // a step runs
};
