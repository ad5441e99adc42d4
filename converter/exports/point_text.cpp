/*
 * Builds the name, description and number texts for points, with DecimalText trimming what
 * FixedDecimalText returns, so that both write a non-finite value as 0 and drop the sign of a
 * negative zero.
 */
#include "exports/point_text.h"

#include <charconv>
#include <cmath>

namespace polnex {

std::string ExportPointName(std::int64_t number, const ExportOptions& options) {
  std::string name = options.naming == PointNaming::kPrefixed ? options.point_prefix : "";
  name += std::to_string(number);
  return name;
}

std::string ExportDescription(const SurveyPoint& point) {
  std::string text = point.code;
  if (!point.comment.empty()) {
    if (!text.empty()) text += ' ';
    text += point.comment;
  }
  return text;
}

std::string FixedDecimalText(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  // The largest double has 309 digits before the point, so 400 characters leave room for the sign,
  // the point and 89 decimals.
  char buf[400];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  std::string text(buf, end);
  // A value that rounds to zero is written without its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string DecimalText(double value, int decimals) {
  std::string text = FixedDecimalText(value, decimals);
  // Without a point the zeros belong to the integer: 5000 at 0 decimals would shrink to 5.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace polnex
