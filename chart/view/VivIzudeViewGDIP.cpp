/*
 * Paints charts with GDI+ on top of the base chart classes. Most drawing overrides take the
 * canvas's DC and fall back to the base method when there is none; otherwise they build a GDI+
 * graphics for fills, gradients, paths and shadows, and leave most text to the GDI canvas. Free
 * helpers build rounded-rectangle and balloon paths, and they encode a bitmap to a file or stream
 * through a GDI+ encoder found by MIME type. The legend, background, annotation, marker,
 * pie-settings and serie subclasses add gradient, hatch, opacity and shadow settings, which are
 * copied, saved and loaded through static key tables after the base class's own settings. The
 * chart and view constructors swap these subclasses and the GDI+ painter in, and the chart adds a
 * faded reflection band after the base draw.
 */
#include "chart/view/VivIzudeViewGDIP.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <shlwapi.h>

#include "chart/model/ChartHelpers.h"
#include "chart/view/VivIzudeGDIPPaintSupport.h"
#include "rtl/SysUtils.h"
#include "rtl/Win32Handles.h"

namespace {
using namespace gdip_paint;
constexpr double DegToRad = std::numbers::pi / 180.0;

// A GDI+ graphics for measuring only, on a screen-compatible memory DC; both
// are freed at exit, the graphics before its DC.
struct TMeasuring {
  TMemoryDC DC;
  TGPGraphics Graphics{GdiPlus(), DC.Get()};
};

// Built on first use and then shared by every caller. It lets legend text be measured when the
// canvas has no DC to build a graphics on.
TGPGraphics& MeasuringGraphics() {
  static TMeasuring Measuring;
  return Measuring.Graphics;
}

// Null when the serie's pie settings are not the GDI+ kind; the legend box then falls back to
// solid, opaque, unangled defaults.
const TGDIPChartSeriePie* GDIPPie(const TChartSerie& S) { return dynamic_cast<const TGDIPChartSeriePie*>(&S.Pie()); }
}  // namespace

// ---------------------------------------------------------------- helpers
std::unique_ptr<TGPFont> MakeGDIPFont(const TChartFont& Font) {
  // The size is taken in points, so the measured and drawn text follows the device resolution
  // rather than pixels.
  return MakeGdiplus<TGPFont>(GdiPlus(), Font.Name(), static_cast<REAL>(Font.Size()),
                              GDIPFontStyle(Font.Style(), false), UnitPoint);
}

void AddRoundRectToPath(TRoundCorners Corners, TGPGraphicsPath& Path, double X, double Y, double W, double H, double D,
                        double Rad) {
  // Only the low seven bits of the corner set are matched. Any combination other than the six
  // listed adds nothing to the path.
  const Byte C = Corners & 0x7F;
  bool TL, TR, BR, BL;
  switch (C) {
    case rcNone:
      TL = TR = BR = BL = false;
      break;
    case rcTop:
      TL = TR = true, BR = BL = false;
      break;
    case rcBottom:
      TL = TR = false, BR = BL = true;
      break;
    case rcAll:
      TL = TR = BR = BL = true;
      break;
    case rcLeft:
      TL = BL = true, TR = BR = false;
      break;
    case rcRight:
      TR = BR = true, TL = BL = false;
      break;
    default:
      return;
  }
  auto F = [](double V) { return static_cast<REAL>(V); };
  // A rounded corner adds a 90-degree arc in a D-by-D box whose top-left is (AX, AY). A square
  // corner adds a zero-length line at the corner point (CX, CY), so the segments the path joins
  // between figures run through that corner.
  auto Corner = [&](bool Round, double CX, double CY, double AX, double AY, double Start) {
    if (Round)
      Path.AddArc(F(AX), F(AY), F(D), F(D), F(Start), 90);
    else
      Path.AddLine(F(CX), F(CY), F(CX), F(CY));
  };
  // Corners go clockwise from top-left, with arc starts at 180, 270, 0 and 90 degrees. For
  // example, X=0, Y=0, W=100, H=50, D=12 puts the bottom-right arc's box at (88, 38).
  Corner(TL, X, Y, X, Y, 180);
  Corner(TR, X + W, Y, X + W - D, Y, 270);
  Corner(BR, X + W, Y + H, X + W - D, Y + H - D, 0);
  Corner(BL, X, Y + H, X, Y + H - D, 90);
  (void)Rad;
}

void AddBalloonToPath(TAnnotationBalloonDirection Dir, TRoundCorners Corners, TGPGraphicsPath& Path, double X, double Y,
                      double W, double H, double D, double Rad, double A) {
  // Balloons only take an arrow when all four corners are round; any other corner set draws a
  // plain rounded rectangle.
  if ((Corners & 0x7F) != rcAll) {
    AddRoundRectToPath(Corners, Path, X, Y, W, H, D, Rad);
    return;
  }
  auto F = [](double V) { return static_cast<REAL>(V); };
  // Clockwise from the top-left corner, the arrow on its edge.
  Path.AddArc(F(X), F(Y), F(D), F(D), 180, 90);
  // With X=0, Rad=5 and A=8, an up-left arrow rises from (15, 0) to the tip (15, -8) and slopes
  // back down to (23, 0), so its vertical edge is on the left.
  if (Dir == hdUpLeft) {
    const double L = X + Rad + 10;
    Path.AddLine(F(L), F(Y), F(L), F(Y - A));
    Path.AddLine(F(L), F(Y - A), F(L + A), F(Y));
  } else if (Dir == hdUpRight) {
    // The up-right arrow mirrors the up-left one: it is placed Rad + 10 in from the right edge,
    // with its vertical edge on the right and its slope coming from the left.
    const double L = X + W - Rad - 10;
    Path.AddLine(F(L - A), F(Y), F(L), F(Y - A));
    Path.AddLine(F(L), F(Y - A), F(L), F(Y));
  }
  Path.AddArc(F(X + W - D), F(Y), F(D), F(D), 270, 90);
  Path.AddArc(F(X + W - D), F(Y + H - D), F(D), F(D), 0, 90);
  if (Dir == hdDownRight) {
    // Bottom-edge arrows hang A below Y + H. Down-right keeps its vertical edge on the right and
    // is placed Rad + 10 from the right edge. Down-left is placed Rad + 10 from the left edge,
    // with its vertical edge on the left.
    const double L = X + W - Rad - 10;
    Path.AddLine(F(L), F(Y + H), F(L), F(Y + H + A));
    Path.AddLine(F(L), F(Y + H + A), F(L - A), F(Y + H));
  } else if (Dir == hdDownLeft) {
    const double L = X + Rad + 10;
    Path.AddLine(F(L + A), F(Y + H), F(L), F(Y + H + A));
    Path.AddLine(F(L), F(Y + H + A), F(L), F(Y + H));
  }
  Path.AddArc(F(X), F(Y + H - D), F(D), F(D), 90, 90);
}

std::unique_ptr<TGPGraphicsPath> CreateRoundRectPath(const TGPRectF& R, Integer Rounding, TRoundCorners Corners) {
  auto Path = MakeGdiplus<TGPGraphicsPath>(GdiPlus(), FillModeAlternate);
  // The corner arcs take the diameter, twice the rounding; a rounding of 6 gives 12-pixel arc
  // boxes. The path is closed so that fill and outline both follow the last corner back to the
  // first.
  AddRoundRectToPath(Corners, *Path, R.X, R.Y, R.Width, R.Height, 2.0 * Rounding, Rounding);
  Path->CloseFigure();
  return Path;
}

std::unique_ptr<TGPGraphicsPath> CreateBalloonPath(const TGPRectF& R, TAnnotationBalloonDirection Dir,
                                                   Integer ArrowSize, TRoundCorners Corners, Integer Rounding) {
  auto Path = MakeGdiplus<TGPGraphicsPath>(GdiPlus(), FillModeAlternate);
  // Same diameter rule as the rounded rectangle; the arrow size is the distance from the box edge
  // to the arrow tip.
  AddBalloonToPath(Dir, Corners, *Path, R.X, R.Y, R.Width, R.Height, 2.0 * Rounding, Rounding, ArrowSize);
  Path->CloseFigure();
  return Path;
}

String ImageTypeMime(TChartImageType Type) {
  // The table's order follows the image-type enum, PNG first and GIF last. Any type past itGIF
  // gets an empty MIME string, which makes the encoder lookup fail.
  static const Char* const Mime[] = {u"image/png", u"image/bmp", u"image/jpeg", u"image/tiff", u"image/gif"};
  return Type <= itGIF ? String(Mime[Type]) : String();
}

