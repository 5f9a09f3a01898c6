// What the main window says about its state when a scan does not end as
// planned, driven with clicks and keys against the loopback FTP server: a
// connection dropped mid-scan (the state, Disconnect and Delete withdrawn,
// partial totals marked up to the root, in the pie's title and the panels),
// a host that never greets (named while waiting, Esc cancels, then the
// reason), and Connect during a scan (the old result leaves the screen).
#include <algorithm>
#include <chrono>

#include "AppWinTestSupport.h"
#include "app/GraphiqueDossier.h"
#include "app/core/Affichage.h"
#include "net/blcksock.h"
#include "tests/app/core/ScanTestSupport.h"
#include "tests/fixture/FtpFixture.h"

namespace {

using namespace apptest;
using namespace std::chrono;

class EtatsTest : public AppFixture {
protected:
  // A click on the Connect button, where the mouse would give it.
  void ClicConnexion() {
    TButton* b = Main->btnConnexion;
    Clic(b->Handle(), b->Width() / 2, b->Height() / 2);
  }
  // Esc, as the control that has the focus gets it.
  void Echap() {
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(Main->Handle(), focus)) focus = Main->edHost->Handle();
    Touche(focus, VK_ESCAPE);
  }
  static int Profondeur(const TDossier* D) {
    int n = 0;
    for (; D->Pere; D = D->Pere) ++n;
    return n;
  }
  // Every folder of the model, parents first.
  static std::vector<TDossier*> Tous(TDossier* Racine) {
    std::vector<TDossier*> out{Racine};
    for (std::size_t i = 0; i < out.size(); ++i)
      for (const auto& c : out[i]->SousDossiers) out.push_back(c.get());
    return out;
  }
  String Taille(const TDossier* D) {
    return Main->listeDossier->TCustomVastStringTree::GetText(Main->NoeudDossier(D), 1);
  }
};

