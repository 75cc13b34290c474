// An update folder's loadlst.txt and ver.id, and an installation folder's ver.id, on any bytes.
// A folder that loads names at least one report, never service.exe, never a report without a file
// name, and a version of at least seven characters that a written ver.id gives back; a folder that
// does not load leaves the update as it was and says why.

#include "FuzzCheck.h"
#include "MemoryReportFiles.h"
#include "core/Text.h"

using namespace vedaris;

namespace {

bool OneLine(const std::wstring& text) {
  return text.find_first_of(L"\r\n") == std::wstring::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::wstring folder = data.ConsumeBool() ? L"C:\\Upd" : L"C:\\Upd\\";
  fuzz::MemoryReportFiles files;
  files.folders.insert(L"C:\\Upd");
  const std::uint8_t present = data.ConsumeIntegral<std::uint8_t>();
  const std::string version = data.ConsumeRandomLengthString(64);
  const std::string installed = data.ConsumeRandomLengthString(64);
  const std::string list = data.ConsumeRemainingBytesAsString();
  if (present & 1) files.files[L"C:\\Upd\\ver.id"] = version;
  if (present & 2) files.files[L"C:\\Upd\\loadlst.txt"] = list;
  if (present & 4) files.unreadable.insert(L"C:\\Upd\\ver.id");

  ReportUpdate update;
  update.description = L"untouched";
  const std::wstring failure = LoadReportList(files, folder, update);
  if (!failure.empty()) {
    FUZZ_CHECK(update.description == L"untouched" && update.reports.empty());
  } else {
    FUZZ_CHECK(!update.reports.empty());
    for (const ReportEntry& report : update.reports) {
      FUZZ_CHECK(!report.fileName.empty());
      FUZZ_CHECK(!EqualsNoCase(report.fileName, kServiceProgram));
      FUZZ_CHECK(report.fileName.find(L';') == std::wstring::npos);
      FUZZ_CHECK(OneLine(report.fileName) && OneLine(report.description));
    }
    FUZZ_CHECK(update.reportVersion.size() >= kVersionLength && OneLine(update.reportVersion));
    FUZZ_CHECK(update.updateFolder == L"C:\\Upd\\");
    FUZZ_CHECK(!update.description.empty() && !update.periodText.empty());

    // The installation folder's ver.id written from the update's version reads back as it.
    fuzz::MemoryReportFiles base;
    base.folders.insert(L"D:\\B\\ExtForms\\Rp0000.grp");
    const std::wstring target = InstallationFolder(L"D:\\B", update.reportVersion);
    FUZZ_CHECK(target.starts_with(L"D:\\B\\ExtForms\\Rp") && target.ends_with(L".grp"));
    base.folders.insert(target);
    base.files[target + L"\\" + kVersionFile] = VersionFileBytes(update.reportVersion);
    FUZZ_CHECK(CheckInstalledRelease(base, target, update.reportVersion) ==
               InstalledRelease::NotNewer);
    FUZZ_CHECK(TextLines(DecodeCp1251(VersionFileBytes(update.reportVersion))) ==
               std::vector<std::wstring>{DecodeCp1251(EncodeCp1251(update.reportVersion))});

    // Whatever an installed ver.id holds, the guard decides without harm.
    base.files[target + L"\\" + kVersionFile] = installed;
    const InstalledRelease release = CheckInstalledRelease(base, target, update.reportVersion);
    FUZZ_CHECK(release != InstalledRelease::None);
  }
  // The release of any version is a number of at most three characters.
  const int release = ReportRelease(DecodeCp1251(version));
  FUZZ_CHECK(release >= -99 && release <= 999);
  (void)PeriodText(DecodeCp1251(version));
  return 0;
}
