// The tree's mouse input under Wine, driven by window messages: clicks
// that select with Shift, Ctrl and the right button, pointer events and
// double clicks, the label as the only hit without full-row selection, the
// rubber band, context menus, check boxes, wheel panning and the hot row.
// Each state is saved as a picture.
#include <gtest/gtest.h>

#include <vector>

#include "TreeInputTest_win.h"
#include "treeview/VastTreePanning_win.h"
#include "vcl/Menus.h"

namespace {

TEST_F(TTreeInputTest, ClicksSelectWithShiftCtrlAndTheRightButton) {
  PVastNode A = Top(0);
  PVastNode File0 = Tree->GetFirstChild(A);
  Click(300, RowY(A));  // beside the label: the row's cell
  Click(60, RowY(A));
  EXPECT_EQ(Tree->FocusedNode(), A);
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{0}));
  Click(60, RowY(Tree->GetNextSibling(File0)->NextSibling), true);
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{0, 1, 2, 3}));
  Click(60, RowY(File0), false, true);
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{0, 2, 3}));
  PVastNode B = Top(1);
  Click(60, RowY(B), false, false, true);
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{Tree->AbsoluteIndex(B)}));
  EXPECT_EQ(Tree->FocusedNode(), B);
  // The focus rectangle and a hot row under the mouse.
  SendMessageW(Wnd(), WM_MOUSEMOVE, 0, Pt(60, RowY(Top(2))));
  EXPECT_EQ(Tree->HotNode(), Top(2));
  Screenshot(u"treeinput_selection_hot.bmp");
}

// With a change delay, a left click reports its selection later; a right
// click reports it at once, so that a context menu acts on the new one.
TEST_F(TTreeInputTest, ARightClickReportsItsSelectionAtOnce) {
  Tree->SetChangeDelay(5000);
  std::vector<PVastNode> Changed;
  Tree->OnChange = [&](TBaseVastTree*, PVastNode Node) { Changed.push_back(Node); };
  const Integer Empty = Tree->ClientHeight() - 5;  // below the rows
  // A right click on the free area drops the selection and says so at once.
  Click(60, RowY(Top(1)));
  Changed.clear();
  Click(60, Empty, false, false, true);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Changed, (std::vector<PVastNode>{nullptr}));
  EXPECT_FALSE(Tree->TreeStates().Contains(tsSynchMode));
  // A left click there says so after the delay.
  Click(60, RowY(Top(1)));
  Changed.clear();
  Click(60, Empty);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(Changed.empty());
  Tree->OnChange = nullptr;
}

// The tree's own enter and leave events, and the double-click states held
// while a double click is handled.
TEST_F(TTreeInputTest, PointerEventsAndDoubleClickStates) {
  int Entered = 0, Left = 0;
  Tree->TBaseVastTree::OnMouseEnter = [&](TBaseVastTree*) { ++Entered; };
  Tree->TBaseVastTree::OnMouseLeave = [&](TBaseVastTree*) { ++Left; };
  SendMessageW(Wnd(), WM_MOUSELEAVE, 0, 0);
  const int LeftBefore = Left;
  SendMessageW(Wnd(), WM_MOUSEMOVE, 0, Pt(60, RowY(Top(1))));
  EXPECT_EQ(Entered, 1);
  SendMessageW(Wnd(), WM_MOUSEMOVE, 0, Pt(61, RowY(Top(1))));
  EXPECT_EQ(Entered, 1);
  SendMessageW(Wnd(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Left, LeftBefore + 1);
  Tree->TBaseVastTree::OnMouseEnter = nullptr;
  Tree->TBaseVastTree::OnMouseLeave = nullptr;

  std::vector<TVastTreeStates> Seen;
  Tree->OnNodeDblClick = [&](TBaseVastTree* Sender, const THitInfo&) { Seen.push_back(Sender->TreeStates()); };
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toMiddleClickSelect});
  const struct {
    UINT Msg;
    WPARAM Keys;
    TVastTreeState State;
  } Cases[] = {{WM_LBUTTONDBLCLK, MK_LBUTTON, tsLeftDblClick},
               {WM_MBUTTONDBLCLK, MK_MBUTTON, tsMiddleDblClick},
               {WM_RBUTTONDBLCLK, MK_RBUTTON, tsRightDblClick}};
  for (const auto& C : Cases) {
    Seen.clear();
    SendMessageW(Wnd(), C.Msg, C.Keys, Pt(60, RowY(Top(3))));
    ASSERT_EQ(Seen.size(), 1u) << C.Msg;
    EXPECT_TRUE(Seen[0].Contains(C.State)) << C.Msg;
    EXPECT_FALSE(Tree->TreeStates().Contains(C.State)) << C.Msg;
  }
  // Without the option a middle double click leaves the nodes alone.
  O.SetSelectionOptions(O.SelectionOptions() - TVTSelectionOptions{toMiddleClickSelect});
  Seen.clear();
  SendMessageW(Wnd(), WM_MBUTTONDBLCLK, MK_MBUTTON, Pt(60, RowY(Top(3))));
  EXPECT_TRUE(Seen.empty());
  Tree->OnNodeDblClick = nullptr;
}

