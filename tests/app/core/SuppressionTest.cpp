// Remote deletion on the real FTP fixture, after a scan:
// server state, model totals, refusals, and no deletion during a scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "ScanTestSupport.h"
#include "app/core/Suppression.h"
#include "app/core/uIntl.h"
#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"

using namespace scantest;

namespace {

struct Deletions : testing::Test {
  void SetUp() override {
    FtpServerOptions o;
    o.refuseDele = {"protégé.txt"};
    o.refuseRmd = {"/site/Leer/auch leer"};
    server = std::make_unique<FtpServer>(o);
    server->Start();
    server->MakeFile("site/exact 1024.bin", 1024);
    server->MakeFile("site/moins 1023.bin", 1023);
    server->MakeFile("site/protégé.txt", 2048);
    server->MakeFile("site/Dossier été/naïve résumé.txt", 5000);
    server->MakeFile("site/Dossier été/sous dossier/f1.dat", 300 * 1024);
    server->MakeFile("site/Dossier été/sous dossier/f2.dat", 10 * 1024);
    server->MakeDir("site/vide");
    server->MakeDir("site/Leer/auch leer");
    server->MakeFile("site/a/a.bin", 4096);
    server->MakeFile("top.bin", 8192);
  }

  void Scan(const String& racine = u"/site") {
    ASSERT_TRUE(h.Connect(h.Params(*server, racine)));
    ASSERT_TRUE(h.RunToEnd());
    ASSERT_EQ(h.sink.result->Fin, TFinScan::Termine);
    server->ClearCommands();
  }

  TConfirmation Yes() {
    return [this](const String& q) {
      questions.push_back(q);
      return true;
    };
  }

  std::unique_ptr<FtpServer> server;
  Harness<> h;
  std::vector<String> questions;
};

TEST_F(Deletions, AFileIsDeletedAndEveryTotalLowered) {
  Scan();
  TDossier* root = h.session.Racine();
  const Int64 before = root->Total();
  TFichier* f = FileOf(root, u"exact 1024.bin");
  ASSERT_NE(f, nullptr);
  const TRapportSuppression r = SupprimeFichiers(h.session, root, {f}, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(r.Supprimes, 1);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], FormatMsg(u"ConfirmDelFile", u"exact 1024.bin"));
  EXPECT_EQ(server->Commands(), (std::vector<String>{u"CWD /site", u"DELE exact 1024.bin"}));
  EXPECT_FALSE(server->Exists("site/exact 1024.bin"));
  EXPECT_EQ(FileOf(root, u"exact 1024.bin"), nullptr);
  EXPECT_EQ(root->Total(), before - 1);
  EXPECT_EQ(h.session.TailleTotale(), before - 1);
  EXPECT_EQ(h.sink.removedFiles, std::vector<String>{u"exact 1024.bin"});
  EXPECT_EQ(h.sink.deletionDone, 1);
  // The end says where and how much went, in panel 3 and as a note of the
  // log (not an error).
  EXPECT_EQ(h.sink.panel[Panneau::Progression], AppMsg(u"SupprBilan") + u" /site 1");
  ASSERT_FALSE(h.sink.log.empty());
  EXPECT_EQ(h.sink.log.back(), h.sink.panel[Panneau::Progression]);
  EXPECT_TRUE(h.sink.errors.empty());
  CheckConsistent(root);
}

// Deleting the last file leaves a result of 0 that still stands: the whole
// allowance is free, not unknown.
TEST_F(Deletions, AnEmptiedAccountKeepsItsResult) {
  Scan(u"/site/a");
  TDossier* root = h.session.Racine();
  ASSERT_EQ(h.session.TailleTotale(), 4);
  const TRapportSuppression r = SupprimeFichiers(h.session, root, {FileOf(root, u"a.bin")}, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server->Exists("site/a/a.bin"));
  EXPECT_EQ(h.session.TailleTotale(), 0);
  EXPECT_TRUE(h.session.ResultatEtabli());
}

