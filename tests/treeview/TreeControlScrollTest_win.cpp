// The tree in its window, its geometry and scrolling: a hundred thousand
// nodes, the scroll range and bar, hit positions and display rectangles,
// thumb tracking past 16 bits, the wheel, the fixed column and the
// auto-size column.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TreeControlTest_win.h"

namespace {

TEST_F(TTreeControlTest, HoldsAHundredThousandNodes) {
  EXPECT_EQ(Tree->TotalCount(), FolderCount * (1 + FilesPerFolder));
  EXPECT_EQ(Tree->VisibleCount(), FolderCount + 2 * FilesPerFolder);
  EXPECT_TRUE(Tree->Header().Options().Contains(hoVisible));
  // The header lives in the non-client area: the client starts below it.
  RECT Window, Client;
  GetWindowRect(Tree->Handle(), &Window);
  GetClientRect(Tree->Handle(), &Client);
  EXPECT_EQ(Tree->ClientHeight(), Tree->Height() - 4 - Tree->Header().Height() -
                                      (Tree->RangeX() > Tree->ClientWidth() ? GetSystemMetrics(SM_CYHSCROLL) : 0));
}

TEST_F(TTreeControlTest, ScrollRangeAndBarFollowTheRows) {
  const Integer Rows = static_cast<Integer>(Tree->VisibleCount());
  EXPECT_EQ(Tree->RangeY(), Rows * 18);
  SCROLLINFO Info{};
  Info.cbSize = sizeof(Info);
  Info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Tree->Handle(), SB_VERT, &Info));
  EXPECT_EQ(Info.nMax, Tree->RangeY());
  EXPECT_EQ(static_cast<Integer>(Info.nPage), Tree->ClientHeight() + 1);
  EXPECT_EQ(Tree->RangeX(), 230 + 90 + 80);

  // A page down moves by the client height; the bottom end by the range.
  SendMessageW(Tree->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Tree->OffsetY(), -Tree->ClientHeight());
  GetScrollInfo(Tree->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nPos, Tree->ClientHeight());
  SendMessageW(Tree->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(Tree->OffsetY(), Tree->ClientHeight() - Tree->RangeY());
  SendMessageW(Tree->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Tree->OffsetY(), 0);

  // Expanding every folder makes a range far beyond 16 bits; the bar holds it.
  Tree->FullExpand();
  EXPECT_EQ(Tree->RangeY(), static_cast<Integer>(FolderCount * (1 + FilesPerFolder)) * 18);
  GetScrollInfo(Tree->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nMax, Tree->RangeY());
  SendMessageW(Tree->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  GetScrollInfo(Tree->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nPos, Tree->RangeY() - Tree->ClientHeight());
  EXPECT_EQ(Tree->BottomNode(), Tree->GetLastVisible());
}

TEST_F(TTreeControlTest, HitPositionsAndDisplayRectanglesMatchTheGeometry) {
  PVastNode Folder0 = Folder(0);
  PVastNode Child = Tree->GetFirstChild(Folder0);
  TVTOffsets O;
  Tree->GetOffsets(Child, O, ofsRightOfText, 0);
  // A child row: indent of two levels, the image, then the text.
  EXPECT_EQ(O[ofsCheckBox], 4 + 2 + 2 * 18);
  EXPECT_EQ(O[ofsLabel], O[ofsImage] + 16 + 2);
  const TRect Row = Tree->GetDisplayRect(Child, NoColumn, false);
  EXPECT_EQ(Row.Top, 18);
  EXPECT_EQ(Row.Bottom, 36);
  const TRect Cell = Tree->GetDisplayRect(Child, 1, false);
  EXPECT_EQ(Cell.Left, 230);
  EXPECT_EQ(Cell.Right, 230 + 90 - 1);

  struct TCase {
    Integer X, Y;
    PVastNode Node;
    TColumnIndex Column;
    THitPosition Position;
  } Cases[] = {
      {O[ofsToggleButton] - 18 + 4, 9, Folder0, 0, hiOnItemButtonExact},
      {O[ofsImage] + 8, 27, Child, 0, hiOnNormalIcon},
      {O[ofsText] + 5, 27, Child, 0, hiOnItemLabel},
      {250, 27, Child, 1, hiOnItem},
      {360, 45, Child->NextSibling, 2, hiOnItem},
  };
  for (const TCase& C : Cases) {
    THitInfo Hit;
    Tree->GetHitTestInfoAt(C.X, C.Y, true, Hit);
    EXPECT_EQ(Hit.HitNode, C.Node) << C.X << "," << C.Y;
    EXPECT_EQ(Hit.HitColumn, C.Column) << C.X << "," << C.Y;
    EXPECT_TRUE(Hit.HitPositions.Contains(C.Position)) << C.X << "," << C.Y;
  }

  // After scrolling, rectangles and hits move with the offset.
  Tree->SetOffsetY(-100);
  EXPECT_EQ(Tree->GetDisplayRect(Child, NoColumn, false).Top, 18 - 100);
  THitInfo Hit;
  Tree->GetHitTestInfoAt(100, 5, true, Hit);
  Integer Top;
  EXPECT_EQ(Hit.HitNode, Tree->GetNodeAt(0, 105, false, Top));
  EXPECT_EQ(Top, 90);
}

// A thumb dragged far down a tree taller than 65535 pixels lands exactly:
// the position comes from the bar, not from the message's 16 bits.
TEST_F(TTreeControlTest, ThumbTrackingBeyondSixteenBitsPositionsExactly) {
  Tree->FullExpand();
  ASSERT_GT(Tree->RangeY(), 1000000);
  HWND W = Tree->Handle();
  const int Pos = 1234567;
  SCROLLINFO Info{};
  Info.cbSize = sizeof(Info);
  Info.fMask = SIF_POS;
  Info.nPos = Pos;
  SetScrollInfo(W, SB_VERT, &Info, FALSE);
  SendMessageW(W, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(Pos & 0xFFFF)), 0);
  EXPECT_TRUE(Tree->TreeStates().Contains(tsThumbTracking));
  EXPECT_EQ(Tree->OffsetY(), -Pos);
  SendMessageW(W, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  EXPECT_FALSE(Tree->TreeStates().Contains(tsThumbTracking));
  EXPECT_EQ(Tree->OffsetY(), -Pos);
  Integer Top = 0;
  EXPECT_EQ(Tree->AbsoluteIndex(Tree->GetNodeAt(0, 0, true, Top)), static_cast<Cardinal>(Pos / 18));
  Screenshot(u"treeview_thumb_track.bmp");
}

TEST_F(TTreeControlTest, WheelScrollsBySystemLinesAndShiftGoesSideways) {
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  ASSERT_NE(Lines, static_cast<UINT>(WHEEL_PAGESCROLL));
  SendMessageW(Tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(Tree->OffsetY(), -static_cast<Integer>(Lines) * 18);
  // With Ctrl a notch is a page.
  SendMessageW(Tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(Tree->OffsetY(), -static_cast<Integer>(Lines) * 18 - Tree->ClientHeight());
  // With Shift it goes sideways: make the columns wider than the window.
  Tree->Header().Columns()[2].SetWidth(500);
  const Integer Y = Tree->OffsetY();
  SendMessageW(Tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(Tree->OffsetY(), Y);
  EXPECT_LT(Tree->OffsetX(), 0);
}

TEST_F(TTreeControlTest, FixedColumnStaysWhileTheRestScrolls) {
  TVastTreeColumns& Cols = Tree->Header().Columns();
  Cols[0].SetOptions(Cols[0].Options() + TVTColumnOptions{coFixed});
  Cols[2].SetWidth(600);
  Tree->UpdateScrollBars(true);
  ASSERT_GT(Tree->RangeX(), Tree->ClientWidth());
  SendMessageW(Tree->Handle(), WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Tree->OffsetX(), -(Tree->ClientWidth() - 230));
  // A hit in the fixed column is not shifted by the scroll.
  THitInfo Hit;
  Tree->GetHitTestInfoAt(100, 5, true, Hit);
  EXPECT_EQ(Hit.HitColumn, 0);
  EXPECT_EQ(Hit.HitPoint.X, 100);
  Tree->GetHitTestInfoAt(240, 5, true, Hit);
  EXPECT_EQ(Hit.HitPoint.X, 240 + Tree->EffectiveOffsetX());
  // The fixed column still shows the folder's image at its place.
  auto Client = PrintClient();
  const Integer ImageX = Tree->GetOffset(ofsImage, Tree->GetFirst());
  EXPECT_NE(Client->Canvas()->Pixel(ImageX + 8, 9), ColorToRGB(clWindow));
  // The header scrolls with the columns: the heads of columns 1 and 2 have
  // moved left out of view, so no divider stands where an unscrolled copy
  // of column 0 would end, and the fixed head keeps its divider.
  auto Whole = PrintWindowImage();
  const TRect HR = Tree->HeaderRect();
  const Integer HY = HR.Top + Tree->Header().Height() / 2;
  EXPECT_EQ(Whole->Canvas()->Pixel(HR.Left + 2 * 230 - 1, HY), ColorToRGB(clBtnFace));
  EXPECT_NE(Whole->Canvas()->Pixel(HR.Left + 230 - 1, HY), ColorToRGB(clBtnFace));
  Screenshot(u"treeview_fixed_column.bmp");
}

}  // namespace

// With hoAutoResize the auto-size column takes what the others leave of
// the client width, when the option is set and whenever the window is
// resized, and also for a tree whose window is made already laid out.
TEST(TTreeAutoResize, TheAutoSizeColumnFollowsTheClientWidth) {
  Application->Initialize();
  struct TDeleter {
    void operator()(TCustomForm* F) const { delete F; }
  };
  std::unique_ptr<TForm, TDeleter> Form(TCustomForm::Create<TForm>(Application));
  Form->SetClientSize(400, 200);
  auto* Tree = new TVastStringTree(Form.get());
  Tree->SetAlign(alClient);
  TVTHeader& H = Tree->Header();
  for (Integer W : {300, 80}) H.Columns().Add()->SetWidth(W);
  H.SetOptions(H.Options() + TVTHeaderOptions{hoVisible, hoAutoResize});
  H.SetAutoSizeIndex(0);
  Tree->SetParent(Form.get());
  Form->Show();
  Application->ProcessMessages();
  const auto Fits = [&] { return H.Columns()[0].Width() + H.Columns()[1].Width() == Tree->ClientWidth(); };
  EXPECT_TRUE(Fits()) << H.Columns()[0].Width() << " + 80 vs " << Tree->ClientWidth();
  Form->SetClientSize(600, 200);
  Application->ProcessMessages();
  EXPECT_GT(Tree->ClientWidth(), 500);
  EXPECT_TRUE(Fits()) << H.Columns()[0].Width() << " + 80 vs " << Tree->ClientWidth();
  Form->SetClientSize(250, 200);
  Application->ProcessMessages();
  EXPECT_TRUE(Fits()) << H.Columns()[0].Width() << " + 80 vs " << Tree->ClientWidth();
}
