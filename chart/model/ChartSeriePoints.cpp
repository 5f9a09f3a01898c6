// The point store of a serie and the append family.
#include <limits>

#include "chart/model/ChartSerie.h"
#include "chart/model/VivIzude.h"

// InitChartPoint gives the fallback point that GetPoint and GetChartPoint start from. It is a
// value-initialised record marked Defined, with four colours set to clNone and a vertical
// gradient. AppendPoint does not use it: appended records set only Color and ColorTo to clNone, so
// their TextColor, BorderColor and GradientDirection keep their zero values.
void InitChartPoint(TChartPoint& P) {
  P = TChartPoint{};
  P.Defined = true;
  P.Color = P.ColorTo = P.TextColor = P.BorderColor = clNone;
  P.GradientDirection = cgdVertical;
}

// Copy-on-write for the shared point store. When another shared_ptr owner still references the
// array, this serie takes a private copy before changing it, so the other owner's points stay as
// they were. Callers must detach before any resize, erase or clear.
void TChartSerie::DetachPoints() {
  if (FPoints.use_count() > 1) FPoints = std::make_shared<TChartPointArray>(*FPoints);
}

// With no chart, GetPoint returns the fallback point without looking at the store. Otherwise it
// copies the stored record when the index is inside the store, and always passes the point to
// DoGetPoint, which may overwrite it. For example, with 3 stored points and AIndex 5, DoGetPoint
// receives the fallback point and may supply one that was never stored.
TChartPoint TChartSerie::GetPoint(Integer AIndex) const {
  TChartPoint P;
  InitChartPoint(P);
  TVivIzude* C = Chart();
  if (!C) return P;
  if (AIndex >= 0 && AIndex < static_cast<Integer>(FPoints->size())) P = (*FPoints)[AIndex];
  C->DoGetPoint(Index(), AIndex, P);
  return P;
}

// The store size is passed by reference to DoGetNumberOfPoints, so the chart may report more or
// fewer points than are stored. Without a chart the count is 0.
Integer TChartSerie::GetPointsCount() const {
  TVivIzude* C = Chart();
  if (!C) return 0;
  Integer Count = static_cast<Integer>(FPoints->size());
  C->DoGetNumberOfPoints(Index(), Count);
  // The reported count is not the append position: FLastPoint stays as the
  // append family left it.
  return Count;
}

// GetChartPoint checks the bound against the reported count, not the store size, so points
// supplied through DoGetPoint are reachable. An index out of range returns the fallback point with
// Defined false. With a count of 0, the upper bound is -1 and every index falls through to that
// undefined point.
TChartPoint TChartSerie::GetChartPoint(Integer Index) const {
  if (Index >= 0 && Index <= GetPointsCount() - 1) return GetPoint(Index);
  TChartPoint P;
  InitChartPoint(P);
  P.Defined = false;
  return P;
}

// Maps a drawing index to a data index. For series that are not XY and not Gantt, and only when
// the chart's range start is non-negative, the range start is added. For example, RangeFrom 100
// and Index 3 give point 103. The sum is formed in Int64, and a result above the Integer maximum
// becomes -1, which GetChartPoint answers with an undefined point.
TChartPoint TChartSerie::GetChartPointFromDrawPoint(Integer Index) const {
  TVivIzude* C = Chart();
  Int64 P = Index;
  if (C && C->Range().RangeFrom() >= 0 && !IsXYType(FChartType) && FChartType != ctGantt) P += C->Range().RangeFrom();
  return GetChartPoint(P <= std::numeric_limits<Integer>::max() ? static_cast<Integer>(P) : -1);
}

// An index out of range leaves Point untouched, so callers must give it a usable value before the
// call.
void TChartSerie::GetDrawPoint(Integer Index, TPoint& Point) const {
  if (Index >= 0 && Index < static_cast<Integer>(DrawPoints.size())) Point = DrawPoints[Index];
}

