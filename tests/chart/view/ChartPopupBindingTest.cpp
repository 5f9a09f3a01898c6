// The view's side of the series tool-bar popup, without the popup itself
// (no widget library in this program): its settings, and the choices the
// popup reports applied to the active serie.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>

#include "ChartViewTestSupport.h"
#include "chart/view/VivIzudeViewGDIP.h"

using namespace chartview_test;

namespace {

// Builds a form holding one view with one pane and three series of one point each (values 0, 1,
// 2). The fixture never deletes View itself: it is created with the form as owner and goes when
// TearDown resets Form.
struct PopupBindingTest : ::testing::Test {
  std::unique_ptr<TCustomForm, TFormDeleter> Form;
  TVivGDIPChartView* View = nullptr;

  void SetUp() override {
    Application->Initialize();
    Form.reset(TCustomForm::Create<TForm>(Application));
    View = new TVivGDIPChartView(Form.get());
    View->SetParent(Form.get());
    TVivGDIPChartPane& P = *View->Panes().Add();
    for (int K = 0; K < 3; ++K) {
      TVivGDIPChartSerie& S = P.Series().Add();
      // K = 0 gives "S0" and K = 2 gives "S2"; serie 1 is left without a name.
      S.SetName(K == 1 ? u"" : String(u"S") + char16_t(u'0' + K));
      S.AddSinglePoint(K);
    }
    // The popup's choices act on the pane numbered by CurrentPane, so pane 0 must be chosen here.
    // With CurrentPane = 5, SeriesSelected finds nothing, as SelectingAndMovingSeries shows.
    View->CurrentPane = 0;
  }
  void TearDown() override {
    Form.reset();
    // Resetting the form first lets ProcessMessages handle what is still queued for it before the
    // next test.
    Application->ProcessMessages();
  }
  TChartSerie& Serie(Integer I) { return View->Panes().Items(0)->Chart().Series().Items(I); }
};

}  // namespace

TEST_F(PopupBindingTest, SettingsDefaultsAndAssign) {
  TChartPopup& P = View->Popup();
  EXPECT_FALSE(P.Enabled());
  // 2047 has its eleven lowest bits set.
  EXPECT_EQ(P.Options().Bits(), 2047);
  EXPECT_EQ(P.ActivateMode(), amBoth);
  EXPECT_TRUE(P.DragGrip());
  TChartPopup Other;
  Other.SetEnabled(true);
  Other.SetOptions({ctpoFill, ctpoUpDown});
  Other.SetActivateMode(amMouseRight);
  Other.SetDragGrip(false);
  // P was taken before this call and still sees the new values. SetPopup copies the settings into
  // the view's own popup rather than putting Other in its place.
  View->SetPopup(Other);
  EXPECT_TRUE(P.Enabled());
  EXPECT_EQ(P.Options(), (TVivIzudeToolBarPopupOptions{ctpoFill, ctpoUpDown}));
  EXPECT_EQ(P.ActivateMode(), amMouseRight);
  EXPECT_FALSE(P.DragGrip());
  // No popup registered in this program: none is made, and showing one
  // still makes the serie the active one.
  EXPECT_EQ(View->ToolBarPopup(), nullptr);
  // Only the active-serie bookkeeping happens here; HideToolBarPopup below clears it again.
  View->ShowToolBarPopupAtSeries(&Serie(1));
  EXPECT_EQ(View->ActiveSerie(), &Serie(1));
  View->HideToolBarPopup();
  EXPECT_EQ(View->ActiveSerie(), nullptr);
}

