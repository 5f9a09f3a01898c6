// The zoom control of a GDI+ pane: the overview strip with its sliders, its
// settings, and the view's filling, painting and dragging of it.
#include "chart/model/ChartHelpers.h"
#include "chart/view/VivIzudeGDIPPaintSupport.h"
#include "rtl/IniFiles.h"
#include "rtl/ScopeExit.h"
#include "rtl/UpdateGuard.h"

using namespace gdip_paint;

// Computes where a W×H strip sits inside R for each preset position, as an offset from R's
// top-left corner. For R 400 wide and 300 high with W 100 and H 50, zpBottomRight gives X 300, Y
// 250, and zpTopCenter gives X 150, Y 0. Any other value sets X and Y to R's own Left and Top
// rather than to an offset.
void ZoomControlPositionOffset(Integer& X, Integer& Y, TRect R, Integer W, Integer H, TZoomControlPosition Position) {
  const Integer RW = R.Right - R.Left, RH = R.Bottom - R.Top;
  switch (Position) {
    case zpTopLeft:
      X = 0, Y = 0;
      break;
    case zpTopRight:
      X = RW - W, Y = 0;
      break;
    case zpTopCenter:
      X = (RW - W) / 2, Y = 0;
      break;
    case zpBottomLeft:
      X = 0, Y = RH - H;
      break;
    case zpBottomRight:
      X = RW - W, Y = RH - H;
      break;
    case zpBottomCenter:
      X = (RW - W) / 2, Y = RH - H;
      break;
    case zpCenterLeft:
      X = 0, Y = (RH - H) / 2;
      break;
    case zpCenterCenter:
      X = (RW - W) / 2, Y = (RH - H) / 2;
      break;
    case zpCenterRight:
      X = RW - W, Y = (RH - H) / 2;
      break;
    default:
      X = R.Left, Y = R.Top;
      break;
  }
}

// ---------------------------------------------------------------- control
TVivGDIPZoomControl::TVivGDIPZoomControl(TVivGDIPChartPane* Owner)
    : FOwner(Owner), FChart(std::make_unique<TVivGDIPChart>(nullptr)) {
  // With the axes and legend hidden, the overview chart gives its whole area to the copied series.
  FChart->XAxis().SetPosition(xNone);
  FChart->YAxis().SetPosition(yNone);
  FChart->Legend().SetVisible(false);
  // The strip is small: no title band takes room from the overview.
  FChart->Title().SetPosition(tNone);
  // A changed slider picture reaches the owner's chart through Changed, so the strip is painted
  // again with it.
  FSliderLeftPicture.OnChange = [this](TObject*) { Changed(); };
  FSliderRightPicture.OnChange = [this](TObject*) { Changed(); };
}

TVivGDIPZoomControl::~TVivGDIPZoomControl() = default;

// Without an owner there is no chart to tell, so the call does nothing.
void TVivGDIPZoomControl::Changed() {
  if (FOwner) FOwner->Chart().Changed();
}

