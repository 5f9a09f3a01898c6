/*
 * Implements a tool bar control that lays out child elements in rows and columns, along with the
 * dock panel that holds such bars and the registration of their persisted settings. Setters,
 * alignment and element callbacks all funnel into UpdateControls, which runs LayOutElements, then
 * PlaceOptionsMenuButton, then SizeToLayout, guarded by FBlockUpdate so that the SetBounds calls
 * it makes cannot start a nested layout. The options menu lists the children and lets the user
 * hide or restore each one through ToggleControl; hidden controls are kept in FHiddenControls with
 * their former index. Compact mode detaches every child into FCompactControls and shows them on
 * demand in a popup holding a tool bar copy, handing them back when the popup closes. The dock
 * panel clamps its tool bars inside its margins, pushes overlapping ones apart and sizes its
 * height to fit them.
 */
#include "chart/widgets/win/VivIzudeToolBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/drawing/VivIzudeUtils.h"
#include "chart/widgets/VivIzudePersistence.h"
#include "chart/widgets/VivIzudeStyles.h"
#include "rtl/ScopeExit.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Store.h"

namespace {

// std::nearbyint follows the current rounding mode; under the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
Integer RoundI(double V) { return static_cast<Integer>(std::nearbyint(V)); }
// Packs red into the low byte, green into the next and blue into the third, so Rgb(1, 2, 3) is
// 0x030201.
constexpr TColor Rgb(Byte R, Byte G, Byte B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }

// The fill's update guard is held around both changes, so the kind and colour are set as one
// guarded update of the fill.
void SetSolid(TVivIzudeGraphicsFill* F, TColor C) {
  const TUpdateGuard Update(*F);
  F->SetKind(gfkSolid);
  F->SetColor(C);
}

// Makes a gradient running from C to To, with kind and both colours set under one update guard.
void SetGradient(TVivIzudeGraphicsFill* F, TColor C, TColor To) {
  const TUpdateGuard Update(*F);
  F->SetKind(gfkGradient);
  F->SetColor(C);
  F->SetColorTo(To);
}

// Moves every edge inward by D, so {0, 0, 100, 40} shrunk by 2 is {2, 2, 98, 38}; a negative D
// grows the rectangle instead.
TRectF Shrunk(const TRectF& R, float D) { return {R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// The caption is measured and drawn inside the bar shrunk by this much on
// every side; its band at the bottom is its height and that inset above and
// below it.
constexpr float CaptionInset = 2;
// With a caption 14 pixels high, the band is 14 + 4 = 18 pixels.
constexpr float CaptionBandExtra = 2 * CaptionInset;
// A bar with a caption is at least the caption's width and 4 pixels on each
// side of it.
constexpr float CaptionWidthExtra = 8;
// The first element's gap from the drag grip when the horizontal spacing
// gives none.
constexpr Integer GripGapWithoutSpacing = 3;
bool Inside(const TRectF& R, float X, float Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// Margins count only for a control that aligns with them.
struct TSideMargins {
  // Left, top, right and bottom margins, all zero by default.
  Integer L = 0, T = 0, R = 0, B = 0;
};
// Returns all zeros unless the control aligns with its margins, so layout code can add these
// values unconditionally.
TSideMargins MarginsOf(TControl* C) {
  if (!C->AlignWithMargins()) return {};
  return {C->Margins()->Left(), C->Margins()->Top(), C->Margins()->Right(), C->Margins()->Bottom()};
}

}  // namespace

// ---------------------------------------------------------------- appearance

TVivIzudeToolBarAppearance::TVivIzudeToolBarAppearance(TVivIzudeCustomToolBar* AOwner)
    : FOwner(AOwner),
      FFill(std::make_unique<TVivIzudeGraphicsFill>()),
      FStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, 0x808080)),
      FSeparatorStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, 0xFFFFFF)) {
  // Colours are reset before the change handlers are attached, so these first assignments reach no
  // handler and never call into the owner while it is still being constructed.
  ResetColors();
  FFill->OnChanged = [this](TObject*) { FOwner->Invalidate(); };
  FStroke->OnChanged = [this](TObject*) { FOwner->Invalidate(); };
  FSeparatorStroke->OnChanged = [this](TObject*) { FOwner->Invalidate(); };
}

// Detaches the handlers so that a change raised while the sub-objects are torn down cannot call
// back into the owner.
TVivIzudeToolBarAppearance::~TVivIzudeToolBarAppearance() {
  FFill->OnChanged = nullptr;
  FStroke->OnChanged = nullptr;
  FSeparatorStroke->OnChanged = nullptr;
}

// Restores the grip colour, the white-to-grey gradient fill and the solid outer stroke; spacing,
// flags and the separator stroke keep their values.
void TVivIzudeToolBarAppearance::ResetColors() {
  FDragGripColor = 0xD3D3D3;
  SetGradient(FFill.get(), 0xFFFFFF, Rgb(230, 230, 230));
  const TUpdateGuard Update(*FStroke);
  FStroke->SetKind(gskSolid);
  FStroke->SetColor(0x808080);
}

// A source that is not a tool bar appearance is ignored. Sub-objects are copied through their own
// Assign, while the plain fields are written directly, so spacing and flag changes trigger no
// layout here and the caller must refresh the owner.
void TVivIzudeToolBarAppearance::Assign(TPersistent* Source) {
  auto* A = dynamic_cast<TVivIzudeToolBarAppearance*>(Source);
  if (!A) return;
  FFill->Assign(A->FFill.get());
  FStroke->Assign(A->FStroke.get());
  FSeparatorStroke->Assign(A->FSeparatorStroke.get());
  FVerticalSpacing = A->FVerticalSpacing;
  FHorizontalSpacing = A->FHorizontalSpacing;
  FDragGripColor = A->FDragGripColor;
  FDragGrip = A->FDragGrip;
  FFlatStyle = A->FFlatStyle;
  FSeparator = A->FSeparator;
}

// Store reports whether the value changed; spacing and the drag grip move children, so they need a
// full layout rather than a repaint.
void TVivIzudeToolBarAppearance::SetHorizontalSpacing(float Value) {
  if (Store(FHorizontalSpacing, Value)) FOwner->UpdateControls();
}

void TVivIzudeToolBarAppearance::SetVerticalSpacing(float Value) {
  if (Store(FVerticalSpacing, Value)) FOwner->UpdateControls();
}

void TVivIzudeToolBarAppearance::SetDragGrip(bool Value) {
  if (Store(FDragGrip, Value)) FOwner->UpdateControls();
}

// The grip colour and the separator only affect painting, so a repaint is enough.
void TVivIzudeToolBarAppearance::SetDragGripColor(TColor Value) {
  if (Store(FDragGripColor, Value)) FOwner->Invalidate();
}

void TVivIzudeToolBarAppearance::SetSeparator(bool Value) {
  if (Store(FSeparator, Value)) FOwner->Invalidate();
}

void TVivIzudeToolBarAppearance::SetFlatStyle(bool Value) {
  // Flat style is pushed down to child buttons and nested bars by the owner.
  if (Store(FFlatStyle, Value)) FOwner->UpdateFlatStyle();
}

// ---------------------------------------------------------------- options menu settings

void TVivIzudeToolBarOptionsMenu::Assign(TPersistent* Source) {
  // Only ShowButton goes through its setter, because it must add the button to the owner or remove
  // it; the other settings are copied as plain values.
  auto* O = dynamic_cast<TVivIzudeToolBarOptionsMenu*>(Source);
  if (!O) return;
  FShowItemText = O->FShowItemText;
  FShowItemBitmap = O->FShowItemBitmap;
  SetShowButton(O->FShowButton);
  FItemBitmapWidth = O->FItemBitmapWidth;
  FAutoItemBitmapWidth = O->FAutoItemBitmapWidth;
}

// The button is fetched through GetOptionsMenuButtonControl, which may first rebuild it with the
// current class; its visibility and parent then follow Value, and the layout is redone so the
// space it occupied is freed or reserved.
void TVivIzudeToolBarOptionsMenu::SetShowButton(bool Value) {
  if (!Store(FShowButton, Value)) return;
  auto* B = FOwner->GetOptionsMenuButtonControl();
  B->SetVisible(Value);
  B->SetParent(Value ? FOwner : nullptr);
  FOwner->UpdateControls();
}

// ---------------------------------------------------------------- tool bar

TVivIzudeCustomToolBar::TVivIzudeCustomToolBar(TComponent* AOwner)
    : TVivIzudeCustomControl(AOwner),
      FCompactAppearance(std::make_unique<TVivIzudeToolBarCompactAppearance>(nullptr)),
      FQuickMenuButtonAppearance(std::make_unique<TVivIzudeToolBarQuickMenuButtonAppearance>(nullptr)),
      FAppearance(std::make_unique<TVivIzudeToolBarAppearance>(this)),
      FOptionsMenu(std::make_unique<TVivIzudeToolBarOptionsMenu>(this)),
      FFont(std::make_unique<TVivIzudeGraphicsFont>()),
      FCompactBitmaps(std::make_unique<TVivScaledBitmaps>(this)),
      FCompactExpanderBitmaps(std::make_unique<TVivScaledBitmaps>(this)),
      FQuickMenuButtonBitmaps(std::make_unique<TVivScaledBitmaps>(this)) {
  // Auto-sizing is on by default, so SizeToLayout resizes a new bar to fit its children.
  FAutoSize = true;
  // Appearance, font and bitmap changes only repaint; a change to the compact bitmaps also
  // recomputes whether the compact face shows a bitmap.
  FCompactAppearance->OnChange = [this](TObject*) { Invalidate(); };
  FQuickMenuButtonAppearance->OnChange = [this](TObject*) { Invalidate(); };
  FCompactBitmaps->OnChange = [this](TObject*) { CompactBitmapsChanged(); };
  FFont->OnChanged = [this](TObject*) { Invalidate(); };

  // The options button must exist before the first UpdateControls call, which does nothing while
  // FOptionsMenuButton is null.
  MakeOptionsMenuButton(GetOptionsMenuButtonClass());
  FAutoOptionsMenu = new TPopupMenu(this);
  // The arrow drawn at the bottom of the compact face, at scale 1.
  FCompactExpanderBitmaps->AddBitmapFromResource(u"VIVIZUDEGRAPHICSDOWN", 1.0f);
  // The popup opened from the compact face, placed relative to this bar; closing it sends the
  // borrowed children back through CompactPopupClosed.
  FCompactPopup = new TVivCToolBarPopup(this);
  FCompactPopup->SetPlacementControl(this);
  FCompactPopup->OnClosePopup = [this](TObject* Sender) { CompactPopupClosed(Sender); };
  FQuickMenuButtonBitmaps->AddBitmapFromResource(u"VIVIZUDETOOLBARQUICKMENU", 1.0f);
  // A new bar is sized at once, before any child asks for a layout.
  UpdateControls();
}

