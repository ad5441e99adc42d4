// Prints one value of the current user's registry, for the setup's tests:
//   reg-value.exe SUBKEY [NAME]
// Without NAME (or with an empty one) the key's default value.
// A text value is written as UTF-8 (so that folder names outside ASCII reach the
// test as they are), a DWORD in decimal, each without a line end. Exit status 1
// when the key or the value is missing, 2 on a wrong call.
#include <windows.h>

#include <string>
#include <vector>

namespace {

void WriteOut(const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    WriteOut("usage: reg-value.exe SUBKEY [NAME]\n");
    return 2;
  }
  const wchar_t* name = argc == 3 ? argv[2] : nullptr;
  DWORD type = 0;
  DWORD size = 0;
  const DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
  if (RegGetValueW(HKEY_CURRENT_USER, argv[1], name, flags, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return 1;
  }
  std::vector<BYTE> data(size + sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, argv[1], name, flags, &type, data.data(), &size) !=
      ERROR_SUCCESS) {
    return 1;
  }
  if (type == REG_DWORD) {
    DWORD value = 0;
    CopyMemory(&value, data.data(), sizeof value);
    WriteOut(std::to_string(value));
  } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    WriteOut(Utf8(text));
  } else {
    WriteOut("(value of type " + std::to_string(type) + ")");
  }
  return 0;
}
