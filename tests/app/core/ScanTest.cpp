// The whole main road headless against the real FTP fixture: log in, walk,
// hand over to a dispatcher on the test thread, totals equal to an
// independent computation from the files on disk; cancel, stop, errors,
// loops; then deletions (SuppressionTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "ScanTestSupport.h"
#include "rtl/SysUtils.h"
#include "rtl/Threads.h"
#include "app/core/Affichage.h"
#include "app/core/Suppression.h"
#include "app/core/uIntl.h"
#include "rtl/ScopeExit.h"

using namespace scantest;

namespace {

// The shared test tree (besides the fixture's generated one).
void BuildSite(FtpServer& s) {
  s.MakeFile("site/exact 1024.bin", 1024);
  s.MakeFile("site/moins 1023.bin", 1023);
  s.MakeFile("site/gros fichier.iso", (6ULL << 30) + 12345);  // sparse
  s.MakeFile("site/Dossier été/naïve résumé.txt", 5000);
  s.MakeFile("site/Dossier été/sous dossier/fichier profond.dat", 123456);
  s.MakeFile("site/Dossier été/sous dossier/zéro.txt", 0);
  s.MakeDir("site/vide");
  s.MakeDir("site/Leer/auch leer");
  s.MakeFile("site/interdit/secret.bin", 204800);
  s.MakeFile("site/interdit/sub/x.bin", 4096);
  s.MakeFile("site/a/a.bin", 4096);
  s.MakeFile("site/protégé.txt", 2048);
  s.MakeFile("a/decoy.bin", 999999);  // "/a" is not "/site/a"
  s.MakeFile("loop/big.bin", 50000);  // the loop's folder holds two entries
}

FtpServerOptions TreeOptions() {
  FtpServerOptions o;
  o.generate = 1;
  o.withLoopLink = true;
  o.refuseCwd = {"/site/interdit"};
  o.refuseDele = {"protégé.txt"};
  o.refuseRmd = {"/site/Leer/auch leer"};
  return o;
}

ExpectedMap ExpectedBelow(const FtpServer& s, const std::string& base, std::set<std::string> refused = {}) {
  ExpectedMap m;
  ExpectedWalk(base.empty() ? s.Root() : s.PathOf(base), "", refused, m);
  return m;
}

// Texts with their arguments in view: a key gives itself, and a key with
// arguments gives "key[args]", so a test reads which message was shown
// with what, whatever table another test loaded.
class TextesVisibles {
public:
  TextesVisibles()
      : FAvant(SetGetMsgFunc([](const String& key) -> String {
          for (const char16_t* k : {u"ErreurPartiel", u"ErreurDetail", u"SansAccueil", u"ConnexionA"})
            if (key == k) return key + u"[%s]";
          return key;
        })) {}
  ~TextesVisibles() { SetGetMsgFunc(FAvant); }
  TextesVisibles(const TextesVisibles&) = delete;
  TextesVisibles& operator=(const TextesVisibles&) = delete;

private:
  TGetMsgFunc FAvant;
};

std::size_t IndexOfCommand(const std::vector<String>& c, const String& cmd) {
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i] == cmd) return i;
  return c.size();
}

TEST(Scan, NewSessionIsIdleAndWaitsAbout5SecondsForAStop) {
  TQueueDispatcher d;
  RecordingSink sink;
  TFTPSend ftp;
  TScanSession s(ftp, sink, &d);
  EXPECT_EQ(s.DelaiArretMs, 5200);
  EXPECT_FALSE(s.ScanEnCours());
  s.StopScan();  // nothing runs: nothing happens
  s.WaitClick();
  EXPECT_TRUE(sink.panel.empty());
}

// The hand-over queue as the window's timer runs it: the queue posts no wake
// of its own; the tests run it and note the order in which work ran.
struct ScanQueue : ::testing::Test {
  ScanQueue() { s.SetRemisesParMinuterie(true); }
  TQueueDispatcher d;
  RecordingSink sink;
  TFTPSend ftp;
  TScanSession s{ftp, sink, &d};
  std::vector<int> ordre;
};

// The window's timer runs the queued hand-overs a message's worth at a
// time: what does not fit waits, in order, for a posted message; stopping
// the timer runs them all.
TEST_F(ScanQueue, ATimerTickRunsTheQueuedHandOversThatFitAndPostsTheRest) {
  std::thread worker([&] {
    // Each longer than a message's budget.
    for (int i = 0; i < 3; ++i)
      s.RemetPlusTard([this, i] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ordre.push_back(i);
      });
  });
  worker.join();
  EXPECT_EQ(d.PendingCount(), 0u) << "the timer takes the queue: nothing posted";
  s.AvanceRemises();
  EXPECT_EQ(ordre, std::vector<int>{0});
  EXPECT_EQ(s.RemisesEnAttente(), 2u);
  EXPECT_EQ(d.PendingCount(), 1u) << "the rest comes back through a posted message";
  d.ProcessPending();
  EXPECT_EQ(ordre, (std::vector<int>{0, 1}));
  s.VideRemises();
  EXPECT_EQ(ordre, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(s.RemisesEnAttente(), 0u);
}

// A run of the queue that its budget cuts puts the rest back in front of
// what the worker queued meanwhile: the window follows the walk in order.
TEST_F(ScanQueue, TheRestOfACutRunComesBeforeWorkQueuedMeanwhile) {
  auto enfile = [this](int n) {
    // From a thread of its own, as a worker queues.
    std::thread([this, n] { s.RemetPlusTard([this, n] { ordre.push_back(n); }); }).join();
  };
  // Longer than a message's budget: the run stops after it, and work comes
  // meanwhile.
  std::thread([&] {
    s.RemetPlusTard([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      enfile(3);
      ordre.push_back(1);
    });
  }).join();
  enfile(2);
  s.AvanceRemises();
  EXPECT_EQ(ordre, std::vector<int>{1});
  EXPECT_EQ(s.RemisesEnAttente(), 2u);
  s.VideRemises();
  EXPECT_EQ(ordre, (std::vector<int>{1, 2, 3}));
}

// A hand-over the worker waits for runs after what it queued before,
// even when no posted message has come to run that queue.
TEST_F(ScanQueue, AHandOverThatWaitsRunsTheQueuedWorkFirst) {
  std::atomic<bool> fini{false};
  std::thread worker([&] {
    s.RemetPlusTard([&] { ordre.push_back(1); });
    s.Remet([&] { ordre.push_back(2); });
    fini = true;
  });
  const bool servi = testsupport::PumpUntil(
      d, [&] { return fini.load(); }, 60000);
  worker.join();
  ASSERT_TRUE(servi);
  EXPECT_EQ(ordre, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.RemisesEnAttente(), 0u);
}

// Queued work that runs a message loop (a box) while the worker's next
// hand-over comes: that hand-over still runs after all that was queued
// before it, the rest of the interrupted run included.
TEST_F(ScanQueue, AHandOverServedInsideQueuedWorkStillComesAfterTheQueue) {
  std::atomic<bool> enfile{false}, remis{false};
  std::thread worker([&] {
    s.RemetPlusTard([&] {
      ordre.push_back(1);
      // The box's loop serves the window until the worker's hand-over ran.
      testsupport::PumpUntil(
          d, [&] { return remis.load(); }, 60000);
    });
    s.RemetPlusTard([&] { ordre.push_back(2); });
    enfile = true;
    s.Remet([&] { ordre.push_back(3); });
    remis = true;
  });
  while (!enfile.load()) std::this_thread::yield();
  s.VideRemises();
  worker.join();
  EXPECT_EQ(ordre, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.RemisesEnAttente(), 0u);
}

TEST(Scan, WithoutStartFolderAnchorsOnLoginFolderAndMatchesDisk) {
  FtpServer server(TreeOptions());
  server.Start();
  BuildSite(server);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  EXPECT_EQ(h.sink.connected, true);
  EXPECT_EQ(h.sink.panel0.front(), AppMsg(u"Connecte"));
  ASSERT_TRUE(h.RunToEnd());
  const TResultatScan& r = *h.sink.result;
  EXPECT_EQ(r.Fin, TFinScan::Termine) << UTF16ToUTF8(r.Message);
  // Walked to the end, but one folder could not be read: the totals above
  // it are lower bounds, and the end says so.
  // (No translation table here: the count follows the text.)
  EXPECT_EQ(h.sink.panel3.back(), AppMsg(u"TerminePartiel") + u" 1");
  EXPECT_EQ(h.sink.log.back(), AppMsg(u"TerminePartiel") + u" 1");
  EXPECT_EQ(r.DossiersIllisibles, 1);
  EXPECT_TRUE(r.Partiel);
  ASSERT_GE(h.sink.panel3.size(), 2u);  // after the log-in's "ConnexionA"
  EXPECT_EQ(h.sink.panel3[1], AppMsg(u"Racine"));
  EXPECT_FALSE(h.session.ScanEnCours());

  TDossier* root = h.session.Racine();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Nom, u"127.0.0.1:" + IntToStr(server.Port()));
  EXPECT_EQ(root->Chemin, u"/");  // the login folder, asked with PWD
  const std::vector<String> commands = server.Commands();
  EXPECT_TRUE(HasCommand(commands, u"PWD"));
  EXPECT_TRUE(HasCommand(commands, u"CWD /site"));
  EXPECT_TRUE(HasCommand(commands, u"CWD /site/Dossier été/sous dossier"));
  EXPECT_EQ(Child(root, u"site")->Chemin, u"/site");

  const ExpectedMap expected = ExpectedBelow(server, "", {"site/interdit"});
  CompareWithDisk(root, expected);
  EXPECT_EQ(CheckConsistent(root), root->OctetsTotal());
  EXPECT_EQ(r.TailleTotale, expected.at("").total / 1024);
  EXPECT_EQ(h.session.TailleTotale(), expected.at("").total / 1024);
  // A few sizes by hand: 1024 bytes count 1 KiB, 1023 bytes count 0.
  TDossier* site = Child(root, u"site");
  EXPECT_EQ(FileOf(site, u"exact 1024.bin")->Taille(), 1);
  EXPECT_EQ(FileOf(site, u"moins 1023.bin")->Taille(), 0);
  EXPECT_EQ(FileOf(site, u"gros fichier.iso")->Taille(), ((6LL << 30) + 12345) / 1024);
  EXPECT_EQ(FileOf(root, u"big file.iso")->Taille(), 5LL << 20);
  // The empty folders are there, empty.
  ASSERT_NE(Child(site, u"vide"), nullptr);
  EXPECT_EQ(Child(site, u"vide")->Total(), 0);
  ASSERT_NE(Child(Child(site, u"Leer"), u"auch leer"), nullptr);
  ASSERT_NE(Child(root, Wire("Leerer Ordner")), nullptr);

  // The link back to an ancestor is listed, marked, and not entered.
  TDossier* link = Child(Child(Child(root, u"loop"), u"inner"), u"back to loop");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Etat, TEtatDossier::Boucle);
  EXPECT_EQ(link->Reponse, u"/loop");  // where it leads
  EXPECT_FALSE(HasCommand(commands, u"CWD /loop/inner/back to loop"));

  // The folder whose CWD is refused: marked, empty, never listed; its
  // ancestors' totals are partial, and no other folder's is.
  TDossier* interdit = Child(site, u"interdit");
  ASSERT_NE(interdit, nullptr);
  EXPECT_EQ(interdit->Etat, TEtatDossier::AccesRefuse);
  EXPECT_TRUE(interdit->Illisible());
  EXPECT_TRUE(site->Partiel);
  EXPECT_TRUE(root->Partiel);
  EXPECT_FALSE(Child(site, u"a")->Partiel);
  EXPECT_FALSE(Child(root, u"loop")->Partiel);
  EXPECT_NE(interdit->Reponse.find(u"550"), String::npos);
  EXPECT_TRUE(interdit->Fichiers.empty());
  EXPECT_TRUE(interdit->SousDossiers.empty());
  const std::size_t at = IndexOfCommand(commands, u"CWD /site/interdit");
  ASSERT_LT(at + 1, commands.size());
  EXPECT_NE(commands[at + 1], u"LIST");
  EXPECT_NE(commands[at + 1], u"TYPE A");
  // Every folder's hand-over reached the sink.
  EXPECT_EQ(h.sink.folders.size(), h.session.Modele().NombreDossiers());
  EXPECT_EQ(h.sink.folders.front(), root);
}

