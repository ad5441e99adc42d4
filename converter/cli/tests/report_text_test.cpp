// The texts a report writes: names shown on a terminal, strings of the JSON records,
// and whether a terminal gets a line redrawn in place.

#include <gtest/gtest.h>

#include "cli/json_record.h"
#include "cli/printable_text.h"
#include "cli/status_line.h"

namespace polnex::cli {
namespace {

TEST(ReportText, ControlCharactersAreShownEscaped) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"/d/SR12-A", "/d/SR12-A"},
      {"A\nB\rC\tD", "A\\nB\\rC\\tD"},
      {"C\x1b[2JD", "C\\x1b[2JD"},
      {std::string("N\0L\x7f", 4), "N\\x00L\\x7f"},
      {"Stra\xC3\x9F"
       "e",
       "Stra\xC3\x9F"
       "e"},  // letters pass
#ifndef _WIN32
      {"8-bit \xC2\x9B"
       "2J",
       "8-bit \\xc2\\x9b2J"},  // U+009B, a terminal's CSI
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

TEST(ReportText, JsonStringsAreEscapedAndUtf8) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"day: one/SR12", "\"day: one/SR12\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nbreak\r\t\x1b", "\"line\\nbreak\\r\\t\\u001b\""},
#ifndef _WIN32
      {"Stra\xC3\x9F"
       "e",
       "\"Stra\xC3\x9F"
       "e\""},
      {"Latin-1 \xE9t\xE9", "\"Latin-1 \xEF\xBF\xBDt\xEF\xBF\xBD\""},  // not UTF-8: U+FFFD
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

TEST(ReportText, ALineIsRedrawnOnlyOnATerminalThatCanTakeIt) {
  EXPECT_EQ(RedrawForTerminal(false, "xterm"), Redraw::kNone);
#ifdef _WIN32
  EXPECT_EQ(RedrawForTerminal(true, nullptr), Redraw::kBlank);
#else
  EXPECT_EQ(RedrawForTerminal(true, "xterm-256color"), Redraw::kErase);
  EXPECT_EQ(RedrawForTerminal(true, "dumb"), Redraw::kNone);
  EXPECT_EQ(RedrawForTerminal(true, ""), Redraw::kNone);
  EXPECT_EQ(RedrawForTerminal(true, nullptr), Redraw::kNone);
#endif
}

}  // namespace
}  // namespace polnex::cli
