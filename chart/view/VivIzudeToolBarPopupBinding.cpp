// The view's side of the series tool-bar popup: its settings, making and
// placing the popup, filling it from the active serie, and applying the
// popup's choices to that serie.
#include "chart/view/VivIzudeView.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"

// Copies the enabled flag, options, activate mode and drag grip from another TChartPopup; a source
// of any other type leaves every setting as it was.
void TChartPopup::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TChartPopup*>(Source);
  if (!S) return;
  FEnabled = S->FEnabled;
  FOptions = S->FOptions;
  FActivateMode = S->FActivateMode;
  FDragGrip = S->FDragGrip;
}

namespace {

// Looks S up by address in each pane's series list; a pointer that no pane holds, such as one to a
// serie deleted since, gives false.
bool SerieInView(const TVivIzudeView& V, const TChartSerie* S) {
  for (Integer I = 0; I < V.Panes().Count(); ++I)
    if (V.Panes().Items(I)->Chart().Series().IndexOf(S) >= 0) return true;
  return false;
}

}  // namespace

// Makes the popup on first use through the registered creator and keeps it; while no creator is
// set, or the creator returns none, this gives nullptr and makes nothing.
IVivIzudeToolBarPopupControl* TVivIzudeView::ToolBarPopup() {
  if (!FToolBarPopup) {
    const TVivIzudeToolBarPopupCreator& Create = ToolBarPopupCreator();
    if (!Create) return nullptr;
    FToolBarPopup.reset(Create(this));
    if (!FToolBarPopup) return nullptr;
    FToolBarPopup->SetPlacementControl(this);
    // The popup's activate and deactivate reach the view's own events, with the view, not the
    // popup, as sender.
    FToolBarPopup->SetActivationEvents(
        [this](TObject*) {
          if (OnToolBarPopupActivate) OnToolBarPopupActivate(this);
        },
        [this](TObject*) {
          if (OnToolBarPopupDeactivate) OnToolBarPopupDeactivate(this);
        });
  }
  // Copied on every call, not only at creation, so options and grip changed in FPopup since then
  // reach the popup whenever any method here asks for it.
  FToolBarPopup->SetOptions(FPopup->Options());
  FToolBarPopup->SetDragGrip(FPopup->DragGrip());
  return FToolBarPopup.get();
}

void TVivIzudeView::FreeToolBarPopup() {
  if (!FToolBarPopup) return;
  // Moving the pointer out empties FToolBarPopup before the popup's component is deleted; the
  // interface object itself is freed when P leaves scope, after the component.
  std::unique_ptr<IVivIzudeToolBarPopupControl> P = std::move(FToolBarPopup);
  delete P->Component();
}

// The popup is fetched (which refreshes its options), placed and filled before Activate, so it
// appears already showing this serie's settings; the serie stays active even when no popup exists.
void TVivIzudeView::ShowToolBarPopupAtSeries(TChartSerie* ASerie) {
  FActiveSerie = ASerie;
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  if (!P) return;
  P->PlaceAboveMouseCenter();
  UpdateToolBarPopup();
  P->Activate();
}

void TVivIzudeView::ShowToolBarPopupAt(Integer X, Integer Y, TChartSerie* ASerie) {
  FActiveSerie = ASerie;
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  if (!P) return;
  // X and Y are in the view's client coordinates and are turned into screen ones for placing.
  P->PlaceAt(ClientToScreen(TPoint{X, Y}));
  UpdateToolBarPopup();
  P->Activate();
}

// Clears the active serie; because this goes through ToolBarPopup, a popup not yet made is made
// here only to be deactivated.
void TVivIzudeView::HideToolBarPopup() {
  FActiveSerie = nullptr;
  if (IVivIzudeToolBarPopupControl* P = ToolBarPopup()) P->Deactivate();
}

