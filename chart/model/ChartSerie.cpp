/*
 * Implements a chart serie: it holds its points and owned elements (marker, pie, annotations,
 * crosshair and axis settings, axis groups), turns the points into value ranges, stacked and
 * percentage values and texts, and maps values to pixels for drawing and hit tests. Every element
 * created in the constructor or passed to a Replace method is wired so that its OnChange calls the
 * serie's Changed, which the constructor forwards to the owning collection's Changed. Most methods
 * reach the chart through the collection for the range start, X scale and unit type, and fall back
 * to neutral values when there is no collection. ValueToY and YToValue measure from FMinimumValue,
 * which SetMinMax sets.
 */
#include <numbers>
#include "chart/model/ChartSerie.h"

#include <cmath>
#include <limits>

#include "chart/model/ChartHelpers.h"
#include "chart/model/VivIzude.h"
#include "rtl/DateUtils.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "rtl/Store.h"

TChartSerie::TChartSerie(TChartSeries* Collection)
    : FCollection(Collection), FPoints(std::make_shared<TChartPointArray>()) {
  // The elements must exist before WireElement hooks them below.
  FMarker = std::make_unique<TChartMarker>();
  FPie = std::make_unique<TChartSeriePie>(this);
  FAnnotations = std::make_unique<TChartAnnotations>(this);
  WireElement(*FMarker);
  WireElement(*FPie);
  WireElement(*FAnnotations);
  // Names count from the insert position while the collection inserts, else from its count: a
  // serie appended to a collection of two is "Serie 2", and one without a collection is "Serie 0".
  Integer At = Collection ? (Collection->FInserting ? Collection->FInsertAt : Collection->Count()) : 0;
  FName = FLegendText = u"Serie " + IntToStr(At);
  WireElement(FCrossHairYValue);
  // Caches the crosshair font's height, measured on "gh" so both ascender and descender count,
  // with the chart's measurer or the fixed default when the serie has no chart.
  FCrossHairYValue.OnFontChange = [this](TObject*) {
    TChartFont Font = FCrossHairYValue.Font();
    const ITextMeasurer& M = Chart() ? Chart()->TextMeasurer() : TFixedTextMeasurer::Default();
    FCrosshairFontHeight = M.TextExtent(Font, u"gh").cy;
  };
  WireElement(FXAxis);
  WireElement(FYAxis);
  FXAxisGroups = std::make_unique<TChartSerieXAxisGroups>(this);
  // Forwards this serie's changes, including those of its wired elements, to the collection.
  if (Collection) OnChange = [Collection](TObject*) { Collection->Changed(); };
}

TChartSerie::~TChartSerie() = default;

// The lambda holds this, so a wired element reports into this serie for as long as it is hooked.
void TChartSerie::WireElement(TChartPersistent& E) {
  E.OnChange = [this](TObject*) { Changed(); };
}

void TChartSerie::ReplaceMarker(std::unique_ptr<TChartMarker> V) {
  // The move destroys the old element; the new one comes with its own OnChange, so it is hooked
  // again.
  FMarker = std::move(V);
  WireElement(*FMarker);
}
void TChartSerie::ReplacePie(std::unique_ptr<TChartSeriePie> V) {
  FPie = std::move(V);
  WireElement(*FPie);
}
void TChartSerie::ReplaceAnnotations(std::unique_ptr<TChartAnnotations> V) {
  FAnnotations = std::move(V);
  WireElement(*FAnnotations);
}

// A serie outside a collection has no chart and index -1.
TVivIzude* TChartSerie::Chart() const { return FCollection ? FCollection->Owner() : nullptr; }
Integer TChartSerie::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

String TChartSerie::GetDisplayName() const {
  // A detached serie without a name shows as "TChartSerie-1".
  if (!FName.empty()) return FName;
  return u"TChartSerie" + IntToStr(Index());
}

void TChartSerie::MoveTo(Integer SerieIndex) {
  // An out-of-range target or a missing collection leaves the order unchanged.
  if (!FCollection || SerieIndex < 0 || SerieIndex >= FCollection->Count()) return;
  FCollection->Move(Index(), SerieIndex);
}

void TChartSerie::AssignPrivates(const TChartSerie& S) {
  FLastPoint = S.FLastPoint;
  FForceInit = S.FForceInit;
  FMaximumValue = S.FMaximumValue;
  FMinimumValue = S.FMinimumValue;
  // FPoints is a shared_ptr, so after this both series share one point array rather than holding
  // copies.
  FPoints = S.FPoints;
}

