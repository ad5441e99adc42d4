#include "formats/feature_file.h"

#include <limits>

namespace polnex {

namespace {

// Reads fields off one line, left to right. Every field is a piece of the line.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : line_(line) {}

  // The next field; the comma that ends it is consumed.
  std::string_view Field() {
    SkipBlanks();
    if (at_ < line_.size() && line_[at_] == '"') {
      const std::string_view value = Quoted();
      // Whatever stands between the closing quote and the next comma is not part
      // of the field.
      const std::size_t comma = line_.find(',', at_);
      at_ = comma == std::string_view::npos ? line_.size() : comma + 1;
      return value;
    }
    const std::size_t comma = line_.find(',', at_);
    const std::size_t end = comma == std::string_view::npos ? line_.size() : comma;
    const std::string_view value = line_.substr(at_, end - at_);
    at_ = comma == std::string_view::npos ? line_.size() : comma + 1;
    return value;
  }

  // The comment as the conversion reads it: a quoted field, or else everything to
  // the end of the line. Read by a copy, so the reader stays where it is.
  std::string_view Comment() const {
    FieldReader from = *this;
    from.SkipBlanks();
    if (from.at_ < line_.size() && line_[from.at_] == '"') return from.Quoted();
    return from.Rest();
  }

  // Everything not read yet, exactly as it stands.
  std::string_view Rest() const { return line_.substr(at_); }

 private:
  void SkipBlanks() {
    while (at_ < line_.size() && line_[at_] == ' ') ++at_;
  }

  // From an opening quote at at_ to the next quote (or the end of the line).
  std::string_view Quoted() {
    const std::size_t close = line_.find('"', at_ + 1);
    const std::size_t end = close == std::string_view::npos ? line_.size() : close;
    const std::string_view value = line_.substr(at_ + 1, end - at_ - 1);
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

FeatureFields ParseFeatureFields(std::string_view line) {
  FieldReader reader(line);
  FeatureFields fields;
  fields.point_text = reader.Field();
  fields.point = LeadingNumber(fields.point_text);
  fields.description = reader.Field();
  fields.comment = reader.Comment();
  fields.rest = reader.Rest();
  return fields;
}

FeatureLine ParseFeatureLine(std::string_view line) {
  const FeatureFields fields = ParseFeatureFields(line);
  FeatureLine entry;
  entry.point_text = fields.point_text;
  entry.point = fields.point;
  entry.description = fields.description;
  entry.comment = fields.comment;
  entry.rest = fields.rest;
  return entry;
}

std::vector<FeatureLine> ParseFeatureText(std::string_view text) {
  std::vector<FeatureLine> entries;
  ForEachFeatureLine(text,
                     [&](std::string_view line) { entries.push_back(ParseFeatureLine(line)); });
  return entries;
}

std::vector<FeatureRow> FeatureRowsOf(std::string_view text) {
  std::vector<FeatureRow> rows;
  ForEachFeatureLine(text, [&](std::string_view text_line) {
    FeatureLine line = ParseFeatureLine(text_line);
    rows.push_back({std::move(line.point_text), std::move(line.description), std::move(line.rest)});
  });
  return rows;
}

void WriteFeatureRows(ColumnWriter& out, const std::vector<FeatureRow>& rows) {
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
}

void WriteBuiltFeatureLine(ColumnWriter& out, std::int64_t point, std::string_view description,
                           std::string_view comment, bool has_comment) {
  out.Number(static_cast<double>(point)).Text(",").Text(description);
  if (has_comment) {
    out.Text(",").Text(comment);
  } else {
    out.Text(", ");
  }
  out.End();
}

}  // namespace polnex