namespace {
std::size_t NombreList(const FtpServer& Server) {
  const std::vector<String> c = Server.Commands();
  return static_cast<std::size_t>(
      std::count_if(c.begin(), c.end(), [](const String& x) { return x.rfind(u"LIST", 0) == 0; }));
}
}  // namespace

// The worker does not wait for the window: with nothing served on the
// user-interface thread it lists every folder (as many as the queue
// takes), and once served the model is the disk's, in the walk's order.
TEST(Scan, TheWalkGoesOnWhileTheWindowIsBusy) {
  FtpServerOptions o;
  o.generate = 2;
  FtpServer server(o);
  server.Start();
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  // One LIST a folder (the connection's first asks twice, to learn
  // whether the server takes "-a").
  const std::size_t listes = h.session.Modele().NombreDossiers();
  ASSERT_LT(listes * 2 + 2, h.session.MaxRemises);
  server.ClearCommands();
  // Again on the open connection, and not served: the window is busy.
  // Every LIST still goes out.
  ASSERT_TRUE(h.session.LanceScan(String(), server.Host(), server.Port()));
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (NombreList(server) < listes && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(NombreList(server), listes);
  EXPECT_EQ(h.sink.folders.size(), 1u);  // the root, added before the walk
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  CompareWithDisk(h.session.Racine(), ExpectedBelow(server, ""));
  // Parents before their sub-folders, and every folder once.
  std::set<TDossier*> vus;
  for (TDossier* d : h.sink.folders) {
    EXPECT_TRUE(!d->Pere || vus.count(d->Pere)) << Bytes(d->Chemin);
    EXPECT_TRUE(vus.insert(d).second) << Bytes(d->Chemin);
  }
  EXPECT_EQ(vus.size(), h.session.Modele().NombreDossiers());
}

// A queue that fills makes the worker wait for the window: it never runs
// more than that far ahead.
TEST(Scan, AFullQueueMakesTheWorkerWaitForTheWindow) {
  FtpServerOptions o;
  o.generate = 2;
  FtpServer server(o);
  server.Start();
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  const std::size_t listes = h.session.Modele().NombreDossiers();
  ASSERT_GT(listes, 8u);
  server.ClearCommands();
  h.session.MaxRemises = 4;
  ASSERT_TRUE(h.session.LanceScan(String(), server.Host(), server.Port()));
  // The root's text and listing, a sub-folder's path and listing: the
  // fourth item queued makes the worker wait, after two listings. Once
  // waiting it stays so, however long the window takes.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (NombreList(server) < 2 && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(NombreList(server), 2u);
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  EXPECT_EQ(NombreList(server), listes);
  CompareWithDisk(h.session.Racine(), ExpectedBelow(server, ""));
}

TEST(Scan, FromStartFolderMatchesDisk) {
  FtpServer server(TreeOptions());
  server.Start();
  BuildSite(server);
  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    server.ClearCommands();
    Harness<> h;
    ASSERT_TRUE(h.Connect(h.Params(server, u"site", passive)));
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
    EXPECT_EQ(h.sink.startFolder, u"/site");  // the field shows the corrected text
    TDossier* root = h.session.Racine();
    EXPECT_EQ(root->Nom, u"/site");
    EXPECT_EQ(root->Chemin, u"/site");
    const std::vector<String> commands = server.Commands();
    EXPECT_TRUE(HasCommand(commands, u"CWD /site"));
    EXPECT_TRUE(HasCommand(commands, u"CWD /site/a"));
    EXPECT_FALSE(HasCommand(commands, u"CWD /a"));
    const ExpectedMap expected = ExpectedBelow(server, "site", {"interdit"});
    CompareWithDisk(root, expected);
    EXPECT_EQ(h.session.TailleTotale(), expected.at("").total / 1024);
  }
}

// A server whose login folder is not "/" (a hosting account in /site): a
// start folder without "/" lies below it, one with "/" is absolute, none
// is the login folder itself; a decoy "/a" tells them apart. Every scan on
// the connection starts from the login folder, whatever folder the one
// before left it in, also after a deletion.
TEST(Scan, StartFoldersAreTakenFromTheLoginFolder) {
  FtpServerOptions o = TreeOptions();
  o.loginFolder = "/site";
  FtpServer server(o);
  server.Start();
  BuildSite(server);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.session.DossierLogin(), u"/site");
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  TDossier* root = h.session.Racine();
  EXPECT_EQ(root->Chemin, u"/site");
  EXPECT_EQ(Child(root, u"a")->Chemin, u"/site/a");
  const ExpectedMap site = ExpectedBelow(server, "site", {"interdit"});
  CompareWithDisk(root, site);
  EXPECT_FALSE(HasCommand(server.Commands(), u"CWD /a"));  // the decoy is never entered
  const Int64 siteTotal = site.at("").total / 1024;

  const struct {
    const char16_t* field;
    const char16_t* scanned;
    const char* onDisk;
  } cases[] = {
      {u"a", u"/site/a", "site/a"},
      {u"/a", u"/a", "a"},
      {u"Dossier été/sous dossier", u"/site/Dossier été/sous dossier", "site/Dossier été/sous dossier"},
      {u"", u"/site", "site"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.field));
    server.ClearCommands();
    h.sink.startFolder.clear();
    ASSERT_TRUE(h.session.LanceScan(c.field, server.Host(), server.Port()));
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
    EXPECT_EQ(h.session.Racine()->Chemin, c.scanned);
    // The field shows the full path scanned.
    EXPECT_EQ(h.sink.startFolder, String(c.field).empty() ? String() : String(c.scanned));
    EXPECT_EQ(server.Commands().front(), u"CWD " + String(c.scanned));
    CompareWithDisk(h.session.Racine(), ExpectedBelow(server, c.onDisk, {"interdit"}));
  }
  EXPECT_EQ(h.session.TailleTotale(), siteTotal);

  // A deletion leaves the connection in another folder; the next scan
  // still starts from the login folder.
  TDossier* ete = Child(h.session.Racine(), Wire("Dossier été"));
  ASSERT_NE(ete, nullptr);
  TRapportSuppression r =
      SupprimeFichiers(h.session, ete, {ete->Fichiers.front().get()}, [](const String&) { return true; });
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  ASSERT_TRUE(h.session.LanceScan(String(), server.Host(), server.Port()));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.session.Racine()->Chemin, u"/site");
  EXPECT_EQ(h.session.TailleTotale(), (site.at("").total - 5000) / 1024);  // naïve résumé.txt
}

// A link whose target the listing does not show is entered once: its PWD
// names a folder being walked, so it is not listed.
TEST(Scan, ALinkBackIsFoundByWhereTheServerSaysItLeads) {
  FtpServerOptions o = TreeOptions();
  o.hideLinkTargets = true;
  o.physicalPwd = true;
  FtpServer server(o);
  server.Start();
  BuildSite(server);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/loop")));
  ASSERT_TRUE(h.RunToEnd(60000));
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  TDossier* root = h.session.Racine();
  TDossier* link = Child(Child(root, u"inner"), u"back to loop");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Etat, TEtatDossier::Boucle);
  EXPECT_EQ(link->Reponse, u"/loop");
  EXPECT_TRUE(link->SousDossiers.empty());
  const std::vector<String> commands = server.Commands();
  const std::size_t at = IndexOfCommand(commands, u"CWD /loop/inner/back to loop");
  ASSERT_LT(at + 1, commands.size());
  EXPECT_EQ(commands[at + 1], u"PWD");
  EXPECT_EQ(std::count(commands.begin(), commands.end(), u"PWD"), 2);  // after log-in, and there
  CompareWithDisk(root, ExpectedBelow(server, "loop"));
  EXPECT_EQ(root->Total(), 48);  // big.bin once, not twice
}

// Links the server will not enter because they lead to no folder (to a
// file, or nowhere) are told as such, beside a folder and a link it
// refuses to open and a folder removed between its parent's listing and
// its own CWD (whose refusal reads as a dangling link's): only those three
// count as unread, and only the totals above them are partial.
TEST(Scan, LinksThatAreNotFoldersAreNotCountedAsUnreadable) {
  FtpServerOptions o;
  o.refuseCwd = {"/secret", "/verrou/to dir"};
  o.symlinks = {{"liens/to file", "f.bin"}, {"liens/dangling", "missing.bin"}, {"verrou/to dir", "../dir"}};
  o.holdCwd = {"/parti"};
  FtpServer server(o);
  server.Start();
  server.MakeFile("liens/f.bin", 3000);
  server.MakeFile("secret/s.bin", 4096);
  server.MakeFile("dir/d.bin", 2048);
  server.MakeFile("parti/p.bin", 1024);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return server.CwdHeld("/parti"); }));
  fs::remove_all(server.PathOf("parti"));
  server.ReleaseCwd("/parti");
  ASSERT_TRUE(h.RunToEnd());
  const TResultatScan& r = *h.sink.result;
  EXPECT_EQ(r.Fin, TFinScan::Termine) << Bytes(r.Message);
  EXPECT_EQ(r.DossiersIllisibles, 3);
  EXPECT_EQ(h.sink.panel3.back(), AppMsg(u"TerminePartiel") + u" 3");
  EXPECT_EQ(h.sink.log.back(), AppMsg(u"TerminePartiel") + u" 3");

  TDossier* root = h.session.Racine();
  TDossier* liens = Child(root, u"liens");
  ASSERT_NE(liens, nullptr);
  const struct {
    const char16_t* nom;
    const char16_t* raison;  // what the test server says of it
  } links[] = {{u"to file", u"Not a directory"}, {u"dangling", u"No such file or directory"}};
  for (const auto& l : links) {
    SCOPED_TRACE(Bytes(l.nom));
    TDossier* link = Child(liens, l.nom);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->Lien);
    EXPECT_EQ(link->Etat, TEtatDossier::PasUnDossier);
    EXPECT_FALSE(link->Illisible());
    EXPECT_EQ(link->Reponse.rfind(u"550", 0), 0u) << Bytes(link->Reponse);
    EXPECT_NE(link->Reponse.find(l.raison), String::npos) << Bytes(link->Reponse);
    EXPECT_FALSE(link->Partiel);
    EXPECT_EQ(link->OctetsTotal(), 0);
    const TGraphique g = CalculeGraphique(*link, 0, 0, true, false, TFormatSettings::English());
    EXPECT_EQ(g.Titre, AppMsg(u"LienPasUnDossier") + u"\r\n/liens/" + l.nom);
    EXPECT_TRUE(g.Parts.empty());
  }
  EXPECT_FALSE(liens->Partiel);
  EXPECT_EQ(liens->OctetsTotal(), 3000);

  // Refused for another reason, a folder and a link to one stay unreadable,
  // and what is above them partial; so does a folder that is gone, whatever
  // the refusal says: only a link can lead to no folder.
  TDossier* secret = Child(root, u"secret");
  TDossier* verrou = Child(root, u"verrou");
  TDossier* parti = Child(root, u"parti");
  ASSERT_TRUE(secret && verrou && parti);
  TDossier* locked = Child(verrou, u"to dir");
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->Lien);
  EXPECT_FALSE(parti->Lien);
  const struct {
    TDossier* d;
    const char16_t* raison;
  } refused[] = {{secret, u"Permission denied"}, {locked, u"Permission denied"}, {parti, u"No such file or directory"}};
  for (const auto& f : refused) {
    SCOPED_TRACE(Bytes(f.d->Chemin));
    EXPECT_EQ(f.d->Etat, TEtatDossier::AccesRefuse);
    EXPECT_TRUE(f.d->Illisible());
    EXPECT_EQ(f.d->Reponse.rfind(u"550", 0), 0u) << Bytes(f.d->Reponse);
    EXPECT_NE(f.d->Reponse.find(f.raison), String::npos) << Bytes(f.d->Reponse);
  }
  EXPECT_TRUE(verrou->Partiel);
  EXPECT_TRUE(root->Partiel);
  EXPECT_FALSE(Child(root, u"dir")->Partiel);
}

