/*
 * Recognizes an enhanced or a placeable metafile by its leading bytes. ReadMetafileHeader then
 * checks each stated size against the buffer and fills a TMetafileHeader with the range of record
 * bytes and the picture's extent, throwing EInvalidGraphic on any mismatch. PixelWidth and
 * PixelHeight turn that extent into pixels at a given resolution.
 */
#include "imaging/MetafileHeader.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Little-endian reads; the caller has checked the bounds.
Cardinal U32(const Byte* P) {
  return Cardinal(P[0]) | (Cardinal(P[1]) << 8) | (Cardinal(P[2]) << 16) | (Cardinal(P[3]) << 24);
}
Integer I32(const Byte* P) { return static_cast<Integer>(U32(P)); }
Word U16(const Byte* P) { return static_cast<Word>(P[0] | (P[1] << 8)); }
SmallInt I16(const Byte* P) { return static_cast<SmallInt>(U16(P)); }

[[noreturn]] void Invalid() { throw EInvalidGraphic(u"Invalid metafile"); }

bool IsEnhanced(const Byte* Data, std::size_t Size) {
  // An EMF starts with record type 1 and has the signature at byte 40, so 44 bytes must be present
  // before either is read.
  return Size >= 44 && U32(Data) == 1 && U32(Data + 40) == EnhancedMetafileSignature;
}
bool IsPlaceable(const Byte* Data, std::size_t Size) { return Size >= 4 && U32(Data) == PlaceableMetafileKey; }

// Rounds to the nearest pixel and clamps to 1..32767; a divisor or resolution of zero or less
// gives 1. Example: an EMF frame 2540 wide (one inch) at 96 dpi gives (243840 + 1270) / 2540 = 96.
Integer ToPixels(Int64 Extent, Integer Dpi, Int64 PerInch) {
  if (PerInch <= 0 || Dpi <= 0) return 1;
  const Int64 Pixels = (Extent * Dpi + PerInch / 2) / PerInch;
  return static_cast<Integer>(std::clamp<Int64>(Pixels, 1, 32767));
}

}  // namespace

Integer TMetafileHeader::PixelWidth(Integer Dpi) const {
  return ToPixels(ExtentX, Dpi, Kind == TMetafileKind::mkEnhanced ? 2540 : UnitsPerInch);
}

Integer TMetafileHeader::PixelHeight(Integer Dpi) const {
  return ToPixels(ExtentY, Dpi, Kind == TMetafileKind::mkEnhanced ? 2540 : UnitsPerInch);
}

bool IsMetafileData(const Byte* Data, std::size_t Size) {
  return Data && (IsEnhanced(Data, Size) || IsPlaceable(Data, Size));
}

TMetafileHeader ReadMetafileHeader(const Byte* Data, std::size_t Size) {
  TMetafileHeader H;
  if (!Data) Invalid();
  if (IsEnhanced(Data, Size)) {
    if (Size < EnhancedMetafileMinHeaderSize) Invalid();
    const Cardinal HeaderSize = U32(Data + 4);
    const Cardinal Bytes = U32(Data + 48);
    // Checks run in order: the header must fit inside the stated total, and the stated total must
    // fit inside the buffer.
    if (HeaderSize < EnhancedMetafileMinHeaderSize || HeaderSize > Bytes || Bytes > Size) Invalid();
    H.Kind = TMetafileKind::mkEnhanced;
    H.RecordsOffset = 0;
    H.RecordsSize = Bytes;
    // The frame, in hundredths of a millimetre.
    H.ExtentX = Int64(I32(Data + 32)) - I32(Data + 24);
    H.ExtentY = Int64(I32(Data + 36)) - I32(Data + 28);
  } else if (IsPlaceable(Data, Size)) {
    constexpr std::size_t WmfHeaderSize = 18;
    if (Size < PlaceableMetafileHeaderSize + WmfHeaderSize) Invalid();
    Word Sum = 0;
    // The checksum is the XOR of the first ten 16-bit words, which must equal the word at byte 20.
    for (std::size_t I = 0; I < 20; I += 2) Sum ^= U16(Data + I);
    if (Sum != U16(Data + 20)) Invalid();
    H.Kind = TMetafileKind::mkPlaceable;
    H.UnitsPerInch = U16(Data + 14);
    // abs keeps an extent positive when the box is given right to left. Int64 holds any difference
    // of two 16-bit values.
    H.ExtentX = std::abs(Int64(I16(Data + 10)) - I16(Data + 6));
    H.ExtentY = std::abs(Int64(I16(Data + 12)) - I16(Data + 8));
    const Byte* Wmf = Data + PlaceableMetafileHeaderSize;
    const Word Type = U16(Wmf);
    const Word HeaderWords = U16(Wmf + 2);
    // Example: a stated size of 100 words is 200 bytes, which must be at least the 18-byte WMF
    // header and fit in what follows the 22-byte placeable header.
    const Int64 RecordBytes = Int64(U32(Wmf + 6)) * 2;  // the stated size is in 16-bit words
    if ((Type != 1 && Type != 2) || HeaderWords != WmfHeaderSize / 2 || RecordBytes < Int64(WmfHeaderSize) ||
        RecordBytes > Int64(Size - PlaceableMetafileHeaderSize))
      Invalid();
    H.RecordsOffset = PlaceableMetafileHeaderSize;
    H.RecordsSize = static_cast<std::size_t>(RecordBytes);
    if (H.UnitsPerInch == 0) Invalid();
  } else {
    Invalid();
  }
  // An EMF frame is not passed through abs, so a reversed or empty frame is rejected here.
  if (H.ExtentX <= 0 || H.ExtentY <= 0) Invalid();
  return H;
}
