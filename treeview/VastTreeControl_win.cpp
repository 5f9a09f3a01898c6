// The tree's window: creation, messages, scroll bars, the frame, the
// accessibility registry and the host services the core asks for. The
// painting, the header's painting, the tree-view queries and the toggle
// animation are in units of their own (VastTreeControl*_win.cpp).
#include "treeview/VastTreeControl_win.h"

#include "treeview/VastTreeDragImage_win.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <oleacc.h>
#include <shlobj.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstdint>

#include "treeview/VastTreeDataObject_win.h"
#include "treeview/VastTreePanning_win.h"
#include "treeview/VastTreeStyleHooks_win.h"
#include "treeview/VastTreeWorker.h"
#include "vcl/Themes.h"
#include "rtl/Store.h"

namespace {

// The trees' scroll-bar hook is known to the style engine from start-up to
// exit (used only while a custom style is active).
struct TStyleHookRegistration {
  // StyleHookRegistration is a namespace-scope object, so this constructor runs during the unit's
  // dynamic initialization. The destructor on the next line runs at static destruction, so the
  // tree style hooks are unregistered exactly as often as they were registered.
  TStyleHookRegistration() { RegisterTreeStyleHooks(); }
  ~TStyleHookRegistration() { UnRegisterTreeStyleHooks(); }
  // Copying is deleted because a copy would run the destructor a second time and unregister the
  // hooks twice at exit.
  TStyleHookRegistration(const TStyleHookRegistration&) = delete;
  TStyleHookRegistration& operator=(const TStyleHookRegistration&) = delete;
} StyleHookRegistration;

// ColorToRGB turns system colour constants such as clWindow into plain RGB values.
// PaintBevelBorder needs this before it passes the colour to CreateSolidBrush, which only accepts
// a COLORREF.
TColor ControlRGBOf(TColor C) { return ColorToRGB(C); }

}  // namespace

// GetVersion keeps the major version in the low byte of its low word. A result of 6 or more is the
// test that CreateWnd and PaintOptionsChanged use before they apply the explorer theme.
bool IsWindowsSixOrLater() { return LOBYTE(LOWORD(GetVersion())) >= 6; }

// ---------------------------------------------------------------- accessibility factory

void ReleaseAccessibleObject(IAccessible* Object) { Object->Release(); }

// This is a function-local static, built on the first call. Every caller shares this one factory,
// so its provider list is process-wide.
TVTAccessibilityFactory& TVTAccessibilityFactory::GetAccessibilityFactory() {
  static TVTAccessibilityFactory Factory;
  return Factory;
}

// Null providers and providers already in the list are ignored, so registering twice adds nothing.
// Registration order is kept because CreateIAccessible treats index 0 differently from the rest.
void TVTAccessibilityFactory::RegisterAccessibleProvider(IVTAccessibleProvider* AProvider) {
  if (AProvider && std::find(FProviders.begin(), FProviders.end(), AProvider) == FProviders.end())
    FProviders.push_back(AProvider);
}

// Only the first match is removed. Registration refuses duplicates, so that match is the only one.
// A pointer that was never registered leaves the list unchanged.
void TVTAccessibilityFactory::UnRegisterAccessibleProvider(IVTAccessibleProvider* AProvider) {
  auto It = std::find(FProviders.begin(), FProviders.end(), AProvider);
  if (It != FProviders.end()) FProviders.erase(It);
}

// The three arguments choose the path. No tree object yet means the first provider builds it. An
// item object passed in is returned unchanged. Otherwise the later providers are asked for an item
// object, newest first, and provider 0 goes last. For example, with providers A, B, C registered
// in that order, an item request asks C, then B, then A.
IAccessible* TVTAccessibilityFactory::CreateIAccessible(TBaseVastTree* ATree, IAccessible* Accessible,
                                                        IAccessible* AccessibleItem) {
  if (!ATree) return nullptr;
  // A null Accessible asks for the tree's own object, and only the first registered provider is
  // asked for it. With no providers the call falls through and ends with nullptr at 371.
  if (!Accessible && !FProviders.empty()) return FProviders[0]->CreateIAccessible(ATree);
  if (AccessibleItem) return AccessibleItem;
  if (FProviders.empty()) return nullptr;
  for (std::size_t I = FProviders.size() - 1; I >= 1; --I)
    if (IAccessible* Result = FProviders[I]->CreateIAccessible(ATree)) return Result;
  return FProviders[0]->CreateIAccessible(ATree);
}

// ---------------------------------------------------------------- life cycle

namespace {

// The split cursors join the screen's table with the first tree: the
// header's column and lower edges and a row's edge show them.
void RegisterSplitCursors() {
  // Without the global screen object there is no cursor table to fill, so nothing is registered.
  if (!Screen) return;
  // A slot that was never given its own cursor answers with the system arrow. Comparing against
  // the arrow separates an empty slot from one already filled, so each split cursor is created
  // only once, by the first tree.
  const HCURSOR Arrow = LoadCursorW(nullptr, IDC_ARROW);
  // The screen's table owns the cursors it is given.
  if (Screen->Cursors(crVertSplit) == Arrow) Screen->SetCursors(crVertSplit, CreateSplitCursor(true).Release());
  // Release takes the handle out of its owning wrapper, so the temporary does not destroy a cursor
  // that the screen table now holds.
  if (Screen->Cursors(crHeaderSplit) == Arrow) Screen->SetCursors(crHeaderSplit, CreateSplitCursor(false).Release());
}

}  // namespace

// The core base is built with no host. SetHost(this) in the body attaches the control only after
// the control's own members exist.
TVastTreeControl::TVastTreeControl(TComponent* AOwner) : TCustomControl(AOwner), TCustomVastStringTree(nullptr) {
  RegisterSplitCursors();
  VastTreeOleStartup();
  SetHost(this);
  // The creating thread is recorded as the UI thread, and IsUIThread answers true only on this
  // thread.
  FThreadId = GetCurrentThreadId();
  // The core reads time through this hook. timeGetTime counts milliseconds in 32 bits, so the
  // value wraps after about 49.7 days.
  Clock = [] { return static_cast<Cardinal>(timeGetTime()); };
  // OLE drags made by the core run through this function pointer, which is set here to the shell's
  // drag loop.
  ShellDragLoop = ::SHDoDragDrop;
  // csOpaque declares that the control paints its whole client area. This matches WndProc
  // returning 1 for WM_ERASEBKGND without erasing anything.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 200, 100);
  SetTabStop(true);
  TControl::SetColor(clWindow);
  // The 1×1 bitmap exists for its canvas only. TextWidth, TextHeight, GetTextInfo and
  // ExportPaintText all measure with it, so measuring works before a window handle exists.
  FMeasureBitmap = std::make_unique<TBitmap>(1, 1);
  // Each image list calls this link when it changes. While the control is being destroyed the
  // repaint is skipped.
  FImageChangeLink.OnChange = [this](TObject*) {
    if (!Destroying()) InvalidateAll();
  };
  // The state-image link shares the same handler, so a change in either list repaints the whole
  // tree.
  FStateChangeLink.OnChange = FImageChangeLink.OnChange;
  FHeaderImageChangeLink.OnChange = [this](TObject*) {
    if (!Destroying()) Header().Invalidate(nullptr);
  };
  // This call comes after the measuring bitmap exists, so FontChanged also updates the core, the
  // header font and the default node height from the starting font.
  FontChanged();
}

TVastTreeControl::~TVastTreeControl() {
  // The core's teardown still asks its host: from here on it is windowless.
  StopCacheValidation();
  // Each link is a member of this control. Any list still holding one would call into freed
  // memory, so all three links are removed.
  if (Images()) Images()->UnRegisterChanges(&FImageChangeLink);
  if (StateImages()) StateImages()->UnRegisterChanges(&FStateChangeLink);
  if (Header().Images()) Header().Images()->UnRegisterChanges(&FHeaderImageChangeLink);
  SetHost(nullptr);
}

// Setting the list that is already in use returns at once, so the link is never registered twice
// with one list.
void TVastTreeControl::SetImages(TCustomImageList* Value) {
  if (Value == Images()) return;
  // The old list is released first, while Images() still returns it, so its link can be found.
  if (Images()) Images()->UnRegisterChanges(&FImageChangeLink);
  TCustomVastStringTree::SetImages(Value);
  if (Value) {
    Value->RegisterChanges(&FImageChangeLink);
    // FreeNotification makes the list report its own destruction to Notification, which then
    // clears the core's reference to it.
    Value->FreeNotification(this);
  }
  // While the core is loading, no repaint is requested.
  if (!TCustomVastStringTree::Loading()) InvalidateAll();
}

// This follows SetImages step by step, but with the state link. Both links share one handler, so
// either list repaints the whole tree.
void TVastTreeControl::SetStateImages(TCustomImageList* Value) {
  if (Value == StateImages()) return;
  if (StateImages()) StateImages()->UnRegisterChanges(&FStateChangeLink);
  TCustomVastStringTree::SetStateImages(Value);
  if (Value) {
    Value->RegisterChanges(&FStateChangeLink);
    Value->FreeNotification(this);
  }
  if (!TCustomVastStringTree::Loading()) InvalidateAll();
}

// The control's font is converted into the header's font record and handed to the header. The
// header decides whether to take it.
void TVastTreeControl::HeaderFollowsTreeFont() { Header().ParentFontChanged(HeaderFontOf(*Font())); }

// Called with the header's old and new image lists. Changes in the new list repaint only the
// header, and FreeNotification lets Notification clear the header's list when that list is
// destroyed.
void TVastTreeControl::HeaderImagesChanged(TCustomImageList* Old, TCustomImageList* New) {
  if (Old) Old->UnRegisterChanges(&FHeaderImageChangeLink);
  if (New) {
    New->RegisterChanges(&FHeaderImageChangeLink);
    New->FreeNotification(this);
  }
}