// The server's refusal of a CWD tells a link that is not a folder only when
// it says so in the system's words; a refusal that gives no reason, or
// another one, or a passing failure, is taken as before.
TEST(NomsServeur, ARefusalSaysNotAFolderOnlyWhenItsReplyDoes) {
  const struct {
    Integer code;
    const char16_t* reponse;
    bool pasUnDossier;
  } cases[] = {
      {550, u"550 Not a directory.", true},
      {550, u"550 No such file or directory.", true},
      {550, u"550 /pub/to file: Not a directory", true},
      {550, u"550 Can't change directory to dangling: No such file or directory", true},
      {550, u"550 ENOTDIR: NOT A DIRECTORY", true},
      {550, u"550 Permission denied.", false},
      {550, u"550 Failed to change directory.", false},
      {550, u"550 \"/\" points to a path which is outside the user's root directory.", false},
      {450, u"450 No such file or directory.", false},
      {0, u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Bytes(c.reponse));
    EXPECT_EQ(RefusPasUnDossier(c.code, c.reponse), c.pasUnDossier);
  }
}

// Folders whose listings are alike byte for byte (same names, sizes and
// times) are different folders: every one is walked and counted.
TEST(Scan, FoldersWithAlikeListingsAreAllCounted) {
  FtpServerOptions o;
  o.identicalNested = 5;
  FtpServer server(o);
  server.Start();
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/same")));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  TDossier* d = h.session.Racine();
  for (int level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Etat, TEtatDossier::Normal);
    EXPECT_EQ(d->Octets, 5000);  // its f
    EXPECT_EQ(d->OctetsTotal(), 5000 * (5 - level));
    d = Child(d, u"d");
  }
  EXPECT_TRUE(h.sink.marked.empty());
  EXPECT_EQ(h.session.TailleTotale(), 25000 / 1024);
}

// On a server that hides names beginning with "." from a plain LIST, they
// are counted all the same (".cache" can hold most of an account).
TEST(Scan, HiddenFilesAndFoldersAreCounted) {
  FtpServerOptions o;
  o.hideDotFiles = true;
  FtpServer server(o);
  server.Start();
  server.MakeFile("www/.htaccess", 2048);
  server.MakeFile("www/.cache/huge.bin", 10 << 20);
  server.MakeFile("www/.cache/.deeper/x.bin", 4096);
  server.MakeFile("www/index.html", 1024);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/www")));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  TDossier* root = h.session.Racine();
  CompareWithDisk(root, ExpectedBelow(server, "www"));
  EXPECT_EQ(h.session.TailleTotale(), 2 + 10240 + 4 + 1);
  ASSERT_NE(Child(Child(root, u".cache"), u".deeper"), nullptr);
}

// Listing lines the parser does not understand: the log names each folder
// with how many and the first of them, and the end says the totals may be
// short.
TEST(Scan, LinesNotUnderstoodAreReported) {
  FtpServerOptions o;
  o.extraListLine = "drwxr-xr-x   2 user group 4096 2021-03-04 05:06 hidden from the parser";
  FtpServer server(o);
  server.Start();
  server.MakeFile("x/a.bin", 4096);
  server.MakeFile("x/sub/b.bin", 4096);
  const TGetMsgFunc previous = SetGetMsgFunc([](const String& key) -> String {
    if (key == u"LignesNonComprises") return u"[%s] %s line(s): %s";
    if (key == u"TermineIncomplet") return u"Finished, %s not understood";
    return key;
  });
  struct Restore {
    TGetMsgFunc f;
    ~Restore() { SetGetMsgFunc(f); }
  } restore{previous};
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/x")));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  EXPECT_EQ(h.sink.result->LignesNonComprises, 2);
  EXPECT_EQ(h.session.Racine()->LignesNonComprises, 1);
  EXPECT_EQ(h.session.TailleTotale(), 8);
  // The end's text closes the log too.
  EXPECT_EQ(h.sink.log, (std::vector<String>{u"[/x] 1 line(s): " + UTF8ToUTF16(o.extraListLine),
                                             u"[/x/sub] 1 line(s): " + UTF8ToUTF16(o.extraListLine),
                                             u"Finished, 2 not understood"}));
  EXPECT_EQ(h.sink.panel3.back(), u"Finished, 2 not understood");
}

// Whatever way a scan ends without an error, the log's dialogue ends on the
// status text, as a note: read back later, the log says the walk ended and
// how.
TEST(Scan, EveryEndClosesTheLogWithItsStatusText) {
  struct Cas {
    const char* Nom;
    FtpServerOptions Options;
    String Texte;
  };
  const Cas cas[] = {
      {"every folder read", {}, AppMsg(u"Termine")},
      {"a folder unreadable", {.refuseCwd = {"/x/sub"}}, AppMsg(u"TerminePartiel") + u" 1"},
      {"a line not understood", {.extraListLine = "?? not a listing line"}, AppMsg(u"TermineIncomplet") + u" 2"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    FtpServer server(c.Options);
    server.Start();
    server.MakeFile("x/a.bin", 4096);
    server.MakeFile("x/sub/b.bin", 4096);
    Harness<> h;
    ASSERT_TRUE(h.Connect(h.Params(server, u"/x")));
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
    EXPECT_EQ(h.sink.panel3.back(), c.Texte);
    ASSERT_FALSE(h.sink.log.empty());
    EXPECT_EQ(h.sink.log.back(), c.Texte);
    EXPECT_EQ(std::count(h.sink.log.begin(), h.sink.log.end(), c.Texte), 1);
    EXPECT_TRUE(h.sink.errors.empty());
  }
}

TEST(Scan, DepthLimitStopsTheDescent) {
  FtpServer server(TreeOptions());
  server.Start();
  BuildSite(server);
  Harness<> h;
  h.session.ProfondeurMax = 1;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  TDossier* ete = Child(h.session.Racine(), Wire("Dossier été"));
  ASSERT_NE(ete, nullptr);
  EXPECT_EQ(ete->Etat, TEtatDossier::Normal);
  TDossier* sous = Child(ete, u"sous dossier");
  ASSERT_NE(sous, nullptr);
  EXPECT_EQ(sous->Etat, TEtatDossier::Boucle);
  EXPECT_EQ(sous->Reponse, u"");  // not a link: nowhere to point at
  EXPECT_FALSE(HasCommand(server.Commands(), u"CWD /site/Dossier été/sous dossier"));
  CheckConsistent(h.session.Racine());
}

TEST(Scan, CancelMidWalkKeepsConsistentPartialTotals) {
  // The walk is held in one folder's LIST when the cancel comes: the
  // folders before it walked, those after it not reached.
  const std::string tenu = "Fotos 2019 2";
  FtpServer server({.generate = 3, .holdList = {"/" + tenu}});
  server.Start();
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/" + tenu); }));
  h.session.WaitClick();
  server.ReleaseList("/" + tenu);
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_EQ(h.sink.panel3.back(), AppMsg(u"AnnulePartiel"));  // not "Termine": the totals are partial
  // The log ends on the same, in a note.
  ASSERT_FALSE(h.sink.log.empty());
  EXPECT_EQ(h.sink.log.back(), AppMsg(u"AnnulePartiel"));
  EXPECT_TRUE(h.sink.errors.empty());
  TDossier* root = h.session.Racine();
  EXPECT_TRUE(h.sink.result->Partiel);
  EXPECT_TRUE(root->Partiel);
  EXPECT_EQ(CheckConsistent(root), root->OctetsTotal());
  EXPECT_EQ(h.session.TailleTotale(), root->Total());
  EXPECT_EQ(h.sink.result->TailleTotale, root->Total());
  const ExpectedMap all = ExpectedBelow(server, "");
  EXPECT_LT(h.session.Modele().NombreDossiers(), all.size());
  // A folder walked before the cancel is whole.
  TDossier* avant = Child(root, u"Documents 1");
  ASSERT_NE(avant, nullptr);
  EXPECT_EQ(avant->OctetsTotal(), all.at("Documents 1").total);
  EXPECT_FALSE(avant->Partiel);
  // The listing being read at the cancel counts; its sub-folders, and the
  // folder after it, were never reached.
  TDossier* lu = Child(root, Wire(tenu));
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->Etat, TEtatDossier::Normal);
  EXPECT_EQ(lu->Octets, all.at(tenu).own);
  EXPECT_EQ(lu->Fichiers.size(), all.at(tenu).files);
  ASSERT_EQ(lu->SousDossiers.size(), all.at(tenu).folders);
  ASSERT_GT(lu->SousDossiers.size(), 0u);
  for (const auto& c : lu->SousDossiers) EXPECT_EQ(c->Etat, TEtatDossier::NonParcouru) << UTF16ToUTF8(c->Nom);
  EXPECT_TRUE(lu->Partiel);
  ASSERT_NE(Child(root, u"Leerer Ordner"), nullptr);
  EXPECT_EQ(Child(root, u"Leerer Ordner")->Etat, TEtatDossier::NonParcouru);
}

// A cancel stops the walk, not the reading: listings the worker had read
// and queued for the window, and the one it was reading, enter the model;
// only the folders it never listed read "not scanned".
TEST(Scan, ACancelAppliesTheListingsAlreadyRead) {
  FtpServer server({.holdList = {"/t/a"}});
  server.Start();
  for (const char* f : {"t/top.bin", "t/a/x.bin", "t/a/deeper/y.bin", "t/b/x.bin"}) server.MakeFile(f, 3000);
  Harness<> h;
  // The window takes the queue at its timer's pace, and no timer ticks
  // here: what the worker hands over waits in the queue.
  h.session.SetRemisesParMinuterie(true);
  ASSERT_TRUE(h.Connect(h.Params(server, u"/t")));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/t/a"); }));
  ASSERT_GT(h.session.RemisesEnAttente(), 0u);
  ASSERT_TRUE(h.session.Racine()->SousDossiers.empty()) << "the root's listing waits in the queue";
  h.session.WaitClick();
  server.ReleaseList("/t/a");
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_EQ(h.sink.panel3.back(), AppMsg(u"AnnulePartiel"));
  TDossier* root = h.session.Racine();
  EXPECT_EQ(root->Etat, TEtatDossier::Normal);
  EXPECT_EQ(root->Fichiers.size(), 1u);
  ASSERT_EQ(root->SousDossiers.size(), 2u);
  TDossier* a = Child(root, u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Etat, TEtatDossier::Normal);
  EXPECT_FALSE(a->ListeCoupee) << "a cancel heard before a listing lets it enter whole";
  EXPECT_EQ(a->Octets, 3000);
  EXPECT_EQ(Child(a, u"deeper")->Etat, TEtatDossier::NonParcouru);
  EXPECT_EQ(Child(root, u"b")->Etat, TEtatDossier::NonParcouru);
  EXPECT_TRUE(a->Partiel);
  EXPECT_TRUE(root->Partiel);
  EXPECT_EQ(CheckConsistent(root), 2 * 3000);
  EXPECT_EQ(h.sink.result->TailleTotale, (2 * 3000) / 1024);
  EXPECT_FALSE(HasCommand(server.Commands(), u"CWD /t/a/deeper"));
  EXPECT_FALSE(HasCommand(server.Commands(), u"CWD /t/b"));
}

