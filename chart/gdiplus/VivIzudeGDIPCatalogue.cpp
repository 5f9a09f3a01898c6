// The rest of the wrapper family's operations: those the chart itself does
// not call, kept so that the family covers the flat API for any user (the
// drawing layer above all). Each forwards to its entry point by the
// family's rules: native handles for wrappers, a failing status kept.
#include <algorithm>
#include <new>
#include <vector>

#include "chart/gdiplus/VivIzudeGDIP.h"

namespace {
// Resolves the length handed to the text entry points: any negative Length stands for the whole
// string, so "abc" with -1 gives 3, while 2 gives 2 and 0 gives 0. A non-negative Length is passed
// through as it is and is never checked against the string's size.
INT LengthOf(const String& Text, INT Length) { return Length < 0 ? static_cast<INT>(Text.size()) : Length; }
}  // namespace

// ---------------------------------------------------------------- region
TGPRegion::TGPRegion(const TGdiPlusApi& Binding) : TGdiplusBase(Binding) {
  // Each constructor writes the creation status straight into lastResult, so a region whose native
  // object failed to build reports that failure through GetLastStatus until something replaces it.
  lastResult = Api().GdipCreateRegion(&nativeRegion);
}
// Builds the region from an integer rectangle by way of the integer entry point.
TGPRegion::TGPRegion(const TGdiPlusApi& Binding, const TGPRect& Rect) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateRegionRectI(&Rect, &nativeRegion);
}
// Rebuilds a region from Size bytes of serialized region data, the form that GetData fills.
TGPRegion::TGPRegion(const TGdiPlusApi& Binding, const BYTE* RegionData, INT Size) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateRegionRgnData(RegionData, Size, &nativeRegion);
}
// Builds the region from a GDI region handle, and records the creation status the same way as the
// other constructors.
TGPRegion::TGPRegion(const TGdiPlusApi& Binding, HRGN Region) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateRegionHrgn(Region, &nativeRegion);
}
// Static factory, unlike the HRGN constructor: it returns nullptr when creation fails. No wrapper
// is left to hold the failing status, so the null result is all the caller sees.
std::unique_ptr<TGPRegion> TGPRegion::FromHRGN(const TGdiPlusApi& Binding, HRGN Region) {
  GpRegion* R = nullptr;
  if (Binding.GdipCreateRegionHrgn(Region, &R) != Ok) return nullptr;
  return MakeGdiplus<TGPRegion>(Binding, R);
}
// Copies into a new native region. The clone's status is kept on this region, not on the returned
// wrapper, so a failed clone shows up on this object's GetLastStatus.
std::unique_ptr<TGPRegion> TGPRegion::Clone() {
  GpRegion* R = nullptr;
  Keep(Api().GdipCloneRegion(nativeRegion, &R));
  return MakeGdiplus<TGPRegion>(Api(), R);
}
// Both reset the region in place: MakeInfinite covers all of the plane and MakeEmpty covers
// nothing.
Status TGPRegion::MakeInfinite() { return Keep(Api().GdipSetInfinite(nativeRegion)); }
Status TGPRegion::MakeEmpty() { return Keep(Api().GdipSetEmpty(nativeRegion)); }
// First half of serialization. Size a buffer with this call, then fill it with GetData. A failed
// call returns 0.
UINT TGPRegion::GetDataSize() {
  UINT Size = 0;
  Keep(Api().GdipGetRegionDataSize(nativeRegion, &Size));
  return Size;
}
// BufferSize is the capacity of Buffer and should be at least GetDataSize. SizeFilled receives the
// number of bytes actually written.
Status TGPRegion::GetData(BYTE* Buffer, UINT BufferSize, UINT* SizeFilled) {
  return Keep(Api().GdipGetRegionData(nativeRegion, Buffer, BufferSize, SizeFilled));
}
// The combining methods below all change this region in place, and the CombineMode chooses the
// operation. The overload only picks the entry point by operand type: integer rectangle, float
// rectangle, path or region. Union has no region form here and Exclude has no path form.
Status TGPRegion::Intersect(const TGPRect& R) {
  return Keep(Api().GdipCombineRegionRectI(nativeRegion, &R, CombineModeIntersect));
}
Status TGPRegion::Intersect(const TGPRectF& R) {
  return Keep(Api().GdipCombineRegionRect(nativeRegion, &R, CombineModeIntersect));
}
Status TGPRegion::Intersect(const TGPGraphicsPath& P) {
  return Keep(Api().GdipCombineRegionPath(nativeRegion, P.Native(), CombineModeIntersect));
}
Status TGPRegion::Intersect(const TGPRegion& R) {
  return Keep(Api().GdipCombineRegionRegion(nativeRegion, R.Native(), CombineModeIntersect));
}
// Union grows this region to cover the operand as well.
Status TGPRegion::Union(const TGPRect& R) {
  return Keep(Api().GdipCombineRegionRectI(nativeRegion, &R, CombineModeUnion));
}
Status TGPRegion::Union(const TGPRectF& R) {
  return Keep(Api().GdipCombineRegionRect(nativeRegion, &R, CombineModeUnion));
}
Status TGPRegion::Union(const TGPGraphicsPath& P) {
  return Keep(Api().GdipCombineRegionPath(nativeRegion, P.Native(), CombineModeUnion));
}
// Xor_ keeps only the parts covered by exactly one of this region and the operand.
Status TGPRegion::Xor_(const TGPRect& R) {
  return Keep(Api().GdipCombineRegionRectI(nativeRegion, &R, CombineModeXor));
}
Status TGPRegion::Xor_(const TGPRectF& R) {
  return Keep(Api().GdipCombineRegionRect(nativeRegion, &R, CombineModeXor));
}
Status TGPRegion::Xor_(const TGPGraphicsPath& P) {
  return Keep(Api().GdipCombineRegionPath(nativeRegion, P.Native(), CombineModeXor));
}
Status TGPRegion::Xor_(const TGPRegion& R) {
  return Keep(Api().GdipCombineRegionRegion(nativeRegion, R.Native(), CombineModeXor));
}
// Exclude removes the operand's area from this region, so what remains lies in this region but
// outside the operand.
Status TGPRegion::Exclude(const TGPRect& R) {
  return Keep(Api().GdipCombineRegionRectI(nativeRegion, &R, CombineModeExclude));
}
Status TGPRegion::Exclude(const TGPRectF& R) {
  return Keep(Api().GdipCombineRegionRect(nativeRegion, &R, CombineModeExclude));
}
Status TGPRegion::Exclude(const TGPRegion& R) {
  return Keep(Api().GdipCombineRegionRegion(nativeRegion, R.Native(), CombineModeExclude));
}
// Complement is the mirror of Exclude: the result is the part of the operand that lies outside
// this region.
Status TGPRegion::Complement(const TGPRect& R) {
  return Keep(Api().GdipCombineRegionRectI(nativeRegion, &R, CombineModeComplement));
}
Status TGPRegion::Complement(const TGPRectF& R) {
  return Keep(Api().GdipCombineRegionRect(nativeRegion, &R, CombineModeComplement));
}
Status TGPRegion::Complement(const TGPGraphicsPath& P) {
  return Keep(Api().GdipCombineRegionPath(nativeRegion, P.Native(), CombineModeComplement));
}
Status TGPRegion::Complement(const TGPRegion& R) {
  return Keep(Api().GdipCombineRegionRegion(nativeRegion, R.Native(), CombineModeComplement));
}
// The REAL and INT overloads pick the float or the integer entry point. A mixed call such as
// Translate(1, 2.5f) matches neither overload better than the other, so it does not compile.
Status TGPRegion::Translate(REAL Dx, REAL Dy) { return Keep(Api().GdipTranslateRegion(nativeRegion, Dx, Dy)); }
Status TGPRegion::Translate(INT Dx, INT Dy) { return Keep(Api().GdipTranslateRegionI(nativeRegion, Dx, Dy)); }
// Applies M's transform to the region itself. M is read through its native handle and is left
// unchanged.
Status TGPRegion::Transform(const TGPMatrix& M) { return Keep(Api().GdipTransformRegion(nativeRegion, M.Native())); }
// The bounds are written into R. The integer overload and the float overload each go to their own
// entry point.
Status TGPRegion::GetBounds(TGPRect& R, const TGPGraphics& G) {
  return Keep(Api().GdipGetRegionBoundsI(nativeRegion, G.Native(), &R));
}
Status TGPRegion::GetBounds(TGPRectF& R, const TGPGraphics& G) {
  return Keep(Api().GdipGetRegionBounds(nativeRegion, G.Native(), &R));
}
// Returns nullptr when the call fails, and the status is kept.
HRGN TGPRegion::GetHRGN(const TGPGraphics& G) {
  HRGN R = nullptr;
  Keep(Api().GdipGetRegionHRgn(nativeRegion, G.Native(), &R));
  return R;
}
// These three predicates start from FALSE, so a failed call reads as not empty, not infinite or
// not equal. The failing status is still kept for GetLastStatus.
bool TGPRegion::IsEmpty(const TGPGraphics& G) {
  BOOL B = FALSE;
  Keep(Api().GdipIsEmptyRegion(nativeRegion, G.Native(), &B));
  return B != FALSE;
}
bool TGPRegion::IsInfinite(const TGPGraphics& G) {
  BOOL B = FALSE;
  Keep(Api().GdipIsInfiniteRegion(nativeRegion, G.Native(), &B));
  return B != FALSE;
}
bool TGPRegion::IsEqual(const TGPRegion& R, const TGPGraphics& G) {
  BOOL B = FALSE;
  Keep(Api().GdipIsEqualRegion(nativeRegion, R.Native(), G.Native(), &B));
  return B != FALSE;
}
// Each visibility test answers true only when the call succeeds and the native result is nonzero,
// so a failure reads as not visible. G is a pointer and is converted with NativeOf.
bool TGPRegion::IsVisible(REAL X, REAL Y, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisibleRegionPoint(nativeRegion, X, Y, NativeOf(G), &B)) == Ok && B;
}
bool TGPRegion::IsVisible(INT X, INT Y, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisibleRegionPointI(nativeRegion, X, Y, NativeOf(G), &B)) == Ok && B;
}
// The structure overloads unpack into the scalar overload whose type matches: a TGPPointF goes to
// the REAL form and a TGPPoint to the INT form. The rectangle forms below work the same way.
bool TGPRegion::IsVisible(const TGPPointF& P, const TGPGraphics* G) { return IsVisible(P.X, P.Y, G); }
bool TGPRegion::IsVisible(const TGPPoint& P, const TGPGraphics* G) { return IsVisible(P.X, P.Y, G); }
bool TGPRegion::IsVisible(REAL X, REAL Y, REAL W, REAL H, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisibleRegionRect(nativeRegion, X, Y, W, H, NativeOf(G), &B)) == Ok && B;
}
bool TGPRegion::IsVisible(INT X, INT Y, INT W, INT H, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisibleRegionRectI(nativeRegion, X, Y, W, H, NativeOf(G), &B)) == Ok && B;
}
bool TGPRegion::IsVisible(const TGPRectF& R, const TGPGraphics* G) { return IsVisible(R.X, R.Y, R.Width, R.Height, G); }
bool TGPRegion::IsVisible(const TGPRect& R, const TGPGraphics* G) { return IsVisible(R.X, R.Y, R.Width, R.Height, G); }
// Size query for GetRegionScans. Pass the same matrix to both calls so that the count matches the
// rectangles produced. A failed call returns 0.
UINT TGPRegion::GetRegionScansCount(const TGPMatrix& M) {
  UINT Count = 0;
  Keep(Api().GdipGetRegionScansCount(nativeRegion, &Count, M.Native()));
  return Count;
}
// Count is passed by address so the native call can write back the number of rectangles. Rects
// must have room for the count taken from GetRegionScansCount.
Status TGPRegion::GetRegionScans(const TGPMatrix& M, TGPRectF* Rects, INT& Count) {
  return Keep(Api().GdipGetRegionScans(nativeRegion, Rects, &Count, M.Native()));
}
Status TGPRegion::GetRegionScans(const TGPMatrix& M, TGPRect* Rects, INT& Count) {
  return Keep(Api().GdipGetRegionScansI(nativeRegion, Rects, &Count, M.Native()));
}
// Returns the recorded status and resets it to Ok, so a second call in a row returns Ok. Read it
// once per check.
Status TGPRegion::GetLastStatus() { return std::exchange(lastResult, Ok); }

