// Runs one terminal case against a loaded module through the recording host.
#ifndef ANSITERM_TESTS_CASE_RUNNER_H
#define ANSITERM_TESTS_CASE_RUNNER_H

#include "module_api.h"
#include "term_cases.h"

#include <string>
#include <vector>

namespace ansiterm_test {

struct CaseOutcome {
  std::string trace[2];
  TermConfig config[2] = {};
  std::vector<std::string> problems;  // anything but the traces that went wrong
};

CaseOutcome run_case(const ModuleApi& api, const TermCase& c);

bool same_config(const TermConfig& a, const TermConfig& b);
std::string describe(const TermConfig& c);

}  // namespace ansiterm_test

#endif
