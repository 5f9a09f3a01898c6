/*
 * Implements the tool-bar elements: a base element that holds a large or small state and tells its
 * tool bar about changes, a button, a button subclass with a child drop-down button, and a thin
 * separator. The button keeps per-state fills and strokes in an appearance object, six bitmap
 * lists, text settings and a popup. Changes to the appearance reach the owning button through
 * UpdateAppearance; changes to size-relevant settings go through SizeChanged, which resizes by
 * layout and then notifies the tool bar. Drawing chooses fill, stroke, bitmap list and font colour
 * by the enabled, down and hover flags. The last function registers every class and property once
 * for settings persistence.
 */
#include "chart/widgets/win/VivIzudeToolBarButton.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "chart/widgets/VivIzudePersistence.h"
#include "chart/widgets/VivIzudeStyles.h"
#include "chart/widgets/win/VivIzudeImage.h"
#include "rtl/FlagScope.h"
#include "rtl/UpdateGuard.h"
#include "vcl/Graphics.h"
#include "rtl/Store.h"

namespace {

// Halves to even, as everywhere in the widget kit.
Integer ButtonRoundI(double V) { return static_cast<Integer>(std::nearbyint(V)); }

// Packs R into the low byte, then G, then B: ButtonRgb(249, 251, 252) gives 0xFCFBF9.
constexpr TColor ButtonRgb(Byte R, Byte G, Byte B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }
constexpr TColor ClGray = 0x808080;
constexpr TColor ClLightGray = 0xD3D3D3;
constexpr TColor ClWhite = 0xFFFFFF;

// Replaces the kind and all four colours together under one update guard, so a fill that was solid
// or differently coloured is fully overwritten.
void ButtonSetGradient(TVivIzudeGraphicsFill* F, TColor C, TColor To, TColor Mirror, TColor MirrorTo) {
  const TUpdateGuard Update(*F);
  F->SetKind(gfkGradient);
  F->SetColor(C);
  F->SetColorTo(To);
  F->SetColorMirror(Mirror);
  F->SetColorMirrorTo(MirrorTo);
}

// Sets only kind and colour; the gradient's To and Mirror colours left from an earlier call stay
// stored but unused by a solid kind.
void ButtonSetSolid(TVivIzudeGraphicsFill* F, TColor C) {
  const TUpdateGuard Update(*F);
  F->SetKind(gfkSolid);
  F->SetColor(C);
}

void ButtonSetSolid(TVivIzudeGraphicsStroke* S, TColor C) {
  const TUpdateGuard Update(*S);
  S->SetKind(gskSolid);
  S->SetColor(C);
}

// Insets all four sides by D, for example (0,0,100,24) with D = 2 gives (2,2,98,22); a negative D
// grows the rectangle.
TRectF ButtonShrunk(const TRectF& R, float D) { return {R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

}  // namespace

// ---------------------------------------------------------------- element

TVivIzudeCustomToolBarElement::TVivIzudeCustomToolBarElement(TComponent* AOwner) : TVivIzudeCustomControl(AOwner) {
  // The element paints no background of its own and takes its colour from its parent.
  DisableBackground();
  SetParentColor(true);
}

// State is copied straight into the field, not through SetState, so assigning never triggers
// ApplyState's scaling.
void TVivIzudeCustomToolBarElement::Assign(TPersistent* Source) {
  TVivIzudeCustomControl::Assign(Source);
  if (auto* E = dynamic_cast<TVivIzudeCustomToolBarElement*>(Source)) {
    FState = E->FState;
    FLastElement = E->FLastElement;
    FCanCopy = E->FCanCopy;
  }
}

// Only a real change goes on; while ReadSettings runs, ApplyState is held back and ReadSettings
// rescales once afterwards.
void TVivIzudeCustomToolBarElement::SetState(TVivIzudeToolBarElementState Value) {
  if (!Store(FState, Value)) return;
  if (!FReadingSettings) ApplyState();
}

// Remembers the state, runs the loader with FReadingSettings raised, then scales only the bounds
// if the loaded state differs. A 100x24 element that loads esLarge becomes 125x30; going back
// multiplies by 0.8 and returns 100x24. Unlike ApplyState, this path leaves the button's font and
// drop-down sizes alone.
void TVivIzudeCustomToolBarElement::ReadSettings(const std::function<void()>& ALoad) {
  const TVivIzudeToolBarElementState Old = FState;
  {
    const TFlagScope Reading(FReadingSettings);
    ALoad();
  }
  if (FState != Old && !IsLoading()) ScaleSizeForState(FState == esLarge ? 1.25f : 0.8f);
}

// Both loaders go through ReadSettings so a state stored in the settings is not applied twice.
void TVivIzudeCustomToolBarElement::LoadSettingsFromStream(TStream* AStream) {
  ReadSettings([&] { TVivIzudeCustomControl::LoadSettingsFromStream(AStream); });
}

void TVivIzudeCustomToolBarElement::LoadSettingsFromFile(const String& AFileName) {
  ReadSettings([&] { TVivIzudeCustomControl::LoadSettingsFromFile(AFileName); });
}

// Only a real change notifies the tool bar.
void TVivIzudeCustomToolBarElement::SetLastElement(bool Value) {
  if (Store(FLastElement, Value)) UpdateToolBar();
}

// Silent while FBlockUpdate is held; UpdateControlSize holds it during its own SetBounds calls and
// notifies once after releasing it.
void TVivIzudeCustomToolBarElement::UpdateToolBar() {
  if (!FBlockUpdate && OnUpdateToolBar) OnUpdateToolBar(this);
}

// Unlike UpdateToolBar, this one is not held back by FBlockUpdate.
void TVivIzudeCustomToolBarElement::UpdateToolBarControl() {
  if (OnUpdateToolBarControl) OnUpdateToolBarControl(this);
}

// The comparison must come before the base call, which changes Visible(); the tool bar hears only
// of a real change.
void TVivIzudeCustomToolBarElement::SetVisible(bool Value) {
  const bool Changing = Visible() != Value;
  TVivIzudeCustomControl::SetVisible(Value);
  if (Changing) UpdateToolBar();
}

// ---------------------------------------------------------------- appearance

TVivIzudeToolBarCustomButtonAppearance::TVivIzudeToolBarCustomButtonAppearance(TVivIzudeDefaultToolBarButton* AOwner)
    : FOwner(AOwner),
      FHoverStroke(std::make_unique<TVivIzudeGraphicsStroke>()),
      FDownFill(std::make_unique<TVivIzudeGraphicsFill>()),
      FNormalFill(std::make_unique<TVivIzudeGraphicsFill>()),
      FDownStroke(std::make_unique<TVivIzudeGraphicsStroke>()),
      FDisabledFill(std::make_unique<TVivIzudeGraphicsFill>()),
      FNormalStroke(std::make_unique<TVivIzudeGraphicsStroke>()),
      FDisabledStroke(std::make_unique<TVivIzudeGraphicsStroke>()),
      FHoverFill(std::make_unique<TVivIzudeGraphicsFill>()),
      FInnerStroke(std::make_unique<TVivIzudeGraphicsStroke>()) {
  // Defaults are set before any OnChanged handler is attached, so they do not call Changed and
  // thus the owner's UpdateAppearance while the owning button is still being constructed.
  Reset();
  // Every fill and stroke reports a change through Changed, which reaches the owner or OnChange.
  const auto OnItem = [this](TObject*) { Changed(); };
  for (auto* F : {FNormalFill.get(), FHoverFill.get(), FDownFill.get(), FDisabledFill.get()}) F->OnChanged = OnItem;
  for (auto* S :
       {FNormalStroke.get(), FHoverStroke.get(), FDownStroke.get(), FDisabledStroke.get(), FInnerStroke.get()})
    S->OnChanged = OnItem;
}

// Handlers are detached before the unique_ptr members are destroyed, so none of them can call back
// into this half-destroyed object.
TVivIzudeToolBarCustomButtonAppearance::~TVivIzudeToolBarCustomButtonAppearance() {
  for (auto* F : {FNormalFill.get(), FHoverFill.get(), FDownFill.get(), FDisabledFill.get()}) F->OnChanged = nullptr;
  for (auto* S :
       {FNormalStroke.get(), FHoverStroke.get(), FDownStroke.get(), FDisabledStroke.get(), FInnerStroke.get()})
    S->OnChanged = nullptr;
}

// The gradients darken from normal to hover to down, for example top colour red 249, then 229,
// then 219. Corners, rounding, transparency, inner-stroke visibility and flat style are not
// touched here.
void TVivIzudeToolBarCustomButtonAppearance::Reset() {
  ButtonSetGradient(FNormalFill.get(), ButtonRgb(249, 251, 252), ButtonRgb(230, 235, 235), ButtonRgb(220, 220, 236),
                    ButtonRgb(220, 225, 236));
  ButtonSetGradient(FHoverFill.get(), ButtonRgb(229, 231, 232), ButtonRgb(210, 215, 215), ButtonRgb(200, 200, 216),
                    ButtonRgb(200, 205, 216));
  ButtonSetGradient(FDownFill.get(), ButtonRgb(219, 221, 222), ButtonRgb(200, 205, 205), ButtonRgb(190, 190, 206),
                    ButtonRgb(190, 195, 206));
  // The disabled fill is solid; the four outer strokes share one colour and the inner stroke
  // differs.
  ButtonSetSolid(FDisabledFill.get(), ClLightGray);
  for (auto* S : {FNormalStroke.get(), FHoverStroke.get(), FDownStroke.get(), FDisabledStroke.get()})
    ButtonSetSolid(S, ClGray);
  ButtonSetSolid(FInnerStroke.get(), ClWhite);
}

// A source of another type is ignored with no notification. Each sub-Assign fires its own
// OnChanged and thus Changed, and a final Changed covers the scalar fields copied without setters.
void TVivIzudeToolBarCustomButtonAppearance::Assign(TPersistent* Source) {
  auto* A = dynamic_cast<TVivIzudeToolBarCustomButtonAppearance*>(Source);
  if (!A) return;
  FNormalFill->Assign(A->FNormalFill.get());
  FHoverFill->Assign(A->FHoverFill.get());
  FDownFill->Assign(A->FDownFill.get());
  FDisabledFill->Assign(A->FDisabledFill.get());
  FNormalStroke->Assign(A->FNormalStroke.get());
  FHoverStroke->Assign(A->FHoverStroke.get());
  FDownStroke->Assign(A->FDownStroke.get());
  FDisabledStroke->Assign(A->FDisabledStroke.get());
  FInnerStroke->Assign(A->FInnerStroke.get());
  FCorners = A->FCorners;
  FRounding = A->FRounding;
  FTransparent = A->FTransparent;
  FShowInnerStroke = A->FShowInnerStroke;
  FFlatStyle = A->FFlatStyle;
  Changed();
}

void TVivIzudeToolBarCustomButtonAppearance::SetCorners(TVivIzudeGraphicsCorners Value) {
  if (Store(FCorners, Value)) Changed();
}

void TVivIzudeToolBarCustomButtonAppearance::SetRounding(float Value) {
  if (Store(FRounding, Value)) Changed();
}

void TVivIzudeToolBarCustomButtonAppearance::SetTransparent(bool Value) {
  if (Store(FTransparent, Value)) Changed();
}

void TVivIzudeToolBarCustomButtonAppearance::SetShowInnerStroke(bool Value) {
  if (Store(FShowInnerStroke, Value)) Changed();
}

// Also pushes the value to every child control of the owner that is a button, which reaches the
// drop-down child while it is parented, but not in ddkNormal, where ApplyDropDownKind detaches it.
void TVivIzudeToolBarCustomButtonAppearance::SetFlatStyle(bool Value) {
  if (!Store(FFlatStyle, Value)) return;
  if (FOwner)
    for (Integer I = 0; I < FOwner->ControlCount(); ++I)
      if (auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(FOwner->Controls(I)))
        B->Appearance()->SetFlatStyle(Value);
  Changed();
}

// An owner takes precedence: OnChange fires only for an appearance created without one.
void TVivIzudeToolBarCustomButtonAppearance::Changed() {
  if (FOwner)
    FOwner->UpdateAppearance();
  else if (OnChange)
    OnChange(this);
}

// ---------------------------------------------------------------- button

TVivIzudeDefaultToolBarButton::TVivIzudeDefaultToolBarButton(TComponent* AOwner)
    : TVivIzudeCustomToolBarElement(AOwner),
      FAppearance(std::make_unique<TVivIzudeToolBarButtonAppearance>(this)),
      FBitmaps(std::make_unique<TVivScaledBitmaps>(this)),
      FFont(std::make_unique<TVivIzudeGraphicsFont>()),
      FDisabledBitmaps(std::make_unique<TVivScaledBitmaps>(this)),
      FHoverBitmaps(std::make_unique<TVivScaledBitmaps>(this)),
      FLargeLayoutBitmaps(std::make_unique<TVivScaledBitmaps>(this)),
      FLargeLayoutHoverBitmaps(std::make_unique<TVivScaledBitmaps>(this)),
      FLargeLayoutDisabledBitmaps(std::make_unique<TVivScaledBitmaps>(this)) {
  // A font change only repaints; it does not resize, even though the text size may change.
  FFont->OnChanged = [this](TObject*) { Invalidate(); };
  // All six lists share BitmapsChanged, which recomputes FBitmapVisible.
  for (auto* L : {FBitmaps.get(), FDisabledBitmaps.get(), FHoverBitmaps.get(), FLargeLayoutBitmaps.get(),
                  FLargeLayoutHoverBitmaps.get(), FLargeLayoutDisabledBitmaps.get()})
    L->OnChange = [this](TObject* Sender) { BitmapsChanged(Sender); };
  // Default size is 100x24 until a layout resizes it.
  SetBounds(Left(), Top(), 100, 24);
  FPopup = new TVivIzudePopup(this);
  FPopup->SetPlacementControl(this);
  FPopup->SetDragWithParent(true);
  // The popup is seeded with the current field values because the setters only push on a change.
  FPopup->SetDropDownWidth(FDropDownWidth);
  FPopup->SetDropDownHeight(FDropDownHeight);
  FPopup->OnPopup = [this](TObject* Sender) { PopupOpened(Sender); };
  FPopup->OnClosePopup = [this](TObject* Sender) { PopupClosed(Sender); };
}

// Popup callbacks and free notifications are removed so neither the popup nor the referenced
// components call back into this destroyed button.
TVivIzudeDefaultToolBarButton::~TVivIzudeDefaultToolBarButton() {
  FPopup->OnPopup = nullptr;
  FPopup->OnClosePopup = nullptr;
  if (FDropDownControl) FDropDownControl->RemoveFreeNotification(this);
  FFont->OnChanged = nullptr;
  for (auto* L : {FBitmaps.get(), FDisabledBitmaps.get(), FHoverBitmaps.get(), FLargeLayoutBitmaps.get(),
                  FLargeLayoutHoverBitmaps.get(), FLargeLayoutDisabledBitmaps.get()})
    L->OnChange = nullptr;
  if (FBitmapContainer) FBitmapContainer->RemoveFreeNotification(this);
}

// Most fields are copied directly, so no per-field resize or toolbar notice happens; one
// Invalidate follows. The container goes through its setter to move the free notification, and
// comes before the bitmap lists so they resolve against it.
void TVivIzudeDefaultToolBarButton::Assign(TPersistent* Source) {
  TVivIzudeCustomToolBarElement::Assign(Source);
  auto* B = dynamic_cast<TVivIzudeDefaultToolBarButton*>(Source);
  if (!B) return;
  FLayout = B->FLayout;
  FCompactLayout = B->FCompactLayout;
  FMinimumLayout = B->FMinimumLayout;
  FMaximumLayout = B->FMaximumLayout;
  FBitmapPosition = B->FBitmapPosition;
  FBitmapSize = B->FBitmapSize;
  FLargeLayoutBitmapSize = B->FLargeLayoutBitmapSize;
  FAutoBitmapSize = B->FAutoBitmapSize;
  FLargeLayoutAutoBitmapSize = B->FLargeLayoutAutoBitmapSize;
  FStretchBitmapIfNoText = B->FStretchBitmapIfNoText;
  FAppearance->Assign(B->FAppearance.get());
  SetBitmapContainer(B->FBitmapContainer);
  FBitmaps->Assign(B->FBitmaps.get());
  FDisabledBitmaps->Assign(B->FDisabledBitmaps.get());
  FHoverBitmaps->Assign(B->FHoverBitmaps.get());
  FLargeLayoutBitmaps->Assign(B->FLargeLayoutBitmaps.get());
  FLargeLayoutHoverBitmaps->Assign(B->FLargeLayoutHoverBitmaps.get());
  FLargeLayoutDisabledBitmaps->Assign(B->FLargeLayoutDisabledBitmaps.get());
  // Copied after the lists, so it overrides whatever BitmapsChanged computed while they were
  // assigned.
  FBitmapVisible = B->FBitmapVisible;
  FText = B->FText;
  FTextVisible = B->FTextVisible;
  FWordWrapping = B->FWordWrapping;
  FHorizontalTextAlign = B->FHorizontalTextAlign;
  FVerticalTextAlign = B->FVerticalTextAlign;
  FTrimming = B->FTrimming;
  FFont->Assign(B->FFont.get());
  FHoverFontColor = B->FHoverFontColor;
  FDownFontColor = B->FDownFontColor;
  FDisabledFontColor = B->FDisabledFontColor;
  FStretchText = B->FStretchText;
  // The drop-down sizes use setters so the popup receives them; height comes before auto width, so
  // with auto width already on in this button the new height is stored but not pushed.
  SetDropDownHeight(B->FDropDownHeight);
  SetDropDownWidth(B->FDropDownWidth);
  SetDropDownAutoWidth(B->FDropDownAutoWidth);
  Invalidate();
}

// Clears the raw pointers when the referenced components go away, so later drawing and destruction
// never touch a freed object.
void TVivIzudeDefaultToolBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TVivIzudeCustomToolBarElement::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FBitmapContainer) FBitmapContainer = nullptr;
  if (AComponent == FDropDownControl) FDropDownControl = nullptr;
}

