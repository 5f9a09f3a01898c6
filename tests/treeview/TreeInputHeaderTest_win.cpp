// The tree's header under Wine, driven by window messages: click sorting,
// splitters that resize and fit, Escape in column and width drags, the
// split cursors, the column drag with its image, the column menus, hot heads
// with check boxes and a cut caption's hint. Each state is saved as a
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TreeInputTest_win.h"
#include "treeview/VastTreeDragImage_win.h"
#include "treeview/VastTreeHeaderPopup_win.h"
#include "treeview/VastTreeHint_win.h"
#include "vcl/Menus.h"
#include "vcl/Pictures.h"

namespace {

TEST_F(TTreeInputTest, HeaderClickSortsAndSplittersResizeAndFit) {
  TVTHeader& H = Tree->Header();
  H.SetOptions(H.Options() + TVTHeaderOptions{hoHeaderClickAutoSort});
  std::vector<TColumnIndex> Clicked;
  Tree->OnHeaderClick = [&](TVTHeader*, const TVTHeaderHitInfo& Info) { Clicked.push_back(Info.Column); };
  const Integer HeadY = -H.Height() / 2;
  auto HeaderClick = [&](Integer X) {
    SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(X, HeadY));
    SendMessageW(Wnd(), WM_NCLBUTTONUP, HTBORDER, ScreenLParam(X, HeadY));
  };
  // A click on a head that cannot be dragged focuses the tree.
  H.SetOptions(H.Options() - TVTHeaderOptions{hoDrag});
  SetFocus(Form->Handle());
  ASSERT_NE(GetFocus(), Wnd());
  HeaderClick(200);  // "Size"
  EXPECT_EQ(GetFocus(), Wnd());
  H.SetOptions(H.Options() + TVTHeaderOptions{hoDrag});
  EXPECT_EQ(H.SortColumn(), 1);
  EXPECT_EQ(H.SortDirection(), sdAscending);
  HeaderClick(200);
  EXPECT_EQ(H.SortDirection(), sdDescending);
  HeaderClick(200);
  EXPECT_EQ(H.SortDirection(), sdAscending);
  EXPECT_EQ(Clicked, (std::vector<TColumnIndex>{1, 1, 1}));
  Screenshot(u"treeinput_header_sorted.bmp");

  // The splitter at the right edge of "Name" (x = 170) reacts within the
  // tolerance, and a drag makes the column 40 pixels wider.
  SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(172, HeadY));
  EXPECT_TRUE(H.States().Contains(hsColumnWidthTrackPending));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(180, HeadY));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(212, HeadY));
  EXPECT_TRUE(H.States().Contains(hsColumnWidthTracking));
  EXPECT_EQ(H.Columns()[0].Width(), 212);
  Screenshot(u"treeinput_splitter_tracking.bmp");
  SendMessageW(Wnd(), WM_LBUTTONUP, 0, Pt(212, HeadY));
  EXPECT_EQ(H.Columns()[0].Width(), 212);
  EXPECT_TRUE(H.States().Empty());

  // A double click on the splitter of "Size" fits it to its widest text.
  const Integer SizeRight = 212 + 60;
  SendMessageW(Wnd(), WM_NCLBUTTONDBLCLK, HTBORDER, ScreenLParam(SizeRight + 1, HeadY));
  EXPECT_EQ(H.Columns()[1].Width(), Tree->GetMaxColumnWidth(1));
  EXPECT_GT(H.Columns()[1].Width(), 60);
  Screenshot(u"treeinput_column_autofit.bmp");
}

