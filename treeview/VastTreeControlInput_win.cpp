// The control's input side: window messages turned into the portable mouse
// and key handlers, the header's mouse interactions (hover, click and
// sorting, splitters, column drag), check images, wheel panning with its
// window and cursors, the in-place editor and node hints.
#include <algorithm>
#include <cmath>

#include "treeview/VastTreeControl_win.h"
// After the Windows header they need.
#include <uxtheme.h>
#include <vssym32.h>

#include "treeview/VastTreeDragImage_win.h"
#include "treeview/VastTreeEdit_win.h"
#include "treeview/VastTreeHeaderPopup_win.h"
#include "treeview/VastTreeHint_win.h"
#include "treeview/VastTreePanning_win.h"
#include "vcl/Menus.h"
#include "vcl/Messages.h"
#include "vcl/Themes.h"
#include "rtl/Store.h"

namespace {

// GetKeyState sets the high bit (0x8000) while the key is down, and only that bit is tested, so a
// toggled state such as Caps Lock does not count as held.
bool KeyHeld(int Key) { return (GetKeyState(Key) & 0x8000) != 0; }

// The column picture's brightness bias: the byte 206 read as the signed
// bias it is (-50, a darkening).
constexpr Integer ColumnDragPreBlendBias = static_cast<signed char>(206);

// The header's splitter states, pending or running.
const THeaderStates HeaderTrackingStates{hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking,
                                         hsHeightTrackPending};

}  // namespace

// ---------------------------------------------------------------- input services

bool TVastTreeControl::Focused() const { return FHandle && GetFocus() == FHandle; }

// Does nothing before the window exists; the same FHandle guard runs through the services below.
void TVastTreeControl::SetFocus() {
  if (FHandle) ::SetFocus(FHandle);
}

// Releasing clears the capture only if this window holds it, so capture that another window took
// is left alone.
void TVastTreeControl::SetMouseCapture(bool Capture) {
  if (!FHandle) return;
  if (Capture)
    ::SetCapture(FHandle);
  else if (GetCapture() == FHandle)
    ReleaseCapture();
}

// Without a window handle the point comes back unchanged; ScreenToClient below behaves the same
// way.
TPoint TVastTreeControl::ClientToScreen(const TPoint& P) const {
  POINT Pt{P.X, P.Y};
  if (FHandle) ::ClientToScreen(FHandle, &Pt);
  return TPoint{Pt.x, Pt.y};
}

TPoint TVastTreeControl::ScreenToClient(const TPoint& P) const {
  POINT Pt{P.X, P.Y};
  if (FHandle) ::ScreenToClient(FHandle, &Pt);
  return TPoint{Pt.x, Pt.y};
}

TPoint TVastTreeControl::CursorPos() const {
  POINT P{};
  GetCursorPos(&P);
  return TPoint{P.x, P.y};
}

// True only when the topmost window at the screen point is this control itself, not one of its
// children or another window covering it.
bool TVastTreeControl::IsDragTargetAt(const TPoint& ScreenPoint) const {
  if (!FHandle) return false;
  HWND Wnd = WindowFromPoint(POINT{ScreenPoint.X, ScreenPoint.Y});
  return Wnd == FHandle;
}

// The drag distance in pixels comes from the Mouse object when there is one, with 5 as the
// fallback; HeaderCapturedMouseMove uses the same fallback.
Integer TVastTreeControl::SystemDragThreshold() const { return Mouse ? Mouse->DragThreshold : 5; }

bool TVastTreeControl::LeftButtonDown() const { return KeyHeld(VK_LBUTTON); }

void TVastTreeControl::Beep() { MessageBeep(0); }

// Reads the live keyboard state rather than a message's flags, so it also serves the non-client
// header messages, whose wParam carries no key flags.
TShiftState TVastTreeControl::KeyboardShiftState() const {
  TShiftState Result;
  if (KeyHeld(VK_SHIFT)) Result.Include(ssShift);
  if (KeyHeld(VK_CONTROL)) Result.Include(ssCtrl);
  if (KeyHeld(VK_MENU)) Result.Include(ssAlt);
  return Result;
}

// Turns a virtual key into the character it types under the current keyboard layout and the held
// Shift and Alt keys.
Char TVastTreeControl::CharForKey(Word CharCode) {
  BYTE State[256];
  // Returns 0 when the keyboard state cannot be read.
  if (!GetKeyboardState(State)) return 0;
  // Control is cleared in the copied state so that, for example, Ctrl+A yields 'a' instead of the
  // control character 0x01.
  State[VK_CONTROL] = State[VK_LCONTROL] = State[VK_RCONTROL] = 0;
  WCHAR Buffer[4]{};
  // ToUnicode returns a negative count for a dead key and more than one for a composed sequence;
  // only a single character is accepted, and every other count gives 0.
  const int N = ToUnicode(CharCode, MapVirtualKeyW(CharCode, 0 /* MAPVK_VK_TO_VSC */), State, Buffer, 4, 0);
  return N == 1 ? static_cast<Char>(Buffer[0]) : 0;
}

// ---------------------------------------------------------------- check images

Integer TVastTreeControl::CheckImageWidth() const {
  // A custom image list sets the width. Otherwise the width is scaled by dots per inch: at 120 dpi
  // MulDiv(13, 120, 96) gives 16.
  if (FCustomCheckImages) return FCustomCheckImages->Width();
  // The classic check box is 13 pixels at 96 dots per inch.
  return MulDiv(13, PixelsPerInch(), 96);
}

void TVastTreeControl::SetCustomCheckImages(TCustomImageList* Value) {
  // When Store reports that the value did not change, the kind, the free notification and the
  // repaint are all skipped.
  if (!Store(FCustomCheckImages, Value)) return;
  SetCheckImageKind(Value ? ckCustom : ckSystemDefault);
  // FreeNotification is registered so the control hears if the image list is destroyed before it.
  if (Value) Value->FreeNotification(this);
  InvalidateAll();
}

void TVastTreeControl::PaintCheckImage(TVTPaintInfo& PaintInfo, Integer X, Integer Y) {
  TVTImageInfo Info;
  // The index comes from the node's check type and state; PaintCheckBox then decides how to draw
  // it.
  Info.Index = CheckImageIndex(PaintInfo.Node, ctNone, csUncheckedNormal, true);
  Info.XPos = X;
  Info.YPos = Y;
  Info.Images = FCustomCheckImages;
  PaintCheckBox(PaintInfo.Canvas, Info, GetSelected(PaintInfo.Node));
}

