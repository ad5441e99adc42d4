#include "survey/finding_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "formats/number_text.h"

namespace polnex {

namespace {

std::string WithSign(std::string text) { return text.front() == '-' ? text : "+" + text; }

}  // namespace

std::string Num(std::int64_t value) { return std::to_string(value); }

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

// ---- the findings' sentences ------------------------------------------------------
//
// Each kind's figures, as the check stores them (check_job.cpp):
//   kSetupNotObserved      the frame it starts
//   kUncheckedBacksight    the backsight point's frame, the setup's frame, the azimuth
//                          the circle is taken with
//   kShortBacksight        the distance, the shortest one not flagged
//   kLowZenith             the lowest zenith not flagged (the angle's text in `texts`)
//   kBacksightDistance     horizontal distance, the points' distance, the difference,
//                          the tolerance
//   kReciprocalDistance    the two horizontal distances, the difference, the tolerance
//   kReciprocalZenith      the seconds out, the tolerance
//   kReciprocalElevation   the two elevation differences, the disagreement, the tolerance
//   kClosure               misclosure northing, easting, elevation, the length, the
//                          precision N, the tolerance N
//   kAngularClosure        the seconds out
//   kDuplicatePoint and kCheckShot  the times observed, the farthest apart, the tolerance

namespace polnex {

namespace {

// A figure of a sentence as the list writes it: with `decimals` decimals, and with its
// sign when `sign` ("+0.35").
struct Figure {
  double value;
  int decimals;
  bool sign;
};
Figure Fixed(double value, int decimals = 2) { return {value, decimals, false}; }
Figure SignedFixed(double value, int decimals = 2) { return {value, decimals, true}; }

// A sentence put together piece by piece: the pieces are gathered in a buffer of its
// own and added to `out` in a few large appends (a long list of findings is written
// line after line into one text).
class Sentence {
 public:
  explicit Sentence(std::string& out) : out_(out) {}
  ~Sentence() { Flush(); }
  Sentence(const Sentence&) = delete;
  Sentence& operator=(const Sentence&) = delete;

  Sentence& operator<<(std::string_view text) {
    Put(text.data(), text.size());
    return *this;
  }
  Sentence& operator<<(const std::string& text) { return *this << std::string_view(text); }
  // A sentence's own words: their length is known where they are written, so that each
  // is copied in a few moves rather than by a call that measures it.
  template <std::size_t N>
  Sentence& operator<<(const char (&words)[N]) {
    Put(words, N - 1);
    return *this;
  }
  Sentence& operator<<(char c) {
    Put(&c, 1);
    return *this;
  }
  Sentence& operator<<(std::int64_t value) {
    if (used_ + kNumber > sizeof buf_) Flush();
    const auto [end, ec] = std::to_chars(buf_ + used_, buf_ + sizeof buf_, value);
    used_ = static_cast<std::size_t>(end - buf_);
    return *this;
  }
  Sentence& operator<<(std::size_t value) { return *this << static_cast<std::int64_t>(value); }
  // Written in place where the quick route writes it, else from FormatFixed's text: the
  // same text either way, with "+" before what does not read as negative when signed.
  Sentence& operator<<(const Figure& figure) {
    if (used_ + kFixedRoom + 1 > sizeof buf_) Flush();
    char* at = buf_ + used_;
    const std::size_t size =
        WriteFixedQuick(figure.value, figure.decimals, at + (figure.sign ? 1 : 0));
    if (size == 0) {
      const std::string text = FormatFixed(figure.value, figure.decimals);
      return *this << (figure.sign ? WithSign(text) : text);
    }
    used_ += size;
    if (figure.sign) {
      if (at[1] == '-') {
        std::memmove(at, at + 1, size);
      } else {
        at[0] = '+';
        ++used_;
      }
    }
    return *this;
  }
  Sentence& operator<<(int value) { return *this << static_cast<std::int64_t>(value); }