// Escape ends a column drag where it is (no move) and a width drag with
// the width reached so far.
TEST_F(TTreeInputTest, EscapeEndsColumnDragsAndWidthTracking) {
  TVTHeader& H = Tree->Header();
  const Integer HeadY = -H.Height() / 2;
  int Dragged = 0, DraggedOut = 0;
  Tree->OnHeaderDragged = [&](TVTHeader*, TColumnIndex, Integer) { ++Dragged; };
  Tree->OnHeaderDraggedOut = [&](TVTHeader*, TColumnIndex, TPoint) { ++DraggedOut; };
  SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(60, HeadY));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(80, HeadY));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(320, HeadY));
  ASSERT_TRUE(H.States().Contains(hsDragging));
  EXPECT_EQ(H.Columns().DropTarget(), 2);
  Key(VK_ESCAPE);
  EXPECT_TRUE(H.States().Empty());
  EXPECT_EQ(Tree->HeaderDragImage(), nullptr);
  EXPECT_EQ(H.Columns().DropTarget(), NoColumn);
  EXPECT_EQ(GetCapture(), nullptr);
  SendMessageW(Wnd(), WM_LBUTTONUP, 0, Pt(320, HeadY));
  EXPECT_EQ(H.Columns()[0].Position(), 0u);
  EXPECT_EQ(Dragged + DraggedOut, 0);
  Screenshot(u"treeinput_column_drag_escaped.bmp");

  std::vector<TColumnIndex> After;
  H.OnAfterColumnWidthTracking = [&](TVTHeader*, TColumnIndex Column) { After.push_back(Column); };
  SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(171, HeadY));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(180, HeadY));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(200, HeadY));
  ASSERT_TRUE(H.States().Contains(hsColumnWidthTracking));
  Key(VK_ESCAPE);
  EXPECT_TRUE(H.States().Empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(After, (std::vector<TColumnIndex>{0}));
  // Later moves no longer track.
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(260, HeadY));
  SendMessageW(Wnd(), WM_LBUTTONUP, 0, Pt(260, HeadY));
  EXPECT_EQ(H.Columns()[0].Width(), 200);
  Screenshot(u"treeinput_width_tracking_escaped.bmp");
  H.OnAfterColumnWidthTracking = nullptr;
}

// The cursor the tree sets for the pointer resting at client point (X, Y).
HCURSOR CursorAt(TVastStringTree* Tree, Integer X, Integer Y, WORD HitCode) {
  const TPoint S = Tree->ClientToScreen(TPoint{X, Y});
  SetCursorPos(S.X, S.Y);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  SendMessageW(Tree->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Tree->Handle()),
               MAKELPARAM(HitCode, WM_MOUSEMOVE));
  return GetCursor();
}

TEST_F(TTreeInputTest, EdgesThatResizeShowTheSplitCursors) {
  TVTHeader& H = Tree->Header();
  H.SetOptions(H.Options() + TVTHeaderOptions{hoHeightResize});
  H.Columns()[0].SetOptions(H.Columns()[0].Options() + TVTColumnOptions{coFixed});
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetMiscOptions(O.MiscOptions() + TVTMiscOptions{toNodeHeightResize});
  const HCURSOR Arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR ColumnSplit = Screen->Cursors(crHeaderSplit), RowSplit = Screen->Cursors(crVertSplit);
  // Both are our own, distinct, with the hot spot in the middle.
  EXPECT_NE(ColumnSplit, Arrow);
  EXPECT_NE(RowSplit, Arrow);
  EXPECT_NE(ColumnSplit, RowSplit);
  ICONINFO Info{};
  ASSERT_TRUE(GetIconInfo(ColumnSplit, &Info));
  EXPECT_EQ(Info.xHotspot, 16u);
  EXPECT_EQ(Info.yHotspot, 16u);
  DeleteObject(Info.hbmMask);
  DeleteObject(Info.hbmColor);
  {
    // Both cursors over a grey field, to be looked at.
    TBitmap Shot(80, 40);
    TCanvas* C = Shot.Canvas();
    C->Brush()->SetColor(static_cast<TColor>(0xA0A0A0));
    C->FillRect(TRect{0, 0, 80, 40});
    DrawIconEx(C->Handle(), 4, 4, ColumnSplit, 32, 32, 0, nullptr, DI_NORMAL);
    DrawIconEx(C->Handle(), 44, 4, RowSplit, 32, 32, 0, nullptr, DI_NORMAL);
    Shot.SetPixelFormat(pf24bit);
    Shot.SaveToFile(u"treeinput_split_cursors.bmp");
  }

  const Integer HeadY = -H.Height() / 2;
  EXPECT_EQ(CursorAt(Tree, 171, HeadY, HTBORDER), ColumnSplit) << "the edge of Name";
  EXPECT_EQ(CursorAt(Tree, 60, HeadY, HTBORDER), Arrow) << "the middle of Name";
  EXPECT_EQ(CursorAt(Tree, 60, -1, HTBORDER), RowSplit) << "the header's lower edge";
  const TRect Row = Tree->GetDisplayRect(Top(1), 0, false);
  EXPECT_EQ(CursorAt(Tree, 60, Row.Bottom - 1, HTCLIENT), RowSplit) << "a row's lower edge";
  EXPECT_EQ(CursorAt(Tree, 60, (Row.Top + Row.Bottom) / 2, HTCLIENT), Arrow) << "inside the row";
  SetCursorPos(0, 0);
}

