/*
 * Draws, copies and saves the chart's decoration elements: title, background, X and Y axes, range,
 * margins, bands, axis text, crosshair, navigator, legend and marker. Each element keeps one
 * static key table from Keys(), and SaveToFile, LoadFromFile and Assign all walk it through
 * SaveChartKeys, LoadChartKeys and AssignChartKeys with kaFields. After that, Assign copies by
 * hand the fields that have no key, such as pictures, size overrides and button states. Draw
 * methods take a canvas, a target rectangle and scale factors, and several of them ask the owning
 * TVivIzude for the pane rectangle, axis mode, series and x scale. Picture and font OnChange
 * handlers are routed to Changed(), and the navigator holds them quiet while it copies.
 */
#include "chart/model/ChartElements.h"

#include <cmath>

#include "chart/model/ChartHelpers.h"
#include "chart/model/VivIzude.h"
#include "rtl/FlagScope.h"

namespace {

// A navigator button's arrow colour (button 0 left, 1 right); Colors is the
// navigator's table of them, which Assign copies without notification.
template <int Button, TChartNavigatorButtonState State, auto Colors>
TChartKey<TChartNavigator> ButtonColorKey(const char16_t* Name) {
  TChartKey<TChartNavigator> K;
  K.Name = Name;
  K.Default = Integer{clNone};
  // Get and Set go through the navigator's ButtonColor and SetButtonColor accessors, with the
  // button index and state fixed by the template arguments.
  K.Get = [](const TChartNavigator& N) -> TChartKeyValue { return N.ButtonColor(Button, State); };
  K.Set = [](TChartNavigator& N, const TChartKeyValue& V) { N.SetButtonColor(Button, State, std::get<Integer>(V)); };
  // Copy writes one cell of the member array through the pointer-to-member Colors; for example <1,
  // cnbHot> copies only the right button's hot colour and leaves the other five cells alone.
  K.Copy = [](TChartNavigator& N, const TChartNavigator& S) {
    (N.*Colors)[Button][State] = (S.*Colors)[Button][State];
  };
  return K;
}

// A key written as 0 to keep its place in the file, never read. It holds
// no value, so Assign has nothing to copy.
template <class T>
TChartKey<T> PlaceholderKey(const char16_t* Name) {
  TChartKey<T> K;
  K.Name = Name;
  K.Default = Integer{0};
  // Get ignores the object, so whatever the element holds, the saved value is 0.
  K.Get = [](const T&) -> TChartKeyValue { return Integer{0}; };
  K.Set = [](T&, const TChartKeyValue&) {};
  K.Use = kuSaveOnly;
  return K.NotAssigned();
}

}  // namespace

// ---------------------------------------------------------------- title
void TChartTitle::Assign(const TObject* Source) {
  // dynamic_cast yields null for a source that is not a title, so a wrong-typed or null source is
  // ignored, and copying onto itself returns at once.
  auto* S = dynamic_cast<const TChartTitle*>(Source);
  if (!S || S == this) return;
  // Every field with an entry in Keys() is copied, including the font through its font key; a
  // field without a key would not be copied here.
  AssignChartKeys(Keys(), *this, *S, kaFields);
}

void TChartTitle::SetFont(const TChartFont& V) {
  // The address check skips the copy when the caller passes this title's own font back in;
  // Changed() still runs in both cases.
  if (&V != &FFont) FFont = V;
  Changed();
}

void TChartTitle::Draw(TChartCanvas& Canvas, bool Top, TRect R, double, double) {
  // A gradient is used only when both FColor and FColorTo are set; otherwise the title gets a flat
  // fill, a border only, or nothing.
  if (FColor == clNone || FColorTo == clNone) {
    if (FColor != clNone) {
      if (FBorderColor != clNone) {
        Canvas.Pen = {FBorderColor, FBorderWidth, psSolid};
      } else {
        // With no border colour the outline takes the fill colour, so the rectangle shows no
        // visible frame.
        Canvas.Pen.Color = FColor;
        Canvas.Pen.Style = psSolid;
      }
      Canvas.Brush.SetColor(FColor);
      Canvas.Rectangle(R);
    } else if (FBorderColor != clNone) {
      Canvas.Pen = {FBorderColor, FBorderWidth, psSolid};
      // A clear brush makes Rectangle draw the frame only and leave the area behind it visible.
      Canvas.Brush.SetStyle(bsClear);
      Canvas.Rectangle(R);
    }
  } else {
    // Top picks the colour order, so a title drawn in the lower position gets the same gradient
    // reversed, running from FColorTo to FColor.
    FillChartShape(Canvas, Top ? FColor : FColorTo, Top ? FColorTo : FColor, FGradientSteps, R, FGradientDirection,
                   FBorderColor != clNone, FBorderColor, FBorderWidth, csRectangle, 0, sdAll, false, false);
  }
  Canvas.Font = FFont;
  // The brush is cleared again before the text, so DrawText does not paint a box over the fill
  // drawn above.
  Canvas.Brush.SetStyle(bsClear);
  TDrawTextFlags Flags{dtNoClip};
  if (FAlignment == taRightJustify) Flags.Include(dtRight);
  if (FAlignment == taCenter) Flags.Include(dtCenter);
  // Bottom and vertically centred placement each add dtSingleLine along with their flag; top
  // placement adds nothing and keeps the default.
  if (FVerticalAlignment == taAlignBottom) Flags += TDrawTextFlags{dtBottom, dtSingleLine};
  if (FVerticalAlignment == taVerticalCenter) Flags += TDrawTextFlags{dtVCenter, dtSingleLine};
  // The text rectangle is inset one pixel on each side so text does not sit on the border; R
  // {0,0,100,20} gives T {1,1,99,19}.
  TRect T{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  Canvas.DrawText(FText, T, Flags);
}

const TChartKeys<TChartTitle>& TChartTitle::Keys() {
  using T = TChartTitle;
  // Built on the first call and shared by every title; Assign, SaveToFile and LoadFromFile all
  // walk this one table, so adding an entry here brings a field into all three.
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FAlignment, &T::SetAlignment>(u"Alignment", 3, taLeftJustify),
      ChartEnumKey<&T::FVerticalAlignment, &T::SetVerticalAlignment>(u"VerticalAlignment", 3, taVerticalCenter),
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clNone),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal),
      ChartKey<&T::FBorderColor, &T::SetBorderColor>(u"BorderColor", clNone),
      ChartKey<&T::FBorderWidth, &T::SetBorderWidth>(u"BorderWidth", 0),
      ChartFontKey<T>(u"", &T::FFont),
      ChartEnumKey<&T::FPosition, &T::SetPosition>(u"Position", 4, tNone),
      ChartKey<&T::FSize, &T::SetSize>(u"Size", 20),
      ChartKey<&T::FText, &T::SetText>(u"Text", u""),
  };
  return Table;
}

