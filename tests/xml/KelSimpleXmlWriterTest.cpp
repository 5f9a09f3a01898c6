/*
 * Builds XML documents, saves them to bytes, strings or files, and loads the result back to test
 * the writer and the component that wraps it. Most tests run a save-then-load cycle and compare
 * names, values or raw bytes. A change in escaping, indentation, the encoding declaration or the
 * byte order mark therefore shows up as a failure. File tests work in a fresh temporary folder and
 * count its entries to check that a save leaves exactly one file behind. LoadBytes and SaveBytes
 * come from the shared test header. Signature, defined further down, compares two trees while
 * counting only classic elements.
 */
#include <gtest/gtest.h>

#include <random>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "KelSimpleXmlTestUtil.h"
#include "rtl/Resources.h"
#include "xml/KelCharsets.h"
#include "tests/support/TestSupport.h"
#include "xml/OxSimpleXml.h"

namespace {

namespace fs = std::filesystem;

using testsupport::PathText;
using testsupport::ReadAll;
using testsupport::WriteAll;

// Resolves a name under tests/xml/data through testsupport::SourcePath; the golden-file tests read
// from here.
std::string DataFile(const char* Name) { return testsupport::SourcePath(std::string("tests/xml/data/") + Name); }

class TempDir : public testsupport::TTempDir {
public:
  // Fixes the folder prefix; tests use Path and count the entries inside it.
  TempDir() : TTempDir("quorvel-xml") {}
};

// The site manager's writer and then the main window's options, as the
// application builds them into a new document.
void BuildSettings(TKelSimpleXML& Doc) {
  // The order of the Add calls fixes the order of elements and attributes in the saved file, so
  // adding or moving one changes the bytes that SettingsFileIsByteExact compares against the
  // golden file.
  TKelSimpleXMLElem* Root = Doc.Root();
  Root->SetName(u"Quorvel");
  TKelSimpleXMLElem* Mine = Root->Items()->Add(u"MesSites");
  TKelSimpleXMLElem* Clients = Mine->Items()->Add(u"Folder");
  Clients->Properties()->Add(u"Nom", u"Clients");
  Clients->Properties()->Add(u"expanded", u"1");
  TKelSimpleXMLElem* Cafe = Clients->Items()->Add(u"Server");
  // The accent and the ampersand make the golden file cover both non-ASCII output and escaping
  // inside an attribute.
  Cafe->Properties()->Add(u"Nom", u"Caf\u00E9 & Co");
  Cafe->Items()->Add(u"Host", u"ftp.cafe-co.example");
  // Add also takes an integer, written as its decimal text.
  Cafe->Items()->Add(u"Port", 2121);
  Cafe->Items()->Add(u"User", u"jos\u00E9");
  Cafe->Items()->Add(u"Pass", u"050006083064031071");
  Cafe->Items()->Add(u"PasvMode", u"MODE_PASSIVE");
  Cafe->Items()->Add(u"Comments", u"Mot de passe chang\u00E9 en mars");
  Cafe->Items()->Add(u"RemoteDir", u"/site");
  Cafe->Properties()->Add(u"Alloue", 5);
  Cafe->Properties()->Add(u"Unit", 1);
  TKelSimpleXMLElem* Archives = Clients->Items()->Add(u"Folder");
  Archives->Properties()->Add(u"Nom", u"Archives");
  TKelSimpleXMLElem* Old = Archives->Items()->Add(u"Server");
  // Double quotes inside an attribute value, which must be escaped on save.
  Old->Properties()->Add(u"Nom", u"Vieux \"serveur\"");
  Old->Items()->Add(u"Host", u"192.168.1.20");
  TKelSimpleXMLElem* Home = Mine->Items()->Add(u"Server");
  Home->Properties()->Add(u"Nom", u"Maison");
  Home->Items()->Add(u"Host", u"nas.local");
  Home->Items()->Add(u"User", u"admin");
  Home->Properties()->Add(u"Alloue", 1);
  Home->Properties()->Add(u"Unit", 1);

  TKelSimpleXMLElem* Fz = Root->Items()->Add(u"FileZilla");
  Fz->Properties()->Add(u"Nom", u"Sites FileZilla");
  Fz->Properties()->Add(u"expanded", u"1");
  Fz->Properties()->Add(u"isFilezilla", u"1");
  TKelSimpleXMLElem* Backup = Fz->Items()->Add(u"Server");
  Backup->Properties()->Add(u"Nom", u"Sauvegarde");
  Backup->Properties()->Add(u"Alloue", 2);
  Backup->Properties()->Add(u"Unit", 1);
  TKelSimpleXMLElem* Work = Fz->Items()->Add(u"Folder");
  // Angle brackets in an attribute value, escaped as well.
  Work->Properties()->Add(u"Nom", u"Travail <pro>");
  Work->Properties()->Add(u"isFilezilla", u"1");
  TKelSimpleXMLElem* Intranet = Work->Items()->Add(u"Server");
  Intranet->Properties()->Add(u"Nom", u"Intranet");
  Intranet->Properties()->Add(u"Alloue", 500);
  Intranet->Properties()->Add(u"Unit", 0);

  TKelSimpleXMLElem* Options = Root->Items()->Add(u"Options");
  // Each row is a name and its value; the empty value for Langue checks that an element with no
  // text is written and read like the others.
  const char16_t* const Keys[][2] = {
      {u"AutoCheck", u"3"},
      {u"LastCheck", u"14/03/2024 09:15:00"},
      {u"Langue", u""},
      {u"SaveLastConnect", u"1"},
      {u"LastHost", u"ftp.example.org"},
      {u"LastPort", u"21"},
      {u"LastUser", u"anonymous"},
      {u"LastPass", u"guest@example.org"},
      {u"LastPassif", u"1"},
      {u"LastDir", u"/pub"},
      {u"LastAlloue", u"10"},
      {u"LastUnite", u"1"},
      {u"DefautPassive", u"0"},
  };
  // Each pair becomes a child of Options, in table order.
  for (const auto& K : Keys) Options->Items()->Add(K[0], String(K[1]));
}

TEST(KelSimpleXmlWriter, SettingsFileIsByteExact) {
  const std::string Golden = ReadAll(DataFile("Quorvel.golden.xml"));
  // An empty string means the golden file was not read; stopping here avoids comparing a save
  // against nothing.
  ASSERT_FALSE(Golden.empty());
  TempDir Dir;
  TOxSimpleXML Xml;
  // SimpleXML gives the component's document, which BuildSettings fills in place.
  BuildSettings(*Xml.SimpleXML());
  const fs::path File = Dir.Path / "Quorvel.xml";
  Xml.SaveToFile(PathText(File));
  EXPECT_EQ(ReadAll(File), Golden);

  // Load and save back: the same bytes, the same encoding.
  TOxSimpleXML Again;
  Again.LoadFromFile(PathText(File));
  EXPECT_EQ(Again.Root()->Items()->GetItem(0)->Items()->GetItem(0)->Items()->GetItem(0)->Properties()->Value(u"Nom"),
            u"Caf\u00E9 & Co");
  // Saving the loaded document must reproduce the golden bytes, which shows the encoding read from
  // the file is the one written back.
  Again.SaveToFile(PathText(File));
  EXPECT_EQ(ReadAll(File), Golden);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1);
}

