// The program's start, from CreateProcess to its main window on screen and painted, against a
// minimal window program of ours measured the same way.

#include <windows.h>

#include <filesystem>

#include "app/Settings.h"
#include "bases/BaseList.h"
#include "bench/win/WinFigures.h"
#include "platform/win/Registry.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris::bench {

namespace {

// The figure's text and its note name 500 bases in fixed words, so they must change together with
// this number.
constexpr int kBases = 500;
// The longest one start may take, counted from just before CreateProcessW; past it the start
// counts as failed.
constexpr DWORD kStartLimitMs = 60000;

// Passed through EnumWindows: the process id goes in, and the window found comes back, or stays
// null.
struct Search {
  DWORD process;
  HWND window = nullptr;
};

// Takes the first visible window of the process that has no owner, which leaves out owned windows
// such as most dialogs. Returning FALSE ends the enumeration at that match.
BOOL CALLBACK FindShownWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && IsWindowVisible(window) &&
      GetWindow(window, GW_OWNER) == nullptr) {
    search->window = window;
    return FALSE;
  }
  return TRUE;
}

// Sees controls at every depth, as EnumChildWindows also visits the children of children. Hidden
// ones are ignored, since they are not painted while hidden and could hold up the result.
BOOL CALLBACK FindUnpaintedChild(HWND child, LPARAM parameter) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(parameter) = true;
    return FALSE;
  }
  return TRUE;
}

// Drawn: shown, its message loop reached and idle, and no part of it or of its visible controls
// waiting to be painted.
bool Drawn(HANDLE process, HWND window) {
  // A timeout of 0 makes this a question and not a wait: 0 means idle, while a busy process or a
  // failed call gives another value and the caller asks again.
  if (WaitForInputIdle(process, 0) != 0) return false;
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  bool unpainted = false;
  EnumChildWindows(window, FindUnpaintedChild, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

struct Start {
  double ms = -1;  // -1: no window drawn within the limit
  std::wstring title;
};

// Runs one start and ends the process again. The time stays -1 when the process cannot be created,
// exits early or draws no window within the limit; the title is filled only on success.
Start TimeStart(const std::wstring& program, const std::wstring& folder) {
  Start start;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  std::wstring line = L"\"" + program + L"\"";
  const Clock::time_point begin = Clock::now();
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &info)) {
    return start;
  }
  Search search{info.dwProcessId};
  while (MillisecondsSince(begin) < kStartLimitMs) {
    // Once found, the window is kept, and later passes only ask whether it is drawn.
    if (search.window == nullptr) EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    if (search.window != nullptr && Drawn(info.hProcess, search.window)) {
      start.ms = MillisecondsSince(begin);
      wchar_t title[256] = {};
      GetWindowTextW(search.window, title, 256);
      start.title = title;
      break;
    }
    // Serves as the pause between two looks and also notices a process that has ended, so an early
    // exit does not use up the whole limit.
    if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  // The process is stopped without being asked to close, and the wait after it makes sure that it
  // is gone before the next start is timed. For a process that already ended the wait returns at
  // once.
  TerminateProcess(info.hProcess, 0);
  WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return start;
}

std::wstring Numbered(int n) {
  wchar_t text[8];
  swprintf(text, 8, L"%03d", n);
  return text;
}

}  // namespace