void TChartSerie::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartSerie*>(Source);
  // Anything that is not a serie, and the serie itself, is ignored.
  if (!S || S == this) return;
  AssignPrivates(*S);
  // The table is copied straight into the fields (no notifications); the members outside it follow
  // by hand, and owned elements are copied into the existing objects by their own Assign rather
  // than replaced.
  AssignChartKeys(Keys(), *this, *S, kaFields);
  FFunnelMode = S->FFunnelMode;
  FFunnelSpacing = S->FFunnelSpacing;
  FFunnelWidth = S->FFunnelWidth;
  FFunnelHeight = S->FFunnelHeight;
  FFunnelWidthType = S->FFunnelWidthType;
  FFunnelHeightType = S->FFunnelHeightType;
  FValueAngle = S->FValueAngle;
  FArrowColor = S->FArrowColor;
  FArrowSize = S->FArrowSize;
  FChartPattern.Assign(S->FChartPattern);
  FMarker->Assign(S->FMarker.get());
  FAnnotations->Assign(S->FAnnotations.get());
  FPie->Assign(S->FPie.get());
  FCrossHairYValue.Assign(&S->FCrossHairYValue);
  FXAxis.Assign(&S->FXAxis);
  FYAxis.Assign(&S->FYAxis);
  FFieldNameValue = S->FFieldNameValue;
  FFieldNameXAxis = S->FFieldNameXAxis;
  FXAxisGroups->Assign(S->FXAxisGroups.get());
  FUseFullRange = S->FUseFullRange;
  OnXAxisDrawValue = S->OnXAxisDrawValue;
  OnXAxisGetValue = S->OnXAxisGetValue;
  OnXAxisDrawXValue = S->OnXAxisDrawXValue;
  OnXAxisGetXValue = S->OnXAxisGetXValue;
  OnYAxisDrawvalue = S->OnYAxisDrawvalue;
  OnYAxisGetValue = S->OnYAxisGetValue;
  OnMarkerDrawValue = S->OnMarkerDrawValue;
  OnSerieMouseDown = S->OnSerieMouseDown;
  OnSerieMouseUp = S->OnSerieMouseUp;
  // One notification covers the whole copy.
  Changed();
}

void TChartSerie::SetChartType(TChartType V) {
  // An unchanged type returns without side effects or notification.
  if (!Store(FChartType, V)) return;
  // Renko forces square markers; pie-like types hide both chart axes, and any new type makes the
  // series reinitialise.
  if (V == ctRenko) FMarker->SetMarkerType(mSquare);
  if (TVivIzude* C = Chart()) {
    if (IsPieLikeType(V)) {
      C->XAxis().SetPosition(xNone);
      C->YAxis().SetPosition(yNone);
    }
    C->Series().ForceInit(true);
  }
  Changed();
}

void TChartSerie::SetYScale(double V) {
  if (!Store(FYScale, V)) return;
  // FOldYScale follows each new scale.
  FOldYScale = V;
  Changed();
}

// ---------------------------------------------------------------- value range
void TChartSerie::SetMinMax(Integer RangeFrom, Integer RangeTo) {
  // Zoom-control and hidden series keep their previous range.
  if (FSerieType == stZoomControl || !FVisible) return;
  TVivIzude* C = Chart();
  // The extremes start inverted, so a range with no defined point reports MaxV below MinV to the
  // chart.
  double MaxV = -2147483647.0, MinV = 2147483647.0;
  double Hi = 0, Lo = 0;
  Integer Count = GetPointsCount();
  // FUseFullRange scans all points; otherwise the window is clipped, e.g. range 5..50 over 20
  // points scans 5..19.
  Integer First = FUseFullRange ? 0 : std::max(0, RangeFrom);
  Integer Last = FUseFullRange ? Count - 1 : std::min(RangeTo, Count - 1);
  for (Integer I = First; I <= Last; ++I) {
    TChartPoint P = GetPoint(I);
    if (!P.Defined) continue;
    switch (FChartType) {
      case ctCandleStick:
      case ctLineCandleStick:
      case ctOHLC:
      case ctBoxPlot:
        Hi = P.HighValue;
        Lo = P.LowValue;
        break;
      // ctNone leaves Hi and Lo as the previous defined point set them (0 before the first).
      case ctNone:
        break;
      default:
        Hi = Lo = P.SingleValue;
        break;
    }
    if (Hi > MaxV) MaxV = Hi;
    if (Lo < MinV) MinV = Lo;
  }
  // Band series widen the range by their second values in a separate pass.
  if (FChartType == ctBand)
    for (Integer I = First; I <= Last; ++I) {
      TChartPoint P = GetPoint(I);
      if (!P.Defined) continue;
      Hi = Lo = P.SecondValue;
      if (Hi > MaxV) MaxV = Hi;
      if (Lo < MinV) MinV = Lo;
    }
  if (C) {
    // The chart gets the raw extremes before any percentage fix, zero base or margin.
    C->SetSerieMaxValue(MaxV);
    C->SetSerieMinValue(MinV);
  }
  bool Perc = FChartType == ctStackedPercArea || FChartType == ctStackedPercBar;
  if (FAutoRange != arDisabled) {
    FSerieMax = MaxV;
    FSerieMin = MinV;
    if (Perc) {
      FSerieMax = 100;
      FSerieMin = 0;
    }
    if (FAutoRange == arEnabledZeroBased || FAutoRange == arCommonZeroBased) FSerieMin = 0;
    // The common modes stop here: no margin is added and FMaximumValue and FMinimumValue keep
    // their values.
    if (FAutoRange == arCommon || FAutoRange == arCommonZeroBased) return;
    // With max 90, min 10 and a 10% margin, arEnabled gives 98 and 2; a zero-based range starts at
    // 0, so M is 9 and the result is 0 to 99.
    double M = FRangePercentMargin * std::fabs(FSerieMax - FSerieMin) / 100;
    FSerieMax += M;
    if (FAutoRange == arEnabled) FSerieMin -= M;
    FMaximumValue = FSerieMax;
    FMinimumValue = FSerieMin;
  } else if (!C || C->Series().Mode() == cmInit) {
    FSerieMax = Perc ? 100 : FMaximum;
    FSerieMin = Perc ? 0 : FMinimum;
    FMaximumValue = FSerieMax;
    FMinimumValue = FSerieMin;
  }
}