// Every prefix of the golden file that starts inside the root element must be refused with
// EKelSimpleXMLError rather than load as a partial tree.
TEST(KelSimpleXmlWriter, TruncatedSettingsFileNeverLoads) {
  const std::string Golden = ReadAll(DataFile("Quorvel.golden.xml"));
  const size_t RootStart = Golden.find("<Quorvel>");
  const size_t LastClose = Golden.rfind('>');
  ASSERT_NE(RootStart, std::string::npos);
  // Length is the number of bytes kept: if "<Quorvel>" began at byte 60 and the last '>' were at
  // byte 999, lengths 61 to 999 would be tried, from just "<" up to all but the final '>'.
  // Prefixes that end before the root are not tried.
  for (size_t Length = RootStart + 1; Length <= LastClose; ++Length) {
    TKelSimpleXML Doc;
    EXPECT_THROW(LoadBytes(Doc, Golden.substr(0, Length)), EKelSimpleXMLError) << "cut at " << Length;
  }
}

TEST(KelSimpleXmlWriter, NestedDocumentLayout) {
  TKelSimpleXML Doc;
  Doc.Root()->SetName(u"R");
  Doc.Root()->Items()->Add(u"S")->Items()->Add(u"T", u"v");
  // Default options indent by two spaces per level, end lines with CRLF, write a Windows-1252
  // declaration for code page 1252, and keep a leaf's text on the element's own line.
  EXPECT_EQ(SaveBytes(Doc, seAnsi, 1252),
            "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\r\n<R>\r\n  <S>\r\n    <T>v</T>\r\n"
            "  </S>\r\n</R>\r\n");
  // With every option cleared there is no indentation and no line break, and, as the expected
  // string shows, the attribute value goes out without escaping. The declaration added by the
  // previous save stays in the prolog.
  Doc.SetOptions({});
  Doc.Root()->Properties()->Add(u"q", u"\"&");
  EXPECT_EQ(UTF16ToUTF8(Doc.SaveToString()),
            "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?><R q=\"\"&\"><S><T>v</T></S></R>");
  Doc.SetOptions(sxoDefaultOptions);
  // Back on the default options, both the quote and the ampersand are escaped again.
  EXPECT_NE(UTF16ToUTF8(Doc.SaveToString()).find("q=\"&quot;&amp;\""), std::string::npos);
}

