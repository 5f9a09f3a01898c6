/*
 * Persists, copies and partly draws the settings of a chart serie's y axis, x axis, annotations,
 * x-axis groups and pie. Each class builds one static key table in Keys(), with an ini name, a
 * member and usually a setter and default per setting. SaveToFile, LoadFromFile and Assign hand
 * that table to the shared SaveChartKeys, LoadChartKeys and AssignChartKeys helpers. Fonts and
 * text blocks forward their OnChange to the owner's Changed, and x-axis groups pass it on to the
 * owning serie. The two collections own their items and give each one its own ini section beneath
 * the section they are given.
 */
#include "chart/model/ChartSerieElements.h"

#include "chart/model/ChartHelpers.h"
#include "chart/model/VivIzude.h"
#include "rtl/SysUtils.h"

// ---------------------------------------------------------------- y axis
TChartSerieYAxis::TChartSerieYAxis() {
  // Edits to either text block count as edits to the axis, so listeners of the axis hear about
  // them too.
  FTextLeft.OnChange = [this](TObject*) { Changed(); };
  FTextRight.OnChange = [this](TObject*) { Changed(); };
}

// Copies only from another y axis; any other source is ignored silently. Assigning the axis to
// itself skips the copy but still raises Changed, unlike the x axis, which returns before
// notifying in both cases.
void TChartSerieYAxis::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartSerieYAxis*>(Source);
  if (!S) return;
  if (S != this) {
    // The text blocks sit in the table as section entries, not plain keys, so they are copied by
    // their own Assign after the keyed settings.
    AssignChartKeys(Keys(), *this, *S, kaFields);
    FTextLeft.Assign(&S->FTextLeft);
    FTextRight.Assign(&S->FTextRight);
  }
  Changed();
}

const TChartKeys<TChartSerieYAxis>& TChartSerieYAxis::Keys() {
  using T = TChartSerieYAxis;
  // Built once, on the first call, and shared by every instance. Save, Load and Assign all walk
  // this one table, so a setting added here is persisted and copied with no other edit.
  static const TChartKeys<T> Table{
      ChartFontKey<T>(u"Major", &T::FMajorFont),
      ChartKey<&T::FMajorUnitVisible, &T::SetMajorUnitVisible>(u"MajorUnitVisible", true),
      ChartKey<&T::FMinorUnitVisible, &T::SetMinorUnitVisible>(u"MinorUnitVisible", true),
      ChartFontKey<T>(u"Minor", &T::FMinorFont),
      ChartKey<&T::FMajorUnit, &T::SetMajorUnit>(u"MajorUnit", 0.0),
      ChartKey<&T::FMajorUnitSpacing, &T::SetMajorUnitSpacing>(u"MajorUnitSpacing", 0),
      ChartKey<&T::FMinorUnit, &T::SetMinorUnit>(u"MinorUnit", 0.0),
      ChartKey<&T::FMinorUnitSpacing, &T::SetMinorUnitSpacing>(u"MinorUnitSpacing", 0),
      ChartEnumKey<&T::FPosition, &T::SetPosition>(u"Position", 4, yLeft),
      ChartSectionKey<T>(
          u".TextLeft",
          [](const T& E, TCustomIniFile& Ini, const String& Section) { E.FTextLeft.SaveToFile(Ini, Section); },
          [](T& E, const TCustomIniFile& Ini, const String& Section) { E.FTextLeft.LoadFromFile(Ini, Section); }),
      ChartSectionKey<T>(
          u".TextRight",
          [](const T& E, TCustomIniFile& Ini, const String& Section) { E.FTextRight.SaveToFile(Ini, Section); },
          [](T& E, const TCustomIniFile& Ini, const String& Section) { E.FTextRight.LoadFromFile(Ini, Section); }),
      ChartKey<&T::FTickMarkColor, &T::SetTickMarkColor>(u"TickMarkColor", clNone),
      ChartKey<&T::FTickMarkSize, &T::SetTickMarkSize>(u"TickMarkSize", 10),
      // Files carry the minor tick length for reading only: it is never
      // written, so a saved axis reloads with the length it had.
      ChartKey<&T::FTickMarkSizeMinor, &T::SetTickMarkSizeMinor>(u"TickMarkSizeMinor", 7, kuLoadOnly),
      ChartKey<&T::FTickMarkWidth, &T::SetTickMarkWidth>(u"TickMarkWidth", 1),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", true),
      ChartKey<&T::FAutoUnits, &T::SetAutoUnits>(u"AutoUnits", true),
  };
  return Table;
}

