// Binds the module's exports with dlopen/dlsym.
#include "module_api.h"

#include <dlfcn.h>

namespace ansiterm_test {
namespace {

// Fn is deduced from the ModuleApi field passed as out, so the field's declared type decides the
// cast and must agree with the export.
template <typename Fn>
bool bind(void* lib, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(dlsym(lib, name));
  if (out == nullptr) error = std::string("missing export ") + name;
  return out != nullptr;
}

}  // namespace

bool load_module(const std::string& path, ModuleApi& api, std::string& error) {
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    // dlerror clears its message when read, so it is called once and the pointer kept.
    const char* why = dlerror();
    error = why ? why : "dlopen failed";
    return false;
  }
  // The chain stops at the first missing export: error names that one, and later fields of api
  // stay untouched.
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
