#include "app/core/Options.h"

#include "app/core/uOutils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "net/netutil.h"
#include "rtl/DateUtils.h"
#include "rtl/Encoding.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"
#include "xml/KelCharsets.h"
#include "xml/KelSysUtils.h"

namespace {

namespace fs = std::filesystem;

constexpr const Char* kOptions = u"Options";
constexpr const Char* kLastKeys[] = {u"LastHost",   u"LastPort", u"LastUser",   u"LastPass",
                                     u"LastPassif", u"LastDir",  u"LastAlloue", u"LastUnite"};

fs::path ToPath(const String& Name) { return fs::path(Name); }

String ErrorText(const std::exception& E) {
  if (auto* Ex = dynamic_cast<const Exception*>(&E)) return Ex->Message();
  return UTF8ToUTF16(E.what());
}

TKelSimpleXMLElem* ChildNamed(TKelSimpleXMLElem* Parent, const String& Name) {
  if (Parent == nullptr) return nullptr;
  Integer I = Parent->Items()->IndexOf(Name);
  return I < 0 ? nullptr : Parent->Items()->GetItem(I);
}

void RemoveOption(TKelSimpleXMLElem* Options, const String& Key) {
  for (Integer I = Options->Items()->IndexOf(Key); I >= 0; I = Options->Items()->IndexOf(Key))
    Options->Items()->Delete(I);
}

Integer ClampSpin(Integer Value) { return Value < SpinMin ? SpinMin : Value > SpinMax ? SpinMax : Value; }

// False when the file cannot be opened or read to its end.
bool ReadBytes(const String& FileName, std::string& Bytes) {
  Bytes.clear();
  std::error_code Ec;
  const std::uintmax_t Size = fs::file_size(ToPath(FileName), Ec);
  if (Ec) return false;
  std::ifstream In(ToPath(FileName), std::ios::binary);
  if (!In) return false;
  Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  return !In.bad() && Bytes.size() == Size;
}

bool IsXmlBlank(Char C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; }

// Where the value of the XML declaration's "encoding" attribute lies in
// Text; false when the text starts with no declaration holding one.
bool FindDeclaredEncoding(const String& Text, std::size_t& Start, std::size_t& Length) {
  std::size_t At = 0;
  while (At < Text.size() && IsXmlBlank(Text[At])) ++At;
  if (Text.compare(At, 5, u"<?xml") != 0) return false;
  const std::size_t End = Text.find(u"?>", At);
  At = Text.find(u"encoding", At + 5);
  if (End == String::npos || At == String::npos || At > End) return false;
  At += 8;
  while (At < End && IsXmlBlank(Text[At])) ++At;
  if (At >= End || Text[At] != u'=') return false;
  ++At;
  while (At < End && IsXmlBlank(Text[At])) ++At;
  if (At >= End || (Text[At] != u'"' && Text[At] != u'\'')) return false;
  const std::size_t Close = Text.find(Text[At], At + 1);
  if (Close == String::npos || Close > End) return false;
  Start = At + 1;
  Length = Close - Start;
  return true;
}

constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";

// Whether the bytes are to be read as UTF-8: a UTF-8 byte-order mark, or a
// declaration naming UTF-8 (also as other programs spell it, "utf8").
bool DeclaresUtf8(const std::string& Bytes) {
  if (Bytes.rfind(kUtf8Mark, 0) == 0) return true;
  // The declaration is ASCII: its bytes widened one by one are its text.
  const std::size_t HeadSize = std::min<std::size_t>(Bytes.size(), 512);
  String Head(HeadSize, u' ');
  for (std::size_t I = 0; I < HeadSize; ++I) Head[I] = static_cast<unsigned char>(Bytes[I]);
  std::size_t Start = 0, Length = 0;
  if (!FindDeclaredEncoding(Head, Start, Length)) return false;
  const String Name = Head.substr(Start, Length);
  String Folded;
  for (Char C : Name)
    if (C != u'-' && C != u'_') Folded += (C >= u'A' && C <= u'Z') ? static_cast<Char>(C - u'A' + u'a') : C;
  if (Folded == u"utf8") return true;
  try {
    return CharsetNameToCodePage(Name) == 65001;
  } catch (const EKelCharsetError&) {
    return false;  // a name the table lacks: not UTF-8's
  }
}

// Text that mixes UTF-8 with bytes of another code page, line by line: a
// line that is valid UTF-8 is read as UTF-8, any other in the ANSI code
// page, as the listing parser reads a name.
String DecodeByLine(std::string_view Bytes) {
  String Text;
  while (!Bytes.empty()) {
    const std::size_t Eol = Bytes.find('\n');
    const std::size_t Length = Eol == std::string_view::npos ? Bytes.size() : Eol + 1;
    Text += DecodeWireText(Bytes.substr(0, Length));
    Bytes.remove_prefix(Length);
  }
  return Text;
}

// Replaces the value of the XML declaration's "encoding" attribute; false
// when the text starts with no declaration holding one.
bool ReplaceDeclaredEncoding(String& Text, const String& Name) {
  std::size_t Start = 0, Length = 0;
  if (!FindDeclaredEncoding(Text, Start, Length)) return false;
  Text.replace(Start, Length, Name);
  return true;
}

// A file whose declaration names an encoding the charset table does not
// know (other programs write "utf8"): its bytes read as UTF-8 when they are
// valid UTF-8, else in the ANSI code page, under a declaration of UTF-8, so
// that it is read now and written back in an encoding the table knows.
void LoadUnknownEncoding(TOxSimpleXML& Xml, std::string Bytes) {
  String Text;
  if (Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFF &&
      static_cast<unsigned char>(Bytes[1]) == 0xFE) {
    Text = TEncoding::Unicode()->GetString(Bytes.data() + 2, Bytes.size() - 2);
  } else {
    if (Bytes.rfind(kUtf8Mark, 0) == 0) Bytes.erase(0, 3);
    Text = DecodeWireText(Bytes);  // UTF-8 when the bytes are, else ANSI
  }
  if (!ReplaceDeclaredEncoding(Text, u"UTF-8")) throw EKelCharsetError(u"No matching charset");
  Xml.LoadFromString(Text);
}

// Whether a file whose declared encoding the charset table lacks had its
// bytes outside ASCII read by a guess: nothing but a UTF-16 mark, or a UTF-8
// mark or spelling of UTF-8 over bytes that are UTF-8, says what they are.
bool ReadByAGuess(const std::string& Bytes) {
  if (Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFF && static_cast<unsigned char>(Bytes[1]) == 0xFE)
    return false;
  const std::size_t Mark = Bytes.rfind(kUtf8Mark, 0) == 0 ? 3 : 0;
  const std::string_view Text = std::string_view(Bytes).substr(Mark);
  if (DeclaresUtf8(Bytes) && IsValidUTF8(Text)) return false;
  return std::any_of(Text.begin(), Text.end(), [](char B) { return (static_cast<unsigned char>(B) & 0x80) != 0; });
}

void LoadBytes(TOxSimpleXML& Xml, const std::string& Bytes) {
  TMemoryStream Stream;
  if (!Bytes.empty()) Stream.Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
  Stream.SetPosition(0);
  Xml.LoadFromStream(&Stream);
}

// The lists of the settings file (and of FileZilla's site file): elements
// that hold entries rather than being one.
bool IsListElement(const TKelSimpleXMLElem* Elem) {
  for (const Char* Name : {u"MesSites", u"FileZilla", u"Options", u"Folder", u"Servers"})
    if (SameText(Elem->Name(), Name)) return true;
  return false;
}

bool IsElement(const TKelSimpleXMLElem* Elem) { return dynamic_cast<const TKelSimpleXMLElemClassic*>(Elem) != nullptr; }

// Elem is a list the load stopped in: its entries read whole stay, the one
// cut short goes, unless it is itself a list whose start tag was whole.
void KeepWholeEntries(TKelSimpleXMLElem* Elem) {
  TKelSimpleXMLElems* Items = Elem->Items();
  for (Integer I = Items->Count() - 1; I >= 0; --I) {
    TKelSimpleXMLElem* Child = Items->GetItem(I);
    if (!Child->CutShort()) continue;
    if (IsElement(Child) && !Child->Name().empty() && IsListElement(Child))
      KeepWholeEntries(Child);
    else
      Items->Delete(I);
  }
  // A lone text is the element's value, as a whole load gives it.
  if (Items->Count() == 1)
    if (auto* Text = dynamic_cast<TKelSimpleXMLElemText*>(Items->GetItem(0))) {
      const String Value = Text->Value();
      Items->Delete(0);
      Elem->SetValue(Value);
    }
}

bool HasNamelessElement(TKelSimpleXMLElem* Elem) {
  if (!IsElement(Elem)) return false;
  if (Elem->Name().empty()) return true;
  for (Integer I = 0; I < Elem->ItemCount(); ++I)
    if (HasNamelessElement(Elem->Items()->GetItem(I))) return true;
  return false;
}

// The names of the copies, in the order they are taken: "<file>.bak", then
// "<file>.<Number>.bak".
String BackupName(const String& FileName, Integer Number) {
  return Number == 0 ? FileName + u".bak" : FileName + u"." + IntToStr(Number) + u".bak";
}

// Anything under Name, a folder or a link (even a dangling one), or a name
// whose state cannot be read, is taken: nothing is written there.
bool NameTaken(const String& Name) {
  std::error_code Ec;
  return fs::symlink_status(ToPath(Name), Ec).type() != fs::file_type::not_found;
}

bool HoldsBytes(const String& Name, const std::string& Bytes) {
  std::error_code Ec;
  const std::uintmax_t Size = fs::file_size(ToPath(Name), Ec);
  std::string Kept;
  return !Ec && Size == Bytes.size() && ReadBytes(Name, Kept) && Kept == Bytes;
}

}  // namespace

