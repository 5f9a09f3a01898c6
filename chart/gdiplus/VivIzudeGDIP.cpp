/*
 * Wraps the GDI+ flat API as objects that call it through a TGdiPlusApi binding. Every wrapper is
 * allocated through its binding's GdipAlloc: operator new stores the binding pointer in a header
 * before the object, and operator delete reads it back to free through the same binding. Each
 * wrapper holds one native handle. The statuses of its calls pass through Keep, and lastResult
 * holds a failure until GetLastStatus returns and clears it. Generic font families and string
 * formats are cached per binding for the whole run until FreeGdiplusGenericObjects, and named
 * fonts are made by walking a chain of fallback families and styles.
 */
#include "chart/gdiplus/VivIzudeGDIP.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "rtl/SysUtils.h"
#include "vcl/Graphics.h"

namespace {
// Room before each heap wrapper for the binding whose allocator holds it, so
// that the memory goes back there; keeps the allocator's alignment.
constexpr std::size_t AllocationHeader = alignof(std::max_align_t);
// To the nearest whole pixel, halves to even; NaN gives 0 and values beyond
// the integer range are clamped (drawing never fails on an absurd size).
INT WholePixels(REAL X) {
  // Worked values: 2.5 gives 2, 3.5 gives 4, NaN gives 0, and 3e9 gives the INT maximum. As a
  // float, the literal 2147483647.0f is 2^31, so every float that would overflow the cast is
  // caught before nearbyint.
  if (std::isnan(X)) return 0;
  if (X >= 2147483647.0f) return std::numeric_limits<INT>::max();
  if (X <= -2147483648.0f) return std::numeric_limits<INT>::min();
  return static_cast<INT>(std::nearbyint(X));
}
}  // namespace

// A TColor keeps red in its low byte, green in bits 8 to 15 and blue in bits 16 to 23. ColorToRGB
// first turns Color into such a plain value. For example, 0x0000FF gives red 255, green 0 and blue
// 0.
ARGB MakeGDIPColor(Byte Alpha, TColor Color) {
  const TColor C = ColorToRGB(Color);
  return MakeARGB(Alpha, static_cast<Byte>(C & 0xFF), static_cast<Byte>((C >> 8) & 0xFF),
                  static_cast<Byte>((C >> 16) & 0xFF));
}

// ---------------------------------------------------------------- base
void* TGdiplusBase::operator new(std::size_t Size, const TGdiPlusApi& Binding) {
  // The binding starts GDI+ on first use, once; a failed allocation is not
  // retried with a second start-up (that would lose the first token).
  void* Block = Binding.GdipAlloc(Size + AllocationHeader);
  // A failed allocation throws bad_alloc instead of returning null, so a constructor never runs on
  // missing memory.
  if (!Block) throw std::bad_alloc();
  *static_cast<const TGdiPlusApi**>(Block) = &Binding;
  // The object starts AllocationHeader bytes into the block, so it keeps whatever max_align_t
  // alignment GdipAlloc gives the block.
  return static_cast<char*>(Block) + AllocationHeader;
}

// A null pointer is ignored. Otherwise the header just before the object is read for the binding,
// and the whole block goes back through that binding's GdipFree.
void TGdiplusBase::operator delete(void* Memory) noexcept {
  if (!Memory) return;
  void* Block = static_cast<char*>(Memory) - AllocationHeader;
  (*static_cast<const TGdiPlusApi**>(Block))->GdipFree(Block);
}

// This placement form is what runs when a constructor called through new (Binding) throws. It
// frees the memory through the same header.
void TGdiplusBase::operator delete(void* Memory, const TGdiPlusApi&) noexcept { operator delete(Memory); }

// ---------------------------------------------------------------- region
TGPRegion::TGPRegion(const TGdiPlusApi& Binding, const TGPRectF& Rect) : TGdiplusBase(Binding) {
  // The status of creation is kept in lastResult. On failure nativeRegion is left without a
  // region, which is why the destructor checks it before deleting.
  lastResult = Api().GdipCreateRegionRect(&Rect, &nativeRegion);
}
TGPRegion::TGPRegion(const TGdiPlusApi& Binding, const TGPGraphicsPath& Path) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateRegionPath(Path.Native(), &nativeRegion);
}
TGPRegion::~TGPRegion() {
  if (nativeRegion) Api().GdipDeleteRegion(nativeRegion);
}
Status TGPRegion::Exclude(const TGPGraphicsPath& Path) {
  return Keep(Api().GdipCombineRegionPath(nativeRegion, Path.Native(), CombineModeExclude));
}
Status TGPRegion::Union(const TGPRegion& Region) {
  return Keep(Api().GdipCombineRegionRegion(nativeRegion, Region.Native(), CombineModeUnion));
}

// ---------------------------------------------------------------- matrix
TGPMatrix::TGPMatrix(const TGdiPlusApi& Binding) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateMatrix(&nativeMatrix);
}
TGPMatrix::TGPMatrix(const TGdiPlusApi& Binding, REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy)
    : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateMatrix2(M11, M12, M21, M22, Dx, Dy, &nativeMatrix);
}
TGPMatrix::TGPMatrix(const TGdiPlusApi& Binding, const TGPRectF& Rect, const TGPPointF* DstPlg)
    : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateMatrix3(&Rect, DstPlg, &nativeMatrix);
}
TGPMatrix::TGPMatrix(const TGdiPlusApi& Binding, const TGPRect& Rect, const TGPPoint* DstPlg) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateMatrix3I(&Rect, DstPlg, &nativeMatrix);
}
TGPMatrix::~TGPMatrix() {
  if (nativeMatrix) Api().GdipDeleteMatrix(nativeMatrix);
}
// Clone succeeds only when lastResult is Ok after the call. On failure, any matrix GDI+ did hand
// back is deleted and nullptr is returned. On success, M passes to the new wrapper.
std::unique_ptr<TGPMatrix> TGPMatrix::Clone() {
  GpMatrix* M = nullptr;
  Keep(Api().GdipCloneMatrix(nativeMatrix, &M));
  if (lastResult != Ok) {
    if (M) Api().GdipDeleteMatrix(M);
    return nullptr;
  }
  return MakeGdiplus<TGPMatrix>(Api(), M);
}
Status TGPMatrix::GetElements(TMatrixArray& M) const {
  // The const_cast lets a const reader still record the call's status through Keep.
  return const_cast<TGPMatrix*>(this)->Keep(Api().GdipGetMatrixElements(nativeMatrix, M));
}
Status TGPMatrix::SetElements(REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy) {
  return Keep(Api().GdipSetMatrixElements(nativeMatrix, M11, M12, M21, M22, Dx, Dy));
}
// The elements come in the order M11, M12, M21, M22, Dx, Dy, as in SetElements, so indices 4 and 5
// are the offsets. A failed read gives 0, which cannot be told apart from a zero offset.
REAL TGPMatrix::OffsetX() const {
  TMatrixArray M{};
  return GetElements(M) == Ok ? M[4] : 0;
}
REAL TGPMatrix::OffsetY() const {
  TMatrixArray M{};
  return GetElements(M) == Ok ? M[5] : 0;
}
Status TGPMatrix::Multiply(const TGPMatrix& Matrix, MatrixOrder Order) {
  return Keep(Api().GdipMultiplyMatrix(nativeMatrix, Matrix.Native(), Order));
}
Status TGPMatrix::Translate(REAL X, REAL Y, MatrixOrder Order) {
  return Keep(Api().GdipTranslateMatrix(nativeMatrix, X, Y, Order));
}
Status TGPMatrix::Scale(REAL X, REAL Y, MatrixOrder Order) {
  return Keep(Api().GdipScaleMatrix(nativeMatrix, X, Y, Order));
}
Status TGPMatrix::Rotate(REAL Angle, MatrixOrder Order) {
  return Keep(Api().GdipRotateMatrix(nativeMatrix, Angle, Order));
}
Status TGPMatrix::RotateAt(REAL Angle, const TGPPointF& Center, MatrixOrder Order) {
  // Rotation about a point is built as translate to the origin, rotate, then translate back. With
  // Append each step comes after the ones before it, so the calls run in that order. With Prepend
  // each call goes in front of the previous ones, so the calls are made in reverse to give the
  // same net transform. Only the last call's status is returned; an earlier failure shows only
  // through lastResult.
  if (Order == MatrixOrderAppend) {
    Keep(Api().GdipTranslateMatrix(nativeMatrix, -Center.X, -Center.Y, Order));
    Keep(Api().GdipRotateMatrix(nativeMatrix, Angle, Order));
    return Keep(Api().GdipTranslateMatrix(nativeMatrix, Center.X, Center.Y, Order));
  }
  Keep(Api().GdipTranslateMatrix(nativeMatrix, Center.X, Center.Y, Order));
  Keep(Api().GdipRotateMatrix(nativeMatrix, Angle, Order));
  return Keep(Api().GdipTranslateMatrix(nativeMatrix, -Center.X, -Center.Y, Order));
}
Status TGPMatrix::Shear(REAL X, REAL Y, MatrixOrder Order) {
  return Keep(Api().GdipShearMatrix(nativeMatrix, X, Y, Order));
}
Status TGPMatrix::Invert() { return Keep(Api().GdipInvertMatrix(nativeMatrix)); }
Status TGPMatrix::TransformPoints(TGPPointF* P, INT Count) {
  return Keep(Api().GdipTransformMatrixPoints(nativeMatrix, P, Count));
}
Status TGPMatrix::TransformPoints(TGPPoint* P, INT Count) {
  return Keep(Api().GdipTransformMatrixPointsI(nativeMatrix, P, Count));
}
Status TGPMatrix::TransformVectors(TGPPointF* P, INT Count) {
  return Keep(Api().GdipVectorTransformMatrixPoints(nativeMatrix, P, Count));
}
Status TGPMatrix::TransformVectors(TGPPoint* P, INT Count) {
  return Keep(Api().GdipVectorTransformMatrixPointsI(nativeMatrix, P, Count));
}
bool TGPMatrix::IsInvertible() const {
  BOOL R = FALSE;
  return const_cast<TGPMatrix*>(this)->Keep(Api().GdipIsMatrixInvertible(nativeMatrix, &R)) == Ok && R;
}
bool TGPMatrix::IsIdentity() const {
  BOOL R = FALSE;
  return const_cast<TGPMatrix*>(this)->Keep(Api().GdipIsMatrixIdentity(nativeMatrix, &R)) == Ok && R;
}
// Returns the kept status and resets it to Ok, so a second call reports Ok until another failure.
Status TGPMatrix::GetLastStatus() {
  Status S = lastResult;
  lastResult = Ok;
  return S;
}

