/*
 * Declares a paged grid selector control together with its item, item collection, appearance and
 * layout records, plus two templates that publish a selector to the settings registry. The
 * selector owns its item collection and appearance through unique_ptr, and each of them keeps a
 * non-owning back pointer to it. FDisplayList holds one record per placed item, giving its
 * rectangle, page, cell and span. The item collection is created in InitItems through the virtual
 * CreateItems, so each concrete selector's constructor must call InitItems before any item is
 * used. Four indices (selected, focused, hovered, down) track the interaction state and start at
 * -1.
 */
#pragma once
// A grid of Rows by Columns cells showing a collection of items the user
// picks from with the mouse or the keyboard. Items may span cells, be
// separators, hidden or disabled; every item state has its own fill and
// stroke. Only the items that fit on the first page are shown; the others
// count towards PageCount. The base of the bitmap and colour selectors.
#include <functional>
#include <memory>
#include <vector>

#include "chart/drawing/VivIzudeGraphics.h"
#include "chart/drawing/VivIzudeTypes.h"
#include "chart/drawing/win/VivIzudeGraphicsValues.h"
#include "chart/widgets/win/VivIzudeCustomControl.h"
#include "vcl/Classes.h"

// Forward declaration needed because the item and collection classes return the selector before it
// is defined.
class TVivIzudeCustomSelector;

// The appearance has one fill and stroke pair for each of these five states: Fill and Stroke serve
// isNormal, and the others are named after their state.
enum TVivIzudeCustomSelectorItemState { isNormal, isHover, isDown, isSelected, isDisabled };

// An item's span, visibility, separator flag and alignments affect layout. The inline setters for
// CanSelect, CanDeselect and Hint only store the value and ask for neither layout nor paint.
class TVivIzudeCustomSelectorItem : public TCollectionItem {
public:
  explicit TVivIzudeCustomSelectorItem(TCollection* Collection);
  ~TVivIzudeCustomSelectorItem() override;
  // The text alignments are not carried by this copy, which is why the items access template sets
  // them separately.
  void Assign(TPersistent* Source) override;

  // Spans count cells and default to 1, so an item fills one cell unless told otherwise.
  Integer RowSpan() const { return FRowSpan; }
  void SetRowSpan(Integer Value);
  Integer ColumnSpan() const { return FColumnSpan; }
  void SetColumnSpan(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Separator() const { return FSeparator; }
  void SetSeparator(bool Value);
  float SeparatorHeight() const { return FSeparatorHeight; }
  void SetSeparatorHeight(float Value);
  // The item owns the margins object. SetMargins copies the values of Value into that object
  // through Assign and does not take the pointer, so the caller keeps ownership of Value.
  TVivMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TVivMargins* Value) { FMargins->Assign(Value); }
  bool CanDeselect() const { return FCanDeselect; }
  void SetCanDeselect(bool Value) { FCanDeselect = Value; }
  bool CanSelect() const { return FCanSelect; }
  void SetCanSelect(bool Value) { FCanSelect = Value; }
  TVivIzudeGraphicsTextAlign VerticalTextAlign() const { return FVerticalTextAlign; }
  void SetVerticalTextAlign(TVivIzudeGraphicsTextAlign Value);
  TVivIzudeGraphicsTextAlign HorizontalTextAlign() const { return FHorizontalTextAlign; }
  void SetHorizontalTextAlign(TVivIzudeGraphicsTextAlign Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  TVivIzudeCustomSelectorItemState State() const;
  // The selector of the item's collection; none without a collection.
  TVivIzudeCustomSelector* Owner() const;

  // Public payload slots that callers can attach to an item. The two pointers are not freed by the
  // item.
  bool DataBoolean = false;
  String DataString;
  TObject* DataObject = nullptr;  // not owned
  NativeInt DataInteger = 0;
  void* DataPointer = nullptr;  // not owned

protected:
  // Protected so that a derived item class can ask its selector to lay out or paint again after
  // changing a value.
  void Relayout();
  void Repaint();

private:
  Integer FRowSpan = 1;
  Integer FColumnSpan = 1;
  bool FVisible = true;
  String FText;
  bool FEnabled = true;
  bool FSeparator = false;
  // Default height of 5 for a separator item.
  float FSeparatorHeight = 5;
  // Must be non-null before SetMargins runs, because that setter dereferences it.
  std::unique_ptr<TVivMargins> FMargins;
  bool FCanDeselect = true;
  bool FCanSelect = true;
  TVivIzudeGraphicsTextAlign FVerticalTextAlign = gtaCenter;
  TVivIzudeGraphicsTextAlign FHorizontalTextAlign = gtaCenter;
  String FHint;
};

// Add and Insert lay the selector out once the new item is whole.
class TVivIzudeCustomSelectorItems : public TCollection {
public:
  // The factory overload lets a descendant make the collection create its own item class; the
  // single-argument overload takes only the owner.
  TVivIzudeCustomSelectorItems(TVivIzudeCustomSelector* AOwner, TItemFactory AItemClass);
  explicit TVivIzudeCustomSelectorItems(TVivIzudeCustomSelector* AOwner);
  TVivIzudeCustomSelectorItem* Add();
  TVivIzudeCustomSelectorItem* Insert(Integer Index);
  // Typed access to the item at Index, so callers need no cast from TCollectionItem.
  TVivIzudeCustomSelectorItem* Items(Integer Index) const;
  TVivIzudeCustomSelector* Owner() const { return FOwner; }

protected:
  // TCollection calls this when one item changes, or with a null Item when the whole list changes.
  void Update(TCollectionItem* Item) override;

private:
  TVivIzudeCustomSelector* FOwner;  // not owned: the selector owns us
};

// Holds the look shared by all items: a fill and stroke per state, a separator stroke, a font, and
// the gaps between cells.
class TVivIzudeCustomSelectorAppearance : public TPersistent {
public:
  explicit TVivIzudeCustomSelectorAppearance(TVivIzudeCustomSelector* AOwner);
  ~TVivIzudeCustomSelectorAppearance() override;
  void Assign(TPersistent* Source) override;
  // Every fill and stroke solid in its default colour, the font black.
  void Reset();