// The menu is registered for free notification so that Notification can null FHeaderPopupMenu when
// the menu is destroyed.
void TVastTreeControl::SetHeaderPopupMenu(TPopupMenu* Value) {
  FHeaderPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// Only the platform side changes here. The core receives the mode in BiDiModeChanged.
void TVastTreeControl::SetBiDiMode(TBiDiMode Value) { TCustomControl::SetBiDiMode(Value); }

// The core's copy of the mode follows the control's. The window is rebuilt because CreateParams
// reads right-to-left alignment for WS_EX_LEFTSCROLLBAR.
void TVastTreeControl::BiDiModeChanged() {
  TCustomControl::BiDiModeChanged();
  TCustomVastStringTree::SetBiDiMode(TCustomControl::BiDiMode());
  RecreateWindow();
}

// Ctl3D matters only for a single border, where it chooses between WS_EX_CLIENTEDGE and WS_BORDER
// in CreateParams. With any other border there is nothing to rebuild.
void TVastTreeControl::Ctl3DChanged() {
  TCustomControl::Ctl3DChanged();
  if (FBorderStyle == bsSingle) RecreateWindow();
}

// The border style goes into the window styles only at creation, so a new value needs a new
// window.
void TVastTreeControl::SetBorderStyle(TFormBorderStyle Value) {
  if (Store(FBorderStyle, Value)) RecreateWindow();
}

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so WMNCCalcSize re-applies the border
// width, the bevels and the header strip. Without a handle, the next CreateWnd does this work.
void TVastTreeControl::FrameChanged() {
  if (HandleAllocated())
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A negative width is stored as 0. For example, SetBorderWidth(-3) leaves FBorderWidth at 0, so no
// inset ever grows the client area.
void TVastTreeControl::SetBorderWidth(Integer Value) {
  if (Value == FBorderWidth) return;
  FBorderWidth = std::max(0, Value);
  FrameChanged();
}

void TVastTreeControl::SetBevelKind(TBevelKind Value) {
  if (Store(FBevelKind, Value)) FrameChanged();
}

void TVastTreeControl::SetBevelInner(TBevelCut Value) {
  if (Store(FBevelInner, Value)) FrameChanged();
}

void TVastTreeControl::SetBevelOuter(TBevelCut Value) {
  if (Store(FBevelOuter, Value)) FrameChanged();
}

// Widths below 1 are refused and the old width stays. Each bevel cut is therefore at least one
// pixel.
void TVastTreeControl::SetBevelWidth(Integer Value) {
  if (Value == FBevelWidth || Value < 1) return;
  FBevelWidth = Value;
  FrameChanged();
}

void TVastTreeControl::SetBevelEdges(TBevelEdges Value) {
  if (Store(FBevelEdges, Value)) FrameChanged();
}

// Example: with FBevelWidth 2 and both cuts set, the size is 4. With only the outer cut it is 2.
// With bkNone it is 0, whatever the cuts are.
Integer TVastTreeControl::BevelSize() const {
  if (FBevelKind == bkNone) return 0;
  return (FBevelInner != bvNone ? FBevelWidth : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0);
}

// Assigning a tree to itself, or into a read-only tree, does nothing. A source that is not a
// control passes only the core's settings.
void TVastTreeControl::Assign(const TBaseVastTree& Source) {
  if (&Source == this || ReadOnly()) return;
  const auto* Other = dynamic_cast<const TVastTreeControl*>(&Source);
  if (!Other) {
    TCustomVastStringTree::Assign(Source);
    return;
  }
  SetAlign(Other->Align());
  SetAnchors(Other->Anchors());
  SetAutoSize(Other->AutoSize());
  SetBackground(const_cast<TPicture*>(&Other->FBackground));
  SetBevelEdges(Other->FBevelEdges);
  SetBevelInner(Other->FBevelInner);
  SetBevelKind(Other->FBevelKind);
  SetBevelOuter(Other->FBevelOuter);
  SetBevelWidth(Other->FBevelWidth);
  SetBiDiMode(Other->BiDiMode());
  SetBorderStyle(Other->FBorderStyle);
  SetBorderWidth(Other->FBorderWidth);
  TControl::SetColor(Other->TControl::Color());
  Constraints()->Assign(Other->Constraints());
  SetCtl3D(Other->Ctl3D());
  SetDragCursor(Other->DragCursor());
  SetDragKind(Other->DragKind());
  SetDragMode(Other->TControl::DragMode());
  SetEnabled(Other->TControl::Enabled());
  SetFont(Other->TControl::Font());
  SetHotCursor(Other->FHotCursor);
  SetImages(Other->Images());
  SetImeMode(Other->ImeMode());
  SetImeName(Other->ImeName());
  // Each follower flag after its value: a source that follows its parent
  // makes this tree follow its own.
  SetParentBiDiMode(Other->ParentBiDiMode());
  SetParentColor(Other->ParentColor());
  SetParentCtl3D(Other->ParentCtl3D());
  SetParentFont(Other->ParentFont());
  SetParentShowHint(Other->ParentShowHint());
  SetPopupMenu(Other->PopupMenu());
  SetShowHint(Other->ShowHint());
  SetStateImages(Other->StateImages());
  SetStyleElements(Other->StyleElements());
  SetCustomCheckImages(Other->FCustomCheckImages);
  SetHeaderPopupMenu(Other->FHeaderPopupMenu);
  SetTabOrder(Other->TabOrder());
  SetTabStop(Other->TabStop());
  // The cast selects TControl's SetVisible by name.
  static_cast<TControl*>(this)->SetVisible(Other->Visible());
  // The tree's own settings and the header last: they follow the font and
  // the pictures just taken.
  TCustomVastStringTree::Assign(Source);
}

// WS_CLIPCHILDREN and WS_CLIPSIBLINGS keep the tree's painting off child windows, such as an
// editor, and off overlapping siblings.
void TVastTreeControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  // The scroll bar option only decides which bars the window is created with. SetScrollBar shows,
  // hides or disables them later.
  switch (ScrollBarOptions().ScrollBars()) {
    case ssHorizontal:
      Params.Style |= WS_HSCROLL;
      break;
    case ssVertical:
      Params.Style |= WS_VSCROLL;
      break;
    case ssBoth:
      Params.Style |= WS_HSCROLL | WS_VSCROLL;
      break;
    default:
      break;
  }
  // With toFullRepaintOnResize, CS_HREDRAW and CS_VREDRAW make Windows invalidate the whole window
  // on every resize. Otherwise only newly exposed parts are painted. The class style is read only
  // here, so MiscOptionsChanged recreates the window when the option flips.
  if (TreeOptions().MiscOptions().Contains(toFullRepaintOnResize))
    Params.WindowClassStyle |= CS_HREDRAW | CS_VREDRAW;
  else
    Params.WindowClassStyle &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
  // There are three cases. With no single border, no frame is drawn. A single border with Ctl3D
  // becomes a sunken client edge. Without Ctl3D it becomes a one-pixel WS_BORDER. BorderExtent
  // later reads these styles back.
  if (FBorderStyle != bsSingle) {
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  } else if (Ctl3D()) {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  } else {
    Params.Style |= WS_BORDER;
  }
  // In right-to-left layout the vertical scroll bar moves to the left edge of the window.
  if (UseRightToLeftAlignment()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
}

void TVastTreeControl::CreateWnd() {
  // By now a descendant's class operations answer.
  ApplyPartClasses();
  // Theme handles belong to the old window. They are closed before the new window exists, so they
  // are reopened for the new handle.
  CloseTreeThemes();
  {
    // While this scope lasts, tsWindowCreating is set. WMSize and HeaderFrameChanged see the flag
    // and skip header and scroll bar work on a half-built window. The flag clears when the scope
    // ends, even if creation throws.
    const TTreeStateScope Creating(*this, tsWindowCreating);
    TCustomControl::CreateWnd();
  }
  // Whether a custom style is active is read again for each new window.
  UpdateStyleEnabled();
  // Themes are decided at every window creation; without theme services
  // (or without toThemeAware) the tree keeps the classic look.
  const TVTPaintOptions Paint = TreeOptions().PaintOptions();
  if (ThemeServicesEnabled() && Paint.Contains(toThemeAware)) {
    DoStateChange({tsUseThemes});
    // The explorer look needs Windows 6 or later. On older systems the plain theme stays and the
    // explorer state is cleared.
    if (Paint.Contains(toUseExplorerTheme) && IsWindowsSixOrLater()) {
      DoStateChange({tsUseExplorerTheme});
      // SetWindowTheme sets FChangingTheme, so the WM_THEMECHANGED it causes does not start the
      // recreate timer in WMThemeChanged.
      SetWindowTheme(u"explorer");
    } else {
      DoStateChange({}, {tsUseExplorerTheme});
    }
  } else {
    DoStateChange({}, {tsUseThemes, tsUseExplorerTheme});
  }
  TVTHeader& H = Header();
  // The auto-size column is fitted to the window's real client width.
  RECT Rc;
  GetClientRect(FHandle, &Rc);
  // The header receives both the outer window size and the client size that Windows now reports.
  H.SetTreeBounds(Width(), TControl::Height(), Rc.right, Rc.bottom);
  // A header that is still waiting to be scaled re-applies its column constraints now that it
  // knows the tree's size.
  if (H.States().Contains(hsNeedScaling)) H.ReapplyConstraints();
  if (H.Options().Contains(hoAutoResize)) H.Columns().FitAutoSizeColumn(false);
  // The expand buttons are rebuilt for the theme state just chosen.
  PrepareButtonImages(true, true);
  UpdateScrollBars(true);
  ComputeHeaderRect();
  // Give the header its strip in the non-client area.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A new window has no drop target registered. The flag is cleared first, so
  // RegisterDropTarget(true) registers the new handle instead of treating the work as done.
  FDropTargetRegistered = false;
  if (TreeOptions().MiscOptions().Contains(toAcceptOLEDrop)) RegisterDropTarget(true);
}

void TVastTreeControl::Loaded() {
  TCustomControl::Loaded();
  ApplyPartClasses();
  // Part classes are set before the stored root count is applied, so the nodes are created with
  // them.
  ApplyStoredRootCount();
  TVTHeader& H = Header();
  TVastTreeColumns& Cols = H.Columns();
  // The main column is clamped into the column count just read, before the position map is rebuilt
  // from the columns.
  H.ClampMainColumn();
  Cols.RebuildPositionMap();
  // With automatic bidi ordering, the column order follows the control's right-to-left alignment.
  if (TreeOptions().AutoOptions().Contains(toAutoBidiColumnOrdering))
    Cols.SetRightToLeftOrder(UseRightToLeftAlignment());
  if (H.States().Contains(hsNeedScaling))
    H.ReapplyConstraints();
  else
    H.RefreshHeaderFrame();
  if (H.Options().Contains(hoAutoResize)) Cols.FitAutoSizeColumn(true);
}

// Timers belong to the window, so they are killed while the handle still exists. After the base
// DestroyWnd, KillTimer finds no handle and does nothing. The loop covers every id numbered from
// ExpandTimer through ThemeChangedTimer.
void TVastTreeControl::DestroyWnd() {
  StopCacheValidation();
  for (Cardinal Id = ExpandTimer; Id <= ThemeChangedTimer; ++Id) KillTimer(Id);
  CloseTreeThemes();
  TCustomControl::DestroyWnd();
}

// Without a handle there is nothing to rebuild. The next creation reads the new parameters anyway.
void TVastTreeControl::RecreateWindow() {
  if (HandleAllocated()) RecreateWnd();
}

void TVastTreeControl::FontChanged() {
  TCustomControl::FontChanged();
  // Before the measuring bitmap exists, the core's update is skipped. The constructor calls
  // FontChanged again once the bitmap is there.
  if (FMeasureBitmap) {
    FMeasureBitmap->Canvas()->SetFont(Font());
    TCustomVastStringTree::FontChanged();
  }
  if (Destroying()) return;
  // A header that takes the tree's font follows it.
  Header().ParentFontChanged(HeaderFontOf(*Font()));
  PrepareButtonImages(true, false);
  // Example: if TextHeight("Tg") is 16, 18 pixels are needed. A default node height of 17 is
  // raised to 18, while 18 or more stays. The height is never lowered here.
  if (TreeOptions().AutoOptions().Contains(toAutoChangeScale)) {
    const Integer Needed = TextHeight(u"Tg") + 2;
    if (static_cast<Integer>(DefaultNodeHeight()) < Needed) SetDefaultNodeHeight(static_cast<Cardinal>(Needed));
  }
  if (HandleAllocated()) InvalidateAll();
}

// Only removals of other components are handled. The control's own removal goes straight to the
// base class.
void TVastTreeControl::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != this) {
    // A list that goes away is forgotten before anything paints with it.
    if (AComponent == Images()) {
      TCustomVastStringTree::SetImages(nullptr);
      if (!Destroying()) InvalidateAll();
    }
    if (AComponent == StateImages()) {
      TCustomVastStringTree::SetStateImages(nullptr);
      if (!Destroying()) InvalidateAll();
    }
    if (AComponent == FCustomCheckImages) {
      // Back to the system's check boxes.
      FCustomCheckImages = nullptr;
      SetCheckImageKind(ckSystemDefault);
      if (!Destroying()) InvalidateAll();
    }
    if (Header().Images() && static_cast<TComponent*>(Header().Images()) == AComponent) Header().SetImages(nullptr);
    if (FHeaderPopupMenu && static_cast<TComponent*>(FHeaderPopupMenu) == AComponent) FHeaderPopupMenu = nullptr;
  }
  TCustomControl::Notification(AComponent, Operation);
}

