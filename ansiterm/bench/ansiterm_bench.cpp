// WriteTerm throughput of the built module with a host that keeps the screen,
// beside libvterm fed the same bytes into its own screen, on plain text and on a
// stream heavy with cursor moves and colours. Ratios are printed at the end.
#include "ansiterm.h"
#include "screen.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifndef ANSITERM_MODULE_PATH
#error "ANSITERM_MODULE_PATH must name the built module"
#endif

namespace {

constexpr std::size_t kStreamSize = 4 << 20;  // 4 MiB per iteration
constexpr std::size_t kBlock = 4096;          // bytes per WriteTerm, as a line delivers them

// Lines of words, CR LF ends, lengths that sometimes reach the wrap.
std::string plain_text() {
  std::mt19937 rng(7);
  std::string s;
  s.reserve(kStreamSize + 128);
  while (s.size() < kStreamSize) {
    const std::size_t len = 20 + rng() % 60;
    std::size_t n = 0;
    while (n < len) {
      const std::size_t w = 1 + rng() % 9;
      for (std::size_t i = 0; i < w; ++i) s += static_cast<char>('a' + rng() % 26);
      s += ' ';
      n += w + 1;
    }
    s += "\r\n";
  }
  return s;
}

// A full-screen application's output: positioning, colours, erasing, short runs.
std::string cursor_and_colour() {
  std::mt19937 rng(11);
  std::string s;
  s.reserve(kStreamSize + 128);
  while (s.size() < kStreamSize) {
    switch (rng() % 6) {
      case 0:
        s += "\033[" + std::to_string(1 + rng() % 25) + ";" + std::to_string(1 + rng() % 80) + "H";
        break;
      case 1:
        s += "\033[" + std::to_string(30 + rng() % 8) + ";" + std::to_string(40 + rng() % 8) + "m";
        break;
      case 2: s += "\033[" + std::to_string(1 + rng() % 5) + "ABCD"[rng() % 4]; break;
      case 3: s += (rng() % 2) ? "\033[K" : "\033[0m"; break;
      case 4: s += (rng() % 3) ? "\033[1;33m" : "\033[7m"; break;
      default: break;
    }
    const std::size_t len = 1 + rng() % 12;
    for (std::size_t i = 0; i < len; ++i) s += static_cast<char>('A' + rng() % 26);
  }
  return s;
}

// The host's screen lives outside the stack, as a window's screen would.
ansiterm_host::Screen benchScreen;

const std::string& stream(int which) {
  static const std::string plain = plain_text();
  static const std::string colour = cursor_and_colour();
  return which == 0 ? plain : colour;
}

struct Module {
  OpenTermProc open = nullptr;
  WriteTermProc write = nullptr;
  CloseTermProc close = nullptr;
  bool ok = false;
  Module() {
    void* lib = dlopen(ANSITERM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return;
    open = reinterpret_cast<OpenTermProc>(dlsym(lib, "OpenTerm"));
    write = reinterpret_cast<WriteTermProc>(dlsym(lib, "WriteTerm"));
    close = reinterpret_cast<CloseTermProc>(dlsym(lib, "CloseTerm"));
    ok = open && write && close;
  }
};

const Module& module() {
  static const Module m;
  return m;
}

void BM_Ansiterm(benchmark::State& state) {
  const Module& m = module();
  if (!m.ok) {
    state.SkipWithError("cannot load the module");
    return;
  }
  const std::string& s = stream(static_cast<int>(state.range(0)));
  ansiterm_host::Screen& screen = benchScreen;
  screen.reset();
  ansiterm_host::ScreenBinding::current = &screen;
  const TermCallbacks table = ansiterm_host::ScreenBinding::table();
  HANDLE h = m.open(nullptr, nullptr, &table);
  for (auto _ : state) {
    for (std::size_t off = 0; off < s.size(); off += kBlock) {
      const std::size_t n = std::min(kBlock, s.size() - off);
      m.write(h, s.data() + off, static_cast<int32_t>(n), 0);
    }
    benchmark::DoNotOptimize(screen.at(0, 0));
  }
  m.close(h);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
}

void BM_Libvterm(benchmark::State& state) {
  const std::string& s = stream(static_cast<int>(state.range(0)));
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);  // the streams are ASCII; libvterm is faster in UTF-8 mode

  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  for (auto _ : state) {
    for (std::size_t off = 0; off < s.size(); off += kBlock) {
      const std::size_t n = std::min(kBlock, s.size() - off);
      vterm_input_write(vt, s.data() + off, n);
    }
    vterm_screen_flush_damage(screen);
    VTermScreenCell cell;
    vterm_screen_get_cell(screen, VTermPos{0, 0}, &cell);
    benchmark::DoNotOptimize(cell);
  }
  vterm_free(vt);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
}

// The floor of any module behind this interface: one PutChar call per byte into
// the same screen, with nothing interpreted. Shows what the machine allows.
void BM_PutCharFloor(benchmark::State& state) {
  const std::string& s = stream(static_cast<int>(state.range(0)));
  ansiterm_host::Screen& screen = benchScreen;
  screen.reset();
  ansiterm_host::ScreenBinding::current = &screen;
  const TermCallbacks table = ansiterm_host::ScreenBinding::table();
  TermPutCharProc volatile putSlot = table.PutChar;
  const TermPutCharProc put = putSlot;
  for (auto _ : state) {
    int32_t col = 0, row = 0;
    for (const unsigned char c : s) {
      put(col, row, c);
      if (++col == 80) {
        col = 0;
        row = row == 24 ? 0 : row + 1;
      }
    }
    benchmark::DoNotOptimize(screen.at(0, 0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
}

BENCHMARK(BM_Ansiterm)->Arg(0)->Arg(1)->ArgName("colour")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libvterm)->Arg(0)->Arg(1)->ArgName("colour")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutCharFloor)->Arg(0)->Arg(1)->ArgName("colour")->Unit(benchmark::kMillisecond);

// Keeps each run's throughput so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that the table can be read by scripts.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> bytesPerSecond;
  void ReportRuns(const std::vector<Run>& runs) override {
    // A single run's figure, or the median when runs are repeated.
    for (const auto& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it == r.counters.end()) continue;
      if (r.aggregate_name.empty() || r.aggregate_name == "median")
        bytesPerSecond[r.run_name.str()] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* names[2] = {"plain text", "cursor and colour"};
  // The sizes turn an instruction count of one pass (callgrind) into a count per byte.
  std::printf("\n");
  for (int i = 0; i < 2; ++i)
    std::printf("stream colour:%d (%s): %zu bytes\n", i, names[i], stream(i).size());
  std::printf("\n%-18s %14s %14s %9s %16s\n", "stream", "ansiterm MB/s", "libvterm MB/s", "ratio",
              "PutChar floor MB/s");
  auto mbps = [&reporter](const std::string& name) {
    const auto it = reporter.bytesPerSecond.find(name);
    return it == reporter.bytesPerSecond.end() ? 0.0 : it->second / 1e6;
  };
  for (int i = 0; i < 2; ++i) {
    const std::string arg = "/colour:" + std::to_string(i);
    const double a = mbps("BM_Ansiterm" + arg), v = mbps("BM_Libvterm" + arg),
                 f = mbps("BM_PutCharFloor" + arg);
    if (a == 0.0 || v == 0.0) continue;
    std::printf("%-18s %14.1f %14.1f %8.2fx %16.1f\n", names[i], a, v, a / v, f);
  }
  benchmark::Shutdown();
  return 0;
}
