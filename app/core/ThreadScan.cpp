#include "app/core/ThreadScan.h"

#include <algorithm>
#include <utility>

#include "app/core/CheminsScan.h"
#include "app/core/Messages.h"
#include "app/core/NomsServeur.h"
#include "app/core/ScanSession.h"
#include "app/core/TriNoms.h"
#include "net/netutil.h"
#include "rtl/Format.h"
#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

// One listed entry, copied for the hand-over.
struct ThreadScan::TEntree {
  String Nom;
  AnsiString Octets;
  bool Dossier = false;
  bool Boucle = false;
  bool Lien = false;
  AnsiString Reel;
  AnsiString Retour;       // a link back: the folder above it where it leads
  Int64 Taille = 0;        // bytes
  std::size_t Numero = 0;  // a folder's (ThreadScan::TDossierAParcourir)
  TDateTime Date = 0;
};

ThreadScan::ThreadScan(TScanSession& Session, const TDepartScan& Depart)
    : TThread(true), FSession(Session), FFTP(Session.FTP()), FDepart(Depart), FDossiers{Depart.Racine} {}

void ThreadScan::PlusTard(std::function<void()> Work) { FSession.RemetPlusTard(std::move(Work)); }

void ThreadScan::TextePlusTard(int Panel, String Text) { FSession.TextePlusTard(Panel, std::move(Text)); }

TDossier* ThreadScan::Numerote(std::size_t Numero) const {
  // Never created when a cancel or an error cut the listing that held it.
  return Numero < FDossiers.size() ? FDossiers[Numero] : nullptr;
}

bool ThreadScan::Arrete() const { return FSession.ArretDemande(); }

void ThreadScan::ConnexionPerdue(const String& Commande) {
  // Once the user asked the scan to end, whatever ended the wait (the
  // stop's cut, a time-out, the server's close) ends it as cancelled.
  FResultat.ConnexionPerdue = !Arrete();
  throw EScanError(Commande + u": " + ReponseServeur(FFTP));
}

void ThreadScan::Execute() {
  try {
    bool racineAtteinte;
    {
      TDelaiCourt delai(FFTP, FDepart.DelaiRacineMs);
      racineAtteinte = FFTP.ChangeWorkingDirRaw(FDepart.CwdRacine);
    }
    if (!racineAtteinte) {
      // A start folder that cannot be entered (missing, forbidden) is an
      // error, not an empty folder: the root is marked and never listed.
      // Without a reply the connection is gone and nothing is known of the
      // folder: it stays unreached.
      if (ConnexionTombee(FFTP)) ConnexionPerdue(u"CWD " + FDepart.CheminRacine);
      const String raison = RaisonEchec(FFTP);
      FResultat.Fin = Arrete() ? TFinScan::Annule : TFinScan::Erreur;
      FResultat.Message = u"CWD " + FDepart.CheminRacine + u": " + raison;
      if (!Arrete())
        PlusTard([this, raison] {
          TDossier* racine = FDepart.Racine;
          racine->Etat = TEtatDossier::AccesRefuse;
          racine->Reponse = raison;
          FSession.Sink().FolderMarked(racine);
        });
      return;
    }
    // Translated where the tables live, on the user-interface thread.
    PlusTard([this] { FSession.Sink().StatusText(Panneau::Progression, AppMsg(u"Racine")); });
    TDossierAParcourir racine;
    racine.Chemin = FDepart.CheminRacine;
    racine.Octets = FDepart.OctetsRacine;
    racine.PrefixeEnfants = FDepart.PrefixeRacine;
    racine.PrefixeOctets = FDepart.PrefixeRacineOctets;
    racine.Reel = NormaliseChemin(FDepart.OctetsRacine);
    ScanDossier(racine, true, 0);
    FResultat.Fin = Arrete() ? TFinScan::Annule : TFinScan::Termine;
  } catch (const Exception& e) {
    FResultat.Fin = Arrete() ? TFinScan::Annule : TFinScan::Erreur;
    FResultat.Message = e.Message();
  } catch (const std::exception& e) {
    FResultat.Fin = Arrete() ? TFinScan::Annule : TFinScan::Erreur;
    FResultat.Message = UTF8ToUTF16(e.what());
  } catch (...) {
    // Reported: the completion step shows the message as the scan's error.
    FResultat.Fin = Arrete() ? TFinScan::Annule : TFinScan::Erreur;
    FResultat.Message = u"unknown error";
  }
}

void ThreadScan::DoTerminate() {
  try {
    FSession.ScanFini(*this);
  } catch (...) {
    // Dispatcher shut down: StopScan (or the session's destructor) runs the
    // completion step itself once it sees the thread finished.
  }
}

