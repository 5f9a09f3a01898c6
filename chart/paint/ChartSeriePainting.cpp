/*
 * Paints a serie on a canvas. Init rebuilds the serie's pixel draw points only when the
 * rectangle's right or bottom edge changes, or when a forced init is pending. DrawSerie then sets
 * the line pen and the serie brush and hands off to a painter chosen by chart type. After that, it
 * calls the serie's per-point callback. Markers, value texts and annotations read the positions in
 * DrawValuesDP, which the marker types copy from DrawPoints during DrawSerie, so Init and
 * DrawSerie must run before them. The date-label pass keeps LastXMarker and LastXVal on the serie
 * between calls so that labels do not overlap.
 */
#include "chart/paint/ChartSeriePainting.h"

#include <cmath>

#include "chart/model/ChartHelpers.h"
#include "rtl/DateUtils.h"
#include "rtl/FlagScope.h"
#include "rtl/SysUtils.h"

// The chart takes ownership of a new painter through the unique_ptr.
void InstallCanvasPainter(TVivIzude& Chart) { Chart.SetSeriePainter(std::make_unique<TChartSeriePainter>()); }

// ---------------------------------------------------------------- pens and brushes
void TChartSeriePainter::SetBorderPen(const TChartSerie& S, TChartCanvas& C, double SX) {
  // The width scales with SX and is rounded, so a border width of 2 at SX 1.5 gives a 3-pixel pen.
  C.Pen.Width = RoundI(S.BorderWidth() * SX);
  C.Pen.Style = S.PenStyle();
  C.Pen.Color = S.BorderColor();
  // The style is set last, so clNone or a zero width clears the pen even though its width and
  // colour were already set.
  if (S.BorderColor() == clNone || S.BorderWidth() == 0) C.Pen.Style = psClear;
}

void TChartSeriePainter::SetLinePen(const TChartSerie& S, TChartCanvas& C, double SX) {
  C.Pen.Width = RoundI(S.LineWidth() * SX);
  C.Pen.Style = S.PenStyle();
  C.Pen.Color = S.LineColor();
  // Unlike the border pen, a zero line width does not clear this pen; only clNone does.
  if (S.LineColor() == clNone) C.Pen.Style = psClear;
}

void TChartSeriePainter::SetWickPen(const TChartSerie& S, TChartCanvas& C, double SX) {
  C.Pen.Width = RoundI(S.WickWidth() * SX);
  C.Pen.Style = S.PenStyle();
  C.Pen.Color = S.WickColor();
  if (S.WickColor() == clNone) C.Pen.Style = psClear;
}

void TChartSeriePainter::SetSerieBrush(const TChartSerie& S, TChartCanvas& C) {
  // With clNone only the style changes, and the brush colour stays as it was.
  if (S.Color() == clNone) {
    C.Brush.SetStyle(bsClear);
    return;
  }
  C.Brush.SetColor(S.Color());
  C.Brush.SetStyle(S.BrushStyle());
}

void TChartSeriePainter::SetPieLegendBorderPen(const TChartSerie& S, TChartCanvas& C, double SX) {
  const TChartSeriePie& P = S.Pie();
  C.Pen.Width = RoundI(P.LegendBorderWidth() * SX);
  // The serie's own pen style is ignored here, so a legend border is either solid or clear.
  C.Pen.Style = P.LegendBorderColor() == clNone ? psClear : psSolid;
  C.Pen.Color = P.LegendBorderColor();
}

void TChartSeriePainter::SetPieLegendBrush(const TChartSerie& S, TChartCanvas& C) {
  // With a colour set, only the colour changes and the brush keeps its previous style.
  if (S.Pie().LegendColor() == clNone)
    C.Brush.SetStyle(bsClear);
  else
    C.Brush.SetColor(S.Pie().LegendColor());
}

