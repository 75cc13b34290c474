#include "Dialog.h"

#include <exception>

#include "Faults.h"
#include "Journal.h"
#include "core/Error.h"

namespace vedaris::onec {

DialogTemplate::DialogTemplate(const std::wstring& title, short width, short height,
                               DWORD extraStyle)
    : title_(title) {
  const DWORD style =
      DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle;
  words_.push_back(LOWORD(style));
  words_.push_back(HIWORD(style));
  words_.push_back(0);  // extended style
  words_.push_back(0);
  words_.push_back(0);  // item count, counted up by Add
  words_.push_back(0);  // x, y
  words_.push_back(0);
  words_.push_back(static_cast<WORD>(width));
  words_.push_back(static_cast<WORD>(height));
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the dialog class
  AddText(title);
  words_.push_back(8);  // point size
  AddText(L"MS Shell Dlg");
}

void DialogTemplate::AddText(const std::wstring& text) {
  for (wchar_t c : text) words_.push_back(static_cast<WORD>(c));
  words_.push_back(0);
}

void DialogTemplate::Align() {
  if (words_.size() % 2 != 0) words_.push_back(0);
}

void DialogTemplate::AddHeader(DWORD style, short x, short y, short width, short height, WORD id) {
  Align();
  style |= WS_CHILD | WS_VISIBLE;
  words_.push_back(LOWORD(style));
  words_.push_back(HIWORD(style));
  words_.push_back(0);
  words_.push_back(0);
  words_.push_back(static_cast<WORD>(x));
  words_.push_back(static_cast<WORD>(y));
  words_.push_back(static_cast<WORD>(width));
  words_.push_back(static_cast<WORD>(height));
  words_.push_back(id);
  ++words_[4];
}

void DialogTemplate::Add(WORD classAtom, const std::wstring& text, WORD id, DWORD style, short x,
                         short y, short width, short height) {
  AddHeader(style, x, y, width, height, id);
  words_.push_back(0xFFFF);
  words_.push_back(classAtom);
  AddText(text);
  words_.push_back(0);  // no creation data
}

void DialogTemplate::Add(const std::wstring& className, const std::wstring& text, WORD id,
                         DWORD style, short x, short y, short width, short height) {
  AddHeader(style, x, y, width, height, id);
  AddText(className);
  AddText(text);
  words_.push_back(0);
}

Dialog::~Dialog() {
  if (hwnd_ && !modal_) DestroyWindow(hwnd_);
}

INT_PTR Dialog::RunModal(HWND owner) {
  modal_ = true;
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout_.Data(), owner, &Dialog::Proc,
                                 reinterpret_cast<LPARAM>(this));
}

HWND Dialog::Open(HWND owner) {
  modal_ = false;
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout_.Data(), owner, &Dialog::Proc,
                             reinterpret_cast<LPARAM>(this));
  if (hwnd_) ShowWindow(hwnd_, SW_SHOW);
  return hwnd_;
}

void Dialog::Close() {
  if (!hwnd_) return;
  if (modal_) {
    End(IDCANCEL);
  } else {
    DestroyWindow(hwnd_);
  }
}

void Dialog::End(INT_PTR result) {
  Journal(L"dialog.end", {{L"title", Title()}, {L"result", std::to_wstring(result)}});
  EndDialog(hwnd_, result);
}

std::wstring Dialog::ItemText(int id) const {
  return WindowText(GetDlgItem(hwnd_, id));
}

std::wstring WindowText(HWND window) {
  if (!window) return {};
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  return text;
}

INT_PTR CALLBACK Dialog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, DWLP_USER, lParam);
  } else {
    self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  }
  if (!self) return FALSE;
  try {
    switch (message) {
      case WM_INITDIALOG:
        Journal(L"dialog", {{L"title", self->Title()}});
        self->OnInit();
        return TRUE;
      case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        // Edit and list notifications while typing are noise; commands and clicks are journalled.
        if (code == 0 || code == 15 || id <= 11 || lParam == 0) {
          Journal(L"command", {{L"title", self->Title()},
                               {L"id", std::to_wstring(id)},
                               {L"code", std::to_wstring(code)}});
        }
        self->OnCommand(id, code, reinterpret_cast<HWND>(lParam));
        return TRUE;
      }
      case WM_CLOSE:
        self->OnCommand(IDCANCEL, 0, nullptr);
        return TRUE;
      case WM_NCDESTROY:
        SetWindowLongPtrW(window, DWLP_USER, 0);
        self->hwnd_ = nullptr;
        return FALSE;
      case kHangMessage:
        Journal(L"hang", {{L"title", self->Title()}});
        Sleep(kHangMs);  // nothing answers meanwhile: neither its controls nor any window here
        return TRUE;
      default:
        if (message >= WM_APP && message < 0xC000) {
          self->OnPrivate(message, wParam, lParam);
          return TRUE;
        }
        return FALSE;
    }
  } catch (const Error& e) {
    Journal(L"error", {{L"title", self->Title()}, {L"text", e.Message()}});
  } catch (const std::exception&) {
    Journal(L"error", {{L"title", self->Title()}, {L"text", L"internal error"}});
  }
  return TRUE;
}

}  // namespace vedaris::onec
