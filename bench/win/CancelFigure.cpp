// The click on "Отмена" of the execution window while a run waits for an application, to the
// question box on screen: vedaris.exe running a one-action default.ini against bench_cancel, a
// window that waits the plain way (500 ms on the process, then a look at its queue).

#include <windows.h>

#include <random>

#include "app/win/MainCommands.h"
#include "bench/win/WinFigures.h"
#include "core/Cp1251.h"

namespace vedaris::bench {

namespace {

constexpr const wchar_t* kRunCaption = L"Выполнение действий...";
constexpr const wchar_t* kQuestion = L"Вы уверены что хотите прервать выполнение действий?";
constexpr DWORD kLimitMs = 20000;

struct Search {
  DWORD process;
  const wchar_t* className;  // null: any
  const wchar_t* title;      // a prefix of the title; null: any
  HWND window = nullptr;
};

BOOL CALLBACK FindTopWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  wchar_t text[256] = {};
  if (search->className) {
    GetClassNameW(window, text, 256);
    if (wcscmp(text, search->className) != 0) return TRUE;
  }
  if (search->title) {
    GetWindowTextW(window, text, 256);
    if (wcsncmp(text, search->title, wcslen(search->title)) != 0) return TRUE;
  }
  search->window = window;
  return FALSE;
}

// A shown top window of the process, or null.
HWND TopWindow(DWORD process, const wchar_t* className, const wchar_t* title) {
  Search search{process, className, title};
  EnumWindows(FindTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.window;
}

HWND WaitForTopWindow(DWORD process, const wchar_t* className, const wchar_t* title) {
  const Clock::time_point begin = Clock::now();
  while (MillisecondsSince(begin) < kLimitMs) {
    if (HWND window = TopWindow(process, className, title)) return window;
    Sleep(5);
  }
  return nullptr;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

HWND ButtonOf(HWND window, const std::wstring& caption) {
  for (HWND child = FindWindowExW(window, nullptr, L"Button", nullptr); child != nullptr;
       child = FindWindowExW(window, child, L"Button", nullptr))
    if (TextOf(child) == caption) return child;
  return nullptr;
}

// A window that waits: its process, its window and its "Отмена" button.
struct Waiting {
  PROCESS_INFORMATION info{};
  HWND window = nullptr;
  HWND cancel = nullptr;
  std::string failure;

  ~Waiting() {
    if (info.hProcess) End(info.hProcess);
    CloseHandle(info.hThread);
  }
  static void End(HANDLE process) {
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
  bool Start(const std::wstring& program, const std::wstring& arguments,
             const std::wstring& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring line = L"\"" + program + L"\" " + arguments;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info)) {
      failure = "could not start " + Utf8(program);
      return false;
    }
    return true;
  }

  // One click on "Отмена" at a random moment of the wait, to the question box shown; the box is
  // answered No and the wait goes on. -1 when no box came.
  double Click(std::mt19937& random) {
    if (!failure.empty()) return -1;
    Sleep(std::uniform_int_distribution<DWORD>(20, 520)(random));
    const Clock::time_point begin = Clock::now();
    PostMessageW(cancel, BM_CLICK, 0, 0);
    HWND box = nullptr;
    while (box == nullptr && MillisecondsSince(begin) < kLimitMs) {
      box = TopWindow(info.dwProcessId, L"#32770", L"Выполнение");
      if (box == nullptr) Sleep(1);
    }
    const double ms = MillisecondsSince(begin);
    if (box == nullptr) {
      failure = "no question box came";
      return -1;
    }
    HWND text = GetDlgItem(box, 0xFFFF);
    if (text == nullptr || TextOf(text) != kQuestion)
      failure = "the question box says something else";
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
    const Clock::time_point answered = Clock::now();
    while ((IsWindow(box) && IsWindowVisible(box)) || TextOf(window) != kRunCaption) {
      if (MillisecondsSince(answered) > kLimitMs) {
        failure = "the run did not go on after No";
        return -1;
      }
      Sleep(2);
    }
    return failure.empty() ? ms : -1;
  }
};

void WriteCp1251(const std::wstring& path, const std::wstring& text) {
  const std::string bytes = EncodeCp1251(text);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

void FigureCancelAgainstLiteral(Env& env, const std::wstring& programFolder) {
  const std::wstring folder = env.Path(L"cancel\\");
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* name : {L"vedaris.exe", L"bench_window.exe", L"bench_cancel.exe"})
    CopyFileW((programFolder + name).c_str(), (folder + name).c_str(), FALSE);
  // One action: start a program that never ends by itself and wait for its end.
  WriteCp1251(folder + L"default.ini",
              L"[ДЕЙСТВИЯ]\r\nДействие1=Ожидание\r\n[Действие1]\r\nТипДействия=2\r\n"
              L"ПутьДоПриложения=" +
                  folder +
                  L"bench_window.exe\r\nПараметрыЗапуска=\r\n"
                  L"ОжидатьОкончания=1\r\n");

  Figure figure;
  figure.id = "P6" + env.idSuffix;
  figure.what =
      "click on \"Отмена\" (BM_CLICK posted) while vedaris.exe waits for an "
      "application, to the question box on screen, vs a window that waits 500 ms on "
      "the process and only then looks at its queue";
  figure.unit = "ms";
  figure.target = "ours <= 50 ms";
  figure.maxOurs = 50;

  Waiting ours;
  Waiting theirs;
  // The application the run waits for outlives the program: it is ended with the figure.
  struct Application {
    ~Application() {
      DWORD process = 0;
      if (HWND window = FindWindowW(L"VedarisBenchWindow", nullptr))
        GetWindowThreadProcessId(window, &process);
      if (HANDLE handle =
              process ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process) : nullptr)
        Waiting::End(handle);
    }
  } application;
  if (ours.Start(folder + L"vedaris.exe", L"", folder)) {
    HWND main = WaitForTopWindow(ours.info.dwProcessId, nullptr, nullptr);
    if (main == nullptr)
      ours.failure = "the main window did not come";
    else
      PostMessageW(main, WM_COMMAND, MAKEWPARAM(kCmdActionRunAll, 0), 0);
  }
  if (ours.failure.empty()) {
    ours.window = WaitForTopWindow(ours.info.dwProcessId, nullptr, kRunCaption);
    if (ours.window == nullptr) ours.failure = "the execution window did not come";
  }
  if (ours.failure.empty()) {
    // The application started: its window belongs to another process, found by its title.
    const Clock::time_point begin = Clock::now();
    while (FindWindowW(L"VedarisBenchWindow", nullptr) == nullptr &&
           MillisecondsSince(begin) < kLimitMs)
      Sleep(5);
    Sleep(300);
    ours.cancel = ButtonOf(ours.window, L"Отмена");
    if (ours.cancel == nullptr) ours.failure = "the execution window has no \"Отмена\"";
  }
  if (theirs.Start(folder + L"bench_cancel.exe", std::to_wstring(GetCurrentProcessId()), folder)) {
    theirs.window = WaitForTopWindow(theirs.info.dwProcessId, nullptr, kRunCaption);
    theirs.cancel = theirs.window ? ButtonOf(theirs.window, L"Отмена") : nullptr;
    if (theirs.cancel == nullptr) theirs.failure = "the reference window did not come";
  }

  const std::string failure = !ours.failure.empty() ? ours.failure : theirs.failure;
  if (!failure.empty()) {
    figure.measured = false;
    figure.maxOurs = -1;
    figure.note = "FAILED: " + failure;
    Report(figure);
    return;
  }
  std::mt19937 random(6);
  const int runs = std::max(env.runs, 15);
  const Samples samples = Alternate(
      runs, [&] { return ours.Click(random); }, [&] { return theirs.Click(random); });
  Figure timed = TimeFigure(figure.id, figure.what, samples);
  timed.target = figure.target;
  timed.maxOurs = figure.maxOurs;
  char spread[160];
  std::snprintf(spread, sizeof(spread),
                "clicks at random moments of the wait; ours max %.1f ms, reference %.0f..%.0f ms",
                Percentile(samples.ours, 100), Percentile(samples.reference, 0),
                Percentile(samples.reference, 100));
  timed.note = spread;
  const std::string late = !ours.failure.empty() ? ours.failure : theirs.failure;
  if (!late.empty()) {
    timed.note += "; FAILED: " + late;
    timed.maxOurs = -1;
  }
  Report(timed);
}

}  // namespace vedaris::bench
