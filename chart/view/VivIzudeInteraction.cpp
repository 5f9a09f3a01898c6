// The chart view's mouse and keyboard: pane focus, the crosshair and the
// value tracker, navigator buttons and bands, zooming by rubber bands and
// by dragging axes, scrolling and scaling by dragging, moving and sizing
// panes, clicks on legends, axes, points and annotations, the hand cursor
// over clickable parts, point hints, and the arrow and Tab keys.
#include <cmath>

#include "chart/model/ChartHelpers.h"
#include "chart/view/VivIzudeView.h"
#include "rtl/SysUtils.h"
#include "rtl/Win32Handles.h"
#include "rtl/UpdateGuard.h"

namespace {
constexpr UINT kScrollInterval = 50, kZoomOutInterval = 100;
// Pixels the mouse must move from the press point, on either axis, before MouseMove hands the move
// to DragGestures. For example, with a press at (100,50), a move to (108,59) starts nothing, but a
// move to (111,50) does.
constexpr Integer kDragThreshold = 10;
// The x position (the y position on horizontal charts) along the category
// axis, and the other one.
Integer Along(bool Horz, Integer X, Integer Y) { return Horz ? Y : X; }
// Along and Across split a point into its category-axis coordinate and the other coordinate.
// DragGestures uses the pair to write FPress back on the matching axis.
Integer Across(bool Horz, Integer X, Integer Y) { return Horz ? X : Y; }

// Where the navigator's scroll buttons stand in a pane: the top and size of
// the square buttons, and the edges inside the axes that the left button
// starts at and the right button ends at.
struct TNavigatorButtons {
  // All values are in client pixels. The left button spans Left to Left+Size, and the right button
  // spans Right-Size to Right. Both run vertically from Top to Top+Size.
  Integer Top, Size, Left, Right;
};
// Works back from the pane's bottom edge. It takes off the navigator's bottom size, the x axis's
// bottom band, the title's bottom size and the bottom margin, then steps 5 pixels inside. On
// horizontal charts the y axis's right size stands in for the x axis band. The x axis's bottom and
// top sizes then take the place of the y axis's left and right sizes as the side insets.
TNavigatorButtons NavigatorButtonsOf(TChartPane& P) {
  TVivIzude& C = P.Chart();
  const TRect R = P.Rectangle();
  const bool Horz = P.Series().IsHorizontal();
  const Integer N = C.Navigator().BottomSize(), S = C.Navigator().ScrollButtonsSize();
  const Integer XB = Horz ? C.YAxis().RightSize() : C.XAxis().BottomSize();
  const Integer YL = Horz ? C.XAxis().BottomSize() : C.YAxis().LeftSize();
  const Integer YR = Horz ? C.XAxis().TopSize() : C.YAxis().RightSize();
  // Example: a pane bottom of 400, navigator bottom size 30, axis band 20, title 0 and margin 10
  // give 400-30-20-0-10+5 = 345.
  const Integer T = R.Bottom - N - XB - C.Title().BottomSize() - C.Margin().BottomMargin() + 5;
  // Example: a pane left of 0, an axis size of 40 and a left margin of 10 put the left button's
  // edge at 0+40+10+5 = 55.
  return {T, S, R.Left + YL + C.Margin().LeftMargin() + 5, R.Right - C.Margin().RightMargin() - YR - 5};
}
}  // namespace

// ---------------------------------------------------------------- helpers
void TVivIzudeView::SetScreenCursor(TCursor Cursor) {
  // With FForceCursor set, or with no Screen object, the view never touches the screen cursor.
  if (FForceCursor || !Screen) return;
  // The screen cursor is the program's too (a busy cursor during a long
  // task): the view sets it only when it is free, and gives back only the
  // one it set.
  if (Cursor == crDefault) {
    // The default is restored only if the screen still shows the cursor this view set. If
    // something else replaced it meanwhile, that cursor stays. The ownership flag is dropped
    // either way.
    if (FCursorSet && Screen->Cursor() == FCursorShown) Screen->SetCursor(crDefault);
    FCursorSet = false;
    return;
  }
  // If the view holds no cursor and the screen already shows a non-default one, that cursor
  // belongs to someone else and is left alone. Once the view holds the cursor, it may replace its
  // own cursor freely.
  if (!FCursorSet && Screen->Cursor() != crDefault) return;
  Screen->SetCursor(Cursor);
  FCursorSet = true;
  // The crDefault branch compares against this value to decide whether the shown cursor is still
  // the view's.
  FCursorShown = Cursor;
}

// A hidden splitter counts as 0, so the band tests shrink to the pane's own rectangle.
Integer TVivIzudeView::SplitterHeightOf(const TChartPane& P) const {
  return P.Splitter().Visible() ? P.Splitter().Height() : 0;
}

// The band is open at both ends: it runs from the splitter above the pane down to the pane's
// bottom. Example: with Top 200, splitter 4 and Bottom 400, Y from 197 to 399 is inside, while 196
// and 400 are not. EndGesture uses inclusive bounds instead.
bool TVivIzudeView::InPaneBand(const TChartPane& P, Integer Y) const {
  return Y > P.Rectangle().Top - SplitterHeightOf(P) && Y < P.Rectangle().Bottom;
}

// With a valid Index, exactly one pane is flagged focused. An out-of-range Index clears every flag
// but is still stored in FFocusedPane.
void TVivIzudeView::FocusPane(Integer Index) {
  for (Integer I = 0; I < FPanes->Count(); ++I) FPanes->Items(I)->SetFocused(I == Index);
  FFocusedPane = Index;
}

// Only CurrentPane's buttons are tested, with strict bounds. With no valid current pane the result
// is false.
bool TVivIzudeView::IsOnNavigatorLeftButton(Integer X, Integer Y) {
  if (CurrentPane < 0 || CurrentPane >= FPanes->Count()) return false;
  const TNavigatorButtons B = NavigatorButtonsOf(*FPanes->Items(CurrentPane));
  return Y > B.Top && Y < B.Top + B.Size && X > B.Left && X < B.Left + B.Size;
}

// The same test as the left button, but over the square that ends at the Right edge.
bool TVivIzudeView::IsOnNavigatorRightButton(Integer X, Integer Y) {
  if (CurrentPane < 0 || CurrentPane >= FPanes->Count()) return false;
  const TNavigatorButtons B = NavigatorButtonsOf(*FPanes->Items(CurrentPane));
  return Y > B.Top && Y < B.Top + B.Size && X > B.Right - B.Size && X < B.Right;
}

