#pragma once
// The writes of one large output, done on a thread of their own: while the system
// copies one piece into its cache and sends it on to the disk, the conversion goes on
// making the next. The bytes are gathered into pieces of kPieceBytes; a full piece is
// handed to the thread, which writes it while the next one fills. An output that never
// fills a piece is written by the caller at Finish(), as before: small outputs start no
// thread.
//
// A failed write is reported by the next call that hands over bytes, or by Finish(),
// with the system's error; nothing is written after it.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "files/file_error.h"
#include "files/platform.h"

namespace polnex {

class WriteBehind {
 public:
  // Room for one piece being written and one being filled: the memory of an output
  // stays the same whatever its size.
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 18;

  // Writes to `file`; `path` names the output in the error.
  WriteBehind(platform::OpenFile& file, const std::string& path);
  ~WriteBehind();  // waits for the thread; an error not yet reported is dropped
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Throws FileError (of an earlier piece's write) and std::bad_alloc.
  void Write(std::string_view bytes);
  // Every byte handed over is written to the file (not yet synced). Throws FileError.
  void Finish();
  // Waits for the piece being written and ends the thread: an output given up, whose
  // file goes. Nothing more is written.
  void Stop() noexcept;

 private:
  void HandOver();                                // the filled piece goes to the thread
  void Wait(std::unique_lock<std::mutex>& lock);  // until the thread has no piece
  void Run() noexcept;                            // the thread
  void WritePiece(const std::string& piece) noexcept;
  void WriteHere();  // the piece filling written on the caller's thread
  void ThrowIfFailed() const;

  platform::OpenFile& file_;
  const std::string& path_;
  std::string filling_, writing_;
  std::uint64_t written_ = 0;  // bytes written to the file
  std::uint64_t sent_ = 0;     // of them, those sent on to the disk

  std::mutex mutex_;
  std::condition_variable changed_;
  bool busy_ = false;  // writing_ holds a piece the thread has still to write
  bool stop_ = false;
  platform::Status failed_;
  std::thread thread_;
  bool threadless_ = false;  // no thread to be had: each piece is written at once
};

}  // namespace polnex
