/*
 * Turns the window program's command line into one action with an optional job or refusal text,
 * and builds the usage text. Parsing is a single left-to-right pass that stops at the first help,
 * version or refused argument, so order decides which wins.
 */
#include "window/window_arguments.h"

namespace polnex::shell {

// The list must not include the program name, which would be taken as the job.
WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments) {
  WindowArguments parsed;
  bool options_end = false;
  for (const std::string& argument : arguments) {
    // Only the first "--" is consumed; after it, "-- -h" yields a job named "-h".
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && (argument == "--help" || argument == "-h")) {
      parsed.action = WindowArguments::Action::ShowHelp;
      return parsed;
    } else if (!options_end && argument == "--version") {
      parsed.action = WindowArguments::Action::ShowVersion;
      // A job read earlier stays in the result; later arguments go unchecked.
      return parsed;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      // The size test lets a lone "-" through as a job.
      return {WindowArguments::Action::Refuse, "", "unknown option " + argument};
    } else if (!parsed.job.empty()) {
      return {WindowArguments::Action::Refuse, "", "one job at a time: " + argument};
    } else {
      parsed.job = argument;
    }
  }
  return parsed;
}

std::string WindowUsage() {
#ifdef _WIN32
  // Shown in a message box: the window program has no console.
  constexpr const char* kProgram = "polnex.exe";
  constexpr const char* kConverter = "polnex-convert.exe";
  constexpr const char* kFolder = " (the setup sets it)";
#else
  constexpr const char* kProgram = "polnex";
  constexpr const char* kConverter = "polnex-convert";
  constexpr const char* kFolder = "";
#endif
  // Starting from std::string makes each + a string concatenation; two char pointers cannot be
  // added.
  return std::string("Usage: ") + kProgram +
         " [FILE.hvd]\n"
         "Opens the POLNEX window, in which a job of the data collector is chosen,\n"
         "downloaded, converted into OBS and TRV files and its point features edited.\n"
         "With FILE.hvd the window opens with that job chosen.\n"
         "\n"
         "  --help     this text\n"
         "  --version  the version\n"
         "\n"
         "The installation folder is named by KYNE_POLNEX_DIR" +
         kFolder + "; " + kConverter + " converts\non the command line.\n";
}

}  // namespace polnex::shell
