#pragma once
// The OBS (observation) file: fixed-column records, each starting with a record
// letter, a blank or a one-letter kind, a two-digit record number and a blank.
// These are the header and the records of the observation pass; every line is built
// from the column writer's items, so a field that is pushed past its column stop
// continues on a new line at that column, as the office software expects.
//
// `kind` is the letter after the record letter of shot records: " ", "D" for a taped
// shot, or empty before any shot has matched a feature (the line then reads "O00 ").

#include <string>
#include <string_view>

#include "formats/clock.h"
#include "formats/column_writer.h"
#include "formats/raw_file.h"

namespace polnex {

// The nine "H" lines: source job, date and time of the run, program version.
void WriteObsHeader(ColumnWriter& w, std::string_view base_name, const LocalTime& now);

// "S 00" station: name from column 6, "P +1 " at 32, the description as typed
// (trimmed by the caller, markers kept).
void WriteObsStation(ColumnWriter& w, std::string_view prefix, std::string_view point,
                     std::string_view description);
// "S 01" instrument height from column 25.
void WriteObsStationHeight(ColumnWriter& w, std::string_view height);

// "O 00" of a backsight by direction only: "P N1 " at 32.
void WriteObsDirectionBacksightPoint(ColumnWriter& w, std::string_view prefix,
                                     std::string_view point, std::string_view description);
// "O 00" of a backsight with distance: "P +1 " at 32.
void WriteObsBacksightPoint(ColumnWriter& w, std::string_view prefix, std::string_view point,
                            std::string_view description);
// "O 00" of a shot: the feature code ("P" or "C") at 32, " +1 " at 33.
void WriteObsShotPoint(ColumnWriter& w, std::string_view kind, std::string_view prefix,
                       std::string_view point, std::string_view code, std::string_view description);

// "O 01": target height right-aligned to column 21, face letter at 36, horizontal
// angle at 38-48, zenith at 50-60, the slope distance right-aligned to column 70,
// "S" at 72. Backsights with distance pass the kind " ".
void WriteObsObservation(ColumnWriter& w, std::string_view kind, int height_spc,
                         std::string_view height, std::string_view face,
                         const AngleParts& horizontal, const AngleParts& zenith, int dist_spc,
                         double distance);
// The same with the distance's text already made ("####0.000").
void WriteObsObservation(ColumnWriter& w, std::string_view kind, int height_spc,
                         std::string_view height, std::string_view face,
                         const AngleParts& horizontal, const AngleParts& zenith, int dist_spc,
                         std::string_view distance);
// "O 04" of a backsight by direction only: "O 01" up to the horizontal seconds.
void WriteObsDirection(ColumnWriter& w, int height_spc, std::string_view height,
                       std::string_view face, const AngleParts& horizontal);

// "O 99" (or "OD99"): the feature comment exactly as stored.
void WriteObsComment(ColumnWriter& w, std::string_view kind, std::string_view comment);

// "R 99 " (or "RD99 ") and a remark text.
void WriteObsRemark(ColumnWriter& w, std::string_view kind, std::string_view text);
// "R 99 ***WARNING*** Backsight Distance Error"
void WriteObsBacksightDistanceWarning(ColumnWriter& w);
// "R", kind, "99 ***WARNING*** Vertical Angle less than 10 Degrees"
void WriteObsVerticalAngleWarning(ColumnWriter& w, std::string_view kind);

// A note as remark lines: "R 99 *****", the next print zone and the note's first text
// piece; each further piece "R 99 *****" and the piece right after it.
void WriteObsNoteFirstLine(ColumnWriter& w, std::string_view text);
void WriteObsNoteLine(ColumnWriter& w, std::string_view text);

// The synthetic setup of a taped point, in the order it is written:
// "S 00" of the taped setup. Its "P +1 " stops at column 16, not at 32 as a normal
// station's does: the taped setup has always been written this way.
void WriteObsTapedStationAt16(ColumnWriter& w, std::string_view prefix, std::string_view point,
                              std::string_view description);
// "S 01 " without a height: the taped setup's instrument height is not known.
void WriteObsTapedStationHeight(ColumnWriter& w);
// (the backsight point is a direction backsight's "O 00": WriteObsDirectionBacksightPoint)
// "O 04": height 0.00 from column 18, the backsight at 0 degrees.
void WriteObsTapedBacksightDirection(ColumnWriter& w);
// "O 00" of the taped point: its feature code at 32, " N1 " at 33.
void WriteObsTapedPoint(ColumnWriter& w, std::string_view prefix, std::string_view point,
                        std::string_view code, std::string_view description);
// "O 01": height 0.00 from column 18, the tape's direction ("270", " 90", "180"; empty
// when the taped point was not observed), a level sight, the taped distance, "S".
void WriteObsTapedObservation(ColumnWriter& w, std::string_view angle, double distance);

// The chain block: "R 99 CHAIN DATA STARTS HERE" ... "R 99 CHAIN DATA ENDS HERE".
void WriteObsChainBlockStart(ColumnWriter& w);
void WriteObsChainBlockEnd(ColumnWriter& w);
// "F 00": the chain's name and run suffix, "+1 " and its code at column 34.
void WriteObsChainName(ColumnWriter& w, std::string_view name, std::string_view suffix,
                       std::string_view code);
// One list of a chain's points: "F 01" (list "01") or "F 02" (list "02"), each point
// followed by a comma, ten to a line, then the closing point (empty for an open chain)
// and the line end. A full "F 01" line ends in a blank after its last comma, a full
// "F 02" line does not. `point(i)` gives the text of point i (prefix and number).
template <typename PointText>
void WriteObsChainPoints(ColumnWriter& w, std::string_view list, std::size_t count,
                         PointText&& point, std::string_view closing) {
  constexpr std::size_t kPointsPerLine = 10;
  const bool blank_after_full_line = list == "01";
  w.Text("F ").Text(list).Text(" ");
  for (std::size_t i = 0; i < count; ++i) {
    w.Text(point(i)).Text(",");
    if ((i + 1) % kPointsPerLine == 0) {
      if (blank_after_full_line) w.Text(" ");
      w.End().Text("F ").Text(list).Text(" ");
    }
  }
  w.Text(closing).End();
}

// The description as the OBS point records carry it: trimmed, then without any "-",
// "+" or curve code (an empty curve code removes nothing).
std::string CleanDescription(std::string_view description, std::string_view curve_code);

}  // namespace polnex