// Chooses the first drawing path that applies: a custom image list, then a custom style, then the
// system theme, and finally classic DrawFrameControl.
void TVastTreeControl::PaintCheckBox(TCanvas* Canvas, const TVTImageInfo& ImageInfo, bool Selected) {
  const Integer Index = ImageInfo.Index, X = ImageInfo.XPos, Y = ImageInfo.YPos;
  // A negative index means there is no check image and nothing is drawn.
  if (Index < 0) return;
  HDC DC = Canvas->Handle();
  if (FCustomCheckImages) {
    // On a selected row that is not ghosted, the custom image is blended with the selection
    // colour; otherwise the list's default foreground is used.
    ImageList_DrawEx(FCustomCheckImages->Handle(), Index, DC, X, Y, 0, 0, CLR_NONE,
                     Selected && !ImageInfo.Ghosted ? static_cast<COLORREF>(ColorToRGB(SelectionColor())) : CLR_DEFAULT,
                     ILD_TRANSPARENT);
    return;
  }
  // By image index: groups of four (normal, hot, pressed, disabled) for
  // radio off/on, check box off/on/mixed and the push button.
  const Integer Group = (Index - 1) / 4, Variant = (Index - 1) % 4;
  const Integer Size = CheckImageWidth();
  const bool Push = Group == 5;
  // The triangle starts 22% of the width in from the left and 33% of the height down, with a side
  // of 28% of the width but at least 2. For a 13-pixel box that means an offset of 2 and 4 and a
  // side of 3, so the triangle is 6 wide and 3 tall. The canvas colours are restored afterwards.
  const auto PushArrow = [&](const RECT& B) {
    // A grey arrow pointing down on the push button.
    const Integer W = B.right - B.left, H = B.bottom - B.top;
    const Integer AX = B.left + W * 22 / 100, AY = B.top + H * 33 / 100, AS = std::max(2, W * 28 / 100);
    const TColor OldBrush = Canvas->Brush()->Color(), OldPen = Canvas->Pen()->Color();
    Canvas->Brush()->SetColor(static_cast<TColor>(0x808080));
    Canvas->Pen()->SetColor(static_cast<TColor>(0x808080));
    Canvas->Polygon({{AX, AY}, {AX + 2 * AS, AY}, {AX + AS, AY + AS}});
    Canvas->Brush()->SetColor(OldBrush);
    Canvas->Pen()->SetColor(OldPen);
  };
  // Index 1 maps to tbRadioButtonUncheckedNormal and each later index to the element after it.
  // When the style gives no usable size, the square check width is used.
  if (Index >= 1 && Index <= 24 && StyledClient()) {
    // The custom style's button parts, at the size the style gives them.
    TCustomStyleServices& Style = StyleServices();
    const auto Details = static_cast<TThemedElement>(tbRadioButtonUncheckedNormal + Index - 1);
    TSize Own{Size, Size};
    if (!Style.GetElementSize(DC, Details, Own) || Own.cx <= 0 || Own.cy <= 0) Own = TSize{Size, Size};
    // Canvas->Refresh is called on both sides of drawing through the raw handle, so the canvas's
    // cached objects and the device context stay in step.
    Canvas->Refresh();
    Style.DrawElement(Canvas->Handle(), Details, TRect{X, Y, X + Own.cx, Y + Own.cy});
    Canvas->Refresh();
    if (Push) PushArrow(RECT{X, Y, X + Own.cx, Y + Own.cy});
    return;
  }
  // This path needs the themes state and a window handle, because OpenThemeData is called against
  // FHandle. If the theme cannot be opened, drawing falls through to the classic path.
  if (Index >= 1 && Index <= 24 && HasState(tsUseThemes) && FHandle) {
    // The system theme's button parts at their true size.
    static constexpr int Parts[6] = {BP_RADIOBUTTON, BP_RADIOBUTTON, BP_CHECKBOX,
                                     BP_CHECKBOX,    BP_CHECKBOX,    BP_PUSHBUTTON};
    static constexpr int First[6] = {RBS_UNCHECKEDNORMAL, RBS_CHECKEDNORMAL, CBS_UNCHECKEDNORMAL,
                                     CBS_CHECKEDNORMAL,   CBS_MIXEDNORMAL,   PBS_NORMAL};
    if (HTHEME Theme = OpenThemeData(FHandle, L"BUTTON")) {
      // The first state of each group plus the variant (normal, hot, pressed, disabled) gives the
      // theme state, for example CBS_UNCHECKEDNORMAL + 1 for a hot unchecked box.
      const int Part = Parts[Group], State = First[Group] + Variant;
      SIZE Own{Size, Size};
      // A push button is measured as an unchecked check box so that it starts from the check box's
      // size, and is then enlarged.
      if (FAILED(GetThemePartSize(Theme, DC, Push ? BP_CHECKBOX : Part, Push ? CBS_UNCHECKEDNORMAL : State, nullptr,
                                  TS_TRUE, &Own)) ||
          Own.cx <= 0 || Own.cy <= 0)
        Own = SIZE{Size, Size};
      RECT B{X, Y, X + Own.cx, Y + Own.cy};
      // The push button is made 115% as wide and 110% as tall and moved one pixel left; a 13-pixel
      // box becomes 14 by 14.
      if (Push) {
        B.right = X + Own.cx * 115 / 100;
        B.bottom = Y + Own.cy * 110 / 100;
        OffsetRect(&B, -1, 0);
      }
      DrawThemeBackground(Theme, DC, Part, State, &B, nullptr);
      // The theme handle is closed before the arrow is drawn on the canvas.
      CloseThemeData(Theme);
      if (Push) PushArrow(B);
      return;
    }
  }
  // The system's classic drawing.
  RECT R{X, Y, X + Size, Y + Size};
  UINT Type = DFC_BUTTON, State = 0;
  // Group 4 is the mixed state: a three-state button drawn as checked.
  switch (Group) {
    case 0:
      State = DFCS_BUTTONRADIO;
      break;
    case 1:
      State = DFCS_BUTTONRADIO | DFCS_CHECKED;
      break;
    case 2:
      State = DFCS_BUTTONCHECK;
      break;
    case 3:
      State = DFCS_BUTTONCHECK | DFCS_CHECKED;
      break;
    case 4:
      State = DFCS_BUTTON3STATE | DFCS_CHECKED;
      break;
    default: {
      // A push button, a little wider, with a grey arrow pointing down.
      R.right = X + Size * 115 / 100;
      R.bottom = Y + Size * 110 / 100;
      OffsetRect(&R, -1, 0);
      State = DFCS_BUTTONPUSH;
      break;
    }
  }
  // The variant adds the hot, pushed or inactive flag; variant 0 adds nothing.
  if (Variant == 1) State |= DFCS_HOT;
  if (Variant == 2) State |= DFCS_PUSHED;
  if (Variant == 3) State |= DFCS_INACTIVE;
  DrawFrameControl(DC, &R, Type, State);
  if (Push) PushArrow(R);
}

// ---------------------------------------------------------------- mouse and keys

bool TVastTreeControl::HandleMouseMessage(TMessage& Message) {
  // Translates a mouse window message into the portable mouse calls. Only the middle-button paths
  // return true; every other path returns false.
  const UINT Msg = Message.Msg;
  const TPoint P = MessagePoint(Message.LParam);
  TVTMouseMessage M;
  M.Keys = MouseShiftState(Message.WParam);
  // Mouse message flags carry Shift and Ctrl but not Alt, so Alt is read from the keyboard.
  if (KeyHeld(VK_MENU)) M.Keys.Include(ssAlt);
  M.X = P.X;
  M.Y = P.Y;
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      M.Button = Msg == WM_LBUTTONDOWN ? mbLeft : Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
      const TVastTreeState State = M.Button == mbLeft    ? tsLeftButtonDown
                                   : M.Button == mbRight ? tsRightButtonDown
                                                         : tsMiddleButtonDown;
      // The pressed button is recorded as a tree state, and the up handler below clears all three
      // button states.
      DoStateChange({State});
      Application->CancelHint();
      if (M.Button == mbMiddle) {
        // A middle click while panning ends panning and nothing more.
        if (IsPanning()) {
          EndWheelPanning();
          return true;
        }
        if (TreeOptions().MiscOptions().Contains(toWheelPanning) &&
            (ClientWidth() < RangeX() || ClientHeight() < RangeY())) {
          BeginWheelPanning(P);
          return true;
        }
        // When middle-click selection is off, the middle button never reaches node handling.
        if (!TreeOptions().SelectionOptions().Contains(toMiddleClickSelect)) return true;
      }
      // When right-click selection is off, a right press only ends any panning and is not passed
      // on as a node press.
      if (M.Button == mbRight && !TreeOptions().SelectionOptions().Contains(toRightClickSelect)) {
        if (IsPanning()) EndWheelPanning();
        return false;
      }
      THitInfo Hit;
      GetHitTestInfoAt(P.X, P.Y, true, Hit);
      // The selection a right click makes is reported at once, before the
      // context menu opens.
      if (M.Button == mbRight)
        RunSynched([&] { MouseButtonDown(M, Hit); });
      else
        MouseButtonDown(M, Hit);
      return false;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      // The button-down states set by the press are left as they are; double clicks only add
      // ssDouble.
      M.Button = Msg == WM_LBUTTONDBLCLK ? mbLeft : Msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle;
      // The other buttons act on nodes only where they select.
      const TVTSelectionOptions Sel = TreeOptions().SelectionOptions();
      if ((M.Button == mbRight && !Sel.Contains(toRightClickSelect)) ||
          (M.Button == mbMiddle && !Sel.Contains(toMiddleClickSelect)))
        return false;
      M.Keys.Include(ssDouble);
      THitInfo Hit;
      GetHitTestInfoAt(P.X, P.Y, true, Hit);
      MouseDoubleClick(M, Hit);
      return false;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      M.Button = Msg == WM_LBUTTONUP ? mbLeft : Msg == WM_RBUTTONUP ? mbRight : mbMiddle;
      // Any button's release clears all three button-down states, not just its own.
      DoStateChange({}, {tsLeftButtonDown, tsRightButtonDown, tsMiddleButtonDown});
      if (M.Button == mbMiddle) {
        // Released without a move: panning goes on until the next click.
        if (HasState(tsWheelPanning) && !HasState(tsWheelScrolling))
          EndWheelPanning();
        else if (HasState(tsWheelScrolling))
          DoStateChange({}, {tsWheelPanning});
        return true;
      }
      // A release during node height tracking, pending or running, only ends that tracking and no
      // click is reported.
      if (HasState(tsNodeHeightTracking) || HasState(tsNodeHeightTrackPending)) {
        EndNodeHeightTracking();
        return false;
      }
      THitInfo Hit;
      GetHitTestInfoAt(P.X, P.Y, true, Hit);
      // The button-up handler's events may delete the row under the pointer.
      const TNodeWatch WatchHit(*this, Hit.HitNode);
      // A right release reaches MouseButtonUp only when right-click selection is on, matching the
      // press handling above.
      if (M.Button != mbRight || TreeOptions().SelectionOptions().Contains(toRightClickSelect)) MouseButtonUp(M, Hit);
      // Without a menu of its own the control asks for one for the row.
      if (M.Button == mbRight && !PopupMenu()) DoShowPopupMenu(Hit.HitNode, Hit.HitColumn, P);
      return false;
    }
    case WM_MOUSEMOVE: {
      // The leave notification is requested again on every move, so a later exit from the client
      // area is reported.
      TRACKMOUSEEVENT Track{sizeof(Track), TME_LEAVE, FHandle, 0};
      TrackMouseEvent(&Track);
      HandleMouseMove(M.Keys, P.X, P.Y);
      return false;
    }
    default:
      return false;
  }
}

