/*
 * Fills the base grid selector with colour swatches from one of two fixed palettes and sizes it by
 * mode. In csmExtendedMore it adds an "Automatic" row, a "More Colors..." row and a hidden last
 * item that carries a colour from outside the palette. Clicking "More Colors..." enlarges the
 * selector and lays a panel holding a Back button and a TVivIzudeColorWheel over the grid, keeping
 * the earlier size in w and h for BackButtonClick. Selection passes both ways between grid and
 * wheel; while a TFlagScope holds BlockChange, neither side reports the other's change back. The
 * registry at the end registers the item, collection and selector classes once, and loads Mode
 * through LoadMode so items brought by a document are not rebuilt.
 */
#include "chart/widgets/win/VivIzudeColorSelector.h"

#include <cmath>
#include <iterator>

#include "rtl/FlagScope.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Store.h"

namespace {

// The wheel page: 350 wide, and 205 high below the "Back" button besides
// the wheel's own margins.
constexpr Integer WheelPageWidth = 350;
// ShowColorWheel adds the Back button's height and the wheel's top and bottom margins to this.
// With a 25-high button and the margins below, the page is 25 + 205 + 0 + 3 = 233 high.
constexpr Integer WheelPageHeightBelowButton = 205;
constexpr Integer BackButtonMargin = 3;
// ShowColorWheel reads these back from the wheel, so only the top and bottom ones count toward the
// page height.
constexpr float WheelMarginLeft = 3, WheelMarginTop = 0, WheelMarginRight = 3, WheelMarginBottom = 3;

// std::nearbyint uses the current rounding mode, by default round half to even, so 232.5 gives 232
// and 233.5 gives 234.
Integer RoundSize(float V) { return static_cast<Integer>(std::nearbyint(V)); }

// Red goes in the low byte: RGBColor(255, 0, 0) is 0x0000FF and RGBColor(0, 0, 255) is 0xFF0000.
constexpr TColor RGBColor(Byte R, Byte G, Byte B) { return R | (G << 8) | (B << 16); }

// Sixteen colours for csmSimple's 4 by 4 grid.
constexpr TColor Palette16[] = {
    RGBColor(0, 0, 0),       RGBColor(128, 0, 0),   RGBColor(0, 128, 0),   RGBColor(128, 128, 0),
    RGBColor(0, 0, 128),     RGBColor(128, 0, 128), RGBColor(0, 128, 128), RGBColor(192, 192, 192),
    RGBColor(128, 128, 128), RGBColor(255, 0, 0),   RGBColor(0, 255, 0),   RGBColor(255, 255, 0),
    RGBColor(0, 0, 255),     RGBColor(255, 0, 255), RGBColor(0, 255, 255), RGBColor(255, 255, 255)};

// Forty colours fill an 8-column grid in 5 rows. In csmExtendedMore the 7 rows are these 5 plus
// the two full-width text rows.
constexpr TColor Palette40[] = {
    RGBColor(0, 0, 0),       RGBColor(0, 51, 153),    RGBColor(0, 51, 51),     RGBColor(0, 51, 0),
    RGBColor(102, 51, 0),    RGBColor(0, 0, 128),     RGBColor(53, 51, 51),    RGBColor(51, 51, 51),
    RGBColor(128, 0, 0),     RGBColor(255, 102, 0),   RGBColor(128, 128, 0),   RGBColor(0, 128, 0),
    RGBColor(0, 128, 128),   RGBColor(0, 0, 255),     RGBColor(102, 102, 153), RGBColor(128, 128, 128),
    RGBColor(255, 0, 0),     RGBColor(255, 153, 0),   RGBColor(153, 204, 0),   RGBColor(51, 153, 102),
    RGBColor(51, 204, 204),  RGBColor(51, 102, 255),  RGBColor(128, 0, 128),   RGBColor(153, 153, 153),
    RGBColor(255, 0, 255),   RGBColor(255, 204, 0),   RGBColor(255, 255, 0),   RGBColor(0, 255, 0),
    RGBColor(0, 255, 255),   RGBColor(0, 204, 255),   RGBColor(153, 51, 102),  RGBColor(192, 192, 192),
    RGBColor(255, 153, 204), RGBColor(255, 204, 153), RGBColor(255, 255, 153), RGBColor(204, 255, 204),
    RGBColor(204, 255, 255), RGBColor(153, 204, 255), RGBColor(204, 153, 255), RGBColor(255, 255, 255)};

}  // namespace

