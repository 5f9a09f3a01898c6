// The painting order of a chart.
#include "chart/model/ChartHelpers.h"
#include "chart/model/VivIzude.h"

namespace {
// True only for positive width and height, so {10,0,10,5} and any rectangle whose insets have
// crossed over count as empty.
bool NonEmpty(const TRect& R) { return R.Left < R.Right && R.Top < R.Bottom; }
}  // namespace

// The sizes the stages of one paint share. R is the pane rectangle; the
// axis stages narrow it by their 3D offsets for the stages after them.
struct TVivIzude::TDrawLayout {
  TRect R;
  double SX, SY;
  bool Horz;
  Integer L, Rt, T, B;  // the axis bands
  Integer TT, TB, N;    // the titles, the navigator
  // Margins, like the bands and titles, are kept unscaled and pass through X or Y before they are
  // added to pane coordinates.
  Integer ML, MT, MR, MB;
  Integer LL, RL, TL, BL;  // the axis lines around the series area
  Integer Max3D;
  // Each size is rounded on its own, so X(a) + X(b) may differ from X(a + b): with SX = 1.4, X(1)
  // + X(1) is 2 but X(2) is 3, and edges built the two ways can miss each other by a pixel.
  Integer X(double V) const { return RoundI(V * SX); }
  Integer Y(double V) const { return RoundI(V * SY); }
};

// Where the stages painted, for the drawing events.
struct TVivIzude::TDrawnRects {
  TRect XAxis, YAxis, Title, Series, Values, XValues, Navigator, Legend;
};

TRect TVivIzude::Draw(TChartCanvas& Canvas, TRect R, double SX, double SY, bool Initialize) {
  // While an update is pending nothing is painted, and the series rectangle from the last paint is
  // returned in place of a background rectangle.
  if (FUpdateCount > 0) return FSeries->SeriesRectangle();
  if (Initialize) {
    FSeries->ForceInit(true);
    InitializeChart(Canvas, R, SX, SY);
  }
  TDrawLayout Lay = MeasureDrawLayout(R, SX, SY);
  TDrawnRects Drawn;
  // The background is measured before PaintXAxis and PaintYAxes shrink Lay.R by their 3D offsets;
  // every later stage works from the shrunken pane, so reordering these calls moves the titles,
  // series area, value bands, navigator and legend.
  const TRect G = PaintBackground(Canvas, Lay);
  Drawn.XAxis = PaintXAxis(Canvas, Lay);
  Drawn.YAxis = PaintYAxes(Canvas, Lay);
  Drawn.Title = PaintTitles(Canvas, Lay);
  Drawn.Series = PaintSeriesArea(Canvas, Lay);
  PaintOverlays(Canvas, Lay, Drawn.Series);
  PaintValues(Canvas, Lay, Drawn.Values, Drawn.XValues);
  Drawn.Navigator = PaintNavigator(Canvas, Lay);
  Drawn.Legend = PaintLegend(Canvas, Lay);
  FireDrawEvents(Canvas, Drawn);
  return G;
}

TVivIzude::TDrawLayout TVivIzude::MeasureDrawLayout(TRect R, double SX, double SY) const {
  TDrawLayout Lay;
  Lay.R = R;
  Lay.SX = SX;
  Lay.SY = SY;
  Lay.Horz = FSeries->IsHorizontal();
  TBands Bd = GetBands();
  Lay.L = Bd.L, Lay.Rt = Bd.Rt, Lay.T = Bd.T, Lay.B = Bd.B;
  Lay.TT = FTitle->TopSize(), Lay.TB = FTitle->BottomSize(), Lay.N = FNavigator->BottomSize();
  Lay.ML = FMargin->LeftMargin(), Lay.MT = FMargin->TopMargin(), Lay.MR = FMargin->RightMargin(),
  Lay.MB = FMargin->BottomMargin();
  // A horizontal chart turns the axes: the X axis bottom and top lines become the left and right
  // ones, and the Y axis left and right lines become the top and bottom ones.
  if (!Lay.Horz) {
    Lay.LL = FYAxis->LeftLineSize(), Lay.RL = FYAxis->RightLineSize(), Lay.TL = FXAxis->TopLineSize(),
    Lay.BL = FXAxis->BottomLineSize();
  } else {
    Lay.LL = FXAxis->BottomLineSize(), Lay.RL = FXAxis->TopLineSize(), Lay.TL = FYAxis->LeftLineSize(),
    Lay.BL = FYAxis->RightLineSize();
  }
  Lay.Max3D = GetMax3DOffset();
  return Lay;
}

