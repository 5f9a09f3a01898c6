/*
 * Draws chart elements through the GDI+ object layer, each object taking the binding of the
 * graphics it draws on. FillGDIPShape picks a brush by fill kind, fills a path or a rectangle with
 * it, then outlines the shape. The shadow and the arrow head build their own paths and fill them.
 * The text helpers make a new font from the chart font on each call and measure inside a layout
 * large enough that lines do not wrap; GDIPDrawText can measure, fill a background and draw in one
 * call.
 */
#include "chart/view/VivIzudeGDIPDrawing.h"

#include <cmath>

#include "chart/model/ChartHelpers.h"

void FillGDIPShape(const TGDIPFillParams& P) {
  if (!P.Graphics) return;
  TGPGraphics& G = *P.Graphics;
  const TGdiPlusApi& Binding = G.Binding();
  auto Fill = [&](const TGPBrush& B) {
    if (P.UsePath)
      G.FillPath(&B, P.Path);
    else
      G.FillRectangle(B, P.R);
  };
  const ARGB C1 = MakeGDIPColor(OpacityAlpha(P.Opacity), P.Color);
  const ARGB C2 = MakeGDIPColor(OpacityAlpha(P.OpacityTo), P.ColorTo);
  // Gradient brushes span a rectangle one pixel wider on each side, so the end colours reach the
  // shape's edges.
  const TGPRectF Wide{P.R.X - 1, P.R.Y - 1, P.R.Width + 2, P.R.Height + 2};
  bool Linear = false;
  switch (P.GradientType) {
    case gtSolid:
      Fill(TGPSolidBrush(Binding, C1));
      break;
    case gtVertical:
    case gtHorizontal:
    case gtForwardDiagonal:
    case gtBackwardDiagonal: {
      static const LinearGradientMode Modes[] = {LinearGradientModeVertical, LinearGradientModeHorizontal,
                                                 LinearGradientModeForwardDiagonal, LinearGradientModeBackwardDiagonal};
      // gtVertical..gtBackwardDiagonal map in order to the four modes: gtVertical (2) gives index
      // 0, gtBackwardDiagonal (5) index 3.
      TGPLinearGradientBrush B(Binding, Wide, C1, C2, Modes[P.GradientType - gtVertical]);
      B.SetGammaCorrection(true);
      Fill(B);
      Linear = true;
      break;
    }
    case gtAngle: {
      TGPLinearGradientBrush B(Binding, Wide, C1, C2, static_cast<REAL>(P.Angle), true);
      B.SetGammaCorrection(true);
      Fill(B);
      break;
    }
    case gtHatch:
      Fill(TGPHatchBrush(Binding, P.Hatch, C1, C2));
      break;
    case gtTexture:
      if (P.Picture) {
        if (P.UsePath && P.Path)
          P.Picture->FillPath(G, *P.Path);
        else
          P.Picture->FillRect(G, P.R);
      }
      break;
    // gtRadial, gtPath and gtNone fill nothing, yet the outline below is still drawn.
    default:
      break;
  }
  // The 1-pixel top line in the first colour applies only to the four mode-based gradients, not to
  // gtAngle.
  if (Linear && P.TopLine) G.FillRectangle(TGPSolidBrush(Binding, C1), P.R.X, P.R.Y, P.R.Width, 1.0f);
  if (P.BorderColor != clNone) {
    TGPPen Pen(Binding, MakeGDIPColor(OpacityAlpha(P.Opacity), P.BorderColor), static_cast<REAL>(P.BorderWidth));
    Pen.SetDashStyle(P.BorderStyle);
    if (P.UsePath)
      G.DrawPath(&Pen, P.Path);
    else
      G.DrawRectangle(Pen, P.R);
  }
}

void DrawGDIPShadow(TGPGraphics& Graphics, const TGPRectF& R) {
  TGPGraphicsPath Path(Graphics.Binding(), FillModeAlternate);
  Path.AddRectangle(R);
  TGPPathGradientBrush B(Graphics.Binding(), Path);
  B.SetWrapMode(WrapModeClamp);
  const ARGB Grey = MakeGDIPColor(180, 0x808080);
  // A grey centre fading to a clear edge first: a GDI+ that ignores preset
  // blends on path gradients (Wine's) still draws a soft shadow, where it
  // would otherwise fill with the default white.
  const ARGB Clear[4] = {0, 0, 0, 0};
  INT Count = 4;
  B.SetCenterColor(Grey);
  B.SetSurroundColors(Clear, Count);
  const ARGB Colors[3] = {MakeARGB(0, 0, 0, 0), Grey, Grey};
  const REAL Positions[3] = {0.0f, 0.1f, 1.0f};
  // Positions run from the boundary (0) to the centre (1): clear at the edge, full grey from a
  // tenth inwards.
  B.SetInterpolationColors(Colors, Positions, 3);
  Graphics.FillPath(&B, &Path);
}