// Focus is also refused while the parent form is disabled or hidden. A tree without a form follows
// the base check alone.
bool TVastTreeControl::CanFocus() const {
  if (!TCustomControl::CanFocus()) return false;
  const TCustomForm* Form = GetParentForm(this);
  return !Form || (Form->Enabled() && Form->Visible());
}

// ChangeScale scales the core's sizes, the base ScaleBy then resizes the window, and the header
// rectangle is recomputed from the new bounds.
void TVastTreeControl::ScaleBy(Integer M, Integer D) {
  ChangeScale(M, D);
  TCustomControl::ScaleBy(M, D);
  ComputeHeaderRect();
}

// Button images are rebuilt because their background follows the control colour.
void TVastTreeControl::ColorChanged() {
  TCustomControl::ColorChanged();
  if (Destroying()) return;
  PrepareButtonImages(true, false);
  InvalidateAll();
}

// Scrolling moves rows under a mouse that has not moved, so the hot node is tracked again at the
// cursor position. This is skipped while a rubber band or panning owns the mouse, or when the
// cursor is outside the client area.
void TVastTreeControl::DoScroll(Integer DeltaX, Integer DeltaY) {
  if (FHandle && !IsMouseSelecting() && !IsPanning()) {
    POINT P;
    GetCursorPos(&P);
    ::ScreenToClient(FHandle, &P);
    RECT Client;
    GetClientRect(FHandle, &Client);
    if (PtInRect(&Client, P)) TrackHotNode(P.x, P.y);
  }
  TCustomVastStringTree::DoScroll(DeltaX, DeltaY);
}

void TVastTreeControl::DoEnter() {
  TCustomControl::DoEnter();
  // Gaining focus makes sure some node is selected, through the core.
  EnsureNodeSelected();
}

// The theme timer is one-shot. It is killed before the window is recreated, so several theme
// changes in a row cause one rebuild. All other timers go to the core.
void TVastTreeControl::TimerFired(Cardinal TimerId) {
  if (TimerId == ThemeChangedTimer) {
    KillTimer(ThemeChangedTimer);
    RecreateWindow();
    return;
  }
  TCustomVastStringTree::TimerFired(TimerId);
}

void TVastTreeControl::UpdateStyleEnabled() { FVclStyleEnabled = !StyleServices().IsSystemStyle(); }

void TVastTreeControl::UpdateStyleElements() {
  TCustomControl::UpdateStyleElements();
  // Whether the style paints the client decides how the buttons look.
  if (FHandle) PrepareButtonImages(true, false);
  ComputeHeaderRect();
  Header().Columns().LayoutColumns(true);
}

// Three conditions must all hold: a custom style was seen, it is not the system style now, and
// client styling is switched on for this control.
bool TVastTreeControl::StyledClient() const {
  return FVclStyleEnabled && !StyleServices().IsSystemStyle() && StyleElements().Contains(seClient);
}

// Without a custom style the stored colour is returned unchanged. Otherwise an element colour is
// used where the style has one. For example, SelectionTextIndex falls back to the style's
// clHighlightText, not to the stored value.
TColor TVastTreeControl::ColorInUse(TVTColors::TIndex Index, TColor Stored) const {
  TCustomStyleServices& Style = StyleServices();
  if (!FVclStyleEnabled || Style.IsSystemStyle()) return Stored;
  // An element's colour where the style has one, else the style's version
  // of Fallback.
  const auto Element = [&](TThemedElement Details, TElementColor Kind, TColor Fallback) {
    TColor C = clNone;
    return Style.GetElementColor(Details, Kind, C) && C != clNone ? C : Style.GetSystemColor(Fallback);
  };
  switch (Index) {
    case TVTColors::DisabledIndex:
      return Element(ttItemDisabled, ecTextColor, Stored);
    case TVTColors::TreeLineIndex:
      return Element(ttBranch, ecBorderColor, Stored);
    case TVTColors::BorderIndex:
      // The border takes the style's version of its colour only while border styling is on.
      // Otherwise the stored colour stays.
      return StyleElements().Contains(seBorder) ? Style.GetSystemColor(Stored) : Stored;
    case TVTColors::HotIndex:
      return Element(ttItemHot, ecTextColor, Stored);
    case TVTColors::HeaderHotIndex:
      return Element(thHeaderItemHot, ecTextColor, Stored);
    case TVTColors::SelectionTextIndex:
      return Element(ttItemSelected, ecTextColor, clHighlightText);
    case TVTColors::UnfocusedIndex:
      return Element(ttItemSelectedNotFocus, ecTextColor, Stored);
    default:
      // Any index not listed gets the style's mapping of its stored colour.
      return Style.GetSystemColor(Stored);
  }
}

TColor TVastTreeControl::OwnColorInUse(TVTColors::TOwnColor Which) const {
  TCustomStyleServices& Style = StyleServices();
  const bool Styled = FVclStyleEnabled && !Style.IsSystemStyle();
  // A style without a colour of its own for the part shows its version of
  // the tree's.
  const auto Element = [&](TThemedElement Details, TColor Own) {
    TColor C = clNone;
    return Style.GetElementColor(Details, ecTextColor, C) && C != clNone ? C : Style.GetSystemColor(Own);
  };
  switch (Which) {
    // The background takes the style's tree-view colour only when client styling is on. If the
    // style has no such colour, the style's version of the control colour is used.
    case TVTColors::BackGroundKind: {
      const TColor Own = TControl::Color();
      if (!Styled || !StyleElements().Contains(seClient)) return Own;
      const TColor C = Style.GetStyleColor(scTreeView);
      return C != clNone ? C : Style.GetSystemColor(Own);
    }
    case TVTColors::HeaderFontKind: {
      const TColor Own = Header().Font().Color;
      return Styled && StyleElements().Contains(seFont) ? Element(thHeaderItemNormal, Own) : Own;
    }
    case TVTColors::NodeFontKind:
      // The break leads to the node-font code after the switch. That code also answers any value
      // not listed.
      break;
  }
  const TColor Own = Font()->Color();
  return Styled && StyleElements().Contains(seFont) ? Element(ttItemNormal, Own) : Own;
}