TColor TChartSeriePainter::SliceColor(const TChartSerie& S, const TChartPoint& P, Integer Index, Integer Count) {
  if (P.Color != clNone) return P.Color;
  if (S.Color() == clNone) return clNone;
  // Clamping Count to 1 keeps the divisor nonzero.
  if (Count < 1) Count = 1;
  // The shade factor rises with the index: for Count 4, index 1 gets 0.5 and index 3 gets 1.0.
  return ScaleColorValue(ChartColorToRGB(S.Color()), double(Index + 1) / Count);
}

// ---------------------------------------------------------------- frame
void TChartSeriePainter::Init(TChartSerie& S, TChartCanvas& Canvas, TRect R, double SX, double SY) {
  // Only the right and bottom edges are compared, so moving the rectangle with the same right and
  // bottom edges keeps the old draw points.
  if (R.Right == S.OldRect.Right && R.Bottom == S.OldRect.Bottom && !S.ForceInit()) return;
  S.OldRect = R;
  InitializeDrawPoints(S, Canvas, R, SX, SY);
  // The force flag is cleared only after a rebuild, so one request triggers exactly one rebuild.
  S.SetForceInit(false);
}

void TChartSeriePainter::InitializeDrawPoints(TChartSerie& S, TChartCanvas&, TRect R, double, double) {
  TVivIzude* C = S.Chart();
  if (!C) return;
  // All cached painting results are emptied, so no list from a former size or range survives.
  S.DrawPoints.clear();
  S.DrawValuesDP.clear();
  S.DrawValuesSlice.clear();
  S.DrawValuesText.clear();
  S.StackedRectsBar.clear();
  S.StackedPointsArea.clear();
  const Integer From = C->Range().RangeFrom(), To = C->Range().RangeTo();
  const TChartType T = S.ChartType();
  const Integer Count = S.GetPointsCount();
  // Date-time x values become positions on the index axis.
  if (IsXYType(T) || T == ctGantt) {
    double Start = S.ConvertDateToXDate(C->Range().StartDate());
    double Span = S.GetXTimeStamp(To) - Start;
    // Dates map linearly: the range start goes to 0 and point To's timestamp goes to To. For
    // example, with Start 100, Span 50 and To 10, the date 125 goes to 5. A span of zero or less
    // maps every date to 0.
    auto Pos = [&](TDateTime D) { return Span > 0 ? To / Span * (D - Start) : 0.0; };
    for (Integer I = 0; I < Count && I < static_cast<Integer>(S.Points().size()); ++I) {
      TChartPoint P = S.GetPoint(I);
      // A TimeStamp of 0 means the point has no date, and its stored x value stays as it is.
      if (IsXYType(T) && P.TimeStamp != 0) {
        S.UpdatePoint(I, [&](TChartPoint& Q) { Q.SingleXValue = Pos(P.TimeStamp); });
      } else if (T == ctGantt && P.TimeStamp != 0 && P.TimeXStamp != 0) {
        S.UpdatePoint(I, [&](TChartPoint& Q) {
          Q.SingleValue = Pos(P.TimeStamp);
          Q.SingleXValue = Pos(P.TimeXStamp);
        });
      }
    }
  }
  // The date conversion above has already run even when the range is empty.
  if (To < From) return;
  // Last is clamped so that a range reaching past the data never reads missing points.
  const Integer Last = std::min(To, Count - 1);
  const bool Horz = S.IsHorizontal();
  // XY and gantt series place every point whatever the range, and take their x pixel from
  // SingleXValue.
  const bool TakesAll = IsXYType(T) || T == ctGantt;
  Integer M = 0;
  // A band is one polygon. The first M slots hold the upper edge in order, and the last M slots
  // hold SecondValue in reverse, so the outline runs out along one edge and back along the other.
  // With M 3, the point at J 0 fills slots 0 and 5.
  if (T == ctBand) {
    for (Integer I = std::max(From, 0); I <= Last; ++I)
      if (S.GetPoint(I).Defined) ++M;
    S.DrawPoints.assign(2 * M, TPoint{});
  }
  // Slot counts the points passed to the category axis. Before counts the points skipped ahead of
  // From, which shifts the display indices of the marker and the annotations.
  Integer Slot = 0, J = 0, Before = 0;
  const double XScale = C->XScale(), Start = C->GetXScaleStart();
  for (Integer I = 0; I < Count; ++I) {
    bool InRange = I >= From && I <= Last;
    if (!InRange && !TakesAll) {
      if (I < From) ++Before;
      continue;
    }
    TChartPoint P = S.GetPoint(I);
    // With a negative From, the slots shift right by -From steps: From -2 at slot 0 gives Start +
    // 2 * XScale. The rectangle's top or left edge is then added.
    Integer Cat =
        RoundI(From >= 0 ? Start + XScale * Slot : Start + XScale * (double(Slot) - From)) + (Horz ? R.Top : R.Left);
    // Undefined points still take a position for line, area, candle and digital-line types, and
    // for XY and gantt series, so later indices keep their slots.
    bool Place = P.Defined || T == ctLine || T == ctArea || T == ctCandleStick || T == ctDigitalLine || TakesAll;
    Integer Val;
    // An undefined stacked point sits on the zero reference, so the stack keeps a vertex there.
    if (!P.Defined && IsStackedType(T)) {
      Val = S.ValueToY(S.ZeroReferencePoint(), R);
      Place = true;
    } else if (T == ctStackedPercArea || T == ctStackedPercBar) {
      Val = S.ValueToY(S.GetStackedPercValue(P.SingleValue, From < 0 ? I + From : I), R);
    } else {
      // For logarithmic series, the value is taken through SafeLog10 before it is mapped to
      // pixels.
      Val = S.ValueToY(S.Logarithmic() ? SafeLog10(P.SingleValue) : P.SingleValue, R);
    }
    if (TakesAll) Cat = S.ValueToX(P.SingleXValue, R);
    if (T == ctGantt) Val = S.ValueToX(P.SingleValue, R);
    if (Place) {
      // Horizontal series swap the axes, with the value on X and the category on Y.
      TPoint D = Horz ? TPoint{Val, Cat} : TPoint{Cat, Val};
      if (T == ctBand) {
        if (J < M) {
          S.DrawPoints[J] = D;
          Integer Second = S.ValueToY(P.SecondValue, R);
          S.DrawPoints[2 * M - 1 - J] = Horz ? TPoint{Second, Cat} : TPoint{Cat, Second};
        }
      } else {
        S.DrawPoints.push_back(D);
      }
      ++J;
    }
    ++Slot;
  }
  // Display indices count from the first drawn point. If five points lie before From, a selected
  // index of 7 becomes display index 2.
  S.Marker().SetDisplayIndex(S.Marker().SelectedIndex() - Before);
  for (Integer A = 0; A < S.Annotations().Count(); ++A)
    S.Annotations().Items(A).SetDisplayIndex(S.Annotations().Items(A).PointIndex() - Before);
  // Area types get two closing points on the zero line, under the last point and then under the
  // first. DrawMarkers and DrawChartValues leave these two out.
  if ((T == ctArea || T == ctStackedArea || T == ctStackedPercArea) && Count > 0 && !S.DrawPoints.empty()) {
    Integer Z = S.ValueToY(S.ZeroReferencePoint(), R);
    TPoint First = S.DrawPoints.front(), LastP = S.DrawPoints.back();
    if (!Horz) {
      S.DrawPoints.push_back({LastP.X, Z});
      S.DrawPoints.push_back({First.X, Z});
    } else {
      S.DrawPoints.push_back({Z, LastP.Y});
      S.DrawPoints.push_back({Z, First.Y});
    }
  }
}