TEST(Scan, CancelWhileAddingTheEntriesOfALargeFolder) {
  // The worker does not wait for the window: it may be on its way into
  // the first sub-folder when the window, adding the listing, hears the
  // cancel. The server holds that sub-folder's listing, so the worker is
  // there at the latest.
  FtpServer server({.holdList = {"/many/z1"}});
  server.Start();
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "many/f%02d.bin", i);
    server.MakeFile(name, 2048);
  }
  server.MakeFile("many/z1/x.bin", 1);
  server.MakeDir("many/z2");
  Harness<> h;
  h.sink.onFile = [&](TFichier*) {
    if (h.sink.files == 10) h.session.WaitClick();
  };
  ASSERT_TRUE(h.Connect(h.Params(server, u"/many")));
  ASSERT_TRUE(h.PumpUntil([&] { return h.sink.result.has_value() || server.ListHeld("/many/z1"); }));
  if (server.ListHeld("/many/z1")) server.ReleaseList("/many/z1");
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  TDossier* root = h.session.Racine();
  EXPECT_EQ(root->Fichiers.size(), 10u);  // the entries already added count
  EXPECT_EQ(root->Taille(), 20);
  EXPECT_TRUE(root->SousDossiers.empty());
  EXPECT_FALSE(HasCommand(server.Commands(), u"CWD /many/z2"));
  EXPECT_EQ(h.session.TailleTotale(), 20);
  EXPECT_EQ(h.sink.panel3.back(), AppMsg(u"AnnulePartiel"));  // not "Termine"
  EXPECT_EQ(root->Etat, TEtatDossier::Normal);
  // Listed, but 32 of its entries never made it into its total.
  EXPECT_TRUE(root->ListeCoupee);
  EXPECT_TRUE(root->Partiel);
  EXPECT_TRUE(h.sink.result->Partiel);
}

// Folders listed but never reached before a cancel are marked so, not
// shown as empty ones; the folders reached are not.
TEST(Scan, FoldersTheCancelledWalkNeverReachedAreMarked) {
  // The cancel comes while the walk is held in a's LIST.
  FtpServer server({.holdList = {"/t/a"}});
  server.Start();
  for (const char* f : {"t/a/x.bin", "t/a/deeper/y.bin", "t/b/x.bin", "t/c/x.bin"}) server.MakeFile(f, 3000);
  server.MakeDir("t/empty");
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/t")));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/t/a"); }));
  h.session.WaitClick();
  server.ReleaseList("/t/a");
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_EQ(h.sink.panel3.back(), AppMsg(u"AnnulePartiel"));
  TDossier* root = h.session.Racine();
  ASSERT_EQ(root->SousDossiers.size(), 4u);
  EXPECT_EQ(root->Etat, TEtatDossier::Normal);
  EXPECT_EQ(Child(root, u"a")->Etat, TEtatDossier::Normal);
  EXPECT_EQ(Child(Child(root, u"a"), u"deeper")->Etat, TEtatDossier::NonParcouru);
  for (const char16_t* n : {u"b", u"c", u"empty"}) {
    ASSERT_NE(Child(root, n), nullptr);
    EXPECT_EQ(Child(root, n)->Etat, TEtatDossier::NonParcouru) << UTF16ToUTF8(n);
  }
  // The walked folder whose sub-folder was left, and the root above it,
  // have partial totals; the unreached ones say "not scanned" instead.
  EXPECT_TRUE(Child(root, u"a")->Partiel);
  EXPECT_TRUE(root->Partiel);
  EXPECT_TRUE(h.sink.result->Partiel);
  EXPECT_FALSE(Child(root, u"b")->Partiel);
  EXPECT_FALSE(HasCommand(server.Commands(), u"CWD /t/b"));
  // Walked to the end, the same tree has nothing unreached, the empty
  // folder included.
  ASSERT_TRUE(h.session.LanceScan(u"/t", server.Host(), server.Port()));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  EXPECT_FALSE(h.sink.result->Partiel);
  std::vector<const TDossier*> pile{h.session.Racine()};
  while (!pile.empty()) {
    const TDossier* d = pile.back();
    pile.pop_back();
    EXPECT_EQ(d->Etat, TEtatDossier::Normal) << UTF16ToUTF8(d->Chemin);
    EXPECT_FALSE(d->Partiel) << UTF16ToUTF8(d->Chemin);
    for (const auto& c : d->SousDossiers) pile.push_back(c.get());
  }
  EXPECT_EQ(h.session.Racine()->OctetsTotal(), 4 * 3000);
}

// The folders come in name order, without regard to case and in locale
// order, whatever order the server lists them in; files keep theirs.
TEST(Scan, FoldersAreInNameOrder) {
  FtpServer server;
  server.Start();
  const char* noms[] = {"Zoé", "b", "eddy", "A", "école", "a2", "E"};
  for (const char* n : noms) server.MakeFile(std::string("t/") + n + "/f.bin", 10);
  server.MakeFile("t/z.txt", 1);
  server.MakeFile("t/B.txt", 1);
  Harness<> h;
  ASSERT_TRUE(h.session.Connecte(h.Params(server, u"/t")));
  ASSERT_TRUE(h.RunToEnd());
  ASSERT_EQ(h.sink.result->Fin, TFinScan::Termine);
  std::vector<String> ordre;
  for (const auto& c : h.session.Racine()->SousDossiers) ordre.push_back(c->Nom);
  const std::vector<String> attendu = {u"A", u"a2", u"b", u"E", Wire("école"), u"eddy", Wire("Zoé")};
  EXPECT_EQ(ordre, attendu);
  // The walk follows it too.
  std::vector<String> cwd;
  for (const String& c : server.Commands())
    if (c.rfind(u"CWD /t/", 0) == 0) cwd.push_back(c.substr(7));
  EXPECT_EQ(cwd, attendu);
  EXPECT_EQ(h.session.Racine()->Fichiers.size(), 2u);
}

// Small files add up in bytes: 24 files of 958 to 3258 bytes hold 50,592
// bytes (49.4 KiB), which whole KiB per file would count as 38.
TEST(Scan, TotalsAreExactByteSumsOfSmallFiles) {
  FtpServer server;
  server.Start();
  Int64 octets = 0, kioParFichier = 0, octetsSous = 0;
  for (int i = 0; i < 24; ++i) {
    char name[40];
    const Int64 taille = 958 + 100 * i;
    std::snprintf(name, sizeof name, "small/%sf%02d.txt", i % 3 == 0 ? "sub/" : "", i);
    server.MakeFile(name, static_cast<UInt64>(taille));
    octets += taille;
    kioParFichier += taille / 1024;
    if (i % 3 == 0) octetsSous += taille;
  }
  ASSERT_EQ(octets, 50592);
  ASSERT_EQ(kioParFichier, 38);
  Harness<> h;
  ASSERT_TRUE(h.session.Connecte(h.Params(server, u"/small")));
  ASSERT_TRUE(h.RunToEnd());
  ASSERT_EQ(h.sink.result->Fin, TFinScan::Termine);
  TDossier* root = h.session.Racine();
  CompareWithDisk(root, ExpectedBelow(server, "small"));
  EXPECT_EQ(CheckConsistent(root), octets);
  EXPECT_EQ(root->OctetsTotal(), octets);
  EXPECT_EQ(root->OctetsSousDossier, octetsSous);
  EXPECT_EQ(Child(root, u"sub")->Octets, octetsSous);
  EXPECT_EQ(root->Total(), octets / 1024);
  EXPECT_EQ(h.session.TailleTotale(), 49);
  EXPECT_EQ(h.sink.result->TailleTotale, 49);
  EXPECT_EQ(FormatOctets(root->OctetsTotal(), TFormatSettings::English()), u"49 Kio");  // 49.4
}

TEST(Scan, StopDuringTheWalk) {
  FtpServerOptions o;
  o.generate = 3;
  FtpServer server(o);
  server.Start();
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return h.sink.folders.size() >= 4 || h.sink.result; }));
  ASSERT_FALSE(h.sink.result.has_value());
  const auto t0 = std::chrono::steady_clock::now();
  h.session.StopScan();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(ms, 5000);
  EXPECT_FALSE(h.session.ScanEnCours());
  EXPECT_FALSE(h.session.DernierArretForce());
  ASSERT_TRUE(h.sink.result.has_value());  // the completion step ran inside StopScan
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"WaitDeco"));
  CheckConsistent(h.session.Racine());
  // The connection stays usable: a deletion or a new scan can follow.
  EXPECT_TRUE(h.ftp.NoOp());
}

// Connects and returns once the server holds the root's LIST (held from
// the start): the client is then waiting for a listing that never comes by
// itself.
void ConnectUntilListPending(Harness<>& h, FtpServer& server) {
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/"); }));
}

TEST(Scan, StopWhileAListBlocks) {
  FtpServerOptions o;
  o.holdList = {"/"};
  FtpServer server(o);
  server.Start();
  server.MakeFile("one.bin", 4096);
  Harness<> h;
  h.ftp.Timeout = 30000;          // the client would wait for the listing
  h.session.DelaiArretMs = 1000;  // 1 s of grace instead of 5.2 s
  ASSERT_NO_FATAL_FAILURE(ConnectUntilListPending(h, server));
  const auto t0 = std::chrono::steady_clock::now();
  h.session.StopScan();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 900);                // the grace first
  EXPECT_LT(ms, h.ftp.Timeout / 2);  // then the pending wait is stopped, not waited out
  EXPECT_TRUE(h.session.DernierArretForce());
  EXPECT_FALSE(h.session.ScanEnCours());
  ASSERT_TRUE(h.sink.result.has_value());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_EQ(h.session.TailleTotale(), 0);
  // The connection, out of step, was closed; connecting again works.
  EXPECT_EQ(h.ftp.Sock()->Socket(), INVALID_SOCKET_HANDLE);
  server.ReleaseList("/");
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  EXPECT_EQ(h.session.TailleTotale(), 4);
}

// Disconnect while a listing blocks: the forced stop closes the connection,
// so QUIT cannot be sent; the window must still say disconnected.
TEST(Scan, DisconnectAfterAForcedStopSaysDisconnected) {
  FtpServerOptions o;
  o.holdList = {"/"};
  FtpServer server(o);
  server.Start();
  server.MakeFile("one.bin", 4096);
  Harness<> h;
  h.ftp.Timeout = 30000;
  h.session.DelaiArretMs = 400;
  ASSERT_NO_FATAL_FAILURE(ConnectUntilListPending(h, server));
  h.session.Deconnecte();
  EXPECT_TRUE(h.session.DernierArretForce());
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
  EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
  EXPECT_FALSE(h.session.ConnexionOuverte());
}

// The user's stop while the server sits on a folder's LIST and never
// answers: once the stop has waited its grace it breaks the client's
// wait, and the scan ends cancelled, not on a lost connection: its note
// closes the log, panel 0 never reads "Connection lost", nothing more is
// sent, and the connection, out of step, closes.
TEST(Scan, TheUsersStopWhileAListWaitsIsAStop) {
  for (const TGeste geste : {TGeste::Echap, TGeste::Deconnexion}) {
    SCOPED_TRACE(NomGeste(geste));
    FtpServer server({.holdList = {"/b"}});
    ServeurTenantB(server);
    Harness<> h;
    CommandesRapportees rapportees(h.ftp);
    h.session.DelaiArretMs = 200;
    ASSERT_TRUE(h.Connect(h.Params(server)));
    ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/b"); }));
    const std::size_t envoyees = server.Commands().size();
    h.sink.panel0.clear();
    ASSERT_NO_FATAL_FAILURE(ArreteLeScan(h, geste));
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
    EXPECT_FALSE(h.sink.result->ConnexionPerdue);
    ExpectStoppedNotLost(h, AppMsg(u"AnnulePartiel"));
    // What the walk had read stays; the held folder is not scanned.
    EXPECT_EQ(h.session.TailleTotale(), 4);
    EXPECT_EQ(Child(h.session.Racine(), u"b")->Etat, TEtatDossier::NonParcouru);
    const std::vector<String> commandes = server.Commands();
    EXPECT_EQ(commandes.size(), envoyees) << Bytes(commandes.back());
    // Nor does the log tell of a QUIT the closed connection never carried.
    EXPECT_EQ(rapportees.Sent().size(), envoyees) << Bytes(rapportees.Sent().back());
  }
}