void TChartSerieYAxis::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

// The .TextLeft and .TextRight entries make this load the two text blocks as well, each through
// its own LoadFromFile.
void TChartSerieYAxis::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- x axis
void TChartSerieXAxis::Assign(const TObject* Source) {
  // Self-assignment and foreign sources return at once. This method raises no Changed of its own,
  // even after a real copy.
  auto* S = dynamic_cast<const TChartSerieXAxis*>(Source);
  if (!S || S == this) return;
  AssignChartKeys(Keys(), *this, *S, kaFields);
  FTextTop.Assign(&S->FTextTop);
  FTextBottom.Assign(&S->FTextBottom);
}

const TChartKeys<TChartSerieXAxis>& TChartSerieXAxis::Keys() {
  using T = TChartSerieXAxis;
  // Same scheme as the y axis, but units default to 1.0 rather than 0.0 and tick marks to black
  // rather than clNone. There is no minor tick length entry.
  static const TChartKeys<T> Table{
      ChartFontKey<T>(u"Major", &T::FMajorFont),
      ChartFontKey<T>(u"Minor", &T::FMinorFont),
      ChartKey<&T::FDateTimeFormat, &T::SetDateTimeFormat>(u"DateTimeFormat", u""),
      ChartFontKey<T>(u"DateTime", &T::FDateTimeFont),
      ChartKey<&T::FMajorUnit, &T::SetMajorUnit>(u"MajorUnit", 1.0),
      ChartKey<&T::FMajorUnitTimeFormat, &T::SetMajorUnitTimeFormat>(u"MajorUnitTimeFormat", u""),
      ChartKey<&T::FMajorUnitSpacing, &T::SetMajorUnitSpacing>(u"MajorUnitSpacing", 0),
      ChartKey<&T::FMinorUnit, &T::SetMinorUnit>(u"MinorUnit", 1.0),
      ChartKey<&T::FMinorUnitTimeFormat, &T::SetMinorUnitTimeFormat>(u"MinorUnitTimeFormat", u""),
      ChartKey<&T::FMinorUnitSpacing, &T::SetMinorUnitSpacing>(u"MinorUnitSpacing", 0),
      ChartEnumKey<&T::FPosition, &T::SetPosition>(u"Position", 4, xBottom),
      ChartSectionKey<T>(
          u".TextTop",
          [](const T& E, TCustomIniFile& Ini, const String& Section) { E.FTextTop.SaveToFile(Ini, Section); },
          [](T& E, const TCustomIniFile& Ini, const String& Section) { E.FTextTop.LoadFromFile(Ini, Section); }),
      ChartSectionKey<T>(
          u".TextBottom",
          [](const T& E, TCustomIniFile& Ini, const String& Section) { E.FTextBottom.SaveToFile(Ini, Section); },
          [](T& E, const TCustomIniFile& Ini, const String& Section) { E.FTextBottom.LoadFromFile(Ini, Section); }),
      ChartKey<&T::FTickMarkColor, &T::SetTickMarkColor>(u"TickMarkColor", clBlack),
      ChartKey<&T::FTickMarkSize, &T::SetTickMarkSize>(u"TickMarkSize", 10),
      ChartKey<&T::FTickMarkWidth, &T::SetTickMarkWidth>(u"TickMarkWidth", 1),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", true),
      ChartKey<&T::FAutoUnits, &T::SetAutoUnits>(u"AutoUnits", true),
      ChartKey<&T::FXYValues, &T::SetXYValues>(u"XYValues", true),
      ChartKey<&T::FXYValueOffset, &T::SetXYValuesOffset>(u"XYValuesOffset", 0),
  };
  return Table;
}

void TChartSerieXAxis::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartSerieXAxis::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// ---------------------------------------------------------------- annotations
TChartAnnotation::TChartAnnotation(TChartAnnotations* Collection) : FCollection(Collection) {
  // The default name counts the items already in the collection: a collection holding two gives
  // "Annotation 2", and no collection gives "Annotation 0". The name also picks the ini section in
  // TChartAnnotations, so two annotations with the same name share a section.
  FName = u"Annotation " + IntToStr(Collection ? Collection->Count() : 0);
}

