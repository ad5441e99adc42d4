#include "formats/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>

namespace polnex {

namespace {

// The exact route: std::to_chars rounds the stored double itself (the exact binary
// value decides; exact ties go to even), for any value.
void AppendFixedExact(std::string& out, double value, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {  // only for non-finite values, which no field decodes to
    out.push_back('0');
    return;
  }
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  // A negative value that rounds to zero reads as zero.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(1);
  }
  out.append(text);
}

std::size_t StrFormExact(double value, char* out) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) {
    std::memcpy(out, " 0", 2);
    return 2;
  }
  std::string_view digits(buf, static_cast<std::size_t>(end - buf));
  const bool negative = digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.remove_prefix(1);
  std::size_t size = 0;
  out[size++] = negative ? '-' : ' ';
  for (char c : digits) out[size++] = c == 'e' ? 'E' : c;
  return size;
}

// Two decimal digits at a time: 00 01 02 ... 99.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The quick route for the values a job holds (angles, heights, distances): the same
// rounding of the exact binary value, done in integers, without the general routine's
// cost, since a conversion formats tens of millions of numbers. Where it cannot be
// sure it declines and the exact route is taken.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kPow10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};
// The same powers as doubles: all exact.
constexpr double kPow10Double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// value * 10^s rounded to a whole number, ties to even, exactly: a double is m * 2^k
// with a 53-bit m, so value * 10^s = m * 5^s * 2^(k + s), which 128 bits hold for
// s <= 18, and the bits shifted out decide the rounding. value > 0 and finite; false
// when the result would not be below 2^63.
bool ScaledRoundExact(double value, int s, std::uint64_t& n) {
  if (s < 0 || s > 18) return false;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>(bits >> 52) & 0x7FF;
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int k = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    k = biased - 1075;
  }
  // 10^s / 2^s is 5^s exactly; 5^18 < 2^42, so x < 2^95.
  const Wide x = Wide{m} * (kPow10[s] >> s);
  const int shift = k + s;
  if (shift >= 0) {
    if (shift > 62 || (x >> (63 - shift)) != 0) return false;
    n = static_cast<std::uint64_t>(x << shift);
    return true;
  }
  const int t = -shift;
  if (t >= 96) {  // below one half
    n = 0;
    return true;
  }
  Wide q = x >> t;
  const Wide rest = x - (q << t);
  const Wide half = Wide{1} << (t - 1);
  if (rest > half || (rest == half && (q & 1))) ++q;
  if (q >> 63) return false;
  n = static_cast<std::uint64_t>(q);
  return true;
}

// The same result, first from the double product: one rounding, so it lies within half
// its last place (at most y * 2^-53) of the exact value, and unless its fraction is
// that close to one half the nearest whole number is already certain. Inline: it is
// the rounding of every number text.
inline bool ScaledRound(double value, int s, std::uint64_t& n) {
  if (s < 0 || s > 18) return false;
  const double y = value * kPow10Double[s];
  if (y < 0x1p52) {
    // Signed conversions: below 2^52 they are exact, and they are single instructions.
    const auto whole = static_cast<std::int64_t>(y);
    const double fraction = y - static_cast<double>(whole);  // exact
    // The distance from one half, without a branch on which side it lies (the same
    // value either way: the two differences are negatives of each other).
    const double off_half = std::fabs(fraction - 0.5);
    if (off_half > y * 0x1p-53) {
      n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
      return true;
    }
  }
  return ScaledRoundExact(value, s, n);
}

std::size_t CountDigits(std::uint64_t n) {
  // log10 from the bit width (1233 / 4096 is just above log10(2)), then one correction.
  const auto guess = static_cast<std::size_t>((std::bit_width(n | 1) * 1233) >> 12);
  return guess + 1 - (n < kPow10[guess] ? 1 : 0);
}