// ---------------------------------------------------------------- string format
TGPStringFormat::TGPStringFormat(const TGdiPlusApi& Binding, INT FormatFlags, LANGID Language) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateStringFormat(FormatFlags, Language, &nativeFormat);
}
TGPStringFormat::TGPStringFormat(const TGdiPlusApi& Binding, const TGPStringFormat* Format) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCloneStringFormat(NativeOf(Format), &nativeFormat);
}
TGPStringFormat::~TGPStringFormat() {
  // Shared formats, meaning the generic ones owned by GDI+, are never deleted here. Only the
  // wrapper's memory is freed.
  if (nativeFormat && !FShared) Api().GdipDeleteStringFormat(nativeFormat);
}
Status TGPStringFormat::SetAlignment(StringAlignment A) {
  return Keep(Api().GdipSetStringFormatAlign(nativeFormat, A));
}
StringAlignment TGPStringFormat::GetAlignment() {
  StringAlignment A = StringAlignmentNear;
  Keep(Api().GdipGetStringFormatAlign(nativeFormat, &A));
  return A;
}
Status TGPStringFormat::SetLineAlignment(StringAlignment A) {
  return Keep(Api().GdipSetStringFormatLineAlign(nativeFormat, A));
}
StringAlignment TGPStringFormat::GetLineAlignment() {
  StringAlignment A = StringAlignmentNear;
  Keep(Api().GdipGetStringFormatLineAlign(nativeFormat, &A));
  return A;
}
Status TGPStringFormat::SetFormatFlags(INT Flags) { return Keep(Api().GdipSetStringFormatFlags(nativeFormat, Flags)); }
INT TGPStringFormat::GetFormatFlags() {
  INT F = 0;
  Keep(Api().GdipGetStringFormatFlags(nativeFormat, &F));
  return F;
}
Status TGPStringFormat::SetTrimming(StringTrimming T) {
  return Keep(Api().GdipSetStringFormatTrimming(nativeFormat, T));
}
StringTrimming TGPStringFormat::GetTrimming() {
  StringTrimming T = StringTrimmingNone;
  Keep(Api().GdipGetStringFormatTrimming(nativeFormat, &T));
  return T;
}
Status TGPStringFormat::SetHotkeyPrefix(HotkeyPrefix P) {
  return Keep(Api().GdipSetStringFormatHotkeyPrefix(nativeFormat, P));
}
HotkeyPrefix TGPStringFormat::GetHotkeyPrefix() {
  INT P = 0;
  // The prefix is read as an INT and cast, and it stays 0 if the read fails.
  Keep(Api().GdipGetStringFormatHotkeyPrefix(nativeFormat, &P));
  return static_cast<HotkeyPrefix>(P);
}

// ---------------------------------------------------------------- fonts
TGPFontFamily::TGPFontFamily(const TGdiPlusApi& Binding, const String& Name, const TGPFontCollection* Collection)
    : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateFontFamilyFromName(WideCStr(Name), NativeOf(Collection), &nativeFamily);
}
TGPFontFamily::~TGPFontFamily() {
  if (nativeFamily && !FShared) Api().GdipDeleteFontFamily(nativeFamily);
}

namespace {
// The generic families and formats, per binding.
struct TGenericObjects {
  // Families are indexed 0 sans-serif, 1 serif and 2 monospace, matching the Index each
  // GenericFamily caller passes.
  TGPFontFamily* Families[3] = {};
  TGPStringFormat* Formats[2] = {};  // default, typographic
};
// Kept for the whole run (never destroyed), so that a binding's finaliser
// may still free its objects at exit.
std::vector<std::pair<const TGdiPlusApi*, TGenericObjects>>& GenericObjects() {
  // The list is allocated with new and never deleted, so no static destructor tears it down before
  // the bindings' finalisers use it.
  static auto* List = new std::vector<std::pair<const TGdiPlusApi*, TGenericObjects>>;
  return *List;
}
TGenericObjects& GenericObjectsOf(const TGdiPlusApi& Binding) {
  // The list is searched linearly by binding address. A binding seen for the first time gets an
  // empty entry, so each binding appears at most once.
  for (auto& [b, objects] : GenericObjects())
    if (b == &Binding) return objects;
  return GenericObjects().emplace_back(&Binding, TGenericObjects{}).second;
}
}  // namespace

namespace {
template <class Entry>
TGPFontFamily* GenericFamily(const TGdiPlusApi& Binding, int Index, const Entry TGdiPlusApi::*Getter) {
  // The wrapper is made on the first request for each binding and index, even when the getter
  // fails: it then carries that failed status S. Every later request returns the same wrapper,
  // whether it succeeded or failed.
  TGPFontFamily*& Family = GenericObjectsOf(Binding).Families[Index];
  if (!Family) {
    GpFontFamily* F = nullptr;
    const Status S = (Binding.*Getter)(&F);
    Family = new (Binding) TGPFontFamily(Binding, F, S);
  }
  return Family;
}
template <class Entry>
TGPStringFormat* GenericFormat(const TGdiPlusApi& Binding, int Index, const Entry TGdiPlusApi::*Getter) {
  TGPStringFormat*& Format = GenericObjectsOf(Binding).Formats[Index];
  if (!Format) {
    GpStringFormat* F = nullptr;
    const Status S = (Binding.*Getter)(&F);
    Format = new (Binding) TGPStringFormat(Binding, F, S);
  }
  return Format;
}
}  // namespace

// Generic families and formats belong to GDI+: they are marked shared so
// that freeing the wrapper leaves the native object alone.
TGPFontFamily* TGPFontFamily::GenericSansSerif(const TGdiPlusApi& Binding) {
  TGPFontFamily* F = GenericFamily(Binding, 0, &TGdiPlusApi::GdipGetGenericFontFamilySansSerif);
  // The shared flag is set on every request. Deleting this wrapper, even through
  // FreeGdiplusGenericObjects, therefore never deletes the GDI+ generic family.
  F->FShared = true;
  return F;
}
TGPFontFamily* TGPFontFamily::GenericSerif(const TGdiPlusApi& Binding) {
  TGPFontFamily* F = GenericFamily(Binding, 1, &TGdiPlusApi::GdipGetGenericFontFamilySerif);
  F->FShared = true;
  return F;
}
TGPFontFamily* TGPFontFamily::GenericMonospace(const TGdiPlusApi& Binding) {
  TGPFontFamily* F = GenericFamily(Binding, 2, &TGdiPlusApi::GdipGetGenericFontFamilyMonospace);
  F->FShared = true;
  return F;
}
TGPStringFormat* TGPStringFormat::GenericDefault(const TGdiPlusApi& Binding) {
  TGPStringFormat* F = GenericFormat(Binding, 0, &TGdiPlusApi::GdipStringFormatGetGenericDefault);
  F->FShared = true;
  return F;
}
TGPStringFormat* TGPStringFormat::GenericTypographic(const TGdiPlusApi& Binding) {
  TGPStringFormat* F = GenericFormat(Binding, 1, &TGdiPlusApi::GdipStringFormatGetGenericTypographic);
  F->FShared = true;
  return F;
}

// The binding's entry is copied out and erased before anything is deleted, so the list never holds
// pointers to freed wrappers. Each delete goes back through the binding's GdipFree. A binding with
// no entry is a no-op.
void FreeGdiplusGenericObjects(const TGdiPlusApi& Binding) {
  auto& List = GenericObjects();
  for (auto it = List.begin(); it != List.end(); ++it) {
    if (it->first != &Binding) continue;
    TGenericObjects objects = it->second;
    List.erase(it);
    for (TGPFontFamily* F : objects.Families) delete F;
    delete objects.Formats[1];
    delete objects.Formats[0];
    return;
  }
}

String TGPFontFamily::GetFamilyName() const {
  // The buffer is 32 wide characters, the face-name length GDI+ writes. Without a native family,
  // or when the call fails, the result is an empty String.
  WCHAR Name[32] = {};
  if (!nativeFamily || Api().GdipGetFamilyName(nativeFamily, Name, LANG_NEUTRAL) != Ok) return String();
  return String(reinterpret_cast<const Char*>(Name));
}

