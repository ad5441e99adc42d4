#include "formats/column_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace polnex {
namespace {

std::string Written(const std::function<void(ColumnWriter&)>& statements) {
  StringSink sink;
  {
    ColumnWriter w(sink);
    statements(w);
  }
  return sink.Text();
}

struct TabCase {
  int written;  // characters before the Tab
  int stop;
  std::string expected;
};

class TabRule : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabRule, PlacesTheNextItemInTheStopColumn) {
  const TabCase& c = GetParam();
  const std::string out = Written([&](ColumnWriter& w) {
    w.Text(std::string(static_cast<std::size_t>(c.written), 'x')).Tab(c.stop).Text("|").End();
  });
  EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, TabRule,
    ::testing::Values(
        // before the stop: blanks up to it
        TabCase{5, 32, "xxxxx" + std::string(26, ' ') + "|\r\n"},
        // on the stop (31 written, next column is 32): nothing
        TabCase{31, 32, std::string(31, 'x') + "|\r\n"},
        // past the stop: a new line, then 31 blanks
        TabCase{35, 32, std::string(35, 'x') + "\r\n" + std::string(31, ' ') + "|\r\n"},
        // Tab(1) at the start of a line writes nothing
        TabCase{0, 1, "|\r\n"}));

TEST(ColumnWriter, CommaZoneStartsAtTheNextFourteenColumnZone) {
  EXPECT_EQ(Written([](ColumnWriter& w) { w.Text("RE,*****").Zone().Text("T").End(); }),
            "RE,*****      T\r\n");  // 6 blanks: text in column 15
  EXPECT_EQ(Written([](ColumnWriter& w) { w.Text("R 99 *****").Zone().Text("T").End(); }),
            "R 99 *****    T\r\n");  // 4 blanks
  // At a zone start the zone moves on to the next one.
  EXPECT_EQ(Written([](ColumnWriter& w) { w.Zone().Text("T").End(); }),
            std::string(14, ' ') + "T\r\n");
  EXPECT_EQ(Written([](ColumnWriter& w) { w.Text(std::string(14, 'x')).Zone().Text("T").End(); }),
            std::string(14, 'x') + std::string(14, ' ') + "T\r\n");
}

TEST(ColumnWriter, StatementsWithoutLineEndContinueTheLine) {
  const std::string out = Written([](ColumnWriter& w) {
    w.Text("F 01 ").Text("S1").Text(",");
    w.Text("S2").Text(",");
    w.End();
  });
  EXPECT_EQ(out, "F 01 S1,S2,\r\n");
}

TEST(ColumnWriter, ColumnCountsFromOneAndResetsAtLineEnd) {
  StringSink sink;
  ColumnWriter w(sink);
  EXPECT_EQ(w.Column(), 1);
  w.Text("abc");
  EXPECT_EQ(w.Column(), 4);
  w.Spc(3);
  EXPECT_EQ(w.Column(), 7);
  w.Spc(0).Spc(-2);
  EXPECT_EQ(w.Column(), 7);
  w.End();
  EXPECT_EQ(w.Column(), 1);
}

TEST(ColumnWriter, NumberItemIsTheStrFormAndABlank) {
  EXPECT_EQ(Written([](ColumnWriter& w) { w.Number(1001).Text(",").End(); }), " 1001 ,\r\n");
  EXPECT_EQ(Written([](ColumnWriter& w) { w.Number(-0.5).End(); }), "-.5 \r\n");
}

TEST(ColumnWriter, LargeOutputReachesTheSinkWhole) {
  StringSink sink;
  {
    ColumnWriter w(sink);
    for (int i = 0; i < 20000; ++i) w.Text("0123456789").End();
  }
  EXPECT_EQ(sink.Text().size(), 20000u * 12u);
}

// A file sink writes whole buffers straight through: every write but the last is a
// full buffer, however the items fall across its end, and the columns run on across
// it (a tab and a blank run that cross it, a text longer than the buffer).
TEST(ColumnWriter, TheSinkGetsFullBuffersAndTheSameBytes) {
  class Recording final : public OutputSink {
   public:
    void Write(std::string_view bytes) override {
      sizes.push_back(bytes.size());
      text.append(bytes);
    }
    std::vector<std::size_t> sizes;
    std::string text;
  } sink;
  std::string expected;
  const std::string long_text(200000, 'x');
  {
    ColumnWriter w(sink);
    for (int i = 0; i < 30000; ++i) {
      w.Text("S 00 ").Text(std::to_string(i)).Tab(32).Text("P").Spc(i % 7).Text("EP").End();
      std::string line = "S 00 " + std::to_string(i);
      line.resize(31, ' ');
      expected += line + "P" + std::string(static_cast<std::size_t>(i % 7), ' ') + "EP\r\n";
      if (i == 15000) {
        w.Text(long_text).Tab(3).Text("Z").End();
        expected += long_text + "\r\n  Z\r\n";
      }
    }
  }
  EXPECT_EQ(sink.text, expected);
  ASSERT_GE(sink.sizes.size(), 3u);
  for (std::size_t i = 0; i + 1 < sink.sizes.size(); ++i) {
    EXPECT_GE(sink.sizes[i], sink.sizes[0]) << "write " << i;
  }
}

}  // namespace
}  // namespace polnex
