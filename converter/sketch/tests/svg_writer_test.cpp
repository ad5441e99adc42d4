// The sketch's SVG file: well-formed for xmllint, rendered by rsvg-convert, every point
// inside its viewBox, one element per point, setup and chain, hostile texts escaped.

#include "sketch/svg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "sketch/tests/survey_fixture.h"
#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

using testing::SurveyFixture;

// Runs the whole path from survey to text in memory, so the tests see exactly the bytes a file
// would get.
std::string Svg(const JobSurvey& survey, SketchTitle title = {"SR12-A", "FEET", "12-21-2026"}) {
  StringSink sink;
  WriteSketchSvg(BuildSketch(survey, std::move(title)), sink);
  return sink.Text();
}

// Runs a command on the SVG saved in a scratch folder; its exit status.
int RunOn(const std::string& svg, const std::string& command) {
  testing::ScratchDir dir("svg");
  testing::WriteText(dir / "job.svg", svg);
  // Changing to the scratch folder lets the commands name job.svg without a path, and the quotes
  // allow spaces in the folder's name. Error output goes to a file so that a failure can show it.
  const std::string line = "cd '" + dir.Path().string() + "' && " + command + " 2>cmd.err";
  const int status = std::system(line.c_str());
  if (status != 0) ADD_FAILURE() << command << ":\n" << testing::ReadText(dir / "cmd.err");
  return status;
}

// Returns the first capture group of each match, so a pattern needs one; alternatives that should
// not be returned go in (?:...).
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1].str());
  return found;
}

// A job with all kinds: a traverse, a taped corner, a second frame, a mistake, and
// descriptions a crew could really type, hostile ones among them.
SurveyFixture EveryKind() {
  // Adds to the traverse, so points 1, 2, 3 and the chain EP1 are there as well. The taped point's
  // text holds control bytes and the byte 81, which Windows-1252 leaves undefined, beside accented
  // letters.
  SurveyFixture job = testing::SmallTraverse();
  job.Point(1010, 5030, 5060, "BLDG <A&B>")
      .Point(1011, 5040, 5060, "SAY \"HI\" 'O")
      .Point(2001, 5040, 5070, std::string("TAPE \x01\x1f\x7f\x81 \xe9t\xe9"), 0, true)
      .Setup(2, 1, {1010, 1011})
      .Taped(1011, 1010, 2001)
      .Point(33, 5000, 5000, "", 1)
      .Point(1020, 5020, 5020, "CL", 1)
      .Setup(33, 3, {1020})
      .Chain("B&LDG<1>", {1010, 1011, 2001, 1010}, true)
      .Mistake({33});
  return job;
}

TEST(SvgWriterTest, IsWellFormedAndRenders) {
  const std::string svg = Svg(EveryKind());
  EXPECT_EQ(RunOn(svg, "xmllint --noout job.svg"), 0);
  EXPECT_EQ(RunOn(svg, "rsvg-convert -o job.png job.svg && test -s job.png"), 0);
  // A reverse search limited to position 0 is a test that the text starts with this line.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
  // The first line feed must sit just behind the first carriage return, so the first line end is a
  // full pair.
  EXPECT_EQ(svg.find('\n'), svg.find("\r\n") + 1) << "lines end in CR LF";
}

TEST(SvgWriterTest, HasOneElementPerPointSetupAndChain) {
  const SurveyFixture job = EveryKind();
  const std::string svg = Svg(job);
  // The pattern lists the point classes only, so the red ring on 33, which has a data-point too,
  // is not taken for a second point.
  const std::vector<std::string> points =
      All(svg, "class=\"(?:setup|synthetic-setup|sideshot|taped)\" data-point=\"(-?[0-9]+)\"");
  EXPECT_EQ(points.size(), job.Survey().points.size());
  // A set drops duplicates, so equal sizes mean that no number appears twice.
  EXPECT_EQ(std::set<std::string>(points.begin(), points.end()).size(), points.size());
  EXPECT_EQ(All(svg, "class=\"(setup)\" data-point").size(), 4u);  // 1, 2, 3, 33
  EXPECT_EQ(All(svg, "class=\"(synthetic-setup)\" data-point").size(), 1u);
  EXPECT_EQ(All(svg, "class=\"(taped)\" data-point").size(), 1u);
  // Both tags are allowed because the closed chain is a polygon and EP1 a polyline; frame outlines
  // have another class.
  EXPECT_EQ(All(svg, "<(?:polyline|polygon) class=\"(chain)\"").size(), job.Survey().chains.size());
  EXPECT_EQ(All(svg, "class=\"(finding)\" data-point=\"33\"").size(), 1u);
  EXPECT_EQ(All(svg, "class=\"(frame-label)\"").size(), 2u);
}