TEST_F(PopupBindingTest, EveryPopupTypeGivesTheChartTypeOfItsName) {
  // Each picker item is paired with the chart type of the same name; the
  // picker keeps the items in its own order.
  const std::pair<TVivIzudeToolBarPopupSeriesType, TChartType> Types[] = {
      {tpstLine, ctLine},
      {tpstArea, ctArea},
      {tpstBar, ctBar},
      {tpstLineBar, ctLineBar},
      {tpstHistogram, ctHistogram},
      {tpstLineHistogram, ctLineHistogram},
      {tpstCandleStick, ctCandleStick},
      {tpstLineCandleStick, ctLineCandleStick},
      {tpstOHLC, ctOHLC},
      {tpstMarkers, ctMarkers},
      {tpstStackedBar, ctStackedBar},
      {tpstStackedArea, ctStackedArea},
      {tpstStackedPercArea, ctStackedPercArea},
      {tpstStackedPercBar, ctStackedPercBar},
      {tpstError, ctError},
      {tpstArrow, ctArrow},
      {tpstScaledArrow, ctScaledArrow},
      {tpstBubble, ctBubble},
      {tpstScaledBubble, ctScaledBubble},
      {tpstPie, ctPie},
      {tpstHalfPie, ctHalfPie},
      {tpstDonut, ctDonut},
      {tpstHalfDonut, ctHalfDonut},
      {tpstBand, ctBand},
      {tpstSpider, ctSpider},
      {tpstHalfSpider, ctHalfSpider},
      {tpstVarRadiusPie, ctVarRadiusPie},
      {tpstVarRadiusHalfPie, ctVarRadiusHalfPie},
      {tpstVarRadiusDonut, ctVarRadiusDonut},
      {tpstVarRadiusHalfDonut, ctVarRadiusHalfDonut},
      {tpstSizedPie, ctSizedPie},
      {tpstSizedHalfPie, ctSizedHalfPie},
      {tpstSizedDonut, ctSizedDonut},
      {tpstSizedHalfDonut, ctSizedHalfDonut},
      {tpstDigitalLine, ctDigitalLine},
      {tpstXYDigitalLine, ctXYDigitalLine},
      {tpstBoxPlot, ctBoxPlot},
      {tpstRenko, ctRenko},
      {tpstXYLine, ctXYLine},
      {tpstXYMarkers, ctXYMarkers},
      {tpstGantt, ctGantt},
      {tpstFunnel, ctFunnel}};
  // A new picker type with no row here fails to compile rather than going untested.
  static_assert(std::size(Types) == ToolBarPopupSeriesTypeCount);
  // Choices only reach an active serie, so serie 0 is made active before the loop.
  View->ShowToolBarPopupAtSeries(&Serie(0));
  for (int T = 0; T < ToolBarPopupSeriesTypeCount; ++T) {
    const auto [From, To] = Types[T];
    // The enum value must equal the row's position, so a reordered table stops here instead of
    // reporting wrong types.
    ASSERT_EQ(From, T) << "the table follows the picker's order";
    // Each choice is applied on top of the previous one to the same serie.
    View->SeriesTypeSelected(From);
    EXPECT_EQ(Serie(0).ChartType(), To) << "popup type " << T;
  }
}

TEST_F(PopupBindingTest, StylesMarkersAndLabelsMapByName) {
  // Serie 2 is the active one, so every check below reads S.
  View->ShowToolBarPopupAtSeries(&Serie(2));
  TChartSerie& S = Serie(2);
  const std::pair<TVivIzudeToolBarPopupSeriesLineStyle, TPenStyle> Styles[] = {
      {tpslsNone, psClear}, {tpslsSolid, psSolid},     {tpslsDot, psDot},
      {tpslsDash, psDash},  {tpslsDashDot, psDashDot}, {tpslsDashDotDot, psDashDotDot}};
  // tpslsNone maps to psClear, not to a missing pen.
  for (auto [From, To] : Styles) {
    View->SeriesLineStyleSelected(From);
    EXPECT_EQ(S.PenStyle(), To) << int(From);
  }
  const std::pair<TVivIzudeToolBarPopupSeriesMarkerType, TChartMarkerType> Markers[] = {{tpsmEllipse, mCircle},
                                                                                        {tpsmTriangle, mTriangle},
                                                                                        {tpsmSquare, mSquare},
                                                                                        {tpsmDiamond, mDiamond},
                                                                                        {tpsmNone, mNone}};
  for (auto [From, To] : Markers) {
    View->SeriesMarkerTypeSelected(From);
    EXPECT_EQ(S.Marker().MarkerType(), To) << int(From);
  }
  // Each kind of label shows the value, never the other kind's pattern as
  // text; a pattern that suits the kind is kept.
  const auto ShowsValue = [&] {
    // Formats 1.5. A '%' left in the output means a printf pattern was printed as text; missing
    // '1' or '5' means the value was lost.
    const String T = S.FormatValue(1.5);
    return T.find(u'%') == String::npos && T.find(u'1') != String::npos && T.find(u'5') != String::npos;
  };
  View->SeriesLabelTypeSelected(tpsltFloat);
  EXPECT_TRUE(S.ShowValue());
  EXPECT_EQ(S.ValueFormatType(), vftFloat);
  EXPECT_TRUE(ShowsValue());
  View->SeriesLabelTypeSelected(tpsltNormal);
  EXPECT_TRUE(S.ShowValue());
  EXPECT_EQ(S.ValueFormatType(), vftNormal);
  EXPECT_TRUE(ShowsValue());
  S.SetValueFormat(u"%.2f");
  // Choosing Normal again keeps a printf pattern that was set by hand.
  View->SeriesLabelTypeSelected(tpsltNormal);
  EXPECT_EQ(S.ValueFormat(), u"%.2f");
  // Switching to Float with "%.2f" set must still print the value.
  View->SeriesLabelTypeSelected(tpsltFloat);
  EXPECT_TRUE(ShowsValue());
  S.SetValueFormat(u"0.000");
  View->SeriesLabelTypeSelected(tpsltFloat);
  EXPECT_EQ(S.ValueFormat(), u"0.000");
  View->SeriesLabelTypeSelected(tpsltNone);
  EXPECT_FALSE(S.ShowValue());
  // These setters write to the active serie only; the check on serie 0's line width below covers
  // that.
  View->SeriesFillColorSelected(0x123456);
  View->SeriesLineColorSelected(0x654321);
  View->SeriesMarkerFillColorSelected(0x00FF00);
  View->SeriesLineWidthSelected(7);
  View->SeriesMarkerSizeSelected(12);
  EXPECT_EQ(S.Color(), 0x123456);
  EXPECT_EQ(S.LineColor(), 0x654321);
  EXPECT_EQ(S.Marker().MarkerColor(), 0x00FF00);
  EXPECT_EQ(S.LineWidth(), 7);
  EXPECT_EQ(S.Marker().MarkerSize(), 12);
  // The others stay as they were.
  EXPECT_NE(Serie(0).LineWidth(), 7);
}