TEST_F(EtatsTest, AConnectionDroppedMidScanShowsTheRealStateAndPartialTotals) {
  // The connection drops while the walk waits for a folder three levels
  // down: its top folder is being walked, folders two levels down are listed.
  const std::string attendu = "/Fotos 2019 2/Ørsted data/Übersicht";
  FtpServer server({.generate = 2, .holdList = {attendu}});
  server.Start();
  ASSERT_TRUE(server.Exists(attendu)) << "the generated tree changed";
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(PumpListeTenue(server, attendu));
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  bool deuxNiveaux = false;
  for (const TDossier* d : Tous(Main->Racine())) deuxNiveaux |= Profondeur(d) == 2 && d->Etat == TEtatDossier::Normal;
  EXPECT_TRUE(deuxNiveaux);
  EXPECT_EQ(Panneau(0), u"Connected");
  server.FaultSessions(FtpServer::SessionFault::Close);
  ASSERT_TRUE(AttendScan(1, 60000));
  const TResultatScan& r = Main->DernierResultat();
  EXPECT_EQ(r.Fin, TFinScan::Erreur) << Utf8Text(r.Message);
  EXPECT_TRUE(r.ConnexionPerdue);
  // The reason names the server; in the log, no empty reply line comes
  // before it (the connection failed under the reply: there was none).
  const String serveur = u"127.0.0.1:" + IntToStr(server.Port()) + u": ";
  EXPECT_NE(r.Message.find(serveur), String::npos) << Utf8Text(r.Message);
  PumpMessagesFor(300);
  const std::vector<String> lignes = LignesLog();
  ASSERT_FALSE(lignes.empty());
  EXPECT_NE(lignes.back().find(serveur), String::npos) << Utf8Text(lignes.back());
  EXPECT_EQ(std::count(lignes.begin(), lignes.end(), String(u"Answer:\t")), 0);

  // The state: lost, not "Connected"; Disconnect withdrawn.
  EXPECT_EQ(Panneau(0), u"Connection lost");
  EXPECT_FALSE(Main->aDeco->Enabled());
  EXPECT_FALSE(Main->Session()->ConnexionOuverte());

  // Partial totals: the walked folders and every ancestor up to the root
  // read "≥", grey, with a hint that says why; unreached folders read
  // "not scanned"; every folder holding an unreached one is partial.
  TDossier* racine = Main->Racine();
  ASSERT_NE(racine, nullptr);
  EXPECT_TRUE(racine->Partiel);
  Main->listeDossier->FullExpand(nullptr);
  TDossier* profond = nullptr;
  for (TDossier* d : Tous(racine)) {
    SCOPED_TRACE(Utf8Text(d->Chemin));
    bool inacheve = false;
    for (const auto& c : d->SousDossiers) inacheve |= c->Etat == TEtatDossier::NonParcouru || c->Partiel;
    EXPECT_EQ(d->Partiel, inacheve);
    if (d->Etat == TEtatDossier::NonParcouru) {
      EXPECT_EQ(Taille(d), u"not scanned");
    }
    if (d->Partiel && (!profond || Profondeur(d) > Profondeur(profond))) profond = d;
  }
  ASSERT_NE(profond, nullptr);
  EXPECT_GE(Profondeur(profond), 1) << "the walked folder itself, not only the root";
  Main->SelectionneDossier(nullptr);
  for (TDossier* d = profond; d; d = d->Pere) {
    SCOPED_TRACE(Utf8Text(d->Chemin));
    EXPECT_EQ(Taille(d), u"\u2265 " + FormatOctets(d->OctetsTotal()));
    const Aspect a = AspectDe(Main->listeDossier, Main->NoeudDossier(d));
    EXPECT_EQ(a.couleur, clGrayText);
    EXPECT_EQ(a.overlay, -1);
    EXPECT_EQ(a.hint, u"Partial total: folders below it were not scanned or could not be read");
  }
  // The pie's title and the panels say it too.
  Main->SelectionneDossier(racine);
  EXPECT_EQ(TitreGraphique(Main->zolChart),
            u"Folder \u2265 " + FormatOctets(racine->OctetsTotal()) + u" (partial)\r\n" + racine->Chemin);
  EXPECT_EQ(Panneau(3).rfind(u"Error: ", 0), 0u) << Utf8Text(Panneau(3));
  EXPECT_NE(Panneau(3).find(u"(partial totals)"), String::npos) << Utf8Text(Panneau(3));
  EXPECT_EQ(Panneau(2).rfind(u"Free: \u2264 ", 0), 0u) << Utf8Text(Panneau(2));
  Main->listeDossier->ScrollIntoView(Main->NoeudDossier(profond), true, false);
  Capture(Main, DossierCaptures(), "main_connection_lost_partial_us");

  // Delete is greyed in the menu of a right-clicked folder, and the Delete
  // key asks nothing.
  bool offert = true;
  ASSERT_TRUE(ClicDroitMenu(Main->listeDossier, Main->NoeudDossier(profond), [&] { offert = Main->aDel->Enabled(); }));
  EXPECT_FALSE(offert);
  Touche(Main->listeDossier->Handle(), VK_DELETE);
  EXPECT_TRUE(Monde.Boites.empty());

  // The same state in French, by a switch of language: the panels' texts
  // are composed again.
  Main->SelectionneDossier(racine);
  std::erase(Main->Parametres, String(u"-US"));
  Main->Options.OptionLangue = u"FR";
  Main->Traduire();
  EXPECT_EQ(Panneau(0), u"Liaison perdue");
  EXPECT_EQ(Panneau(3).rfind(u"Erreur : ", 0), 0u) << Utf8Text(Panneau(3));
  EXPECT_NE(Panneau(3).find(u"(totaux partiels)"), String::npos) << Utf8Text(Panneau(3));
  EXPECT_EQ(Panneau(2).rfind(u"Libre : \u2264 ", 0), 0u) << Utf8Text(Panneau(2));
  EXPECT_EQ(TitreGraphique(Main->zolChart),
            u"Dossier de \u2265 " + FormatOctets(racine->OctetsTotal()) + u" (partiel)\r\n" + racine->Chemin);
  EXPECT_EQ(AspectDe(Main->listeDossier, Main->NoeudDossier(profond)).hint,
            u"Total partiel : des dossiers en dessous n'ont pas \u00e9t\u00e9 parcourus ou lus");
  Capture(Main, DossierCaptures(), "main_connection_lost_partial_fr");
  Main->Options.OptionLangue = u"US";
  Main->Traduire();
  EXPECT_EQ(Panneau(0), u"Connection lost");

  // Connect logs in again (no QUIT into the dead connection) and scans; Esc
  // cancels that scan as the busy bar's click would.
  server.ClearCommands();
  ClicConnexion();
  ASSERT_TRUE(Pump([] { return Main->Session()->ScanEnCours() && Main->Racine(); }, 30000));
  EXPECT_EQ(Panneau(0), u"Connected");
  EXPECT_TRUE(Main->aDeco->Enabled());
  const std::vector<String> c = server.Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.front().rfind(u"USER ", 0), 0u) << Utf8Text(c.front());
  // The new walk waits at the same folder (the server still holds its
  // listings); Esc there: the walk stops, and the listing, once it comes,
  // is still read.
  ASSERT_TRUE(PumpListeTenue(server, attendu, 30000));
  ASSERT_GT(Main->Session()->Modele().NombreDossiers(), 3u);
  Echap();
  server.ReleaseList(attendu);
  ASSERT_TRUE(AttendScan(2, 30000));
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Annule);
  EXPECT_EQ(Panneau(3), u"Cancelled (partial totals)");
  EXPECT_TRUE(Main->Session()->ConnexionOuverte());
  TDossier* tenu = nullptr;
  for (TDossier* d : Tous(Main->Racine()))
    if ("/" + scantest::KeyOf(d) == attendu) tenu = d;
  ASSERT_NE(tenu, nullptr);
  EXPECT_EQ(tenu->Etat, TEtatDossier::Normal);
  EXPECT_NE(Taille(tenu), u"not scanned");
  for (const auto& c : tenu->SousDossiers) EXPECT_EQ(c->Etat, TEtatDossier::NonParcouru) << Utf8Text(c->Nom);
}