void TChartTitle::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartTitle::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- background
void DrawPositionedGraphic(TChartCanvas& Canvas, const TChartPicture& Picture, TChartBackGroundPosition Position,
                           const TRect& R, double ScaleX, double ScaleY, Integer TileTop, Integer TileLeft) {
  const TChartGraphic* G = Picture.Graphic();
  // With no graphic nothing is drawn, whatever the position.
  if (!G) return;
  // W and H are the graphic's size multiplied by the scale factors; they are used only to place
  // corner and centred images and to step the tiles.
  Integer W = RoundI(G->Width() * ScaleX), H = RoundI(G->Height() * ScaleY);
  switch (Position) {
    case bpTopLeft:
      Canvas.Draw(R.Left, R.Top, *G);
      break;
    case bpTopRight:
      // std::max stops a graphic wider than the area from starting left of it; R.Left 0, R.Right
      // 50 and W 80 give max(0, -30) = 0.
      Canvas.Draw(std::max(R.Left, R.Right - W), R.Top, *G);
      break;
    case bpBottomLeft:
      Canvas.Draw(R.Left, std::max(R.Top, R.Bottom - H), *G);
      break;
    case bpBottomRight:
      Canvas.Draw(std::max(R.Left, R.Right - W), std::max(R.Top, R.Bottom - H), *G);
      break;
    case bpTiled:
      // A zero or negative step would never move the loop forward, so tiling is skipped in that
      // case.
      if (W <= 0 || H <= 0) break;
      // Tiles start at TileTop and TileLeft past the area's corner and repeat until they pass the
      // right and bottom edges; the last row and column may run over R.
      for (Integer Y = R.Top + TileTop; Y < R.Bottom; Y += H)
        for (Integer X = R.Left + TileLeft; X < R.Right; X += W) Canvas.Draw(X, Y, *G);
      break;
    case bpStretched:
      Canvas.StretchDraw(R, *G);
      break;
    case bpCenter:
      // Centred in the area; never left of or above it.
      Canvas.Draw(R.Left + std::max(0, (R.Width() - W) / 2), R.Top + std::max(0, (R.Height() - H) / 2), *G);
      break;
  }
}

TChartBackground::TChartBackground(TVivIzude* AOwner) : FOwner(AOwner) {
  // Any change to the picture, made through the picture itself, is reported as a change of the
  // background.
  FPicture.OnChange = [this](TObject*) { Changed(); };
}

void TChartBackground::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartBackground*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // The picture's handler is moved out while the picture is copied and put back afterwards, so the
  // copy runs with it detached and the picture ends up with this background's own handler.
  TNotifyEvent Saved = std::move(FPicture.OnChange);
  FPicture.Assign(S->FPicture);
  FPicture.OnChange = std::move(Saved);
}

void TChartBackground::SetFont(const TChartFont& V) {
  if (&V != &FFont) FFont = V;
  Changed();
}

void TChartBackground::SetPicture(const TChartPicture& V) {
  // FPicture.Assign may fire the picture's OnChange, which also calls Changed(); the Changed()
  // below runs in every case, including when V is FPicture itself.
  if (&V != &FPicture) FPicture.Assign(V);
  Changed();
}

void TChartBackground::Draw(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY) {
  // The brush is cleared when there is no colour, and the pen takes FColor so a flat fill shows no
  // separate outline.
  if (FColor == clNone)
    Canvas.Brush.SetStyle(bsClear);
  else
    Canvas.Brush.SetColor(FColor);
  Canvas.Pen.Color = FColor;
  Canvas.Font = FFont;
  // A gradient is drawn whenever FColorTo is set, even if FColor is clNone; a flat fill needs
  // FColor and no FColorTo.
  if (FColorTo == clNone) {
    if (FColor != clNone) Canvas.FillRect(R);
  } else {
    FillChartShape(Canvas, FColor, FColorTo, FGradientSteps, R, FGradientDirection, false, clNone, 0, csRectangle, 0,
                   sdAll, false, false);
  }
  // The picture is drawn after the fill so it lies on top of it, and it needs both a graphic and
  // PictureVisible; no tile offsets are passed.
  if (FPicture.HasGraphic() && FPictureVisible)
    DrawPositionedGraphic(Canvas, FPicture, FBackGroundPosition, R, ScaleX, ScaleY);
}

const TChartKeys<TChartBackground>& TChartBackground::Keys() {
  using T = TChartBackground;
  // The picture has no key, so SaveToFile and LoadFromFile leave it alone and Assign copies it
  // separately.
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FBackGroundPosition, &T::SetBackGroundPosition>(u"BackGroundPosition", 7, bpTopLeft),
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clNone),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal),
      ChartFontKey<T>(u"", &T::FFont),
      ChartKey<&T::FPictureVisible, &T::SetPictureVisible>(u"PictureVisible", false),
  };
  return Table;
}

void TChartBackground::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartBackground::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- axes
void TChartAxisBand::AssignBand(const TChartAxisBand& S) {
  // These band fields have no entry in AppendBandKeys, so this is the only place they are copied;
  // the key table neither saves nor loads them.
  FLineColor = S.FLineColor;
  FOffset3D = S.FOffset3D;
  FDarken3D = S.FDarken3D;
  FEnable3D = S.FEnable3D;
  FAutoSize = S.FAutoSize;
}

// Gives how many pixels the axis line takes on one side: 0 when the side is not in use or there is
// no line; width 1 gives 1 on the near side and 0 on the far one; width 5 gives 5 / 2 = 2.
Integer TChartAxisBand::LineSize(bool OnSide, bool NearSide) const {
  if (!OnSide || !FLine) return 0;
  if (FLineWidth == 1) return NearSide ? 1 : 0;
  return FLineWidth / 2;
}