bool GetEncoderClsid(TChartImageType Type, CLSID& Clsid) {
  const String Mime = ImageTypeMime(Type);
  UINT Count = 0, Size = 0;
  // Fails before asking GDI+ when the type has no MIME string or GDI+ is not ready.
  if (Mime.empty() || !GdiPlusReady()) return false;
  if (GdiPlus().GdipGetImageEncodersSize(&Count, &Size) != Ok || Count == 0 || Size == 0) return false;
  // GDI+ returns the codec records together with the strings they point to in one block of Size
  // bytes. The buffer therefore holds raw bytes and is read as Count records from its start, and
  // it must outlive the MIME comparison below.
  std::vector<std::byte> Buffer(Size);
  auto* Codecs = reinterpret_cast<ImageCodecInfo*>(Buffer.data());
  if (GdiPlus().GdipGetImageEncoders(Count, Size, Codecs) != Ok) return false;
  // Picks the first encoder whose MIME type matches exactly; records without a MIME string are
  // skipped.
  for (UINT I = 0; I < Count; ++I)
    if (Codecs[I].MimeType && std::wcscmp(Codecs[I].MimeType, WideCStr(Mime)) == 0) {
      Clsid = Codecs[I].Clsid;
      return true;
    }
  return false;
}

namespace {
// The encoder of Type, or EChartImageError.
CLSID EncoderOf(TChartImageType Type) {
  CLSID Encoder{};
  // Turns a failed lookup into an exception. The message names the MIME type, or the numeric type
  // when the type has no MIME string.
  if (!GetEncoderClsid(Type, Encoder)) {
    const String Mime = ImageTypeMime(Type);
    throw EChartImageError(u"No image encoder is installed for " +
                           (Mime.empty() ? u"image type " + IntToStr(Integer(Type)) : Mime));
  }
  return Encoder;
}

// Encodes Bitmap with Save (a file or a stream) and the quality parameter.
template <class F>
void Encode(HBITMAP Bitmap, TChartImageType Type, Integer Quality, const String& Target, F Save) {
  // The encoder is found before the bitmap is wrapped, so an unknown type fails without touching
  // GDI+ bitmaps. Target appears only in error messages.
  const CLSID Encoder = EncoderOf(Type);
  TGPBitmap Image(GdiPlus(), Bitmap, nullptr);
  if (Image.LastResult() != Ok)
    throw EChartImageError(u"GDI+ cannot take the picture for " + Target + u" (status " +
                           IntToStr(Integer(Image.LastResult())) + u")");
  // Quality is clamped to 0..100; 150 becomes 100 and -5 becomes 0. The parameter block points at
  // Q, which must stay alive until Save returns.
  ULONG Q = static_cast<ULONG>(std::clamp<Integer>(Quality, 0, 100));
  EncoderParameters Params{};
  Params.Count = 1;
  // The encoder-quality parameter {1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}.
  Params.Parameter[0].Guid = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};
  Params.Parameter[0].NumberOfValues = 1;
  Params.Parameter[0].Type = EncoderParameterValueTypeLong;
  Params.Parameter[0].Value = &Q;
  // Save decides where the encoded bytes go; any status other than Ok becomes an EChartImageError
  // naming Target and the status number.
  const Status S = Save(Image, Encoder, Params);
  if (S != Ok) throw EChartImageError(u"GDI+ could not write " + Target + u" (status " + IntToStr(Integer(S)) + u")");
}
}  // namespace

void SaveBitmapToImage(HBITMAP Bitmap, const String& FileName, TChartImageType Type, Integer Quality) {
  Encode(Bitmap, Type, Quality, u"\"" + FileName + u"\"",
         [&](TGPBitmap& I, const CLSID& E, const EncoderParameters& P) { return I.Save(FileName, E, &P); });
}

void SaveBitmapToStream(HBITMAP Bitmap, TStream& Stream, TChartImageType Type, Integer Quality) {
  Encode(Bitmap, Type, Quality, u"the stream", [&](TGPBitmap& I, const CLSID& E, const EncoderParameters& P) {
    // Encodes into an in-memory COM stream first, then copies the bytes to the caller's TStream. A
    // null stream is reported as OutOfMemory.
    const TComPtr<IStream> Mem(SHCreateMemStream(nullptr, 0));
    if (!Mem) return OutOfMemory;
    Status S = I.Save(Mem.Get(), E, &P);
    if (S == Ok) {
      STATSTG Stat{};
      LARGE_INTEGER Zero{};
      // Stat gives the encoded size. The memory stream's position sits at its end after Save, so
      // it is rewound before reading.
      if (Mem->Stat(&Stat, STATFLAG_NONAME) == S_OK && Mem->Seek(Zero, STREAM_SEEK_SET, nullptr) == S_OK) {
        TBytes Data(static_cast<std::size_t>(Stat.cbSize.QuadPart));
        ULONG Read = 0;
        // An empty result writes nothing. A short or failed read becomes Win32Error, which Encode
        // reports as a write failure.
        if (Data.empty() ||
            (Mem->Read(Data.data(), static_cast<ULONG>(Data.size()), &Read) == S_OK && Read == Data.size()))
          Stream.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
        else
          S = Win32Error;
      } else {
        S = Win32Error;
      }
    }
    return S;
  });
}

// ---------------------------------------------------------------- legend
TChartGDIPLegend::TChartGDIPLegend(TVivIzude* AOwner) : TChartLegend(AOwner) {}

const TChartKeys<TChartGDIPLegend>& TChartGDIPLegend::GDIPKeys() {
  using T = TChartGDIPLegend;
  // Each entry binds a field and its setter to an ini key name and a default. The enum entries
  // also pass a bound: one past gtNone for gradients, HatchStyleTotal for hatches.
  static const TChartKeys<T> Table{
      ChartKey<&T::FAngle, &T::SetAngle>(u"Angle", 0),
      ChartEnumKey<&T::FGradientType, &T::SetGradientType>(u"GradientType", gtNone + 1, gtSolid),
      ChartEnumKey<&T::FHatchStyle, &T::SetHatchStyle>(u"HatchStyle", HatchStyleTotal, HatchStyleHorizontal),
      ChartKey<&T::FOpacity, &T::SetOpacity>(u"Opacity", 255),
      ChartKey<&T::FOpacityTo, &T::SetOpacityTo>(u"OpacityTo", 255),
      ChartKey<&T::FShadow, &T::SetShadow>(u"Shadow", false),
  };
  return Table;
}

void TChartGDIPLegend::Assign(const TObject* Source) {
  TChartLegend::Assign(Source);
  // The base settings are copied first. The GDI+ keys are copied field by field only when Source
  // is also a GDI+ legend.
  if (auto* S = dynamic_cast<const TChartGDIPLegend*>(Source)) AssignChartKeys(GDIPKeys(), *this, *S, kaFields);
}

