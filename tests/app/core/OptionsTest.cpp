#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#endif

#include "CoreFilesTestUtil.h"
#include "app/core/Options.h"
#include "app/core/SitesFZ.h"
#include "rtl/DateUtils.h"
#include "rtl/Encoding.h"
#include "xml/KelCharsets.h"
#include "xml/KelStringConversions.h"
#include "xml/OxSimpleXml.h"

namespace {

using namespace corefiles;

const TDateTime kNow = EncodeDate(2024, 3, 20) + EncodeTime(10, 0, 0, 0);
const TDateTime kChecked = EncodeDate(2024, 3, 14) + EncodeTime(9, 15, 0, 0);

// A settings file written by hand around an "Options" body.
std::string SettingsWith(const std::string& Options) {
  return "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<Quorvel>\r\n  <MesSites>\r\n"
         "    <Server Nom=\"Maison\"><Host>nas.local</Host></Server>\r\n  </MesSites>\r\n"
         "  <Options>\r\n" +
         Options + "  </Options>\r\n</Quorvel>\r\n";
}

class SettingsFile : public ::testing::Test {
protected:
  TempDir Dir;
  String File = Dir.Name("Quorvel.xml");
  TFormatSettings Format = TFormatSettings::French();

  TQuorvelOptions Load(const std::string& Bytes, TSettingsLoad* State = nullptr) {
    WriteAll(Dir.File("Quorvel.xml"), Bytes);
    TQuorvelOptions Options;
    TSettingsLoad Result = ChargeOptions(Options, kNow, Format, File);
    if (State) *State = Result;
    return Options;
  }
  // The backup files beside the settings file.
  std::vector<std::string> Backups() {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Dir.Path)) {
      const std::string N = E.path().filename().string();
      if (N.rfind("Quorvel.xml.", 0) == 0) Names.push_back(N);
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // Everything in the folder: the settings file, its copies, and whatever
  // else a write left there.
  std::vector<std::string> Entries() {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Dir.Path)) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  String Option(const String& Key) {
    TOxSimpleXML Xml;
    Xml.LoadFromFile(File);
    return LitOption(Xml, Key, u"<absent>");
  }
};

TEST_F(SettingsFile, NoFileGivesDefaultsAndNoCheckAtFirstStart) {
  TQuorvelOptions Options;
  Options.Last.Host = u"typed";
  TSettingsLoad State = ChargeOptions(Options, kNow, Format, File);
  EXPECT_EQ(State.State, TSettingsFileState::Missing);
  // The built-in update address has no server yet: no automatic check until
  // the user asks for one.
  EXPECT_EQ(Options.AutoCheckType, acNone);
  EXPECT_DOUBLE_EQ(Options.LastCheck, kNow - 31);
  EXPECT_FALSE(AutoCheckDue(Options, kNow));
  Options.AutoCheckType = acMonthly;
  EXPECT_TRUE(AutoCheckDue(Options, kNow));
  EXPECT_EQ(Options.OptionLangue, u"");
  EXPECT_FALSE(Options.SaveLastConnect);
  EXPECT_EQ(Options.UrlUpdate, DefaultUrlUpdate());
  EXPECT_EQ(Options.Last.Host, u"typed") << "the connection fields are left alone";
  EXPECT_EQ(Options.Last.Port, 21);
  EXPECT_TRUE(Options.Last.Passif);
  EXPECT_EQ(Options.Last.Alloue, 10);
  EXPECT_EQ(Options.Last.Unite, 1);
}

TEST_F(SettingsFile, NewFileMatchesTheGolden) {
  TQuorvelOptions Options;
  Options.AutoCheckType = acMonthly;
  Options.LastCheck = kChecked;
  Options.SaveLastConnect = true;
  Options.Last = {u"ftp.example.org", 21, u"anonymous", u"guest@example.org", true, u"/pub", 10, 1};
  TSettingsSave Saved = SauveOptions(Options, Format, File);
  ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml")), ReadAll(DataFile("Quorvel.options.golden.xml")));

  TQuorvelOptions Back;
  ChargeOptions(Back, kNow, Format, File);
  EXPECT_DOUBLE_EQ(Back.LastCheck, kChecked);
  EXPECT_EQ(Back.Last.Pass, u"guest@example.org");
  EXPECT_EQ(Back.Last.Dir, u"/pub");
  EXPECT_TRUE(Back.Last.Passif);
}

// The keys of a new file, in the order they are written.
TEST_F(SettingsFile, WriteOrderOfANewFile) {
  const String Url = u"http://127.0.0.1:1/v.php";
  const struct {
    bool SaveLast;
    bool OwnUrl;
    std::vector<String> Keys;
  } Cases[] = {
      {false, false, {u"AutoCheck", u"LastCheck", u"Langue", u"SaveLastConnect", u"DefautPassive"}},
      {false, true, {u"AutoCheck", u"LastCheck", u"Langue", u"SaveLastConnect", u"UrlUpdate", u"DefautPassive"}},
      {true,
       true,
       {u"AutoCheck", u"LastCheck", u"Langue", u"SaveLastConnect", u"UrlUpdate", u"LastHost", u"LastPort", u"LastUser",
        u"LastPass", u"LastPassif", u"LastDir", u"LastAlloue", u"LastUnite", u"DefautPassive"}},
  };
  for (const auto& C : Cases) {
    std::filesystem::remove(Dir.File("Quorvel.xml"));
    TQuorvelOptions O;
    O.LastCheck = kChecked;
    O.AutoCheckType = acWeekly;
    O.OptionLangue = u"US";
    O.FZDefautPassive = true;
    O.SaveLastConnect = C.SaveLast;
    if (C.OwnUrl) O.UrlUpdate = Url;
    O.Last = {u"h", 2121, u"u", u"p", false, u"/d", 5, 0};
    ASSERT_TRUE(SauveOptions(O, Format, File).Ok);
    TOxSimpleXML Xml;
    Xml.LoadFromFile(File);
    ASSERT_EQ(Xml.Root()->Items()->Count(), 1);
    TKelSimpleXMLElem* Opt = Xml.Root()->Items()->GetItem(0);
    EXPECT_EQ(Opt->Name(), u"Options");
    std::vector<String> Keys;
    for (Integer I = 0; I < Opt->Items()->Count(); ++I) Keys.push_back(Opt->Items()->GetItem(I)->Name());
    EXPECT_EQ(Keys, C.Keys) << C.SaveLast << C.OwnUrl;
    EXPECT_EQ(Option(u"AutoCheck"), u"2");
    EXPECT_EQ(Option(u"Langue"), u"US");
    EXPECT_EQ(Option(u"DefautPassive"), u"1");
    EXPECT_EQ(Option(u"SaveLastConnect"), C.SaveLast ? u"1" : u"0");
    if (C.SaveLast) {
      EXPECT_EQ(Option(u"LastPort"), u"2121");
      EXPECT_EQ(Option(u"LastPassif"), u"0");
      EXPECT_EQ(Option(u"LastAlloue"), u"5");
      EXPECT_EQ(Option(u"LastUnite"), u"0");
    }
  }
}

