/*
 * Converts TDateTime values (days counted from day 0, with the time of day as the fraction) to and
 * from calendar parts, text and Unix seconds, and adds to them or measures between them. Split
 * first rounds a value to whole milliseconds. DecodeAll turns those into a Decoded record, which
 * the *Of accessors and the format writer both read. Arithmetic goes through a linear millisecond
 * scale (ToLinear, FromLinear), so moments before day 0 order correctly even though their time
 * fraction is subtracted. FormatDateTime walks a format with DateTimeWriter, which may recurse two
 * levels into the settings' own formats. The StrTo* functions read text with a Scanner driven by
 * the same settings.
 */
#include "rtl/DateUtils.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "rtl/SysUtils.h"

namespace {

// Kept as Int64 so that day counts multiplied by it are computed in 64 bits.
constexpr Int64 kMSecsPerDay = MSecsPerDay;

// Row 0 holds common years and row 1 leap years, chosen by IsLeapYear(year) ? 1 : 0.
const Word kDaysInMonth[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Replaces each "%s" in pattern with value and copies every other character; value itself is not
// scanned, so a "%s" inside it stays as written.
String Quote(const char16_t* pattern, const String& value) {
  String out;
  for (const char16_t* p = pattern; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's') {
      out += value;
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

// A date-time as a time stamp: the value rounded to the millisecond, split
// into days (towards zero) and the milliseconds of the absolute time.
struct TimeStamp {
  Int64 days;  // TDateTime days (0 = 1899-12-30)
  Int64 time;  // 0 .. MSecsPerDay - 1
};

TimeStamp Split(TDateTime value) {
  // Rounds to the nearest millisecond, e.g. 1.5 days gives 129600000.
  const double scaled = std::nearbyint(value * static_cast<double>(kMSecsPerDay));
  // Keeps the cast to Int64 in range; a larger magnitude, or NaN (whose comparisons are false),
  // leaves ms at 0.
  constexpr double kLimit = 9.2e18;
  Int64 ms = 0;
  if (scaled > -kLimit && scaled < kLimit) ms = static_cast<Int64>(scaled);
  // Example for -1.25: ms is -108000000, days is -1 (towards zero) and time is 21600000 (06:00),
  // so the value reads as the day before day 0 at 06:00.
  const Int64 days = ms / kMSecsPerDay;  // towards zero
  const Int64 time = (ms < 0 ? -ms : ms) % kMSecsPerDay;
  return {days, time};
}

// A date (whole days) and a time of day put together: the time is
// subtracted from a negative date, since a TDateTime before 1899-12-30 keeps
// its time of day as a positive fraction.
TDateTime Compose(double date, double time) { return date >= 0 ? date + time : date - time; }

// Milliseconds on a linear scale (from 0001-01-01 minus one day), so that
// moments before 1899-12-30 compare and subtract correctly.
Int64 ToLinear(TDateTime value) {
  const TimeStamp ts = Split(value);
  // For -1.25 this is (DateDelta - 1) days plus 6 hours, which sorts below any moment of day 0.
  return (ts.days + DateDelta) * kMSecsPerDay + ts.time;
}

TDateTime FromLinear(Int64 linear) {
  // Floor division: linear -1 gives time MSecsPerDay - 1 and one day fewer, so the time stays in 0
  // .. MSecsPerDay - 1 before Compose rebuilds the negative-date form.
  Int64 days = linear / kMSecsPerDay;
  Int64 time = linear % kMSecsPerDay;
  if (time < 0) {
    time += kMSecsPerDay;
    --days;
  }
  return Compose(static_cast<double>(days - DateDelta), static_cast<double>(time) / kMSecsPerDay);
}

// All fields stay 0 when the date lies outside 0001-01-01 .. 9999-12-31.
struct Decoded {
  Word year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
  Word dayOfWeek = 0;  // 1 = Sunday
};

// t counts from 1; 3652059 is 9999 * 365 plus the 2424 leap days up to 9999, which makes
// 9999-12-31 the last day accepted. dow is 1 for Sunday: t = 1 (0001-01-01, a Monday) gives 2.
void DecodeDays(Int64 days, Word& year, Word& month, Word& day, Word& dow) {
  Int64 t = days + DateDelta;  // 1 = 0001-01-01
  if (t <= 0 || t > 3652059) {
    year = month = day = dow = 0;
    return;
  }
  dow = static_cast<Word>(t % 7 + 1);
  --t;
  Int64 y = 1;
  // These are the lengths of 1, 4, 100 and 400 Gregorian years: 365, 1461, 36524 and 146097 days.
  constexpr Int64 d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
  while (t >= d400) {
    t -= d400;
    y += 400;
  }
  Int64 i = t / d100, d = t % d100;
  // i reaches 4 only on the last day of a 400-year cycle, which belongs to the cycle's fourth
  // century, since that century has one day more than d100.
  if (i == 4) {
    --i;
    d += d100;
  }
  y += i * 100;
  i = d / d4;
  d = d % d4;
  y += i * 4;
  i = d / d1;
  d = d % d1;
  // i reaches 4 on the last day of a leap year: d = 1460 gives i = 3, d = 365, which is the 366th
  // day.
  if (i == 4) {
    --i;
    d += d1;
  }
  y += i;
  const Word* table = kDaysInMonth[IsLeapYear(static_cast<Word>(y)) ? 1 : 0];
  Word m = 1;
  // Walks through the months, taking each length off; d ends as the zero-based day of the month.
  while (d >= table[m - 1]) {
    d -= table[m - 1];
    ++m;
  }
  year = static_cast<Word>(y);
  month = m;
  day = static_cast<Word>(d + 1);
}

// Example: time 64800000 ms gives 18 h, 0 min, 0 s, 0 ms.
Decoded DecodeAll(TDateTime value) {
  Decoded r;
  const TimeStamp ts = Split(value);
  DecodeDays(ts.days, r.year, r.month, r.day, r.dayOfWeek);
  Int64 t = ts.time;
  r.hour = static_cast<Word>(t / 3600000);
  t %= 3600000;
  r.min = static_cast<Word>(t / 60000);
  t %= 60000;
  r.sec = static_cast<Word>(t / 1000);
  r.msec = static_cast<Word>(t % 1000);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- calendar

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Returns 0 for a month outside 1..12.
Word DaysInAMonth(Word year, Word month) {
  if (month < 1 || month > 12) return 0;
  return kDaysInMonth[IsLeapYear(year) ? 1 : 0][month - 1];
}

Word DaysInAYear(Word year) { return IsLeapYear(year) ? 366 : 365; }

// Counts days from 0001-01-01 (as day 1) with the Gregorian leap rule, then shifts by DateDelta.
// For 2000-03-01: y = 1999 and d = 31 + 29 + 1 = 61, which gives 729635 + 499 - 19 + 4 + 61 =
// 730180. date is left untouched on failure.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  Int64 d = day;
  const Word* table = kDaysInMonth[IsLeapYear(year) ? 1 : 0];
  for (int i = 0; i < month - 1; ++i) d += table[i];
  const Int64 y = year - 1;
  date = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + d - DateDelta);
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError(u"Invalid argument to date encode");
  return d;
}

// Example: 12:00:00.000 is 43200000 ms, which gives 0.5.
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= HoursPerDay || min >= MinsPerHour || sec >= SecsPerMin || msec >= MSecsPerSec) return false;
  const Int64 ms = ((static_cast<Int64>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  time = static_cast<double>(ms) / kMSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError(u"Invalid argument to time encode");
  return t;
}

// Both parts must be valid; on failure value is left untouched.
bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec, TDateTime& value) {
  TDateTime d, t;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  value = Compose(d, t);
  return true;
}

// Throws EConvertError from whichever of the date or the time is invalid.
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  return Compose(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  const Decoded d = DecodeAll(date);
  year = d.year;
  month = d.month;
  day = d.day;
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  const Decoded d = DecodeAll(time);
  hour = d.hour;
  min = d.min;
  sec = d.sec;
  msec = d.msec;
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec, Word& msec) {
  const Decoded d = DecodeAll(value);
  year = d.year;
  month = d.month;
  day = d.day;
  hour = d.hour;
  min = d.min;
  sec = d.sec;
  msec = d.msec;
}

// 1 is Sunday and 7 is Saturday; 0 is returned for a date out of range.
Word DayOfWeek(TDateTime date) { return DecodeAll(date).dayOfWeek; }

// Renumbers the week from Monday: Sunday (1) becomes 7 and Monday (2) becomes 1, while 0 stays 0.
Word DayOfTheWeek(TDateTime date) {
  const Word d = DayOfWeek(date);
  return d == 0 ? 0 : static_cast<Word>(d == 1 ? 7 : d - 1);
}

Word YearOf(TDateTime value) { return DecodeAll(value).year; }
Word MonthOf(TDateTime value) { return DecodeAll(value).month; }
Word DayOf(TDateTime value) { return DecodeAll(value).day; }
Word HourOf(TDateTime value) { return DecodeAll(value).hour; }
Word MinuteOf(TDateTime value) { return DecodeAll(value).min; }
Word SecondOf(TDateTime value) { return DecodeAll(value).sec; }
Word MilliSecondOf(TDateTime value) { return DecodeAll(value).msec; }

// Whole days towards zero: -1.25 gives -1.
TDateTime DateOf(TDateTime value) { return static_cast<double>(Split(value).days); }

// Always a non-negative fraction: -1.25 gives 0.25.
TDateTime TimeOf(TDateTime value) { return static_cast<double>(Split(value).time) / kMSecsPerDay; }

// ---------------------------------------------------------------- clock

TDateTime Now() {
  using namespace std::chrono;
  // Floor split into seconds and milliseconds, so a clock before 1970 still gets a millisecond in
  // 0..999.
  const auto now = system_clock::now();
  const Int64 ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  Int64 secs = ms / 1000;
  Int64 msec = ms % 1000;
  if (msec < 0) {
    msec += 1000;
    --secs;
  }
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  // localtime may report second 60; it is held at 59 so that EncodeTime accepts it.
  const Word sec = static_cast<Word>(local.tm_sec > 59 ? 59 : local.tm_sec);  // leap second
  return EncodeDateTime(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                        static_cast<Word>(local.tm_mday), static_cast<Word>(local.tm_hour),
                        static_cast<Word>(local.tm_min), sec, static_cast<Word>(msec));
}

// Midnight of today, in local time.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

Word CurrentYear() { return YearOf(Now()); }

// ---------------------------------------------------------------- arithmetic

TDateTime IncMilliSecond(TDateTime value, Int64 milliseconds) { return FromLinear(ToLinear(value) + milliseconds); }

// The multiplications are done in Int64 before the linear step.
TDateTime IncSecond(TDateTime value, Int64 seconds) { return IncMilliSecond(value, seconds * MSecsPerSec); }

TDateTime IncMinute(TDateTime value, Int64 minutes) { return IncMilliSecond(value, minutes * 60000); }

TDateTime IncHour(TDateTime value, Int64 hours) { return IncMilliSecond(value, hours * 3600000); }

// Example: -1.25 plus 2 days splits into date -1 and time 0.25, and Compose(1, 0.25) gives 1.25.
TDateTime IncDay(TDateTime value, Integer days) {
  // Whole days keep the time exactly as it was (no millisecond rounding).
  const double date = std::trunc(value);
  const double time = std::fabs(value - date);
  return Compose(date + days, time);
}

TDateTime IncWeek(TDateTime value, Integer weeks) { return IncDay(value, weeks * 7); }

// An undecodable date (year 0) is returned as it is. The day is clamped to the target month:
// 2024-01-31 plus 1 gives total 24289, then 2024 and month 2, with the day held at 29. The time
// fraction is kept.
TDateTime IncMonth(TDateTime value, Integer months) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  if (y == 0) return value;
  Int64 total = static_cast<Int64>(y) * 12 + (m - 1) + months;
  Int64 ny = total / 12;
  Int64 nm = total % 12 + 1;
  // A negative total also lands here, as ny is then 0 or less.
  if (ny < 1 || ny > 9999) throw EConvertError(u"Invalid argument to date encode");
  const Word maxDay = DaysInAMonth(static_cast<Word>(ny), static_cast<Word>(nm));
  if (d > maxDay) d = maxDay;
  const double date = EncodeDate(static_cast<Word>(ny), static_cast<Word>(nm), d);
  return Compose(date, std::fabs(value - std::trunc(value)));
}

TDateTime IncYear(TDateTime value, Integer years) { return IncMonth(value, years * 12); }

// The absolute difference on the linear scale; the coarser units below truncate it.
Int64 MilliSecondsBetween(TDateTime a, TDateTime b) {
  const Int64 d = ToLinear(a) - ToLinear(b);
  return d < 0 ? -d : d;
}

Int64 SecondsBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / MSecsPerSec; }

