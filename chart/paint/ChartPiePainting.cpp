// The pie family on a canvas: slices, rings, spiders, funnels, their value
// texts and selection marks, and the pie legend.
#include <algorithm>
#include <numbers>
#include <vector>
#include <cmath>

#include "chart/model/ChartHelpers.h"
#include "chart/paint/ChartSeriePainting.h"
#include "rtl/ValueScope.h"

namespace {
// Paints pie-like series (slices, rings, spiders, sized and variable-radius pies, funnels) on a
// canvas, then their value texts, selection marks and the pie legend. DrawPieBranch is the entry
// point: it builds one TPieFrame and then either draws a funnel or runs three passes in a fixed
// order (slices, markers, value texts). The slice pass and the value pass each start a fresh
// TSliceWalk, so both derive the same angles from the same points. The painter methods store the
// geometry they draw in the serie (DrawValuesSlice, DrawValuesFunnel, DrawValuesText, SpiderV),
// and the selection marks and later texts read it back. DrawPieLegend measures the legend and can
// also draw it, with DrawPieLegendBox writing the entries that PieLegendText formats.
constexpr double PieDegToRadF = std::numbers::pi / 180.0;

// Sweep of one point: its share of the full angle; points that are not
// counted in the total (undefined, zero, negative) get none.
double SweepOf(double Value, double Total, double Full) { return (Total > 0 && Value > 0) ? Full * Value / Total : 0; }

// What the passes over a pie's slices share: its frame, and the numbers the
// walk from slice to slice needs.
struct TPieFrame {
  TChartType Type;
  TRect PieRect;
  TPoint Center;
  Integer Radius, InnerRadius;
  double Total;   // of the counted values
  double Full;    // the angle the slices share: 180 for the half types
  Integer Sized;  // the points a sized type gives a slice
  double Max;     // the largest value, at least 1: a sized slice's full radius

  // SX is rounded before it scales the radii, so SX = 1.4 scales by 1. Max is clamped to at least
  // 1, so the walk's Radius / Max never divides by zero.
  TPieFrame(TChartSerie& S, TVivIzude& C, double SX)
      : Type(S.ChartType()),
        PieRect(S.GetPieRectangle(S.Index(), C.Series().SeriesRectangle())),
        Center(S.GetPieCenter(PieRect)),
        Radius((S.Pie().GetPieSize() / 2) * RoundI(SX)),
        InnerRadius((S.Pie().GetPieInnerSize() / 2) * RoundI(SX)),
        Total(S.GetPieTotal()),
        Full(IsHalfChartType(Type) ? 180 : 360),
        Sized(0),
        Max(S.SerieMax() < 1 ? 1 : S.SerieMax()) {
    // Only sized types count their slices. A spider counts every defined point, while other sized
    // types count only the positive ones.
    if (IsSizedType(Type))
      for (Integer I = 0, N = S.GetPointsCount(); I < N; ++I) {
        TChartPoint P = S.GetPoint(I);
        if (P.Defined && (P.SingleValue > 0 || IsSpiderType(Type))) ++Sized;
      }
  }
};

// From slice to slice: where each starts and how far it sweeps, and its
// radius where the type sizes slices by value. Each pass walks afresh.
struct TSliceWalk {
  // F is declared before Radius, so Radius's default initializer can read it. If the two were
  // swapped, the initializer would read an unbound reference.
  const TPieFrame& F;
  double Start = 0, Sweep = 0;
  Integer Radius = F.Radius;