void TChartSeriePainter::DrawSerie(TChartSerie& S, TChartCanvas& Canvas, TRect R, double SX, double SY) {
  // IsDrawing guards against re-entering while this serie paints. Zoom controls and hidden series
  // draw nothing.
  if (S.IsDrawing || S.SerieType() == stZoomControl || !S.Visible()) return;
  {
    // The drawing flag is held only for this inner block, so the OnSerieDrawPoint callbacks below
    // run outside it.
    const TFlagScope Drawing(S.IsDrawing);
    SetLinePen(S, Canvas, SX);
    SetSerieBrush(S, Canvas);
    // Bar rectangles are rebuilt on every draw, not cached from the last one.
    S.StackedRectsBar.clear();
    bool OldMode = Canvas.SetBackgroundTransparent(true);
    // A pie-like serie always counts as one thing, so its branch runs even without draw points.
    size_t Things = S.IsPieLike() ? 1 : S.DrawPoints.size();
    if (Things > 0) {
      Canvas.SetBackgroundTransparent(OldMode);
      switch (S.ChartType()) {
        case ctNone:
          break;
        case ctLine:
        case ctXYLine:
          DrawLine(S, Canvas, R, SX, SY);
          break;
        case ctArea:
        case ctStackedArea:
        case ctStackedPercArea:
        case ctBand:
          DrawArea(S, Canvas, R, SX, SY);
          break;
        case ctBar:
        case ctLineBar:
        case ctHistogram:
        case ctLineHistogram:
        case ctStackedBar:
        case ctStackedPercBar:
          DrawBars(S, Canvas, R, SX, SY);
          break;
        case ctCandleStick:
        case ctLineCandleStick:
        case ctBoxPlot:
          DrawCandles(S, Canvas, R, SX, SY);
          break;
        case ctOHLC:
          DrawOHLC(S, Canvas, R, SX, SY);
          break;
        // The markers pass paints these points.
        case ctMarkers:
        case ctRenko:
        case ctXYMarkers:
          // Marker types paint nothing here; copying the positions lets the marker pass find them.
          S.DrawValuesDP = S.DrawPoints;
          break;
        case ctError:
          DrawErrors(S, Canvas, R, SX, SY);
          break;
        case ctArrow:
        case ctScaledArrow:
          DrawArrows(S, Canvas, R, SX, SY);
          break;
        case ctBubble:
        case ctScaledBubble:
          DrawBubbles(S, Canvas, R, SX, SY);
          break;
        case ctDigitalLine:
        case ctXYDigitalLine:
          DrawDigitalLine(S, Canvas, R, SX, SY);
          break;
        case ctGantt:
          DrawGantt(S, Canvas, R, SX, SY);
          break;
        default:
          // Pie-like types reach DrawPieBranch through this default. Any other unlisted type draws
          // nothing.
          if (S.IsPieLike()) DrawPieBranch(S, Canvas, R, SX, SY);
          break;
      }
    }
  }
  if (S.OnSerieDrawPoint) {
    Integer From = S.Chart() ? S.Chart()->Range().RangeFrom() : 0;
    // The loop is bounded by both lists, so a shorter DrawValuesDP ends it early.
    for (size_t N = 0; N < S.DrawValuesDP.size() && N < S.DrawPoints.size(); ++N) {
      // Draw index N maps back to a point index by adding From when From is not negative. With
      // From 3, N 0 is point 3.
      Integer K = From < 0 ? static_cast<Integer>(N) : static_cast<Integer>(N) + From;
      S.OnSerieDrawPoint(&S, Canvas, S.DrawValuesDP[N], S.GetChartPoint(K));
    }
  }
}

