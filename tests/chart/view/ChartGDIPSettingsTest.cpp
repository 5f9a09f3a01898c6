// The settings tables of the GDI+ view: each names the file's keys in their
// order, a new element holds the table's defaults, and every key changed
// comes back equal through the settings file and through Assign.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "ChartViewTestSupport.h"
#include "chart/view/VivIzudeViewGDIP.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"

using namespace chartview_test;

namespace {

// Values the key's setter may take that differ from its default; the first
// one the setter keeps is used (opacities stop at 255, so one goes down).
template <class T>
std::vector<TChartKeyValue> OtherValues(const TChartKey<T>& K) {
  switch (K.Type) {
    case ktInteger:
      return {std::get<Integer>(K.Default) + 3, std::get<Integer>(K.Default) - 3};
    case ktEnum:
      return {(std::get<Integer>(K.Default) + 1) % K.Count};
    case ktBool:
      return {!std::get<bool>(K.Default)};
    case ktFloat:
      return {std::get<double>(K.Default) + 2.5};
    case ktString:
      return {std::get<String>(K.Default) + u"k"};
    default:
      return {};
  }
}

// The keys a base element's table writes into its own section.
template <class B>
std::set<String> BaseSectionKeys() {
  std::set<String> Keys;
  for (const TChartKey<B>& K : B::Keys()) {
    if (K.Use == kuLoadOnly || K.Type == ktSection) continue;
    if (K.Type != ktFont) {
      Keys.insert(K.Name);
      continue;
    }
    for (const char16_t* Part : {u"FontSize", u"FontColor", u"FontName", u"FontStyle"})
      Keys.insert(String(K.Name) + Part);
  }
  return Keys;
}

template <class T>
void AssignFrom(T& Target, const T& Source) {
  if constexpr (std::is_base_of_v<TObject, T>)
    Target.Assign(&Source);
  else
    Target.Assign(Source);
}

// Changed gets every key set to another value; Loaded reads it back from
// its section and Assigned copies it. FileKeys are the table's keys as the
// file holds them; BaseKeys what the base element writes beside them.
template <class T>
void ExpectSettingsRoundTrip(const char* Element, const TChartKeys<T>& Keys, const std::vector<String>& FileKeys,
                             const std::set<String>& BaseKeys, T& Changed, T& Loaded, T& Assigned) {
  SCOPED_TRACE(Element);
  std::vector<String> Names;
  for (const TChartKey<T>& K : Keys) Names.push_back(K.Name);
  EXPECT_EQ(Names, FileKeys) << "the table's keys are not the file's";

  for (const TChartKey<T>& K : Keys) {
    EXPECT_EQ(K.Get(Loaded), K.Default) << Narrow(K.Name) << ": a new element disagrees with the table's default";
    bool Taken = false;
    for (const TChartKeyValue& V : OtherValues(K)) {
      K.Set(Changed, V);
      if (K.Get(Changed) == V) {
        Taken = true;
        break;
      }
    }
    EXPECT_TRUE(Taken) << Narrow(K.Name) << ": the setter kept none of the test's values";
  }

  TMemIniFile Ini(u"");
  Changed.SaveToFile(Ini, u"E");
  TStringList Written;
  Ini.ReadSection(u"E", Written);
  std::set<String> Found, Expected = BaseKeys;
  for (Integer I = 0; I < Written.Count(); ++I) Found.insert(Written[I]);
  Expected.insert(FileKeys.begin(), FileKeys.end());
  EXPECT_EQ(Found, Expected);

  Loaded.LoadFromFile(Ini, u"E");
  AssignFrom(Assigned, Changed);
  for (const TChartKey<T>& K : Keys) {
    EXPECT_EQ(K.Get(Loaded), K.Get(Changed)) << Narrow(K.Name) << " through the file";
    EXPECT_EQ(K.Get(Assigned), K.Get(Changed)) << Narrow(K.Name) << " through Assign";
  }
}

}  // namespace