  // Start adds the previous sweep, so the first point starts at 0. With Total 10 and Full 360,
  // values 2 then 3 give Start 0 / Sweep 72, then Start 72 / Sweep 108. Sized types override this
  // with equal sweeps and a radius scaled by value: Radius 100, Max 50 and value 25 give 50.
  // Variable-radius types scale the radius by SecondValue instead.
  void Next(const TChartPoint& P) {
    Start += Sweep;
    Sweep = SweepOf(P.SingleValue, F.Total, F.Full);
    if (IsSizedType(F.Type)) {
      Sweep = F.Full / std::max<Integer>(F.Sized, 1);
      Radius = RoundI(F.Radius / F.Max * P.SingleValue);
    } else if (IsVarRadiusType(F.Type)) {
      Radius = RoundI(F.Radius / F.Max * P.SecondValue);
    }
  }
};

// A fill of clNone clears the brush, so the slice gets its outline but no fill.
void SetSliceBrush(TChartSerie& S, TChartCanvas& Canvas, const TChartPoint& P, Integer I, Integer N) {
  TColor Fill = TChartSeriePainter::SliceColor(S, P, I, N);
  if (Fill == clNone)
    Canvas.Brush.SetStyle(bsClear);
  else
    Canvas.Brush.SetColor(Fill);
}

// A funnel stacks its points as layers from the bottom up, as wide (or as
// high) as their values; the serie keeps each layer's corners for hit tests.
void DrawFunnel(TChartSeriePainter& Painter, TChartSerie& S, TChartCanvas& Canvas, TRect PieRect, double SX,
                double SY) {
  // The font is set before the empty check, so even a funnel with no points leaves the value font
  // on the canvas.
  Canvas.Font = S.Pie().ValueFont();
  const Integer N = S.GetPointsCount();
  if (N < 1) return;
  S.DrawValuesFunnel.clear();
  TRect FR = S.GetFunnelRectangle(PieRect);
  // In 3D the rim ellipses reach Offset3D / 2 above and below the layer edges, so the frame
  // shrinks by that much at each end to keep them inside.
  if (S.Enable3D()) {
    FR.Top += S.Offset3D() / 2;
    FR.Bottom -= S.Offset3D() / 2;
  }
  double W = FR.Width(), H = FR.Height();
  // Sp is the slant length of the triangle with half-width W/2 and height H, and Phi is its
  // half-angle at the bottom apex. For W 200 and H 100: Sp ≈ 141.4, Alpha 45, Phi 45 and TanPhi 1,
  // so the half-width at distance d above the bottom is d, reaching 100 at the top.
  double Sp = std::sqrt((W / 2) * (W / 2) + H * H);
  double Alpha = Sp > 0 ? std::acos((W / 2) / Sp) / PieDegToRadF : 90;
  double Phi = (180 - 2 * Alpha) / 2;
  double TanPhi = std::tan(Phi * PieDegToRadF);
  // U is the height left after the N-1 gaps. Width mode gives each layer U / N, and height mode
  // gives it KH pixels per unit of value.
  double U = H - S.FunnelSpacing() * (N - 1);
  double Hp = U / N;
  double FunnelTotal = S.GetTotalPoints();
  // A zero total or a non-positive maximum sets the scale to 0, so every layer collapses instead
  // of dividing by zero.
  double KH = FunnelTotal != 0 ? U / FunnelTotal : 0;
  double MaxP = S.GetMaxPoints();
  double KW = MaxP > 0 ? W / MaxP : 0;
  double X0 = FR.Left + FR.Width() / 2;
  double Y = FR.Bottom, Acc = 0;
  for (Integer I = 0; I < N; ++I) {
    TChartPoint P = S.GetPoint(I);
    double V = P.SingleValue;
    SetSliceBrush(S, Canvas, P, I, N);
    TPointArray Q(4);
    // Width mode uses equal heights, with each layer's width proportional to its value and the
    // widest value spanning W, centred on X0.
    if (S.FunnelMode() == fmWidth) {
      double Half = V * KW / 2;
      Q[0] = {RoundI(X0 - Half), RoundI(Y - Hp)};
      Q[1] = {RoundI(X0 + Half), RoundI(Y - Hp)};
      Q[2] = {RoundI(X0 + Half), RoundI(Y)};
      Q[3] = {RoundI(X0 - Half), RoundI(Y)};
      Y = RoundI(Y - Hp - S.FunnelSpacing());
    } else {
      // Dt is the distance of this layer's top above the frame's bottom: the values so far
      // including this one, times KH, plus one spacing per earlier layer. With KH 2, values 10
      // then 20 and spacing 5, the second layer gives Dt = 30·2 + 5 = 65.
      double Dt = (V + Acc) * KH + I * S.FunnelSpacing();
      double Db = I == 0 ? V * KH : Acc * KH + I * S.FunnelSpacing();
      Integer Qt = RoundI(TanPhi * Dt), Qb = RoundI(TanPhi * Db);
      Integer Top = RoundI(Y - KH * V), Bottom = RoundI(Y);
      if (I > 0) Top -= S.FunnelSpacing(), Bottom -= S.FunnelSpacing();
      Integer XC = RoundI(X0);
      Q[0] = {XC - Qt, Top};
      Q[1] = {XC + Qt, Top};
      Q[2] = {XC + Qb, Bottom};
      Q[3] = {XC - Qb, Bottom};
      Y = RoundI(FR.Bottom - Dt);
      Acc += V;
    }
    Painter.DrawFunnelSlice(S, Canvas, Q, SX, SY, I);
    // The vector is resized to the layers drawn so far, so its length always matches the number of
    // layers drawn.
    S.DrawValuesFunnel.resize(I + 1);
    S.DrawValuesFunnel[I] = {Q[0].X, Q[0].Y, Q[1].X, Q[1].Y, Q[2].X, Q[2].Y, Q[3].X, Q[3].Y};
  }
}

// The slices of the counted points; a spider instead joins one corner per
// point into a closed outline and draws that.
void DrawSlices(TChartSeriePainter& Painter, TChartSerie& S, TChartCanvas& Canvas, const TPieFrame& F, double SX,
                double SY) {
  const bool Spider = IsSpiderType(F.Type);
  const Integer N = S.GetPointsCount();
  const TPoint Ctr = F.Center;
  TSliceWalk Walk{F};
  for (Integer I = 0; I < N; ++I) {
    TChartPoint P = S.GetPoint(I);
    // `!(x > 0)` also skips NaN values, and skipped points do not advance the walk, so the drawn
    // slices close up without gaps.
    if (!P.Defined || !(P.SingleValue > 0)) continue;
    SetSliceBrush(S, Canvas, P, I, N);
    Walk.Next(P);
    if (!Spider) {
      // PixelValue1 is passed as the indent, the distance the slice is pushed out along its middle
      // angle.
      Painter.DrawPieSlice(S, Canvas, Ctr, Walk.Radius, Ctr.X, Ctr.Y, P.PixelValue1, Walk.Start, Walk.Sweep, I, SX, SY);
    } else {
      // The y part is subtracted because screen y grows downwards, which keeps angles
      // counter-clockwise on screen.
      double Theta = (S.Pie().StartOffsetAngle() + Walk.Start + Walk.Sweep / 2) * PieDegToRadF;
      double D = P.PixelValue1 + Walk.Radius;
      S.SpiderV.push_back({RoundI(Ctr.X + D * std::cos(Theta)), RoundI(Ctr.Y - D * std::sin(Theta))});
    }
    // After the last point the outline is closed by repeating its first corner.
    if (Spider && I == N - 1 && !S.SpiderV.empty()) S.SpiderV.push_back(S.SpiderV.front());
  }
  if (Spider && !S.SpiderV.empty()) {
    // When the last point was skipped the loop above never closed the outline, so it is closed
    // here unless it already ends on its first corner.
    if (S.SpiderV.size() > 1 && !(S.SpiderV.back() == S.SpiderV.front())) S.SpiderV.push_back(S.SpiderV.front());
    const Integer R = F.Radius;
    // The spider gets the frame radius's square as its box, which sizes its gradient and pattern.
    Painter.DrawSpider(S, Canvas, {Ctr.X - R, Ctr.Y - R, Ctr.X + R, Ctr.Y + R}, SX, SY, S.SpiderV);
  }
}

// The slices' value texts, after the slices and markers so that no slice
// covers them.
void DrawSliceValues(TChartSeriePainter& Painter, TChartSerie& S, TChartCanvas& Canvas, const TPieFrame& F, double SX,
                     double SY) {
  Canvas.Brush.SetStyle(bsClear);
  Canvas.Font = S.Pie().ValueFont();
  const Integer N = S.GetPointsCount();
  struct TValeur {
    Integer Index;
    Integer Indent;
    double Radius, Start, Sweep;
  };
  std::vector<TValeur> Valeurs;
  TSliceWalk Walk{F};
  for (Integer I = 0; I < N; ++I) {
    TChartPoint P = S.GetPoint(I);
    // Unlike the slice pass, non-positive defined points advance the walk here. Outside sized
    // types their sweep is 0.
    if (!P.Defined) continue;
    Walk.Next(P);
    if (S.Pie().ShowValues()) {
      double TextR = Walk.Radius;
      // For a ring with inside texts the radius becomes outer plus inner, so halving it in
      // DrawSliceValue puts the text midway across the band.
      if (IsRingType(F.Type) && S.Pie().ValuePosition() == vpInsideSlice) TextR += F.InnerRadius;
      Valeurs.push_back({I, P.PixelValue1, TextR, Walk.Start, Walk.Sweep});
    }
  }
  // Texts of the widest slices first: where two would overlap, the smaller
  // slice's text is the one left out (the legend still gives its value).
  std::stable_sort(Valeurs.begin(), Valeurs.end(),
                   [](const TValeur& A, const TValeur& B) { return A.Sweep > B.Sweep; });
  // There is one empty box per point, and N below zero is clamped to none. DrawSliceValue tests
  // new texts against these boxes and fills in each text it places, so a skipped text leaves its
  // entry empty.
  S.DrawValuesText.assign(static_cast<std::size_t>(std::max<Integer>(N, 0)), TRect{});
  for (const TValeur& V : Valeurs)
    Painter.DrawSliceValue(S, Canvas, V.Indent, F.Center, V.Radius, V.Start, V.Sweep, V.Index, SX, SY);
}

}  // namespace

