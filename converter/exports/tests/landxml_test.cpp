// The LandXML export read back by outside readers: xmllint with the published LandXML
// 1.2 schema, and a reader of our own for the references the schema does not check.

#include "exports/landxml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "exports/tests/survey_fixture.h"
#include "testing/export_readers.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

using testing::ExampleOptions;
using testing::ExampleSurvey;

std::string Export(const JobSurvey& job, const ExportOptions& options) {
  StringSink sink;
  WriteLandXml(job, options, sink);
  return sink.Text();
}

class LandXmlReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all when a reader is missing.
    if (const auto missing = testing::LandXmlReadersMissing()) GTEST_SKIP() << *missing;
  }

  // The document validated against the schema and read back.
  testing::ReadBack Read(const std::string& document) {
    const std::string path = scratch_ / "JOB.xml";
    std::ofstream(path, std::ios::binary) << document;
    testing::ReadBack read = testing::ReadLandXml(path);
    // ASSERT macros cannot be used in a function that returns a value, so a failed read is
    // recorded here and the test goes on with what was read.
    EXPECT_TRUE(read.ok) << read.output;
    return read;
  }

  testing::ScratchDir scratch_{"landxml"};
};

TEST_F(LandXmlReadBack, ExampleJobValidatesAndEveryReferenceNamesAPointOrSetup) {
  const JobSurvey job = ExampleSurvey();
  const testing::ReadBack facts = Read(Export(job, ExampleOptions()));

  EXPECT_TRUE(facts.Of("unresolved").empty());
  EXPECT_EQ(facts.Of("point").size(), job.points.size());
  EXPECT_EQ(facts.Of("setup").size(), job.setups.size());
  EXPECT_EQ(facts.Of("observation").size(), testing::RawShots(job));
  // The job's two notes and the taped setup's.
  EXPECT_EQ(facts.Of("note").size(), 3u);
  // Each entry holds a chain's name, then its point references in order. CL-99 returns to S1002,
  // and that last reference must be kept.
  const std::vector<std::vector<std::string>> lines = {
      {"line", "EP-99", "S1001", "S1003"},
      {"line", "CL-99", "S1002", "S1004", "S1002"},
  };
  EXPECT_EQ(facts.Of("line"), lines);
  const auto points = facts.Of("point");
  // The description joins the code CP and the comment PK NAIL with a blank, and is compared as
  // hex, as the reader gives it.
  EXPECT_EQ(points[2], (std::vector<std::string>{"point", "S3", testing::Hex("CP PK NAIL"),
                                                 "5050.2500", "5150.1250", "99.7500"}));
}

TEST_F(LandXmlReadBack, BareNumbersAndMetricUnitsValidate) {
  ExportOptions options = ExampleOptions();
  options.naming = PointNaming::kBare;
  options.metric = true;
  const testing::ReadBack facts = Read(Export(ExampleSurvey(), options));
  EXPECT_TRUE(facts.Of("unresolved").empty());
  // With bare naming the first point is 1, not S1, and the references must follow suit or they
  // would count as unresolved.
  EXPECT_EQ(facts.Of("point")[0][1], "1");
}