// A negative size is treated as 0. Existing records below Size are kept, and FLastPoint is set to
// the new size so the next append lands right after the last record.
void TChartSerie::SetArraySize(Integer Size) {
  if (Size < 0) Size = 0;
  DetachPoints();
  FPoints->resize(Size);
  FLastPoint = Size;
}

// Detaching first means clearing affects only this serie's copy of the points.
void TChartSerie::ClearPoints() {
  DetachPoints();
  FPoints->clear();
  FLastPoint = 0;
}

// The range check comes before DetachPoints, so an ignored index never triggers a copy of the
// store.
void TChartSerie::RemovePoint(Integer PointIndex) {
  if (PointIndex < 0 || PointIndex >= static_cast<Integer>(FPoints->size())) return;
  DetachPoints();
  FPoints->erase(FPoints->begin() + PointIndex);
  // The append position follows the store, so the next append lands right
  // after the last remaining point.
  FLastPoint = static_cast<Integer>(FPoints->size());
}

// SetSinglePoint overwrites a stored record in place and does nothing for an index outside the
// store. It also resets Color and ColorTo to clNone, so any per-point colours are dropped.
// Multi-value fields and the append position are left as they were.
void TChartSerie::SetSinglePoint(double SinglePoint, Integer Index) {
  if (Index < 0 || Index >= static_cast<Integer>(FPoints->size())) return;
  TChartPoint& P = (*FPoints)[Index];
  P.SingleValue = SinglePoint;
  P.Defined = true;
  P.ValueType = cpvSingle;
  P.Color = P.ColorTo = clNone;
}

// SetSingleDateTime works like SetSinglePoint but changes only TimeStamp; SingleValue keeps its
// earlier value.
void TChartSerie::SetSingleDateTime(TChartDate SingleDateTime, Integer Index) {
  if (Index < 0 || Index >= static_cast<Integer>(FPoints->size())) return;
  TChartPoint& P = (*FPoints)[Index];
  P.TimeStamp = SingleDateTime.Value;
  P.Defined = true;
  P.ValueType = cpvSingle;
  P.Color = P.ColorTo = clNone;
}

// HighPoint is written to SingleValue as well as HighValue. Unlike the single-value setters, this
// one keeps the point's colours.
void TChartSerie::SetMultiPoints(double HighPoint, double LowPoint, double OpenPoint, double ClosePoint,
                                 Integer Index) {
  if (Index < 0 || Index >= static_cast<Integer>(FPoints->size())) return;
  TChartPoint& P = (*FPoints)[Index];
  P.SingleValue = P.HighValue = HighPoint;
  P.LowValue = LowPoint;
  P.OpenValue = OpenPoint;
  P.CloseValue = ClosePoint;
  P.Defined = true;
  P.ValueType = cpvMulti;
}

// AppendPoint grows the store by one and returns a reference to the new last record. For example,
// size 4 sets FLastPoint to 5, resizes to 5 and returns element 4. The reference is valid only
// until the store changes again. Because FinishAppend may erase point 0, every caller fills the
// record before calling FinishAppend.
TChartPoint& TChartSerie::AppendPoint() {
  DetachPoints();
  // The store and the append position agree (every operation keeps them
  // so); growing by one zero-fills the new record.
  FLastPoint = static_cast<Integer>(FPoints->size()) + 1;
  FPoints->resize(FLastPoint);
  TChartPoint& P = FPoints->back();
  P.Color = P.ColorTo = clNone;
  P.Defined = true;
  return P;
}

// A limit of -1 means unlimited. For example, with a limit of 3, the fourth append makes
// FLastPoint 4, which is greater than 3, so point 0 is removed and RemovePoint resets FLastPoint
// to 3.
void TChartSerie::FinishAppend() {
  // One oldest point per append: lowering the limit never drops points at once.
  if (FMaximumPoints != -1 && FMaximumPoints < FLastPoint && !FPoints->empty()) RemovePoint(0);
}