TEST_F(SettingsFile, ValuesThatDoNotConvertTakeTheirDefaults) {
  struct Case {
    const char* Options;
    Integer Port, Alloue, Unite, AutoCheck;
    bool Passif;
  } Cases[] = {
      {"<SaveLastConnect>1</SaveLastConnect><LastPort>abc</LastPort>", 21, 1, 1, acNone, false},
      {"<SaveLastConnect>1</SaveLastConnect><LastPort>70000</LastPort><LastAlloue>0</LastAlloue>", 65534, 1, 1, acNone,
       false},
      {"<SaveLastConnect>1</SaveLastConnect><LastPort/><LastAlloue>x</LastAlloue><LastUnite>y</LastUnite>", 21, 1, 1,
       acNone, false},
      {"<SaveLastConnect>1</SaveLastConnect><LastUnite>0</LastUnite><LastPassif>1</LastPassif><AutoCheck>2</AutoCheck>",
       21, 1, 0, 2, true},
      {"<SaveLastConnect>true</SaveLastConnect><LastPort>2121</LastPort><AutoCheck>monthly</AutoCheck>", 21, 10, 1,
       acNone, true},
      {"<AutoCheck>3</AutoCheck>", 21, 10, 1, acMonthly, true},
  };
  for (const Case& C : Cases) {
    TQuorvelOptions O = Load(SettingsWith(C.Options));
    EXPECT_EQ(O.Last.Port, C.Port) << C.Options;
    EXPECT_EQ(O.Last.Alloue, C.Alloue) << C.Options;
    EXPECT_EQ(O.Last.Unite, C.Unite) << C.Options;
    EXPECT_EQ(O.Last.Passif, C.Passif) << C.Options;
    EXPECT_EQ(O.AutoCheckType, C.AutoCheck) << C.Options;
  }
}

TEST_F(SettingsFile, LastCheckAndLanguage) {
  TQuorvelOptions O = Load(SettingsWith("<LastCheck>03/14/2024 9:15:00 AM</LastCheck><Langue>us</Langue>"));
  EXPECT_DOUBLE_EQ(O.LastCheck, kNow - 31) << "another regional format counts as 31 days ago";
  EXPECT_EQ(O.OptionLangue, u"US");
  O = Load(SettingsWith("<LastCheck>14/03/2024 09:15:00</LastCheck><Langue>DE</Langue>"));
  EXPECT_DOUBLE_EQ(O.LastCheck, kChecked);
  EXPECT_EQ(O.OptionLangue, u"") << "a language without a table is the automatic choice";
}

TEST_F(SettingsFile, ForeignRootIsReadAndRenamedKeepingSites) {
  TSettingsLoad State;
  TQuorvelOptions O =
      Load("<Autre><MesSites><Server Nom=\"a\"/></MesSites><Options><DefautPassive>1</DefautPassive></Options></Autre>",
           &State);
  EXPECT_EQ(State.State, TSettingsFileState::Loaded);
  EXPECT_TRUE(O.FZDefautPassive);
  ASSERT_TRUE(SauveOptions(O, Format, File).Ok);
  TOxSimpleXML Xml;
  Xml.LoadFromFile(File);
  EXPECT_EQ(Xml.Root()->Name(), u"Quorvel");
  ASSERT_EQ(Xml.Root()->Items()->Count(), 2);
  EXPECT_EQ(Xml.Root()->Items()->GetItem(0)->Name(), u"MesSites");
  EXPECT_EQ(Xml.Root()->Items()->GetItem(1)->Name(), u"Options");
}

TEST_F(SettingsFile, TurningSaveLastConnectOffRemovesTheConnectionAndPassword) {
  TQuorvelOptions O = Load(SettingsWith(
      "<SaveLastConnect>1</SaveLastConnect><LastHost>h</LastHost><LastPass>secret</LastPass><LastPort>22</LastPort>"));
  EXPECT_EQ(O.Last.Pass, u"secret");
  O.SaveLastConnect = false;
  ASSERT_TRUE(SauveOptions(O, Format, File).Ok);
  const std::string Bytes = ReadAll(Dir.File("Quorvel.xml"));
  EXPECT_EQ(Bytes.find("secret"), std::string::npos);
  for (const char* Key :
       {"LastHost", "LastPort", "LastUser", "LastPass", "LastPassif", "LastDir", "LastAlloue", "LastUnite"})
    EXPECT_EQ(Bytes.find(Key), std::string::npos) << Key;
  EXPECT_NE(Bytes.find("nas.local"), std::string::npos) << "the sites stay";
  EXPECT_EQ(Option(u"SaveLastConnect"), u"0");

  TQuorvelOptions Again;
  ChargeOptions(Again, kNow, Format, File);
  EXPECT_EQ(Again.Last.Host, u"");
  EXPECT_EQ(Again.Last.Port, 21);
}

TEST_F(SettingsFile, UpdateAddressIsWrittenOnlyWhenItDiffers) {
  TQuorvelOptions O;
  O.UrlUpdate = u"http://127.0.0.1:1/v.php";
  ASSERT_TRUE(SauveOptions(O, Format, File).Ok);
  EXPECT_EQ(Option(u"UrlUpdate"), u"http://127.0.0.1:1/v.php");
  TQuorvelOptions Back;
  ChargeOptions(Back, kNow, Format, File);
  EXPECT_EQ(Back.UrlUpdate, u"http://127.0.0.1:1/v.php");
  Back.UrlUpdate = DefaultUrlUpdate();
  ASSERT_TRUE(SauveOptions(Back, Format, File).Ok);
  EXPECT_EQ(Option(u"UrlUpdate"), u"<absent>");
}

