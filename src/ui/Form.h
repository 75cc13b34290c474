#pragma once

// Forms: top-level windows with a modal loop, default and cancel buttons, keyboard navigation,
// commands with their accelerators, and message boxes owned by the form.
//
// How a window is written (copy this):
//
//   // TForm5.h
//   class TForm5 : public ui::Form {
//    public:
//     explicit TForm5(ui::Form* owner);
//     std::wstring Choice() const { return Edit1.Text(); }
//    private:
//     void Button1Click();
//     ui::Label Label1;        // controls are members, created in the constructor;
//     ui::Edit Edit1;          // declare a container (Panel, GroupBox) before the
//     ui::Button Button1;      // controls it holds
//     ui::Button Button2;
//   };
//
//   // TForm5.cpp
//   // +--------------------------------+  client 300 x 120, Tahoma 8 pt, dialog border
//   // | Label1                         |
//   // | [Edit1                       ] |
//   // |            [Button1] [Button2] |
//   // +--------------------------------+
//   TForm5::TForm5(ui::Form* owner) {
//     Create(ui::FormSpec().Caption(L"Выбор").ClientSize(300, 120)
//                .Border(ui::BorderStyle::Dialog).Font(L"Tahoma", ui::PointsToPixels(8))
//                .Position(ui::FormPosition::OwnerCenter), owner);
//     Label1.Create(*this, {8, 8, 284, 13}, L"Укажите значение:");
//     Edit1.Create(*this, {8, 26, 284, 21});
//     Button1.Create(*this, {136, 88, 75, 25}, L"OK");
//     Button1.onClick = [this] { Button1Click(); };
//     Button2.Create(*this, {217, 88, 75, 25}, L"Отмена");
//     Button2.SetModalResult(ui::kModalCancel);   // closes the modal loop with Cancel
//     SetDefaultButton(&Button1);                 // Enter
//     SetCancelButton(&Button2);                  // Esc
//   }
//   void TForm5::Button1Click() {
//     if (Choice().empty()) return ShowError(L"Значение не указано", L"Выбор");
//     SetModalResult(ui::kModalOk);
//   }
//
//   // The caller: TForm5 form(&owner); if (form.ShowModal() == ui::kModalOk) Use(form.Choice());
//
// Handlers may throw: the library reports the error (message box with its text) and the loop
// goes on. Commands (ui::Command, ids from the window's one command table, below
// kFirstControlId) are registered with AddCommand; their shortcuts become the form's
// accelerators, and WM_COMMAND with a command's id (a menu item, an accelerator, or a message
// posted from outside) runs the command when it is enabled. A control or form is never destroyed
// from inside one of its own handlers.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Application.h"
#include "ui/Handles.h"
#include "ui/Window.h"

namespace vedaris::ui {

class Command;
class MainMenu;
class Button;

// Modal results; the values are those of IDOK, IDCANCEL, ... so they pass through message boxes.
inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = IDOK;
inline constexpr int kModalCancel = IDCANCEL;
inline constexpr int kModalAbort = IDABORT;
inline constexpr int kModalRetry = IDRETRY;
inline constexpr int kModalIgnore = IDIGNORE;
inline constexpr int kModalYes = IDYES;
inline constexpr int kModalNo = IDNO;

enum class BorderStyle {
  Single,      // fixed size, thin border
  Dialog,      // fixed size, dialog frame, no icon, no minimise box
  Sizeable,    // resizable, maximise box
  ToolWindow,  // fixed size, small caption, not in the task bar
};

enum class FormPosition {
  Designed,      // at the position given in FormSpec (or where Windows puts it)
  ScreenCenter,  // centred on the screen's work area
  OwnerCenter,   // centred over the owner form (on the screen when there is none or it is hidden)
};

// Written as a chain (designated initialisers that skip members warn under -Wextra):
//   ui::FormSpec().Caption(L"Выбор").ClientSize(300, 120).Border(ui::BorderStyle::Dialog)
struct FormSpec {
  FormSpec& Caption(std::wstring value) {
    caption = std::move(value);
    return *this;
  }
  FormSpec& ClientSize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
    return *this;
  }
  FormSpec& Border(BorderStyle value) {
    border = value;
    return *this;
  }
  FormSpec& MinimizeBox(bool value) {
    minimizeBox = value;
    return *this;
  }
  FormSpec& Font(std::wstring name, int height) {
    font.name = std::move(name);
    font.height = height;
    return *this;
  }
  FormSpec& Position(FormPosition value) {
    position = value;
    return *this;
  }
  FormSpec& At(int x, int y) {
    position = FormPosition::Designed;
    left = x;
    top = y;
    return *this;
  }
  FormSpec& TopMost(bool value = true) {
    topMost = value;
    return *this;
  }
  FormSpec& AppWindow(bool value = true) {
    appWindow = value;
    return *this;
  }

