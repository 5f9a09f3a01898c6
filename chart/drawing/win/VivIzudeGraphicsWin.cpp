/*
 * Draws through GDI+ for the drawing facade and builds the GDI+ pens, brushes, fonts, string
 * formats and images it needs from the value objects. The context keeps its own copies of fill,
 * stroke and font; their OnChanged handlers rebuild the pen and font and invalidate the brush, so
 * the drawing calls use these cached GDI+ objects rather than their stroke and fill arguments. A
 * scene's graphics is made by SetSize or BeginScene, either on the facade's bitmap pixels or on
 * the canvas's device context, with a base state saved for resets. Render frees that graphics,
 * which pushes the output to the device and empties the per-scene picture cache. Without a
 * graphics, every drawing call returns at once.
 */
#include "chart/drawing/win/VivIzudeGraphicsWin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "chart/drawing/VivIzudeTypes.h"
#include "chart/drawing/win/VivIzudeGraphicsGeneral.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "vcl/Graphics.h"

namespace {

// The box of a polygon's points, its figure separators left out.
TRectF PolygonBounds(const TVivIzudeGraphicsPathPolygon& APolygon) {
  // An empty polygon, or one whose figures are all empty, gives the zero rectangle; otherwise the
  // first point seeds the box so the origin is not pulled in: points (5,5) and (10,8) give
  // {5,5,10,8}, not {0,0,10,8}.
  TRectF R{0, 0, 0, 0};
  bool First = true;
  for (const auto& Figure : PolygonFigures(APolygon))
    for (const TPointF& P : Figure) {
      if (First) {
        R = {P.X, P.Y, P.X, P.Y};
        First = false;
      }
      R.Left = std::min(R.Left, P.X);
      R.Top = std::min(R.Top, P.Y);
      R.Right = std::max(R.Right, P.X);
      R.Bottom = std::max(R.Bottom, P.Y);
    }
  return R;
}

// Edges become origin and size: {10,20,30,50} becomes x 10, y 20, width 20, height 30.
TGPRectF GPRect(const TRectF& R) { return MakeRectF(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

Byte AlphaOf(float AOpacity) {
  // NaN and anything up to 0 become fully transparent, and 1 and above fully opaque; values in
  // between are scaled and rounded, so 0.5 gives 127.5 and thus 128 under the default
  // round-to-nearest-even mode.
  if (!(AOpacity > 0)) return 0;
  if (AOpacity >= 1) return 255;
  return static_cast<Byte>(std::nearbyint(AOpacity * 255.0f));
}

bool IsDashed(TVivIzudeGraphicsStrokeKind AKind) { return AKind != gskSolid && AKind != gskNone; }

// Reached only for dashed kinds through CreateGraphicsPen; solid and none fall through to the
// solid pattern.
DashStyle DashStyleOf(TVivIzudeGraphicsStrokeKind AKind) {
  switch (AKind) {
    case gskDash:
      return DashStyleDash;
    case gskDot:
      return DashStyleDot;
    case gskDashDot:
      return DashStyleDashDot;
    case gskDashDotDot:
      return DashStyleDashDotDot;
    case gskSolid:
    case gskNone:
      break;
  }
  return DashStyleSolid;
}

StringAlignment AlignmentOf(TVivIzudeGraphicsTextAlign A) {
  // Leading, and any other value, align to the near edge.
  return A == gtaCenter ? StringAlignmentCenter : A == gtaTrailing ? StringAlignmentFar : StringAlignmentNear;
}

// Copies every point as it is, separators included; callers pass single figures, or a whole
// polygon known to have no separator.
std::vector<GpPointF> GPPoints(const TVivIzudeGraphicsPathPolygon& APolygon) {
  std::vector<GpPointF> Result;
  Result.reserve(APolygon.size());
  for (const TPointF& P : APolygon) Result.push_back({P.X, P.Y});
  return Result;
}

// FNV-1a over the bytes.
std::uint64_t HashBytes(const void* Data, std::size_t Size, std::uint64_t H = 14695981039346656037ull) {
  const auto* P = static_cast<const unsigned char*>(Data);
  for (std::size_t i = 0; i < Size; ++i) {
    H ^= P[i];
    H *= 1099511628211ull;
  }
  return H;
}

// The transparent colour of a class-library bitmap drawn transparently.
bool TransparentKey(TGraphic* ABitmap, TColor& AKey) {
  // Only class-library bitmaps drawn transparently have a key; the colour is resolved to RGB and
  // masked to its low 24 bits, so a system colour reference becomes a concrete colour.
  auto* B = dynamic_cast<TBitmap*>(ABitmap);
  if (!B || !B->Transparent()) return false;
  AKey = ColorToRGB(B->TransparentColor()) & 0xFFFFFF;
  return true;
}

// The rounded rectangle outline of both outline and fill, from the bottom
// left, each chosen corner a quarter arc of radius R.
void RoundRectPath(TVivIzudeGraphicsPath& P, float L, float T, float Rr, float B, float R,
                   TVivIzudeGraphicsCorners ACorners) {
  // The path runs up the left side, right along the top, down the right side and back along the
  // bottom; each arc starts at the point before it, and the line after it leaves from the arc's
  // end. With L 0, T 0, Rr 100, B 50, R 10 and all corners, it starts at (10,50), arcs to (0,40)
  // and climbs to (0,10).
  const TPointF Radius{R, R};
  if (ACorners.Contains(gcBottomLeft)) {
    P.MoveTo({L + R, B});
    P.AddArc({L + R, B - R}, Radius, -270, 90);
    P.LineTo({L, B - R});
  } else {
    P.MoveTo({L, B});
  }
  if (ACorners.Contains(gcTopLeft)) {
    P.LineTo({L, T + R});
    P.AddArc({L + R, T + R}, Radius, -180, 90);
    P.LineTo({L + R, T});
  } else {
    P.LineTo({L, T});
  }
  if (ACorners.Contains(gcTopRight)) {
    P.LineTo({Rr - R, T});
    P.AddArc({Rr - R, T + R}, Radius, -90, 90);
    P.LineTo({Rr, T + R});
  } else {
    P.LineTo({Rr, T});
  }
  if (ACorners.Contains(gcBottomRight)) {
    P.LineTo({Rr, B - R});
    P.AddArc({Rr - R, B - R}, Radius, 0, 90);
    P.LineTo({Rr - R, B});
  } else {
    P.LineTo({Rr, B});
  }
  // The final line returns to the start point, whichever corner form began the figure.
  P.LineTo(ACorners.Contains(gcBottomLeft) ? TPointF{L + R, B} : TPointF{L, B});
  P.ClosePath();
}

}  // namespace

// ---------------------------------------------------------------- builders
ARGB MakeGraphicsColor(TColor AColor, float AOpacity) {
  // A class-library colour holds red in its low byte, so the bytes are read as red, green, blue:
  // 0x0000FF at opacity 1 becomes alpha 255, red 255, green 0, blue 0.
  const TColor C = ColorToRGB(AColor);
  return MakeARGB(AlphaOf(AOpacity), Byte(C), Byte(C >> 8), Byte(C >> 16));
}

std::unique_ptr<TGPPen> CreateGraphicsPen(const TVivIzudeGraphicsStroke& AStroke) {
  auto Pen =
      MakeGdiplus<TGPPen>(VivGdiplusApi(), MakeGraphicsColor(AStroke.Color(), AStroke.Opacity()), AStroke.Width());
  // A solid or none stroke keeps the pen's default solid pattern.
  if (IsDashed(AStroke.Kind())) Pen->SetDashStyle(DashStyleOf(AStroke.Kind()));
  return Pen;
}

std::unique_ptr<TGPBrush> CreateGraphicsBrush(const TVivIzudeGraphicsFill& AFill, const TGPRectF& ARect) {
  switch (AFill.Kind()) {
    case gfkSolid:
      return MakeGdiplus<TGPSolidBrush>(VivGdiplusApi(), MakeGraphicsColor(AFill.Color(), AFill.Opacity()));
    case gfkGradient:
      // The gradient spans the rectangle grown by one unit on every side, so (10,10,100,20)
      // becomes (9,9,102,22) and the shape's edges sit just inside the colour run.
      return MakeGdiplus<TGPLinearGradientBrush>(
          VivGdiplusApi(), MakeRectF(ARect.X - 1, ARect.Y - 1, ARect.Width + 2, ARect.Height + 2),
          MakeGraphicsColor(AFill.Color(), AFill.Opacity()), MakeGraphicsColor(AFill.ColorTo(), AFill.Opacity()),
          AFill.Orientation() == gfoHorizontal ? LinearGradientModeHorizontal : LinearGradientModeVertical);
    case gfkNone:
    case gfkTexture:
      break;
  }
  // No-fill and texture kinds get a fully transparent brush, so filling with them paints nothing.
  return MakeGdiplus<TGPSolidBrush>(VivGdiplusApi(), MakeARGB(0, 0, 0, 0));
}

std::unique_ptr<TGPFont> CreateGraphicsFont(const TVivIzudeGraphicsFont& AFont) {
  String Family = AFont.Name();
  String Upper = Family;
  for (Char& Ch : Upper)
    if (Ch >= u'a' && Ch <= u'z') Ch = static_cast<Char>(Ch - u'a' + u'A');
  // The family name is compared in ASCII upper case, so an empty name, and "default" in any letter
  // case, both become Arial.
  if (Family.empty() || Upper == u"DEFAULT") Family = u"Arial";
  // Size 0 becomes 8; the size is passed in points, not pixels.
  const Integer Size = AFont.Size() == 0 ? 8 : AFont.Size();
  INT Style = 0;
  // The bold, italic, underline and strikeout bits are combined into one GDI+ style.
  if (AFont.Style().Contains(fsBold)) Style |= 1;
  if (AFont.Style().Contains(fsItalic)) Style |= 2;
  if (AFont.Style().Contains(fsUnderline)) Style |= 4;
  if (AFont.Style().Contains(fsStrikeOut)) Style |= 8;
  return MakeGdiplus<TGPFont>(VivGdiplusApi(), Family, static_cast<REAL>(Size), Style, UnitPoint);
}

std::unique_ptr<TGPStringFormat> CreateGraphicsStringFormat(TVivIzudeGraphicsTextAlign AHorizontalAlign,
                                                            TVivIzudeGraphicsTextAlign AVerticalAlign,
                                                            bool AWordWrapping, bool AShowAcceleratorChar,
                                                            TVivIzudeGraphicsTextTrimming ATrimming) {
  auto Format = MakeGdiplus<TGPStringFormat>(VivGdiplusApi(), 0, 0);
  Format->SetAlignment(AlignmentOf(AHorizontalAlign));
  Format->SetLineAlignment(AlignmentOf(AVerticalAlign));
  // 0x4000: no clipping; 0x1000: no wrapping.
  Format->SetFormatFlags(AWordWrapping ? 0x4000 : 0x5000);
  // GDI+ trims by character unless told otherwise: without trimming a
  // run drawn in a box a little narrower than it keeps its last letters.
  Format->SetTrimming(ATrimming == gttCharacter ? StringTrimmingCharacter
                      : ATrimming == gttWord    ? StringTrimmingWord
                                                : StringTrimmingNone);
  // With the prefix shown, an ampersand underlines the next character; with none, the text is
  // drawn as it is.
  Format->SetHotkeyPrefix(AShowAcceleratorChar ? HotkeyPrefixShow : HotkeyPrefixNone);
  return Format;
}

std::unique_ptr<TGraphicsImage> CreateGraphicsImage(TGraphic* ABitmap) {
  // The picture is saved to bytes, copied into movable global memory and decoded by GDI+ from a
  // stream on that memory; a null picture gives null.
  if (!ABitmap) return nullptr;
  TMemoryStream Bytes;
  ABitmap->SaveToStream(Bytes);
  const SIZE_T Size = static_cast<SIZE_T>(Bytes.Size());
  // At least one byte is allocated, so an empty save still yields a block for the stream.
  HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size > 0 ? Size : 1);
  if (!Memory) throw Exception(u"Could not allocate memory for image");
  if (void* P = GlobalLock(Memory)) {
    if (Size > 0) std::memcpy(P, Bytes.Memory(), Size);
    GlobalUnlock(Memory);
  }
  auto Result = std::make_unique<TGraphicsImage>();
  // The stream owns the memory block from here on.
  if (FAILED(CreateStreamOnHGlobal(Memory, TRUE, Result->Stream.Put()))) {
    // On failure the stream never took the block, so it is freed here before the throw.
    GlobalFree(Memory);
    throw Exception(u"Could not allocate memory for image");
  }
  auto Image = MakeGdiplus<TGPImage>(VivGdiplusApi(), Result->Stream.Get(), false);
  // A picture that is not a bitmap keeps the stream with it, since the decoded image reads from
  // that stream.
  if (Image->GetType() != ImageTypeBitmap) {
    Result->Image = std::move(Image);
    return Result;
  }
  const INT W = static_cast<INT>(Image->GetWidth()), H = static_cast<INT>(Image->GetHeight());
  // A bitmap is redrawn into a 32-bit ARGB copy of the same size that no longer depends on the
  // stream; when there is a transparent key colour, it is mapped to transparent pixels on the way.
  auto Bitmap = MakeGdiplus<TGPBitmap>(VivGdiplusApi(), W, H, PixelFormat32bppARGB);
  {
    TGPGraphics G(VivGdiplusApi(), Bitmap.get());
    TColor Key = 0;
    if (TransparentKey(ABitmap, Key)) {
      TGPImageAttributes Attributes(VivGdiplusApi());
      const ARGB K = MakeGraphicsColor(Key, 1);
      // A range of one colour: only pixels exactly matching the key become transparent.
      Attributes.SetColorKey(K, K);
      G.DrawImage(Image.get(), MakeRectF(0, 0, static_cast<REAL>(W), static_cast<REAL>(H)), 0, 0, static_cast<REAL>(W),
                  static_cast<REAL>(H), UnitPixel, &Attributes);
    } else {
      G.DrawImage(Image.get(), 0.0f, 0.0f, static_cast<REAL>(W), static_cast<REAL>(H));
    }
  }
  // The decoded image is freed before the stream it reads from; the copy made above needs neither.
  Image.reset();
  Result->Stream.Reset();
  Result->Image = std::move(Bitmap);
  return Result;
}

// ---------------------------------------------------------------- context
TVivIzudeGraphicsContextWin::TVivIzudeGraphicsContextWin(TVivIzudeGraphics* AGraphics)
    : TVivIzudeGraphicsContext(AGraphics),
      FFont(std::make_unique<TVivIzudeGraphicsFont>()),
      FFill(std::make_unique<TVivIzudeGraphicsFill>(gfkSolid, 0xFFFFFF)),
      FStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, 0xC0C0C0)) {
  // Each change to an own copy rebuilds its GDI+ counterpart. The pen and font are not built here,
  // so drawing builds them on first use.
  FFont->OnChanged = [this](TObject* Sender) { FontChanged(Sender); };
  FFill->OnChanged = [this](TObject* Sender) { FillChanged(Sender); };
  FStroke->OnChanged = [this](TObject* Sender) { StrokeChanged(Sender); };
}

