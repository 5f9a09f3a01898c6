#pragma once
// UTF-8 <-> UTF-16 conversion, and the one UTF-8 decoder every reader of
// outside text uses, with a policy for ill-formed input.
#include <string_view>

#include "rtl/Types.h"

inline constexpr char32_t Utf8Replacement = 0xFFFD;

// What the decoder makes of an ill-formed sequence.
enum TUtf8Policy {
  // One U+FFFD for each ill-formed part. Only the leads of well-formed
  // UTF-8 (C2..F4) start a sequence: any other byte is a part on its own.
  upReplace,
  // The same, except that every byte C0..FD starts a sequence of the length
  // it announces (the old five- and six-byte forms included): an overlong
  // or out-of-range sequence is one U+FFFD as a whole.
  upReplaceWholeForms,
  // The text is refused at the first ill-formed sequence (the caller may
  // then read it in another encoding). Leads as for upReplace.
  upFail,
};

enum TUtf8Step {
  u8CodePoint,  // a code point was decoded
  u8Invalid,    // an ill-formed part was consumed; the code point is U+FFFD
  u8End,        // no byte left
};

namespace Utf8Detail {
// How many continuation bytes Lead announces; 0 when it cannot start a
// sequence under Policy.
constexpr int TrailCount(int Lead, TUtf8Policy Policy) {
  if (Policy == upReplaceWholeForms) {
    return Lead >= 0xC0 && Lead <= 0xDF   ? 1
           : Lead >= 0xE0 && Lead <= 0xEF ? 2
           : Lead >= 0xF0 && Lead <= 0xF7 ? 3
           : Lead >= 0xF8 && Lead <= 0xFB ? 4
           : Lead >= 0xFC && Lead <= 0xFD ? 5
                                          : 0;
  }
  return Lead >= 0xC2 && Lead <= 0xDF ? 1 : Lead >= 0xE0 && Lead <= 0xEF ? 2 : Lead >= 0xF0 && Lead <= 0xF4 ? 3 : 0;
}
// The smallest code point each length may carry: below it a form is overlong.
inline constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
}  // namespace Utf8Detail

// One code point from Source, which gives `int Peek()` (the next byte,
// 0..255, or -1 at the end; it may raise instead) and `void Skip()`. The
// bytes of a sequence are consumed only while they belong to it: a byte
// that cuts one short is left to start the next. Truncated, overlong,
// surrogate and above-U+10FFFF sequences are ill-formed.
template <class TSource>
TUtf8Step DecodeUtf8CodePoint(TSource& Source, TUtf8Policy Policy, char32_t& CodePoint) {
  const int Lead = Source.Peek();
  if (Lead < 0) return u8End;
  Source.Skip();
  if (Lead < 0x80) {
    CodePoint = static_cast<char32_t>(Lead);
    return u8CodePoint;
  }
  CodePoint = Utf8Replacement;
  const int Trail = Utf8Detail::TrailCount(Lead, Policy);
  if (Trail == 0) return u8Invalid;
  char32_t Value = static_cast<char32_t>(Lead & (0x7F >> (Trail + 1)));
  for (int I = 0; I < Trail; ++I) {
    const int Next = Source.Peek();
    if (Next < 0 || (Next & 0xC0) != 0x80) return u8Invalid;
    Source.Skip();
    Value = (Value << 6) | static_cast<char32_t>(Next & 0x3F);
  }
  if (Value < Utf8Detail::Smallest[Trail] || Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF)) return u8Invalid;
  CodePoint = Value;
  return u8CodePoint;
}

// Bytes in memory as a source for DecodeUtf8CodePoint.
struct TUtf8ByteView {
  std::string_view Bytes;
  std::size_t Position = 0;
  int Peek() const { return Position < Bytes.size() ? static_cast<unsigned char>(Bytes[Position]) : -1; }
  void Skip() { ++Position; }
};

// Appends the UTF-16 units of a code point (at most U+10FFFF).
void AppendCodePoint(String& Out, char32_t CodePoint);

// Bytes decoded into Out (replaced, not appended to). False only under
// upFail, at the first ill-formed sequence; Out then holds what came before.
bool DecodeUtf8(std::string_view Bytes, String& Out, TUtf8Policy Policy);
// Whether Bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Plain ASCII is.
bool IsValidUTF8(std::string_view Bytes);

// Invalid input never raises: each ill-formed part becomes U+FFFD (upReplace).
String UTF8ToUTF16(std::string_view utf8);
AnsiString UTF16ToUTF8(std::u16string_view utf16);

// Whether C is a decimal digit of any script (Unicode category Nd, in the
// Basic Multilingual Plane): not superscripts, fractions or other numbers.
bool IsDecimalDigit(Char C);