  TVivIzudeGraphicsStroke* StrokeHover() const { return FStrokeHover.get(); }
  TVivIzudeGraphicsFill* FillDown() const { return FFillDown.get(); }
  // Vertical and horizontal gaps between cells; both default to 4.
  float VerticalSpacing() const { return FVerticalSpacing; }
  void SetVerticalSpacing(float Value);
  TVivIzudeGraphicsStroke* StrokeDown() const { return FStrokeDown.get(); }
  TVivIzudeGraphicsFill* FillSelected() const { return FFillSelected.get(); }
  float HorizontalSpacing() const { return FHorizontalSpacing; }
  void SetHorizontalSpacing(float Value);
  TVivIzudeGraphicsStroke* StrokeSelected() const { return FStrokeSelected.get(); }
  TVivIzudeGraphicsFill* Fill() const { return FFill.get(); }
  TVivIzudeGraphicsFill* FillHover() const { return FFillHover.get(); }
  TVivIzudeGraphicsStroke* Stroke() const { return FStroke.get(); }
  TVivIzudeGraphicsFill* FillDisabled() const { return FFillDisabled.get(); }
  TVivIzudeGraphicsStroke* StrokeDisabled() const { return FStrokeDisabled.get(); }
  TVivIzudeGraphicsStroke* SeparatorStroke() const { return FSeparatorStroke.get(); }
  TVivIzudeGraphicsFont* Font() const { return FFont.get(); }
  TVivIzudeCustomSelector* Owner() const { return FOwner; }

private:
  // Has the shape of a notify handler taking a sender, so it can be attached to the owned fills,
  // strokes and font.
  void Changed(TObject*);
  std::unique_ptr<TVivIzudeGraphicsStroke> FStrokeHover;
  std::unique_ptr<TVivIzudeGraphicsFill> FFillDown;
  float FVerticalSpacing = 4;
  std::unique_ptr<TVivIzudeGraphicsStroke> FStrokeDown;
  std::unique_ptr<TVivIzudeGraphicsFill> FFillSelected;
  float FHorizontalSpacing = 4;
  std::unique_ptr<TVivIzudeGraphicsStroke> FStrokeSelected;
  std::unique_ptr<TVivIzudeGraphicsFill> FFill;
  std::unique_ptr<TVivIzudeGraphicsFill> FFillHover;
  std::unique_ptr<TVivIzudeGraphicsStroke> FStroke;
  std::unique_ptr<TVivIzudeGraphicsFill> FFillDisabled;
  std::unique_ptr<TVivIzudeGraphicsStroke> FStrokeDisabled;
  std::unique_ptr<TVivIzudeGraphicsStroke> FSeparatorStroke;
  std::unique_ptr<TVivIzudeGraphicsFont> FFont;
  TVivIzudeCustomSelector* FOwner;  // not owned
};

// Where one item landed in the layout. The integer fields stay -1 and Item stays null until the
// record is filled, for example by GetDisplayItem.
struct TVivIzudeCustomSelectorDisplayItem {
  TRectF Rect;
  TVivIzudeCustomSelectorItem* Item = nullptr;  // not owned
  Integer PageIndex = -1;
  Integer Column = -1;
  Integer Row = -1;
  Integer ColumnSpan = -1;
  Integer RowSpan = -1;
};
using TVivIzudeCustomSelectorDisplayList = std::vector<TVivIzudeCustomSelectorDisplayItem>;

// One cell of the placement grid. TileSet marks a cell already covered by some item's block, and
// FindFreeCell searches a grid of these flags.
struct TVivIzudeCustomSelectorPositionItem {
  bool TileSet = false;
};
using TVivIzudeCustomSelectorItemPosArray = std::vector<std::vector<TVivIzudeCustomSelectorPositionItem>>;

using TVivIzudeCustomSelectorItemSelected = std::function<void(TObject* Sender, Integer AItemIndex)>;
using TVivIzudeCustomSelectorItemDeselected = std::function<void(TObject* Sender, Integer AItemIndex)>;
using TVivIzudeCustomSelectorItemClick = std::function<void(TObject* Sender, Integer AItemIndex)>;
using TVivIzudeCustomSelectorItemBeforeDrawBackground = std::function<void(
    TObject* Sender, TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex, bool& ADefaultDraw)>;
using TVivIzudeCustomSelectorItemAfterDrawBackground =
    std::function<void(TObject* Sender, TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex)>;
using TVivIzudeCustomSelectorItemBeforeDrawContent = TVivIzudeCustomSelectorItemBeforeDrawBackground;
using TVivIzudeCustomSelectorItemAfterDrawContent = TVivIzudeCustomSelectorItemAfterDrawBackground;
using TVivIzudeCustomSelectorItemBeforeDrawText =
    std::function<void(TObject* Sender, TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex,
                       String& AText, bool& ADefaultDraw)>;
using TVivIzudeCustomSelectorItemAfterDrawText = std::function<void(
    TObject* Sender, TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex, const String& AText)>;
using TVivIzudeCustomSelectorBeforeDraw =
    std::function<void(TObject* Sender, TVivIzudeGraphics* AGraphics, const TRectF& ARect, bool& ADefaultDraw)>;
using TVivIzudeCustomSelectorAfterDraw =
    std::function<void(TObject* Sender, TVivIzudeGraphics* AGraphics, const TRectF& ARect)>;

// Lays items out into pages of Rows by Columns cells, draws each placed item in layers, and turns
// mouse and keyboard input into hover, down, focus and selection changes.
class TVivIzudeCustomSelector : public TVivIzudeCustomControl {
public:
  explicit TVivIzudeCustomSelector(TComponent* AOwner);
  ~TVivIzudeCustomSelector() override;
  // The items, appearance, Rows and Columns of another selector.
  void Assign(TPersistent* Source) override;

