/*
 * Implements a selector widget that lays its items out in a grid of rows and columns, spread over
 * as many pages as needed, and lets the user pick one item with the mouse or keyboard. Items and
 * the appearance tell the selector about their changes: anything that moves cells calls
 * UpdateDisplayList, anything that only changes looks calls InvalidateItems. UpdateDisplayList
 * builds FDisplayList, a list of item rectangles with page, row, column and span, and hit testing,
 * keyboard navigation and painting all read it. While FUpdateCount is above zero the layout is
 * skipped, so batched changes cost one layout at the final EndUpdate. Painting picks a fill and
 * stroke from the appearance by item state and offers before/after events for background, content
 * and text.
 */
#include "chart/widgets/win/VivIzudeCustomSelector.h"

#include <algorithm>

#include "chart/widgets/VivIzudeStyles.h"
#include "rtl/CountScope.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Win32.h"
#include "rtl/Store.h"

namespace {

// Win32 virtual-key codes that HandleKeyDown and HandleKeyUp compare Key against.
constexpr Word VK_RETURN_ = 13;
constexpr Word VK_END_ = 35, VK_HOME_ = 36, VK_LEFT_ = 37, VK_UP_ = 38, VK_RIGHT_ = 39, VK_DOWN_ = 40;

// Packs red into the low byte, green into the next and blue into the third, so (119, 136, 153)
// gives 0x998877.
TColor SelectorRGBColor(Byte R, Byte G, Byte B) { return R | (G << 8) | (B << 16); }

}  // namespace

// ---------------------------------------------------------------- item

TVivIzudeCustomSelectorItem::TVivIzudeCustomSelectorItem(TCollection* Collection)
    : TCollectionItem(Collection), FMargins(std::make_unique<TVivMargins>()) {
  // Margins shrink the item's rectangle in the display list, so a margin change needs a new
  // layout, not just a repaint.
  FMargins->OnChange = [this](TObject*) { Relayout(); };
}

TVivIzudeCustomSelectorItem::~TVivIzudeCustomSelectorItem() = default;

// Null when the item is not held by a selector's item collection, for instance an item made by the
// settings registry with no collection; Relayout and Repaint then do nothing.
TVivIzudeCustomSelector* TVivIzudeCustomSelectorItem::Owner() const {
  const auto* Items = dynamic_cast<const TVivIzudeCustomSelectorItems*>(Collection());
  return Items ? Items->Owner() : nullptr;
}

// For changes that move or resize cells; Repaint below is for changes that only alter how an item
// looks.
void TVivIzudeCustomSelectorItem::Relayout() {
  if (TVivIzudeCustomSelector* S = Owner()) S->UpdateDisplayList();
}

void TVivIzudeCustomSelectorItem::Repaint() {
  if (TVivIzudeCustomSelector* S = Owner()) S->InvalidateItems();
}

// A source that is not a selector item is ignored. Fields are written directly rather than through
// the setters, so a single Relayout follows instead of one per field.
void TVivIzudeCustomSelectorItem::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TVivIzudeCustomSelectorItem*>(Source);
  if (!Src) return;
  FRowSpan = Src->FRowSpan;
  FColumnSpan = Src->FColumnSpan;
  FVisible = Src->FVisible;
  FText = Src->FText;
  FEnabled = Src->FEnabled;
  FSeparator = Src->FSeparator;
  FSeparatorHeight = Src->FSeparatorHeight;
  FMargins->Assign(Src->FMargins.get());
  FCanDeselect = Src->FCanDeselect;
  FCanSelect = Src->FCanSelect;
  FHint = Src->FHint;
  Relayout();
}

// Each setter acts only when Store reports a change, so setting the value an item already has
// causes no layout or repaint.
void TVivIzudeCustomSelectorItem::SetRowSpan(Integer Value) {
  if (Store(FRowSpan, Value)) Relayout();
}
void TVivIzudeCustomSelectorItem::SetColumnSpan(Integer Value) {
  if (Store(FColumnSpan, Value)) Relayout();
}
void TVivIzudeCustomSelectorItem::SetVisible(bool Value) {
  if (Store(FVisible, Value)) Relayout();
}
void TVivIzudeCustomSelectorItem::SetSeparator(bool Value) {
  if (Store(FSeparator, Value)) Relayout();
}
void TVivIzudeCustomSelectorItem::SetText(const String& Value) {
  if (Store(FText, Value)) Repaint();
}
void TVivIzudeCustomSelectorItem::SetEnabled(bool Value) {
  if (Store(FEnabled, Value)) Repaint();
}
void TVivIzudeCustomSelectorItem::SetSeparatorHeight(float Value) {
  if (Store(FSeparatorHeight, Value)) Repaint();
}
void TVivIzudeCustomSelectorItem::SetVerticalTextAlign(TVivIzudeGraphicsTextAlign Value) {
  if (Store(FVerticalTextAlign, Value)) Repaint();
}
void TVivIzudeCustomSelectorItem::SetHorizontalTextAlign(TVivIzudeGraphicsTextAlign Value) {
  if (Store(FHorizontalTextAlign, Value)) Repaint();
}

// Priority runs separator, disabled, down, hovered, selected, normal. An item that is both hovered
// and selected therefore reports isHover, which matches the colour order used in
// DrawItemBackground.
TVivIzudeCustomSelectorItemState TVivIzudeCustomSelectorItem::State() const {
  if (FSeparator) return isNormal;
  if (!FEnabled) return isDisabled;
  const TVivIzudeCustomSelector* S = Owner();
  if (!S) return isNormal;
  const Integer I = Index();
  if (I == S->DownItemIndex()) return isDown;
  if (I == S->HoveredItemIndex()) return isHover;
  if (I == S->SelectedItemIndex()) return isSelected;
  return isNormal;
}

// ---------------------------------------------------------------- items

TVivIzudeCustomSelectorItems::TVivIzudeCustomSelectorItems(TVivIzudeCustomSelector* AOwner, TItemFactory AItemClass)
    : TCollection(std::move(AItemClass)), FOwner(AOwner) {}

