#pragma once
// A run context in memory for the tests of one phase: both output files go to
// strings, the progress display is recorded, and the options are the window's
// defaults (prefix S, curve code "*", run suffix "-99", TRV wanted).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "formats/column_writer.h"
#include "formats/output_sink.h"
#include "core/progress.h"
#include "core/run_context.h"

namespace polnex::testing {

class RecordedProgress final : public ProgressSink {
 public:
  void SetLabel(std::string_view label) override { labels.emplace_back(label); }
  void SetPercent(float percent) override { percents.push_back(percent); }
  std::vector<std::string> labels;
  std::vector<float> percents;
};

// Splits written text at CR LF; every line of the files must end with CR LF, so a
// missing line end shows up as a last line that is not empty.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  if (from != text.size()) lines.push_back(text.substr(from) + "<no line end>");
  return lines;
}

// "·" stands for a blank in expected lines, so their columns can be counted.
inline std::string Blanks(std::string_view dotted) {
  std::string out;
  for (std::size_t i = 0; i < dotted.size(); ++i) {
    if (dotted.compare(i, 2, "\xC2\xB7") == 0) {
      out.push_back(' ');
      ++i;
    } else {
      out.push_back(dotted[i]);
    }
  }
  return out;
}

inline std::vector<std::string> Blanks(std::initializer_list<std::string_view> dotted) {
  std::vector<std::string> out;
  for (std::string_view line : dotted) out.push_back(Blanks(line));
  return out;
}

struct PhaseRun {
  PhaseRun() : obs_writer(obs_sink), trv_writer(trv_sink), ctx(job, options, progress, clock) {
    options.TrvWanted = true;
    ctx.obs = &obs_writer;
    ctx.trv = &trv_writer;
  }

  void ObsOnly() {
    options.TrvWanted = false;
    ctx.trv = nullptr;
  }

  std::vector<std::string> ObsLines() {
    obs_writer.Flush();
    return Lines(obs_sink.Text());
  }
  std::vector<std::string> TrvLines() {
    trv_writer.Flush();
    return Lines(trv_sink.Text());
  }
  std::string TrvText() {
    trv_writer.Flush();
    return trv_sink.Text();
  }

  Job job;
  RunOptions options;
  RecordedProgress progress;
  FixedClock clock{LocalTime{2004, 3, 1, 14, 5, 9}};
  StringSink obs_sink, trv_sink;
  ColumnWriter obs_writer, trv_writer;
  RunContext ctx;
};

}  // namespace polnex::testing