  // Nested through FUpdateCount, so layout and paint requests can be batched between the outermost
  // pair of calls.
  void BeginUpdate() override;
  void EndUpdate() override;

  TVivIzudeCustomSelectorItems* Items() const { return FItems.get(); }
  // Copies the items of Value into the owned collection through Assign; the collection object
  // itself is never replaced.
  void SetItems(TVivIzudeCustomSelectorItems* Value) { FItems->Assign(Value); }
  TVivIzudeCustomSelectorAppearance* Appearance() const { return FAppearance.get(); }
  void SetAppearance(TVivIzudeCustomSelectorAppearance* Value) { FAppearance->Assign(Value); }
  Integer Columns() const { return FColumns; }
  // Rows and Columns default to 4, giving 16 cells per page; DoGridSizeChanged is the virtual hook
  // for a change of grid size.
  void SetColumns(Integer Value);
  Integer Rows() const { return FRows; }
  void SetRows(Integer Value);
  Integer SelectedItemIndex() const { return FSelectedItemIndex; }
  // Also focuses the item; fires no event.
  void SetSelectedItemIndex(Integer Value);
  Integer FocusedItemIndex() const { return FFocusedItemIndex; }
  Integer HoveredItemIndex() const { return FHoveredItemIndex; }
  Integer DownItemIndex() const { return FDownItemIndex; }
  Integer PageCount() const { return FPageCount; }
  // The page shown: the one holding the focused item (0 when none).
  Integer ActivePageIndex() const;
  // A read-only view of the stored layout. It is a reference to FDisplayList, so a caller must not
  // assume its contents survive a relayout.
  const TVivIzudeCustomSelectorDisplayList& DisplayList() const { return FDisplayList; }

