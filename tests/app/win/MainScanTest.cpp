// The main window scanning a real FTP server on loopback, end to end: the
// command line, the log-in, the walk, the panels, the log pane, the pie's
// slices and the settings file after closing.
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "AppWinTestSupport.h"
#include "app/GraphiqueDossier.h"
#include "app/core/Affichage.h"
#include "tests/app/core/ScanTestSupport.h"
#include "tests/fixture/FtpFixture.h"
#include "xml/OxSimpleXml.h"

namespace {

using namespace apptest;
using scantest::Wire;

class MainScanTest : public AppFixture {
protected:
  // The commands the log pane shows, in order.
  std::vector<String> CommandesDuLog(const String& Label) {
    std::vector<String> out;
    const String prefix = Label + u"\t";
    for (const String& l : LignesLog())
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
    return out;
  }

  // The server's command log as the client wrote it, PASS masked.
  static std::vector<String> CommandesServeur(const FtpServer& server) {
    std::vector<String> out;
    for (const String& c : server.Commands()) out.push_back(MasqueCommande(Wire(Utf8Text(c))));
    return out;
  }

  // CWD of every folder below the root, depth first in listing order: the walk.
  static void Parcours(const TDossier* d, std::vector<String>& out) {
    for (const auto& c : d->SousDossiers) {
      out.push_back(u"CWD " + c->Chemin);
      if (c->Etat != TEtatDossier::Boucle) Parcours(c.get(), out);
    }
  }
};

TEST_F(MainScanTest, EnglishScanShowsTheTreeTotalsPanelsAndMaskedLog) {
  FtpServer server({.generate = 2});
  server.Start();
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan()) << Utf8Text(Panneau(0)) << " / " << Utf8Text(Panneau(3));
  const TResultatScan& r = Main->DernierResultat();
  EXPECT_EQ(r.Fin, TFinScan::Termine) << Utf8Text(r.Message);
  ASSERT_NE(Main->Racine(), nullptr);

  // The model against the files on disk.
  scantest::ExpectedMap expected;
  const Int64 octets = scantest::ExpectedWalk(server.Root(), "", {}, expected);
  const Int64 total = octets / 1024;
  scantest::CompareWithDisk(Main->Racine(), expected);
  EXPECT_EQ(Main->TailleTotale(), total);
  EXPECT_EQ(Main->Racine()->Nom, u"127.0.0.1:" + IntToStr(server.Port()));

  // Panels, in English.
  EXPECT_EQ(Main->Caption(), u"Folder sizes of FTP sites");
  EXPECT_EQ(Panneau(0), u"Connected");
  EXPECT_EQ(Panneau(3), u"Finished");
  const Int64 autorise = 10LL * 1024 * 1024;  // the form's 10 Gio
  EXPECT_EQ(Panneau(2), u"Free: " + FormatTaille(autorise - total));
  EXPECT_TRUE(Main->aDeco->Enabled());
  // The usage bar is back in panel 1, the busy bar gone.
  EXPECT_TRUE(Main->pbOccupe->Visible());
  EXPECT_FALSE(Main->Wait->Visible());
  EXPECT_EQ(Main->pbOccupe->Position(), PourcentageOccupation(total, autorise));
  // Less room: the bar follows, and stops at its maximum.
  Main->cbUnite->SetItemIndex(0);
  Main->SetDispo(1);
  Main->seDispoChange(nullptr);
  EXPECT_EQ(Main->pbOccupe->Position(), 100);
  EXPECT_EQ(Panneau(2), u"Free: " + FormatTaille(1024 - total));
  Main->cbUnite->SetItemIndex(1);
  Main->SetDispo(10);
  Main->seDispoChange(nullptr);

