/*
 * Implements the portable character tests, the single-precision rectangle and point helpers, and
 * the margins object's constructor and Assign. OffsetRectF, InflateRectF and CenterRectF change
 * their first argument in place, and the last two also return it; the other helpers return new
 * values. CenterRectF adds the centring code on top of the width and height helpers. Rounding goes
 * through std::nearbyint, and truncation goes through std::trunc.
 */
#include "chart/drawing/VivIzudeTypes.h"

#include <algorithm>
#include <cmath>

#include "rtl/Unicode.h"

namespace {
float RoundF(float V) { return std::nearbyint(V); }
Integer RoundI(float V) { return static_cast<Integer>(std::nearbyint(V)); }
}  // namespace

bool CharIsHex(Char C) { return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }

bool CharIsDigit(Char AChar) { return IsDecimalDigit(AChar); }

// Linear search; an empty list gives false.
bool CharInArray(Char AChar, std::initializer_list<Char> AChars) {
  return std::find(AChars.begin(), AChars.end(), AChar) != AChars.end();
}

void OffsetRectF(TRectF& R, float DX, float DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

// Each side moves outwards by DX or DY, and negative values shrink R. For example, (0,0,10,10)
// with 2, 1 becomes (-2,-1,12,11).
TRectF InflateRectF(TRectF& R, float DX, float DY) {
  R.Left -= DX;
  R.Right += DX;
  R.Top -= DY;
  R.Bottom += DY;
  return R;
}

bool PtInRectF(const TRectF& R, const TPointF& P) {
  return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

// The comparisons are strict, so rectangles that only share an edge do not intersect. A.Right 10
// and B.Left 10 gives false.
bool IntersectsRectF(const TRectF& A, const TRectF& B) {
  return B.Right > A.Left && B.Left < A.Right && B.Bottom > A.Top && B.Top < A.Bottom;
}

bool IsRectEmptyF(const TRectF& R) {
  // The tolerance is 1E-4 of the smaller magnitude, with 1E-4 as the floor. Left 10000 and Right
  // 10000.5 give Eps 1, so the width counts as zero.
  const auto Same = [](float A, float B) {
    const float Eps = std::max(std::min(std::fabs(A), std::fabs(B)) * 1E-4f, 1E-4f);
    return std::fabs(A - B) <= Eps;
  };
  // Every comparison with NaN is false, so without this test a NaN edge would pass all the later
  // checks and the rectangle would count as non-empty.
  if (std::isnan(R.Left) || std::isnan(R.Top) || std::isnan(R.Right) || std::isnan(R.Bottom)) return true;
  return R.Left > R.Right || R.Top > R.Bottom || Same(R.Left, R.Right) || Same(R.Top, R.Bottom);
}

TPointF CenterPointF(const TRectF& R) { return {R.Left + (R.Right - R.Left) / 2, R.Top + (R.Bottom - R.Top) / 2}; }

float VectorLengthF(const TPointF& V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }

// Only the offset is rounded; width and height are kept. A width of 10 in bounds 0..25 gives
// (25-10)/2 = 7.5, which rounds to 8, so R becomes 8..18.
TRectF CenterRectF(TRectF& R, const TRectF& ABounds) {
  const float W = RectWidthF(R), H = RectHeightF(R);
  R.Left = ABounds.Left + RoundF((RectWidthF(ABounds) - W) / 2);
  R.Top = ABounds.Top + RoundF((RectHeightF(ABounds) - H) / 2);
  R.Right = R.Left + W;
  R.Bottom = R.Top + H;
  return R;
}

TRectF CenterInRectF(const TRectF& R, const TRectF& ABounds) {
  TRectF Copy = R;
  return CenterRectF(Copy, ABounds);
}

// The larger of the two ratios is used, so both sides fit. 200x100 in 100x100 bounds gives max(1,
// 2) = 2, a 100x50 result at Top 25. 50x25 gives 0.5, which enlarges it to 100x50. Bounds with a
// NaN size also take the early exit.
TRectF FitRectF(const TRectF& R, const TRectF& ABounds, float& AScale) {
  if (!(RectWidthF(ABounds) > 0 && RectHeightF(ABounds) > 0)) {
    AScale = 1;
    return R;
  }
  AScale = std::max(RectHeightF(R) / RectHeightF(ABounds), RectWidthF(R) / RectWidthF(ABounds));
  TRectF Fitted{0, 0, RectWidthF(R) / AScale, RectHeightF(R) / AScale};
  return CenterRectF(Fitted, ABounds);
}

TRectF FitRectF(const TRectF& R, const TRectF& ABounds) {
  float Scale;
  return FitRectF(R, ABounds, Scale);
}

// Left and Top are truncated in device pixels while the sizes are rounded. With S 1.5,
// (1,1,4.1,4.1) gives Left 1/1.5 = 0.667, width 5/1.5 = 3.333 and Right 4. The half-pixel shift is
// 1/(2S), half a device pixel.
TRectF SnapRectF(const TRectF& R, bool AHalfPixel, float AScale) {
  const float S = AScale <= 0 ? 1 : AScale;
  TRectF Out;
  Out.Left = std::trunc(R.Left * S) / S;
  Out.Top = std::trunc(R.Top * S) / S;
  Out.Right = Out.Left + RoundF((R.Right - R.Left) * S) / S;
  Out.Bottom = Out.Top + RoundF((R.Bottom - R.Top) * S) / S;
  if (AHalfPixel) OffsetRectF(Out, 1 / (2 * S), 1 / (2 * S));
  return Out;
}

// When TRectF::IsEmpty reports the overlap empty, an all-zero rectangle is returned rather than an
// inverted one.
TRectF IntersectRectF(const TRectF& R, const TRectF& ABounds) {
  const TRectF Out{std::max(R.Left, ABounds.Left), std::max(R.Top, ABounds.Top), std::min(R.Right, ABounds.Right),
                   std::min(R.Bottom, ABounds.Bottom)};
  return Out.IsEmpty() ? TRectF{} : Out;
}

// Each edge is rounded on its own, so the size can change. 1.5..3.4 becomes 2..3, a width of 1
// instead of 1.9.
TRect ConvertToRect(const TRectF& R) { return {RoundI(R.Left), RoundI(R.Top), RoundI(R.Right), RoundI(R.Bottom)}; }
TRectF ConvertToRectF(const TRect& R) {
  return {static_cast<float>(R.Left), static_cast<float>(R.Top), static_cast<float>(R.Right),
          static_cast<float>(R.Bottom)};
}
TPoint ConvertToPoint(const TPointF& P) { return {RoundI(P.X), RoundI(P.Y)}; }
TPointF ConvertToPointF(const TPoint& P) { return {static_cast<float>(P.X), static_cast<float>(P.Y)}; }
TSize ConvertToSize(const TSizeF& S) { return {RoundI(S.cx), RoundI(S.cy)}; }

// No OnChange fires during construction.
TVivMargins::TVivMargins(const TRectF& ARect)
    : FRight(ARect.Right), FBottom(ARect.Bottom), FTop(ARect.Top), FLeft(ARect.Left) {}

// A null Source or one of another class changes nothing. A copy never fires OnChange, so listeners
// are not told.
void TVivMargins::Assign(const TObject* Source) {
  if (const auto* M = dynamic_cast<const TVivMargins*>(Source)) {
    FLeft = M->FLeft;
    FTop = M->FTop;
    FRight = M->FRight;
    FBottom = M->FBottom;
  }
}