TVivIzudeGraphicsContextWin::~TVivIzudeGraphicsContextWin() {
  // Pending output is pushed out first. The handlers are then cleared so the value objects, freed
  // after this body, cannot call back into this context.
  Render();
  FFont->OnChanged = nullptr;
  FFill->OnChanged = nullptr;
  FStroke->OnChanged = nullptr;
  FImageCache.clear();
  FTextMatrix.reset();
  FGPPen.reset();
  FGPBrush.reset();
  FGPFont.reset();
  ReleaseGraphics();
}

TVivIzudeGraphicsContextClass GetNativeContextClass() {
  return [](TVivIzudeGraphics* AGraphics) -> std::unique_ptr<TVivIzudeGraphicsContext> {
    return std::make_unique<TVivIzudeGraphicsContextWin>(AGraphics);
  };
}

// Null outside a scene, or when GDI+ could not make a graphics.
void* TVivIzudeGraphicsContextWin::GetNativeCanvas() { return FGPGraphics.get(); }

void* TVivIzudeGraphicsContextWin::CreatePath() {
  // The caller owns the returned path; with alternate filling, areas covered an even number of
  // times stay unfilled.
  return MakeGdiplus<TGPGraphicsPath>(VivGdiplusApi(), FillModeAlternate).release();
}