void TVivIzudeView::UpdateToolBarPopup() {
  // A serie deleted since it became active is forgotten, not read.
  if (FActiveSerie && !SerieInView(*this, FActiveSerie)) FActiveSerie = nullptr;
  // Never makes the popup: without one, or once the active serie is gone, nothing is written.
  if (!FToolBarPopup || !FActiveSerie) return;
  IVivIzudeToolBarPopupControl& P = *FToolBarPopup;
  const TChartSerie& S = *FActiveSerie;
  P.SetSeriesFillColor(S.Color());
  P.SetSeriesLineColor(S.LineColor());
  P.SetSeriesLineWidth(S.LineWidth());
  // A hidden value shows as no label; a shown one shows as float when its format type is vftFloat
  // and as normal for any other type.
  if (!S.ShowValue())
    P.SetSeriesLabelType(tpsltNone);
  else
    P.SetSeriesLabelType(S.ValueFormatType() == vftFloat ? tpsltFloat : tpsltNormal);
  // Marker types outside these five leave the picker's marker as it was last set.
  switch (S.Marker().MarkerType()) {
    case mNone:
      P.SetSeriesMarkerType(tpsmNone);
      break;
    case mCircle:
      P.SetSeriesMarkerType(tpsmEllipse);
      break;
    case mSquare:
      P.SetSeriesMarkerType(tpsmSquare);
      break;
    case mDiamond:
      P.SetSeriesMarkerType(tpsmDiamond);
      break;
    case mTriangle:
      P.SetSeriesMarkerType(tpsmTriangle);
      break;
    default:
      break;  // pictures and custom markers have no picker item
  }
  // psClear shows as no line; any other unlisted pen style leaves the picker's line style
  // unchanged.
  switch (S.PenStyle()) {
    case psSolid:
      P.SetSeriesLineStyle(tpslsSolid);
      break;
    case psDash:
      P.SetSeriesLineStyle(tpslsDash);
      break;
    case psDot:
      P.SetSeriesLineStyle(tpslsDot);
      break;
    case psDashDot:
      P.SetSeriesLineStyle(tpslsDashDot);
      break;
    case psDashDotDot:
      P.SetSeriesLineStyle(tpslsDashDotDot);
      break;
    case psClear:
      P.SetSeriesLineStyle(tpslsNone);
      break;
    default:
      break;
  }
  // The picker lists the chart types in their own order but for the
  // XY digital line, which the model keeps last.
  const TChartType T = S.ChartType();
  // Worked mapping: ctLine goes to picker value ctLine - 1, and each type up to ctDigitalLine is
  // likewise one lower; from ctBoxPlot to ctFunnel the numbers match; any other type leaves the
  // picker's type unchanged. SeriesTypeSelected undoes this.
  if (T == ctXYDigitalLine)
    P.SetSeriesType(tpstXYDigitalLine);
  else if (T >= ctLine && T <= ctDigitalLine)
    P.SetSeriesType(static_cast<TVivIzudeToolBarPopupSeriesType>(T - 1));
  else if (T >= ctBoxPlot && T <= ctFunnel)
    P.SetSeriesType(static_cast<TVivIzudeToolBarPopupSeriesType>(T));
  P.SetSeriesMarkerFillColor(S.Marker().MarkerColor());
  P.SetSeriesMarkerSize(S.Marker().MarkerSize());
  // Names come from the current pane, not necessarily the active serie's pane; an unnamed serie is
  // listed by its index, so an unnamed third serie shows as "Series 2", and an out-of-range
  // CurrentPane gives an empty list.
  std::vector<String> Names;
  if (CurrentPane >= 0 && CurrentPane < FPanes->Count()) {
    const TChartSeries& Series = FPanes->Items(CurrentPane)->Chart().Series();
    for (Integer I = 0; I < Series.Count(); ++I) {
      const String& N = Series.Items(I).Name();
      Names.push_back(N.empty() ? u"Series " + IntToStr(I) : N);
    }
  }
  P.SetSeriesNames(Names);
  // The active serie's index in its own collection selects the matching entry in the names list.
  P.SetSeriesIndex(S.Index());
}