double TChartSerie::GetMaximumValue() const {
  // Starting at 0, an all-negative serie returns 0; undefined points are included, as in
  // GetTotalPoints.
  double M = 0;
  Integer N = GetPointsCount();
  for (Integer I = 0; I < N; ++I) M = std::max(M, GetPoint(I).SingleValue);
  return M;
}

double TChartSerie::GetTotalPoints() const {
  double T = 0;
  Integer N = GetPointsCount();
  for (Integer I = 0; I < N; ++I) T += GetPoint(I).SingleValue;
  return T;
}

double TChartSerie::GetPieTotal() const {
  double T = 0;
  Integer N = GetPointsCount();
  for (Integer I = 0; I < N; ++I) {
    TChartPoint P = GetPoint(I);
    // Only defined, positive values count, so negative slices add nothing to the pie total.
    if (P.Defined && P.SingleValue > 0) T += P.SingleValue;
  }
  return T;
}

static const TFormatSettings& SettingsOf(const TChartSerie& S) {
  // Without a chart the global format settings apply.
  return S.Chart() ? S.Chart()->FormatSettings() : FormatSettings;
}

String TChartSerie::FormatValue(double Value) const {
  // An empty format gives empty text rather than a number.
  if (FValueFormat.empty()) return String();
  try {
    if (FValueFormatType == vftFloat) return FormatFloat(FValueFormat, Value, SettingsOf(*this));
    // Any other format type passes the value as the single argument of Format.
    return Format(SettingsOf(*this), FValueFormat, {Value});
  } catch (const Exception&) {
    // A format that does not take a number shows the number plainly.
    return FloatToStr(Value, SettingsOf(*this));
  }
}

String TChartSerie::GetPercentageValue(double SingleValue) const {
  double Total = GetPieTotal();
  // A value equal to a nonzero total gives "100" even when no format is set.
  if (SingleValue == Total && Total != 0) return u"100";
  if (FValueFormat.empty()) return String();
  // E.g. 25 of a total of 200 formats 12.5; non-positive values or totals give 0.
  double P = (Total > 0 && SingleValue > 0) ? SingleValue / Total * 100 : 0;
  return FormatValue(P);
}

// The point index of draw index I; -1 past the Integer range.
static Integer PointIndexOf(const TChartSerie& S, Integer I) {
  TVivIzude* C = S.Chart();
  const Int64 From = C ? C->Range().RangeFrom() : 0;
  const Int64 P = From >= 0 ? I + From : I;
  return P <= std::numeric_limits<Integer>::max() ? static_cast<Integer>(P) : -1;
}

double TChartSerie::GetStackedValue(Integer I) const {
  Integer P = PointIndexOf(*this, I);
  if (P < 0 || P >= GetPointsCount()) return 0;
  // With value totals on, a stacked serie returns the running sum of all series up to and
  // including itself in its group; e.g. 10, 20 and 5 at a point give 35 for the third.
  if (FCollection && FCollection->SerieValueTotals() && IsStackedType(FChartType)) {
    double Sum = 0;
    Integer Me = Index();
    for (Integer J = 0; J <= Me; ++J) {
      const TChartSerie& S = FCollection->Items(J);
      if (S.GroupIndex() == FGroupIndex && P < S.GetPointsCount()) Sum += S.GetPoint(P).SingleValue;
    }
    return Sum;
  }
  return GetPoint(P).SingleValue;
}

