#pragma once
// How numbers become text in the output files: the Str form (a leading blank for zero
// and positive values, 15 significant digits, no "0" before the decimal point), the
// three number patterns, and the date and time texts of the file headers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/clock.h"

namespace polnex {

// " 5", " 123.5", " .5", "-.5", " 0"; values below 0.0001 in magnitude take the
// exponent form: " 2.77777777777778E-05".
std::string StrForm(double value);

// The Str form without its leading blank.
std::string TrimmedStr(double value);

// The same texts appended to `out`. The record loop formats millions of numbers into
// texts it keeps from record to record; appending costs no allocation once they have
// grown to size.
void AppendStrForm(std::string& out, double value);
// Room for the Str form written in place: the longest text has 22 characters
// ("-1.23456789012345E-308"), and the writer may fill a few bytes past its text.
inline constexpr std::size_t kStrFormRoom = 40;
// The Str form written to out[0 .. kStrFormRoom); returns its length.
std::size_t WriteStrForm(double value, char* out);

// The Str form of n / 10000, the value of a distance as the raw file stores it,
// written from the integer itself: the same text as WriteStrForm(n / 10000.0), since
// a decimal of at most ten digits comes back whole from its nearest double.
std::size_t WriteTenThousandthsStrForm(std::uint32_t n, char* out);
void AppendTenThousandthsStrForm(std::string& out, std::uint32_t n);

// A Str form held in place, for texts that serve one record only: no allocation.
class StrText {
 public:
  explicit StrText(double value) : size_(WriteStrForm(value, chars_)) {}
  static StrText TenThousandths(std::uint32_t n) { return StrText(n, 0); }
  std::string_view view() const { return {chars_, size_}; }

 private:
  StrText(std::uint32_t n, int) : size_(WriteTenThousandthsStrForm(n, chars_)) {}
  char chars_[kStrFormRoom];
  std::size_t size_;
};

// "Fixed": at least one integer digit, exactly two decimals (5 -> "5.00").
std::string FormatFixed(double value);
// The same with 1 to 4 decimals (12.25, 1 -> "12.2"; 90.2, 4 -> "90.2000").
std::string FormatFixed(double value, int decimals);
// The same text with 1 to 4 decimals written to out[0 .. kFixedRoom) when the quick
// route writes it (a value below 10^15, on a build with 128-bit integers); returns its
// length, or 0 when FormatFixed is the way to it. For a long list of numbers.
inline constexpr std::size_t kFixedRoom = 24;
std::size_t WriteFixedQuick(double value, int decimals, char* out);
// "####0.000": at least one integer digit, exactly three decimals (12.5 -> "12.500").
std::string FormatDistance(double value);
// The same text of n / 10000, a distance as the raw file stores it, written to
// out[0 .. kStrFormRoom) from the integer where its last digit decides the rounding
// (not a 5); returns its length.
std::size_t WriteTenThousandthsDistance(std::uint32_t n, char* out);
// "00.0": at least two integer digits, exactly one decimal (5.26 -> "05.3").
std::string FormatSeconds(double value);
// The same text of 0 <= value < 99.95, always four characters, written to out[0..4):
// the seconds of a decoded angle, kept in place.
void WriteSeconds(double value, char* out);

// The exact route of the Str form and of a fixed pattern with `decimals` decimals: the
// route 32-bit builds always take (the quick one needs 128-bit integers) and the one
// every quick text must equal, which the tests hold it to.
std::string ExactStrForm(double value);
std::string ExactFixed(double value, int decimals);

// "mm-dd-yyyy"
std::string DateText(const LocalTime& t);
// "hh:mm:ss"
std::string TimeText(const LocalTime& t);

}  // namespace polnex
