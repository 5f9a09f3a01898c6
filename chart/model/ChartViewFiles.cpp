/*
 * Saves and loads a multi-pane chart view as a settings file, and exports or imports its chart
 * points as CSV. Settings go through static key tables: the view's keys sit in section Name, each
 * pane's in Name.PaneN, and section keys in the pane table hand a subsection to a chart element's
 * own SaveToFile or LoadFromFile. TChartPaneFile joins a copy of the pane keys with the pane's
 * chart so plain and section keys share one table, and loading hands that copy back through
 * ApplyPaneKeys. CSV lines come from ChartPointCSVLine; SplitChartCSV splits them into records,
 * ReadChartPointCSV checks each record field by field, and LoadChartViewCSV adds the points to
 * panes and series. Both loaders run under an update guard on the store.
 */
#include "chart/model/ChartViewFiles.h"

#include <algorithm>
#include <cmath>

#include "chart/model/ChartPersistent.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"

// ---------------------------------------------------------------- set texts
String OrdinalSetText(Cardinal Bits, int MemberCount) {
  // Lists each member as ":" plus its ordinal, lowest first: bits 0b101 with 3 members give
  // ":0:2"; ordinals of 32 and above cannot be held in the bits and are never written.
  String S;
  for (int I = 0; I < MemberCount && I < 32; ++I)
    if (Bits & (1u << I)) S += u":" + IntToStr(I);
  return S;
}

// Adds the ordinals read from Text to Bits without clearing any; ordinals outside the member count
// or above 31 are dropped.
Cardinal AddOrdinalSetText(Cardinal Bits, const String& Text, int MemberCount) {
  for (Integer O : ReadOrdinalList(Text))
    if (O >= 0 && O < MemberCount && O < 32) Bits |= 1u << O;
  return Bits;
}

