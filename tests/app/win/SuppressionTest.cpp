// Deleting remote folders and files from the main window after a scan:
// the confirmation, the commands, the files on disk, the totals shown,
// and the line the log closes a deletion with.
#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <utility>

#include "AppWinTestSupport.h"
#include "app/core/Affichage.h"
#include "tests/app/core/ScanTestSupport.h"
#include "tests/fixture/FtpFixture.h"

namespace {

using namespace apptest;
using scantest::Wire;

// The report of a deletion the window started on its worker, once it ended
// (the window's message loop runs meanwhile).
TRapportSuppression Fin(const TRapportSuppression& R) {
  if (R.Issue != TIssueSuppression::EnCours) return R;
  EXPECT_TRUE(Pump([] { return !Main->Session()->SuppressionEnCours(); }, 120000));
  return Main->DerniereSuppression();
}

// Waits for the end of a deletion started by a menu item or a key.
void AttendSuppression() {
  EXPECT_TRUE(Pump([] { return !Main->Session()->SuppressionEnCours(); }, 120000));
}

class SuppressionTest : public AppFixture {
protected:
  void Scanne(FtpServer& server) {
    Demarre({u"-host=" + server.Host(), u"-port=" + IntToStr(server.Port()), u"-user=" + server.User(),
             u"-pass=" + server.Password(), u"-passive", u"-US"});
    ASSERT_TRUE(AttendScan());
  }
};

TEST_F(SuppressionTest, AFolderAndFilesAreDeletedOnTheServerAndFromTheTotals) {
  FtpServer server;
  server.Start();
  server.MakeFile("keep/a.bin", 10 * 1024);
  server.MakeFile("keep/b.bin", 20 * 1024);
  server.MakeFile("keep/c.bin", 30 * 1024);
  server.MakeFile("gone/sub/x.bin", 300 * 1024);
  Scanne(server);
  TDossier* racine = Main->Racine();
  ASSERT_EQ(Main->TailleTotale(), 360);
  TDossier* keep = scantest::Child(racine, u"keep");
  TDossier* gone = scantest::Child(racine, u"gone");
  ASSERT_TRUE(keep && gone);

  // No: nothing is sent.
  server.ClearCommands();
  Monde.Reponses = {IDNO};
  EXPECT_EQ(Fin(Main->SupprimeDossierChoisi(gone)).Issue, TIssueSuppression::Abandonnee);
  EXPECT_TRUE(server.Commands().empty());
  ASSERT_EQ(Monde.Boites.size(), 1u);
  EXPECT_EQ(Monde.Boites[0].Text, u"Do you really want to delete \"gone\" folder and all its contents?");
  EXPECT_EQ(Monde.Boites[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

  // Two files of three: one CWD, two DELE in the order chosen.
  Monde.Reponses = {IDYES};
  std::vector<TFichier*> choix = {scantest::FileOf(keep, u"c.bin"), scantest::FileOf(keep, u"a.bin")};
  const TRapportSuppression f = Fin(Main->SupprimeFichiersChoisis(keep, choix));
  EXPECT_EQ(f.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(Monde.Boites.back().Text, u"Do you really want to delete those 2 files?");
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /keep", u"DELE c.bin", u"DELE a.bin"}));
  EXPECT_FALSE(server.Exists("keep/a.bin"));
  EXPECT_TRUE(server.Exists("keep/b.bin"));
  EXPECT_FALSE(server.Exists("keep/c.bin"));
  EXPECT_EQ(keep->Total(), 20);
  EXPECT_EQ(Main->TailleTotale(), 320);
  // Panel 3 says how it ended, rather than going blank.
  EXPECT_EQ(Main->SBar->Panels()->Items(3)->Text(), u"Deletion in \"/keep\": 2 item(s) deleted");
  EXPECT_EQ(Main->SBar->Panels()->Items(2)->Text(), u"Free: " + FormatTaille(10LL * 1024 * 1024 - 320));

  // A folder goes with its contents, depth-first. A file came after the
  // scan: the server refuses its folder's RMD, so both folders stay, each
  // on screen with what the model still holds (nothing: x.bin went).
  server.WriteFile("gone/sub/later.bin", "1");
  Main->SelectionneDossier(gone);
  TDossier* sub = scantest::Child(gone, u"sub");
  server.ClearCommands();
  Monde.Reponses = {IDYES};
  const TRapportSuppression partiel = Fin(Main->SupprimeDossierChoisi(gone));
  EXPECT_EQ(partiel.Issue, TIssueSuppression::Partielle);
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /gone", u"CWD /gone/sub", u"DELE x.bin", u"RMD /gone/sub"}));
  EXPECT_FALSE(server.Exists("gone/sub/x.bin"));
  EXPECT_TRUE(server.Exists("gone/sub/later.bin"));
  EXPECT_EQ(scantest::Child(gone, u"sub"), sub);
  ASSERT_NE(Main->NoeudDossier(sub), nullptr);
  EXPECT_EQ(Main->listeDossier->TCustomVastStringTree::GetText(Main->NoeudDossier(gone), 1), FormatTaille(0));
  EXPECT_EQ(Main->TailleTotale(), 20);
  EXPECT_EQ(Main->DossierChoisi(), gone);
  EXPECT_EQ(Main->DossierSelectionne(), gone);
  EXPECT_EQ(Main->SBar->Panels()->Items(3)->Text(), u"Error: sub: " + partiel.Reponse);
  Main->listeDossier->FullExpand(nullptr);
  Capture(Main, DossierCaptures(), "main_folder_partly_deleted_us");
  // Emptied on the server, the rest goes; the pie then shows the root.
  std::filesystem::remove(server.PathOf("gone/sub/later.bin"));
  server.ClearCommands();
  Monde.Reponses = {IDYES};
  EXPECT_EQ(Fin(Main->SupprimeDossierChoisi(gone)).Issue, TIssueSuppression::Faite);
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /gone", u"CWD /gone/sub", u"RMD /gone/sub", u"RMD /gone"}));
  EXPECT_FALSE(server.Exists("gone"));
  EXPECT_EQ(Main->NoeudDossier(gone), nullptr);
  EXPECT_EQ(Main->NoeudDossier(sub), nullptr);
  EXPECT_EQ(Main->DossierChoisi(), racine);
  EXPECT_EQ(Main->DossierSelectionne(), racine);
  EXPECT_EQ(Main->TailleTotale(), 20);
  EXPECT_EQ(Main->SBar->Panels()->Items(3)->Text(), u"Deletion in \"/gone\": 2 item(s) deleted");
  // The root cannot be deleted.
  EXPECT_EQ(Fin(Main->SupprimeDossierChoisi(Main->Racine())).Issue, TIssueSuppression::Impossible);

  // The last folder goes: the account is empty, and the whole allowance
  // free, in panel 2 and the usage bar, also after a rescan.
  const String toutLibre = u"Free: " + FormatTaille(10LL * 1024 * 1024);
  Monde.Reponses = {IDYES};
  EXPECT_EQ(Fin(Main->SupprimeDossierChoisi(keep)).Issue, TIssueSuppression::Faite);
  EXPECT_EQ(Main->TailleTotale(), 0);
  EXPECT_EQ(Main->SBar->Panels()->Items(2)->Text(), toutLibre);
  EXPECT_TRUE(Main->pbOccupe->Visible());
  EXPECT_EQ(Main->pbOccupe->Position(), 0);
  Capture(Main, DossierCaptures(), "main_account_emptied_us");
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(AttendScan(2));
  EXPECT_EQ(Main->TailleTotale(), 0);
  EXPECT_EQ(Main->SBar->Panels()->Items(2)->Text(), toutLibre);
  EXPECT_TRUE(Main->pbOccupe->Visible());
}

// A large folder deleted while it is shown: the worker does not wait for
// the window, which takes its removals in batches; when the server holds
// one DELE and the window has caught up, the list shows exactly the files
// still on the server, and the log's record holds a DELE line for each
// file gone, in the order the server received them (the pane shows the
// newest while the deletion runs). At the end the pane holds them all.
TEST_F(SuppressionTest, ABatchedDeletionKeepsTheListTheLogAndTheCountExact) {
  constexpr int N = 300;
  auto nom = [](int i) {
    char s[32];
    std::snprintf(s, sizeof s, "f%04d.bin", i);
    return std::string(s);
  };
  const std::string tenu = "lot/" + nom(N / 2);
  FtpServer server({.holdDele = {tenu}});
  server.Start();
  for (int i = 0; i < N; ++i) server.MakeFile("lot/" + nom(i), 1024);
  server.MakeFile("autre/a.bin", 4096);
  Scanne(server);
  TDossier* lot = scantest::Child(Main->Racine(), u"lot");
  ASSERT_NE(lot, nullptr);
  Main->SelectionneDossier(lot);
  ASSERT_EQ(Main->listeFichiers->RootNodeCount(), static_cast<Cardinal>(N));
  server.ClearCommands();
  const std::size_t lignesAvant = LignesLog().size();
  // The DELE lines of the log, after the lines that were there before.
  auto dele = [&] {
    std::vector<String> out;
    const std::vector<String> lignes = LignesLog();
    for (std::size_t i = lignesAvant; i < lignes.size(); ++i)
      if (lignes[i].rfind(u"Command:\tDELE ", 0) == 0) out.push_back(lignes[i].substr(9));
    return out;
  };
  auto deleServeur = [&] {
    std::vector<String> out;
    for (const String& c : server.Commands())
      if (c.rfind(u"DELE ", 0) == 0) out.push_back(c);
    return out;
  };

  Monde.Reponses = {IDYES};
  ASSERT_EQ(Main->SupprimeDossierChoisi(lot).Issue, TIssueSuppression::EnCours);
  ASSERT_TRUE(Pump([&] {
    return server.DeleHeld(tenu) && Main->Session()->RemisesEnAttente() == 0 && Main->Journal().EnAttente() == 0;
  }));
  std::vector<String> partis = deleServeur();
  partis.pop_back();  // the held one has not gone yet
  ASSERT_FALSE(partis.empty());
  std::set<String> restants;
  for (int i = 0; i < N; ++i)
    if (server.Exists("lot/" + nom(i))) restants.insert(UTF8ToUTF16(nom(i)));
  EXPECT_EQ(restants.size(), N - partis.size());
  std::set<String> montres;
  for (PVastNode n = Main->listeFichiers->GetFirst(); n; n = Main->listeFichiers->GetNextSibling(n))
    montres.insert(Main->listeFichiers->TCustomVastStringTree::GetText(n, 0));
  EXPECT_EQ(montres, restants);
  EXPECT_EQ(static_cast<std::size_t>(lot->Fichiers.size()), restants.size());
  // The worker waits for the held DELE's reply: the record stands still.
  std::vector<String> journal;
  const TLimiteJournal& record = Main->Journal().Limite();
  for (std::size_t n = record.Debut(); n < record.Fin(); ++n)
    if (record.Ligne(n).Genre == TGenreLigne::Commande && record.Ligne(n).Texte.rfind(u"DELE ", 0) == 0)
      journal.push_back(record.Ligne(n).Texte);
  // The held DELE was sent and logged; the rest of the log is what went.
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), u"DELE " + UTF8ToUTF16(nom(N / 2)));
  journal.pop_back();
  EXPECT_EQ(journal, partis);

  server.ReleaseDele(tenu);
  AttendSuppression();
  const TRapportSuppression& r = Main->DerniereSuppression();
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(r.Supprimes, N + 1);
  EXPECT_FALSE(server.Exists("lot"));
  EXPECT_EQ(Main->listeFichiers->RootNodeCount(), 0u);
  EXPECT_EQ(dele(), deleServeur());
  EXPECT_EQ(deleServeur().size(), static_cast<std::size_t>(N));
  EXPECT_EQ(Main->TailleTotale(), 4);
}

// The folder tree shows a deletion's removals as it shows a walk: painted
// again at most about twice a second while the deletion runs, and once it
// ends, without the deleted folder.
TEST_F(SuppressionTest, TheFolderTreeIsPaintedAtMostTwiceASecondDuringADeletion) {
  FtpServer server;
  server.Start();
  for (int i = 0; i < 1000; ++i) server.MakeFile("lot/f" + std::to_string(i) + ".bin", 1);
  server.MakeFile("autre/a.bin", 4096);
  Scanne(server);
  TDossier* lot = scantest::Child(Main->Racine(), u"lot");
  ASSERT_NE(lot, nullptr);
  TPeinturesArbre peintures(Main, [] { return Main->Session()->SuppressionEnCours(); });
  // Held in a DELE until the timer has painted the tree a few times, so
  // that the gaps are there to check whatever the machine's pace.
  server.HoldDele("lot/f500.bin");
  Monde.Reponses = {IDYES};
  ASSERT_EQ(Main->SupprimeDossierChoisi(lot).Issue, TIssueSuppression::EnCours);
  ASSERT_TRUE(Pump([&] { return server.DeleHeld("lot/f500.bin"); }, 60000));
  ASSERT_TRUE(Pump([&] { return peintures.Debuts.size() >= 4; }, 30000));
  server.ReleaseDele("lot/f500.bin");
  AttendSuppression();
  EXPECT_EQ(Main->DerniereSuppression().Supprimes, 1001);
  peintures.VerifiePeriode(Main->Cadence().PeriodeArbreMs);
  std::vector<String> noeuds;
  for (PVastNode n = Main->listeDossier->GetFirst(); n; n = Main->listeDossier->GetNext(n))
    noeuds.push_back(Main->listeDossier->TCustomVastStringTree::GetText(n, 0));
  EXPECT_EQ(std::count(noeuds.begin(), noeuds.end(), u"lot"), 0);
  EXPECT_EQ(std::count(noeuds.begin(), noeuds.end(), u"autre"), 1);
}

TEST_F(SuppressionTest, AfterTheServerDroppedTheConnectionItLogsInAgain) {
  FtpServer server;
  server.Start();
  server.MakeFile("a/one.bin", 4 * 1024);
  server.MakeFile("a/two.bin", 4 * 1024);
  Scanne(server);
  TDossier* a = scantest::Child(Main->Racine(), u"a");
  ASSERT_NE(a, nullptr);
  Main->SBar->Panels()->Items(0)->SetText(String());

  // Closed by the server while idle: logged in again, and deleted. The log
  // says so between the CWD that found the connection gone and the new
  // greeting, which does not read as that CWD's reply.
  server.FaultSessions(FtpServer::SessionFault::Close);
  Monde.Reponses = {IDYES};
  std::vector<TFichier*> one = {scantest::FileOf(a, u"one.bin")};
  EXPECT_EQ(Fin(Main->SupprimeFichiersChoisis(a, one)).Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server.Exists("a/one.bin"));
  EXPECT_EQ(Main->SBar->Panels()->Items(0)->Text(), u"Connected");
  EXPECT_TRUE(Main->aDeco->Enabled());
  const std::vector<String> lignes = LignesLog();
  const auto note = std::find_if(lignes.begin(), lignes.end(), [](const String& l) {
    return l.rfind(u"Connection lost (CWD /a: 127.0.0.1:", 0) == 0 && l.ends_with(u"): logging in again");
  });
  ASSERT_NE(note, lignes.end()) << "no note before the log-in again";
  const auto i = static_cast<std::size_t>(note - lignes.begin());
  ASSERT_GT(i, 0u);
  ASSERT_LT(i + 1, lignes.size());
  EXPECT_EQ(lignes[i - 1], u"Command:\tCWD /a");
  EXPECT_EQ(CouleursLigneLog(i, lignes[i]).first, static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(lignes[i + 1].rfind(u"Answer:\t220", 0), 0u) << Utf8Text(lignes[i + 1]);
  for (std::size_t n = 0; n + 1 < lignes.size(); ++n)
    EXPECT_FALSE(lignes[n].rfind(u"Command:\tCWD", 0) == 0 && lignes[n + 1].rfind(u"Answer:\t220", 0) == 0)
        << "a CWD answered by a greeting, line " << n;

  // Logged in elsewhere this time: nothing is deleted, and the user is told.
  server.FaultSessions(FtpServer::SessionFault::Close, {.loginFolder = "/a"});
  Monde.Reponses = {IDYES};
  EXPECT_EQ(Fin(Main->SupprimeDossierChoisi(a)).Issue, TIssueSuppression::EchecConnexion);
  EXPECT_TRUE(server.Exists("a/two.bin"));
  EXPECT_EQ(Main->TailleTotale(), 4);
  EXPECT_EQ(Main->SBar->Panels()->Items(0)->Text(), u"Error");
  EXPECT_EQ(Main->SBar->Panels()->Items(3)->Text(), u"Error: PWD \"/a\" \u2260 \"/\"");
  Capture(Main, DossierCaptures(), "main_relogin_elsewhere_us");
  EXPECT_FALSE(Main->aDeco->Enabled());
}

TEST_F(SuppressionTest, NothingIsDeletedWhileAScanRuns) {
  FtpServer server({.generate = 1});
  server.Start();
  Scanne(server);
  // The second scan waits for this listing until the end of the test.
  const std::string attendu = "/Leerer Ordner";
  server.HoldList(attendu);
  server.ClearCommands();
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(PumpListeTenue(server, attendu));
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  ASSERT_TRUE(Main->Racine() && !Main->Racine()->SousDossiers.empty());
  TDossier* d = Main->Racine()->SousDossiers.front().get();
  Monde.Reponses = {IDYES, IDYES};
  EXPECT_EQ(Fin(Main->SupprimeDossierChoisi(d)).Issue, TIssueSuppression::Impossible);
  EXPECT_TRUE(Monde.Boites.empty());
  Main->WaitClick(nullptr);
  server.ReleaseList(attendu);
  ASSERT_TRUE(AttendScan(2));
  for (const String& cmd : server.Commands()) {
    EXPECT_NE(cmd.rfind(u"RMD", 0), 0u);
    EXPECT_NE(cmd.rfind(u"DELE", 0), 0u);
  }
}

}  // namespace

namespace {

using namespace apptest;

class SuppressionListesTest : public AppFixture {};

TEST_F(SuppressionListesTest, TheListsMenuDeletesTheirSelection) {
  FtpServer server;
  server.Start();
  server.MakeFile("docs/a.txt", 4096);
  server.MakeFile("docs/b.txt", 8192);
  server.MakeFile("docs/c.txt", 2048);
  server.MakeDir("old");
  Demarre({u"-host=" + server.Host(), u"-port=" + IntToStr(server.Port()), u"-user=" + server.User(),
           u"-pass=" + server.Password(), u"-passive", u"-US"});
  ASSERT_TRUE(AttendScan());
  TDossier* docs = scantest::Child(Main->Racine(), u"docs");
  TDossier* old = scantest::Child(Main->Racine(), u"old");
  ASSERT_TRUE(docs && old);

  // The root's menu item is disabled.
  Main->SetActiveControl(Main->listeDossier);
  Main->SelectionneDossier(Main->Racine());
  Main->pmSupprPopup(nullptr);
  EXPECT_FALSE(Main->aDel->Enabled());

  // A folder from the tree: its node goes, its parent is selected.
  Main->SelectionneDossier(old);
  Main->pmSupprPopup(nullptr);
  ASSERT_TRUE(Main->aDel->Enabled());
  Monde.Reponses = {IDYES};
  Main->aDel->Execute();
  AttendSuppression();
  EXPECT_FALSE(server.Exists("old"));
  EXPECT_EQ(Main->DossierChoisi(), Main->Racine());
  EXPECT_EQ(Main->NoeudDossier(old), nullptr);
  EXPECT_EQ(Main->listeDossier->GetFirst()->ChildCount, 1u);

  // Two files from the file list, in list order.
  Main->SelectionneDossier(docs);
  TVastStringTree* fichiers = Main->listeFichiers;
  ASSERT_EQ(fichiers->RootNodeCount(), 3u);
  PVastNode a = fichiers->GetFirst();
  PVastNode c = fichiers->GetNextSibling(fichiers->GetNextSibling(a));
  fichiers->SetSelected(a, true);
  fichiers->SetSelected(c, true);
  Main->SetActiveControl(fichiers);
  Main->pmSupprPopup(nullptr);
  ASSERT_TRUE(Main->aDel->Enabled());
  server.ClearCommands();
  Monde.Reponses = {IDYES};
  Main->aDel->Execute();
  AttendSuppression();
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /docs", u"DELE a.txt", u"DELE c.txt"}));
  EXPECT_FALSE(server.Exists("docs/a.txt"));
  EXPECT_TRUE(server.Exists("docs/b.txt"));
  EXPECT_EQ(fichiers->RootNodeCount(), 1u);
  EXPECT_EQ(fichiers->TCustomVastStringTree::GetText(fichiers->GetFirst(), 0), u"b.txt");
  EXPECT_EQ(Main->listeDossier->TCustomVastStringTree::GetText(Main->NoeudDossier(docs), 1), FormatTaille(8));
}

}  // namespace

namespace {

using namespace apptest;

class ToucheSupprTest : public AppFixture {
protected:
  // The server's deleting commands.
  static std::vector<String> Suppressions(const FtpServer& server) {
    std::vector<String> out;
    for (const String& c : server.Commands())
      if (c.rfind(u"RMD", 0) == 0 || c.rfind(u"DELE", 0) == 0) out.push_back(c);
    return out;
  }
};

// The Delete key in either list does what the lists' menu offers: nothing
// for the root, the folder or the files selected otherwise (after the same
// question), and nothing at all while a scan runs.
TEST_F(ToucheSupprTest, TheDeleteKeyFollowsTheMenusRules) {
  FtpServer server;
  server.Start();
  server.MakeFile("docs/a.txt", 4096);
  server.MakeFile("docs/b.txt", 8192);
  server.MakeDir("old");
  server.MakeFile("top.txt", 1024);
  for (int i = 0; i < 6; ++i) server.MakeDir("more/m" + std::to_string(i));
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TVastStringTree* arbre = Main->listeDossier;
  TVastStringTree* fichiers = Main->listeFichiers;
  TDossier* docs = scantest::Child(Main->Racine(), u"docs");
  TDossier* old = scantest::Child(Main->Racine(), u"old");
  ASSERT_TRUE(docs && old);
  server.ClearCommands();

  // The root: not offered, nothing asked.
  ClicNoeud(arbre, Main->NoeudDossier(Main->Racine()));
  Monde.Reponses = {IDYES};
  Touche(arbre->Handle(), VK_DELETE);
  AttendSuppression();
  EXPECT_TRUE(Monde.Boites.empty());
  EXPECT_FALSE(Main->aDel->Enabled());

  // A folder: asked about; No keeps it, Yes deletes it.
  ClicNoeud(arbre, Main->NoeudDossier(old));
  Monde.Reponses = {IDNO};
  Touche(arbre->Handle(), VK_DELETE);
  AttendSuppression();
  ASSERT_EQ(Monde.Boites.size(), 1u);
  EXPECT_EQ(Monde.Boites[0].Text, u"Do you really want to delete \"old\" folder and all its contents?");
  EXPECT_TRUE(server.Exists("old"));
  // With Shift it is another key: nothing.
  Monde.Reponses = {IDYES};
  Touche(arbre->Handle(), VK_DELETE, true);
  EXPECT_EQ(Monde.Boites.size(), 1u);
  Touche(arbre->Handle(), VK_DELETE);
  AttendSuppression();
  ASSERT_EQ(Monde.Boites.size(), 2u);
  EXPECT_FALSE(server.Exists("old"));
  EXPECT_EQ(Main->NoeudDossier(old), nullptr);
  EXPECT_EQ(Main->DossierChoisi(), Main->Racine());

  // A file of the file list.
  ClicNoeud(arbre, Main->NoeudDossier(docs));
  PVastNode a = NoeudDeTexte(fichiers, u"a.txt");
  ASSERT_NE(a, nullptr);
  ClicNoeud(fichiers, a);
  Monde.Reponses = {IDYES};
  Touche(fichiers->Handle(), VK_DELETE);
  AttendSuppression();
  ASSERT_EQ(Monde.Boites.size(), 3u);
  EXPECT_EQ(Monde.Boites[2].Text, u"Do you really want to delete the \"a.txt\" file?");
  EXPECT_FALSE(server.Exists("docs/a.txt"));
  EXPECT_EQ(NoeudDeTexte(fichiers, u"a.txt"), nullptr);
  EXPECT_EQ(Suppressions(server), (std::vector<String>{u"RMD /old", u"DELE a.txt"}));

  // During a scan: neither list deletes anything, nothing is asked. The
  // walk waits for its last folder's listing meanwhile, the root listed (its
  // file and folders shown).
  const std::string attendu = "/more/m5";
  server.HoldList(attendu);
  server.ClearCommands();
  Main->aConnectExecute(nullptr);
  ASSERT_TRUE(PumpListeTenue(server, attendu));
  ASSERT_TRUE(Main->Session()->ScanEnCours());
  ASSERT_GE(Main->Racine()->SousDossiers.size(), 2u);
  docs = scantest::Child(Main->Racine(), u"docs");
  ASSERT_NE(docs, nullptr);
  // (The tree shows the walk a few times a second: a click lands once it has.)
  ClicNoeud(arbre, Main->NoeudDossier(docs));
  ASSERT_TRUE(Pump([&] { return Main->DossierChoisi() == docs; }, 5000));
  Monde.Reponses = {IDYES, IDYES};
  Touche(arbre->Handle(), VK_DELETE);
  AttendSuppression();
  ClicNoeud(arbre, Main->NoeudDossier(Main->Racine()));
  ASSERT_TRUE(Pump([&] { return NoeudDeTexte(fichiers, u"top.txt") != nullptr; }, 5000));
  PVastNode top = NoeudDeTexte(fichiers, u"top.txt");
  ClicNoeud(fichiers, top);
  ASSERT_TRUE(Pump([&] { return Main->FichiersChoisis().size() == 1; }, 5000));
  Touche(fichiers->Handle(), VK_DELETE);
  AttendSuppression();
  EXPECT_TRUE(Main->Session()->ScanEnCours());
  EXPECT_EQ(Monde.Boites.size(), 3u);
  Main->WaitClick(nullptr);
  server.ReleaseList(attendu);
  ASSERT_TRUE(AttendScan(2));
  EXPECT_TRUE(Suppressions(server).empty());
  EXPECT_TRUE(server.Exists("top.txt"));
  EXPECT_TRUE(server.Exists("docs"));
}

}  // namespace

namespace {

using namespace apptest;

// Files and folders whose names differ only by blanks at their edges,
// deleted with the mouse as the user does it.
class SuppressionNomsTest : public AppFixture {
protected:
  // A right click on the row and Delete chosen in its menu, answered Yes.
  void SupprimeLigne(TVastStringTree* Liste, PVastNode Ligne) {
    const std::size_t boites = Monde.Boites.size();
    Monde.Reponses = {IDYES};
    ASSERT_TRUE(ClicDroitPremiereCommande(Liste, Ligne));
    ASSERT_EQ(Monde.Boites.size(), boites + 1) << "Delete was not chosen";
    AttendSuppression();
  }
};

TEST_F(SuppressionNomsTest, BlanksAtTheEdgesOfANameShowAndOnlyTheClickedRowGoes) {
  FtpServer server;
  server.Start();
  scantest::MakeBlankEdgedNames(server);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TVastStringTree* arbre = Main->listeDossier;
  TVastStringTree* fichiers = Main->listeFichiers;
  auto texte = [](TVastStringTree* t, PVastNode n) { return t->TCustomVastStringTree::GetText(n, 0); };

  // Three folders told apart on screen, each listed after a CWD to its
  // own name (so each shows its own file).
  const struct {
    const char16_t* vu;
    const char16_t* fichier;
  } dossiers[] = {{u"\" dir\"", u"lead.bin"}, {u"dir", u"plain.bin"}, {u"\"dir \"", u"trail.bin"}};
  for (const auto& d : dossiers) {
    SCOPED_TRACE(Utf8Text(d.vu));
    PVastNode n = NoeudDeTexte(arbre, d.vu);
    ASSERT_NE(n, nullptr);
    ClicNoeud(arbre, n);
    ASSERT_TRUE(Pump([&] { return fichiers->RootNodeCount() == 1; }, 5000));
    EXPECT_EQ(texte(fichiers, fichiers->GetFirst()), d.fichier);
  }
  ClicNoeud(arbre, NoeudDeTexte(arbre, u"pairs"));
  ASSERT_TRUE(Pump([&] { return fichiers->RootNodeCount() == 4; }, 5000));
  std::vector<String> lignes;
  for (PVastNode n = fichiers->GetFirst(); n; n = fichiers->GetNextSibling(n)) lignes.push_back(texte(fichiers, n));
  std::sort(lignes.begin(), lignes.end());
  EXPECT_EQ(lignes, (std::vector<String>{u"\"  lead2.txt\"", u"\"aaa.txt \"", u"aaa.txt", u"lead2.txt"}));
  Capture(Main, DossierCaptures(), "main_blank_names_us");

  // Each blank-edged file: the clicked row goes, its neighbour stays.
  const struct {
    const char16_t* vu;
    const char* nom;
    const char16_t* voisinVu;
    const char* voisin;
    std::uintmax_t tailleVoisin;
  } paires[] = {{u"\"  lead2.txt\"", "  lead2.txt", u"lead2.txt", "lead2.txt", 5000},
                {u"\"aaa.txt \"", "aaa.txt ", u"aaa.txt", "aaa.txt", 9000}};
  for (const auto& p : paires) {
    SCOPED_TRACE(p.nom);
    server.ClearCommands();
    PVastNode n = NoeudDeTexte(fichiers, p.vu);
    ASSERT_NE(n, nullptr);
    SupprimeLigne(fichiers, n);
    EXPECT_EQ(Monde.Boites.back().Text, u"Do you really want to delete the \"" + UTF8ToUTF16(p.nom) + u"\" file?");
    EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /pairs", u"DELE " + UTF8ToUTF16(p.nom)}));
    EXPECT_FALSE(server.Exists("pairs/" + std::string(p.nom)));
    ASSERT_TRUE(server.Exists("pairs/" + std::string(p.voisin)));
    EXPECT_EQ(fs::file_size(server.PathOf("pairs/" + std::string(p.voisin))), p.tailleVoisin);
    EXPECT_EQ(NoeudDeTexte(fichiers, p.vu), nullptr);
    EXPECT_NE(NoeudDeTexte(fichiers, p.voisinVu), nullptr);
  }

  // The folder " dir" from the tree: "dir" and "dir " stay.
  server.ClearCommands();
  SupprimeLigne(arbre, NoeudDeTexte(arbre, u"\" dir\""));
  EXPECT_EQ(Monde.Boites.back().Text, u"Do you really want to delete \" dir\" folder and all its contents?");
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD / dir", u"DELE lead.bin", u"RMD / dir"}));
  EXPECT_FALSE(server.Exists(" dir"));
  EXPECT_TRUE(server.Exists("dir/plain.bin"));
  EXPECT_TRUE(server.Exists("dir /trail.bin"));
  EXPECT_EQ(NoeudDeTexte(arbre, u"\" dir\""), nullptr);
  EXPECT_NE(NoeudDeTexte(arbre, u"dir"), nullptr);
  EXPECT_NE(NoeudDeTexte(arbre, u"\"dir \""), nullptr);
}

// A link to a folder, chosen in the tree: the question says that the link
// alone goes; one DELE of the link goes, and what it leads to stays.
TEST_F(SuppressionNomsTest, ALinkToAFolderIsAskedAboutAsALink) {
  FtpServer server({.symlinks = {{"lnk", "target"}}});
  server.Start();
  server.MakeFile("target/t.bin", 3000);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TVastStringTree* arbre = Main->listeDossier;
  TDossier* lien = scantest::Child(Main->Racine(), u"lnk");
  ASSERT_NE(lien, nullptr);
  ASSERT_TRUE(lien->Lien);
  server.ClearCommands();
  SupprimeLigne(arbre, Main->NoeudDossier(lien));
  EXPECT_EQ(Monde.Boites.back().Text,
            u"Do you really want to delete the \"lnk\" link? Only the link is removed: "
            u"the folder it leads to stays on the server.");
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /", u"DELE /lnk"}));
  EXPECT_FALSE(server.Exists("lnk"));
  EXPECT_TRUE(server.Exists("target/t.bin"));
  EXPECT_EQ(scantest::Child(Main->Racine(), u"lnk"), nullptr);
  EXPECT_NE(scantest::Child(Main->Racine(), u"target"), nullptr);
  EXPECT_EQ(Panneau(3), u"Deletion in \"/lnk\": 1 item(s) deleted");
}

// A file or folder whose name holds " -> " is an entry of that name, not a
// link: it shows whole, and the clicked row goes, with a folder of such
// files too.
TEST_F(SuppressionNomsTest, NamesHoldingAnArrowAreNotLinks) {
  // Names a Windows program cannot make: the server makes them.
  FtpServer server({.files = {{"a/x -> y.txt", 16000}, {"b/p -> q.bin", 2048}, {"c -> d/z.bin", 4096}}});
  server.Start();
  server.MakeFile("a/x", 100);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TVastStringTree* arbre = Main->listeDossier;
  TVastStringTree* fichiers = Main->listeFichiers;
  EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Termine);
  EXPECT_EQ(Panneau(3), u"Finished");
  ClicNoeud(arbre, NoeudDeTexte(arbre, u"a"));
  ASSERT_TRUE(Pump([&] { return fichiers->RootNodeCount() == 2; }, 5000));
  PVastNode fleche = NoeudDeTexte(fichiers, u"x -> y.txt");
  ASSERT_NE(fleche, nullptr);
  EXPECT_EQ(fichiers->TCustomVastStringTree::GetText(fleche, 1), FormatOctets(16000));
  Capture(Main, DossierCaptures(), "main_arrow_names_us");

  server.ClearCommands();
  SupprimeLigne(fichiers, fleche);
  EXPECT_EQ(Main->DerniereSuppression().Issue, TIssueSuppression::Faite);
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /a", u"DELE x -> y.txt"}));

  // A folder of such a file, and a folder of such a name, from the tree.
  for (const char16_t* dossier : {u"b", u"c -> d"}) {
    SCOPED_TRACE(Utf8Text(dossier));
    SupprimeLigne(arbre, NoeudDeTexte(arbre, dossier));
    EXPECT_EQ(Main->DerniereSuppression().Issue, TIssueSuppression::Faite);
    EXPECT_EQ(NoeudDeTexte(arbre, dossier), nullptr);
  }

  // What the server lists now: a and its x, nothing else.
  Clic(Main->btnConnexion->Handle(), Main->btnConnexion->Width() / 2, Main->btnConnexion->Height() / 2);
  ASSERT_TRUE(AttendScan(2));
  TDossier* racine = Main->Racine();
  ASSERT_EQ(racine->SousDossiers.size(), 1u);
  TDossier* a = scantest::Child(racine, u"a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Fichiers.size(), 1u);
  EXPECT_EQ(a->Fichiers[0]->Nom, u"x");
  EXPECT_EQ(racine->OctetsTotal(), 100);
}

// Two rows the listing names alike: Delete says why it cannot choose, and
// sends nothing.
TEST_F(SuppressionNomsTest, ANameTwoRowsShareIsRefusedWithABox) {
  FtpServer server({.extraListLine = "-rw-r--r--   1 owner    group         100 Jan 14 10:30 twin.txt"});
  server.Start();
  server.MakeFile("twin.txt", 3000);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TVastStringTree* fichiers = Main->listeFichiers;
  ASSERT_TRUE(Pump([&] { return fichiers->RootNodeCount() == 2; }, 5000));
  server.ClearCommands();
  Monde.Reponses = {IDYES};
  ASSERT_TRUE(ClicDroitPremiereCommande(fichiers, fichiers->GetFirst()));
  AttendSuppression();
  ASSERT_EQ(Monde.Boites.size(), 1u);
  const String texte = u"\"twin.txt\" names more than one entry of \"" + Main->Racine()->Chemin +
                       u"\": the server cannot be told which one to delete. Nothing was deleted.";
  EXPECT_EQ(Monde.Boites[0].Text, texte);
  EXPECT_EQ(Monde.Boites[0].Flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(Panneau(3), u"Error: " + texte);
  EXPECT_EQ(LignesLog().back(), texte);
  EXPECT_TRUE(server.Commands().empty());
  EXPECT_TRUE(server.Exists("twin.txt"));
  EXPECT_EQ(fichiers->RootNodeCount(), 2u);
}

}  // namespace

namespace {

using namespace apptest;

bool gMenuOuvert = false;
int gMontees = 1;

// The menu is open: Up gMontees times from nothing selected (the first Up
// selects its last item), then Enter chooses.
void CALLBACK ChoisitParLeBas(HWND, UINT, UINT_PTR Id, DWORD) {
  ::KillTimer(nullptr, Id);
  HWND menu = ::FindWindowW(L"#32768", nullptr);
  if (!menu) return;
  gMenuOuvert = true;
  std::vector<WPARAM> touches(static_cast<std::size_t>(gMontees), VK_UP);
  touches.push_back(VK_RETURN);
  for (const WPARAM touche : touches) {
    ::PostMessageW(menu, WM_KEYDOWN, touche, 1);
    ::PostMessageW(menu, WM_KEYUP, touche, static_cast<LPARAM>(0xC0000001));
  }
}

// The system's question box while the window waits on it: its text when
// first seen, its text once the count in it has moved on; then Yes is
// clicked on it.
struct TBoiteVue {
  String premier, ensuite;
  bool cliquee = false;
  ULONGLONG vueA = 0;
};
TBoiteVue gBoite;

// Window enumeration callbacks are CALLBACK (stdcall on 32-bit Windows),
// which a lambda cannot be converted to there.
struct TBoiteCherchee {
  std::wstring_view Titre;
  HWND Trouvee = nullptr;
};

BOOL CALLBACK TrouveBoite(HWND w, LPARAM p) {
  auto& cherchee = *reinterpret_cast<TBoiteCherchee*>(p);
  wchar_t classe[16] = {}, titre[32] = {};
  ::GetClassNameW(w, classe, 16);
  ::GetWindowTextW(w, titre, 32);
  if (std::wstring_view(classe) != L"#32770" || std::wstring_view(titre) != cherchee.Titre) return TRUE;
  cherchee.Trouvee = w;
  return FALSE;
}

// The system's box of that title that this thread shows, if any.
HWND BoiteSysteme(std::wstring_view Titre) {
  TBoiteCherchee cherchee{Titre};
  ::EnumThreadWindows(::GetCurrentThreadId(), &TrouveBoite, reinterpret_cast<LPARAM>(&cherchee));
  return cherchee.Trouvee;
}

HWND BoiteConfirmation() { return BoiteSysteme(L"Confirmation"); }

BOOL CALLBACK TrouveQuestion(HWND w, LPARAM p) {
  wchar_t buf[512] = {};
  ::GetWindowTextW(w, buf, 512);
  if (std::wstring_view(buf).find(L"deletion") == std::wstring_view::npos) return TRUE;
  *reinterpret_cast<String*>(p) = reinterpret_cast<const Char*>(buf);
  return FALSE;
}

// The box's text: the static control that holds the question.
String TexteBoite(HWND Boite) {
  String texte;
  ::EnumChildWindows(Boite, &TrouveQuestion, reinterpret_cast<LPARAM>(&texte));
  return texte;
}

// The count of "Deleted so far: N item(s)" in a question; -1 without one.
int CompteQuestion(const String& Texte) {
  const String debut = u"Deleted so far: ";
  const std::size_t i = Texte.find(debut);
  if (i == String::npos) return -1;
  return StrToIntDef(Texte.substr(i + debut.size(), Texte.find(u' ', i + debut.size()) - i - debut.size()), -1);
}

void CALLBACK ObserveBoite(HWND, UINT, UINT_PTR Id, DWORD) {
  HWND boite = BoiteConfirmation();
  if (!boite || gBoite.cliquee) return;
  const String texte = TexteBoite(boite);
  if (gBoite.premier.empty()) {
    gBoite.premier = texte;
    gBoite.vueA = ::GetTickCount64();
    return;
  }
  // The deletion goes on while the box waits: its count must follow. A box
  // whose count stays still for long is answered No, so that the test fails
  // instead of waiting for ever.
  if (CompteQuestion(texte) <= CompteQuestion(gBoite.premier)) {
    if (::GetTickCount64() - gBoite.vueA < 30000) return;
    ::KillTimer(nullptr, Id);
    ::PostMessageW(boite, WM_COMMAND, IDNO, 0);
    return;
  }
  gBoite.ensuite = texte;
  gBoite.cliquee = true;
  ::KillTimer(nullptr, Id);
  HWND oui = ::GetDlgItem(boite, IDYES);
  RECT r{};
  ::GetClientRect(oui, &r);
  Clic(oui, r.right / 2, r.bottom / 2);
}

// The Quit question, open while the server holds a DELE: released, the
// deletion runs to its end while the box waits, and the box then says so.
struct TFinVue {
  FtpServer* Serveur = nullptr;
  std::string Tenu;
  String avant, apres;
  bool relache = false, repondu = false;
  ULONGLONG depuis = 0;
};
TFinVue gFin;

void CALLBACK ObserveFin(HWND, UINT, UINT_PTR Id, DWORD) {
  HWND boite = BoiteConfirmation();
  if (!boite || gFin.repondu) return;
  const String texte = TexteBoite(boite);
  if (!gFin.relache) {
    gFin.avant = texte;
    gFin.relache = true;
    gFin.depuis = ::GetTickCount64();
    gFin.Serveur->ReleaseDele(gFin.Tenu);
    return;
  }
  // Answered No at once when it says the deletion ended; after 60 s
  // without that, too, so that the test fails instead of waiting.
  if (texte.find(u"has ended") == String::npos && ::GetTickCount64() - gFin.depuis < 60000) return;
  gFin.apres = texte;
  gFin.repondu = true;
  ::KillTimer(nullptr, Id);
  HWND non = ::GetDlgItem(boite, IDNO);
  RECT r{};
  ::GetClientRect(non, &r);
  Clic(non, r.right / 2, r.bottom / 2);
}

// Quit or Disconnect during a deletion: the user is asked (Quit) or the
// deletion stops (Disconnect), and what went and what is left is told.
class QuitterPendantSuppressionTest : public AppFixture {
protected:
  // A click on "File" in the menu bar, then its item Montees up from the
  // bottom chosen: 1 Quit, 3 Disconnect.
  bool ClicMenuFichier(int Montees) {
    gMenuOuvert = false;
    gMontees = Montees;
    const TRect r = Main->menuMain->ItemRect(0);
    const UINT_PTR id = ::SetTimer(nullptr, 0, 300, &ChoisitParLeBas);
    Clic(Main->menuMain->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    ::KillTimer(nullptr, id);
    return gMenuOuvert;
  }
  bool ClicQuitter() { return ClicMenuFichier(1); }
  bool ClicDeconnexion() { return ClicMenuFichier(3); }
  // Deletes folder D with the mouse and waits until Part of its files went.
  void LanceSuppression(TDossier* D, std::size_t Part) {
    const std::size_t n = D->Fichiers.size();
    Monde.Reponses = {IDYES};
    ASSERT_TRUE(ClicDroitPremiereCommande(Main->listeDossier, Main->NoeudDossier(D)));
    ASSERT_TRUE(Main->Session()->SuppressionEnCours());
    ASSERT_TRUE(Pump([&] { return n - D->Fichiers.size() >= Part || !Main->Session()->SuppressionEnCours(); }));
    ASSERT_TRUE(Main->Session()->SuppressionEnCours()) << "the deletion ended too soon to tell";
  }
  static std::string Nom(int i) {
    char s[32];
    std::snprintf(s, sizeof s, "f%04d.bin", i);
    return s;
  }
  int Restants(const std::string& Dossier, int N) const {
    int n = 0;
    for (int i = 0; i < N; ++i) n += Serveur->Exists(Dossier + "/" + Nom(i));
    return n;
  }
  FtpServer* Serveur = nullptr;
};

TEST_F(QuitterPendantSuppressionTest, TheUserChoosesToKeepDeletingOrToStopAndQuit) {
  constexpr int N = 60, M = 2000;
  // The first Quit comes while the server holds the DELE of one of keep's
  // files (whichever place the listing gave it); the second while "stop"
  // goes on, each DELE taking a while, so that its count can be seen to
  // follow in the box.
  const std::string tenu = "keep/" + Nom(10);
  FtpServer server({.slowDeleSeconds = 0.05, .holdDele = {tenu}});
  Serveur = &server;
  server.Start();
  for (int i = 0; i < N; ++i) server.MakeFile("keep/" + Nom(i), 1024);
  for (int i = 0; i < M; ++i) server.MakeFile("stop/" + Nom(i), 1024);
  server.MakeFile("other/o.bin", 4096);
  Demarre(Params(server, {u"-passive", u"-US"}));
  Application->SetMainForm(Main);  // as the program's entry makes it
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TDossier* keep = scantest::Child(Main->Racine(), u"keep");
  TDossier* stop = scantest::Child(Main->Racine(), u"stop");
  ASSERT_TRUE(keep && stop);
  const String question = u"A deletion is under way.\r\n\r\nDeleted so far: ";

  // No: the deletion goes on to its end and the window stays.
  Monde.Reponses = {IDYES};
  ASSERT_TRUE(ClicDroitPremiereCommande(Main->listeDossier, Main->NoeudDossier(keep)));
  ASSERT_TRUE(Pump([&] { return server.DeleHeld(tenu); }));
  ASSERT_TRUE(Main->Session()->SuppressionEnCours());
  const int partis = N - Restants("keep", N);
  Monde.Reponses = {IDNO};
  ASSERT_TRUE(ClicQuitter());
  server.ReleaseDele(tenu);
  ASSERT_EQ(Monde.Boites.size(), 2u);
  const TBoite& demande = Monde.Boites[1];
  EXPECT_EQ(demande.Text.rfind(question, 0), 0u) << Utf8Text(demande.Text);
  EXPECT_EQ(CompteQuestion(demande.Text), partis) << Utf8Text(demande.Text);
  EXPECT_NE(demande.Text.find(u"item(s)\r\n\r\nStop it and quit? (No: keep deleting)"), String::npos)
      << Utf8Text(demande.Text);
  EXPECT_EQ(demande.Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_EQ(demande.Caption, u"Confirmation");
  EXPECT_TRUE(Main->Visible());
  AttendSuppression();
  EXPECT_EQ(Main->DerniereSuppression().Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server.Exists("keep"));
  EXPECT_EQ(LignesLog().back(), u"Deletion in \"/keep\": " + IntToStr(N + 1) + u" item(s) deleted");
  MSG fin;
  EXPECT_FALSE(::PeekMessageW(&fin, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_TRUE(Main->Visible());

  // Yes, in the system's box: its count follows the deletion while it
  // waits; then the deletion stops between two commands, a box says what
  // went and what is left, and the program ends.
  LanceSuppression(stop, 10);
  Capture(Main, DossierCaptures(), "main_quit_during_deletion_us");
  Monde.BoitesVivantesReelles = true;
  gBoite = {};
  const UINT_PTR observe = ::SetTimer(nullptr, 0, 100, &ObserveBoite);
  ASSERT_TRUE(ClicQuitter());
  ::KillTimer(nullptr, observe);
  ASSERT_TRUE(gBoite.cliquee) << "Yes was never clicked in the box";
  EXPECT_EQ(gBoite.premier.rfind(question, 0), 0u) << Utf8Text(gBoite.premier);
  EXPECT_EQ(gBoite.ensuite.rfind(question, 0), 0u) << Utf8Text(gBoite.ensuite);
  const int vu = CompteQuestion(gBoite.ensuite);
  EXPECT_GT(vu, CompteQuestion(gBoite.premier));
  EXPECT_FALSE(Main->Session()->SuppressionEnCours());
  EXPECT_TRUE(::PeekMessageW(&fin, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program's loop would not end";
  EXPECT_FALSE(Main->Visible());
  const TRapportSuppression& r = Main->DerniereSuppression();
  EXPECT_EQ(r.Issue, TIssueSuppression::Arretee);
  EXPECT_GE(r.Supprimes, vu);
  EXPECT_LT(r.Supprimes, M);
  const int restants = Restants("stop", M);
  EXPECT_EQ(restants, M - r.Supprimes);
  EXPECT_EQ(static_cast<int>(stop->Fichiers.size()), restants);
  // Told before the window went: the files left and their folder.
  ASSERT_EQ(Monde.Boites.size(), 5u);
  // The box may have moved on before the first look at it.
  EXPECT_EQ(Monde.Boites[3].Text.rfind(question, 0), 0u) << Utf8Text(Monde.Boites[3].Text);
  EXPECT_LE(CompteQuestion(Monde.Boites[3].Text), CompteQuestion(gBoite.premier));
  EXPECT_EQ(Monde.Boites[4].Text, u"Deletion in \"/stop\" stopped: " + IntToStr(r.Supprimes) + u" item(s) deleted, " +
                                      IntToStr(restants + 1) + u" item(s) left on the server.");
  EXPECT_EQ(Monde.Boites[4].Flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(LignesLog().back(), u"Deletion in \"/stop\" stopped: " + IntToStr(r.Supprimes) +
                                    u" item(s) deleted, the rest is still on the server");
  EXPECT_TRUE(server.Exists("other/o.bin"));
}

TEST_F(QuitterPendantSuppressionTest, AQuestionOpenWhenTheDeletionEndsSaysItHasEnded) {
  constexpr int N = 40;
  const std::string tenu = "fin/" + Nom(20);
  FtpServer server({.holdDele = {tenu}});
  Serveur = &server;
  server.Start();
  for (int i = 0; i < N; ++i) server.MakeFile("fin/" + Nom(i), 1024);
  server.MakeFile("other/o.bin", 4096);
  Demarre(Params(server, {u"-passive", u"-US"}));
  Application->SetMainForm(Main);
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TDossier* fin = scantest::Child(Main->Racine(), u"fin");
  ASSERT_NE(fin, nullptr);
  Monde.Reponses = {IDYES};
  ASSERT_TRUE(ClicDroitPremiereCommande(Main->listeDossier, Main->NoeudDossier(fin)));
  ASSERT_TRUE(Pump([&] { return server.DeleHeld(tenu); }));

  Monde.BoitesVivantesReelles = true;
  gFin = {};
  gFin.Serveur = &server;
  gFin.Tenu = tenu;
  const UINT_PTR observe = ::SetTimer(nullptr, 0, 100, &ObserveFin);
  ASSERT_TRUE(ClicQuitter());
  ::KillTimer(nullptr, observe);
  ASSERT_TRUE(gFin.repondu) << "the box was never answered";
  EXPECT_EQ(gFin.avant.rfind(u"A deletion is under way.", 0), 0u) << Utf8Text(gFin.avant);
  EXPECT_EQ(gFin.apres, u"The deletion has ended: " + IntToStr(N + 1) +
                            u" item(s) deleted.\r\n\r\nQuit now? (No: keep the window open)");
  // No: the window stays, the deletion having gone to its end.
  EXPECT_FALSE(Main->Session()->SuppressionEnCours());
  EXPECT_EQ(Main->DerniereSuppression().Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server.Exists("fin"));
  EXPECT_TRUE(Main->Visible());
  MSG m;
  EXPECT_FALSE(::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  // Asked again now, Quit asks nothing about a deletion.
  const std::size_t boites = Monde.Boites.size();
  Monde.BoitesVivantesReelles = false;
  bool ferme = false;
  Main->FormCloseQuery(Main, ferme);
  EXPECT_TRUE(ferme);
  EXPECT_EQ(Monde.Boites.size(), boites);
}

// Disconnect on an idle connection whose server went silent (a box on the
// way forgot it): QUIT goes out, its reply is waited for a moment only, and
// the window says it is disconnected at once.
TEST_F(QuitterPendantSuppressionTest, DisconnectOnASilentServerAnswersAtOnce) {
  FtpServer server;
  Serveur = &server;
  server.Start();
  server.MakeFile("a/x.bin", 4096);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  server.FaultSessions(FtpServer::SessionFault::Mute);
  const ULONGLONG debut = ::GetTickCount64();
  ASSERT_TRUE(ClicDeconnexion());
  // The menu's own pace (its item is chosen 300 ms after it opens) and the
  // second given to QUIT's reply, not the client's minutes.
  EXPECT_LT(::GetTickCount64() - debut, 4000u);
  EXPECT_EQ(Panneau(0), u"Disconnected");
  EXPECT_FALSE(Main->aDeco->Enabled());
  EXPECT_FALSE(Main->Session()->ConnexionOuverte());
  EXPECT_EQ(server.Commands().back(), u"QUIT");
  const std::vector<String> log = LignesLog();
  EXPECT_NE(std::find(log.begin(), log.end(), u"Command:\tQUIT"), log.end());
}

// Disconnect during a deletion of 2,000 files stops it between two
// commands, as the busy bar's click does, then logs out: the log says what
// went, the window says it is disconnected, and nothing more is deleted.
TEST_F(QuitterPendantSuppressionTest, DisconnectStopsTheDeletion) {
  constexpr int N = 2000;
  FtpServer server({.slowDeleSeconds = 0.01});
  Serveur = &server;
  server.Start();
  for (int i = 0; i < N; ++i) server.MakeFile("big/" + Nom(i), 1024);
  Demarre(Params(server, {u"-passive", u"-US"}));
  ASSERT_TRUE(AttendScan());
  ::SetForegroundWindow(Main->Handle());
  TDossier* big = scantest::Child(Main->Racine(), u"big");
  ASSERT_NE(big, nullptr);

  LanceSuppression(big, 10);
  ASSERT_TRUE(Main->aDeco->Enabled());
  ASSERT_TRUE(ClicDeconnexion());
  EXPECT_FALSE(Main->Session()->SuppressionEnCours());
  const TRapportSuppression& r = Main->DerniereSuppression();
  EXPECT_EQ(r.Issue, TIssueSuppression::Arretee);
  EXPECT_GE(r.Supprimes, 10);
  EXPECT_LT(r.Supprimes, N);
  EXPECT_EQ(Panneau(0), u"Disconnected");
  EXPECT_EQ(Panneau(3), u"Deletion stopped: " + IntToStr(r.Supprimes) + u" item(s) deleted");
  EXPECT_FALSE(Main->aDeco->Enabled());
  EXPECT_FALSE(Main->Session()->ConnexionOuverte());
  const std::vector<String> log = LignesLog();
  const String bilan =
      u"Deletion in \"/big\" stopped: " + IntToStr(r.Supprimes) + u" item(s) deleted, the rest is still on the server";
  EXPECT_NE(std::find(log.begin(), log.end(), bilan), log.end());
  const std::vector<String> commandes = server.Commands();
  ASSERT_FALSE(commandes.empty());
  EXPECT_EQ(commandes.back(), u"QUIT");
  const int restants = Restants("big", N);
  EXPECT_EQ(restants, N - r.Supprimes);
  EXPECT_EQ(static_cast<int>(big->Fichiers.size()), restants);
  // Connect is offered again (the actions follow the state when idle).
  Main->Actions->UpdateActions();
  EXPECT_TRUE(Main->aConnect->Enabled());
  Capture(Main, DossierCaptures(), "main_disconnect_during_deletion_us");
  // Nothing goes on behind the window's back.
  PumpMessagesFor(500);
  EXPECT_EQ(Restants("big", N), restants);
}

}  // namespace

namespace {

using namespace apptest;

// The log's closing line of a deletion says how it ended: an error, in the
// errors' colour, when the connection was lost under it; a note, in the
// notes' colour, when the user stopped it. The server holds the DELE of the
// middle file while the connection drops or the user stops.
class BilanSuppressionTest : public QuitterPendantSuppressionTest {
protected:
  static constexpr int N = 20;

  // Scans a folder "lot" of N files, then deletes it through its menu until
  // the server holds the DELE of the file in the middle of the deletion's
  // order (the model's). Answers that file's path on the server.
  std::string SupprimeJusquAuMilieu(FtpServer& server) {
    Serveur = &server;
    server.Start();
    for (int i = 0; i < N; ++i) server.MakeFile("lot/" + Nom(i), 1024);
    server.MakeFile("autre/a.bin", 4096);
    Demarre(Params(server, {u"-passive", u"-US"}));
    EXPECT_TRUE(AttendScan());
    ::SetForegroundWindow(Main->Handle());
    TDossier* lot = scantest::Child(Main->Racine(), u"lot");
    if (!lot || lot->Fichiers.size() != static_cast<std::size_t>(N)) {
      ADD_FAILURE() << "the scan did not find the N files of lot";
      return {};
    }
    const std::string tenu = "lot/" + Utf8Text(lot->Fichiers[N / 2]->Nom);
    server.HoldDele(tenu);
    Monde.Reponses = {IDYES};
    EXPECT_TRUE(ClicDroitPremiereCommande(Main->listeDossier, Main->NoeudDossier(lot)));
    EXPECT_TRUE(Pump([&] { return server.DeleHeld(tenu); }));
    EXPECT_TRUE(Main->Session()->SuppressionEnCours());
    return tenu;
  }
  // Esc, as the control that has the focus gets it.
  void Echap() {
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(Main->Handle(), focus)) focus = Main->listeDossier->Handle();
    Touche(focus, VK_ESCAPE);
  }
  // Disconnect from the menu while the server holds Tenu's DELE: the hold
  // is let go once the window waits for the deletion to stop (it asked it
  // to before), by a thread that asks the window through its dispatcher.
  void DeconnecteEtRelache(FtpServer& server, const std::string& Tenu) {
    // The stop must not give up on the held DELE before it is let go, on
    // however slow a machine.
    Main->Session()->DelaiArretMs = 60000;
    IDispatcher& fenetre = Main->Session()->Dispatcher();
    std::atomic<bool> abandon{false}, fini{false}, relachee{false};
    std::thread relache([&] {
      try {
        bool arret = false;
        while (!arret && !abandon) {
          fenetre.Send([&] { arret = Main->ArretEnCours(); });
          if (!arret) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (arret) {
          server.ReleaseDele(Tenu);
          relachee = true;
        }
      } catch (...) {
      }
      fini = true;
    });
    EXPECT_TRUE(ClicDeconnexion());
    abandon = true;
    // The thread may be in a Send: served until it has ended.
    EXPECT_TRUE(Pump([&] { return fini.load(); }));
    relache.join();
    EXPECT_TRUE(relachee) << "the held DELE was not let go during the stop";
  }
};

// A connection lost under a deletion is told as lost: the log says why (the
// command and the socket's error, or the server's closing reply) on an
// error line before the closing line, panel 0 reads "Connection lost", and
// neither Disconnect nor Delete is offered until the next Connect.
TEST_F(BilanSuppressionTest, TheClosingLineIsAnErrorWhenTheConnectionIsLostAndANoteWhenTheUserStops) {
  enum class TGeste { Fermee, Reset, Reponse421, Echap, EchapSansReponse, Deconnexion };
  struct Cas {
    const char* Nom;
    TGeste Geste;
    TIssueSuppression Issue;
    bool Erreur;   // the closing line: an error, or a note
    bool Repondu;  // the server answered the held DELE
  };
  const Cas cas[] = {
      {"the server closes the connection", TGeste::Fermee, TIssueSuppression::EchecConnexion, true, false},
      {"the server resets the connection", TGeste::Reset, TIssueSuppression::EchecConnexion, true, false},
      {"the server answers 421 and closes", TGeste::Reponse421, TIssueSuppression::EchecConnexion, true, false},
      {"Esc", TGeste::Echap, TIssueSuppression::Arretee, false, true},
      {"Esc, the server never answering", TGeste::EchapSansReponse, TIssueSuppression::Arretee, false, false},
      {"Disconnect", TGeste::Deconnexion, TIssueSuppression::Arretee, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    FtpServer server;
    const std::string tenu = SupprimeJusquAuMilieu(server);
    ASSERT_FALSE(tenu.empty());
    switch (c.Geste) {
      case TGeste::Fermee:
        server.FaultSessions(FtpServer::SessionFault::Close);
        break;
      case TGeste::Reset:
        server.FaultSessions(FtpServer::SessionFault::Reset);
        break;
      case TGeste::Reponse421:
        server.FaultSessions(FtpServer::SessionFault::Reply421);
        break;
      case TGeste::Echap:
        // The worker is asked to stop at once; it sees it once the held
        // DELE is answered, before the next command.
        Echap();
        server.ReleaseDele(tenu);
        break;
      case TGeste::EchapSansReponse:
        // The server sits on the DELE: once the stop has waited its round,
        // it breaks the wait; nothing more is sent.
        Main->Session()->DelaiArretMs = 200;
        server.ClearCommands();
        Echap();
        break;
      case TGeste::Deconnexion:
        DeconnecteEtRelache(server, tenu);
        break;
    }
    AttendSuppression();
    const TRapportSuppression& r = Main->DerniereSuppression();
    EXPECT_EQ(r.Issue, c.Issue);
    // The files before the held one went; the held one only when its DELE
    // was answered.
    EXPECT_EQ(r.Supprimes, N / 2 + (c.Repondu ? 1 : 0));
    EXPECT_EQ(server.Exists(tenu), !c.Repondu);
    // The held DELE the stop gave up on may still be carried out: the
    // closing line names it.
    const String nomTenu = UTF8ToUTF16(tenu.substr(tenu.find('/') + 1));
    const String bilan = c.Erreur ? u"Deletion in \"/lot\": " + IntToStr(r.Supprimes) + u" item(s) deleted"
                         : c.Geste == TGeste::EchapSansReponse
                             ? u"Deletion in \"/lot\" stopped: " + IntToStr(r.Supprimes) + u" item(s) deleted; \"" +
                                   nomTenu +
                                   u"\" got no reply before the stop and may still be deleted by the server; the rest "
                                   u"is still on the server"
                             : u"Deletion in \"/lot\" stopped: " + IntToStr(r.Supprimes) +
                                   u" item(s) deleted, the rest is still on the server";
    // Disconnect logs out after the deletion has ended: its QUIT and the
    // reply follow the closing line.
    const std::size_t apres = c.Geste == TGeste::Deconnexion ? 2 : 0;
    std::vector<String> lignes;
    ASSERT_TRUE(Pump([&] {
      lignes = LignesTelles();
      return lignes.size() > apres && lignes[lignes.size() - 1 - apres] == bilan;
    })) << Utf8Text(lignes.empty() ? String() : lignes.back());
    if (apres > 0) {
      EXPECT_EQ(lignes[lignes.size() - 2], u"Command:\tQUIT");
    }
    const std::size_t ligne = lignes.size() - 1 - apres;
    const COLORREF attendue = static_cast<COLORREF>(c.Erreur ? CouleurErreurLog : CouleurNoteLog);
    const auto [premiere, derniere] = CouleursLigneLog(ligne, bilan);
    EXPECT_EQ(premiere, attendue);
    EXPECT_EQ(derniere, attendue);
    Main->Actions->UpdateActions();
    if (c.Erreur) {
      // Why, before the closing line: the command the connection was lost
      // under, and the socket's error or the server's reply.
      const String nom = UTF8ToUTF16(tenu.substr(tenu.find('/') + 1));
      const String pourquoi = lignes[ligne - 1];
      EXPECT_EQ(pourquoi.rfind(u"Error: DELE " + nom + u": ", 0), 0u) << Utf8Text(pourquoi);
      const String attendu = c.Geste == TGeste::Reponse421 ? u": 421 "
                             : c.Geste == TGeste::Reset    ? u"(10054)"
                                                           : u"127.0.0.1:";
      EXPECT_NE(pourquoi.find(attendu), String::npos) << Utf8Text(pourquoi);
      const auto [debut, fin] = CouleursLigneLog(ligne - 1, pourquoi);
      EXPECT_EQ(debut, static_cast<COLORREF>(CouleurErreurLog));
      EXPECT_EQ(fin, static_cast<COLORREF>(CouleurErreurLog));
      EXPECT_EQ(Panneau(0), u"Connection lost");
      EXPECT_FALSE(Main->aDeco->Enabled());
      EXPECT_FALSE(Main->SuppressionOfferte(true));
      EXPECT_FALSE(Main->SuppressionOfferte(false));
      // Nothing is asked or sent on a connection known lost.
      server.ClearCommands();
      Monde.Reponses = {IDYES};
      EXPECT_EQ(Main->SupprimeDossierChoisi(scantest::Child(Main->Racine(), u"autre")).Issue,
                TIssueSuppression::Impossible);
      PumpMessagesFor(200);
      EXPECT_TRUE(server.Commands().empty());
      Capture(Main, DossierCaptures(), "main_deletion_connection_lost_us");
    } else {
      EXPECT_NE(Panneau(0), u"Connection lost");
      if (c.Geste == TGeste::EchapSansReponse) {
        // The log's last error line, if any, is not this deletion's.
        EXPECT_NE(lignes[ligne - 1].rfind(u"Error: ", 0), 0u) << Utf8Text(lignes[ligne - 1]);
        // The connection, out of step with the server, was closed as the
        // stop's doing: disconnected, and nothing more was sent.
        EXPECT_EQ(Panneau(0), u"Disconnected");
        EXPECT_FALSE(Main->aDeco->Enabled());
        // The folder is still chosen and still in the model: only the closed
        // connection keeps Delete from being offered on it.
        TDossier* lot = Main->DossierChoisi();
        ASSERT_NE(lot, nullptr);
        EXPECT_EQ(lot->Nom, u"lot");
        EXPECT_EQ(Main->ActiveControl(), Main->listeDossier);
        EXPECT_FALSE(Main->SuppressionOfferte(true));
        Main->pmSupprPopup(nullptr);
        EXPECT_FALSE(Main->aDel->Enabled());
        EXPECT_TRUE(server.Commands().empty()) << Utf8Text(server.Commands().front());
        Capture(Main, DossierCaptures(), "main_deletion_stopped_server_silent_us");
      }
    }
    Ferme();
  }
}

// The close question asked while a deletion stops (Esc, the server holding
// the reply to its DELE) says so, with what went so far: the late reply may
// still add one. Once that reply came and the deletion ended, the box
// still open says it has ended, and not before.
struct TArretVu {
  FtpServer* Serveur = nullptr;
  std::string Tenu;
  // Each text the box showed, and whether the deletion still ran then.
  std::vector<std::pair<String, bool>> Textes;
  bool relache = false, repondu = false;
  ULONGLONG depuis = 0;
};
TArretVu gArretVu;

void CALLBACK ObserveArret(HWND, UINT, UINT_PTR Id, DWORD) {
  HWND boite = BoiteConfirmation();
  if (!boite || gArretVu.repondu) return;
  const String texte = TexteBoite(boite);
  const bool enCours = Main->Session()->SuppressionEnCours();
  if (gArretVu.Textes.empty() || gArretVu.Textes.back() != std::make_pair(texte, enCours))
    gArretVu.Textes.emplace_back(texte, enCours);
  if (!gArretVu.relache) {
    gArretVu.relache = true;
    gArretVu.depuis = ::GetTickCount64();
    gArretVu.Serveur->ReleaseDele(gArretVu.Tenu);
    return;
  }
  // No once the deletion has ended, or after 60 s without its end, so that
  // the test fails instead of waiting.
  if (enCours && ::GetTickCount64() - gArretVu.depuis < 60000) return;
  gArretVu.repondu = true;
  ::KillTimer(nullptr, Id);
  HWND non = ::GetDlgItem(boite, IDNO);
  RECT r{};
  ::GetClientRect(non, &r);
  Clic(non, r.right / 2, r.bottom / 2);
}

TEST_F(BilanSuppressionTest, TheCloseQuestionDuringTheStopOfADeletionSaysItIsStopping) {
  FtpServer server;
  const std::string tenu = SupprimeJusquAuMilieu(server);
  ASSERT_FALSE(tenu.empty());
  // The stop does not give up on the held DELE, however slow the machine.
  Main->Session()->DelaiArretMs = 60000;
  Echap();
  ASSERT_TRUE(Main->Session()->ArretDemande());
  ASSERT_TRUE(Main->Session()->SuppressionEnCours());
  const int partis = N - Restants("lot", N);
  ASSERT_EQ(partis, N / 2);

  Monde.BoitesVivantesReelles = true;
  gArretVu = {};
  gArretVu.Serveur = &server;
  gArretVu.Tenu = tenu;
  const UINT_PTR observe = ::SetTimer(nullptr, 0, 100, &ObserveArret);
  ::SendMessageW(Main->Handle(), WM_CLOSE, 0, 0);
  ::KillTimer(nullptr, observe);
  Monde.BoitesVivantesReelles = false;
  ASSERT_TRUE(gArretVu.repondu) << "the box was never answered";
  ASSERT_FALSE(gArretVu.Textes.empty());
  const String arret = u"The deletion is stopping: " + IntToStr(partis) +
                       u" item(s) deleted so far.\r\n\r\nQuit now? (No: keep the window open)";
  EXPECT_EQ(gArretVu.Textes.front().first, arret);
  EXPECT_TRUE(gArretVu.Textes.front().second);
  // While it ran, the box said it was stopping (its count may have taken
  // the late reply's file); once it ended, that it has ended.
  for (const auto& [texte, enCours] : gArretVu.Textes) {
    if (enCours)
      EXPECT_EQ(texte.rfind(u"The deletion is stopping: ", 0), 0u) << Utf8Text(texte);
    else
      EXPECT_EQ(texte, u"The deletion has ended: " + IntToStr(partis + 1) +
                           u" item(s) deleted.\r\n\r\nQuit now? (No: keep the window open)");
  }
  EXPECT_FALSE(gArretVu.Textes.back().second) << "the box was answered before the deletion ended";
  // No: the window stays; the deletion stopped after the held file.
  EXPECT_TRUE(Main->Visible());
  EXPECT_FALSE(Main->Session()->SuppressionEnCours());
  EXPECT_EQ(Main->DerniereSuppression().Issue, TIssueSuppression::Arretee);
  EXPECT_EQ(Main->DerniereSuppression().Supprimes, partis + 1);
  EXPECT_FALSE(server.Exists(tenu));
}

// More closes (the title bar's, Alt+F4's) while a close asks about a
// running deletion, waits for its last reply once stopped, and says what
// went. The test's timer runs inside the boxes' and the wait's loops: a
// close, then Yes, in the question; in the wait, a close and a box held
// back (an update check's), then the held DELE let go; in the summary box,
// if it is still there, a close, then OK. A second question is answered No.
struct TSecondeFermeture {
  FtpServer* Serveur = nullptr;
  std::string Tenu;
  enum class TEtape { Question, Attente, Bilan, Fini } Etape = TEtape::Question;
  String Bilan;  // the summary box's text, once the test answered it
  bool SecondeQuestion = false;
  // The held box: whether it ran, and what it found when it did.
  bool Retenue = false, RetenueVisible = false, RetenueDansBilan = false, RetenueApresBilan = false;
};
TSecondeFermeture gSeconde;

HWND BoiteBilan() { return BoiteSysteme(L"Quorvel"); }

BOOL CALLBACK TrouveTexteBilan(HWND w, LPARAM p) {
  wchar_t buf[512] = {};
  ::GetWindowTextW(w, buf, 512);
  if (std::wstring_view(buf).rfind(L"Deletion in ", 0) != 0) return TRUE;
  *reinterpret_cast<String*>(p) = reinterpret_cast<const Char*>(buf);
  return FALSE;
}

void CliqueBouton(HWND Boite, int Id) {
  HWND bouton = ::GetDlgItem(Boite, Id);
  RECT r{};
  ::GetClientRect(bouton, &r);
  Clic(bouton, r.right / 2, r.bottom / 2);
}

void CALLBACK ObserveSecondeFermeture(HWND, UINT, UINT_PTR, DWORD) {
  using TEtape = TSecondeFermeture::TEtape;
  TSecondeFermeture& g = gSeconde;
  if (HWND question = BoiteConfirmation(); question && g.Etape != TEtape::Question) {
    g.SecondeQuestion = true;
    CliqueBouton(question, IDNO);
    return;
  }
  switch (g.Etape) {
    case TEtape::Question:
      if (HWND question = BoiteConfirmation()) {
        // Moved on first: a question asked again inside is answered No.
        g.Etape = TEtape::Attente;
        ::SendMessageW(Main->Handle(), WM_CLOSE, 0, 0);
        CliqueBouton(question, IDYES);
      }
      return;
    case TEtape::Attente:
      if (!Main->ArretEnCours()) return;
      g.Etape = TEtape::Bilan;
      ::SendMessageW(Main->Handle(), WM_CLOSE, 0, 0);
      Main->MajWebPlusTard([] {
        gSeconde.Retenue = true;
        gSeconde.RetenueVisible = Main->Visible();
        gSeconde.RetenueDansBilan = BoiteBilan() != nullptr;
        gSeconde.RetenueApresBilan = gSeconde.Etape == TEtape::Fini;
      });
      g.Serveur->ReleaseDele(g.Tenu);
      return;
    case TEtape::Bilan:
      if (HWND bilan = BoiteBilan()) {
        g.Etape = TEtape::Fini;
        ::SendMessageW(Main->Handle(), WM_CLOSE, 0, 0);
        ::EnumChildWindows(bilan, &TrouveTexteBilan, reinterpret_cast<LPARAM>(&g.Bilan));
        CliqueBouton(bilan, IDOK);
      }
      return;
    case TEtape::Fini:
      return;
  }
}

TEST_F(BilanSuppressionTest, ACloseAskedDuringTheCloseOfADeletionIsThatOneAndItsSummaryStaysUntilAnswered) {
  FtpServer server;
  const std::string tenu = SupprimeJusquAuMilieu(server);
  ASSERT_FALSE(tenu.empty());
  Application->SetMainForm(Main);
  // The stop does not give up on the held DELE, however slow the machine.
  Main->Session()->DelaiArretMs = 60000;
  int closes = 0, dedans = 0, accepteesDedans = 0, acceptees = 0;
  const TCloseQueryEvent fenetre = Main->OnCloseQuery;
  Main->OnCloseQuery = [&](TObject* Sender, bool& CanClose) {
    ++closes;
    ++dedans;
    fenetre(Sender, CanClose);
    --dedans;
    if (CanClose) ++(dedans > 0 ? accepteesDedans : acceptees);
  };
  Monde.BoitesVivantesReelles = true;
  Monde.BoitesReelles = true;
  gSeconde = {};
  gSeconde.Serveur = &server;
  gSeconde.Tenu = tenu;
  const UINT_PTR observe = ::SetTimer(nullptr, 0, 50, &ObserveSecondeFermeture);
  ::SendMessageW(Main->Handle(), WM_CLOSE, 0, 0);
  ::KillTimer(nullptr, observe);
  Monde.BoitesVivantesReelles = false;
  Monde.BoitesReelles = false;
  Main->OnCloseQuery = fenetre;

  ASSERT_NE(gSeconde.Etape, TSecondeFermeture::TEtape::Question) << "Yes was never clicked";
  ASSERT_NE(gSeconde.Etape, TSecondeFermeture::TEtape::Attente) << "no stop was waited for";
  EXPECT_EQ(gSeconde.Etape, TSecondeFermeture::TEtape::Fini) << "the summary went before the user answered it";
  const TRapportSuppression& r = Main->DerniereSuppression();
  EXPECT_EQ(r.Issue, TIssueSuppression::Arretee);
  const int restants = Restants("lot", N);
  EXPECT_EQ(gSeconde.Bilan, u"Deletion in \"/lot\" stopped: " + IntToStr(r.Supprimes) + u" item(s) deleted, " +
                                IntToStr(restants + 1) + u" item(s) left on the server.");
  // One close carried out: the others were the first's.
  EXPECT_EQ(closes, 4);
  EXPECT_FALSE(gSeconde.SecondeQuestion) << "a close inside the question asked it again";
  EXPECT_EQ(accepteesDedans, 0) << "a close was carried out inside another";
  EXPECT_EQ(acceptees, 1);
  MSG fin;
  EXPECT_TRUE(::PeekMessageW(&fin, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program's loop would not end";
  EXPECT_FALSE(Main->Visible());
  // The held box: after the summary, in no other box's loop, before the
  // window hid.
  EXPECT_TRUE(gSeconde.Retenue) << "the box held back was lost";
  EXPECT_TRUE(gSeconde.RetenueApresBilan);
  EXPECT_FALSE(gSeconde.RetenueDansBilan);
  EXPECT_TRUE(gSeconde.RetenueVisible);
}

}  // namespace