void TChartAxisBand::FillBand(TChartCanvas& Canvas, const TRect& R, bool Reverse) const {
  if (FColor == clNone)
    Canvas.Brush.SetStyle(bsClear);
  else
    Canvas.Brush.SetColor(DarkenColor(FColor, FDarken3D));
  if (FLineColor == clNone)
    Canvas.Pen.Style = psClear;
  else
    Canvas.Pen = {FLineColor, FLineWidth, psSolid};
  // With no FColorTo the gradient runs from FColor to FColor, which gives a single-colour fill.
  TColor C2 = FColorTo == clNone ? FColor : FColorTo;
  // Brush and pen are set before this return so the 3D face that Draw draws next uses them, even
  // when there is no fill.
  if (FColor == clNone) return;
  // Reverse swaps the two ends so a band on the far side mirrors the gradient of the near one.
  FillChartShape(Canvas, Reverse ? C2 : FColor, Reverse ? FColor : C2, FGradientSteps, R, FGradientDirection, false,
                 clNone, 0, csRectangle, 0, 0, false, false);
}

template <class C>
void TChartAxisBand::AppendBandKeys(TChartKeys<C>& Keys) {
  using T = C;
  // The keys are appended at the end, so their place in a table depends on what the caller
  // inserted first: the Y axis puts AutoUnits before them, and the X axis puts nothing.
  Keys.insert(Keys.end(), {
                              ChartEnumKey<&T::FAlignment, &T::SetAlignment, C>(u"Alignment", 3, taCenter),
                              ChartKey<&T::FColor, &T::SetColor, C>(u"Color", clNone),
                              ChartKey<&T::FColorTo, &T::SetColorTo, C>(u"ColorTo", clNone),
                              ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection, C>(u"GradientDirection", 2,
                                                                                                cgdHorizontal),
                              // "GradienSteps" is the file's own spelling of this key.
                              ChartKey<&T::FGradientSteps, &T::SetGradientSteps, C>(u"GradienSteps", 100),
                              ChartFontKey<C>(u"", &T::FFont),
                              ChartKey<&T::FLine, &T::SetLine, C>(u"Line", true),
                              ChartKey<&T::FLineWidth, &T::SetLineWidth, C>(u"LineWidth", 1),
                          });
}

TChartXAxis::TChartXAxis(TVivIzude* AOwner) : TChartAxisBand(AOwner) {
  // Changes to the axis font are reported as changes of the axis.
  FFont.OnChange = [this](TObject*) { Changed(); };
}

void TChartXAxis::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartXAxis*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // The band fields without keys are copied after the keyed ones.
  AssignBand(*S);
}

Integer TChartXAxis::SideSize(bool Bottom) const {
  // FSize is used unless AutoSize is on and the owner has a GetPaneRectangle callback. In that
  // case the callback fills in the pane rectangle and the owner works out the size from it.
  if (!FAutoSize || !FOwner || !FOwner->GetPaneRectangle) return FSize;
  TRect Pane;
  FOwner->GetPaneRectangle(FOwner, Pane);
  return FOwner->GetTotalXAxisSize(Pane, Bottom);
}

// xBoth counts on both sides, so an axis drawn top and bottom reserves SideSize on each.
Integer TChartXAxis::TopSize() const { return (FPosition == xTop || FPosition == xBoth) ? SideSize(false) : 0; }
Integer TChartXAxis::BottomSize() const { return (FPosition == xBottom || FPosition == xBoth) ? SideSize(true) : 0; }

void TChartXAxis::Draw(TChartCanvas& Canvas, TRect R, bool Top, double ScaleX, double, bool Horizontal) {
  // The gradient is reversed only for the bottom axis with a vertical gradient, so the top and
  // bottom bands mirror each other.
  FillBand(Canvas, R, !Top && FGradientDirection == cgdVertical);
  // The 3D face is drawn only for the lower axis and uses the brush and pen left by FillBand.
  if (!Top && FEnable3D) {
    Integer O = FOffset3D;
    if (!Horizontal) {
      // A parallelogram along R's top edge, shifted up and right by O; O 4 and R {0,100,200,130}
      // give (0,100), (4,96), (204,96), (200,100).
      TPoint P[4] = {{R.Left, R.Top}, {R.Left + O, R.Top - O}, {R.Right + O, R.Top - O}, {R.Right, R.Top}};
      Canvas.Polygon(P);
    } else {
      // In the horizontal layout the face lies along R's right edge, shifted down and right by O.
      TPoint P[4] = {{R.Right, R.Top}, {R.Right + O, R.Top + O}, {R.Right + O, R.Bottom + O}, {R.Right, R.Bottom}};
      Canvas.Polygon(P);
    }
  }
  if (!FText.empty()) {
    Canvas.Brush.SetStyle(bsClear);
    // The font is copied so that the rotation below does not change FFont.
    TChartFont F = FFont;
    TDrawTextFlags Flags{dtSingleLine, dtNoPrefix, dtEndEllipsis};
    TRect T = R;
    if (Horizontal) {
      // The two sides rotate the text opposite ways, and TH is measured after the rotated font is
      // set on the canvas.
      F.SetOrientation(Top ? -900 : 900);
      Canvas.Font = F;
      Integer TH = Canvas.TextHeight(FText);
      if (FAlignment == taRightJustify) Flags.Include(dtBottom);
      if (FAlignment == taCenter) Flags.Include(dtVCenter);
      // On the lower side the text rectangle starts two text heights lower; on the upper side it
      // is right-aligned and widened by the text width.
      if (!Top)
        T.Top += 2 * TH;
      else {
        Flags.Include(dtRight);
        T.Right += Canvas.TextWidth(FText);
      }
    } else {
      Canvas.Font = F;
      if (FAlignment == taRightJustify) Flags.Include(dtRight);
      if (FAlignment == taCenter) Flags.Include(dtCenter);
      if (!Top) Flags.Include(dtBottom);
    }
    Canvas.DrawText(FText, T, Flags);
  }
  // The line needs both FLine and a colour, and its width is scaled by ScaleX.
  if (FLine && FLineColor != clNone) {
    Canvas.Pen = {FLineColor, RoundI(FLineWidth * ScaleX), psSolid};
    Integer A = 0, B = 0;
    // In amXAxisFullWidth the line is shortened by the Y axis sizes so it stops at the Y axes;
    // R.Left 0, R.Right 500, LeftSize 40 and RightSize 0 give a line from 40 to 500.
    if (FOwner && FOwner->AxisMode() == amXAxisFullWidth) {
      A = FOwner->YAxis().LeftSize();
      B = FOwner->YAxis().RightSize();
    }
    if (!Horizontal) {
      // The line goes on the edge that faces the plot: the bottom edge for the top axis and the
      // top edge for the bottom axis.
      Integer Y = Top ? R.Bottom : R.Top;
      Canvas.Line(R.Left + A, Y, R.Right - B, Y);
    } else {
      Integer X = Top ? R.Left : R.Right;
      Canvas.Line(X, R.Top + A, X, R.Bottom - B);
    }
  }
}

