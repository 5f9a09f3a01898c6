/*
 * Turns doubles and argument lists into text. FloatToText sends each TFloatFormat to a helper that
 * takes rounded digits from FloatToDecimal and lays them out with the separators of a
 * TFormatSettings. Format walks its format text once through a FormatReader, whose position and
 * next-argument index FormatImpl shares; each '%' conversion becomes a FormatSpec, is turned into
 * text by ArgumentText and is padded to width. FormatFloat splits a picture into ';' sections,
 * picks one by the value's sign, parses it into tokens and fills them in ApplySection. Bad or
 * missing Format arguments raise EConvertError through FormatError.
 */
#include "rtl/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rtl/FormatDecimal.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

// The float-to-text engine of the run-time library: FloatToDecimal rounds
// the exact decimal expansion of a double (std::to_chars in fixed notation
// with as many decimals as the binary fraction has bits is exact) half away
// from zero; FloatToStrF, Format and FormatFloat all go through it, so every
// conversion rounds the same way.

namespace rtl_detail {

ExactDecimal Expand(double v) {
  ExactDecimal r;
  v = std::fabs(v);
  if (v == 0 || !std::isfinite(v)) return r;
  int binaryExponent;
  std::frexp(v, &binaryExponent);  // v = f * 2^binaryExponent, 0.5 <= f < 1
  // v has at most 53 significant bits, so its lowest bit is at least
  // 2^(binaryExponent - 53): that many decimals make the expansion exact.
  const int decimals = std::max(0, 53 - binaryExponent);
  // The 330 extra characters hold the integer part, which has 309 digits for the largest double,
  // plus the point.
  std::string buffer(static_cast<std::size_t>(decimals) + 330, '\0');
  const auto res = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, decimals);
  buffer.resize(static_cast<std::size_t>(res.ptr - buffer.data()));
  const auto point = buffer.find('.');
  std::string all = buffer.substr(0, point);
  // The exponent starts as the count of integer digits, and each leading zero stripped below
  // lowers it. So 0.05 gives "0" then "005…", and ends with exponent -1 and digits starting with
  // 5.
  int exponent = static_cast<int>(all.size());
  if (point != std::string::npos) all += buffer.substr(point + 1);
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return r;
  exponent -= static_cast<int>(first);
  all.erase(0, first);
  all.erase(all.find_last_not_of('0') + 1);
  r.digits = std::move(all);
  r.exponent = exponent;
  return r;
}

// Cuts digits to the first keep significant digits and rounds on the first dropped digit. With
// halfEven, an exact tie (a '5' that is the last digit) rounds to an even kept digit; otherwise a
// digit of 5 or more rounds the magnitude up. A negative keep, or no digits, gives zero.
void RoundDigits(ExactDecimal& d, long long keep, bool halfEven) {
  std::string& digits = d.digits;
  if (keep < 0 || digits.empty()) {
    digits.clear();
    d.exponent = 0;
    return;
  }
  if (keep < static_cast<long long>(digits.size())) {
    const std::size_t k = static_cast<std::size_t>(keep);
    bool up = digits[k] >= '5';
    if (halfEven && digits[k] == '5' && digits.size() == k + 1) {
      const int last = k == 0 ? 0 : digits[k - 1] - '0';
      up = (last & 1) != 0;
    }
    // With keep 0 the resize empties digits, so a first digit of 5 or more becomes "1" one decade
    // higher: 0.6 ("6", exponent 0) becomes "1", exponent 1.
    digits.resize(k);
    if (up) {
      std::size_t i = k;
      // Carry: trailing 9s turn to 0, so "1996" kept to 3 becomes "200", which the trim below
      // shortens to "2".
      while (i > 0 && digits[i - 1] == '9') {
        digits[i - 1] = '0';
        --i;
      }
      if (i > 0) {
        ++digits[i - 1];
      } else {
        digits.insert(digits.begin(), '1');  // 999 -> 1000: one more integer digit
        ++d.exponent;
      }
    }
  }
  // Trailing zeros left by a carry are trimmed. All zeros mean the value rounded to zero, stored
  // as empty digits with exponent 0.
  const std::size_t last = digits.find_last_not_of('0');
  if (last == std::string::npos) {
    digits.clear();
    d.exponent = 0;
  } else {
    digits.erase(last + 1);
  }
}

