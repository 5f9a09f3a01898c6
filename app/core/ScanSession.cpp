#include "app/core/ScanSession.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/core/CheminsScan.h"
#include "app/core/Messages.h"
#include "app/core/NomsServeur.h"
#include "app/core/ThreadLogin.h"
#include "app/core/ThreadScan.h"
#include "net/netutil.h"
#include "rtl/CountScope.h"
#include "rtl/FlagScope.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

String MessageTraduit(const String& Cle, std::initializer_list<TVarRec> Args, const String& Repli) {
  const String texte = AppMsg(Cle);
  if (texte.find(u'%') == String::npos) return texte + u" " + Repli;
  try {
    return Format(texte, Args);
  } catch (const Exception&) {
    return texte + u" " + Repli;
  }
}

bool DossierLoginRepondu(TFTPSend& FTP, AnsiString& Dossier) {
  Dossier = DossierLoginLu(FTP.GetCurrentDirRaw());
  return !FTP.ReplyOwed();
}

TScanSession::TScanSession(TFTPSend& FTP, IScanSink& Sink, IDispatcher* Dispatcher)
    : FFTP(FTP), FSink(Sink), FDispatcher(Dispatcher ? Dispatcher : MainDispatcher()) {
  if (!FDispatcher) throw EArgumentException(u"TScanSession needs a dispatcher");
  for (TTCPBlockSocket* s : {FFTP.Sock(), FFTP.DSock()}) {
    if (!s) continue;
    s->OnHeartbeat = [this, s](TObject*) { Battement(*s); };
    s->SetHeartbeatRate(PasBattementMs);
  }
  FFTP.SetCommandStop(&FArretDemande);
}

TScanSession::~TScanSession() {
  try {
    StopScan();
  } catch (...) {
    // A destructor cannot report; Reap below still waits for the thread.
  }
  Reap();
  FFTP.SetCommandStop(nullptr);
  for (TTCPBlockSocket* s : {FFTP.Sock(), FFTP.DSock()}) {
    if (!s) continue;
    s->OnHeartbeat = nullptr;
    s->SetHeartbeatRate(0);
  }
}

// ---------------------------------------------------------------- connect