// ---------------------------------------------------------------- hit tests
bool TVivIzudeView::IsYPositionChartPoint(Integer X, Integer Y, bool MouseDown, TMouseButton Button) {
  // Tests only the focused pane, whose index is clamped into range and written back. Each series
  // is checked in order. The first marker found under the mouse is selected, fires the down or up
  // event, causes a re-layout, and ends the search.
  if (FPanes->Count() == 0) return false;
  FFocusedPane = std::clamp<Integer>(FFocusedPane, 0, FPanes->Count() - 1);
  TChartPane& P = *FPanes->Items(FFocusedPane);
  TVivIzude& C = P.Chart();
  const TRect SR = P.Series().SeriesRectangle();
  const bool Horz = P.Series().IsHorizontal();
  // Point indexes are absolute. Mouse positions are turned into an index by adding the visible
  // range's start to the number of category steps from the series area's edge. Example: with
  // SR.Left 50, scale start 0, XScale 20, X 113 and From 10, (113-50)/20 = 3.15 rounds to 3,
  // giving PI 13.
  const Integer From = C.Range().RangeFrom();
  for (Integer J = 0; J < P.Series().Count(); ++J) {
    TChartSerie& S = P.Series().Items(J);
    // Series with no drawn points, pie-like series and hidden series have no markers to hit.
    if (S.DrawPoints.empty() || S.IsPieLike() || !S.Visible()) continue;
    const TChartType T = S.ChartType();
    Integer PI;
    if (IsXYType(T))
      PI = Horz ? S.GetXYPoint(Y, X) : S.GetXYPoint(X, Y);
    else if (C.XScale() > 0)
      PI = From + RoundI((Along(Horz, X, Y) - (Horz ? SR.Top : SR.Left) - RoundI(C.GetXScaleStart())) / C.XScale());
    else
      PI = From;
    // Q indexes DrawPoints, which holds only the visible range. Example: PI 13 with From 10 gives
    // Q 3.
    Integer Q = From > 0 ? PI - From : PI;
    // Undefined points of an area series have no drawn point. Each one at or before Q moves both
    // the data index and the drawn index back by one. The loop bound K <= Q is re-read after each
    // decrement.
    if (T == ctArea)
      for (Integer K = 0; K <= Q && K < S.GetPointsCount(); ++K)
        if (!S.GetPoint(K).Defined) --PI, --Q;
    // When Q falls outside DrawPoints, the centre stays at the client origin.
    TPoint Centre{0, 0};
    if (Q >= 0 && Q < static_cast<Integer>(S.DrawPoints.size())) Centre = S.DrawPoints[Q];
    // Bars are drawn from their leading edge, so half a bar width moves the centre to the bar's
    // middle along the category axis.
    if (IsBarType(T)) (Horz ? Centre.Y : Centre.X) += S.GetBarWidth(1) / 2;
    const Integer Half = S.Marker().MarkerSize() / 2;
    // The hit area is a square as wide as the marker, around the centre. Example: with marker size
    // 8 and a centre of (120,80), a click at (123,84) hits and one at (125,80) misses.
    if (std::abs(X - Centre.X) > Half || std::abs(Y - Centre.Y) > Half) continue;
    S.Marker().SetSelectedIndex(PI);
    // The reported value is read back from the centre's pixel position across the category axis,
    // not from the point's data.
    const double Value = S.YToValue(Horz ? Centre.X : Centre.Y, SR);
    if (MouseDown)
      DoSerieMouseDown(this, Button, FFocusedPane, J, PI, Value, Centre.X, Centre.Y);
    else
      DoSerieMouseUp(this, Button, FFocusedPane, J, PI, Value, Centre.X, Centre.Y);
    // The guard lives until the return, so the forced series init and the chart layout both run
    // under it.
    const TUpdateGuard<TVivIzudeView> Update(*this);
    P.Series().ForceInit(true);
    // Re-lays out the pane at scale 1 so the new marker selection is drawn.
    C.InitializeChart(FScratch, P.Rectangle(), 1.0, 1.0);
    return true;
  }
  return false;
}

// Unlike the point test, this does not stop at the first hit. Every annotation of every series in
// the focused pane whose rectangle contains Pos fires the event for State. The result tells
// whether any did.
bool TVivIzudeView::IsYPosChartAnnotation(TPoint Pos, TChartMouseState State) {
  if (FPanes->Count() == 0) return false;
  FFocusedPane = std::clamp<Integer>(FFocusedPane, 0, FPanes->Count() - 1);
  TChartPane& P = *FPanes->Items(FFocusedPane);
  bool Hit = false;
  for (Integer J = 0; J < P.Series().Count(); ++J) {
    TChartSerie& S = P.Series().Items(J);
    for (Integer A = 0; A < S.Annotations().Count(); ++A) {
      TChartAnnotation& An = S.Annotations().Items(A);
      if (!An.AnnotationRect().Contains(Pos)) continue;
      Hit = true;
      switch (State) {
        case cmsClick:
          DoAnnotationClick(this, FFocusedPane, J, A, An.PointIndex());
          break;
        case cmsMouseDown:
          DoAnnotationMouseDown(this, FFocusedPane, J, A, An.PointIndex());
          break;
        case cmsMouseUp:
          DoAnnotationMouseUp(this, FFocusedPane, J, A, An.PointIndex());
          break;
      }
    }
  }
  return Hit;
}

// ---------------------------------------------------------------- crosshair points
void TVivIzudeView::FillCrossHairPoints(TChartPane& P, Integer X, Integer Y) {
  P.CrossHairPoints.clear();
  TVivIzude& C = P.Chart();
  TChartCrossHairYValues& YV = C.CrossHair().CrossHairYValues();
  const TRect SR = P.Series().SeriesRectangle();
  const bool Horz = P.Series().IsHorizontal();
  const Integer From = C.Range().RangeFrom();
  const Integer I =
      C.XScale() > 0 ? From + RoundI((Along(Horz, X, Y) - (Horz ? SR.Top : SR.Left) - C.GetXScaleStart()) / C.XScale())
                     : From;
  const TChartCrossHairYValuePosition Where = YV.Position();
  // Sets where each entry's label goes along the category axis. It uses the cursor plus 2 pixels,
  // or the series area's far edge at the y axis, and -1 for a position that is not wanted. It
  // always records the tracker's left edge.
  auto Finish = [&](TSeriePoint& Pt) {
    Pt.XValueAtCursor = Where.Contains(chAtCursor) ? (Horz ? Y : X) + 2 : -1.0;
    Pt.XValueYAxis = Where.Contains(chYAxis) ? (Horz ? SR.Bottom : SR.Right) : -1.0;
    Pt.XValueAtTracker = FTracker->Left();
  };
  Integer LastPoint = I;
  double LastValue = 0;
  if (YV.ShowSerieValues()) {
    TChartSeries& Series = P.Series();
    // Running sums of the stacked types, by type.
    double StackSum[ChartTypeCount] = {};
    for (Integer J = 0; J < Series.Count(); ++J) {
      TChartSerie& S = Series.Items(J);
      const TChartType T = S.ChartType();
      // XY series look up their own point under the mouse; all other series share I.
      const Integer K = IsXYType(T) ? (Horz ? S.GetXYPoint(Y, X) : S.GetXYPoint(X, Y)) : I;
      const TChartPoint CP = S.GetChartPoint(K);
      // Undefined points add no entry and add nothing to the stack sums.
      if (!CP.Defined) continue;
      double Value = CP.SingleValue;
      double Shown = Value;
      const Integer SameType = Series.GetCountChartType(T);
      // When two or more series share a stacked type, each shows the running total of that type in
      // series order. Example: stacked bars of 3, 5 and 2 show 3, 8 and 10.
      if ((T == ctStackedBar || T == ctStackedArea) && SameType >= 2) {
        StackSum[T] += Value;
        Shown = StackSum[T];
      } else if (T == ctStackedPercArea || T == ctStackedPercBar) {
        // A lone percent-stacked series leaves the percentage to the series itself.
        if (SameType < 2) {
          Shown = S.GetStackedPercValue(Value, K);
        } else {
          // With several series, each adds its share of the type's total at K to that type's
          // running sum. Example: values of 1 and 3 (sum 4) show 25 and then 100. A zero total
          // adds 0.
          double Sum = 0;
          for (Integer M = 0; M < Series.Count(); ++M)
            if (Series.Items(M).ChartType() == T) Sum += Series.Items(M).GetChartPoint(K).SingleValue;
          StackSum[T] += Sum == 0 ? 0 : Value / Sum * 100;
          Shown = StackSum[T];
        }
      }
      TSeriePoint Pt;
      Pt.Point = K;
      Pt.Serie = J;
      Pt.PointType = cspSerie;
      Pt.SerieValue = Shown;
      // On logarithmic series, the pixel position is taken from the base-10 log of the shown
      // value.
      Pt.YValue = S.ValueToY(S.Logarithmic() ? SafeLog10(Shown) : Shown, SR);
      Finish(Pt);
      P.CrossHairPoints.push_back(Pt);
      LastPoint = K;
      LastValue = Shown;
    }
  }
  const TRect R = P.Rectangle();
  // The y-position entry is added only while the cursor lies within the pane across the category
  // axis.
  const bool Inside = Horz ? (X > R.Left && X < R.Right) : (Y > R.Top && Y < R.Bottom);
  if (YV.ShowYPosValue() && Inside) {
    TSeriePoint Pt;
    Pt.PointType = cspYPos;
    // For this entry YValue is the cursor pixel itself, not a converted value.
    Pt.YValue = Horz ? X : Y;
    Pt.Serie = P.FirstVisibleSerie();
    Pt.Point = LastPoint;
    Pt.SerieValue = LastValue;
    Finish(Pt);
    P.CrossHairPoints.push_back(Pt);
  }
}