// Both return a neutral value (nullptr, -1) for an annotation outside any collection. Index
// searches linearly by address.
TChartSerie* TChartAnnotation::GetSerie() const { return FCollection ? FCollection->Owner() : nullptr; }
Integer TChartAnnotation::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TChartAnnotation::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartAnnotation*>(Source);
  if (!S || S == this) return;
  // FDisplayIndex is not in the key table, so it is copied by hand; PointIndex is copied through
  // the table.
  AssignChartKeys(Keys(), *this, *S, kaFields);
  FDisplayIndex = S->FDisplayIndex;
}

// Draws a rounded body and a triangular pointer as one region and returns the body rectangle,
// which Draw then uses for the text. The pointer takes CY pixels off the top (up directions) or
// the bottom of R and sits 10 pixels in from the right or left edge. Example: R (0,0,100,60),
// arrow size 15, scales 1, border 1, hdUpRight: CY 15, B (0,15,100,60), Base 90, Dir -1, triangle
// (90,0), (74,16), (90,30).
TRect TChartAnnotation::DrawBalloon(TChartCanvas& Canvas, const TRect& R, double ScaleX, double ScaleY,
                                    const TChartRegion& ClipRgn) {
  Integer CX = RoundI(FBalloonArrowSize * ScaleX), CY = RoundI(FBalloonArrowSize * ScaleY), W = FBorderWidth;
  bool Up = FBalloonDirection == hdUpRight || FBalloonDirection == hdUpLeft;
  bool Right = FBalloonDirection == hdUpRight || FBalloonDirection == hdDownRight;
  TRect B = Up ? TRect{R.Left, R.Top + CY, R.Right, R.Bottom} : TRect{R.Left, R.Top, R.Right, R.Bottom - CY};
  Integer Base = Right ? B.Right - 10 : B.Left + 10;
  Integer Dir = Right ? -1 : 1;
  TPoint Tri[3];
  if (Up)
    Tri[0] = {Base, B.Top - CY}, Tri[1] = {Base + Dir * (CX + W), B.Top + W}, Tri[2] = {Base, B.Top + CY};
  else
    Tri[0] = {Base, B.Bottom - CY}, Tri[1] = {Base + Dir * (CX + W), B.Bottom - W}, Tri[2] = {Base, B.Bottom + CY};
  // Body and pointer are merged with rcOr, so the fill and the frame treat them as one outline
  // with no seam where they meet.
  TChartRegion Balloon =
      TChartRegion::FromRoundRect(B, RoundI(FBorderRounding * ScaleX), RoundI(FBorderRounding * ScaleY))
          .Combined(TChartRegion::FromPolygon(Tri), rcOr);
  // The balloon becomes the clip, intersected with the caller's clip when that is non-empty. A
  // gradient painted over the whole of R therefore only shows inside the outline.
  Canvas.SetClipRegion(ClipRgn.Empty() ? Balloon : ClipRgn.Combined(Balloon, rcAnd));
  Canvas.Brush.SetColor(FColor);
  // A gradient needs both colours. With either one clNone, the region is filled flat with the
  // brush colour set just above.
  if (FColor == clNone || FColorTo == clNone)
    Canvas.FillRegion(Balloon);
  else
    FillChartShape(Canvas, FColor, FColorTo, FGradientSteps, R, FGradientDirection, FBorderColor != clNone,
                   FBorderColor, W, csRectangle, 0, sdAll, false, false);
  Canvas.Brush.SetColor(FBorderColor);
  Canvas.FrameRegion(Balloon, W, W);
  // Puts the caller's clip back, or clears it, so later drawing is not confined to the balloon.
  if (ClipRgn.Empty())
    Canvas.ClearClipRegion();
  else
    Canvas.SetClipRegion(ClipRgn);
  return B;
}

