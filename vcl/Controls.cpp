/*
 * Implements the base control: bounds clamped by size constraints, margins and alignment requests
 * to the parent, properties that can follow the parent (color, font, hint, bidi mode), z-order
 * within the parent's control list, and mouse and drag message dispatch. Setters that go through
 * Store act only when it reports a real change, then call a change hook that repaints or relays
 * out. The margins, constraints and font objects report their changes through OnChange lambdas
 * installed in the constructor. Mouse capture and the control under the mouse live in two globals
 * shared with windowed control code. Windowless controls paint through their parent's DC, offset
 * and clipped to their own bounds.
 */
#include "vcl/Controls.h"

#include <algorithm>
#include <memory>

#include "rtl/FlagScope.h"

#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Themes.h"
#include "vcl/ControlsShared.h"
#include "rtl/Store.h"

// The control holding the mouse capture and the one under the mouse, which
// TControl and TWinControl (vcl/WinControl.cpp) both follow.
namespace vcl_detail {
TControl* gCaptureControl = nullptr;  // not owned
TControl* gMouseControl = nullptr;    // not owned
}  // namespace vcl_detail

using vcl_detail::gCaptureControl;
using vcl_detail::gMouseControl;
using vcl_detail::IsMouseMessage;

// ---------------------------------------------------------------- helpers

void GuardedCall(TObject* Sender, const std::function<void()>& Work) noexcept {
  // Runs Work and sends any exception to the application's handler; because the function is
  // noexcept, an exception is silently dropped when Application is null or the handler itself
  // throws.
  try {
    Work();
  } catch (...) {
    try {
      if (Application) Application->HandleException(Sender);
    } catch (...) {
      // The handler failed too: nothing may leave a window procedure.
    }
  }
}

// Climbs to the topmost ancestor and returns it only if that root is a form, so a control in an
// unparented tree yields null, as does a null Control.
TCustomForm* GetParentForm(const TControl* Control) {
  const TControl* c = Control;
  while (c && c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

TControl* GetCaptureControl() { return gCaptureControl; }

void SetCaptureControl(TControl* Control) {
  // The global is cleared before ReleaseCapture or SetCapture runs, so nothing sees a stale
  // capture control while the capture changes hands; a windowless control with no parent is still
  // recorded even though no OS capture is taken.
  gCaptureControl = nullptr;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  // Windowless controls have no handle of their own, so the OS capture is taken on their parent's
  // window.
  if (auto* win = dynamic_cast<TWinControl*>(Control)) {
    SetCapture(win->Handle());
  } else if (Control->Parent()) {
    SetCapture(Control->Parent()->Handle());
  }
  gCaptureControl = Control;
}

TControl* MouseControl() { return gMouseControl; }

TControl* FindDragTarget(const TPoint& ScreenPos, bool AllowDisabled) {
  // WindowFromPoint can return a window that has no TWinControl wrapper, so the loop climbs
  // through GetParent until it finds one; it returns null if no ancestor is wrapped, otherwise the
  // child control at the point, or the window control itself.
  HWND wnd = WindowFromPoint(POINT{ScreenPos.X, ScreenPos.Y});
  TWinControl* win = nullptr;
  while (wnd && !(win = TWinControl::FindControl(wnd))) wnd = GetParent(wnd);
  if (!win) return nullptr;
  const TPoint client = win->ScreenToClient(ScreenPos);
  if (TControl* child = win->ControlAtPos(client, AllowDisabled, false)) return child;
  return win;
}

// ---------------------------------------------------------------- TMargins, TSizeConstraints

void TMargins::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMargins*>(Source)) {
    // Routing through SetBounds means OnChange fires only when at least one side actually differs.
    SetBounds(m->FLeft, m->FTop, m->FRight, m->FBottom);
    return;
  }
  TPersistent::Assign(Source);
}

void TMargins::SetBounds(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  // This early return keeps no-op assignments from firing OnChange and so from triggering a
  // realign of the owner.
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (OnChange) OnChange(this);
}

