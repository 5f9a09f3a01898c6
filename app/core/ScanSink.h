#pragma once
// What the main window implements to show a scan, a log-in and a deletion
// (IScanSink; tests implement it too), with the panels it writes to and
// what a scan's end reports (TResultatScan). The session calls it
// (ScanSession.h).
#include <vector>

#include "app/core/Dossiers.h"
#include "rtl/Types.h"

// Status-bar panels of the main window.
namespace Panneau {
constexpr int Connexion = 0;    // "Connecte", "Erreur", "Deco", "WaitDeco"
constexpr int Occupation = 1;   // the usage bar and the busy bar
constexpr int EspaceLibre = 2;  // the free space
constexpr int Progression = 3;  // the folder being walked, "Termine", deletions
}  // namespace Panneau

enum class TFinScan {
  Termine,  // walked to the end
  Annule,   // cancelled (busy bar click) or stopped (StopScan)
  Erreur,   // start folder refused, connection lost, or an error in the walk
};

struct TResultatScan {
  TFinScan Fin = TFinScan::Termine;
  // The root's total in KiB (TDossier::Total; partial after a cancel or an
  // error); the bytes are Racine->OctetsTotal().
  Int64 TailleTotale = 0;
  String Message;  // for Erreur: the reason (server reply or error text)
  TDossier* Racine = nullptr;
  // Listing lines not understood over the whole scan: when not 0, the
  // totals may be short.
  Integer LignesNonComprises = 0;
  // The root's total is a lower bound (TDossier::Partiel): the walk ended
  // before reaching every folder it listed.
  bool Partiel = false;
  // Folders the server refused to open or to list (TDossier::Illisible):
  // their ancestors' totals are lower bounds.
  Integer DossiersIllisibles = 0;
  // The control connection stopped answering during the walk: it was
  // closed, and Disconnect and Delete have nothing to work on until the
  // next Connect.
  bool ConnexionPerdue = false;
  // Stopped by a Connect: the model is dropped once ScanFinished returns,
  // and a new log-in follows (the views show nothing of this scan).
  bool Remplace = false;
};

// What the main window implements. Every call is on the user-interface
// thread; an exception a call raises during a scan ends the scan with Erreur.
// The calls made during a scan (ScanFinished included) run while the worker
// waits for them: from there Connecte, LanceScan and Deconnecte are refused
// and StopScan only asks the worker to end (post such requests instead).
class IScanSink {
public:
  virtual ~IScanSink() = default;
  // Connect succeeded (true: enable Disconnect) or failed (false).
  virtual void ConnectionChanged(bool /*Connected*/) {}
  // The start-folder field is to show the full path scanned.
  virtual void StartFolderShown(const String& /*Text*/) {}
  // A scan starts: the model was cleared (clear both lists and the pie, hide
  // the usage bar, show and activate the busy bar, hourglass cursor).
  virtual void ScanStarted() {}
  // A folder was added to the model (the root first; a sub-folder after its
  // parent); its totals are 0.
  virtual void FolderAdded(TDossier* /*Dossier*/) {}
  // A file was appended to Fichier->Dossier->Fichiers.
  virtual void FileAdded(TFichier* /*Fichier*/) {}
  // Totals of Dossier and of all its ancestors changed.
  virtual void TotalsChanged(TDossier* /*Dossier*/) {}
  // Dossier->Etat changed (CWD refused, LIST failed, loop).
  virtual void FolderMarked(TDossier* /*Dossier*/) {}
  // Panel (Panneau::...) shows Text.
  virtual void StatusText(int /*Panel*/, const String& /*Text*/) {}
  // A line for the log pane, among the FTP dialogue's (translated): a note
  // of the program's own (what a listing or a deletion came to)...
  virtual void LogText(const String& /*Text*/) {}
  // ...or an error (a failed log-in, a scan that ended on an error, a
  // deletion refused), shown apart from the notes.
  virtual void LogError(const String& Text) { LogText(Text); }
  // The scan ended (after a cancel, a stop or an error too): expand and
  // select the root, update the free space and the usage bar, stop the busy
  // bar, show the usage bar, restore the cursor. No scan runs any more.
  virtual void ScanFinished(const TResultatScan& /*Result*/) {}
  // Deletions (Suppression.h): the folder or file is about to be removed from
  // the model (delete its node; for a folder at or above the one shown,
  // select its parent first). A folder's deletion removes its files and
  // sub-folders one by one before the folder itself.
  virtual void FolderRemoving(TDossier* /*Dossier*/) {}
  virtual void FileRemoving(TFichier* /*Fichier*/) {}
  // Files of one folder about to be removed together, in this order.
  virtual void FilesRemoving(const std::vector<TFichier*>& Fichiers) {
    for (TFichier* f : Fichiers) FileRemoving(f);
  }
  // The common end of a deletion: update free space, usage bar and pie; the
  // deletion's worker has ended (stop the busy bar, show the usage bar).
  virtual void DeletionDone() {}
  // A log-in starts on its worker (Connect): show and activate the busy
  // bar, whose click cancels it.
  virtual void LoginStarted() {}
  // The log-in ended (connected, failed or cancelled): before
  // ConnectionChanged and, when it worked, before the scan starts.
  virtual void LoginFinished(bool /*Connected*/) {}
  // A deletion starts on its worker: show and activate the busy bar, whose
  // click stops the deletion between two commands.
  virtual void DeletionStarted() {}
  // A log-in to another server than the shown result's starts: the model
  // is dropped once this returns (clear both lists, the pie and its title,
  // the free space and the usage bar), so that nothing of the old server
  // stays beside the new one's log-in, nor beside its failure.
  virtual void ResultDropped() {}
};
