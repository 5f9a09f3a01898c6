/*
 * Wraps GDI drawing in font, pen and brush objects, a canvas, and bitmap, icon and metafile
 * pictures. Each font, pen and brush keeps its settings and builds its GDI handle only when asked
 * after a change, using a stale flag set by Changed. A canvas tracks in state flags which tools
 * are selected into its DC, selects them just before a drawing call needs them, and puts the DC's
 * original objects back when a tool changes or the handle goes. A bitmap holds a DIB section
 * selected into a memory DC that it creates on first use. Its own canvas draws into that DC, and
 * ScanLine exposes the same pixels for direct access.
 */
#include "vcl/Graphics.h"

#include <algorithm>
#include <cstring>

#include "imaging/MetafileHeader.h"
#include "rtl/SysUtils.h"
#include "vcl/Messages.h"
#include "vcl/Pictures.h"
#include "rtl/Store.h"

// Reads from the current position to the end of the stream into one buffer, which is the input the
// picture loaders below parse. If the position is past the end, the negative remainder is clamped
// to zero and the result is an empty buffer with no read.
TBytes ReadStreamRest(TStream& Stream) {
  const Int64 left = Stream.Size() - Stream.Position();
  TBytes bytes(static_cast<std::size_t>(std::max<Int64>(left, 0)));
  if (!bytes.empty()) Stream.ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  return bytes;
}

// ---------------------------------------------------------------- colours

TColor ColorToRGB(TColor Color) {
  // A negative colour refers to a system colour: its low byte is the index passed to GetSysColor,
  // and the upper bits are dropped. Non-negative values are returned unchanged.
  if (Color < 0) return static_cast<TColor>(GetSysColor(Color & 0xFF));
  return Color;
}

// ---------------------------------------------------------------- value objects

void TGraphicsObject::Changed() {
  // Marks the cached GDI handle as out of date so the next Handle call rebuilds it, then tells the
  // owner, such as a canvas, through OnChange.
  FStale = true;
  if (OnChange) OnChange(this);
}

TFont::TFont() = default;

// Copies every font setting from another font. The height is rescaled from the source's pixels per
// inch to this font's, so the point size stays the same: a height of -16 at 120 ppi becomes
// MulDiv(-16, 96, 120) = -13 at 96 ppi. Any other source goes to the base Assign.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    FName = f->FName;
    FHeight = ::MulDiv(f->FHeight, FPixelsPerInch, f->FPixelsPerInch);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FPitch = f->FPitch;
    FQuality = f->FQuality;
    FOrientation = f->FOrientation;
    FCharset = f->FCharset;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Builds the LOGFONTW from the current settings only when the font is stale or has no handle yet.
// Otherwise it returns the cached handle. The new handle replaces the old one in FResource.
HFONT TFont::Handle() {
  if (FStale || !FResource) {
    LOGFONTW lf{};
    lf.lfHeight = FHeight;
    lf.lfEscapement = FOrientation;
    lf.lfOrientation = FOrientation;
    // The GDI font only knows bold as a weight, so any other weight a caller might want is lost.
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
    lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = FCharset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Indexed by FQuality, so the table's order must match the order of the TFontQuality values.
    static const BYTE qualities[] = {DEFAULT_QUALITY,          DRAFT_QUALITY,       PROOF_QUALITY,
                                     NONANTIALIASED_QUALITY,   ANTIALIASED_QUALITY, CLEARTYPE_QUALITY,
                                     CLEARTYPE_NATURAL_QUALITY};
    lf.lfQuality = qualities[FQuality];
    lf.lfPitchAndFamily = static_cast<BYTE>(FPitch == fpFixed      ? FIXED_PITCH
                                            : FPitch == fpVariable ? VARIABLE_PITCH
                                                                   : DEFAULT_PITCH);
    // Copies at most LF_FACESIZE - 1 characters. The zero-initialised lf supplies the terminator,
    // and a longer face name is cut short.
    const std::size_t n = std::min<std::size_t>(FName.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, FName.data(), n * sizeof(wchar_t));
    FResource.Reset(CreateFontIndirectW(&lf));
    FStale = false;
  }
  return static_cast<HFONT>(FResource.Get());
}

