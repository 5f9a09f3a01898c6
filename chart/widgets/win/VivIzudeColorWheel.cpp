/*
 * Pairs a disc picture (TVivIzudeImageColor) with red, green and blue numeric edits, a track bar
 * for each, and a hex edit, and keeps FSelectedColor, the three component fields, the edits, the
 * bars and the picture's marker in step. A click or drag on the picture reads the pixel under the
 * mouse from an off-screen copy, which is redrawn at the first draw after each bitmap load or
 * resize. The picture reports that pixel through OnColorChanged, and the wheel makes it the
 * selected colour. SetSelectedColor and SetComponentValue are the two writers: each updates the
 * edits, moves the bars, recomputes hue and saturation to place the marker, and fires the
 * component and OnSelectedColorChanged events. Return in an edit and a moved bar both come back
 * through these setters, where Store turns a repeated value into a no-op.
 */
#include "chart/widgets/win/VivIzudeColorWheel.h"

#include <algorithm>
#include <cmath>

#include "chart/drawing/VivIzudeGraphics.h"
#include "chart/drawing/VivIzudeUtils.h"
#include "chart/widgets/VivIzudeColorWheelResources.h"
#include "rtl/SysUtils.h"
#include "rtl/Store.h"

namespace {

// The picture's side in pixels, and also its size at scale 1 in IsInsideWheel.
constexpr Integer ImageSize = 150;
constexpr Integer ImageLeft = 10;
// With the wheel 350 wide, the edits start at 350 - 35 - 15 = 300.
constexpr Integer EditWidth = 35;
constexpr Integer EditRightMargin = 15;
// The hex edit spans x 210 to 335, ending where the component edits do.
constexpr Integer HEXEditWidth = 125;
constexpr Integer HEXEditLeft = 210;
// Bars here are 100 wide and end at 295, just left of the edits at 300.
constexpr Integer TrackBarLeft = 195;
// Each track bar sits 1 pixel above its edit's top.
constexpr Integer EditTops[] = {15, 45, 75};
constexpr Integer HEXEditTop = 105;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Black = 0x000000;

}  // namespace

// ---------------------------------------------------------------- picture

TVivIzudeImageColor::TVivIzudeImageColor(TComponent* AOwner) : TVivIzudeImage(AOwner) {
  // 150 by 150, so the marker starts at the centre, (75, 75).
  SetBounds(Left(), Top(), ImageSize, ImageSize);
  // The centre of the control as it is: forms here are built in code and
  // never rescaled, so the control keeps its size at any display scale.
  FX = static_cast<float>(Width()) / 2;
  FY = static_cast<float>(Height()) / 2;
  // No outline, so picks near the rim read the image and not a stroke.
  Stroke()->SetKind(gskNone);
  OnBitmapChanged = [this](TObject* Sender) { BitmapLoaded(Sender); };
}

// Frees the off-screen copy.
TVivIzudeImageColor::~TVivIzudeImageColor() { UnmapPixels(); }

// Only marks the copy stale; the next Draw rebuilds it.
void TVivIzudeImageColor::BitmapLoaded(TObject*) { FImageLoaded = true; }

void TVivIzudeImageColor::Resize() {
  TVivIzudeImage::Resize();
  // The copy must have the control's size, or picks would read a stale one.
  FImageLoaded = true;
}

void TVivIzudeImageColor::MapPixels() {
  UnmapPixels();
  const Integer W = Width(), H = Height();
  // With a zero size no copy exists, so XYToColor returns -1 and picks do nothing.
  if (W <= 0 || H <= 0) return;
  auto Bmp = std::make_unique<TBitmap>(W, H);
  // 24 bits per pixel, the 3-byte layout that XYToColor indexes.
  Bmp->SetPixelFormat(pf24bit);
  {
    // Drawn again off the screen rather than read from the window, whose
    // pixels may be covered or not yet drawn.
    TVivIzudeGraphics G(Bmp->Canvas(), false);
    G.Context()->SetSize(static_cast<float>(W), static_cast<float>(H));
    const TRectF R{0, 0, static_cast<float>(W), static_cast<float>(H)};
    DrawBackground(&G, R);
    TVivIzudeImage::Draw(&G, R);
    // Rendered before G goes out of scope, so the bitmap holds the finished picture.
    G.Context()->Render();
  }
  // Swapped in only after drawing, so FBmp never holds a half-drawn copy.
  FBmp = std::move(Bmp);
}

