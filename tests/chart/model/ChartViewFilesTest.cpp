// The view's settings file and CSV points, round-tripped through real files
// with a store of plain charts standing for the view's panes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>

#include "ChartTestSupport.h"
#include "chart/model/ChartViewFiles.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"

namespace {
// A view store built from owned charts plus a parallel vector of pane keys; AddPane and
// DeletePanes keep Panes and Keys the same length, so Keys[i] always belongs to Panes[i].
struct TStore : IChartViewStore {
  std::vector<std::unique_ptr<TVivIzude>> Panes;
  std::vector<TChartPaneKeys> Keys;
  TChartViewKeys View;
  // Stands for state kept outside the key structures; only SaveExtra and LoadExtra touch it,
  // through key "Mark" of the "<view>.Tracker" section, so a test sees whether those hooks ran.
  String Tracker = u"none";
  // Depth goes up on BeginUpdate and down on EndUpdate, so 0 means every update opened was closed;
  // Ends counts the closes, so 1 after a load means exactly one update bracket.
  int Depth = 0, Ends = 0;

  // Panes are made through AddPane, so each gets English formatting and a default key structure.
  explicit TStore(int Count = 0) {
    for (int I = 0; I < Count; ++I) AddPane();
  }
  Integer PaneCount() const override { return static_cast<Integer>(Panes.size()); }
  // at() throws for an index outside the panes instead of reading past the vector.
  TVivIzude& PaneChart(Integer I) override { return *Panes.at(I); }
  TChartViewKeys ViewKeys() const override { return View; }
  void ApplyViewKeys(const TChartViewKeys& K) override { View = K; }
  TChartPaneKeys PaneKeys(Integer I) const override { return Keys.at(I); }
  void ApplyPaneKeys(Integer I, const TChartPaneKeys& K) override { Keys.at(I) = K; }
  // All panes and keys are dropped, then Count fresh ones are built; a count of 0 leaves the store
  // empty.
  void RecreatePanes(Integer Count) override {
    DeletePanes();
    for (Integer I = 0; I < Count; ++I) AddPane();
  }
  void DeletePanes() override {
    Panes.clear();
    Keys.clear();
  }
  // English settings make the charts write numbers with a decimal point unless a test sets another
  // format; the key structure is appended in step with the chart.
  TVivIzude& AddPane() override {
    Panes.push_back(std::make_unique<TVivIzude>());
    Panes.back()->SetFormatSettings(TFormatSettings::English());
    Keys.emplace_back();
    return *Panes.back();
  }
  void BeginUpdate() override { ++Depth; }
  void EndUpdate() override {
    --Depth;
    ++Ends;
  }
  void SaveExtra(TCustomIniFile& Ini, const String& View) const override {
    Ini.WriteString(View + u".Tracker", u"Mark", Tracker);
  }
  // The current Tracker is the default, so a file without that key leaves it unchanged.
  void LoadExtra(const TCustomIniFile& Ini, const String& View) override {
    Tracker = Ini.ReadString(View + u".Tracker", u"Mark", Tracker);
  }
};

// Each test works in its own directory under the temporary directory, named after the test, so
// tests cannot see each other's files.
struct ChartViewFiles : ::testing::Test {
  std::filesystem::path Dir;
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("chart-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clearing before creating removes files left by an earlier run that stopped before TearDown.
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // Each char of the narrow path becomes one String unit, the form the file functions here take.
  String Path(const char* Name) const {
    std::string U8 = (Dir / Name).string();
    return String(U8.begin(), U8.end());
  }
  // Binary mode returns the exact bytes, byte-order mark and CRLF line ends included, for
  // byte-level comparisons.
  std::string Read(const char* Name) const {
    std::ifstream In(Dir / Name, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  // Binary mode writes the line ends exactly as the test spells them.
  void Write(const char* Name, const std::string& Bytes) const { std::ofstream(Dir / Name, std::ios::binary) << Bytes; }
};

// Fields get distinct values covering a negative, a tiny exponent (1e-7), halves and a fractional
// time stamp, so one round-trip checks every CSV column; for V = 0.5, SecondValue 0.5 / 3 is
// written as 0.16666666666666666.
TChartPoint Point(double V, const String& Legend, bool Defined = true) {
  TChartPoint P;
  // Fields this helper does not set keep the values InitChartPoint gives them.
  InitChartPoint(P);
  P.SingleValue = V;
  P.SecondValue = V / 3;
  P.OpenValue = -V;
  P.LowValue = 1e-7;
  P.HighValue = 123456.5;
  P.CloseValue = 2.5;
  P.Defined = Defined;
  P.PixelValue1 = 3;
  P.PixelValue2 = -4;
  P.Color = clRed;
  P.ColorTo = clNone;
  P.TimeStamp = 45000.25;
  P.ValueType = cpvMulti;
  P.LegendValue = Legend;
  P.SingleXValue = 7.75;
  P.MedValue = 0.125;
  return P;
}

// Doubles are compared exactly, so a CSV round-trip must keep every bit of each value.
void ExpectSamePoint(const TChartPoint& A, const TChartPoint& B) {
  EXPECT_EQ(A.SingleValue, B.SingleValue);
  EXPECT_EQ(A.SecondValue, B.SecondValue);
  EXPECT_EQ(A.OpenValue, B.OpenValue);
  EXPECT_EQ(A.LowValue, B.LowValue);
  EXPECT_EQ(A.HighValue, B.HighValue);
  EXPECT_EQ(A.CloseValue, B.CloseValue);
  EXPECT_EQ(A.Defined, B.Defined);
  EXPECT_EQ(A.PixelValue1, B.PixelValue1);
  EXPECT_EQ(A.PixelValue2, B.PixelValue2);
  EXPECT_EQ(A.Color, B.Color);
  EXPECT_EQ(A.ColorTo, B.ColorTo);
  EXPECT_EQ(A.TimeStamp, B.TimeStamp);
  EXPECT_EQ(A.ValueType, B.ValueType);
  EXPECT_EQ(A.LegendValue, B.LegendValue);
  EXPECT_EQ(A.SingleXValue, B.SingleXValue);
  EXPECT_EQ(A.MedValue, B.MedValue);
}

// One field of a key structure: the key the file names it by, a value away
// from the structure's default, and whether loading reads it back.
template <class T>
struct TKeyCase {
  // The key's name in the file, compared with what KeysBySection finds.
  const char16_t* Key;
  // Sets the field to the test's value, which must differ from the default.
  std::function<void(T&)> Change;
  // Reads the field as a TChartKeyValue so cases of any field type compare alike.
  std::function<TChartKeyValue(const T&)> Get;
  // False for keys that are written but not loaded: after loading, such a field must still hold a
  // fresh structure's value.
  bool ReadBack = true;
};

// Declared only for use in decltype: from a member pointer such as &TChartViewKeys::Hint it yields
// the owning type TChartViewKeys.
template <class C, class F>
C OwnerOf(F C::*);

// Builds a case from a member pointer: Change assigns Value; Get returns bool, String and double
// fields as they are and builds an Integer from any other type.
template <auto Field, class T = decltype(OwnerOf(Field))>
TKeyCase<T> Key(const char16_t* Name, std::remove_reference_t<decltype(std::declval<T&>().*Field)> Value,
                bool ReadBack = true) {
  return {Name, [Value](T& E) { E.*Field = Value; },
          [](const T& E) -> TChartKeyValue {
            using F = std::remove_cvref_t<decltype(E.*Field)>;
            // Chosen at compile time, so only the branch matching the field's type is
            // instantiated.
            if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, String> || std::is_same_v<F, double>)
              return E.*Field;
            else
              return Integer{E.*Field};
          },
          ReadBack};
}

// A side of the pane's last painted rectangle: written, never read back.
template <Integer TRect::*Side>
TKeyCase<TChartPaneKeys> RectangleKey(const char16_t* Name, Integer Value) {
  // Both lambdas use one side of the pane's Rectangle; the case's ReadBack is false.
  return {Name, [Value](TChartPaneKeys& P) { P.Rectangle.*Side = Value; },
          [](const TChartPaneKeys& P) -> TChartKeyValue { return P.Rectangle.*Side; }, false};
}

// Every field of the view's keys, a pane's keys and a splitter's.
const std::vector<TKeyCase<TChartViewKeys>>& ViewCases() {
  using T = TChartViewKeys;
  // A function-local static, built on first use and shared by both tests that use the list.
  static const std::vector<TKeyCase<T>> Cases{
      Key<&T::Align>(u"Align", 5),
      Key<&T::Anchors>(u"Anchors", 0b1111),  // all four: reading adds to the current members
      Key<&T::Color>(u"Color", clRed),
      Key<&T::DragAlphaBlend>(u"DragAlphaBlend", false),
      Key<&T::DragAlphaBlendValue>(u"DragAlphaBlendValue", 77),
      Key<&T::Hint>(u"Hint", u"Sales"),
      Key<&T::PanesSynched>(u"PanesSynched", true),
      Key<&T::ShowHint>(u"ShowHint", true),
      Key<&T::TabOrder>(u"TabOrder", 4),
      Key<&T::TabStop>(u"TabStop", true),
      Key<&T::VerticalCrossHairsSynched>(u"VerticalCrossHairsSynched", true),
      Key<&T::Version>(u"Version", u"9.1", false),
      Key<&T::Visible>(u"Visible", false),
      Key<&T::XAxisZoomSensitivity>(u"XAxisZoomSensitivity", 2.5),
      Key<&T::YAxisZoomSensitivity>(u"YAxisZoomSensitivity", 0.25),
      Key<&T::ZoomColor>(u"ZoomColor", clBlue),
      Key<&T::ZoomStyle>(u"ZoomStyle", 2),
      Key<&T::EnableInteraction>(u"EnableInteraction", false),
  };
  return Cases;
}

const std::vector<TKeyCase<TChartPaneKeys>>& PaneCases() {
  using T = TChartPaneKeys;
  static const std::vector<TKeyCase<T>> Cases{
      Key<&T::BorderStyle>(u"BorderStyle", 1),
      Key<&T::BorderColor>(u"BorderColor", clGreen),
      Key<&T::BorderWidth>(u"BorderWidth", 3),
      Key<&T::Height>(u"Height", 37.5),
      Key<&T::HeightType>(u"HeightType", 1),
      Key<&T::Name>(u"Name", u"Volumes"),
      Key<&T::Options>(u"Options", 0b11111),  // the members the file holds
      Key<&T::Visible>(u"Visible", false),
      RectangleKey<&TRect::Left>(u"RectangleLeft", 11),
      RectangleKey<&TRect::Top>(u"RectangleTop", 12),
      RectangleKey<&TRect::Right>(u"RectangleRight", 13),
      RectangleKey<&TRect::Bottom>(u"RectangleBottom", 14),
  };
  return Cases;
}

const std::vector<TKeyCase<TChartSplitterKeys>>& SplitterCases() {
  using T = TChartSplitterKeys;
  static const std::vector<TKeyCase<T>> Cases{
      Key<&T::Color>(u"Color", clRed),
      Key<&T::ColorTo>(u"ColorTo", clYellow),
      Key<&T::GradientSteps>(u"GradientSteps", 16),
      Key<&T::GradientDirection>(u"GradientDirection", 1),
      Key<&T::Height>(u"Height", 6),
      Key<&T::LineColor>(u"LineColor", clNavy),
      Key<&T::LineWidth>(u"LineWidth", 2),
      Key<&T::Visible>(u"Visible", false),
  };
  return Cases;
}

// Loaded holds what Saved held, or a new structure's value for a key the
// file only writes; every value the test set differs from the default.
template <class T>
void ExpectKeysLoaded(const std::vector<TKeyCase<T>>& Cases, const T& Saved, const T& Loaded) {
  // A value-initialised structure gives every field its default for comparison.
  const T Fresh{};
  for (const TKeyCase<T>& C : Cases) {
    // Checks the test itself: a value equal to the default would let the round-trip pass without
    // proving anything.
    EXPECT_NE(C.Get(Saved), C.Get(Fresh)) << Narrow(C.Key) << ": the test leaves it at its default";
    // For a key not read back, Loaded must match Fresh, which holds because the loading store
    // starts from default key structures.
    EXPECT_EQ(C.Get(Loaded), C.ReadBack ? C.Get(Saved) : C.Get(Fresh)) << Narrow(C.Key);
  }
}

// A part of a pane's chart kept in the pane's section: a key (AxisMode) or
// an element's section below it (a name starting with '.').
struct TChartCase {
  // A key name, or a section suffix starting with '.'.
  const char16_t* Name;
  // Moves the part of the chart away from its default.
  void (*Change)(TVivIzude&);
  // Checks that Loaded got back what Saved had.
  void (*Expect)(TVivIzude& Saved, TVivIzude& Loaded);
};

// Every key of the element's table away from its default, fonts included.
template <class E>
void ChangeEveryKey(E& Element) {
  // Fonts change through ChangeFont; other keys only when they have a getter and are both saved
  // and loaded, so the file must carry each changed value.
  for (const TChartKey<E>& K : E::Keys()) {
    if (K.Type == ktFont)
      ChangeFont(Element.*K.Font);
    else if (K.Get && K.Use == kuSaveAndLoad)
      K.Set(Element, OtherValue(K));
  }
}

template <class E>
void ExpectSameKeys(const E& Saved, const E& Loaded) {
  // Uses the same filter as ChangeEveryKey, so every changed key is checked and no other.
  for (const TChartKey<E>& K : E::Keys()) {
    if (K.Type == ktFont) {
      EXPECT_TRUE((Loaded.*K.Font).SameValues(Saved.*K.Font)) << Narrow(K.Name) << " font";
    } else if (K.Get && K.Use == kuSaveAndLoad) {
      // Fails when OtherValue gave back the default, for example a set whose bits are all already
      // members.
      EXPECT_NE(K.Get(Saved), K.Default) << Narrow(K.Name) << ": the test leaves it at its default";
      EXPECT_EQ(K.Get(Loaded), K.Get(Saved)) << Narrow(K.Name);
    }
  }
}

// Binds the element type and the chart's accessor; the lambdas capture nothing, so they convert to
// TChartCase's function pointers.
template <class E, E& (TVivIzude::*Of)()>
TChartCase Element(const char16_t* Suffix) {
  return {Suffix, [](TVivIzude& C) { ChangeEveryKey((C.*Of)()); },
          [](TVivIzude& S, TVivIzude& L) { ExpectSameKeys((S.*Of)(), (L.*Of)()); }};
}

const std::vector<TChartCase>& ChartCases() {
  static const std::vector<TChartCase> Cases{
      {u"AxisMode", [](TVivIzude& C) { C.SetAxisMode(amYAxisFullHeight); },
       [](TVivIzude& S, TVivIzude& L) {
         // amAxisChartWidthHeight is the default here, as the pane 0 check at the end of the
         // round-trip test also relies on.
         EXPECT_NE(Integer{S.AxisMode()}, Integer{amAxisChartWidthHeight});
         EXPECT_EQ(Integer{L.AxisMode()}, Integer{S.AxisMode()});
       }},
      Element<TChartBands, &TVivIzude::Bands>(u".Bands"),
      Element<TChartBackground, &TVivIzude::Background>(u".BackGround"),
      Element<TChartCrossHair, &TVivIzude::CrossHair>(u".CrossHair"),
      Element<TChartLegend, &TVivIzude::Legend>(u".Legend"),
      Element<TChartMargin, &TVivIzude::Margin>(u".Margin"),
      Element<TChartNavigator, &TVivIzude::Navigator>(u".Navigator"),
      Element<TChartRange, &TVivIzude::Range>(u".Range"),
      // The series' own keys and those of a serie, made again on loading.
      {u".Series",
       [](TVivIzude& C) {
         // The collection's own keys first, then those of one added serie, which loading has to
         // create again.
         ChangeEveryKey(C.Series());
         ChangeEveryKey(C.Series().Add());
       },
       [](TVivIzude& S, TVivIzude& L) {
         ExpectSameKeys(S.Series(), L.Series());
         // Stops this check before Items(0) is read when loading made no serie.
         ASSERT_EQ(L.Series().Count(), 1);
         ExpectSameKeys(S.Series().Items(0), L.Series().Items(0));
       }},
      Element<TChartTitle, &TVivIzude::Title>(u".Title"),
      Element<TChartXAxis, &TVivIzude::XAxis>(u".XAxis"),
      Element<TChartYAxis, &TVivIzude::YAxis>(u".YAxis"),
      Element<TChartXGrid, &TVivIzude::XGrid>(u".XGrid"),
      Element<TChartYGrid, &TVivIzude::YGrid>(u".YGrid"),
  };
  return Cases;
}

// Each section's keys as the file lists them, repeats kept.
std::map<String, std::vector<String>> KeysBySection(const String& FileName) {
  // Reads the file as plain lines, independent of the ini classes, so duplicate keys and exact
  // names show.
  TStringList Lines;
  Lines.LoadFromFile(FileName);
  std::map<String, std::vector<String>> Sections;
  String Section;
  for (Integer I = 0; I < Lines.Count(); ++I) {
    const String L = Lines[I];
    // A bracketed line opens a section, and operator[] records it even when it has no keys; other
    // lines give the text before their first '=', so "A = 1" gives "A " with the space kept; keys
    // before any header go under the empty name.
    if (L.starts_with(u"[") && L.ends_with(u"]"))
      Sections[Section = L.substr(1, L.size() - 2)];
    else if (const size_t Eq = L.find(u'='); Eq != String::npos)
      Sections[Section].push_back(L.substr(0, Eq));
  }
  return Sections;
}

// The section holds each case's key once, the keys already in Expected, and
// nothing else.
template <class T>
void ExpectSectionKeys(std::vector<String> Found, const std::vector<TKeyCase<T>>& Cases,
                       std::vector<String> Expected = {}) {
  // Both lists are sorted so order does not matter, but duplicates still count: a key written
  // twice fails the comparison.
  for (const TKeyCase<T>& C : Cases) Expected.push_back(C.Key);
  std::sort(Found.begin(), Found.end());
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Found, Expected);
}
}  // namespace

// The legends cover quotes, the ';' separator, accented and CJK text, a CRLF inside a field and an
// empty text.
TEST_F(ChartViewFiles, CsvRoundTripRebuildsPanesSeriesAndPoints) {
  TStore Out(2);
  const String Legends[] = {u"plain", u"with \"quotes\"", u"semi;colon", u"Données €", u"数据", u"two\r\nlines", u""};
  TChartSerie& A = Out.PaneChart(0).Series().Add();
  TChartSerie& B = Out.PaneChart(0).Series().Add();
  TChartSerie& C = Out.PaneChart(1).Series().Add();
  // I != 2 leaves the third point undefined, so Defined is tested both ways; the seven points are
  // 0.5 to 6.5.
  for (int I = 0; I < 7; ++I) A.AddChartPoint(Point(I + 0.5, Legends[I], I != 2));
  B.AddChartPoint(Point(1.0 / 3, u"third"));
  C.AddChartPoint(Point(-42, u"minus"));
  SaveChartViewCSV(Out, Path("points.csv"));

  // A line of the file: 18 quoted fields and the closing quote.
  std::string Bytes = Read("points.csv");
  // Stops before the slicing below when the file is shorter than the mark.
  ASSERT_EQ(Bytes.substr(0, 3), "\xEF\xBB\xBF");  // UTF-8 mark: every legend text survives
  // The first line ends at the first CRLF; the legend holding CRLF belongs to the sixth point, so
  // it cannot cut this line.
  std::string First = Bytes.substr(3, Bytes.find("\r\n") - 3);
  // The point's fields follow the order Point sets them: 0.5, 0.5 / 3, -0.5, 1E-7 and so on,
  // Defined true as -1, clRed as 255.
  EXPECT_EQ(First,
            "\"0\";\"0\";\"0.5\";\"0.16666666666666666\";\"-0.5\";\"1E-7\";\"123456.5\";\"2.5\";\"-1\";\"3\";\"-4\";"
            "\"255\";\"536870911\";\"45000.25\";\"1\";\"plain\";\"7.75\";\"0.125\";\"");

  TStore In(1);
  // The point 99 must not survive: loading rebuilds the panes from the file.
  In.PaneChart(0).Series().Add().AddSinglePoint(99);
  TChartCSVLoadResult R = LoadChartViewCSV(In, Path("points.csv"), true);
  EXPECT_TRUE(R.Errors.empty());
  // 9 points: 7 in A, 1 in B, 1 in C.
  EXPECT_EQ(R.Points, 9);
  EXPECT_EQ(In.Depth, 0);
  EXPECT_EQ(In.Ends, 1);
  ASSERT_EQ(In.PaneCount(), 2);
  ASSERT_EQ(In.PaneChart(0).Series().Count(), 2);
  ASSERT_EQ(In.PaneChart(1).Series().Count(), 1);
  const TChartSerie& RA = In.PaneChart(0).Series().Items(0);
  // Seven points despite the two-line legend: a quoted CRLF stays inside its record.
  ASSERT_EQ(RA.GetPointsCount(), 7);
  for (int I = 0; I < 7; ++I) ExpectSamePoint(RA.GetPoint(I), A.GetPoint(I));
  ExpectSamePoint(In.PaneChart(0).Series().Items(1).GetPoint(0), B.GetPoint(0));
  ExpectSamePoint(In.PaneChart(1).Series().Items(0).GetPoint(0), C.GetPoint(0));
}

TEST_F(ChartViewFiles, CsvNumbersUseAPointWhateverTheRegionAndOldCommaFilesStillRead) {
  TStore Out(1);
  Out.PaneChart(0).SetFormatSettings(TFormatSettings::French());
  Out.PaneChart(0).Series().Add().AddChartPoint(Point(2.5, u"x"));
  SaveChartViewCSV(Out, Path("fr.csv"));
  // The number is written with a point even though the pane's chart uses French settings.
  EXPECT_NE(Read("fr.csv").find("\"2.5\""), std::string::npos);
  EXPECT_EQ(Read("fr.csv").find("2,5"), std::string::npos);

  // A file written with a decimal comma, as older versions did in such a region.
  Write("old.csv",
        "\"0\";\"0\";\"2,5\";\"0\";\"0\";\"0\";\"0\";\"0\";\"-1\";\"0\";\"0\";\"255\";\"536870911\";\"0\";\"0\";\"a\";"
        "\"0\";\"0\";\"\r\n");
  TStore In(1);
  In.PaneChart(0).Series().Add();
  // Given French settings, the loader accepts the decimal comma.
  TChartCSVLoadResult R = LoadChartViewCSV(In, Path("old.csv"), false, TFormatSettings::French());
  EXPECT_TRUE(R.Errors.empty());
  ASSERT_EQ(In.PaneChart(0).Series().Items(0).GetPointsCount(), 1);
  EXPECT_EQ(In.PaneChart(0).Series().Items(0).GetPoint(0).SingleValue, 2.5);
}

TEST_F(ChartViewFiles, CsvBadLinesAreReportedAndTheRestKept) {
  std::string Good =
      "\"0\";\"0\";\"1\";\"0\";\"0\";\"0\";\"0\";\"0\";\"-1\";\"0\";\"0\";\"255\";\"536870911\";\"0\";\"0\";\"a\";"
      "\"0\";\"0\";\"";
  // The first "1" in quotes is the third field, SingleValue ("-1" has a minus after its quote), so
  // the reason names field 3.
  std::string NotANumber = Good;
  NotANumber.replace(NotANumber.find("\"1\""), 3, "\"one\"");
  // Four lines: good, bad number, only three fields, good; errors carry 1-based line numbers 2 and
  // 3, and the two good lines still load.
  Write("mixed.csv", Good + "\r\n" + NotANumber + "\r\n\"0\";\"0\";\"5\"\r\n" + Good + "\r\n");
  TStore In(1);
  In.PaneChart(0).Series().Add();
  TChartCSVLoadResult R = LoadChartViewCSV(In, Path("mixed.csv"), false);
  EXPECT_EQ(R.Points, 2);
  ASSERT_EQ(R.Errors.size(), 2u);
  EXPECT_EQ(R.Errors[0].Line, 2);
  EXPECT_NE(R.Errors[0].Reason.find(u"field 3"), String::npos);
  EXPECT_EQ(R.Errors[1].Line, 3);
  EXPECT_EQ(In.PaneChart(0).Series().Items(0).GetPointsCount(), 2);
  EXPECT_EQ(In.Depth, 0);
  // A missing file is an error of its own, and the view's update ends.
  EXPECT_THROW(LoadChartViewCSV(In, Path("none.csv"), false), Exception);
  EXPECT_EQ(In.Depth, 0);
}

// Without pane creation only pane 0's first serie exists here; the file's second serie of pane 0
// and all of pane 1 have no target and are skipped.
TEST_F(ChartViewFiles, CsvIntoExistingPanesSkipsWhatDoesNotExist) {
  TStore Out(2);
  Out.PaneChart(0).Series().Add().AddChartPoint(Point(1, u"p0s0"));
  Out.PaneChart(0).Series().Add().AddChartPoint(Point(2, u"p0s1"));
  Out.PaneChart(1).Series().Add().AddChartPoint(Point(3, u"p1s0"));
  SaveChartViewCSV(Out, Path("p.csv"));
  TStore In(1);
  TChartSerie& Only = In.PaneChart(0).Series().Add();
  Only.AddSinglePoint(7);
  Only.AddSinglePoint(8);
  TChartCSVLoadResult R = LoadChartViewCSV(In, Path("p.csv"), false);
  EXPECT_TRUE(R.Errors.empty());
  // Only the loaded point counts, not the skipped ones.
  EXPECT_EQ(R.Points, 1);
  EXPECT_EQ(In.PaneCount(), 1);
  ASSERT_EQ(Only.GetPointsCount(), 1);  // cleared, then the file's point
  EXPECT_EQ(Only.GetPoint(0).LegendValue, u"p0s0");
}

TEST_F(ChartViewFiles, SettingsRoundTripThroughTheFile) {
  TStore Out(2);
  // Bits 1 and 3, written as ":1:3"; Options 0b10101 gives ":0:2:4", one ":index" per member.
  Out.View.Anchors = 0b1010;
  Out.View.Hint = u"Sales";
  Out.View.XAxisZoomSensitivity = 2.5;
  Out.View.Version = u"1.0";
  Out.Tracker = u"tracked";
  Out.Keys[0].Options = 0b10101;
  Out.Keys[0].Height = 250;
  Out.Keys[0].HeightType = 1;
  Out.Keys[0].Name = u"Top";
  // Saved but never loaded, so the loaded rectangle stays empty.
  Out.Keys[0].Rectangle = {1, 2, 3, 4};
  Out.Keys[1].Splitter.LineWidth = 3;
  Out.Keys[1].Visible = false;
  TVivIzude& C = Out.PaneChart(1);
  C.SetAxisMode(amYAxisFullHeight);
  C.Title().SetText(u"Volumes");
  C.Range().SetRangeTo(42);
  C.XAxis().SetSize(45);
  TChartSerie& S = C.Series().Add();
  S.SetChartType(ctStackedBar);
  S.SetGroupIndex(2);
  C.Series().Add().SetChartType(ctCandleStick);
  SaveChartView(Out, Path("view.ini"), u"Chart1");

  TMemIniFile Ini(Path("view.ini"));
  for (const char16_t* Section : {u"Chart1", u"Chart1.Tracker", u"Chart1.Pane0", u"Chart1.Pane1", u"Chart1.Pane0.Bands",
                                  u"Chart1.Pane1.Series.Serie1", u"Chart1.Pane1.Splitter"})
    EXPECT_TRUE(Ini.SectionExists(Section)) << std::string(Section, Section + 5);
  EXPECT_EQ(Ini.ReadInteger(u"Chart1", u"PaneCount", 0), 2);
  EXPECT_EQ(Ini.ReadString(u"Chart1", u"Anchors", u""), u":1:3");
  EXPECT_EQ(Ini.ReadString(u"Chart1.Pane0", u"Options", u""), u":0:2:4");

  TStore In(1);
  In.View.Version = u"2.0";
  // With pane creation on, the file's PaneCount of 2 replaces In's single pane.
  LoadChartView(In, Path("view.ini"), u"Chart1", true, true);
  EXPECT_EQ(In.Ends, 1);
  ASSERT_EQ(In.PaneCount(), 2);
  // Members are added: the file's 0b1010 joined with the current bits gives 0b1011.
  EXPECT_EQ(In.View.Anchors, 0b1011);  // the file's members added to the current left and top
  EXPECT_EQ(In.View.Hint, u"Sales");
  EXPECT_EQ(In.View.XAxisZoomSensitivity, 2.5);
  EXPECT_EQ(In.View.Version, u"2.0");  // written for people, never read back
  EXPECT_EQ(In.Tracker, u"tracked");
  EXPECT_EQ(In.Keys[0].Options, 0b10101);
  EXPECT_EQ(In.Keys[0].Height, 250);
  EXPECT_EQ(In.Keys[0].HeightType, 1);
  EXPECT_EQ(In.Keys[0].Name, u"Top");
  EXPECT_EQ(In.Keys[0].Rectangle, TRect());
  EXPECT_EQ(In.Keys[1].Splitter.LineWidth, 3);
  EXPECT_FALSE(In.Keys[1].Visible);
  TVivIzude& D = In.PaneChart(1);
  EXPECT_EQ(D.AxisMode(), amYAxisFullHeight);
  EXPECT_EQ(D.Title().Text(), u"Volumes");
  EXPECT_EQ(D.Range().RangeTo(), 42);
  EXPECT_EQ(D.XAxis().Size(), 45);
  ASSERT_EQ(D.Series().Count(), 2);
  EXPECT_EQ(D.Series().Items(0).ChartType(), ctStackedBar);
  EXPECT_EQ(D.Series().Items(0).GroupIndex(), 2);
  EXPECT_EQ(D.Series().Items(1).ChartType(), ctCandleStick);
}

// Every field of the view's, a pane's and its splitter's keys, and every key
// of each element section of the pane's chart, goes through the file: an
// entry or a section missing from the tables, or a key renamed, fails here.
TEST_F(ChartViewFiles, SettingsEveryKeyAndSectionOfTheTablesRoundTrips) {
  TStore Out(2);
  for (const auto& C : ViewCases()) C.Change(Out.View);
  for (const auto& C : PaneCases()) C.Change(Out.Keys[1]);
  for (const auto& C : SplitterCases()) C.Change(Out.Keys[1].Splitter);
  for (const TChartCase& C : ChartCases()) C.Change(Out.PaneChart(1));
  SaveChartView(Out, Path("view.ini"), u"Chart1");

  // No panes at the start: every pane must come from the file's count.
  TStore In;
  LoadChartView(In, Path("view.ini"), u"Chart1", true, true);
  ASSERT_EQ(In.PaneCount(), 2);
  {
    SCOPED_TRACE("view");
    ExpectKeysLoaded(ViewCases(), Out.View, In.View);
  }
  {
    SCOPED_TRACE("pane");
    ExpectKeysLoaded(PaneCases(), Out.Keys[1], In.Keys[1]);
  }
  {
    SCOPED_TRACE("splitter");
    ExpectKeysLoaded(SplitterCases(), Out.Keys[1].Splitter, In.Keys[1].Splitter);
  }
  for (const TChartCase& C : ChartCases()) {
    SCOPED_TRACE(Narrow(C.Name));
    C.Expect(Out.PaneChart(1), In.PaneChart(1));
  }
  // The other pane reads its own section: nothing of pane 1's.
  for (const auto& C : PaneCases()) EXPECT_EQ(C.Get(In.Keys[0]), C.Get(TChartPaneKeys{})) << Narrow(C.Key);
  for (const auto& C : SplitterCases())
    EXPECT_EQ(C.Get(In.Keys[0].Splitter), C.Get(TChartSplitterKeys{})) << Narrow(C.Key);
  EXPECT_EQ(Integer{In.PaneChart(0).AxisMode()}, Integer{amAxisChartWidthHeight});

  const std::map<String, std::vector<String>> Sections = KeysBySection(Path("view.ini"));
  auto Keys = [&](const String& Section) {
    auto I = Sections.find(Section);
    // A missing section gives an empty list, so the comparison lists every expected key rather
    // than failing on a lookup.
    return I == Sections.end() ? std::vector<String>{} : I->second;
  };
  // Each section holds its cases' keys plus those named here: PaneCount for the view, and
  // AxisMode, the one chart case that is a key, for the pane.
  ExpectSectionKeys(Keys(u"Chart1"), ViewCases(), {u"PaneCount"});
  ExpectSectionKeys(Keys(u"Chart1.Pane1"), PaneCases(), {u"AxisMode"});
  ExpectSectionKeys(Keys(u"Chart1.Pane1.Splitter"), SplitterCases());
  for (const TChartCase& C : ChartCases()) {
    // The other chart cases name element sections, which must exist below the pane's section.
    if (C.Name[0] == u'.') {
      EXPECT_TRUE(Sections.count(u"Chart1.Pane1" + String(C.Name))) << Narrow(C.Name);
    }
  }
}

TEST_F(ChartViewFiles, SettingsLoadNeitherWritesNorCreatesTheFileAndOnlyAddsSetMembers) {
  TStore Store(1);
  Store.View.Hint = u"kept";
  // Pane creation is on but the file is missing, so the count read is 0 and the pane is removed.
  LoadChartView(Store, Path("missing.ini"), u"Chart1", true, true);
  EXPECT_FALSE(std::filesystem::exists(Dir / "missing.ini"));
  EXPECT_EQ(Store.View.Hint, u"kept");
  EXPECT_EQ(Store.PaneCount(), 0);  // pane creation with no count in the file

  // Odd spacing and an unknown key stay exactly as they are on the disk.
  const std::string Text =
      "[Chart1]\r\nAnchors = :2:3\r\nPaneCount=3\r\nOther=1\r\n\r\n[Chart1.Pane0.Title]\r\nText=Loaded\r\n";
  Write("view.ini", Text);
  TStore One(1);
  One.View.Anchors = 0b0011;
  LoadChartView(One, Path("view.ini"), u"Chart1", false, false);
  // Loading leaves the file byte for byte as written, spacing and the unknown key included.
  EXPECT_EQ(Read("view.ini"), Text);
  EXPECT_EQ(One.View.Anchors, 0b1111);  // added to the current anchors
  EXPECT_EQ(One.PaneCount(), 1);        // no pane creation: the count is not used
  EXPECT_EQ(One.PaneChart(0).Title().Text(), u"Loaded");
}