void TVastTreeControl::KeyDown(Word& Key, TShiftState Shift) {
  // Pressing any key clears the shown-menu state.
  DoStateChange({}, {tsPopupMenuShown});  // a menu shown before belongs to an earlier gesture
  TCustomControl::KeyDown(Key, Shift);    // OnKeyDown may clear the key
  // Escape during a header state is not treated as a tree key. The header's WM_KEYDOWN handling
  // (HeaderCancelTracking) takes it and cancels the drag or tracking.
  if (Key != 0 && !Header().FStates.Empty() && Key == VK_ESCAPE) return;
  HandleKeyDown(Key, Shift);
}

void TVastTreeControl::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  HandleKeyUp(Key);
}

void TVastTreeControl::KeyPress(Char& Key) {
  // The tree handles the character before the base class runs its key-press handling.
  HandleChar(static_cast<Word>(Key));
  TCustomControl::KeyPress(Key);
}

void TVastTreeControl::MouseEnter() {
  DoMouseEnter();
  TCustomControl::MouseEnter();
}

void TVastTreeControl::MouseLeave() {
  // Clearing the last hint rectangle and the no-hint cell makes the next entry ask for hints from
  // scratch.
  FLastHintRect = TRect{};
  FNoHintCell = THintCell{};
  // The heads forget the pointer: no hot or pressed head stays behind.
  TVastTreeColumns& Cols = Header().Columns();
  POINT Cursor;
  GetCursorPos(&Cursor);
  RECT Window;
  GetWindowRect(FHandle, &Window);
  // Into the header (the frame) is not out of the tree.
  const bool Away = !PtInRect(&Window, Cursor);
  // Hover and pressed heads are cleared only when no header drag or tracking is running.
  if (Away && Header().FStates.Empty() && (Cols.HoverIndex() >= 0 || Cols.DownIndex() >= 0)) {
    Cols.SetHoverIndex(NoColumn);
    Cols.SetDownIndex(NoColumn);
    Cols.SetCheckBoxHit(false);
    Header().Invalidate(nullptr);
  }
  // The hot node is reported as changing to none, and repainted only when hot tracking or check
  // support could show it differently.
  if (PVastNode Hot = HotNode()) {
    DoHotChange(Hot, nullptr);
    const bool Repaint =
        TreeOptions().PaintOptions().Contains(toHotTrack) || TreeOptions().MiscOptions().Contains(toCheckSupport);
    SetHotNode(nullptr);
    if (Repaint) InvalidateNode(Hot);
  }
  // Auto-scrolling stops on leave unless wheel panning or a mouse selection is still driving it.
  if (!IsPanning() && (HasState(tsScrollPending) || HasState(tsScrolling)) && !IsMouseSelecting()) {
    KillTimer(ScrollTimer);
    DoStateChange({}, {tsScrollPending, tsScrolling});
  }
  DoMouseLeave();
  TCustomControl::MouseLeave();
}

void TVastTreeControl::DoShowPopupMenu(PVastNode Node, TColumnIndex Column, const TPoint& Position) {
  // The menu asked for through DoGetPopupMenu comes first, and the control's own PopupMenu is the
  // fallback. With neither, nothing is shown.
  TPopupMenu* Menu = DoGetPopupMenu(Node, Column, Position);
  if (!Menu) Menu = dynamic_cast<TPopupMenu*>(PopupMenu());
  if (!Menu) return;
  // A negative X position places the menu at the client's top-left corner.
  const TPoint S = ClientToScreen(Position.X < 0 ? TPoint{0, 0} : Position);
  // The state stays until the gesture ends, so that the platform's own
  // context-menu message for it shows no second menu.
  DoStateChange({tsPopupMenuShown}, {tsEditPending});
  // Showing a menu also cancels a pending edit, both its state and its timer.
  KillTimer(EditTimer);
  Menu->PopupComponent = this;
  Menu->Popup(S.X, S.Y);
}

bool TVastTreeControl::PopupMenuAvailable(PVastNode Node, TColumnIndex Column, TPoint Pos) {
  // Either the control's own menu or the base class's check is enough.
  return PopupMenu() != nullptr || TCustomVastStringTree::PopupMenuAvailable(Node, Column, Pos);
}

// ---------------------------------------------------------------- header mouse handling

