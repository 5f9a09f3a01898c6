// The listing parser (TFTPList, ftplist.h): each line tried as an EPLF
// fact line, as a VMS entry, then against the masks in order; here the
// masks are run against a line (RunMask), their fields checked and turned
// into an entry. The mask language itself is compiled in ftplist_mask.cpp.
//
// ParseLines has two paths to one result. A descendant may override the
// steps the class publishes (ParseFactsLine, ClearMatchFields,
// MatchLineToMask, ValidateMatchFields, FillListRec) to read a format of
// its own, so for a descendant every step is called, mask by mask, as
// published. A plain TFTPList, which is what the client uses on every
// folder of a walk, takes the second path: the masks compiled once, a mask
// rejected as soon as a complete field fails its check, and a mask that
// begins as the one before it started where that one stood. The tests parse
// the same lines both ways and compare.
#include "net/ftplist.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "net/ftplist_mask.h"
#include "net/ftplist_text.h"
#include "net/netutil.h"
#include "rtl/DateUtils.h"
#include "rtl/Encoding.h"
#include "rtl/FlagScope.h"
#include "rtl/Unicode.h"

using namespace ftplist_detail;

namespace {

// Tried in this order; the first that matches and passes the check wins, so
// an early mask shadows a later one for the lines both accept.
constexpr const char16_t* kBuiltInMasks[] = {
    u"pppppppppp $!!!S*$TTT$DD$hh mm ss$YYYY$n*",
    u"pppppppppp $!!!S*$DD$TTT$hh mm ss$YYYY$n*",
    u"pppppppppp $!!!S*$TTT$DD$UUUUU$n*",
    u"pppppppppp $!!!S*$DD$TTT$UUUUU$n*",
    u"pppppppppp $!!S*$TTT$DD$UUUUU$n*",
    u"pppppppppp $!S*$TTT$DD$UUUUU$n*",
    u"d            $!S*$TTT$DD$UUUUU$n*",
    u"MM DD YY  hh mmH !S* n*",
    u"MM DD YY  hh mmH $ d!n*",
    u"MM DD YYYY  hh mmH !S* n*",
    u"MM DD YYYY  hh mmH $ d!n*",
    u"DD MM YYYY  hh mmH !S* n*",
    u"DD MM YYYY  hh mmH $ d!n*",
    u"v*$  DD TTT YYYY hh mm",
    u"v*$!DD TTT YYYY hh mm",
    u"n*$                 YYYY MM DD hh mm$S*",
    u"!S*$MM DD YY hh mm ss !n*",
    u"!S*$DD MM YY hh mm ss !n*",
    u"n*!S*$MM DD YY hh mm ss d",
    u"n*!S*$DD MM YY hh mm ss d",
    u"$S*    TTT DD YYYY  hh mm ss $n* $ d",
    u"$S*    TTT DD YYYY  hh mm ss $n*",
    u"d    $S*$TTT DD YYYY  hh mm$n*",
    u"d    $S*$TTT DD$hh mm$n*",
    u"nnnnnnnn.nnn  dSSSSSSSSSSS MM DD YY  hh mmH",
    u"-   SSSSS            YY MM DD hh mm ss  n*",
    u"- d=  SSSSS  YY MM DD hh mm ss  n*",
    u"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn               SSSSSSSSS MM DD YYYY hh mm",
    u"n*\\x                                               SSSSSSSSS MM DD YYYY hh mm",
    u"-     SSSSSSSSSSSS           d   MM DD YYYY   hh mm  n*",
    u"-         YY MM DD hhmm d                        SSSSSSSSS n*",
    u"nnnnnnnn                   SSSSSSS DD TTT YY hh mm ss",
    u"-             YYYY MM DD                     SSSSS   d=O n*",
    u"             $S* MM DD YY hh mm ss  !n*",
    u"d            $S* MM DD YY           !n*",
    u"                                         TTT DD  YYYY n*",
    u"  d                                                   n*",
};

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameTextAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

// The name of a symbolic link entry "name -> target". A name never ends
// before it begins: " -> x" is a name of its own. Only a link's line is
// split: a file may be named "x -> y.txt".
std::string_view BeforeLinkTarget(std::string_view name) {
  for (std::size_t i = 2; i + 2 < name.size(); ++i) {
    if (name[i] == '-' && name[i + 1] == '>' && name[i - 1] == ' ' && name[i + 2] == ' ') return name.substr(0, i - 1);
  }
  return name;
}

bool IsDotName(const String& name) { return name == u"." || name == u".."; }

// ASCII is the same in every ANSI code page, so the common all-ASCII text
// skips the code page conversion.
String FromAnsi(std::string_view s) {
  unsigned char high = 0;
  for (const char c : s) high |= static_cast<unsigned char>(c);
  if (high < 0x80) return String(s.begin(), s.end());
  return TEncoding::ANSI()->GetString(s.data(), s.size());
}

// The same into out, reusing its memory.
void AssignFromAnsi(std::string_view s, String& out) {
  unsigned char high = 0;
  for (const char c : s) high |= static_cast<unsigned char>(c);
  if (high < 0x80) {
    out.assign(s.begin(), s.end());
  } else {
    out = TEncoding::ANSI()->GetString(s.data(), s.size());
  }
}

void MaskToAnsi(std::u16string_view s, AnsiString& out) {
  const std::size_t n = s.size();
  out.resize(n);
  char* dst = out.data();
  const Char* src = s.data();
  // Four characters at a time: their low bytes are kept and their high
  // bits gathered (little-endian, as every target of the program is).
  UInt64 high = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    UInt64 four;
    std::memcpy(&four, src + i, 8);
    high |= four;
    const auto bytes = static_cast<std::uint32_t>((four & 0xFF) | ((four >> 8) & 0xFF00) | ((four >> 16) & 0xFF0000) |
                                                  ((four >> 24) & 0xFF000000));
    std::memcpy(dst + i, &bytes, 4);
  }
  for (; i < n; ++i) {
    high |= src[i];
    dst[i] = static_cast<char>(src[i]);
  }
  if ((high & 0xFF80FF80FF80FF80) == 0) return;
  const TBytes bytes = TEncoding::ANSI()->GetBytes(s);
  out.assign(bytes.begin(), bytes.end());
}

// A name with a wildcard is taken for a misread line, not for a name.
bool HasWildcard(std::string_view name) {
  for (const char c : name) {
    if (c == '?' || c == '*') return true;
  }
  return false;
}