TColor TVivIzudeGraphicsContextWin::GetFillColor() {
  // The facade's current fill wins; the own copy answers only when the facade or its fill is
  // missing.
  return Graphics() && Graphics()->Fill() ? Graphics()->Fill()->Color() : FFill->Color();
}

// ---------------------------------------------------------------- graphics and scenes
void TVivIzudeGraphicsContextWin::MakeGraphics() {
  // No GDI+ (the library missing or not started): no graphics, nothing drawn.
  if (!VivGdiplusStarted() || !Canvas()) return;
  std::unique_ptr<TGPGraphics> G;
  // On the facade's own 32-bit bitmap GDI+ draws straight into its pixels
  // (the same picture as through its device context, without a device
  // round trip per call); on any other canvas it draws on the DC.
  TBitmap* B = Graphics() ? Graphics()->Bitmap() : nullptr;
  // The direct route needs three things: the canvas must be that bitmap's own, the bitmap must be
  // non-empty, and its pixel format must be 32-bit or device.
  if (B && B->Canvas() == Canvas() && B->Width() > 0 && B->Height() > 0 &&
      (B->PixelFormat() == pf32bit || B->PixelFormat() == pfDevice)) {
    GpBitmap* Pixels = nullptr;
    // The bitmap's rows are wrapped in place, with the stride from BytesPerScanLine; the 32-bit
    // RGB format treats each pixel's fourth byte as unused.
    if (VivGdiplusApi().GdipCreateBitmapFromScan0(B->Width(), B->Height(), B->BytesPerScanLine(), PixelFormat32bppRGB,
                                                  static_cast<BYTE*>(B->ScanLine(0)), &Pixels) == Ok &&
        Pixels) {
      FGPBitmap = MakeGdiplus<TGPBitmap>(VivGdiplusApi(), Pixels);
      G = MakeGdiplus<TGPGraphics>(VivGdiplusApi(), FGPBitmap.get());
    }
  }
  // Any failure on the direct route falls back to a graphics on the device context.
  if (!G || !G->Native()) {
    G.reset();
    FGPBitmap.reset();
    G = MakeGdiplus<TGPGraphics>(VivGdiplusApi(), Canvas()->Handle());
  }
  // If even that graphics has no native object, none is kept and every drawing call stays a no-op.
  if (!G->Native()) return;
  FGPGraphics = std::move(G);
  // This untransformed, unclipped base state is what ResetTransform, ApplyDeviceSettings and
  // ReleaseGraphics return to.
  FSaveGP = FGPGraphics->Save();
  FNeedsRendering = true;
  // Only non-default settings are applied here.
  if (FAntiAliasing || FTextQuality != gtqDefault) ApplyDeviceSettings();
}

