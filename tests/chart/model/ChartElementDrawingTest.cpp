/*
 * Checks what the chart's elements draw by reading the records a recording canvas keeps. Each test
 * sets an element up through a fixture's chart, calls its Draw with a rectangle and scale factors,
 * then compares the recorded operations, points, pens and brushes. The elements covered are
 * background pictures, title fills, both grids, the navigator, the cross-hair, legend entries,
 * annotations and the navigator's button pictures. The change notices their setters send to the
 * fixture are checked too. Records pile up until Clear, so each expectation reads only the draws
 * made since the last Clear on that canvas.
 */
#include <gtest/gtest.h>

#include "ChartTestSupport.h"

namespace {
// A graphic that reports only a fixed width and height, so positions derived from the picture's
// size can be worked out by hand.
class TBox : public TChartGraphic {
public:
  TBox(Integer W, Integer H) : FW(W), FH(H) {}
  Integer Width() const override { return FW; }
  Integer Height() const override { return FH; }

private:
  Integer FW, FH;
};

// Collects the top-left corners of the coDraw records in the order they were drawn, skipping every
// other operation.
std::vector<TPoint> Draws(const TRecordingCanvas& C) {
  std::vector<TPoint> Out;
  for (const TCanvasRecord& R : C.Records())
    if (R.Op == coDraw) Out.push_back(R.Rect.TopLeft());
  return Out;
}
}  // namespace

TEST(ChartElementDrawing, BackgroundPictureTiledAtScale) {
  TChartFixture F;
  TChartBackground& B = F.Chart.Background();
  B.Picture().SetGraphic(std::make_shared<TBox>(100, 50));
  B.SetPictureVisible(true);
  B.SetBackGroundPosition(bpTiled);
  // At scale 2 each tile covers 200 by 100 pixels. The 250 by 120 rectangle therefore takes two
  // columns (x 10 and 210) and two rows (y 20 and 120).
  B.Draw(F.Canvas, {10, 20, 260, 140}, 2, 2);
  std::vector<TPoint> Want = {{10, 20}, {210, 20}, {10, 120}, {210, 120}};
  EXPECT_EQ(Draws(F.Canvas), Want);
  F.Canvas.Clear();
  // A 300-wide picture aligned top right in the 250-wide rectangle at scale 1 is expected at the
  // rectangle's own top-left corner rather than further left.
  B.SetBackGroundPosition(bpTopRight);
  B.Picture().SetGraphic(std::make_shared<TBox>(300, 50));
  B.Draw(F.Canvas, {10, 20, 260, 140}, 1, 1);
  EXPECT_EQ(Draws(F.Canvas), (std::vector<TPoint>{{10, 20}}));
}

TEST(ChartElementDrawing, TitleFills) {
  TChartFixture F;
  TChartTitle& T = F.Chart.Title();
  T.SetColor(clRed);
  T.Draw(F.Canvas, true, {0, 0, 100, 20}, 1, 1);
  // The solid fill comes first as one rectangle whose pen and brush both take the title colour.
  ASSERT_EQ(F.Canvas.Records()[0].Op, coRectangle);
  EXPECT_EQ(F.Canvas.Records()[0].Pen.Color, clRed);
  EXPECT_EQ(F.Canvas.Records()[0].Brush.Color(), clRed);
  F.Canvas.Clear();
  T.SetColor(clWhite);
  T.SetColorTo(clBlue);
  T.SetGradientSteps(2);
  T.Draw(F.Canvas, false, {0, 0, 100, 20}, 1, 1);
  EXPECT_EQ(F.Canvas.Records()[0].Brush.Color(), clBlue);  // the bottom band starts with ColorTo
}