// ---------------------------------------------------------------- drop-down

void TVivIzudeDefaultToolBarButton::SetDropDownHeight(float Value) {
  // With auto width on, only the field changes and the popup keeps its previous height.
  if (!Store(FDropDownHeight, Value)) return;
  if (!FDropDownAutoWidth) FPopup->SetDropDownHeight(Value);
}

// Pushed even under auto width; DropDown overwrites the popup width with Width() at each opening
// then.
void TVivIzudeDefaultToolBarButton::SetDropDownWidth(float Value) {
  if (Store(FDropDownWidth, Value)) FPopup->SetDropDownWidth(Value);
}

void TVivIzudeDefaultToolBarButton::SetDropDownAutoWidth(bool Value) {
  // Turning it on uses the current button width; turning it off restores the stored
  // FDropDownWidth.
  if (Store(FDropDownAutoWidth, Value)) FPopup->SetDropDownWidth(Value ? static_cast<float>(Width()) : FDropDownWidth);
}

// The free notification moves from the old control to the new one. In the designer only the
// control's size is copied into the fields, bypassing the setters, so the popup is not updated; at
// run time the control becomes the popup's content and focus target.
void TVivIzudeDefaultToolBarButton::SetDropDownControl(TControl* Value) {
  if (FDropDownControl == Value) return;
  if (FDropDownControl) FDropDownControl->RemoveFreeNotification(this);
  FDropDownControl = Value;
  if (!FDropDownControl) return;
  FDropDownControl->FreeNotification(this);
  if (IsDesigning()) {
    FDropDownHeight = static_cast<float>(FDropDownControl->Height());
    FDropDownWidth = static_cast<float>(FDropDownControl->Width());
  } else {
    FPopup->SetContentControl(FDropDownControl);
    FPopup->SetFocusedControl(FDropDownControl);
  }
}