  // The log pane: every line of the dialogue labelled, the password
  // masked, and the commands exactly those the server received, in the
  // same order; the scan's own closing line last, in the notes' colour.
  std::vector<String> lignes = LignesLog();
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes.back(), u"Finished");
  const auto [debutFin, finFin] = CouleursLigneLog(lignes.size() - 1, lignes.back());
  EXPECT_EQ(debutFin, static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(finFin, static_cast<COLORREF>(CouleurNoteLog));
  lignes.pop_back();
  for (const String& l : lignes) {
    EXPECT_TRUE(l.rfind(u"Answer:\t", 0) == 0 || l.rfind(u"Command:\t", 0) == 0) << Utf8Text(l);
    EXPECT_EQ(l.find(server.Password()), String::npos) << Utf8Text(l);
  }
  const std::vector<String> commandes = CommandesDuLog(u"Command:");
  EXPECT_EQ(commandes, CommandesServeur(server));
  EXPECT_NE(std::find(commandes.begin(), commandes.end(), u"PASS " + String(server.Password().size(), u'*')),
            commandes.end());

  // The walk: one CWD per folder below the root, depth first, and one
  // listing per folder (a CWD to the root's own path may come first, and
  // one more listing when the client checks a listing option once).
  std::vector<String> cwd;
  Parcours(Main->Racine(), cwd);
  std::vector<String> cwdServeur;
  std::size_t lists = 0;
  for (const String& c : CommandesServeur(server)) {
    if (c.rfind(u"CWD ", 0) == 0) cwdServeur.push_back(c);
    if (c == u"LIST" || c.rfind(u"LIST ", 0) == 0) ++lists;
  }
  if (!cwdServeur.empty() && cwdServeur.front() == u"CWD " + Main->Racine()->Chemin &&
      (cwd.empty() || cwd.front() != cwdServeur.front()))
    cwdServeur.erase(cwdServeur.begin());
  EXPECT_EQ(cwdServeur, cwd);
  EXPECT_GE(lists, Main->Session()->Modele().NombreDossiers());
  EXPECT_LE(lists, Main->Session()->Modele().NombreDossiers() + 1);

  // The pie of the root: the free space and the folder's total, whatever
  // the grouping, in slices coloured from the chart's table in turn.
  const TGraphique& g = Main->Graphique();
  double somme = 0;
  for (const TPartGraphique& p : g.Parts) somme += p.Valeur;
  EXPECT_NEAR(somme, static_cast<double>(autorise - total) + octets / 1024.0, 1e-6);
  ASSERT_FALSE(g.Parts.empty());
  EXPECT_EQ(g.Parts[0].Legende, u"Free");
  for (std::size_t i = 0; i < g.Parts.size(); ++i) EXPECT_EQ(g.Parts[i].Couleur, CouleursGraphique[i % 14]);
  EXPECT_EQ(g.Titre, u"Folder " + FormatOctets(octets) + u"\r\n" + Main->Racine()->Chemin);
  // ...and the chart holds exactly those points, under that title.
  const std::vector<TPointGraphique> points = PointsGraphique(Main->zolChart);
  ASSERT_EQ(points.size(), g.Parts.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i].Valeur, g.Parts[i].Valeur);
    EXPECT_EQ(points[i].Legende, g.Parts[i].Legende);
    EXPECT_EQ(points[i].Couleur, g.Parts[i].Couleur);
  }
  EXPECT_EQ(TitreGraphique(Main->zolChart), g.Titre);
  // The legend toggle and the pie's size.
  Main->miCacherLegendeClick(nullptr);
  EXPECT_FALSE(LegendePieVisible(Main->zolChart));
  EXPECT_EQ(Main->miCacherLegende->Caption(), u"&Show legend");
  Main->miCacherLegendeClick(nullptr);
  EXPECT_TRUE(LegendePieVisible(Main->zolChart));
  Main->pClientResize(nullptr);
  EXPECT_GT(TaillePieGraphique(Main->zolChart), 0);
  // Without free space and grouping: the root's own files and its folders.
  Main->miEspaceLibreClick(nullptr);
  Main->miGrouperClick(nullptr);
  {
    const std::vector<TPointGraphique> p = PointsGraphique(Main->zolChart);
    double s = 0;
    for (const TPointGraphique& x : p) s += x.Valeur;
    EXPECT_NEAR(s, octets / 1024.0, 1e-6);
    for (const TPointGraphique& x : p) EXPECT_NE(x.Legende, u"Free");
  }
  Main->miEspaceLibreClick(nullptr);
  Main->miGrouperClick(nullptr);

  // The folder tree: one node per folder, in name order, with the folder's
  // name and total; the root expanded and selected.
  TVastStringTree* arbre = Main->listeDossier;
  EXPECT_EQ(arbre->Header().Columns()[0].Text(), u"Folder");
  EXPECT_EQ(arbre->Header().Columns()[1].Text(), u"Size");
  std::function<void(PVastNode, const TDossier*)> compare = [&](PVastNode n, const TDossier* d) {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(arbre->TCustomVastStringTree::GetText(n, 0), d->Nom);
    EXPECT_EQ(arbre->TCustomVastStringTree::GetText(n, 1), FormatOctets(d->OctetsTotal()));
    ASSERT_EQ(n->ChildCount, d->SousDossiers.size()) << Utf8Text(d->Chemin);
    PVastNode c = arbre->GetFirstChild(n);
    for (const auto& sd : d->SousDossiers) {
      compare(c, sd.get());
      c = arbre->GetNextSibling(c);
    }
  };
  ASSERT_EQ(arbre->RootNodeCount(), 1u);
  compare(arbre->GetFirst(), Main->Racine());
  EXPECT_TRUE(arbre->GetExpanded(arbre->GetFirst()));
  EXPECT_EQ(Main->DossierChoisi(), Main->Racine());

  // The file list: the root's files, by name; a click on "Size" sorts by
  // size, ascending then descending.
  TVastStringTree* fichiers = Main->listeFichiers;
  EXPECT_EQ(fichiers->Header().Columns()[2].Text(), u"Modified");
  auto colonne = [&](TColumnIndex c) {
    std::vector<String> out;
    for (PVastNode n = fichiers->GetFirst(); n; n = fichiers->GetNextSibling(n))
      out.push_back(fichiers->TCustomVastStringTree::GetText(n, c));
    return out;
  };
  std::vector<String> noms;
  for (const auto& f : Main->Racine()->Fichiers) noms.push_back(f->Nom);
  std::sort(noms.begin(), noms.end(), [](const String& a, const String& b) { return CompareText(a, b) < 0; });
  EXPECT_EQ(colonne(0), noms);
  TVTHeaderHitInfo clic;
  clic.Column = 1;
  Main->listeFichiersHeaderClick(&fichiers->Header(), clic);
  std::vector<Int64> tailles;
  for (PVastNode n = fichiers->GetFirst(); n; n = fichiers->GetNextSibling(n))
    tailles.push_back(fichiers->GetNodeData<TInfoNoeud>(n)->Fichier->Octets);
  EXPECT_TRUE(std::is_sorted(tailles.begin(), tailles.end()));
  Main->listeFichiersHeaderClick(&fichiers->Header(), clic);
  tailles.clear();
  for (PVastNode n = fichiers->GetFirst(); n; n = fichiers->GetNextSibling(n))
    tailles.push_back(fichiers->GetNodeData<TInfoNoeud>(n)->Fichier->Octets);
  EXPECT_TRUE(std::is_sorted(tailles.rbegin(), tailles.rend()));
  clic.Column = 0;
  Main->listeFichiersHeaderClick(&fichiers->Header(), clic);
  EXPECT_EQ(colonne(0), noms);

  // Selecting a sub-folder lists its files and draws its pie.
  TDossier* premier = Main->Racine()->SousDossiers.front().get();
  Main->SelectionneDossier(premier);
  EXPECT_EQ(fichiers->RootNodeCount(), premier->Fichiers.size());
  EXPECT_EQ(Main->DossierSelectionne(), premier);

  Main->SelectionneDossier(Main->Racine());
  Capture(Main, DossierCaptures(), "main_us");
  EXPECT_TRUE(EnregistreGraphique(
      Main->zolChart, String(reinterpret_cast<const Char*>((DossierCaptures() / "pie_us.png").wstring().c_str()))));

  // Closing writes the options back.
  Ferme();
  TOxSimpleXML xml;
  xml.LoadFromFile(String(reinterpret_cast<const Char*>((Travail / "Quorvel.xml").wstring().c_str())));
  EXPECT_EQ(xml.Root()->Name(), u"Quorvel");
  EXPECT_EQ(LitOption(xml, u"AutoCheck", u"?"), u"0");
  EXPECT_EQ(LitOption(xml, u"SaveLastConnect", u"?"), u"0");
  EXPECT_EQ(LitOption(xml, u"Langue", u"?"), u"");
  EXPECT_EQ(LitOption(xml, u"LastPass", u"absent"), u"absent");
}

