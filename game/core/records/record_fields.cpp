/*
 * Turns the path of steps to a fault into text, either compact or in words, and joins it with the
 * problem.
 */
#include "game/core/records/record_fields.h"

namespace records {

std::string DottedPath(const std::vector<Step>& path) {
  std::string out;
  for (const Step& s : path) {
    switch (s.kind) {
      // The dot goes only between parts: a first field "tree" gives "tree", and after "plants[1]"
      // it gives "plants[1].tree".
      case Step::Kind::Field: out += (out.empty() ? "" : ".") + s.name; break;
      case Step::Kind::Index: out += "[" + std::to_string(s.index) + "]"; break;
      case Step::Kind::Key: out += "[\"" + s.name + "\"]"; break;
    }
  }
  return out;
}

std::string SpokenPath(const std::vector<Step>& path) {
  std::string out;
  for (const Step& s : path) {
    // Steps are parted by a colon, so field "plants" then index 1 reads: field "plants": entry 1.
    if (!out.empty()) out += ": ";
    switch (s.kind) {
      case Step::Kind::Field: out += "field \"" + s.name + "\""; break;
      case Step::Kind::Index: out += "entry " + std::to_string(s.index); break;
      case Step::Kind::Key: out += "entry \"" + s.name + "\""; break;
    }
  }
  return out;
}

std::string Describe(const Fault& fault) {
  return fault.path.empty() ? fault.problem : SpokenPath(fault.path) + ": " + fault.problem;
}

}  // namespace records
