#pragma once
// When the main window shows what a scan or a deletion did. While one runs,
// a tick comes every PeriodeMs: it runs the work the worker handed over, and
// says when the log pane, the progress panel and the folder tree take their
// turn. The screen then costs the same however fast the server goes. The
// window acts; this only decides, on the times it is given.
#include "rtl/Types.h"

class TCadence {
public:
  // The tick's period (ms).
  static constexpr UInt64 PeriodeMs = 250;
  // The log pane takes the dialogue about this often (ms; half a tick's
  // jitter allowed): each take lays out and paints a screen of lines, and a
  // line waits for no more than two ticks. The progress panel follows at
  // the same moments, so that both show the same moment of the walk.
  UInt64 PeriodeJournalMs = 500;
  // The folder tree is painted again at most this often (ms): a painting of
  // it costs more than all the hand-overs of a tick. The period runs from
  // the last painting's start, not from the tick's: the hand-overs and the
  // log pane before it take more or less of each tick.
  UInt64 PeriodeArbreMs = 500;

  // A scan or a deletion starts ticking at Maintenant; or stops.
  void Demarre(UInt64 Maintenant);
  void Arrete() { FActive = false; }
  bool Active() const { return FActive; }
  // A tick is due at Maintenant. The timer's messages wait while others
  // keep coming (a fast deletion's hand-overs), so the work asks too.
  bool Due(UInt64 Maintenant) const { return FActive && Maintenant - FDernierTick >= PeriodeMs; }

  // A tick at Maintenant: true when the log pane and the progress panel
  // take their turn (always, once the ticking stopped: the last showing).
  bool Tick(UInt64 Maintenant);

  // The tree's changes wait from Maintenant on (its drawing is deferred).
  void DiffereArbre(UInt64 Maintenant);
  bool ArbreEnAttente() const { return FArbreEnAttente; }
  // A painting of the tree starts at Maintenant.
  void ArbrePeint(UInt64 Maintenant) { FArbreMs = Maintenant; }
  // Whether the tree is shown at Maintenant. When it is, the period starts
  // again there (also when nothing gets painted: a minimized window), and
  // it stays deferred while the ticking goes on.
  bool Arbre(UInt64 Maintenant);

  // A text for the progress panel: false when it is to be shown now; true
  // when it waits for the log pane's turn (EnCours: a scan or a deletion
  // runs, and the ticking paces it). A text shown now drops the one waiting.
  bool DiffereProgression(const String& Texte, bool EnCours);
  // At a tick where Tick said true: the text that waited, if one did.
  bool ProgressionDue(String& Texte);

private:
  bool FActive = false;
  UInt64 FDernierTick = 0;
  UInt64 FJournalMs = 0;
  bool FArbreEnAttente = false;
  UInt64 FArbreMs = 0;
  String FProgression;
  bool FProgressionAFaire = false;
};