// TimeOfDayFromText for the usual "h:mm" / "hh:mm" with optional blanks
// around it, without building a String; other texts go to the full reader.
bool IsTimeOfDay(std::string_view text) {
  const std::string_view t = TrimBlanksView(text);
  const std::size_t colon = t.find(':');
  if ((colon == 1 || colon == 2) && t.size() == colon + 3 && AllDigits(t.substr(0, colon)) &&
      AllDigits(t.substr(colon + 1))) {
    const int hour = colon == 1 ? t[0] - '0' : (t[0] - '0') * 10 + (t[1] - '0');
    const int minute = (t[colon + 1] - '0') * 10 + (t[colon + 2] - '0');
    return hour < 24 && minute < 60;
  }
  return TimeOfDayFromText(FromAnsi(text)) >= 0;
}

// Out-of-range parts (a negative hour, a year past 9999) name no real moment.
bool EncodeMoment(Int64 year, Int64 month, Int64 day, Int64 hour, Int64 minute, Int64 second, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  TDateTime date, time;
  if (!TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), date) ||
      !TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(minute), static_cast<Word>(second), 0, time))
    return false;
  value = date + time;
  return true;
}

bool HasHighByte(std::string_view text) {
  unsigned char high = 0;
  for (const char c : text) high |= static_cast<unsigned char>(c);
  return high >= 0x80;
}

// A line with bytes above ASCII that form valid UTF-8.
bool LineIsUtf8(std::string_view line) { return HasHighByte(line) && IsValidUTF8(line); }

// A Unix permission text ("drwxr-xr-x", maybe followed by an ACL or
// extended-attribute mark) at the start of the line: such a line is a Unix
// line, and a mask that does not read the permissions misreads it.
bool StartsWithPermissionText(std::string_view line) {
  if (line.size() < 11) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    if (!IsPermissionChar(line[i])) return false;
  }
  const char after = line[10];
  return after == ' ' || after == '+' || after == '.' || after == '@';
}

// Lines that carry no entry by nature: blank lines, the block count of a
// Unix listing, and the header and totals of a VMS listing.
bool IsListingNoise(std::string_view line) {
  const std::string_view t = TrimBlanksView(line);
  if (t.empty() || t.find_first_not_of(" \t") == std::string_view::npos) return true;
  if (t.substr(0, 6) == "total " && AllDigits(TrimBlanksView(t.substr(6)))) return true;
  if (t.substr(0, 10) == "Directory " && t.find_first_of("[:") != std::string_view::npos) return true;
  return t.substr(0, 9) == "Total of " || t.substr(0, 15) == "Grand total of ";
}

// ---------------------------------------------------------------- VMS listings
// "NAME.EXT;3  5/8  14-JAN-2021 10:30:00 [GRP,OWNER] (RWED,RWED,RE,)", sizes
// in blocks of 512 bytes (used/allocated), a day of one or two digits, and a
// long name alone on its line with the rest on the next one.

constexpr Int64 VMSBlockSize = 512;

std::string_view NextWord(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
  return line.substr(start, pos - start);
}

// "NAME.TYPE;VERSION": something before ";", digits after it.
bool IsVMSName(std::string_view word) {
  const std::size_t semi = word.rfind(';');
  return semi != std::string_view::npos && semi > 0 && semi + 1 < word.size() && AllDigits(word.substr(semi + 1)) &&
         word.find_first_of("/\\") == std::string_view::npos;
}

// "14-JAN-2021" (the day may have one digit, the year two).
bool ParseVMSDate(std::string_view word, Int64& year, Int64& month, Int64& day) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::size_t d1 = word.find('-');
  if (d1 == std::string_view::npos || d1 == 0 || d1 > 2 || word.size() < d1 + 5 || word[d1 + 4] != '-') return false;
  const std::string_view y = word.substr(d1 + 5);
  if (!AllDigits(word.substr(0, d1)) || (y.size() != 2 && y.size() != 4) || !AllDigits(y)) return false;
  month = 0;
  for (int m = 0; m < 12; ++m) {
    if (SameTextAscii(word.substr(d1 + 1, 3), kMonths[m])) month = m + 1;
  }
  if (month == 0) return false;
  day = IntOr(word.substr(0, d1), 0);
  year = IntOr(y, 0);
  if (y.size() == 2) year += year <= 50 ? 2000 : 1900;
  return true;
}

// "10:30", "10:30:45" or "10:30:45.12".
bool ParseVMSTime(std::string_view word, Int64& hour, Int64& minute, Int64& second) {
  const std::size_t c1 = word.find(':');
  if (c1 == std::string_view::npos || c1 == 0 || c1 > 2 || word.size() < c1 + 3) return false;
  if (!AllDigits(word.substr(0, c1)) || !AllDigits(word.substr(c1 + 1, 2))) return false;
  hour = IntOr(word.substr(0, c1), -1);
  minute = IntOr(word.substr(c1 + 1, 2), -1);
  second = 0;
  std::string_view rest = word.substr(c1 + 3);
  if (rest.empty()) return true;
  if (rest.size() < 3 || rest[0] != ':' || !AllDigits(rest.substr(1, 2))) return false;
  second = IntOr(rest.substr(1, 2), -1);
  rest = rest.substr(3);
  return rest.empty() || (rest[0] == '.' && AllDigits(rest.substr(1)));
}

constexpr std::size_t kNoStep = static_cast<std::size_t>(-1);

// The "!" of "d!" before a name: the rest of the folder marker's word and
// the blanks after it. A Windows server (IIS) lays a folder's line out in
// fixed columns: "<DIR>" seven blanks after the time, the name ten blanks
// after it, where a file's name starts one blank after its size; blanks
// beyond those ten are the name's. Other layouts: every blank goes.
std::size_t DirColumnEnd(std::string_view line, std::size_t iv) {
  std::size_t word = iv;
  while (word > 0 && line[word - 1] != ' ') --word;
  std::size_t end = iv;
  while (end < line.size() && line[end] != ' ') ++end;
  std::size_t after = end;
  while (after < line.size() && line[after] == ' ') ++after;
  std::size_t before = word;
  while (before > 0 && line[before - 1] == ' ') --before;
  constexpr std::size_t kBlanksBefore = 7, kBlanksAfter = 10;
  if (SameTextAscii(line.substr(word, end - word), "<DIR>") && word - before == kBlanksBefore && before > 0 &&
      after - end >= kBlanksAfter && after < line.size())
    return end + kBlanksAfter;
  return after;
}

