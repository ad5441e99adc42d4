// The window program's command line.
#include "window/window_arguments.h"

#include <gtest/gtest.h>

namespace polnex::shell {
namespace {

using Action = WindowArguments::Action;

// Each row of the table gives the arguments after the program name and the exact result. A bare
// "--" ends the options, so "-odd name.hvd" counts as a job although it starts with a dash.
TEST(WindowArguments, AJobHelpVersionAndWhatIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string job;
    std::string error;
  };
  const Case cases[] = {
      {{}, Action::OpenWindow, "", ""},
      {{"/jobs/SR12-A.hvd"}, Action::OpenWindow, "/jobs/SR12-A.hvd", ""},
      {{"--", "-odd name.hvd"}, Action::OpenWindow, "-odd name.hvd", ""},
      {{"--help"}, Action::ShowHelp, "", ""},
      {{"/jobs/A.hvd", "-h"}, Action::ShowHelp, "", ""},
      {{"--version"}, Action::ShowVersion, "", ""},
      {{"--metric"}, Action::Refuse, "", "unknown option --metric"},
      {{"A.hvd", "B.hvd"}, Action::Refuse, "", "one job at a time: B.hvd"},
  };
  for (const Case& c : cases) {
    const WindowArguments parsed = ParseWindowArguments(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    // A row that asks for help leaves the job unchecked, so the parser may keep or drop the path
    // in front of "-h".
    if (c.action != Action::ShowHelp) {
      EXPECT_EQ(parsed.job, c.job);
    }
    EXPECT_EQ(parsed.error, c.error);
  }
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(WindowUsage().rfind("Usage: polnex [FILE.hvd]\n", 0), 0u);
}

}  // namespace
}  // namespace polnex::shell