// ---------------------------------------------------------------- matrix
bool TGPMatrix::IsEqual(const TGPMatrix& M) const {
  BOOL B = FALSE;
  return const_cast<TGPMatrix*>(this)->Keep(Api().GdipIsMatrixEqual(nativeMatrix, M.Native(), &B)) == Ok && B;
}

// ---------------------------------------------------------------- string format
std::unique_ptr<TGPStringFormat> TGPStringFormat::Clone() {
  // lastResult is assigned directly here. On failure the method returns nullptr and leaves the
  // failing status on this format. On success lastResult becomes Ok, and that value goes to
  // MakeGdiplus along with the new handle.
  GpStringFormat* F = nullptr;
  lastResult = Api().GdipCloneStringFormat(nativeFormat, &F);
  if (lastResult != Ok) return nullptr;
  return MakeGdiplus<TGPStringFormat>(Api(), F, lastResult);
}
// TabStops supplies Count offsets, and FirstTabOffset comes before them.
Status TGPStringFormat::SetTabStops(REAL FirstTabOffset, INT Count, const REAL* TabStops) {
  return Keep(Api().GdipSetStringFormatTabStops(nativeFormat, FirstTabOffset, Count, TabStops));
}
// Size query for GetTabStops. It returns 0 when the call fails.
INT TGPStringFormat::GetTabStopCount() {
  INT Count = 0;
  Keep(Api().GdipGetStringFormatTabStopCount(nativeFormat, &Count));
  return Count;
}
// Count is the capacity of TabStops. Take it from GetTabStopCount so the native call does not
// write past the array.
Status TGPStringFormat::GetTabStops(INT Count, REAL& FirstTabOffset, REAL* TabStops) {
  return Keep(Api().GdipGetStringFormatTabStops(nativeFormat, Count, &FirstTabOffset, TabStops));
}
Status TGPStringFormat::SetDigitSubstitution(LANGID Language, StringDigitSubstitute Substitute) {
  return Keep(Api().GdipSetStringFormatDigitSubstitution(nativeFormat, Language, Substitute));
}
// Both digit-substitution getters read the same entry point, and each passes nullptr for the half
// it does not want. On failure the starting values come back: language 0 and
// StringDigitSubstituteUser.
LANGID TGPStringFormat::GetDigitSubstitutionLanguage() {
  LANGID Language = 0;
  Keep(Api().GdipGetStringFormatDigitSubstitution(nativeFormat, &Language, nullptr));
  return Language;
}
StringDigitSubstitute TGPStringFormat::GetDigitSubstitutionMethod() {
  StringDigitSubstitute Method = StringDigitSubstituteUser;
  Keep(Api().GdipGetStringFormatDigitSubstitution(nativeFormat, nullptr, &Method));
  return Method;
}
// MeasureCharacterRanges fills one region per range set here, so its RegionCount should be taken
// from GetMeasurableCharacterRangeCount.
Status TGPStringFormat::SetMeasurableCharacterRanges(INT Count, const CharacterRange* Ranges) {
  return Keep(Api().GdipSetStringFormatMeasurableCharacterRanges(nativeFormat, Count, Ranges));
}
INT TGPStringFormat::GetMeasurableCharacterRangeCount() {
  INT Count = 0;
  Keep(Api().GdipGetStringFormatMeasurableCharacterRangeCount(nativeFormat, &Count));
  return Count;
}
Status TGPStringFormat::GetLastStatus() { return std::exchange(lastResult, Ok); }

// ---------------------------------------------------------------- fonts
INT TGPFontCollection::GetFamilyCount() {
  INT Count = 0;
  lastResult = Api().GdipGetFontCollectionFamilyCount(nativeFontCollection, &Count);
  return lastResult == Ok ? Count : 0;
}
// Fills the caller's family wrappers by way of a temporary array of native handles: the list call
// writes raw family handles, and each one is then cloned into the wrapper at the same index.
Status TGPFontCollection::GetFamilies(INT NumSought, TGPFontFamily* Families, INT& NumFound) {
  // Argument failures are stored in lastResult and also returned. NumFound is not touched on this
  // path.
  if (NumSought < 1 || !Families) return lastResult = InvalidParameter;
  // NumFound is zeroed only after the argument checks. An OutOfMemory return therefore reports
  // none found, while an InvalidParameter return leaves NumFound as the caller had it.
  NumFound = 0;
  std::vector<GpFontFamily*> Found;
  try {
    // assign may throw std::bad_alloc. The handler turns that into an OutOfMemory status so no
    // exception leaves the method.
    Found.assign(static_cast<std::size_t>(NumSought), nullptr);
  } catch (const std::bad_alloc&) {
    return lastResult = OutOfMemory;
  }
  lastResult = Api().GdipGetFontCollectionFamilyList(nativeFontCollection, NumSought, Found.data(), &NumFound);
  // The loop bound is the smaller of NumFound and NumSought, so neither array is indexed past its
  // end. For example, NumSought 4 and NumFound 2 fill Families[0] and Families[1] and leave [2]
  // and [3] untouched. The status returned is the list call's.
  if (lastResult == Ok)
    for (INT i = 0; i < std::min(NumFound, NumSought); ++i)
      Api().GdipCloneFontFamily(Found[static_cast<std::size_t>(i)], &Families[i].nativeFamily);
  return lastResult;
}

// The buffer has one slot more than the 32 characters a family name can fill.
Status TGPFontFamily::GetFamilyName(String& Name, LANGID Language) {
  WCHAR Buffer[33] = {};
  const Status S = Keep(Api().GdipGetFamilyName(nativeFamily, Buffer, Language));
  // Forcing the last slot to zero means the String constructor always finds a terminator inside
  // the array, even when the name fills all 32 slots before it.
  Buffer[32] = 0;
  // Name is emptied on failure, so a failed call never leaves the caller's earlier value in place.
  Name = S == Ok ? String(reinterpret_cast<const Char*>(Buffer)) : String();
  return S;
}
// The clone status is kept on this family and then handed to MakeGdiplus along with the new
// handle, whether or not the clone succeeded.
std::unique_ptr<TGPFontFamily> TGPFontFamily::Clone() {
  GpFontFamily* F = nullptr;
  Keep(Api().GdipCloneFontFamily(nativeFamily, &F));
  return MakeGdiplus<TGPFontFamily>(Api(), F, lastResult);
}
// Returns true only when the call succeeds and the style is reported available.
bool TGPFontFamily::IsStyleAvailable(INT Style) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsStyleAvailable(nativeFamily, Style, &B)) == Ok && B;
}
// The four metric getters return design-unit values as UINT16 and return 0 whenever the call
// fails. GetLastStatus tells a failure apart from a real zero.
UINT16 TGPFontFamily::GetEmHeight(INT Style) {
  UINT16 V = 0;
  return Keep(Api().GdipGetEmHeight(nativeFamily, Style, &V)) == Ok ? V : 0;
}
UINT16 TGPFontFamily::GetCellAscent(INT Style) {
  UINT16 V = 0;
  return Keep(Api().GdipGetCellAscent(nativeFamily, Style, &V)) == Ok ? V : 0;
}
UINT16 TGPFontFamily::GetCellDescent(INT Style) {
  UINT16 V = 0;
  return Keep(Api().GdipGetCellDescent(nativeFamily, Style, &V)) == Ok ? V : 0;
}
UINT16 TGPFontFamily::GetLineSpacing(INT Style) {
  UINT16 V = 0;
  return Keep(Api().GdipGetLineSpacing(nativeFamily, Style, &V)) == Ok ? V : 0;
}
Status TGPFontFamily::GetLastStatus() { return std::exchange(lastResult, Ok); }