// Delegates with the plain selector item class as the factory, so every item this collection makes
// can be cast to TVivIzudeCustomSelectorItem.
TVivIzudeCustomSelectorItems::TVivIzudeCustomSelectorItems(TVivIzudeCustomSelector* AOwner)
    : TVivIzudeCustomSelectorItems(AOwner, ItemClass<TVivIzudeCustomSelectorItem>()) {}

// Held in an update so that the layout runs once the item is fully made.
TVivIzudeCustomSelectorItem* TVivIzudeCustomSelectorItems::Add() {
  // Item is declared outside the block so the guard ends, and with it the update, before the
  // pointer is returned.
  TCollectionItem* Item = nullptr;
  {
    const TUpdateGuard Update(*this);
    Item = TCollection::Add();
  }
  return static_cast<TVivIzudeCustomSelectorItem*>(Item);
}

// Same shape as Add: the guard ends before the new item is returned, so the layout sees an item
// that already sits at Index.
TVivIzudeCustomSelectorItem* TVivIzudeCustomSelectorItems::Insert(Integer Index) {
  TCollectionItem* Item = nullptr;
  {
    const TUpdateGuard Update(*this);
    Item = TCollection::Insert(Index);
  }
  return static_cast<TVivIzudeCustomSelectorItem*>(Item);
}

// The static_cast relies on the collection's item factory producing selector items.
TVivIzudeCustomSelectorItem* TVivIzudeCustomSelectorItems::Items(Integer Index) const {
  return static_cast<TVivIzudeCustomSelectorItem*>(TCollection::Items(Index));
}

// Every collection change ends here and relays out the owner. The owner ignores the request while
// its own FUpdateCount is raised, as during InitItems and destruction.
void TVivIzudeCustomSelectorItems::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (FOwner) FOwner->UpdateDisplayList();
}

// ---------------------------------------------------------------- appearance

TVivIzudeCustomSelectorAppearance::TVivIzudeCustomSelectorAppearance(TVivIzudeCustomSelector* AOwner)
    : FStrokeHover(std::make_unique<TVivIzudeGraphicsStroke>()),
      FFillDown(std::make_unique<TVivIzudeGraphicsFill>()),
      FStrokeDown(std::make_unique<TVivIzudeGraphicsStroke>()),
      FFillSelected(std::make_unique<TVivIzudeGraphicsFill>()),
      FStrokeSelected(std::make_unique<TVivIzudeGraphicsStroke>()),
      FFill(std::make_unique<TVivIzudeGraphicsFill>()),
      FFillHover(std::make_unique<TVivIzudeGraphicsFill>()),
      FStroke(std::make_unique<TVivIzudeGraphicsStroke>()),
      FFillDisabled(std::make_unique<TVivIzudeGraphicsFill>()),
      FStrokeDisabled(std::make_unique<TVivIzudeGraphicsStroke>()),
      FSeparatorStroke(std::make_unique<TVivIzudeGraphicsStroke>()),
      FFont(std::make_unique<TVivIzudeGraphicsFont>()),
      FOwner(AOwner) {
  // Reset runs before any OnChanged handler is attached, so the defaults reach nothing on the
  // owner, which is still inside its constructor.
  Reset();
  // Every fill, stroke and the font share one handler that only repaints; the two spacings go
  // through their setters instead, because they move cells.
  const TNotifyEvent Repaint = [this](TObject* S) { Changed(S); };
  for (auto* F : {FFillDown.get(), FFillSelected.get(), FFill.get(), FFillHover.get(), FFillDisabled.get()})
    F->OnChanged = Repaint;
  for (auto* S : {FStrokeHover.get(), FStrokeDown.get(), FStrokeSelected.get(), FStroke.get(), FStrokeDisabled.get(),
                  FSeparatorStroke.get()})
    S->OnChanged = Repaint;
  FFont->OnChanged = Repaint;
}

TVivIzudeCustomSelectorAppearance::~TVivIzudeCustomSelectorAppearance() = default;

// Each fill and stroke is set inside an update guard, so kind and colour arrive as one change. The
// font colour 0 is black in the packing above. The spacings are not touched here.
void TVivIzudeCustomSelectorAppearance::Reset() {
  auto SolidFill = [](TVivIzudeGraphicsFill* F, TColor C) {
    const TUpdateGuard Update(*F);
    F->SetKind(gfkSolid);
    F->SetColor(C);
  };
  auto SolidStroke = [](TVivIzudeGraphicsStroke* S, TColor C) {
    const TUpdateGuard Update(*S);
    S->SetKind(gskSolid);
    S->SetColor(C);
  };
  SolidStroke(FStrokeHover.get(), SelectorRGBColor(119, 136, 153));
  SolidFill(FFillDown.get(), LightenColor(SelectorRGBColor(112, 128, 144), 50));
  SolidStroke(FStrokeDown.get(), SelectorRGBColor(112, 128, 144));
  SolidFill(FFillSelected.get(), LightenColor(SelectorRGBColor(112, 128, 144), 50));
  SolidStroke(FStrokeSelected.get(), SelectorRGBColor(47, 79, 79));
  SolidFill(FFill.get(), LightenColor(SelectorRGBColor(211, 211, 211), 50));
  SolidFill(FFillHover.get(), LightenColor(SelectorRGBColor(119, 136, 153), 50));
  SolidStroke(FStroke.get(), SelectorRGBColor(169, 169, 169));
  SolidFill(FFillDisabled.get(), LightenColor(SelectorRGBColor(128, 128, 128), 50));
  SolidStroke(FStrokeDisabled.get(), SelectorRGBColor(169, 169, 169));
  SolidStroke(FSeparatorStroke.get(), SelectorRGBColor(169, 169, 169));
  FFont->SetColor(0);
}