void FigureStartAgainstWindow(Env& env, const std::wstring& programFolder) {
  const std::wstring folder = env.Path(L"start\\");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring program = folder + L"vedaris.exe";
  const std::wstring reference = folder + L"bench_window.exe";
  // Both programs are copied into the same folder and started there, so they run from the same
  // place; the settings file is saved beside them.
  CopyFileW((programFolder + L"vedaris.exe").c_str(), program.c_str(), FALSE);
  CopyFileW((programFolder + L"bench_window.exe").c_str(), reference.c_str(), FALSE);
  // Protected for this user by the platform, so that the program opens every password.
  Settings(env.files, *env.platformProtection)
      .Save(BenchActions(1000), folder + kDefaultSettingsFile);

  // 500 registered bases, each a folder with its 1cv7.md, as 1C:Enterprise registers them.
  std::unique_ptr<RegistryKey> titles =
      SystemRegistry().OpenKey(RegistryRoot::CurrentUser, kTitlesKey, KeyAccess::ReadWrite);
  for (int n = 1; n <= kBases; ++n) {
    const std::wstring base = env.Path(L"bases\\База " + Numbered(n) + L"\\");
    // Bases from an earlier run are kept, and only those without a 1cv7.md are built. The registry
    // title below is written in either case.
    if (GetFileAttributesW((base + L"1cv7.md").c_str()) == INVALID_FILE_ATTRIBUTES) {
      fixtures::MdFile md;
      // The remainder makes 17 configuration names repeat over the bases, while the releases run
      // from 7.70.1 to 7.70.499 and base 500 gets 7.70.0.
      md.cfgName = L"Бухгалтерия " + Numbered(n % 17);
      md.release = L"7.70." + std::to_wstring(n % 500);
      fixtures::MakeBaseFolder(std::filesystem::path(base), md);
    }
    if (titles) titles->WriteString(base, L"Предприятие " + Numbered(n));
  }

  Start ours;
  Start theirs;
  // Remembers a failure of either program in any run, because a single -1 among the samples could
  // vanish in a median.
  bool failed = false;
  const Samples samples = Alternate(
      env.runs,
      [&] {
        ours = TimeStart(program, folder);
        failed |= ours.ms < 0;
        return ours.ms;
      },
      [&] {
        theirs = TimeStart(reference, folder);
        failed |= theirs.ms < 0;
        return theirs.ms;
      });
  // Where the time goes: the same start without passwords to open, then without settings file.
  auto medianStart = [&](const std::wstring& folderOf) {
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) times.push_back(TimeStart(folderOf + L"vedaris.exe", folderOf).ms);
    return Median(times);
  };
  // Each variant has its own folder with its own copy of the program. No settings file is written
  // to the second one.
  const std::wstring plainFolder = env.Path(L"start-no-passwords\\");
  const std::wstring emptyFolder = env.Path(L"start-no-settings\\");
  for (const std::wstring& other : {plainFolder, emptyFolder}) {
    CreateDirectoryW(other.c_str(), nullptr);
    CopyFileW(program.c_str(), (other + L"vedaris.exe").c_str(), FALSE);
  }
  std::vector<Action> withoutPasswords = BenchActions(1000);
  // Only the password values are emptied; the number of actions stays 1,000, so the difference
  // from the full start points to the opening of passwords.
  for (Action& action : withoutPasswords) action.params.Set(L"Пароль", L"");
  Settings(env.files, env.protection).Save(withoutPasswords, plainFolder + kDefaultSettingsFile);
  const double plainMs = medianStart(plainFolder);
  const double emptyMs = medianStart(emptyFolder);

  Figure figure = TimeFigure("P8" + env.idSuffix,
                             "start to the main window drawn, 1,000 actions in default.ini and 500 "
                             "registered bases, vs a minimal window program of ours",
                             samples);
  figure.target = "ours <= 1.3 x reference (ratio >= 0.77)";
  // A start of at most 1.3 times the reference means a ratio of at least 1 / 1.3, about 0.77.
  figure.minRatio = 1 / 1.3;
  char parts[256];
  std::snprintf(parts, sizeof(parts),
                "; medians of 3 starts: %.0f ms with the passwords empty, %.0f ms without a "
                "settings file (500 bases still registered)",
                plainMs, emptyMs);
  figure.note = "main window \"" + Utf8(ours.title) + "\"" + parts;
  // A drawn window alone does not prove that the settings were read, so the title of the last
  // start must also contain the name of the settings file in brackets.
  if (failed || ours.title.find(L"[default.ini]") == std::wstring::npos) {
    figure.note += "; A START FAILED OR THE SETTINGS WERE NOT LOADED";
    figure.minRatio = 1e9;
  }
  Report(figure);
}

}  // namespace vedaris::bench
