// The module's eight exports as a test host binds them from the loaded library.
#ifndef ANSITERM_TESTS_MODULE_API_H
#define ANSITERM_TESTS_MODULE_API_H

#include "ansiterm.h"

#include <string>

namespace ansiterm_test {

struct ModuleApi {
  OpenTermProc OpenTerm = nullptr;
  WriteTermProc WriteTerm = nullptr;
  CloseTermProc CloseTerm = nullptr;
  GetTermConfigProc GetTermConfig = nullptr;
  ProcessTermCharProc ProcessTermChar = nullptr;
  ProcessTermKeyProc ProcessTermKey = nullptr;
  SetupTermProc SetupTerm = nullptr;
  TermDlgProcProc TermDlgProc = nullptr;
};

// Loads the module file at `path` and binds every export by name; false with a
// reason in `error` when the file or an export is missing. The library stays
// loaded for the life of the process.
bool load_module(const std::string& path, ModuleApi& api, std::string& error);

}  // namespace ansiterm_test

#endif