// AppendFilled works for any argument struct with a const Fill(TChartPoint&). It keeps the
// required order: append, then fill, then trim.
template <class TArgs>
void TChartSerie::AppendFilled(const TArgs& Args) {
  TChartPoint& P = AppendPoint();
  Args.Fill(P);
  FinishAppend();
}

// ---------------------------------------------------------------- AddSinglePoint
void TChartSerie::AddSinglePoint(double V) { AddSinglePoint(V, clNone, true, String()); }
// Each short form forwards to one of the two full forms with clNone, Defined true and an empty
// legend text. The forms that take a TChartDate go to the full form that also sets TimeStamp.
void TChartSerie::AddSinglePoint(double V, bool Defined) { AddSinglePoint(V, clNone, Defined, String()); }
void TChartSerie::AddSinglePoint(double V, TChartDate D) { AddSinglePoint(V, D, clNone, true, String()); }
void TChartSerie::AddSinglePoint(double V, TChartDate D, bool Defined) {
  AddSinglePoint(V, D, clNone, Defined, String());
}
void TChartSerie::AddSinglePoint(double V, TColor C) { AddSinglePoint(V, C, true, String()); }
void TChartSerie::AddSinglePoint(double V, TColor C, bool Defined) { AddSinglePoint(V, C, Defined, String()); }
void TChartSerie::AddSinglePoint(double V, TChartDate D, TColor C) { AddSinglePoint(V, D, C, true, String()); }
void TChartSerie::AddSinglePoint(double V, TChartDate D, TColor C, bool Defined) {
  AddSinglePoint(V, D, C, Defined, String());
}
void TChartSerie::AddSinglePoint(double V, const String& X) { AddSinglePoint(V, clNone, true, X); }
void TChartSerie::AddSinglePoint(double V, bool Defined, const String& X) { AddSinglePoint(V, clNone, Defined, X); }
void TChartSerie::AddSinglePoint(double V, TChartDate D, const String& X) { AddSinglePoint(V, D, clNone, true, X); }
void TChartSerie::AddSinglePoint(double V, TChartDate D, bool Defined, const String& X) {
  AddSinglePoint(V, D, clNone, Defined, X);
}
void TChartSerie::AddSinglePoint(double V, TColor C, const String& X) { AddSinglePoint(V, C, true, X); }
// The full undated form. ColorTo keeps the clNone set by AppendPoint, and TimeStamp keeps its zero
// value.
void TChartSerie::AddSinglePoint(double V, TColor C, bool Defined, const String& X) {
  TChartPoint& P = AppendPoint();
  P.SingleValue = V;
  P.Color = C;
  P.Defined = Defined;
  P.ValueType = cpvSingle;
  P.LegendValue = X;
  FinishAppend();
}
void TChartSerie::AddSinglePoint(double V, TChartDate D, TColor C, const String& X) {
  AddSinglePoint(V, D, C, true, X);
}
void TChartSerie::AddSinglePoint(double V, TChartDate D, TColor C, bool Defined, const String& X) {
  TChartPoint& P = AppendPoint();
  P.SingleValue = V;
  P.TimeStamp = D.Value;
  P.Color = C;
  P.Defined = Defined;
  P.ValueType = cpvSingle;
  P.LegendValue = X;
  FinishAppend();
}
// This gradient form has no Defined parameter, so the point stays Defined as AppendPoint left it.
void TChartSerie::AddSinglePoint(double V, TColor C, TColor CT, const String& X) {
  TChartPoint& P = AppendPoint();
  P.SingleValue = V;
  P.Color = C;
  P.ColorTo = CT;
  P.ValueType = cpvSingle;
  P.LegendValue = X;
  FinishAppend();
}
// Start goes to SingleValue and End to SingleXValue. This is the only single-value form that sets
// BorderColor, TextColor and GradientDirection from the caller.
void TChartSerie::AddSinglePoint(double Start, double End, const String& Text, TColor C, TColor CT, TColor BC,
                                 TColor TC, TChartGradientDirection GD) {
  TChartPoint& P = AppendPoint();
  P.SingleValue = Start;
  P.SingleXValue = End;
  P.LegendValue = Text;
  P.Color = C;
  P.ColorTo = CT;
  P.BorderColor = BC;
  P.TextColor = TC;
  P.GradientDirection = GD;
  P.ValueType = cpvSingle;
  FinishAppend();
}
// The date-range counterpart: Start and End go to TimeStamp and TimeXStamp, while SingleValue
// keeps its zero value.
void TChartSerie::AddSinglePoint(const String& Text, TChartDate Start, TChartDate End, TColor C, TColor CT, TColor BC,
                                 TColor TC, TChartGradientDirection GD) {
  TChartPoint& P = AppendPoint();
  P.LegendValue = Text;
  P.TimeStamp = Start.Value;
  P.TimeXStamp = End.Value;
  P.Color = C;
  P.ColorTo = CT;
  P.BorderColor = BC;
  P.TextColor = TC;
  P.GradientDirection = GD;
  P.ValueType = cpvSingle;
  FinishAppend();
}

