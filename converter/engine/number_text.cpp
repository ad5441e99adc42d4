#include "engine/number_text.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace polnex {

namespace {

// Fixed-point text with the given number of decimals, rounded as printf rounds the
// double (the exact binary value decides; exact ties go to even).
std::string FixedText(double value, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";  // only for non-finite values, which no field decodes to
  std::string text(buf, end);
  // A negative value that rounds to zero reads as zero.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace

std::string StrForm(double value) {
  if (value == 0) return " 0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) return " 0";
  std::string digits(buf, end);
  for (char& c : digits) {
    if (c == 'e') c = 'E';
  }
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  return (negative ? "-" : " ") + digits;
}

std::string TrimmedStr(double value) {
  std::string text = StrForm(value);
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string FormatFixed(double value) { return FixedText(value, 2); }

std::string FormatDistance(double value) { return FixedText(value, 3); }

std::string FormatSeconds(double value) {
  std::string text = FixedText(value, 1);
  const std::size_t sign = text.front() == '-' ? 1 : 0;
  // At least two integer digits: "5.3" -> "05.3".
  if (text.find('.') - sign < 2) text.insert(text.begin() + static_cast<std::ptrdiff_t>(sign), '0');
  return text;
}

std::string DateText(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string TimeText(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

LocalTime SystemClock::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace polnex