void TVivIzudeGraphicsContextWin::ReleaseGraphics() {
  if (!FGPGraphics) return;
  // Returning to the base state and flushing synchronously makes every drawn item land in the
  // bitmap or device before the graphics is freed; the wrapped bitmap is freed after the graphics
  // that draws into it.
  FGPGraphics->Restore(FSaveGP);
  FGPGraphics->Flush(FlushIntentionSync);
  FGPGraphics.reset();
  FGPBitmap.reset();
  FSaveGP = 0;
}

void TVivIzudeGraphicsContextWin::SetSize(float AWidth, float AHeight) {
  // FSized lets later BeginScene calls remake the graphics, and the size also spans the brush that
  // FillChanged builds.
  FContextSize = {AWidth, AHeight};
  FSized = true;
  ReleaseGraphics();
  MakeGraphics();
}

void TVivIzudeGraphicsContextWin::Render() {
  // Only a graphics made by MakeGraphics marks output as pending, so a second Render does nothing;
  // after it, drawing stays a no-op until BeginScene or SetSize makes a new graphics.
  if (!FNeedsRendering) return;
  FNeedsRendering = false;
  // GDI+ output reaches the device as the graphics is freed.
  ReleaseGraphics();
  // Cached pictures live for one scene only.
  FImageCache.clear();
}

void TVivIzudeGraphicsContextWin::EndScene() {
  if (FGPGraphics) Render();
}

void TVivIzudeGraphicsContextWin::BeginScene() {
  // Nothing is made before the first SetSize.
  if (!FGPGraphics && FSized) MakeGraphics();
}

void TVivIzudeGraphicsContextWin::ApplyDeviceSettings() {
  // Settings are applied on top of the base state and then saved as the new base, so
  // ResetTransform keeps them. This also drops any transform and clip in force, and restoring the
  // base discards GDI+ states saved after it, such as those handed out by SaveState.
  FGPGraphics->Restore(FSaveGP);
  FGPGraphics->SetSmoothingMode(FAntiAliasing ? 4 : 0);
  FGPGraphics->SetTextRenderingHint(FTextQuality == gtqAntiAliasing ? TextRenderingHintAntiAlias
                                    : FTextQuality == gtqClearType  ? TextRenderingHintClearTypeGridFit
                                                                    : TextRenderingHintSystemDefault);
  FSaveGP = FGPGraphics->Save();
}

void TVivIzudeGraphicsContextWin::SetAntiAliasing(bool AAntiAliasing) {
  FAntiAliasing = AAntiAliasing;
  // Without a graphics the value is only kept, and MakeGraphics applies it later.
  if (!FGPGraphics) return;
  ApplyDeviceSettings();
}

void TVivIzudeGraphicsContextWin::SetTextQuality(TVivIzudeGraphicsTextQuality ATextQuality) {
  FTextQuality = ATextQuality;
  if (!FGPGraphics) return;
  ApplyDeviceSettings();
}

// ---------------------------------------------------------------- transforms, clip, state
void TVivIzudeGraphicsContextWin::ResetTransform() {
  if (!FGPGraphics) return;
  // Returning to the base state removes the clip as well as the transform; the base is then saved
  // again, because a restored state cannot be restored a second time.
  FGPGraphics->Restore(FSaveGP);
  FSaveGP = FGPGraphics->Save();
}
void TVivIzudeGraphicsContextWin::ScaleTransform(float AX, float AY) {
  // Each transform here is prepended, so it acts in the coordinates set up by the earlier ones: a
  // translate by (10,0) followed by a rotate turns shapes about (10,0).
  if (FGPGraphics) FGPGraphics->ScaleTransform(AX, AY, MatrixOrderPrepend);
}
void TVivIzudeGraphicsContextWin::RotateTransform(float AAngle) {
  if (FGPGraphics) FGPGraphics->RotateTransform(AAngle, MatrixOrderPrepend);
}
void TVivIzudeGraphicsContextWin::TranslateTransform(float AX, float AY) {
  if (FGPGraphics) FGPGraphics->TranslateTransform(AX, AY, MatrixOrderPrepend);
}
void TVivIzudeGraphicsContextWin::ResetClip() {
  if (FGPGraphics) FGPGraphics->ResetClip();
}
void TVivIzudeGraphicsContextWin::ClipRect(const TRectF& ARect) {
  // Unlike ClipPath, this replaces the clip in force instead of intersecting with it.
  if (FGPGraphics) FGPGraphics->SetClip(GPRect(ARect), CombineModeReplace);
}

void TVivIzudeGraphicsContextWin::ClipPath(TVivIzudeGraphicsPath* APath) {
  if (!FGPGraphics || !APath) return;
  // The converted path is owned here and freed after clipping; a failed conversion leaves the clip
  // unchanged.
  std::unique_ptr<TGPGraphicsPath> P(static_cast<TGPGraphicsPath*>(ConvertToPath(*APath, 0.25f)));
  if (P) FGPGraphics->SetClip(*P, CombineModeIntersect);
}

void TVivIzudeGraphicsContextWin::SaveState(TVivIzudeGraphicsSaveState* AState) {
  // The GDI+ state token, which also captures the transform and clip, goes into CustomSaveDC;
  // restoring it discards any states saved later.
  if (FGPGraphics && AState) AState->CustomSaveDC = static_cast<Integer>(FGPGraphics->Save());
}
void TVivIzudeGraphicsContextWin::RestoreState(TVivIzudeGraphicsSaveState* AState) {
  if (FGPGraphics && AState) FGPGraphics->Restore(static_cast<UINT>(AState->CustomSaveDC));
}

