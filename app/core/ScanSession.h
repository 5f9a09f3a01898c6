#pragma once
// The folder scan without windows: TScanSession is the part
// of the main window that connects, starts the ThreadScan worker, cancels,
// stops and completes a scan, and disconnects; IScanSink (ScanSink.h) is
// what the main window implements to show it (tests implement it too).
//
// Threads. The session lives on the user-interface thread: the thread of the
// dispatcher it is given (rtl/Dispatcher.h). The worker drives the FTP client
// alone while it runs and hands every change over to that thread, one folder
// at a time, in the order of the walk: the path shown before the folder's
// CWD, then the whole listing (folders, files, sizes), or the folder's mark
// when its CWD or LIST failed. It does not wait for them: a wait for the
// window per folder (a round trip between threads, costly under Wine) made
// the walk twice as slow as the client alone. They queue in the session
// (RemetPlusTard), one posted message wakes the user-interface thread for
// all of them, and they run there in order, before any hand-over that waits
// (Remet) and before the worker's end step, so that the model and the
// window follow the walk exactly, only later. The worker names the folders
// it has not seen created yet by number (TDossierAParcourir::Numero). At
// most MaxRemises wait: then the worker waits for the window to catch up.
// While the window takes them at its own pace (SetRemisesParMinuterie), the
// worker posts fewer wakes.
// An exception that such work raises ends the worker (the scan with Erreur
// and its message), and what was queued after it is dropped.
// The log-in (ThreadLogin) and deletions (Suppression.h) run on workers of
// the same shape, one worker of the three at a time: each drives the client
// alone while it runs, hands its changes over the same way, and ends with a
// step on the user-interface thread; the busy bar's click (WaitClick) asks
// the running one to end.
// The model (Dossiers.h) and every IScanSink call are on the user-interface
// thread only. The worker keeps its own copies of the folders' paths and
// reads nothing of the model.
//
//
// Faults handled, each pinned by the tests named (tests/app/core/ScanTest.cpp
// unless said otherwise):
// - Every scan starts from the login folder read once after log-in (PWD);
//   a start folder without a leading "/" lies below it:
//   Scan.StartFoldersAreTakenFromTheLoginFolder,
//   Scan.WithoutStartFolderAnchorsOnLoginFolderAndMatchesDisk.
// - Names are sent as the server listed their bytes:
//   FtpListTest.Utf8AndCodePageNamesKeepTheirBytes (tests/net),
//   MainMoteurTest.NoStartFolderScansTheLoginFolderWithHiddenAndUtf8Names
//   (tests/app/win).
// - Hidden names are counted ("LIST -a"): Scan.HiddenFilesAndFoldersAreCounted.
// - Listing lines not understood are never silent:
//   Scan.LinesNotUnderstoodAreReported.
// - A refused start folder, a lost control connection and an error in the
//   walk end with Erreur and keep the totals so far:
//   Scan.RefusedStartFolderIsAnError, Scan.LostConnectionIsAnErrorWithPartialTotals,
//   Scan.ErrorRaisedInTheWalkIsReported.
// - Folders unreached, refused or cut are marked and their ancestors'
//   totals said partial: Scan.FoldersTheCancelledWalkNeverReachedAreMarked,
//   Scan.CancelMidWalkKeepsConsistentPartialTotals,
//   Scan.CancelWhileAddingTheEntriesOfALargeFolder; a cancel still applies
//   the listings already read: Scan.ACancelAppliesTheListingsAlreadyRead.
// - The queue keeps the walk's order: Scan.TheRestOfACutRunComesBeforeWorkQueuedMeanwhile,
//   Scan.AHandOverThatWaitsRunsTheQueuedWorkFirst,
//   Scan.AHandOverServedInsideQueuedWorkStillComesAfterTheQueue.
// - A failed log-in says why, a host that never greets is told as such:
//   Scan.LoginFailureSaysWhy, Scan.AHostThatNeverGreetsIsToldAsSuch.
// - A link back to a folder being walked is not entered; alike listings
//   are distinct folders; depth is bounded:
//   Scan.ALinkBackIsFoundByWhereTheServerSaysItLeads,
//   WalkHelpers.LinkTargetsAgainstTheFoldersBeingWalked,
//   Scan.FoldersWithAlikeListingsAreAllCounted, Scan.DepthLimitStopsTheDescent.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/core/Dossiers.h"
#include "app/core/ScanSink.h"
#include "net/ftpsend.h"
#include "rtl/Dispatcher.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Threads.h"
#include "rtl/Types.h"
#include "rtl/ValueScope.h"