void TFont::SetName(const String& Value) {
  // An empty name is ignored, so the font always keeps a face name. Repeating the same name raises
  // no change.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

// Converts the pixel height to points, rounding through MulDiv. A height of -13 at 96 ppi gives
// -MulDiv(-13, 72, 96) = -(-9.75 rounded to -10) = 10.
Integer TFont::Size() const { return -::MulDiv(FHeight, 72, FPixelsPerInch); }

// Stores a point size as a negative height, which asks GDI for the character height rather than
// the cell height. A size of 10 at 96 ppi gives -MulDiv(10, 96, 72) = -13.
void TFont::SetSize(Integer Value) { SetHeight(-::MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(Integer Value) {
  // Changed runs only when Store reports a new value, so setting the current value again neither
  // rebuilds the handle nor notifies the canvas. The setters below follow the same pattern.
  if (Store(FHeight, Value)) Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Store(FStyle, Value)) Changed();
}

void TFont::SetColor(TColor Value) {
  if (!Store(FColor, Value)) return;
  // The colour is not part of the GDI font: keep the handle.
  const bool stale = FStale;
  // OnChange still fires, so listeners see the new colour, but the stale flag is put back to what
  // it was before Changed set it.
  Changed();
  FStale = stale;
}

void TFont::SetPitch(TFontPitch Value) {
  if (Store(FPitch, Value)) Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (Store(FQuality, Value)) Changed();
}

void TFont::SetOrientation(Integer Value) {
  if (Store(FOrientation, Value)) Changed();
}

void TFont::SetCharset(Byte Value) {
  if (Store(FCharset, Value)) Changed();
}

namespace {
// Carries the caller's callback and the exception guard through the LPARAM of the system
// enumeration. It lives on the stack of EnumerateFontFamilies for the whole call.
struct TFontFamilyVisit {
  const std::function<void(const String& Face)>* Each;
  TCallbackGuard Guard;
};

// No exception may unwind through the system's enumeration: the guard keeps
// it, and a zero return stops the enumeration.
int CALLBACK VisitFontFamily(const LOGFONTW* Font, const TEXTMETRICW*, DWORD, LPARAM Data) {
  // Recovers the visit record that EnumerateFontFamilies passed as LPARAM.
  auto* Visit = reinterpret_cast<TFontFamilyVisit*>(Data);
  return Visit->Guard.Run([&] {
    const auto* Face = reinterpret_cast<const Char*>(Font->lfFaceName);
    (*Visit->Each)(String(Face, std::char_traits<Char>::length(Face)));
  });
}
}  // namespace

// Calls Each once for every face the system enumerates on the screen DC. Because DEFAULT_CHARSET
// is used, a face can be reported more than once. Any exception thrown by Each is held by the
// guard and rethrown after the enumeration ends.
void EnumerateFontFamilies(const std::function<void(const String& Face)>& Each) {
  // DEFAULT_CHARSET with an empty face: one call per family and character set.
  LOGFONTW Query{};
  Query.lfCharSet = DEFAULT_CHARSET;
  TFontFamilyVisit Visit{&Each, {}};
  {
    // The inner block ends the screen DC's scope before RaiseIfAny can throw, so the DC is not
    // held while the exception propagates.
    const TWindowDC Screen(nullptr);
    EnumFontFamiliesExW(Screen.Get(), &Query, VisitFontFamily, reinterpret_cast<LPARAM>(&Visit), 0);
  }
  Visit.Guard.RaiseIfAny();
}

int PenModeToROP2(TPenMode Mode) {
  // Indexed by the pen mode, so the entries must stay in the order of the TPenMode values.
  static const int rops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,  R2_NOTCOPYPEN,
                             R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                             R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return rops[Mode];
}

// Copies the colour, width, style and mode from another pen. A self-assign returns before any
// change is raised.
void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Rebuilds the pen only when it is stale or missing. The style table is indexed by FStyle, and the
// colour goes through ColorToRGB so system colours resolve to an RGB value at creation time.
HPEN TPen::Handle() {
  if (FStale || !FResource) {
    static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FResource.Reset(CreatePen(styles[FStyle], FWidth, static_cast<COLORREF>(ColorToRGB(FColor))));
    FStale = false;
  }
  return static_cast<HPEN>(FResource.Get());
}

void TPen::SetColor(TColor Value) {
  if (Store(FColor, Value)) Changed();
}

void TPen::SetWidth(Integer Value) {
  // Negative widths are ignored rather than clamped, and so is the current width.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Store(FStyle, Value)) Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Store(FMode, Value)) Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Copies the bitmap pointer, not the picture, so both brushes then refer to the same TBitmap.
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Chooses the kind of brush by priority. A bitmap with a handle gives a pattern brush whatever the
// style. Otherwise bsSolid gives a solid brush, bsClear a null brush, and any other style a hatch
// brush in the brush colour.
HBRUSH TBrush::Handle() {
  if (FStale || !FResource) {
    HBRUSH brush;
    const COLORREF rgb = static_cast<COLORREF>(ColorToRGB(FColor));
    if (FBitmap && FBitmap->Handle()) {
      brush = CreatePatternBrush(FBitmap->Handle());
    } else if (FStyle == bsSolid) {
      brush = CreateSolidBrush(rgb);
    } else if (FStyle == bsClear) {
      LOGBRUSH lb{BS_NULL, 0, 0};
      brush = CreateBrushIndirect(&lb);
    } else {
      static const int hatches[] = {0,        0,           HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL,
                                    HS_CROSS, HS_DIAGCROSS};
      brush = CreateHatchBrush(hatches[FStyle], rgb);
    }
    FResource.Reset(brush);
    FStale = false;
  }
  return static_cast<HBRUSH>(FResource.Get());
}

void TBrush::SetColor(TColor Value) {
  // Setting a colour on a clear brush always counts as a change, even when the colour is the same,
  // because it also turns the brush solid so that the colour becomes visible.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Store(FStyle, Value)) Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
  if (Store(FBitmap, Value)) Changed();
}

// ---------------------------------------------------------------- TCanvas

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // Each tool reports its change with the flag of its own slot, so the canvas only reselects the
  // tool that changed.
  FFont->OnChange = [this](TObject*) { ObjectChanged(csFontValid); };
  FPen->OnChange = [this](TObject*) { ObjectChanged(csPenValid); };
  FBrush->OnChange = [this](TObject*) { ObjectChanged(csBrushValid); };
}

// Puts the DC's original objects back before the canvas goes, so the DC is not left holding this
// canvas's font, pen or brush.
TCanvas::~TCanvas() { DeselectHandles(); }

// Makes the canvas create its DC through CreateHandle on first use. If it cannot, an exception is
// thrown before a null handle is returned.
HDC TCanvas::Handle() {
  RequiredState(csHandleValid);
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  // The old DC gets its original objects back first. The new DC then starts with only
  // csHandleValid set, so every tool is selected into it again when next needed.
  DeselectHandles();
  FHandle = Value;
  FState = Value ? TCanvasState(csHandleValid) : TCanvasState();
  // Carries the canvas's remembered pen position over into the new DC.
  if (Value) MoveToEx(Value, FPenPos.X, FPenPos.Y, nullptr);
}

// Selects back the objects each DC slot held before this canvas selected a tool there, clears the
// saved originals and drops every flag except csHandleValid. The next drawing call then reselects
// the tools.
void TCanvas::DeselectHandles() {
  if (FHandle) {
    if (FOldFont) SelectObject(FHandle, FOldFont);
    if (FOldPen) SelectObject(FHandle, FOldPen);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
  }
  FOldFont = FOldPen = FOldBrush = nullptr;
  FState = FState * csHandleValid;
}

// Runs when a tool changes. If that tool is selected in the DC, the DC's original object is put
// back and the tool's flag is cleared. The DC then no longer holds the tool's outdated handle, and
// the next RequiredState selects the rebuilt one.
void TCanvas::ObjectChanged(TCanvasStateItem Flag) {
  if (!FState.Contains(Flag) || !FHandle) return;
  // Picks the saved-original slot that belongs to the flag. Any flag other than font or pen is
  // treated as the brush slot.
  HGDIOBJ& old = Flag == csFontValid ? FOldFont : Flag == csPenValid ? FOldPen : FOldBrush;
  if (old) SelectObject(FHandle, old);
  old = nullptr;
  FState.Exclude(Flag);
}

void TCanvas::RequiredState(TCanvasState State) {
  // Works only on the flags not yet present, so repeated drawing calls with unchanged tools make
  // no GDI calls. For example, with only csHandleValid set, a request for handle, pen and brush
  // selects just the pen and brush.
  const TCanvasState need = State - FState;
  if (need.Empty()) return;
  if (need.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation(u"Canvas does not allow drawing");
  }
  // Keeps only the first object the DC gave up in each slot. Later reselections of a rebuilt tool
  // return the tool's own earlier handle, which must not replace the DC's true original.
  auto select = [this](HGDIOBJ object, HGDIOBJ& old) {
    HGDIOBJ previous = SelectObject(FHandle, object);
    if (!old) old = previous;
  };
  if (need.Contains(csFontValid)) {
    select(FFont->Handle(), FOldFont);
    FState.Include(csFontValid);
  }
  if (need.Contains(csPenValid)) {
    select(FPen->Handle(), FOldPen);
    // The raster mode is set together with the pen, so a change of TPen mode reaches the DC
    // through the same reselection.
    SetROP2(FHandle, PenModeToROP2(FPen->Mode()));
    FState.Include(csPenValid);
  }
  if (need.Contains(csBrushValid)) {
    select(FBrush->Handle(), FOldBrush);
    FState.Include(csBrushValid);
  }
}

TRect TCanvas::ClipRect() {
  RECT r{};
  // Handle() ensures a DC exists. The clip box comes back in logical coordinates.
  GetClipBox(Handle(), &r);
  return {r.left, r.top, r.right, r.bottom};
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  RequiredState(csHandleValid);
  // Also stores the position in FPenPos, which SetHandle replays into a new DC.
  MoveToEx(FHandle, X, Y, nullptr);
  FPenPos = {X, Y};
}

void TCanvas::LineTo(Integer X, Integer Y) {
  // Selects the brush as well as the pen before drawing the line.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  FPenPos = {X, Y};
}

namespace {
// Converts the canvas points into the system's POINT layout in a new array of the same length.
std::vector<POINT> ToPoints(const std::vector<TPoint>& Points) {
  std::vector<POINT> out;
  out.reserve(Points.size());
  for (const TPoint& p : Points) out.push_back(POINT{p.X, p.Y});
  return out;
}
}  // namespace

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  // An empty list draws nothing, and the pen position is left where it was.
  if (Points.empty()) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const auto pts = ToPoints(Points);
  ::Polyline(FHandle, pts.data(), static_cast<int>(pts.size()));
  // The pen position moves to the last point, and MoveToEx puts the DC's current position there
  // too.
  FPenPos = Points.back();
  MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const auto pts = ToPoints(Points);
  ::Polygon(FHandle, pts.data(), static_cast<int>(pts.size()));
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

// Fills with the canvas brush's handle directly. RequiredState still selects the brush into the
// DC.
void TCanvas::FillRect(const TRect& R) {
  RequiredState({csHandleValid, csBrushValid});
  const RECT rc = ToRECT(R);
  ::FillRect(FHandle, &rc, FBrush->Handle());
}

void TCanvas::FrameRect(const TRect& R) {
  RequiredState({csHandleValid, csBrushValid});
  const RECT rc = ToRECT(R);
  ::FrameRect(FHandle, &rc, FBrush->Handle());
}

// Text colour comes from the font. A clear brush gives a transparent text background; any other
// brush paints the background in the brush colour.
void TCanvas::ApplyTextColors() {
  SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
  if (FBrush->Style() == bsClear) {
    SetBkMode(FHandle, TRANSPARENT);
  } else {
    SetBkMode(FHandle, OPAQUE);
    SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
  }
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ApplyTextColors();
  // TextFlags is passed as the ExtTextOutW options, and the text length counts code units of the
  // String.
  ExtTextOutW(FHandle, X, Y, static_cast<UINT>(TextFlags), nullptr, WideCStr(Text), static_cast<UINT>(Text.size()),
              nullptr);
  // Leaves the pen position at the end of the drawn text on the same baseline row.
  MoveTo(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const String& Text) {
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ApplyTextColors();
  const RECT rc = ToRECT(R);
  UINT options = ETO_CLIPPED;
  // A clear brush leaves the clip rectangle unpainted; any other brush fills it behind the text.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FHandle, X, Y, options, &rc, WideCStr(Text), static_cast<UINT>(Text.size()), nullptr);
}

void TCanvas::TextRect(TRect& R, const String& Text, UINT Format) {
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ApplyTextColors();
  RECT rc = ToRECT(R);
  DrawTextW(FHandle, WideCStr(Text), static_cast<int>(Text.size()), &rc, Format);
  // With DT_CALCRECT, DrawTextW measures without drawing, and the measured rectangle is copied
  // back into R.
  if (Format & DT_CALCRECT) R = {rc.left, rc.top, rc.right, rc.bottom};
}

TSize TCanvas::TextExtent(const String& Text) {
  // Measuring needs only the font, so the pen and brush are not selected.
  RequiredState({csHandleValid, csFontValid});
  SIZE size{};
  GetTextExtentPoint32W(FHandle, WideCStr(Text), static_cast<int>(Text.size()), &size);
  return {size.cx, size.cy};
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Draws at the picture's natural size with its top-left corner at X, Y. Null or empty pictures
  // draw nothing.
  Graphic->Draw(*this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Lets the picture scale itself into R.
  Graphic->Draw(*this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  if (!Source) return;
  RequiredState({csHandleValid, csBrushValid});
  // Asking the source for its handle may create that canvas's DC.
  HDC src = Source->Handle();
  // COLORONCOLOR drops pixels when shrinking rather than blending them. CopyMode decides how
  // source and destination combine.
  SetStretchBltMode(FHandle, COLORONCOLOR);
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, SourceRect.Left, SourceRect.Top,
             SourceRect.Width(), SourceRect.Height(), CopyMode);
}

// Returns the COLORREF that GetPixel gives, cast to TColor, without mapping it back to a system
// colour.
TColor TCanvas::Pixel(Integer X, Integer Y) { return static_cast<TColor>(GetPixel(Handle(), X, Y)); }

void TCanvas::SetPixel(Integer X, Integer Y, TColor Color) {
  // The colour goes through ColorToRGB so system colours can be set as pixels.
  SetPixelV(Handle(), X, Y, static_cast<COLORREF>(ColorToRGB(Color)));
}

void TCanvas::Lock() {
  // FLockCount counts nested locks held through FLock. Each Lock or successful TryLock must be
  // matched by one Unlock.
  FLock.Enter();
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.Leave();
}

bool TCanvas::TryLock() {
  // Fails without waiting when FLock is held elsewhere, and only a successful try raises the
  // count.
  if (!FLock.TryEnter()) return false;
  ++FLockCount;
  return true;
}

// ---------------------------------------------------------------- TGraphic

void TGraphic::SaveToStream(TStream&) { throw EInvalidGraphic(u"Saving is not supported for " + ClassName()); }

void TGraphic::LoadFromFile(const String& FileName) {
  // The file is opened for reading, and other writers are refused while the picture loads from it.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const String& FileName) {
  // fmCreate makes a new file for the stream; the subclass's SaveToStream writes the contents.
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

void TGraphic::SetTransparent(bool Value) {
  if (Store(FTransparent, Value)) Changed();
}

void TGraphic::Changed() {
  // Unlike a graphics object, a picture has no cached handle to mark stale, so it only notifies
  // its owner.
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- TBitmap

class TBitmapCanvas : public TCanvas {
public:
  // Draws into its bitmap's memory DC, which the bitmap creates on demand.
  explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
  // Releasing the handle through SetHandle gives the memory DC its original objects back before
  // the bitmap deselects its own picture.
  ~TBitmapCanvas() override { SetHandle(nullptr); }

protected:
  // Called by RequiredState when the canvas has no DC: it adopts the bitmap's memory DC.
  void CreateHandle() override { SetHandle(FBitmap->MemoryDC()); }

private:
  TBitmap* FBitmap;  // the owner
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer AWidth, Integer AHeight) { SetSize(AWidth, AHeight); }

// The canvas goes first so it deselects its tools while the DC still exists. Then the DC gets back
// the bitmap it had when it was created.
TBitmap::~TBitmap() {
  FCanvas.reset();
  // The picture leaves the DC before either goes.
  if (FDC) SelectObject(FDC->Get(), FOldBitmap);
}

// pf15bit and pf16bit both take 16 bits per pixel. Any other format, including pf32bit, counts as
// 32.
Integer TBitmap::BitsPerPixel() const {
  switch (FPixelFormat) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf15bit:
    case pf16bit:
      return 16;
    case pf24bit:
      return 24;
    default:
      return 32;
  }
}

// Rounds each row up to whole 32-bit words, as DIB rows require. For example, width 3 at 24 bits:
// (72 + 31) / 32 = 3 words, which is 12 bytes.
Integer TBitmap::BytesPerScanLine() const { return ((FWidth * BitsPerPixel() + 31) / 32) * 4; }

// Creates the memory DC on first use and records the bitmap it started with, so Recreate and the
// destructor can put that bitmap back. The current picture, if there is one, is selected into it.
HDC TBitmap::MemoryDC() {
  if (!FDC) {
    FDC = std::make_unique<TMemoryDC>();
    FOldBitmap = GetCurrentObject(FDC->Get(), OBJ_BITMAP);
    if (FBitmap) SelectObject(FDC->Get(), FBitmap.Get());
  }
  return FDC->Get();
}

namespace {
// The 16 colours of a pf4bit picture, in the VGA order.
constexpr TColor kVgaColors[16] = {clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
                                   clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

// TColor holds red in the low byte and blue in bits 16 to 23. RGBQUAD stores blue first, so the
// bytes are swapped into place.
RGBQUAD ToQuad(TColor C) {
  return RGBQUAD{static_cast<Byte>(C >> 16), static_cast<Byte>(C >> 8), static_cast<Byte>(C), 0};
}

// A BITMAPINFO with room for a full palette (or the three BI_BITFIELDS masks,
// which take the place of the colour table). New pictures get a fixed
// palette: black and white for pf1bit, the VGA colours for pf4bit, and for
// pf8bit a 6x6x6 colour cube, a grey ramp and the VGA colours, so that the
// pure primaries, black, white and the VGA greys are exact. Black is the
// first entry and white the last, as WHITENESS and BLACKNESS expect.
struct TBitmapInfo {
  // The header is followed directly by the table, so Get can hand the whole struct to the system
  // as a BITMAPINFO.
  BITMAPINFOHEADER Header{};
  RGBQUAD Colors[256]{};
  TBitmapInfo(Integer W, Integer H, Integer Bpp, bool TopDown, bool Masks565 = false) {
    Header.biSize = sizeof(BITMAPINFOHEADER);
    Header.biWidth = W;
    // A negative height makes a top-down DIB, whose first row in memory is the top of the picture.
    Header.biHeight = TopDown ? -H : H;
    Header.biPlanes = 1;
    Header.biBitCount = static_cast<WORD>(Bpp);
    Header.biCompression = BI_RGB;
    if (Bpp == 1) {
      // Entry 0 is left zero, which is black.
      Colors[1] = ToQuad(clWhite);
    } else if (Bpp == 4) {
      for (int i = 0; i < 16; ++i) Colors[i] = ToQuad(kVgaColors[i]);
    } else if (Bpp == 8) {
      // The cube fills entries 0 to 215 with each channel in steps of 51, 0 through 255. The grey
      // ramp then fills 216 to 239 with 10, 20, ... 240. The 16 VGA colours take 240 to 255, so
      // 216 + 24 + 16 = 256 entries and white ends the table.
      int n = 0;
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            Colors[n++] = RGBQUAD{static_cast<Byte>(b * 51), static_cast<Byte>(g * 51), static_cast<Byte>(r * 51), 0};
      for (int i = 1; n < 240; ++i, ++n) {
        const Byte v = static_cast<Byte>(i * 10);
        Colors[n] = RGBQUAD{v, v, v, 0};
      }
      for (TColor c : kVgaColors) Colors[n++] = ToQuad(c);
    } else if (Bpp == 16 && Masks565) {
      // The 5-6-5 masks go where the colour table would be. pf15bit keeps BI_RGB, which the system
      // reads as 5-5-5.
      Header.biCompression = BI_BITFIELDS;
      const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(Colors, masks, sizeof(masks));
    }
    // Gives 2, 16 or 256 table entries for 1, 4 or 8 bits. Deeper formats use no colour table.
    if (Bpp <= 8) Header.biClrUsed = 1u << Bpp;
  }
  // The bytes between the header and the pixels.
  DWORD TableBytes() const {
    // For example, a 16-bit 5-6-5 picture has 12 bytes of masks, and an 8-bit picture has 1024
    // bytes of palette.
    if (Header.biCompression == BI_BITFIELDS) return 3 * sizeof(DWORD);
    return Header.biClrUsed * sizeof(RGBQUAD);
  }
  BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};
}  // namespace

// Builds a new DIB section of the given size and format and replaces the current one. Negative
// sizes are clamped to zero. A zero width or height leaves the bitmap empty, with no handle and no
// pixels. When Keep is set, the overlapping top-left part of the old picture is copied across.
// Every path ends with Changed.
void TBitmap::Recreate(Integer AWidth, Integer AHeight, TPixelFormat Format, bool Keep) {
  if (Format == pfCustom) throw EInvalidGraphic(u"Unsupported pixel format");
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  const TPixelFormat oldFormat = FPixelFormat;
  // The new format is stored first because BitsPerPixel reads FPixelFormat to size the new DIB. If
  // creation fails, the old format is put back before throwing, so the bitmap stays as it was.
  FPixelFormat = Format;
  TGdiObject fresh;
  void* bits = nullptr;
  if (AWidth > 0 && AHeight > 0) {
    TBitmapInfo info(AWidth, AHeight, BitsPerPixel(), true, Format == pf16bit);
    HBITMAP handle = CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle) {
      FPixelFormat = oldFormat;
      throw EOutOfResources(u"Out of system resources");
    }
    fresh.Reset(handle);
    TMemoryDC dc;
    {
      TSelectGuard select(dc.Get(), handle);
      // New pixels start white. With Keep, only the area both pictures share is then overwritten
      // from the old picture.
      PatBlt(dc.Get(), 0, 0, AWidth, AHeight, WHITENESS);
      // MemoryDC still holds the old picture at this point, so it serves as the source of the
      // copy.
      if (Keep && FBitmap)
        BitBlt(dc.Get(), 0, 0, std::min(AWidth, FWidth), std::min(AHeight, FHeight), MemoryDC(), 0, 0, SRCCOPY);
    }
  }
  // The old picture is swapped out of the memory DC before FBitmap releases it. An empty result
  // puts the DC's original bitmap back.
  if (FDC) SelectObject(FDC->Get(), fresh ? fresh.Get() : FOldBitmap);
  FBitmap = std::move(fresh);
  FBits = bits;
  FWidth = FBitmap ? AWidth : 0;
  FHeight = FBitmap ? AHeight : 0;
  Changed();
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  Recreate(AWidth, AHeight, FPixelFormat, true);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  Recreate(FWidth, FHeight, Value, true);
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
  if (Value == FAlphaFormat) return;
  // Switching to afDefined premultiplies each colour channel by its alpha in place. For example, a
  // channel of 200 with alpha 128 becomes 200 * 128 / 255 = 100. Other formats, and other target
  // values, leave the pixels alone.
  if (Value == afDefined && FPixelFormat == pf32bit && FBits) {
    for (Integer y = 0; y < FHeight; ++y) {
      auto* p = static_cast<Byte*>(ScanLine(y));
      for (Integer x = 0; x < FWidth; ++x, p += 4) {
        const unsigned a = p[3];
        p[0] = static_cast<Byte>(p[0] * a / 255);
        p[1] = static_cast<Byte>(p[1] * a / 255);
        p[2] = static_cast<Byte>(p[2] * a / 255);
      }
    }
  }
  FAlphaFormat = Value;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  // Created on first request and owned by the bitmap. It draws into the same memory DC and pixels.
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

void* TBitmap::ScanLine(Integer Row) {
  // Valid rows are 0 to FHeight - 1, and an empty bitmap has none.
  if (!FBits || Row < 0 || Row >= FHeight) throw EInvalidGraphic(u"Scan line index out of range");
  // Flushes pending GDI drawing so direct pixel access sees it.
  GdiFlush();
  // Rows are laid out top-down, so row 0 is at the start of the pixel memory.
  return static_cast<Byte*>(FBits) + static_cast<std::size_t>(Row) * static_cast<std::size_t>(BytesPerScanLine());
}

TColor TBitmap::TransparentColor() {
  // A fixed colour wins. Otherwise the bottom-left pixel is used, and an empty bitmap reports
  // clDefault.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (!FBitmap) return clDefault;
  return static_cast<TColor>(GetPixel(MemoryDC(), 0, FHeight - 1));
}

void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  // Setting clDefault switches back to picking the colour automatically.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (!Store(FTransparentMode, Value)) return;
  // Returning to automatic mode forgets the fixed colour.
  if (Value == tmAuto) FTransparentColor = clDefault;
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    // The pixels are rebuilt from scratch, without Keep, in the source's size and format, so the
    // whole buffer can then be copied byte for byte.
    Recreate(b->FWidth, b->FHeight, b->FPixelFormat, false);
    if (FBits && b->FBits) {
      GdiFlush();
      // Both DIBs share size and format, so the row layout matches and one copy covers every row.
      std::memcpy(FBits, b->FBits, static_cast<std::size_t>(BytesPerScanLine()) * static_cast<std::size_t>(FHeight));
      // The indices only mean something with the source's own palette.
      if (BitsPerPixel() <= 8) {
        RGBQUAD colors[256];
        const UINT n = GetDIBColorTable(b->MemoryDC(), 0, 256, colors);
        if (n) SetDIBColorTable(MemoryDC(), 0, n, colors);
      }
    }
    FAlphaFormat = b->FAlphaFormat;
    FTransparent = b->FTransparent;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGdiPlusGraphic*>(Source)) {
    // Takes the picture's bitmap and assigns from it as a TBitmap.
    Assign(g->Bitmap());
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HDC dst = ACanvas.Handle();
  HDC src = MemoryDC();
  // Chooses how to draw by priority. A 32-bit bitmap whose alpha is not ignored uses per-pixel
  // alpha blending. Otherwise a transparent bitmap skips its transparent colour. Otherwise a
  // same-size target gets a plain copy, and any other target a halftone stretch. Only the last two
  // honour CopyMode.
  if (FPixelFormat == pf32bit && FAlphaFormat != afIgnored) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight, blend);
  } else if (FTransparent) {
    // The mask drops any flag bits above the 24 RGB bits of the colour.
    TransparentBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
                   static_cast<UINT>(ColorToRGB(TransparentColor()) & 0xFFFFFF));
  } else if (Rect.Width() == FWidth && Rect.Height() == FHeight) {
    BitBlt(dst, Rect.Left, Rect.Top, FWidth, FHeight, src, 0, 0, ACanvas.CopyMode);
  } else {
    SetStretchBltMode(dst, HALFTONE);
    // HALFTONE stretching requires the brush origin to be reset after the mode is set.
    SetBrushOrgEx(dst, 0, 0, nullptr);
    StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight, ACanvas.CopyMode);
  }
}

// Writes a Windows BMP file. The file header, the info header and any palette or masks are
// followed by the rows bottom-up. For an 8-bit picture the pixels start at 14 + 40 + 1024 = 1078
// bytes.
void TBitmap::SaveToStream(TStream& Stream) {
  const Integer bpp = BitsPerPixel();
  // An empty bitmap writes zero-length rows, which leaves only the headers.
  const Integer rowBytes = FWidth > 0 ? BytesPerScanLine() : 0;
  // A positive height marks the written file as bottom-up, which is why the rows are written from
  // the last one back to the first.
  TBitmapInfo info(FWidth, FHeight, bpp, false, FPixelFormat == pf16bit);
  // Replaces the default palette with the DIB's actual colour table, so the saved indices keep
  // their colours.
  if (bpp <= 8 && FBitmap) GetDIBColorTable(MemoryDC(), 0, info.Header.biClrUsed, info.Colors);
  const DWORD paletteBytes = info.TableBytes();
  const DWORD imageBytes = static_cast<DWORD>(rowBytes) * static_cast<DWORD>(FHeight);
  info.Header.biSizeImage = imageBytes;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + paletteBytes;
  file.bfSize = file.bfOffBits + imageBytes;
  Stream.WriteBuffer(&file, sizeof(file));
  Stream.WriteBuffer(&info.Header, sizeof(BITMAPINFOHEADER));
  if (paletteBytes) Stream.WriteBuffer(info.Colors, paletteBytes);
  for (Integer y = FHeight - 1; y >= 0; --y) Stream.WriteBuffer(ScanLine(y), rowBytes);
}

void TBitmap::LoadFromStream(TStream& Stream) {
  const TBytes bytes = ReadStreamRest(Stream);
  // DecodePicture parses the bytes into this bitmap. Alpha is then always marked as ignored,
  // whatever the file held.
  DecodePicture(bytes.data(), bytes.size(), *this);
  FAlphaFormat = afIgnored;
}

void TBitmap::LoadFromHBitmap(HBITMAP Source) {
  BITMAP info{};
  if (!Source || !GetObjectW(Source, sizeof(info), &info)) throw EInvalidGraphic(u"Invalid bitmap handle");
  TPixelFormat format;
  // Depths that are not listed, such as 24, load as pf24bit.
  switch (info.bmBitsPixel) {
    case 1:
      format = pf1bit;
      break;
    case 4:
      format = pf4bit;
      break;
    case 8:
      format = pf8bit;
      break;
    case 16:
      format = pf16bit;
      break;
    case 32:
      format = pf32bit;
      break;
    default:
      format = pf24bit;
  }
  // Keep is off because the pixels are about to be overwritten by the system's conversion.
  Recreate(info.bmWidth, info.bmHeight, format, false);
  if (!FBits) return;
  TBitmapInfo wanted(FWidth, FHeight, BitsPerPixel(), true, format == pf16bit);
  // GetDIBits converts the source into this DIB's top-down layout and depth, writing straight into
  // its pixel memory.
  GetDIBits(TWindowDC(nullptr).Get(), Source, 0, static_cast<UINT>(FHeight), FBits, wanted.Get(), DIB_RGB_COLORS);
  // GetDIBits answers with the source's palette; the indices refer to it.
  if (BitsPerPixel() <= 8) SetDIBColorTable(MemoryDC(), 0, wanted.Header.biClrUsed, wanted.Colors);
  Changed();
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const String& Name) {
  // LR_CREATEDIBSECTION keeps the resource's own depth, which LoadFromHBitmap then maps to a pixel
  // format.
  HANDLE image = LoadImageW(Instance, WideCStr(Name), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!image) throw EResNotFound(u"Resource " + Name + u" not found");
  // owned holds the loaded handle while its pixels are copied into a new DIB.
  TGdiObject owned(image);
  LoadFromHBitmap(static_cast<HBITMAP>(image));
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, Integer ResId) {
  HANDLE image = LoadImageW(Instance, MAKEINTRESOURCEW(ResId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!image) throw EResNotFound(u"Resource " + IntToStr(ResId) + u" not found");
  TGdiObject owned(image);
  LoadFromHBitmap(static_cast<HBITMAP>(image));
}

void TBitmap::LoadFromPixels32(Integer W, Integer H, const void* Bits, Integer Stride, TAlphaFormat Format) {
  Recreate(W, H, pf32bit, false);
  if (FBits) {
    GdiFlush();
    // Each source row starts Stride bytes after the previous one and gives W * 4 bytes. A pf32bit
    // destination row has exactly that many bytes.
    for (Integer y = 0; y < H; ++y)
      std::memcpy(ScanLine(y), static_cast<const Byte*>(Bits) + static_cast<std::ptrdiff_t>(y) * Stride,
                  static_cast<std::size_t>(W) * 4);
  }
  FAlphaFormat = Format;
  Changed();
}

// ---------------------------------------------------------------- TIcon

namespace {
// Reports the pixel size of an icon, or zero for a null or unreadable handle. The info bitmaps are
// held in TGdiObject wrappers for the rest of the call.
TSize IconSize(HICON Icon) {
  ICONINFO info{};
  if (!Icon || !GetIconInfo(Icon, &info)) return {0, 0};
  TGdiObject color(info.hbmColor), mask(info.hbmMask);
  BITMAP bm{};
  if (color) {
    GetObjectW(color.Get(), sizeof(bm), &bm);
    return {bm.bmWidth, bm.bmHeight};
  }
  // A monochrome icon: the AND and XOR masks stacked in one bitmap.
  GetObjectW(mask.Get(), sizeof(bm), &bm);
  // For example, a 32 x 64 mask belongs to a 32 x 32 icon.
  return {bm.bmWidth, bm.bmHeight / 2};
}

#pragma pack(push, 2)
// With 2-byte packing the entry is 16 bytes, matching the directory entries that follow the 6-byte
// header of an icon file.
struct TIconDirEntry {
  Byte Width, Height, ColorCount, Reserved;
  Word Planes, BitCount;
  DWORD BytesInRes, ImageOffset;
};
#pragma pack(pop)
}  // namespace

TIcon::TIcon() = default;

TIcon::~TIcon() = default;

// Adopts an icon handle together with the file bytes it came from, or with none. FData is what
// SaveToStream writes back, so an icon taken from a handle cannot be saved.
void TIcon::TakeHandle(TIconHandle Value, TBytes Data) {
  FHandle = std::move(Value);
  FData = std::move(Data);
  const TSize size = IconSize(FHandle.Get());
  FWidth = size.cx;
  FHeight = size.cy;
  Changed();
}

void TIcon::SetHandle(HICON Value) {
  if (Value != FHandle.Get()) TakeHandle(TIconHandle(Value), {});
}

HICON TIcon::ReleaseHandle() {
  // The caller receives the handle, and the icon becomes empty.
  HICON h = FHandle.Release();
  FWidth = FHeight = 0;
  FData.clear();
  Changed();
  return h;
}

void TIcon::SetSize(Integer AWidth, Integer AHeight) {
  // Only records the size to prefer at the next load; the current icon is left as it is.
  FRequestedWidth = std::max(0, AWidth);
  FRequestedHeight = std::max(0, AHeight);
}

void TIcon::Assign(TPersistent* Source) {
  if (auto* icon = dynamic_cast<TIcon*>(Source)) {
    if (icon == this) return;
    TBytes data = icon->FData;
    // The handle is duplicated so each icon owns its own, and the original file bytes travel with
    // it so the copy can still be saved.
    TIconHandle copy(icon->FHandle ? CopyIcon(icon->FHandle.Get()) : nullptr);
    if (icon->FHandle && !copy) throw EOutOfResources(u"Out of system resources");
    TakeHandle(std::move(copy), std::move(data));
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::Draw(TCanvas& ACanvas, const TRect& Rect) {
  if (!FHandle) return;
  DrawIconEx(ACanvas.Handle(), Rect.Left, Rect.Top, FHandle.Get(), Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}

void TIcon::LoadFromStream(TStream& Stream) {
  TBytes data = ReadStreamRest(Stream);
  const String invalid = u"Invalid icon";
  if (data.size() < 6) throw EInvalidGraphic(invalid);
  Word kind, count;
  std::memcpy(&kind, &data[2], 2);
  std::memcpy(&count, &data[4], 2);
  // Checks that the two reserved bytes are zero, that the type is 1 and that there is at least one
  // entry, and that the whole directory fits in the data.
  if (data[0] || data[1] || kind != 1 || count == 0 || data.size() < 6 + std::size_t{count} * sizeof(TIconDirEntry))
    throw EInvalidGraphic(invalid);
  // The entry of the wanted size with the most colours, else the first.
  std::size_t best = 0;
  Integer bestBits = -1;
  for (std::size_t i = 0; i < count; ++i) {
    TIconDirEntry e;
    std::memcpy(&e, &data[6 + i * sizeof(TIconDirEntry)], sizeof(e));
    // A stored width or height of 0 means 256 pixels.
    const Integer w = e.Width ? e.Width : 256, h = e.Height ? e.Height : 256;
    // A requested height of 0 means square. With a request of 32, entries of 32 x 32 at 8 bits and
    // then at 32 bits, the 32-bit one wins. With no requested width the first entry is used.
    if (FRequestedWidth && w == FRequestedWidth && h == (FRequestedHeight ? FRequestedHeight : FRequestedWidth) &&
        e.BitCount > bestBits)
      best = i, bestBits = e.BitCount;
  }
  TIconDirEntry e;
  std::memcpy(&e, &data[6 + best * sizeof(TIconDirEntry)], sizeof(e));
  // Checks the offset first, so the subtraction in the second test cannot wrap and the image data
  // is proven to lie inside the file.
  if (e.ImageOffset > data.size() || e.BytesInRes > data.size() - e.ImageOffset) throw EInvalidGraphic(invalid);
  const Integer w = e.Width ? e.Width : 256, h = e.Height ? e.Height : 256;
  TIconHandle icon(
      CreateIconFromResourceEx(&data[e.ImageOffset], e.BytesInRes, TRUE, 0x00030000, w, h, LR_DEFAULTCOLOR));
  if (!icon) throw EInvalidGraphic(invalid);
  TakeHandle(std::move(icon), std::move(data));
}

void TIcon::SaveToStream(TStream& Stream) {
  // Writes back the exact bytes the icon was loaded from.
  if (FData.empty()) throw EInvalidGraphic(u"Saving is not supported for an icon made from a handle");
  Stream.WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
}

void TIcon::LoadFromResourceName(HINSTANCE Instance, const String& Name) {
  // LR_DEFAULTSIZE with a zero requested size lets the system pick its default icon size.
  HANDLE image = LoadImageW(Instance, WideCStr(Name), IMAGE_ICON, FRequestedWidth, FRequestedHeight, LR_DEFAULTSIZE);
  if (!image) throw EResNotFound(u"Resource " + Name + u" not found");
  TakeHandle(TIconHandle(static_cast<HICON>(image)), {});
}

void TIcon::LoadFromResourceID(HINSTANCE Instance, Integer ResId) {
  HANDLE image =
      LoadImageW(Instance, MAKEINTRESOURCEW(ResId), IMAGE_ICON, FRequestedWidth, FRequestedHeight, LR_DEFAULTSIZE);
  if (!image) throw EResNotFound(u"Resource " + IntToStr(ResId) + u" not found");
  TakeHandle(TIconHandle(static_cast<HICON>(image)), {});
}

// ---------------------------------------------------------------- TMetafile

namespace {
// Screen dots per inch on the given axis, falling back to 96 if the query gives nothing usable.
Integer ScreenPixelsPerInch(int Axis) {
  const TWindowDC screen(nullptr);
  const int dpi = GetDeviceCaps(screen.Get(), Axis);
  return dpi > 0 ? dpi : 96;
}

// The frame of an enhanced metafile in hundredths of a millimetre, as pixels.
void FrameSize(HENHMETAFILE Handle, Integer& Width, Integer& Height) {
  ENHMETAHEADER header{};
  Width = Height = 0;
  if (!GetEnhMetaFileHeader(Handle, sizeof(header), &header)) return;
  const Int64 cx = Int64(header.rclFrame.right) - header.rclFrame.left;
  const Int64 cy = Int64(header.rclFrame.bottom) - header.rclFrame.top;
  // Hundredths of a millimetre to pixels, rounded to the nearest: a frame 2540 units wide (one
  // inch) at 96 dpi gives (243840 + 1270) / 2540 = 96. Results are clamped to 0..32767.
  Width = static_cast<Integer>(std::clamp<Int64>((cx * ScreenPixelsPerInch(LOGPIXELSX) + 1270) / 2540, 0, 32767));
  Height = static_cast<Integer>(std::clamp<Int64>((cy * ScreenPixelsPerInch(LOGPIXELSY) + 1270) / 2540, 0, 32767));
}
}  // namespace

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() = default;

void TMetafile::TakeHandle(TMetafileHandle Value, Integer AWidth, Integer AHeight) {
  FHandle = std::move(Value);
  // An empty handle always gives a zero size, whatever sizes were passed in.
  FWidth = FHandle ? AWidth : 0;
  FHeight = FHandle ? AHeight : 0;
  Changed();
}

void TMetafile::SetHandle(HENHMETAFILE Value) {
  Integer width = 0, height = 0;
  // The size comes from the metafile's frame at screen resolution.
  if (Value) FrameSize(Value, width, height);
  TakeHandle(TMetafileHandle(Value), width, height);
}

void TMetafile::Assign(TPersistent* Source) {
  if (auto* meta = dynamic_cast<TMetafile*>(Source)) {
    if (meta == this) return;
    // Copies the metafile into memory so each picture owns its own handle, and the size is copied
    // as it stands.
    TMetafileHandle copy(meta->FHandle ? CopyEnhMetaFileW(meta->FHandle.Get(), nullptr) : nullptr);
    if (meta->FHandle && !copy) throw EOutOfResources(u"Out of system resources");
    TakeHandle(std::move(copy), meta->FWidth, meta->FHeight);
    return;
  }
  TGraphic::Assign(Source);
}

void TMetafile::Draw(TCanvas& ACanvas, const TRect& Rect) {
  if (!FHandle) return;
  // The system takes the rectangle's right and bottom edges as inside it.
  const RECT r{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1};
  PlayEnhMetaFile(ACanvas.Handle(), FHandle.Get(), &r);
}

void TMetafile::LoadFromStream(TStream& Stream) {
  const TBytes data = ReadStreamRest(Stream);
  // ReadMetafileHeader locates the records and tells an enhanced metafile from an older one.
  const TMetafileHeader header = ReadMetafileHeader(data.data(), data.size());
  const Byte* records = data.data() + header.RecordsOffset;
  const UINT size = static_cast<UINT>(header.RecordsSize);
  TMetafileHandle handle;
  Integer width = 0, height = 0;
  if (header.Kind == TMetafileKind::mkEnhanced) {
    handle = TMetafileHandle(SetEnhMetaFileBits(size, records));
    if (handle) FrameSize(handle.Get(), width, height);
  } else {
    // The picture keeps the placeable header's extent: the records are
    // played into that many hundredths of a millimetre.
    METAFILEPICT picture{};
    picture.mm = MM_ANISOTROPIC;
    // Converts the header's extent from its own units per inch to hundredths of a millimetre. For
    // example, 1440 units at 1440 per inch gives 2540.
    picture.xExt = static_cast<LONG>(header.ExtentX * 2540 / header.UnitsPerInch);
    picture.yExt = static_cast<LONG>(header.ExtentY * 2540 / header.UnitsPerInch);
    const TWindowDC screen(nullptr);
    handle = TMetafileHandle(SetWinMetaFileBits(size, records, screen.Get(), &picture));
    width = header.PixelWidth(ScreenPixelsPerInch(LOGPIXELSX));
    height = header.PixelHeight(ScreenPixelsPerInch(LOGPIXELSY));
  }
  // Any failure to build a handle, or a picture with no area, rejects the whole stream.
  if (!handle || width <= 0 || height <= 0) throw EInvalidGraphic(u"Invalid metafile");
  TakeHandle(std::move(handle), width, height);
}

void TMetafile::SaveToStream(TStream& Stream) {
  // An empty metafile writes nothing. A loaded older-format metafile is saved as an enhanced one.
  if (!FHandle) return;
  // The first call only asks for the size in bytes, and the second fills the buffer.
  const UINT size = GetEnhMetaFileBits(FHandle.Get(), 0, nullptr);
  if (size == 0) throw EInvalidGraphic(u"Invalid metafile");
  TBytes data(size);
  GetEnhMetaFileBits(FHandle.Get(), size, data.data());
  Stream.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
}

// Creates a top-down 32-bit DIB section. Bits is cleared first so it holds no stale pointer if
// creation fails.
HBITMAP CreateDib32(Integer Width, Integer Height, void*& Bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &Bits, nullptr, 0);
}

// Returns an empty object for a picture with no area or when the DIB cannot be made.
TGdiObject DibSectionCopy(TBitmap& Picture) {
  if (Picture.Width() <= 0 || Picture.Height() <= 0) return {};
  void* bits = nullptr;
  TGdiObject dib(CreateDib32(Picture.Width(), Picture.Height(), bits));
  if (!dib || !bits) return {};
  GdiFlush();
  // Copies Width * 4 bytes from each row of the picture into the matching row of the new DIB.
  const std::size_t row = static_cast<std::size_t>(Picture.Width()) * 4;
  for (Integer y = 0; y < Picture.Height(); ++y)
    std::memcpy(static_cast<Byte*>(bits) + row * static_cast<std::size_t>(y), Picture.ScanLine(y), row);
  return dib;
}
