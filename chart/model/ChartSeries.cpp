/*
 * Holds a chart pane's ordered list of series, each owned in its own slot, and paints them through
 * the owner chart's serie painter. Draw paints flat series one by one with their markers and
 * annotations, then 3D bars index by index across all series, then the 3D series' markers and
 * annotations, then selection marks from the pixel positions each serie recorded while painting,
 * and last the pie legends. DrawMarkers and DrawAnnotations are separate passes for stacked
 * markers and on-top annotations. One key table drives Assign, SaveToFile and LoadFromFile of the
 * collection's own settings, and each serie reads and writes its own subsection.
 */
#include "chart/model/ChartSeries.h"

#include <algorithm>
#include <cmath>

#include "chart/model/ChartHelpers.h"
#include "chart/model/VivIzude.h"
#include "rtl/FlagScope.h"
#include "rtl/SysUtils.h"

TChartSeries::~TChartSeries() = default;

// Copies only from another series collection: a null, foreign or self source leaves this one as
// is. The list is trimmed from the end or grown with Add to the same count, then each serie copies
// its counterpart at the same index, then the keyed settings follow and one Changed is sent.
void TChartSeries::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartSeries*>(Source);
  if (!S || S == this) return;
  while (Count() > S->Count()) FItems.pop_back();
  while (Count() < S->Count()) Add();
  for (Integer I = 0; I < Count(); ++I) FItems[I]->Assign(S->FItems[I].get());
  AssignChartKeys(Keys(), *this, *S, kaFields);
  Changed();
}

TChartSerie& TChartSeries::Add() { return Insert(Count()); }

// Index is clamped into 0..Count, so Insert(-3) puts the serie first and Insert(Count() + 5)
// appends; the returned serie stays owned by the list.
TChartSerie& TChartSeries::Insert(Integer Index) {
  FMode = cmInit;
  Index = std::clamp<Integer>(Index, 0, Count());
  std::unique_ptr<TChartSerie> S;
  {
    // The new serie's constructor reads the place it is made for.
    const TFlagScope Inserting(FInserting);
    FInsertAt = Index;
    S = CreateItem();
  }
  // The serie goes into the list only after the block closes, so while CreateItem runs the list
  // does not hold it and Count() still has its old value.
  FItems.insert(FItems.begin() + Index, std::move(S));
  return *FItems[Index];
}

// Out-of-range indices are ignored; neither Delete nor Clear calls Changed.
void TChartSeries::Delete(Integer Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TChartSeries::Clear() { FItems.clear(); }

void TChartSeries::SetItem(Integer Index, const TChartSerie& Value) {
  Items(Index).Assign(&Value);
  Changed();
}

// Compares by address; -1 when the serie is not in this collection, null included.
Integer TChartSeries::IndexOf(const TChartSerie* Serie) const {
  for (Integer I = 0; I < Count(); ++I)
    if (FItems[I].get() == Serie) return I;
  return -1;
}

// To is the position in the resulting list, because the item is removed before it is inserted:
// moving 0 to 2 in [a, b, c] gives [b, c, a]. Invalid or equal indices change nothing and send no
// Changed.
void TChartSeries::Move(Integer From, Integer To) {
  if (From < 0 || From >= Count() || To < 0 || To >= Count() || From == To) return;
  auto Item = std::move(FItems[From]);
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, std::move(Item));
  Changed();
}

void TChartSeries::ForceInit(bool Force) {
  for (auto& S : FItems) S->SetForceInit(Force);
}

// True only in horizontal drawing mode with no pie-like serie; one pie-like serie turns the whole
// collection back to vertical for selection marks and x value anchors.
bool TChartSeries::IsHorizontal() const {
  if (FChartMode != dmHorizontal) return false;
  for (const auto& S : FItems)
    if (S->IsPieLike()) return false;
  return true;
}

// Counts visible series of the type; the owner's handler, when assigned, receives the count and
// may replace it before it is returned.
Integer TChartSeries::GetCountChartType(TChartType ChartType) const {
  Integer N = 0;
  for (const auto& S : FItems)
    if (S->ChartType() == ChartType && S->Visible()) ++N;
  if (FOwner && FOwner->OnGetCountChartType) FOwner->OnGetCountChartType(FOwner, ChartType, N);
  return N;
}