TEST_F(Deletions, FilesInASubFolderLowerEveryAncestor) {
  Scan();
  TDossier* root = h.session.Racine();
  TDossier* ete = Child(root, Wire("Dossier été"));
  TDossier* sous = Child(ete, u"sous dossier");
  ASSERT_NE(sous, nullptr);
  const Int64 rootBefore = root->Total();
  const Int64 eteBefore = ete->Total();
  const TRapportSuppression r =
      SupprimeFichiers(h.session, sous, {FileOf(sous, u"f2.dat"), FileOf(sous, u"f1.dat")}, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(questions[0], FormatMsg(u"ConfirmDelFiles", u"2"));
  // One CWD, then the DELEs in the order given.
  EXPECT_EQ(server->Commands(),
            (std::vector<String>{u"CWD /site/Dossier été/sous dossier", u"DELE f2.dat", u"DELE f1.dat"}));
  EXPECT_EQ(sous->Taille(), 0);
  EXPECT_EQ(ete->Total(), eteBefore - 310);
  EXPECT_EQ(root->Total(), rootBefore - 310);
  EXPECT_EQ(h.session.TailleTotale(), rootBefore - 310);
  EXPECT_FALSE(server->Exists("site/Dossier été/sous dossier/f1.dat"));
}

TEST_F(Deletions, RefusedDeleKeepsTheFile) {
  Scan();
  TDossier* root = h.session.Racine();
  const Int64 before = root->OctetsTotal();
  const TRapportSuppression r =
      SupprimeFichiers(h.session, root, {FileOf(root, Wire("protégé.txt")), FileOf(root, u"moins 1023.bin")}, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Partielle);
  EXPECT_EQ(r.Supprimes, 1);
  ASSERT_EQ(r.Refus.size(), 1u);
  EXPECT_NE(r.Reponse.find(u"550"), String::npos);
  EXPECT_NE(FileOf(root, Wire("protégé.txt")), nullptr);
  EXPECT_TRUE(server->Exists("site/protégé.txt"));
  EXPECT_FALSE(server->Exists("site/moins 1023.bin"));
  EXPECT_EQ(root->OctetsTotal(), before - 1023);  // the refused file's 2 KiB stay
  // What was refused and why stays in panel 3.
  EXPECT_EQ(h.sink.panel[Panneau::Progression], TexteErreur(r.Refus[0]));
  EXPECT_NE(r.Refus[0].find(u"550"), String::npos);
  // With a refusal the log ends on an error, not on a note.
  ASSERT_FALSE(h.sink.errors.empty());
  EXPECT_EQ(h.sink.log.back(), h.sink.errors.back());
  EXPECT_EQ(h.sink.errors.back(), AppMsg(u"SupprBilan") + u" /site 1");
  const std::size_t erreurs = h.sink.errors.size();
  const TRapportSuppression only = SupprimeFichiers(h.session, root, {FileOf(root, Wire("protégé.txt"))}, Yes());
  EXPECT_EQ(only.Issue, TIssueSuppression::Refusee);
  EXPECT_EQ(root->OctetsTotal(), before - 1023);
  // Refused entirely: "0 item(s) deleted" is an error too.
  ASSERT_EQ(h.sink.errors.size(), erreurs + 1);
  EXPECT_EQ(h.sink.log.back(), h.sink.errors.back());
  EXPECT_EQ(h.sink.errors.back(), AppMsg(u"SupprBilan") + u" /site 0");
  CheckConsistent(root);
}

// The window failing on its own work during a deletion is a failure of the
// program, told as such: not a lost connection, which it is not.
TEST_F(Deletions, AFailureOfTheWindowIsNotALostConnection) {
  Scan();
  TDossier* root = h.session.Racine();
  h.sink.onFileRemoving = [](TFichier*) { throw Exception(u"the window failed"); };
  const TRapportSuppression r =
      SupprimeFichiers(h.session, root, {FileOf(root, u"exact 1024.bin"), FileOf(root, u"moins 1023.bin")}, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::EchecProgramme);
  EXPECT_EQ(r.Reponse, u"the window failed");
  const String texte = TexteErreur(FormatMsg(u"SupprErreurProgramme", u"the window failed"));
  EXPECT_EQ(h.sink.panel[Panneau::Progression], texte);
  EXPECT_NE(std::find(h.sink.errors.begin(), h.sink.errors.end(), texte), h.sink.errors.end());
  EXPECT_EQ(h.sink.log.back(), h.sink.errors.back());
  EXPECT_EQ(h.sink.deletionDone, 1);
  // The connection stands: nothing said it was lost.
  EXPECT_TRUE(h.session.ConnexionOuverte());
  for (const String& p : h.sink.panel0) EXPECT_NE(p, AppMsg(u"ConnexionPerdue"));
}

TEST_F(Deletions, EmptyFolder) {
  Scan();
  TDossier* root = h.session.Racine();
  TDossier* vide = Child(root, u"vide");
  const TRapportSuppression r = SupprimeDossier(h.session, vide, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(questions[0], FormatMsg(u"ConfirmDelFolder", u"vide"));
  EXPECT_EQ(server->Commands(), (std::vector<String>{u"CWD /site/vide", u"RMD /site/vide"}));
  EXPECT_FALSE(server->Exists("site/vide"));
  EXPECT_EQ(Child(root, u"vide"), nullptr);
  EXPECT_EQ(h.sink.removedFolders, std::vector<String>{u"/site/vide"});
  EXPECT_EQ(h.sink.panel[Panneau::Progression], AppMsg(u"SupprBilan") + u" /site/vide 1");
}

TEST_F(Deletions, FolderTotalsAfterRemoval) {
  Scan();
  TDossier* root = h.session.Racine();
  TDossier* ete = Child(root, Wire("Dossier été"));
  TDossier* sous = Child(ete, u"sous dossier");
  // One file first, then the folder with the other.
  ASSERT_EQ(SupprimeFichiers(h.session, sous, {FileOf(sous, u"f1.dat")}, Yes()).Issue, TIssueSuppression::Faite);
  const Int64 rootBefore = root->Total();
  const TRapportSuppression r = SupprimeDossier(h.session, sous, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(r.Supprimes, 2);  // f2.dat and the folder
  EXPECT_FALSE(server->Exists("site/Dossier été/sous dossier"));
  EXPECT_EQ(ete->Total(), 4);  // the sub-folder's 10 KiB left with it
  EXPECT_EQ(root->Total(), rootBefore - 10);
  EXPECT_EQ(h.session.TailleTotale(), rootBefore - 10);
  EXPECT_TRUE(ete->SousDossiers.empty());
  CheckConsistent(root);
}

TEST_F(Deletions, RefusedRmdKeepsTheFolder) {
  Scan();
  TDossier* root = h.session.Racine();
  const Int64 before = root->Total();
  // Not empty any more (a file came after the scan): the server refuses.
  server->MakeFile("site/vide/later.txt", 1);
  TDossier* vide = Child(root, u"vide");
  TRapportSuppression r = SupprimeDossier(h.session, vide, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Refusee);
  EXPECT_EQ(r.Reponse.substr(0, 3), u"550");
  EXPECT_EQ(h.sink.panel[Panneau::Progression], TexteErreur(vide->Nom + u": " + r.Reponse));
  EXPECT_EQ(Child(root, u"vide"), vide);
  EXPECT_TRUE(server->Exists("site/vide/later.txt"));
  // Refused by the server's rights.
  TDossier* auch = Child(Child(root, u"Leer"), u"auch leer");
  r = SupprimeDossier(h.session, auch, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Refusee);
  EXPECT_NE(Child(Child(root, u"Leer"), u"auch leer"), nullptr);
  EXPECT_TRUE(server->Exists("site/Leer/auch leer"));
  EXPECT_EQ(root->Total(), before);
  EXPECT_TRUE(h.sink.removedFolders.empty());
  EXPECT_EQ(h.sink.deletionDone, 2);
}

TEST_F(Deletions, NoSendsNothing) {
  Scan();
  TDossier* root = h.session.Racine();
  int asked = 0;
  auto no = [&](const String&) {
    ++asked;
    return false;
  };
  EXPECT_EQ(SupprimeDossier(h.session, Child(root, u"vide"), no).Issue, TIssueSuppression::Abandonnee);
  EXPECT_EQ(SupprimeFichiers(h.session, root, {FileOf(root, u"exact 1024.bin")}, no).Issue,
            TIssueSuppression::Abandonnee);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(server->Commands().empty());
  EXPECT_NE(Child(root, u"vide"), nullptr);
  EXPECT_EQ(h.sink.deletionDone, 0);
}

TEST_F(Deletions, RootCannotBeDeleted) {
  Scan();
  EXPECT_FALSE(PeutSupprimerDossier(h.session, h.session.Racine()));
  EXPECT_TRUE(PeutSupprimerDossier(h.session, Child(h.session.Racine(), u"vide")));
  EXPECT_EQ(SupprimeDossier(h.session, h.session.Racine(), Yes()).Issue, TIssueSuppression::Impossible);
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(server->Commands().empty());
  TDossier stranger;
  EXPECT_EQ(SupprimeDossier(h.session, &stranger, Yes()).Issue, TIssueSuppression::Impossible);
  EXPECT_EQ(SupprimeFichiers(h.session, h.session.Racine(), {}, Yes()).Issue, TIssueSuppression::Impossible);
}

TEST_F(Deletions, FailedCwdSendsNoDele) {
  Scan();
  TDossier* a = Child(h.session.Racine(), u"a");
  std::filesystem::remove_all(server->PathOf("site/a"));
  const TRapportSuppression r = SupprimeFichiers(h.session, a, {FileOf(a, u"a.bin")}, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::EchecCwd);
  EXPECT_EQ(server->Commands(), std::vector<String>{u"CWD /site/a"});
  EXPECT_NE(FileOf(a, u"a.bin"), nullptr);
  EXPECT_EQ(h.sink.deletionDone, 1);  // the common end still runs
  EXPECT_EQ(h.sink.panel[Panneau::Progression], TexteErreur(u"CWD /site/a: " + r.Reponse));
}

TEST_F(Deletions, RootFilesOfAScanWithoutStartFolder) {
  Scan(String());
  TDossier* root = h.session.Racine();
  EXPECT_EQ(root->Chemin, u"/");
  const TRapportSuppression r = SupprimeFichiers(h.session, root, {FileOf(root, u"top.bin")}, Yes());
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(server->Commands(), (std::vector<String>{u"CWD /", u"DELE top.bin"}));  // never an empty CWD
  EXPECT_FALSE(server->Exists("top.bin"));
  // A sub-folder of such a scan: its absolute path.
  TDossier* vide = Child(Child(root, u"site"), u"vide");
  EXPECT_EQ(SupprimeDossier(h.session, vide, Yes()).Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server->Exists("site/vide"));
}

// A server whose login folder is /site.
TEST(DeletionsAnchored, RootFilesAndFoldersOfALoginFolderOtherThanRoot) {
  FtpServerOptions o;
  o.loginFolder = "/site";
  FtpServer server(o);
  server.Start();
  server.MakeFile("site/f.bin", 4096);
  server.MakeDir("site/vide");
  server.MakeFile("f.bin", 4096);  // same names at the server's root
  server.MakeDir("vide");
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  server.ClearCommands();
  TDossier* root = h.session.Racine();
  auto yes = [](const String&) { return true; };
  EXPECT_EQ(SupprimeFichiers(h.session, root, {FileOf(root, u"f.bin")}, yes).Issue, TIssueSuppression::Faite);
  EXPECT_EQ(SupprimeDossier(h.session, Child(root, u"vide"), yes).Issue, TIssueSuppression::Faite);
  EXPECT_EQ(server.Commands(),
            (std::vector<String>{u"CWD /site", u"DELE f.bin", u"CWD /site/vide", u"RMD /site/vide"}));
  EXPECT_FALSE(server.Exists("site/f.bin"));
  EXPECT_FALSE(server.Exists("site/vide"));
  EXPECT_TRUE(server.Exists("f.bin"));  // the wrong ones are untouched
  EXPECT_TRUE(server.Exists("vide"));
}

TEST_F(Deletions, NeverDuringAScan) {
  Scan();
  // Whatever triggers it: from the sink while the scan hands its folders
  // over, and from the user-interface thread between two hand-overs.
  int asked = 0;
  auto count = [&](const String&) {
    ++asked;
    return true;
  };
  std::vector<TIssueSuppression> during;
  h.sink.onFolder = [&](TDossier* d) {
    if (d->Pere) {
      EXPECT_FALSE(PeutSupprimerDossier(h.session, d));
      during.push_back(SupprimeDossier(h.session, d, count).Issue);
      during.push_back(SupprimeFichiers(h.session, d->Pere, {}, count).Issue);
    }
  };
  h.sink.onFile = [&](TFichier* f) { during.push_back(SupprimeFichiers(h.session, f->Dossier, {f}, count).Issue); };
  ASSERT_TRUE(h.Connect(h.Params(*server, u"/site")));
  EXPECT_TRUE(h.session.ScanEnCours());
  EXPECT_FALSE(PeutSupprimerFichiers(h.session, 1));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_FALSE(during.empty());
  for (TIssueSuppression i : during) EXPECT_EQ(i, TIssueSuppression::Impossible);
  EXPECT_EQ(asked, 0);
  for (const String& c : server->Commands()) {
    EXPECT_NE(c.substr(0, 4), u"DELE");
    EXPECT_NE(c.substr(0, 3), u"RMD");
  }
  // A scan started while the confirmation box is open replaces the model:
  // the deletion then stops without touching the old folder.
  h.sink.onFolder = nullptr;
  h.sink.onFile = nullptr;
  server->ClearCommands();
  TDossier* vide = Child(h.session.Racine(), u"vide");
  const TRapportSuppression r = SupprimeDossier(h.session, vide, [&](const String&) {
    h.session.Connecte(h.Params(*server, u"/site"));
    return true;
  });
  EXPECT_EQ(r.Issue, TIssueSuppression::Impossible);
  ASSERT_TRUE(h.PumpUntil([&] { return !h.session.LoginEnCours(); }));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_TRUE(server->Exists("site/vide"));
  for (const String& c : server->Commands()) EXPECT_NE(c.substr(0, 3), u"RMD");
}

TEST_F(Deletions, NoScanStartsDuringADeletion) {
  Scan();
  TDossier* root = h.session.Racine();
  const int startedBefore = h.sink.started;
  std::vector<bool> attempts;
  h.sink.onFileRemoving = [&](TFichier*) {
    EXPECT_TRUE(h.session.SuppressionEnCours());
    attempts.push_back(h.session.LanceScan(u"/site", server->Host(), server->Port()));
    attempts.push_back(h.session.Connecte(h.Params(*server, u"/site")));
    // Nor a second deletion inside the first.
    attempts.push_back(SupprimeDossier(h.session, Child(root, u"vide"), Yes()).Issue == TIssueSuppression::Faite);
  };
  const TRapportSuppression r =
      SupprimeFichiers(h.session, root, {FileOf(root, u"exact 1024.bin")}, [](const String&) { return true; });
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(attempts, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(h.sink.started, startedBefore);
  EXPECT_FALSE(h.session.ScanEnCours());
  EXPECT_FALSE(h.session.SuppressionEnCours());
  EXPECT_TRUE(server->Exists("site/vide"));
}

}  // namespace

// ---------------------------------------------------------------- folders with contents

namespace {

// site/tree: files, nested sub-folders, an empty one, and a link out of it
// to site/decoy; beside it folders whose names and files look alike.
constexpr const char* kTreePaths[] = {"tree",          "tree/t1.bin", "tree/t2.bin",        "tree/a",
                                      "tree/a/a1.bin", "tree/a/deep", "tree/a/deep/d1.bin", "tree/a/deep/d2.bin",
                                      "tree/b",        "tree/c",      "tree/c/c1.bin",      "tree/to decoy"};
constexpr const char* kDecoyPaths[] = {"decoy/t1.bin", "decoy/a/a1.bin", "tree2/t1.bin", "t1.bin"};

void MakeTree(FtpServer& server) {
  server.MakeFile("site/tree/t1.bin", 3 * 1024);
  server.MakeFile("site/tree/t2.bin", 1524);
  server.MakeFile("site/tree/a/a1.bin", 10 * 1024);
  server.MakeFile("site/tree/a/deep/d1.bin", 20 * 1024);
  server.MakeFile("site/tree/a/deep/d2.bin", 5 * 1024);
  server.MakeDir("site/tree/b");
  server.MakeFile("site/tree/c/c1.bin", 7 * 1024);
  server.MakeFile("site/decoy/t1.bin", 2 * 1024);
  server.MakeFile("site/decoy/a/a1.bin", 4 * 1024);
  server.MakeFile("site/tree2/t1.bin", 1024);
  server.MakeFile("site/t1.bin", 1024);
}

FtpServerOptions DeletionTreeOptions() {
  FtpServerOptions o;
  o.symlinks = {{"site/tree/to decoy", "../decoy"}};
  return o;
}

// Where each DELE and RMD acted, following the CWDs the server accepted
// (those in Refused it did not), so that a DELE sent in the wrong folder
// shows.
std::vector<String> Targets(const std::vector<String>& Commands, const std::vector<std::string>& Refused) {
  std::vector<String> out;
  String cwd = u"/";
  for (const String& c : Commands) {
    auto arg = [&](std::size_t n) { return c.substr(n); };
    if (c.rfind(u"CWD ", 0) == 0) {
      if (std::find(Refused.begin(), Refused.end(), Bytes(arg(4))) == Refused.end()) cwd = arg(4);
    } else if (c.rfind(u"DELE ", 0) == 0 || c.rfind(u"RMD ", 0) == 0) {
      const String what = arg(c.find(u' ') + 1);
      out.push_back(c.substr(0, c.find(u' ') + 1) + (what[0] == u'/' ? what : cwd + u"/" + what));
    }
  }
  return out;
}

struct TreeCase {
  const char* name;
  std::vector<std::string> refuseDele, refuseRmd, refuseCwd;  // server paths
  std::vector<std::string> kept;                              // of kTreePaths
  TIssueSuppression issue;
};

TEST(DeletionsOfFolders, ContentsGoFirstAndOnlyWhatTheServerRemovedLeavesTheModel) {
  const std::vector<TreeCase> cases = {
      {"everything goes", {}, {}, {}, {}, TIssueSuppression::Faite},
      {"a refused DELE deep inside keeps the file and its folders",
       {"/site/tree/a/deep/d2.bin"},
       {},
       {},
       {"tree", "tree/a", "tree/a/deep", "tree/a/deep/d2.bin"},
       TIssueSuppression::Partielle},
      {"a refused RMD keeps that folder and the ones above",
       {},
       {"/site/tree/b"},
       {},
       {"tree", "tree/b"},
       TIssueSuppression::Partielle},
      {"a refused CWD deletes nothing in that folder",
       {},
       {},
       {"/site/tree/c"},
       {"tree", "tree/c", "tree/c/c1.bin"},
       TIssueSuppression::Partielle},
      {"a refused first CWD deletes nothing at all",
       {},
       {},
       {"/site/tree"},
       {std::begin(kTreePaths), std::end(kTreePaths)},
       TIssueSuppression::EchecCwd},
  };
  for (const TreeCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    FtpServerOptions o = DeletionTreeOptions();
    o.refuseDele = tc.refuseDele;
    o.refuseRmd = tc.refuseRmd;
    o.refuseCwd = tc.refuseCwd;
    FtpServer server(o);
    server.Start();
    MakeTree(server);
    Harness<> h;
    ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
    ASSERT_TRUE(h.RunToEnd());
    TDossier* root = h.session.Racine();
    TDossier* tree = Child(root, u"tree");
    ASSERT_NE(tree, nullptr);
    if (tc.refuseCwd.empty()) {
      // The scan walked the link like a folder: the decoy's files are there too.
      TDossier* link = Child(tree, u"to decoy");
      ASSERT_NE(link, nullptr);
      EXPECT_TRUE(link->Lien);
      EXPECT_NE(FileOf(link, u"t1.bin"), nullptr);
    }
    server.ClearCommands();

    const TRapportSuppression r = SupprimeDossier(h.session, tree, [](const String&) { return true; });
    EXPECT_EQ(r.Issue, tc.issue);

    // On the server: what was kept, nothing else of the tree, and all of
    // the look-alikes.
    for (const char* p : kTreePaths) {
      const bool kept = std::find(tc.kept.begin(), tc.kept.end(), p) != tc.kept.end();
      EXPECT_EQ(server.Exists(std::string("site/") + p), kept) << p;
    }
    for (const char* p : kDecoyPaths) EXPECT_TRUE(server.Exists(std::string("site/") + p)) << p;
    EXPECT_EQ(r.Supprimes, static_cast<int>(std::size(kTreePaths) - tc.kept.size()));
    const std::vector<String> commands = server.Commands();
    for (const String& t : Targets(commands, tc.refuseCwd))
      EXPECT_TRUE(t.find(u" /site/tree/") != String::npos || t == u"RMD /site/tree") << Bytes(t);
    if (tc.kept.empty()) {
      // Depth-first: the folder itself last.
      ASSERT_FALSE(commands.empty());
      EXPECT_EQ(commands.back(), u"RMD /site/tree");
      EXPECT_EQ(Child(root, u"tree"), nullptr);
      EXPECT_TRUE(HasCommand(h.sink.panel3, FormatMsg(u"DelFolder", u"deep")));
      EXPECT_TRUE(HasCommand(h.sink.panel3, FormatMsg(u"DelFile", u"d1.bin")));
      EXPECT_EQ(h.sink.panel[Panneau::Progression], AppMsg(u"SupprBilan") + u" /site/tree " + IntToStr(r.Supprimes));
    } else {
      // No RMD for a folder that keeps something (but the refused one's).
      for (const std::string& k : tc.kept) {
        if (std::find(tc.refuseRmd.begin(), tc.refuseRmd.end(), "/site/" + k) == tc.refuseRmd.end()) {
          EXPECT_FALSE(HasCommand(commands, u"RMD /site/" + Wire(k))) << k;
        }
      }
      EXPECT_EQ(h.sink.panel[Panneau::Progression].rfind(TexteErreur(String()), 0), 0u);
      ASSERT_EQ(r.Refus.size(), 1u);
      EXPECT_NE(r.Refus[0].find(u"550"), String::npos);
    }

    // The model is what is on disk now, with sums that add up.
    CheckConsistent(root);
    ExpectedMap expected;
    std::set<std::string> refused;
    for (const std::string& c : tc.refuseCwd) refused.insert(c.substr(std::string("/site/").size()));
    const Int64 total = ExpectedWalk(server.PathOf("site"), "", refused, expected);
    CompareWithDisk(root, expected);
    EXPECT_EQ(root->OctetsTotal(), total);
    EXPECT_EQ(h.session.TailleTotale(), total / 1024);
    EXPECT_EQ(h.sink.deletionDone, 1);
  }
}

// Deletes D answering Yes: the report, and the questions asked.
std::pair<TRapportSuppression, std::vector<String>> SupprimeEnRepondantOui(Harness<>& h, TDossier* D) {
  std::vector<String> questions;
  const TRapportSuppression r = SupprimeDossier(h.session, D, [&](const String& q) {
    questions.push_back(q);
    return true;
  });
  return {r, questions};
}

// A link to a folder, chosen alone: the question says that the link alone
// goes, and one DELE of the link is all that is sent; its target stays.
TEST(DeletionsOfFolders, ALinkIsAskedAboutAsALinkAndGoesAlone) {
  FtpServer server(DeletionTreeOptions());
  server.Start();
  MakeTree(server);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  TDossier* link = Child(Child(h.session.Racine(), u"tree"), u"to decoy");
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->Lien);
  server.ClearCommands();
  const auto [r, questionLien] = SupprimeEnRepondantOui(h, link);
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(questionLien, std::vector<String>{FormatMsg(u"ConfirmDelLien", u"to decoy")});
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /site/tree", u"DELE /site/tree/to decoy"}));
  EXPECT_FALSE(server.Exists("site/tree/to decoy"));
  for (const char* p : kDecoyPaths) EXPECT_TRUE(server.Exists(std::string("site/") + p)) << p;
  // A folder is still asked about with its contents.
  std::vector<String> questions;
  EXPECT_EQ(SupprimeDossier(h.session, Child(Child(h.session.Racine(), u"tree"), u"b"),
                            [&](const String& q) {
                              questions.push_back(q);
                              return false;
                            })
                .Issue,
            TIssueSuppression::Abandonnee);
  EXPECT_EQ(questions, std::vector<String>{FormatMsg(u"ConfirmDelFolder", u"b")});
}

// A link that leads to no folder (to a file, or nowhere) is asked about as
// such, not as a link to "the folder it leads to", and goes alone with one
// DELE, as any link; the file it leads to stays.
TEST(DeletionsOfFolders, ALinkThatIsNotAFolderIsNotAskedAboutAsOne) {
  FtpServerOptions o;
  o.symlinks = {{"site/to file", "f.bin"}, {"site/dangling", "missing.bin"}};
  FtpServer server(o);
  server.Start();
  server.MakeFile("site/f.bin", 3000);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  for (const char16_t* nom : {u"to file", u"dangling"}) {
    SCOPED_TRACE(Bytes(nom));
    TDossier* link = Child(h.session.Racine(), nom);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->Lien);
    server.ClearCommands();
    const auto [r, questions] = SupprimeEnRepondantOui(h, link);
    EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
    EXPECT_EQ(questions, std::vector<String>{FormatMsg(u"ConfirmDelLienPasUnDossier", nom)});
    EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /site", u"DELE /site/" + String(nom)}));
    EXPECT_EQ(Child(h.session.Racine(), nom), nullptr);
  }
  EXPECT_TRUE(server.Exists("site/f.bin"));
  EXPECT_EQ(h.session.Racine()->OctetsTotal(), 3000);
  // The server no longer lists the links (a dangling one never "exists" as
  // a file, and under Wine no link does): the file they led to is left.
  ASSERT_TRUE(h.session.LanceScan(u"/site", server.Host(), server.Port()));
  ASSERT_TRUE(h.RunToEnd());
  EXPECT_EQ(Child(h.session.Racine(), u"to file"), nullptr);
  EXPECT_EQ(Child(h.session.Racine(), u"dangling"), nullptr);
  EXPECT_NE(FileOf(h.session.Racine(), u"f.bin"), nullptr);
}

// ---------------------------------------------------------------- a dropped connection

struct DroppedConnection : testing::Test {
  void SetUp() override {
    FtpServerOptions o = DeletionTreeOptions();
    // For sessions made to start there: their PWD is never answered.
    o.holdPwd = {"/held"};
    server = std::make_unique<FtpServer>(o);
    server->Start();
    MakeTree(*server);
    h.session.DelaiSondeMs = 1000;
    ASSERT_TRUE(h.Connect(h.Params(*server, u"/site")));
    ASSERT_TRUE(h.RunToEnd());
    root = h.session.Racine();
    tree = Child(root, u"tree");
    ASSERT_NE(tree, nullptr);
    before = root->Total();
    server->ClearCommands();
  }

  static bool Yes(const String&) { return true; }

  // Premier and Second made in tree, then a new connection and scan: tree
  // as the new model holds it.
  TDossier* TwoFilesScanned(const String& Premier, const String& Second) {
    server->MakeFile("site/tree/" + Bytes(Premier), 1024);
    server->MakeFile("site/tree/" + Bytes(Second), 1024);
    EXPECT_TRUE(h.Connect(h.Params(*server, u"/site")));
    EXPECT_TRUE(h.RunToEnd());
    return Child(h.session.Racine(), u"tree");
  }

  // Nothing was deleted, on the server or in the model, and the user was told.
  void NothingDeleted(const TRapportSuppression& r) {
    EXPECT_EQ(r.Issue, TIssueSuppression::EchecConnexion);
    EXPECT_EQ(r.Supprimes, 0);
    for (const char* p : kTreePaths) EXPECT_TRUE(server->Exists(std::string("site/") + p)) << p;
    for (const String& c : server->Commands()) {
      EXPECT_NE(c.rfind(u"DELE", 0), 0u) << Bytes(c);
      EXPECT_NE(c.rfind(u"RMD", 0), 0u) << Bytes(c);
    }
    EXPECT_EQ(Child(root, u"tree"), tree);
    EXPECT_EQ(root->Total(), before);
    EXPECT_EQ(h.session.TailleTotale(), before);
    EXPECT_EQ(h.sink.panel[Panneau::Progression].rfind(TexteErreur(String()), 0), 0u);
    EXPECT_EQ(h.sink.deletionDone, 1);
  }

  std::unique_ptr<FtpServer> server;
  Harness<> h;
  TDossier* root = nullptr;
  TDossier* tree = nullptr;
  Int64 before = 0;
};

TEST_F(DroppedConnection, IsLoggedInAgainOnceAndTheDeletionGoesOn) {
  using F = FtpServer::SessionFault;
  const std::pair<const char*, F> faults[] = {{"closed", F::Close}, {"421", F::Reply421}, {"no reply", F::Mute}};
  for (const auto& [name, fault] : faults) {
    SCOPED_TRACE(name);
    const std::string file = std::string("tree/") + name + ".bin";
    server->MakeFile("site/" + file, 1024);
    ASSERT_TRUE(h.session.LanceScan(u"/site", server->Host(), server->Port()));
    ASSERT_TRUE(h.RunToEnd());
    TDossier* t = Child(h.session.Racine(), u"tree");
    TFichier* f = FileOf(t, Wire(name) + u".bin");
    ASSERT_NE(f, nullptr);
    const Int64 total = h.session.TailleTotale();
    server->FaultSessions(fault);
    server->ClearCommands();
    h.sink.panel0.clear();
    const auto started = std::chrono::steady_clock::now();
    const TRapportSuppression r = SupprimeFichiers(h.session, t, {f}, Yes);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
    EXPECT_FALSE(server->Exists("site/" + file));
    EXPECT_EQ(h.session.TailleTotale(), total - 1);
    // A new log-in, the login folder checked, then the deletion.
    const std::vector<String> c = server->Commands();
    const auto user = std::find(c.begin(), c.end(), u"USER " + server->User());
    const auto pwd = std::find(user, c.end(), u"PWD");
    const auto cwd = std::find(pwd, c.end(), u"CWD /site/tree");
    ASSERT_NE(cwd, c.end());
    EXPECT_EQ(std::next(cwd), std::find(c.begin(), c.end(), u"DELE " + Wire(name) + u".bin"));
    EXPECT_EQ(std::count_if(c.begin(), c.end(), [](const String& x) { return x.rfind(u"USER", 0) == 0; }), 1);
    EXPECT_EQ(h.sink.panel0, std::vector<String>{AppMsg(u"Connecte")});
    EXPECT_EQ(h.sink.connected, std::optional<bool>(true));
    // The log said why it logged in again, naming the CWD that found the
    // connection gone, once.
    const String modele = MessageTraduit(u"Reconnexion", {u"\u0001"}, u"\u0001");
    const String debut = modele.substr(0, modele.find(u'\u0001')) + u"CWD /site/tree: ";
    EXPECT_EQ(
        std::count_if(h.sink.log.begin(), h.sink.log.end(), [&](const String& l) { return l.rfind(debut, 0) == 0; }),
        1);
    h.sink.log.clear();
  }
  // A folder with its contents after a drop too.
  ASSERT_TRUE(h.session.LanceScan(u"/site", server->Host(), server->Port()));
  ASSERT_TRUE(h.RunToEnd());
  server->FaultSessions(FtpServer::SessionFault::Close);
  const TRapportSuppression r = SupprimeDossier(h.session, Child(h.session.Racine(), u"tree"), Yes);
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server->Exists("site/tree"));
  EXPECT_TRUE(server->Exists("site/decoy/t1.bin"));
}

TEST_F(DroppedConnection, AFailedLogInDeletesNothing) {
  server->FaultSessions(FtpServer::SessionFault::Close, {.password = "changed"});
  NothingDeleted(SupprimeDossier(h.session, tree, Yes));
  EXPECT_EQ(h.sink.panel[Panneau::Progression].rfind(TexteErreur(u"Login "), 0), 0u);
  EXPECT_NE(h.sink.panel[Panneau::Progression].find(u"530"), String::npos);
  EXPECT_EQ(h.sink.panel[Panneau::Connexion], AppMsg(u"Erreur"));
  EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
}

TEST_F(DroppedConnection, AnotherLoginFolderDeletesNothingUntilItIsTheSameAgain) {
  server->FaultSessions(FtpServer::SessionFault::Close, {.loginFolder = "/site"});
  NothingDeleted(SupprimeFichiers(h.session, tree, {FileOf(tree, u"t1.bin")}, Yes));
  EXPECT_NE(h.sink.panel[Panneau::Progression].find(u"\"/site\""), String::npos);
  EXPECT_EQ(h.sink.panel[Panneau::Connexion], AppMsg(u"Erreur"));
  // The connection was closed: Delete is not offered again before Connect.
  EXPECT_TRUE(HasCommand(server->Commands(), u"QUIT"));
  server->ClearCommands();
  EXPECT_FALSE(PeutSupprimerDossier(h.session, tree));
  EXPECT_EQ(SupprimeDossier(h.session, tree, Yes).Issue, TIssueSuppression::Impossible);
  EXPECT_TRUE(server->Commands().empty());
  server->FaultSessions(FtpServer::SessionFault::None, {.loginFolder = "/"});
  ASSERT_TRUE(h.Connect(h.Params(*server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  const TRapportSuppression r = SupprimeDossier(h.session, Child(h.session.Racine(), u"tree"), Yes);
  EXPECT_EQ(r.Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server->Exists("site/tree"));
  EXPECT_EQ(h.sink.panel[Panneau::Connexion], AppMsg(u"Connecte"));
}

// The log-in again whose login folder is never told (its PWD unanswered
// in time): the folder is unknown and the connection out of step, so it
// fails, closed, and nothing is deleted; it never reads "Connected".
TEST_F(DroppedConnection, ALoginFolderUnansweredInTheLogInAgainDeletesNothing) {
  server->MakeDir("held");
  h.session.DelaiLoginMs = 1000;
  server->FaultSessions(FtpServer::SessionFault::Close, {.loginFolder = "/held"});
  h.sink.panel0.clear();
  NothingDeleted(SupprimeFichiers(h.session, tree, {FileOf(tree, u"t1.bin")}, Yes));
  EXPECT_EQ(h.sink.panel[Panneau::Progression].rfind(TexteErreur(u"PWD: "), 0), 0u)
      << Bytes(h.sink.panel[Panneau::Progression]);
  EXPECT_EQ(h.sink.panel0, std::vector<String>{AppMsg(u"Erreur")});
  EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
  EXPECT_FALSE(h.session.ConnexionOuverte());
  EXPECT_FALSE(HasCommand(server->Commands(), u"CWD /site/tree"));
}

// The connection lost under a deletion (closed, reset, or closed after a
// 421): the deletion stops there, the log says why before the closing line,
// and the connection is told lost and closed: Delete is no longer offered.
TEST_F(DroppedConnection, ALossUnderADeletionIsToldAndNothingMoreIsSentOnIt) {
  using F = FtpServer::SessionFault;
  const std::tuple<const char*, F, const char16_t*> cas[] = {
      {"closed", F::Close, u"127.0.0.1:"}, {"reset", F::Reset, u"(10054)"}, {"421", F::Reply421, u": 421 "}};
  for (const auto& [name, fault, pourquoi] : cas) {
    SCOPED_TRACE(name);
    const String premier = Wire(name) + u"-1.bin", second = Wire(name) + u"-2.bin";
    TDossier* t = TwoFilesScanned(premier, second);
    ASSERT_NE(t, nullptr);
    const std::string tenu = "site/tree/" + Bytes(second);
    server->HoldDele(tenu);
    h.sink.log.clear();
    h.sink.errors.clear();
    std::optional<TRapportSuppression> fin;
    const TRapportSuppression r = LanceSuppressionFichiers(h.session, t, {FileOf(t, premier), FileOf(t, second)}, Yes,
                                                           [&](const TRapportSuppression& R) { fin = R; });
    ASSERT_EQ(r.Issue, TIssueSuppression::EnCours);
    ASSERT_TRUE(h.PumpUntil([&] { return server->DeleHeld(tenu); }));
    server->FaultSessions(fault);
    ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value(); }));
    EXPECT_EQ(fin->Issue, TIssueSuppression::EchecConnexion);
    EXPECT_EQ(fin->Supprimes, 1);
    ASSERT_GE(h.sink.errors.size(), 2u);
    const String raison = h.sink.errors[h.sink.errors.size() - 2];
    EXPECT_EQ(raison.rfind(TexteErreur(u"DELE " + second + u": "), 0), 0u) << Bytes(raison);
    EXPECT_NE(raison.find(pourquoi), String::npos) << Bytes(raison);
    EXPECT_EQ(h.sink.errors.back(), AppMsg(u"SupprBilan") + u" /site/tree 1");
    EXPECT_EQ(h.sink.log.back(), h.sink.errors.back()) << "the closing line is not the last";
    EXPECT_EQ(h.sink.panel[Panneau::Connexion], AppMsg(u"ConnexionPerdue"));
    EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
    EXPECT_FALSE(PeutSupprimerDossier(h.session, t));
    EXPECT_FALSE(PeutSupprimerFichiers(h.session, 1));
    server->ClearCommands();
    EXPECT_EQ(SupprimeDossier(h.session, t, Yes).Issue, TIssueSuppression::Impossible);
    EXPECT_TRUE(server->Commands().empty());
    server->ReleaseDele(tenu);
  }
}

// The user's stop (Esc, the busy bar, Disconnect) while the server sits on
// a command and never answers it: once the stop has waited its grace it
// breaks the client's wait, and the deletion ends as stopped, not as a
// connection lost: a note closes the log, panel 0 never reads "Connection
// lost", and nothing more is sent (no log-in again, no CWD again, no DELE
// after the one the server sits on). The connection, out of step, closes.
// A stop that comes while the connection is logged in again ends the log-in
// there: nothing more is sent, and the connection reads "Disconnected",
// never "Error".
TEST_F(DroppedConnection, TheUsersStopIsAStopWhereverItBreaksAWait) {
  enum class TOu { PremierCwd, Dele, Relogin };
  const struct {
    const char* Nom;
    TGeste Geste;
    TOu Ou;
  } cas[] = {
      {"Esc while the server sits on a DELE", TGeste::Echap, TOu::Dele},
      {"Disconnect while the server sits on a DELE", TGeste::Deconnexion, TOu::Dele},
      {"Esc while the first CWD waits", TGeste::Echap, TOu::PremierCwd},
      {"Disconnect while the first CWD waits", TGeste::Deconnexion, TOu::PremierCwd},
      {"Esc during the log-in again", TGeste::Echap, TOu::Relogin},
      {"Disconnect during the log-in again", TGeste::Deconnexion, TOu::Relogin},
  };
  // A short grace; the first CWD waits as long as the client's own time-out.
  h.session.DelaiArretMs = 200;
  h.session.DelaiSondeMs = 0;
  int n = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const String premier = u"stop" + IntToStr(n) + u"-1.bin", second = u"stop" + IntToStr(n) + u"-2.bin";
    ++n;
    TDossier* t = TwoFilesScanned(premier, second);
    ASSERT_NE(t, nullptr);
    const std::string tenu = "site/tree/" + Bytes(second);
    if (c.Ou == TOu::Dele) {
      server->HoldDele(tenu);
    } else if (c.Ou == TOu::PremierCwd) {
      server->FaultSessions(FtpServer::SessionFault::Mute);
    } else {
      // The first CWD finds the connection closed; the worker is held at
      // the new log-in's USER until the stop has been asked.
      server->FaultSessions(FtpServer::SessionFault::Close);
      StopALEnvoi(h, u"USER " + server->User(), [this, geste = c.Geste] { Arrete(h, geste); });
    }
    server->ClearCommands();
    h.sink.log.clear();
    h.sink.errors.clear();
    h.sink.panel0.clear();
    std::optional<TRapportSuppression> fin;
    ASSERT_EQ(LanceSuppressionFichiers(h.session, t, {FileOf(t, premier), FileOf(t, second)}, Yes,
                                       [&](const TRapportSuppression& R) { fin = R; })
                  .Issue,
              TIssueSuppression::EnCours);
    if (c.Ou == TOu::Dele) {
      ASSERT_TRUE(h.PumpUntil([&] { return server->DeleHeld(tenu); }));
    } else if (c.Ou == TOu::PremierCwd) {
      ASSERT_TRUE(h.PumpUntil([&] { return HasCommand(server->Commands(), u"CWD /site/tree"); }));
    }
    if (c.Ou == TOu::Relogin) {
      ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value() && !h.session.Occupee(); }));
      h.ftp.OnStatus = nullptr;
    } else if (c.Geste == TGeste::Echap) {
      h.session.WaitClick();
      ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value(); }));
    } else {
      h.session.Deconnecte();
      ASSERT_TRUE(fin.has_value());
    }
    EXPECT_EQ(fin->Issue, TIssueSuppression::Arretee);
    EXPECT_EQ(fin->Supprimes, c.Ou == TOu::Dele ? 1 : 0);
    EXPECT_TRUE(server->Exists(tenu));
    if (c.Ou == TOu::Dele) {
      // The DELE went and was never answered: the server may still carry
      // it out, and the closing line names the file rather than count it.
      EXPECT_EQ(fin->Inconnu, second);
      EXPECT_EQ(fin->Restants, 0);
      ExpectStoppedNotLost(
          h, MessageTraduit(u"SupprBilanArretInconnu", {u"/site/tree", u"1", second}, u"/site/tree 1 " + second));
      EXPECT_NE(BilanArret(*fin).find(second), String::npos) << Bytes(BilanArret(*fin));
    } else {
      EXPECT_TRUE(fin->Inconnu.empty());
      ExpectStoppedNotLost(h, AppMsg(u"SupprBilanArret") + u" /site/tree 0");
    }
    EXPECT_EQ(std::count(h.sink.panel0.begin(), h.sink.panel0.end(), AppMsg(u"Erreur")), 0);
    const std::vector<String> commandes = server->Commands();
    if (c.Ou == TOu::Relogin) {
      // The CWD went into the closed connection; of the log-in, USER alone.
      EXPECT_EQ(commandes, std::vector<String>{u"USER " + server->User()});
      continue;
    }
    EXPECT_EQ(std::count(commandes.begin(), commandes.end(), u"CWD /site/tree"), 1);
    EXPECT_EQ(
        std::count_if(commandes.begin(), commandes.end(), [](const String& x) { return x.rfind(u"DELE", 0) == 0; }),
        c.Ou == TOu::Dele ? 2 : 0);
    for (const String& x : commandes) EXPECT_NE(x.rfind(u"USER", 0), 0u) << Bytes(x);
    if (c.Ou == TOu::Dele) server->ReleaseDele(tenu);
  }
}

