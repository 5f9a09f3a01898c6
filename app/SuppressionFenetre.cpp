// The main window's side of remote deletions: where Delete is offered (the
// pop-up menu, the Delete key), the confirmation and the refusal boxes, the
// removals shown as the worker hands them over, and the question a close
// asks while a deletion runs.
#include <unordered_set>

#include "app/Interactions.h"
#include "app/core/Suppression.h"
#include "app/fMain.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"

bool TMain::SuppressionOfferte(bool Dossiers) {
  // Only on an open connection that no scan, log-in or deletion drives.
  const bool libre = FSession && FSession->ConnexionOuverte() && !ArretEnCours();
  if (Dossiers) {
    TDossier* d = DossierChoisi();
    return libre && d && d->Pere;
  }
  return libre && listeFichiers->GetFirstSelected() != nullptr;
}

void TMain::pmSupprPopup(TObject*) { aDel->SetEnabled(SuppressionOfferte(ActiveControl() == listeDossier)); }

void TMain::listesKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key != VK_DELETE || !Shift.Empty()) return;
  Key = 0;
  // The list that has the keyboard focus is the active control, which is
  // what aDel goes by.
  auto* liste = dynamic_cast<TWinControl*>(Sender);
  if (!liste) return;
  if (ActiveControl() != liste) SetActiveControl(liste);
  pmSupprPopup(Sender);
  if (aDel->Enabled()) aDel->Execute();
}

void TMain::aDelExecute(TObject*) {
  if (RefuseeEnArret(aDel)) return;
  if (ActiveControl() == listeDossier)
    SupprimeDossierChoisi(DossierChoisi());
  else
    SupprimeFichiersChoisis(FDossierSelectionne, FichiersChoisis());
}

bool TMain::Confirme(const String& Question) {
  return Interactions().MessageBox(HandleAllocated() ? Handle() : nullptr, Question, u"Confirmation",
                                   MB_YESNO | MB_ICONQUESTION) == IDYES;
}

TRapportSuppression TMain::SupprimeDossierChoisi(TDossier* Dossier) {
  if (!FSession || ArretEnCours()) return {};
  const TRapportSuppression r = LanceSuppressionDossier(
      *FSession, Dossier, [this](const String& q) { return Confirme(q); },
      [this](const TRapportSuppression& r) { SuppressionFinie(r); });
  SignaleRefus(r);
  return r;
}

TRapportSuppression TMain::SupprimeFichiersChoisis(TDossier* Dossier, const std::vector<TFichier*>& Fichiers) {
  if (!FSession || ArretEnCours()) return {};
  const TRapportSuppression r = LanceSuppressionFichiers(
      *FSession, Dossier, Fichiers, [this](const String& q) { return Confirme(q); },
      [this](const TRapportSuppression& r) { SuppressionFinie(r); });
  SignaleRefus(r);
  return r;
}

void TMain::SignaleRefus(const TRapportSuppression& Rapport) {
  // Panel 3 and the log say it too; a box makes sure the user knows why
  // nothing happened.
  if (Rapport.Issue != TIssueSuppression::Ambigue) return;
  Interactions().MessageBox(HandleAllocated() ? Handle() : nullptr, Rapport.Reponse, u"Quorvel", MB_OK | MB_ICONERROR);
}

void TMain::SuppressionFinie(const TRapportSuppression& Rapport) {
  FDerniereSuppression = Rapport;
  ++FSuppressionsTerminees;
}

void TMain::DeletionStarted() {
  FSupprimesEnCours = 0;
  MontreAttente(true);
  DemarreMinuterie();
  // The tree shows the removals a few times a second, as it shows a walk:
  // each batch of files would otherwise have it painted again whole.
  if (FCadence.Active() && !FCadence.ArbreEnAttente()) {
    listeDossier->BeginUpdate();
    FCadence.DiffereArbre(TThread::GetTickCount64());
  }
}

void TMain::FolderRemoving(TDossier* Dossier) {
  // The parent is shown instead of anything at or below the folder; the
  // folder's node (and those below it) go before the model drops them.
  // A sub-folder emptied on the way to its parent's removal leaves the
  // folder shown, and its file list, as they are.
  auto dessous = [Dossier](const TDossier* d) {
    for (; d; d = d->Pere)
      if (d == Dossier) return true;
    return false;
  };
  if (dessous(FDossierSelectionne) || dessous(DossierChoisi())) {
    listeFichiers->Clear();
    FDossierSelectionne = Dossier->Pere;
    SelectionneDossier(Dossier->Pere);
  }
  if (PVastNode n = NoeudDossier(Dossier)) listeDossier->DeleteNode(n, true);
  if (!FCadence.ArbreEnAttente()) listeDossier->Invalidate();
  ++FSupprimesEnCours;
  MinuterieSiDue();
}

void TMain::FileRemoving(TFichier* Fichier) { FilesRemoving({Fichier}); }

void TMain::FilesRemoving(const std::vector<TFichier*>& Fichiers) {
  // One pass over the list for the whole batch, however many files.
  const std::unordered_set<const TFichier*> retires(Fichiers.begin(), Fichiers.end());
  std::vector<PVastNode> noeuds;
  for (PVastNode n = listeFichiers->GetFirst(); n; n = listeFichiers->GetNextSibling(n))
    if (const TInfoNoeud* info = listeFichiers->GetNodeData<TInfoNoeud>(n); info && retires.count(info->Fichier))
      noeuds.push_back(n);
  if (!noeuds.empty()) {
    const TUpdateGuard mise(*listeFichiers);
    for (PVastNode n : noeuds) listeFichiers->DeleteNode(n, true);
  }
  if (!FCadence.ArbreEnAttente()) listeDossier->Invalidate();
  FSupprimesEnCours += static_cast<int>(Fichiers.size());
  MinuterieSiDue();
}

void TMain::DeletionDone() {
  ArreteMinuterie();
  // A Quit question still open says the deletion has ended.
  Interactions().RefreshLive();
  // A folder left unreached may have gone with what was deleted.
  MarqueDossiersPartiels(Racine());
  seDispoChange(nullptr);
  RemplitGraphique(nullptr);
  MontreAttente(false);
}

bool TMain::QuitteMalgreSuppression() {
  // Stopping a deletion leaves its folder half-deleted: the user chooses
  // (Yes stops it and quits, No keeps it going and the window open). The
  // deletion goes on while the box waits: its count follows.
  const int avant = FSuppressionsTerminees;
  const HWND proprietaire = HandleAllocated() ? Handle() : nullptr;
  // What went so far is counted when asked, and as it goes on. One the user
  // stopped may still get the reply to its last command, which may count
  // one more: it is stopping until it has ended, and only then says so.
  FSession->VideRemises();
  auto texte = [this] {
    const String compte = IntToStr(FSupprimesEnCours);
    if (!FSession || !FSession->SuppressionEnCours()) return FormatMsg(u"QuitSupprFinie", compte);
    return FormatMsg(FSession->ArretDemande() ? u"QuitSupprArret" : u"QuitSuppr", compte);
  };
  if (Interactions().MessageBoxLive(proprietaire, texte, u"Confirmation", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
      IDYES)
    return false;
  StopScan();
  // The window is about to go, and the log with it: what went and what is
  // left is said before.
  if (FSuppressionsTerminees > avant && FDerniereSuppression.Issue == TIssueSuppression::Arretee)
    Interactions().MessageBox(proprietaire, BilanArret(FDerniereSuppression), u"Quorvel", MB_OK | MB_ICONINFORMATION);
  return true;
}