bool TVastTreeControl::HighContrastOn() const { return IsHighContrastOn(); }

// Both conditions are needed: the application uses visual styles, and a theme is active in the
// session.
bool TVastTreeControl::ThemeServicesEnabled() { return IsAppThemed() && IsThemeActive(); }

void TVastTreeControl::SetWindowTheme(const char16_t* Theme) {
  if (!FHandle) return;
  // The WM_THEMECHANGED this sends back is the tree's own doing.
  FChangingTheme = true;
  ::SetWindowTheme(FHandle, reinterpret_cast<const wchar_t*>(Theme), nullptr);
  // Theme handles opened for the old theme are closed, so the next paint opens them for the new
  // one.
  CloseTreeThemes();
}

// The first block switches the explorer theme on a live window. It runs only on Windows 6 or
// later, only when themes are in use or were just allowed, only with no custom style, and only
// when the explorer flag changed.
void TVastTreeControl::PaintOptionsChanged(TVTPaintOptions Old, TVTPaintOptions New) {
  const bool NewlyAware = New.Contains(toThemeAware) && !Old.Contains(toThemeAware);
  const bool ExplorerChanged = Old.Contains(toUseExplorerTheme) != New.Contains(toUseExplorerTheme);
  if (FHandle && IsWindowsSixOrLater() && (HasState(tsUseThemes) || (NewlyAware && ThemeServicesEnabled())) &&
      !FVclStyleEnabled && ExplorerChanged) {
    if (New.Contains(toUseExplorerTheme)) {
      DoStateChange({tsUseExplorerTheme});
      SetWindowTheme(u"explorer");
    } else {
      DoStateChange({}, {tsUseExplorerTheme});
      SetWindowTheme(nullptr);
    }
  }
  // Outside loading, a change to theme awareness or to the explorer flag updates the state flags.
  // Under a custom style, any paint option change also rebuilds the buttons and repaints the frame
  // and client.
  if (!Loading() &&
      (NewlyAware || ExplorerChanged || Old.Contains(toThemeAware) != New.Contains(toThemeAware) || FVclStyleEnabled)) {
    if (NewlyAware && ThemeServicesEnabled())
      DoStateChange({tsUseThemes});
    else if (!New.Contains(toThemeAware))
      DoStateChange({}, {tsUseThemes, tsUseExplorerTheme});
    if (FHandle) {
      PrepareButtonImages(true, true);
      RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
    }
  }
  TCustomVastStringTree::PaintOptionsChanged(Old, New);
}

// The previous handler is saved once. Hooking again while hooked does nothing, so the original
// handler is never lost. An absent handler is replaced by one that does nothing, so a non-empty
// FOldFontChange marks the hook as set.
void TVastTreeControl::HookCanvasFontChange(TCanvas* Canvas) {
  if (!Canvas || FOldFontChange) return;
  FOldFontChange = Canvas->Font()->OnChange;
  if (!FOldFontChange) FOldFontChange = [](TObject*) {};
  Canvas->Font()->OnChange = [this](TObject* Sender) { CanvasFontChanged(Sender); };
  // The shape at hook time is what CanvasFontChanged compares against. FFontChanged starts false.
  FHookedFontShape = TFontShape::Of(*Canvas->Font());
  FFontChanged = false;
}

// The saved handler is put back. A canvas that was never hooked is left alone.
void TVastTreeControl::UnhookCanvasFontChange(TCanvas* Canvas) {
  if (!Canvas || !FOldFontChange) return;
  Canvas->Font()->OnChange = FOldFontChange;
  FOldFontChange = nullptr;
}

// Colour is not part of the shape, so a change of colour alone never counts as a font change.
TVastTreeControl::TFontShape TVastTreeControl::TFontShape::Of(const TFont& Font) {
  return TFontShape{Font.Name(),    Font.Height(),      Font.Style(),  Font.Pitch(),
                    Font.Quality(), Font.Orientation(), Font.Charset()};
}

// Example: setting bold and then clearing it leaves the shape equal to the snapshot, so
// FFontChanged ends false. A sender that is not a font counts as a change. The previous handler is
// called in every case.
void TVastTreeControl::CanvasFontChanged(TObject* Sender) {
  // A font set back to what it was is no change either.
  if (const TFont* Font = dynamic_cast<const TFont*>(Sender))
    FFontChanged = !(TFontShape::Of(*Font) == FHookedFontShape);
  else
    FFontChanged = true;
  if (FOldFontChange) FOldFontChange(Sender);
}

// The core sees the change first. While loading, or with no window, nothing window-side changes,
// because CreateWnd reads both options itself.
void TVastTreeControl::MiscOptionsChanged(TVTMiscOptions Old, TVTMiscOptions New) {
  TCustomVastStringTree::MiscOptionsChanged(Old, New);
  if (TCustomVastStringTree::Loading() || !HandleAllocated()) return;
  // The window class's redraw bits follow the option.
  if (Old.Contains(toFullRepaintOnResize) != New.Contains(toFullRepaintOnResize)) RecreateWindow();
  // The drop target is registered or revoked on the live window as the option flips.
  if (Old.Contains(toAcceptOLEDrop) != New.Contains(toAcceptOLEDrop)) RegisterDropTarget(New.Contains(toAcceptOLEDrop));
}

// The cursor is chosen in this order: a row-height splitter, then the hot-track cursor, then the
// control's cursor. DoGetCursor may then replace the choice.
void TVastTreeControl::SetCursorFor(TMessage& Message) {
  TCursor Cursor = crDefault;
  POINT P;
  GetCursorPos(&P);
  ::ScreenToClient(FHandle, &P);
  if (TreeOptions().MiscOptions().Contains(toNodeHeightResize)) {
    THitInfo Hit;
    GetHitTestInfoAt(P.x, P.y, true, Hit);
    if (Hit.HitPositions.Contains(hiOnItem) &&
        (Hit.HitPositions.Contains(hiUpperSplitter) || Hit.HitPositions.Contains(hiLowerSplitter))) {
      // The upper band belongs to the row above.
      PVastNode Node = Hit.HitPositions.Contains(hiUpperSplitter) ? GetPreviousVisible(Hit.HitNode, true) : Hit.HitNode;
      // The split cursor appears only where the core allows the row's height to be resized at that
      // point and column.
      if (CanResizeNodeHeight(TPoint{P.x, P.y}, Node, Hit.HitColumn)) Cursor = crVertSplit;
    }
  }
  // The hot cursor is used only with hot tracking on, a hot node present, and a hot cursor that is
  // not crDefault.
  if (Cursor == crDefault)
    Cursor = TreeOptions().PaintOptions().Contains(toHotTrack) && HotNode() && FHotCursor != crDefault
                 ? FHotCursor
                 : TControl::Cursor();
  DoGetCursor(Cursor);
  // crDefault goes to the base handler, so the window class cursor shows.
  if (Cursor == crDefault) {
    TCustomControl::WndProc(Message);
    return;
  }
  ::SetCursor(Screen->Cursors(Cursor));
  Message.Result = 1;
}

// ---------------------------------------------------------------- host services

void TVastTreeControl::InvalidateNodeArea(TVastNode* Node) {
  // A zero-height rectangle means the node is not on screen, so nothing is invalidated. Erase is
  // off because painting covers the whole area.
  if (!HandleAllocated() || !Node) return;
  const TRect R = GetDisplayRect(Node, NoColumn, false);
  if (R.Height() <= 0) return;
  RECT Rc = ToRECT(R);
  ::InvalidateRect(FHandle, &Rc, FALSE);
}

void TVastTreeControl::InvalidateToBottomArea(TVastNode* Node) {
  if (!HandleAllocated()) return;
  // Without a node the whole tree is repainted.
  if (!Node) {
    InvalidateAll();
    return;
  }
  // An uninitialized or effectively hidden node changes nothing visible.
  if (!Node->States.Contains(vsInitialized) || !GetEffectivelyVisible(Node)) return;
  TRect R = GetDisplayRect(Node, NoColumn, false);
  // With children above, an expanded node's subtree is drawn above its row, so the area grows
  // upward by the subtree height minus the row. For example, TotalHeight 100 and a row of 20 move
  // Top up by 80.
  if (TreeOptions().PaintOptions().Contains(toChildrenAbove) && GetExpanded(Node))
    R.Top -= static_cast<Integer>(Node->TotalHeight) - R.Height();
  if (R.Top >= ClientHeight()) return;
  // Everything below shifts, so the area runs across the full width down to the bottom of the
  // client.
  R.Left = 0;
  R.Right = ClientWidth();
  R.Bottom = ClientHeight();
  RECT Rc = ToRECT(R);
  ::InvalidateRect(FHandle, &Rc, FALSE);
}

void TVastTreeControl::InvalidateAll() {
  if (HandleAllocated()) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
}

