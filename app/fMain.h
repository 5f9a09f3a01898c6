#pragma once
// The main window: connection fields, the folder tree and file list, the
// pie, the FTP log, the status bar with the usage and busy bars; the
// Connect/Disconnect actions, the scan's window side (IScanSink), remote
// deletions, the settings at start and exit, the translation of the four
// forms, the command line and the update check.
// Its members live in app/fMain.cpp, except: the deletions' window side
// (SuppressionOfferte, pmSupprPopup, listesKeyDown, aDelExecute, Confirme,
// SupprimeDossierChoisi, SupprimeFichiersChoisis, SignaleRefus,
// SuppressionFinie, DeletionStarted, FolderRemoving, FileRemoving,
// FilesRemoving, DeletionDone, QuitteMalgreSuppression) in
// app/SuppressionFenetre.cpp; the stop's wait and the close (FormCloseQuery,
// ActionsRefuseesEnArret, RefuseeEnArret, TAttenteArret, FinAttenteArret,
// PosteApresArret, ApresArret, MontreBoitesRetenues, MajWebPlusTard) in
// app/ArretFenetre.cpp.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/JournalFTP.h"
#include "app/core/TempsParTravail.h"
#include "app/core/Affichage.h"
#include "app/core/Cadence.h"
#include "app/core/Options.h"
#include "app/core/Repartition.h"
#include "app/core/SitesFZ.h"
#include "app/core/Suppression.h"
#include "app/core/ScanSession.h"
#include "app/core/uOutils.h"
#include "controls/win/OxSpin.h"
#include "controls/win/OxStatusBar.h"
#include "controls/win/OxWaitingGradient.h"
#include "controls/win/VivProgressBar.h"
#include "net/ftpsend.h"
#include "rtl/CountScope.h"
#include "treeview/VastTreeControl_win.h"
#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

class TformSites;
class TVivGDIPChartView;
class TBoiteAPropos;
class TBoiteOptions;

// Indexes of the shared image list.
namespace Image {
constexpr TImageIndex Dossier = 0, Fichier = 1, Supprimer = 2, GestSites = 3, Site = 4, FileZilla = 5, Quitter = 6,
                      Connecter = 7, Deconnecter = 8, APropos = 9, MiseAJour = 10, Contact = 11, Options = 12,
                      Renommer = 13;
constexpr Integer Nombre = 14;
// Overlay slots of the list: drawn over a folder the walk could not list
// (the delete cross) and over one it did not enter, a link back to a
// folder above it (the circular arrow).
constexpr TOverlay MarqueRefus = 0, MarqueBoucle = 1;
}  // namespace Image

class TMain : public TForm, public IScanSink, public IMajWebHost {
public:
  explicit TMain(TComponent* AOwner);
  ~TMain() override;

  // ---------------------------------------------------------------- components, in creation order
  TImageList* Images;
  TActionManager* Actions;
  TAction* aGestSites;
  TAction* aOpenFZ;
  TAction* aConnect;
  TAction* aDeco;
  TAction* aMajWeb;
  TAction* aContact;
  TAction* aAbout;
  TAction* aOptions;
  TAction* aDel;
  TAction* aQuit;
  TActionMainMenuBar* menuMain;
  TPanel* pHaut;
  TStaticText* StaticText1;
  TEdit* edHost;
  TStaticText* StaticText2;
  TEdit* edUser;
  TStaticText* StaticText3;
  TEdit* edPass;
  TStaticText* StaticText4;
  TOxSpinEdit* sePort;
  TCheckBox* cbPassif;
  TStaticText* StaticText5;
  TEdit* edRacine;
  TStaticText* StaticText6;
  TOxSpinEdit* seDispo;
  TComboBox* cbUnite;
  TButton* btnConnexion;
  TOxStatusBar* SBar;
  TVivProgressBar* pbOccupe;
  TOxWaitingGradient* Wait;
  TPanel* pClient;
  TRichEdit* meLog;
  TSplitter* splitLog;
  TPanel* pGauche;
  TVastStringTree* listeFichiers;
  TSplitter* splitListes;
  TVastStringTree* listeDossier;
  TSplitter* splitGauche;
  TVivGDIPChartView* zolChart;
  TPopupMenu* pmChart;
  TMenuItem* miEspaceLibre;
  TMenuItem* miGrouper;
  TMenuItem* miCacherLegende;
  TPopupMenu* pmSuppr;
  TMenuItem* mcDel;
  TPopupMenu* pmLog;
  TMenuItem* mStopScroll;
  TMenuItem* mClearLog;