// ---------------------------------------------------------------- press
void TVivIzudeView::NavigatorPress(TChartPane& P, TShiftState Shift, Integer X) {
  // The flags are cleared first so that exactly one outcome holds: the left button, the right
  // button, or a drag zoom anywhere else on the navigator.
  P.DragZoom = P.LeftNavigatorButtonDown = P.RightNavigatorButtonDown = false;
  TChartRange& Rg = P.Range();
  const Integer Step = P.Navigator().ScrollStep();
  if (IsOnNavigatorLeftButton(FPress.X, FPress.Y)) {
    P.Navigator().SetLeftButtonState(cnbDown);
    P.LeftNavigatorButtonDown = true;
    // The timer repeats the scroll while the button is held, and MouseUp stops it. One step is
    // also fired at once, negative for the left button.
    P.ScrollTimer().SetInterval(kScrollInterval);
    P.ScrollTimer().SetEnabled(true);
    DoLeftScroll(this, CurrentPane, -Step, Rg.RangeFrom(), Rg.RangeTo());
  } else if (IsOnNavigatorRightButton(FPress.X, FPress.Y)) {
    P.Navigator().SetRightButtonState(cnbDown);
    P.RightNavigatorButtonDown = true;
    P.ScrollTimer().SetInterval(kScrollInterval);
    P.ScrollTimer().SetEnabled(true);
    DoRightScroll(this, CurrentPane, Step, Rg.RangeFrom(), Rg.RangeTo());
  } else {
    P.DragZoom = true;
  }
  // Shift plus a drag zoom opens a band overlay. A plain press sets NormalZoom, so MouseMove zooms
  // directly. Shift on a button sets neither.
  if (Shift.Contains(ssShift) && P.DragZoom) {
    // The band spans the series area's height; its left edge and width
    // follow the mouse.
    FZoomWindow = std::make_unique<TChartOverlayWindow>(FZoomColor, FZoomStyle, P.Navigator().AlphaBlend(),
                                                        P.Navigator().AlphaBlendValue(), 2);
    const TRect SR = P.SeriesRect();
    const TPoint TL = ClientToScreen({X, SR.Top});
    // The band starts one pixel wide at the press, in screen coordinates. MouseMove widens it and
    // keeps its top and bottom.
    FZoomWindow->SetBounds({TL.X, TL.Y, TL.X + 1, TL.Y + SR.Height()});
  } else if (!Shift.Contains(ssShift)) {
    P.NormalZoom = true;
  }
}

// The point and annotation hit tests fire their down events before any press state is recorded.
// The pane is then found by its band, and its navigator or splitter state is set. After that come
// the Ctrl zoom band, the drag start and the focus.
void TVivIzudeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FPanes->Count() == 0) return;
  IsYPositionChartPoint(X, Y, true, Button);
  IsYPosChartAnnotation({X, Y}, cmsMouseDown);
  FPress = {X, Y};
  // The region's vertical extent starts at the press Y. MouseMove stretches it up or down.
  FRegionTop = FRegionBottom = Y;
  FSplitterDrag = false;
  for (Integer I = 0; I < FPanes->Count(); ++I) {
    TChartPane& P = *FPanes->Items(I);
    // Takes the first visible pane whose band contains Y. If none does, CurrentPane keeps its
    // earlier value.
    if (!P.Visible() || !InPaneBand(P, Y)) continue;
    CurrentPane = I;
    FCaptured = true;
    // OnNavigator was set by the last hover in MouseMove.
    if (P.OnNavigator) {
      P.MouseDownOnNavigator = true;
      if (Shift.Contains(ssCtrl)) {
        P.ZoomOutTimer().SetInterval(kZoomOutInterval);
        // Ctrl held on the navigator starts the zoom-out timer, which MouseUp stops.
        P.ZoomOutTimer().SetEnabled(true);
      }
    } else if (I > 0 && Y < P.Rectangle().Top) {
      // On the splitter above the pane: the nearest visible pane above moves
      // with it.
      for (Integer M = I - 1; M >= 0; --M)
        if (FPanes->Items(M)->Visible()) {
          // MouseUp resets FMovingPane to -1. When no visible pane lies above, there is no
          // splitter drag.
          FMovingPane = M;
          break;
        }
      if (FMovingPane >= 0) {
        FSplitterDrag = true;
        // Both heights are fixed at the press. SplitterDrag applies the total displacement to
        // them, so repeated moves do not add up.
        FMovingPaneHeight = FPanes->Items(FMovingPane)->PixelHeight();
        FCurrentPaneHeight = P.PixelHeight();
        FSplitterPressY = Y;
      }
    }
    break;
  }
  // With no valid pane, nothing else happens.
  if (CurrentPane < 0 || CurrentPane >= FPanes->Count()) return;
  TChartPane& P = *FPanes->Items(CurrentPane);
  if (P.MouseDownOnNavigator) NavigatorPress(P, Shift, X);
  const TRect SR = P.SeriesRect();
  // Strictly inside the series area: its edges do not count.
  const bool Strictly = X > SR.Left && X < SR.Right && Y > SR.Top && Y < SR.Bottom;
  // The Ctrl band opens only on the pane that was focused before this press, because focus moves
  // further down.
  if (P.CtrlZooming() != czNone && (Shift.Contains(ssCtrl) || P.ZoomingTouchMode()) && Strictly &&
      CurrentPane == FFocusedPane) {
    FRegionWindow = std::make_unique<TChartOverlayWindow>(FZoomColor, FZoomStyle, P.Navigator().AlphaBlend(),
                                                          P.Navigator().AlphaBlendValue(), 0);
    const TPoint At = ClientToScreen({X, Y});
    // The band starts at 1x1 on the press point. MouseMove stretches it.
    FRegionWindow->SetBounds({At.X, At.Y, At.X + 1, At.Y + 1});
  }
  if (FSplitterDrag) {
    SetScreenCursor(crSizeNS);
  } else {
    FDragStart = {X, Y};
    FDragClickY = Y;
    // Any press in the pane outside the series area counts as on an axis. DragGestures then checks
    // which axis band the mouse is over.
    FPressedOnSerie = SR.Contains({X, Y});
    FPressedOnAxis = !FPressedOnSerie;
  }
  // Focus follows the press only on a tab stop with a valid focused pane.
  if (TabStop() && FFocusedPane >= 0 && FFocusedPane < FPanes->Count()) {
    FocusPane(CurrentPane);
    DoPaneSelected(CurrentPane);
    Invalidate();
    if (CanFocus()) SetFocus();
  }
}