// Counts groups, not series: a matching visible serie adds one only when its group index is above
// the last counted one, so group indices 0, 0, 1, 1, 3 give 3, while 1 then 0 gives 1. The owner's
// handler may adjust the result.
Integer TChartSeries::GetCountGroupedChartType(TChartType ChartType) const {
  Integer N = 0, Last = -1;
  for (const auto& S : FItems)
    if (S->ChartType() == ChartType && S->Visible() && S->GroupIndex() > Last) {
      ++N;
      Last = S->GroupIndex();
    }
  if (FOwner && FOwner->OnGetCountGroupedChartType) FOwner->OnGetCountGroupedChartType(FOwner, ChartType, N);
  return N;
}

// Searches backwards from just before Index for a serie of the same type and group, visible or
// not; an Index beyond Count starts at the last serie, and -1 means none was found.
Integer TChartSeries::GetPreviousChartIndex(TChartType ChartType, Integer Index, Integer GroupIndex) const {
  for (Integer I = std::min(Index, Count()) - 1; I >= 0; --I)
    if (FItems[I]->ChartType() == ChartType && FItems[I]->GroupIndex() == GroupIndex) return I;
  return -1;
}

// A positive or NaN Y scale makes a serie paintable; zero or negative skips it in every painting
// pass.
bool TChartSeries::Paintable(const TChartSerie& S) const { return S.YScale() > 0 || std::isnan(S.YScale()); }

// Chart types whose markers are painted right after the serie itself; the ranges depend on the
// enumeration's order.
static bool HasMarkersInline(TChartType T) {
  return (T >= ctLine && T <= ctMarkers) || (T >= ctError && T <= ctScaledBubble) || T == ctBand ||
         (T >= ctDigitalLine && T <= ctGantt) || T == ctXYDigitalLine;
}