bool TVastTreeControl::InHeader(const TPoint& P) const {
  const TVTHeader& H = TCustomVastStringTree::Header();
  // The header strip sits above the client area, at client y from -Height up to -1. For example, a
  // 20-pixel header covers y -20 to -1.
  if (!H.Options().Contains(hoVisible) || P.Y < -H.Height() || P.Y >= 0) return false;
  // The strip also spans the vertical scroll bar: on the right, or on the
  // left (negative client x) when reading right to left.
  RECT Client;
  GetClientRect(FHandle, &Client);
  // For example, with a client right edge of 300 and a 17-pixel bar, x runs from 0 to 316, or from
  // -17 to 299 when the bar is on the left.
  const Integer Bar = GetWindowLongW(FHandle, GWL_STYLE) & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const bool LeftBar = (GetWindowLongW(FHandle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
  const Integer Left = LeftBar ? -Bar : 0;
  const Integer Right = Client.right + (LeftBar ? 0 : Bar);
  return P.X >= Left && P.X < Right;
}

// The height splitter is the header's bottom three pixels, client y -3 to -1.
bool TVastTreeControl::InHeaderSplitterArea(const TPoint& P) const { return InHeader(P) && P.Y >= -3; }

// The option sets the default, and the DoCanSplitterResizeHeader event may overturn it in either
// direction.
bool TVastTreeControl::CanResizeHeader(const TPoint& P) {
  TVTHeader& H = Header();
  bool Allowed = H.Options().Contains(hoHeightResize);
  H.DoCanSplitterResizeHeader(P, Allowed);
  return Allowed;
}

// Looks for a column edge within the splitter tolerance of P. On a hit it records the column as
// the track column and sets FHeaderTrackPoint to the column's starting edge.
bool TVastTreeControl::FindSplitterColumn(const TPoint& P) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  if (Cols.Count() == 0) return false;
  // The track index is reset first, so a miss leaves NoColumn behind for callers that read
  // TrackIndex.
  Cols.SetTrackIndex(NoColumn);
  const Integer Fixed = Cols.GetVisibleFixedWidth();
  // The tolerance is split 60/40. A tolerance of 8 gives L 5 and R 3, so from left to right an
  // edge accepts x from 3 pixels before it to 5 pixels after it, exclusive at both ends.
  const Integer L = static_cast<Integer>(std::lround(H.SplitterHitTolerance() * 0.6));
  const Integer R = H.SplitterHitTolerance() - L;
  const Integer Offset = EffectiveOffsetX();
  const bool RTL = UseRightToLeftAlignment();
  // An edge E matches when A pixels before it to B pixels after it.
  auto Matches = [&](const TVastTreeColumn& C, Integer E, Integer A, Integer B) {
    // Fixed columns do not scroll, so their edge is moved back by the scroll offset. Scrolled
    // columns match only to the right of the fixed area, so an edge hidden under the fixed columns
    // cannot be grabbed.
    if (C.Options().Contains(coFixed)) return E + Offset - A < P.X && P.X < E + Offset + B;
    return P.X > Fixed && E - A < P.X && P.X < E + B;
  };
  auto Take = [&](TColumnIndex I) {
    if (!Cols.CanResizeColumnAt(P, I)) return false;
    Cols.SetTrackIndex(I);
    TVastTreeColumn& C = Cols[I];
    Integer Left, Right;
    C.UnscrolledBounds(Left, Right);
    // The track point is the column's starting edge in client coordinates, left from left to right
    // and right when reading right to left. HeaderCapturedMouseMove measures the new width from
    // this point.
    const Integer Shift = (C.Options().Contains(coFixed) ? 0 : -Offset) + (RTL ? RightToLeftOffset(true) : 0);
    FHeaderTrackPoint = TPoint{(RTL ? Right : Left) + Shift, P.Y};
    return true;
  };
  const auto& Map = Cols.PositionToIndex();
  if (!RTL) {
    // Right edges, from the last column back.
    Integer E = Cols.TotalWidth() - Offset;
    for (std::size_t Pos = Map.size(); Pos-- > 0;) {
      const TColumnIndex I = Map[Pos];
      TVastTreeColumn& C = Cols[I];
      if (!C.Options().Contains(coVisible)) continue;
      if (Matches(C, E, R, L) && Take(I)) return true;
      E -= C.Width();
    }
    return false;
  }
  // Right to left the left edges are grabbed, from the first column on.
  Integer E = -Offset;
  // When the columns are narrower than the client, right-to-left columns are pushed to the right.
  // For example, a client 300 wide and columns 180 wide start E at 120.
  if (Cols.TotalWidth() < ClientWidth()) E += ClientWidth() - Cols.TotalWidth();
  for (std::size_t Pos = 0; Pos < Map.size(); ++Pos) {
    const TColumnIndex I = Map[Pos];
    TVastTreeColumn& C = Cols[I];
    if (!C.Options().Contains(coVisible)) continue;
    if (Matches(C, E, L, R) && Take(I)) return true;
    E += C.Width();
  }
  return false;
}

// An edge inside the header counts whenever resizing is allowed. Below the header, only the
// boundary between the last fixed column and a non-fixed column counts, and only down to the
// tree's content height.
bool TVastTreeControl::ColumnSplitterHit(const TPoint& P) {
  TVTHeader& H = Header();
  if (!H.Options().Contains(hoColumnResize) || !FindSplitterColumn(P)) return false;
  if (InHeader(P)) return true;
  TVastTreeColumns& Cols = H.Columns();
  const TColumnIndex T = Cols.TrackIndex();
  const TColumnIndex Next = Cols.GetNextVisibleColumn(T);
  return Cols[T].Options().Contains(coFixed) && Next >= 0 && !Cols[Next].Options().Contains(coFixed) && P.Y <= RangeY();
}

// Out-of-range indices such as NoColumn are ignored, so callers can pass an old index that may not
// exist.
void TVastTreeControl::InvalidateHeaderColumn(TColumnIndex Column) {
  TVTHeader& H = Header();
  if (Column >= 0 && Column < H.Columns().Count()) H.Invalidate(&H.Columns()[Column], false, true);
}

bool TVastTreeControl::HoverColumnAt(const TPoint& P) {
  TVastTreeColumns& Cols = Header().Columns();
  // Adding the header height turns client y (negative in the header) into header y starting at 0.
  // The same shift recurs in the methods below.
  const TColumnIndex Column = Cols.ColumnFromPosition(TPoint{P.X, P.Y + Header().Height()}, true);
  // Returns true only when the hovered column changed. Both the old and the new head are
  // repainted.
  if (Column == Cols.HoverIndex()) return false;
  const TColumnIndex Old = Cols.HoverIndex();
  Cols.SetHoverIndex(Column);
  InvalidateHeaderColumn(Old);
  InvalidateHeaderColumn(Column);
  return true;
}

// Returns the column under P even when nothing was pressed. The down index changes only for a
// different, clickable, enabled column, and the check box hit flag is set only when the press
// lands on that column's check box image.
TColumnIndex TVastTreeControl::PressColumnAt(const TPoint& P) {
  TVastTreeColumns& Cols = Header().Columns();
  const TColumnIndex Column = Cols.ColumnFromPosition(TPoint{P.X, P.Y + Header().Height()}, true);
  if (Column >= 0 && Column != Cols.DownIndex() && Cols[Column].Options().Contains(coAllowClick) &&
      Cols[Column].Options().Contains(coEnabled)) {
    const TColumnIndex Old = Cols.DownIndex();
    Cols.SetDownIndex(Column);
    TVastTreeColumn& C = Cols[Column];
    Cols.SetCheckBoxHit(C.HasImage() && C.CheckBox() && C.ImageRect().Contains(TPoint{P.X, P.Y + Header().Height()}));
    InvalidateHeaderColumn(Old);
    InvalidateHeaderColumn(Column);
  }
  return Column;
}

TPopupMenu* TVastTreeControl::DoGetHeaderPopupMenu(TColumnIndex Column, const TPoint& P) {
  // The header's own menu is the default. An OnGetPopupMenu handler, called with no node to mean
  // the header, may replace it or clear it.
  TPopupMenu* Result = FHeaderPopupMenu;
  if (OnGetPopupMenu) {
    bool AskParent = true;
    OnGetPopupMenu(this, nullptr, Column, P, AskParent, Result);
  }
  return Result;
}

// Builds the hit information for a header click and reports it. Returns true when the click sorted
// or opened a menu.
bool TVastTreeControl::ProcessColumnClick(const TPoint& P, TMouseButton Button, bool Force, bool DblClick) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  const TColumnIndex Column = Cols.ColumnFromPosition(TPoint{P.X, P.Y + H.Height()}, true);
  TVTHeaderHitInfo Info;
  Info.X = P.X;
  Info.Y = P.Y + H.Height();
  Info.Button = Button;
  Info.Shift = KeyboardShiftState();
  if (DblClick) Info.Shift.Include(ssDouble);
  // Force lets right, middle and double clicks through. A plain left click must be released over
  // the head that was pressed (DownIndex).
  if (Column >= 0 && Cols[Column].Options().Contains(coAllowClick) && (Force || Column == Cols.DownIndex())) {
    Cols.SetClickIndex(Column);
    Info.Column = Column;
    Info.HitPosition = TVTHeaderHitPositions{hhiOnColumn};
    TVastTreeColumn& C = Cols[Column];
    if (C.HasImage() && C.ImageRect().Contains(TPoint{P.X, P.Y + H.Height()})) {
      Info.HitPosition.Include(hhiOnIcon);
      if (C.CheckBox()) {
        // Only a left click on a column's check box toggles its check state; other buttons merely
        // report the hit.
        if (Button == mbLeft) UpdateColumnCheckState(Column);
        Info.HitPosition.Include(hhiOnCheckbox);
      }
    }
  } else {
    Cols.SetClickIndex(NoColumn);
    Info.Column = NoColumn;
    Info.HitPosition = TVTHeaderHitPositions{hhiNoWhere};
  }
  bool Result = false;
  if (DblClick) {
    DoHeaderDblClick(Info);
  } else {
    // Auto-sorting ignores clicks on a column's check box.
    if (H.Options().Contains(hoHeaderClickAutoSort) && Button == mbLeft && Info.Column >= 0 &&
        !Info.HitPosition.Contains(hhiOnCheckbox)) {
      // The current sort column flips: descending becomes ascending and any other direction
      // becomes descending. A new column starts with its own default direction.
      if (Info.Column == H.SortColumn())
        H.SetSortDirection(H.SortDirection() == sdDescending ? sdAscending : sdDescending);
      else
        H.ApplySortColumn(Info.Column, Cols[Info.Column].DefaultSortDirection());
      Result = true;
    } else if (Button == mbRight) {
      // Any automatic menu from an earlier right click is released, and all press and track state
      // is cleared before a menu opens.
      FHeaderPopup.reset();
      Cols.SetDownIndex(NoColumn);
      Cols.SetTrackIndex(NoColumn);
      Cols.SetCheckBoxHit(false);
      TPopupMenu* Menu = DoGetHeaderPopupMenu(Info.Column, P);
      const TPoint S = ClientToScreen(P);
      if (Menu || H.Options().Contains(hoAutoColumnPopupMenu)) {
        // Timers and scroll states are stopped so nothing runs underneath the open menu.
        KillTimer(ScrollTimer);
        KillTimer(HeaderTimer);
        Cols.SetHoverIndex(NoColumn);
        DoStateChange({}, {tsScrolling, tsScrollPending});
        if (!Menu) {
          // The automatic menu is owned by FHeaderPopup and lives until the next header right
          // click releases it.
          auto* Auto = new TVTHeaderPopupMenu(nullptr);
          FHeaderPopup.reset(Auto);
          Auto->OnAddHeaderPopupItem = OnHeaderAddPopupItem;
          Auto->OnColumnChange = [this](const TBaseVastTree*, TColumnIndex Column, bool Visible) {
            DoColumnVisibilityChanged(Column, Visible);
          };
          TVTHeaderPopupOptions O = Auto->Options();
          // Resize-to-fit is offered only when double-click resizing is on and there are nodes, or
          // captions take part in auto-resizing.
          if (H.Options().Contains(hoDblClickResize) &&
              (RootNodeCount() > 0 || H.Options().Contains(hoAutoResizeInclCaption)))
            O.Include(poResizeToFitItem);
          else
            O.Exclude(poResizeToFitItem);
          Auto->SetOptions(O);
          Menu = Auto;
        }
        Menu->PopupComponent = this;
        Menu->Popup(S.X, S.Y);
        Result = true;
      }
    }
    // Every single click is reported, including ones that sorted or opened a menu; double clicks
    // go to DoHeaderDblClick instead.
    DoHeaderClick(Info);
  }
  // A click that hit no column has nothing to repaint.
  if (!Info.HitPosition.Contains(hhiNoWhere)) InvalidateHeaderColumn(Info.Column);
  return Result;
}

