// The job check's coordinates against an outside reference: survex's cavern. Each job's
// shots are written as survex legs (tape, compass, clino), the compass carried along
// the traverse by its angles alone, the instrument and target heights carried into
// each leg; cavern's station positions (read back with dump3d) must agree with the
// check's within 0.01. cavern adjusts loops, so the comparisons are on open traverses;
// a loop is compared by its misclosure, its closing leg ending on a station of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>

#include "formats/raw_file.h"
#include "survey/tests/survey_fixture.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

struct Position {
  double n = 0, e = 0, z = 0;
};

bool HaveCavern() { return std::system("cavern --version >/dev/null 2>&1") == 0; }

// The survex legs of a job: the compass of a setup's backsight is the start azimuth on
// the first setup, and the leg that reached its station turned round on the others.
// `rename_closing`: a traverse shot onto a station already reached ends on NAME + "c".
std::string SurvexLegs(const std::string& description, bool rename_closing,
                       const std::set<int>& skipped = {}) {
  const jobtool::JobFiles files = jobtool::BuildJob(description);
  const RawFile raw(files.hvd);
  std::ostringstream svx;
  svx << std::fixed;  // survex reads no exponents
  svx.precision(6);
  svx << "*begin job\n*data normal from to tape compass clino\n";
  std::map<int, double> reached_by;  // station -> azimuth of the leg that reached it
  std::set<int> known;
  int station = 0;
  bool first = true;
  double ih = 0, backsight_azimuth = 0, backsight_reading = 0;
  auto leg = [&](int to, const RawRecord& r, bool closing) {
    const double hd = r.distance * std::sin(r.vert.decimal * kDegree);
    const double dz = ih + r.distance * std::cos(r.vert.decimal * kDegree) - r.height;
    const double azimuth =
        std::fmod(backsight_azimuth + r.horz.decimal - backsight_reading + 720, 360);
    svx << station << " " << to << (closing ? "c" : "") << " " << std::hypot(hd, dz) << " "
        << azimuth << " " << std::atan2(dz, hd) / kDegree << "\n";
    return azimuth;
  };
  for (std::size_t n = 0; n < raw.RecordCount(); ++n) {
    const RawRecord r = raw.Record(n);
    if (r.RecType == kSetup) {
      station = r.PointNo;
      ih = r.height;
      if (first) svx << "*fix " << station << " 5000 5000 100\n";
      known.insert(station);
    } else if (r.RecType == kBacksightDistance) {
      backsight_reading = r.horz.decimal;
      backsight_azimuth = first ? 0 : std::fmod(reached_by[station] + 180, 360);
      if (first) {
        leg(r.PointNo, r, false);
        known.insert(r.PointNo);
      }
      first = false;
    } else if ((r.RecType == kTraverseShot || r.RecType == kSideshot) &&
               skipped.count(r.PointNo) == 0) {
      const bool closing = known.count(r.PointNo) != 0;
      if (closing && !rename_closing) continue;
      const double azimuth = leg(r.PointNo, r, closing);
      if (r.RecType == kTraverseShot) reached_by[r.PointNo] = azimuth;
      known.insert(r.PointNo);
    }
  }
  svx << "*end job\n";
  return svx.str();
}

// cavern's positions by station name.
std::map<std::string, Position> Cavern(const testing::ScratchDir& dir, const std::string& svx) {
  const std::string stem = (dir.Path().string() + "/") + "legs";
  std::ofstream(stem + ".svx") << svx;
  const std::string command = "cd '" + (dir.Path().string() + "/") +
                              "' && cavern legs.svx >/dev/null 2>&1 && dump3d legs.3d > legs.dump";
  EXPECT_EQ(std::system(command.c_str()), 0) << svx;
  std::map<std::string, Position> at;
  std::ifstream dump(stem + ".dump");
  std::string line;
  while (std::getline(dump, line)) {
    if (line.rfind("NODE ", 0) != 0) continue;
    std::istringstream words(line.substr(5));
    Position p;
    std::string name;
    words >> p.e >> p.n >> p.z >> name;  // "[job.1012]"
    name = name.substr(name.find('.') + 1);
    name.pop_back();
    at[name] = p;
  }
  return at;
}

void ExpectSameAsCavern(const std::string& job, const std::set<int>& skipped = {}) {
  const testing::ScratchDir dir("survex");
  const std::map<std::string, Position> cavern = Cavern(dir, SurvexLegs(job, false, skipped));
  const JobSurvey survey = testing::SurveyOf(job);
  ASSERT_GT(cavern.size(), 2u);
  for (const auto& [name, p] : cavern) {
    SCOPED_TRACE(name);
    const SurveyPoint* ours = survey.Find(std::stoll(name));
    ASSERT_NE(ours, nullptr);
    EXPECT_NEAR(ours->at.northing, p.n, 0.01);
    EXPECT_NEAR(ours->at.easting, p.e, 0.01);
    EXPECT_NEAR(ours->at.elevation, p.z, 0.01);
  }
}