// Builds the options button from AClass and replaces any existing one. The button is never stored
// or copied, aligns with 3-pixel margins, is 17 pixels wide with no text and fixed fills, carries
// the same bitmaps in its normal, disabled and hover lists, and routes clicks to
// OptionsMenuButtonClick.
void TVivIzudeCustomToolBar::MakeOptionsMenuButton(
    TVivIzudeToolBarElementClass<TVivIzudeToolBarDropDownButton> AClass) {
  TVivIzudeToolBarDropDownButton* Old = FOptionsMenuButton;
  // Forgotten first: its removal must not clear the new one.
  FOptionsMenuButton = nullptr;
  // The class is recorded before the new button is built, so UseOptionsMenuButtonClass sees a
  // match from here on and does not rebuild again.
  FOptionsMenuButtonClass = AClass;
  delete Old;
  auto* B = AClass(this);
  // Not stored keeps it out of persisted settings; not copyable makes Assign skip it when copying
  // children.
  B->SetStored(false);
  B->SetCanCopy(false);
  B->SetAlignWithMargins(true);
  B->Margins()->SetBounds(3, 3, 3, 3);
  B->SetWidth(17);
  B->SetText(u"");
  auto* A = B->Appearance();
  SetSolid(A->NormalFill(), 0xD3D3D3);
  A->SetShowInnerStroke(false);
  A->SetRounding(0);
  SetSolid(A->HoverFill(), Rgb(173, 216, 230));
  SetSolid(A->DownFill(), Rgb(176, 196, 222));
  SetSolid(A->DisabledFill(), 0xD3D3D3);
  B->OnClick = [this](TObject* Sender) { OptionsMenuButtonClick(Sender); };
  // Each list gets a normal bitmap at scale 1.0 and a larger one at scale 1.5.
  for (auto* L : {B->Bitmaps(), B->DisabledBitmaps(), B->HoverBitmaps()}) {
    L->AddBitmapFromResource(u"VIVIZUDETOOLBAROPTIONSMENU", 1.0f);
    L->AddBitmapFromResource(u"VIVIZUDETOOLBAROPTIONSMENULARGE", 1.5f);
  }
  // Published only once fully configured, so layout never sees a half-built button.
  FOptionsMenuButton = B;
}

// Returns true only when the button was rebuilt because GetOptionsMenuButtonClass now returns
// another class; during destruction it never rebuilds.
bool TVivIzudeCustomToolBar::UseOptionsMenuButtonClass() {
  if (IsDestroying()) return false;
  const auto Class = GetOptionsMenuButtonClass();
  if (Class == FOptionsMenuButtonClass) return false;
  MakeOptionsMenuButton(Class);
  return true;
}

// Always returns a button of the current class, rebuilding it first when the class has changed.
TVivIzudeToolBarDropDownButton* TVivIzudeCustomToolBar::GetOptionsMenuButtonControl() {
  // The layout parents a new button (when the menu shows one) and places it.
  if (UseOptionsMenuButtonClass()) UpdateControls();
  return FOptionsMenuButton;
}

// Detaches handlers from owned objects and drops the free notifications this bar registered with
// components it does not own; the block keeps any late call from running a layout.
TVivIzudeCustomToolBar::~TVivIzudeCustomToolBar() {
  FCompactBitmaps->OnChange = nullptr;
  FFont->OnChanged = nullptr;
  if (FCustomOptionsMenu) FCustomOptionsMenu->RemoveFreeNotification(this);
  if (FBitmapContainer) FBitmapContainer->RemoveFreeNotification(this);
  FBlockUpdate = true;
}

void TVivIzudeCustomToolBar::BeforeDestruction() {
  // Children go before this bar's own state: no layout may run on the way,
  // and no element may call back into it.
  FBlockUpdate = true;
  // The dock panel's hook is dropped so the bar's own teardown cannot trigger a panel layout.
  OnUpdateDockPanel = nullptr;
  if (FCompactPopup) FCompactPopup->OnClosePopup = nullptr;
  // Children parented to the bar still hold callbacks into it.
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(Controls(I))) {
      E->OnUpdateToolBar = nullptr;
      E->OnUpdateToolBarControl = nullptr;
    }
  // Hidden and compact controls are not parented to the bar but can still hold its callbacks from
  // an earlier layout.
  for (auto* L : {&FHiddenControls, &FCompactControls})
    for (auto& Entry : *L)
      if (auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(Entry->Control)) {
        E->OnUpdateToolBar = nullptr;
        E->OnUpdateToolBarControl = nullptr;
      }
  TVivIzudeCustomControl::BeforeDestruction();
}

String TVivIzudeCustomToolBar::GetVersion() const { return FormatVersionString(1, 0, 1, 3); }

// On removal, every reference to the freed component is cleared, including entries in the hidden
// and compact lists; those entries stay with a null Control, and the code that walks them skips
// such entries.
void TVivIzudeCustomToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TVivIzudeCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FCustomOptionsMenu) FCustomOptionsMenu = nullptr;
  if (AComponent == FOptionsMenuButton) FOptionsMenuButton = nullptr;
  if (AComponent == FCompactPopup) FCompactPopup = nullptr;
  if (AComponent == FBitmapContainer) FBitmapContainer = nullptr;
  for (auto* L : {&FHiddenControls, &FCompactControls})
    for (auto& E : *L)
      if (E->Control == AComponent) E->Control = nullptr;
}

// The free notification moves from the old menu to the new one, so Notification clears the pointer
// if the menu is freed; no repaint is needed because the menu only shows on demand.
void TVivIzudeCustomToolBar::SetCustomOptionsMenu(TPopupMenu* Value) {
  if (FCustomOptionsMenu == Value) return;
  if (FCustomOptionsMenu) FCustomOptionsMenu->RemoveFreeNotification(this);
  FCustomOptionsMenu = Value;
  if (FCustomOptionsMenu) FCustomOptionsMenu->FreeNotification(this);
}

// Shared body for boolean settings that affect layout: a change triggers a full layout.
void TVivIzudeCustomToolBar::SetFlag(bool& Field, bool Value) {
  if (Store(Field, Value)) UpdateControls();
}

void TVivIzudeCustomToolBar::SetMinimumWidth(float Value) {
  if (Store(FMinimumWidth, Value)) UpdateControls();
}

// The caption changes the height of the text band and the minimum width, so both a layout and a
// repaint are needed.
void TVivIzudeCustomToolBar::SetText(const String& Value) {
  if (!Store(FText, Value)) return;
  UpdateControls();
  Invalidate();
}

void TVivIzudeCustomToolBar::SetTrimming(TVivIzudeGraphicsTextTrimming Value) {
  if (!Store(FTrimming, Value)) return;
  UpdateControls();
  Invalidate();
}

// Horizontal alignment only moves the text inside its band, so a repaint is enough, unlike the
// vertical alignment and trimming setters.
void TVivIzudeCustomToolBar::SetHorizontalTextAlign(TVivIzudeGraphicsTextAlign Value) {
  if (Store(FHorizontalTextAlign, Value)) Invalidate();
}

void TVivIzudeCustomToolBar::SetVerticalTextAlign(TVivIzudeGraphicsTextAlign Value) {
  if (!Store(FVerticalTextAlign, Value)) return;
  UpdateControls();
  Invalidate();
}

// Only elements parented to the bar get the new state; controls currently hidden or held for
// compact mode keep their old one.
void TVivIzudeCustomToolBar::SetState(TVivIzudeToolBarElementState Value) {
  if (!Store(FState, Value)) return;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(Controls(I))) E->SetState(Value);
}

// Applied at once only while compact; otherwise the value is used the next time compact mode is
// entered.
void TVivIzudeCustomToolBar::SetCompactWidth(float Value) {
  if (!Store(FCompactWidth, Value)) return;
  if (FCompact) SetWidth(RoundI(Value));
}

// These compact-face setters assign and repaint even when the value is unchanged.
void TVivIzudeCustomToolBar::SetCompactBitmapVisible(bool Value) {
  FCompactBitmapVisible = Value;
  Invalidate();
}

void TVivIzudeCustomToolBar::SetCompactBitmapSize(float Value) {
  FCompactBitmapSize = Value;
  Invalidate();
}

void TVivIzudeCustomToolBar::SetCompactAutoBitmapSize(bool Value) {
  FCompactAutoBitmapSize = Value;
  Invalidate();
}

// Same free-notification hand-over as for the custom menu, followed by a repaint because the
// compact bitmap may come from the container.
void TVivIzudeCustomToolBar::SetBitmapContainer(TVivIzudeBitmapContainer* Value) {
  if (FBitmapContainer == Value) return;
  if (FBitmapContainer) FBitmapContainer->RemoveFreeNotification(this);
  FBitmapContainer = Value;
  if (FBitmapContainer) FBitmapContainer->FreeNotification(this);
  Invalidate();
}

void TVivIzudeCustomToolBar::SetQuickMenuButton(bool Value) {
  FQuickMenuButton = Value;
  Invalidate();
}

// The compact bitmap is shown exactly when the first scaled bitmap resolves to a non-empty
// picture, which overrides any earlier SetCompactBitmapVisible call.
void TVivIzudeCustomToolBar::CompactBitmapsChanged() {
  FCompactBitmapVisible =
      !IsPictureEmpty(TVivIzudeGraphics::GetScaledBitmap(FCompactBitmaps.get(), 0, FBitmapContainer));
  Invalidate();
}

// Changing is computed before the base call, because afterwards Visible() already equals Value;
// the dock panel is told only about a real change.
void TVivIzudeCustomToolBar::SetVisible(bool Value) {
  const bool Changing = Visible() != Value;
  TVivIzudeCustomControl::SetVisible(Value);
  if (Changing) DoUpdateDockPanel();
}

// The panel installs this hook in ClampControls, so a bar outside a dock panel calls nothing.
void TVivIzudeCustomToolBar::DoUpdateDockPanel() {
  if (OnUpdateDockPanel) OnUpdateDockPanel(this);
}

void TVivIzudeCustomToolBar::DoQuickMenuButtonClick() {
  if (OnQuickMenuButtonClick) OnQuickMenuButtonClick(this);
}

void TVivIzudeCustomToolBar::DoOptionsMenuCustomize(TPopupMenu* APopupMenu) {
  if (OnOptionsMenuCustomize) OnOptionsMenuCustomize(this, APopupMenu);
}

void TVivIzudeCustomToolBar::DoOptionsMenuItemCustomize(TControl* AControl, TMenuItem* AMenuItem) {
  if (OnOptionsMenuItemCustomize) OnOptionsMenuItemCustomize(this, AControl, AMenuItem);
}

void TVivIzudeCustomToolBar::DoOptionsMenuItemCanShow(TControl* AControl, bool& ACanShowItem) {
  if (OnOptionsMenuItemCanShow) OnOptionsMenuItemCanShow(this, AControl, ACanShowItem);
}