// A serie with no chart draws nothing. SpiderV is cleared before the slice pass because DrawSlices
// only appends to it.
void TChartSeriePainter::DrawPieBranch(TChartSerie& S, TChartCanvas& Canvas, TRect, double SX, double SY) {
  TVivIzude* C = S.Chart();
  if (!C) return;
  SetBorderPen(S, Canvas, SX);
  const TPieFrame Frame(S, *C, SX);
  S.SpiderV.clear();
  // A funnel returns early, so it gets no markers and no slice-value pass. Its texts come from
  // DrawFunnelSlice.
  if (Frame.Type == ctFunnel) {
    DrawFunnel(*this, S, Canvas, Frame.PieRect, SX, SY);
    return;
  }
  // Slices come first, then markers, then texts, so the later layers are painted over the earlier
  // ones.
  DrawSlices(*this, S, Canvas, Frame, SX, SY);
  DrawMarkers(S, Canvas, Frame.PieRect, SX, SY);
  DrawSliceValues(*this, S, Canvas, Frame, SX, SY);
}

namespace {

// The text of a slice's value: the value or its percentage as the serie
// formats it, with the legend in front where the slices show it.
String SliceValueText(TChartSerie& S, const TChartPoint& P) {
  String Text;
  // An empty value format yields no value text. With the legend shown on the slice it still yields
  // "legend ()".
  if (!S.ValueFormat().empty()) {
    if (S.ValueType() == cvNormal) Text = S.FormatValue(P.SingleValue);
    if (S.ValueType() == cvPercentage) Text = S.GetPercentageValue(P.SingleValue) + u"%";
  }
  if (S.Pie().ShowLegendOnSlice()) Text = P.LegendValue + u" (" + Text + u")";
  return Text;
}

// Whether point Q lies in the sector of radius Radius around Center that
// starts at angle From (degrees, counter-clockwise, y growing downwards)
// and sweeps Sweep degrees.
bool DansSecteur(TPoint Q, TPoint Center, double Radius, double From, double Sweep) {
  // DY is flipped so the angles match the counter-clockwise convention used by the slices.
  const double DX = Q.X - Center.X, DY = Center.Y - Q.Y;
  if (DX * DX + DY * DY > Radius * Radius) return false;
  if (Sweep >= 360) return true;
  // The centre itself counts as inside every sector.
  if (DX == 0 && DY == 0) return true;
  double A = std::atan2(DY, DX) / PieDegToRadF - From;
  // fmod keeps the sign, so negative results are wrapped into 0..360. For From 350 and Sweep 20, a
  // point at 5° gives -345, which wraps to 15; that is at most 20, so the point is inside.
  A = std::fmod(A, 360.0);
  if (A < 0) A += 360;
  return A <= Sweep;
}

}  // namespace

