/*
 * Implements the notifying setters of the fill, stroke and font value objects. Each setter stores
 * a value only when it differs from the stored one, then calls its class's Changed, which forwards
 * to OnChanged unless an update is in progress. Assign copies between fills and strokes in either
 * direction and always ends in one Changed call, even when nothing was copied.
 */
#include "chart/drawing/win/VivIzudeGraphicsValues.h"
#include "rtl/Store.h"

#include <cmath>

namespace {
TColor Translated(TColor Value) {
  if (Value == clNone) return gcNull;
  if (Value == clDefault) return static_cast<TColor>(0xFF00000Fu);
  return Value;
}
// Unequal also when either value is not a number.
bool Differs(float A, float B) { return !(A == B); }
}  // namespace

// ---------------------------------------------------------------- fill
TVivIzudeCustomGraphicsFill::TVivIzudeCustomGraphicsFill(TVivIzudeGraphicsFillKind AKind, TColor AColor)
    : FKind(AKind), FColor(AColor), FTexture(std::make_unique<TPicture>()) {
  // Edits made to the texture picture itself, not only those made through SetTexture, reach the
  // fill's owner this way.
  FTexture->OnChange = [this](TObject*) { Changed(); };
}

// The hook is cleared before the members are destroyed after this body, so the picture being freed
// cannot call back into a fill that is going away.
TVivIzudeCustomGraphicsFill::~TVivIzudeCustomGraphicsFill() { FTexture->OnChange = nullptr; }

void TVivIzudeCustomGraphicsFill::Changed() {
  // Changes made between BeginUpdate and EndUpdate are not queued; the Changed that EndUpdate
  // makes stands for all of them, and with nested updates only the outermost EndUpdate's call
  // reaches OnChanged.
  if (OnChanged && FUpdateCount == 0) OnChanged(this);
}

void TVivIzudeCustomGraphicsFill::SetColorField(TColor& Field, TColor Value) {
  // The test uses the untranslated value, so a value whose translation already equals the stored
  // one can still count as a change and notify.
  if (Field == Value) return;
  Field = Translated(Value);
  Changed();
}

void TVivIzudeCustomGraphicsFill::SetKind(TVivIzudeGraphicsFillKind Value) {
  if (Store(FKind, Value)) Changed();
}

void TVivIzudeCustomGraphicsFill::SetOrientation(TVivIzudeGraphicsFillOrientation Value) {
  if (Store(FOrientation, Value)) Changed();
}

void TVivIzudeCustomGraphicsFill::SetOpacity(float Value) {
  // With NaN on either side Differs is true, so assigning NaN stores it and notifies on every
  // call.
  if (!Differs(FOpacity, Value)) return;
  FOpacity = Value;
  Changed();
}

void TVivIzudeCustomGraphicsFill::SetTexture(TPicture* Value) {
  // Only the contents are copied: the owned picture and its OnChange hook stay in place.
  if (Value == FTexture.get()) return;
  FTexture->Assign(Value);
  Changed();
}

void TVivIzudeCustomGraphicsFill::SetTextureMode(TVivIzudeGraphicsTextureMode Value) {
  if (Store(FTextureMode, Value)) Changed();
}

void TVivIzudeCustomGraphicsFill::Assign(TPersistent* Source) {
  if (auto* Fill = dynamic_cast<TVivIzudeCustomGraphicsFill*>(Source)) {
    // Assigning a fill to itself copies nothing, but the call below still notifies.
    if (Fill != this) {
      FColor = Fill->FColor;
      FColorTo = Fill->FColorTo;
      FColorMirror = Fill->FColorMirror;
      FColorMirrorTo = Fill->FColorMirrorTo;
      FKind = Fill->FKind;
      FOrientation = Fill->FOrientation;
      FOpacity = Fill->FOpacity;
      FTexture->Assign(Fill->FTexture.get());
      FTextureMode = Fill->FTextureMode;
    }
  } else if (auto* Stroke = dynamic_cast<TVivIzudeCustomGraphicsStroke*>(Source)) {
    // The texture and texture mode are left as they were; only the colour and the plain-fill
    // settings come from the stroke.
    FColor = Stroke->Color();
    FColorTo = FColorMirror = FColorMirrorTo = gcNull;
    FKind = gfkSolid;
    FOrientation = gfoVertical;
    FOpacity = 1;
  }
  Changed();
}

// ---------------------------------------------------------------- stroke
TVivIzudeCustomGraphicsStroke::TVivIzudeCustomGraphicsStroke(TVivIzudeGraphicsStrokeKind AKind, TColor AColor)
    : FKind(AKind), FColor(AColor) {}

void TVivIzudeCustomGraphicsStroke::Changed() {
  if (OnChanged && FUpdateCount == 0) OnChanged(this);
}

void TVivIzudeCustomGraphicsStroke::SetKind(TVivIzudeGraphicsStrokeKind Value) {
  if (Store(FKind, Value)) Changed();
}

void TVivIzudeCustomGraphicsStroke::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Translated(Value);
  Changed();
}

void TVivIzudeCustomGraphicsStroke::SetWidth(float Value) {
  if (!Differs(FWidth, Value)) return;
  FWidth = Value;
  Changed();
}

void TVivIzudeCustomGraphicsStroke::SetOpacity(float Value) {
  if (!Differs(FOpacity, Value)) return;
  FOpacity = Value;
  Changed();
}

void TVivIzudeCustomGraphicsStroke::Assign(TPersistent* Source) {
  if (auto* Stroke = dynamic_cast<TVivIzudeCustomGraphicsStroke*>(Source)) {
    FColor = Stroke->FColor;
    FKind = Stroke->FKind;
    FOpacity = Stroke->FOpacity;
    FWidth = Stroke->FWidth;
  } else if (auto* Fill = dynamic_cast<TVivIzudeCustomGraphicsFill*>(Source)) {
    FColor = Fill->Color();
    // The fill's opacity is not carried over; the stroke always becomes fully opaque.
    FKind = gskSolid;
    FWidth = 1;
    FOpacity = 1;
  }
  Changed();
}

// ---------------------------------------------------------------- font
void TVivIzudeGraphicsFont::Changed() {
  // The base class does its own change handling first, and only then is the owner told.
  TFont::Changed();
  if (OnChanged && FUpdateCount == 0) OnChanged(this);
}

void TVivIzudeGraphicsFont::Assign(TPersistent* Source) {
  // The explicit call makes every Assign end in a notification, whatever the base does.
  TFont::Assign(Source);
  Changed();
}

// ---------------------------------------------------------------- save state
TVivIzudeGraphicsSaveState::TVivIzudeGraphicsSaveState()
    : FFont(std::make_unique<TVivIzudeGraphicsFont>()),
      FStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, 0xC0C0C0)),
      FFill(std::make_unique<TVivIzudeGraphicsFill>(gfkSolid, 0xFFFFFF)) {}
