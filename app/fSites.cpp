/*
 * Runs the site manager dialog, which builds its controls in code and then shows two folder trees
 * in one virtual tree: the user's own sites from the settings file and FileZilla's sites from its
 * site file. Each tree node stores a raw pointer to its entry, and the entries are owned by
 * FRacine and FRacineFZ. A focus change first copies the editor's fields into the site shown
 * before (SauveServeur) and then fills them from the new entry (AfficheServeur). OK saves both
 * trees and hands a copy of a plain FTP site to Main; Connect also posts a connection. The free
 * functions find FileZilla in the registry and build the command line that opens a site in it.
 */
#include "app/fSites.h"

#include "app/Interactions.h"
#include "app/fMain.h"
#include "app/ImagesApp.h"
#include "rtl/Format.h"
#include "rtl/ScopeExit.h"
#include "vcl/WinDispatcher.h"
#include "app/core/uIntl.h"
#include "net/netcode.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"
#include "xml/KelWinVersion.h"

namespace {

// FileZilla's key under HKEY_LOCAL_MACHINE; its default value is the
// installation folder.
constexpr const Char* CleFileZilla = u"SoftWare\\FileZilla Client";

// Makes a control owned by Owner and placed on Parent. An empty Caption leaves the control's
// caption untouched, and the parent is set last, after name and bounds.
template <class T>
T* NouveauSurFiche(TComponent* Owner, TWinControl* Parent, const String& Name, const String& Caption, Integer X,
                   Integer Y, Integer W, Integer H) {
  T* c = new T(Owner);
  c->SetName(Name);
  if (!Caption.empty()) c->SetCaption(Caption);
  c->SetBounds(X, Y, W, H);
  c->SetParent(Parent);
  return c;
}

// The spin edits accept whole numbers from 1 to 65534, shown with digit grouping, and are always
// 21 pixels high; AfficheServeur and SauveServeur clamp to the same range.
TOxSpinEdit* Nombre(TComponent* Owner, TWinControl* Parent, const String& Name, Integer X, Integer Y, Integer W,
                    Integer Value) {
  auto* e = new TOxSpinEdit(Owner);
  e->SetName(Name);
  e->SetMinValue(1);
  e->SetMaxValue(65534);
  e->SetValue(Value);
  e->SetThousands(true);
  e->SetDecimal(0);
  e->SetButtonKind(bkClassic);
  e->SetAlignment(taRightJustify);
  e->SetBounds(X, Y, W, 21);
  e->SetParent(Parent);
  return e;
}

// Puts the action on F->ActionManager1, so it must run after CreeActions has made that manager; an
// image index of -1 gives no image.
TAction* NouvelleActionSite(TformSites* F, const String& Name, const String& Caption, TImageIndex Image) {
  auto* a = new TAction(F);
  a->SetName(Name);
  a->SetCaption(Caption);
  a->SetImageIndex(Image);
  a->SetActionList(F->ActionManager1);
  return a;
}

// Percent-encodes a path segment by segment, keeping the "/" between them.
String EncodeChemin(const String& Chemin) {
  String out;
  std::size_t i = 0;
  // Using <= rather than < also encodes the empty segment after a final "/". Tracing "a b/c": the
  // first pass gives "a%20b/", then i=4 gives "c", then i=6 stops the loop; "x/" gives "x/" and
  // then "", and an empty path gives a single empty segment.
  while (i <= Chemin.size()) {
    std::size_t j = Chemin.find(u'/', i);
    if (j == String::npos) j = Chemin.size();
    out += PercentEncodeUrlPart(Chemin.substr(i, j - i));
    if (j < Chemin.size()) out += u'/';
    i = j + 1;
  }
  return out;
}

// Only a string with a space is quoted, so the command line keeps it as one argument; any other
// string is returned as is.
String Guillemets(const String& S) { return S.find(u' ') != String::npos ? u"\"" + S + u"\"" : S; }

}  // namespace

TformSites::TformSites(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"formSites");
  SetCaption(u"Gestionnaire de Sites");
  SetPosition(poMainFormCenter);
  SetClientSize(642, 485);
  Constraints()->SetMinWidth(630);
  Constraints()->SetMinHeight(390);
  SetShowHint(true);
  // The steps run between BeginLoading and EndLoading, in an order they depend on: the actions
  // exist before RelieCommandes and CreeMenuArbo use them, and the tree exists before RelieArbre
  // wires it.
  BeginLoading();
  CreeArbre();
  CreeBoutonsArbre();
  CreeOnglets();
  CreeBoutonsDialogue();
  CreeActions();
  RelieArbre();
  RelieCommandes();
  CreeMenuArbo();
  EndLoading();
}