void TChartSeriePainter::DrawPieSlice(TChartSerie& S, TChartCanvas& Canvas, TPoint Center, Integer Radius, Integer,
                                      Integer, Integer Indent, double Start, double Sweep, Integer Index, double SX,
                                      double) {
  const double SOA = S.Pie().StartOffsetAngle();
  const bool Ring = IsRingType(S.ChartType());
  Integer Rh = RoundI((S.Pie().GetPieInnerSize() / 2) * SX);
  // For rings the hole's ellipse, grown by the indent, is XORed with the serie clip, or with a
  // very large rectangle when there is none. This leaves the hole out of the painted area.
  if (Ring) {
    TRect Hole{Center.X - Rh - Indent, Center.Y - Rh - Indent, Center.X + Rh + Indent, Center.Y + Rh + Indent};
    TChartRegion Clip = S.ClipRgn.Empty() ? TChartRegion::FromRect({-100000, -100000, 100000, 100000}) : S.ClipRgn;
    Canvas.SetClipRegion(TChartRegion::FromEllipse(Hole).Combined(Clip, rcXor));
  }
  // The slice's centre moves out by Indent along its middle angle, so an exploded slice keeps its
  // shape.
  double Theta = (SOA + Start + Sweep / 2) * PieDegToRadF;
  TPoint C{Center.X + RoundI(Indent * std::cos(Theta)), Center.Y - RoundI(Indent * std::sin(Theta))};
  double A1 = (SOA + Start) * PieDegToRadF, A2 = (SOA + Start + Sweep) * PieDegToRadF;
  TPoint P1, P2;
  // A full sweep from 0 rounds both arc ends. Other sweeps take the floor at the start angle and
  // the ceiling at the end angle.
  if (Start == 0 && Sweep == 360) {
    P1 = {C.X + RoundI(Radius * std::cos(A1)), C.Y + RoundI(-Radius * std::sin(A1))};
    P2 = {C.X + RoundI(Radius * std::cos(A2)), C.Y + RoundI(-Radius * std::sin(A2))};
  } else {
    P1 = {C.X + static_cast<Integer>(std::floor(Radius * std::cos(A1))),
          C.Y + static_cast<Integer>(std::floor(-Radius * std::sin(A1)))};
    P2 = {C.X + static_cast<Integer>(std::ceil(Radius * std::cos(A2))),
          C.Y + static_cast<Integer>(std::ceil(-Radius * std::sin(A2)))};
  }
  const TRect Box{C.X - Radius, C.Y - Radius, C.X + Radius, C.Y + Radius};
  if (IsFullCircleSweep(Sweep))
    Canvas.Ellipse(Box);
  else
    Canvas.Pie(Box, P1, P2);
  // The record vector only grows, and it is indexed by point. It stores the shifted centre, the
  // arc ends and the angles including the start offset, which DrawSelectedSlice reads.
  if (static_cast<Integer>(S.DrawValuesSlice.size()) < Index + 1) S.DrawValuesSlice.resize(Index + 1);
  TSlicePoint& Rec = S.DrawValuesSlice[Index];
  Rec.X0 = Rec.CX = C.X;
  Rec.Y0 = Rec.CY = C.Y;
  Rec.X1 = P1.X;
  Rec.Y1 = P1.Y;
  Rec.X2 = P2.X;
  Rec.Y2 = P2.Y;
  Rec.STA = static_cast<float>(SOA + Start);
  Rec.SWA = static_cast<float>(SOA + Start + Sweep);
  // The clip that was set for the ring hole is replaced by the serie clip, or removed if there is
  // none.
  if (Ring) {
    if (S.ClipRgn.Empty())
      Canvas.ClearClipRegion();
    else
      Canvas.SetClipRegion(S.ClipRgn);
  }
}

