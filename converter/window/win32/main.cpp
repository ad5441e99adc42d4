// polnex.exe: the window in which a field crew picks a job, converts it, edits its
// point features and reads the help, on the system's own controls.
//   polnex.exe [FILE.hvd]   opens the window with that job chosen ("Open with")
//   polnex.exe --help | --version
// A program of the windows subsystem has no console to write to: the help, the
// version and a refused command line are shown in a message box.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "files/interrupt.h"
#include "polnex_version.h"
#include "window/win32/main_window.h"
#include "window/window_arguments.h"

namespace {

// The program's arguments in the system's code page, as the window takes every path.
std::vector<std::string> CommandArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
    argument.resize(argument.size() - 1);
    arguments.push_back(argument);
  }
  LocalFree(wide);
  return arguments;
}

// A job named relative to the folder the program was started in.
std::string FullPath(const std::string& path) {
  const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::string full(size, '\0');
  const DWORD written = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*command_line*/, int show) {
  using polnex::shell::WindowArguments;
  const WindowArguments parsed = polnex::shell::ParseWindowArguments(CommandArguments());
  switch (parsed.action) {
    case WindowArguments::Action::ShowHelp:
      MessageBoxA(nullptr, polnex::shell::WindowUsage().c_str(), "POLNEX",
                  MB_OK | MB_ICONINFORMATION);
      return 0;
    case WindowArguments::Action::ShowVersion:
      MessageBoxA(nullptr, "POLNEX " POLNEX_VERSION, "POLNEX", MB_OK | MB_ICONINFORMATION);
      return 0;
    case WindowArguments::Action::Refuse: {
      const std::string text =
          "polnex.exe: " + parsed.error + "\n\n" + polnex::shell::WindowUsage();
      MessageBoxA(nullptr, text.c_str(), "POLNEX", MB_OK | MB_ICONERROR);
      return 2;
    }
    case WindowArguments::Action::OpenWindow: break;
  }

  // A conversion stopped from outside leaves no temporary file beside its outputs.
  polnex::InstallInterruptCleanup();
  polnex::shell::MainWindow window(instance);
  window.Form().Form_Load();
  ShowWindow(window.Handle(), show);
  UpdateWindow(window.Handle());
  if (!parsed.job.empty()) window.Form().OpenJob(FullPath(parsed.job));
  return window.RunMessageLoop();
}