// A source of another type is ignored. The twelve style objects are copied with their own Assign;
// the spacings use the setters, so a changed spacing relays out the owner.
void TVivIzudeCustomSelectorAppearance::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TVivIzudeCustomSelectorAppearance*>(Source);
  if (!Src) return;
  FStrokeHover->Assign(Src->FStrokeHover.get());
  FFillDown->Assign(Src->FFillDown.get());
  FStrokeDown->Assign(Src->FStrokeDown.get());
  FFillSelected->Assign(Src->FFillSelected.get());
  FStrokeSelected->Assign(Src->FStrokeSelected.get());
  FFill->Assign(Src->FFill.get());
  FFillHover->Assign(Src->FFillHover.get());
  FStroke->Assign(Src->FStroke.get());
  FFillDisabled->Assign(Src->FFillDisabled.get());
  FStrokeDisabled->Assign(Src->FStrokeDisabled.get());
  FSeparatorStroke->Assign(Src->FSeparatorStroke.get());
  FFont->Assign(Src->FFont.get());
  SetVerticalSpacing(Src->FVerticalSpacing);
  SetHorizontalSpacing(Src->FHorizontalSpacing);
}

// Spacing enters every cell's position and size, so it triggers a new layout rather than a
// repaint.
void TVivIzudeCustomSelectorAppearance::SetVerticalSpacing(float Value) {
  if (!Store(FVerticalSpacing, Value)) return;
  if (FOwner) FOwner->UpdateDisplayList();
}

void TVivIzudeCustomSelectorAppearance::SetHorizontalSpacing(float Value) {
  if (!Store(FHorizontalSpacing, Value)) return;
  if (FOwner) FOwner->UpdateDisplayList();
}

// Only repaints; nothing here can change where an item sits.
void TVivIzudeCustomSelectorAppearance::Changed(TObject*) {
  if (FOwner) FOwner->InvalidateItems();
}

// ---------------------------------------------------------------- selector

TVivIzudeCustomSelector::TVivIzudeCustomSelector(TComponent* AOwner)
    : TVivIzudeCustomControl(AOwner), FAppearance(std::make_unique<TVivIzudeCustomSelectorAppearance>(this)) {
  // InitializeDefault runs only when the control is being designed.
  InitItems();
  if (IsDesigning()) InitializeDefault();
}

TVivIzudeCustomSelector::~TVivIzudeCustomSelector() {
  // The items reach back into the selector while they go.
  ++FUpdateCount;
  // FUpdateCount stays raised, so no removal reaches UpdateDisplayList; the count is never lowered
  // again.
  FItems.reset();
}

// The count scope keeps the new collection's Update calls from laying out during creation. The
// display list is then cleared because it points at items of any collection just replaced.
void TVivIzudeCustomSelector::InitItems() {
  {
    const TCountScope Update(FUpdateCount);
    FItems = CreateItems();
  }
  FDisplayList.clear();
}

// Factory that InitItems calls for the item collection.
std::unique_ptr<TVivIzudeCustomSelectorItems> TVivIzudeCustomSelector::CreateItems() {
  return std::make_unique<TVivIzudeCustomSelectorItems>(this);
}

// The base copies Fill and Stroke and ignores anything that is not a widget. Inside the guard each
// setter's UpdateDisplayList returns early, so the copied items, appearance, rows and columns
// produce one layout when the guard ends.
void TVivIzudeCustomSelector::Assign(TPersistent* Source) {
  TVivIzudeCustomControl::Assign(Source);
  auto* Src = dynamic_cast<TVivIzudeCustomSelector*>(Source);
  if (!Src) return;
  const TUpdateGuard Update(*this);
  FItems->Assign(Src->FItems.get());
  FAppearance->Assign(Src->FAppearance.get());
  SetRows(Src->FRows);
  SetColumns(Src->FColumns);
}

// Each BeginUpdate must be matched by an EndUpdate before layouts resume.
void TVivIzudeCustomSelector::BeginUpdate() {
  TVivIzudeCustomControl::BeginUpdate();
  ++FUpdateCount;
}

// An unmatched EndUpdate, with the count already at or below zero, is ignored, so the count never
// goes negative. Only the call that brings it to zero lays out.
void TVivIzudeCustomSelector::EndUpdate() {
  TVivIzudeCustomControl::EndUpdate();
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) UpdateDisplayList();
}

// DoGridSizeChanged runs before the new layout. A column count of zero or less makes
// UpdateDisplayList show nothing.
void TVivIzudeCustomSelector::SetColumns(Integer Value) {
  if (!Store(FColumns, Value)) return;
  DoGridSizeChanged();
  UpdateDisplayList();
}

// Same as SetColumns, for the row count.
void TVivIzudeCustomSelector::SetRows(Integer Value) {
  if (!Store(FRows, Value)) return;
  DoGridSizeChanged();
  UpdateDisplayList();
}

// Unlike SelectItem, this checks neither the range nor CanSelect and fires no selected or
// deselected event. Focus moves to the new index, which can change the page shown.
void TVivIzudeCustomSelector::SetSelectedItemIndex(Integer Value) {
  if (!Store(FSelectedItemIndex, Value)) return;
  FFocusedItemIndex = Value;
  Invalidate();
}

// A resize changes the content width and height that every cell is computed from.
void TVivIzudeCustomSelector::UpdateControlAfterResize() {
  TVivIzudeCustomControl::UpdateControlAfterResize();
  UpdateDisplayList();
}

// Scans cells in row order, starting at (ARow, ACol) and from column 0 on later rows. At each cell
// it clamps the item's spans to what fits from there and tests every covered tile. On success it
// writes the cell back into ARow and ACol. Separators ask for one row and the full width.
bool TVivIzudeCustomSelector::FindFreeCell(const TVivIzudeCustomSelectorItemPosArray& AGrid, Integer AItemIndex,
                                           Integer& ARow, Integer& ACol) const {
  const TVivIzudeCustomSelectorItem* Item = FItems->Items(AItemIndex);
  const Integer RSpanWanted = Item->Separator() ? 1 : Item->RowSpan();
  const Integer CSpanWanted = Item->Separator() ? FColumns : Item->ColumnSpan();
  for (Integer R = ARow; R < FRows; ++R) {
    for (Integer C = (R == ARow ? ACol : 0); C < FColumns; ++C) {
      // The clamp lets a wide item take a narrower slot: with 3 columns, an item spanning 2 at
      // column 2 is given a span of 1.
      const Integer RS = std::max(1, std::min(RSpanWanted, FRows - R));
      const Integer CS = std::max(1, std::min(CSpanWanted, FColumns - C));
      bool Free = true;
      for (Integer Y = R; Free && Y < R + RS; ++Y)
        for (Integer X = C; Free && X < C + CS; ++X)
          if (AGrid[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)].TileSet) Free = false;
      if (Free) {
        ARow = R;
        ACol = C;
        return true;
      }
    }
  }
  // No cell is left for this item on the page, so the caller ends the page.
  return false;
}

