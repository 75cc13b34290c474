#include "ui/Form.h"

#include <algorithm>

#include "core/Error.h"
#include "ui/Button.h"
#include "ui/Command.h"
#include "ui/Menu.h"

namespace vedaris::ui {

namespace {

// Posted from WM_ACTIVATE: onActivate runs after the activation has completed, so a handler that
// works for long (the run of the execution window) does not run inside WM_ACTIVATE.
constexpr UINT kActivatedMessage = WM_APP + 0x5601;

struct Styles {
  DWORD style;
  DWORD exStyle;
};

Styles StylesOf(const FormSpec& spec, bool owned) {
  Styles s{WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, WS_EX_CONTROLPARENT};
  switch (spec.border) {
    case BorderStyle::Single:
      s.style |= WS_OVERLAPPED | (spec.minimizeBox ? WS_MINIMIZEBOX : 0);
      break;
    case BorderStyle::Dialog:
      s.style |= WS_POPUP;
      s.exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case BorderStyle::Sizeable:
      s.style |=
          WS_OVERLAPPED | WS_THICKFRAME | WS_MAXIMIZEBOX | (spec.minimizeBox ? WS_MINIMIZEBOX : 0);
      break;
    case BorderStyle::ToolWindow:
      s.style |= WS_POPUP;
      s.exStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (owned && (s.style & WS_POPUP) == 0) s.style |= WS_POPUP;
  if (spec.topMost) s.exStyle |= WS_EX_TOPMOST;
  if (spec.appWindow) s.exStyle |= WS_EX_APPWINDOW;
  return s;
}

RECT WorkArea(HWND nearWindow) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HMONITOR monitor = MonitorFromWindow(nearWindow, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info)) area = info.rcWork;
  return area;
}

struct DisabledWindows {
  HWND except;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<DisabledWindows*>(param);
  if (hwnd != state->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    state->windows.push_back(hwnd);
  }
  return TRUE;
}

bool StaysOnTop(HWND hwnd) {
  return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0;
}

bool Holds(HWND hwnd) {
  return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) && !IsIconic(hwnd);
}

// The window a modal form is shown over instead of its own owner: the active window, when the
// owner is hidden or minimised or the active window stays on top (the execution window over the
// hidden main window). Otherwise the form would come up behind the active window, out of reach.
HWND BorrowedOwner(HWND form, HWND active) {
  if (!active || active == form || !IsWindowVisible(active)) return nullptr;
  // A window of the form's own (owned by it) cannot own it.
  for (HWND w = active; w; w = GetWindow(w, GW_OWNER))
    if (w == form) return nullptr;
  HWND owner = GetWindow(form, GW_OWNER);
  if (owner == active) return nullptr;
  return Holds(owner) && !StaysOnTop(active) ? nullptr : active;
}

}  // namespace

Form::~Form() {
  if (menu_) menu_->Detach();
  if (modal_) modalResult_ = kModalCancel;
}