TEST(ChartElementDrawing, XGridLinesAtFixedAndWidenedDistances) {
  TChartFixture F;
  F.Chart.Series().Add();
  TChartXGrid& G = F.Chart.XGrid();
  G.SetAutoUnits(false);
  G.SetMinorDistance(5);
  G.SetMajorDistance(10);
  G.SetMinorLineColor(clRed);
  G.SetMajorLineColor(clBlue);
  F.Chart.SetXScaleOffset(false);
  F.Chart.Range().SetRangeTo(20);
  F.Chart.SetXScale(2);
  // With two pixels per unit, no half-cell offset and a rectangle starting at 0, halving each
  // line's end x gives its unit. Units 0, 10 and 20 are drawn only as major lines, so the minor
  // list holds just 5 and 15.
  G.Draw(F.Canvas, {0, 0, 100, 100}, 1, 1);
  std::vector<Integer> Major, Minor;
  for (const TCanvasRecord& R : F.Canvas.Records())
    if (R.Op == coLineTo) (R.Pen.Color == clBlue ? Major : Minor).push_back(R.Points[1].X / 2);
  EXPECT_EQ(Major, (std::vector<Integer>{0, 10, 20}));
  EXPECT_EQ(Minor, (std::vector<Integer>{5, 15}));
  // Automatic: "WW" is 14 wide; 22 > 20 fails, so 10 becomes 20 (22 again), then 40.
  F.Canvas.Clear();
  TFixedTextMeasurer Wide(10, 13);
  TRecordingCanvas C(Wide);
  G.SetAutoUnits(true);
  G.SetMinorDistance(10);
  G.SetMajorDistance(1000);
  F.Chart.Range().SetRangeTo(100);
  // A major distance of 1000 lies beyond the range of 100, so the red lines checked are the
  // widened minor ones, at 40 and 80 units.
  G.Draw(C, {0, 0, 400, 100}, 1, 1);
  Minor.clear();
  for (const TCanvasRecord& R : C.Records())
    if (R.Op == coLineTo && R.Pen.Color == clRed) Minor.push_back(R.Points[1].X / 2);
  EXPECT_EQ(Minor, (std::vector<Integer>{40, 80}));
}

TEST(ChartElementDrawing, YGridBandsWithoutLinesAndMissingSerie) {
  TChartFixture F;
  TChartSerie& S = F.Chart.Series().Add();
  S.AddSinglePoint(0);
  S.AddSinglePoint(10);
  F.Chart.Bands().SetVisible(true);
  F.Chart.InitializeChart(F.Canvas, {0, 0, 400, 300}, 1, 1);
  F.Chart.YGrid().Draw(F.Canvas, {30, 0, 400, 270}, 1, 1);
  int Bands = 0, Lines = 0;
  for (const TCanvasRecord& R : F.Canvas.Records()) {
    if (R.Op == coRectangle) ++Bands;
    if (R.Op == coLineTo) ++Lines;
  }
  // Turning the bands on gives rectangles, while the grid draws no lines here.
  EXPECT_GT(Bands, 0);
  EXPECT_EQ(Lines, 0);
  F.Canvas.Clear();
  // Index 3 names no serie, since only one was added, so nothing is drawn even with the border
  // turned on.
  F.Chart.YGrid().SetSerieIndex(3);
  F.Chart.YGrid().SetShowBorder(true);
  F.Chart.YGrid().Draw(F.Canvas, {30, 0, 400, 270}, 1, 1);
  EXPECT_TRUE(F.Canvas.Records().empty());
  // A negative index is refused and the earlier 3 stays.
  F.Chart.YGrid().SetSerieIndex(-2);
  EXPECT_EQ(F.Chart.YGrid().SerieIndex(), 3);
}

TEST(ChartElementDrawing, NavigatorAndCrossHair) {
  TChartFixture F;
  TChartNavigator& N = F.Chart.Navigator();
  // A hidden navigator reserves no room at the bottom; once shown it takes 20 pixels.
  EXPECT_EQ(N.BottomSize(), 0);
  N.SetVisible(true);
  EXPECT_EQ(N.BottomSize(), 20);
  N.SetScrollButtonsSize(40);
  N.Draw(F.Canvas, {0, 0, 200, 100}, 1, 1);
  std::vector<const TCanvasRecord*> Arrows;
  for (const TCanvasRecord& R : F.Canvas.Records())
    if (R.Op == coPolygon) Arrows.push_back(&R);
  ASSERT_EQ(Arrows.size(), 2u);
  EXPECT_EQ(Arrows[0]->Points[2].Y - Arrows[0]->Points[1].Y, 20);  // clamped to the bar height
  // A horizontal bar serie makes the navigator take no bottom room again, although it is still
  // visible.
  F.Chart.Series().Add().SetChartType(ctBar);
  F.Chart.Series().SetChartMode(dmHorizontal);
  EXPECT_EQ(N.BottomSize(), 0);

  TChartFixture G;
  G.Chart.SetXScale(10);
  G.Chart.SetXScaleOffset(false);
  G.Chart.PointValue().Point = 3;
  G.Chart.PointValue().YValue = 50;
  // The point sits at 100 + 3 × 10 = 130 across, with YValue 50 on row 50. The records checked
  // show one arm starting 20 pixels to its left, at 110, and one ending 20 pixels below it, at y
  // 70.
  G.Chart.CrossHair().Draw(G.Canvas, {100, 0, 300, 200}, 1, 1);
  ASSERT_EQ(G.Canvas.Records().size(), 4u);
  EXPECT_EQ(G.Canvas.Records()[1].Points[0], (TPoint{110, 50}));
  EXPECT_EQ(G.Canvas.Records()[3].Points[1], (TPoint{130, 70}));
}