// Every page is laid out, the later ones each a control's width further
// right, so that the keyboard can reach their items and the page holding
// the focused item is the one shown.
void TVivIzudeCustomSelector::UpdateDisplayList() {
  // Skipped while the control is going away, inside an update, or before InitItems has set FItems.
  if (IsDestroying() || FUpdateCount > 0 || !FItems) return;
  FDisplayList.clear();
  const Integer Count = FItems->Count();
  // Page count 0 with an empty display list: nothing to hit, navigate or draw.
  if (Count == 0) {
    FPageCount = 0;
    Invalidate();
    return;
  }
  const float W = GetContentWidth(), H = GetContentHeight();
  const float hs = FAppearance->HorizontalSpacing(), vs = FAppearance->VerticalSpacing();
  const Integer C = FColumns, R = FRows;
  // A grid without cells could never take an item: nothing is shown.
  if (C <= 0 || R <= 0) {
    FPageCount = 0;
    Invalidate();
    return;
  }
  // Column width. With W = 200, vs = 4, hs = 4 and C = 3 this gives (200 - 4 - 12) / 3 = 61.33.
  const float cw = (W - vs - C * hs) / C;
  Integer S = 0;
  float SH = 0;
  // Every item flagged as separator, visible or not, takes its height plus vs from the height, and
  // one row out of the row count.
  for (Integer I = 0; I < Count; ++I) {
    const TVivIzudeCustomSelectorItem* Item = FItems->Items(I);
    if (Item->Separator()) {
      ++S;
      SH += Item->SeparatorHeight() + vs;
    }
  }
  // Row height. With H = 100, vs = 4, R = 3 and one separator of height 5: SH = 9, R - S = 2, ch =
  // (100 - 4 - 9 - 8) / 2 = 39.5. When separators use up every row, ch is the whole remaining
  // height.
  float ch = H - vs - SH;
  if (R - S > 0) ch = (H - vs - SH - (R - S) * vs) / (R - S);

  Integer Index = 0, Page = 0;
  // One pass per page, each with a fresh occupancy grid; the first visible item of a page always
  // goes to row 0, column 0.
  while (Index < Count) {
    TVivIzudeCustomSelectorItemPosArray Grid(
        static_cast<std::size_t>(R), std::vector<TVivIzudeCustomSelectorPositionItem>(static_cast<std::size_t>(C)));
    // Running vertical correction that replaces each separator's row height with the separator's
    // own height.
    float so = 0;
    Integer r = 0, c = 0;
    while (Index < Count) {
      while (Index < Count && !FItems->Items(Index)->Visible()) ++Index;
      if (Index >= Count) break;
      TVivIzudeCustomSelectorItem* Item = FItems->Items(Index);
      // Spans are clamped to what is left from the current cell, so an item never leaves the grid.
      Integer cs = Item->Separator() ? C : Item->ColumnSpan();
      Integer rs = Item->Separator() ? 1 : Item->RowSpan();
      cs = std::max(1, std::min(cs, C - c));
      rs = std::max(1, std::min(rs, R - r));
      // Width covers the spanned columns and the gaps between them: a span of 2 with cw = 61.33
      // and hs = 4 gives 126.67.
      const float w = cs * cw + (cs - 1) * hs;
      const float h = Item->Separator() ? Item->SeparatorHeight() : rs * ch + (rs - 1) * vs;
      // Page P lies P content widths to the right; XYToItem and DrawItems move between layout and
      // control coordinates by the same amount.
      const float x = Page * W + hs + c * cw + c * hs;
      const float y = GetTopOffset() + so + vs + r * ch + r * vs;
      const TVivMargins* M = Item->Margins();
      // The rectangle is shrunk by the item's margins. Page, column, row and spans are stored as
      // well, for navigation by rows and columns.
      FDisplayList.push_back(
          {TRectF{x + M->Left(), y + M->Top(), x + w - M->Right(), y + h - M->Bottom()}, Item, Page, c, r, cs, rs});
      for (Integer Y = r; Y < r + rs; ++Y)
        for (Integer X = c; X < c + cs; ++X)
          Grid[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)].TileSet = true;
      // With rs = 1 this adds separatorHeight - ch, so with ch = 39.5 and a height of 5 every
      // later row moves up by 34.5.
      if (Item->Separator()) so += Item->SeparatorHeight() - rs * ch + (rs - 1) * vs;
      ++Index;
      while (Index < Count && !FItems->Items(Index)->Visible()) ++Index;
      if (Index >= Count) break;
      // The search only moves forward from the cell just filled. If no free cell fits, the page is
      // full and the outer loop opens the next page for this item.
      Integer NR = r, NC = c + 1;
      if (!FindFreeCell(Grid, Index, NR, NC)) {
        NR = r + 1;
        NC = 0;
        if (NR >= R || !FindFreeCell(Grid, Index, NR, NC)) break;
      }
      r = NR;
      c = NC;
    }
    ++Page;
  }
  // Pages actually opened; a single item gives 1.
  FPageCount = Page;
  Invalidate();
}

// The page shown is the focused item's page. An index with no display entry gets a
// value-initialised entry, and any PageIndex not above zero means page 0.
Integer TVivIzudeCustomSelector::ActivePageIndex() const {
  TVivIzudeCustomSelectorDisplayItem D;
  GetDisplayItem(FFocusedItemIndex, D);
  return D.PageIndex > 0 ? D.PageIndex : 0;
}

