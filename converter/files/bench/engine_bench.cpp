// Throughput of the conversion on the large generated jobs (bench_job.h), TRV on; the
// second argument is the job's shape (0: one entry a point number, 1: point numbers
// reused, twenty entries each):
//   RecordLoop     the headers and the record loop into sinks that only count bytes,
//                  one pass writing both files;
//   Convert        the whole core in memory: job bytes in, counted bytes out (the TRV
//                  file written by its own pass on a thread beside the OBS pass);
//   RunConversion  the whole run on files in a temporary folder;
//   Chains         the chain phase alone on a point-feature file of a million lines,
//                  with 100,000 chain starts of a few codes, or of 100,000 codes.
// Peak memory (getrusage) is the program's peak so far: run one benchmark at a time
// (--benchmark_filter=RunConversion/250000/0, then /1000000/0) to see that it follows
// the input (18 bytes a record), not the output (some 290 bytes a record).
// compare_with_dd.sh runs the whole polnex-convert beside writing its bytes with dd.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench_job.h"
#include "core/conversion.h"
#include "core/phases.h"
#include "core/progress.h"
#include "core/run_context.h"
#include "files/job.h"
#include "files/run.h"
#include "formats/column_writer.h"
#include "formats/obs.h"
#include "formats/output_sink.h"
#include "formats/trv.h"
#include "survey/check_job.h"
#include "survey/finding_text.h"