// Where the name that ends the line begins, after the field before it
// (read from Field to Iv). The one blank after the field separates them;
// blanks beyond it are the name's. A time-or-year field is five columns:
// "10:30", a year right-aligned in it (two or more blanks before the year:
// the field ends with it, and the field step read the separator too) or
// left-aligned (one blank before the year and two or more after it: the
// first blank after it is the field's, the next one the separator).
std::size_t NameStartAfter(std::string_view line, std::size_t iv, std::string_view field) {
  const auto blank = [line](std::size_t i) { return line[i] == ' ' || line[i] == '\t'; };
  if (iv == 0 || !blank(iv)) return iv;
  if (!blank(iv - 1)) return iv + 1;
  const std::size_t start = iv - std::min(field.size(), iv);
  const bool year = field.size() == 5 && field.back() == ' ' && AllDigits(field.substr(0, 4));
  const bool leftAligned = year && start >= 2 && blank(start - 1) && !blank(start - 2);
  return leftAligned ? iv + 1 : iv;
}

}  // namespace

struct TFTPList::TParseState {
  std::vector<AnsiString> AnsiMasks;
  std::vector<CompiledMask> Compiled;
  // The mask ParseLines is trying, an index into AnsiMasks and Compiled.
  std::size_t Current = 0;
  CompiledMask Scratch;
  bool Parsing = false;
  TDateTime Now = 0;
  Word ThisYear = 0, ThisMonth = 0, Today = 0;
  // Set by RunMask: whether the name began where a name can begin.
  bool NameStartOk = true;
  // The line whose UTF-8 validity is known, and the answer.
  std::string_view Utf8Line;
  bool Utf8 = false;
  bool NameStarted = false;
  // Set by RunMask: whether the name runs to the line's end, so that its
  // trailing blanks are its own rather than a column's padding.
  bool NameToEnd = false;
  // Month numbers of the ThreeMonth texts seen in this parse, keyed by
  // their (at most four) bytes and length.
  std::vector<std::pair<UInt64, Integer>> MonthCache;

  // Many masks begin as the mask before them does (the Unix ones all read
  // "pppppppppp $!!" first). Shared[m] counts the first steps of mask m that
  // are those of mask m-1; on one line they end the same way. So a mask
  // need not run when the mask before it ended without a match within
  // those steps, and otherwise starts where that mask's run stood after
  // them, as RunMask recorded it in Snap (at step SnapAt).
  std::vector<std::size_t> Shared;
  std::vector<bool> AppendOnly;  // per mask, see AppendsOnly
  std::size_t SnapAt = kNoStep;
  // The scratch fields the last run changed (after ClearMatchFields).
  std::uint32_t Dirty = 0;
  struct {
    bool Taken = false;
    std::uint32_t Dirty = 0;
    std::size_t Iv = 0;
    std::string_view Line;
    Integer Result = 1;
    bool NameStarted = false;
    bool NameStartOk = true;
    std::array<std::size_t, kScratchFieldCount> Lengths{};
  } Snap;
  // The step at which the last run ended without a match; kNoStep when it
  // matched.
  std::size_t EndedAt = kNoStep;
};

TFTPList::TFTPList() : Clock([] { return Now(); }), FState(std::make_unique<TParseState>()) {
  Masks.assign(std::begin(kBuiltInMasks), std::end(kBuiltInMasks));
}

TFTPList::~TFTPList() = default;

TFTPListRec* TFTPList::GetListItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return List[static_cast<std::size_t>(Index)].get();
}

Integer TFTPList::Count() const { return static_cast<Integer>(List.size()); }

void TFTPList::Clear() {
  for (std::unique_ptr<TFTPListRec>& rec : List) KeepSpare(std::move(rec));
  List.clear();
  KeepSpareLines();
  RawLines.clear();
  FRawListing.clear();
  UnparsedLines.clear();
}

void TFTPList::KeepSpare(std::unique_ptr<TFTPListRec> Rec) {
  // A descendant's entry put into List by its owner is not ours to reuse.
  if (!Rec || FSpareRecs.size() >= MaxSpare) return;
  const TFTPListRec& Entry = *Rec;
  if (typeid(Entry) != typeid(TFTPListRec)) return;
  FSpareRecs.push_back(std::move(Rec));
}

std::unique_ptr<TFTPListRec> TFTPList::NewRec() {
  if (FSpareRecs.empty()) return std::make_unique<TFTPListRec>();
  std::unique_ptr<TFTPListRec> rec = std::move(FSpareRecs.back());
  FSpareRecs.pop_back();
  // As a new entry, with the memory of its texts kept.
  rec->FileName.clear();
  rec->Directory = false;
  rec->Readable = false;
  rec->FileSize = 0;
  rec->FileTime = 0;
  rec->OriginalLine.clear();
  rec->Mask.clear();
  rec->Permission.clear();
  rec->RawFileName.clear();
  rec->LinkTarget.clear();
  return rec;
}

void TFTPList::KeepSpareLines() {
  for (String& line : Lines) {
    if (FSpareLines.size() >= MaxSpare) break;
    FSpareLines.push_back(std::move(line));
  }
  Lines.clear();
}

void TFTPList::RawLinesFromLines() {
  FRawListing.clear();
  std::vector<std::size_t> ends;
  ends.reserve(Lines.size());
  for (const String& line : Lines) {
    FRawListing += UTF16ToUTF8(line);
    ends.push_back(FRawListing.size());
  }
  RawLines.clear();
  RawLines.reserve(Lines.size());
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    RawLines.emplace_back(FRawListing.data() + start, end - start);
    start = end;
  }
}

void TFTPList::Assign(const TFTPList& Value) {
  if (&Value == this) return;
  Clear();
  for (const auto& source : Value.List) {
    auto rec = NewRec();
    rec->Assign(*source);
    List.push_back(std::move(rec));
  }
  Lines = Value.Lines;
  // The same bytes: views at the same places of a copy of the listing.
  const std::string_view source(Value.FRawListing);
  const bool inside = std::all_of(Value.RawLines.begin(), Value.RawLines.end(), [&](std::string_view line) {
    return line.empty() || (line.data() >= source.data() && line.data() + line.size() <= source.data() + source.size());
  });
  if (inside && Value.RawLines.size() == Value.Lines.size()) {
    FRawListing = Value.FRawListing;
    RawLines.clear();
    for (const std::string_view line : Value.RawLines) {
      const std::size_t at = line.empty() ? 0 : static_cast<std::size_t>(line.data() - source.data());
      RawLines.emplace_back(FRawListing.data() + at, line.size());
    }
  } else {
    RawLinesFromLines();
  }
  Masks = Value.Masks;
  UnparsedLines = Value.UnparsedLines;
}

