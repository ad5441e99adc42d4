/*
 * Passes stream output on to a C stream with no buffer of its own, and takes no more after a first
 * failure.
 */
#include "cli/file_stream.h"

#include <cerrno>

namespace polnex::cli {

// Callers zero errno before the C call, so an older value is not taken for its reason; EIO stands
// in when the call sets none.
bool FileStreamBuf::Failed() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  return false;
}

std::streambuf::int_type FileStreamBuf::overflow(int_type c) {
  if (error_ != 0) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  errno = 0;
  if (std::fputc(traits_type::to_char_type(c), file_) == EOF) {
    Failed();
    return traits_type::eof();
  }
  return c;
}

std::streamsize FileStreamBuf::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0) return 0;
  errno = 0;
  const std::size_t written = std::fwrite(s, 1, static_cast<std::size_t>(n), file_);
  if (written != static_cast<std::size_t>(n)) Failed();
  return static_cast<std::streamsize>(written);
}

int FileStreamBuf::sync() {
  if (error_ != 0) return -1;
  errno = 0;
  if (std::fflush(file_) != 0) {
    Failed();
    return -1;
  }
  return 0;
}

int FileStreamBuf::Finish() {
  sync();
  return error_;
}

}  // namespace polnex::cli
