// polnex-convert when the machine works against it: a folder it cannot write to, a
// full disk, a file size limit, outputs and inputs that are folders, pipes, devices
// or cannot be read, outputs the user protected, and the process stopped by a signal
// in the middle of a large job. In every case the earlier OBS, TRV and point-feature
// files stay exactly as they were, nothing but them is left beside the job, the
// message names the path, and the exit code is 1 (or the program ends by the signal).
//
// The tests run as root in CI, where permission bits stop nothing. A folder is then
// made read-only by a read-only bind mount, and a full disk is a small memory file
// system, both in a mount namespace of this test process alone (they vanish with
// it); an unreadable file is read by the program run as the user "nobody". Where
// none of that is possible the test says why and is skipped.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/file.h>

#include "jobtool/job_description.h"
#include "testing/file_text.h"
#include "testing/folder_names.h"
#include "testing/immutable_file.h"
#include "testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

using polnex::testing::NamesIn;
using polnex::testing::ReadText;
using polnex::testing::SetImmutable;
using polnex::testing::WriteText;

// How the program is started: as another user, with a limit on the size of the
// files it writes.
struct Launch {
  std::optional<uid_t> user;
  std::optional<rlim_t> file_size_limit;
  std::optional<rlim_t> memory_limit;  // of its address space
};

struct Outcome {
  int exit_code = -1;  // -1 when it did not exit by itself
  int signal = 0;
  std::string err;
};

// A started polnex-convert; its standard error comes through a pipe, which no file
// size limit cuts short.
class Process {
 public:
  Process(const std::vector<std::string>& args, const Launch& launch) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipe_fds[1], STDERR_FILENO);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDIN_FILENO);
      close(pipe_fds[0]);
      close(pipe_fds[1]);
      if (launch.file_size_limit) {
        // Ignored, the signal turns into a write error the program must report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*launch.file_size_limit, *launch.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
      }
      if (launch.memory_limit) {
        const rlimit limit{*launch.memory_limit, *launch.memory_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
      }
      if (launch.user) {
        if (setgroups(0, nullptr) != 0 || setgid(*launch.user) != 0 || setuid(*launch.user) != 0)
          _exit(126);
      }
      std::vector<char*> argv;
      std::string program = POLNEX_CONVERT;
      argv.push_back(program.data());
      std::vector<std::string> copies = args;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(pipe_fds[1]);
    err_fd_ = pipe_fds[0];
  }
  ~Process() {
    if (err_fd_ >= 0) close(err_fd_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int signal_number) const { kill(pid_, signal_number); }
  // Still running: not yet exited (and not yet reaped).
  bool Running() const {
    siginfo_t info{};
    return pid_ > 0 &&
           waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }
  void Kill() const { Signal(SIGKILL); }
  // Stops the program and waits until it has stopped, all its threads: true then, false
  // when it ended first. Until then a stopped program may still run on for a moment.
  bool Stop() const {
    Signal(SIGSTOP);
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOWAIT) != 0 ||
        info.si_code != CLD_STOPPED) {
      return false;
    }
    // The stop is taken, so that the next one is reported afresh.
    waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WNOHANG);
    return true;
  }
  void Continue() const { Signal(SIGCONT); }

  // Waits at most `seconds` for the program to end by itself, else kills it.
  Outcome WaitAtMost(int seconds, bool& timed_out) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (Running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    timed_out = Running();
    if (timed_out) Kill();
    return Wait();
  }

  Outcome Wait() {
    Outcome o;
    char buf[4096];
    for (ssize_t got; (got = read(err_fd_, buf, sizeof buf)) > 0;)
      o.err.append(buf, static_cast<std::size_t>(got));
    int status = 0;
    waitpid(pid_, &status, 0);
    if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    return o;
  }

 private:
  pid_t pid_ = -1;
  int err_fd_ = -1;
};

Outcome Convert(const std::vector<std::string>& args, const Launch& launch = {}) {
  Process p(args, launch);
  if (!p.Started()) return {};
  return p.Wait();
}