TEST_F(SettingsFile, EmptyAndMissingOptionElements) {
  TOxSimpleXML Xml;
  Xml.LoadFromString(u"<Quorvel><Options><Langue/><Port>x</Port></Options></Quorvel>");
  EXPECT_EQ(LitOption(Xml, u"Langue", u"def"), u"");
  EXPECT_EQ(LitOption(Xml, u"langue", u"def"), u"") << "found as the XML component finds names";
  EXPECT_EQ(LitOption(Xml, u"Absent", u"def"), u"def");
  TOxSimpleXML NoOptions;
  NoOptions.LoadFromString(u"<Quorvel><Langue>FR</Langue></Quorvel>");
  EXPECT_EQ(LitOption(NoOptions, u"Langue", u"def"), u"def");

  TKelSimpleXMLElem* Options = Xml.Root()->Items()->GetItem(0);
  EcritOption(Options, u"Port", u"21");
  EcritOptionBool(Options, u"New", true);
  ASSERT_EQ(Options->Items()->Count(), 3);
  EXPECT_EQ(Options->Items()->GetItem(1)->Value(), u"21");
  EXPECT_EQ(Options->Items()->GetItem(2)->Name(), u"New");
  EXPECT_EQ(Options->Items()->GetItem(2)->Value(), u"1");
}

TEST_F(SettingsFile, WriteFailureIsAResult) {
  TQuorvelOptions O;
  TSettingsSave Saved = SauveOptions(O, Format, Dir.Name("missing-folder/Quorvel.xml"));
  EXPECT_FALSE(Saved.Ok);
  EXPECT_FALSE(Saved.Error.empty());
}

// A truncated file is never written over: its bytes are kept beside it, and
// the elements read whole before the damage (here the sites) go into the new
// file.
TEST_F(SettingsFile, DamagedFileIsKeptAside) {
  const std::string Full = SettingsWith("<DefautPassive>1</DefautPassive><Langue>FR</Langue>");
  const std::string Damaged = Full.substr(0, Full.find("<Langue>") + 10);
  TSettingsLoad State;
  TQuorvelOptions O = Load(Damaged, &State);
  EXPECT_EQ(State.State, TSettingsFileState::Damaged);
  EXPECT_FALSE(State.Error.empty());
  EXPECT_TRUE(O.FZDefautPassive) << "an option read whole before the damage is kept";
  EXPECT_EQ(O.OptionLangue, u"") << "the option the damage cut is not";
  O.FZDefautPassive = true;

  TSettingsSave Saved = SauveOptions(O, Format, File);
  ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
  EXPECT_EQ(Saved.BackupFile, File + u".bak");
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), Damaged);
  TQuorvelOptions Back;
  EXPECT_EQ(ChargeOptions(Back, kNow, Format, File).State, TSettingsFileState::Loaded);
  EXPECT_TRUE(Back.FZDefautPassive);
  EXPECT_NE(ReadAll(Dir.File("Quorvel.xml")).find("nas.local"), std::string::npos);

  // Saving over the good file keeps no copy; a second damage is kept beside
  // the first copy, under the next number, once however often it is read.
  Saved = SauveOptions(O, Format, File);
  ASSERT_TRUE(Saved.Ok);
  EXPECT_EQ(Saved.BackupFile, u"");
  WriteAll(Dir.File("Quorvel.xml"), "<Quorvel><Opt");
  for (int Exit = 0; Exit < 3; ++Exit) {
    EXPECT_EQ(Load("<Quorvel><Opt").FZDefautPassive, false);
    Saved = SauveOptions(O, Format, File);
    ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
    EXPECT_EQ(Saved.BackupFile, Exit == 0 ? File + u".1.bak" : String()) << "exit " << Exit;
  }
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), Damaged);
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.1.bak")), "<Quorvel><Opt");
  EXPECT_EQ(Backups(), (std::vector<std::string>{"Quorvel.xml.1.bak", "Quorvel.xml.bak"}));
}

// A damaged file is kept when it is read at start, and the save at exit
// does not keep (nor report) it a second time.
TEST_F(SettingsFile, DamagedFileIsKeptWhenRead) {
  TSettingsLoad State;
  Load("<Quorvel><Options><Langue>FR", &State);
  ASSERT_EQ(State.State, TSettingsFileState::Damaged);
  const TSettingsBackup Kept = KeepSettingsBackup(File);
  ASSERT_TRUE(Kept.Ok) << UTF16ToUTF8(Kept.Error);
  EXPECT_TRUE(Kept.New);
  EXPECT_EQ(Kept.BackupFile, File + u".bak");
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), "<Quorvel><Options><Langue>FR");
  EXPECT_FALSE(KeepSettingsBackup(File).New) << "the same bytes are kept once";
  TQuorvelOptions O;
  const TSettingsSave Saved = SauveOptions(O, Format, File);
  ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
  EXPECT_EQ(Saved.BackupFile, u"");
  EXPECT_EQ(Backups(), std::vector<std::string>{"Quorvel.xml.bak"});
  EXPECT_EQ(ChargeOptions(O, kNow, Format, File).State, TSettingsFileState::Loaded);
}