// Once the user asked the deletion to end, the probe's own time-out ending
// the first CWD's wait, well before the stop's grace, ends it as stopped:
// no log-in again, nothing more sent, and the connection, its reply still
// owed, closed and told disconnected.
TEST_F(DroppedConnection, TheUsersStopIsAStopWhenTheProbesTimeOutEndsTheWait) {
  int n = 0;
  for (const TGeste geste : {TGeste::Echap, TGeste::Deconnexion}) {
    SCOPED_TRACE(NomGeste(geste));
    const String premier = u"sonde" + IntToStr(n) + u"-1.bin", second = u"sonde" + IntToStr(n) + u"-2.bin";
    ++n;
    TDossier* t = TwoFilesScanned(premier, second);
    ASSERT_NE(t, nullptr);
    h.session.DelaiSondeMs = 1500;
    ASSERT_GT(h.session.DelaiArretMs, 4000);
    server->FaultSessions(FtpServer::SessionFault::Mute);
    server->ClearCommands();
    h.sink.log.clear();
    h.sink.errors.clear();
    h.sink.panel0.clear();
    StopALEnvoi(h, u"CWD /site/tree", [this, geste] { Arrete(h, geste); });
    std::optional<TRapportSuppression> fin;
    ASSERT_EQ(LanceSuppressionFichiers(h.session, t, {FileOf(t, premier), FileOf(t, second)}, Yes,
                                       [&](const TRapportSuppression& R) { fin = R; })
                  .Issue,
              TIssueSuppression::EnCours);
    ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value() && !h.session.Occupee(); }));
    EXPECT_EQ(fin->Issue, TIssueSuppression::Arretee);
    EXPECT_EQ(fin->Supprimes, 0);
    EXPECT_TRUE(fin->Inconnu.empty());
    ExpectStoppedNotLost(h, AppMsg(u"SupprBilanArret") + u" /site/tree 0");
    EXPECT_EQ(server->Commands(), std::vector<String>{u"CWD /site/tree"});
    EXPECT_FALSE(h.session.DernierArretForce());  // the time-out ended it
  }
}