// Creates the font from whatever font is currently selected into DC.
TGPFont::TGPFont(const TGdiPlusApi& Binding, HDC DC) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateFontFromDC(DC, &nativeFont);
}
// A null LogFont falls back to the DC's font instead of passing null on. The wide-character
// constructor below follows the same rule.
TGPFont::TGPFont(const TGdiPlusApi& Binding, HDC DC, const LOGFONTA* LogFont) : TGdiplusBase(Binding) {
  lastResult = LogFont ? Api().GdipCreateFontFromLogfontA(DC, LogFont, &nativeFont)
                       : Api().GdipCreateFontFromDC(DC, &nativeFont);
}
TGPFont::TGPFont(const TGdiPlusApi& Binding, HDC DC, const LOGFONTW* LogFont) : TGdiplusBase(Binding) {
  lastResult = LogFont ? Api().GdipCreateFontFromLogfontW(DC, LogFont, &nativeFont)
                       : Api().GdipCreateFontFromDC(DC, &nativeFont);
}
// Reads the HFONT's description with GetObjectA, which returns 0 when it cannot fill LogFont. A
// null HFONT, or that zero, falls back to the DC's current font. Otherwise the ANSI entry point
// builds the font from the copied description.
TGPFont::TGPFont(const TGdiPlusApi& Binding, HDC DC, HFONT Font) : TGdiplusBase(Binding) {
  LOGFONTA LogFont{};
  if (Font && ::GetObjectA(Font, sizeof(LogFont), &LogFont) != 0)
    lastResult = Api().GdipCreateFontFromLogfontA(DC, &LogFont, &nativeFont);
  else
    lastResult = Api().GdipCreateFontFromDC(DC, &nativeFont);
}
// Only lfHeight is reset before the call. The other fields keep the caller's values unless the
// native call fills them.
Status TGPFont::GetLogFontA(const TGPGraphics* G, LOGFONTA& LogFont) {
  LogFont.lfHeight = 0;
  return Keep(Api().GdipGetLogFontA(nativeFont, NativeOf(G), &LogFont));
}
Status TGPFont::GetLogFontW(const TGPGraphics* G, LOGFONTW& LogFont) {
  LogFont.lfHeight = 0;
  return Keep(Api().GdipGetLogFontW(nativeFont, NativeOf(G), &LogFont));
}
// Clones with the status kept on this font, then hands the new handle and that status to
// MakeGdiplus.
std::unique_ptr<TGPFont> TGPFont::Clone() {
  GpFont* F = nullptr;
  Keep(Api().GdipCloneFont(nativeFont, &F));
  return MakeGdiplus<TGPFont>(Api(), F, lastResult);
}
// Returns UnitWorld when the call fails.
Unit_ TGPFont::GetUnit() {
  Unit_ U = UnitWorld;
  Keep(Api().GdipGetFontUnit(nativeFont, &U));
  return U;
}
// Height as seen through G's settings. The REAL overload below asks instead for a given
// resolution, so no Graphics is needed.
REAL TGPFont::GetHeight(const TGPGraphics* G) {
  REAL H = 0;
  Keep(Api().GdipGetFontHeight(nativeFont, NativeOf(G), &H));
  return H;
}
REAL TGPFont::GetHeight(REAL Dpi) {
  REAL H = 0;
  Keep(Api().GdipGetFontHeightGivenDPI(nativeFont, Dpi, &H));
  return H;
}
// Writes the font's family straight into Family's native handle, replacing the handle it held. The
// status is recorded on both objects: on the family through KeepStatus and on this font through
// Keep. A null Family is reported as InvalidParameter on the font only.
Status TGPFont::GetFamily(TGPFontFamily* Family) {
  if (!Family) return Keep(InvalidParameter);
  const Status S = Api().GdipGetFamily(nativeFont, &Family->nativeFamily);
  Family->KeepStatus(S);
  return Keep(S);
}

// ---------------------------------------------------------------- brushes
std::unique_ptr<TGPBrush> TGPBrush::Clone() {
  // Clones with the status kept on this brush, then hands the handle and status to MakeGdiplus.
  GpBrush* B = nullptr;
  Keep(Api().GdipCloneBrush(nativeBrush, &B));
  return MakeGdiplus<TGPBrush>(Api(), B, lastResult);
}
// The -1 starting value is not any BrushType member, so it comes back only when the call fails.
BrushType TGPBrush::GetType() {
  BrushType T = static_cast<BrushType>(-1);
  Keep(Api().GdipGetBrushType(nativeBrush, &T));
  return T;
}
Status TGPBrush::GetLastStatus() { return std::exchange(lastResult, Ok); }

Status TGPSolidBrush::SetColor(ARGB Color) { return Keep(Api().GdipSetSolidFillColor(nativeBrush, Color)); }
Status TGPSolidBrush::GetColor(ARGB& Color) {
  // This call's status, as the pen and gradient colour reads answer: a
  // failure kept from an earlier call says nothing about this read.
  ARGB C = 0;
  const Status S = Keep(Api().GdipGetSolidFillColor(nativeBrush, &C));
  // Color is left as the caller had it when the read fails.
  if (S == Ok) Color = C;
  return S;
}

// SetTransform replaces the texture's transform. MultiplyTransform composes M with the current
// one, and Order decides whether M is applied before or after.
Status TGPTextureBrush::SetTransform(const TGPMatrix& M) {
  return Keep(Api().GdipSetTextureTransform(nativeBrush, M.Native()));
}
// Copies into M's existing native matrix, so M must already have been built.
Status TGPTextureBrush::GetTransform(TGPMatrix& M) {
  return Keep(Api().GdipGetTextureTransform(nativeBrush, M.Native()));
}
Status TGPTextureBrush::MultiplyTransform(const TGPMatrix& M, MatrixOrder Order) {
  return Keep(Api().GdipMultiplyTextureTransform(nativeBrush, M.Native(), Order));
}

Status TGPLinearGradientBrush::SetLinearColors(ARGB Color1, ARGB Color2) {
  return Keep(Api().GdipSetLineColors(nativeBrush, Color1, Color2));
}
// The native call fills a two-element array. It is split into the two outputs only on success, so
// both keep their old values on failure.
Status TGPLinearGradientBrush::GetLinearColors(ARGB& Color1, ARGB& Color2) {
  ARGB Colors[2] = {};
  const Status S = Keep(Api().GdipGetLineColors(nativeBrush, Colors));
  if (S == Ok) {
    Color1 = Colors[0];
    Color2 = Colors[1];
  }
  return S;
}
// Float and integer overloads, each going to its own entry point.
Status TGPLinearGradientBrush::GetRectangle(TGPRectF& R) { return Keep(Api().GdipGetLineRect(nativeBrush, &R)); }
Status TGPLinearGradientBrush::GetRectangle(TGPRect& R) { return Keep(Api().GdipGetLineRectI(nativeBrush, &R)); }
// Reads as false when the call fails.
bool TGPLinearGradientBrush::GetGammaCorrection() {
  BOOL B = FALSE;
  Keep(Api().GdipGetLineGammaCorrection(nativeBrush, &B));
  return B != FALSE;
}
// Size query for GetBlend. It returns 0 on failure.
INT TGPLinearGradientBrush::GetBlendCount() {
  INT Count = 0;
  return Keep(Api().GdipGetLineBlendCount(nativeBrush, &Count)) == Ok ? Count : 0;
}
// Factors and Positions each hold Count entries that are matched by index.
Status TGPLinearGradientBrush::SetBlend(const REAL* Factors, const REAL* Positions, INT Count) {
  return Keep(Api().GdipSetLineBlend(nativeBrush, Factors, Positions, Count));
}
Status TGPLinearGradientBrush::GetBlend(REAL* Factors, REAL* Positions, INT Count) {
  // Bad arguments are rejected before the native call and kept like any other failure.
  if (Count <= 0 || !Factors || !Positions) return Keep(InvalidParameter);
  return Keep(Api().GdipGetLineBlend(nativeBrush, Factors, Positions, Count));
}
// Size query for GetInterpolationColors. It returns 0 on failure.
INT TGPLinearGradientBrush::GetInterpolationColorCount() {
  INT Count = 0;
  return Keep(Api().GdipGetLinePresetBlendCount(nativeBrush, &Count)) == Ok ? Count : 0;
}
Status TGPLinearGradientBrush::GetInterpolationColors(ARGB* Colors, REAL* Positions, INT Count) {
  // Only Count is checked here. Colors and Positions go to the native call as given and need Count
  // entries each.
  if (Count <= 0) return Keep(InvalidParameter);
  return Keep(Api().GdipGetLinePresetBlend(nativeBrush, Colors, Positions, Count));
}
// The bell shape goes to the sigma-blend entry point and the triangular shape to the linear-blend
// one. Both replace the brush's current blend.
Status TGPLinearGradientBrush::SetBlendBellShape(REAL Focus, REAL Scale) {
  return Keep(Api().GdipSetLineSigmaBlend(nativeBrush, Focus, Scale));
}
Status TGPLinearGradientBrush::SetBlendTriangularShape(REAL Focus, REAL Scale) {
  return Keep(Api().GdipSetLineLinearBlend(nativeBrush, Focus, Scale));
}
// The gradient's transform methods work in place on the brush. The Multiply, Translate, Scale and
// Rotate forms compose with the current transform in the given Order.
Status TGPLinearGradientBrush::SetTransform(const TGPMatrix& M) {
  return Keep(Api().GdipSetLineTransform(nativeBrush, M.Native()));
}
Status TGPLinearGradientBrush::GetTransform(TGPMatrix& M) {
  return Keep(Api().GdipGetLineTransform(nativeBrush, M.Native()));
}
// Returns the gradient's transform to identity.
Status TGPLinearGradientBrush::ResetTransform() { return Keep(Api().GdipResetLineTransform(nativeBrush)); }
Status TGPLinearGradientBrush::MultiplyTransform(const TGPMatrix& M, MatrixOrder Order) {
  return Keep(Api().GdipMultiplyLineTransform(nativeBrush, M.Native(), Order));
}
Status TGPLinearGradientBrush::TranslateTransform(REAL Dx, REAL Dy, MatrixOrder Order) {
  return Keep(Api().GdipTranslateLineTransform(nativeBrush, Dx, Dy, Order));
}
Status TGPLinearGradientBrush::ScaleTransform(REAL Sx, REAL Sy, MatrixOrder Order) {
  return Keep(Api().GdipScaleLineTransform(nativeBrush, Sx, Sy, Order));
}
Status TGPLinearGradientBrush::RotateTransform(REAL Angle, MatrixOrder Order) {
  return Keep(Api().GdipRotateLineTransform(nativeBrush, Angle, Order));
}
Status TGPLinearGradientBrush::SetWrapMode(WrapMode Wrap) { return Keep(Api().GdipSetLineWrapMode(nativeBrush, Wrap)); }
WrapMode TGPLinearGradientBrush::GetWrapMode() {
  // Returns WrapModeTile when the call fails.
  WrapMode W = WrapModeTile;
  Keep(Api().GdipGetLineWrapMode(nativeBrush, &W));
  return W;
}