void TformSites::CreeArbre() {
  arboFZ = new TVastStringTree(this);
  arboFZ->SetName(u"arboFZ");
  arboFZ->SetBounds(8, 24, 250, 384);
  arboFZ->SetAnchors(TAnchors{akLeft, akTop, akBottom});
  // Each node's data is a single TFZObject* that points into FRacine or FRacineFZ; the tree does
  // not own the entries.
  arboFZ->SetNodeDataSize(static_cast<Integer>(sizeof(TFZObject*)));
  {
    TCustomVastTreeOptions& o = arboFZ->TreeOptions();
    // With right-click selection, the pop-up menu acts on the node under the cursor. In-place
    // editing is allowed here, but OnEditing decides which nodes it applies to.
    o.SetSelectionOptions(o.SelectionOptions() + TVTSelectionOptions{toRightClickSelect});
    o.SetMiscOptions(o.MiscOptions() + TVTMiscOptions{toEditable, toToggleOnDblClick});
    o.SetPaintOptions(o.PaintOptions() + TVTPaintOptions{toShowButtons, toShowRoot, toShowTreeLines});
  }
  // Main may be null, and then the tree has no images.
  if (Main) arboFZ->SetImages(Main->Images);
  arboFZ->SetParent(this);
  StaticText9 =
      NouveauSurFiche<TStaticText>(this, this, u"StaticText9", u"Choisissez un site ou un dossier :", 8, 8, 250, 17);
}

void TformSites::CreeBoutonsArbre() {
  btnAddSite = NouveauSurFiche<TButton>(this, this, u"btnAddSite", String(), 8, 414, 120, 25);
  Button3 = NouveauSurFiche<TButton>(this, this, u"Button3", String(), 134, 414, 120, 25);
  Button4 = NouveauSurFiche<TButton>(this, this, u"Button4", String(), 8, 444, 120, 25);
  Button5 = NouveauSurFiche<TButton>(this, this, u"Button5", u"Relire de Filezilla", 134, 444, 120, 25);
  // The button starts disabled, yet its handler stays wired to ChargeSites.
  Button5->SetEnabled(false);
  for (TButton* b : {btnAddSite, Button3, Button4, Button5}) b->SetAnchors(TAnchors{akLeft, akBottom});
}

void TformSites::CreeOnglets() {
  PageControl1 = NouveauSurFiche<TPageControl>(this, this, u"PageControl1", String(), 268, 24, 366, 384);
  PageControl1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  CreeOngletGeneral();
  CreeOngletAvance();
  CreeOngletTransfert();
  PageControl1->SetActivePage(TabSheet1);
}

void TformSites::CreeOngletGeneral() {
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetName(u"TabSheet1");
  TabSheet1->SetCaption(u"Général");
  TabSheet1->SetPageControl(PageControl1);
  StaticText1 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText1", u"Hôte :", 8, 14, 130, 17);
  edHost = NouveauSurFiche<TEdit>(this, TabSheet1, u"edHost", String(), 140, 10, 108, 21);
  StaticText2 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText2", u"Port :", 254, 14, 32, 17);
  // Wide enough for the largest port with its digit grouping ("65,534").
  sePort = Nombre(this, TabSheet1, u"sePort", 286, 10, 64, 21);
  StaticText3 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText3", u"Type de serveur :", 8, 44, 130, 17);
  cbServerType = NouveauSurFiche<TComboBox>(this, TabSheet1, u"cbServerType", String(), 140, 40, 210, 21);
  cbServerType->SetStyle(csDropDownList);
  cbServerType->Items()->Add(u"FTP - File Transfer Protocol");
  cbServerType->SetItemIndex(0);
  // The server-type and logon-type boxes are display only; AfficheServeur refills the server-type
  // items for each entry.
  cbServerType->SetEnabled(false);
  StaticText4 =
      NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText4", u"Type d'authentification :", 8, 74, 130, 17);
  cbLogonType = NouveauSurFiche<TComboBox>(this, TabSheet1, u"cbLogonType", String(), 140, 70, 210, 21);
  cbLogonType->SetStyle(csDropDownList);
  cbLogonType->Items()->Add(u"Normal");
  cbLogonType->SetItemIndex(0);
  cbLogonType->SetEnabled(false);
  StaticText5 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText5", u"Utilisateur :", 8, 104, 130, 17);
  edUser = NouveauSurFiche<TEdit>(this, TabSheet1, u"edUser", String(), 140, 100, 210, 21);
  StaticText6 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText6", u"Mot de passe :", 8, 134, 130, 17);
  edPass = NouveauSurFiche<TEdit>(this, TabSheet1, u"edPass", String(), 140, 130, 210, 21);
  edPass->SetPasswordChar(u'*');
  StaticText7 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText7", u"Compte :", 8, 164, 130, 17);
  edAccount = NouveauSurFiche<TEdit>(this, TabSheet1, u"edAccount", String(), 140, 160, 210, 21);
  edAccount->SetEnabled(false);
  StaticText8 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText8", u"Commentaires :", 8, 192, 130, 17);
  edComment = NouveauSurFiche<TMemo>(this, TabSheet1, u"edComment", String(), 8, 210, 342, 96);
  edComment->SetScrollBars(ssVertical);
  StaticText12 = NouveauSurFiche<TStaticText>(this, TabSheet1, u"StaticText12", u"Espace alloué :", 8, 320, 130, 17);
  // Unit index 0 is Mio and 1 is Gio, which is the 0..1 range that AfficheServeur clamps
  // PlaceUnite to.
  seDispo = Nombre(this, TabSheet1, u"seDispo", 140, 316, 70, 1);
  cbUnite = NouveauSurFiche<TComboBox>(this, TabSheet1, u"cbUnite", String(), 216, 316, 60, 21);
  cbUnite->SetStyle(csDropDownList);
  cbUnite->Items()->Add(u"Mio");
  cbUnite->Items()->Add(u"Gio");
}

