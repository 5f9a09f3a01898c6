#include "app/core/ThreadLogin.h"

#include "app/core/Messages.h"
#include "app/core/NomsServeur.h"
#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"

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
        FRaison = ServeurFTP(s.FFTP) + u": " + MessageTraduit(u"SansAccueil", {secondes}, secondes);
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