// ---------------------------------------------------------------- pen
std::unique_ptr<TGPPen> TGPPen::Clone() {
  // lastResult is assigned directly, so a successful clone clears any earlier failure on this pen.
  // The handle and the status go to MakeGdiplus even when the clone failed.
  GpPen* P = nullptr;
  lastResult = Api().GdipClonePen(nativePen, &P);
  return MakeGdiplus<TGPPen>(Api(), P, lastResult);
}
// One call sets all three caps. The INT values are passed through unchanged.
Status TGPPen::SetLineCap(INT StartCap, INT EndCap, INT DashCap) {
  return Keep(Api().GdipSetPenLineCap197819(nativePen, StartCap, EndCap, DashCap));
}
Status TGPPen::SetStartCap(INT StartCap) { return Keep(Api().GdipSetPenStartCap(nativePen, StartCap)); }
// The cap getters return 0 when the call fails.
INT TGPPen::GetStartCap() {
  INT Cap = 0;
  Keep(Api().GdipGetPenStartCap(nativePen, &Cap));
  return Cap;
}
INT TGPPen::GetEndCap() {
  INT Cap = 0;
  Keep(Api().GdipGetPenEndCap(nativePen, &Cap));
  return Cap;
}
// The dash cap has its own setter and getter, and both use the entry points named for the dash
// cap.
Status TGPPen::SetDashCap(INT DashCap) { return Keep(Api().GdipSetPenDashCap197819(nativePen, DashCap)); }
INT TGPPen::GetDashCap() {
  INT Cap = 0;
  Keep(Api().GdipGetPenDashCap197819(nativePen, &Cap));
  return Cap;
}
Status TGPPen::SetLineJoin(LineJoin Join) { return Keep(Api().GdipSetPenLineJoin(nativePen, Join)); }
LineJoin TGPPen::GetLineJoin() {
  // Returns LineJoinMiter when the call fails.
  LineJoin J = LineJoinMiter;
  Keep(Api().GdipGetPenLineJoin(nativePen, &J));
  return J;
}
Status TGPPen::SetMiterLimit(REAL MiterLimit) { return Keep(Api().GdipSetPenMiterLimit(nativePen, MiterLimit)); }
// Returns 0 when the call fails.
REAL TGPPen::GetMiterLimit() {
  REAL M = 0;
  Keep(Api().GdipGetPenMiterLimit(nativePen, &M));
  return M;
}
// Alignment is set and read through the pen-mode entry points. PenAlignmentCenter comes back when
// the read fails.
Status TGPPen::SetAlignment(PenAlignment Alignment) { return Keep(Api().GdipSetPenMode(nativePen, Alignment)); }
PenAlignment TGPPen::GetAlignment() {
  PenAlignment A = PenAlignmentCenter;
  Keep(Api().GdipGetPenMode(nativePen, &A));
  return A;
}
// The pen's transform methods follow the same pattern as the gradient brush's. GetTransform copies
// into M's existing native matrix.
Status TGPPen::SetTransform(const TGPMatrix& M) { return Keep(Api().GdipSetPenTransform(nativePen, M.Native())); }
Status TGPPen::GetTransform(TGPMatrix& M) { return Keep(Api().GdipGetPenTransform(nativePen, M.Native())); }
Status TGPPen::ResetTransform() { return Keep(Api().GdipResetPenTransform(nativePen)); }
Status TGPPen::MultiplyTransform(const TGPMatrix& M, MatrixOrder Order) {
  return Keep(Api().GdipMultiplyPenTransform(nativePen, M.Native(), Order));
}
Status TGPPen::TranslateTransform(REAL Dx, REAL Dy, MatrixOrder Order) {
  return Keep(Api().GdipTranslatePenTransform(nativePen, Dx, Dy, Order));
}
Status TGPPen::ScaleTransform(REAL Sx, REAL Sy, MatrixOrder Order) {
  return Keep(Api().GdipScalePenTransform(nativePen, Sx, Sy, Order));
}
Status TGPPen::RotateTransform(REAL Angle, MatrixOrder Order) {
  return Keep(Api().GdipRotatePenTransform(nativePen, Angle, Order));
}
// Returns 0 when the call fails.
REAL TGPPen::GetDashOffset() {
  REAL Offset = 0;
  Keep(Api().GdipGetPenDashOffset(nativePen, &Offset));
  return Offset;
}
Status TGPPen::SetDashOffset(REAL Offset) { return Keep(Api().GdipSetPenDashOffset(nativePen, Offset)); }
// DashArray holds Count lengths of alternating dashes and gaps.
Status TGPPen::SetDashPattern(const REAL* DashArray, INT Count) {
  return Keep(Api().GdipSetPenDashArray(nativePen, DashArray, Count));
}
// Size query for GetDashPattern. It returns 0 when the call fails.
INT TGPPen::GetDashPatternCount() {
  INT Count = 0;
  Keep(Api().GdipGetPenDashCount(nativePen, &Count));
  return Count;
}
Status TGPPen::GetDashPattern(REAL* DashArray, INT Count) {
  return Keep(Api().GdipGetPenDashArray(nativePen, DashArray, Count));
}
// CompoundArray holds Count positions across the pen's width.
Status TGPPen::SetCompoundArray(const REAL* CompoundArray, INT Count) {
  return Keep(Api().GdipSetPenCompoundArray(nativePen, CompoundArray, Count));
}
INT TGPPen::GetCompoundArrayCount() {
  INT Count = 0;
  Keep(Api().GdipGetPenCompoundCount(nativePen, &Count));
  return Count;
}
Status TGPPen::GetCompoundArray(REAL* CompoundArray, INT Count) {
  // Only Count is checked before the call. CompoundArray must hold Count entries, which
  // GetCompoundArrayCount provides.
  if (Count <= 0) return Keep(InvalidParameter);
  return Keep(Api().GdipGetPenCompoundArray(nativePen, CompoundArray, Count));
}