// Exactly eight digits of v < 10^8, leading zeros included, two at a time.
void EightDigits(std::uint32_t v, char* out) {
  const std::uint32_t high = v / 10000, low = v % 10000;
  std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
  std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
  std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
  std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// Fixed-point text with kDecimals (1 to 4) decimals into buf (kFixedRoom bytes); 0 when
// the quick route declines.
template <int kDecimals>
std::size_t FixedQuick(double value, char* buf) {
  const double magnitude = value < 0 ? -value : value;
  if (!(magnitude < 1e15)) return 0;  // also NaN
  std::uint64_t n = 0;
  if (magnitude != 0 && !ScaledRound(magnitude, kDecimals, n)) return 0;
  std::size_t size = 0;
  if (value < 0 && n != 0) buf[size++] = '-';  // what rounds to zero reads as zero
  constexpr std::uint64_t kScale = kPow10[kDecimals];
  // The whole part has at most 15 digits: it ends well before the decimals' room.
  size = static_cast<std::size_t>(std::to_chars(buf + size, buf + 24, n / kScale).ptr - buf);
  buf[size++] = '.';
  // The decimals, leading zeros included, from the last one back.
  std::uint64_t decimals = n % kScale;
  for (std::size_t i = kDecimals; i-- > 0;) {
    buf[size + i] = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  return size + kDecimals;
}

// The Str form into out (kStrFormRoom bytes); 0 when the quick route declines. The
// digits are placed with copies of a fixed size, which may write past the text.
std::size_t StrFormQuick(double value, char* out) {
  const double magnitude = value < 0 ? -value : value;
  // Outside this range the Str form takes the exponent form.
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return 0;
  // The decimal exponent: from the digits of the whole part, or from the powers below 1.
  int e10 = 0;
  if (magnitude >= 1) {
    const auto whole = static_cast<std::int64_t>(magnitude);  // below 10^15
    e10 = static_cast<int>(CountDigits(static_cast<std::uint64_t>(whole))) - 1;
  } else {
    static constexpr double kPowersBelowOne[] = {1e-1, 1e-2, 1e-3, 1e-4};
    e10 = -1;
    while (e10 > -4 && magnitude < kPowersBelowOne[-e10 - 1]) --e10;
  }
  // 15 significant digits: magnitude * 10^(14 - e10) rounded, within [10^14, 10^15].
  std::uint64_t n = 0;
  if (!ScaledRound(magnitude, 14 - e10, n)) return 0;
  if (n < kPow10[14]) {  // the decimal powers below 1 are not exact as doubles
    if (--e10 < -4 || !ScaledRound(magnitude, 14 - e10, n)) return 0;
  }
  if (n >= kPow10[15]) {
    if (n != kPow10[15]) return 0;
    n = kPow10[14];  // rounded up to the next power of ten
    if (++e10 > 14) return 0;
  }
  if (n < kPow10[14] || n >= kPow10[15]) return 0;

  // The 15 digits (after a leading zero), and how many are left without the trailing
  // zeros; the first digit is never a zero.
  char digits[32] = {};
  const auto low = static_cast<std::uint32_t>(n % 100000000);
  EightDigits(static_cast<std::uint32_t>(n / 100000000), digits);
  EightDigits(low, digits + 8);
  const char* const first = digits + 1;
  std::size_t count = low == 0 ? 7 : 15;  // distances and heights end in many zeros
  while (first[count - 1] == '0') --count;

  std::size_t size = 0;
  out[size++] = value < 0 ? '-' : ' ';
  if (e10 < 0) {
    // No "0" before the decimal point: .5, .0001
    out[size++] = '.';
    std::memcpy(out + size, "000", 3);
    size += static_cast<std::size_t>(-e10 - 1);
    std::memcpy(out + size, first, 16);
    return size + count;
  }
  // The whole part's digits are all there, zeros included; the rest follow the point.
  const auto whole = static_cast<std::size_t>(e10) + 1;
  std::memcpy(out + size, first, 16);
  if (count <= whole) return size + whole;
  out[size + whole] = '.';
  std::memcpy(out + size + whole + 1, first + whole, 16);
  return size + count + 1;
}
#else
template <int kDecimals>
std::size_t FixedQuick(double, char*) {
  return 0;
}
std::size_t StrFormQuick(double, char*) { return 0; }
#endif

template <int kDecimals>
std::string FixedText(double value) {
  char buf[40];
  const std::size_t size = FixedQuick<kDecimals>(value, buf);
  if (size != 0) return std::string(buf, size);
  std::string text;
  AppendFixedExact(text, value, kDecimals);
  return text;
}

}  // namespace

std::size_t WriteStrForm(double value, char* out) {
  if (value == 0) {
    std::memcpy(out, " 0", 2);
    return 2;
  }
  const std::size_t size = StrFormQuick(value, out);
  return size != 0 ? size : StrFormExact(value, out);
}

std::size_t WriteTenThousandthsStrForm(std::uint32_t n, char* out) {
  if (n == 0) {
    std::memcpy(out, " 0", 2);
    return 2;
  }
  std::size_t size = 0;
  out[size++] = ' ';
  const std::uint32_t whole = n / 10000, fraction = n % 10000;
  // No "0" before the decimal point: .5, .0001
  if (whole != 0)
    size = static_cast<std::size_t>(std::to_chars(out + size, out + 24, whole).ptr - out);
  if (fraction == 0) return size;
  out[size++] = '.';
  std::memcpy(out + size, &kDigitPairs[2 * (fraction / 100)], 2);
  std::memcpy(out + size + 2, &kDigitPairs[2 * (fraction % 100)], 2);
  std::size_t digits = 4;
  while (out[size + digits - 1] == '0') --digits;
  return size + digits;
}

std::size_t WriteTenThousandthsDistance(std::uint32_t n, char* out) {
  const std::uint32_t last = n % 10;
  if (last == 5) {
    // Half way in decimal: the stored double lies a little above or below, and decides.
    const std::string text = FormatDistance(n / 10000.0);
    std::memcpy(out, text.data(), text.size());
    return text.size();
  }
  // Otherwise the double is far nearer to n / 10000 than to the half way point.
  const std::uint32_t thousandths = n / 10 + (last > 5 ? 1 : 0);
  const std::uint32_t whole = thousandths / 1000, fraction = thousandths % 1000;
  std::size_t size = static_cast<std::size_t>(std::to_chars(out, out + 24, whole).ptr - out);
  out[size++] = '.';
  out[size++] = static_cast<char>('0' + fraction / 100);
  std::memcpy(out + size, &kDigitPairs[2 * (fraction % 100)], 2);
  return size + 2;
}

void AppendTenThousandthsStrForm(std::string& out, std::uint32_t n) {
  char text[kStrFormRoom];
  out.append(text, WriteTenThousandthsStrForm(n, text));
}

void AppendStrForm(std::string& out, double value) {
  char text[kStrFormRoom];
  out.append(text, WriteStrForm(value, text));
}

std::string StrForm(double value) {
  std::string text;
  AppendStrForm(text, value);
  return text;
}

std::string TrimmedStr(double value) {
  std::string text = StrForm(value);
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string ExactStrForm(double value) {
  if (value == 0) return " 0";
  char text[kStrFormRoom];
  return std::string(text, StrFormExact(value, text));
}

std::string ExactFixed(double value, int decimals) {
  std::string text;
  AppendFixedExact(text, value, decimals);
  return text;
}

std::string FormatFixed(double value) { return FixedText<2>(value); }

std::size_t WriteFixedQuick(double value, int decimals, char* out) {
  switch (decimals) {
    case 1: return FixedQuick<1>(value, out);
    case 2: return FixedQuick<2>(value, out);
    case 3: return FixedQuick<3>(value, out);
    case 4: return FixedQuick<4>(value, out);
    default: return 0;
  }
}

std::string FormatFixed(double value, int decimals) {
  char text[kFixedRoom];
  const std::size_t size = WriteFixedQuick(value, decimals, text);
  return size != 0 ? std::string(text, size) : ExactFixed(value, decimals);
}

std::string FormatDistance(double value) { return FixedText<3>(value); }

void WriteSeconds(double value, char* out) {
  // Tenths of a second, rounded as the fixed-point text rounds them.
  std::uint64_t tenths = 0;
  bool rounded = false;
#if defined(__SIZEOF_INT128__)
  rounded = ScaledRound(value, 1, tenths);
#endif
  if (!rounded) {
    for (const char c : FixedText<1>(value)) {
      if (c != '.') tenths = tenths * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  std::memcpy(out, &kDigitPairs[2 * (tenths / 10)], 2);  // below 100 whole seconds
  out[2] = '.';
  out[3] = static_cast<char>('0' + tenths % 10);
}

std::string FormatSeconds(double value) {
  // Every decoded angle has seconds below 100: three digits and the point.
  if (value >= 0 && value < 99.95) {
    char text[4];
    WriteSeconds(value, text);
    return std::string(text, 4);
  }
  std::string text = FixedText<1>(value);
  const std::size_t sign = text.front() == '-' ? 1 : 0;
  // At least two integer digits: "5.3" -> "05.3", "-0.3" -> "-00.3".
  if (text.size() - sign == 3) text.insert(sign, 1, '0');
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

}  // namespace polnex