// ---------------------------------------------------------------- AddSingleXYPoint
// One full form; the others fill it in.
namespace {
// TXYArgs holds every field an XY append can set. Its member order must match the aggregate
// initialisation in MakeXY. Fill writes all of these fields, so unset dates go in as 0 and unset
// colours as clNone.
struct TXYArgs {
  double X, Y;
  TDateTime D = 0, XD = 0;
  TColor C = clNone, CT = clNone;
  bool Defined = true;
  String Text;
  void Fill(TChartPoint& P) const {
    P.SingleXValue = X;
    P.SingleValue = Y;
    P.TimeStamp = D;
    P.TimeXStamp = XD;
    P.Color = C;
    P.ColorTo = CT;
    P.Defined = Defined;
    P.ValueType = cpvSingle;
    P.LegendValue = Text;
  }
};
}  // namespace

// MakeXY uses positional defaults. Each AddSingleXYPoint form passes explicit values up to the
// last parameter it needs, for example 0, 0 for the dates before a colour.
static TXYArgs MakeXY(double X, double Y, TDateTime D = 0, TDateTime XD = 0, TColor C = clNone, TColor CT = clNone,
                      bool Defined = true, const String& Text = String()) {
  return TXYArgs{X, Y, D, XD, C, CT, Defined, Text};
}

// Every XY form appends through AppendFilled, so the trimming in FinishAppend applies to all of
// them.
void TChartSerie::AddSingleXYPoint(double X, double Y) { AppendFilled(MakeXY(X, Y)); }
void TChartSerie::AddSingleXYPoint(double X, double Y, bool Df) {
  AppendFilled(MakeXY(X, Y, 0, 0, clNone, clNone, Df));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D) { AppendFilled(MakeXY(X, Y, D.Value)); }
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, bool Df) {
  AppendFilled(MakeXY(X, Y, D.Value, 0, clNone, clNone, Df));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD, bool Df) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value, clNone, clNone, Df));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TColor C) { AppendFilled(MakeXY(X, Y, 0, 0, C)); }