// A mount namespace of this process alone: mounts made in it are seen by this
// process and the programs it starts, never by the rest of the machine, and go away
// with the process.
bool PrivateMounts() {
  static const bool ok = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

const char* const kJob = R"(
setup 1 ht 5.25
backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000
traverse 3 ht 5.00 hz 123.4530 za 90.0000 sd 123.456
sideshot 1001 ht 5.00 hz 45.3000 za 91.1520 sd 45.678
point 1 "CP"
point 2 "CP"
point 3 "+EP"
point 1001 "-EP"
)";

class ConvertFaults : public ::testing::Test {
 protected:
  void SetUp() override { fs::permissions(dir_, fs::perms(0755)); }
  void TearDown() override {
    SetImmutable(dir_ / "J.obs", false);
    Unmount();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  }
  void Unmount() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    mounted_ = false;
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Hvd() const { return Path("J.hvd"); }

  void MakeJob(const std::string& description = kJob) {
    polnex::jobtool::WriteJob(polnex::jobtool::BuildJob(description), Path("J"));
  }

  // The outputs of an earlier conversion of the job, converted for real.
  void ConvertEarlier() {
    const Outcome o = Convert({"-q", "--trv", "--now", "2004-03-01 14:05:09", Hvd()});
    ASSERT_EQ(o.exit_code, 0) << o.err;
    for (const char* name : {"J.obs", "J.TRV", "J.pf"}) earlier_[name] = ReadText(Path(name));
    before_ = NamesIn(dir_);
  }

  // The earlier outputs byte for byte, and no other file than those that were there.
  void ExpectNothingChanged() {
    for (const auto& [name, text] : earlier_)
      EXPECT_EQ(ReadText(Path(name)), text) << name << " was changed";
    const std::set<std::string> after = NamesIn(dir_);
    for (const std::string& name : after)
      EXPECT_TRUE(before_.count(name)) << "left behind: " << name;
    for (const std::string& name : before_) EXPECT_TRUE(after.count(name)) << "gone: " << name;
  }

  // Exit code 1 and a message with the reason that names one of `paths`.
  void ExpectFailureNaming(const Outcome& o, const std::vector<std::string>& paths,
                           const std::string& reason) {
    EXPECT_EQ(o.exit_code, 1) << o.err;
    bool named = false;
    for (const std::string& path : paths)
      named = named || o.err.find("\"" + path + "\"") != std::string::npos;
    EXPECT_TRUE(named) << o.err;
    EXPECT_NE(o.err.find(reason), std::string::npos) << o.err;
  }

  // The folder made read-only, for root too; false when that is not possible here.
  bool MakeFolderReadOnly() {
    if (geteuid() != 0) {
      fs::permissions(dir_, fs::perms(0555));
      return true;
    }
    if (!PrivateMounts()) return false;
    if (mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounted_ = true;
    return mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

  // Whether the program holds open a file in the job's folder of at least `at_least`
  // bytes: an output it is writing, named or not.
  bool HoldsOutput(const Process& run, off_t at_least) const {
    struct stat folder {};
    if (stat(dir_.c_str(), &folder) != 0) return false;
    const fs::path fds = fs::path("/proc") / std::to_string(run.Pid()) / "fd";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fds, ec)) {
      struct stat st {};
      if (stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == folder.st_dev &&
          st.st_size >= at_least && (st.st_mode & 0222) != 0) {
        char link[4096] = {};
        const ssize_t n = readlink(e.path().c_str(), link, sizeof link - 1);
        const std::string target = n > 0 ? std::string(link, static_cast<std::size_t>(n)) : "";
        // The job's inputs are read, never written.
        if (target.find(dir_.string()) == 0 && target.find(".HVD") == std::string::npos &&
            target.find(".CTX") == std::string::npos) {
          return true;
        }
      }
    }
    return false;
  }

  // Waits (at most a minute) until the running program holds open an output of at least
  // `at_least` bytes (HoldsOutput).
  bool WaitUntilWriting(const Process& run, off_t at_least) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (run.Running() && std::chrono::steady_clock::now() < deadline) {
      if (HoldsOutput(run, at_least)) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }

  // Stops the running program (at most a minute from now) at a moment when it holds
  // open an output of at least `at_least` bytes and has not yet put `output` in place,
  // and leaves it stopped: true then. Each look is taken while the program is stopped,
  // so that it cannot move on between the look and the stop, however busy the machine.
  // False when it ended, or put `output` in place, first (it is then running).
  bool StopWhileWriting(const Process& run, off_t at_least, const fs::path& output) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && run.Stop()) {
      const bool placed = fs::exists(output);
      if (!placed && HoldsOutput(run, at_least)) return true;
      run.Continue();
      if (placed) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }

  const polnex::testing::ScratchDir scratch_{"convert_faults"};
  const fs::path& dir_ = scratch_.Path();
  bool mounted_ = false;
  std::map<std::string, std::string> earlier_;
  std::set<std::string> before_;
};

TEST_F(ConvertFaults, FolderNotWritable) {
  MakeJob();
  ConvertEarlier();
  if (!MakeFolderReadOnly())
    GTEST_SKIP() << "cannot make a folder read-only for root here (no mount namespace)";
  const Outcome o = Convert({"-q", "--trv", Hvd()});
  // The first output the run opens is the TRV file.
  const std::string reason =
      geteuid() == 0 ? "the folder is read-only" : "you do not have permission";
  ExpectFailureNaming(o, {Path("J.TRV")}, reason);
  ExpectNothingChanged();
}

TEST_F(ConvertFaults, FolderNotWritableOnTheFirstConversion) {
  MakeJob();
  before_ = NamesIn(dir_);
  if (!MakeFolderReadOnly())
    GTEST_SKIP() << "cannot make a folder read-only for root here (no mount namespace)";
  const Outcome o = Convert({"-q", "--trv", Hvd()});
  ExpectFailureNaming(o, {Path("J.TRV")},
                      geteuid() == 0 ? "the folder is read-only" : "you do not have permission");
  ExpectNothingChanged();
}

// A job on a file system with no space left: with the earlier outputs there, the
// new OBS and TRV files cannot be written; on the first conversion already the
// point-feature file cannot.
TEST_F(ConvertFaults, DiskFull) {
  if (!PrivateMounts())
    GTEST_SKIP() << "a full disk needs root and a mount namespace for a small tmpfs";
  ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k,mode=0755"), 0)
      << std::strerror(errno);
  mounted_ = true;

  // With one page left, the TRV file fits and the OBS file does not: the new TRV file
  // must not be put in place beside the old OBS file.
  const struct {
    const char* what;
    bool first_conversion;
    std::uintmax_t room;
  } cases[] = {{"earlier outputs there", false, 0},
               {"first conversion", true, 0},
               {"room for one output", false, 4096}};
  for (const auto& c : cases) {
    const bool first_conversion = c.first_conversion;
    SCOPED_TRACE(c.what);
    for (const std::string& name : NamesIn(dir_)) fs::remove(dir_ / name);
    earlier_.clear();
    MakeJob();
    if (first_conversion) {
      before_ = NamesIn(dir_);
    } else {
      ConvertEarlier();
    }
    // Everything that is left goes to one file that stays.
    {
      std::ofstream filler(dir_ / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      }
    }
    if (c.room != 0) fs::resize_file(dir_ / "filler", fs::file_size(dir_ / "filler") - c.room);
    before_.insert("filler");
    earlier_["filler"] = ReadText(dir_ / "filler");
    const Outcome o = Convert({"-q", "--trv", Hvd()});
    // Whichever output is flushed first fails first.
    const std::vector<std::string> failing = {Path("J.pf"), Path("J.obs"), Path("J.TRV")};
    ExpectFailureNaming(o, failing, "the disk is full");
    ExpectNothingChanged();
  }
}