// The walk of one folder, in the steps a reader names: enter it (and
// check where a link led), list it, copy the entries, sort the folders,
// hand the listing over, then walk each sub-folder.
void ThreadScan::ScanDossier(const TDossierAParcourir& D, bool Racine, int Profondeur) {
  if (Arrete()) return;
  AnsiString reel = D.Reel;
  // The root's change of folder was made before the walk.
  if (!Racine && !Entre(D, reel)) return;
  if (reel.empty()) reel = NormaliseChemin(D.Octets);
  if (!FFTP.List(String(), false)) {
    // Cut by the user's stop, wherever it was (PASV, the data connection,
    // LIST, the transfer): the folder was not read, nor refused.
    if (Arrete()) return;
    if (ConnexionTombee(FFTP)) ConnexionPerdue(u"LIST " + D.Chemin);
    Marque(D.Numero, TEtatDossier::ListeEchouee, RaisonListe(FFTP));
    return;
  }
  // Being walked until its sub-folders are: links that lead back here are
  // not entered.
  FReels.push_back(reel);
  const TScopeExit depile([this] { FReels.pop_back(); });
  const TFTPList* liste = FFTP.FtpList();
  std::vector<TEntree> entrees = CopieEntrees(*liste, reel, Profondeur + 1 > FDepart.ProfondeurMax);
  TrieDossiers(entrees);
  std::vector<String> nonCompris = liste->NotUnderstoodLines();
  FResultat.LignesNonComprises += static_cast<Integer>(nonCompris.size());
  std::vector<TDossierAParcourir> enfants = NumeroteEnfants(D, entrees);
  PlusTard([this, numero = D.Numero, entrees = std::move(entrees), nonCompris = std::move(nonCompris)] {
    AjouteListe(numero, entrees, nonCompris);
  });
  for (const TDossierAParcourir& c : enfants) {
    if (Arrete()) break;
    if (c.Entrer) ScanDossier(c, false, Profondeur + 1);
  }
}

void ThreadScan::Marque(std::size_t Numero, TEtatDossier Etat, String Reponse) {
  PlusTard([this, Numero, Etat, Reponse = std::move(Reponse)]() mutable {
    TDossier* dossier = Numerote(Numero);
    if (!dossier) return;
    dossier->Etat = Etat;
    dossier->Reponse = std::move(Reponse);
    FSession.Sink().FolderMarked(dossier);
  });
}

bool ThreadScan::Entre(const TDossierAParcourir& D, AnsiString& Reel) {
  TextePlusTard(Panneau::Progression, D.Chemin);
  if (!FFTP.ChangeWorkingDirRaw(D.Octets)) {
    if (ConnexionTombee(FFTP)) ConnexionPerdue(u"CWD " + D.Chemin);
    // A link to a file, or to nothing, is listed as a folder but is none:
    // nothing is left unread below it.
    const bool pasUnDossier = D.Lien && RefusPasUnDossier(FFTP.ResultCode(), FFTP.ResultString());
    Marque(D.Numero, pasUnDossier ? TEtatDossier::PasUnDossier : TEtatDossier::AccesRefuse, FFTP.ResultString());
    return false;
  }
  if (!D.Lien) return true;
  // Where the server says the link took us: a folder being walked, or one
  // above them, would be walked again.
  const AnsiString pwd = FFTP.GetCurrentDirRaw();
  if (ConnexionTombee(FFTP)) ConnexionPerdue(u"PWD " + D.Chemin);
  if (pwd.empty() || pwd[0] != '/') return true;
  const AnsiString ici = NormaliseChemin(pwd);
  if (CibleDansAncetres(FReels, ici)) {
    Marque(D.Numero, TEtatDossier::Boucle, DecodeWireText(ici));
    return false;
  }
  if (Reel.empty()) Reel = ici;
  return true;
}

std::vector<ThreadScan::TEntree> ThreadScan::CopieEntrees(const TFTPList& Liste, const AnsiString& Reel,
                                                          bool TropProfond) const {
  // The client's listing is overwritten by the next LIST: the hand-over
  // gets its own copy.
  const Integer n = Liste.Count();
  std::vector<TEntree> entrees;
  entrees.reserve(static_cast<std::size_t>(n));
  for (Integer i = 0; i < n; ++i) {
    const TFTPListRec* rec = Liste.Items(i);
    TEntree e;
    e.Nom = rec->FileName;
    e.Octets = rec->RawFileName;
    e.Dossier = rec->Directory;
    e.Taille = rec->FileSize;
    e.Date = rec->FileTime;
    if (e.Dossier) {
      e.Lien = !rec->LinkTarget.empty() ||
               (!rec->Permission.empty() && (rec->Permission[0] == u'l' || rec->Permission[0] == u'L'));
      e.Reel = rec->LinkTarget.empty() ? AnsiString() : CheminCible(Reel, rec->LinkTarget);
      if (!e.Reel.empty() && CibleDansAncetres(FReels, e.Reel)) e.Retour = e.Reel;
      e.Boucle = TropProfond || !e.Retour.empty();
      if (!e.Lien) e.Reel = Reel == "/" ? "/" + e.Octets : Reel + "/" + e.Octets;
    }
    entrees.push_back(std::move(e));
  }
  return entrees;
}

