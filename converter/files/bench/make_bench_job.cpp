// Writes the benchmarks' large job (bench_job.h) into a folder: BENCH.HVD, a million
// raw records, and BENCH.pf, a hundred thousand point features. compare_with_dd.sh
// converts it with the real polnex-convert.

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_job.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_job FOLDER\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const std::vector<std::uint8_t> raw = polnex::bench::GenerateRawFile(polnex::bench::kRecords);
  const std::string pf = polnex::bench::GenerateFeatureFile(polnex::bench::kFeatures);
  std::ofstream hvd(dir + "BENCH.HVD", std::ios::binary);
  hvd.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  std::ofstream features(dir + "BENCH.pf", std::ios::binary);
  features << pf;
  hvd.close();
  features.close();
  if (!hvd || !features) {
    std::fprintf(stderr, "make_bench_job: cannot write the job into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
