#pragma once
// The run's tables that outlive a phase: the point features loaded from the
// point-feature file, the taped measurements found for them, and the job's notes.
// Slot 0 of each table is never used, so slot numbers are the entries' positions in
// their files (1, 2, 3, ...). Nothing limits their size.
//
// A feature entry holds no text of its own: its description and comment are views
// into the point-feature file's text, which the caller of the feature load keeps for
// the whole run (the file edge holds the job's files until the conversion returns).
// A file built from the point names during the run is not kept whole: its entries'
// texts go, once each, into the table's own store.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace polnex {

// The direction of the tape at a taped point, as the taped setup writes it: "270"
// (a right angle to the backsight line), " 90" or "180" (along it, beyond the setup);
// empty while no shot reached the point. One byte a slot.
class TapeDirection {
 public:
  TapeDirection() = default;
  // One of the four texts above; any other text is taken as empty.
  TapeDirection(std::string_view text) : code_(CodeOf(text)) {}    // NOLINT: a text's stand-in
  TapeDirection(const char* text) : code_(CodeOf(text)) {}         // NOLINT
  TapeDirection(const std::string& text) : code_(CodeOf(text)) {}  // NOLINT
  operator std::string_view() const { return kTexts[code_]; }      // NOLINT
  std::string_view Text() const { return kTexts[code_]; }
  bool empty() const { return code_ == 0; }
  friend bool operator==(TapeDirection a, std::string_view b) { return a.Text() == b; }

 private:
  static constexpr std::string_view kTexts[] = {"", "270", " 90", "180"};
  static std::uint8_t CodeOf(std::string_view text) {
    for (std::uint8_t i = 1; i < 4; ++i) {
      if (text == kTexts[i]) return i;
    }
    return 0;
  }
  std::uint8_t code_ = 0;
};

// 32 bytes an entry: the comment is found from the description's start (it follows
// the description on its line, and in the table's own store), so one pointer serves
// both texts.
class FeatureEntry {
 public:
  std::int64_t FeaturePt = 0;  // point number as read (a second feature is point + 100000)

  // The description with its chain, curve and tape markers, and the comment.
  std::string_view FeatureDesc() const { return {text_, desc_size_}; }
  std::string_view FeatureComment() const { return {text_ + comment_at_, comment_size_}; }
  // "C" for a curve point, "P" for any other.
  std::string_view FeatureKind() const { return FeatureCurve ? "C" : "P"; }

  // The two texts, the comment after the description's start in the same text; a
  // line too long for the table (4 GiB) is refused with std::length_error.
  void SetTexts(std::string_view description, std::string_view comment);

 private:
  const char* text_ = "";
  std::uint32_t desc_size_ = 0;
  std::uint32_t comment_at_ = 0;  // from text_
  std::uint32_t comment_size_ = 0;

 public:
  // (After the texts, where they fill the entry's last word.)
  bool FeatureCurve = false;    // the description holds the curve code
  bool FeaturePtBlank = false;  // the point field held only blanks: a chain names the
                                // entry by the prefix alone
};

inline void FeatureEntry::SetTexts(std::string_view description, std::string_view comment) {
  constexpr std::size_t kMost = 0xFFFFFFFFu;
  text_ = description.empty() && !comment.empty() ? comment.data() : description.data();
  if (text_ == nullptr) text_ = "";
  const std::size_t at = comment.empty() ? 0 : static_cast<std::size_t>(comment.data() - text_);
  if (description.size() > kMost || comment.size() > kMost || at > kMost ||
      (!comment.empty() && comment.data() < text_)) {
    throw std::length_error("a point-feature line of more than 4 GiB");
  }
  desc_size_ = static_cast<std::uint32_t>(description.size());
  comment_at_ = static_cast<std::uint32_t>(at);
  comment_size_ = static_cast<std::uint32_t>(comment.size());
}

// Texts the table keeps itself, where no file the run holds has them: a point-feature
// file built during the run. Added texts never move. Shared by copies of a table, so a
// copy's views stay good as long as any copy lives.
class FeatureTextStore {
 public:
  // The two texts one after the other; returns where they start.
  const char* Keep(std::string_view first, std::string_view second) {
    const std::size_t size = first.size() + second.size();
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
      blocks_.emplace_back().reserve(size > kBlockSize ? size : kBlockSize);
    }
    std::string& block = blocks_.back();
    const std::size_t at = block.size();
    // Within the reserved room: the block's bytes stay where they are.
    block.append(first).append(second);
    return block.data() + at;
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::deque<std::string> blocks_;
};

struct FeatureTable {
  // Slots 0 .. FeatureCount. The slot at FeatureCount is the empty one after the last
  // entry: it keeps kind "P" and takes part in every lookup.
  std::vector<FeatureEntry> slots{1};
  std::size_t FeatureCount = 0;
  // One value per slot, filled by the taped shots of the observation pass.
  std::vector<double> TapeDist;
  std::vector<TapeDirection> TapeAngle;
  // The texts of a point-feature file built during the run (see above).
  std::shared_ptr<FeatureTextStore> own_texts;

  void Clear() {
    slots.assign(1, FeatureEntry{});
    FeatureCount = 0;
    TapeDist.clear();
    TapeAngle.clear();
    own_texts.reset();
  }
};

struct NoteEntry {
  std::string NoteText;  // the text piece as stored, blanks and control bytes included
  int NoteLines = 0;     // N on a note's first entry; 0 (empty) on the others
};

struct NotesTable {
  std::vector<NoteEntry> slots{1};  // slot 0 unused
  void Clear() { slots.assign(1, NoteEntry{}); }
};

// A note where the raw file marks it, as its marker wrote it.
struct MarkedNote {
  std::size_t record = 0;  // the note marker's raw record, counting from 1
  std::string text;        // its pieces one after the other, trailing blanks cut
};

}  // namespace polnex
