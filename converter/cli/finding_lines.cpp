#include "cli/finding_lines.h"

#include <cerrno>
#include <string>

#include "cli/printable_text.h"
#include "survey/finding_text.h"

namespace polnex::cli {

int WriteFindingLines(std::FILE* err, std::string_view prefix, const JobSurvey& survey) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::string block, line;
  block.reserve(kBlock + 1024);
  int error = 0;
  auto flush = [&] {
    if (!block.empty() && std::fwrite(block.data(), 1, block.size(), err) != block.size() &&
        error == 0) {
      error = errno != 0 ? errno : EIO;
    }
    block.clear();
  };
  const std::string head = "polnex-convert: " + Printable(prefix) + "finding: ";
  for (const Finding& finding : survey.findings) {
    block += head;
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
    if (block.size() >= kBlock) flush();
  }
  flush();
  std::fflush(err);
  return error;
}

}  // namespace polnex::cli
