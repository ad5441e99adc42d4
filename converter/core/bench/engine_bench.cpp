// A large job converted with the TRV file on: a million raw records (setups,
// backsights, traverse shots, sideshots, a few notes and settings) against a hundred
// thousand point features, some with second features, comments, curve and tape
// markers. Two measurements:
//   RecordLoop     the headers and the record loop into sinks that only count bytes;
//   RunConversion  the whole run on files in a temporary folder.
// Peak memory (getrusage) is the program's peak so far: run one benchmark at a time
// (--benchmark_filter=RunConversion/250000, then /1000000) to see that it follows
// the input (18 bytes a record), not the output (some 290 bytes a record).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "formats/column_writer.h"
#include "files/job.h"
#include "formats/output_sink.h"
#include "core/phases.h"
#include "core/progress.h"
#include "files/run.h"
#include "core/run_context.h"

namespace polnex {
namespace {

constexpr std::size_t kRecords = 1'000'000;
constexpr std::size_t kFeatures = 100'000;

class CountingSink final : public OutputSink {
 public:
  void Write(std::string_view bytes) override { count += bytes.size(); }
  std::size_t count = 0;
};

// A fixed pseudo-random sequence, so every run converts the same job.
class Numbers {
 public:
  std::uint32_t Next(std::uint32_t below) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33) % below;
  }

 private:
  std::uint64_t state_ = 12345;
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void Record(std::vector<std::uint8_t>& out, int type, std::uint32_t point, std::uint32_t height,
            std::uint32_t hz, std::uint32_t za, std::uint32_t sd) {
  out.push_back(static_cast<std::uint8_t>(type));
  out.push_back(0);
  Put16(out, point);
  Put16(out, height);
  Put32(out, hz);
  Put32(out, za);
  Put32(out, sd);
}

// Packed DDD.MMSSs as the data collector stores it.
std::uint32_t Angle(Numbers& n, std::uint32_t min_degrees, std::uint32_t degree_span) {
  return (min_degrees + n.Next(degree_span)) * 100000 + n.Next(60) * 1000 + n.Next(600);
}

std::vector<std::uint8_t> GenerateRawFile(std::size_t records) {
  std::vector<std::uint8_t> raw;
  raw.reserve(records * 18);
  Numbers n;
  std::uint32_t next_point = 1;
  auto point = [&] {
    const std::uint32_t p = next_point;
    next_point = next_point % 65535 + 1;
    return p;
  };
  std::uint32_t station = 1, backsight = 2;
  for (int kind = 9; kind <= 13; ++kind) Record(raw, kind, 0, 0, 0, 0, 0);
  std::size_t group = 0;
  while (raw.size() / 18 < records) {
    Record(raw, 1, station, 150 + n.Next(100), 0, 0, 0);
    Record(raw, 3, backsight, 500, Angle(n, 0, 360), Angle(n, 88, 4), 50000 + n.Next(3000000));
    for (int i = 0; i < 40 && raw.size() / 18 < records; ++i) {
      Record(raw, 5, point(), 100 + n.Next(400), Angle(n, 0, 360), Angle(n, 80, 20),
             10000 + n.Next(5000000));
    }
    const std::uint32_t next_station = point();
    Record(raw, 4, next_station, 500, Angle(n, 0, 360), Angle(n, 88, 4), 500000 + n.Next(3000000));
    if (++group % 100 == 0) Record(raw, 6, 0, 0, 0, 0, 0);
    backsight = station;
    station = next_station;
  }
  raw.resize(records * 18);
  return raw;
}

// Point features as the point-feature file holds them: every point once, every tenth
// with a second feature, every 50th taped, curve points, comments, a few chains.
std::string GenerateFeatureFile(std::size_t entries) {
  static const char* const kDescriptions[] = {"EP", "TREE", "CL*", "-CURB+*", "BLDG", "EP"};
  std::string pf;
  std::size_t count = 0;
  for (std::uint32_t pt = 1; count < entries; ++pt) {
    std::string desc = pt % 50 == 0 ? "TAPE EDGE" : kDescriptions[pt % 6];
    if (pt <= 5) desc = "+EP";
    pf += std::to_string(pt) + "," + desc + "," + (pt % 3 == 0 ? "OAK" : "") + "\r\n";
    ++count;
    if (pt % 10 == 0 && count < entries) {
      pf += std::to_string(pt + 100000) + ",GATE,HINGE\r\n";
      ++count;
    }
  }
  return pf;
}

struct GeneratedJob {
  std::vector<std::uint8_t> raw;
  std::string features = GenerateFeatureFile(kFeatures);
};

const GeneratedJob& Generated(std::size_t records) {
  static std::map<std::size_t, GeneratedJob> jobs;
  GeneratedJob& job = jobs[records];
  if (job.raw.empty()) job.raw = GenerateRawFile(records);
  return job;
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RecordLoop(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const GeneratedJob& generated = Generated(records);
  // The table as the feature load leaves it, loaded once through the real reader.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "polnex_bench_loop";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "BENCH.pf", std::ios::binary) << generated.features;
  const Job job = DeriveJob((dir / "BENCH.HVD").string());
  RunOptions options;
  options.TrvWanted = true;
  NoProgress progress;
  FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  FeatureTable table;
  {
    RunContext load(job, options, progress, clock);
    LoadFeatures(load);
    table = std::move(load.features);
  }

  std::size_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RunContext ctx(job, options, progress, clock);
    ctx.raw_bytes = generated.raw;
    ctx.features = table;
    CountingSink obs_sink, trv_sink;
    state.ResumeTiming();
    {
      ColumnWriter obs(obs_sink), trv(trv_sink);
      ctx.obs = &obs;
      ctx.trv = &trv;
      WriteTrvHeader(ctx);
      WriteObsHeader(ctx);
      RunRecordLoop(ctx);
    }
    written = obs_sink.count + trv_sink.count;
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
  state.counters["output_MB"] = static_cast<double>(written) / 1e6;
  ReportPeakMemory(state);
  std::filesystem::remove_all(dir);
}

void BM_RunConversion(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const GeneratedJob& generated = Generated(records);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "polnex_bench_run";
  std::filesystem::create_directories(dir);
  {
    std::ofstream(dir / "BENCH.HVD", std::ios::binary)
        .write(reinterpret_cast<const char*>(generated.raw.data()),
               static_cast<std::streamsize>(generated.raw.size()));
    std::ofstream(dir / "BENCH.pf", std::ios::binary) << generated.features;
  }
  const Job job = DeriveJob((dir / "BENCH.HVD").string());
  RunOptions options;
  options.TrvWanted = true;
  NoProgress progress;
  SystemClock clock;

  std::size_t written = 0;
  for (auto _ : state) {
    RunConversion(job, options, progress, clock);
    written = std::filesystem::file_size(job.ObsPath) + std::filesystem::file_size(job.TrvPath);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
  state.counters["output_MB"] = static_cast<double>(written) / 1e6;
  ReportPeakMemory(state);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// The job of the target; a quarter of it shows that peak memory follows the input.
BENCHMARK(BM_RecordLoop)->Arg(kRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RunConversion)
    ->Arg(kRecords / 4)
    ->Arg(kRecords)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace polnex

BENCHMARK_MAIN();