void Form::Create(const FormSpec& spec, Form* owner) {
  spec_ = spec;
  owner_ = owner;
  formFont_ = MakeFont(spec.font);
  Styles styles = StylesOf(spec, owner != nullptr);
  CreateOwn(nullptr, owner ? owner->Handle() : nullptr, styles.style, styles.exStyle, spec.caption,
            {spec.left, spec.top, spec.clientWidth, spec.clientHeight}, kFormWindowClass);
  Window::SetFont(formFont_.Get());
  SetClientSize(spec.clientWidth, spec.clientHeight);
  if (spec.position == FormPosition::Designed && spec.left != CW_USEDEFAULT)
    SetWindowPos(hwnd_, nullptr, spec.left, spec.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetClientSize(int width, int height) {
  spec_.clientWidth = width;
  spec_.clientHeight = height;
  if (!hwnd_) return;
  RECT rc{0, 0, Scale(width), Scale(height)};
  AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)),
                     GetMenu(hwnd_) != nullptr,
                     static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
  SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps takes more height than AdjustWindowRectEx counts: measure and correct.
  RECT client{};
  GetClientRect(hwnd_, &client);
  int missing = Scale(height) - client.bottom;
  if (missing != 0) {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + missing, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Form::ApplyPosition() {
  if (!hwnd_ || spec_.position == FormPosition::Designed) return;
  RECT around = WorkArea(owner_ && owner_->Exists() ? owner_->Handle() : hwnd_);
  if (spec_.position == FormPosition::OwnerCenter && owner_ && owner_->Exists() &&
      IsWindowVisible(owner_->Handle()) && !IsIconic(owner_->Handle())) {
    GetWindowRect(owner_->Handle(), &around);
  }
  CenterIn(around);
}

void Form::CenterOver(const Window& other) {
  if (!hwnd_ || !other.Exists() || IsIconic(other.Handle())) return;
  RECT around{};
  GetWindowRect(other.Handle(), &around);
  CenterIn(around);
}

void Form::CenterIn(const RECT& around) {
  RECT window{};
  GetWindowRect(hwnd_, &window);
  int width = window.right - window.left;
  int height = window.bottom - window.top;
  RECT area = WorkArea(owner_ && owner_->Exists() ? owner_->Handle() : hwnd_);
  int x = around.left + ((around.right - around.left) - width) / 2;
  int y = around.top + ((around.bottom - around.top) - height) / 2;
  x = std::max<int>(area.left, std::min<int>(x, area.right - width));
  y = std::max<int>(area.top, std::min<int>(y, area.bottom - height));
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Center() {
  ApplyPosition();
}

void Form::Show() {
  if (!hwnd_) return;
  if (!IsWindowVisible(hwnd_)) {
    if (onShow) onShow();
    ApplyPosition();
  }
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
}

void Form::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

int Form::ShowModal() {
  if (!hwnd_) throw vedaris::Error(L"Окно не создано");
  if (modal_) throw vedaris::Error(L"Окно \"" + Text() + L"\" уже открыто");
  HWND previousActive = GetActiveWindow();
  DisabledWindows disabled{hwnd_, {}};
  EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&disabled));
  modal_ = true;
  modalResult_ = kModalNone;

  // Shown over the active window when the own owner cannot hold the form above it; on top while
  // shown when that window stays on top.
  const HWND ownOwner = GetWindow(hwnd_, GW_OWNER);
  const HWND showOwner = BorrowedOwner(hwnd_, previousActive);
  bool madeTopMost = false;
  if (showOwner) {
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(showOwner));
    if (StaysOnTop(showOwner) && !StaysOnTop(hwnd_)) {
      SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      madeTopMost = true;
    }
  }

  // Whatever ends the loop (a result, the end of the program, an error in onShow), the other
  // windows are enabled again before this one hides, so the activation can go back to them.
  struct Restore {
    Form* form;
    DisabledWindows& disabled;
    HWND previousActive;
    HWND ownOwner;
    bool ownerBorrowed;
    bool madeTopMost;
    ~Restore() {
      for (HWND hwnd : disabled.windows)
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
      form->modal_ = false;
      if (HWND hwnd = form->hwnd_) {
        ShowWindow(hwnd, SW_HIDE);
        if (madeTopMost)
          SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (ownerBorrowed)
          SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT,
                            reinterpret_cast<LONG_PTR>(IsWindow(ownOwner) ? ownOwner : nullptr));
      }
      if (previousActive && IsWindow(previousActive) && IsWindowVisible(previousActive))
        SetActiveWindow(previousActive);
    }
  } restore{this, disabled, previousActive, ownOwner, showOwner != nullptr, madeTopMost};

  Show();
  MSG msg;
  for (;;) {
    if (modalResult_ != kModalNone) {
      bool allowed = true;
      if (onCloseQuery) {
        // A failing close query keeps the window open, like any refusal.
        allowed = false;
        Guarded([&] { allowed = onCloseQuery(); });
      }
      if (allowed) break;
      modalResult_ = kModalNone;
    }
    if (Application::Terminated() || !hwnd_) {
      modalResult_ = kModalCancel;
      break;
    }
    if (!Application::HandleOneMessage(msg)) WaitMessage();
  }
  int result = modalResult_;
  if (onClose) Guarded([&] { onClose(); });
  return result;
}

void Form::Close() {
  if (!hwnd_ || closing_) return;
  if (modal_) {
    if (modalResult_ == kModalNone) modalResult_ = kModalCancel;
    return;
  }
  closing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{closing_};
  if (onCloseQuery && !onCloseQuery()) return;
  if (onClose) onClose();
  if (this == Application::MainForm()) {
    Hide();
    Application::Terminate(0);
  } else {
    Hide();
  }
}

void Form::SetDefaultButton(Button* button) {
  if (defaultButton_ && defaultButton_->Exists()) defaultButton_->SetDefaultLook(false);
  defaultButton_ = button;
  if (button && button->Exists()) button->SetDefaultLook(true);
}

void Form::AddCommand(Command& command) {
  commands_[command.Id()] = &command;
  UpdateAccelerators();
}

void Form::AddHandler(WORD id, std::function<void()> handler) {
  handlers_[id] = std::move(handler);
}

void Form::SetMenu(MainMenu& menu) {
  menu_ = &menu;
  menu.AttachTo(*this);
  ::SetMenu(hwnd_, menu.Handle());
  SetClientSize(spec_.clientWidth, spec_.clientHeight);
  UpdateAccelerators();
}