void TChartSeriePainter::DrawSliceValue(TChartSerie& S, TChartCanvas& Canvas, Integer Indent, TPoint Center,
                                        double Radius, double Start, double Sweep, Integer Index, double, double) {
  // With the value type cvNone no text and no box is recorded.
  if (S.ValueType() == cvNone) return;
  const TChartType T = S.ChartType();
  const bool Outside = IsSpiderType(T) || S.Pie().ValuePosition() == vpOutSideSlice;
  // The angle is negated and y is added below. This is the same screen direction as DrawPieSlice,
  // where y is subtracted.
  double Beta = (-S.Pie().StartOffsetAngle() - Start - Sweep / 2) * PieDegToRadF;
  // Outside texts sit at the slice's rim and inside texts at half its radius, both moved by the
  // indent. For radius 80 and indent 10 they sit at 90 and 50.
  double D = Outside ? Radius + Indent : Radius / 2 + Indent;
  TPoint A{Center.X + RoundI(D * std::cos(Beta)), Center.Y + RoundI(D * std::sin(Beta))};
  TChartPoint P = S.GetPoint(Index);
  String Text = SliceValueText(S, P);
  if (S.OnSerieSliceGetValue) S.OnSerieSliceGetValue(&S, S.Index(), P.LegendValue, P.SingleValue, Index, A, Text);
  // An empty text, whether from the format or left by the callback, draws nothing and records no
  // box.
  if (Text.empty()) return;
  Integer W = Canvas.TextWidth(Text), H = Canvas.TextHeight(Text);
  Integer X, Y;
  if (T == ctSpider || S.Pie().ValuePosition() == vpOutSideSlice) {
    // Outside texts sit 5 pixels from the anchor and extend away from it on the side given by the
    // anchor's quadrant.
    switch (TChartSerie::GetQuadrant(Center.X, Center.Y, A.X, A.Y)) {
      case 0:
        X = A.X + 5;
        Y = A.Y - H;
        break;
      case 1:
        X = A.X - W - 5;
        Y = A.Y - H;
        break;
      case 2:
        X = A.X - W - 5;
        Y = A.Y;
        break;
      default:
        X = A.X + 5;
        Y = A.Y;
        break;
    }
  } else {
    X = A.X - W / 2;
    Y = A.Y - H / 2;
  }
  const TRect Box{X, Y, X + W, Y + H};
  // A text inside its slice must fit the slice (a thin slice's text would
  // lie over its neighbours); no text may lie over another one.
  if (!Outside) {
    // The sector is centred where DrawPieSlice drew the indented slice, and all four corners of
    // the box must lie in it.
    const TPoint Ctr{Center.X + RoundI(Indent * std::cos(Beta)), Center.Y + RoundI(Indent * std::sin(Beta))};
    const double From = S.Pie().StartOffsetAngle() + Start;
    for (TPoint Q : {TPoint{Box.Left, Box.Top}, TPoint{Box.Right, Box.Top}, TPoint{Box.Left, Box.Bottom},
                     TPoint{Box.Right, Box.Bottom}})
      if (!DansSecteur(Q, Ctr, Radius, From, Sweep)) return;
  }
  // The overlap tests are strict, so boxes that only touch may both be drawn.
  for (const TRect& Other : S.DrawValuesText)
    if (!Other.IsEmpty() && Other.Left < Box.Right && Box.Left < Other.Right && Other.Top < Box.Bottom &&
        Box.Top < Other.Bottom)
      return;
  if (Index >= 0 && static_cast<std::size_t>(Index) < S.DrawValuesText.size()) S.DrawValuesText[Index] = Box;
  Canvas.Brush.SetStyle(bsClear);
  Canvas.TextOut(X, Y, Text);
}