// Rebuilds a double from the text "0.<digits>e<exponent>" with from_chars. A result too large
// gives HUGE_VAL and one too small gives 0, with the sign put back afterwards.
double ToDouble(bool negative, const ExactDecimal& d) {
  if (d.digits.empty()) return negative ? -0.0 : 0.0;
  const std::string text = "0." + d.digits + "e" + std::to_string(d.exponent);
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec == std::errc::result_out_of_range) v = d.exponent > 0 ? HUGE_VAL : 0.0;
  return negative ? -v : v;
}

}  // namespace rtl_detail

namespace {

// 18 significant digits at most, as texts written by other versions hold.
constexpr int kMaxPrecision = 18;
// Passed as the decimals limit when only the significant-digit precision should bound rounding.
constexpr int kNoDecimalLimit = 9999;

String Ascii(std::string_view s) { return String(s.begin(), s.end()); }

// Writes the magnitude of exponent, left-padded with zeros to minDigits; callers add any sign.
// PadExponent(-5, 3) gives "005".
std::string PadExponent(int exponent, int minDigits) {
  std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(e.size()) < minDigits) e.insert(0, static_cast<std::size_t>(minDigits) - e.size(), '0');
  return e;
}

// Called only for non-finite values: NaN gives "NAN", and the others give "INF" or "-INF" by sign.
String SpecialText(double value) {
  if (std::isnan(value)) return u"NAN";
  return value < 0 ? u"-INF" : u"INF";
}

// Integer digits of a rounded decimal: digits[0..exponent) padded with
// zeros; "" when below one.
std::string IntegerDigits(const TFloatRec& rec) {
  // Digits "125" with exponent 5 give "12500"; with exponent 2 they give "12".
  if (rec.Exponent <= 0) return std::string();
  std::string r = rec.Digits.substr(0, std::min<std::size_t>(rec.Digits.size(), rec.Exponent));
  r.append(static_cast<std::size_t>(rec.Exponent) - r.size(), '0');
  return r;
}

// The digit at 0-based position `index` after the decimal point.
char FractionDigit(const TFloatRec& rec, int index) {
  // Digits "5" with exponent -1 stand for 0.05. Index 0 maps to position -1 and yields '0', and
  // index 1 yields '5'.
  const int at = rec.Exponent + index;
  if (at < 0 || at >= static_cast<int>(rec.Digits.size())) return '0';
  return rec.Digits[static_cast<std::size_t>(at)];
}

// Puts the separator before every group of three digits from the right, so "1234567" gives
// "1,234,567". A separator of 0 leaves the digits ungrouped.
String GroupThousands(const std::string& digits, Char separator) {
  String out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(static_cast<Char>(digits[i]));
    const std::size_t left = n - i - 1;
    if (separator != 0 && left > 0 && left % 3 == 0) out.push_back(separator);
  }
  return out;
}

// Rounds to precision significant digits and writes the shortest form. Trailing zeros never
// appear, and a value that rounds to zero is a plain "0".
String GeneralText(double value, int precision, int expDigits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kMaxPrecision);
  const TFloatRec rec = FloatToDecimal(value, precision, kNoDecimalLimit);
  if (rec.Digits.empty()) return u"0";
  String out = rec.Negative ? u"-" : u"";
  const int e = rec.Exponent;
  const std::string& d = rec.Digits;
  // Uses scientific form when the integer digits exceed precision or the value is below 0.0001.
  // With expDigits 0, 1234567 at precision 3 rounds to "123" with exponent 7 and gives "1.23E6",
  // and 0.00001 gives "1E-5".
  if (e > precision || e < -3) {
    out.push_back(static_cast<Char>(d[0]));
    if (d.size() > 1) {
      out.push_back(fs.DecimalSeparator);
      out += Ascii(std::string_view(d).substr(1));
    }
    out.push_back(u'E');
    if (e - 1 < 0) out.push_back(u'-');
    // The exponent carries only a '-' sign, never '+', and has at least expDigits digits, clamped
    // to 0..4.
    out += Ascii(PadExponent(e - 1, std::clamp(expDigits, 0, 4)));
    return out;
  }
  // Values from 0.0001 up to below 1 take this path: exponent -3 with digits "1" gives "0.0001".
  if (e <= 0) {
    out += u"0";
    out.push_back(fs.DecimalSeparator);
    out.append(static_cast<std::size_t>(-e), u'0');
    out += Ascii(d);
    return out;
  }
  out += Ascii(IntegerDigits(rec));
  if (static_cast<int>(d.size()) > e) {
    out.push_back(fs.DecimalSeparator);
    out += Ascii(std::string_view(d).substr(static_cast<std::size_t>(e)));
  }
  return out;
}