void ThreadScan::TrieDossiers(std::vector<TEntree>& Entrees) {
  // Folders in the order the system's file manager gives their names
  // (TriNoms.h), each in a slot a folder had in the listing: the tree, the
  // pie and the walk follow it.
  std::vector<std::size_t> places;
  std::vector<TEntree> dossiers;
  for (std::size_t i = 0; i < Entrees.size(); ++i)
    if (Entrees[i].Dossier) {
      places.push_back(i);
      dossiers.push_back(std::move(Entrees[i]));
    }
  std::stable_sort(dossiers.begin(), dossiers.end(),
                   [](const TEntree& a, const TEntree& b) { return CompareNoms(a.Nom, b.Nom) < 0; });
  for (std::size_t k = 0; k < places.size(); ++k) Entrees[places[k]] = std::move(dossiers[k]);
}

std::vector<ThreadScan::TDossierAParcourir> ThreadScan::NumeroteEnfants(const TDossierAParcourir& D,
                                                                        std::vector<TEntree>& Entrees) {
  // Numbered now in the order the hand-over creates them, with the paths
  // the model gives them.
  std::vector<TDossierAParcourir> enfants;
  for (TEntree& e : Entrees) {
    if (!e.Dossier) continue;
    e.Numero = FProchainNumero++;
    TDossierAParcourir c;
    c.Numero = e.Numero;
    c.Chemin = D.PrefixeEnfants + u"/" + e.Nom;
    c.Octets = D.PrefixeOctets + "/" + e.Octets;
    c.PrefixeEnfants = c.Chemin;
    c.PrefixeOctets = c.Octets;
    c.Reel = e.Reel;
    c.Entrer = !e.Boucle;
    c.Lien = e.Lien;
    enfants.push_back(std::move(c));
  }
  return enfants;
}

void ThreadScan::AjouteListe(std::size_t Numero, const std::vector<TEntree>& Entrees,
                             const std::vector<String>& NonCompris) {
  // A cancel stops the walk, not the reading: a listing the server sent
  // enters the model even when the window takes it after the cancel (the
  // queue bounds how many wait). Only the folders the walk never listed
  // stay unscanned.
  TDossier* const dossier = Numerote(Numero);
  if (!dossier) return;
  // A cancel heard while this listing is being added ends it after the
  // entry in progress; one heard before it lets it enter whole.
  const bool annuleAvant = Arrete();
  TModeleScan& modele = FSession.Modele();
  IScanSink& sink = FSession.Sink();
  dossier->Etat = TEtatDossier::Normal;  // reached and listed
  // Until its last entry is in: a cancel or an error in between leaves
  // the rest of the listing out of its total.
  dossier->ListeCoupee = true;
  std::size_t ajoutees = 0;
  if (!NonCompris.empty()) {
    dossier->LignesNonComprises = static_cast<Integer>(NonCompris.size());
    sink.LogText(MessageTraduit(u"LignesNonComprises",
                                {dossier->Chemin, IntToStr(NonCompris.size()), NonCompris.front()},
                                dossier->Chemin + u": " + NonCompris.front()));
  }
  for (const TEntree& e : Entrees) {
    if (e.Dossier) {
      TDossier* c = modele.AjouteDossier(dossier, e.Nom, e.Octets);
      c->Lien = e.Lien;
      if (e.Boucle) {
        c->Etat = TEtatDossier::Boucle;
        if (!e.Retour.empty()) c->Reponse = DecodeWireText(e.Retour);
      } else {
        c->Etat = TEtatDossier::NonParcouru;  // until its own listing
      }
      if (FDossiers.size() <= e.Numero) FDossiers.resize(e.Numero + 1);
      FDossiers[e.Numero] = c;
      sink.FolderAdded(c);
      if (e.Boucle) sink.FolderMarked(c);
    } else {
      TFichier* f = dossier->AjouteFichier(e.Nom, e.Octets, e.Taille, e.Date);
      sink.FileAdded(f);
    }
    ++ajoutees;
    if (!annuleAvant && Arrete()) break;
  }
  dossier->ListeCoupee = ajoutees < Entrees.size();
  sink.TotalsChanged(dossier);
}