void TChartGDIPLegend::Draw(TChartCanvas& Canvas, TRect R, double SX, double SY) {
  if (!FVisible || !FOwner) return;
  HDC DC = CanvasDC(Canvas);
  // Without a DC there is nothing GDI+ can draw on, so the base legend draws instead.
  if (!DC) {
    TChartLegend::Draw(Canvas, R, SX, SY);
    return;
  }
  const TRect SR = FOwner->Series().SeriesRectangle();
  Integer OX, OY;
  // The legend box is placed inside the series rectangle by its alignment. Its GDI+ coordinates
  // are then divided by the scale and shifted by FLeft and FTop.
  BoxAlignOffset(OX, OY, SR.Width(), SR.Height(), R.Width(), R.Height(), FAlignment);
  const TRect LR = Bounds(SR.Left + OX, SR.Top + OY, R.Width(), R.Height());
  auto G = MakeGdiplus<TGPGraphics>(GdiPlus(), DC);
  const REAL BX = REAL(LR.Left / SX + FLeft), BY = REAL(LR.Top / SY + FTop);
  const REAL BW = REAL(LR.Width() / SX), BH = REAL(LR.Height() / SY);
  // The shadow is drawn first, 4 pixels right and down of the box, so the box covers all of it
  // except the offset edges.
  if (FShadow) DrawGDIPShadow(*G, {REAL((LR.Left + 4) / SX + FLeft), REAL((LR.Top + 4) / SY + FTop), BW, BH});
  {
    auto Path = CreateRoundRectPath({BX, BY, BW, BH}, FBorderRounding, rcAll);
    TGDIPFillParams P;
    P.Graphics = G.get();
    P.Path = Path.get();
    P.UsePath = true;
    P.R = {BX, BY, BW, BH};
    P.GradientType = FGradientType;
    P.Color = FColor;
    P.ColorTo = FColorTo;
    P.Opacity = FOpacity;
    P.OpacityTo = FOpacityTo;
    P.Hatch = FHatchStyle;
    P.Angle = FAngle;
    P.BorderColor = FBorderColor;
    P.BorderWidth = FBorderWidth;
    FillGDIPShape(P);
  }
  // Entries stack downward, each RS high with SP between them. With SP=5 and RS=10, the third
  // entry (E=2) has its swatch top at box top + 35.
  const Integer RS = FRectangleSize, SP = FRectangleSpacing;
  Integer E = 0;
  TChartSeries& Series = FOwner->Series();
  for (Integer I = 0; I < Series.Count(); ++I) {
    TChartSerie& S = Series.Items(I);
    // Series with no chart type, zoom controls, series hidden from the legend and invisible series
    // take no slot, so E counts only the drawn entries.
    if (S.ChartType() == ctNone || S.SerieType() == stZoomControl || !S.ShowInLegend() || !S.Visible()) continue;
    const TChartType T = S.ChartType();
    // Line-like types show their line colour as a flat swatch; other types use their fill colour
    // and gradient end.
    const bool LineLike = T == ctLine || T == ctHistogram || T == ctLineHistogram || T == ctError || T == ctArrow ||
                          T == ctDigitalLine || T == ctXYLine || T == ctXYDigitalLine;
    const TColor C1 = LineLike ? S.LineColor() : S.Color(), C2 = LineLike ? S.LineColor() : S.ColorTo();
    const TGPRectF Swatch{REAL(LR.Left / SX + FLeft + SP), REAL(LR.Top / SY + FTop + SP + E * (SP + RS)), REAL(RS),
                          REAL(RS)};
    // The swatch is painted white first so that a translucent serie fill shows over white rather
    // than over the legend background.
    G->FillRectangle(TGPSolidBrush(GdiPlus(), MakeARGB(255, 255, 255, 255)), Swatch);
    TGDIPFillParams P = SerieFill(S, *G, C1, C2);
    P.R = Swatch;
    P.BorderColor = S.BorderColor();
    P.BorderStyle = DashStyleSolid;
    FillGDIPShape(P);
    Canvas.Brush.SetStyle(bsClear);
    // The GDI+ graphics is released before the canvas writes text and rebuilt afterwards, so GDI+
    // and GDI drawing on the same DC do not interleave.
    G.reset();
    const String Text = S.LegendText();
    // The text starts past the swatch: with LR.Left=100, FLeft=0, SP=5, RS=10 and SX=1, the swatch
    // spans 105..115 and the text starts at 120.
    const Integer X = LR.Left + RoundI(FLeft * SX) + RoundI(2 * SP + RS * SX);
    // The text is centred on the swatch: RS=10 with a text height of 14 moves it up 2 pixels.
    const Integer Y = LR.Top + SP + RoundI(FTop * SY) + RoundI(E * (SP + RS) * SY) + (RS - Canvas.TextHeight(Text)) / 2;
    Canvas.TextOut(X, Y, Text);
    G = MakeGdiplus<TGPGraphics>(GdiPlus(), DC);
    ++E;
  }
}

void TChartGDIPLegend::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  TChartLegend::SaveToFile(Ini, Section);
  // The GDI+ keys go into the same section after the base keys, and loading below reads them back
  // in the same order.
  SaveChartKeys(GDIPKeys(), *this, Ini, Section);
}

void TChartGDIPLegend::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  TChartLegend::LoadFromFile(Ini, Section);
  LoadChartKeys(GDIPKeys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- background
TChartGDIPBackground::TChartGDIPBackground(TVivIzude* AOwner) : TChartBackground(AOwner) {
  // A change to the picture marks the background changed, so it is repainted.
  FPicture.OnChange = [this](TObject*) { Changed(); };
}

const TChartKeys<TChartGDIPBackground>& TChartGDIPBackground::GDIPKeys() {
  using T = TChartGDIPBackground;
  // These keys have no setters, so they can only be copied field by field, which is how Assign
  // below uses them.
  static const TChartKeys<T> Table{
      ChartKey<&T::FAngle, nullptr>(u"Angle", 0),
      ChartEnumKey<&T::FGradientType, nullptr>(u"GradientType", gtNone + 1, gtNone),
      ChartEnumKey<&T::FHatchStyle, nullptr>(u"HatchStyle", HatchStyleTotal, HatchStyleHorizontal),
  };
  return Table;
}

void TChartGDIPBackground::Assign(const TObject* Source) {
  TChartBackground::Assign(Source);
  if (auto* S = dynamic_cast<const TChartGDIPBackground*>(Source)) {
    AssignChartKeys(GDIPKeys(), *this, *S, kaFields);
    FPicture.Assign(S->FPicture);
  }
}

void TChartGDIPBackground::Draw(TChartCanvas& Canvas, TRect R, double SX, double SY) {
  HDC DC = CanvasDC(Canvas);
  if (!DC) return;
  TGPGraphics G(GdiPlus(), DC);
  G.SetSmoothingMode(AntiAlias);
  // A tiled picture replaces the gradient with a texture fill over the whole rectangle. The
  // placement switch below then draws nothing more for it.
  const bool Tiled = PictureVisible() && !FPicture.Empty() && BackGroundPosition() == bpTiled;
  TGDIPFillParams P;
  P.Graphics = &G;
  // The fill rectangle is scaled back by SX and SY, while the picture placements below use R
  // unscaled.
  P.R = {REAL(R.Left / SX), REAL(R.Top / SY), REAL(R.Width() / SX), REAL(R.Height() / SY)};
  P.GradientType = Tiled ? gtTexture : FGradientType;
  P.Color = Color();
  P.ColorTo = ColorTo();
  P.Hatch = FHatchStyle;
  P.Angle = FAngle;
  P.Picture = &FPicture;
  P.BorderColor = clNone;
  FillGDIPShape(P);
  // Only a visible, non-empty picture is placed over the fill.
  if (!PictureVisible() || FPicture.Empty()) return;
  const Integer PW = FPicture.Width(), PH = FPicture.Height();
  TRect D;
  switch (BackGroundPosition()) {
    case bpTopLeft:
      D = {R.Left, R.Top, R.Left + PW, R.Top + PH};
      break;
    case bpTopRight:
      D = {R.Right - PW, R.Top, R.Right, R.Top + PH};
      break;
    case bpBottomLeft:
      D = {R.Left, R.Bottom - PH, R.Left + PW, R.Bottom};
      break;
    case bpBottomRight:
      D = {R.Right - PW, R.Bottom - PH, R.Right, R.Bottom};
      break;
    case bpStretched:
      D = R;
      break;
    case bpCenter: {
      // Centring splits the spare space: a 200-wide area and a 50-wide picture give L = R.Left +
      // 75.
      const Integer L = R.Left + (R.Width() - PW) / 2, T = R.Top + (R.Height() - PH) / 2;
      D = {L, T, L + PW, T + PH};
      break;
    }
    // bpTiled, already painted by the texture fill, and any other position end here.
    default:
      return;
  }
  FPicture.GDIPDraw(G, D);
}

void TChartGDIPBackground::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  TChartBackground::SaveToFile(Ini, Section);
  SaveChartKeys(GDIPKeys(), *this, Ini, Section);
}