Int64 MinutesBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 60000; }

Int64 HoursBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 3600000; }

Integer DaysBetween(TDateTime a, TDateTime b) { return static_cast<Integer>(MilliSecondsBetween(a, b) / kMSecsPerDay); }

Int64 DateTimeToUnix(TDateTime value) {
  // Division towards zero: 1.5 s before 1970 gives -1.
  return (ToLinear(value) - ToLinear(UnixDateDelta)) / MSecsPerSec;  // towards zero
}

// Goes through IncSecond, so moments before day 0 are reached correctly.
TDateTime UnixToDateTime(Int64 unixSeconds) { return IncSecond(UnixDateDelta, unixSeconds); }

// ---------------------------------------------------------------- FormatDateTime

namespace {

// Only a..z are folded to upper case; other characters pass unchanged.
Char UpperAscii(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; }

// word must be written in upper case, since only s is folded.
bool StartsNoCase(const String& s, std::size_t at, const char16_t* word) {
  std::size_t i = at;
  for (const char16_t* p = word; *p; ++p, ++i) {
    if (i >= s.size() || UpperAscii(s[i]) != *p) return false;
  }
  return true;
}

// Pads with zeros to digits but never shortens: (7, 2) gives "07" and (2024, 2) gives "2024".
void AppendNumber(String& out, unsigned value, int digits) {
  String s = UIntToStr(value);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), u'0');
  out += s;
}