// The counter nests: two disables need two enables. Extra enables stop at zero. ScrollClient falls
// back to a full repaint while the count is above zero.
void TVastTreeControl::SetRedraw(bool Enabled) {
  if (Enabled) {
    if (FRedrawDisabled > 0) --FRedrawDisabled;
  } else {
    ++FRedrawDisabled;
  }
}

void TVastTreeControl::ScrollBarsUpdated(bool DoRepaint) {
  (void)DoRepaint;
  // The message lets a style hook repaint the scroll bars it draws. WndProc answers it with 0.
  if (HandleAllocated()) ::SendMessageW(FHandle, CM_UPDATE_VCLSTYLE_SCROLLBARS, 0, 0);
}

void TVastTreeControl::SetTimer(Cardinal TimerId, Cardinal Milliseconds) {
  // The timer belongs to the window. It arrives as WM_TIMER, which WndProc passes to TimerFired.
  // Without a handle no timer starts.
  if (HandleAllocated()) ::SetTimer(FHandle, TimerId, Milliseconds, nullptr);
}

void TVastTreeControl::KillTimer(Cardinal TimerId) {
  if (HandleAllocated()) ::KillTimer(FHandle, TimerId);
}

Integer TVastTreeControl::TextWidth(const String& Text) {
  // Without the measuring bitmap, each character counts as 7 pixels, and TextHeight below gives
  // 13. For example, "abc" measures 21.
  return FMeasureBitmap ? FMeasureBitmap->Canvas()->TextWidth(Text) : static_cast<Integer>(Text.size()) * 7;
}

Integer TVastTreeControl::TextHeight(const String& Text) {
  return FMeasureBitmap ? FMeasureBitmap->Canvas()->TextHeight(Text) : 13;
}

void TVastTreeControl::SendToUIThread(std::function<void()> Work) {
  // Cross-thread work goes through the shared windowless host instance, not through this window.
  TWindowlessVastTreeHost::Instance().SendToUIThread(std::move(Work));
}

void TVastTreeControl::PostToUIThread(std::function<void()> Work) {
  TWindowlessVastTreeHost::Instance().PostToUIThread(std::move(Work));
}

bool TVastTreeControl::IsUIThread() const { return GetCurrentThreadId() == FThreadId; }

void TVastTreeControl::ServeUIThread(Cardinal TimeoutMs) {
  TWindowlessVastTreeHost::Instance().ServeUIThread(TimeoutMs);
}

Integer TVastTreeControl::ClientWidth() const {
  // Without a window, 4 pixels are taken off for a frame, and the result never drops below 0. For
  // example, a width of 200 gives 196.
  if (!FHandle) return std::max(0, Width() - 4);
  RECT Rc;
  GetClientRect(FHandle, &Rc);
  return Rc.right;
}

Integer TVastTreeControl::ClientHeight() const {
  if (!FHandle) return std::max(0, TControl::Height() - 4);
  RECT Rc;
  GetClientRect(FHandle, &Rc);
  return Rc.bottom;
}

// The returned position is the one Windows kept after clamping. Example: Max 999, Page 200 and Pos
// 900 come back as 800, the highest start of a full page.
Integer TVastTreeControl::SetScrollBar(bool Vertical, TScrollBarShow Show, Integer Max, Integer Page, Integer Pos,
                                       bool Repaint) {
  if (!FHandle) return Pos;
  const int Bar = Vertical ? SB_VERT : SB_HORZ;
  SCROLLINFO Info{};
  Info.cbSize = sizeof(Info);
  Info.fMask = SIF_ALL;
  // A hidden bar has its range cleared before it is hidden, so it reads back as position 0.
  if (Show == sbsHidden) {
    Info.nMin = Info.nMax = 0;
    Info.nPage = 0;
    Info.nPos = 0;
    SetScrollInfo(FHandle, Bar, &Info, Repaint);
    ShowScrollBar(FHandle, Bar, FALSE);
  } else {
    Info.nMin = 0;
    Info.nMax = Max;
    Info.nPage = static_cast<UINT>(std::max(0, Page));
    Info.nPos = Pos;
    // SIF_DISABLENOSCROLL keeps a bar visible but greyed when its range needs no scrolling.
    if (Show == sbsDisabled) Info.fMask |= SIF_DISABLENOSCROLL;
    ShowScrollBar(FHandle, Bar, TRUE);
    SetScrollInfo(FHandle, Bar, &Info, Repaint);
    EnableScrollBar(FHandle, Bar, Show == sbsDisabled ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  }
  // The position is read back because SetScrollInfo may have clamped it.
  SCROLLINFO Back{};
  Back.cbSize = sizeof(Back);
  Back.fMask = SIF_POS;
  GetScrollInfo(FHandle, Bar, &Back);
  return Back.nPos;
}

Integer TVastTreeControl::ScrollBarSize(bool Vertical) const {
  return GetSystemMetrics(Vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
}

void TVastTreeControl::ScrollClient(Integer DX, Integer DY, const TRect& Clip) {
  // With redraw held off, or with no window, no pixels are moved. A live window is repainted in
  // full instead.
  if (!FHandle || FRedrawDisabled > 0) {
    if (FHandle) InvalidateAll();
    return;
  }
  RECT Rc = ToRECT(Clip);
  // ScrollWindowEx moves the pixels inside Clip and invalidates the band left uncovered.
  // SW_SCROLLCHILDREN moves child windows, such as an editor, along with them.
  ScrollWindowEx(FHandle, DX, DY, nullptr, &Rc, nullptr, nullptr, SW_INVALIDATE | SW_SCROLLCHILDREN);
}

void TVastTreeControl::InvalidateRect(const TRect& R) {
  if (!FHandle) return;
  RECT Rc = ToRECT(R);
  ::InvalidateRect(FHandle, &Rc, FALSE);
}

void TVastTreeControl::InvalidateFrame() {
  if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE | RDW_INVALIDATE);
}

void TVastTreeControl::UpdateNow() {
  if (FHandle) UpdateWindow(FHandle);
}

TSize TVastTreeControl::ImageListSize(TCustomImageList* List) const {
  return List ? TSize{List->Width(), List->Height()} : TSize{};
}

Integer TVastTreeControl::PixelsPerInch() const {
  // This is the screen's horizontal DPI. 96 is used when the query fails.
  const Integer Result = GetDeviceCaps(TWindowDC(nullptr).Get(), LOGPIXELSX);
  return Result > 0 ? Result : 96;
}

TSize TVastTreeControl::ButtonSize() const {
  // 9×9 is the size used before the button bitmaps are made.
  return FPlusBM ? TSize{FPlusBM->Width(), FPlusBM->Height()} : TSize{9, 9};
}

TVTExportLook TVastTreeControl::GetExportLook() {
  TVTExportLook Look;
  Look.Font = HeaderFontOf(*Font());
  Look.Color = Color();
  Look.HasBorder = BorderStyle() != bsNone;
  Look.BorderWidth = BorderWidth();
  return Look;
}

TColor TVastTreeControl::ExportColorToRGB(TColor Color) { return ColorToRGB(Color); }

bool TVastTreeControl::MeasurementIsMetric() {
  wchar_t Buffer[4] = {};
  // LOCALE_IMEASURE answers "0" for metric and "1" for US measure. A failed query counts as not
  // metric.
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, Buffer, 4) > 0 && Buffer[0] == L'0';
}

// The measuring canvas takes the cell font, and the paint-text handler may change it. The tree's
// font is then put back on the canvas. The result is true, with CellFont updated, only when the
// handler changed the font.
bool TVastTreeControl::ExportPaintText(PVastNode Node, TColumnIndex Column, TVSTTextType TextType,
                                       TVTHeaderFont& CellFont) {
  TCanvas* C = FMeasureBitmap->Canvas();
  AssignHeaderFont(*C->Font(), CellFont);
  DoPaintText(Node, C, TextType, Column);
  const TVTHeaderFont After = HeaderFontOf(*C->Font());
  C->SetFont(Font());
  if (After == CellFont) return false;
  CellFont = After;
  return true;
}

void TVastTreeControl::GetTextInfo(PVastNode Node, TColumnIndex Column, TFont* AFont, TRect& R, String& Text) {
  AFont->Assign(Font());
  TCanvas* C = FMeasureBitmap->Canvas();
  C->SetFont(Font());
  const String Name = C->Font()->Name();
  const Integer Height = C->Font()->Height();
  const TFontStyles Style = C->Font()->Style();
  Integer TH = 0;
  TCustomVastStringTree::GetTextInfo(Node, Column, C, Text, TH);
  // Only a new name, height or style counts as another font. A change of colour alone copies just
  // the colour into the editor font.
  if (C->Font()->Name() != Name || C->Font()->Height() != Height || C->Font()->Style() != Style) {
    // The handler chose another font: the editor takes it, and its height.
    AFont->Assign(C->Font());
    TEXTMETRICW Metrics{};
    // Measuring makes the canvas select its font into the device context before the metrics are
    // read.
    C->TextExtent(u"x");
    GetTextMetricsW(C->Handle(), &Metrics);
    TH = Metrics.tmHeight;
  } else if (C->Font()->Color() != Font()->Color()) {
    AFont->SetColor(C->Font()->Color());
  }
  C->SetFont(Font());
  R = GetDisplayRect(Node, Column, true, !GetMultiline(Node), false);
  // The horizontal grid line takes the row's bottom pixel, so the row is one pixel shorter for the
  // editor.
  if (TreeOptions().PaintOptions().Contains(toShowHorzGridLines)) --R.Bottom;
  // The rectangle is centred on the text height. For example, TH 24 with a row of 18 gives Grow 3
  // and a rectangle 24 high. Integer halving loses a pixel on odd differences: 23 against 18 gives
  // 22.
  const Integer Grow = (TH - R.Height()) / 2;
  R.Top -= Grow;
  R.Bottom += Grow;
}