// A DELE whose reply stops after its first line ("250-", then nothing) is
// not done: the file is not counted deleted and stays in the model, and
// the connection, a reply owed, closes. The user's stop names it as the
// removal it gave up on; the client's time-out, without a stop, is a lost
// connection.
TEST(DeletionWorker, ADeleWhoseReplyIsCutIsNotCountedDeleted) {
  for (const bool arret : {true, false}) {
    SCOPED_TRACE(arret ? "Esc" : "the client's time-out");
    FtpServer server({.holdDele = {"site/d/h.bin"}, .holdDeleFirstLine = true});
    server.Start();
    server.MakeFile("site/d/h.bin", 4096);
    Harness<> h;
    h.session.DelaiArretMs = 200;
    ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
    ASSERT_TRUE(h.RunToEnd());
    TDossier* d = Child(h.session.Racine(), u"d");
    ASSERT_NE(d, nullptr);
    h.ftp.Timeout = arret ? 60000 : 1000;
    h.sink.panel0.clear();
    std::optional<TRapportSuppression> fin;
    ASSERT_EQ(LanceSuppressionFichiers(
                  h.session, d, {FileOf(d, u"h.bin")}, [](const String&) { return true; },
                  [&](const TRapportSuppression& R) { fin = R; })
                  .Issue,
              TIssueSuppression::EnCours);
    ASSERT_TRUE(h.PumpUntil([&] { return server.DeleHeld("site/d/h.bin"); }));
    if (arret) h.session.WaitClick();
    ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value() && !h.session.Occupee(); }));
    EXPECT_EQ(fin->Supprimes, 0);
    EXPECT_NE(FileOf(d, u"h.bin"), nullptr);
    EXPECT_TRUE(h.sink.removedFiles.empty());
    EXPECT_FALSE(h.session.ConnexionOuverte());
    if (arret) {
      EXPECT_EQ(fin->Issue, TIssueSuppression::Arretee);
      EXPECT_EQ(fin->Inconnu, u"h.bin");
      EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
    } else {
      EXPECT_EQ(fin->Issue, TIssueSuppression::EchecConnexion);
      EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"ConnexionPerdue"));
    }
    server.ReleaseDele("site/d/h.bin");
  }
}