// Acts as a toggle: an open popup is closed and nothing else happens.
void TVivIzudeDefaultToolBarButton::DropDown() {
  if (FPopup->IsOpen()) {
    FPopup->SetIsOpen(false);
    return;
  }
  // The press that closed the popup (by taking the activation from it)
  // is the one asking to toggle it: it must not open it again.
  const bool ClosedByThisPress = FClosedByPressTick != 0 && ::GetTickCount() - FClosedByPressTick < 1000;
  // Cleared in every case, so at most one press is ignored per close.
  FClosedByPressTick = 0;
  if (ClosedByThisPress) return;
  // OnBeforeDropDown runs before the width and placement are applied and before the popup opens;
  // OnDropDown runs after.
  if (OnBeforeDropDown) OnBeforeDropDown(this);
  if (FDropDownAutoWidth) FPopup->SetDropDownWidth(static_cast<float>(Width()));
  FPopup->SetPlacement(FPopupPlacement);
  FPopup->SetIsOpen(true);
  if (OnDropDown) OnDropDown(this);
}

// Does nothing when the popup is already closed.
void TVivIzudeDefaultToolBarButton::CloseDropDown() {
  if (FPopup->IsOpen()) FPopup->SetIsOpen(false);
}

void TVivIzudeDefaultToolBarButton::PopupOpened(TObject*) { UpdateDropDownControl(); }

// Records the tick only when the left button is down right now (high bit of GetAsyncKeyState) and
// the cursor is over this button's window or one of its descendants.
void TVivIzudeDefaultToolBarButton::PopupClosed(TObject*) {
  FClosedByPressTick = 0;
  if (HandleAllocated() && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    POINT P{};
    ::GetCursorPos(&P);
    const HWND Under = ::WindowFromPoint(P);
    // max with 1 keeps 0 free to mean that no tick was recorded.
    if (Under == Handle() || ::IsChild(Handle(), Under)) FClosedByPressTick = std::max<DWORD>(::GetTickCount(), 1);
  }
  if (OnCloseDropDown) OnCloseDropDown(this);
}

// The popup follows the button's style adaptation.
void TVivIzudeDefaultToolBarButton::SetAdaptToStyle(bool Value) {
  TVivIzudeCustomToolBarElement::SetAdaptToStyle(Value);
  FPopup->SetAdaptToStyle(Value);
}

// The old name must be read before the base call renames the component.
void TVivIzudeDefaultToolBarButton::SetName(const String& NewName) {
  const String OldName = Name();
  TVivIzudeCustomToolBarElement::SetName(NewName);
  const bool Loading = IsLoading() || (Owner() && Owner()->ComponentState().Contains(csLoading));
  // Text follows the name only outside loading, when naming is enabled and allowed, and only while
  // the text still equals the old name, so custom text is kept.
  if (Loading || !FApplyName || !CanApplyName() || FText != OldName) return;
  // The new name shows, without the library's class prefix.
  String T = Name();
  const String Drop = u"VivIzudeToolBar";
  // Removes every occurrence: renaming to "VivIzudeToolBarButton1" gives the text "Button1".
  for (size_t P = T.find(Drop); P != String::npos; P = T.find(Drop)) T.erase(P, Drop.size());
  SetText(T);
}

// Resize by layout first, then repaint.
void TVivIzudeDefaultToolBarButton::SizeChanged() {
  UpdateControlSize();
  Invalidate();
}

// Text visibility follows emptiness, so clearing the text hides it and setting any text shows it
// again.
void TVivIzudeDefaultToolBarButton::SetText(const String& Value) {
  if (!Store(FText, Value)) return;
  FTextVisible = !Value.empty();
  SizeChanged();
}

void TVivIzudeDefaultToolBarButton::SetTextVisible(bool Value) {
  if (Store(FTextVisible, Value)) SizeChanged();
}

// Resizes even when the container is unchanged.
void TVivIzudeDefaultToolBarButton::SetBitmapContainer(TVivIzudeBitmapContainer* Value) {
  if (FBitmapContainer != Value) {
    if (FBitmapContainer) FBitmapContainer->RemoveFreeNotification(this);
    FBitmapContainer = Value;
    if (FBitmapContainer) FBitmapContainer->FreeNotification(this);
  }
  SizeChanged();
}

// No change check: every call resizes and repaints.
void TVivIzudeDefaultToolBarButton::SetBitmapVisible(bool Value) {
  FBitmapVisible = Value;
  SizeChanged();
}

void TVivIzudeDefaultToolBarButton::SetBitmapSize(float Value) {
  if (Store(FBitmapSize, Value)) SizeChanged();
}

void TVivIzudeDefaultToolBarButton::SetLargeLayoutBitmapSize(float Value) {
  if (Store(FLargeLayoutBitmapSize, Value)) SizeChanged();
}

void TVivIzudeDefaultToolBarButton::SetAutoBitmapSize(bool Value) {
  if (Store(FAutoBitmapSize, Value)) SizeChanged();
}

void TVivIzudeDefaultToolBarButton::SetLargeLayoutAutoBitmapSize(bool Value) {
  if (Store(FLargeLayoutAutoBitmapSize, Value)) SizeChanged();
}

void TVivIzudeDefaultToolBarButton::SetStretchBitmapIfNoText(bool Value) {
  if (Store(FStretchBitmapIfNoText, Value)) SizeChanged();
}

void TVivIzudeDefaultToolBarButton::SetStretchText(bool Value) {
  if (Store(FStretchText, Value)) SizeChanged();
}

// Only repaints; UpdateControlSize overwrites FBitmapPosition for the bitmap, label and large
// layouts on the next resize.
void TVivIzudeDefaultToolBarButton::SetBitmapPosition(TVivIzudeToolBarButtonBitmapPosition Value) {
  if (Store(FBitmapPosition, Value)) Invalidate();
}

// Any layout other than bblNone resizes the button at once.
void TVivIzudeDefaultToolBarButton::SetLayout(TVivIzudeToolBarButtonLayout Value) {
  if (Store(FLayout, Value)) SizeChanged();
}

// Minimum and maximum layouts do not change this button's size; they are only reported to the tool
// bar.
void TVivIzudeDefaultToolBarButton::SetMinimumLayout(TVivIzudeToolBarButtonLayout Value) {
  if (Store(FMinimumLayout, Value)) UpdateToolBar();
}

void TVivIzudeDefaultToolBarButton::SetMaximumLayout(TVivIzudeToolBarButtonLayout Value) {
  if (Store(FMaximumLayout, Value)) UpdateToolBar();
}

// Separate from FDown, which mouse handling sets; drawing treats either one as pressed.
void TVivIzudeDefaultToolBarButton::SetDownState(bool Value) {
  FDownState = Value;
  Invalidate();
}