void TVivIzudeImageColor::UnmapPixels() {
  FBmp.reset();
  // FPixels and FRX describe only the last pick, so they are cleared together with the copy.
  FPixels = nullptr;
  FRX = 0;
}

TColor TVivIzudeImageColor::XYToColor(float X, float Y) {
  // Without a copy, or with NaN or infinite coordinates, there is no colour.
  if (!FBmp || !std::isfinite(X) || !std::isfinite(Y)) return -1;
  // Rounded to the nearest pixel: on a 150-wide copy, X = 149.6 gives column 150, which fails the
  // bounds check.
  const double Column = std::nearbyint(X), Row = std::nearbyint(Y);
  if (Column < 0 || Row < 0 || Column >= FBmp->Width() || Row >= FBmp->Height()) return -1;
  FPixels = static_cast<const Byte*>(FBmp->ScanLine(static_cast<Integer>(Row)));
  FRX = static_cast<Integer>(Column);
  const Byte* P = FPixels + static_cast<std::size_t>(FRX) * 3;
  // A 24-bit row stores blue, green, red per pixel, so P[2] (red) goes to the low byte, matching
  // RGBColor's layout.
  return P[2] + P[1] * 256 + P[0] * 65536;
}

TPointF TVivIzudeImageColor::GetCenterPoint() const {
  return {static_cast<float>(Width()) / 2, static_cast<float>(Height()) / 2};
}

// Half the width: 75 for the default 150.
float TVivIzudeImageColor::GetRadius() const { return static_cast<float>(Width()) / 2; }

void TVivIzudeImageColor::SetMarkerPoint(const TPointF& APoint) {
  FX = APoint.X;
  FY = APoint.Y;
  Invalidate();
}

// At the default width the scale is 1; a picture resized to 225 wide uses 1.5.
bool TVivIzudeImageColor::IsInsideWheel(float X, float Y) const {
  // The scale the picture is shown at is the control's own (150 pixels at
  // 1), not the display's: a control left at 150 pixels on a 144 DPI display
  // would otherwise take its corners for the disc.
  return IsInsideColorWheel(X, Y, static_cast<float>(Width()) / ImageSize);
}

void TVivIzudeImageColor::PickAt(float X, float Y) {
  const TColor C = XYToColor(X, Y);
  // A pick outside the copy changes nothing. No 24-bit colour equals -1.
  if (C == -1) return;
  FPixelColor = C;
  if (OnColorChanged) OnColorChanged(this);
  Invalidate();
}

// The image is drawn first. The copy is then rebuilt by drawing again off-screen, and the flag is
// cleared first so a failed map is not retried at every draw.
void TVivIzudeImageColor::Draw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  TVivIzudeImage::Draw(AGraphics, ARect);
  if (FImageLoaded) {
    FImageLoaded = false;
    MapPixels();
  }
  AGraphics->SetStrokeKind(gskSolid);
  AGraphics->SetStrokeColor(Black);
  AGraphics->SetFillKind(gfkNone);
  // A black ring of radius 5 with a white one of radius 4 inside, visible on both light and dark
  // colours.
  AGraphics->DrawEllipse(TRectF{FX - 5, FY - 5, FX + 5, FY + 5}, gcrmShrinkAll);
  AGraphics->SetStrokeColor(White);
  AGraphics->DrawEllipse(TRectF{FX - 4, FY - 4, FX + 4, FY + 4}, gcrmShrinkAll);
}

void TVivIzudeImageColor::HandleMouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TVivIzudeImage::HandleMouseDown(Button, Shift, X, Y);
  // Capturing the mouse keeps move events coming during a drag past the control's edge.
  CaptureMouse();
  FMouseDown = true;
  if (IsInsideWheel(X, Y)) PickAt(X, Y);
}

void TVivIzudeImageColor::HandleMouseMove(TShiftState Shift, float X, float Y) {
  TVivIzudeImage::HandleMouseMove(Shift, X, Y);
  // Moves without a button held do nothing.
  if (!FMouseDown) return;
  if (IsInsideWheel(X, Y)) {
    PickAt(X, Y);
    return;
  }
  // Off the disc, the marker is clamped to its edge and the colour there is picked.
  const TPointF P = ClampToColorWheel(X, Y, GetCenterPoint(), GetRadius());
  FX = P.X;
  FY = P.Y;
  Invalidate();
  PickAt(FX, FY);
}