// Connects to a server whose passive data connections go to a host that
// drops every packet, and returns once the client has asked for one: its
// connect is then pending, and never completes by itself.
void ConnectUntilDataConnectionHangs(Harness<>& h, FtpServer& server) {
  server.MakeFile("one.bin", 4096);
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return HasCommand(server.Commands(), u"PASV") || h.sink.result; }));
  ASSERT_FALSE(h.sink.result.has_value());
}

// Stopping the scan ends the pending connect at once instead of after the
// system's connect time-out.
TEST(Scan, StopWhileTheDataConnectionHangs) {
  FtpServer server({.pasvToBlackhole = true});
  server.Start();
  Harness<> h;
  h.ftp.Timeout = 60000;
  h.session.DelaiArretMs = 400;
  ASSERT_NO_FATAL_FAILURE(ConnectUntilDataConnectionHangs(h, server));
  const auto t0 = std::chrono::steady_clock::now();
  h.session.StopScan();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(ms, 20000);
  EXPECT_TRUE(h.session.DernierArretForce());
  ASSERT_TRUE(h.sink.result.has_value());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_FALSE(HasCommand(server.Commands(), u"LIST"));
}

// Esc while the data connection hangs: once the stop has waited its round
// the connect is given up, and the scan ends cancelled, not lost. The
// folder whose listing it cut was not read: "not scanned", not
// "unreadable". Every command had its reply (PASV's 227): the connection
// stays open and in step.
TEST(Scan, EscWhileTheDataConnectionHangsIsAStop) {
  FtpServer server({.pasvToBlackhole = true});
  server.Start();
  Harness<> h;
  h.ftp.Timeout = 300000;
  h.session.DelaiArretMs = 200;
  ASSERT_NO_FATAL_FAILURE(ConnectUntilDataConnectionHangs(h, server));
  h.sink.panel0.clear();
  h.session.WaitClick();
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  ExpectStoppedNotLost(h, h.sink.panel3.back(), TApresArret::Ouverte);
  EXPECT_FALSE(HasCommand(server.Commands(), u"LIST"));
  EXPECT_EQ(h.session.Racine()->Etat, TEtatDossier::NonParcouru);
  EXPECT_TRUE(h.sink.marked.empty());
  EXPECT_TRUE(h.ftp.NoOp());
}

// A data connection that really fails (here its connect times out) marks
// the folder unreadable with the data connection's error, not with the
// PASV reply that preceded it.
TEST(Scan, AFailedDataConnectionIsTheFoldersReason) {
  FtpServer server({.pasvToBlackhole = true});
  server.Start();
  server.MakeFile("one.bin", 4096);
  Harness<> h;
  h.ftp.Timeout = 1000;  // the data connection's connect time-out too
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  const TDossier* root = h.session.Racine();
  EXPECT_EQ(root->Etat, TEtatDossier::ListeEchouee);
  EXPECT_EQ(root->Reponse.rfind(u"data connection 127.0.0.1:", 0), 0u) << Bytes(root->Reponse);
  EXPECT_NE(root->Reponse.find(u"(" + IntToStr(WirraErr::TimedOut) + u")"), String::npos) << Bytes(root->Reponse);
  // Not the PASV reply ("227 Entering Passive Mode"); the port may hold 227.
  EXPECT_EQ(root->Reponse.find(u"227 "), String::npos) << Bytes(root->Reponse);
  EXPECT_EQ(root->Reponse.find(u"Passive"), String::npos) << Bytes(root->Reponse);
}

// Once the user asked the scan to end, whatever ends the wait of the
// command under way ends it as cancelled: here the client's own time-out,
// well before the stop's grace. The connection, its reply still owed, is
// closed and told disconnected; nothing more is sent.
TEST(Scan, TheUsersStopIsAStopWhenTheTimeOutEndsTheWait) {
  for (const TGeste geste : {TGeste::Echap, TGeste::Deconnexion}) {
    SCOPED_TRACE(NomGeste(geste));
    FtpServer server({.holdList = {"/b"}});
    ServeurTenantB(server);
    Harness<> h;
    ASSERT_GT(h.session.DelaiArretMs, 4000);
    h.ftp.Timeout = 1500;
    StopALEnvoi(h, u"LIST -a", [&h, geste] { Arrete(h, geste); });
    ASSERT_TRUE(h.Connect(h.Params(server, u"/b")));
    h.sink.panel0.clear();
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
    EXPECT_FALSE(h.sink.result->ConnexionPerdue);
    EXPECT_FALSE(h.session.DernierArretForce());  // the time-out ended it
    ExpectStoppedNotLost(h, AppMsg(u"Annule"));
    const std::vector<String> commandes = server.Commands();
    EXPECT_EQ(commandes.back(), u"LIST -a");
    EXPECT_EQ(h.session.Racine()->Etat, TEtatDossier::NonParcouru);
  }
}

// Esc while the root's first listing waits, answered within the grace: the
// listing enters, then nothing more is sent (not the second listing that
// checks "LIST -a", nor any folder's), and the connection, in step, stays
// open.
TEST(Scan, AfterTheStopNoCommandGoesOut) {
  FtpServer server({.holdList = {"/"}});
  server.Start();
  server.MakeFile("a/x.bin", 4096);
  server.MakeFile("top.bin", 8192);
  Harness<> h;
  h.session.DelaiArretMs = 120000;  // the grace outlasts any pace
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/"); }));
  h.sink.panel0.clear();
  h.session.WaitClick();
  server.ReleaseList("/");
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  ExpectStoppedNotLost(h, AppMsg(u"AnnulePartiel"), TApresArret::Ouverte);
  const std::vector<String> commandes = server.Commands();
  EXPECT_EQ(commandes.back(), u"LIST -a");
  EXPECT_FALSE(h.session.DernierArretForce());
  // What the server sent entered: the root's file and its folder, unread.
  EXPECT_EQ(h.session.Racine()->Etat, TEtatDossier::Normal);
  EXPECT_EQ(h.session.Racine()->Octets, 8192);
  EXPECT_EQ(Child(h.session.Racine(), u"a")->Etat, TEtatDossier::NonParcouru);
  EXPECT_TRUE(h.ftp.NoOp());
}

// The stop's grace as it comes: a server that never answers
// is given up on after it, not much later (nor sooner: a reply within it
// would still count).
TEST(Scan, TheStopEndsSoonAfterItsGrace) {
  FtpServer server({.holdList = {"/"}});
  server.Start();
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/"); }));
  const auto debut = std::chrono::steady_clock::now();
  h.session.WaitClick();
  ASSERT_TRUE(h.RunToEnd());
  const auto duree = std::chrono::steady_clock::now() - debut;
  EXPECT_GE(duree, std::chrono::milliseconds(h.session.DelaiArretMs));
  EXPECT_LT(duree, std::chrono::milliseconds(5200 + 10000));
  EXPECT_TRUE(h.session.DernierArretForce());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
}

// The stop is one flag: the client refuses every command while it stands,
// and the workers decide "stopped" by it alone. Raised before the worker
// is told to end (the moment between the two in DemandeArret), the refused
// command that follows is the stop's, never a lost connection (of a scan
// or a deletion) or a failed log-in, and nothing else is sent.
TEST(Scan, TheStopFlagAloneEndsTheWorkAsStopped) {
  {
    SCOPED_TRACE("scan, raised at a folder's CWD");
    FtpServer server;
    ServeurTenantB(server);
    Harness<> h;
    AuRetourDe(h, u"CWD /a", [&h] { LeveLeDrapeauSeul(h); });
    ASSERT_TRUE(h.Connect(h.Params(server)));
    h.sink.panel0.clear();
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
    EXPECT_FALSE(h.sink.result->ConnexionPerdue);
    ExpectStoppedNotLost(h, AppMsg(u"AnnulePartiel"), TApresArret::Ouverte);
    EXPECT_EQ(server.Commands().back(), u"CWD /a");
    EXPECT_EQ(Child(h.session.Racine(), u"a")->Etat, TEtatDossier::NonParcouru);
    EXPECT_TRUE(h.ftp.NoOp());
  }
  {
    SCOPED_TRACE("log-in, raised at USER");
    FtpServer server;
    server.Start();
    Harness<> h;
    AuRetourDe(h, u"USER " + server.User(), [&h] { LeveLeDrapeauSeul(h); });
    EXPECT_FALSE(h.Connect(h.Params(server)));
    EXPECT_EQ(h.sink.started, 0);
    EXPECT_TRUE(h.sink.errors.empty()) << Bytes(h.sink.errors.front());
    ASSERT_FALSE(h.sink.log.empty());
    EXPECT_EQ(h.sink.log.back(), AppMsg(u"Annule"));
    EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
    EXPECT_TRUE(h.session.DerniereErreur().empty());
    EXPECT_EQ(server.Commands().back().rfind(u"USER", 0), 0u) << Bytes(server.Commands().back());
  }
  {
    SCOPED_TRACE("deletion, raised at a DELE's reply");
    FtpServer server;
    ServeurTenantB(server);
    server.MakeFile("a/z.bin", 4096);
    Harness<> h;
    ASSERT_TRUE(h.Connect(h.Params(server)));
    ASSERT_TRUE(h.RunToEnd());
    TDossier* a = Child(h.session.Racine(), u"a");
    ASSERT_NE(a, nullptr);
    h.sink.panel0.clear();
    h.sink.log.clear();
    AuRetourDe(h, u"DELE x.bin", [&h] { LeveLeDrapeauSeul(h); });
    const TRapportSuppression r =
        SupprimeFichiers(h.session, a, {FileOf(a, u"x.bin"), FileOf(a, u"z.bin")}, [](const String&) { return true; });
    EXPECT_EQ(r.Issue, TIssueSuppression::Arretee);
    EXPECT_EQ(r.Supprimes, 1);
    EXPECT_TRUE(r.Inconnu.empty());
    ExpectStoppedNotLost(h, AppMsg(u"SupprBilanArret") + u" /a 1", TApresArret::Ouverte);
    EXPECT_EQ(server.Commands().back(), u"DELE x.bin");
    EXPECT_TRUE(server.Exists("a/z.bin"));
    EXPECT_NE(FileOf(a, u"z.bin"), nullptr);
    EXPECT_TRUE(h.ftp.NoOp());
  }
}