QUORVEL_DECLARE_EXCEPTION(EScanError, Exception);

// A translated text with its arguments; a text without a place for them
// (a missing translation) or one Format refuses shows the text and Repli
// after it.
String MessageTraduit(const String& Cle, std::initializer_list<TVarRec> Args, const String& Repli);

// Reads the folder the connection stands in (PWD) as a login folder
// (DossierLoginLu) into Dossier. False when its reply did not come in the
// client's time: the folder is unknown, and the connection, owing that
// reply, out of step (its late reply would be taken for the next command's).
bool DossierLoginRepondu(TFTPSend& FTP, AnsiString& Dossier);

// The client's time-out, shortened while it stands: a silent host must
// fail a log-in, or the first command of a deletion, well before the
// client's own time-out of minutes.
class TDelaiCourt {
public:
  TDelaiCourt(TFTPSend& FTP, Integer Ms) : FDelai(FTP.Timeout, Ms > 0 && Ms < FTP.Timeout ? Ms : FTP.Timeout) {}

private:
  TValueScope<Integer> FDelai;
};

struct TParamsConnexion {
  String Host;
  Integer Port = 21;
  String User;
  String Pass;
  bool Passif = true;
  String Racine;  // the start-folder field; empty: the login folder
};

class ThreadScan;
class ThreadLogin;
class TTravailSession;

class TScanSession {
public:
  // FTP is the main window's client; Dispatcher's thread is the
  // user-interface thread (nullptr: MainDispatcher(), which must exist).
  TScanSession(TFTPSend& FTP, IScanSink& Sink, IDispatcher* Dispatcher = nullptr);
  // Stops a running scan (StopScan).
  ~TScanSession();
  TScanSession(const TScanSession&) = delete;
  TScanSession& operator=(const TScanSession&) = delete;

  // The Connect action (aConnectExecute): StopScan, then on a log-in worker
  // (ThreadLogin) QUIT an open connection (to the server it was opened
  // on), copy the parameters into the client and log in; the window keeps
  // running meanwhile and the busy
  // bar's click (WaitClick) cancels. Panel 3 shows "ConnexionA" with host
  // and port meanwhile. The end runs on the user-interface
  // thread: LoginFinished, ConnectionChanged, panel 0 ("Connecte",
  // "Erreur", or "Deco" after a cancel), and on success DemarreScan. Returns
  // whether the log-in started (not while a log-in or a deletion runs, nor
  // from a hand-over). A scan it stops ends with TResultatScan::Remplace,
  // and its model is dropped (Racine() is nil, TailleTotale() 0) before the
  // log-in starts, so that nothing of it stays on screen meanwhile. So is
  // the model of another server (host, port or user), after ResultDropped.
  bool Connecte(const TParamsConnexion& P);
  // Starts a scan on the logged-in client (LanceScan). StartFolder is the
  // start-folder field (see the header comment; the full path scanned goes
  // to StartFolderShown), Host and Port name the root when it is empty.
  // False when a scan or a deletion runs.
  bool LanceScan(const String& StartFolder, const String& Host, Integer Port);
  // The folder the server logged the connection into, as shown ("/" when
  // PWD was refused); empty before a log-in.
  String DossierLogin() const;
  // Busy-bar click and Esc: asks the running worker (scan, log-in or
  // deletion) to end; nothing when none runs. From then on the stop is one
  // rule, whoever asked it (WaitClick, StopScan): no command is sent any
  // more; whatever ends the worker's wait (the reply, the stop's own cut
  // once DelaiArretMs has passed, the client's time-out, the server's
  // close) ends the work as stopped, never as a lost connection; and a
  // connection left out of step (a command whose reply never came) is
  // closed at the worker's end and the window told (ConnectionChanged(false),
  // panel 0 "Deco"). A reply within the grace leaves it open and in step.
  // A log-in's waits end at once.
  void WaitClick();
  // The same stop, and waits for the worker's end serving its hand-overs
  // and, between them, the window's own messages (ServiceFenetre): at most
  // about DelaiArretMs and one heartbeat while it waits for the server.
  // Returns when the worker has ended and its completion step has run.
  void StopScan();
  // The Disconnect action: StopScan (a running deletion stops between two
  // commands, as at the busy bar's click, and its end tells what went),
  // then, on a connection still open, QUIT, whose reply is waited for
  // DelaiFenetreMs at most; the connection is closed either way. No QUIT is
  // sent (nor logged) on a connection the stop closed.
  void Deconnecte();
  // After the server dropped the control connection a Connect opened (an
  // idle session closed, a 421, a NAT box that forgot it): logs in once more
  // with the same parameters and checks that the login folder (PWD) is the
  // one the model's paths were made from. False, with the reason in Raison,
  // when no scan or deletion may drive the client now, when the connection
  // was closed by Disconnect (or never opened by Connect), when the log-in
  // fails, or when the login folder differs: then the connection is closed,
  // so that the next attempt checks again. Panel 0 and ConnectionChanged
  // tell the outcome as Connect does.
  bool Reconnecte(String& Raison);

