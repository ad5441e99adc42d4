// Writes the benchmarks' large jobs (bench_job.h) into a folder, both shapes: BENCH.HVD
// and BENCH.pf (one entry a point number), REUSED.HVD and REUSED.pf (point numbers
// reused over twenty visits); each a million raw records and a hundred thousand point
// features. compare_with_dd.sh converts them with the real polnex-convert.

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_job.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_job FOLDER\n");
    return 2;
  }
  using polnex::bench::Shape;
  for (const Shape shape : {Shape::kOnePerPoint, Shape::kReused}) {
    const std::string base = std::string(argv[1]) + "/" + polnex::bench::JobName(shape);
    const std::vector<std::uint8_t> raw =
        polnex::bench::GenerateRawFile(polnex::bench::kRecords, shape);
    const std::string pf = polnex::bench::GenerateFeatureFile(polnex::bench::kFeatures, shape);
    std::ofstream hvd(base + ".HVD", std::ios::binary);
    hvd.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    std::ofstream features(base + ".pf", std::ios::binary);
    features << pf;
    hvd.close();
    features.close();
    if (!hvd || !features) {
      std::fprintf(stderr, "make_bench_job: cannot write the job %s\n", base.c_str());
      return 1;
    }
  }
  return 0;
}