// Paints the shape in DR, a connector from a corner of the shape to (XM, YM), optional arrow heads
// and then the text in TextR. Brush and pen are only set when their colour is not clNone;
// otherwise whatever the canvas already holds is used.
void TChartAnnotation::Draw(TChartCanvas& Canvas, TRect DR, TRect TextR, Integer XM, Integer YM, double ScaleX,
                            double ScaleY) {
  if (FColor != clNone) Canvas.Brush.SetColor(FColor);
  Integer BW = RoundI(FBorderWidth * ScaleX), BR = RoundI(FBorderRounding * ScaleX);
  if (FBorderColor != clNone) {
    Canvas.Pen.Color = FBorderColor;
    Canvas.Pen.Width = BW;
    Canvas.Pen.Style = psSolid;
  }
  TPoint Start{0, 0};
  bool Gradient = FColor != clNone && FColorTo != clNone;
  auto RestoreClip = [&] {
    if (FClipRgn.Empty())
      Canvas.ClearClipRegion();
    else
      Canvas.SetClipRegion(FClipRgn);
  };
  switch (FShape) {
    case asRectangle:
      if (!Gradient)
        Canvas.Rectangle(DR);
      else
        FillChartShape(Canvas, FColor, FColorTo, FGradientSteps, DR, FGradientDirection, FBorderColor != clNone,
                       FBorderColor, BW, csRectangle, 0, sdAll, false, false);
      break;
    case asCircle:
    case asRoundRect: {
      if (!Gradient) {
        if (FShape == asCircle)
          Canvas.Ellipse(DR);
        else
          Canvas.RoundRect(DR, BR, BR);
        break;
      }
      // For gradients, the shape is built on DR grown by the border width on each side and then
      // cut back to DR. The resulting clip keeps FillChartShape inside the ellipse or rounded
      // outline.
      TRect G{DR.Left - BW, DR.Top - BW, DR.Right + BW, DR.Bottom + BW};
      TChartRegion Shape = FShape == asCircle ? TChartRegion::FromEllipse(G) : TChartRegion::FromRoundRect(G, BR, BR);
      TChartRegion Clip = Shape.Combined(TChartRegion::FromRect(DR), rcAnd);
      if (!FClipRgn.Empty()) Clip = Clip.Combined(FClipRgn, rcAnd);
      Canvas.SetClipRegion(Clip);
      FillChartShape(Canvas, FColor, FColorTo, FGradientSteps, DR, FGradientDirection, FBorderColor != clNone,
                     FBorderColor, BW, FShape == asCircle ? csEllipse : csRoundRect, BR, sdAll, false, false);
      RestoreClip();
      break;
    }
    case asBalloon:
      // The balloon body, without its pointer, replaces both the shape and the text rectangles, so
      // the connector corner and the text follow the body.
      DR = DrawBalloon(Canvas, DR, ScaleX, ScaleY, FClipRgn);
      TextR = DR;
      break;
    // Draws a vertical line through the serie's drawing point for FDisplayIndex across the full
    // height of the series rectangle. The connector target becomes the top of that line and Start
    // its bottom, so arrow heads land at its ends. Without a chart, SR stays an empty rectangle.
    case asLine: {
      TChartSerie* S = GetSerie();
      TPoint P;
      if (S) S->GetDrawPoint(FDisplayIndex, P);
      TRect SR = (S && S->Chart()) ? S->Chart()->Series().SeriesRectangle() : TRect{};
      Canvas.Pen.Color = FLineColor;
      Canvas.Pen.Width = FLineWidth;
      Canvas.Line(P.X, SR.Top, P.X, SR.Bottom);
      XM = P.X;
      YM = SR.Top;
      Start = {P.X, SR.Bottom};
      break;
    }
  }
  if (FShape != asLine) {
    // Inset from the corner: the border width for rectangles and circles, otherwise half the
    // rounding minus the border width. For example, rounding 20 and border 2 give 8.
    Integer I = (FShape == asRectangle || FShape == asCircle) ? BW : BR / 2 - BW;
    // The offset signs pick the corner: both negative gives bottom-right, negative X with positive
    // Y gives top-right, and positive X with negative Y gives bottom-left. Every other mix,
    // including the default 20/20 and any zero offset, falls to top-left.
    if (FOffsetX < 0 && FOffsetY < 0)
      Start = {DR.Right - I, DR.Bottom - I};
    else if (FOffsetX < 0 && FOffsetY > 0)
      Start = {DR.Right - I, DR.Top + I};
    else if (FOffsetX > 0 && FOffsetY < 0)
      Start = {DR.Left + I, DR.Bottom - I};
    else
      Start = {DR.Left + I, DR.Top + I};
    Canvas.MoveTo(Start.X, Start.Y);
    // With LineColor clNone the connector is still drawn, using the border pen set above or the
    // canvas's current pen.
    if (FLineColor != clNone) {
      Canvas.Pen.Color = FLineColor;
      Canvas.Pen.Width = FLineWidth;
      Canvas.Pen.Style = psSolid;
    }
    Canvas.LineTo(XM, YM);
  }
  // End arrows are drawn at (XM, YM) and start arrows at Start, each taking the other end as its
  // second point. arDoubleArrow passes both tests.
  if (FArrow == arEndArrow || FArrow == arDoubleArrow)
    DrawArrowHead(Canvas, FArrowColor, FArrowSize, {XM, YM}, Start, ScaleX, ScaleY);
  if (FArrow == arStartArrow || FArrow == arDoubleArrow)
    DrawArrowHead(Canvas, FArrowColor, FArrowSize, Start, {XM, YM}, ScaleX, ScaleY);
  if (!FText.empty()) {
    // Shifts the text one pixel right. The clear brush stops DrawText from painting a background
    // over the filled shape.
    TextR.Left += 1;
    Canvas.Brush.SetStyle(bsClear);
    // With no alignment flag the text stays left and top, so taLeftJustify and taAlignTop add
    // nothing. dtNoPrefix keeps ampersands as literal text.
    TDrawTextFlags Flags{dtNoPrefix};
    if (FTextHorizontalAlignment == taRightJustify) Flags.Include(dtRight);
    if (FTextHorizontalAlignment == taCenter) Flags.Include(dtCenter);
    if (FTextVerticalAlignment == taAlignBottom) Flags.Include(dtBottom);
    if (FTextVerticalAlignment == taVerticalCenter) Flags.Include(dtVCenter);
    Flags.Include(FWordWrap ? dtWordBreak : dtSingleLine);
    Canvas.DrawText(FText, TextR, Flags);
  }
}

