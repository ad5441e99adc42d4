#include "files/output_set.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>

#include "files/file_error.h"
#include "files/interrupt.h"
#include "files/platform.h"
#include "files/write_behind.h"

namespace polnex {

namespace {

using platform::FolderOf;
using platform::OpenFile;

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

// The locks this thread holds (their names, owned by the OutputLocks): a set of a
// thread that already holds its outputs' lock does not wait for itself. Plain values
// only, which every compiler's thread-local storage takes without a destructor.
constexpr int kMostHeld = 16;
thread_local const std::string* t_held_locks[kMostHeld];
thread_local int t_held_count = 0;

bool HeldByThisThread(const std::string& name) {
  for (int i = 0; i < t_held_count; ++i) {
    if (*t_held_locks[i] == name) return true;
  }
  return false;
}

bool IsIdChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A name only this program makes: ".polnex-" and eight letters or digits with ".tmp"
// (an output being written), ".old" (an earlier output kept aside) or ".set" (the record
// of a set being put in place), or sixteen with ".lck" (the lock of a job's outputs).
bool IsOurName(const std::string& name) {
  const std::size_t prefix = std::strlen(kPrefix);
  if (name.compare(0, prefix, kPrefix) != 0) return false;
  const std::size_t id = name.size() >= prefix + 4 ? name.size() - prefix - 4 : 0;
  if (id != kIdLength && id != kLockIdLength) return false;
  for (std::size_t i = prefix; i < prefix + id; ++i) {
    if (!IsIdChar(name[i])) return false;
  }
  const std::string ending = name.substr(prefix + id);
  return id == kIdLength ? ending == ".tmp" || ending == ".old" || ending == ".set"
                         : ending == ".lck";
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
  platform::FileIdentity identity;  // which file the new output is
  WriteBehind writes{file, path};   // declared after both: it goes first

  // A hidden file of this output in its folder under its current id: the temporary
  // file (".tmp") or the replaced file kept aside (".old").
  std::string HiddenName(const char* ending) const { return folder + kPrefix + id + ending; }

  void Write(std::string_view bytes) override {
    try {
      writes.Write(bytes);
    } catch (const std::bad_alloc&) {
      throw FileError("write", path, ENOMEM);
    }
  }

  // Every byte handed over is in the file.
  void Flush() { writes.Finish(); }

  void ForgetTemp() noexcept {
    UnregisterTemporaryFile(temp_slot);
    temp_slot = -1;
    temp.clear();
  }

  // The new output goes, wherever it is: its temporary name, or its place when a set
  // that failed takes it back.
  void RemoveTemp() noexcept {
    writes.Stop();  // the file is no longer written once it goes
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
  if (!platform::Identity(e.file, e.identity).ok()) e.identity = {};
  return true;
}

// The earlier file, kept aside under a second name until every output is in place; on a
// file system without hard links it is moved aside. A set of one output keeps nothing:
// its one rename replaces the earlier file or does not.
void KeepAside(Entry& e) {
  if (!e.had_earlier || e.placement != OutputSet::Placement::kReplace) return;
  const std::string name = e.HiddenName(".old");
  if (platform::LinkAside(e.target, name, e.earlier)) {
    e.backup = name;
    return;
  }
  if (const platform::Status status = platform::MoveAside(e.earlier, e.target, name);
      !status.ok()) {
    throw platform::Error("replace", e.path, status);
  }
  e.backup = name;
}

void PutInPlace(Entry& e) {
  if (e.placement == OutputSet::Placement::kReplace) {
    // A held earlier file that is not kept aside is let go: the rename replaces it.
    if (e.backup.empty()) e.earlier.Close();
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

// --- The record of a set being put in place ---
//
// ".polnex-XXXXXXXX.set" in the folder of the set's first output, written and synced
// before the first file is kept aside, held by its run, removed once the set is whole.
// A line per output:
//   <r|c> <1 if an earlier file was there> <device> <index> <target> <temporary> <aside>
// r replaces, c creates only if absent; device and index say which file the new output
// is; the names are in hexadecimal ("-" for none), without their folder when they are in
// the record's.

std::string Hex(const std::string& name, const std::string& folder) {
  if (name.empty()) return "-";
  const std::string bare = !folder.empty() && name.compare(0, folder.size(), folder) == 0
                               ? name.substr(folder.size())
                               : name;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char c : bare) {
    text += kHex[static_cast<unsigned char>(c) >> 4];
    text += kHex[static_cast<unsigned char>(c) & 15];
  }
  return text;
}

bool Unhex(const std::string& text, const std::string& folder, std::string& name) {
  name.clear();
  if (text == "-") return true;
  if (text.empty() || text.size() % 2 != 0) return false;
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    name += static_cast<char>(high * 16 + low);
  }
  if (FolderOf(name).empty()) name = folder + name;
  return true;
}

struct RecordedOutput {
  bool replaces = true;
  bool had_earlier = false;
  platform::FileIdentity identity;
  std::string target, temp, aside;
};

std::string RecordText(const std::vector<std::unique_ptr<Entry>>& entries,
                       const std::string& folder) {
  std::string text = "polnex set 1\n";
  for (const auto& e : entries) {
    if (e->kept) continue;
    text += e->placement == OutputSet::Placement::kReplace ? "r " : "c ";
    text += e->had_earlier ? "1 " : "0 ";
    text += std::to_string(e->identity.device) + " " + std::to_string(e->identity.index) + " ";
    text += Hex(e->target, folder) + " " + Hex(e->temp, folder) + " " +
            Hex(e->had_earlier ? e->HiddenName(".old") : std::string(), folder) + "\n";
  }
  return text;
}

bool ParseRecord(const std::string& text, const std::string& folder,
                 std::vector<RecordedOutput>& outputs) {
  std::size_t at = text.find('\n');
  if (at == std::string::npos || text.compare(0, at, "polnex set 1") != 0) return false;
  for (std::size_t line_start = at + 1; line_start < text.size(); line_start = at + 1) {
    at = text.find('\n', line_start);
    if (at == std::string::npos) return false;  // cut short: never written whole
    std::vector<std::string> fields;
    std::size_t field = line_start;
    for (std::size_t i = line_start; i <= at; ++i) {
      if (i == at || text[i] == ' ') {
        fields.push_back(text.substr(field, i - field));
        field = i + 1;
      }
    }
    if (fields.size() != 7) return false;
    RecordedOutput o;
    o.replaces = fields[0] == "r";
    o.had_earlier = fields[1] == "1";
    try {
      o.identity.device = std::stoull(fields[2]);
      o.identity.index = std::stoull(fields[3]);
    } catch (const std::exception&) {
      return false;
    }
    if (!Unhex(fields[4], folder, o.target) || !Unhex(fields[5], folder, o.temp) ||
        !Unhex(fields[6], folder, o.aside) || o.target.empty()) {
      return false;
    }
    outputs.push_back(std::move(o));
  }
  return !outputs.empty();
}

std::string QuotedList(const std::vector<std::string>& paths) {
  std::string text;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    text += i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ";
    text += "\"" + paths[i] + "\"";
  }
  return text;
}

bool IsFile(const std::string& name, platform::FileIdentity* identity = nullptr) {
  platform::FileIdentity found;
  if (!platform::IdentityOf(name, found).ok()) return false;
  if (identity) *identity = found;
  return true;
}

}  // namespace

// The mending of a killed run's set from its record, under the locks of its outputs.
struct Mending {
  // Finishes the set when every output of it is in place, else undoes it: every
  // earlier file back, every new one gone. An output that a later run has replaced
  // since is left as that run made it. "" when the record is not one to act on (not
  // whole, or its outputs' locks are held by running conversions).
  static std::string Mend(const std::string& record, platform::OpenFile& held) {
    const std::string folder = FolderOf(record);
    std::string text;
    std::vector<RecordedOutput> outputs;
    if (!platform::ReadAll(held, text).ok()) return "";
    if (!ParseRecord(text, folder, outputs)) {
      // A record cut short was written by a run killed before it changed anything.
      platform::Remove(held, record);
      return "";
    }
    std::vector<std::string> lock_names;
    for (const RecordedOutput& o : outputs) lock_names.push_back(LockName(o.target));
    std::sort(lock_names.begin(), lock_names.end());
    lock_names.erase(std::unique(lock_names.begin(), lock_names.end()), lock_names.end());
    std::vector<std::unique_ptr<OutputLock>> locks;
    for (const std::string& name : lock_names) {
      std::unique_ptr<OutputLock> lock = OutputLock::TryTake(name);
      if (!lock) return "";  // a running conversion of the job: it mends the set itself
      locks.push_back(std::move(lock));
    }

    // Whole when every output of it is the file it made.
    bool whole = true;
    std::vector<std::string> paths;
    for (const RecordedOutput& o : outputs) {
      platform::FileIdentity now;
      if (!(IsFile(o.target, &now) && now == o.identity)) whole = false;
      paths.push_back(o.target);
    }
    for (const RecordedOutput& o : outputs) {
      platform::FileIdentity now, earlier;
      const bool there = IsFile(o.target, &now);
      const bool placed = there && now == o.identity;
      const bool aside = !o.aside.empty() && IsFile(o.aside, &earlier);
      if (whole) {
        if (aside) platform::RemoveName(o.aside);
      } else if (aside) {
        if (placed || !there) {
          platform::Rename(o.aside, o.target);
        } else if (now == earlier) {
          platform::RemoveName(o.aside);  // kept aside by a second name, never replaced
        }
        // Else a later run's file is there: the earlier one stays kept aside.
      } else if (placed && !o.had_earlier) {
        platform::RemoveName(o.target);
      }
      if (!o.temp.empty() && IsFile(o.temp)) platform::RemoveName(o.temp);
    }
    platform::SyncFolder(folder);
    platform::Remove(held, record);
    return "a conversion was stopped while it put " + QuotedList(paths) + " in place; " +
           (whole ? "its files were all in place, and are kept"
                  : "the earlier files are back, as they were before it");
  }
};

OutputLock::OutputLock(const std::string& path)
    : OutputLock(LockName(platform::FollowLinks(path)), true) {}

OutputLock::OutputLock(std::string lock_name, bool wait) : name_(std::move(lock_name)) {
  if (HeldByThisThread(name_)) return;
  if (t_held_count == kMostHeld) throw FileError("lock", name_, EDEADLK);
  if (wait) {
    lock_ = std::make_unique<platform::NameLock>(name_);
  } else {
    lock_ = platform::NameLock::TryTake(name_);
    if (!lock_) {
      taken_ = false;
      return;
    }
  }
  // A stop signal removes the lock file too, which lets the lock go.
  slot_ = RegisterTemporaryFile(name_);
  t_held_locks[t_held_count++] = &name_;
}

std::unique_ptr<OutputLock> OutputLock::TryTake(const std::string& lock_name) {
  std::unique_ptr<OutputLock> lock(new OutputLock(lock_name, false));
  if (!lock->taken_) return nullptr;
  return lock;
}

std::string OutputLock::Previous() const { return lock_ ? lock_->Previous() : std::string(); }

void OutputLock::Note(const std::string& text) {
  if (lock_) lock_->Note(text);
}

OutputLock::~OutputLock() {
  if (!lock_) return;
  UnregisterTemporaryFile(slot_);
  for (int i = 0; i < t_held_count; ++i) {
    if (t_held_locks[i] == &name_) {
      t_held_locks[i] = t_held_locks[--t_held_count];
      break;
    }
  }
}

OutputSet::OutputSet() = default;

OutputSet::OutputSet(JobFolders* folders) : folders_(folders) {}

OutputSet::~OutputSet() {
  for (auto& e : entries_) {
    if (!committed_) TakeBack(*e);
    e->RemoveTemp();
    e->RemoveBackup();
  }
  if (record_ && record_->IsOpen()) platform::Remove(*record_, record_name_);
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
    for (std::string& note : SweepDeadTemporaryFiles(e->folder)) mended_.push_back(std::move(note));
    swept_folders_.push_back(e->folder);
  }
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
  } catch (const FileError& failure) {
    // A failed set leaves nothing of its own behind, at once.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) TakeBack(**it);
    std::vector<std::string> stranded;
    for (auto& e : entries_) {
      if (e->stranded) {
        stranded.push_back("\"" + e->path + "\" is the new one, the earlier one is kept as \"" +
                           e->backup + "\"");
      }
    }
    for (auto& e : entries_) {
      e->RemoveTemp();
      e->RemoveBackup();
    }
    if (stranded.empty()) {
      if (record_ && record_->IsOpen()) platform::Remove(*record_, record_name_);
      throw;
    }
    // The record stays for the next run in the folder, which puts the earlier files back.
    if (record_) record_->Close();
    std::vector<std::string> earlier;
    for (auto& e : entries_) {
      if (!e->stranded && e->had_earlier && e->placement == Placement::kReplace)
        earlier.push_back(e->path);
    }
    std::string reason =
        failure.Reason() + "; and what was put in place could not all be taken back: ";
    for (std::size_t i = 0; i < stranded.size(); ++i) reason += (i ? "; " : "") + stranded[i];
    if (!earlier.empty())
      reason +=
          "; " + QuotedList(earlier) + (earlier.size() == 1 ? " is" : " are") + " the earlier";
    throw FileError(failure.Operation(), failure.Path(), failure.ErrorNumber(), reason);
  } catch (...) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) TakeBack(**it);
    for (auto& e : entries_) {
      e->RemoveTemp();
      e->RemoveBackup();
    }
    if (record_ && record_->IsOpen()) platform::Remove(*record_, record_name_);
    throw;
  }
}

