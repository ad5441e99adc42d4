#pragma once
// What a run of jobs tells a script (--json): one JSON object a line for each job, as
// it is done, so that a reader needs no guess about what a path or a message holds.
//
//   {"path":"/data/jobs/SR14","status":"converted","files":["/data/jobs/SR14.obs"],
//    "warnings":["3 trailing bytes ignored: ..."],"findings":[],"error":null}
//
// "status" is "converted" or "failed"; a failed job has its message in "error" (a
// name that gave no job too: a folder that cannot be listed). Texts are UTF-8: a
// name that is not (bytes of another code page on Linux) shows U+FFFD for each such
// byte; on Windows the system's code page is converted.

#include <string>
#include <string_view>
#include <vector>

namespace polnex::cli {

struct JobRecord {
  std::string path;
  bool converted = false;
  std::vector<std::string> files, warnings, findings;
  std::string error;  // when not converted
};

// The record as one line, ended by "\n".
std::string JsonLine(const JobRecord& record);

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);

}  // namespace polnex::cli
