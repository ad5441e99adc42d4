// The exports a conversion run writes beside the job's outputs: through the same output
// set as the OBS file (all in place or none), read back by outside readers, and never
// changing a byte of the OBS, TRV or point-feature file.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exports/export_format.h"
#include "files/file_error.h"
#include "files/job.h"
#include "files/run.h"
#include "formats/raw_file.h"
#include "testing/export_readers.h"
#include "testing/file_text.h"
#include "testing/first_difference.h"
#include "testing/folder_names.h"
#include "testing/job_files.h"
#include "testing/lines.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = POLNEX_SOURCE_DIR;
const std::vector<ExportFormat> kAllExports = {ExportFormat::kLandXml, ExportFormat::kPnezd,
                                               ExportFormat::kDxf};

// The shots a raw file holds: its backsight, traverse and sideshot records.
std::size_t ShotRecords(const fs::path& hvd) {
  const std::string bytes = testing::ReadText(hvd);
  std::size_t shots = 0;
  for (std::size_t at = 0; at + kRawRecordSize <= bytes.size(); at += kRawRecordSize) {
    const int type = static_cast<unsigned char>(bytes[at]);
    if (type >= kBacksightDirection && type <= kSideshot) ++shots;
  }
  return shots;
}

class ExportRun : public ::testing::Test {
 protected:
  Job CopyExample(const std::string& folder) {
    const fs::path dir = scratch_.Path() / folder;
    fs::create_directories(dir);
    for (const char* extension : {".HVD", ".CTX", ".RTX"})
      fs::copy_file(kSource / "examples" / ("SR12-A" + std::string(extension)),
                    dir / ("SR12-A" + std::string(extension)));
    return DeriveJob((dir / "SR12-A.HVD").string());
  }

  Job MakeJob(const std::string& name, const std::string& description) {
    testing::MakeJob((scratch_.Path() / name).string(), description);
    return DeriveJob((scratch_.Path() / (name + ".HVD")).string());
  }

  RunResult Run(const Job& job, const std::vector<ExportFormat>& exports) {
    RunOptions options;
    options.TrvWanted = true;
    options.RunSuffix = job.RunSuffix;
    CheckRequest check;
    check.exports = exports;
    NoProgress progress;
    return RunConversion(job, options, progress, clock_, check);
  }

  // Every export of the job read back: the LandXML file valid with every reference
  // resolved and one observation per shot of the raw file, the point file's and the
  // drawing's points where the survey puts them.
  void ExpectReadBack(const Job& job, const JobSurvey& survey) {
    const testing::ReadBack xml = testing::ReadLandXml(ExportPath(job, ExportFormat::kLandXml));
    EXPECT_TRUE(xml.ok) << xml.output;
    EXPECT_TRUE(xml.Of("unresolved").empty()) << xml.output;
    EXPECT_EQ(xml.Of("point").size(), survey.points.size());
    EXPECT_EQ(xml.Of("observation").size(), ShotRecords(job.HvdPath));

    const std::vector<std::string> lines =
        testing::Lines(testing::ReadText(ExportPath(job, ExportFormat::kPnezd)));
    ASSERT_EQ(lines.size(), survey.points.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const SurveyPoint& point = survey.points[i];
      std::istringstream fields(lines[i]);
      std::string name, n, e, z;
      std::getline(fields, name, ',');
      std::getline(fields, n, ',');
      std::getline(fields, e, ',');
      std::getline(fields, z, ',');
      EXPECT_EQ(name, "S" + std::to_string(point.number));
      EXPECT_NEAR(std::stod(n), point.at.northing, 0.0005) << lines[i];
      EXPECT_NEAR(std::stod(e), point.at.easting, 0.0005) << lines[i];
      EXPECT_NEAR(std::stod(z), point.at.elevation, 0.0005) << lines[i];
    }

    if (!testing::DxfReaderMissing()) {
      const testing::ReadBack dxf = testing::ReadDxf(ExportPath(job, ExportFormat::kDxf));
      EXPECT_TRUE(dxf.ok) << dxf.output;
      EXPECT_TRUE(dxf.Of("audit").empty()) << dxf.output;
      std::size_t points = 0;
      for (const testing::Fact& point : dxf.Of("point")) points += point[1] != "SETUPS";
      EXPECT_EQ(points, survey.points.size());
    }
  }

  const testing::ScratchDir scratch_{"run_exports"};
  const FixedClock clock_{LocalTime{2004, 3, 1, 14, 5, 9}};
};