// Where no full disk can be had, a limit on the size of a file fails the writes the
// same way; this runs everywhere.
TEST_F(ConvertFaults, FileSizeLimit) {
  MakeJob();
  ConvertEarlier();
  Launch launch;
  launch.file_size_limit = 64;  // the OBS header alone is larger
  const Outcome o = Convert({"-q", "--trv", Hvd()}, launch);
  ExpectFailureNaming(o, {Path("J.obs"), Path("J.TRV")}, "the file would be larger than allowed");
  ExpectNothingChanged();
}

TEST_F(ConvertFaults, OutputThatIsAFolder) {
  for (const char* name : {"J.obs", "J.TRV", "J.pf"}) {
    SCOPED_TRACE(name);
    for (const std::string& n : NamesIn(dir_)) fs::remove_all(dir_ / n);
    earlier_.clear();
    MakeJob();
    ConvertEarlier();
    fs::remove(dir_ / name);
    fs::create_directory(dir_ / name);
    earlier_.erase(name);
    const Outcome o = Convert({"-q", "--trv", Hvd()});
    ExpectFailureNaming(o, {Path(name)}, "it is a folder");
    ExpectNothingChanged();
  }
}

TEST_F(ConvertFaults, InputThatIsAFolder) {
  // The point-name file is read only while there is no point-feature file.
  for (const char* name : {"J.HVD", "J.RTX", "J.CTX"}) {
    SCOPED_TRACE(name);
    for (const std::string& n : NamesIn(dir_)) fs::remove_all(dir_ / n);
    earlier_.clear();
    MakeJob(std::string(kJob) + "note \"FENCE\"\n");
    ConvertEarlier();
    if (std::string(name) == "J.CTX") {
      fs::remove(dir_ / "J.pf");
      earlier_.erase("J.pf");
    }
    fs::remove(dir_ / name);
    fs::create_directory(dir_ / name);
    before_ = NamesIn(dir_);
    const Outcome o = Convert({"-q", "--trv", Hvd()});
    ExpectFailureNaming(o, {Path(name)}, "it is a folder");
    ExpectNothingChanged();
  }
}

TEST_F(ConvertFaults, RawFileUnreadable) {
  MakeJob();
  ConvertEarlier();
  fs::permissions(dir_ / "J.HVD", fs::perms::none);
  Launch launch;
  if (geteuid() == 0) {
    // Root reads every file: the program runs as "nobody", for whom the folder is
    // writable as before.
    launch.user = kNobody;
    fs::permissions(dir_, fs::perms(0777));
    for (const std::string& name : NamesIn(dir_)) {
      if (chown((dir_ / name).c_str(), kNobody, kNobody) != 0)
        GTEST_SKIP() << "cannot hand the job to nobody";
    }
    if (chown((dir_ / "J.HVD").c_str(), 0, 0) != 0)
      GTEST_SKIP() << "cannot keep the raw file from nobody";
  }
  const Outcome o = Convert({"-q", "--trv", Hvd()}, launch);
  if (o.exit_code == 126 || o.exit_code == 127)
    GTEST_SKIP() << "cannot run the program as nobody: " << o.err;
  ExpectFailureNaming(o, {Path("J.HVD")}, "you do not have permission");
  ExpectNothingChanged();
}

// A job large enough that a conversion can be caught while it writes.
std::string LargeJob() {
  std::string description =
      "setup 1 ht 5.25\nbacksight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000\n";
  for (int i = 0; i < 60000; ++i) {
    description += "sideshot " + std::to_string(1000 + i % 3000) +
                   " ht 5.00 hz 123.4530 za 91.1520 sd 45.678\n";
  }
  for (int i = 0; i < 3000; ++i) description += "point " + std::to_string(1000 + i) + " \"EP\"\n";
  return description;
}

// Ctrl-C, SIGTERM and SIGHUP in the middle of writing: the run removes its unfinished
// outputs and ends by the signal; the earlier outputs stay and nothing is left.
TEST_F(ConvertFaults, StoppedBySignalLeavesNothing) {
  MakeJob(LargeJob());
  ConvertEarlier();
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    Process run({"-q", "--trv", "--now", "2010-10-10 10:10:10", Hvd()}, {});
    ASSERT_TRUE(run.Started());
    const bool writing = WaitUntilWriting(run, 64 * 1024);
    run.Signal(signal_number);
    const Outcome stopped = run.Wait();
    ASSERT_TRUE(writing) << "the conversion ended before it could be stopped: make the job larger";
    EXPECT_EQ(stopped.signal, signal_number) << "exit " << stopped.exit_code << ": " << stopped.err;
    ExpectNothingChanged();
  }
}

