/*
 * Shows a picture in the control: its own single picture when that is not empty, otherwise the
 * first scaled bitmap from its collection, resolved together with an optional bitmap container.
 * PlaceBitmap works out size and offset from the aspect, stretch, crop and centre settings, and
 * both Draw and GetPaintRectangle use it. A change to either picture source goes through
 * BitmapChanged, which fires the event, resizes when AutoSize is on and repaints.
 * RegisterVivIzudeImageClasses registers the image and scaled-bitmap classes once.
 */
#include "chart/widgets/win/VivIzudeImage.h"

#include <cmath>

#include "chart/drawing/VivIzudeGraphics.h"
#include "chart/drawing/VivIzudeUtils.h"

TVivIzudeCustomImage::TVivIzudeCustomImage(TComponent* AOwner)
    : TVivIzudeCustomControl(AOwner),
      FBitmap(std::make_unique<TPicture>()),
      FBitmaps(std::make_unique<TVivScaledBitmaps>(this)) {
  // At design time the control draws without a background.
  if (IsDesignTime()) DisableBackground();
  // Both picture sources report their changes through the same handler.
  FBitmaps->OnChange = [this](TObject* Sender) { BitmapChanged(Sender); };
  FBitmap->OnChange = [this](TObject* Sender) { BitmapChanged(Sender); };
  SetBounds(Left(), Top(), 100, 100);
}

// Handlers are cleared first, so destroying the pictures does not call BitmapChanged on a control
// being destroyed; the container stops notifying this image.
TVivIzudeCustomImage::~TVivIzudeCustomImage() {
  FBitmap->OnChange = nullptr;
  FBitmaps->OnChange = nullptr;
  if (FBitmapContainer) FBitmapContainer->RemoveFreeNotification(this);
  FBitmap.reset();
  FBitmaps.reset();
}

String TVivIzudeCustomImage::GetVersion() const { return FormatVersionString(1, 0, 0, 0); }

void TVivIzudeCustomImage::SetBitmap(TPicture* Value) {
  FBitmap->Assign(Value);
  Invalidate();
}

void TVivIzudeCustomImage::SetBitmaps(TVivScaledBitmaps* Value) {
  FBitmaps->Assign(Value);
  Invalidate();
}

// Notifications move to the new container. Auto-size and repaint run even when the container is
// unchanged.
void TVivIzudeCustomImage::SetBitmapContainer(TVivIzudeBitmapContainer* Value) {
  if (FBitmapContainer != Value) {
    if (FBitmapContainer) FBitmapContainer->RemoveFreeNotification(this);
    FBitmapContainer = Value;
    if (FBitmapContainer) FBitmapContainer->FreeNotification(this);
  }
  UpdateAutoSize();
  Invalidate();
}

void TVivIzudeCustomImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}

void TVivIzudeCustomImage::SetCropping(bool Value) {
  FCropping = Value;
  Invalidate();
}

void TVivIzudeCustomImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TVivIzudeCustomImage::SetAspectRatio(bool Value) {
  FAspectRatio = Value;
  Invalidate();
}

void TVivIzudeCustomImage::SetAutoSize(bool Value) {
  FAutoSize = Value;
  UpdateAutoSize();
  Invalidate();
}

void TVivIzudeCustomImage::Clear() { FBitmaps->Clear(); }

// Returns the single picture while it is not empty; otherwise it returns the graphics helper's
// scaled bitmap at index 0, which may be null.
TPicture* TVivIzudeCustomImage::GetBitmap() const {
  if (!IsPictureEmpty(FBitmap.get())) return FBitmap.get();
  return TVivIzudeGraphics::GetScaledBitmap(FBitmaps.get(), 0, FBitmapContainer);
}

// Returns false when there is no picture. The drawn size comes from GetAspectSize. With Center or
// Cropping the picture is centred: if the size comes out 100x50 in a 100x100 control, X is 0 and Y
// is 25.
bool TVivIzudeCustomImage::PlaceBitmap(TPicture* P, float& X, float& Y, float& W, float& H) const {
  if (!P) return false;
  TVivIzudeGraphics::GetAspectSize(W, H, static_cast<float>(P->Width()), static_cast<float>(P->Height()),
                                   static_cast<float>(Width()), static_cast<float>(Height()), FAspectRatio, FStretch,
                                   FCropping);
  X = 0;
  Y = 0;
  if (FCenter || FCropping) {
    X = (static_cast<float>(Width()) - W) / 2;
    Y = (static_cast<float>(Height()) - H) / 2;
  }
  return true;
}

// Gives an empty rectangle when there is no picture.
TRectF TVivIzudeCustomImage::GetPaintRectangle() const {
  float X = 0, Y = 0, W = 0, H = 0;
  if (!PlaceBitmap(GetBitmap(), X, Y, W, H)) return {0, 0, 0, 0};
  return {X, Y, X + W, Y + H};
}

void TVivIzudeCustomImage::Notification(TComponent* AComponent, TOperation Operation) {
  TVivIzudeCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FBitmapContainer) FBitmapContainer = nullptr;
}

void TVivIzudeCustomImage::BitmapChanged(TObject*) {
  if (OnBitmapChanged) OnBitmapChanged(this);
  UpdateAutoSize();
  Invalidate();
}

