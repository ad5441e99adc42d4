// The chain block at the end of the OBS file ("Writing Chains").
//
// A chain is a named line through surveyed points of one feature code. The crew marks
// it in the descriptions: "+" in front of the code starts a chain, the following
// points of the same code belong to it, "-" in front of the code ends it, and a "-"
// anywhere in the start closes the chain back to its start point. The phase reads the
// point-feature file once more and writes one definition per start: "F 00" with the
// chain's name and code, "F 01" lines with its points (ten a line), and "F 02" lines
// with the same points again, all between two "R 99" remarks.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/description_markers.h"
#include "formats/obs.h"
#include "core/phases.h"
#include "formats/feature_file.h"

namespace polnex {

namespace {

constexpr int kPointsPerLine = 10;

// One entry of the point-feature file as the chain phase needs it.
struct ChainEntry {
  std::string point;        // point text: the prefix and the point number
  std::string description;  // changed in place by the marker removals, as the scan goes
};

std::vector<ChainEntry> ReadChainEntries(const std::string& pf_path, const std::string& prefix) {
  std::vector<ChainEntry> entries;
  for (FeatureLine& line : ReadFeatureFile(pf_path)) {
    ChainEntry& e = entries.emplace_back();
    // An entry without a point number is named by the prefix alone.
    e.point = prefix;
    if (!Trimmed(line.point_text).empty()) e.point += std::to_string(line.point);
    e.description = std::move(line.description);
  }
  return entries;
}

// Whether a later entry's description is the chain's code once every curve code and
// then every "-" (and, for the "+" test, every "+") is taken out. Compared in place:
// a long file scans many entries per chain start.
bool SameCode(std::string_view description, std::string_view curve, std::string_view code,
              bool drop_plus) {
  std::size_t matched = 0;
  for (std::size_t at = 0; at < description.size();) {
    if (!curve.empty() && description.compare(at, curve.size(), curve) == 0) {
      at += curve.size();
      continue;
    }
    const char c = description[at++];
    if (c == '-' || (drop_plus && c == '+')) continue;
    if (matched == code.size() || code[matched] != c) return false;
    ++matched;
  }
  return matched == code.size();
}

// Two starts of one code give two chains: the second is named code1, then code2, ...
std::string UniqueName(const std::string& code, std::set<std::string>& names) {
  std::string name = code;
  for (unsigned long n = 1; names.count(name) != 0; ++n) name = code + std::to_string(n);
  names.insert(name);
  return name;
}

// The point lists of one chain: "F 01" goes out as the scan finds the members, the
// matching "F 02" lines wait until the list is complete.
class PointLists {
 public:
  PointLists(ColumnWriter& obs, const std::string& first) : obs_(obs) {
    obs_.Text("F 01 ");
    f02_.emplace_back("F 02 ");
    Add(first);
  }

  void Add(const std::string& point) {
    obs_.Text(point).Text(",");
    f02_.back().append(point).append(",");
    if (++on_line_ == kPointsPerLine) {
      obs_.Text(" ").End();
      obs_.Text("F 01 ");
      f02_.emplace_back("F 02 ");
      on_line_ = 0;
    }
  }

  // The closing point (empty for an open chain) ends the last line of both lists.
  void Finish(const std::string& closing) {
    obs_.Text(closing).End();
    f02_.back().append(closing);
    for (const std::string& line : f02_) obs_.Text(line).End();
  }

 private:
  ColumnWriter& obs_;
  std::vector<std::string> f02_;
  int on_line_ = 0;
};

}  // namespace

void WriteChains(RunContext& ctx) {
  ctx.progress.SetLabel("Writing Chains");
  ctx.progress.SetPercent(0);
  ColumnWriter& obs = *ctx.obs;
  obs.Text("R 99 CHAIN DATA STARTS HERE").End();

  std::vector<ChainEntry> entries = ReadChainEntries(ctx.job.PfPath, ctx.options.PtPrefix);
  const std::string& curve = ctx.options.CurveCode;
  const std::string& suffix = ctx.options.RunSuffix;
  std::set<std::string> names;

  const std::size_t count = entries.size();
  for (std::size_t j = 0; j < count; ++j) {
    ctx.progress.SetPercent(static_cast<float>(100.0 * static_cast<double>(j + 1) /
                                               static_cast<double>(count)));
    std::string& start = entries[j].description;
    // A curve point or a taped point can start a chain: its markers go first.
    start = RemoveAll(RemoveAll(start, curve), kTapeWord);
    if (start.empty() || start.front() != '+') continue;

    start = RemoveAll(start, "+");
    const std::size_t marked_length = start.size();
    start = RemoveAll(start, "-");
    const std::string code = start;
    std::string closing = start.size() != marked_length ? entries[j].point : "";

    obs.Text("F 00 ").Text(UniqueName(code, names)).Text(suffix).Tab(34).Text("+1 ").Text(code)
        .End();
    PointLists lists(obs, entries[j].point);

    // Members are the later entries of the same code up to the next start or end
    // marker of that code; entries of other codes in between are stepped over.
    for (std::size_t k = j + 1; k < count; ++k) {
      std::string& later = entries[k].description;
      if (later.find(kTapeWord) != std::string::npos) later = RemoveAll(later, kTapeWord);
      const char marker = later.empty() ? '\0' : later.front();
      if (marker == '+') {
        if (SameCode(later, curve, code, true)) break;
      } else if (marker == '-') {
        if (SameCode(later, curve, code, false)) {
          closing = entries[k].point;
          break;
        }
      } else if (SameCode(later, curve, code, false)) {
        lists.Add(entries[k].point);
      }
    }
    lists.Finish(closing);
  }

  obs.Text("R 99 CHAIN DATA ENDS HERE").End();
}

}  // namespace polnex