// Copies the colour only when the source is also a colour item; any other source leaves FColor as
// it was.
void TVivIzudeColorSelectorItem::Assign(TPersistent* Source) {
  TVivIzudeCustomSelectorItem::Assign(Source);
  if (auto* Src = dynamic_cast<TVivIzudeColorSelectorItem*>(Source)) SetColor(Src->FColor);
}

// Repaints only when Store reports the stored value as changed.
void TVivIzudeColorSelectorItem::SetColor(TColor Value) {
  if (Store(FColor, Value)) Repaint();
}

// The item class given here makes the base collection create colour items, which the static_casts
// in Add, Insert and Items depend on.
TVivIzudeColorSelectorItems::TVivIzudeColorSelectorItems(TVivIzudeCustomColorSelector* AOwner)
    : TVivIzudeCustomSelectorItems(AOwner, ItemClass<TVivIzudeColorSelectorItem>()) {}

// The 135 by 135 size matches what LoadMode gives csmSimple, the mode FMode starts in.
TVivIzudeCustomColorSelector::TVivIzudeCustomColorSelector(TComponent* AOwner) : TVivIzudeDefaultSelector(AOwner) {
  InitItems();
  SetWidth(135);
  SetHeight(135);

  // Built hidden and not stored, and with no parent until ShowColorWheel, so the grid shows alone
  // at first.
  FPanel = new TVivIzudeCustomControl(this);
  FPanel->SetVisible(false);
  FPanel->SetStored(false);
  FPanel->SetControlAlignment(TVivControlAlignment::caClient);

  FBackButton = new TButton(FPanel);
  FBackButton->SetParent(FPanel);
  FBackButton->SetCaption(u"Back");
  FBackButton->SetAlign(alTop);
  FBackButton->SetAlignWithMargins(true);
  FBackButton->Margins()->SetBounds(BackButtonMargin, BackButtonMargin, BackButtonMargin, BackButtonMargin);
  FBackButton->OnClick = [this](TObject* Sender) { BackButtonClick(Sender); };

  FColorWheel = new TVivIzudeColorWheel(FPanel);
  FColorWheel->SetParent(FPanel);
  FColorWheel->SetControlAlignment(TVivControlAlignment::caClient);
  FColorWheel->SetControlMargins(WheelMarginLeft, WheelMarginTop, WheelMarginRight, WheelMarginBottom);
  FColorWheel->OnSelectedColorChanged = [this](TObject* Sender, TColor C) { ColorWheelColorChanged(Sender, C); };

  // Items are filled by default only at design time.
  if (IsDesigning()) InitializeDefault();
}

std::unique_ptr<TVivIzudeCustomSelectorItems> TVivIzudeCustomColorSelector::CreateItems() {
  return std::make_unique<TVivIzudeColorSelectorItems>(this);
}

void TVivIzudeCustomColorSelector::InitializeDefault() {
  TVivIzudeDefaultSelector::InitializeDefault();
  InitializeItems();
}

// Unlike LoadMode, this rebuilds the items for the new mode.
void TVivIzudeCustomColorSelector::SetMode(TVivIzudeCustomColorSelectorMode Value) {
  if (FMode == Value) return;
  LoadMode(Value);
  InitializeItems();
}

// The size changes only on a real mode change. MarkTextItems runs even when the mode is the same,
// because loaded items arrive without their text mark.
void TVivIzudeCustomColorSelector::LoadMode(TVivIzudeCustomColorSelectorMode Value) {
  if (FMode != Value) {
    FMode = Value;
    switch (FMode) {
      case csmSimple:
        SetBounds(Left(), Top(), 135, 135);
        break;
      case csmExtended:
        SetBounds(Left(), Top(), 200, 135);
        break;
      case csmExtendedMore:
        SetBounds(Left(), Top(), 200, 175);
        break;
    }
  }
  MarkTextItems();
}

