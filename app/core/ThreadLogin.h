#pragma once
// The log-in worker of the session (Connect).
#include "app/core/ScanSession.h"
#include "app/core/TravailSession.h"
#include "rtl/Types.h"

// What a log-in came to, read by the session once the worker's body has
// returned (TScanSession::FinLogin).
struct TResultatLogin {
  bool Connecte = false;
  String Raison;  // why the log-in failed: read before the socket closes
  // The host took the connection and said nothing within DelaiMs.
  bool SansAccueil = false;
  Integer DelaiMs = 0;
  // The login folder's bytes (PWD, "/" when refused), read right after the
  // log-in, and the control connection it was read on; empty when the
  // log-in did not get that far.
  AnsiString DossierLogin;
  TSocket SocketLogin = INVALID_SOCKET_HANDLE;
};

// The worker of one log-in (Connect): QUIT an open connection, log in,
// read the login folder. The user's stop (TScanSession::ArretDemande) ends
// every wait of the control connection at once.
class ThreadLogin : public TTravailSession {
public:
  ThreadLogin(TScanSession& Session, const TParamsConnexion& P);

  const TParamsConnexion& Params() const { return FParams; }
  // Read once the body has returned.
  const TResultatLogin& Resultat() const { return FResultat; }

protected:
  void Execute() override;

private:
  TParamsConnexion FParams;
  TResultatLogin FResultat;
};