TDateTime TFTPList::CurrentTime() const {
  if (FState->Parsing) return FState->Now;
  return Clock ? Clock() : Now();
}

bool TFTPList::ParseFactsLine(const String& Value) { return ParseFacts(UTF16ToUTF8(Value), Value); }

bool TFTPList::ParseFacts(std::string_view Value, const String& Text) {
  if (Value.empty() || Value[0] != '+') return false;
  std::string_view text = Value.substr(1);
  const auto tab = text.find('\t');
  const std::string_view name = tab == std::string_view::npos ? text : text.substr(tab + 1);
  if (TrimBlanksView(name).empty()) return false;

  bool directory = false;
  bool readable = false;
  Int64 size = 0;
  TDateTime time = 0;
  std::string_view rest = text;
  for (;;) {
    std::string_view fact = rest;
    const auto comma = rest.find(',');
    if (comma == std::string_view::npos) {
      rest = {};
    } else {
      fact = rest.substr(0, comma);
      rest = rest.substr(comma + 1);
    }
    fact = TrimBlanksView(fact);
    if (fact.empty() || fact[0] == '\t') break;
    switch (fact[0]) {
      case '/':
        directory = true;
        break;
      case 'r':
        readable = true;
        break;
      case 's':
        // A size that is not a plain count ("s-80", "s12k") makes no entry:
        // the line is reported as not understood instead of counted as 0.
        if (fact.size() < 2 || fact.substr(1).find_first_not_of("0123456789") != std::string_view::npos) return false;
        size = Int64Or(fact.substr(1), -1);
        if (size < 0) return false;
        break;
      case 'm':
        time = static_cast<double>(IntOr(fact.substr(1), 0)) / SecsPerDay + UnixDateDelta;
        break;
      default:
        break;
    }
  }
  if (directory && (name == "." || name == "..")) return false;

  auto rec = NewRec();
  rec->RawFileName.assign(name);
  DecodeWireText(name, rec->FileName);
  rec->Directory = directory;
  rec->Readable = readable;
  rec->FileSize = size;
  rec->FileTime = time;
  rec->OriginalLine = Text;
  rec->Mask = u"EPLF";
  List.push_back(std::move(rec));
  return true;
}

std::size_t TFTPList::ParseVMS(std::string_view Value, std::string_view NextValue, const String& Text) {
  if (Value.empty() || Value[0] == ' ' || Value[0] == '\t') return 0;
  std::size_t pos = 0;
  const std::string_view name = NextWord(Value, pos);
  if (!IsVMSName(name)) return 0;
  std::string_view line = Value;
  std::size_t used = 1;
  if (NextWord(Value, pos).empty()) {
    // A long name alone on its line: the rest is on the next one, indented.
    if (NextValue.empty() || (NextValue[0] != ' ' && NextValue[0] != '\t')) return 0;
    line = NextValue;
    pos = 0;
    used = 2;
  } else {
    pos = name.size();
  }
  std::string_view word = NextWord(line, pos);
  Int64 blocks = -1;
  // The size: used blocks, or used/allocated; some servers leave it out.
  const std::size_t slash = word.find('/');
  const std::string_view usedBlocks = word.substr(0, slash);
  if (!usedBlocks.empty() && AllDigits(usedBlocks) &&
      (slash == std::string_view::npos || AllDigits(word.substr(slash + 1)))) {
    blocks = Int64Or(usedBlocks, -1);
    word = NextWord(line, pos);
  }
  Int64 year, month, day, hour = 0, minute = 0, second = 0;
  if (!ParseVMSDate(word, year, month, day)) return 0;
  const std::size_t afterDate = pos;
  if (!ParseVMSTime(NextWord(line, pos), hour, minute, second)) pos = afterDate;
  TDateTime time;
  if (year < 1900 || year > 2100 || !EncodeMoment(year, month, day, hour, minute, second, time)) return 0;

  auto rec = NewRec();
  const std::size_t semi = name.rfind(';');
  const std::string_view stem = name.substr(0, semi);
  // A folder is the file NAME.DIR;1; the commands that enter it want NAME.
  rec->Directory = stem.size() > 4 && SameTextAscii(stem.substr(stem.size() - 4), ".DIR");
  const std::string_view shown = rec->Directory ? stem.substr(0, stem.size() - 4) : name;
  rec->RawFileName.assign(shown);
  DecodeWireText(shown, rec->FileName);
  rec->Readable = !rec->Directory;
  rec->FileSize = blocks > 0 && blocks <= INT64_MAX / VMSBlockSize ? blocks * VMSBlockSize : 0;
  rec->FileTime = time;
  rec->OriginalLine = Text;
  rec->Mask = u"VMS";
  List.push_back(std::move(rec));
  return used;
}

void TFTPList::ClearMatchFields() {
  Monthnames.clear();
  BlockSize.clear();
  DirFlagValue.clear();
  FileName.clear();
  VMSFileName.clear();
  Day.clear();
  Month.clear();
  ThreeMonth.clear();
  YearTime.clear();
  Year.clear();
  Hours.clear();
  HoursModif.clear();
  Minutes.clear();
  Seconds.clear();
  Size.clear();
  Permissions.clear();
  DirFlag.clear();
}

Integer TFTPList::MatchLineToMask(std::string_view Value, std::string_view NextValue, std::string_view Mask) {
  TParseState& state = *FState;
  state.SnapAt = kNoStep;
  if (!state.Parsing) state.Utf8Line = {};
  if (state.Parsing && state.Current < state.AnsiMasks.size() && Mask == state.AnsiMasks[state.Current])
    return RunMask(state.Compiled[state.Current], Value, NextValue, false);
  CompileMask(Mask, state.Scratch);
  MarkBlankGaps(state.Scratch);
  MarkNameColumn(state.Scratch);
  return RunMask(state.Scratch, Value, NextValue, false);
}

