/*
 * Opens and closes a drop-down form for the popup component and keeps that form placed on screen.
 * On open, the component creates the form through the CreatePopupForm factory and copies its
 * placement, offset, rectangle, drag and size settings into it. It then wires the form's show,
 * close and deactivate events back to its own open flag and notifications, and shows the form
 * modally or not. The form works out its bounds with CalculatePopupPlacement over the monitors'
 * work areas. It does this whenever a placement setting changes, and on a timer while it is shown.
 * The non-focusable variants show their form without activating it, give the activation back to
 * the previous window, and free the form themselves when they close.
 */
#include "chart/widgets/win/VivIzudePopup.h"

#include <cmath>
#include <vector>

#include "chart/widgets/win/VivIzudeCustomControl.h"
#include "rtl/FlagScope.h"
#include "rtl/Win32.h"
#include "rtl/Store.h"

namespace {

// Period of the placement timer; at 20 ms a form that drags with its parent re-places itself up to
// about 50 times a second.
constexpr Cardinal PlacementTimerInterval = 20;  // ms

// EnumDisplayMonitors callback: appends each monitor's work area to the vector passed through
// Data; a monitor whose info cannot be read is skipped, and returning TRUE keeps the enumeration
// going.
BOOL CALLBACK AddWorkArea(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
  MONITORINFO Info{};
  Info.cbSize = sizeof(Info);
  if (::GetMonitorInfoW(Monitor, &Info)) {
    const RECT& W = Info.rcWork;
    reinterpret_cast<std::vector<TRect>*>(Data)->push_back(TRect{W.left, W.top, W.right, W.bottom});
  }
  return TRUE;
}

// Work areas in enumeration order; the vector stays empty if the enumeration reports nothing.
std::vector<TRect> MonitorWorkAreas() {
  std::vector<TRect> Areas;
  ::EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&Areas));
  return Areas;
}

// nearbyint uses the current rounding mode; under the default round-half-to-even, 2.5 gives 2 and
// 3.5 gives 4.
Integer PopupRoundI(float V) { return static_cast<Integer>(std::nearbyint(V)); }

}  // namespace

// ---------------------------------------------------------------- form

TVivIzudeCustomPopupForm::TVivIzudeCustomPopupForm(TComponent* AOwner, TControl* APlacementControl)
    : TCustomForm(AOwner),
      FPlacementRectangle(std::make_unique<TVivMargins>()),
      FContentPadding(std::make_unique<TVivMargins>()) {
  // Starts hidden. KeyPreview lets KeyDown see Escape/F4 even when a child has the focus.
  // poDesigned leaves the bounds wholly to the placement code, and the form has no border or
  // icons.
  SetVisible(false);
  SetKeyPreview(true);
  SetPosition(poDesigned);
  SetBorderStyle(bsNone);
  SetBorderIcons({});
  if (APlacementControl) SetPlacementControl(APlacementControl);
}

// The timer is stopped first so no tick runs ApplyPlacement while the form is torn down; then both
// free notifications are dropped.
TVivIzudeCustomPopupForm::~TVivIzudeCustomPopupForm() {
  if (FTimer) FTimer->SetEnabled(false);
  SetPlacementControl(nullptr);
  if (FContentControl) FContentControl->RemoveFreeNotification(this);
}

void TVivIzudeCustomPopupForm::SetPlacement(TVivIzudePopupPlacement Value) {
  if (Store(FPlacement, Value)) ApplyPlacement();
}

// Exact float comparison: an equal offset is a no-op and causes no re-placement.
void TVivIzudeCustomPopupForm::SetOffset(const TPointF& Value) {
  if (FOffset.X == Value.X && FOffset.Y == Value.Y) return;
  FOffset = Value;
  ApplyPlacement();
}

void TVivIzudeCustomPopupForm::SetSize(const TSizeF& Value) {
  if (FSize.cx == Value.cx && FSize.cy == Value.cy) return;
  FSize = Value;
  ApplyPlacement();
}