void TVivIzudeCustomColorSelector::MarkTextItems() {
  // The richest mode draws its first item ("Automatic") and the one before
  // the hidden last ("More Colors...") as text. The mark is not part of a
  // settings document, so loaded items get it back from where the mode puts
  // those two: full-width rows with a text.
  if (FMode != csmExtendedMore || Items()->Count() < 3) return;
  // With the 43 items InitializeItems makes, these are index 0 and index 41. The Count check keeps
  // the two indices distinct.
  for (Integer I : {Integer(0), Items()->Count() - 2}) {
    TVivIzudeColorSelectorItem* Item = Items()->Items(I);
    // An item a user narrowed or cleared of text keeps its swatch instead.
    if (Item->ColumnSpan() >= Columns() && !Item->Text().empty()) Item->DataBoolean = true;
  }
}

// The guard covers the whole clear-and-refill.
void TVivIzudeCustomColorSelector::InitializeItems() {
  const TUpdateGuard Update(*this);
  Items()->Clear();
  if (FMode == csmSimple) {
    SetColumns(4);
    SetRows(4);
    for (TColor C : Palette16) Items()->Add()->SetColor(C);
  } else {
    SetColumns(8);
    // Rows are 5 for csmExtended and 7 for csmExtendedMore.
    SetRows(FMode == csmExtended ? 5 : 7);
    for (TColor C : Palette40) Items()->Add()->SetColor(C);
    if (FMode == csmExtendedMore) {
      // Inserted at index 0, "Automatic" holds black and comes before the palette's black at index
      // 1. FindItemByColor(0) therefore selects it.
      TVivIzudeColorSelectorItem* Auto = Items()->Insert(0);
      Auto->SetColor(0);
      Auto->SetColumnSpan(8);
      Auto->SetText(u"Automatic");
      Auto->DataBoolean = true;
      // Left with colour 0, but not selectable, so FindItemByColor never stops at it. It ends up
      // at index Count - 2.
      TVivIzudeColorSelectorItem* More = Items()->Add();
      More->SetColumnSpan(8);
      More->SetText(u"More Colors...");
      More->SetCanSelect(false);
      More->DataBoolean = true;
      // The hidden last item, whose colour SetSelectedColor, DoItemSelected and the wheel write.
      Items()->Add()->SetVisible(false);
    }
  }
}

// Gives -1 for any out-of-range index, so SelectedColor is -1 when SelectedItemIndex is -1.
TColor TVivIzudeCustomColorSelector::FindColorByItem(Integer AItem) const {
  if (AItem < 0 || AItem >= Items()->Count()) return -1;
  return Items()->Items(AItem)->Color();
}

// Linear scan; the first selectable item with an equal colour wins.
Integer TVivIzudeCustomColorSelector::FindItemByColor(TColor AColor) const {
  for (Integer I = 0; I < Items()->Count(); ++I)
    if (Items()->Items(I)->Color() == AColor && Items()->Items(I)->CanSelect()) return I;
  return -1;
}

void TVivIzudeCustomColorSelector::SetSelectedColor(TColor Value) {
  // Written before the search, so an off-palette colour can match the hidden item. A palette
  // colour still matches its earlier swatch first.
  if (FMode == csmExtendedMore && Items()->Count() > 0) Items()->Items(Items()->Count() - 1)->SetColor(Value);
  SetSelectedItemIndex(FindItemByColor(Value));
}

// All six checks must hold; BackButtonClick's removal of the panel from its parent is enough to
// make this false.
bool TVivIzudeCustomColorSelector::ColorWheelActive() const {
  return FPanel && FPanel->Parent() && FPanel->Visible() && FColorWheel && FColorWheel->Parent() &&
         FColorWheel->Visible();
}