// G is the pane minus the left margin and band, the top title, band and margin, and at the bottom
// the band, title, margin and navigator: with SX = SY = 1, R = {0,0,400,300}, ML = 5, L = 40, TT =
// 20, T = 0, MT = 5, Rt = 0, MR = 5, B = 30, TB = 0, MB = 5 and N = 0 it is {45,25,395,265}.
TRect TVivIzude::PaintBackground(TChartCanvas& Canvas, const TDrawLayout& Lay) {
  const TRect& R = Lay.R;
  TRect G{R.Left + Lay.X(Lay.ML + Lay.L), R.Top + Lay.Y(Lay.TT + Lay.T + Lay.MT),
          R.Right - Lay.X(Lay.Rt) - Lay.X(Lay.MR),
          R.Bottom - Lay.Y(Lay.B) - Lay.Y(Lay.TB) - Lay.Y(Lay.MB) - Lay.Y(Lay.N)};
  Canvas.SetClipRegion(TChartRegion::FromRect(G));
  if (NonEmpty(G)) {
    FBackground->Draw(Canvas, G, Lay.SX, Lay.SY);
    if (OnDrawBackGround) OnDrawBackGround(this, G, Canvas);
  }
  Canvas.ClearClipRegion();
  return G;
}

// Shrinks the shared pane by the X axis 3D offset, from the bottom edge in a horizontal chart and
// the right edge otherwise, and returns that pane, not an axis band; with GDIPDrawing the pane
// stays unshrunk for the later stages.
TRect TVivIzude::PaintXAxis(TChartCanvas& Canvas, TDrawLayout& Lay) {
  // With GDIPDrawing the caller paints the X axis band.
  if (FGDIPDrawing) return {};
  TRect& R = Lay.R;
  if (FXAxis->Enable3D()) {
    if (Lay.Horz)
      R.Bottom -= FXAxis->Offset3D();
    else
      R.Right -= FXAxis->Offset3D();
  }
  DrawXAxis(Canvas, R, Lay.SX, Lay.SY);
  return R;
}

// Shrinks the pane again by the Y axis 3D offset, from the right edge in a horizontal chart and
// the top edge otherwise, so two 3D axes add up; it returns the last enabled band, whether painted
// or not.
TRect TVivIzude::PaintYAxes(TChartCanvas& Canvas, TDrawLayout& Lay) {
  TRect& R = Lay.R;
  const bool Horz = Lay.Horz;
  const Integer L = Lay.L, Rt = Lay.Rt, T = Lay.T, B = Lay.B, TT = Lay.TT, TB = Lay.TB;
  auto X = [&Lay](double V) { return Lay.X(V); };
  auto Y = [&Lay](double V) { return Lay.Y(V); };
  if (FYAxis->Enable3D()) {
    if (Horz)
      R.Right -= FYAxis->Offset3D();
    else
      R.Top += FYAxis->Offset3D();
  }
  // In a vertical chart a band is a column L or Rt wide at the left or right edge; in a horizontal
  // chart it is a row T high under the top title or B high above the bottom title. Full-height
  // mode spans the whole pane, otherwise the band stops at the titles and the other axis bands.
  auto YBand = [&](bool Left) -> TRect {
    bool Full = FAxisMode == amYAxisFullHeight;
    if (!Horz) {
      if (Left)
        return Full ? TRect{R.Left, R.Top, R.Left + X(L), R.Bottom}
                    : TRect{R.Left, R.Top + Y(TT + T), R.Left + X(L), R.Bottom - Y(B) - Y(TB)};
      return Full ? TRect{R.Right - X(Rt), R.Top, R.Right, R.Bottom}
                  : TRect{R.Right - X(Rt), R.Top + Y(TT + T), R.Right, R.Bottom - Y(B) - Y(TB)};
    }
    if (Left)
      return Full ? TRect{R.Left, R.Top + Y(TT), R.Right, R.Top + Y(TT + T)}
                  : TRect{R.Left + X(L), R.Top + Y(TT), R.Right - X(Rt), R.Top + Y(TT + T)};
    return Full ? TRect{R.Left, R.Bottom - Y(B) - Y(TB), R.Right, R.Bottom - Y(TB)}
                : TRect{R.Left + X(L), R.Bottom - Y(B) - Y(TB), R.Right - X(Rt), R.Bottom - Y(TB)};
  };
  // A band is painted only when it stays clear of the opposite band: in a vertical pane 100 wide
  // with L = 60 and Rt = 50, the left band ends at 60, which is not left of 100 - 50, so it is
  // skipped.
  auto YPaintable = [&](bool Left, const TRect& Band) {
    if (!NonEmpty(Band)) return false;
    if (!Horz) return Left ? Band.Right < R.Right - X(Rt) : Band.Left > R.Left + X(L);
    return Left ? Band.Bottom < R.Bottom - Y(B + TB) : Band.Top > R.Top + Y(TT + T);
  };
  TChartYAxisPosition YP = FYAxis->Position();
  bool YLeft = YP == yLeft || YP == yBoth, YRight = YP == yRight || YP == yBoth;
  bool Order[2] = {true, false};  // a vertical chart does its left band first
  // So with yBoth the returned band is the right one of a vertical chart and the top one of a
  // horizontal chart.
  if (Horz) Order[0] = false, Order[1] = true;
  TRect YAxisR;
  for (bool Left : Order) {
    if (Left ? !YLeft : !YRight) continue;
    TRect Band = YBand(Left);
    if (YPaintable(Left, Band)) FYAxis->Draw(Canvas, Band, Left, Lay.SX, Lay.SY, Horz);
    YAxisR = Band;
  }
  return YAxisR;
}