// ---------------------------------------------------------------- settings file
namespace {
// Name "View" with Index 2 gives "View.Pane2".
String PaneSection(const String& Name, Integer Index) { return Name + u".Pane" + IntToStr(Index); }

// None of these keys has a setter; the table's order is the order of writing and reading, and
// Version is written but never read back.
const TChartKeys<TChartViewKeys>& ViewKeyTable() {
  using T = TChartViewKeys;
  static const TChartKeys<T> Table{
      ChartKey<&T::Align, nullptr>(u"Align", 0),
      ChartSetKey<&T::Anchors, nullptr>(u"Anchors", 4, 0b0011),
      ChartKey<&T::Color, nullptr>(u"Color", clBtnFace),
      ChartKey<&T::DragAlphaBlend, nullptr>(u"DragAlphaBlend", true),
      ChartKey<&T::DragAlphaBlendValue, nullptr>(u"DragAlphaBlendValue", 128),
      ChartKey<&T::Hint, nullptr>(u"Hint", u""),
      ChartKey<&T::PanesSynched, nullptr>(u"PanesSynched", false),
      ChartKey<&T::ShowHint, nullptr>(u"ShowHint", false),
      ChartKey<&T::TabOrder, nullptr>(u"TabOrder", -1),
      ChartKey<&T::TabStop, nullptr>(u"TabStop", false),
      ChartKey<&T::VerticalCrossHairsSynched, nullptr>(u"VerticalCrossHairsSynched", false),
      ChartKey<&T::Version, nullptr>(u"Version", u"", kuSaveOnly),
      ChartKey<&T::Visible, nullptr>(u"Visible", true),
      ChartKey<&T::XAxisZoomSensitivity, nullptr>(u"XAxisZoomSensitivity", 1.0),
      ChartKey<&T::YAxisZoomSensitivity, nullptr>(u"YAxisZoomSensitivity", 1.0),
      ChartKey<&T::ZoomColor, nullptr>(u"ZoomColor", clGray),
      ChartKey<&T::ZoomStyle, nullptr>(u"ZoomStyle", 0),
      ChartKey<&T::EnableInteraction, nullptr>(u"EnableInteraction", true),
  };
  return Table;
}

// The splitter's keys, read and written in the pane's ".Splitter" section.
const TChartKeys<TChartSplitterKeys>& SplitterKeyTable() {
  using T = TChartSplitterKeys;
  static const TChartKeys<T> Table{
      ChartKey<&T::Color, nullptr>(u"Color", clNone),
      ChartKey<&T::ColorTo, nullptr>(u"ColorTo", clNone),
      ChartKey<&T::GradientSteps, nullptr>(u"GradientSteps", 0),
      ChartKey<&T::GradientDirection, nullptr>(u"GradientDirection", 0),
      ChartKey<&T::Height, nullptr>(u"Height", 0),
      ChartKey<&T::LineColor, nullptr>(u"LineColor", clNone),
      ChartKey<&T::LineWidth, nullptr>(u"LineWidth", 0),
      ChartKey<&T::Visible, nullptr>(u"Visible", true),
  };
  return Table;
}

// A pane's section as the file holds it: the pane's own keys and its
// chart's elements, each in a section below it, in one run.
struct TChartPaneFile : TChartPaneKeys {
  // Copies the pane keys, so loading fills the copy and the store sees the result only through
  // ApplyPaneKeys.
  TChartPaneFile(const TChartPaneKeys& Keys, TVivIzude& AChart, bool AAutoCreateSeries)
      : TChartPaneKeys(Keys), Chart(&AChart), AutoCreateSeries(AAutoCreateSeries) {}
  TVivIzude* Chart;  // not owned
  // Handed to the series collection when it loads; saving ignores it.
  bool AutoCreateSeries;
};

// A chart element of the pane in the section named by the pane's and
// Suffix.
template <class E, E& (TVivIzude::*Of)()>
TChartKey<TChartPaneFile> ElementSection(const char16_t* Suffix) {
  // The element is reached through the pane file's chart, so it saves or loads straight into the
  // live chart, while the pane's plain keys go to the copy.
  return ChartSectionKey<TChartPaneFile>(
      Suffix,
      [](const TChartPaneFile& P, TCustomIniFile& Ini, const String& S) { (P.Chart->*Of)().SaveToFile(Ini, S); },
      [](TChartPaneFile& P, const TCustomIniFile& Ini, const String& S) { (P.Chart->*Of)().LoadFromFile(Ini, S); });
}

// The chart's axis mode, kept in the pane's section.
TChartKey<TChartPaneFile> AxisModeKey() {
  // Built by hand because the axis mode lives on the chart, not in the pane keys; setting goes
  // through SetAxisMode, which notifies only when the mode changes.
  TChartKey<TChartPaneFile> K;
  K.Name = u"AxisMode";
  K.Type = ktEnum;
  K.Count = 3;
  K.Default = Integer{amAxisChartWidthHeight};
  K.Get = [](const TChartPaneFile& P) -> TChartKeyValue { return Integer{P.Chart->AxisMode()}; };
  K.Set = [](TChartPaneFile& P, const TChartKeyValue& V) {
    P.Chart->SetAxisMode(static_cast<TChartAxisMode>(std::get<Integer>(V)));
  };
  return K;
}

template <class T>
TChartKey<T> OneWay(TChartKey<T> K, TChartKeyUse Use) {
  // Returns the key with only its use replaced, so one field can be written in one shape and read
  // in another.
  K.Use = Use;
  return K;
}

// One side of the last painted rectangle: written, never read back.
template <Integer TRect::*Side>
TChartKey<TChartPaneFile> RectangleKey(const char16_t* Name) {
  // Set does nothing, so a loaded file never moves the rectangle.
  TChartKey<TChartPaneFile> K;
  K.Name = Name;
  K.Default = Integer{0};
  K.Get = [](const TChartPaneFile& P) -> TChartKeyValue { return P.Rectangle.*Side; };
  K.Set = [](TChartPaneFile&, const TChartKeyValue&) {};
  K.Use = kuSaveOnly;
  return K;
}

const TChartKeys<TChartPaneFile>& PaneKeyTable() {
  using T = TChartPaneFile;
  using K = TChartPaneKeys;
  // Keys and sections are written and read in this order, AxisMode first and YGrid last.
  static const TChartKeys<T> Table{
      AxisModeKey(),
      ElementSection<TChartBands, &TVivIzude::Bands>(u".Bands"),
      ElementSection<TChartBackground, &TVivIzude::Background>(u".BackGround"),
      ChartKey<&K::BorderStyle, nullptr, T>(u"BorderStyle", 0),
      ChartKey<&K::BorderColor, nullptr, T>(u"BorderColor", clNone),
      ChartKey<&K::BorderWidth, nullptr, T>(u"BorderWidth", 0),
      ElementSection<TChartCrossHair, &TVivIzude::CrossHair>(u".CrossHair"),
      ChartKey<&K::Height, nullptr, T>(u"Height", 0.0),
      ChartKey<&K::HeightType, nullptr, T>(u"HeightType", 0),
      ElementSection<TChartLegend, &TVivIzude::Legend>(u".Legend"),
      ElementSection<TChartMargin, &TVivIzude::Margin>(u".Margin"),
      ElementSection<TChartNavigator, &TVivIzude::Navigator>(u".Navigator"),
      ChartKey<&K::Name, nullptr, T>(u"Name", u""),
      // Members 0 to 4 are written; reading takes 0 to 7.
      OneWay(ChartSetKey<&K::Options, nullptr, T>(u"Options", 5, 0), kuSaveOnly),
      OneWay(ChartSetKey<&K::Options, nullptr, T>(u"Options", 8, 0), kuLoadOnly),
      ElementSection<TChartRange, &TVivIzude::Range>(u".Range"),
      RectangleKey<&TRect::Left>(u"RectangleLeft"),
      RectangleKey<&TRect::Top>(u"RectangleTop"),
      RectangleKey<&TRect::Right>(u"RectangleRight"),
      RectangleKey<&TRect::Bottom>(u"RectangleBottom"),
      ChartSectionKey<T>(
          u".Series", [](const T& P, TCustomIniFile& Ini, const String& S) { P.Chart->Series().SaveToFile(Ini, S); },
          [](T& P, const TCustomIniFile& Ini, const String& S) {
            // The series collection may grow to the stored count when this pane file asks for it.
            P.Chart->Series().LoadFromFile(Ini, S, P.AutoCreateSeries);
          }),
      ChartSectionKey<T>(
          u".Splitter",
          [](const T& P, TCustomIniFile& Ini, const String& S) {
            SaveChartKeys(SplitterKeyTable(), P.Splitter, Ini, S);
          },
          [](T& P, const TCustomIniFile& Ini, const String& S) {
            LoadChartKeys(SplitterKeyTable(), P.Splitter, Ini, S);
          }),
      ElementSection<TChartTitle, &TVivIzude::Title>(u".Title"),
      ChartKey<&K::Visible, nullptr, T>(u"Visible", true),
      ElementSection<TChartXAxis, &TVivIzude::XAxis>(u".XAxis"),
      ElementSection<TChartYAxis, &TVivIzude::YAxis>(u".YAxis"),
      ElementSection<TChartXGrid, &TVivIzude::XGrid>(u".XGrid"),
      ElementSection<TChartYGrid, &TVivIzude::YGrid>(u".YGrid"),
  };
  return Table;
}
}  // namespace