void TVivIzudeImageColor::HandleMouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TVivIzudeImage::HandleMouseUp(Button, Shift, X, Y);
  // Ends the drag begun in HandleMouseDown.
  FMouseDown = false;
  ReleaseMouse();
}

// ---------------------------------------------------------------- track bar

TVivRGBTrackBar::TVivRGBTrackBar(TComponent* AOwner) : TTrackBar(AOwner) {
  SetTickStyle(tsNone);
  // One step per colour component value, 0 to 255.
  SetMax(255);
  SetBounds(Left(), Top(), 100, 22);
}

// The float is rounded, so 127.5 gives position 128 under the default rounding (half to even).
void TVivRGBTrackBar::SetValue(float AValue) { SetPosition(static_cast<Integer>(std::nearbyint(AValue))); }

// ---------------------------------------------------------------- wheel

TVivIzudeCustomColorWheel::TVivIzudeCustomColorWheel(TComponent* AOwner) : TVivIzudeCustomControl(AOwner) {
  // The picture and the edit columns above are laid out for this 350 by 175 size.
  SetBounds(Left(), Top(), 350, 175);
  Fill()->OnChanged = [this](TObject* Sender) { WheelFillChanged(Sender); };

  FImage = new TVivIzudeImageColor(this);
  FImage->SetParent(this);
  FImage->SetLeft(ImageLeft);
  // Only the top is centred; the left stays at ImageLeft.
  CenterImage();
  // One bitmap is added for each resource and scale in the table.
  for (const TVivIzudeColorWheelPicture& P : VivIzudeColorWheelPictures)
    FImage->Bitmaps()->AddBitmapFromResource(P.ResourceName, P.Scale);
  FImage->OnColorChanged = [this](TObject* Sender) { ImageColorChanged(Sender); };

  const auto NewEdit = [this](TVivIzudeEditType AType, Integer ALeft, Integer ATop, Integer AWidth, Integer AMaxLength,
                              const String& AText) {
    auto* E = new TVivIzudeEdit(this);
    E->SetParent(this);
    E->SetEditType(AType);
    // Each edit keeps its own height; only position and width are set.
    E->SetBounds(ALeft, ATop, AWidth, E->Height());
    E->SetMaxLength(AMaxLength);
    E->SetText(AText);
    return E;
  };
  // Computed from the width set above, so it is 300.
  const Integer EditLeft = Width() - EditWidth - EditRightMargin;
  // Three characters at most, enough for 0 to 255.
  FREdit = NewEdit(etNumeric, EditLeft, EditTops[0], EditWidth, 3, u"255");
  FGEdit = NewEdit(etNumeric, EditLeft, EditTops[1], EditWidth, 3, u"255");
  FBEdit = NewEdit(etNumeric, EditLeft, EditTops[2], EditWidth, 3, u"255");
  for (TVivIzudeEdit* E : {FREdit, FGEdit, FBEdit})
    E->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { ComponentEditKeyDown(Sender, Key, Shift); };
  // Six hex digits; SetHEXValue accepts nothing else.
  FHEXEdit = NewEdit(etHex, HEXEditLeft, HEXEditTop, HEXEditWidth, 6, u"FFFFFF");
  FHEXEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { HEXEditKeyDown(Sender, Key, Shift); };

  const auto NewTrackBar = [this](TVivIzudeEdit* AEdit) {
    auto* T = new TVivRGBTrackBar(this);
    T->SetParent(this);
    T->SetLeft(TrackBarLeft);
    T->SetTop(AEdit->Top() - 1);
    // The position is set before OnChange is hooked, so this first 255 calls no setter.
    T->SetValue(255);
    T->OnChange = [this](TObject* Sender) { TrackBarChange(Sender); };
    return T;
  };
  FRTrackBar = NewTrackBar(FREdit);
  FGTrackBar = NewTrackBar(FGEdit);
  FBTrackBar = NewTrackBar(FBEdit);
  // Hue and saturation for the marker start out from the component fields.
  FHSColor = RGBToHueSaturation(FRValue, FGValue, FBValue);
}

String TVivIzudeCustomColorWheel::GetVersion() const { return FormatVersionString(1, 0, 0, 0); }

void TVivIzudeCustomColorWheel::WheelFillChanged(TObject* Sender) {
  FillChanged(Sender);
  // The picture's background follows the wheel's fill colour.
  if (FImage) FImage->Fill()->SetColor(Color());
}

