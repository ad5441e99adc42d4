#pragma once
// The chains the crew marked in the point descriptions, as the OBS chain block names
// and orders them. A chain is a named line through surveyed points of one feature
// code: "+" in front of the code starts a chain, the following points of the same code
// belong to it, "-" in front of the code ends it, and a "-" anywhere in the start
// closes the chain back to its start point. One definition per start, in the order of
// the point-feature file; the OBS chain block (WriteChains) and the job check both
// walk them through ForEachChain, so both see the same chains.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/feature_table.h"
#include "core/progress.h"

namespace polnex {

// What an entry is to the chains of the code it speaks for.
enum class ChainEventKind : std::uint8_t { kMember, kClose, kStop };

struct ChainEvent {
  std::uint32_t slot;  // the entry's slot in the feature table
  ChainEventKind kind;
};

// One chain, valid for the call of the visitor only.
struct ChainView {
  std::string_view name;  // the code, then code1, code2, ... (without the run suffix)
  std::string_view code;
  std::uint32_t start_slot = 0;
  std::span<const ChainEvent> members;  // the entries after the start, in file order
  // The point the chain's lists end with: the "-CODE" entry that ends it, else the
  // start point again for a chain closed in its start, else none (0).
  std::uint32_t closing_slot = 0;
  bool closed = false;  // a "-" in the start
  bool ended = false;   // a "-CODE" entry ends it

  // The points before the closing one: the start, then the members.
  std::size_t PointCount() const { return members.size() + 1; }
  std::uint32_t PointSlot(std::size_t i) const { return i == 0 ? start_slot : members[i - 1].slot; }
};

// Calls `visit` once per chain start, in the order of the point-feature file. The
// entries are slots 1 .. FeatureCount - 1 of the table; the curve code is taken out of
// the descriptions before codes are compared. Time in proportion to the file and the
// chains, however many starts it holds. `percent` (may be null) follows the entries.
void ForEachChain(const FeatureTable& table, std::string_view curve_code, WholePercent* percent,
                  const std::function<void(const ChainView&)>& visit);

}  // namespace polnex