void TChartGDIPBackground::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  TChartBackground::LoadFromFile(Ini, Section);
  LoadChartKeys(GDIPKeys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- annotation
void TChartGDIPAnnotation::Assign(const TObject* Source) {
  TChartAnnotation::Assign(Source);
  if (auto* S = dynamic_cast<const TChartGDIPAnnotation*>(Source)) {
    // Unlike the other parts, the annotation copies its settings through their setters.
    SetAngle(S->FAngle);
    SetGradientType(S->FGradientType);
    SetHatchStyle(S->FHatchStyle);
    SetOpacity(S->FOpacity);
    SetOpacityTo(S->FOpacityTo);
    SetShadow(S->FShadow);
  }
}

void TChartGDIPAnnotation::DrawBalloonGP(TGPGraphics& G, const TGPBrush* B, const TGPPen* P, const TGPRectF& R, double,
                                         double) {
  // The balloon is always built with all four corners rounded, so it always takes its arrow. The
  // scale arguments are not used.
  auto Path = CreateBalloonPath(R, BalloonDirection(), BalloonArrowSize(), rcAll, BorderRounding());
  if (B) G.FillPath(B, Path.get());
  if (P) G.DrawPath(P, Path.get());
}

TPoint TChartGDIPAnnotation::ConnectorStart(const TRect& E, double SX) const {
  const Integer BW = RoundI(BorderWidth() * SX), BR = RoundI(SX * BorderRounding());
  // The connector starts inset from the box corner. Rectangles and circles are inset by the scaled
  // border width; other shapes by half the scaled rounding less that width. Border 2, rounding 10
  // and SX 1 give 3 for a rounded box.
  const Integer I = (Shape() == asRectangle || Shape() == asCircle) ? BW : BR / 2 - BW;
  // The corner faces the anchor: a negative X and Y offset puts the box up and left of its anchor,
  // so the bottom-right corner is used. Zero offsets fall through to top-left.
  if (OffsetX() < 0 && OffsetY() < 0) return {E.Right - I, E.Bottom - I};
  if (OffsetX() < 0 && OffsetY() > 0) return {E.Right - I, E.Top + I};
  if (OffsetX() > 0 && OffsetY() < 0) return {E.Left + I, E.Bottom - I};
  return {E.Left + I, E.Top + I};
}

std::unique_ptr<TGPBrush> TChartGDIPAnnotation::FillBrush(const TGPRectF& GR) const {
  const ARGB C1 = MakeGDIPColor(OpacityAlpha(FOpacity), Color());
  // Without a gradient end colour both ends are the same, so every gradient type paints a uniform
  // fill.
  const ARGB C2 = ColorTo() == clNone ? C1 : MakeGDIPColor(OpacityAlpha(FOpacityTo), ColorTo());
  switch (FGradientType) {
    case gtSolid:
      return MakeGdiplus<TGPSolidBrush>(GdiPlus(), C1);
    case gtVertical:
      return MakeGdiplus<TGPLinearGradientBrush>(GdiPlus(), TGPPointF{GR.X, GR.Y}, TGPPointF{GR.X, GR.Y + GR.Height},
                                                 C1, C2);
    case gtHorizontal:
      return MakeGdiplus<TGPLinearGradientBrush>(GdiPlus(), TGPPointF{GR.X, GR.Y}, TGPPointF{GR.X + GR.Width, GR.Y}, C1,
                                                 C2);
    case gtForwardDiagonal:
      return MakeGdiplus<TGPLinearGradientBrush>(GdiPlus(), TGPPointF{GR.X, GR.Y},
                                                 TGPPointF{GR.X + GR.Width, GR.Y + GR.Height}, C1, C2);
    case gtBackwardDiagonal:
      // The backward diagonal runs from bottom-left to top-right with the colours swapped, so
      // ColorTo sits at the bottom-left.
      return MakeGdiplus<TGPLinearGradientBrush>(GdiPlus(), TGPPointF{GR.X, GR.Y + GR.Height},
                                                 TGPPointF{GR.X + GR.Width, GR.Y}, C2, C1);
    case gtAngle:
      return MakeGdiplus<TGPLinearGradientBrush>(GdiPlus(), GR, C1, C2, REAL(FAngle), false);
    case gtHatch:
      return MakeGdiplus<TGPHatchBrush>(GdiPlus(), FHatchStyle, C1, C2);
    default:
      // Other gradient types give no brush, and the shape is then only outlined.
      return nullptr;
  }
}

// The box E filled and framed in its shape; a balloon's gradient spans its
// arrow too.
TPoint TChartGDIPAnnotation::DrawBox(TGPGraphics& G, const TRect& E, double SX, double SY) {
  const TGPRectF Q{REAL(E.Left), REAL(E.Top), REAL(E.Width()), REAL(E.Height())};
  TGPRectF GR = Q;
  if (Shape() == asBalloon) {
    const REAL A = REAL(BalloonArrowSize());
    // The brush rectangle grows to cover the arrow. With a box 40 high and an arrow of 10 pointing
    // up, it starts 10 above the box and is 60 high; down arrows add A at the bottom only.
    if (BalloonDirection() == hdUpRight || BalloonDirection() == hdUpLeft)
      GR = {Q.X, Q.Y - A, Q.Width, Q.Height + 2 * A};
    else
      GR = {Q.X, Q.Y, Q.Width, Q.Height + A};
  }
  std::unique_ptr<TGPBrush> B = FillBrush(GR);
  std::unique_ptr<TGPPen> P;
  // A border colour of clNone gives no pen, so the shape is filled but not outlined.
  if (BorderColor() != clNone)
    P = MakeGdiplus<TGPPen>(GdiPlus(), MakeGDIPColor(255, BorderColor()), REAL(BorderWidth()));
  switch (Shape()) {
    case asRectangle:
      if (B) G.FillRectangle(*B, Q);
      if (P) G.DrawRectangle(*P, Q);
      break;
    case asCircle:
      if (B) G.FillEllipse(*B, Q);
      if (P) G.DrawEllipse(*P, Q);
      break;
    case asRoundRect: {
      auto Path = CreateRoundRectPath(Q, BorderRounding(), rcAll);
      if (B) G.FillPath(B.get(), Path.get());
      if (P) G.DrawPath(P.get(), Path.get());
      break;
    }
    case asBalloon:
      DrawBalloonGP(G, B.get(), P.get(), Q, SX, SY);
      break;
    default:
      break;
  }
  // The connector start comes from the box's corners even for shapes that draw nothing here.
  return ConnectorStart(E, SX);
}

void TChartGDIPAnnotation::DrawConnector(TGPGraphics& G, TPoint Start, TPoint Anchor, double SX, double SY) {
  // A connector without a line colour is not drawn (clNone is no colour).
  if (LineColor() != clNone && LineWidth() > 0) {
    TGPGraphicsPath Path(GdiPlus());
    Path.AddLine(REAL(Start.X), REAL(Start.Y), REAL(Anchor.X), REAL(Anchor.Y));
    Path.CloseFigure();
    TGPPen Pen(GdiPlus(), MakeGDIPColor(255, LineColor()), REAL(LineWidth()));
    G.DrawPath(&Pen, &Path);
  }
  // The arrows are drawn even when the line itself is skipped. A start arrow passes Start first,
  // an end arrow passes Anchor first, and a double arrow draws both.
  switch (Arrow()) {
    case arStartArrow:
      DrawGDIPArrow(G, Start, Anchor, ArrowSize(), ArrowColor(), SX, SY);
      break;
    case arEndArrow:
      DrawGDIPArrow(G, Anchor, Start, ArrowSize(), ArrowColor(), SX, SY);
      break;
    case arDoubleArrow:
      DrawGDIPArrow(G, Anchor, Start, ArrowSize(), ArrowColor(), SX, SY);
      DrawGDIPArrow(G, Start, Anchor, ArrowSize(), ArrowColor(), SX, SY);
      break;
    default:
      break;
  }
}

void TChartGDIPAnnotation::DrawAnnotationText(TChartCanvas& Canvas, const TRect& DR) {
  // The brush is cleared so that the text leaves the GDI+ fill under it; this happens even when
  // there is no text.
  Canvas.Brush.SetStyle(bsClear);
  if (Text().empty()) return;
  // The text rectangle runs 4 pixels past the drawing rectangle on the right and bottom, and
  // clipping is turned off.
  TRect TR{DR.Left, DR.Top, DR.Right + 4, DR.Bottom + 4};
  TDrawTextFlags F{dtNoClip};
  if (TextHorizontalAlignment() == taRightJustify) F.Include(dtRight);
  if (TextHorizontalAlignment() == taCenter) F.Include(dtCenter);
  if (TextVerticalAlignment() == taAlignBottom) F.Include(dtBottom);
  if (TextVerticalAlignment() == taVerticalCenter) F.Include(dtVCenter);
  // Word wrapping breaks lines; otherwise the text is kept on one line.
  F.Include(WordWrap() ? dtWordBreak : dtSingleLine);
  Canvas.DrawText(Text(), TR, F);
}

void TChartGDIPAnnotation::Draw(TChartCanvas& Canvas, TRect DR, TRect TextR, Integer XM, Integer YM, double SX,
                                double SY) {
  HDC DC = CanvasDC(Canvas);
  if (!DC) {
    TChartAnnotation::Draw(Canvas, DR, TextR, XM, YM, SX, SY);
    return;
  }
  // The box is drawn 2 pixels outside the text rectangle on every side, so the border clears the
  // text.
  const TRect E{DR.Left - 2, DR.Top - 2, DR.Right + 2, DR.Bottom + 2};
  {
    // The graphics lives only in this block, so its drawing is done before the canvas writes the
    // text below.
    TGPGraphics G(GdiPlus(), DC);
    G.SetSmoothingMode(AntiAlias);
    if (FShadow && Shape() != asLine)
      DrawGDIPShadow(G, {REAL(E.Left + 4), REAL(E.Top + 4), REAL(E.Width()), REAL(E.Height())});
    TPoint Start;
    // A line annotation draws no box. It runs from the serie's point at the bottom of the series
    // rectangle up to its top, replacing the anchor passed in.
    if (Shape() == asLine) {
      TPoint P{};
      if (TChartSerie* S = GetSerie()) {
        S->GetDrawPoint(DisplayIndex(), P);
        const TRect SR = S->Collection() ? S->Collection()->SeriesRectangle() : TRect{};
        Start = {P.X, SR.Bottom};
        XM = P.X;
        YM = SR.Top;
      }
    } else {
      Start = DrawBox(G, E, SX, SY);
    }
    DrawConnector(G, Start, TPoint{XM, YM}, SX, SY);
  }
  DrawAnnotationText(Canvas, DR);
}

// ---------------------------------------------------------------- marker
const TChartKeys<TChartGDIPMarker>& TChartGDIPMarker::GDIPKeys() {
  using T = TChartGDIPMarker;
  // The selection's gradient end colour and the marker picture have no key here, so they are
  // copied by Assign but are not saved.
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FGradientType, &T::SetGradientType>(u"GradientType", gtNone + 1, gtSolid),
      ChartKey<&T::FMarkerColorTo, &T::SetMarkerColorTo>(u"MarkerColorTo", clNone),
      ChartKey<&T::FOpacity, &T::SetOpacity>(u"Opacity", 255),
      ChartKey<&T::FOpacityTo, &T::SetOpacityTo>(u"OpacityTo", 255),
  };
  return Table;
}

