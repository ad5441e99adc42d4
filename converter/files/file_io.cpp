/*
 * Whole-file reads go straight to the platform layer, while a single output is handled as an
 * OutputSet of one.
 */
#include "files/file_io.h"

#include <cerrno>

#include "files/file_error.h"
#include "files/platform.h"

namespace polnex {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path);
  // ReadFile reports a missing file as nullopt; here that is an error.
  if (!bytes) throw FileError("open", path, ENOENT);
  return std::move(*bytes);
}

std::optional<std::vector<std::uint8_t>> ReadFileIfExists(const std::string& path) {
  return platform::ReadFile(path);
}

bool FileExists(const std::string& path) { return platform::Exists(path); }

AtomicFile::AtomicFile(std::string path)
    : path_(std::move(path)), set_(std::make_unique<OutputSet>()) {
  // The set owns this sink, so the pointer is valid only while set_ lives.
  sink_ = &set_->Add(path_, OutputSet::Placement::kReplace);
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::Write(std::string_view bytes) { sink_->Write(bytes); }

void AtomicFile::Commit() { set_->Commit(); }

}  // namespace polnex