void TVivIzudeDefaultToolBarButton::SetWordWrapping(bool Value) {
  if (Store(FWordWrapping, Value)) Invalidate();
}

void TVivIzudeDefaultToolBarButton::SetHorizontalTextAlign(TVivIzudeGraphicsTextAlign Value) {
  if (Store(FHorizontalTextAlign, Value)) Invalidate();
}

void TVivIzudeDefaultToolBarButton::SetVerticalTextAlign(TVivIzudeGraphicsTextAlign Value) {
  if (Store(FVerticalTextAlign, Value)) Invalidate();
}

void TVivIzudeDefaultToolBarButton::SetTrimming(TVivIzudeGraphicsTextTrimming Value) {
  if (Store(FTrimming, Value)) Invalidate();
}

// No change check; a value of -1 leaves the font's own colour in use when drawing.
void TVivIzudeDefaultToolBarButton::SetHoverFontColor(TColor Value) {
  FHoverFontColor = Value;
  Invalidate();
}

void TVivIzudeDefaultToolBarButton::SetDownFontColor(TColor Value) {
  FDownFontColor = Value;
  Invalidate();
}

void TVivIzudeDefaultToolBarButton::SetDisabledFontColor(TColor Value) {
  FDisabledFontColor = Value;
  Invalidate();
}

void TVivIzudeDefaultToolBarButton::SetShowFocus(bool Value) {
  if (Store(FShowFocus, Value)) Invalidate();
}

// Visibility is derived from whether entry 0 of the normal list resolves to a picture; the large
// layout also accepts entry 0 of its own list. This overrides an earlier SetBitmapVisible, and
// only repaints.
void TVivIzudeDefaultToolBarButton::BitmapsChanged(TObject*) {
  FBitmapVisible = !IsPictureEmpty(GetBitmap());
  if (!FBitmapVisible && FLayout == bblLarge)
    FBitmapVisible =
        !IsPictureEmpty(TVivIzudeGraphics::GetScaledBitmap(FLargeLayoutBitmaps.get(), 0, FBitmapContainer));
  Invalidate();
}

// Entry 0 of the list, resolved against the bitmap container when one is set.
TPicture* TVivIzudeDefaultToolBarButton::GetBitmap() {
  return TVivIzudeGraphics::GetScaledBitmap(FBitmaps.get(), 0, FBitmapContainer);
}

namespace {
// Returns the longer side, for example 32 for a 32x16 picture; an empty picture gives the
// fallback.
float LargerSide(TPicture* P, float Fallback) {
  if (IsPictureEmpty(P)) return Fallback;
  return static_cast<float>(std::max(P->Width(), P->Height()));
}
}  // namespace

// With auto size the actual picture decides and FBitmapSize serves only when that picture is
// empty.
float TVivIzudeDefaultToolBarButton::GetBitmapSize() {
  return FAutoBitmapSize ? LargerSide(GetBitmap(), FBitmapSize) : FBitmapSize;
}

float TVivIzudeDefaultToolBarButton::GetLargeLayoutBitmapSize() {
  if (!FLargeLayoutAutoBitmapSize) return FLargeLayoutBitmapSize;
  return LargerSide(TVivIzudeGraphics::GetScaledBitmap(FLargeLayoutBitmaps.get(), 0, FBitmapContainer),
                    FLargeLayoutBitmapSize);
}

// Uses GetText, while the layout checks below test FText.
TSizeF TVivIzudeDefaultToolBarButton::GetTextSize() {
  const String Text = GetText();
  // Hidden or empty text measures as zero.
  if (!FTextVisible || Text.empty()) return {0, 0};
  // A 1x1 scratch canvas is enough to measure; the text is fitted to the local rectangle inset by
  // 2 on each side.
  auto G = TVivIzudeGraphics::CreateBitmapCanvas(1, 1, FNativeCanvas);
  G->SetBitmapContainer(FBitmapContainer);
  G->SetFont(FFont.get());
  return G->CalculateTextSize(Text, ButtonShrunk(LocalRect(), 2), FWordWrapping, true);
}

// bblNone keeps the current size. A call made while FBlockUpdate is held returns at once, so a
// nested call raised from inside this method's SetBounds does nothing.
void TVivIzudeDefaultToolBarButton::UpdateControlSize() {
  if (FLayout == bblNone || FBlockUpdate) return;
  {
    // Also silences UpdateToolBar until the single call after this block.
    const TFlagScope Block(FBlockUpdate);
    switch (FLayout) {
      case bblBitmap: {
        FTextVisible = false;
        FBitmapPosition = bbpLeft;
        FStretchText = false;
        // A 16-pixel bitmap gives a 22x22 button.
        const Integer S = ButtonRoundI(GetBitmapSize() + 6);
        SetBounds(Left(), Top(), S, S);
        break;
      }
      case bblLabel: {
        FTextVisible = true;
        FBitmapPosition = bbpLeft;
        FStretchText = false;
        const TSizeF T = GetTextSize();
        if (FBitmapVisible) {
          const float B = GetBitmapSize();
          // Bitmap 16 and text 40x15 give 16 + 40 + 12 = 68 wide and max(15, 16) + 6 = 22 high.
          // FTextVisible was just set, so the next branch depends only on FText being non-empty,
          // and an empty label falls back to 75x24.
          SetBounds(Left(), Top(), ButtonRoundI(B + T.cx + 12), ButtonRoundI(std::max(T.cy, B) + 6));
        } else if (FTextVisible && !FText.empty())
          SetBounds(Left(), Top(), ButtonRoundI(T.cx + 6), ButtonRoundI(T.cy + 6));
        else
          SetBounds(Left(), Top(), 75, 24);
        break;
      }
      case bblLarge: {
        FTextVisible = true;
        FBitmapPosition = bbpTop;
        // Without a bitmap the text may span the whole button.
        FStretchText = !FBitmapVisible;
        const TSizeF T = GetTextSize();
        // Width is at least 30: a 32-pixel bitmap gives 38, and 50-pixel-wide text raises it to
        // 62. Height keeps the value recorded by UpdateControlAfterResize, or the current height
        // before any record.
        float W = FBitmapVisible ? std::max(GetLargeLayoutBitmapSize() + 6, 30.0f) : 30.0f;
        if (!FText.empty()) W = std::max(W, T.cx + 12);
        SetBounds(Left(), Top(), ButtonRoundI(W), FOldHeight != -1 ? ButtonRoundI(FOldHeight) : Height());
        break;
      }
      case bblNone:
        break;
    }
  }
  UpdateToolBar();
}

// Records the height only in the large layout, so a later large re-layout keeps it.
void TVivIzudeDefaultToolBarButton::UpdateControlAfterResize() {
  TVivIzudeCustomToolBarElement::UpdateControlAfterResize();
  if (FLayout == bblLarge) FOldHeight = static_cast<float>(Height());
}

// A zero-width strip on the right edge, so the text rectangle ends 3 pixels before the button's
// right edge.
TRectF TVivIzudeDefaultToolBarButton::GetDropDownRect() const {
  const TRectF L = LocalRect();
  return {L.Right, L.Top, L.Right, L.Bottom};
}

// Without a bitmap the result has zero width at the left edge, so GetTextRect starts text at its
// left inset.
TRectF TVivIzudeDefaultToolBarButton::CalculateBitmapRect(const TRectF& R) {
  if (!FBitmapVisible) return {R.Left, R.Top, R.Left, R.Bottom};
  const float S = FLayout == bblLarge ? GetLargeLayoutBitmapSize() : GetBitmapSize();
  // Without text the bitmap is centred at its size, rounded to whole pixels, unless stretching is
  // requested. For R = (0,0,40,24) and S = 16: X = 12, Y = 4, giving (12,4,28,20).
  if (!FTextVisible || FText.empty()) {
    TRectF B = ButtonShrunk(R, 3);
    if (S != -1 && !FStretchBitmapIfNoText) {
      const float X = static_cast<float>(ButtonRoundI(R.Left + (R.Width() - S) / 2));
      const float Y = static_cast<float>(ButtonRoundI(R.Top + (R.Height() - S) / 2));
      B = {X, Y, X + S, Y + S};
    }
    return B;
  }
  // With text, a left bitmap takes a column S wide at full inset height; a top bitmap takes a row
  // S high at full inset width.
  if (FBitmapPosition == bbpLeft) return {R.Left + 3, R.Top + 3, R.Left + 3 + S, R.Bottom - 3};
  return {R.Left + 3, R.Top + 3, R.Right - 3, R.Top + 3 + S};
}

TRectF TVivIzudeDefaultToolBarButton::GetBitmapRect() { return CalculateBitmapRect(LocalRect()); }

