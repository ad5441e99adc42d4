#pragma once
// The run's tables that outlive a phase: the point features loaded from the
// point-feature file, the taped measurements found for them, and the job's notes.
// Slot 0 of each table is never used, so slot numbers are the entries' positions in
// their files (1, 2, 3, ...). Nothing limits their size.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace polnex {

struct FeatureEntry {
  std::int64_t FeaturePt = 0;   // point number as read (a second feature is point + 100000)
  std::string FeatureDesc;      // description with its chain, curve and tape markers
  std::string FeatureComment;
  std::string_view FeatureKind = "P";  // "C" when the description holds the curve code
  bool FeaturePtBlank = false;    // the point field held only blanks: a chain names the
                                  // entry by the prefix alone
};

struct FeatureTable {
  // Slots 0 .. FeatureCount. The slot at FeatureCount is the empty one after the last
  // entry: it keeps kind "P" and takes part in every lookup.
  std::vector<FeatureEntry> slots{1};
  std::size_t FeatureCount = 0;
  // One value per slot, filled by the taped shots of the observation pass.
  std::vector<double> TapeDist;
  std::vector<std::string_view> TapeAngle;  // "270", " 90", "180"; empty while no shot
                                            // reached it

  void Clear() {
    slots.assign(1, FeatureEntry{});
    FeatureCount = 0;
    TapeDist.clear();
    TapeAngle.clear();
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

}  // namespace polnex