// A set a killed run left under a lock this set now holds: its record, named by the
// lock's note, is finished or undone first.
void OutputSet::Mend(const std::string& record) {
  platform::OpenFile held;
  if (!platform::HoldIfAbandoned(record, held)) return;
  std::string note = Mending::Mend(record, held);
  if (!note.empty()) mended_.push_back(std::move(note));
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
  for (const std::string& name : lock_names) {
    locks.push_back(std::unique_ptr<OutputLock>(new OutputLock(name, true)));
    const std::string previous = locks.back()->Previous();
    if (!previous.empty()) Mend(FolderOf(name) + previous);
  }

  std::size_t placing_count = 0;
  for (auto& e : entries_) {
    if (!Prepare(*e)) e->kept = true;
    if (!e->kept) ++placing_count;
  }
  // One output is put in place by one rename; several need a record, so that a run
  // killed halfway is finished or undone by the next.
  const bool recorded = placing_count >= 2;
  if (recorded) {
    const std::string folder = entries_.front()->folder;
    record_ = std::make_unique<platform::OpenFile>();
    for (int attempt = 0;; ++attempt) {
      record_name_ = folder + kPrefix + RandomId() + ".set";
      const platform::Status status = platform::CreateHeld(record_name_, *record_);
      if (status.ok()) break;
      if (!platform::AlreadyExists(status) || attempt == 100)
        throw platform::Error("write", entries_.front()->path, status);
    }
    const std::string text = RecordText(entries_, folder);
    for (const platform::Status status : {platform::Write(*record_, text.data(), text.size()),
                                          platform::Sync(*record_), platform::SyncFolder(folder)}) {
      if (!status.ok()) throw platform::Error("write", entries_.front()->path, status);
    }
    for (auto& lock : locks) {
      const std::string lock_folder = FolderOf(lock->name_);
      lock->Note(lock_folder == folder ? record_name_.substr(folder.size()) : record_name_);
    }
    Step();
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.kept) continue;
    if (recorded) {
      KeepAside(e);
      Step();
    }
    if (before_placing_) before_placing_(i);
    PutInPlace(e);
    Step();
  }
  // The renames on the disk before the run says the set is in place.
  std::vector<std::string> folders;
  for (auto& e : entries_) {
    if (std::find(folders.begin(), folders.end(), e->folder) != folders.end()) continue;
    folders.push_back(e->folder);
    if (const platform::Status status = platform::SyncFolder(e->folder); !status.ok())
      throw platform::Error("write", e->path, status);
  }
  Step();
  committed_ = true;
  Committed result;
  for (auto& e : entries_) {
    if (e->placed) result.placed.push_back(e->path);
    if (e->kept) result.kept.push_back(e->path);
    e->RemoveTemp();
    const bool kept_aside = !e->backup.empty();
    e->RemoveBackup();
    if (kept_aside) Step();
  }
  if (record_) {
    platform::Remove(*record_, record_name_);
    Step();
  }
  result.mended = std::move(mended_);
  return result;
}

std::vector<std::string> SweepDeadTemporaryFiles(const std::string& folder) {
  std::vector<std::string> mended;
  std::vector<std::string> names;
  if (!platform::ListFolder(folder, names)) return mended;
  // The records first: they say which temporary and kept-aside files are whose.
  for (const std::string& name : names) {
    if (!IsOurName(name) || name.compare(name.size() - 4, 4, ".set") != 0) continue;
    platform::OpenFile held;
    if (!platform::HoldIfAbandoned(folder + name, held)) continue;
    std::string note = Mending::Mend(folder + name, held);
    if (!note.empty()) mended.push_back(std::move(note));
  }
  // Then what dead runs left without a record. A kept-aside earlier file is removed only
  // by its record: it may be the only copy there is.
  for (const std::string& name : names) {
    if (!IsOurName(name)) continue;
    const std::string ending = name.substr(name.size() - 4);
    if (ending == ".tmp" || ending == ".lck") platform::RemoveIfAbandoned(folder + name);
  }
  return mended;
}

}  // namespace polnex