// Linear search by item index. When nothing matches, ADisplayItem becomes an empty entry, which
// callers recognise by its null Item.
void TVivIzudeCustomSelector::GetDisplayItem(Integer AItemIndex,
                                             TVivIzudeCustomSelectorDisplayItem& ADisplayItem) const {
  for (const auto& D : FDisplayList)
    if (D.Item && D.Item->Index() == AItemIndex) {
      ADisplayItem = D;
      return;
    }
  ADisplayItem = TVivIzudeCustomSelectorDisplayItem{};
}

// Adds the active page's offset so control coordinates match layout coordinates. On page 1 with a
// width of 200, a click at x = 30 is tested at 230. Only enabled, non-separator items on that page
// count; otherwise the result is -1.
Integer TVivIzudeCustomSelector::XYToItem(float X, float Y) const {
  const Integer Page = ActivePageIndex();
  const TPointF P{X + Page * GetContentWidth(), Y};
  for (const auto& D : FDisplayList) {
    if (D.PageIndex != Page || !D.Item) continue;
    if (PtInRectF(D.Rect, P) && D.Item->Enabled() && !D.Item->Separator()) return D.Item->Index();
  }
  return -1;
}

// Does not look at CanSelect; hidden items never reach the display list.
bool TVivIzudeCustomSelector::IsSelectable(const TVivIzudeCustomSelectorDisplayItem& D) const {
  return D.Item && D.Item->Enabled() && !D.Item->Separator();
}

// The display list is in ascending item order, because the layout walks items by index, so the
// last selectable entry has the highest index. When nothing qualifies, focus stays where it is.
Integer TVivIzudeCustomSelector::LastSelectableItem() const {
  for (auto It = FDisplayList.rbegin(); It != FDisplayList.rend(); ++It)
    if (IsSelectable(*It)) return It->Item->Index();
  return FFocusedItemIndex;
}

Integer TVivIzudeCustomSelector::FirstSelectableItem() const {
  for (const auto& D : FDisplayList)
    if (IsSelectable(D)) return D.Item->Index();
  return FFocusedItemIndex;
}

// Previous and Next compare item indexes, not positions. With focus on 4, item 5 disabled and 6
// enabled, Next gives 6. Both can cross into another page.
Integer TVivIzudeCustomSelector::PreviousSelectableItem() const {
  for (auto It = FDisplayList.rbegin(); It != FDisplayList.rend(); ++It)
    if (IsSelectable(*It) && It->Item->Index() < FFocusedItemIndex) return It->Item->Index();
  return FFocusedItemIndex;
}

Integer TVivIzudeCustomSelector::NextSelectableItem() const {
  for (const auto& D : FDisplayList)
    if (IsSelectable(D) && D.Item->Index() > FFocusedItemIndex) return D.Item->Index();
  return FFocusedItemIndex;
}

// Finds the first later item on the focused item's page, in a lower row, whose column span covers
// the focused column. If the focused item has no display entry it falls back to
// NextSelectableItem; if nothing lies below, focus stays.
Integer TVivIzudeCustomSelector::SelectableItemBelow() const {
  TVivIzudeCustomSelectorDisplayItem F;
  GetDisplayItem(FFocusedItemIndex, F);
  if (!F.Item) return NextSelectableItem();
  for (const auto& D : FDisplayList)
    if (IsSelectable(D) && D.Item->Index() > FFocusedItemIndex && D.PageIndex == F.PageIndex && D.Column <= F.Column &&
        F.Column <= D.Column + D.ColumnSpan - 1 && D.Row > F.Row)
      return D.Item->Index();
  return FFocusedItemIndex;
}

// Mirror of SelectableItemBelow: the nearest earlier item, in a higher row, covering the focused
// column.
Integer TVivIzudeCustomSelector::SelectableItemAbove() const {
  TVivIzudeCustomSelectorDisplayItem F;
  GetDisplayItem(FFocusedItemIndex, F);
  if (!F.Item) return PreviousSelectableItem();
  for (auto It = FDisplayList.rbegin(); It != FDisplayList.rend(); ++It) {
    const auto& D = *It;
    if (IsSelectable(D) && D.Item->Index() < FFocusedItemIndex && D.PageIndex == F.PageIndex && D.Column <= F.Column &&
        F.Column <= D.Column + D.ColumnSpan - 1 && D.Row < F.Row)
      return D.Item->Index();
  }
  return FFocusedItemIndex;
}

// Out-of-range indexes and items with CanSelect off are ignored. The clicked item's CanDeselect
// decides both the toggle and the deselect event. With 3 selected, clicking 3 again gives -1 and a
// deselect of 3; clicking 5 deselects 3 and then selects 5. Without CanDeselect, clicking 3 again
// fires the selected event once more.
void TVivIzudeCustomSelector::SelectItem(Integer AItemIndex) {
  if (AItemIndex < 0 || AItemIndex >= FItems->Count()) return;
  const TVivIzudeCustomSelectorItem* Item = FItems->Items(AItemIndex);
  if (!Item->CanSelect()) return;
  const Integer Old = FSelectedItemIndex;
  FSelectedItemIndex = (Item->CanDeselect() && Old == AItemIndex) ? -1 : AItemIndex;
  if (FSelectedItemIndex != -1) FFocusedItemIndex = FSelectedItemIndex;
  if (Item->CanDeselect() && Old != -1) DoItemDeselected(Old);
  if (FSelectedItemIndex != -1) DoItemSelected(FSelectedItemIndex);
}

void TVivIzudeCustomSelector::HandleMouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TVivIzudeCustomControl::HandleMouseDown(Button, Shift, X, Y);
  // Capture keeps mouse-up coming to this control when the button is released outside it. A press
  // on empty space or a disabled item stores -1.
  CaptureMouse();
  FDownItemIndex = XYToItem(X, Y);
  Invalidate();
}

