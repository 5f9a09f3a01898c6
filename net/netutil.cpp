/*
 * Converts wire bytes to text, trims and splits blank-padded fields, finds line ends, measures
 * time with a monotonic millisecond clock, maps month names to numbers and reads a time of day.
 * Both DecodeWireText overloads widen ASCII in place and fall back to UTF-8, then to the ANSI code
 * page, only when a byte has its top bit set. The month-name rows live in one lazily built table
 * whose mutex is taken by every reader and setter. TimeOfDayFromText rewrites colons to the
 * regional separator and then walks one shared position through the Scan helpers, each of which
 * skips blanks first.
 */
#include "net/netutil.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "rtl/Encoding.h"
#include "rtl/FormatSettings.h"
#include "rtl/Streams.h"
#include "rtl/Unicode.h"

void DecodeWireText(std::string_view Bytes, String& Text) {
  // ASCII, by far the most common, is widened as it is checked, four
  // bytes at a time (each into the low byte of a character; every target
  // of the program is little-endian).
  const std::size_t N = Bytes.size();
  Text.resize(N);
  const char* From = Bytes.data();
  Char* To = Text.data();
  // High collects the OR of every byte, so a single test at the end tells whether any byte was
  // outside ASCII.
  std::uint32_t High = 0;
  std::size_t i = 0;
  for (; i + 4 <= N; i += 4) {
    std::uint32_t Four;
    std::memcpy(&Four, From + i, 4);
    High |= Four;
    // Each byte moves to the low half of its own 16-bit lane: the bytes 41 42 43 44 read as
    // 0x44434241 become 0x0044004300420041, four characters.
    const std::uint64_t Wide = (Four & 0xFFu) | (std::uint64_t(Four & 0xFF00u) << 8) |
                               (std::uint64_t(Four & 0xFF0000u) << 16) | (std::uint64_t(Four & 0xFF000000u) << 24);
    std::memcpy(To + i, &Wide, 8);
  }
  for (; i < N; ++i) {
    const auto Byte = static_cast<unsigned char>(From[i]);
    High |= Byte;
    To[i] = Byte;
  }
  // The mask tests the top bit of all four lanes; tail bytes are ORed into the lowest lane, which
  // is tested too. On success Text already holds the result.
  if ((High & 0x80808080u) == 0) return;
  // Only when DecodeUtf8 reports failure is the whole byte run decoded again through the ANSI
  // encoding, replacing the widened text.
  if (!DecodeUtf8(Bytes, Text, upFail)) Text = TEncoding::ANSI()->GetString(Bytes.data(), Bytes.size());
}

String DecodeWireText(std::string_view Bytes) {
  String Text;
  DecodeWireText(Bytes, Text);
  return Text;
}

String TrimLeadingBlanks(const String& Value) {
  // An empty or all-blank value finds no position and yields an empty string.
  const auto p = Value.find_first_not_of(u' ');
  return p == String::npos ? String() : Value.substr(p);
}

String TrimTrailingBlanks(const String& Value) {
  const auto p = Value.find_last_not_of(u' ');
  return p == String::npos ? String() : Value.substr(0, p + 1);
}

String TrimBlanks(const String& Value) { return TrimTrailingBlanks(TrimLeadingBlanks(Value)); }

AnsiString TrimBlanks(const AnsiString& Value) {
  const auto b = Value.find_first_not_of(' ');
  if (b == AnsiString::npos) return AnsiString();
  const auto e = Value.find_last_not_of(' ');
  // The first scan found a non-blank, so e is at least b. For example " ab " gives b = 1, e = 2
  // and "ab".
  return Value.substr(b, e - b + 1);
}

String TextBeforeDelimiter(const String& Value, const String& Delimiter) {
  // An empty delimiter counts as not found; find would otherwise match it at 0 and return an empty
  // text.
  const auto p = Delimiter.empty() ? String::npos : Value.find(Delimiter);
  return p == String::npos ? Value : Value.substr(0, p);
}

String TextAfterDelimiter(const String& Value, const String& Delimiter) {
  const auto p = Delimiter.empty() ? String::npos : Value.find(Delimiter);
  return p == String::npos ? Value : Value.substr(p + Delimiter.size());
}