void TVastTreeControl::StartColumnDrag(const TPoint& P, const TPoint& Start) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  // Start is the screen point of the press. The dragged column is the one under it, not under the
  // current point, and with no column there the drag does not begin.
  Cols.SetDropTarget(NoColumn);
  const TPoint S = ScreenToClient(Start);
  Cols.SetDragIndex(Cols.ColumnFromPosition(TPoint{S.X, S.Y + H.Height()}, true));
  if (Cols.DragIndex() < 0) return;
  TVastTreeColumn& C = Cols[Cols.DragIndex()];
  // The head is painted onto a button-face bitmap of the column's size and placed at the column's
  // left edge at the header's top, in screen coordinates.
  TBitmap Image(C.Width(), H.Height());
  Image.SetPixelFormat(pf32bit);
  Image.Canvas()->Brush()->SetColor(clBtnFace);
  Image.Canvas()->FillRect(TRect{0, 0, C.Width(), H.Height()});
  PaintColumnHead(Image.Canvas(), Cols.DragIndex(), TRect{0, 0, C.Width(), H.Height()});
  Integer Left, Right;
  Cols.GetColumnBounds(Cols.DragIndex(), Left, Right);
  const TPoint Pos = ClientToScreen(TPoint{Left, -H.Height()});
  FHeaderDragImage = std::make_unique<TVTDragImage>(this);
  // A column's picture: not faded, darkened, a little more opaque than half.
  FHeaderDragImage->SetFade(false);
  FHeaderDragImage->SetPreBlendBias(ColumnDragPreBlendBias);
  FHeaderDragImage->SetTransparency(140);
  // Restricted dragging keeps the picture on a horizontal line.
  FHeaderDragImage->SetMoveRestriction(H.Options().Contains(hoRestrictDrag) ? dmrHorizontalOnly : dmrNone);
  FHeaderDragImage->SetBackdropWindow(FHandle);
  FHeaderDragImage->PrepareDrag(&Image, Pos, P, nullptr);
  FHeaderDragImage->ShowDragImage();
}

void TVastTreeControl::PrepareDragImage(const TPoint& HotSpot, IDataObject* DataObject) {
  // Paints the selected nodes into a DragWidth by DragHeight bitmap for the drag picture. It
  // returns without one when drag images are not allowed or the size is not positive.
  if (!DragImageAllowed()) return;
  const Integer W = DragWidth(), H = DragHeight();
  if (W <= 0 || H <= 0) return;
  // DragWidth x DragHeight of the tree (tree coordinates) centred on the hot
  // spot; what lies before the tree's start stays empty in the picture.
  const TRect Area{HotSpot.X + EffectiveOffsetX() - W / 2, HotSpot.Y - OffsetY() - H / 2, 0, 0};
  TRect Window{Area.Left, Area.Top, Area.Left + W, Area.Top + H};
  TPoint Target{0, 0};
  // For example, a hot spot at x 10 with no scroll and W 200 gives Area.Left -90. Target.X becomes
  // 90, so the tree is drawn 90 pixels into the picture and its left part stays background.
  if (Window.Left < 0) {
    Target.X = -Window.Left;
    Window.Left = 0;
  }
  if (Window.Top < 0) {
    Target.Y = -Window.Top;
    Window.Top = 0;
  }
  TBitmap Image(W, H);
  Image.SetPixelFormat(pf32bit);
  Image.Canvas()->Brush()->SetColor(Colors().BackGroundColor());
  Image.Canvas()->FillRect(TRect{0, 0, W, H});
  // Only selected nodes are drawn, with their selection, and only the main column when the drag
  // image kind asks for it.
  TVTInternalPaintOptions Options{poDrawSelection, poSelectedOnly};
  if (DragImageKind() == diMainColumnOnly) Options.Include(poMainOnly);
  PaintTree(Image.Canvas(), Window, Target, Options);
  // Adding the offsets back undoes the tree-coordinate shift above, placing the picture's corner
  // at the right place on screen.
  const TPoint Position = ClientToScreen(TPoint{Area.Left - EffectiveOffsetX(), Area.Top + OffsetY()});
  // The node drag image is created once and reused. EndDrag ends any earlier drag before the new
  // picture is prepared.
  if (!FDragImage) {
    // The nodes' picture fades out towards its edges.
    FDragImage = std::make_unique<TVTDragImage>(this);
    FDragImage->SetFade(true);
    FDragImage->SetPreBlendBias(0);
    FDragImage->SetTransparency(200);
  }
  FDragImage->EndDrag();
  FDragImage->SetColorKey(Colors().BackGroundColor());
  FDragImage->SetBackdropWindow(FHandle);
  FDragImage->PrepareDrag(&Image, Position, ClientToScreen(HotSpot), DataObject);
}

