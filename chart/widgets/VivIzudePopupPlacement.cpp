/*
 * Works out where a popup goes on screen and which monitor work area it lands in.
 * CalculatePopupPlacement builds a rectangle beside a reference rectangle, at the mouse, or at an
 * absolute rectangle. WorkAreaOfAnchor then picks a work area from the anchor, and FitToWorkArea
 * slides the rectangle inside that area. A side placement that had to move is flipped, and a flip
 * triggers one more pass on the new side. The rectangle includes the content padding throughout
 * and is only shrunk to the content rectangle and turned into integer bounds at the end.
 */
#include "chart/widgets/VivIzudePopupPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whole pixels, halves to even (the default rounding mode).
float RoundF(float Value) { return std::nearbyint(Value); }

// A coordinate as an Integer: NaN gives 0, and values beyond the range the
// nearest end, so that no input makes the conversion undefined.
Integer ToInteger(float Value) {
  if (std::isnan(Value)) return 0;
  const double v = std::nearbyint(static_cast<double>(Value));
  if (v <= static_cast<double>(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
  if (v >= static_cast<double>(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(v);
}

// Used for right and bottom edges, which are summed in Int64 from an already clamped left or top
// plus a clamped size, so the sum cannot overflow.
Integer ClampToInteger(Int64 Value) {
  return static_cast<Integer>(
      std::clamp<Int64>(Value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

// A size that is negative or not a number counts as nothing.
float SizeOrZero(float Value) { return Value > 0 ? Value : 0; }

// Touching or disjoint rectangles give 0, so they never win the largest-overlap search.
double OverlapArea(const TRectF& A, const TRect& B) {
  const double w = std::min<double>(A.Right, B.Right) - std::max<double>(A.Left, B.Left);
  const double h = std::min<double>(A.Bottom, B.Bottom) - std::max<double>(A.Top, B.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Half-open, so a point on a border shared by two areas matches only one of them; any NaN
// coordinate fails every comparison.
bool HoldsPoint(const TRect& R, float X, float Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// Per-axis gap, zero where the rectangles overlap on that axis: A.Right 100 and B.Left 130 give dx
// 30. It is only compared, so it stays squared.
double SquaredDistance(const TRectF& A, const TRect& B) {
  const double dx = std::max({static_cast<double>(B.Left) - A.Right, static_cast<double>(A.Left) - B.Right, 0.0});
  const double dy = std::max({static_cast<double>(B.Top) - A.Bottom, static_cast<double>(A.Top) - B.Bottom, 0.0});
  return dx * dx + dy * dy;
}

}  // namespace

// Relies on the enum order: the placements up to ppRightCenter are the ones set against a
// reference rectangle.
bool IsControlRelativePlacement(TVivIzudePopupPlacement Placement) { return Placement <= ppRightCenter; }

bool IsMousePlacement(TVivIzudePopupPlacement Placement) {
  return Placement >= ppMouse && Placement <= ppAboveMouseCenter;
}

// Returns -1 only when WorkAreas holds no non-empty rectangle; empty areas are skipped by every
// search.
Integer WorkAreaOfAnchor(const std::vector<TRect>& WorkAreas, const TRectF& Anchor) {
  Integer best = -1;
  // A zero-size anchor, such as the mouse point, is tested by its corner, and the first area
  // holding it wins.
  if (Anchor.IsEmpty()) {
    for (std::size_t i = 0; i < WorkAreas.size(); ++i)
      if (!WorkAreas[i].IsEmpty() && HoldsPoint(WorkAreas[i], Anchor.Left, Anchor.Top)) return static_cast<Integer>(i);
  } else {
    // Strict > keeps the earlier of two equal overlaps.
    double most = 0;
    for (std::size_t i = 0; i < WorkAreas.size(); ++i) {
      if (WorkAreas[i].IsEmpty()) continue;
      const double area = OverlapArea(Anchor, WorkAreas[i]);
      if (area > most) {
        most = area;
        best = static_cast<Integer>(i);
      }
    }
    if (best >= 0) return best;
  }
  // Held by none (off every monitor, or NaN coordinates): the nearest.
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < WorkAreas.size(); ++i) {
    if (WorkAreas[i].IsEmpty()) continue;
    const double d = SquaredDistance(Anchor, WorkAreas[i]);
    // best < 0 takes the first non-empty area even when d is NaN, which compares false against
    // infinity; later areas need a strictly smaller distance.
    if (best < 0 || d < nearest) {
      nearest = d;
      best = static_cast<Integer>(i);
    }
  }
  return best;
}

// Rounds Rect to whole pixels, then slides it inside WorkArea widened by Padding, keeping its
// size. Returns false when a side placement was flipped, so the caller can rebuild the rectangle
// on the new side.
bool FitToWorkArea(TRectF& Rect, TVivIzudePopupPlacement& Placement, const TRect& WorkArea, const TRectF& Padding) {
  Rect = {RoundF(Rect.Left), RoundF(Rect.Top), RoundF(Rect.Right), RoundF(Rect.Bottom)};
  const float width = Rect.Width();
  const float height = Rect.Height();
  // The content may reach the area's edge; its padding (a shadow) may not.
  const TRectF area{WorkArea.Left - Padding.Left, WorkArea.Top - Padding.Top, WorkArea.Right + Padding.Right,
                    WorkArea.Bottom + Padding.Bottom};
  const TVivIzudePopupPlacement before = Placement;

  // Example: work area left 0 and padding 10 give area.Left -10, so a 200-wide rect at -30 moves
  // to -10..190 and ppLeft becomes ppRight.
  if (area.Left >= Rect.Left) {
    Rect.Left = area.Left;
    if (Placement == ppLeft) Placement = ppRight;
    if (Placement == ppLeftCenter) Placement = ppRightCenter;
  } else if (Rect.Left > area.Right - width) {
    // Wider than the area: its left edge stays on it.
    Rect.Left = std::max(area.Right - width, area.Left);
    if (Placement == ppRight) Placement = ppLeft;
    if (Placement == ppRightCenter) Placement = ppLeftCenter;
  }
  if (area.Top >= Rect.Top) {
    Rect.Top = area.Top;
    if (Placement == ppTop) Placement = ppBottom;
    if (Placement == ppTopCenter) Placement = ppBottomCenter;
  } else if (Rect.Top > area.Bottom - height) {
    Rect.Top = std::max(area.Bottom - height, area.Top);
    if (Placement == ppBottom) Placement = ppTop;
    if (Placement == ppBottomCenter) Placement = ppTopCenter;
  }
  Rect.Right = Rect.Left + width;
  Rect.Bottom = Rect.Top + height;
  return Placement == before;
}

namespace {

// How far a placement beside a W x H reference moves a CX x CY popup's
// corner from the reference's.
TPointF SideOffset(TVivIzudePopupPlacement Placement, float W, float H, float CX, float CY) {
  // Example: ppBottomCenter with W 100 and CX 40 gives (30, H), centred just below the reference.
  switch (Placement) {
    case ppBottom:
      return {0, H};
    case ppTop:
      return {0, -CY};
    case ppLeft:
      return {-CX, 0};
    case ppRight:
      return {W, 0};
    case ppCenter:
      return {(W - CX) / 2, (H - CY) / 2};
    case ppBottomCenter:
      return {(W - CX) / 2, H};
    case ppTopCenter:
      return {(W - CX) / 2, -CY};
    case ppLeftCenter:
      return {-CX, (H - CY) / 2};
    default:  // ppRightCenter
      return {W, (H - CY) / 2};
  }
}

// A placement beside Reference: the popup's rectangle, moved by the offset
// away from the reference and by the padding's side towards it, in screen
// coordinates; Screen gets the reference's where the control's coordinates
// are turned into the screen's.
TRectF PlaceBeside(const TVivIzudePopupPlacementInput& Input, TVivIzudePopupPlacement Placement,
                   const TRectF& Reference, float CX, float CY, TRectF& Screen) {
  // The offset pushes away from the reference and the padding pulls towards it, so the content,
  // not the shadow, keeps the offset. Below: the content top lands at ref.Bottom + Offset.Y.
  // Above: the content bottom lands at ref.Top - Offset.Y.
  const TRectF& pad = Input.ContentPadding;
  const bool above = Placement == ppTop || Placement == ppTopCenter;
  const bool before = Placement == ppLeft || Placement == ppLeftCenter;
  const float dy0 = above ? pad.Bottom - Input.Offset.Y : Input.Offset.Y - pad.Top;
  const float dx0 = before ? pad.Right - Input.Offset.X : Input.Offset.X - pad.Left;
  const TPointF d = SideOffset(Placement, Reference.Width(), Reference.Height(), CX, CY);
  float x = RoundF(Reference.Left + dx0 + d.X);
  float y = RoundF(Reference.Top + dy0 + d.Y);
  // Rounded in control coordinates, then shifted by the integer origin. Without a placement
  // control, Screen keeps what the caller set, and the reference counts as screen coordinates.
  if (Input.HasPlacementControl) {
    const float originX = static_cast<float>(Input.ControlScreenOrigin.X);
    const float originY = static_cast<float>(Input.ControlScreenOrigin.Y);
    x += originX;
    y += originY;
    Screen = {Reference.Left + originX, Reference.Top + originY, Reference.Right + originX, Reference.Bottom + originY};
  }
  return {x, y, x + CX, y + CY};
}

// A placement at the mouse (MX, MY): at it, centred on it, or above it.
TRectF PlaceAtMouse(TVivIzudePopupPlacement Placement, float MX, float MY, float CX, float CY) {
  TRectF rect;
  switch (Placement) {
    case ppMouseCenter:
      rect = {MX - CX / 2, MY - CY / 2, 0, 0};
      break;
    case ppAboveMouse:
      // Leaves a 5-pixel gap under the popup: MY 300 and CY 100 give top 195 and bottom 295.
      rect = {MX, MY - CY - 5, 0, 0};
      break;
    case ppAboveMouseCenter:
      rect = {MX - CX / 2, MY - CY - 5, 0, 0};
      break;
    default:  // ppMouse
      rect = {MX, MY, 0, 0};
      break;
  }
  rect.Right = rect.Left + CX;
  rect.Bottom = rect.Top + CY;
  return rect;
}

}  // namespace

// Pass 0 uses the requested placement. If fitting flips it, pass 1 rebuilds the rectangle on the
// new side from scratch and fits again, and that result stands whatever the fit returns.
TVivIzudePopupPlacementResult CalculatePopupPlacement(const TVivIzudePopupPlacementInput& Input,
                                                      const std::vector<TRect>& WorkAreas) {
  const float cx = SizeOrZero(Input.Size.cx);
  const float cy = SizeOrZero(Input.Size.cy);
  const TRectF& pad = Input.ContentPadding;
  const TRectF& given = Input.PlacementRectangle;
  const float mx = static_cast<float>(Input.CursorPos.X);
  const float my = static_cast<float>(Input.CursorPos.Y);

  TVivIzudePopupPlacementResult result;
  TVivIzudePopupPlacement placement = Input.Placement;
  TRectF rect;
  for (int pass = 0; pass < 2; ++pass) {
    TRectF reference = given;
    // With a control and no given rectangle, the reference is the control's own client rectangle
    // in its coordinates.
    if (Input.HasPlacementControl && reference.IsEmpty())
      reference = {0, 0, SizeOrZero(Input.ControlSize.cx), SizeOrZero(Input.ControlSize.cy)};
    result.ScreenPlacementRect = reference;
    TRectF anchor;
    if (IsControlRelativePlacement(placement)) {
      rect = PlaceBeside(Input, placement, reference, cx, cy, result.ScreenPlacementRect);
      // The popup belongs next to what it is placed against.
      anchor = result.ScreenPlacementRect;
    } else if (placement == ppAbsolute) {
      // An empty given rectangle only supplies a corner, sized to the popup; a non-empty one is
      // used whole and the size is ignored.
      rect = given.IsEmpty() ? TRectF{given.Left, given.Top, given.Left + cx, given.Top + cy} : given;
      anchor = rect;
    } else {
      rect = PlaceAtMouse(placement, mx, my, cx, cy);
      anchor = {mx, my, mx, my};
    }

    // At design time no work area applies, so the rectangle is only rounded and the index stays
    // -1.
    result.WorkAreaIndex = Input.Designing ? -1 : WorkAreaOfAnchor(WorkAreas, anchor);
    if (result.WorkAreaIndex < 0) {
      rect = {RoundF(rect.Left), RoundF(rect.Top), RoundF(rect.Right), RoundF(rect.Bottom)};
      break;
    }
    // Only side placements can flip, so absolute and mouse placements end in the first pass.
    if (FitToWorkArea(rect, placement, WorkAreas[static_cast<std::size_t>(result.WorkAreaIndex)], pad)) break;
  }

  result.ScreenContentRect = {rect.Left + pad.Left, rect.Top + pad.Top, rect.Right - pad.Right,
                              rect.Bottom - pad.Bottom};
  result.RealPlacement = placement;
  // Edges and sizes are converted separately, so NaN or huge coordinates still give defined,
  // clamped bounds.
  const Integer left = ToInteger(rect.Left);
  const Integer top = ToInteger(rect.Top);
  result.Bounds = {left, top, ClampToInteger(Int64{left} + ToInteger(rect.Right - rect.Left)),
                   ClampToInteger(Int64{top} + ToInteger(rect.Bottom - rect.Top))};
  return result;
}