TEST_F(MainScanTest, FrenchScanAndKeptConnection) {
  EcritReglages("<Quorvel><Options><AutoCheck>0</AutoCheck><SaveLastConnect>1</SaveLastConnect></Options></Quorvel>");
  FtpServer server({.generate = 2});
  server.Start();
  Demarre(Params(server, {u"-passive", u"-FR", u"-racine=Leerer Ordner"}));
  ASSERT_TRUE(AttendScan());
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Termine);
  // The start folder gets its leading "/" and names the root.
  EXPECT_EQ(Main->edRacine->Text(), u"/Leerer Ordner");
  EXPECT_EQ(Main->Racine()->Nom, u"/Leerer Ordner");
  EXPECT_EQ(Main->Caption(), u"Occupation site FTP");
  EXPECT_EQ(Panneau(0), u"Connecté");
  EXPECT_EQ(Panneau(3), u"Terminé");
  const std::vector<String> lignes = LignesLog();
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes[0].rfind(u"Réponse :\t220", 0), 0u) << Utf8Text(lignes[0]);

  // The whole account again, for the picture.
  Main->edRacine->SetText(String());
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(AttendScan(2));
  Capture(Main, DossierCaptures(), "main_fr");
  Main->edRacine->SetText(u"/Leerer Ordner");

  Ferme();
  TOxSimpleXML xml;
  xml.LoadFromFile(String(reinterpret_cast<const Char*>((Travail / "Quorvel.xml").wstring().c_str())));
  EXPECT_EQ(LitOption(xml, u"LastHost", u"?"), server.Host());
  EXPECT_EQ(LitOption(xml, u"LastPort", u"?"), IntToStr(server.Port()));
  EXPECT_EQ(LitOption(xml, u"LastDir", u"?"), u"/Leerer Ordner");
  EXPECT_EQ(LitOption(xml, u"LastPassif", u"?"), u"1");
}

// Variants of one scan: the mode, a refused folder, a link back to a folder
// above it, a dropped connection.
struct Variante {
  const char* nom;
  FtpServerOptions options;
  bool passif;
  std::set<std::string> refuses;
  TFinScan fin;
  // Folders not entered (UTF-8 paths below the root) and their hints.
  std::vector<std::pair<std::string, String>> boucles{};
};

