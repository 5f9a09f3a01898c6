/*
 * Draws styled scroll bars over the tree controls' own scroll bars when a VCL style is active. The
 * hook places two child windows, one per bar, in the tree's parent over the spots where the tree's
 * system bars sit. These windows let the mouse fall through to the tree and paint the styled bar
 * through the hook. The hook's WndProc watches the tree's messages. Non-client presses, moves and
 * releases set the hot and pressed looks of the thumbs and arrows. A pressed thumb follows the
 * mouse, and each move is posted to the tree as WM_VSCROLL or WM_HSCROLL. Scroll, key, size and
 * move messages first run the default procedure, then place or repaint the bar windows. FVertState
 * and FHorzState, read from GetScrollBarInfo, decide whether each bar is drawn.
 */
#include "treeview/VastTreeStyleHooks_win.h"

#include <cmath>

#include "rtl/Win32Handles.h"
#include "treeview/VastDrawTree_win.h"
#include "treeview/VastTreeControl_win.h"
#include "treeview/VastTreeScrollTrack.h"

namespace {

// The pointer's screen position; TrackThumb reads it between mouse messages and converts it to
// hook coordinates itself.
TPoint CursorPos() {
  POINT P{};
  GetCursorPos(&P);
  return {P.x, P.y};
}

// Moves State between Normal and Hot as P enters or leaves R; true when it
// changed.
bool FollowHover(TThemedScrollBar& State, TThemedScrollBar Normal, TThemedScrollBar Hot, const TRect& R,
                 const TPoint& P) {
  // Only Normal and Hot swap here; a pressed or disabled state is left alone, so hovering never
  // cancels a press.
  const bool Inside = R.Contains(P);
  if (State == Normal && Inside) {
    State = Hot;
    return true;
  }
  if (State == Hot && !Inside) {
    State = Normal;
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- TScrollWindow

TVclStyleScrollBarsHook::TScrollWindow::TScrollWindow(HWND ParentWindow, TVclStyleScrollBarsHook* Hook, bool Vertical)
    : TWinControl(nullptr), FParentWindow(ParentWindow), FStyleHook(Hook), FVertical(Vertical) {}

// The bar window is a child of the tree's parent, a sibling of the tree, so it can sit on top of
// the tree's scroll bar area; the clip styles keep siblings from painting over one another.
void TVclStyleScrollBarsHook::TScrollWindow::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.WndParent = FParentWindow;
}

void TVclStyleScrollBarsHook::TScrollWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Answering 1 marks the background erased, so nothing is filled before the bar is painted.
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_NCHITTEST:
      // The tree below gets the mouse.
      Message.Result = HTTRANSPARENT;
      return;
    case WM_PAINT: {
      {
        // Validates the update region only: the bar is drawn on the whole
        // window below.
        const TPaintDC Validate(FHandle);
      }
      // The hook's destructor clears this pointer, so a paint arriving after that draws nothing.
      if (FStyleHook) {
        const TWindowDC DC = TWindowDC::WholeWindow(FHandle);
        const TRect R = FVertical ? FStyleHook->VertScrollRect() : FStyleHook->HorzScrollRect();
        // Logical (R.Left, R.Top) becomes the window's top left, so the hook draws in its own
        // coordinates and the bar lands at the window's origin.
        SetWindowOrgEx(DC.Get(), R.Left, R.Top, nullptr);
        if (FVertical)
          FStyleHook->DrawVertScrollBar(DC.Get());
        else
          FStyleHook->DrawHorzScrollBar(DC.Get());
      }
      Message.Result = 0;
      return;
    }
    default:
      TWinControl::WndProc(Message);
  }
}

// ---------------------------------------------------------------- the hook

TVclStyleScrollBarsHook::TVclStyleScrollBarsHook(TWinControl* AControl) : TScrollingStyleHook(AControl) {
  // Both bar windows are created at once in the tree's parent, which needs the tree's handle to
  // exist already.
  HWND Parent = GetParent(AControl->Handle());
  FVertScrollWnd = std::make_unique<TScrollWindow>(Parent, this, true);
  FVertScrollWnd->HandleNeeded();
  FHorzScrollWnd = std::make_unique<TScrollWindow>(Parent, this, false);
  FHorzScrollWnd->HandleNeeded();
}