// PaneChart is non-const in the store, hence the cast; the pane file itself is only read. The
// store's extra pane data follows the table in the same section.
void SaveChartPane(const IChartViewStore& Store, Integer Index, TCustomIniFile& Ini, const String& S) {
  TVivIzude& C = const_cast<IChartViewStore&>(Store).PaneChart(Index);
  const TChartPaneFile P(Store.PaneKeys(Index), C, false);
  SaveChartKeys(PaneKeyTable(), P, Ini, S);
  Store.SavePaneExtra(Index, Ini, S);
}

// Elements load into the chart as the table reaches them; the pane keys are applied only after the
// whole table is read, and the store's extra pane data comes last.
void LoadChartPane(IChartViewStore& Store, Integer Index, const TCustomIniFile& Ini, const String& S,
                   bool AutoCreateSeries) {
  TVivIzude& C = Store.PaneChart(Index);
  TChartPaneFile P(Store.PaneKeys(Index), C, AutoCreateSeries);
  LoadChartKeys(PaneKeyTable(), P, Ini, S);
  Store.ApplyPaneKeys(Index, P);
  Store.LoadPaneExtra(Index, Ini, S);
}

// View keys and the store's extras come first, then one section per pane, then PaneCount;
// UpdateFile writes everything out.
void SaveChartView(const IChartViewStore& Store, const String& FileName, const String& Name) {
  TMemIniFile Ini(FileName);
  SaveChartKeys(ViewKeyTable(), Store.ViewKeys(), Ini, Name);
  Store.SaveExtra(Ini, Name);
  for (Integer I = 0; I < Store.PaneCount(); ++I) SaveChartPane(Store, I, Ini, PaneSection(Name, I));
  Ini.WriteInteger(Name, u"PaneCount", Store.PaneCount());
  Ini.UpdateFile();
}