// out collects the text. use12HourClock is set by an am/pm marker and stays set for the rest of
// the text.
struct DateTimeWriter {
  const TFormatSettings& fs;
  Decoded parts;
  bool use12HourClock = false;
  String out;

  // Writes fmt; level counts the formats ("c", "ddddd", "t", ...) it is
  // nested in, so that a settings format naming another stops there.
  void Append(const String& fmt, int level) {
    const std::size_t n = fmt.size();
    std::size_t i = 0;
    Char lastToken = 0;
    while (i < n) {
      const Char starter = fmt[i];
      Char token = UpperAscii(starter);
      const std::size_t at = i;
      ++i;
      if (token >= u'A' && token <= u'Z') {
        // An 'm' after an 'h' means minutes. lastToken changes only on letters, so in "hh:mm" the
        // colon between them keeps the 'h'.
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      // How many times starter stands in a row from at; i moves past them.
      const auto count = [&]() {
        int c = 1;
        while (i < n && fmt[i] == starter) {
          ++c;
          ++i;
        }
        return c;
      };
      switch (token) {
        case u'Y':
          AppendYear(count());
          break;
        case u'M':
          AppendMonth(count());
          break;
        case u'D':
          AppendDay(count(), level);
          break;
        case u'H': {
          const int c = count();
          // Looks ahead from after this hour run, so "h:nn AM/PM" prints its hour on the 12-hour
          // clock.
          if (AmPmBeforeNextHour(fmt, i)) use12HourClock = true;
          AppendHour(c);
          break;
        }
        case u'N':
          AppendNumber(out, parts.min, std::min(count(), 2));
          break;
        case u'S':
          AppendNumber(out, parts.sec, std::min(count(), 2));
          break;
        case u'Z':
          AppendNumber(out, parts.msec, std::min(count(), 3));
          break;
        case u'T': {
          const int c = count();
          // "t" writes the short time format and "tt" or more the long one, nested at most two
          // levels deep.
          if (level < 2) Append(c == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, level + 1);
          break;
        }
        case u'C':
          // Any run of 'c' counts as one.
          count();
          if (level < 2) AppendDateAndTime(level);
          break;
        case u'A':
          // Rescans from the 'a' itself and jumps to where the marker or day name ends.
          i = AppendAmPmOrDayName(fmt, at);
          break;
        case u'/':
          // A zero separator writes nothing.
          if (fs.DateSeparator != 0) out.push_back(fs.DateSeparator);
          break;
        case u':':
          if (fs.TimeSeparator != 0) out.push_back(fs.TimeSeparator);
          break;
        case u'\'':
        // Quoted text is copied literally up to the matching quote; an unclosed quote takes the
        // rest of the format.
        case u'"': {
          while (i < n && fmt[i] != starter) out.push_back(fmt[i++]);
          if (i < n) ++i;
          break;
        }
        default:
          // Characters that are not tokens, letters such as 'b' included, are copied as written.
          out.push_back(starter);
          break;
      }
    }
  }

  void AppendYear(int count) {
    // "y" and "yy" give the last two digits (2024 gives "24"); three or more give four digits.
    if (count <= 2) {
      AppendNumber(out, parts.year % 100, 2);
    } else {
      AppendNumber(out, parts.year, 4);
    }
  }

  void AppendMonth(int count) {
    // Out-of-range dates have month 0 and write nothing. "m" gives "3" and "mm" gives "03".
    if (parts.month < 1) return;
    if (count <= 2) {
      AppendNumber(out, parts.month, count);
    } else if (count == 3) {
      out += fs.ShortMonthNames[parts.month - 1];
    } else {
      out += fs.LongMonthNames[parts.month - 1];
    }
  }

  // "d", "dd", the day's short or long name, then the short or long date.
  void AppendDay(int count, int level) {
    // A run of five writes the short date format and a run of six or more the long one.
    if (count <= 2) {
      AppendNumber(out, parts.day, count);
    } else if (count == 3) {
      if (parts.dayOfWeek > 0) out += fs.ShortDayNames[parts.dayOfWeek - 1];
    } else if (count == 4) {
      if (parts.dayOfWeek > 0) out += fs.LongDayNames[parts.dayOfWeek - 1];
    } else if (level < 2) {
      Append(count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, level + 1);
    }
  }

  // A 12-hour clock when an am/pm marker comes before the next hour token
  // (quoted text skipped); the search stops at the first 'a'.
  static bool AmPmBeforeNextHour(const String& fmt, std::size_t from) {
    // Quote characters toggle a skip; any kind of quote ends a run started by the other kind.
    bool quoted = false;
    for (std::size_t p = from; p < fmt.size(); ++p) {
      const Char ch = fmt[p];
      if (ch == u'\'' || ch == u'"') {
        quoted = !quoted;
      } else if (!quoted && (ch == u'a' || ch == u'A')) {
        // "aaaa" (a day name) does not count as a marker.
        return StartsNoCase(fmt, p, u"AM/PM") || StartsNoCase(fmt, p, u"A/P") || StartsNoCase(fmt, p, u"AMPM");
      } else if (!quoted && (ch == u'h' || ch == u'H')) {
        return false;
      }
    }
    return false;
  }

  // On the 12-hour clock 0 becomes 12 and 13..23 become 1..11.
  void AppendHour(int count) {
    unsigned h = parts.hour;
    if (use12HourClock) {
      if (h == 0) {
        h = 12;
      } else if (h > 12) {
        h -= 12;
      }
    }
    AppendNumber(out, h, std::min(count, 2));
  }

  // "c": the short date, and the long time unless it is midnight.
  void AppendDateAndTime(int level) {
    Append(fs.ShortDateFormat, level + 1);
    if (parts.hour != 0 || parts.min != 0 || parts.sec != 0 || parts.msec != 0) {
      out.push_back(u' ');
      Append(fs.LongTimeFormat, level + 1);
    }
  }

  // The am/pm markers and the day names spelt with 'a' at fmt[at]; where
  // the format goes on after it.
  std::size_t AppendAmPmOrDayName(const String& fmt, std::size_t at) {
    // The marker is copied with the case it is written in: "am/pm" at 15:00 copies "pm" from at +
    // 3, and "A/P" takes the character at at + 2.
    const bool pm = parts.hour >= 12;
    if (StartsNoCase(fmt, at, u"AM/PM")) {
      out.append(fmt, at + (pm ? 3 : 0), 2);
      use12HourClock = true;
      return at + 5;
    }
    if (StartsNoCase(fmt, at, u"A/P")) {
      out.push_back(fmt[at + (pm ? 2 : 0)]);
      use12HourClock = true;
      return at + 3;
    }
    if (StartsNoCase(fmt, at, u"AMPM")) {
      out += pm ? fs.TimePMString : fs.TimeAMString;
      use12HourClock = true;
      return at + 4;
    }
    // The four-letter form is tested before the three-letter one, so "aaaa" is not read as "aaa"
    // plus "a".
    if (StartsNoCase(fmt, at, u"AAAA")) {
      if (parts.dayOfWeek > 0) out += fs.LongDayNames[parts.dayOfWeek - 1];
      return at + 4;
    }
    if (StartsNoCase(fmt, at, u"AAA")) {
      if (parts.dayOfWeek > 0) out += fs.ShortDayNames[parts.dayOfWeek - 1];
      return at + 3;
    }
    // A lone 'a' is copied as it is.
    out.push_back(fmt[at]);
    return at + 1;
  }
};

}  // namespace