// Always writes precision significant digits, padding with zeros, and a signed exponent. With
// expDigits 2, 1234.5 at precision 4 rounds half away to "1235" and gives "1.235E+03", while zero
// gives "0.000E+00".
String ExponentText(double value, int precision, int expDigits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kMaxPrecision);
  const TFloatRec rec = FloatToDecimal(value, precision, kNoDecimalLimit);
  std::string d = rec.Digits;
  d.append(static_cast<std::size_t>(precision) - std::min<std::size_t>(d.size(), precision), '0');
  const int e = rec.Digits.empty() ? 0 : rec.Exponent - 1;
  String out = rec.Negative ? u"-" : u"";
  out.push_back(static_cast<Char>(d[0]));
  if (precision > 1) {
    out.push_back(fs.DecimalSeparator);
    out += Ascii(std::string_view(d).substr(1));
  }
  out.push_back(u'E');
  out.push_back(e < 0 ? u'-' : u'+');
  out += Ascii(PadExponent(e, std::clamp(expDigits, 0, 4)));
  return out;
}

// Layouts for CurrencyFormat and NegCurrFormat: '$' stands for CurrencyString, '1' stands for the
// number, and every other character is copied.
constexpr const char* kNegCurrFormats[16] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                             "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
constexpr const char* kCurrFormats[4] = {"$1", "1$", "$ 1", "1 $"};

// Rounds to decimals places within precision significant digits. For example, 1234.567 with
// decimals 2 keeps min(18, 4 + 2) = 6 digits, "123457", and gives "1234.57".
String FixedText(double value, TFloatFormat format, int precision, int decimals, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kMaxPrecision);
  decimals = std::clamp(decimals, 0, kMaxPrecision);
  const TFloatRec rec = FloatToDecimal(value, precision, decimals);
  // A value whose integer digits exceed precision falls back to the general form with no minimum
  // exponent digits.
  if (!rec.Digits.empty() && rec.Exponent > precision) return GeneralText(value, precision, 0, fs);
  std::string intDigits = IntegerDigits(rec);
  if (intDigits.empty()) intDigits = "0";
  String number = format == ffFixed ? Ascii(intDigits) : GroupThousands(intDigits, fs.ThousandSeparator);
  if (decimals > 0) {
    number.push_back(fs.DecimalSeparator);
    for (int i = 0; i < decimals; ++i) number.push_back(static_cast<Char>(FractionDigit(rec, i)));
  }
  // The sign appears only when FloatToDecimal left digits, so -0.001 with two decimals gives
  // "0.00" with no sign.
  if (format != ffCurrency) return rec.Negative ? u"-" + number : number;
  // The masks keep any settings value inside the tables, so NegCurrFormat 17 uses layout 1.
  const char* pattern = rec.Negative ? kNegCurrFormats[fs.NegCurrFormat & 15] : kCurrFormats[fs.CurrencyFormat & 3];
  String out;
  for (const char* p = pattern; *p; ++p) {
    if (*p == '$') {
      out += fs.CurrencyString;
    } else if (*p == '1') {
      out += number;
    } else {
      out.push_back(static_cast<Char>(*p));
    }
  }
  return out;
}

// Non-finite values give fixed texts. For ffGeneral and ffExponent, digits is the minimum number
// of exponent digits; for the other three formats it is the number of decimals.
String FloatToText(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  switch (format) {
    case ffGeneral:
      return GeneralText(value, precision, digits, fs);
    case ffExponent:
      return ExponentText(value, precision, digits, fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency:
      return FixedText(value, format, precision, digits, fs);
  }
  // Reached only by a format value outside the enumerators, which is written in general form.
  return GeneralText(value, precision, digits, fs);
}

}  // namespace

// ---------------------------------------------------------------- SysUtils part

TFloatRec FloatToDecimal(double value, Integer precision, Integer decimals) {
  // NaN and infinity are flagged and get no digits. Zero, and anything that rounds to zero,
  // returns the record as default-built. The sign comes from signbit and is set only for a nonzero
  // result.
  TFloatRec rec;
  if (std::isnan(value)) {
    rec.NaN = true;
    return rec;
  }
  if (std::isinf(value)) {
    rec.Infinite = true;
    rec.Negative = value < 0;
    return rec;
  }
  precision = std::clamp(precision, 1, kMaxPrecision);
  rtl_detail::ExactDecimal exact = rtl_detail::Expand(value);
  if (exact.digits.empty()) return rec;
  // keep counts significant digits: at most precision, and no more than reach decimals places past
  // the point. For example, 0.004 with decimals 2 has exponent -2, so keep is 0 and the value
  // rounds to zero; 0.006 rounds up to 0.01.
  const long long keep = std::min<long long>(precision, static_cast<long long>(exact.exponent) + decimals);
  rtl_detail::RoundDigits(exact, keep, false);
  if (exact.digits.empty()) return rec;  // rounded to zero: no sign
  rec.Digits = std::move(exact.digits);
  rec.Exponent = exact.exponent;
  rec.Negative = std::signbit(value);
  return rec;
}

String FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits,
                   const TFormatSettings& settings) {
  return FloatToText(value, format, precision, digits, settings);
}

String FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits) {
  return FloatToText(value, format, precision, digits, FormatSettings);
}

String FloatToStr(double value, const TFormatSettings& settings) {
  return FloatToText(value, ffGeneral, 15, 0, settings);
}

String FloatToStr(double value) { return FloatToStr(value, FormatSettings); }

// ---------------------------------------------------------------- TVarRec

String TVarRec::AsString() const {
  // A Char argument gives a one-character string. Text held as UTF-8 is converted to UTF-16 on
  // each call.
  if (FKind == Kind::Char) return String(1, FChar);
  if (FIsUtf8) return UTF8ToUTF16(FUtf8);
  return String(FText);
}

// ---------------------------------------------------------------- Format

namespace {

// The message shows at most the first 31 characters of the format text. missing chooses between
// the no-argument text and the mismatch text.
[[noreturn]] void FormatError(bool missing, const String& fmt) {
  const String shown = fmt.substr(0, 31);
  if (missing) throw EConvertError(StringReplace(u"No argument for format '%s'", u"%s", shown, rfReplaceAll));
  throw EConvertError(StringReplace(u"Format '%s' invalid or incompatible with argument", u"%s", shown, rfReplaceAll));
}

String PadNumber(String digits, int minDigits) {
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), u'0');
  return digits;
}

String HexOf(UInt64 v) { return IntToHex(v, 0); }

// One conversion of a format text: "%[index:][-][width][.precision]type".
struct FormatSpec {
  bool left = false;
  // 0 means no padding.
  long long width = 0;
  // -1 means no precision was given.
  long long precision = -1;
  Char type = 0;  // in lower case
};

// A format text read from its start, handing out the arguments in turn.
struct FormatReader {
  // Held by reference, so the reader must not outlive the caller's string.
  const String& fmt;
  std::span<const TVarRec> args;
  // Position in fmt; FormatImpl advances this same counter through a reference.
  std::size_t i = 0;
  // Index of the next argument that NextArg hands out.
  std::size_t argIndex = 0;

  const TVarRec& NextArg() {
    if (argIndex >= args.size()) FormatError(true, fmt);
    return args[argIndex++];
  }

  // A number or '*' (an integer argument); -1 when neither is there.
  long long ReadNumber(bool& present) {
    const std::size_t n = fmt.size();
    present = false;
    // A '*' takes its value from the next argument, which must be of the Integer kind and may be
    // negative.
    if (i < n && fmt[i] == u'*') {
      ++i;
      present = true;
      const TVarRec& a = NextArg();
      if (a.VType() != TVarRec::Kind::Integer) FormatError(false, fmt);
      return a.AsInt64();
    }
    long long v = 0;
    while (i < n && fmt[i] >= u'0' && fmt[i] <= u'9') {
      present = true;
      // Digits beyond a value of 100000000 are still consumed but no longer added, which keeps v
      // from overflowing.
      if (v < 100000000) v = v * 10 + (fmt[i] - u'0');
      ++i;
    }
    // With neither a '*' nor a digit, the result is 0 and present stays false.
    return v;
  }

