#pragma once
// The FTP log pane's feed: every command and reply line of the FTP client,
// labelled, masked and coloured, appended to the main window's rich edit.
//
// Lines reach the user-interface thread through window message 1246
// (WM_STATUT). From the scan and deletion workers, one synchronous
// hand-over per line would make the walk wait for the screen after every
// command, so their lines go into a queue, in order, and one posted
// WM_STATUT has the user-interface thread take the queue; each later line
// posts again only when the previous batch has been taken. During a scan
// or a deletion the main window's timer takes the queue a few times a
// second instead. A line of the user-interface thread goes behind the
// queued ones, so the pane always shows the dialogue in the order it
// happened.
//
// The pane keeps the most recent lines only (TLimiteJournal): past its
// limit the oldest go in one block, and a line at the top, in the notes'
// colour, says how many went so far. The queue keeps no more lines than
// the pane: older ones could never be seen, so they go at once and the
// notice counts them too.
//
// The pane's work is cut to size, whatever the line rate: one message
// appends a few dozen lines (SetMorceaux), and the rest follows on a short
// timer of the main window, which comes after input, painting and the
// window's other messages (a message posted again and again would hold all
// of those off). A block of old lines goes from the top the same way, a
// piece per message: the rich edit's work on a deletion grows with its
// length and with the lines deleted, so a few dozen lines at a time stay
// cheap where a whole block, or a new window in place of the old one (its
// end frees every line at once), would hold the window for a long moment.
// Each step takes a piece of the old lines and puts in a piece of the new,
// at least as many old as new, so that the pane follows the dialogue
// during a trim and the trim still ends.
//
// The queue is taken whole, once a step, and counted against the pane's
// limit at once: lines that a trim would take before anyone could read
// them go straight to the notice's count, and are never laid out.
//
// During a scan or a deletion the dialogue comes faster than anyone reads
// it, and the rich edit's work is what the window spends most of its time
// on (a line taken from its top costs several times a line laid out). So a
// tick, and the take that ends the scan or the deletion, lays out only as
// many of the last lines it finds waiting as the pane shows, and a few more
// (SetRattrapage); the others are counted, and when lines must go from the
// pane all of its window's lines go, before the new ones go in. At a fast
// pace the window holds a screen of lines, which go in the same edit that
// lays out the next screen; at a slow one it fills up to the limit, and a
// trim then ends a full window with the window itself (a new, empty window
// costs far less than deleting thousands of lines; tens of milliseconds,
// once a block of lines). Outside of those, and while scrolling is
// stopped, a trim keeps the most recent lines, taken from the top a piece
// per step.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "app/core/LimiteJournal.h"
#include "rtl/Types.h"
#include "vcl/ComCtrls.h"
#include "rtl/Win32.h"

// WM_USER + 222.
inline constexpr UINT WM_STATUT = WM_USER + 222;
// WParam of a WM_STATUT that carries no line of its own: take the queue.
inline constexpr WPARAM StatutLot = 2;

class TJournalFTP {
public:
  // Pane is the log's rich edit (not owned).
  explicit TJournalFTP(TRichEdit* Pane = nullptr) : FPane(Pane) { FAllureCoupe.Regle(MorceauCoupe, FBudgetMs); }
  ~TJournalFTP();
  void SetPane(TRichEdit* Pane) { FPane = Pane; }
  TJournalFTP(const TJournalFTP&) = delete;
  TJournalFTP& operator=(const TJournalFTP&) = delete;

  // The window that receives WM_STATUT (the main window), set once its
  // handle exists; nullptr stops posting (lines then wait in the queue).
  void SetFenetre(HWND Window);