// An empty format means "C": the short date, then the long time unless it is midnight.
String FormatDateTime(const String& fmt, TDateTime value, const TFormatSettings& settings) {
  DateTimeWriter w{settings, DecodeAll(value), false, String()};
  w.Append(fmt.empty() ? String(u"C") : fmt, 0);
  return w.out;
}

String FormatDateTime(const String& fmt, TDateTime value) { return FormatDateTime(fmt, value, FormatSettings); }

// "c", "ddddd" and "tt" pick the settings' formats through the writer's nesting.
String DateTimeToStr(TDateTime value, const TFormatSettings& settings) { return FormatDateTime(u"c", value, settings); }
String DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }
String DateToStr(TDateTime value, const TFormatSettings& settings) { return FormatDateTime(u"ddddd", value, settings); }
String DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }
String TimeToStr(TDateTime value, const TFormatSettings& settings) { return FormatDateTime(u"tt", value, settings); }
String TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }

// ---------------------------------------------------------------- from text

namespace {

enum class DateOrder { MDY, DMY, YMD };

// The first year letter ('Y' or 'E'), 'M' or 'D' in the short date format sets the order; with
// none of them the order is month, day, year.
DateOrder GetDateOrder(const String& shortDateFormat) {
  for (Char c : shortDateFormat) {
    switch (UpperAscii(c)) {
      case u'E':
      case u'Y':
        return DateOrder::YMD;
      case u'M':
        return DateOrder::MDY;
      case u'D':
        return DateOrder::DMY;
      default:
        break;
    }
  }
  return DateOrder::MDY;
}

// pos is the read cursor; every read skips spaces first.
struct Scanner {
  const String& s;
  const TFormatSettings& fs;
  std::size_t pos = 0;