// Title bands use the pane already shrunk by the 3D offsets. In full mode a band spans the whole
// width; otherwise it runs between the axis bands, with a vertical chart's top title raised, or a
// horizontal chart's bottom title lowered, by Max3D pixels.
TRect TVivIzude::PaintTitles(TChartCanvas& Canvas, const TDrawLayout& Lay) {
  const TRect& R = Lay.R;
  const bool Horz = Lay.Horz;
  const Integer L = Lay.L, Rt = Lay.Rt, TT = Lay.TT, TB = Lay.TB, LL = Lay.LL, RL = Lay.RL, Max3D = Lay.Max3D;
  auto X = [&Lay](double V) { return Lay.X(V); };
  auto Y = [&Lay](double V) { return Lay.Y(V); };
  TTitlePosition TP = FTitle->Position();
  bool Full = Horz ? FAxisMode == amYAxisFullHeight : FAxisMode == amXAxisFullWidth;
  TRect TitleR;
  for (bool Top : {true, false}) {
    if (Top ? !(TP == tTop || TP == tBoth) : !(TP == tBottom || TP == tBoth)) continue;
    TRect Band;
    if (Full)
      Band = Top ? TRect{R.Left, R.Top, R.Right, R.Top + Y(TT)} : TRect{R.Left, R.Bottom - Y(TB), R.Right, R.Bottom};
    else if (!Horz)
      Band = Top ? TRect{R.Left + X(L), R.Top - Max3D, R.Right + X(RL) - X(Rt), R.Top + Y(TT) - Max3D}
                 : TRect{R.Left + X(L) - X(LL), R.Bottom - Y(TB), R.Right - X(Rt), R.Bottom};
    else
      Band = Top ? TRect{R.Left + X(L), R.Top, R.Right + X(RL) - X(Rt), R.Top + Y(TT)}
                 : TRect{R.Left + X(L) - X(LL), R.Bottom - Y(TB) + Max3D, R.Right - X(Rt), R.Bottom + Max3D};
    // A title needs width and must not reach into the opposite title's band, so a pane too short
    // for both draws neither; TitleR still keeps the last enabled band, the bottom one with tBoth.
    bool Clear = Top ? Band.Bottom < R.Bottom - Y(TB) : Band.Top > R.Top + Y(TT);
    if (Band.Left < Band.Right && Clear) FTitle->Draw(Canvas, Top, Band, Lay.SX, Lay.SY);
    TitleR = Band;
  }
  return TitleR;
}