TEST(KelSimpleXmlWriter, EncodingFollowsDeclarationAndMark) {
  TKelSimpleXML Doc;
  LoadBytes(Doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9</a>");
  // A document that declares UTF-8 is saved with a UTF-8 mark, and the accented character in the
  // text is written as a character reference.
  EXPECT_EQ(SaveBytes(Doc),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<a>&#xE9;</a>\r\n");
  // Adding sxoDoNotSaveBOM drops the mark, so the bytes start straight with the declaration.
  Doc.SetOptions(sxoDefaultOptions + sxoDoNotSaveBOM);
  EXPECT_EQ(SaveBytes(Doc).substr(0, 5), "<?xml");
  // An explicit encoding never rewrites an existing declaration.
  TKelSimpleXML Latin;
  LoadBytes(Latin, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>");
  // The file declares ISO-8859-1; asking for seUTF8 leaves that declaration as it is.
  EXPECT_NE(SaveBytes(Latin, seUTF8).find("encoding=\"ISO-8859-1\""), std::string::npos);
  // A missing one is filled from the code page the save has just set.
  TKelSimpleXML Fresh;
  Fresh.Root()->SetName(u"r");
  // The needle is "utf-16" in little-endian UTF-16, six characters each followed by a zero byte,
  // 12 bytes in all. The literal is split before each digit because "\0" followed by "1" or "6"
  // would be read as a longer octal escape.
  EXPECT_NE(SaveBytes(Fresh, seUTF16)
                .find(std::string("u\0t\0f\0-\0"
                                  "1\0"
                                  "6\0",
                                  12)),
            std::string::npos);
  TKelSimpleXML Wide;
  // A UTF-16 declaration makes SaveToString begin with the U+FEFF mark.
  Wide.LoadFromString(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>");
  EXPECT_EQ(Wide.SaveToString()[0], u'\uFEFF');
}

// Element names are written as they are, in every encoding that can hold
// them: a settings file with a non-ASCII element must load again after a save.
TEST(KelSimpleXmlWriter, NonAsciiElementNamesRoundTrip) {
  // Declared goes into the loaded text; Encoding and CodePage are passed to SaveBytes; Name is
  // given in UTF-8 and converted before use.
  const struct {
    const char* Declared;
    TKelStringEncoding Encoding;
    Word CodePage;
    std::string Name;  // UTF-8
  } Cases[] = {
      {"UTF-8", seUTF8, 0, "Cl\xC3\xA9"},
      {"UTF-8", seUTF8, 0, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"UTF-16", seUTF16, 0, "\xC3\x89t\xC3\xA9"},
      {"Windows-1252", seAnsi, 1252, "Cl\xC3\xA9"},
      {"Windows-1251", seAnsi, 1251, "\xD0\x98\xD0\xBC\xD1\x8F"},
      {"ibm866", seAnsi, 866, "\xD0\x98\xD0\xBC\xD1\x8F"},
      {"windows-1250", seAnsi, 1250, "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
      {"shift_jis", seAnsi, 932, "\xE6\x97\xA5\xE6\x9C\xAC"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name + " in " + c.Declared);
    const String Name = UTF8ToUTF16(c.Name);
    TKelSimpleXML Doc;
    // The document is loaded from a String, so the declaration only names the encoding that later
    // saves keep, and decodes nothing here.
    Doc.LoadFromString(u"<?xml version=\"1.0\" encoding=\"" + UTF8ToUTF16(c.Declared) + u"\"?><Racine><" + Name +
                       u" a=\"\u00E9\">valeur \u00E9</" + Name + u"></Racine>");
    // The element name must appear as it is, not escaped or replaced, in the string form.
    EXPECT_NE(Doc.SaveToString().find(u"<" + Name + u" a="), String::npos);
    const std::string Bytes = SaveBytes(Doc, c.Encoding, c.CodePage);
    TKelSimpleXML Again;
    // The saved bytes are decoded by the declaration they carry, so an element name the charset
    // cannot hold would make this load fail.
    ASSERT_NO_THROW(LoadBytes(Again, Bytes));
    TKelSimpleXMLElem* Elem = Again.Root()->Items()->GetItem(0);
    ASSERT_NE(Elem, nullptr);
    EXPECT_EQ(Elem->Name(), Name);
    EXPECT_EQ(Elem->Value(), u"valeur \u00E9");
    // A second save of the reloaded document must give identical bytes in the same encoding and
    // code page.
    EXPECT_EQ(SaveBytes(Again, c.Encoding, c.CodePage), Bytes);
  }
}

TEST(KelSimpleXmlWriter, NoPrologOptionAddsNoDeclaration) {
  TKelSimpleXML Doc;
  Doc.SetOptions(sxoDefaultOptions + sxoDoNotSaveProlog);
  Doc.Root()->SetName(u"r");
  // With sxoDoNotSaveProlog only the root is written; an empty element takes the short form
  // "<r/>".
  EXPECT_EQ(SaveBytes(Doc, seAnsi, 1252), "<r/>\r\n");
  // The save must not add a declaration node to the document's prolog either.
  EXPECT_EQ(Doc.Prolog()->Count(), 0);
}

// A processing instruction named "xml" is not the declaration when its name
// ends in another blank than a space: it is written so, or it would read
// back as a declaration (a second one refuses the file).
TEST(KelSimpleXmlWriter, AnInstructionNamedXmlStaysAnInstruction) {
  struct Case {
    const char* Name;
    String Text;
    // Headers counts only the real declarations, so the prolog holds Headers + 1 nodes with the
    // instruction.
    int Headers;  // declarations among the prolog's nodes
  };
  const Case Cases[] = {
      {"tab", u"<?xml\tv=\"1\"?><r/>", 0},
      {"line feed", u"<?xml\nv=\"1\"?><r/>", 0},
      {"no-break space", u"<?xml\u00A0v=\"1\"?><r/>", 0},
      {"no attribute", u"<?xml\t?><r/>", 0},
      {"after a declaration", u"<?xml version=\"1.0\"?><?xml\tv=\"1\"?><r/>", 1},
      {"before a declaration", u"<?xml\tv=\"1\"?><?xml version=\"1.0\"?><r/>", 1},
  };
  for (const Case& C : Cases) {
    TKelSimpleXML Doc;
    Doc.LoadFromString(C.Text);
    // The instruction must load as its own prolog node next to any declaration, not merge with it.
    ASSERT_EQ(Doc.Prolog()->Count(), C.Headers + 1) << C.Name;
    const String Saved = Doc.SaveToString();
    TKelSimpleXML Back;
    ASSERT_NO_THROW(Back.LoadFromString(Saved)) << C.Name << ": " << UTF16ToUTF8(Saved);
    ASSERT_EQ(Back.Prolog()->Count(), Doc.Prolog()->Count()) << C.Name;
    for (Integer I = 0; I < Doc.Prolog()->Count(); ++I) {
      const TKelSimpleXMLElem* Was = Doc.Prolog()->GetItem(I);
      const TKelSimpleXMLElem* Now = Back.Prolog()->GetItem(I);
      // Node by node, a declaration must stay a declaration and an instruction an instruction
      // after the save and reload.
      EXPECT_EQ(dynamic_cast<const TKelSimpleXMLElemHeader*>(Now) != nullptr,
                dynamic_cast<const TKelSimpleXMLElemHeader*>(Was) != nullptr)
          << C.Name << ", node " << I;
      EXPECT_EQ(Now->Name(), Was->Name()) << C.Name << ", node " << I;
      EXPECT_EQ(Now->PropertyCount(), Was->PropertyCount()) << C.Name << ", node " << I;
    }
    // Saving the reloaded document must give back the same text, so the written form of the
    // instruction is stable.
    EXPECT_EQ(Back.SaveToString(), Saved) << C.Name;
  }
}

TEST(KelSimpleXmlWriter, CDataWithTerminatorStaysWellFormed) {
  TKelSimpleXML Doc;
  Doc.Root()->SetName(u"r");
  const String Tricky = u"a]]>b]]]>c";
  // The value holds "]]>" twice, which would end a single CDATA section early.
  Doc.Root()->Items()->AddCData(u"", Tricky);
  TKelSimpleXML Back;
  // The writer may spread the value over several CDATA nodes; the test only needs every child read
  // back to be CDATA and their values, joined in order, to equal the original.
  Back.LoadFromString(Doc.SaveToString());
  String Joined;
  for (TKelSimpleXMLElem* E : *Back.Root()->Items()) {
    ASSERT_NE(dynamic_cast<TKelSimpleXMLElemCData*>(E), nullptr);
    Joined += E->Value();
  }
  EXPECT_EQ(Joined, Tricky);
}

// A comment value that would end the comment early, or hold "--", is written
// with a blank after the offending dashes: the file stays well-formed and
// loads back.
TEST(KelSimpleXmlWriter, CommentsWithDashesStayWellFormed) {
  const struct {
    const char16_t* Value;
    const char16_t* Written;
  } Cases[] = {
      {u"a--b", u"a- -b"}, {u"ends with -", u"ends with - "}, {u"-->", u"- ->"},
      {u"---", u"- - - "}, {u" a - b ", u" a - b "},          {u"x-->y<!--z", u"x- ->y<!- -z"},
  };
  TempDir Dir;
  const fs::path File = Dir.Path / "Quorvel.xml";
  for (const auto& C : Cases) {
    SCOPED_TRACE(UTF16ToUTF8(C.Value));
    TKelSimpleXML Doc;
    Doc.Root()->SetName(u"r");
    Doc.Root()->Items()->AddComment(u"", C.Value);
    // The element after the comment checks that the comment ends where it should and does not
    // swallow the rest of the root.
    Doc.Root()->Items()->Add(u"after", u"1");
    Doc.SaveToFile(PathText(File));
    EXPECT_NE(ReadAll(File).find("<!--" + UTF16ToUTF8(C.Written) + "-->"), std::string::npos);
    TKelSimpleXML Back;
    Back.LoadFromFile(PathText(File));
    ASSERT_EQ(Back.Root()->ItemCount(), 2);
    // The added blanks stay in the loaded value, so the round trip gives Written, not the original
    // value.
    EXPECT_EQ(Back.Root()->Items()->GetItem(0)->Value(), C.Written);
    EXPECT_EQ(Back.Root()->Items()->Value(u"after"), u"1");
  }
}

TEST(KelSimpleXmlWriter, FailedSaveKeepsTheOldFile) {
  TempDir Dir;
  const fs::path File = Dir.Path / "Quorvel.xml";
  WriteAll(File, "<old/>");
  TKelSimpleXML Doc;
  Doc.Root()->SetName(u"r");
  // An unknown charset name in the declaration makes the save throw EKelCharsetError before the
  // file is touched: the old bytes stay, and no other entry appears in the folder.
  Doc.Prolog()->SetEncoding(u"no-such-charset");
  EXPECT_THROW(Doc.SaveToFile(PathText(File)), EKelCharsetError);
  EXPECT_EQ(ReadAll(File), "<old/>");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1);
  // The save goes to a new file that replaces the old one, never into the
  // old file itself.
  Doc.Prolog()->SetEncoding(u"utf-8");
  {
    // Reader keeps the old file open across the save below.
    std::ifstream Reader(File, std::ios::binary);
    ASSERT_TRUE(Reader.good());
#ifdef _WIN32
    // A reader that does not share deletion blocks the replacement: the save
    // fails as a whole and the old file stays.
    EXPECT_THROW(Doc.SaveToFile(PathText(File)), EStreamError);
    EXPECT_EQ(ReadAll(File), "<old/>");
#else
    // A reader that still holds the old file keeps reading the old bytes.
    Doc.SaveToFile(PathText(File));
    // The open reader still sees "<old/>", which holds only when the save writes a new file and
    // puts it in place of the old one.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Reader), std::istreambuf_iterator<char>()), "<old/>");
#endif
  }
  // Once the reader is closed the save succeeds; the utf-8 declaration gives a file that begins
  // with the three-byte UTF-8 mark and then "<?xml".
  Doc.SaveToFile(PathText(File));
  EXPECT_EQ(ReadAll(File).substr(0, 8), "\xEF\xBB\xBF<?xml");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1);
}

// A code page whose text would not read back is refused as an unknown
// charset is, before anything is written: the caller can save in UTF-8.
TEST(KelSimpleXmlWriter, CodePageThatWouldNotReadBackIsRefused) {
  const struct {
    // A null Declared means the case is tried only through an explicit code page.
    const char16_t* Declared;  // none: asked for by number only
    Word CodePage;
  } Cases[] = {
      {nullptr, 12345},        // a number no system has as a code page
      {u"ebcdic-cp-us", 37},   // EBCDIC: ASCII comes out as other bytes
      {u"utf-7", 65000},       // '+' comes out as "+-"
      {u"unicodeFFFE", 1201},  // UTF-16 without a mark
  };
  TempDir Dir;
  const fs::path File = Dir.Path / "Quorvel.xml";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.CodePage);
    WriteAll(File, "<old/>");
    TKelSimpleXML Doc;
    Doc.Root()->SetName(u"r");
    // "a+b" gives the utf-7 case a plus sign to write.
    Doc.Root()->Items()->Add(u"v", u"a+b");
    if (C.Declared) {
      Doc.Prolog()->SetEncoding(C.Declared);
      // With the charset named in the declaration, file, byte and string saves must all refuse it.
      EXPECT_THROW(Doc.SaveToFile(PathText(File)), EKelCharsetError);
      EXPECT_THROW(SaveBytes(Doc), EKelCharsetError);
      EXPECT_THROW(Doc.SaveToString(), EKelCharsetError);
    }
    Doc.Prolog()->SetEncoding(u"utf-8");
    // Even with a utf-8 declaration in place, asking for the code page explicitly is refused in
    // the same way.
    EXPECT_THROW(Doc.SaveToFile(PathText(File), seAnsi, C.CodePage), EKelCharsetError);
    EXPECT_THROW(SaveBytes(Doc, seAnsi, C.CodePage), EKelCharsetError);
    // The refused saves leave the old file unchanged and add nothing to the folder.
    EXPECT_EQ(ReadAll(File), "<old/>");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1);
    // The same document still saves in UTF-8, and the value reads back unchanged.
    Doc.SaveToFile(PathText(File));
    TKelSimpleXML Back;
    Back.LoadFromFile(PathText(File));
    EXPECT_EQ(Back.Root()->Items()->Value(u"v"), u"a+b");
  }
}

