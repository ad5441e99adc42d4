#include "files/output_set.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>

#include "files/file_error.h"
#include "files/interrupt.h"
#include "files/platform.h"

namespace polnex {

namespace {

using platform::FolderOf;
using platform::OpenFile;

constexpr std::size_t kBufferBytes = 1 << 16;
constexpr const char* kPrefix = ".polnex-";
constexpr std::size_t kIdLength = 8;
constexpr std::size_t kLockIdLength = 16;

std::string RandomId() {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{
      std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32)};
  std::string id(kIdLength, 'a');
  for (char& c : id) c = kDigits[generator() % 36];
  return id;
}

// The lock of every output of one name in one folder, whatever its extensions: the
// outputs of a job share it (SR12-A.obs, SR12-A.TRV, SR12-A.pf). Case is ignored, as
// Windows and memory cards ignore it.
std::string LockName(const std::string& target) {
  const std::string folder = FolderOf(target);
  std::string stem = target.substr(folder.size());
  const std::size_t dot = stem.find('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : stem) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(kLockIdLength, '0');
  for (std::size_t i = 0; i < kLockIdLength; ++i) id[i] = kHex[(hash >> (4 * i)) & 15];
  return folder + kPrefix + id + ".lck";
}

// The locks this thread holds, by name: a set of a thread that already holds its
// outputs' lock does not wait for itself.
thread_local std::vector<std::string> t_held_locks;

bool IsIdChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A name only this program makes: ".polnex-" and eight letters or digits with ".tmp"
// (an output being written) or ".old" (an earlier output kept aside), or sixteen with
// ".lck" (the lock of a job's outputs).
bool IsOurName(const std::string& name) {
  const std::size_t prefix = std::strlen(kPrefix);
  if (name.compare(0, prefix, kPrefix) != 0) return false;
  const std::size_t id = name.size() >= prefix + 4 ? name.size() - prefix - 4 : 0;
  if (id != kIdLength && id != kLockIdLength) return false;
  for (std::size_t i = prefix; i < prefix + id; ++i) {
    if (!IsIdChar(name[i])) return false;
  }
  const std::string ending = name.substr(prefix + id);
  return id == kIdLength ? ending == ".tmp" || ending == ".old" : ending == ".lck";
}

}  // namespace

struct OutputSet::Entry final : OutputSink {
  std::string path;    // as the run names it, for messages and the result
  std::string target;  // the file replaced: `path`, or where a symbolic link leads
  std::string folder;
  Placement placement = Placement::kReplace;
  OpenFile file;  // the new output
  bool nameless = false;
  std::string id;
  std::string temp;  // the temporary file's name while it has one
  int temp_slot = -1;
  OpenFile earlier;       // the earlier file, held where the system needs it, then kept aside
  std::string backup;     // the replaced file, kept aside until every output is in place
  bool stranded = false;  // could not be put back: the kept-aside file is all there is
  bool had_earlier = false;
  bool kept = false;
  bool placed = false;
  std::string buffer;

  // A hidden file of this output in its folder under its current id: the temporary
  // file (".tmp") or the replaced file kept aside (".old").
  std::string HiddenName(const char* ending) const { return folder + kPrefix + id + ending; }

  void Write(std::string_view bytes) override {
    try {
      if (buffer.size() + bytes.size() > kBufferBytes) Flush();
      if (bytes.size() >= kBufferBytes) {
        WriteThrough(bytes.data(), bytes.size());
      } else {
        buffer.append(bytes);
      }
    } catch (const std::bad_alloc&) {
      throw FileError("write", path, ENOMEM);
    }
  }

  void Flush() {
    WriteThrough(buffer.data(), buffer.size());
    buffer.clear();
  }

  void WriteThrough(const char* data, std::size_t size) {
    if (const platform::Status status = platform::Write(file, data, size); !status.ok())
      throw platform::Error("write", path, status);
  }

  void ForgetTemp() noexcept {
    UnregisterTemporaryFile(temp_slot);
    temp_slot = -1;
    temp.clear();
  }

  // The new output goes, wherever it is: its temporary name, or its place when a set
  // that failed takes it back.
  void RemoveTemp() noexcept {
    if (!temp.empty()) {
      UnregisterTemporaryFile(temp_slot);
      temp_slot = -1;
      platform::Remove(file, temp);
      temp.clear();
    }
    file.Close();
  }