  void Blanks() {
    while (pos < s.size() && s[pos] == u' ') ++pos;
  }
  bool AtEnd() const { return pos >= s.size(); }
  // Up to the first value >= 1000: at most 4 digits are read, so "20240"
  // is refused rather than read as a year.
  bool Number(unsigned& value, int& length) {
    // The loop stops once the value reaches 1000, so "12345" reads 1234 and leaves "5".
    Blanks();
    std::size_t i = pos;
    unsigned n = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && n < 1000) {
      n = n * 10 + (s[i] - u'0');
      ++i;
    }
    if (i == pos) return false;
    length = static_cast<int>(i - pos);
    pos = i;
    value = n;
    return true;
  }
  bool CharIs(Char c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // An empty symbol never matches. The comparison ignores case, so "pm" matches "PM".
  bool Symbol(const String& symbol) {
    if (symbol.empty()) return false;
    Blanks();
    if (pos + symbol.size() <= s.size() && AnsiSameText(s.substr(pos, symbol.size()), symbol)) {
      pos += symbol.size();
      return true;
    }
    return false;
  }

  bool Date(TDateTime& date) {
    unsigned n1, n2, n3;
    int l1, l2, l3;
    // At least two numbers are needed, joined by the date separator.
    if (!(Number(n1, l1) && CharIs(fs.DateSeparator) && Number(n2, l2))) return false;
    const DateOrder order = GetDateOrder(fs.ShortDateFormat);
    unsigned y, m, d;
    if (CharIs(fs.DateSeparator)) {
      if (!Number(n3, l3)) return false;
      int yearLength;
      switch (order) {
        case DateOrder::MDY:
          y = n3;
          yearLength = l3;
          m = n1;
          d = n2;
          break;
        case DateOrder::DMY:
          y = n3;
          yearLength = l3;
          m = n2;
          d = n1;
          break;
        default:
          y = n1;
          yearLength = l1;
          m = n2;
          d = n3;
          break;
      }
      // Only the digits typed count: "05" is a two-digit year, while "0005" is the year 5.
      if (yearLength <= 2) {
        // Example with the current year 2024 and window 50: the base is 1974, so "30" first
        // becomes 1930, which is below the base and so becomes 2030, and "80" becomes 1980. With
        // window 0, 2000 is always added.
        const int centuryBase = static_cast<int>(CurrentYear()) - fs.TwoDigitYearCenturyWindow;
        y += static_cast<unsigned>(centuryBase / 100 * 100);
        if (fs.TwoDigitYearCenturyWindow > 0 && static_cast<int>(y) < centuryBase) y += 100;
      }
    } else {
      // Two numbers take the current year; the YMD order reads them as month and day.
      y = CurrentYear();
      if (order == DateOrder::DMY) {
        d = n1;
        m = n2;
      } else {
        m = n1;
        d = n2;
      }
    }
    Blanks();
    // Bounds the values before they are cast to Word; TryEncodeDate then checks the real month
    // length, so 2/30 fails.
    if (y > 9999 || m > 12 || d > 31) return false;
    return TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), date);
  }

  // An am/pm marker may come before or after the number. "3:05 PM" gives 15:05 and "12 AM" gives
  // 0:00, while hour 0 or above 12 next to a marker is refused.
  bool Time(TDateTime& time) {
    int baseHour = -1;
    if (Symbol(fs.TimeAMString) || Symbol(u"AM")) {
      baseHour = 0;
    } else if (Symbol(fs.TimePMString) || Symbol(u"PM")) {
      baseHour = 12;
    }
    if (baseHour >= 0) Blanks();
    unsigned hour, min = 0, sec = 0, msec = 0;
    int length;
    if (!Number(hour, length)) return false;
    if (CharIs(fs.TimeSeparator)) {
      if (!Number(min, length)) return false;
      if (CharIs(fs.TimeSeparator)) {
        if (!Number(sec, length)) return false;
        if (CharIs(fs.DecimalSeparator)) {
          if (!Number(msec, length)) return false;
        }
      }
    }
    if (baseHour < 0) {
      if (Symbol(fs.TimeAMString) || Symbol(u"AM")) {
        baseHour = 0;
      } else if (Symbol(fs.TimePMString) || Symbol(u"PM")) {
        baseHour = 12;
      }
    }
    if (baseHour >= 0) {
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour += static_cast<unsigned>(baseHour);
    }
    Blanks();
    if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
    return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(min), static_cast<Word>(sec),
                         static_cast<Word>(msec), time);
  }
};

}  // namespace