TEST_F(MainScanTest, VariantsOfModeRefusalAndDroppedConnection) {
  const std::vector<Variante> cas = {
      {"active mode", {.generate = 1, .activeOnly = true}, false, {}, TFinScan::Termine},
      {"refused folder", {.generate = 1, .refuseCwd = {"/empty"}}, true, {"empty"}, TFinScan::Termine},
      {"link back",
       {.generate = 1, .withLoopLink = true},
       true,
       {},
       TFinScan::Termine,
       {{"loop/inner/back to loop", u"-> /loop"}}},
      {"dropped connection", {.generate = 1, .dropList = {"/empty"}}, true, {}, TFinScan::Erreur},
  };
  int n = 0;
  for (const Variante& v : cas) {
    SCOPED_TRACE(v.nom);
    FtpServer server(v.options);
    server.Start();
    std::vector<String> extra = {u"-US"};
    if (v.passif) extra.push_back(u"-passive");
    Demarre(Params(server, extra));
    ASSERT_TRUE(AttendScan());
    ++n;
    EXPECT_EQ(Main->DernierResultat().Fin, v.fin) << Utf8Text(Main->DernierResultat().Message);
    EXPECT_EQ(Main->cbPassif->Checked(), v.passif);
    if (v.fin == TFinScan::Termine) {
      scantest::ExpectedMap expected;
      const Int64 octets = scantest::ExpectedWalk(server.Root(), "", v.refuses, expected);
      scantest::CompareWithDisk(Main->Racine(), expected);
      EXPECT_EQ(Main->TailleTotale(), octets / 1024);
      // A folder refused on the way leaves its ancestors' totals partial.
      EXPECT_EQ(Panneau(3), v.refuses.empty() ? String(u"Finished")
                                              : u"Finished; " + IntToStr(static_cast<Integer>(v.refuses.size())) +
                                                    u" folder(s) could not be read (partial totals)");
      // A folder the walk listed: drawn as the others, no mark, no hint.
      TVastStringTree* arbre = Main->listeDossier;
      arbre->FullExpand(nullptr);
      TDossier* liste = scantest::Child(Main->Racine(), Wire("Leerer Ordner"));
      ASSERT_NE(liste, nullptr);
      const Aspect normal = AspectDe(arbre, Main->NoeudDossier(liste));
      EXPECT_NE(normal.couleur, clGrayText);
      EXPECT_EQ(normal.overlay, -1);
      EXPECT_EQ(normal.hint, u"");
      // Those it could not list or enter: greyed, marked, and why.
      PVastNode marque = nullptr;
      for (const std::string& f : v.refuses) {
        TDossier* d = scantest::Child(Main->Racine(), Wire(f));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Etat, TEtatDossier::AccesRefuse);
        const Aspect a = AspectDe(arbre, Main->NoeudDossier(d));
        EXPECT_EQ(a.couleur, clGrayText);
        EXPECT_EQ(a.overlay, Image::MarqueRefus);
        EXPECT_EQ(a.hint.rfind(u"550", 0), 0u) << Utf8Text(a.hint);
        EXPECT_EQ(a.hint, d->Reponse);
        marque = Main->NoeudDossier(d);
        // Selected, it takes the selection's colours like any row.
        Main->SelectionneDossier(d);
        EXPECT_NE(AspectDe(arbre, Main->NoeudDossier(d)).couleur, clGrayText);
        Main->SelectionneDossier(Main->Racine());
      }
      for (const auto& [chemin, hint] : v.boucles) {
        TDossier* d = Main->Racine();
        for (std::size_t debut = 0; d && debut <= chemin.size();) {
          const std::size_t fin = std::min(chemin.find('/', debut), chemin.size());
          d = scantest::Child(d, Wire(chemin.substr(debut, fin - debut)));
          debut = fin + 1;
        }
        ASSERT_NE(d, nullptr) << chemin;
        EXPECT_EQ(d->Etat, TEtatDossier::Boucle);
        const Aspect a = AspectDe(arbre, Main->NoeudDossier(d));
        EXPECT_EQ(a.couleur, clGrayText);
        EXPECT_EQ(a.overlay, Image::MarqueBoucle);
        EXPECT_EQ(a.hint, hint);
        marque = Main->NoeudDossier(d);
      }
      if (marque) {
        arbre->ScrollIntoView(marque, true, false);
        Capture(Main, DossierCaptures(), std::string("main_marked_") + (v.boucles.empty() ? "refused" : "loop"));
      }
    } else {
      EXPECT_EQ(Panneau(3).rfind(u"Error", 0), 0u) << Utf8Text(Panneau(3));
    }
    Ferme();
  }
  EXPECT_EQ(n, 4);
}

TEST_F(MainScanTest, CancelKeepsPartialTotalsAndConnectAgainRestarts) {
  const std::string attendu = "/Fotos 2019 2";
  FtpServer server({.generate = 2, .holdList = {attendu}});
  server.Start();
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(PumpListeTenue(server, attendu));
  ASSERT_GT(Main->Session()->Modele().NombreDossiers(), 3u);
  // A click on the busy bar while the walk waits for a listing.
  EXPECT_TRUE(Main->Wait->Visible());
  EXPECT_FALSE(Main->pbOccupe->Visible());
  Main->Wait->Click();
  server.ReleaseList(attendu);
  ASSERT_TRUE(AttendScan(1));
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Annule);
  EXPECT_EQ(Panneau(3), u"Cancelled (partial totals)");
  // The log's dialogue ends on the scan's own closing note.
  const std::vector<String> lignes = LignesLog();
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes.back(), u"Cancelled (partial totals)");
  const auto [debut, fin] = CouleursLigneLog(lignes.size() - 1, lignes.back());
  EXPECT_EQ(debut, static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(fin, static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(scantest::CheckConsistent(Main->Racine()), Main->Racine()->OctetsTotal());
  EXPECT_EQ(Main->TailleTotale(), Main->Racine()->Total());

  // Connect while a scan runs: the scan stops, QUIT, a new log-in and scan.
  // The second scan is caught at the same listing; released while the
  // window serves nothing, its hand-over waits for the stop that Connect
  // makes, which then ends the walk by itself (an ample grace, whatever the
  // machine's pace), so that QUIT can follow.
  server.ClearCommands();
  server.HoldList(attendu);
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(PumpListeTenue(server, attendu));
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  Main->Session()->DelaiArretMs = 120000;
  server.ReleaseList(attendu);
  Main->aConnectExecute(nullptr);
  EXPECT_FALSE(Main->Session()->DernierArretForce());
  ASSERT_TRUE(AttendScan(3, 180000));
  const std::vector<String> c = server.Commands();
  EXPECT_EQ(std::count(c.begin(), c.end(), u"QUIT"), 2);
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Termine);
}