// ---------------------------------------------------------------- move
void TVivIzudeView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPanes->Count() == 0) return;
  // The clamped index is written back, so the rest of the move and MouseUp use a valid pane.
  CurrentPane = std::clamp<Integer>(CurrentPane, 0, FPanes->Count() - 1);
  TChartPane& CP = *FPanes->Items(CurrentPane);
  const TRect CSR = CP.SeriesRect();
  const bool CHorz = CP.Series().IsHorizontal();

  // 1. The Ctrl rubber band, and nothing else on this move.
  if (CP.CtrlZooming() != czNone && (Shift.Contains(ssCtrl) || CP.ZoomingTouchMode())) {
    const bool Strictly = X > CSR.Left && X < CSR.Right && Y > CSR.Top && Y < CSR.Bottom;
    if (Strictly && CurrentPane == FFocusedPane && FRegionWindow) {
      // The band is normalised from the press to the mouse. Example: a press at (100,50) and the
      // mouse at (60,90) give top-left (60,50) and size 40x40. Only the side of the press that Y
      // is on updates the region's top or bottom.
      const TPoint A = ClientToScreen({std::min(X, FPress.X), std::min(Y, FPress.Y)});
      FRegionWindow->SetBounds({A.X, A.Y, A.X + std::abs(X - FPress.X), A.Y + std::abs(Y - FPress.Y)});
      FRegionWindow->Show();
      if (Y < FPress.Y) FRegionTop = Y;
      if (Y > FPress.Y) FRegionBottom = Y;
    }
    return;
  }

  if (CP.OnNavigator && CP.MouseDownOnNavigator) {
    // 2. Dragging on the navigator: the Shift band, or a zoom.
    if (FZoomWindow && CP.DragZoom) {
      // The band follows X only inside the series area horizontally. Its top and bottom never
      // change.
      if (X > CSR.Left && X < CSR.Right) {
        const TRect B = FZoomWindow->Bounds();
        const TPoint A = ClientToScreen({std::min(X, FPress.X), 0});
        FZoomWindow->SetBounds({A.X, B.Top, A.X + std::abs(X - FPress.X), B.Bottom});
        FZoomWindow->Show();
      }
    } else if (CP.NormalZoom) {
      Integer Visible = 0;
      for (Integer I = 0; I < FPanes->Count(); ++I) Visible += FPanes->Items(I)->Visible() ? 1 : 0;
      // D is the move since the last step. The press point is then moved to the mouse, so each
      // move zooms by its own increment.
      const Integer D = CHorz ? Y - FPress.Y : X - FPress.X;
      // With synched panes and more than one visible, every pane is flagged so that
      // ZoomXAxisByDrag acts on each one (it skips hidden panes itself).
      if (FPanesSynched && Visible > 1) {
        for (Integer I = 0; I < FPanes->Count(); ++I) FPanes->Items(I)->NormalZoom = true;
        for (Integer I = 0; I < FPanes->Count(); ++I) ZoomXAxisByDrag(I, D, 0);
      } else {
        ZoomXAxisByDrag(CurrentPane, D, 0);
      }
      (CHorz ? FPress.Y : FPress.X) = CHorz ? Y : X;
    }
  } else {
    // 3. Hovering: crosshairs, tracker, navigator states, splitter cursor.
    CP.Navigator().SetLeftButtonState(IsOnNavigatorLeftButton(X, Y) ? cnbHot : cnbNormal);
    // Buttons under the mouse are shown hot, the others normal, in the current pane only.
    CP.Navigator().SetRightButtonState(IsOnNavigatorRightButton(X, Y) ? cnbHot : cnbNormal);
    // Hover work is skipped during a splitter drag.
    if (!FSplitterDrag) {
      for (Integer I = 0; I < FPanes->Count(); ++I) {
        TChartPane& P = *FPanes->Items(I);
        if (!P.Visible()) continue;
        TVivIzude& C = P.Chart();
        const bool Shown = C.CrossHair().Visible();
        // The position is stored even outside the crosshair area.
        P.CrossHairPos = {X, Y};
        P.CrossHairPoints.clear();
        const TRect SR = P.SeriesRect();
        const bool Horz = P.Series().IsHorizontal();
        // The area of the crosshair: across the series area, and within the
        // pane unless the crosshairs of all panes move together.
        const TRect PR = P.Rectangle();
        // On horizontal charts the crosshair area is the series area's vertical span. Otherwise it
        // is the horizontal span. In either case, when vertical crosshairs are synched, the other
        // direction is not limited to the pane.
        const bool InArea =
            Horz ? Y > SR.Top && Y < SR.Bottom && (FVerticalCrossHairsSynched || (X > PR.Left && X < PR.Right))
                 : X > SR.Left && X < SR.Right && (FVerticalCrossHairsSynched || (Y > PR.Top && Y < PR.Bottom));
        // Inside the area every move repaints. Outside, one repaint turns the lines off, and only
        // if the crosshair is enabled.
        if (Shown && InArea) {
          FillCrossHairPoints(P, X, Y);
          P.SetCrossHairLines(true);
          Invalidate();
        } else if (P.CrossHairLines()) {
          P.SetCrossHairLines(false);
          if (Shown) Invalidate();
        }
        // OnNavigator is worked out afresh on each move. It stays false while a press on an axis,
        // on the series or on the navigator is held.
        P.OnNavigator = false;
        if (InPaneBand(P, Y)) FPaneUnderMouse = I;
        const TRect R = P.Rectangle();
        if (!FPressedOnAxis && !FPressedOnSerie && !P.MouseDownOnNavigator && C.Navigator().Visible()) {
          // Base is the pane's bottom less the x axis band, the title and the margin. The
          // navigator strip is the Size pixels above it, within the series area horizontally.
          // Example: height 300, top 100, axis 20, title 0 and margin 10 give Base 370. With Size
          // 30, Y from 341 to 369 is on the navigator.
          const Integer Base =
              P.PixelHeight() + R.Top - C.XAxis().BottomSize() - C.Title().BottomSize() - C.Margin().BottomMargin();
          P.OnNavigator = Y > Base - C.Navigator().Size() && Y < Base && X > SR.Left && X < SR.Right;
        }
        if (InPaneBand(P, Y)) {
          FSplitterHeight = SplitterHeightOf(P);
          // The cursor changes only while no press is captured, so a held drag keeps its own
          // cursor.
          if (!FCaptured) {
            const bool InBand = I > 0 && Y < R.Top;
            SetScreenCursor(InBand ? crSizeNS : crDefault);
            if (!InBand) FSplitterDrag = false;
          }
        }
      }
      if (FTracker->Visible()) FTracker->SetValues();
      // Drag gestures start only after the mouse leaves the threshold square around the press on
      // an axis or the series.
      if (FCaptured && (FPressedOnAxis || FPressedOnSerie) &&
          (std::abs(X - FDragStart.X) > kDragThreshold || std::abs(Y - FDragStart.Y) > kDragThreshold))
        DragGestures(CP, Shift, X, Y);
    }
  }
  // The splitter drag runs after the other cases, except during a Ctrl rubber band, which returns
  // early.
  if (FSplitterDrag && FCaptured) SplitterDrag(Y);
  if (FEnableInteraction) ClickableCursor(X, Y);
}