void TChartSeriePainter::DrawChartPattern(TChartSerie& S, TChartCanvas& Canvas, TRect R, double SX, double SY) {
  if (!S.ChartPattern().HasGraphic()) return;
  // With no border colour, the offset passed is 0, while the raw border width is still passed
  // after it.
  Integer B = S.BorderColor() == clNone ? 0 : S.BorderWidth();
  DrawPositionedGraphic(Canvas, S.ChartPattern(), S.ChartPatternPosition(), R, SX, SY, B, S.BorderWidth());
}

// ---------------------------------------------------------------- markers
void TChartSeriePainter::DoMarkerDrawValue(TChartSerie& S, TChartMarker& Marker, TChartCanvas& Canvas,
                                           const TChartPoint& Point, Integer Index, Integer Y, Integer X) {
  // The handler receives X before Y, the reverse order of this method's parameters.
  if (S.OnMarkerDrawValue) S.OnMarkerDrawValue(&Marker, &S, Canvas, X, Y, Index, Point);
}

void TChartSeriePainter::DrawMarkers(TChartSerie& S, TChartCanvas& Canvas, TRect, double SX, double SY) {
  const TChartType T = S.ChartType();
  // Spider types place markers at SpiderV rather than at DrawValuesDP.
  const TPointArray& Pos = IsSpiderType(T) ? S.SpiderV : S.DrawValuesDP;
  size_t N = Pos.size();
  // The two zero-line closing points of an area take no markers.
  if (T == ctArea || T == ctStackedArea || T == ctStackedPercArea) N = N >= 2 ? N - 2 : 0;
  if (N == 0) return;
  TChartMarker& M = S.Marker();
  const bool Horz = S.IsHorizontal();
  Integer Shift = 0;
  // Bar markers move half a bar width along the category axis.
  if (T == ctBar || T == ctLineBar || T == ctStackedBar || T == ctStackedPercBar)
    Shift = RoundI(S.GetBarWidth(SX) / 2.0);
  if (T == ctHistogram || T == ctLineHistogram) Shift = RoundI(S.GetHistogramBarWidth(SX) / 2.0);
  for (size_t I = 0; I < N; ++I) {
    Integer Idx = static_cast<Integer>(I);
    TChartPoint P = IsXYType(T) ? S.GetChartPoint(Idx) : S.GetChartPointFromDrawPoint(Idx);
    TChartPoint Next = IsXYType(T) ? S.GetChartPoint(Idx + 1) : S.GetChartPointFromDrawPoint(Idx + 1);
    Integer X = Pos[I].X, Y = Pos[I].Y;
    if (Horz)
      Y += Shift;
    else
      X += Shift;
    Integer W, H;
    // In increase/decrease mode and for renko, only the size is set when this point or the next is
    // undefined. The brush and pen stay as they were.
    if (M.IncreaseDecreaseMode() || T == ctRenko) {
      if (!(P.Defined && Next.Defined)) {
        W = RoundI(SX * M.MarkerSize()), H = RoundI(SY * M.MarkerSize());
      } else {
        W = RoundI(SX * M.MarkerSize()), H = RoundI(SY * M.MarkerSize());
        // The first point takes the increase colour. A later point takes the decrease colour when
        // the next value is at least its own, and the increase colour otherwise.
        TColor Fill = I == 0 ? S.CandleColorIncrease()
                             : (Next.SingleValue >= P.SingleValue ? S.CandleColorDecrease() : S.CandleColorIncrease());
        Canvas.Brush.SetColor(Fill);
        Canvas.Pen = {M.MarkerLineColor(), RoundI(SX * M.MarkerLineWidth()), psSolid};
      }
    } else {
      // DisplayIndex counts from the first drawn point, as does I, so the comparison needs no
      // offset.
      bool Selected = Idx == M.DisplayIndex();
      Integer Size = Selected ? M.SelectedSize() : M.MarkerSize();
      TColor Fill = Selected ? M.SelectedColor() : M.MarkerColor();
      W = RoundI(SX * Size), H = RoundI(SY * Size);
      if (Fill == clNone)
        Canvas.Brush.SetStyle(bsClear);
      else
        Canvas.Brush.SetColor(Fill);
      Canvas.Pen = {Selected ? M.SelectedLineColor() : M.MarkerLineColor(),
                    RoundI(SX * (Selected ? M.SelectedLineWidth() : M.MarkerLineWidth())), psSolid};
    }
    // Undefined points are skipped only after the pen and brush have been set.
    if (!P.Defined) continue;
    // The box is centred on the point: with W 9, it starts at X - 4.
    TRect Box = Bounds(X - W / 2, Y - H / 2, W, H);
    switch (M.MarkerType()) {
      case mCircle:
        Canvas.Ellipse(Box);
        break;
      case mSquare:
        Canvas.Rectangle(Box);
        break;
      case mDiamond: {
        TPoint Q[4] = {{X, Y - H / 2}, {X + W / 2, Y}, {X, Y + H / 2}, {X - W / 2, Y}};
        Canvas.Polygon(Q);
        break;
      }
      case mTriangle: {
        // The triangle's apex lies H above Y and its base lies on Y, so unlike the other shapes it
        // is not centred on the point.
        TPoint Q[3] = {{X, Y - H}, {X + W / 2, Y}, {X - W / 2, Y}};
        Canvas.Polygon(Q);
        break;
      }
      case mPicture:
        if (M.MarkerPicture().HasGraphic()) Canvas.StretchDraw(Box, *M.MarkerPicture().Graphic());
        break;
      case mCustom:
        DoMarkerDrawValue(S, M, Canvas, P, Idx, Y, X);
        break;
      case mNone:
        break;
    }
  }
}