TEST(KelSimpleXmlWriter, SaveIntoMissingFolderRaisesAndWritesNothing) {
  TempDir Dir;
  TKelSimpleXML Doc;
  Doc.Root()->SetName(u"r");
  // A save whose target folder does not exist throws EStreamError; loading a missing file throws
  // EFOpenError.
  EXPECT_THROW(Doc.SaveToFile(PathText(Dir.Path / "no-such-folder" / "x.xml")), EStreamError);
  EXPECT_THROW(Doc.LoadFromFile(PathText(Dir.Path / "missing.xml")), EFOpenError);
}

// FileZilla's own site file, as FileZilla writes it: UTF-8 without a mark,
// base64 passwords, nested folders, names with accents and ampersands.
const char* const SiteManager =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
    "<FileZilla3 version=\"3.60.1\" platform=\"windows\">\r\n"
    "    <Servers>\r\n"
    "        <Folder expanded=\"1\">Clients &amp; amis\r\n"
    "            <Server>\r\n"
    "                <Host>ftp.example.com</Host>\r\n"
    "                <Port>21</Port>\r\n"
    "                <Protocol>0</Protocol>\r\n"
    "                <User>jos\xC3\xA9</User>\r\n"
    "                <Pass encoding=\"base64\">c2VjcsOodA==</Pass>\r\n"
    "                <PasvMode>MODE_DEFAULT</PasvMode>\r\n"
    "                <Name>Caf\xC3\xA9 &amp; Th\xC3\xA9</Name>\r\n"
    "                <Comments />\r\n"
    "                <RemoteDir>1 0 4 home 3 www</RemoteDir>\r\n"
    "            </Server>\r\n"
    "            <Folder>Sous-dossier\r\n"
    "                <Server><Host>10.0.0.1</Host><Name>Na\xC3\xAFve &lt;test&gt;</Name></Server>\r\n"
    "            </Folder>\r\n"
    "        </Folder>\r\n"
    "    </Servers>\r\n"
    "</FileZilla3>\r\n";