// Moves the free notification from the old control to the new one, so only the current control's
// destruction is reported; no re-placement happens here.
void TVivIzudeCustomPopupForm::SetPlacementControl(TControl* Value) {
  if (FPlacementControl == Value) return;
  if (FPlacementControl) FPlacementControl->RemoveFreeNotification(this);
  FPlacementControl = Value;
  if (FPlacementControl) FPlacementControl->FreeNotification(this);
}

// The control is reparented into this form, unaligned and shown; the previous control is only
// unhooked here, and the component's ClosePopup hands it back to a parent.
void TVivIzudeCustomPopupForm::SetContentControl(TControl* Value) {
  if (FContentControl == Value) return;
  if (FContentControl) FContentControl->RemoveFreeNotification(this);
  FContentControl = Value;
  if (FContentControl) {
    FContentControl->FreeNotification(this);
    FContentControl->SetParent(this);
    FContentControl->SetAlign(alNone);
    FContentControl->SetVisible(true);
  }
}

void TVivIzudeCustomPopupForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The placement is redone at once with HasPlacementControl false, so the form does not keep
  // bounds taken from a control that is gone.
  if (AComponent == FPlacementControl) {
    FPlacementControl = nullptr;
    ApplyPlacement();
  }
  if (AComponent == FContentControl) FContentControl = nullptr;
}

// Clears the hint flag, which the non-focusable popup sets again after this call. OnBeforeShow is
// how the component marks itself open. FFirstShow makes the first timer tick place the form even
// when DragWithParent is off. The timer is made once and then reused.
void TVivIzudeCustomPopupForm::DoBeforeShow() {
  FHintWindow = false;
  if (OnBeforeShow) OnBeforeShow(this);
  FFirstShow = true;
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>(nullptr);
    FTimer->OnTimer = [this](TObject* S) { PlacementTimerTick(S); };
  }
  FTimer->SetInterval(PlacementTimerInterval);
  FTimer->SetEnabled(true);
  ApplyPlacement();
}

void TVivIzudeCustomPopupForm::DoBeforeClose() {
  if (OnBeforeClose) OnBeforeClose(this);
}

// OnBeforeClose fires only for an allowed close outside destruction; the component uses it to
// clear its open flag.
bool TVivIzudeCustomPopupForm::CloseQuery() {
  const bool Allowed = TCustomForm::CloseQuery();
  if (Allowed && !ComponentState().Contains(csDestroying)) DoBeforeClose();
  return Allowed;
}

// caFree is forced before the base handler runs, so a closed popup form is freed rather than
// hidden; unless a handler turns it into caNone, the timer stops as well.
void TVivIzudeCustomPopupForm::DoClose(TCloseAction& Action) {
  Action = caFree;
  TCustomForm::DoClose(Action);
  if (Action != caNone && FTimer) FTimer->SetEnabled(false);
}

void TVivIzudeCustomPopupForm::KeyDown(Word& Key, TShiftState Shift) {
  TCustomForm::KeyDown(Key, Shift);
  // Shift.Empty() means only a bare Escape or F4 closes the form; Alt+F4 and Shift+Escape do not
  // come through here.
  if ((Key == VK_ESCAPE || Key == VK_F4) && Shift.Empty()) Close();
}

// A hidden form ignores ticks unless it is marked as a hint window. The first tick after a show
// always places it; later ticks re-place only with DragWithParent, so the popup follows a moving
// placement control.
void TVivIzudeCustomPopupForm::PlacementTimerTick(TObject*) {
  if (!(Visible() || FHintWindow)) return;
  if (FFirstShow || FDragWithParent) ApplyPlacement();
  FFirstShow = false;
}