void TVivIzudeCustomToolBar::DoDragGripMoving(double DeltaX, double DeltaY) {
  if (OnDragGripMoving) OnDragGripMoving(this, DeltaX, DeltaY);
}

// Only direct children are updated: default buttons directly, and nested tool bars through their
// own appearance, whose setter cascades further; hidden and compact controls are not touched.
void TVivIzudeCustomToolBar::UpdateFlatStyle() {
  for (Integer I = 0; I < ControlCount(); ++I) {
    if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(Controls(I)))
      B->Appearance()->SetFlatStyle(FAppearance->FlatStyle());
    else if (auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(Controls(I)))
      T->Appearance()->SetFlatStyle(FAppearance->FlatStyle());
  }
  Invalidate();
}

// Elements keep their index in their own field, while any other control keeps it in Tag;
// LayOutElements writes these indices and the options menu sorts by them.
Integer TVivIzudeCustomToolBar::ControlIndexOf(TControl* C) const {
  if (auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(C)) return E->ControlIndex();
  return static_cast<Integer>(C->Tag);
}

void TVivIzudeCustomToolBar::SetControlIndexOf(TControl* C, Integer Index) {
  if (auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(C))
    E->SetControlIndex(Index);
  else
    C->Tag = Index;
}

// Parenting appends at the end, so to land at AIndex every later child is detached and re-attached
// behind it. With children A, B, C and X inserted at 1, After is B, C; detaching gives A, X and
// re-attaching gives A, X, B, C. A negative index simply appends, and an index past the end leaves
// After empty.
void TVivIzudeCustomToolBar::InsertControl(TControl* AControl, Integer AIndex) {
  AControl->SetParent(this);
  if (AIndex >= 0) {
    // Re-inserting at the wanted place: the children after it follow.
    std::vector<TControl*> After;
    for (Integer I = AIndex; I < ControlCount(); ++I)
      if (Controls(I) != AControl) After.push_back(Controls(I));
    for (auto* C : After) C->SetParent(nullptr);
    for (auto* C : After) C->SetParent(this);
  }
  // Called for every insertion, including re-insertions made by ToggleControl and Assign.
  if (OnInternalInsertControl) OnInternalInsertControl(AControl);
}

// Inserts under the update block, then runs one layout afterwards instead of one per parent
// change.
void TVivIzudeCustomToolBar::AddCustomControl(TControl* AControl, Integer AIndex) {
  // While compact the block stays: the face keeps its width.
  {
    const TFlagScope Block(FBlockUpdate);
    InsertControl(AControl, AIndex);
  }
  UpdateControls();
}

// A width or height of -1 keeps the button class's default size, and an empty resource name adds
// no bitmap. Each given resource goes into the normal, disabled and hover lists, and the button is
// inserted under the block before a single layout runs.
TVivIzudeToolBarButton* TVivIzudeCustomToolBar::AddButton(float AWidth, float AHeight, const String& AResource,
                                                          const String& AResourceLarge, const String& AText,
                                                          Integer AIndex) {
  TVivIzudeToolBarButton* B = nullptr;
  {
    const TFlagScope Block(FBlockUpdate);
    B = GetButtonClass()(this);
    B->Appearance()->SetFlatStyle(FAppearance->FlatStyle());
    B->SetText(AText);
    // Sizes are rounded to whole pixels.
    if (AWidth != -1) B->SetWidth(RoundI(AWidth));
    if (AHeight != -1) B->SetHeight(RoundI(AHeight));
    for (auto* L : {B->Bitmaps(), B->DisabledBitmaps(), B->HoverBitmaps()}) {
      if (!AResource.empty()) L->AddBitmapFromResource(AResource, 1.0f);
      if (!AResourceLarge.empty()) L->AddBitmapFromResource(AResourceLarge, 1.5f);
    }
    InsertControl(B, AIndex);
  }
  UpdateControls();
  return B;
}

// These helpers delegate to AddElement with the class returned by the matching Get...Class method.
TVivIzudeToolBarSeparator* TVivIzudeCustomToolBar::AddSeparator(Integer AIndex) {
  return AddElement(GetSeparatorClass(), AIndex);
}

TVivIzudeToolBarFontNamePicker* TVivIzudeCustomToolBar::AddFontNamePicker(Integer AIndex) {
  return AddElement(GetFontNamePickerClass(), AIndex);
}

TVivIzudeToolBarFontSizePicker* TVivIzudeCustomToolBar::AddFontSizePicker(Integer AIndex) {
  return AddElement(GetFontSizePickerClass(), AIndex);
}

TVivIzudeToolBarColorPicker* TVivIzudeCustomToolBar::AddColorPicker(Integer AIndex) {
  return AddElement(GetColorPickerClass(), AIndex);
}

TVivIzudeToolBarItemPicker* TVivIzudeCustomToolBar::AddItemPicker(Integer AIndex) {
  return AddElement(GetItemPickerClass(), AIndex);
}

TVivIzudeToolBarBitmapPicker* TVivIzudeCustomToolBar::AddBitmapPicker(Integer AIndex) {
  return AddElement(GetBitmapPickerClass(), AIndex);
}

// True when any button parented directly to the bar has its drop-down popup open.
bool TVivIzudeCustomToolBar::DropDownActive() const {
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(Controls(I)))
      if (B->GetPopupControl()->IsOpen()) return true;
  return false;
}

// Every alignment pass of the base control is followed by this bar's own layout, which returns
// early while a layout is already running.
void TVivIzudeCustomToolBar::AlignControls(TControl* AControl) {
  TVivIzudeCustomControl::AlignControls(AControl);
  UpdateControls();
}

// Measures the caption on a 1×1 scratch canvas with the same rectangle that DrawToolBarText uses
// (shifted right by 3 when large or 2 otherwise for the grip, then inset by 2), so the measured
// height matches the drawn band. Empty text gives {0, 0} and therefore no band.
TSizeF TVivIzudeCustomToolBar::GetTextSize() {
  if (FText.empty()) return {0, 0};
  auto G = TVivIzudeGraphics::CreateBitmapCanvas(1, 1, FNativeCanvas);
  G->SetFont(FFont.get());
  TRectF R = LocalRect();
  if (FAppearance->DragGrip()) R.Left += FState == esLarge ? 3 : 2;
  return G->CalculateTextSize(FText, Shrunk(R, CaptionInset), FWordWrapping, true);
}

// The painted grip starts 3 pixels in and ends at 6 × F; the hit area is the whole bar height and
// 8 × F wide. Normal state on a 40-pixel bar: paint {3, 3, 6, 37}, hit {0, 0, 8, 40}; large state:
// paint right 10.5, hit width 14.
TRectF TVivIzudeCustomToolBar::GetDragGripRect(bool APaint) const {
  const TRectF L = LocalRect();
  const float F = FState == esLarge ? 1.75f : 1.0f;
  if (APaint) return {L.Left + 3, L.Top + 3, L.Left + 6 * F, L.Bottom - 3};
  return {L.Left, L.Top, L.Left + 8 * F, L.Bottom};
}

namespace {

// The first child after index I that takes part in the layout: visible,
// and not Skip (the options-menu button, placed on its own).
TControl* NextLaidOut(const std::vector<TControl*>& Kids, std::size_t I, const TControl* Skip) {
  for (std::size_t J = I + 1; J < Kids.size(); ++J)
    if (Kids[J] != Skip && Kids[J]->Visible()) return Kids[J];
  return nullptr;
}

}  // namespace

// The children from the left in rows: small buttons stack in a column
// while they fit the bar's height, an element marked last ends its row.
// The children are numbered anew, the options-menu button left out.
TVivIzudeCustomToolBar::TToolBarLayout TVivIzudeCustomToolBar::LayOutElements() {
  // Start of the cursor. With spacing 2 and a grip in normal state, X = 2 + 6 = 8; with horizontal
  // spacing 0 it is 0 + 6 + 3 = 9.
  const Integer Hs = RoundI(FAppearance->HorizontalSpacing()), Vs = RoundI(FAppearance->VerticalSpacing());
  Integer X = Hs, Y = Vs;
  if (FAppearance->DragGrip()) {
    X += RoundI(GetDragGripRect(true).Right);
    if (Hs == 0) X += GripGapWithoutSpacing;
  }
  // X0 is where every row starts; Y0 is the current row's top and moves down when a row ends.
  const Integer X0 = X;
  Integer Y0 = Y;
  const TSizeF T = GetTextSize();
  // Caption height 14 gives a band of 18 at the bottom of the bar; with no caption the band is 0.
  const Integer TextBand = T.cy > 0 ? RoundI(T.cy + CaptionBandExtra) : 0;
  // The bar's width starts at the caption width plus 8, so the bar is never narrower than its
  // caption.
  Integer MaxRight = T.cx > 0 ? RoundI(T.cx + CaptionWidthExtra) : 0;
  Integer MaxBottom = 0, ColRight = 0;
  // The current height decides how many small buttons fit in a column and how tall stretched
  // children become.
  const Integer TbH = Height();

  std::vector<TControl*> Kids;
  for (Integer I = 0; I < ControlCount(); ++I) Kids.push_back(Controls(I));
  Integer Counter = 0;
  // Numbered in child order, skipping the options button, so elements get 0..n-1 whatever the
  // button's position.
  for (auto* C : Kids)
    if (C != FOptionsMenuButton) SetControlIndexOf(C, Counter++);

  bool EndedRow = false;
  for (std::size_t I = 0; I < Kids.size(); ++I) {
    TControl* C = Kids[I];
    // A row end makes this child start a new row at X0, with the row top moved down by MaxBottom
    // less one vertical spacing.
    if (EndedRow) {
      X = X0;
      Y0 = Y0 + MaxBottom - Vs;
      Y = Y0;
    }
    auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(C);
    // The handler may set or clear the row end for any child, including controls that are not
    // elements.
    bool Last = E ? E->LastElement() : false;
    if (OnIsLastElement) OnIsLastElement(this, C, Last);
    if (E) {
      // Re-attached on every layout so elements can request a new layout or hide themselves
      // through ToggleControl.
      E->OnUpdateToolBar = [this](TObject*) { UpdateControls(); };
      E->OnUpdateToolBarControl = [this](TObject* Sender) { ToggleControl(dynamic_cast<TControl*>(Sender)); };
    }
    EndedRow = false;
    // The row-end flag is cleared before skipping, so an invisible child never ends a row, while a
    // pending row end has already been applied above.
    if (C == FOptionsMenuButton || !C->Visible()) continue;
    EndedRow = Last;
    const TSideMargins M = MarginsOf(C);
    // With AutoAlign the child is placed at the cursor plus its margins; otherwise it keeps its
    // own position, but the cursor still advances past it.
    if (FAutoAlign) C->SetBounds(X + M.L, Y + M.T, C->Width(), C->Height());
    auto* Btn = dynamic_cast<TVivIzudeDefaultToolBarButton*>(C);
    // Stretched children fill down to the caption band. For a bar height of 40, no band, Y 2 and
    // margins 3 and 3, the height is 40 − 0 − 2 − 3 − 3 = 32 and MaxBottom becomes 38.
    if (FAutoStretchHeight || (Btn && Btn->Layout() == bblLarge)) {
      const Integer H = TbH - TextBand - Y - M.T - M.B;
      C->SetBounds(C->Left(), C->Top(), C->Width(), H);
      MaxBottom = TbH - TextBand - Y;
    } else
      MaxBottom = std::max(MaxBottom, C->Top() + C->Height() + M.B + Vs);

    // Whether the cursor moves right or down depends on the next child that takes part in the
    // layout.
    auto* NextBtn = dynamic_cast<TVivIzudeDefaultToolBarButton*>(NextLaidOut(Kids, I, FOptionsMenuButton));
    const Integer ChildRight = C->Left() + C->Width() + M.R + Hs;
    // With no following button (end of list, or a non-button next), X moves past this child and
    // any column stacked beside it, and Y returns to the row top.
    if (!NextBtn) {
      X = std::max({ChildRight, ColRight, X});
      Y = Y0;
    } else if (NextBtn->Layout() == bblNone || NextBtn->Layout() == bblLarge) {
      X = std::max(ChildRight, X);
      Y = Y0;
    } else {
      Y = std::max(C->Top() + C->Height() + M.B + Vs, Y);
      const TSideMargins N = MarginsOf(NextBtn);
      if (TbH - N.B - TextBand >= N.T + Y + NextBtn->Height()) {
        C->SetBounds(X + M.L, C->Top(), C->Width(), C->Height());
        ColRight = std::max({ChildRight, ColRight, X});
      } else {
        X = std::max({ChildRight, ColRight, X});
        Y = Y0;
      }
    }
    // Tracks the widest extent reached by the cursor for SizeToLayout.
    MaxRight = std::max(MaxRight, X);
  }
  // With no child laid out, the content height defaults to 30.
  if (MaxBottom == 0) MaxBottom = 30;
  // Right, bottom, caption band and the bar height used during this layout.
  return {MaxRight, MaxBottom, TextBand, TbH};
}