// ---------------------------------------------------------------- the popup's choices

namespace {

// The active serie when it still belongs to the view.
TChartSerie* Active(TVivIzudeView& V, TChartSerie* S) { return S && SerieInView(V, S) ? S : nullptr; }

}  // namespace

// Every choice below is dropped when no serie is active or the active one is no longer in any
// pane.
void TVivIzudeView::SeriesFillColorSelected(TColor AColor) {
  if (TChartSerie* S = Active(*this, FActiveSerie)) S->SetColor(AColor);
}

void TVivIzudeView::SeriesMarkerFillColorSelected(TColor AColor) {
  if (TChartSerie* S = Active(*this, FActiveSerie)) S->Marker().SetMarkerColor(AColor);
}

void TVivIzudeView::SeriesLineColorSelected(TColor AColor) {
  if (TChartSerie* S = Active(*this, FActiveSerie)) S->SetLineColor(AColor);
}

void TVivIzudeView::SeriesTypeSelected(TVivIzudeToolBarPopupSeriesType AType) {
  TChartSerie* S = Active(*this, FActiveSerie);
  if (!S) return;
  // Inverse of the mapping in UpdateToolBarPopup: picker values up to tpstDigitalLine are one
  // below their chart type; the XY digital line is tested before the last range, so it never takes
  // the plain cast; values past tpstFunnel change nothing.
  if (AType <= tpstDigitalLine)
    S->SetChartType(static_cast<TChartType>(AType + 1));
  else if (AType == tpstXYDigitalLine)
    S->SetChartType(ctXYDigitalLine);
  else if (AType <= tpstFunnel)
    S->SetChartType(static_cast<TChartType>(AType));
}

void TVivIzudeView::SeriesLineStyleSelected(TVivIzudeToolBarPopupSeriesLineStyle AStyle) {
  TChartSerie* S = Active(*this, FActiveSerie);
  if (!S) return;
  // Indexed by the picker value, so this order must follow the picker's line-style order from its
  // first value up to tpslsDashDotDot; later values are ignored.
  static constexpr TPenStyle Styles[] = {psClear, psSolid, psDot, psDash, psDashDot, psDashDotDot};
  if (AStyle <= tpslsDashDotDot) S->SetPenStyle(Styles[AStyle]);
}

void TVivIzudeView::SeriesLineWidthSelected(Integer AWidth) {
  if (TChartSerie* S = Active(*this, FActiveSerie)) S->SetLineWidth(AWidth);
}

void TVivIzudeView::SeriesMarkerSizeSelected(Integer ASize) {
  if (TChartSerie* S = Active(*this, FActiveSerie)) S->Marker().SetMarkerSize(ASize);
}

void TVivIzudeView::SeriesMarkerTypeSelected(TVivIzudeToolBarPopupSeriesMarkerType AType) {
  TChartSerie* S = Active(*this, FActiveSerie);
  if (!S) return;
  // Also indexed by the picker value: its order must match the picker's marker order up to
  // tpsmDiamond, and later values are ignored.
  static constexpr TChartMarkerType Types[] = {mNone, mCircle, mTriangle, mSquare, mDiamond};
  if (AType <= tpsmDiamond) S->Marker().SetMarkerType(Types[AType]);
}