// Shift with poMoving drags a picture of the pane and does nothing else. Otherwise scaling and
// scrolling of the y axes and the category axis are tried in turn. Each one works from FPress and
// moves it on afterwards, so every call handles only the increment since the last one.
void TVivIzudeView::DragGestures(TChartPane& P, TShiftState Shift, Integer X, Integer Y) {
  TVivIzude& C = P.Chart();
  const TRect SR = P.SeriesRect(), R = P.Rectangle();
  const bool Horz = P.Series().IsHorizontal();
  if (Shift.Contains(ssShift) && P.Options().Contains(poMoving)) {
    SetScreenCursor(crDrag);
    if (!FDragWindow) {
      // The overlay is built once per drag; MouseUp destroys it.
      FDragWindow = std::make_unique<TChartOverlayWindow>(clBlack, bsClear, FDragAlphaBlend, FDragAlphaBlendValue, 4);
      const Integer W = ClientWidth(), H = R.Height();
      // The bitmap covers the whole client width and the pane's height, with at least 1x1.
      auto Image = std::make_unique<TBitmap>(std::max<Integer>(W, 1), std::max<Integer>(H, 1));
      {
        const TWindowDC DC(Handle());
        // Copies the pane's strip of the window, starting at the pane's top, into the bitmap.
        BitBlt(Image->Canvas()->Handle(), 0, 0, W, H, DC.Get(), 0, R.Top, SRCCOPY);
      }
      FDragWindow->SetPicture(std::move(Image));
      const TPoint A = ClientToScreen({0, SR.Top});
      // The overlay's starting screen top is kept, so each later move sets it from that top plus
      // the vertical distance from the press.
      FDragWindowTop = A.Y;
      FDragWindow->SetBounds({A.X, A.Y, A.X + W, A.Y + H});
      FDragWindow->Show();
    }
    const TRect B = FDragWindow->Bounds();
    // Example: a start top of 300, a press at Y 120 and the mouse at Y 150 put the overlay at 330.
    const Integer Top = FDragWindowTop + (Y - FDragClickY);
    FDragWindow->SetBounds({B.Left, Top, B.Right, Top + B.Height()});
    return;
  }
  const TPoint M{X, Y};
  const bool InSeries = SR.Contains(M);
  // Over a y axis: its band beside the series area, along the series area.
  const bool OverYAxis =
      Horz ? (X > SR.Left && X < SR.Right && ((Y > R.Top && Y < SR.Top) || (Y > SR.Bottom && Y < R.Bottom)))
           : (Y > SR.Top && Y < SR.Bottom && ((X > R.Left && X < SR.Left) || (X > SR.Right && X < R.Right)));
  // Vertical scaling needs a press on an axis and the mouse still over a y axis band. It is passed
  // the previous and current coordinates across the category axis.
  if (P.Options().Contains(poVertScale) && FPressedOnAxis && OverYAxis) {
    if (Horz)
      P.ScaleYAxes(FPress.X, X);
    else
      P.ScaleYAxes(FPress.Y, Y);
    FPress = M;
  }
  // Vertical scrolling uses the same coordinate pair, but needs a press on the series and the
  // mouse inside the series area.
  if (P.Options().Contains(poVertScroll) && FPressedOnSerie && InSeries) {
    if (Horz)
      P.ScrollYAxes(FPress.X, X);
    else
      P.ScrollYAxes(FPress.Y, Y);
  }
  // D is the distance along the category axis since FPress. The range moves only after D exceeds
  // one category step. Example: with XScale 20 and a move of 45, N = round(45/20) = 2. Dragging
  // backward adds 2 to both ends, so the chart follows the mouse.
  if (P.Options().Contains(poHorzScroll) && FPressedOnSerie && InSeries) {
    const Integer D = std::abs(Along(Horz, FPress.X, FPress.Y) - Along(Horz, X, Y));
    P.PixelsMoved = D;
    if (D > RoundI(C.XScale())) {
      const bool Backward = Along(Horz, X, Y) < Along(Horz, FPress.X, FPress.Y);
      for (Integer I = 0; I < FPanes->Count(); ++I) {
        TChartPane& Q = *FPanes->Items(I);
        // With synched panes every pane scrolls; otherwise only the dragged one does.
        if (!FPanesSynched && &Q != &P) continue;
        Q.Series().SetMode(cmHorizontalScrolling);
        if (Q.Chart().XScale() != 0) {
          const Integer N = RoundI(D / Q.Chart().XScale());
          const Integer Delta = Backward ? N : -N;
          Q.SetVisibleRange(Q.Range().RangeFrom() + Delta, Q.Range().RangeTo() + Delta);
        }
        Q.Series().ForceInit(true);
        Q.Chart().InitializeChart(FScratch, Q.Rectangle(), 1.0, 1.0);
        // The event reports the pane under the mouse and the pixel distance, once for each pane
        // updated.
        DoHorizontalScroll(this, FPaneUnderMouse, D, Q.Range().RangeFrom(), Q.Range().RangeTo());
      }
      (Horz ? FPress.Y : FPress.X) = Along(Horz, X, Y);
    }
  }
  (Horz ? FPress.X : FPress.Y) = Across(Horz, X, Y);
  // Horizontal scaling needs a press on an axis and the mouse over the x axis. On vertical charts
  // that means the bottom axis band, the navigator strip below the series, or the top axis band.
  // On horizontal charts it means the right edge band or the band left of the series.
  if (P.Options().Contains(poHorzScale) && FPressedOnAxis) {
    const TChartXAxis& XA = C.XAxis();
    bool OverXAxis;
    if (!Horz)
      OverXAxis = Y > R.Bottom - XA.BottomSize() ||
                  (Y > SR.Bottom && Y < SR.Bottom + C.Navigator().BottomSize() && Y < R.Bottom && X > SR.Left &&
                   X < SR.Right) ||
                  (Y > R.Top && Y < R.Top + XA.TopSize() && Y < SR.Top && X > SR.Left && X < SR.Right);
    else
      OverXAxis = X > R.Right - C.YAxis().LeftSize() ||
                  (X > R.Left && X < R.Left + C.YAxis().LeftSize() && X < SR.Left && Y > SR.Top && Y < SR.Bottom);
    // A hidden or zero-size x axis cannot be dragged to zoom.
    if (OverXAxis && XA.Position() != xNone && XA.Size() != 0) {
      const Integer D = Along(Horz, X, Y) - Along(Horz, FPress.X, FPress.Y);
      if (FPanesSynched) {
        for (Integer I = 0; I < FPanes->Count(); ++I) FPanes->Items(I)->NormalZoom = true;
        for (Integer I = 0; I < FPanes->Count(); ++I) ZoomXAxisByDrag(I, D, 0);
      } else {
        P.NormalZoom = true;
        ZoomXAxisByDrag(CurrentPane, D, 0);
      }
      (Horz ? FPress.Y : FPress.X) = Along(Horz, X, Y);
    }
  }
}

