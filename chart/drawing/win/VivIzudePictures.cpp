/*
 * Provides helpers for TPicture: emptiness checks, saving to a stream, and loading from a stream
 * whose format is sniffed from its bytes or from a module resource. It also implements
 * TVivScaledBitmap, a collection item pairing a picture with a scale and a name, and
 * TVivScaledBitmaps, which adds such items and chooses one for a requested scale. Each setter on
 * an item reports through Changed(false), and changes made inside the item's picture reach Changed
 * through the picture's OnChange hook.
 */
#include "chart/drawing/win/VivIzudePictures.h"

#include "rtl/Resources.h"
#include "rtl/Store.h"

// ---------------------------------------------------------------- picture helpers
bool IsPictureEmpty(const TPicture* APicture) {
  // The order matters: each test runs only when the one before it has passed, so Graphic() is
  // never called on a null picture.
  return !APicture || !APicture->Graphic() || APicture->Graphic()->Empty();
}

TGraphic* GetPictureGraphic(const TPicture* APicture) { return APicture ? APicture->Graphic() : nullptr; }

void SavePictureToStream(const TPicture* APicture, TStream* AStream) {
  if (!AStream || !APicture || !APicture->Graphic()) return;
  APicture->Graphic()->SaveToStream(*AStream);
}

void LoadPictureFromStream(TPicture* APicture, TMemoryStream* AStream) {
  if (!AStream || !APicture) return;
  TVivGraphicFormat Format;
  // The format is found from the stream's whole memory block, whatever the current position is.
  if (!TVivIzudeUtils::FindGraphicClass(AStream->Memory(), AStream->Size(), Format)) return;
  auto Graphic = TVivIzudeUtils::NewGraphic(Format);
  if (!Graphic) return;
  // Rewinding is needed because the sniff does not move the position, and a freshly filled stream,
  // such as the copy made in LoadPictureFromResource, is usually left at its end.
  AStream->SetPosition(0);
  Graphic->LoadFromStream(*AStream);
  APicture->Assign(Graphic.get());
}

void LoadPictureFromResource(TPicture* APicture, const String& AResourceName, NativeUInt AInstance) {
  const auto Stream = TVivIzudeUtils::GetResourceStream(AResourceName, AInstance);
  if (!Stream) return;
  // The resource stream is copied into a memory stream because LoadPictureFromStream reads the raw
  // bytes through Memory().
  TMemoryStream Copy;
  Copy.CopyFrom(*Stream, 0);
  LoadPictureFromStream(APicture, &Copy);
}

std::unique_ptr<TPicture> CreatePictureFromResource(const String& AResourceName, NativeUInt AInstance) {
  auto Picture = std::make_unique<TPicture>();
  LoadPictureFromResource(Picture.get(), AResourceName, AInstance);
  return Picture;
}

std::unique_ptr<TPicture> CreatePictureFromResource(const String& AResourceName) {
  return CreatePictureFromResource(AResourceName, TVivIzudeUtils::GetHInstance());
}

// ---------------------------------------------------------------- scaled bitmap
TVivScaledBitmap::TVivScaledBitmap(TCollection* Collection)
    : TCollectionItem(Collection), FBitmap(std::make_unique<TPicture>()) {
  // The item's picture reports its own changes as changes of the item. The lambda captures this,
  // so the hook is cleared in the destructor.
  FBitmap->OnChange = [this](TObject*) { Changed(false); };
}

// Clearing the hook first means a change fired while FBitmap is being destroyed cannot call
// Changed on an item that is already being torn down.
TVivScaledBitmap::~TVivScaledBitmap() { FBitmap->OnChange = nullptr; }

// Assigning the item's own picture is skipped, but Changed still fires in every case.
void TVivScaledBitmap::SetBitmap(TPicture* Value) {
  if (Value != FBitmap.get()) FBitmap->Assign(Value);
  Changed(false);
}

// Changed is called only when Store returns true.
void TVivScaledBitmap::SetScale(float Value) {
  if (Store(FScale, Value)) Changed(false);
}

void TVivScaledBitmap::SetBitmapName(const String& Value) {
  if (Store(FBitmapName, Value)) Changed(false);
}