TVclStyleScrollBarsHook::~TVclStyleScrollBarsHook() {
  // The back pointers are cleared before the windows go, so any paint they still handle does not
  // call into this hook.
  FVertScrollWnd->SetHook(nullptr);
  FHorzScrollWnd->SetHook(nullptr);
  FVertScrollWnd.reset();
  FHorzScrollWnd.reset();
}

// The hook is registered only for the tree classes, and its control is treated as a
// TVastTreeControl.
TVastTreeControl* TVclStyleScrollBarsHook::Tree() const { return static_cast<TVastTreeControl*>(Control()); }

bool TVclStyleScrollBarsHook::InTreeHeader(const TPoint& HookPoint) const {
  // Hook points count from the window's outer corner, while the header test expects points inside
  // the border. So 2 pixels come off with a client edge, 1 with a plain border and 0 without. For
  // example, (10, 5) with a client edge is tested as (8, 3).
  const Integer Shift = HasBorder() ? (HasClientEdge() ? 2 : 1) : 0;
  return Tree()->InHeader({HookPoint.X - Shift, HookPoint.Y - Shift});
}

TPoint TVclStyleScrollBarsHook::MessageHookPoint(const TMessage& Message) const {
  // Non-client mouse messages carry screen coordinates as two 16-bit halves; going through short
  // keeps negative values, so a low word of 0xFFF6 becomes x = -10.
  return ScreenToHookPoint({static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))});
}

