#pragma once
// Outside programs a test runs: the readers the exports are read back with (xmllint
// and the LandXML 1.2 schema, Debian's python3 with ezdxf, GDAL's ogrinfo). A test
// whose program or schema is missing skips, saying which.

#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace polnex::testing {

struct ProgramRun {
  int status = -1;     // the exit status; -1 when it did not exit
  std::string output;  // its standard output and error
};

inline ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t size;
  while ((size = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, size);
  const int status = pclose(pipe);
  if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

inline bool HaveProgram(const std::string& name) {
  return RunProgram("command -v " + name + " >/dev/null").status == 0;
}

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The published LandXML 1.2 schema, kept beside the source tree (its parent's
// shared/landxml/); a plain clone of the repository may not have it.
inline std::filesystem::path LandXmlSchema() {
  return std::filesystem::path(POLNEX_SOURCE_DIR).parent_path() / "shared" / "landxml" /
         "LandXML-1.2.xsd";
}

// Debian's python3, which has python3-ezdxf; a python3 of the user's own earlier on
// the PATH may not.
inline std::string DebianPython() { return "/usr/bin/python3"; }

// The bytes of a text as hexadecimal digits, as the readers' scripts print texts.
inline std::string Hex(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : text) {
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// The readers' scripts of the exports' tests.
inline std::string ExportReaders() {
  return std::string(POLNEX_SOURCE_DIR) + "/converter/exports/tests";
}

}  // namespace polnex::testing