const TChartKeys<TChartAnnotation>& TChartAnnotation::Keys() {
  using T = TChartAnnotation;
  // The persistent PointIndex is saved, while the runtime FDisplayIndex used for drawing is not.
  // The font entry has an empty prefix name.
  static const TChartKeys<T> Table{
      ChartKey<&T::FName, &T::SetName>(u"Name", u""),
      ChartEnumKey<&T::FTextHorizontalAlignment, &T::SetTextHorizontalAlignment>(u"TextHorizontalAlignment", 3,
                                                                                 taLeftJustify),
      ChartEnumKey<&T::FTextVerticalAlignment, &T::SetTextVerticalAlignment>(u"TextVerticalAlignment", 3, taAlignTop),
      ChartEnumKey<&T::FArrow, &T::SetArrow>(u"Arrow", 4, arLine),
      ChartKey<&T::FArrowSize, &T::SetArrowSize>(u"ArrowSize", 10),
      ChartKey<&T::FArrowColor, &T::SetArrowColor>(u"ArrowColor", clNone),
      ChartKey<&T::FAutoSize, &T::SetAutoSize>(u"AutoSize", true),
      ChartEnumKey<&T::FBalloonDirection, &T::SetBalloonDirection>(u"BalloonDirection", 4, hdDownLeft),
      ChartKey<&T::FBalloonArrowSize, &T::SetBalloonArrowSize>(u"BalloonArrowSize", 15),
      ChartKey<&T::FBorderColor, &T::SetBorderColor>(u"BorderColor", clBlack),
      ChartKey<&T::FBorderRounding, &T::SetBorderRounding>(u"BorderRounding", 0),
      ChartKey<&T::FBorderWidth, &T::SetBorderWidth>(u"BorderWidth", 1),
      ChartKey<&T::FLineWidth, &T::SetLineWidth>(u"LineWidth", 0),
      ChartKey<&T::FLineColor, &T::SetLineColor>(u"LineColor", clBlack),
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clYellow),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartFontKey<T>(u"", &T::FFont),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdVertical),
      ChartKey<&T::FHeight, &T::SetHeight>(u"Height", 0),
      ChartKey<&T::FOffsetX, &T::SetOffsetX>(u"OffsetX", 20),
      ChartKey<&T::FOffsetY, &T::SetOffsetY>(u"OffsetY", 20),
      ChartEnumKey<&T::FShape, &T::SetShape>(u"Shape", 5, asRectangle),
      ChartKey<&T::FText, &T::SetText>(u"Text", u""),
      ChartKey<&T::FWidth, &T::SetWidth>(u"Width", 0),
      ChartKey<&T::FWordWrap, &T::SetWordWrap>(u"WordWrap", false),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", true),
      ChartKey<&T::FPointIndex, &T::SetPointIndex>(u"PointIndex", -1),
  };
  return Table;
}