String TChartSerie::GetStackedValueString(Integer I) const {
  try {
    // XY and Gantt types index points directly; the others shift by the range start.
    Integer P = (IsXYType(FChartType) || FChartType == ctGantt) ? I : PointIndexOf(*this, I);
    double Total = 0;
    if (FCollection)
      for (Integer J = 0; J < FCollection->Count(); ++J) {
        const TChartSerie& S = FCollection->Items(J);
        // Total covers every serie of the group, ahead of the point check, for the percentage
        // case.
        if (S.GroupIndex() == FGroupIndex && P >= 0 && P < S.GetPointsCount()) Total += S.GetPoint(P).SingleValue;
      }
    if (P < 0 || P >= GetPointsCount()) return String();
    double V = GetStackedValue(I);
    switch (FValueType) {
      case cvNormal:
        return FormatValue(V);
      case cvPercentage:
        // E.g. a stacked value of 30 in a group total of 120 gives "25%" after formatting; a zero
        // total gives empty text.
        return Total != 0 ? FormatValue(V / Total * 100) + u"%" : String();
      default:
        return String();
    }
  } catch (const std::exception&) {
    // Any standard exception while computing turns into the text "NAN".
    return u"NAN";
  }
}

double TChartSerie::GetStackedPercValue(double SV, Integer I) const {
  TVivIzude* C = Chart();
  const Int64 From = C ? C->Range().RangeFrom() : 0;
  const Int64 P = From < 0 ? I - From : I;
  double A = 0, B = 0;
  if (FCollection)
    for (Integer J = 0; J < FCollection->Count(); ++J) {
      const TChartSerie& S = FCollection->Items(J);
      if (P < 0 || P >= S.GetPointsCount()) continue;
      TChartPoint Pt = S.GetPoint(static_cast<Integer>(P));
      if (!Pt.Defined) continue;
      // A sums the stacked-percent-area values of all groups and B the stacked-percent-bar values
      // of this serie's group; undefined points are skipped.
      if (S.ChartType() == ctStackedPercArea) A += Pt.SingleValue;
      if (S.ChartType() == ctStackedPercBar && S.GroupIndex() == FGroupIndex) B += Pt.SingleValue;
    }
  // Stacked and stacked-percent areas divide by A, stacked-percent bars by B, each giving 0 when
  // its sum is 0.
  if (FChartType == ctStackedArea || FChartType == ctStackedPercArea) return A == 0 ? 0 : SV / A * 100;
  if (FChartType == ctStackedPercBar) return B == 0 ? 0 : SV / B * 100;
  return 0;
}

double TChartSerie::GetStackedTotal(Integer I) const {
  TVivIzude* C = Chart();
  const Int64 From = C ? C->Range().RangeFrom() : 0;
  const Int64 P = From < 0 ? I - From : I;
  double B = 0;
  if (FCollection)
    for (Integer J = 0; J < FCollection->Count(); ++J) {
      const TChartSerie& S = FCollection->Items(J);
      // Only defined stacked-percent-bar points of this serie's group add to the total.
      if (P < 0 || P >= S.GetPointsCount() || S.ChartType() != ctStackedPercBar || S.GroupIndex() != FGroupIndex)
        continue;
      TChartPoint Pt = S.GetPoint(static_cast<Integer>(P));
      if (Pt.Defined) B += Pt.SingleValue;
    }
  return B;
}

double TChartSerie::GetPrevSerieStackedValue(Integer PointIndex) const {
  Integer Me = Index();
  // The first serie, or one outside a collection, returns its own value at the point.
  if (Me <= 0) return (PointIndex >= 0 && PointIndex < GetPointsCount()) ? GetPoint(PointIndex).SingleValue : 0;
  if (PointIndex < 0) return 0;
  const TChartSerie& Prev = FCollection->Items(Me - 1);
  return PointIndex < Prev.GetPointsCount() ? Prev.GetPoint(PointIndex).SingleValue : 0;
}