TSettingsBackup KeepSettingsBackup(const String& FileName) {
  TSettingsBackup Result;
  Result.BackupFile = BackupName(FileName, 0);
  std::string Damaged;
  if (!ReadBytes(FileName, Damaged)) {
    // No copy of bytes that cannot be read: writing over them would lose them.
    Result.Ok = false;
    Result.Error = u"Cannot read \"" + FileName + u"\"";
    return Result;
  }
  // Every name is looked at, not only up to the first free one: a copy the
  // start made under a number is found again by the save at exit, even when
  // the user has removed a copy before it meanwhile.
  String Free;
  for (Integer Number = 0; Number <= SettingsBackupsMax; ++Number) {
    const String Name = BackupName(FileName, Number);
    if (!NameTaken(Name)) {
      if (Free.empty()) Free = Name;
    } else if (HoldsBytes(Name, Damaged)) {
      Result.BackupFile = Name;
      return Result;
    }
  }
  if (Free.empty()) {
    Result.Ok = false;
    Result.Error = u"No free name to keep a copy of \"" + FileName + u"\": \"" + Result.BackupFile +
                   u"\" and the numbered copies up to \"" + BackupName(FileName, SettingsBackupsMax) + u"\" all exist";
    return Result;
  }
  Result.BackupFile = Free;
  // Written out rather than copied, so that the copy holds the bytes just
  // compared; a write that fails part-way leaves no file to take the name.
  String Why;
  if (!WriteNewFile(Result.BackupFile, Damaged, Why)) {
    Result.Ok = false;
    Result.Error = u"Cannot write \"" + Result.BackupFile + u"\": " + Why;
    return Result;
  }
  Result.New = true;
  return Result;
}

