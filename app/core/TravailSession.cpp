/*
 * Passes each call a worker makes (hand-overs, queued work, removals, status texts, the stop flag)
 * straight to its session, and on the worker's end reports it through TravailFini. Any exception
 * from that report is swallowed, so the thread's end never raises.
 */
#include "app/core/TravailSession.h"

#include <utility>

#include "app/core/ScanSession.h"

TTravailSession::TTravailSession(TScanSession& Session) : TThread(true), FSession(Session) {}

bool TTravailSession::Arrete() const { return FSession.ArretDemande(); }

void TTravailSession::Remet(std::function<void()> Work) { FSession.Remet(std::move(Work)); }

void TTravailSession::RemetPlusTard(std::function<void()> Work) { FSession.RemetPlusTard(std::move(Work)); }

void TTravailSession::RetirePlusTard(TFichier* Fichier) { FSession.RetirePlusTard(Fichier); }

void TTravailSession::TextePlusTard(int Panel, String Text) { FSession.TextePlusTard(Panel, std::move(Text)); }

void TTravailSession::TextePlusTard(int Panel, String Cle, String Argument) {
  FSession.TextePlusTard(Panel, std::move(Cle), std::move(Argument));
}

// Runs on the worker's thread once the body has returned; the session takes the next step from
// there.
void TTravailSession::DoTerminate() {
  try {
    FSession.TravailFini(*this);
  } catch (...) {
    // Dispatcher shut down: StopScan runs the end step itself once it sees
    // the thread finished.
  }
}