  std::wstring caption;
  int clientWidth = 300;   // logical pixels
  int clientHeight = 200;  // logical pixels
  BorderStyle border = BorderStyle::Single;
  bool minimizeBox = true;  // Single and Sizeable only
  FontSpec font;
  FormPosition position = FormPosition::OwnerCenter;
  int left = CW_USEDEFAULT;  // with FormPosition::Designed
  int top = CW_USEDEFAULT;
  bool topMost = false;
  bool appWindow = false;  // has its own task bar button (the main form)
};

class Form : public Window {
 public:
  Form() = default;
  ~Form() override;

  // Creates the (hidden) window. `owner` keeps the form above it and receives the activation back.
  void Create(const FormSpec& spec, Form* owner = nullptr);
  Form* OwnerForm() override { return this; }
  Form* Owner() const { return owner_; }

  void Show();  // shows and activates; applies the position
  void Hide();
  void SetCaption(std::wstring_view caption) { SetText(caption); }
  void SetClientSize(int width, int height);  // logical pixels
  void Center();                              // by the form's position rule, now
  // Centres the form over another window now (kept inside the work area), also over one that is
  // about to be hidden.
  void CenterOver(const Window& other);
  HFONT FormFont() const { return formFont_.Get(); }
  const FontSpec& FormFontSpec() const { return spec_.font; }

  // Runs a message loop until a modal result is set (a button with a modal result, a close of
  // the window, SetModalResult). Every other window of the thread is disabled meanwhile and
  // enabled again after; the window that was active before gets the activation back. When the
  // owner is hidden or minimised, or the active window stays on top, the form is owned by the
  // active window while shown (and stays on top with it), so it never opens behind it.
  int ShowModal();
  bool IsModal() const { return modal_; }
  void SetModalResult(int result) { modalResult_ = result; }
  int ModalResult() const { return modalResult_; }

  // Asks onCloseQuery, then closes: a modal form ends its loop with kModalCancel, the main form
  // ends the program's message loop, any other form hides.
  void Close();

  std::function<bool()> onCloseQuery;  // false keeps the form open
  std::function<void()> onClose;       // after a permitted close
  std::function<void()> onShow;        // before the form becomes visible
  std::function<void()> onActivate;    // each time the form becomes the active window
  std::function<void()> onResize;      // after the children have been realigned

  // Enter clicks the default button (unless the focus is on another push button), Esc the cancel
  // button. Either may be null.
  void SetDefaultButton(Button* button);
  void SetCancelButton(Button* button) { cancelButton_ = button; }

  // Commands answer WM_COMMAND with their id (menus, accelerators, posted messages).
  void AddCommand(Command& command);
  // An item without a command (a menu item with its own handler) and its shortcut.
  void AddHandler(WORD id, std::function<void()> handler);
  void SetMenu(MainMenu& menu);
  // Rebuilds the accelerator table from the commands' shortcuts and the menu's own shortcuts.
  void UpdateAccelerators();
  HACCEL Accelerators() const { return accelerators_.Get(); }
  // Posts nothing: runs the command or handler registered for `id`. False when there is none,
  // or the command is disabled.
  bool ExecuteCommand(WORD id);

  // Identifiers for the controls of this form. Never 1 (IDOK) or 2 (IDCANCEL), which stand for
  // the dialog keys, and above the range of command identifiers (below kFirstControlId).
  int NextControlId() { return nextControlId_++; }
  static constexpr int kFirstControlId = 0x4000;

  // Message boxes owned by this form. They return IDYES, IDNO, IDCANCEL, IDOK.
  int Message(std::wstring_view text, std::wstring_view caption, UINT flags);
  void ShowInformation(std::wstring_view text, std::wstring_view caption);
  void ShowError(std::wstring_view text, std::wstring_view caption);
  bool AskYesNo(std::wstring_view text, std::wstring_view caption);
  int AskYesNoCancel(std::wstring_view text, std::wstring_view caption);

  // The owner for a message box or common dialog of `form`: the form while it is shown, else the
  // thread's active window (the main window is hidden during a run); the active window too when
  // it stays on top and the form does not. Either way the box comes up above what the user sees.
  static HWND DialogOwner(const Form* form);

  // The form that holds `hwnd` (the window itself or an ancestor), or nullptr.
  static Form* FromChild(HWND hwnd);

 protected:
  std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class MainMenu;
  bool HandleCommand(WPARAM wParam, LPARAM lParam);
  void ClickDialogButton(bool defaultKey);
  void RestoreFocus();
  void ApplyPosition();
  void CenterIn(const RECT& around);

  FormSpec spec_;
  Form* owner_ = nullptr;
  FontHandle formFont_;
  AcceleratorHandle accelerators_;
  MainMenu* menu_ = nullptr;
  std::map<WORD, Command*> commands_;
  std::map<WORD, std::function<void()>> handlers_;
  Button* defaultButton_ = nullptr;
  Button* cancelButton_ = nullptr;
  HWND lastFocus_ = nullptr;
  int nextControlId_ = kFirstControlId;
  int modalResult_ = kModalNone;
  bool modal_ = false;
  bool closing_ = false;
};

}  // namespace vedaris::ui