void TVivIzudeCustomPopupForm::ApplyPlacement() {
  // A call made while CalculatePlacement is running returns at once, so nested setter calls cannot
  // start a second placement.
  if (FInPlacement) return;
  const TComponentState State = ComponentState();
  // While loading, updating or being destroyed, the request is only noted; Loaded and Updated
  // carry it out later.
  if (State.Contains(csLoading) || State.Contains(csUpdating) || State.Contains(csDestroying)) {
    FPlacementChanged = true;
    return;
  }
  const TRect OldBounds{Left(), Top(), Left() + Width(), Top() + Height()};
  const TVivIzudePopupPlacement OldReal = FRealPlacement;
  {
    const TFlagScope Placing(FInPlacement);
    CalculatePlacement();
  }
  const TRect NewBounds{Left(), Top(), Left() + Width(), Top() + Height()};
  // The event fires when the chosen side changes or any edge moves, e.g. bounds going from
  // (10,20,330,220) to (10,40,330,240) with the same real placement.
  if (OldReal != FRealPlacement || OldBounds.Left != NewBounds.Left || OldBounds.Top != NewBounds.Top ||
      OldBounds.Right != NewBounds.Right || OldBounds.Bottom != NewBounds.Bottom)
    DoRealPlacementChanged();
}

void TVivIzudeCustomPopupForm::Loaded() {
  TCustomForm::Loaded();
  if (FPlacementChanged) ApplyPlacement();
}

void TVivIzudeCustomPopupForm::Updated() {
  TCustomForm::Updated();
  if (FPlacementChanged) ApplyPlacement();
}

// The portable placement picks the work area holding what the popup is
// placed against, so a popup never opens off every monitor.
void TVivIzudeCustomPopupForm::CalculatePlacement() {
  // Cleared first, so a placement that runs now satisfies any request deferred earlier.
  FPlacementChanged = false;
  TVivIzudePopupPlacementInput In;
  In.Placement = FPlacement;
  In.PlacementRectangle = FPlacementRectangle->Rect();
  In.HasPlacementControl = FPlacementControl != nullptr;
  if (FPlacementControl) {
    // Screen position of the control's client origin, i.e. its client point (0,0).
    In.ControlScreenOrigin = FPlacementControl->ClientToScreen(TPoint{0, 0});
    In.ControlSize =
        TSizeF{static_cast<float>(FPlacementControl->Width()), static_cast<float>(FPlacementControl->Height())};
  }
  In.Offset = FOffset;
  In.Size = FSize;
  In.ContentPadding = FContentPadding->Rect();
  // The cursor is read on every placement, so mouse-relative placements follow the mouse on each
  // timer tick; if GetCursorPos fails, (0,0) is used.
  POINT Cursor{};
  ::GetCursorPos(&Cursor);
  In.CursorPos = TPoint{Cursor.x, Cursor.y};
  In.Designing = ComponentState().Contains(csDesigning);
  // Work areas are enumerated afresh on each call, so an added or removed monitor is seen at the
  // next placement.
  const TVivIzudePopupPlacementResult R = CalculatePopupPlacement(In, MonitorWorkAreas());
  FScreenPlacementRect = R.ScreenPlacementRect;
  FScreenContentRect = R.ScreenContentRect;
  FRealPlacement = R.RealPlacement;
  UpdatePopupBounds(TRectF{static_cast<float>(R.Bounds.Left), static_cast<float>(R.Bounds.Top),
                           static_cast<float>(R.Bounds.Right), static_cast<float>(R.Bounds.Bottom)});
}

// Edges become left/top/width/height, each rounded on its own: (10.4, 20.6, 330.5, 220.6) gives
// left 10, top 21, width 320, height 200.
void TVivIzudeCustomPopupForm::UpdatePopupBounds(const TRectF& ARect) {
  SetBounds(PopupRoundI(ARect.Left), PopupRoundI(ARect.Top), PopupRoundI(ARect.Right - ARect.Left),
            PopupRoundI(ARect.Bottom - ARect.Top));
}

void TVivIzudeCustomPopupForm::DoRealPlacementChanged() {
  if (OnRealPlacementChanged) OnRealPlacementChanged(this);
}

// ---------------------------------------------------------------- non-focusable form