const TChartKeys<TChartXAxis>& TChartXAxis::Keys() {
  using T = TChartXAxis;
  // Built by a lambda run once, so the band keys come first, followed by Position, Size, Text and
  // UnitType.
  static const TChartKeys<T> Table = [] {
    TChartKeys<T> Keys{};
    AppendBandKeys(Keys);
    Keys.insert(Keys.end(), {
                                ChartEnumKey<&T::FPosition, &T::SetPosition>(u"Position", 4, xBottom),
                                ChartKey<&T::FSize, &T::SetSize, T>(u"Size", 30),
                                ChartKey<&T::FText, &T::SetText, T>(u"Text", u""),
                                ChartEnumKey<&T::FUnitType, &T::SetUnitType>(u"UnitType", 9, utNumber),
                            });
    return Keys;
  }();
  return Table;
}

void TChartXAxis::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartXAxis::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

void TChartYAxis::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartYAxis*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  AssignBand(*S);
  // The size overrides have no keys, so they are copied only here and are never saved.
  FLeftSizeOverride = S->FLeftSizeOverride;
  FRightSizeOverride = S->FRightSizeOverride;
}

Integer TChartYAxis::SideSize(bool Right) const {
  Integer Override = Right ? FRightSizeOverride : FLeftSizeOverride;
  // -1 means no override; any other value, 0 included, is returned as it is, ahead of AutoSize and
  // FSize.
  if (Override != -1) return Override;
  // Otherwise the same rule as the X axis applies: FSize, unless AutoSize is on and the owner can
  // supply the pane rectangle.
  if (!FAutoSize || !FOwner || !FOwner->GetPaneRectangle) return FSize;
  TRect Pane;
  FOwner->GetPaneRectangle(FOwner, Pane);
  return FOwner->GetTotalYAxisSize(Pane, Right);
}

Integer TChartYAxis::LeftSize() const { return (FPosition == yLeft || FPosition == yBoth) ? SideSize(false) : 0; }
Integer TChartYAxis::RightSize() const { return (FPosition == yRight || FPosition == yBoth) ? SideSize(true) : 0; }

void TChartYAxis::Draw(TChartCanvas& Canvas, TRect R, bool Left, double ScaleX, double, bool Horizontal) {
  // The gradient is reversed only for the right axis with a horizontal gradient, so the left and
  // right bands mirror each other.
  FillBand(Canvas, R, !Left && FGradientDirection == cgdHorizontal);
  // The 3D face is drawn only for the left axis.
  if (Left && FEnable3D) {
    Integer O = FOffset3D;
    if (!Horizontal) {
      // A parallelogram along R's right edge, shifted up and right by O.
      TPoint P[4] = {{R.Right, R.Top}, {R.Right + O, R.Top - O}, {R.Right + O, R.Bottom - O}, {R.Right, R.Bottom}};
      Canvas.Polygon(P);
    } else {
      // In the horizontal layout the face lies along R's bottom edge, shifted down and right by O.
      TPoint P[4] = {{R.Left, R.Bottom}, {R.Left + O, R.Bottom + O}, {R.Right + O, R.Bottom + O}, {R.Right, R.Bottom}};
      Canvas.Polygon(P);
    }
  }
  if (!FText.empty()) {
    Canvas.Brush.SetStyle(bsClear);
    TChartFont F = FFont;
    // In the vertical layout the text is rotated, the two sides opposite ways, so W measured below
    // is the length along the axis.
    if (!Horizontal) F.SetOrientation(Left ? 900 : -900);
    Canvas.Font = F;
    Integer W = Canvas.TextWidth(FText), H = Canvas.TextHeight(FText);
    Integer X = R.Left, Y = R.Top;
    if (Horizontal) {
      // In the horizontal layout the text sits on the top edge for the left axis and on the bottom
      // edge for the right axis, and X follows the alignment.
      Y = Left ? R.Top : R.Bottom - H;
      X = FAlignment == taLeftJustify    ? R.Left
          : FAlignment == taRightJustify ? R.Right - W
                                         : R.Left + (R.Width() - W) / 2;
    } else if (!Left) {
      // For the right axis, rotated text runs down from Y, so centring uses W against the height;
      // R.Top 0, height 300 and W 60 give Y = 120.
      X = R.Right;
      Y = FAlignment == taLeftJustify    ? R.Top
          : FAlignment == taRightJustify ? R.Bottom - W
                                         : R.Top + (R.Height() - W) / 2;
    } else {
      // For the left axis, the text runs up from Y, so left alignment starts at the bottom;
      // R.Bottom 300, height 300 and W 60 centred give Y = 300 - 120 = 180.
      X = R.Left;
      Y = FAlignment == taLeftJustify    ? R.Bottom
          : FAlignment == taRightJustify ? R.Top + W
                                         : R.Bottom - (R.Height() - W) / 2;
    }
    Canvas.TextOut(X, Y, FText);
  }
  if (FLine && FLineColor != clNone) {
    Canvas.Pen = {FLineColor, RoundI(FLineWidth * ScaleX), psSolid};
    Integer S = 0, E = 0;
    // In amYAxisFullHeight the line is shortened by the X axis sizes; the horizontal layout swaps
    // which end loses the bottom size and which the top size.
    if (FOwner && FOwner->AxisMode() == amYAxisFullHeight) {
      S = Horizontal ? FOwner->XAxis().BottomSize() : FOwner->XAxis().TopSize();
      E = Horizontal ? FOwner->XAxis().TopSize() : FOwner->XAxis().BottomSize();
    }
    if (!Horizontal) {
      // The line goes on the edge that faces the plot: the right edge for the left axis and the
      // left edge for the right axis.
      Integer X = Left ? R.Right : R.Left;
      Canvas.Line(X, R.Top + S, X, R.Bottom - E);
    } else {
      Integer Y = Left ? R.Bottom : R.Top;
      Canvas.Line(R.Left + S, Y, R.Right - E, Y);
    }
  }
}

const TChartKeys<TChartYAxis>& TChartYAxis::Keys() {
  using T = TChartYAxis;
  static const TChartKeys<T> Table = [] {
    // AutoUnits comes first, then the shared band keys, then Position, Size and Text.
    TChartKeys<T> Keys{
        ChartKey<&T::FAutoUnits, &T::SetAutoUnits>(u"AutoUnits", true),
    };
    AppendBandKeys(Keys);
    Keys.insert(Keys.end(), {
                                ChartEnumKey<&T::FPosition, &T::SetPosition>(u"Position", 4, yLeft),
                                ChartKey<&T::FSize, &T::SetSize, T>(u"Size", 30),
                                ChartKey<&T::FText, &T::SetText, T>(u"Text", u""),
                            });
    return Keys;
  }();
  return Table;
}