void TformSites::CreeOngletAvance() {
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetName(u"TabSheet2");
  TabSheet2->SetCaption(u"Avancé");
  TabSheet2->SetPageControl(PageControl1);
  StaticText10 =
      NouveauSurFiche<TStaticText>(this, TabSheet2, u"StaticText10", u"Dossier distant par défaut :", 8, 14, 300, 17);
  edRemoteDir = NouveauSurFiche<TEdit>(this, TabSheet2, u"edRemoteDir", String(), 8, 34, 342, 21);
}

void TformSites::CreeOngletTransfert() {
  TabSheet3 = new TTabSheet(this);
  TabSheet3->SetName(u"TabSheet3");
  TabSheet3->SetCaption(u"Paramètres de transfert");
  TabSheet3->SetPageControl(PageControl1);
  StaticText11 = NouveauSurFiche<TStaticText>(this, TabSheet3, u"StaticText11", u"Mode de transfert :", 8, 14, 300, 17);
  rbModeDef = NouveauSurFiche<TRadioButton>(this, TabSheet3, u"rbModeDef", u"Par défaut", 16, 36, 200, 17);
  rbModeActif = NouveauSurFiche<TRadioButton>(this, TabSheet3, u"rbModeActif", u"Actif", 16, 58, 200, 17);
  rbModePassif = NouveauSurFiche<TRadioButton>(this, TabSheet3, u"rbModePassif", u"Passif", 16, 80, 200, 17);
}

void TformSites::CreeBoutonsDialogue() {
  btnOK = NouveauSurFiche<TButton>(this, this, u"btnOK", u"Ok", 398, 452, 75, 25);
  // OK is the Enter button and Cancel the Escape button. Cancel has no handler, so nothing is
  // written, and the next showing reloads both trees from the files.
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  Button2 = NouveauSurFiche<TButton>(this, this, u"Button2", u"Annuler", 478, 452, 75, 25);
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);
  btnConnect = NouveauSurFiche<TButton>(this, this, u"btnConnect", u"Connexion", 558, 452, 75, 25);
  // Connect also closes the dialog with mrOk, after its click handler has run.
  btnConnect->SetModalResult(mrOk);
  for (TButton* b : {btnOK, Button2, btnConnect}) b->SetAnchors(TAnchors{akRight, akBottom});
}

void TformSites::CreeActions() {
  ActionManager1 = new TActionManager(this);
  ActionManager1->SetName(u"ActionManager1");
  aOpenFZ = NouvelleActionSite(this, u"aOpenFZ", u"Ouvrir avec Filezilla", 5);
  aRename = NouvelleActionSite(this, u"aRename", u"Renommer", 13);
  aDel = NouvelleActionSite(this, u"aDel", u"Supprimer", 2);
  aNewFolder = NouvelleActionSite(this, u"aNewFolder", u"Nouveau dossier", -1);
  aNewSite = NouvelleActionSite(this, u"aNewSite", u"Nouveau site", -1);
  // The action manager calls this on its update cycles, which keeps aOpenFZ in step with the host
  // field as the user types.
  ActionManager1->OnUpdate = [this](TBasicAction* a, bool& h) { ActionManager1Update(a, h); };
}