// A folder's deletion stopped while the server sits on a command below it:
// a DELE sent and never answered may still be carried out, and the report
// and the closing line name it; a CWD into a sub-folder removes nothing,
// and nothing is named: what went and what stays are counted.
TEST(DeletionWorker, OnlyARemovalLeftUnansweredIsNamedAtTheStop) {
  const struct {
    const char* Nom;
    bool Cwd;  // the CWD into sub is never answered, else the DELE of s.bin
    String Inconnu;
    int Restants;  // of f.bin, sub, s.bin and d
  } cas[] = {
      {"the CWD into a sub-folder is never answered", true, String(), 3},
      {"a DELE in the sub-folder is never answered", false, u"s.bin", 2},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    FtpServerOptions o;
    if (!c.Cwd) o.holdDele = {"site/d/sub/s.bin"};
    FtpServer server(o);
    server.Start();
    server.MakeFile("site/d/f.bin", 4096);
    server.MakeFile("site/d/sub/s.bin", 4096);
    Harness<> h;
    h.session.DelaiArretMs = 200;
    ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
    ASSERT_TRUE(h.RunToEnd());
    TDossier* d = Child(h.session.Racine(), u"d");
    ASSERT_NE(d, nullptr);
    server.ClearCommands();
    h.sink.panel0.clear();
    // The server goes silent once f.bin went: the CWD into sub that follows
    // gets no reply.
    if (c.Cwd) AuRetourDe(h, u"DELE f.bin", [&server] { server.FaultSessions(FtpServer::SessionFault::Mute); });
    std::optional<TRapportSuppression> fin;
    ASSERT_EQ(LanceSuppressionDossier(
                  h.session, d, [](const String&) { return true; }, [&](const TRapportSuppression& R) { fin = R; })
                  .Issue,
              TIssueSuppression::EnCours);
    ASSERT_TRUE(h.PumpUntil([&] {
      return c.Cwd ? HasCommand(server.Commands(), u"CWD /site/d/sub") : server.DeleHeld("site/d/sub/s.bin");
    }));
    h.session.WaitClick();
    ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value() && !h.session.Occupee(); }));
    EXPECT_EQ(fin->Issue, TIssueSuppression::Arretee);
    EXPECT_EQ(fin->Supprimes, 1);
    EXPECT_EQ(fin->Inconnu, c.Inconnu);
    EXPECT_EQ(fin->Restants, c.Restants);
    ExpectStoppedNotLost(h, c.Inconnu.empty() ? AppMsg(u"SupprBilanArret") + u" /site/d 1"
                                              : MessageTraduit(u"SupprBilanArretInconnu", {u"/site/d", u"1", c.Inconnu},
                                                               u"/site/d 1 " + c.Inconnu));
    EXPECT_FALSE(server.Exists("site/d/f.bin"));
    EXPECT_TRUE(server.Exists("site/d/sub/s.bin"));
    EXPECT_NE(Child(d, u"sub"), nullptr);
    for (const String& x : server.Commands()) EXPECT_NE(x.rfind(u"RMD", 0), 0u) << Bytes(x);
    if (!c.Cwd) server.ReleaseDele("site/d/sub/s.bin");
  }
}

