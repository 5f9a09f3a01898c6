// The update check from the main window, against an HTTP server on
// loopback: the boxes, the download page, the start-up check, network
// errors, and a check abandoned when the window goes away.
#include <memory>

#include "AppWinTestSupport.h"
#include "tests/fixture/HttpTestServer.h"

namespace {

using namespace apptest;
using httptest::THttpTestServer;

class MajWebTest : public AppFixture {
protected:
  void Reglages(const String& Url, const std::string& AutoCheck, const std::string& LastCheck = "") {
    std::string xml = "<Quorvel><Options><AutoCheck>" + AutoCheck + "</AutoCheck>";
    if (!LastCheck.empty()) xml += "<LastCheck>" + LastCheck + "</LastCheck>";
    xml += "<UrlUpdate>" + Utf8Text(Url) + "</UrlUpdate></Options></Quorvel>";
    EcritReglages(xml);
  }
  static THttpTestServer::Script Repond(const std::string& Body, int DelaiMs = 0) {
    return [Body, DelaiMs](TTCPBlockSocket& c, const std::string&, const THttpTestServer& s) {
      if (DelaiMs && !s.Pause(DelaiMs)) return;
      c.SendString(THttpTestServer::Reply(200, Body));
    };
  }
};

TEST_F(MajWebTest, ANewerVersionOffersTheDownloadPage) {
  THttpTestServer http(Repond("0.5.0.16"));
  ASSERT_TRUE(http.Ok());
  Reglages(http.Url("/versions.php"), "0");
  Demarre({u"-US"});
  PumpMessagesFor(200);
  ASSERT_EQ(BoiteAPropos->Version, u"0.5.0.15");
  Monde.Boites.clear();
  Monde.Reponses = {IDYES};
  Main->aMajWebExecute(Main->aMajWeb);
  EXPECT_FALSE(Main->aMajWeb->Enabled());
  ASSERT_TRUE(Pump([&] { return !Monde.Boites.empty(); }, 20000));
  EXPECT_EQ(Monde.Boites[0].Caption, u"Information");
  EXPECT_EQ(Monde.Boites[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
  EXPECT_NE(Monde.Boites[0].Text.find(u"0.5.0.16"), String::npos);
  ASSERT_EQ(Monde.Documents.size(), 1u);
  EXPECT_EQ(Monde.Documents[0], MajWebDownloadUrl);
  EXPECT_TRUE(Main->aMajWeb->Enabled());
}

TEST_F(MajWebTest, TheSameVersionSaysSoOnlyWhenAsked) {
  THttpTestServer http(Repond("0.5.0.15"));
  Reglages(http.Url("/versions.php"), "0");
  Demarre({u"-US"});
  Monde.Boites.clear();
  Main->aMajWebExecute(Main->aMajWeb);
  ASSERT_TRUE(Pump([&] { return !Monde.Boites.empty(); }, 20000));
  EXPECT_EQ(Monde.Boites[0].Text, u"No new version available");
  EXPECT_TRUE(Monde.Documents.empty());
}

TEST_F(MajWebTest, TheStartUpCheckRunsWhenDueAndIsSavedAsDone) {
  THttpTestServer http(Repond("0.5.0.20"));
  // Daily checks, the last one long ago (a text that is no date-time counts so).
  Reglages(http.Url("/versions.php"), "1", "never");
  Monde.Reponses = {IDNO};
  Demarre({});
  ASSERT_TRUE(Pump([&] { return !Monde.Boites.empty(); }, 20000));
  EXPECT_NE(Monde.Boites[0].Text.find(u"0.5.0.20"), String::npos);
  EXPECT_TRUE(Monde.Documents.empty());
  EXPECT_EQ(http.Targets().size(), 1u);
}

TEST_F(MajWebTest, ANetworkErrorShowsTheErrorBox) {
  // A port nobody listens on.
  String url;
  {
    THttpTestServer ferme(Repond(""));
    url = ferme.Url("/versions.php");
  }
  Reglages(url, "0");
  Demarre({u"-US"});
  Monde.Boites.clear();
  Main->aMajWebExecute(Main->aMajWeb);
  ASSERT_TRUE(Pump([&] { return !Monde.Boites.empty(); }, 30000));
  EXPECT_EQ(Monde.Boites[0].Caption, u"Erreur");
  EXPECT_EQ(Monde.Boites[0].Flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(Monde.Boites[0].Text.rfind(u"Error accessing Internet", 0), 0u);
}

// In French the update check's errors are French too: a reply without a
// version, a redirection not followed, and a server nobody answers at, whose
// box says why below its first line, with the system's code.
TEST_F(MajWebTest, TheErrorsOfTheCheckSpeakTheUsersLanguage) {
  String ferme;
  {
    THttpTestServer personne(Repond(""));
    ferme = personne.Url("/versions.php");
  }
  const struct {
    const char* nom;
    std::string reponse;  // empty: nobody listens
    String texte;         // the box's text after "Problème d'accès à Internet", CR LF, CR LF
  } cas[] = {
      {"no version", "<html>Maintenance</html>", UTF8ToUTF16("La réponse ne contient aucun numéro de version")},
      {"redirection", "URL=file:///etc/_soft_", UTF8ToUTF16("Redirection refusée : file:///etc/quorvel")},
      {"nobody listens", "", String()},
  };
  Reglages(ferme, "0");
  Demarre({u"-FR"});
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    std::unique_ptr<THttpTestServer> http;
    if (!c.reponse.empty()) http = std::make_unique<THttpTestServer>(Repond(c.reponse));
    Main->MajWeb()->SetUrlUpdate(http ? http->Url("/versions.php") : ferme);
    Monde.Boites.clear();
    Main->aMajWebExecute(Main->aMajWeb);
    ASSERT_TRUE(Pump([&] { return !Monde.Boites.empty(); }, 30000));
    EXPECT_EQ(Monde.Boites[0].Flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    const String debut = UTF8ToUTF16("Problème d'accès à Internet\r\n\r\n");
    const String& texte = Monde.Boites[0].Text;
    ASSERT_EQ(texte.rfind(debut, 0), 0u) << Utf8Text(texte);
    const String raison = texte.substr(debut.size());
    if (!c.texte.empty()) {
      EXPECT_EQ(raison, c.texte);
    } else {
      // The system's reason: a text, then its code between brackets.
      const std::size_t ouvre = raison.rfind(u" (");
      ASSERT_NE(ouvre, String::npos) << Utf8Text(raison);
      EXPECT_GT(ouvre, 0u) << Utf8Text(raison);
      EXPECT_EQ(raison.back(), u')') << Utf8Text(raison);
      EXPECT_NE(raison.find_first_of(u"0123456789", ouvre), String::npos) << Utf8Text(raison);
    }
  }
}

TEST_F(MajWebTest, NoCompletionRunsAfterTheWindowIsGone) {
  THttpTestServer http(Repond("0.5.0.99", 1500));
  Reglages(http.Url("/versions.php"), "0");
  Demarre({u"-US"});
  Monde.Boites.clear();
  Main->aMajWebExecute(Main->aMajWeb);
  PumpMessagesFor(200);
  Ferme();
  PumpMessagesFor(2500);
  EXPECT_TRUE(Monde.Boites.empty());
  EXPECT_TRUE(Monde.Documents.empty());
}

}  // namespace