void TSizeConstraints::Assign(TPersistent* Source) {
  // Copies all four limits and then fires Changed once, even when every value was already equal;
  // the single setters fire only on a difference.
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinWidth = c->FMinWidth;
    FMinHeight = c->FMinHeight;
    FMaxWidth = c->FMaxWidth;
    FMaxHeight = c->FMaxHeight;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TSizeConstraints::Changed() {
  if (OnChange) OnChange(this);
}
void TSizeConstraints::SetMinWidth(Integer V) {
  // The comma operator makes the store and Changed happen together, and only when the value
  // differs.
  if (V != FMinWidth) FMinWidth = V, Changed();
}
void TSizeConstraints::SetMinHeight(Integer V) {
  if (V != FMinHeight) FMinHeight = V, Changed();
}
void TSizeConstraints::SetMaxWidth(Integer V) {
  if (V != FMaxWidth) FMaxWidth = V, Changed();
}
void TSizeConstraints::SetMaxHeight(Integer V) {
  if (V != FMaxHeight) FMaxHeight = V, Changed();
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FMargins(std::make_unique<TMargins>()),
      FConstraints(std::make_unique<TSizeConstraints>()),
      FFont(std::make_unique<TFont>()) {
  // Margins affect layout only when the control aligns with them, so other margin edits do not
  // trigger a realign.
  FMargins->OnChange = [this](TObject*) {
    if (FAlignWithMargins) RequestAlign();
  };
  // Reapplying the current bounds runs them through ConstrainSize, so setting MaxWidth to 80 on a
  // 100-wide control shrinks it to 80.
  FConstraints->OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
  FFont->OnChange = [this](TObject*) {
    // FFontFromParent is raised only while ParentFontChanged copies the parent's font, so any
    // other font edit is a user edit and ends inheritance.
    if (!FFontFromParent) FParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() = default;

void TControl::BeforeDestruction() {
  // Clears every global and application reference to this control and detaches it from its parent
  // before the base teardown, so nothing keeps a dangling pointer.
  if (gCaptureControl == this) gCaptureControl = nullptr;
  if (gMouseControl == this) gMouseControl = nullptr;
  if (Application && Application->HintControl() == this) Application->CancelHint();
  if (FParent) FParent->RemoveControl(this);
  TComponent::BeforeDestruction();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Pairs with the FreeNotification registered in SetPopupMenu, so a freed menu is never used
  // through FPopupMenu.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Only direct self-parenting is rejected here; the move itself goes through the old parent's
  // RemoveControl and then the new parent's InsertControl.
  if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::ConstrainSize(Integer& AWidth, Integer& AHeight) const {
  const TSizeConstraints& c = *FConstraints;
  // Maximums apply first and minimums second, so the minimum wins when they conflict: with
  // MinWidth 50, MaxWidth 30 and a request of 100, the width goes to 30 and then to 50. A maximum
  // of 0 or less means no limit, and the result is never negative.
  if (c.MaxWidth() > 0 && AWidth > c.MaxWidth()) AWidth = c.MaxWidth();
  if (c.MaxHeight() > 0 && AHeight > c.MaxHeight()) AHeight = c.MaxHeight();
  if (AWidth < c.MinWidth()) AWidth = c.MinWidth();
  if (AHeight < c.MinHeight()) AHeight = c.MinHeight();
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
}

void TControl::StoreBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // A raw store with no constraints, invalidation, alignment or events; SetBounds adds all of
  // those around it.
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

void TControl::InvalidateRectOfParent(const TRect& R) {
  if (FParent && FParent->HandleAllocated()) {
    const RECT rc = ToRECT(R);
    // The background is erased unless the control declares itself opaque.
    InvalidateRect(FParent->Handle(), &rc, !FControlStyle.Contains(csOpaque));
  }
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  ConstrainSize(AWidth, AHeight);
  // Constraints are applied before the comparison, so a request that clamps to the current size is
  // a no-op.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  // Invalidating both the old and the new rectangle repaints the area the control left as well as
  // the area it now covers.
  if (FVisible) InvalidateRectOfParent(BoundsRect());
  StoreBounds(ALeft, ATop, AWidth, AHeight);
  if (FVisible) InvalidateRectOfParent(BoundsRect());
  if (resized) {
    // Only windowed controls have children to realign, and only a size change makes that
    // necessary.
    if (auto* win = dynamic_cast<TWinControl*>(this)) win->Realign();
  }
  RequestAlign();
  if (resized) Resize();
}

TRect TControl::ClientRect() const { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(Integer AWidth, Integer AHeight) {
  const TRect client = ClientRect();
  // Adds the gap between the outer size and the client size: with Width 108 and a client width of
  // 100, asking for a client width of 200 sets Width to 208. In this base class the gap is zero.
  SetBounds(FLeft, FTop, FWidth + AWidth - client.Width(), FHeight + AHeight - client.Height());
}

TPoint TControl::ClientOrigin() const {
  // The origin is the sum of Left and Top up the parent chain; a parentless control uses its own
  // Left and Top.
  if (!FParent) return {FLeft, FTop};
  const TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
  const TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
  const TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(u"Control has no parent window");
  // Converts through screen coordinates so any window control can serve as the target; it throws
  // when there is neither an explicit parent nor FParent.
  return AParent->ScreenToClient(ClientToScreen(P));
}

void TControl::RequestAlign() {
  if (FParent && FAlign != alNone) FParent->AlignControls(this);
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  const TAlign old = FAlign;
  FAlign = Value;
  // A change to or from alNone still needs the parent to lay its children out again; only staying
  // at alNone skips that.
  if (FParent && (old != alNone || Value != alNone)) FParent->AlignControls(this);
}

void TControl::SetAlignWithMargins(bool Value) {
  if (Store(FAlignWithMargins, Value)) RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) { FAnchors = Value; }

bool TControl::IsShowing() const {
  // The control is showing only when it and every ancestor are visible.
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetVisible(bool Value) {
  if (!Store(FVisible, Value)) return;
  // The bounds are invalidated whether the control was just hidden or just shown.
  InvalidateRectOfParent(BoundsRect());
  VisibleChanged();
  if (FParent && FAlign != alNone) FParent->AlignControls(this);
}

void TControl::SetEnabled(bool Value) {
  if (Store(FEnabled, Value)) EnabledChanged();
}

void TControl::SetColor(TColor Value) {
  // Setting a color explicitly ends inheritance from the parent, even when the value is unchanged.
  FParentColor = false;
  if (Store(FColor, Value)) ColorChanged();
}

void TControl::SetParentColor(bool Value) {
  if (!Store(FParentColor, Value)) return;
  // Turning inheritance on copies the parent's value immediately; turning it off keeps the current
  // value.
  if (Value && FParent) ParentColorChanged();
}

void TControl::SetParentFont(bool Value) {
  if (!Store(FParentFont, Value)) return;
  if (Value && FParent) ParentFontChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  if (FColor != FParent->Color()) {
    FColor = FParent->Color();
    ColorChanged();
  }
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // With the flag raised for the duration of Assign, the font's OnChange lambda leaves FParentFont
  // set.
  const TFlagScope fromParent(FFontFromParent);
  FFont->Assign(FParent->Font());
}

void TControl::SetShowHint(bool Value) {
  FParentShowHint = false;
  if (Store(FShowHint, Value)) ShowHintChanged();
}

void TControl::SetParentShowHint(bool Value) {
  if (!Store(FParentShowHint, Value)) return;
  // Unlike SetParentColor, this does not test FParent here; ParentShowHintChanged checks it.
  if (Value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (FParentShowHint && FParent && FShowHint != FParent->ShowHint()) {
    FShowHint = FParent->ShowHint();
    ShowHintChanged();
  }
}

void TControl::SetAutoSize(bool Value) { FAutoSize = Value; }

void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (Store(FBiDiMode, Value)) BiDiModeChanged();
}

void TControl::SetParentBiDiMode(bool Value) {
  if (!Store(FParentBiDiMode, Value)) return;
  if (Value) ParentBiDiModeChanged();
}

void TControl::ParentBiDiModeChanged() {
  if (!FParentBiDiMode || !FParent || FBiDiMode == FParent->BiDiMode()) return;
  FBiDiMode = FParent->BiDiMode();
  BiDiModeChanged();
}

void TControl::SetCursor(TCursor Value) {
  if (Store(FCursor, Value)) CursorChanged();
}

void TControl::SetPopupMenu(TPopupMenuBase* Value) {
  if (Value == FPopupMenu) return;
  // Moves the free-notification registration to the new menu so Notification can clear the pointer
  // if it is freed.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetText(const String& Value) {
  // Text equal to the current value fires no TextChanged.
  if (Value == GetText()) return;
  SetTextValue(Value);
  TextChanged();
}

void TControl::TextChanged() { Invalidate(); }
void TControl::FontChanged() { Invalidate(); }
void TControl::ColorChanged() { Invalidate(); }
void TControl::EnabledChanged() { Invalidate(); }
void TControl::VisibleChanged() {}

void TControl::NotifySysColorChange() { SysColorChange(); }

void TControl::SetStyleElements(TStyleElements Value) {
  if (Store(FStyleElements, Value)) UpdateStyleElements();
}

void TControl::UpdateStyleElements() { Invalidate(); }

void TControl::Invalidate() {
  // The base control repaints through its parent's window and only while visible.
  if (FVisible) InvalidateRectOfParent(BoundsRect());
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  // The end of the parent's FControls list is treated as the front; windowed controls also move
  // their OS window to match.
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
  if (auto* win = dynamic_cast<TWinControl*>(this); win && win->HandleAllocated())
    SetWindowPos(win->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
  if (auto* win = dynamic_cast<TWinControl*>(this); win && win->HandleAllocated())
    SetWindowPos(win->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Result starts at 0, so a message that no handler answers returns 0.
  TMessage message{Msg, WParam, LParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) {
    // A left press on a control with automatic dragging is consumed when BeginAutoDrag succeeds,
    // so it produces no mouse events.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic &&
        FDragKind == dkDrag && BeginAutoDrag())
      return;
    HandleMouseMessage(Message);
  }
  // Mouse messages fall through to this check and then to DefaultHandler after HandleMouseMessage.
  if (Message.Msg == CM_DRAG) {
    HandleDragMessage(Message);
    return;
  }
  DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::HandleMouseMessage(TMessage& Message) {
  const Integer x = MessageX(Message.LParam);
  const Integer y = MessageY(Message.LParam);
  TShiftState shift = MouseShiftState(Message.WParam);
  auto down = [&](TMouseButton button, bool dbl) {
    // A double click adds ssDouble for every button but calls DblClick only for the left button
    // with csDoubleClicks. A left press also captures the mouse and arms csClicked.
    if (dbl) {
      shift.Include(ssDouble);
      if (FControlStyle.Contains(csDoubleClicks) && button == mbLeft) DblClick();
    }
    if (button == mbLeft) {
      if (FControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
      if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    }
    MouseDown(button, shift, x, y);
  };
  auto up = [&](TMouseButton button) {
    if (button == mbLeft) {
      if (gCaptureControl == this) SetCaptureControl(nullptr);
      if (FControlState.Contains(csClicked)) {
        FControlState.Exclude(csClicked);
        // Click fires only when the left release lands inside the client area: pressing at (5,5)
        // and releasing at (-3,10) on a 40x20 control gives no Click.
        if (ClientRect().Contains({x, y})) Click();
      }
    }
    MouseUp(button, shift, x, y);
  };
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
      down(mbLeft, false);
      break;
    case WM_LBUTTONDBLCLK:
      down(mbLeft, true);
      break;
    case WM_RBUTTONDOWN:
      down(mbRight, false);
      break;
    case WM_RBUTTONDBLCLK:
      down(mbRight, true);
      break;
    case WM_MBUTTONDOWN:
      down(mbMiddle, false);
      break;
    case WM_MBUTTONDBLCLK:
      down(mbMiddle, true);
      break;
    case WM_LBUTTONUP:
      up(mbLeft);
      break;
    case WM_RBUTTONUP:
      up(mbRight);
      break;
    case WM_MBUTTONUP:
      up(mbMiddle);
      break;
    default:
      break;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

bool TControl::ShowContextPopup(TPoint ClientPos, TPoint ScreenPos) {
  // The OnContextPopup handler gets the first chance; if it does not handle the event, the popup
  // menu opens at the screen point. The result tells the caller whether either one handled it.
  bool handled = false;
  DoContextPopup(ClientPos, handled);
  if (handled) return true;
  if (FPopupMenu) {
    FPopupMenu->PopupComponent = this;
    FPopupMenu->Popup(ScreenPos.X, ScreenPos.Y);
    return true;
  }
  return false;
}

void TControl::ScaleBy(Integer M, Integer D) {
  // No-op for an unchanged ratio or a zero divisor. MulDiv rounds, so with M=144 and D=96 a width
  // of 100 becomes 150. Margins and constraints are scaled before the bounds, so the final
  // SetBounds is clamped by the new limits.
  if (M == D || D == 0) return;
  auto scale = [M, D](Integer v) { return ::MulDiv(v, M, D); };
  FMargins->SetBounds(scale(FMargins->Left()), scale(FMargins->Top()), scale(FMargins->Right()),
                      scale(FMargins->Bottom()));
  TSizeConstraints& c = *FConstraints;
  c.SetMinWidth(scale(c.MinWidth()));
  c.SetMinHeight(scale(c.MinHeight()));
  c.SetMaxWidth(scale(c.MaxWidth()));
  c.SetMaxHeight(scale(c.MaxHeight()));
  // An inherited font is left alone.
  if (!FParentFont) FFont->SetHeight(scale(FFont->Height()));
  SetBounds(scale(FLeft), scale(FTop), scale(FWidth), scale(FHeight));
}

// ---------------------------------------------------------------- canvases

void TControlCanvas::CreateHandle() {
  // A windowed control draws on its own window's DC. A windowless one uses its parent's DC with
  // the origin moved to (-Left,-Top), so drawing at (0,0) lands at the control's position, clipped
  // to its size. With neither, no handle is set.
  if (auto* win = dynamic_cast<TWinControl*>(FControl)) {
    FOwnDC = TWindowDC(win->Handle());
    SetHandle(FOwnDC.Get());
    return;
  }
  if (FControl && FControl->Parent()) {
    FOwnDC = TWindowDC(FControl->Parent()->Handle());
    SetWindowOrgEx(FOwnDC.Get(), -FControl->Left(), -FControl->Top(), nullptr);
    IntersectClipRect(FOwnDC.Get(), 0, 0, FControl->Width(), FControl->Height());
    SetHandle(FOwnDC.Get());
  }
}

void TControlCanvas::FreeHandle() {
  // Detaches only when this canvas owns a DC, then releases it.
  if (FOwnDC && HandleAllocated()) SetHandle(nullptr);
  FOwnDC.Reset();
}

namespace {
// Paints Control on Canvas through DC, leaving the canvas without a DC.
template <class Paint>
void PaintOnCanvas(TControlCanvas& Canvas, TControl& Control, HDC DC, Paint&& Painter) {
  // Dropping any owned DC first makes painting use the caller's DC; the lock and the DC binding
  // last only for the duration of Painter.
  Canvas.FreeHandle();
  const TCanvasLock lock(Canvas);
  const TCanvasOnDC onDC(Canvas, DC);
  Canvas.SetFont(Control.Font());
  Canvas.Brush()->SetColor(Control.Color());
  Painter();
}
}  // namespace

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
  FControlStyle.Include(csAcceptsControls);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
  PaintOnCanvas(*FCanvas, *this, DC, [this] { Paint(); });
}

void TCustomControl::DestroyWnd() {
  // The canvas DC belongs to the window, so it is released before the window is destroyed.
  FCanvas->FreeHandle();
  TWinControl::DestroyWnd();
}

void TCustomControl::WndProc(TMessage& Message) {
  // A left click on a focusable tab stop takes focus before normal mouse handling.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && TabStop() && CanFocus() && !Focused())
    SetFocus();
  TWinControl::WndProc(Message);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WndProc(TMessage& Message) {
  // A windowless control receives the paint DC in WParam; a WM_PAINT with a zero WParam falls
  // through to the base handling.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    PaintOnCanvas(*FCanvas, *this, reinterpret_cast<HDC>(Message.WParam), [this] { Paint(); });
    return;
  }
  TControl::WndProc(Message);
}