// Without an open connection (after Disconnect, after a failed log-in)
// Delete is not offered, and nothing is asked or sent.
TEST_F(DroppedConnection, WithoutAConnectionDeleteIsNotOffered) {
  h.session.Deconnecte();
  server->ClearCommands();
  EXPECT_FALSE(PeutSupprimerDossier(h.session, tree));
  EXPECT_FALSE(PeutSupprimerFichiers(h.session, 1));
  int asked = 0;
  auto count = [&](const String&) {
    ++asked;
    return true;
  };
  EXPECT_EQ(SupprimeDossier(h.session, tree, count).Issue, TIssueSuppression::Impossible);
  EXPECT_EQ(SupprimeFichiers(h.session, tree, {FileOf(tree, u"t1.bin")}, count).Issue, TIssueSuppression::Impossible);
  // A log-in refused by the server leaves no connection either; the model
  // of the last scan stays on screen.
  TParamsConnexion p = h.Params(*server, u"/site");
  p.Pass = u"wrong";
  EXPECT_FALSE(h.Connect(p));
  EXPECT_FALSE(PeutSupprimerDossier(h.session, tree));
  EXPECT_EQ(SupprimeDossier(h.session, tree, count).Issue, TIssueSuppression::Impossible);
  EXPECT_EQ(asked, 0);
  for (const String& c : server->Commands()) {
    EXPECT_NE(c.rfind(u"DELE", 0), 0u) << Bytes(c);
    EXPECT_NE(c.rfind(u"RMD", 0), 0u) << Bytes(c);
    EXPECT_NE(c.rfind(u"CWD", 0), 0u) << Bytes(c);
  }
  EXPECT_EQ(Child(root, u"tree"), tree);
  EXPECT_EQ(h.session.TailleTotale(), before);
  EXPECT_EQ(h.sink.deletionDone, 0);
}

}  // namespace

// ---------------------------------------------------------------- on the worker

namespace {

String NomNumero(int i) {
  char nom[32];
  std::snprintf(nom, sizeof nom, "f%04d.bin", i);
  return Wire(nom);
}

// Names that differ only by blanks at their edges are different entries:
// the scan enters each folder by its own name, and Delete removes the entry
// chosen, never its neighbour.
TEST(DeletionsByName, BlanksAtTheEdgesOfANameNameAnotherEntry) {
  FtpServer server;
  server.Start();
  MakeBlankEdgedNames(server);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server)));
  ASSERT_TRUE(h.RunToEnd());
  ASSERT_EQ(h.sink.result->Fin, TFinScan::Termine);
  TDossier* root = h.session.Racine();
  // Each folder was listed after a CWD to its own name.
  const struct {
    const char16_t* dossier;
    const char16_t* fichier;
    Int64 octets;
  } dossiers[] = {{u" dir", u"lead.bin", 1024}, {u"dir", u"plain.bin", 2048}, {u"dir ", u"trail.bin", 4096}};
  for (const auto& d : dossiers) {
    TDossier* c = Child(root, d.dossier);
    ASSERT_NE(c, nullptr) << Bytes(d.dossier);
    ASSERT_EQ(c->Fichiers.size(), 1u) << Bytes(d.dossier);
    EXPECT_EQ(c->Fichiers[0]->Nom, d.fichier);
    EXPECT_EQ(c->OctetsTotal(), d.octets);
  }
  TDossier* pairs = Child(root, u"pairs");
  ASSERT_NE(pairs, nullptr);
  ASSERT_EQ(pairs->Fichiers.size(), 4u);
  const std::pair<const char16_t*, Int64> tailles[] = {
      {u"  lead2.txt", 3000}, {u"lead2.txt", 5000}, {u"aaa.txt ", 7000}, {u"aaa.txt", 9000}};
  for (const auto& [nom, octets] : tailles) {
    ASSERT_NE(FileOf(pairs, nom), nullptr) << Bytes(nom);
    EXPECT_EQ(FileOf(pairs, nom)->Octets, octets) << Bytes(nom);
  }
  EXPECT_EQ(root->OctetsTotal(), 3000 + 5000 + 7000 + 9000 + 1024 + 2048 + 4096);

  const auto oui = [](const String&) { return true; };
  for (const char* nom : {"  lead2.txt", "aaa.txt "}) {
    SCOPED_TRACE(nom);
    server.ClearCommands();
    TFichier* f = FileOf(pairs, UTF8ToUTF16(nom));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(SupprimeFichiers(h.session, pairs, {f}, oui).Issue, TIssueSuppression::Faite);
    EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /pairs", u"DELE " + UTF8ToUTF16(nom)}));
    EXPECT_FALSE(server.Exists("pairs/" + std::string(nom)));
  }
  EXPECT_EQ(std::filesystem::file_size(server.PathOf("pairs/lead2.txt")), 5000u);
  EXPECT_EQ(std::filesystem::file_size(server.PathOf("pairs/aaa.txt")), 9000u);
  EXPECT_EQ(pairs->Fichiers.size(), 2u);

  server.ClearCommands();
  EXPECT_EQ(SupprimeDossier(h.session, Child(root, u" dir"), oui).Issue, TIssueSuppression::Faite);
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD / dir", u"DELE lead.bin", u"RMD / dir"}));
  EXPECT_FALSE(server.Exists(" dir"));
  EXPECT_TRUE(server.Exists("dir/plain.bin"));
  EXPECT_TRUE(server.Exists("dir /trail.bin"));
}

