/*
 * Shows a selector whose cells each draw a picture beside their text. An item uses its own picture
 * when that is non-empty, otherwise a picture looked up by name in the selector's bitmap
 * container. The selector keeps a free notification on the container and drops the pointer when
 * the container is freed. Content drawing puts the picture in a square slot aligned left, centre
 * or right, shrinks it with its aspect ratio kept through FitBitmapSize, and centres it in the
 * slot. Text drawing narrows the text rectangle by the slot plus a 4-pixel gap. Selection events
 * pass on the resolved picture.
 */
#include "chart/widgets/win/VivIzudeBitmapSelector.h"

#include <cmath>

#include "chart/drawing/win/VivIzudePictures.h"
#include "rtl/Store.h"

// ---------------------------------------------------------------- item

TVivIzudeBitmapSelectorItem::TVivIzudeBitmapSelectorItem(TCollection* Collection)
    : TVivIzudeCustomSelectorItem(Collection), FBitmap(std::make_unique<TPicture>()) {
  // Any change to the owned picture repaints the item.
  FBitmap->OnChange = [this](TObject*) { Repaint(); };
}

TVivIzudeBitmapSelectorItem::~TVivIzudeBitmapSelectorItem() = default;

void TVivIzudeBitmapSelectorItem::Assign(TPersistent* Source) {
  // The base copies the shared selector fields first; the picture fields are copied only from
  // another bitmap item.
  TVivIzudeCustomSelectorItem::Assign(Source);
  auto* Src = dynamic_cast<TVivIzudeBitmapSelectorItem*>(Source);
  if (!Src) return;
  FBitmap->Assign(Src->FBitmap.get());
  FBitmapName = Src->FBitmapName;
  FBitmapSize = Src->FBitmapSize;
  FBitmapAlign = Src->FBitmapAlign;
  Repaint();
}

void TVivIzudeBitmapSelectorItem::SetBitmap(TPicture* Value) {
  // Skips assigning a picture to itself, but still repaints.
  if (Value != FBitmap.get()) FBitmap->Assign(Value);
  Repaint();
}

void TVivIzudeBitmapSelectorItem::SetBitmapAlign(TVivIzudeBitmapSelectorBitmapAlign Value) {
  if (Store(FBitmapAlign, Value)) Repaint();
}

void TVivIzudeBitmapSelectorItem::SetBitmapName(const String& Value) {
  if (Store(FBitmapName, Value)) Repaint();
}

void TVivIzudeBitmapSelectorItem::SetBitmapSize(float Value) {
  if (Store(FBitmapSize, Value)) Repaint();
}

TVivIzudeBitmapContainer* TVivIzudeBitmapSelectorItem::BitmapContainer() const {
  // Only an owner that is a bitmap selector supplies a container; otherwise name lookup is off.
  auto* S = dynamic_cast<TVivIzudeCustomBitmapSelector*>(Owner());
  return S ? S->BitmapContainer() : nullptr;
}

TPicture* TVivIzudeBitmapSelectorItem::GetBitmap() const {
  // The item's own picture wins. The name is used only when it is empty, and the result may then
  // belong to the container rather than to the item.
  if (!IsPictureEmpty(FBitmap.get())) return FBitmap.get();
  TVivIzudeBitmapContainer* C = BitmapContainer();
  if (C && !FBitmapName.empty()) return C->FindBitmap(FBitmapName);
  return nullptr;
}

TVivIzudeBitmapSelectorItems::TVivIzudeBitmapSelectorItems(TVivIzudeCustomBitmapSelector* AOwner)
    : TVivIzudeCustomSelectorItems(AOwner, ItemClass<TVivIzudeBitmapSelectorItem>()) {}

// ---------------------------------------------------------------- selector

TSizeF FitBitmapSize(float pw, float ph, float aw, float ah) {
  // Any non-positive size gives an empty result.
  if (pw <= 0 || ph <= 0 || aw <= 0 || ah <= 0) return {0, 0};
  // A picture smaller than the area in both dimensions keeps its size; pictures are never
  // enlarged.
  if (pw < aw && ph < ah) return {pw, ph};
  // For 100x200 in a 50x50 area, 1 > 0.5 fills the height and gives 25x50. For 200x100, the width
  // is filled, giving 50x25.
  if (aw / ah > pw / ph) return {pw * ah / ph, ah};
  return {aw, ph * aw / pw};
}

TVivIzudeCustomBitmapSelector::TVivIzudeCustomBitmapSelector(TComponent* AOwner) : TVivIzudeDefaultSelector(AOwner) {
  InitItems();
  SetWidth(135);
  SetHeight(135);
}