// Text starts 3 pixels past the bitmap's edge unless StretchText is on, in which case it starts at
// the inset and shares the bitmap's area. It ends 3 pixels before the drop-down rectangle and the
// bottom inset.
TRectF TVivIzudeDefaultToolBarButton::GetTextRect() {
  const TRectF L = LocalRect(), B = GetBitmapRect(), D = GetDropDownRect();
  TRectF R;
  R.Left = FBitmapPosition == bbpLeft && !FStretchText ? B.Right + 3 : L.Left + 3;
  R.Top = FBitmapPosition == bbpTop && !FStretchText ? B.Bottom + 3 : L.Top + 3;
  R.Right = D.Left - 3;
  R.Bottom = L.Bottom - 3;
  return R;
}

void TVivIzudeDefaultToolBarButton::Draw(TVivIzudeGraphics* G, const TRectF& ARect) {
  const TRectF L = LocalRect();
  auto* A = FAppearance.get();
  // A transparent appearance skips only the background; bitmap, text, drop-down part and focus
  // rectangle still draw.
  if (!A->Transparent()) {
    TVivIzudeGraphicsFill* F = A->NormalFill();
    TVivIzudeGraphicsStroke* S = A->NormalStroke();
    // Precedence is disabled, then pressed (mouse or DownState), then hover, then normal.
    if (!Enabled()) {
      F = A->DisabledFill();
      S = A->DisabledStroke();
    } else if (FDown || FDownState) {
      F = A->DownFill();
      S = A->DownStroke();
    } else if (FHover) {
      F = A->HoverFill();
      S = A->HoverStroke();
    }
    G->SetFill(F);
    G->SetStroke(S);
    // Flat style forces the fill kind to solid, so gradient colours show as one colour, and draws
    // square corners without the inner stroke.
    if (A->FlatStyle()) {
      G->SetFillKind(gfkSolid);
      G->DrawRectangle(L, gcrmShrinkAll);
    } else {
      G->DrawRoundRectangle(L, A->Rounding(), A->Corners(), gcrmShrinkAll);
      if (A->ShowInnerStroke()) {
        G->SetFillKind(gfkNone);
        G->SetStroke(A->InnerStroke());
        // The inner outline sits one pixel inside the outer one, with no fill.
        G->DrawRoundRectangle(ButtonShrunk(L, 1), A->Rounding(), A->Corners(), gcrmShrinkAll);
      }
    }
  }
  DrawButtonBitmap(G, ARect);
  DrawButtonText(G);
  DrawDropDownPart(G);
  // The focus rectangle surrounds the text rectangle, not the whole button.
  if (FShowFocus && Focused()) G->DrawFocusRectangle(GetTextRect(), 0, gcrmShrinkAll);
}

// Uses ARect rather than the local rectangle, so the custom button can paint its drop-down child's
// bitmap into the drop-down strip.
void TVivIzudeDefaultToolBarButton::DrawButtonBitmap(TVivIzudeGraphics* G, const TRectF& ARect) {
  if (!FBitmapVisible) return;
  const TRectF R = CalculateBitmapRect(ARect);
  // A style-adapted drop-down button paints a generated 7x7 bitmap instead of its lists.
  if (AdaptToStyle() && dynamic_cast<TVivIzudeToolBarDropDownButton*>(this)) {
    // The arrow in the style's own focus colour instead of the glyph.
    TBitmap Arrow(7, 7);
    // The white background is made transparent below, so only the pixels set in the listed rows
    // show in DefaultFocusColor.
    Arrow.SetPixelFormat(pf24bit);
    Arrow.Canvas()->Brush()->SetColor(ClWhite);
    Arrow.Canvas()->FillRect(TRect{0, 0, 7, 7});
    const struct { int X0, X1, Y; } Rows[] = {{0, 6, 1}, {0, 6, 2}, {1, 5, 3}, {2, 4, 4}, {3, 3, 5}};
    for (const auto& Row : Rows)
      for (int X = Row.X0; X <= Row.X1; ++X)
        ::SetPixel(Arrow.Canvas()->Handle(), X, Row.Y, static_cast<COLORREF>(DefaultFocusColor));
    Arrow.SetTransparentColor(ClWhite);
    Arrow.SetTransparent(true);
    G->DrawBitmap(R, &Arrow, true, false, true, false);
    return;
  }
  const auto NotEmpty = [this](TVivScaledBitmaps* L) {
    return !IsPictureEmpty(TVivIzudeGraphics::GetScaledBitmap(L, 0, FBitmapContainer));
  };
  TVivScaledBitmaps* List;
  // Large layout: enabled prefers large hover, then hover, then large, then normal; disabled
  // prefers large disabled, then disabled, then normal. Hover lists count only while the mouse is
  // over the button.
  if (FLayout == bblLarge) {
    if (Enabled()) {
      if (FHover && NotEmpty(FLargeLayoutHoverBitmaps.get()))
        List = FLargeLayoutHoverBitmaps.get();
      else if (FHover && NotEmpty(FHoverBitmaps.get()))
        List = FHoverBitmaps.get();
      else
        List = NotEmpty(FLargeLayoutBitmaps.get()) ? FLargeLayoutBitmaps.get() : FBitmaps.get();
    } else if (NotEmpty(FLargeLayoutDisabledBitmaps.get()))
      List = FLargeLayoutDisabledBitmaps.get();
    else
      List = NotEmpty(FDisabledBitmaps.get()) ? FDisabledBitmaps.get() : FBitmaps.get();
  } else if (Enabled())
    List = FHover && NotEmpty(FHoverBitmaps.get()) ? FHoverBitmaps.get() : FBitmaps.get();
  else
    List = NotEmpty(FDisabledBitmaps.get()) ? FDisabledBitmaps.get() : FBitmaps.get();
  // Entry 0 of the chosen list is drawn, resolved against the container.
  G->SetBitmapContainer(FBitmapContainer);
  G->DrawScaledBitmap(R, List, 0, true, false, true, false);
}

void TVivIzudeDefaultToolBarButton::DrawButtonText(TVivIzudeGraphics* G) {
  const String Text = GetText();
  if (!FTextVisible || Text.empty()) return;
  // Clipping and font colour are undone at the end so later drawing, such as the drop-down part,
  // is not clipped to the text.
  auto State = G->SaveState();
  G->ClipRect(GetTextRect());
  G->SetFont(FFont.get());
  // -1 keeps the font's colour; the precedence matches Draw's fill choice.
  TColor C = -1;
  if (!Enabled())
    C = FDisabledFontColor;
  else if (FDown || FDownState)
    C = FDownFontColor;
  else if (FHover)
    C = FHoverFontColor;
  if (C != -1) G->SetFontColor(C);
  G->DrawText(GetTextRect(), Text, FWordWrapping, FHorizontalTextAlign, FVerticalTextAlign, FTrimming, 0, -1, -1, true);
  G->RestoreState(std::move(State));
}

void TVivIzudeDefaultToolBarButton::HandleMouseDown(TMouseButton, TShiftState, float, float) {
  // A press takes focus when focus is allowed, so the key handlers below receive input.
  if (CanFocus()) SetFocus();
  FDown = true;
  Invalidate();
}

void TVivIzudeDefaultToolBarButton::HandleMouseMove(TShiftState, float, float) {
  // Repaints only on entering hover, not on every move.
  FPrevHover = FHover;
  FHover = true;
  if (!FPrevHover) Invalidate();
}

void TVivIzudeDefaultToolBarButton::HandleMouseUp(TMouseButton, TShiftState, float, float) {
  // Only the pressed look ends here; the click itself is not raised by this method.
  FDown = false;
  Invalidate();
}

void TVivIzudeDefaultToolBarButton::HandleMouseLeave() {
  // Leaving clears both flags, so dragging out does not leave the button looking pressed.
  FDown = false;
  FHover = false;
  Invalidate();
}

// Space clicks; Home, End and the arrow keys move among items.
void TVivIzudeDefaultToolBarButton::HandleKeyDown(Word& Key, TShiftState) {
  switch (Key) {
    case VK_SPACE:
      Click();
      break;
    case VK_END:
      SelectLastItem();
      break;
    case VK_HOME:
      SelectFirstItem();
      break;
    case VK_LEFT:
    case VK_UP:
      SelectPreviousItem();
      break;
    case VK_RIGHT:
    case VK_DOWN:
      SelectNextItem();
      break;
    default:
      break;
  }
}

// Printable characters other than space select by key; space is handled on key down.
void TVivIzudeDefaultToolBarButton::HandleKeyPress(Char& Key) {
  if (Key >= 32 && Key != u' ') SelectItemByKey(Key);
}

// Enter or F4 without modifiers toggles the drop-down, and only when there is one.
void TVivIzudeDefaultToolBarButton::HandleKeyUp(Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssShift) || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  if ((Key == VK_RETURN || Key == VK_F4) && HasDropDown()) DropDown();
}

