#pragma once
// The window program's command line: `polnex [FILE]` opens the job FILE (the menu
// entry's "Open with" hands the file over so), `--help` and `--version` answer on the
// terminal without opening the window.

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

// The text of --help.
std::string WindowUsage();

}  // namespace polnex::shell