void TFTPList::TakeSnap(std::string_view Line, std::size_t Iv, Integer Result) {
  TParseState& state = *FState;
  auto& snap = state.Snap;
  snap.Dirty = state.Dirty;
  for (std::uint32_t bits = state.Dirty; bits != 0; bits &= bits - 1) {
    const int f = std::countr_zero(bits);
    snap.Lengths[f] = (this->*kScratchFields[f]).size();
  }
  snap.Line = Line;
  snap.Iv = Iv;
  snap.Result = Result;
  snap.NameStarted = state.NameStarted;
  snap.NameStartOk = state.NameStartOk;
  snap.Taken = true;
}

void TFTPList::RestoreSnap(std::string_view& Line, std::size_t& Iv, Integer& Result) {
  TParseState& state = *FState;
  // The fields hold what the run before added after these steps too.
  const auto& snap = state.Snap;
  for (std::uint32_t bits = state.Dirty; bits != 0; bits &= bits - 1) {
    const int f = std::countr_zero(bits);
    (this->*kScratchFields[f]).resize((snap.Dirty >> f) & 1 ? snap.Lengths[f] : 0);
  }
  state.Dirty = snap.Dirty;
  Line = snap.Line;
  Iv = snap.Iv;
  Result = snap.Result;
  state.NameStarted = snap.NameStarted;
  state.NameStartOk = snap.NameStartOk;
}

namespace {

// The work of RunMask's steps, each read from Iv in Line. Each gives where
// the line goes on after it; the Boolean ones move Iv and say false when
// the line does not fit the step.

// Count characters into Field; false when the line ends first.
bool CaptureChars(AnsiString& Field, std::string_view Line, std::size_t& Iv, std::size_t Count) {
  if (Count == 1) {
    Field.push_back(Line[Iv++]);
    return true;
  }
  const std::size_t take = std::min(Count, Line.size() - Iv);
  Field.append(Line.data() + Iv, take);
  if (take < Count) return false;
  Iv += take;
  return true;
}

// A month name in a UTF-8 line is Count characters, some of them more than
// one byte ("Mär").
std::size_t CaptureUtf8Chars(AnsiString& Field, std::string_view Line, std::size_t Iv, std::size_t Count) {
  std::size_t end = Iv;
  for (std::size_t n = 0; n < Count && end < Line.size(); ++n) {
    ++end;
    while (end < Line.size() && (static_cast<unsigned char>(Line[end]) & 0xC0) == 0x80) ++end;
  }
  Field.append(Line.data() + Iv, end - Iv);
  return end;
}

// Count characters passed over, blanks only where they must be.
bool SkipChars(std::string_view Line, std::size_t& Iv, std::size_t Count, bool MustBeBlank) {
  if (Line.size() - Iv < Count) return false;
  if (MustBeBlank && Line.substr(Iv, Count).find_first_not_of(' ') != std::string_view::npos) return false;
  Iv += Count;
  return true;
}

// The line from Iv to End into Field (none); End.
std::size_t AppendUpTo(AnsiString* Field, std::string_view Line, std::size_t Iv, std::size_t End) {
  if (Field) Field->append(Line.data() + Iv, End - Iv);
  return End;
}

std::size_t WordEnd(std::string_view Line, std::size_t Iv) {
  const std::size_t end = Line.find(' ', Iv);
  return end == std::string_view::npos ? Line.size() : end;
}

std::size_t DigitsEnd(std::string_view Line, std::size_t Iv) {
  while (Iv < Line.size() && IsDigit(Line[Iv])) ++Iv;
  return Iv;
}

// "!": the rest of the word, then the blanks after it.
std::size_t AfterWordAndBlanks(std::string_view Line, std::size_t Iv) {
  while (Iv < Line.size() && Line[Iv] != ' ') ++Iv;
  while (Iv < Line.size() && Line[Iv] == ' ') ++Iv;
  return Iv;
}

// "$": blanks and tabs.
std::size_t AfterBlanks(std::string_view Line, std::size_t Iv) {
  while (Iv < Line.size() && (Line[Iv] == ' ' || Line[Iv] == '\t')) ++Iv;
  return Iv;
}

// ".": a blank or "." in the line; the name so far loses its trailing
// blanks and gets the ".".
bool ReadDot(AnsiString& Name, char At) {
  if (At != '.' && At != ' ') return false;
  TrimTrailingBlanks(Name);
  Name.push_back('.');
  return true;
}

}  // namespace

// Called for every name step of every mask tried: inline in RunMask.
inline void TFTPList::NoteNameStart(const MaskStep& Step, std::string_view Line, std::size_t Iv) {
  TParseState& state = *FState;
  if (state.NameStarted || Step.Field != &TFTPList::FileName) return;
  state.NameStarted = true;
  state.NameStartOk = (Iv == 0 || Line[Iv - 1] == ' ' || Line[Iv - 1] == '\t') && Iv < Line.size() &&
                      (Step.NameMayStartBlank || (Line[Iv] != ' ' && Line[Iv] != '\t'));
}