// A host that takes the connection and never greets: panel 3 names it while
// the log-in waits, Esc ends the wait at once; left to the log-in delay, the
// reason says that no greeting came, and in how long.
TEST_F(EtatsTest, ASilentHostIsNamedWhileWaitingEscCancelsAndTheReasonSaysNoGreeting) {
  scantest::SilentHost muet;
  ASSERT_EQ(muet.Error(), 0);
  EcritReglages("<Quorvel><Options><AutoCheck>0</AutoCheck><Langue>US</Langue></Options></Quorvel>");
  Demarre({});
  Main->edHost->SetText(u"127.0.0.1");
  Main->SetPort(muet.Port());
  Main->edUser->SetText(u"u");
  Main->edPass->SetText(u"p");
  const String attente = u"Connecting to 127.0.0.1:" + IntToStr(muet.Port()) + u"...";

  Main->Session()->DelaiLoginMs = 60000;
  ClicConnexion();
  ASSERT_TRUE(Main->Session()->LoginEnCours());
  PumpMessagesFor(300);
  EXPECT_EQ(Panneau(3), attente);
  Capture(Main, DossierCaptures(), "main_connecting_silent_host_us");
  const auto echap = steady_clock::now();
  Echap();
  ASSERT_TRUE(Pump([] { return !Main->Session()->LoginEnCours(); }, 10000));
  EXPECT_LT(steady_clock::now() - echap, seconds(5));
  EXPECT_EQ(Panneau(0), u"Disconnected");
  EXPECT_EQ(Panneau(3), u"Cancelled");
  EXPECT_FALSE(Main->Wait->Visible());

  Main->Session()->DelaiLoginMs = 1500;
  ClicConnexion();
  ASSERT_TRUE(Main->Session()->LoginEnCours());
  EXPECT_EQ(Panneau(3), attente);
  ASSERT_TRUE(Pump([] { return !Main->Session()->LoginEnCours(); }, 20000));
  EXPECT_EQ(Panneau(0), u"Error");
  EXPECT_EQ(Panneau(3),
            u"Error: 127.0.0.1:" + IntToStr(muet.Port()) + u": The server sent no greeting within 2 seconds");
  EXPECT_EQ(Panneau(3).find(u"10060"), String::npos);
  Capture(Main, DossierCaptures(), "main_no_greeting_us");
}

