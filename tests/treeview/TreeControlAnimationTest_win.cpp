// The tree in its window, its animations: steps by the clock, a toggle
// that slides and settles, and slides that move both regions and fill the
// columns.
#include <gtest/gtest.h>

#include <vector>

#include "TreeControlTest_win.h"

namespace {

TEST_F(TTreeControlTest, AnimationStepsByTheClock) {
  Cardinal Now = 0;
  Tree->Clock = [&Now] { return ++Now; };  // one millisecond per look
  std::vector<std::pair<Integer, Integer>> Calls;
  Tree->Animate(100, 200, [&](Integer Step, Integer Size) {
    Calls.push_back({Step, Size});
    return true;
  });
  ASSERT_GE(Calls.size(), 2u);
  EXPECT_EQ(Calls.front(), (std::pair<Integer, Integer>{0, 1}));
  EXPECT_EQ(Calls.back(), (std::pair<Integer, Integer>{0, 0}));
  // A callback that stops at once still gets the closing call.
  Calls.clear();
  Tree->Animate(100, 200, [&](Integer Step, Integer Size) {
    Calls.push_back({Step, Size});
    return false;
  });
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls.back(), (std::pair<Integer, Integer>{0, 0}));
}

TEST_F(TTreeControlTest, AnimatedToggleSlidesThenSettles) {
  Cardinal Looks = 0;
  Tree->Clock = [&Looks] { return ++Looks; };
  Tree->SetAnimationDuration(50);
  ASSERT_TRUE(Tree->TreeOptions().AnimationOptions().Contains(toAnimatedToggle));
  PVastNode Opened = Folder(1);  // on the second row once folder 0 is closed
  Tree->SetExpanded(Folder(0), false);
  Looks = 0;
  Tree->SetExpanded(Opened, true);
  EXPECT_GT(Looks, 0u);  // the slide ran on the tree's clock
  EXPECT_TRUE(Tree->GetExpanded(Opened));
  auto Client = PrintClient();
  // After the slide the first file of folder 3 is painted in its row.
  const TRect R = Tree->GetDisplayRect(Opened->FirstChild, NoColumn, false);
  EXPECT_EQ(Client->Canvas()->Pixel(200, R.Top + 1), ColorToRGB(clWindow));
  EXPECT_EQ(Tree->GetNodeAt(0, R.Top + 1), Opened->FirstChild);
}

TEST_F(TTreeControlTest, ToggleSlidesMoveBothRegionsAndFillColumns) {
  Tree->SetAnimationDuration(0);  // the set-up toggles jump
  Tree->SetExpanded(Folder(0), false);
  Tree->SetExpanded(Folder(2), false);
  const Integer CH = Tree->ClientHeight();
  const Integer Distance = static_cast<Integer>(FilesPerFolder) * 18;
  // Folder 5 opens with its children taller than the space below it.
  PVastNode F5 = Folder(5);
  TToggleSlide Plain = Tree->ToggleSlideFor(F5, true, Distance);
  EXPECT_TRUE(Plain.Opening);
  EXPECT_EQ(Plain.Gap, 6 * 18);
  EXPECT_EQ(Plain.AboveDistance, 0);
  EXPECT_EQ(Plain.BelowDistance, CH - 6 * 18);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetAnimationOptions(O.AnimationOptions() + TVTAnimationOptions{toAdvancedAnimatedToggle});
  // They do not fit at all: the view will put the folder on top, so the
  // rows above it leave upwards meanwhile.
  TToggleSlide Both = Tree->ToggleSlideFor(F5, true, Distance);
  EXPECT_EQ(Both.AboveDistance, 5 * 18);
  EXPECT_EQ(Both.BelowDistance, CH - 6 * 18);
  // Closing the last folder at the end of the range: the view comes down
  // by the whole height, so only the rows above move.
  PVastNode Last = Tree->GetLastChild(nullptr);
  Tree->SetExpanded(Last, true);
  Tree->SetOffsetY(-Tree->RangeY());
  const TRect LastRow = Tree->GetDisplayRect(Last, NoColumn, false);
  TToggleSlide Closing = Tree->ToggleSlideFor(Last, false, Distance);
  EXPECT_FALSE(Closing.Opening);
  EXPECT_EQ(Closing.Gap, LastRow.Bottom);
  EXPECT_EQ(Closing.GapHeight, CH - LastRow.Bottom);
  EXPECT_EQ(Closing.AboveDistance, CH);
  EXPECT_EQ(Closing.BelowDistance, 0);
  O.SetAnimationOptions(O.AnimationOptions() - TVTAnimationOptions{toAdvancedAnimatedToggle});
  Tree->SetExpanded(Last, false);
  Tree->SetOffsetY(0);

  // The strip a slide opens shows each column's colour, all the way.
  TVastTreeColumns& Cols = Tree->Header().Columns();
  Cols[1].SetOptions(Cols[1].Options() - TVTColumnOptions{coParentColor});
  Cols[1].SetColor(clRed);
  Tree->Update();
  Pump(50);
  // A slow clock: every step of the slide is taken.
  Cardinal Looks = 0;
  Tree->Clock = [&Looks] { return ++Looks; };
  Tree->SetAnimationDuration(2000);
  PVastNode F1 = Folder(1);
  const TRect Row = Tree->GetDisplayRect(F1, NoColumn, false);
  Tree->SetExpanded(F1, true);
  auto Shot = testsupport::WindowSurfaceImage(Tree->Handle());
  const TPoint CO = ClientOrigin(Tree->Handle());
  const TRect Strip{CO.X, CO.Y + Row.Bottom, CO.X, CO.Y + CH};
  EXPECT_EQ(CountPixels(Shot->Canvas(), TRect{CO.X + 240, Strip.Top, CO.X + 310, Strip.Bottom},
                        [](TColor P) { return P != ColorToRGB(clRed); }),
            0);
  EXPECT_EQ(CountPixels(Shot->Canvas(), TRect{CO.X + 20, Strip.Top, CO.X + 220, Strip.Bottom},
                        [](TColor P) { return P != ColorToRGB(clWindow); }),
            0);
  Pump(50);
}

}  // namespace
