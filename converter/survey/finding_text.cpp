#include "survey/finding_text.h"

#include <charconv>
#include <cmath>

#include "formats/number_text.h"

namespace polnex {

namespace {

std::string FixedDecimals(double value, int decimals) {
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "?";
  std::string text(buf, end);
  // A value that rounds to zero is written without its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string WithSign(std::string text) { return text.front() == '-' ? text : "+" + text; }

}  // namespace

std::string Num(std::int64_t value) { return std::to_string(value); }

std::string Signed(double value) { return WithSign(FixedDecimals(value, 2)); }

std::string Seconds(double seconds) { return FixedDecimals(seconds, 1); }

std::string SignedSeconds(double seconds) { return WithSign(FixedDecimals(seconds, 1)); }

std::string Degrees(double degrees) { return FixedDecimals(degrees, 4); }

std::string Precision(double n) {
  if (!std::isfinite(n) || n >= 1e15) return "1:infinity";
  std::string digits = std::to_string(static_cast<std::int64_t>(std::floor(n)));
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return "1:" + digits;
}

std::string NumberList(std::span<const std::int64_t> points) {
  constexpr std::size_t kListed = 10;
  std::string text;
  const std::size_t listed = points.size() > kListed ? kListed : points.size();
  for (std::size_t i = 0; i < listed; ++i) {
    if (i > 0) text += i + 1 == points.size() ? " and " : ", ";
    text += Num(points[i]);
  }
  if (points.size() > listed)
    text += " and " + Num(static_cast<std::int64_t>(points.size() - listed)) + " more";
  return text;
}

std::string PointList(std::span<const std::int64_t> points) {
  return (points.size() == 1 ? "point " : "points ") + NumberList(points);
}

}  // namespace polnex