void GDIPArrowPoints(TPoint FromPt, TPoint ToPt, Integer ArrowSize, double ScaleX, double ScaleY, TGPPointF (&Out)[4]) {
  const Integer Lx = RoundI(ArrowSize * ScaleX), Ly = RoundI(ArrowSize * ScaleY);
  const Integer Dx = ToPt.X - FromPt.X, Dy = ToPt.Y - FromPt.Y;
  Integer Len = RoundI(std::sqrt(double(Dx) * Dx + double(Dy) * Dy));
  // Equal points give length 0, raised to 1 so the divisions below stay defined.
  if (Len == 0) Len = 1;
  // B is the base of the head, Lx/Ly back from the tip along the line; O is the half-width across
  // it. From (0,0) to (10,0), size 4, scale 1: B = (6,0), O = (0,2), points (10,0), (6,2), (6,0),
  // (6,-2).
  const Integer Bx = ToPt.X - Div(Dx * Lx, Len), By = ToPt.Y - Div(Dy * Ly, Len);
  const Integer Ox = Div(Dy * Div(Lx, 2), Len), Oy = Div(Dx * Div(Ly, 2), Len);
  Out[0] = {REAL(ToPt.X), REAL(ToPt.Y)};
  Out[1] = {REAL(Bx - Ox), REAL(By + Oy)};
  Out[2] = {REAL(Bx), REAL(By)};
  Out[3] = {REAL(Bx + Ox), REAL(By - Oy)};
}

void DrawGDIPArrow(TGPGraphics& Graphics, TPoint FromPt, TPoint ToPt, Integer ArrowSize, TColor ArrowColor,
                   double ScaleX, double ScaleY) {
  TGPPointF Pts[4];
  GDIPArrowPoints(FromPt, ToPt, ArrowSize, ScaleX, ScaleY, Pts);
  TGPGraphicsPath Path(Graphics.Binding(), FillModeAlternate);
  Path.AddPolygon(Pts, 4);
  TGPSolidBrush B(Graphics.Binding(), MakeGDIPColor(255, ArrowColor));
  Graphics.FillPath(&B, &Path);
}

// ---------------------------------------------------------------- text
std::unique_ptr<TGPFont> GDIPMakeFont(TGPGraphics& Graphics, const TChartFont& Font) {
  return MakeGdiplus<TGPFont>(Graphics.Binding(), Font.Name(), static_cast<REAL>(Font.Size()),
                              GDIPFontStyle(Font.Style()), UnitPoint);
}

Integer GDIPTextWidth(TGPGraphics& Graphics, const String& Text, const TChartFont& Font) {
  auto F = GDIPMakeFont(Graphics, Font);
  TGPRectF Box{};
  // A 10000 by 10000 layout keeps ordinary text on one line; the measured box is rounded to whole
  // pixels.
  Graphics.MeasureString(Text, -1, F.get(), TGPRectF{0, 0, 10000, 10000}, Box);
  return RoundI(Box.Width);
}

Integer GDIPTextHeight(TGPGraphics& Graphics, const String& Text, const TChartFont& Font) {
  auto F = GDIPMakeFont(Graphics, Font);
  TGPRectF Box{};
  Graphics.MeasureString(Text, -1, F.get(), TGPRectF{0, 0, 10000, 10000}, Box);
  return RoundI(Box.Height);
}

Integer GDIPDrawText(TGPGraphics& Graphics, const String& Text, INT Length, TRect& Rect, const TChartFont& Font,
                     UINT Style, TColor BkColor) {
  auto F = GDIPMakeFont(Graphics, Font);
  const bool CalcRect = (Style & 0x400) != 0;
  if (CalcRect || BkColor != clNone) {
    double Trim = 2;
    // Trim grows with the font: size 8 or less trims 2, size 14 trims 2 + 4 = 6 pixels from the
    // measured width.
    if (Font.Size() > 8) Trim = 2 + RoundI((Font.Size() - 8) / 1.5);
    String M = Text;
    // A trailing space is measured as a narrow letter, or GDI+ would drop it.
    if (M.size() > 1 && M.back() == u' ') M.back() = u'i';
    // The layout is 1000 pixels wider than Rect so the text does not wrap while it is measured.
    TGPRectF Layout{REAL(Rect.Left), REAL(Rect.Top), REAL(Rect.Right - Rect.Left + 1000), REAL(Rect.Bottom - Rect.Top)};
    TGPRectF B{};
    Graphics.MeasureString(M, Length, F.get(), Layout, nullptr, B);
    Rect.Right = Rect.Left + RoundI(B.Width - Trim);
    Rect.Bottom = Rect.Top + RoundI(B.Height);
    if (BkColor != clNone) {
      TGPSolidBrush Bk(Graphics.Binding(), MakeGDIPOpaqueColor(BkColor));
      // The background starts one pixel right of Rect.Left and is as wide as the trimmed text plus
      // one.
      Graphics.FillRectangle(Bk, REAL(Rect.Left + 1), REAL(Rect.Top), REAL(B.Width - Trim + 1), B.Height);
    }
  }
  if (!CalcRect) {
    TGPSolidBrush Ink(Graphics.Binding(), MakeGDIPOpaqueColor(Font.Color()));
    Graphics.DrawString(Text, -1, F.get(), TGPPointF{REAL(Rect.Left), REAL(Rect.Top)}, &Ink);
  }
  // Without measuring, Rect is unchanged and its own height is returned.
  return Rect.Bottom - Rect.Top;
}
