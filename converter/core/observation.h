#pragma once
// The observation pass ("Converting Point Observations"): RunRecordLoop (phases.h)
// walks the raw file once and writes every setup, backsight, shot, note marker and
// setting record to the OBS file and, when wanted, the TRV file.
//
// Each observed point takes its description, feature code and comment from the
// feature table. A job may hold a million records against a hundred thousand
// features, so the table is indexed once per run instead of being scanned per record.

#include <cstdint>
#include <span>
#include <vector>

#include "core/feature_table.h"

namespace polnex {

// The slots of a feature table (1 .. FeatureCount) whose point number is a given raw
// point number, in slot order. The empty slot after the last entry has point number 0,
// so point 0 finds it. Point numbers a raw record cannot hold (second features,
// numbers above 65535) are not indexed. The index reaches only as far as the highest
// point number of the table: a small job costs a small index.
class FeatureIndex {
 public:
  explicit FeatureIndex(const FeatureTable& table);
  std::span<const std::uint32_t> Slots(std::uint16_t point) const {
    if (std::size_t{point} + 1u >= first_.size()) return {};
    return {slots_.data() + first_[point], slots_.data() + first_[point + 1u]};
  }
  // Point numbers 0 .. PointCount() - 1 may have slots; the others have none.
  std::size_t PointCount() const { return first_.size() - 1; }

 private:
  std::vector<std::uint32_t> first_;  // per point number: where its slots start in slots_
  std::vector<std::uint32_t> slots_;
};

}  // namespace polnex