void TChartSerie::AddSingleXYPoint(double X, double Y, TColor C, bool Df) {
  AppendFilled(MakeXY(X, Y, 0, 0, C, clNone, Df));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TColor C) {
  AppendFilled(MakeXY(X, Y, D.Value, 0, C));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TColor C, bool Df) {
  AppendFilled(MakeXY(X, Y, D.Value, 0, C, clNone, Df));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD, TColor C) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value, C));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD, TColor C, bool Df) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value, C, clNone, Df));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, const String& T) {
  AppendFilled(MakeXY(X, Y, 0, 0, clNone, clNone, true, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, bool Df, const String& T) {
  AppendFilled(MakeXY(X, Y, 0, 0, clNone, clNone, Df, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, 0, clNone, clNone, true, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, bool Df, const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, 0, clNone, clNone, Df, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD, const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value, clNone, clNone, true, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD, bool Df, const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value, clNone, clNone, Df, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TColor C, const String& T) {
  AppendFilled(MakeXY(X, Y, 0, 0, C, clNone, true, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TColor C, bool Df, const String& T) {
  AppendFilled(MakeXY(X, Y, 0, 0, C, clNone, Df, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TColor C, const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, 0, C, clNone, true, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TColor C, bool Df, const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, 0, C, clNone, Df, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD, TColor C, const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value, C, clNone, true, T));
}
void TChartSerie::AddSingleXYPoint(double X, double Y, TChartDate D, TChartDate XD, TColor C, bool Df,
                                   const String& T) {
  AppendFilled(MakeXY(X, Y, D.Value, XD.Value, C, clNone, Df, T));
}
// This is the only XY form that sets ColorTo; the others leave it at clNone.
void TChartSerie::AddSingleXYPoint(double X, double Y, TColor C, TColor CT, const String& T) {
  AppendFilled(MakeXY(X, Y, 0, 0, C, CT, true, T));
}

// ---------------------------------------------------------------- AddDoublePoint / AddDoubleXYPoint
namespace {
// TDoubleArgs maps First to SingleValue, Second to SecondValue and X to SingleXValue, and marks
// the point cpvMulti. ColorTo is not among its fields and stays at clNone.
struct TDoubleArgs {
  double X, First, Second;
  TDateTime D = 0;
  TColor C = clNone;
  bool Defined = true;
  String Text;
  void Fill(TChartPoint& P) const {
    P.SingleXValue = X;
    P.SingleValue = First;
    P.SecondValue = Second;
    P.TimeStamp = D;
    P.Color = C;
    P.Defined = Defined;
    P.ValueType = cpvMulti;
    P.LegendValue = Text;
  }
};
}  // namespace

static TDoubleArgs MakeDouble(double X, double First, double Second, TDateTime D = 0, TColor C = clNone,
                              bool Defined = true, const String& Text = String()) {
  return TDoubleArgs{X, First, Second, D, C, Defined, Text};
}

// The AddDoublePoint forms pass X as 0; only the AddDoubleXYPoint forms below set SingleXValue.
void TChartSerie::AddDoublePoint(double F, double S) { AppendFilled(MakeDouble(0, F, S)); }
void TChartSerie::AddDoublePoint(double F, double S, bool Df) { AppendFilled(MakeDouble(0, F, S, 0, clNone, Df)); }
void TChartSerie::AddDoublePoint(double F, double S, TChartDate D) { AppendFilled(MakeDouble(0, F, S, D.Value)); }
void TChartSerie::AddDoublePoint(double F, double S, TChartDate D, bool Df) {
  AppendFilled(MakeDouble(0, F, S, D.Value, clNone, Df));
}
void TChartSerie::AddDoublePoint(double F, double S, TColor C) { AppendFilled(MakeDouble(0, F, S, 0, C)); }
void TChartSerie::AddDoublePoint(double F, double S, TColor C, bool Df) { AppendFilled(MakeDouble(0, F, S, 0, C, Df)); }
void TChartSerie::AddDoublePoint(double F, double S, TChartDate D, TColor C) {
  AppendFilled(MakeDouble(0, F, S, D.Value, C));
}
void TChartSerie::AddDoublePoint(double F, double S, TChartDate D, TColor C, bool Df) {
  AppendFilled(MakeDouble(0, F, S, D.Value, C, Df));
}
void TChartSerie::AddDoublePoint(double F, double S, const String& T) {
  AppendFilled(MakeDouble(0, F, S, 0, clNone, true, T));
}
void TChartSerie::AddDoubleXYPoint(double X, double F, double S) { AppendFilled(MakeDouble(X, F, S)); }
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, bool Df) {
  AppendFilled(MakeDouble(X, F, S, 0, clNone, Df));
}
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, TChartDate D) {
  AppendFilled(MakeDouble(X, F, S, D.Value));
}
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, TChartDate D, bool Df) {
  AppendFilled(MakeDouble(X, F, S, D.Value, clNone, Df));
}
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, TColor C) { AppendFilled(MakeDouble(X, F, S, 0, C)); }
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, TColor C, bool Df) {
  AppendFilled(MakeDouble(X, F, S, 0, C, Df));
}
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, TChartDate D, TColor C) {
  AppendFilled(MakeDouble(X, F, S, D.Value, C));
}
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, TChartDate D, TColor C, bool Df) {
  AppendFilled(MakeDouble(X, F, S, D.Value, C, Df));
}
void TChartSerie::AddDoubleXYPoint(double X, double F, double S, const String& T) {
  AppendFilled(MakeDouble(X, F, S, 0, clNone, true, T));
}