// Disconnect while the server sits on a listing: the window answers its
// own messages while the stop waits for the server (here a timer of the
// window's thread keeps ticking), the scan ends cancelled, the connection,
// its reply owed, is closed, and the log ends on the cancel: no QUIT is
// sent or shown.
namespace {
std::atomic<int> gTicsPendantArret{0};
void CALLBACK TicPendantArret(HWND, UINT, UINT_PTR, DWORD) {
  if (Main && Main->ArretEnCours()) ++gTicsPendantArret;
}
}  // namespace

TEST_F(MainScanTest, TheWindowAnswersWhileDisconnectWaitsForASilentServer) {
  FtpServer server({.holdList = {"/b"}});
  server.Start();
  server.MakeFile("a/x.bin", 4096);
  server.MakeFile("b/y.bin", 4096);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(PumpListeTenue(server, "/b"));
  Main->Session()->DelaiArretMs = 1000;
  gTicsPendantArret = 0;
  const UINT_PTR minuterie = ::SetTimer(nullptr, 0, 50, &TicPendantArret);
  Main->aDecoExecute(nullptr);
  ::KillTimer(nullptr, minuterie);
  EXPECT_GE(gTicsPendantArret.load(), 3);
  ASSERT_EQ(Main->ScansTermines(), 1);
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Annule);
  EXPECT_EQ(Panneau(0), u"Disconnected");
  EXPECT_FALSE(Main->Session()->ConnexionOuverte());
  const std::vector<String> lignes = LignesLog();
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes.back(), u"Cancelled (partial totals)");
  EXPECT_EQ(std::count(lignes.begin(), lignes.end(), u"Command:\tQUIT"), 0);
  EXPECT_FALSE(scantest::HasCommand(server.Commands(), u"QUIT"));
  server.ReleaseList("/b");
}

// Closing the window while a listing is pending stops the walk first: the
// scan ends as cancelled with consistent partial totals, nothing more is
// entered or listed once the close has returned, and the settings are
// written when the program ends.
TEST_F(MainScanTest, ClosingTheWindowDuringAScanStopsItFirst) {
  EcritReglages("<Quorvel><Options><AutoCheck>0</AutoCheck><SaveLastConnect>1</SaveLastConnect></Options></Quorvel>");
  const std::string attendu = "/Fotos 2019 2";
  FtpServer server({.generate = 2, .holdList = {attendu}});
  server.Start();
  Demarre(Params(server, {u"-passive", u"-US"}));
  auto parcours = [](const String& c) { return c.rfind(u"LIST", 0) == 0 || c.rfind(u"CWD", 0) == 0; };
  ASSERT_TRUE(PumpListeTenue(server, attendu));
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  // Released, then closed at once: the walk, which does not wait for the
  // window, may enter one more folder meanwhile, no further.
  Main->Session()->DelaiArretMs = 120000;
  server.ReleaseList(attendu);
  ::SendMessageW(Main->Handle(), WM_CLOSE, 0, 0);
  const std::size_t vus = server.Commands().size();
  EXPECT_FALSE(Main->Session()->DernierArretForce());
  EXPECT_FALSE(Main->Session()->ScanEnCours());
  EXPECT_EQ(Main->ScansTermines(), 1);
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Annule);
  EXPECT_FALSE(Main->Visible());
  PumpMessagesFor(1500);
  const std::vector<String> apres = server.Commands();
  for (std::size_t i = vus; i < apres.size(); ++i) EXPECT_FALSE(parcours(apres[i])) << Utf8Text(apres[i]);
  EXPECT_EQ(scantest::CheckConsistent(Main->Racine()), Main->Racine()->OctetsTotal());
  EXPECT_EQ(Main->TailleTotale(), Main->Racine()->Total());

  Ferme();
  TOxSimpleXML xml;
  xml.LoadFromFile(String(reinterpret_cast<const Char*>((Travail / "Quorvel.xml").wstring().c_str())));
  EXPECT_EQ(LitOption(xml, u"LastHost", u"?"), server.Host());
  EXPECT_EQ(LitOption(xml, u"LastPort", u"?"), IntToStr(server.Port()));
}

// The tree shows the walk as it goes: it is painted during the scan, not
// only once the scan is over.
TEST_F(MainScanTest, TheFolderTreeIsPaintedWhileTheScanRuns) {
  // The walk is let go from one held listing to the next, which keeps the
  // scan running while the folders between them come in.
  const std::string premier = "/Documents 1", suivant = "/Fotos 2019 2";
  FtpServer server({.generate = 2, .holdList = {premier, suivant}});
  server.Start();
  Cree(Params(server, {u"-passive", u"-US"}));
  int peintures = 0;
  Main->listeDossier->OnAfterPaint = [&](TBaseVastTree*, TCanvas*) { ++peintures; };
  Main->Show();
  ASSERT_TRUE(PumpListeTenue(server, premier));
  const std::size_t dossiers = Main->Session()->Modele().NombreDossiers();
  peintures = 0;
  server.ReleaseList(premier);
  ASSERT_TRUE(PumpListeTenue(server, suivant));
  ASSERT_GT(Main->Session()->Modele().NombreDossiers(), dossiers);
  // The tree's screen updates show them while the scan still runs.
  EXPECT_TRUE(Pump([&] { return peintures > 0; }, 30000));
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  Capture(Main, DossierCaptures(), "arbre-pendant-le-scan");
  Main->Wait->Click();
  server.ReleaseList(suivant);
  ASSERT_TRUE(AttendScan());
}