// The options-menu button after the children (or at the bar's right edge
// when the bar does not size itself), as high as the row.
void TVivIzudeCustomToolBar::PlaceOptionsMenuButton(TToolBarLayout& Layout) {
  const Integer TbH = Layout.BarHeight;
  auto* B = FOptionsMenuButton;
  // The button's visibility always follows the ShowButton setting.
  B->SetVisible(FOptionsMenu->ShowButton());
  // Kept the last child, so that child positions number the elements.
  if (FOptionsMenu->ShowButton() && B->Parent() == this && Controls(ControlCount() - 1) != B) B->SetParent(nullptr);
  // Removing it when hidden means the options button never counts among the laid-out children.
  B->SetParent(FOptionsMenu->ShowButton() ? this : nullptr);
  if (!B->Visible()) return;
  // As the last child, its index equals the number of elements.
  B->SetControlIndex(ControlCount() - 1);
  // Margins of a button that does not align with them are zeroed, so the arithmetic below can add
  // them unconditionally.
  if (!B->AlignWithMargins()) B->Margins()->SetBounds(0, 0, 0, 0);
  const Integer ML = B->Margins()->Left(), MT = B->Margins()->Top(), MR = B->Margins()->Right(),
                MB = B->Margins()->Bottom();
  // When auto-sizing, the button sits just right of the children. Its height is the content bottom
  // minus its margins with AutoHeight (content bottom 38 with margins 3 and 3 gives 32), the bar
  // height minus band and margins with AutoStretchHeight, and otherwise its own height.
  if (FAutoSize) {
    Integer H = B->Height();
    if (FAutoHeight)
      H = Layout.Bottom - MB - MT;
    else if (FAutoStretchHeight)
      H = TbH - MB - Layout.TextBand - MT;
    B->SetBounds(ML + Layout.Right, MT, B->Width(), H);
  } else
    B->SetBounds(Width() - B->Width() - MR, MT, B->Width(), TbH - MB - MT - Layout.TextBand);
  // The button's width and margins are added so SizeToLayout keeps room for it; for the default
  // 17-pixel button with 3-pixel margins that adds 23.
  Layout.Right += B->Width() + MR + ML;
}

// With AutoSize the bar takes the children's extent, in the directions its
// alignment leaves free.
void TVivIzudeCustomToolBar::SizeToLayout(TToolBarLayout Layout) {
  // A bar without AutoSize keeps its size; its layout only placed the children.
  if (!FAutoSize) return;
  Integer MaxRight = Layout.Right, MaxBottom = Layout.Bottom;
  // Room for the separator line drawn at the right edge.
  if (FAppearance->Separator()) MaxRight += RoundI(FAppearance->SeparatorStroke()->Width());
  // MinimumWidth acts as a floor; for example, content of 80 with a minimum of 120 gives 120.
  MaxRight = RoundI(std::max(FMinimumWidth, static_cast<float>(MaxRight)));
  const TVivControlAlignment Al = ControlAlignment();
  // The bar's own margins count only when it is not aligned, since an aligned bar's size comes
  // from its parent.
  if (Al == TVivControlAlignment::caNone) {
    const TSideMargins Own = MarginsOf(this);
    MaxRight += Own.L + Own.R;
  }
  MaxBottom += Layout.TextBand;
  // Unaligned with both flags set, both dimensions change at once. Otherwise height is set only
  // when the alignment leaves height free (not left, right or client), and otherwise width only
  // when it leaves width free (not top, bottom or client); at most one branch runs per pass.
  if (FAutoHeight && FAutoWidth && Al == TVivControlAlignment::caNone)
    SetBounds(Left(), Top(), MaxRight, MaxBottom);
  else if (FAutoHeight && Al != TVivControlAlignment::caLeft && Al != TVivControlAlignment::caRight &&
           Al != TVivControlAlignment::caClient)
    SetHeight(MaxBottom);
  else if (FAutoWidth && Al != TVivControlAlignment::caTop && Al != TVivControlAlignment::caBottom &&
           Al != TVivControlAlignment::caClient)
    SetWidth(MaxRight);
}

// The button class check runs even when blocked, so the button is kept current. The method returns
// early while blocked, loading, destroying, unable to update, or without a button, and the
// layout's own SetBounds calls come back here and stop at the block.
void TVivIzudeCustomToolBar::UpdateControls() {
  UseOptionsMenuButtonClass();
  if (FBlockUpdate || IsLoading() || IsDestroying() || !CanUpdate() || !FOptionsMenuButton) return;
  // Held while the user's handlers run: one that raises must not leave the
  // bar blocked for good.
  const TFlagScope Block(FBlockUpdate);
  // The order matters: the button is placed at the children's right edge, and the sizing must
  // include the button's width.
  TToolBarLayout Layout = LayOutElements();
  PlaceOptionsMenuButton(Layout);
  SizeToLayout(Layout);
  if (OnUpdateControls) OnUpdateControls(this);
}

// ---------------------------------------------------------------- painting

void TVivIzudeCustomToolBar::Draw(TVivIzudeGraphics* G, const TRectF& ARect) {
  // The compact face picks its fill and stroke by priority: pressed, then hovered, then normal. It
  // is inset 2 at top and bottom and 3 at the right, then shows its bitmap, caption and expander
  // arrow.
  const TRectF L = LocalRect();
  if (FCompact) {
    auto* A = FCompactAppearance.get();
    G->SetFill(FDown ? A->DownFill() : FHover ? A->HoverFill() : A->NormalFill());
    G->SetStroke(FDown ? A->DownStroke() : FHover ? A->HoverStroke() : A->NormalStroke());
    // Flat style forces a solid fill even when the appearance holds a gradient.
    if (A->FlatStyle()) G->SetFillKind(gfkSolid);
    G->DrawRectangle(TRectF{L.Left, L.Top + 2, L.Right - 3, L.Bottom - 2}, gcrmShrinkAll);
    DrawCompactBitmap(G, ARect);
    DrawCompactText(G, ARect);
    DrawCompactExpander(G, ARect);
  } else {
    // The full face: background, drag grip, caption and, if enabled, the quick-menu button.
    G->SetFill(FAppearance->Fill());
    G->SetStroke(FAppearance->Stroke());
    if (FAppearance->FlatStyle()) G->SetFillKind(gfkSolid);
    G->DrawRectangle(L, gcrmShrinkAll);
    if (FAppearance->DragGrip()) DrawDragGrip(G, GetDragGripRect(true));
    DrawToolBarText(G, ARect);
    if (FQuickMenuButton) {
      auto* A = FQuickMenuButtonAppearance.get();
      const bool D = FQuickMenuButtonDown, H = FQuickMenuButtonHover;
      G->SetFill(D ? A->DownFill() : H ? A->HoverFill() : A->NormalFill());
      G->SetStroke(D ? A->DownStroke() : H ? A->HoverStroke() : A->NormalStroke());
      if (A->FlatStyle()) G->SetFillKind(gfkSolid);
      G->DrawRectangle(GetQuickMenuButtonRect(), gcrmShrinkAll);
      // The bitmap sits 2 pixels inside the 16-pixel button.
      G->DrawScaledBitmap(Shrunk(GetQuickMenuButtonRect(), 2), FQuickMenuButtonBitmaps.get(), 0, true, false, true,
                          false);
    }
  }
  // The separator is drawn in both modes, at the right edge one stroke width in and 4 pixels short
  // of the top and bottom.
  if (FAppearance->Separator()) {
    const float W = FAppearance->SeparatorStroke()->Width();
    G->SetStroke(FAppearance->SeparatorStroke());
    G->DrawLine(TPointF{L.Right - W, L.Top + 4}, TPointF{L.Right - W, L.Bottom - 4}, gcpmRightDown, gcpmRightDown);
  }
}

// Draws a column of D×D dots every 2·D pixels, centred across R, with Count = round(R.Bottom) /
// (2·D). For a 40-pixel bar in normal state R is {3, 3, 6, 37}, so Count is 37 / 4 = 9 dots at x
// 3, starting at y 4 and then every 4 pixels.
void TVivIzudeCustomToolBar::DrawDragGrip(TVivIzudeGraphics* G, const TRectF& R) {
  const Integer D = FState == esLarge ? 3 : 2;
  // The appearance fill is not used; dots use a plain solid fill in the grip colour.
  G->SetFill(nullptr);
  G->SetFillKind(gfkSolid);
  G->SetFillColor(FAppearance->DragGripColor());
  const Integer Count = RoundI(R.Bottom) / (2 * D);
  float Top = R.Top;
  for (Integer I = 0; I < Count; ++I) {
    const float Lx = R.Left + (R.Width() - D) / 2;
    // Edges are truncated to whole pixels so the dots stay sharp.
    G->DrawRectangle(TRectF{std::trunc(Lx), std::trunc(Top + 1), std::trunc(Lx + D), std::trunc(Top + 1 + D)},
                     gcrmShrinkAll);
    Top += 2 * D;
  }
}