void LoadChartView(IChartViewStore& Store, const String& FileName, const String& Name, bool AutoCreatePanes,
                   bool AutoCreateSeries) {
  // The guard holds back the store's updates for the whole load.
  const TUpdateGuard<IChartViewStore> Update(Store);
  // Read only: loading never writes the file back nor creates it.
  TMemIniFile Ini(FileName);
  // The keys are loaded into a copy of the current view keys and applied in one call.
  TChartViewKeys K = Store.ViewKeys();
  LoadChartKeys(ViewKeyTable(), K, Ini, Name);
  Store.ApplyViewKeys(K);
  Store.LoadExtra(Ini, Name);
  // Without AutoCreatePanes the panes present are kept and each reads the section of its index.
  if (AutoCreatePanes) {
    // A damaged count makes no more panes than a screen could hold.
    Store.RecreatePanes(std::clamp(Ini.ReadInteger(Name, u"PaneCount", 0), 0, 1000));
  }
  // PaneCount is read after any recreation.
  for (Integer I = 0; I < Store.PaneCount(); ++I) LoadChartPane(Store, I, Ini, PaneSection(Name, I), AutoCreateSeries);
}

// ---------------------------------------------------------------- CSV
namespace {
// Wraps in quotes and doubles inner quotes: a"b becomes "a""b".
String Quoted(const String& S) { return u"\"" + StringReplace(S, u"\"", u"\"\"", rfReplaceAll) + u"\""; }
// The usual short text, or 17 digits when 15 would not read back to the
// same number: a saved point loads back exactly.
String Number(double V) {
  // Invariant settings give the same decimal point on every machine; non-finite values keep
  // FloatToStr's text.
  const TFormatSettings Inv = TFormatSettings::Invariant();
  String S = FloatToStr(V, Inv);
  double Back;
  if (std::isfinite(V) && !(TryStrToFloat(S, Back, Inv) && Back == V)) S = FloatToStrF(V, ffGeneral, 17, 0, Inv);
  return S;
}

// The invariant form is tried first so text written by Number always reads; only text it rejects
// is tried with the regional settings, such as a decimal comma.
bool ToFloat(const String& S, double& V, const TFormatSettings& Regional) {
  return TryStrToFloat(S, V, TFormatSettings::Invariant()) || TryStrToFloat(S, V, Regional);
}
}  // namespace

// The 18 fields come in a fixed order that ReadChartPointCSV reads back by index; Defined is
// written as -1 or 0.
String ChartPointCSVLine(Integer Pane, Integer Serie, const TChartPoint& P) {
  const String Fields[18] = {IntToStr(Pane),          IntToStr(Serie),         Number(P.SingleValue),
                             Number(P.SecondValue),   Number(P.OpenValue),     Number(P.LowValue),
                             Number(P.HighValue),     Number(P.CloseValue),    P.Defined ? u"-1" : u"0",
                             IntToStr(P.PixelValue1), IntToStr(P.PixelValue2), IntToStr(P.Color),
                             IntToStr(P.ColorTo),     Number(P.TimeStamp),     IntToStr(Integer(P.ValueType)),
                             P.LegendValue,           Number(P.SingleXValue),  Number(P.MedValue)};
  String Line;
  // Each field is quoted and followed by ';', and one lone quote closes the line, so every line
  // ends in ';"'.
  for (const String& F : Fields) Line += Quoted(F) + u";";
  return Line + u"\"";
}

