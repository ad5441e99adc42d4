#pragma once
// The exports read back by outside readers, for the tests of every layer that writes
// them: xmllint with the LandXML 1.2 schema and a reader of the references
// (converter/exports/tests/landxml_check.py), ezdxf (dxf_check.py). Each reader prints
// one fact a line; a fact is the line's words.

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/outside_programs.h"

namespace polnex::testing {

using Fact = std::vector<std::string>;

struct ReadBack {
  bool ok = false;     // the file is valid and the reader ran
  std::string output;  // what the programs said, for a failure's message
  std::vector<Fact> facts;

  std::vector<Fact> Of(const std::string& kind) const {
    std::vector<Fact> found;
    for (const Fact& fact : facts) {
      if (fact[0] == kind) found.push_back(fact);
    }
    return found;
  }
};

inline std::vector<Fact> FactsOf(const std::string& output) {
  std::vector<Fact> facts;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Fact fact;
    for (std::string word; words >> word;) fact.push_back(word);
    if (!fact.empty()) facts.push_back(fact);
  }
  return facts;
}

// Why the LandXML readers cannot run here, or nullopt.
inline std::optional<std::string> LandXmlReadersMissing() {
  if (!std::filesystem::exists(LandXmlSchema()))
    return "no LandXML 1.2 schema at " + LandXmlSchema().string() +
           " (it is kept beside the source tree, not in it)";
  if (!HaveProgram("xmllint")) return "no xmllint (Debian libxml2-utils)";
  if (!HaveProgram(DebianPython())) return "no " + DebianPython();
  return std::nullopt;
}

// Validates the file against the schema, then reads its points, setups, observations,
// notes and lines, and every reference that names nothing ("unresolved").
inline ReadBack ReadLandXml(const std::string& path) {
  ReadBack read;
  const ProgramRun valid = RunProgram("xmllint --noout --schema " +
                                      Quoted(LandXmlSchema().string()) + " " + Quoted(path));
  read.output = valid.output;
  if (valid.status != 0) return read;
  const ProgramRun facts =
      RunProgram(DebianPython() + " " + ExportReaders() + "/landxml_check.py " + Quoted(path));
  read.output += facts.output;
  read.ok = facts.status == 0;
  read.facts = FactsOf(facts.output);
  return read;
}

// Why ezdxf cannot run here, or nullopt.
inline std::optional<std::string> DxfReaderMissing() {
  if (RunProgram(DebianPython() + " -c 'import ezdxf'").status != 0)
    return "no ezdxf (Debian python3-ezdxf)";
  return std::nullopt;
}

// The drawing's layers, points, labels and polylines as ezdxf reads them, and the
// audit's complaints ("audit").
inline ReadBack ReadDxf(const std::string& path) {
  ReadBack read;
  const ProgramRun facts =
      RunProgram(DebianPython() + " " + ExportReaders() + "/dxf_check.py " + Quoted(path));
  read.output = facts.output;
  read.ok = facts.status == 0;
  read.facts = FactsOf(facts.output);
  return read;
}

}  // namespace polnex::testing
