#pragma once
// An output stream onto a C stream (standard output) that keeps the system's error
// number of the first write that failed, so that a listing cut short by a full disk or a
// closed pipe is reported with the system's reason.

#include <cstdio>
#include <ostream>
#include <streambuf>

namespace polnex::cli {

class FileStreamBuf final : public std::streambuf {
 public:
  explicit FileStreamBuf(std::FILE* file) : file_(file) {}
  // The error number of the first failed write, else 0. Flushes first.
  int Finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool Failed();

  std::FILE* file_;
  int error_ = 0;
};

class FileOStream final : public std::ostream {
 public:
  explicit FileOStream(std::FILE* file) : std::ostream(nullptr), buf_(file) { rdbuf(&buf_); }
  int Finish() { return buf_.Finish(); }

 private:
  FileStreamBuf buf_;
};

}  // namespace polnex::cli