// Splits text into records of ';'-separated fields. A quote may open anywhere in a field; inside
// quotes, ';' and line breaks are kept and a doubled quote gives one quote. Each record keeps the
// line it starts on, counting CR, LF and CRLF as breaks.
std::vector<TChartCSVRecord> SplitChartCSV(const String& Text) {
  std::vector<TChartCSVRecord> Records;
  TChartCSVRecord Rec;
  String Field;
  bool InQuotes = false, Any = false;
  Integer Line = 1;
  Rec.Line = 1;
  // Empty fields are pushed too, so field positions stay fixed.
  auto EndField = [&] {
    Rec.Fields.push_back(Field);
    Field.clear();
  };
  auto EndRecord = [&] {
    // A record is kept only when its line had a character outside quotes or a pending field, so
    // blank lines give no record.
    if (Any || !Field.empty()) {
      EndField();
      Records.push_back(std::move(Rec));
    }
    Rec = TChartCSVRecord();
    Field.clear();
    Any = false;
  };
  for (size_t I = 0; I < Text.size(); ++I) {
    Char C = Text[I];
    if (InQuotes) {
      if (C == u'"') {
        if (I + 1 < Text.size() && Text[I + 1] == u'"') {
          Field += u'"';
          ++I;
        } else {
          InQuotes = false;
        }
      } else if ((C == u'\r' || C == u'\n') && Field.empty() && Rec.Fields.size() >= 18) {
        // The lone quote that closes every line of the format: the record
        // ends here.
        InQuotes = false;
        // Stepping back makes the loop see the break again outside quotes, where it ends the
        // record; the lone quote leaves one empty trailing field, so a well-formed line gives 19
        // fields.
        --I;
      } else {
        // A break inside a quoted field still counts, so later records keep their true line
        // numbers.
        if (C == u'\n') ++Line;
        Field += C;
      }
      continue;
    }
    if (C == u'\r' || C == u'\n') {
      // CRLF counts as one break.
      if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
      EndRecord();
      ++Line;
      Rec.Line = Line;
      continue;
    }
    // Marks that the line has content even when its fields so far are empty.
    Any = true;
    if (C == u'"')
      InQuotes = true;
    else if (C == u';')
      EndField();
    else
      Field += C;
  }
  EndRecord();
  return Records;
}

// Fills P after InitChartPoint, checking fields in order and stopping at the first bad one, which
// Reason names by its 1-based number; on failure P may hold the fields read so far. Fields beyond
// the 18th are ignored.
bool ReadChartPointCSV(const std::vector<String>& F, Integer& Pane, Integer& Serie, TChartPoint& P, String& Reason,
                       const TFormatSettings& Regional) {
  if (F.size() < 18) {
    Reason = u"expected 18 fields, found " + IntToStr(Integer(F.size()));
    return false;
  }
  InitChartPoint(P);
  auto Int = [&](size_t I, Integer& V) {
    if (TryStrToInt(Trim(F[I]), V)) return true;
    Reason = u"field " + IntToStr(Integer(I + 1)) + u" is not a whole number: " + F[I];
    return false;
  };
  auto Float = [&](size_t I, double& V) {
    if (ToFloat(Trim(F[I]), V, Regional)) return true;
    Reason = u"field " + IntToStr(Integer(I + 1)) + u" is not a number: " + F[I];
    return false;
  };
  Integer ValueType = 0;
  // Values are trimmed before parsing; whole-number fields take no decimals.
  bool Ok = Int(0, Pane) && Int(1, Serie) && Float(2, P.SingleValue) && Float(3, P.SecondValue) &&
            Float(4, P.OpenValue) && Float(5, P.LowValue) && Float(6, P.HighValue) && Float(7, P.CloseValue);
  if (!Ok) return false;
  if (!TryStrToBool(Trim(F[8]), P.Defined)) {
    Reason = u"field 9 is not a Boolean: " + F[8];
    return false;
  }
  // Index 15, the legend text, is skipped here and taken untrimmed below.
  Ok = Int(9, P.PixelValue1) && Int(10, P.PixelValue2) && Int(11, P.Color) && Int(12, P.ColorTo) &&
       Float(13, P.TimeStamp) && Int(14, ValueType) && Float(16, P.SingleXValue) && Float(17, P.MedValue);
  if (!Ok) return false;
  // The value type must lie in 0..cpvMulti before the cast.
  if (ValueType < 0 || ValueType > cpvMulti) {
    Reason = u"field 15 is not a value type: " + F[14];
    return false;
  }
  P.ValueType = static_cast<TChartPointValueType>(ValueType);
  P.LegendValue = F[15];
  // Negative indices are checked last, so a record with both a bad field and a negative index
  // reports the bad field.
  if (Pane < 0 || Serie < 0) {
    Reason = u"a negative pane or serie index";
    return false;
  }
  return true;
}

