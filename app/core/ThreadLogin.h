#pragma once
// The log-in worker of the session (Connect).
#include <atomic>

#include "app/core/ScanSession.h"
#include "app/core/TravailSession.h"
#include "rtl/Types.h"

// The worker of one log-in (Connect): QUIT an open connection, log in,
// read the login folder. A cancel (Terminate) ends every wait of the
// control connection at once.
class ThreadLogin : public TTravailSession {
public:
  ThreadLogin(TScanSession& Session, const TParamsConnexion& P);

protected:
  void Execute() override;
  void Termine() override;
  void TerminatedSet() override;

private:
  TParamsConnexion FParams;
  std::atomic<bool> FAnnule{false};
  bool FConnecte = false;
  String FRaison;  // why the log-in failed: read before the socket closes
  // The host took the connection and said nothing within FDelaiMs.
  bool FSansAccueil = false;
  Integer FDelaiMs = 0;
};