void TVivIzudeCustomColorWheel::ApplyStyle() {
  TVivIzudeCustomControl::ApplyStyle();
  TColor C = 0;
  // The fill changes only when the style supplies a background colour.
  if (TVivIzudeStyles::GetStyleBackgroundFillColor(C)) Fill()->SetColor(C);
}

void TVivIzudeCustomColorWheel::ResetToDefaultStyle() {
  TVivIzudeCustomControl::ResetToDefaultStyle();
  Fill()->SetColor(White);
}

// Vertical centring: (175 - 150) / 2 = 12.5, and nearbyint gives 12.
void TVivIzudeCustomColorWheel::CenterImage() {
  FImage->SetTop(static_cast<Integer>(std::nearbyint(Height() / 2.0 - FImage->Height() / 2.0)));
}

void TVivIzudeCustomColorWheel::UpdateControlAfterResize() {
  TVivIzudeCustomControl::UpdateControlAfterResize();
  if (FImage) CenterImage();
}

// The hex edit is always rewritten from FSelectedColor, never from the fields.
void TVivIzudeCustomColorWheel::UpdateHEXEdit() { FHEXEdit->SetText(ColorToHEXText(FSelectedColor)); }

void TVivIzudeCustomColorWheel::UpdateHueSaturation() {
  FHSColor = RGBToHueSaturation(FRValue, FGValue, FBValue);
  UpdateColorMarker();
}

void TVivIzudeCustomColorWheel::UpdateColorMarker() {
  // The marker goes where the current hue and saturation fall on the disc.
  FImage->SetMarkerPoint(ColorWheelMarkerPoint(FHSColor, FImage->GetCenterPoint(), FImage->GetRadius()));
}

void TVivIzudeCustomColorWheel::SetSelectedColor(TColor Value) {
  // Setting the colour already held does nothing and fires no event.
  if (!Store(FSelectedColor, Value)) return;
  FRValue = ::ColorToRValue(Value);
  FGValue = ::ColorToGValue(Value);
  FBValue = ::ColorToBValue(Value);
  FREdit->SetText(IntToStr(FRValue));
  FGEdit->SetText(IntToStr(FGValue));
  FBEdit->SetText(IntToStr(FBValue));
  UpdateHEXEdit();
  // A track bar moved here calls back into the component setter, which
  // finds the component already stored and does nothing.
  if (FRTrackBar->Position() != FRValue) {
    FRTrackBar->SetValue(static_cast<float>(FRValue));
    DoRValueChanged(FRValue, FSelectedColor);
  }
  if (FGTrackBar->Position() != FGValue) {
    FGTrackBar->SetValue(static_cast<float>(FGValue));
    DoGValueChanged(FGValue, FSelectedColor);
  }
  if (FBTrackBar->Position() != FBValue) {
    FBTrackBar->SetValue(static_cast<float>(FBValue));
    DoBValueChanged(FBValue, FSelectedColor);
  }
  // After the three components, the marker moves, and only then is the whole colour reported.
  UpdateHueSaturation();
  DoSelectedColorChanged(FSelectedColor);
  Invalidate();
}

void TVivIzudeCustomColorWheel::SetComponentValue(TComponentIndex AIndex, Integer Value) {
  // The field, edit and bar are all chosen by the same index; anything not R or G is treated as B.
  Integer& Field = AIndex == TComponentIndex::R ? FRValue : AIndex == TComponentIndex::G ? FGValue : FBValue;
  // An unchanged component ends the call, which is how a bar's OnChange after SetValue below
  // stops.
  if (!Store(Field, Value)) return;
  TVivIzudeEdit* Edit = AIndex == TComponentIndex::R ? FREdit : AIndex == TComponentIndex::G ? FGEdit : FBEdit;
  TVivRGBTrackBar* Bar = AIndex == TComponentIndex::R   ? FRTrackBar
                         : AIndex == TComponentIndex::G ? FGTrackBar
                                                        : FBTrackBar;
  Edit->SetText(IntToStr(Value));
  // Written directly, not through SetSelectedColor, so the other two components do not fire.
  FSelectedColor = ::RGBToGraphicsColor(FRValue, FGValue, FBValue);
  UpdateHEXEdit();
  Bar->SetValue(static_cast<float>(Value));
  UpdateHueSaturation();
  switch (AIndex) {
    case TComponentIndex::R:
      DoRValueChanged(Value, FSelectedColor);
      break;
    case TComponentIndex::G:
      DoGValueChanged(Value, FSelectedColor);
      break;
    case TComponentIndex::B:
      DoBValueChanged(Value, FSelectedColor);
      break;
  }
  DoSelectedColorChanged(FSelectedColor);
  Invalidate();
}