// Connect while a scan runs: the scan stops and its partial result leaves
// the screen at once (tree, file list, pie and its title, free space)
// instead of standing as the new one while the log-in runs.
TEST_F(EtatsTest, ConnectDuringAScanClearsTheViewBeforeTheNewOne) {
  // The first scan waits for one listing, the second for another.
  const std::string premier = "/Fotos 2019 2", second = "/Documents 1";
  FtpServer server({.generate = 2, .holdList = {premier}});
  server.Start();
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(PumpListeTenue(server, premier));
  ASSERT_GT(Main->Session()->Modele().NombreDossiers(), 3u);
  ASSERT_EQ(Main->listeDossier->RootNodeCount(), 1u);
  ASSERT_TRUE(Main->Session()->ScanEnCours());

  // The first scan walked past the second's folder already. The window
  // serves nothing meanwhile, so the released listing's hand-over waits for
  // the stop that Connect makes: the walk ends there.
  server.HoldList(second);
  server.ReleaseList(premier);
  ClicConnexion();
  ASSERT_EQ(Main->ScansTermines(), 1);
  EXPECT_TRUE(Main->DernierResultat().Remplace);
  EXPECT_EQ(Main->Racine(), nullptr);
  EXPECT_EQ(Main->listeDossier->RootNodeCount(), 0u);
  EXPECT_EQ(Main->listeFichiers->RootNodeCount(), 0u);
  EXPECT_TRUE(PointsGraphique(Main->zolChart).empty());
  EXPECT_EQ(TitreGraphique(Main->zolChart), u"-");
  EXPECT_EQ(Panneau(2), u"");
  EXPECT_EQ(Panneau(3), u"Connecting to 127.0.0.1:" + IntToStr(server.Port()) + u"...");
  EXPECT_TRUE(Main->Wait->Visible());
  Capture(Main, DossierCaptures(), "main_connect_during_scan_us");

  // The new scan starts from nothing and shows no earlier total meanwhile.
  ASSERT_TRUE(PumpListeTenue(server, second));
  EXPECT_GT(Main->Session()->Modele().NombreDossiers(), 3u);
  EXPECT_EQ(TitreGraphique(Main->zolChart), u"-");
  EXPECT_TRUE(PointsGraphique(Main->zolChart).empty());
  Echap();
  server.ReleaseList(second);
  ASSERT_TRUE(AttendScan(2, 30000));
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Annule);
  EXPECT_FALSE(Main->DernierResultat().Remplace);
  EXPECT_EQ(Main->listeDossier->RootNodeCount(), 1u);
  EXPECT_EQ(Main->TailleTotale(), Main->Racine()->Total());
}

// A folder the server refuses to open reads "unreadable", grey, with the
// server's reply as its hint; every folder above it reads "≥", grey, with
// the partial hint; the end, the pie and the free space say the totals
// are partial. A folder beside it stays as it is.
TEST_F(EtatsTest, AFolderTheServerRefusesIsUnreadableAndItsAncestorsPartial) {
  FtpServer server({.refuseCwd = {"/pub/secret"}});
  server.Start();
  server.MakeFile("pub/a.bin", 12000);
  server.MakeFile("pub/secret/hidden.bin", 6000);
  server.MakeFile("other/o.bin", 4096);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  const TResultatScan& r = Main->DernierResultat();
  EXPECT_EQ(r.Fin, TFinScan::Termine);
  EXPECT_EQ(r.DossiersIllisibles, 1);
  const String fin = u"Finished; 1 folder(s) could not be read (partial totals)";
  EXPECT_EQ(Panneau(3), fin);
  const std::vector<String> log = LignesLog();
  EXPECT_NE(std::find(log.begin(), log.end(), fin), log.end());
  EXPECT_EQ(Panneau(2).rfind(u"Free: \u2264 ", 0), 0u) << Utf8Text(Panneau(2));

  TDossier* racine = Main->Racine();
  TDossier* pub = scantest::Child(racine, u"pub");
  ASSERT_NE(pub, nullptr);
  TDossier* secret = scantest::Child(pub, u"secret");
  TDossier* other = scantest::Child(racine, u"other");
  ASSERT_TRUE(secret && other);
  Main->listeDossier->FullExpand(nullptr);
  Main->SelectionneDossier(nullptr);
  EXPECT_EQ(Taille(secret), u"unreadable");
  const Aspect refuse = AspectDe(Main->listeDossier, Main->NoeudDossier(secret));
  EXPECT_EQ(refuse.couleur, clGrayText);
  EXPECT_EQ(refuse.overlay, Image::MarqueRefus);
  EXPECT_EQ(refuse.hint.rfind(u"550", 0), 0u) << Utf8Text(refuse.hint);
  for (TDossier* d : {pub, racine}) {
    SCOPED_TRACE(Utf8Text(d->Chemin));
    EXPECT_TRUE(d->Partiel);
    EXPECT_EQ(Taille(d), u"\u2265 " + FormatOctets(d->OctetsTotal()));
    const Aspect a = AspectDe(Main->listeDossier, Main->NoeudDossier(d));
    EXPECT_EQ(a.couleur, clGrayText);
    EXPECT_EQ(a.hint, u"Partial total: folders below it were not scanned or could not be read");
  }
  EXPECT_FALSE(other->Partiel);
  EXPECT_EQ(Taille(other), FormatOctets(4096));
  EXPECT_NE(AspectDe(Main->listeDossier, Main->NoeudDossier(other)).couleur, clGrayText);

  Main->SelectionneDossier(pub);
  EXPECT_EQ(TitreGraphique(Main->zolChart), u"Folder \u2265 " + FormatOctets(12000) + u" (partial)\r\n/pub");
  Main->SelectionneDossier(secret);
  EXPECT_EQ(TitreGraphique(Main->zolChart), u"Folder unreadable\r\n/pub/secret");
  EXPECT_TRUE(PointsGraphique(Main->zolChart).empty());
  Main->SelectionneDossier(pub);
  Capture(Main, DossierCaptures(), "main_refused_folder_partial_us");
}