// The caption band is measured up from the bottom of the inset rectangle by the measured text
// height, with the same grip offset and inset as GetTextSize.
void TVivIzudeCustomToolBar::DrawToolBarText(TVivIzudeGraphics* G, const TRectF&) {
  if (FText.empty()) return;
  TRectF R = LocalRect();
  if (FAppearance->DragGrip()) R.Left += FState == esLarge ? 3 : 2;
  R = Shrunk(R, CaptionInset);
  R.Top = R.Bottom - GetTextSize().cy;
  G->SetFont(FFont.get());
  G->DrawText(R, FText, FWordWrapping, FHorizontalTextAlign, FVerticalTextAlign, FTrimming, 0, -1, -1, true);
}

// A 16-pixel square in the bottom-right corner, moved left by the separator width; on a 200×40 bar
// with a 1-pixel separator it is {183, 24, 199, 40}.
TRectF TVivIzudeCustomToolBar::GetQuickMenuButtonRect() const {
  TRectF R{static_cast<float>(Width()) - 16, static_cast<float>(Height()) - 16, static_cast<float>(Width()),
           static_cast<float>(Height())};
  if (FAppearance->Separator()) {
    R.Left -= FAppearance->SeparatorStroke()->Width();
    R.Right -= FAppearance->SeparatorStroke()->Width();
  }
  return R;
}

// ---------------------------------------------------------------- mouse

void TVivIzudeCustomToolBar::HandleMouseDown(TMouseButton Button, TShiftState, float X, float Y) {
  // A press on the grip only records the point; capture begins on the first move. A grip press is
  // not re-evaluated while a drag is already in progress.
  if (FAppearance->DragGrip() && !FDragGripMoving) {
    FDragGripDown = Inside(GetDragGripRect(false), X, Y);
    if (FDragGripDown) FDragGripDownPt = TPointF{X, Y};
  }
  // Any other press marks the compact face or the quick button as pressed, which then fires on
  // release; the quick button counts only if the press was inside it.
  if (!FDragGripDown) {
    if (FCompact)
      FDown = true;
    else if (FQuickMenuButton)
      FQuickMenuButtonDown = Inside(GetQuickMenuButtonRect(), X, Y);
    Invalidate();
    CaptureMouse();
  }
  // Internal listeners hear about every button except the right one.
  if (Button != mbRight && OnInternalMouseDown) OnInternalMouseDown(this);
}

void TVivIzudeCustomToolBar::HandleMouseMove(TShiftState, float X, float Y) {
  // Compact hover is only set here and is cleared in HandleMouseLeave; the quick button repaints
  // only when its hover state flips.
  if (FCompact) {
    if (!FHover) Invalidate();
    FHover = true;
  } else if (FQuickMenuButton) {
    const bool H = Inside(GetQuickMenuButtonRect(), X, Y);
    if (H != FQuickMenuButtonHover) {
      FQuickMenuButtonHover = H;
      Invalidate();
    }
  }
  if (FAppearance->DragGrip()) {
    if (FDragGripDown) {
      if (!FDragGripMoving) {
        CaptureMouse();
        FDragGripMoving = true;
      }
      // Deltas are the anchor minus the cursor, so dragging 7 pixels right (from x 5 to 12) gives
      // Dx −7 and a new left of Left + 7.
      const double Dx = FDragGripDownPt.X - X, Dy = FDragGripDownPt.Y - Y;
      auto* Panel = dynamic_cast<TVivIzudeCustomDockPanel*>(Parent());
      // The bar moves itself only inside an auto-aligning dock panel; otherwise the movement is
      // only reported through OnDragGripMoving.
      if (FAutoMoveToolBar && Panel && Panel->AutoAlign()) {
        TVivMargins* M = Panel->Appearance()->Margins();
        Integer NewLeft = RoundI(Left() - Dx), NewTop = RoundI(Top() - Dy);
        // The new position is clamped to the panel margins. In a 300-pixel panel with margins 3, a
        // 100-pixel bar asked to go to left 250 ends at 300 − 3 − 100 = 197.
        NewTop = std::max(NewTop, RoundI(M->Top()));
        if (NewLeft < RoundI(M->Left()))
          NewLeft = RoundI(M->Left());
        else if (NewLeft + Width() > Panel->Width() - M->Right())
          NewLeft = RoundI(Panel->Width() - M->Right() - Width());
        SetBounds(NewLeft, NewTop, Width(), Height());
      }
      // X + Dx equals the previous anchor, so the anchor stays at the same local point while the
      // bar itself has moved under the cursor.
      FDragGripDownPt = TPointF{static_cast<float>(X + Dx), static_cast<float>(Y + Dy)};
      DoDragGripMoving(Dx, Dy);
    } else {
      // The cursor is switched only when the pointer crosses the grip's hit area.
      const bool Over = Inside(GetDragGripRect(false), X, Y);
      if (Over != FInsideDrag) {
        FInsideDrag = Over;
        SetCursor(Over ? crSizeAll : crDefault);
      }
    }
  }
  if (OnInternalMouseMove) OnInternalMouseMove(this);
}

void TVivIzudeCustomToolBar::HandleMouseUp(TMouseButton Button, TShiftState, float, float) {
  // A grip press releases the capture only; a compact press opens the popup; a quick-button press
  // fires only when not compact.
  if (FDragGripDown)
    ReleaseMouse();
  else if (FDown) {
    Invalidate();
    ReleaseMouse();
    ShowCompactPopup();
  } else if (FQuickMenuButtonDown && !FCompact) {
    Invalidate();
    ReleaseMouse();
    DoQuickMenuButtonClick();
  }
  const bool WasMoving = FDragGripMoving;
  // Every press flag is cleared on any release, so a press that ended outside leaves no pending
  // state.
  FDown = FQuickMenuButtonDown = FDragGripDown = FDragGripMoving = false;
  // The panel skipped this tool bar while it moved; now it takes part.
  if (WasMoving) DoUpdateDockPanel();
  if (Button != mbRight && OnInternalMouseUp) OnInternalMouseUp(this);
}

void TVivIzudeCustomToolBar::HandleMouseLeave() {
  // Leaving clears both hover states and any grip cursor, and repaints.
  FHover = FQuickMenuButtonHover = false;
  SetCursor(crDefault);
  FInsideDrag = false;
  Invalidate();
}

bool TVivIzudeCustomToolBar::HasHint() const {
  // The quick-button hint replaces the normal hint only while hovering the button and only if it
  // is not empty.
  if (FQuickMenuButtonHover && !QuickMenuButtonHint.empty()) return true;
  return TVivIzudeCustomControl::HasHint();
}

String TVivIzudeCustomToolBar::GetHintString() const {
  // While hovering the quick button, its hint text is returned even when it is empty.
  return FQuickMenuButtonHover ? QuickMenuButtonHint : TVivIzudeCustomControl::GetHintString();
}

void TVivIzudeCustomToolBar::SetAdaptToStyle(bool Value) {
  TVivIzudeCustomControl::SetAdaptToStyle(Value);
  UpdateControls();
}

// A style header colour makes the fill solid; if the style also gives a second colour, the fill
// becomes a gradient towards it. Colours the style does not provide leave the fill unchanged.
void TVivIzudeCustomToolBar::ApplyStyle() {
  TVivIzudeCustomControl::ApplyStyle();
  TColor C;
  if (TVivIzudeStyles::GetStyleHeaderFillColor(C)) SetSolid(FAppearance->Fill(), C);
  if (TVivIzudeStyles::GetStyleHeaderFillColorTo(C)) {
    FAppearance->Fill()->SetKind(gfkGradient);
    FAppearance->Fill()->SetColorTo(C);
  }
}

// Returns the appearance to its built-in colours after the base reset.
void TVivIzudeCustomToolBar::ResetToDefaultStyle() {
  TVivIzudeCustomControl::ResetToDefaultStyle();
  FAppearance->ResetColors();
}

void TVivIzudeCustomToolBar::Assign(TPersistent* Source) {
  // The children a copy takes: every one but buttons that refuse copying
  // (the options button among them). They are checked before anything
  // changes, so that a child the settings registry cannot copy leaves
  // this bar as it was.
  std::vector<TControl*> CopiedChildren;
  // Self-assignment copies no children, so a bar never duplicates its own children.
  if (auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(Source); T && T != this) {
    for (Integer I = 0; I < T->ControlCount(); ++I) {
      TControl* Child = T->Controls(I);
      auto* Button = dynamic_cast<TVivIzudeDefaultToolBarButton*>(Child);
      if (Button && !Button->CanCopy()) continue;
      TVivIzudePersistence::CheckCanClone(Child);
      CopiedChildren.push_back(Child);
    }
  }
  // The base control state is copied first; everything below applies only when the source is a
  // tool bar.
  TVivIzudeCustomControl::Assign(Source);
  auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(Source);
  if (!T) return;
  // Plain fields are written directly, so no per-field layout or repaint runs.
  FCompactAppearance->Assign(T->FCompactAppearance.get());
  FQuickMenuButtonAppearance->Assign(T->FQuickMenuButtonAppearance.get());
  FQuickMenuButton = T->FQuickMenuButton;
  FCompactBitmaps->Assign(T->FCompactBitmaps.get());
  FCanCompact = T->FCanCompact;
  FMinimumWidth = T->FMinimumWidth;
  FCompactWidth = T->FCompactWidth;
  FCompactBitmapSize = T->FCompactBitmapSize;
  FCompactAutoBitmapSize = T->FCompactAutoBitmapSize;
  FCompactBitmapVisible = T->FCompactBitmapVisible;
  FText = T->FText;
  FWordWrapping = T->FWordWrapping;
  FHorizontalTextAlign = T->FHorizontalTextAlign;
  FVerticalTextAlign = T->FVerticalTextAlign;
  FTrimming = T->FTrimming;
  FFont->Assign(T->FFont.get());
  FAutoSize = T->FAutoSize;
  FAutoHeight = T->FAutoHeight;
  FAutoWidth = T->FAutoWidth;
  FAutoAlign = T->FAutoAlign;
  FAutoStretchHeight = T->FAutoStretchHeight;
  FAutoMoveToolBar = T->FAutoMoveToolBar;
  FAppearance->Assign(T->FAppearance.get());
  FCompactExpanderBitmaps->Assign(T->FCompactExpanderBitmaps.get());
  FQuickMenuButtonBitmaps->Assign(T->FQuickMenuButtonBitmaps.get());
  // The flag only: a copy has no compact mode of its own to enter.
  FCompact = T->FCompact;
  // Copies are appended after the bar's existing children, which stay; each append runs its own
  // layout.
  for (TControl* Child : CopiedChildren) {
    std::unique_ptr<TComponent> Copy = TVivIzudeUtils::Clone(Child);
    auto* Control = dynamic_cast<TControl*>(Copy.get());
    if (!Control) continue;  // cannot happen: the clone is of the child's own class
    AddCustomControl(Control, -1);
    Copy.release();  // the bar's child now
  }
  // A repaint covers the settings copied directly into fields.
  Invalidate();
}

