#include "bench/Options.h"

#include <cstdio>
#include <cstdlib>

namespace vedaris::bench {

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bench: %s needs a value\n", name.c_str());
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--work") {
      options.work = value;
    } else if (name == "--results") {
      options.results = value;
    } else if (name == "--runs") {
      options.runs = std::atoi(value.c_str());
      if (options.runs < 5) {
        std::fprintf(stderr, "bench: --runs takes 5 or more, not %s\n", value.c_str());
        return false;
      }
    } else if (name == "--only") {
      std::size_t start = 0;
      while (start <= value.size()) {
        const std::size_t comma = value.find(',', start);
        const std::string id = value.substr(start, comma - start);
        if (!id.empty()) options.only.insert(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      std::fprintf(stderr, "bench: unknown option %s\n", name.c_str());
      return false;
    }
  }
  if (options.work.empty()) {
    std::fprintf(stderr, "bench: --work DIR is missing\n");
    return false;
  }
  return true;
}

}  // namespace vedaris::bench