TEST_F(TTreeInputTest, OnlyTheLabelSelectsWithoutFullRowSelection) {
  PVastNode A = Top(0), File0 = Tree->GetFirstChild(A);
  // A point of File0's row in the main column with the given hit position.
  auto PointWith = [&](THitPosition Position) {
    for (Integer X = 0; X < 170; ++X) {
      THitInfo Hit;
      Tree->GetHitTestInfoAt(X, RowY(File0), true, Hit);
      if (Hit.HitNode == File0 && Hit.HitPositions.Contains(Position)) return X;
    }
    return -1;
  };
  const Integer Indent = PointWith(hiOnItemIndent), Beside = PointWith(hiOnItemRight);
  ASSERT_GE(Indent, 0);
  ASSERT_GE(Beside, 0);
  // Single selection: the indentation and the space beside the label
  // leave selection and focus alone.
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetSelectionOptions(O.SelectionOptions() - TVTSelectionOptions{toMultiSelect});
  Click(60, RowY(A));
  for (Integer X : {Indent, Beside}) {
    Click(X, RowY(File0));
    EXPECT_EQ(Tree->FocusedNode(), A) << X;
    EXPECT_EQ(Selected(), (std::vector<Cardinal>{0})) << X;
  }
  Click(PointWith(hiOnItemLabel), RowY(File0));
  EXPECT_EQ(Tree->FocusedNode(), File0);
  // Multiple selection: a press beside a selected label is a press on the
  // free area, which drops the whole selection.
  O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toMultiSelect});
  Click(60, RowY(A));
  Click(60, RowY(File0), false, true);
  ASSERT_EQ(Selected(), (std::vector<Cardinal>{0, 1}));
  Click(Beside, RowY(File0));
  EXPECT_TRUE(Selected().empty());
}

TEST_F(TTreeInputTest, RubberBandSelectsTheRowsItCovers) {
  const Integer Y0 = RowY(Tree->GetFirstChild(Top(0))) - 4, Y1 = RowY(Top(1));
  SendMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, Pt(300, Y0));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(280, Y0 + 20));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(40, Y1));
  EXPECT_TRUE(Tree->IsMouseSelecting());
  // The band is drawn only while the button is down, as GetKeyState sees it.
  BYTE State[256];
  GetKeyboardState(State);
  State[VK_LBUTTON] = 0x80;
  SetKeyboardState(State);
  Tree->Invalidate();
  Screenshot(u"treeinput_rubber_band.bmp");
  State[VK_LBUTTON] = 0;
  SetKeyboardState(State);
  SendMessageW(Wnd(), WM_LBUTTONUP, 0, Pt(40, Y1));
  EXPECT_FALSE(Tree->IsMouseSelecting());
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{1, 2, 3, 4, 5}));
}

TEST_F(TTreeInputTest, ARubberBandInTheBottomBandScrollsTheRows) {
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetAutoOptions(O.AutoOptions() + TVTAutoOptions{toAutoScroll});
  Tree->SetRootNodeCount(60);
  Tree->SetAutoScrollDelay(10);
  Pump(50);
  const Integer CH = Tree->ClientHeight();
  SendMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, Pt(300, 30));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(280, 60));
  // The pointer rests inside the window, in the band along its bottom.
  const TPoint S = ScreenPt(40, CH - 3);
  SetCursorPos(S.X, S.Y);
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(40, CH - 3));
  EXPECT_TRUE(Tree->ScrollDirections().Contains(sdDown));
  Pump(300);
  EXPECT_LT(Tree->OffsetY(), 0);
  SendMessageW(Wnd(), WM_LBUTTONUP, 0, Pt(40, CH - 3));
  EXPECT_GT(Tree->SelectedCount(), static_cast<Cardinal>(CH / 18));
  SetCursorPos(0, 0);
}

// Menus opened by a test count themselves and close a moment later.
int OpenedMenus = 0;
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  EndMenu();
}
void CountAndCloseMenu(TObject*) {
  ++OpenedMenus;
  SetTimer(nullptr, 0, 30, CloseMenu);
}