// A stop that ends a sub-folder's CWD, or the PWD that checks where a link
// led, on a server that sits on it: the stop's cut ends the wait, and the
// scan ends cancelled, never on a lost connection. The folder stays "not
// scanned"; the connection, its reply owed, closes.
TEST(Scan, AStopThatEndsACwdOrPwdWaitIsAStop) {
  const struct {
    const char* Nom;
    TGeste Geste;
    bool Pwd;
  } cas[] = {
      {"Esc, CWD held", TGeste::Echap, false},
      {"Disconnect, CWD held", TGeste::Deconnexion, false},
      {"Esc, PWD held", TGeste::Echap, true},
      {"Disconnect, PWD held", TGeste::Deconnexion, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    FtpServerOptions o;
    (c.Pwd ? o.holdPwd : o.holdCwd) = {"/l"};
    o.symlinks = {{"l", "a"}};
    FtpServer server(o);
    server.Start();
    server.MakeFile("a/x.bin", 4096);
    Harness<> h;
    h.session.DelaiArretMs = 200;
    ASSERT_TRUE(h.Connect(h.Params(server)));
    ASSERT_TRUE(h.PumpUntil([&] { return c.Pwd ? server.PwdHeld("/l") : server.CwdHeld("/l"); }));
    h.sink.panel0.clear();
    ASSERT_NO_FATAL_FAILURE(ArreteLeScan(h, c.Geste));
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
    EXPECT_FALSE(h.sink.result->ConnexionPerdue);
    EXPECT_TRUE(h.session.DernierArretForce());
    ExpectStoppedNotLost(h, AppMsg(u"AnnulePartiel"));
    TDossier* l = Child(h.session.Racine(), u"l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Etat, TEtatDossier::NonParcouru);
    EXPECT_TRUE(h.sink.marked.empty()) << Bytes(h.sink.marked.front());
    EXPECT_EQ(server.Commands().back(), c.Pwd ? u"PWD" : u"CWD /l");
  }
}

// A log-in whose end step finds the user's stop (asked once its last reply
// was read, before the window took its end) starts no scan. Every reply
// was read: the connection stays open, in step, and a scan can start on it.
// One the server closed meanwhile (a close, a reset, its 421) is gone: it
// reads "Disconnected", never "Connected" on a closed socket.
TEST(LoginWorker, ALogInStoppedJustAsItGotThroughStartsNoScan) {
  using F = FtpServer::SessionFault;
  const std::pair<const char*, F> fautes[] = {
      {"left open", F::None}, {"closed", F::Close}, {"reset", F::Reset}, {"421", F::Reply421}};
  for (const auto& [nom, faute] : fautes) {
    SCOPED_TRACE(nom);
    FtpServer server;
    server.Start();
    server.MakeFile("one.bin", 4096);
    Harness<> h;
    ASSERT_TRUE(h.session.Connecte(h.Params(server)));
    // The worker's end step, sent to this thread, waits here unserved.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (h.dispatcher.PendingCount() == 0 && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(h.dispatcher.PendingCount(), 0u);
    const bool fermee = faute != F::None;
    if (fermee) {
      server.FaultSessions(faute);
      // The worker has returned: nothing else reads the client meanwhile.
      ASSERT_TRUE(h.ftp.Sock()->CanRead(20000));
    }
    h.session.WaitClick();
    ASSERT_TRUE(h.PumpUntil([&] { return !h.session.LoginEnCours(); }));
    EXPECT_EQ(h.sink.started, 0);
    EXPECT_FALSE(h.session.ScanEnCours());
    EXPECT_EQ(h.sink.connected, std::optional<bool>(!fermee));
    EXPECT_EQ(h.sink.panel0.back(), AppMsg(fermee ? u"Deco" : u"Connecte"));
    ASSERT_FALSE(h.sink.log.empty());
    EXPECT_EQ(h.sink.log.back(), AppMsg(u"Annule"));
    EXPECT_TRUE(h.sink.errors.empty()) << Bytes(h.sink.errors.front());
    EXPECT_EQ(h.session.ConnexionOuverte(), !fermee);
    if (fermee) continue;
    EXPECT_TRUE(h.ftp.NoOp());
    ASSERT_TRUE(h.session.LanceScan(String(), server.Host(), server.Port()));
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
    EXPECT_EQ(h.session.TailleTotale(), 4);
  }
}

// A stop the session gave the sockets (its grace over) that no wait took,
// the worker having read its last reply meanwhile, is dropped at the
// worker's end: Disconnect's QUIT then goes out.
TEST(Scan, AStopNoWaitTookIsDroppedAtTheWorkersEnd) {
  FtpServer server;
  ServeurTenantB(server);
  Harness<> h;
  h.session.DelaiArretMs = 200;
  AuRetourDe(h, u"CWD /a", [&h] {
    ArreteDuTravailleur(
        h, [&h] { h.session.Deconnecte(); }, [&h] { return h.ftp.Sock()->StopFlag(); });
  });
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return h.sink.result.has_value() && !h.session.Occupee(); }));
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_TRUE(h.session.DernierArretForce());
  EXPECT_TRUE(h.sink.errors.empty()) << Bytes(h.sink.errors.front());
  EXPECT_TRUE(HasCommand(server.Commands(), u"QUIT"));
  EXPECT_FALSE(h.ftp.Sock()->StopFlag());
  EXPECT_FALSE(h.ftp.DSock()->StopFlag());
}

// The server closes the connection (a close, a reset, its 421) once the
// user asked to stop, after the last reply the scan read: nothing is owed,
// but the connection is gone. It reads "Disconnected", and Delete is not
// offered on it.
TEST(Scan, AConnectionTheServerClosedUnderTheStopReadsDisconnected) {
  using F = FtpServer::SessionFault;
  const std::pair<const char*, F> fautes[] = {{"close", F::Close}, {"reset", F::Reset}, {"421", F::Reply421}};
  for (const auto& [nom, faute] : fautes) {
    SCOPED_TRACE(nom);
    FtpServer server;
    ServeurTenantB(server);
    Harness<> h;
    AuRetourDe(h, u"CWD /a", [&h, &server, faute = faute] {
      ArreteDuTravailleur(h, [&h] { h.session.WaitClick(); });
      server.FaultSessions(faute);
    });
    ASSERT_TRUE(h.Connect(h.Params(server)));
    h.sink.panel0.clear();
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
    ExpectStoppedNotLost(h, AppMsg(u"AnnulePartiel"));
    EXPECT_FALSE(PeutSupprimerDossier(h.session, Child(h.session.Racine(), u"a")));
  }
}

// A stop between PASV and LIST: the data connection the client opened for
// a listing it never asked for is closed at the worker's end; the control
// connection, in step, stays open.
TEST(Scan, AStopBetweenPasvAndListClosesTheDataConnection) {
  FtpServer server;
  ServeurTenantB(server);
  Harness<> h;
  AuRetourDe(h, u"PASV", [&h] { ArreteDuTravailleur(h, [&h] { h.session.WaitClick(); }); });
  ASSERT_TRUE(h.Connect(h.Params(server)));
  h.sink.panel0.clear();
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  ExpectStoppedNotLost(h, h.sink.panel3.back(), TApresArret::Ouverte);
  EXPECT_EQ(server.Commands().back(), u"PASV");
  EXPECT_EQ(h.ftp.DSock()->Socket(), INVALID_SOCKET_HANDLE);
  EXPECT_TRUE(h.ftp.NoOp());
}

TEST(Scan, RefusedStartFolderIsAnError) {
  FtpServer server;
  server.Start();
  server.MakeFile("x.bin", 4096);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"nope")));
  ASSERT_TRUE(h.RunToEnd());
  const TResultatScan& r = *h.sink.result;
  EXPECT_EQ(r.Fin, TFinScan::Erreur);
  EXPECT_NE(r.Message.find(u"CWD /nope"), String::npos);
  EXPECT_NE(r.Message.find(u"550"), String::npos);
  EXPECT_EQ(h.sink.panel3.back(), TexteErreur(r.Message));
  EXPECT_EQ(h.session.Racine()->Nom, u"/nope");
  EXPECT_EQ(h.session.TailleTotale(), 0);
  EXPECT_FALSE(HasCommand(server.Commands(), u"LIST"));
  // The root is marked with the server's refusal, not shown as empty; the
  // log tells it too.
  EXPECT_EQ(h.session.Racine()->Etat, TEtatDossier::AccesRefuse);
  EXPECT_NE(h.session.Racine()->Reponse.find(u"550"), String::npos);
  EXPECT_TRUE(HasCommand(h.sink.marked, u"/nope"));
  EXPECT_TRUE(HasCommand(h.sink.log, h.sink.panel3.back()));
  // Not "Connecte" as if a scan had been made; the connection itself is
  // fine and stays open.
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"RacineIntrouvable"));
  EXPECT_FALSE(r.ConnexionPerdue);
  EXPECT_FALSE(r.Partiel);
  EXPECT_TRUE(h.session.ConnexionOuverte());
}

TEST(Scan, LostConnectionIsAnErrorWithPartialTotals) {
  const TextesVisibles textes;
  FtpServerOptions o = TreeOptions();
  o.dropList = {"/site/Dossier été"};
  FtpServer server(o);
  server.Start();
  BuildSite(server);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  const TResultatScan r = *h.sink.result;
  EXPECT_EQ(r.Fin, TFinScan::Erreur);
  // The command, then the server it was lost with.
  EXPECT_EQ(r.Message.rfind(UTF8ToUTF16("LIST /site/Dossier été: 127.0.0.1:") + IntToStr(server.Port()) + u": ", 0), 0u)
      << UTF16ToUTF8(r.Message);
  EXPECT_NE(h.sink.panel3.back(), AppMsg(u"Termine"));
  TDossier* root = h.session.Racine();
  EXPECT_EQ(CheckConsistent(root), root->OctetsTotal());
  const ExpectedMap expected = ExpectedBelow(server, "site", {"interdit"});
  EXPECT_EQ(root->Octets, expected.at("").own);  // the root's own files were counted
  EXPECT_EQ(h.session.TailleTotale(), root->Total());
  EXPECT_GT(h.session.TailleTotale(), 0);
  // The folder whose listing never came is unreached; the root above it
  // has a partial total, and panel 3 says so with the reason.
  EXPECT_EQ(Child(root, Wire("Dossier été"))->Etat, TEtatDossier::NonParcouru);
  EXPECT_TRUE(root->Partiel);
  EXPECT_TRUE(r.Partiel);
  EXPECT_EQ(h.sink.panel3.back(), u"ErreurPartiel[" + r.Message + u"]");
  // The connection is taken for what it is: gone. Panel 0 says so,
  // Disconnect and deletions are withdrawn.
  EXPECT_TRUE(r.ConnexionPerdue);
  EXPECT_EQ(h.sink.panel0.back(), u"ConnexionPerdue");
  EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
  EXPECT_FALSE(h.session.ConnexionOuverte());
  EXPECT_FALSE(PeutSupprimerDossier(h.session, Child(root, u"vide")));
  // Connect logs in afresh, without a QUIT into the dead connection.
  server.ClearCommands();
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  EXPECT_EQ(h.sink.panel0.back(), u"Connecte");
  EXPECT_FALSE(HasCommand(server.Commands(), u"QUIT"));
  ASSERT_TRUE(h.RunToEnd());
}