TEST_F(ExportRun, TheExampleJobsExportsStandBesideItsUnchangedOutputs) {
  const Job plain = CopyExample("plain");
  const Job exported = CopyExample("exported");
  Run(plain, {});
  const RunResult result = Run(exported, kAllExports);

  // The OBS, TRV and point-feature files are those of a run without exports, and the
  // expected files.
  for (const auto& [a, b] :
       {std::pair{plain.ObsPath, exported.ObsPath}, std::pair{plain.TrvPath, exported.TrvPath},
        std::pair{plain.PfPath, exported.PfPath}}) {
    const std::string expected = testing::ReadText(a), actual = testing::ReadText(b);
    ASSERT_FALSE(expected.empty()) << a;
    EXPECT_TRUE(actual == expected) << b << ": " << testing::FirstDifference(expected, actual);
  }
  for (const char* name : {"SR12-A.obs", "SR12-A.TRV"}) {
    EXPECT_EQ(testing::ReadText(fs::path(exported.ProjectDir) / name),
              testing::ReadText(kSource / "converter/files/tests/golden" / name))
        << name;
  }
  const std::set<std::string> written(result.written.begin(), result.written.end());
  for (const ExportFormat format : kAllExports)
    EXPECT_TRUE(written.count(ExportPath(exported, format))) << ExportPath(exported, format);
  EXPECT_EQ(ExportPath(exported, ExportFormat::kLandXml), exported.FileStem + ".xml");

  if (const auto missing = testing::LandXmlReadersMissing()) GTEST_SKIP() << *missing;
  ASSERT_TRUE(result.survey);
  ExpectReadBack(exported, *result.survey);
}

// The example job with four field mistakes: the second setup keyed as 33 instead of 3
// (a second frame), 1012 stored twice at two places, a backsight distance 0.39 off,
// and "EP" where the crew meant "-EP" (a chain without end).
TEST_F(ExportRun, TheJobWithFourMistakesExportsValidFiles) {
  if (const auto missing = testing::LandXmlReadersMissing()) GTEST_SKIP() << *missing;
  const Job job =
      MakeJob("SR12-A", testing::ReadText(kSource / "examples/SR12-A-mistakes.job.txt"));
  const RunResult result = Run(job, kAllExports);
  ASSERT_TRUE(result.survey);
  EXPECT_EQ(result.survey->frames.size(), 2u);
  ExpectReadBack(job, *result.survey);
}

// Traverses of a few setups with sideshots whose names and notes are what a crew or a
// damaged file may hold: markup characters, control bytes, NULs, texts of 85 characters.
TEST_F(ExportRun, GeneratedJobsWithHostileTextsExportValidFiles) {
  if (const auto missing = testing::LandXmlReadersMissing()) GTEST_SKIP() << *missing;
  const std::string hostile[] = {
      "A&B <C> \\\"D\\\" 'E'",      "NUL\\0HERE \\x01\\x07\\x1B\\x7F",
      "TAB\\tCR\\rLF\\n ]]> &amp;", "CAF\\xC9 \\x80 \\x81 \\x9D 5\\xB0",
      std::string(85, 'N'),
  };
  int job_number = 0;
  for (const std::string& text : hostile) {
    for (const int setups : {1, 3, 7}) {
      std::string description;
      for (int i = 0; i < 5; ++i) description += "note-marker\n";
      for (int k = 1; k <= setups; ++k) {
        description += "setup " + std::to_string(k) + " ht 5.25\n";
        description += "backsight " + std::to_string(k == 1 ? 900 : k - 1) +
                       " ht 5.00 hz 0.0000 za 90.0000 sd 100.000\n";
        description += "note-marker\n";
        for (int j = 1; j <= 3; ++j) {
          description += "sideshot " + std::to_string(100 * k + j) + " ht 5.00 hz " +
                         std::to_string(40 * j) + ".1530 za 91.0000 sd " + std::to_string(10 * j) +
                         ".500\n";
        }
        description +=
            "traverse " + std::to_string(k + 1) + " ht 5.00 hz 185.3000 za 89.3000 sd 100.000\n";
      }
      for (int k = 1; k <= setups; ++k) {
        for (int j = 1; j <= 3; ++j) {
          const std::string code = j == 1 ? (k == 1 ? "+EP" : "EP") : text;
          description += "point " + std::to_string(100 * k + j) + " \"" + code + "\"\n";
        }
      }
      for (int i = 0; i < setups + 2; ++i) description += "note \"" + text + "\"\n";
      SCOPED_TRACE(text + ", " + std::to_string(setups) + " setups");
      const Job job = MakeJob("GEN" + std::to_string(++job_number), description);
      const RunResult result = Run(job, kAllExports);
      ASSERT_TRUE(result.survey);
      ExpectReadBack(job, *result.survey);
    }
  }
}

// An export that cannot be written fails the run like any other output: the message
// names it, and every earlier output stays exactly as it was, no export appears.
TEST_F(ExportRun, AnExportThatCannotBeWrittenKeepsEveryEarlierOutput) {
  for (const ExportFormat blocked : kAllExports) {
    SCOPED_TRACE(std::string(ExportFormatName(blocked)));
    const Job job = CopyExample(std::string(ExportFormatName(blocked)));
    Run(job, {});
    const std::string obs = testing::ReadText(job.ObsPath), trv = testing::ReadText(job.TrvPath),
                      pf = testing::ReadText(job.PfPath);
    const std::set<std::string> before = testing::NamesIn(job.ProjectDir);
    // A folder where the export would go cannot be replaced by it.
    fs::create_directory(ExportPath(job, blocked));
    try {
      Run(job, kAllExports);
      ADD_FAILURE() << "the run succeeded";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(ExportPath(job, blocked)), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(testing::ReadText(job.ObsPath), obs);
    EXPECT_EQ(testing::ReadText(job.TrvPath), trv);
    EXPECT_EQ(testing::ReadText(job.PfPath), pf);
    std::set<std::string> after = testing::NamesIn(job.ProjectDir);
    after.erase(fs::path(ExportPath(job, blocked)).filename().string());
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace polnex