TEST(SvgWriterTest, ItsViewBoxHoldsEveryPoint) {
  const std::string svg = Svg(EveryKind());
  const std::vector<std::string> box = All(svg, "viewBox=\"([^\"]*)\"");
  ASSERT_EQ(box.size(), 1u);
  double left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(box[0].c_str(), "%lf %lf %lf %lf", &left, &top, &width, &height), 4);
  std::size_t seen = 0;
  // A dot's middle, a square's corner, a triangle's corners.
  const std::regex number_pair("(?:cx|x)=\"([-0-9.]+)\" (?:cy|y)=\"([-0-9.]+)\"");
  // Triangles have no x or y attributes, so their corners are read from the points list, where
  // each pair is joined by a comma.
  const std::regex corner("([-0-9.]+),([-0-9.]+)");
  for (const std::string& element :
       All(svg, "(<[a-z]+ class=\"(?:setup|synthetic-setup|sideshot|taped)\"[^>]*>)")) {
    std::smatch m;
    std::vector<std::pair<double, double>> at;
    if (std::regex_search(element, m, number_pair))
      at.emplace_back(std::stod(m[1]), std::stod(m[2]));
    for (auto it = std::sregex_iterator(element.begin(), element.end(), corner);
         it != std::sregex_iterator(); ++it)
      at.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    // Without this an element whose coordinates were not recognised would pass the loop below
    // unchecked.
    ASSERT_FALSE(at.empty()) << element;
    for (const auto& [x, y] : at) {
      EXPECT_GE(x, left) << element;
      EXPECT_LE(x, left + width) << element;
      EXPECT_GE(y, top) << element;
      EXPECT_LE(y, top + height) << element;
    }
    ++seen;
  }
  // Ties the elements checked to the job's points, so the test cannot pass by matching too few.
  EXPECT_EQ(seen, EveryKind().Survey().points.size());
}

TEST(SvgWriterTest, EscapesHostileTexts) {
  const std::string svg = Svg(EveryKind(), {"JOB <&> \"1\"", "FEET", "12-21-2026"});
  // Labels put the point's number before the description, and only the description needs escaping.
  EXPECT_NE(svg.find("1010 BLDG &lt;A&amp;B&gt;"), std::string::npos);
  EXPECT_NE(svg.find("1011 SAY &quot;HI&quot; &apos;O"), std::string::npos);
  // The chain's name is checked inside an attribute, where a bare quote or less-than sign would
  // break the markup.
  EXPECT_NE(svg.find("data-chain=\"B&amp;LDG&lt;1&gt;\""), std::string::npos);
  EXPECT_NE(svg.find("<title>JOB &lt;&amp;&gt; &quot;1&quot;  -  FEET  -  12-21-2026</title>"),
            std::string::npos);
  // Control bytes become U+FFFD; Windows-1252 letters become their UTF-8.
  EXPECT_NE(svg.find("TAPE \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xC3\xA9t\xC3\xA9"),
            std::string::npos);
  for (char c : svg) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would fail the comparison
    // with 0x20; as unsigned they pass.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == '\r' || byte == '\n') << int(byte);
  }
}

TEST(SvgWriterTest, XmlTextTable) {
  struct Case {
    std::string in, out;
  };
  // The zero byte needs an explicit length, or the string would end before it. Byte 80 is the euro
  // sign in Windows-1252, b0 the degree sign, and 9d is undefined there and becomes U+FFFD.
  for (const Case& c :
       {Case{"EP", "EP"}, Case{"A&B", "A&amp;B"}, Case{"<x>", "&lt;x&gt;"},
        Case{"\"'", "&quot;&apos;"}, Case{std::string("\0", 1), "\xEF\xBF\xBD"},
        Case{"\x80", "\xE2\x82\xAC"}, Case{"\x9d", "\xEF\xBF\xBD"}, Case{"\xb0", "\xC2\xB0"}}) {
    EXPECT_EQ(XmlText(c.in), c.out) << c.in;
  }
}

// With no points the bounds have no extent, yet the page must still get a usable size and be
// well-formed.
TEST(SvgWriterTest, AnEmptyJobIsAnEmptyPage) {
  const std::string svg = Svg(SurveyFixture());
  EXPECT_EQ(RunOn(svg, "xmllint --noout job.svg"), 0);
  EXPECT_EQ(All(svg, "(data-point)").size(), 0u);
}

}  // namespace
}  // namespace polnex
