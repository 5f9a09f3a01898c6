// TWinControl: a control with a window of its own, declared beside TControl
// in vcl/Controls.h (each needs the other). Its window, the window
// procedure every control window goes through, its children and their
// alignment, its messages.
#include "vcl/Controls.h"

// After the Windows header it needs.
#include <imm.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "rtl/CountScope.h"
#include "rtl/ScopeExit.h"

#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Themes.h"
#include "vcl/ControlsShared.h"
#include "rtl/Store.h"

// Declared ahead so that OwnWindowClass can put this procedure's address into each class it
// registers before the definition further down.
LRESULT CALLBACK QuorvelWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

namespace {

// The mark of a control's window, which other processes can read.
const wchar_t kControlProp[] = L"Quorvel.Control";

// Each window's control, for the window procedure to find without a round
// trip to the window manager (reading a window property is one under Wine,
// and every message to a control looks it up). Another process's windows
// are never in it.
std::mutex gControlesLock;
// Attach adds an entry and Detach removes it, both under gControlesLock, and FindControl reads it
// under the same lock. An entry is erased only while it still names the object that detaches, so a
// newer control attached to a reused handle keeps its entry.
std::unordered_map<HWND, TWinControl*> gControles;

// Each child window gets the next number from here as its control ID, starting at 100, and numbers
// are not reused. Reflect relies on these IDs to find a child from WM_MEASUREITEM, which carries
// no window handle.
UINT gNextChildId = 100;

// The library's own window classes, one per class style.
const wchar_t* OwnWindowClass(UINT Style) {
  // Each class style is registered once and its name is cached here. The string lives in a
  // std::map node, which never moves, so the pointer returned from c_str() stays valid for every
  // later CreateWindowExW call.
  static std::map<UINT, std::wstring> classes;
  auto it = classes.find(Style);
  if (it != classes.end()) return it->second.c_str();
  wchar_t name[48];
  // The style in hexadecimal makes the name, so CS_DBLCLKS (0x8) gives "Quorvel.Window.8".
  wsprintfW(name, L"Quorvel.Window.%X", Style);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = Style;
  wc.lpfnWndProc = &QuorvelWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
  return classes.emplace(Style, name).first->second.c_str();
}

}  // namespace

using vcl_detail::gCaptureControl;
using vcl_detail::gMouseControl;
using vcl_detail::IsMouseMessage;

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), FPadding(std::make_unique<TMargins>(0)), FBrush(std::make_unique<TBrush>()) {
  // The brush starts out in the control's colour, and ColorChanged keeps it in step. Background
  // erasing, the double-buffer fill and the CN_CTLCOLOR replies all paint with it.
  FBrush->SetColor(Color());
  // Any change to the padding lays the children out again, because AlignPass subtracts the padding
  // from the client area.
  FPadding->OnChange = [this](TObject*) { Realign(); };
}

TWinControl::~TWinControl() = default;

// Each delete must take the child out of FControls, through RemoveControl, or this loop would not
// end. Children are taken from the back, so the most recently inserted go first.
void TWinControl::BeforeDestruction() {
  // Children go first (whoever owns them), then the window: a child's
  // window must not outlive its parent's.
  while (!FControls.empty()) {
    TControl* child = FControls.back();
    delete child;
  }
  DestroyHandle();
  TControl::BeforeDestruction();
}

// Returns null for a null handle, and for any window this process never attached, even one that
// carries the same property.
TWinControl* TWinControl::FindControl(HWND Wnd) {
  if (!Wnd) return nullptr;
  // Another copy of the program marks its windows the same way, with an
  // address in its own process: a window under the mouse may be one of them,
  // and is not in this process's table.
  const std::lock_guard<std::mutex> lock(gControlesLock);
  const auto it = gControles.find(Wnd);
  return it == gControles.end() ? nullptr : it->second;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (!FHandle) CreateHandle();
}

// When the parent has no window yet, the parent's CreateWnd creates the windows of all its
// windowed children, this one included. That is why FHandle is checked again before CreateWnd
// would make a second window.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  if (Parent() && !Parent()->HandleAllocated()) {
    Parent()->CreateHandle();  // makes ours too
    if (FHandle) return;
  }
  CreateWnd();
}

// Children's windows are destroyed before this one, depth first, so each object detaches from its
// own window instead of losing it silently inside the parent's DestroyWindow.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* c : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
  DestroyWnd();
}

// Does nothing without a window. Otherwise it rebuilds the window, and with it the children's
// windows, from CreateParams, which is how style changes take effect.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  CreateHandle();
}

// These are the defaults for a child window, and descendants extend them. WS_CLIPCHILDREN is added
// only for controls that accept children. Position and size come from the stored bounds, and the
// parent window is null when there is no parent, which CreateWnd rejects for a child window.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = Text();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (FVisible) Params.Style |= WS_VISIBLE;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = Parent() ? Parent()->FHandle : nullptr;
}