String SettingsFullName(const String& FileName) {
  std::error_code Ec;
  const fs::path Full = fs::absolute(ToPath(FileName), Ec);
  return Ec ? FileName : String(Full.u16string());
}

String DefaultUrlUpdate() { return MajWebDefaultUrl; }

void KeepWholeEntries(TOxSimpleXML& Xml) {
  TKelSimpleXMLElem* Root = Xml.Root();
  bool PrologCut = false;
  for (Integer I = 0; I < Xml.Prolog()->Count(); ++I) PrologCut = PrologCut || Xml.Prolog()->GetItem(I)->CutShort();
  if (!Root->CutShort() && !PrologCut) return;
  if (PrologCut || Root->Name().empty()) {
    // Stopped before the root's start tag ended: nothing was read.
    Root->Clear();
    Xml.Prolog()->Clear();
    return;
  }
  KeepWholeEntries(Root);
}

TSettingsLoad LoadSettingsDocument(TOxSimpleXML& Xml, const String& FileName) {
  TSettingsLoad Result;
  if (!IsExistingFile(FileName)) return Result;
  std::string Bytes;
  Result.State = TSettingsFileState::Damaged;
  if (!ReadBytes(FileName, Bytes)) {
    Result.Cut = true;
    Result.Error = u"Cannot read \"" + FileName + u"\"";
    return Result;
  }
  const std::size_t Mark = Bytes.rfind(kUtf8Mark, 0) == 0 ? 3 : 0;
  Result.NotUtf8 = DeclaresUtf8(Bytes) && !IsValidUTF8(std::string_view(Bytes).substr(Mark));
  try {
    if (Result.NotUtf8) {
      // Read as UTF-8, such bytes would become replacement characters, and
      // be written back so for good.
      Result.Error = u"Text that is not UTF-8 under a declaration of UTF-8";
      String Text = DecodeByLine(std::string_view(Bytes).substr(Mark));
      ReplaceDeclaredEncoding(Text, u"UTF-8");
      Xml.LoadFromString(Text);
    } else {
      try {
        LoadBytes(Xml, Bytes);
      } catch (const EKelCharsetError&) {
        Result.UnknownEncoding = ReadByAGuess(Bytes);
        LoadUnknownEncoding(Xml, Bytes);
      }
      Result.State = TSettingsFileState::Loaded;
    }
  } catch (const std::exception& E) {
    Result.State = TSettingsFileState::Damaged;
    Result.Cut = true;
    Result.Error = ErrorText(E);
    KeepWholeEntries(Xml);
  }
  if (Result.NotUtf8) Xml.Prolog()->SetEncoding(u"UTF-8");
  return Result;
}

