// polnex-hold-file.exe (not shipped): plays the other program that has a job's output in
// its hands while a conversion runs, for the tests under wine (windows/).
//
//   polnex-hold-file.exe open FILE PROGRAM [ARGS...]      FILE open without any sharing
//   polnex-hold-file.exe read-only FILE PROGRAM [ARGS...] FILE marked read-only
//
// runs PROGRAM with ARGS while it holds FILE so, lets it go afterwards (the read-only
// mark is taken off again) and exits with PROGRAM's exit status; 125 when it cannot
// do its part.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One argument as a program's start-up code reads it back.
void AppendQuoted(std::string& line, const char* argument) {
  line += '"';
  std::size_t backslashes = 0;
  for (const char* c = argument; *c; ++c) {
    if (*c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(*c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    line += *c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: polnex-hold-file open|read-only FILE PROGRAM [ARGS...]\n");
    return 125;
  }
  const bool read_only = std::strcmp(argv[1], "read-only") == 0;
  const char* file = argv[2];
  HANDLE held = INVALID_HANDLE_VALUE;
  DWORD attributes = 0;
  if (read_only) {
    attributes = GetFileAttributesA(file);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !SetFileAttributesA(file, attributes | FILE_ATTRIBUTE_READONLY)) {
      std::fprintf(stderr, "cannot mark %s read-only (error %lu)\n", file, GetLastError());
      return 125;
    }
  } else {
    held = CreateFileA(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "cannot open %s (error %lu)\n", file, GetLastError());
      return 125;
    }
  }

  std::string line;
  for (int i = 3; i < argc; ++i) {
    if (i > 3) line += ' ';
    AppendQuoted(line, argv[i]);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  DWORD status = 125;
  if (CreateProcessA(argv[3], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    std::fprintf(stderr, "cannot start %s (error %lu)\n", argv[3], GetLastError());
  }

  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  if (read_only) SetFileAttributesA(file, attributes);
  return static_cast<int>(status);
}
