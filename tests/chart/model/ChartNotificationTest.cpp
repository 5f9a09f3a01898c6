/*
 * Checks when the chart model sends change notices and how its setters treat repeated or invalid
 * values, counting notices through the fixture. The tests cover update counting, defaults and
 * serie names, and the side effects of chart types. Assign, the data-binding hooks a serie
 * subclass can override, segment intersection and deletes outside a collection's items are covered
 * as well. The subclass shows that calls made through the base serie reach its overrides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "ChartTestSupport.h"

TEST(ChartNotification, SettersNotifyOnlyOnChange) {
  TChartFixture F;
  F.Chart.Title().SetText(u"Files");
  // Only the first text change notifies; the repeat and the refused values below leave the count
  // at 1.
  EXPECT_EQ(F.Changes, 1);
  F.Chart.Title().SetText(u"Files");
  // Negative sizes and margins are refused, so the title keeps its size of 20.
  F.Chart.Title().SetSize(-1);
  F.Chart.Legend().SetRectangleSize(-4);
  F.Chart.Margin().SetLeftMargin(-5);
  F.Chart.Bands().SetDistance(7);
  EXPECT_EQ(F.Changes, 1);
  EXPECT_EQ(F.Chart.Title().Size(), 20);
  F.Chart.Margin().SetLeftMargin(0);
  EXPECT_EQ(F.Changes, 1);
  // Of the next calls only two notify. The repeated colour gives none, and a line width of -1 ends
  // as 1.
  TChartSerie& S = F.Chart.Series().Add();
  S.Pie().SetSize(250);
  S.Pie().LegendFont().SetSize(12);  // the legend font notifies in place
  S.Pie().ValueFont().SetSize(12);   // the value font does not
  S.SetColor(S.Color());
  S.SetLineWidth(-1);
  EXPECT_EQ(F.Changes, 3);
  EXPECT_EQ(S.LineWidth(), 1);
}

TEST(ChartNotification, UpdateCounting) {
  TChartFixture F;
  // While an update is open the value is stored, but no notice is sent.
  F.Chart.BeginUpdate();
  F.Chart.Title().SetText(u"a");
  EXPECT_EQ(F.Changes, 0);
  EXPECT_EQ(F.Chart.Title().Text(), u"a");
  F.Chart.BeginUpdate();
  F.Chart.BeginUpdate();
  // ResetUpdate drops all three open updates at once, so the next change notifies. The change made
  // while updating is never sent later.
  F.Chart.ResetUpdate();
  F.Chart.Title().SetText(u"b");
  EXPECT_EQ(F.Changes, 1);
  // EndUpdate after the reset leaves the count at 0 instead of going below it. With no series it
  // lays nothing out, so XScale stays 0.
  F.Chart.EndUpdate(F.Canvas, {0, 0, 100, 100});
  EXPECT_EQ(F.Chart.UpdateCount(), 0);
  EXPECT_EQ(F.Chart.XScale(), 0);  // no series: no layout
  F.Chart.Series().Add();
  F.Chart.BeginUpdate();
  // With a serie present, closing an update lays the chart out in the given rectangle and sets a
  // positive scale.
  F.Chart.EndUpdate(F.Canvas, {0, 0, 400, 300});
  EXPECT_GT(F.Chart.XScale(), 0);
}

TEST(ChartNotification, DefaultsAndSerieNames) {
  TChartFixture F;
  for (int I = 0; I < 3; ++I) F.Chart.Series().Add();
  TChartSerie& S = F.Chart.Series()[2];
  // A serie is named by its index, and its legend text follows the name.
  EXPECT_EQ(S.Name(), u"Serie 2");
  EXPECT_EQ(S.LegendText(), u"Serie 2");
  S.SetName(u"");
  // With an empty name, the display name is the class name followed by the index.
  EXPECT_EQ(S.GetDisplayName(), u"TChartSerie2");
  EXPECT_EQ(S.ChartType(), ctLine);
  EXPECT_EQ(S.ValueFormat(), u"%g");
  EXPECT_EQ(S.Pie().Size(), 200);
  EXPECT_EQ(S.Pie().LegendPosition(), spCenterRight);
  EXPECT_EQ(F.Chart.Range().RangeTo(), 10);
  EXPECT_TRUE(F.Chart.Range().ForceMaxRangeTo());
  EXPECT_EQ(F.Chart.CrossHair().Distance(), 0);
  EXPECT_EQ(F.Chart.AxisMode(), amAxisChartWidthHeight);
  // Setting the y scale records it as the old scale too; a negative original scale becomes 0.
  S.SetYScale(2.5);
  EXPECT_EQ(S.OldYScale(), 2.5);
  S.SetOriginalYScale(-1);
  EXPECT_EQ(S.OriginalYScale(), 0);
  // Moves to -1 and to 3 fall outside the indices 0 to 2 and leave the serie at 2.
  S.MoveTo(-1);
  S.MoveTo(3);
  EXPECT_EQ(S.Index(), 2);
}

TEST(ChartNotification, PieTypeHidesAxesAndRenkoSquaresMarkers) {
  TChartFixture F;
  TChartSerie& S = F.Chart.Series().Add();
  S.SetForceInit(false);
  S.SetChartType(ctPie);
  // A pie serie hides both axes and forces initialisation; switching back to a line does not bring
  // the x axis back.
  EXPECT_EQ(F.Chart.XAxis().Position(), xNone);
  EXPECT_EQ(F.Chart.YAxis().Position(), yNone);
  EXPECT_TRUE(S.ForceInit());
  S.SetChartType(ctLine);
  EXPECT_EQ(F.Chart.XAxis().Position(), xNone);
  S.SetChartType(ctRenko);
  EXPECT_EQ(S.Marker().MarkerType(), mSquare);
}

TEST(ChartNotification, AssignCopiesSettingsNotHandlers) {
  TChartFixture A, B;
  A.Chart.Title().SetText(u"From A");
  TChartSerie& S = A.Chart.Series().Add();
  S.SetChartType(ctPie);
  S.AddPiePoints(3, u"x", clRed, clNone, 0, true);
  // Assign copies the title and the series with their points, but B keeps its own change handler.
  B.Chart.Assign(&A.Chart);
  EXPECT_EQ(B.Chart.Title().Text(), u"From A");
  ASSERT_EQ(B.Chart.Series().Count(), 1);
  EXPECT_EQ(B.Chart.Series()[0].ChartType(), ctPie);
  EXPECT_EQ(B.Chart.Series()[0].GetPointsCount(), 1);
  Integer Before = B.Changes;
  B.Chart.Title().SetText(u"x");
  EXPECT_EQ(B.Changes, Before + 1);  // B's handler stays
  // Assigning from an object of another class changes nothing.
  B.Chart.Assign(&B.Chart.Title());  // another class: nothing
  EXPECT_EQ(B.Chart.Title().Text(), u"x");
}

namespace {
// A data-bound serie as a subclass would write one.
class TBoundSerie : public TChartSerie {
public:
  using TChartSerie::FieldNameValue;
  using TChartSerie::FieldNameXAxis;
  using TChartSerie::TChartSerie;
  // Counts the calls that reach the two overridden field-name setters.
  Integer FieldChanges = 0;
  void SetFieldNameValue(const String& Value) override {
    TChartSerie::SetFieldNameValue(Value);
    ++FieldChanges;
  }
  void SetFieldNameXAxis(const String& Value) override {
    TChartSerie::SetFieldNameXAxis(Value);
    ++FieldChanges;
  }
  bool IsDataBound() const override { return true; }
  // Appends the value field name to the list the base creates.
  std::unique_ptr<TStringList> CreateStringList() const override {
    std::unique_ptr<TStringList> L = TChartSerie::CreateStringList();
    L->Add(FieldNameValue());
    return L;
  }
};
}  // namespace

TEST(ChartNotification, DataBindingExtensionPoints) {
  TChartFixture F;
  TChartSerie& Plain = F.Chart.Series().Add();
  const Integer Before = F.Changes;
  EXPECT_FALSE(Plain.IsDataBound());
  // Each call creates a separate, empty list.
  std::unique_ptr<TStringList> First = Plain.CreateStringList(), Second = Plain.CreateStringList();
  ASSERT_TRUE(First && Second);
  EXPECT_NE(First.get(), Second.get());
  EXPECT_EQ(First->Count(), 0);
  Plain.SetFieldNameValue(u"Size");
  Plain.SetFieldNameXAxis(u"Name");
  // Field names are no settings, so setting them sends no notice.
  EXPECT_EQ(F.Changes, Before);  // field names are no settings

  // Through the base, a subclass's overrides answer; Assign brings the names.
  TBoundSerie Bound(nullptr);
  // A serie without an owner takes the field names by Assign. FieldChanges reads 2 after the two
  // calls below, so Assign does not pass through the overridden setters.
  Bound.Assign(&Plain);
  EXPECT_EQ(Bound.FieldNameValue(), u"Size");
  EXPECT_EQ(Bound.FieldNameXAxis(), u"Name");
  TChartSerie& AsSerie = Bound;
  EXPECT_TRUE(AsSerie.IsDataBound());
  AsSerie.SetFieldNameValue(u"Total");
  AsSerie.SetFieldNameXAxis(u"Folder");
  EXPECT_EQ(Bound.FieldChanges, 2);
  EXPECT_EQ(Bound.FieldNameValue(), u"Total");
  EXPECT_EQ(Bound.FieldNameXAxis(), u"Folder");
  std::unique_ptr<TStringList> Fields = AsSerie.CreateStringList();
  ASSERT_EQ(Fields->Count(), 1);
  EXPECT_EQ((*Fields)[0], u"Total");
}

TEST(ChartNotification, SegmentIntersection) {
  TVivIzude C;
  // Parallel segments give no intersection; crossing diagonals meet at (5, 5), and segments
  // touching at an end point count as found.
  EXPECT_FALSE(C.SegmentIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5}).Found);
  TChartIntersection I = C.SegmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0});
  EXPECT_TRUE(I.Found);
  EXPECT_EQ(I.X, 5);
  EXPECT_EQ(I.Y, 5);
  EXPECT_TRUE(C.SegmentIntersection({0, 0}, {10, 0}, {10, 0}, {10, 10}).Found);
}

TEST(ChartNotification, CollectionsIgnoreDeletesOutsideTheirItems) {
  TChartFixture F;
  TChartSerie& S = F.Chart.Series().Add();
  F.Chart.Series().Add();
  S.Annotations().Add();
  S.Annotations().Add();
  S.XAxisGroups().Add();
  S.XAxisGroups().Add();
  struct Collection {
    const char* Name;
    std::function<Integer()> Count;
    std::function<void(Integer)> Delete;
  } Collections[] = {
      {"series", [&] { return F.Chart.Series().Count(); }, [&](Integer I) { F.Chart.Series().Delete(I); }},
      {"annotations", [&] { return S.Annotations().Count(); }, [&](Integer I) { S.Annotations().Delete(I); }},
      {"x-axis groups", [&] { return S.XAxisGroups().Count(); }, [&](Integer I) { S.XAxisGroups().Delete(I); }},
  };
  for (const Collection& C : Collections) {
    // Each collection holds two items, so deleting at -1, 2, 3 or either Integer limit removes
    // nothing.
    for (Integer I : {-1, 2, 3, std::numeric_limits<Integer>::max(), std::numeric_limits<Integer>::min()}) {
      C.Delete(I);
      EXPECT_EQ(C.Count(), 2) << C.Name << " " << I;
    }
    C.Delete(1);
    EXPECT_EQ(C.Count(), 1) << C.Name;
  }
}