// The table has one entry per persisted setting, each with its ini name and default. Assign,
// SaveToFile and LoadFromFile all walk this table, so a setting added here is copied, saved and
// loaded with no other change. The two clamped enum keys take a bound next to their defaults:
// zpCustom + 1 for Position and 3 for SliderType.
const TChartKeys<TVivGDIPZoomControl>& TVivGDIPZoomControl::Keys() {
  using T = TVivGDIPZoomControl;
  static const TChartKeys<T> Table{
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", false),
      ChartClampedEnumKey<&T::FPosition, &T::SetPosition>(u"Position", zpCustom + 1, zpBottomRight),
      ChartKey<&T::FLeft, &T::SetLeft>(u"Left", 0),
      ChartKey<&T::FTop, &T::SetTop>(u"Top", 0),
      ChartKey<&T::FWidth, &T::SetWidth>(u"Width", 100),
      ChartKey<&T::FHeight, &T::SetHeight>(u"Height", 50),
      ChartKey<&T::FSlideRangeFrom, &T::SetSlideRangeFrom>(u"SlideRangeFrom", 3),
      ChartKey<&T::FSlideRangeTo, &T::SetSlideRangeTo>(u"SlideRangeTo", 7),
      ChartKey<&T::FSlideAutoRange, &T::SetSlideAutoRange>(u"SlideAutoRange", true),
      ChartKey<&T::FSlideMaximumRange, &T::SetSlideMaximumRange>(u"SlideMaximumRange", 10),
      ChartKey<&T::FSlideMinimumRange, &T::SetSlideMinimumRange>(u"SlideMinimumRange", 0),
      ChartKey<&T::FSelectionColor, &T::SetSelectionColor>(u"SelectionColor", clWhite),
      ChartKey<&T::FSelectionOpacity, &T::SetSelectionOpacity>(u"SelectionOpacity", 100),
      ChartKey<&T::FSliderColor, &T::SetSliderColor>(u"SliderColor", clBlack),
      ChartKey<&T::FSliderOpacity, &T::SetSliderOpacity>(u"SliderOpacity", 255),
      ChartKey<&T::FBackGroundColor, &T::SetColor>(u"Color", clWhite),
      ChartKey<&T::FBackGroundOpacity, &T::SetOpacity>(u"Opacity", 100),
      ChartKey<&T::FBorderColor, &T::SetBorderColor>(u"BorderColor", clGray),
      ChartKey<&T::FBorderOpacity, &T::SetBorderOpacity>(u"BorderOpacity", 255),
      ChartClampedEnumKey<&T::FSliderType, &T::SetSliderType>(u"SliderType", 3, TZoomControlSliderType::stArrow),
      ChartKey<&T::FSliderSize, &T::SetSliderSize>(u"SliderSize", 8),
  };
  return Table;
}

// Assigning to itself returns before any field is touched or Changed is raised. FAutoUpdate and
// the two pictures are not in the key table, so they are copied by hand. A single Changed at the
// end reports the whole copy once.
void TVivGDIPZoomControl::Assign(const TVivGDIPZoomControl& S) {
  if (&S == this) return;
  AssignChartKeys(Keys(), *this, S, kaFields);
  FAutoUpdate = S.FAutoUpdate;
  FSliderLeftPicture.Assign(S.FSliderLeftPicture);
  FSliderRightPicture.Assign(S.FSliderRightPicture);
  Changed();
}

// A custom position places the strip at FLeft, FTop from SR's corner; presets go through
// ZoomControlPositionOffset. For SR {10,20,410,320} with a 100×50 zpBottomRight strip, the offset
// is 300, 250 and the rect is {310,270,408,318}. The right and bottom edges stop 2 pixels short of
// the stored size.
TRect TVivGDIPZoomControl::GetControlRect(TRect SR) const {
  Integer X, Y;
  if (FPosition == zpCustom) {
    X = SR.Left + FLeft;
    Y = SR.Top + FTop;
  } else {
    ZoomControlPositionOffset(X, Y, SR, FWidth, FHeight, FPosition);
    X += SR.Left;
    Y += SR.Top;
  }
  return {X, Y, X + FWidth - 2, Y + FHeight - 2};
}

// Maps a point index to a 2-pixel bar at ZR.Left + round(Start + index × Scale) − 1, or at the
// drag position − 1 while dragged. With ZR.Left 310, Start 5 and Scale 10, index 3 gives X 344 and
// the bar {344, Top, 346, Bottom}. A selection drag shifts both bars by FSelX. The min and then
// the max keep X between Left + Start and Right − Start; if those bounds cross, the left bound
// wins.
TRect TVivGDIPZoomControl::SliderRect(TRect ZR, Integer RangeIndex, bool Dragged, Integer DragX) const {
  const double Start = FChart->GetXScaleStart(), Scale = FChart->XScale();
  Integer X = Dragged ? DragX - 1 : ZR.Left + RoundI(Start + RangeIndex * Scale) - 1;
  if (FOwner && FOwner->FSelection) X += FOwner->FSelX;
  X = std::min(X, RoundI(ZR.Right - Start));
  X = std::max(X, RoundI(Start + ZR.Left));
  return {X, ZR.Top, X + 2, ZR.Bottom};
}

