// polnex-convert when the machine works against it: a folder it cannot write to, a
// full disk, a file size limit, outputs and inputs that are folders or cannot be
// read, and the process killed in the middle of a large job. In every case the
// earlier OBS, TRV and point-feature files stay exactly as they were, nothing but
// them is left beside the job, the message names the path, and the exit code is 1.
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "jobtool/job_description.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// How the program is started: as another user, with a limit on the size of the
// files it writes.
struct Launch {
  std::optional<uid_t> user;
  std::optional<rlim_t> file_size_limit;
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
      if (launch.user) {
        if (setgroups(0, nullptr) != 0 || setgid(*launch.user) != 0 || setuid(*launch.user) != 0) _exit(126);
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
  // Still running: not yet exited (and not yet reaped).
  bool Running() const {
    siginfo_t info{};
    return pid_ > 0 && waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }
  void Kill() const { kill(pid_, SIGKILL); }

  Outcome Wait() {
    Outcome o;
    char buf[4096];
    for (ssize_t got; (got = read(err_fd_, buf, sizeof buf)) > 0;) o.err.append(buf, static_cast<std::size_t>(got));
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
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("convert_faults_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    Unmount();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms(0755));
  }
  void TearDown() override {
    Unmount();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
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
    for (const char* name : {"J.obs", "J.TRV", "J.pf"}) earlier_[name] = Slurp(Path(name));
    before_ = Names(dir_);
  }

  // The earlier outputs byte for byte, and no other file than those that were there.
  void ExpectNothingChanged() {
    for (const auto& [name, text] : earlier_) EXPECT_EQ(Slurp(Path(name)), text) << name << " was changed";
    const std::set<std::string> after = Names(dir_);
    for (const std::string& name : after) EXPECT_TRUE(before_.count(name)) << "left behind: " << name;
    for (const std::string& name : before_) EXPECT_TRUE(after.count(name)) << "gone: " << name;
  }

  // Exit code 1 and a message with the reason that names one of `paths`.
  void ExpectFailureNaming(const Outcome& o, const std::vector<std::string>& paths, const std::string& reason) {
    EXPECT_EQ(o.exit_code, 1) << o.err;
    bool named = false;
    for (const std::string& path : paths) named = named || o.err.find("\"" + path + "\"") != std::string::npos;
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

  fs::path dir_;
  bool mounted_ = false;
  std::map<std::string, std::string> earlier_;
  std::set<std::string> before_;
};

TEST_F(ConvertFaults, FolderNotWritable) {
  MakeJob();
  ConvertEarlier();
  if (!MakeFolderReadOnly()) GTEST_SKIP() << "cannot make a folder read-only for root here (no mount namespace)";
  const Outcome o = Convert({"-q", "--trv", Hvd()});
  // The first output the run opens is the TRV file.
  const std::string reason = geteuid() == 0 ? "Read-only file system" : "Permission denied";
  ExpectFailureNaming(o, {Path("J.TRV")}, reason);
  ExpectNothingChanged();
}

TEST_F(ConvertFaults, FolderNotWritableOnTheFirstConversion) {
  MakeJob();
  before_ = Names(dir_);
  if (!MakeFolderReadOnly()) GTEST_SKIP() << "cannot make a folder read-only for root here (no mount namespace)";
  const Outcome o = Convert({"-q", "--trv", Hvd()});
  ExpectFailureNaming(o, {Path("J.TRV")}, geteuid() == 0 ? "Read-only file system" : "Permission denied");
  ExpectNothingChanged();
}

// A job on a file system with no space left: with the earlier outputs there, the
// new OBS and TRV files cannot be written; on the first conversion already the
// point-feature file cannot.
TEST_F(ConvertFaults, DiskFull) {
  if (!PrivateMounts()) GTEST_SKIP() << "a full disk needs root and a mount namespace for a small tmpfs";
  ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k,mode=0755"), 0) << std::strerror(errno);
  mounted_ = true;

  for (const bool first_conversion : {false, true}) {
    SCOPED_TRACE(first_conversion ? "first conversion" : "earlier outputs there");
    for (const std::string& name : Names(dir_)) fs::remove(dir_ / name);
    earlier_.clear();
    MakeJob();
    if (first_conversion) {
      before_ = Names(dir_);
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
    before_.insert("filler");
    const Outcome o = Convert({"-q", "--trv", Hvd()});
    // Whichever output is flushed first fails first.
    const std::vector<std::string> failing =
        first_conversion ? std::vector<std::string>{Path("J.pf")} : std::vector<std::string>{Path("J.obs"), Path("J.TRV")};
    ExpectFailureNaming(o, failing, "No space left on device");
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
  ExpectFailureNaming(o, {Path("J.obs"), Path("J.TRV")}, "File too large");
  ExpectNothingChanged();
}

TEST_F(ConvertFaults, OutputThatIsAFolder) {
  for (const char* name : {"J.obs", "J.TRV", "J.pf"}) {
    SCOPED_TRACE(name);
    for (const std::string& n : Names(dir_)) fs::remove_all(dir_ / n);
    earlier_.clear();
    MakeJob();
    ConvertEarlier();
    fs::remove(dir_ / name);
    fs::create_directory(dir_ / name);
    earlier_.erase(name);
    const Outcome o = Convert({"-q", "--trv", Hvd()});
    ExpectFailureNaming(o, {Path(name)}, "Is a directory");
    ExpectNothingChanged();
  }
}

TEST_F(ConvertFaults, InputThatIsAFolder) {
  // The point-name file is read only while there is no point-feature file.
  for (const char* name : {"J.HVD", "J.RTX", "J.CTX"}) {
    SCOPED_TRACE(name);
    for (const std::string& n : Names(dir_)) fs::remove_all(dir_ / n);
    earlier_.clear();
    MakeJob(std::string(kJob) + "note \"FENCE\"\n");
    ConvertEarlier();
    if (std::string(name) == "J.CTX") {
      fs::remove(dir_ / "J.pf");
      earlier_.erase("J.pf");
    }
    fs::remove(dir_ / name);
    fs::create_directory(dir_ / name);
    before_ = Names(dir_);
    const Outcome o = Convert({"-q", "--trv", Hvd()});
    ExpectFailureNaming(o, {Path(name)}, "Is a directory");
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
    for (const std::string& name : Names(dir_)) {
      if (chown((dir_ / name).c_str(), kNobody, kNobody) != 0) GTEST_SKIP() << "cannot hand the job to nobody";
    }
    if (chown((dir_ / "J.HVD").c_str(), 0, 0) != 0) GTEST_SKIP() << "cannot keep the raw file from nobody";
  }
  const Outcome o = Convert({"-q", "--trv", Hvd()}, launch);
  if (o.exit_code == 126 || o.exit_code == 127) GTEST_SKIP() << "cannot run the program as nobody: " << o.err;
  ExpectFailureNaming(o, {Path("J.HVD")}, "Permission denied");
  ExpectNothingChanged();
}

// A large job, killed while its outputs are being written. The earlier outputs stay
// whole. The unfinished output stays behind as a hidden temporary file (nothing can
// remove it after kill -9), beside and never in place of an output; the next
// conversion then succeeds as if it was not there and leaves it alone, since it
// cannot tell it from one that another conversion is still writing.
TEST_F(ConvertFaults, KilledInTheMiddleOfALargeJob) {
  std::string description = "setup 1 ht 5.25\nbacksight 2 ht 5.00 hz 0.0000 za 90.0000 sd 150.000\n";
  for (int i = 0; i < 60000; ++i) {
    description += "sideshot " + std::to_string(1000 + i % 3000) + " ht 5.00 hz 123.4530 za 91.1520 sd 45.678\n";
  }
  for (int i = 0; i < 3000; ++i) description += "point " + std::to_string(1000 + i) + " \"EP\"\n";
  MakeJob(description);
  ConvertEarlier();

  Process run({"-q", "--trv", "--now", "2004-03-01 14:05:09", Hvd()}, {});
  ASSERT_TRUE(run.Started());
  // Stopped once an unfinished output has grown: the run is then surely writing.
  bool writing = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!writing && run.Running() && std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
      const std::string name = e.path().filename().string();
      if (!before_.count(name) && e.file_size(ec) >= 64 * 1024) writing = true;
    }
    if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  run.Kill();
  const Outcome killed = run.Wait();
  ASSERT_TRUE(writing) << "the conversion ended before it could be stopped: make the job larger";
  EXPECT_EQ(killed.signal, SIGKILL);

  for (const auto& [name, text] : earlier_) EXPECT_EQ(Slurp(Path(name)), text) << name << " was changed";
  std::set<std::string> leftovers;
  for (const std::string& name : Names(dir_)) {
    if (!before_.count(name)) leftovers.insert(name);
  }
  EXPECT_FALSE(leftovers.empty());
  for (const std::string& name : leftovers) EXPECT_EQ(name[0], '.') << "an unfinished output must be hidden: " << name;

  const Outcome next = Convert({"-q", "--trv", "--now", "2004-03-01 14:05:09", Hvd()});
  EXPECT_EQ(next.exit_code, 0) << next.err;
  for (const auto& [name, text] : earlier_) EXPECT_TRUE(Slurp(Path(name)) == text) << name << " differs";
  std::set<std::string> expected = before_;
  expected.insert(leftovers.begin(), leftovers.end());
  EXPECT_EQ(Names(dir_), expected);
}

}  // namespace