// Each change multiplies drop-down sizes, font size and bounds by 1.25 for esLarge, else 0.8. A
// 10-point font becomes 12.5, rounded to even as 12, and back 9.6, rounded to 10.
void TVivIzudeDefaultToolBarButton::ApplyState() {
  if (IsLoading()) return;
  const float F = State() == esLarge ? 1.25f : 0.8f;
  SetDropDownWidth(FDropDownWidth * F);
  SetDropDownHeight(FDropDownHeight * F);
  FFont->SetSize(ButtonRoundI(F * FFont->Size()));
  ScaleSizeForState(F);
}

// Scales width and height together, rounding each.
void TVivIzudeDefaultToolBarButton::ScaleSizeForState(float AFactor) {
  SetBounds(Left(), Top(), ButtonRoundI(AFactor * Width()), ButtonRoundI(AFactor * Height()));
}

// A zero divisor is ignored. 16 at 144/96 gives 24; the fields change directly, with no resize.
void TVivIzudeDefaultToolBarButton::ChangeDPIScale(Integer M, Integer D) {
  if (D == 0) return;
  FBitmapSize = FBitmapSize * M / D;
  FLargeLayoutBitmapSize = FLargeLayoutBitmapSize * M / D;
}

// Each style colour is optional; only the ones the style supplies overwrite the appearance.
void TVivIzudeDefaultToolBarButton::ApplyStyle() {
  TVivIzudeCustomToolBarElement::ApplyStyle();
  TColor C;
  if (TVivIzudeStyles::GetStyleBackgroundFillColor(C)) {
    ButtonSetSolid(FAppearance->NormalFill(), C);
    ButtonSetSolid(FAppearance->DisabledFill(), BlendColor(C, 0xA9A9A9, 20));
    // Blends the fill just set with the normal stroke's colour as it stands before the stroke
    // colours are replaced below.
    ButtonSetSolid(FAppearance->InnerStroke(),
                   BlendColor(FAppearance->NormalFill()->Color(), FAppearance->NormalStroke()->Color(), 75));
  }
  if (TVivIzudeStyles::GetStyleTextFontColor(C)) FFont->SetColor(C);
  if (TVivIzudeStyles::GetStyleBackgroundStrokeColor(C))
    for (auto* S : {FAppearance->NormalStroke(), FAppearance->DownStroke(), FAppearance->DisabledStroke(),
                    FAppearance->HoverStroke()})
      S->SetColor(C);
  if (TVivIzudeStyles::GetStyleSelectionFillColor(C)) {
    ButtonSetSolid(FAppearance->HoverFill(), C);
    // The down fill blends the selection colour with the control's own Fill() colour.
    ButtonSetSolid(FAppearance->DownFill(), BlendColor(C, Fill()->Color(), 20));
  }
}

// Appearance defaults come back, except corners, rounding, transparency, inner stroke visibility
// and flat style, which Reset leaves as they are.
void TVivIzudeDefaultToolBarButton::ResetToDefaultStyle() {
  TVivIzudeCustomToolBarElement::ResetToDefaultStyle();
  FFont->SetColor(0);
  FAppearance->Reset();
}

// ---------------------------------------------------------------- custom button

namespace {
// The default factory that GetDropDownButtonClass returns.
TVivIzudeToolBarDropDownButton* NewDropDownButton(TComponent* AOwner) {
  return new TVivIzudeToolBarDropDownButton(AOwner);
}
}  // namespace

TVivIzudeCustomToolBarButton::TVivIzudeCustomToolBarButton(TComponent* AOwner) : TVivIzudeDefaultToolBarButton(AOwner) {
  // The child is built at once with the default factory and stays unparented until a drop-down
  // kind applies.
  MakeDropDownButton(GetDropDownButtonClass());
}

TVivIzudeToolBarDropDownButtonClass TVivIzudeCustomToolBarButton::GetDropDownButtonClass() const {
  return NewDropDownButton;
}

// The new child has no tab stop or text, is hidden, 17 wide, aligned right with right corners
// rounded, and holds the expand glyphs at scales 1.0 and 1.5 in three lists. Its click opens or
// closes this button's drop-down.
void TVivIzudeCustomToolBarButton::MakeDropDownButton(TVivIzudeToolBarDropDownButtonClass AClass) {
  TVivIzudeToolBarDropDownButton* Old = FDropDownButton;
  FDropDownButtonClass = AClass;
  auto* D = AClass(this);
  D->SetTabStop(false);
  D->SetText(u"");
  D->OnClick = [this](TObject* Sender) { DropDownButtonClick(Sender); };
  D->SetVisible(false);
  D->SetWidth(17);
  D->Appearance()->SetCorners(TVivIzudeGraphicsCorners{gcTopRight, gcBottomRight});
  D->SetAlign(alRight);
  for (auto* L : {D->Bitmaps(), D->DisabledBitmaps(), D->HoverBitmaps()}) {
    L->AddBitmapFromResource(u"VIVIZUDETOOLBAREXPAND", 1.0f);
    L->AddBitmapFromResource(u"VIVIZUDETOOLBAREXPANDLARGE", 1.5f);
  }
  // On the first build there is nothing more to do; a rebuild deletes the old child and reapplies
  // kind, a non-right position, enabled state, style and rounding to the new one.
  FDropDownButton = D;
  if (!Old) return;
  delete Old;
  ApplyDropDownKind();
  if (FDropDownPosition != ddpRight) ApplyDropDownPosition();
  D->SetEnabled(Enabled());
  D->SetAdaptToStyle(AdaptToStyle());
  UpdateDropDownButtonAppearance();
  Invalidate();
}

// Rebuilds the child whenever GetDropDownButtonClass returns a factory other than the one used,
// except during destruction.
TVivIzudeToolBarDropDownButton* TVivIzudeCustomToolBarButton::UseDropDownButtonClass() {
  if (!IsDestroying()) {
    const TVivIzudeToolBarDropDownButtonClass Class = GetDropDownButtonClass();
    if (Class != FDropDownButtonClass) MakeDropDownButton(Class);
  }
  return FDropDownButton;
}

TVivIzudeToolBarDropDownButton* TVivIzudeCustomToolBarButton::GetDropDownButtonControl() {
  return UseDropDownButtonClass();
}

// Kind and position go through setters so the child is reparented and realigned.
void TVivIzudeCustomToolBarButton::Assign(TPersistent* Source) {
  TVivIzudeDefaultToolBarButton::Assign(Source);
  if (auto* B = dynamic_cast<TVivIzudeCustomToolBarButton*>(Source)) {
    SetDropDownKind(B->FDropDownKind);
    SetDropDownPosition(B->FDropDownPosition);
    FAutoOptionsMenuText = B->FAutoOptionsMenuText;
    FHidden = B->FHidden;
  }
}

// The class check runs even when the kind is unchanged.
void TVivIzudeCustomToolBarButton::SetDropDownKind(TVivIzudeToolBarButtonDropDownKind Value) {
  UseDropDownButtonClass();
  if (!Store(FDropDownKind, Value)) return;
  ApplyDropDownKind();
  Invalidate();
}

// ddkNormal detaches the child. ddkDropDown keeps it hidden and transparent: DrawDropDownPart
// paints its glyph and a press anywhere on the button opens the drop-down. ddkDropDownButton shows
// it as a clickable part.
void TVivIzudeCustomToolBarButton::ApplyDropDownKind() {
  auto* D = FDropDownButton;
  switch (FDropDownKind) {
    case ddkNormal:
      D->SetVisible(false);
      D->SetParent(nullptr);
      D->Appearance()->SetTransparent(false);
      break;
    case ddkDropDown:
      D->SetParent(this);
      D->SetVisible(false);
      D->Appearance()->SetTransparent(true);
      break;
    case ddkDropDownButton:
      D->SetParent(this);
      D->SetVisible(true);
      D->Appearance()->SetTransparent(false);
      break;
  }
}

void TVivIzudeCustomToolBarButton::SetDropDownPosition(TVivIzudeToolBarButtonDropDownPosition Value) {
  UseDropDownButtonClass();
  if (!Store(FDropDownPosition, Value)) return;
  ApplyDropDownPosition();
  Invalidate();
}

// Right gives a 17-wide strip with right corners rounded; bottom gives a 10-high strip with bottom
// corners rounded.
void TVivIzudeCustomToolBarButton::ApplyDropDownPosition() {
  auto* D = FDropDownButton;
  if (FDropDownPosition == ddpRight) {
    D->SetAlign(alRight);
    D->SetWidth(17);
    D->Appearance()->SetCorners(TVivIzudeGraphicsCorners{gcTopRight, gcBottomRight});
  } else {
    D->SetAlign(alBottom);
    D->SetHeight(10);
    D->Appearance()->SetCorners(TVivIzudeGraphicsCorners{gcBottomLeft, gcBottomRight});
  }
}

void TVivIzudeCustomToolBarButton::UpdateDropDownButtonAppearance() {
  // Only the rounding is copied to the child.
  UseDropDownButtonClass()->Appearance()->SetRounding(Appearance()->Rounding());
}