  // The enabled non-separator item shown at the point; -1 when none.
  Integer XYToItem(float X, float Y) const;
  // Items have no separate invalid region, so this simply invalidates the whole control.
  void InvalidateItems() { Invalidate(); }
  String GetHintString() const override;
  bool HasHint() const override;
  void RegisterRuntimeClasses() override;
  String GetVersion() const override { return u"1.0.0.0"; }

  // Virtual layout and navigation hooks. The navigation methods each return an item index, and a
  // descendant can override them to change the keyboard order.
  virtual void GetDisplayItem(Integer AItemIndex, TVivIzudeCustomSelectorDisplayItem& ADisplayItem) const;
  virtual Integer NextSelectableItem() const;
  virtual Integer PreviousSelectableItem() const;
  virtual Integer SelectableItemBelow() const;
  virtual Integer SelectableItemAbove() const;
  virtual Integer FirstSelectableItem() const;
  virtual Integer LastSelectableItem() const;
  virtual void UpdateDisplayList();

  // OnBeforeDraw and OnAfterDraw are the control base's: they bracket the
  // whole paint once, and ADefaultDraw False leaves the items undrawn.

  // Set and read by the colour selector and its picker.
  bool BlockChange = false;
  bool ClosedRemotely = false;

  // Each event is an empty std::function by default, and each has a protected virtual Do method of
  // matching name that a descendant can override.
  TVivIzudeCustomSelectorItemBeforeDrawText OnItemBeforeDrawText;
  TVivIzudeCustomSelectorItemAfterDrawBackground OnItemAfterDrawBackground;
  TVivIzudeCustomSelectorItemSelected OnItemSelected;
  TVivIzudeCustomSelectorItemAfterDrawText OnItemAfterDrawText;
  TVivIzudeCustomSelectorItemBeforeDrawBackground OnItemBeforeDrawBackground;
  TVivIzudeCustomSelectorItemDeselected OnItemDeselected;
  TVivIzudeCustomSelectorItemClick OnItemClick;
  TVivIzudeCustomSelectorItemBeforeDrawContent OnItemBeforeDrawContent;
  TVivIzudeCustomSelectorItemAfterDrawContent OnItemAfterDrawContent;

protected:
  // Called by the constructor of each concrete selector (a base constructor
  // cannot reach a descendant's factory).
  void InitItems();
  // Virtual factory called from InitItems; a descendant returns its own collection type here.
  virtual std::unique_ptr<TVivIzudeCustomSelectorItems> CreateItems();
  virtual void DoGridSizeChanged() {}
  // The grid height is Height minus this offset. A descendant returning 20 on a control 100 high
  // leaves 80 for the cells, while the content width stays the full Width.
  virtual float GetTopOffset() const { return 0; }
  virtual float GetContentWidth() const { return static_cast<float>(Width()); }
  virtual float GetContentHeight() const { return static_cast<float>(Height()) - GetTopOffset(); }
  virtual void DoItemSelected(Integer AItemIndex);
  virtual void DoItemClick(Integer AItemIndex);
  virtual void DoItemDeselected(Integer AItemIndex);
  virtual void DoItemBeforeDrawBackground(TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex,
                                          bool& ADefaultDraw);
  virtual void DoItemAfterDrawBackground(TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex);
  virtual void DoItemBeforeDrawContent(TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex,
                                       bool& ADefaultDraw);
  virtual void DoItemAfterDrawContent(TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex);
  virtual void DoItemBeforeDrawText(TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex,
                                    String& AText, bool& ADefaultDraw);
  virtual void DoItemAfterDrawText(TVivIzudeGraphics* AGraphics, const TRectF& ARect, Integer AItemIndex,
                                   const String& AText);
  // DrawItem and its background, content and text methods are separate virtuals, so a descendant
  // can replace a single layer and keep the rest.
  virtual void DrawItems(TVivIzudeGraphics* AGraphics);
  virtual void DrawItem(TVivIzudeGraphics* AGraphics, const TVivIzudeCustomSelectorDisplayItem& ADisplayItem);
  virtual void DrawItemBackground(TVivIzudeGraphics* AGraphics, const TVivIzudeCustomSelectorDisplayItem& ADisplayItem);
  virtual void DrawItemContent(TVivIzudeGraphics* AGraphics, const TVivIzudeCustomSelectorDisplayItem& ADisplayItem);
  virtual void DrawItemText(TVivIzudeGraphics* AGraphics, const TVivIzudeCustomSelectorDisplayItem& ADisplayItem);
  // Empty hook a descendant can use to set its default items or look.
  virtual void InitializeDefault() {}