TEST(ChartElementDrawing, LegendEntriesAndHitTest) {
  TChartFixture F;
  F.Chart.Series().Add().SetLegendText(u"one");
  TChartSerie& Hidden = F.Chart.Series().Add();
  // The middle serie is left out of the legend, so only two entries are drawn and the third serie
  // takes the second row.
  Hidden.SetShowInLegend(false);
  F.Chart.Series().Add().SetLegendText(u"three");
  F.Chart.Legend().SetLeft(7);
  F.Chart.Draw(F.Canvas, {0, 0, 400, 300}, 1, 1, true);
  TRect S = F.Chart.Series().SeriesRectangle();
  std::vector<const TCanvasRecord*> Texts;
  for (const TCanvasRecord& R : F.Canvas.Records())
    if (R.Op == coTextOut && R.Points[0].X == S.Left + 7 + 2 * 5 + 10) Texts.push_back(&R);
  ASSERT_EQ(Texts.size(), 2u);
  EXPECT_EQ(Texts[1]->Text, u"three");
  // The second row lies 15 pixels below the first. (10 - 13) / 2 truncates toward zero to -1,
  // lifting the text one pixel.
  EXPECT_EQ(Texts[1]->Points[0].Y, S.Top + 5 + 15 + (10 - 13) / 2);
  // A point two pixels into the second row hits "three" because the hidden serie holds no row;
  // once the legend is hidden, nothing is hit.
  TChartSerie* Hit = F.Chart.GetLegendItemAtXY(S.Left + 7 + 3, S.Top + 5 + 15 + 2);
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->LegendText(), u"three");
  F.Chart.Legend().SetVisible(false);
  EXPECT_EQ(F.Chart.GetLegendItemAtXY(S.Left + 7 + 3, S.Top + 5 + 15 + 2), nullptr);
}

TEST(ChartElementDrawing, AnnotationConnectorAndText) {
  TChartFixture F;
  TChartSerie& S = F.Chart.Series().Add();
  TChartAnnotation& A = S.Annotations().Add();
  // A new annotation is named by its index in the collection and starts with a line width of 0.
  EXPECT_EQ(A.Name(), u"Annotation 0");
  EXPECT_EQ(A.LineWidth(), 0);
  A.SetText(u"a&b");
  A.SetArrow(arStartArrow);
  A.Draw(F.Canvas, {50, 50, 100, 70}, {50, 50, 100, 70}, 30, 30, 1, 1);
  const auto& R = F.Canvas.Records();
  auto Line = std::find_if(R.begin(), R.end(), [](const TCanvasRecord& X) { return X.Op == coLineTo; });
  ASSERT_NE(Line, R.end());
  EXPECT_EQ(Line->Points[0], (TPoint{51, 51}));  // top-left corner, inset by the border
  EXPECT_EQ(Line->Points[1], (TPoint{30, 30}));
  EXPECT_EQ(R.back().Op, coDrawText);
  EXPECT_EQ(R.back().Text, u"a&b");
  // dtNoPrefix makes "&" print as text instead of marking a prefix.
  EXPECT_TRUE(R.back().Flags.Contains(dtNoPrefix));
  int Changes = 0;
  // The handler is set after the first annotation was added. From here on, the colour change, the
  // insert and the second colour change together give one notice.
  S.OnChange = [&](TObject*) { ++Changes; };
  A.SetColor(clRed);
  S.Annotations().Insert(0).SetColor(clBlue);
  EXPECT_EQ(Changes, 1);
}