TEST_F(TTreeInputTest, ColumnDragShowsItsImageAndMovesTheColumn) {
  TVTHeader& H = Tree->Header();
  Integer Dragged = -1, OldPos = -1;
  Tree->OnHeaderDragged = [&](TVTHeader*, TColumnIndex Column, Integer Old) {
    Dragged = Column;
    OldPos = Old;
  };
  const Integer HeadY = -H.Height() / 2;
  SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(60, HeadY));
  EXPECT_TRUE(H.States().Contains(hsDragPending));
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(80, HeadY));
  EXPECT_TRUE(H.States().Contains(hsDragging));
  ASSERT_NE(Tree->HeaderDragImage(), nullptr);
  EXPECT_TRUE(Tree->HeaderDragImage()->Visible());
  // Over the right half of "Kind" (230..350).
  SendMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, Pt(320, HeadY));
  EXPECT_EQ(H.Columns().DropTarget(), 2);
  EXPECT_FALSE(H.Columns().DropBefore());
  const TRect Image = Tree->HeaderDragImage()->GetDragImageRect();
  EXPECT_EQ(Image.Width(), 170);
  // A column's picture is not faded: the constant alpha 140 everywhere,
  // over a darkened copy of the head.
  const TVTDragImage* ColumnImage = Tree->HeaderDragImage();
  EXPECT_FALSE(ColumnImage->Fade());
  EXPECT_EQ(ColumnImage->PreBlendBias(), -50);
  EXPECT_EQ(ColumnImage->PixelAlpha(5, 5), 140);
  EXPECT_EQ(ColumnImage->PixelAlpha(Image.Width() / 2, Image.Height() / 2), 140);
  EXPECT_EQ(ColumnImage->PixelAlpha(Image.Width() - 1, Image.Height() - 1), 140);
  Screenshot(u"treeinput_column_drag.bmp");
  SendMessageW(Wnd(), WM_LBUTTONUP, 0, Pt(320, HeadY));
  EXPECT_EQ(Dragged, 0);
  EXPECT_EQ(OldPos, 0);
  EXPECT_EQ(H.Columns()[0].Position(), 2u);
  EXPECT_EQ(Tree->HeaderDragImage(), nullptr);
  Screenshot(u"treeinput_column_dropped.bmp");
}

TEST_F(TTreeInputTest, HeaderColumnMenuListsTheColumns) {
  TVTHeaderPopupMenu Menu(nullptr);
  Menu.PopupComponent = Tree;
  auto Captions = [&] {
    std::vector<std::string> Result;
    for (Integer I = 0; I < Menu.Items()->Count(); ++I) {
      TMenuItem* Item = Menu.Items()->Items(I);
      const String& C = Item->Caption();
      Result.push_back(std::string(C.begin(), C.end()) + (Item->Checked() ? "+" : "") + (Item->Enabled() ? "" : "!"));
    }
    return Result;
  };
  Menu.RebuildMenu();
  Menu.RebuildMenu();  // twice: nothing doubles
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Size &Column to Fit", "Size &All Columns to Fit", "-", "Name+",
                                                  "Size+", "Kind+"}));
  // One visible column left: its item is disabled unless hiding all is allowed.
  TVastTreeColumns& Cols = Tree->Header().Columns();
  for (TColumnIndex C : {1, 2}) Cols[C].SetOptions(Cols[C].Options() - TVTColumnOptions{coVisible});
  Menu.SetOptions({});
  Menu.RebuildMenu();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Name+!", "Size", "Kind"}));
  Menu.SetOptions({poAllowHideAll});
  Menu.RebuildMenu();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Name+", "Size", "Kind"}));
  // A column left out of the menu; display order unless the original order is asked for.
  Menu.OnAddHeaderPopupItem = [](const TBaseVastTree*, TColumnIndex Column, TAddPopupItemType& Cmd) {
    if (Column == 1) Cmd = apHidden;
  };
  Cols[0].SetPosition(2);
  Menu.RebuildMenu();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Kind", "Name+"}));
  Menu.SetOptions({poAllowHideAll, poOriginalOrder});
  Menu.RebuildMenu();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Name+", "Kind"}));
  // Clicking an item toggles its column.
  Menu.Items()->Items(1)->Click();
  EXPECT_TRUE(Cols[2].Options().Contains(coVisible));
}