// Copies already beside the file, the user's own or an earlier damage's,
// are never written over: the damaged bytes go under the first free name,
// or nowhere when a copy holds them already. Kept at start (the save at
// exit then keeps and reports nothing more), or by the save alone.
TEST_F(SettingsFile, OlderCopiesStayAndTheNewOneIsNamed) {
  const std::string Damaged = "<Quorvel><Options><Langue>FR";
  const std::string Other = "<Quorvel><Options><Langue>US";  // as long, other bytes
  const struct {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Before;  // copies there, and their bytes
    std::string Copy;                                         // the one that holds the damaged bytes after
    bool New;
  } Cases[] = {
      {"no copy yet", {}, "Quorvel.xml.bak", true},
      {"the user's own copy", {{"Quorvel.xml.bak", "<Quorvel/>"}}, "Quorvel.xml.1.bak", true},
      {"a copy as long", {{"Quorvel.xml.bak", Other}}, "Quorvel.xml.1.bak", true},
      {"the same bytes kept", {{"Quorvel.xml.bak", Damaged}}, "Quorvel.xml.bak", false},
      {"two older copies",
       {{"Quorvel.xml.bak", "<Quorvel/>"}, {"Quorvel.xml.1.bak", Other}},
       "Quorvel.xml.2.bak",
       true},
      {"the same bytes kept under a number",
       {{"Quorvel.xml.bak", "<Quorvel/>"}, {"Quorvel.xml.1.bak", Damaged}},
       "Quorvel.xml.1.bak",
       false},
      {"the same bytes kept under a number, the first name free",
       {{"Quorvel.xml.1.bak", Damaged}},
       "Quorvel.xml.1.bak",
       false},
      {"the first name free", {{"Quorvel.xml.1.bak", Other}}, "Quorvel.xml.bak", true},
  };
  for (const auto& C : Cases) {
    for (const bool AtStart : {true, false}) {
      SCOPED_TRACE(std::string(C.Name) + (AtStart ? ", kept at start" : ", kept by the save"));
      for (const std::string& N : Backups()) fs::remove(Dir.File(N));
      for (const auto& [N, Bytes] : C.Before) WriteAll(Dir.File(N), Bytes);
      TSettingsLoad State;
      const TQuorvelOptions O = Load(Damaged, &State);
      ASSERT_EQ(State.State, TSettingsFileState::Damaged);
      if (AtStart) {
        const TSettingsBackup Kept = KeepSettingsBackup(File);
        ASSERT_TRUE(Kept.Ok) << UTF16ToUTF8(Kept.Error);
        EXPECT_EQ(Kept.New, C.New);
        EXPECT_EQ(Kept.BackupFile, Dir.Name(C.Copy));
      }
      const TSettingsSave Saved = SauveOptions(O, Format, File);
      ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
      EXPECT_EQ(Saved.BackupFile, !AtStart && C.New ? Dir.Name(C.Copy) : String());
      std::vector<std::string> Names{C.Copy};
      for (const auto& [N, Bytes] : C.Before) {
        EXPECT_EQ(ReadAll(Dir.File(N)), Bytes) << N;
        if (N != C.Copy) Names.push_back(N);
      }
      std::sort(Names.begin(), Names.end());
      EXPECT_EQ(Backups(), Names);
      EXPECT_EQ(ReadAll(Dir.File(C.Copy)), Damaged);
    }
  }
}

// Every name for a copy taken (a folder too): nothing is written over, the
// copy fails with a message that says why, and the save leaves the damaged
// file as it was. A name freed is then used.
TEST_F(SettingsFile, NoFreeNameForACopyWritesNothing) {
  const std::string Damaged = "<Quorvel><Options><Langue>FR";
  const auto CopyName = [](Integer N) {
    return N == 0 ? std::string("Quorvel.xml.bak") : "Quorvel.xml." + std::to_string(N) + ".bak";
  };
  const Integer Folder = 7;
  for (Integer N = 0; N <= SettingsBackupsMax; ++N) {
    if (N == Folder)
      fs::create_directory(Dir.File(CopyName(N)));
    else
      WriteAll(Dir.File(CopyName(N)), "copy " + std::to_string(N));
  }
  Load(Damaged);
  const TSettingsBackup Kept = KeepSettingsBackup(File);
  EXPECT_FALSE(Kept.Ok);
  EXPECT_NE(Kept.Error.find(u"No free name"), String::npos) << UTF16ToUTF8(Kept.Error);
  EXPECT_NE(Kept.Error.find(File + u".bak"), String::npos) << UTF16ToUTF8(Kept.Error);
  const TSettingsSave Saved = SauveOptions(TQuorvelOptions(), Format, File);
  EXPECT_FALSE(Saved.Ok);
  EXPECT_EQ(Saved.Error, Kept.Error);
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml")), Damaged);
  EXPECT_EQ(Backups().size(), static_cast<std::size_t>(SettingsBackupsMax + 1));
  for (Integer N = 0; N <= SettingsBackupsMax; ++N) {
    if (N == Folder) continue;
    EXPECT_EQ(ReadAll(Dir.File(CopyName(N))), "copy " + std::to_string(N));
  }

  fs::remove(Dir.File(CopyName(42)));
  const TSettingsBackup Freed = KeepSettingsBackup(File);
  ASSERT_TRUE(Freed.Ok) << UTF16ToUTF8(Freed.Error);
  EXPECT_TRUE(Freed.New);
  EXPECT_EQ(Freed.BackupFile, Dir.Name("Quorvel.xml.42.bak"));
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.42.bak")), Damaged);
}

// A new file is moved into place last, and never over what is under its
// name by then (a file, a folder): that stays as it was, the write fails
// with the system's reason, and nothing is left beside it.
TEST_F(SettingsFile, ANewFileReplacesNothing) {
  const struct {
    const char* Name;
    const char* There;  // a file's bytes under the name, or nullptr
    bool Folder;        // a folder under the name
  } Cases[] = {
      {"a free name", nullptr, false},
      {"a file there", "<Quorvel/>", false},
      {"a folder there", nullptr, true},
  };
  const std::string Bytes = "<Quorvel><Options><Langue>FR";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    fs::remove_all(Dir.File("copy"));
    if (C.There) WriteAll(Dir.File("copy"), C.There);
    if (C.Folder) fs::create_directory(Dir.File("copy"));
    String Error;
    const bool Written = WriteNewFile(Dir.Name("copy"), Bytes, Error);
    const bool Free = !C.There && !C.Folder;
    EXPECT_EQ(Written, Free);
    EXPECT_EQ(Error.empty(), Free) << UTF16ToUTF8(Error);
    EXPECT_EQ(Entries(), std::vector<std::string>{"copy"});
    if (C.Folder)
      EXPECT_TRUE(fs::is_directory(Dir.File("copy")));
    else
      EXPECT_EQ(ReadAll(Dir.File("copy")), C.There ? C.There : Bytes);
  }
}

#ifndef _WIN32
// For the length of a scope, this process cannot write a file past Limit
// bytes: a longer write stops there with an error (the signal the limit
// raises is ignored) instead of ending the process.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Limit) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit Lower = FOld;
    Lower.rlim_cur = Limit;
    FSet = setrlimit(RLIMIT_FSIZE, &Lower) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    signal(SIGXFSZ, FOldSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return FSet; }

private:
  rlimit FOld{};
  sighandler_t FOldSignal = SIG_DFL;
  bool FSet = false;
};

// Every opening of a file in one folder waits for this gate's answer (a
// fanotify permission watch, which needs the right to administer the
// system). Closing the gate lets every open through, the one held included.
class TOpenGate {
public:
  explicit TOpenGate(const fs::path& Folder) {
    FGroup = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (FGroup >= 0 &&
        fanotify_mark(FGroup, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, Folder.c_str()) != 0)
      Close();
  }
  ~TOpenGate() { Close(); }
  TOpenGate(const TOpenGate&) = delete;
  TOpenGate& operator=(const TOpenGate&) = delete;
  bool Ready() const { return FGroup >= 0; }