// A link that leads to no folder (to a file, or nowhere) shows as what it
// is: a file's picture, "not a folder", not greyed, the server's reason as its
// hint, and a pie title of its own; nothing above it is partial, and the
// scan ends plainly. A link to a folder looks as a folder does.
TEST_F(EtatsTest, ALinkThatIsNotAFolderShowsAsSuchAndLeavesTheTotalsWhole) {
  FtpServer server(
      {.symlinks = {{"liens/to file", "f.bin"}, {"liens/dangling", "missing.bin"}, {"liens/to dir", "../dir"}}});
  server.Start();
  server.MakeFile("liens/f.bin", 3000);
  server.MakeFile("dir/d.bin", 2048);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  EXPECT_EQ(Main->DernierResultat().DossiersIllisibles, 0);
  EXPECT_EQ(Panneau(3), u"Finished");
  EXPECT_EQ(Panneau(2).find(u"\u2264"), String::npos) << Utf8Text(Panneau(2));

  TDossier* racine = Main->Racine();
  TDossier* liens = scantest::Child(racine, u"liens");
  ASSERT_NE(liens, nullptr);
  Main->listeDossier->FullExpand(nullptr);
  Main->SelectionneDossier(nullptr);
  auto image = [](PVastNode Noeud) {
    bool fantome = false;
    TImageIndex i = -1;
    Main->listeDossier->OnGetImageIndex(Main->listeDossier, Noeud, ikNormal, 0, fantome, i);
    return i;
  };
  const struct {
    const char16_t* nom;
    const char16_t* raison;
  } pasDossiers[] = {{u"to file", u"Not a directory"}, {u"dangling", u"No such file or directory"}};
  for (const auto& l : pasDossiers) {
    SCOPED_TRACE(Utf8Text(l.nom));
    TDossier* lien = scantest::Child(liens, l.nom);
    ASSERT_NE(lien, nullptr);
    PVastNode noeud = Main->NoeudDossier(lien);
    EXPECT_EQ(Taille(lien), u"not a folder");
    EXPECT_EQ(image(noeud), Image::Fichier);
    const Aspect a = AspectDe(Main->listeDossier, noeud);
    EXPECT_NE(a.couleur, clGrayText);
    EXPECT_EQ(a.overlay, -1);
    EXPECT_EQ(a.hint.rfind(u"550", 0), 0u) << Utf8Text(a.hint);
    EXPECT_NE(a.hint.find(l.raison), String::npos) << Utf8Text(a.hint);
  }
  TDossier* versDossier = scantest::Child(liens, u"to dir");
  ASSERT_NE(versDossier, nullptr);
  EXPECT_EQ(Taille(versDossier), FormatOctets(2048));
  EXPECT_EQ(image(Main->NoeudDossier(versDossier)), Image::Dossier);
  for (TDossier* d : {liens, racine}) {
    SCOPED_TRACE(Utf8Text(d->Chemin));
    EXPECT_FALSE(d->Partiel);
    EXPECT_EQ(Taille(d), FormatOctets(d->OctetsTotal()));
    EXPECT_NE(AspectDe(Main->listeDossier, Main->NoeudDossier(d)).couleur, clGrayText);
  }

  Main->SelectionneDossier(scantest::Child(liens, u"to file"));
  EXPECT_EQ(TitreGraphique(Main->zolChart), u"Link that does not lead to a folder\r\n/liens/to file");
  EXPECT_TRUE(PointsGraphique(Main->zolChart).empty());
  Main->SelectionneDossier(liens);
  Capture(Main, DossierCaptures(), "main_links_not_folders_us");

  std::erase(Main->Parametres, String(u"-US"));
  Main->Options.OptionLangue = u"FR";
  Main->Traduire();
  EXPECT_EQ(Taille(scantest::Child(liens, u"dangling")), u"non-dossier");
  Capture(Main, DossierCaptures(), "main_links_not_folders_fr");
}

