// The findings' list: kept in blocks, it still reads as one list in order, across the
// blocks' edges, refills from one of its own findings, and forgets its front blocks.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "survey/job_survey.h"

namespace polnex {
namespace {

Finding Numbered(int number) {
  Finding finding;
  finding.number = number;
  return finding;
}

TEST(FindingList, ReadsInOrderAcrossItsBlocks) {
  FindingList list;
  const std::size_t count = 2 * FindingList::kBlock + 3;
  for (std::size_t i = 0; i < count; ++i) list.push_back(Numbered(static_cast<int>(i + 1)));
  ASSERT_EQ(list.size(), count);
  EXPECT_EQ(list.front().number, 1);
  EXPECT_EQ(list.back().number, static_cast<int>(count));
  EXPECT_EQ(list[FindingList::kBlock].number, static_cast<int>(FindingList::kBlock + 1));
  int expected = 1;
  for (const Finding& finding : list) EXPECT_EQ(finding.number, expected++);
  list.clear();
  EXPECT_TRUE(list.empty());
}

TEST(FindingList, RefillsFromOneOfItsOwnFindings) {
  FindingList list;
  list.push_back(Numbered(7));
  list.push_back(Numbered(8));
  list.assign(5, list.back());  // the finding copied is freed by the refill
  ASSERT_EQ(list.size(), 5u);
  for (const Finding& finding : list) EXPECT_EQ(finding.number, 8);
}

// Only whole blocks go: the list then reads from the first finding it still holds, and
// goes on counting and numbering as before.
TEST(FindingList, ForgetsTheWholeBlocksBeforeAFinding) {
  FindingList list;
  const std::size_t count = 2 * FindingList::kBlock + 3;
  for (std::size_t i = 0; i < count; ++i) list.push_back(Numbered(static_cast<int>(i + 1)));
  list.Forget(FindingList::kBlock - 1);  // within the first block: nothing goes
  EXPECT_EQ(list.kept_from(), 0u);
  list.Forget(FindingList::kBlock + 5);
  EXPECT_EQ(list.kept_from(), FindingList::kBlock);
  EXPECT_EQ(list.size(), count);
  EXPECT_EQ(list.front().number, static_cast<int>(FindingList::kBlock + 1));
  list.Forget(count + 100);  // the last block is not whole: it stays
  ASSERT_EQ(list.kept_from(), 2 * FindingList::kBlock);
  list.push_back(Numbered(static_cast<int>(count + 1)));
  std::vector<int> numbers;
  for (const Finding& finding : list) numbers.push_back(finding.number);
  const int first = static_cast<int>(2 * FindingList::kBlock + 1);
  EXPECT_EQ(numbers, (std::vector<int>{first, first + 1, first + 2, first + 3}));
  list.clear();
  EXPECT_EQ(list.kept_from(), 0u);
}

}  // namespace
}  // namespace polnex