// ---------------------------------------------------------------- path
TGPGraphicsPath::TGPGraphicsPath(const TGdiPlusApi& Binding, const TGPPointF* Points, const BYTE* Types, INT Count,
                                 FillMode Mode)
    : TGdiplusBase(Binding) {
  // Builds the path from parallel arrays: Points and Types, each Count long. Mode sets the fill
  // rule.
  lastResult = Api().GdipCreatePath2(Points, Types, Count, Mode, &nativePath);
}
TGPGraphicsPath::TGPGraphicsPath(const TGdiPlusApi& Binding, const TGPPoint* Points, const BYTE* Types, INT Count,
                                 FillMode Mode)
    : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreatePath2I(Points, Types, Count, Mode, &nativePath);
}
// The copy constructor clones the native path, so the two wrappers never share one handle. The
// clone's status is kept on the new object.
TGPGraphicsPath::TGPGraphicsPath(const TGPGraphicsPath& Path) : TGdiplusBase(Path.Binding()) {
  Keep(Api().GdipClonePath(Path.Native(), &nativePath));
}
// The clone status is kept on this path, not on the returned one.
std::unique_ptr<TGPGraphicsPath> TGPGraphicsPath::Clone() {
  GpPath* P = nullptr;
  Keep(Api().GdipClonePath(nativePath, &P));
  return MakeGdiplus<TGPGraphicsPath>(Api(), P);
}
// FillModeAlternate is both the starting value and the answer when the call fails.
FillMode TGPGraphicsPath::GetFillMode() {
  FillMode Mode = FillModeAlternate;
  return Keep(Api().GdipGetPathFillMode(nativePath, &Mode)) == Ok ? Mode : FillModeAlternate;
}
Status TGPGraphicsPath::SetFillMode(FillMode Mode) { return Keep(Api().GdipSetPathFillMode(nativePath, Mode)); }
// Closes every open figure in the path, not only the current one.
Status TGPGraphicsPath::CloseAllFigures() { return Keep(Api().GdipClosePathFigures(nativePath)); }
// Markers split the path into sections. ClearMarkers removes all of them.
Status TGPGraphicsPath::SetMarker() { return Keep(Api().GdipSetPathMarker(nativePath)); }
Status TGPGraphicsPath::ClearMarkers() { return Keep(Api().GdipClearPathMarkers(nativePath)); }
Status TGPGraphicsPath::Reverse() { return Keep(Api().GdipReversePath(nativePath)); }
// LastPoint is written only by the native call.
Status TGPGraphicsPath::GetLastPoint(TGPPointF& LastPoint) {
  return Keep(Api().GdipGetPathLastPoint(nativePath, &LastPoint));
}
// Adds Count points as a chain of connected line segments.
Status TGPGraphicsPath::AddLines(const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipAddPathLine2(nativePath, Points, Count));
}
Status TGPGraphicsPath::AddLine(INT X1, INT Y1, INT X2, INT Y2) {
  return Keep(Api().GdipAddPathLineI(nativePath, X1, Y1, X2, Y2));
}
Status TGPGraphicsPath::AddArc(INT X, INT Y, INT W, INT H, REAL Start, REAL Sweep) {
  return Keep(Api().GdipAddPathArcI(nativePath, X, Y, W, H, Start, Sweep));
}
// The rectangle overloads unpack into the integer scalar form.
Status TGPGraphicsPath::AddArc(const TGPRect& R, REAL Start, REAL Sweep) {
  return AddArc(R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphicsPath::AddBezier(INT X1, INT Y1, INT X2, INT Y2, INT X3, INT Y3, INT X4, INT Y4) {
  return Keep(Api().GdipAddPathBezierI(nativePath, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
Status TGPGraphicsPath::AddBeziers(const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipAddPathBeziers(nativePath, Points, Count));
}
Status TGPGraphicsPath::AddBeziers(const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipAddPathBeziersI(nativePath, Points, Count));
}
// Tension controls how tightly the curve bends through the points.
Status TGPGraphicsPath::AddCurve(const TGPPointF* Points, INT Count, REAL Tension) {
  return Keep(Api().GdipAddPathCurve2(nativePath, Points, Count, Tension));
}
// Offset and Segments choose a run of the points. For example, Count 5, Offset 1 and Segments 2
// draws the curve from point 1 through point 3, and the outside points only shape its ends.
Status TGPGraphicsPath::AddCurve(const TGPPointF* Points, INT Count, INT Offset, INT Segments, REAL Tension) {
  return Keep(Api().GdipAddPathCurve3(nativePath, Points, Count, Offset, Segments, Tension));
}
Status TGPGraphicsPath::AddCurve(const TGPPoint* Points, INT Count, INT Offset, INT Segments, REAL Tension) {
  return Keep(Api().GdipAddPathCurve3I(nativePath, Points, Count, Offset, Segments, Tension));
}
// Closed curves join the last point back to the first.
Status TGPGraphicsPath::AddClosedCurve(const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipAddPathClosedCurve(nativePath, Points, Count));
}
Status TGPGraphicsPath::AddClosedCurve(const TGPPointF* Points, INT Count, REAL Tension) {
  return Keep(Api().GdipAddPathClosedCurve2(nativePath, Points, Count, Tension));
}
Status TGPGraphicsPath::AddClosedCurve(const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipAddPathClosedCurveI(nativePath, Points, Count));
}
Status TGPGraphicsPath::AddClosedCurve(const TGPPoint* Points, INT Count, REAL Tension) {
  return Keep(Api().GdipAddPathClosedCurve2I(nativePath, Points, Count, Tension));
}
Status TGPGraphicsPath::AddRectangles(const TGPRectF* Rects, INT Count) {
  return Keep(Api().GdipAddPathRectangles(nativePath, Rects, Count));
}
Status TGPGraphicsPath::AddRectangles(const TGPRect* Rects, INT Count) {
  return Keep(Api().GdipAddPathRectanglesI(nativePath, Rects, Count));
}
Status TGPGraphicsPath::AddEllipse(INT X, INT Y, INT W, INT H) {
  return Keep(Api().GdipAddPathEllipseI(nativePath, X, Y, W, H));
}
Status TGPGraphicsPath::AddPie(INT X, INT Y, INT W, INT H, REAL Start, REAL Sweep) {
  return Keep(Api().GdipAddPathPieI(nativePath, X, Y, W, H, Start, Sweep));
}
Status TGPGraphicsPath::AddPie(const TGPRect& R, REAL Start, REAL Sweep) {
  return AddPie(R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
// Connect is turned into a BOOL. AddingPath is a pointer and goes through NativeOf.
Status TGPGraphicsPath::AddPath(const TGPGraphicsPath* AddingPath, bool Connect) {
  return Keep(Api().GdipAddPathPath(nativePath, NativeOf(AddingPath), Connect ? TRUE : FALSE));
}
// A float origin becomes a zero-size layout rectangle, so only the origin places the text. Length
// is resolved by LengthOf, with a negative value meaning the whole string.
Status TGPGraphicsPath::AddString(const String& Text, INT Length, const TGPFontFamily* Family, INT Style, REAL EmSize,
                                  const TGPPointF& Origin, const TGPStringFormat* Format) {
  const TGPRectF Layout{Origin.X, Origin.Y, 0, 0};
  return Keep(Api().GdipAddPathString(nativePath, WideCStr(Text), LengthOf(Text, Length), NativeOf(Family), Style,
                                      EmSize, &Layout, NativeOf(Format)));
}
// An integer origin builds a zero-size integer rectangle and goes through the layout-rectangle
// overload. That reaches the integer entry point, not the float one.
Status TGPGraphicsPath::AddString(const String& Text, INT Length, const TGPFontFamily* Family, INT Style, REAL EmSize,
                                  const TGPPoint& Origin, const TGPStringFormat* Format) {
  const TGPRect Layout{Origin.X, Origin.Y, 0, 0};
  return AddString(Text, Length, Family, Style, EmSize, Layout, Format);
}
Status TGPGraphicsPath::AddString(const String& Text, INT Length, const TGPFontFamily* Family, INT Style, REAL EmSize,
                                  const TGPRect& LayoutRect, const TGPStringFormat* Format) {
  return Keep(Api().GdipAddPathStringI(nativePath, WideCStr(Text), LengthOf(Text, Length), NativeOf(Family), Style,
                                       EmSize, &LayoutRect, NativeOf(Format)));
}
// M is optional and goes through NativeOf.
Status TGPGraphicsPath::Transform(const TGPMatrix* M) { return Keep(Api().GdipTransformPath(nativePath, NativeOf(M))); }
// Integer bounds under the optional matrix and pen. A pen makes the bounds include the stroke.
Status TGPGraphicsPath::GetBounds(TGPRect& Bounds, const TGPMatrix* M, const TGPPen* Pen) {
  return Keep(Api().GdipGetPathWorldBoundsI(nativePath, &Bounds, NativeOf(M), NativeOf(Pen)));
}
// Flatten replaces curves with line segments, which differ from the curve by at most Flatness.
Status TGPGraphicsPath::Flatten(const TGPMatrix* M, REAL Flatness) {
  return Keep(Api().GdipFlattenPath(nativePath, NativeOf(M), Flatness));
}
// Widen replaces the path with the outline Pen would stroke.
Status TGPGraphicsPath::Widen(const TGPPen& Pen, const TGPMatrix* M, REAL Flatness) {
  return Keep(Api().GdipWidenPath(nativePath, Pen.Native(), NativeOf(M), Flatness));
}
// Outline uses the winding-mode outline entry point.
Status TGPGraphicsPath::Outline(const TGPMatrix* M, REAL Flatness) {
  return Keep(Api().GdipWindingModeOutline(nativePath, NativeOf(M), Flatness));
}
// Src is split into four scalars, and the native order puts the matrix before the destination
// points.
Status TGPGraphicsPath::Warp(const TGPPointF* DestPoints, INT Count, const TGPRectF& Src, const TGPMatrix* M,
                             WarpMode Mode, REAL Flatness) {
  return Keep(Api().GdipWarpPath(nativePath, NativeOf(M), DestPoints, Count, Src.X, Src.Y, Src.Width, Src.Height, Mode,
                                 Flatness));
}
// Types and Points must each hold Count entries.
Status TGPGraphicsPath::GetPathTypes(BYTE* Types, INT Count) {
  return Keep(Api().GdipGetPathTypes(nativePath, Types, Count));
}
Status TGPGraphicsPath::GetPathPoints(TGPPointF* Points, INT Count) {
  return Keep(Api().GdipGetPathPoints(nativePath, Points, Count));
}
Status TGPGraphicsPath::GetPathPoints(TGPPoint* Points, INT Count) {
  return Keep(Api().GdipGetPathPointsI(nativePath, Points, Count));
}
// The path visibility tests answer true only on success with a nonzero result, so a failure reads
// as not visible.
bool TGPGraphicsPath::IsVisible(REAL X, REAL Y, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisiblePathPoint(nativePath, X, Y, NativeOf(G), &B)) == Ok && B;
}
bool TGPGraphicsPath::IsVisible(INT X, INT Y, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisiblePathPointI(nativePath, X, Y, NativeOf(G), &B)) == Ok && B;
}
// The outline tests check against the stroke of Pen rather than the filled interior.
bool TGPGraphicsPath::IsOutlineVisible(REAL X, REAL Y, const TGPPen* Pen, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsOutlineVisiblePathPoint(nativePath, X, Y, NativeOf(Pen), NativeOf(G), &B)) == Ok && B;
}
bool TGPGraphicsPath::IsOutlineVisible(INT X, INT Y, const TGPPen* Pen, const TGPGraphics* G) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsOutlineVisiblePathPointI(nativePath, X, Y, NativeOf(Pen), NativeOf(G), &B)) == Ok && B;
}
Status TGPGraphicsPath::GetLastStatus() { return std::exchange(lastResult, Ok); }

