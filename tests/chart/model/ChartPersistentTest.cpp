#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ChartTestSupport.h"
#include "rtl/StringList.h"

namespace {

// The keys a table entry stands for in the section (none for a nested
// section, which its own element writes).
template <class T>
std::vector<String> IniKeysOf(const TChartKey<T>& K) {
  if (K.Type == ktSection) return {};
  if (K.Type != ktFont) return {K.Name};
  const String P = K.Name;
  return {P + u"FontSize", P + u"FontColor", P + u"FontName", P + u"FontStyle"};
}

template <class T>
void Load(T& Element, const TMemIniFile& Ini) {
  Element.LoadFromFile(Ini, u"E");
}
void Load(TChartSeries& Series, const TMemIniFile& Ini) { Series.LoadFromFile(Ini, u"E", false); }

// Values the owner gives a new item (the collections name their items).
const std::set<std::string> OwnerGiven{"Annotation.Name", "Serie.Name", "Serie.LegendText"};

// The keys found going one way only, and those Assign leaves out, as
// "Element.Key".
std::set<std::string> OneWayKeys, NotAssignedKeys;

// Checks that a new element holds the table's defaults, sets every key to
// another value, saves, loads into the new element Fresh and compares key
// by key; the section holds exactly the table's keys and Extra. Assigned,
// another new element, gets Changed's values by Assign, except the keys
// the table marks as left out, which keep the new element's values.
template <class T>
void ExpectRoundTrip(const char* Element, T& Changed, T& Fresh, T& Assigned, std::set<String> Extra = {}) {
  SCOPED_TRACE(Element);
  const TChartKeys<T>& Keys = T::Keys();
  ASSERT_FALSE(Keys.empty());
  for (const TChartKey<T>& K : Keys) {
    if (!K.Get) continue;
    if (!OwnerGiven.count(std::string(Element) + "." + Narrow(K.Name))) {
      EXPECT_EQ(K.Get(Fresh), K.Default) << Narrow(K.Name) << ": a new element disagrees with the table's default";
    }
    const TChartKeyValue V = OtherValue(K);
    K.Set(Changed, V);
    // A placeholder key holds nothing to change.
    if (K.Use != kuSaveOnly || K.Get(Changed) != K.Default) {
      EXPECT_EQ(K.Get(Changed), V) << Narrow(K.Name) << ": the setter refused the test's value";
    }
  }
  for (const TChartKey<T>& K : Keys)
    if (K.Type == ktFont) ChangeFont(Changed.*K.Font);

  TMemIniFile Ini(u"");
  Changed.SaveToFile(Ini, u"E");
  std::set<String> Expected = Extra;
  for (const TChartKey<T>& K : Keys) {
    if (K.Use != kuSaveAndLoad) OneWayKeys.insert(std::string(Element) + "." + Narrow(K.Name));
    if (K.Use == kuLoadOnly) continue;
    for (const String& Name : IniKeysOf(K)) Expected.insert(Name);
  }
  TStringList Written;
  Ini.ReadSection(u"E", Written);
  std::set<String> Found;
  for (Integer I = 0; I < Written.Count(); ++I) Found.insert(Written[I]);
  EXPECT_EQ(Found, Expected);

  Load(Fresh, Ini);
  for (const TChartKey<T>& K : Keys) {
    if (K.Type == ktFont) {
      EXPECT_TRUE((Fresh.*K.Font).SameValues(Changed.*K.Font)) << Narrow(K.Name) << " font";
    } else if (K.Get) {
      // A one-way key comes back as a new element has it.
      const TChartKeyValue Want = K.Use == kuSaveAndLoad ? K.Get(Changed) : K.Default;
      if (K.Use == kuLoadOnly) {
        EXPECT_NE(K.Get(Changed), Want) << Narrow(K.Name) << ": not changed by the test";
      }
      EXPECT_EQ(K.Get(Fresh), Want) << Narrow(K.Name);
    }
  }

  // Nested sections are their own elements' to copy, and to check.
  Assigned.Assign(&Changed);
  for (const TChartKey<T>& K : Keys) {
    const bool Copied = K.AssignAs != kcNone;
    if (!Copied) NotAssignedKeys.insert(std::string(Element) + "." + Narrow(K.Name));
    if (K.Type == ktFont) {
      EXPECT_EQ((Assigned.*K.Font).SameValues(Changed.*K.Font), Copied) << Narrow(K.Name) << " font through Assign";
    } else if (K.Get) {
      EXPECT_EQ(K.Get(Assigned), Copied ? K.Get(Changed) : K.Default) << Narrow(K.Name) << " through Assign";
    }
  }
}

}  // namespace

