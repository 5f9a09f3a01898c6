/*
 * Keeps settings in INI form. TCustomIniFile builds typed reads and writes for integers, booleans,
 * floats and dates on ReadString, WriteString and ReadSection. TMemIniFile keeps the whole file in
 * memory: FSections pairs each section name with a TStringList of "name=value" lines. The
 * constructor loads through LoadValues and SetStrings, writes change only memory and set
 * FModified, and UpdateFile rebuilds the text with GetStrings and saves it; the destructor also
 * saves when FAutoSave and FModified are both set.
 */
#include "rtl/IniFiles.h"

#include <filesystem>
#include <system_error>

#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Store.h"

namespace {

// Settings files are edited by hand too: a number in C's hexadecimal form
// ("0x1F") reads like its '$' form ("$1F"), the only one StrToIntDef knows.
String IniIntegerText(const String& S) {
  // "0x1F" becomes "$1F"; the size check leaves a bare "0x" as it is.
  if (S.size() > 2 && S[0] == u'0' && (S[1] == u'x' || S[1] == u'X')) return u"$" + S.substr(2);
  return S;
}

// The error_code overload makes a missing or unreadable path give false instead of throwing. On
// Windows each UTF-16 unit is widened into the wstring.
bool FileExistsHere(const String& FileName) {
  std::error_code Ec;
#ifdef _WIN32
  std::filesystem::path P(std::wstring(FileName.begin(), FileName.end()));
#else
  std::filesystem::path P(UTF16ToUTF8(FileName));
#endif
  return std::filesystem::is_regular_file(P, Ec);
}

}  // namespace

// ---------------------------------------------------------------- TCustomIniFile

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) const {
  // An absent key reaches StrToIntDef as empty text, so the caller's Default decides.
  return StrToIntDef(IniIntegerText(ReadString(Section, Ident, String())), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

Int64 TCustomIniFile::ReadInt64(const String& Section, const String& Ident, Int64 Default) const {
  return StrToInt64Def(IniIntegerText(ReadString(Section, Ident, String())), Default);
}

void TCustomIniFile::WriteInt64(const String& Section, const String& Ident, Int64 Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
  // Any nonzero number is true: "2" reads true, and text that does not parse falls back to Default
  // as 1 or 0.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? u"1" : u"0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Name, double Default) const {
  // The invariant format makes this overload read what the one-argument WriteFloat wrote, whatever
  // the user's locale.
  return ReadFloat(Section, Name, Default, TFormatSettings::Invariant());
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Name, double Default,
                                 const TFormatSettings& AFormatSettings) const {
  String Text = ReadString(Section, Name, String());
  double Result = Default;
  // Empty text keeps Default. After a failed parse Result is set back to Default in case
  // TryStrToFloat changed it.
  if (!Text.empty() && !TryStrToFloat(Text, Result, AFormatSettings)) Result = Default;
  return Result;
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Name, double Value) {
  WriteFloat(Section, Name, Value, TFormatSettings::Invariant());
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Name, double Value,
                                const TFormatSettings& AFormatSettings) {
  WriteString(Section, Name, FloatToStr(Value, AFormatSettings));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Name, TDateTime Default) const {
  return ReadDateTime(Section, Name, Default, TFormatSettings::Invariant());
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Name, TDateTime Default,
                                       const TFormatSettings& AFormatSettings) const {
  String Text = ReadString(Section, Name, String());
  TDateTime Result = Default;
  if (!Text.empty() && !TryStrToDateTime(Text, Result, AFormatSettings)) Result = Default;
  return Result;
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  WriteDateTime(Section, Name, Value, TFormatSettings::Invariant());
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value,
                                   const TFormatSettings& AFormatSettings) {
  WriteString(Section, Name, DateTimeToStr(Value, AFormatSettings));
}

// Goes through ReadSection, so a key whose value is empty still counts as present.
bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) const {
  TStringList Keys;
  ReadSection(Section, &Keys);
  return Keys.IndexOf(Ident) >= 0;
}

// ---------------------------------------------------------------- TMemIniFile

TMemIniFile::TMemIniFile(const String& AFileName, TEncoding* AEncoding) : TMemIniFile(AFileName, AEncoding, false) {}

TMemIniFile::TMemIniFile(const String& AFileName, TEncoding* AEncoding, bool ACaseSensitive)
    : TCustomIniFile(AFileName), FSections(true), FCaseSensitive(ACaseSensitive) {
  FSections.SetCaseSensitive(ACaseSensitive);
  SetEncoding(AEncoding);
  LoadValues();
}

TMemIniFile::~TMemIniFile() {
  if (FAutoSave && FModified) {
    try {
      UpdateFile();
    } catch (...) {
      // A destructor cannot report it; callers who care call UpdateFile.
    }
  }
}

void TMemIniFile::SetEncoding(TEncoding* Value) { FEncoding.Set(Value); }

void TMemIniFile::LoadValues() {
  // An empty name or a missing file gives an empty store. FModified ends false either way,
  // although Clear and SetStrings set it.
  if (!FileName().empty() && FileExistsHere(FileName())) {
    TStringList List;
    List.LoadFromFile(FileName(), Encoding());
    // The encoding found while reading is kept so that UpdateFile writes the file back the same
    // way.
    if (Encoding() == nullptr) SetEncoding(List.Encoding());
    SetStrings(&List);
  } else {
    Clear();
  }
  FModified = false;
}

TStringList* TMemIniFile::FindSection(const String& Section) const {
  Integer I = FSections.IndexOf(Section);
  return I < 0 ? nullptr : static_cast<TStringList*>(FSections.Objects(I));
}

// The new list takes the store's case rule. If AddObject throws, the list is deleted so it does
// not leak.
TStringList* TMemIniFile::AddSection(const String& Section) {
  auto* Lines = new TStringList();
  Lines->SetCaseSensitive(FCaseSensitive);
  try {
    FSections.AddObject(Section, Lines);
  } catch (...) {
    delete Lines;
    throw;
  }
  return Lines;
}

void TMemIniFile::Clear() {
  FSections.Clear();
  FModified = true;
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  if (TStringList* Lines = FindSection(Section)) {
    Integer I = Lines->IndexOfName(Ident);
    if (I >= 0) return Lines->ValueFromIndex(I);
  }
  return Default;
}

// The first write to a section creates it. An existing key keeps its place and only its line is
// replaced; a new key is appended.
void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TStringList* Lines = FindSection(Section);
  if (Lines == nullptr) Lines = AddSection(Section);
  String Line = Ident + u"=" + Value;
  Integer I = Lines->IndexOfName(Ident);
  if (I >= 0)
    Lines->SetStrings(I, Line);
  else
    Lines->Add(Line);
  FModified = true;
}