// A failed log-in to another server leaves nothing of the old one on
// screen: the tree, the file list, the pie, the usage bar and the free
// space go when it starts. A failed one to the same server keeps them:
// they are still what that server holds.
TEST_F(EtatsTest, AFailedLogInToAnotherServerClearsTheOldResult) {
  FtpServer server, autre;
  server.Start();
  autre.Start();
  server.MakeFile("a/a.bin", 300 * 1024);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  Main->SetDispo(1);  // MiB: the usage bar shows 29 %
  Main->cbUnite->SetItemIndex(0);
  Main->seDispoChange(nullptr);
  Main->SelectionneDossier(scantest::Child(Main->Racine(), u"a"));
  auto montre = [] {
    return Main->listeDossier->RootNodeCount() > 0 || Main->listeFichiers->RootNodeCount() > 0 ||
           !PointsGraphique(Main->zolChart).empty() || TitreGraphique(Main->zolChart) != u"-" ||
           Main->pbOccupe->Position() != 0;
  };
  ASSERT_TRUE(montre());
  ASSERT_EQ(Main->pbOccupe->Position(), 29);
  ASSERT_TRUE(Main->pbOccupe->Visible());
  ASSERT_NE(Panneau(2), u"");
  auto connecte = [&](int Port) {
    Main->SetPort(Port);
    Main->edPass->SetText(u"wrong");
    ClicConnexion();
    ASSERT_TRUE(Pump([] { return !Main->Session()->LoginEnCours(); }, 30000));
    EXPECT_EQ(Panneau(0), u"Error");
  };

  ASSERT_NO_FATAL_FAILURE(connecte(server.Port()));
  EXPECT_TRUE(montre());
  EXPECT_EQ(Main->pbOccupe->Position(), 29);
  EXPECT_TRUE(Main->pbOccupe->Visible());
  EXPECT_NE(Panneau(2), u"");

  ASSERT_NO_FATAL_FAILURE(connecte(autre.Port()));
  EXPECT_EQ(Main->Racine(), nullptr);
  EXPECT_FALSE(montre());
  EXPECT_EQ(Panneau(2), u"");
  EXPECT_EQ(Panneau(3).rfind(u"Error: ", 0), 0u) << Utf8Text(Panneau(3));
  // No usage to show: the bar is hidden, as at start, not an empty box.
  EXPECT_FALSE(Main->pbOccupe->Visible());
  Capture(Main, DossierCaptures(), "main_failed_login_other_server_us");

  // Back to the first server: while its new scan runs, the free space of
  // the last one is not shown.
  Main->SetPort(server.Port());
  Main->edPass->SetText(server.Password());
  ClicConnexion();
  ASSERT_TRUE(AttendScan(2));
  ASSERT_NE(Panneau(2), u"");
  server.HoldList("/a");
  ClicConnexion();
  ASSERT_TRUE(PumpListeTenue(server, "/a"));
  EXPECT_EQ(Panneau(2), u"");
  server.ReleaseList("/a");
  ASSERT_TRUE(AttendScan(3));
  EXPECT_NE(Panneau(2), u"");
  EXPECT_TRUE(Main->pbOccupe->Visible());
}

}  // namespace