// Narrows the visible range by D at each end: a positive D zooms in and a negative one zooms out.
// The range is never zoomed in below a width of 5. Example: 100..140 with D 3 becomes 103..137. A
// width of 8 with D 3 would leave 2, so From is set to To-5 instead. At a width of 5 or less only
// zooming out acts.
void TVivIzudeView::ZoomXAxisByDrag(Integer PaneIndex, Integer To, Integer From) {
  if (PaneIndex < 0 || PaneIndex >= FPanes->Count()) return;
  TChartPane& P = *FPanes->Items(PaneIndex);
  // The caller must set NormalZoom first. Hidden panes are ignored.
  if (!P.NormalZoom || !P.Visible()) return;
  const Integer D = To - From;
  P.PixelsMoved = D;
  TChartRange& Rg = P.Range();
  const Integer Width = Rg.RangeTo() - Rg.RangeFrom();
  if (Width > 5) {
    if (Width - 2 * D > 4)
      P.SetVisibleRange(Rg.RangeFrom() + D, Rg.RangeTo() - D);
    else
      Rg.SetRangeFrom(Rg.RangeTo() - 5);
  } else if (D < 0) {
    P.SetVisibleRange(Rg.RangeFrom() + D, Rg.RangeTo() - D);
  }
  // The layout and the event run even when the range did not change.
  P.Series().ForceInit(true);
  P.Chart().InitializeChart(FScratch, P.Rectangle(), 1.0, 1.0);
  DoXScaleZoom(this, PaneIndex, P.Chart().XScale());
}

// The pane above grows by the drag and the current pane shrinks by the same amount, so their total
// stays the same. Neither goes below 0. Example: heights of 200 and 100 with a drag of 150 would
// give -50, so the result is 300 and 0.
void TVivIzudeView::SplitterDrag(Integer Y) {
  if (CurrentPane < 0 || CurrentPane >= FPanes->Count() || FMovingPane < 0 || FMovingPane >= FPanes->Count()) return;
  const Integer Delta = Y - FSplitterPressY;
  const Integer Hm = FMovingPaneHeight, Hc = FCurrentPaneHeight;
  Integer NewMoving = Hm + Delta, NewCurrent = Hc - Delta;
  if (NewMoving < 0)
    NewMoving = 0, NewCurrent = Hm + Hc;
  else if (NewCurrent < 0)
    NewMoving = Hm + Hc, NewCurrent = 0;
  bool Allow = true;
  // The handler may veto the resize through Allow.
  DoPaneSized(CurrentPane, FMovingPane, NewCurrent, NewMoving, Allow);
  if (!Allow) return;
  auto Apply = [&](TChartPane& P, Integer Size) {
    // Percentage panes store their size as a share of the view's height. Example: 150 of 600
    // pixels is 25. A zero view height stores 0.
    if (P.HeightType() == htPercentage)
      P.SetHeight(Height() > 0 ? double(Size) / Height() * 100 : 0);
    else
      P.SetHeight(Size);
  };
  Apply(*FPanes->Items(CurrentPane), NewCurrent);
  Apply(*FPanes->Items(FMovingPane), NewMoving);
  // The pane rectangles must be updated before every chart is laid out again in its new rectangle.
  UpdatePaneRects();
  for (Integer I = 0; I < FPanes->Count(); ++I)
    FPanes->Items(I)->Chart().InitializeChart(FScratch, FPanes->Items(I)->Rectangle(), 1.0, 1.0);
  Invalidate();
}

// Sets the click cursor when any visible pane has, under the mouse, a legend item, a pie legend
// item, an axis value or a series point whose click handler is assigned. It also tracks the
// hovered point for hints. When several panes report a point, the last one wins.
void TVivIzudeView::ClickableCursor(Integer X, Integer Y) {
  bool Clickable = false;
  TChartSeriePoint Hovered;
  for (Integer I = 0; I < FPanes->Count(); ++I) {
    TChartPane& P = *FPanes->Items(I);
    if (!P.Visible()) continue;
    TVivIzude& C = P.Chart();
    const bool Legend = C.GetLegendItemAtXY(X, Y) != nullptr;
    const TChartSeriePoint PieLegend = C.GetPieLegendItemAtXY(X, Y);
    const bool OnPieLegend = PieLegend.Serie != -1 && PieLegend.Point != -1;
    if (Legend && OnLegendClick) Clickable = true;
    if (OnPieLegend && OnPieLegendClick) Clickable = true;
    if (OnXAxisClick) {
      const TXAxisRangeValue V = C.GetXAxisValue(X, Y, P.Rectangle());
      if (V.Serie != -1 && V.RangeIndex != -1) Clickable = true;
    }
    if (OnYAxisClick && C.GetYAxisValue(X, Y, P.Rectangle()).Serie != -1) Clickable = true;
    if (!Legend && !OnPieLegend) {
      // A hover test: it selects nothing.
      bool Found = false;
      // The final argument marks this as the hover lookup that also serves HintShow.
      const TChartSeriePoint Pt = XYToSeriePoint(X, Y, I, Found, true);
      if (Pt.Serie != -1 && Pt.Point != -1) {
        Hovered = Pt;
        if (OnSerieIndexClick) Clickable = true;
      }
    }
  }
  if (Clickable) SetScreenCursor(FClickCursor);
  // When the hovered point changes, the current hint is cancelled so that HintShow builds one for
  // the new point.
  if (Hovered.Serie != FHintPoint.Serie || Hovered.Point != FHintPoint.Point) {
    FHintPoint = Hovered;
    if (Application) Application->CancelHint();
  }
}