// Lines without a name, such as text with no '=', give no key.
void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) const {
  TUpdateGuard Update(*Strings);
  Strings->Clear();
  if (TStringList* Lines = FindSection(Section)) {
    for (Integer I = 0; I < Lines->Count(); ++I) {
      String Name = Lines->Names(I);
      if (!Name.empty()) Strings->Add(Name);
    }
  }
}

void TMemIniFile::ReadSections(TStrings* Strings) const {
  TUpdateGuard Update(*Strings);
  Strings->Clear();
  for (Integer I = 0; I < FSections.Count(); ++I) Strings->Add(FSections[I]);
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  TUpdateGuard Update(*Strings);
  Strings->Clear();
  if (TStringList* Lines = FindSection(Section)) Strings->AddStrings(Lines);
}

bool TMemIniFile::SectionExists(const String& Section) const { return FindSection(Section) != nullptr; }

void TMemIniFile::EraseSection(const String& Section) {
  Integer I = FSections.IndexOf(Section);
  if (I >= 0) {
    FSections.Delete(I);
    FModified = true;
  }
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  if (TStringList* Lines = FindSection(Section)) {
    Integer I = Lines->IndexOfName(Ident);
    if (I >= 0) {
      Lines->Delete(I);
      FModified = true;
    }
  }
}

// Appends to List without clearing it. Each section is followed by a blank line, e.g. "[A]",
// "x=1", "".
void TMemIniFile::GetStrings(TStrings* List) const {
  TUpdateGuard Update(*List);
  for (Integer I = 0; I < FSections.Count(); ++I) {
    List->Add(u"[" + FSections[I] + u"]");
    auto* Lines = static_cast<TStringList*>(FSections.Objects(I));
    for (Integer J = 0; J < Lines->Count(); ++J) List->Add(Lines->Strings(J));
    List->Add(String());
  }
}

// Lines are trimmed, and blank lines and ';' comments are dropped, as is any line before the first
// section header. Around '=' both sides are trimmed: " a = b " becomes "a=b".
void TMemIniFile::SetStrings(const TStrings* List) {
  Clear();
  TStringList* Lines = nullptr;
  for (Integer I = 0; I < List->Count(); ++I) {
    String S = Trim(List->Strings(I));
    if (S.empty() || S[0] == u';') continue;
    if (S[0] == u'[' && S.back() == u']') {
      // "[ Main ]" names the section "Main".
      String Name = Trim(S.substr(1, S.size() - 2));
      // A section that comes twice goes on where it was.
      Lines = FindSection(Name);
      if (Lines == nullptr) Lines = AddSection(Name);
    } else if (Lines != nullptr) {
      auto J = S.find(u'=');
      if (J != String::npos)
        Lines->Add(Trim(S.substr(0, J)) + u"=" + Trim(S.substr(J + 1)));
      else
        Lines->Add(S);
    }
  }
  FModified = true;
}

// FModified turns false only after SaveToFile returns; if saving throws, the changes stay marked.
void TMemIniFile::UpdateFile() {
  TStringList List;
  GetStrings(&List);
  List.SaveToFile(FileName(), Encoding());
  FModified = false;
}

// With Reload false the contents in memory stay and go to the new name at the next UpdateFile.
void TMemIniFile::Rename(const String& AFileName, bool Reload) {
  SetFileName(AFileName);
  if (Reload) LoadValues();
}

void TMemIniFile::SetCaseSensitive(bool Value) {
  // Returns early when Store reports no change. Otherwise each section's list follows the store
  // too, so key lookups match section lookups.
  if (!Store(FCaseSensitive, Value)) return;
  FSections.SetCaseSensitive(Value);
  for (Integer I = 0; I < FSections.Count(); ++I)
    static_cast<TStringList*>(FSections.Objects(I))->SetCaseSensitive(Value);
}
