// ansiterm-host: loads the terminal module from a path, feeds it a file (or the
// standard input) as bytes received from the line, and prints the final 80x25
// screen as text or, with --html, as an HTML page with the colours.
#include "ansiterm.h"
#include "render.h"
#include "screen.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: ansiterm-host [--html] [--no-wrap] [--auto-newline] [--show-sent] MODULE [FILE]\n"
    "  MODULE  path of ansiterm.trm\n"
    "  FILE    bytes received from the line; standard input when absent or \"-\"\n";

struct Module {
  void* lib = nullptr;
  OpenTermProc open = nullptr;
  WriteTermProc write = nullptr;
  CloseTermProc close = nullptr;
};

template <typename Fn>
bool bind(void* lib, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(dlsym(lib, name));
  if (out == nullptr) std::cerr << "ansiterm-host: the module has no export " << name << "\n";
  return out != nullptr;
}

bool load(const std::string& path, Module& m) {
  // A bare name would be looked up on the library search path; load that file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  m.lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m.lib == nullptr) {
    std::cerr << "ansiterm-host: cannot load " << path << ": " << dlerror() << "\n";
    return false;
  }
  return bind(m.lib, "OpenTerm", m.open) && bind(m.lib, "WriteTerm", m.write) &&
         bind(m.lib, "CloseTerm", m.close);
}

// The whole of a file or of the standard input (`path` empty), or the system's error
// number of what failed: a folder or an unreadable file is an error, not an empty line.
int readAll(const std::string& path, std::string& bytes) {
  std::FILE* in = path.empty() ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) return errno != 0 ? errno : EIO;
  char block[65536];
  int error = 0;
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(block, 1, sizeof block, in);
    bytes.append(block, n);
    if (n < sizeof block) {
      if (std::ferror(in)) error = errno != 0 ? errno : EIO;
      break;
    }
  }
  if (in != stdin) std::fclose(in);
  return error;
}

std::string escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool html = false, showSent = false;
  TermConfig config{0, 0, 1};
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--html")
      html = true;
    else if (a == "--no-wrap")
      config.fAutoWrap = 0;
    else if (a == "--auto-newline")
      config.fAutoNewLine = 1;
    else if (a == "--show-sent")
      showSent = true;
    else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      std::cerr << kUsage;
      return 2;
    } else
      args.push_back(a);
  }
  if (args.empty() || args.size() > 2) {
    std::cerr << kUsage;
    return 2;
  }

  std::string input;
  const std::string source = args.size() == 1 || args[1] == "-" ? "" : args[1];
  if (const int error = readAll(source, input); error != 0) {
    std::cerr << "ansiterm-host: cannot read " << (source.empty() ? "the standard input" : source)
              << ": " << std::strerror(error) << " (error " << error << ")\n";
    return 1;
  }

  Module m;
  if (!load(args[0], m)) return 1;

  ansiterm_host::Screen screen;
  ansiterm_host::ScreenBinding::current = &screen;
  const TermCallbacks callbacks = ansiterm_host::ScreenBinding::table();
  HANDLE h = m.open(nullptr, &config, &callbacks);
  if (h == nullptr) {
    std::cerr << "ansiterm-host: the module could not open an emulator\n";
    return 1;
  }
  // Feed the bytes in blocks, as a line delivers them.
  constexpr std::size_t kBlock = 4096;
  for (std::size_t off = 0; off < input.size(); off += kBlock) {
    const std::size_t n = std::min(kBlock, input.size() - off);
    m.write(h, input.data() + off, static_cast<int32_t>(n), 0);
  }
  if (input.empty()) m.write(h, "", 0, 0);
  m.close(h);

  std::cout << (html ? ansiterm_host::to_html(screen) : ansiterm_host::to_text(screen));
  if (showSent) std::cerr << "sent: " << escaped(screen.sent()) << "\n";
  dlclose(m.lib);
  return 0;
}