// Removes the free notification so the container does not call back into a freed selector.
TVivIzudeCustomBitmapSelector::~TVivIzudeCustomBitmapSelector() { SetBitmapContainer(nullptr); }

std::unique_ptr<TVivIzudeCustomSelectorItems> TVivIzudeCustomBitmapSelector::CreateItems() {
  return std::make_unique<TVivIzudeBitmapSelectorItems>(this);
}

void TVivIzudeCustomBitmapSelector::SetBitmapContainer(TVivIzudeBitmapContainer* Value) {
  if (FBitmapContainer == Value) return;
  // Detaches from the old container before switching, so only the current one notifies.
  if (FBitmapContainer) FBitmapContainer->RemoveFreeNotification(this);
  FBitmapContainer = Value;
  if (FBitmapContainer) FBitmapContainer->FreeNotification(this);
  Invalidate();
}

void TVivIzudeCustomBitmapSelector::Notification(TComponent* AComponent, TOperation Operation) {
  TVivIzudeDefaultSelector::Notification(AComponent, Operation);
  // Once the container is freed, items can show only their own pictures.
  if (Operation == opRemove && AComponent == FBitmapContainer) {
    FBitmapContainer = nullptr;
    Invalidate();
  }
}

TPicture* TVivIzudeCustomBitmapSelector::FindBitmapByItem(Integer AItem) const {
  // Out-of-range indexes give nullptr, so the events below can pass any index.
  if (AItem < 0 || AItem >= Items()->Count()) return nullptr;
  return Items()->Items(AItem)->GetBitmap();
}

Integer TVivIzudeCustomBitmapSelector::FindItemByBitmap(const TPicture* ABitmap) const {
  // Compares pointers, so a container picture used by several items matches the first of them.
  for (Integer I = 0; I < Items()->Count(); ++I)
    if (Items()->Items(I)->GetBitmap() == ABitmap) return I;
  return -1;
}

void TVivIzudeCustomBitmapSelector::DoItemSelected(Integer AItemIndex) {
  TVivIzudeDefaultSelector::DoItemSelected(AItemIndex);
  // Fires after the base handling; the picture may be nullptr.
  if (OnBitmapSelected) OnBitmapSelected(this, FindBitmapByItem(AItemIndex));
}

void TVivIzudeCustomBitmapSelector::DoItemDeselected(Integer AItemIndex) {
  TVivIzudeDefaultSelector::DoItemDeselected(AItemIndex);
  if (OnBitmapDeselected) OnBitmapDeselected(this, FindBitmapByItem(AItemIndex));
}

void TVivIzudeCustomBitmapSelector::DrawItemContent(TVivIzudeGraphics* AGraphics,
                                                    const TVivIzudeCustomSelectorDisplayItem& D) {
  auto* Item = dynamic_cast<TVivIzudeBitmapSelectorItem*>(D.Item);
  if (!Item) return;
  TRectF r = D.Rect;
  bool Default = true;
  // The handler may change r or clear Default; clearing Default also skips the after-draw hook.
  DoItemBeforeDrawContent(AGraphics, r, Item->Index(), Default);
  if (!Default) return;
  if (TPicture* Pic = Item->GetBitmap(); Pic && Pic->Graphic()) {
    // Leaves a 2-pixel margin on every side.
    InflateRectF(r, -2, -2);
    // The slot is square, side BitmapSize or the row height. For D.Rect 0,0,135,30, r becomes
    // 2,2,133,28 and s is 26; centred, L is 2+(131-26)/2 = 54.5.
    const float s = Item->BitmapSize() > 0 ? Item->BitmapSize() : r.Bottom - r.Top;
    TRectF Area{r.Left, r.Top, r.Left + s, r.Bottom};
    if (Item->BitmapAlign() == baCenter) {
      const float L = r.Left + ((r.Right - r.Left) - s) / 2;
      Area = {L, r.Top, L + s, r.Bottom};
    } else if (Item->BitmapAlign() == baRight) {
      Area = {r.Right - s, r.Top, r.Right, r.Bottom};
    }
    const TSizeF Sz = FitBitmapSize(static_cast<float>(Pic->Width()), static_cast<float>(Pic->Height()),
                                    Area.Right - Area.Left, Area.Bottom - Area.Top);
    // Continuing the example: a 64x32 picture fits the 26x26 slot as 26x13, so X is 54.5 and Y is
    // 8.5. With the default rounding mode, nearbyint rounds halves to even, giving 54 and 8.
    const float X = Area.Left + ((Area.Right - Area.Left) - Sz.cx) / 2;
    const float Y = Area.Top + ((Area.Bottom - Area.Top) - Sz.cy) / 2;
    const TRectF Dst{std::nearbyint(X), std::nearbyint(Y), std::nearbyint(X + Sz.cx), std::nearbyint(Y + Sz.cy)};
    AGraphics->DrawBitmap(Dst, Pic->Graphic(), true, false, true, false);
  }
  // Receives the unshrunk rectangle, not r.
  DoItemAfterDrawContent(AGraphics, D.Rect, Item->Index());
}