TRect TVivGDIPZoomControl::GetSliderFromRect(TRect ZR) const {
  // The bar follows the mouse only while a press that began in the strip (FMDzoom) is dragging
  // this slider; otherwise it sits at FSlideRangeFrom. Without an owner it always sits at its
  // index.
  const bool Dragged = FOwner && FOwner->FSlFrom && FOwner->FMDzoom;
  return SliderRect(ZR, FSlideRangeFrom, Dragged, FOwner ? FOwner->FSXFrom : 0);
}

TRect TVivGDIPZoomControl::GetSliderToRect(TRect ZR) const {
  const bool Dragged = FOwner && FOwner->FSlTo && FOwner->FMDzoom;
  return SliderRect(ZR, FSlideRangeTo, Dragged, FOwner ? FOwner->FSXTo : 0);
}

// The selection spans from the From bar's right edge to the To bar's left edge.
TRect TVivGDIPZoomControl::GetSelectionRect(TRect ZR) const {
  return {GetSliderFromRect(ZR).Right, ZR.Top, GetSliderToRect(ZR).Left, ZR.Bottom};
}

// Inverts SliderRect's mapping. With ZR.Left 310, Start 5 and Scale 10, X 344 gives (344 − 310 −
// 5) / 10 = 2.9, which rounds to 3, so a bar's left edge maps back to its index. A zero or
// non-finite scale returns 0 instead of dividing.
Integer TVivGDIPZoomControl::IndexAt(TRect ZR, Integer X) const {
  const double Scale = FChart->XScale();
  if (Scale == 0 || !std::isfinite(Scale)) return 0;
  return RoundI((X - ZR.Left - FChart->GetXScaleStart()) / Scale);
}

