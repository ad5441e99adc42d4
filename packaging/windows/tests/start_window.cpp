// Starts the installed window as the Start menu would and closes it again:
//   start-window.exe PROGRAM [--while COMMAND [ARGUMENT...]]
// With --while, COMMAND runs (and is waited for) while the window is open, and its
// exit status is printed on stdout as "while the window was open: exit status N".
// Exit status 0 when PROGRAM showed its window, showed no message box (a dialog of
// the class "#32770") from its start to its end, and ended with exit status 0
// after WM_CLOSE; otherwise 1, with the reason on stderr. A message box there
// means the window found no settings or could not write them back.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kStartLimitMs = 20000;
constexpr DWORD kSettleMs = 1500;
constexpr DWORD kCloseLimitMs = 20000;
constexpr DWORD kPollMs = 100;
constexpr DWORD kCommandLimitMs = 60000;

struct ProcessWindows {
  DWORD process_id = 0;
  HWND main = nullptr;
  HWND message_box = nullptr;
};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

BOOL CALLBACK Collect(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<ProcessWindows*>(param);
  DWORD owner_process = 0;
  GetWindowThreadProcessId(window, &owner_process);
  if (owner_process != found->process_id || !IsWindowVisible(window)) return TRUE;
  if (ClassOf(window) == L"#32770") {
    found->message_box = window;
  } else if (found->main == nullptr && GetWindow(window, GW_OWNER) == nullptr) {
    found->main = window;
  }
  return TRUE;
}

ProcessWindows Look(DWORD process_id) {
  ProcessWindows found;
  found.process_id = process_id;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The message box's caption and its text (the static control of every message box).
std::wstring Describe(HWND box) {
  std::wstring text = L"\"" + TextOf(box) + L"\"";
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) == L"Static" && !TextOf(child).empty()) {
      text += L": " + TextOf(child);
    }
  }
  return text;
}

int Fail(const PROCESS_INFORMATION& process, const std::wstring& reason) {
  std::fwprintf(stderr, L"start-window: %ls\n", reason.c_str());
  TerminateProcess(process.hProcess, 99);
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 1;
}

std::wstring ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result = text != nullptr ? text : L"";
  LocalFree(text);
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r')) result.pop_back();
  return result;
}

// Runs COMMAND (an argument with blanks quoted) and waits for it; its exit status, or -1 when it
// could not be started or did not end in time.
long RunWhileOpen(int argc, wchar_t** argv) {
  std::wstring command_line;
  for (int i = 0; i < argc; ++i) {
    if (!command_line.empty()) command_line += L' ';
    const std::wstring argument = argv[i];
    // Quoted only where a blank needs it: the setup reads /S as it is and /D= unquoted.
    if (argument.find(L' ') == std::wstring::npos || argument.rfind(L"/D=", 0) == 0) {
      command_line += argument;
    } else {
      command_line += L"\"" + argument + L"\"";
    }
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(argv[0], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    const DWORD code = GetLastError();
    std::fwprintf(stderr, L"start-window: cannot start \"%ls\": error %lu: %ls\n", argv[0],
                  static_cast<unsigned long>(code), ErrorText(code).c_str());
    return -1;
  }
  CloseHandle(process.hThread);
  long result = -1;
  if (WaitForSingleObject(process.hProcess, kCommandLimitMs) == WAIT_OBJECT_0) {
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    result = static_cast<long>(status);
  } else {
    std::fwprintf(stderr, L"start-window: \"%ls\" did not end within %lu s\n", argv[0],
                  static_cast<unsigned long>(kCommandLimitMs / 1000));
    TerminateProcess(process.hProcess, 99);
  }
  CloseHandle(process.hProcess);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool run_while_open = argc >= 4 && std::wstring(argv[2]) == L"--while";
  if (argc != 2 && !run_while_open) {
    std::fwprintf(stderr, L"usage: start-window.exe PROGRAM [--while COMMAND [ARGUMENT...]]\n");
    return 2;
  }
  const std::wstring program = argv[1];
  std::wstring command_line = L"\"" + program + L"\"";

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    const DWORD code = GetLastError();
    std::fwprintf(stderr, L"start-window: cannot start \"%ls\": error %lu: %ls\n", program.c_str(),
                  static_cast<unsigned long>(code), ErrorText(code).c_str());
    return 1;
  }
  WaitForInputIdle(process.hProcess, kStartLimitMs);

  // Up: the main window appears, and no message box within a while after it.
  HWND main = nullptr;
  DWORD main_seen_at = 0;
  for (DWORD waited = 0;; waited += kPollMs) {
    const ProcessWindows found = Look(process.dwProcessId);
    if (found.message_box != nullptr) {
      return Fail(process, L"the program showed a message box " + Describe(found.message_box));
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      DWORD status = 0;
      GetExitCodeProcess(process.hProcess, &status);
      return Fail(process, L"the program ended by itself, exit status " + std::to_wstring(status));
    }
    if (main == nullptr && found.main != nullptr) {
      main = found.main;
      main_seen_at = waited;
    }
    if (main != nullptr && waited - main_seen_at >= kSettleMs) break;
    if (waited >= kStartLimitMs) {
      return Fail(process, L"no window within " + std::to_wstring(kStartLimitMs / 1000) + L" s");
    }
    Sleep(kPollMs);
  }
  const std::wstring caption = TextOf(main);
  if (run_while_open) {
    const long status = RunWhileOpen(argc - 3, argv + 3);
    std::fwprintf(stdout, L"start-window: while the window was open: exit status %ld\n", status);
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      return Fail(process, L"the program ended while the command ran");
    }
  }

  // Down: WM_CLOSE ends the program, with no message box on the way.
  PostMessageW(main, WM_CLOSE, 0, 0);
  for (DWORD waited = 0; WaitForSingleObject(process.hProcess, kPollMs) != WAIT_OBJECT_0;
       waited += kPollMs) {
    const ProcessWindows found = Look(process.dwProcessId);
    if (found.message_box != nullptr) {
      return Fail(process,
                  L"the program showed a message box on closing " + Describe(found.message_box));
    }
    if (waited >= kCloseLimitMs) {
      return Fail(process, L"the program did not end within " +
                               std::to_wstring(kCloseLimitMs / 1000) + L" s of WM_CLOSE");
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (status != 0) {
    std::fwprintf(stderr, L"start-window: the program ended with exit status %lu\n",
                  static_cast<unsigned long>(status));
    return 1;
  }
  std::fwprintf(stdout, L"start-window: window \"%ls\" opened and closed, exit status 0\n",
                caption.c_str());
  return 0;
}