// One line per point, pane by pane and serie by serie, with the serie's index within its pane.
void SaveChartViewCSV(IChartViewStore& Store, const String& FileName) {
  TStringList Lines;
  for (Integer Pane = 0; Pane < Store.PaneCount(); ++Pane) {
    TChartSeries& Series = Store.PaneChart(Pane).Series();
    for (Integer J = 0; J < Series.Count(); ++J) {
      const TChartSerie& S = Series.Items(J);
      const Integer N = S.GetPointsCount();
      for (Integer I = 0; I < N; ++I) Lines.Add(ChartPointCSVLine(Pane, J, S.GetPoint(I)));
    }
  }
  // UTF-8 with its byte-order mark keeps every legend text; reading
  // recognises the mark, and files without it are read as before.
  Lines.SaveToFile(FileName, TEncoding::UTF8());
}

// Errors hold each rejected record's line and reason, and Points counts the points added; a
// rejected record moves no counter.
TChartCSVLoadResult LoadChartViewCSV(IChartViewStore& Store, const String& FileName, bool CreateChart,
                                     const TFormatSettings& Regional) {
  TChartCSVLoadResult Result;
  const TUpdateGuard<IChartViewStore> Update(Store);
  TStringList Lines;
  Lines.LoadFromFile(FileName);
  // With CreateChart every pane is removed first, and each run of numbers gets a new pane or
  // serie.
  if (CreateChart) Store.DeletePanes();
  Integer PaneCounter = -1, SerieCounter = -1;
  TVivIzude* Pane = nullptr;
  TChartSerie* Serie = nullptr;
  for (const TChartCSVRecord& R : SplitChartCSV(Lines.Text())) {
    Integer PaneNo = 0, SerieNo = 0;
    TChartPoint P;
    String Reason;
    if (!ReadChartPointCSV(R.Fields, PaneNo, SerieNo, P, Reason, Regional)) {
      Result.Errors.push_back({R.Line, Reason});
      continue;
    }
    // The file's pane number is not an index: any change from the last one advances the counter by
    // one, so pane numbers 0, 0, 5, 5 put the second pair in the second pane. A new pane restarts
    // the serie counting.
    if (PaneNo != PaneCounter) {
      ++PaneCounter;
      Pane = nullptr;
      SerieCounter = -1;
      Serie = nullptr;
    }
    // Without CreateChart a run beyond the existing panes finds none, and its points are dropped
    // without an error.
    if (!Pane) {
      if (CreateChart)
        Pane = &Store.AddPane();
      else if (PaneCounter < Store.PaneCount())
        Pane = &Store.PaneChart(PaneCounter);
    }
    if (!Pane) continue;
    // Serie numbers work the same way within the current pane.
    if (SerieNo != SerieCounter) {
      ++SerieCounter;
      Serie = nullptr;
    }
    if (!Serie) {
      if (CreateChart)
        Serie = &Pane->Series().Add();
      else if (SerieCounter < Pane->Series().Count())
        Serie = &Pane->Series().Items(SerieCounter);
      // A serie loses its old points when its first point from the file arrives, so only the
      // file's points remain.
      if (Serie) Serie->ClearPoints();
    }
    if (!Serie) continue;
    Serie->AddChartPoint(P);
    // Only points actually added are counted.
    ++Result.Points;
  }
  return Result;
}
