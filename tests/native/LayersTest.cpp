// The direction of dependencies in src/: core <- platform <- ui <- the subsystems <- app <-
// WinMain.cpp. A file includes only headers of its own layer and the layers below it, and a
// portable file (outside ui/ and every win/ folder) includes no Win32 header of ours.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vedaris {
namespace {

namespace fs = std::filesystem;

using Folders = std::set<std::string>;

// What each top folder of src/ may include, by the first folder of the included path.
const std::map<std::string, Folders>& Allowed() {
  static const Folders kSubsystems = {"core",      "platform", "ui",    "templates",
                                      "execution", "bases",    "editor"};
  static const std::map<std::string, Folders> allowed = [] {
    std::map<std::string, Folders> table = {
        {"core", {"core"}},
        {"platform", {"core", "platform"}},
        {"ui", {"core", "platform", "ui"}},
    };
    for (const char* subsystem : {"templates", "execution", "bases", "editor"})
      table[subsystem] = kSubsystems;
    table["app"] = kSubsystems;
    table["app"].insert("app");
    return table;
  }();
  return allowed;
}

bool IsWin32Path(const std::string& path) {
  return path.starts_with("ui/") || path.find("/win/") != std::string::npos;
}

// The path between the quotes of a line `#include "..."`; empty for any other line.
std::string QuotedInclude(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, 1, "#") != 0) return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  const std::size_t open = line.find('"', at + 7);
  if (open == std::string::npos) return {};
  const std::size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

TEST(Layers, EveryIncludeOfSrcRunsDownward) {
  const fs::path src = fs::path(VEDARIS_SOURCE_DIR) / "src";
  std::vector<std::string> wrong;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), src).generic_string();
    const std::size_t slash = file.find('/');
    if (slash == std::string::npos) continue;  // WinMain.cpp: the top, it may include anything
    ++files;
    const std::string layer = file.substr(0, slash);
    const auto allowed = Allowed().find(layer);
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string included = QuotedInclude(line);
      if (included.empty()) continue;
      const std::string where = file + ":" + std::to_string(number) + " includes " + included;
      const std::string folder = included.substr(0, included.find('/'));
      if (allowed == Allowed().end()) {
        wrong.push_back(where + " (" + layer + "/ is not a layer this test knows)");
      } else if (!allowed->second.contains(folder)) {
        wrong.push_back(where + " (against the direction of the layers)");
      } else if (!IsWin32Path(file) && IsWin32Path(included)) {
        wrong.push_back(where + " (a Win32 header in portable code)");
      }
    }
  }
  EXPECT_GT(files, 100) << "src/ not found at " << src;
  for (const std::string& place : wrong) ADD_FAILURE() << place;
}

}  // namespace
}  // namespace vedaris