  void RemoveBackup() noexcept {
    if (!backup.empty() && !stranded) {
      platform::Remove(earlier, backup);
      backup.clear();
    }
    earlier.Close();
  }
};

namespace {

using Entry = OutputSet::Entry;

// Creates the temporary file of `e` in its folder.
void OpenTemporary(Entry& e) {
  if (platform::CreateNameless(e.folder, e.file).ok()) {
    e.nameless = true;
    e.id = RandomId();
    return;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    e.id = RandomId();
    const std::string name = e.HiddenName(".tmp");
    const platform::Status status = platform::CreateHeld(name, e.file);
    if (platform::AlreadyExists(status)) continue;
    if (!status.ok()) throw platform::Error("write", e.path, status);
    e.temp = name;
    e.temp_slot = RegisterTemporaryFile(name);
    return;
  }
  throw FileError("write", e.path, EEXIST);
}

// The checks before anything is replaced; false when a kCreateIfAbsent output finds
// a file there already.
bool Prepare(Entry& e) {
  e.had_earlier = platform::Look(e.target, e.path, "replace") == platform::Found::kFile;
  if (e.had_earlier) {
    if (e.placement == OutputSet::Placement::kCreateIfAbsent) return false;
    platform::MakeReplaceable(e.target, e.path, e.file, e.earlier);
  }
  if (e.placement == OutputSet::Placement::kReplace && e.nameless) {
    // A replacing rename needs a name to rename from.
    for (int attempt = 0;; ++attempt) {
      const std::string name = e.HiddenName(".tmp");
      const platform::Status status = platform::GiveName(e.file, name);
      if (status.ok()) {
        e.temp = name;
        e.temp_slot = RegisterTemporaryFile(name);
        break;
      }
      if (!platform::AlreadyExists(status) || attempt == 100)
        throw platform::Error("write", e.path, status);
      e.id = RandomId();
    }
  }
  if (e.had_earlier) {
    // The earlier file, kept aside by a second name until every output is in place.
    // A file system without hard links: it is moved aside when its replacement is put
    // in place.
    const std::string name = e.HiddenName(".old");
    if (platform::LinkAside(e.target, name, e.earlier)) e.backup = name;
  }
  return true;
}

void PutInPlace(Entry& e) {
  if (e.placement == OutputSet::Placement::kReplace) {
    if (e.had_earlier && e.backup.empty()) {
      const std::string name = e.HiddenName(".old");
      if (const platform::Status status = platform::MoveAside(e.earlier, e.target, name);
          !status.ok()) {
        throw platform::Error("replace", e.path, status);
      }
      e.backup = name;
    }
    if (const platform::Status status = platform::Replace(e.file, e.temp, e.target); !status.ok()) {
      if (e.had_earlier && !e.backup.empty() && !platform::Exists(e.target) &&
          platform::Replace(e.earlier, e.backup, e.target).ok()) {
        e.backup.clear();
      }
      throw platform::Error("replace", e.path, status);
    }
    e.ForgetTemp();
    e.placed = true;
    return;
  }
  // Create only if absent, in one step.
  const platform::Status status = platform::PlaceIfAbsent(e.file, e.temp, e.target);
  if (platform::AlreadyExists(status)) {
    e.kept = true;
    return;
  }
  if (!status.ok()) throw platform::Error("write", e.path, status);
  e.ForgetTemp();
  e.placed = true;
}

void TakeBack(Entry& e) noexcept {
  if (!e.placed) return;
  if (e.had_earlier && !e.backup.empty()) {
    // The new file goes first where a held file cannot be replaced (Windows); a rename
    // over it does the same in one step elsewhere.
    if (!platform::Replace(e.earlier, e.backup, e.target).ok()) {
      platform::Remove(e.file, e.target);
      if (platform::Replace(e.earlier, e.backup, e.target).ok()) {
        e.backup.clear();
      } else {
        e.stranded = true;
      }
    } else {
      e.backup.clear();
    }
  } else if (!e.had_earlier) {
    platform::Remove(e.file, e.target);
  }
  e.placed = false;
}

}  // namespace

OutputLock::OutputLock(const std::string& path)
    : OutputLock(LockName(platform::FollowLinks(path)), 0) {}

OutputLock::OutputLock(std::string lock_name, int) : name_(std::move(lock_name)) {
  if (std::find(t_held_locks.begin(), t_held_locks.end(), name_) == t_held_locks.end()) {
    lock_ = std::make_unique<platform::NameLock>(name_);
    // A stop signal removes the lock file too, which lets the lock go.
    slot_ = RegisterTemporaryFile(name_);
  }
  t_held_locks.push_back(name_);
}

OutputLock::~OutputLock() {
  UnregisterTemporaryFile(slot_);
  t_held_locks.erase(std::find(t_held_locks.begin(), t_held_locks.end(), name_));
}

OutputSet::OutputSet() = default;

OutputSet::OutputSet(JobFolders* folders) : folders_(folders) {}

OutputSet::~OutputSet() {
  for (auto& e : entries_) {
    if (!committed_) TakeBack(*e);
    e->RemoveTemp();
    e->RemoveBackup();
  }
}

OutputSink& OutputSet::Add(const std::string& path, Placement placement) {
  auto e = std::make_unique<Entry>();
  e->path = path;
  e->placement = placement;
  e->target = platform::FollowLinks(path);
  e->folder = FolderOf(e->target);
  const bool earlier = platform::Look(e->target, path, "write") == platform::Found::kFile;
  // Once per folder in a run, or once per set without one.
  const bool first = folders_ ? folders_->FirstVisit(e->folder)
                              : std::find(swept_folders_.begin(), swept_folders_.end(),
                                          e->folder) == swept_folders_.end();
  if (first) {
    SweepDeadTemporaryFiles(e->folder);
    swept_folders_.push_back(e->folder);
  }
  e->buffer.reserve(kBufferBytes);
  OpenTemporary(*e);
  if (earlier) platform::TakeOverPermissions(e->target, e->file);
  entries_.push_back(std::move(e));
  return *entries_.back();
}

void OutputSet::Drop(const OutputSink& sink) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->get() == &sink) {
      (*it)->RemoveTemp();
      entries_.erase(it);
      return;
    }
  }
}