void TVivIzudeCustomNonFocusablePopupForm::CreateParams(TCreateParams& Params) {
  TVivIzudeCustomPopupForm::CreateParams(Params);
  // Style and ExStyle are replaced, not extended: a bare popup window that is a tool window with
  // no taskbar button, is not activated and stays topmost; CS_SAVEBITS is added to the class
  // style.
  Params.Style = WS_POPUP;
  Params.WindowClassStyle |= CS_SAVEBITS;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
}

void TVivIzudeCustomNonFocusablePopupForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      // A click on the form does not activate it, and the base procedure never sees the message.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_ACTIVATE:
      // Activation messages are swallowed here, so the base form's own activation handling never
      // runs for this window.
      Message.Result = 1;
      return;
    case WM_NCHITTEST:
      // The form's own surface takes no clicks: they go to the window below,
      // so only the popup's controls answer the mouse.
      Message.Result = HTTRANSPARENT;
      return;
    default:
      TVivIzudeCustomPopupForm::WndProc(Message);
  }
}

void TVivIzudeCustomNonFocusablePopupForm::SetVisible(bool Value) {
  if (!Value) {
    TVivIzudeCustomPopupForm::SetVisible(false);
    return;
  }
  // Showing a form that is already visible does nothing, so DoShow is not raised twice.
  if (FVisible && HandleAllocated() && ::IsWindowVisible(Handle())) return;
  // Not the form's own show: that shows the window normally and focuses a
  // child, which activates the popup; under Wine such a popup then stays
  // undrawn on the screen although Win32 reports it shown.
  HandleNeeded();
  // FVisible is set and OnShow runs before the window appears; the window is then shown without
  // activation, and VisibleChanged is raised last.
  FVisible = true;
  DoShow();
  ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  VisibleChanged();
}

void TVivIzudeCustomNonFocusablePopupForm::UpdatePopupBounds(const TRectF& ARect) {
  TVivIzudeCustomPopupForm::UpdatePopupBounds(ARect);
  // After the base SetBounds, the window is made topmost again without activation; nothing is done
  // before the handle exists.
  if (HandleAllocated()) ::SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_NOACTIVATE);
}

// ---------------------------------------------------------------- popup

TVivIzudeCustomPopup::TVivIzudeCustomPopup(TComponent* AOwner)
    : TVivIzudeCustomComponent(AOwner), FPlacementRectangle(std::make_unique<TVivMargins>()) {
  // Changes to the component's rectangle are copied into an open form; with no form there is
  // nothing to do, since OpenPopup copies the rectangle when it makes one.
  FPlacementRectangle->OnChange = [this](TObject*) {
    if (FPopupForm) FPopupForm->SetPlacementRectangle(FPlacementRectangle.get());
  };
}

TVivIzudeCustomPopup::~TVivIzudeCustomPopup() = default;

// Before the owned components go: the form is one of them and must be
// closed and freed by us first, exactly once.
void TVivIzudeCustomPopup::BeforeDestruction() {
  // The flag must be set first: ClosePopup then neither frees the form nor raises OnClosePopup,
  // and the form is deleted right below. Clearing the content pointer keeps ClosePopup from
  // reparenting that control.
  FBeingDestroyed = true;
  FContentControl = nullptr;
  ClosePopup();
  // Deleting the form sends this component an opRemove notification, which finds FPopupForm and
  // clears it and the open flag.
  delete FPopupForm;
  FPopupForm = nullptr;
  SetPlacementControl(nullptr);
  TVivIzudeCustomComponent::BeforeDestruction();
}

void TVivIzudeCustomPopup::Assign(TPersistent* Source) {
  // Only another popup is copied from; any other source is ignored.
  auto* S = dynamic_cast<TVivIzudeCustomPopup*>(Source);
  if (!S) return;
  // Fields are copied directly, without the setters, so an open form keeps its current settings
  // until the next open.
  FModalResult = S->FModalResult;
  FPopupFormSize = S->FPopupFormSize;
  FDragWithParent = S->FDragWithParent;
  FStaysOpen = S->FStaysOpen;
  FDropDownHeight = S->FDropDownHeight;
  FDropDownWidth = S->FDropDownWidth;
  FHorizontalOffset = S->FHorizontalOffset;
  FPlacementControl = S->FPlacementControl;
  FPlacement = S->FPlacement;
  FPlacementRectangle->Assign(S->FPlacementRectangle.get());
  FVerticalOffset = S->FVerticalOffset;
  FFocusedControl = S->FFocusedControl;
  FContentControl = S->FContentControl;
}