TEST_F(PopupBindingTest, WithoutALiveActiveSerieChoicesChangeNothing) {
  // The fixture never shows the popup, so no serie is active yet and these calls must leave serie
  // 0 as it was.
  const TColor Before = Serie(0).Color();
  const TChartType BeforeType = Serie(0).ChartType();
  View->SeriesFillColorSelected(0x123456);
  View->SeriesTypeSelected(tpstFunnel);
  View->SeriesUpClicked();
  View->SeriesDownClicked();
  EXPECT_EQ(Serie(0).Color(), Before);
  EXPECT_EQ(Serie(0).ChartType(), BeforeType);
  // A serie deleted while active is forgotten, not written to.
  View->ShowToolBarPopupAtSeries(&Serie(2));
  // Serie 2 is deleted while still active, so the calls below must not write to it.
  // UpdateToolBarPopup then drops it from ActiveSerie.
  View->Panes().Items(0)->Chart().Series().Delete(2);
  View->SeriesFillColorSelected(0x123456);
  View->SeriesLineWidthSelected(9);
  View->SeriesUpClicked();
  View->UpdateToolBarPopup();
  EXPECT_EQ(View->ActiveSerie(), nullptr);
  EXPECT_EQ(View->Panes().Items(0)->Chart().Series().Count(), 2);
  // Serie 1 is a serie that survived the delete; the width of 9 must not have reached it.
  EXPECT_NE(Serie(1).LineWidth(), 9);
}

TEST_F(PopupBindingTest, SelectingAndMovingSeries) {
  // Out of range: nothing.
  View->SeriesSelected(3);
  View->SeriesSelected(-1);
  EXPECT_EQ(View->ActiveSerie(), nullptr);
  // No pane 5 exists, so a valid index still selects nothing.
  View->CurrentPane = 5;
  View->SeriesSelected(1);
  EXPECT_EQ(View->ActiveSerie(), nullptr);
  View->CurrentPane = 0;
  View->SeriesSelected(1);
  TChartSerie* S = &Serie(1);
  EXPECT_EQ(View->ActiveSerie(), S);
  // Up and down move it, never past either end.
  View->SeriesUpClicked();
  EXPECT_EQ(S->Index(), 0);
  View->SeriesUpClicked();
  EXPECT_EQ(S->Index(), 0);
  View->SeriesDownClicked();
  View->SeriesDownClicked();
  EXPECT_EQ(S->Index(), 2);
  View->SeriesDownClicked();
  EXPECT_EQ(S->Index(), 2);
  // The active serie follows the object through the moves, not its old index.
  EXPECT_EQ(View->ActiveSerie(), S);
}
