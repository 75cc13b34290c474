#pragma once

#include <set>
#include <string>

namespace vedaris::bench {

// The command line of the bench programs:
//   --work DIR      working folder (made when missing)
//   --results FILE  appends one JSON line per figure
//   --runs N        measured runs per side after the warm-up (at least 5; 7 by default)
//   --only P1,P3    only these figures (ids without suffixes)
struct Options {
  std::string work;
  std::string results;
  int runs = 7;
  std::set<std::string> only;

  bool Wants(const std::string& id) const { return only.empty() || only.count(id) > 0; }
};

// False (after a line on stderr) when the command line is wrong.
bool ParseOptions(int argc, char** argv, Options& options);

}  // namespace vedaris::bench