  // The conversion after a '%'; an "index:" moves the next argument there.
  FormatSpec ReadSpec() {
    const std::size_t n = fmt.size();
    FormatSpec spec;
    bool present = false;
    const std::size_t start = i;
    // Leading digits are an argument index only when a ':' follows. Otherwise the position is put
    // back so they are read again as the width, as in "%5d".
    if (i < n && fmt[i] >= u'0' && fmt[i] <= u'9') {
      const long long v = ReadNumber(present);
      if (i < n && fmt[i] == u':') {
        // Later conversions continue from this index, so "%1:s %s" shows arguments 1 and 2.
        argIndex = static_cast<std::size_t>(v);
        ++i;
      } else {
        i = start;
      }
    } else if (i + 1 < n && fmt[i] == u'*' && fmt[i + 1] == u':') {
      // "*:" takes the index from an Integer argument, and a negative index is an error.
      const long long v = ReadNumber(present);
      if (v < 0) FormatError(false, fmt);
      argIndex = static_cast<std::size_t>(v);
      ++i;
    }
    if (i < n && fmt[i] == u'-') {
      spec.left = true;
      ++i;
    }
    spec.width = ReadNumber(present);
    // A negative '*' width left-justifies, just as a '-' does.
    if (spec.width < 0) {
      spec.left = true;
      spec.width = -spec.width;
    }
    if (i < n && fmt[i] == u'.') {
      ++i;
      spec.precision = ReadNumber(present);
      // A negative '*' precision counts as none.
      if (spec.precision < 0) spec.precision = -1;
    }
    // A '%' at the very end of the text, or a spec with no type letter, raises the mismatch error.
    if (i >= n) FormatError(false, fmt);
    spec.type = fmt[i++];
    // Only ASCII capitals are lowered, so "%D" works as "%d".
    if (spec.type >= u'A' && spec.type <= u'Z') spec.type = static_cast<Char>(spec.type + 32);
    return spec;
  }
};

// "%d", "%u", "%x": a 32-bit argument is shown as 32 bits unsigned.
String IntegerText(const FormatSpec& spec, const TVarRec& a) {
  const Int64 v = a.AsInt64();
  bool negative = false;
  String digits;
  if (spec.type == u'x') {
    // For the Integer kind only the low 32 bits count, so -1 gives 4294967295 under %u and its
    // 32-bit hex under %x. Other kinds use all 64 bits.
    const UInt64 bits = a.VType() == TVarRec::Kind::Integer ? static_cast<std::uint32_t>(v) : static_cast<UInt64>(v);
    digits = HexOf(bits);
  } else if (spec.type == u'u') {
    const UInt64 bits = a.VType() == TVarRec::Kind::Integer ? static_cast<std::uint32_t>(v) : static_cast<UInt64>(v);
    digits = UIntToStr(bits);
  } else if (a.VType() == TVarRec::Kind::UInt64) {
    digits = UIntToStr(static_cast<UInt64>(v));
  } else {
    negative = v < 0;
    // The magnitude is taken as 0 - v in unsigned arithmetic. This also works for the smallest
    // Int64, whose negation does not fit a signed value.
    digits = UIntToStr(negative ? UInt64(0) - static_cast<UInt64>(v) : static_cast<UInt64>(v));
  }
  // Precision is a minimum digit count, capped at 4096 and applied before the sign, so -5 under
  // "%.3d" gives "-005". No precision (-1) pads nothing.
  String text = PadNumber(digits, static_cast<int>(std::min<long long>(spec.precision, 4096)));
  if (negative) text.insert(0, 1, u'-');
  return text;
}

// "%e", "%f", "%g", "%n", "%m".
String FloatArgText(const FormatSpec& spec, double v, const TFormatSettings& fs) {
  // Precision is capped at 1000 here, and FloatToText clamps it again to at most 18.
  const int p = static_cast<int>(std::min<long long>(spec.precision, 1000));
  switch (spec.type) {
    case u'e':
      // %e gives precision significant digits, 15 by default, with a three-digit exponent.
      return FloatToText(v, ffExponent, p < 0 ? 15 : p, 3, fs);
    case u'f':
      // For %f and %n, precision is the number of decimals, 2 by default, within 18 significant
      // digits.
      return FloatToText(v, ffFixed, kMaxPrecision, p < 0 ? 2 : p, fs);
    case u'g':
      return FloatToText(v, ffGeneral, p < 0 ? 15 : p, 0, fs);
    case u'n':
      return FloatToText(v, ffNumber, kMaxPrecision, p < 0 ? 2 : p, fs);
    default:
      // %m is the only other type ArgumentText sends here; its decimals default to
      // CurrencyDecimals.
      return FloatToText(v, ffCurrency, kMaxPrecision, p < 0 ? fs.CurrencyDecimals : p, fs);
  }
}

