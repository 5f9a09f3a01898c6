#pragma once
// The base of the session's workers besides the scan (the log-in, a
// deletion): how they hand their work over to the user-interface thread
// (ScanSession.h says how) and end there.
#include <functional>

#include "rtl/Threads.h"
#include "rtl/Types.h"

class TScanSession;
class TFichier;

// A worker of the session besides the scan (the log-in, a deletion). Once
// its body has returned it reports to the session (DoTerminate,
// TScanSession::TravailFini), which takes the next step on the
// user-interface thread; StopScan does when the dispatcher was shut down.
// Made and owned by the session.
class TTravailSession : public TThread {
public:
  explicit TTravailSession(TScanSession& Session);

  // What the worker reports at its end, on the user-interface thread; the
  // session runs it once, as its step after a deletion. Nothing by default
  // (the session reads a log-in's result itself).
  virtual void Termine() {}

protected:
  void DoTerminate() override;
  // Whether the user asked the work to end (TScanSession::ArretDemande, the
  // flag the client obeys too): the one answer to "stopped?".
  bool Arrete() const;
  // Runs Work on the user-interface thread and waits for it (a hand-over).
  void Remet(std::function<void()> Work);
  // Queues Work for the user-interface thread without waiting (see the
  // header comment); raises when queued work failed there.
  void RemetPlusTard(std::function<void()> Work);
  // Queues the removal of Fichier from its folder: FilesRemoving, then the
  // model's (consecutive removals of one folder go together).
  void RetirePlusTard(TFichier* Fichier);
  // Queues a status-bar text; of texts queued one after another only the
  // last is shown, and texts do not split a batch of removals.
  void TextePlusTard(int Panel, String Text);
  // The same for the translated text Cle with its one argument, composed on
  // the user-interface thread (the tables are read there only).
  void TextePlusTard(int Panel, String Cle, String Argument);
  TScanSession& FSession;
};