Integer TFTPList::RunMask(const std::vector<MaskStep>& Steps, std::string_view Value, std::string_view NextValue,
                          bool RejectEarly, std::size_t StartAt) {
  TParseState& state = *FState;
  std::string_view line = Value;
  std::size_t iv = 0;
  Integer result = 1;
  if (StartAt > 0) {
    RestoreSnap(line, iv, result);
  } else {
    state.NameStartOk = true;
    state.NameStarted = false;
    state.Dirty = 0;
  }
  state.Snap.Taken = false;
  state.EndedAt = 0;
  state.NameToEnd = false;
  if (Value.empty() || Steps.empty()) return 0;
  for (std::size_t k = StartAt; k < Steps.size(); ++k) {
    const MaskStep& step = Steps[k];
    state.EndedAt = k;
    if (k == state.SnapAt) TakeSnap(line, iv, result);
    // A used-up line fails the mask, except at a "*", where the match ends.
    if (iv >= line.size()) {
      if (!IsStar(step.Kind)) return 0;
      state.EndedAt = kNoStep;
      return result;
    }
    state.Dirty |= step.FieldBit;
    switch (step.Kind) {
      case StepKind::Capture:
        NoteNameStart(step, line, iv);
        // Whether the line is UTF-8 is asked only of lines whose month
        // name has bytes above ASCII, once per line.
        if (step.Field == &TFTPList::ThreeMonth && HasHighByte(line.substr(iv, step.Count)) && LineUtf8(line)) {
          iv = CaptureUtf8Chars(this->*step.Field, line, iv, step.Count);
        } else if (!CaptureChars(this->*step.Field, line, iv, step.Count)) {
          return 0;
        }
        break;
      case StepKind::Skip:
        if (!SkipChars(line, iv, step.Count, step.MustBeBlank)) return 0;
        break;
      case StepKind::StarWord:
        NoteNameStart(step, line, iv);
        iv = AppendUpTo(&(this->*step.Field), line, iv, WordEnd(line, iv));
        break;
      case StepKind::StarRest:
        NoteNameStart(step, line, iv);
        iv = AppendUpTo(&(this->*step.Field), line, iv, line.size());
        if (step.Field == &TFTPList::FileName) state.NameToEnd = true;
        break;
      case StepKind::StarDigits:
        iv = AppendUpTo(step.Field ? &(this->*step.Field) : nullptr, line, iv, DigitsEnd(line, iv));
        break;
      case StepKind::SkipWord:
        iv = AfterWordAndBlanks(line, iv);
        break;
      case StepKind::SkipBlanks:
        iv = AfterBlanks(line, iv);
        break;
      case StepKind::NameSeparator:
        iv = NameStartAfter(line, iv,
                            k > 0 && Steps[k - 1].Field == &TFTPList::YearTime ? std::string_view(YearTime) : "");
        break;
      case StepKind::DirColumn:
        iv = DirColumnEnd(line, iv);
        break;
      case StepKind::Dot:
        if (!ReadDot(FileName, line[iv++])) return 0;
        break;
      case StepKind::Blank:
        if (line[iv++] != ' ') return 0;
        break;
      case StepKind::NextLine:
        line = NextValue;
        iv = 0;
        result = 2;
        break;
      case StepKind::SetValue:
        this->*step.Field = step.Value;
        ++iv;
        break;
    }
    if (RejectEarly && step.Check != FieldCheck::None && !FieldPasses(step.Check, this->*step.Field)) return 0;
  }
  state.EndedAt = kNoStep;
  return result;
}

bool TFTPList::LineUtf8(std::string_view Line) {
  TParseState& state = *FState;
  if (Line.data() != state.Utf8Line.data() || Line.size() != state.Utf8Line.size()) {
    state.Utf8Line = Line;
    state.Utf8 = LineIsUtf8(Line);
  }
  return state.Utf8;
}

std::string_view TFTPList::CapturedName() const {
  if (!VMSFileName.empty()) return VMSFileName;
  const bool link = !Permissions.empty() && UpperAscii(Permissions[0]) == 'L';
  return link ? BeforeLinkTarget(FileName) : std::string_view(FileName);
}

void TFTPList::FillName(TFTPListRec& Value, std::string_view Name, std::size_t Captured) const {
  Value.RawFileName.assign(Name);
  DecodeWireText(Name, Value.FileName);
  Value.LinkTarget.clear();
  // CapturedName cut the name before " -> " when the line shows a link.
  if (!VMSFileName.empty() || Captured + 4 > FileName.size()) return;
  std::string_view target = TrimTrailingBlanksView(std::string_view(FileName).substr(Captured + 4));
  while (!target.empty() && (target.back() == '\r' || target.back() == '\n')) target.remove_suffix(1);
  Value.LinkTarget.assign(target);
}

void TFTPList::ApplyMonthnames() {
  if (Monthnames.size() != 36) return;
  std::array<String, 12> names;
  for (std::size_t i = 0; i < 12; ++i) names[i] = FromAnsi(std::string_view(Monthnames).substr(3 * i, 3));
  SetCustomMonthNames(names);
  FState->MonthCache.clear();
}

Integer TFTPList::ThreeMonthNumber() {
  TParseState& state = *FState;
  if (!state.Parsing || ThreeMonth.size() > 4) return MonthNumberFromName(DecodeWireText(ThreeMonth));
  // Within one parse the month-name rows change only through
  // ApplyMonthnames, which empties the cache.
  UInt64 key = ThreeMonth.size();
  for (const char c : ThreeMonth) key = (key << 8) | static_cast<unsigned char>(c);
  for (const auto& [cached, number] : state.MonthCache) {
    if (cached == key) return number;
  }
  const Integer number = MonthNumberFromName(DecodeWireText(ThreeMonth));
  if (state.MonthCache.size() < 32) state.MonthCache.emplace_back(key, number);
  return number;
}

bool TFTPList::ValidateMatchFields() {
  if (FileName.empty() && VMSFileName.empty()) return false;
  if (!VMSFileName.empty() && VMSFileName.find(';') == AnsiString::npos) return false;
  // Not a real name: blanks only, or with a wildcard.
  const std::string_view name = TrimBlanksView(CapturedName());
  if (name.empty() || HasWildcard(name)) return false;

  if (!Permissions.empty()) {
    if (Permissions.size() != 10 || !std::all_of(Permissions.begin(), Permissions.end(), IsPermissionChar))
      return false;
  }
  if (!CheckNumberField(Day, 1, 31) || !CheckNumberField(Month, 1, 12) || !CheckNumberField(Hours, 0, 24)) return false;
  if (!HoursModif.empty()) {
    const char h = HoursModif[0];
    if (h != 'A' && h != 'a' && h != 'P' && h != 'p') return false;
  }
  if (!CheckNumberField(Minutes, 0, 59) || !CheckNumberField(Seconds, 0, 59)) return false;
  if (!Size.empty()) {
    TrimBlanksInPlace(Size);
    if (!AllDigits(Size)) return false;
  }

  ApplyMonthnames();
  if (!ThreeMonth.empty() && ThreeMonthNumber() == 0) return false;

  if (!YearTime.empty()) {
    std::replace(YearTime.begin(), YearTime.end(), '-', ':');
    if (YearTime.find(':') != AnsiString::npos) {
      if (!IsTimeOfDay(YearTime)) return false;
    } else {
      TrimBlanksInPlace(YearTime);
      if (!InRange(YearTime, 1900, 2100)) return false;
    }
  }
  if (!Year.empty()) {
    TrimBlanksInPlace(Year);
    Int64 year;
    if (!ParseDecimal(std::string_view(Year), year)) return false;
    switch (Year.size()) {
      case 2:
        return year >= 0 && year <= 99;
      case 3:
        return year >= 100 && year <= 110;
      case 4:
        return year > 1900 && year < 2100;
      default:
        return false;
    }
  }
  return true;
}

