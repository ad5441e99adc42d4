// The chains of the point-feature file (chains.h), and the chain block at the end of
// the OBS file ("Writing Chains"): one definition per start, in the order of the
// point-feature file: "F 00" with the chain's name and code, "F 01" lines with its
// points (ten a line), and "F 02" lines with the same points again, all between two
// "R 99" remarks.
//
// Each entry is looked at once. What a later entry means to a chain depends only on
// the chain's code: it is a member, it closes the chain, or it stops it at the next
// start of that code. So every entry goes, as one event, into the list of the code it
// speaks for; a chain's members are then the events of its code after its start, up
// to the first event that ends it. The phase takes time in proportion to the file and
// the chains it writes, however many starts the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/chains.h"
#include "core/phases.h"
#include "core/progress.h"
#include "formats/description_markers.h"
#include "formats/obs.h"
#include "formats/text_edit.h"

namespace polnex {

namespace {

using EventKind = ChainEventKind;
using Event = ChainEvent;

struct ChainStart {
  std::uint32_t slot;
  std::string code;
  bool closed;  // a "-" in the start: the chain returns to its start point
};

// The code an entry speaks for, into `code`: its description without every curve code
// and then every "-" (and, for an entry marked "+", every "+"). The curve codes are
// found in the description as it stands, left to right.
void CodeOf(std::string_view description, std::string_view curve, bool drop_plus,
            std::string& code) {
  code.clear();
  for (std::size_t at = 0; at < description.size();) {
    if (!curve.empty() && description.compare(at, curve.size(), curve) == 0) {
      at += curve.size();
      continue;
    }
    const char c = description[at++];
    if (c == '-' || (drop_plus && c == '+')) continue;
    code.push_back(c);
  }
}

// Two starts of one code give two chains: the second is named code1, then code2, ...
// A name once given stays taken, so each code's search goes on where it stopped.
class ChainNames {
 public:
  std::string Next(const std::string& code) {
    unsigned long& n = next_[code];
    std::string name = n == 0 ? code : code + std::to_string(n);
    while (taken_.count(name) != 0) name = code + std::to_string(++n);
    taken_.insert(name);
    return name;
  }

 private:
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, unsigned long> next_;
};

}  // namespace

void ForEachChain(const FeatureTable& table, std::string_view curve, WholePercent* percent,
                  const std::function<void(const ChainView&)>& visit) {
  // The entries of the file are slots 1 .. FeatureCount - 1; the slot at FeatureCount
  // is the empty one after the last entry.
  const std::size_t count = table.FeatureCount > 0 ? table.FeatureCount - 1 : 0;

  std::unordered_map<std::string, std::uint32_t> code_lists;
  std::vector<std::vector<Event>> events;
  std::vector<ChainStart> starts;
  std::string code;  // reused: most codes fit in place, the rest grow it once
  for (std::size_t slot = 1; slot <= count; ++slot) {
    const std::string_view description = table.slots[slot].FeatureDesc();
    const bool taped = description.find(kTapeWord) != std::string_view::npos;
    const std::string untaped = taped ? RemoveAll(description, kTapeWord) : std::string();
    const std::string_view later = taped ? std::string_view(untaped) : description;
    const char marker = later.empty() ? '\0' : later.front();
    const EventKind kind = marker == '+'   ? EventKind::kStop
                           : marker == '-' ? EventKind::kClose
                                           : EventKind::kMember;
    CodeOf(later, curve, marker == '+', code);
    auto list = code_lists.find(code);
    if (list == code_lists.end()) {
      list = code_lists.emplace(code, static_cast<std::uint32_t>(events.size())).first;
      events.emplace_back();
    }
    events[list->second].push_back({static_cast<std::uint32_t>(slot), kind});

    // A curve point or a taped point can start a chain: its markers go first. Without
    // a "+" it starts none.
    if (description.find('+') != std::string_view::npos) {
      std::string start = RemoveAll(RemoveAll(description, curve), kTapeWord);
      if (!start.empty() && start.front() == '+') {
        start = RemoveAll(start, "+");
        const std::size_t marked_length = start.size();
        start = RemoveAll(start, "-");
        const bool closed = start.size() != marked_length;
        starts.push_back({static_cast<std::uint32_t>(slot), std::move(start), closed});
      }
    }

    if (percent) percent->Show(100.0 * static_cast<double>(slot) / static_cast<double>(count));
  }

  // Starts come in file order, so each code's list is passed through once: `next`
  // keeps, per list, the first event after the latest start of that code.
  std::vector<std::size_t> next(events.size(), 0);
  ChainNames names;
  for (const ChainStart& start : starts) {
    const std::string name = names.Next(start.code);
    ChainView chain;
    chain.name = name;
    chain.code = start.code;
    chain.start_slot = start.slot;
    chain.closed = start.closed;
    chain.closing_slot = start.closed ? start.slot : 0;

    const auto list = code_lists.find(start.code);
    if (list != code_lists.end()) {
      const std::vector<Event>& code_events = events[list->second];
      std::size_t& first = next[list->second];
      while (first < code_events.size() && code_events[first].slot <= start.slot) ++first;
      std::size_t end = first;
      while (end < code_events.size() && code_events[end].kind == EventKind::kMember) ++end;
      if (end < code_events.size() && code_events[end].kind == EventKind::kClose) {
        chain.closing_slot = code_events[end].slot;
        chain.ended = true;
      }
      chain.members = std::span<const Event>(code_events).subspan(first, end - first);
    }
    visit(chain);
  }
}

void WriteChains(RunContext& ctx) {
  ctx.progress.SetLabel("Writing Chains");
  ctx.progress.SetPercent(0);
  ColumnWriter& obs = *ctx.obs;
  WriteObsChainBlockStart(obs);

  const FeatureTable& table = ctx.features;
  const std::string& prefix = ctx.options.PtPrefix;
  // An entry without a point number is named by the prefix alone.
  std::string point_text;
  auto point_of = [&](std::uint32_t slot) -> std::string_view {
    const FeatureEntry& e = table.slots[slot];
    point_text.assign(prefix);
    if (!e.FeaturePtBlank) point_text += std::to_string(e.FeaturePt);
    return point_text;
  };

  WholePercent percent(ctx.progress);
  std::string closing;
  ForEachChain(table, ctx.options.CurveCode, &percent, [&](const ChainView& chain) {
    WriteObsChainName(obs, chain.name, ctx.options.RunSuffix, chain.code);
    closing = chain.closing_slot != 0 ? std::string(point_of(chain.closing_slot)) : std::string();
    // The start point leads both lists.
    auto point = [&](std::size_t i) { return point_of(chain.PointSlot(i)); };
    WriteObsChainPoints(obs, "01", chain.PointCount(), point, closing);
    WriteObsChainPoints(obs, "02", chain.PointCount(), point, closing);
  });

  WriteObsChainBlockEnd(obs);
}

}  // namespace polnex