  // Lets through the opens of Let, and holds the first open of another file
  // (until Close); its name, or an empty one when none came in a long wait.
  std::string HoldFirstOpenBut(const std::string& Let) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kLongWait);
    while (FHeld < 0 && std::chrono::steady_clock::now() < End) {
      pollfd Wait{FGroup, POLLIN, 0};
      if (poll(&Wait, 1, 100) <= 0) continue;
      alignas(fanotify_event_metadata) char Buffer[4096];
      ssize_t Length = read(FGroup, Buffer, sizeof Buffer);
      for (auto* E = reinterpret_cast<fanotify_event_metadata*>(Buffer); FAN_EVENT_OK(E, Length);
           E = FAN_EVENT_NEXT(E, Length)) {
        if (E->fd < 0) continue;
        std::error_code Ec;
        const std::string Name = fs::read_symlink("/proc/self/fd/" + std::to_string(E->fd), Ec).filename().string();
        if (FHeld < 0 && Name != Let) {
          FHeld = E->fd;
          FHeldName = Name;
        } else {
          Answer(E->fd);
        }
      }
    }
    return FHeldName;
  }
  void Close() {
    if (FHeld >= 0) Answer(FHeld);
    FHeld = -1;
    if (FGroup >= 0) close(FGroup);
    FGroup = -1;
  }

private:
  void Answer(int Fd) {
    const fanotify_response Allow{Fd, FAN_ALLOW};
    [[maybe_unused]] const ssize_t Written = write(FGroup, &Allow, sizeof Allow);
    close(Fd);
  }

  int FGroup = -1;
  int FHeld = -1;
  std::string FHeldName;
};

// A copy whose write stops part-way (here at the size this process may
// write) is a failure that names the copy, leaves nothing under its name
// nor beside it, and takes no number: once writes go through, the copy goes
// under that same name. Kept at start, or by the save, which then leaves
// the file as it was.
TEST_F(SettingsFile, ACopyCutShortLeavesNothingAndTakesNoNumber) {
  const std::string Damaged = "<Quorvel><Options><Langue>FR" + std::string(64 * 1024, ' ');
  WriteAll(Dir.File("Quorvel.xml.bak"), "<Quorvel/>");  // the user's own: the copy goes under ".1.bak"
  const String Copy = Dir.Name("Quorvel.xml.1.bak");
  for (const bool AtStart : {true, false}) {
    SCOPED_TRACE(AtStart ? "kept at start" : "kept by the save");
    TSettingsLoad State;
    const TQuorvelOptions O = Load(Damaged, &State);
    ASSERT_EQ(State.State, TSettingsFileState::Damaged);
    bool Ok = true;
    String Error;
    {
      const TFileSizeLimit Limit(4096);
      ASSERT_TRUE(Limit.Set());
      if (AtStart) {
        const TSettingsBackup Kept = KeepSettingsBackup(File);
        Ok = Kept.Ok;
        Error = Kept.Error;
        EXPECT_EQ(Kept.BackupFile, Copy);
      } else {
        const TSettingsSave Saved = SauveOptions(O, Format, File);
        Ok = Saved.Ok;
        Error = Saved.Error;
        EXPECT_EQ(Saved.BackupFile, u"");
      }
    }
    EXPECT_FALSE(Ok);
    EXPECT_NE(Error.find(u"\"" + Copy + u"\""), String::npos) << UTF16ToUTF8(Error);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Quorvel.xml", "Quorvel.xml.bak"}));
    EXPECT_TRUE(ReadAll(Dir.File("Quorvel.xml")) == Damaged) << "the damaged file as it was";
  }
  const TSettingsSave Saved = SauveOptions(TQuorvelOptions(), Format, File);
  ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
  EXPECT_EQ(Saved.BackupFile, Copy);
  EXPECT_TRUE(ReadAll(Dir.File("Quorvel.xml.1.bak")) == Damaged) << "the damaged bytes, whole";
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), "<Quorvel/>");
}

// A file that appears under the copy's name while the copy is written
// (here moved there while the copy's first open is held) is never written
// over: the copy fails naming it, and leaves nothing beside it.
TEST_F(SettingsFile, ACopyNeverReplacesAFileThatAppearedMeanwhile) {
  const std::string Damaged = "<Quorvel><Options><Langue>FR";
  WriteAll(Dir.File("Quorvel.xml"), Damaged);
  WriteAll(Dir.File("theirs"), "<Quorvel/>");
  std::future<TSettingsBackup> Kept;  // waited for after the gate is open
  TOpenGate Gate(Dir.Path);
  if (!Gate.Ready()) GTEST_SKIP() << "no fanotify permission watch here: " << std::strerror(errno);
  Kept = std::async(std::launch::async, [this] { return KeepSettingsBackup(File); });
  ASSERT_NE(Gate.HoldFirstOpenBut("Quorvel.xml"), "") << "the copy was never opened";
  fs::rename(Dir.File("theirs"), Dir.File("Quorvel.xml.bak"));  // moved, not opened: not held
  Gate.Close();
  const TSettingsBackup Result = Kept.get();
  EXPECT_FALSE(Result.Ok);
  EXPECT_NE(Result.Error.find(u"\"" + Dir.Name("Quorvel.xml.bak") + u"\""), String::npos) << UTF16ToUTF8(Result.Error);
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), "<Quorvel/>");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Quorvel.xml", "Quorvel.xml.bak"}));
  const TSettingsBackup Again = KeepSettingsBackup(File);
  ASSERT_TRUE(Again.Ok) << UTF16ToUTF8(Again.Error);
  EXPECT_EQ(Again.BackupFile, Dir.Name("Quorvel.xml.1.bak"));
  EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.1.bak")), Damaged);
}
#endif