void TVivIzudeView::SeriesLabelTypeSelected(TVivIzudeToolBarPopupSeriesLabelType AType) {
  TChartSerie* S = Active(*this, FActiveSerie);
  if (!S) return;
  // No label hides the value and leaves the format and its type as they are; values past
  // tpsltFloat change nothing.
  if (AType == tpsltNone) {
    S->SetShowValue(false);
  } else if (AType <= tpsltFloat) {
    S->SetShowValue(true);
    const TChartValueFormatType Type = AType == tpsltFloat ? vftFloat : vftNormal;
    // A pattern of the other kind would be drawn as it stands ("%g" is no
    // float pattern): it gives way to the new kind's plain one, while a
    // pattern that suits the kind is the user's and stays.
    const bool IsFormatPattern = S->ValueFormat().find(u'%') != String::npos;
    // Worked case: a normal serie with "%g" switched to float has a '%' pattern, so it becomes
    // "0.##"; a float serie with "0.00" switched to normal has none and gets "%g"; choosing the
    // kind already set keeps any pattern.
    if (S->ValueFormatType() != Type && IsFormatPattern == (Type == vftFloat))
      S->SetValueFormat(Type == vftFloat ? u"0.##" : u"%g");
    // Set after the test above, because that test compares against the old type.
    S->SetValueFormatType(Type);
  }
}

void TVivIzudeView::SeriesSelected(Integer AItemIndex) {
  // Picks from the current pane's list, the same list UpdateToolBarPopup names; an index out of
  // range is ignored and the active serie is kept.
  if (CurrentPane < 0 || CurrentPane >= FPanes->Count()) return;
  TChartSeries& Series = FPanes->Items(CurrentPane)->Chart().Series();
  if (AItemIndex < 0 || AItemIndex >= Series.Count()) return;
  FActiveSerie = &Series.Items(AItemIndex);
  UpdateToolBarPopup();
}

void TVivIzudeView::SeriesDownClicked() {
  // The guard spans the move so the view updates once; at the last place, or with no collection,
  // nothing moves.
  const TUpdateGuard Update(*this);
  if (TChartSerie* S = Active(*this, FActiveSerie)) {
    const Integer I = S->Index();
    if (S->Collection() && I >= 0 && I < S->Collection()->Count() - 1) S->MoveTo(I + 1);
  }
}

void TVivIzudeView::SeriesUpClicked() {
  const TUpdateGuard Update(*this);
  if (TChartSerie* S = Active(*this, FActiveSerie)) {
    const Integer I = S->Index();
    // The first serie, at index 0, stays where it is.
    if (I > 0) S->MoveTo(I - 1);
  }
}

// ---------------------------------------------------------------- the popup's tool bar

void TVivIzudeView::AddToolBarPopupCustomControl(TControl* AControl, Integer AIndex) {
  // Each tool-bar method goes through ToolBarPopup, so the first of them makes the popup; with no
  // creator nothing is added and the adders give nullptr.
  if (IVivIzudeToolBarPopupControl* P = ToolBarPopup()) P->AddCustomControl(AControl, AIndex);
}

TControl* TVivIzudeView::AddToolBarPopupCustomControlClass(const std::function<TControl*(TComponent*)>& AControlClass,
                                                           Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddCustomControlClass(AControlClass, AIndex) : nullptr;
}

TControl* TVivIzudeView::AddToolBarPopupButton(float AWidth, float AHeight, const String& AResource,
                                               const String& AResourceLarge, const String& AText, Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddButton(AWidth, AHeight, AResource, AResourceLarge, AText, AIndex) : nullptr;
}

TControl* TVivIzudeView::AddToolBarPopupSeparator(Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddSeparator(AIndex) : nullptr;
}

TControl* TVivIzudeView::AddToolBarPopupFontNamePicker(Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddFontNamePicker(AIndex) : nullptr;
}

TControl* TVivIzudeView::AddToolBarPopupFontSizePicker(Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddFontSizePicker(AIndex) : nullptr;
}

TControl* TVivIzudeView::AddToolBarPopupColorPicker(Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddColorPicker(AIndex) : nullptr;
}

TControl* TVivIzudeView::AddToolBarPopupItemPicker(Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddItemPicker(AIndex) : nullptr;
}

TControl* TVivIzudeView::AddToolBarPopupBitmapPicker(Integer AIndex) {
  IVivIzudeToolBarPopupControl* P = ToolBarPopup();
  return P ? P->AddBitmapPicker(AIndex) : nullptr;
}