  // Any thread other than the user-interface thread: queues the line and
  // posts WM_STATUT when no batch is pending.
  void Enfile(bool Reponse, const String& Valeur);
  // User-interface thread: the queued lines, then this one; at once unless
  // the pane has more than a message's worth to do first.
  void Ajoute(bool Reponse, const String& Valeur);
  // User-interface thread: the queued lines, then a line of the program's
  // own (what the walk has to say about a listing), without a label and in
  // a colour of its own, so it stands out from the dialogue; an error (a
  // failed log-in, a scan ended by an error) in another, so that a note
  // does not read as one.
  void AjouteNote(const String& Texte, bool Erreur = false);
  // User-interface thread: a message's worth of the pane's work (queued
  // lines, a piece of a trim); the rest follows by itself.
  void Vide();
  // User-interface thread: the same, as a message of its own that comes
  // after the caller's (the window's timer, whose own work would otherwise
  // add up with the pane's in one message).
  void VideEnSuite();
  // User-interface thread: what the pane still has to do: lines queued,
  // and old lines a trim has still to take from its top.
  std::size_t EnAttente() const;
  // While set, queued lines wait for the next Vide (the window's timer
  // during a scan takes them a few times a second) instead of a post each.
  void SetParLots(bool Value);
  // User-interface thread: the pane changed size. While it follows the
  // dialogue (scrolling not stopped), its last lines fill it; the view
  // would otherwise keep its first line, with blank space under the last.
  void Redimensionnee();
  // User-interface thread: empties the pane and starts the count of dropped
  // lines again; the lines still queued were logged before, and go too.
  void Efface();

  // How many lines the pane keeps, set before the first line (tests and
  // measurements use small limits).
  void SetLimite(std::size_t Maximum, std::size_t Bloc);
  const TLimiteJournal& Limite() const { return FLimite; }
  // How much one message does: insertions into the pane, and pieces of a
  // trim, while it has taken less than BudgetMs (0: one), each of Lignes
  // lines at most, and fewer when the pane has lately taken longer a line
  // than the budget allows (a loaded machine), so that one stays within it.
  void SetMorceaux(std::size_t Lignes, unsigned BudgetMs);
  // Old lines a trim has still to take from the pane's top.
  std::size_t ACouper() const { return FACouper; }
  // While lines wait for the timer (SetParLots), at most Lignes of those a
  // tick finds go into the pane, the last ones; the older go straight to
  // the notice's count (0: all go in). RattrapageSelonVue: as many as the
  // pane shows, and a few more (older ones would scroll out of view at
  // once, unread).
  void SetRattrapage(std::size_t Lignes);
  static constexpr std::size_t RattrapageSelonVue = static_cast<std::size_t>(-1);
  static constexpr std::size_t MargeVue = 2;
  // How many lines the pane's window shows at once (at least one).
  std::size_t LignesVues();
  // Any thread: how long the oldest line not in the pane yet has waited
  // (ms; 0 when none waits): how far the pane is behind the dialogue.
  UInt64 Retard(UInt64 MaintenantMs) const;
  // Lines laid out in the pane and taken out of it since creation, and the
  // milliseconds both took (for the speed figures); the times the queue was
  // taken with lines in it.
  struct TTravail {
    std::size_t Posees = 0, Coupees = 0, Prises = 0;
    double MsPose = 0, MsCoupe = 0;
  };
  const TTravail& Travail() const { return FTravail; }