// Other programs declare encoding="utf8", a name the charset table lacks:
// such a file is read, written back under a name the table knows, and
// never counted as damaged, at any exit. Under a name that is not UTF-8's
// the bytes outside ASCII were read by a guess: the file as it was is kept
// aside, byte for byte, before the first save writes over it; one that is
// ASCII throughout loses nothing and gets no copy.
TEST_F(SettingsFile, UnknownDeclaredEncodingIsReadAndWrittenBack) {
  // What the ANSI code page makes of the byte E9 (é in Windows-1252).
  const String Ansi = TEncoding::ANSI()->GetString("/Donn\xE9\x65s", 8);
  const String Utf8 = u"/Donn\u00E9es";
  struct Case {
    const char* Name;
    std::string Bytes;
    const String& Dir;
    bool Kept;  // the file as it was is kept aside at the first save
  } Cases[] = {
      {"utf8, UTF-8 bytes",
       "<?xml version=\"1.0\" encoding=\"utf8\"?>\n<Quorvel><Options><SaveLastConnect>1</SaveLastConnect>"
       "<LastDir>/Donn\xC3\xA9\x65s</LastDir><Langue>FR</Langue></Options></Quorvel>\n",
       Utf8, false},
      {"UTF8 with a byte-order mark, single quotes",
       "\xEF\xBB\xBF<?xml version='1.0' encoding = 'UTF8'?><Quorvel><Options><SaveLastConnect>1</SaveLastConnect>"
       "<LastDir>/Donn\xC3\xA9\x65s</LastDir><Langue>FR</Langue></Options></Quorvel>",
       Utf8, false},
      {"an unknown name, ANSI bytes",
       "<?xml version=\"1.0\" encoding=\"x-quorvel\"?><Quorvel><Options><SaveLastConnect>1</SaveLastConnect>"
       "<LastDir>/Donn\xE9\x65s</LastDir><Langue>FR</Langue></Options></Quorvel>",
       Ansi, true},
      // Valid UTF-8 is read as UTF-8, but nothing says the file meant it.
      {"an unknown name, UTF-8 bytes",
       "<?xml version=\"1.0\" encoding=\"x-quorvel\"?><Quorvel><Options><SaveLastConnect>1</SaveLastConnect>"
       "<LastDir>/Donn\xC3\xA9\x65s</LastDir><Langue>FR</Langue></Options></Quorvel>",
       Utf8, true},
      {"an unknown name, ASCII throughout",
       "<?xml version=\"1.0\" encoding=\"x-quorvel\"?><Quorvel><Options><SaveLastConnect>1</SaveLastConnect>"
       "<LastDir>/Donn&#xE9;es</LastDir><Langue>FR</Langue></Options></Quorvel>",
       Utf8, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::filesystem::remove(Dir.File("Quorvel.xml.bak"));
    TSettingsLoad State;
    TQuorvelOptions O = Load(C.Bytes, &State);
    EXPECT_EQ(State.State, TSettingsFileState::Loaded) << UTF16ToUTF8(State.Error);
    EXPECT_EQ(State.UnknownEncoding, C.Kept);
    EXPECT_EQ(O.Last.Dir, C.Dir);
    EXPECT_EQ(O.OptionLangue, u"FR");
    for (int Exit = 0; Exit < 2; ++Exit) {
      SCOPED_TRACE(Exit);
      TQuorvelOptions Read;
      ChargeOptions(Read, kNow, Format, File);
      const TSettingsSave Saved = SauveOptions(Read, Format, File);
      ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
      EXPECT_EQ(Saved.BackupFile, C.Kept && Exit == 0 ? File + u".bak" : String());
    }
    // The plain reader takes the file now, and the text is intact.
    TOxSimpleXML Xml;
    Xml.LoadFromFile(File);
    EXPECT_EQ(LitOption(Xml, u"LastDir", String()), C.Dir);
    EXPECT_NE(ReadAll(Dir.File("Quorvel.xml")).find("encoding=\"UTF-8\""), std::string::npos);
    if (C.Kept) {
      EXPECT_EQ(Backups(), std::vector<std::string>{"Quorvel.xml.bak"});
      EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), C.Bytes);
    } else {
      EXPECT_TRUE(Backups().empty());
    }
  }
  // Damaged besides: kept aside, and the options are still written.
  std::filesystem::remove(Dir.File("Quorvel.xml.bak"));
  TSettingsLoad State;
  Load("<?xml version=\"1.0\" encoding=\"utf8\"?><Quorvel><Options><Langue>FR", &State);
  EXPECT_EQ(State.State, TSettingsFileState::Damaged);
  const TSettingsSave Saved = SauveOptions(TQuorvelOptions(), Format, File);
  ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
  EXPECT_EQ(Saved.BackupFile, File + u".bak");
  TQuorvelOptions Back;
  EXPECT_EQ(ChargeOptions(Back, kNow, Format, File).State, TSettingsFileState::Loaded);
}

// Japanese text in code page 932 under a name the charset table lacks: it
// is read by a guess (山田 as "ŽR“c" in Windows-1252), so the file as it
// was is kept before the first save that writes over it, the site
// manager's or the options' at exit, and reported by that save alone.
TEST_F(SettingsFile, AnUnknownNameOverCp932IsKeptBeforeAnySaveWritesOverIt) {
  const std::string Bytes =
      "<?xml version=\"1.0\" encoding=\"x-quorvel\"?>\r\n<Quorvel>\r\n<MesSites>\r\n"
      "<Server Nom=\"\x8E\x52\x93\x63\"><Host>ftp.example.jp</Host><User>\x8E\x52\x93\x63</User></Server>\r\n"
      "</MesSites>\r\n<Options><SaveLastConnect>1</SaveLastConnect><LastUser>\x8E\x52\x93\x63</LastUser>"
      "</Options>\r\n</Quorvel>\r\n";
  const String Guess = TEncoding::ANSI()->GetString("\x8E\x52\x93\x63", 4);
  for (const bool SiteManagerFirst : {true, false}) {
    SCOPED_TRACE(SiteManagerFirst ? "site manager, then exit" : "exit");
    std::filesystem::remove(Dir.File("Quorvel.xml.bak"));
    TSettingsLoad State;
    TQuorvelOptions O = Load(Bytes, &State);
    EXPECT_EQ(State.State, TSettingsFileState::Loaded) << UTF16ToUTF8(State.Error);
    EXPECT_TRUE(State.UnknownEncoding);
    EXPECT_EQ(O.Last.User, Guess) << "read as before: by the ANSI code page";
    TSitesLoad Sites = ChargeFichiersSites(File, Dir.Name("absent.xml"));
    ASSERT_EQ(Sites.Racine->Contenu.size(), 1u);
    EXPECT_EQ(Sites.Racine->Contenu[0]->Nom, Guess);
    if (SiteManagerFirst) {
      const TSettingsSave Saved = SauveFichierSites(*Sites.Racine, *Sites.RacineFZ, File);
      ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
      EXPECT_EQ(Saved.BackupFile, File + u".bak");
      EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), Bytes);
    }
    const TSettingsSave Saved = SauveOptions(O, Format, File);
    ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
    EXPECT_EQ(Saved.BackupFile, SiteManagerFirst ? String() : File + u".bak");
    EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), Bytes);
    EXPECT_EQ(Backups(), std::vector<std::string>{"Quorvel.xml.bak"});
    // The file written reads back as it was read, and needs no copy again.
    TQuorvelOptions Back;
    const TSettingsLoad Again = ChargeOptions(Back, kNow, Format, File);
    EXPECT_EQ(Again.State, TSettingsFileState::Loaded);
    EXPECT_FALSE(Again.UnknownEncoding);
    EXPECT_EQ(Back.Last.User, Guess);
    EXPECT_EQ(SauveOptions(Back, Format, File).BackupFile, u"");
  }
}