  bool ScanEnCours() const { return FThread != nullptr; }
  // Whether a scan's result stands: its walk has ended after the root was
  // listed, and the result was not dropped since (its total may be 0). A
  // start folder that was missing, or never listed, measured nothing.
  bool ResultatEtabli() const;
  bool LoginEnCours() const { return FLogin != nullptr; }
  bool SuppressionEnCours() const { return FSuppression != nullptr; }
  // Whether a scan, a log-in or a deletion runs.
  bool Occupee() const { return FThread || FLogin || FSuppression; }
  // Whether the control connection is open (and no worker drives it: read
  // only on the user-interface thread while none runs).
  bool ConnexionOuverte() const;
  IDispatcher& Dispatcher() const { return *FDispatcher; }
  bool IsUIThread() const { return FDispatcher->IsUIThread(); }
  TModeleScan& Modele() { return FModele; }
  TDossier* Racine() const { return FModele.Racine(); }
  // The grand total of the last finished scan in KiB (TModeleScan::Total),
  // kept equal to the root's total after deletions.
  Int64 TailleTotale() const { return FTailleTotale; }
  void SetTailleTotale(Int64 Value) { FTailleTotale = Value; }
  TFTPSend& FTP() { return FFTP; }
  IScanSink& Sink() { return FSink; }
  // Why the last Connect failed to log in (the server's reply or the
  // socket's error); empty after a successful one.
  const String& DerniereErreur() const { return FDerniereErreur; }
  // Whether the last stop cut a wait of the client once DelaiArretMs had
  // passed (the heartbeat or StopScan raised the socket's stop); false when
  // the reply, a time-out or the server's close ended it first.
  bool DernierArretForce() const { return FDernierArretForce; }
  // Whether the user asked the running worker to end (WaitClick,
  // StopScan). The one flag of the stop: the client refuses every command
  // while it stands (SetCommandStop), and the workers decide "stopped" by
  // it alone, so the two never disagree. Cleared at the worker's end.
  bool ArretDemande() const { return FArretDemande.load(); }
  // The same flag, for a wait that must end at once when it is raised (the
  // log-in's, TBlockSocket::SetStopSignal).
  const std::atomic<bool>* SignalArret() const { return &FArretDemande; }

  // Run between the slices of a stop's wait (StopScan) on the user-interface
  // thread, every TrancheFenetreMs: the window's own messages (paints,
  // input, timers), so that it answers while the stop waits for the server.
  // Empty: only the worker's hand-overs are served meanwhile.
  std::function<void()> ServiceFenetre;
  static constexpr Cardinal TrancheFenetreMs = 50;