TEST(ChartGDIPSettings, EveryKeyOfEveryTableRoundTripsThroughTheFileAndAssign) {
  TVivGDIPChart A, B, C;
  ExpectSettingsRoundTrip("Legend", TChartGDIPLegend::GDIPKeys(),
                          {u"Angle", u"GradientType", u"HatchStyle", u"Opacity", u"OpacityTo", u"Shadow"},
                          BaseSectionKeys<TChartLegend>(), A.Legend(), B.Legend(), C.Legend());
  ExpectSettingsRoundTrip("Background", TChartGDIPBackground::GDIPKeys(), {u"Angle", u"GradientType", u"HatchStyle"},
                          BaseSectionKeys<TChartBackground>(), A.Background(), B.Background(), C.Background());

  TVivGDIPChartSerie& SA = A.Series().Add();
  TVivGDIPChartSerie& SB = B.Series().Add();
  TVivGDIPChartSerie& SC = C.Series().Add();
  ExpectSettingsRoundTrip("Marker", TChartGDIPMarker::GDIPKeys(),
                          {u"GradientType", u"MarkerColorTo", u"Opacity", u"OpacityTo"},
                          BaseSectionKeys<TChartMarker>(), SA.Marker(), SB.Marker(), SC.Marker());
  ExpectSettingsRoundTrip("Pie", TGDIPChartSeriePie::GDIPKeys(),
                          {u"LegendGradientType", u"LegendOpacity", u"LegendOpacityTo", u"LegendHatchStyle",
                           u"LegendGradientAngle", u"LegendTitleGradientType", u"LegendTitleOpacity",
                           u"LegendTitleOpacityTo", u"LegendTitleHatchStyle", u"LegendTitleGradientAngle"},
                          BaseSectionKeys<TChartSeriePie>(), SA.Pie(), SB.Pie(), SC.Pie());
  ExpectSettingsRoundTrip(
      "Serie", TVivGDIPChartSerie::GDIPKeys(),
      {u"Angle", u"GradientType", u"HatchStyle", u"Opacity", u"OpacityTo", u"Shadow", u"LineOpacity"},
      BaseSectionKeys<TChartSerie>(), SA, SB, SC);

  TVivGDIPZoomControl ZA(nullptr), ZB(nullptr), ZC(nullptr);
  ExpectSettingsRoundTrip("ZoomControl", TVivGDIPZoomControl::Keys(),
                          {u"Visible",
                           u"Position",
                           u"Left",
                           u"Top",
                           u"Width",
                           u"Height",
                           u"SlideRangeFrom",
                           u"SlideRangeTo",
                           u"SlideAutoRange",
                           u"SlideMaximumRange",
                           u"SlideMinimumRange",
                           u"SelectionColor",
                           u"SelectionOpacity",
                           u"SliderColor",
                           u"SliderOpacity",
                           u"Color",
                           u"Opacity",
                           u"BorderColor",
                           u"BorderOpacity",
                           u"SliderType",
                           u"SliderSize"},
                          {}, ZA, ZB, ZC);
}

TEST(ChartGDIPSettings, ZoomControlOrdinalsAndBytesOutOfRangeTakeTheNearestEnd) {
  struct TCase {
    Integer Position, SliderType, Opacity;
    TZoomControlPosition WantPosition;
    TZoomControlSliderType WantSliderType;
    Byte WantOpacity;
  };
  const TCase Cases[] = {
      {99, 7, 300, zpCustom, TZoomControlSliderType::stImage, 255},
      {-5, -1, -20, zpTopLeft, TZoomControlSliderType::stSquare, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Position);
    TMemIniFile Ini(u"");
    Ini.WriteInteger(u"Z", u"Position", C.Position);
    Ini.WriteInteger(u"Z", u"SliderType", C.SliderType);
    Ini.WriteInteger(u"Z", u"Opacity", C.Opacity);
    TVivGDIPZoomControl Z(nullptr);
    Z.LoadFromFile(Ini, u"Z");
    EXPECT_EQ(int(Z.Position()), int(C.WantPosition));
    EXPECT_EQ(int(Z.SliderType()), int(C.WantSliderType));
    EXPECT_EQ(int(Z.Opacity()), int(C.WantOpacity));
  }
}

// A damaged file's fill kind or hatch beyond the ones that exist is not
// stored: the brush would be made from it.
TEST(ChartGDIPSettings, FillKindsAndHatchesOutOfRangeKeepTheCurrentValue) {
  const struct {
    Integer Gradient, Hatch;
  } Cases[] = {{-1, -1}, {Integer(gtNone) + 1, Integer(HatchStyleTotal)}, {100000, 100000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Gradient);
    TMemIniFile Ini(u"");
    Ini.WriteInteger(u"L", u"GradientType", C.Gradient);
    Ini.WriteInteger(u"L", u"HatchStyle", C.Hatch);
    TVivGDIPChart Chart;
    Chart.Legend().SetGradientType(gtHatch);
    Chart.Legend().SetHatchStyle(HatchStyleCross);
    Chart.Legend().LoadFromFile(Ini, u"L");
    EXPECT_EQ(Chart.Legend().GradientType(), gtHatch);
    EXPECT_EQ(Chart.Legend().Hatch(), HatchStyleCross);
  }
}
