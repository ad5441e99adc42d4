#include "cli/finding_lines.h"

#include <algorithm>

#include "cli/printable_text.h"
#include "survey/finding_text.h"

namespace polnex::cli {

namespace {
// A block holds some 5,000 lines: a list of hundreds of thousands asks the system for
// memory a few dozen times, not at every few hundred lines.
constexpr std::size_t kBlock = 1024 * 1024;
constexpr std::size_t kLineGuess = 192;  // bytes of an average line, for a short list's block
constexpr std::size_t kLineRoom = 1024;  // a block's room for a line past its share
}  // namespace

FindingLines::FindingLines(std::string_view prefix)
    : head_("polnex-convert: " + Printable(prefix) + "finding: ") {}

void FindingLines::Add(const FindingList& findings, std::size_t upto) {
  std::string line;
  for (const std::size_t end = std::min(findings.size(), upto); made_ < end; ++made_) {
    // A block is full once its share is used: the lines handed over next start another
    // rather than move this one to a larger place.
    if (blocks_.empty() || blocks_.back().size() + kLineRoom > blocks_.back().capacity()) {
      blocks_.emplace_back().reserve(std::min(kBlock, (end - made_) * kLineGuess) + kLineRoom);
    }
    std::string& block = blocks_.back();
    const Finding& finding = findings[made_];
    block += head_;
    const std::size_t start = block.size();
    AppendFindingLine(block, finding);
    // Only the job's own texts (a chain's name, an angle as the raw file holds it) can
    // hold a control character; the sentence's words and numbers never do.
    if (finding.texts && !IsPrintable(std::string_view(block).substr(start))) {
      line.assign(block, start);
      block.resize(start);
      AppendPrintable(block, line);
    }
    block += '\n';
  }
}

void FindingLines::Write(std::FILE* err) {
  for (std::string& block : blocks_) {
    std::fwrite(block.data(), 1, block.size(), err);
    std::string().swap(block);
  }
  blocks_.clear();
  std::fflush(err);
}

void WriteFindingLines(std::FILE* err, std::string_view prefix, const JobSurvey& survey) {
  // A few hundred lines at a time: a batch of large jobs holds no job's whole list.
  constexpr std::size_t kLinesAtATime = 256;
  FindingLines lines(prefix);
  std::size_t made = 0;
  do {
    made = std::min(made + kLinesAtATime, survey.findings.size());
    lines.Add(survey.findings, made);
    lines.Write(err);
  } while (made < survey.findings.size());
}

}  // namespace polnex::cli
