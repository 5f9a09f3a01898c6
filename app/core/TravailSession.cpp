#include "app/core/TravailSession.h"

#include <utility>

#include "app/core/ScanSession.h"

TTravailSession::TTravailSession(TScanSession& Session) : TThread(true), FSession(Session) {}

void TTravailSession::Remet(std::function<void()> Work) { FSession.Remet(*FSession.FDispatcher, std::move(Work)); }

void TTravailSession::RemetPlusTard(std::function<void()> Work) {
  FSession.RemetPlusTard({std::move(Work), nullptr, -1, {}});
}

void TTravailSession::RetirePlusTard(TFichier* Fichier) { FSession.RemetPlusTard({nullptr, Fichier, -1, {}}); }

void TTravailSession::TextePlusTard(int Panel, String Text) {
  FSession.RemetPlusTard({nullptr, nullptr, Panel, std::move(Text)});
}

void TTravailSession::DoTerminate() {
  try {
    Remet([this] { FSession.TravailTermine(this); });
  } catch (...) {
    // Dispatcher shut down: StopScan runs the end step itself once it sees
    // the thread finished.
  }
}