TEST_F(TTreeInputTest, ContextMenusOpenOnceAndCancelAClickEdit) {
  TPopupMenu Menu(nullptr);
  auto* Item = new TMenuItem(&Menu);
  Item->SetCaption(u"Rename");
  Menu.Items()->Add(Item);
  Menu.OnPopup = CountAndCloseMenu;
  Tree->SetEditDelay(50);
  PVastNode C = Top(2);
  // The control's own menu: a right click on the selected row opens it
  // once, and the click does not go on to edit the row afterwards.
  Tree->SetPopupMenu(&Menu);
  Click(60, RowY(C));
  Pump(600);  // no double click
  OpenedMenus = 0;
  Click(60, RowY(C), false, false, true);
  Pump(400);
  EXPECT_EQ(OpenedMenus, 1);
  EXPECT_FALSE(Tree->IsEditing());
  // The context-menu key opens it once too.
  OpenedMenus = 0;
  SendMessageW(Wnd(), WM_KEYDOWN, VK_APPS, 1);
  SendMessageW(Wnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Wnd()), -1);
  SendMessageW(Wnd(), WM_KEYUP, VK_APPS, 0xC0000001);
  Pump(100);
  EXPECT_EQ(OpenedMenus, 1);
  // Without one, the tree asks for a menu for the clicked row.
  Tree->SetPopupMenu(nullptr);
  PVastNode AskedFor = nullptr;
  Tree->OnGetPopupMenu = [&](TBaseVastTree*, PVastNode Node, TColumnIndex, const TPoint&, bool&, TPopupMenu*& P) {
    AskedFor = Node;
    P = &Menu;
  };
  OpenedMenus = 0;
  Click(60, RowY(Top(3)), false, false, true);
  Pump(400);
  EXPECT_EQ(OpenedMenus, 1);
  EXPECT_EQ(AskedFor, Top(3));
  EXPECT_EQ(Menu.PopupComponent, static_cast<TComponent*>(Tree));
  EXPECT_FALSE(Tree->IsEditing());
  Tree->OnGetPopupMenu = nullptr;
}

TEST_F(TTreeInputTest, CheckBoxesPropagateToTriStateParents) {
  PVastNode A = Top(0);
  Tree->ValidateChildren(A, false);
  PVastNode File0 = Tree->GetFirstChild(A);
  TVTOffsets O;
  Tree->GetOffsets(File0, O, ofsStateImage, 0);
  const Integer BoxX = O[ofsCheckBox] + 4;
  THitInfo Hit;
  Tree->GetHitTestInfoAt(BoxX, RowY(File0), true, Hit);
  ASSERT_TRUE(Hit.HitPositions.Contains(hiOnItemCheckbox));
  Click(BoxX, RowY(File0));
  EXPECT_EQ(File0->CheckState, csCheckedNormal);
  EXPECT_EQ(A->CheckState, csMixedNormal);
  Screenshot(u"treeinput_checks_mixed.bmp");
  // Checking the folder checks all its files.
  Tree->GetOffsets(A, O, ofsStateImage, 0);
  Click(O[ofsCheckBox] + 4, RowY(A));
  EXPECT_EQ(A->CheckState, csCheckedNormal);
  for (PVastNode N = A->FirstChild; N; N = N->NextSibling) EXPECT_EQ(N->CheckState, csCheckedNormal);
  // Space on the focused file unchecks it; the folder turns mixed again.
  Click(60, RowY(File0->NextSibling));
  EXPECT_TRUE(Tree->GetSelected(File0->NextSibling));
  Key(VK_SPACE);
  EXPECT_TRUE(Tree->GetSelected(File0->NextSibling));
  EXPECT_EQ(File0->NextSibling->CheckState, csUncheckedNormal);
  EXPECT_EQ(A->CheckState, csMixedNormal);
  // A right click on a check box neither toggles nor selects.
  Tree->GetOffsets(File0, O, ofsStateImage, 0);
  Click(O[ofsCheckBox] + 4, RowY(File0), false, false, true);
  EXPECT_EQ(File0->CheckState, csCheckedNormal);
  EXPECT_TRUE(Tree->GetSelected(File0->NextSibling));
  Screenshot(u"treeinput_checks.bmp");
}