String SplitOffFieldRaw(String& Value, const String& Delimiter) {
  const auto p = Delimiter.empty() ? String::npos : Value.find(Delimiter);
  String result;
  if (p == String::npos) {
    // Value is cleared after the move so that it is empty whatever state the move leaves it in.
    result = std::move(Value);
    Value.clear();
  } else {
    result = Value.substr(0, p);
    // The delimiter itself is dropped along with the field.
    Value.erase(0, p + Delimiter.size());
  }
  return result;
}

String SplitOffField(String& Value, const String& Delimiter) {
  String result = TrimBlanks(SplitOffFieldRaw(Value, Delimiter));
  Value = TrimBlanks(Value);
  return result;
}

Integer LastPositionBefore(const String& Sub, const String& Value, Integer From) {
  // The result is 1-based. An empty Sub, or a limit too short to hold it, finds nothing.
  if (Sub.empty() || From < static_cast<Integer>(Sub.size())) return 0;
  if (From > static_cast<Integer>(Value.size())) From = static_cast<Integer>(Value.size());
  // Checked again because clamping From to the length of Value can bring it below the length of
  // Sub.
  if (From < static_cast<Integer>(Sub.size())) return 0;
  // From minus the length of Sub is the latest start whose match still ends by From. With Sub
  // "ab", Value "xabab" and From 4, the search starts at or before index 2, finds index 1, and the
  // function returns 2.
  const auto p = Value.rfind(Sub, static_cast<std::size_t>(From) - Sub.size());
  return p == String::npos ? 0 : static_cast<Integer>(p) + 1;
}

Integer LastPosition(const String& Sub, const String& Value) {
  return LastPositionBefore(Sub, Value, static_cast<Integer>(Value.size()));
}

AnsiString ReplaceSubstring(const AnsiString& Value, const AnsiString& Search, const AnsiString& Replace) {
  if (Value.empty()) return AnsiString();
  // An empty Search returns Value unchanged; it would match at every position without moving from
  // forward.
  if (Search.empty()) return Value;
  AnsiString r;
  std::size_t from = 0;
  for (;;) {
    const auto p = Value.find(Search, from);
    if (p == AnsiString::npos) break;
    r.append(Value, from, p - from);
    r += Replace;
    // The search resumes after the match, so matches never overlap and the Replace text is never
    // rescanned. For example "aaa" with "aa" replaced by "b" gives "ba".
    from = p + Search.size();
  }
  r.append(Value, from, AnsiString::npos);
  return r;
}

Integer CountChar(const String& Value, Char Ch) {
  Integer n = 0;
  for (Char c : Value) n += c == Ch;
  return n;
}

Integer CountChar(const AnsiString& Value, char Ch) {
  Integer n = 0;
  for (char c : Value) n += c == Ch;
  return n;
}

Integer FindLineEnd(const AnsiString& Value, AnsiString& Terminator) {
  const auto p = Value.find_first_of("\r\n");
  if (p == AnsiString::npos) {
    Terminator.clear();
    return -1;
  }
  const char c = Value[p];
  // A pair is taken only when both characters differ, so "\n\n" is two line ends, each LF.
  const char other = c == '\r' ? '\n' : '\r';
  if (p + 1 < Value.size() && Value[p + 1] == other) {
    Terminator = AnsiString{c, other};
  } else {
    Terminator = AnsiString(1, c);
  }
  // The result is 1-based: "ab\r\ncd" gives 3 with the terminator CR LF.
  return static_cast<Integer>(p) + 1;
}

void WriteTextToStream(TStream* Stream, const AnsiString& Text) {
  // A null stream or empty text writes nothing.
  if (Stream && !Text.empty()) Stream->Write(Text.data(), static_cast<Integer>(Text.size()));
}

void SleepMs(Integer Ms) {
  if (Ms <= 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
  }
}