TSettingsSave SaveSettingsDocument(TOxSimpleXML& Xml, const String& FileName, const TSettingsLoad& Before) {
  TSettingsSave Result;
  Result.Before = Before;
  // A nameless element is written as its children alone, one level up:
  // such a document would not read back as it was.
  if (HasNamelessElement(Xml.Root())) {
    Result.Ok = false;
    Result.Error = u"The settings to write hold an element without a name: \"" + FileName + u"\" was left as it was";
    return Result;
  }
  // What was read by a guess may be wrong: the bytes stay, as a damaged
  // file's do, so that it can be recovered.
  if ((Before.State == TSettingsFileState::Damaged || Before.UnknownEncoding) && IsExistingFile(FileName)) {
    const TSettingsBackup Backup = KeepSettingsBackup(FileName);
    if (!Backup.Ok) {
      Result.Ok = false;
      Result.Error = Backup.Error;
      return Result;
    }
    if (Backup.New) Result.BackupFile = Backup.BackupFile;
  }
  try {
    try {
      Xml.SaveToFile(FileName);
    } catch (const EKelCharsetError&) {
      // The declaration names a charset the table lacks, or a code page
      // this platform cannot write so that the file reads back: the file
      // is written as UTF-8, which holds every value.
      Xml.Prolog()->SetEncoding(u"UTF-8");
      Xml.SaveToFile(FileName);
    }
  } catch (const std::exception& E) {
    Result.Ok = false;
    Result.Error = ErrorText(E);
  }
  return Result;
}

String LitOption(TOxSimpleXML& Xml, const String& Key, const String& Default) {
  TKelSimpleXMLElem* Item = ChildNamed(ChildNamed(Xml.Root(), kOptions), Key);
  return Item ? Item->Value() : Default;
}

void EcritOption(TKelSimpleXMLElem* Options, const String& Key, const String& Value) {
  if (TKelSimpleXMLElem* Item = ChildNamed(Options, Key))
    Item->SetValue(Value);
  else
    Options->Items()->Add(Key, Value);
}

void EcritOptionBool(TKelSimpleXMLElem* Options, const String& Key, bool Flag) {
  EcritOption(Options, Key, Flag ? u"1" : u"0");
}

