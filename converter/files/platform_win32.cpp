// The file edge's operations on Windows (platform.h), and the one translation of a
// Windows error number into what the user reads.
//
// Paths come in the system code page, as the rest of the program spells them, and are
// passed to the wide functions; a path longer than the old limit of 260 characters is
// made absolute and given the "\\?\" prefix that lifts it.
//
// A file the run holds is open with DELETE access and without sharing deletion: no
// other program, and no other run's sweep, can delete or rename it meanwhile, and the
// run itself renames and removes it through its handle.
#ifdef _WIN32

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "files/platform.h"

namespace polnex {

namespace {

struct WindowsReason {
  DWORD code;
  const char* reason;
};

constexpr WindowsReason kReasons[] = {
    {ERROR_FILE_NOT_FOUND, "the file does not exist"},
    {ERROR_PATH_NOT_FOUND, "the folder does not exist"},
    {ERROR_TOO_MANY_OPEN_FILES, "too many files are open"},
    {ERROR_ACCESS_DENIED, "you do not have permission"},
    {ERROR_NOT_ENOUGH_MEMORY, "there is not enough memory"},
    {ERROR_OUTOFMEMORY, "there is not enough memory"},
    {ERROR_INVALID_DRIVE, "the drive does not exist"},
    {ERROR_WRITE_PROTECT, "the disk is write-protected"},
    {ERROR_NOT_READY, "the drive is not ready"},
    {ERROR_CRC, "the disk reported an error"},
    {ERROR_SHARING_VIOLATION, "the file is open in another program"},
    {ERROR_LOCK_VIOLATION, "a part of the file is locked by another program"},
    {ERROR_HANDLE_DISK_FULL, "the disk is full"},
    {ERROR_DISK_FULL, "the disk is full"},
    {ERROR_BAD_NETPATH, "the network path cannot be reached"},
    {ERROR_BAD_NET_NAME, "the network path cannot be reached"},
    {ERROR_NETNAME_DELETED, "the network connection was lost"},
    {ERROR_FILE_EXISTS, "a file of this name is already there"},
    {ERROR_ALREADY_EXISTS, "a file of this name is already there"},
    {ERROR_INVALID_NAME, "it is not a valid file name"},
    {ERROR_BAD_PATHNAME, "it is not a valid file name"},
    {ERROR_DIRECTORY, "a part of the path is not a folder"},
    {ERROR_FILENAME_EXCED_RANGE, "the name is too long"},
    {ERROR_BAD_EXE_FORMAT, "it is not a Windows program"},
    {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, "your disk quota is used up"},
    {ERROR_IO_DEVICE, "the disk reported an error"},
    {ERROR_DEV_NOT_EXIST, "the drive is no longer there"},
};

// The system's own text for the number, in one line without its final full stop.
std::string SystemText(DWORD code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer), 0,
      nullptr);
  std::string text = length > 0 && buffer ? std::string(buffer, length) : std::string();
  if (buffer) LocalFree(buffer);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

}  // namespace

FileError WindowsFileError(std::string operation, std::string path, unsigned long code,
                           std::string reason) {
  if (reason.empty()) {
    for (const WindowsReason& known : kReasons) {
      if (known.code == code) reason = known.reason;
    }
  }
  std::string system_text = SystemText(code);
  if (reason.empty()) {
    reason = system_text.empty() ? "the system reported an error" : system_text;
    if (reason[0] >= 'A' && reason[0] <= 'Z' &&
        !(reason.size() > 1 && reason[1] >= 'A' && reason[1] <= 'Z')) {
      reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    }
    system_text.clear();
  }
  return FileError(std::move(operation), std::move(path), static_cast<int>(code), std::move(reason),
                   std::move(system_text));
}

