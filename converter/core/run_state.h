#pragma once
// The state of the main record loop, local to one run. The TRV traverse and sideshot
// records are written one step late, when the next shot to another point shows the
// previous one is complete; these fields carry what that late record needs.
//
// The point and height texts are held in place (ShortText): every shot copies its
// setup's and backsight's texts for its late TRV record. The texts a shot takes from a
// feature entry are views into the run's feature table: the table keeps its entries
// unchanged from the feature load to the end of the run, so a record costs no copy of
// them.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/short_text.h"

namespace polnex {

enum class PendingKind { kNone = 0, kTraverse = 1, kSideshot = 2 };

struct LoopState {
  std::size_t RecPos = 1;  // byte position of the current raw record
  int RecType = -1;        // type of the record being (or last) processed; -1 before any
  int NoteIndex = -1;      // note markers met so far, less one
  PendingKind Pending = PendingKind::kNone;
  std::int64_t LastShotPt = 0;

  ShortText StationText, StationHtText;  // setup point (Str form), instrument height ("Fixed")
  ShortText BsPoint, BsHt;               // last backsight of either kind
  std::int64_t BsLastPt = 0;             // last backsight with distance (numbers)
  double BsLastHt = 0;
  ShortText PrevBsPoint, PrevBsHt;  // kept when the backsight point changes
  std::string BsField1, BsField2, BsField3;

  ShortText TravStation, TravStationHt, TravPoint;
  std::string_view TravDesc;
  ShortText SideStation, SideStationHt, SidePoint, SideBsPoint;
  std::string_view SideDesc;
  ShortText ShotHt;
  std::string FsField1, FsField2, FsField3;

  std::string_view LkDesc, LkKind, LkComment;  // latest matching feature entry
  std::string_view ObsKind;                    // " " or "D" (taped); empty before any shot matched
  bool SecondFeature = false;
  ShortText SecondName;
  std::string_view SecondKind, SecondDesc, SecondComment;
};

}  // namespace polnex