// S is the background rectangle inset further by the axis line sizes; it is stored before the
// event, even when empty, so the handler and later painters reading SeriesRectangle see this
// paint's value.
TRect TVivIzude::PaintSeriesArea(TChartCanvas& Canvas, const TDrawLayout& Lay) {
  const TRect& R = Lay.R;
  const double SX = Lay.SX, SY = Lay.SY;
  auto X = [&Lay](double V) { return Lay.X(V); };
  auto Y = [&Lay](double V) { return Lay.Y(V); };
  TRect S{R.Left + X(Lay.ML + Lay.L) + X(Lay.LL), R.Top + Y(Lay.TT + Lay.T + Lay.MT) + Y(Lay.TL),
          R.Right - X(Lay.Rt) - X(Lay.MR) - X(Lay.RL),
          R.Bottom - Y(Lay.B) - Y(Lay.TB) - Y(Lay.BL) - Y(Lay.MB) - Y(Lay.N)};
  TChartRegion Clip = TChartRegion::FromRect({S.Left, S.Top - Lay.Max3D, S.Right + 1, S.Bottom});
  Canvas.SetClipRegion(Clip);
  FSeries->SetSeriesRectangle(S);
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(this, S, Canvas);
  if (NonEmpty(S)) {
    auto XG = [&] {
      if (FXGrid->Visible()) FXGrid->Draw(Canvas, S, SX, SY);
    };
    auto YG = [&] { FYGrid->Draw(Canvas, S, SX, SY); };
    auto Se = [&] { FSeries->Draw(Canvas, S, SX, SY, Clip); };
    // A grid that is not on top goes behind the series. With both behind, the Y grid is drawn
    // before the X grid; with both on top, the X grid goes before the Y grid. The X grid is
    // skipped when it is not visible.
    bool XTop = FXGrid->OnTop(), YTop = FYGrid->OnTop();
    if (!XTop && !YTop)
      YG(), XG(), Se();
    else if (!XTop && YTop)
      XG(), Se(), YG();
    else if (XTop && !YTop)
      YG(), Se(), XG();
    else
      Se(), XG(), YG();
    // Zero lines come last inside the clip, over both grids and the series.
    DrawZeroLine(Canvas, S, SX, SY);
  }
  Canvas.ClearClipRegion();
  return S;
}

// Runs after the clip is cleared: the after-series event, then markers, annotations and chart
// values, each painted over the one before.
void TVivIzude::PaintOverlays(TChartCanvas& Canvas, const TDrawLayout& Lay, const TRect& S) {
  if (OnAfterDrawSeries) OnAfterDrawSeries(this, S, Canvas);
  FSeries->DrawMarkers(Canvas, S, Lay.SX, Lay.SY);
  FSeries->DrawAnnotations(Canvas, S, Lay.SX, Lay.SY);
  FSeries->DrawChartValues(Canvas, S, Lay.SX, Lay.SY);
}

// V is the pane minus axis bands, titles and navigator, with the margins kept. X value bands go on
// each enabled side whose size is positive; XValuesR keeps the last, so with xBoth it is the top
// row of a vertical chart and the left column of a horizontal one.
void TVivIzude::PaintValues(TChartCanvas& Canvas, const TDrawLayout& Lay, TRect& V, TRect& XValuesR) {
  const TRect& R = Lay.R;
  const double SX = Lay.SX, SY = Lay.SY;
  const Integer L = Lay.L, Rt = Lay.Rt, T = Lay.T, B = Lay.B, TT = Lay.TT, TB = Lay.TB, N = Lay.N;
  auto X = [&Lay](double V) { return Lay.X(V); };
  auto Y = [&Lay](double V) { return Lay.Y(V); };
  V = {R.Left + X(L), R.Top + Y(TT + T), R.Right - X(Rt), R.Bottom - Y(B) - Y(TB) - Y(N)};
  if (NonEmpty(V)) FSeries->DrawYValues(Canvas, V, SX, SY);
  TChartXAxisPosition XP = FXAxis->Position();
  bool XBottom = (XP == xBottom || XP == xBoth) && FXAxis->BottomSize() > 0;
  bool XTopSide = (XP == xTop || XP == xBoth) && FXAxis->TopSize() > 0;
  if (!Lay.Horz) {
    Integer Left = R.Left + X(FYAxis->LeftSize() + Lay.ML) + X(Lay.LL),
            Right = R.Right - X(FYAxis->RightSize()) - X(Lay.MR);
    if (XBottom) {
      TRect Band{Left, R.Bottom - Y(TB) - Y(FXAxis->BottomSize()), Right, R.Bottom - Y(TB)};
      if (NonEmpty(Band)) FSeries->DrawXValues(Canvas, Band, false, SX, SY);
      XValuesR = Band;
    }
    if (XTopSide) {
      TRect Band{Left, R.Top + Y(TT), Right, R.Top + Y(TT + FXAxis->TopSize())};
      if (NonEmpty(Band)) FSeries->DrawXValues(Canvas, Band, true, SX, SY);
      XValuesR = Band;
    }
  } else {
    Integer Y0 = R.Top + Y(TT + T + Lay.MT + Lay.TL), Y1 = R.Bottom - Y(B) - Y(TB) - Y(Lay.MB) - Y(N);
    if (XTopSide) {
      TRect Band{R.Right - X(Rt), Y0, R.Right, Y1};
      if (NonEmpty(Band)) FSeries->DrawXValues(Canvas, Band, true, SX, SY);
      XValuesR = Band;
    }
    if (XBottom) {
      TRect Band{R.Left, Y0, R.Left + X(L), Y1};
      if (NonEmpty(Band)) FSeries->DrawXValues(Canvas, Band, false, SX, SY);
      XValuesR = Band;
    }
  }
}