// Idx is the collection index up to which stacked bars are summed.
double TChartSerie::GetNextValuePyramid(Integer Idx, Integer I) const {
  if (Idx < 0) return 0;
  Integer P = PointIndexOf(*this, I);
  if (P < 0 || P >= GetPointsCount()) return 0;
  double R = 0;
  switch (FChartType) {
    case ctBar:
    case ctLineBar:
    case ctHistogram:
    case ctLineHistogram:
      R = GetPoint(P).SingleValue;
      break;
    case ctStackedBar:
    case ctStackedPercBar:
      for (Integer J = 0; J <= Idx && J < FCollection->Count(); ++J) {
        const TChartSerie& S = FCollection->Items(J);
        // Only series of the same stacked type and group add, so mixed types in a group stay
        // apart.
        if (S.ChartType() == FChartType && S.GroupIndex() == FGroupIndex && P < S.GetPointsCount())
          R += S.GetPoint(P).SingleValue;
      }
      if (FChartType == ctStackedPercBar) R = GetStackedPercValue(R, I);
      break;
    default:
      return 0;
  }
  // The logarithmic scale applies after stacking and percentage.
  return FLogarithmic ? SafeLog10(R) : R;
}

double TChartSerie::GetTotalSeriesValuePyramid(Integer I) const {
  Integer P = PointIndexOf(*this, I);
  if (P < 0 || P >= GetPointsCount()) return 0;
  double R = 0;
  if (FChartType == ctBar || FChartType == ctLineBar || FChartType == ctHistogram || FChartType == ctLineHistogram)
    R = GetPoint(P).SingleValue;
  else if (FCollection)
    for (Integer J = 0; J < FCollection->Count(); ++J) {
      const TChartSerie& S = FCollection->Items(J);
      if (S.GroupIndex() != FGroupIndex) continue;
      if (S.ChartType() == ctStackedBar && P < S.GetPointsCount()) R += S.GetPoint(P).SingleValue;
      // Any stacked-percent bar in the group makes the total 100, whatever the stacked bars added.
      if (S.ChartType() == ctStackedPercBar) R = 100;
    }
  return FLogarithmic ? SafeLog10(R) : R;
}

TDateTime TChartSerie::ConvertDateToXDate(TDateTime Date) const {
  TVivIzude* C = Chart();
  TChartUnitType U = C ? C->XAxis().UnitType() : utNumber;
  Word Y, M, D, H, N, S, MS;
  DecodeDateTime(Date, Y, M, D, H, N, S, MS);
  // Each case cuts the date down to the start of its unit: 14:37 with utHour gives 14:00; utWeek
  // keeps the day, like utDay.
  switch (U) {
    case utNumber:
      return Date;
    case utDay:
    case utWeek:
      return EncodeDate(Y, M, D);
    case utMonth:
      return EncodeDate(Y, M, 1);
    case utYear:
      return EncodeDate(Y, 1, 1);
    case utHour:
      return EncodeDateTime(Y, M, D, H, 0, 0, 0);
    case utMinute:
      return EncodeDateTime(Y, M, D, H, N, 0, 0);
    case utSecond:
      return EncodeDateTime(Y, M, D, H, N, S, 0);
    case utMilliSecond:
      return EncodeDateTime(Y, M, D, H, N, S, MS);
  }
  return Date;
}

TDateTime TChartSerie::GetXTimeStamp(Integer ValueIndex) const {
  TVivIzude* C = Chart();
  if (!C) return 0;
  TDateTime Start = ConvertDateToXDate(C->Range().StartDate());
  // Adds ValueIndex units to the cut-down range start: with utWeek index 3 is 21 days on; months
  // and years step through IncMonth so month lengths count.
  switch (C->XAxis().UnitType()) {
    case utDay:
      return Start + ValueIndex;
    case utWeek:
      return Start + 7.0 * ValueIndex;
    case utMonth:
      return IncMonth(Start, ValueIndex);
    case utYear:
      return IncMonth(Start, 12 * ValueIndex);
    case utHour:
      return Start + ValueIndex / 24.0;
    case utMinute:
      return Start + ValueIndex / 1440.0;
    case utSecond:
      return Start + ValueIndex / 86400.0;
    case utMilliSecond:
      return Start + ValueIndex / 86400000.0;
    default:
      return Start;
  }
}

// ---------------------------------------------------------------- geometry
bool TChartSerie::IsHorizontal() const { return FCollection && FCollection->IsHorizontal(); }

Integer TChartSerie::ValueToX(double Value, const TRect& R) const {
  TVivIzude* C = Chart();
  double SX = (C && C->XScale() > 0) ? C->XScale() : 1;
  double Start = C ? C->GetXScaleStart() : 0;
  Integer From = C ? C->Range().RangeFrom() : 0;
  Integer Base = IsHorizontal() ? R.Top : R.Left;
  // With XScale 10, scale start 5, range start 20 and R.Left 50, value 23 maps to 35 + 50 - 1 =
  // 84; a non-positive XScale counts as 1.
  return RoundI((Value - From) * SX + Start) + Base - 1;
}