// ---------------------------------------------------------------- options menu

TVivIzudeToolBarControl* TVivIzudeCustomToolBar::FindHiddenControl(TControl* AControl) const {
  // Linear search; returns null when the control is not listed.
  for (auto& E : FHiddenControls)
    if (E->Control == AControl) return E.get();
  return nullptr;
}

TVivIzudeToolBarControl* TVivIzudeCustomToolBar::FindCompactControl(TControl* AControl) const {
  for (auto& E : FCompactControls)
    if (E->Control == AControl) return E.get();
  return nullptr;
}

// Rank of the control among hidden entries ordered by their saved index, with the stable sort
// keeping insertion order for equal indices. Saved indices 5, 2 and 7 sort to 2, 5, 7, so the
// entry at 5 has rank 1; a control not listed gets the number of entries.
Integer TVivIzudeCustomToolBar::GetHiddenControlIndex(TControl* AControl) const {
  std::vector<TVivIzudeToolBarControl*> Sorted;
  for (auto& E : FHiddenControls) Sorted.push_back(E.get());
  std::stable_sort(Sorted.begin(), Sorted.end(), [](auto* A, auto* B) { return A->ControlIndex < B->ControlIndex; });
  for (std::size_t I = 0; I < Sorted.size(); ++I)
    if (Sorted[I]->Control == AControl) return static_cast<Integer>(I);
  return static_cast<Integer>(Sorted.size());
}

void TVivIzudeCustomToolBar::OptionsMenuButtonClick(TObject*) {
  // A handler replaces the built-in menu completely.
  if (OnOptionsMenuButtonClick) {
    OnOptionsMenuButtonClick(this);
    return;
  }
  auto* B = FOptionsMenuButton;
  // The menu opens at the button's bottom-left corner in screen coordinates.
  const TPointF P =
      ConvertClientToScreen(TPointF{static_cast<float>(B->Left()), static_cast<float>(B->Top() + B->Height())});
  ShowOptionsMenu(P.X, P.Y);
}

void TVivIzudeCustomToolBar::ShowOptionsMenu(float X, float Y) {
  // A custom menu takes precedence and is shown as it is, without rebuilding or customize events.
  if (FCustomOptionsMenu) {
    FCustomOptionsMenu->Popup(RoundI(X), RoundI(Y));
    return;
  }
  BuildOptionsMenu();
  DoOptionsMenuCustomize(FAutoOptionsMenu);
  // An empty menu, for example when every item is filtered out, is not shown.
  if (FAutoOptionsMenu->Items()->Count() > 0) FAutoOptionsMenu->Popup(RoundI(X), RoundI(Y));
}

void TVivIzudeCustomToolBar::BuildOptionsMenu() {
  // Visible children and the still-alive hidden controls are merged and sorted by saved index, so
  // hidden ones appear in their former place.
  std::vector<TControl*> All;
  for (Integer I = 0; I < ControlCount(); ++I) All.push_back(Controls(I));
  for (auto& E : FHiddenControls)
    if (E->Control) All.push_back(E->Control);
  std::stable_sort(All.begin(), All.end(),
                   [this](TControl* A, TControl* B) { return ControlIndexOf(A) < ControlIndexOf(B); });
  // The menu is rebuilt from scratch on every show.
  FAutoOptionsMenu->Items()->Clear();
  for (auto* C : All) {
    // The options button and separators never get an item.
    if (C == FOptionsMenuButton || dynamic_cast<TVivIzudeCustomToolBarSeparator*>(C)) continue;
    bool CanShow = true;
    DoOptionsMenuItemCanShow(C, CanShow);
    if (!CanShow) continue;
    auto* Item = new TVivIzudeToolBarOptionMenuItem(FAutoOptionsMenu);
    Item->OnClick = [this](TObject* Sender) { OptionsMenuItemClick(Sender); };
    if (FOptionsMenu->ShowItemText()) {
      String Caption;
      if (auto* Btn = dynamic_cast<TVivIzudeCustomToolBarButton*>(C)) Caption = Btn->AutoOptionsMenuText();
      // The caption is the button's menu text when it has one, and otherwise the control's name.
      if (Caption.empty()) Caption = C->Name();
      Item->SetCaption(Caption);
    }
    Item->Control = C;
    // Checked means the control is currently on the bar; hidden controls are unparented, so they
    // are unchecked.
    Item->SetChecked(C->Parent() != nullptr);
    DoOptionsMenuItemCustomize(C, Item);
    FAutoOptionsMenu->Items()->Add(Item);
  }
  // A glyph width of 0 is used when the bitmap width is automatic, and the configured width
  // otherwise.
  for (Integer I = 0; I < FAutoOptionsMenu->Items()->Count(); ++I)
    if (auto* Item = dynamic_cast<TVivIzudeToolBarOptionMenuItem*>(FAutoOptionsMenu->Items()->Items(I)))
      Item->GlyphWidth = FOptionsMenu->AutoItemBitmapWidth() ? 0 : FOptionsMenu->ItemBitmapWidth();
}

void TVivIzudeCustomToolBar::OptionsMenuItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TVivIzudeToolBarOptionMenuItem*>(Sender);
  TControl* C = Item ? Item->Control : nullptr;
  // The handler can clear ExecuteDefault to stop the built-in hide/show.
  bool ExecuteDefault = true;
  if (OnOptionsMenuItemClick) OnOptionsMenuItemClick(this, C, dynamic_cast<TMenuItem*>(Sender), ExecuteDefault);
  if (ExecuteDefault) ToggleControl(C);
}

void TVivIzudeCustomToolBar::ToggleControl(TControl* AControl) {
  // A null control, for example from an item that is not an options item, does nothing.
  if (!AControl) return;
  {
    const TFlagScope Block(FBlockUpdate);
    if (TVivIzudeToolBarControl* Entry = FindHiddenControl(AControl)) {
      // The control returns to its saved index less the number of hidden controls ranked before
      // it, since those are missing from the bar. Saved index 3 with one earlier hidden control
      // gives position 2, clamped to between 0 and the child count.
      Integer Position = Entry->ControlIndex - GetHiddenControlIndex(AControl);
      Position = std::min(Position, ControlCount());
      // The entry is removed before re-insertion; the search cannot fail because Entry came from
      // this list.
      FHiddenControls.erase(
          std::find_if(FHiddenControls.begin(), FHiddenControls.end(), [Entry](auto& E) { return E.get() == Entry; }));
      InsertControl(AControl, std::max(Position, 0));
      AControl->SetVisible(true);
    } else {
      // Hiding records the current index, so the options menu and a later restore can find its
      // place.
      auto Entry2 = std::make_unique<TVivIzudeToolBarControl>();
      Entry2->ControlIndex = ControlIndexOf(AControl);
      Entry2->Control = AControl;
      FHiddenControls.push_back(std::move(Entry2));
      AControl->SetParent(nullptr);
      AControl->SetVisible(false);
    }
  }
  // A single layout runs after the block ends.
  UpdateControls();
}

// ---------------------------------------------------------------- compact mode

void TVivIzudeCustomToolBar::SetCompact(bool Value) {
  // Ignored when unchanged or when compacting is not allowed.
  if (FCompact == Value || !FCanCompact) return;
  FCompact = Value;
  if (Value) {
    // Entering compact mode remembers the button setting and the width, hides the button, stores
    // the children and narrows the bar. StoreCompactControls leaves the bar blocked, so the
    // UpdateControls call that follows returns at once.
    FOldMenuButtonState = FOptionsMenu->ShowButton();
    FOptionsMenu->SetShowButton(false);
    FOldWidth = static_cast<float>(Width());
    StoreCompactControls();
    SetWidth(RoundI(FCompactWidth));
    UpdateControls();
  } else {
    // Leaving restores the width first, then the children (which lifts the block), then the
    // button, and only then runs a layout.
    SetWidth(RoundI(FOldWidth));
    RestoreCompactControls();
    FOptionsMenu->SetShowButton(FOldMenuButtonState);
    UpdateControls();
  }
}

void TVivIzudeCustomToolBar::StoreCompactControls() {
  FBlockUpdate = true;
  FCompactControls.clear();
  // Walks from the last child down, so the list ends up in reverse order; readers walk it
  // backwards to recover the original order.
  for (Integer I = ControlCount() - 1; I >= 0; --I) {
    TControl* C = Controls(I);
    if (C == FOptionsMenuButton) continue;
    auto E = std::make_unique<TVivIzudeToolBarControl>();
    E->ControlIndex = ControlIndexOf(C);
    E->Control = C;
    if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(C)) {
      // The button's current layout is saved so CompactPopupClosed can restore it; a button
      // without a compact layout uses its maximum layout in the popup.
      E->Layout = B->Layout();
      if (B->CompactLayout() == bblNone && B->Layout() != bblNone) B->SetCompactLayout(B->MaximumLayout());
    }
    FCompactControls.push_back(std::move(E));
    C->SetParent(nullptr);
    C->SetVisible(false);
  }
  // The block stays while compact: no layout runs, the width stays.
  Invalidate();
}

void TVivIzudeCustomToolBar::RestoreCompactControls() {
  // The block the compact face held ends here, whatever happens on the way.
  FBlockUpdate = false;
  {
    const TFlagScope Block(FBlockUpdate);
    for (auto It = FCompactControls.rbegin(); It != FCompactControls.rend(); ++It) {
      TControl* C = (*It)->Control;
      if (!C) continue;
      auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(C);
      // Each element's own block is held while it is re-parented, so it cannot request a layout
      // mid-restore; TScopeExit gives back its previous value even if parenting throws.
      const bool ElementBlocked = E && E->BlockUpdate();
      if (E) E->SetBlockUpdate(true);
      const TScopeExit Unblock([E, ElementBlocked] {
        if (E) E->SetBlockUpdate(ElementBlocked);
      });
      C->SetParent(this);
      C->SetVisible(true);
    }
  }
  UpdateControls();
  Invalidate();
}

bool TVivIzudeCustomToolBar::CanShrink() const {
  // A bar that may compact and is not yet compact can always shrink; otherwise a button (other
  // than the options button) with a real layout above its minimum can still step down.
  if (!FCompact && FCanCompact) return true;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(Controls(I)))
      if (B != FOptionsMenuButton && B->Layout() != bblNone && B->Layout() > B->MinimumLayout()) return true;
  return false;
}