TEST(ChartElementDrawing, NavigatorButtonPicturesByStateAndTheirChanges) {
  using TSetter = void (TChartNavigator::*)(const TChartPicture&);
  // Each case pairs a setter with its button (0 left, 1 right) and the state whose picture it
  // sets.
  const struct {
    const char* Name;
    TSetter Set;
    int Button;
    TChartNavigatorButtonState State;
  } Cases[] = {
      {"left", &TChartNavigator::SetScrollButtonLeft, 0, cnbNormal},
      {"left hot", &TChartNavigator::SetScrollButtonLeftHot, 0, cnbHot},
      {"left down", &TChartNavigator::SetScrollButtonLeftDown, 0, cnbDown},
      {"right", &TChartNavigator::SetScrollButtonRight, 1, cnbNormal},
      {"right hot", &TChartNavigator::SetScrollButtonRightHot, 1, cnbHot},
      {"right down", &TChartNavigator::SetScrollButtonRightDown, 1, cnbDown},
  };
  TChartPicture Given;
  Given.SetGraphic(std::make_shared<TBox>(4, 4));
  for (const auto& C : Cases) {
    // A fresh fixture for each case, so each count and each drawing sees only that case's picture.
    TChartFixture F;
    TChartNavigator& N = F.Chart.Navigator();
    N.SetVisible(true);
    if (C.Button == 0)
      N.SetLeftButtonState(C.State);
    else
      N.SetRightButtonState(C.State);
    const Integer Before = F.Changes;
    // Another picture given: one notice, not one for the copy and another
    // for the setter.
    (N.*C.Set)(Given);
    EXPECT_EQ(F.Changes, Before + 1) << C.Name;
    EXPECT_EQ(N.ButtonPicture(C.Button, C.State).Graphic(), Given.Graphic()) << C.Name;
    // The picture of the button's state is drawn in that button's box; the
    // other button keeps its arrow.
    N.Draw(F.Canvas, {0, 0, 200, 100}, 1, 1);
    std::vector<Integer> Stretched;
    Integer Arrows = 0;
    for (const TCanvasRecord& R : F.Canvas.Records()) {
      if (R.Op == coStretchDraw) Stretched.push_back(R.Rect.Left);
      if (R.Op == coPolygon) ++Arrows;
    }
    // The given picture is stretched into the left button's box at x 5 or the right one's at x 184
    // in the 200-wide bar. The other button still draws its polygon arrow.
    EXPECT_EQ(Stretched, (std::vector<Integer>{C.Button == 0 ? 5 : 184})) << C.Name;
    EXPECT_EQ(Arrows, 1) << C.Name;
  }

  // This navigator ends with the given picture for right hot and a 2 by 2 box for left down; the
  // copy below must carry both while left normal stays empty.
  TChartFixture F;
  TChartNavigator& N = F.Chart.Navigator();
  N.SetScrollButtonRightHot(Given);
  // Its own picture given back still notifies; a change made on an owned
  // picture in place notifies as well, so the chart repaints.
  Integer Before = F.Changes;
  N.SetScrollButtonRightHot(N.ScrollButtonRightHot());
  EXPECT_EQ(F.Changes, Before + 1);
  Before = F.Changes;
  N.ScrollButtonLeftDown().SetGraphic(std::make_shared<TBox>(2, 2));
  EXPECT_EQ(F.Changes, Before + 1);

  // Assign copies the pictures without a change.
  TChartFixture G;
  G.Chart.Navigator().Assign(&N);
  EXPECT_EQ(G.Changes, 0);
  EXPECT_EQ(G.Chart.Navigator().ScrollButtonRightHot().Graphic(), Given.Graphic());
  EXPECT_TRUE(G.Chart.Navigator().ScrollButtonLeftDown().HasGraphic());
  EXPECT_FALSE(G.Chart.Navigator().ScrollButtonLeft().HasGraphic());
  Before = G.Changes;
  G.Chart.Navigator().ScrollButtonRightHot().SetGraphic(nullptr);
  EXPECT_EQ(G.Changes, Before + 1);  // the copy's pictures notify their own navigator
}
