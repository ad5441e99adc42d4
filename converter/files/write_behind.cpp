#include "files/write_behind.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace polnex {

namespace {

// How much of an output is written before its bytes are sent on to the disk: the disk
// then works while the run goes on, instead of all at once when the output is synced.
constexpr std::uint64_t kWritebackBytes = std::uint64_t{8} << 20;

}  // namespace

WriteBehind::WriteBehind(platform::OpenFile& file, const std::string& path)
    : file_(file), path_(path) {}

WriteBehind::~WriteBehind() { Stop(); }

void WriteBehind::Stop() noexcept {
  filling_.clear();
  threadless_ = true;  // and no thread after this one
  if (thread_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // The file may be closed from here on: bytes handed over later are refused.
  if (failed_.ok()) failed_ = platform::Status{EBADF};
}

void WriteBehind::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (filling_.capacity() < kPieceBytes) filling_.reserve(kPieceBytes);
    const std::size_t take = std::min(kPieceBytes - filling_.size(), bytes.size());
    filling_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (filling_.size() == kPieceBytes) HandOver();
  }
}

void WriteBehind::Finish() {
  if (thread_.joinable()) {
    if (!filling_.empty()) HandOver();
    std::unique_lock<std::mutex> lock(mutex_);
    Wait(lock);
    ThrowIfFailed();
    return;
  }
  // Never a full piece, or no thread: the rest is written here.
  WriteHere();
}

void WriteBehind::HandOver() {
  if (!thread_.joinable() && !threadless_) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      threadless_ = true;
    }
  }
  if (threadless_) {
    WriteHere();
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    Wait(lock);
    ThrowIfFailed();
    writing_.swap(filling_);
    busy_ = true;
  }
  changed_.notify_all();
  filling_.clear();
}

void WriteBehind::Wait(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
}

void WriteBehind::Run() noexcept {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stop_; });
    if (!busy_) return;
    lock.unlock();
    WritePiece(writing_);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

// On the thread, or (without one) on the caller's; failed_ is the thread's to set while
// it holds a piece, and the caller reads it only once the thread has none.
void WriteBehind::WritePiece(const std::string& piece) noexcept {
  if (!failed_.ok() || piece.empty()) return;  // nothing is written after a failure
  if (const platform::Status status = platform::Write(file_, piece.data(), piece.size());
      !status.ok()) {
    failed_ = status;
    return;
  }
  written_ += piece.size();
  if (written_ - sent_ >= kWritebackBytes) {
    platform::StartWriteback(file_, sent_, written_ - sent_);
    sent_ = written_;
  }
}

void WriteBehind::WriteHere() {
  WritePiece(filling_);
  filling_.clear();
  ThrowIfFailed();
}

void WriteBehind::ThrowIfFailed() const {
  if (!failed_.ok()) throw platform::Error("write", path_, failed_);
}

}  // namespace polnex