void TVclStyleScrollBarsHook::PaintScroll() {
  // Invalidate plus Update paints the client at once, and RedrawWindow with RDW_FRAME also redraws
  // the frame; windows without a handle are skipped.
  for (TScrollWindow* W : {FVertScrollWnd.get(), FHorzScrollWnd.get()}) {
    if (!W || !W->HandleAllocated()) continue;
    W->Invalidate();
    W->Update();
    RedrawWindow(W->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TVclStyleScrollBarsHook::UpdateScrollWindowStates() {
  HWND Wnd = Handle();
  // A bar counts as visible only when styled borders are on, the query succeeded and the system
  // bar is not invisible. It counts as enabled only when it is visible and not unavailable. A bar
  // that is not visible has its window hidden here at once.
  auto Read = [&](LONG ObjectId, TBarWindowState& State, TScrollWindow* W) {
    SCROLLBARINFO Info{};
    Info.cbSize = sizeof Info;
    const bool Ok = Wnd && GetScrollBarInfo(Wnd, ObjectId, &Info);
    State.Visible = Control()->StyleElements().Contains(seBorder) && Ok && !(Info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
    State.Enabled = State.Visible && !(Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    if (!State.Visible && W && W->HandleAllocated()) ShowWindow(W->Handle(), SW_HIDE);
  };
  Read(OBJID_VSCROLL, FVertState, FVertScrollWnd.get());
  Read(OBJID_HSCROLL, FHorzState, FHorzScrollWnd.get());
}

void TVclStyleScrollBarsHook::PlaceScrollWindows() {
  // States are read first, because visibility decides below whether each window is shown or
  // hidden.
  UpdateScrollWindowStates();
  TVastTreeControl* T = Tree();
  const TVTHeader& H = T->Header();
  // The bar windows start below the header when the header is shown.
  const Integer HeaderOffset = H.Options().Contains(hoVisible) ? H.Height() : 0;
  // BorderWidth plus one BevelWidth per bevel that is set; for example, border 1 with both bevels
  // at width 2 gives 5.
  Integer BorderOffset = T->BorderWidth();
  if (T->BevelKind() != bkNone) {
    if (T->BevelInner() != bvNone) BorderOffset += T->BevelWidth();
    if (T->BevelOuter() != bvNone) BorderOffset += T->BevelWidth();
  }
  const Integer Edge = HasBorder() ? GetSystemMetrics(SM_CXEDGE) : 0;
  // With left scroll bars, R.Offset(Edge - R.Left) moves the vertical bar so that its left is
  // exactly Edge.
  const bool LeftBar = Handle() && (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
  const UINT Flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
  if (FVertState.Visible) {
    TRect R = VertScrollRect();
    if (LeftBar) R.Offset(Edge - R.Left, 0);
    // For example, a tree 300 high with a 20-pixel header, no border offset and 2-pixel edges
    // gives 300 - 20 - 0 - 4 = 276.
    FVertWindowHeight = T->Height() - HeaderOffset - 2 * BorderOffset - 2 * Edge;
    // Coordinates are in the parent's client space: the tree's Left and Top plus the bar's place
    // in the tree. HWND_TOP keeps the bar above the tree, and SWP_SHOWWINDOW makes it visible.
    SetWindowPos(FVertScrollWnd->Handle(), HWND_TOP, T->Left() + R.Left + BorderOffset,
                 T->Top() + R.Top + HeaderOffset + BorderOffset, R.Width(), FVertWindowHeight, Flags);
  } else {
    ShowWindow(FVertScrollWnd->Handle(), SW_HIDE);
  }
  if (FHorzState.Visible) {
    TRect R = HorzScrollRect();
    // When the vertical bar sits on the left, the horizontal bar shifts right by that bar's width.
    if (LeftBar) R.Offset(VertScrollRect().Width(), 0);
    SetWindowPos(FHorzScrollWnd->Handle(), HWND_TOP, T->Left() + R.Left + BorderOffset,
                 T->Top() + R.Top + HeaderOffset + BorderOffset, R.Width(), R.Height(), Flags);
  } else {
    ShowWindow(FHorzScrollWnd->Handle(), SW_HIDE);
  }
}

namespace {

// Paints a bar into an off-screen bitmap in Bar's coordinates and copies it
// to DC at Bar's top left.
template <class F>
void PaintBuffered(HDC DC, const TRect& Bar, Integer Width, Integer Height, F Paint) {
  // Nothing is drawn for an empty size, since no bitmap is made for it.
  if (Width <= 0 || Height <= 0) return;
  const TMemoryDC Buffer(DC);
  const TGdiObject Bitmap(CreateCompatibleBitmap(DC, Width, Height));
  const TSelectGuard Select(Buffer.Get(), Bitmap.Get());
  POINT OldOrigin;
  // The buffer's origin makes Bar's top left fall on bitmap (0, 0). The origin is restored before
  // BitBlt copies to DC at Bar's top left, which WndProc mapped to the window's origin.
  SetWindowOrgEx(Buffer.Get(), Bar.Left, Bar.Top, &OldOrigin);
  Paint(Buffer.Get());
  SetWindowOrgEx(Buffer.Get(), OldOrigin.x, OldOrigin.y, nullptr);
  BitBlt(DC, Bar.Left, Bar.Top, Width, Height, Buffer.Get(), 0, 0, SRCCOPY);
}

}  // namespace

void TVclStyleScrollBarsHook::DrawHorzScrollBar(HDC DC) {
  // Nothing is painted unless the tree has a handle, the bar is visible, a style is active and
  // styled borders are on.
  if (!Handle() || !DC || !FHorzState.Visible || !StyleServices().Available() ||
      !Control()->StyleElements().Contains(seBorder))
    return;
  const TRect R = HorzScrollRect();
  const bool Enabled = FHorzState.Enabled;
  PaintBuffered(DC, R, R.Width(), R.Height(), [&](HDC B) {
    TCustomStyleServices& S = StyleServices();
    const TRect Left = HorzUpButtonRect(), Right = HorzDownButtonRect();
    // The track between the arrows is drawn first, then the thumb, then the arrows. A disabled bar
    // draws its thumb as plain track and its arrows in their disabled look.
    S.DrawElement(B, tsUpperTrackHorzNormal, {Left.Right, R.Top, Right.Left, R.Bottom});
    S.DrawElement(B, Enabled ? FHSliderState : tsUpperTrackHorzNormal, HorzSliderRect());
    S.DrawElement(B, Enabled ? FHUpState : tsArrowBtnLeftDisabled, Left);
    S.DrawElement(B, Enabled ? FHDownState : tsArrowBtnRightDisabled, Right);
  });
}

void TVclStyleScrollBarsHook::DrawVertScrollBar(HDC DC) {
  if (!Handle() || !DC || !FVertState.Visible || !StyleServices().Available() ||
      !Control()->StyleElements().Contains(seBorder))
    return;
  const TRect R = VertScrollRect();
  RECT Window{};
  // The height comes from the bar window's client rectangle, as PlaceScrollWindows sized it,
  // rather than from VertScrollRect.
  GetClientRect(FVertScrollWnd->Handle(), &Window);
  const Integer Height = Window.bottom - Window.top;
  const bool Enabled = FVertState.Enabled;
  PaintBuffered(DC, R, R.Width(), Height, [&](HDC B) {
    TCustomStyleServices& S = StyleServices();
    const TRect Up = VertUpButtonRect(), Down = VertDownButtonRect();
    // The whole window height is filled with track first, then the strip between the arrows.
    S.DrawElement(B, tsUpperTrackVertNormal, {R.Left, R.Top, R.Right, R.Top + Height});
    S.DrawElement(B, tsUpperTrackVertNormal, {R.Left, Up.Bottom, R.Right, Down.Top});
    S.DrawElement(B, Enabled ? FVSliderState : tsUpperTrackVertNormal, VertSliderRect());
    S.DrawElement(B, Enabled ? FVUpState : tsArrowBtnUpDisabled, Up);
    S.DrawElement(B, Enabled ? FVDownState : tsArrowBtnDownDisabled, Down);
  });
}

// Only hot parts go back to normal; pressed parts keep their look, so a drag in progress is
// undisturbed.
void TVclStyleScrollBarsHook::MouseLeave() {
  auto Cool = [](TThemedScrollBar& State, TThemedScrollBar Hot, TThemedScrollBar Normal) {
    if (State == Hot) State = Normal;
  };
  Cool(FVSliderState, tsThumbBtnVertHot, tsThumbBtnVertNormal);
  Cool(FVUpState, tsArrowBtnUpHot, tsArrowBtnUpNormal);
  Cool(FVDownState, tsArrowBtnDownHot, tsArrowBtnDownNormal);
  Cool(FHSliderState, tsThumbBtnHorzHot, tsThumbBtnHorzNormal);
  Cool(FHUpState, tsArrowBtnLeftHot, tsArrowBtnLeftNormal);
  Cool(FHDownState, tsArrowBtnRightHot, tsArrowBtnRightNormal);
  PaintScroll();
}

void TVclStyleScrollBarsHook::WMNCLButtonDown(TMessage& Message) {
  const TPoint P = MessageHookPoint(Message);
  // Presses on the header are left to the tree.
  if (InTreeHeader(P)) return;
  auto StartTracking = [&](bool Vertical) {
    FLeftMouseButtonDown = true;
    SCROLLINFO Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), Vertical ? SB_VERT : SB_HORZ, &Info);
    FListPos = Info.nPos;
    FScrollPos = Info.nPos;
    // The scroll position and the mouse coordinate along the bar at the press are the anchors the
    // drag is measured from.
    FPrevScrollPos = Vertical ? P.Y : P.X;
    if (Vertical)
      FVSliderState = tsThumbBtnVertPressed;
    else
      FHSliderState = tsThumbBtnHorzPressed;
    PaintScroll();
    // Capture makes later moves and the release arrive as WM_MOUSEMOVE and WM_LBUTTONUP, which
    // WMMouseMove and WMLButtonUp handle.
    SetCapture(Handle());
    Message.Result = 0;
    Handled = true;
  };
  // The vertical bar is checked first; an arrow press only changes the look and leaves the message
  // unhandled here.
  if (FVertState.Visible && FVertState.Enabled) {
    if (VertSliderRect().Contains(P)) return StartTracking(true);
    if (VertDownButtonRect().Contains(P))
      FVDownState = tsArrowBtnDownPressed;
    else if (VertUpButtonRect().Contains(P))
      FVUpState = tsArrowBtnUpPressed;
  }
  if (FHorzState.Visible && FHorzState.Enabled) {
    if (HorzSliderRect().Contains(P)) return StartTracking(false);
    if (HorzDownButtonRect().Contains(P))
      FHDownState = tsArrowBtnRightPressed;
    else if (HorzUpButtonRect().Contains(P))
      FHUpState = tsArrowBtnLeftPressed;
  }
  FLeftMouseButtonDown = true;
  PaintScroll();
}

void TVclStyleScrollBarsHook::TrackThumb(bool Vertical) {
  // The pointer is read and converted to hook coordinates, the same frame as FPrevScrollPos,
  // rather than taken from the client-coordinate message.
  const TPoint P = ScreenToHookPoint(CursorPos());
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_ALL;
  const int Bar = Vertical ? SB_VERT : SB_HORZ;
  GetScrollInfo(Handle(), Bar, &Info);
  const TRect Track = Vertical ? VertTrackRect() : HorzTrackRect();
  const TRect Thumb = Vertical ? VertSliderRect() : HorzSliderRect();
  const TScrollTrackRange Range{Info.nMin, Info.nMax, Info.nPage};
  // The new position comes from the anchors, the current coordinate, the track and thumb lengths
  // along the bar, and the bar's range.
  FScrollPos = Vertical ? TrackedScrollPos(FListPos, FPrevScrollPos, P.Y, Track.Height(), Thumb.Height(), Range)
                        : TrackedScrollPos(FListPos, FPrevScrollPos, P.X, Track.Width(), Thumb.Width(), Range);
  const Integer Pos = ThumbMessagePos(FScrollPos);
  // The system bar takes the rounded position without redrawing, since the styled window paints
  // it. The tree then gets SB_THUMBPOSITION with the position cut to 16 bits, posted behind this
  // message.
  SetScrollPos(Handle(), Bar, static_cast<int>(std::nearbyint(FScrollPos)), FALSE);
  PostMessageW(Handle(), Vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(Pos)), 0);
  PaintScroll();
}

void TVclStyleScrollBarsHook::WMMouseMove(TMessage& Message) {
  // While a thumb is pressed, every move drags it, with the vertical thumb checked first.
  if (FVSliderState == tsThumbBtnVertPressed || FHSliderState == tsThumbBtnHorzPressed) {
    TrackThumb(FVSliderState == tsThumbBtnVertPressed);
    Message.Result = 0;
    Handled = true;
    return;
  }
  // A client-area move means the pointer is off the bars, so hot parts cool, with a repaint for
  // each.
  auto Cool = [&](TThemedScrollBar& State, TThemedScrollBar Hot, TThemedScrollBar Normal) {
    if (State != Hot) return;
    State = Normal;
    PaintScroll();
  };
  Cool(FVSliderState, tsThumbBtnVertHot, tsThumbBtnVertNormal);
  Cool(FVUpState, tsArrowBtnUpHot, tsArrowBtnUpNormal);
  Cool(FVDownState, tsArrowBtnDownHot, tsArrowBtnDownNormal);
  Cool(FHSliderState, tsThumbBtnHorzHot, tsThumbBtnHorzNormal);
  Cool(FHUpState, tsArrowBtnLeftHot, tsArrowBtnLeftNormal);
  Cool(FHDownState, tsArrowBtnRightHot, tsArrowBtnRightNormal);
  CallDefaultProc(Message);
  // During an arrow press, the bar is repainted after the default handling so the pressed look
  // stays.
  if (FLeftMouseButtonDown) PaintScroll();
  Handled = true;
}

void TVclStyleScrollBarsHook::WMLButtonUp(TMessage& Message) {
  const bool Vertical = FVSliderState == tsThumbBtnVertPressed;
  // Ending a thumb drag posts SB_ENDSCROLL, restores the thumb and releases capture; otherwise any
  // pressed arrow is released.
  if (Vertical || FHSliderState == tsThumbBtnHorzPressed) {
    PostMessageW(Handle(), Vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    FLeftMouseButtonDown = false;
    if (Vertical)
      FVSliderState = tsThumbBtnVertNormal;
    else
      FHSliderState = tsThumbBtnHorzNormal;
    PaintScroll();
    ReleaseCapture();
    Message.Result = 0;
    Handled = true;
    return;
  }
  if (FVUpState == tsArrowBtnUpPressed) FVUpState = tsArrowBtnUpNormal;
  if (FVDownState == tsArrowBtnDownPressed) FVDownState = tsArrowBtnDownNormal;
  if (FHUpState == tsArrowBtnLeftPressed) FHUpState = tsArrowBtnLeftNormal;
  if (FHDownState == tsArrowBtnRightPressed) FHDownState = tsArrowBtnRightNormal;
  PaintScroll();
  FLeftMouseButtonDown = false;
}

void TVclStyleScrollBarsHook::WMNCLButtonUp(TMessage& Message) {
  // Both thumbs reset at once. Otherwise each arrow becomes hot if the pointer is over it and
  // normal if not, so a released arrow under the pointer stays hot.
  if (FVSliderState == tsThumbBtnVertPressed || FHSliderState == tsThumbBtnHorzPressed) {
    FVSliderState = tsThumbBtnVertNormal;
    FHSliderState = tsThumbBtnHorzNormal;
    FLeftMouseButtonDown = false;
    Message.Result = 0;
    Handled = true;
    return;
  }
  const TPoint P = MessageHookPoint(Message);
  auto Follow = [&](TThemedScrollBar& State, TThemedScrollBar Normal, TThemedScrollBar Hot, const TRect& R) {
    State = R.Contains(P) ? Hot : Normal;
  };
  if (FVertState.Visible) {
    Follow(FVUpState, tsArrowBtnUpNormal, tsArrowBtnUpHot, VertUpButtonRect());
    Follow(FVDownState, tsArrowBtnDownNormal, tsArrowBtnDownHot, VertDownButtonRect());
  }
  if (FHorzState.Visible) {
    Follow(FHUpState, tsArrowBtnLeftNormal, tsArrowBtnLeftHot, HorzUpButtonRect());
    Follow(FHDownState, tsArrowBtnRightNormal, tsArrowBtnRightHot, HorzDownButtonRect());
  }
  CallDefaultProc(Message);
  if (FVertState.Visible || FHorzState.Visible) PaintScroll();
  Handled = true;
}

void TVclStyleScrollBarsHook::WMNCMouseMove(TMessage& Message) {
  CallDefaultProc(Message);
  Handled = true;
  // Asks for WM_NCMOUSELEAVE, so MouseLeave can cool hot parts when the pointer leaves the frame.
  TRACKMOUSEEVENT Track{sizeof Track, TME_LEAVE | TME_NONCLIENT, Handle(), 0};
  TrackMouseEvent(&Track);
  const TPoint P = MessageHookPoint(Message);
  // Over the header, no hover state changes; the bars are only repainted.
  if (InTreeHeader(P)) {
    PaintScroll();
    return;
  }
  bool Changed = false;
  if (FVertState.Visible && FVertState.Enabled) {
    Changed |= FollowHover(FVSliderState, tsThumbBtnVertNormal, tsThumbBtnVertHot, VertSliderRect(), P);
    Changed |= FollowHover(FVUpState, tsArrowBtnUpNormal, tsArrowBtnUpHot, VertUpButtonRect(), P);
    Changed |= FollowHover(FVDownState, tsArrowBtnDownNormal, tsArrowBtnDownHot, VertDownButtonRect(), P);
  }
  if (FHorzState.Visible && FHorzState.Enabled) {
    Changed |= FollowHover(FHSliderState, tsThumbBtnHorzNormal, tsThumbBtnHorzHot, HorzSliderRect(), P);
    Changed |= FollowHover(FHUpState, tsArrowBtnLeftNormal, tsArrowBtnLeftHot, HorzUpButtonRect(), P);
    Changed |= FollowHover(FHDownState, tsArrowBtnRightNormal, tsArrowBtnRightHot, HorzDownButtonRect(), P);
  }
  // Repaints only when some part changed its look.
  if (Changed) PaintScroll();
}

void TVclStyleScrollBarsHook::WMCaptureChanged(TMessage& Message) {
  if (FVertState.Visible && FVertState.Enabled) {
    // Pressed arrows are released, with a repaint for each one that changes.
    if (FVUpState == tsArrowBtnUpPressed) {
      FVUpState = tsArrowBtnUpNormal;
      PaintScroll();
    }
    if (FVDownState == tsArrowBtnDownPressed) {
      FVDownState = tsArrowBtnDownNormal;
      PaintScroll();
    }
  }
  if (FHorzState.Visible && FHorzState.Enabled) {
    if (FHUpState == tsArrowBtnLeftPressed) {
      FHUpState = tsArrowBtnLeftNormal;
      PaintScroll();
    }
    if (FHDownState == tsArrowBtnRightPressed) {
      FHDownState = tsArrowBtnRightNormal;
      PaintScroll();
    }
  }
  // A thumb drag whose capture went elsewhere ends here; else the thumb
  // would keep following the mouse with the button up.
  const bool Vertical = FVSliderState == tsThumbBtnVertPressed;
  // LParam names the window that gains capture; if that is the tree itself, the drag goes on.
  if ((Vertical || FHSliderState == tsThumbBtnHorzPressed) && reinterpret_cast<HWND>(Message.LParam) != Handle()) {
    PostMessageW(Handle(), Vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    FVSliderState = tsThumbBtnVertNormal;
    FHSliderState = tsThumbBtnHorzNormal;
    FLeftMouseButtonDown = false;
    PaintScroll();
  }
}

// Messages not listed return at once and leave Handled as it is.
void TVclStyleScrollBarsHook::WndProc(TMessage& Message) {
  auto PassOn = [&] {
    CallDefaultProc(Message);
    Handled = true;
  };
  switch (Message.Msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      WMNCLButtonDown(Message);
      return;
    case WM_NCLBUTTONUP:
      WMNCLButtonUp(Message);
      return;
    case WM_NCMOUSEMOVE:
      WMNCMouseMove(Message);
      return;
    case WM_MOUSEMOVE:
      WMMouseMove(Message);
      return;
    case WM_LBUTTONUP:
      WMLButtonUp(Message);
      return;
    case WM_CAPTURECHANGED:
      WMCaptureChanged(Message);
      return;
    case WM_NCMOUSELEAVE:
      PassOn();
      MouseLeave();
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      PassOn();
      // Thumb codes only move the thumb, so a repaint is enough. Other codes can change range,
      // page or visibility, so the windows are placed again.
      if (LOWORD(Message.WParam) == SB_THUMBPOSITION || LOWORD(Message.WParam) == SB_THUMBTRACK)
        PaintScroll();
      else
        PlaceScrollWindows();
      return;
    case WM_KEYDOWN:
    // Keys and clicks may scroll or resize the bars, so the windows are placed again after the
    // tree has handled them.
    case WM_LBUTTONDOWN:
      PassOn();
      PlaceScrollWindows();
      return;
    case WM_KEYUP:
      PassOn();
      PaintScroll();
      return;
    case WM_MOUSEWHEEL:
      PassOn();
      UpdateScrollWindowStates();
      PaintScroll();
      return;
    case WM_SIZE:
      PassOn();
      PlaceScrollWindows();
      PaintScroll();
      return;
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
      PassOn();
      // While the tree is still being created, placing and painting are skipped.
      if (!Tree()->TreeStates().Contains(tsWindowCreating)) {
        PlaceScrollWindows();
        PaintScroll();
      }
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      Handled = true;
      return;
    // States are refreshed and the bars repainted before the default procedure sees the message.
    case CM_UPDATE_VCLSTYLE_SCROLLBARS:
      UpdateScrollWindowStates();
      PaintScroll();
      PassOn();
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- registration

void RegisterTreeStyleHooks() {
  // Each styled tree control gets its own hook and its own pair of bar windows.
  auto Make = [](TWinControl* Control) -> std::unique_ptr<TStyleHook> {
    return std::make_unique<TVclStyleScrollBarsHook>(Control);
  };
  TStyleEngine::RegisterStyleHook<TVastStringTree>(Make);
  TStyleEngine::RegisterStyleHook<TVastDrawTree>(Make);
}

// Both tree classes lose the hook together, just as RegisterTreeStyleHooks adds it to both.
void UnRegisterTreeStyleHooks() {
  TStyleEngine::UnRegisterStyleHook<TVastStringTree>();
  TStyleEngine::UnRegisterStyleHook<TVastDrawTree>();
}
