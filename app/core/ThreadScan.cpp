#include "app/core/ThreadScan.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/core/Messages.h"
#include "app/core/TriNoms.h"
#include "net/netutil.h"
#include "rtl/CountScope.h"
#include "rtl/FlagScope.h"
#include "rtl/Format.h"
#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

// ---------------------------------------------------------------- helpers

String NomRacineHote(const String& Host, Integer Port) { return Host + u":" + IntToStr(Port); }

String CleServeur(const String& Host, const String& Port, const String& User) {
  return LowerCase(Host) + u":" + Port + u" " + User;
}

String ServeurFTP(const TFTPSend& FTP) {
  const String& hote = FTP.TargetHost;
  return (hote.find(u':') == String::npos ? hote : u"[" + hote + u"]") + u":" + FTP.TargetPort;
}

String RaisonConnexion(const TFTPSend& FTP) {
  if (const TTCPBlockSocket* sock = FTP.Sock(); sock && sock->LastError() != 0)
    return ServeurFTP(FTP) + u": " + sock->LastErrorDesc() + u" (" + IntToStr(sock->LastError()) + u")";
  return ServeurFTP(FTP) + u": no reply";
}

String RaisonEchec(const TFTPSend& FTP) {
  // The socket's error first: after a refused connect or a time-out the
  // reply fields still hold an earlier connection's last reply.
  if (const TTCPBlockSocket* sock = FTP.Sock(); sock && sock->LastError() != 0) return RaisonConnexion(FTP);
  if (FTP.ResultCode() != 0) return FTP.ResultString();
  return RaisonConnexion(FTP);
}

AnsiString CheminDepart(const AnsiString& DossierLogin, const AnsiString& Depart) {
  if (Depart.empty() || Depart[0] == '/') return Depart;
  AnsiString base = DossierLogin.empty() ? AnsiString("/") : DossierLogin;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base == "/" ? "/" + Depart : base + "/" + Depart;
}