// kill -9 cannot be cleaned up after at once: whatever the dead run left is hidden, and
// the next run of the job removes it. A temporary file that another running
// conversion holds is never removed.
TEST_F(ConvertFaults, KilledRunLeavesNothingOnceTheNextRunHasFinished) {
  MakeJob(LargeJob());
  ConvertEarlier();

  Process run({"-q", "--trv", "--now", "2010-10-10 10:10:10", Hvd()}, {});
  ASSERT_TRUE(run.Started());
  const bool writing = WaitUntilWriting(run, 64 * 1024);
  run.Kill();
  const Outcome killed = run.Wait();
  ASSERT_TRUE(writing) << "the conversion ended before it could be stopped: make the job larger";
  EXPECT_EQ(killed.signal, SIGKILL);
  for (const auto& [name, text] : earlier_)
    EXPECT_EQ(ReadText(Path(name)), text) << name << " was changed";
  for (const std::string& name : NamesIn(dir_)) {
    if (!before_.count(name)) {
      EXPECT_EQ(name[0], '.') << "an unfinished output must be hidden: " << name;
    }
  }

  // One left by a run killed earlier, and one that a conversion running now writes.
  WriteText(Path(".polnex-dead0000.tmp"), "a killed run's");
  WriteText(Path(".polnex-live0000.tmp"), "a running conversion's");
  const int writer = open(Path(".polnex-live0000.tmp").c_str(), O_RDONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);

  const Outcome next = Convert({"-q", "--trv", "--now", "2004-03-01 14:05:09", Hvd()});
  close(writer);
  EXPECT_EQ(next.exit_code, 0) << next.err;
  std::set<std::string> expected = before_;
  expected.insert(".polnex-live0000.tmp");
  EXPECT_EQ(NamesIn(dir_), expected);
  for (const auto& [name, text] : earlier_)
    EXPECT_TRUE(ReadText(Path(name)) == text) << name << " differs";
}