void TChartAnnotation::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartAnnotation::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// Rebuilds the list through Add, so every copy is hooked to this collection's Changed. Changed is
// raised once, after all items are copied.
void TChartAnnotations::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartAnnotations*>(Source);
  if (!S || S == this) return;
  FItems.clear();
  for (const auto& Item : S->FItems) Add().Assign(Item.get());
  Changed();
}

// Routes each new item's OnChange to the collection's Changed, so editing an item notifies the
// collection's listeners.
TChartAnnotation& TChartAnnotations::Add() {
  FItems.push_back(CreateItem());
  TChartAnnotation& A = *FItems.back();
  A.OnChange = [this](TObject*) { Changed(); };
  return A;
}

TChartAnnotation& TChartAnnotations::Insert(Integer Index) {
  // Out-of-range positions are clamped rather than rejected: with 3 items, Index 7 appends at 3
  // and Index -2 inserts at 0.
  Index = std::clamp<Integer>(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, CreateItem());
  return *FItems[Index];
}

void TChartAnnotations::Delete(Integer Index) {
  // Out-of-range indices are ignored, and deleting raises no Changed.
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TChartAnnotations::SetItem(Integer Index, const TChartAnnotation& Value) {
  // Copies the settings into the existing item instead of replacing it, so the item keeps its
  // collection and hooks. It then notifies once more at collection level.
  Items(Index).Assign(&Value);
  Changed();
}

Integer TChartAnnotations::IndexOf(const TChartAnnotation* Item) const {
  // Matches by address, not by content, so a copy or an item of another collection gives -1.
  for (Integer I = 0; I < Count(); ++I)
    if (FItems[I].get() == Item) return I;
  return -1;
}

void TChartAnnotations::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  // Each annotation is written to Section plus a dot and its name, e.g. "S" and "Annotation 0"
  // give "S.Annotation 0".
  for (const auto& A : FItems) A->SaveToFile(Ini, Section + u"." + A->Name());
}

void TChartAnnotations::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  // Only fills annotations that already exist, neither adding nor removing items, so the caller
  // must create matching items first. Items whose section is absent keep their current settings.
  // The section is chosen from the name before loading, and the loaded Name key may then rename
  // the item.
  for (const auto& A : FItems) {
    String Sec = Section + u"." + A->Name();
    if (Ini.SectionExists(Sec)) A->LoadFromFile(Ini, Sec);
  }
}

// ---------------------------------------------------------------- x-axis groups
TChartSerieXAxisGroup::TChartSerieXAxisGroup(TChartSerieXAxisGroups* Collection) : FCollection(Collection) {
  // Font edits run through the group's Changed and so reach the owning serie as well.
  FFont.OnChange = [this](TObject*) { Changed(); };
}

// Notifies the group's own listeners first and then the serie that owns the collection. Groups are
// not hooked by their collection in Add, so this call is how their edits reach the serie.
void TChartSerieXAxisGroup::Changed() {
  TChartPersistent::Changed();
  if (FCollection && FCollection->Owner()) FCollection->Owner()->Changed();
}

void TChartSerieXAxisGroup::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartSerieXAxisGroup*>(Source);
  if (!S || S == this) return;
  // Every setting of a group is a key, so the table copy is the whole of Assign.
  AssignChartKeys(Keys(), *this, *S, kaFields);
}

const TChartKeys<TChartSerieXAxisGroup>& TChartSerieXAxisGroup::Keys() {
  using T = TChartSerieXAxisGroup;
  static const TChartKeys<T> Table{
      ChartKey<&T::FLevel, &T::SetLevel>(u"Level", 0),
      ChartKey<&T::FCaption, &T::SetCaption>(u"Caption", u""),
      ChartEnumKey<&T::FLineType, &T::SetLineType>(u"LineType", 4, xgltVertical),
      ChartKey<&T::FLineColor, &T::SetLineColor>(u"LineColor", clBlack),
      ChartKey<&T::FStartIndex, &T::SetStartIndex>(u"StartIndex", 0),
      ChartKey<&T::FEndIndex, &T::SetEndIndex>(u"EndIndex", 3),
      // Copied by the font's Assign, which notifies the serie through the
      // font even when nothing changed.
      ChartFontKey<T>(u"", &T::FFont).AssignedBySetter(),
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", true),
      ChartKey<&T::FSpacing, &T::SetSpacing>(u"Spacing", 3),
  };
  return Table;
}

void TChartSerieXAxisGroup::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartSerieXAxisGroup::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}

