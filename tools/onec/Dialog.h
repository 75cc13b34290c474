#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vedaris::onec {

// An in-memory dialog template (DLGTEMPLATE with DS_SETFONT), so every window the stand-in shows
// is a real dialog of class "#32770" whose controls are the system's own "Button", "Edit",
// "ListBox", "ComboBox" and "Static" windows. Sizes are dialog units.
class DialogTemplate {
 public:
  // Predefined control classes by their atoms.
  static constexpr WORD kButton = 0x0080;
  static constexpr WORD kEdit = 0x0081;
  static constexpr WORD kStatic = 0x0082;
  static constexpr WORD kListBox = 0x0083;
  static constexpr WORD kComboBox = 0x0085;

  DialogTemplate(const std::wstring& title, short width, short height, DWORD extraStyle = 0);

  void Add(WORD classAtom, const std::wstring& text, WORD id, DWORD style, short x, short y,
           short width, short height);
  void Add(const std::wstring& className, const std::wstring& text, WORD id, DWORD style, short x,
           short y, short width, short height);

  const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }
  const std::wstring& Title() const { return title_; }

 private:
  void AddHeader(DWORD style, short x, short y, short width, short height, WORD id);
  void AddText(const std::wstring& text);
  void Align();

  std::wstring title_;
  std::vector<WORD> words_;
};

// A dialog window bound to an object: modal (RunModal) or modeless (Open). The object outlives
// the window. Every WM_COMMAND the dialog receives is journalled with its identifier and
// notification code before the dialog acts on it. Exceptions never leave the dialog procedure.
class Dialog {
 public:
  explicit Dialog(DialogTemplate layout) : layout_(std::move(layout)) {}
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  INT_PTR RunModal(HWND owner);
  HWND Open(HWND owner);
  void Close();  // ends a modal dialog with IDCANCEL, destroys a modeless one
  HWND Window() const { return hwnd_; }
  const std::wstring& Title() const { return layout_.Title(); }

 protected:
  virtual void OnInit() {}
  virtual void OnCommand(WORD id, WORD code, HWND control) = 0;
  // Messages of WM_APP and above that the dialog posts to itself.
  virtual void OnPrivate(UINT /*message*/, WPARAM, LPARAM) {}

  void End(INT_PTR result);
  std::wstring ItemText(int id) const;
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

  HWND hwnd_ = nullptr;

 private:
  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  DialogTemplate layout_;
  bool modal_ = false;
};

// The text of any window of this process.
std::wstring WindowText(HWND window);

}  // namespace vedaris::onec