  // ---------------------------------------------------------------- fields
  TDossier* Racine() const { return FSession ? FSession->Racine() : nullptr; }
  Int64 TailleTotale() const { return FSession ? FSession->TailleTotale() : 0; }
  bool FStopScroll = false;
  // The main window's copy of the site last chosen in the site manager.
  std::unique_ptr<TFZServer> LienServerFZ;
  // Options of the settings file (AutoCheckType, LastCheck, OptionLangue,
  // FZDefautPassive, SaveLastConnect, UrlUpdate, the last connection).
  TQuorvelOptions Options;

  TFTPSend* FTP() const { return FFTP.get(); }
  TScanSession* Session() const { return FSession.get(); }
  TMajWebCheck* MajWeb() const { return FMajWeb.get(); }
  TJournalFTP& Journal() { return FJournal; }
  // The window thread's time per kind of work, since creation.
  const TTempsParTravail& Temps() const { return FTemps; }
  // The pie of the selected folder as last computed (the chart's points).
  const TGraphique& Graphique() const { return FGraphique; }
  // The program's parameters (ParamStr(1)...), read at the first show;
  // tests set them before showing the window.
  std::vector<String> Parametres;
  bool ParametresLus = false;
  // The pacing of a scan or a deletion: the tree's and the log pane's
  // periods (the speed benchmark compares the tree's).
  TCadence& Cadence() { return FCadence; }
  // Whether the window's timer paces the tree, the log pane and the progress
  // panel (a scan or a deletion runs); the painting when it ends is not paced.
  bool MinuterieActive() const { return FCadence.Active(); }

  // ---------------------------------------------------------------- connection fields
  Integer Port() const;
  void SetPort(Integer Value);
  Integer Dispo() const;
  void SetDispo(Integer Value);
  // Allowed space in KiB from seDispo and cbUnite.
  Int64 EspaceAutorise() const;

  // ---------------------------------------------------------------- handlers and operations
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void ActionsUpdate(TBasicAction* Action, bool& Handled);
  void aConnectExecute(TObject* Sender);
  void aDecoExecute(TObject* Sender);
  void aGestSitesExecute(TObject* Sender);
  void aOpenFZExecute(TObject* Sender);
  void aMajWebExecute(TObject* Sender);
  void aContactExecute(TObject* Sender);
  void aAboutExecute(TObject* Sender);
  void aOptionsExecute(TObject* Sender);
  void aQuitExecute(TObject* Sender);
  // Deletions: the folder, or the files of the folder shown, after the
  // "Confirmation" box, on the session's worker (EnCours; the end comes
  // later, DerniereSuppression). Refused (nothing asked, nothing sent)
  // without a connection or while a scan runs or stops, whatever asked.
  TRapportSuppression SupprimeDossierChoisi(TDossier* Dossier);
  TRapportSuppression SupprimeFichiersChoisis(TDossier* Dossier, const std::vector<TFichier*>& Fichiers);
  // The Yes/No question of a deletion.
  bool Confirme(const String& Question);
  void WaitClick(TObject* Sender);
  // Esc anywhere in the window while a log-in, a scan or a deletion runs:
  // the busy bar's click (the form previews every key).
  void KeyDown(Word& Key, TShiftState Shift) override;
  void StopScan();
  void OnStatus(TObject* Sender, bool Response, const String& Value);
  void MsgStatut(TMessage& M);
  void mStopScrollClick(TObject* Sender);
  void mClearLogClick(TObject* Sender);
  void RemplitGraphique(TDossier* Dossier = nullptr);
  void seDispoChange(TObject* Sender);
  void pClientResize(TObject* Sender);
  // Sizes the lists and the log pane by their shares of the client area.
  void RepartitPanneaux();
  // Takes the panes' present sizes as their shares.
  void RetientParts();
  void miEspaceLibreClick(TObject* Sender);
  void miGrouperClick(TObject* Sender);
  void miCacherLegendeClick(TObject* Sender);
  void Traduire();
  void ChargeSite();
  void ChargeOptionsFichier();
  // The box of a settings file found damaged (and kept aside) when read.
  void SignaleReglagesEndommages();
  void SauveOptionsFichier();
  void LitLigneDeCommande();
  // Whether a stop is being waited for: Connect, Disconnect and Quit wait
  // for the stopping worker with the window's messages running
  // (TAttenteArret). Meanwhile the actions of ActionsRefuseesEnArret are
  // refused and shown disabled, and a close asked is carried out after it.
  bool ArretEnCours() const { return FArretEnCours > 0; }
  // The window's close, one at a time. Its transitions:
  //   Aucune -> Differee: asked while a stop is waited for; the wait's end
  //     carries it out from the window's loop (ApresArret);
  //   Differee -> Aucune: ApresArret, as it closes;
  //   Aucune -> EnCours: a close is carried out: its question, its stop's
  //     wait, its boxes;
  //   EnCours -> Aucune: the user kept the window (No);
  //   EnCours stays once the close is accepted: the window hides and the
  //     program ends.
  // A close asked in Differee or EnCours is absorbed by the one under way.
  enum class TFermeture { Aucune, Differee, EnCours };
  TFermeture Fermeture() const { return FFermeture; }
  // Whether Action is refused now: the one rule of the handlers and of
  // ActionsUpdate while a stop is waited for.
  bool RefuseeEnArret(const TAction* Action) const;
  // The folder whose pie is shown.
  TDossier* DossierSelectionne() const { return FDossierSelectionne; }