// An output the user protected stops the run before any output is replaced: the TRV
// file is not put in place beside the old OBS file.
TEST_F(ConvertFaults, ProtectedOutputStopsTheRunBeforeAnythingIsReplaced) {
  const struct {
    const char* what;
    const char* reason;
  } cases[] = {{"made read-only", "the file is read-only"},
               {"immutable", "protected against changes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetImmutable(dir_ / "J.obs", false);
    for (const std::string& n : NamesIn(dir_)) fs::remove_all(dir_ / n);
    earlier_.clear();
    MakeJob();
    ConvertEarlier();
    if (std::string(c.what) == "immutable") {
      if (!SetImmutable(dir_ / "J.obs", true)) {
        GTEST_SKIP() << "no immutable flag here (file system or rights)";
      }
    } else {
      fs::permissions(dir_ / "J.obs", fs::perms(0444));
    }
    // Another date: a new TRV file would differ from the earlier one.
    const Outcome o = Convert({"-q", "--trv", "--now", "2010-10-10 10:10:10", Hvd()});
    ExpectFailureNaming(o, {Path("J.obs")}, c.reason);
    ExpectNothingChanged();
  }
}

// The exports are outputs like the others: one that cannot be written (made read-only,
// or no room left on the disk once the OBS and TRV files are written) fails the run,
// and every earlier output, earlier exports included, stays as it was.
TEST_F(ConvertFaults, AnExportThatCannotBeWrittenKeepsEveryEarlierOutput) {
  const struct {
    const char* what;
    bool full_disk;
    const char* reason;
  } cases[] = {{"read-only export", false, "the file is read-only"},
               {"no room for the exports", true, "the disk is full"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.full_disk) {
      if (!PrivateMounts()) {
        GTEST_SKIP() << "a full disk needs root and a mount namespace for a small tmpfs";
      }
      ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k,mode=0755"), 0)
          << std::strerror(errno);
      mounted_ = true;
    }
    for (const std::string& n : NamesIn(dir_)) fs::remove_all(dir_ / n);
    earlier_.clear();
    MakeJob();
    const Outcome first = Convert({"-q", "--trv", "--export", "landxml,pnezd,dxf", Hvd()});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    for (const char* name : {"J.obs", "J.TRV", "J.pf", "J.xml", "J.csv", "J.dxf"})
      earlier_[name] = ReadText(Path(name));
    if (c.full_disk) {
      // Room for the new OBS and TRV files, none for an export.
      const auto pages = [&](const char* name) {
        return (fs::file_size(Path(name)) + 4095) / 4096 * 4096;
      };
      const std::uintmax_t room = pages("J.obs") + pages("J.TRV");
      {
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
      }
      fs::resize_file(dir_ / "filler", fs::file_size(dir_ / "filler") - room);
      earlier_["filler"] = ReadText(dir_ / "filler");
    } else {
      fs::permissions(dir_ / "J.dxf", fs::perms(0444));
    }
    before_ = NamesIn(dir_);
    const Outcome o = Convert(
        {"-q", "--trv", "--now", "2010-10-10 10:10:10", "--export", "landxml,pnezd,dxf", Hvd()});
    ExpectFailureNaming(o, {Path("J.xml"), Path("J.csv"), Path("J.dxf")}, c.reason);
    ExpectNothingChanged();
    Unmount();
  }
}

TEST_F(ConvertFaults, ReplacedOutputKeepsItsPermissionsAndGroup) {
  MakeJob();
  ConvertEarlier();
  fs::permissions(dir_ / "J.obs", fs::perms(0600));
  fs::permissions(dir_ / "J.TRV", fs::perms(0640));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(Path("J.TRV").c_str(), 0, kNobody), 0);
  }
  const Outcome o = Convert({"-q", "--trv", "--now", "2010-10-10 10:10:10", Hvd()});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_NE(ReadText(Path("J.TRV")), earlier_["J.TRV"]);  // replaced
  struct stat obs {
  }, trv{};
  ASSERT_EQ(stat(Path("J.obs").c_str(), &obs), 0);
  ASSERT_EQ(stat(Path("J.TRV").c_str(), &trv), 0);
  EXPECT_EQ(obs.st_mode & 07777, 0600u);
  EXPECT_EQ(trv.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(trv.st_gid, kNobody);
  }
  EXPECT_EQ(NamesIn(dir_), before_);
}

// The job's files in another case than the name given.
TEST_F(ConvertFaults, JobNamedInAnotherCase) {
  MakeJob();
  ConvertEarlier();
  // The user's correction in the point-feature file.
  std::string pf = earlier_["J.pf"];
  const std::size_t at = pf.find("CP");
  ASSERT_NE(at, std::string::npos);
  pf.replace(at, 2, "MONUMENT");
  WriteText(Path("J.pf"), pf);

  // A spelling the crew may type: the job's own files, with the correction, and the
  // outputs under the job's name as on disk.
  Outcome o = Convert({"-q", "--trv", "--now", "2004-03-01 14:05:09", Path("j.hvd")});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(NamesIn(dir_), before_);
  EXPECT_NE(ReadText(Path("J.obs")).find("MONUMENT"), std::string::npos);
  EXPECT_EQ(ReadText(Path("J.pf")), pf);

  // Two raw files that differ only in case, and neither is the name given.
  earlier_["J.obs"] = ReadText(Path("J.obs"));
  earlier_["J.TRV"] = ReadText(Path("J.TRV"));
  earlier_["J.pf"] = pf;
  fs::rename(dir_ / "J.HVD", dir_ / "j.hvd");
  fs::copy_file(dir_ / "j.hvd", dir_ / "j.HVD");
  before_ = NamesIn(dir_);
  o = Convert({"-q", "--trv", "--now", "2010-10-10 10:10:10", Path("J.hvd")});
  ExpectFailureNaming(o, {Path("J.HVD")}, "several in other cases");
  EXPECT_NE(o.err.find("\"j.hvd\""), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("\"j.HVD\""), std::string::npos) << o.err;
  ExpectNothingChanged();
}