TEST(ChartPersistent, EveryKeyOfEveryElementRoundTrips) {
  TChartFixture A, B, C;
  ExpectRoundTrip("Title", A.Chart.Title(), B.Chart.Title(), C.Chart.Title());
  ExpectRoundTrip("Background", A.Chart.Background(), B.Chart.Background(), C.Chart.Background());
  ExpectRoundTrip("XAxis", A.Chart.XAxis(), B.Chart.XAxis(), C.Chart.XAxis());
  ExpectRoundTrip("YAxis", A.Chart.YAxis(), B.Chart.YAxis(), C.Chart.YAxis());
  ExpectRoundTrip("Range", A.Chart.Range(), B.Chart.Range(), C.Chart.Range());
  ExpectRoundTrip("Margin", A.Chart.Margin(), B.Chart.Margin(), C.Chart.Margin());
  ExpectRoundTrip("Bands", A.Chart.Bands(), B.Chart.Bands(), C.Chart.Bands());
  ExpectRoundTrip("XGrid", A.Chart.XGrid(), B.Chart.XGrid(), C.Chart.XGrid());
  ExpectRoundTrip("YGrid", A.Chart.YGrid(), B.Chart.YGrid(), C.Chart.YGrid());
  ExpectRoundTrip("CrossHair", A.Chart.CrossHair(), B.Chart.CrossHair(), C.Chart.CrossHair());
  ExpectRoundTrip("CrossHairYValues", A.Chart.CrossHair().CrossHairYValues(), B.Chart.CrossHair().CrossHairYValues(),
                  C.Chart.CrossHair().CrossHairYValues());
  ExpectRoundTrip("Navigator", A.Chart.Navigator(), B.Chart.Navigator(), C.Chart.Navigator());
  ExpectRoundTrip("Legend", A.Chart.Legend(), B.Chart.Legend(), C.Chart.Legend());

  TChartSerie& SA = A.Chart.Series().Add();
  TChartSerie& SB = B.Chart.Series().Add();
  TChartSerie& SC = C.Chart.Series().Add();
  ExpectRoundTrip("Marker", SA.Marker(), SB.Marker(), SC.Marker());
  ExpectRoundTrip("Pie", SA.Pie(), SB.Pie(), SC.Pie());
  ExpectRoundTrip("SerieXAxis", SA.XAxis(), SB.XAxis(), SC.XAxis());
  ExpectRoundTrip("SerieYAxis", SA.YAxis(), SB.YAxis(), SC.YAxis());
  ExpectRoundTrip("AxisText", SA.YAxis().TextLeft(), SB.YAxis().TextLeft(), SC.YAxis().TextLeft());
  ExpectRoundTrip("SerieCrossHairYValue", SA.CrossHairYValue(), SB.CrossHairYValue(), SC.CrossHairYValue());
  ExpectRoundTrip("Annotation", SA.Annotations().Add(), SB.Annotations().Add(), SC.Annotations().Add());
  ExpectRoundTrip("XAxisGroup", SA.XAxisGroups().Add(), SB.XAxisGroups().Add(), SC.XAxisGroups().Add());

  // The serie and the collection last: they carry the nested sections above.
  ExpectRoundTrip("Serie", SA, SB, SC);
  ExpectRoundTrip("Series", A.Chart.Series(), B.Chart.Series(), C.Chart.Series(), {u"SeriesCount"});

  // The keys the file format uses in one direction only; any other key
  // missing from saving or loading fails here.
  EXPECT_EQ(OneWayKeys,
            (std::set<std::string>{"SerieYAxis.TickMarkSizeMinor", "YGrid.BorderColor", "Marker.MarkerPicture"}));
  // The keys Assign leaves out; any other key Assign does not copy fails
  // above, and a mark taken away fails here.
  EXPECT_EQ(NotAssignedKeys, (std::set<std::string>{"Legend.RectangleSpacing", "SerieCrossHairYValue.GradientDirection",
                                                    "SerieCrossHairYValue.GradientSteps", "Marker.MarkerPicture"}));
}

TEST(ChartPersistent, NestedSectionsRoundTripThroughTheSerie) {
  TChartFixture A, B;
  TChartSerie& SA = A.Chart.Series().Add();
  TChartSerie& SB = B.Chart.Series().Add();
  SA.Marker().SetMarkerSize(17);
  SA.Pie().SetInnerSize(31);
  SA.XAxis().TextBottom().SetText(u"days");
  SA.YAxis().TextRight().SetAngle(90);
  SA.CrossHairYValue().SetColor(clAqua);
  TMemIniFile Ini(u"");
  SA.SaveToFile(Ini, u"S");
  SB.LoadFromFile(Ini, u"S");
  EXPECT_EQ(SB.Marker().MarkerSize(), 17);
  EXPECT_EQ(SB.Pie().InnerSize(), 31);
  EXPECT_EQ(SB.XAxis().TextBottom().Text(), u"days");
  EXPECT_EQ(SB.YAxis().TextRight().Angle(), 90);
  EXPECT_EQ(SB.CrossHairYValue().Color(), clAqua);
  EXPECT_EQ(Ini.ReadInteger(u"S.Marker", u"MarkerSize", 0), 17);
  EXPECT_EQ(Ini.ReadString(u"S.XAxis.TextBottom", u"Text", u""), u"days");
}