  // ---------------------------------------------------------------- folder tree and file list
  void listeDossierGetText(TBaseVastTree* Sender, PVastNode Node, TColumnIndex Column, String& CellText);
  void listeDossierGetImageIndex(TBaseVastTree* Sender, PVastNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 TImageIndex& Index);
  void listeDossierFreeNode(TBaseVastTree* Sender, PVastNode Node);
  void listeDossierPaintText(TBaseVastTree* Sender, TCanvas* Canvas, PVastNode Node, TColumnIndex Column);
  void listeDossierGetHint(TBaseVastTree* Sender, PVastNode Node, TColumnIndex Column, String& HintText);
  void listeDossierChange(TBaseVastTree* Sender, PVastNode Node);
  void listeFichiersGetText(TBaseVastTree* Sender, PVastNode Node, TColumnIndex Column, String& CellText);
  void listeFichiersGetHint(TBaseVastTree* Sender, PVastNode Node, TColumnIndex Column, String& HintText);
  void listeFichiersCompareNodes(TBaseVastTree* Sender, PVastNode Node1, PVastNode Node2, TColumnIndex Column,
                                 Integer& Result);
  void listeFichiersHeaderClick(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo);
  // The folder tree's node of a folder (nullptr when it has none).
  PVastNode NoeudDossier(const TDossier* Dossier) const;
  // The folder of the tree's first selected node (nullptr for none).
  TDossier* DossierChoisi();
  // The files selected in the file list, in list order.
  std::vector<TFichier*> FichiersChoisis();
  // Selects Dossier's node (nullptr: clears the selection), which fills the
  // file list and the pie.
  void SelectionneDossier(TDossier* Dossier);
  void pmSupprPopup(TObject* Sender);
  void aDelExecute(TObject* Sender);
  // Whether aDel may run for the folder tree (Dossiers) or for the file
  // list: the pop-up menu's rule, also that of the Delete key.
  bool SuppressionOfferte(bool Dossiers);
  // The Delete key in either list: aDel, when the menu would offer it.
  void listesKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  // ---------------------------------------------------------------- IScanSink
  void ConnectionChanged(bool Connected) override;
  void StartFolderShown(const String& Text) override;
  void ScanStarted() override;
  void FolderAdded(TDossier* Dossier) override;
  void FileAdded(TFichier* Fichier) override;
  void TotalsChanged(TDossier* Dossier) override;
  void FolderMarked(TDossier* Dossier) override;
  void StatusText(int Panel, const String& Text) override;
  void LogText(const String& Text) override;
  void LogError(const String& Text) override;
  void ScanFinished(const TResultatScan& Result) override;
  void FolderRemoving(TDossier* Dossier) override;
  void FileRemoving(TFichier* Fichier) override;
  void FilesRemoving(const std::vector<TFichier*>& Fichiers) override;
  void DeletionDone() override;
  void LoginStarted() override;
  void LoginFinished(bool Connected) override;
  void DeletionStarted() override;
  void ResultDropped() override;

  // ---------------------------------------------------------------- IMajWebHost
  void MajWebEnable(bool Enabled) override;
  String MajWebMsg(const String& Key) override;
  bool MajWebBox(const String& Text, const String& Caption, TMajWebBox Kind) override;
  void MajWebOpen(const String& Url) override;
  // Inside a stop's wait or a close the box waits for its end (ApresArret,
  // or the close before the window hides).
  void MajWebPlusTard(std::function<void()> Work) override;