// Paints in three layers: background and frame, then the overview chart, then selection and
// sliders. On a canvas without an HDC only the chart layer is drawn, because the GDI+ layers need
// one.
void TVivGDIPZoomControl::Draw(TChartCanvas& Canvas, TRect R, double SX, double SY) {
  HDC DC = CanvasDC(Canvas);
  if (DC) {
    TGPGraphics G(GdiPlus(), DC);
    TGPSolidBrush Back(GdiPlus(), MakeGDIPColor(FBackGroundOpacity, FBackGroundColor));
    G.FillRectangle(Back, RectF(R));
    TGPPen Frame(GdiPlus(), MakeGDIPColor(FBorderOpacity, FBorderColor), 1);
    G.DrawRectangle(Frame, RectF(R));
  }
  // The overview stays inside the strip's frame: the copied series keep
  // their full-size markers, line widths and value texts, which would run
  // over the frame and the pane's own painting around the strip.
  {
    // Only a VCL canvas is clipped. The scope guard lifts the clip when the block ends, even if
    // the chart's Draw throws, so later painting on the canvas is not cut to the strip. The clip
    // rect starts one pixel inside R's left and top edges.
    TVclChartCanvas* Clipped = dynamic_cast<TVclChartCanvas*>(&Canvas);
    const TScopeExit Unclip([Clipped] {
      if (Clipped) Clipped->SetClipBounds(std::nullopt);
    });
    if (Clipped) Clipped->SetClipBounds(TRect{R.Left + 1, R.Top + 1, R.Right, R.Bottom});
    FChart->Draw(Canvas, R, SX, SY, true);
  }
  if (!DC) return;
  const TRect F = GetSliderFromRect(R), T = GetSliderToRect(R);
  TGPGraphics G(GdiPlus(), DC);
  TGPSolidBrush Selection(GdiPlus(), MakeGDIPColor(FSelectionOpacity, FSelectionColor));
  // The fill runs from the From bar's left edge to the To bar's right edge, bars included. It is
  // drawn before the bars so they paint over it.
  G.FillRectangle(Selection, REAL(F.Left), REAL(F.Top), REAL(T.Right - F.Left), REAL(F.Bottom - F.Top));
  TGPSolidBrush Slider(GdiPlus(), MakeGDIPColor(FSliderOpacity, FSliderColor));
  G.FillRectangle(Slider, RectF(F));
  G.FillRectangle(Slider, RectF(T));
  // S is the handle size in pixels; MF and MT are the vertical middles of the two bars.
  const Integer S = FSliderSize;
  const Integer MF = F.Top + (F.Bottom - F.Top) / 2, MT = T.Top + (T.Bottom - T.Top) / 2;
  switch (FSliderType) {
    // Each square is S/2 wide and S tall, centred on its bar's middle. The left one ends at F.Left
    // and the right one starts at T.Right − 1, so both sit outside the selection.
    case TZoomControlSliderType::stSquare:
      G.FillRectangle(Slider, REAL(F.Left - S / 2.0), REAL(F.Top + (F.Bottom - F.Top) / 2.0 - S / 2.0), REAL(S / 2.0),
                      REAL(S));
      G.FillRectangle(Slider, REAL(T.Right - 1), REAL(T.Top + (T.Bottom - T.Top) / 2.0 - S / 2.0), REAL(S / 2.0),
                      REAL(S));
      break;
    // Two triangles point away from the selection. S/2 is integer division, so with S 8 the left
    // triangle has its base from MF − 4 to MF + 4 on F.Left and its tip at F.Left − 4.
    case TZoomControlSliderType::stArrow: {
      const TGPPointF L[3] = {
          {REAL(F.Left), REAL(MF - S / 2)}, {REAL(F.Left), REAL(MF + S / 2)}, {REAL(F.Left - S / 2), REAL(MF)}};
      const TGPPointF Rt[3] = {
          {REAL(T.Right), REAL(MT - S / 2)}, {REAL(T.Right), REAL(MT + S / 2)}, {REAL(T.Right + S / 2), REAL(MT)}};
      G.FillPolygon(Slider, L, 3);
      G.FillPolygon(Slider, Rt, 3);
      break;
    }
    // Each picture fills an S×S box around its bar's middle. An empty picture is skipped, leaving
    // only the bar.
    case TZoomControlSliderType::stImage:
      if (!FSliderLeftPicture.Empty()) FSliderLeftPicture.GDIPDraw(G, Bounds(F.Left - S / 2, MF - S / 2, S, S));
      if (!FSliderRightPicture.Empty()) FSliderRightPicture.GDIPDraw(G, Bounds(T.Left - S / 2 + 2, MT - S / 2, S, S));
      break;
  }
}

// Writes every setting listed in Keys under section S; LoadFromFile reads back through the same
// table.
void TVivGDIPZoomControl::SaveToFile(TCustomIniFile& Ini, const String& S) const {
  SaveChartKeys(Keys(), *this, Ini, S);
}

void TVivGDIPZoomControl::LoadFromFile(const TCustomIniFile& Ini, const String& S) {
  LoadChartKeys(Keys(), *this, Ini, S);
}

// ---------------------------------------------------------------- pane
TVivGDIPChartPane::TVivGDIPChartPane(TCollection* Collection)
    : TChartPane(Collection), FZoomControl(std::make_unique<TVivGDIPZoomControl>(this)) {
  // Any change to the strip's settings marks the pane's chart as changed.
  FZoomControl->OnChange = [this](TObject*) { ChartChanged(); };
}

TVivGDIPChartPane::~TVivGDIPChartPane() = default;

