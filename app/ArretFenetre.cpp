// The main window while a stop is waited for (Connect, Disconnect and a
// close wait for the stopping worker with the window's messages running),
// and its close: what is refused meanwhile, and what is held back until
// the wait or the close is over.
#include <algorithm>
#include <utility>

#include "app/fMain.h"

void TMain::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = false;
  // Its question's, its wait's and its boxes' loops run the window's
  // messages: a close asked meanwhile is the one under way.
  if (FFermeture != TFermeture::Aucune) return;
  // Carried out once the stop's wait is over (FinAttenteArret), from the
  // window's loop rather than inside the wait.
  if (ArretEnCours()) {
    FFermeture = TFermeture::Differee;
    return;
  }
  FFermeture = TFermeture::EnCours;
  // Stopping a deletion leaves its folder half-deleted: the user chooses.
  if (FSession && FSession->SuppressionEnCours() && !QuitteMalgreSuppression()) {
    FFermeture = TFermeture::Aucune;
    PosteApresArret();
    return;
  }
  StopScan();
  MontreBoitesRetenues();
  CanClose = true;
}

std::vector<TAction*> TMain::ActionsRefuseesEnArret() const {
  return {aConnect, aDeco, aDel, aQuit, aGestSites, aOptions, aAbout, aMajWeb, aOpenFZ, aContact};
}

bool TMain::RefuseeEnArret(const TAction* Action) const {
  if (!ArretEnCours()) return false;
  const std::vector<TAction*> refusees = ActionsRefuseesEnArret();
  return std::find(refusees.begin(), refusees.end(), Action) != refusees.end();
}

TMain::TAttenteArret::TAttenteArret(TMain& Fenetre) : FSortie{Fenetre}, FCompte(Fenetre.FArretEnCours) {
  // Shown so before the wait runs the window's messages.
  if (Fenetre.FArretEnCours == 1) Fenetre.MetAJourActions();
}

TMain::TAttenteArret::TSortie::~TSortie() {
  if (!Fenetre.ArretEnCours()) Fenetre.FinAttenteArret();
}

void TMain::FinAttenteArret() {
  MetAJourActions();
  // Delete as the pop-up menu would offer it now (not an idle step's work).
  pmSupprPopup(nullptr);
  PosteApresArret();
}

void TMain::PosteApresArret() {
  // A close under way shows the boxes itself, before the window hides.
  if (FFermeture == TFermeture::EnCours) return;
  // Posted: it runs from the window's loop once the caller is done.
  if ((FFermeture == TFermeture::Differee || !FApresArret.empty()) && HandleAllocated())
    ::PostMessageW(Handle(), WM_APRES_ARRET, 0, 0);
}

void TMain::ApresArret() {
  // Another wait began meanwhile, whose end posts this again; or a close
  // is under way: never inside its boxes' loops.
  if (ArretEnCours() || FFermeture == TFermeture::EnCours) return;
  // The boxes first; then the close, which may ask its own.
  MontreBoitesRetenues();
  if (FFermeture != TFermeture::Differee) return;
  FFermeture = TFermeture::Aucune;
  Close();
}

void TMain::MontreBoitesRetenues() {
  // A box's loop may hold back another.
  while (!FApresArret.empty())
    for (std::function<void()>& boite : std::exchange(FApresArret, {})) boite();
}

void TMain::MajWebPlusTard(std::function<void()> Work) {
  if (ArretEnCours() || FFermeture != TFermeture::Aucune)
    FApresArret.push_back(std::move(Work));
  else
    Work();
}
