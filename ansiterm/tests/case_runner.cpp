/*
 * Plays one terminal case through a module's function table and collects what came of it. One or
 * two emulators are opened, each on its own recorder slot; the steps run in order, and the calls
 * each one caused are joined into a trace per emulator. Option mismatches and bad results are
 * gathered as text, while comparing the traces is left to the caller. The recorder is shared, so
 * it is emptied between steps and runs must not overlap.
 */
#include "case_runner.h"

#include "recording_host.h"

namespace ansiterm_test {

bool same_config(const TermConfig& a, const TermConfig& b) {
  return a.fAutoNewLine == b.fAutoNewLine && a.fLocalEcho == b.fLocalEcho &&
         a.fAutoWrap == b.fAutoWrap;
}

std::string describe(const TermConfig& c) {
  std::string out = "{";
  out += std::to_string(c.fAutoNewLine) + ",";
  out += std::to_string(c.fLocalEcho) + ",";
  out += std::to_string(c.fAutoWrap) + "}";
  return out;
}

CaseOutcome run_case(const ModuleApi& api, const TermCase& c) {
  CaseOutcome out;
  HANDLE h[2] = {nullptr, nullptr};
  for (int i = 0; i < c.emulators && i < 2; ++i) {
    const std::optional<TermConfig>& cfg = i == 0 ? c.config : c.config2;
    const TermCallbacks table = Recorder::callbacks(i);
    h[i] = api.OpenTerm(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + i)),
                        cfg ? &*cfg : nullptr, &table);
    if (h[i] == nullptr) out.problems.push_back("OpenTerm returned null");
  }
  // Drops the calls made while opening, so a trace starts with the first step.
  Recorder::clear();
  if (!out.problems.empty()) return out;

  std::string kept[2];
  for (const Step& s : c.steps) {
    const int e = s.emulator;
    std::int32_t result = 0;
    switch (s.kind) {
      case Step::Kind::Write:
        result = api.WriteTerm(h[e], s.bytes.data(), s.count, s.literal);
        break;
      case Step::Kind::Char: result = api.ProcessTermChar(h[e], s.value); break;
      case Step::Kind::Key: result = api.ProcessTermKey(h[e], s.value); break;
    }
    if (result != 0)
      out.problems.push_back("an export returned the unlock result " + std::to_string(result));
    // A quiet step brings the emulator into position: its result is checked, but its calls stay
    // out of the trace.
    if (s.quiet) {
      Recorder::clear(e);
    } else {
      const std::string t = Recorder::trace(e);
      // The separator goes only between two non-empty parts, so a step without calls leaves no
      // mark.
      if (!kept[e].empty() && !t.empty()) kept[e] += " | ";
      kept[e] += t;
      Recorder::clear(e);
    }
  }
  for (int i = 0; i < c.emulators && i < 2; ++i) {
    out.trace[i] = kept[i];
    // The options must be read before CloseTerm frees the record.
    if (api.GetTermConfig(h[i], &out.config[i]) != 1)
      out.problems.push_back("GetTermConfig failed");
    if (api.CloseTerm(h[i]) != nullptr)
      out.problems.push_back("CloseTerm did not free the emulator");
  }
  if (c.expectConfig && !same_config(out.config[0], *c.expectConfig))
    out.problems.push_back("options " + describe(out.config[0]) + ", expected " +
                           describe(*c.expectConfig));
  if (c.expectConfig2 && !same_config(out.config[1], *c.expectConfig2))
    out.problems.push_back("second emulator's options " + describe(out.config[1]) + ", expected " +
                           describe(*c.expectConfig2));
  Recorder::clear();
  return out;
}

}  // namespace ansiterm_test
