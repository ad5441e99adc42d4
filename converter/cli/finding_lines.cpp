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
  for (const Finding& finding : survey.findings) {
    line.clear();
    AppendFindingLine(line, finding);
    block += "polnex-convert: ";
    AppendPrintable(block, prefix);
    block += "finding: ";
    AppendPrintable(block, line);
    block += '\n';
    if (block.size() >= kBlock) flush();
  }
  flush();
  std::fflush(err);
  return error;
}

}  // namespace polnex::cli