// With AutoSize on, the control takes the picture's pixel size; a missing or empty picture leaves
// the size alone.
void TVivIzudeCustomImage::UpdateAutoSize() {
  TPicture* P = GetBitmap();
  if (!P || !FAutoSize || IsPictureEmpty(P)) return;
  SetBounds(Left(), Top(), P->Width(), P->Height());
}

void TVivIzudeCustomImage::Draw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  TVivIzudeCustomControl::Draw(AGraphics, ARect);
  // At design time a dotted outline shows the control's bounds.
  if (ComponentState().Contains(csDesigning)) {
    AGraphics->SetStrokeKind(gskDot);
    AGraphics->DrawRectangle(ARect, gcrmShrinkAll);
  }
  TPicture* P = GetBitmap();
  float X = 0, Y = 0, W = 0, H = 0;
  if (!PlaceBitmap(P, X, Y, W, H)) return;
  // Centred offsets are rounded to whole pixels; under the default rounding mode 12.5 becomes 12.
  if (FCenter || FCropping) {
    X = std::nearbyint(X);
    Y = std::nearbyint(Y);
  }
  // The rectangle is already the picture's final place and size: drawn to
  // fill it exactly, so that Stretch enlarges a small picture and a picture
  // without kept aspect ratio takes the control's.
  AGraphics->DrawBitmap(TRectF{X, Y, X + W, Y + H}, P->Graphic(), false, true, true, false);
}

TVivIzudeImage::TVivIzudeImage(TComponent* AOwner) : TVivIzudeCustomImage(AOwner) {
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeImage::RegisterRuntimeClasses() {
  TVivIzudeCustomImage::RegisterRuntimeClasses();
  RegisterVivIzudeImageClasses();
}

// Runs once. The scaled-bitmap item and collection classes are added only if the collection class
// is not registered yet. New items are created without an owner, and each source item is copied
// into a freshly added collection item.
void RegisterVivIzudeImageClasses() {
  static const bool Registered = [] {
    RegisterVivIzudeCustomControlClasses();
    RegisterVivIzudeBitmapContainerClasses();
    auto& Registry = TVivIzudeClassRegistry::Instance();
    if (!Registry.Find(std::type_index(typeid(TVivScaledBitmaps)))) {
      using TItem = TVivScaledBitmap;
      TVivIzudeClassInfo& ItemInfo = Registry.Add(std::type_index(typeid(TItem)), u"TVivScaledBitmap");
      TVivIzudeClassBuilder<TItem>(ItemInfo)
          .Object(u"Bitmap", &TItem::Bitmap)
          .Property(u"Scale", &TItem::Scale, &TItem::SetScale)
          .Property(u"BitmapName", &TItem::BitmapName, &TItem::SetBitmapName);
      ItemInfo.Create = [] { return static_cast<TObject*>(new TItem(nullptr)); };
      using TItems = TVivScaledBitmaps;
      VivIzudeRegisterClass<TItems>(u"TVivScaledBitmaps")
          .Collection(VivIzudeCollectionAccessOf<TItems>([](TItems* Items, TObject* Source) {
            Items->Add()->Assign(VivIzudeCollectionItemOf<TItem>(Source, u"TVivScaledBitmap"));
          }));
    }
    using I = TVivIzudeImage;
    // The casts pick the const getter and the bool setter out of overloaded members.
    VivIzudeRegisterClass<I>(u"TVivIzudeImage")
        .Inherits<TVivIzudeCustomControl>()
        .Object(u"Bitmap", static_cast<TPicture* (I::*)() const>(&I::Bitmap))
        .Object(u"Bitmaps", static_cast<TVivScaledBitmaps* (I::*)() const>(&I::Bitmaps))
        // Refers to a component the image does not own: never persisted.
        .ReadOnly(u"BitmapContainer", static_cast<TVivIzudeBitmapContainer* (I::*)() const>(&I::BitmapContainer))
        .Property(u"Stretch", static_cast<bool (I::*)() const>(&I::Stretch),
                  static_cast<void (I::*)(bool)>(&I::SetStretch))
        .Property(u"Cropping", static_cast<bool (I::*)() const>(&I::Cropping),
                  static_cast<void (I::*)(bool)>(&I::SetCropping))
        .Property(u"Center", static_cast<bool (I::*)() const>(&I::Center),
                  static_cast<void (I::*)(bool)>(&I::SetCenter))
        .Property(u"AutoSize", static_cast<bool (I::*)() const>(&I::AutoSize),
                  static_cast<void (I::*)(bool)>(&I::SetAutoSize))
        .Property(u"AspectRatio", static_cast<bool (I::*)() const>(&I::AspectRatio),
                  static_cast<void (I::*)(bool)>(&I::SetAspectRatio))
        .Object(u"Fill", static_cast<TVivIzudeGraphicsFill* (I::*)() const>(&I::Fill))
        .Object(u"Stroke", static_cast<TVivIzudeGraphicsStroke* (I::*)() const>(&I::Stroke))
        .Event(u"OnBitmapChanged");
    return true;
  }();
  (void)Registered;
}