// Nothing is painted without a painter. Each painted serie gets its ClipRgn and ItemIndex before
// the painter calls; 3D series get only Init and DrawSerie in the first loop, their markers and
// annotations waiting until all 3D bars are painted.
void TChartSeries::Draw(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY, const TChartRegion& ClipRgn) {
  // cntBar is reset at the start of every paint.
  cntBar = 0;
  IChartSeriePainter* P = FOwner ? FOwner->SeriePainter() : nullptr;
  if (!P) return;
  for (Integer I = 0; I < Count(); ++I) {
    TChartSerie& S = *FItems[I];
    if (!Paintable(S)) continue;
    S.ClipRgn = ClipRgn;
    S.ItemIndex = I;
    P->Init(S, Canvas, R, ScaleX, ScaleY);
    P->DrawSerie(S, Canvas, R, ScaleX, ScaleY);
    if (!S.Is3D()) {
      if (HasMarkersInline(S.ChartType())) P->DrawMarkers(S, Canvas, R, ScaleX, ScaleY);
      if (!S.ShowAnnotationsOnTop()) P->DrawAnnotations(S, Canvas, R, ScaleX, ScaleY);
    }
  }
  // Only indices with a bar record have anything to draw: the walk ends with
  // the longest record list, whatever the width of the range.
  const Int64 Steps = Int64(FOwner->Range().RangeTo()) - FOwner->Range().RangeFrom();
  Int64 Bars = 0;
  for (auto& SP : FItems) Bars = std::max<Int64>(Bars, SP->StackedRectsBar.size());
  // Index first, serie second: the bars of one index are painted for every serie before the next
  // index, interleaving the 3D bars across series.
  for (Integer I = 0; I <= Steps && I < Bars; ++I)
    for (auto& SP : FItems) {
      TChartSerie& S = *SP;
      if (!S.Is3D() || static_cast<Integer>(S.StackedRectsBar.size()) <= I || !IsBarType(S.ChartType())) continue;
      const TBarRec& B = S.StackedRectsBar[I];
      // Rectangle-shaped bars get their 3D faces before the bar itself; other shapes get only
      // DrawBar.
      if (S.BarShape() == bsRectangle) P->DrawBar3D(S, Canvas, B.SColor, B.SColorTo, B.R, ScaleX, ScaleY);
      P->DrawBar(S, Canvas, B.SColor, B.SColorTo, B.R, ScaleX, ScaleY, I, S.GetPoint(I).SingleValue);
    }
  for (auto& SP : FItems) {
    TChartSerie& S = *SP;
    if (!Paintable(S) || !S.Is3D()) continue;
    if (HasMarkersInline(S.ChartType())) P->DrawMarkers(S, Canvas, R, ScaleX, ScaleY);
    if (!S.ShowAnnotationsOnTop()) P->DrawAnnotations(S, Canvas, R, ScaleX, ScaleY);
  }
  // Selection marks come after all series so they lie over them.
  Integer From = FOwner->Range().RangeFrom();
  for (Integer I = 0; I < Count(); ++I) {
    TChartSerie& S = *FItems[I];
    Integer Sel = S.SelectedIndex();
    if (Sel == -1) continue;
    if (S.IsPieLike()) {
      if (S.ChartType() == ctFunnel) {
        if (Sel >= 0 && Sel < static_cast<Integer>(S.DrawValuesFunnel.size()))
          P->DrawSelectedFunnel(S, Canvas, S.DrawValuesFunnel[Sel]);
      } else if (Sel >= 0 && Sel < static_cast<Integer>(S.DrawValuesSlice.size()) &&
                 S.DrawValuesSlice[Sel].SWA > S.DrawValuesSlice[Sel].STA) {
        // A point that got no slice (zero, negative, undefined) has no marks.
        P->DrawSelectedSlice(S, Canvas, S.DrawValuesSlice[Sel]);
      }
      continue;
    }
    // DrawValuesDP starts at the range start, so the selected index is shifted by RangeFrom: with
    // RangeFrom 10 and point 12 selected, K is 2; a start of 0 or below leaves it as is. Points
    // outside the recorded ones get no mark.
    Integer K = From >= 1 ? Sel - From : Sel;
    if (K < 0 || K >= static_cast<Integer>(S.DrawValuesDP.size())) continue;
    TPoint Pt = S.DrawValuesDP[K];
    Integer W = S.GetBarWidth(1);
    bool Horz = IsHorizontal();
    TRect Mark;
    TChartType T = S.ChartType();
    // Plain bar types are marked from the zero reference line to the point, so a negative bar's
    // mark lies below the line; horizontal mode swaps width and height.
    if (T == ctBar || T == ctLineBar || T == ctHistogram || T == ctLineHistogram) {
      Integer Z = S.ValueToY(S.ZeroReferencePoint(), FSeriesRectangle);
      if (!Horz)
        Mark = Bounds(Pt.X, std::min(Z, Pt.Y), W, std::abs(Z - Pt.Y));
      else
        Mark = Bounds(std::min(Z, Pt.X), Pt.Y, std::abs(Z - Pt.X), W);
    } else if (T == ctStackedBar || T == ctStackedPercBar) {
      // A lone or first stacked serie is marked from the zero value; a later one spans from the
      // previous serie's point at the same index to its own, and gets no mark when the previous
      // serie is not stacked or has no point there.
      if (Count() < 2 || I == 0) {
        Integer Z = S.ValueToY(0, FSeriesRectangle);
        Mark = !Horz ? Bounds(Pt.X, Pt.Y, W, std::abs(Z - Pt.Y)) : Bounds(Z, Pt.Y, std::abs(Z - Pt.X), W);
      } else {
        const TChartSerie& Prev = *FItems[I - 1];
        if ((Prev.ChartType() != ctStackedBar && Prev.ChartType() != ctStackedPercBar) ||
            K >= static_cast<Integer>(Prev.DrawValuesDP.size()))
          continue;
        TPoint Q = Prev.DrawValuesDP[K];
        Mark = !Horz ? Bounds(Pt.X, Pt.Y, W, std::abs(Pt.Y - Q.Y))
                     : Bounds(Pt.X - std::abs(Pt.X - Q.X), Pt.Y, std::abs(Pt.X - Q.X), W);
      }
    } else {
      // Any other chart type gets a 14-pixel square centred on the point.
      Mark = Bounds(Pt.X - 7, Pt.Y - 7, 14, 14);
    }
    P->DrawSelectedMark(S, Canvas, Mark);
  }
  DrawPieLegends(Canvas, R, ScaleX, ScaleY);
}

// Only stacked types are painted here; every serie's ClipRgn is set to R, painted or not, and the
// canvas clip is cleared afterwards.
void TChartSeries::DrawMarkers(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY) {
  IChartSeriePainter* P = FOwner ? FOwner->SeriePainter() : nullptr;
  if (!P) return;
  TChartRegion Clip = TChartRegion::FromRect(R);
  Canvas.SetClipRegion(Clip);
  for (auto& S : FItems) {
    S->ClipRgn = Clip;
    if (Paintable(*S) && IsStackedType(S->ChartType())) P->DrawMarkers(*S, Canvas, R, ScaleX, ScaleY);
  }
  Canvas.ClearClipRegion();
}

// Paints the on-top annotations that Draw skips, clipped to R.
void TChartSeries::DrawAnnotations(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY) {
  IChartSeriePainter* P = FOwner ? FOwner->SeriePainter() : nullptr;
  if (!P) return;
  TChartRegion Clip = TChartRegion::FromRect(R);
  Canvas.SetClipRegion(Clip);
  for (auto& S : FItems)
    if (Paintable(*S) && S->ShowAnnotationsOnTop()) {
      S->ClipRgn = Clip;
      P->DrawAnnotations(*S, Canvas, R, ScaleX, ScaleY);
    }
  Canvas.ClearClipRegion();
}