namespace {
// The families of the fallback chain in turn, each made only when the one
// before it is passed over: the family of the asked name (in the given
// collection), "Arial", the generic sans-serif family, the first installed
// family. A family that cannot be made is skipped.
class TFallbackFamilies {
public:
  TFallbackFamilies(const TGdiPlusApi& Binding, const String& Name, const TGPFontCollection* Collection)
      : FBinding(Binding), FName(Name), FCollection(Collection) {}
  // The next family (owned by this object, valid until the next call), or
  // nullptr after the last.
  GpFontFamily* Next() {
    // The family handed out by the previous call is released here, so a caller must be done with
    // it before calling Next again.
    FOwned.reset();
    // FStep advances even when a step yields nothing, so each step is tried at most once. After
    // the fourth step, every call returns nullptr.
    while (FStep < 4) {
      if (GpFontFamily* F = Make(FStep++)) return F;
    }
    return nullptr;
  }

private:
  const TGdiPlusApi& Api() const { return FBinding; }
  GpFontFamily* Make(int Step) {
    switch (Step) {
      case 0:
        return ByName(FName, FCollection);
      case 1:
        return ByName(u"Arial", nullptr);
      case 2:
        return Copy(TGPFontFamily::GenericSansSerif(FBinding)->Native());
      default: {
        // A fresh Wine prefix may map none of the usual names: any
        // installed family still draws the text.
        GpFontCollection* Installed = nullptr;
        INT Count = 0, Found = 0;
        // A failure at any point here, or an empty collection, skips this last step, and Next then
        // ends the chain.
        if (Api().GdipNewInstalledFontCollection(&Installed) != Ok || !Installed ||
            Api().GdipGetFontCollectionFamilyCount(Installed, &Count) != Ok || Count <= 0)
          return nullptr;
        // The buffer is sized from Count. Only the first family is used, as long as GDI+ reports
        // at least one found.
        std::vector<GpFontFamily*> List(static_cast<std::size_t>(Count));
        if (Api().GdipGetFontCollectionFamilyList(Installed, Count, List.data(), &Found) != Ok || Found <= 0)
          return nullptr;
        return Copy(List[0]);
      }
    }
  }
  GpFontFamily* ByName(const String& Name, const TGPFontCollection* Collection) {
    // An empty name skips the step without asking GDI+.
    if (Name.empty()) return nullptr;
    FOwned = MakeGdiplus<TGPFontFamily>(Api(), Name, Collection);
    // A wrapper that failed to make its family stays in FOwned until the next call or destruction,
    // but the step reports nothing.
    return FOwned->LastResult() == Ok ? FOwned->Native() : nullptr;
  }
  // Shared families (the generic one, the collection's) are copied so that
  // every family handed out is owned alike.
  GpFontFamily* Copy(GpFontFamily* Shared) {
    GpFontFamily* C = nullptr;
    if (!Shared || Api().GdipCloneFontFamily(Shared, &C) != Ok || !C) return nullptr;
    // The clone is adopted with status Ok, so FOwned frees it like a family made by name.
    FOwned = MakeGdiplus<TGPFontFamily>(Api(), C, Ok);
    return C;
  }

  const TGdiPlusApi& FBinding;
  String FName;
  const TGPFontCollection* FCollection;
  int FStep = 0;
  std::unique_ptr<TGPFontFamily> FOwned;
};
}  // namespace

// Only the first family of the chain is used. It is cloned because F belongs to Families, which is
// destroyed on return. With no collection, step 0 looks the name up among the installed fonts.
std::unique_ptr<TGPFontFamily> CreateFontFamilyFallback(const TGdiPlusApi& Binding, const String& Name) {
  TFallbackFamilies Families(Binding, Name, nullptr);
  GpFontFamily* F = Families.Next();
  GpFontFamily* Copy = nullptr;
  if (!F || Binding.GdipCloneFontFamily(F, &Copy) != Ok || !Copy) return nullptr;
  return MakeGdiplus<TGPFontFamily>(Binding, Copy, Ok);
}

GpFont* CreateFallbackFont(const TGdiPlusApi& Binding, const String& Name, INT Style, const TGPFontMaker& Make,
                           Status& Last, const TGPFontCollection* Collection) {
  // Starting from FontFamilyNotFound means a chain that yields no family at all reports that
  // status.
  Last = FontFamilyNotFound;
  TFallbackFamilies Families(Binding, Name, Collection);
  while (GpFontFamily* F = Families.Next()) {
    // Each family is tried first in the asked style, then in regular style 0 before the chain
    // moves on. For example, asking for bold italic in a family that has no bold italic falls back
    // to the regular face of that same family. When Style is already 0, the break after the first
    // try keeps it from being tried twice.
    for (INT S : {Style, 0}) {
      GpFont* Font = nullptr;
      Last = Make(F, S, &Font);
      if (Last == Ok && Font) return Font;
      // A font that came back with a failing status is deleted. A call that reports Ok but gives
      // no font counts as GenericError.
      if (Font) Binding.GdipDeleteFont(Font);
      if (Last == Ok) Last = GenericError;
      if (S == 0) break;
    }
  }
  return nullptr;
}

// Each style flag maps to its GDI+ bit. For example, {fsBold, fsStrikeOut} with WithStrikeOut
// false gives FontStyleBold alone.
INT GDIPFontStyle(TFontStyles Style, bool WithStrikeOut) {
  INT S = 0;
  if (Style.Contains(fsBold)) S |= FontStyleBold;
  if (Style.Contains(fsItalic)) S |= FontStyleItalic;
  if (Style.Contains(fsUnderline)) S |= FontStyleUnderline;
  if (WithStrikeOut && Style.Contains(fsStrikeOut)) S |= FontStyleStrikeout;
  return S;
}

TGPFont::TGPFont(const TGdiPlusApi& Binding, const TGPFontFamily* Family, REAL EmSize, INT Style, Unit_ U)
    : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateFont(NativeOf(Family), EmSize, Style, U, &nativeFont);
}

TGPFont::TGPFont(const TGdiPlusApi& Binding, const String& FamilyName, REAL EmSize, INT Style, Unit_ U,
                 const TGPFontCollection* Collection)
    : TGdiplusBase(Binding) {
  // The status of the last attempt in the fallback chain ends up in lastResult. nativeFont stays
  // null only when every family and style failed.
  nativeFont = CreateFallbackFont(
      Binding, FamilyName, Style,
      [&](GpFontFamily* F, INT S, GpFont** Out) { return Api().GdipCreateFont(F, EmSize, S, U, Out); }, lastResult,
      Collection);
}
TGPFont::~TGPFont() {
  if (nativeFont) Api().GdipDeleteFont(nativeFont);
}
String TGPFont::FamilyName() const {
  GpFontFamily* F = nullptr;
  // An empty String is returned without a font, or when GDI+ gives no family. Otherwise the family
  // is wrapped in a local TGPFontFamily just long enough to read its name.
  if (!nativeFont || Api().GdipGetFamily(nativeFont, &F) != Ok || !F) return String();
  TGPFontFamily Family(Api(), F, Ok);
  return Family.GetFamilyName();
}
// The status is not kept here: a failed read gives 0 and leaves lastResult alone. GetStyle below
// does the same.
REAL TGPFont::GetSize() const {
  REAL S = 0;
  Api().GdipGetFontSize(nativeFont, &S);
  return S;
}
INT TGPFont::GetStyle() const {
  INT S = 0;
  Api().GdipGetFontStyle(nativeFont, &S);
  return S;
}

// ---------------------------------------------------------------- brushes
TGPBrush::~TGPBrush() {
  if (nativeBrush) Api().GdipDeleteBrush(nativeBrush);
}
// The TEmpty base constructor starts the brush without a native handle. Each derived constructor
// creates the brush and keeps the status of creation.
TGPSolidBrush::TGPSolidBrush(const TGdiPlusApi& Binding, ARGB Color) : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateSolidFill(Color, &nativeBrush);
}
TGPHatchBrush::TGPHatchBrush(const TGdiPlusApi& Binding, HatchStyle Style, ARGB Fore, ARGB Back)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateHatchBrush(Style, Fore, Back, &nativeBrush);
}
// If the read fails, HatchStyleHorizontal is returned, and the failure is kept in lastResult.
HatchStyle TGPHatchBrush::GetHatchStyle() {
  HatchStyle S = HatchStyleHorizontal;
  Keep(Api().GdipGetHatchStyle(nativeBrush, &S));
  return S;
}
Status TGPHatchBrush::GetForegroundColor(ARGB& C) { return Keep(Api().GdipGetHatchForegroundColor(nativeBrush, &C)); }
Status TGPHatchBrush::GetBackgroundColor(ARGB& C) { return Keep(Api().GdipGetHatchBackgroundColor(nativeBrush, &C)); }

