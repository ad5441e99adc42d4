/*
 * Writes a checked job as a plain text report, top to bottom through one ColumnWriter: heading,
 * conventions, tolerances, findings, information, frames and points. Nothing is measured or judged
 * here; the figures come from the finished survey and the options it was checked with. The
 * findings are gone through three times, to count the mistakes, list them, then list the rest, so
 * the survey's list must still hold them all: a forgotten finding counts in size() but is never
 * visited.
 */
#include "survey/check_report.h"

#include <cstddef>

#include "formats/column_writer.h"
#include "formats/number_text.h"
#include "survey/finding_text.h"

namespace polnex {

namespace {

// Prints the options' own values, so `info.check` must be the options the survey was made with.
// The rules around them are fixed text: a change to how the check reduces shots or places frames
// needs the same change here.
void Conventions(ColumnWriter& w, const CheckReportInfo& info) {
  const CheckOptions& o = info.check;
  w.Text("Conventions").End();
  w.Text("  Angles are decimal degrees; horizontal angles are clockwise circle readings,").End();
  w.Text("  azimuths run clockwise from north. Horizontal distance = slope distance x").End();
  w.Text("  sin(zenith), vertical = slope distance x cos(zenith); a shot's elevation =").End();
  w.Text("  station elevation + instrument height + vertical - target height.").End();
  w.Text("  The first setup's station stands at northing ")
      .Text(FormatDistance(o.start.northing))
      .Text(", easting ")
      .Text(FormatDistance(o.start.easting))
      .Text(",")
      .End();
  w.Text("  elevation ")
      .Text(FormatDistance(o.start.elevation))
      .Text("; the first backsight's direction has azimuth ")
      .Text(Degrees(o.start_azimuth))
      .Text(".")
      .End();
  w.Text("  A later setup on a point with coordinates stands there, and a backsight to a").End();
  w.Text("  point with coordinates orients its circle. A setup on a point nothing reached").End();
  w.Text("  starts a new frame, placed as the first. A point observed more than once keeps").End();
  w.Text("  its first coordinates. Taped points come from their taped setups.").End();
  // Only the unit's name depends on the run; no figure is converted.
  w.Text("  Distances and coordinates are in ")
      .Text(info.run.Unit == DistanceUnit::kMeters ? "metres" : "feet")
      .Text(".")
      .End();
  w.End();
  w.Text("Tolerances").End();
  // With its indent the longest label takes 40 columns, so column 44 leaves a gap before each
  // value.
  auto line = [&](std::string_view what, const std::string& value) {
    w.Text("  ").Text(what).Tab(44).Text(value).End();
  };
  line("one point observed at two places", FormatFixed(o.duplicate_tolerance));
  line("reciprocal horizontal distances", FormatFixed(o.reciprocal_distance_tolerance));
  line("reciprocal zenith angles against 180", Seconds(o.reciprocal_zenith_seconds) + " seconds");
  line("reciprocal elevation differences", FormatFixed(o.reciprocal_elevation_tolerance));
  line("backsight distance against coordinates", FormatFixed(o.backsight_distance_tolerance));
  // Precision rounds down and groups thousands: 10000 reads "1:10,000".
  line("traverse closure at least", Precision(o.closure_precision));
  w.End();
}

}  // namespace

void WriteCheckReport(OutputSink& out, const CheckReportInfo& info, const JobSurvey& survey) {
  ColumnWriter w(out);
  w.Text("POLNEX job check: ").Text(info.job_name).End();
  w.Text("Checked ").Text(DateText(info.checked)).Text(" ").Text(TimeText(info.checked)).End();
  w.End();
  Conventions(w, info);

  // The mistakes first; then, apart from them, what is legal and only listed: what the
  // check could not check (a backsight with nothing to hold it against), a chain left
  // open, an exact closure. Each keeps the number the other lists give it.
  std::size_t mistakes = 0;
  for (const Finding& f : survey.findings) mistakes += !f.information;
  w.Text("Findings");
  if (mistakes == 0) w.Text(": none");
  w.End();
  for (const Finding& f : survey.findings) {
    if (!f.information) w.Text("  ").Text(FindingLine(f)).End();
  }
  w.End();
  w.Text("Information");
  // Equal counts mean that no finding is information; with 5 findings and 3 mistakes, two are
  // listed below.
  if (mistakes == survey.findings.size()) {
    w.Text(": none").End();
  } else {
    w.Text(": what the check could not check, and what is legal but worth a look").End();
  }
  for (const Finding& f : survey.findings) {
    // FindingText, not FindingLine, because the section's heading already says what FindingLine
    // would repeat as "(information)". The number is therefore written by hand.
    if (f.information) w.Text("  ").Text(Num(f.number)).Text(". ").Text(FindingText(f)).End();
  }
  w.End();

  w.Text("Frames").End();
  for (const SurveyFrame& frame : survey.frames) {
    w.Text("  frame ")
        .Text(Num(frame.index))
        .Text(": from the setup on ")
        .Text(Num(frame.first_station))
        .Text(" (record ")
        .Text(Num(static_cast<std::int64_t>(frame.record)))
        .Text(")")
        .End();
  }
  w.End();

  w.Text("Points").End();
  w.Text("  Point")
      .Tab(12)
      .Text("Northing")
      .Tab(26)
      .Text("Easting")
      .Tab(40)
      .Text("Elevation")
      .Tab(52)
      .Text("Frame")
      .Tab(59)
      .Text("Description")
      .End();
  // Points keep the survey's order, in which they got coordinates; they are not sorted by number.
  for (const SurveyPoint& p : survey.points) {
    const std::string n = FormatDistance(p.at.northing), e = FormatDistance(p.at.easting),
                      z = FormatDistance(p.at.elevation);
    w.Text("  ").Text(Num(p.number));
    // Right-aligns the figure by starting it its own length before column 22: seven characters
    // start at 15, eight at 14. The next two end at 36 and 49 likewise.
    w.Tab(static_cast<int>(22 - n.size())).Text(n);
    w.Tab(static_cast<int>(36 - e.size())).Text(e);
    w.Tab(static_cast<int>(49 - z.size())).Text(z);
    w.Tab(54).Text(Num(p.frame));
    w.Tab(59).Text(p.description);
    if (!p.comment.empty()) w.Text(", ").Text(p.comment);
    w.End();
  }
  w.Flush();
}

}  // namespace polnex