// ---------------------------------------------------------------- value texts
void TChartSeriePainter::DrawChartValues(TChartSerie& S, TChartCanvas& Canvas, double SX, double) {
  if (!S.ShowValue() || S.IsPieLike()) return;
  TChartFont F = S.ValueFont();
  // The angle is multiplied by 10 for the font's orientation, so 45 becomes 450.
  F.SetOrientation(S.ValueAngle() * 10);
  Canvas.Font = F;
  Canvas.Brush.SetStyle(bsClear);
  const TChartType T = S.ChartType();
  size_t N = S.DrawPoints.size();
  if (T == ctArea || T == ctStackedArea || T == ctStackedPercArea) N = N >= 2 ? N - 2 : 0;
  // N is also capped by DrawValuesDP, which can be shorter than DrawPoints.
  N = std::min(N, S.DrawValuesDP.size());
  const bool Horz = S.IsHorizontal();
  Integer BarW = 0;
  if (IsBarType(T)) BarW = (T == ctHistogram || T == ctLineHistogram) ? S.GetHistogramBarWidth(SX) : S.GetBarWidth(SX);
  for (size_t I = 0; I < N; ++I) {
    Integer Idx = static_cast<Integer>(I);
    TPoint P = S.DrawValuesDP[I];
    P.X += S.ValueOffsetX();
    P.Y += S.ValueOffsetY();
    String Text = S.GetStackedValueString(Idx);
    // No text is written for empty strings or undefined points.
    if (Text.empty() || !S.GetChartPointFromDrawPoint(Idx).Defined) continue;
    Integer TW = Canvas.TextWidth(Text), TH = Canvas.TextHeight(Text);
    double V = S.GetStackedValue(Idx);
    if (T == ctCandleStick || T == ctLineCandleStick || T == ctOHLC || T == ctBoxPlot) {
      // Each value of the candle at its own pixel: high, close (and the
      // median) on the upper side, open and low on the lower side.
      const TRect SR = S.Chart() ? S.Chart()->Series().SeriesRectangle() : TRect{};
      const TChartPoint CP = S.GetChartPointFromDrawPoint(Idx);
      const TFormatSettings& FS = S.Chart() ? S.Chart()->FormatSettings() : FormatSettings;
      // Each candle value is placed at its own y in the series rectangle, not at P. Upper texts
      // end above that y and lower texts start below it. The nudges of 2 for open and 1 for close
      // keep these texts off lines drawn at the same pixel.
      auto Put = [&](double Value, bool Upper, Integer Nudge) {
        String T1 = FloatToStr(Value, FS);
        Integer W = Canvas.TextWidth(T1), H = Canvas.TextHeight(T1), At = S.ValueToY(Value, SR);
        if (!Horz)
          Canvas.TextOut(P.X - W / 2, Upper ? At - H - Nudge : At + Nudge, T1);
        else
          Canvas.TextOut(Upper ? At + 4 + Nudge : At - W - 2 - Nudge, P.Y - H / 2, T1);
      };
      Put(CP.HighValue, true, 0);
      Put(CP.OpenValue, false, 2);
      Put(CP.CloseValue, true, 1);
      Put(CP.LowValue, false, 0);
      if (T == ctBoxPlot) Put(CP.MedValue, true, 0);
      continue;
    }
    if ((T == ctBubble || T == ctScaledBubble) && !Horz) {
      // A zero-valued bubble's text sits fully above the point, while other bubbles' texts are
      // centred on it vertically.
      Canvas.TextOut(P.X - TW / 2, V == 0 ? P.Y - TH : P.Y - TH / 2, Text);
      continue;
    }
    if (!Horz) {
      // Vertical texts are centred on the bar's middle. They sit above the point for non-negative
      // values and start at the point for negative ones.
      Integer X = P.X + RoundI(BarW / 2.0) - TW / 2;
      Canvas.TextOut(X, V >= 0 ? P.Y - TH : P.Y, Text);
    } else {
      Integer Y = P.Y + RoundI(BarW / 2.0) - TH / 2;
      // Horizontal texts start 4 pixels right of the point for non-negative values, and end 2
      // pixels left of it for negative ones.
      Canvas.TextOut(V >= 0 ? P.X + 4 : P.X - TW - 2, Y, Text);
    }
  }
}

