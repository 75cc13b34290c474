// The waits of a Configurator run, on the stand-in (1cv7.exe): how late the program sees a window
// of the Configurator, and what waiting costs in processor time. The stand-in journals when each
// of its windows appears and when each command arrives, with milliseconds from one clock, so both
// ends of a latency are read from its journal.
//
// The waits measured are the program's own Configurator waits (WaitForWindowContaining of the
// toolbox, the loop every step runs), driven by the bench; the figure of the "Отмена" click needs
// the execution window itself and is reported as not measured.

#include <windows.h>

#include <filesystem>

#include "bench/win/WinFigures.h"
#include "execution/RunModel.h"
#include "execution/win/ConfiguratorToolbox.h"
#include "execution/win/MessagePump.h"
#include "tools/fixtures/MdFixture.h"
#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::bench {

namespace {

constexpr int kRoundsPerSession = 26;  // two sessions a side: 2 x (1 + 26) waits
constexpr int kMenuDelayMs = 150;      // the stand-in's dialog comes this long after its command
constexpr int kLongWaitMs = 3000;      // the dialog of the processor-time figure

using WaitFn = std::function<HWND(const std::wstring& text, HANDLE process)>;

// The wait as a step writes it: the program's toolbox.
HWND ToolboxWait(const std::wstring& text, HANDLE process) {
  RunControl control;
  control.SetState(RunState::Running);
  WinMessagePump pump;
  RunModel model(control, pump);
  return WaitForWindowContaining(model, text, 60, process);
}

// The same wait done literally: 500 ms on the process, then a look.
HWND LiteralWait(const std::wstring& text, HANDLE process) {
  for (int pass = 0; pass < 120; ++pass) {
    if (WaitForSingleObject(process, 500) == WAIT_OBJECT_0) return nullptr;
    if (HWND window = FindTopWindowContaining(text)) return window;
  }
  return nullptr;
}

// The literal "look again" loop with no pause.
HWND SpinningWait(const std::wstring& text, HANDLE process) {
  for (;;) {
    if (HWND window = FindTopWindowContaining(text)) return window;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
  }
}

// Milliseconds of a journal time "YYYY-MM-DD hh:mm:ss.mmm" since its day began.
double JournalMs(const std::wstring& time) {
  if (time.size() < 23) return 0;
  auto number = [&](std::size_t at, std::size_t length) {
    return std::stod(time.substr(at, length));
  };
  return ((number(11, 2) * 60 + number(14, 2)) * 60 + number(17, 2)) * 1000 + number(20, 3);
}

class StandIn {
 public:
  StandIn(const std::wstring& program, const std::wstring& base, const std::wstring& journal,
          const std::wstring& faults) {
    SetEnvironmentVariableW(L"VEDARIS_ONEC_JOURNAL", journal.c_str());
    SetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", faults.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring line = L"\"" + program + L"\" CONFIG /d\"" + base + L"\"";
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
      info_ = {};
    }
  }
  ~StandIn() {
    if (info_.hProcess == nullptr) return;
    if (WaitForSingleObject(info_.hProcess, 10000) != WAIT_OBJECT_0) {
      TerminateProcess(info_.hProcess, 1);
      WaitForSingleObject(info_.hProcess, INFINITE);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  HANDLE Process() const { return info_.hProcess; }

 private:
  PROCESS_INFORMATION info_{};
};

struct Setup {
  std::wstring program;  // 1cv7.exe
  std::wstring base;     // ends with "\"
  std::wstring journal;
  std::wstring quickFaults;
  std::wstring slowFaults;
};

void WriteAscii(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadAll(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Opens the save dialog from the menu, waits for it and closes it with "Закрыть"; false when the
// dialog never came.
bool SaveDialogRound(HWND main, HANDLE process, const WaitFn& wait) {
  if (!PostMenuCommand(main, 3, 2)) return false;
  HWND dialog = wait(L"Сохранение данных", process);
  if (dialog == nullptr) return false;
  // A dialog is found as soon as it exists, perhaps before its buttons do.
  for (int i = 0; i < 1000 && !PressButton(dialog, L"Закрыть"); ++i) Sleep(1);
  // The next command goes out only when this dialog is gone, or the next wait would find it.
  for (int i = 0; i < 5000 && IsWindow(dialog); ++i) Sleep(1);
  return true;
}

// One session: the Configurator's main window, then the save dialog `rounds` times. The latencies
// from each window's appearance to the first command on it, from the journal; empty on failure.
std::vector<double> Session(const Setup& setup, const WaitFn& wait, std::string& failure) {
  DeleteFileW(setup.journal.c_str());
  {
    StandIn standIn(setup.program, setup.base, setup.journal, setup.quickFaults);
    if (standIn.Process() == nullptr) {
      failure = "1cv7.exe did not start";
      return {};
    }
    HWND main = wait(L"Конфигуратор", standIn.Process());
    if (main == nullptr) {
      failure = "no Configurator window";
      return {};
    }
    for (int round = 0; round < kRoundsPerSession; ++round) {
      if (!SaveDialogRound(main, standIn.Process(), wait)) {
        failure = "the save dialog did not come";
        PostMessageW(main, WM_CLOSE, 0, 0);
        return {};
      }
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
  }
  std::vector<double> latencies;
  double shown = -1;
  for (const onec::JournalLine& line : onec::ParseJournal(ReadAll(setup.journal))) {
    if (line.event == L"window" || line.event == L"dialog") {
      shown = JournalMs(line.time);
    } else if (shown >= 0 &&
               (line.event == L"menu.ask" || line.event == L"menu" || line.event == L"command")) {
      latencies.push_back(JournalMs(line.time) - shown);
      shown = -1;
    }
  }
  return latencies;
}

double CpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& time) {
    return ((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

// Per cent of one core that this process used while `wait` waited for a dialog that comes
// kLongWaitMs after its command.
double CpuShareOfWait(HWND main, HANDLE process, const WaitFn& wait) {
  const double cpuBefore = CpuMs();
  const Clock::time_point start = Clock::now();
  if (!SaveDialogRound(main, process, wait)) return -1;
  return 100 * (CpuMs() - cpuBefore) / MillisecondsSince(start);
}

}  // namespace

void FigureConfiguratorWaits(Env& env, const std::wstring& programFolder) {
  Setup setup;
  setup.program = programFolder + L"1cv7.exe";
  setup.base = env.Path(L"configurator\\База\\");
  setup.journal = env.Path(L"configurator\\journal.txt");
  setup.quickFaults = env.Path(L"configurator\\quick.txt");
  setup.slowFaults = env.Path(L"configurator\\slow.txt");
  fixtures::MakeBaseFolder(std::filesystem::path(setup.base), fixtures::MdFile{});
  WriteAscii(setup.quickFaults, "delay.menu=" + std::to_string(kMenuDelayMs) + "\n");
  WriteAscii(setup.slowFaults, "delay.menu=" + std::to_string(kLongWaitMs) + "\n");
  const std::string measuredOn =
      "measured on the program's Configurator wait (WaitForWindowContaining) driven by the bench "
      "against the stand-in, not yet through a Configurator run of vedaris.exe";

  // P4: latencies, two sessions a side, alternating.
  std::vector<double> ours;
  std::vector<double> literal;
  std::string failure;
  for (int session = 0; session < 2 && failure.empty(); ++session) {
    const std::vector<double> a = Session(setup, ToolboxWait, failure);
    ours.insert(ours.end(), a.begin(), a.end());
    const std::vector<double> b = Session(setup, LiteralWait, failure);
    literal.insert(literal.end(), b.begin(), b.end());
  }
  for (const auto& [id, p, limit] :
       {std::tuple{"P4", 50.0, 20.0}, std::tuple{"P4.p99", 99.0, 60.0}}) {
    Figure figure;
    figure.id = id + env.idSuffix;
    figure.what = std::string(p == 50 ? "p50" : "p99") +
                  " latency from a Configurator window's appearance to the first command on it, "
                  "vs the same waits done literally (500 ms on the process, then a look)";
    figure.unit = "ms";
    figure.ours = Percentile(ours, p);
    figure.reference = Percentile(literal, p);
    figure.ratio = figure.reference / figure.ours;
    figure.runs = static_cast<int>(std::min(ours.size(), literal.size()));
    figure.target =
        (p == 50 ? "p50 <= " : "p99 <= ") + std::to_string(static_cast<int>(limit)) + " ms";
    figure.maxOurs = limit;
    figure.note = std::to_string(ours.size()) + " waits of ours, " +
                  std::to_string(literal.size()) + " literal; " + measuredOn;
    if (!failure.empty() || ours.size() < 50) {
      figure.note += "; FAILED: " + (failure.empty() ? std::string("too few waits") : failure);
      figure.maxOurs = -1;
    }
    Report(figure);
  }

  // P5: processor time while the Configurator works, ours and the spinning loop alternating.
  Figure cpu;
  cpu.id = "P5" + env.idSuffix;
  cpu.what = "processor time while waiting for a Configurator window that comes after " +
             std::to_string(kLongWaitMs / 1000) +
             " s, vs the literal look-again loop with no pause";
  cpu.unit = "% of one core";
  cpu.ratioIs = "reference / ours";
  cpu.target = "ours <= 1 % of one core";
  cpu.maxOurs = 1.0;
  {
    DeleteFileW(setup.journal.c_str());
    StandIn standIn(setup.program, setup.base, setup.journal, setup.slowFaults);
    HWND main = standIn.Process() ? ToolboxWait(L"Конфигуратор", standIn.Process()) : nullptr;
    if (main != nullptr) {
      // Five runs a side (each waits kLongWaitMs), after one warm-up of each.
      const Samples samples = Alternate(
          5, [&] { return CpuShareOfWait(main, standIn.Process(), ToolboxWait); },
          [&] { return CpuShareOfWait(main, standIn.Process(), SpinningWait); });
      cpu.ours = Median(samples.ours);
      cpu.reference = Median(samples.reference);
      cpu.ratio = cpu.reference / cpu.ours;
      cpu.runs = 5;
      cpu.note = "a " + std::to_string(kLongWaitMs / 1000) +
                 " s wait stands for the 30 s save: the share of a core does not depend on the "
                 "length; " +
                 measuredOn;
      PostMessageW(main, WM_CLOSE, 0, 0);
    } else {
      cpu.measured = false;
      cpu.note = "the stand-in's Configurator window did not come";
    }
  }
  Report(cpu);
}

}  // namespace vedaris::bench