// A server's closing reply (421) to a sub-folder's CWD or to a listing is
// a lost connection, told in the server's words: the scan ends as an error
// with partial totals, and the folder that got it stays unscanned, not
// marked as refused with the 421's text.
TEST(Scan, AClosingReplyInTheWalkIsALostConnection) {
  const TextesVisibles textes;
  const String closing = u"421 Service not available, closing control connection.";
  const struct {
    const char* name;
    bool list;  // the LIST of /b gets the 421, else the CWD into it
    const char16_t* command;
  } cases[] = {{"CWD", false, u"CWD /b"}, {"LIST", true, u"LIST /b"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FtpServerOptions o;
    (c.list ? o.closingList : o.closingCwd) = {"/b"};
    FtpServer server(o);
    server.Start();
    server.MakeFile("root.bin", 2048);
    server.MakeFile("a/x.bin", 4096);
    server.MakeFile("b/y.bin", 8192);
    server.MakeFile("c/z.bin", 16384);
    Harness<> h;
    ASSERT_TRUE(h.Connect(h.Params(server)));
    ASSERT_TRUE(h.RunToEnd());
    const TResultatScan r = *h.sink.result;
    EXPECT_EQ(r.Fin, TFinScan::Erreur);
    EXPECT_EQ(r.Message, c.command + (u": " + closing));
    EXPECT_EQ(h.sink.panel3.back(), u"ErreurPartiel[" + r.Message + u"]");
    ASSERT_FALSE(h.sink.errors.empty());
    EXPECT_EQ(h.sink.errors.back(), h.sink.panel3.back());
    EXPECT_TRUE(r.ConnexionPerdue);
    EXPECT_EQ(h.sink.panel0.back(), u"ConnexionPerdue");
    EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
    EXPECT_FALSE(h.session.ConnexionOuverte());
    // /b stays unscanned (it is no refusal), /c unreached; what was read
    // before is counted, and the totals above say they are partial.
    TDossier* root = h.session.Racine();
    TDossier* b = Child(root, u"b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Etat, TEtatDossier::NonParcouru);
    EXPECT_TRUE(b->Reponse.empty()) << Bytes(b->Reponse);
    EXPECT_FALSE(HasCommand(h.sink.marked, u"/b"));
    EXPECT_EQ(Child(root, u"c")->Etat, TEtatDossier::NonParcouru);
    EXPECT_EQ(Child(root, u"a")->Etat, TEtatDossier::Normal);
    EXPECT_EQ(r.DossiersIllisibles, 0);
    EXPECT_TRUE(r.Partiel);
    EXPECT_TRUE(root->Partiel);
    EXPECT_EQ(CheckConsistent(root), 2048 + 4096);
  }
}

TEST(Scan, ErrorRaisedInTheWalkIsReported) {
  FtpServer server(TreeOptions());
  server.Start();
  BuildSite(server);
  Harness<> h;
  const TextesVisibles textes;
  h.sink.onFolder = [](TDossier* d) {
    if (d->Nom == u"sous dossier") throw Exception(u"boom");
  };
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Erreur);
  EXPECT_EQ(h.sink.result->Message, u"boom");
  // The error came while "Dossier été"'s entries were added: partial.
  EXPECT_EQ(h.sink.panel3.back(), u"ErreurPartiel[boom]");
  EXPECT_TRUE(Child(h.session.Racine(), Wire("Dossier été"))->ListeCoupee);
  EXPECT_TRUE(h.session.Racine()->Partiel);
  EXPECT_FALSE(h.sink.result->ConnexionPerdue);
  EXPECT_TRUE(h.session.ConnexionOuverte());
  TDossier* root = h.session.Racine();
  EXPECT_EQ(CheckConsistent(root), root->OctetsTotal());
  EXPECT_EQ(Child(root, Wire("Dossier été"))->Taille(), 4);  // counted before the error
  EXPECT_EQ(h.session.TailleTotale(), root->Total());
}

TEST(Scan, ConnectWhileAScanRuns) {
  FtpServerOptions o;
  o.generate = 3;
  FtpServer server(o);
  server.Start();
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return h.sink.folders.size() >= 3 || h.sink.result; }));
  ASSERT_FALSE(h.sink.result.has_value()) << "the scan ended too soon to tell";
  // Stops, QUIT, logs in again, scans. The stopped scan is told it was
  // replaced, and nothing of it is left while the log-in runs.
  ASSERT_TRUE(h.session.Connecte(h.Params(server)));
  ASSERT_TRUE(h.sink.result.has_value());
  EXPECT_TRUE(h.sink.result->Remplace);
  EXPECT_EQ(h.session.Racine(), nullptr);
  EXPECT_EQ(h.session.TailleTotale(), 0);
  ASSERT_TRUE(h.PumpUntil([&] { return !h.session.LoginEnCours(); }));
  EXPECT_EQ(h.sink.started, 2);
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  EXPECT_FALSE(h.sink.result->Remplace);
  const std::vector<String> c = server.Commands();
  EXPECT_TRUE(HasCommand(c, u"QUIT"));
  EXPECT_EQ(std::count(c.begin(), c.end(), u"USER quorvel"), 2);
  EXPECT_TRUE(HasCommand(h.sink.panel0, AppMsg(u"WaitDeco")));
  EXPECT_TRUE(HasCommand(h.sink.panel0, AppMsg(u"Deco")));
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Connecte"));
  CompareWithDisk(h.session.Racine(), ExpectedBelow(server, ""));
}

TEST(Scan, SinkCallsCannotWaitForTheWorker) {
  FtpServer server(TreeOptions());
  server.Start();
  BuildSite(server);
  Harness<> h;
  std::vector<bool> connects;
  h.sink.onFolder = [&](TDossier*) {
    if (h.sink.folders.size() == 3) {
      connects.push_back(h.session.Connecte(h.Params(server)));  // would wait for the worker
      h.session.Deconnecte();
      h.session.StopScan();  // only asks the worker to end
    }
  };
  h.sink.onFinished = [&] { connects.push_back(h.session.Connecte(h.Params(server))); };
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd(30000));
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Annule);
  EXPECT_EQ(connects, (std::vector<bool>{false, false}));
  EXPECT_EQ(h.sink.started, 1);
  EXPECT_FALSE(HasCommand(server.Commands(), u"QUIT"));
  h.sink.onFinished = nullptr;
  h.sink.onFolder = nullptr;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));  // outside: fine
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
}

// A refused password, a closed port and a time-out each say why, in the
// progress panel beside panel 0's "Erreur" and in the log.
TEST(Scan, LoginFailureSaysWhy) {
  FtpServer server({.blackhole = true});
  server.Start();
  // One that logs in and never answers the PWD of its login folder.
  FtpServer muet({.holdPwd = {"/"}});
  muet.Start();
  // A port nothing listens on: bound, then closed.
  int portFerme = 0;
  {
    FtpServer ferme;
    ferme.Start();
    portFerme = ferme.Port();
  }
  // The connection's failures name the server; a refusal is the server's
  // own reply.
  const struct {
    const char* name;
    String pass;
    int port;  // 0: the server's
    const char16_t* reason;
    bool namesServer;
  } cases[] = {
      {"wrong password", u"wrong", 0, u"530", false},
      {"closed port", String(), portFerme, u"Connection refused (10061)", true},
      {"time-out", String(), server.BlackholePort(), u"Connection timed out (10060)", true},
      {"login folder unanswered", String(), muet.Port(), u"Connection timed out (10060)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness<> h;
    h.session.DelaiLoginMs = 700;
    TParamsConnexion p = h.Params(server);
    if (!c.pass.empty()) p.Pass = c.pass;
    if (c.port) p.Port = c.port;
    EXPECT_FALSE(h.Connect(p));
    EXPECT_EQ(h.sink.connected, false);
    EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Erreur"));
    const String serveur = u"127.0.0.1:" + IntToStr(c.port ? c.port : server.Port()) + u": ";
    if (c.namesServer)
      EXPECT_EQ(h.session.DerniereErreur(), serveur + c.reason);
    else
      EXPECT_EQ(h.session.DerniereErreur().rfind(c.reason, 0), 0u) << UTF16ToUTF8(h.session.DerniereErreur());
    ASSERT_FALSE(h.sink.panel3.empty());
    EXPECT_EQ(h.sink.panel3.back(), TexteErreur(h.session.DerniereErreur()));
    EXPECT_EQ(h.sink.errors, std::vector<String>{h.sink.panel3.back()});  // the log's error line
    EXPECT_EQ(h.sink.started, 0);
    EXPECT_FALSE(h.session.ScanEnCours());
    EXPECT_FALSE(h.session.ConnexionOuverte());
  }
}

// The log-in runs on the user-interface thread: a host that takes the
// connection and never greets must not freeze the window for the client's
// own time-out of minutes.
TEST(Scan, LoginToAHostThatNeverGreetsEndsAtTheLoginDelay) {
  FtpServer server({.blackhole = true});
  server.Start();
  Harness<> h;
  h.session.DelaiLoginMs = 700;
  TParamsConnexion p = h.Params(server);
  p.Port = server.BlackholePort();
  const Integer avant = h.session.FTP().Timeout;
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_FALSE(h.Connect(p));
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(10));
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Erreur"));
  EXPECT_EQ(h.session.FTP().Timeout, avant);  // the walk keeps the client's own
}

// A host that takes the connection and never greets is told as such, with
// the seconds waited, not as a bare time-out; one whose connect never
// completes still gets the time-out. Panel 3 names the host while the
// log-in waits.
TEST(Scan, AHostThatNeverGreetsIsToldAsSuch) {
  const TextesVisibles textes;
  FtpServer server({.blackhole = true});
  server.Start();
  SilentHost muet;
  ASSERT_EQ(muet.Error(), 0);
  const struct {
    const char* name;
    int port;
    Integer delaiMs;
    String raison;
  } cases[] = {
      {"never greets, 0.7 s", muet.Port(), 700, u"SansAccueil[1]"},
      {"never greets, 2 s", muet.Port(), 2000, u"SansAccueil[2]"},
      {"connect never completes", server.BlackholePort(), 700, String()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness<> h;
    h.session.DelaiLoginMs = c.delaiMs;
    TParamsConnexion p = h.Params(server);
    p.Port = c.port;
    ASSERT_TRUE(h.session.Connecte(p));
    ASSERT_FALSE(h.sink.panel3.empty());
    EXPECT_EQ(h.sink.panel3.back(), u"ConnexionA[127.0.0.1:" + IntToStr(c.port) + u"]");
    ASSERT_TRUE(h.PumpUntil([&] { return !h.session.LoginEnCours(); }, 20000));
    EXPECT_EQ(h.sink.panel0.back(), u"Erreur");
    // Either way the reason names the server it concerns.
    const String serveur = u"127.0.0.1:" + IntToStr(c.port) + u": ";
    if (c.raison.empty())
      EXPECT_EQ(h.session.DerniereErreur(), serveur + u"Connection timed out (10060)");
    else
      EXPECT_EQ(h.session.DerniereErreur(), serveur + c.raison);
    EXPECT_EQ(h.sink.panel3.back(), u"ErreurDetail[" + h.session.DerniereErreur() + u"]");
    EXPECT_EQ(h.sink.errors, std::vector<String>{h.sink.panel3.back()});
  }
}

// The log-in runs on its worker: while a silent host holds it, the
// user-interface thread keeps running its queue (paints, timers, the busy
// bar's steps), and the busy bar's click, or closing the window, ends it
// at once instead of after the log-in delay: also once the host has taken
// the connection and the worker waits for its greeting.
TEST(LoginWorker, ASilentHostKeepsTheWindowRunningAndAClickCancels) {
  using namespace std::chrono;
  FtpServer server({.blackhole = true});
  server.Start();
  const struct {
    const char* name;
    bool accepte;    // a host that takes the connection, else one that never does
    bool enAttente;  // stopped once the host holds the connection
    bool close;      // StopScan (closing the window) rather than the click
  } cases[] = {
      {"never accepts, click", false, false, false},
      {"accepts and never greets, click", true, false, false},
      {"accepts and never greets, window closed", true, false, true},
      {"click while the greeting is awaited", true, true, false},
      {"window closed while the greeting is awaited", true, true, true},
  };
  FtpServer vrai;
  vrai.Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Its own: its listener turns readable with this log-in's connection.
    SilentHost muet;
    ASSERT_EQ(muet.Error(), 0);
    Harness<> h;
    h.session.DelaiLoginMs = 60000;
    TParamsConnexion p = h.Params(server);
    p.Port = c.accepte ? muet.Port() : server.BlackholePort();
    const auto debut = steady_clock::now();
    ASSERT_TRUE(h.session.Connecte(p));
    EXPECT_LT(steady_clock::now() - debut, seconds(5));  // not the log-in delay
    EXPECT_TRUE(h.session.LoginEnCours());
    EXPECT_EQ(h.sink.loginsStarted, 1);
    EXPECT_FALSE(h.session.Connecte(p));  // one at a time
    int tours = 0;
    for (int i = 0; i < 8; ++i) {
      h.dispatcher.Post([&] { ++tours; });
      h.dispatcher.WaitAndProcess(50);
    }
    EXPECT_EQ(tours, 8);
    // The connection made: the worker is past its last look at the stop
    // before the log-in, in the wait that only the stop can end early.
    if (c.enAttente) {
      ASSERT_TRUE(h.PumpUntil([&] { return muet.Socket.CanRead(0); }, 20000));
    }
    EXPECT_TRUE(h.session.LoginEnCours());
    const auto clic = steady_clock::now();
    if (c.close) {
      h.session.StopScan();
      EXPECT_FALSE(h.session.LoginEnCours());
    } else {
      h.session.WaitClick();
      ASSERT_TRUE(h.PumpUntil([&] { return !h.session.LoginEnCours(); }, 20000));
    }
    EXPECT_LT(steady_clock::now() - clic, seconds(5));
    EXPECT_EQ(h.sink.loginsFinished, 1);
    EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
    EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
    // The log's dialogue ends on the cancel, as panel 3 tells it.
    ASSERT_FALSE(h.sink.log.empty());
    EXPECT_EQ(h.sink.log.back(), AppMsg(u"Annule"));
    EXPECT_EQ(h.sink.panel3.back(), AppMsg(u"Annule"));
    EXPECT_EQ(h.sink.started, 0);
    EXPECT_FALSE(h.session.ConnexionOuverte());
    EXPECT_EQ(h.session.FTP().Timeout, TFTPSend().Timeout);
    // The client is whole again: a log-in to a real server works.
    ASSERT_TRUE(h.Connect(h.Params(vrai)));
    ASSERT_TRUE(h.RunToEnd());
    EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
    EXPECT_TRUE(h.session.ConnexionOuverte());
  }
}

