#include "formats/feature_file.h"

#include <limits>

#include "formats/column_writer.h"
#include "files/file_io.h"

namespace polnex {

namespace {

// Reads fields off one line, left to right.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : line_(line) {}

  // The next field; the comma that ends it is consumed.
  std::string Field() {
    SkipBlanks();
    std::string value;
    if (at_ < line_.size() && line_[at_] == '"') {
      value = Quoted();
      // Whatever stands between the closing quote and the next comma is not part
      // of the field.
      const std::size_t comma = line_.find(',', at_);
      at_ = comma == std::string_view::npos ? line_.size() : comma + 1;
      return value;
    }
    const std::size_t comma = line_.find(',', at_);
    const std::size_t end = comma == std::string_view::npos ? line_.size() : comma;
    value = std::string(line_.substr(at_, end - at_));
    at_ = comma == std::string_view::npos ? line_.size() : comma + 1;
    return value;
  }

  // The comment as the conversion reads it: a quoted field, or else everything to
  // the end of the line.
  std::string Comment() const {
    std::size_t from = at_;
    while (from < line_.size() && line_[from] == ' ') ++from;
    if (from < line_.size() && line_[from] == '"') {
      const std::size_t close = line_.find('"', from + 1);
      const std::size_t end = close == std::string_view::npos ? line_.size() : close;
      return std::string(line_.substr(from + 1, end - from - 1));
    }
    return std::string(line_.substr(from));
  }

  // Everything not read yet, exactly as it stands.
  std::string Rest() const { return std::string(line_.substr(at_)); }

 private:
  void SkipBlanks() {
    while (at_ < line_.size() && line_[at_] == ' ') ++at_;
  }

  // From an opening quote at at_ to the next quote (or the end of the line).
  std::string Quoted() {
    const std::size_t close = line_.find('"', at_ + 1);
    const std::size_t end = close == std::string_view::npos ? line_.size() : close;
    std::string value(line_.substr(at_ + 1, end - at_ - 1));
    at_ = close == std::string_view::npos ? line_.size() : close + 1;
    return value;
  }

  std::string_view line_;
  std::size_t at_ = 0;
};

// The leading digits of a point field; 0 when there are none (or too many to be a
// point number).
std::int64_t LeadingNumber(std::string_view text) {
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

FeatureLine ParseFeatureLine(std::string_view line) {
  FieldReader reader(line);
  FeatureLine entry;
  entry.point_text = reader.Field();
  entry.point = LeadingNumber(entry.point_text);
  entry.description = reader.Field();
  entry.comment = reader.Comment();
  entry.rest = reader.Rest();
  return entry;
}

std::vector<FeatureLine> ParseFeatureText(std::string_view text) {
  std::vector<FeatureLine> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) entries.push_back(ParseFeatureLine(line));
    start = next;
  }
  return entries;
}

std::vector<FeatureLine> ReadFeatureFile(const std::string& path) {
  if (!FileExists(path)) return {};
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return ParseFeatureText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<FeatureRow> ReadFeatureRows(const std::string& path) {
  std::vector<FeatureRow> rows;
  for (FeatureLine& line : ReadFeatureFile(path)) {
    rows.push_back({std::move(line.point_text), std::move(line.description), std::move(line.rest)});
  }
  return rows;
}

void WriteFeatureFile(const std::string& path, const std::vector<FeatureRow>& rows) {
  AtomicFile file(path);
  {
    ColumnWriter out(file);
    for (const FeatureRow& row : rows) {
      const auto& [point, description, comment] = row;
      out.Text(point).Text(",");
      if (description.find(',') != std::string::npos) {
        out.Text("\"").Text(description).Text("\"");
      } else {
        out.Text(description);
      }
      out.Text(",").Text(comment).End();
    }
    out.Flush();
  }
  file.Commit();
}

}  // namespace polnex