bool TVastTreeControl::MoveDragImage(const TPoint& P) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  const TPoint C = ScreenToClient(P);
  Integer Left = 0, Right = 0;
  // Only a point inside the header strip finds a column. Elsewhere the drop target is left as it
  // was.
  const TColumnIndex Column = C.Y >= -H.Height() && C.Y < 0
                                  ? Cols.ColumnAndBoundsAt(TPoint{C.X, C.Y + H.Height()}, Left, Right, true)
                                  : InvalidColumn;
  bool Repaint = Column >= 0 && Column != Cols.DropTarget();
  if (Column >= 0) {
    // The left half of the target column means "before". With bounds 100 to 180, x 130 is before
    // and x 150 is after.
    const bool Before = C.X < (Left + Right) / 2;
    if (Before != Cols.DropBefore()) {
      Cols.SetDropBefore(Before);
      Repaint = true;
    }
  }
  if (Repaint) {
    const TColumnIndex Old = Cols.DropTarget();
    Cols.SetDropTarget(Column);
    InvalidateHeaderColumn(Old);
    InvalidateHeaderColumn(Column);
    // The header is in the window frame, so the frame must be repainted to show the new drop mark.
    if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
  }
  // False when there is no column drag image; otherwise DragTo's result, told whether the header
  // was repainted.
  return FHeaderDragImage && FHeaderDragImage->DragTo(P, Repaint);
}

bool TVastTreeControl::HeaderCapturedMouseMove(TMessage& Message) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  THeaderStates S = H.FStates;
  TPoint P = MessagePoint(Message.LParam);
  const TShiftState Shift = MouseShiftState(Message.WParam);
  // The first captured move after a splitter press turns the pending state into tracking and stops
  // the header timer. That move does not resize anything yet.
  if (S.Contains(hsColumnWidthTrackPending)) {
    KillTimer(HeaderTimer);
    H.FStates = (S - THeaderStates{hsColumnWidthTrackPending}) + THeaderStates{hsColumnWidthTracking};
    return true;
  }
  if (S.Contains(hsHeightTrackPending)) {
    KillTimer(HeaderTimer);
    H.FStates = (S - THeaderStates{hsHeightTrackPending}) + THeaderStates{hsHeightTracking};
    return true;
  }
  if (S.Contains(hsColumnWidthTracking)) {
    const TColumnIndex T = Cols.TrackIndex();
    if (T >= 0 && H.DoColumnWidthTracking(T, Shift, FHeaderTrackPoint, P)) {
      // The width is measured from the column's starting edge: a track point at 100 and the
      // pointer at 160 give 60, mirrored when reading right to left.
      const Integer W = UseRightToLeftAlignment() ? FHeaderTrackPoint.X - P.X : P.X - FHeaderTrackPoint.X;
      TVastTreeColumn& C = Cols[T];
      const TColumnIndex Next = Cols.GetNextVisibleColumn(T);
      // For the auto-size column, when W lies strictly inside its limits and the next column can
      // resize, the change goes to the next column. For example, width 80 and W 60 add 20 to the
      // next column.
      if (H.Options().Contains(hoAutoResize) && T == H.AutoSizeIndex() && Next >= 0 &&
          Cols[Next].Options().Contains(coResizable) && C.MinWidth() < W && W < C.MaxWidth())
        Cols[Next].SetWidth(Cols[Next].Width() + C.Width() - W);
      else
        C.SetWidth(W);
    }
    return true;
  }
  if (S.Contains(hsHeightTracking)) {
    // Client y is measured from the header's bottom edge, so a 20-pixel header dragged to y -5
    // becomes 15 and dragged to y 10 becomes 30.
    if (H.DoHeaderHeightTracking(P, Shift)) H.SetHeight(H.Height() + P.Y);
    return true;
  }
  const TPoint Screen = ClientToScreen(P);
  if (S.Contains(hsDragPending)) {
    // The column drag begins only when dragging is allowed, DoHeaderDragging agrees, and the
    // pointer has moved more than the threshold from the press on either axis.
    if (!H.Options().Contains(hoDrag) || !DoHeaderDragging(Cols.DownIndex())) return false;
    const Integer T = Mouse ? Mouse->DragThreshold : 5;
    if (std::abs(Screen.X - FHeaderDragStart.X) <= T && std::abs(Screen.Y - FHeaderDragStart.Y) <= T) return false;
    KillTimer(HeaderTimer);
    const TColumnIndex Down = Cols.DownIndex();
    // The pressed and hovered marks are cleared before the drag picture is painted, so the head is
    // drawn in its plain state.
    Cols.SetDownIndex(NoColumn);
    Cols.SetHoverIndex(NoColumn);
    InvalidateHeaderColumn(Down);
    StartColumnDrag(Screen, FHeaderDragStart);
    H.FStates = (S - THeaderStates{hsDragPending}) + THeaderStates{hsDragging};
    return true;
  }
  if (S.Contains(hsDragging)) {
    MoveDragImage(Screen);
    return true;
  }
  return false;
}

// Dispatches window messages to the header handlers. A true result marks the message as taken by
// the header.
bool TVastTreeControl::HandleHeaderMessage(TMessage& Message) {
  TVTHeader& H = Header();
  // A hidden header with nothing in progress takes no messages. A drag or track still running
  // keeps receiving them.
  if (!H.Options().Contains(hoVisible) && H.FStates.Empty()) return false;
  switch (Message.Msg) {
    case WM_SIZE:
      return HeaderWMSize();
    case WM_NCHITTEST:
      return HeaderWMNCHitTest(Message);
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_CANCELMODE:
      return HeaderCancelTracking(Message);
    case WM_SETCURSOR:
      return HeaderWMSetCursor(Message);
    case WM_NCMOUSEMOVE:
      return HeaderWMNCMouseMove(Message);
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
      return HeaderLeftButtonDown(Message);
    case WM_MOUSEMOVE:
      // Client mouse moves matter to the header only while it is dragging or tracking with
      // capture.
      if (H.FStates.Empty()) return false;
      return HeaderCapturedMouseMove(Message);
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
      return HeaderLeftButtonUp(Message);
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDBLCLK:
      return HeaderDoubleClick(Message);
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      return HeaderOtherButtonDown(Message);
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
      return HeaderOtherButtonUp(Message);
    case WM_TIMER:
      return HeaderWMTimer(Message);
    default:
      return false;
  }
}

TPoint TVastTreeControl::HeaderMessagePoint(const TMessage& Message, bool NonClient) const {
  const TPoint P = MessagePoint(Message.LParam);
  // Non-client mouse messages carry screen coordinates, so those are converted to client
  // coordinates and header points land at negative y.
  return NonClient ? ScreenToClient(P) : P;
}

bool TVastTreeControl::HeaderWMSize() {
  // The auto-size column takes the new width (the tree's own handling of the
  // message follows).
  if (HasState(tsWindowCreating)) return false;
  TVTHeader& H = Header();
  H.SetTreeBounds(Width(), TControl::Height(), ClientWidth(), ClientHeight());
  // With auto-resize on, the auto-size column is refit unless a fit is already running. Otherwise
  // column constraints are applied again unless the header is scaling.
  if (H.Options().Contains(hoAutoResize) && !H.FStates.Contains(hsAutoSizing))
    H.Columns().FitAutoSizeColumn(false);
  else if (!H.FStates.Contains(hsScaling))
    H.ReapplyConstraints();
  H.Invalidate(nullptr);
  return false;
}

bool TVastTreeControl::HeaderWMNCHitTest(TMessage& Message) {
  if (!InHeader(HeaderMessagePoint(Message, true))) return false;
  // HTBORDER makes the system send the non-client mouse messages over the header strip, and the
  // handlers below receive them.
  Message.Result = HTBORDER;
  return true;
}

bool TVastTreeControl::HeaderCancelTracking(TMessage& Message) {
  // A key cancels only when it is Escape. Losing focus or WM_CANCELMODE cancel for any reason.
  if (Message.Msg == WM_KEYDOWN && Message.WParam != VK_ESCAPE) return false;
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  if (H.FStates.Contains(hsDragging)) {
    ReleaseCapture();
    if (FHeaderDragImage) FHeaderDragImage->EndDrag();
    FHeaderDragImage.reset();
    H.FStates.Exclude(hsDragging);
    Cols.SetDropTarget(NoColumn);
    H.Invalidate(nullptr);
    Message.Result = 0;
    // Only Escape is reported as taken. Focus loss and cancel mode still go on to the default
    // handling.
    return Message.Msg == WM_KEYDOWN;
  }
  if (H.FStates.Intersects(HeaderTrackingStates)) {
    ReleaseCapture();
    // The matching after-tracking event is raised for whichever splitter was active, pending or
    // running.
    if (H.FStates.Contains(hsColumnWidthTracking) || H.FStates.Contains(hsColumnWidthTrackPending))
      H.DoAfterColumnWidthTracking(Cols.TrackIndex());
    else
      H.DoAfterHeaderHeightTracking();
    H.FStates = H.FStates - HeaderTrackingStates;
    Message.Result = 0;
    return Message.Msg == WM_KEYDOWN;
  }
  return false;
}