double TChartSerie::XToValue(Integer Value, const TRect& R) const {
  TVivIzude* C = Chart();
  double SX = (C && C->XScale() > 0) ? C->XScale() : 1;
  double Start = C ? C->GetXScaleStart() : 0;
  Integer From = C ? C->Range().RangeFrom() : 0;
  Integer Base = IsHorizontal() ? R.Top : R.Left;
  return (Value - Base - Start) / SX + From;
}

Integer TChartSerie::ValueToY(double Value, const TRect& R) const {
  // A non-positive Y scale counts as 1.
  double SY = FYScale > 0 ? FYScale : 1;
  if (IsHorizontal()) return RoundI(R.Left + SY * (Value - FMinimumValue));
  // Vertical series grow upward from R.Bottom: with scale 2, minimum 10 and R.Bottom 300, value 60
  // lands at 200; horizontal ones grow right from R.Left.
  return RoundI(R.Bottom - SY * (Value - FMinimumValue));
}

double TChartSerie::YToValue(Integer Value, const TRect& R) const {
  double SY = FYScale > 0 ? FYScale : 1;
  if (IsHorizontal()) return FMinimumValue + (Value - R.Left) / SY;
  return FMinimumValue + (R.Bottom - Value) / SY;
}

TRect TChartSerie::GetPieRectangle(Integer Idx, const TRect& R) const {
  Integer W = R.Right - R.Left, Left = R.Left;
  // In stacked donut mode all donuts take one slot, all half donuts one, and both kinds together
  // still one; e.g. 3 donuts and 2 pies in 600 pixels give 3 slots of 200 with Left left at
  // R.Left.
  if ((FChartType == ctDonut || FChartType == ctHalfDonut) && FCollection && FCollection->DonutMode() == dmStacked) {
    Integer A = FCollection->GetCountChartType(ctDonut), B = FCollection->GetCountChartType(ctHalfDonut);
    if (A > 0 && B == 0) A = 1;
    if (B > 0 && A == 0) B = 1;
    if (A > 0 && B > 0) A = 1, B = 0;
    Integer N = A + B + FCollection->GetCountChartType(ctPie) + FCollection->GetCountChartType(ctHalfPie) +
                FCollection->GetCountChartType(ctFunnel);
    W = N > 0 ? W / N : W;
  } else if (!IsSpiderType(FChartType)) {
    Integer N = FCollection ? FCollection->Count() : 1;
    if (N < 1) N = 1;
    W = W / N;
    Left = R.Left + Idx * W;
  }
  return {Left, R.Top, Left + W, R.Bottom};
}

static void PlaceIn(TChartSeriePiePosition Pos, const TRect& P, Integer HalfW, Integer HalfH, Integer& X, Integer& Y) {
  // Every edge position keeps a 5-pixel margin and is inset by the half-extent so the shape stays
  // inside P; an unknown position gives (0, 0).
  Integer CX = P.Left + (P.Right - P.Left) / 2, CY = P.Top + (P.Bottom - P.Top) / 2;
  switch (Pos) {
    case spTopLeft:
      X = P.Left + 5 + HalfW;
      Y = P.Top + 5 + HalfH;
      break;
    case spTopRight:
      X = P.Right - HalfW - 5;
      Y = P.Top + 5 + HalfH;
      break;
    case spTopCenter:
      X = CX;
      Y = P.Top + 5 + HalfH;
      break;
    case spBottomLeft:
      X = P.Left + HalfW + 5;
      Y = P.Bottom - HalfH - 5;
      break;
    case spBottomRight:
      X = P.Right - HalfW - 5;
      Y = P.Bottom - HalfH - 5;
      break;
    case spBottomCenter:
      X = CX;
      Y = P.Bottom - HalfH - 5;
      break;
    case spCenterLeft:
      X = P.Left + HalfW + 5;
      Y = CY;
      break;
    case spCenterCenter:
      X = CX;
      Y = CY;
      break;
    case spCenterRight:
      X = P.Right - 5 - HalfW;
      Y = CY;
      break;
    default:
      X = 0;
      Y = 0;
      break;
  }
}

TPoint TChartSerie::GetPieCenter(const TRect& Pbr) const {
  // Half the pie size is passed as both half-extents, and the pie's own Left and Top offsets are
  // added afterwards.
  Integer R = FPie->GetPieSize() / 2, X, Y;
  PlaceIn(FPie->Position(), Pbr, R, R, X, Y);
  return {FPie->Left() + X, FPie->Top() + Y};
}

