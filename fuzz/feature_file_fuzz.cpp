// The point-feature file (.pf) as the user, the editor or another program left it:
// every text reads into entries, the same from memory and from the file, and the
// feature editor shows those entries and saves them back as many as it read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/feature_file_io.h"
#include "formats/feature_file.h"
#include "fuzz_support.h"
#include "window/feature_editor.h"

namespace {

using polnex::fuzz::Require;

bool SameLine(const polnex::FeatureLine& a, const polnex::FeatureLine& b) {
  return a.point_text == b.point_text && a.point == b.point && a.description == b.description &&
         a.comment == b.comment && a.rest == b.rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<polnex::FeatureLine> entries = polnex::ParseFeatureText(text);

  std::size_t line_ends = 0;
  for (char c : text) line_ends += c == '\n';
  Require(entries.size() <= line_ends + 1, "at most one entry a line");
  for (const polnex::FeatureLine& e : entries) {
    Require(e.point >= 0, "a point number is never negative");
    for (const std::string* field : {&e.point_text, &e.description, &e.comment, &e.rest}) {
      Require(field->find('\n') == std::string::npos, "a field stays on its line");
    }
  }

  polnex::fuzz::CleanScratchDir();
  const std::string stem = polnex::fuzz::ScratchDir() + "/J";
  const std::string pf_path = stem + ".pf";
  polnex::fuzz::WriteBytes(pf_path, text);

  const std::vector<polnex::FeatureLine> from_file = polnex::ReadFeatureFile(pf_path);
  Require(from_file.size() == entries.size(), "the file reads as its text");
  for (std::size_t i = 0; i < entries.size(); ++i)
    Require(SameLine(from_file[i], entries[i]), "the file reads as its text");

  // The editor: the page is entered (the file exists, so nothing is built), the view
  // is sorted by each column and back, and Done writes the entries again.
  polnex::FeatureEditor editor;
  polnex::fuzz::CheckedProgress progress;
  std::vector<std::string> warnings;
  editor.Load(pf_path, stem + ".CTX", ",", progress, warnings);
  Require(editor.Rows() == polnex::FeatureEditor::kFirstDataRow + static_cast<int>(entries.size()),
          "one grid row an entry");
  for (int column = 0; column < polnex::FeatureEditor::kColumns; ++column) {
    editor.SortBy(column, column == 1);
    Require(
        editor.Rows() == polnex::FeatureEditor::kFirstDataRow + static_cast<int>(entries.size()),
        "sorting keeps every row");
  }
  editor.ShowFileOrder();
  editor.Command1_Click(stem);
  Require(polnex::fuzz::DirNames(polnex::fuzz::ScratchDir()) == std::vector<std::string>{"J.pf"},
          "saving leaves no other file");
  const std::vector<polnex::FeatureRow> saved = polnex::ReadFeatureRows(pf_path);
  Require(saved.size() == entries.size(), "saving keeps every entry");
  for (std::size_t i = 0; i < saved.size(); ++i) {
    // A point cell is written as it stands; only a quoted point field (which neither
    // writer makes) can hold a comma or leading blanks, which then read differently.
    const std::string& point = entries[i].point_text;
    if (point.find(',') == std::string::npos && point.rfind(' ', 0) != 0) {
      Require(saved[i][0] == entries[i].point_text, "saving keeps every point");
    }
  }
  return 0;
}