// Fails unless the whole text is read; Date skips trailing spaces.
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc{s, settings};
  TDateTime d;
  if (!sc.Date(d) || !sc.AtEnd()) return false;
  value = d;
  return true;
}

bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc{s, settings};
  TDateTime t;
  if (!sc.Time(t) || !sc.AtEnd()) return false;
  value = t;
  return true;
}

bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc{s, settings};
  TDateTime d, t = 0;
  // A date may be followed by a time. Otherwise the whole text is tried again as a time alone, so
  // "14:30" gives 0.6041..., on day 0, when the separators differ.
  if (sc.Date(d) && (sc.AtEnd() || (sc.Time(t) && sc.AtEnd()))) {
    value = Compose(d, t);
    return true;
  }
  return TryStrToTime(s, value, settings);
}

bool TryStrToDate(const String& s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings); }
bool TryStrToTime(const String& s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings); }
bool TryStrToDateTime(const String& s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings); }

TDateTime StrToDate(const String& s, const TFormatSettings& settings) {
  TDateTime v;
  // The message quotes the text as given, e.g. "'x' is not a valid date".
  if (!TryStrToDate(s, v, settings)) throw EConvertError(Quote(u"'%s' is not a valid date", s));
  return v;
}

TDateTime StrToTime(const String& s, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToTime(s, v, settings)) throw EConvertError(Quote(u"'%s' is not a valid time", s));
  return v;
}