void TVivIzudeCustomColorWheel::SetRValue(Integer Value) { SetComponentValue(TComponentIndex::R, Value); }
void TVivIzudeCustomColorWheel::SetGValue(Integer Value) { SetComponentValue(TComponentIndex::G, Value); }
void TVivIzudeCustomColorWheel::SetBValue(Integer Value) { SetComponentValue(TComponentIndex::B, Value); }

// Reads the edit, so text typed but not yet confirmed with Return comes back as it stands.
String TVivIzudeCustomColorWheel::HEXValue() const { return FHEXEdit->Text(); }

void TVivIzudeCustomColorWheel::SetHEXValue(const String& Value) {
  // Strings of any length other than six are ignored.
  if (Value.size() != 6) return;
  SetSelectedColor(HEXTextToColor(Value));
}

void TVivIzudeCustomColorWheel::ComponentEditKeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  auto* Edit = static_cast<TVivIzudeEdit*>(Sender);
  // Clamped to 0..255, so "300" becomes 255.
  const Integer V = std::clamp(Edit->IntValue(), 0, 255);
  const Integer Current = Edit == FREdit ? FRValue : Edit == FGEdit ? FGValue : FBValue;
  // An unchanged value only rewrites the edit: "300" typed while red is 255 shows "255" again.
  if (V == Current) {
    Edit->SetText(IntToStr(V));
    return;
  }
  // Only the edited component changes; the other two keep their current values.
  const Integer R = Edit == FREdit ? V : FRValue, G = Edit == FGEdit ? V : FGValue, B = Edit == FBEdit ? V : FBValue;
  SetSelectedColor(::RGBToGraphicsColor(R, G, B));
}

void TVivIzudeCustomColorWheel::HEXEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN && FHEXEdit->Text().size() == 6) SetHEXValue(FHEXEdit->Text());
}

void TVivIzudeCustomColorWheel::TrackBarChange(TObject* Sender) {
  auto* Bar = static_cast<TVivRGBTrackBar*>(Sender);
  // The bar's float value is rounded to a whole component.
  const Integer V = static_cast<Integer>(std::nearbyint(Bar->Value()));
  if (Bar == FRTrackBar)
    SetRValue(V);
  else if (Bar == FGTrackBar)
    SetGValue(V);
  else
    SetBValue(V);
}

// The picture's pick becomes the selected colour, with all the updates SetSelectedColor makes.
void TVivIzudeCustomColorWheel::ImageColorChanged(TObject*) { SetSelectedColor(FImage->PixelColor()); }

void TVivIzudeCustomColorWheel::DoBeforeDrawSelectedColorPanel(TVivIzudeGraphics* AGraphics, const TRectF& ARectF,
                                                               TColor ASelectedColor, bool& AAllow,
                                                               bool& ADefaultDraw) {
  if (OnBeforeDrawSelectedColorPanel)
    OnBeforeDrawSelectedColorPanel(this, AGraphics, ARectF, ASelectedColor, AAllow, ADefaultDraw);
}

void TVivIzudeCustomColorWheel::DoAfterDrawSelectedColorPanel(TVivIzudeGraphics* AGraphics, const TRectF& ARectF,
                                                              TColor ASelectedColor) {
  if (OnAfterDrawSelectedColorPanel) OnAfterDrawSelectedColorPanel(this, AGraphics, ARectF, ASelectedColor);
}

void TVivIzudeCustomColorWheel::DoSelectedColorChanged(TColor ASelectedColor) {
  if (OnSelectedColorChanged) OnSelectedColorChanged(this, ASelectedColor);
}

void TVivIzudeCustomColorWheel::DoRValueChanged(Integer AR, TColor ASelectedColor) {
  if (OnRValueChanged) OnRValueChanged(this, AR, ASelectedColor);
}

void TVivIzudeCustomColorWheel::DoGValueChanged(Integer AG, TColor ASelectedColor) {
  if (OnGValueChanged) OnGValueChanged(this, AG, ASelectedColor);
}

void TVivIzudeCustomColorWheel::DoBValueChanged(Integer AB, TColor ASelectedColor) {
  if (OnBValueChanged) OnBValueChanged(this, AB, ASelectedColor);
}