UInt64 MillisecondTick64() {
  using namespace std::chrono;
  // steady_clock is monotonic, so changes to the wall clock do not move the tick.
  return static_cast<UInt64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Keeping only the low 32 bits makes the value wrap every 2^32 ms, about 49.7 days.
Cardinal MillisecondTick() { return static_cast<Cardinal>(MillisecondTick64()); }

Cardinal ElapsedTicks(Cardinal Old, Cardinal New) {
  if (Old == New) return 0;
  if (Old > New) {
    // Shifting both by 2^31 turns one wrap-around into plain order; what is
    // still backwards afterwards counts as the distance backwards.
    const Cardinal o = Old + 0x80000000u;
    const Cardinal n = New + 0x80000000u;
    // Across a wrap, Old 0xFFFFFFF0 and New 0x10 become 0x7FFFFFF0 and 0x80000010, giving 32. Old
    // 100 and New 50 stay backwards after the shift and give 50.
    return o > n ? o - n : n - o;
  }
  return New - Old;
}

// ---------------------------------------------------------------- month names

namespace {

const TMonthNameRow kEnglish = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

struct MonthTable {
  MonthTable() {
    // Row 0 and the custom row start as the regional short month names.
    bool complete = true;
    // Rows 0 and the custom row are replaced only when all twelve regional names are non-empty;
    // otherwise they keep the English names from the member initialiser.
    for (const String& n : FormatSettings.ShortMonthNames) complete = complete && !n.empty();
    if (complete) {
      rows[0] = FormatSettings.ShortMonthNames;
      rows[CustomMonthRow] = FormatSettings.ShortMonthNames;
    }
  }
  std::mutex lock;
  TMonthNameRow rows[MonthNameRows] = {
      kEnglish,
      kEnglish,
      {u"jan", u"f\u00E9v", u"mar", u"avr", u"mai", u"jun", u"jul", u"ao\u00FB", u"sep", u"oct", u"nov", u"d\u00E9c"},
      {u"jan", u"fev", u"mar", u"avr", u"mai", u"jun", u"jul", u"aou", u"sep", u"oct", u"nov", u"dec"},
      {u"Jan", u"Feb", u"Mar", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"},
      {u"Jan", u"Feb", u"M\u00E4r", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"},
      // Czech names as their Windows-1250 bytes read in Windows-1252.
      {u"Led", u"\u00DAno", u"B\u00F8e", u"Dub", u"Kv\u00EC", u"\u00C8en", u"\u00C8ec", u"Srp", u"Z\u00E1\u00F8",
       u"\u00D8\u00EDj", u"Lis", u"Pro"},
      kEnglish,
  };
};

MonthTable& Months() {
  // A function-local static is built on first use, and C++ makes that construction thread-safe.
  static MonthTable table;
  return table;
}

Char UpperChar(Char c) {
  if (c >= u'a' && c <= u'z') return static_cast<Char>(c - 32);
  // Latin-1 lower-case letters sit 32 above their capitals, as ASCII ones do; 0xF7 is left
  // unchanged.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<Char>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && (c & 1) && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Latin Extended-A pairs: odd = lower case (with a few exceptions, left alone).
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<Char>(c - 1);
  }
  // In this stretch of Latin Extended-A the pairs start on odd code points, so the even code point
  // is the lower case.
  if (c >= 0x139 && c <= 0x148 && !(c & 1)) return static_cast<Char>(c - 1);
  if ((c == 0x17A || c == 0x17C || c == 0x17E)) return static_cast<Char>(c - 1);
  return c;
}

bool SameTextUpper(const String& a, const String& b) {
  // Strings of different length never match; otherwise the strings match only when every pair of
  // characters has the same UpperChar result.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

}  // namespace

TMonthNameRow MonthNameRow(int Row) {
  // An out-of-range row gives twelve empty names. A valid row is returned by value, so the caller
  // holds no reference into the shared table after the lock is released.
  if (Row < 0 || Row >= MonthNameRows) return TMonthNameRow{};
  auto& t = Months();
  std::lock_guard<std::mutex> g(t.lock);
  return t.rows[Row];
}

void SetSystemShortMonthNames(const TMonthNameRow& Names) {
  auto& t = Months();
  std::lock_guard<std::mutex> g(t.lock);
  // Both rows change under one lock, so a reader never sees one row updated without the other.
  t.rows[0] = Names;
  t.rows[CustomMonthRow] = Names;
}

void SetCustomMonthNames(const TMonthNameRow& Names) {
  auto& t = Months();
  std::lock_guard<std::mutex> g(t.lock);
  t.rows[CustomMonthRow] = Names;
}

Integer MonthNumberFromName(const String& Name) {
  auto& t = Months();
  std::lock_guard<std::mutex> g(t.lock);
  // The loop goes month by month across all rows, so when a name appears in two columns the lower
  // month number wins. "MAI" matches the German row and gives 5.
  for (int m = 0; m < 12; ++m) {
    for (int r = 0; r < MonthNameRows; ++r) {
      if (SameTextUpper(t.rows[r][m], Name)) return m + 1;
    }
  }
  return 0;
}

namespace {

void ScanBlanks(const String& s, std::size_t& pos) {
  while (pos < s.size() && s[pos] == u' ') ++pos;
}

bool ScanNumber(const String& s, std::size_t& pos, int& value) {
  ScanBlanks(s, pos);
  std::size_t start = pos;
  long v = 0;
  // At most four digits are read: for "12345" the value is 1234 and the "5" is left for the
  // caller. A failed scan still leaves pos past the leading blanks.
  while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && pos - start < 4) {
    v = v * 10 + (s[pos] - u'0');
    ++pos;
  }
  if (pos == start) return false;
  value = static_cast<int>(v);
  return true;
}

bool ScanChar(const String& s, std::size_t& pos, Char c) {
  ScanBlanks(s, pos);
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool ScanWord(const String& s, std::size_t& pos, const String& word) {
  ScanBlanks(s, pos);
  // pos never exceeds the size here, so the unsigned subtraction cannot wrap.
  if (s.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (UpperChar(s[pos + i]) != UpperChar(word[i])) return false;
  }
  pos += word.size();
  return true;
}

// -1 none, 0 AM, 12 PM: the regional texts, or AM and PM.
int ScanAmPm(const String& s, std::size_t& pos) {
  const String& am = FormatSettings.TimeAMString;
  const String& pm = FormatSettings.TimePMString;
  // The regional text is tried before the literal one. A failed ScanWord has still consumed the
  // blanks, which the next scan would skip anyway.
  if ((!am.empty() && ScanWord(s, pos, am)) || ScanWord(s, pos, u"AM")) return 0;
  if ((!pm.empty() && ScanWord(s, pos, pm)) || ScanWord(s, pos, u"PM")) return 12;
  return -1;
}

}  // namespace

TDateTime TimeOfDayFromText(const String& Value) {
  String text = Value;
  const auto lastColon = text.rfind(u':');
  // Everything more than two characters past the last colon is cut off, so "12:34:56.789" becomes
  // "12:34:56".
  if (lastColon != String::npos && text.size() - lastColon - 1 > 2) text.resize(lastColon + 3);
  const Char sep = FormatSettings.TimeSeparator;
  for (Char& c : text) {
    if (c == u':') c = sep;
  }

  std::size_t pos = 0;
  // An AM/PM marker may come before the number ("PM 3:15"); the trailing position is tried only
  // when none leads.
  int baseHour = ScanAmPm(text, pos);
  int hour = 0, minute = 0, second = 0, msec = 0;
  if (!ScanNumber(text, pos, hour)) return -1;
  if (ScanChar(text, pos, sep)) {
    if (!ScanNumber(text, pos, minute)) return -1;
    if (ScanChar(text, pos, sep)) {
      if (!ScanNumber(text, pos, second)) return -1;
      if (ScanChar(text, pos, u'.') && !ScanNumber(text, pos, msec)) return -1;
    }
  }
  if (baseHour < 0) baseHour = ScanAmPm(text, pos);
  if (baseHour >= 0) {
    if (hour == 0 || hour > 12) return -1;
    // With a marker the hour must be 1 to 12. Twelve becomes 0, so 12 AM is hour 0 and 12 PM is
    // 12; "PM 3:15" gives hour 15.
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  ScanBlanks(text, pos);
  // Any character left after the last field, other than blanks, rejects the text.
  if (pos != text.size()) return -1;
  if (hour > 23 || minute > 59 || second > 59 || msec > 999) return -1;
  // For example 06:00:00 gives 21600000 / 86400000 = 0.25.
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}