// Copies the picture, name and scale from another TVivScaledBitmap. A source of any other class is
// ignored, and the base Assign is not called.
void TVivScaledBitmap::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TVivScaledBitmap*>(Source)) {
    FBitmap->Assign(Other->FBitmap.get());
    FBitmapName = Other->FBitmapName;
    FScale = Other->FScale;
  }
}

// ---------------------------------------------------------------- scaled bitmaps
TVivScaledBitmaps::TVivScaledBitmaps(TPersistent* AOwner)
    : TCollection(TCollection::ItemClass<TVivScaledBitmap>()), FOwner(AOwner) {}

// The scale is set after the base Add has made the item, and that setter fires Changed.
TVivScaledBitmap* TVivScaledBitmaps::Add(float Scale) {
  auto* Item = static_cast<TVivScaledBitmap*>(TCollection::Add());
  Item->SetScale(Scale);
  return Item;
}

TVivScaledBitmap* TVivScaledBitmaps::Insert(Integer Index) {
  return static_cast<TVivScaledBitmap*>(TCollection::Insert(Index));
}

TVivScaledBitmap* TVivScaledBitmaps::Insert(Integer Index, float Scale) {
  auto* Item = Insert(Index);
  Item->SetScale(Scale);
  return Item;
}

TVivScaledBitmap* TVivScaledBitmaps::AddBitmap(TPicture* Bitmap, float Scale) {
  auto* Item = Add(Scale);
  Item->SetBitmap(Bitmap);
  return Item;
}

TVivScaledBitmap* TVivScaledBitmaps::AddDrawBitmap(TGraphic* Bitmap, float Scale) {
  auto* Item = Add(Scale);
  Item->Bitmap()->Assign(Bitmap);
  return Item;
}

TVivScaledBitmap* TVivScaledBitmaps::AddBitmapFromFile(const String& FileName, float Scale) {
  auto* Item = Add(Scale);
  Item->Bitmap()->LoadFromFile(FileName);
  return Item;
}

TVivScaledBitmap* TVivScaledBitmaps::AddBitmapFromResource(const String& ResourceName, float Scale) {
  return AddBitmapFromResource(ResourceName, HInstance(), Scale);
}

TVivScaledBitmap* TVivScaledBitmaps::AddBitmapFromResource(const String& ResourceName, NativeUInt AInstance,
                                                           float Scale) {
  auto* Item = Add(Scale);
  LoadPictureFromResource(Item->Bitmap(), ResourceName, AInstance);
  return Item;
}

TVivScaledBitmap* TVivScaledBitmaps::AddBitmapName(const String& BitmapName, float Scale) {
  auto* Item = Add(Scale);
  Item->SetBitmapName(BitmapName);
  return Item;
}

// An exact match wins first, and the first of any equal scales is taken. Otherwise the largest
// positive scale is chosen. For example, with scales {1, 1.5, 2}, asking for 1.25 gives the 2
// item. With only {0, -1}, or with no items, it gives nullptr. The comparison is exact float
// equality.
TVivScaledBitmap* TVivScaledBitmaps::GetItemByScale(float Scale) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Scale() == Scale) return Items(i);
  TVivScaledBitmap* Best = nullptr;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Scale() > 0 && (!Best || Items(i)->Scale() > Best->Scale())) Best = Items(i);
  return Best;
}

TPicture* TVivScaledBitmaps::GetBitmapByScale(float Scale) const {
  TVivScaledBitmap* Item = GetItemByScale(Scale);
  return Item ? Item->Bitmap() : nullptr;
}

void TVivScaledBitmaps::SetBitmap(float Scale, TPicture* Value) {
  // Only the item of exactly this scale: the look-up's fallback would
  // overwrite the picture of another scale.
  TVivScaledBitmap* Item = nullptr;
  for (Integer i = 0; i < Count() && !Item; ++i)
    if (Items(i)->Scale() == Scale) Item = Items(i);
  // When no item has exactly this scale, a new one is appended, so the fallback item is never
  // overwritten.
  if (!Item) Item = Add(Scale);
  Item->Bitmap()->Assign(Value);
}
