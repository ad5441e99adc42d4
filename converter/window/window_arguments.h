#pragma once
// The window program's command line, the same on Linux and Windows: `polnex [FILE]`
// opens the job FILE (the menu entry's and Explorer's "Open with" hand the file over
// so), `--help` and `--version` answer without opening the window: on the terminal,
// or in a message box on Windows, where the window program has no console.

#include <string>
#include <vector>

namespace polnex::shell {

struct WindowArguments {
  enum class Action { OpenWindow, ShowHelp, ShowVersion, Refuse };
  Action action = Action::OpenWindow;
  std::string job;    // the job to open, empty for none
  std::string error;  // with Refuse: what is wrong, for the terminal
};

// `arguments` without the program's own name. Toolkit options (-style, -platform)
// have been taken out by the toolkit before.
WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments);

// The text of --help, naming the programs as the system calls them.
std::string WindowUsage();

}  // namespace polnex::shell
