// The settings file as the main window reads it at start and writes it at
// exit: a file declaring an encoding the charset table lacks is read and
// written back without a box when none of its text was read by a guess, and
// a damaged file, or one whose text was, is reported when it is read, kept
// once beside the older copies, and not reported again at exit.
#include <algorithm>
#include <functional>
#include <fstream>
#include <iterator>

#include "AppWinTestSupport.h"
#include "app/core/Options.h"
#include "xml/OxSimpleXml.h"

namespace {

using namespace apptest;

class ReglagesTest : public AppFixture {
protected:
  std::string Fichier() {
    std::ifstream in(Travail / "Quorvel.xml", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Copies() {
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(Travail)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("Quorvel.xml.", 0) == 0) noms.push_back(n);
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  // One start and exit of the program; the boxes it showed.
  std::vector<TBoite> UnLancement() {
    Monde.Boites.clear();
    Demarre({u"-US"});
    Ferme();
    return Monde.Boites;
  }
  // A file of the working folder by its full name, as the boxes name it.
  static String Complet(const fs::path& Fichier) {
    return String(reinterpret_cast<const Char*>(fs::absolute(Fichier).wstring().c_str()));
  }
  String Copie() {
    std::ifstream in(Travail / "Quorvel.xml.bak", std::ios::binary);
    return UTF8ToUTF16(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  // The root's elements of the file and the own sites under "MesSites".
  static std::string Forme(TOxSimpleXML& Xml) {
    std::string out;
    for (Integer i = 0; i < Xml.Root()->ItemCount(); ++i) {
      TKelSimpleXMLElem* e = Xml.Root()->Items()->GetItem(i);
      out += Utf8Text(e->Name());
      if (e->Name() == u"MesSites") {
        out += "(";
        for (Integer j = 0; j < e->ItemCount(); ++j)
          out += (j ? "," : "") + Utf8Text(e->Items()->GetItem(j)->Properties()->Value(u"Nom"));
        out += ")";
      }
      out += " ";
    }
    return out;
  }
  // A click in the middle of a control.
  static void ClicMilieu(TControl* Controle) {
    Clic(static_cast<TWinControl*>(Controle)->Handle(), Controle->Width() / 2, Controle->Height() / 2);
  }
  // Shows the site manager as the menu does, without its modal loop: the
  // test goes on while it is open.
  void OuvreSites() {
    formSites->Show();
    PumpMessagesFor(100);
  }
};

// Calls Pendant once from within the next modal loop of this thread (a
// dialog's ShowModal), as a user acting on the dialog.
class TPendantModal {
public:
  explicit TPendantModal(std::function<void()> Pendant) {
    Courant() = std::move(Pendant);
    FId = ::SetTimer(nullptr, 0, 200, &TPendantModal::Tic);
  }
  ~TPendantModal() {
    ::KillTimer(nullptr, FId);
    Courant() = nullptr;
  }
  TPendantModal(const TPendantModal&) = delete;
  TPendantModal& operator=(const TPendantModal&) = delete;

private:
  static std::function<void()>& Courant() {
    static std::function<void()> f;
    return f;
  }
  static void CALLBACK Tic(HWND, UINT, UINT_PTR Id, DWORD) {
    ::KillTimer(nullptr, Id);
    std::function<void()> f = std::move(Courant());
    Courant() = nullptr;
    if (f) f();
  }
  UINT_PTR FId;
};

TEST_F(ReglagesTest, AFileDeclaringUtf8IsReadAndWrittenBackWithoutABox) {
  EcritReglages(
      "<?xml version=\"1.0\" encoding=\"utf8\"?>\n<Quorvel><MesSites><Server Nom=\"Maison\"><Host>nas.local</Host>"
      "</Server></MesSites><Options><AutoCheck>0</AutoCheck><SaveLastConnect>1</SaveLastConnect>"
      "<LastHost>ftp.example.org</LastHost><LastDir>/Donn\xC3\xA9\x65s</LastDir></Options></Quorvel>\n");
  for (int lancement = 0; lancement < 3; ++lancement) {
    SCOPED_TRACE(lancement);
    Monde.Boites.clear();
    Demarre({});
    EXPECT_EQ(Main->edHost->Text(), u"ftp.example.org");
    EXPECT_EQ(Main->edRacine->Text(), u"/Donn\u00E9es");
    Ferme();
    for (const TBoite& b : Monde.Boites) ADD_FAILURE() << Utf8Text(b.Caption) << ": " << Utf8Text(b.Text);
  }
  const std::string apres = Fichier();
  EXPECT_NE(apres.find("encoding=\"UTF-8\""), std::string::npos) << apres;
  EXPECT_NE(apres.find("nas.local"), std::string::npos) << apres;
  TOxSimpleXML xml;
  xml.LoadFromFile(u"Quorvel.xml");
  EXPECT_EQ(LitOption(xml, u"LastDir", String()), u"/Donn\u00E9es") << apres;
  EXPECT_TRUE(Copies().empty());
}

TEST_F(ReglagesTest, ADamagedFileIsReportedWhenReadAndKeptOnce) {
  const std::string abime =
      "<Quorvel><MesSites><Server Nom=\"Maison\"><Host>nas.local</Host></Server></MesSites>"
      "<Options><AutoCheck>0</AutoCheck><Lang";
  EcritReglages(abime);
  Monde.Boites.clear();
  Demarre({u"-US"});
  // Told at start, in the interface's language, before the window is used.
  ASSERT_EQ(Monde.Boites.size(), 1u);
  EXPECT_EQ(Monde.Boites[0].Text, u"The settings file \"" + Complet(Travail / "Quorvel.xml") +
                                      u"\" is damaged: everything read whole before the damage is kept, the rest is "
                                      u"left out.\r\nThe file as it was is kept in \"" +
                                      Complet(Travail / "Quorvel.xml.bak") + u"\".");
  EXPECT_EQ(Monde.Boites[0].Flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(Copies(), std::vector<std::string>{"Quorvel.xml.bak"});
  Ferme();
  EXPECT_EQ(Monde.Boites.size(), 1u) << "reported again at exit";
  EXPECT_NE(Fichier().find("nas.local"), std::string::npos);
  EXPECT_NE(Fichier().find("<LastCheck>"), std::string::npos) << "the options were not written";

  // The file written at exit reads well: no box. A new damage is kept
  // beside the first copy, which stays, under the next number: the box of
  // each start with it names that copy, made once.
  EXPECT_TRUE(UnLancement().empty());
  for (int lancement = 0; lancement < 2; ++lancement) {
    SCOPED_TRACE(lancement);
    EcritReglages("<Quorvel><Opt");
    const std::vector<TBoite> boites = UnLancement();
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_EQ(boites[0].Text, u"The settings file \"" + Complet(Travail / "Quorvel.xml") +
                                  u"\" is damaged: everything read whole before the damage is kept, the rest is "
                                  u"left out.\r\nThe file as it was is kept in \"" +
                                  Complet(Travail / "Quorvel.xml.1.bak") + u"\".");
  }
  EXPECT_EQ(Copies(), (std::vector<std::string>{"Quorvel.xml.1.bak", "Quorvel.xml.bak"}));
  EXPECT_EQ(Utf8Text(Copie()), abime);
  std::ifstream in(Travail / "Quorvel.xml.1.bak", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "<Quorvel><Opt");
}

// Two sites, the file cut inside the second: the box at start names the
// copy of the damaged file by its full path, the first site is in "My
// sites", and after the site manager's OK and the exit it is still under
// "MesSites" in a file that reads clean.
TEST_F(ReglagesTest, ACutFileKeepsItsWholeSiteInTheSiteManager) {
  const std::string entier =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quorvel>\r\n  <MesSites>\r\n"
      "    <Server Nom=\"Alpha\">\r\n      <Host>alpha.example.org</Host>\r\n      <User>al</User>\r\n    </Server>\r\n"
      "    <Server Nom=\"Beta\">\r\n      <Host>beta.example.org</Host>\r\n    </Server>\r\n  </MesSites>\r\n"
      "  <Options>\r\n    <AutoCheck>0</AutoCheck>\r\n  </Options>\r\n</Quorvel>\r\n";
  const std::string abime = entier.substr(0, entier.find("beta.exa"));
  EcritReglages(abime);
  Monde.Boites.clear();
  Demarre({u"-US"});
  ASSERT_EQ(Monde.Boites.size(), 1u);
  const String texte = Monde.Boites[0].Text;
  EXPECT_EQ(texte, u"The settings file \"" + Complet(Travail / "Quorvel.xml") +
                       u"\" is damaged: everything read whole before the damage is kept, the rest is left out.\r\n"
                       u"The file as it was is kept in \"" +
                       Complet(Travail / "Quorvel.xml.bak") + u"\".");
  EXPECT_EQ(Utf8Text(Copie()), abime);

  OuvreSites();
  TVastStringTree* arbre = formSites->arboFZ;
  PVastNode alpha = NoeudDeTexte(arbre, u"Alpha");
  ASSERT_NE(alpha, nullptr) << "the whole site is not in the site manager";
  EXPECT_EQ(arbre->TCustomVastStringTree::GetText(arbre->GetNodeParent(alpha), 0), u"My sites");
  EXPECT_EQ(NoeudDeTexte(arbre, u"Beta"), nullptr);
  ClicNoeud(arbre, alpha);
  EXPECT_EQ(formSites->edHost->Text(), u"alpha.example.org");
  EXPECT_EQ(formSites->edUser->Text(), u"al");
  Capture(formSites, DossierCaptures(), "reglages_coupes_sites");
  ClicMilieu(formSites->btnOK);
  EXPECT_EQ(formSites->ModalResult(), mrOk);
  formSites->Hide();
  Ferme();
  EXPECT_EQ(Monde.Boites.size(), 1u) << "told again at exit";

  TOxSimpleXML xml;
  xml.LoadFromFile(u"Quorvel.xml");
  EXPECT_EQ(Forme(xml), "MesSites(Alpha) FileZilla Options ") << Fichier();
  EXPECT_EQ(Utf8Text(Copie()), abime);
  // The next start reads it clean, and the site is still there.
  Monde.Boites.clear();
  Demarre({u"-US"});
  EXPECT_TRUE(Monde.Boites.empty());
  OuvreSites();
  EXPECT_NE(NoeudDeTexte(formSites->arboFZ, u"Alpha"), nullptr);
  formSites->Hide();
}

// The same cut file, closed without opening the site manager: the whole
// site is written back under "MesSites", not beside it.
TEST_F(ReglagesTest, ACutFileClosedAtOnceKeepsItsSiteInPlace) {
  const std::string abime =
      "<Quorvel><MesSites><Server Nom=\"Alpha\"><Host>alpha.example.org</Host></Server>"
      "<Server Nom=\"Beta\"><Host>beta.exa";
  EcritReglages(abime);
  EXPECT_EQ(UnLancement().size(), 1u);
  TOxSimpleXML xml;
  xml.LoadFromFile(u"Quorvel.xml");
  EXPECT_EQ(Forme(xml), "MesSites(Alpha) Options ") << Fichier();
  EXPECT_TRUE(UnLancement().empty());
}

// Code page 932 under its registered name: the user reads 山田, with no box.
TEST_F(ReglagesTest, Cp932UnderWindows31JIsReadWithoutABox) {
  EcritReglages(
      "<?xml version=\"1.0\" encoding=\"Windows-31J\"?>\r\n<Quorvel><Options><AutoCheck>0</AutoCheck>"
      "<SaveLastConnect>1</SaveLastConnect><LastUser>\x8E\x52\x93\x63</LastUser></Options></Quorvel>\r\n");
  for (int lancement = 0; lancement < 2; ++lancement) {
    SCOPED_TRACE(lancement);
    Monde.Boites.clear();
    Demarre({u"-US"});
    EXPECT_EQ(Main->edUser->Text(), u"\u5C71\u7530");
    Ferme();
    for (const TBoite& b : Monde.Boites) ADD_FAILURE() << Utf8Text(b.Caption) << ": " << Utf8Text(b.Text);
  }
  EXPECT_TRUE(Copies().empty());
}

// The same bytes under a name the charset table lacks are read by a guess:
// told at start with where the file as it was is kept, written over at exit
// without a second box, and the next start is quiet.
TEST_F(ReglagesTest, AnUnknownEncodingOverOtherBytesIsReportedAndKeptOnce) {
  const std::string inconnu =
      "<?xml version=\"1.0\" encoding=\"x-quorvel\"?>\r\n<Quorvel><Options><AutoCheck>0</AutoCheck>"
      "<SaveLastConnect>1</SaveLastConnect><LastUser>\x8E\x52\x93\x63</LastUser></Options></Quorvel>\r\n";
  EcritReglages(inconnu);
  Monde.Boites.clear();
  Demarre({u"-US"});
  ASSERT_EQ(Monde.Boites.size(), 1u);
  EXPECT_EQ(Monde.Boites[0].Text, u"The settings file \"" + Complet(Travail / "Quorvel.xml") +
                                      u"\" declares an encoding that this program does not know: its characters "
                                      u"outside ASCII may have been misread.\r\nThe file as it was is kept in \"" +
                                      Complet(Travail / "Quorvel.xml.bak") + u"\".");
  EXPECT_EQ(Monde.Boites[0].Flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_FALSE(Main->edUser->Text().empty()) << "the options are read all the same";
  Ferme();
  EXPECT_EQ(Monde.Boites.size(), 1u) << "reported again at exit";
  EXPECT_EQ(Copies(), std::vector<std::string>{"Quorvel.xml.bak"});
  std::ifstream in(Travail / "Quorvel.xml.bak", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), inconnu);
  EXPECT_NE(Fichier().find("encoding=\"UTF-8\""), std::string::npos) << Fichier();
  EXPECT_TRUE(UnLancement().empty());
}

// Latin-1 bytes under a declaration of UTF-8: the site reads "Café Crème",
// the box says what happened and where the file as it was is kept, and
// the file written back is UTF-8 without replacement characters.
TEST_F(ReglagesTest, Latin1UnderAUtf8DeclarationIsReadInTheAnsiCodePage) {
  const std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quorvel>\r\n<MesSites>\r\n"
      "<Server Nom=\"Caf\xE9 Cr\xE8me\"><Host>cafe.example</Host><RemoteDir>/cr\xE8me</RemoteDir></Server>\r\n"
      "</MesSites>\r\n<Options><AutoCheck>0</AutoCheck></Options>\r\n</Quorvel>\r\n";
  EcritReglages(latin1);
  Monde.Boites.clear();
  Demarre({u"-US"});
  ASSERT_EQ(Monde.Boites.size(), 1u);
  EXPECT_EQ(Monde.Boites[0].Text, u"The settings file \"" + Complet(Travail / "Quorvel.xml") +
                                      u"\" declares UTF-8 but holds other bytes: they were read in the Windows code "
                                      u"page.\r\nThe file as it was is kept in \"" +
                                      Complet(Travail / "Quorvel.xml.bak") + u"\".");
  OuvreSites();
  PVastNode cafe = NoeudDeTexte(formSites->arboFZ, u"Caf\u00E9 Cr\u00E8me");
  ASSERT_NE(cafe, nullptr);
  ClicNoeud(formSites->arboFZ, cafe);
  EXPECT_EQ(formSites->edRemoteDir->Text(), u"/cr\u00E8me");
  Capture(formSites, DossierCaptures(), "reglages_latin1_sites");
  formSites->Hide();
  Ferme();

  const std::string apres = Fichier();
  EXPECT_EQ(apres.find("\xEF\xBF\xBD"), std::string::npos) << apres;
  EXPECT_EQ(apres.find("&#xFFFD;"), std::string::npos) << apres;
  std::ifstream in(Travail / "Quorvel.xml.bak", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), latin1);
  EXPECT_TRUE(UnLancement().empty()) << "the file written back is not clean";
  TOxSimpleXML xml;
  xml.LoadFromFile(u"Quorvel.xml");
  EXPECT_EQ(Forme(xml), "MesSites(Caf\xC3\xA9 Cr\xC3\xA8me) Options ");
}

// The Options dialog's OK writes the settings at once: each language
// chosen is in the file before the program ends.
TEST_F(ReglagesTest, OptionsAreWrittenWhenTheDialogIsConfirmed) {
  Demarre({});
  const struct {
    int Bas;  // Down presses in the language list
    const Char* Langue;
    const Char* Titre;
  } choix[] = {{1, u"FR", u"Occupation site FTP"}, {1, u"US", u"Folder sizes of FTP sites"}};
  for (const auto& c : choix) {
    SCOPED_TRACE(Utf8Text(c.Langue));
    bool vu = false;
    {
      const TPendantModal pendant([&] {
        vu = BoiteOptions->Visible();
        for (int i = 0; i < c.Bas; ++i) Touche(BoiteOptions->CBLangue->Handle(), VK_DOWN);
        Capture(BoiteOptions, DossierCaptures(), "reglages_options_" + Utf8Text(c.Langue));
        ClicMilieu(BoiteOptions->OKBtn);
      });
      Main->aOptions->Execute();
    }
    EXPECT_TRUE(vu);
    EXPECT_EQ(Main->Options.OptionLangue, c.Langue);
    EXPECT_EQ(Main->Caption(), c.Titre);
    TOxSimpleXML xml;
    xml.LoadFromFile(u"Quorvel.xml");
    EXPECT_EQ(LitOption(xml, u"Langue", u"(absent)"), c.Langue) << Fichier();
    EXPECT_EQ(LitOption(xml, u"AutoCheck", u"(absent)"), u"0");
  }
}

// Started with "-US", the user then chooses French in Options: the choice
// applies at once and for the rest of the session, and English chosen
// again applies as well.
TEST_F(ReglagesTest, ALanguageChosenInOptionsOutranksTheCommandLine) {
  Demarre({u"-US"});
  ASSERT_EQ(Main->Caption(), u"Folder sizes of FTP sites");
  const struct {
    int Bas;  // Down presses in the language list, from Automatic
    const Char* Langue;
    const Char* Titre;
    const Char* Quitter;
  } choix[] = {{1, u"FR", u"Occupation site FTP", u"Quitter"}, {2, u"US", u"Folder sizes of FTP sites", u"Quit"}};
  for (const auto& c : choix) {
    SCOPED_TRACE(Utf8Text(c.Langue));
    {
      const TPendantModal pendant([&] {
        Touche(BoiteOptions->CBLangue->Handle(), VK_HOME);
        for (int i = 0; i < c.Bas; ++i) Touche(BoiteOptions->CBLangue->Handle(), VK_DOWN);
        ClicMilieu(BoiteOptions->OKBtn);
      });
      Main->aOptions->Execute();
    }
    EXPECT_EQ(Main->Options.OptionLangue, c.Langue);
    EXPECT_EQ(Main->Caption(), c.Titre);
    EXPECT_EQ(Main->aQuit->Caption(), c.Quitter);
    Capture(Main, DossierCaptures(), "reglages_choice_over_switch_" + Utf8Text(c.Langue));
  }
}

}  // namespace