std::string ExampleJob() {
  std::ifstream in(POLNEX_SOURCE_DIR "/examples/SR12-A.job.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Survex, TheExampleJobStandsWhereCavernPutsIt) {
  if (!HaveCavern()) GTEST_SKIP() << "cavern (Debian package survex) is not installed";
  ExpectSameAsCavern(ExampleJob(), {1013});  // the taped corner is no sighting
}

// An open traverse of 20 setups, each with two sideshots, heights and zeniths varied.
std::string OpenTraverse() {
  std::ostringstream job;
  job << "setup 1 ht 5.00\nbacksight 2 ht 5.00 hz 0.0000 za 90.0000 sd 100.0000\n";
  int station = 1;
  for (int k = 0; k < 20; ++k) {
    const int next = 100 + k;
    if (k > 0) {
      job << "setup " << station << " ht " << 4.8 + 0.05 * (k % 7) << "\n";
      job << "backsight " << (k == 1 ? 1 : 100 + k - 2) << " ht 5.00 hz " << (k * 7) % 30
          << ".1520 za 90.0130 sd 150.0000\n";
    }
    job << "sideshot " << 500 + 2 * k << " ht 6.10 hz " << (k * 37) % 360 << ".2040 za 88.3010 sd "
        << 40 + k << ".1250\n";
    job << "sideshot " << 501 + 2 * k << " ht 4.20 hz " << (k * 53 + 11) % 360
        << ".4530 za 91.1500 sd " << 75 + 2 * k << ".5000\n";
    job << "traverse " << next << " ht 5.25 hz " << 150 + (k * 13) % 60 << ".3015 za "
        << 89 + (k % 3) << ".5545 sd " << 180 + 3 * k << ".4321\n";
    station = next;
  }
  return job.str();
}

TEST(Survex, AnOpenTraverseOfTwentySetupsStandsWhereCavernPutsIt) {
  if (!HaveCavern()) GTEST_SKIP() << "cavern (Debian package survex) is not installed";
  ExpectSameAsCavern(OpenTraverse());
}

TEST(Survex, ALoopWithHalfAUnitTooMuchOnOneLegMisclosesAsCavernSays) {
  if (!HaveCavern()) GTEST_SKIP() << "cavern (Debian package survex) is not installed";
  // A square of 200 by 200, its third leg 0.50 too long.
  const std::string job = R"(
setup 1 ht 5.00
backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 100.0000
traverse 3 ht 5.00 hz 90.0000 za 90.0000 sd 200.0000
setup 3 ht 5.00
backsight 1 ht 5.00 hz 0.0000 za 90.0000 sd 200.0000
traverse 4 ht 5.00 hz 270.0000 za 90.0000 sd 200.0000
setup 4 ht 5.00
backsight 3 ht 5.00 hz 0.0000 za 90.0000 sd 200.0000
traverse 5 ht 5.00 hz 270.0000 za 90.0000 sd 200.5000
setup 5 ht 5.00
backsight 4 ht 5.00 hz 0.0000 za 90.0000 sd 200.5000
traverse 1 ht 5.00 hz 270.0000 za 90.0000 sd 200.0000
)";
  const testing::ScratchDir dir("survex");
  const std::map<std::string, Position> cavern = Cavern(dir, SurvexLegs(job, true));
  ASSERT_TRUE(cavern.count("1") && cavern.count("1c"));
  const double dn = cavern.at("1c").n - cavern.at("1").n;
  const double de = cavern.at("1c").e - cavern.at("1").e;

  const JobSurvey survey = testing::SurveyOf(job);
  const Finding* closure = nullptr;
  for (const Finding& f : survey.findings) {
    if (f.kind == FindingKind::kClosure) closure = &f;
  }
  ASSERT_NE(closure, nullptr);
  // "... misclosure northing +0.50, easting +0.00, ..."
  double n = 0, e = 0;
  const std::string text = FindingText(*closure);
  const std::size_t at = text.find("misclosure northing ");
  ASSERT_NE(at, std::string::npos) << text;
  ASSERT_EQ(std::sscanf(text.c_str() + at, "misclosure northing %lf, easting %lf", &n, &e), 2)
      << text;
  EXPECT_NEAR(n, dn, 0.01) << text;
  EXPECT_NEAR(e, de, 0.01) << text;
  EXPECT_NEAR(std::hypot(dn, de), 0.50, 0.01);
  EXPECT_FALSE(closure->information) << text;  // 1:1,601 is worse than 1:10,000
}

}  // namespace
}  // namespace polnex
