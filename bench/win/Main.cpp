// The bench under Wine: every figure, with the program's own Windows files, data protection and
// shared-read streams.

#include <windows.h>

#include <cstdio>

#include "bench/Options.h"
#include "bench/win/WinFigures.h"
#include "core/Error.h"
#include "platform/FakeDataProtection.h"
#include "platform/win/DataProtection.h"
#include "platform/win/FileStream.h"
#include "platform/win/Files.h"

int main(int argc, char** argv) {
  using namespace vedaris::bench;
  // Exit codes: 0 when all went well, 1 when a figure threw, 2 for options that do not parse, 3
  // when figures ran but some missed their targets.
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  std::wstring work = Widen(options.work);
  if (work.back() != L'\\') work += L'\\';
  CreateDirectoryW(work.c_str(), nullptr);
  SetResultsFile(options.results);

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring programFolder = self;
  // Keeps the final backslash, since the figures append program names such as vedaris.exe
  // directly.
  programFolder.erase(programFolder.find_last_of(L'\\') + 1);

  vedaris::FakeDataProtection protection;
  Env env{
      vedaris::SystemFiles(),          protection, vedaris::OpenSharedFile, work, "", options.runs,
      &vedaris::SystemDataProtection()};
  int status = 0;
  // An exception ends only the group it was thrown in: it is printed with the group's id, and the
  // groups after it still run.
  auto run = [&](const char* id, const auto& figure) {
    if (!options.Wants(id)) return;
    try {
      figure();
    } catch (const vedaris::Error& error) {
      std::fprintf(stderr, "bench %s: %s\n", id, Utf8(error.Message()).c_str());
      status = 1;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "bench %s: %s\n", id, error.what());
      status = 1;
    }
  };
  // The three figures share one call, so an exception in the first skips the other two.
  run("P1", [&] {
    FigureLoadAgainstProfile(env);
    FigureLoadAgainstDecode(env);
    FigurePlatformProtection(env);
  });
  run("P2", [&] {
    FigureSaveAgainstProfile(env);
    FigureSaveGrowth(env);
  });
  run("P3", [&] { FigureCfgReader(env); });
  // This call reports P5 as well as P4.
  run("P4", [&] { FigureConfiguratorWaits(env, programFolder); });
  run("P6", [&] { FigureCancelAgainstLiteral(env, programFolder); });
  run("P7", [&] { FigureCopyAgainstXcopy(env); });
  run("P8", [&] { FigureStartAgainstWindow(env, programFolder); });
  // A thrown error keeps its status 1 even when figures also missed their targets.
  if (status == 0 && FailedFigures() > 0) status = 3;
  return status;
}