// Not from the table alone: the colours are copied into the fields but the
// opacities through their setters, and two settings are not in the file.
void TChartGDIPMarker::Assign(const TObject* Source) {
  TChartMarker::Assign(Source);
  if (auto* S = dynamic_cast<const TChartGDIPMarker*>(Source)) {
    FGradientType = S->FGradientType;
    FMarkerColorTo = S->FMarkerColorTo;
    FMarkerPicture.Assign(S->FMarkerPicture);
    SetOpacity(S->FOpacity);
    SetOpacityTo(S->FOpacityTo);
    FSelectedColorTo = S->FSelectedColorTo;
  }
}

void TChartGDIPMarker::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  TChartMarker::SaveToFile(Ini, Section);
  SaveChartKeys(GDIPKeys(), *this, Ini, Section);
}

void TChartGDIPMarker::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  TChartMarker::LoadFromFile(Ini, Section);
  LoadChartKeys(GDIPKeys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- pie settings
const TChartKeys<TGDIPChartSeriePie>& TGDIPChartSeriePie::GDIPKeys() {
  using T = TGDIPChartSeriePie;
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FLegendGradientType, &T::SetLegendGradientType>(u"LegendGradientType", gtNone + 1, gtSolid),
      ChartKey<&T::FLegendOpacity, &T::SetLegendOpacity>(u"LegendOpacity", 255),
      ChartKey<&T::FLegendOpacityTo, &T::SetLegendOpacityTo>(u"LegendOpacityTo", 255),
      ChartEnumKey<&T::FLegendHatchStyle, &T::SetLegendHatchStyle>(u"LegendHatchStyle", HatchStyleTotal,
                                                                   HatchStyleHorizontal),
      ChartKey<&T::FLegendGradientAngle, &T::SetLegendGradientAngle>(u"LegendGradientAngle", 0),
      ChartEnumKey<&T::FLegendTitleGradientType, &T::SetLegendTitleGradientType>(u"LegendTitleGradientType", gtNone + 1,
                                                                                 gtSolid),
      ChartKey<&T::FLegendTitleOpacity, &T::SetLegendTitleOpacity>(u"LegendTitleOpacity", 255),
      ChartKey<&T::FLegendTitleOpacityTo, &T::SetLegendTitleOpacityTo>(u"LegendTitleOpacityTo", 255),
      ChartEnumKey<&T::FLegendTitleHatchStyle, &T::SetLegendTitleHatchStyle>(u"LegendTitleHatchStyle", HatchStyleTotal,
                                                                             HatchStyleHorizontal),
      ChartKey<&T::FLegendTitleGradientAngle, &T::SetLegendTitleGradientAngle>(u"LegendTitleGradientAngle", 0),
  };
  return Table;
}

void TGDIPChartSeriePie::Assign(const TObject* Source) {
  TChartSeriePie::Assign(Source);
  // Unlike the other parts, pie settings are copied through their setters.
  if (auto* S = dynamic_cast<const TGDIPChartSeriePie*>(Source)) AssignChartKeys(GDIPKeys(), *this, *S, kaSetters);
}

void TGDIPChartSeriePie::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  TChartSeriePie::SaveToFile(Ini, Section);
  SaveChartKeys(GDIPKeys(), *this, Ini, Section);
}

void TGDIPChartSeriePie::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  TChartSeriePie::LoadFromFile(Ini, Section);
  LoadChartKeys(GDIPKeys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- serie
TVivGDIPChartSerie::TVivGDIPChartSerie(TChartSeries* Collection) : TChartSerie(Collection) {
  // The serie's annotations, pie settings and marker are replaced with the GDI+ kinds. GDIPPie and
  // Assign below depend on the pie being of that kind.
  ReplaceAnnotations(std::make_unique<TChartGDIPAnnotations>(this));
  ReplacePie(std::make_unique<TGDIPChartSeriePie>(this));
  ReplaceMarker(std::make_unique<TChartGDIPMarker>());
}

const TChartKeys<TVivGDIPChartSerie>& TVivGDIPChartSerie::GDIPKeys() {
  using T = TVivGDIPChartSerie;
  static const TChartKeys<T> Table{
      ChartKey<&T::FAngle, &T::SetAngle>(u"Angle", 0),
      ChartEnumKey<&T::FGradientType, &T::SetGradientType>(u"GradientType", gtNone + 1, gtSolid),
      ChartEnumKey<&T::FHatchStyle, &T::SetHatchStyle>(u"HatchStyle", HatchStyleTotal, HatchStyleHorizontal),
      ChartKey<&T::FOpacity, &T::SetOpacity>(u"Opacity", 255),
      ChartKey<&T::FOpacityTo, &T::SetOpacityTo>(u"OpacityTo", 255),
      ChartKey<&T::FShadow, &T::SetShadow>(u"Shadow", false),
      ChartKey<&T::FLineOpacity, &T::SetLineOpacity>(u"LineOpacity", 255),
  };
  return Table;
}

void TVivGDIPChartSerie::Assign(const TObject* Source) {
  TChartSerie::Assign(Source);
  auto* S = dynamic_cast<const TVivGDIPChartSerie*>(Source);
  if (!S) return;
  // After the base copy, the GDI+ keys, pattern, pie settings and annotations are copied in that
  // order. The serie type is set again and one change notice is sent at the end.
  AssignChartKeys(GDIPKeys(), *this, *S, kaFields);
  FChartPattern.Assign(S->FChartPattern);
  Pie().Assign(&S->Pie());
  Annotations().Assign(&const_cast<TVivGDIPChartSerie*>(S)->Annotations());
  SetSerieType(S->SerieType());
  Changed();
}

void TVivGDIPChartSerie::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  TChartSerie::SaveToFile(Ini, Section);
  SaveChartKeys(GDIPKeys(), *this, Ini, Section);
}