TGPTextureBrush::TGPTextureBrush(const TGdiPlusApi& Binding, const TGPImage& Image, WrapMode Wrap)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateTexture(Image.Native(), Wrap, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(const TGdiPlusApi& Binding, const TGPImage& Image, WrapMode Wrap, const TGPRectF& R)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateTexture2(Image.Native(), Wrap, R.X, R.Y, R.Width, R.Height, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(const TGdiPlusApi& Binding, const TGPImage& Image, WrapMode Wrap, REAL X, REAL Y,
                                 REAL Wd, REAL Ht)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateTexture2(Image.Native(), Wrap, X, Y, Wd, Ht, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(const TGdiPlusApi& Binding, const TGPImage& Image, WrapMode Wrap, const TGPRect& R)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateTexture2I(Image.Native(), Wrap, R.X, R.Y, R.Width, R.Height, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(const TGdiPlusApi& Binding, const TGPImage& Image, WrapMode Wrap, INT X, INT Y, INT Wd,
                                 INT Ht)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateTexture2I(Image.Native(), Wrap, X, Y, Wd, Ht, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(const TGdiPlusApi& Binding, const TGPImage& Image, const TGPRectF& R,
                                 const TGPImageAttributes* A)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateTextureIA(Image.Native(), NativeOf(A), R.X, R.Y, R.Width, R.Height, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(const TGdiPlusApi& Binding, const TGPImage& Image, const TGPRect& R,
                                 const TGPImageAttributes* A)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateTextureIAI(Image.Native(), NativeOf(A), R.X, R.Y, R.Width, R.Height, &nativeBrush);
}
Status TGPTextureBrush::ResetTransform() { return Keep(Api().GdipResetTextureTransform(nativeBrush)); }
Status TGPTextureBrush::TranslateTransform(REAL Dx, REAL Dy, MatrixOrder O) {
  return Keep(Api().GdipTranslateTextureTransform(nativeBrush, Dx, Dy, O));
}
Status TGPTextureBrush::ScaleTransform(REAL Sx, REAL Sy, MatrixOrder O) {
  return Keep(Api().GdipScaleTextureTransform(nativeBrush, Sx, Sy, O));
}
Status TGPTextureBrush::RotateTransform(REAL Angle, MatrixOrder O) {
  return Keep(Api().GdipRotateTextureTransform(nativeBrush, Angle, O));
}
Status TGPTextureBrush::SetWrapMode(WrapMode Wrap) { return Keep(Api().GdipSetTextureWrapMode(nativeBrush, Wrap)); }
WrapMode TGPTextureBrush::GetWrapMode() {
  WrapMode M = WrapModeTile;
  Keep(Api().GdipGetTextureWrapMode(nativeBrush, &M));
  return M;
}
// The wrapper takes the call's status, so a failed read still gives a wrapper carrying that
// status. If making the wrapper throws, the native image is disposed here so it is not lost.
std::unique_ptr<TGPImage> TGPTextureBrush::GetImage() {
  GpImage* I = nullptr;
  Keep(Api().GdipGetTextureImage(nativeBrush, &I));
  try {
    return MakeGdiplus<TGPImage>(Api(), I, lastResult);
  } catch (...) {
    // Out of memory: the image is freed and the caller gets none, as from a failed call.
    if (I) Api().GdipDisposeImage(I);
    return nullptr;
  }
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGdiPlusApi& Binding, const TGPPointF& P1, const TGPPointF& P2,
                                               ARGB C1, ARGB C2)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateLineBrush(&P1, &P2, C1, C2, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGdiPlusApi& Binding, const TGPPoint& P1, const TGPPoint& P2,
                                               ARGB C1, ARGB C2)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateLineBrushI(&P1, &P2, C1, C2, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGdiPlusApi& Binding, const TGPRectF& R, ARGB C1, ARGB C2,
                                               LinearGradientMode M)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateLineBrushFromRect(&R, C1, C2, M, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGdiPlusApi& Binding, const TGPRect& R, ARGB C1, ARGB C2,
                                               LinearGradientMode M)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateLineBrushFromRectI(&R, C1, C2, M, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGdiPlusApi& Binding, const TGPRectF& R, ARGB C1, ARGB C2,
                                               REAL Angle, bool Scalable)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateLineBrushFromRectWithAngle(&R, C1, C2, Angle, Scalable, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGdiPlusApi& Binding, const TGPRect& R, ARGB C1, ARGB C2,
                                               REAL Angle, bool Scalable)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreateLineBrushFromRectWithAngleI(&R, C1, C2, Angle, Scalable, WrapModeTile, &nativeBrush);
}
Status TGPLinearGradientBrush::SetGammaCorrection(bool Use) {
  return Keep(Api().GdipSetLineGammaCorrection(nativeBrush, Use));
}
Status TGPLinearGradientBrush::SetInterpolationColors(const ARGB* Colors, const REAL* Positions, INT Count) {
  // A non-positive count is rejected as InvalidParameter without calling GDI+.
  if (Count <= 0) return Keep(InvalidParameter);
  return Keep(Api().GdipSetLinePresetBlend(nativeBrush, Colors, Positions, Count));
}

TGPPathGradientBrush::TGPPathGradientBrush(const TGdiPlusApi& Binding, const TGPGraphicsPath& Path)
    : TGPBrush(Binding, TEmpty{}) {
  lastResult = Api().GdipCreatePathGradientFromPath(Path.Native(), &nativeBrush);
}
Status TGPPathGradientBrush::SetWrapMode(WrapMode Wrap) {
  return Keep(Api().GdipSetPathGradientWrapMode(nativeBrush, Wrap));
}
Status TGPPathGradientBrush::SetGammaCorrection(bool Use) {
  return Keep(Api().GdipSetPathGradientGammaCorrection(nativeBrush, Use));
}
Status TGPPathGradientBrush::SetInterpolationColors(const ARGB* Colors, const REAL* Positions, INT Count) {
  if (Count <= 0 || !Colors) return Keep(InvalidParameter);
  return Keep(Api().GdipSetPathGradientPresetBlend(nativeBrush, Colors, Positions, Count));
}
Status TGPPathGradientBrush::GetCenterColor(ARGB& C) {
  Keep(Api().GdipGetPathGradientCenterColor(nativeBrush, &C));
  return lastResult;
}
Status TGPPathGradientBrush::SetCenterColor(ARGB C) {
  Keep(Api().GdipSetPathGradientCenterColor(nativeBrush, C));
  return lastResult;
}
INT TGPPathGradientBrush::GetPointCount() {
  INT N = 0;
  Keep(Api().GdipGetPathGradientPointCount(nativeBrush, &N));
  return N;
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPointF& P) {
  return Keep(Api().GdipGetPathGradientCenterPoint(nativeBrush, &P));
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPoint& P) {
  return Keep(Api().GdipGetPathGradientCenterPointI(nativeBrush, &P));
}
Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& P) {
  return Keep(Api().GdipSetPathGradientCenterPoint(nativeBrush, &P));
}
Status TGPPathGradientBrush::SetCenterPoint(const TGPPoint& P) {
  return Keep(Api().GdipSetPathGradientCenterPointI(nativeBrush, &P));
}
// On entry Count is the capacity of Colors, and on success it is the number written. For example,
// with 4 surround colours and Count 3, the result is InsufficientBuffer and Count is left
// unchanged. A brush reporting no surround colours also gives InsufficientBuffer.
Status TGPPathGradientBrush::GetSurroundColors(ARGB* Colors, INT& Count) {
  if (!Colors) return Keep(InvalidParameter);
  INT N = 0;
  Status S = Keep(Api().GdipGetPathGradientSurroundColorCount(nativeBrush, &N));
  if (S != Ok) return S;
  if (Count < N || N <= 0) return Keep(InsufficientBuffer);
  S = Keep(Api().GdipGetPathGradientSurroundColorsWithCount(nativeBrush, Colors, &N));
  if (S == Ok) Count = N;
  return S;
}
// Count may not exceed the brush's point count: a 4-point path accepts at most 4 colours. On
// success Count becomes the number GDI+ reports using.
Status TGPPathGradientBrush::SetSurroundColors(const ARGB* Colors, INT& Count) {
  const INT N = GetPointCount();
  if (!Colors || N <= 0 || Count > N) return Keep(InvalidParameter);
  INT C = Count;
  Status S = Keep(Api().GdipSetPathGradientSurroundColorsWithCount(nativeBrush, Colors, &C));
  if (S == Ok) Count = C;
  return S;
}

// ---------------------------------------------------------------- pen
TGPPen::TGPPen(const TGdiPlusApi& Binding, ARGB Color, REAL Width) : TGdiplusBase(Binding) {
  // Pen widths are in world units, so they follow the graphics' world transform.
  lastResult = Api().GdipCreatePen1(Color, Width, UnitWorld, &nativePen);
}
TGPPen::TGPPen(const TGdiPlusApi& Binding, const TGPBrush& Brush, REAL Width) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreatePen2(Brush.Native(), Width, UnitWorld, &nativePen);
}
TGPPen::~TGPPen() {
  if (nativePen) Api().GdipDeletePen(nativePen);
}
Status TGPPen::SetBrush(const TGPBrush& Brush) { return Keep(Api().GdipSetPenBrushFill(nativePen, Brush.Native())); }
// The wrapper class is chosen by the pen's fill type: 0 solid, 1 hatch, 2 texture, 3 path gradient
// (wrapped as a plain TGPBrush), 4 linear gradient. For any other type, including the -1 left by a
// failed read, the fetched brush is deleted and nullptr is returned.
std::unique_ptr<TGPBrush> TGPPen::GetBrush() {
  const INT Type = GetPenType();
  GpBrush* B = nullptr;
  Status S = Keep(Api().GdipGetPenBrushFill(nativePen, &B));
  switch (Type) {
    case 0:
      return MakeGdiplus<TGPSolidBrush>(Api(), B, S);
    case 1:
      return MakeGdiplus<TGPHatchBrush>(Api(), B, S);
    case 2:
      return MakeGdiplus<TGPTextureBrush>(Api(), B, S);
    case 3:
      return MakeGdiplus<TGPBrush>(Api(), B, S);
    case 4:
      return MakeGdiplus<TGPLinearGradientBrush>(Api(), B, S);
    default:
      if (B) Api().GdipDeleteBrush(B);
      return nullptr;
  }
}
Status TGPPen::SetDashStyle(DashStyle D) { return Keep(Api().GdipSetPenDashStyle(nativePen, D)); }
DashStyle TGPPen::GetDashStyle() {
  DashStyle D = DashStyleSolid;
  Keep(Api().GdipGetPenDashStyle(nativePen, &D));
  return D;
}
Status TGPPen::SetEndCap(INT Cap) { return Keep(Api().GdipSetPenEndCap(nativePen, Cap)); }
INT TGPPen::GetPenType() {
  // The -1 default stays when the read fails, which GetBrush treats as no known type.
  INT T = -1;
  Keep(Api().GdipGetPenFillType(nativePen, &T));
  return T;
}

// ---------------------------------------------------------------- path
TGPGraphicsPath::TGPGraphicsPath(const TGdiPlusApi& Binding, FillMode Mode) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreatePath(Mode, &nativePath);
}
TGPGraphicsPath::~TGPGraphicsPath() {
  if (nativePath) Api().GdipDeletePath(nativePath);
}
Status TGPGraphicsPath::Reset() { return Keep(Api().GdipResetPath(nativePath)); }
Status TGPGraphicsPath::CloseFigure() { return Keep(Api().GdipClosePathFigure(nativePath)); }
Status TGPGraphicsPath::AddLine(REAL X1, REAL Y1, REAL X2, REAL Y2) {
  return Keep(Api().GdipAddPathLine(nativePath, X1, Y1, X2, Y2));
}
Status TGPGraphicsPath::AddLines(const TGPPoint* P, INT Count) {
  return Keep(Api().GdipAddPathLine2I(nativePath, P, Count));
}
Status TGPGraphicsPath::AddRectangle(const TGPRectF& R) {
  return Keep(Api().GdipAddPathRectangle(nativePath, R.X, R.Y, R.Width, R.Height));
}
Status TGPGraphicsPath::AddRectangle(const TGPRect& R) {
  return Keep(Api().GdipAddPathRectangleI(nativePath, R.X, R.Y, R.Width, R.Height));
}
Status TGPGraphicsPath::AddArc(const TGPRectF& R, REAL Start, REAL Sweep) {
  return AddArc(R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphicsPath::AddArc(REAL X, REAL Y, REAL Wd, REAL Ht, REAL Start, REAL Sweep) {
  return Keep(Api().GdipAddPathArc(nativePath, X, Y, Wd, Ht, Start, Sweep));
}
Status TGPGraphicsPath::AddEllipse(const TGPRectF& R) { return AddEllipse(R.X, R.Y, R.Width, R.Height); }
Status TGPGraphicsPath::AddEllipse(REAL X, REAL Y, REAL Wd, REAL Ht) {
  return Keep(Api().GdipAddPathEllipse(nativePath, X, Y, Wd, Ht));
}
Status TGPGraphicsPath::AddPie(const TGPRectF& R, REAL Start, REAL Sweep) {
  return AddPie(R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphicsPath::AddPie(REAL X, REAL Y, REAL Wd, REAL Ht, REAL Start, REAL Sweep) {
  return Keep(Api().GdipAddPathPie(nativePath, X, Y, Wd, Ht, Start, Sweep));
}
Status TGPGraphicsPath::AddPolygon(const TGPPointF* P, INT Count) {
  return Keep(Api().GdipAddPathPolygon(nativePath, P, Count));
}
Status TGPGraphicsPath::AddPolygon(const TGPPoint* P, INT Count) {
  return Keep(Api().GdipAddPathPolygonI(nativePath, P, Count));
}
Status TGPGraphicsPath::AddCurve(const TGPPointF* P, INT Count) {
  return Keep(Api().GdipAddPathCurve(nativePath, P, Count));
}
Status TGPGraphicsPath::AddCurve(const TGPPoint* P, INT Count) {
  return Keep(Api().GdipAddPathCurveI(nativePath, P, Count));
}
Status TGPGraphicsPath::AddCurve(const TGPPoint* P, INT Count, REAL Tension) {
  return Keep(Api().GdipAddPathCurve2I(nativePath, P, Count, Tension));
}
Status TGPGraphicsPath::AddBezier(const TGPPoint& A, const TGPPoint& B, const TGPPoint& C, const TGPPoint& D) {
  return AddBezier(REAL(A.X), REAL(A.Y), REAL(B.X), REAL(B.Y), REAL(C.X), REAL(C.Y), REAL(D.X), REAL(D.Y));
}
Status TGPGraphicsPath::AddBezier(const TGPPointF& A, const TGPPointF& B, const TGPPointF& C, const TGPPointF& D) {
  return AddBezier(A.X, A.Y, B.X, B.Y, C.X, C.Y, D.X, D.Y);
}
Status TGPGraphicsPath::AddBezier(REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4) {
  return Keep(Api().GdipAddPathBezier(nativePath, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
Status TGPGraphicsPath::AddString(const String& Text, INT Length, const TGPFontFamily* Family, INT Style, REAL EmSize,
                                  const TGPRectF& Layout, const TGPStringFormat* Format) {
  return Keep(Api().GdipAddPathString(nativePath, WideCStr(Text), Length, NativeOf(Family), Style, EmSize, &Layout,
                                      NativeOf(Format)));
}

// ---------------------------------------------------------------- images
TGPImage::TGPImage(const TGdiPlusApi& Binding, const String& FileName, bool ICM) : TGdiplusBase(Binding) {
  // The ICM variants load the image with colour management applied. The same choice is made in the
  // stream constructor and in TGPBitmap.
  lastResult = ICM ? Api().GdipLoadImageFromFileICM(WideCStr(FileName), &nativeImage)
                   : Api().GdipLoadImageFromFile(WideCStr(FileName), &nativeImage);
}
TGPImage::TGPImage(const TGdiPlusApi& Binding, IStream* Stream, bool ICM) : TGdiplusBase(Binding) {
  lastResult = ICM ? Api().GdipLoadImageFromStreamICM(Stream, &nativeImage)
                   : Api().GdipLoadImageFromStream(Stream, &nativeImage);
}
TGPImage::~TGPImage() {
  if (nativeImage) Api().GdipDisposeImage(nativeImage);
}
UINT TGPImage::GetWidth() {
  UINT V = 0;
  return Keep(Api().GdipGetImageWidth(nativeImage, &V)) == Ok ? V : 0;
}
UINT TGPImage::GetHeight() {
  UINT V = 0;
  return Keep(Api().GdipGetImageHeight(nativeImage, &V)) == Ok ? V : 0;
}
PixelFormat TGPImage::GetPixelFormat() {
  PixelFormat F = 0;
  Keep(Api().GdipGetImagePixelFormat(nativeImage, &F));
  return F;
}
TGPImageFormat TGPImage::GetFormat() {
  GUID G{};
  // A failed read gives ifUndefined.
  if (Keep(Api().GdipGetImageRawFormat(nativeImage, &G)) != Ok) return ifUndefined;
  // {B96B3CAA-0728-11D3-9D7B-0000F81EF32E} and its neighbours.
  static const Byte Tail[8] = {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E};
  // Data2, Data3 and the eight-byte tail must all match before Data1 picks the format. Any other
  // GUID, or another Data1, gives ifUndefined.
  if (G.Data2 != 0x0728 || G.Data3 != 0x11D3 || std::memcmp(G.Data4, Tail, 8) != 0) return ifUndefined;
  switch (G.Data1) {
    case 0xB96B3CAA:
      return ifMemoryBMP;
    case 0xB96B3CAB:
      return ifBMP;
    case 0xB96B3CAC:
      return ifEMF;
    case 0xB96B3CAD:
      return ifWMF;
    case 0xB96B3CAE:
      return ifJPEG;
    case 0xB96B3CAF:
      return ifPNG;
    case 0xB96B3CB0:
      return ifGIF;
    case 0xB96B3CB1:
      return ifTIFF;
    case 0xB96B3CB2:
      return ifEXIF;
    case 0xB96B3CB5:
      return ifIcon;
    default:
      return ifUndefined;
  }
}
std::unique_ptr<TGPImage> TGPImage::GetThumbnailImage(UINT Wd, UINT Ht, GetThumbnailImageAbort Cb, void* Data) {
  GpImage* I = nullptr;
  Keep(Api().GdipGetImageThumbnail(nativeImage, Wd, Ht, &I, Cb, Data));
  try {
    // This follows GetImage: the wrapper carries the call's status, and the native image is
    // disposed if making the wrapper throws.
    return MakeGdiplus<TGPImage>(Api(), I, lastResult);
  } catch (...) {
    // Out of memory: the image is freed and the caller gets none, as from a failed call.
    if (I) Api().GdipDisposeImage(I);
    return nullptr;
  }
}
Status TGPImage::Save(const String& FileName, const CLSID& Encoder, const EncoderParameters* Params) {
  return Keep(Api().GdipSaveImageToFile(nativeImage, WideCStr(FileName), &Encoder, Params));
}
Status TGPImage::Save(IStream* Stream, const CLSID& Encoder, const EncoderParameters* Params) {
  return Keep(Api().GdipSaveImageToStream(nativeImage, Stream, &Encoder, Params));
}
Status TGPImage::SaveAdd(const TGPImage* NewImage, const EncoderParameters* Params) {
  // A null NewImage is rejected as InvalidParameter without calling GDI+.
  if (!NewImage) return Keep(InvalidParameter);
  return Keep(Api().GdipSaveAddImage(nativeImage, NewImage->Native(), Params));
}
Status TGPImage::RotateFlip(RotateFlipType Type) { return Keep(Api().GdipImageRotateFlip(nativeImage, Type)); }

TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, IStream* Stream, bool ICM) : TGPImage(Binding) {
  lastResult = ICM ? Api().GdipCreateBitmapFromStreamICM(Stream, &nativeImage)
                   : Api().GdipCreateBitmapFromStream(Stream, &nativeImage);
}
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, INT Wd, INT Ht, PixelFormat Format) : TGPImage(Binding) {
  // A stride of 0 with no pixel data has GDI+ allocate and own the pixel memory itself.
  lastResult = Api().GdipCreateBitmapFromScan0(Wd, Ht, 0, Format, nullptr, &nativeImage);
}
TGPBitmap::TGPBitmap(const TGdiPlusApi& Binding, HBITMAP Bitmap, HPALETTE Palette) : TGPImage(Binding) {
  lastResult = Api().GdipCreateBitmapFromHBITMAP(Bitmap, Palette, &nativeImage);
}
Status TGPBitmap::GetPixel(INT X, INT Y, ARGB& C) { return Keep(Api().GdipBitmapGetPixel(nativeImage, X, Y, &C)); }
Status TGPBitmap::SetPixel(INT X, INT Y, ARGB C) { return Keep(Api().GdipBitmapSetPixel(nativeImage, X, Y, C)); }
Status TGPBitmap::GetHBITMAP(ARGB Background, HBITMAP& Result) {
  return Keep(Api().GdipCreateHBITMAPFromBitmap(nativeImage, &Result, Background));
}

// ---------------------------------------------------------------- image attributes
TGPImageAttributes::TGPImageAttributes(const TGdiPlusApi& Binding) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateImageAttributes(&nativeImageAttr);
}
TGPImageAttributes::~TGPImageAttributes() {
  if (nativeImageAttr) Api().GdipDisposeImageAttributes(nativeImageAttr);
}
std::unique_ptr<TGPImageAttributes> TGPImageAttributes::Clone() const {
  GpImageAttributes* A = nullptr;
  // When the clone call succeeds, the new wrapper gets this object's lastResult, which may still
  // hold an earlier kept failure. Otherwise it gets the clone call's own failing status.
  Status S = const_cast<TGPImageAttributes*>(this)->Keep(Api().GdipCloneImageAttributes(nativeImageAttr, &A));
  // The adopting constructor is private: made here rather than by MakeGdiplus.
  return std::unique_ptr<TGPImageAttributes>(new (Api()) TGPImageAttributes(Api(), A, S == Ok ? lastResult : S));
}
Status TGPImageAttributes::SetToIdentity(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesToIdentity(nativeImageAttr, T));
}
Status TGPImageAttributes::Reset(ColorAdjustType T) { return Keep(Api().GdipResetImageAttributes(nativeImageAttr, T)); }
Status TGPImageAttributes::SetColorMatrix(const ColorMatrix& M, ColorMatrixFlags F, ColorAdjustType T) {
  // TRUE turns the adjustment on and FALSE clears it. Passing nullptr for the grey matrix means
  // only the colour matrix is applied, as with the other Set and Clear pairs below.
  return Keep(Api().GdipSetImageAttributesColorMatrix(nativeImageAttr, T, TRUE, &M, nullptr, F));
}
Status TGPImageAttributes::ClearColorMatrix(ColorAdjustType T) {
  return Keep(
      Api().GdipSetImageAttributesColorMatrix(nativeImageAttr, T, FALSE, nullptr, nullptr, ColorMatrixFlagsDefault));
}
Status TGPImageAttributes::SetColorMatrices(const ColorMatrix& M, const ColorMatrix& G, ColorMatrixFlags F,
                                            ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesColorMatrix(nativeImageAttr, T, TRUE, &M, &G, F));
}
Status TGPImageAttributes::ClearColorMatrices(ColorAdjustType T) { return ClearColorMatrix(T); }
Status TGPImageAttributes::SetThreshold(REAL V, ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesThreshold(nativeImageAttr, T, TRUE, V));
}
Status TGPImageAttributes::ClearThreshold(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesThreshold(nativeImageAttr, T, FALSE, 0));
}
Status TGPImageAttributes::SetGamma(REAL V, ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesGamma(nativeImageAttr, T, TRUE, V));
}
Status TGPImageAttributes::ClearGamma(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesGamma(nativeImageAttr, T, FALSE, 0));
}
Status TGPImageAttributes::SetNoOp(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesNoOp(nativeImageAttr, T, TRUE));
}
Status TGPImageAttributes::ClearNoOp(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesNoOp(nativeImageAttr, T, FALSE));
}
Status TGPImageAttributes::SetColorKey(ARGB Low, ARGB High, ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesColorKeys(nativeImageAttr, T, TRUE, Low, High));
}
Status TGPImageAttributes::ClearColorKey(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesColorKeys(nativeImageAttr, T, FALSE, 0, 0));
}
Status TGPImageAttributes::SetOutputChannel(ColorChannelFlags F, ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesOutputChannel(nativeImageAttr, T, TRUE, F));
}
Status TGPImageAttributes::ClearOutputChannel(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesOutputChannel(nativeImageAttr, T, FALSE, ColorChannelFlagsLast));
}
Status TGPImageAttributes::SetOutputChannelColorProfile(const String& FileName, ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesOutputChannelColorProfile(nativeImageAttr, T, TRUE, WideCStr(FileName)));
}
Status TGPImageAttributes::ClearOutputChannelColorProfile(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesOutputChannelColorProfile(nativeImageAttr, T, FALSE, nullptr));
}
Status TGPImageAttributes::SetRemapTable(UINT Size, const ColorMap* Map, ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesRemapTable(nativeImageAttr, T, TRUE, Size, Map));
}
Status TGPImageAttributes::ClearRemapTable(ColorAdjustType T) {
  return Keep(Api().GdipSetImageAttributesRemapTable(nativeImageAttr, T, FALSE, 0, nullptr));
}
Status TGPImageAttributes::SetWrapMode(WrapMode Wrap, ARGB Color, bool Clamp) {
  return Keep(Api().GdipSetImageAttributesWrapMode(nativeImageAttr, Wrap, Color, Clamp));
}
Status TGPImageAttributes::GetAdjustedPalette(ColorPalette* P, ColorAdjustType T) {
  return Keep(Api().GdipGetImageAttributesAdjustedPalette(nativeImageAttr, P, T));
}
Status TGPImageAttributes::GetLastStatus() {
  Status S = lastResult;
  lastResult = Ok;
  return S;
}