bool TVastTreeControl::HeaderWMSetCursor(TMessage& Message) {
  // While any header state is active, the cursor chosen at the press is kept and the message is
  // answered without changing it.
  if (!Header().FStates.Empty()) {
    Message.Result = 1;
    return true;
  }
  POINT Pt;
  GetCursorPos(&Pt);
  const TPoint P = ScreenToClient(TPoint{Pt.x, Pt.y});
  const bool HeightEdge = InHeaderSplitterArea(P) && CanResizeHeader(P);
  const bool ColumnEdge = ColumnSplitterHit(P);
  if (!HeightEdge && !ColumnEdge) return false;
  // The header height edge takes priority over a column edge when both apply. DoGetHeaderCursor
  // may replace the cursor chosen.
  HICON Custom = HeightEdge ? Screen->Cursors(crVertSplit) : Screen->Cursors(crHeaderSplit);
  DoGetHeaderCursor(Custom);
  ::SetCursor(Custom);
  Message.Result = 1;
  return true;
}

bool TVastTreeControl::HeaderWMNCMouseMove(TMessage& Message) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  const TPoint P = HeaderMessagePoint(Message, true);
  // Every non-client move is reported in header coordinates, inside the strip or not.
  DoHeaderMouseMove(KeyboardShiftState(), P.X, P.Y + H.Height());
  if (InHeader(P)) AskHintAgainIfMoved(P);
  if (InHeader(P) && (HoverColumnAt(P) || (Cols.DownIndex() >= 0 && Cols.DownIndex() != Cols.HoverIndex()))) {
    // The 50-millisecond timer checks the pointer and clears the hover once it leaves the strip;
    // see HeaderWMTimer.
    SetTimer(HeaderTimer, 50);
    if (H.Options().Contains(hoShowHint)) {
      // The header is frame: the hint machinery hears of it from here.
      // Another head asks again for its hint.
      if (FLastHintRect.Width() > 0 && !FLastHintRect.Contains(P)) {
        FLastHintRect = TRect{};
        if (Application->HintControl() == this) Application->CancelHint();
      }
      Application->HintMouseMessage(this);
    }
  }
  // Returns false so the default non-client handling still runs.
  return false;
}

bool TVastTreeControl::HeaderLeftButtonDown(TMessage& Message) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  const bool NonClient = Message.Msg == WM_NCLBUTTONDOWN;
  const TPoint P = HeaderMessagePoint(Message, NonClient);
  // A client-area press belongs to the header only when it is in the strip or on a fixed column's
  // splitter running down into the tree.
  if (!NonClient && !InHeader(P) && !ColumnSplitterHit(P)) return false;
  Application->CancelHint();
  KillTimer(ScrollTimer);
  DoStateChange({}, {tsScrolling, tsScrollPending, tsEditPending});
  KillTimer(EditTimer);
  // The press point is kept in screen coordinates for the drag threshold and as the drag's
  // starting column.
  FHeaderDragStart = ClientToScreen(P);
  const TShiftState Shift = KeyboardShiftState();
  const bool HeightEdge = InHeaderSplitterArea(P) && CanResizeHeader(P);
  // A splitter press only sets the pending state and captures the mouse; tracking begins on the
  // first move in HeaderCapturedMouseMove.
  if (HeightEdge || ColumnSplitterHit(P)) {
    FHeaderTrackStart = P;
    Cols.SetHoverIndex(NoColumn);
    if (HeightEdge) {
      H.DoBeforeHeaderHeightTracking(Shift);
      H.FStates.Include(hsHeightTrackPending);
    } else {
      H.DoBeforeColumnWidthTracking(Cols.TrackIndex(), Shift);
      H.FStates.Include(hsColumnWidthTrackPending);
    }
    ::SetCapture(FHandle);
    Message.Result = 0;
    return true;
  }
  if (!InHeader(P)) return false;
  const TColumnIndex Column = PressColumnAt(P);
  // A draggable head sets the pending drag state and captures the mouse. Without a drag, the press
  // only reports mouse-down and marks the pressed head.
  if (H.Options().Contains(hoDrag) && Column >= 0 && Cols[Column].Options().Contains(coDraggable)) {
    H.FStates.Include(hsDragPending);
    ::SetCapture(FHandle);
    DoHeaderMouseDown(mbLeft, Shift, P.X, P.Y + H.Height());
    Message.Result = 0;
    return true;
  }
  DoHeaderMouseDown(mbLeft, Shift, P.X, P.Y + H.Height());
  // A client-area press outside any splitter or drag returns false, so the tree's own mouse
  // handling runs as well.
  if (!NonClient) return false;
  // A press on a head that starts nothing still focuses the tree.
  if (!Focused() && CanFocus()) SetFocus();
  return true;
}

// Finishes a column drag at the screen point Release, either moving the column or reporting a drag
// out.
void TVastTreeControl::HeaderDropColumn(const TPoint& Release) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  if (FHeaderDragImage) FHeaderDragImage->EndDrag();
  FHeaderDragImage.reset();
  Sleep(50);
  RECT Window;
  GetWindowRect(FHandle, &Window);
  const bool InWindow = PtInRect(&Window, POINT{Release.X, Release.Y});
  const TColumnIndex Target = Cols.DropTarget(), Dragged = Cols.DragIndex();
  if (Target >= 0 && Target != Dragged && InWindow) {
    const Integer OldPosition = static_cast<Integer>(Cols[Dragged].Position());
    const Integer TargetPosition = static_cast<Integer>(Cols[Target].Position());
    // The new position takes the shift into account. Dragging position 1 before the column at 4
    // gives 3; dragging position 5 after the column at 2 gives 3.
    const bool FromLeft = OldPosition < TargetPosition;
    Integer NewPosition;
    if (Cols.DropBefore())
      NewPosition = FromLeft ? TargetPosition - 1 : TargetPosition;
    else
      NewPosition = FromLeft ? TargetPosition : TargetPosition + 1;
    Cols[Dragged].SetPosition(static_cast<TColumnPosition>(NewPosition));
    DoHeaderDragged(Dragged, OldPosition);
  } else {
    // No valid target, the dragged column itself, or a release outside the window all count as
    // dragging out.
    DoHeaderDraggedOut(Dragged, Release);
  }
  Cols.SetDropTarget(NoColumn);
  H.Invalidate(nullptr);
}

bool TVastTreeControl::HeaderLeftButtonUp(TMessage& Message) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  const bool NonClient = Message.Msg == WM_NCLBUTTONUP;
  const TPoint P = HeaderMessagePoint(Message, NonClient);
  const bool HadState = !H.FStates.Empty();
  // A client-area release with no header state belongs to the tree.
  if (!NonClient && !HadState) return false;
  Application->CancelHint();
  if (HadState) {
    if (GetCapture() == FHandle) ReleaseCapture();
    if (H.FStates.Contains(hsDragging)) HeaderDropColumn(ClientToScreen(P));
  }
  // A non-client release clicks only if it lands on the pressed head, because ProcessColumnClick
  // is not forced here.
  if (NonClient) {
    ProcessColumnClick(P, mbLeft, false, false);
    DoHeaderMouseUp(mbLeft, KeyboardShiftState(), P.X, P.Y + H.Height());
  } else {
    if (Cols.DownIndex() >= 0) ProcessColumnClick(P, mbLeft, false, false);
    if (HadState) DoHeaderMouseUp(mbLeft, MouseShiftState(Message.WParam), P.X, P.Y);
  }
  // Ending width tracking repaints the tracked head and clears the track index.
  if (Cols.TrackIndex() >= 0) {
    if (H.FStates.Contains(hsColumnWidthTracking)) H.DoAfterColumnWidthTracking(Cols.TrackIndex());
    InvalidateHeaderColumn(Cols.TrackIndex());
    Cols.SetTrackIndex(NoColumn);
  }
  if (Cols.DownIndex() >= 0) {
    const TColumnIndex Down = Cols.DownIndex();
    Cols.SetDownIndex(NoColumn);
    InvalidateHeaderColumn(Down);
  }
  if (H.FStates.Contains(hsHeightTracking)) H.DoAfterHeaderHeightTracking();
  // Every drag and tracking state is cleared, whatever was running.
  H.FStates = H.FStates - THeaderStates{hsDragging, hsDragPending} - HeaderTrackingStates;
  if (HadState) Message.Result = 0;
  return HadState || NonClient;
}