// The text of one conversion, from the argument it takes.
String ArgumentText(FormatReader& reader, const FormatSpec& spec, const TFormatSettings& fs) {
  const String& fmt = reader.fmt;
  // Each conversion takes exactly one argument beyond any taken by '*' in its spec. An argument of
  // the wrong kind raises the mismatch error.
  switch (spec.type) {
    case u'd':
    case u'u':
    case u'x': {
      const TVarRec& a = reader.NextArg();
      if (!a.IsInteger()) FormatError(false, fmt);
      return IntegerText(spec, a);
    }
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u'm': {
      const TVarRec& a = reader.NextArg();
      if (a.VType() != TVarRec::Kind::Extended) FormatError(false, fmt);
      return FloatArgText(spec, a.AsDouble(), fs);
    }
    case u's': {
      const TVarRec& a = reader.NextArg();
      if (a.VType() != TVarRec::Kind::String && a.VType() != TVarRec::Kind::Char) FormatError(false, fmt);
      String text = a.AsString();
      // For %s the precision is a maximum length, so "%.3s" of "abcdef" gives "abc".
      if (spec.precision >= 0 && static_cast<long long>(text.size()) > spec.precision)
        text.resize(static_cast<std::size_t>(spec.precision));
      return text;
    }
    case u'p': {
      const TVarRec& a = reader.NextArg();
      if (a.VType() != TVarRec::Kind::Pointer) FormatError(false, fmt);
      // Pointers are written in hex, padded to two digits per pointer byte: 16 digits on a 64-bit
      // build.
      return IntToHex(static_cast<UInt64>(reinterpret_cast<std::uintptr_t>(a.AsPointer())),
                      static_cast<Integer>(sizeof(void*) * 2));
    }
    default:
      FormatError(false, fmt);
  }
}

void PadToWidth(String& text, const FormatSpec& spec) {
  // Width is only a minimum; longer text is never cut.
  if (static_cast<long long>(text.size()) >= spec.width) return;
  const std::size_t pad = static_cast<std::size_t>(spec.width) - text.size();
  if (spec.left) {
    text.append(pad, u' ');
  } else {
    text.insert(0, pad, u' ');
  }
}

String FormatImpl(const TFormatSettings& fs, const String& fmt, std::span<const TVarRec> args) {
  String out;
  const std::size_t n = fmt.size();
  FormatReader reader{fmt, args};
  // i aliases the reader's position, so ReadSpec and this loop move through fmt together.
  std::size_t& i = reader.i;
  while (i < n) {
    const Char c = fmt[i];
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    ++i;
    // "%%" yields one '%' and takes no argument.
    if (i < n && fmt[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    const FormatSpec spec = reader.ReadSpec();
    String text = ArgumentText(reader, spec, fs);
    PadToWidth(text, spec);
    out += text;
  }
  return out;
}

}  // namespace

// Every overload forwards to FormatImpl; those without settings use the global FormatSettings.
String Format(const TFormatSettings& settings, const String& fmt, std::span<const TVarRec> args) {
  return FormatImpl(settings, fmt, args);
}

String Format(const TFormatSettings& settings, const String& fmt, std::initializer_list<TVarRec> args) {
  return FormatImpl(settings, fmt, std::span<const TVarRec>(args.begin(), args.size()));
}

String Format(const String& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& settings) {
  return FormatImpl(settings, fmt, std::span<const TVarRec>(args.begin(), args.size()));
}

String Format(const String& fmt, std::initializer_list<TVarRec> args) {
  return FormatImpl(FormatSettings, fmt, std::span<const TVarRec>(args.begin(), args.size()));
}

String Format(const String& fmt, std::span<const TVarRec> args) { return FormatImpl(FormatSettings, fmt, args); }

// ---------------------------------------------------------------- FormatFloat

namespace {

struct Token {
  // A parsed piece of a FormatFloat section; only the fields named for its kind are used.
  enum Kind { Literal, IntDigit, FracDigit, Point, Exponent } kind;
  String text;           // Literal
  int index = 0;         // IntDigit / FracDigit: 0-based from the left
  Char expChar = u'E';   // Exponent
  bool expPlus = false;  // Exponent: "E+" shows '+'
  int expDigits = 0;     // Exponent: minimum digits
};

struct Section {
  std::vector<Token> tokens;
  // Number of digit placeholders before the point; fracCount counts those after it.
  int intCount = 0;
  int fracCount = 0;
  int firstIntZero = -1;  // index of the first '0' before the point
  int lastFracZero = -1;  // index of the last '0' after the point
  // Set by a ',' anywhere in the section; the commas themselves are not written.
  bool thousands = false;
  // Set by the first E+ or E- marker; any later marker is literal text.
  bool scientific = false;
};

std::vector<String> SplitSections(const String& fmt) {
  // Splits on ';' outside quotes and keeps the quotes in the section text for ParseSection. There
  // is always at least one section, and "0;;" gives three, the last two empty.
  std::vector<String> sections(1);
  Char quote = 0;
  for (Char c : fmt) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';') {
      sections.emplace_back();
      continue;
    }
    sections.back().push_back(c);
  }
  return sections;
}