void TVivIzudeCustomPopup::SetPlacement(TVivIzudePopupPlacement Value) {
  // A form exists only while open or left over; it is told about the change only when the value
  // actually changed.
  if (!Store(FPlacement, Value)) return;
  if (FPopupForm) FPopupForm->SetPlacement(Value);
}

void TVivIzudeCustomPopup::SetPlacementControl(TControl* Value) {
  if (FPlacementControl == Value) return;
  if (FPlacementControl) FPlacementControl->RemoveFreeNotification(this);
  FPlacementControl = Value;
  if (FPlacementControl) FPlacementControl->FreeNotification(this);
  // Forwarded so an open form places itself against the new control too.
  if (FPopupForm) FPopupForm->SetPlacementControl(Value);
}

void TVivIzudeCustomPopup::SetPlacementRectangle(TVivMargins* Value) {
  // Value is dereferenced, so it must not be null.
  FPlacementRectangle->SetLeft(Value->Left());
  FPlacementRectangle->SetTop(Value->Top());
  FPlacementRectangle->SetRight(Value->Right());
  FPlacementRectangle->SetBottom(Value->Bottom());
}

void TVivIzudeCustomPopup::SetDragWithParent(bool Value) {
  FDragWithParent = Value;
  if (FPopupForm) FPopupForm->SetDragWithParent(Value);
}

void TVivIzudeCustomPopup::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (FPopupForm) FPopupForm->SetModalResult(Value);
}

void TVivIzudeCustomPopup::SetPopupFormSize(const TSizeF& Value) {
  FPopupFormSize = Value;
  UpdatePopupFormSize();
}

void TVivIzudeCustomPopup::UpdatePopupFormSize() {
  if (!FPopupForm) return;
  // Each axis falls back on its own: a PopupFormSize of (0,150) with a 200x80 drop-down gives
  // 200x150.
  FPopupForm->SetSize(TSizeF{FPopupFormSize.cx > 0 ? FPopupFormSize.cx : FDropDownWidth,
                             FPopupFormSize.cy > 0 ? FPopupFormSize.cy : FDropDownHeight});
}

void TVivIzudeCustomPopup::SetContentControl(TControl* Value) {
  if (FContentControl == Value) return;
  // Only clearing the content control shows the previous one again; swapping in another control
  // leaves the old one hidden.
  if (!Value && FContentControl) FContentControl->SetVisible(true);
  if (FContentControl) FContentControl->RemoveFreeNotification(this);
  FContentControl = Value;
  if (FContentControl) {
    FContentControl->FreeNotification(this);
    FContentControl->SetVisible(false);
    // The control's current size becomes the drop-down size, which the popup form uses when
    // PopupFormSize is zero.
    FDropDownWidth = static_cast<float>(FContentControl->Width());
    FDropDownHeight = static_cast<float>(FContentControl->Height());
  }
}

void TVivIzudeCustomPopup::SetDropDownHeight(float Value) {
  FDropDownHeight = Value;
  // Sets the open form's pixel height directly, without going through the form's Size.
  if (FPopupForm) FPopupForm->SetHeight(static_cast<Integer>(std::nearbyint(Value)));
}

void TVivIzudeCustomPopup::SetDropDownWidth(float Value) {
  FDropDownWidth = Value;
  if (FPopupForm) FPopupForm->SetWidth(static_cast<Integer>(std::nearbyint(Value)));
}

void TVivIzudeCustomPopup::SetIsOpen(bool Value) {
  // At design time the popup never opens.
  if (IsDesigning()) {
    FIsOpen = false;
    return;
  }
  if (Value) {
    OpenPopup(false);
  } else if (FPopupForm) {
    // A non-focusable popup frees its form in ClosePopup; a focusable one closes through the form
    // so that CloseQuery and OnClose run.
    if (FreesFormOnClose())
      ClosePopup();
    else
      FPopupForm->Close();
  } else {
    // With no form, only the flag is cleared.
    FIsOpen = false;
  }
}

