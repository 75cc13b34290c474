// 1cv7.exe: the stand-in of 1C:Enterprise 7.7 that tests and demos run instead of the real
// program. It starts on one information base in user mode, as the user monitor or as the
// Configurator, journals what it is asked to do, and does it for real on the base's files.

#include <windows.h>

#include <commctrl.h>

#include "Base.h"
#include "Faults.h"
#include "Journal.h"
#include "MainWindow.h"
#include "Messages.h"
#include "core/CommaList.h"
#include "tools/onec/portable/OnecCommandLine.h"

using namespace vedaris::onec;

namespace {

const wchar_t* PasswordState(const CommandLine& line) {
  if (!line.hasPassword) return L"none";
  return line.password.empty() ? L"empty" : L"set";
}

int Refuse(const std::wstring& reason, const std::wstring& base, const std::wstring& text) {
  Journal(L"refused", {{L"reason", reason}, {L"base", base}});
  MessageBoxW(nullptr, text.c_str(), L"1С:Предприятие", MB_OK | MB_ICONERROR);
  Journal(L"exit", {{L"code", L"1"}});
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  const std::wstring raw = GetCommandLineW();
  CommandLine line = ParseCommandLine(ArgumentsPart(raw));
  if (line.mode == Mode::None) line.mode = Mode::Enterprise;  // no mode word: user mode
  JournalFields start = {{L"mode", ModeWord(line.mode)},
                         {L"base", line.baseDir},
                         {L"user", line.hasUser ? line.user : L""},
                         {L"password", PasswordState(line)},
                         {L"exclusive", line.exclusive ? L"1" : L"0"},
                         {L"cmdline", MaskPassword(raw)}};
  if (!line.unknown.empty()) start.emplace_back(L"unknown", vedaris::WriteCommaList(line.unknown));
  // The password itself is gone from here on.
  line.password.assign(line.password.size(), L'\0');
  line.password.clear();
  Journal(L"start", start);
  Faults();
  CrashIfPlanned(L"start");

  if (!line.hasBaseDir || line.baseDir.empty()) {
    return Refuse(L"no_base", L"", L"Не указан каталог информационной базы.");
  }
  if (!FolderExists(line.baseDir)) {
    return Refuse(L"base_not_found", line.baseDir,
                  L"Не найден каталог информационной базы:\n" + line.baseDir);
  }

  Session session;
  session.baseDir = line.baseDir;
  if (session.baseDir.back() != L'\\' && session.baseDir.back() != L'/') session.baseDir += L'\\';
  session.title = RegisteredTitle(line.baseDir);
  if (session.title.empty()) session.title = line.baseDir;

  const int delay = Faults().DelayAt(L"start");
  if (delay > 0) {
    Journal(L"delay", {{L"step", L"start"}, {L"ms", std::to_wstring(delay)}});
    Sleep(static_cast<DWORD>(delay));
  }

  MainWindow window(line.mode, session);
  if (!window.Create(show)) {
    Journal(L"exit", {{L"code", L"2"}, {L"reason", L"no window"}});
    return 2;
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // A slow shutdown: the window is gone, the process lingers.
  DelayIfPlanned(L"close");
  Journal(L"exit", {{L"code", L"0"}});
  return 0;
}
