// The settings tables of the GDI+ view and of the value tracker: each names
// the file's keys in their order, a new element holds the table's defaults,
// and every key changed comes back equal through the settings file and
// through Assign (except the keys the table marks as left out by Assign).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "ChartViewTestSupport.h"
#include "chart/view/VivIzudeViewGDIP.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"
#include "tests/chart/model/ChartFontTestSupport.h"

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
    case ktSet: {
      // Reading only adds members: the value gains one.
      const Integer Bits = std::get<Integer>(K.Default);
      for (Integer I = 0; I < K.Count; ++I)
        if (!(Bits & (1 << I))) return {Bits | (1 << I)};
      return {};
    }
    default:
      return {};
  }
}

// The keys an entry writes into the element's own section (a run of keys:
// its first; the others are the caller's to list).
template <class T>
std::vector<String> SectionKeysOf(const TChartKey<T>& K) {
  if (K.Use == kuLoadOnly || K.Type == ktSection) return {};
  if (K.Type != ktFont) return {K.Name};
  std::vector<String> Keys;
  for (const char16_t* Part : {u"FontSize", u"FontColor", u"FontName", u"FontStyle"})
    Keys.push_back(String(K.Name) + Part);
  return Keys;
}

// The keys a base element's table writes into its own section.
// The keys the tables mark as left out by Assign, as "Element.Key".
std::set<std::string> NotAssignedKeys;

template <class B>
std::set<String> BaseSectionKeys() {
  std::set<String> Keys;
  for (const TChartKey<B>& K : B::Keys())
    for (const String& Name : SectionKeysOf(K)) Keys.insert(Name);
  return Keys;
}

template <class T>
void AssignFrom(T& Target, const T& Source) {
  if constexpr (std::is_base_of_v<TPersistent, T>)
    Target.Assign(const_cast<T*>(&Source));
  else if constexpr (std::is_base_of_v<TObject, T>)
    Target.Assign(&Source);
  else if constexpr (requires { Target.Assign(Source); })
    Target.Assign(Source);
  else
    ADD_FAILURE() << "the element has no Assign";
}

// Changed gets every key set to another value (fonts changed too); Loaded
// reads it back from its section and Assigned, when the element has an
// Assign, copies it. Names are the table's entries in order; BaseKeys what
// the base element, or a run of keys past its first, writes beside them.
template <class T>
void ExpectSettingsRoundTrip(const char* Element, const TChartKeys<T>& Keys, const std::vector<String>& Names,
                             const std::set<String>& BaseKeys, T& Changed, T& Loaded, T* Assigned = nullptr) {
  SCOPED_TRACE(Element);
  std::vector<String> TableNames;
  for (const TChartKey<T>& K : Keys) TableNames.push_back(K.Name);
  EXPECT_EQ(TableNames, Names) << "the table's keys are not the file's";

  for (const TChartKey<T>& K : Keys) {
    if (K.Type == ktFont) ChangeFont(Changed.*K.Font);
    if (!K.Get) continue;
    EXPECT_EQ(K.Get(Loaded), K.Default) << Narrow(K.Name) << ": a new element disagrees with the table's default";
    // A key written for the file's sake alone has nothing to set.
    if (K.Use == kuSaveOnly) continue;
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
  for (const TChartKey<T>& K : Keys)
    for (const String& Name : SectionKeysOf(K)) Expected.insert(Name);
  EXPECT_EQ(Found, Expected);

  Loaded.LoadFromFile(Ini, u"E");
  if (Assigned) AssignFrom(*Assigned, Changed);
  for (const TChartKey<T>& K : Keys) {
    const bool Copied = K.AssignAs != kcNone;
    if (!Copied) NotAssignedKeys.insert(std::string(Element) + "." + Narrow(K.Name));
    if (K.Type == ktFont) {
      EXPECT_TRUE((Loaded.*K.Font).SameValues(Changed.*K.Font)) << Narrow(K.Name) << " font through the file";
      if (Assigned) {
        EXPECT_EQ((Assigned->*K.Font).SameValues(Changed.*K.Font), Copied) << Narrow(K.Name) << " font through Assign";
      }
      continue;
    }
    if (!K.Get) continue;
    // A key written alone comes back as a new element has it.
    EXPECT_EQ(K.Get(Loaded), K.Use == kuSaveOnly ? K.Default : K.Get(Changed)) << Narrow(K.Name) << " through the file";
    if (Assigned) {
      EXPECT_EQ(K.Get(*Assigned), Copied ? K.Get(Changed) : K.Default) << Narrow(K.Name) << " through Assign";
    }
  }
}

}  // namespace