TDateTime StrToDateTime(const String& s, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToDateTime(s, v, settings)) throw EConvertError(Quote(u"'%s' is not a valid date and time", s));
  return v;
}

TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings); }
TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings); }
TDateTime StrToDateTime(const String& s) { return StrToDateTime(s, FormatSettings); }

// Returns defaultValue whenever the text does not parse; no exception is thrown.
TDateTime StrToDateDef(const String& s, TDateTime defaultValue, const TFormatSettings& settings) {
  TDateTime v;
  return TryStrToDate(s, v, settings) ? v : defaultValue;
}
TDateTime StrToTimeDef(const String& s, TDateTime defaultValue, const TFormatSettings& settings) {
  TDateTime v;
  return TryStrToTime(s, v, settings) ? v : defaultValue;
}
TDateTime StrToDateTimeDef(const String& s, TDateTime defaultValue, const TFormatSettings& settings) {
  TDateTime v;
  return TryStrToDateTime(s, v, settings) ? v : defaultValue;
}
TDateTime StrToDateDef(const String& s, TDateTime defaultValue) {
  return StrToDateDef(s, defaultValue, FormatSettings);
}
TDateTime StrToTimeDef(const String& s, TDateTime defaultValue) {
  return StrToTimeDef(s, defaultValue, FormatSettings);
}
TDateTime StrToDateTimeDef(const String& s, TDateTime defaultValue) {
  return StrToDateTimeDef(s, defaultValue, FormatSettings);
}