namespace {

template <class S>
S NormaliseCheminDe(const S& Chemin) {
  using C = typename S::value_type;
  const C slash = C('/');
  const bool absolu = Chemin.empty() || Chemin[0] == slash;
  std::vector<S> parts;
  std::size_t i = 0;
  while (i <= Chemin.size()) {
    std::size_t j = Chemin.find(slash, i);
    if (j == S::npos) j = Chemin.size();
    S part = Chemin.substr(i, j - i);
    const bool point = part.size() == 1 && part[0] == C('.');
    const bool pointPoint = part.size() == 2 && part[0] == C('.') && part[1] == C('.');
    if (part.empty() || point) {
      // nothing
    } else if (pointPoint) {
      const S& last = parts.empty() ? part : parts.back();
      const bool lastUp = last.size() == 2 && last[0] == C('.') && last[1] == C('.');
      if (!parts.empty() && !lastUp) {
        parts.pop_back();
      } else if (!absolu) {
        parts.push_back(part);
      }
    } else {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  S out;
  for (const S& p : parts) {
    if (!out.empty() || absolu) out += slash;
    out += p;
  }
  if (out.empty() && absolu) out += slash;
  return out;
}

}  // namespace

String NormaliseChemin(const String& Chemin) { return NormaliseCheminDe(Chemin); }
AnsiString NormaliseChemin(const AnsiString& Chemin) { return NormaliseCheminDe(Chemin); }

AnsiString CheminCible(const AnsiString& Dossier, const AnsiString& Cible) {
  if (!Cible.empty() && Cible[0] == '/') return NormaliseChemin(Cible);
  return NormaliseChemin((Dossier.empty() ? AnsiString("/") : Dossier) + "/" + Cible);
}

bool CibleDansAncetres(const std::vector<AnsiString>& Reels, const AnsiString& Cible) {
  if (Cible.empty() || Cible[0] != '/') return false;
  for (const AnsiString& reel : Reels) {
    if (reel == Cible || Cible == "/") return true;
    if (reel.size() > Cible.size() && reel.compare(0, Cible.size(), Cible) == 0 && reel[Cible.size()] == '/')
      return true;
  }
  return false;
}

bool LienVersAncetre(const String& Dossier, const String& Cible) {
  if (Cible.empty()) return false;
  const String dossier = NormaliseChemin(Dossier.empty() ? String(u"/") : Dossier);
  const String cible = NormaliseChemin(Cible[0] == u'/' ? Cible : dossier + u"/" + Cible);
  if (cible.empty() || cible[0] != u'/') return false;
  if (cible == u"/" || cible == dossier) return true;
  return dossier.size() > cible.size() && dossier.compare(0, cible.size(), cible) == 0 && dossier[cible.size()] == u'/';
}

namespace {

struct TEntree {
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

// A translated text with its arguments; a text Format refuses shows the
// text and the arguments after it.
String Message(const String& Cle, std::initializer_list<TVarRec> Args, const String& Repli) {
  try {
    return Format(AppMsg(Cle), Args);
  } catch (const Exception&) {
    return AppMsg(Cle) + u" " + Repli;
  }
}

}  // namespace

// ---------------------------------------------------------------- worker

ThreadScan::ThreadScan(TScanSession& Session, IDispatcher& Dispatcher)
    : TThread(true), FSession(Session), FDispatcher(Dispatcher), FFTP(Session.FTP()) {}

void ThreadScan::Send(std::function<void()> Work) { FSession.Remet(FDispatcher, std::move(Work)); }

void ThreadScan::PlusTard(std::function<void()> Work) { FSession.RemetPlusTard({std::move(Work), nullptr, -1, {}}); }

void ThreadScan::TextePlusTard(int Panel, String Text) {
  FSession.RemetPlusTard({nullptr, nullptr, Panel, std::move(Text)});
}

TDossier* ThreadScan::Numerote(std::size_t Numero) const {
  // Never created when a cancel or an error cut the listing that held it.
  return Numero < FDossiers.size() ? FDossiers[Numero] : nullptr;
}

void ThreadScan::ConnexionPerdue(const String& Commande) {
  const TTCPBlockSocket* sock = FFTP.Sock();
  // A wait that StopScan broke is not the server's doing.
  FConnexionPerdue = !(sock && sock->LastError() == WirraErr::Stopped);
  throw EScanError(Commande + u": " + RaisonConnexion(FFTP));
}

void ThreadScan::Execute() {
  try {
    bool racineAtteinte;
    {
      TDelaiCourt delai(FFTP, FDelaiRacineMs);
      racineAtteinte = FFTP.ChangeWorkingDirRaw(FCwdRacine);
    }
    if (!racineAtteinte) {
      // A start folder that cannot be entered (missing, forbidden) is an
      // error, not an empty folder: the root is marked and never listed.
      // Without a reply the connection is gone and nothing is known of the
      // folder: it stays unreached.
      if (FFTP.ResultCode() == 0) ConnexionPerdue(u"CWD " + FCheminRacine);
      const String raison = RaisonEchec(FFTP);
      FFin = Terminated() ? TFinScan::Annule : TFinScan::Erreur;
      FMessage = u"CWD " + FCheminRacine + u": " + raison;
      if (!Terminated())
        PlusTard([this, raison] {
          FRacine->Etat = TEtatDossier::AccesRefuse;
          FRacine->Reponse = raison;
          FSession.FSink.FolderMarked(FRacine);
        });
      return;
    }
    TextePlusTard(Panneau::Progression, u"racine");
    TDossierAParcourir racine;
    racine.Chemin = FCheminRacine;
    racine.Octets = FOctetsRacine;
    racine.PrefixeEnfants = FPrefixeRacine;
    racine.PrefixeOctets = FPrefixeRacineOctets;
    racine.Reel = NormaliseChemin(FOctetsRacine);
    ScanDossier(racine, true, 0);
    FFin = Terminated() ? TFinScan::Annule : TFinScan::Termine;
  } catch (const Exception& e) {
    FFin = Terminated() ? TFinScan::Annule : TFinScan::Erreur;
    FMessage = e.Message();
  } catch (const std::exception& e) {
    FFin = Terminated() ? TFinScan::Annule : TFinScan::Erreur;
    FMessage = UTF8ToUTF16(e.what());
  } catch (...) {
    // Reported: the completion step shows FMessage as the scan's error.
    FFin = Terminated() ? TFinScan::Annule : TFinScan::Erreur;
    FMessage = u"unknown error";
  }
}

void ThreadScan::DoTerminate() {
  try {
    Send([this] { FSession.ScanTermine(this); });
  } catch (...) {
    // Dispatcher shut down: StopScan (or the session's destructor) runs the
    // completion step itself once it sees the thread finished.
  }
}

void ThreadScan::ScanDossier(const TDossierAParcourir& D, bool Racine, int Profondeur) {
  const std::size_t numero = D.Numero;
  auto marque = [this, numero](TEtatDossier etat, String reponse) {
    PlusTard([this, numero, etat, reponse = std::move(reponse)]() mutable {
      TDossier* dossier = Numerote(numero);
      if (!dossier) return;
      dossier->Etat = etat;
      dossier->Reponse = std::move(reponse);
      FSession.FSink.FolderMarked(dossier);
    });
  };

  AnsiString reel = D.Reel;
  if (!Racine) {
    // The root's change of folder was made before the walk.
    TextePlusTard(Panneau::Progression, D.Chemin);
    if (!FFTP.ChangeWorkingDirRaw(D.Octets)) {
      if (FFTP.ResultCode() == 0) ConnexionPerdue(u"CWD " + D.Chemin);
      marque(TEtatDossier::AccesRefuse, FFTP.ResultString());
      return;
    }
    if (D.Lien) {
      // Where the server says the link took us: a folder being walked, or
      // one above them, would be walked again.
      const AnsiString pwd = FFTP.GetCurrentDirRaw();
      if (FFTP.ResultCode() == 0) ConnexionPerdue(u"PWD " + D.Chemin);
      if (!pwd.empty() && pwd[0] == '/') {
        const AnsiString ici = NormaliseChemin(pwd);
        if (CibleDansAncetres(FReels, ici)) {
          marque(TEtatDossier::Boucle, DecodeWireText(ici));
          return;
        }
        if (reel.empty()) reel = ici;
      }
    }
  }
  if (reel.empty()) reel = NormaliseChemin(D.Octets);
  if (!FFTP.List(String(), false)) {
    if (FFTP.ResultCode() == 0) ConnexionPerdue(u"LIST " + D.Chemin);
    marque(TEtatDossier::ListeEchouee, FFTP.ResultString());
    return;
  }

  // The listing, copied for the hand-over.
  FReels.push_back(reel);
  const TScopeExit depile([this] { FReels.pop_back(); });
  const TFTPList* liste = FFTP.FtpList();
  const Integer n = liste->Count();
  std::vector<TEntree> entrees;
  entrees.reserve(static_cast<std::size_t>(n));
  const bool tropProfond = Profondeur + 1 > FProfondeurMax;
  for (Integer i = 0; i < n; ++i) {
    const TFTPListRec* rec = liste->Items(i);
    TEntree e;
    e.Nom = rec->FileName;
    e.Octets = rec->RawFileName;
    e.Dossier = rec->Directory;
    e.Taille = rec->FileSize;
    e.Date = rec->FileTime;
    if (e.Dossier) {
      e.Lien = !rec->LinkTarget.empty() ||
               (!rec->Permission.empty() && (rec->Permission[0] == u'l' || rec->Permission[0] == u'L'));
      e.Reel = rec->LinkTarget.empty() ? AnsiString() : CheminCible(reel, rec->LinkTarget);
      if (!e.Reel.empty() && CibleDansAncetres(FReels, e.Reel)) e.Retour = e.Reel;
      e.Boucle = tropProfond || !e.Retour.empty();
      if (!e.Lien) e.Reel = reel == "/" ? "/" + e.Octets : reel + "/" + e.Octets;
    }
    entrees.push_back(std::move(e));
  }
  // Folders in the order the system's file manager gives their names
  // (TriNoms.h), each in a slot a folder had in the listing: the tree, the
  // pie and the walk follow it.
  {
    std::vector<std::size_t> places;
    std::vector<TEntree> dossiers;
    for (std::size_t i = 0; i < entrees.size(); ++i)
      if (entrees[i].Dossier) {
        places.push_back(i);
        dossiers.push_back(std::move(entrees[i]));
      }
    std::stable_sort(dossiers.begin(), dossiers.end(),
                     [](const TEntree& a, const TEntree& b) { return CompareNoms(a.Nom, b.Nom) < 0; });
    for (std::size_t k = 0; k < places.size(); ++k) entrees[places[k]] = std::move(dossiers[k]);
  }
  std::vector<String> nonCompris = liste->NotUnderstoodLines();
  FLignesNonComprises += static_cast<Integer>(nonCompris.size());

  // The sub-folders, numbered now in the order the hand-over creates them,
  // with the paths the model gives them.
  std::vector<TDossierAParcourir> enfants;
  for (TEntree& e : entrees) {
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
  PlusTard([this, numero, entrees = std::move(entrees), nonCompris = std::move(nonCompris)] {
    // A cancel drops the listings that had not reached the window yet:
    // their folders stay unscanned.
    TDossier* const dossier = Numerote(numero);
    if (Terminated() || !dossier) return;
    TModeleScan& modele = FSession.FModele;
    IScanSink& sink = FSession.FSink;
    dossier->Etat = TEtatDossier::Normal;  // reached and listed
    // Until its last entry is in: a cancel or an error in between leaves
    // the rest of the listing out of its total.
    dossier->ListeCoupee = true;
    std::size_t ajoutees = 0;
    if (!nonCompris.empty()) {
      dossier->LignesNonComprises = static_cast<Integer>(nonCompris.size());
      sink.LogText(Message(u"LignesNonComprises", {dossier->Chemin, IntToStr(nonCompris.size()), nonCompris.front()},
                           dossier->Chemin + u": " + nonCompris.front()));
    }
    for (const TEntree& e : entrees) {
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
      if (Terminated()) break;
    }
    dossier->ListeCoupee = ajoutees < entrees.size();
    sink.TotalsChanged(dossier);
  });

  for (const TDossierAParcourir& c : enfants) {
    if (Terminated()) break;
    if (c.Entrer) ScanDossier(c, false, Profondeur + 1);
  }
}

// ---------------------------------------------------------------- session

TScanSession::TScanSession(TFTPSend& FTP, IScanSink& Sink, IDispatcher* Dispatcher)
    : FFTP(FTP), FSink(Sink), FDispatcher(Dispatcher ? Dispatcher : MainDispatcher()) {
  if (!FDispatcher) throw EArgumentException(u"TScanSession needs a dispatcher");
}

TScanSession::~TScanSession() {
  try {
    StopScan();
  } catch (...) {
    // A destructor cannot report; Reap below still waits for the thread.
  }
  Reap();
}

void TScanSession::Remet(IDispatcher& Dispatcher, std::function<void()> Work) {
  Dispatcher.Send([this, &Work] {
    // What the worker queued before comes first.
    ExecuteRemises(0);
    // While a worker waits for this hand-over it cannot end: the session
    // must not wait for it (StopScan) nor reuse the client meanwhile.
    const TCountScope remise(FDansRemise);
    Work();
  });
}

// ---------------------------------------------------------------- queued hand-overs

namespace {
// How long one posted run of the queue may hold the window before it lets
// the window answer and goes on with the rest.
constexpr Cardinal BudgetRemisesMs = 40;
}  // namespace

void TScanSession::NouvellesRemises() {
  const std::lock_guard<std::mutex> lock(FRemisesLock);
  FRemises.clear();
  FRemiseEchouee = false;
  FErreurRemise.clear();
}

bool TScanSession::RemiseEchouee(String& Message) {
  const std::lock_guard<std::mutex> lock(FRemisesLock);
  if (FRemiseEchouee) Message = FErreurRemise;
  return FRemiseEchouee;
}

void TScanSession::RemetPlusTard(TRemise Remise) {
  bool reveil = false, rattrape = false;
  {
    const std::lock_guard<std::mutex> lock(FRemisesLock);
    if (FRemiseEchouee) throw EScanError(FErreurRemise);
    FRemises.push_back(std::move(Remise));
    rattrape = FRemises.size() >= MaxRemises;
    const bool attendue = !FRemisesParMinuterie.load() || FRemises.size() >= MaxRemises / 4;
    if (!FReveilPoste && attendue) reveil = FReveilPoste = true;
  }
  if (reveil) PosteReveil();
  // The window fell behind: wait until it has run what is queued.
  if (rattrape) Remet(*FDispatcher, [] {});
}

void TScanSession::PosteReveil() {
  FDispatcher->Post([vivant = std::weak_ptr<bool>(FVivant), this] {
    if (!vivant.lock()) return;
    {
      const std::lock_guard<std::mutex> lock(FRemisesLock);
      FReveilPoste = false;
    }
    ExecuteRemises(BudgetRemisesMs);
  });
}

std::size_t TScanSession::RemisesEnAttente() const {
  const std::lock_guard<std::mutex> lock(FRemisesLock);
  return FRemises.size();
}

void TScanSession::VideRemises() {
  if (IsUIThread()) ExecuteRemises(0);
}

void TScanSession::RetireFichiers(std::vector<TFichier*>& Fichiers) {
  if (Fichiers.empty()) return;
  FSink.FilesRemoving(Fichiers);
  Fichiers.front()->Dossier->DelFiles(Fichiers);
  Fichiers.clear();
}

void TScanSession::ExecuteRemises(Cardinal BudgetMs) {
  using Horloge = std::chrono::steady_clock;
  const auto fin = Horloge::now() + std::chrono::milliseconds(BudgetMs);
  // Work that runs a message loop (a box) may come back here: the outer
  // run keeps the order.
  if (FExecutionRemises) return;
  const TFlagScope execution(FExecutionRemises);
  std::deque<TRemise> lot;
  {
    const std::lock_guard<std::mutex> lock(FRemisesLock);
    lot.swap(FRemises);
  }
  const TCountScope remise(FDansRemise);
  std::vector<TFichier*> fichiers;
  // The last status-bar text of a row of them, shown before what follows.
  int panneau = -1;
  String texte;
  auto montre = [&] {
    if (panneau >= 0) FSink.StatusText(panneau, texte);
    panneau = -1;
  };
  try {
    while (!lot.empty()) {
      TRemise r = std::move(lot.front());
      lot.pop_front();
      if (r.Fichier) {
        if (!fichiers.empty() && fichiers.front()->Dossier != r.Fichier->Dossier) {
          montre();
          RetireFichiers(fichiers);
        }
        fichiers.push_back(r.Fichier);
      } else if (r.Panneau >= 0) {
        if (panneau >= 0 && panneau != r.Panneau) montre();
        panneau = r.Panneau;
        texte = std::move(r.Texte);
      } else {
        montre();
        RetireFichiers(fichiers);
        if (r.Work) r.Work();
      }
      if (BudgetMs > 0 && !lot.empty() && Horloge::now() >= fin) break;
    }
    montre();
    RetireFichiers(fichiers);
  } catch (...) {
    String message = u"unknown error";
    try {
      throw;
    } catch (const Exception& e) {
      message = e.Message();
    } catch (const std::exception& e) {
      message = UTF8ToUTF16(e.what());
    } catch (...) {
    }
    const std::lock_guard<std::mutex> lock(FRemisesLock);
    FRemiseEchouee = true;
    FErreurRemise = message;
    FRemises.clear();
    return;
  }
  if (lot.empty()) return;
  // Out of time: the rest goes back in front of what came meanwhile.
  bool reveil = false;
  {
    const std::lock_guard<std::mutex> lock(FRemisesLock);
    while (!lot.empty()) {
      FRemises.push_front(std::move(lot.back()));
      lot.pop_back();
    }
    if (!FReveilPoste) reveil = FReveilPoste = true;
  }
  if (reveil) PosteReveil();
}

void TScanSession::Statut(int Panel, const String& Text) { FSink.StatusText(Panel, Text); }

void TScanSession::Reap() {
  // One still in its end step's hand-over (a log-in's end starts the scan)
  // waits for the caller: deleting it would wait for ever.
  if (FFini && FFini->Finished()) FFini.reset();
  if (FTravailFini && FTravailFini->Finished()) FTravailFini.reset();
}

void TScanSession::LitDossierLogin() {
  const AnsiString pwd = FFTP.GetCurrentDirRaw();
  FDossierLogin = !pwd.empty() && pwd[0] == '/' ? pwd : AnsiString("/");
  FSocketLogin = FFTP.Sock() ? FFTP.Sock()->Socket() : INVALID_SOCKET_HANDLE;
}

String TScanSession::DossierLogin() const { return DecodeWireText(FDossierLogin); }

bool TScanSession::ConnexionOuverte() const {
  if (Occupee()) return false;
  const TTCPBlockSocket* sock = FFTP.Sock();
  return sock && sock->Socket() != INVALID_SOCKET_HANDLE;
}

// ---------------------------------------------------------------- other workers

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

ThreadLogin::ThreadLogin(TScanSession& Session, const TParamsConnexion& P) : TTravailSession(Session), FParams(P) {}

void ThreadLogin::TerminatedSet() { FAnnule.store(true); }

void ThreadLogin::Execute() {
  TFTPSend& ftp = FSession.FFTP;
  TTCPBlockSocket* sock = ftp.Sock();
  // Lent to the control connection for the log-in: a cancel ends the wait
  // in progress and every later one, also one made before the socket was.
  sock->SetStopSignal(&FAnnule);
  const TScopeExit rend([&ftp] { ftp.Sock()->SetStopSignal(ftp.StopSignal()); });
  try {
    if (sock->Socket() != INVALID_SOCKET_HANDLE) {
      TDelaiCourt delai(ftp, FSession.DelaiLoginMs);
      if (ftp.Logout()) Remet([this] { FSession.Statut(Panneau::Connexion, AppMsg(u"Deco")); });
    }
    if (Terminated()) return;
    ftp.TargetHost = FParams.Host;
    ftp.TargetPort = IntToStr(FParams.Port);
    ftp.UserName = FParams.User;
    ftp.Password = FParams.Pass;
    ftp.PassiveMode = FParams.Passif;
    TDelaiCourt delai(ftp, FSession.DelaiLoginMs);
    FDelaiMs = ftp.Timeout;
    FConnecte = ftp.Login() && !Terminated();
    // Connected, and not a byte came before the wait ran out: the greeting.
    FSansAccueil = !FConnecte && !Terminated() && sock->Socket() != INVALID_SOCKET_HANDLE && sock->RecvCounter() == 0 &&
                   sock->LastError() == WirraErr::TimedOut;
    // Read once, right after the log-in: later the connection stands
    // wherever the last scan or deletion left it.
    if (FConnecte) FSession.LitDossierLogin();
    FConnecte = FConnecte && !Terminated();
  } catch (...) {
    FConnecte = false;
  }
  // A refused or cancelled log-on leaves nothing open: no deletion is
  // offered on it, and the next log-in does not QUIT into it.
  if (!FConnecte) {
    if (!Terminated()) FRaison = RaisonEchec(ftp);
    sock->CloseSocket();
  }
}

void ThreadLogin::Termine() {
  TScanSession& s = FSession;
  const bool connecte = FConnecte;
  const bool annule = Terminated() && !connecte;
  const TParamsConnexion p = FParams;
  s.FSink.LoginFinished(connecte);
  s.FSink.ConnectionChanged(connecte);
  if (!connecte) {
    s.Statut(Panneau::Connexion, AppMsg(annule ? u"Deco" : u"Erreur"));
    if (annule) s.Statut(Panneau::Progression, AppMsg(u"Annule"));
    if (!annule) {
      if (FSansAccueil) {
        const String secondes = IntToStr((FDelaiMs + 999) / 1000);
        FRaison = ServeurFTP(s.FFTP) + u": " + Message(u"SansAccueil", {secondes}, secondes);
      }
      s.FDerniereErreur = FRaison;
      const String texte = TexteErreur(FRaison);
      s.Statut(Panneau::Progression, texte);
      s.FSink.LogError(texte);
    }
    return;
  }
  s.FReconnexionPermise = true;
  s.Statut(Panneau::Connexion, AppMsg(u"Connecte"));
  s.LanceScan(p.Racine, p.Host, p.Port);
}

void TScanSession::TravailTermine(TTravailSession* Worker) {
  const bool login = Worker && FLogin.get() == Worker;
  if (!Worker || (!login && FSuppression.get() != Worker)) return;
  ExecuteRemises(0);
  // The worker waits for this step: it is deleted later (Reap).
  FTravailFini.reset();
  if (login)
    FTravailFini = std::move(FLogin);
  else
    FTravailFini = std::move(FSuppression);
  // The worker's body has returned: it holds nothing the session may wait
  // for, so this step may start the next one (the scan after a log-in).
  const int remise = FDansRemise;
  FDansRemise = 0;
  const TScopeExit rend([this, remise] { FDansRemise = remise; });
  Worker->Termine();
}

bool TScanSession::LanceTravail(std::unique_ptr<TTravailSession> Worker) {
  if (Occupee() || FDansRemise > 0 || !Worker) return false;
  Reap();
  NouvellesRemises();
  FSuppression = std::move(Worker);
  FSuppression->Start();
  return true;
}

// ---------------------------------------------------------------- session

bool TScanSession::Connecte(const TParamsConnexion& P) {
  if (FLogin || FSuppression || FDansRemise > 0) return false;
  const bool remplace = FThread != nullptr;
  {
    FRemplacement = remplace;
    const TScopeExit fin([this] { FRemplacement = false; });
    StopScan();
  }
  if (Occupee()) return false;
  if (remplace) {
    // The sink let go of the stopped scan's objects in ScanFinished.
    FModele.Clear();
    FTailleTotale = 0;
  } else if (FModele.Racine() && CleServeur(P.Host, IntToStr(P.Port), P.User) != FServeurModele) {
    FSink.ResultDropped();
    FModele.Clear();
    FTailleTotale = 0;
  }
  Reap();
  FDossierLogin.clear();
  FSocketLogin = INVALID_SOCKET_HANDLE;
  FReconnexionPermise = false;
  FDerniereErreur.clear();
  FLogin = std::make_unique<ThreadLogin>(*this, P);
  FSink.LoginStarted();
  const String cible = NomRacineHote(P.Host, P.Port);
  Statut(Panneau::Progression, Message(u"ConnexionA", {cible}, cible));
  FLogin->Start();
  return true;
}

bool TScanSession::LanceScan(const String& StartFolder, const String& Host, Integer Port) {
  if (Occupee() || FDansRemise > 0) return false;
  Reap();
  auto worker = std::make_unique<ThreadScan>(*this, *FDispatcher);
  worker->FProfondeurMax = ProfondeurMax;
  // The views let go of the old model's objects before they are destroyed.
  FSink.ScanStarted();
  // A connection this session did not log in: its folder now is the best
  // guess of its login folder.
  if (FFTP.Sock() && FFTP.Sock()->Socket() != FSocketLogin) LitDossierLogin();
  FFTP.ListHidden = true;
  FServeurModele = CleServeur(FFTP.TargetHost, FFTP.TargetPort, FFTP.UserName);
  const AnsiString chemin =
      StartFolder.empty() ? FDossierLogin : CheminDepart(FDossierLogin, FFTP.EncodeText(StartFolder));
  TDossier* racine;
  if (!StartFolder.empty()) {
    // Sub-folder paths are the start folder's plain concatenations.
    racine = FModele.CreeRacine(DecodeWireText(chemin), chemin, chemin);
    FSink.StartFolderShown(racine->Chemin);
  } else {
    AnsiString prefixe = chemin;
    while (!prefixe.empty() && prefixe.back() == '/') prefixe.pop_back();
    racine = FModele.CreeRacine(NomRacineHote(Host, Port), chemin, prefixe);
  }
  // Every scan starts from its root, wherever the connection stands: the
  // worker's first command, so that a silent server holds no window.
  worker->FCwdRacine = chemin;
  worker->FDelaiRacineMs = DelaiLoginMs;
  racine->Etat = TEtatDossier::NonParcouru;
  worker->strRacine = racine->Nom;
  worker->FRacine = racine;
  worker->FDossiers = {racine};
  worker->FCheminRacine = racine->Chemin;
  worker->FOctetsRacine = racine->CheminOctets;
  worker->FPrefixeRacine = FModele.PrefixeRacine();
  worker->FPrefixeRacineOctets = FModele.PrefixeRacineOctets();
  NouvellesRemises();
  FSink.FolderAdded(racine);
  FThread = std::move(worker);
  FThread->Start();
  return true;
}

void TScanSession::WaitClick() {
  if (TThread* t = Travailleur()) t->Terminate();
}

TThread* TScanSession::Travailleur() const {
  if (FThread) return FThread.get();
  if (FLogin) return FLogin.get();
  return FSuppression.get();
}

void TScanSession::ScanTermine(ThreadScan* Thread) {
  if (!Thread || FThread.get() != Thread) return;
  ExecuteRemises(0);
  String echec;
  if (RemiseEchouee(echec) && Thread->FFin != TFinScan::Erreur) {
    // The walk had ended when the window failed on its last work.
    Thread->FFin = Thread->Terminated() ? TFinScan::Annule : TFinScan::Erreur;
    Thread->FMessage = echec;
  }
  FFini.reset();  // an older finished worker, long done
  FFini = std::move(FThread);
  FTailleTotale = FModele.Total();
  Thread->Taille = FTailleTotale;
  TResultatScan r;
  r.Fin = Thread->FFin;
  r.TailleTotale = FTailleTotale;
  r.Message = Thread->FMessage;
  r.Racine = FModele.Racine();
  r.LignesNonComprises = Thread->FLignesNonComprises;
  r.ConnexionPerdue = Thread->FConnexionPerdue;
  r.Remplace = FRemplacement;
  r.DossiersIllisibles = MarqueDossiersPartiels(r.Racine);
  r.Partiel = r.Racine && r.Racine->Partiel;
  if (r.ConnexionPerdue) {
    // The worker has returned: nothing drives the client now. Nothing more
    // can be asked on this connection, and a later log-in must not QUIT
    // into it first.
    if (TTCPBlockSocket* s = FFTP.Sock()) s->CloseSocket();
    FSink.ConnectionChanged(false);
    Statut(Panneau::Connexion, AppMsg(u"ConnexionPerdue"));
  } else if (r.Racine && r.Racine->Etat == TEtatDossier::AccesRefuse) {
    Statut(Panneau::Connexion, AppMsg(u"RacineIntrouvable"));
  }
  if (r.Fin == TFinScan::Erreur) {
    const String texte = r.Message.empty() ? AppMsg(u"Erreur")
                         : r.Partiel       ? Message(u"ErreurPartiel", {r.Message}, r.Message)
                                           : TexteErreur(r.Message);
    Statut(Panneau::Progression, texte);
    FSink.LogError(texte);
  } else if (r.Fin == TFinScan::Annule) {
    Statut(Panneau::Progression, AppMsg(r.Partiel ? u"AnnulePartiel" : u"Annule"));
  } else if (r.DossiersIllisibles > 0) {
    const String texte = Message(u"TerminePartiel", {IntToStr(r.DossiersIllisibles)}, IntToStr(r.DossiersIllisibles));
    Statut(Panneau::Progression, texte);
    FSink.LogText(texte);
  } else if (r.LignesNonComprises > 0) {
    Statut(Panneau::Progression,
           Message(u"TermineIncomplet", {IntToStr(r.LignesNonComprises)}, IntToStr(r.LignesNonComprises)));
  } else {
    Statut(Panneau::Progression, AppMsg(u"Termine"));
  }
  FSink.ScanFinished(r);
}

void TScanSession::StopScan() {
  if (FDansRemise > 0) {
    // Called from a sink call during a hand-over: the worker waits for us,
    // so waiting for it would never end. Ask it to end; it will.
    if (TThread* t = Travailleur()) t->Terminate();
    return;
  }
  if (!Travailleur()) {
    Reap();
    return;
  }
  FDernierArretForce = false;
  Statut(Panneau::Connexion, AppMsg(u"WaitDeco"));
  // Only one worker runs at a time; the end step of a log-in may start a
  // scan, which is stopped in turn.
  while (TThread* t = Travailleur()) {
    auto fini = [this, t] { return Travailleur() != t || t->Finished(); };
    for (int round = 0; round < ToursArret && !fini(); ++round) {
      t->Terminate();
      FDispatcher->WaitServingSends(fini, DureeTourMs);
    }
    if (!fini()) {
      // Stuck in an FTP command: stop the client's pending wait (the
      // worker then fails at once and ends) and keep serving until it has.
      FDernierArretForce = true;
      while (!fini()) {
        t->Terminate();
        if (TTCPBlockSocket* s = FFTP.Sock()) s->SetStopFlag(true);
        if (TTCPBlockSocket* s = FFTP.DSock()) s->SetStopFlag(true);
        FDispatcher->WaitServingSends(fini, DureeTourMs);
      }
    }
    // Finished without its end step (the dispatcher was shut down).
    if (Travailleur() == t) {
      if (FThread.get() == t)
        ScanTermine(FThread.get());
      else if (FLogin.get() == t)
        TravailTermine(FLogin.get());
      else
        TravailTermine(FSuppression.get());
    }
  }
  Reap();
  if (FDernierArretForce) {
    // The control connection is out of step with the server now.
    if (TTCPBlockSocket* s = FFTP.Sock()) {
      s->CloseSocket();
      s->SetStopFlag(false);
    }
    if (TTCPBlockSocket* s = FFTP.DSock()) {
      s->CloseSocket();
      s->SetStopFlag(false);
    }
  }
}

void TScanSession::Deconnecte() {
  if (FDansRemise > 0) return;
  // A deletion stops between two commands, as at the busy bar's click, and
  // says what went before the connection closes.
  StopScan();
  FReconnexionPermise = false;
  // QUIT fails where a forced stop closed the connection or the server has
  // gone: the connection is closed either way, and the window says so.
  FFTP.Logout();
  if (TTCPBlockSocket* s = FFTP.Sock()) s->CloseSocket();
  FSink.ConnectionChanged(false);
  Statut(Panneau::Connexion, AppMsg(u"Deco"));
}

bool TScanSession::Reconnecte(String& Raison) {
  if (Occupee() || FDansRemise > 0 || !IsUIThread()) {
    Raison.clear();
    return false;
  }
  return ReconnecteAvec(Raison, [](const std::function<void()>& Work) { Work(); });
}

bool TScanSession::ReconnecteAvec(String& Raison, const std::function<void(std::function<void()>)>& Visible) {
  if (!FReconnexionPermise) {
    Raison = AppMsg(u"Deco");
    return false;
  }
  auto echec = [this, &Visible](const String& Why) {
    Visible([this] {
      FSink.ConnectionChanged(false);
      Statut(Panneau::Connexion, AppMsg(u"Erreur"));
    });
    return Why;
  };
  TDelaiCourt delai(FFTP, DelaiLoginMs);
  if (!FFTP.Login()) {
    const String why = RaisonEchec(FFTP);
    // A refusal is the server's reply; a failed connection names the
    // server itself.
    const bool refus = FFTP.ResultCode() != 0 && (!FFTP.Sock() || FFTP.Sock()->LastError() == 0);
    // Left open by a refused log-on; the next attempt opens a new one.
    if (TTCPBlockSocket* sock = FFTP.Sock()) sock->CloseSocket();
    Raison = echec(u"Login " + FFTP.UserName + (refus ? u"@" + FFTP.TargetHost : String()) + u": " + why);
    return false;
  }
  // The model's paths were made from the login folder: another one (another
  // account's home, another server behind the address) could give them
  // other meanings.
  const AnsiString pwd = FFTP.GetCurrentDirRaw();
  const AnsiString dossier = !pwd.empty() && pwd[0] == '/' ? pwd : AnsiString("/");
  if (dossier != FDossierLogin) {
    FFTP.Logout();
    Raison = echec(u"PWD \"" + DecodeWireText(dossier) + u"\" \u2260 \"" + DossierLogin() + u"\"");
    return false;
  }
  FSocketLogin = FFTP.Sock() ? FFTP.Sock()->Socket() : INVALID_SOCKET_HANDLE;
  Visible([this] {
    FSink.ConnectionChanged(true);
    Statut(Panneau::Connexion, AppMsg(u"Connecte"));
  });
  return true;
}