// Reached through the appearance's Changed, since this button owns it.
void TVivIzudeCustomToolBarButton::UpdateAppearance() {
  TVivIzudeDefaultToolBarButton::UpdateAppearance();
  UpdateDropDownButtonAppearance();
}

void TVivIzudeCustomToolBarButton::DropDownButtonClick(TObject*) { DropDown(); }

void TVivIzudeCustomToolBarButton::HandleMouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TVivIzudeDefaultToolBarButton::HandleMouseDown(Button, Shift, X, Y);
  // In ddkDropDown any press on the button toggles the drop-down.
  if (FDropDownKind == ddkDropDown) DropDown();
}

// The child follows the enabled state, so its glyph uses the disabled look.
void TVivIzudeCustomToolBarButton::SetEnabled(bool Value) {
  TVivIzudeDefaultToolBarButton::SetEnabled(Value);
  UseDropDownButtonClass()->SetEnabled(Value);
}

void TVivIzudeCustomToolBarButton::SetAdaptToStyle(bool Value) {
  TVivIzudeDefaultToolBarButton::SetAdaptToStyle(Value);
  UseDropDownButtonClass()->SetAdaptToStyle(Value);
}

// ddkDropDownButton uses the child's real bounds; ddkDropDown computes the strip from the child's
// size, although the child is hidden. A 100x24 button with a right strip 17 wide gives
// (83,0,100,24).
TRectF TVivIzudeCustomToolBarButton::GetDropDownRect() const {
  if (FDropDownKind == ddkNormal) return TVivIzudeDefaultToolBarButton::GetDropDownRect();
  const float W = static_cast<float>(Width()), H = static_cast<float>(Height());
  if (FDropDownKind == ddkDropDownButton)
    return {static_cast<float>(FDropDownButton->Left()), static_cast<float>(FDropDownButton->Top()),
            static_cast<float>(FDropDownButton->Left() + FDropDownButton->Width()),
            static_cast<float>(FDropDownButton->Top() + FDropDownButton->Height())};
  if (FDropDownPosition == ddpRight) return {W - static_cast<float>(FDropDownButton->Width()), 0, W, H};
  return {0, H - static_cast<float>(FDropDownButton->Height()), W, H};
}

// With a drop-down part the bitmap is never centred; it sits at the left or top inset and stops 3
// pixels short of a strip that lies across it.
TRectF TVivIzudeCustomToolBarButton::CalculateBitmapRect(const TRectF& R) {
  if (!BitmapVisible() || FDropDownKind == ddkNormal) return TVivIzudeDefaultToolBarButton::CalculateBitmapRect(R);
  const float S = Layout() == bblLarge ? GetLargeLayoutBitmapSize() : GetBitmapSize();
  const TRectF D = GetDropDownRect();
  if (BitmapPosition() == bbpLeft)
    return {R.Left + 3, R.Top + 3, R.Left + 3 + S, FDropDownPosition == ddpBottom ? D.Top - 3 : R.Bottom - 3};
  return {R.Left + 3, R.Top + 3, FDropDownPosition == ddpRight ? D.Left - 3 : R.Right - 3, R.Top + 3 + S};
}

TRectF TVivIzudeCustomToolBarButton::GetTextRect() {
  TRectF R = TVivIzudeDefaultToolBarButton::GetTextRect();
  // A bottom strip lets the text span to the right inset and stops it above the strip.
  if (FDropDownKind != ddkNormal && FDropDownPosition == ddpBottom) {
    const TRectF L = LocalRect(), D = GetDropDownRect();
    R.Right = L.Right - 3;
    R.Bottom = D.Top - 3;
  }
  return R;
}

// Only ddkDropDown paints here; a visible drop-down child paints itself.
void TVivIzudeCustomToolBarButton::DrawDropDownPart(TVivIzudeGraphics* AGraphics) {
  UseDropDownButtonClass();
  if (FDropDownKind != ddkDropDown) return;
  const float W = static_cast<float>(Width()), H = static_cast<float>(Height());
  const TRectF R = FDropDownPosition == ddpRight ? TRectF{W - static_cast<float>(FDropDownButton->Width()), 0, W, H}
                                                 : TRectF{0, H - static_cast<float>(FDropDownButton->Height()), W, H};
  // The child's own CalculateBitmapRect fills the strip inset by 3.
  FDropDownButton->DrawButtonBitmap(AGraphics, R);
}

// Hidden changes reach the tool bar through UpdateToolBarControl, which FBlockUpdate does not
// silence.
void TVivIzudeCustomToolBarButton::SetHidden(bool Value) {
  if (Store(FHidden, Value)) UpdateToolBarControl();
}

// The drop-down child fills its rectangle inset by 3, whatever its bitmap size.
TRectF TVivIzudeToolBarDropDownButton::CalculateBitmapRect(const TRectF& R) { return ButtonShrunk(R, 3); }

// ---------------------------------------------------------------- separator

TVivIzudeToolBarSeparatorAppearance::TVivIzudeToolBarSeparatorAppearance(TVivIzudeCustomToolBarSeparator* AOwner)
    : FOwner(AOwner),
      FStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, ClGray)),
      FInnerStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, ClWhite)) {
  // Either stroke changing repaints the owning separator.
  FStroke->OnChanged = [this](TObject*) { FOwner->Invalidate(); };
  FInnerStroke->OnChanged = [this](TObject*) { FOwner->Invalidate(); };
}

// Each stroke's Assign fires its OnChanged, which repaints the owner.
void TVivIzudeToolBarSeparatorAppearance::Assign(TPersistent* Source) {
  if (auto* A = dynamic_cast<TVivIzudeToolBarSeparatorAppearance*>(Source)) {
    FStroke->Assign(A->FStroke.get());
    FInnerStroke->Assign(A->FInnerStroke.get());
  }
}

TVivIzudeCustomToolBarSeparator::TVivIzudeCustomToolBarSeparator(TComponent* AOwner)
    : TVivIzudeCustomToolBarElement(AOwner), FAppearance(std::make_unique<TVivIzudeToolBarSeparatorAppearance>(this)) {
  // A separator starts 2 wide and 30 high.
  SetBounds(Left(), Top(), 2, 30);
}

void TVivIzudeCustomToolBarSeparator::Assign(TPersistent* Source) {
  TVivIzudeCustomToolBarElement::Assign(Source);
  if (auto* S = dynamic_cast<TVivIzudeCustomToolBarSeparator*>(Source)) FAppearance->Assign(S->FAppearance.get());
}

void TVivIzudeCustomToolBarSeparator::ApplyState() {
  if (IsLoading()) return;
  ScaleSizeForState(State() == esLarge ? 1.25f : 0.8f);
}

// Only the height scales; the width stays as it is.
void TVivIzudeCustomToolBarSeparator::ScaleSizeForState(float AFactor) { SetHeight(ButtonRoundI(AFactor * Height())); }

// Two one-pixel vertical lines at the left edge: the outer stroke, then the inner stroke one pixel
// to its right.
void TVivIzudeCustomToolBarSeparator::Draw(TVivIzudeGraphics* G, const TRectF&) {
  const TRectF L = LocalRect();
  G->SetStroke(FAppearance->Stroke());
  G->DrawLine(TPointF{L.Left, L.Top}, TPointF{L.Left, L.Bottom}, gcpmRightDown, gcpmRightDown);
  G->SetStroke(FAppearance->InnerStroke());
  G->DrawLine(TPointF{L.Left + 1, L.Top}, TPointF{L.Left + 1, L.Bottom}, gcpmRightDown, gcpmRightDown);
}

// ---------------------------------------------------------------- settings registry