// A started server of Fichiers (path, size) whose every listing ends with
// one more file line, named Nom, whatever the folder holds.
std::unique_ptr<FtpServer> ServeurAvecLigne(const std::string& Nom,
                                            std::initializer_list<std::pair<const char*, int>> Fichiers) {
  FtpServerOptions o;
  o.extraListLine = "-rw-r--r--   1 owner    group         100 Jan 14 10:30 " + Nom;
  auto server = std::make_unique<FtpServer>(o);
  server->Start();
  for (const auto& [chemin, octets] : Fichiers) server->MakeFile(chemin, octets);
  return server;
}

// Two entries listed under the same name (a listing the parser cannot tell
// apart): a deletion that would send that name is refused before anything
// is asked or sent, and says which name and where.
TEST(DeletionsByName, ANameTwoEntriesShareIsNeverSent) {
  // Every listing ends with a second "twin.txt" line.
  auto serveur = ServeurAvecLigne(
      "twin.txt",
      {{"site/twin.txt", 3000}, {"site/other.txt", 2000}, {"site/sub/twin.txt", 1000}, {"site/clean/x.bin", 1000}});
  FtpServer& server = *serveur;
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  TDossier* root = h.session.Racine();
  ASSERT_EQ(root->Fichiers.size(), 3u);
  TFichier* twin = FileOf(root, u"twin.txt");
  ASSERT_NE(twin, nullptr);
  server.ClearCommands();

  int questions = 0;
  const auto oui = [&](const String&) {
    ++questions;
    return true;
  };
  const auto refuse = [&](const TRapportSuppression& r, const String& nom, const String& dossier) {
    EXPECT_EQ(r.Issue, TIssueSuppression::Ambigue);
    EXPECT_NE(r.Reponse.find(nom), String::npos) << Bytes(r.Reponse);
    EXPECT_NE(r.Reponse.find(dossier), String::npos) << Bytes(r.Reponse);
    EXPECT_EQ(h.sink.log.back(), r.Reponse);
    EXPECT_NE(h.sink.panel[Panneau::Progression].find(r.Reponse), String::npos);
  };
  // The file itself, or with another file chosen too.
  refuse(SupprimeFichiers(h.session, root, {twin}, oui), u"twin.txt", u"/site");
  refuse(SupprimeFichiers(h.session, root, {FileOf(root, u"other.txt"), twin}, oui), u"twin.txt", u"/site");
  // A folder holding such a pair.
  refuse(SupprimeDossier(h.session, Child(root, u"sub"), oui), u"twin.txt", u"/site/sub");
  EXPECT_EQ(questions, 0);
  EXPECT_TRUE(server.Commands().empty());
  EXPECT_TRUE(server.Exists("site/twin.txt"));
  EXPECT_TRUE(server.Exists("site/other.txt"));
  EXPECT_TRUE(server.Exists("site/sub/twin.txt"));
  EXPECT_EQ(root->Fichiers.size(), 3u);

  // A name of its own goes as before.
  EXPECT_EQ(SupprimeFichiers(h.session, root, {FileOf(root, u"other.txt")}, oui).Issue, TIssueSuppression::Faite);
  EXPECT_FALSE(server.Exists("site/other.txt"));
}

// A file listed under a folder's name beside it: deleting the folder, or
// the folder above them, would send that name, and is refused the same
// way.
TEST(DeletionsByName, AFolderAndAFileOfOneNameAreNeverSent) {
  // Every listing ends with a file named as the folder "sub".
  auto serveur = ServeurAvecLigne("sub", {{"site/top/sub/a.bin", 1000}, {"site/top/x.bin", 2000}});
  FtpServer& server = *serveur;
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  TDossier* top = Child(h.session.Racine(), u"top");
  ASSERT_NE(top, nullptr);
  TDossier* sub = Child(top, u"sub");
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(FileOf(top, u"sub"), nullptr);
  server.ClearCommands();

  int questions = 0;
  const auto oui = [&](const String&) {
    ++questions;
    return true;
  };
  for (TDossier* d : {sub, top}) {
    SCOPED_TRACE(Bytes(d->Chemin));
    const TRapportSuppression r = SupprimeDossier(h.session, d, oui);
    EXPECT_EQ(r.Issue, TIssueSuppression::Ambigue);
    EXPECT_NE(r.Reponse.find(u"sub"), String::npos) << Bytes(r.Reponse);
    EXPECT_NE(r.Reponse.find(u"/site/top"), String::npos) << Bytes(r.Reponse);
  }
  // The file named as the folder is refused too; a file of a name of its
  // own goes, once even when chosen twice.
  EXPECT_EQ(SupprimeFichiers(h.session, top, {FileOf(top, u"sub")}, oui).Issue, TIssueSuppression::Ambigue);
  EXPECT_EQ(questions, 0);
  EXPECT_TRUE(server.Commands().empty());
  TFichier* x = FileOf(top, u"x.bin");
  EXPECT_EQ(SupprimeFichiers(h.session, top, {x, x}, oui).Issue, TIssueSuppression::Faite);
  EXPECT_EQ(server.Commands(), (std::vector<String>{u"CWD /site/top", u"DELE x.bin"}));
  EXPECT_FALSE(server.Exists("site/top/x.bin"));
  EXPECT_TRUE(server.Exists("site/top/sub/a.bin"));
}