// The steps run in this order: build the parameters, refuse a child with no parent window, create
// the window, give it the font, create the windowed children's windows, read back the bounds the
// system actually gave, then lay the children out.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && !params.WndParent) throw EInvalidOperation(u"Control has no parent window");
  CreateWindowHandle(params);
  if (!FHandle) throw EOSError(u"Error creating window");
  ::SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  for (TControl* c : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->CreateHandle();
  UpdateBoundsFromWindow();
  Realign();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // Only child windows get an ID, because for a top-level window the same argument is a menu
  // handle.
  const HMENU id = (Params.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(gNextChildId++)) : nullptr;
  const auto* caption = WideCStr(Params.Caption);
  // For the library's own classes, this object travels in lpCreateParams so that the window
  // procedure attaches it at WM_NCCREATE. For a system class, the window is attached and
  // subclassed only after CreateWindowExW returns, so the messages sent during creation reach only
  // that class's own procedure.
  if (Params.SubClassOf.empty()) {
    FOwnClass = true;
    // The library's own classes have no procedure of their own to fall back on, so unhandled
    // messages go to the system default.
    FDefWndProc = DefWindowProcW;
    CreateWindowExW(Params.ExStyle, OwnWindowClass(Params.WindowClassStyle), caption, Params.Style, Params.X, Params.Y,
                    Params.Width, Params.Height, Params.WndParent, id, GetModuleHandleW(nullptr),
                    static_cast<TWinControl*>(this));
  } else {
    FOwnClass = false;
    HWND wnd = CreateWindowExW(Params.ExStyle, WideCStr(Params.SubClassOf), caption, Params.Style, Params.X, Params.Y,
                               Params.Width, Params.Height, Params.WndParent, id, GetModuleHandleW(nullptr), nullptr);
    if (wnd) {
      Attach(wnd);
      // SetWindowLongPtrW returns the class's original procedure. DefaultHandler passes messages
      // on to it, and Detach puts it back.
      FDefWndProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QuorvelWindowProc)));
    }
  }
}

void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  HWND wnd = FHandle;
  // DestroyWindow sends WM_NCDESTROY. For a window still routed through QuorvelWindowProc, that
  // message detaches the object before the call returns.
  DestroyWindow(wnd);
  if (FHandle == wnd) Detach();  // a foreign window may not have passed WM_NCDESTROY to us
}

// The window property marks the window for anyone who reads it. The table entry is what
// FindControl actually uses.
void TWinControl::Attach(HWND Wnd) {
  FHandle = Wnd;
  SetPropW(Wnd, kControlProp, this);
  const std::lock_guard<std::mutex> lock(gControlesLock);
  gControles[Wnd] = this;
}

void TWinControl::Detach() {
  if (!FHandle) return;
  {
    const std::lock_guard<std::mutex> lock(gControlesLock);
    // The entry is compared with this object so that a control attached to a reused handle does
    // not lose its entry.
    if (const auto it = gControles.find(FHandle); it != gControles.end() && it->second == this) gControles.erase(it);
  }
  RemovePropW(FHandle, kControlProp);
  // A subclassed system window gets its original procedure back, so later messages no longer reach
  // a detached object.
  if (!FOwnClass && FDefWndProc) SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc));
  FHandle = nullptr;
  // The TrackMouseEvent request belonged to the old window, so the next mouse move must ask again.
  FMouseTracking = false;
}

LRESULT CALLBACK QuorvelWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* control = TWinControl::FindControl(Wnd);
  // A window of the library's own class is unknown until WM_NCCREATE, whose lpCreateParams is the
  // control passed to CreateWindowExW. Messages that arrive before it, and messages for unattached
  // windows, go to DefWindowProcW with no control.
  if (!control && Msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(LParam);
    control = static_cast<TWinControl*>(cs->lpCreateParams);
    if (control) control->Attach(Wnd);
  }
  if (!control) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  TMessage message{Msg, WParam, LParam, 0};
  GuardedCall(control, [&] {
    // A custom style's hook sees the message first and may keep it.
    if (!control->FStyleHook || !control->FStyleHook->HandleMessage(message)) control->WndProc(message);
    // The hook is created only after WM_CREATE has been handled, so WM_CREATE itself reaches the
    // control directly. CreateHook gives none while the system look is active.
    if (Msg == WM_CREATE && !control->FStyleHook) control->FStyleHook = TStyleEngine::CreateHook(control);
    // The hook is dropped after WM_DESTROY has been handled, so it still sees that message.
    if (Msg == WM_DESTROY) control->FStyleHook.reset();
  });
  // After WM_NCDESTROY the window is gone; the object (if still alive) lets go.
  if (Msg == WM_NCDESTROY && TWinControl::FindControl(Wnd) == control) control->Detach();
  return message.Result;
}