// Code page 932 under the names other tools write for it: Japanese site
// names, users and folders in cp932 bytes read as what they are, and stay
// so through the options' save at exit and the site manager's save.
TEST_F(SettingsFile, Cp932UnderTheNamesOtherToolsWriteIsReadAsWritten) {
  // 山田 (8E 52 93 63); 表 ends in the backslash's byte, ｱ is one byte, and
  // ① and ～ are cp932's own.
  const String User = u"\u5C71\u7530";
  const String Site = u"\u5C71\u7530\u306E\u30B5\u30A4\u30C8";
  const String Folder = u"/\u8868\uFF71\u2460\uFF5E";
  const std::string Body =
      "<Quorvel>\r\n<MesSites>\r\n<Server Nom=\"\x8E\x52\x93\x63\x82\xCC\x83\x54\x83\x43\x83\x67\">"
      "<Host>ftp.example.jp</Host><User>\x8E\x52\x93\x63</User><RemoteDir>/\x95\x5C\xB1\x87\x40\x81\x60</RemoteDir>"
      "</Server>\r\n</MesSites>\r\n<Options><SaveLastConnect>1</SaveLastConnect><LastUser>\x8E\x52\x93\x63</LastUser>"
      "<LastDir>/\x95\x5C\xB1\x87\x40\x81\x60</LastDir></Options>\r\n</Quorvel>\r\n";
  auto CheckRead = [&](const char* When) {
    SCOPED_TRACE(When);
    TQuorvelOptions O;
    const TSettingsLoad State = ChargeOptions(O, kNow, Format, File);
    EXPECT_EQ(State.State, TSettingsFileState::Loaded) << UTF16ToUTF8(State.Error);
    EXPECT_FALSE(State.UnknownEncoding);
    EXPECT_EQ(O.Last.User, User);
    EXPECT_EQ(O.Last.Dir, Folder);
    TSitesLoad Sites = ChargeFichiersSites(File, Dir.Name("absent.xml"));
    ASSERT_EQ(Sites.Racine->Contenu.size(), 1u);
    auto* Server = dynamic_cast<TFZServer*>(Sites.Racine->Contenu[0].get());
    ASSERT_NE(Server, nullptr);
    EXPECT_EQ(Server->Nom, Site);
    EXPECT_EQ(Server->User, User);
    EXPECT_EQ(Server->RemoteDir, Folder);
  };
  for (const char* Name : {"Windows-31J", "cp932"}) {
    SCOPED_TRACE(Name);
    const std::string Bytes = std::string("<?xml version=\"1.0\" encoding=\"") + Name + "\"?>\r\n" + Body;
    WriteAll(Dir.File("Quorvel.xml"), Bytes);
    CheckRead("as written by the other tool");

    // The options' save keeps the declaration; every character outside
    // ASCII goes as a character reference.
    TQuorvelOptions O;
    ChargeOptions(O, kNow, Format, File);
    TSettingsSave Saved = SauveOptions(O, Format, File);
    ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
    std::string Written = ReadAll(Dir.File("Quorvel.xml"));
    EXPECT_NE(Written.find(std::string("encoding=\"") + Name + "\""), std::string::npos) << Written;
    EXPECT_TRUE(std::all_of(Written.begin(), Written.end(), [](char B) { return (B & 0x80) == 0; })) << Written;
    CheckRead("after the options' save");

    // The site manager writes the file anew, in the ANSI code page.
    TSitesLoad Sites = ChargeFichiersSites(File, Dir.Name("absent.xml"));
    Saved = SauveFichierSites(*Sites.Racine, *Sites.RacineFZ, File);
    ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
    Written = ReadAll(Dir.File("Quorvel.xml"));
    EXPECT_NE(Written.find("encoding=\"" + UTF16ToUTF8(CodePageToCharsetName(SystemAnsiCodePage())) + "\""),
              std::string::npos)
        << Written;
    EXPECT_TRUE(std::all_of(Written.begin(), Written.end(), [](char B) { return (B & 0x80) == 0; })) << Written;
    CheckRead("after the site manager's save");
    EXPECT_TRUE(Backups().empty());
  }
}

// A file with a UTF-8 byte-order mark under a declaration of a code page
// (as the 89-byte file below) loads; at exit it is written so that it loads
// again whole, with every value: in the declared code page when this
// platform can write it, else as UTF-8. No system writes EBCDIC
// (ebcdic-cp-us) so that it reads back: its ASCII comes out as other bytes.
TEST_F(SettingsFile, DeclaredCodePageIsWrittenSoThatTheFileLoadsAgain) {
  const struct {
    const char* Declared;
    const char* Written;
    const char* Start;  // the written file's first bytes
  } Cases[] = {
      {"Windows-1251", "Windows-1251", "<?xml"},
      {"ebcdic-cp-us", "UTF-8", "\xEF\xBB\xBF<?xml"},
  };
  const String Folder = u"/\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u044B/\u65E5\u672C/\U0001F600 \u00E9";
  const String Host = u"ftp.\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Declared);
    const std::string Bytes = std::string("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"") + C.Declared +
                              "\" standalone=\"no\"?>\r\n<Quorvel>\r\n</Quorvel>\r\n";
    if (std::string(C.Declared) == "Windows-1251") {
      ASSERT_EQ(Bytes.size(), 89u);
    }
    TSettingsLoad State;
    TQuorvelOptions O = Load(Bytes, &State);
    ASSERT_EQ(State.State, TSettingsFileState::Loaded) << UTF16ToUTF8(State.Error);
    O.SaveLastConnect = true;
    O.Last.Host = Host;
    O.Last.Dir = Folder;
    O.OptionLangue = u"FR";
    for (int Exit = 0; Exit < 2; ++Exit) {
      SCOPED_TRACE(Exit);
      const TSettingsSave Saved = SauveOptions(O, Format, File);
      ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
      const std::string Written = ReadAll(Dir.File("Quorvel.xml"));
      EXPECT_EQ(Written.rfind(C.Start, 0), 0u) << Written;
      EXPECT_NE(Written.find(std::string("encoding=\"") + C.Written + "\""), std::string::npos) << Written;
      EXPECT_NE(Written.find("<Quorvel>"), std::string::npos) << Written;
      TQuorvelOptions Back;
      const TSettingsLoad Again = ChargeOptions(Back, kNow, Format, File);
      EXPECT_EQ(Again.State, TSettingsFileState::Loaded) << Written;
      EXPECT_EQ(Back.Last.Host, Host);
      EXPECT_EQ(Back.Last.Dir, Folder);
      EXPECT_EQ(Back.OptionLangue, u"FR");
      EXPECT_EQ(Saved.BackupFile, u"");
      O = Back;
    }
    EXPECT_TRUE(Backups().empty());
  }
}