TEST(ChartGDIPSettings, EveryKeyOfEveryTableRoundTripsThroughTheFileAndAssign) {
  TVivGDIPChart A, B, C;
  ExpectSettingsRoundTrip("Legend", TChartGDIPLegend::GDIPKeys(),
                          {u"Angle", u"GradientType", u"HatchStyle", u"Opacity", u"OpacityTo", u"Shadow"},
                          BaseSectionKeys<TChartLegend>(), A.Legend(), B.Legend(), &C.Legend());
  ExpectSettingsRoundTrip("Background", TChartGDIPBackground::GDIPKeys(), {u"Angle", u"GradientType", u"HatchStyle"},
                          BaseSectionKeys<TChartBackground>(), A.Background(), B.Background(), &C.Background());

  TVivGDIPChartSerie& SA = A.Series().Add();
  TVivGDIPChartSerie& SB = B.Series().Add();
  TVivGDIPChartSerie& SC = C.Series().Add();
  ExpectSettingsRoundTrip("Marker", TChartGDIPMarker::GDIPKeys(),
                          {u"GradientType", u"MarkerColorTo", u"Opacity", u"OpacityTo"},
                          BaseSectionKeys<TChartMarker>(), SA.Marker(), SB.Marker(), &SC.Marker());
  ExpectSettingsRoundTrip("Pie", TGDIPChartSeriePie::GDIPKeys(),
                          {u"LegendGradientType", u"LegendOpacity", u"LegendOpacityTo", u"LegendHatchStyle",
                           u"LegendGradientAngle", u"LegendTitleGradientType", u"LegendTitleOpacity",
                           u"LegendTitleOpacityTo", u"LegendTitleHatchStyle", u"LegendTitleGradientAngle"},
                          BaseSectionKeys<TChartSeriePie>(), SA.Pie(), SB.Pie(), &SC.Pie());
  ExpectSettingsRoundTrip(
      "Serie", TVivGDIPChartSerie::GDIPKeys(),
      {u"Angle", u"GradientType", u"HatchStyle", u"Opacity", u"OpacityTo", u"Shadow", u"LineOpacity"},
      BaseSectionKeys<TChartSerie>(), SA, SB, &SC);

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
                          {}, ZA, ZB, &ZC);

  std::unique_ptr<TVivGDIPChartView> VA(new TVivGDIPChartView(nullptr)), VB(new TVivGDIPChartView(nullptr)),
      VC(new TVivGDIPChartView(nullptr));
  ExpectSettingsRoundTrip(
      "Tracker", TChartTracker::Keys(),
      {u"AlphaBlend", u"AlphaBlendValue", u"AutoSize", u"BorderStyle", u"Color", u"ColorTo", u"", u"GradientDirection",
       u"GradientSteps", u"Height", u"Left", u"Top", u"Visible", u"Width", u".Title"},
      {}, VA->Tracker(), VB->Tracker(), &VC->Tracker());
  // Assign copies the title's font and nothing else of the title.
  EXPECT_TRUE(VC->Tracker().Title().Font().SameValues(VA->Tracker().Title().Font()));
  EXPECT_EQ(VC->Tracker().Title().Text(), u"TRACKER");
  {
    // The tracker reads its font as a whole: the four keys make one change.
    TMemIniFile Ini(u"");
    WriteChartFont(Ini, u"T", u"", VA->Tracker().Font());
    std::unique_ptr<TVivGDIPChartView> VD(new TVivGDIPChartView(nullptr));
    Integer Changes = 0;
    VD->Tracker().OnChange = [&](TObject*) { ++Changes; };
    VD->Tracker().LoadFromFile(Ini, u"T");
    EXPECT_EQ(Changes, 1);
  }
  ExpectSettingsRoundTrip("TrackerTitle", TChartTrackerTitle::Keys(),
                          {u"Color", u"ColorTo", u"", u"GradientDirection", u"GradientSteps", u"Size", u"Text"}, {},
                          VA->Tracker().Title(), VB->Tracker().Title(), &VC->Tracker().Title());

  TTrackerList LA(nullptr), LB(nullptr);
  LA.Items().Add() = {clRed, clBlack, {u"a", u"1"}};
  LA.Items().Add() = {clBlue, clWhite, {u"b", u"2", u"x"}};
  ExpectSettingsRoundTrip("TrackerList", TTrackerList::Keys(),
                          {u"Align", u"Anchors", u"ColorTo", u"", u"GradientDirection", u"ItemCount", u"Title",
                           u"Title", u"Visible", u"Constraints"},
                          {}, LA, LB);
  ASSERT_EQ(LB.Items().Count(), 2);
  EXPECT_EQ(LB.Items().Items(1).Text, LA.Items().Items(1).Text);

  TTrackerItem IA{clRed, clBlack, {u"a", u"b"}}, IB;
  ExpectSettingsRoundTrip("TrackerItem", TTrackerItem::Keys(), {u"TextColor", u"Color", u"StringCount"},
                          {u"Text:0", u"Text:1"}, IA, IB);
  EXPECT_EQ(IB.Text, IA.Text);

  // The keys Assign leaves out; any other key Assign does not copy fails
  // above, and a mark taken away fails here.
  EXPECT_EQ(NotAssignedKeys, (std::set<std::string>{"Tracker.AlphaBlend", "Tracker.AlphaBlendValue", "Tracker.AutoSize",
                                                    "Tracker.BorderStyle"}));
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