namespace platform {

namespace {

HANDLE H(const OpenFile& file) { return reinterpret_cast<HANDLE>(file.handle_); }
void Hold(OpenFile& file, HANDLE handle) {
  file.Close();
  file.handle_ = reinterpret_cast<std::intptr_t>(handle);
}

Status Failed() {
  const DWORD code = GetLastError();
  return Status{static_cast<int>(code ? code : ERROR_GEN_FAILURE)};
}
Status Result(bool ok) { return ok ? Status{} : Failed(); }

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Narrow(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(length - 1), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// The path for the wide functions: as it is while it is short, else absolute with the
// prefix that lifts the length limit (which also turns off the cutting of trailing dots
// and blanks: the full path is normalised first).
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = Wide(path.empty() ? std::string(".") : path);
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) return wide;
  full.resize(got);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition,
            DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(SystemPath(name).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Renames the file a handle holds; the handle keeps it.
bool RenameHeld(HANDLE handle, const std::string& to, bool replace) {
  const std::wstring name = SystemPath(to);
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(bytes, 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.c_str(), name.size() * sizeof(wchar_t));
  return SetFileInformationByHandle(handle, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

// The file goes when its handle is closed, which is done here.
bool DeleteHeld(OpenFile& file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  const bool marked = SetFileInformationByHandle(H(file), FileDispositionInfo, &disposition,
                                                 sizeof disposition) != 0;
  const DWORD code = GetLastError();
  file.Close();
  SetLastError(code);
  return marked;
}

bool InUse(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

}  // namespace

bool AlreadyExists(Status status) {
  return status.code == ERROR_FILE_EXISTS || status.code == ERROR_ALREADY_EXISTS;
}
bool NotFound(Status status) {
  return status.code == ERROR_FILE_NOT_FOUND || status.code == ERROR_PATH_NOT_FOUND;
}

FileError Error(const std::string& operation, const std::string& path, Status status,
                const std::string& reason) {
  return WindowsFileError(operation, path, static_cast<unsigned long>(status.code), reason);
}

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void OpenFile::Close() noexcept {
  if (handle_ != kNone) CloseHandle(H(*this));
  handle_ = kNone;
}

Status CreateHeld(const std::string& name, OpenFile& file) {
  // Not marked hidden: the attribute would stay with the output put in place.
  const HANDLE handle =
      Open(name, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  Hold(file, handle);
  return {};
}

Status CreateNameless(const std::string&, OpenFile&) { return Status{ERROR_NOT_SUPPORTED}; }
Status GiveName(OpenFile&, const std::string&) { return Status{ERROR_NOT_SUPPORTED}; }

Status Write(OpenFile& file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!WriteFile(H(file), data, chunk, &done, nullptr)) return Failed();
    data += done;
    size -= done;
  }
  return {};
}

// The system's lazy writer already sends a file's written bytes on their way.
void StartWriteback(OpenFile&, std::uint64_t, std::uint64_t) {}

Status Sync(OpenFile& file) { return Result(FlushFileBuffers(H(file)) != 0); }

Status SyncFolder(const std::string&) { return {}; }

Status Identity(OpenFile& file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(H(file), &info)) return Failed();
  identity.device = info.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return {};
}

Status IdentityOf(const std::string& name, FileIdentity& identity) {
  OpenFile file;
  const HANDLE handle =
      Open(name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  Hold(file, handle);
  return Identity(file, identity);
}

Status ReadAll(OpenFile& file, std::string& text) {
  text.clear();
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(H(file), start, nullptr, FILE_BEGIN)) return Failed();
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(H(file), buffer, sizeof buffer, &got, nullptr)) return Failed();
    if (got == 0) return {};
    text.append(buffer, got);
  }
}

void SimulateNoHardLinksForTest(bool) {}

std::string FollowLinks(const std::string& path) { return path; }

void TakeOverPermissions(const std::string&, OpenFile&) {}

Found Look(const std::string& target, const std::string& path, const std::string& operation) {
  const DWORD attributes = GetFileAttributesW(SystemPath(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const Status status = Failed();
    if (NotFound(status)) return Found::kNothing;
    throw Error(operation, path, status);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw FileError(operation, path, EISDIR);
  return Found::kFile;
}

void MakeReplaceable(const std::string& target, const std::string& path, OpenFile&,
                     OpenFile& earlier) {
  const DWORD attributes = GetFileAttributesW(SystemPath(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    throw Error("replace", path, Status{ERROR_ACCESS_DENIED}, "the file is read-only");
  }
  // Held until it is moved aside and afterwards: a file another program has open cannot
  // be replaced, and says so here, before anything is.
  const HANDLE handle =
      Open(target, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
           FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) throw Error("replace", path, Failed());
  Hold(earlier, handle);
}

bool LinkAside(const std::string&, const std::string&, OpenFile&) {
  // A second name would share the held earlier file's handle rules: it is moved aside.
  return false;
}

Status MoveAside(OpenFile& earlier, const std::string&, const std::string& aside) {
  return Result(RenameHeld(H(earlier), aside, false));
}

Status Replace(OpenFile& file, const std::string&, const std::string& to) {
  return Result(RenameHeld(H(file), to, true));
}

Status PlaceIfAbsent(OpenFile& file, const std::string&, const std::string& to) {
  return Result(RenameHeld(H(file), to, false));
}

Status Remove(OpenFile& file, const std::string& name) {
  if (!file.IsOpen()) return RemoveName(name);
  return Result(DeleteHeld(file));
}

Status RemoveName(const std::string& name) {
  return Result(DeleteFileW(SystemPath(name).c_str()) != 0);
}

Status Rename(const std::string& from, const std::string& to) {
  return Result(MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                            MOVEFILE_REPLACE_EXISTING) != 0);
}

bool HoldIfAbandoned(const std::string& name, OpenFile& file) {
  // Nobody else may have it open at all: a running conversion holds its files.
  const HANDLE handle =
      Open(name, GENERIC_READ | DELETE, 0, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return false;
  Hold(file, handle);
  return true;
}

bool RemoveIfAbandoned(const std::string& name) {
  OpenFile file;
  return HoldIfAbandoned(name, file) && DeleteHeld(file);
}

NameLock::NameLock(std::string name) : NameLock(std::move(name), true) {}

std::unique_ptr<NameLock> NameLock::TryTake(const std::string& name) {
  std::unique_ptr<NameLock> lock(new NameLock(name, false));
  if (!lock->taken_) return nullptr;
  return lock;
}

NameLock::NameLock(std::string name, bool wait) : name_(std::move(name)) {
  // Taken by opening the file without sharing; while another run holds it, or the file
  // is still on its way out after the last holder let go, the open is refused: wait.
  for (int refused = 0;; ++refused) {
    const HANDLE handle =
        Open(name_, GENERIC_READ | GENERIC_WRITE | DELETE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
    if (handle != INVALID_HANDLE_VALUE) {
      Hold(file_, handle);
      taken_ = true;
      ReadAll(file_, previous_);
      return;
    }
    const DWORD code = GetLastError();
    // Access is refused for a file being deleted, which lasts a moment; for longer, it is
    // the folder's permissions.
    const bool busy = InUse(code) || (code == ERROR_ACCESS_DENIED && refused < 5000);
    if (!busy) throw Error("lock", name_, Status{static_cast<int>(code)});
    if (!wait) return;
    Sleep(refused < 100 ? 0 : 1);
  }
}

void NameLock::Note(const std::string& text) {
  if (!taken_) return;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(H(file_), start, nullptr, FILE_BEGIN) || !SetEndOfFile(H(file_))) return;
  Write(file_, text.data(), text.size());
}

NameLock::~NameLock() {
  if (taken_) DeleteHeld(file_);
}

StopSignalsHeld::StopSignalsHeld() {}
StopSignalsHeld::~StopSignalsHeld() {}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
  const HANDLE handle =
      Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) {
    const Status status = Failed();
    if (NotFound(status)) return std::nullopt;
    throw Error("open", path, status);
  }
  OpenFile file;
  Hold(file, handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) throw Error("read", path, Failed());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) throw FileError("read", path, EISDIR);
  if (GetFileType(handle) != FILE_TYPE_DISK)
    throw FileError("read", path, EINVAL, "it is a device, not a file");
  const std::uint64_t size =
      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  std::vector<std::uint8_t> bytes = BufferForFile(path, size);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t left = bytes.size() - got;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!::ReadFile(handle, bytes.data() + got, chunk, &n, nullptr))
      throw Error("read", path, Failed());
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':')
    pattern += '\\';
  const HANDLE search = FindFirstFileW(SystemPath(pattern + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0)
      names.push_back(Narrow(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

}  // namespace platform

}  // namespace polnex

#endif  // _WIN32