void TVivIzudeCustomColorSelector::DoItemSelected(Integer AItemIndex) {
  TVivIzudeDefaultSelector::DoItemSelected(AItemIndex);
  // V is -1 when AItemIndex is out of range, for example -1.
  const TColor V = FindColorByItem(AItemIndex);
  if (FColorWheel && !BlockChange) {
    // The wheel follows the swatch without reporting it back.
    const TFlagScope Unblock(BlockChange);
    FColorWheel->SetSelectedColor(V);
    // The hidden item tracks each selection, so ShowColorWheel opens the wheel on it.
    if (FMode == csmExtendedMore && Items()->Count() > 0) Items()->Items(Items()->Count() - 1)->SetColor(V);
  }
  // Reported whether or not BlockChange was set.
  if (OnColorSelected) OnColorSelected(this, V);
}

void TVivIzudeCustomColorSelector::DoItemClick(Integer AItemIndex) {
  if (ClosedRemotely) {
    // The drop-down was closed by its owner: no wheel page this time.
    ClosedRemotely = false;
  } else if (FMode == csmExtendedMore && FPanel && Items()->Count() >= 2 && AItemIndex == Items()->Count() - 2) {
    // Index Count - 2 is "More Colors...".
    ShowColorWheel();
  }
  // The base click handling runs in every case, after the wheel page is shown.
  TVivIzudeDefaultSelector::DoItemClick(AItemIndex);
}

void TVivIzudeCustomColorSelector::ShowColorWheel() {
  // Saved before the resize so that BackButtonClick can restore this size.
  w = static_cast<float>(Width());
  h = static_cast<float>(Height());
  float MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  FColorWheel->GetControlMargins(MarginLeft, MarginTop, MarginRight, MarginBottom);
  const Integer NewHeight =
      RoundSize(static_cast<float>(FBackButton->Height() + WheelPageHeightBelowButton) + MarginTop + MarginBottom);
  SetBounds(Left(), Top(), WheelPageWidth, NewHeight);
  // Lets a holder such as a drop-down follow the new size.
  SizeChanged(static_cast<float>(WheelPageWidth), static_cast<float>(NewHeight));
  {
    // Keeps the wheel's change event from reselecting the grid while it opens on the hidden item's
    // colour.
    const TFlagScope Block(BlockChange);
    FColorWheel->SetSelectedColor(FindColorByItem(Items()->Count() - 1));
  }
  FPanel->SetVisible(true);
  FPanel->SetParent(this);
}

void TVivIzudeCustomColorSelector::BackButtonClick(TObject*) {
  // Without the page shown there is no earlier size to go back to.
  if (!FPanel || !FPanel->Parent()) return;
  FPanel->SetVisible(false);
  FPanel->SetParent(nullptr);
  // The saved float size is rounded back to whole pixels.
  SetBounds(Left(), Top(), RoundSize(w), RoundSize(h));
  SizeChanged(w, h);
  Invalidate();
}

void TVivIzudeCustomColorSelector::ColorWheelColorChanged(TObject*, TColor ASelectedColor) {
  if (BlockChange) return;
  // Held for the whole handler, so the DoItemSelected call below fires OnColorSelected without
  // setting the wheel again.
  const TFlagScope Unblock(BlockChange);
  SetSelectedItemIndex(-1);
  if (Items()->Count() > 0) Items()->Items(Items()->Count() - 1)->SetColor(ASelectedColor);
  SetSelectedColor(ASelectedColor);
  // Items changed by hand may hold no item for the colour: nothing was
  // selected, so nothing is reported.
  if (SelectedItemIndex() != -1) DoItemSelected(SelectedItemIndex());
  Invalidate();
}

void TVivIzudeCustomColorSelector::DoItemDeselected(Integer AItemIndex) {
  TVivIzudeDefaultSelector::DoItemDeselected(AItemIndex);
  // Reports the colour of the item that was left, or -1 if the index is out of range.
  if (OnColorDeselected) OnColorDeselected(this, FindColorByItem(AItemIndex));
}

// The base is called after ADefaultDraw is set here, so its handlers can still override it.
void TVivIzudeCustomColorSelector::DoItemBeforeDrawContent(TVivIzudeGraphics* AGraphics, const TRectF& ARect,
                                                           Integer AItemIndex, bool& ADefaultDraw) {
  // The two command entries get no swatch.
  if (FMode == csmExtendedMore && AItemIndex >= 0 && AItemIndex < Items()->Count())
    ADefaultDraw = !Items()->Items(AItemIndex)->DataBoolean;
  TVivIzudeDefaultSelector::DoItemBeforeDrawContent(AGraphics, ARect, AItemIndex, ADefaultDraw);
}