bool TFTPList::FillListRec(TFTPListRec& Value) {
  const std::string_view flagValue = DirFlagValue.empty() ? std::string_view("D") : std::string_view(DirFlagValue);
  Value.Directory = SameTextAscii(DirFlag, flagValue);
  if (!VMSFileName.empty()) Value.Directory = VMSFileName.find(".DIR;") != AnsiString::npos;
  const std::string_view captured = CapturedName();
  // A name read to the line's end keeps its trailing blanks: "a.txt " and
  // "a.txt" are two files, and DELE must name the one meant. A name read
  // from a fixed-width column loses the column's padding.
  const bool ownBlanks = FState->NameToEnd && VMSFileName.empty();
  FillName(Value, ownBlanks ? captured : TrimTrailingBlanksView(captured), captured.size());
  Value.Readable = !Value.Directory;

  const Int64 blocks = BlockSize.empty() ? 1 : IntOr(std::string_view(BlockSize), 1);
  // A product beyond 64 bits wraps around instead of overflowing (undefined).
  Value.FileSize =
      static_cast<Int64>(static_cast<UInt64>(Int64Or(std::string_view(Size), 0)) * static_cast<UInt64>(blocks));

  const TDateTime now = CurrentTime();
  Word thisYear = FState->ThisYear, thisMonth = FState->ThisMonth, today = FState->Today;
  if (!FState->Parsing) DecodeDate(now, thisYear, thisMonth, today);
  Int64 year = thisYear, month = thisMonth, day = today;
  Int64 hours = 0, minutes = 0, seconds = 0;

  if (!Day.empty()) day = IntOr(std::string_view(Day), 1);
  if (!Month.empty()) month = IntOr(std::string_view(Month), 1);
  ApplyMonthnames();
  if (!ThreeMonth.empty()) month = ThreeMonthNumber();
  if (!Year.empty()) {
    year = IntOr(std::string_view(Year), 0);
    if (year >= 51 && year <= 99)
      year += 1900;
    else if (year >= 0 && year <= 50)
      year += 2000;
  }
  // The moment a time instead of a year gave, and the year it was for.
  TDateTime moment = 0;
  Int64 momentYear = -1;
  if (!YearTime.empty()) {
    if (YearTime.find(':') != AnsiString::npos) {
      TrimTrailingBlanks(YearTime);
      const std::string_view text(YearTime);
      const auto colon = text.find(':');
      hours = IntOr(text.substr(0, colon), 0);
      minutes = IntOr(text.substr(colon + 1), 0);
      if (!EncodeMoment(year, month, day, hours, minutes, 0, moment)) return false;
      momentYear = year;
      // A time instead of a year means within the last twelve months.
      if (moment > now) --year;
    } else {
      year = IntOr(std::string_view(YearTime), 0);
    }
  }
  if (!Minutes.empty()) minutes = IntOr(std::string_view(Minutes), 0);
  if (!Seconds.empty()) seconds = IntOr(std::string_view(Seconds), 0);
  if (!Hours.empty()) hours = IntOr(std::string_view(Hours), 0);
  if (!HoursModif.empty()) {
    const char h = UpperAscii(HoursModif[0]);
    if (h == 'P' && hours != 12)
      hours += 12;
    else if (h == 'A' && hours == 12)
      hours = 0;
  }
  // A year far from any file's ("105" where a year stands) is as impossible
  // as a 31st of April.
  if (year < 1900 || year > 2100) return false;
  // Unless a field changed a part since, the moment above is the answer.
  if (year == momentYear && Hours.empty() && HoursModif.empty() && Minutes.empty() && Seconds.empty()) {
    Value.FileTime = moment;
  } else if (!EncodeMoment(year, month, day, hours, minutes, seconds, Value.FileTime)) {
    return false;
  }

  if (!Permissions.empty()) {
    AssignFromAnsi(Permissions, Value.Permission);
    Value.Readable = Permissions.size() >= 2 && UpperAscii(Permissions[1]) == 'R';
    const char kind = UpperAscii(Permissions[0]);
    if (kind == 'D') {
      Value.Directory = true;
      Value.Readable = false;
    } else if (kind == 'L') {
      Value.Directory = true;
    }
  }
  return true;
}

void TFTPList::PrepareMasks() {
  TParseState& state = *FState;
  const std::size_t count = Masks.size();
  bool changed = state.AnsiMasks.size() != count;
  state.AnsiMasks.resize(count);
  AnsiString ansi;
  for (std::size_t m = 0; m < count; ++m) {
    MaskToAnsi(Masks[m], ansi);
    if (ansi != state.AnsiMasks[m]) {
      state.AnsiMasks[m] = ansi;
      changed = true;
    }
  }
  if (!changed) return;
  state.Compiled.resize(count);
  for (std::size_t m = 0; m < count; ++m) {
    CompileMask(state.AnsiMasks[m], state.Compiled[m]);
    MarkBlankGaps(state.Compiled[m]);
    MarkNameColumn(state.Compiled[m]);
    AddFieldChecks(state.Compiled[m]);
    for (MaskStep& step : state.Compiled[m])
      step.FieldBit = FieldBit(step.Kind == StepKind::Dot ? &TFTPList::FileName : step.Field);
  }
  state.Shared.assign(count, 0);
  state.AppendOnly.assign(count, false);
  for (std::size_t m = 0; m < count; ++m) {
    state.AppendOnly[m] = AppendsOnly(state.Compiled[m]);
    if (m == 0) continue;
    const CompiledMask& before = state.Compiled[m - 1];
    const CompiledMask& steps = state.Compiled[m];
    std::size_t k = 0;
    while (k < before.size() && k < steps.size() && SameStep(before[k], steps[k])) ++k;
    state.Shared[m] = k;
  }
}

namespace {

// "total", blanks, then digits only (blanks around allowed).
bool IsBlockTotalLine(std::string_view line) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && line[i] == ' ') ++i;
  if (n - i < 5 || line.compare(i, 5, "total") != 0) return false;
  i += 5;
  const std::size_t blanks = i;
  while (i < n && line[i] == ' ') ++i;
  if (i == blanks) return false;
  const std::size_t digits = i;
  while (i < n && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == digits) return false;
  while (i < n && line[i] == ' ') ++i;
  return i == n;
}

}  // namespace