void TVivIzudeCustomSelector::HandleMouseMove(TShiftState Shift, float X, float Y) {
  TVivIzudeCustomControl::HandleMouseMove(Shift, X, Y);
  // Hover is frozen while an item is held down, so only the pressed item looks active.
  if (FDownItemIndex != -1) return;
  const Integer I = XYToItem(X, Y);
  if (I != FHoveredItemIndex) {
    FHoveredItemIndex = I;
    // The hint is cancelled so that the newly hovered item's own hint can show.
    CancelHint();
    Invalidate();
  }
}

void TVivIzudeCustomSelector::HandleMouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TVivIzudeCustomControl::HandleMouseUp(Button, Shift, X, Y);
  ReleaseMouse();
  const Integer I = XYToItem(X, Y);
  const Integer Down = FDownItemIndex;
  FDownItemIndex = -1;
  FHoveredItemIndex = -1;
  // A click needs press and release over the same item; dragging off and releasing elsewhere
  // selects nothing. Selection is made before OnItemClick fires.
  if (I == Down && I != -1) {
    SelectItem(I);
    DoItemClick(I);
  }
  // A handler may have freed or hidden the selector; Invalidate is safe on
  // a live control only, which we still are here.
  Invalidate();
}

void TVivIzudeCustomSelector::HandleMouseLeave() {
  TVivIzudeCustomControl::HandleMouseLeave();
  // Clears hover so no item keeps its hover colours after the pointer has gone.
  FHoveredItemIndex = -1;
  Invalidate();
}

bool TVivIzudeCustomSelector::HasHint() const {
  // The range check covers -1 and an index past the end after items were removed.
  return FHoveredItemIndex >= 0 && FHoveredItemIndex < FItems->Count() &&
         !FItems->Items(FHoveredItemIndex)->Hint().empty();
}

String TVivIzudeCustomSelector::GetHintString() const {
  return HasHint() ? FItems->Items(FHoveredItemIndex)->Hint() : String();
}

// Arrows, Home and End only move focus and repaint; focus decides the page shown. Selection
// happens when Return is released in HandleKeyUp. Other keys are left alone.
void TVivIzudeCustomSelector::HandleKeyDown(Word& Key, TShiftState Shift) {
  TVivIzudeCustomControl::HandleKeyDown(Key, Shift);
  Integer Target;
  switch (Key) {
    case VK_END_:
      Target = LastSelectableItem();
      break;
    case VK_HOME_:
      Target = FirstSelectableItem();
      break;
    case VK_LEFT_:
      Target = PreviousSelectableItem();
      break;
    case VK_RIGHT_:
      Target = NextSelectableItem();
      break;
    case VK_DOWN_:
      Target = SelectableItemBelow();
      break;
    case VK_UP_:
      Target = SelectableItemAbove();
      break;
    case VK_RETURN_:
      // Return shows the focused item as pressed until the key comes up.
      FDownItemIndex = FFocusedItemIndex;
      Invalidate();
      return;
    default:
      return;
  }
  FFocusedItemIndex = Target;
  Invalidate();
}

void TVivIzudeCustomSelector::HandleKeyUp(Word& Key, TShiftState Shift) {
  TVivIzudeCustomControl::HandleKeyUp(Key, Shift);
  // Selects the focused item, which can also deselect it when it allows deselecting. Unlike a
  // mouse click, no OnItemClick fires.
  if (Key != VK_RETURN_) return;
  FDownItemIndex = -1;
  SelectItem(FFocusedItemIndex);
  Invalidate();
}

// ---------------------------------------------------------------- events

void TVivIzudeCustomSelector::DoItemSelected(Integer AItemIndex) {
  // Each Do method forwards to its event only when a handler is assigned.
  if (OnItemSelected) OnItemSelected(this, AItemIndex);
}
void TVivIzudeCustomSelector::DoItemClick(Integer AItemIndex) {
  if (OnItemClick) OnItemClick(this, AItemIndex);
}
void TVivIzudeCustomSelector::DoItemDeselected(Integer AItemIndex) {
  if (OnItemDeselected) OnItemDeselected(this, AItemIndex);
}
void TVivIzudeCustomSelector::DoItemBeforeDrawBackground(TVivIzudeGraphics* AGraphics, const TRectF& ARect,
                                                         Integer AItemIndex, bool& ADefaultDraw) {
  if (OnItemBeforeDrawBackground) OnItemBeforeDrawBackground(this, AGraphics, ARect, AItemIndex, ADefaultDraw);
}
void TVivIzudeCustomSelector::DoItemAfterDrawBackground(TVivIzudeGraphics* AGraphics, const TRectF& ARect,
                                                        Integer AItemIndex) {
  if (OnItemAfterDrawBackground) OnItemAfterDrawBackground(this, AGraphics, ARect, AItemIndex);
}
void TVivIzudeCustomSelector::DoItemBeforeDrawContent(TVivIzudeGraphics* AGraphics, const TRectF& ARect,
                                                      Integer AItemIndex, bool& ADefaultDraw) {
  if (OnItemBeforeDrawContent) OnItemBeforeDrawContent(this, AGraphics, ARect, AItemIndex, ADefaultDraw);
}
void TVivIzudeCustomSelector::DoItemAfterDrawContent(TVivIzudeGraphics* AGraphics, const TRectF& ARect,
                                                     Integer AItemIndex) {
  if (OnItemAfterDrawContent) OnItemAfterDrawContent(this, AGraphics, ARect, AItemIndex);
}
void TVivIzudeCustomSelector::DoItemBeforeDrawText(TVivIzudeGraphics* AGraphics, const TRectF& ARect,
                                                   Integer AItemIndex, String& AText, bool& ADefaultDraw) {
  if (OnItemBeforeDrawText) OnItemBeforeDrawText(this, AGraphics, ARect, AItemIndex, AText, ADefaultDraw);
}
void TVivIzudeCustomSelector::DoItemAfterDrawText(TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex,
                                                  const String& AText) {
  if (OnItemAfterDrawText) OnItemAfterDrawText(this, AGraphics, ARect, AItemIndex, AText);
}