// ---------------------------------------------------------------- release
void TVivIzudeView::ClickEvents(TMouseButton Button, Integer X, Integer Y) {
  // The popup goes only when no pane showed it: a click hits one pane, and
  // the others must not hide what that one just showed.
  bool PopupShown = false;
  // Each visible pane fires its legend, pie legend, x axis and y axis handlers for whatever lies
  // under the click. Points are looked up only when the click is not on a legend. A point fires
  // the select handler first, then the click handler.
  for (Integer I = 0; I < FPanes->Count(); ++I) {
    TChartPane& P = *FPanes->Items(I);
    if (!P.Visible()) continue;
    TVivIzude& C = P.Chart();
    TChartSerie* Legend = C.GetLegendItemAtXY(X, Y);
    if (Legend && OnLegendClick) OnLegendClick(this, I, Legend->Index(), Legend->LegendText());
    const TChartSeriePoint PieLegend = C.GetPieLegendItemAtXY(X, Y);
    const bool OnPieLegend = PieLegend.Serie != -1 && PieLegend.Point != -1;
    if (OnPieLegend && OnPieLegendClick) OnPieLegendClick(this, I, PieLegend.Serie, PieLegend.Point);
    const TXAxisRangeValue XV = C.GetXAxisValue(X, Y, P.Rectangle());
    if (XV.Serie != -1 && XV.RangeIndex != -1 && OnXAxisClick) OnXAxisClick(this, I, XV.Serie, XV.RangeIndex);
    const TYAxisRangeValue YV = C.GetYAxisValue(X, Y, P.Rectangle());
    if (YV.Serie != -1 && OnYAxisClick) OnYAxisClick(this, I, YV.Serie, YV.ValueStr, YV.Value, YV.Mode);
    if (!Legend && !OnPieLegend) {
      bool Found = false;
      const TChartSeriePoint Pt = XYToSeriePoint(X, Y, I, Found);
      if (Pt.Serie != -1 && Pt.Point != -1) {
        if (OnSelectSerieIndex) OnSelectSerieIndex(this, I, Pt.Serie, Pt.Point);
        if (OnSerieIndexClick) OnSerieIndexClick(this, I, Pt.Serie, Pt.Point);
        // amBoth accepts any button; the other modes accept only their own button.
        const TChartPopupActivateMode Mode = FPopup->ActivateMode();
        const bool Fits =
            Mode == amBoth || (Mode == amMouseLeft && Button == mbLeft) || (Mode == amMouseRight && Button == mbRight);
        // The popup is shown only for a series index that the pane actually has.
        if (FPopup->Enabled() && Fits && Pt.Serie < C.Series().Count()) {
          ShowToolBarPopupAtSeries(&C.Series().Items(Pt.Serie));
          PopupShown = true;
        }
      }
    }
  }
  if (FPopup->Enabled() && !PopupShown) HideToolBarPopup();
}

// CurrentPane must be valid, which MouseUp makes sure of. A Shift release over another visible
// pane, after a non-splitter press, moves the current pane to that pane's index. The first
// matching pane in order is the target, and its band bounds are inclusive.
void TVivIzudeView::EndGesture(TShiftState Shift, Integer X, Integer Y) {
  TChartPane& CP = *FPanes->Items(CurrentPane);
  if (!CP.OnNavigator) {
    if (!FSplitterDrag && FCaptured) {
      Integer Target = -1;
      for (Integer I = 0; I < FPanes->Count() && Target < 0; ++I) {
        TChartPane& P = *FPanes->Items(I);
        if (I != CurrentPane && P.Visible() && Y >= P.Rectangle().Top - SplitterHeightOf(P) &&
            Y <= P.Rectangle().Bottom)
          Target = I;
      }
      if (Shift.Contains(ssShift) && Target >= 0 && CP.Options().Contains(poMoving)) {
        const Integer From = CurrentPane;
        // After the pane is reordered, CurrentPane follows it so MouseUp resets the moved pane.
        CP.SetIndex(Target);
        CurrentPane = Target;
        DoPaneMoved(this, From, Target);
        UpdatePaneRects();
        Invalidate();
      }
    }
  } else if (FZoomWindow && CP.DragZoom && CP.CtrlZooming() != czNone) {
    // A Shift band on the navigator with Ctrl zooming set zooms from the press to the release.
    // This happens in every pane when synched, otherwise only in the current one.
    for (Integer I = 0; I < FPanes->Count(); ++I) {
      if (!FPanesSynched && I != CurrentPane) continue;
      DoZoomSelection(this, I, FPress.X, FPress.Y, X, Y);
      FPanes->Items(I)->DoZoomIn(FPress.X, FPress.Y, X, Y);
    }
    Invalidate();
  }
}

// At design time a release only goes to the design helper.
void TVivIzudeView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FDesignTime) {
    DesignHelperClick(X, Y);
    return;
  }
  if (FPanes->Count() == 0) return;
  // It counts as a click if the mouse moved less than 2 pixels on both axes. Example: a press at
  // (100,50) released at (101,51) clicks; a release at (102,50) does not, and only hides the
  // popup.
  if (std::abs(X - FPress.X) < 2 && std::abs(Y - FPress.Y) < 2 && FEnableInteraction)
    ClickEvents(Button, X, Y);
  else if (FPopup->Enabled())
    HideToolBarPopup();
  // The up events of the point and annotation hit tests fire whether or not the mouse moved.
  IsYPositionChartPoint(X, Y, false, Button);
  IsYPosChartAnnotation({X, Y}, cmsMouseUp);
  FRelease = {X, Y};
  // EndGesture indexes the pane list without a check, so the index is clamped first.
  CurrentPane = std::clamp<Integer>(CurrentPane, 0, FPanes->Count() - 1);
  EndGesture(Shift, X, Y);
  TChartPane& CP = *FPanes->Items(CurrentPane);
  // Clears the pane's press state and stops both timers, which ends held-button scrolling and
  // zooming out.
  CP.OnNavigator = CP.MouseDownOnNavigator = false;
  CP.ScrollTimer().SetEnabled(false);
  CP.ZoomOutTimer().SetEnabled(false);
  CP.LeftNavigatorButtonDown = CP.RightNavigatorButtonDown = false;
  CP.Navigator().SetLeftButtonState(cnbNormal);
  CP.Navigator().SetRightButtonState(cnbNormal);
  FCaptured = FSplitterDrag = FPressedOnAxis = FPressedOnSerie = false;
  FMovingPane = -1;
  // A Ctrl band zooms to the press and release x positions and the band's top and bottom. This
  // applies in every synched pane that has Ctrl zooming set, otherwise only in the current one.
  if (FRegionWindow) {
    for (Integer I = 0; I < FPanes->Count(); ++I) {
      TChartPane& P = *FPanes->Items(I);
      if ((!FPanesSynched && I != CurrentPane) || P.CtrlZooming() == czNone) continue;
      DoZoomSelection(this, I, FPress.X, FRegionTop, X, FRegionBottom);
      P.DoZoomIn(FPress.X, FRegionTop, X, FRegionBottom);
    }
    FRegionWindow.reset();
    Invalidate();
  }
  // Destroys any remaining overlays, so the next press builds new ones.
  FDragWindow.reset();
  FZoomWindow.reset();
  // Back to the controls' own cursors (a fixed screen cursor would stay on
  // every control of the program).
  SetScreenCursor(crDefault);
}