// Without a window, or without a procedure to pass to, Message.Result is left as it was.
void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle && FDefWndProc)
    Message.Result = CallWindowProcW(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// Minimised windows are skipped because their rectangle is the iconic one. A child's screen
// rectangle is mapped into its parent's client coordinates. For example, (110,220)-(210,270) under
// a parent whose client origin is (100,200) stores left 10, top 20, width 100, height 50. A
// top-level window keeps screen coordinates.
void TWinControl::UpdateBoundsFromWindow() {
  if (!FHandle || IsIconic(FHandle)) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  if (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD)
    MapWindowPoints(HWND_DESKTOP, GetParent(FHandle), reinterpret_cast<POINT*>(&r), 2);
  StoreBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Without a window, TControl stores the bounds. With one, the size is constrained first, an
// unchanged rectangle does nothing, and the bounds are read back after SetWindowPos because the
// system may adjust them.
void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!FHandle) {
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  ConstrainSize(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // WM_SIZE stores the new bounds, realigns the children and fires Resize.
  SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateBoundsFromWindow();
  RequestAlign();
}

// With a window, the client area comes from the system and so excludes borders and scroll bars.
TRect TWinControl::ClientRect() const {
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return {r.left, r.top, r.right, r.bottom};
  }
  return TControl::ClientRect();
}

// With a window, this is the screen position of its client point (0,0).
TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return {p.x, p.y};
  }
  return TControl::ClientOrigin();
}

// A control already under this parent is left alone, and one under another parent is removed from
// there first. Appending puts it on top of its siblings for painting and hit testing. A windowed
// child also joins the end of the tab order, and gets a window at once, or is reparented, only
// when this control already has one.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  if (AControl->FParent) AControl->FParent->RemoveControl(AControl);
  ControlListChange(AControl, true);
  FControls.push_back(AControl);
  AControl->FParent = this;
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(win);
  AControl->ParentColorChanged();
  AControl->ParentFontChanged();
  AControl->ParentShowHintChanged();
  AControl->ParentBiDiModeChanged();
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    win->ParentCtl3DChanged();
    if (FHandle) {
      if (win->FHandle)
        ::SetParent(win->FHandle, FHandle);
      else
        win->CreateHandle();
    }
  } else {
    AControl->Invalidate();
  }
  AlignControls(AControl);
  ControlChange(AControl, true);
}

// Capture, hover and the form's active control are cleared first when they point at the removed
// control or, for the active control, at anything inside it. Its window is then destroyed so that
// it does not stay behind under this one. No realignment happens while this control is being
// destroyed.
void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  ControlChange(AControl, false);
  if (gCaptureControl == AControl) SetCaptureControl(nullptr);
  if (gMouseControl == AControl) gMouseControl = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    if (TCustomForm* form = GetParentForm(this);
        form && form->ActiveControl() && (form->ActiveControl() == win || win->ContainsControl(form->ActiveControl())))
      form->SetActiveControl(nullptr);
    win->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
  } else {
    AControl->Invalidate();
  }
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  ControlListChange(AControl, false);
  if (!ComponentState().Contains(csDestroying)) AlignControls(nullptr);
}

// Walks up from Control through its parents, so every control contains itself.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// Searches from the back, because later children paint over earlier ones. HitTest gets
// child-relative coordinates: for a child at Left 10, Top 20, the point (15,30) becomes (5,10).
TControl* TWinControl::ControlAtPos(const TPoint& P, bool AllowDisabled, bool AllowWinControls) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && c->IsWindowed()) continue;
    if (!c->Visible() || (!AllowDisabled && !c->Enabled())) continue;
    if (c->BoundsRect().Contains(P) && c->HitTest(P.X - c->Left(), P.Y - c->Top())) return c;
  }
  return nullptr;
}

// Calls with the counter already at zero do nothing. Reaching zero realigns only if a request was
// held back meanwhile.
void TWinControl::EnableAlign() {
  if (FAlignDisabled > 0 && --FAlignDisabled == 0 && FAlignPending) Realign();
}

void TWinControl::Realign() { AlignControls(nullptr); }

void TWinControl::Loaded() {
  TControl::Loaded();
  if (FAlignPending) Realign();
}

// While a pass runs, while alignment is disabled, or while loading or destroying, the request is
// only remembered so that EnableAlign, Loaded or the running pass can act on it.
void TWinControl::AlignControls(TControl*) {
  if (FAligning > 0 || FAlignDisabled > 0 || ComponentState().Intersects({csLoading, csDestroying})) {
    FAlignPending = true;
    return;
  }
  // A child's resize handler may move a sibling while this pass runs (a
  // pane keeping its share of the window): the request it makes then is
  // not lost, a new pass lays the children out again from their new sizes.
  for (int pass = 0; pass < 4; ++pass) {
    FAlignPending = false;
    AlignPass();
    if (!FAlignPending) return;
  }
  // After four passes, a request still pending is dropped, which bounds the work when children
  // keep moving each other.
  FAlignPending = false;
}