bool TVivIzudeCustomPopup::PointInPopup(const TPointF& APoint) const {
  // Hit test against the form's screen bounds; false while no form exists.
  if (!FPopupForm) return false;
  const TRectF R{static_cast<float>(FPopupForm->Left()), static_cast<float>(FPopupForm->Top()),
                 static_cast<float>(FPopupForm->Left() + FPopupForm->Width()),
                 static_cast<float>(FPopupForm->Top() + FPopupForm->Height())};
  return PtInRectF(R, APoint);
}

void TVivIzudeCustomPopup::Notification(TComponent* AComponent, TOperation Operation) {
  TVivIzudeCustomComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FContentControl) FContentControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  // Losing the form also means the popup is closed.
  if (AComponent == FPopupForm) {
    FPopupForm = nullptr;
    FIsOpen = false;
  }
  if (AComponent == FPlacementControl) {
    FPlacementControl = nullptr;
    // An open form must drop its pointer as well, since the form has its own notification on the
    // control.
    if (FPopupForm) FPopupForm->SetPlacementControl(nullptr);
  }
}

TVivIzudeCustomPopupForm* TVivIzudeCustomPopup::CreatePopupForm() {
  return new TVivIzudeCustomPopupForm(this, FPlacementControl);
}

void TVivIzudeCustomPopup::OpenPopup(bool AShowModal) {
  // Opening twice is a no-op; a form that is left over while not open is closed first.
  if (FIsOpen) return;
  if (FPopupForm) ClosePopup();
  TVivIzudeCustomPopupForm* Form = CreatePopupForm();
  try {
    Form->SetFormStyle(fsStayOnTop);
    Form->OnPopupPaint = [this](TObject*, TVivIzudeGraphics* G, const TRectF& R) { DoPopupPaint(G, R); };
    // Lets the component hear when the form is freed, including by its own caFree close.
    Form->FreeNotification(this);
    Form->SetPlacement(FPlacement);
    Form->SetOffset(TPointF{FHorizontalOffset, FVerticalOffset});
    Form->SetPlacementRectangle(FPlacementRectangle.get());
    Form->SetDragWithParent(FDragWithParent);
    // Set before UpdatePopupFormSize, which does nothing without a form.
    FPopupForm = Form;
    UpdatePopupFormSize();
    Form->OnDeactivate = [this](TObject*) {
      // Losing activation closes only a non-modal popup that is not set to stay open.
      if (FPopupForm && !FPopupForm->ShowModalFlag() && !FStaysOpen) FPopupForm->Close();
    };
    Form->OnBeforeShow = [this](TObject*) {
      FIsOpen = true;
      DoPopup();
    };
    Form->OnBeforeClose = [this](TObject*) { FIsOpen = false; };
    // The scope flag tells ClosePopup that the form is closing itself, so it is not deleted here
    // in the middle of its own close.
    Form->OnClose = [this](TObject*, TCloseAction&) {
      const TFlagScope Closing(FClosingFromForm);
      ClosePopup();
    };
    Form->OnShow = [this](TObject*) {
      // A modal ShowModal call does not return until the form is closed, so for a modal popup the
      // focus is set here, on show.
      if (FPopupForm && FPopupForm->ShowModalFlag()) FocusFocusedControl();
      DoPopupShown();
    };
    Form->SetShowModal(AShowModal);
    if (FContentControl) {
      Form->SetContentControl(FContentControl);
      // Inside the form the content control fills the client area.
      FContentControl->SetAlign(alClient);
    }
  } catch (...) {
    FPopupForm = nullptr;
    delete Form;
    throw;
  }
  // DoBeforeShow marks the popup open through OnBeforeShow and starts the placement timer.
  if (!FBeingDestroyed) Form->DoBeforeShow();
  ShowPopupForm(AShowModal);
}

