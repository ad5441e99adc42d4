/*
 * Checks how a comma-separated list of names becomes export formats and which extension each
 * format gets, including lists that must be refused as a whole.
 */
#include "exports/export_format.h"

#include <gtest/gtest.h>

namespace polnex {
namespace {

TEST(ExportFormats, AListOfNamesGivesEachFormatOnceInTheOrderGiven) {
  using F = ExportFormat;
  const struct {
    std::string list;
    std::optional<std::vector<F>> formats;
    std::string unknown;
  } cases[] = {
      {"landxml", std::vector<F>{F::kLandXml}, ""},
      {"pnezd,dxf", std::vector<F>{F::kPnezd, F::kDxf}, ""},
      {"DXF, LandXML ,pnezd", std::vector<F>{F::kDxf, F::kLandXml, F::kPnezd}, ""},
      {"dxf,dxf", std::vector<F>{F::kDxf}, ""},
      {"csv", std::nullopt, "csv"},
      {"landxml,,dxf", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // Starting from a question mark shows that a refused list overwrites the value: landxml,,dxf
    // must leave an empty string.
    std::string unknown = "?";
    EXPECT_EQ(ParseExportFormats(c.list, &unknown), c.formats) << c.list;
    // For an accepted list the value of unknown is not checked.
    if (!c.formats) {
      EXPECT_EQ(unknown, c.unknown) << c.list;
    }
  }
  EXPECT_EQ(ExportExtension(F::kLandXml), ".xml");
  EXPECT_EQ(ExportExtension(F::kPnezd), ".csv");
  EXPECT_EQ(ExportExtension(F::kDxf), ".dxf");
}

}  // namespace
}  // namespace polnex