Section ParseSection(const String& s) {
  Section sec;
  bool seenPoint = false;
  const std::size_t n = s.size();
  auto literal = [&](Char c) {
    // Consecutive literal characters merge into one Literal token.
    if (sec.tokens.empty() || sec.tokens.back().kind != Token::Literal) sec.tokens.push_back(Token{Token::Literal, {}});
    sec.tokens.back().text.push_back(c);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const Char c = s[i];
    if (c == u'\'' || c == u'"') {
      // Text between matching quotes is literal and the quotes are dropped; an unclosed quote runs
      // to the end.
      std::size_t j = i + 1;
      while (j < n && s[j] != c) literal(s[j++]);
      i = j;  // on the closing quote (or past the end)
    } else if (c == u'0' || c == u'#') {
      if (!seenPoint) {
        Token t{Token::IntDigit, {}};
        t.index = sec.intCount;
        if (c == u'0' && sec.firstIntZero < 0) sec.firstIntZero = sec.intCount;
        ++sec.intCount;
        sec.tokens.push_back(t);
      } else {
        Token t{Token::FracDigit, {}};
        t.index = sec.fracCount;
        if (c == u'0') sec.lastFracZero = sec.fracCount;
        ++sec.fracCount;
        sec.tokens.push_back(t);
      }
    } else if (c == u'.' && !seenPoint) {
      // Only the first '.' is the decimal point; a later one is copied as literal text.
      seenPoint = true;
      sec.tokens.push_back(Token{Token::Point, {}});
    } else if (c == u',') {
      sec.thousands = true;
    } else if ((c == u'E' || c == u'e') && !sec.scientific && i + 1 < n && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
      // An E not followed by '+' or '-' falls through to literal text.
      Token t{Token::Exponent, {}};
      t.expChar = c;
      t.expPlus = s[i + 1] == u'+';
      // Skips the E and its sign, then counts up to four '0' after it as the minimum exponent
      // digits, so "E+00" gives 2.
      i += 2;
      while (i < n && s[i] == u'0' && t.expDigits < 4) {
        ++t.expDigits;
        ++i;
      }
      // Steps back one so the for loop's increment lands on the first character after the marker.
      --i;
      sec.scientific = true;
      sec.tokens.push_back(t);
    } else {
      literal(c);
    }
  }
  return sec;
}

bool HasPlaceholders(const Section& sec) { return sec.intCount + sec.fracCount > 0; }

TFloatRec RoundFor(const Section& sec, double magnitude) {
  // Scientific sections round to as many significant digits as they have placeholders, at least
  // one. Other sections round to fracCount decimals within 18 significant digits.
  if (sec.scientific) return FloatToDecimal(magnitude, std::max(1, sec.intCount + sec.fracCount), kNoDecimalLimit);
  return FloatToDecimal(magnitude, kMaxPrecision, sec.fracCount);
}