void TChartSeriePainter::DrawSpider(TChartSerie& S, TChartCanvas& Canvas, TRect R, double SX, double SY,
                                    const TPointArray& Points) {
  TChartRegion Poly = TChartRegion::FromPolygon(Points);
  // The fill is clipped to the spider's polygon, and to the serie clip as well when one is set.
  Canvas.SetClipRegion(S.ClipRgn.Empty() ? Poly : S.ClipRgn.Combined(Poly, rcAnd));
  // With no second colour the pen is cleared so the polygon is filled without an outline, and the
  // pen is restored afterwards. Otherwise the gradient fills R and the clip cuts it to the
  // polygon.
  if (S.ColorTo() == clNone) {
    Canvas.Pen.Style = psClear;
    SetSerieBrush(S, Canvas);
    Canvas.Polygon(Points);
    Canvas.Pen.Color = S.LineColor();
    Canvas.Pen.Style = S.PenStyle();
  } else {
    FillChartShape(Canvas, S.Color(), S.ColorTo(), S.GradientSteps(), R, S.GradientDirection(), true, S.BorderColor(),
                   S.BorderWidth(), csRectangle, 0, sdAll, false, false);
  }
  DrawChartPattern(S, Canvas, R, SX, SY);
  if (S.ClipRgn.Empty())
    Canvas.ClearClipRegion();
  else
    Canvas.SetClipRegion(S.ClipRgn);
  // The outline is drawn after the serie clip is restored, so the polygon clip does not cut it.
  if (S.LineWidth() != 0 && S.LineColor() != clNone) {
    SetLinePen(S, Canvas, SX);
    Canvas.Polyline(Points);
  }
}

void TChartSeriePainter::DrawFunnelSlice(TChartSerie& S, TChartCanvas& Canvas, const TPointArray& Q, double SX,
                                         double SY, Integer Index) {
  // In 3D each layer is the bottom rim ellipse, then the side and its two slanted edges, then the
  // top rim, which is darkened when Darken3D is set. The top rim is drawn last, so it covers the
  // side.
  if (S.Enable3D()) {
    Integer O = S.Offset3D() / 2;
    Canvas.Ellipse({Q[3].X, Q[2].Y - O, Q[2].X, Q[2].Y + O});
    {
      // The side's outline is drawn as the two lines below, not round the fill.
      const TValueScope<TPenStyle> NoOutline(Canvas.Pen.Style, psClear);
      Canvas.Polygon(Q);
    }
    SetBorderPen(S, Canvas, SX);
    Canvas.Line(Q[0].X, Q[0].Y, Q[3].X, Q[3].Y);
    Canvas.Line(Q[1].X, Q[1].Y, Q[2].X, Q[2].Y);
    if (S.Darken3D()) Canvas.Brush.SetColor(DarkenColor(Canvas.Brush.Color(), true));
    Canvas.Ellipse({Q[0].X, Q[0].Y - O, Q[1].X, Q[0].Y + O});
  } else {
    Canvas.Polygon(Q);
  }
  // The brush is cleared before the text so it leaves no background box.
  Canvas.Brush.SetStyle(bsClear);
  DrawFunnelValue(S, Canvas, Q, SX, SY, Index);
}

void TChartSeriePainter::DrawFunnelValue(TChartSerie& S, TChartCanvas& Canvas, const TPointArray& Q, double, double,
                                         Integer Index) {
  if (!S.Pie().ShowValues() || S.ValueType() == cvNone) return;
  TChartPoint P = S.GetPoint(Index);
  String Text = SliceValueText(S, P);
  Integer W = Canvas.TextWidth(Text), H = Canvas.TextHeight(Text);
  // Inside texts are centred between the top corners and halfway down the layer. Outside texts
  // start 10 pixels right of the middle of the right side.
  if (S.Pie().ValuePosition() == vpInsideSlice)
    Canvas.TextOut(Q[0].X + (Q[1].X - Q[0].X - W) / 2, Q[0].Y + (Q[2].Y - Q[1].Y - H) / 2, Text);
  else
    Canvas.TextOut(Q[1].X + (Q[2].X - Q[1].X) / 2 + 10, Q[0].Y + (Q[2].Y - Q[1].Y - H) / 2, Text);
}