// Rebuilds from the source in order. Unlike the annotation collection it raises no
// collection-level Changed, though each group can still notify the serie through its own Changed.
void TChartSerieXAxisGroups::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartSerieXAxisGroups*>(Source);
  if (!S || S == this) return;
  FItems.clear();
  for (const auto& G : S->FItems) Add().Assign(G.get());
}

TChartSerieXAxisGroup& TChartSerieXAxisGroups::Add() {
  // The collection pointer lets the group reach the owning serie from Changed.
  FItems.push_back(std::make_unique<TChartSerieXAxisGroup>(this));
  return *FItems.back();
}

TChartSerieXAxisGroup& TChartSerieXAxisGroups::Insert(Integer Index) {
  Index = std::clamp<Integer>(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, std::make_unique<TChartSerieXAxisGroup>(this));
  return *FItems[Index];
}

void TChartSerieXAxisGroups::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  // Sections are numbered by position, e.g. "S.0" and "S.1", so reordering the groups changes
  // which section each one uses.
  for (Integer I = 0; I < Count(); ++I) FItems[I]->SaveToFile(Ini, Section + u"." + IntToStr(I));
}

void TChartSerieXAxisGroups::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  // Loads only as many groups as already exist, one section per index. Sections beyond the current
  // count are not read.
  for (Integer I = 0; I < Count(); ++I) FItems[I]->LoadFromFile(Ini, Section + u"." + IntToStr(I));
}

// ---------------------------------------------------------------- pie settings
TChartSeriePie::TChartSeriePie(TChartSerie* AOwner) : FOwner(AOwner) {
  // Edits to the legend font count as edits to the pie settings.
  FLegendFont.OnChange = [this](TObject*) { Changed(); };
}

void TChartSeriePie::Assign(const TObject* Source) {
  auto* S = dynamic_cast<const TChartSeriePie*>(Source);
  if (!S || S == this) return;
  // Unlike the other classes here, this copies through setters (kaSetters). The entries marked
  // AssignedToField in Keys are the exceptions.
  AssignChartKeys(Keys(), *this, *S, kaSetters);
}

bool TChartSeriePie::PieRectangle(TRect& R) const {
  // Fails without an owner, a chart or a non-empty series rectangle, leaving R untouched.
  // Otherwise it asks the owning serie for its pie rectangle at its own index.
  if (!FOwner || !FOwner->Chart()) return false;
  TRect SR = FOwner->Chart()->Series().SeriesRectangle();
  if (SR.IsEmpty()) return false;
  R = FOwner->GetPieRectangle(FOwner->Index(), SR);
  return true;
}

Integer TChartSeriePie::RawPieSize(const TRect* R) const {
  // Pixel sizes ignore R. Percentages take FSize percent of the shorter side, e.g. Size 50 on a
  // 300x200 rectangle gives 100. With no rectangle, or any other size type, the result is 0.
  if (FSizeType == pstPixels) return FSize;
  if (FSizeType != pstPercentage || !R) return 0;
  return RoundI(FSize / 100.0 * std::min(R->Width(), R->Height()));
}

Integer TChartSeriePie::GetPieSize() const {
  TRect R;
  bool Have = PieRectangle(R);
  // With a rectangle the size is capped 10 below its shorter side, e.g. 200 pixels in a 150x120
  // rectangle becomes 110. Without one, the raw size is only floored at 0.
  Integer Size = RawPieSize(Have ? &R : nullptr);
  // Keep the pie inside its rectangle, 5 pixels from each edge.
  if (Have) Size = std::min(Size, std::max(0, std::min(R.Width(), R.Height()) - 10));
  return std::max(0, Size);
}

Integer TChartSeriePie::GetPieInnerSize() const {
  TRect R;
  bool Have = PieRectangle(R);
  // Inner percentages use the longer side, unlike RawPieSize, which uses the shorter: 50 percent
  // of 300x200 gives 150. Without a rectangle, pixel sizes pass uncapped and percentages give 0.
  Integer Size = 0;
  if (FSizeType == pstPixels)
    Size = FInnerSize;
  else if (FSizeType == pstPercentage && Have)
    Size = RoundI(FInnerSize / 100.0 * std::max(R.Width(), R.Height()));
  // GetPieSize repeats the rectangle lookup. Capping with it keeps the hole no larger than the
  // pie, e.g. an inner 150 against a pie capped at 110 becomes 110.
  if (Have) Size = std::min(Size, GetPieSize());
  return std::max(0, Size);
}

