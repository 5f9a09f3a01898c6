// Code pages without Windows: the C library's iconv, under the names of the
// table below, with Windows' rules kept where iconv differs (the control
// bytes a code page leaves undefined, US-ASCII read as 7 bits, no best fit,
// accents not joined to their letter). The system ANSI code page is taken
// to be 1252, as on the Western Windows systems the settings files come from.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/Types.h"

namespace {

struct TIconvName {
  Word CodePage;
  const char* Name;
};

// The code pages of the charset table that glibc has, by Windows number.
// Left out: those glibc lacks, or has as another layout than Windows (708,
// 720, the other Mac ones, the IA5 and ISCII families, 20000/20002, 20833,
// 20838, 29001), and the encodings that keep a state between characters
// (ISO-2022, HZ, UTF-7, the mixed single/double-byte EBCDIC ones): a text
// written a character at a time and read in chunks would not come back in
// them. 20127 needs no table.
constexpr TIconvName IconvNames[] = {
    {37, "IBM037"},        {437, "CP437"},          {737, "CP737"},
    {775, "CP775"},        {850, "CP850"},          {852, "CP852"},
    {857, "CP857"},        {861, "CP861"},          {862, "CP862"},
    {866, "CP866"},        {869, "CP869"},          {870, "IBM870"},
    {874, "CP874"},        {875, "IBM875"},         {932, "CP932"},
    {936, "CP936"},        {949, "CP949"},          {950, "CP950"},
    {1026, "IBM1026"},     {1140, "IBM1140"},       {1141, "IBM1141"},
    {1142, "IBM1142"},     {1143, "IBM1143"},       {1144, "IBM1144"},
    {1145, "IBM1145"},     {1146, "IBM1146"},       {1147, "IBM1147"},
    {1148, "IBM1148"},     {1149, "IBM1149"},       {1250, "CP1250"},
    {1251, "CP1251"},      {1252, "CP1252"},        {1253, "CP1253"},
    {1254, "CP1254"},      {1255, "CP1255"},        {1256, "CP1256"},
    {1257, "CP1257"},      {1258, "CP1258"},        {1361, "JOHAB"},
    {10000, "MACINTOSH"},  {10007, "MAC-CYRILLIC"}, {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"},     {20273, "IBM273"},       {20277, "IBM277"},
    {20278, "IBM278"},     {20280, "IBM280"},       {20284, "IBM284"},
    {20285, "IBM285"},     {20290, "IBM290"},       {20420, "IBM420"},
    {20423, "IBM423"},     {20424, "IBM424"},       {20866, "KOI8-R"},
    {20871, "IBM871"},     {20880, "IBM880"},       {20905, "IBM905"},
    {21025, "IBM1025"},    {21866, "KOI8-U"},       {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"},   {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},   {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"},   {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8"}, {51932, "EUC-JP"},       {51936, "EUC-CN"},
    {51949, "EUC-KR"},
};

const char* IconvName(Word CodePage) {
  const auto* Row = std::find_if(std::begin(IconvNames), std::end(IconvNames),
                                 [CodePage](const TIconvName& R) { return R.CodePage == CodePage; });
  return Row == std::end(IconvNames) ? nullptr : Row->Name;
}

const iconv_t NoIconv = reinterpret_cast<iconv_t>(-1);

// Descriptors by code page and direction, opened once and reused: opening
// one is costly, and one serves a single thread at a time, so a converter
// takes one out of the pool for its call and gives it back after. The pool
// closes them at exit.
class TIconvPool {
public:
  TIconvPool() = default;
  TIconvPool(const TIconvPool&) = delete;
  TIconvPool& operator=(const TIconvPool&) = delete;
  ~TIconvPool() {
    for (auto& [Key, Idle] : FIdle)
      for (iconv_t Cd : Idle) iconv_close(Cd);
  }

  // NoIconv when iconv lacks the code page.
  iconv_t Take(Word CodePage, bool ToUnicode) {
    const TKey Key{CodePage, ToUnicode};
    {
      const std::lock_guard<std::mutex> Hold(FLock);
      if (FMissing.count(CodePage) != 0) return NoIconv;
      auto Found = FIdle.find(Key);
      if (Found != FIdle.end() && !Found->second.empty()) {
        iconv_t Cd = Found->second.back();
        Found->second.pop_back();
        return Cd;
      }
    }
    const char* Name = IconvName(CodePage);
    iconv_t Cd = Name == nullptr ? NoIconv : ToUnicode ? iconv_open("UTF-16LE", Name) : iconv_open(Name, "UTF-16LE");
    if (Cd == NoIconv) {
      const std::lock_guard<std::mutex> Hold(FLock);
      FMissing.insert(CodePage);
    }
    return Cd;
  }

  void Give(Word CodePage, bool ToUnicode, iconv_t Cd) {
    const std::lock_guard<std::mutex> Hold(FLock);
    FIdle[TKey{CodePage, ToUnicode}].push_back(Cd);
  }

private:
  using TKey = std::pair<Word, bool>;
  std::mutex FLock;
  std::map<TKey, std::vector<iconv_t>> FIdle;
  std::set<Word> FMissing;
};

TIconvPool& Pool() {
  static TIconvPool ThePool;
  return ThePool;
}

enum class TConverted { Whole, Invalid, Cut };

// A descriptor taken from the pool for one call.
class TIconvLease {
public:
  TIconvLease(Word CodePage, bool ToUnicode)
      : FCodePage(CodePage), FToUnicode(ToUnicode), FCd(Pool().Take(CodePage, ToUnicode)) {}
  ~TIconvLease() {
    if (Valid()) Pool().Give(FCodePage, FToUnicode, FCd);
  }
  TIconvLease(const TIconvLease&) = delete;
  TIconvLease& operator=(const TIconvLease&) = delete;

  bool Valid() const { return FCd != NoIconv; }

  // Converts In from the initial state, appending to Out. Done is the count
  // of bytes converted before a sequence the code page lacks (Invalid) or
  // one the end of In cuts (Cut).
  TConverted Convert(std::string_view In, std::string& Out, size_t& Done) {
    iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    char* Src = const_cast<char*>(In.data());
    size_t SrcLeft = In.size();
    char Buffer[256];
    for (;;) {
      char* Dst = Buffer;
      size_t DstLeft = sizeof Buffer;
      // Once the input is used up, the converter gives what it still holds.
      const bool Flushing = SrcLeft == 0;
      const size_t R =
          Flushing ? iconv(FCd, nullptr, nullptr, &Dst, &DstLeft) : iconv(FCd, &Src, &SrcLeft, &Dst, &DstLeft);
      const int Error = errno;
      Out.append(Buffer, static_cast<size_t>(Dst - Buffer));
      Done = In.size() - SrcLeft;
      if (R == static_cast<size_t>(-1) && Error != E2BIG)
        return Error == EINVAL ? TConverted::Cut : TConverted::Invalid;
      if (R != static_cast<size_t>(-1) && Flushing) return TConverted::Whole;
    }
  }

private:
  Word FCodePage;
  bool FToUnicode;
  iconv_t FCd;
};

void AppendUnits(std::string_view Le, String& Out) {
  for (size_t I = 0; I + 1 < Le.size(); I += 2)
    Out += static_cast<char16_t>(static_cast<unsigned char>(Le[I]) | (static_cast<unsigned char>(Le[I + 1]) << 8));
}

std::string UnitsAsBytes(std::u16string_view Units) {
  std::string Le;
  for (char16_t U : Units) {
    Le += static_cast<char>(U & 0xFF);
    Le += static_cast<char>(U >> 8);
  }
  return Le;
}

bool DoubleByte(Word CodePage) {
  switch (CodePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 51932:
    case 51936:
    case 51949:
      return true;
    default:
      return false;
  }
}

// A byte 0x80-0x9F that the code page leaves without a character reads as
// the C1 control of the same value (and that control is written as it), as
// Windows does: iconv refuses such bytes (0x81 in 1252, 0x98 in 1251). In a
// double-byte code page only 0x80 is never a lead byte (glibc's 950 lacks
// the user-defined leads 0x81-0xA0 that Windows reads as a pair).
bool ControlByte(TIconvLease& Cd, Word CodePage, unsigned char B) {
  if (B < 0x80 || B > 0x9F || (B != 0x80 && DoubleByte(CodePage))) return false;
  const char Alone = static_cast<char>(B);
  std::string Ignored;
  size_t Done = 0;
  return Cd.Convert(std::string_view(&Alone, 1), Ignored, Done) == TConverted::Invalid;
}

// glibc's 1255 and 1258 join a letter and the accents after it into one
// character; Windows keeps each byte's own, as a byte at a time gives.
bool JoinsAccents(Word CodePage) { return CodePage == 1255 || CodePage == 1258; }

bool Decode(TIconvLease& Cd, Word CodePage, std::string_view Bytes, String& Out) {
  Out.clear();
  std::string Le;
  const size_t Step = JoinsAccents(CodePage) ? 1 : Bytes.size();
  while (!Bytes.empty()) {
    const std::string_view Run = Bytes.substr(0, Step);
    size_t Done = 0;
    if (Cd.Convert(Run, Le, Done) == TConverted::Whole) {
      Bytes.remove_prefix(Run.size());
      continue;
    }
    const auto B = static_cast<unsigned char>(Run[Done]);
    if (!ControlByte(Cd, CodePage, B)) return false;
    Le += static_cast<char>(B);
    Le += '\0';
    Bytes.remove_prefix(Done + 1);
  }
  AppendUnits(Le, Out);
  return true;
}

// The code page's own question mark (0x6F in EBCDIC), as Windows writes it.
std::string DefaultCharacter(TIconvLease& To) {
  std::string Bytes;
  size_t Done = 0;
  if (To.Convert(UnitsAsBytes(u"?"), Bytes, Done) != TConverted::Whole || Bytes.empty()) Bytes.assign(1, '?');
  return Bytes;
}

bool IsHigh(char16_t U) { return U >= 0xD800 && U <= 0xDBFF; }
bool IsLow(char16_t U) { return U >= 0xDC00 && U <= 0xDFFF; }

}  // namespace

bool KelPlatformDecode(Word CodePage, std::string_view Bytes, String& Out) {
  Out.clear();
  if (CodePage == 20127) {
    // Windows reads US-ASCII as 7 bits: the high bit is dropped, except
    // that 0xBF, read as its default character '?', counts as invalid.
    for (char C : Bytes) {
      if (static_cast<unsigned char>(C) == 0xBF) return false;
      Out += static_cast<char16_t>(static_cast<unsigned char>(C) & 0x7F);
    }
    return true;
  }
  TIconvLease Cd(CodePage, true);
  return Cd.Valid() && Decode(Cd, CodePage, Bytes, Out);
}

bool KelPlatformEncode(Word CodePage, std::u16string_view Text, AnsiString& Out) {
  Out.clear();
  if (CodePage == 20127) {
    for (size_t I = 0; I < Text.size(); ++I) {
      // A surrogate pair is one character: one default character, as Windows.
      if (IsHigh(Text[I]) && I + 1 < Text.size() && IsLow(Text[I + 1])) ++I;
      Out += Text[I] < 0x80 ? static_cast<char>(Text[I]) : '?';
    }
    return true;
  }
  TIconvLease To(CodePage, false);
  TIconvLease Back(CodePage, true);
  if (!To.Valid() || !Back.Valid()) return false;
  std::string Default;
  size_t Done = 0;
  for (size_t I = 0; I < Text.size();) {
    const size_t Length = IsHigh(Text[I]) && I + 1 < Text.size() && IsLow(Text[I + 1]) ? 2 : 1;
    const std::u16string_view Character = Text.substr(I, Length);
    I += Length;
    std::string Bytes;
    String Again;
    if (To.Convert(UnitsAsBytes(Character), Bytes, Done) != TConverted::Whole) {
      // A C1 control may be a byte the code page leaves undefined: the
      // check below keeps it only then.
      Bytes.clear();
      if (Character[0] >= 0x80 && Character[0] <= 0x9F) Bytes.assign(1, static_cast<char>(Character[0]));
    }
    // No best fit: only bytes that read back as the same character are
    // written, as Windows is asked to.
    if (Bytes.empty() || !Decode(Back, CodePage, Bytes, Again) || Again != Character) {
      if (Default.empty()) Default = DefaultCharacter(To);
      Bytes = Default;
    }
    Out += Bytes;
  }
  return true;
}

Word KelPlatformAnsiCodePage() { return 1252; }

bool KelPlatformAnsiDefaultChar(char& Ch) {
  Ch = '?';
  return true;
}