// Painting the tree costs more than a tick's other work: during a scan it is
// painted again half as often as the timer ticks, also while a listing
// keeps the walk waiting.
TEST_F(MainScanTest, TheFolderTreeIsPaintedAtMostTwiceASecondDuringAScan) {
  const std::string tenu = "/Documents 1";
  FtpServer server({.generate = 2, .holdList = {tenu}});
  server.Start();
  Cree(Params(server, {u"-passive", u"-US"}));
  TPeinturesArbre peintures(Main, [] { return Main->Session()->ScanEnCours(); });
  Main->Show();
  ASSERT_TRUE(PumpListeTenue(server, tenu));
  peintures.Debuts.clear();
  ASSERT_TRUE(Pump([&] { return peintures.Debuts.size() >= 5; }, 30000));
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  peintures.VerifiePeriode(Main->Cadence().PeriodeArbreMs);
  Main->Wait->Click();
  server.ReleaseList(tenu);
  ASSERT_TRUE(AttendScan());
}

// A take of the log pane lays out and paints a screen of lines: during a
// scan it comes about twice a second, not at every tick of the window's
// timer, while lines keep coming (a listing holds the walk meanwhile). The
// progress panel shows a new text at the same pace.
TEST_F(MainScanTest, TheLogPaneTakesTheDialogueAboutTwiceASecondDuringAScan) {
  const std::string tenu = "/Documents 1";
  FtpServer server({.generate = 2, .holdList = {tenu}});
  server.Start();
  Cree(Params(server, {u"-passive", u"-US"}));
  Main->Show();
  ASSERT_TRUE(PumpListeTenue(server, tenu));
  std::atomic<bool> fin{false};
  std::thread dialogue([&] {
    for (int i = 0; !fin; ++i) {
      Main->OnStatus(nullptr, true, u"line " + IntToStr(i));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a dialogue's pace
    }
  });
  using THorloge = std::chrono::steady_clock;
  std::vector<THorloge::time_point> prises, textes;
  std::size_t vues = Main->Journal().Travail().Prises;
  TStatusPanel* panneau = Main->SBar->Panels()->Items(Panneau::Progression);
  String texte = panneau->Text();
  int n = 0;
  const bool assez = Pump(
      [&] {
        if (Main->Journal().Travail().Prises != vues) {
          vues = Main->Journal().Travail().Prises;
          prises.push_back(THorloge::now());
        }
        if (panneau->Text() != texte) {
          texte = panneau->Text();
          textes.push_back(THorloge::now());
        }
        // A hand-over's progress text, between any two messages.
        Main->StatusText(Panneau::Progression, u"/folder " + IntToStr(++n));
        return prises.size() >= 7 && textes.size() >= 7;
      },
      30000);
  fin = true;
  dialogue.join();
  ASSERT_TRUE(assez);
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  // A tick's jitter may bring one closer to the last; on average they keep
  // their period.
  for (const auto* fois : {&prises, &textes}) {
    const double ms = std::chrono::duration<double, std::milli>(fois->back() - fois->front()).count();
    EXPECT_GE(ms / static_cast<double>(fois->size() - 1), 400.0) << (fois == &prises ? "log pane" : "progress panel");
  }
  Main->Wait->Click();
  server.ReleaseList(tenu);
  ASSERT_TRUE(AttendScan());
}

TEST_F(MainScanTest, LoginFailureShowsErrorAndKeepsThePreviousTree) {
  FtpServer server({.generate = 1});
  server.Start();
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  TDossier* racine = Main->Racine();
  Main->edPass->SetText(u"wrong");
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(Pump([] { return !Main->Session()->LoginEnCours(); }));
  EXPECT_EQ(Panneau(0), u"Error");
  EXPECT_FALSE(Main->aDeco->Enabled());
  EXPECT_EQ(Main->Racine(), racine);
  EXPECT_EQ(Main->ScansTermines(), 1);
  // Why, beside it and in the log: the server's refusal.
  const String pourquoi = Main->Session()->DerniereErreur();
  EXPECT_NE(pourquoi.find(u"530"), String::npos) << Utf8Text(pourquoi);
  EXPECT_EQ(Panneau(3), u"Error: " + pourquoi);
  PumpMessagesFor(300);
  const std::vector<String> lignes = LignesLog();
  EXPECT_NE(std::find_if(lignes.begin(), lignes.end(),
                         [&](const String& l) { return l.find(u"Error: " + pourquoi) != String::npos; }),
            lignes.end());
  Capture(Main, DossierCaptures(), "login_failed_us");
  // A closed port says so too.
  int ferme = 0;
  {
    FtpServer autre;
    autre.Start();
    ferme = autre.Port();
  }
  Main->SetPort(ferme);
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(Pump([] { return !Main->Session()->LoginEnCours(); }));
  EXPECT_EQ(Panneau(0), u"Error");
  // The reason names the server refused, and so does the log.
  const String refus = u"Error: 127.0.0.1:" + IntToStr(ferme) + u": Connection refused (10061)";
  EXPECT_EQ(Panneau(3), refus);
  PumpMessagesFor(300);
  EXPECT_EQ(LignesLog().back(), refus);
}