void TVivIzudeCustomBitmapSelector::DrawItemText(TVivIzudeGraphics* AGraphics,
                                                 const TVivIzudeCustomSelectorDisplayItem& D) {
  auto* Item = dynamic_cast<TVivIzudeBitmapSelectorItem*>(D.Item);
  // Without a picture, the text uses the whole cell.
  if (!Item || !Item->GetBitmap()) {
    TVivIzudeDefaultSelector::DrawItemText(AGraphics, D);
    return;
  }
  TVivIzudeCustomSelectorDisplayItem Narrowed = D;
  // Here s comes from the unshrunk row height, and a centred picture leaves the text rectangle
  // unchanged.
  const float s = Item->BitmapSize() > 0 ? Item->BitmapSize() : D.Rect.Bottom - D.Rect.Top;
  if (Item->BitmapAlign() == baLeft) Narrowed.Rect.Left += s + 4;
  if (Item->BitmapAlign() == baRight) Narrowed.Rect.Right -= s + 4;
  TVivIzudeDefaultSelector::DrawItemText(AGraphics, Narrowed);
}

// ---------------------------------------------------------------- settings registry

TVivIzudeBitmapSelector::TVivIzudeBitmapSelector(TComponent* AOwner) : TVivIzudeCustomBitmapSelector(AOwner) {
  // Registration happens only outside the designer form.
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeBitmapSelector::RegisterRuntimeClasses() {
  TVivIzudeCustomBitmapSelector::RegisterRuntimeClasses();
  RegisterVivIzudeBitmapSelectorClasses();
}

void RegisterVivIzudeBitmapSelectorClasses() {
  static const bool Registered = [] {
    RegisterVivIzudeCustomSelectorClasses();
    RegisterVivIzudeBitmapContainerClasses();  // the picture class
    auto& Registry = TVivIzudeClassRegistry::Instance();
    using I = TVivIzudeBitmapSelectorItem;
    TVivIzudeClassInfo& ItemInfo = Registry.Add(std::type_index(typeid(I)), u"TVivIzudeBitmapSelectorItem");
    TVivIzudeClassBuilder<I>(ItemInfo)
        .Inherits<TVivIzudeCustomSelectorItem>()
        .Object(u"Bitmap", &I::Bitmap)
        .EnumProperty(u"BitmapAlign", &I::BitmapAlign, &I::SetBitmapAlign, baRight)
        .Property(u"BitmapName", &I::BitmapName, &I::SetBitmapName)
        .Property(u"BitmapSize", &I::BitmapSize, &I::SetBitmapSize)
        .Stored([](const I* O) { return O->BitmapSize() != 0; });
    // Reader-created items belong to no collection until they are copied in.
    ItemInfo.Create = [] { return static_cast<TObject*>(new I(nullptr)); };
    using Items = TVivIzudeBitmapSelectorItems;
    VivIzudeRegisterClass<Items>(u"TVivIzudeBitmapSelectorItems")
        .Inherits<TVivIzudeCustomSelectorItems>()
        .Collection(VivIzudeSelectorItemsAccess<Items, I>(u"TVivIzudeBitmapSelectorItem"));

    using S = TVivIzudeBitmapSelector;
    using CS = TVivIzudeCustomBitmapSelector;
    auto B = VivIzudeRegisterClass<S>(u"TVivIzudeBitmapSelector");
    B.Inherits<TVivIzudeCustomSelector>();
    VivIzudeAddSelectorProperties<S, Items>(B);
    // Refers to a component the selector does not own: never persisted.
    B.ReadOnly(u"BitmapContainer", static_cast<TVivIzudeBitmapContainer* (S::*)() const>(&CS::BitmapContainer))
        .Event(u"OnBitmapSelected")
        .Event(u"OnBitmapDeselected");
    return true;
  }();
  (void)Registered;
}
