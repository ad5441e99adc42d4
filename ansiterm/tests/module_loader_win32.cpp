// Binds the module's exports with LoadLibraryA/GetProcAddress, by name.
#include "module_api.h"

#include <windows.h>

namespace ansiterm_test {
namespace {

template <typename Fn>
bool bind(HMODULE lib, const char* name, Fn& out, std::string& error) {
  // Through the function type that matches every other one.
  out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, name)));
  // error is written only on a miss, so a successful bind leaves the caller's string as it was.
  if (out == nullptr) error = std::string("missing export ") + name;
  return out != nullptr;
}

}  // namespace

bool load_module(const std::string& path, ModuleApi& api, std::string& error) {
  HMODULE lib = LoadLibraryA(path.c_str());
  if (lib == nullptr) {
    // GetLastError reports the thread's latest error code, so no other system call may come
    // between the failed load and this read.
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return false;
  }
  // Evaluation runs left to right and stops at the first failure, so error holds a single name and
  // the fields after it are not assigned.
  return bind(lib, "OpenTerm", api.OpenTerm, error) &&
         bind(lib, "WriteTerm", api.WriteTerm, error) &&
         bind(lib, "CloseTerm", api.CloseTerm, error) &&
         bind(lib, "GetTermConfig", api.GetTermConfig, error) &&
         bind(lib, "ProcessTermChar", api.ProcessTermChar, error) &&
         bind(lib, "ProcessTermKey", api.ProcessTermKey, error) &&
         bind(lib, "SetupTerm", api.SetupTerm, error) &&
         bind(lib, "TermDlgProc", api.TermDlgProc, error);
}

}  // namespace ansiterm_test
