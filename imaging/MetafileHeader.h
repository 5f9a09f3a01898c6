#pragma once
// The headers of the two metafile formats a picture can hold: an enhanced
// metafile (EMF) and a placeable Windows metafile (a 22-byte header before
// the WMF records). Portable: it only reads the header and checks that it
// agrees with the data, so that the platform gets no record stream whose
// stated sizes run past the bytes there are. The records themselves are
// the platform's to play.
#include <cstddef>

#include "imaging/RasterImage.h"

enum class TMetafileKind { mkEnhanced, mkPlaceable };

inline constexpr Cardinal EnhancedMetafileSignature = 0x464D4520;  // " EMF" at byte 40
inline constexpr Cardinal PlaceableMetafileKey = 0x9AC6CDD7;       // the first 32-bit value
inline constexpr std::size_t PlaceableMetafileHeaderSize = 22;
inline constexpr std::size_t EnhancedMetafileMinHeaderSize = 88;

struct TMetafileHeader {
  TMetafileKind Kind = TMetafileKind::mkEnhanced;
  // The bytes the platform is handed: for an EMF from byte 0, its stated
  // length; for a placeable metafile the WMF records after the 22-byte
  // header, up to the end of their stated length.
  std::size_t RecordsOffset = 0;
  std::size_t RecordsSize = 0;
  // The picture's extent in hundredths of a millimetre (EMF frame), or in
  // the header's units with UnitsPerInch of them to the inch (placeable).
  Int64 ExtentX = 0;
  Int64 ExtentY = 0;
  Integer UnitsPerInch = 0;  // placeable only

  // The size in pixels at Dpi dots per inch, each side at least 1 and at
  // most 32767.
  Integer PixelWidth(Integer Dpi) const;
  Integer PixelHeight(Integer Dpi) const;
};

// Whether the data starts like a metafile (either kind).
bool IsMetafileData(const Byte* Data, std::size_t Size);
// The header of the metafile in Data; EInvalidGraphic "Invalid metafile"
// for data of neither kind, a header that is cut short, records that
// claim more bytes than there are, an extent that is empty or a placeable
// header with no units per inch.
TMetafileHeader ReadMetafileHeader(const Byte* Data, std::size_t Size);