// Each pane's chart is a GDI+ chart owned by the caller, passed through WireChart before it is
// handed out.
std::unique_ptr<TVivIzude> TVivGDIPChartPane::CreateChart() {
  auto C = std::make_unique<TVivGDIPChart>(this);
  WireChart(*C);
  return C;
}

// The base copy runs first. The mirror flag and the zoom control are copied only from another GDI+
// pane; any other source leaves them as they were.
void TVivGDIPChartPane::Assign(TPersistent* Source) {
  TChartPane::Assign(Source);
  if (auto* S = dynamic_cast<TVivGDIPChartPane*>(Source)) {
    SetMirror(S->Mirror());
    FZoomControl->Assign(*S->FZoomControl);
  }
}

// ChartChanged runs even when V is this pane's own control, whose copy onto itself is skipped.
void TVivGDIPChartPane::SetZoomControl(const TVivGDIPZoomControl& V) {
  if (&V != FZoomControl.get()) FZoomControl->Assign(V);
  ChartChanged();
}

// The strip is placed relative to the series rect, not the whole pane.
TRect TVivGDIPChartPane::ZoomControlRect() const { return FZoomControl->GetControlRect(SeriesRect()); }

// The hit area widens the 2-pixel bar by 5 pixels on each side, 12 pixels in all, so the slider is
// easier to grab. The To hit rect below does the same.
TRect TVivGDIPChartPane::ZoomSliderFromHitRect() const {
  TRect R = FZoomControl->GetSliderFromRect(ZoomControlRect());
  return {R.Left - 5, R.Top, R.Right + 5, R.Bottom};
}

TRect TVivGDIPChartPane::ZoomSliderToHitRect() const {
  TRect R = FZoomControl->GetSliderToRect(ZoomControlRect());
  return {R.Left - 5, R.Top, R.Right + 5, R.Bottom};
}

bool TVivGDIPChartPane::PointInZoomControl(Integer X, Integer Y) const { return ZoomControlRect().Contains({X, Y}); }

bool TVivGDIPChartPane::PointOnZoomSlider(Integer X, Integer Y) const {
  return ZoomSliderFromHitRect().Contains({X, Y}) || ZoomSliderToHitRect().Contains({X, Y});
}

// The zoom control writes into its own section, Section + ".ZoomControl", so its keys never mix
// with the pane's.
void TVivGDIPChartPane::SaveExtraKeys(TCustomIniFile& Ini, const String& Section) const {
  Ini.WriteBool(Section, u"Mirror", Mirror());
  FZoomControl->SaveToFile(Ini, Section + u".ZoomControl");
}

// The current Mirror serves as the default, and SetMirror is called only when the stored value
// differs.
void TVivGDIPChartPane::LoadExtraKeys(const TCustomIniFile& Ini, const String& Section) {
  const bool M = Ini.ReadBool(Section, u"Mirror", Mirror());
  if (M != Mirror()) SetMirror(M);
  FZoomControl->LoadFromFile(Ini, Section + u".ZoomControl");
}

// ---------------------------------------------------------------- view
void TVivGDIPChartView::UpdateZoomControl() {
  for (Integer I = 0; I < Panes().Count(); ++I) {
    TVivGDIPChartPane* P = Panes().Items(I);
    TVivGDIPZoomControl& Z = P->ZoomControl();
    if (!Z.Visible()) continue;
    TVivGDIPChart& C = Z.Chart();
    // The strip's chart is laid out when it is drawn, not here: its count is
    // dropped, not ended.
    C.BeginUpdate();
    // The guard drops the update count even when a copy throws.
    const TScopeExit Done([&C] { C.ResetUpdate(); });
    // Clearing first keeps each rebuild from piling new copies on the last one.
    C.Series().Clear();
    for (Integer J = 0; J < P->Series().Count(); ++J) {
      TVivGDIPChartSerie& S = P->Series().Items(J);
      if ((S.SerieType() != stZoomControl && S.SerieType() != stBoth) || !S.Visible()) continue;
      TVivGDIPChartSerie& Copy = C.Series().Add();
      Copy.Assign(&S);
      Copy.SetSerieType(stNormal);
      Copy.YAxis().SetPosition(yNone);
    }
    if (Z.SlideAutoRange()) {
      C.Range().SetRangeTo(P->Range().MaxRangeTo());
      C.Range().SetRangeFrom(0);
    } else {
      C.Range().SetRangeTo(Z.SlideMaximumRange());
      C.Range().SetRangeFrom(Z.SlideMinimumRange());
    }
    // The pane's series mode is copied, so the overview shows its series the same way.
    C.Series().SetMode(P->Series().Mode());
    C.Series().ForceInit(true);
  }
}