void TChartYAxis::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartYAxis::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- range
void TChartRange::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartRange*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // FMaxRangeTo has no key, so only Assign copies it.
  FMaxRangeTo = S->FMaxRangeTo;
}

bool TChartRange::ScrollAllowed(Integer A, Integer B) const {
  // Both limits at 0 mean scrolling is not limited, so a range of exactly 0 to 0 cannot be set as
  // a limit.
  if (FMaximumScrollRange == 0 && FMinimumScrollRange == 0) return true;
  // Both ends must lie inside the limits, bounds included: with limits 0 and 100, (10, 90) passes
  // and (10, 120) fails.
  return A >= FMinimumScrollRange && A <= FMaximumScrollRange && B >= FMinimumScrollRange && B <= FMaximumScrollRange;
}

const TChartKeys<TChartRange>& TChartRange::Keys() {
  using T = TChartRange;
  // StartDate is stored through a date key with default 0.
  static const TChartKeys<T> Table{
      ChartKey<&T::FRangeFrom, &T::SetRangeFrom>(u"RangeFrom", 0),
      ChartKey<&T::FRangeTo, &T::SetRangeTo>(u"RangeTo", 10),
      ChartKey<&T::FMaximumScrollRange, &T::SetMaximumScrollRange>(u"MaximumScrollRange", 0),
      ChartKey<&T::FMinimumScrollRange, &T::SetMinimumScrollRange>(u"MinimumScrollRange", 0),
      ChartDateKey<&T::FStartDate, &T::SetStartDate>(u"StartDate", 0),
  };
  return Table;
}

void TChartRange::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartRange::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- margin, bands, axis text
void TChartMargin::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartMargin*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
}

const TChartKeys<TChartMargin>& TChartMargin::Keys() {
  using T = TChartMargin;
  // All four margins default to 0.
  static const TChartKeys<T> Table{
      ChartKey<&T::FBottomMargin, &T::SetBottomMargin>(u"BottomMargin", 0),
      ChartKey<&T::FLeftMargin, &T::SetLeftMargin>(u"LeftMargin", 0),
      ChartKey<&T::FRightMargin, &T::SetRightMargin>(u"RightMargin", 0),
      ChartKey<&T::FTopMargin, &T::SetTopMargin>(u"TopMargin", 0),
  };
  return Table;
}

void TChartMargin::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartMargin::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

void TChartBands::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartBands*>(Source);
  // Unlike the other Assign methods there is no self-assignment check, and Changed() always runs
  // after the copy.
  if (!S) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  Changed();
}

const TChartKeys<TChartBands>& TChartBands::Keys() {
  using T = TChartBands;
  // The band colours default to silver and navy, each fading to white, and the bands start hidden.
  static const TChartKeys<T> Table{
      ChartKey<&T::FDistance, &T::SetDistance>(u"Distance", 2.0),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal),
      ChartKey<&T::FPrimaryColor, &T::SetPrimaryColor>(u"PrimaryColor", clSilver),
      ChartKey<&T::FPrimaryColorTo, &T::SetPrimaryColorTo>(u"PrimaryColorTo", clWhite),
      ChartKey<&T::FSecondaryColor, &T::SetSecondaryColor>(u"SecondaryColor", clNavy),
      ChartKey<&T::FSecondaryColorTo, &T::SetSecondaryColorTo>(u"SecondaryColorTo", clWhite),
      ChartKey<&T::FSerieIndex, &T::SetSerieIndex>(u"SerieIndex", 0),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", false),
  };
  return Table;
}

void TChartBands::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartBands::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

void TChartXYAxisText::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartXYAxisText*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
}

const TChartKeys<TChartXYAxisText>& TChartXYAxisText::Keys() {
  using T = TChartXYAxisText;
  // The font key has an empty name, as in the other tables.
  static const TChartKeys<T> Table{
      ChartKey<&T::FAngle, &T::SetAngle>(u"Angle", 0),
      ChartFontKey<T>(u"", &T::FFont),
      ChartKey<&T::FOffset, &T::SetOffset>(u"Offset", 0),
      ChartEnumKey<&T::FPosition, &T::SetPosition>(u"Position", 5, ctLeft),
      ChartKey<&T::FText, &T::SetText>(u"Text", u""),
  };
  return Table;
}

void TChartXYAxisText::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartXYAxisText::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- crosshair
void TChartCrossHairYValues::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartCrossHairYValues*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
}

const TChartKeys<TChartCrossHairYValues>& TChartCrossHairYValues::Keys() {
  using T = TChartCrossHairYValues;
  // Position is a set key, whose default holds chYAxis alone.
  static const TChartKeys<T> Table{
      ChartKey<&T::FShowSerieValues, &T::SetShowSerieValues>(u"ShowSerieValues", true),
      ChartKey<&T::FShowYPosValue, &T::SetShowYPosValue>(u"ShowYPosValue", false),
      ChartSetKey<&T::FPosition, &T::SetPosition>(u"Position", 3, TChartCrossHairYValuePosition{chYAxis}),
  };
  return Table;
}

void TChartCrossHairYValues::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartCrossHairYValues::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

TChartCrossHair::TChartCrossHair(TVivIzude* AOwner) : FOwner(AOwner) {
  // Changes to the nested y-value settings are reported as changes of the crosshair.
  FCrossHairYValues.OnChange = [this](TObject*) { Changed(); };
}

void TChartCrossHair::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartCrossHair*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // The nested settings are copied with their own Assign, which does its own type check.
  FCrossHairYValues.Assign(&S->FCrossHairYValues);
}

void TChartCrossHair::Draw(TChartCanvas& Canvas, TRect R, double ScaleX, double) {
  // Drawing needs the owner for the point, the range and the scale.
  if (!FOwner) return;
  const TSeriePoint& PV = FOwner->PointValue();
  // Nothing is drawn when the point lies past RangeTo.
  if (FOwner->Range().RangeTo() < PV.Point) return;
  double XS = FOwner->XScale();
  // Each term is rounded on its own; XS 10, Point 7, RangeFrom 3, a scale start of 50 and R.Left 0
  // give 70 - 30 + 50 = 90.
  Integer X =
      R.Left + RoundI(XS * PV.Point) - RoundI(XS * FOwner->Range().RangeFrom()) + RoundI(FOwner->GetXScaleStart());
  // The point's YValue is used directly as the pixel row, after rounding.
  Integer Y = RoundI(PV.YValue);
  Canvas.Pen.Width = RoundI(FLineWidth * ScaleX);
  Canvas.Pen.Color = FLineColor;
  // Each arm reaches 20 pixels from the centre, unscaled; only the line width follows ScaleX.
  Canvas.Line(X - 20, Y, X + 20, Y);
  Canvas.Line(X, Y - 20, X, Y + 20);
}