TSettingsLoad ChargeOptions(TQuorvelOptions& Options, TDateTime Now, const TFormatSettings& Format,
                            const String& FileName) {
  TOxSimpleXML Xml;
  TSettingsLoad Result = LoadSettingsDocument(Xml, FileName);

  Options.AutoCheckType = AutoCheckTypeFromText(LitOption(Xml, u"AutoCheck", IntToStr(AutoCheckDefaut)));
  Options.LastCheck = LastCheckFromText(LitOption(Xml, u"LastCheck", String()), Now, Format);
  // Only the two tables exist: anything else would load no table at all.
  String Langue = UpperCase(LitOption(Xml, u"Langue", String()));
  Options.OptionLangue = (Langue == u"FR" || Langue == u"US") ? Langue : String();
  Options.FZDefautPassive = LitOption(Xml, u"DefautPassive", u"0") == u"1";
  Options.SaveLastConnect = LitOption(Xml, u"SaveLastConnect", u"0") == u"1";
  Options.UrlUpdate = LitOption(Xml, u"UrlUpdate", DefaultUrlUpdate());
  // An empty address could never be checked.
  if (Options.UrlUpdate.empty()) Options.UrlUpdate = DefaultUrlUpdate();

  if (Options.SaveLastConnect) {
    TLastConnect& L = Options.Last;
    L.Host = LitOption(Xml, u"LastHost", String());
    L.Port = ClampSpin(StrToIntDef(LitOption(Xml, u"LastPort", u"21"), 21));
    L.User = LitOption(Xml, u"LastUser", String());
    L.Pass = LitOption(Xml, u"LastPass", String());
    L.Passif = LitOption(Xml, u"LastPassif", u"0") == u"1";
    L.Dir = LitOption(Xml, u"LastDir", String());
    L.Alloue = ClampSpin(StrToIntDef(LitOption(Xml, u"LastAlloue", u"1"), 1));
    Integer Unite = StrToIntDef(LitOption(Xml, u"LastUnite", u"1"), 1);
    L.Unite = Unite < 0 ? 0 : Unite > 1 ? 1 : Unite;
  }
  return Result;
}

TSettingsSave SauveOptions(const TQuorvelOptions& Options, const TFormatSettings& Format, const String& FileName) {
  TOxSimpleXML Xml;
  TSettingsLoad Before = LoadSettingsDocument(Xml, FileName);
  TKelSimpleXMLElem* Root = Xml.Root();
  Root->SetName(u"Quorvel");
  TKelSimpleXMLElem* Opt = ChildNamed(Root, kOptions);
  if (Opt == nullptr) Opt = Root->Items()->Add(kOptions);

  EcritOption(Opt, u"AutoCheck", IntToStr(Options.AutoCheckType));
  EcritOption(Opt, u"LastCheck", DateTimeToStr(Options.LastCheck, Format));
  EcritOption(Opt, u"Langue", Options.OptionLangue);
  EcritOptionBool(Opt, u"SaveLastConnect", Options.SaveLastConnect);
  if (Options.UrlUpdate != DefaultUrlUpdate() && !Options.UrlUpdate.empty())
    EcritOption(Opt, u"UrlUpdate", Options.UrlUpdate);
  else
    RemoveOption(Opt, u"UrlUpdate");
  if (Options.SaveLastConnect) {
    const TLastConnect& L = Options.Last;
    EcritOption(Opt, u"LastHost", L.Host);
    EcritOption(Opt, u"LastPort", IntToStr(L.Port));
    EcritOption(Opt, u"LastUser", L.User);
    EcritOption(Opt, u"LastPass", L.Pass);
    EcritOptionBool(Opt, u"LastPassif", L.Passif);
    EcritOption(Opt, u"LastDir", L.Dir);
    EcritOption(Opt, u"LastAlloue", IntToStr(L.Alloue));
    EcritOption(Opt, u"LastUnite", IntToStr(L.Unite));
  } else {
    // Nothing of a connection the user asked not to keep stays on disk.
    for (const Char* Key : kLastKeys) RemoveOption(Opt, Key);
  }
  EcritOptionBool(Opt, u"DefautPassive", Options.FZDefautPassive);
  return SaveSettingsDocument(Xml, FileName, Before);
}

bool AutoCheckDue(const TQuorvelOptions& Options, TDateTime Now) {
  return AutoCheckDue(Options.AutoCheckType, Options.LastCheck, Now);
}