// ---------------------------------------------------------------- painting

void TVivIzudeCustomSelector::Draw(TVivIzudeGraphics* AGraphics, const TRectF&) { DrawItems(AGraphics); }

// Entries are copied and shifted left by the page offset, so the display list keeps its layout
// coordinates for hit testing.
void TVivIzudeCustomSelector::DrawItems(TVivIzudeGraphics* AGraphics) {
  const Integer Page = ActivePageIndex();
  const float Shift = Page * GetContentWidth();
  for (const auto& D : FDisplayList) {
    if (D.PageIndex != Page) continue;
    TVivIzudeCustomSelectorDisplayItem Shown = D;
    Shown.Rect.Left -= Shift;
    Shown.Rect.Right -= Shift;
    DrawItem(AGraphics, Shown);
  }
}

// Background, then content, then text, so text is drawn over anything the content handlers paint.
void TVivIzudeCustomSelector::DrawItem(TVivIzudeGraphics* AGraphics, const TVivIzudeCustomSelectorDisplayItem& D) {
  DrawItemBackground(AGraphics, D);
  DrawItemContent(AGraphics, D);
  DrawItemText(AGraphics, D);
}

void TVivIzudeCustomSelector::DrawItemBackground(TVivIzudeGraphics* AGraphics,
                                                 const TVivIzudeCustomSelectorDisplayItem& D) {
  if (!D.Item) return;
  const Integer I = D.Item->Index();
  const TVivIzudeCustomSelectorAppearance* A = FAppearance.get();
  // The fill and stroke are set before the before-event, so a handler sees them, can change them,
  // or can skip the default drawing.
  if (D.Item->Separator()) {
    AGraphics->SetStroke(A->SeparatorStroke());
  } else {
    TVivIzudeGraphicsFill* F = A->Fill();
    TVivIzudeGraphicsStroke* S = A->Stroke();
    // Same priority as the item's State: disabled, down, hovered, selected, then the normal fill
    // and stroke.
    if (!D.Item->Enabled()) {
      F = A->FillDisabled();
      S = A->StrokeDisabled();
    } else if (I == FDownItemIndex) {
      F = A->FillDown();
      S = A->StrokeDown();
    } else if (I == FHoveredItemIndex) {
      F = A->FillHover();
      S = A->StrokeHover();
    } else if (I == FSelectedItemIndex) {
      F = A->FillSelected();
      S = A->StrokeSelected();
    }
    AGraphics->SetFill(F);
    AGraphics->SetStroke(S);
  }
  bool Default = true;
  DoItemBeforeDrawBackground(AGraphics, D.Rect, I, Default);
  if (Default) {
    if (D.Item->Separator()) {
      // A separator is drawn as a horizontal line halfway down its rectangle.
      const float Y = D.Rect.Top + (D.Rect.Bottom - D.Rect.Top) / 2;
      AGraphics->DrawLine(TPointF{D.Rect.Left, Y}, TPointF{D.Rect.Right, Y}, gcpmRightDown, gcpmRightDown);
    } else {
      AGraphics->DrawRectangle(D.Rect, gcrmShrinkAll);
      // The focus rectangle, 2 pixels inside the item, is drawn only while the control has
      // keyboard focus.
      if (Focused() && I == FFocusedItemIndex) {
        TRectF R = D.Rect;
        InflateRectF(R, -2, -2);
        AGraphics->DrawFocusRectangle(R, 0, gcrmShrinkAll);
      }
    }
  }
  DoItemAfterDrawBackground(AGraphics, D.Rect, I);
}

// Draws nothing itself. The after-content event fires only when the before-content handler leaves
// ADefaultDraw true.
void TVivIzudeCustomSelector::DrawItemContent(TVivIzudeGraphics* AGraphics,
                                              const TVivIzudeCustomSelectorDisplayItem& D) {
  if (!D.Item) return;
  bool Default = true;
  DoItemBeforeDrawContent(AGraphics, D.Rect, D.Item->Index(), Default);
  if (Default) DoItemAfterDrawContent(AGraphics, D.Rect, D.Item->Index());
}

// Items without text get no text events. The handler may change Text. Text is drawn 2 pixels
// inside the item, while both events receive the full item rectangle.
void TVivIzudeCustomSelector::DrawItemText(TVivIzudeGraphics* AGraphics, const TVivIzudeCustomSelectorDisplayItem& D) {
  if (!D.Item || D.Item->Text().empty()) return;
  TRectF R = D.Rect;
  InflateRectF(R, -2, -2);
  AGraphics->SetFont(FAppearance->Font());
  String Text = D.Item->Text();
  bool Default = true;
  DoItemBeforeDrawText(AGraphics, D.Rect, D.Item->Index(), Text, Default);
  if (!Default) return;
  AGraphics->DrawText(R, Text, false, D.Item->HorizontalTextAlign(), D.Item->VerticalTextAlign(), gttNone, 0, -1, -1,
                      true, false);
  DoItemAfterDrawText(AGraphics, D.Rect, D.Item->Index(), Text);
}

// ---------------------------------------------------------------- styles

void TVivIzudeCustomSelector::ApplyStyle() {
  // Only colours the active style supplies are changed. The hover fill blends the selection colour
  // with the normal item fill, which has just been updated above, so the order of these steps
  // matters.
  TVivIzudeCustomControl::ApplyStyle();
  TColor C;
  if (TVivIzudeStyles::GetStyleBackgroundFillColor(C)) Fill()->SetColor(C);
  if (TVivIzudeStyles::GetStyleBackgroundStrokeColor(C)) Stroke()->SetColor(C);
  if (TVivIzudeStyles::GetStyleDefaultButtonFillColor(C)) FAppearance->Fill()->SetColor(C);
  if (TVivIzudeStyles::GetStyleSelectionFillColor(C)) {
    FAppearance->FillSelected()->SetColor(C);
    FAppearance->FillDown()->SetColor(C);
    FAppearance->FillHover()->SetColor(BlendColor(C, FAppearance->Fill()->Color(), 25));
  }
  if (TVivIzudeStyles::GetStyleDefaultButtonStrokeColor(C)) {
    FAppearance->Stroke()->SetColor(C);
    FAppearance->StrokeSelected()->SetColor(C);
    FAppearance->StrokeDown()->SetColor(C);
    FAppearance->StrokeHover()->SetColor(C);
  }
  if (TVivIzudeStyles::GetStyleTextFontColor(C)) FAppearance->Font()->SetColor(C);
}