const TChartKeys<TChartCrossHair>& TChartCrossHair::Keys() {
  using T = TChartCrossHair;
  // The section key saves and loads the nested y-value settings by passing the Ini and section to
  // their own SaveToFile and LoadFromFile, so they go into the file with the crosshair.
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FCrossHairType, &T::SetCrossHairType>(u"CrossHairType", 4, chtFullSizeCrossHairAtSeries),
      ChartSectionKey<T>(
          u".CrossHairYValues",
          [](const T& E, TCustomIniFile& Ini, const String& Section) { E.FCrossHairYValues.SaveToFile(Ini, Section); },
          [](T& E, const TCustomIniFile& Ini, const String& Section) {
            E.FCrossHairYValues.LoadFromFile(Ini, Section);
          }),
      ChartKey<&T::FDistance, &T::SetDistance>(u"Distance", 0),
      ChartKey<&T::FLineWidth, &T::SetLineWidth>(u"LineWidth", 1),
      ChartKey<&T::FLineColor, &T::SetLineColor>(u"LineColor", clNone),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", false),
  };
  return Table;
}

void TChartCrossHair::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartCrossHair::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

void TChartSerieCrossHairYValue::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartSerieCrossHairYValue*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // FBorderWidth has no key, so only Assign copies it.
  FBorderWidth = S->FBorderWidth;
}

const TChartKeys<TChartSerieCrossHairYValue>& TChartSerieCrossHairYValue::Keys() {
  using T = TChartSerieCrossHairYValue;
  static const TChartKeys<T> Table{
      ChartKey<&T::FBorderColor, &T::SetBorderColor>(u"BorderColor", clNone),
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clNone),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartFontKey<T>(u"", &T::FFont),
      // Assign copies the colours but not the gradient: a copied value
      // label keeps its own gradient.
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal)
          .NotAssigned(),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 0).NotAssigned(),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", true),
  };
  return Table;
}

void TChartSerieCrossHairYValue::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartSerieCrossHairYValue::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- navigator
TChartNavigator::TChartNavigator(TVivIzude* AOwner) : FOwner(AOwner) {
  // Each of the 2 by 3 button pictures reports changes unless FPicturesQuiet is set.
  for (auto& Row : FButtonPictures)
    for (TChartPicture& Pic : Row)
      Pic.OnChange = [this](TObject*) {
        if (!FPicturesQuiet) Changed();
      };
}

void TChartNavigator::SetButtonPicture(int Button, TChartNavigatorButtonState State, const TChartPicture& V) {
  TChartPicture& Own = ButtonPicture(Button, State);
  if (&V != &Own) {
    // Quiet holds FPicturesQuiet for the copy, so the picture's handler skips Changed; the single
    // Changed below then reports the update once.
    const TFlagScope Quiet(FPicturesQuiet);
    Own.Assign(V);
  }
  Changed();
}

void TChartNavigator::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartNavigator*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  {
    // Assign copies without notifying.
    const TFlagScope Quiet(FPicturesQuiet);
    // 2 buttons times 3 states gives six pictures, all copied while quiet.
    for (int B = 0; B < 2; ++B)
      for (int St = 0; St < 3; ++St) FButtonPictures[B][St].Assign(S->FButtonPictures[B][St]);
  }
  // Button states and scroll values have no keys, so they are copied by hand here.
  FLeftButtonState = S->FLeftButtonState;
  FRightButtonState = S->FRightButtonState;
  FScrollDelta = S->FScrollDelta;
  FScrollStep = S->FScrollStep;
}

// Returns 0 when the navigator is hidden or the series are horizontal; otherwise FSize, unscaled.
Integer TChartNavigator::BottomSize() const {
  if (!FVisible) return 0;
  if (FOwner && FOwner->Series().IsHorizontal()) return 0;
  return FSize;
}

void TChartNavigator::Draw(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY) {
  if (!FVisible || (FOwner && FOwner->Series().IsHorizontal())) return;
  // The bar takes the bottom H pixels of R, with H scaled by ScaleY.
  Integer H = RoundI(FSize * ScaleY);
  TRect Bar{R.Left, R.Bottom - H, R.Right, R.Bottom};
  Canvas.Pen = {clBlack, 1, psSolid};
  if (FColorTo == clNone) {
    if (FColor == clNone)
      Canvas.Brush.SetStyle(bsClear);
    else
      Canvas.Brush.SetColor(FColor);
    Canvas.Rectangle(Bar);
  } else {
    // The gradient is used whenever FColorTo is set and keeps the same black one-pixel border as
    // the flat fill.
    FillChartShape(Canvas, FColor, FColorTo, FGradientSteps, Bar, FGradientDirection, true, clBlack, 1, csRectangle, 0,
                   sdAll, false, false);
  }
  if (!FScrollButtons) return;
  // S, the button size, is not scaled, while the 5-pixel margins are.
  Integer S = FScrollButtonsSize, MX = RoundI(5 * ScaleX), MY = RoundI(5 * ScaleY);
  // R {0,0,400,300}, H 20, margins 5 and S 11 give a left box at (5,285) and a right box at
  // (384,285), each 11 by 11.
  TRect Boxes[2] = {Bounds(R.Left + MX, R.Bottom + MY - H, S, S), Bounds(R.Right - MX - S, R.Bottom + MY - H, S, S)};
  TChartNavigatorButtonState States[2] = {FLeftButtonState, FRightButtonState};
  for (int B = 0; B < 2; ++B) {
    // % 3 keeps the state index within the three picture and colour columns.
    const TChartPicture& Pic = FButtonPictures[B][States[B] % 3];
    if (Pic.HasGraphic()) {
      // A picture for the state is stretched over the box; without one, an arrow is filled with
      // that state's colour.
      Canvas.StretchDraw(Boxes[B], *Pic.Graphic());
    } else {
      Canvas.Brush.SetColor(FButtonColors[B][States[B] % 3]);
      DrawArrow(Canvas, Boxes[B], B == 0, ScaleX, ScaleY);
    }
  }
}

