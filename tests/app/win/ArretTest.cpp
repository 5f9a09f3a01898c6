// The main window while Disconnect waits for a stopping scan: the server
// holds a listing, so that the wait lasts until the test lets it go from a
// timer of the window's thread, which runs inside the wait. Nothing that
// would start work or open a modal loop runs meanwhile, a close asked
// meanwhile is carried out after it, and the window's destruction runs
// none of its messages while it waits for the worker.
#include <string>
#include <vector>

#include "AppWinTestSupport.h"
#include "tests/fixture/FtpFixture.h"

namespace {

using namespace apptest;

// An action of the window, its handler, and whether it is enabled once
// Disconnect's wait is over (the connection closed, the host still given).
struct TActionFenetre {
  const char* Nom;
  TAction* TMain::*Action;
  void (TMain::*Execute)(TObject*);
  bool ApresDeconnexion;
};

// Quit's handler closes the window (a close asked during the wait, tested
// on its own); the update check's would reach the outside world, were it
// not refused.
const TActionFenetre Actions[] = {
    {"aConnect", &TMain::aConnect, &TMain::aConnectExecute, true},
    {"aDeco", &TMain::aDeco, &TMain::aDecoExecute, false},
    {"aGestSites", &TMain::aGestSites, &TMain::aGestSitesExecute, true},
    {"aOpenFZ", &TMain::aOpenFZ, &TMain::aOpenFZExecute, true},
    {"aOptions", &TMain::aOptions, &TMain::aOptionsExecute, true},
    {"aAbout", &TMain::aAbout, &TMain::aAboutExecute, true},
    {"aContact", &TMain::aContact, &TMain::aContactExecute, true},
    {"aDel", &TMain::aDel, &TMain::aDelExecute, false},
    {"aMajWeb", &TMain::aMajWeb, nullptr, true},
    {"aQuit", &TMain::aQuit, nullptr, true},
};

// What the timer saw and did during the wait.
struct TPendantArret {
  FtpServer* Serveur = nullptr;
  std::string Tenu;
  // The test's work, run once, on the first tick inside the wait.
  std::function<void()> Travail;
  bool vu = false;
  bool dansTravail = false;
  // The dialogs that were shown inside the wait (each closed at once).
  std::vector<String> Dialogues;
};
TPendantArret gArret;

void CALLBACK TicArret(HWND, UINT, UINT_PTR, DWORD) {
  if (!Main || !Main->ArretEnCours()) return;
  if (gArret.dansTravail) {
    // A dialog's loop inside the wait: noted, and ended so that the test
    // fails rather than waits for a user.
    for (TCustomForm* f : {static_cast<TCustomForm*>(BoiteOptions), static_cast<TCustomForm*>(BoiteAPropos),
                           static_cast<TCustomForm*>(formSites)})
      if (f && f->Visible()) {
        gArret.Dialogues.push_back(f->Name());
        f->SetModalResult(mrCancel);
      }
    return;
  }
  if (gArret.vu) return;
  gArret.vu = true;
  gArret.dansTravail = true;
  if (gArret.Travail) gArret.Travail();
  gArret.dansTravail = false;
  gArret.Serveur->ReleaseList(gArret.Tenu);
}

class ArretTest : public AppFixture {
protected:
  // Scans a server that holds "/b"'s listing, and waits for the hold.
  void ScanneJusquALaListeTenue(FtpServer& server) {
    server.Start();
    server.MakeFile("a/x.bin", 4096);
    server.MakeFile("b/y.bin", 4096);
    Demarre(Params(server, {u"-passive", u"-US"}));
    ASSERT_TRUE(PumpListeTenue(server, "/b"));
  }
  // Disconnect, whose stop waits until the timer has run Travail and let
  // the listing go: the stop's own deadline is far beyond that.
  void DeconnectePendant(FtpServer& server, std::function<void()> Travail) {
    Main->Session()->DelaiArretMs = 120000;
    gArret = {};
    gArret.Serveur = &server;
    gArret.Tenu = "/b";
    gArret.Travail = std::move(Travail);
    const UINT_PTR minuterie = ::SetTimer(nullptr, 0, 50, &TicArret);
    Main->aDecoExecute(nullptr);
    ::KillTimer(nullptr, minuterie);
    EXPECT_TRUE(gArret.vu) << "the timer never ran inside the wait";
    EXPECT_FALSE(Main->ArretEnCours());
    EXPECT_EQ(Main->DernierResultat().Fin, TFinScan::Annule);
    EXPECT_EQ(Panneau(0), u"Disconnected");
  }
};

// Every action that would start work or open a modal loop is shown
// disabled while the wait lasts, and its handler refuses: no dialog opens,
// nothing is asked of the shell, no box is shown. Once the wait is over
// the actions are as the window's idle step sets them.
TEST_F(ArretTest, ActionsAreOffAndRefusedWhileDisconnectWaitsForTheStop) {
  FtpServer server({.holdList = {"/b"}});
  ScanneJusquALaListeTenue(server);
  std::vector<std::string> activees, executees;
  std::size_t boites = 0, documents = 0, processus = 0;
  DeconnectePendant(server, [&] {
    for (const TActionFenetre& a : Actions)
      if ((Main->*a.Action)->Enabled()) activees.push_back(a.Nom);
    Capture(Main, DossierCaptures(), "main_stop_wait_actions_off_us");
    boites = Monde.Boites.size();
    documents = Monde.Documents.size();
    processus = Monde.Processus.size();
    for (const TActionFenetre& a : Actions) {
      if (a.Execute) (Main->*a.Execute)(nullptr);
      if (a.Execute && (Main->*a.Action)->Execute()) executees.push_back(a.Nom);
    }
    EXPECT_EQ(Monde.Boites.size(), boites);
    EXPECT_EQ(Monde.Documents.size(), documents);
    EXPECT_EQ(Monde.Processus.size(), processus);
  });
  EXPECT_EQ(activees, std::vector<std::string>()) << "enabled during the wait";
  EXPECT_EQ(executees, std::vector<std::string>()) << "executed during the wait";
  std::vector<std::string> dialogues;
  for (const String& d : gArret.Dialogues) dialogues.push_back(Utf8Text(d));
  EXPECT_EQ(dialogues, std::vector<std::string>()) << "shown during the wait";
  for (const TActionFenetre& a : Actions)
    EXPECT_EQ((Main->*a.Action)->Enabled(), a.ApresDeconnexion) << a.Nom << " after the wait";
}

// A close asked while the wait lasts (the title bar's, Alt+F4's) is not
// lost: it is carried out once the wait is over, not inside it.
TEST_F(ArretTest, ACloseAskedDuringTheWaitClosesTheWindowAfterIt) {
  FtpServer server({.holdList = {"/b"}});
  ScanneJusquALaListeTenue(server);
  bool visiblePendant = false;
  DeconnectePendant(server, [&] {
    ::SendMessageW(Main->Handle(), WM_CLOSE, 0, 0);
    visiblePendant = Main->Visible();
  });
  EXPECT_TRUE(visiblePendant) << "closed inside the wait";
  EXPECT_TRUE(Pump([] { return !Main->Visible(); }, 10000)) << "the close asked during the wait was lost";
  EXPECT_FALSE(Main->Session()->Occupee());
}

// An update check that ends during the wait (its box would open a modal
// loop inside it) shows its box once the wait is over, and Yes still does
// what it says.
TEST_F(ArretTest, AnUpdateChecksBoxDuringTheWaitComesAfterIt) {
  FtpServer server({.holdList = {"/b"}});
  ScanneJusquALaListeTenue(server);
  const std::size_t avant = Monde.Boites.size();
  Monde.Reponses.push_back(IDYES);
  bool oui = false;
  std::size_t pendant = 0;
  DeconnectePendant(server, [&] {
    Main->MajWebPlusTard([&] { oui = Main->MajWebBox(u"newer", u"Information", mwbAskYesNo); });
    pendant = Monde.Boites.size() - avant;
  });
  EXPECT_EQ(pendant, 0u) << "a box opened inside the wait";
  ASSERT_TRUE(Pump([&] { return Monde.Boites.size() > avant; }, 10000)) << "the box never came";
  EXPECT_EQ(Monde.Boites.back().Text, u"newer");
  EXPECT_TRUE(oui);
}

// The window is destroyed while the scan waits for a listing: its
// destruction stops the worker and waits for it, running none of the
// window thread's own messages meanwhile (work posted to the thread runs
// after, in the thread's loop).
TEST_F(ArretTest, DestroyingTheWindowRunsNoneOfItsMessagesWhileTheStopWaits) {
  FtpServer server({.holdList = {"/b"}});
  ScanneJusquALaListeTenue(server);
  // The held listing is given up on after about a second.
  Main->Session()->DelaiArretMs = 1000;
  bool enDestruction = false;
  int pendant = 0, apres = 0;
  IDispatcher* fil = Application->Dispatcher();
  ASSERT_NE(fil, nullptr);
  const TNotifyEvent destruction = Main->OnDestroy;
  Main->OnDestroy = [&, fil](TObject* Sender) {
    fil->Post([&] { ++(enDestruction ? pendant : apres); });
    enDestruction = true;
    destruction(Sender);
    enDestruction = false;
  };
  delete Main;
  Main = nullptr;
  EXPECT_EQ(pendant, 0) << "the thread's messages ran while the window was destroyed";
  EXPECT_TRUE(Pump([&] { return pendant + apres > 0; }, 10000)) << "the posted work never ran";
  server.ReleaseList("/b");
}

}  // namespace