void TformSites::RelieArbre() {
  arboFZ->OnGetText = [this](TBaseVastTree*, PVastNode n, TColumnIndex, TVSTTextType, String& t) {
    // A node without an entry keeps the tree's default text.
    TFZObject* e = Entree(n);
    if (!e) return;
    t = e->Nom;
    // A site of another protocol says which.
    if (auto* site = dynamic_cast<TFZServer*>(e); site && !site->FTPSimple())
      t += u" (" + NomProtocole(site->Protocol) + u")";
  };
  arboFZ->OnGetImageIndex = [this](TBaseVastTree*, PVastNode n, TVTImageKind k, TColumnIndex, bool&, TImageIndex& i) {
    // State and overlay images are left alone. FileZilla's root gets its own image, while every
    // other folder, including the own root, gets the folder image.
    if (k == ikState || k == ikOverlay) return;
    TFZObject* e = Entree(n);
    if (!e) return;
    i = dynamic_cast<TFZServer*>(e) ? Image::Site : (e == FRacineFZ.get() ? Image::FileZilla : Image::Dossier);
  };
  arboFZ->OnFocusChanging = [this](TBaseVastTree*, PVastNode, PVastNode n, TColumnIndex, TColumnIndex, bool&) {
    // Only the new node is used; ChangeSelection saves the site being left before it shows the new
    // one.
    ChangeSelection(Entree(n));
  };
  arboFZ->OnEditing = [this](TBaseVastTree*, PVastNode n, TColumnIndex, bool& ok) {
    TFZObject* e = Entree(n);
    // Only own entries below a root may be renamed, which is the same rule that enables aRename.
    ok = e && !e->isFZ && e->Pere;
  };
  arboFZ->OnNewText = [this](TBaseVastTree*, PVastNode n, TColumnIndex, const String& t) {
    // Only the name changes; the entry's path is not rebuilt here.
    if (TFZObject* e = Entree(n)) e->Nom = t;
  };
  arboFZ->OnDblClick = [this](TObject* s) { arboFZDblClick(s); };
}