void TChartNavigator::DrawArrow(TChartCanvas& Canvas, TRect R, bool Direction, double ScaleX, double ScaleY) {
  // The arrow is capped by both the button size and the bar size, each scaled on its own axis.
  Integer W = std::min(RoundI(FScrollButtonsSize * ScaleX), RoundI(FSize * ScaleX));
  Integer V = std::min(RoundI(FScrollButtonsSize * ScaleY), RoundI(FSize * ScaleY));
  // The arrow's depth is two thirds of W, rounded down: W 11 gives 11 / 3 = 3, then 6.
  Integer A = (W / 3) * 2;
  // Direction true, passed for button 0, puts the tip on the left middle; false puts it on the
  // right.
  if (Direction) {
    TPoint P[3] = {{R.Left, R.Top + V / 2}, {R.Left + A, R.Top}, {R.Left + A, R.Top + V}};
    Canvas.Polygon(P);
  } else {
    TPoint P[3] = {{R.Left, R.Top}, {R.Left, R.Top + V}, {R.Left + A, R.Top + V / 2}};
    Canvas.Polygon(P);
  }
}

const TChartKeys<TChartNavigator>& TChartNavigator::Keys() {
  using T = TChartNavigator;
  // Six button colour keys cover each button and state; the button pictures, states and scroll
  // values have no key.
  static const TChartKeys<T> Table{
      ChartKey<&T::FAlphaBlend, &T::SetAlphaBlend>(u"AlphaBlend", true),
      ChartKey<&T::FAlphaBlendValue, &T::SetAlphaBlendValue>(u"AlphaBlendValue", 128),
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clWhite),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdVertical),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ButtonColorKey<0, cnbNormal, &T::FButtonColors>(u"ScrollbuttonLeftColor"),
      ButtonColorKey<0, cnbHot, &T::FButtonColors>(u"ScrollbuttonLeftHotColor"),
      ButtonColorKey<0, cnbDown, &T::FButtonColors>(u"ScrollbuttonLeftDownColor"),
      ButtonColorKey<1, cnbNormal, &T::FButtonColors>(u"ScrollbuttonRightColor"),
      ButtonColorKey<1, cnbHot, &T::FButtonColors>(u"ScrollbuttonRightHotColor"),
      ButtonColorKey<1, cnbDown, &T::FButtonColors>(u"ScrollbuttonRightDownColor"),
      ChartKey<&T::FScrollButtons, &T::SetScrollButtons>(u"ScrollButtons", true),
      ChartKey<&T::FScrollButtonsSize, &T::SetScrollButtonsSize>(u"ScrollButtonsSize", 11),
      ChartKey<&T::FSize, &T::SetSize>(u"Size", 20),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", false),
  };
  return Table;
}

void TChartNavigator::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartNavigator::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- legend
void TChartLegend::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartLegend*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // The picture and background position have no keys, so they are copied here.
  FPicture.Assign(S->FPicture);
  FBackgroundPosition = S->FBackgroundPosition;
}

static bool ShownInLegend(const TChartSerie& S) {
  // GetRectangle and Draw both filter series with this test, so the box size and the drawn rows
  // count the same series.
  return S.ChartType() != ctNone && S.SerieType() != stZoomControl && S.Visible() && S.ShowInLegend();
}

TRect TChartLegend::GetRectangle() const {
  if (!FOwner) return {};
  TMeasuringCanvas Canvas(FOwner->TextMeasurer());
  // GH is measured before the legend font is set, so it uses the measuring canvas's starting font.
  Integer GH = Canvas.TextHeight(u"gh");
  Canvas.Font = FFont;
  Integer W = 0, N = 0;
  const TChartSeries& Series = FOwner->Series();
  for (Integer I = 0; I < Series.Count(); ++I) {
    const TChartSerie& S = Series.Items(I);
    if (!ShownInLegend(S)) continue;
    ++N;
    // Width is the widest legend text plus the square plus three spacings.
    W = std::max(W, Canvas.TextWidth(S.LegendText()) + FRectangleSize + 3 * FRectangleSpacing);
  }
  // Spacing 5, square 10, GH 14 and three series give 5 + 3 * max(14, 15) = 50; nothing here is
  // scaled.
  Integer H = FRectangleSpacing + N * std::max(GH, FRectangleSize + FRectangleSpacing);
  TRect SR = Series.SeriesRectangle();
  Integer DX, DY;
  // BoxAlignOffset places the box inside the series rectangle according to FAlignment, and FLeft
  // and FTop are added on top.
  BoxAlignOffset(DX, DY, SR.Width(), SR.Height(), W, H, FAlignment);
  return Bounds(SR.Left + DX + FLeft, SR.Top + DY + FTop, W, H);
}