// ---------------------------------------------------------------- AddMultiPoints
namespace {
// In TMultiArgs, Single is a separate field from Close so each caller chooses the main value. Med
// comes last so that only the box-plot forms need to supply it.
struct TMultiArgs {
  double High, Low, Open, Close, Single;
  TDateTime D = 0;
  TColor C = clNone;
  bool Defined = true;
  String Text;
  double Med = 0;
  void Fill(TChartPoint& P) const {
    P.HighValue = High;
    P.LowValue = Low;
    P.OpenValue = Open;
    P.CloseValue = Close;
    P.MedValue = Med;
    P.SingleValue = Single;
    P.TimeStamp = D;
    P.Color = C;
    P.Defined = Defined;
    P.ValueType = cpvMulti;
    P.LegendValue = Text;
  }
};
}  // namespace

static TMultiArgs MakeMulti(double High, double Low, double Open, double Close, double Single, TDateTime D = 0,
                            TColor C = clNone, bool Defined = true, const String& Text = String(), double Med = 0) {
  return TMultiArgs{High, Low, Open, Close, Single, D, C, Defined, Text, Med};
}

// The first three forms use Close as the main value; the forms from the bool overload on use High.
// For example, AddMultiPoints(10, 2, 4, 8) stores SingleValue 8, while AddMultiPoints(10, 2, 4, 8,
// true) stores 10.
void TChartSerie::AddMultiPoints(double H, double L, double O, double C) { AppendFilled(MakeMulti(H, L, O, C, C)); }
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, TChartDate D) {
  AppendFilled(MakeMulti(H, L, O, C, C, D.Value));
}
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, const String& T) {
  AppendFilled(MakeMulti(H, L, O, C, C, 0, clNone, true, T));
}
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, bool Df) {
  AppendFilled(MakeMulti(H, L, O, C, H, 0, clNone, Df));
}
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, TColor Cl) {
  AppendFilled(MakeMulti(H, L, O, C, H, 0, Cl));
}
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, TColor Cl, bool Df) {
  AppendFilled(MakeMulti(H, L, O, C, H, 0, Cl, Df));
}
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, TChartDate D, bool Df) {
  AppendFilled(MakeMulti(H, L, O, C, H, D.Value, clNone, Df));
}
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, TChartDate D, TColor Cl) {
  AppendFilled(MakeMulti(H, L, O, C, H, D.Value, Cl));
}
void TChartSerie::AddMultiPoints(double H, double L, double O, double C, TChartDate D, TColor Cl, bool Df) {
  AppendFilled(MakeMulti(H, L, O, C, H, D.Value, Cl, Df));
}
// Box plot: Minimum → low, Q1 → close and the main value, Median → med,
// Q3 → open, Maximum → high.
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, bool Df) {
  // For example, AddBoxPlotPoints(1, 2, 3, 4, 5, true) stores High 5, Low 1, Open 4, Close 2,
  // SingleValue 2 and MedValue 3.
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, 0, clNone, Df, String(), Md));
}
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, TChartDate D) {
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, D.Value, clNone, true, String(), Md));
}
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, TChartDate D, bool Df) {
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, D.Value, clNone, Df, String(), Md));
}
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, TColor Cl) {
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, 0, Cl, true, String(), Md));
}
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, TColor Cl, bool Df) {
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, 0, Cl, Df, String(), Md));
}
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, TChartDate D, TColor Cl) {
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, D.Value, Cl, true, String(), Md));
}
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, TChartDate D, TColor Cl,
                                   bool Df) {
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, D.Value, Cl, Df, String(), Md));
}
void TChartSerie::AddBoxPlotPoints(double Mn, double Q1, double Md, double Q3, double Mx, const String& T) {
  AppendFilled(MakeMulti(Mx, Mn, Q3, Q1, Q1, 0, clNone, true, T, Md));
}