  // How often the client's sockets look at a stop while they wait (ms).
  static constexpr Integer PasBattementMs = 250;
  // How long a worker asked to end (WaitClick, StopScan) may go on waiting
  // for the server before its wait is stopped: one deadline, armed by the
  // first request; a reply within it leaves the connection in step.
  Integer DelaiArretMs = 5200;
  int ProfondeurMax = 128;
  // How long a deletion waits for the reply to its first command before it
  // takes the connection for lost (Suppression.h); the client's own
  // time-out, minutes long, would freeze the window.
  Integer DelaiSondeMs = 15000;
  // How long a log-in (connect, greeting, each reply) and the root's change
  // of folder may stay silent before they fail.
  Integer DelaiLoginMs = 30000;
  // The longest the user-interface thread waits for the server itself
  // (QUIT's reply at Disconnect, the login folder of a connection it did not
  // log in): a silent server must not freeze the window.
  Integer DelaiFenetreMs = 1000;

  // Starts a deletion's worker (Suppression.cpp); false while another
  // worker runs or from a hand-over.
  bool LanceTravail(std::unique_ptr<TTravailSession> Worker);

  // User-interface thread: runs the work the running worker queued so far
  // (the window's Quit question, for a count that is exact when asked).
  void VideRemises();
  // User-interface thread: the same within one message's budget (the
  // window's timer during a scan); the rest follows in posted messages.
  void AvanceRemises();
  // Work queued and not run yet (any thread).
  std::size_t RemisesEnAttente() const;
  // The most work a worker queues before it waits for the window.
  std::size_t MaxRemises = 1024;
  // Set while the window takes the queued work at its own timer's pace (a
  // few times a second, AvanceRemises): a worker then wakes it only when a
  // quarter of MaxRemises waits, not for every folder or file. Under Wine
  // each wake of the user-interface thread also slows the worker's own
  // calls, which go through the same server.
  void SetRemisesParMinuterie(bool Value) { FRemisesParMinuterie.store(Value); }

  // ---- What the session's workers call (ThreadScan, TTravailSession).
  // A hand-over: runs what was queued, then Work, on the user-interface
  // thread, and waits. While a worker waits for it, the session neither
  // waits for that worker nor lends the client to another.
  void Remet(std::function<void()> Work);
  // Queued hand-overs (see the header comment): any thread but the
  // user-interface thread. Each raises EScanError with the message when
  // queued work failed. Work runs in order; the removal of Fichier from
  // its folder (FilesRemoving, then the model's) runs with the removals
  // that follow it in the same folder; of status-bar texts queued one after
  // another only the last is shown, before the next work or batch of
  // removals.
  void RemetPlusTard(std::function<void()> Work);
  void RetirePlusTard(TFichier* Fichier);
  void TextePlusTard(int Panel, String Text);
  // The same for a translated text: the key and its one argument travel,
  // and the text is composed on the user-interface thread, where the
  // tables live, when it is shown.
  void TextePlusTard(int Panel, String Cle, String Argument);
  // User-interface thread: whether work queued by the running worker
  // failed, and its message.
  bool RemiseEchouee(String& Message);
  // A deletion's worker, at its first command: Reconnecte, its sink calls
  // handed over to the user-interface thread. Pourquoi (the command that
  // found the connection gone, and why) goes to the log first, in a note
  // ("Reconnexion"), so that the new greeting does not read as its reply.
  bool ReconnecteDuTravail(String& Raison, const String& Pourquoi);
  // User-interface thread, no worker driving the client: the server dropped
  // the control connection under a scan or a deletion. It is closed (nothing
  // more can be asked on it, and a later log-in must not QUIT into it
  // first); panel 0 reads "ConnexionPerdue" and ConnectionChanged(false):
  // neither Disconnect nor Delete is offered until the next Connect.
  void ConnexionPerdue();
  // The worker's body has returned (its DoTerminate, on its thread): the
  // session takes the next step on the user-interface thread and returns
  // once it is done. Raises EDispatcherShutdown when the dispatcher was
  // shut down; StopScan takes the step then.
  void ScanFini(ThreadScan& Worker);
  void TravailFini(TTravailSession& Worker);

private:
  // The next steps (user-interface thread): the scan ended (the sink's
  // calls still count as a hand-over: ScanFinished may not start another
  // worker), a log-in or a deletion ended (its end may start the scan).
  void ScanTermine(ThreadScan* Thread);
  void TravailTermine(TTravailSession* Worker);
  // Annule: the user's stop was asked of the log-in (FinArret).
  void FinLogin(const ThreadLogin& Login, bool Annule);
  // LanceScan without the hand-over check: a log-in's end starts the scan.
  bool DemarreScan(const String& StartFolder, const String& Host, Integer Port);
  struct TRemise {
    std::function<void()> Work;
    TFichier* Fichier = nullptr;
    int Panneau = -1;
    String Texte;  // the text, or with Cle its argument
    String Cle;
  };
  void EnfileRemise(TRemise Remise);
  // Runs what is queued, in order; with BudgetMs > 0 it stops once that
  // time is spent and wakes itself again for the rest.
  void ExecuteRemises(Cardinal BudgetMs);
  void RetireFichiers(std::vector<TFichier*>& Fichiers);
  void PosteReveil();
  // A new worker starts with an empty queue and no failure.
  void NouvellesRemises();
  // The running worker (at most one), or nullptr.
  TThread* Travailleur() const;
  void Reap();
  void Statut(int Panel, const String& Text);
  // The user's stop of the running worker T: no more commands, the
  // deadline of its waits armed (once), T asked to end.
  void DemandeArret(TThread& T);
  // The client's sockets' heartbeat, on the thread that waits: once the
  // stop is DelaiArretMs old, it stops the socket's wait.
  void Battement(TTCPBlockSocket& Socket);
  // User-interface thread, the worker ended: the stop asked of it is over
  // (returned: whether one was). A data connection it left open goes; a
  // control connection it left unusable (a reply owed, or closed or
  // spoken on by the server meanwhile) is closed and, but for a log-in,
  // whose end tells its own outcome, the window told.
  bool FinArret(bool Login);
  // Closes both of the client's sockets, their stop requests dropped.
  void FermeSockets();
  // Reconnecte's work; Visible carries out the sink calls (at once on the
  // user-interface thread, as hand-overs from a worker).
  bool ReconnecteAvec(String& Raison, const std::function<void(std::function<void()>)>& Visible,
                      const String& Pourquoi);