bool TVivIzudeCustomToolBar::CanExpand() const {
  // A compact bar can always expand; otherwise a button below its maximum layout can still step
  // up.
  if (FCompact) return true;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(Controls(I)))
      if (B != FOptionsMenuButton && B->Layout() != bblNone && B->Layout() < B->MaximumLayout()) return true;
  return false;
}

void TVivIzudeCustomToolBar::CloseCompactPopup() {
  if (FCompactPopup) FCompactPopup->Deactivate();
}

void TVivIzudeCustomToolBar::CloseSiblingCompactPopups() {
  if (!Parent()) return;
  // Closes every compact popup of sibling tool bars, this bar's own included, so only one is open
  // at a time.
  for (Integer I = 0; I < Parent()->ControlCount(); ++I)
    if (auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(Parent()->Controls(I))) T->CloseCompactPopup();
}

void TVivIzudeCustomToolBar::DoCompactClick() {
  if (OnCompactClick) OnCompactClick(this);
}

void TVivIzudeCustomToolBar::ShowCompactPopup() {
  if (!FCompactPopup) return;
  CloseSiblingCompactPopups();
  // Any copy left from an earlier popup is deleted before a new one is made; the popup owns the
  // new copy.
  delete FCompactToolbar;
  FCompactToolbar = new TVivIzudeCustomToolBar(FCompactPopup);
  auto* Copy = FCompactToolbar;
  // The copy takes this bar's settings, then is forced into a non-compact, width-fitting,
  // separator-free form slightly taller than this bar.
  Copy->Assign(this);
  Copy->SetCompact(false);
  Copy->SetAutoSize(true);
  Copy->SetAutoHeight(false);
  Copy->SetAutoWidth(true);
  Copy->SetAutoStretchHeight(false);
  Copy->Appearance()->SetSeparator(false);
  Copy->SetControlMargins(1, 1, 1, 1);
  Copy->SetHeight(Height() + 2);
  // Walking the reverse-ordered list backwards moves the children into the copy in their original
  // order, each switched to its compact layout.
  for (auto It = FCompactControls.rbegin(); It != FCompactControls.rend(); ++It) {
    TControl* C = (*It)->Control;
    if (!C) continue;
    if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(C)) B->SetLayout(B->CompactLayout());
    C->SetVisible(true);
    C->SetParent(Copy);
  }
  Copy->UpdateControls();
  FCompactPopup->SetContentControl(Copy);
  FCompactPopup->Activate();
  DoCompactClick();
}

void TVivIzudeCustomToolBar::CompactPopupClosed(TObject*) {
  // Each child goes back to its saved layout and is detached and hidden again before the copy is
  // deleted.
  if (FCompactPopup) FCompactPopup->SetContentControl(nullptr);
  for (auto& E : FCompactControls) {
    TControl* C = E->Control;
    if (!C) continue;
    if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(C)) B->SetLayout(E->Layout);
    C->SetParent(nullptr);
    C->SetVisible(false);
  }
  delete FCompactToolbar;
  FCompactToolbar = nullptr;
}

float TVivIzudeCustomToolBar::GetCompactBitmapSize() {
  // With automatic size, the larger side of the first scaled bitmap is used; with no usable bitmap
  // the fixed size applies.
  if (!FCompactAutoBitmapSize) return FCompactBitmapSize;
  TPicture* P = TVivIzudeGraphics::GetScaledBitmap(FCompactBitmaps.get(), 0, FBitmapContainer);
  if (IsPictureEmpty(P)) return FCompactBitmapSize;
  return static_cast<float>(std::max(P->Width(), P->Height()));
}

TRectF TVivIzudeCustomToolBar::GetCompactBitmapRect(const TRectF& R) {
  // With no compact bitmap the whole rectangle is returned, so the caption below starts past its
  // bottom.
  if (!FCompactBitmapVisible) return R;
  const float S = GetCompactBitmapSize();
  if (FText.empty()) {
    // Without a caption the bitmap is a centred square of size S, with -1 meaning the rectangle
    // inset by 3. For R {0, 0, 60, 80} and S 32 this is {14, 24, 46, 56}.
    TRectF B = Shrunk(R, 3);
    if (S != -1) {
      const float X = static_cast<float>(RoundI(R.Left + (R.Width() - S) / 2));
      const float Y = static_cast<float>(RoundI(R.Top + (R.Height() - S) / 2));
      B = {X, Y, X + S, Y + S};
    }
    return B;
  }
  // With a caption the bitmap takes a strip at the top, 3 pixels in from the sides.
  return {R.Left + 3, R.Top + 3, R.Right - 3, R.Top + S};
}

TRectF TVivIzudeCustomToolBar::GetCompactTextRect() {
  const TRectF L = LocalRect();
  const TRectF B = GetCompactBitmapRect(L);
  // Text starts 3 pixels below the bitmap and stops 23 above the bottom, clear of the 20-pixel
  // expander strip.
  return {L.Left + 3, B.Bottom + 3, L.Right - 3, L.Bottom - 23};
}

void TVivIzudeCustomToolBar::DrawCompactBitmap(TVivIzudeGraphics* G, const TRectF& ARect) {
  G->SetBitmapContainer(FBitmapContainer);
  G->DrawScaledBitmap(GetCompactBitmapRect(ARect), FCompactBitmaps.get(), 0, true, false, true, false);
}

void TVivIzudeCustomToolBar::DrawCompactText(TVivIzudeGraphics* G, const TRectF&) {
  if (FText.empty()) return;
  // The clip is set inside a saved state, so it does not affect the expander drawn next.
  auto State = G->SaveState();
  G->ClipRect(GetCompactTextRect());
  G->SetFont(FFont.get());
  G->DrawText(GetCompactTextRect(), FText, FWordWrapping, FHorizontalTextAlign, FVerticalTextAlign, FTrimming, 0, -1,
              -1, true);
  G->RestoreState(std::move(State));
}

void TVivIzudeCustomToolBar::DrawCompactExpander(TVivIzudeGraphics* G, const TRectF& ARect) {
  // The expander fills the bottom 20 pixels, inset by 2.
  G->DrawScaledBitmap(Shrunk(TRectF{ARect.Left, ARect.Bottom - 20, ARect.Right, ARect.Bottom}, 2),
                      FCompactExpanderBitmaps.get(), 0, true, false, true, false);
}

// ---------------------------------------------------------------- dock panel

TVivDockPanelAppearance::TVivDockPanelAppearance(TVivIzudeCustomDockPanel* AOwner)
    : FOwner(AOwner),
      FFill(std::make_unique<TVivIzudeGraphicsFill>(gfkSolid, 0xFFFFFF)),
      FStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, 0x808080)),
      FMargins(std::make_unique<TVivMargins>(TRectF{3, 3, 3, 3})) {
  // Fill and stroke changes repaint the owning panel.
  FFill->OnChanged = [this](TObject*) { FOwner->Invalidate(); };
  FStroke->OnChanged = [this](TObject*) { FOwner->Invalidate(); };
}

TVivDockPanelAppearance::~TVivDockPanelAppearance() {
  FFill->OnChanged = nullptr;
  FStroke->OnChanged = nullptr;
}

// Only fill and stroke are copied; the margins keep their values.
void TVivDockPanelAppearance::Assign(TPersistent* Source) {
  if (auto* A = dynamic_cast<TVivDockPanelAppearance*>(Source)) {
    FFill->Assign(A->FFill.get());
    FStroke->Assign(A->FStroke.get());
  }
}

TVivIzudeCustomDockPanel::TVivIzudeCustomDockPanel(TComponent* AOwner)
    : TVivIzudeCustomControl(AOwner), FAppearance(std::make_unique<TVivDockPanelAppearance>(this)) {
  // A new panel is top-aligned, 40 pixels high, and resizes to fit its tool bars.
  FAutoSize = true;
  SetAlign(alTop);
  SetHeight(40);
}

TVivIzudeCustomDockPanel::~TVivIzudeCustomDockPanel() {
  // Tool bars must not call back into a panel that is being destroyed.
  FBlockUpdate = true;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(Controls(I))) T->OnUpdateDockPanel = nullptr;
}

void TVivIzudeCustomDockPanel::BeforeDestruction() {
  FBlockUpdate = true;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(Controls(I))) T->OnUpdateDockPanel = nullptr;
  TVivIzudeCustomControl::BeforeDestruction();
}

String TVivIzudeCustomDockPanel::GetVersion() const { return FormatVersionString(1, 0, 1, 3); }

// Settings go through their setters, so a changed value relayouts the panel and pushes the state
// to its tool bars.
void TVivIzudeCustomDockPanel::Assign(TPersistent* Source) {
  TVivIzudeCustomControl::Assign(Source);
  if (auto* P = dynamic_cast<TVivIzudeCustomDockPanel*>(Source)) {
    FAppearance->Assign(P->FAppearance.get());
    SetAutoSize(P->FAutoSize);
    SetAutoAlign(P->FAutoAlign);
    SetState(P->FState);
  }
}

void TVivIzudeCustomDockPanel::SetAutoSize(bool Value) {
  if (Store(FAutoSize, Value)) UpdateControls();
}

void TVivIzudeCustomDockPanel::SetAutoAlign(bool Value) {
  if (Store(FAutoAlign, Value)) UpdateControls();
}

// The new state is pushed to every tool bar child, which passes it on to its elements.
void TVivIzudeCustomDockPanel::SetState(TVivIzudeToolBarElementState Value) {
  if (!Store(FState, Value)) return;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(Controls(I))) T->SetState(Value);
}

TVivIzudeToolBar* TVivIzudeCustomDockPanel::AddToolBar(Integer) {
  TVivIzudeToolBar* T = nullptr;
  {
    const TFlagScope Block(FBlockUpdate);
    // The bar is created and parented under the block, and one layout runs afterwards.
    T = new TVivIzudeToolBar(this);
    T->SetParent(this);
  }
  UpdateControls();
  return T;
}

void TVivIzudeCustomDockPanel::AlignControls(TControl* AControl) {
  TVivIzudeCustomControl::AlignControls(AControl);
  UpdateControls();
}

void TVivIzudeCustomDockPanel::UpdateControls() {
  // The block makes nested calls from SetBounds, AlignControls and tool bar hooks return at once.
  if (FBlockUpdate || IsLoading() || IsDestroying()) return;
  const TFlagScope Block(FBlockUpdate);
  // Auto-align first clamps bars into the margins, then pushes overlapping ones apart.
  if (FAutoAlign) {
    ClampControls();
    SeparateControls();
  }
  if (FAutoSize) {
    // Height is the lowest visible child bottom plus the bottom margin, so a bar at top 3 and 30
    // high with margin 3 gives 36; an empty panel gets 30, and the designer adds 15.
    Integer H = 0;
    for (Integer I = 0; I < ControlCount(); ++I) {
      TControl* C = Controls(I);
      if (C->Visible())
        H = std::max(H, RoundI(std::max(static_cast<float>(C->Top() + C->Height()) + FAppearance->Margins()->Bottom(),
                                        static_cast<float>(H))));
    }
    if (H == 0) H = 30;
    if (IsDesigning()) H += 15;
    SetBounds(Left(), Top(), Width(), H);
  }
}

