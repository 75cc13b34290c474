#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "Base.h"
#include "tools/onec/portable/OnecCommandLine.h"
#include "tools/onec/portable/OnecMenu.h"

namespace vedaris::onec {

// The stand-in's main window, one per process. In Configurator mode it carries the main menu
// (with the positions that programs driving the Configurator count on) and runs its commands;
// in user mode and as the user monitor it is a plain window. In every mode it answers the
// registered message "Vedaris.MenuCommandAt" (menu position, item position, separators counted)
// with the command there, 0 when there is none: under Wine another process cannot read this
// process's menu, so it asks the window.
class MainWindow {
 public:
  MainWindow(Mode mode, Session& session);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates and shows the window; false when that failed.
  bool Create(int show);
  static std::wstring TitleFor(Mode mode, const std::wstring& baseTitle);

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HMENU BuildMenu();
  void OnMenuCommand(unsigned command);
  void RunQueued(unsigned command);
  // Carries a close out: the plan's question first, then the window goes and the process ends.
  void CloseNow();
  unsigned CommandAt(int menu, int item) const;

  Mode mode_;
  Session& session_;
  HWND hwnd_ = nullptr;
  std::vector<Menu> menus_;
  bool busy_ = false;       // a command's dialogs (or the question of a close) are on screen
  bool closeHeld_ = false;  // a close came while busy; it is carried out once the work is done
  std::deque<unsigned> queue_;
};

}  // namespace vedaris::onec
