#pragma once
// The options of one conversion run, taken from the window (or the command line) at
// the start of the run and fixed for the whole run.

#include <string>

namespace polnex {

struct RunOptions {
  bool TrvWanted = false;          // "OBS Only" unchecked
  std::string Unit = "FEET";       // "FEET" or "METERS"; only names the unit in remarks
  std::string CommentDelim = ",";  // splits description and comment when the .pf is built
  std::string CurveCode = "*";     // marks a curve point; may be empty
  std::string PtPrefix = "S";      // written in front of every point number in the OBS file
  std::string RunSuffix = "-99";   // follows every chain name
};

}  // namespace polnex