void Form::UpdateAccelerators() {
  std::vector<ACCEL> table;
  auto add = [&](WORD id, const Shortcut& shortcut) {
    if (shortcut.Empty()) return;
    BYTE flags = FVIRTKEY;
    if (shortcut.ctrl) flags |= FCONTROL;
    if (shortcut.shift) flags |= FSHIFT;
    if (shortcut.alt) flags |= FALT;
    table.push_back({flags, static_cast<WORD>(shortcut.key), id});
  };
  for (const auto& [id, command] : commands_) add(id, command->GetShortcut());
  if (menu_) {
    for (const auto& [id, shortcut] : menu_->OwnShortcuts()) add(id, shortcut);
  }
  accelerators_.Reset();
  if (!table.empty())
    accelerators_.Reset(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

bool Form::ExecuteCommand(WORD id) {
  if (auto it = commands_.find(id); it != commands_.end()) return it->second->Execute();
  if (auto it = handlers_.find(id); it != handlers_.end()) {
    if (it->second) it->second();
    return true;
  }
  return false;
}

void Form::ClickDialogButton(bool defaultKey) {
  Button* target = cancelButton_;
  if (defaultKey) {
    // Enter on a push button presses that button, as in a dialog.
    if (auto* focused = dynamic_cast<Button*>(Window::FromHandle(GetFocus()))) {
      if (focused->IsPushButton() && focused->Enabled()) return focused->Click();
    }
    target = defaultButton_;
  }
  if (target && target->Exists() && IsWindowVisible(target->Handle()) &&
      IsWindowEnabled(target->Handle()))
    target->Click();
}

bool Form::HandleCommand(WPARAM wParam, LPARAM lParam) {
  WORD id = LOWORD(wParam);
  // IsDialogMessage sends Enter as IDOK and Esc as IDCANCEL (no control of ours has those ids).
  if (id == IDOK || id == IDCANCEL) {
    ClickDialogButton(id == IDOK);
    return true;
  }
  if (lParam != 0) return false;
  return ExecuteCommand(id);
}

void Form::RestoreFocus() {
  HWND target = lastFocus_;
  if (!target || !IsWindow(target) || !IsChild(hwnd_, target) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target))
    target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (target) ::SetFocus(target);
}

std::optional<LRESULT> Form::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_QUERYENDSESSION:
      // Logging off or shutting down: the main form asks its close question (the save question),
      // so unsaved settings are not lost without a word.
      if (this == Application::MainForm() && onCloseQuery) return onCloseQuery() ? TRUE : FALSE;
      return TRUE;
    case WM_COMMAND:
      if (HandleCommand(wParam, lParam)) return 0;
      return std::nullopt;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else {
        if (!HIWORD(wParam)) RestoreFocus();
        PostMessageW(hwnd_, kActivatedMessage, 0, 0);
      }
      return 0;
    case kActivatedMessage:
      if (onActivate && GetActiveWindow() == hwnd_) onActivate();
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_SIZE:
      if (onResize) onResize();
      return std::nullopt;
    case WM_DRAWITEM:
      if (menu_ && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        menu_->DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return std::nullopt;
    case WM_MEASUREITEM:
      if (menu_ && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        menu_->MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return std::nullopt;
    case WM_DESTROY:
      // The window would destroy the menu it holds; the menu belongs to its MainMenu object.
      if (menu_) menu_->Detach();
      menu_ = nullptr;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

HWND Form::DialogOwner(const Form* form) {
  const HWND own = form && form->Exists() ? form->Handle() : nullptr;
  const HWND active = GetActiveWindow();
  const bool activeHolds = active && IsWindowVisible(active);
  if (!Holds(own)) return activeHolds ? active : nullptr;
  if (activeHolds && active != own && StaysOnTop(active) && !StaysOnTop(own)) return active;
  return own;
}

int Form::Message(std::wstring_view text, std::wstring_view caption, UINT flags) {
  std::wstring t(text), c(caption);
  const HWND owner = DialogOwner(this);
  // Without an owner the box still keeps the program's windows from input while it is open.
  return MessageBoxW(owner, t.c_str(), c.c_str(), flags | (owner ? 0 : MB_TASKMODAL));
}

void Form::ShowInformation(std::wstring_view text, std::wstring_view caption) {
  Message(text, caption, MB_OK | MB_ICONINFORMATION);
}

void Form::ShowError(std::wstring_view text, std::wstring_view caption) {
  Message(text, caption, MB_OK | MB_ICONERROR);
}

bool Form::AskYesNo(std::wstring_view text, std::wstring_view caption) {
  return Message(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int Form::AskYesNoCancel(std::wstring_view text, std::wstring_view caption) {
  return Message(text, caption, MB_YESNOCANCEL | MB_ICONQUESTION);
}

Form* Form::FromChild(HWND hwnd) {
  if (!hwnd) return nullptr;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  return dynamic_cast<Form*>(Window::FromHandle(root ? root : hwnd));
}

}  // namespace vedaris::ui