TRect TVastTreeControl::CellRectForMargin(PVastNode Node, TColumnIndex Column) {
  return GetDisplayRect(Node, Column, false);
}

bool TVastTreeControl::TreeFocused() const { return FHandle && GetFocus() == FHandle; }

// In popup mode the focused selection colours are used even without focus.
TColor TVastTreeControl::SelectionColor() const {
  return TreeFocused() || TreeOptions().PaintOptions().Contains(toPopupMode) ? Colors().FocusedSelectionColor()
                                                                             : Colors().UnfocusedSelectionColor();
}

TColor TVastTreeControl::SelectionBorderColor() const {
  return TreeFocused() || TreeOptions().PaintOptions().Contains(toPopupMode) ? Colors().FocusedSelectionBorderColor()
                                                                             : Colors().UnfocusedSelectionBorderColor();
}

// ---------------------------------------------------------------- frame and header rectangle

TSize TVastTreeControl::BorderExtent() const {
  // The values are negative frame thicknesses, so subtracting them moves edges inward. For
  // example, a client edge of 2 gives {-2, -2}, and ComputeHeaderRect then moves Left from 0 to 2.
  TSize Result{0, 0};
  if (!FHandle) return Result;
  const LONG Style = GetWindowLongW(FHandle, GWL_STYLE);
  const LONG ExStyle = GetWindowLongW(FHandle, GWL_EXSTYLE);
  if (Style & WS_BORDER) {
    --Result.cx;
    --Result.cy;
  }
  if (Style & WS_THICKFRAME) {
    Result.cx -= GetSystemMetrics(SM_CXDLGFRAME);
    Result.cy -= GetSystemMetrics(SM_CYDLGFRAME);
  }
  if (ExStyle & WS_EX_CLIENTEDGE) {
    Result.cx -= GetSystemMetrics(SM_CXEDGE);
    Result.cy -= GetSystemMetrics(SM_CYEDGE);
  }
  return Result;
}

// The header rectangle is in window coordinates. It is inset by the system frame, the border
// width, and the left and top bevels on each side. Example: width 200, client edge 2, border width
// 1 and no bevel give Left 3, Right 197, Top 3 and Bottom 3 plus the header height.
void TVastTreeControl::ComputeHeaderRect() {
  FHeaderRect = TRect{0, 0, Width(), TControl::Height()};
  if (FHandle) {
    const TSize B = BorderExtent();
    FHeaderRect.Left -= B.cx;
    FHeaderRect.Top -= B.cy;
    FHeaderRect.Right += B.cx;
    FHeaderRect.Bottom += B.cy;
  }
  Integer HX = FBorderWidth, HY = FBorderWidth;
  if (FBevelKind != bkNone) {
    const Integer BS = BevelSize();
    if (FBevelEdges.Contains(beLeft)) HX += BS;
    if (FBevelEdges.Contains(beTop)) HY += BS;
  }
  FHeaderRect.Left += HX;
  FHeaderRect.Right -= HX;
  FHeaderRect.Top += HY;
  FHeaderRect.Bottom -= HY;
  const TVTHeader& H = Header();
  if (H.Options().Contains(hoVisible)) {
    // A frame wider than the window collapses the header to an empty rectangle.
    if (FHeaderRect.Left > FHeaderRect.Right)
      FHeaderRect = TRect{0, 0, 0, 0};
    else
      FHeaderRect.Bottom = FHeaderRect.Top + H.Height();
  } else {
    FHeaderRect.Bottom = FHeaderRect.Top;
  }
}

void TVastTreeControl::PaintBevelBorder(HDC DC) {
  if (FBevelKind == bkNone && FBorderWidth == 0) return;
  const TSize B = BorderExtent();
  // R starts inside the system frame. RC keeps that outer rectangle for the border fill below.
  RECT R{-B.cx, -B.cy, Width() + B.cx, TControl::Height() + B.cy};
  const RECT RC = R;
  if (FBevelKind != bkNone) {
    UINT Edge = 0;
    if (FBevelInner == bvLowered) Edge |= BDR_SUNKENINNER;
    if (FBevelInner == bvRaised) Edge |= BDR_RAISEDINNER;
    if (FBevelOuter == bvLowered) Edge |= BDR_SUNKENOUTER;
    if (FBevelOuter == bvRaised) Edge |= BDR_RAISEDOUTER;
    UINT Flags = 0;
    if (FBevelEdges.Contains(beLeft)) Flags |= BF_LEFT;
    if (FBevelEdges.Contains(beTop)) Flags |= BF_TOP;
    if (FBevelEdges.Contains(beRight)) Flags |= BF_RIGHT;
    if (FBevelEdges.Contains(beBottom)) Flags |= BF_BOTTOM;
    if (FBevelKind == bkSoft) Flags |= BF_SOFT;
    if (FBevelKind == bkFlat) Flags |= BF_FLAT;
    if (!Ctl3D()) Flags |= BF_MONO;
    DrawEdge(DC, &R, Edge, Flags);
    const Integer BS = BevelSize();
    if (FBevelEdges.Contains(beLeft)) R.left += BS;
    if (FBevelEdges.Contains(beTop)) R.top += BS;
    if (FBevelEdges.Contains(beRight)) R.right -= BS;
    if (FBevelEdges.Contains(beBottom)) R.bottom -= BS;
  }
  if (FBorderWidth == 0) return;
  // The band of BorderWidth inside the bevel shows the border colour.
  TSavedDC Saved(DC);
  // The clip is limited to a ring BorderWidth pixels wide inside the bevel, so filling all of RC
  // paints only that ring.
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  ExcludeClipRect(DC, R.left + FBorderWidth, R.top + FBorderWidth, R.right - FBorderWidth, R.bottom - FBorderWidth);
  TGdiObject Brush(CreateSolidBrush(static_cast<COLORREF>(ControlRGBOf(Colors().BorderColor()))));
  ::FillRect(DC, &RC, static_cast<HBRUSH>(Brush.Get()));
}

void TVastTreeControl::RepaintHeader() {
  if (!FHandle || !Header().Options().Contains(hoVisible)) return;
  const TWindowDC DC = TWindowDC::WholeWindow(FHandle);
  // The header is painted at once into the window DC. The negative horizontal offset shifts the
  // columns that scroll.
  PaintHeader(DC.Get(), FHeaderRect, -EffectiveOffsetX());
}

void TVastTreeControl::InvalidateHeader(TVastTreeColumn* Column, bool ExpandToBorder, bool UpdateNow) {
  if (!FHandle || !Header().Options().Contains(hoVisible)) return;
  ComputeHeaderRect();
  TRect R = FHeaderRect;
  if (Column) {
    Integer L, Rt;
    Column->UnscrolledBounds(L, Rt);
    // Fixed columns never scroll, so they get no offset.
    Integer Shift = Column->Options().Contains(coFixed) ? 0 : -EffectiveOffsetX();
    const bool RTL = UseRightToLeftAlignment();
    if (RTL) Shift += RightToLeftOffset(false);
    R.Left = FHeaderRect.Left + L + Shift;
    R.Right = FHeaderRect.Left + Rt + Shift;
    // Columns after a resized one shift as well, so the area reaches the trailing edge, which is
    // the left edge in right-to-left layout. A full-repaint header takes both edges.
    if (ExpandToBorder) {
      if (Header().Options().Contains(hoFullRepaintOnResize)) {
        R.Left = FHeaderRect.Left;
        R.Right = FHeaderRect.Right;
      } else if (RTL) {
        R.Left = FHeaderRect.Left;
      } else {
        R.Right = FHeaderRect.Right;
      }
    }
  }
  // Window to client coordinates; the column's strip of rows goes too.
  POINT Client{0, 0};
  ::ClientToScreen(FHandle, &Client);
  RECT Window;
  GetWindowRect(FHandle, &Window);
  // The rectangle moves from window to client coordinates. The header strip lies above the client
  // area, so its top becomes negative, and RDW_FRAME lets the invalidation reach the non-client
  // area.
  R.Offset(-static_cast<Integer>(Client.x - Window.left), -static_cast<Integer>(Client.y - Window.top));
  R.Bottom = ClientHeight();
  RECT Rc = ToRECT(R);
  RedrawWindow(FHandle, &Rc, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN | (UpdateNow ? RDW_UPDATENOW : 0));
}

void TVastTreeControl::HeaderFrameChanged() {
  if (!FHandle) return;
  // The header's strip is part of the frame: a new height is a new client
  // area, which the scroll bars and the header's widths follow.
  FrameChanged();
  ComputeHeaderRect();
  // During window creation, or with no client height, the header and scroll bars are left for
  // CreateWnd and WMSize.
  if (!HasState(tsWindowCreating) && ClientHeight() > 0) {
    Header().SetTreeBounds(Width(), TControl::Height(), ClientWidth(), ClientHeight());
    UpdateScrollBars(true);
  }
  InvalidateAll();
}

Integer TVastTreeControl::RightToLeftOffset(bool ExcludeScrollBar) {
  if (!FHandle) return TCustomVastStringTree::RightToLeftOffset(ExcludeScrollBar);
  // The bar that is really there, not the one the range would ask for.
  const bool Bar = (GetWindowLongW(FHandle, GWL_STYLE) & WS_VSCROLL) != 0;
  const Integer BarWidth = Bar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const Integer StripWidth = ClientWidth() + BarWidth;
  Integer Result = BarWidth;
  // Example: client 300, bar 17 and range 200 give a strip of 317, which is at least 217, so the
  // result is 117, or 100 without the bar. With a range of 400 the result stays at the bar width,
  // 17, or 0.
  if (StripWidth >= BarWidth + RangeX()) Result = StripWidth - RangeX();
  if (ExcludeScrollBar) Result -= BarWidth;
  return Result;
}

