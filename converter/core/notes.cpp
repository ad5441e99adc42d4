// The job's notes: the notes file (.RTX) holds the free text, the raw file only marks
// where each note belongs (record type 6). The notes pass reads every note into
// ctx.notes before the observations are converted; each marker then writes the next
// note as remark lines.
//
// Notes file: bytes 1 to 90 are a header; then 30-byte blocks. A note takes N
// consecutive blocks, N being the first byte of its first block. Its first block holds
// the first text piece in bytes 6 to 30 (25 characters), blocks 2 to N - 1 hold 30
// characters each, block N carries no text. The note fills N table entries: its pieces
// in the first N - 1 and an empty last one; N itself is kept on the first entry.

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/phases.h"
#include "formats/obs.h"
#include "formats/raw_file.h"
#include "formats/trv.h"

namespace polnex {

namespace {

constexpr std::size_t kNotesHeaderSize = 90;
constexpr std::size_t kNoteBlockSize = 30;
constexpr std::size_t kFirstPieceOffset = 5;  // count byte and four unused bytes
constexpr std::size_t kFirstPieceSize = 25;

// Markers 1 to 5 of a raw file write nothing; marker 6 writes the note at entry 5,
// the next marker the entry after that note, and so on.
constexpr int kSilentMarkers = 5;

const NoteEntry* EntryAt(const NotesTable& notes, int index) {
  if (index < 1 || static_cast<std::size_t>(index) >= notes.slots.size()) return nullptr;
  return &notes.slots[static_cast<std::size_t>(index)];
}

}  // namespace

void RunNotesPass(RunContext& ctx) {
  NotesTable& notes = ctx.notes;
  notes.Clear();
  const std::span<const std::uint8_t> bytes = ctx.notes_bytes;
  const std::size_t length = bytes.size();

  // `start` is the 0-based offset of a note's first block.
  for (std::size_t start = kNotesHeaderSize; start < length;) {
    ctx.progress.SetPercent(
        static_cast<float>(100.0 * static_cast<double>(start + 1) / static_cast<double>(length)));
    const std::size_t blocks = bytes[start];

    NoteEntry& first = notes.slots.emplace_back();
    first.NoteLines = static_cast<int>(blocks);

    // The text pieces follow one another without gaps: the first 25 characters of the
    // first block, then 30 for each further block that carries text. A note cut off
    // by the end of the file keeps the characters that are there.
    std::size_t at = start + kFirstPieceOffset;
    for (std::size_t piece = 1; piece + 1 <= blocks; ++piece) {
      const std::size_t size = piece == 1 ? kFirstPieceSize : kNoteBlockSize;
      const std::size_t from = std::min(at, length);
      const std::size_t to = std::min(at + size, length);
      NoteEntry& entry = piece == 1 ? notes.slots.back() : notes.slots.emplace_back();
      entry.NoteText.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                            bytes.begin() + static_cast<std::ptrdiff_t>(to));
      at += size;
    }
    // The note's last block carries no text: its entry stays empty.
    if (blocks >= 2) notes.slots.emplace_back();

    // A count of 0 would name the same block again and again; such a block is taken
    // as a note of one block.
    start += kNoteBlockSize * std::max<std::size_t>(blocks, 1);
  }
}

void WriteNoteMarker(RunContext& ctx) {
  int& index = ctx.loop.NoteIndex;
  ++index;
  if (index < kSilentMarkers) return;

  const NoteEntry* entry = EntryAt(ctx.notes, index);
  const std::string empty;
  const std::string& text = entry ? entry->NoteText : empty;

  if (ctx.trv) WriteTrvNoteFirstLine(*ctx.trv, text);
  if (ctx.obs) WriteObsNoteFirstLine(*ctx.obs, text);

  // A marker past the job's last note has nothing more to write.
  if (!entry) return;
  MarkedNote& marked = ctx.marked_notes.emplace_back();
  marked.record = (ctx.loop.RecPos - 1) / kRawRecordSize + 1;
  marked.text = text;
  for (int rest = entry->NoteLines - 1; rest > 0; --rest) {
    ++index;
    const NoteEntry* more = EntryAt(ctx.notes, index);
    const std::string& more_text = more ? more->NoteText : empty;
    if (ctx.trv) WriteTrvNoteLine(*ctx.trv, more_text);
    if (ctx.obs) WriteObsNoteLine(*ctx.obs, more_text);
    marked.text += more_text;
  }
  // The pieces are padded with blanks as typed; NULs pad a piece cut short.
  while (!marked.text.empty() && (marked.text.back() == ' ' || marked.text.back() == '\0')) {
    marked.text.pop_back();
  }
}

}  // namespace polnex