// Builds a text key for a tree, for example "Host{nas.local}" for a leaf. Properties come as
// name=value; pairs in order. A value is added only when the element has no items, and only
// classic element children recurse, so text and comment nodes, whose whitespace changes with
// indentation, do not count.
String Signature(TKelSimpleXMLElem* E) {
  String S = E->Name() + u"{";
  for (TKelSimpleXMLProp* P : *E->Properties()) S += P->Name() + u"=" + P->Value() + u";";
  if (E->ItemCount() == 0) S += E->Value();
  for (TKelSimpleXMLElem* Child : *E->Items())
    if (dynamic_cast<TKelSimpleXMLElemClassic*>(Child)) S += Signature(Child);
  return S + u"}";
}

TEST(KelSimpleXmlWriter, FileZillaSiteFileRoundTrip) {
  TKelSimpleXML Doc;
  LoadBytes(Doc, SiteManager);
  // The UTF-8 declaration with no mark sets code page 65001.
  EXPECT_EQ(Doc.CodePage(), 65001);
  // The lowercase name finds the "Servers" element, so lookup by name ignores case here.
  TKelSimpleXMLElem* Servers = Doc.Root()->Items()->GetItemNamed(u"servers");
  ASSERT_NE(Servers, nullptr);
  TKelSimpleXMLElem* Folder = Servers->Items()->GetItem(0);
  ASSERT_EQ(Folder->ItemCount(), 3);  // its name text, a site, a sub-folder
  // The folder's first item is text holding "Clients & amis" plus the line break and indentation
  // that follow it, so only the first 14 characters are compared.
  EXPECT_EQ(Folder->Items()->GetItem(0)->Value().substr(0, 14), u"Clients & amis");
  TKelSimpleXMLElem* Site = Folder->Items()->GetItemNamed(u"Server");
  EXPECT_EQ(Site->Items()->Value(u"Name"), u"Caf\u00E9 & Th\u00E9");
  EXPECT_EQ(Site->Items()->Value(u"User"), u"jos\u00E9");
  EXPECT_EQ(Site->Items()->GetItemNamed(u"Pass")->Properties()->Value(u"encoding"), u"base64");
  EXPECT_EQ(Site->Items()->Value(u"Pass"), u"c2VjcsOodA==");
  // The empty "<Comments />" exists, so the default "-" is not used and its empty value is
  // returned.
  EXPECT_EQ(Site->Items()->Value(u"Comments", u"-"), u"");
  TKelSimpleXMLElem* Sub = Folder->Items()->GetItemNamed(u"Folder");
  EXPECT_EQ(Sub->Items()->GetItemNamed(u"Server")->Items()->Value(u"Name"), u"Na\u00EFve <test>");

  // With no encoding given, a document declaring UTF-8 is saved with the UTF-8 mark, as default
  // options write one.
  const std::string Saved = SaveBytes(Doc);
  EXPECT_EQ(Saved.substr(0, 3), "\xEF\xBB\xBF");
  TKelSimpleXML Back;
  LoadBytes(Back, Saved);
  // Indentation adds whitespace to the text mixed with elements, so the
  // elements, attributes and leaf values are what must survive.
  EXPECT_EQ(Signature(Back.Root()), Signature(Doc.Root()));
  EXPECT_EQ(
      Back.Root()->Items()->GetItem(0)->Items()->GetItem(0)->Items()->GetItemNamed(u"Server")->Items()->Value(u"Name"),
      u"Caf\u00E9 & Th\u00E9");
}