TVivIzudeToolBarButton::TVivIzudeToolBarButton(TComponent* AOwner) : TVivIzudeCustomToolBarButton(AOwner) {
  // Registration runs from each constructor outside designer forms;
  // RegisterVivIzudeToolBarButtonClasses does its work only once.
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarButton::RegisterRuntimeClasses() {
  TVivIzudeCustomToolBarButton::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarButtonClasses();
}

TVivIzudeToolBarDropDownButton::TVivIzudeToolBarDropDownButton(TComponent* AOwner)
    : TVivIzudeDefaultToolBarButton(AOwner) {
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarDropDownButton::RegisterRuntimeClasses() {
  TVivIzudeDefaultToolBarButton::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarButtonClasses();
}

TVivIzudeToolBarSeparator::TVivIzudeToolBarSeparator(TComponent* AOwner) : TVivIzudeCustomToolBarSeparator(AOwner) {
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarSeparator::RegisterRuntimeClasses() {
  TVivIzudeCustomToolBarSeparator::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarButtonClasses();
}

namespace {

// The accessors live on base classes; the builder wants them on the class described.
template <class T, class B, class G, class S>
void AddProperty(TVivIzudeClassBuilder<T>& Builder, const String& AName, G (B::*Getter)() const, void (B::*Setter)(S)) {
  // A pointer to a base member converts to a pointer to a member of the derived T, so the builder
  // for T accepts base accessors.
  Builder.Property(AName, static_cast<G (T::*)() const>(Getter), static_cast<void (T::*)(S)>(Setter));
}

template <class T, class B>
void AddColor(TVivIzudeClassBuilder<T>& Builder, const String& AName, TColor (B::*Getter)() const,
              void (B::*Setter)(TColor)) {
  Builder.Color(AName, static_cast<TColor (T::*)() const>(Getter), static_cast<void (T::*)(TColor)>(Setter));
}

template <class T, class B, class C>
void AddObject(TVivIzudeClassBuilder<T>& Builder, const String& AName, C* (B::*Getter)() const) {
  Builder.Object(AName, static_cast<C* (T::*)() const>(Getter));
}

// What every element publishes.
template <class T>
void AddElementProperties(TVivIzudeClassBuilder<T>& B) {
  using E = TVivIzudeCustomToolBarElement;
  // Every element publishes its state and last-element flag.
  AddProperty(B, u"State", &E::State, &E::SetState);
  AddProperty(B, u"LastElement", &E::LastElement, &E::SetLastElement);
}

// What the drop-down button publishes; the tool-bar button publishes more.
template <class T>
void AddCommonButtonProperties(TVivIzudeClassBuilder<T>& B) {
  using D = TVivIzudeDefaultToolBarButton;
  // Buttons add font, appearance, text, focus and bitmap settings to the element properties.
  AddElementProperties(B);
  AddObject(B, u"Font", &D::Font);
  AddObject(B, u"Appearance", &D::Appearance);
  AddProperty(B, u"Text", &D::Text, &D::SetText);
  AddProperty(B, u"ShowFocus", &D::ShowFocus, &D::SetShowFocus);
  AddProperty(B, u"TextVisible", &D::TextVisible, &D::SetTextVisible);
  AddProperty(B, u"StretchText", &D::StretchText, &D::SetStretchText);
  AddProperty(B, u"WordWrapping", &D::WordWrapping, &D::SetWordWrapping);
  AddProperty(B, u"HorizontalTextAlign", &D::HorizontalTextAlign, &D::SetHorizontalTextAlign);
  AddProperty(B, u"VerticalTextAlign", &D::VerticalTextAlign, &D::SetVerticalTextAlign);
  AddProperty(B, u"Trimming", &D::Trimming, &D::SetTrimming);
  AddObject(B, u"Bitmaps", &D::Bitmaps);
  AddObject(B, u"DisabledBitmaps", &D::DisabledBitmaps);
  AddObject(B, u"HoverBitmaps", &D::HoverBitmaps);
  AddProperty(B, u"BitmapVisible", &D::BitmapVisible, &D::SetBitmapVisible);
  // Refers to a component the button does not own: never persisted.
  B.ReadOnly(u"BitmapContainer", static_cast<TVivIzudeBitmapContainer* (T::*)() const>(&D::BitmapContainer));
}

// The three derived appearance classes inherit A's properties without adding any.
void RegisterAppearanceClasses() {
  using A = TVivIzudeToolBarCustomButtonAppearance;
  auto B = VivIzudeRegisterClass<A>(u"TVivIzudeToolBarCustomButtonAppearance");
  B.Object(u"NormalFill", &A::NormalFill)
      .Object(u"HoverFill", &A::HoverFill)
      .Object(u"DownFill", &A::DownFill)
      .Object(u"DisabledFill", &A::DisabledFill)
      .Object(u"NormalStroke", &A::NormalStroke)
      .Object(u"HoverStroke", &A::HoverStroke)
      .Object(u"DownStroke", &A::DownStroke)
      .Object(u"DisabledStroke", &A::DisabledStroke)
      .Object(u"InnerStroke", &A::InnerStroke)
      .Property(u"Corners", &A::Corners, &A::SetCorners)
      .Property(u"Rounding", &A::Rounding, &A::SetRounding)
      .Property(u"Transparent", &A::Transparent, &A::SetTransparent)
      .Property(u"ShowInnerStroke", &A::ShowInnerStroke, &A::SetShowInnerStroke)
      .Property(u"FlatStyle", &A::FlatStyle, &A::SetFlatStyle);
  VivIzudeRegisterClass<TVivIzudeToolBarButtonAppearance>(u"TVivIzudeToolBarButtonAppearance").Inherits<A>();
  VivIzudeRegisterClass<TVivIzudeToolBarCompactAppearance>(u"TVivIzudeToolBarCompactAppearance").Inherits<A>();
  VivIzudeRegisterClass<TVivIzudeToolBarQuickMenuButtonAppearance>(u"TVivIzudeToolBarQuickMenuButtonAppearance")
      .Inherits<A>();
  using S = TVivIzudeToolBarSeparatorAppearance;
  // The separator appearance publishes only its two strokes.
  VivIzudeRegisterClass<S>(u"TVivIzudeToolBarSeparatorAppearance")
      .Object(u"Stroke", &S::Stroke)
      .Object(u"InnerStroke", &S::InnerStroke);
}

}  // namespace

void RegisterVivIzudeToolBarButtonClasses() {
  // A function-local static initialises once, so repeated calls from every constructor register
  // the classes only once. Dependencies register before the classes that use them.
  static const bool Registered = [] {
    RegisterVivIzudeCustomControlClasses();
    RegisterVivIzudeImageClasses();
    RegisterAppearanceClasses();

    using C = TVivIzudeCustomToolBarButton;
    using D = TVivIzudeDefaultToolBarButton;
    // The tool-bar button publishes the common set plus drop-down, layout and large-layout bitmap
    // settings.
    auto Button = VivIzudeRegisterClass<TVivIzudeToolBarButton>(u"TVivIzudeToolBarButton");
    Button.Inherits<TVivIzudeCustomControl>();
    AddCommonButtonProperties(Button);
    AddProperty(Button, u"AutoOptionsMenuText", &C::AutoOptionsMenuText, &C::SetAutoOptionsMenuText);
    AddProperty(Button, u"DropDownAutoWidth", &D::DropDownAutoWidth, &D::SetDropDownAutoWidth);
    AddProperty(Button, u"DropDownKind", &C::DropDownKind, &C::SetDropDownKind);
    AddProperty(Button, u"DropDownPosition", &C::DropDownPosition, &C::SetDropDownPosition);
    AddProperty(Button, u"DropDownHeight", &D::DropDownHeight, &D::SetDropDownHeight);
    AddProperty(Button, u"DropDownWidth", &D::DropDownWidth, &D::SetDropDownWidth);
    // Refers to a control the button does not own: never persisted.
    Button.ReadOnly(u"DropDownControl",
                    static_cast<TControl* (TVivIzudeToolBarButton::*)() const>(&D::DropDownControl));
    AddProperty(Button, u"StretchBitmapIfNoText", &D::StretchBitmapIfNoText, &D::SetStretchBitmapIfNoText);
    AddObject(Button, u"LargeLayoutBitmaps", &D::LargeLayoutBitmaps);
    AddObject(Button, u"LargeLayoutDisabledBitmaps", &D::LargeLayoutDisabledBitmaps);
    AddObject(Button, u"LargeLayoutHoverBitmaps", &D::LargeLayoutHoverBitmaps);
    AddProperty(Button, u"Layout", &D::Layout, &D::SetLayout);
    AddProperty(Button, u"CompactLayout", &D::CompactLayout, &D::SetCompactLayout);
    AddProperty(Button, u"MinimumLayout", &D::MinimumLayout, &D::SetMinimumLayout);
    AddProperty(Button, u"MaximumLayout", &D::MaximumLayout, &D::SetMaximumLayout);
    AddProperty(Button, u"BitmapPosition", &D::BitmapPosition, &D::SetBitmapPosition);
    AddProperty(Button, u"BitmapSize", &D::BitmapSize, &D::SetBitmapSize);
    AddProperty(Button, u"AutoBitmapSize", &D::AutoBitmapSize, &D::SetAutoBitmapSize);
    AddProperty(Button, u"LargeLayoutBitmapSize", &D::LargeLayoutBitmapSize, &D::SetLargeLayoutBitmapSize);
    AddProperty(Button, u"LargeLayoutAutoBitmapSize", &D::LargeLayoutAutoBitmapSize, &D::SetLargeLayoutAutoBitmapSize);

    // The drop-down button publishes only the common button set.
    auto DropDown = VivIzudeRegisterClass<TVivIzudeToolBarDropDownButton>(u"TVivIzudeToolBarDropDownButton");
    DropDown.Inherits<TVivIzudeCustomControl>();
    AddCommonButtonProperties(DropDown);

    // The separator publishes the element properties and its appearance.
    auto Separator = VivIzudeRegisterClass<TVivIzudeToolBarSeparator>(u"TVivIzudeToolBarSeparator");
    Separator.Inherits<TVivIzudeCustomControl>();
    AddElementProperties(Separator);
    AddObject(Separator, u"Appearance", &TVivIzudeCustomToolBarSeparator::Appearance);
    return true;
  }();
  (void)Registered;
}