void TVivIzudeCustomColorSelector::DrawItemContent(TVivIzudeGraphics* AGraphics,
                                                   const TVivIzudeCustomSelectorDisplayItem& D) {
  auto* Item = dynamic_cast<TVivIzudeColorSelectorItem*>(D.Item);
  // Display items that are not colour items are not drawn here.
  if (!Item) return;
  bool Default = true;
  DoItemBeforeDrawContent(AGraphics, D.Rect, Item->Index(), Default);
  // The before-draw hook may suppress the swatch, and in that case the after-draw hook is skipped
  // too.
  if (!Default) return;
  TRectF R = D.Rect;
  // A larger inset is used for csmSimple's bigger cells; a 30-pixel cell there gives a 20-pixel
  // swatch.
  const float Inset = FMode == csmSimple ? 5.0f : 3.0f;
  InflateRectF(R, -Inset, -Inset);
  AGraphics->SetFillKind(gfkSolid);
  AGraphics->SetFillColor(Item->Color());
  AGraphics->SetStrokeKind(gskSolid);
  // The stroke uses the same colour as the fill, so the outline does not show.
  AGraphics->SetStrokeColor(Item->Color());
  AGraphics->DrawRectangle(R, gcrmShrinkAll);
  DoItemAfterDrawContent(AGraphics, D.Rect, Item->Index());
}

// ---------------------------------------------------------------- settings registry

TVivIzudeColorSelector::TVivIzudeColorSelector(TComponent* AOwner) : TVivIzudeCustomColorSelector(AOwner) {
  // Runtime classes are registered only outside the designer form.
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeColorSelector::RegisterRuntimeClasses() {
  TVivIzudeCustomColorSelector::RegisterRuntimeClasses();
  RegisterVivIzudeColorSelectorClasses();
}

void RegisterVivIzudeColorSelectorClasses() {
  // A function-local static is initialised once, and thread-safely, so repeated calls register
  // nothing twice.
  static const bool Registered = [] {
    RegisterVivIzudeCustomSelectorClasses();
    auto& Registry = TVivIzudeClassRegistry::Instance();
    using I = TVivIzudeColorSelectorItem;
    TVivIzudeClassInfo& ItemInfo = Registry.Add(std::type_index(typeid(I)), u"TVivIzudeColorSelectorItem");
    // Always written: a new item holds black, so leaving out the declared
    // default of -1 would load as black.
    TVivIzudeClassBuilder<I>(ItemInfo).Inherits<TVivIzudeCustomSelectorItem>().Color(u"Color", &I::Color, &I::SetColor);
    // The factory creates items with no owner; the collection takes them in when it loads.
    ItemInfo.Create = [] { return static_cast<TObject*>(new I(nullptr)); };
    using Items = TVivIzudeColorSelectorItems;
    VivIzudeRegisterClass<Items>(u"TVivIzudeColorSelectorItems")
        .Inherits<TVivIzudeCustomSelectorItems>()
        .Collection(VivIzudeSelectorItemsAccess<Items, I>(u"TVivIzudeColorSelectorItem"));

    using C = TVivIzudeColorSelector;
    using CC = TVivIzudeCustomColorSelector;
    auto B = VivIzudeRegisterClass<C>(u"TVivIzudeColorSelector");
    B.Inherits<TVivIzudeCustomSelector>();
    VivIzudeAddSelectorProperties<C, Items>(B);
    // Items, Rows and Columns travel in the same document, and Mode is read
    // after Items and Columns: it must not rebuild what they brought.
    B.EnumProperty(u"Mode", &CC::Mode, &CC::LoadMode, csmExtendedMore)
        .Color(u"SelectedColor", &CC::SelectedColor, &CC::SetSelectedColor)
        .Event(u"OnColorSelected")
        .Event(u"OnColorDeselected")
        .Event(u"OnItemDeselected")
        .Event(u"OnItemClick");
    // This value exists only so that the static initialiser runs once.
    return true;
  }();
  (void)Registered;
}