// ---------------------------------------------------------------- back-end paths
void TVivIzudeGraphicsContextWin::PathOpen(void* APath) {
  if (APath) static_cast<TGPGraphicsPath*>(APath)->StartFigure();
  // No point is recorded yet, so the figure's first LineTo only records its point.
  FHasMovePoint = false;
}
// A move starts a new figure: the figures of a path are never joined.
void TVivIzudeGraphicsContextWin::PathMoveTo(void* APath, const TPointF& APoint) {
  if (APath) static_cast<TGPGraphicsPath*>(APath)->StartFigure();
  FMovePoint = APoint;
  FHasMovePoint = true;
}
// A figure that starts with a line (a path made of a polygon's points)
// starts at that line's point, as the path's own flattening takes it; no
// line comes from the origin or from the end of an earlier path.
void TVivIzudeGraphicsContextWin::PathLineTo(void* APath, const TPointF& APoint) {
  // After PathOpen, LineTo (1,1) followed by LineTo (5,1) adds the single segment from (1,1) to
  // (5,1).
  if (APath && FHasMovePoint)
    static_cast<TGPGraphicsPath*>(APath)->AddLine(FMovePoint.X, FMovePoint.Y, APoint.X, APoint.Y);
  FMovePoint = APoint;
  FHasMovePoint = true;
}
void TVivIzudeGraphicsContextWin::PathClose(void* APath) {
  if (APath) static_cast<TGPGraphicsPath*>(APath)->CloseFigure();
}

// ---------------------------------------------------------------- values
// The own copies follow the facade whether or not a graphics exists, so a
// later scene starts with the facade's values.
void TVivIzudeGraphicsContextWin::SetFontSize(Integer ASize) { FFont->SetSize(ASize); }
void TVivIzudeGraphicsContextWin::SetFontColor(TColor AColor) { FFont->SetColor(AColor); }
void TVivIzudeGraphicsContextWin::SetFontName(const String& AName) { FFont->SetName(AName); }
void TVivIzudeGraphicsContextWin::SetFont(TVivIzudeGraphicsFont* AFont) {
  if (AFont) FFont->Assign(AFont);
}
void TVivIzudeGraphicsContextWin::SetFontStyles(TFontStyles AStyle) { FFont->SetStyle(AStyle); }
void TVivIzudeGraphicsContextWin::SetFill(TVivIzudeGraphicsFill* AFill) {
  if (AFill) FFill->Assign(AFill);
}
void TVivIzudeGraphicsContextWin::SetFillKind(TVivIzudeGraphicsFillKind AKind) { FFill->SetKind(AKind); }
void TVivIzudeGraphicsContextWin::SetFillColor(TColor AColor) { FFill->SetColor(AColor); }
void TVivIzudeGraphicsContextWin::SetStroke(TVivIzudeGraphicsStroke* AStroke) {
  if (AStroke) FStroke->Assign(AStroke);
}
void TVivIzudeGraphicsContextWin::SetStrokeKind(TVivIzudeGraphicsStrokeKind AKind) { FStroke->SetKind(AKind); }
void TVivIzudeGraphicsContextWin::SetStrokeColor(TColor AColor) { FStroke->SetColor(AColor); }
void TVivIzudeGraphicsContextWin::SetStrokeWidth(float AWidth) { FStroke->SetWidth(AWidth); }

void TVivIzudeGraphicsContextWin::FillChanged(TObject*) {
  // The brush is rebuilt at once for the whole context area, which is empty if SetSize was never
  // called; a gradient is rebuilt per shape anyway.
  FGPBrush.reset();
  UpdateBrush(MakeRectF(0, 0, FContextSize.cx, FContextSize.cy));
}

void TVivIzudeGraphicsContextWin::StrokeChanged(TObject*) { FGPPen = CreateGraphicsPen(*FStroke); }

void TVivIzudeGraphicsContextWin::FontChanged(TObject*) {
  FGPFont.reset();
  FGPFont = CreateGraphicsFont(*FFont);
}

// A solid brush does not depend on the rectangle: it is made again only
// when the fill changes; a gradient spans each shape's own rectangle.
void TVivIzudeGraphicsContextWin::UpdateBrush(const TGPRectF& ARect) {
  const bool Gradient = FFill->Kind() == gfkGradient;
  // A solid brush is kept whatever the rectangle, unless the previous brush was a gradient.
  if (FGPBrush && !Gradient && !FBrushIsGradient) return;
  // A gradient is reused only for a byte-for-byte identical rectangle: filling (0,0,10,10) twice
  // builds it once, and filling (0,0,10,11) next builds it again.
  if (FGPBrush && Gradient && FBrushIsGradient && std::memcmp(&ARect, &FBrushRect, sizeof ARect) == 0) return;
  FGPBrush.reset();
  FGPBrush = CreateGraphicsBrush(*FFill, ARect);
  FBrushIsGradient = Gradient;
  FBrushRect = ARect;
}

bool TVivIzudeGraphicsContextWin::Dashed() const { return IsDashed(FStroke->Kind()); }

void TVivIzudeGraphicsContextWin::SaveSmoothingMode() {
  // The mode in force is remembered before it is replaced for the dashed outline.
  FSmoothingMode = FGPGraphics->GetSmoothingMode();
  FGPGraphics->SetSmoothingMode(0);
}
void TVivIzudeGraphicsContextWin::RestoreSmoothingMode() {
  // A negative mode, GDI+'s invalid value returned when the query fails, is not set back.
  if (FSmoothingMode >= 0) FGPGraphics->SetSmoothingMode(FSmoothingMode);
}

// ---------------------------------------------------------------- outlines
// Dashed outlines are drawn without anti-aliasing, so that dashes stay crisp.
template <class FDraw>
void TVivIzudeGraphicsContextWin::WithPen(FDraw Draw) {
  if (!FGPGraphics) return;
  // The pen is built on first use, since the constructor builds none and StrokeChanged runs only
  // on a change.
  if (!FGPPen) StrokeChanged(nullptr);
  const bool Dash = Dashed();
  if (Dash) SaveSmoothingMode();
  Draw();
  if (Dash) RestoreSmoothingMode();
}

void TVivIzudeGraphicsContextWin::DrawLine(TVivIzudeGraphicsStroke*, const TPointF& AFromPoint, const TPointF& AToPoint,
                                           TVivIzudeGraphicsModifyPointMode, TVivIzudeGraphicsModifyPointMode) {
  // The stroke argument and the point modes are not read: every outline uses the pen built from
  // the context's own stroke copy.
  WithPen([&] { FGPGraphics->DrawLine(*FGPPen, AFromPoint.X, AFromPoint.Y, AToPoint.X, AToPoint.Y); });
}

