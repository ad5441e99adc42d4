/*
 * Reads settings by walking views over the file's bytes and copying each line out, and writes them
 * through an AtomicFile committed last.
 */
#include "window/settings_file.h"

#include <string_view>

#include "files/file_io.h"
#include "formats/column_writer.h"

namespace polnex::shell {

namespace {

std::string_view WithoutEnclosingQuotes(std::string_view line) {
  // A lone quote mark is both first and last character; the length test keeps it from counting as
  // a pair.
  if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
    return line.substr(1, line.size() - 2);
  }
  return line;
}

}  // namespace

Settings ReadSettingsFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  Settings settings;
  settings.lines_read = 0;
  std::size_t start = 0;
  // For a, CR, LF, b the passes start at 0 and 3 and lines_read ends at 2; a closing line break
  // adds no empty line.
  while (settings.lines_read < 3 && start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    settings.lines[static_cast<std::size_t>(settings.lines_read++)] =
        std::string(WithoutEnclosingQuotes(line));
    start = next;
  }
  return settings;
}

void WriteSettingsFile(const std::string& path, const std::array<std::string, 3>& lines) {
  AtomicFile file(path);
  {
    // The block ends the writer's life, after its flush, before the file is committed.
    ColumnWriter writer(file);
    for (const std::string& line : lines) writer.Text(line).End();
    writer.Flush();
  }
  file.Commit();
}

}  // namespace polnex::shell
