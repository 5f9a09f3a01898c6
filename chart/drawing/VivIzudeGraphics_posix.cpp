/*
 * Turns a system colour into a fixed TColor looked up in a built-in scheme table by its system
 * colour index, and returns any other colour unchanged.
 */
#include "chart/drawing/VivIzudeGraphics.h"
#include <iterator>

namespace {
// Windows' default colour scheme, by system colour index, as TColor values.
constexpr TColor DefaultScheme[] = {0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
                                    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
                                    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
                                    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
}  // namespace

TColor ResolveDrawingColor(TColor AColor) {
  if (!IsSystemColor(AColor)) return AColor;
  const int Index = SysColorIndex(AColor);
  // An index at or past the end of the table yields 0 instead of reading beyond it.
  return Index < static_cast<int>(std::size(DefaultScheme)) ? DefaultScheme[Index] : 0;
}