 private:
  static constexpr std::size_t kNumber = 24;  // the longest whole number's text

  void Put(const char* bytes, std::size_t size) {
    if (used_ + size > sizeof buf_) {
      Flush();
      if (size > sizeof buf_) {
        out_.append(bytes, size);
        return;
      }
    }
    std::memcpy(buf_ + used_, bytes, size);
    used_ += size;
  }
  void Flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }

  std::string& out_;
  char buf_[512];
  std::size_t used_ = 0;
};

// A figure's text alone, as a sentence writes it.
std::string FigureText(const Figure& figure) {
  std::string text;
  Sentence(text) << figure;
  return text;
}

std::int64_t Whole(double figure) { return static_cast<std::int64_t>(figure); }

// "reciprocal shots 1 to 3 (record 23) and 3 to 1 (record 25)"
void ReciprocalPair(Sentence& s, const Finding& f) {
  const std::int64_t a = f.few_points[0], b = f.few_points[1];
  s << "reciprocal shots " << a << " to " << b << " (record " << f.few_records[0] << ") and " << b
    << " to " << a << " (record " << f.few_records[1] << ")";
}

void WriteSentence(Sentence& s, const Finding& f) {
  const auto& p = f.few_points;
  const auto& r = f.few_records;
  const auto& v = f.figures;
  const std::string no_text;
  const std::string& name = f.texts ? f.texts->name : no_text;
  const std::string& code = f.texts ? f.texts->code : no_text;
  switch (f.kind) {
    case FindingKind::kSetupNotObserved:
      s << "setup on point " << p[0] << " (record " << r[0]
        << "): no earlier observation reached it, so it starts frame " << Whole(v[0]);
      return;
    case FindingKind::kUncheckedBacksight:
      s << "backsight from " << p[0] << " to " << p[1] << " (record " << r[0]
        << ") cannot be checked: ";
      switch (f.reason) {
        case UncheckedReason::kNoCoordinates: s << "point " << p[1] << " has no coordinates"; break;
        case UncheckedReason::kSightsStation: s << "it sights the station itself"; break;
        case UncheckedReason::kOtherFrame:
        case UncheckedReason::kOtherFrameStart:
          s << "point " << p[1] << " lies in frame " << Whole(v[0]) << ", the setup in frame "
            << Whole(v[1]);
          break;
      }
      // A frame's first setup takes its circle so by the conventions, not for want of a
      // check.
      if (f.reason != UncheckedReason::kOtherFrameStart) {
        s << "; the circle is taken as if the backsight had azimuth " << Fixed(v[2], 4);
      }
      return;
    case FindingKind::kShortBacksight:
      s << "backsight from " << p[0] << " to " << p[1] << " (record " << r[0] << ") is "
        << Fixed(v[0]) << " long, shorter than " << Whole(v[1]);
      return;
    case FindingKind::kLowZenith:
      s << "shot from " << p[0] << " to " << p[1] << " (record " << r[0] << ") has zenith angle "
        << name << ", below " << Whole(v[0]) << " degrees";
      return;
    case FindingKind::kBacksightDistance:
      s << "backsight from " << p[0] << " to " << p[1] << " (record " << r[0] << ") measures "
        << Fixed(v[0]) << " horizontally, the points' coordinates are " << Fixed(v[1])
        << " apart: a difference of " << Fixed(v[2]) << " (tolerance " << Fixed(v[3]) << ")";
      return;
    case FindingKind::kReciprocalDistance:
      ReciprocalPair(s, f);
      s << ": horizontal distances " << Fixed(v[0]) << " and " << Fixed(v[1]) << " differ by "
        << Fixed(v[2]) << " (tolerance " << Fixed(v[3]) << ")";
      return;
    case FindingKind::kReciprocalZenith:
      ReciprocalPair(s, f);
      s << ": the zenith angles add up to 180 degrees " << Fixed(v[0], 1)
        << " seconds out (tolerance " << Fixed(v[1], 1) << " seconds)";
      return;
    case FindingKind::kReciprocalElevation:
      ReciprocalPair(s, f);
      s << ": elevation differences " << SignedFixed(v[0]) << " and " << SignedFixed(v[1])
        << " disagree by " << Fixed(v[2]) << " (tolerance " << Fixed(v[3]) << ")";
      return;
    case FindingKind::kClosure:
      s << "traverse from " << p[0] << " closes on " << p[1] << " (record " << r[0]
        << "): misclosure northing " << SignedFixed(v[0]) << ", easting " << SignedFixed(v[1])
        << ", elevation " << SignedFixed(v[2]) << " over a length of " << Fixed(v[3])
        << ", precision " << Precision(v[4]) << " (tolerance " << Precision(v[5]) << ")";
      return;
    case FindingKind::kAngularClosure:
      s << "setup on " << p[0] << " (record " << r[0] << ") closes the traverse's angles "
        << SignedFixed(v[0], 1) << " seconds out: the direction to " << p[1] << " (record " << r[1]
        << ") against the closing shot from " << p[2] << " (record " << r[2] << ")";
      return;
    case FindingKind::kDuplicatePoint:
    case FindingKind::kCheckShot: {
      const std::int64_t times = Whole(v[0]);
      s << "point " << p[0] << " observed ";
      if (times == 2) {
        s << "twice, ";
      } else {
        s << times << " times, up to ";
      }
      s << Fixed(v[1]) << " apart";
      // The first observation of a frame's first station is the frame's start.
      if (r[0] == 0) {
        s << " (record " << r[1] << ", the frame's start)";
      } else {
        s << " (records " << r[0] << " and " << r[1] << ")";
      }
      if (f.kind == FindingKind::kDuplicatePoint) {
        s << ", more than the tolerance of " << Fixed(v[2]);
      } else {
        s << ": a check shot within " << Fixed(v[2]);
      }
      return;
    }
    case FindingKind::kChainPointNotObserved:
      s << "chain " << name << ": point " << p[0] << " was not observed";
      return;
    case FindingKind::kChainOfOnePoint:
      s << "chain " << name << " has one point only (" << p[0] << ")";
      return;
    case FindingKind::kChainWithoutEnd:
      s << "chain " << name << " has no end marker (\"-" << code
        << "\"): it runs to its last point " << p[1];
      return;
    case FindingKind::kPointWithoutFeature: {
      const auto points = f.Points();
      const bool one = points.size() == 1;
      s << PointList(points) << std::string_view(one ? " has" : " have")
        << " no entry in the point-feature file";
      return;
    }
    case FindingKind::kFeatureNotObserved: {
      const auto points = f.Points();
      const bool one = points.size() == 1;
      s << "the point-feature file's " << std::string_view(one ? "entry " : "entries ")
        << NumberList(points) << std::string_view(one ? " was" : " were") << " not observed";
      return;
    }
  }
}

}  // namespace

std::string Signed(double value) { return FigureText(SignedFixed(value)); }

std::string Seconds(double seconds) { return FigureText(Fixed(seconds, 1)); }

std::string SignedSeconds(double seconds) { return FigureText(SignedFixed(seconds, 1)); }

std::string Degrees(double degrees) { return FigureText(Fixed(degrees, 4)); }

std::string FindingText(const Finding& finding) {
  std::string text;
  {
    Sentence s(text);
    WriteSentence(s, finding);
  }
  return text;
}

void AppendFindingLine(std::string& out, const Finding& finding) {
  Sentence s(out);
  s << finding.number << ". ";
  if (finding.information) s << "(information) ";
  WriteSentence(s, finding);
}

std::string FindingLine(const Finding& finding) {
  std::string line;
  AppendFindingLine(line, finding);
  return line;
}

std::vector<std::string> FindingLinesOf(const FindingList& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.size());
  for (const Finding& finding : findings) lines.push_back(FindingLine(finding));
  return lines;
}

}  // namespace polnex