namespace polnex {
namespace {

using bench::kFeatures;
using bench::kRecords;

class CountingSink final : public OutputSink {
 public:
  void Write(std::string_view bytes) override { count += bytes.size(); }
  std::size_t count = 0;
};

struct GeneratedJob {
  std::vector<std::uint8_t> raw;
  std::string features;
};

// The job of a benchmark's arguments: its records and its shape.
const GeneratedJob& Generated(const benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const auto shape = static_cast<bench::Shape>(state.range(1));
  static std::map<std::pair<std::size_t, bench::Shape>, GeneratedJob> jobs;
  GeneratedJob& job = jobs[{records, shape}];
  if (job.raw.empty()) {
    job.raw = bench::GenerateRawFile(records, shape);
    job.features = bench::GenerateFeatureFile(kFeatures, shape);
  }
  return job;
}

// What a run over the generated job reports: the output bytes and raw records per
// second, the output's size and the process's peak memory.
void ReportThroughput(benchmark::State& state, std::size_t written, std::size_t records) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
  state.counters["output_MB"] = static_cast<double>(written) / 1e6;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void BM_RecordLoop(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const GeneratedJob& generated = Generated(state);
  RunOptions options;
  options.TrvWanted = true;
  NoProgress progress;
  const LocalTime started{2004, 3, 1, 14, 5, 9};
  // The table as the feature load leaves it, loaded once through the real load.
  FeatureTable table;
  {
    RunContext load(options, progress);
    LoadFeatures(load, generated.features);
    table = std::move(load.features);
  }

  std::size_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RunContext ctx(options, progress);
    ctx.raw_bytes = generated.raw;
    ctx.features = table;
    CountingSink obs_sink, trv_sink;
    state.ResumeTiming();
    {
      ColumnWriter obs(obs_sink), trv(trv_sink);
      ctx.obs = &obs;
      ctx.trv = &trv;
      WriteTrvHeader(trv, "BENCH", started);
      WriteObsHeader(obs, "BENCH", started);
      RunRecordLoop(ctx);
    }
    written = obs_sink.count + trv_sink.count;
    benchmark::DoNotOptimize(written);
  }
  ReportThroughput(state, written, records);
}

void BM_Convert(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const GeneratedJob& generated = Generated(state);
  RunOptions options;
  options.TrvWanted = true;
  NoProgress progress;
  const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  JobBytes job;
  job.base_name = "BENCH";
  job.raw = generated.raw;
  job.point_features = Bytes(generated.features);

  std::size_t written = 0;
  for (auto _ : state) {
    CountingSink obs, trv;
    Convert(job, options, clock, progress, JobSinks{obs, &trv, nullptr});
    written = obs.count + trv.count;
    benchmark::DoNotOptimize(written);
  }
  ReportThroughput(state, written, records);
}

// The job check alone, over what the conversion knew of the job.
void BM_CheckJob(benchmark::State& state) {
  const GeneratedJob& generated = Generated(state);
  RunOptions options;
  NoProgress progress;
  const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  JobBytes job;
  job.base_name = "BENCH";
  job.raw = generated.raw;
  job.point_features = Bytes(generated.features);
  CountingSink obs;
  const ConversionResult converted = Convert(job, options, clock, progress, JobSinks{obs});
  std::size_t findings = 0, points = 0;
  for (auto _ : state) {
    const JobSurvey survey = CheckJob(generated.raw, converted, options, CheckOptions{});
    findings = survey.findings.size();
    points = survey.points.size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["points"] = static_cast<double>(points);
}

// Every finding of the job written as its line, as the command line writes them: the
// job's random angles raise some 200,000, the text polnex-convert prints after the run.
void BM_FindingLines(benchmark::State& state) {
  const GeneratedJob& generated = Generated(state);
  RunOptions options;
  NoProgress progress;
  const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  JobBytes job;
  job.base_name = "BENCH";
  job.raw = generated.raw;
  job.point_features = Bytes(generated.features);
  CountingSink obs;
  const ConversionResult converted = Convert(job, options, clock, progress, JobSinks{obs});
  CheckOptions check;
  check.keep_shots = false;
  const JobSurvey survey = CheckJob(generated.raw, converted, options, check);
  std::size_t bytes = 0;
  std::string text;
  for (auto _ : state) {
    bytes = 0;
    for (const Finding& finding : survey.findings) {
      AppendFindingLine(text, finding);
      text += '\n';
      if (text.size() >= 64 * 1024) {
        bytes += text.size();
        text.clear();
      }
    }
    bytes += text.size();
    text.clear();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["findings"] = static_cast<double>(survey.findings.size());
  state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_RunConversion(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const GeneratedJob& generated = Generated(state);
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

  // Argument 2: 1 with the job check (as every run does by default), 0 without it.
  CheckRequest check;
  check.enabled = state.range(2) != 0;
  std::size_t written = 0;
  for (auto _ : state) {
    RunConversion(job, options, progress, clock, check);
    written = std::filesystem::file_size(job.ObsPath) + std::filesystem::file_size(job.TrvPath);
  }
  ReportThroughput(state, written, records);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// A point-feature file of a million lines: 100,000 chain starts, each followed by nine
// members of its code. Argument 0: the starts share five codes; 1: each start has a
// code of its own.
std::string ChainFile(bool distinct_codes) {
  static const char* const kCodes[] = {"EP", "CL", "CURB", "DITCH", "FENCE"};
  std::string pf;
  constexpr std::size_t kStarts = 100'000, kPerChain = 10;
  for (std::size_t start = 0; start < kStarts; ++start) {
    const std::string code = distinct_codes ? "C" + std::to_string(start) : kCodes[start % 5];
    for (std::size_t i = 0; i < kPerChain; ++i) {
      const std::size_t point = start * kPerChain + i + 1;
      pf += std::to_string(point) + "," + (i == 0 ? "+" : "") + code + ",\r\n";
    }
  }
  return pf;
}

void BM_Chains(benchmark::State& state) {
  const std::string pf = ChainFile(state.range(0) != 0);
  RunOptions options;
  NoProgress progress;
  RunContext ctx(options, progress);
  LoadFeatures(ctx, pf);
  std::size_t written = 0;
  for (auto _ : state) {
    CountingSink sink;
    {
      ColumnWriter obs(sink);
      ctx.obs = &obs;
      WriteChains(ctx);
    }
    written = sink.count;
    benchmark::DoNotOptimize(written);
  }
  state.counters["lines"] = static_cast<double>(ctx.features.FeatureCount - 1);
  state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}

// The jobs of the target, both shapes; a quarter of one shows that peak memory follows
// the input.
constexpr auto kOnePerPoint = static_cast<std::int64_t>(bench::Shape::kOnePerPoint);
constexpr auto kReused = static_cast<std::int64_t>(bench::Shape::kReused);
constexpr auto kJobRecords = static_cast<std::int64_t>(kRecords);
BENCHMARK(BM_RecordLoop)
    ->Args({kJobRecords, kOnePerPoint})
    ->Args({kJobRecords, kReused})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Convert)
    ->Args({kJobRecords, kOnePerPoint})
    ->Args({kJobRecords, kReused})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_RunConversion)
    ->Args({kJobRecords / 4, kOnePerPoint, 1})
    ->Args({kJobRecords, kOnePerPoint, 1})
    ->Args({kJobRecords, kOnePerPoint, 0})
    ->Args({kJobRecords, kReused, 1})
    ->Args({kJobRecords, kReused, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_CheckJob)
    ->Args({kJobRecords, kOnePerPoint})
    ->Args({kJobRecords, kReused})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindingLines)
    ->Args({kJobRecords, kOnePerPoint})
    ->Args({kJobRecords, kReused})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chains)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace polnex

BENCHMARK_MAIN();