// In English the scan's panel texts come from the English table, the
// announce of the root's listing included.
TEST(Scan, TheEnglishInterfaceShowsNoFrench) {
  ASSERT_TRUE(ChargeLangue(u"US"));
  const TScopeExit langue([] {
    ListeTraduction().Clear();
    SetGetMsgFunc(nullptr);
  });
  FtpServer server({.holdList = {"/"}});
  server.Start();
  server.MakeFile("x.bin", 2048);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/") && h.sink.panel3.size() >= 2; }));
  const String cible = u"127.0.0.1:" + IntToStr(server.Port());
  EXPECT_EQ(h.sink.panel3, (std::vector<String>{u"Connecting to " + cible + u"...", u"root"}));
  server.ReleaseList("/");
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.panel3.back(), u"Finished");
  EXPECT_EQ(h.sink.log.back(), u"Finished");
  EXPECT_EQ(h.sink.panel0, (std::vector<String>{u"Connected"}));
}

// Disconnect on an idle connection whose server went silent (a box on the
// way forgot it): QUIT goes, its reply is waited for a moment only, and the
// connection is closed and told so.
TEST(Scan, DisconnectOnASilentServerReturnsAtOnce) {
  FtpServer server;
  server.Start();
  server.MakeFile("x.bin", 1);
  Harness<> h;
  ASSERT_EQ(h.ftp.Timeout, TFTPSend().Timeout);
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  server.FaultSessions(FtpServer::SessionFault::Mute);
  const auto debut = std::chrono::steady_clock::now();
  h.session.Deconnecte();
  // QUIT's reply is waited for DelaiFenetreMs (1 s) and no beat more.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
  EXPECT_LT(ms, 1100);
  EXPECT_EQ(server.Commands().back(), u"QUIT");
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
  EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
  EXPECT_FALSE(h.session.ConnexionOuverte());
  EXPECT_EQ(h.ftp.Timeout, TFTPSend().Timeout);
}

// A scan started on a connection the session did not log in reads its
// folder (PWD) on the user-interface thread: a server that sits on that
// PWD holds the window about a second (DelaiFenetreMs), not the client's
// own time-out of minutes. The PWD is answered only once the call has
// returned, or, should the call wait for it, after a bound well past that
// second, so that the test fails rather than hangs.
TEST(Scan, TheLoginFolderReadOnTheWindowsThreadWaitsASecondAtMost) {
  using namespace std::chrono;
  FtpServer server({.holdPwd = {"/"}});
  server.Start();
  server.MakeFile("x.bin", 2048);
  Harness<> h;
  h.session.DelaiArretMs = 200;
  h.ftp.TargetHost = server.Host();
  h.ftp.TargetPort = IntToStr(server.Port());
  h.ftp.UserName = server.User();
  h.ftp.Password = server.Password();
  ASSERT_TRUE(h.ftp.Login());
  std::atomic<bool> revenu{false};
  std::thread relache([&] {
    const auto limite = steady_clock::now() + seconds(20);
    while (!revenu.load() && steady_clock::now() < limite) std::this_thread::sleep_for(milliseconds(5));
    server.ReleasePwd("/");
  });
  const auto debut = steady_clock::now();
  const bool lance = h.session.LanceScan(String(), server.Host(), server.Port());
  const auto duree = steady_clock::now() - debut;
  revenu.store(true);
  relache.join();
  EXPECT_TRUE(lance);
  EXPECT_LT(duree, seconds(5));
  // Its late reply is never taken for a later command's: the connection,
  // out of step, was closed, and the scan says it was lost rather than
  // count an account it never read (as it would had the PWD been answered
  // in time).
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Erreur);
  EXPECT_TRUE(h.sink.result->ConnexionPerdue);
  EXPECT_FALSE(h.session.ConnexionOuverte());
}

TEST(Scan, DisconnectSendsQuit) {
  FtpServer server;
  server.Start();
  server.MakeFile("x.bin", 1);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  h.session.Deconnecte();
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
  EXPECT_EQ(server.Commands().back(), u"QUIT");
}

// ---------------------------------------------------------------- helpers of the walk

TEST(WalkHelpers, NormaliseChemin) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {{u"", u"/"},           {u"/", u"/"},          {u"//", u"/"},     {u"/a//b/./c/../", u"/a/b"},
               {u"/a/..", u"/"},      {u"/..", u"/"},        {u"a/../b", u"b"}, {u"../x", u"../x"},
               {u"/site/", u"/site"}, {u"/a b/é", u"/a b/é"}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseChemin(c.in), String(c.out)) << UTF16ToUTF8(c.in);
}

TEST(WalkHelpers, LienVersAncetre) {
  const struct {
    const char16_t* folder;
    const char16_t* target;
    bool loop;
  } cases[] = {
      {u"/loop/inner", u"..", true},
      {u"/loop/inner", u".", true},
      {u"/loop/inner", u"../..", true},
      {u"/loop/inner", u"/", true},
      {u"/loop/inner", u"/loop", true},
      {u"/loop/inner", u"/loop/", true},
      {u"/loop/inner", u"/loop/inner", true},
      {u"/loop/inner", u"../other", false},
      {u"/loop/inner", u"sub", false},
      {u"/loop/inner", u"/loo", false},
      {u"/loop/inner", u"/loop/inner2", false},
      {u"/loop/inner", u"", false},
      {u"/", u"..", true},
      {u"/site//img", u"../../site", true},
      {u"/home/u", u"/home/u/x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LienVersAncetre(c.folder, c.target), c.loop) << UTF16ToUTF8(c.folder) << " -> " << UTF16ToUTF8(c.target);
}

TEST(WalkHelpers, LinkTargetsAgainstTheFoldersBeingWalked) {
  EXPECT_EQ(CheminCible("/loop/inner", ".."), "/loop");
  EXPECT_EQ(CheminCible("/loop/inner", "/var//www/"), "/var/www");
  EXPECT_EQ(CheminCible("/", "../.."), "/");
  EXPECT_EQ(CheminCible("/a", "b/./c"), "/a/b/c");
  // Walking /r, then /r/l (a link to /x/y), then /x/y/g.
  const std::vector<AnsiString> walked = {"/r", "/x/y", "/x/y/g"};
  const struct {
    const char* target;
    bool loop;
  } cases[] = {
      {"/r", true},        {"/x/y", true},   {"/x", true},          {"/", true}, {"/x/y/g", true},    {"/r2", false},
      {"/x/y/g/h", false}, {"/x/yy", false}, {"/elsewhere", false}, {"", false}, {"relative", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CibleDansAncetres(walked, c.target), c.loop) << c.target;
}

TEST(WalkHelpers, RootNames) {
  EXPECT_EQ(NomRacineHote(u"h", 2121), u"h:2121");
  EXPECT_EQ(NomRacineHote(u"srv", 21), u"srv:21");
  const struct {
    const char* login;
    const char* field;
    const char* path;
  } cases[] = {
      {"/", "site", "/site"},        {"/home/u", "site", "/home/u/site"}, {"/home/u/", "site", "/home/u/site"},
      {"/home/u", "/site", "/site"}, {"/home/u", "a/b", "/home/u/a/b"},   {"", "site", "/site"},
      {"/home/u", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CheminDepart(c.login, c.field), c.path) << c.login << " " << c.field;
}

// A log-in to another server (host, port or user) drops the result shown
// before it starts, so that a failure leaves nothing of the old server on
// screen; a log-in to the same one keeps it until its own scan starts.
TEST(Scan, ALogInToAnotherServerDropsTheOldResult) {
  FtpServer server, autre;
  server.Start();
  autre.Start();
  server.MakeFile("a.bin", 4096);
  // A port nothing listens on: bound, then closed.
  int portFerme = 0;
  {
    FtpServer ferme;
    ferme.Start();
    portFerme = ferme.Port();
  }
  Harness<> h;
  const auto scanne = [&] {
    ASSERT_TRUE(h.Connect(h.Params(server)));
    ASSERT_TRUE(h.RunToEnd());
    ASSERT_NE(h.session.Racine(), nullptr);
    ASSERT_EQ(h.session.TailleTotale(), 4);
    ASSERT_TRUE(h.session.ResultatEtabli());
  };
  const struct {
    const char* cas;
    std::function<TParamsConnexion()> params;
    bool efface;
  } cases[] = {
      {"same server, wrong password",
       [&] {
         auto p = h.Params(server);
         p.Pass = u"wrong";
         return p;
       },
       false},
      {"another port",
       [&] {
         auto p = h.Params(autre);
         p.Pass = u"wrong";
         return p;
       },
       true},
      {"another user",
       [&] {
         auto p = h.Params(server);
         p.User = u"other";
         return p;
       },
       true},
      {"a refused connection",
       [&] {
         auto p = h.Params(server);
         p.Port = portFerme;
         return p;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cas);
    ASSERT_NO_FATAL_FAILURE(scanne());
    const int avant = h.sink.resultsDropped;
    EXPECT_FALSE(h.Connect(c.params()));
    EXPECT_EQ(h.sink.resultsDropped - avant, c.efface ? 1 : 0);
    EXPECT_EQ(h.session.Racine() == nullptr, c.efface);
    EXPECT_EQ(h.session.TailleTotale(), c.efface ? 0 : 4);
    EXPECT_EQ(h.session.ResultatEtabli(), !c.efface);
  }
}

// A result stands (the free space and the usage are shown) once a walk has
// listed its root and ended, an empty account's total of 0 included; not
// before any scan, not while one runs, not for a start folder not found.
TEST(Scan, AResultStandsOnceTheWalkEndsAnEmptyAccountIncluded) {
  FtpServer server({.holdList = {"/"}});
  server.Start();
  server.MakeDir("sub");
  Harness<> h;
  EXPECT_FALSE(h.session.ResultatEtabli());
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/"); }));
  EXPECT_FALSE(h.session.ResultatEtabli());
  server.ReleaseList("/");
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Termine);
  EXPECT_EQ(h.session.TailleTotale(), 0);
  EXPECT_TRUE(h.session.ResultatEtabli());
  // A rescan runs: the last result no longer stands until it ends.
  server.HoldList("/");
  h.sink.result.reset();
  ASSERT_TRUE(h.session.LanceScan(String(), server.Host(), server.Port()));
  ASSERT_TRUE(h.PumpUntil([&] { return server.ListHeld("/"); }));
  EXPECT_FALSE(h.session.ResultatEtabli());
  server.ReleaseList("/");
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_TRUE(h.session.ResultatEtabli());
  h.sink.result.reset();
  ASSERT_TRUE(h.session.LanceScan(u"/nope", server.Host(), server.Port()));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(h.sink.result->Fin, TFinScan::Erreur);
  EXPECT_FALSE(h.session.ResultatEtabli());
}

}  // namespace