  TFTPSend& FFTP;
  IScanSink& FSink;
  IDispatcher* FDispatcher;
  TModeleScan FModele;
  Int64 FTailleTotale = 0;
  std::unique_ptr<ThreadScan> FThread;  // the running worker
  // Posted work checks it before touching the session.
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  std::unique_ptr<ThreadScan> FFini;              // a finished one, deleted later
  std::unique_ptr<ThreadLogin> FLogin;            // the running log-in
  std::unique_ptr<TTravailSession> FSuppression;  // the running deletion
  std::unique_ptr<TTravailSession> FTravailFini;  // ended, deleted later
  bool FDernierArretForce = false;
  // The user asked the running worker to end (ArretDemande); given to the
  // client as its command stop. Set on the user-interface thread, cleared
  // at the worker's end (FinArret).
  std::atomic<bool> FArretDemande{false};
  // When a wait of the worker asked to end is to be stopped
  // (TThread::GetTickCount64, 0: not asked), and whether one was. Set on
  // the user-interface thread, read at each beat.
  std::atomic<UInt64> FArretEcheance{0};
  std::atomic<bool> FAttenteCoupee{false};
  String FDerniereErreur;
  int FDansRemise = 0;  // > 0 while a hand-over of the worker runs
  // The queued hand-overs; guarded by FRemisesLock.
  mutable std::mutex FRemisesLock;
  std::deque<TRemise> FRemises;
  bool FReveilPoste = false;  // a posted message will run them
  std::atomic<bool> FRemisesParMinuterie{false};
  bool FExecutionRemises = false;  // user-interface thread: they are running
  // User-interface thread: the run's work taken from the queue and not run
  // yet; a nested run without a budget goes on with it (ExecuteRemises).
  std::deque<TRemise> FLot;
  // Queued work failed: its message; what comes after it is dropped.
  bool FRemiseEchouee = false;
  String FErreurRemise;
  // The login folder's bytes, and the control connection it was read on.
  AnsiString FDossierLogin;
  TSocket FSocketLogin = INVALID_SOCKET_HANDLE;
  // Connect logged in, and Disconnect has not closed the connection since:
  // Reconnecte may log in again.
  bool FReconnexionPermise = false;
  // Connect is stopping the scan to start another one.
  bool FRemplacement = false;
  // The server the model was scanned on (CleServeur).
  String FServeurModele;
  void LitDossierLogin();
};