// ---------------------------------------------------------------- messages

void TVastTreeControl::WndProc(TMessage& Message) {
  // Header messages, such as clicks and drags in the non-client strip, are handled first.
  if (FHandle && HandleHeaderMessage(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
      WMMouse(Message);
      return;
    case WM_GETDLGCODE:
      Message.Result = DialogCode();
      return;
    case WM_CONTEXTMENU:
      if (WMContextMenu(Message)) return;
      break;
    case WM_ERASEBKGND:
      // The background is never erased, because painting covers the whole client area and erasing
      // would flicker.
      Message.Result = 1;
      return;
    case CM_DRAG:
      CMDrag(Message);
      return;
    case CM_PARENTDOUBLEBUFFEREDCHANGED_QUERY:
      Message.Result = 1;
      return;
    case CM_UPDATE_VCLSTYLE_SCROLLBARS:
      // A style's hook (if any) saw it first; nothing more to do here.
      Message.Result = 0;
      return;
    case WM_NCCALCSIZE:
      WMNCCalcSize(Message);
      return;
    case WM_NCPAINT:
      WMNCPaint(Message);
      return;
    case WM_PAINT:
      WMPaint(Message);
      return;
    case WM_PRINT:
      WMPrint(Message);
      return;
    case WM_PRINTCLIENT:
      WMPrintClient(Message);
      return;
    case WM_SIZE:
      WMSize(Message);
      return;
    case WM_VSCROLL:
    case WM_HSCROLL:
      WMScroll(Message);
      return;
    case WM_MOUSEWHEEL:
      WMMouseWheel(Message);
      return;
    case WM_SETFOCUS:
      WMSetFocus(Message);
      return;
    case WM_KILLFOCUS:
      WMKillFocus(Message);
      return;
    case WM_TIMER:
      // WM_TIMER's wParam is the timer id set in SetTimer.
      TimerFired(static_cast<Cardinal>(Message.WParam));
      Message.Result = 0;
      return;
    case WM_CANCELMODE:
      WMCancelMode(Message);
      return;
    case WM_GETOBJECT:
      WMGetObject(Message);
      return;
    case WM_NCDESTROY:
      WMNCDestroy(Message);
      return;
    case WM_SETCURSOR:
      if (WMSetCursor(Message)) return;
      break;
    case WM_THEMECHANGED:
      WMThemeChanged(Message);
      return;
    case WM_ENABLE:
      WMEnable(Message);
      return;
    case WM_COPY:
      CopyToClipboard();
      return;
    case WM_CUT:
      CutToClipboard();
      return;
    case WM_PASTE:
      PasteFromClipboard();
      return;
    case TVM_GETITEMW:
    case TVM_GETITEMRECT:
    case TVM_GETNEXTITEM:
      // A query the tree does not answer, for example one sent from another thread, still returns
      // 0 and never reaches the base handler.
      if (AnswerTreeViewQuery(Message)) return;
      Message.Result = 0;
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

void TVastTreeControl::WMMouse(TMessage& Message) {
  if (Message.Msg == WM_MOUSEMOVE && FLastHintRect.Width() > 0 &&
      !FLastHintRect.Contains(MessagePoint(Message.LParam))) {
    // Another cell: the hint machinery asks again.
    FLastHintRect = TRect{};
    if (Application->HintControl() == this) Application->CancelHint();
  }
  if (Message.Msg == WM_MOUSEMOVE) AskHintAgainIfMoved(MessagePoint(Message.LParam));
  // Focus is taken on any button press and on a left double click.
  const bool Down = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_MBUTTONDOWN ||
                    Message.Msg == WM_LBUTTONDBLCLK;
  // The platform's own handling (events) first; the tree's after.
  if (Down && !Focused() && CanFocus()) SetFocus();
  if (Message.Msg == WM_RBUTTONUP) {
    // The menu the platform shows now (WM_CONTEXTMENU) ends a rubber band.
    DoStateChange({}, {tsPopupMenuShown});
    if (PopupMenu() && IsMouseSelecting()) {
      DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
      InvalidateAll();
    }
  }
  // A double click is marked as one for the time of its handling,
  // however that ends.
  const TVastTreeState DblClick = Message.Msg == WM_LBUTTONDBLCLK   ? tsLeftDblClick
                                  : Message.Msg == WM_MBUTTONDBLCLK ? tsMiddleDblClick
                                  : Message.Msg == WM_RBUTTONDBLCLK ? tsRightDblClick
                                                                    : TVastTreeState{};
  const bool IsDblClick =
      Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK;
  // The scope sets the double-click state only when IsDblClick is true, and clears it when the
  // scope ends.
  const TTreeStateScope DoubleClick(*this, DblClick, IsDblClick);
  // The base handler raises the platform's mouse events first. The tree's own mouse handling
  // follows.
  TCustomControl::WndProc(Message);
  HandleMouseMessage(Message);
}

bool TVastTreeControl::WMContextMenu(TMessage& Message) {
  // A click that was to edit, clear or drag is over once a menu opens.
  KillTimer(EditTimer);
  DoStateChange({}, {tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending});
  if (HasState(tsPopupMenuShown)) {
    // The tree has shown its own menu for this gesture already.
    DoStateChange({}, {tsPopupMenuShown});
    Message.Result = 0;
    return true;
  }
  // False lets WndProc pass the message to the base, which shows the platform's menu.
  return false;
}

void TVastTreeControl::WMNCCalcSize(TMessage& Message) {
  // The base computes the system frame and scroll bars first. The border, bevel and header insets
  // are applied to the client rectangle that results. For example, a border width of 2 and bevels
  // of 2 on all edges take 4 pixels from each side.
  TCustomControl::WndProc(Message);
  auto* Client = reinterpret_cast<RECT*>(Message.LParam);
  const Integer BS = BevelSize();
  Client->left += FBorderWidth + (FBevelEdges.Contains(beLeft) ? BS : 0);
  Client->top += FBorderWidth + (FBevelEdges.Contains(beTop) ? BS : 0);
  Client->right -= FBorderWidth + (FBevelEdges.Contains(beRight) ? BS : 0);
  Client->bottom -= FBorderWidth + (FBevelEdges.Contains(beBottom) ? BS : 0);
  // The clamps keep the rectangle from inverting when the window is smaller than its frame.
  if (Client->right < Client->left) Client->right = Client->left;
  if (Client->bottom < Client->top) Client->bottom = Client->top;
  if (Header().Options().Contains(hoVisible)) {
    auto* R = reinterpret_cast<RECT*>(Message.LParam);
    // The header strip takes its height from the top of the client area, so the header lives in
    // the non-client area.
    R->top += Header().Height();
    if (R->top > R->bottom) R->top = R->bottom;
  }
}

void TVastTreeControl::WMNCPaint(TMessage& Message) {
  // Windows draws the standard frame and scroll bars first. The bevel, the border band and the
  // header go on top of them.
  DefaultHandler(Message);
  ComputeHeaderRect();
  const TWindowDC DC = TWindowDC::WholeWindow(FHandle);
  PaintBevelBorder(DC.Get());
  if (Header().Options().Contains(hoVisible)) PaintHeader(DC.Get(), FHeaderRect, -EffectiveOffsetX());
  Message.Result = 0;
}

void TVastTreeControl::WMPaint(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (Header().Options().Contains(hoVisible)) {
    ComputeHeaderRect();
    const TWindowDC DC = TWindowDC::WholeWindow(FHandle);
    // After the client paint, the header in the non-client strip is painted again through the
    // whole-window DC.
    PaintHeader(DC.Get(), FHeaderRect, -EffectiveOffsetX());
  }
}

void TVastTreeControl::WMPrint(TMessage& Message) {
  // With PRF_CHECKVISIBLE, a hidden window prints nothing.
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(FHandle)) return;
  // Painted here in full (frame, header, client at its place): the
  // default processing is not the same on every system, and the header
  // must not be painted over by it.
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  RECT Window;
  GetWindowRect(FHandle, &Window);
  if (Message.LParam & PRF_NONCLIENT) {
    // The frame rectangle starts at 0,0 of the target DC, which stands for the window's top-left
    // corner.
    RECT Frame{0, 0, Window.right - Window.left, Window.bottom - Window.top};
    const LONG ExStyle = GetWindowLongW(FHandle, GWL_EXSTYLE);
    if (ExStyle & WS_EX_CLIENTEDGE)
      DrawEdge(DC, &Frame, EDGE_SUNKEN, BF_RECT);
    else if (GetWindowLongW(FHandle, GWL_STYLE) & WS_BORDER)
      FrameRect(DC, &Frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PaintBevelBorder(DC);
    if (Header().Options().Contains(hoVisible)) {
      ComputeHeaderRect();
      PaintHeader(DC, FHeaderRect, -EffectiveOffsetX());
    }
  }
  if (Message.LParam & PRF_CLIENT) {
    POINT Origin{0, 0};
    ::ClientToScreen(FHandle, &Origin);
    TSavedDC Saved(DC);
    // The viewport origin moves to the client area's offset inside the window, so WM_PRINTCLIENT
    // painting at client 0,0 lands in place. TSavedDC restores the DC afterward.
    SetViewportOrgEx(DC, Origin.x - Window.left, Origin.y - Window.top, nullptr);
    ::SendMessageW(FHandle, WM_PRINTCLIENT, Message.WParam, Message.LParam);
  }
}

void TVastTreeControl::WMPrintClient(TMessage& Message) {
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(FHandle)) return;
  TCanvas Target;
  Target.SetHandle(reinterpret_cast<HDC>(Message.WParam));
  PaintClientArea(&Target, TRect{0, 0, ClientWidth(), ClientHeight()});
  // The handle is detached before the temporary canvas is destroyed, so the canvas does not keep
  // the caller's DC.
  Target.SetHandle(nullptr);
}

void TVastTreeControl::WMSize(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // tsSizing blocks re-entry: showing or hiding a scroll bar in UpdateScrollBars changes the
  // client size and sends WM_SIZE again.
  if (FHandle && !HasState(tsSizing) && !HasState(tsWindowCreating) && ClientHeight() > 0) {
    const TTreeStateScope Sizing(*this, tsSizing);
    Header().SetTreeBounds(Width(), TControl::Height(), ClientWidth(), ClientHeight());
    ComputeHeaderRect();
    UpdateScrollBars(true);
    // Without columns the edited cell is as wide as the window.
    if (IsEditing() && !Header().UseColumns()) UpdateEditBounds();
  }
}

// Offsets are the negative of the scroll position, so scrolling up adds to them. For example,
// OffsetY -100 with a line of 20 becomes -80 after SB_LINEUP. In right-to-left layout the
// horizontal direction flips, and a horizontal page leaves out the fixed columns.
void TVastTreeControl::WMScroll(TMessage& Message) {
  const bool Vertical = Message.Msg == WM_VSCROLL;
  const Integer Code = LOWORD(Message.WParam);
  const Integer RTL = (!Vertical && UseRightToLeftAlignment()) ? -1 : 1;
  TVTHeader& H = Header();
  const Integer Fixed = H.UseColumns() ? H.Columns().GetVisibleFixedWidth() : 0;
  const Integer Line = Vertical ? ScrollBarOptions().VerticalIncrement() : ScrollBarOptions().HorizontalIncrement();
  const Integer Page = Vertical ? ClientHeight() : ClientWidth() - Fixed;
  auto Move = [&](Integer Delta) {
    if (Vertical)
      SetOffsetY(OffsetY() + Delta);
    else
      SetOffsetX(OffsetX() + RTL * Delta);
  };
  switch (Code) {
    case SB_LINEUP:
      Move(Line);
      break;
    case SB_LINEDOWN:
      Move(-Line);
      break;
    case SB_PAGEUP:
      Move(Page);
      break;
    case SB_PAGEDOWN:
      Move(-Page);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      DoStateChange({tsThumbTracking});
      // The 32-bit track position comes from the bar itself.
      SCROLLINFO Info{};
      Info.cbSize = sizeof(Info);
      Info.fMask = SIF_TRACKPOS;
      GetScrollInfo(FHandle, Vertical ? SB_VERT : SB_HORZ, &Info);
      // Example in right-to-left layout: client 300, range 500 and track position 0 give OffsetX
      // -200.
      if (Vertical)
        SetOffsetY(-Info.nTrackPos);
      else
        SetOffsetX(UseRightToLeftAlignment() ? ClientWidth() - RangeX() + Info.nTrackPos : -Info.nTrackPos);
      break;
    }
    case SB_TOP:
      if (Vertical)
        SetOffsetY(0);
      else
        SetOffsetX(0);
      break;
    case SB_BOTTOM:
      if (Vertical)
        SetOffsetY(-static_cast<Integer>(RootNode()->TotalHeight));
      else
        SetOffsetX(-RangeX());
      break;
    case SB_ENDSCROLL:
      // The end of a scroll clears thumb tracking and brings the bars, and the vertical frame, up
      // to date.
      DoStateChange({}, {tsThumbTracking});
      if (Vertical) {
        UpdateScrollBars(true);
        RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
      } else {
        UpdateHorizontalScrollBar(true);
      }
      break;
    default:
      break;
  }
  Message.Result = 0;
}

void TVastTreeControl::WMMouseWheel(TMessage& Message) {
  EndWheelPanning();  // the wheel takes over from panning
  // One notch is 120, so a delta of 240 gives a factor of 2, and a negative delta scrolls down.
  const double Factor = static_cast<short>(HIWORD(Message.WParam)) / 120.0;
  const TShiftState Shift = MouseShiftState(Message.WParam);
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  Message.Result = 1;
  // The wheel scrolls vertically while the tree is taller than the client and Shift is up.
  // Otherwise it scrolls horizontally. Example: 3 lines, factor 1 and a node height of 18 raise
  // OffsetY by 54. Ctrl, or the page-scroll setting, moves one client height per notch.
  if (ClientHeight() < RangeY() && !Shift.Contains(ssShift)) {
    double Delta;
    if (Shift.Contains(ssCtrl) || Lines == WHEEL_PAGESCROLL)
      Delta = ClientHeight() * Factor;
    else
      Delta = Lines * Factor * DefaultNodeHeight();
    SetOffsetY(OffsetY() + static_cast<Integer>(Delta));
  } else {
    TVTHeader& H = Header();
    const Integer Fixed = H.UseColumns() ? H.Columns().GetVisibleFixedWidth() : 0;
    double Delta;
    if (Shift.Contains(ssCtrl) || Lines == WHEEL_PAGESCROLL)
      Delta = (ClientWidth() - Fixed) * Factor;
    else
      Delta = H.Columns().GetScrollWidth() * static_cast<double>(Lines) * Factor;
    SetOffsetX(OffsetX() + (UseRightToLeftAlignment() ? -1 : 1) * static_cast<Integer>(Delta));
  }
}

void TVastTreeControl::WMSetFocus(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // With no selection and ghosting on, nothing looks different, so no repaint is needed.
  if (SelectedCount() > 0 || !TreeOptions().PaintOptions().Contains(toGhostedIfUnfocused)) InvalidateAll();
}

void TVastTreeControl::WMKillFocus(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (HasState(tsHint)) Application->CancelHint();
  EndWheelPanning();
  // A search, a pending edit or a row-height drag does not outlive the
  // focus.
  TCustomVastStringTree::TimerFired(SearchTimer);
  DoStateChange(
      {}, {tsEditPending, tsNodeHeightTracking, tsNodeHeightTrackPending, tsIncrementalSearching, tsLeftButtonDown,
           tsMiddleButtonDown, tsOLEDragPending, tsRightButtonDown, tsScrolling, tsScrollPending, tsVCLDragPending});
  for (Cardinal Id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) KillTimer(Id);
  if (SelectedCount() > 0 || !TreeOptions().PaintOptions().Contains(toGhostedIfUnfocused))
    InvalidateAll();
  else if (FocusedNode())
    InvalidateNode(FocusedNode());
}

void TVastTreeControl::WMCancelMode(TMessage& Message) {
  // Cancel mode ends the search, kills every timer including the theme timer, and clears pending
  // gestures before the base handler runs.
  TCustomVastStringTree::TimerFired(SearchTimer);
  for (Cardinal Id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer, ThemeChangedTimer}) KillTimer(Id);
  DoStateChange({}, {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsIncrementalSearching,
                     tsOLEDragPending, tsVCLDragPending});
  TCustomControl::WndProc(Message);
}