void TChartLegend::Draw(TChartCanvas& Canvas, TRect R, double ScaleX, double ScaleY) {
  if (!FVisible || !FOwner) return;
  TRect S = FOwner->Series().SeriesRectangle();
  Integer DX, DY;
  BoxAlignOffset(DX, DY, S.Width(), S.Height(), R.Width(), R.Height(), FAlignment);
  // R keeps its size but is moved to the aligned place inside the series rectangle.
  R = Bounds(S.Left + DX, S.Top + DY, R.Width(), R.Height());
  Integer RS = RoundI(FRectangleSize * ScaleX), SP = RoundI(FRectangleSpacing * ScaleX);
  Integer OX = RoundI(FLeft * ScaleX), OY = RoundI(FTop * ScaleY);
  Integer BX = RoundI(FBorderWidth * ScaleX), BY = RoundI(FBorderWidth * ScaleY);
  Canvas.Pen.Color = FBorderColor;
  Canvas.Pen.Width = BX;
  Canvas.Pen.Style = FBorderColor == clNone ? psClear : psSolid;
  TRect B = Bounds(R.Left + OX, R.Top + OY, R.Width(), R.Height());
  // The clip region is a rounded rectangle grown by the border width so the border itself is not
  // cut off; it is removed again at the end.
  Canvas.SetClipRegion(TChartRegion::FromRoundRect({B.Left - BX, B.Top - BY, B.Right + BX, B.Bottom + BY},
                                                   FBorderRounding, FBorderRounding));
  // The background is drawn only when FDrawBkg is set, a field with no key in the table.
  if (FDrawBkg) {
    if (FColorTo == clNone) {
      if (FColor == clNone)
        Canvas.Brush.SetStyle(bsClear);
      else
        Canvas.Brush.SetColor(FColor);
      Canvas.RoundRect(B, FBorderRounding, FBorderRounding);
    } else {
      FillChartShape(Canvas, FColor, FColorTo, FGradientSteps, B, FGradientDirection, true, FBorderColor, FBorderWidth,
                     csRectangle, 0, sdAll, false, false);
    }
  }
  // PW and PH, the picture's size times the scale factors, are used for placement and tile steps;
  // tiling is skipped when either of them is 0.
  if (FPicture.HasGraphic()) {
    const TChartGraphic& G = *FPicture.Graphic();
    Integer PW = RoundI(G.Width() * ScaleX), PH = RoundI(G.Height() * ScaleY);
    switch (FBackgroundPosition) {
      case bpTopLeft:
        Canvas.Draw(R.Left + FLeft, R.Top + FTop, G);
        break;
      case bpTopRight:
        Canvas.Draw(std::max(R.Left + FLeft, R.Right - FLeft - R.Left - PW), R.Top + FTop, G);
        break;
      case bpBottomLeft:
        Canvas.Draw(R.Left + FLeft, std::max(R.Top + FTop, R.Bottom - PH), G);
        break;
      case bpBottomRight:
        Canvas.Draw(std::max(R.Left + FLeft, R.Right - FLeft - R.Left - PW),
                    std::max(R.Top + FTop, R.Bottom - FTop - PH), G);
        break;
      case bpTiled:
        if (PW > 0 && PH > 0)
          for (Integer Y = R.Top; Y < R.Bottom; Y += PH)
            for (Integer X = R.Left; X < R.Right; X += PW) Canvas.Draw(X, Y, G);
        break;
      case bpStretched:
        Canvas.StretchDraw(R, G);
        break;
      case bpCenter:
        Canvas.Draw(std::max(R.Left + FLeft, R.Right - FLeft - R.Left - PW) >> 1,
                    std::max(R.Top + FTop, R.Bottom - FTop - PH) >> 1, G);
        break;
    }
  }
  Integer K = 0;
  TChartSeries& Series = FOwner->Series();
  for (Integer I = 0; I < Series.Count(); ++I) {
    TChartSerie& Se = Series.Items(I);
    if (!ShownInLegend(Se)) continue;
    TChartType T = Se.ChartType();
    // Series drawn as lines show their line colour in the square; all others show their fill
    // colour.
    bool UsesLine = T == ctLine || T == ctHistogram || T == ctLineHistogram || T == ctError || T == ctArrow ||
                    T == ctDigitalLine || T == ctXYLine || T == ctXYDigitalLine;
    Canvas.Brush.SetColor(UsesLine ? Se.LineColor() : Se.Color());
    Canvas.Pen.Color = Se.BorderColor();
    Canvas.Pen.Style = Se.BorderColor() == clNone ? psClear : psSolid;
    Canvas.Font = FFont;
    // Rows step by spacing plus square size, counting only shown series; spacing 5, square 10 and
    // OY 0 put rows at R.Top + 5, + 20 and + 35.
    Integer Top = R.Top + OY + SP + K * (SP + RS);
    Canvas.Rectangle(Bounds(R.Left + OX + SP, Top, RS, RS));
    Canvas.Brush.SetStyle(bsClear);
    // The text starts one spacing to the right of the square and is centred on it vertically.
    Canvas.TextOut(R.Left + OX + 2 * SP + RS, Top + (RS - Canvas.TextHeight(Se.LegendText())) / 2, Se.LegendText());
    ++K;
  }
  // The clip region is removed so later drawing is not limited to the legend box.
  Canvas.ClearClipRegion();
}

const TChartKeys<TChartLegend>& TChartLegend::Keys() {
  using T = TChartLegend;
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FAlignment, &T::SetAlignment>(u"Alignment", 10, laCustom),
      ChartKey<&T::FBorderColor, &T::SetBorderColor>(u"BorderColor", clBlack),
      ChartKey<&T::FBorderWidth, &T::SetBorderWidth>(u"BorderWidth", 1),
      ChartKey<&T::FBorderRounding, &T::SetBorderRounding>(u"BorderRounding", 0),
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clWhite),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartFontKey<T>(u"", &T::FFont),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ChartKey<&T::FLeft, &T::SetLeft>(u"Left", 0),
      ChartKey<&T::FTop, &T::SetTop>(u"Top", 0),
      ChartKey<&T::FRectangleSize, &T::SetRectangleSize>(u"RectangleSize", 10),
      // Assign leaves the spacing out: a copied legend keeps its own
      // spacing between the squares.
      ChartKey<&T::FRectangleSpacing, &T::SetRectangleSpacing>(u"RectangleSpacing", 5).NotAssigned(),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", true),
  };
  return Table;
}

void TChartLegend::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartLegend::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- marker
void TChartMarker::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartMarker*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // The marker picture has no real key, so Assign copies it here.
  FMarkerPicture.Assign(S->FMarkerPicture);
}

const TChartKeys<TChartMarker>& TChartMarker::Keys() {
  using T = TChartMarker;
  // The placeholder entry keeps MarkerPicture in its place in the key order without storing the
  // picture.
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FMarkerType, &T::SetMarkerType>(u"MarkerType", 7, mNone),
      ChartKey<&T::FMarkerColor, &T::SetMarkerColor>(u"MarkerColor", clWhite),
      ChartKey<&T::FMarkerSize, &T::SetMarkerSize>(u"MarkerSize", 10),
      ChartKey<&T::FMarkerLineWidth, &T::SetMarkerLineWidth>(u"MarkerLineWidth", 1),
      ChartKey<&T::FMarkerLineColor, &T::SetMarkerLineColor>(u"MarkerLineColor", clBlack),
      // The picture itself never goes into the settings file; the key keeps
      // its place with 0 and is not read.
      PlaceholderKey<T>(u"MarkerPicture"),
      ChartKey<&T::FSelectedColor, &T::SetSelectedColor>(u"SelectedColor", clNone),
      ChartKey<&T::FSelectedLineColor, &T::SetSelectedLineColor>(u"SelectedLineColor", clNone),
      ChartKey<&T::FSelectedLineWidth, &T::SetSelectedLineWidth>(u"SelectedLineWidth", 1),
      ChartKey<&T::FSelectedSize, &T::SetSelectedSize>(u"SelectedSize", 12),
      ChartKey<&T::FIncreaseDecreaseMode, &T::SetIncreaseDecreaseMode>(u"IncreaseDecrease", false),
  };
  return Table;
}

void TChartMarker::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartMarker::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}