// A file that declares UTF-8 (by its declaration, by another program's
// spelling of it or by its byte-order mark) but holds bytes that are not
// UTF-8, such as Latin-1 text: those lines are read in the ANSI code page,
// never as replacement characters; the file counts as damaged (kept as the
// backup, said at start) and is written back as UTF-8 that reads clean.
TEST_F(SettingsFile, Latin1BytesUnderAUtf8DeclarationAreReadInTheAnsiCodePage) {
  const String Cafe = u"Caf\u00E9 Cr\u00E8me";
  const std::string Body =
      "<Quorvel>\r\n<MesSites>\r\n<Server Nom=\"Caf\xE9 Cr\xE8me\"><Host>cafe.example</Host></Server>\r\n"
      "<Server Nom=\"Cr\xC3\xA8me "
      "br\xC3\xBBl\xC3\xA9\x65\"/>\r\n</MesSites>\r\n<Options><SaveLastConnect>1</SaveLastConnect>"
      "<LastDir>/Donn\xE9\x65s</LastDir><Langue>FR</Langue></Options>\r\n</Quorvel>\r\n";
  const struct {
    const char* Name;
    std::string Bytes;
    bool Damaged;
  } Cases[] = {
      {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Body, true},
      {"declared utf8", "<?xml version='1.0' encoding='utf8'?>\r\n" + Body, true},
      {"a UTF-8 byte-order mark, no declaration", "\xEF\xBB\xBF" + Body, true},
      {"a byte-order mark and a declaration of UTF-8", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Body,
       true},
      // Not a declaration of UTF-8: the bytes are what the file says they are.
      {"declared Windows-1252", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n" + Body, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::filesystem::remove(Dir.File("Quorvel.xml.bak"));
    TSettingsLoad State;
    TQuorvelOptions O = Load(C.Bytes, &State);
    EXPECT_EQ(State.State, C.Damaged ? TSettingsFileState::Damaged : TSettingsFileState::Loaded);
    EXPECT_EQ(State.NotUtf8, C.Damaged);
    EXPECT_FALSE(State.Cut);
    EXPECT_EQ(O.Last.Dir, u"/Donn\u00E9es");
    EXPECT_EQ(O.OptionLangue, u"FR");
    TSitesLoad Sites = ChargeFichiersSites(File, Dir.Name("absent.xml"));
    ASSERT_EQ(Sites.Racine->Contenu.size(), 2u);
    EXPECT_EQ(Sites.Racine->Contenu[0]->Nom, Cafe);
    if (C.Damaged) {
      // A line that is UTF-8 is read as UTF-8.
      EXPECT_EQ(Sites.Racine->Contenu[1]->Nom, u"Cr\u00E8me br\u00FBl\u00E9\u0065");
    }

    const TSettingsSave Saved = SauveOptions(O, Format, File);
    ASSERT_TRUE(Saved.Ok) << UTF16ToUTF8(Saved.Error);
    EXPECT_EQ(Saved.BackupFile, C.Damaged ? File + u".bak" : String());
    if (C.Damaged) {
      EXPECT_EQ(ReadAll(Dir.File("Quorvel.xml.bak")), C.Bytes);
    }
    const std::string Written = ReadAll(Dir.File("Quorvel.xml"));
    EXPECT_EQ(Written.find("\xEF\xBF\xBD"), std::string::npos) << "a replacement character was written";
    TQuorvelOptions Back;
    const TSettingsLoad Again = ChargeOptions(Back, kNow, Format, File);
    EXPECT_EQ(Again.State, TSettingsFileState::Loaded) << Written;
    EXPECT_EQ(Back.Last.Dir, u"/Donn\u00E9es");
    TSitesLoad SitesBack = ChargeFichiersSites(File, Dir.Name("absent.xml"));
    ASSERT_EQ(SitesBack.Racine->Contenu.size(), 2u);
    EXPECT_EQ(SitesBack.Racine->Contenu[0]->Nom, Cafe);
    if (C.Damaged) {
      EXPECT_NE(Written.find("encoding=\"UTF-8\""), std::string::npos) << Written;
      EXPECT_EQ(Written.find("&#xFFFD;"), std::string::npos) << Written;
    }
  }

  // Latin-1 and cut short: both said, and the whole site is kept.
  TSettingsLoad State;
  const std::string Cut =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Body.substr(0, Body.find("<Server Nom=\"Cr"));
  Load(Cut, &State);
  EXPECT_TRUE(State.Cut);
  EXPECT_TRUE(State.NotUtf8);
  TSitesLoad Sites = ChargeFichiersSites(File, Dir.Name("absent.xml"));
  ASSERT_EQ(Sites.Racine->Contenu.size(), 1u);
  EXPECT_EQ(Sites.Racine->Contenu[0]->Nom, Cafe);
}

// A damaged file that cannot be read (here a folder in its place) is never
// written over: there would be no copy of it.
TEST_F(SettingsFile, AnUnreadableFileIsNotWrittenOver) {
  std::filesystem::create_directories(Dir.File("Quorvel.xml"));
  const TSettingsBackup Kept = KeepSettingsBackup(File);
  EXPECT_FALSE(Kept.Ok);
  EXPECT_FALSE(Kept.Error.empty());
  EXPECT_FALSE(std::filesystem::exists(Dir.File("Quorvel.xml.bak")));
}

TEST(SettingsAutoCheck, DueAfterThePeriod) {
  TQuorvelOptions O;
  O.AutoCheckType = acWeekly;
  O.LastCheck = kNow - 6;
  EXPECT_FALSE(AutoCheckDue(O, kNow));
  O.LastCheck = kNow - 8;
  EXPECT_TRUE(AutoCheckDue(O, kNow));
  O.AutoCheckType = acNone;
  EXPECT_FALSE(AutoCheckDue(O, kNow));
}

}  // namespace