// ---------------------------------------------------------------- annotations
void TChartSeriePainter::DrawAnnotations(TChartSerie& S, TChartCanvas& Canvas, TRect R, double SX, double SY) {
  TVivIzude* C = S.Chart();
  const TChartType T = S.ChartType();
  // The subtraction is done in Int64 so that extreme range ends cannot overflow.
  const Int64 Range = C ? Int64(C->Range().RangeTo()) - C->Range().RangeFrom() : 0;
  Integer BarShift = 0;
  if (IsBarType(T))
    BarShift =
        RoundI(((T == ctHistogram || T == ctLineHistogram) ? S.GetHistogramBarWidth(SX) : S.GetBarWidth(SX)) / 2.0);
  const bool Horz = S.IsHorizontal();
  for (Integer I = 0; I < S.Annotations().Count(); ++I) {
    TChartAnnotation& A = S.Annotations().Items(I);
    Integer D = A.DisplayIndex();
    // The display index must address a drawn position; otherwise the annotation is skipped.
    if (!A.Visible() || D < 0 || D >= static_cast<Integer>(S.DrawValuesDP.size())) continue;
    // For indexed types, an annotation beyond the range's length is also skipped.
    if (!IsXYType(T) && T != ctGantt && D > Range) continue;
    Canvas.Font = A.Font();
    TPoint P = S.DrawValuesDP[D];
    if (Horz)
      P.Y += BarShift;
    else
      P.X += BarShift;
    // Gantt annotations sit on a fixed row above the rectangle's bottom, whatever their point's y.
    if (T == ctGantt) P.Y = R.Bottom - S.GetGanttOffset() - S.GanttSpacing() - S.GanttHeight();
    TRect Box = Bounds(P.X + RoundI(SX * A.OffsetX()), P.Y + RoundI(SY * A.OffsetY()), RoundI(SX * A.Width()),
                       RoundI(SY * A.Height()));
    TRect TextR = Box;
    // AutoSize measures the text with dtCalcRect from a zero-sized rectangle at the box's corner.
    // The box then becomes that text rectangle, grown to fit the shape.
    if (A.AutoSize()) {
      TextR.Right = TextR.Left;
      TextR.Bottom = TextR.Top;
      Canvas.DrawText(A.Text(), TextR, TDrawTextFlags{dtCalcRect, A.WordWrap() ? dtWordBreak : dtSingleLine});
      Box = TextR;
      Integer HW = Box.Width() / 2, HH = Box.Height() / 2;
      switch (A.Shape()) {
        case asCircle: {
          // A circle grows by about (sqrt 2 - 1) of the half-size: a half-height of 10 gives
          // RoundI(14.14) - 10 = 4, which is added to the left and right edges.
          Integer GV = RoundI(RoundI(std::sqrt(2.0) * HH) - HH), GH = RoundI(RoundI(std::sqrt(2.0) * HW) - HW);
          Box = {Box.Left - GV, Box.Top - GH, Box.Right + GV, Box.Bottom + GH};
          break;
        }
        case asRoundRect:
        case asBalloon: {
          // Round and balloon shapes grow by half the scaled rounding on each side.
          Integer RX = RoundI(A.BorderRounding() * SX / 2), RY = RoundI(A.BorderRounding() * SY / 2);
          Box = {Box.Left - RX, Box.Top - RY, Box.Right + RX, Box.Bottom + RY};
          // A balloon is one text height taller at the bottom.
          if (A.Shape() == asBalloon) Box.Bottom += TextR.Height();
          break;
        }
        default:
          break;
      }
    }
    // Two extra pixels are added on the right, after any autosizing.
    Box.Right += 2;
    A.SetAnnotationRect(Box);
    A.SetClipRgn(S.ClipRgn);
    A.Draw(Canvas, Box, TextR, P.X, P.Y, SX, SY);
  }
}