// The automatic column menu: a right click on the header opens it; picked
// from the keyboard, its last item hides the last column.
struct TMenuScript {
  HWND Form = nullptr;
  bool Opened = false;
};
TMenuScript MenuScript;
void CALLBACK PickLastMenuItem(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  MenuScript.Opened = true;
  // The open menu as the screen shows it, over the form.
  testsupport::ScreenImageOfWindow(MenuScript.Form, SRCCOPY | CAPTUREBLT)
      ->SaveToFile(u"treeinput_header_column_menu.bmp");
  // The menu's loop reads the keys of this thread, whichever window they name.
  PostMessageW(MenuScript.Form, WM_KEYDOWN, VK_END, 1);
  PostMessageW(MenuScript.Form, WM_KEYDOWN, VK_RETURN, 1);
}

TEST_F(TTreeInputTest, ARightClickOnTheHeaderOpensTheColumnMenu) {
  TVTHeader& H = Tree->Header();
  H.SetOptions(H.Options() + TVTHeaderOptions{hoAutoColumnPopupMenu});
  TVastTreeColumns& Cols = H.Columns();
  ASSERT_TRUE(Cols[2].Options().Contains(coVisible));
  std::vector<TColumnIndex> Changed;
  Tree->OnColumnVisibilityChanged = [&](TBaseVastTree*, TColumnIndex Column, bool) { Changed.push_back(Column); };
  MenuScript = TMenuScript{Form->Handle(), false};
  SetTimer(nullptr, 0, 150, PickLastMenuItem);
  const Integer HeadY = -H.Height() / 2;
  SendMessageW(Wnd(), WM_NCRBUTTONDOWN, HTBORDER, ScreenLParam(60, HeadY));
  SendMessageW(Wnd(), WM_NCRBUTTONUP, HTBORDER, ScreenLParam(60, HeadY));
  Pump(100);
  EXPECT_TRUE(MenuScript.Opened);
  EXPECT_FALSE(Cols[2].Options().Contains(coVisible));
  EXPECT_EQ(Changed, (std::vector<TColumnIndex>{2}));
  Screenshot(u"treeinput_header_column_hidden.bmp");
  Tree->OnColumnVisibilityChanged = nullptr;
}

int DarkPixels(TBitmap& B, const TRect& R) {
  int N = 0;
  for (Integer Y = R.Top; Y < R.Bottom; ++Y)
    for (Integer X = R.Left; X < R.Right; ++X) {
      const TColor C = B.Canvas()->Pixel(X, Y);
      if ((C & 0xFF) < 0x60 && ((C >> 8) & 0xFF) < 0x60 && ((C >> 16) & 0xFF) < 0x60) ++N;
    }
  return N;
}