OutputSet::Committed OutputSet::Commit() {
  try {
    return PutAllInPlace();
  } catch (...) {
    // A failed set leaves nothing of its own behind, at once.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) TakeBack(**it);
    for (auto& e : entries_) {
      e->RemoveTemp();
      e->RemoveBackup();
    }
    throw;
  }
}

OutputSet::Committed OutputSet::PutAllInPlace() {
  // Every byte on disk first: a full disk fails here, before anything is replaced.
  for (auto& e : entries_) {
    e->Flush();
    if (const platform::Status status = platform::Sync(e->file); !status.ok())
      throw platform::Error("write", e->path, status);
  }
  [[maybe_unused]] platform::StopSignalsHeld held;
  [[maybe_unused]] PlacingOutputs placing;
  // Sets with an output of the same name are put in place one after the other, so that
  // the outputs in place always come from one run; other jobs' sets do not wait. The
  // locks are taken in one order, so that two sets never wait for each other.
  std::vector<std::string> lock_names;
  for (auto& e : entries_) lock_names.push_back(LockName(e->target));
  std::sort(lock_names.begin(), lock_names.end());
  lock_names.erase(std::unique(lock_names.begin(), lock_names.end()), lock_names.end());
  std::vector<std::unique_ptr<OutputLock>> locks;
  for (const std::string& name : lock_names)
    locks.push_back(std::unique_ptr<OutputLock>(new OutputLock(name, 0)));

  for (auto& e : entries_) {
    if (!Prepare(*e)) e->kept = true;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->kept) continue;
    if (before_placing_) before_placing_(i);
    PutInPlace(*entries_[i]);
  }
  // The renames on the disk before the run says the set is in place.
  std::vector<std::string> folders;
  for (auto& e : entries_) {
    if (std::find(folders.begin(), folders.end(), e->folder) != folders.end()) continue;
    folders.push_back(e->folder);
    if (const platform::Status status = platform::SyncFolder(e->folder); !status.ok())
      throw platform::Error("write", e->path, status);
  }
  committed_ = true;
  Committed result;
  for (auto& e : entries_) {
    if (e->placed) result.placed.push_back(e->path);
    if (e->kept) result.kept.push_back(e->path);
    e->RemoveTemp();
    e->RemoveBackup();
  }
  return result;
}

void SweepDeadTemporaryFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (!platform::ListFolder(folder, names)) return;
  for (const std::string& name : names) {
    if (IsOurName(name)) platform::RemoveIfAbandoned(folder + name);
  }
}

}  // namespace polnex
