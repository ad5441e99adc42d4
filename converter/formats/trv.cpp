/*
 * Writes the lines of a TRV file from values that are mostly formatted as text already. Each
 * function chains Text calls on the caller's ColumnWriter and closes every line with End. Nothing
 * is remembered between calls, so the caller's order of calls is the order of the lines. Fields go
 * out without trimming, padding or checks, and a comma inside one would read as a separator.
 */
#include "formats/trv.h"

#include "formats/number_text.h"
#include "polnex_version.h"

namespace polnex {

namespace {
// Both are 40 characters long, matching the Tab(40) that places the right edge on the date and
// time lines.
constexpr std::string_view kBoxRule = "RE,=====================================";
constexpr std::string_view kBoxEmpty = "RE,=                                   =";
}  // namespace

// The text before the job name takes 24 columns, so an 8-character name ends in column 32 and
// Tab(33) still fits on the line; a ninth character fills column 33 and forces the new line.
void WriteTrvHeader(ColumnWriter& w, std::string_view base_name, const LocalTime& now) {
  w.Text("VE,1.0").End();
  w.Text("TY,1").End();
  w.Text("OP,1,1").End();
  w.Text(kBoxRule).End();
  w.Text(kBoxEmpty).End();
  // A job name of up to 8 characters keeps the box edge in column 40; a longer one
  // moves ".HVD   =" to column 33 of a new line, and the box takes that as it is.
  w.Text("RE,=   TRANSLATED FROM: ").Text(base_name).Tab(33).Text(".HVD   =").End();
  // The label and a date such as 03-01-2004 end in column 23, so the tab stays on this line.
  w.Text("RE,=   DATE: ").Text(DateText(now)).Tab(40).Text("=").End();
  w.Text("RE,=   TIME: ").Text(TimeText(now)).Tab(40).Text("=").End();
  w.Text(kBoxEmpty).End();
  // The version line keeps its three blanks before the box edge as it always has.
  w.Text("RE,= USING POLNEX.EXE VERSION ").Text(kVersion).Text("   =").End();
  w.Text(kBoxRule).End();
  w.Text("BB,0 00 00NA").End();
}

// All arguments are text, so swapped ones still compile: the heights go station, target,
// backsight, with the backsight height last although its point comes second.
void WriteTrvTraverse(ColumnWriter& w, std::string_view code, std::string_view station,
                      std::string_view bs_point, std::string_view point,
                      std::string_view station_ht, std::string_view target_ht,
                      std::string_view bs_ht) {
  w.Text(code).Text(",").Text(station).Text(",").Text(bs_point).Text(",").Text(point);
  w.Text(",0ARAR,*,0,").Text(station_ht).Text(",").Text(target_ht).Text(",").Text(bs_ht).End();
}

void WriteTrvName(ColumnWriter& w, std::string_view point, std::string_view description) {
  w.Text("NM,").Text(point).Text(",").Text(description).End();
}

void WriteTrvCloseBacksight(ColumnWriter& w) { w.Text("CB,0 00 00NA").End(); }

void WriteTrvReferenceDirection(ColumnWriter& w, std::string_view direction) {
  w.Text("RE,REFERENCE DIRECTION: ").Text(direction).End();
}

// Empty fields keep their commas, so three empty ones give "BS,,,".
void WriteTrvBacksight(ColumnWriter& w, std::string_view field1, std::string_view field2,
                       std::string_view field3) {
  w.Text("BS,").Text(field1).Text(",").Text(field2).Text(",").Text(field3).End();
}

// The fields must bring their own marks, such as "Z 90"; the sideshot form below adds the marks
// itself and takes bare numbers.
void WriteTrvForesight(ColumnWriter& w, std::string_view field1, std::string_view field2,
                       std::string_view field3) {
  w.Text("FS,").Text(field1).Text(",").Text(field2).Text(",").Text(field3).End();
}

void WriteTrvSideshotForesight(ColumnWriter& w, std::string_view horizontal,
                               std::string_view zenith, std::string_view distance) {
  w.Text("FS,7 ").Text(horizontal).Text(",Z ").Text(zenith).Text(",S ").Text(distance).End();
}

void WriteTrvRemark(ColumnWriter& w, std::string_view text) { w.Text("RE,").Text(text).End(); }

// Zone moves on to the next print zone, so the text does not directly follow the asterisks as it
// does in WriteTrvNoteLine.
void WriteTrvNoteFirstLine(ColumnWriter& w, std::string_view text) {
  w.Text("RE,*****").Zone().Text(text).End();
}

void WriteTrvNoteLine(ColumnWriter& w, std::string_view text) {
  w.Text("RE, *****").Text(text).End();
}

}  // namespace polnex
