#pragma once
// Internal to the listing parser (ftplist.cpp and its mask compiler,
// ftplist_mask.cpp): the small readers of a listing's fields. A field is
// bytes of the line; blanks are the space character only, and a number is
// what these say it is, the same in the parser's checks and in the checks a
// compiled mask runs while it matches.
#include <array>
#include <cstdint>
#include <string_view>

#include "rtl/Types.h"

namespace ftplist_detail {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool AllDigits(std::string_view s) {
  for (const char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

template <class C>
std::basic_string_view<C> TrimBlanksView(std::basic_string_view<C> s) {
  while (!s.empty() && s.front() == C(' ')) s.remove_prefix(1);
  while (!s.empty() && s.back() == C(' ')) s.remove_suffix(1);
  return s;
}

inline std::string_view TrimTrailingBlanksView(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

inline void TrimTrailingBlanks(AnsiString& s) { s.resize(TrimTrailingBlanksView(s).size()); }

inline void TrimBlanksInPlace(AnsiString& s) {
  const std::string_view t = TrimBlanksView(std::string_view(s));
  if (t.size() != s.size()) s.assign(t);
}

// Decimal number as the listing fields are read: leading blanks, an optional
// sign, digits and nothing else; it must fit in 64 bits.
template <class C>
bool ParseDecimal(std::basic_string_view<C> s, Int64& value) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && s[i] == C(' ')) ++i;
  bool negative = false;
  if (i < n && (s[i] == C('+') || s[i] == C('-'))) negative = s[i++] == C('-');
  if (i == n) return false;
  UInt64 v = 0;
  if (n - i <= 18) {  // cannot overflow
    for (; i < n; ++i) {
      const auto d = static_cast<UInt64>(s[i]) - static_cast<UInt64>('0');
      if (d > 9) return false;
      v = v * 10 + d;
    }
  } else {
    const UInt64 limit = negative ? UInt64(1) << 63 : (UInt64(1) << 63) - 1;
    for (; i < n; ++i) {
      const auto d = static_cast<UInt64>(s[i]) - static_cast<UInt64>('0');
      if (d > 9 || v > (limit - d) / 10) return false;
      v = v * 10 + d;
    }
  }
  value = negative ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
  return true;
}

template <class C>
Int64 Int64Or(std::basic_string_view<C> s, Int64 fallback) {
  Int64 v;
  return ParseDecimal(s, v) ? v : fallback;
}

// A 32-bit number; text that is no number or does not fit gives fallback.
template <class C>
Int64 IntOr(std::basic_string_view<C> s, Int64 fallback) {
  Int64 v;
  return ParseDecimal(s, v) && v >= INT32_MIN && v <= INT32_MAX ? v : fallback;
}

inline bool InRange(std::string_view s, Int64 lo, Int64 hi) {
  Int64 v;
  return ParseDecimal(s, v) && v >= lo && v <= hi;
}

// An empty field passes; otherwise it is trimmed in place and must be a
// number from lo to hi.
inline bool CheckNumberField(AnsiString& field, Int64 lo, Int64 hi) {
  if (field.empty()) return true;
  TrimBlanksInPlace(field);
  return InRange(field, lo, hi);
}

constexpr std::array<bool, 256> MakePermissionChars() {
  std::array<bool, 256> chars{};
  for (unsigned char c : std::string_view("-abcdhlprstwxy")) chars[c] = true;
  return chars;
}
inline constexpr std::array<bool, 256> kPermissionChars = MakePermissionChars();

inline bool IsPermissionChar(char c) { return kPermissionChars[static_cast<unsigned char>(c)]; }

}  // namespace ftplist_detail
