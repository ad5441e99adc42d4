// The "Job Check" page's speed on a large job (Google Benchmark; not a test, run by
// hand: build/converter/window/qt/bench/sketch_bench). A job of 100,000 observed points
// on 2,000 setups, with chains through them: the sketch built from the survey once,
// then one full view of it painted with Qt into an image the size of a large window,
// beside painting the same number of plain dots with the same painter.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "sketch/paint_sketch.h"
#include "sketch/sketch.h"
#include "window/qt/qt_sketch_painter.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kShotsPerSetup = 50;
constexpr int kWidth = 1600, kHeight = 1000;

// A traverse winding east, each setup with a fan of sideshots and every ten
// consecutive sideshots strung as a chain.
polnex::JobSurvey LargeJob() {
  polnex::JobSurvey survey;
  survey.frames.push_back({0, 1, 1});
  std::int64_t number = 100000;
  for (int setup = 0; setup * kShotsPerSetup < kPoints; ++setup) {
    const double north = 5000 + 300 * std::sin(setup * 0.05), east = 5000 + setup * 40.0;
    polnex::SurveyPoint station;
    station.number = setup + 1;
    station.at = {north, east, 100};
    station.station = true;
    survey.points.push_back(station);
    polnex::SurveySetup s;
    s.station = station.number;
    s.backsight = setup > 0 ? std::optional<std::int64_t>(setup) : std::nullopt;
    if (setup > 0) s.shots.push_back({0, polnex::ShotPurpose::kBacksight, setup});
    for (int shot = 1; shot < kShotsPerSetup; ++shot) {
      polnex::SurveyPoint p;
      p.number = ++number;
      p.at = {north + 60 * std::cos(shot * 0.4), east + 60 * std::sin(shot * 0.4), 100};
      p.description = shot % 2 ? "EP" : "CL";
      survey.points.push_back(p);
      s.shots.push_back({0, polnex::ShotPurpose::kSideshot, p.number});
      if (shot % 10 == 0) {
        polnex::SurveyChain chain;
        chain.name = "EP" + std::to_string(number);
        for (std::int64_t n = number - 9; n <= number; ++n) chain.points.push_back(n);
        chain.ended = true;
        survey.chains.push_back(chain);
      }
    }
    s.shots.push_back({0, polnex::ShotPurpose::kTraverse, setup + 2});
    survey.setups.push_back(s);
  }
  return survey;
}

const polnex::JobSurvey& Job() {
  static const polnex::JobSurvey survey = LargeJob();
  return survey;
}

polnex::Viewport FullView(const polnex::Sketch& sketch) {
  polnex::Viewport view(kWidth, kHeight);
  view.Fit(sketch.bounds, polnex::SketchStyle{}.margin);
  return view;
}

void BM_BuildSketch(benchmark::State& state) {
  for (auto _ : state) {
    polnex::Sketch sketch = polnex::BuildSketch(Job(), {"BENCH", "FEET", "12-21-2026"});
    benchmark::DoNotOptimize(sketch.marks.data());
  }
  state.counters["points"] = static_cast<double>(Job().points.size());
}
BENCHMARK(BM_BuildSketch)->Unit(benchmark::kMillisecond);

void BM_PaintFullView(benchmark::State& state) {
  const polnex::Sketch sketch = polnex::BuildSketch(Job(), {"BENCH", "FEET", "12-21-2026"});
  const polnex::Viewport view = FullView(sketch);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QFont font(QStringLiteral("DejaVu Sans"), 8);
  polnex::PaintOptions options;
  options.style = polnex::shell::QtSketchPainter::StyleFor(font);
  std::size_t labels = 0;
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    polnex::shell::QtSketchPainter sketch_painter(painter, font);
    labels = polnex::PaintSketch(sketch, view, {}, options, sketch_painter).labels;
  }
  state.counters["labels"] = static_cast<double>(labels);
}
BENCHMARK(BM_PaintFullView)->Unit(benchmark::kMillisecond);

// The same number of plain dots, where the sketch puts its points.
void BM_PaintPlainDots(benchmark::State& state) {
  const polnex::Sketch sketch = polnex::BuildSketch(Job(), {});
  const polnex::Viewport view = FullView(sketch);
  std::vector<QPointF> at;
  for (const polnex::SketchMark& mark : sketch.marks) {
    const polnex::ScreenPoint p = view.ToScreen(mark.x, mark.y);
    at.emplace_back(p.x, p.y);
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QPointF& p : at) painter.drawEllipse(p, 2.0, 2.0);
  }
}
BENCHMARK(BM_PaintPlainDots)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Fonts need the application; no window is shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