namespace {
void Marks(const TChartSerie& S, TChartCanvas& Canvas, std::initializer_list<TPoint> Points) {
  // The pen and brush are saved and restored, so the marks leave the canvas state unchanged. Each
  // mark is a circle of SelectedMarkSize centred on its point.
  if (!S.SelectedMark()) return;
  TChartPen Pen = Canvas.Pen;
  TChartBrush Brush = Canvas.Brush;
  Canvas.Brush.SetColor(S.SelectedMarkColor());
  Canvas.Pen = {S.SelectedMarkBorderColor(), 1, psSolid};
  Integer Sz = S.SelectedMarkSize();
  for (const TPoint& P : Points) Canvas.Ellipse(Bounds(P.X - Sz / 2, P.Y - Sz / 2, Sz, Sz));
  Canvas.Pen = Pen;
  Canvas.Brush = Brush;
}
}  // namespace

void TChartSeriePainter::DrawSelectedMark(TChartSerie& S, TChartCanvas& Canvas, TRect R) {
  Marks(S, Canvas, {{R.Left, R.Top}, {R.Right, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}});
}

void TChartSeriePainter::DrawSelectedFunnel(TChartSerie& S, TChartCanvas& Canvas, const TFunnelPoint& F) {
  Marks(S, Canvas, {{F.X0, F.Y0}, {F.X1, F.Y1}, {F.X2, F.Y2}, {F.X3, F.Y3}});
}

void TChartSeriePainter::DrawSelectedSlice(TChartSerie& S, TChartCanvas& Canvas, const TSlicePoint& Sl) {
  const TChartType T = S.ChartType();
  // Band series and chart types from ctDigitalLine through ctGantt get no slice marks.
  if (T == ctBand || (T >= ctDigitalLine && T <= ctGantt)) return;
  if (!IsRingType(T)) {
    // Plain slices are marked at their centre and at both ends of the arc.
    Marks(S, Canvas, {{Sl.X0, Sl.Y0}, {Sl.X1, Sl.Y1}, {Sl.X2, Sl.Y2}});
    return;
  }
  auto AngleOf = [&](Integer X, Integer Y) {
    double A = std::atan2(double(Sl.Y0 - Y), double(X - Sl.X0)) / PieDegToRadF;
    return A < 0 ? A + 360 : A;
  };
  double B1 = AngleOf(Sl.X1, Sl.Y1), B2 = AngleOf(Sl.X2, Sl.Y2);
  // The end angle is lifted past the start angle, so 300 and 30 become 300 and 390.
  if (B1 > B2) B2 += 360;
  // Ring marks add the inner points at the two arc angles, on a radius of half the inner size
  // measured from the stored centre.
  double G = S.Pie().GetPieInnerSize() / 2.0;
  auto Inner = [&](double B) {
    return TPoint{Sl.X0 + RoundI(G * std::cos(B * PieDegToRadF)), Sl.Y0 - RoundI(G * std::sin(B * PieDegToRadF))};
  };
  Marks(S, Canvas, {{Sl.X1, Sl.Y1}, {Sl.X2, Sl.Y2}, Inner(B1), Inner(B2)});
}

// ---------------------------------------------------------------- pie legend
String TChartSeriePainter::PieLegendText(const TChartSerie& S, Integer I) const {
  TChartPoint P = S.GetPoint(I);
  // An undefined point shows "Undefined" whatever the value type.
  if (!P.Defined) return u"Undefined";
  switch (S.ValueType()) {
    case cvNone:
      return P.LegendValue;
    case cvNormal:
      return S.ValueFormat().empty() ? String() : P.LegendValue + u" (" + S.FormatValue(P.SingleValue) + u")";
    case cvPercentage:
      return P.LegendValue + u" (" + S.GetPercentageValue(P.SingleValue) + u"%)";
  }
  return String();
}

TRect TChartSeriePainter::DrawPieLegend(TChartSerie& S, TChartCanvas& Canvas, bool Draw, double SX, double SY,
                                        bool& Measured) {
  // Measured stays false on every early return and becomes true only once a rectangle is computed.
  Measured = false;
  TVivIzude* C = S.Chart();
  const Integer N = S.GetPointsCount();
  if (!C || !S.Pie().LegendVisible() || !S.IsPieLike() || N < 1) return {};
  Canvas.Font = S.Pie().LegendFont();
  // W starts far below any width, so the first entry always sets it.
  Integer W = -2147483647, Ht = 0;
  for (Integer I = 0; I < N; ++I) {
    // Measured with the text the box writes, so every entry fits.
    TSize E = Canvas.TextExtent(PieLegendText(S, I));
    W = std::max(W, E.cx);
    Ht += E.cy + PieLegendSpacing;
  }
  Integer Hs = PieLegendBoxHeight(Ht, SY);
  // 25 pixels are added for the colour square and its gap, and the box is never narrower than the
  // title.
  W = std::max(W + 25, Canvas.TextWidth(S.LegendText()));
  Integer HalfW = RoundI(W / 2.0), HalfH = RoundI(Hs / 2.0);
  TRect PR = S.GetPieRectangle(S.Index(), C->Series().SeriesRectangle());
  TPoint L = S.GetLegendCenter(PR, HalfW, HalfH);
  // With Draw false the rectangle is still computed and returned, so callers can measure without
  // painting.
  if (HalfW > 0 && HalfH > 0 && Draw) DrawPieLegendBox(S, Canvas, L.X, L.Y, HalfW, HalfH, SX, SY);
  Measured = true;
  return {L.X - HalfW, L.Y - HalfH, L.X + HalfW, L.Y + HalfH};
}