void TVivIzudeView::MouseLeave() {
  TCustomControl::MouseLeave();
  // Only the flags are cleared here; nothing is repainted.
  for (Integer I = 0; I < FPanes->Count(); ++I) FPanes->Items(I)->SetCrossHairLines(false);
  SetScreenCursor(crDefault);
}

// ---------------------------------------------------------------- click, focus, hint
void TVivIzudeView::Click() {
  TCustomControl::Click();
  if (FPanes->Count() == 0) return;
  // The click has no coordinates, so the current mouse position is converted to client
  // coordinates.
  if (Mouse) IsYPosChartAnnotation(ScreenToClient(Mouse->CursorPos()), cmsClick);
}

void TVivIzudeView::DoEnter() {
  TCustomControl::DoEnter();
  if (FPanes->Count() == 0) return;
  // Returns to the pane that was focused before, clamped into range, or to the first pane if none
  // was.
  Integer I = FFocusedPane < 0 ? 0 : std::min(FFocusedPane, FPanes->Count() - 1);
  FocusPane(I);
  DoPaneSelected(I);
  Invalidate();
}

void TVivIzudeView::DoExit() {
  TCustomControl::DoExit();
  // FFocusedPane is kept, so DoEnter can bring back the same pane.
  for (Integer I = 0; I < FPanes->Count(); ++I) FPanes->Items(I)->SetFocused(false);
  Invalidate();
}

// Every pane is asked for the point under the cursor. The last pane that has one sets the hint.
// The default text is the series name and the point's value, and the handler may change it.
void TVivIzudeView::HintShow(THintInfo& Info) {
  TCustomControl::HintShow(Info);
  for (Integer I = 0; I < FPanes->Count(); ++I) {
    bool Found = false;
    const TChartSeriePoint Pt = XYToSeriePoint(Info.CursorPos.X, Info.CursorPos.Y, I, Found, true);
    if (Pt.Serie == -1 || Pt.Point == -1) continue;
    TChartSerie& S = FPanes->Items(I)->Series().Items(Pt.Serie);
    String Hint = S.Name() + u" Point Value: " + FloatToStr(S.GetPoint(Pt.Point).SingleValue);
    if (OnSerieIndexHint) OnSerieIndexHint(this, I, Pt.Serie, Pt.Point, Hint);
    Info.HintStr = Hint;
  }
  // A zero reshow timeout keeps the hint from being refreshed on a timer.
  Info.ReshowTimeout = 0;
}

// ---------------------------------------------------------------- keys
void TVivIzudeView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const Integer N = FPanes->Count();
  if (N == 0) return;
  const bool Focused = FFocusedPane >= 0 && FFocusedPane < N;
  const bool PressPaneOk = CurrentPane >= 0 && CurrentPane < N;
  switch (Key) {
    case VK_TAB: {
      const bool Back = Shift.Contains(ssShift);
      // Unfocused, Tab starts at pane 0 and Shift+Tab at the last pane. Example with 3 panes: Tab
      // from pane 2 gives 3, and Shift+Tab from pane 0 gives -1. Both are out of range and leave
      // the view.
      const Integer Next = (Focused ? FFocusedPane : (Back ? N : -1)) + (Back ? -1 : 1);
      if (Next < 0 || Next >= N) {
        // Past the last pane (the first going back) the focus leaves the view.
        if (TWinControl* P = Parent()) PostMessageW(GetAncestor(P->Handle(), GA_ROOT), WM_NEXTDLGCTL, Back ? 1 : 0, 0);
      } else {
        FocusPane(Next);
        DoPaneSelected(Next);
        Invalidate();
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const bool Left = Key == VK_LEFT;
      if (Shift.Contains(ssShift)) {
        // Shift+Left zooms in by 2 at each end and Shift+Right zooms out by 2. Example: 100..140
        // becomes 102..138 on Shift+Left.
        const Integer D = Left ? 2 : -2;
        // With synched panes, every pane with poHorzScale zooms.
        if (FPanesSynched) {
          for (Integer I = 0; I < N; ++I)
            if (FPanes->Items(I)->Options().Contains(poHorzScale)) {
              FPanes->Items(I)->NormalZoom = true;
              ZoomXAxisByDrag(I, D, 0);
            }
        } else if (Focused && (Left ? PressPaneOk && FPanes->Items(CurrentPane)->Options().Contains(poHorzScale)
                                    : FPanes->Items(FFocusedPane)->Options().Contains(poHorzScale))) {
          FPanes->Items(FFocusedPane)->NormalZoom = true;
          ZoomXAxisByDrag(FFocusedPane, D, 0);
        }
      } else {
        // Acts as if one navigator button were held for a single DoScrolling call, then releases
        // it.
        auto Step = [&](Integer I) {
          TChartPane& P = *FPanes->Items(I);
          P.LeftNavigatorButtonDown = Left;
          P.RightNavigatorButtonDown = !Left;
          P.DoScrolling(-1, I, false);
          P.LeftNavigatorButtonDown = P.RightNavigatorButtonDown = false;
        };
        // With synched panes, every pane with poHorzScroll scrolls.
        if (FPanesSynched) {
          for (Integer I = 0; I < N; ++I)
            if (FPanes->Items(I)->Options().Contains(poHorzScroll)) Step(I);
        } else if (Focused && (Left ? PressPaneOk && FPanes->Items(CurrentPane)->Options().Contains(poHorzScroll)
                                    : FPanes->Items(FFocusedPane)->Options().Contains(poHorzScroll))) {
          Step(FFocusedPane);
        }
      }
      Invalidate();
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      if (!Focused) break;
      TChartPane& P = *FPanes->Items(FFocusedPane);
      const TRect SR = P.SeriesRect();
      // M is the middle of the series area and H a tenth of the pane's height. Example: a series
      // area of 100..300 and a height of 250 give M 200 and H 25, so Up drags from 200 to 225.
      const Integer M = SR.Top + (SR.Bottom - SR.Top) / 2, H = P.PixelHeight() / 10;
      const Integer To = Key == VK_UP ? M + H : M - H;
      if (Shift.Contains(ssShift))
        P.ScaleYAxes(M, To);
      else
        P.ScrollYAxes(M, To);
      Invalidate();
      break;
    }
    default:
      break;
  }
}

void TVivIzudeView::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The base result is computed first, and the flags are added to it rather than replacing it.
    TCustomControl::WndProc(Message);
    // Tab moves between panes and the arrows scroll: the view wants them.
    Message.Result |= DLGC_WANTTAB | DLGC_WANTARROWS;
    return;
  }
  if (Message.Msg == CM_DESIGNHITTEST) {
    TCustomControl::WndProc(Message);
    // The design hit test runs after the base handler has filled the message.
    DesignHitTest(Message);
    return;
  }
  TCustomControl::WndProc(Message);
}