void TVastTreeControl::WMGetObject(TMessage& Message) {
  // The tree's object and its item object are made on the first request
  // that finds a provider, and kept until the window goes.
  Message.Result = 0;
  TVTAccessibilityFactory& Factory = TVTAccessibilityFactory::GetAccessibilityFactory();
  if (!FAccessible) FAccessible.Reset(Factory.CreateIAccessible(this, nullptr, nullptr));
  if (!FAccessibleItem) FAccessibleItem.Reset(Factory.CreateIAccessible(this, FAccessible.Get(), nullptr));
  // Only OBJID_CLIENT is answered with the tree's object. Other object ids get 0.
  if (static_cast<LONG>(Message.LParam) == OBJID_CLIENT && FAccessible)
    Message.Result = LresultFromObject(IID_IAccessible, Message.WParam, FAccessible.Get());
}

void TVastTreeControl::WMNCDestroy(TMessage& Message) {
  // The accessible objects, theme handles and drop target are released before the base handler
  // lets the window go.
  FAccessibleItem.Reset();
  FAccessible.Reset();
  StopCacheValidation();
  KillTimer(ChangeTimer);
  KillTimer(StructureChangeTimer);
  FDottedBrush.Reset();
  CloseTreeThemes();
  RegisterDropTarget(false);
  TCustomControl::WndProc(Message);
}

bool TVastTreeControl::WMSetCursor(TMessage& Message) {
  // Only client-area cursor requests for this window are taken, and only with no screen-wide
  // cursor and no wheel panning or scrolling. Everything else returns false, and the base handler
  // answers.
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT &&
      Screen->Cursor() == crDefault && !HasState(tsWheelPanning) && !HasState(tsWheelScrolling)) {
    SetCursorFor(Message);
    return true;
  }
  return false;
}

void TVastTreeControl::WMThemeChanged(TMessage& Message) {
  DefaultHandler(Message);
  CloseTreeThemes();
  UpdateStyleEnabled();
  if (ThemeServicesEnabled() && TreeOptions().PaintOptions().Contains(toThemeAware))
    DoStateChange({tsUseThemes});
  else
    DoStateChange({}, {tsUseThemes});
  // A theme change the tree did not cause starts a 500 ms timer. SetTimer with the same id
  // restarts it, so a burst of changes gives one window rebuild in TimerFired.
  if (!FChangingTheme) SetTimer(ThemeChangedTimer, 500);
  FChangingTheme = false;
}

void TVastTreeControl::WMEnable(TMessage& Message) {
  DefaultHandler(Message);
  // Enabling or disabling repaints the frame and client, whose colours follow the enabled state.
  RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE);
}