// Every finished batch of updates rebuilds the overviews, after the base view has ended its own
// update.
void TVivGDIPChartView::EndUpdate() {
  TVivIzudeView::EndUpdate();
  UpdateZoomControl();
}

// The strip is drawn at scale 1 in the pane's strip rect, over what the pane has painted.
void TVivGDIPChartView::DrawPaneOverlay(TVclChartCanvas& Canvas, Integer Pane) {
  TVivGDIPChartPane* P = Panes().Items(Pane);
  if (P->ZoomControl().Visible()) P->ZoomControl().Draw(Canvas, P->ZoomControlRect(), 1.0, 1.0);
}

// The first paint builds the overviews once, which covers a view shown before any EndUpdate. The
// flag is set before the build and is not cleared here.
void TVivGDIPChartView::Paint() {
  if (!FZoomControlUpdated) {
    FZoomControlUpdated = true;
    UpdateZoomControl();
  }
  TVivIzudeView::Paint();
}

// Sets every pane to the same From and To inside one update, so their changes are batched rather
// than reported pane by pane.
void TVivGDIPChartView::ApplyRangeToPanes(Integer From, Integer To) {
  const TUpdateGuard<TVivIzudeView> Update(*this);
  for (Integer I = 0; I < Panes().Count(); ++I) {
    Panes().Items(I)->Range().SetRangeFrom(From);
    Panes().Items(I)->Range().SetRangeTo(To);
  }
}

// A press outside every pane is ignored. FMDzoom records whether the press began in the strip,
// which MouseMove reads to tell hovering from dragging. FCx is the anchor from which a selection
// drag measures its offset.
void TVivGDIPChartView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TVivIzudeView::MouseDown(Button, Shift, X, Y);
  const Integer I = PaneAtPoint(X, Y);
  if (I < 0) return;
  TVivGDIPChartPane* P = Panes().Items(I);
  P->FMDzoom = P->PointInZoomControl(X, Y);
  P->FCx = X;
}