void TformSites::RelieCommandes() {
  aRename->OnExecute = [this](TObject* s) { aRenameExecute(s); };
  aNewFolder->OnExecute = [this](TObject* s) { aNewFolderExecute(s); };
  aNewSite->OnExecute = [this](TObject* s) { aNewSiteExecute(s); };
  btnOK->OnClick = [this](TObject* s) { btnOKClick(s); };
  btnConnect->OnClick = [this](TObject* s) { btnConnectClick(s); };
  aOpenFZ->OnExecute = [this](TObject* s) { aOpenFZExecute(s); };
  Button5->OnClick = [this](TObject* s) { Button5Click(s); };
  aDel->OnExecute = [this](TObject* s) { aDelExecute(s); };
  // Each showing reloads both trees from the files, which drops any unsaved changes made to the
  // trees before.
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TformSites::CreeMenuArbo() {
  pmArbo = new TPopupMenu(this);
  pmArbo->SetName(u"pmArbo");
  if (Main) pmArbo->SetImages(Main->Images);
  // The menu items and the three tree buttons share their actions, so the buttons, made without
  // captions, take the caption and enabled state of those actions.
  pmArbo->Items()->Add(NewActionItem(this, aOpenFZ));
  pmArbo->Items()->Add(NewLine(this));
  pmArbo->Items()->Add(NewActionItem(this, aRename));
  pmArbo->Items()->Add(NewActionItem(this, aDel));
  arboFZ->SetPopupMenu(pmArbo);
  btnAddSite->SetAction(aNewSite);
  Button3->SetAction(aNewFolder);
  Button4->SetAction(aDel);
}

TformSites::~TformSites() {
  // Clears the global formSites only when it still points at this form, so it is not left pointing
  // at a destroyed form.
  if (formSites == this) formSites = nullptr;
}

// ---------------------------------------------------------------- sites

void TformSites::FormShow(TObject*) { ChargeSites(); }

void TformSites::Button5Click(TObject*) { ChargeSites(); }

void TformSites::ChargeSites() {
  // Nothing may point into the trees being replaced: the nodes go first.
  FSelection = nullptr;
  arboFZ->Clear();
  // The returned roots replace the old ones, and that frees every entry of the previous trees;
  // that is why the node data and FSelection were cleared first.
  TSitesLoad lu = ChargeFichiersSites(SettingsFileName, FileZillaSiteFile());
  FRacine = std::move(lu.Racine);
  FRacineFZ = std::move(lu.RacineFZ);
  PVastNode propre;
  {
    // While the guard lives, the tree is not redrawn as nodes are added; the guard ends before
    // scrolling.
    const TUpdateGuard<TBaseVastTree> Update(*arboFZ);
    propre = AjouteDossierArbre(FRacine.get(), nullptr);
    arboFZ->SetExpanded(propre, true);
    arboFZ->SetExpanded(AjouteDossierArbre(FRacineFZ.get(), nullptr), true);
  }
  arboFZ->ScrollIntoView(propre, false);
  // ChangeSelection runs before the focus is set. FSelection is null here, so nothing is saved; if
  // focusing then fires OnFocusChanging for the same root, the FSelection != Entree test skips a
  // save.
  ChangeSelection(FRacine.get());
  arboFZ->SetFocusedNode(propre);
  arboFZ->SetSelected(propre, true);
}

// Works depth first: the folder's node comes first, then each item of Contenu in order, with
// subfolders recursing. A null Parent makes a top-level node, and folders marked Ouvert are
// expanded.
PVastNode TformSites::AjouteDossierArbre(TFZFolder* Dossier, PVastNode Parent) {
  PVastNode n = arboFZ->AddChild(Parent);
  *arboFZ->GetNodeData<TFZObject*>(n) = Dossier;
  for (const auto& e : Dossier->Contenu) {
    if (auto* f = dynamic_cast<TFZFolder*>(e.get())) {
      AjouteDossierArbre(f, n);
    } else {
      PVastNode s = arboFZ->AddChild(n);
      *arboFZ->GetNodeData<TFZObject*>(s) = e.get();
    }
  }
  if (Dossier->Ouvert) arboFZ->SetExpanded(n, true);
  return n;
}

TFZObject* TformSites::Entree(PVastNode Node) const {
  // Returns nullptr for a null node and for a node whose data pointer is missing.
  if (!Node) return nullptr;
  TFZObject** e = arboFZ->GetNodeData<TFZObject*>(Node);
  return e ? *e : nullptr;
}

PVastNode TformSites::Noeud(const TFZObject* E) {
  if (!E) return nullptr;
  // Walks every node in tree order, collapsed ones included, so each call costs one pass over the
  // whole tree.
  for (PVastNode n = arboFZ->GetFirst(); n; n = arboFZ->GetNext(n))
    if (Entree(n) == E) return n;
  return nullptr;
}

void TformSites::Selectionne(const TFZObject* E) {
  PVastNode n = Noeud(E);
  // An entry without a node leaves the selection as it was.
  if (!n) return;
  arboFZ->ClearSelection();
  // Focusing the node moves the editor to it, through OnFocusChanging.
  arboFZ->SetFocusedNode(n);
  arboFZ->SetSelected(n, true);
  arboFZ->ScrollIntoView(n, false);
}

void TformSites::aRenameExecute(TObject*) {
  // EditNode goes through OnEditing, so FileZilla entries and the roots cannot be renamed.
  if (PVastNode n = arboFZ->FocusedNode()) arboFZ->EditNode(n, NoColumn);
}

void TformSites::arboFZDblClick(TObject*) {
  // Does nothing unless a site is selected; folders toggle on a double click instead.
  if (!dynamic_cast<TFZServer*>(FSelection)) return;
  btnOKClick(this);
  // Setting the modal result closes the modal dialog with OK.
  SetModalResult(mrOk);
}

void TformSites::aNewFolderExecute(TObject*) {
  PVastNode n = arboFZ->FocusedNode();
  while (n && !dynamic_cast<TFZFolder*>(Entree(n))) n = arboFZ->GetNodeParent(n);
  auto* dossier = n ? dynamic_cast<TFZFolder*>(Entree(n)) : nullptr;
  // Folders cannot be added inside FileZilla's tree or when nothing is focused.
  if (!dossier || dossier->isFZ) return;
  auto nouveau = std::make_unique<TFZFolder>();
  nouveau->Nom = GetMsg(u"SitesNewFolder");
  nouveau->Pere = dossier;
  // The path is the parent's path followed by the name and a "/"; for example, a parent path of
  // "a/" and the name "X" give "a/X/".
  nouveau->path = dossier->path + nouveau->Nom + u"/";
  TFZObject* e = dossier->Add(std::move(nouveau));
  PVastNode c = arboFZ->AddChild(n);
  *arboFZ->GetNodeData<TFZObject*>(c) = e;
  arboFZ->SetExpanded(n, true);
  Selectionne(e);
  // After the folder is made, it is expanded, selected and opened for renaming right away.
  arboFZ->EditNode(c, NoColumn);
}

void TformSites::aNewSiteExecute(TObject*) {
  PVastNode n = arboFZ->FocusedNode();
  TFZObject* choisi = Entree(n);
  // Nothing is added into FileZilla's tree.
  if (!choisi || choisi->isFZ) return;
  auto* dossier = dynamic_cast<TFZFolder*>(choisi);
  // A chosen folder receives the site; a chosen site passes it to its own folder, and its parent
  // node is used instead.
  PVastNode parent = dossier ? n : arboFZ->GetNodeParent(n);
  if (!dossier) dossier = choisi->Pere;
  if (!dossier) return;
  auto site = std::make_unique<TFZServer>();
  site->Nom = GetMsg(u"SitesNewSite");
  site->Pere = dossier;
  site->Port = 21;
  // A new site starts on port 21 with the default transfer mode.
  site->PasvMode = PasvModeDefault;
  TFZObject* e = dossier->Add(std::move(site));
  // Under a folder it comes last; after a site, right after it (it is saved
  // at the end of the folder all the same).
  PVastNode c = choisi == dossier ? arboFZ->AddChild(parent) : arboFZ->InsertNode(n, amInsertAfter);
  *arboFZ->GetNodeData<TFZObject*>(c) = e;
  // parent is checked before expanding because GetNodeParent can return null.
  if (parent) arboFZ->SetExpanded(parent, true);
  Selectionne(e);
  arboFZ->EditNode(c, NoColumn);
}

void TformSites::aDelExecute(TObject*) { SupprimeEntree(FSelection); }

void TformSites::ChangeSelection(TFZObject* Entree) {
  // The old entry is saved before AfficheServeur overwrites the fields. Moving from site A to site
  // B writes the edits into A and then shows B; choosing the same entry again saves nothing.
  if (FSelection && FSelection != Entree) SauveServeur(FSelection);
  FSelection = AfficheServeur(Entree);
  EtatsActions(FSelection);
}

TFZObject* TformSites::AfficheServeur(TFZObject* Entree) {
  auto* site = dynamic_cast<TFZServer*>(Entree);
  const bool propre = site && !site->isFZ;
  // The connection fields can be edited only for own sites.
  for (TWinControl* c : std::initializer_list<TWinControl*>{edHost, sePort, edUser, edPass, edComment, edRemoteDir,
                                                            rbModeDef, rbModeActif, rbModePassif})
    c->SetEnabled(propre);
  // The allowed space can be edited for any site, FileZilla's included; it is the only thing
  // SauveServeur writes into a FileZilla site.
  for (TWinControl* c : std::initializer_list<TWinControl*>{seDispo, cbUnite}) c->SetEnabled(site != nullptr);
  // The server-type box shows a site's protocol; only a plain FTP site can
  // be connected to from here.
  cbServerType->Items()->Clear();
  cbServerType->Items()->Add(u"FTP - File Transfer Protocol");
  if (site && !site->FTPSimple()) cbServerType->Items()->Add(NomProtocole(site->Protocol));
  // The last item is selected: item 0 for plain FTP, or item 1, the protocol name, for any other
  // protocol.
  cbServerType->SetItemIndex(cbServerType->Items()->Count() - 1);
  // With no site shown, Connect stays enabled; it is disabled only for a site that is not plain
  // FTP.
  btnConnect->SetEnabled(!site || site->FTPSimple());
  if (site) {
    // A port of zero or less is corrected to 21 in the site itself, not only in the field.
    if (site->Port <= 0) site->Port = 21;
    edHost->SetText(site->Host);
    sePort->SetAsInteger(site->Port);
    edUser->SetText(site->User);
    edPass->SetText(site->Pass);
    edComment->SetText(site->Commentaires);
    // Clamps to the spin range, so 0 shows as 1 and 70000 shows as 65534.
    const Integer place = site->Place < 1 ? 1 : site->Place > 65534 ? 65534 : static_cast<Integer>(site->Place);
    seDispo->SetAsInteger(place);
    // An out-of-range unit is clamped, so -1 shows Mio and 5 shows Gio.
    cbUnite->SetItemIndex(site->PlaceUnite < 0 ? 0 : site->PlaceUnite > 1 ? 1 : site->PlaceUnite);
    edRemoteDir->SetText(site->RemoteDir);
    rbModeDef->SetChecked(site->PasvMode == PasvModeDefault);
    rbModeActif->SetChecked(site->PasvMode == PasvModeActive);
    rbModePassif->SetChecked(site->PasvMode == PasvModePassive);
  } else {
    for (TEdit* e : {edHost, edUser, edPass, edRemoteDir}) e->SetText(String());
    edComment->SetText(String());
    sePort->SetAsInteger(21);
    // The allowed space at its minimum, the unit none.
    seDispo->SetAsInteger(0);
    cbUnite->SetItemIndex(-1);
    for (TRadioButton* r : {rbModeDef, rbModeActif, rbModePassif}) r->SetChecked(false);
  }
  return Entree;
}

void TformSites::SauveServeur(TFZObject* Entree) {
  auto* site = dynamic_cast<TFZServer*>(Entree);
  if (!site) return;
  // The second argument is unused; every value is clamped to 1..65534.
  auto nombre = [](TOxSpinEdit* e, Integer) {
    const Int64 v = e->AsInteger();
    return static_cast<Integer>(v < 1 ? 1 : v > 65534 ? 65534 : v);
  };
  // FileZilla's sites keep their connection fields, and only the allowed space below is written
  // into them.
  if (!site->isFZ) {
    site->Host = edHost->Text();
    site->Port = nombre(sePort, 21);
    site->User = edUser->Text();
    site->Pass = edPass->Text();
    site->Commentaires = edComment->Text();
    site->RemoteDir = edRemoteDir->Text();
    // If neither Passive nor Active is checked, the mode is the default one.
    site->PasvMode = rbModePassif->Checked()  ? PasvModePassive
                     : rbModeActif->Checked() ? PasvModeActive
                                              : PasvModeDefault;
  }
  site->Place = nombre(seDispo, 1);
  // An unset unit (-1) is saved as Mio (0).
  site->PlaceUnite = cbUnite->ItemIndex() < 0 ? 0 : cbUnite->ItemIndex();
}

void TformSites::EtatsActions(TFZObject* E) {
  const bool propre = E && !E->isFZ;
  // Rename and delete need an own entry that is not a root (Pere set).
  aRename->SetEnabled(propre && E->Pere);
  aDel->SetEnabled(propre && E->Pere);
  aNewFolder->SetEnabled(propre);
  aNewSite->SetEnabled(propre);
  // Any site can be opened in FileZilla, FileZilla's own sites included.
  aOpenFZ->SetEnabled(dynamic_cast<TFZServer*>(E) != nullptr);
}

void TformSites::ActionManager1Update(TBasicAction*, bool&) {
  // The state is recomputed when aOpenFZ is enabled or a site is selected: it needs a site and a
  // non-empty host field.
  if (aOpenFZ->Enabled() || dynamic_cast<TFZServer*>(FSelection))
    aOpenFZ->SetEnabled(dynamic_cast<TFZServer*>(FSelection) && !edHost->Text().empty());
}

void TformSites::SauveSites() {
  // The editor's last changes go into the site before the trees are written.
  if (FSelection) SauveServeur(FSelection);
  // Before the first load the roots are null, and nothing is written.
  if (!FRacine || !FRacineFZ) return;
  DerniereSauvegarde = SauveFichierSites(*FRacine, *FRacineFZ);
  // The result is kept in DerniereSauvegarde; a failure is also reported, with the form as owner
  // only when its window exists.
  if (!DerniereSauvegarde.Ok)
    Interactions().MessageBox(HandleAllocated() ? Handle() : nullptr, DerniereSauvegarde.Error, GetMsg(u"Erreur"),
                              MB_OK | MB_ICONERROR);
}

void TformSites::btnOKClick(TObject*) {
  SauveSites();
  auto* site = dynamic_cast<TFZServer*>(FSelection);
  // Only a selected site, and only while Main exists, is handed to the main window.
  if (!site || !Main) return;
  if (!site->FTPSimple()) {
    // Not taken into the connection fields: Connect would speak plain FTP
    // to it.
    Interactions().MessageBox(HandleAllocated() ? Handle() : nullptr,
                              FormatMsg(u"ProtocoleNonFTP", NomProtocole(site->Protocol)), GetMsg(u"Erreur"),
                              MB_OK | MB_ICONERROR);
    return;
  }
  // The copy is created on first use and is overwritten by later confirmations.
  if (!Main->LienServerFZ) Main->LienServerFZ = std::make_unique<TFZServer>();
  Main->LienServerFZ->Assign(site);
  // The copy outlives this dialog's trees, which the next showing replaces:
  // it keeps its FileZilla site path instead of a link into them.
  Main->LienServerFZ->path = CheminSiteFZ(*site);
  // With Pere null and path set, CheminSiteFZ returns the stored path for this copy.
  Main->LienServerFZ->Pere = nullptr;
  Main->ChargeSite();
}

void TformSites::btnConnectClick(TObject* Sender) {
  btnOKClick(Sender);
  // A site that is not plain FTP has already been refused with a message, so no connection is
  // started.
  if (auto* site = dynamic_cast<TFZServer*>(FSelection); site && !site->FTPSimple()) return;
  // Connects once the dialog has closed, from the main window's loop.
  if (Application && Application->Dispatcher())
    Application->Dispatcher()->Post([] {
      // Main is checked again when the posted call runs, because it may be gone by then.
      if (Main) Main->aConnectExecute(nullptr);
    });
}

void TformSites::aOpenFZExecute(TObject*) {
  if (auto* site = dynamic_cast<TFZServer*>(FSelection)) {
    // The editor's fields are saved first, so an own site opens with the host and port as they are
    // on screen.
    SauveServeur(site);
    OpenFileZilla(site);
  }
}

bool TformSites::SupprimeEntree(TFZObject* Entree) {
  // FileZilla's entries and the roots are refused without a question.
  if (!Entree || Entree->isFZ || !Entree->Pere) return false;
  const bool dossier = dynamic_cast<TFZFolder*>(Entree) != nullptr;
  String question;
  try {
    question = Format(GetMsg(u"SitesDel"), {GetMsg(dossier ? u"SitesFolder" : u"SitesSite"), Entree->Nom});
  } catch (...) {
    // A translation whose "%s" Format refuses still asks, with the name after it.
    question = GetMsg(u"SitesDel") + u" " + Entree->Nom;
  }
  if (Interactions().MessageBox(HandleAllocated() ? Handle() : nullptr, question, u"Confirmation",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The editor must not write into the entry (or its contents) once gone,
  // and no node may show it: its node (with those below) goes first.
  if (FSelection == Entree || (dossier && Contient(static_cast<TFZFolder*>(Entree), FSelection))) FSelection = nullptr;
  TFZFolder* pere = Entree->Pere;
  // The node and every node below it go before the entry is freed, so no node data points at freed
  // memory.
  if (PVastNode n = Noeud(Entree)) arboFZ->DeleteNode(n, true);
  const bool fait = pere->Remove(Entree);
  // If the shown entry was cleared and nothing has set it since, the parent folder is shown and
  // selected.
  if (!FSelection) {
    ChangeSelection(pere);
    Selectionne(pere);
  }
  return fait;
}

bool Contient(const TFZFolder* Dossier, const TFZObject* Entree) {
  // Searches depth first through all the nested folders; a null folder or entry gives false.
  if (!Dossier || !Entree) return false;
  for (const auto& e : Dossier->Contenu) {
    if (e.get() == Entree) return true;
    if (auto* f = dynamic_cast<const TFZFolder*>(e.get()); f && Contient(f, Entree)) return true;
  }
  return false;
}

String CheminSiteFZ(const TFZServer& Site) {
  // A copy detached from its tree, such as Main->LienServerFZ, keeps its stored path. Otherwise
  // the path is the folder's path and the name, so "0/Clients/" and "Shop" give "0/Clients/Shop",
  // and a site without a folder gives just its name.
  if (!Site.path.empty() && !Site.Pere) return Site.path;
  return Site.Pere ? Site.Pere->path + Site.Nom : Site.Nom;
}

// ---------------------------------------------------------------- FileZilla

String LigneCommandeFileZilla(const TFZServer& Site, const String& Folder) {
  String programme = IncludeTrailingPathDelimiter(Folder) + u"FileZilla.exe";
  // The program path is quoted when the folder has a space, so "C:\Program Files\FileZilla FTP
  // Client" stays one token.
  if (Folder.find(u' ') != String::npos) programme = u"\"" + programme + u"\"";
  String arguments;
  if (Site.isFZ) {
    // FileZilla's own sites are opened by their site path with -c.
    arguments = u" -c " + Guillemets(CheminSiteFZ(Site));
  } else {
    String adresse = u"ftp://";
    if (!Site.User.empty()) adresse += PercentEncodeUrlPart(Site.User) + u"@";
    String hote = Site.Host;
    // An IPv6 address is written in brackets in an address.
    if (hote.find(u':') != String::npos && (hote.empty() || hote[0] != u'[')) hote = u"[" + hote + u"]";
    adresse += hote + u":" + IntToStr(Site.Port > 0 ? Site.Port : 21);
    if (!Site.RemoteDir.empty()) {
      if (Site.RemoteDir[0] != u'/') adresse += u"/";
      adresse += EncodeChemin(Site.RemoteDir);
    }
    arguments = u" " + Guillemets(adresse);
  }
  return programme + arguments;
}

bool DossierFileZilla(String& Folder) {
  // The 64-bit FileZilla writes its key in the 64-bit view of the registry,
  // which a 32-bit program is not shown unless it asks for it; the 32-bit
  // FileZilla writes the 32-bit view. The view is the thread's setting of
  // the readers, given back as it was.
  const Integer Avant = RegistryView();
  // The scope guard restores the thread's registry view on every return, found or not.
  const TScopeExit Retour([Avant] { SetRegistryView(Avant); });
  for (Integer v : {RegistryView64, RegistryView32}) {
    SetRegistryView(v);
    // The first view that holds the key's default value wins, so the 64-bit installation is
    // preferred.
    if (ReadRegistryTextEx(HKLM, CleFileZilla, String(), false, Folder)) return true;
  }
  // On failure Folder is emptied, so no partial value is left.
  Folder.clear();
  return false;
}

void OpenFileZilla(const TFZServer* Site) {
  if (!Site) return;
  String dossier;
  // Without the registry entry, FileZilla is reported as missing and nothing is started.
  if (!DossierFileZilla(dossier)) {
    Interactions().MessageBox(nullptr, GetMsg(u"FZNotFound"), GetMsg(u"Erreur"), MB_OK | MB_ICONERROR);
    return;
  }
  const String ligne = LigneCommandeFileZilla(*Site, dossier);
  String erreur;
  // A failed start shows the command line and the error text, so the path that was tried can be
  // checked.
  if (!Interactions().StartProcess(ligne, erreur))
    Interactions().MessageBox(nullptr, GetMsg(u"FZNotFound") + u"\r\n\r\n" + ligne + u"\r\n" + erreur,
                              GetMsg(u"Erreur"), MB_OK | MB_ICONERROR);
}