// A is the background rectangle without the navigator subtracted. The navigator is drawn only if A
// has width and its unscaled Size fits: with A.Top = 25 and A.Bottom = 265, a Size of 240 or more
// is skipped.
TRect TVivIzude::PaintNavigator(TChartCanvas& Canvas, const TDrawLayout& Lay) {
  const TRect& R = Lay.R;
  TRect A{R.Left + Lay.X(Lay.ML + Lay.L), R.Top + Lay.Y(Lay.TT + Lay.T + Lay.MT),
          R.Right - Lay.X(Lay.Rt) - Lay.X(Lay.MR), R.Bottom - Lay.Y(Lay.B) - Lay.Y(Lay.TB) - Lay.Y(Lay.MB)};
  if (A.Left < A.Right && FNavigator->Size() + A.Top < A.Bottom) FNavigator->Draw(Canvas, A, Lay.SX, Lay.SY);
  return A;
}

TRect TVivIzude::PaintLegend(TChartCanvas& Canvas, const TDrawLayout& Lay) {
  const TRect& R = Lay.R;
  auto X = [&Lay](double V) { return Lay.X(V); };
  auto Y = [&Lay](double V) { return Lay.Y(V); };
  TRect B0{R.Left + X(Lay.L) + X(Lay.ML), R.Top + Y(Lay.TT) + Y(Lay.T) + Y(Lay.MT), R.Right - X(Lay.Rt) - X(Lay.MR),
           R.Bottom - Y(Lay.B) - Y(Lay.TB) - Y(Lay.MB) - Y(Lay.N)};
  // The same four tests pick the entries for the height and for the width; with none, the box is
  // spacing-high and zero wide but is still passed to Draw.
  Integer Entries = 0;
  for (Integer I = 0; I < FSeries->Count(); ++I) {
    const TChartSerie& Se = FSeries->Items(I);
    if (Se.ChartType() != ctNone && Se.SerieType() != stZoomControl && Se.Visible() && Se.ShowInLegend()) ++Entries;
  }
  // Row height is the larger of the scaled rectangle size plus spacing and the text height of
  // "gh": size 10, spacing 4, SY = 1 and 13-pixel text give H = 14, so three entries make a box 4
  // + 42 = 46 high.
  Integer H = std::max(Y(FLegend->RectangleSize()) + Y(FLegend->RectangleSpacing()), Canvas.TextHeight(u"gh"));
  B0.Bottom = B0.Top + Y(FLegend->RectangleSpacing()) + H * Entries;
  Canvas.Font = FLegend->Font();
  Integer W = 0;
  for (Integer I = 0; I < FSeries->Count(); ++I) {
    const TChartSerie& Se = FSeries->Items(I);
    if (Se.ChartType() != ctNone && Se.SerieType() != stZoomControl && Se.Visible() && Se.ShowInLegend())
      W = std::max(
          W, Canvas.TextWidth(Se.LegendText()) + X(FLegend->RectangleSize()) + 3 * X(FLegend->RectangleSpacing()));
  }
  B0.Right = B0.Left + W;
  FLegend->Draw(Canvas, B0, Lay.SX, Lay.SY);
  // Only the returned rectangle carries the legend's Left and Top offset; Draw received B0 without
  // it.
  return Bounds(B0.Left + X(FLegend->Left()), B0.Top + Y(FLegend->Top()), W, B0.Bottom - B0.Top);
}