TEST_F(TTreeInputTest, WheelAndMiddleButtonPanning) {
  Tree->FullExpand();
  const Integer Before = Tree->OffsetY();
  SendMessageW(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), ScreenLParam(60, 60));
  EXPECT_LT(Tree->OffsetY(), Before);
  EXPECT_NE(Tree->TopNode(), Top(0));
  Screenshot(u"treeinput_wheel_scrolled.bmp");
  SendMessageW(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), ScreenLParam(60, 60));
  EXPECT_EQ(Tree->OffsetY(), Before);
  // The middle button opens the panning window at the click point.
  SendMessageW(Wnd(), WM_MBUTTONDOWN, MK_MBUTTON, Pt(150, 100));
  ASSERT_TRUE(Tree->IsPanning());
  HWND Panning = Tree->PanningWindow();
  ASSERT_NE(Panning, nullptr);
  RECT R;
  GetWindowRect(Panning, &R);
  const TPoint Centre = ScreenPt(150, 100);
  EXPECT_EQ(R.left, Centre.X - 16);
  EXPECT_EQ(R.right - R.left, 32);
  // Its shape is the round picture: the corners are outside it.
  HRGN Region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Panning, Region), ERROR);
  EXPECT_FALSE(PtInRegion(Region, 0, 0));
  EXPECT_TRUE(PtInRegion(Region, 16, 16));
  DeleteObject(Region);
  Screenshot(u"treeinput_panning.bmp");
  // 20 pixels below the origin the view moves 12 pixels a tick.
  SendMessageW(Wnd(), WM_MOUSEMOVE, 0, Pt(150, 120));
  EXPECT_TRUE(Tree->ScrollDirections().Contains(sdDown));
  const TPoint Below = ScreenPt(150, 120);
  SetCursorPos(Below.X, Below.Y);
  const Integer Start = Tree->OffsetY();
  SendMessageW(Wnd(), WM_TIMER, ScrollTimer, 0);
  EXPECT_EQ(Tree->OffsetY(), Start - 12);
  SendMessageW(Wnd(), WM_MBUTTONDOWN, MK_MBUTTON, Pt(150, 120));
  EXPECT_FALSE(Tree->IsPanning());
  EXPECT_EQ(Tree->PanningWindow(), nullptr);
  // A wheel notch ends panning too, and scrolls as usual.
  SendMessageW(Wnd(), WM_MBUTTONDOWN, MK_MBUTTON, Pt(150, 100));
  SendMessageW(Wnd(), WM_MBUTTONUP, 0, Pt(150, 100));
  ASSERT_TRUE(Tree->IsPanning());
  const Integer BeforeWheel = Tree->OffsetY();
  SendMessageW(Wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), ScreenLParam(150, 100));
  EXPECT_FALSE(Tree->IsPanning());
  EXPECT_EQ(Tree->PanningWindow(), nullptr);
  EXPECT_LT(Tree->OffsetY(), BeforeWheel);
}

// An exception in the panning window's handler stops at the window: it
// goes to the application's handler, the window keeps serving messages, and
// it goes with its object.
TEST(PanningWindow, HandlerExceptionsGoToTheApplication) {
  Application->Initialize();
  std::vector<String> Errors;
  Application->OnException = [&](TObject*, Exception& E) { Errors.push_back(E.Message()); };
  const TGdiObject Image = CreatePanningBitmap(pcMoveAll);
  constexpr UINT Raise = WM_APP + 7;
  int Raised = 0;
  HWND Handle = nullptr;
  {
    TPanningWindow Window(nullptr, TPoint{100, 100}, Image.Get(), [&](TMessage& M) {
      if (M.Msg == Raise) {
        ++Raised;
        throw Exception(u"painting failed");
      }
      M.Result = DefWindowProcW(Handle, M.Msg, M.WParam, M.LParam);
    });
    Handle = Window.Handle();
    ASSERT_NE(Handle, nullptr);
    SendMessageW(Handle, Raise, 0, 0);
    SendMessageW(Handle, Raise, 0, 0);
    EXPECT_EQ(Raised, 2);
    EXPECT_EQ(Errors, (std::vector<String>{u"painting failed", u"painting failed"}));
    EXPECT_TRUE(IsWindow(Handle));
  }
  EXPECT_FALSE(IsWindow(Handle));
  Application->OnException = nullptr;
}

TEST_F(TTreeInputTest, TheHotRowFollowsAScrollUnderARestingPointer) {
  Tree->FullExpand();
  const Integer Y = 2 * 18 + 9;
  const TPoint Resting = ScreenPt(60, Y);
  SetCursorPos(Resting.X, Resting.Y);
  SendMessageW(Wnd(), WM_MOUSEMOVE, 0, Pt(60, Y));
  Integer Top = 0;
  EXPECT_EQ(Tree->HotNode(), Tree->GetNodeAt(0, Y, true, Top));
  SendMessageW(Wnd(), WM_VSCROLL, SB_LINEDOWN, 0);
  ASSERT_LT(Tree->OffsetY(), 0);
  EXPECT_EQ(Tree->HotNode(), Tree->GetNodeAt(0, Y, true, Top));
  // Leaving the tree: no hot row, and OnHotChange hears of it.
  PVastNode From = nullptr, To = Tree->HotNode();
  Tree->OnHotChange = [&](TBaseVastTree*, PVastNode Old, PVastNode New) {
    From = Old;
    To = New;
  };
  const PVastNode Hot = Tree->HotNode();
  SendMessageW(Wnd(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Tree->HotNode(), nullptr);
  EXPECT_EQ(From, Hot);
  EXPECT_EQ(To, nullptr);
  Tree->OnHotChange = nullptr;
}

}  // namespace
