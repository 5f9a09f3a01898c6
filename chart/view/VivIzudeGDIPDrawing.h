#pragma once
// What every GDI+ part of the chart draws with, over the program's GDI+
// object layer (chart/gdiplus): the fill kinds of the chart elements, the
// one fill-and-outline routine, the shadow, the arrow head, and text in the
// chart's fonts. Objects these make take the binding of the graphics they
// draw on.
#include <memory>

#include "chart/gdiplus/VivIzudeGDIP.h"
#include "chart/model/ChartGraphics.h"
#include "chart/model/ChartTypes.h"
#include "chart/view/VivIzudeGDIPPicture.h"

// Fill kind of every GDI+ chart element.
enum TChartGradientType : INT {
  gtSolid,
  gtRadial,
  gtVertical,
  gtHorizontal,
  gtForwardDiagonal,
  gtBackwardDiagonal,
  gtAngle,
  gtHatch,
  gtPath,
  gtTexture,
  gtNone
};

struct TGDIPFillParams {
  TGPGraphics* Graphics = nullptr;  // not owned
  TGPGraphicsPath* Path = nullptr;  // not owned
  bool UsePath = false;
  TGPRectF R{};
  TChartGradientType GradientType = gtSolid;
  TColor Color = clNone;
  TColor ColorTo = clNone;
  Integer Opacity = 255;    // low byte: alpha of Color and of the outline
  Integer OpacityTo = 255;  // low byte: alpha of ColorTo
  HatchStyle Hatch = HatchStyleHorizontal;
  Integer Angle = 0;
  const TChartGDIPPicture* Picture = nullptr;  // not owned; may be nullptr
  TColor BorderColor = clNone;                 // clNone: no outline
  Integer BorderWidth = 0;
  DashStyle BorderStyle = DashStyleSolid;
  bool TopLine = false;
};

// Fills the path (UsePath) or the rectangle by gradient type, then draws the
// outline when BorderColor is not clNone, whatever was filled.
void FillGDIPShape(const TGDIPFillParams& P);
// A grey box of alpha 180 whose outer tenth fades out.
void DrawGDIPShadow(TGPGraphics& Graphics, const TGPRectF& R);
// A filled arrow head at ToPt pointing away from FromPt.
void DrawGDIPArrow(TGPGraphics& Graphics, TPoint FromPt, TPoint ToPt, Integer ArrowSize, TColor ArrowColor,
                   double ScaleX, double ScaleY);
// The arrow head's three corners (tip first) as DrawGDIPArrow fills them.
void GDIPArrowPoints(TPoint FromPt, TPoint ToPt, Integer ArrowSize, double ScaleX, double ScaleY, TGPPointF (&Out)[4]);
// The pen style of a serie or grid as a dash style: the same ordinal,
// psClear giving DashStyleCustom.
inline DashStyle PenStyleToDashStyle(TPenStyle Style) {
  return Style <= psClear ? static_cast<DashStyle>(Style) : DashStyleSolid;
}

// Text in the chart's fonts on a GDI+ graphics. GDIPMakeFont keeps every
// style (strike-out included) and falls back as CreateFallbackFont does.
std::unique_ptr<TGPFont> GDIPMakeFont(TGPGraphics& Graphics, const TChartFont& Font);
Integer GDIPTextWidth(TGPGraphics& Graphics, const String& Text, const TChartFont& Font);
Integer GDIPTextHeight(TGPGraphics& Graphics, const String& Text, const TChartFont& Font);
// The platform DrawText's manner: with Style 0x400 only Rect is updated to
// the text's box; with BkColor other than clNone the box is filled first.
// Answers the text's height.
Integer GDIPDrawText(TGPGraphics& Graphics, const String& Text, INT Length, TRect& Rect, const TChartFont& Font,
                     UINT Style, TColor BkColor);