  // ---------------------------------------------------------------- test seam
  // The scans and deletions that ended, as tests and the speed figures read
  // them; only the window's own ends change them.
  int ScansTermines() const { return FScansTermines; }
  const TResultatScan& DernierResultat() const { return FDernierResultat; }
  int SuppressionsTerminees() const { return FSuppressionsTerminees; }
  const TRapportSuppression& DerniereSuppression() const { return FDerniereSuppression; }

protected:
  void WndProc(TMessage& Message) override;

private:
  // The constructor's steps, one area of the form each, in creation order.
  void CreeActions();
  void CreeMenuPrincipal();
  void CreeBandeauConnexion();
  void CreeBarreEtat();
  void CreePanneaux();
  void CreeMenusContextuels();
  void BrancheEvenements();
  void ConfigureListes();
  void AppliqueOptionsAuxChamps();
  void RelitChampsDansOptions();
  // Nothing of a result stays on screen: the lists, the pie and its title,
  // the free space and the usage bar.
  void VideResultat();
  void SuppressionFinie(const TRapportSuppression& Rapport);
  // The busy bar in place of the usage bar (a log-in, a deletion), or back.
  void MontreAttente(bool Visible);
  // Whether the result on screen has a usage to show (its root was listed).
  bool UsageMesuree() const;

  std::unique_ptr<TFTPSend> FFTP;
  std::unique_ptr<TScanSession> FSession;
  std::unique_ptr<TMajWebCheck> FMajWeb;
  TJournalFTP FJournal;
  TTempsParTravail FTemps;
  TGraphique FGraphique;
  TDossier* FDossierSelectionne = nullptr;
  // The copy of a damaged settings file made when it was read, and whether
  // the user is still to be told.
  TSettingsBackup FReglagesEndommages;
  TSettingsLoad FReglagesLus;
  bool FReglagesASignaler = false;
  // The lists' and the log pane's shares of the client area.
  TRepartition FRepartition;
  bool FRepartitionEnCours = false;
  std::unordered_map<const TDossier*, PVastNode> FNoeuds;
  // Entries the running deletion has removed so far (told when Quit asks).
  int FSupprimesEnCours = 0;
  // The question a close asks while a deletion runs: whether to stop it and
  // close (it is then stopped, and what went is told).
  bool QuitteMalgreSuppression();
  // A refused deletion: the box that tells why.
  void SignaleRefus(const TRapportSuppression& Rapport);
  int FArretEnCours = 0;
  // The hold of a stop's wait on FArretEnCours: the outermost one shows the
  // refused actions disabled on its way in; on its way out, once the count
  // is down, they are enabled again and a close asked meanwhile is posted.
  class TAttenteArret {
  public:
    explicit TAttenteArret(TMain& Fenetre);

  private:
    // Destroyed after FCompte (members go in reverse order): it finds the
    // count already lowered.
    struct TSortie {
      TMain& Fenetre;
      ~TSortie();
    } FSortie;
    TCountScope<int> FCompte;
  };
  // Each would start work on the connection, end the window, open a modal
  // loop or start another program inside the wait.
  std::vector<TAction*> ActionsRefuseesEnArret() const;
  // The actions as the window's idle step sets them (ActionsUpdate).
  void MetAJourActions();
  void FinAttenteArret();
  TFermeture FFermeture = TFermeture::Aucune;
  // The boxes held back (MajWebPlusTard) while a stop was waited for or a
  // close was under way: each is shown from the window's loop after it
  // (ApresArret), or by the close itself before the window hides.
  std::vector<std::function<void()>> FApresArret;
  void ApresArret();
  // Posted to the window when a stop's wait or a close kept open is over:
  // what was held back during it (ApresArret).
  static constexpr UINT WM_APRES_ARRET = WM_STATUT + 1;
  void PosteApresArret();
  // The held boxes, in order, each one's loop on its own.
  void MontreBoitesRetenues();
  // The session said the connection is open (ConnectionChanged), and no
  // update check runs (MajWebEnable): Disconnect's and the check's rules.
  bool FConnecte = false;
  bool FMajWebLibre = true;
  int FScansTermines = 0;
  TResultatScan FDernierResultat;
  int FSuppressionsTerminees = 0;
  TRapportSuppression FDerniereSuppression;
  bool FPremierAffichage = true;
  // A language was chosen in the Options dialog: the "-FR"/"-US" switch of
  // the command line no longer applies.
  bool FLangueChoisie = false;
  // During a scan or a deletion the walk's path in panel 3, the log, the
  // folder tree and a Quit question's count are brought up to date a few
  // times a second, not at every folder or file: the screen costs the same
  // however fast the server goes.
  TCadence FCadence;
  void DemarreMinuterie();
  void ArreteMinuterie();
  // Tout: all the queued work now (the timer stops); otherwise what fits
  // in one message.
  void Minuterie(bool Tout);
  // The update, when its time has come: the timer's messages wait while
  // others keep coming (a fast deletion's), these calls do not.
  void MinuterieSiDue();
};

// The four forms of the program (the entry creates them in this order).
extern TMain* Main;
extern TformSites* formSites;
extern TBoiteAPropos* BoiteAPropos;
extern TBoiteOptions* BoiteOptions;