TEST(KelSimpleXmlComponent, ForwardsToItsDocument) {
  TOxSimpleXML Xml;
  // A new component starts on sxoDefaultOptions with a two-space indent.
  EXPECT_EQ(Xml.Options(), sxoDefaultOptions);
  EXPECT_EQ(Xml.IndentString(), u"  ");
  // With an unnamed root only the declaration is written.
  EXPECT_EQ(UTF16ToUTF8(Xml.SaveToString()), "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\r\n");
  Xml.Root()->SetName(u"r");
  const std::string Plain = SaveBytes(*Xml.SimpleXML(), seAnsi, 1252);
  int Calls = 0;
  // The handler copies the encoded bytes unchanged, so the output must match Plain, and the
  // handler must run once per save.
  Xml.SetOnEncodeStream([&](TObject*, TStream* In, TStream* Out) {
    ++Calls;
    Out->CopyFrom(In, In->Size());
  });
  EXPECT_TRUE(static_cast<bool>(Xml.OnEncodeStream()));
  // Setting the encode handler leaves the decode handler empty.
  EXPECT_FALSE(static_cast<bool>(Xml.OnDecodeStream()));
  EXPECT_EQ(SaveBytes(*Xml.SimpleXML(), seAnsi, 1252), Plain);
  EXPECT_EQ(Calls, 1);
  TempDir Dir;
  // Setting the file name loads that file at once, so a missing file throws EFOpenError, yet the
  // name is kept.
  EXPECT_THROW(Xml.SetFileName(PathText(Dir.Path / "missing.xml")), EFOpenError);
  EXPECT_EQ(Xml.FileName(), PathText(Dir.Path / "missing.xml"));
}

