#include "MainWindow.h"

#include <exception>

#include "Faults.h"
#include "Flows.h"
#include "Journal.h"
#include "Messages.h"
#include "core/Error.h"

namespace vedaris::onec {
namespace {

constexpr wchar_t kClassName[] = L"VedarisOnecMainWindow";
constexpr UINT kRunCommand = WM_APP + 10;
constexpr WORD kInfoText = 100;

UINT MenuCommandAtMessage() {
  static const UINT message = RegisterWindowMessageW(L"Vedaris.MenuCommandAt");
  return message;
}

}  // namespace

MainWindow::MainWindow(Mode mode, Session& session) : mode_(mode), session_(session) {
  if (mode_ == Mode::Config) {
    menus_ = ConfiguratorMenus();
    for (std::size_t m = 0; m < menus_.size(); ++m) {
      for (std::size_t i = 0; i < menus_[m].items.size(); ++i) {
        MenuItem& item = menus_[m].items[i];
        if (!item.IsSeparator() && !Faults().HasCommand(static_cast<int>(m), static_cast<int>(i))) {
          item.command = 0;
        }
      }
    }
  }
}

std::wstring MainWindow::TitleFor(Mode mode, const std::wstring& baseTitle) {
  switch (mode) {
    case Mode::Config:
      return L"Конфигуратор - " + baseTitle;
    case Mode::Monitor:
      return L"Монитор пользователей - " + baseTitle;
    default:
      return L"1С:Предприятие - " + baseTitle;
  }
}

HMENU MainWindow::BuildMenu() {
  if (menus_.empty()) return nullptr;
  HMENU bar = CreateMenu();
  for (const Menu& menu : menus_) {
    HMENU dropDown = CreatePopupMenu();
    for (const MenuItem& item : menu.items) {
      if (item.IsSeparator()) {
        AppendMenuW(dropDown, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuW(dropDown, MF_STRING, item.command, item.text.c_str());
      }
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDown), menu.title.c_str());
  }
  return bar;
}

bool MainWindow::Create(int show) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &MainWindow::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  const std::wstring title = TitleFor(mode_, session_.title);
  HWND window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 760, 520, nullptr, BuildMenu(),
                                GetModuleHandleW(nullptr), this);
  if (!window) return false;
  session_.mainWindow = window;
  const std::wstring info = std::wstring(ModeWord(mode_)) + L"\r\n" + session_.baseDir;
  // Room for a base path that wraps over a few lines.
  CreateWindowExW(0, L"STATIC", info.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 12, 12,
                  700, 88, window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kInfoText)),
                  GetModuleHandleW(nullptr), nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);
  Journal(L"window", {{L"title", title}, {L"mode", ModeWord(mode_)}});
  return true;
}

unsigned MainWindow::CommandAt(int menu, int item) const {
  HMENU bar = GetMenu(hwnd_);
  if (!bar || menu < 0 || item < 0) return 0;
  HMENU dropDown = GetSubMenu(bar, menu);
  if (!dropDown) return 0;
  const UINT id = GetMenuItemID(dropDown, item);
  return id == static_cast<UINT>(-1) ? 0 : id;
}

LRESULT CALLBACK MainWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MainWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  try {
    return self->Handle(message, wParam, lParam);
  } catch (const std::exception&) {
    Journal(L"error", {{L"text", L"internal error in the main window"}});
    return 0;
  }
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MenuCommandAtMessage()) {
    const unsigned command = CommandAt(static_cast<int>(wParam), static_cast<int>(lParam));
    Journal(L"menu.ask", {{L"menu", std::to_wstring(static_cast<int>(wParam))},
                          {L"item", std::to_wstring(static_cast<int>(lParam))},
                          {L"id", std::to_wstring(command)}});
    return command;
  }
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 && lParam == 0) OnMenuCommand(LOWORD(wParam));
      return 0;
    case kRunCommand:
      RunQueued(static_cast<unsigned>(wParam));
      return 0;
    case WM_CLOSE: {
      Journal(L"close",
              {{L"pending", session_.pendingConfiguration.empty() ? L"none" : L"discarded"},
               {L"busy", busy_ ? L"1" : L"0"}});
      CrashIfPlanned(L"close");
      if (busy_) {
        // Like the Configurator's own window, disabled under its dialogs: the close waits until
        // the dialog's work is done (the dialog closed), and nothing shows meanwhile.
        closeHeld_ = true;
        Journal(L"close.held");
        return 0;
      }
      CloseNow();
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void MainWindow::CloseNow() {
  if (Faults().closeQuestion) {
    // Asked inside the close, as the Configurator asks about unsaved work: a caller that sends
    // the close waits for the answer. Commands and further closes wait meanwhile.
    busy_ = true;
    const bool yes = AskYesNo(hwnd_, L"Конфигуратор", L"Завершить работу с конфигуратором?");
    busy_ = false;
    if (!yes) {
      Journal(L"close.cancelled");
      closeHeld_ = false;
      return;
    }
  }
  if (hwnd_) DestroyWindow(hwnd_);
}

void MainWindow::OnMenuCommand(unsigned command) {
  Journal(L"menu", {{L"id", std::to_wstring(command)}, {L"text", CommandText(menus_, command)}});
  CrashIfPlanned(L"menu");
  // Run later from the queue: the command may have been sent, and its dialogs must not hold the
  // sender.
  PostMessageW(hwnd_, kRunCommand, command, 0);
}

void MainWindow::RunQueued(unsigned command) {
  if (busy_) {
    // A command that arrives while a dialog is open waits until that dialog's work is done.
    queue_.push_back(command);
    return;
  }
  busy_ = true;
  try {
    DelayIfPlanned(L"menu");
    switch (command) {
      case kCmdSaveData:
        RunSaveData(session_);
        break;
      case kCmdUnloadData:
        RunUnloadData(session_);
        break;
      case kCmdLoadChanges:
        RunLoadChanges(session_);
        break;
      case kCmdMergeConfigurations:
        RunMergeConfigurations(session_);
        break;
      case kCmdSaveConfiguration:
        RunSaveConfiguration(session_);
        break;
      case kCmdExit:
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        break;
      default:
        break;
    }
  } catch (const Error& e) {
    Journal(L"error", {{L"text", e.Message()}});
    Complain(hwnd_, L"Конфигуратор", e.Message());
  }
  busy_ = false;
  if (closeHeld_) {
    closeHeld_ = false;
    CloseNow();
  }
  if (!queue_.empty() && hwnd_) {
    PostMessageW(hwnd_, kRunCommand, queue_.front(), 0);
    queue_.pop_front();
  }
}

}  // namespace vedaris::onec