void TVivIzudeCustomPopup::ShowPopupForm(bool AModal) {
  if (!FPopupForm) return;
  if (AModal) {
    // Blocks until the form closes; its result becomes the popup's ModalResult.
    FModalResult = FPopupForm->ShowModal();
  } else {
    FPopupForm->Show();
    FocusFocusedControl();
  }
}

void TVivIzudeCustomPopup::FocusFocusedControl() {
  if (!FPopupForm || !FFocusedControl) return;
  // Only a TWinControl that can take the focus gets it; any other control is left alone.
  auto* W = dynamic_cast<TWinControl*>(FFocusedControl);
  if (W && W->CanFocus()) W->SetFocus();
}

void TVivIzudeCustomPopup::ClosePopup() {
  // FDestroyingPopup stops re-entry, e.g. when freeing the form leads back into this method.
  if (!FPopupForm || FDestroyingPopup) return;
  const TFlagScope Closing(FDestroyingPopup);
  FIsOpen = false;
  if (FContentControl) {
    FContentControl->SetVisible(false);
    // The content control goes back to the placement control, or else to the owner; if neither is
    // a TWinControl, it stays parented to the form.
    TControl* Back = FPlacementControl ? FPlacementControl : dynamic_cast<TControl*>(Owner());
    if (auto* W = dynamic_cast<TWinControl*>(Back)) FContentControl->SetParent(W);
  }
  if (!FBeingDestroyed) {
    TVivIzudeCustomPopupForm* Form = FPopupForm;
    FPopupForm = nullptr;
    // The notification is dropped before any delete, so freeing the form does not call
    // Notification on this component.
    Form->RemoveFreeNotification(this);
    // A form closing itself frees itself once its close is done; a form
    // closed by code is freed here, exactly once either way.
    if (FreesFormOnClose() && !FClosingFromForm) delete Form;
    DoClosePopup();
  }
}

void TVivIzudeCustomPopup::DoPopupPaint(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  if (OnPopupPaint) OnPopupPaint(this, AGraphics, ARect);
}
void TVivIzudeCustomPopup::DoClosePopup() {
  if (OnClosePopup) OnClosePopup(this);
}
void TVivIzudeCustomPopup::DoPopup() {
  if (OnPopup) OnPopup(this);
}
void TVivIzudeCustomPopup::DoPopupShown() {
  if (OnPopupShown) OnPopupShown(this);
}

TModalResult TVivIzudePopup::PopupModal() {
  // Any leftover form that is not open is closed first.
  if (IsOpen()) return 0;
  if (HasPopupForm()) ClosePopup();
  const bool OldStaysOpen = StaysOpen();
  // StaysOpen is forced on so that losing activation cannot close the modal popup; the old value
  // is restored on both paths.
  SetStaysOpen(true);
  TModalResult Result = mrNone;
  try {
    OpenPopup(true);
    Result = ModalResult();
  } catch (...) {
    SetStaysOpen(OldStaysOpen);
    throw;
  }
  // Closes the form if it is still there once the modal loop ends.
  SetIsOpen(false);
  SetStaysOpen(OldStaysOpen);
  return Result;
}

// ---------------------------------------------------------------- non-focusable popup

TVivIzudeCustomNonFocusablePopup::TVivIzudeCustomNonFocusablePopup(TComponent* AOwner) : TVivIzudeCustomPopup(AOwner) {
  // StaysOpen keeps deactivation from closing this popup; only code closes it.
  SetStaysOpen(true);
}

TVivIzudeCustomPopupForm* TVivIzudeCustomNonFocusablePopup::CreatePopupForm() {
  return new TVivIzudeCustomNonFocusablePopupForm(this, PlacementControl());
}