TPoint TChartSerie::GetLegendCenter(const TRect& Pbr, Integer Width, Integer Height) const {
  Integer X, Y;
  // The legend's position and offsets are used here rather than the pie's.
  PlaceIn(FPie->LegendPosition(), Pbr, Width, Height, X, Y);
  return {FPie->LegendOffsetLeft() + X, FPie->LegendOffsetTop() + Y};
}

TRect TChartSerie::GetFunnelRectangle(const TRect& R) const {
  Integer W0 = R.Width(), H0 = R.Height();
  // Pixel sizes are taken as they are and percentages scale the rectangle; e.g. 50% of a 400-wide
  // rectangle is 200, centred at R.Left + 100; other types fill it.
  Integer W = FFunnelWidthType == fstPixels       ? FFunnelWidth
              : FFunnelWidthType == fstPercentage ? RoundI(FFunnelWidth / 100.0 * W0)
                                                  : W0;
  Integer H = FFunnelHeightType == fstPixels       ? FFunnelHeight
              : FFunnelHeightType == fstPercentage ? RoundI(FFunnelHeight / 100.0 * H0)
                                                   : H0;
  Integer Left = R.Left + W0 / 2 - W / 2, Top = R.Top + H0 / 2 - H / 2;
  // Left, right, top and bottom positions then pin the funnel to those edges; centre positions
  // keep the centred value.
  switch (FPie->Position()) {
    case spTopLeft:
    case spBottomLeft:
    case spCenterLeft:
      Left = R.Left;
      break;
    case spTopRight:
    case spBottomRight:
    case spCenterRight:
      Left = R.Right - W;
      break;
    default:
      break;
  }
  switch (FPie->Position()) {
    case spTopLeft:
    case spTopRight:
    case spTopCenter:
      Top = R.Top;
      break;
    case spBottomLeft:
    case spBottomRight:
    case spBottomCenter:
      Top = R.Bottom - H;
      break;
    default:
      break;
  }
  Left += FPie->Left();
  Top += FPie->Top();
  return {Left, Top, Left + W, Top + H};
}

Integer TChartSerie::GetQuadrant(double CX, double CY, double PX, double PY) {
  // In screen coordinates, with centre (10, 10): (15, 5) gives 0, (5, 5) gives 1, (5, 15) gives 2
  // and (15, 15) gives 3; points on the axes fall into 0, 2 or 1 as the tests order them.
  if (PX >= CX && PY <= CY) return 0;
  if (PX > CX && PY > CY) return 3;
  if (PX <= CX && PY > CY) return 2;
  return 1;
}

bool TChartSerie::PointInPie(double X, double Y, double CX, double CY, double STA, double SWA) const {
  double Dist = std::hypot(X - CX, Y - CY);
  // The slices' convention: counter-clockwise on the screen, y pointing down.
  double A = std::atan2(CY - Y, X - CX) * 180.0 / std::numbers::pi;
  // With start 350 and end 370 the sweep is 20; a point at 5 degrees gives fmod(-345, 360) + 360 =
  // 15, which lies inside.
  double Sweep = SWA - STA;
  bool InAngle;
  if (Sweep >= 360)
    InAngle = true;
  else if (Sweep <= 0)
    InAngle = false;
  else {
    double D = std::fmod(A - STA, 360.0);
    if (D < 0) D += 360;
    InAngle = D <= Sweep;
  }
  if (!InAngle) return false;
  // Ring types also need the distance beyond the inner radius; types that are not pie-like never
  // hit.
  if (IsRingType(FChartType)) return Dist < FPie->GetPieSize() / 2.0 && Dist > FPie->GetPieInnerSize() / 2.0;
  if (IsPieLikeType(FChartType)) return Dist < FPie->GetPieSize() / 2.0;
  return false;
}

bool TChartSerie::PointInFunnel(Integer X, Integer Y, const TFunnelPoint& Pt) {
  const Integer XS[4] = {Pt.X0, Pt.X1, Pt.X2, Pt.X3}, YS[4] = {Pt.Y0, Pt.Y1, Pt.Y2, Pt.Y3};
  bool Result = false;
  // Counts crossings of a horizontal ray to the left with the four edges (even-odd rule); the
  // half-open y test skips horizontal edges, so their zero height is never divided by.
  for (int I = 0, J = 3; I < 4; J = I++) {
    if (((YS[I] <= Y && Y < YS[J]) || (YS[J] <= Y && Y < YS[I])) &&
        X < static_cast<double>(XS[J] - XS[I]) * (Y - YS[I]) / (YS[J] - YS[I]) + XS[I])
      Result = !Result;
  }
  return Result;
}