// A job file that is a named pipe or a device is refused at once, naming it: nothing
// waits on it and nothing reads it without end.
TEST_F(ConvertFaults, InputThatIsNotAFile) {
  const struct {
    const char* name;
    bool fifo;
    const char* reason;
  } cases[] = {{"J.HVD", true, "named pipe"},
               {"J.RTX", true, "named pipe"},
               {"J.CTX", true, "named pipe"},
               {"J.HVD", false, "device"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fifo ? " pipe" : " device"));
    for (const std::string& n : NamesIn(dir_)) fs::remove_all(dir_ / n);
    earlier_.clear();
    MakeJob(std::string(kJob) + "note \"FENCE\"\n");
    ConvertEarlier();
    if (std::string(c.name) == "J.CTX") {
      fs::remove(dir_ / "J.pf");
      earlier_.erase("J.pf");
    }
    fs::remove(dir_ / c.name);
    if (c.fifo) {
      ASSERT_EQ(mkfifo(Path(c.name).c_str(), 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", dir_ / c.name);
    }
    before_ = NamesIn(dir_);
    Process run({"-q", "--trv", Hvd()}, {});
    ASSERT_TRUE(run.Started());
    bool hung = false;
    const Outcome o = run.WaitAtMost(30, hung);
    EXPECT_FALSE(hung) << "the run waited on the job file";
    ExpectFailureNaming(o, {Path(c.name)}, c.reason);
    ExpectNothingChanged();
  }
}

// Any job name the file system takes works: the temporary names do not grow with it.
TEST_F(ConvertFaults, LongestJobName) {
  const std::string base(251, 'L');  // base.HVD and base.obs are 255 bytes
  polnex::jobtool::WriteJob(polnex::jobtool::BuildJob(kJob), Path(base));
  const Outcome o = Convert({"-q", "--trv", Path(base + ".hvd")});
  ASSERT_EQ(o.exit_code, 0) << o.err;
  for (const char* ext : {".obs", ".TRV", ".pf"})
    EXPECT_TRUE(fs::exists(dir_ / (base + ext))) << ext;
  for (const std::string& name : NamesIn(dir_)) EXPECT_NE(name[0], '.') << "left behind: " << name;
}

// A point-feature file the user saves while a run builds one is kept: the built one is
// put in place only if none exists at that moment.
TEST_F(ConvertFaults, PointFeatureFileSavedDuringTheRunIsKept) {
  std::string description =
      "setup 1 ht 5.25\nbacksight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000\n";
  for (int i = 0; i < 60000; ++i) {
    description +=
        "point " + std::to_string(1000 + i) + " \"EDGE OF PAVEMENT, WEST SIDE OF THE ROAD\"\n";
  }
  MakeJob(description);
  before_ = NamesIn(dir_);

  Process run({"-q", "--trv", Hvd()}, {});
  ASSERT_TRUE(run.Started());
  // Stopped while it holds the point-feature file it builds (the only large output),
  // before it has put it in place.
  const bool building = StopWhileWriting(run, 64 * 1024, dir_ / "J.pf");
  const std::string mine = "1,MY OWN, \r\n";
  if (building) WriteText(Path("J.pf"), mine);
  run.Continue();
  const Outcome o = run.Wait();
  ASSERT_TRUE(building) << "the conversion ended before the test could save: make the job larger";
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(ReadText(Path("J.pf")), mine);
  EXPECT_NE(o.err.find("\"" + Path("J.pf") + "\""), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("kept"), std::string::npos) << o.err;
  std::set<std::string> expected = before_;
  expected.insert({"J.obs", "J.TRV", "J.pf"});
  EXPECT_EQ(NamesIn(dir_), expected);
}

// A job file larger than the memory the program may have: the message names the file
// being read, not only the failed allocation.
TEST_F(ConvertFaults, OutOfMemoryNamesTheFile) {
  MakeJob();
  ConvertEarlier();
  // Sparse: a gigabyte of raw file that takes no room on the disk.
  ASSERT_EQ(truncate(Path("J.HVD").c_str(), off_t{1} << 30), 0);
  Launch launch;
  launch.memory_limit = rlim_t{512} << 20;
  const Outcome o = Convert({"-q", "--trv", Hvd()}, launch);
  if (o.err.find("Sanitizer") != std::string::npos)
    GTEST_SKIP() << "a sanitizer build needs more address space";
  ExpectFailureNaming(o, {Path("J.HVD")}, "there is not enough memory");
  earlier_.erase("J.HVD");
  ExpectNothingChanged();
}

// Runs of one job that end at the same moment: the OBS and TRV files in place are
// always those of one run (their headers carry the run's date).
TEST_F(ConvertFaults, ConcurrentRunsLeaveAMatchingPair) {
  MakeJob();
  ConvertEarlier();
  const auto date_of = [](const std::string& text) {
    const std::size_t at = text.find("DATE: ");
    return at == std::string::npos ? std::string() : text.substr(at + 6, 10);
  };
  for (int round = 0; round < 10; ++round) {
    std::vector<std::unique_ptr<Process>> runs;
    for (int day = 10; day < 16; ++day) {
      runs.push_back(std::make_unique<Process>(
          std::vector<std::string>{"-q", "--trv", "--now",
                                   "2010-10-" + std::to_string(day) + " 10:10:10", Hvd()},
          Launch{}));
    }
    for (auto& run : runs) EXPECT_EQ(run->Wait().exit_code, 0);
    const std::string obs_date = date_of(ReadText(Path("J.obs")));
    EXPECT_FALSE(obs_date.empty());
    EXPECT_EQ(obs_date, date_of(ReadText(Path("J.TRV"))));
    EXPECT_EQ(NamesIn(dir_), before_);
  }
}

// Two batches on one folder of many jobs at once, each with its own clock: every job's
// OBS and TRV file come from one run, neither batch fails, and neither warns that a
// point-feature file "was saved while this run built one": a job the other batch is
// converting is waited for, and its point-feature file used.
TEST_F(ConvertFaults, TwoBatchesOnOneFolderAtOnceNeverMixAJobsOutputs) {
  const auto job = polnex::jobtool::BuildJob(kJob);
  std::vector<std::string> names;
  for (int i = 0; i < 120; ++i) {
    names.push_back("J" + std::to_string(100 + i));
    polnex::jobtool::WriteJob(job, Path(names.back()));
  }
  const auto stamp_of = [](const std::string& text) {
    const std::size_t date = text.find("DATE: "), time = text.find("TIME: ");
    if (date == std::string::npos || time == std::string::npos) return std::string();
    return text.substr(date + 6, 10) + " " + text.substr(time + 6, 8);
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Process first({"-q", "--trv", "-j", "8", "--now", "2010-10-11 10:10:1" + std::to_string(round),
                   dir_.string()},
                  {});
    Process second({"-q", "--trv", "-j", "8", "--now", "2010-10-12 10:10:1" + std::to_string(round),
                    dir_.string()},
                   {});
    for (Process* run : {&first, &second}) {
      const Outcome o = run->Wait();
      EXPECT_EQ(o.exit_code, 0) << o.err;
      EXPECT_EQ(o.err.find("was saved while"), std::string::npos) << o.err;
    }
    for (const std::string& name : names) {
      const std::string obs = stamp_of(ReadText(Path(name + ".obs")));
      EXPECT_FALSE(obs.empty()) << name;
      EXPECT_EQ(obs, stamp_of(ReadText(Path(name + ".TRV")))) << name << " holds two runs' files";
    }
    for (const std::string& name : NamesIn(dir_))
      EXPECT_NE(name[0], '.') << "left behind: " << name;
  }
}

}  // namespace