TRectF TVivIzudeCustomColorWheel::SelectedColorPanelRect() const {
  // 150 + 30 = 180 at the default picture width.
  const float Left = static_cast<float>(FImage->Width() + 30);
  const float Top =
      static_cast<float>(FREdit->Height() + FGEdit->Height() + FBEdit->Height() + FHEXEdit->Height() + 60);
  // With 21-high edits, the panel runs from y 144 to 169 and from x 180 to the edits' right edge
  // at 335.
  return {Left, Top, static_cast<float>(FREdit->Left() + FREdit->Width()), Top + 25};
}

void TVivIzudeCustomColorWheel::DrawSelectedColorPanel(TVivIzudeGraphics* AGraphics) {
  const TRectF R = SelectedColorPanelRect();
  // The fill is set before the hook, so a handler can see it or replace it.
  AGraphics->SetFillColor(FSelectedColor);
  bool Allow = true, DefaultDraw = true;
  DoBeforeDrawSelectedColorPanel(AGraphics, R, FSelectedColor, Allow, DefaultDraw);
  // A handler that clears Allow also suppresses the after-draw hook.
  if (!Allow) return;
  if (DefaultDraw) AGraphics->DrawRectangle(R, gcrmShrinkAll);
  DoAfterDrawSelectedColorPanel(AGraphics, R, FSelectedColor);
}

void TVivIzudeCustomColorWheel::DrawEditLabels(TVivIzudeGraphics* AGraphics) {
  const float X = static_cast<float>(FImage->Width() + 30);
  const struct {
    const char16_t* Text;
    TVivIzudeEdit* Edit;
  } Labels[] = {{u"R", FREdit}, {u"G", FGEdit}, {u"B", FBEdit}, {u"HEX", FHEXEdit}};
  // Labels share the panel's x and sit 3 pixels below each edit's top.
  for (const auto& L : Labels) AGraphics->DrawText(TPointF{X, static_cast<float>(L.Edit->Top() + 3)}, L.Text);
}

// The panel and labels are drawn over the base control.
void TVivIzudeCustomColorWheel::Draw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  TVivIzudeCustomControl::Draw(AGraphics, ARect);
  DrawSelectedColorPanel(AGraphics);
  DrawEditLabels(AGraphics);
}

TVivIzudeColorWheel::TVivIzudeColorWheel(TComponent* AOwner) : TVivIzudeCustomColorWheel(AOwner) {
  // Runtime classes are registered only outside the designer form.
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeColorWheel::RegisterRuntimeClasses() {
  TVivIzudeCustomColorWheel::RegisterRuntimeClasses();
  RegisterVivIzudeColorWheelClasses();
}

void RegisterVivIzudeColorWheelClasses() {
  // Initialised once per program, like the selector's registration.
  static const bool Registered = [] {
    RegisterVivIzudeCustomControlClasses();
    using W = TVivIzudeColorWheel;
    VivIzudeRegisterClass<W>(u"TVivIzudeColorWheel")
        .Inherits<TVivIzudeCustomControl>()
        .Object(u"Fill", static_cast<TVivIzudeGraphicsFill* (W::*)() const>(&W::Fill))
        .Object(u"Stroke", static_cast<TVivIzudeGraphicsStroke* (W::*)() const>(&W::Stroke))
        .Color(u"SelectedColor", static_cast<TColor (W::*)() const>(&W::SelectedColor),
               static_cast<void (W::*)(TColor)>(&W::SetSelectedColor))
        .Property(u"RValue", static_cast<Integer (W::*)() const>(&W::RValue),
                  static_cast<void (W::*)(Integer)>(&W::SetRValue))
        .Property(u"GValue", static_cast<Integer (W::*)() const>(&W::GValue),
                  static_cast<void (W::*)(Integer)>(&W::SetGValue))
        .Property(u"BValue", static_cast<Integer (W::*)() const>(&W::BValue),
                  static_cast<void (W::*)(Integer)>(&W::SetBValue))
        .Property(u"HEXValue", static_cast<String (W::*)() const>(&W::HEXValue),
                  static_cast<void (W::*)(const String&)>(&W::SetHEXValue))
        .Event(u"OnBeforeDrawSelectedColorPanel")
        .Event(u"OnAfterDrawSelectedColorPanel")
        .Event(u"OnSelectedColorChanged")
        .Event(u"OnRValueChanged")
        .Event(u"OnGValueChanged")
        .Event(u"OnBValueChanged");
    return true;
  }();
  (void)Registered;
}