  void ApplyStyle() override;
  void ResetToDefaultStyle() override;
  // These input handlers are where the hovered, down, focused and selected indices are changed.
  void HandleMouseLeave() override;
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
  void HandleMouseMove(TShiftState Shift, float X, float Y) override;
  void HandleMouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
  void HandleKeyDown(Word& Key, TShiftState Shift) override;
  void HandleKeyUp(Word& Key, TShiftState Shift) override;
  void UpdateControlAfterResize() override;
  void Draw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) override;

  // Protected, unlike SetSelectedItemIndex, so that input handling inside the class and its
  // descendants can drive selection.
  void SelectItem(Integer AItemIndex);

private:
  // Takes a layout record rather than an index, so selectability is judged on the placed item.
  bool IsSelectable(const TVivIzudeCustomSelectorDisplayItem& D) const;
  // The first free cell at or after (ARow, ACol) that holds the item's
  // block; false when none is left on the page.
  bool FindFreeCell(const TVivIzudeCustomSelectorItemPosArray& AGrid, Integer AItemIndex, Integer& ARow,
                    Integer& ACol) const;

  TVivIzudeCustomSelectorDisplayList FDisplayList;
  // Depth of BeginUpdate nesting; zero means no update is in progress.
  Integer FUpdateCount = 0;
  std::unique_ptr<TVivIzudeCustomSelectorItems> FItems;
  Integer FRows = 4;
  Integer FColumns = 4;
  // Stays 0 until a layout has counted pages.
  Integer FPageCount = 0;
  std::unique_ptr<TVivIzudeCustomSelectorAppearance> FAppearance;
  // Each index is -1 while no item is in that state.
  Integer FSelectedItemIndex = -1;
  Integer FFocusedItemIndex = -1;
  Integer FHoveredItemIndex = -1;
  Integer FDownItemIndex = -1;
};

// Adds nothing but the published setters; the concrete selectors derive
// from it.
class TVivIzudeDefaultSelector : public TVivIzudeCustomSelector {
public:
  using TVivIzudeCustomSelector::TVivIzudeCustomSelector;
};

// Registers the selector base, its appearance, item and item collection
// with the settings registry; once, however often it is called.
void RegisterVivIzudeCustomSelectorClasses();

// The settings access of a selector's item collection: a loaded document
// replaces the items, and an element of another class is refused by name.
// The item copy leaves the text alignments alone, so they follow here.
template <class TItems, class TItem>
TVivIzudeCollectionAccess VivIzudeSelectorItemsAccess(const String& AItemClassName) {
  // The class name is captured by value because the lambda outlives this call. Each source element
  // is added to the end of the collection as a fresh item, then copied.
  return VivIzudeCollectionAccessOf<TItems>([AItemClassName](TItems* Items, TObject* Source) {
    TItem* From = VivIzudeCollectionItemOf<TItem>(Source, AItemClassName);
    TItem* Item = Items->Add();
    Item->Assign(From);
    Item->SetVerticalTextAlign(From->VerticalTextAlign());
    Item->SetHorizontalTextAlign(From->HorizontalTextAlign());
  });
}

// What every published selector publishes: the grid, its items and look.
template <class T, class TItems>
void VivIzudeAddSelectorProperties(TVivIzudeClassBuilder<T>& B) {
  using S = TVivIzudeCustomSelector;
  // Item and appearance accessors are declared on the base, so each member pointer is cast to T's
  // type. Items is taken from T instead, so T must declare an Items() returning TItems*. Of the
  // item events, OnItemDeselected and OnItemClick are not published.
  B.Object(u"Appearance", static_cast<TVivIzudeCustomSelectorAppearance* (T::*)() const>(&S::Appearance))
      .Property(u"Rows", static_cast<Integer (T::*)() const>(&S::Rows), static_cast<void (T::*)(Integer)>(&S::SetRows))
      .Property(u"Columns", static_cast<Integer (T::*)() const>(&S::Columns),
                static_cast<void (T::*)(Integer)>(&S::SetColumns))
      .Object(u"Items", static_cast<TItems* (T::*)() const>(&T::Items))
      .Property(u"SelectedItemIndex", static_cast<Integer (T::*)() const>(&S::SelectedItemIndex),
                static_cast<void (T::*)(Integer)>(&S::SetSelectedItemIndex))
      .Event(u"OnItemSelected")
      .Event(u"OnItemBeforeDrawBackground")
      .Event(u"OnItemAfterDrawBackground")
      .Event(u"OnItemBeforeDrawContent")
      .Event(u"OnItemAfterDrawContent")
      .Event(u"OnItemBeforeDrawText")
      .Event(u"OnItemAfterDrawText");
}
