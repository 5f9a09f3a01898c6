/*
 * Converts between UTF-8 bytes and UTF-16 strings, and tells decimal digits of any script.
 * Decoding runs the header's DecodeUtf8CodePoint over a TUtf8ByteView, and AppendCodePoint writes
 * each code point as one or two UTF-16 units. UTF8ToUTF16 uses upReplace, so it never fails.
 * UTF16ToUTF8 joins surrogate pairs, turns lone surrogates into U+FFFD and writes the bytes
 * through AppendUTF8.
 */
#include "rtl/Unicode.h"

#include <algorithm>
#include <iterator>

namespace {

// The first code point of each run of ten decimal digits (category Nd) in
// the Basic Multilingual Plane, from the Unicode Character Database. The
// platforms cannot answer this alike: the C library's digit class holds the
// ASCII digits only, and Windows counts superscripts and other numbers.
constexpr Char DecimalDigitRuns[] = {0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
                                     0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
                                     0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620,
                                     0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};

// Picks one to four bytes by range, with the lead bits carrying the length. Example: U+00E9 gives
// 0xC3 0xA9.
void AppendUTF8(AnsiString& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

void AppendCodePoint(String& Out, char32_t CodePoint) {
  // Splits the 20 bits left after subtracting 0x10000 into a high and a low surrogate. Example:
  // U+1F600 gives 0xF600, then 0xD83D and 0xDE00.
  if (CodePoint >= 0x10000) {
    CodePoint -= 0x10000;
    Out.push_back(static_cast<Char>(0xD800 + (CodePoint >> 10)));
    Out.push_back(static_cast<Char>(0xDC00 + (CodePoint & 0x3FF)));
  } else {
    Out.push_back(static_cast<Char>(CodePoint));
  }
}

bool DecodeUtf8(std::string_view Bytes, String& Out, TUtf8Policy Policy) {
  Out.clear();
  Out.reserve(Bytes.size());
  TUtf8ByteView Source{Bytes};
  for (;;) {
    char32_t CodePoint;
    switch (DecodeUtf8CodePoint(Source, Policy, CodePoint)) {
      case u8End:
        return true;
      // Under the replacing policies CodePoint is already U+FFFD, so falling through appends the
      // replacement.
      case u8Invalid:
        if (Policy == upFail) return false;
        [[fallthrough]];
      case u8CodePoint:
        AppendCodePoint(Out, CodePoint);
        break;
    }
  }
}

bool IsValidUTF8(std::string_view Bytes) {
  TUtf8ByteView Source{Bytes};
  for (;;) {
    char32_t CodePoint;
    switch (DecodeUtf8CodePoint(Source, upFail, CodePoint)) {
      case u8End:
        return true;
      case u8Invalid:
        return false;
      case u8CodePoint:
        break;
    }
  }
}

String UTF8ToUTF16(std::string_view in) {
  String out;
  DecodeUtf8(in, out, upReplace);
  return out;
}

AnsiString UTF16ToUTF8(std::u16string_view in) {
  AnsiString out;
  out.reserve(in.size());
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = in[i];
    // A high surrogate is joined only with a following low one. Example: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600, and i skips the low unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = Utf8Replacement;  // lone surrogate
    }
    AppendUTF8(out, c);
  }
  return out;
}

bool IsDecimalDigit(Char C) {
  // upper_bound finds the first run start above C, and C is a digit when it lies within ten of the
  // start before it. Example: 0x0669 is a digit, 0x066A is not, and anything below 0x0030 has no
  // run before it.
  const Char* Run = std::upper_bound(std::begin(DecimalDigitRuns), std::end(DecimalDigitRuns), C);
  return Run != std::begin(DecimalDigitRuns) && C - *(Run - 1) < 10;
}