void TVivIzudeCustomNonFocusablePopup::ShowPopupForm(bool) {
  TVivIzudeCustomPopupForm* Form = PopupForm();
  if (!Form) return;
  // Remembers the window the user works in so the activation can be handed back to it.
  FActiveWindow = ::GetActiveWindow();
  // Marked as a hint window so timer ticks place it even when Visible reports false.
  Form->SetHintWindow(true);
  const HWND H = Form->Handle();
  ::SetWindowPos(H, HWND_TOPMOST, Form->Left(), Form->Top(), Form->Width(), Form->Height(), SWP_NOACTIVATE);
  ::ShowWindow(H, SW_SHOWNOACTIVATE);
  // The form's SetVisible override raises OnShow and shows the window again without activation.
  Form->SetVisible(true);
  // Gives the activation back in case showing the window took it; nothing happens if no window was
  // active.
  if (FActiveWindow) ::SetActiveWindow(FActiveWindow);
  // Set directly because this path skips the base ShowPopupForm.
  SetIsOpenFlag(true);
}

void TVivIzudeCustomNonFocusablePopup::RestoreActiveWindow() {
  if (FActiveWindow) ::SetActiveWindow(FActiveWindow);
}

// ---------------------------------------------------------------- settings registry

TVivIzudePopup::TVivIzudePopup(TComponent* AOwner) : TVivIzudeCustomPopup(AOwner) {
  // Classes are registered for the runtime only; at design time, construction registers nothing.
  if (!IsDesigning()) RegisterRuntimeClasses();
}

void TVivIzudePopup::RegisterRuntimeClasses() {
  TVivIzudeCustomPopup::RegisterRuntimeClasses();
  RegisterVivIzudePopupClasses();
}

void RegisterVivIzudePopupClasses() {
  // The function-local static runs the registration once, and C++11 static initialization makes
  // that first run thread-safe.
  static const bool Registered = [] {
    RegisterVivIzudeCustomComponentClass();
    RegisterVivIzudeCustomControlClasses();  // the margins
    using P = TVivIzudePopup;
    using C = TVivIzudeCustomPopup;
    // The casts pick the const getters and the setters with the exact signatures the registry
    // needs, as members of TVivIzudePopup.
    VivIzudeRegisterClass<P>(u"TVivIzudePopup")
        .Inherits<TVivIzudeCustomComponent>()
        .Property(u"StaysOpen", static_cast<bool (P::*)() const>(&C::StaysOpen),
                  static_cast<void (P::*)(bool)>(&C::SetStaysOpen))
        .EnumProperty(u"Placement", &C::Placement, &C::SetPlacement, ppAboveMouseCenter)
        .Object(u"PlacementRectangle", static_cast<TVivMargins* (P::*)() const>(&C::PlacementRectangle))
        .Property(u"HorizontalOffset", static_cast<float (P::*)() const>(&C::HorizontalOffset),
                  static_cast<void (P::*)(float)>(&C::SetHorizontalOffset))
        .Property(u"VerticalOffset", static_cast<float (P::*)() const>(&C::VerticalOffset),
                  static_cast<void (P::*)(float)>(&C::SetVerticalOffset))
        .Property(u"DropDownHeight", static_cast<float (P::*)() const>(&C::DropDownHeight),
                  static_cast<void (P::*)(float)>(&C::SetDropDownHeight))
        .Property(u"DropDownWidth", static_cast<float (P::*)() const>(&C::DropDownWidth),
                  static_cast<void (P::*)(float)>(&C::SetDropDownWidth))
        // Controls the popup refers to but does not own: never persisted.
        .ReadOnly(u"PlacementControl", static_cast<TControl* (P::*)() const>(&C::PlacementControl))
        .ReadOnly(u"ContentControl", static_cast<TControl* (P::*)() const>(&C::ContentControl))
        .ReadOnly(u"FocusedControl", static_cast<TControl* (P::*)() const>(&C::FocusedControl))
        .ReadOnly(u"Version", static_cast<String (P::*)() const>(&C::GetVersion))
        .Event(u"OnClosePopup")
        .Event(u"OnPopup")
        .Event(u"OnPopupPaint")
        .Event(u"OnPopupShown");
    // The value only gates the one-time run; it is never read.
    return true;
  }();
  (void)Registered;
}