// ---------------------------------------------------------------- graphics
TGPGraphics::TGPGraphics(const TGdiPlusApi& Binding, HDC DC, HANDLE Device) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateFromHDC2(DC, Device, &nativeGraphics);
}
// UseICM picks the colour-managed entry point.
TGPGraphics::TGPGraphics(const TGdiPlusApi& Binding, HWND Wnd, bool UseICM) : TGdiplusBase(Binding) {
  lastResult =
      UseICM ? Api().GdipCreateFromHWNDICM(Wnd, &nativeGraphics) : Api().GdipCreateFromHWND(Wnd, &nativeGraphics);
}
Status TGPGraphics::SetRenderingOrigin(INT X, INT Y) {
  return Keep(Api().GdipSetRenderingOrigin(nativeGraphics, X, Y));
}
// Both outputs are zeroed first, so a failure that writes nothing leaves 0, 0.
Status TGPGraphics::GetRenderingOrigin(INT& X, INT& Y) {
  X = 0;
  Y = 0;
  return Keep(Api().GdipGetRenderingOrigin(nativeGraphics, &X, &Y));
}
Status TGPGraphics::SetCompositingMode(CompositingMode Mode) {
  return Keep(Api().GdipSetCompositingMode(nativeGraphics, Mode));
}
CompositingMode TGPGraphics::GetCompositingMode() {
  // Returns CompositingModeSourceOver when the call fails.
  CompositingMode Mode = CompositingModeSourceOver;
  Keep(Api().GdipGetCompositingMode(nativeGraphics, &Mode));
  return Mode;
}
Status TGPGraphics::SetTextContrast(UINT Contrast) { return Keep(Api().GdipSetTextContrast(nativeGraphics, Contrast)); }
// Returns 0 when the call fails.
UINT TGPGraphics::GetTextContrast() {
  UINT Contrast = 0;
  Keep(Api().GdipGetTextContrast(nativeGraphics, &Contrast));
  return Contrast;
}
Status TGPGraphics::SetInterpolationMode(INT Mode) {
  return Keep(Api().GdipSetInterpolationMode(nativeGraphics, Mode));
}
// Returns -1 when the call fails. GDI+ uses -1 for its invalid mode value, so a failed read is not
// mistaken for a real mode. GetPixelOffsetMode does the same.
INT TGPGraphics::GetInterpolationMode() {
  INT Mode = -1;
  return Keep(Api().GdipGetInterpolationMode(nativeGraphics, &Mode)) == Ok ? Mode : -1;
}
Status TGPGraphics::SetPixelOffsetMode(INT Mode) { return Keep(Api().GdipSetPixelOffsetMode(nativeGraphics, Mode)); }
INT TGPGraphics::GetPixelOffsetMode() {
  INT Mode = -1;
  return Keep(Api().GdipGetPixelOffsetMode(nativeGraphics, &Mode)) == Ok ? Mode : -1;
}
Status TGPGraphics::SetPageUnit(Unit_ U) { return Keep(Api().GdipSetPageUnit(nativeGraphics, U)); }
Unit_ TGPGraphics::GetPageUnit() {
  // Returns UnitWorld when the call fails.
  Unit_ U = UnitWorld;
  Keep(Api().GdipGetPageUnit(nativeGraphics, &U));
  return U;
}
Status TGPGraphics::SetPageScale(REAL Scale) { return Keep(Api().GdipSetPageScale(nativeGraphics, Scale)); }
REAL TGPGraphics::GetPageScale() {
  // Returns 0 when the call fails. The DPI getters below return 0 the same way.
  REAL Scale = 0;
  Keep(Api().GdipGetPageScale(nativeGraphics, &Scale));
  return Scale;
}
REAL TGPGraphics::GetDpiX() {
  REAL Dpi = 0;
  Keep(Api().GdipGetDpiX(nativeGraphics, &Dpi));
  return Dpi;
}
REAL TGPGraphics::GetDpiY() {
  REAL Dpi = 0;
  Keep(Api().GdipGetDpiY(nativeGraphics, &Dpi));
  return Dpi;
}
// Converts the points in place from the Src space to the Dst space.
Status TGPGraphics::TransformPoints(CoordinateSpace Dst, CoordinateSpace Src, TGPPointF* Points, INT Count) {
  return Keep(Api().GdipTransformPoints(nativeGraphics, Dst, Src, Points, Count));
}
Status TGPGraphics::TransformPoints(CoordinateSpace Dst, CoordinateSpace Src, TGPPoint* Points, INT Count) {
  return Keep(Api().GdipTransformPointsI(nativeGraphics, Dst, Src, Points, Count));
}
// Color is both input and output: it is replaced by the nearest colour the device shows.
Status TGPGraphics::GetNearestColor(ARGB& Color) { return Keep(Api().GdipGetNearestColor(nativeGraphics, &Color)); }
Status TGPGraphics::DrawLine(const TGPPen& Pen, INT X1, INT Y1, INT X2, INT Y2) {
  return Keep(Api().GdipDrawLineI(nativeGraphics, Pen.Native(), X1, Y1, X2, Y2));
}
Status TGPGraphics::DrawLines(const TGPPen& Pen, const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipDrawLinesI(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawArc(const TGPPen& Pen, INT X, INT Y, INT W, INT H, REAL Start, REAL Sweep) {
  return Keep(Api().GdipDrawArcI(nativeGraphics, Pen.Native(), X, Y, W, H, Start, Sweep));
}
// The rectangle and point overloads throughout drawing unpack into the scalar overload of the
// matching type.
Status TGPGraphics::DrawArc(const TGPPen& Pen, const TGPRect& R, REAL Start, REAL Sweep) {
  return DrawArc(Pen, R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphics::DrawBezier(const TGPPen& Pen, REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4,
                               REAL Y4) {
  return Keep(Api().GdipDrawBezier(nativeGraphics, Pen.Native(), X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
Status TGPGraphics::DrawBezier(const TGPPen& Pen, INT X1, INT Y1, INT X2, INT Y2, INT X3, INT Y3, INT X4, INT Y4) {
  return Keep(Api().GdipDrawBezierI(nativeGraphics, Pen.Native(), X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
// Float points go to the REAL DrawBezier and integer points to the INT one.
Status TGPGraphics::DrawBezier(const TGPPen& Pen, const TGPPointF& P1, const TGPPointF& P2, const TGPPointF& P3,
                               const TGPPointF& P4) {
  return DrawBezier(Pen, P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y, P4.X, P4.Y);
}
Status TGPGraphics::DrawBezier(const TGPPen& Pen, const TGPPoint& P1, const TGPPoint& P2, const TGPPoint& P3,
                               const TGPPoint& P4) {
  return DrawBezier(Pen, P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y, P4.X, P4.Y);
}
// Beziers share end points, so Count is four for the first curve plus three for each further
// curve.
Status TGPGraphics::DrawBeziers(const TGPPen& Pen, const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipDrawBeziers(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawBeziers(const TGPPen& Pen, const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipDrawBeziersI(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawRectangle(const TGPPen& Pen, INT X, INT Y, INT W, INT H) {
  return Keep(Api().GdipDrawRectangleI(nativeGraphics, Pen.Native(), X, Y, W, H));
}
Status TGPGraphics::DrawRectangle(const TGPPen& Pen, const TGPRect& R) {
  return DrawRectangle(Pen, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::DrawRectangles(const TGPPen& Pen, const TGPRectF* Rects, INT Count) {
  return Keep(Api().GdipDrawRectangles(nativeGraphics, Pen.Native(), Rects, Count));
}
Status TGPGraphics::DrawRectangles(const TGPPen& Pen, const TGPRect* Rects, INT Count) {
  return Keep(Api().GdipDrawRectanglesI(nativeGraphics, Pen.Native(), Rects, Count));
}
Status TGPGraphics::DrawPie(const TGPPen& Pen, REAL X, REAL Y, REAL W, REAL H, REAL Start, REAL Sweep) {
  return Keep(Api().GdipDrawPie(nativeGraphics, Pen.Native(), X, Y, W, H, Start, Sweep));
}
Status TGPGraphics::DrawPie(const TGPPen& Pen, INT X, INT Y, INT W, INT H, REAL Start, REAL Sweep) {
  return Keep(Api().GdipDrawPieI(nativeGraphics, Pen.Native(), X, Y, W, H, Start, Sweep));
}
Status TGPGraphics::DrawPie(const TGPPen& Pen, const TGPRectF& R, REAL Start, REAL Sweep) {
  return DrawPie(Pen, R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphics::DrawPie(const TGPPen& Pen, const TGPRect& R, REAL Start, REAL Sweep) {
  return DrawPie(Pen, R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphics::DrawPolygon(const TGPPen& Pen, const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipDrawPolygonI(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawCurve(const TGPPen& Pen, const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipDrawCurve(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawCurve(const TGPPen& Pen, const TGPPointF* Points, INT Count, REAL Tension) {
  return Keep(Api().GdipDrawCurve2(nativeGraphics, Pen.Native(), Points, Count, Tension));
}
// Offset and Segments choose a run of the points, as AddCurve does for paths.
Status TGPGraphics::DrawCurve(const TGPPen& Pen, const TGPPointF* Points, INT Count, INT Offset, INT Segments,
                              REAL Tension) {
  return Keep(Api().GdipDrawCurve3(nativeGraphics, Pen.Native(), Points, Count, Offset, Segments, Tension));
}
Status TGPGraphics::DrawCurve(const TGPPen& Pen, const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipDrawCurveI(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawCurve(const TGPPen& Pen, const TGPPoint* Points, INT Count, REAL Tension) {
  return Keep(Api().GdipDrawCurve2I(nativeGraphics, Pen.Native(), Points, Count, Tension));
}
Status TGPGraphics::DrawCurve(const TGPPen& Pen, const TGPPoint* Points, INT Count, INT Offset, INT Segments,
                              REAL Tension) {
  return Keep(Api().GdipDrawCurve3I(nativeGraphics, Pen.Native(), Points, Count, Offset, Segments, Tension));
}
Status TGPGraphics::DrawClosedCurve(const TGPPen& Pen, const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipDrawClosedCurve(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawClosedCurve(const TGPPen& Pen, const TGPPointF* Points, INT Count, REAL Tension) {
  return Keep(Api().GdipDrawClosedCurve2(nativeGraphics, Pen.Native(), Points, Count, Tension));
}
Status TGPGraphics::DrawClosedCurve(const TGPPen& Pen, const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipDrawClosedCurveI(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawClosedCurve(const TGPPen& Pen, const TGPPoint* Points, INT Count, REAL Tension) {
  return Keep(Api().GdipDrawClosedCurve2I(nativeGraphics, Pen.Native(), Points, Count, Tension));
}
Status TGPGraphics::FillRectangle(const TGPBrush& Brush, INT X, INT Y, INT W, INT H) {
  return Keep(Api().GdipFillRectangleI(nativeGraphics, Brush.Native(), X, Y, W, H));
}
Status TGPGraphics::FillRectangle(const TGPBrush& Brush, const TGPRect& R) {
  return FillRectangle(Brush, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::FillRectangles(const TGPBrush& Brush, const TGPRectF* Rects, INT Count) {
  return Keep(Api().GdipFillRectangles(nativeGraphics, Brush.Native(), Rects, Count));
}
Status TGPGraphics::FillRectangles(const TGPBrush& Brush, const TGPRect* Rects, INT Count) {
  return Keep(Api().GdipFillRectanglesI(nativeGraphics, Brush.Native(), Rects, Count));
}
Status TGPGraphics::FillPie(const TGPBrush& Brush, REAL X, REAL Y, REAL W, REAL H, REAL Start, REAL Sweep) {
  return Keep(Api().GdipFillPie(nativeGraphics, Brush.Native(), X, Y, W, H, Start, Sweep));
}
Status TGPGraphics::FillPie(const TGPBrush& Brush, INT X, INT Y, INT W, INT H, REAL Start, REAL Sweep) {
  return Keep(Api().GdipFillPieI(nativeGraphics, Brush.Native(), X, Y, W, H, Start, Sweep));
}
Status TGPGraphics::FillPie(const TGPBrush& Brush, const TGPRectF& R, REAL Start, REAL Sweep) {
  return FillPie(Brush, R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphics::FillPie(const TGPBrush& Brush, const TGPRect& R, REAL Start, REAL Sweep) {
  return FillPie(Brush, R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphics::FillClosedCurve(const TGPBrush& Brush, const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipFillClosedCurve(nativeGraphics, Brush.Native(), Points, Count));
}
// The wrapper takes Mode before Tension, but the native entry point takes Tension before Mode, so
// the swap is made here.
Status TGPGraphics::FillClosedCurve(const TGPBrush& Brush, const TGPPointF* Points, INT Count, FillMode Mode,
                                    REAL Tension) {
  return Keep(Api().GdipFillClosedCurve2(nativeGraphics, Brush.Native(), Points, Count, Tension, Mode));
}
Status TGPGraphics::FillClosedCurve(const TGPBrush& Brush, const TGPPoint* Points, INT Count) {
  return Keep(Api().GdipFillClosedCurveI(nativeGraphics, Brush.Native(), Points, Count));
}
Status TGPGraphics::FillClosedCurve(const TGPBrush& Brush, const TGPPoint* Points, INT Count, FillMode Mode,
                                    REAL Tension) {
  return Keep(Api().GdipFillClosedCurve2I(nativeGraphics, Brush.Native(), Points, Count, Tension, Mode));
}
Status TGPGraphics::FillRegion(const TGPBrush& Brush, const TGPRegion& Region) {
  return Keep(Api().GdipFillRegion(nativeGraphics, Brush.Native(), Region.Native()));
}
// Combines G's clip into this graphics' clip by Mode.
Status TGPGraphics::SetClip(const TGPGraphics& G, CombineMode Mode) {
  return Keep(Api().GdipSetClipGraphics(nativeGraphics, G.Native(), Mode));
}
Status TGPGraphics::SetClip(const TGPRect& R, CombineMode Mode) {
  return Keep(Api().GdipSetClipRectI(nativeGraphics, R.X, R.Y, R.Width, R.Height, Mode));
}
Status TGPGraphics::SetClip(HRGN Region, CombineMode Mode) {
  return Keep(Api().GdipSetClipHrgn(nativeGraphics, Region, Mode));
}
// IntersectClip is SetClipRegion with the intersect mode.
Status TGPGraphics::IntersectClip(const TGPRegion& Region) {
  return Keep(Api().GdipSetClipRegion(nativeGraphics, Region.Native(), CombineModeIntersect));
}
Status TGPGraphics::TranslateClip(REAL Dx, REAL Dy) { return Keep(Api().GdipTranslateClip(nativeGraphics, Dx, Dy)); }
Status TGPGraphics::TranslateClip(INT Dx, INT Dy) { return Keep(Api().GdipTranslateClipI(nativeGraphics, Dx, Dy)); }
// Writes into Region's existing native region, so Region must already have been built.
Status TGPGraphics::GetClip(TGPRegion& Region) { return Keep(Api().GdipGetClip(nativeGraphics, Region.Native())); }
Status TGPGraphics::GetClipBounds(TGPRectF& R) { return Keep(Api().GdipGetClipBounds(nativeGraphics, &R)); }
Status TGPGraphics::GetClipBounds(TGPRect& R) { return Keep(Api().GdipGetClipBoundsI(nativeGraphics, &R)); }
// The visible bounds are the clip cut down to the device's visible area.
Status TGPGraphics::GetVisibleClipBounds(TGPRectF& R) {
  return Keep(Api().GdipGetVisibleClipBounds(nativeGraphics, &R));
}
Status TGPGraphics::GetVisibleClipBounds(TGPRect& R) {
  return Keep(Api().GdipGetVisibleClipBoundsI(nativeGraphics, &R));
}
// Both clip tests read as false when the call fails.
bool TGPGraphics::IsClipEmpty() {
  BOOL B = FALSE;
  Keep(Api().GdipIsClipEmpty(nativeGraphics, &B));
  return B != FALSE;
}
bool TGPGraphics::IsVisibleClipEmpty() {
  BOOL B = FALSE;
  Keep(Api().GdipIsVisibleClipEmpty(nativeGraphics, &B));
  return B != FALSE;
}
// The point tests read as not visible when the call fails.
bool TGPGraphics::IsVisible(REAL X, REAL Y) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisiblePoint(nativeGraphics, X, Y, &B)) == Ok && B;
}
bool TGPGraphics::IsVisible(INT X, INT Y) {
  BOOL B = FALSE;
  return Keep(Api().GdipIsVisiblePointI(nativeGraphics, X, Y, &B)) == Ok && B;
}
// The rectangle tests start from TRUE and use != Ok || B, so a failed call reports the rectangle
// as visible. A successful call reporting FALSE gives false.
bool TGPGraphics::IsVisible(REAL X, REAL Y, REAL W, REAL H) {
  BOOL B = TRUE;
  return Keep(Api().GdipIsVisibleRect(nativeGraphics, X, Y, W, H, &B)) != Ok || B;
}
bool TGPGraphics::IsVisible(INT X, INT Y, INT W, INT H) {
  BOOL B = TRUE;
  return Keep(Api().GdipIsVisibleRectI(nativeGraphics, X, Y, W, H, &B)) != Ok || B;
}
// Returns the container state, or 0 when the call fails. Hand the returned value to EndContainer.
// Src, measured in U, is mapped onto Dst.
UINT TGPGraphics::BeginContainer(const TGPRectF& Dst, const TGPRectF& Src, Unit_ U) {
  UINT State = 0;
  return Keep(Api().GdipBeginContainer(nativeGraphics, &Dst, &Src, U, &State)) == Ok ? State : 0;
}
UINT TGPGraphics::BeginContainer(const TGPRect& Dst, const TGPRect& Src, Unit_ U) {
  UINT State = 0;
  return Keep(Api().GdipBeginContainerI(nativeGraphics, &Dst, &Src, U, &State)) == Ok ? State : 0;
}
// Opens a container with no mapping, so the current settings carry over into it.
UINT TGPGraphics::BeginContainer() {
  UINT State = 0;
  return Keep(Api().GdipBeginContainer2(nativeGraphics, &State)) == Ok ? State : 0;
}
Status TGPGraphics::EndContainer(UINT State) { return Keep(Api().GdipEndContainer(nativeGraphics, State)); }
// The native call takes the size before the data.
Status TGPGraphics::AddMetafileComment(const BYTE* Data, UINT SizeData) {
  return Keep(Api().GdipComment(nativeGraphics, SizeData, Data));
}
// The layout rectangle sits at 0, 0 with LayoutSize as its size. Only the width and height of the
// measured box are copied out. Size is left unchanged when the call fails. CodepointsFitted and
// LinesFilled are passed as given.
Status TGPGraphics::MeasureString(const String& Text, INT Length, const TGPFont* Font, const TGPSizeF& LayoutSize,
                                  const TGPStringFormat* Format, TGPSizeF& Size, INT* CodepointsFitted,
                                  INT* LinesFilled) {
  const TGPRectF Layout{0, 0, LayoutSize.Width, LayoutSize.Height};
  TGPRectF Box{};
  const Status S = Keep(Api().GdipMeasureString(nativeGraphics, WideCStr(Text), LengthOf(Text, Length), NativeOf(Font),
                                                &Layout, NativeOf(Format), &Box, CodepointsFitted, LinesFilled));
  if (S == Ok) Size = {Box.Width, Box.Height};
  return S;
}
Status TGPGraphics::MeasureCharacterRanges(const String& Text, INT Length, const TGPFont* Font,
                                           const TGPRectF& LayoutRect, const TGPStringFormat* Format, INT RegionCount,
                                           TGPRegion* const* Regions) {
  // This rejection is returned without being kept in lastResult.
  if (RegionCount <= 0 || !Regions) return InvalidParameter;
  // Converts the wrapper pointers into a native array in the same order, so region i receives
  // range i.
  std::vector<GpRegion*> Natives(static_cast<std::size_t>(RegionCount));
  for (INT i = 0; i < RegionCount; ++i) Natives[static_cast<std::size_t>(i)] = NativeOf(Regions[i]);
  return Keep(Api().GdipMeasureCharacterRanges(nativeGraphics, WideCStr(Text), LengthOf(Text, Length), NativeOf(Font),
                                               &LayoutRect, NativeOf(Format), RegionCount, Natives.data()));
}
// Text is a run of UINT16 codes placed at Positions. Flags and the optional Matrix are passed
// through.
Status TGPGraphics::DrawDriverString(const UINT16* Text, INT Length, const TGPFont* Font, const TGPBrush* Brush,
                                     const TGPPointF* Positions, INT Flags, const TGPMatrix* Matrix) {
  return Keep(Api().GdipDrawDriverString(nativeGraphics, Text, Length, NativeOf(Font), NativeOf(Brush), Positions,
                                         Flags, NativeOf(Matrix)));
}
Status TGPGraphics::MeasureDriverString(const UINT16* Text, INT Length, const TGPFont* Font, const TGPPointF* Positions,
                                        INT Flags, const TGPMatrix* Matrix, TGPRectF& BoundingBox) {
  return Keep(Api().GdipMeasureDriverString(nativeGraphics, Text, Length, NativeOf(Font), Positions, Flags,
                                            NativeOf(Matrix), &BoundingBox));
}
// Image goes through NativeOf, as it does in every DrawImage overload.
Status TGPGraphics::DrawImage(const TGPImage* Image, REAL X, REAL Y) {
  return Keep(Api().GdipDrawImage(nativeGraphics, NativeOf(Image), X, Y));
}
Status TGPGraphics::DrawImage(const TGPImage* Image, const TGPRect& R) {
  return Keep(Api().GdipDrawImageRectI(nativeGraphics, NativeOf(Image), R.X, R.Y, R.Width, R.Height));
}
Status TGPGraphics::DrawImage(const TGPImage* Image, const TGPPointF* DestPoints, INT Count) {
  // Point counts other than 3 or 4, and a null DestPoints, are rejected before the call and kept.
  if ((Count != 3 && Count != 4) || !DestPoints) return Keep(InvalidParameter);
  return Keep(Api().GdipDrawImagePoints(nativeGraphics, NativeOf(Image), DestPoints, Count));
}
Status TGPGraphics::DrawImage(const TGPImage* Image, const TGPPoint* DestPoints, INT Count) {
  if ((Count != 3 && Count != 4) || !DestPoints) return Keep(InvalidParameter);
  return Keep(Api().GdipDrawImagePointsI(nativeGraphics, NativeOf(Image), DestPoints, Count));
}
// Draws the Src part of the image at X, Y, with the source measured in SrcUnit.
Status TGPGraphics::DrawImage(const TGPImage* Image, REAL X, REAL Y, REAL SrcX, REAL SrcY, REAL SrcWidth,
                              REAL SrcHeight, Unit_ SrcUnit) {
  return Keep(
      Api().GdipDrawImagePointRect(nativeGraphics, NativeOf(Image), X, Y, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit));
}
Status TGPGraphics::DrawImage(const TGPImage* Image, INT X, INT Y, INT SrcX, INT SrcY, INT SrcWidth, INT SrcHeight,
                              Unit_ SrcUnit) {
  return Keep(
      Api().GdipDrawImagePointRectI(nativeGraphics, NativeOf(Image), X, Y, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit));
}

// ---------------------------------------------------------------- images
std::unique_ptr<TGPImage> TGPImage::Clone() {
  // The clone status is kept on this image and then handed on with the new handle.
  GpImage* I = nullptr;
  Keep(Api().GdipCloneImage(nativeImage, &I));
  return MakeGdiplus<TGPImage>(Api(), I, lastResult);
}
// Adds to a save already in progress, with Params carrying the encoder options.
Status TGPImage::SaveAdd(const EncoderParameters* Params) { return Keep(Api().GdipSaveAdd(nativeImage, Params)); }
// Size falls back to 0, 0 when the call fails.
Status TGPImage::GetPhysicalDimension(TGPSizeF& Size) {
  REAL W = 0, H = 0;
  const Status S = Keep(Api().GdipGetImageDimension(nativeImage, &W, &H));
  Size = S == Ok ? TGPSizeF{W, H} : TGPSizeF{0, 0};
  return S;
}
// The bounds and their unit come back together.
Status TGPImage::GetBounds(TGPRectF& Rect, Unit_& U) { return Keep(Api().GdipGetImageBounds(nativeImage, &Rect, &U)); }
REAL TGPImage::GetHorizontalResolution() {
  // Both resolution getters return 0 when the call fails.
  REAL R = 0;
  return Keep(Api().GdipGetImageHorizontalResolution(nativeImage, &R)) == Ok ? R : 0;
}
REAL TGPImage::GetVerticalResolution() {
  REAL R = 0;
  return Keep(Api().GdipGetImageVerticalResolution(nativeImage, &R)) == Ok ? R : 0;
}
UINT TGPImage::GetFlags() {
  UINT Flags = 0;
  // Returns 0 when the call fails.
  Keep(Api().GdipGetImageFlags(nativeImage, &Flags));
  return Flags;
}
Status TGPImage::GetRawFormat(GUID& Format) { return Keep(Api().GdipGetImageRawFormat(nativeImage, &Format)); }
// The palette size is in bytes. Allocate that much for GetPalette and pass the same value as Size.
INT TGPImage::GetPaletteSize() {
  INT Size = 0;
  return Keep(Api().GdipGetImagePaletteSize(nativeImage, &Size)) == Ok ? Size : 0;
}
Status TGPImage::GetPalette(ColorPalette* Palette, INT Size) {
  return Keep(Api().GdipGetImagePalette(nativeImage, Palette, Size));
}
Status TGPImage::SetPalette(const ColorPalette* Palette) {
  return Keep(Api().GdipSetImagePalette(nativeImage, Palette));
}
// Frame access runs in a fixed order: count the dimensions, list their ids, count the frames for
// one id, then pick a frame with SelectActiveFrame.
UINT TGPImage::GetFrameDimensionsCount() {
  UINT Count = 0;
  return Keep(Api().GdipImageGetFrameDimensionsCount(nativeImage, &Count)) == Ok ? Count : 0;
}
Status TGPImage::GetFrameDimensionsList(GUID* DimensionIDs, UINT Count) {
  return Keep(Api().GdipImageGetFrameDimensionsList(nativeImage, DimensionIDs, Count));
}
UINT TGPImage::GetFrameCount(const GUID& DimensionID) {
  UINT Count = 0;
  return Keep(Api().GdipImageGetFrameCount(nativeImage, &DimensionID, &Count)) == Ok ? Count : 0;
}
Status TGPImage::SelectActiveFrame(const GUID& DimensionID, UINT FrameIndex) {
  return Keep(Api().GdipImageSelectActiveFrame(nativeImage, &DimensionID, FrameIndex));
}
// Property reads come in pairs. Count with GetPropertyCount and list with GetPropertyIdList, or
// size one item with GetPropertyItemSize before GetPropertyItem.
UINT TGPImage::GetPropertyCount() {
  UINT Count = 0;
  return Keep(Api().GdipGetPropertyCount(nativeImage, &Count)) == Ok ? Count : 0;
}
Status TGPImage::GetPropertyIdList(UINT NumOfProperty, PROPID* List) {
  return Keep(Api().GdipGetPropertyIdList(nativeImage, NumOfProperty, List));
}
UINT TGPImage::GetPropertyItemSize(PROPID PropId) {
  UINT Size = 0;
  return Keep(Api().GdipGetPropertyItemSize(nativeImage, PropId, &Size)) == Ok ? Size : 0;
}
Status TGPImage::GetPropertyItem(PROPID PropId, UINT PropSize, PropertyItem* Buffer) {
  return Keep(Api().GdipGetPropertyItem(nativeImage, PropId, PropSize, Buffer));
}
// Both outputs are zeroed first, so a failure that writes nothing reports no properties.
Status TGPImage::GetPropertySize(UINT& TotalBufferSize, UINT& NumProperties) {
  TotalBufferSize = 0;
  NumProperties = 0;
  return Keep(Api().GdipGetPropertySize(nativeImage, &TotalBufferSize, &NumProperties));
}
// TotalBufferSize and NumProperties should come from GetPropertySize.
Status TGPImage::GetAllPropertyItems(UINT TotalBufferSize, UINT NumProperties, PropertyItem* AllItems) {
  return Keep(Api().GdipGetAllPropertyItems(nativeImage, TotalBufferSize, NumProperties, AllItems));
}
Status TGPImage::RemovePropertyItem(PROPID PropId) { return Keep(Api().GdipRemovePropertyItem(nativeImage, PropId)); }
Status TGPImage::SetPropertyItem(const PropertyItem& Item) {
  return Keep(Api().GdipSetPropertyItem(nativeImage, &Item));
}
// Size query for GetEncoderParameterList. It returns 0 when the call fails.
UINT TGPImage::GetEncoderParameterListSize(const CLSID& Encoder) {
  UINT Size = 0;
  return Keep(Api().GdipGetEncoderParameterListSize(nativeImage, &Encoder, &Size)) == Ok ? Size : 0;
}
Status TGPImage::GetEncoderParameterList(const CLSID& Encoder, UINT Size, EncoderParameters* Buffer) {
  return Keep(Api().GdipGetEncoderParameterList(nativeImage, &Encoder, Size, Buffer));
}
Status TGPImage::GetLastStatus() { return std::exchange(lastResult, Ok); }

// The bitmap constructors create into a GpBitmap* local and store it in the inherited image
// handle. Clone, LockBits and the other bitmap methods later cast that handle back to a bitmap.
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, const String& FileName, bool UseICM) : TGPImage(Binding) {
  GpBitmap* B = nullptr;
  lastResult = UseICM ? Api().GdipCreateBitmapFromFileICM(WideCStr(FileName), &B)
                      : Api().GdipCreateBitmapFromFile(WideCStr(FileName), &B);
  nativeImage = B;
}
// Stride is the number of bytes per row, and Scan0 points to the pixel memory.
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, INT Width, INT Height, INT Stride, PixelFormat Format, BYTE* Scan0)
    : TGPImage(Binding) {
  GpBitmap* B = nullptr;
  lastResult = Api().GdipCreateBitmapFromScan0(Width, Height, Stride, Format, Scan0, &B);
  nativeImage = B;
}
// Creates a Width by Height bitmap that takes its resolution from Target.
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, INT Width, INT Height, const TGPGraphics& Target) : TGPImage(Binding) {
  GpBitmap* B = nullptr;
  lastResult = Api().GdipCreateBitmapFromGraphics(Width, Height, Target.Native(), &B);
  nativeImage = B;
}
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, const BITMAPINFO* Info, void* Data) : TGPImage(Binding) {
  GpBitmap* B = nullptr;
  lastResult = Api().GdipCreateBitmapFromGdiDib(Info, Data, &B);
  nativeImage = B;
}
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, HICON Icon) : TGPImage(Binding) {
  GpBitmap* B = nullptr;
  lastResult = Api().GdipCreateBitmapFromHICON(Icon, &B);
  nativeImage = B;
}
// BitmapName names the bitmap resource in Instance.
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, HINSTANCE Instance, const String& BitmapName) : TGPImage(Binding) {
  GpBitmap* B = nullptr;
  lastResult = Api().GdipCreateBitmapFromResource(Instance, WideCStr(BitmapName), &B);
  nativeImage = B;
}
// The rectangle overloads unpack into the scalar Clone of the matching type.
std::unique_ptr<TGPBitmap> TGPBitmap::Clone(const TGPRect& R, PixelFormat Format) {
  return Clone(R.X, R.Y, R.Width, R.Height, Format);
}
// lastResult is assigned directly. A failed clone returns nullptr and leaves its status on this
// bitmap.
std::unique_ptr<TGPBitmap> TGPBitmap::Clone(INT X, INT Y, INT Width, INT Height, PixelFormat Format) {
  GpBitmap* B = nullptr;
  // The static_cast relies on nativeImage holding a bitmap, which these constructors guarantee.
  lastResult = Api().GdipCloneBitmapAreaI(X, Y, Width, Height, Format, static_cast<GpBitmap*>(nativeImage), &B);
  if (lastResult != Ok) return nullptr;
  return MakeGdiplus<TGPBitmap>(Api(), B);
}
std::unique_ptr<TGPBitmap> TGPBitmap::Clone(const TGPRectF& R, PixelFormat Format) {
  return Clone(R.X, R.Y, R.Width, R.Height, Format);
}
std::unique_ptr<TGPBitmap> TGPBitmap::Clone(REAL X, REAL Y, REAL Width, REAL Height, PixelFormat Format) {
  GpBitmap* B = nullptr;
  lastResult = Api().GdipCloneBitmapArea(X, Y, Width, Height, Format, static_cast<GpBitmap*>(nativeImage), &B);
  if (lastResult != Ok) return nullptr;
  return MakeGdiplus<TGPBitmap>(Api(), B);
}
// The LockedData filled here must be passed back, unchanged, to UnlockBits.
Status TGPBitmap::LockBits(const TGPRect& Rect, UINT Flags, PixelFormat Format, BitmapData& LockedData) {
  return Keep(Api().GdipBitmapLockBits(static_cast<GpBitmap*>(nativeImage), &Rect, Flags, Format, &LockedData));
}
Status TGPBitmap::UnlockBits(BitmapData& LockedData) {
  return Keep(Api().GdipBitmapUnlockBits(static_cast<GpBitmap*>(nativeImage), &LockedData));
}
Status TGPBitmap::SetResolution(REAL XDpi, REAL YDpi) {
  return Keep(Api().GdipBitmapSetResolution(static_cast<GpBitmap*>(nativeImage), XDpi, YDpi));
}
// Icon is written only by the native call.
Status TGPBitmap::GetHICON(HICON& Icon) {
  return Keep(Api().GdipCreateHICONFromBitmap(static_cast<GpBitmap*>(nativeImage), &Icon));
}
// Draws the source rectangle of Image into R. Attributes is optional, and Callback can stop the
// draw; it receives CallbackData.
Status TGPGraphics::DrawImage(const TGPImage* Image, const TGPRect& R, INT SrcX, INT SrcY, INT SrcWidth, INT SrcHeight,
                              Unit_ SrcUnit, const TGPImageAttributes* Attributes, DrawImageAbort Callback,
                              void* CallbackData) {
  return Keep(Api().GdipDrawImageRectRectI(nativeGraphics, NativeOf(Image), R.X, R.Y, R.Width, R.Height, SrcX, SrcY,
                                           SrcWidth, SrcHeight, SrcUnit, NativeOf(Attributes), Callback, CallbackData));
}
Status TGPGraphics::DrawImage(const TGPImage* Image, const TGPPointF* DestPoints, INT Count, REAL SrcX, REAL SrcY,
                              REAL SrcWidth, REAL SrcHeight, Unit_ SrcUnit, const TGPImageAttributes* Attributes,
                              DrawImageAbort Callback, void* CallbackData) {
  // As in the simpler point overloads, only 3 or 4 points and a non-null DestPoints reach the
  // native call.
  if ((Count != 3 && Count != 4) || !DestPoints) return Keep(InvalidParameter);
  return Keep(Api().GdipDrawImagePointsRect(nativeGraphics, NativeOf(Image), DestPoints, Count, SrcX, SrcY, SrcWidth,
                                            SrcHeight, SrcUnit, NativeOf(Attributes), Callback, CallbackData));
}
Status TGPGraphics::DrawImage(const TGPImage* Image, const TGPPoint* DestPoints, INT Count, INT SrcX, INT SrcY,
                              INT SrcWidth, INT SrcHeight, Unit_ SrcUnit, const TGPImageAttributes* Attributes,
                              DrawImageAbort Callback, void* CallbackData) {
  if ((Count != 3 && Count != 4) || !DestPoints) return Keep(InvalidParameter);
  return Keep(Api().GdipDrawImagePointsRectI(nativeGraphics, NativeOf(Image), DestPoints, Count, SrcX, SrcY, SrcWidth,
                                             SrcHeight, SrcUnit, NativeOf(Attributes), Callback, CallbackData));
}