// Series with no recorded points are skipped.
void TChartSeries::DrawChartValues(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY) {
  IChartSeriePainter* P = FOwner ? FOwner->SeriePainter() : nullptr;
  if (!P) return;
  Canvas.SetClipRegion(TChartRegion::FromRect(R));
  for (auto& S : FItems)
    if (!S->DrawValuesDP.empty()) P->DrawChartValues(*S, Canvas, ScaleX, ScaleY);
  Canvas.ClearClipRegion();
}

// The rectangle is unused and each call's measured flag is discarded.
void TChartSeries::DrawPieLegends(TChartCanvas& Canvas, TRect, double ScaleX, double ScaleY) {
  IChartSeriePainter* P = FOwner ? FOwner->SeriePainter() : nullptr;
  if (!P) return;
  for (auto& S : FItems) {
    bool Measured;
    P->DrawPieLegend(*S, Canvas, true, ScaleX, ScaleY, Measured);
  }
}

void TChartSeries::DrawXValues(TChartCanvas& Canvas, TRect R, bool Top, double ScaleX, double ScaleY) {
  IChartSeriePainter* P = FOwner ? FOwner->SeriePainter() : nullptr;
  if (!P) return;
  // Vertically, Top anchors at R.Bottom and otherwise at R.Top; horizontally, Top anchors at
  // R.Left and otherwise at R.Right.
  Integer Anchor = !IsHorizontal() ? (Top ? R.Bottom : R.Top) : (Top ? R.Left : R.Right);
  for (auto& S : FItems)
    if (S->ChartType() != ctNone && S->SerieType() != stZoomControl && S->Visible())
      P->DrawXValues(*S, Canvas, R, Anchor, Top, ScaleX, ScaleY);
}

void TChartSeries::DrawYValues(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY) {
  IChartSeriePainter* P = FOwner ? FOwner->SeriePainter() : nullptr;
  if (!P) return;
  for (auto& S : FItems) P->DrawYValues(*S, Canvas, R, ScaleX, ScaleY);
}

// Built once on first use; these names, defaults and enum member counts fix the keys of the
// collection's own section, and Assign copies the same fields.
const TChartKeys<TChartSeries>& TChartSeries::Keys() {
  using T = TChartSeries;
  static const TChartKeys<T> Table{
      ChartKey<&T::FSerieValueTotals, &T::SetSerieValueTotals>(u"SerieValueTotals", false),
      ChartEnumKey<&T::FDonutMode, &T::SetDonutMode>(u"DonutMode", 2, dmNormal),
      ChartKey<&T::FBarChartSpacing, &T::SetBarChartSpacing>(u"BarChartSpacing", 20),
      ChartEnumKey<&T::FBarChartSpacingType, &T::SetBarChartSpacingType>(u"BarChartSpacingType", 2, wtPercentage),
      ChartEnumKey<&T::FChartMode, &T::SetChartMode>(u"ChartDrawingMode", 2, dmVertical),
  };
  return Table;
}

// SeriesCount follows the keys, and each serie gets its own section: for Section "Chart" they are
// "Chart.Serie0", "Chart.Serie1" and so on.
void TChartSeries::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
  Ini.WriteInteger(Section, u"SeriesCount", Count());
  for (Integer I = 0; I < Count(); ++I) FItems[I]->SaveToFile(Ini, Section + u".Serie" + IntToStr(I));
}

void TChartSeries::LoadFromFile(const TCustomIniFile& Ini, const String& Section, bool AutoCreateSeries) {
  LoadChartKeys(Keys(), *this, Ini, Section);
  if (AutoCreateSeries) {
    // The file says how many series it holds: the collection grows to that
    // many (series already there count), so loading twice never doubles it.
    Integer Stored = Ini.ReadInteger(Section, u"SeriesCount", 0);
    // A negative or damaged count is held to 0..10000; the collection never shrinks here, so with
    // 3 stored and 5 present all 5 stay.
    Stored = std::clamp(Stored, 0, 10000);
    while (Count() < Stored) Add();
  }
  // Every present serie reads its subsection, whether or not AutoCreateSeries added it.
  for (Integer I = 0; I < Count(); ++I) FItems[I]->LoadFromFile(Ini, Section + u".Serie" + IntToStr(I));
}
