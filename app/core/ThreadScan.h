#pragma once
// The scan's worker: walks the remote tree from the root the session gives
// it, one CWD and one LIST per folder, and hands every listing over to the
// user-interface thread (ScanSession.h says how).
//
// Sizes, in bytes: a listing's files are counted in their folder's Octets
// and carried up to every ancestor's OctetsSousDossier in the same
// hand-over, as the model adds each file (TDossier::AjouteFichier; adding a
// sub-folder's total to its parent only when the sub-folder's walk returns
// would leave the ancestors short after an error). At every moment, and so
// after a cancel, a stop or an error, each folder's total is the sum of the
// files counted below it.
#include <atomic>
#include <functional>
#include <vector>

#include "app/core/Dossiers.h"
#include "app/core/ScanSink.h"
#include "net/ftpsend.h"
#include "rtl/Dispatcher.h"
#include "rtl/Threads.h"
#include "rtl/Types.h"

class TScanSession;

// The worker of one scan. Made by TScanSession::LanceScan.
class ThreadScan : public TThread {
public:
  ThreadScan(TScanSession& Session, IDispatcher& Dispatcher);

  // The root folder's name (start folder, or host:port).
  String strRacine;
  // The scan's result (KiB), the root's total; set by the completion step.
  std::atomic<Int64> Taille{0};

protected:
  void Execute() override;
  // Runs the completion step through the session's dispatcher.
  void DoTerminate() override;

private:
  friend class TScanSession;
  struct TDossierAParcourir {
    // The folder's number: FDossiers[Numero] on the user-interface thread,
    // once the work that creates it has run there.
    std::size_t Numero = 0;
    String Chemin;      // shown
    AnsiString Octets;  // sent (CWD)
    // What its sub-folders' paths start with (the root's may differ from
    // its own path: TModeleScan::CreeRacine).
    String PrefixeEnfants;
    AnsiString PrefixeOctets;
    // Where the folder really is, as the server names it: the parent's
    // real path and the name, or for a link its target (or its PWD).
    AnsiString Reel;
    bool Entrer = true;
    bool Lien = false;
  };
  void ScanDossier(const TDossierAParcourir& D, bool Racine, int Profondeur);
  // User-interface thread: folder Numero, or nullptr when it was never
  // created.
  TDossier* Numerote(std::size_t Numero) const;
  // Queues Work for the user-interface thread (TScanSession::RemetPlusTard).
  void PlusTard(std::function<void()> Work);
  void TextePlusTard(int Panel, String Text);
  // Runs Work on the user-interface thread and waits for it.
  void Send(std::function<void()> Work);
  [[noreturn]] void ConnexionPerdue(const String& Commande);

  TScanSession& FSession;
  IDispatcher& FDispatcher;
  TFTPSend& FFTP;
  TDossier* FRacine = nullptr;
  // User-interface thread only: the folders by number (the root is 0).
  std::vector<TDossier*> FDossiers;
  // Worker only: the number the next folder listed gets.
  std::size_t FProchainNumero = 1;
  String FCheminRacine;
  AnsiString FOctetsRacine;
  String FPrefixeRacine;
  AnsiString FPrefixeRacineOctets;
  int FProfondeurMax = 128;
  // The root's change of folder, the body's first command, and how long
  // it may stay silent.
  AnsiString FCwdRacine;
  Integer FDelaiRacineMs = 30000;
  // The real paths of the folders being walked (root first).
  std::vector<AnsiString> FReels;
  // Listing lines not understood so far.
  Integer FLignesNonComprises = 0;
  // Result of the body, read by the completion step.
  TFinScan FFin = TFinScan::Termine;
  String FMessage;
  bool FConnexionPerdue = false;
};