bool TVastTreeControl::HeaderDoubleClick(TMessage& Message) {
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  // Every message this handler receives except WM_LBUTTONDBLCLK is a non-client one, carrying
  // screen coordinates.
  const bool NonClient = Message.Msg != WM_LBUTTONDBLCLK;
  const TPoint P = HeaderMessagePoint(Message, NonClient);
  TShiftState Shift = KeyboardShiftState();
  // Double-clicking the height splitter sets the header to its minimum height, unless the
  // DoHeaderHeightDblClickResize event vetoes it. The default height must be positive both before
  // and after the event.
  if (H.Options().Contains(hoHeightDblClickResize) && InHeaderSplitterArea(P) && H.DefaultHeight() > 0) {
    TPoint Q = P;
    if (H.DoHeaderHeightDblClickResize(Q, Shift) && H.DefaultHeight() > 0) H.SetHeight(H.MinHeight());
    return true;
  }
  const bool Left = Message.Msg == WM_NCLBUTTONDBLCLK || Message.Msg == WM_LBUTTONDBLCLK;
  // A left double click on a column edge auto-fits just that column: its position is both the
  // first and the last of the range.
  if (Left && H.Options().Contains(hoDblClickResize) && ColumnSplitterHit(P) && Cols.TrackIndex() >= 0) {
    const TColumnIndex T = Cols.TrackIndex();
    if (H.DoColumnWidthDblClickResize(T, P, Shift)) {
      const Integer Pos = static_cast<Integer>(Cols[T].Position());
      H.AutoFitColumns(true, smaUseColumnOption, Pos, Pos);
    }
    Cols.SetTrackIndex(NoColumn);
    Message.Result = 0;
    return true;
  }
  if (!NonClient || !InHeader(P)) return false;
  // A left double click marks the head as pressed first; all buttons are then forced through as a
  // double click.
  const TMouseButton Button = Message.Msg == WM_NCRBUTTONDBLCLK   ? mbRight
                              : Message.Msg == WM_NCMBUTTONDBLCLK ? mbMiddle
                                                                  : mbLeft;
  if (Button == mbLeft) PressColumnAt(P);
  ProcessColumnClick(P, Button, true, true);
  return true;
}

bool TVastTreeControl::HeaderOtherButtonDown(TMessage& Message) {
  const TPoint P = HeaderMessagePoint(Message, true);
  // A right or middle press on the frame focuses the tree, and the message still goes on to
  // default handling.
  if (!Focused() && CanFocus()) SetFocus();
  if (InHeader(P))
    DoHeaderMouseDown(Message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle, KeyboardShiftState(), P.X,
                      P.Y + Header().Height());
  return false;
}

bool TVastTreeControl::HeaderOtherButtonUp(TMessage& Message) {
  const TPoint P = HeaderMessagePoint(Message, true);
  Application->CancelHint();
  if (!InHeader(P)) return false;
  const TMouseButton Button = Message.Msg == WM_NCRBUTTONUP ? mbRight : mbMiddle;
  // True when the click opened a header menu.
  const bool Result = ProcessColumnClick(P, Button, true, false);
  DoHeaderMouseUp(Button, KeyboardShiftState(), P.X, P.Y + Header().Height());
  // The right button's path already cleared these in ProcessColumnClick. The middle button's path
  // did not, so they are cleared here.
  if (Button == mbMiddle) {
    Header().Columns().SetDownIndex(NoColumn);
    Header().Columns().SetCheckBoxHit(false);
  }
  return Result;
}

bool TVastTreeControl::HeaderWMTimer(TMessage& Message) {
  // Other timer IDs are left to the tree.
  if (Message.WParam != HeaderTimer) return false;
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  POINT Pt;
  GetCursorPos(&Pt);
  const TPoint P = ScreenToClient(TPoint{Pt.x, Pt.y});
  // The hover is cleared when the pointer has left the strip or the pressed head is no longer
  // under it. The timer keeps running as long as neither happens.
  if (!InHeader(P) || (Cols.DownIndex() >= 0 && Cols.DownIndex() != Cols.HoverIndex())) {
    KillTimer(HeaderTimer);
    Cols.SetHoverIndex(NoColumn);
    Cols.SetClickIndex(NoColumn);
    Cols.SetDownIndex(NoColumn);
    Cols.SetCheckBoxHit(false);
    H.Invalidate(nullptr);
  }
  Message.Result = 0;
  return true;
}

// ---------------------------------------------------------------- wheel panning

void TVastTreeControl::BeginWheelPanning(TPoint Position) {
  // The base class sets the panning state first. The panning window then appears at the click
  // point without taking activation.
  TCustomVastStringTree::BeginWheelPanning(Position);
  const TPoint S = ClientToScreen(Position);
  FPanningImage = CreatePanningBitmap(PanningImageKind());
  FPanningWindow = std::make_unique<TPanningWindow>(FHandle, S, FPanningImage.Get(),
                                                    [this](TMessage& M) { PanningWindowHandler(M); });
  if (FPanningWindow->Handle()) ShowWindow(FPanningWindow->Handle(), SW_SHOWNOACTIVATE);
  FPanningCursorKind = PanningImageKind();
  // The cursor kind is remembered so UpdatePanningCursor creates a new cursor only when the kind
  // changes.
  FPanningCursor = CreatePanningCursor(FPanningCursorKind);
  ::SetCursor(FPanningCursor.Get());
}

void TVastTreeControl::EndWheelPanning() {
  // Calling this when not panning does nothing.
  if (!IsPanning()) return;
  TCustomVastStringTree::EndWheelPanning();
  FPanningWindow.reset();
  FPanningImage.Reset();
  ::SetCursor(Screen->Cursors(TControl::Cursor()));
  FPanningCursor.Reset();  // no longer shown
}

void TVastTreeControl::UpdatePanningCursor(Integer X, Integer Y) {
  const TVTPanningCursor Kind = PanningCursorAt(X, Y);
  // The same kind of cursor while one already exists means no new cursor is created.
  if (FPanningCursor && Kind == FPanningCursorKind) return;
  TCursorHandle Cursor = CreatePanningCursor(Kind);
  FPanningCursorKind = Kind;
  ::SetCursor(Cursor.Get());
  FPanningCursor = std::move(Cursor);  // the one shown before goes once it is replaced
}

void TVastTreeControl::PanningWindowHandler(TMessage& Message) {
  const HWND Window = FPanningWindow ? FPanningWindow->Handle() : nullptr;
  // Messages arriving after the panning window was released are ignored.
  if (!Window) return;
  if (Message.Msg == WM_PAINT) {
    const TPaintDC DC(Window);
    const TMemoryDC Mem(DC.Get());
    const TSelectGuard Select(Mem.Get(), FPanningImage.Get());
    // Painting copies the square panning image, PanningImageSize on each side, to the window's
    // corner.
    BitBlt(DC.Get(), 0, 0, PanningImageSize, PanningImageSize, Mem.Get(), 0, 0, SRCCOPY);
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProcW(Window, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------- editing and hints

IVTEditLink* TVastTreeControl::DoCreateEditor(PVastNode Node, TColumnIndex Column) {
  IVTEditLink* Link = TCustomVastStringTree::DoCreateEditor(Node, Column);
  // When the base class provides no editor, a plain string edit link is used.
  if (!Link) Link = new TStringEditLink();
  return Link;
}