TEST_F(TTreeInputTest, HeadsLightUpUnderThePointerAndTheirCheckBoxesClick) {
  TVTHeader& H = Tree->Header();
  TVastTreeColumns& Cols = H.Columns();
  const Integer HeadY = -H.Height() / 2;
  // "Size" in the window: its caption's area inside the edges.
  POINT Origin{0, 0};
  ClientToScreen(Wnd(), &Origin);
  RECT Window;
  GetWindowRect(Wnd(), &Window);
  const Integer CX = Origin.x - Window.left, HY = Origin.y - Window.top - H.Height();
  const TRect Caption{CX + 170 + 4, HY + 4, CX + 230 - 4, HY + H.Height() - 4};
  ASSERT_GT(DarkPixels(*testsupport::WindowSurfaceImage(Wnd()), Caption), 5);
  // Hovered, the caption is drawn in the hot colour at once, with nothing
  // else repainting the header.
  SendMessageW(Wnd(), WM_NCMOUSEMOVE, HTBORDER, ScreenLParam(200, HeadY));
  EXPECT_EQ(Cols.HoverIndex(), 1);
  EXPECT_EQ(DarkPixels(*testsupport::WindowSurfaceImage(Wnd()), Caption), 0);
  // The pointer leaves: the header's timer puts it back.
  const TPoint Away = ScreenPt(200, 200);
  SetCursorPos(Away.X, Away.Y);
  SendMessageW(Wnd(), WM_TIMER, HeaderTimer, 0);
  EXPECT_EQ(Cols.HoverIndex(), NoColumn);
  Tree->Update();
  EXPECT_GT(DarkPixels(*testsupport::WindowSurfaceImage(Wnd()), Caption), 5);

  // A check box in a head: a click on it changes its state and does not sort.
  H.SetOptions(H.Options() + TVTHeaderOptions{hoShowImages, hoHeaderClickAutoSort});
  Cols[1].SetCheckBox(true);
  Tree->Update();
  ASSERT_TRUE(Cols[1].HasImage());
  std::vector<TVTHeaderHitInfo> Clicks;
  Tree->OnHeaderClick = [&](TVTHeader*, const TVTHeaderHitInfo& Info) { Clicks.push_back(Info); };
  const TRect Box = Cols[1].ImageRect();
  const Integer BoxX = (Box.Left + Box.Right) / 2, BoxY = (Box.Top + Box.Bottom) / 2 - H.Height();
  SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(BoxX, BoxY));
  EXPECT_TRUE(Cols.CheckBoxHit());
  SendMessageW(Wnd(), WM_NCLBUTTONUP, HTBORDER, ScreenLParam(BoxX, BoxY));
  EXPECT_EQ(Cols[1].CheckState(), csCheckedNormal);
  EXPECT_EQ(H.SortColumn(), NoColumn);
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0].Column, 1);
  EXPECT_TRUE(Clicks[0].HitPosition.Contains(hhiOnCheckbox));
  EXPECT_TRUE(Clicks[0].HitPosition.Contains(hhiOnIcon));
  Screenshot(u"treeinput_header_check.bmp");
  // The caption beside it sorts as before; the box keeps its state.
  SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(Box.Right + 20, HeadY));
  SendMessageW(Wnd(), WM_NCLBUTTONUP, HTBORDER, ScreenLParam(Box.Right + 20, HeadY));
  EXPECT_EQ(H.SortColumn(), 1);
  EXPECT_EQ(Cols[1].CheckState(), csCheckedNormal);
  EXPECT_FALSE(Clicks.back().HitPosition.Contains(hhiOnCheckbox));
  SendMessageW(Wnd(), WM_NCLBUTTONDOWN, HTBORDER, ScreenLParam(BoxX, BoxY));
  SendMessageW(Wnd(), WM_NCLBUTTONUP, HTBORDER, ScreenLParam(BoxX, BoxY));
  EXPECT_EQ(Cols[1].CheckState(), csUncheckedNormal);
}

TEST_F(TTreeInputTest, ACutHeadCaptionShowsAsTheHeadsHint) {
  Tree->SetShowHint(true);
  TVTHeader& H = Tree->Header();
  H.Columns()[1].SetWidth(24);  // "Size" does not fit
  const Integer HeadY = -H.Height() / 2;
  Application->CancelHint();
  const TPoint Over = ScreenPt(180, HeadY);
  SetCursorPos(Over.X, Over.Y);
  // The header is frame: its moves reach the hint machinery all the same.
  SendMessageW(Wnd(), WM_NCMOUSEMOVE, HTBORDER, MAKELPARAM(Over.X, Over.Y));
  EXPECT_EQ(Application->HintControl(), Tree);
  Application->ActivateHint(Over);
  auto* Window = dynamic_cast<TVastTreeHintWindow*>(Application->HintWindow());
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
  EXPECT_EQ(Window->HintData().HintText, u"Size");
  Screenshot(u"treeinput_header_hint.bmp");
  Application->CancelHint();
  // "Name" fits its head: no hint there.
  const TPoint Name = ScreenPt(60, HeadY);
  SetCursorPos(Name.X, Name.Y);
  SendMessageW(Wnd(), WM_NCMOUSEMOVE, HTBORDER, MAKELPARAM(Name.X, Name.Y));
  Application->ActivateHint(Name);
  EXPECT_FALSE(Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle()));
  Application->CancelHint();
}