void TFTPList::ParseLines() {
  TParseState& state = *FState;
  PrepareMasks();
  // Without a descendant's own steps, a complete field that fails its
  // plausibility test can reject a mask while it is still being matched:
  // the outcome is the same, with less work on the masks that do not fit.
  const bool plain = typeid(*this) == typeid(TFTPList);
  state.Now = Clock ? Clock() : Now();
  DecodeDate(state.Now, state.ThisYear, state.ThisMonth, state.Today);
  state.MonthCache.clear();
  const TFlagScope parsing(state.Parsing);

  const std::size_t count = Lines.size();
  if (RawLines.size() != count) RawLinesFromLines();
  List.reserve(List.size() + count);
  for (std::size_t i = 0; i < count;) {
    const String& text = Lines[i];
    const std::string_view next = i + 1 < count ? std::string_view(RawLines[i + 1]) : std::string_view();
    std::size_t used = ParseLine(text, RawLines[i], next, plain);
    if (used == 0) {
      UnparsedLines.push_back(text);
      used = 1;
    }
    i += used;
  }
}

std::size_t TFTPList::ParseLine(const String& Text, std::string_view Line, std::string_view Next, bool Plain) {
  const bool unixLine = StartsWithPermissionText(Line);
  if (Plain ? !unixLine && ParseFacts(Line, Text) : ParseFactsLine(Text)) return 1;
  if (!unixLine) {
    if (const std::size_t used = ParseVMS(Line, Next, Text)) return used;
  }
  FState->Utf8Line = {};
  // A Unix listing's block count ("total 8") would match a mask when it
  // has one digit and show a file named "total" in small folders.
  if (IsBlockTotalLine(Line)) return 0;
  return MatchMasks(Text, Line, Next, unixLine, Plain);
}

std::size_t TFTPList::MatchMasks(const String& Text, std::string_view Line, std::string_view Next, bool UnixLine,
                                 bool Plain) {
  TParseState& state = *FState;
  const std::size_t masks = state.AnsiMasks.size();
  // Of the mask before (see TParseState::Shared): whether it ran here
  // and ended without a match, and the step it ended at (also when it
  // did not need to run).
  bool beforeRanEmpty = false;
  std::size_t beforeEndedAt = kNoStep;
  for (std::size_t m = 0; m < masks; ++m) {
    state.Current = m;
    Integer matched;
    if (Plain) {
      const std::size_t shared = m > 0 ? state.Shared[m] : 0;
      if (shared > 0 && beforeEndedAt < shared) {
        beforeRanEmpty = false;  // ends as the mask before did
        continue;
      }
      const bool resume = shared > 0 && beforeRanEmpty && state.Snap.Taken && state.AppendOnly[m - 1];
      if (!resume) ClearMatchFields();
      state.SnapAt = m + 1 < masks ? state.Shared[m + 1] : kNoStep;
      matched = RunMask(state.Compiled[m], Line, Next, true, resume ? shared : 0);
      beforeRanEmpty = matched == 0;
      beforeEndedAt = matched == 0 ? state.EndedAt : kNoStep;
    } else {
      ClearMatchFields();
      matched = MatchLineToMask(Line, Next, state.AnsiMasks[m]);
    }
    if (matched == 0 || !state.NameStartOk) continue;
    if (UnixLine && Permissions.empty()) continue;
    if (!ValidateMatchFields()) continue;
    // The first mask whose fields pass decides, whether or not they make
    // an entry.
    return AddEntry(Text, m) ? static_cast<std::size_t>(matched) : 0;
  }
  return 0;
}

bool TFTPList::AddEntry(const String& Text, std::size_t MaskIndex) {
  auto rec = NewRec();
  // Fields that name no real date or time: the line gives no entry,
  // and a next line the mask took in is parsed on its own.
  if (!FillListRec(*rec)) {
    KeepSpare(std::move(rec));
    return false;
  }
  rec->OriginalLine = Text;
  rec->Mask = Masks[MaskIndex];
  if (rec->Directory && IsDotName(rec->FileName)) {
    KeepSpare(std::move(rec));
  } else {
    List.push_back(std::move(rec));
  }
  return true;
}

void TFTPList::SetListing(std::string_view Data) {
  KeepSpareLines();
  RawLines.clear();
  const bool utf16le = Data.size() >= 2 && Data[0] == '\xFF' && Data[1] == '\xFE';
  const bool utf16be = Data.size() >= 2 && Data[0] == '\xFE' && Data[1] == '\xFF';
  if (utf16le || utf16be) {
    const TEncoding* encoding = utf16le ? TEncoding::Unicode() : TEncoding::BigEndianUnicode();
    FRawListing = UTF16ToUTF8(encoding->GetString(Data.data() + 2, Data.size() - 2));
  } else if (Data.size() >= 3 && Data.substr(0, 3) == "\xEF\xBB\xBF") {
    FRawListing.assign(Data.substr(3));
  } else {
    FRawListing.assign(Data);
  }
  Data = FRawListing;
  std::size_t lineCount = 1;
  for (const char* p = Data.data(); (p = static_cast<const char*>(std::memchr(p, '\n', Data.data() + Data.size() - p)));
       ++p)
    ++lineCount;
  RawLines.reserve(lineCount);
  Lines.reserve(lineCount);
  std::size_t start = 0;
  while (start < Data.size()) {
    // Up to the next LF, or an earlier CR.
    const char* from = Data.data() + start;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', Data.size() - start));
    const std::size_t lfAt = lf ? static_cast<std::size_t>(lf - Data.data()) : Data.size();
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', lfAt - start));
    const std::size_t end = cr ? static_cast<std::size_t>(cr - Data.data()) : lfAt;
    RawLines.push_back(Data.substr(start, end - start));
    if (FSpareLines.empty()) {
      Lines.push_back(DecodeWireText(RawLines.back()));
    } else {
      Lines.push_back(std::move(FSpareLines.back()));
      FSpareLines.pop_back();
      DecodeWireText(RawLines.back(), Lines.back());
    }
    if (end == Data.size()) break;
    start = end + (Data[end] == '\r' && end + 1 < Data.size() && Data[end + 1] == '\n' ? 2 : 1);
  }
}

std::vector<String> TFTPList::NotUnderstoodLines() const {
  std::vector<String> result;
  for (const String& line : UnparsedLines) {
    if (!IsListingNoise(UTF16ToUTF8(line))) result.push_back(line);
  }
  return result;
}