bool TScanSession::Connecte(const TParamsConnexion& P) {
  if (FLogin || FSuppression || FDansRemise > 0) return false;
  const bool remplace = FThread != nullptr;
  {
    const TFlagScope remplacement(FRemplacement, remplace);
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
  Statut(Panneau::Progression, MessageTraduit(u"ConnexionA", {cible}, cible));
  FLogin->Start();
  return true;
}

// ---------------------------------------------------------------- log in

void TScanSession::TravailFini(TTravailSession& Worker) {
  // Not counted as a hand-over: the body has returned, and its end may
  // start the next worker.
  FDispatcher->Send([this, &Worker] { TravailTermine(&Worker); });
}

void TScanSession::TravailTermine(TTravailSession* Worker) {
  const bool login = Worker && FLogin.get() == Worker;
  if (!Worker || (!login && FSuppression.get() != Worker)) return;
  ExecuteRemises(0);
  // The worker waits for this step: it is deleted later (Reap).
  FTravailFini.reset();
  if (login) {
    FTravailFini = std::move(FLogin);
    const bool annule = FinArret(true);
    // The worker's body has returned: it holds nothing the session may
    // wait for, so this step may start the next one.
    FinLogin(static_cast<const ThreadLogin&>(*Worker), annule);
  } else {
    FTravailFini = std::move(FSuppression);
    FinArret(false);
    Worker->Termine();
  }
}

void TScanSession::FinLogin(const ThreadLogin& Login, bool Annule) {
  const TResultatLogin& r = Login.Resultat();
  // Asked to end: a log-in that got through whole just before keeps its
  // connection (in step: every reply was read), and starts no scan. One
  // the stop left out of step was closed (FinArret).
  const bool connecte = r.Connecte && FFTP.Sock() && FFTP.Sock()->Socket() != INVALID_SOCKET_HANDLE;
  const TParamsConnexion p = Login.Params();
  if (!r.DossierLogin.empty()) {
    FDossierLogin = r.DossierLogin;
    FSocketLogin = r.SocketLogin;
  }
  FSink.LoginFinished(connecte);
  FSink.ConnectionChanged(connecte);
  if (!connecte || Annule) {
    Statut(Panneau::Connexion, AppMsg(connecte ? u"Connecte" : Annule ? u"Deco" : u"Erreur"));
    if (connecte) FReconnexionPermise = true;
    if (Annule) {
      // The dialogue ends on a line of the log-in's own, as a scan's does.
      const String texte = AppMsg(u"Annule");
      Statut(Panneau::Progression, texte);
      FSink.LogText(texte);
    } else {
      String raison = r.Raison;
      if (r.SansAccueil) {
        const String secondes = IntToStr((r.DelaiMs + 999) / 1000);
        raison = ServeurFTP(FFTP) + u": " + MessageTraduit(u"SansAccueil", {secondes}, secondes);
      }
      FDerniereErreur = raison;
      const String texte = TexteErreur(raison);
      Statut(Panneau::Progression, texte);
      FSink.LogError(texte);
    }
    return;
  }
  FReconnexionPermise = true;
  Statut(Panneau::Connexion, AppMsg(u"Connecte"));
  DemarreScan(p.Racine, p.Host, p.Port);
}

// ---------------------------------------------------------------- scan

bool TScanSession::LanceScan(const String& StartFolder, const String& Host, Integer Port) {
  if (FDansRemise > 0) return false;
  return DemarreScan(StartFolder, Host, Port);
}

bool TScanSession::DemarreScan(const String& StartFolder, const String& Host, Integer Port) {
  if (Occupee()) return false;
  Reap();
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
  TDepartScan depart;
  depart.CwdRacine = chemin;
  depart.DelaiRacineMs = DelaiLoginMs;
  racine->Etat = TEtatDossier::NonParcouru;
  depart.Racine = racine;
  depart.CheminRacine = racine->Chemin;
  depart.OctetsRacine = racine->CheminOctets;
  depart.PrefixeRacine = FModele.PrefixeRacine();
  depart.PrefixeRacineOctets = FModele.PrefixeRacineOctets();
  depart.ProfondeurMax = ProfondeurMax;
  auto worker = std::make_unique<ThreadScan>(*this, depart);
  worker->strRacine = racine->Nom;
  NouvellesRemises();
  FSink.FolderAdded(racine);
  FThread = std::move(worker);
  FThread->Start();
  return true;
}

// ---------------------------------------------------------------- end of the scan

void TScanSession::ScanFini(ThreadScan& Worker) {
  Remet([this, &Worker] { ScanTermine(&Worker); });
}

namespace {

// The status text of a scan that ended without an error.
String TexteFinScan(const TResultatScan& R) {
  if (R.Fin == TFinScan::Annule) return AppMsg(R.Partiel ? u"AnnulePartiel" : u"Annule");
  if (R.DossiersIllisibles > 0)
    return MessageTraduit(u"TerminePartiel", {IntToStr(R.DossiersIllisibles)}, IntToStr(R.DossiersIllisibles));
  if (R.LignesNonComprises > 0)
    return MessageTraduit(u"TermineIncomplet", {IntToStr(R.LignesNonComprises)}, IntToStr(R.LignesNonComprises));
  return AppMsg(u"Termine");
}

}  // namespace

void TScanSession::ScanTermine(ThreadScan* Thread) {
  if (!Thread || FThread.get() != Thread) return;
  ExecuteRemises(0);
  const TFinParcours& parcours = Thread->Resultat();
  TResultatScan r;
  r.Fin = parcours.Fin;
  r.Message = parcours.Message;
  String echec;
  if (RemiseEchouee(echec) && r.Fin != TFinScan::Erreur) {
    // The walk had ended when the window failed on its last work.
    r.Fin = ArretDemande() ? TFinScan::Annule : TFinScan::Erreur;
    r.Message = echec;
  }
  FFini.reset();  // an older finished worker, long done
  FFini = std::move(FThread);
  FinArret(false);
  FTailleTotale = FModele.Total();
  Thread->Taille = FTailleTotale;
  r.TailleTotale = FTailleTotale;
  r.Racine = FModele.Racine();
  r.LignesNonComprises = parcours.LignesNonComprises;
  r.ConnexionPerdue = parcours.ConnexionPerdue;
  r.Remplace = FRemplacement;
  r.DossiersIllisibles = MarqueDossiersPartiels(r.Racine);
  r.Partiel = r.Racine && r.Racine->Partiel;
  if (r.ConnexionPerdue) {
    // The worker has returned: nothing drives the client now.
    ConnexionPerdue();
  } else if (r.Racine && r.Racine->Etat == TEtatDossier::AccesRefuse) {
    Statut(Panneau::Connexion, AppMsg(u"RacineIntrouvable"));
  }
  if (r.Fin == TFinScan::Erreur) {
    const String texte = r.Message.empty() ? AppMsg(u"Erreur")
                         : r.Partiel       ? MessageTraduit(u"ErreurPartiel", {r.Message}, r.Message)
                                           : TexteErreur(r.Message);
    Statut(Panneau::Progression, texte);
    FSink.LogError(texte);
  } else {
    // The log's dialogue ends on a line of the scan's own, as after any end.
    const String texte = TexteFinScan(r);
    Statut(Panneau::Progression, texte);
    FSink.LogText(texte);
  }
  FSink.ScanFinished(r);
}

// ---------------------------------------------------------------- stop and disconnect

void TScanSession::WaitClick() {
  if (TThread* t = Travailleur()) DemandeArret(*t);
}

void TScanSession::DemandeArret(TThread& T) {
  // The deadline before the flag: a wait that sees the flag finds it armed.
  // A log-in's waits end at once on the flag itself (ThreadLogin); the
  // others once the heartbeat finds the stop overdue. The first request
  // sets the deadline.
  if (&T != FLogin.get() && FArretEcheance.load() == 0)
    FArretEcheance.store(TThread::GetTickCount64() + static_cast<UInt64>(std::max(DelaiArretMs, 0)) + 1);
  FArretDemande.store(true);
  T.Terminate();
}

void TScanSession::Battement(TTCPBlockSocket& Socket) {
  const UInt64 echeance = FArretEcheance.load();
  if (echeance == 0 || TThread::GetTickCount64() < echeance) return;
  FAttenteCoupee.store(true);
  Socket.SetStopFlag(true);
}

bool TScanSession::FinArret(bool Login) {
  const bool demande = FArretDemande.exchange(false);
  FArretEcheance.store(0);
  FDernierArretForce = FAttenteCoupee.exchange(false);
  // A stop request no wait took must not cut the next command's (QUIT's).
  for (TTCPBlockSocket* s : {FFTP.Sock(), FFTP.DSock()})
    if (s) s->SetStopFlag(false);
  if (!demande) return false;
  // A data connection opened for a LIST the stop never sent.
  if (TTCPBlockSocket* d = FFTP.DSock()) d->CloseSocket();
  TTCPBlockSocket* sock = FFTP.Sock();
  if (!sock || sock->Socket() == INVALID_SOCKET_HANDLE) return true;
  // A reply still owed would answer the next command; a connection the
  // server closed, or spoke on unasked (its 421), is gone. One that got its
  // replies and stays quiet stays open, in step.
  const bool utilisable =
      !FFTP.ReplyOwed() && sock->LastError() == 0 && FFTP.ResultCode() != 421 && !sock->CanReadEx(0);
  if (utilisable) return true;
  FermeSockets();
  FReconnexionPermise = false;
  if (Login) return true;
  FSink.ConnectionChanged(false);
  Statut(Panneau::Connexion, AppMsg(u"Deco"));
  return true;
}

TThread* TScanSession::Travailleur() const {
  if (FThread) return FThread.get();
  if (FLogin) return FLogin.get();
  return FSuppression.get();
}

void TScanSession::StopScan() {
  if (FDansRemise > 0) {
    // Called from a sink call during a hand-over: the worker waits for us,
    // so waiting for it would never end. Ask it to end; it will.
    if (TThread* t = Travailleur()) DemandeArret(*t);
    return;
  }
  if (!Travailleur()) {
    Reap();
    return;
  }
  Statut(Panneau::Connexion, AppMsg(u"WaitDeco"));
  // Only one worker runs at a time; the end step of a log-in may start a
  // scan, which is stopped in turn.
  while (TThread* t = Travailleur()) {
    DemandeArret(*t);
    auto fini = [this, t] { return Travailleur() != t || t->Finished(); };
    while (!fini()) {
      // The heartbeat cuts the client's waits once the stop is overdue; a
      // wait that does not beat is cut from here.
      const UInt64 echeance = FArretEcheance.load();
      if (echeance != 0 && TThread::GetTickCount64() >= echeance) {
        FAttenteCoupee.store(true);
        for (TTCPBlockSocket* s : {FFTP.Sock(), FFTP.DSock()})
          if (s) s->SetStopFlag(true);
      }
      if (ServiceFenetre) ServiceFenetre();
      FDispatcher->WaitServingSends(fini, TrancheFenetreMs);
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
}

void TScanSession::FermeSockets() {
  for (TTCPBlockSocket* s : {FFTP.Sock(), FFTP.DSock()}) {
    if (!s) continue;
    s->CloseSocket();
    s->SetStopFlag(false);
  }
}

void TScanSession::Reap() {
  // One still in its end step's hand-over (a log-in's end starts the scan)
  // waits for the caller: deleting it would wait for ever.
  if (FFini && FFini->Finished()) FFini.reset();
  if (FTravailFini && FTravailFini->Finished()) FTravailFini.reset();
}

void TScanSession::Deconnecte() {
  if (FDansRemise > 0) return;
  // A deletion stops between two commands, as at the busy bar's click, and
  // says what went before the connection closes.
  StopScan();
  FReconnexionPermise = false;
  // A server that answers gets its clean QUIT; a silent one (a box on the
  // way that forgot the connection) holds the window a moment at most.
  if (TTCPBlockSocket* s = FFTP.Sock(); s && s->Socket() != INVALID_SOCKET_HANDLE) {
    TDelaiCourt delai(FFTP, DelaiFenetreMs);
    FFTP.Logout();
  }
  if (TTCPBlockSocket* s = FFTP.Sock()) s->CloseSocket();
  FSink.ConnectionChanged(false);
  Statut(Panneau::Connexion, AppMsg(u"Deco"));
}

// ---------------------------------------------------------------- reconnect, deletions, the connection

bool TScanSession::Reconnecte(String& Raison) {
  if (Occupee() || FDansRemise > 0 || !IsUIThread()) {
    Raison.clear();
    return false;
  }
  return ReconnecteAvec(
      Raison, [](const std::function<void()>& Work) { Work(); }, String());
}

bool TScanSession::ReconnecteDuTravail(String& Raison, const String& Pourquoi) {
  return ReconnecteAvec(
      Raison, [this](std::function<void()> Work) { Remet(std::move(Work)); }, Pourquoi);
}

void TScanSession::ConnexionPerdue() {
  if (TTCPBlockSocket* s = FFTP.Sock()) s->CloseSocket();
  FSink.ConnectionChanged(false);
  Statut(Panneau::Connexion, AppMsg(u"ConnexionPerdue"));
}

bool TScanSession::ReconnecteAvec(String& Raison, const std::function<void(std::function<void()>)>& Visible,
                                  const String& Pourquoi) {
  // Texts are composed where the tables live: Visible runs on the
  // user-interface thread (a hand-over that waits, from a worker).
  if (!FReconnexionPermise) {
    Visible([&Raison] { Raison = AppMsg(u"Deco"); });
    return false;
  }
  // Said before the log-in's own lines: a hand-over that waits keeps the
  // worker's lines and this note in order.
  if (!Pourquoi.empty())
    Visible([this, &Pourquoi] { FSink.LogText(MessageTraduit(u"Reconnexion", {Pourquoi}, Pourquoi)); });
  auto echec = [this, &Visible](const String& Why) {
    // Failed because the user's stop sent nothing more: not an error.
    Visible([this, arret = FArretDemande.load()] {
      FSink.ConnectionChanged(false);
      Statut(Panneau::Connexion, AppMsg(arret ? u"Deco" : u"Erreur"));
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
  AnsiString dossier;
  // Unanswered in time, or cut by the stop.
  if (!DossierLoginRepondu(FFTP, dossier)) {
    if (TTCPBlockSocket* sock = FFTP.Sock()) sock->CloseSocket();
    Raison = echec(u"PWD: " + RaisonConnexion(FFTP));
    return false;
  }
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

bool TScanSession::LanceTravail(std::unique_ptr<TTravailSession> Worker) {
  if (Occupee() || FDansRemise > 0 || !Worker) return false;
  Reap();
  NouvellesRemises();
  FSuppression = std::move(Worker);
  FSuppression->Start();
  return true;
}

void TScanSession::LitDossierLogin() {
  // On the user-interface thread: a silent server fails it quickly.
  {
    TDelaiCourt delai(FFTP, DelaiFenetreMs);
    // Unanswered: the connection, out of step, is closed, and the scan
    // finds it lost.
    if (!DossierLoginRepondu(FFTP, FDossierLogin))
      if (TTCPBlockSocket* s = FFTP.Sock()) s->CloseSocket();
  }
  FSocketLogin = FFTP.Sock() ? FFTP.Sock()->Socket() : INVALID_SOCKET_HANDLE;
}

String TScanSession::DossierLogin() const { return DecodeWireText(FDossierLogin); }

bool TScanSession::ResultatEtabli() const {
  return !FThread && FModele.Racine() && FModele.Racine()->Etat == TEtatDossier::Normal;
}

bool TScanSession::ConnexionOuverte() const {
  if (Occupee()) return false;
  const TTCPBlockSocket* sock = FFTP.Sock();
  return sock && sock->Socket() != INVALID_SOCKET_HANDLE;
}

// ---------------------------------------------------------------- hand-overs

void TScanSession::Remet(std::function<void()> Work) {
  FDispatcher->Send([this, &Work] {
    // What the worker queued before comes first.
    ExecuteRemises(0);
    // While a worker waits for this hand-over it cannot end: the session
    // must not wait for it (StopScan) nor reuse the client meanwhile.
    const TCountScope remise(FDansRemise);
    Work();
  });
}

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

void TScanSession::RemetPlusTard(std::function<void()> Work) { EnfileRemise({std::move(Work), nullptr, -1, {}, {}}); }

void TScanSession::RetirePlusTard(TFichier* Fichier) { EnfileRemise({nullptr, Fichier, -1, {}, {}}); }

void TScanSession::TextePlusTard(int Panel, String Text) {
  EnfileRemise({nullptr, nullptr, Panel, std::move(Text), {}});
}

void TScanSession::TextePlusTard(int Panel, String Cle, String Argument) {
  EnfileRemise({nullptr, nullptr, Panel, std::move(Argument), std::move(Cle)});
}

void TScanSession::EnfileRemise(TRemise Remise) {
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
  if (rattrape) Remet([] {});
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

void TScanSession::AvanceRemises() {
  if (IsUIThread()) ExecuteRemises(BudgetRemisesMs);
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
  // Work that runs a message loop (a box) may come back here. A wake or a
  // tick leaves the rest to the outer run, which keeps the order; a step
  // that must come after all that was queued (no budget: a hand-over that
  // waits, an end step, the Quit question's count) runs the outer run's
  // rest itself, in order, before it returns.
  if (FExecutionRemises && BudgetMs > 0) return;
  const TFlagScope execution(FExecutionRemises);
  std::deque<TRemise>& lot = FLot;
  {
    const std::lock_guard<std::mutex> lock(FRemisesLock);
    for (TRemise& r : FRemises) lot.push_back(std::move(r));
    FRemises.clear();
  }
  const TCountScope remise(FDansRemise);
  std::vector<TFichier*> fichiers;
  // The last status-bar text of a row of them, shown before what follows
  // (only that one is composed).
  int panneau = -1;
  String texte, cle;
  auto montre = [&] {
    if (panneau >= 0) FSink.StatusText(panneau, cle.empty() ? texte : MessageTraduit(cle, {texte}, texte));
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
        cle = std::move(r.Cle);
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
    lot.clear();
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