void TVivIzudeGraphicsContextWin::DrawPolygon(TVivIzudeGraphicsStroke*, const TVivIzudeGraphicsPathPolygon& APolygon) {
  if (APolygon.empty()) return;
  WithPen([&] {
    // Each figure is drawn as its own closed outline, so separate figures are never joined.
    for (const auto& Figure : PolygonFigures(APolygon)) {
      const auto Points = GPPoints(Figure);
      FGPGraphics->DrawPolygon(*FGPPen, Points.data(), static_cast<INT>(Points.size()));
    }
  });
}

void TVivIzudeGraphicsContextWin::DrawPolyline(TVivIzudeGraphicsStroke*,
                                               const TVivIzudeGraphicsPathPolygon& APolyline) {
  if (APolyline.empty()) return;
  WithPen([&] {
    for (const auto& Figure : PolygonFigures(APolyline)) {
      const auto Points = GPPoints(Figure);
      // Each figure is drawn open, on its own.
      FGPGraphics->DrawLines(*FGPPen, Points.data(), static_cast<INT>(Points.size()));
    }
  });
}

void TVivIzudeGraphicsContextWin::DrawEllipse(TVivIzudeGraphicsStroke*, const TRectF& ARect,
                                              TVivIzudeGraphicsModifyRectMode) {
  WithPen([&] {
    // Right and Bottom are taken as exclusive, so {0,0,10,10} gives an ellipse 9 wide and 9 high
    // at (0,0).
    FGPGraphics->DrawEllipse(*FGPPen, ARect.Left, ARect.Top, ARect.Right - 1 - ARect.Left,
                             ARect.Bottom - 1 - ARect.Top);
  });
}

void TVivIzudeGraphicsContextWin::DrawArc(TVivIzudeGraphicsStroke*, const TPointF& ACenter, const TPointF& ARadius,
                                          float AStartAngle, float ASweepAngle) {
  WithPen([&] {
    // The centre and radii become the bounding box: centre (50,50) with radii (20,10) gives x 30,
    // y 40, width 40, height 20. Angles are in degrees, clockwise from the x axis.
    FGPGraphics->DrawArc(*FGPPen, ACenter.X - ARadius.X, ACenter.Y - ARadius.Y, 2 * ARadius.X, 2 * ARadius.Y,
                         AStartAngle, ASweepAngle);
  });
}

void TVivIzudeGraphicsContextWin::DrawRect(TVivIzudeGraphicsStroke* AStroke, const TRectF& ARect,
                                           TVivIzudeGraphicsSides ASides, TVivIzudeGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  // Right and Bottom are exclusive, so R and B are the last pixel column and row: {0,0,10,5} draws
  // its top from (0,0) to (9,0) and its bottom on y 4.
  const float L = ARect.Left, T = ARect.Top, R = ARect.Right - 1, B = ARect.Bottom - 1;
  // Each chosen side is its own line, drawn through DrawLine and so with the current pen.
  if (ASides.Contains(gsTop)) DrawLine(AStroke, {L, T}, {R, T}, gcpmRightDown, gcpmRightDown);
  if (ASides.Contains(gsLeft)) DrawLine(AStroke, {L, T}, {L, B}, gcpmRightDown, gcpmRightDown);
  if (ASides.Contains(gsBottom)) DrawLine(AStroke, {L, B}, {R, B}, gcpmRightDown, gcpmRightDown);
  if (ASides.Contains(gsRight)) DrawLine(AStroke, {R, T}, {R, B}, gcpmRightDown, gcpmRightDown);
}

void TVivIzudeGraphicsContextWin::DrawRoundRect(TVivIzudeGraphicsStroke*, const TRectF& ARect, float ARounding,
                                                TVivIzudeGraphicsCorners ACorners, TVivIzudeGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  TVivIzudeGraphicsPath P;
  // Like DrawRect, the outline uses the last pixel column and row as its edges, and it is drawn as
  // a closed polygon with the current pen.
  RoundRectPath(P, ARect.Left, ARect.Top, ARect.Right - 1, ARect.Bottom - 1, ARounding, ACorners);
  DrawPath(FStroke.get(), &P, pdmPolygon);
}

void TVivIzudeGraphicsContextWin::DrawPath(TVivIzudeGraphicsStroke* AStroke, TVivIzudeGraphicsPath* APath,
                                           TVivIzudeGraphicsPathDrawMode APathMode) {
  if (!APath || !FGPGraphics) return;
  TVivIzudeGraphicsPathPolygon Polygon;
  // Curves are flattened to straight segments before drawing.
  APath->FlattenToPolygon(Polygon, 0.25f);
  if (APathMode == pdmPolygon)
    DrawPolygon(AStroke, Polygon);
  else
    DrawPolyline(AStroke, Polygon);
}

// ---------------------------------------------------------------- fills
void TVivIzudeGraphicsContextWin::FillRect(TVivIzudeGraphicsFill*, const TRectF& ARect,
                                           TVivIzudeGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  // The rectangle is filled up to its Right and Bottom edges, and a gradient spans exactly this
  // rectangle.
  const TGPRectF R = GPRect(ARect);
  UpdateBrush(R);
  if (FGPBrush) FGPGraphics->FillRectangle(*FGPBrush, R);
}

void TVivIzudeGraphicsContextWin::FillEllipse(TVivIzudeGraphicsFill*, const TRectF& ARect,
                                              TVivIzudeGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  const TGPRectF R = GPRect(ARect);
  UpdateBrush(R);
  if (FGPBrush) FGPGraphics->FillEllipse(*FGPBrush, R);
}

void TVivIzudeGraphicsContextWin::FillRoundRect(TVivIzudeGraphicsFill*, const TRectF& ARect, float ARounding,
                                                TVivIzudeGraphicsCorners ACorners, TVivIzudeGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  TVivIzudeGraphicsPath P;
  // Unlike DrawRoundRect, the fill reaches the full Right and Bottom edges.
  RoundRectPath(P, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, ARounding, ACorners);
  FillPath(FFill.get(), &P, pdmPolygon);
}

