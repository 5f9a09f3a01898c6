#include "app/core/ThreadLogin.h"

#include "app/core/Messages.h"
#include "app/core/NomsServeur.h"
#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"

ThreadLogin::ThreadLogin(TScanSession& Session, const TParamsConnexion& P) : TTravailSession(Session), FParams(P) {}

void ThreadLogin::Execute() {
  TFTPSend& ftp = FSession.FTP();
  TTCPBlockSocket* sock = ftp.Sock();
  // Lent to the control connection for the log-in: the user's stop ends
  // the wait in progress and every later one, also one made before the
  // socket was.
  sock->SetStopSignal(FSession.SignalArret());
  const TScopeExit rend([&ftp] { ftp.Sock()->SetStopSignal(ftp.StopSignal()); });
  try {
    if (sock->Socket() != INVALID_SOCKET_HANDLE) {
      TDelaiCourt delai(ftp, FSession.DelaiLoginMs);
      if (ftp.Logout()) Remet([this] { FSession.Sink().StatusText(Panneau::Connexion, AppMsg(u"Deco")); });
    }
    if (Arrete()) return;
    ftp.TargetHost = FParams.Host;
    ftp.TargetPort = IntToStr(FParams.Port);
    ftp.UserName = FParams.User;
    ftp.Password = FParams.Pass;
    ftp.PassiveMode = FParams.Passif;
    TDelaiCourt delai(ftp, FSession.DelaiLoginMs);
    TResultatLogin& r = FResultat;
    r.DelaiMs = ftp.Timeout;
    // A log-in the stop cut short (a command of its sequence never went)
    // is not a connection to scan on.
    r.Connecte = ftp.Login() && !Arrete();
    // Connected, and not a byte came before the wait ran out: the greeting.
    r.SansAccueil = !r.Connecte && !Arrete() && sock->Socket() != INVALID_SOCKET_HANDLE && sock->RecvCounter() == 0 &&
                    sock->LastError() == WirraErr::TimedOut;
    // Read once, right after the log-in: later the connection stands
    // wherever the last scan or deletion left it.
    if (r.Connecte) {
      // Unanswered in time: no connection to scan on.
      AnsiString dossier;
      r.Connecte = DossierLoginRepondu(ftp, dossier);
      if (r.Connecte) {
        r.DossierLogin = dossier;
        r.SocketLogin = ftp.Sock() ? ftp.Sock()->Socket() : INVALID_SOCKET_HANDLE;
      }
    }
    r.Connecte = r.Connecte && !Arrete();
  } catch (...) {
    FResultat.Connecte = false;
  }
  // A refused or cancelled log-on leaves nothing open: no deletion is
  // offered on it, and the next log-in does not QUIT into it.
  if (!FResultat.Connecte) {
    if (!Arrete()) FResultat.Raison = RaisonEchec(ftp);
    sock->CloseSocket();
  }
}
