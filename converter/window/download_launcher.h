#pragma once
// The Download button's work: the project folder gets its own copy of the
// communications program's settings file, "server.pvx", and the communications
// program is started on that copy, so the files it receives from the data collector
// land in the project folder. POLNEX neither waits for the program nor watches it.
//
// Directory values end in their separator ("\" on Windows, "/" here) and names are
// appended directly, as the settings file and the file selection hand them over; a
// communications folder typed without its closing separator gets one.
//
// Toolkit-free: the window calls DownLoad() and shows a FileError in its error report.

#include <string>
#include <vector>

namespace polnex {

// The communications program's directory and settings file name (settings-file
// lines 2 and 3), and the project folder of the chosen job (empty before any choice:
// the copy then goes to the current folder).
struct DownloadSettings {
  std::string CommDir;
  std::string CommSettingsName;
  std::string ProjectDir;
};

struct DownloadPaths {
  std::string SourceSettings;   // CommDir + CommSettingsName
  std::string ProjectSettings;  // ProjectDir + "server.pvx", whatever the source's name
  std::string Program;          // CommDir + "pavlux.exe"
  std::string ProgramDir = {};  // CommDir, ending in its separator: the program starts there
};

DownloadPaths DownloadPathsFor(const DownloadSettings& settings);

// Copies the source settings file to the project settings file when no file is there
// yet; an existing copy is kept even when the source has changed since (the user may
// have adjusted it for this project). The copy appears complete or not at all, so a
// failed copy cannot leave a truncated file that later clicks would keep.
// Returns true when it copied. Throws FileError.
bool EnsureProjectSettings(const DownloadPaths& paths);

// Starts `program` as a separate process in `folder` (the current one when empty)
// with `arguments` as its arguments, each passed on unchanged (no shell is involved,
// so blanks and shell characters in a folder name reach the program as they are), and
// returns without waiting. Throws FileError("start", program, ...) when the program
// cannot be started.
void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder);

// The whole click: EnsureProjectSettings, then the program, in its own folder, with
// the project settings file's path as its one argument. When the program cannot be
// started, a copy this click made is removed again. Throws FileError.
void DownLoad(const DownloadSettings& settings);

// A Windows command line that the program's start-up code splits back into exactly
// `program` and `arguments` (quotes where an argument has blanks, tabs or quotes, and
// backslashes doubled only where they precede a quote).
std::string WindowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments);

}  // namespace polnex