void TVivGDIPChartSerie::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  TChartSerie::LoadFromFile(Ini, Section);
  LoadChartKeys(GDIPKeys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- painter
TColor TGDIPChartSeriePainter::ShadedColor(TColor Color, Integer Index, Integer Count) {
  // The shade grows with the index: with 4 points, index 0 gets factor 0.25 and index 3 gets 1.0.
  // With no points the colour is returned unchanged.
  if (Count <= 0) return Color;
  return ScaleColorValue(ChartColorToRGB(Color), double(Index + 1) / Count);
}

void TGDIPChartSeriePainter::DrawPieSlice(TChartSerie& S, TChartCanvas& Canvas, TPoint Center, Integer Radius,
                                          Integer CX, Integer CY, Integer Indent, double Start, double Sweep,
                                          Integer Index, double SX, double SY) {
  HDC DC = CanvasDC(Canvas);
  if (!DC) {
    TChartSeriePainter::DrawPieSlice(S, Canvas, Center, Radius, CX, CY, Indent, Start, Sweep, Index, SX, SY);
    return;
  }
  // Angles here are in degrees, counter-clockwise from three o'clock. GDI+ measures clockwise, so
  // they are negated wherever they go into the path.
  const double SOA = S.Pie().StartOffsetAngle();
  const double A = SOA + Start;
  // B is the slice's middle direction in radians with the y axis pointing down. With no offset, a
  // slice from 0 with a 90 sweep gives -45 degrees, and an indent of 10 moves the centre about 7
  // right and 7 up.
  const double B = (-SOA - Start - Sweep / 2) * DegToRad;
  const TPoint C{Center.X + RoundI(std::cos(B) * Indent), Center.Y + RoundI(Indent * std::sin(B))};
  const TGPRectF O{REAL(C.X - Radius), REAL(C.Y - Radius), REAL(2 * Radius), REAL(2 * Radius)};
  TGPGraphics G(GdiPlus(), DC);
  G.SetSmoothingMode(AntiAlias);
  TGPGraphicsPath Path(GdiPlus());
  bool Figure = true;
  // A slice of the whole circle is a circle (or a ring of two, the hole
  // left by the path's alternate filling): a wedge's edges would draw a
  // radius across it.
  const bool Whole = IsFullCircleSweep(Sweep);
  switch (S.ChartType()) {
    case ctPie:
    case ctHalfPie:
    case ctSpider:
    case ctHalfSpider:
    case ctVarRadiusPie:
    case ctVarRadiusHalfPie:
    case ctSizedPie:
    case ctSizedHalfPie:
    case ctFunnel:
      if (Whole)
        Path.AddEllipse(O);
      else
        Path.AddPie(O, REAL(-A), REAL(-Sweep));
      break;
    case ctDonut:
    case ctHalfDonut:
    case ctVarRadiusDonut:
    case ctVarRadiusHalfDonut:
    case ctSizedDonut:
    case ctSizedHalfDonut: {
      // The hole's radius is half the inner size.
      const Integer Gh = S.Pie().GetPieInnerSize() / 2;
      const TGPRectF Hole{REAL(C.X - Gh), REAL(C.Y - Gh), REAL(2 * Gh), REAL(2 * Gh)};
      if (Whole) {
        Path.AddEllipse(O);
        Path.CloseFigure();
        Path.AddEllipse(Hole);
        break;
      }
      // The outer arc runs forward and the inner arc runs back from the slice's far end, so
      // closing the figure joins them into one ring segment.
      Path.AddArc(O, REAL(-A), REAL(-Sweep));
      Path.AddArc(Hole, REAL(-A - Sweep), REAL(Sweep));
      break;
    }
    default:
      // Types not listed get no figure; their slice geometry is still recorded below, but nothing
      // is filled.
      Figure = false;
      break;
  }
  Path.CloseFigure();
  const double A2 = A + Sweep;
  TSlicePoint Rec;
  Rec.X0 = Rec.CX = C.X;
  Rec.Y0 = Rec.CY = C.Y;
  Rec.X1 = C.X + RoundI(Radius * std::cos(A * DegToRad));
  // The sine is subtracted because screen y grows downward, so a start angle of 90 puts Y1 one
  // radius above the centre.
  Rec.Y1 = C.Y - RoundI(Radius * std::sin(A * DegToRad));
  Rec.X2 = C.X + RoundI(Radius * std::cos(A2 * DegToRad));
  Rec.Y2 = C.Y - RoundI(Radius * std::sin(A2 * DegToRad));
  Rec.STA = static_cast<float>(A);
  Rec.SWA = static_cast<float>(A2);
  // Resizing to Index + 1 drops any entry past Index, so only ascending calls keep every slice's
  // record.
  S.DrawValuesSlice.resize(static_cast<std::size_t>(Index) + 1);
  S.DrawValuesSlice[Index] = Rec;
  const Integer N = S.GetPointsCount();
  const TChartPoint P = S.GetPoint(Index);
  const TColor Shade = ShadedColor(S.Color(), Index, N);
  Canvas.Brush.SetColor(Shade);
  // A point's own colour wins; otherwise the serie's shade is used, unless the serie has no
  // colour, which leaves the slice unfilled.
  const TColor Fill = P.Color != clNone ? P.Color : (S.Color() == clNone ? clNone : Shade);
  const TColor FillTo = P.ColorTo != clNone ? P.ColorTo : (S.Color() != clNone ? Shade : clNone);
  if (!Figure) return;
  TGDIPFillParams F = SerieFill(S, G, Fill, FillTo);
  F.Path = &Path;
  F.UsePath = true;
  F.R = O;
  FillGDIPShape(F);
}

void TGDIPChartSeriePainter::DrawFunnelSlice(TChartSerie& S, TChartCanvas& Canvas, const TPointArray& Q, double SX,
                                             double SY, Integer Index) {
  HDC DC = CanvasDC(Canvas);
  // The GDI+ path needs four corners, so fewer points, like a missing DC, go to the base painter.
  if (!DC || Q.size() < 4) {
    TChartSeriePainter::DrawFunnelSlice(S, Canvas, Q, SX, SY, Index);
    return;
  }
  const Integer N = S.GetPointsCount();
  const TChartPoint Pt = S.GetPoint(Index);
  // Unlike pie slices, the gradient end falls back to a shade of the serie's ColorTo, not of its
  // fill colour.
  const TColor Fill = Pt.Color != clNone ? Pt.Color : (S.Color() == clNone ? clNone : ShadedColor(S.Color(), Index, N));
  const TColor FillTo =
      Pt.ColorTo != clNone ? Pt.ColorTo : (S.ColorTo() != clNone ? ShadedColor(S.ColorTo(), Index, N) : clNone);
  const REAL O = REAL(S.Offset3D());
  {
    TGPGraphics G(GdiPlus(), DC);
    G.SetSmoothingMode(AntiAlias);
    TGPGraphicsPath Path(GdiPlus());
    TGPRectF FR;
    if (S.Enable3D()) {
      // In 3D the corners are read as top-left, top-right, bottom-right and bottom-left. The top
      // edge becomes the lower half of an ellipse O high, and the bottom edge the lower half of
      // another, joined by the right side.
      Path.AddArc(REAL(Q[0].X), REAL(Q[0].Y) - O / 2, REAL(Q[1].X - Q[0].X), O, 180, 180);
      Path.AddLine(REAL(Q[1].X), REAL(Q[1].Y), REAL(Q[2].X), REAL(Q[2].Y));
      Path.AddArc(REAL(Q[3].X), REAL(Q[2].Y) - O / 2, REAL(Q[2].X - Q[3].X), O, 0, 180);
      // The fill rectangle is inset by 1 pixel and grown by O to span both elliptical edges.
      FR = {REAL(Q[0].X + 1), REAL(Q[0].Y + 1) - O / 2, REAL(Q[2].X - Q[0].X - 2), REAL(Q[2].Y - Q[0].Y - 2) + O};
    } else {
      const TGPPoint Pts[4] = {{Q[0].X, Q[0].Y}, {Q[1].X, Q[1].Y}, {Q[2].X, Q[2].Y}, {Q[3].X, Q[3].Y}};
      Path.AddPolygon(Pts, 4);
      FR = {REAL(Q[0].X), REAL(Q[0].Y), REAL(Q[2].X - Q[0].X), REAL(Q[2].Y - Q[0].Y)};
    }
    Path.CloseFigure();
    TGDIPFillParams F = SerieFill(S, G, Fill, FillTo);
    F.Path = &Path;
    F.UsePath = true;
    F.R = FR;
    FillGDIPShape(F);
    if (S.Enable3D()) {
      TGPGraphicsPath Top(GdiPlus());
      // The top ellipse is drawn over the body in a darkened version of the fill, as the funnel's
      // open top.
      Top.AddEllipse(REAL(Q[0].X), REAL(Q[0].Y) - 0.5f - O / 2, REAL(Q[1].X - Q[0].X), O);
      TGDIPFillParams T = SerieFill(S, G, Fill == clNone ? clNone : DarkenColor(Fill, true),
                                    FillTo == clNone ? clNone : DarkenColor(FillTo, true));
      T.Path = &Top;
      T.UsePath = true;
      T.R = FR;
      FillGDIPShape(T);
    }
  }
  // The value text is drawn by the base after the graphics is gone, over a cleared brush.
  Canvas.Brush.SetStyle(bsClear);
  DrawFunnelValue(S, Canvas, Q, SX, SY, Index);
}

void TGDIPChartSeriePainter::DrawPieGridCircle(TChartSerie& S, TChartCanvas& Canvas, const TChartYGrid& Grid,
                                               bool Major, Integer Radius, TPoint Center) {
  HDC DC = CanvasDC(Canvas);
  if (!DC) {
    TChartSeriePainter::DrawPieGridCircle(S, Canvas, Grid, Major, Radius, Center);
    return;
  }
  const TColor C = Major ? Grid.MajorLineColor() : Grid.MinorLineColor();
  const Integer W = Major ? Grid.MajorLineWidth() : Grid.MinorLineWidth();
  const TPenStyle St = Major ? Grid.MajorLineStyle() : Grid.MinorLineStyle();
  // An empty colour or a clear style draws nothing; other pen styles map to GDI+ dash styles.
  if (C == clNone || St == psClear) return;
  TGPGraphics G(GdiPlus(), DC);
  G.SetSmoothingMode(AntiAlias);
  TGPPen Pen(GdiPlus(), MakeGDIPColor(255, C), REAL(W));
  Pen.SetDashStyle(PenStyleToDashStyle(St));
  const TGPRectF Sq{REAL(Center.X - Radius), REAL(Center.Y - Radius), REAL(2 * Radius), REAL(2 * Radius)};
  if (S.IsHalfType())
    G.DrawArc(Pen, Sq, REAL(-S.Pie().StartOffsetAngle()), -180);
  else
    G.DrawEllipse(Pen, Sq);
}

void TGDIPChartSeriePainter::DrawPieGridLine(TChartSerie& S, TChartCanvas& Canvas, const TChartYGrid& Grid, Integer Y,
                                             Integer X, TPoint Center) {
  HDC DC = CanvasDC(Canvas);
  if (!DC) {
    TChartSeriePainter::DrawPieGridLine(S, Canvas, Grid, Y, X, Center);
    return;
  }
  // Radial grid lines always use the major line settings.
  if (Grid.MajorLineColor() == clNone || Grid.MajorLineStyle() == psClear) return;
  TGPGraphics G(GdiPlus(), DC);
  G.SetSmoothingMode(AntiAlias);
  TGPPen Pen(GdiPlus(), MakeGDIPColor(255, Grid.MajorLineColor()), REAL(Grid.MajorLineWidth()));
  Pen.SetDashStyle(PenStyleToDashStyle(Grid.MajorLineStyle()));
  G.DrawLine(Pen, REAL(Center.X), REAL(Center.Y), REAL(X), REAL(Y));
}

TRect TGDIPChartSeriePainter::DrawPieLegend(TChartSerie& S, TChartCanvas& Canvas, bool Draw, double SX, double SY,
                                            bool& Measured) {
  Measured = false;
  TVivIzude* C = S.Chart();
  if (!C || !S.Pie().LegendVisible() || !S.IsPieLike()) return {};
  HDC DC = CanvasDC(Canvas);
  // With a DC, the measuring uses a graphics on it; without one, it uses the shared measuring
  // graphics, so the size can be found even when nothing can be drawn.
  auto Own = DC ? MakeGdiplus<TGPGraphics>(GdiPlus(), DC) : nullptr;
  TGPGraphics& G = Own ? *Own : MeasuringGraphics();
  auto F = MakeGDIPFont(S.Pie().LegendFont());
  const Integer N = S.GetPointsCount();
  // With no points the result is empty and Measured stays false.
  if (N < 1) return {};
  Canvas.Font = S.Pie().LegendFont();
  // W starts far below any width so the first measured text sets it. Ht adds each entry's height
  // plus the spacing.
  double W = -2147483647.0, Ht = 0;
  for (Integer I = 0; I < N; ++I) {
    TGPRectF Box{};
    G.MeasureString(PieLegendText(S, I), -1, F.get(), TGPRectF{0, 0, 10000, 10000}, Box);
    W = std::max(W, double(Box.Width));
    Ht += Box.Height + PieLegendSpacing;
  }
  // The graphics on the DC is released before the legend box builds its own on the same DC.
  Own.reset();
  const Integer Hs = PieLegendBoxHeight(Ht, SY);
  // The box is 25 pixels wider than the widest entry, or as wide as the title if that is wider: an
  // entry 75 wide gives Wd 100 and HalfW 50.
  const double Wd = std::max(W + 25, double(Canvas.TextWidth(S.LegendText())));
  const Integer HalfW = RoundI(Wd / 2), HalfH = RoundI(Hs / 2.0);
  const TRect PR = S.GetPieRectangle(S.Index(), C->Series().SeriesRectangle());
  const TPoint L = S.GetLegendCenter(PR, HalfW, HalfH);
  // With Draw false, only the rectangle is computed; the box is drawn only if both halves are
  // positive.
  if (HalfW > 0 && HalfH > 0 && Draw) DrawPieLegendBox(S, Canvas, L.X, L.Y, HalfW, HalfH, SX, SY);
  Measured = true;
  return {L.X - HalfW, L.Y - HalfH, L.X + HalfW, L.Y + HalfH};
}

void TGDIPChartSeriePainter::DrawPieLegendBox(TChartSerie& S, TChartCanvas& Canvas, Integer X, Integer Y, Integer HalfW,
                                              Integer HalfH, double SX, double SY) {
  const TChartSeriePie& Pie = S.Pie();
  if (!Pie.LegendVisible()) return;
  HDC DC = CanvasDC(Canvas);
  if (!DC) {
    TChartSeriePainter::DrawPieLegendBox(S, Canvas, X, Y, HalfW, HalfH, SX, SY);
    return;
  }
  const TGDIPChartSeriePie* GP = GDIPPie(S);
  Canvas.Brush.SetStyle(bsClear);
  const TRect B{X - HalfW, Y - HalfH, X + HalfW, Y + HalfH};
  {
    TGPGraphics G(GdiPlus(), DC);
    G.SetSmoothingMode(AntiAlias);
    auto F = MakeGDIPFont(Pie.LegendFont());
    TGPSolidBrush Ink(GdiPlus(), MakeGDIPColor(255, Pie.LegendFont().Color()));
    TGDIPFillParams Box;
    Box.Graphics = &G;
    Box.R = {REAL(B.Left), REAL(B.Top), REAL(B.Width()), REAL(B.Height())};
    // Each GDI+ setting falls back to solid, opaque, horizontal-hatch and zero-angle defaults when
    // the pie settings are not the GDI+ kind.
    Box.GradientType = GP ? GP->LegendGradientType() : gtSolid;
    Box.Color = Pie.LegendColor();
    Box.ColorTo = Pie.LegendColorTo();
    Box.Opacity = GP ? GP->LegendOpacity() : 255;
    Box.OpacityTo = GP ? GP->LegendOpacityTo() : 255;
    Box.Hatch = GP ? GP->LegendHatchStyle() : HatchStyleHorizontal;
    Box.Angle = GP ? GP->LegendGradientAngle() : 0;
    Box.BorderColor = Pie.LegendBorderColor();
    Box.BorderWidth = Pie.LegendBorderWidth();
    FillGDIPShape(Box);
    const Integer N = S.GetPointsCount();
    for (Integer I = 0; I < N; ++I) {
      const Integer EY = B.Top + PieLegendSpacing + RoundI(double(B.Bottom - B.Top - PieLegendSpacing) / N * I);
      const String Text = PieLegendText(S, I);
      const TGPPointF At{REAL(B.Left + 20), REAL(EY)};
      G.DrawString(Text, -1, F.get(), At, &Ink);
      TGPRectF M{};
      // The text is measured at the same point it was drawn so that the swatch can be centred on
      // its line.
      G.MeasureString(Text, -1, F.get(), At, nullptr, M);
      const TChartPoint P = S.GetPoint(I);
      TColor C1, C2;
      // Spider types colour every entry with the serie's colours; other types use the point's
      // colour or the serie's shade for that index, as the slices do.
      if (IsSpiderType(S.ChartType())) {
        C1 = S.Color();
        C2 = S.ColorTo();
      } else {
        const TColor Shade = ShadedColor(S.Color(), I, N);
        C1 = P.Color != clNone ? P.Color : Shade;
        C2 = P.ColorTo != clNone ? P.ColorTo : Shade;
      }
      TGDIPFillParams Sq = SerieFill(S, G, C1, C2);
      // The swatch is 10 by 10 at the box's left and centred on the text line; the text starts 20
      // pixels in.
      Sq.R = {REAL(B.Left + 5), REAL(EY - 5 + M.Height / 2), 10, 10};
      FillGDIPShape(Sq);
    }
    if (Pie.LegendTitleVisible()) {
      Canvas.Font = Pie.LegendFont();
      const Integer TH = Canvas.TextHeight(S.LegendText());
      TGDIPFillParams T;
      T.Graphics = &G;
      // The title band sits directly above the box, one text height tall, with the box's border.
      T.R = {REAL(B.Left), REAL(B.Top - TH), REAL(B.Width()), REAL(TH)};
      T.GradientType = GP ? GP->LegendTitleGradientType() : gtSolid;
      T.Color = Pie.LegendTitleColor();
      T.ColorTo = Pie.LegendTitleColorTo();
      T.Opacity = GP ? GP->LegendTitleOpacity() : 255;
      T.OpacityTo = GP ? GP->LegendTitleOpacityTo() : 255;
      T.Hatch = GP ? GP->LegendTitleHatchStyle() : HatchStyleHorizontal;
      T.Angle = GP ? GP->LegendTitleGradientAngle() : 0;
      T.BorderColor = Pie.LegendBorderColor();
      T.BorderWidth = Pie.LegendBorderWidth();
      FillGDIPShape(T);
    }
  }
  // The title text is written by the canvas only after the graphics block has ended, so it lands
  // on top of the GDI+ band.
  if (Pie.LegendTitleVisible()) {
    const Integer TH = Canvas.TextHeight(S.LegendText());
    Canvas.Brush.SetStyle(bsClear);
    Canvas.TextOut(B.Left + 2, B.Top - TH, S.LegendText());
  }
}

// ---------------------------------------------------------------- chart
TVivGDIPChart::TVivGDIPChart(TObject* AOwner) : TVivIzude(AOwner) {
  // The legend gets its chart before it replaces the base legend. The background, series
  // collection and serie painter are swapped for the GDI+ kinds as well.
  auto L = std::make_unique<TChartGDIPLegend>(this);
  L->SetChart(this);
  ReplaceLegend(std::move(L));
  ReplaceBackground(std::make_unique<TChartGDIPBackground>(this));
  ReplaceSeries(std::make_unique<TVivGDIPChartSeries>(this));
  SetSeriePainter(std::make_unique<TGDIPChartSeriePainter>());
  // The layout measures texts as the paint draws them.
  SetTextMeasurer(&TGdiTextMeasurer::Screen());
}

TRect TVivGDIPChart::Draw(TChartCanvas& Canvas, TRect R, double SX, double SY, bool Initialize) {
  const TRect Result = TVivIzude::Draw(Canvas, R, SX, SY, Initialize);
  // The reflection is drawn after the base draw because it copies the finished pixels above its
  // band.
  DrawReflection(Canvas, R);
  return Result;
}

TRect TVivGDIPChart::MirrorRect(TRect R) const {
  auto* Pane = dynamic_cast<TChartPane*>(Owner());
  // There is no band unless mirroring is on, the chart sits in a pane and the bottom margin is not
  // zero; an empty rectangle means no reflection.
  if (!FMirror || !Pane || const_cast<TVivGDIPChart*>(this)->Margin().BottomMargin() == 0) return {};
  TVivGDIPChart& C = *const_cast<TVivGDIPChart*>(this);
  Integer ZL = 0;
  for (Integer I = 0; I < C.Series().Count(); ++I)
    if (C.Series().Items(I).ZeroLine()) ZL = 1;
  const Integer Bot = R.Bottom - Pane->BorderWidth();
  const TRect SR = C.Series().SeriesRectangle();
  TRect M;
  M.Top = Bot - XAxis().BottomSize() - C.Margin().BottomMargin() + ZL;
  M.Left = SR.Left;
  M.Right = SR.Right;
  M.Bottom = Bot - XAxis().BottomSize() - XAxis().BottomLineSize();
  if (M.Height() <= 0 || M.Width() <= 0) return {};
  return M;
}

void TVivGDIPChart::DrawReflection(TChartCanvas& Canvas, TRect R) {
  const TRect M = MirrorRect(R);
  HDC DC = CanvasDC(Canvas);
  if (M.Width() <= 0 || M.Height() <= 0 || !DC) return;
  auto* Pane = dynamic_cast<TChartPane*>(Owner());
  const Integer W = M.Width(), H = M.Height();
  Integer ZL = 0;
  for (Integer I = 0; I < Series().Count(); ++I)
    if (Series().Items(I).ZeroLine()) ZL = 1;
  const TColor Back = ColorToRGB(Pane && Pane->ChartView() ? Pane->ChartView()->Color() : clWhite);
  // The rows just above the band, turned upside down, fading into the
  // view's colour.
  TBitmap Strip(W, H);
  Strip.SetPixelFormat(pf24bit);
  // The H rows just above the band are copied, shifted up one more row when a serie has a zero
  // line.
  BitBlt(Strip.Canvas()->Handle(), 0, 0, W, H, DC, M.Left, M.Top - H - ZL, SRCCOPY);
  TGPBitmap Copy(GdiPlus(), Strip.Handle(), nullptr);
  if (Copy.LastResult() != Ok) return;
  // This flip turns the copy upside down without mirroring it left to right.
  Copy.RotateFlip(Rotate180FlipX);
  {
    TGPGraphics G(GdiPlus(), &Copy);
    const ARGB Fade[3] = {MakeGDIPColor(0, Back), MakeGDIPColor(220, Back), MakeGDIPColor(255, Back)};
    const REAL At[3] = {0.0f, 0.5f, 1.0f};
    // The gradient runs top to bottom: clear at the top of the flipped copy, 220 alpha halfway and
    // solid view colour at the bottom.
    TGPLinearGradientBrush B(GdiPlus(), TGPRectF{0, 0, REAL(W), REAL(H)}, Fade[0], Fade[2], REAL(90), false);
    B.SetInterpolationColors(Fade, At, 3);
    G.FillRectangle(B, REAL(0), REAL(0), REAL(W), REAL(H));
  }
  {
    TGPGraphics G(GdiPlus(), DC);
    G.DrawImage(&Copy, REAL(M.Left), REAL(M.Top), REAL(W), REAL(H));
  }
  // The series border is framed again down to the band's bottom so that it encloses the
  // reflection.
  if (YGrid().ShowBorder()) {
    const TRect SR = Series().SeriesRectangle();
    Canvas.Brush.SetColor(YGrid().BorderColor());
    Canvas.FrameRect({SR.Left, SR.Top, SR.Right, M.Bottom});
  }
}

void TVivGDIPChart::RenderToBitmap(TBitmap& Bitmap, Integer W, Integer H) {
  if (W <= 0 || H <= 0)
    throw EChartImageError(u"An image of " + IntToStr(W) + u" x " + IntToStr(H) + u" pixels has no pixels");
  Bitmap.SetPixelFormat(pf24bit);
  // A 24-bit bitmap of exactly W by H; the chart is drawn into the whole of it at that size.
  Bitmap.SetSize(W, H);
  TVclChartCanvas C(*Bitmap.Canvas());
  DrawToCanvas(C, {0, 0, W, H});
}

void TVivGDIPChart::SaveToImage(const String& FileName, Integer W, Integer H, TChartImageType Type, Integer Quality) {
  TBitmap Bitmap;
  RenderToBitmap(Bitmap, W, H);
  SaveBitmapToImage(Bitmap.Handle(), FileName, Type, Quality);
}

void TVivGDIPChart::SaveToStream(TStream& Stream, Integer W, Integer H, TChartImageType Type, Integer Quality) {
  TBitmap Bitmap;
  RenderToBitmap(Bitmap, W, H);
  SaveBitmapToStream(Bitmap.Handle(), Stream, Type, Quality);
}

// ---------------------------------------------------------------- view
TVivGDIPChartView::TVivGDIPChartView(TComponent* AOwner) : TVivIzudeView(AOwner) {
  ReplacePanes(CreatePanes());
  TVivIzudeView::Panes().OnChange = [this](TObject*) { Changed(); };
}

std::unique_ptr<TChartPanes> TVivGDIPChartView::CreatePanes() { return std::make_unique<TVivGDIPChartPanes>(this); }

void TVivGDIPChartView::RenderPane(Integer Pane, TCanvas& Canvas, bool ThroughBitmap, TRect R) {
  if (!ThroughBitmap) {
    // Straight onto the target, sizes in settings following its resolution.
    TVivIzudeView::PrintPane(Pane, Canvas, R);
    return;
  }
  // Only the bitmap path reads the pane here, and it is drawn at scale 1 into a bitmap of R's
  // size, at least 1 by 1.
  TChartPane* P = Panes().Items(Pane);  // EListError for an index outside the panes
  TPaintingScope Scope(*this);
  TBitmap Bitmap(std::max<Integer>(R.Width(), 1), std::max<Integer>(R.Height(), 1));
  TVclChartCanvas C(*Bitmap.Canvas());
  P->Draw(C, {0, 0, R.Width(), R.Height()}, 1.0, 1.0, true);
  Canvas.StretchDraw(R, &Bitmap);
  // Drawing at R's size changes the pane's layout, so the screen layout is restored afterwards.
  RestoreScreenLayout(*P);
}

void TVivGDIPChartView::PaintToBitmap(TBitmap& Bitmap) {
  const TRect Client = ClientRect();
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(std::max<Integer>(Client.Width(), 1), std::max<Integer>(Client.Height(), 1));
  TCanvas& BC = *Bitmap.Canvas();
  // The client area is cleared to the view's colour first, so areas without a pane show the view
  // colour.
  BC.Brush()->SetColor(Color());
  BC.Brush()->SetStyle(bsSolid);
  BC.FillRect(Client);
  TVclChartCanvas C(BC);
  PaintPanes(C, Client);
}

void TVivGDIPChartView::SaveToImage(const String& FileName, Integer W, Integer H, TChartImageType Type,
                                    Integer Quality) {
  if (Width() <= 0 || Height() <= 0 || W <= 0 || H <= 0)
    throw EChartImageError(u"An image of " + IntToStr(W) + u" x " + IntToStr(H) + u" pixels has no pixels");
  // The whole view is drawn at its own size first, then stretched to W by H, so the panes keep
  // their screen layout in the image.
  TBitmap Whole(Width(), Height());
  Whole.SetPixelFormat(pf24bit);
  Whole.Canvas()->Brush()->SetColor(Color());
  Whole.Canvas()->FillRect({0, 0, Width(), Height()});
  for (const TStackedPane& S : StackedPanes(Height()))
    PrintPane(S.Index, *Whole.Canvas(), Bounds(Panes().Items(S.Index)->Rectangle().Left, S.Top, Width(), S.Height));
  TBitmap Sized(W, H);
  Sized.SetPixelFormat(pf24bit);
  Sized.Canvas()->StretchDraw({0, 0, W, H}, &Whole);
  SaveBitmapToImage(Sized.Handle(), FileName, Type, Quality);
}

Integer TVivGDIPChartView::PaneAtPoint(Integer X, Integer Y) const {
  for (Integer I = 0; I < Panes().Count(); ++I) {
    const TRect& R = Panes().Items(I)->Rectangle();
    // Rectangles are half-open, so a point on a shared edge belongs to the lower pane. The first
    // match in index order wins, and -1 means no pane holds the point.
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return I;
  }
  return -1;
}
