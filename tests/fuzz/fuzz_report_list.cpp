// The clean-up of rplist.txt on any text and any set of installed files. It never adds or changes
// a line, keeps the first line and every blank one, keeps exactly the entries whose files are
// there and exactly the headers that still have such an entry under them, and a second clean-up
// changes nothing. Written back, the file holds the kept lines.

#include <functional>
#include <set>

#include "FuzzCheck.h"
#include "MemoryReportFiles.h"

using namespace vedaris;

namespace {

bool Blank(const std::wstring& line) {
  return std::all_of(line.begin(), line.end(), [](wchar_t c) { return c <= L' '; });
}

// 0 for an entry, 1 for a group header, 2 for a section header.
int Rank(const std::wstring& line) {
  if (line.starts_with(L";;")) return 2;
  return line.starts_with(L";") ? 1 : 0;
}

std::wstring FileOf(const std::wstring& line) {
  return line.substr(0, line.find(L';'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::uint64_t seed = data.ConsumeIntegral<std::uint64_t>();
  const std::string file = data.ConsumeRemainingBytesAsString();
  // Whether a report file is installed: a bit of the seed picked by the name. The list itself is
  // always there.
  const std::function<bool(const std::wstring&)> installed = [seed](const std::wstring& name) {
    if (name == kReportListFile) return true;
    return ((seed >> (std::hash<std::wstring>()(name) % 64)) & 1) != 0;
  };

  const std::vector<std::wstring> lines = TextLines(DecodeCp1251(file));
  const std::vector<std::wstring> kept = CleanReportList(lines, installed);

  FUZZ_CHECK(kept.size() <= lines.size());
  if (!lines.empty()) FUZZ_CHECK(!kept.empty() && kept.front() == lines.front());
  // Walk both lists at once: kept must be lines with some of them left out, and which ones is
  // decided by the rules above.
  std::size_t k = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool stays;
    const std::wstring& line = lines[i];
    if (i == 0 || Blank(line)) {
      stays = true;
    } else if (Rank(line) == 0) {
      stays = installed(FileOf(line));
    } else {
      // A header stays when an installed entry follows before a header of its rank or above.
      stays = false;
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        if (Blank(lines[j])) continue;
        const int rank = Rank(lines[j]);
        if (rank != 0 && rank <= Rank(line)) break;
        if (rank == 0 && installed(FileOf(lines[j]))) {
          stays = true;
          break;
        }
      }
    }
    if (stays) {
      FUZZ_CHECK(k < kept.size() && kept[k] == line);
      ++k;
    }
  }
  FUZZ_CHECK(k == kept.size());
  FUZZ_CHECK(CleanReportList(kept, installed) == kept);

  // The same through the installation folder's file.
  fuzz::MemoryReportFiles folder;
  const std::wstring root = L"D:\\B\\ExtForms\\Rp0641.grp\\";
  const std::wstring path = root + kReportListFile;
  folder.files[path] = file;
  std::set<std::wstring> names;
  for (const std::wstring& line : lines) names.insert(FileOf(line));
  for (const std::wstring& name : names) {
    // An entry may name the list itself: that file is there already, with the text above.
    if (installed(name) && name != kReportListFile) folder.files[root + name] = "";
  }
  const ReportListUpdate result = UpdateReportList(folder, root);
  if (kept.size() == lines.size()) {
    FUZZ_CHECK(result == ReportListUpdate::Unchanged && folder.writes == 0);
    FUZZ_CHECK(folder.files[path] == file);
  } else {
    FUZZ_CHECK(result == ReportListUpdate::Rewritten && folder.writes == 1);
    std::vector<std::wstring> expected;
    for (const std::wstring& line : kept) expected.push_back(DecodeCp1251(EncodeCp1251(line)));
    FUZZ_CHECK(TextLines(DecodeCp1251(folder.files[path])) == expected);
  }
  return 0;
}