  // When set, appending leaves the view and the caret where they were, and
  // a tick lays out every line (SetRattrapage does not apply).
  bool StopScroll = false;
  // Lines handled since creation (laid out in the pane, or dropped and
  // counted), for tests and the speed figures.
  std::size_t NombreLignes() const { return FLignes; }
  // Of those, the lines the queue dropped before the pane saw them.
  std::size_t NombrePerdues() const { return FPerduesEnTout; }

private:
  enum TGenre : unsigned char { GenreCommande, GenreReponse, GenreNote, GenreErreur };
  struct TLigne {
    TGenre Genre;
    String Valeur;
    UInt64 Tick = 0;  // when it was logged
  };
  // Where the user stands in the pane: the first line in view and the
  // caret, as a line and a column.
  struct TVue {
    LRESULT Premiere = 0;
    LRESULT LigneCaret = 0;
    LONG ColonneCaret = 0;
  };
  static TVue LitVue(HWND Pane);
  static void RemetVue(HWND Pane, const TVue& Vue);
  // The line queued (any thread; FLock held): past the queue's room the
  // oldest goes, counted in FPerdues.
  void Range(TGenre Genre, const String& Valeur);
  // User-interface thread: queues a line of its own and takes the queue.
  void AjouteIci(TGenre Genre, const String& Valeur);
  // One message's worth of work; the rest is left to SuiteSurMinuterie.
  void Etape();
  // The queue taken whole into FAPoser, counted against the pane's limit:
  // the lines that would go before they could be read go at once.
  void Prend();
  static void CALLBACK SuiteSurMinuterie(HWND Fenetre, UINT Message, UINT_PTR Id, DWORD Tick);
  // Arms (for another step in PeriodeMs) or stops the timer of the steps.
  void Suite(bool Encore, unsigned PeriodeMs);
  // The pane's handle, its undo switched off the first time it is seen: a
  // log has nothing to undo, and the rich edit would keep every inserted
  // and deleted run for it.
  HWND PaneSansUndo();
  // The pane's window made anew, empty.
  HWND PaneNeuve();
  // The start of a piece of RTF for the pane: font, size and colours.
  std::string EnteteRtf() const;
  // Debut..Fin as RTF, each line after a paragraph break unless Vide.
  void AjouteLignesRtf(std::string& Rtf, std::deque<TLigne>::const_iterator Debut,
                       std::deque<TLigne>::const_iterator Fin, bool Vide) const;
  // Debut..Fin appended to the pane.
  void InsereLot(HWND Pane, std::deque<TLigne>::const_iterator Debut, std::deque<TLigne>::const_iterator Fin);
  // A piece of the old lines taken from the pane's top; Vue (where the user
  // stands) follows the text. Returns how many went.
  std::size_t CoupeMorceau(HWND Pane, TVue& Vue);
  // Every line of the pane's window goes, with the window: a new one, with
  // the notice only.
  HWND Renouvelle();
  // Every line of the pane's window goes, and the notice and Debut..Fin
  // take their place in one edit (a few lines: far cheaper than a window).
  void RemplaceTout(HWND Pane, std::deque<TLigne>::const_iterator Debut, std::deque<TLigne>::const_iterator Fin);
  // Up to Plafond of the lines to lay out in place of the whole window
  // (RemplaceTout while it holds few lines, else Renouvelle); returns the
  // window.
  HWND RemplaceFenetre(std::size_t Plafond);
  // A window of at most this many lines is emptied in place.
  static constexpr std::size_t RemplaceEnPlace = 200;
  // The notice at the top counts the lines gone so far, when the pane's
  // window still has to say so: put in, or its count brought up to date.
  void MetAvis(HWND Pane);
  // The pane's text from its start to Fin (-1: its end) replaced by the
  // notice, with a paragraph break of its own when lines follow it.
  void PoseAvis(HWND Pane, LONG Fin);

  TRichEdit* FPane;  // not owned
  mutable std::mutex FLock;
  std::deque<TLigne> FFile;  // guarded by FLock
  std::size_t FPerdues = 0;  // queued lines dropped before the pane saw them; guarded by FLock
  std::size_t FPlace = TLimiteJournal::MaximumParDefaut;  // the queue's room; guarded by FLock
  bool FPoste = false;       // a step is on its way (posted or on the timer); guarded by FLock
  bool FParLots = false;     // guarded by FLock
  bool FDernierLot = false;  // the next take is the last of a scan's or a deletion's; guarded by FLock
  std::size_t FRattrapage = RattrapageSelonVue;  // guarded by FLock
  bool FAPrendre = false;   // the next step takes the queue (with FParLots, only a tick's); guarded by FLock
  HWND FFenetre = nullptr;  // guarded by FLock
  std::size_t FLignes = 0;
  TLimiteJournal FLimite;
  std::size_t FDansFenetre = 0;          // lines of the dialogue in the pane's window (the notice not counted)
  std::size_t FACouper = 0;              // of those and FAPoser, the oldest ones a trim has still to take
  std::deque<TLigne> FAPoser;            // taken from the queue and counted, not laid out yet
  std::atomic<UInt64> FAPoserDepuis{0};  // FAPoser's oldest line's tick (0: none)
  TTravail FTravail;
  std::size_t FAvis = 0;   // the count the notice shows (0: no notice)
  HWND FPaneVu = nullptr;  // the pane's window whose undo is off
  int FHauteurLigne = 0;   // FPaneVu's line height in pixels (0: not measured yet)
  unsigned FBudgetMs = 15;
  TAllurePane FAllure;       // lines per insertion
  TAllurePane FAllureCoupe;  // lines per piece of a trim
  // A piece of a trim costs more a line than an insertion, and the first
  // of a trim has only the last trim's pace to go by.
  static constexpr std::size_t MorceauCoupe = 20;
  static constexpr UInt64 PeriodeVueMs = 100;
  UInt64 FVueMs = 0;        // tick of the pane's last painting after lines went in
  bool FVueAFaire = false;  // lines went in since
  std::size_t FPerduesEnTout = 0;
  bool FSuite = false;  // the steps' timer runs
};