// A folder of 2000 files deleted on the worker and stopped half-way by the
// busy bar's click, while the server holds one file's DELE (the worker goes
// on without waiting for the window, so the click is placed by the
// server): what the server removed left the model and the screen,
// what it did not is still on both, no RMD was sent, and panel 3 says the
// deletion stopped. The rest goes with a second deletion.
TEST(DeletionWorker, AStoppedDeletionKeepsAndShowsWhatWent) {
  constexpr int N = 2000;
  const std::string tenu = "site/big/" + Bytes(NomNumero(N / 2));
  FtpServer server({.holdDele = {tenu}});
  server.Start();
  for (int i = 0; i < N; ++i) server.MakeFile("site/big/" + Bytes(NomNumero(i)), 1024 * (1 + i % 3));
  server.MakeFile("site/big/sub/s.bin", 2048);
  server.MakeFile("site/other.bin", 4096);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  TDossier* root = h.session.Racine();
  TDossier* big = Child(root, u"big");
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->Fichiers.size(), static_cast<std::size_t>(N));
  server.ClearCommands();

  std::vector<String> nommes;  // panel 3 at each removal
  h.sink.onFileRemoving = [&](TFichier* f) {
    nommes.push_back(h.sink.panel[Panneau::Progression]);
    EXPECT_EQ(f->Dossier, big);
  };
  std::optional<TRapportSuppression> fin;
  const TRapportSuppression r = LanceSuppressionDossier(
      h.session, big, [](const String&) { return true; }, [&](const TRapportSuppression& R) { fin = R; });
  // Started, not done: the user-interface thread is free meanwhile.
  EXPECT_EQ(r.Issue, TIssueSuppression::EnCours);
  EXPECT_TRUE(h.session.SuppressionEnCours());
  EXPECT_EQ(h.sink.deletionsStarted, 1);
  EXPECT_FALSE(fin.has_value());
  EXPECT_FALSE(PeutSupprimerDossier(h.session, Child(root, u"big")));
  EXPECT_FALSE(h.session.Connecte(h.Params(server, u"/site")));
  ASSERT_TRUE(h.PumpUntil([&] { return server.DeleHeld(tenu); }));
  h.session.WaitClick();
  server.ReleaseDele(tenu);
  ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value(); }));

  // The held file was the last to go: its DELE was on its way at the click.
  const int k = fin->Supprimes;
  EXPECT_FALSE(server.Exists(tenu));
  EXPECT_GT(k, 0);
  EXPECT_LT(k, N);
  EXPECT_EQ(fin->Issue, TIssueSuppression::Arretee);
  // Left: the other files, s.bin, sub and big itself.
  EXPECT_EQ(fin->Restants, N - k + 3);
  EXPECT_EQ(fin->Chemin, u"/site/big");
  EXPECT_EQ(BilanArret(*fin), AppMsg(u"SupprBilanReste") + u" /site/big " + IntToStr(k) + u" " + IntToStr(N - k + 3));
  EXPECT_FALSE(h.session.SuppressionEnCours());
  EXPECT_EQ(h.sink.deletionDone, 1);
  EXPECT_EQ(h.sink.panel[Panneau::Progression], FormatMsg(u"SupprArretee", IntToStr(k)));
  // The log keeps where the deletion stopped and how much went.
  ASSERT_FALSE(h.sink.log.empty());
  EXPECT_NE(h.sink.log.back().find(u"SupprBilanArret"), String::npos) << Bytes(h.sink.log.back());
  EXPECT_NE(h.sink.log.back().find(u"/site/big " + IntToStr(k)), String::npos) << Bytes(h.sink.log.back());
  // Each removal came after panel 3 named its file or one deleted after it
  // (the window takes the removals in batches, with the last text).
  ASSERT_EQ(nommes.size(), h.sink.removedFiles.size());
  std::map<String, std::size_t> ordre;  // the panel's text -> the DELE's place
  {
    std::size_t n = 0;
    for (const String& c : server.Commands())
      if (c.rfind(u"DELE ", 0) == 0) ordre[FormatMsg(u"DelFile", c.substr(5))] = n++;
  }
  for (std::size_t i = 0; i < nommes.size(); ++i) {
    ASSERT_TRUE(ordre.count(nommes[i])) << Bytes(nommes[i]);
    ASSERT_GE(ordre[nommes[i]], ordre[FormatMsg(u"DelFile", h.sink.removedFiles[i])]) << i;
  }

  // The disk, the model and what was shown agree, file by file.
  const std::set<String> montres(h.sink.removedFiles.begin(), h.sink.removedFiles.end());
  int surDisque = 0;
  for (int i = 0; i < N; ++i) {
    const String nom = NomNumero(i);
    const bool present = server.Exists("site/big/" + Bytes(nom));
    surDisque += present;
    EXPECT_EQ(FileOf(big, nom) != nullptr, present) << Bytes(nom);
    EXPECT_EQ(montres.count(nom) == 0, present) << Bytes(nom);
  }
  EXPECT_EQ(surDisque, N - k);
  EXPECT_TRUE(server.Exists("site/big/sub/s.bin"));
  EXPECT_EQ(Child(root, u"big"), big);
  const std::vector<String> commands = server.Commands();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const String& c) { return c.rfind(u"DELE", 0) == 0; }),
            k);
  for (const String& c : commands) EXPECT_NE(c.rfind(u"RMD", 0), 0u) << Bytes(c);
  ExpectedMap expected;
  const Int64 total = ExpectedWalk(server.PathOf("site"), "", {}, expected);
  CompareWithDisk(root, expected);
  EXPECT_EQ(h.session.TailleTotale(), total / 1024);  // KiB of the byte total

  // Offered again; the rest goes.
  h.sink.onFileRemoving = nullptr;
  ASSERT_TRUE(PeutSupprimerDossier(h.session, big));
  const TRapportSuppression reste = SupprimeDossier(h.session, big, [](const String&) { return true; });
  EXPECT_EQ(reste.Issue, TIssueSuppression::Faite);
  EXPECT_EQ(reste.Supprimes, N - k + 3);  // the files, s.bin, sub and big
  EXPECT_FALSE(server.Exists("site/big"));
  EXPECT_TRUE(server.Exists("site/other.bin"));
  EXPECT_EQ(h.session.TailleTotale(), 4);
  EXPECT_EQ(h.sink.panel[Panneau::Progression], AppMsg(u"SupprBilan") + u" /site/big " + IntToStr(N - k + 3));
}

// The language changes (Options) while a deletion runs: the tables are
// cleared and loaded again on the user-interface thread, and the worker
// never reads them (ThreadSanitizer would see it), neither for its
// progress texts nor for the note of a log-in again. Panel 3 and the log
// speak the language chosen. The server holds a DELE, then the first CWD
// (silent), so that the change falls while the worker runs, whatever the
// pace.
TEST(DeletionWorker, TheLanguageChangesWhileADeletionRuns) {
  const TScopeExit langue([] {
    ListeTraduction().Clear();
    SetGetMsgFunc(nullptr);
  });
  ASSERT_TRUE(ChargeLangue(u"FR"));
  const std::string tenu = "site/big/" + Bytes(NomNumero(1));
  FtpServer server({.holdDele = {tenu}});
  server.Start();
  for (int i = 0; i < 4; ++i) server.MakeFile("site/big/" + Bytes(NomNumero(i)), 1024);
  Harness<> h;
  h.session.DelaiSondeMs = 1000;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  TDossier* big = Child(h.session.Racine(), u"big");
  ASSERT_NE(big, nullptr);
  std::optional<TRapportSuppression> fin;
  auto finie = [&](const TRapportSuppression& R) { fin = R; };
  auto oui = [](const String&) { return true; };
  ASSERT_EQ(
      LanceSuppressionFichiers(
          h.session, big, {FileOf(big, NomNumero(0)), FileOf(big, NomNumero(1)), FileOf(big, NomNumero(2))}, oui, finie)
          .Issue,
      TIssueSuppression::EnCours);
  ASSERT_TRUE(h.PumpUntil([&] { return server.DeleHeld(tenu); }));
  // Changed while the worker waits, then left alone until the worker has
  // named the next file: nothing orders the two but the tables' own use.
  ASSERT_TRUE(ChargeLangue(u"US"));
  const String suivant = u"DELE " + NomNumero(2);
  server.ReleaseDele(tenu);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!HasCommand(server.Commands(), suivant) && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value() && !h.session.Occupee(); }));
  EXPECT_EQ(fin->Issue, TIssueSuppression::Faite);
  EXPECT_EQ(h.sink.panel[Panneau::Progression], MessageTraduit(u"SupprBilan", {u"/site/big", u"3"}, String()));
  EXPECT_NE(h.sink.panel[Panneau::Progression].find(u"deleted"), String::npos)
      << Bytes(h.sink.panel[Panneau::Progression]);

  // The connection found silent at the first command: the log-in again is
  // noted on the user-interface thread, in the language of the moment.
  server.FaultSessions(FtpServer::SessionFault::Mute);
  server.ClearCommands();
  h.sink.log.clear();
  fin.reset();
  ASSERT_EQ(LanceSuppressionFichiers(h.session, big, {FileOf(big, NomNumero(3))}, oui, finie).Issue,
            TIssueSuppression::EnCours);
  ASSERT_TRUE(h.PumpUntil([&] { return HasCommand(server.Commands(), u"CWD /site/big"); }));
  ASSERT_TRUE(ChargeLangue(u"FR"));
  ASSERT_TRUE(h.PumpUntil([&] { return fin.has_value() && !h.session.Occupee(); }));
  EXPECT_EQ(fin->Issue, TIssueSuppression::Faite);
  const String note = AppMsg(u"Reconnexion");
  ASSERT_NE(note.find(u'%'), String::npos);
  const String debut = note.substr(0, note.find(u'%'));
  EXPECT_TRUE(std::any_of(h.sink.log.begin(), h.sink.log.end(), [&](const String& l) {
    return l.rfind(debut, 0) == 0;
  })) << Bytes(debut);
}

// Disconnect while a deletion runs: the deletion stops between two
// commands, says what went, and the connection closes; nothing more is
// deleted on the server.
TEST(DeletionWorker, DisconnectStopsADeletion) {
  constexpr int N = 300;
  FtpServer server;
  server.Start();
  for (int i = 0; i < N; ++i) server.MakeFile("site/big/" + Bytes(NomNumero(i)), 1024);
  Harness<> h;
  ASSERT_TRUE(h.Connect(h.Params(server, u"/site")));
  ASSERT_TRUE(h.RunToEnd());
  TDossier* big = Child(h.session.Racine(), u"big");
  ASSERT_NE(big, nullptr);
  bool moitie = false;
  h.sink.onFileRemoving = [&](TFichier*) { moitie |= h.sink.removedFiles.size() >= N / 2; };
  std::optional<TRapportSuppression> fin;
  ASSERT_EQ(LanceSuppressionDossier(
                h.session, big, [](const String&) { return true; }, [&](const TRapportSuppression& R) { fin = R; })
                .Issue,
            TIssueSuppression::EnCours);
  // The worker waits for each removal's hand-over: held at the last one
  // served, it is still deleting when Disconnect comes.
  ASSERT_TRUE(h.PumpUntil([&] { return moitie; }));
  ASSERT_TRUE(h.session.SuppressionEnCours());
  h.session.Deconnecte();

  EXPECT_FALSE(h.session.SuppressionEnCours());
  ASSERT_TRUE(fin.has_value());
  EXPECT_EQ(fin->Issue, TIssueSuppression::Arretee);
  EXPECT_GE(fin->Supprimes, N / 2);
  EXPECT_LT(fin->Supprimes, N);
  EXPECT_EQ(fin->Restants, N - fin->Supprimes + 1);  // the files left and big
  EXPECT_NE(h.sink.log.back().find(u"SupprBilanArret"), String::npos) << Bytes(h.sink.log.back());
  EXPECT_EQ(h.sink.panel[Panneau::Progression], FormatMsg(u"SupprArretee", IntToStr(fin->Supprimes)));
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
  EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
  EXPECT_FALSE(h.session.ConnexionOuverte());
  const std::vector<String> commands = server.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), u"QUIT");
  int restants = 0;
  for (int i = 0; i < N; ++i) restants += server.Exists("site/big/" + Bytes(NomNumero(i)));
  EXPECT_EQ(restants, N - fin->Supprimes);
  EXPECT_EQ(big->Fichiers.size(), static_cast<std::size_t>(restants));
}

}  // namespace