TEST(KelSimpleXmlComponent, LoadsARawDataResource) {
  // static keeps the bytes alive after the test returns, since RegisterResource is given only
  // their address and size.
  static const std::string Golden = ReadAll(DataFile("Quorvel.golden.xml"));
  ASSERT_FALSE(Golden.empty());
#ifndef _WIN32
  // Elsewhere than on Windows a program registers its embedded data.
  RegisterResource(u"QUORVEL_SETTINGS", RT_RCDATA, Golden.data(), Golden.size());
#endif
  TKelSimpleXML FromFile;
  LoadBytes(FromFile, Golden);
  TOxSimpleXML Xml;
  // The resource was registered in upper case and is asked for in lower case.
  Xml.LoadFromResourceName(HInstance(), u"quorvel_settings");  // names ignore case
  EXPECT_EQ(Xml.Root()->Name(), u"Quorvel");
  EXPECT_EQ(Signature(Xml.Root()), Signature(FromFile.Root()));
  // The code page comes from the golden file's Windows-1252 declaration.
  EXPECT_EQ(Xml.SimpleXML()->CodePage(), 1252);
  // Saving the document loaded from the resource gives the golden bytes back.
  EXPECT_EQ(SaveBytes(*Xml.SimpleXML()), Golden);
  // A missing resource raises EResNotFound and changes nothing.
  EXPECT_THROW(Xml.LoadFromResourceName(HInstance(), u"NO_SUCH_XML"), EResNotFound);
  // The failed load leaves the document loaded before it in place.
  EXPECT_EQ(Xml.Root()->Name(), u"Quorvel");
  TKelSimpleXML Doc;
  // The overload with an explicit encoding and code page must load the same tree.
  Doc.LoadFromResourceName(HInstance(), u"QUORVEL_SETTINGS", seAnsi, 1252);
  EXPECT_EQ(Signature(Doc.Root()), Signature(FromFile.Root()));
}

}  // namespace