// A cancelled scan says so, and the folders it never reached show as not
// scanned, not as empty ones.
TEST_F(MainScanTest, CancelledScanAndUnreachedFolders) {
  FtpServer server({.holdList = {"/t/b"}});
  server.Start();
  for (const char* f : {"t/a/x.bin", "t/b/x.bin", "t/c/x.bin"}) server.MakeFile(f, 3000);
  Cree(Params(server, {u"-passive", u"-US", u"-racine=/t"}));
  Main->Show();
  // Cancelled while the walk waits for b's listing: the walk stops, but b's
  // listing, once it comes, is read; c is never entered.
  ASSERT_TRUE(PumpListeTenue(server, "/t/b"));
  Main->WaitClick(nullptr);
  server.ReleaseList("/t/b");
  ASSERT_TRUE(AttendScan());
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Annule);
  EXPECT_EQ(Panneau(3), u"Cancelled (partial totals)");
  TVastStringTree* arbre = Main->listeDossier;
  int nonParcourus = 0;
  for (const auto& d : Main->Racine()->SousDossiers) {
    const String taille = arbre->TCustomVastStringTree::GetText(Main->NoeudDossier(d.get()), 1);
    if (d->Etat == TEtatDossier::NonParcouru) {
      ++nonParcourus;
      EXPECT_EQ(taille, u"not scanned");
    } else {
      EXPECT_EQ(taille, FormatOctets(d->OctetsTotal()));
    }
  }
  EXPECT_EQ(nonParcourus, 1);
  TDossier* b = scantest::Child(Main->Racine(), u"b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Etat, TEtatDossier::Normal);
  EXPECT_EQ(b->OctetsTotal(), 3000);
  ASSERT_NE(scantest::Child(Main->Racine(), u"c"), nullptr);
  EXPECT_EQ(scantest::Child(Main->Racine(), u"c")->Etat, TEtatDossier::NonParcouru);
}

// A start folder that does not exist is an error, with the server's reply,
// and its root is not shown as an empty folder that was scanned.
TEST_F(MainScanTest, MissingStartFolderIsAnError) {
  FtpServer server;
  server.Start();
  Demarre(Params(server, {u"-passive", u"-US", u"-racine=/nope"}));
  ASSERT_TRUE(AttendScan());
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Erreur);
  EXPECT_EQ(Panneau(3).rfind(u"Error: CWD /nope: 550", 0), 0u) << Utf8Text(Panneau(3));
  EXPECT_EQ(Main->Racine()->Etat, TEtatDossier::AccesRefuse);
  String hint;
  Main->listeDossierGetHint(Main->listeDossier, Main->NoeudDossier(Main->Racine()), 0, hint);
  EXPECT_NE(hint.find(u"550"), String::npos);
  // Shown as not found: no size, no pie (not even the free space), and the
  // state says so instead of "Connected". The connection itself stays.
  EXPECT_EQ(Panneau(0), u"Not found");
  EXPECT_EQ(Main->listeDossier->TCustomVastStringTree::GetText(Main->NoeudDossier(Main->Racine()), 1), u"not found");
  EXPECT_TRUE(PointsGraphique(Main->zolChart).empty());
  EXPECT_EQ(TitreGraphique(Main->zolChart), u"Folder not found\r\n/nope");
  EXPECT_EQ(Panneau(2), u"");
  EXPECT_EQ(Main->pbOccupe->Position(), 0);
  // Nothing was measured: no usage box, as after a cleared result.
  EXPECT_FALSE(Main->pbOccupe->Visible());
  EXPECT_TRUE(Main->aDeco->Enabled());
  Capture(Main, DossierCaptures(), "main_start_folder_not_found_us");
}

// A language switch alone neither connects nor changes the remembered
// passive mode; with connection parameters it does as before.
TEST_F(MainScanTest, LanguageSwitchAloneDoesNotConnect) {
  EcritReglages(
      "<Quorvel><Options><AutoCheck>0</AutoCheck><SaveLastConnect>1</SaveLastConnect><LastHost>127.0.0.1</LastHost>"
      "<LastPassif>1</LastPassif></Options></Quorvel>");
  Demarre({u"-FR"});
  PumpMessagesFor(300);
  EXPECT_TRUE(Main->cbPassif->Checked());
  EXPECT_EQ(Main->edHost->Text(), u"127.0.0.1");
  EXPECT_FALSE(Main->Session()->ScanEnCours());
  EXPECT_EQ(Main->ScansTermines(), 0);
  EXPECT_EQ(Panneau(0), u"");
  EXPECT_EQ(Main->Caption(), u"Occupation site FTP");
}

}  // namespace