// ---------------------------------------------------------------- date labels
void TChartSeriePainter::DrawXDateValue(TChartSerie& S, const String& Format, Integer Index, Integer X, TRect R,
                                        TChartCanvas& Canvas) {
  TVivIzude* C = S.Chart();
  if (!C) return;
  TChartUnitType Unit = C->XAxis().UnitType();
  // Number units and a series area without height get no date labels.
  if (Unit == utNumber || C->Series().SeriesRectangle().Height() <= 0) return;
  Canvas.Font = S.XAxis().DateTimeFont();
  // The line height comes from "gh", which has both an ascender and a descender, plus one pixel.
  Integer LH = Canvas.TextHeight(u"gh") + 1;
  // An X left of the last marker starts a new pass, so the overlap limit is reset.
  if (X < S.LastXMarker) S.LastXVal = 0;
  S.LastXMarker = X;
  // A label is not drawn while X still falls within the previous label's text.
  if (X <= S.LastXVal) return;
  TChartPoint P = S.GetChartPoint(Index);
  if (!P.Defined || P.TimeStamp == 0) return;
  // Index 0 is labelled whenever it is defined and dated. Later points are labelled only on a
  // change one level above the unit.
  if (Index > 0) {
    TChartPoint Prev = S.GetChartPoint(Index - 1);
    Word Y1, M1, D1, Y2, M2, D2;
    DecodeDate(P.TimeStamp, Y1, M1, D1);
    DecodeDate(Prev.TimeStamp, Y2, M2, D2);
    bool Changed;
    switch (Unit) {
      case utDay:
        Changed = Y1 != Y2 || M1 != M2;
        break;
      case utMonth:
        Changed = Y1 != Y2;
        break;
      case utHour:
      case utMinute:
        Changed = Y1 != Y2 || M1 != M2 || D1 != D2;
        break;
      default:
        Changed = false;
        break;
    }
    if (!Changed) return;
  }
  String Text = FormatDateTime(Format, P.TimeStamp, C->FormatSettings());
  // The label is shifted left by half a line height and drawn one line height below the top.
  Canvas.TextOut(X - LH / 2, R.Top + LH, Text);
  // The label's right end is stored so that the next label cannot start inside this text.
  S.LastXVal = X + Canvas.TextWidth(Text);
}