// ---------------------------------------------------------------- graphics
TGPGraphics::TGPGraphics(const TGdiPlusApi& Binding, HDC DC) : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateFromHDC(DC, &nativeGraphics);
}
TGPGraphics::TGPGraphics(const TGdiPlusApi& Binding, TGPImage* Image) : TGdiplusBase(Binding) {
  // A null Image leaves nativeGraphics without a context and lastResult unchanged.
  if (Image) lastResult = Api().GdipGetImageGraphicsContext(Image->Native(), &nativeGraphics);
}
TGPGraphics::~TGPGraphics() {
  if (nativeGraphics) Api().GdipDeleteGraphics(nativeGraphics);
}
// The status of Flush is discarded and not kept.
void TGPGraphics::Flush(FlushIntention I) { Api().GdipFlush(nativeGraphics, I); }
Status TGPGraphics::Clear(ARGB C) { return Keep(Api().GdipGraphicsClear(nativeGraphics, C)); }
HDC TGPGraphics::GetHDC() {
  HDC DC = nullptr;
  // If the call fails, the handle stays null and the failure is kept. A DC that was obtained has
  // to go back through ReleaseHDC before GDI+ draws on this graphics again.
  Keep(Api().GdipGetDC(nativeGraphics, &DC));
  return DC;
}
void TGPGraphics::ReleaseHDC(HDC DC) { Keep(Api().GdipReleaseDC(nativeGraphics, DC)); }
Status TGPGraphics::SetTextRenderingHint(TextRenderingHint H) {
  return Keep(Api().GdipSetTextRenderingHint(nativeGraphics, H));
}
TextRenderingHint TGPGraphics::GetTextRenderingHint() {
  TextRenderingHint H = TextRenderingHintSystemDefault;
  Keep(Api().GdipGetTextRenderingHint(nativeGraphics, &H));
  return H;
}
Status TGPGraphics::SetSmoothingMode(INT M) { return Keep(Api().GdipSetSmoothingMode(nativeGraphics, M)); }
INT TGPGraphics::GetSmoothingMode() {
  // The -1 default stays when the read fails, and it matches no real smoothing mode.
  INT M = -1;
  Keep(Api().GdipGetSmoothingMode(nativeGraphics, &M));
  return M;
}
Status TGPGraphics::SetCompositingQuality(INT Q) { return Keep(Api().GdipSetCompositingQuality(nativeGraphics, Q)); }
INT TGPGraphics::GetCompositingQuality() {
  INT Q = 0;
  Keep(Api().GdipGetCompositingQuality(nativeGraphics, &Q));
  return Q;
}
Status TGPGraphics::SetTransform(const TGPMatrix& M) {
  return Keep(Api().GdipSetWorldTransform(nativeGraphics, M.Native()));
}
Status TGPGraphics::ResetTransform() { return Keep(Api().GdipResetWorldTransform(nativeGraphics)); }
Status TGPGraphics::MultiplyTransform(const TGPMatrix& M, MatrixOrder O) {
  return Keep(Api().GdipMultiplyWorldTransform(nativeGraphics, M.Native(), O));
}
Status TGPGraphics::TranslateTransform(REAL Dx, REAL Dy, MatrixOrder O) {
  return Keep(Api().GdipTranslateWorldTransform(nativeGraphics, Dx, Dy, O));
}
Status TGPGraphics::RotateTransform(REAL A, MatrixOrder O) {
  return Keep(Api().GdipRotateWorldTransform(nativeGraphics, A, O));
}
Status TGPGraphics::ScaleTransform(REAL Sx, REAL Sy, MatrixOrder O) {
  return Keep(Api().GdipScaleWorldTransform(nativeGraphics, Sx, Sy, O));
}
Status TGPGraphics::DrawPath(const TGPPen* Pen, const TGPGraphicsPath* Path) {
  return Keep(Api().GdipDrawPath(nativeGraphics, NativeOf(Pen), NativeOf(Path)));
}
Status TGPGraphics::FillPath(const TGPBrush* Brush, const TGPGraphicsPath* Path) {
  return Keep(Api().GdipFillPath(nativeGraphics, NativeOf(Brush), NativeOf(Path)));
}
Status TGPGraphics::FillRectangle(const TGPBrush& B, const TGPRectF& R) {
  return FillRectangle(B, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::FillRectangle(const TGPBrush& B, REAL X, REAL Y, REAL Wd, REAL Ht) {
  return Keep(Api().GdipFillRectangle(nativeGraphics, B.Native(), X, Y, Wd, Ht));
}
Status TGPGraphics::DrawRectangle(const TGPPen& P, const TGPRectF& R) {
  return DrawRectangle(P, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::DrawRectangle(const TGPPen& P, REAL X, REAL Y, REAL Wd, REAL Ht) {
  return Keep(Api().GdipDrawRectangle(nativeGraphics, P.Native(), X, Y, Wd, Ht));
}
Status TGPGraphics::DrawLine(const TGPPen& P, REAL X1, REAL Y1, REAL X2, REAL Y2) {
  return Keep(Api().GdipDrawLine(nativeGraphics, P.Native(), X1, Y1, X2, Y2));
}
Status TGPGraphics::DrawArc(const TGPPen& P, REAL X, REAL Y, REAL Wd, REAL Ht, REAL Start, REAL Sweep) {
  return Keep(Api().GdipDrawArc(nativeGraphics, P.Native(), X, Y, Wd, Ht, Start, Sweep));
}
Status TGPGraphics::DrawArc(const TGPPen& P, const TGPRectF& R, REAL Start, REAL Sweep) {
  return DrawArc(P, R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphics::DrawEllipse(const TGPPen& P, const TGPRectF& R) {
  return DrawEllipse(P, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::DrawEllipse(const TGPPen& P, REAL X, REAL Y, REAL Wd, REAL Ht) {
  return Keep(Api().GdipDrawEllipse(nativeGraphics, P.Native(), X, Y, Wd, Ht));
}
Status TGPGraphics::DrawEllipse(const TGPPen& P, const TGPRect& R) {
  return DrawEllipse(P, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::DrawEllipse(const TGPPen& P, INT X, INT Y, INT Wd, INT Ht) {
  return Keep(Api().GdipDrawEllipseI(nativeGraphics, P.Native(), X, Y, Wd, Ht));
}
Status TGPGraphics::FillEllipse(const TGPBrush& B, const TGPRectF& R) {
  return FillEllipse(B, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::FillEllipse(const TGPBrush& B, REAL X, REAL Y, REAL Wd, REAL Ht) {
  return Keep(Api().GdipFillEllipse(nativeGraphics, B.Native(), X, Y, Wd, Ht));
}
Status TGPGraphics::FillEllipse(const TGPBrush& B, const TGPRect& R) {
  return FillEllipse(B, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::FillEllipse(const TGPBrush& B, INT X, INT Y, INT Wd, INT Ht) {
  return Keep(Api().GdipFillEllipseI(nativeGraphics, B.Native(), X, Y, Wd, Ht));
}
Status TGPGraphics::FillPolygon(const TGPBrush& B, const TGPPointF* P, INT Count, FillMode M) {
  return Keep(Api().GdipFillPolygon(nativeGraphics, B.Native(), P, Count, M));
}
Status TGPGraphics::FillPolygon(const TGPBrush& B, const TGPPoint* P, INT Count, FillMode M) {
  return Keep(Api().GdipFillPolygonI(nativeGraphics, B.Native(), P, Count, M));
}
Status TGPGraphics::DrawImage(const TGPImage* I, INT X, INT Y) {
  return Keep(Api().GdipDrawImageI(nativeGraphics, NativeOf(I), X, Y));
}
Status TGPGraphics::DrawImage(const TGPImage* I, REAL X, REAL Y, REAL Wd, REAL Ht) {
  return Keep(Api().GdipDrawImageRect(nativeGraphics, NativeOf(I), X, Y, Wd, Ht));
}
Status TGPGraphics::DrawImage(const TGPImage* I, const TGPRectF& R) {
  return DrawImage(I, R.X, R.Y, R.Width, R.Height);
}
Status TGPGraphics::DrawImage(const TGPImage* I, const TGPRectF& D, REAL SX, REAL SY, REAL SW, REAL SH, Unit_ U,
                              const TGPImageAttributes* A, DrawImageAbort Cb, void* Data) {
  return Keep(Api().GdipDrawImageRectRect(nativeGraphics, NativeOf(I), D.X, D.Y, D.Width, D.Height, SX, SY, SW, SH, U,
                                          NativeOf(A), Cb, Data));
}
Status TGPGraphics::DrawImageRect(const TGPImage* I, INT X, INT Y, INT Wd, INT Ht) {
  return Keep(Api().GdipDrawImageRect(nativeGraphics, NativeOf(I), REAL(X), REAL(Y), REAL(Wd), REAL(Ht)));
}
Status TGPGraphics::DrawImageRect(const TGPImage* I, const TGPRectF& R) {
  // Each float is rounded to a whole pixel by WholePixels. For example, {10.5, 3.5, 100.4, NaN}
  // draws at 10, 4 with size 100 by 0.
  return DrawImageRect(I, WholePixels(R.X), WholePixels(R.Y), WholePixels(R.Width), WholePixels(R.Height));
}
Status TGPGraphics::SetClip(const TGPRegion& R, CombineMode M) {
  return Keep(Api().GdipSetClipRegion(nativeGraphics, R.Native(), M));
}
Status TGPGraphics::SetClip(const TGPGraphicsPath& P, CombineMode M) {
  return Keep(Api().GdipSetClipPath(nativeGraphics, P.Native(), M));
}
Status TGPGraphics::ExcludeClip(const TGPRectF& R) {
  return Keep(Api().GdipSetClipRect(nativeGraphics, R.X, R.Y, R.Width, R.Height, CombineModeExclude));
}
Status TGPGraphics::ExcludeClip(const TGPRegion& R) {
  return Keep(Api().GdipSetClipRegion(nativeGraphics, R.Native(), CombineModeExclude));
}
Status TGPGraphics::ResetClip() { return Keep(Api().GdipResetClip(nativeGraphics)); }

Status TGPGraphics::MeasureString(const String& Text, INT Length, const TGPFont* Font, const TGPRectF& Layout,
                                  const TGPStringFormat* Format, TGPRectF& Box, INT* Fitted, INT* Lines) {
  return Keep(Api().GdipMeasureString(nativeGraphics, WideCStr(Text), Length, NativeOf(Font), &Layout, NativeOf(Format),
                                      &Box, Fitted, Lines));
}
Status TGPGraphics::MeasureString(const String& Text, INT Length, const TGPFont* Font, const TGPPointF& Origin,
                                  const TGPStringFormat* Format, TGPRectF& Box) {
  // A zero-sized layout rectangle measures from Origin with no bound on width or height.
  const TGPRectF Layout{Origin.X, Origin.Y, 0, 0};
  return MeasureString(Text, Length, Font, Layout, Format, Box);
}
Status TGPGraphics::MeasureString(const String& Text, INT Length, const TGPFont* Font, const TGPRectF& Layout,
                                  TGPRectF& Box) {
  return MeasureString(Text, Length, Font, Layout, nullptr, Box);
}

Status TGPGraphics::DrawString(const String& Text, INT, const TGPFont* Font, const TGPRectF& Layout,
                               const TGPStringFormat* Format, const TGPBrush* Brush) {
  // The whole text, from a zero-ended copy of its own.
  std::u16string Copy(Text.c_str());
  // Length is ignored. The copy ends at the first zero character, and it is passed with its own
  // length, so everything up to that character is drawn.
  return Keep(Api().GdipDrawString(nativeGraphics, WideCStr(Copy), static_cast<INT>(Copy.size()), NativeOf(Font),
                                   &Layout, NativeOf(Format), NativeOf(Brush)));
}
Status TGPGraphics::DrawString(const String& Text, INT Length, const TGPFont* Font, const TGPPointF& Origin,
                               const TGPStringFormat* Format, const TGPBrush* Brush) {
  return DrawString(Text, Length, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, Format, Brush);
}
Status TGPGraphics::DrawString(const String& Text, INT Length, const TGPFont* Font, const TGPPointF& Origin,
                               const TGPBrush* Brush) {
  return DrawString(Text, Length, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, nullptr, Brush);
}

Status TGPGraphics::GetLastStatus() {
  Status S = lastResult;
  lastResult = Ok;
  return S;
}

// ---------------------------------------------------------------- what the drawing layer adds
Status TGPPen::SetWidth(REAL Width) { return Keep(Api().GdipSetPenWidth(nativePen, Width)); }
REAL TGPPen::GetWidth() {
  REAL W = 0;
  Keep(Api().GdipGetPenWidth(nativePen, &W));
  return W;
}
Status TGPPen::SetColor(ARGB Color) { return Keep(Api().GdipSetPenColor(nativePen, Color)); }
Status TGPPen::GetColor(ARGB& Color) {
  INT Type = -1;
  // Only a solid pen (type 0) has a single colour. Any other type, including a failed type read,
  // gives WrongState, and this status is not kept.
  Api().GdipGetPenFillType(nativePen, &Type);
  if (Type != 0) return WrongState;
  // This call's status: a failure kept from an earlier call (until
  // GetLastStatus) says nothing about this read.
  ARGB C = 0;
  const Status S = Keep(Api().GdipGetPenColor(nativePen, &C));
  // Color is written only when the read succeeds, so a failure leaves the caller's value as it
  // was.
  if (S == Ok) Color = C;
  return S;
}
Status TGPPen::SetCustomStartCap(const TGPCustomLineCap* Cap) {
  return Keep(Api().GdipSetPenCustomStartCap(nativePen, NativeOf(Cap)));
}
Status TGPPen::SetCustomEndCap(const TGPCustomLineCap* Cap) {
  return Keep(Api().GdipSetPenCustomEndCap(nativePen, NativeOf(Cap)));
}
Status TGPPen::GetCustomStartCap(TGPCustomLineCap* Cap) {
  // A null Cap is rejected as InvalidParameter. Otherwise the pen's cap handle is written straight
  // into Cap's nativeCap.
  if (!Cap) return Keep(InvalidParameter);
  return Keep(Api().GdipGetPenCustomStartCap(nativePen, &Cap->nativeCap));
}
Status TGPPen::GetCustomEndCap(TGPCustomLineCap* Cap) {
  if (!Cap) return Keep(InvalidParameter);
  return Keep(Api().GdipGetPenCustomEndCap(nativePen, &Cap->nativeCap));
}
Status TGPPen::GetLastStatus() {
  const Status S = lastResult;
  lastResult = Ok;
  return S;
}

Status TGPGraphicsPath::GetPathData(GpPathData& Data) { return Keep(Api().GdipGetPathData(nativePath, &Data)); }
Status TGPGraphicsPath::StartFigure() { return Keep(Api().GdipStartPathFigure(nativePath)); }
INT TGPGraphicsPath::GetPointCount() {
  INT N = 0;
  Keep(Api().GdipGetPointCount(nativePath, &N));
  return N;
}
Status TGPGraphicsPath::GetBounds(TGPRectF& Bounds, const TGPMatrix* Matrix, const TGPPen* Pen) {
  return Keep(Api().GdipGetPathWorldBounds(nativePath, &Bounds, NativeOf(Matrix), NativeOf(Pen)));
}

ImageType TGPImage::GetType() {
  ImageType T = ImageTypeUnknown;
  if (Keep(Api().GdipGetImageType(nativeImage, &T)) != Ok) return ImageTypeUnknown;
  return T;
}

Status TGPGraphics::GetTransform(TGPMatrix& Matrix) {
  return Keep(Api().GdipGetWorldTransform(nativeGraphics, Matrix.Native()));
}
UINT TGPGraphics::Save() {
  UINT State = 0;
  // A failed save gives state 0, which callers must not pass to Restore as a real state.
  if (Keep(Api().GdipSaveGraphics(nativeGraphics, &State)) != Ok) return 0;
  return State;
}
Status TGPGraphics::Restore(UINT State) { return Keep(Api().GdipRestoreGraphics(nativeGraphics, State)); }
Status TGPGraphics::SetClip(const TGPRectF& Rect, CombineMode Mode) {
  return Keep(Api().GdipSetClipRect(nativeGraphics, Rect.X, Rect.Y, Rect.Width, Rect.Height, Mode));
}
Status TGPGraphics::DrawLines(const TGPPen& Pen, const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipDrawLines(nativeGraphics, Pen.Native(), Points, Count));
}
Status TGPGraphics::DrawPolygon(const TGPPen& Pen, const TGPPointF* Points, INT Count) {
  return Keep(Api().GdipDrawPolygon(nativeGraphics, Pen.Native(), Points, Count));
}
// The cached bitmap must have been made for this graphics's device, as in the TGPCachedBitmap
// constructor.
Status TGPGraphics::DrawCachedBitmap(const TGPCachedBitmap& Bitmap, INT X, INT Y) {
  return Keep(Api().GdipDrawCachedBitmap(nativeGraphics, Bitmap.Native(), X, Y));
}

TGPCustomLineCap::TGPCustomLineCap(const TGdiPlusApi& Binding, const TGPGraphicsPath* FillPath,
                                   const TGPGraphicsPath* StrokePath, INT BaseCap, REAL BaseInset)
    : TGdiplusBase(Binding) {
  lastResult = Api().GdipCreateCustomLineCap(NativeOf(FillPath), NativeOf(StrokePath), BaseCap, BaseInset, &nativeCap);
}
TGPCustomLineCap::~TGPCustomLineCap() {
  if (nativeCap) Api().GdipDeleteCustomLineCap(nativeCap);
}
std::unique_ptr<TGPCustomLineCap> TGPCustomLineCap::Clone() {
  GpCustomLineCap* C = nullptr;
  // On failure it returns nullptr and keeps the status. On success the clone is adopted with
  // status Ok.
  if (Keep(Api().GdipCloneCustomLineCap(nativeCap, &C)) != Ok) return nullptr;
  return MakeGdiplus<TGPCustomLineCap>(Api(), C, Ok);
}
Status TGPCustomLineCap::SetStrokeCaps(INT StartCap, INT EndCap) {
  return Keep(Api().GdipSetCustomLineCapStrokeCaps(nativeCap, StartCap, EndCap));
}
Status TGPCustomLineCap::GetStrokeCaps(INT& StartCap, INT& EndCap) {
  // Both outputs are zeroed first, so a failed call leaves them at 0.
  StartCap = 0;
  EndCap = 0;
  return Keep(Api().GdipGetCustomLineCapStrokeCaps(nativeCap, &StartCap, &EndCap));
}
Status TGPCustomLineCap::SetStrokeJoin(LineJoin Join) {
  return Keep(Api().GdipSetCustomLineCapStrokeJoin(nativeCap, Join));
}
LineJoin TGPCustomLineCap::GetStrokeJoin() {
  LineJoin J = LineJoinMiter;
  Keep(Api().GdipGetCustomLineCapStrokeJoin(nativeCap, &J));
  return J;
}
Status TGPCustomLineCap::SetBaseCap(INT Cap) { return Keep(Api().GdipSetCustomLineCapBaseCap(nativeCap, Cap)); }
INT TGPCustomLineCap::GetBaseCap() {
  INT C = 0;
  Keep(Api().GdipGetCustomLineCapBaseCap(nativeCap, &C));
  return C;
}
Status TGPCustomLineCap::SetBaseInset(REAL Inset) {
  return Keep(Api().GdipSetCustomLineCapBaseInset(nativeCap, Inset));
}
REAL TGPCustomLineCap::GetBaseInset() {
  REAL V = 0;
  Keep(Api().GdipGetCustomLineCapBaseInset(nativeCap, &V));
  return V;
}
Status TGPCustomLineCap::SetWidthScale(REAL Scale) {
  return Keep(Api().GdipSetCustomLineCapWidthScale(nativeCap, Scale));
}
REAL TGPCustomLineCap::GetWidthScale() {
  REAL V = 0;
  Keep(Api().GdipGetCustomLineCapWidthScale(nativeCap, &V));
  return V;
}
Status TGPCustomLineCap::GetLastStatus() {
  const Status S = lastResult;
  lastResult = Ok;
  return S;
}

TGPCachedBitmap::TGPCachedBitmap(const TGdiPlusApi& Binding, const TGPBitmap& Bitmap, const TGPGraphics& Graphics)
    : TGdiplusBase(Binding) {
  // The cached bitmap is built from Bitmap for the device of Graphics, and the status of creation
  // is kept in lastResult.
  lastResult = Api().GdipCreateCachedBitmap(Bitmap.Native(), Graphics.Native(), &nativeCachedBitmap);
}
TGPCachedBitmap::~TGPCachedBitmap() {
  if (nativeCachedBitmap) Api().GdipDeleteCachedBitmap(nativeCachedBitmap);
}
Status TGPCachedBitmap::GetLastStatus() {
  const Status S = lastResult;
  lastResult = Ok;
  return S;
}