// Base colours are set directly: white background, (192, 192, 192) border, then the appearance
// defaults.
void TVivIzudeCustomSelector::ResetToDefaultStyle() {
  TVivIzudeCustomControl::ResetToDefaultStyle();
  Fill()->SetKind(gfkSolid);
  Fill()->SetColor(SelectorRGBColor(255, 255, 255));
  Stroke()->SetKind(gskSolid);
  Stroke()->SetColor(SelectorRGBColor(192, 192, 192));
  FAppearance->Reset();
}

// Base classes are registered first, then this class's settings description.
void TVivIzudeCustomSelector::RegisterRuntimeClasses() {
  TVivIzudeCustomControl::RegisterRuntimeClasses();
  RegisterVivIzudeCustomSelectorClasses();
}

// ---------------------------------------------------------------- settings registry

void RegisterVivIzudeCustomSelectorClasses() {
  // The function-local static runs the lambda only once, however often this is called. The control
  // base is registered first so that Inherits can refer to it. Each Stored predicate belongs to
  // the property just before it and compares it with a fixed value: 4 for the spacings, 5 for the
  // separator height.
  static const bool Registered = [] {
    RegisterVivIzudeCustomControlClasses();
    auto& Registry = TVivIzudeClassRegistry::Instance();
    using A = TVivIzudeCustomSelectorAppearance;
    VivIzudeRegisterClass<A>(u"TVivIzudeCustomSelectorAppearance")
        .Object(u"StrokeHover", &A::StrokeHover)
        .Object(u"FillDown", &A::FillDown)
        .Property(u"VerticalSpacing", &A::VerticalSpacing, &A::SetVerticalSpacing)
        .Stored([](const A* O) { return O->VerticalSpacing() != 4; })
        .Object(u"StrokeDown", &A::StrokeDown)
        .Object(u"FillSelected", &A::FillSelected)
        .Property(u"HorizontalSpacing", &A::HorizontalSpacing, &A::SetHorizontalSpacing)
        .Stored([](const A* O) { return O->HorizontalSpacing() != 4; })
        .Object(u"StrokeSelected", &A::StrokeSelected)
        .Object(u"Fill", &A::Fill)
        .Object(u"FillHover", &A::FillHover)
        .Object(u"Stroke", &A::Stroke)
        .Object(u"FillDisabled", &A::FillDisabled)
        .Object(u"StrokeDisabled", &A::StrokeDisabled)
        .Object(u"SeparatorStroke", &A::SeparatorStroke)
        .Object(u"Font", &A::Font);

    using I = TVivIzudeCustomSelectorItem;
    // Items are registered through the registry directly so that a Create function can be given.
    // It makes an item without a collection, so its Owner is null and its setters do not lay out
    // until it is placed in a collection.
    TVivIzudeClassInfo& ItemInfo = Registry.Add(std::type_index(typeid(I)), u"TVivIzudeCustomSelectorItem");
    TVivIzudeClassBuilder<I>(ItemInfo)
        .Property(u"RowSpan", &I::RowSpan, &I::SetRowSpan)
        .Property(u"ColumnSpan", &I::ColumnSpan, &I::SetColumnSpan)
        .Property(u"Visible", &I::Visible, &I::SetVisible)
        .Property(u"Text", &I::Text, &I::SetText)
        .Property(u"Enabled", &I::Enabled, &I::SetEnabled)
        .Property(u"Separator", &I::Separator, &I::SetSeparator)
        .Property(u"SeparatorHeight", &I::SeparatorHeight, &I::SetSeparatorHeight)
        .Stored([](const I* O) { return O->SeparatorHeight() != 5; })
        .Object(u"Margins", &I::Margins)
        .Property(u"CanDeselect", &I::CanDeselect, &I::SetCanDeselect)
        .Property(u"CanSelect", &I::CanSelect, &I::SetCanSelect)
        .EnumProperty(u"VerticalTextAlign", &I::VerticalTextAlign, &I::SetVerticalTextAlign, gtaTrailing)
        .EnumProperty(u"HorizontalTextAlign", &I::HorizontalTextAlign, &I::SetHorizontalTextAlign, gtaTrailing)
        .Property(u"Hint", &I::Hint, &I::SetHint);
    ItemInfo.Create = [] { return static_cast<TObject*>(new I(nullptr)); };
    // The collection is described by its item class name, so loaded items are made through the
    // Create registered above.
    VivIzudeRegisterClass<TVivIzudeCustomSelectorItems>(u"TVivIzudeCustomSelectorItems")
        .Collection(VivIzudeSelectorItemsAccess<TVivIzudeCustomSelectorItems, I>(u"TVivIzudeCustomSelectorItem"));

    using S = TVivIzudeCustomSelector;
    // Fill and Stroke are inherited getters; the casts turn them from base-class member pointers
    // into selector member pointers for the builder.
    VivIzudeRegisterClass<S>(u"TVivIzudeCustomSelector")
        .Inherits<TVivIzudeCustomControl>()
        .Object(u"Fill", static_cast<TVivIzudeGraphicsFill* (S::*)() const>(&S::Fill))
        .Object(u"Stroke", static_cast<TVivIzudeGraphicsStroke* (S::*)() const>(&S::Stroke));
    // Only needed to start the static; the value itself is never read.
    return true;
  }();
  (void)Registered;
}

namespace {
// Registered once at start as well, so that a document naming the class is
// understood before any selector exists.
[[maybe_unused]] const bool SelectorClassesRegisteredAtStart = (RegisterVivIzudeCustomSelectorClasses(), true);
}  // namespace
