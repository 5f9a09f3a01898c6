// Layout and painting of a chart, recorded without a display: a 100,000-point
// line chart, stacked areas and side-by-side bars, and the folder pie of the
// main window.
#include <benchmark/benchmark.h>

#include <cmath>

#include "chart/model/ChartRecordingCanvas.h"
#include "chart/paint/ChartSeriePainting.h"

namespace {
// A chart measured with fixed text metrics and painted by the canvas
// painter, and a canvas that records what it paints.
struct TBenchChart {
  TFixedTextMeasurer Measurer;
  TVivIzude Chart;
  TRecordingCanvas Canvas{Measurer};
  TBenchChart() {
    Chart.SetTextMeasurer(&Measurer);
    InstallCanvasPainter(Chart);
  }
  // The pane's rectangle as a window of 1600 x 900 would give it.
  void SetPaneRectangle() {
    Chart.GetPaneRectangle = [](TVivIzude*, TRect& R) { R = {0, 0, 1600, 900}; };
  }
  // One paint into R, recorded afresh.
  void Paint(const TRect& R = {0, 0, 1600, 900}) {
    Canvas.Clear();
    Chart.Draw(Canvas, R, 1, 1, true);
  }
};

void FillLine(TVivIzude& Chart, Integer Points) {
  TChartSerie& S = Chart.Series().Add();
  for (Integer I = 0; I < Points; ++I) S.AddSinglePoint(std::sin(I / 500.0) * 100 + I % 7);
  Chart.Range().SetRangeTo(Points - 1);
}
}  // namespace

// One paint: layout (value ranges, scales, draw points) and the recorded
// painting order with every segment of the line.
static void BM_LineChartLayoutAndPaint(benchmark::State& State) {
  TBenchChart B;
  TVivIzude& Chart = B.Chart;
  Integer Points = static_cast<Integer>(State.range(0));
  FillLine(Chart, Points);
  size_t Records = 0;
  for (auto _ : State) {
    B.Paint();
    Records = B.Canvas.Records().size();
    benchmark::DoNotOptimize(Records);
  }
  State.counters["records"] = static_cast<double>(Records);
  State.SetItemsProcessed(State.iterations() * Points);
}
BENCHMARK(BM_LineChartLayoutAndPaint)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same without recording: layout and painting logic alone.
static void BM_LineChartLayoutOnly(benchmark::State& State) {
  TBenchChart B;
  TVivIzude& Chart = B.Chart;
  FillLine(Chart, static_cast<Integer>(State.range(0)));
  B.Canvas.SetRecording(false);
  for (auto _ : State) Chart.Draw(B.Canvas, {0, 0, 1600, 900}, 1, 1, true);
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_LineChartLayoutOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

// Three stacked areas of Points points each: outlines lifted on the series
// below, clipped fills and borders, with the axis labels of each serie.
static void BM_StackedAreas(benchmark::State& State) {
  TBenchChart B;
  TVivIzude& Chart = B.Chart;
  B.SetPaneRectangle();
  Integer Points = static_cast<Integer>(State.range(0));
  for (int K = 0; K < 3; ++K) {
    TChartSerie& S = Chart.Series().Add();
    S.SetChartType(ctStackedArea);
    S.SetAutoRange(arCommon);
    for (Integer I = 0; I < Points; ++I) S.AddSinglePoint(10 + K + std::sin(I / 300.0 + K) * 5);
  }
  Chart.Range().SetRangeTo(Points - 1);
  for (auto _ : State) B.Paint();
  State.counters["records"] = static_cast<double>(B.Canvas.Records().size());
  State.SetItemsProcessed(State.iterations() * Points * 3);
}
BENCHMARK(BM_StackedAreas)->Arg(100000)->Unit(benchmark::kMillisecond);

// Two bar series side by side, each bar a rounded rectangle with its value
// text, on labelled axes.
static void BM_Bars(benchmark::State& State) {
  TBenchChart B;
  TVivIzude& Chart = B.Chart;
  B.SetPaneRectangle();
  Integer Points = static_cast<Integer>(State.range(0));
  for (int K = 0; K < 2; ++K) {
    TChartSerie& S = Chart.Series().Add();
    S.SetChartType(ctBar);
    S.SetBarValueTextType(btXAxisValue);
    for (Integer I = 0; I < Points; ++I) S.AddSinglePoint(50 + 40 * std::sin(I / 10.0 + K), String(u"b"));
  }
  Chart.Range().SetRangeTo(Points - 1);
  for (auto _ : State) B.Paint();
  State.counters["records"] = static_cast<double>(B.Canvas.Records().size());
  State.SetItemsProcessed(State.iterations() * Points * 2);
}
BENCHMARK(BM_Bars)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_FolderPie(benchmark::State& State) {
  TBenchChart B;
  TVivIzude& Chart = B.Chart;
  TChartSerie& S = Chart.Series().Add();
  S.SetChartType(ctPie);
  S.SetValueType(cvPercentage);
  S.SetValueFormat(u"%.2n");
  S.Pie().SetShowValues(true);
  for (Integer I = 0; I < 14; ++I) S.AddPiePoints(14 - I, u"Folder", clNone, clNone, 0, true);
  for (auto _ : State) B.Paint({0, 0, 420, 460});
}
BENCHMARK(BM_FolderPie)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