// The count scope raises FAligning for the whole pass, so that SetBoundsRect calls made from it
// only mark FAlignPending.
void TWinControl::AlignPass() {
  const TCountScope aligned(FAligning);
  const TRect client = ClientRect();
  const TSize size{client.Width(), client.Height()};
  // Children are laid out inside the client area less AdjustClientRect and the padding. With a
  // 200×100 client, padding 5 on every side and no adjustment, the area is (5,5)-(195,95).
  TRect inner = client;
  AdjustClientRect(inner);
  inner.Left += FPadding->Left();
  inner.Top += FPadding->Top();
  inner.Right -= FPadding->Right();
  inner.Bottom -= FPadding->Bottom();
  std::vector<TAlignItem> items;
  items.reserve(FControls.size());
  for (TControl* c : FControls) {
    TAlignItem item;
    item.Align = c->FAlign;
    item.Anchors = c->FAnchors;
    item.Bounds = c->BoundsRect();
    item.Margins = c->FMargins->AsRect();
    item.UseMargins = c->FAlignWithMargins;
    item.Visible = c->FVisible;
    item.MinWidth = c->FConstraints->MinWidth();
    item.MinHeight = c->FConstraints->MinHeight();
    item.MaxWidth = c->FConstraints->MaxWidth();
    item.MaxHeight = c->FConstraints->MaxHeight();
    items.push_back(item);
  }
  // Anchored children are moved by the change from the last size a pass saw. A negative width,
  // which ScaleBy sets, means there is no last size, so this pass only records it.
  if (FAnchorBase.cx >= 0 && !(FAnchorBase == size)) AnchorItems(FAnchorBase, size, items);
  FAnchorBase = size;
  AlignItems(inner, items);
  // items was built in the order of FControls. The copy lets the loop walk that same order even if
  // applying bounds runs handlers that change the real list.
  const std::vector<TControl*> controls = FControls;
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (!(items[i].Bounds == controls[i]->BoundsRect())) controls[i]->SetBoundsRect(items[i].Bounds);
}

void TWinControl::SetDoubleBuffered(bool Value) {
  // Repaints only when the value actually changes.
  if (Store(FDoubleBuffered, Value)) Invalidate();
}

// The position in the parent's tab list, or -1 without a parent.
Integer TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->FTabList;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

// The control is taken out of the list, and the index is clamped to the list without it. With
// three other siblings, 10 inserts at 3, the end, and -2 inserts at 0.
void TWinControl::SetTabOrder(Integer Value) {
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  Value = std::clamp<Integer>(Value, 0, static_cast<Integer>(list.size()));
  list.insert(list.begin() + Value, this);
}

// Every control from this one up to the top must be both visible and enabled.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

// The form records this control as its focused one even when the control cannot take focus now.
// Handle() creates the window if it has none.
void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->SetFocusedControl(this);
  if (CanFocus()) ::SetFocus(Handle());
}

// Depth first: each control comes just before its own windowed descendants, in tab order.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// Walks the whole depth-first tab list, wrapping around.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const Integer n = static_cast<Integer>(list.size());
  Integer start = -1;
  for (Integer i = 0; i < n; ++i)
    if (list[static_cast<std::size_t>(i)] == CurControl) start = i;
  // When CurControl is not in the list, the walk starts just outside it, so the first control
  // checked is the first one going forward, or the last one going backward.
  if (start < 0) start = GoForward ? n - 1 : 0;
  Integer i = start;
  // With the list [A,B,C] and CurControl B, going forward checks C, then A, then B. B is skipped
  // except on the last step, so it can be returned only when no other control qualifies.
  for (Integer step = 0; step < n; ++step) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    // Only leaves of the focus chain: a container is skipped when it has
    // focusable children of its own.
    if (c == CurControl && step + 1 < n) continue;
    if ((!CheckTabStop || c->FTabStop) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop)) next->SetFocus();
}

// The background is erased first unless the control declares itself opaque.
void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

// A window that exists is shown or hidden. A control without a window gets one when it becomes
// visible under a parent that has one, and CreateParams gives it WS_VISIBLE. An aligned control
// makes its parent lay out again, since it now takes space or frees it.
void TWinControl::SetVisible(bool Value) {
  if (!Store(FVisible, Value)) return;
  if (FHandle) {
    ShowingChanged();
  } else if (Value && Parent() && Parent()->HandleAllocated()) {
    CreateHandle();
  }
  VisibleChanged();
  if (Parent() && Align() != alNone) Parent()->AlignControls(this);
}

// The control's state changes first, and the window follows.
void TWinControl::SetEnabled(bool Value) {
  if (Value == Enabled()) return;
  TControl::SetEnabled(Value);
  if (FHandle) EnableWindow(FHandle, Value);
}

