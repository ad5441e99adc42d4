// The notes file (.RTX) and the note markers of the raw file: any notes file fills
// the notes table within its entries' sizes, and any number of markers writes
// remark lines from it without reading past the table.
//
// Input: one byte of control (bit 7: the TRV file is wanted; bits 0-6: the number of
// note markers, times 3), then the notes file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/phases.h"
#include "core/run_context.h"
#include "formats/column_writer.h"
#include "formats/output_sink.h"
#include "fuzz_support.h"

namespace {

using polnex::fuzz::Require;

bool EndsWithLineEnd(const std::string& text) {
  return text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool trv_wanted = (data[0] & 0x80) != 0;
  const int markers = (data[0] & 0x7F) * 3;

  polnex::RunOptions options;
  options.TrvWanted = trv_wanted;
  polnex::fuzz::CheckedProgress progress;
  polnex::RunContext ctx(options, progress);
  ctx.notes_bytes = std::span<const std::uint8_t>(data + 1, size - 1);

  polnex::RunNotesPass(ctx);

  const auto& slots = ctx.notes.slots;
  Require(!slots.empty() && slots[0].NoteText.empty() && slots[0].NoteLines == 0,
          "slot 0 stays unused");
  const std::size_t file_size = size - 1;
  const std::size_t blocks = file_size > 90 ? (file_size - 90 + 29) / 30 : 0;
  // A note of N blocks takes N entries (one for a count of 0 or 1).
  Require(slots.size() - 1 <= 255 * blocks, "no more entries than the blocks' counts allow");
  for (const polnex::NoteEntry& entry : slots) {
    Require(entry.NoteText.size() <= (entry.NoteLines != 0 ? 25u : 30u),
            "a text piece fits its block");
    Require(entry.NoteLines >= 0 && entry.NoteLines <= 255, "a note count is one byte");
  }

  polnex::StringSink obs_sink, trv_sink;
  {
    polnex::ColumnWriter obs(obs_sink), trv(trv_sink);
    ctx.obs = &obs;
    ctx.trv = trv_wanted ? &trv : nullptr;
    for (int i = 0; i < markers; ++i) polnex::WriteNoteMarker(ctx);
    ctx.obs = ctx.trv = nullptr;
  }
  Require(EndsWithLineEnd(obs_sink.Text()) && EndsWithLineEnd(trv_sink.Text()),
          "every remark line is ended");
  Require(trv_wanted || trv_sink.Text().empty(), "no TRV lines when the TRV file is not wanted");
  Require((markers > 5) == !obs_sink.Text().empty(), "the first five markers write nothing");
  return 0;
}
