#pragma once
// The job as a LandXML 1.2 document (UTF-8, CR LF): the units, the points with their
// local coordinates (CgPoints), the chains as plan features, and the survey as measured:
// one InstrumentSetup per setup with its InstrumentPoint and Backsight, one
// RawObservation per shot, and the job's notes as FieldNotes where their markers stand.
//
// Angles are decimal degrees and stated so in the Units. Horizontal angles (horizAngle,
// a Backsight's circle) are the instrument's clockwise circle readings; directions (a
// Backsight's azimuth) are azimuths clockwise from north; zenith angles are 0 straight
// up, 90 level. Coordinates are "northing easting elevation" in the job's unit.

#include "exports/export_options.h"
#include "formats/output_sink.h"
#include "survey/job_survey.h"

namespace polnex {

void WriteLandXml(const JobSurvey& survey, const ExportOptions& options, OutputSink& out);

}  // namespace polnex
