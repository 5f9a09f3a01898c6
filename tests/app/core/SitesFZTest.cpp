/*
 * Tests the site store: password scrambling through CodePass and DecodePass, decoding of the
 * count-prefixed remote folder text, TFZServer::Assign, and the pair ChargeFichiersSites and
 * SauveFichierSites. That pair reads the user's own sites and an imported site tree from two XML
 * files, then writes the own sites and the imported allowances into one settings file. Each file
 * test writes its inputs into the fixture's temporary folder, loads them, and inspects the trees
 * through the Server and Folder helpers. Most tests then save and read again to prove that nothing
 * is lost. The damaged-file tests also run ChargeOptions and SauveOptions, because both writers
 * share the settings file and its ".bak" copy.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreFilesTestUtil.h"
#include "app/core/Messages.h"
#include "app/core/Options.h"
#include "app/core/SitesFZ.h"
#include "app/core/uIntl.h"
#include "rtl/Exceptions.h"
#include "xml/OxSimpleXml.h"

namespace {

using namespace corefiles;

// ---------------------------------------------------------------- passwords

TEST(SitePasswords, HistoricalDigitsAreKept) {
  // Each case pairs a plain password with its stored digits. The expected strings are fixed
  // literals, so any change to the scrambling makes existing stored passwords unreadable and fails
  // here.
  struct Case {
    const char* Plain;
    const char* Scrambled;
  } Cases[] = {
      {"", ""},
      {"a", "045"},
      {"s3cr&t", "050006083064031071"},
  };
  // Each pair is checked in both directions. The empty case shows that an empty password stores as
  // nothing at all.
  for (const Case& C : Cases) {
    EXPECT_EQ(CodePass(UTF8ToUTF16(C.Plain)), UTF8ToUTF16(C.Scrambled)) << C.Plain;
    EXPECT_EQ(DecodePass(UTF8ToUTF16(C.Scrambled)), UTF8ToUTF16(C.Plain)) << C.Scrambled;
  }
  // Digits are read in groups of three: "045" decodes to "a" as in the table above, and the single
  // trailing "9" cannot form a group, so it is dropped.
  EXPECT_EQ(DecodePass(u"0459"), u"a") << "an incomplete last group is ignored";
  // The first group "04a" is not a number. The whole result is then empty, not just the part
  // before the bad group.
  EXPECT_EQ(DecodePass(u"04a006"), u"") << "a group that is not a number empties the password";
  // A group marked with '*' that is followed by something other than digits also gives an empty
  // password.
  EXPECT_EQ(DecodePass(u"*0004x"), u"");
}

// The round trip must hold for Latin-1 letters, characters that need more than one byte, a
// surrogate pair (the emoji), an embedded NUL and long strings.
TEST(SitePasswords, EveryPasswordRoundTrips) {
  const String Long43(43, u'k'), Long44(44, u'k'), Long100(100, u'Z');
  const String Passwords[] = {
      u"a",
      UTF8ToUTF16("pässwörd"),
      UTF8ToUTF16("ÿÿ"),
      Long43,
      Long44,
      Long100,
      u"with blank & <xml>",
      UTF8ToUTF16("€uro"),
      UTF8ToUTF16("日本語のパス"),
      UTF8ToUTF16("😀smile"),
      UTF8ToUTF16("ĀĀĀ"),
      String(1, u'\0') + u"nul",
  };
  for (const String& P : Passwords) {
    const String Coded = CodePass(P);
    EXPECT_EQ(DecodePass(Coded), P) << UTF16ToUTF8(P);
    // The stored form uses only digits and '*', so it can sit in XML text without any escaping.
    for (Char C : Coded) EXPECT_TRUE(C == u'*' || (C >= u'0' && C <= u'9')) << UTF16ToUTF8(Coded);
  }
  // Characters whose scrambled code fits three digits keep the stored form.
  EXPECT_EQ(CodePass(UTF8ToUTF16("pässwörd")).size(), 8u * 3);
  // '€' lies outside the range that fits three digits, so its group starts with the '*' marker
  // instead.
  EXPECT_EQ(CodePass(UTF8ToUTF16("€uro"))[0], u'*');
}

// ---------------------------------------------------------------- remote folders

TEST(SiteRemoteDir, FileZillaNotation) {
  // Each case pairs the stored text with the path that DecodeRemoteDir must produce.
  struct Case {
    const char* Text;
    const char* Path;
  } Cases[] = {
      {"1 0 4 home 3 www", "/home/www"},
      {"1 0", ""},
      {"/site", "/site"},
      {"", ""},
      {"1 0 7 my site 4 docs", "/my site/docs"},
      {"1 0 6 Été€", "/Été€"},
      {"1 0 x abc", "/a"},
      {"1 0 -4 abc", "/"},
      {"1 0 99 short", "/short"},
  };
  // "1 0" opens the notation, followed by pairs of a count and a segment. "1 0 4 home 3 www" gives
  // "/home/www". The count includes blanks, as in "7 my site". A count larger than what is left
  // takes the rest, as "99 short" shows. Text without the prefix, such as "/site", is kept as it
  // is. The odd counts "x" and "-4" pin the results "/a" and "/".
  for (const Case& C : Cases) EXPECT_EQ(DecodeRemoteDir(UTF8ToUTF16(C.Text)), UTF8ToUTF16(C.Path)) << C.Text;
}

// ---------------------------------------------------------------- entries

TEST(SiteEntries, AssignCopiesFieldsButNotThePath) {
  TFZFolder Folder;
  TFZServer From;
  From.Nom = u"n";
  From.isFZ = true;
  From.Pere = &Folder;
  From.Host = u"h";
  From.Port = 2121;
  From.Protocol = 3;
  From.User = u"u";
  From.Pass = u"p";
  From.PasvMode = PasvModePassive;
  From.Commentaires = u"c";
  From.LocalDir = u"l";
  From.RemoteDir = u"/r";
  // The path is set on the source only to show that Assign leaves the target's path alone.
  From.path = u"0/x/n";
  From.Place = 5;
  From.PlaceUnite = 1;
  TFZServer To;
  To.Assign(&From);
  EXPECT_EQ(To.Nom, u"n");
  EXPECT_TRUE(To.isFZ);
  EXPECT_EQ(To.Pere, &Folder);
  EXPECT_EQ(To.Host, u"h");
  EXPECT_EQ(To.Port, 2121);
  EXPECT_EQ(To.Protocol, 3);
  EXPECT_EQ(To.Pass, u"p");
  // PasvModePassive compares equal to the text "MODE_PASSIVE", the same value that the site file
  // holds.
  EXPECT_EQ(To.PasvMode, u"MODE_PASSIVE");
  EXPECT_EQ(To.Commentaires, u"c");
  EXPECT_EQ(To.LocalDir, u"l");
  EXPECT_EQ(To.RemoteDir, u"/r");
  EXPECT_EQ(To.Place, 5);
  EXPECT_EQ(To.PlaceUnite, 1);
  // The path stays empty after Assign. Paths such as "0/" are filled in by the loader.
  EXPECT_EQ(To.path, u"");

  TFZServer Fresh;
  // A new server starts at 1/0. The save omits exactly this pair of values.
  EXPECT_EQ(Fresh.Place, 1);
  EXPECT_EQ(Fresh.PlaceUnite, 0);
  TObject Other;
  // Assign throws EConvertError for an object that is not a server, and for null, instead of
  // copying nothing.
  EXPECT_THROW(To.Assign(&Other), EConvertError);
  EXPECT_THROW(To.Assign(nullptr), EConvertError);
}

// ---------------------------------------------------------------- files

// FileZilla 3's site file as FileZilla writes it: UTF-8, LF line ends, the
// folder names as text before indented children, base64 passwords.
const char kSiteManager[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<FileZilla3 version=\"3.66.0\" platform=\"windows\">\n"
    "\t<Servers>\n"
    "\t\t<Server>\n"
    "\t\t\t<Host>ftp.caf\xC3\xA9.example</Host>\n"
    "\t\t\t<Port>2121</Port>\n"
    "\t\t\t<Protocol>0</Protocol>\n"
    "\t\t\t<User>jos\xC3\xA9</User>\n"
    "\t\t\t<Pass encoding=\"base64\">cMOkc3N3w7ZyZA==</Pass>\n"
    "\t\t\t<PasvMode>MODE_PASSIVE</PasvMode>\n"
    "\t\t\t<Comments>ligne 1\r\nligne 2</Comments>\n"
    "\t\t\t<RemoteDir>1 0 4 home 3 www</RemoteDir>\n"
    "\t\t\t<Name>Caf\xC3\xA9 &amp; Co</Name>\n"
    "\t\t</Server>\n"
    "\t\t<Folder expanded=\"1\">Clients &amp; Partenaires\n"
    "\t\t\t<Server>\n"
    "\t\t\t\t<Host>plain.example</Host>\n"
    "\t\t\t\t<Pass>Y2xlYXI=</Pass>\n"
    "\t\t\t\t<Name>Vitrine</Name>\n"
    "\t\t\t</Server>\n"
    "\t\t\t<Folder>\xC3\x89t\xC3\xA9\n"
    "\t\t\t\t<Server>\n"
    "\t\t\t\t\t<Host>shop.example</Host>\n"
    "\t\t\t\t\t<RemoteDir>1 0 7 my shop</RemoteDir>\n"
    "\t\t\t\t\t<Name>Shop</Name>\n"
    "\t\t\t\t</Server>\n"
    "\t\t\t</Folder>\n"
    "\t\t</Folder>\n"
    "\t</Servers>\n"
    "</FileZilla3>\n";

class SiteFiles : public ::testing::Test {
protected:
  // The roots' display names come from the language table, so a missing French table stops the
  // test before any names are compared.
  void SetUp() override { ASSERT_TRUE(ChargeLangue(u"FR")); }
  // TearDown returns to the default language and clears the message hook, so later tests in the
  // same process start from a clean state.
  void TearDown() override {
    ChargeLangue(String());
    SetGetMsgFunc(nullptr);
  }

  // Each test gets its own folder. Files are written through Dir.File and opened by the code under
  // test through Dir.Name, and both refer to the same folder.
  TempDir Dir;
  String Settings = Dir.Name("Quorvel.xml");
  String SiteManager = Dir.Name("sitemanager.xml");

  // at() throws on an index that is out of range. dynamic_cast returns null when the entry is of
  // the other kind, which is why the tests check the result with ASSERT_NE.
  static TFZServer* Server(TFZFolder& Folder, size_t I) { return dynamic_cast<TFZServer*>(Folder.Contenu.at(I).get()); }
  static TFZFolder* Folder(TFZFolder& Folder, size_t I) { return dynamic_cast<TFZFolder*>(Folder.Contenu.at(I).get()); }

  // The FileZilla tree's allowances as "path name=place/unit" lines.
  static std::string Allowances(TFZFolder& F) {
    // The recursion relies on each folder's path already ending in '/', for example "0/Clients &
    // Partenaires/". Prefixing that path to a server's name therefore gives the server's full
    // path.
    std::string Out;
    for (auto& E : F.Contenu) {
      if (auto* S = dynamic_cast<TFZServer*>(E.get()))
        Out +=
            UTF16ToUTF8(F.path + S->Nom) + "=" + std::to_string(S->Place) + "/" + std::to_string(S->PlaceUnite) + "\n";
      else if (auto* Sub = dynamic_cast<TFZFolder*>(E.get()))
        Out += Allowances(*Sub);
    }
    return Out;
  }

  // Own sites as the site manager builds them.
  static std::unique_ptr<TFZFolder> OwnTree() {
    // The tree contains '&', quotes, accents, a comment with CRLF, a blank in the remote folder, a
    // non-default allowance and a password beyond three digits. Together these exercise every
    // escape in the golden file.
    auto Root = std::make_unique<TFZFolder>();
    Root->LoadXML(nullptr, nullptr, false);
    auto Clients = std::make_unique<TFZFolder>();
    Clients->Nom = UTF8ToUTF16("Clients & Associés");
    Clients->Ouvert = true;
    Clients->Pere = Root.get();
    auto Cafe = std::make_unique<TFZServer>();
    Cafe->Nom = UTF8ToUTF16("Café \"Le Zinc\"");
    Cafe->Host = u"ftp.zinc.example";
    Cafe->Port = 2121;
    Cafe->User = UTF8ToUTF16("josé");
    Cafe->Pass = u"s3cr&t";
    Cafe->PasvMode = PasvModePassive;
    Cafe->Commentaires = UTF8ToUTF16("Mot de passe changé\r\nen mars");
    Cafe->RemoteDir = u"/my site";
    Cafe->Place = 5;
    Cafe->PlaceUnite = 1;
    // Pere is set by hand because the tree is built here without the loader.
    Cafe->Pere = Clients.get();
    Clients->Add(std::move(Cafe));
    Root->Add(std::move(Clients));
    auto Maison = std::make_unique<TFZServer>();
    Maison->Nom = u"Maison";
    Maison->Host = u"nas.local";
    Maison->Port = 21;
    Maison->Pass = UTF8ToUTF16("€uro");
    Maison->Pere = Root.get();
    Root->Add(std::move(Maison));
    return Root;
  }
};

// Sites of other protocols are read as such and are not plain FTP.
TEST_F(SiteFiles, ProtocolsOtherThanPlainFtpAreKnown) {
  // Protocol is nullptr when the element is left out. A text that is not a number reads like a
  // missing element, giving -1, which counts as plain FTP.
  const struct {
    const char* Protocol;  // nullptr: no element
    Integer Number;
    const char16_t* Name;
    bool Plain;
  } Cases[] = {
      {nullptr, -1, u"FTP", true},    {"0", 0, u"FTP", true},    {"6", 6, u"FTP", true},   {"1", 1, u"SFTP", false},
      {"3", 3, u"FTPS", false},       {"4", 4, u"FTPES", false}, {"2", 2, u"HTTP", false}, {"5", 5, u"HTTPS", false},
      {"9", 9, u"protocol 9", false}, {"x", -1, u"FTP", true},  // not a number: as absent
  };
  std::string Xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FileZilla3>\n<Servers>\n";
  for (const auto& C : Cases) {
    Xml += "<Server><Host>h</Host>";
    if (C.Protocol) Xml += std::string("<Protocol>") + C.Protocol + "</Protocol>";
    Xml += "<Name>p</Name></Server>\n";
  }
  Xml += "</Servers>\n</FileZilla3>\n";
  WriteAll(Dir.File("sitemanager.xml"), Xml);
  // No settings file exists here, so only the imported tree has content.
  TSitesLoad Sites = ChargeFichiersSites(Settings, SiteManager);
  ASSERT_EQ(Sites.RacineFZ->Contenu.size(), std::size(Cases));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(I);
    const TFZServer* S = Server(*Sites.RacineFZ, I);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->Protocol, Cases[I].Number);
    EXPECT_EQ(NomProtocole(S->Protocol), String(Cases[I].Name));
    EXPECT_EQ(S->FTPSimple(), Cases[I].Plain);
    // The main window's copy keeps the protocol.
    TFZServer Copie;
    // The copy made by Assign must give the same FTPSimple answer, which proves that Protocol is
    // among the copied fields.
    Copie.Assign(S);
    EXPECT_EQ(Copie.FTPSimple(), Cases[I].Plain);
  }
}

TEST_F(SiteFiles, FileZillaSiteFileIsRead) {
  WriteAll(Dir.File("sitemanager.xml"), kSiteManager);
  TSitesLoad Sites = ChargeFichiersSites(Settings, SiteManager);
  // The own root gets its name from the French table. It is empty because no settings file exists.
  EXPECT_TRUE(Sites.FileZillaRead);
  EXPECT_EQ(Sites.Racine->Nom, u"Mes sites");
  EXPECT_TRUE(Sites.Racine->Contenu.empty());

  TFZFolder& FZ = *Sites.RacineFZ;
  EXPECT_EQ(FZ.Nom, u"Sites de FileZilla");
  EXPECT_TRUE(FZ.isFZ);
  // The imported root's path is "0/", and each folder below it adds its name and a '/'.
  EXPECT_EQ(FZ.path, u"0/");
  ASSERT_EQ(FZ.Contenu.size(), 2u);
  TFZServer* Cafe = Server(FZ, 0);
  ASSERT_NE(Cafe, nullptr);
  EXPECT_EQ(Cafe->Nom, UTF8ToUTF16("Café & Co"));
  EXPECT_EQ(Cafe->Host, UTF8ToUTF16("ftp.café.example"));
  EXPECT_EQ(Cafe->Port, 2121);
  EXPECT_EQ(Cafe->Protocol, 0);
  EXPECT_EQ(Cafe->User, UTF8ToUTF16("josé"));
  // The Pass text is decoded from base64 and then read as UTF-8.
  EXPECT_EQ(Cafe->Pass, UTF8ToUTF16("pässwörd")) << "base64 of UTF-8";
  EXPECT_EQ(Cafe->PasvMode, u"MODE_PASSIVE");
  EXPECT_EQ(Cafe->Commentaires, u"ligne 1\r\nligne 2") << "comments keep their line breaks";
  EXPECT_EQ(Cafe->RemoteDir, u"/home/www");
  EXPECT_EQ(Cafe->Pere, &FZ);
  EXPECT_TRUE(Cafe->isFZ);

  TFZFolder* Clients = Folder(FZ, 1);
  ASSERT_NE(Clients, nullptr);
  EXPECT_EQ(Clients->Nom, u"Clients & Partenaires") << "the line break and indentation are not part of the name";
  EXPECT_TRUE(Clients->Ouvert);
  EXPECT_EQ(Clients->path, u"0/Clients & Partenaires/");
  ASSERT_EQ(Clients->Contenu.size(), 2u);
  TFZServer* Vitrine = Server(*Clients, 0);
  EXPECT_EQ(Vitrine->Pass, u"Y2xlYXI=") << "without encoding=\"base64\" the text is taken as it is";
  // A missing Port defaults to 21, and a missing Protocol reads as -1.
  EXPECT_EQ(Vitrine->Port, 21);
  EXPECT_EQ(Vitrine->Protocol, -1);
  TFZFolder* Ete = Folder(*Clients, 1);
  EXPECT_EQ(Ete->Nom, UTF8ToUTF16("Été"));
  // A folder without expanded="1" reads as closed.
  EXPECT_FALSE(Ete->Ouvert);
  EXPECT_EQ(Ete->path, UTF8ToUTF16("0/Clients & Partenaires/Été/"));
  // The count notation "1 0 7 my shop" becomes "/my shop".
  EXPECT_EQ(Server(*Ete, 0)->RemoteDir, u"/my shop");
}

TEST_F(SiteFiles, SettingsGoldenRoundTrips) {
  // An Options element the site manager must carry over untouched.
  WriteAll(Dir.File("Quorvel.xml"),
           "<Quorvel><Options><AutoCheck>1</AutoCheck><LastCheck>14/03/2024 09:15:00</LastCheck>"
           "<LastPass>p&amp;w</LastPass></Options></Quorvel>");
  WriteAll(Dir.File("sitemanager.xml"), kSiteManager);
  TSitesLoad Loaded = ChargeFichiersSites(Settings, SiteManager);
  // Allowances are changed on two imported servers so that the golden file contains non-default
  // values. The value 500 keeps unit 0.
  Server(*Loaded.RacineFZ, 0)->Place = 2;
  Server(*Loaded.RacineFZ, 0)->PlaceUnite = 1;
  Server(*Folder(*Folder(*Loaded.RacineFZ, 1), 1), 0)->Place = 500;
  std::unique_ptr<TFZFolder> Own = OwnTree();
  // The save must keep the Options element written above while it rewrites both site trees.
  TSettingsSave Saved = SauveFichierSites(*Own, *Loaded.RacineFZ, Settings);
  ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
  // The golden file is compared byte for byte, so any change to the output format needs a new
  // golden file.
  const std::string Golden = ReadAll(DataFile("Quorvel.sites.golden.xml"));
  ASSERT_FALSE(Golden.empty());
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml")), Golden);

  // Read back and written again: the same bytes.
  TSitesLoad Again = ChargeFichiersSites(Settings, SiteManager);
  TFZServer* Cafe = Server(*Folder(*Again.Racine, 0), 0);
  EXPECT_EQ(Cafe->Nom, UTF8ToUTF16("Café \"Le Zinc\""));
  EXPECT_EQ(Cafe->Pass, u"s3cr&t");
  EXPECT_EQ(Cafe->RemoteDir, u"/my site") << "an own folder with a blank is a path, not FileZilla notation";
  EXPECT_EQ(Cafe->Commentaires, UTF8ToUTF16("Mot de passe changé\r\nen mars"));
  EXPECT_EQ(Server(*Again.Racine, 1)->Pass, UTF8ToUTF16("€uro"));
  EXPECT_EQ(Server(*Again.Racine, 1)->Port, 21);
  // The allowances come back because the stored values are matched again against the freshly read
  // site file.
  EXPECT_EQ(
      Allowances(*Again.RacineFZ),
      std::string("0/Café & Co=2/1\n0/Clients & Partenaires/Vitrine=1/0\n0/Clients & Partenaires/Été/Shop=500/0\n"));
  // A second save of the reloaded trees gives the same bytes, so the output is stable across load
  // and save.
  ASSERT_TRUE(SauveFichierSites(*Again.Racine, *Again.RacineFZ, Settings).Ok);
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml")), Golden);
}

// Alloue and Unit are written unless the pair is the default 1/0, in which case both are left out.
TEST_F(SiteFiles, AllowanceAttributes) {
  struct Case {
    Int64 Place;
    Integer Unite;
    const char* Expected;
  } Cases[] = {
      {5, 1, "<Server Nom=\"s\" Alloue=\"5\" Unit=\"1\"/>"},
      {5, 0, "<Server Nom=\"s\" Alloue=\"5\" Unit=\"0\"/>"},
      {1, 1, "<Server Nom=\"s\" Alloue=\"1\" Unit=\"1\"/>"},
      {1, 0, "<Server Nom=\"s\"/>"},
  };
  for (const Case& C : Cases) {
    TOxSimpleXML Xml;
    Xml.Root()->SetName(u"MesSites");
    TFZServer S;
    S.Nom = u"s";
    S.Port = 21;
    S.Place = C.Place;
    S.PlaceUnite = C.Unite;
    S.SaveXML(Xml.Root());
    // find() equal to 0 checks only how the element starts, so child elements after the start tag
    // do not matter.
    EXPECT_EQ(UTF16ToUTF8(Xml.Root()->Items()->GetItem(0)->SaveToString()).find(C.Expected), 0u) << C.Expected;
  }
}

TEST_F(SiteFiles, OwnSitesReadDefaultsAndGuards) {
  WriteAll(Dir.File("Quorvel.xml"),
           "<Quorvel><MesSites>"
           "<Server Nom=\"NoPort\"><Host>h</Host><Pass>04a</Pass></Server>"
           "<Folder Nom=\"Pris\" isFilezilla=\"1\"><Server Nom=\"x\"/></Folder>"
           "<Server>Texte seul</Server>"
           "</MesSites></Quorvel>");
  // The site file is absent: FileZillaRead is false, but the imported root still exists with its
  // translated name.
  TSitesLoad Sites = ChargeFichiersSites(Settings, Dir.Name("absent.xml"));
  ASSERT_EQ(Sites.Racine->Contenu.size(), 3u);
  // The server without a Port reads 21. Its Pass "04a" is not a number, so it reads empty, as
  // DecodePass gives.
  EXPECT_EQ(Server(*Sites.Racine, 0)->Port, 21);
  EXPECT_EQ(Server(*Sites.Racine, 0)->Pass, u"");
  // A folder flagged isFilezilla inside the own sites is read with no name and no children.
  EXPECT_EQ(Folder(*Sites.Racine, 1)->Nom, u"");
  EXPECT_TRUE(Folder(*Sites.Racine, 1)->Contenu.empty());
  // A Server with only text and no Nom attribute takes that text as its name.
  EXPECT_EQ(Server(*Sites.Racine, 2)->Nom, u"Texte seul");
  EXPECT_FALSE(Sites.FileZillaRead);
  EXPECT_EQ(Sites.RacineFZ->Nom, u"Sites de FileZilla");
  EXPECT_TRUE(Sites.RacineFZ->Contenu.empty());
}

TEST_F(SiteFiles, StoredAllowancesMatchByNameWithoutCase) {
  WriteAll(Dir.File("sitemanager.xml"), kSiteManager);
  WriteAll(Dir.File("Quorvel.xml"),
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Quorvel><FileZilla Nom=\"x\" isFilezilla=\"1\">"
           "<Server Nom=\"CAFÉ &amp; CO\" Alloue=\"7\" Unit=\"1\"/>"
           "<folder Nom=\"clients &amp; partenaires\"><Folder Nom=\"été\"><server Nom=\"shop\" "
           "Alloue=\"9\"/></Folder></folder>"
           "<Server Nom=\"Gone\" Alloue=\"3\"/>"
           "</FileZilla></Quorvel>");
  // Names match without regard to case, accented capitals included ("CAFÉ" against "Café"), and so
  // do lowercase element names. Shop has no Unit and reads 0, and Vitrine, which is not stored,
  // keeps 1/0.
  TSitesLoad Sites = ChargeFichiersSites(Settings, SiteManager);
  EXPECT_EQ(
      Allowances(*Sites.RacineFZ),
      std::string("0/Café & Co=7/1\n0/Clients & Partenaires/Vitrine=1/0\n0/Clients & Partenaires/Été/Shop=9/0\n"));
  // FileZilla's file was read whole: a site it no longer has is dropped.
  ASSERT_TRUE(SauveFichierSites(*Sites.Racine, *Sites.RacineFZ, Settings).Ok);
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml")).find("Gone"), std::string::npos);
}

// Without FileZilla's file (not installed, unreadable, truncated), the stored
// allowances cannot be matched; they must survive a save.
TEST_F(SiteFiles, AllowancesSurviveAMissingOrUnreadableFileZillaFile) {
  const std::string Stored =
      "<Quorvel><FileZilla Nom=\"x\" isFilezilla=\"1\">"
      "<Server Nom=\"Caf&#xE9; &amp; Co\" Alloue=\"7\" Unit=\"1\"/>"
      "<Folder Nom=\"Clients &amp; Partenaires\" isFilezilla=\"1\"><Folder Nom=\"&#xC9;t&#xE9;\" isFilezilla=\"1\">"
      "<Server Nom=\"Shop\" Alloue=\"9\" Unit=\"0\"/></Folder></Folder>"
      "</FileZilla></Quorvel>";
  // find locates the nested folder's bare "<Folder>" tag, because the outer folder's tag has an
  // attribute. The cut leaves the file with open elements, so reading it fails.
  const std::string Truncated = std::string(kSiteManager).substr(0, std::string(kSiteManager).find("<Folder>"));
  // The loop runs twice: once with no site file at all, and once with the truncated file.
  for (const std::string* FileZilla : {static_cast<const std::string*>(nullptr), &Truncated}) {
    WriteAll(Dir.File("Quorvel.xml"), Stored);
    std::filesystem::remove(Dir.File("sitemanager.xml"));
    if (FileZilla) WriteAll(Dir.File("sitemanager.xml"), *FileZilla);
    TSitesLoad Sites = ChargeFichiersSites(Settings, SiteManager);
    EXPECT_FALSE(Sites.FileZillaRead);
    // A missing site file is not an error. Only the truncated file reports one.
    EXPECT_EQ(Sites.FileZillaError.empty(), FileZilla == nullptr);
    // Because nothing could be matched, the save must write the stored allowances back as they
    // are.
    ASSERT_TRUE(SauveFichierSites(*Sites.Racine, *Sites.RacineFZ, Settings).Ok);

    // FileZilla's file is back: every allowance is still there.
    WriteAll(Dir.File("sitemanager.xml"), kSiteManager);
    TSitesLoad Later = ChargeFichiersSites(Settings, SiteManager);
    EXPECT_EQ(
        Allowances(*Later.RacineFZ),
        std::string("0/Café & Co=7/1\n0/Clients & Partenaires/Vitrine=1/0\n0/Clients & Partenaires/Été/Shop=9/0\n"))
        << (FileZilla ? "truncated" : "missing");
  }
}

TEST_F(SiteFiles, RewriteKeepsOptionsAndSavesADamagedFileAside) {
  // The file ends in the middle of a tag, so only the first server is whole.
  const std::string Damaged = "<Quorvel><MesSites><Server Nom=\"a\"><Host>h</Host></Server><Server Nom=\"b\"><Ho";
  WriteAll(Dir.File("Quorvel.xml"), Damaged);
  TSitesLoad Sites = ChargeFichiersSites(Settings, SiteManager);
  EXPECT_EQ(Sites.Settings.State, TSettingsFileState::Damaged);
  EXPECT_FALSE(Sites.Settings.Error.empty());
  TSettingsSave Saved = SauveFichierSites(*Sites.Racine, *Sites.RacineFZ, Settings);
  ASSERT_TRUE(Saved.Ok);
  // Before rewriting, the damaged bytes are copied to the settings path plus ".bak".
  EXPECT_EQ(Saved.BackupFile, Settings + u".bak");
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), Damaged);

  // The options written at exit survive the next confirmation of the sites.
  TQuorvelOptions Options;
  Options.OptionLangue = u"US";
  // SauveOptions uses French formats and writes the Options element into the same file.
  ASSERT_TRUE(SauveOptions(Options, TFormatSettings::French(), Settings).Ok);
  TSitesLoad Again = ChargeFichiersSites(Settings, SiteManager);
  ASSERT_TRUE(SauveFichierSites(*Again.Racine, *Again.RacineFZ, Settings).Ok);
  TOxSimpleXML Xml;
  Xml.LoadFromFile(Settings);
  // The sites save keeps the Options element and places it after MesSites and FileZilla, giving
  // exactly three children.
  ASSERT_EQ(Xml.Root()->Items()->Count(), 3);
  EXPECT_EQ(Xml.Root()->Items()->GetItem(0)->Name(), u"MesSites");
  EXPECT_EQ(Xml.Root()->Items()->GetItem(1)->Name(), u"FileZilla");
  EXPECT_EQ(Xml.Root()->Items()->GetItem(2)->Name(), u"Options");
  EXPECT_EQ(LitOption(Xml, u"Langue", u"?"), u"US");
}

// A settings file cut (or spoilt) anywhere: every entry read whole before
// the damage is kept in its place, by the site manager and by the options
// alike; what either writes then reads back clean, with the same entries,
// under the root's usual elements, and the damaged bytes stay in the backup.
TEST_F(SiteFiles, DamagedSettingsKeepEveryWholeEntryInItsPlace) {
  // The file uses CRLF line ends and indentation. Every case is a cut or an edit of these bytes.
  const std::string Full =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<Quorvel>\r\n  <MesSites>\r\n"
      "    <Server Nom=\"Alpha\" Alloue=\"5\" Unit=\"1\">\r\n      <Host>alpha.example.org</Host>\r\n"
      "      <User>al</User>\r\n    </Server>\r\n"
      "    <Folder Nom=\"Work\" expanded=\"1\">\r\n"
      "      <Server Nom=\"Beta\">\r\n        <Host>beta.example.org</Host>\r\n        <Port>2121</Port>\r\n"
      "      </Server>\r\n"
      "      <Server Nom=\"Gamma\">\r\n        <Host>gamma.example.org</Host>\r\n      </Server>\r\n"
      "    </Folder>\r\n  </MesSites>\r\n"
      "  <FileZilla Nom=\"FileZilla sites\" isFilezilla=\"1\">\r\n"
      "    <Server Nom=\"Shop\" Alloue=\"3\" Unit=\"1\"/>\r\n  </FileZilla>\r\n"
      "  <Options>\r\n    <AutoCheck>0</AutoCheck>\r\n    <Langue>US</Langue>\r\n"
      "    <DefautPassive>1</DefautPassive>\r\n  </Options>\r\n</Quorvel>\r\n";
  // The whole own tree in the notation of Own: Alpha with allowance 5/1, the folder Work, and Beta
  // on port 2121.
  const std::string All =
      "Alpha@alpha.example.org 5/1|Work/+|Work/Beta@beta.example.org:2121|Work/Gamma@gamma.example.org";
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Sites;  // own entries
    std::string Shop;   // the kept FileZilla allowance
    String Langue;
    bool Passive;
    Integer AutoCheck;
    std::string Top;  // the root's elements before "Options" when only the options are written
  };
  // The file up to the end of the Nth occurrence of Text, plus Extra bytes.
  auto Cut = [&Full](const std::string& Text, std::size_t Extra = 0) {
    return Full.substr(0, Full.find(Text) + Text.size() + Extra);
  };
  const std::string AlphaWork = "Alpha@alpha.example.org 5/1|Work/+";
  // A cut keeps only the entries read whole before it. A cut inside Gamma's host keeps Beta, and a
  // cut in Work's start tag loses the whole folder. A cut inside the options keeps the site trees.
  // There, Langue "US" is kept but DefautPassive is lost, and AutoCheck 0 reads as acNone instead
  // of AutoCheckDefaut. The "</Hots>" edit swaps the 7 bytes of "</Host>" and acts like a cut at
  // Gamma.
  const Case Cases[] = {
      {"inside the second site's host", Cut("<Host>gamma.exa"), AlphaWork + "|Work/Beta@beta.example.org:2121", "", u"",
       false, AutoCheckDefaut, "MesSites "},
      {"inside an attribute of the second site", Cut("<Server Nom=\"Gam"),
       AlphaWork + "|Work/Beta@beta.example.org:2121", "", u"", false, AutoCheckDefaut, "MesSites "},
      {"inside a site before its end tag", Cut("<Port>2121</Port>\r\n"), AlphaWork, "", u"", false, AutoCheckDefaut,
       "MesSites "},
      {"inside the folder's start tag", Cut("<Folder Nom=\"Wo"), "Alpha@alpha.example.org 5/1", "", u"", false,
       AutoCheckDefaut, "MesSites "},
      {"inside a FileZilla allowance", Cut("<Server Nom=\"Shop\" Allo"), All, "", u"", false, AutoCheckDefaut,
       "MesSites FileZilla "},
      {"inside the options", Cut("<DefautPassive>1</Defaut"), All, "Shop=3/1", u"US", false, acNone,
       "MesSites FileZilla "},
      {"inside an option's value", Cut("<Langue>U"), All, "Shop=3/1", u"", false, acNone, "MesSites FileZilla "},
      {"inside the root's end tag", Cut("</Quorv"), All, "Shop=3/1", u"US", true, acNone, "MesSites FileZilla "},
      {"a wrong end tag in the second site",
       Full.substr(0, Full.find("</Host>\r\n      </Server>\r\n    </Folder>")) + "</Hots>" +
           Full.substr(Full.find("</Host>\r\n      </Server>\r\n    </Folder>") + 7),
       AlphaWork + "|Work/Beta@beta.example.org:2121", "", u"", false, AutoCheckDefaut, "MesSites "},
      {"right after the root's start tag", Cut("<Quorvel>"), "", "", u"", false, AutoCheckDefaut, ""},
      {"inside the declaration", Cut("encoding=\"UT"), "", "", u"", false, AutoCheckDefaut, ""},
      {"inside an instruction before the root", "<?xml version=\"1.0\"?>\r\n<?app mode=\"1\" b", "", "", u"", false,
       AutoCheckDefaut, ""},
  };
  // Own entries as "path/name@host:port place/unit", "+" for a folder.
  std::function<std::string(TFZFolder&, const std::string&)> Own = [&](TFZFolder& F, const std::string& Path) {
    std::string Out;
    for (auto& E : F.Contenu) {
      Out += Out.empty() ? "" : "|";
      const std::string Name = Path + UTF16ToUTF8(E->Nom);
      if (auto* S = dynamic_cast<TFZServer*>(E.get())) {
        Out += Name;
        if (!S->Host.empty()) Out += "@" + UTF16ToUTF8(S->Host);
        if (S->Port != 21) Out += ":" + std::to_string(S->Port);
        if (S->Place != 1 || S->PlaceUnite != 0)
          Out += " " + std::to_string(S->Place) + "/" + std::to_string(S->PlaceUnite);
      } else if (auto* Sub = dynamic_cast<TFZFolder*>(E.get())) {
        Out += Name + "/+";
        const std::string Inner = Own(*Sub, Name + "/");
        if (!Inner.empty()) Out += "|" + Inner;
      }
    }
    return Out;
  };
  // AllowancesKept holds the stored allowances that could not be matched, because no site file was
  // read.
  auto Kept = [](TFZFolder& FZ) {
    std::string Out;
    for (const TFZStoredAllowance& A : FZ.AllowancesKept)
      Out += UTF16ToUTF8(A.Nom) + "=" + std::to_string(A.Place) + "/" + std::to_string(A.PlaceUnite);
    return Out;
  };
  const TFormatSettings Format = TFormatSettings::French();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Closed by the site manager's OK, or by the program's end alone.
    for (const bool SiteManagerFirst : {true, false}) {
      SCOPED_TRACE(SiteManagerFirst ? "site manager, then exit" : "exit");
      // The old backup is removed so that the check below sees only the copy made in this run.
      std::filesystem::remove(Dir.File("Quorvel.xml.bak"));
      WriteAll(Dir.File("Quorvel.xml"), C.Bytes);
      TQuorvelOptions Options;
      // Options are read from the damaged file first. The result reports Damaged and that the file
      // was cut.
      const TSettingsLoad Read = ChargeOptions(Options, 45000.0, Format, Settings);
      EXPECT_EQ(Read.State, TSettingsFileState::Damaged);
      EXPECT_TRUE(Read.Cut);
      EXPECT_EQ(Options.OptionLangue, C.Langue);
      EXPECT_EQ(Options.FZDefautPassive, C.Passive);
      EXPECT_EQ(Options.AutoCheckType, C.AutoCheck);
      TSitesLoad Sites = ChargeFichiersSites(Settings, SiteManager);
      EXPECT_EQ(Sites.Settings.State, TSettingsFileState::Damaged);
      EXPECT_EQ(Own(*Sites.Racine, ""), C.Sites);
      EXPECT_EQ(Kept(*Sites.RacineFZ), C.Shop);
      if (SiteManagerFirst) {
        const TSettingsSave Saved = SauveFichierSites(*Sites.Racine, *Sites.RacineFZ, Settings);
        ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
        EXPECT_EQ(Saved.BackupFile, Settings + u".bak");
      }
      // When the sites save went first, the file is already clean, so the options save makes no
      // new backup and BackupFile is empty.
      const TSettingsSave Saved = SauveOptions(Options, Format, Settings);
      ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
      EXPECT_EQ(Saved.BackupFile, SiteManagerFirst ? String() : Settings + u".bak");
      // Either way the backup holds the original damaged bytes.
      EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), C.Bytes);

      // Read back: clean, the same entries, under the root's elements only.
      TQuorvelOptions Back;
      EXPECT_EQ(ChargeOptions(Back, 45000.0, Format, Settings).State, TSettingsFileState::Loaded);
      EXPECT_EQ(Back.OptionLangue, C.Langue);
      EXPECT_EQ(Back.FZDefautPassive, C.Passive);
      TSitesLoad Again = ChargeFichiersSites(Settings, SiteManager);
      EXPECT_EQ(Own(*Again.Racine, ""), C.Sites);
      EXPECT_EQ(Kept(*Again.RacineFZ), C.Shop);
      TOxSimpleXML Xml;
      Xml.LoadFromFile(Settings);
      EXPECT_EQ(Xml.Root()->Name(), u"Quorvel");
      std::string Top;
      for (Integer I = 0; I < Xml.Root()->ItemCount(); ++I)
        Top += UTF16ToUTF8(Xml.Root()->Items()->GetItem(I)->Name()) + " ";
      // After a sites save, both site elements are written even when empty. When only the options
      // are written, the root keeps only the elements that survived the cut (C.Top) before
      // Options.
      EXPECT_EQ(Top, (SiteManagerFirst ? "MesSites FileZilla " : C.Top) + "Options ")
          << ReadAll(Dir.File("Quorvel.xml"));
    }
  }
}

TEST_F(SiteFiles, WriteFailureIsAResult) {
  std::unique_ptr<TFZFolder> Own = OwnTree();
  TFZFolder FZ;
  FZ.LoadXML(nullptr, nullptr, true);
  // The folder does not exist, so the write fails. The failure comes back in the result with Ok
  // false and a message, not as an exception.
  TSettingsSave Saved = SauveFichierSites(*Own, FZ, Dir.Name("no-such-folder/Quorvel.xml"));
  EXPECT_FALSE(Saved.Ok);
  EXPECT_FALSE(Saved.Error.empty());
}

}  // namespace