void TVivIzudeGraphicsContextWin::FillPath(TVivIzudeGraphicsFill* AFill, TVivIzudeGraphicsPath* APath,
                                           TVivIzudeGraphicsPathDrawMode APathMode) {
  if (!APath || !FGPGraphics) return;
  TVivIzudeGraphicsPathPolygon Polygon;
  APath->FlattenToPolygon(Polygon, 0.25f);
  if (APathMode == pdmPolygon)
    FillPolygon(AFill, Polygon);
  else
    FillPolyline(AFill, Polygon);
}

void TVivIzudeGraphicsContextWin::FillPolygon(TVivIzudeGraphicsFill*, const TVivIzudeGraphicsPathPolygon& APolygon) {
  if (!FGPGraphics || APolygon.empty()) return;
  // A gradient spans the polygon itself, however the polygon was reached.
  UpdateBrush(GPRect(PolygonBounds(APolygon)));
  // A single figure is filled directly.
  if (!HasFigureSeparator(APolygon)) {
    const auto Points = GPPoints(APolygon);
    FGPGraphics->FillPolygon(*FGPBrush, Points.data(), static_cast<INT>(Points.size()));
    return;
  }
  // Several figures fill as one path, so that holes stay holes.
  TGPGraphicsPath Path(VivGdiplusApi(), FillModeAlternate);
  // With alternate filling, areas covered by an even number of figures stay empty: a square inside
  // a larger square fills only the ring between them.
  for (const auto& Figure : PolygonFigures(APolygon)) {
    const auto Points = GPPoints(Figure);
    Path.AddPolygon(Points.data(), static_cast<INT>(Points.size()));
  }
  FGPGraphics->FillPath(FGPBrush.get(), &Path);
}

void TVivIzudeGraphicsContextWin::FillPolyline(TVivIzudeGraphicsFill* AFill,
                                               const TVivIzudeGraphicsPathPolygon& APolyline) {
  // An open outline is filled in the same way as a closed polygon.
  FillPolygon(AFill, APolyline);
}

void TVivIzudeGraphicsContextWin::FillArc(TVivIzudeGraphicsFill*, const TPointF& ACenter, const TPointF& ARadius,
                                          float AStartAngle, float ASweepAngle) {
  if (!FGPGraphics) return;
  TGPGraphicsPath Path(VivGdiplusApi(), FillModeAlternate);
  // Only the arc is added, and filling closes it with a straight chord, so the shape is a segment,
  // not a pie.
  Path.AddArc(ACenter.X - ARadius.X, ACenter.Y - ARadius.Y, 2 * ARadius.X, 2 * ARadius.Y, AStartAngle, ASweepAngle);
  TGPRectF Bounds{};
  // The gradient spans the arc's own bounds.
  Path.GetBounds(Bounds);
  UpdateBrush(Bounds);
  if (FGPBrush) FGPGraphics->FillPath(FGPBrush.get(), &Path);
}

// ---------------------------------------------------------------- focus lines
void TVivIzudeGraphicsContextWin::DrawFocusRectangle(TVivIzudeGraphicsStroke* AStroke, const TRectF& ARect,
                                                     TColor AColor, TVivIzudeGraphicsModifyRectMode AModifyRectMode) {
  // Nothing is drawn until a pen exists, that is, until the stroke has changed or an outline has
  // been drawn once.
  if (!FGPGraphics || !FGPPen) return;
  const INT Smoothing = FGPGraphics->GetSmoothingMode();
  FGPGraphics->SetSmoothingMode(0);
  // The dash, width and colour are saved so the pen can be lent out as a one-unit dotted line in
  // AColor and then handed back unchanged.
  const DashStyle OldDash = FGPPen->GetDashStyle();
  const REAL OldWidth = FGPPen->GetWidth();
  ARGB OldColor = 0;
  const bool HadColor = FGPPen->GetColor(OldColor) == Ok;
  FGPPen->SetDashStyle(DashStyleDot);
  FGPPen->SetWidth(1);
  FGPPen->SetColor(MakeGraphicsColor(AColor, 1));
  // DrawRect goes through DrawLine and WithPen, which may save and restore smoothing again when
  // the own stroke is dashed; smoothing has already been replaced here.
  DrawRect(AStroke, ARect, AllSides, AModifyRectMode);
  FGPPen->SetWidth(OldWidth);
  FGPPen->SetDashStyle(OldDash);
  // The colour is put back only if it could be read.
  if (HadColor) FGPPen->SetColor(OldColor);
  // A negative, invalid mode is not set back.
  if (Smoothing >= 0) FGPGraphics->SetSmoothingMode(Smoothing);
}

void TVivIzudeGraphicsContextWin::DrawFocusPath(TVivIzudeGraphicsStroke* AStroke, TVivIzudeGraphicsPath* APath,
                                                TColor AColor) {
  if (!FGPGraphics || !FGPPen) return;
  const INT Smoothing = FGPGraphics->GetSmoothingMode();
  FGPGraphics->SetSmoothingMode(0);
  const DashStyle OldDash = FGPPen->GetDashStyle();
  const REAL OldWidth = FGPPen->GetWidth();
  ARGB OldColor = 0;
  const bool HadColor = FGPPen->GetColor(OldColor) == Ok;
  FGPPen->SetDashStyle(DashStyleDot);
  FGPPen->SetWidth(1);
  FGPPen->SetColor(MakeGraphicsColor(AColor, 1));
  // The path is flattened and drawn closed, as DrawPath does for polygons.
  DrawPath(AStroke, APath, pdmPolygon);
  FGPPen->SetWidth(OldWidth);
  FGPPen->SetDashStyle(OldDash);
  if (HadColor) FGPPen->SetColor(OldColor);
  if (Smoothing >= 0) FGPGraphics->SetSmoothingMode(Smoothing);
}

// ---------------------------------------------------------------- text
TRectF TVivIzudeGraphicsContextWin::CalculateText(const String& AText, const TRectF& ARect, bool AWordWrapping) {
  // Without a graphics the result is the empty rectangle.
  if (!FGPGraphics) return {};
  if (!FGPFont) FontChanged(nullptr);
  // The text is measured leading-aligned and untrimmed within ARect; the result is the space it
  // takes, given as left, top, right, bottom.
  const auto Format = CreateGraphicsStringFormat(gtaLeading, gtaLeading, AWordWrapping, FShowAcceleratorChar, gttNone);
  TGPRectF Box{};
  FGPGraphics->MeasureString(AText, -1, FGPFont.get(), GPRect(ARect), Format.get(), Box);
  return {Box.X, Box.Y, Box.X + Box.Width, Box.Y + Box.Height};
}