void TChartSeriePainter::DrawPieLegendBox(TChartSerie& S, TChartCanvas& Canvas, Integer X, Integer Y, Integer HalfW,
                                          Integer HalfH, double SX, double) {
  const TChartSeriePie& Pie = S.Pie();
  TRect B{X - HalfW, Y - HalfH, X + HalfW, Y + HalfH};
  // A gradient is used only when both legend colours are set. Otherwise the plain brush and border
  // pen draw the box.
  if (Pie.LegendColor() != clNone && Pie.LegendColorTo() != clNone) {
    FillChartShape(Canvas, Pie.LegendColor(), Pie.LegendColorTo(), Pie.LegendGradientSteps(), B,
                   Pie.LegendGradientDirection(), Pie.LegendBorderColor() != clNone, Pie.LegendBorderColor(),
                   Pie.LegendBorderWidth(), csRectangle, 0, sdAll, false, false);
  } else {
    SetPieLegendBrush(S, Canvas);
    SetPieLegendBorderPen(S, Canvas, SX);
    Canvas.Rectangle(B);
  }
  const Integer N = S.GetPointsCount();
  Canvas.Font = Pie.LegendFont();
  for (Integer I = 0; I < N; ++I) {
    // The rows spread evenly over the box height minus one spacing. A box 100 high with spacing 4
    // and 4 entries puts them at Top + 4, 28, 52 and 76.
    Integer EY = RoundI(double(B.Bottom - B.Top - PieLegendSpacing) / N * I) + B.Top + PieLegendSpacing;
    Canvas.Brush.SetStyle(bsClear);
    String Text = PieLegendText(S, I);
    Canvas.TextOut(B.Left + 20, EY, Text);
    // The colour square is 5·SX wide on each side of Left + 10, but only 5 unscaled pixels above
    // and below the text's middle.
    Integer A = RoundI(Canvas.TextHeight(Text) / 2.0), Sq = RoundI(5 * SX);
    TPoint Q[4] = {{B.Left + 10 - Sq, EY + A - 5},
                   {B.Left + 10 + Sq, EY + A - 5},
                   {B.Left + 10 + Sq, EY + A + 5},
                   {B.Left + 10 - Sq, EY + A + 5}};
    // All spider entries share the serie colour, while the other types repeat each slice's own
    // colour.
    TColor Fill = IsSpiderType(S.ChartType()) ? S.Color() : SliceColor(S, S.GetPoint(I), I, N);
    if (Fill == clNone)
      Canvas.Brush.SetStyle(bsClear);
    else
      Canvas.Brush.SetColor(Fill);
    SetBorderPen(S, Canvas, SX);
    Canvas.Polygon(Q);
  }
  if (Pie.LegendTitleVisible()) {
    Integer TH = Canvas.TextHeight(S.LegendText());
    // The title sits directly above the box, as tall as its text.
    TRect T{B.Left, B.Top - TH, B.Right, B.Top};
    if (Pie.LegendTitleColor() != clNone && Pie.LegendTitleColorTo() != clNone) {
      FillChartShape(Canvas, Pie.LegendTitleColor(), Pie.LegendTitleColorTo(), Pie.LegendTitleGradientSteps(), T,
                     Pie.LegendTitleGradientDirection(), Pie.LegendBorderColor() != clNone, Pie.LegendBorderColor(),
                     Pie.LegendBorderWidth(), csRectangle, 0, sdAll, false, false);
    } else {
      if (Pie.LegendTitleColor() == clNone)
        Canvas.Brush.SetStyle(bsClear);
      else
        Canvas.Brush.SetColor(Pie.LegendTitleColor());
      SetPieLegendBorderPen(S, Canvas, SX);
      Canvas.Rectangle(T);
    }
    Canvas.Brush.SetStyle(bsClear);
    Canvas.TextOut(T.Left, T.Top, S.LegendText());
  }
}
