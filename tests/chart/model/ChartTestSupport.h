#pragma once
// A chart with fixed text metrics and English number formatting, and the
// values the key-table tests give every key.
#include <string>

#include "chart/model/ChartPersistent.h"
#include "chart/model/ChartRecordingCanvas.h"
#include "chart/model/ChartSeriePainter.h"
#include "chart/model/VivIzude.h"
#include "ChartFontTestSupport.h"

struct TChartFixture {
  TFixedTextMeasurer Measurer{7, 13};
  TVivIzude Chart;
  TRecordingCanvas Canvas{Measurer};
  Integer Changes = 0;
  TChartFixture() {
    Chart.SetTextMeasurer(&Measurer);
    Chart.SetFormatSettings(TFormatSettings::English());
    Chart.OnChange = [this](TObject*) { ++Changes; };
  }
};

inline std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// A value the key's setter takes and that differs from its default; sets
// gain a member, as reading only adds members.
template <class T>
TChartKeyValue OtherValue(const TChartKey<T>& K) {
  switch (K.Type) {
    case ktInteger:
      return std::get<Integer>(K.Default) + 3;
    case ktEnum:
      return (std::get<Integer>(K.Default) + 1) % K.Count;
    case ktBool:
      return !std::get<bool>(K.Default);
    case ktFloat:
      return std::get<double>(K.Default) + 2.5;
    case ktDateTime:
      return std::get<double>(K.Default) + 45123.5;
    case ktString:
      return std::get<String>(K.Default) + u"k";
    case ktSet: {
      const Integer Bits = std::get<Integer>(K.Default);
      for (Integer I = 0; I < K.Count; ++I)
        if (!(Bits & (1 << I))) return Bits | (1 << I);
      return Bits;
    }
    default:
      return std::monostate{};
  }
}

// A serie painter that draws nothing, so that the series passes of the
// painting order run; tests override the parts they watch.
struct TNullSeriePainter : IChartSeriePainter {
  void Init(TChartSerie&, TChartCanvas&, TRect, double, double) override {}
  void DrawSerie(TChartSerie&, TChartCanvas&, TRect, double, double) override {}
  void DrawMarkers(TChartSerie&, TChartCanvas&, TRect, double, double) override {}
  void DrawAnnotations(TChartSerie&, TChartCanvas&, TRect, double, double) override {}
  void DrawChartValues(TChartSerie&, TChartCanvas&, double, double) override {}
  TRect DrawPieLegend(TChartSerie&, TChartCanvas&, bool, double, double, bool& Measured) override {
    Measured = false;
    return {};
  }
  void DrawBar3D(TChartSerie&, TChartCanvas&, TColor, TColor, TRect, double, double) override {}
  void DrawBar(TChartSerie&, TChartCanvas&, TColor, TColor, TRect, double, double, Integer, double) override {}
  void DrawSelectedMark(TChartSerie&, TChartCanvas&, TRect) override {}
  void DrawSelectedSlice(TChartSerie&, TChartCanvas&, const TSlicePoint&) override {}
  void DrawSelectedFunnel(TChartSerie&, TChartCanvas&, const TFunnelPoint&) override {}
  void DrawXValues(TChartSerie&, TChartCanvas&, TRect, Integer, bool, double, double) override {}
  void DrawYValues(TChartSerie&, TChartCanvas&, TRect, double, double) override {}
  void DrawPieGrid(TChartSerie&, TChartCanvas&, TRect, double, double, TPoint) override {}
};
