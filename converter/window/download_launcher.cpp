#include "window/download_launcher.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "files/file_error.h"
#include "files/file_io.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;
#endif

namespace polnex {

namespace {

constexpr std::string_view kProjectSettingsName = "server.pvx";
constexpr std::string_view kProgramName = "pavlux.exe";

// One argument as the program's start-up code reads it back: inside quotes, a run
// of backslashes is literal unless a quote follows it, where it must be doubled.
void AppendQuotedArgument(std::string& line, const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += argument;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

}  // namespace

// The communications program's folder as a folder: a line 2 typed by hand without
// its closing separator ("/opt/pavlux") names the same folder.
std::string CommFolder(const std::string& dir) {
  if (dir.empty()) return dir;
  const char last = dir.back();
#ifdef _WIN32
  if (last == '\\' || last == '/' || (dir.size() == 2 && last == ':')) return dir;
  return dir + '\\';
#else
  if (last == '/') return dir;
  return dir + '/';
#endif
}

DownloadPaths DownloadPathsFor(const DownloadSettings& settings) {
  const std::string comm_dir = CommFolder(settings.CommDir);
  DownloadPaths paths;
  paths.SourceSettings = comm_dir + settings.CommSettingsName;
  paths.ProjectSettings = settings.ProjectDir + std::string(kProjectSettingsName);
  paths.Program = comm_dir + std::string(kProgramName);
  paths.ProgramDir = comm_dir;
  return paths;
}

bool EnsureProjectSettings(const DownloadPaths& paths) {
  if (FileExists(paths.ProjectSettings)) return false;
  const std::vector<std::uint8_t> content = ReadWholeFile(paths.SourceSettings);
  AtomicFile copy(paths.ProjectSettings);
  copy.Write(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
  copy.Commit();
  return true;
}

std::string WindowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments) {
  // The program name is read up to the next quote without any escaping, and a
  // Windows path holds no quotes, so quoting it whole is always right.
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : arguments) {
    line += ' ';
    AppendQuotedArgument(line, argument);
  }
  return line;
}

#ifdef _WIN32

void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder) {
  std::string command_line = WindowsCommandLine(program, arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // The program is named explicitly, so no search along the path can pick another one.
  if (!CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    throw WindowsFileError("start", program, GetLastError());
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

#else

void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder) {
  std::vector<std::string> texts;
  texts.reserve(arguments.size() + 1);
  texts.push_back(program);
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  // posix_spawn (not posix_spawnp): the program is the one at this path, never one
  // found along PATH. It reports a program that cannot be run as its result.
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw FileError("start", program, error);
  // Nobody waits for the communications program; a small watcher collects its exit
  // status when it ends so that it does not linger as a finished process.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

#endif

void DownLoad(const DownloadSettings& settings) {
  const DownloadPaths paths = DownloadPathsFor(settings);
  const bool copied = EnsureProjectSettings(paths);
  try {
    // In its own folder, where it finds its modules and its other settings.
    StartProgram(paths.Program, {paths.ProjectSettings}, paths.ProgramDir);
  } catch (const FileError&) {
    // A copy made for a start that failed would be kept by every later click, even
    // after the source was put right.
    if (copied) std::remove(paths.ProjectSettings.c_str());
    throw;
  }
}

}  // namespace polnex