void TVivGDIPChartView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TVivIzudeView::MouseMove(Shift, X, Y);
  const Integer I = PaneAtPoint(X, Y);
  if (I < 0) return;
  TVivGDIPChartPane* P = Panes().Items(I);
  TVivGDIPZoomControl& Z = P->ZoomControl();
  if (!Z.Visible()) return;
  const TRect ZR = P->ZoomControlRect();
  // Without a press in the strip this only hovers: it picks the part under the cursor and sets the
  // cursor. Slider hit rects are tested before the selection. When both hit rects contain the
  // point, both flags are set and the drag below moves From.
  if (!P->FMDzoom) {
    P->FSlFrom = P->FSlTo = P->FSelection = P->FMouseMovedWhenDown = false;
    if (P->PointOnZoomSlider(X, Y)) {
      SetScreenCursor(crSizeWE);
      P->FSlFrom = P->ZoomSliderFromHitRect().Contains({X, Y});
      P->FSlTo = P->ZoomSliderToHitRect().Contains({X, Y});
    } else if (Z.GetSelectionRect(ZR).Contains({X, Y})) {
      SetScreenCursor(crHandPoint);
      P->FSelection = true;
    } else {
      SetScreenCursor(crDefault);
    }
    return;
  }
  // Sliders follow the mouse X directly. A selection drag stores its offset from the press point
  // in FSelX and reads both bar positions from SliderRect, which already adds that offset.
  P->FMouseMovedWhenDown = true;
  if (P->FSlFrom) {
    P->FSXFrom = X;
  } else if (P->FSlTo) {
    P->FSXTo = X;
  } else if (P->FSelection) {
    P->FSelX = X - P->FCx;
    P->FSXFrom = Z.GetSliderFromRect(ZR).Left;
    P->FSXTo = Z.GetSliderToRect(ZR).Left;
  }
  // During a drag the index stays within the overview's points.
  auto Limited = [&](Integer PX) { return std::max(0, std::min(Z.IndexAt(ZR, PX), Z.Chart().Range().MaxRangeTo())); };
  if (P->FSlFrom) {
    const Integer V = Limited(P->FSXFrom);
    // A single slider pairs its new index with the other slider's stored value. The panes follow
    // during the drag only under auImmediate; the changing event fires in every mode.
    if (Z.AutoUpdate() == auImmediate) ApplyRangeToPanes(V, Z.SlideRangeTo());
    if (OnZoomControlRangeChanging) OnZoomControlRangeChanging(this, I, V, Z.SlideRangeTo());
  } else if (P->FSlTo) {
    const Integer V = Limited(P->FSXTo);
    if (Z.AutoUpdate() == auImmediate) ApplyRangeToPanes(Z.SlideRangeFrom(), V);
    if (OnZoomControlRangeChanging) OnZoomControlRangeChanging(this, I, Z.SlideRangeFrom(), V);
  } else if (P->FSelection) {
    const Integer F = Limited(P->FSXFrom), T = Limited(P->FSXTo);
    if (Z.AutoUpdate() == auImmediate) ApplyRangeToPanes(F, T);
    if (OnZoomControlRangeChanging) OnZoomControlRangeChanging(this, I, F, T);
  }
  Invalidate();
}

// Pressed state clears on release whatever was pressed, and FSelX is zeroed so the bars fall back
// to their indexes. A release with no move since the press leaves the stored range untouched.
void TVivGDIPChartView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TVivIzudeView::MouseUp(Button, Shift, X, Y);
  const Integer I = PaneAtPoint(X, Y);
  if (I < 0) return;
  TVivGDIPChartPane* P = Panes().Items(I);
  TVivGDIPZoomControl& Z = P->ZoomControl();
  P->FMDzoom = false;
  P->FSelX = 0;
  if (!P->FMouseMovedWhenDown) return;
  const TRect ZR = P->ZoomControlRect();
  bool Moved = false;
  // Bar positions are turned back into indexes with IndexAt and stored as the new slide range.
  if (P->FSelection) {
    P->FSelection = false;
    Z.SetSlideRangeFrom(Z.IndexAt(ZR, P->FSXFrom));
    Z.SetSlideRangeTo(Z.IndexAt(ZR, P->FSXTo));
    Moved = true;
  } else if (P->FSlFrom) {
    Z.SetSlideRangeFrom(Z.IndexAt(ZR, P->FSXFrom));
    Moved = true;
  } else if (P->FSlTo) {
    Z.SetSlideRangeTo(Z.IndexAt(ZR, P->FSXTo));
    Moved = true;
  }
  if (Moved) {
    // Under auRelease the panes take the new range only here, once per drag. The changed event
    // then reports the stored range.
    if (Z.AutoUpdate() == auRelease) ApplyRangeToPanes(Z.SlideRangeFrom(), Z.SlideRangeTo());
    if (OnZoomControlRangeChanged) OnZoomControlRangeChanged(this, I, Z.SlideRangeFrom(), Z.SlideRangeTo());
  }
  // Clearing the slider flags ends the drag, so the next move goes back to hovering.
  P->FSlFrom = P->FSlTo = P->FMouseMovedWhenDown = false;
  Invalidate();
}