void TVivIzudeCustomDockPanel::ClampControls() {
  TVivMargins* M = FAppearance->Margins();
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(C);
    // Every tool bar is re-hooked here, so visibility changes and drag ends relayout the panel.
    if (T) T->OnUpdateDockPanel = [this](TObject*) { UpdateControls(); };
    // A bar being dragged is left where the user puts it.
    if ((T && T->IsDragging()) || !C->Visible()) continue;
    Integer L = C->Left(), Tp = C->Top();
    // Top is held at or below the top margin, and left between the left margin and the panel width
    // minus the right margin minus the bar width.
    if (Tp < M->Top()) Tp = RoundI(M->Top());
    if (L < M->Left())
      L = RoundI(M->Left());
    else if (L + C->Width() > Width() - M->Right())
      L = RoundI(Width() - M->Right() - C->Width());
    // Bounds are set only when they changed.
    if (L != C->Left() || Tp != C->Top()) C->SetBounds(L, Tp, C->Width(), C->Height());
  }
}

void TVivIzudeCustomDockPanel::SeparateControls() {
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* A = Controls(I);
    auto* T = dynamic_cast<TVivIzudeCustomToolBar*>(A);
    if (!A->Visible() || (T && T->IsDragging())) continue;
    for (Integer J = 0; J < ControlCount(); ++J) {
      TControl* B = Controls(J);
      if (B == A || !B->Visible()) continue;
      // Only pairs whose left edges fall within A's horizontal extent, with a 3-pixel tolerance,
      // are compared.
      if (!(A->Left() - 3 <= B->Left() && B->Left() <= A->Left() + A->Width() + 3)) continue;
      // A B whose top lies in A's upper half (and no more than 3 above A) moves to A's right; one
      // in the lower half down to 3 below A moves beneath it. With A at {3, 3} sized 100×30, the
      // middle is 18, so B at top 5 moves to left 106, top 3.
      const float C = A->Top() + A->Height() / 2.0f;
      if (B->Top() < C && B->Top() >= A->Top() - 3)
        B->SetBounds(A->Left() + A->Width() + 3, A->Top(), B->Width(), B->Height());
      else if (C <= B->Top() && B->Top() <= A->Top() + A->Height() + 3)
        B->SetBounds(A->Left(), A->Top() + A->Height() + 3, B->Width(), B->Height());
    }
  }
}

void TVivIzudeCustomDockPanel::Draw(TVivIzudeGraphics* G, const TRectF&) {
  // A plain rectangle in the appearance fill and stroke over the whole panel.
  G->SetFill(FAppearance->Fill());
  G->SetStroke(FAppearance->Stroke());
  G->DrawRectangle(LocalRect(), gcrmShrinkAll);
}

void TVivIzudeCustomDockPanel::SetAdaptToStyle(bool Value) {
  TVivIzudeCustomControl::SetAdaptToStyle(Value);
  UpdateControls();
}

void TVivIzudeCustomDockPanel::ApplyStyle() {
  TVivIzudeCustomControl::ApplyStyle();
  TColor C;
  // Same style colour rule as the tool bar: solid header colour, and a gradient when a second
  // colour exists.
  if (TVivIzudeStyles::GetStyleHeaderFillColor(C)) SetSolid(FAppearance->Fill(), C);
  if (TVivIzudeStyles::GetStyleHeaderFillColorTo(C)) {
    FAppearance->Fill()->SetKind(gfkGradient);
    FAppearance->Fill()->SetColorTo(C);
  }
}

// ---------------------------------------------------------------- settings registry

TVivIzudeToolBar::TVivIzudeToolBar(TComponent* AOwner) : TVivIzudeCustomToolBar(AOwner) {
  // Classes are registered at run time but not on a designer form.
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBar::RegisterRuntimeClasses() {
  TVivIzudeCustomToolBar::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarClasses();
}

void RegisterVivIzudeToolBarClasses() {
  // The function-local static runs the lambda once per process; C++ makes that initialization
  // thread-safe.
  static const bool Registered = [] {
    RegisterVivIzudeToolBarButtonClasses();
    using A = TVivIzudeToolBarAppearance;
    // Appearance settings are mapped to their getters and setters; sub-objects are registered as
    // nested objects.
    VivIzudeRegisterClass<A>(u"TVivIzudeToolBarAppearance")
        .Property(u"FlatStyle", &A::FlatStyle, &A::SetFlatStyle)
        .Object(u"Fill", &A::Fill)
        .Object(u"Stroke", &A::Stroke)
        .Property(u"Separator", &A::Separator, &A::SetSeparator)
        .Object(u"SeparatorStroke", &A::SeparatorStroke)
        .Property(u"HorizontalSpacing", &A::HorizontalSpacing, &A::SetHorizontalSpacing)
        .Property(u"VerticalSpacing", &A::VerticalSpacing, &A::SetVerticalSpacing)
        .Property(u"DragGrip", &A::DragGrip, &A::SetDragGrip)
        .Color(u"DragGripColor", &A::DragGripColor, &A::SetDragGripColor);
    using M = TVivIzudeToolBarOptionsMenu;
    VivIzudeRegisterClass<M>(u"TVivIzudeToolBarOptionsMenu")
        .Property(u"ShowItemText", &M::ShowItemText, &M::SetShowItemText)
        .Property(u"ShowItemBitmap", &M::ShowItemBitmap, &M::SetShowItemBitmap)
        .Property(u"ShowButton", &M::ShowButton, &M::SetShowButton)
        .Property(u"ItemBitmapWidth", &M::ItemBitmapWidth, &M::SetItemBitmapWidth)
        .Property(u"AutoItemBitmapWidth", &M::AutoItemBitmapWidth, &M::SetAutoItemBitmapWidth);

    using C = TVivIzudeCustomToolBar;
    using T = TVivIzudeToolBar;
    auto B = VivIzudeRegisterClass<T>(u"TVivIzudeToolBar");
    B.Inherits<TVivIzudeCustomControl>();
    // Boolean settings of the base class are listed once and registered in a loop; each member
    // pointer is cast from the base class to TVivIzudeToolBar, a valid conversion, so the builder
    // for the derived class accepts it.
    const std::pair<const char16_t*, std::pair<bool (C::*)() const, void (C::*)(bool)>> Flags[] = {
        {u"AutoHeight", {&C::AutoHeight, &C::SetAutoHeight}},
        {u"AutoWidth", {&C::AutoWidth, &C::SetAutoWidth}},
        {u"AutoSize", {&C::AutoSize, &C::SetAutoSize}},
        {u"AutoAlign", {&C::AutoAlign, &C::SetAutoAlign}},
        {u"AutoMoveToolBar", {&C::AutoMoveToolBar, &C::SetAutoMoveToolBar}},
        {u"CanCompact", {&C::CanCompact, &C::SetCanCompact}},
        {u"AutoStretchHeight", {&C::AutoStretchHeight, &C::SetAutoStretchHeight}},
        {u"Compact", {&C::Compact, &C::SetCompact}},
        {u"CompactBitmapVisible", {&C::CompactBitmapVisible, &C::SetCompactBitmapVisible}},
        {u"CompactAutoBitmapSize", {&C::CompactAutoBitmapSize, &C::SetCompactAutoBitmapSize}},
        {u"QuickMenuButton", {&C::QuickMenuButton, &C::SetQuickMenuButton}},
        {u"WordWrapping", {&C::WordWrapping, &C::SetWordWrapping}},
    };
    for (const auto& [Name, Accessors] : Flags)
      B.Property(Name, static_cast<bool (T::*)() const>(Accessors.first),
                 static_cast<void (T::*)(bool)>(Accessors.second));
    // Non-boolean settings use the same base-to-derived member-pointer casts.
    B.Property(u"MinimumWidth", static_cast<float (T::*)() const>(&C::MinimumWidth),
               static_cast<void (T::*)(float)>(&C::SetMinimumWidth))
        .Property(u"CompactWidth", static_cast<float (T::*)() const>(&C::CompactWidth),
                  static_cast<void (T::*)(float)>(&C::SetCompactWidth))
        .Property(u"CompactBitmapSize", static_cast<float (T::*)() const>(&C::CompactBitmapSize),
                  static_cast<void (T::*)(float)>(&C::SetCompactBitmapSize))
        .Property(u"State", static_cast<TVivIzudeToolBarElementState (T::*)() const>(&C::State),
                  static_cast<void (T::*)(TVivIzudeToolBarElementState)>(&C::SetState))
        .Property(u"Text", static_cast<const String& (T::*)() const>(&C::Text),
                  static_cast<void (T::*)(const String&)>(&C::SetText))
        .Property(u"Trimming", static_cast<TVivIzudeGraphicsTextTrimming (T::*)() const>(&C::Trimming),
                  static_cast<void (T::*)(TVivIzudeGraphicsTextTrimming)>(&C::SetTrimming))
        .Property(u"HorizontalTextAlign",
                  static_cast<TVivIzudeGraphicsTextAlign (T::*)() const>(&C::HorizontalTextAlign),
                  static_cast<void (T::*)(TVivIzudeGraphicsTextAlign)>(&C::SetHorizontalTextAlign))
        .Property(u"VerticalTextAlign", static_cast<TVivIzudeGraphicsTextAlign (T::*)() const>(&C::VerticalTextAlign),
                  static_cast<void (T::*)(TVivIzudeGraphicsTextAlign)>(&C::SetVerticalTextAlign))
        .Field(u"QuickMenuButtonHint", static_cast<String T::*>(&C::QuickMenuButtonHint))
        .Object(u"Appearance", static_cast<TVivIzudeToolBarAppearance* (T::*)() const>(&C::Appearance))
        .Object(u"CompactAppearance",
                static_cast<TVivIzudeToolBarCompactAppearance* (T::*)() const>(&C::CompactAppearance))
        .Object(u"QuickMenuButtonAppearance",
                static_cast<TVivIzudeToolBarQuickMenuButtonAppearance* (T::*)() const>(&C::QuickMenuButtonAppearance))
        .Object(u"OptionsMenu", static_cast<TVivIzudeToolBarOptionsMenu* (T::*)() const>(&C::OptionsMenu))
        .Object(u"CompactBitmaps", static_cast<TVivScaledBitmaps* (T::*)() const>(&C::CompactBitmaps))
        .Object(u"Font", static_cast<TVivIzudeGraphicsFont* (T::*)() const>(&C::Font))
        // Refers to a menu the tool bar does not own: never persisted.
        .ReadOnly(u"CustomOptionsMenu", static_cast<TPopupMenu* (T::*)() const>(&C::CustomOptionsMenu));
    // The value only exists to make the registration run once.
    return true;
  }();
  (void)Registered;
}
