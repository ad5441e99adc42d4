#include "formats/obs.h"

#include <string>

#include "formats/number_text.h"
#include "polnex_version.h"

namespace polnex {

namespace {

// Leaves out every occurrence of `what`, scanning once from the left (a removal never
// joins its neighbours into a new match that is removed too). In place: the text
// only shrinks, and the comparison reads only bytes not yet overwritten.
void RemoveAll(std::string& text, std::string_view what) {
  if (what.empty() || text.find(what) == std::string::npos) return;
  std::size_t read = 0, write = 0;
  while (read < text.size()) {
    if (std::string_view(text).substr(read, what.size()) == what) {
      read += what.size();
    } else {
      text[write++] = text[read++];
    }
  }
  text.resize(write);
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  return text.substr(first, end - first);
}

std::string CleanDescription(std::string_view description, std::string_view curve_code) {
  std::string out(Trimmed(description));
  // The chain markers go first, then the curve code, so a curve code made of marker
  // characters is looked for in the text without them.
  std::erase_if(out, [](char c) { return c == '-' || c == '+'; });
  RemoveAll(out, curve_code);
  return out;
}

void WriteObsHeader(RunContext& ctx) {
  ColumnWriter& w = *ctx.obs;
  // One reading of the clock, so that date and time belong to the same moment.
  const LocalTime now = ctx.clock.Now();
  w.Text("H 00 GEOPAK OBS file created from Surveyor Virozarud Binary files").End();
  w.Text("H 99 =====================================").End();
  w.Text("H 99 ").End();
  w.Text("H 99 TRANSLATED FROM: ").Text(ctx.job.BaseName).Text(".HVD").End();
  w.Text("H 99 DATE: ").Text(DateText(now)).End();
  w.Text("H 99 TIME: ").Text(TimeText(now)).End();
  w.Text("H 99 ").End();
  w.Text("H 99 USING POLNEX.EXE VERSION ").Text(kVersion).End();
  w.Text("H 99 =====================================").End();
}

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
  w.Text("O").Text(kind).Text("00 ").Text(prefix).Text(point).Tab(32).Text(code).Text(" +1 ");
  w.Text(description).End();
}

void WriteObsObservation(ColumnWriter& w, std::string_view kind, int height_spc,
                         std::string_view height, std::string_view face,
                         const AngleParts& horizontal, const AngleParts& zenith, int dist_spc,
                         double distance) {
  w.Text("O").Text(kind).Text("01 ").Tab(17).Spc(height_spc).Text(height);
  // An angle's text is its degrees, minutes and seconds with a blank between them.
  w.Tab(33).Text("01 ").Text(face).Text(" ").Text(horizontal.text());
  w.Tab(50).Text(zenith.text());
  // The blank after the zenith seconds is an item of its own: a zenith text wider than
  // usual pushes it past column 61, and the distance then starts a new line at 62.
  w.Text(" ").Tab(62).Spc(dist_spc).Text(FormatDistance(distance)).Tab(72).Text("S").End();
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

}  // namespace polnex