const TChartKeys<TChartSeriePie>& TChartSeriePie::Keys() {
  using T = TChartSeriePie;
  // Position and LegendPosition share one enum but default to different places: the pie to the
  // centre, its legend to the centre-right.
  static const TChartKeys<T> Table{
      ChartEnumKey<&T::FPosition, &T::SetPosition>(u"Position", 10, spCenterCenter),
      ChartKey<&T::FLeft, &T::SetLeft>(u"Left", 0),
      ChartKey<&T::FTop, &T::SetTop>(u"Top", 0),
      ChartKey<&T::FSize, &T::SetSize>(u"Size", 200),
      ChartKey<&T::FInnerSize, &T::SetInnerSize>(u"InnerSize", 50),
      ChartKey<&T::FShowValues, &T::SetShowValues>(u"ShowValues", false),
      ChartKey<&T::FStartOffsetAngle, &T::SetStartOffsetAngle>(u"StartOffsetAngle", 0),
      // Assign copies the value font's values without a notification.
      ChartFontKey<T>(u"Value", &T::FValueFont).AssignedToField(),
      ChartKey<&T::FLegendVisible, &T::SetLegendVisible>(u"LegendVisible", true),
      ChartKey<&T::FLegendOffsetLeft, &T::SetLegendOffsetLeft>(u"LegendOffsetLeft", 0),
      ChartKey<&T::FLegendOffsetTop, &T::SetLegendOffsetTop>(u"LegendOffsetTop", 0),
      ChartEnumKey<&T::FLegendPosition, &T::SetLegendPosition>(u"LegendPosition", 10, spCenterRight),
      ChartFontKey<T>(u"Legend", &T::FLegendFont),
      ChartKey<&T::FLegendColor, &T::SetLegendColor>(u"LegendColor", clWhite),
      ChartKey<&T::FLegendColorTo, &T::SetLegendColorTo>(u"LegendColorTo", clWhite),
      ChartKey<&T::FLegendGradientSteps, &T::SetLegendGradientSteps>(u"LegendGradientSteps", 32),
      ChartEnumKey<&T::FLegendGradientDirection, &T::SetLegendGradientDirection>(u"LegendGradientDirection", 2,
                                                                                 cgdHorizontal),
      ChartKey<&T::FLegendBorderColor, &T::SetLegendBorderColor>(u"LegendBorderColor", clBlack),
      ChartKey<&T::FLegendBorderWidth, &T::SetLegendBorderWidth>(u"LegendBorderWidth", 1),
      ChartKey<&T::FLegendTitleVisible, &T::SetLegendTitleVisible>(u"LegendTitleVisible", false),
      ChartKey<&T::FLegendTitleColor, &T::SetLegendTitleColor>(u"LegendTitleColor", clGray),
      ChartKey<&T::FLegendTitleColorTo, &T::SetLegendTitleColorTo>(u"LegendTitleColorTo", clSilver),
      ChartKey<&T::FLegendTitleGradientSteps, &T::SetLegendTitleGradientSteps>(u"LegendTitleGradientSteps", 32),
      ChartEnumKey<&T::FLegendTitleGradientDirection, &T::SetLegendTitleGradientDirection>(
          u"LegendTitleGradientDirection", 2, cgdHorizontal),
      // Assign stores these five straight into their fields, after the others.
      ChartKey<&T::FShowGrid, &T::SetShowGrid>(u"ShowGrid", true).AssignedToField(),
      ChartKey<&T::FShowGridPieLines, &T::SetShowGridPieLines>(u"ShowGridPieLines", true).AssignedToField(),
      ChartEnumKey<&T::FValuePosition, &T::SetValuePosition>(u"ValuePosition", 2, vpInsideSlice).AssignedToField(),
      ChartKey<&T::FShowLegendOnSlice, &T::SetShowLegendOnSlice>(u"ShowLegendOnSlice", false).AssignedToField(),
      ChartEnumKey<&T::FSizeType, &T::SetSizeType>(u"SizeType", 2, pstPixels).AssignedToField(),
  };
  return Table;
}

void TChartSeriePie::SaveToFile(TCustomIniFile& Ini, const String& Section) const {
  SaveChartKeys(Keys(), *this, Ini, Section);
}

void TChartSeriePie::LoadFromFile(const TCustomIniFile& Ini, const String& Section) {
  LoadChartKeys(Keys(), *this, Ini, Section);
}
