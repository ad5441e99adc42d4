/*
 * Builds fixed-column observation lines by chaining items onto the caller's column writer and
 * closing each line with End. No state is kept here between calls, so the lines come out in the
 * order the caller makes its calls. Angles bring their own text and heights come as strings, while
 * a distance is formatted here or passed in ready made. The warnings and the chain block's start
 * and end lines go through WriteObsRemark.
 */
#include "formats/obs.h"

#include <algorithm>
#include <string>

#include "formats/number_text.h"
#include "formats/text_edit.h"
#include "polnex_version.h"

namespace polnex {

// Trimming comes before the markers are erased, so a blank next to an erased marker stays: "- EP"
// becomes " EP".
std::string CleanDescription(std::string_view description, std::string_view curve_code) {
  std::string out(Trimmed(description));
  // The chain markers go first, then the curve code, so a curve code made of marker
  // characters is looked for in the text without them.
  std::erase_if(out, [](char c) { return c == '-' || c == '+'; });
  // Erasing a marker can join a curve code: with the code "PC", "P-C TREE" is "PC TREE" by now and
  // leaves " TREE".
  return RemoveAll(out, curve_code);
}

// The caller passes base_name without its extension, since ".HVD" is added here. Date and time
// come from the same `now`, so they belong to one moment.
void WriteObsHeader(ColumnWriter& w, std::string_view base_name, const LocalTime& now) {
  w.Text("H 00 GEOPAK OBS file created from Surveyor Virozarud Binary files").End();
  w.Text("H 99 =====================================").End();
  w.Text("H 99 ").End();
  w.Text("H 99 TRANSLATED FROM: ").Text(base_name).Text(".HVD").End();
  w.Text("H 99 DATE: ").Text(DateText(now)).End();
  w.Text("H 99 TIME: ").Text(TimeText(now)).End();
  w.Text("H 99 ").End();
  w.Text("H 99 USING POLNEX.EXE VERSION ").Text(kVersion).End();
  w.Text("H 99 =====================================").End();
}

// Prefix and point run together from column 6, which leaves 26 characters before the stop at 32; a
// longer name moves "P +1 " to a new line.
void WriteObsStation(ColumnWriter& w, std::string_view prefix, std::string_view point,
                     std::string_view description) {
  w.Text("S 00 ").Text(prefix).Text(point).Tab(32).Text("P +1 ").Text(description).End();
}

void WriteObsStationHeight(ColumnWriter& w, std::string_view height) {
  w.Text("S 01 ").Tab(25).Text(height).End();
}

void WriteObsDirectionBacksightPoint(ColumnWriter& w, std::string_view prefix,
                                     std::string_view point, std::string_view description) {
  w.Text("O 00 ").Text(prefix).Text(point).Tab(32).Text("P N1 ").Text(description).End();
}

void WriteObsBacksightPoint(ColumnWriter& w, std::string_view prefix, std::string_view point,
                            std::string_view description) {
  w.Text("O 00 ").Text(prefix).Text(point).Tab(32).Text("P +1 ").Text(description).End();
}

void WriteObsShotPoint(ColumnWriter& w, std::string_view kind, std::string_view prefix,
                       std::string_view point, std::string_view code,
                       std::string_view description) {
  // An empty kind makes the start one character shorter, so the name begins at column 5 instead of
  // 6; the tab still puts the code at 32.
  w.Text("O").Text(kind).Text("00 ").Text(prefix).Text(point).Tab(32).Text(code).Text(" +1 ");
  w.Text(description).End();
}

void WriteObsObservation(ColumnWriter& w, std::string_view kind, int height_spc,
                         std::string_view height, std::string_view face,
                         const AngleParts& horizontal, const AngleParts& zenith, int dist_spc,
                         double distance) {
  // dist_spc must have been worked out from this same distance, or the text does not end at column
  // 70.
  WriteObsObservation(w, kind, height_spc, height, face, horizontal, zenith, dist_spc,
                      FormatDistance(distance));
}

void WriteObsObservation(ColumnWriter& w, std::string_view kind, int height_spc,
                         std::string_view height, std::string_view face,
                         const AngleParts& horizontal, const AngleParts& zenith, int dist_spc,
                         std::string_view distance) {
  // Height 5.25 with one space fills columns 18 to 21, and 12.50 with none fills 17 to 21.
  w.Text("O").Text(kind).Text("01 ").Tab(17).Spc(height_spc).Text(height);
  // An angle's text is its degrees, minutes and seconds with a blank between them.
  w.Tab(33).Text("01 ").Text(face).Text(" ").Text(horizontal.text());
  // Minutes of 100 make an angle 12 characters wide instead of 11. A horizontal angle then ends at
  // 49, and the zenith still fits at 50.
  w.Tab(50).Text(zenith.text());
  // The blank after the zenith seconds is an item of its own: a zenith text wider than
  // usual pushes it past column 61, and the distance then starts a new line at 62.
  w.Text(" ").Tab(62).Spc(dist_spc).Text(distance).Tab(72).Text("S").End();
}

void WriteObsDirection(ColumnWriter& w, int height_spc, std::string_view height,
                       std::string_view face, const AngleParts& horizontal) {
  w.Text("O 04 ").Tab(17).Spc(height_spc).Text(height);
  w.Tab(33).Text("01 ").Text(face).Text(" ").Text(horizontal.text()).End();
}

void WriteObsComment(ColumnWriter& w, std::string_view kind, std::string_view comment) {
  w.Text("O").Text(kind).Text("99 ").Text(comment).End();
}

void WriteObsRemark(ColumnWriter& w, std::string_view kind, std::string_view text) {
  w.Text("R").Text(kind).Text("99 ").Text(text).End();
}

void WriteObsBacksightDistanceWarning(ColumnWriter& w) {
  WriteObsRemark(w, " ", "***WARNING*** Backsight Distance Error");
}

void WriteObsVerticalAngleWarning(ColumnWriter& w, std::string_view kind) {
  WriteObsRemark(w, kind, "***WARNING*** Vertical Angle less than 10 Degrees");
}

// Takes only a note's first piece; the later ones go through WriteObsNoteLine, which sets them
// directly after the asterisks.
void WriteObsNoteFirstLine(ColumnWriter& w, std::string_view text) {
  w.Text("R 99 *****").Zone().Text(text).End();
}

void WriteObsNoteLine(ColumnWriter& w, std::string_view text) {
  w.Text("R 99 *****").Text(text).End();
}

void WriteObsTapedStationAt16(ColumnWriter& w, std::string_view prefix, std::string_view point,
                              std::string_view description) {
  // The stop at 16 leaves ten characters for prefix and point; an eleventh sends "P +1 " to a new
  // line.
  w.Text("S 00 ").Text(prefix).Text(point).Tab(16).Text("P +1 ").Text(description).End();
}

void WriteObsTapedStationHeight(ColumnWriter& w) { w.Text("S 01 ").End(); }

void WriteObsTapedBacksightDirection(ColumnWriter& w) {
  // The same layout as WriteObsDirection gives for height 0.00, face D and a zero angle, so both
  // must change together.
  w.Text("O 04 ").Tab(18).Text("0.00").Tab(33).Text("01 D   0 00 00.0").End();
}

void WriteObsTapedPoint(ColumnWriter& w, std::string_view prefix, std::string_view point,
                        std::string_view code, std::string_view description) {
  w.Text("O 00 ").Text(prefix).Text(point).Tab(32).Text(code).Text(" N1 ").Text(description).End();
}

void WriteObsTapedObservation(ColumnWriter& w, std::string_view angle, double distance) {
  // A three-character angle fills columns 38 to 48 with its minutes and seconds. An empty one
  // shortens the text, but the tab keeps the zenith at 50.
  w.Text("O 01 ").Tab(18).Text("0.00").Tab(33).Text("01 D ").Text(angle).Text(" 00 00.0");
  // For 12.5 there are three spaces, so "12.500" fills columns 65 to 70.
  w.Tab(50).Text(" 90 00 00.0").Tab(62).Spc(DistanceSpaces(distance));
  w.Text(FormatDistance(distance)).Tab(72).Text("S").End();
}

void WriteObsChainBlockStart(ColumnWriter& w) { WriteObsRemark(w, " ", "CHAIN DATA STARTS HERE"); }

void WriteObsChainBlockEnd(ColumnWriter& w) { WriteObsRemark(w, " ", "CHAIN DATA ENDS HERE"); }

void WriteObsChainName(ColumnWriter& w, std::string_view name, std::string_view suffix,
                       std::string_view code) {
  w.Text("F 00 ").Text(name).Text(suffix).Tab(34).Text("+1 ").Text(code).End();
}

}  // namespace polnex
