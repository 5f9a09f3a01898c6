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
#include "rtl/Threads.h"
#include "rtl/Types.h"

class TScanSession;

// Where a scan starts, given by the session (TScanSession::DemarreScan).
struct TDepartScan {
  // The model's root, already created (user-interface thread only).
  TDossier* Racine = nullptr;
  String CheminRacine;
  AnsiString OctetsRacine;
  // What the paths of the root's sub-folders start with.
  String PrefixeRacine;
  AnsiString PrefixeRacineOctets;
  int ProfondeurMax = 128;
  // The root's change of folder, the body's first command, and how long
  // it may stay silent.
  AnsiString CwdRacine;
  Integer DelaiRacineMs = 30000;
};

// What the walk came to, read by the session once the body has returned
// (TScanSession::ScanTermine).
struct TFinParcours {
  TFinScan Fin = TFinScan::Termine;
  String Message;  // for Erreur: the reason
  // Listing lines not understood over the whole walk.
  Integer LignesNonComprises = 0;
  // The control connection stopped answering, or the server closed it,
  // and the user had not asked the scan to end (then it is a stop,
  // whatever ended the wait).
  bool ConnexionPerdue = false;
};

// The worker of one scan. Made by TScanSession::DemarreScan (which
// LanceScan and the log-in's end both call); once its body
// has returned it reports to the session (DoTerminate,
// TScanSession::ScanFini), which ends the scan.
class ThreadScan : public TThread {
public:
  ThreadScan(TScanSession& Session, const TDepartScan& Depart);

  // The root folder's name (start folder, or host:port).
  String strRacine;
  // The scan's result (KiB), the root's total; set by the completion step.
  std::atomic<Int64> Taille{0};
  // Read once the body has returned.
  const TFinParcours& Resultat() const { return FResultat; }

protected:
  void Execute() override;
  void DoTerminate() override;

private:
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
  struct TEntree;
  void ScanDossier(const TDossierAParcourir& D, bool Racine, int Profondeur);
  // The walk's steps (ScanDossier). Entre: CWD into D, and for a link the
  // check of where it led (Reel is then its PWD); false, with the folder
  // marked, when it is not to be listed.
  bool Entre(const TDossierAParcourir& D, AnsiString& Reel);
  // The listing's entries, with each sub-folder's real path and whether it
  // leads back or lies too deep.
  std::vector<TEntree> CopieEntrees(const TFTPList& Liste, const AnsiString& Reel, bool TropProfond) const;
  static void TrieDossiers(std::vector<TEntree>& Entrees);
  std::vector<TDossierAParcourir> NumeroteEnfants(const TDossierAParcourir& D, std::vector<TEntree>& Entrees);
  // User-interface thread: the listing of folder Numero enters the model.
  void AjouteListe(std::size_t Numero, const std::vector<TEntree>& Entrees, const std::vector<String>& NonCompris);
  // Queues the mark of folder Numero (CWD refused, LIST failed, loop).
  void Marque(std::size_t Numero, TEtatDossier Etat, String Reponse);
  // User-interface thread: folder Numero, or nullptr when it was never
  // created.
  TDossier* Numerote(std::size_t Numero) const;
  // Queues Work for the user-interface thread (TScanSession::RemetPlusTard).
  void PlusTard(std::function<void()> Work);
  void TextePlusTard(int Panel, String Text);
  // Whether the user asked the scan to end (TScanSession::ArretDemande, the
  // flag the client obeys too).
  bool Arrete() const;
  // Ends the walk on a lost connection: Commande, then the server's
  // closing reply or why none came (ReponseServeur).
  [[noreturn]] void ConnexionPerdue(const String& Commande);

  TScanSession& FSession;
  TFTPSend& FFTP;
  const TDepartScan FDepart;
  // User-interface thread only: the folders by number (the root is 0).
  std::vector<TDossier*> FDossiers;
  // Worker only: the number the next folder listed gets.
  std::size_t FProchainNumero = 1;
  // The real paths of the folders being walked (root first).
  std::vector<AnsiString> FReels;
  TFinParcours FResultat;
};