// Texts as a crew keys them, or as a damaged file holds them: every one must come back
// as its characters, and those XML cannot hold as U+FFFD.
TEST_F(LandXmlReadBack, HostileTextsComeBackAsTheirCharacters) {
  // Bytes are read as Windows-1252: 80 becomes the euro sign, and 81, which has no character
  // there, U+FFFD. DEL is replaced too, though XML 1.0 admits it. An XML parser turns a raw CR
  // into LF, and a raw tab or line break in an attribute into a blank, so the TAB, CR and LF case
  // comes back intact only if such characters are written as references.
  const struct {
    std::string text;      // single-byte, as the job's files hold it
    std::string expected;  // UTF-8, as a reader gives it back
  } cases[] = {
      {"A&B <C> \"D\" 'E'", "A&B <C> \"D\" 'E'"},
      {std::string("NUL\0HERE", 8), "NUL\xEF\xBF\xBDHERE"},
      {"BELL\x07 ESC\x1B DEL\x7F", "BELL\xEF\xBF\xBD ESC\xEF\xBF\xBD DEL\xEF\xBF\xBD"},
      {"TAB\tCR\rLF\n", "TAB\tCR\rLF\n"},
      {"CAF\xC9 \x80 5\xB0 \x81", "CAF\xC3\x89 \xE2\x82\xAC 5\xC2\xB0 \xEF\xBF\xBD"},
      {"]]> &amp; &#0;", "]]> &amp; &#0;"},
      {std::string(85, 'N'), std::string(85, 'N')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    JobSurvey job = ExampleSurvey();
    job.points[0].code = c.text;
    // An empty comment leaves the description as the code alone, which is what the first point is
    // compared with below.
    job.points[0].comment = "";
    job.notes[0].text = c.text;
    // The chain's name and code are not compared; they must only leave the document valid and its
    // references resolved.
    job.chains[0].name = c.text;
    job.chains[0].code = c.text;
    ExportOptions options = ExampleOptions();
    options.job_name = c.text;
    const testing::ReadBack facts = Read(Export(job, options));
    EXPECT_TRUE(facts.Of("unresolved").empty());
    EXPECT_EQ(facts.Of("point")[0][2], testing::Hex(c.expected));
    EXPECT_EQ(facts.Of("note")[0][1], testing::Hex(c.expected));
    EXPECT_EQ(facts.Of("header")[0][1], testing::Hex(c.expected));
  }
}

// The US survey foot changes the linear, height, width and diameter units but not area, volume or
// elevation. The last case sets metric along with a foot kind, and the foot must then have no
// effect.
TEST(LandXml, UnitsNameTheJobsUnitTheKindOfFootAndDecimalDegrees) {
  const struct {
    bool metric;
    FootKind foot;
    std::string units;
  } cases[] = {
      {false, FootKind::kInternational,
       "    <Imperial areaUnit=\"squareFoot\" linearUnit=\"foot\" volumeUnit=\"cubicFeet\" "
       "temperatureUnit=\"fahrenheit\" pressureUnit=\"inHG\" heightUnit=\"foot\" "
       "widthUnit=\"foot\" diameterUnit=\"foot\" angularUnit=\"decimal degrees\" "
       "directionUnit=\"decimal degrees\" elevationUnit=\"feet\"/>\r\n"},
      {false, FootKind::kUsSurvey,
       "    <Imperial areaUnit=\"squareFoot\" linearUnit=\"USSurveyFoot\" "
       "volumeUnit=\"cubicFeet\" temperatureUnit=\"fahrenheit\" pressureUnit=\"inHG\" "
       "heightUnit=\"USSurveyFoot\" widthUnit=\"USSurveyFoot\" diameterUnit=\"USSurveyFoot\" "
       "angularUnit=\"decimal degrees\" directionUnit=\"decimal degrees\" "
       "elevationUnit=\"feet\"/>\r\n"},
      {true, FootKind::kUsSurvey,
       "    <Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" "
       "temperatureUnit=\"celsius\" pressureUnit=\"milliBars\" heightUnit=\"meter\" "
       "widthUnit=\"meter\" diameterUnit=\"meter\" angularUnit=\"decimal degrees\" "
       "directionUnit=\"decimal degrees\" elevationUnit=\"meter\"/>\r\n"},
  };
  for (const auto& c : cases) {
    ExportOptions options = ExampleOptions();
    options.metric = c.metric;
    options.foot = c.foot;
    const std::string document = Export(ExampleSurvey(), options);
    // The search includes the enclosing Units tags, so a second child or a different indentation
    // fails; the message shows only the document's head.
    EXPECT_NE(document.find("  <Units>\r\n" + c.units + "  </Units>\r\n"), std::string::npos)
        << document.substr(0, 900);
  }
}

TEST(LandXml, ASetupHoldsItsBacksightItsShotsAndTheNotesWhereTheirMarkersStand) {
  const std::string document = Export(ExampleSurvey(), ExampleOptions());
  // The second setup: a direction-only backsight (no zenith, no distance), the note of
  // record 14 between the setup (13) and its backsight shot (15).
  const std::string second =
      "    <InstrumentSetup id=\"setup2\" stationName=\"S3\" instrumentHeight=\"5.1\">\r\n"
      "      <InstrumentPoint pntRef=\"S3\"/>\r\n"
      "      <Backsight circle=\"0\" azimuth=\"180.5\" targetHeight=\"5\">\r\n"
      "        <BacksightPoint pntRef=\"S1\"/>\r\n"
      "      </Backsight>\r\n"
      "      <FieldNote>BLDG SW CORNER TAPED</FieldNote>\r\n"
      "      <RawObservation setupID=\"setup2\" purpose=\"backsight\" targetHeight=\"5\" "
      "horizAngle=\"0\">\r\n"
      "        <TargetPoint pntRef=\"S1\"/>\r\n"
      "      </RawObservation>\r\n"
      "      <RawObservation setupID=\"setup2\" purpose=\"sideshot\" targetHeight=\"6\" "
      "horizAngle=\"300.25\" zenithAngle=\"90.5\" slopeDistance=\"104.5\">\r\n"
      "        <TargetPoint pntRef=\"S1004\"/>\r\n"
      "      </RawObservation>\r\n";
  // One search for the whole block fixes element order, indentation and CR LF together. Numbers
  // appear without trailing zeros (5.1, 300.25), and the backsight shot omits zenithAngle and
  // slopeDistance instead of writing zeros.
  EXPECT_NE(document.find(second), std::string::npos) << document;
  // The note of record 7 stands between the first setup (6) and its backsight (8).
  const std::size_t note = document.find("<FieldNote>CP1 HI CHECKED TWICE</FieldNote>");
  // A missing note cannot pass: find would return npos, the largest value, and the second
  // comparison would fail.
  EXPECT_LT(document.find("id=\"setup1\""), note);
  EXPECT_LT(note, document.find("purpose=\"backsight\""));
  // The declaration is 38 characters and its CR LF two more, so nothing, not even a byte order
  // mark, may come before it.
  EXPECT_EQ(document.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  // Hours, minutes and seconds take two digits each, so five past seven starts 07:05.
  EXPECT_NE(document.find(" date=\"2026-12-21\" time=\"07:05:09\""), std::string::npos);
}

TEST(LandXml, AChainWithFewerThanTwoPointsOfKnownPlaceIsNoLine) {
  JobSurvey job = ExampleSurvey();
  // No point is numbered 7777, so only one of the two has a place. This is the job's only chain,
  // so the whole PlanFeatures element must be absent, not just empty.
  job.chains = {SurveyChain{"EP-99", "EP", {1001, 7777}, false, true}};
  EXPECT_EQ(Export(job, ExampleOptions()).find("<PlanFeatures"), std::string::npos);
}

}  // namespace
}  // namespace polnex