namespace {

using namespace apptest;

// What the scan engine found out about real servers, as the window shows
// it: on an account whose login folder is /home/u, no start folder scans
// that folder (its path in the pie's title) and a start folder without "/"
// lies below it (the field shows the full path); names beginning with "."
// are counted where a plain listing hides them; UTF-8 names show as
// written; listing lines not understood are told in the log, and the end
// of the scan says the totals may be short.
class MainMoteurTest : public MainScanTest {
protected:
  static FtpServerOptions Options(bool LigneInconnue) {
    FtpServerOptions o;
    o.loginFolder = "/home/u";
    o.hideDotFiles = true;
    if (LigneInconnue) o.extraListLine = "d????????? ? ? ? ? ? ? not a listing line";
    return o;
  }
  static void Remplit(FtpServer& server) {
    server.MakeFile("home/u/.htaccess", 2048);
    server.MakeFile("home/u/.cache/blob.bin", 100 * 1024);
    server.MakeFile("home/u/Café Crème/menu.txt", 3000);
    server.MakeFile("home/u/www/index.html", 5 * 1024);
    // Same names from the server's root: never to be scanned here.
    server.MakeFile("www/autre.bin", 50 * 1024);
  }
  // The sizes on disk below a folder of the server (UTF-8 path).
  static scantest::ExpectedMap Attendu(const FtpServer& server, const std::string& Dossier) {
    scantest::ExpectedMap m;
    scantest::ExpectedWalk(server.PathOf(Dossier), "", {}, m);
    return m;
  }
  std::vector<String> Notes() {
    std::vector<String> out;
    for (const String& l : LignesLog())
      if (l.rfind(GetMsg(u"Reponse") + u"\t", 0) != 0 && l.rfind(GetMsg(u"Commande") + u"\t", 0) != 0) out.push_back(l);
    return out;
  }
};

TEST_F(MainMoteurTest, NoStartFolderScansTheLoginFolderWithHiddenAndUtf8Names) {
  FtpServer server(Options(true));
  server.Start();
  Remplit(server);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Termine);
  TDossier* racine = Main->Racine();
  ASSERT_NE(racine, nullptr);
  EXPECT_EQ(racine->Chemin, u"/home/u");
  EXPECT_EQ(Main->edRacine->Text(), u"");
  scantest::CompareWithDisk(racine, Attendu(server, "home/u"));
  EXPECT_EQ(Main->TailleTotale(), 2 + 100 + 2 + 5);

  // The folder tree: the root by host and port, then the folders in the
  // listing's order, accents and leading dots as on the server.
  TVastStringTree* arbre = Main->listeDossier;
  PVastNode n = arbre->GetFirst();
  EXPECT_EQ(arbre->TCustomVastStringTree::GetText(n, 0), u"127.0.0.1:" + IntToStr(server.Port()));
  std::vector<String> enfants;
  for (PVastNode c = arbre->GetFirstChild(n); c; c = arbre->GetNextSibling(c))
    enfants.push_back(arbre->TCustomVastStringTree::GetText(c, 0));
  std::vector<String> attendus;
  for (const auto& d : racine->SousDossiers) attendus.push_back(d->Nom);
  EXPECT_EQ(enfants, attendus);
  EXPECT_NE(std::find(enfants.begin(), enfants.end(), u"Caf\u00e9 Cr\u00e8me"), enfants.end());
  EXPECT_NE(std::find(enfants.begin(), enfants.end(), u".cache"), enfants.end());
  for (const String& e : enfants) EXPECT_EQ(e.find(u"\u00c3"), String::npos) << Utf8Text(e);  // no mojibake
  // The root's own file, hidden on the server, in the file list.
  EXPECT_EQ(Main->listeFichiers->RootNodeCount(), 1u);
  EXPECT_EQ(Main->listeFichiers->TCustomVastStringTree::GetText(Main->listeFichiers->GetFirst(), 0), u".htaccess");
  // The pie's title names the folder scanned.
  EXPECT_EQ(TitreGraphique(Main->zolChart), u"Folder " + FormatOctets(Main->Racine()->OctetsTotal()) + u"\r\n/home/u");

  // The lines not understood: one note per folder listed, in the log
  // among the dialogue, and the end says the totals may be short, in the
  // status bar and in the log's closing note.
  std::vector<String> notes = Notes();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), Panneau(3));
  notes.pop_back();
  EXPECT_EQ(notes.size(), Main->Session()->Modele().NombreDossiers());
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0],
            u"/home/u: 1 listing line(s) not understood, the first: d????????? ? ? ? ? ? ? not a listing line");
  EXPECT_EQ(Panneau(3),
            u"Finished; " + IntToStr(notes.size()) + u" listing line(s) not understood: the totals may be short");
  Capture(Main, DossierCaptures(), "main_login_folder_us");
}

TEST_F(MainMoteurTest, AStartFolderWithoutSlashLiesBelowTheLoginFolder) {
  FtpServer server(Options(false));
  server.Start();
  Remplit(server);
  Demarre(Params(server, {u"-passive", u"-FR", u"-racine=www"}));
  ASSERT_TRUE(AttendScan());
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Termine);
  EXPECT_EQ(Main->edRacine->Text(), u"/home/u/www");
  EXPECT_EQ(Main->Racine()->Nom, u"/home/u/www");
  EXPECT_EQ(Main->listeDossier->TCustomVastStringTree::GetText(Main->listeDossier->GetFirst(), 0), u"/home/u/www");
  scantest::CompareWithDisk(Main->Racine(), Attendu(server, "home/u/www"));
  EXPECT_EQ(Main->TailleTotale(), 5);
  EXPECT_EQ(Panneau(3), u"Terminé");
  // No note but the scan's closing one.
  EXPECT_EQ(Notes(), std::vector<String>{u"Terminé"});
  // The next scan of the same field takes the corrected path as it is.
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(AttendScan(2));
  EXPECT_EQ(Main->edRacine->Text(), u"/home/u/www");
  EXPECT_EQ(Main->TailleTotale(), 5);
}

}  // namespace