// ---------------------------------------------------------------- AddPoints, AddPiePoints, AddChartPoint
void TChartSerie::AddPoints(double V, Integer PV) { AddPoints(V, PV, PV, TChartDate(0), true); }
// The shorter AddPoints forms forward to the full form with date 0 and Defined true. The
// two-argument form above it uses its single pixel value for both PixelValue1 and PixelValue2.
void TChartSerie::AddPoints(double V, Integer P1, Integer P2) { AddPoints(V, P1, P2, TChartDate(0), true); }
void TChartSerie::AddPoints(double V, Integer P1, Integer P2, bool Df) { AddPoints(V, P1, P2, TChartDate(0), Df); }
void TChartSerie::AddPoints(double V, Integer P1, Integer P2, TChartDate D) { AddPoints(V, P1, P2, D, true); }
// P1 and P2 go to PixelValue1 and PixelValue2; the point's colours stay at clNone.
void TChartSerie::AddPoints(double V, Integer P1, Integer P2, TChartDate D, bool Df) {
  TChartPoint& P = AppendPoint();
  P.SingleValue = V;
  P.PixelValue1 = P1;
  P.PixelValue2 = P2;
  P.TimeStamp = D.Value;
  P.Defined = Df;
  P.ValueType = cpvSingle;
  FinishAppend();
}

// The shorter pie forms forward to the full form with R as 0.0 and an empty label.
void TChartSerie::AddPiePoints(double V, TColor C, TColor CT, Integer Indent, bool Df) {
  AddPiePoints(V, 0.0, String(), C, CT, Indent, Df);
}
void TChartSerie::AddPiePoints(double V, const String& L, TColor C, TColor CT, Integer Indent, bool Df) {
  AddPiePoints(V, 0.0, L, C, CT, Indent, Df);
}
void TChartSerie::AddPiePoints(double V, double R, TColor C, TColor CT, Integer Indent, bool Df) {
  AddPiePoints(V, R, String(), C, CT, Indent, Df);
}
// R is stored in SecondValue and the indent in PixelValue1.
void TChartSerie::AddPiePoints(double V, double R, const String& L, TColor C, TColor CT, Integer Indent, bool Df) {
  TChartPoint& P = AppendPoint();
  P.SingleValue = V;
  P.SecondValue = R;
  P.LegendValue = L;
  P.Color = C;
  P.ColorTo = CT;
  P.PixelValue1 = Indent;
  P.Defined = Df;
  P.ValueType = cpvSingle;
  FinishAppend();
}

// The whole record in Pt replaces the fresh one, so Defined and the colours come from Pt rather
// than from AppendPoint's defaults. The MaximumPoints trimming still applies.
void TChartSerie::AddChartPoint(const TChartPoint& Pt) {
  AppendPoint() = Pt;
  FinishAppend();
}