void TVivIzude::FireDrawEvents(TChartCanvas& Canvas, const TDrawnRects& D) {
  if (OnDrawXAxis) OnDrawXAxis(FXAxis.get(), D.XAxis, Canvas);
  if (OnDrawYAxis) OnDrawYAxis(FYAxis.get(), D.YAxis, Canvas);
  if (OnDrawXGrid) OnDrawXGrid(FXGrid.get(), D.Series, Canvas);
  if (OnDrawYGrid) OnDrawYGrid(FYGrid.get(), D.Series, Canvas);
  if (OnDrawLegend) OnDrawLegend(FLegend.get(), D.Legend, Canvas);
  if (OnDrawSeries) OnDrawSeries(FSeries.get(), D.Series, Canvas);
  if (OnDrawTitle) OnDrawTitle(FTitle.get(), D.Title, Canvas);
  if (OnDrawYValues) OnDrawYValues(FSeries.get(), D.Values, Canvas);
  if (OnDrawXValues) OnDrawXValues(FSeries.get(), D.XValues, Canvas);
  if (OnDrawNavigator) OnDrawNavigator(FNavigator.get(), D.Navigator, Canvas);
}

// Lays out the X axis bands itself from fresh bands and title sizes, bottom side first: rows in a
// vertical chart, full width in amXAxisFullWidth mode and otherwise between the Y axis sizes; in a
// horizontal chart, a left column for the bottom side and a right column for the top. Ok drops a
// band that would reach the opposite one.
void TVivIzude::DrawXAxis(TChartCanvas& Canvas, TRect R, double SX, double SY) {
  auto X = [SX](double V) { return RoundI(V * SX); };
  auto Y = [SY](double V) { return RoundI(V * SY); };
  const bool Horz = FSeries->IsHorizontal();
  TBands Bd = GetBands();
  const Integer TT = FTitle->TopSize(), TB = FTitle->BottomSize();
  const bool Full = FAxisMode == amXAxisFullWidth;
  TChartXAxisPosition XP = FXAxis->Position();
  for (bool Top : {false, true}) {
    if (Top ? !(XP == xTop || XP == xBoth) : !(XP == xBottom || XP == xBoth)) continue;
    TRect Band;
    bool Ok;
    if (!Horz) {
      Integer Left = Full ? R.Left : R.Left + X(FYAxis->LeftSize());
      Integer Right = Full ? R.Right : R.Right - X(FYAxis->RightSize());
      if (!Top) {
        Band = {Left, R.Bottom - Y(FXAxis->BottomSize()) - Y(TB), Right, R.Bottom - Y(TB)};
        Ok = Band.Top > R.Top + Y(FXAxis->TopSize() + TT);
      } else {
        Band = {Left, R.Top + Y(TT), Right, R.Top + Y(TT + FXAxis->TopSize())};
        Ok = Band.Bottom < R.Bottom - Y(FXAxis->BottomSize() + TB);
      }
    } else {
      Integer Top0 = Full ? R.Top : R.Top + Y(Bd.T + TT);
      Integer Bottom0 = Full ? R.Bottom : R.Bottom - Y(Bd.B) - Y(TB);
      if (!Top) {
        Band = {R.Left, Top0, R.Left + X(Bd.L), Bottom0};
        Ok = Band.Right < R.Right - X(Bd.Rt);
      } else {
        Band = {R.Right - X(Bd.Rt), Top0, R.Right, Bottom0};
        Ok = Band.Left > R.Left + X(Bd.L);
      }
    }
    if (NonEmpty(Band) && Ok) FXAxis->Draw(Canvas, Band, Top, SX, SY, Horz);
  }
}

// Draws one line per serie with its zero line on and a positive width, at the pixel ValueToY gives
// for its zero reference point: across the series rectangle in a vertical chart, down it in a
// horizontal one. The pen width scales by SX.
void TVivIzude::DrawZeroLine(TChartCanvas& Canvas, TRect R, double SX, double) {
  const bool Horz = FSeries->IsHorizontal();
  for (Integer I = 0; I < FSeries->Count(); ++I) {
    TChartSerie& S = FSeries->Items(I);
    if (!S.ZeroLine() || S.ZeroLineWidth() <= 0) continue;
    Canvas.Pen = {S.ZeroLineColor(), RoundI(S.ZeroLineWidth() * SX), psSolid};
    Integer Z = S.ValueToY(S.ZeroReferencePoint(), R);
    if (Horz)
      Canvas.Line(Z, R.Top, Z, R.Bottom);
    else
      Canvas.Line(R.Left, Z, R.Right, Z);
  }
}