// TRUE asks the window to redraw with the new font. Children that follow the parent's font are
// told afterwards.
void TWinControl::FontChanged() {
  if (FHandle) ::SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
  TControl::FontChanged();
  for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
  FBrush->SetColor(Color());
  TControl::ColorChanged();
  for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::BiDiModeChanged() {
  TControl::BiDiModeChanged();
  for (TControl* c : FControls) c->ParentBiDiModeChanged();
}

// Setting the value explicitly stops following the parent's.
void TWinControl::SetCtl3D(bool Value) {
  FParentCtl3D = false;
  if (Store(FCtl3D, Value)) Ctl3DChanged();
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (!Store(FParentCtl3D, Value)) return;
  if (Value) ParentCtl3DChanged();
}

// Only controls following their parent copy its value. Ctl3DChanged then passes the change on down
// the tree.
void TWinControl::ParentCtl3DChanged() {
  if (!FParentCtl3D || !Parent() || FCtl3D == Parent()->FCtl3D) return;
  FCtl3D = Parent()->FCtl3D;
  Ctl3DChanged();
}

void TWinControl::Ctl3DChanged() {
  for (TControl* c : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->ParentCtl3DChanged();
}

namespace {

// The conversion of an input method's modes: native characters (kana,
// hangul, Chinese), katakana rather than hiragana, full width.
constexpr DWORD kImeKinds = IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE;

// The conversion bits each mode asks for. imAlpha is full-width letters; the Hiragana and Hangul
// modes are full-width native; imSKata is half-width katakana; imKata is full-width katakana;
// imChinese and imSHanguel are native with no width bit.
DWORD ImeConversion(TImeMode Mode) {
  switch (Mode) {
    case imAlpha:
      return IME_CMODE_FULLSHAPE;
    case imHira:
    case imHanguel:
      return IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;
    case imSKata:
      return IME_CMODE_NATIVE | IME_CMODE_KATAKANA;
    case imKata:
      return IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE;
    case imChinese:
    case imSHanguel:
      return IME_CMODE_NATIVE;
    default:
      return 0;  // imSAlpha: half-width alphanumeric
  }
}

}  // namespace

// Runs when the control gains focus. A non-empty IME name activates the first of up to 64
// installed layouts whose IME description equals it, and no match leaves the layout unchanged.
// imDisable then detaches the window from any input context.
void TWinControl::ApplyImeMode() {
  if (!FHandle) return;
  if (!FImeName.empty()) {
    HKL Layouts[64];
    const int Count = GetKeyboardLayoutList(64, Layouts);
    for (int I = 0; I < Count; ++I) {
      wchar_t Description[256] = {};
      if (ImmGetDescriptionW(Layouts[I], Description, 255) > 0 &&
          FImeName == reinterpret_cast<const char16_t*>(Description)) {
        ActivateKeyboardLayout(Layouts[I], 0);
        break;
      }
    }
  }
  if (FImeMode == imDisable) {
    ImmAssociateContextEx(FHandle, nullptr, 0);
    return;
  }
  HIMC Context = ImmGetContext(FHandle);
  // No context means the window was detached by imDisable before, so the default context is
  // associated again.
  if (!Context) {
    // Disabled before: the window takes the default context again.
    ImmAssociateContextEx(FHandle, nullptr, IACE_DEFAULT);
    Context = ImmGetContext(FHandle);
  }
  if (!Context) return;
  // Every path from here releases the context.
  const TScopeExit Release([&] { ImmReleaseContext(FHandle, Context); });
  switch (FImeMode) {
    case imDontCare:
      break;
    case imClose:
      ImmSetOpenStatus(Context, FALSE);
      break;
    case imOpen:
      ImmSetOpenStatus(Context, TRUE);
      break;
    default: {
      ImmSetOpenStatus(Context, TRUE);
      DWORD Conversion = 0, Sentence = 0;
      ImmGetConversionStatus(Context, &Conversion, &Sentence);
      // Only the native, katakana and full-width bits are replaced; other conversion bits stay.
      // Going to imSKata from full-width hiragana clears all three, then sets native and katakana,
      // which gives half-width katakana.
      ImmSetConversionStatus(Context, (Conversion & ~kImeKinds) | ImeConversion(FImeMode), Sentence);
      break;
    }
  }
}

void TWinControl::TextChanged() { TControl::TextChanged(); }

// Without a window, the stored text is used. The buffer has room for the terminator, and it is cut
// to the count actually copied, which can be less than the length reported.
String TWinControl::GetText() const {
  if (!FHandle) return TControl::GetText();
  const int length = GetWindowTextLengthW(FHandle);
  String text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(FHandle, reinterpret_cast<wchar_t*>(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void TWinControl::SetTextValue(const String& Value) {
  TControl::SetTextValue(Value);
  if (FHandle) SetWindowTextW(FHandle, WideCStr(Value));
}

// Scales by M/D, and returns at once for the ratio 1 or a zero divisor. Alignment is held off
// while the children and this control scale, so their many bound changes cause no passes in
// between. The anchor base is cleared so the next pass does not treat the scaled size as a stretch
// to apply to anchored children.
void TWinControl::ScaleBy(Integer M, Integer D) {
  if (M == D || D == 0) return;
  {
    DisableAlign();
    const TScopeExit enable([this] { EnableAlign(); });
    const std::vector<TControl*> controls = FControls;
    for (TControl* c : controls) c->ScaleBy(M, D);
    TControl::ScaleBy(M, D);
    FAnchorBase = {-1, -1};
  }
  Realign();
}

// The library's own classes draw nothing here: the background comes from WM_ERASEBKGND or the
// double-buffer fill. A subclassed system control paints through its original procedure into the
// given DC.
void TWinControl::PaintWindow(HDC DC) {
  if (FOwnClass) return;
  TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(message);
}

// Graphic children are painted in list order, so later ones cover earlier ones, which matches
// ControlAtPos. Only those that meet the clip box are painted. Each one's window origin is shifted
// so it paints at (0,0): from origin (0,0), a child at Left 30, Top 10 gets origin (-30,-10), so
// its (0,0) lands at (30,10). The DC is restored after each child.
void TWinControl::PaintControls(HDC DC) {
  RECT clip;
  GetClipBox(DC, &clip);
  for (TControl* c : FControls) {
    if (c->IsWindowed() || !c->Visible()) continue;
    RECT bounds = ToRECT(c->BoundsRect());
    RECT overlap;
    if (!IntersectRect(&overlap, &bounds, &clip)) continue;
    const TSavedDC saved(DC);
    POINT origin;
    GetWindowOrgEx(DC, &origin);
    SetWindowOrgEx(DC, origin.x - c->Left(), origin.y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

// A subclassed control with no double buffering and no graphic children is left entirely to its
// original procedure. Otherwise the window and graphic children paint either straight into the DC
// or into a memory bitmap. The bitmap is filled with the brush and then copied out in one piece;
// it is at least 1×1 even for an empty client area.
void TWinControl::PaintHandler(TMessage& Message) {
  const bool hasGraphic = std::any_of(FControls.begin(), FControls.end(), [](TControl* c) { return !c->IsWindowed(); });
  if (!FOwnClass && !FDoubleBuffered && !hasGraphic) {
    DefaultHandler(Message);
    return;
  }
  // WM_PAINT paints through BeginPaint; WM_PRINTCLIENT brings its own DC.
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  std::optional<TPaintDC> painting;
  if (!dc) dc = painting.emplace(FHandle).Get();
  auto paint = [this](HDC target) {
    PaintWindow(target);
    PaintControls(target);
  };
  if (!FDoubleBuffered) {
    paint(dc);
    return;
  }
  RECT rc;
  GetClientRect(FHandle, &rc);
  const TMemoryDC memory(dc);
  const TGdiObject bitmap(CreateCompatibleBitmap(dc, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1)));
  const TSelectGuard select(memory.Get(), bitmap.Get());
  ::FillRect(memory.Get(), &rc, FBrush->Handle());
  paint(memory.Get());
  BitBlt(dc, 0, 0, rc.right, rc.bottom, memory.Get(), 0, 0, SRCCOPY);
}

// Draws the control and every visible windowed descendant that has a window into any DC at (X,Y),
// each clipped to its own client area and over its own brush, with children placed at their
// bounds.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  const TSavedDC saved(DC);
  OffsetViewportOrgEx(DC, X, Y, nullptr);
  RECT rc;
  GetClientRect(Handle(), &rc);
  IntersectClipRect(DC, 0, 0, rc.right, rc.bottom);
  ::FillRect(DC, &rc, FBrush->Handle());
  TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  PaintHandler(message);
  // Windowed children in z order, bottom first.
  for (TControl* c : FControls) {
    auto* win = dynamic_cast<TWinControl*>(c);
    if (win && win->Visible() && win->FHandle) win->PaintTo(DC, c->Left(), c->Top());
  }
}

// Notifications a child sends to its parent are sent back to that child as CN_BASE plus the
// message, and the child's reply becomes the parent's result. Menu items are excluded.
// WM_MEASUREITEM is matched by control ID. A message from an unknown window, or from this control
// itself, is not reflected.
bool TWinControl::Reflect(TMessage& Message) {
  HWND child = nullptr;
  switch (Message.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      child = reinterpret_cast<HWND>(Message.LParam);
      break;
    case WM_NOTIFY:
      child = reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom;
      break;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (dis->CtlType != ODT_MENU) child = dis->hwndItem;
      break;
    }
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      if (mis->CtlType != ODT_MENU && FHandle) child = GetDlgItem(FHandle, static_cast<int>(mis->CtlID));
      break;
    }
    default:
      return false;
  }
  TWinControl* control = FindControl(child);
  if (!control || control == this) return false;
  Message.Result = control->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  return true;
}

// Windowless children get mouse messages with coordinates relative to themselves. A graphic child
// of this control that holds capture gets every message. Capture held by this control or elsewhere
// routes nothing, and without capture the child under the point gets it.
bool TWinControl::RouteMouseToChild(TMessage& Message) {
  const TPoint p = MessagePoint(Message.LParam);
  TControl* target = nullptr;
  if (gCaptureControl && gCaptureControl != this) {
    if (gCaptureControl->Parent() == this && !gCaptureControl->IsWindowed()) target = gCaptureControl;
  } else if (!gCaptureControl) {
    target = ControlAtPos(p, false, false);
  }
  if (Message.Msg == WM_MOUSEMOVE) TrackMouse(target ? target : this);
  if (!target) return false;
  Message.Result =
      target->Perform(Message.Msg, Message.WParam, PointToLParam(p.X - target->Left(), p.Y - target->Top()));
  return true;
}

// The old control hears MouseLeave before the new one hears MouseEnter. The check after MouseLeave
// skips the enter when the leave handler changed the hover control. Leave tracking is requested
// once per entry into the window, until WM_MOUSELEAVE or Detach clears the flag.
void TWinControl::TrackMouse(TControl* Target) {
  if (Target != gMouseControl) {
    TControl* old = gMouseControl;
    gMouseControl = Target;
    if (old) old->MouseLeave();
    if (gMouseControl == Target) Target->MouseEnter();
  }
  if (!FMouseTracking && FHandle) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, FHandle, 0};
    FMouseTracking = TrackMouseEvent(&tme) != 0;
  }
}

// A keyboard-opened menu, marked by the point (-1,-1), opens at the client centre, so a 200×100
// client area gives (100,50). The graphic child there, or else this control, gets the first
// chance, and a shown popup sets the result to 1.
void TWinControl::ShowContextMenu(TMessage& Message) {
  TPoint screen = MessagePoint(Message.LParam);
  if (screen.X == -1 && screen.Y == -1) screen = ClientToScreen({ClientWidth() / 2, ClientHeight() / 2});
  const TPoint client = ScreenToClient(screen);
  TControl* target = ControlAtPos(client, false, false);
  if (!target) target = this;
  if (target->ShowContextPopup(target->ScreenToClient(screen), screen)) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

// Only the client area of this window is handled. A cursor set on the screen wins, then the cursor
// of the graphic child under the mouse, then this control's own. crDefault leaves it to the
// default procedure.
void TWinControl::SetCursorMessage(TMessage& Message) {
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* target = ControlAtPos(ScreenToClient({p.x, p.y}), false, false);
      cursor = target ? target->Cursor() : crDefault;
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault && Screen) {
      ::SetCursor(Screen->Cursors(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

// Any child that handles the character stops the search.
bool TWinControl::DialogChar(Word Key, TShiftState Shift) {
  // By index: a child that hears it may add or remove children.
  for (std::size_t i = 0; i < FControls.size(); ++i)
    if (FControls[i]->DialogChar(Key, Shift)) return true;
  return false;
}

void TWinControl::FocusChanged(TWinControl* Control) {
  for (std::size_t i = 0; i < FControls.size(); ++i) FControls[i]->FocusChanged(Control);
}

// Sends WM_SETCURSOR only when the mouse is over this window, so a new cursor shows without
// waiting for the mouse to move.
void TWinControl::CursorChanged() {
  if (!FHandle) return;
  POINT p;
  if (!GetCursorPos(&p) || WindowFromPoint(p) != FHandle) return;
  ::SendMessageW(FHandle, WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TWinControl::ShowingChanged() {
  if (FHandle) ShowWindow(FHandle, FVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// Keys other than these always count as wanted. For VK_TAB, a WM_GETDLGCODE reply with
// DLGC_WANTTAB or DLGC_WANTALLKEYS keeps the key; any other reply hands it to the form as a dialog
// key.
bool TWinControl::WantsKey(Word Key) {
  UINT mask;
  switch (Key) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
      mask = DLGC_WANTALLKEYS;
      break;
    default:
      return true;  // not a dialog key
  }
  const LRESULT code = Perform(WM_GETDLGCODE, Key, 0);
  return (code & DLGC_WANTALLKEYS) || (code & mask);
}

// Walks a copy, since a handler may change the children. It stops as soon as Handled is set and
// descends only into visible windowed children.
void TWinControl::DialogKey(Word& Key, TShiftState Shift, bool& Handled) {
  const std::vector<TControl*> controls = FControls;
  for (TControl* c : controls) {
    if (Handled) return;
    if (auto* win = dynamic_cast<TWinControl*>(c); win && win->Visible()) win->DialogKey(Key, Shift, Handled);
  }
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// A form with KeyPreview sees the key before the control. Either handler can set the key to 0 to
// swallow it, and the message then skips the default procedure. A changed key is written back into
// WParam first.
void TWinControl::KeyMessage(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  const bool preview = form && form != this && form->KeyPreview();
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      Word key = static_cast<Word>(Message.WParam);
      const TShiftState shift = KeyDataToShiftState(Message.LParam);
      const bool down = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
      if (preview) down ? form->KeyDown(key, shift) : form->KeyUp(key, shift);
      if (key != 0) down ? KeyDown(key, shift) : KeyUp(key, shift);
      if (key == 0) return;
      Message.WParam = key;
      break;
    }
    case WM_CHAR: {
      Char c = static_cast<Char>(Message.WParam);
      if (preview) form->KeyPress(c);
      if (c != 0) KeyPress(c);
      if (c == 0) return;
      Message.WParam = c;
      break;
    }
    default:
      break;
  }
  DefaultHandler(Message);
}

// Reflected notifications are answered before anything else.
void TWinControl::WndProc(TMessage& Message) {
  if (Reflect(Message)) return;
  switch (Message.Msg) {
    case WM_PAINT:
      PaintHandler(Message);
      return;
    case WM_ERASEBKGND:
      // Subclassed system controls erase their own background. When double buffered, the fill is
      // skipped because PaintHandler fills the buffer, and a result of 1 still reports the
      // background as erased.
      if (!FOwnClass) break;
      if (!FDoubleBuffered) {
        RECT rc;
        GetClientRect(FHandle, &rc);
        ::FillRect(reinterpret_cast<HDC>(Message.WParam), &rc, FBrush->Handle());
      }
      Message.Result = 1;
      return;
    case WM_SIZE:
      // The default procedure runs first. Then the new bounds are stored, the children laid out,
      // and Resize fired, in that order, so Resize sees children already in place.
      DefaultHandler(Message);
      UpdateBoundsFromWindow();
      Realign();
      Resize();
      return;
    case WM_MOVE:
      DefaultHandler(Message);
      UpdateBoundsFromWindow();
      return;
    case WM_SETFOCUS:
      // The form learns of its new focused control before the window procedure, the IME settings
      // and OnEnter run.
      if (TCustomForm* form = GetParentForm(this); form && form != this) {
        form->SetFocusedControl(this);
        form->FocusChanged(this);
      }
      DefaultHandler(Message);
      ApplyImeMode();
      DoEnter();
      return;
    case WM_KILLFOCUS:
      DefaultHandler(Message);
      DoExit();
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
      KeyMessage(Message);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      Message.Result = 0;
      // The form's shortcuts come first, and a result of 1 tells the caller the key was consumed.
      // Otherwise a key the control does not want goes to the form as a dialog key.
      if (TCustomForm* form = GetParentForm(this); form && form->IsShortCut(key, KeyDataToShiftState(Message.LParam))) {
        Message.Result = 1;
        return;
      }
      if (!WantsKey(key)) {
        if (TCustomForm* form = GetParentForm(this)) {
          bool handled = false;
          form->DialogKey(key, KeyDataToShiftState(Message.LParam), handled);
          if (handled) Message.Result = 1;
        }
      }
      return;
    }
    case CN_BASE + WM_CTLCOLORMSGBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_BASE + WM_CTLCOLORDLG:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
      SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
      // The brush returned is the one the child's background is painted with. The text and
      // background colours are set so text drawn on it matches.
      Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
      return;
    }
    case WM_SETCURSOR:
      SetCursorMessage(Message);
      return;
    case WM_SYSCHAR: {
      TWinControl* top = GetParentForm(this);
      if (!top) top = this;
      // Mnemonic keys go to the parent form, or to this control when it has no form. A result of 0
      // marks the key as used.
      if (top->DialogChar(static_cast<Word>(Message.WParam), KeyDataToShiftState(Message.LParam))) {
        Message.Result = 0;
        return;
      }
      DefaultHandler(Message);
      return;
    }
    case WM_CONTEXTMENU:
      ShowContextMenu(Message);
      return;
    case WM_MOUSELEAVE:
      FMouseTracking = false;
      // Leaving the window ends hovering for this control or for one of its graphic children, and
      // not for a control elsewhere.
      if (gMouseControl &&
          (gMouseControl == this || (!gMouseControl->IsWindowed() && gMouseControl->Parent() == this))) {
        TControl* old = gMouseControl;
        gMouseControl = nullptr;
        old->MouseLeave();
      }
      DefaultHandler(Message);
      return;
    case WM_SYSCOLORCHANGE:
      NotifySysColorChange();
      for (TControl* c : FControls) {
        // Windowed children get the message through their own window procedure, so each runs its
        // own handling. Graphic children are notified directly.
        if (auto* win = dynamic_cast<TWinControl*>(c); win && win->FHandle)
          ::SendMessageW(win->FHandle, WM_SYSCOLORCHANGE, 0, 0);
        else
          c->NotifySysColorChange();
      }
      DefaultHandler(Message);
      return;
    default:
      break;
  }
  // Reflected messages no handler took stop here and never reach TControl::WndProc.
  if (Message.Msg >= CN_BASE && Message.Msg < CN_BASE + 0x400) return;  // unhandled reflections
  // Mouse messages over a graphic child go to that child instead of this control.
  if (IsMouseMessage(Message.Msg) && RouteMouseToChild(Message)) return;
  TControl::WndProc(Message);
}