Integer TChartSerie::GetXYPoint(Integer X, Integer Y) const {
  Integer N = GetPointsCount();
  if (N == 0 || !FCollection) return -1;
  TRect R = FCollection->SeriesRectangle();
  // First finds the point nearest in X value; the ties keep the earliest.
  double XV = XToValue(X, R), Best = std::numeric_limits<double>::max();
  Integer BestI = 0;
  for (Integer I = 0; I < N; ++I) {
    double D = std::fabs(GetPoint(I).SingleXValue - XV);
    if (D < Best) Best = D, BestI = I;
  }
  double XVal = GetPoint(BestI).SingleXValue;
  Integer Result = BestI;
  double BestY = std::numeric_limits<double>::max();
  // Then, among points with exactly that X value, picks the one nearest the click in Y pixels.
  for (Integer I = 0; I < N; ++I) {
    TChartPoint P = GetPoint(I);
    if (P.SingleXValue != XVal) continue;
    double D = std::fabs(static_cast<double>(ValueToY(P.SingleValue, R)) - Y);
    if (D < BestY) BestY = D, Result = I;
  }
  return Result;
}

static Integer BarWidthFor(const TChartSerie& S, Integer N, double ScaleX) {
  TVivIzude* C = S.Chart();
  double Step;
  // The step is the pixel distance between the first two drawn points, or the chart's X scale when
  // fewer than two are drawn.
  if (S.DrawPoints.size() < 2)
    Step = RoundI(C ? C->XScale() : 0);
  else
    Step = S.IsHorizontal() ? S.DrawPoints[1].Y - S.DrawPoints[0].Y : S.DrawPoints[1].X - S.DrawPoints[0].X;
  double Gap = 0;
  if (S.Collection()) {
    if (S.Collection()->BarChartSpacingType() == wtPixels)
      Gap = S.Collection()->BarChartSpacing();
    else
      Gap = RoundI(Step * S.Collection()->BarChartSpacing() / 100.0);
  }
  double W;
  // A pixel width only scales by ScaleX; a percentage width shares the step less the gap, e.g.
  // step 40, 25% spacing (gap 10), 3 bars and width 80% give 8; the result is at least 1.
  if (S.ValueWidthType() == wtPixels)
    W = S.ValueWidth() * ScaleX;
  else {
    if (N < 1) return 1;
    W = (Step - Gap) / N * S.ValueWidth() / 100.0;
  }
  return std::max(1, RoundI(W));
}

Integer TChartSerie::GetBarWidth(double ScaleX) const {
  Integer N = 0;
  if (FCollection) {
    // Stacked types count their groups, other bars every bar-like serie, so side-by-side bars
    // share the step.
    if (FChartType == ctStackedBar || FChartType == ctStackedPercBar)
      N = FCollection->GetCountGroupedChartType(FChartType);
    else
      N = FCollection->GetCountChartType(ctBar) + FCollection->GetCountChartType(ctLineBar) +
          FCollection->GetCountChartType(ctHistogram) + FCollection->GetCountChartType(ctLineHistogram);
  }
  return BarWidthFor(*this, N, ScaleX);
}

Integer TChartSerie::GetHistogramBarWidth(double ScaleX) const {
  Integer N =
      FCollection ? FCollection->GetCountChartType(ctHistogram) + FCollection->GetCountChartType(ctLineHistogram) : 0;
  if (N < 1) return 1;
  return BarWidthFor(*this, N, ScaleX);
}

Integer TChartSerie::GetGanttOffset() const {
  Integer Sum = 0, Me = Index();
  // Each earlier Gantt serie adds its height plus spacing on both sides: two of height 20 and
  // spacing 3 give 52.
  for (Integer J = 0; J < Me; ++J) {
    const TChartSerie& S = FCollection->Items(J);
    if (S.ChartType() == ctGantt) Sum += S.GanttHeight() + 2 * S.GanttSpacing();
  }
  return Sum;
}

Integer TChartSerie::GetXAxisGroupLevelHeight(Integer Level) const {
  TMeasuringCanvas Canvas(Chart() ? Chart()->TextMeasurer() : TFixedTextMeasurer::Default());
  Integer Result = 0;
  // Takes the tallest caption plus its spacing on both sides among the visible groups of the
  // level; no such group gives 0.
  for (Integer I = 0; I < FXAxisGroups->Count(); ++I) {
    const TChartSerieXAxisGroup& G = FXAxisGroups->Items(I);
    if (!G.Visible() || G.Level() != Level) continue;
    Canvas.Font = G.Font();
    Result = std::max(Result, Canvas.TextHeight(G.Caption()) + 2 * G.Spacing());
  }
  return Result;
}