void TVivIzudeGraphicsContextWin::DrawText(const String& AText, const TRectF& ARect, bool AWordWrapping,
                                           TVivIzudeGraphicsTextAlign AHorizontalAlign,
                                           TVivIzudeGraphicsTextAlign AVerticalAlign,
                                           TVivIzudeGraphicsTextTrimming ATrimming, float) {
  if (!FGPGraphics) return;
  if (!FGPFont) FontChanged(nullptr);
  // Text is drawn opaque in the font's colour. The angle argument is not read, since rotation
  // comes from SetTextAngle's transform.
  const TGPSolidBrush Brush(VivGdiplusApi(), MakeGraphicsColor(FFont->Color(), 1));
  const auto Format =
      CreateGraphicsStringFormat(AHorizontalAlign, AVerticalAlign, AWordWrapping, FShowAcceleratorChar, ATrimming);
  // Leading, unwrapped text starts at the box's left whatever its width;
  // in a box as wide as its own measure GDI+ may still drop the last letter
  // (Wine's does), so such text gets room to the right.
  TRectF Box = ARect;
  // For example, 5 characters at size 10 push Right to at least Left + 6 × 4 × 10 = 240; sizes
  // below 8 count as 8.
  if (!AWordWrapping && AHorizontalAlign == gtaLeading && ATrimming == gttNone)
    Box.Right =
        std::max(Box.Right, Box.Left + static_cast<float>(AText.size() + 1) * 4 * std::max<Integer>(FFont->Size(), 8));
  FGPGraphics->DrawString(AText, -1, FGPFont.get(), GPRect(Box), Format.get(), &Brush);
}

TRectF TVivIzudeGraphicsContextWin::SetTextAngle(const TRectF& ARect, float AAngle) {
  // A zero angle, or no graphics, leaves both the rectangle and the transform untouched.
  if (!FGPGraphics || AAngle == 0) return ARect;
  FTextMatrix = MakeGdiplus<TGPMatrix>(VivGdiplusApi());
  // The transform in force is kept for ResetTextAngle.
  FGPGraphics->GetTransform(*FTextMatrix);
  const float W = ARect.Right - ARect.Left, H = ARect.Bottom - ARect.Top;
  {
    TGPMatrix M(VivGdiplusApi());
    // Because the steps are prepended, the rotation acts about the rectangle's centre, which
    // becomes the origin.
    M.Translate(ARect.Left + W / 2, ARect.Top + H / 2, MatrixOrderPrepend);
    M.Rotate(AAngle, MatrixOrderPrepend);
    FGPGraphics->MultiplyTransform(M, MatrixOrderPrepend);
  }
  // The box comes back centred on the origin with its longer side along x: {0,0,100,20} and
  // {0,0,20,100} both give {-50,-10,50,10}, so a tall box takes its text lengthwise once turned.
  if (H <= W) return {-W / 2, -H / 2, W / 2, H / 2};
  return {-H / 2, -W / 2, H / 2, W / 2};
}

void TVivIzudeGraphicsContextWin::ResetTextAngle(float AAngle) {
  // Does nothing for angle 0, when SetTextAngle saved nothing; a second call finds no saved
  // transform and also does nothing.
  if (!FGPGraphics || AAngle == 0 || !FTextMatrix) return;
  FGPGraphics->SetTransform(*FTextMatrix);
  FTextMatrix.reset();
}

// ---------------------------------------------------------------- pictures
TGPImage* TVivIzudeGraphicsContextWin::ImageOf(TGraphic* ABitmap) {
  // The picture is saved to bytes on every call, hit or miss, to find its cache key.
  TMemoryStream Bytes;
  ABitmap->SaveToStream(Bytes);
  std::uint64_t Hash = HashBytes(Bytes.Memory(), static_cast<std::size_t>(Bytes.Size()));
  TColor Key = 0;
  // A transparent key is mixed in from a changed seed, so the same pixels drawn opaque and drawn
  // transparent are cached apart.
  if (TransparentKey(ABitmap, Key)) Hash = HashBytes(&Key, sizeof Key, Hash ^ 1);
  const Integer W = ABitmap->Width(), H = ABitmap->Height();
  // An entry must match hash, width and height. A failed conversion is cached too, so it keeps
  // returning null.
  for (const auto& E : FImageCache)
    if (E.Hash == Hash && E.Width == W && E.Height == H) return E.Image ? E.Image->Image.get() : nullptr;
  // A scene drawing many different pictures keeps only the recent ones.
  constexpr std::size_t MaxCached = 64;
  // The oldest entry goes first: the 65th new picture in a scene evicts the first one.
  if (FImageCache.size() >= MaxCached) FImageCache.erase(FImageCache.begin());
  FImageCache.push_back({Hash, W, H, CreateGraphicsImage(ABitmap)});
  ++FImagesConverted;
  const auto& Made = FImageCache.back().Image;
  return Made ? Made->Image.get() : nullptr;
}

void TVivIzudeGraphicsContextWin::DrawBitmap(TGraphic* ABitmap, const TRectF& ASrcRect, const TRectF& ADstRect, float) {
  // Null pictures, empty pictures and calls without a graphics draw nothing.
  if (!ABitmap || !FGPGraphics || ABitmap->Empty()) return;
  TGPImage* Image = ImageOf(ABitmap);
  if (!Image) return;
  const float W = static_cast<float>(ABitmap->Width()), H = static_cast<float>(ABitmap->Height());
  // A source that covers the whole picture, or an empty source, draws the whole picture; any other
  // source is cut out in pixels, so a 32×32 picture with source {0,0,16,32} draws only its left
  // half.
  const bool Whole = ASrcRect.Left <= 0 && ASrcRect.Top <= 0 && ASrcRect.Right >= W && ASrcRect.Bottom >= H;
  if (Whole || ASrcRect.IsEmpty())
    FGPGraphics->DrawImage(Image, GPRect(ADstRect));
  else
    FGPGraphics->DrawImage(Image, GPRect(ADstRect), ASrcRect.Left, ASrcRect.Top, ASrcRect.Right - ASrcRect.Left,
                           ASrcRect.Bottom - ASrcRect.Top, UnitPixel);
}
