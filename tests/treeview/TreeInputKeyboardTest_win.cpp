// The tree's keys under Wine, driven by window messages: moves in tree and
// grid mode, and the incremental search with its time-out and its end when
// the focus goes.
#include <gtest/gtest.h>

#include <vector>

#include "TreeInputTest_win.h"

namespace {

TEST_F(TTreeInputTest, KeysMoveInTreeAndGridMode) {
  Click(60, RowY(Top(0)));
  Key(VK_DOWN);
  EXPECT_EQ(Tree->FocusedNode(), Tree->GetFirstChild(Top(0)));
  Key(VK_DOWN, true);
  Key(VK_DOWN, true);
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{1, 2, 3}));
  Screenshot(u"treeinput_tree_keys.bmp");
  Key(VK_END);
  EXPECT_EQ(Tree->FocusedNode(), Tree->GetLastVisible());
  Key(VK_HOME);
  EXPECT_EQ(Tree->FocusedNode(), Top(0));
  Key(VK_NEXT);
  EXPECT_GT(Tree->AbsoluteIndex(Tree->FocusedNode()), 5u);
  Key(VK_PRIOR);
  EXPECT_EQ(Tree->FocusedNode(), Top(0));
  Key(VK_LEFT);
  EXPECT_FALSE(Tree->GetExpanded(Top(0)));
  Key(VK_RIGHT);
  EXPECT_TRUE(Tree->GetExpanded(Top(0)));
  // Grid mode: Left and Right move between the columns.
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetMiscOptions(O.MiscOptions() + TVTMiscOptions{toGridExtensions});
  O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toExtendedFocus});
  Key(VK_RIGHT);
  EXPECT_EQ(Tree->FocusedColumn(), 1);
  Key(VK_END);
  EXPECT_EQ(Tree->FocusedColumn(), 2);
  Key(VK_HOME);
  EXPECT_EQ(Tree->FocusedColumn(), 0);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(Tree->FocusedColumn(), 1);
  Screenshot(u"treeinput_grid_focus.bmp");
  // A page down and up in grid mode move the focused cell by the rows that
  // fit, in the same column, and select only its row.
  Tree->FullExpand();
  PVastNode Start = Tree->FocusedNode();
  Integer Sum = 0;
  PVastNode Expected = Start;
  while (PVastNode Next = Tree->GetNextVisible(Expected)) {
    if (Tree->ClientHeight() <= Sum + static_cast<Integer>(Expected->NodeHeight)) break;
    Sum += Expected->NodeHeight;
    Expected = Next;
  }
  ASSERT_NE(Expected, Start);
  Key(VK_NEXT);
  EXPECT_EQ(Tree->FocusedNode(), Expected);
  EXPECT_EQ(Tree->FocusedColumn(), 1);
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{Tree->AbsoluteIndex(Expected)}));
  Screenshot(u"treeinput_grid_page_down.bmp");
  Key(VK_PRIOR);
  EXPECT_EQ(Tree->FocusedNode(), Start);
  EXPECT_EQ(Tree->FocusedColumn(), 1);
  EXPECT_EQ(Selected(), (std::vector<Cardinal>{Tree->AbsoluteIndex(Start)}));
  // The dialog code asks for arrows and characters.
  EXPECT_EQ(SendMessageW(Wnd(), WM_GETDLGCODE, 0, 0), 129);
}

TEST_F(TTreeInputTest, IncrementalSearchForgetsAfterItsTimeout) {
  Tree->SetIncrementalSearch(isAll);
  Tree->SetSearchTimeout(150);
  Type(u"ch");
  EXPECT_EQ(Tree->FocusedNode(), Top(2));
  EXPECT_EQ(Tree->SearchBuffer(), u"ch");
  Screenshot(u"treeinput_incremental_search.bmp");
  Type(u"e");  // "che": no folder, beeps and keeps
  EXPECT_EQ(Tree->FocusedNode(), Top(2));
  Pump(300);
  EXPECT_EQ(Tree->SearchBuffer(), u"");
  Type(u"e");
  EXPECT_EQ(Tree->FocusedNode(), Top(4));
}

TEST_F(TTreeInputTest, LosingTheFocusEndsTheSearch) {
  Tree->SetIncrementalSearch(isAll);
  Tree->SetSearchTimeout(10000);
  Type(u"ch");
  EXPECT_EQ(Tree->SearchBuffer(), u"ch");
  SendMessageW(Wnd(), WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(Tree->SearchBuffer(), u"");
  Tree->SetFocus();
  Type(u"d");
  EXPECT_EQ(Tree->FocusedNode(), Top(3));
}

}  // namespace