String ApplySection(const Section& sec, const TFloatRec& rec, bool minus, const TFormatSettings& fs) {
  std::string intDigits;
  std::string fracDigits;
  int exponent = 0;
  if (sec.scientific) {
    // The first intCount digits go before the point and the rest after it, and the exponent shifts
    // to match. For example, 1234.5 under "0.00E+00" rounds to "123" with exponent 4 and gives
    // "1.23E+03".
    const int precision = std::max(1, sec.intCount + sec.fracCount);
    std::string d = rec.Digits;
    d.append(static_cast<std::size_t>(precision) - std::min<std::size_t>(d.size(), precision), '0');
    intDigits = d.substr(0, static_cast<std::size_t>(sec.intCount));
    fracDigits = d.substr(static_cast<std::size_t>(sec.intCount));
    exponent = rec.Digits.empty() ? 0 : rec.Exponent - sec.intCount;
  } else {
    intDigits = IntegerDigits(rec);
    // Digits from the first '0' up to the point are always shown. "#0.00" has firstIntZero 1 and
    // intCount 2, so 0.5 keeps one integer digit and gives "0.50".
    const int minDigits = sec.firstIntZero < 0 ? 0 : sec.intCount - sec.firstIntZero;
    if (static_cast<int>(intDigits.size()) < minDigits)
      intDigits.insert(0, static_cast<std::size_t>(minDigits) - intDigits.size(), '0');
    for (int k = 0; k < sec.fracCount; ++k) fracDigits.push_back(FractionDigit(rec, k));
  }
  // Optional trailing decimals ('#') are dropped when zero.
  int shownFrac = static_cast<int>(fracDigits.size());
  while (shownFrac > sec.lastFracZero + 1 && fracDigits[static_cast<std::size_t>(shownFrac) - 1] == '0') --shownFrac;

  const int p = static_cast<int>(intDigits.size());
  const bool group = sec.thousands && !sec.scientific;
  String out;
  if (minus) out.push_back(u'-');
  auto putInt = [&](int from, int to) {  // digits [from, to) of intDigits
    for (int q = from; q < to; ++q) {
      out.push_back(static_cast<Char>(intDigits[static_cast<std::size_t>(q)]));
      const int left = p - q - 1;
      if (group && left > 0 && left % 3 == 0 && fs.ThousandSeparator != 0) out.push_back(fs.ThousandSeparator);
    }
  };
  // intDone starts false only when the section has no integer placeholder and there are integer
  // digits. For example, ".00" for 12.5 then gives "12.50".
  bool intDone = sec.intCount > 0 || p == 0;  // integer digits need a place of their own?
  for (const Token& t : sec.tokens) {
    switch (t.kind) {
      case Token::Literal:
        out += t.text;
        break;
      case Token::IntDigit: {
        // Placeholders are matched to digits from the right, and the leftmost one also writes
        // every surplus digit in front. So "#0" with 12345 writes "1234" at index 0 and "5" at
        // index 1, while placeholders left of all digits write nothing.
        const int at = p - (sec.intCount - t.index);  // the digit this placeholder stands for
        if (t.index == 0) {
          putInt(0, std::max(0, at + 1));
        } else if (at >= 0) {
          putInt(at, at + 1);
        }
        break;
      }
      case Token::Point:
      case Token::FracDigit:
      case Token::Exponent:
        if (!intDone) {  // no integer placeholder: the integer digits go first
          putInt(0, p);
          intDone = true;
        }
        if (t.kind == Token::Point) {
          // The point appears only when a fractional digit does, so "0.##" of 2 gives "2".
          if (shownFrac > 0) out.push_back(fs.DecimalSeparator);
        } else if (t.kind == Token::FracDigit) {
          if (t.index < shownFrac) out.push_back(static_cast<Char>(fracDigits[static_cast<std::size_t>(t.index)]));
        } else {
          out.push_back(t.expChar);
          // A negative exponent always shows '-'; '+' appears only for an E+ marker.
          if (exponent < 0) {
            out.push_back(u'-');
          } else if (t.expPlus) {
            out.push_back(u'+');
          }
          out += Ascii(PadExponent(exponent, t.expDigits));
        }
        break;
    }
  }
  return out;
}

}  // namespace

String FormatFloat(const String& fmt, double value, const TFormatSettings& settings) {
  // NaN and infinities skip the picture entirely.
  if (!std::isfinite(value)) return SpecialText(value);
  const std::vector<String> texts = SplitSections(fmt);
  auto sectionText = [&](std::size_t k) -> const String& {
    if (k < texts.size() && !texts[k].empty()) return texts[k];
    return texts[0];
  };
  // Section 1 is for negatives and section 2 for exact zero, each only when present and non-empty;
  // otherwise section 0 is used.
  std::size_t chosen = 0;
  if (value < 0 && texts.size() > 1 && !texts[1].empty()) chosen = 1;
  if (value == 0 && texts.size() > 2 && !texts[2].empty()) chosen = 2;
  const String& text = sectionText(chosen);
  // An empty picture, or an empty first section, falls back to the general form with 15 digits.
  if (text.empty()) return FloatToText(value, ffGeneral, 15, 0, settings);
  const Section sec = ParseSection(text);
  const double magnitude = std::fabs(value);
  TFloatRec rec = RoundFor(sec, magnitude);
  if (rec.Digits.empty() && chosen != 2) {
    // Rounded to zero: the zero section, else the positive one, unsigned.
    const String& zeroText = texts.size() > 2 && !texts[2].empty() ? texts[2] : texts[0];
    if (zeroText.empty()) return FloatToText(0.0, ffGeneral, 15, 0, settings);
    const Section zero = ParseSection(zeroText);
    // The zero section is parsed and rounded on its own, since its placeholders can differ from
    // the chosen section's.
    return ApplySection(zero, RoundFor(zero, 0.0), false, settings);
  }
  // A section with no placeholders prints only its literals, so its digits are cleared.
  if (!HasPlaceholders(sec)) rec = TFloatRec();
  // Only section 0 gets a '-' from the code, so a negative section must write its own sign:
  // "0;(0)" shows -5 as "(5)".
  return ApplySection(sec, rec, value < 0 && chosen == 0, settings);
}

String FormatFloat(const String& fmt, double value) { return FormatFloat(fmt, value, FormatSettings); }