// Columns whose hook may refuse a splitter before the header's event is
// asked, and note the columns they were asked about.
class TRefusingColumns : public TVastTreeColumns {
public:
  using TVastTreeColumns::TVastTreeColumns;
  std::vector<TColumnIndex> Asked;
  TColumnIndex Refused = NoColumn;

protected:
  void DoCanSplitterResizeColumn(const TPoint& P, TColumnIndex Column, bool& Allowed) override {
    Asked.push_back(Column);
    if (Column == Refused)
      Allowed = false;
    else
      TVastTreeColumns::DoCanSplitterResizeColumn(P, Column, Allowed);
  }
};
class TRefusingHeader : public TVTHeader {
public:
  using TVTHeader::TVTHeader;
  TVastTreeColumnsClass ColumnCollectionClass() const override { return &TVTHeader::MakeColumns<TRefusingColumns>; }
};
class TRefusingTree : public TVastStringTree {
public:
  using TVastStringTree::TVastStringTree;
  TVTHeaderClass HeaderClass() const override { return &TVTHeader::Make<TRefusingHeader>; }
};

class TSplitterForm : public TForm {
public:
  explicit TSplitterForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Tree splitters");
    SetClientSize(360, 160);
    SetLeft(40);
    SetTop(40);
    Tree = new TRefusingTree(this);
    Tree->SetAlign(alClient);
    TVTHeader& H = Tree->Header();
    for (Integer W : {120, 100}) H.Columns().Add()->SetWidth(W);
    H.SetOptions(H.Options() + TVTHeaderOptions{hoVisible});
    Tree->SetParent(this);
  }
  TRefusingTree* Tree;
};

class TTreeSplitterTest : public TTreeFormTest<TSplitterForm, TRefusingTree> {
protected:
  void SetUp() override {
    MakeForm();
    testsupport::PumpMessagesFor(40);
  }
};

// The mouse takes a column's splitter only as the tree's own column
// collection allows it: its hook decides, and through it the header's
// event, which may also allow a column that cannot be resized by itself.
TEST_F(TTreeSplitterTest, TheColumnsDecideWhichSplitterTheMouseTakes) {
  TVTHeader& H = Tree->Header();
  auto* Cols = dynamic_cast<TRefusingColumns*>(&H.Columns());
  ASSERT_NE(Cols, nullptr) << "the window's header keeps the base collection";
  ASSERT_EQ(Cols->Count(), 2);
  const Integer HeadY = -H.Height() / 2;
  // Presses the header at client x X: whether the splitter took it.
  auto Press = [&](Integer X) {
    const TPoint S = Tree->ClientToScreen(TPoint{X, HeadY});
    SendMessageW(Tree->Handle(), WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(S.X, S.Y));
    const bool Taken = H.States().Contains(hsColumnWidthTrackPending);
    SendMessageW(Tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X, HeadY));
    return Taken;
  };
  // Asked at least once, about the first column only.
  auto OnlyTheFirst = [](const std::vector<TColumnIndex>& Columns) {
    return !Columns.empty() && std::count(Columns.begin(), Columns.end(), 0) == std::ssize(Columns);
  };
  EXPECT_TRUE(Press(122));  // the right edge of the first column
  EXPECT_TRUE(OnlyTheFirst(Cols->Asked));
  Cols->Refused = 0;
  std::vector<TColumnIndex> Events;
  H.OnCanSplitterResizeColumn = [&](TVTHeader*, TPoint, TColumnIndex Column, bool& Allowed) {
    Events.push_back(Column);
    Allowed = true;
  };
  EXPECT_FALSE(Press(122));
  EXPECT_TRUE(Events.empty());
  // A column that cannot be resized by itself, allowed by the event.
  Cols->Refused = NoColumn;
  Cols->Asked.clear();
  Cols->Items(0).SetOptions(Cols->Items(0).Options() - TVTColumnOptions{coResizable});
  EXPECT_TRUE(Press(122));
  EXPECT_TRUE(OnlyTheFirst(Events));
  EXPECT_TRUE(OnlyTheFirst(Cols->Asked));
  H.OnCanSplitterResizeColumn = nullptr;
  EXPECT_FALSE(Press(122));
  EXPECT_TRUE(H.States().Empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
